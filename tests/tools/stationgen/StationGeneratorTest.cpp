// The station generator: what a generated station holds, read back with SQL; the same seed gives
// the same station; the command-line program.

#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/BuildPaths.h"
#include "tests/tools/stationgen/GeneratorTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <csignal>

#include <sys/resource.h>

using namespace gentest;

// Generates one small station and checks it part by part through SQL. The counts repeated below
// come from SmallStation's options: 60 songs, 12 links, 3 song categories, and 4 song and 2 link
// slots an hour. A change to those options has to be carried into the expected numbers here.
TEST_F(GeneratorTest, SmallStationHoldsEveryPart)
{
    stationgen::StationOptions o = SmallStation();
    o.HistoryDays = 2;
    const stationgen::StationSummary made = Generate(o);
    const QString db = o.DatabasePath;
    EXPECT_EQ(made.Songs, 60);
    EXPECT_EQ(made.Links, 12);

    // Items, with every song on a title and an artist that exist, and in a deck of its category.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs"), 60);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Links"), 12);
    // COUNT(DISTINCT) falls below 60 as soon as two songs share an item number, which the plain
    // row count would not show.
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT ItemNumber) FROM Songs"), 60);
    // Counts songs that lack a title row or a first artist row, so one missing partner is enough
    // to fail the check.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs s WHERE NOT EXISTS (SELECT 1 FROM SongTitles t WHERE "
                        "t.TitleNumber = s.TitleNumber) OR NOT EXISTS (SELECT 1 FROM Artists a WHERE "
                        "a.ArtistNumber = s.ArtistNumber1)"),
              0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs s WHERE NOT EXISTS (SELECT 1 FROM SongDeck d WHERE "
                        "d.ItemNumber = s.ItemNumber AND d.Category = s.Category)"),
              0);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM LinkDeck"), 12);
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT Category) FROM Songs"), 3);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Songs WHERE Extro <> 240"), 0);
    // With every song's Extro at 240, the average of each category is also 240, whichever songs it
    // holds. One matching row is expected for each of the 3 categories.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM SongCategories WHERE AverageLength = 240"), 3);
    // Some songs in groups, a cover version sharing a title.
    EXPECT_GT(made.ArtistGroups, 0);
    // Each group has exactly three artists: 2 groups would mean 6 artist rows with a group number.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Artists WHERE ArtistGroupNumber1 > 0"), made.ArtistGroups * 3);
    // The inner query yields one row for each title used by two or more songs, so any count above
    // zero proves a shared title.
    EXPECT_GT(
        Count(db, "SELECT COUNT(*) FROM (SELECT TitleNumber FROM Songs GROUP BY TitleNumber HAVING COUNT(*) > 1)"), 0);

    // Rules, clocks, grid and settings.
    EXPECT_EQ(Rows(db, "SELECT Item, Value FROM Settings WHERE Item LIKE 'Schedule.Default%' ORDER BY Item"),
              QStringList({"Schedule.DefaultAssignmentGrid|main", "Schedule.DefaultShowRules|main",
                           "Schedule.DefaultStationRules|main"}));
    // The exact length pins the size of the stored rule record. A change to its layout shows here
    // before anything tries to read it.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM ShowRules WHERE Reference = 'main' AND length(EntryInformation) = 1465"),
              1);
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM StationRules WHERE Reference = 'main' AND length(EntryInformation) = 7401 "
                    "AND length(CategoryRules1) = 3329 AND length(CategoryRules64) = 3329"),
              1);
    // STD: 4 songs and 2 links; FIXED adds an advert break to both and names a song and a link.
    EXPECT_EQ(Rows(db, "SELECT Reference, COUNT(*), SUM(Type = 7), SUM(Type = 3), SUM(Type = 4) FROM Clocks WHERE "
                       "EntryNumber > 0 GROUP BY Reference ORDER BY Reference"),
              QStringList({"FIXED|7|4|2|1", "STD|7|4|2|1"}));
    // Each of the two clocks also has one row with EntryNumber 0, which is why the query above
    // keeps to EntryNumber > 0. The seven entries it counts are 4 + 2 + 1 by type, since SQLite
    // gives 1 or 0 for a comparison and SUM adds these up.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM Clocks WHERE EntryNumber = 0"), 2);
    // instr counts from 1, so 12 * 8 + 1 = 97 means that twelve fields of eight characters come
    // before the first FIXED. The whole 1344 characters hold 168 such fields.
    EXPECT_EQ(Count(db,
                    "SELECT COUNT(*) FROM ClockAssignments WHERE Reference = 'main' AND length(Assignments1) = 1344 "
                    "AND instr(Assignments1, 'FIXED') = 12 * 8 + 1"),
              1);

    // The configured playout system, with its output folder.
    const QStringList playout = Rows(db, "SELECT PlayoutSystem, LogSettings FROM PlayoutSystems");
    // Has to stop the test on failure, because front() below needs a row to exist.
    ASSERT_EQ(playout.size(), 1);
    EXPECT_TRUE(playout.front().startsWith("Generic|Suffix=\".LOG\" Format=\"YYMMDD\""));
    EXPECT_TRUE(playout.front().endsWith("Path=\"" + o.PlayoutPath + "\"")) << playout.front().toStdString();

    // Two days of history: every hour's song and link slots, with the title, artist and group rows
    // of each song play, and references below the stored last one.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM SongHistory"), 2 * 24 * 4);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM SongTitleHistory"), 2 * 24 * 4);
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM LinkHistory"), 2 * 24 * 2);
    // Equality means that every artist row matches a song play by both reference and item number.
    // An artist row without its play would make the joined count smaller than the table's own.
    EXPECT_EQ(Count(db, "SELECT COUNT(*) FROM ArtistHistory a JOIN SongHistory s ON s.Reference = a.Reference AND "
                        "a.ExtraInfo = s.ItemNumber"),
              Count(db, "SELECT COUNT(*) FROM ArtistHistory"));
    // The range is half open: plays start no earlier than two days before FirstDay() and end
    // before FirstDay() itself, so that day stays free. The comparison comes back from SQLite as 1
    // when both halves hold.
    EXPECT_EQ(
        Count(db, "SELECT MIN(Scheduled) >= ? AND MAX(Scheduled) < ? FROM SongHistory", {FirstDay() - 2, FirstDay()}),
        1);
    // No two song plays share a reference: 2 * 24 * 4 = 192 different ones. The join above depends
    // on this, as a repeated reference could match an artist row twice.
    EXPECT_EQ(Count(db, "SELECT COUNT(DISTINCT Reference) FROM SongHistory"), 2 * 24 * 4);
    EXPECT_LE(Count(db, "SELECT MAX(Reference) FROM LinkHistory"),
              Count(db, "SELECT CAST(Value AS INTEGER) FROM Settings WHERE Item = 'Schedule.LastEntryReference'"));
    // The reported total has to cover all five history tables, including the artist and group
    // rows, whose number depends on the songs that were picked.
    EXPECT_EQ(made.HistoryRows, Count(db, "SELECT (SELECT COUNT(*) FROM SongHistory) + (SELECT COUNT(*) FROM "
                                          "SongTitleHistory) + (SELECT COUNT(*) FROM ArtistHistory) + (SELECT "
                                          "COUNT(*) FROM ArtistGroupHistory) + (SELECT COUNT(*) FROM LinkHistory)"));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join("; ").toStdString();
}

TEST_F(GeneratorTest, TheSeedDecidesEveryRow)
{
    stationgen::StationOptions a = SmallStation("a.mdb");
    a.HistoryDays = 1;
    // Copied after HistoryDays is set, so b differs from a only in its file and c only in its file
    // and seed.
    stationgen::StationOptions b = a;
    b.DatabasePath = testsupport::TestPath("b.mdb");
    stationgen::StationOptions c = a;
    c.DatabasePath = testsupport::TestPath("c.mdb");
    c.Seed = 8;
    Generate(a);
    Generate(b);
    Generate(c);
    // GUID is among the columns, so the identifiers too have to follow from the seed and not from
    // a fresh random source.
    const QString songs = "SELECT ItemNumber, GUID, TitleNumber, ArtistNumber1, ArtistNumber2, Category, Type, "
                          "Styles, Year, HourRestrictions1, StartDate, EndDate FROM Songs ORDER BY ItemNumber";
    const QString decks = "SELECT Category, Position, ItemNumber FROM SongDeck ORDER BY Category, Position";
    const QString history = "SELECT ItemNumber, Scheduled, Reference FROM SongHistory ORDER BY Scheduled";
    for (const QString& sql : {songs, decks, history})
        EXPECT_EQ(Rows(a.DatabasePath, sql), Rows(b.DatabasePath, sql)) << sql.toStdString();
    // Only the songs are required to differ under another seed; decks and history are not compared
    // for c.
    EXPECT_NE(Rows(a.DatabasePath, songs), Rows(c.DatabasePath, songs));
}

TEST_F(GeneratorTest, HistoryRowsAreThoseOfTheProgramsHistoryRoutine)
{
    // Many slots an hour and a song category more than the slots run through, so that the same
    // songs come round again within the days.
    stationgen::StationOptions inOneGo = SmallStation("one-go.mdb");
    inOneGo.HistoryDays = 3;
    // 3 days * 24 hours * 20 slots make 1440 song plays out of 60 songs, about 24 plays for each
    // song. The 9 link slots give 648 plays in the same way.
    inOneGo.SongSlotsPerHour = 20;
    inOneGo.LinkSlotsPerHour = 9;
    stationgen::StationOptions rowByRow = inOneGo;
    rowByRow.DatabasePath = testsupport::TestPath("row-by-row.mdb");
    rowByRow.HistoryRowByRow = true;
    const stationgen::StationSummary a = Generate(inOneGo);
    const stationgen::StationSummary b = Generate(rowByRow);
    EXPECT_EQ(a.HistoryRows, b.HistoryRows);
    // Also ties the reported number to the stored rows, since two summaries could agree with each
    // other and both be wrong.
    EXPECT_EQ(a.HistoryRows,
              Count(inOneGo.DatabasePath, "SELECT (SELECT COUNT(*) FROM SongHistory) + (SELECT COUNT(*) FROM "
                                          "SongTitleHistory) + (SELECT COUNT(*) FROM ArtistHistory) + (SELECT COUNT(*) "
                                          "FROM ArtistGroupHistory) + (SELECT COUNT(*) FROM LinkHistory)"));
    for (const char* table :
         {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"}) {
        // Every value as stored, with its storage class, in the order the rows were stored.
        const QString sql = QString("SELECT rowid, quote(ItemNumber), quote(Scheduled), quote(Category), "
                                    "quote(ExtraInfo), quote(Reference), quote(ReconcileReference) FROM %1 "
                                    "ORDER BY rowid")
                                .arg(table);
        // quote() writes a text as '5' and an integer as 5, so a value stored with another type
        // fails even where the two would compare as equal. Selecting rowid makes the order of
        // insertion part of the comparison.
        const QStringList rows = Rows(inOneGo.DatabasePath, sql);
        // Two empty lists would compare as equal, so each table must first be shown to have rows.
        EXPECT_FALSE(rows.isEmpty()) << table;
        EXPECT_EQ(rows, Rows(rowByRow.DatabasePath, sql)) << table;
    }
}

TEST_F(GeneratorTest, HistoryRowsInBatchesAreThoseOfTheRoutineForEveryBatchEdge)
{
    // The rows of an empty table go in batches of 64: fewer than one batch, whole batches only,
    // whole batches and a part, and tables with no rows at all.
    struct Case {
        const char* name;
        int32_t days;
        int32_t songSlots;
        int32_t linkSlots;
        int32_t songs;
        int32_t songCategories;
    };
    // Song rows are days * 24 * song slots, and link rows follow the same sum. 8 * 24 * 1 = 192 is
    // exactly 3 batches of 64, and 2 * 24 * 9 = 432 is 6 batches and 48 rows over. Changing a slot
    // or day count can move a case off the batch edge it is there for.
    const Case cases[] = {
        {"under-one-batch", 1, 1, 1, 60, 3},      // 24 song rows, 24 link rows
        {"whole-batches", 8, 1, 1, 60, 3},        // 192 and 192
        {"whole-and-part", 2, 4, 9, 60, 3},       // 192 and 432
        {"one-category", 2, 5, 3, 30, 1},         // every song slot from one category
        {"no-song-slots", 1, 0, 3, 60, 3},        // song, title, artist and group tables empty
        {"few-songs-many-slots", 2, 30, 2, 8, 2}, // the same songs over and over
    };
    const char* const tables[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                  "LinkHistory"};
    for (const Case& c : cases) {
        // Adds the case name to every failure in this round of the loop, as the checks themselves
        // do not name the case.
        SCOPED_TRACE(c.name);
        stationgen::StationOptions inBatches = SmallStation(QStringLiteral("%1-batches.mdb").arg(c.name));
        inBatches.HistoryDays = c.days;
        inBatches.SongSlotsPerHour = c.songSlots;
        inBatches.LinkSlotsPerHour = c.linkSlots;
        inBatches.Songs = c.songs;
        inBatches.SongCategories = c.songCategories;
        // Copied once all the case's values are set, so the two stations differ only in file and
        // in the way history is written.
        stationgen::StationOptions rowByRow = inBatches;
        rowByRow.DatabasePath = testsupport::TestPath(QStringLiteral("%1-rows.mdb").arg(c.name));
        rowByRow.HistoryRowByRow = true;
        const stationgen::StationSummary a = Generate(inBatches);
        const stationgen::StationSummary b = Generate(rowByRow);
        EXPECT_EQ(a.HistoryRows, b.HistoryRows);
        EXPECT_EQ(Count(inBatches.DatabasePath, "SELECT COUNT(*) FROM LinkHistory"), c.days * 24 * c.linkSlots);
        // Fixes the real number of rows, including 0 for the case without song slots. The table
        // comparison below accepts two empty tables, so it could not notice rows missing from both
        // stations.
        EXPECT_EQ(Count(inBatches.DatabasePath, "SELECT COUNT(*) FROM SongHistory"), c.days * 24 * c.songSlots);
        for (const char* table : tables) {
            const QString sql = QString("SELECT rowid, quote(ItemNumber), quote(Scheduled), quote(Category), "
                                        "quote(ExtraInfo), quote(Reference), quote(ReconcileReference) FROM %1 "
                                        "ORDER BY rowid")
                                    .arg(table);
            EXPECT_EQ(Rows(inBatches.DatabasePath, sql), Rows(rowByRow.DatabasePath, sql)) << table;
        }
        // SQLite answers with the single row "ok" when the tables and their indexes agree; this is
        // asked of the station written in batches.
        EXPECT_EQ(Rows(inBatches.DatabasePath, "PRAGMA integrity_check"), QStringList({"ok"}));
    }
}

TEST_F(GeneratorTest, NoFixedItemsNoHistoryAndNoPlayout)
{
    stationgen::StationOptions o = SmallStation();
    // Without fixed items the FIXED clock is left out altogether, which leaves STD as the only
    // clock reference, and the summary reports 0 as the fixed song.
    o.FixedItems = false;
    o.PlayoutPath.clear();
    const stationgen::StationSummary made = Generate(o);
    EXPECT_EQ(made.FixedSong, 0);
    EXPECT_EQ(Rows(o.DatabasePath, "SELECT DISTINCT Reference FROM Clocks"), QStringList({"STD"}));
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM PlayoutSystems"), 0);
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM SongHistory"), 0);
}

TEST_F(GeneratorTest, AnExistingFileIsRefused)
{
    stationgen::StationOptions o = SmallStation();
    Generate(o);
    const qint64 size = QFileInfo(o.DatabasePath).size();
    try {
        // Called directly so that the error reaches the catch below. ADD_FAILURE does not end the
        // test, so the file size is still compared if no error comes.
        stationgen::GenerateStation(o);
        ADD_FAILURE() << "the existing file was taken";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), 3204);
    }
    // A new QFileInfo reads the size again from disk; the earlier object is not reused.
    EXPECT_EQ(QFileInfo(o.DatabasePath).size(), size);
}

TEST_F(GeneratorTest, CommandLineProgram)
{
    const QString program = testsupport::StationgenProgram();
    struct Case {
        QStringList arguments;
        int exitCode;
        QString output = {}; // the whole output (empty: not compared)
    };
    const QString made = testsupport::TestPath("cli.mdb");
    // The order matters: the first case creates the station that the later case with the same path
    // must find in place. Exit code 2 goes with arguments that cannot be used, such as a missing
    // path, and 1 with a generation that fails.
    const Case cases[] = {
        {{"--songs", "40", "--links", "8", "--seed", "3", "--history-days", "1", "--first-day", "2021-03-01",
          "--playout-path", testsupport::TestPath("out"), made},
         0},
        {{"--songs", "many", testsupport::TestPath("bad.mdb")}, 2},
        {{"--first-day", "yesterday", testsupport::TestPath("bad.mdb")}, 2},
        {{"--songs", "40"}, 2},
        {{made}, 1}, // exists already
        {{"--version"}, 0, "sonavel-stationgen " + BuildVersion() + "\n"},
    };
    for (const Case& c : cases) {
        QProcess run;
        run.start(program, c.arguments);
        // False if the program did not start or ran longer than two minutes; the exit code would
        // mean nothing then, so the test stops.
        ASSERT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString() << "\n"
                                              << run.readAllStandardError().toStdString();
        if (!c.output.isEmpty()) {
            EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), c.output);
        }
    }
    // Read after all the runs, so these counts also show that the refused second run left the
    // first station's items in place.
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Songs"), 40);
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Links"), 8);
    // One day of 24 hours with 12 song slots gives 288 plays. The 12 is the program's own default,
    // as no argument sets it.
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM SongHistory"), 24 * 12);
    EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath("bad.mdb")));
}

// A generation that fails part way (here: the files may grow no further than a limit, as on a full
// disk) leaves no station behind, at whatever step it fails.
TEST_F(GeneratorTest, AFailedGenerationLeavesNoStation)
{
    // Limits of 64 KiB, 512 KiB and 2 MiB let the generation get further each time before a write
    // fails.
    for (const rlim_t limit : {rlim_t(64) << 10, rlim_t(512) << 10, rlim_t(2) << 20}) {
        const QString made = testsupport::TestPath(QStringLiteral("limited-%1.mdb").arg(limit));
        QProcess run;
        // Runs in the child process between fork and exec. The ignored signal and the limit both
        // carry over into the started program, while the test's own process keeps its normal
        // limits.
        run.setChildProcessModifier([limit] {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the program
            // Sets the soft and the hard limit alike. It bounds the size of each file, not the sum
            // of them.
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        // The station has to be large enough to pass even the 2 MiB limit, or the run would
        // succeed and the expected exit code 1 would not come.
        run.start(testsupport::StationgenProgram(),
                  {"--songs", "3000", "--links", "300", "--history-days", "30", made});
        ASSERT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), 1) << limit << "\n" << run.readAllStandardError().toStdString();
        // SQLite can keep its log, shared memory and journal beside the database under these
        // endings, so they have to be gone as well.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(made + QLatin1String(suffix))) << limit << suffix;
    }
}

TEST_F(GeneratorTest, FirstStartPresetsTheFirstStartsAnswers)
{
    QProcess run;
    const QString made = testsupport::TestPath("data/demo.mdb");
    // The folder is made before the program starts, so the run does not depend on the program
    // creating it.
    QDir().mkpath(testsupport::TestPath("data"));
    run.start(testsupport::StationgenProgram(), {"--songs", "20", "--links", "4", "--first-start", made});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString key = QStringLiteral("Software\\Veltrane\\Sonavel");
    // The stored path is the folder that holds the database, not the file. The started program
    // writes these values and the test reads them, so both processes must use the same registry
    // store.
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, key, "DatabasePath", QString()),
              QDir::toNativeSeparators(testsupport::TestPath("data")));
    EXPECT_EQ(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, key, "PromptedForBelvoraSetup", 0), 1);
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_CURRENT_USER, key, "LastProfile", QString()), "Profile1");
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Settings WHERE Item = 'Schedule.SendPlayout' AND Value = '2'"), 1);
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Settings WHERE Item = 'AutoRemoveLogsDays' AND Value = '3650'"), 1);
    // This week's removal of old logs counts as done: the first start does not ask for it.
    const auto today = static_cast<int32_t>(std::floor(vbrt::ToOleDate(QDate::currentDate())));
    // An OLE date counts days in its whole part and the time of day in its fraction, so floor
    // leaves the day alone. It is bound as text, in the same form as the other setting values
    // compared here.
    EXPECT_EQ(Count(made, "SELECT COUNT(*) FROM Settings WHERE Item = 'AutoRemoveLogsLastRun' AND Value = ?",
                    {QString::number(today)}),
              1);
}
