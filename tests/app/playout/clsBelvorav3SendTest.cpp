// Sending scheduled hours into the station Log table and removing them again, read back with
// the sqlite3 tool and the Python reader of BelvoraV3TestSupport.h.

#include "app/playout/clsBelvorav3.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"

#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

using namespace logwriter;

constexpr double kHour6Key = (kDay - 36525) + 0.25;
constexpr double kStep = 30 * 1.1574074051168282e-05;

LogEntry Numbered(LogEntry e, int32_t reference)
{
    e.EntryReference = reference;
    return e;
}

class BelvoraV3SendTest : public bv3test::BelvoraV3Test {
protected:
    void SetUp() override
    {
        bv3test::BelvoraV3Test::SetUp();
        ui::SetUnattended(true);
        // No purge unless a test asks for one.
        adapter.SetLogSettings("AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 "
                               "Database=\"Station3.mdb\"");
        std::map<int32_t, Belvora_Cart_Routines::CartRecord> carts;
        for (int32_t n : {42, 43, 500})
            carts[n] = cartstore::SampleCart(n);
        MakeCarts(carts);
        AddSong(1, "One", "Singer", " 0042 ");
        Sql("UPDATE Songs SET Notes = ?, WebNotes = 'web one', EndingType = 3, ArtistNumber3 = 2001 WHERE "
            "ItemNumber = 1",
            {"{\\rtf1\\ansi Plain \\b notes\\b0\\par}"});
        AddLink(10, "Link Ten", "Other ten", "43", QVariant(), "link notes");
        AddLink(11, "Sweeper", QVariant(), "500");
        Sql("UPDATE Links SET IsSweeper = 1 WHERE ItemNumber = 11");
        AddLink(12, "No Audio", QVariant(), "00123");
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK1', 0, 'Breakfast', 1)");
        ProgramDatabase()->ReadCatsTypesStyles();
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        State().ScheduledStart = false;
        bv3test::BelvoraV3Test::TearDown();
    }

    // A day log of hours 6 to 8 whose hour 7 holds a row of kind 11, which the station's Log
    // refuses (a trigger of the test's, raising `raise`: ABORT, or ROLLBACK of the transaction).
    void WriteDayWithARefusedRowAtSeven(const char* raise)
    {
        Sqlite(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Log WHEN NEW.EntryType = 11 BEGIN SELECT "
                              "RAISE(%1, 'no'); END")
                   .arg(QLatin1String(raise)));
        WriteDayLog(kDay, {HourStart(6), Entry(6, 2, 0, "42", 1), HourStart(7), Entry(7, 2, 0, "42", 1),
                           Entry(7, 11, 0, "X", 1), HourStart(8), Entry(8, 2, 0, "43", 1)});
    }

    // Sends through the update bracket; the mask handed back in `mask`.
    bool SendRange(double start, double end, QString& mask)
    {
        EXPECT_TRUE(adapter.BeginUpdate());
        const bool sent = adapter.LogSendToPlayout(start, end, mask);
        adapter.FinishUpdate();
        return sent;
    }
    QJsonArray Rows()
    {
        const QJsonObject read = bv3test::ReadLogRows(stationPath);
        EXPECT_TRUE(read["errors"].toArray().isEmpty())
            << QJsonDocument(read["errors"].toArray()).toJson().toStdString();
        return read["rows"].toArray();
    }
    static QStringList PreviewTexts()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            if (d.kind == "PrintPreview")
                texts << d.text;
        return texts;
    }

    // An hour of every kind that gives a row, and some that give none.
    static std::vector<LogEntry> FullHour(int hour)
    {
        std::vector<LogEntry> log{Numbered(HourStart(hour), 100)};
        log.push_back(Numbered(Entry(hour, 7, 1, "S1", 180, 3), 101)); // song, category 3
        log.back().Options = 3;
        log.push_back(Numbered(Entry(hour, 3, 10, "x", 20, 1), 102));  // link without a numeric text
        log.push_back(Numbered(Entry(hour, 3, 11, "500", 5), 103));    // sweeper
        log.push_back(Numbered(Entry(hour, 2, 0, "42", 100), 104));    // cart
        log.push_back(Numbered(Entry(hour, 4, 900, "", 45), 105));     // advert break at :15
        log.push_back(Numbered(Entry(hour, 9, 0, "RULES"), 106));      // show rules
        log.push_back(Numbered(Entry(hour, 11, 1, "CMD"), 107));       // command
        log.push_back(Numbered(Entry(hour, 21, 0, "3,2.5,A,B"), 108)); // auto-hook
        log.push_back(Numbered(Entry(hour, 97, 0, ""), 109));          // hour end: no row
        log.push_back(Numbered(Entry(hour, 1, 1800, "", 0), 110));     // absolute time at :30
        LogEntry hardware = Numbered(Entry(hour, 5, 4, "HW"), 111);
        hardware.ActionIndex = 9;
        hardware.ClockShort = {2, 3};
        hardware.ClockLong = {5, 6};
        log.push_back(hardware);
        log.push_back(Numbered(Entry(hour, 12, 0, "0043", 7), 112)); // split hard disk
        log.push_back(Numbered(Entry(hour, 13, 0, "17", 7), 113));   // split cart group
        log.push_back(Numbered(Entry(hour, 14, 60, "", 30), 114));   // split advert break
        log.push_back(Numbered(Entry(hour, 40, 0, "", 11), 115));    // a kind without a row
        return log;
    }
};

TEST_F(BelvoraV3SendTest, EveryKindBecomesItsRow)
{
    WriteDayLog(kDay, FullHour(6));
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6, 10), At(kDay, 6, 50), mask));
    EXPECT_EQ(mask, Mask({6}));

    const QJsonArray rows = Rows();
    ASSERT_EQ(rows.size(), 14);
    struct Expected {
        int type;
        int status;
        const char* hdReference;
        double length;
        int scheduledEnd;
        const char* description1;
        double information1;
    };
    // Lengths: the song's from its category (215), replaced by cart 42's extro (98); the link
    // whose entry text is no number becomes kind 8 and takes its record's reference, cart 43 (extro
    // 99); the sweeper takes cart 500's extro (76); the split hard disk cart 43's.
    const Expected expected[] = {
        {98, 2, "", 0, 50, "Breakfast", 1},
        {7, 2, "42", 98, 50, "One", 1},
        {8, 2, "43", 99, 50, "Link Ten", 10},
        {3, 2, "500", 76, 100, "Sweeper", 11},
        {2, 2, "42", 98, 50, "Cart 42", 0},
        {4, 1, "", 90, 50, "", 0},
        {6, 2, "", 0, 50, "RULES", 0},
        {11, 2, "", 0, 50, "", 1},
        {21, 2, "", 0, 50, "", 3},
        {1, 2, "", 0, 50, "", 0},
        {5, 2, "", 0, 50, "", 4},
        {12, 2, "43", 99, 50, "", 0},
        {13, 2, "", 20, 50, "", 17},
        {14, 2, "", 90, 50, "", 0},
    };
    for (int i = 0; i < 14; ++i) {
        const QJsonObject row = rows[i].toObject();
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(row["Slot"].toInt(), i);
        EXPECT_DOUBLE_EQ(row["QIndex"].toDouble(), kHour6Key + i * kStep);
        EXPECT_EQ(row["EntryType"].toInt(), e.type);
        EXPECT_EQ(row["EntryStatus"].toInt(), e.status);
        EXPECT_EQ(row["HDReference"].toString(), e.hdReference);
        EXPECT_FLOAT_EQ(float(row["ScheduledLength"].toDouble()), float(e.length));
        EXPECT_EQ(row["ScheduledEndType"].toInt(), e.scheduledEnd);
        EXPECT_EQ(row["Description1"].toString().trimmed(), e.description1);
        EXPECT_FLOAT_EQ(float(row["Information1"].toDouble()), float(e.information1));
        EXPECT_EQ(row["SchedulerReference"].toString(), QString::number(100 + (i < 9 ? i : i + 1)));
        EXPECT_TRUE(row["OriginalEntryFlags"].isNull());
        EXPECT_DOUBLE_EQ(row["Information4"].toDouble(), 0);
    }
    // The re-timing from the carts has run over the committed hour: its Hour Start holds the
    // hour's total.
    EXPECT_GT(rows[0]["EstimatedLength"].toDouble(), 0);
    // The Hour Start row: the clock's title, the hour's start, plain flags.
    EXPECT_EQ(rows[0]["EntryFlags"].toInt(), 1);
    EXPECT_DOUBLE_EQ(rows[0]["ReferenceStartTime"].toDouble(), 6 * 3600);
    // The song: its title and artists, notes as plain text, web text, ending type, category.
    const QJsonObject song = rows[1].toObject();
    EXPECT_EQ(song["Description2"].toString(), "Singer");
    EXPECT_EQ(song["Description3"].toString(), "");
    EXPECT_EQ(song["Description4"].toString(), "Singer");
    EXPECT_EQ(song["Notes"].toString().trimmed(), "Plain notes");
    EXPECT_EQ(song["WEB_Text"].toString(), "web one");
    EXPECT_EQ(song["EndingType"].toInt(), 3);
    EXPECT_EQ(song["InformationString1"].toString(), "Gold");
    EXPECT_EQ(song["EntryFlags"].toInt(), 3);
    EXPECT_EQ(song["ItemReference"].toString(), "S1");
    // The link: its other information and notes.
    EXPECT_EQ(rows[2]["Description2"].toString(), "Other ten");
    EXPECT_EQ(rows[2]["Notes"].toString(), "link notes");
    EXPECT_EQ(rows[2]["InformationString1"].toString(), "Jingles");
    EXPECT_EQ(rows[3]["ActualEndType"].toInt(), 100);
    // The cart's lines as stored, 50 characters each.
    EXPECT_EQ(rows[4]["Description1"].toString().size(), 50);
    EXPECT_EQ(rows[4]["Description2"].toString().trimmed(), "Artist 42");
    // The break at :15 and the absolute time at :30.
    EXPECT_DOUBLE_EQ(rows[5]["ReferenceStartTime"].toDouble(), 6 * 3600 + 900);
    EXPECT_DOUBLE_EQ(rows[9]["ReferenceStartTime"].toDouble(), 6 * 3600 + 1800);
    // Show rules keep their 32 characters.
    EXPECT_EQ(rows[6]["ItemReference"].toString().size(), 32);
    // The auto-hook's parts.
    EXPECT_FLOAT_EQ(float(rows[8]["Information2"].toDouble()), 2.5f);
    EXPECT_EQ(rows[8]["InformationString1"].toString(), "A");
    EXPECT_EQ(rows[8]["InformationString2"].toString(), "B");
    // The hardware entry's action and end tests.
    EXPECT_DOUBLE_EQ(rows[10]["Information2"].toDouble(), 9);
    EXPECT_EQ(Sqlite("SELECT HardwareEndTestNumber1, HardwareEndTestState1, HardwareEndTestNumber2, "
                     "HardwareEndTestState2 FROM Log WHERE EntryType = 5"),
              "2|5|3|6");
    // The estimated starts run on from the hour's start by each row's length (the kinds without
    // a row add theirs too) before the re-timing from the carts.
    EXPECT_DOUBLE_EQ(rows[0]["EstimatedStartTime"].toDouble(), 6 * 3600);
    EXPECT_EQ(Sqlite("SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'MUSIC.LastSent'").isEmpty(), false);
    EXPECT_TRUE(PreviewTexts().isEmpty());
}

TEST_F(BelvoraV3SendTest, OneHourOfTheRangeAndTheMask)
{
    WriteDayLog(kDay, {HourStart(5), Entry(5, 11, 0, "A"), HourStart(6), Entry(6, 11, 0, "B"), HourStart(7),
                       Entry(7, 11, 0, "C")});
    QString mask = Mask({5, 6, 7});
    ASSERT_TRUE(SendRange(At(kDay, 6, 10), At(kDay, 6, 50), mask));
    EXPECT_EQ(Sqlite("SELECT ItemReference FROM Log WHERE EntryType = 11"), "B");
    // Hours outside the range keep their marks: the range chose them out.
    EXPECT_EQ(mask, Mask({5, 6, 7}));
}

TEST_F(BelvoraV3SendTest, ABlankMaskSendsNothingAndStillStamps)
{
    WriteDayLog(kDay, FullHour(6));
    QString mask(168, ' ');
    ASSERT_TRUE(SendRange(At(kDay, 0), At(kDay, 23, 59), mask));
    EXPECT_EQ(mask, QString(168, ' '));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "0");
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Settings WHERE Item COLLATE BINARY = 'MUSIC.LastSent'"), "1");
}

TEST_F(BelvoraV3SendTest, AnHourSentTwiceIsBlankedAndReported)
{
    WriteDayLog(kDay, FullHour(6));
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    const QString first = Sqlite("SELECT COUNT(*) FROM Log");
    PreviewTexts();

    mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_EQ(mask, QString(168, ' '));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), first);
    const QStringList shown = PreviewTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The following problems occurred when updating the Log:\n\n"
                        "The following hour was already in the Log so was not re-sent : " +
                            QString("Monday, 4 March 2024") + " 6:00\n");
}

TEST_F(BelvoraV3SendTest, ARunToTimeHour)
{
    std::vector<LogEntry> log = FullHour(6);
    log[0].Options = 1;
    WriteDayLog(kDay, log);
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    const QJsonArray rows = Rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0]["EntryFlags"].toInt(), -32767);
    EXPECT_DOUBLE_EQ(rows[0]["Information1"].toDouble(), 2);
    for (const auto& value : rows) {
        const QJsonObject row = value.toObject();
        EXPECT_EQ(row["ActualEndType"].toInt(), row["ScheduledEndType"].toInt() == 100 ? 100 : 50);
    }
}

TEST_F(BelvoraV3SendTest, SongsFadedAndDropped)
{
    struct Case {
        const char* settings;
        int songFlags;
        int songEnding;
        int linkFlags;
    };
    const Case cases[] = {
        {"AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0", 3, 3, 3},
        {"AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=1", 1, 2, 3},
        {"AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0", 2, 3, 3},
        {"AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=1", 0, 2, 3},
    };
    int hour = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        LogEntry song = Entry(hour, 7, 1, "S1", 10);
        song.Options = 3 | 4 | 8; // bits above 1 never reach the row
        LogEntry link = Entry(hour, 3, 10, "43", 10);
        link.Options = 3;
        std::vector<LogEntry> log{HourStart(hour), song, link};
        log[0].Hour.seconds = float(hour * 3600);
        WriteDayLog(kDay, log);
        adapter.SetLogSettings(QString(c.settings) + " AutoPurgePlayoutLogs=0 Database=\"Station3.mdb\"");
        QString mask = Mask({hour});
        ASSERT_TRUE(SendRange(At(kDay, hour), At(kDay, hour, 59), mask));
        const QString song_ =
            Sqlite(QString("SELECT EntryFlags, EndingType, ScheduledEndType FROM Log WHERE EntryType = 7 AND "
                           "QIndex >= %1 AND QIndex < %2")
                       .arg(kDay - 36525 + hour / 24.0, 0, 'f', 10)
                       .arg(kDay - 36525 + (hour + 1) / 24.0, 0, 'f', 10));
        EXPECT_EQ(song_, QString("%1|%2|100").arg(c.songFlags).arg(c.songEnding));
        const QString link_ = Sqlite(QString("SELECT EntryFlags FROM Log WHERE EntryType = 3 AND QIndex >= %1 AND "
                                             "QIndex < %2")
                                         .arg(kDay - 36525 + hour / 24.0, 0, 'f', 10)
                                         .arg(kDay - 36525 + (hour + 1) / 24.0, 0, 'f', 10));
        EXPECT_EQ(link_, QString::number(c.linkFlags));
        ++hour;
    }
}

TEST_F(BelvoraV3SendTest, AnEmptyCartIsWrittenAndReported)
{
    LogEntry cart = Entry(6, 2, 0, "77", 12);
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "C", 30), cart});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_EQ(mask, Mask({6}));
    EXPECT_EQ(Sqlite("SELECT HDReference, ScheduledLength FROM Log WHERE EntryType = 2"), "77|12.0");
    const QStringList shown = PreviewTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The following problems occurred when updating the Log:\n\n" +
                            vbrt::Format(double(kDay), "ddddd") +
                            " 06:00 - Cart 77 has been scheduled to play, but does not exist/has no audio\n");
}

TEST_F(BelvoraV3SendTest, APartListThatDoesNotExistHoldsNoCartsAndTheSendCreatesNone)
{
    // Part 2's list is gone when the send connects the store again.
    ASSERT_TRUE(QFile::remove(store->ListPath(2)));
    Belvora_Cart_Routines::CloseWendralParts();
    WriteDayLog(kDay, {HourStart(6), Entry(6, 2, 0, "1500", 12), Entry(6, 2, 0, "42", 5)});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_EQ(mask, Mask({6}));
    EXPECT_FALSE(QFile::exists(store->ListPath(2)));
    EXPECT_EQ(Sqlite("SELECT HDReference FROM Log WHERE EntryType = 2 ORDER BY QIndex"), "1500\n42");
    const QStringList lengths =
        Sqlite("SELECT ScheduledLength FROM Log WHERE EntryType = 2 ORDER BY QIndex").split('\n');
    ASSERT_EQ(lengths.size(), 2);
    EXPECT_EQ(lengths[0], "12.0");
    EXPECT_NEAR(lengths[1].toDouble(), cartstore::SampleCart(42).Extro, 0.01);
    const QStringList shown = PreviewTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "The following problems occurred when updating the Log:\n\n" +
                            vbrt::Format(double(kDay), "ddddd") +
                            " 06:00 - Cart 1500 has been scheduled to play, but does not exist/has no audio\n");
}

TEST_F(BelvoraV3SendTest, ACartThatCannotBeReadLeavesItsHoursUnsentNamingTheFile)
{
    // Part 1's list cannot be opened (a folder in its place): the hours that name one of its
    // carts are not sent, the others are.
    Belvora_Cart_Routines::CloseWendralParts();
    ASSERT_TRUE(QFile::remove(store->ListPath(1)));
    ASSERT_TRUE(QDir().mkpath(store->ListPath(1)));
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "C", 1), Entry(6, 2, 0, "42", 5), HourStart(7),
                       Entry(7, 11, 0, "D", 1), HourStart(8), Entry(8, 3, 10, "43", 20)});
    QString mask = Mask({6, 7, 8});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 8, 59), mask));
    EXPECT_EQ(mask, Mask({7}));
    EXPECT_EQ(Sqlite("SELECT EntryType, ItemReference FROM Log ORDER BY QIndex"), "98|CLK1\n11|D");
    QStringList reports;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reports << d.text;
    const QString reason = "and the error's description was reported as : \n\n\"Path/File access error\" (75)";
    for (const QString& expected : {"reading cart 42 from " + store->ListPath(1) + " for 06:00 on the " +
                                        vbrt::Format(double(kDay), "dddddd") + " " + reason,
                                    "reading cart 43 from " + store->ListPath(1) + " for 08:00 on the " +
                                        vbrt::Format(double(kDay), "dddddd") + " " + reason})
        EXPECT_EQ(reports.filter(expected).size(), 1) << expected.toStdString() << "\n"
                                                      << reports.join("\n").toStdString();
    EXPECT_TRUE(reports.filter("does not exist").isEmpty()) << reports.join("\n").toStdString();
}

// A store folder that holds no list at all, or is missing (a disk or share not mounted), is not a
// store without carts: a day log that names one of its carts stops the send there, reported with
// the folder; the days before it are kept, nothing is written into the folder. A send that names
// none of its carts goes on.
TEST_F(BelvoraV3SendTest, AStoreFolderThatIsNotThereStopsTheSendAtItsFirstCart)
{
    struct Case {
        const char* what;
        bool missing;    // the folder is gone, not emptied
        bool namesCarts; // the second day names a cart of the store
    } cases[] = {
        {"an empty folder", false, true},
        {"a missing folder", true, true},
        {"an empty folder no cart of which is named", false, false},
    };
    const QString folder = store->PartFolder(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Belvora_Cart_Routines::CloseWendralParts();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (!c.missing) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        Sqlite("DELETE FROM Log");
        ui::TakeShownDialogs();
        WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "C", 1)});
        LogEntry second = c.namesCarts ? Entry(6, 2, 0, "1500", 5) : Entry(6, 11, 0, "D", 1);
        second.Hour.day = second.StartTime.day = kDay + 1;
        WriteDayLog(kDay + 1, {HourStart(6, kDay + 1), second});

        QString mask = Mask({6, 24 + 6});
        ASSERT_TRUE(adapter.BeginUpdate());
        const bool sent = adapter.LogSendToPlayout(At(kDay, 6), At(kDay + 1, 6, 59), mask);
        const std::optional<std::vector<int32_t>> lost = adapter.LogDaysLost();
        adapter.FinishUpdate();
        QStringList reports;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            reports << d.text;
        EXPECT_EQ(QDir(folder).exists(), !c.missing);
        if (!c.missing) {
            EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
        if (!c.namesCarts) {
            EXPECT_TRUE(sent);
            EXPECT_EQ(mask, Mask({6, 24 + 6}));
            EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "4");
            continue;
        }
        EXPECT_FALSE(sent);
        EXPECT_EQ(mask, Mask({6}));
        EXPECT_EQ(lost, std::vector<int32_t>({kDay + 1}));
        EXPECT_EQ(Sqlite("SELECT ItemReference FROM Log ORDER BY QIndex"), "CLK1\nC");
        const QString expected = "There was a problem sending cart 1500 for 06:00 on the " +
                                 vbrt::Format(double(kDay + 1), "dddddd") + ": the cart store folder \"" + folder +
                                 "\" holds no part lists: is the store's disk or share there?";
        EXPECT_EQ(reports, QStringList({expected}));
    }
}

TEST_F(BelvoraV3SendTest, UnderTheSchedulingSwitchNoWindowIsShown)
{
    State().ScheduledStart = true;
    WriteDayLog(kDay, {HourStart(6), Entry(6, 2, 0, "77", 12)});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_TRUE(PreviewTexts().isEmpty());
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "2");
}

TEST_F(BelvoraV3SendTest, HoursNotWrittenComeBackBlanked)
{
    // Hour 6 has more rows than its keys can hold, hour 7 is not in the day log, hour 8 is sent;
    // the next day has no day log at all.
    std::vector<LogEntry> log{HourStart(6)};
    for (int i = 0; i < 121; ++i)
        log.push_back(Entry(6, 11, 0, QString::number(i), 1));
    log.push_back(HourStart(8));
    log.push_back(Entry(8, 11, 0, "eight", 1));
    WriteDayLog(kDay, log);
    QString mask = Mask({6, 7, 8, 24 + 8});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay + 1, 8, 59), mask));
    EXPECT_EQ(mask, Mask({8}));
    // Nothing of hour 6 stays, and hour 7's first key is free.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "2");
    EXPECT_EQ(Sqlite(QString("SELECT COUNT(*) FROM Log WHERE QIndex < %1").arg(kHour6Key + 2 / 24.0, 0, 'f', 10)), "0");
    const QStringList shown = PreviewTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("The following hour holds more than 120 entries so was not sent : 06:00 on the " +
                                  vbrt::Format(double(kDay), "dddddd")))
        << shown[0].toStdString();

    // 120 rows fit exactly, the last one before the next hour's first key.
    log.assign({HourStart(9)});
    for (int i = 0; i < 119; ++i)
        log.push_back(Entry(9, 11, 0, QString::number(i), 1));
    WriteDayLog(kDay, log);
    mask = Mask({9});
    ASSERT_TRUE(SendRange(At(kDay, 9), At(kDay, 9, 59), mask));
    EXPECT_EQ(mask, Mask({9}));
    const QJsonArray rows = Rows();
    EXPECT_EQ(rows.size(), 122);
    EXPECT_LT(rows.last()["QIndex"].toDouble(), kHour6Key + 4 / 24.0);
}

TEST_F(BelvoraV3SendTest, ARowThatCannotBeSavedRollsItsHourBack)
{
    // A station whose Log refuses rows of kind 11 (a trigger of the test's) loses that hour only.
    Sqlite("CREATE TRIGGER refuse BEFORE INSERT ON Log WHEN NEW.EntryType = 11 BEGIN SELECT RAISE(ABORT, 'no'); "
           "END");
    WriteDayLog(
        kDay, {HourStart(6), Entry(6, 2, 0, "42", 1), Entry(6, 11, 0, "X", 1), HourStart(7), Entry(7, 2, 0, "42", 1)});
    QString mask = Mask({6, 7});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 7, 59), mask));
    EXPECT_EQ(mask, Mask({7}));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "2");
    bool reported = false;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reported = reported || d.text.contains("adding an entry to the Mazzle Log for 06:00 on the " +
                                               vbrt::Format(double(kDay), "dddddd"));
    EXPECT_TRUE(reported);
}

TEST_F(BelvoraV3SendTest, AnHourRefusedInTheMiddleOfADayLeavesTheDaysOtherHoursWholeAndTimed)
{
    // The day's hours are written together: hour 7 is refused between hours 6 and 8, which stay
    // with their timing (the Hour Start's estimated length is the sum of its carts' extros).
    WriteDayWithARefusedRowAtSeven("ABORT");
    QString mask = Mask({6, 7, 8});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 8, 59), mask));
    EXPECT_EQ(mask, Mask({6, 8}));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "4");
    const QString hours = Sqlite(QString("SELECT CAST(ROUND((QIndex - %1) * 24) AS INTEGER) FROM Log WHERE "
                                         "EntryType = 98 ORDER BY QIndex")
                                     .arg(kHour6Key - 0.25, 0, 'f', 12));
    EXPECT_EQ(hours, "6\n8");
    const auto hourLength = [&](int hour) {
        return Sqlite(QString("SELECT EstimatedLength FROM Log WHERE EntryType = 98 AND ABS(QIndex - %1) < 1e-6")
                          .arg(kHour6Key + (hour - 6) / 24.0, 0, 'f', 12))
            .toDouble();
    };
    EXPECT_NEAR(hourLength(6), cartstore::SampleCart(42).Extro, 0.01);
    EXPECT_NEAR(hourLength(8), cartstore::SampleCart(43).Extro, 0.01);
}

TEST_F(BelvoraV3SendTest, AnHourThatEndsTheDaysTransactionLeavesNoHourOfTheDayWritten)
{
    // A row of hour 7 makes the engine roll the day's transaction back (a trigger of the test's,
    // as a full disk in the middle of a statement does): hour 6 goes with it, and hour 8 is not
    // written on its own. The station holds nothing, and no hour is handed back as written.
    WriteDayWithARefusedRowAtSeven("ROLLBACK");
    QString mask = Mask({6, 7, 8});
    EXPECT_FALSE(SendRange(At(kDay, 6), At(kDay, 8, 59), mask));
    EXPECT_EQ(mask, QString(168, ' '));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "0");
    bool reported = false;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reported = reported || d.text.contains("writing the hours of the " + vbrt::Format(double(kDay), "dddddd") +
                                               " to the Station Database : ");
    EXPECT_TRUE(reported);
}

TEST_F(BelvoraV3SendTest, ARangeOverTwoWeeksSendsEachWeek)
{
    // Monday 06:00 of the first week is already in the station log; that of the next week is not.
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "one")});
    WriteDayLog(kDay + 7, {HourStart(6, kDay + 7), Entry(6, 11, 0, "two")});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 0), At(kDay + 7, 23, 59), mask));
    EXPECT_EQ(Sqlite("SELECT ItemReference FROM Log WHERE EntryType = 11 ORDER BY QIndex"), "one\ntwo");
    // One of the two Monday 06:00 hours was not sent, so the mark is not handed back.
    EXPECT_EQ(mask, QString(168, ' '));
}

TEST_F(BelvoraV3SendTest, DamagedEntriesAreWrittenSafely)
{
    LogEntry nan = Entry(6, 11, 0, "NAN", std::numeric_limits<float>::quiet_NaN());
    LogEntry hook = Entry(6, 21, 0, "7");
    LogEntry bigCart = Entry(6, 2, 0, "99999999999999", 3);
    LogEntry badNumber = Entry(6, 4, std::numeric_limits<double>::infinity(), "", 5);
    LogEntry endingComma = Entry(6, 21, 0, "1,2,  ");
    WriteDayLog(kDay, {HourStart(6), nan, hook, bigCart, badNumber, endingComma});
    // A part record at the end of the day log.
    QFile f(QString(Sonavel_LogFiles::GetLogFilePath(kDay, Sonavel_LogFiles::kLogKind)).replace('\\', '/'));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(100, 'z'));
    f.close();
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_EQ(mask, Mask({6}));
    const QJsonArray rows = Rows();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_DOUBLE_EQ(rows[1]["ScheduledLength"].toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows[2]["Information1"].toDouble(), 7);
    EXPECT_EQ(rows[2]["EntryStatus"].toInt(), 0);
    EXPECT_EQ(rows[5]["EntryStatus"].toInt(), 2);
    EXPECT_DOUBLE_EQ(rows[4]["ReferenceStartTime"].toDouble(), 6 * 3600);
}

TEST_F(BelvoraV3SendTest, ARangeEndingBeforeItStartsDoesNothing)
{
    WriteDayLog(kDay, FullHour(6));
    QString mask = Mask({6});
    ASSERT_TRUE(adapter.BeginUpdate());
    EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay, 6), At(kDay - 1, 6), mask));
    EXPECT_FALSE(adapter.LogRemoveFromPlayout(At(kDay, 6), At(kDay - 1, 6), mask));
    adapter.FinishUpdate();
    EXPECT_EQ(mask, Mask({6}));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "0");
    // Without an open update nothing is sent either.
    EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay, 6), At(kDay, 6, 59), mask));
}

TEST_F(BelvoraV3SendTest, RemovalTakesTheSelectedHoursBack)
{
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "six"), HourStart(7), Entry(7, 11, 0, "seven")});
    QString mask = Mask({6, 7});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 7, 59), mask));
    ASSERT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "4");
    QString remove = Mask({7});
    ASSERT_TRUE(adapter.BeginUpdate());
    EXPECT_TRUE(adapter.LogRemoveFromPlayout(At(kDay, 0), At(kDay, 23, 59), remove));
    adapter.FinishUpdate();
    EXPECT_EQ(remove, Mask({7}));
    EXPECT_EQ(Sqlite("SELECT ItemReference FROM Log WHERE EntryType = 11"), "six");
    // The hour can be sent again.
    mask = Mask({7});
    ASSERT_TRUE(SendRange(At(kDay, 7), At(kDay, 7, 59), mask));
    EXPECT_EQ(mask, Mask({7}));
}

TEST_F(BelvoraV3SendTest, ThePurgeRemovesOldHoursFirst)
{
    const int32_t today = int32_t(std::floor(vbrt::Date()));
    struct Case {
        const char* settings;
        bool purged;
    };
    const Case cases[] = {
        {"AutoPurgePlayoutLogs=1", false}, // no days: nothing purged
        {"AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5", false},
        {"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Sqlite("DELETE FROM Log");
        // Rows at the start of the day six days ago (purged) and five days ago (kept).
        for (int back : {6, 5})
            Sqlite(QString("INSERT INTO Log (QIndex, EntryType) VALUES (%1, 98)").arg(today - back - 36525));
        adapter.SetLogSettings(QString(c.settings) + " Database=\"Station3.mdb\"");
        QString mask(168, ' ');
        ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), c.purged ? "1" : "2");
    }
}

TEST_F(BelvoraV3SendTest, TheRetimingUsesTheStationsOwnMazzleSettings)
{
    {
        jet::DatabasePtr db = jet::OpenDatabase(stationPath);
        jet::RecordsetPtr settings = db->OpenTable("Settings");
        settings->SetIndex("Main");
        DAO_DatabaseFunctions::SaveDatabaseSetting(settings, "Mazzle.SweeperMode", "3", QString(), true);
        DAO_DatabaseFunctions::SaveDatabaseSetting(settings, "Mazzle.WaitSplitReturn", "1", QString(), true);
        settings->Close();
        db->Close();
    }
    db_Routines_v25::MazzleSettings() = {};
    WriteDayLog(kDay, {HourStart(6), Entry(6, 2, 0, "42", 1)});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    EXPECT_EQ(db_Routines_v25::MazzleSettings().SweeperMode, 3);
    EXPECT_EQ(db_Routines_v25::MazzleSettings().WaitSplitReturn, 1);
    db_Routines_v25::MazzleSettings() = {};
}

TEST_F(BelvoraV3SendTest, AStationHeldByAnotherWriterStopsTheSend)
{
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "six"), HourStart(7), Entry(7, 11, 0, "seven")});
    ASSERT_TRUE(adapter.BeginUpdate());
    // Another program holds the station's write lock for the whole send.
    jet::DatabasePtr other = jet::OpenDatabase(stationPath);
    other->BeginTrans();
    other->Execute("INSERT INTO Log (QIndex, EntryType) VALUES (1, 98)");
    QString mask = Mask({6, 7});
    EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay, 6), At(kDay, 7, 59), mask));
    other->Rollback();
    other->Close();
    adapter.FinishUpdate();
    EXPECT_EQ(mask, QString(168, ' '));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Log"), "0");
    bool reported = false;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reported = reported || d.text.contains("beginning to write to the Station Database : ");
    EXPECT_TRUE(reported);
}

TEST_F(BelvoraV3SendTest, TheSecondReaderFindsRowsThatBreakTheRules)
{
    WriteDayLog(kDay, {HourStart(6), Entry(6, 11, 0, "six")});
    QString mask = Mask({6});
    ASSERT_TRUE(SendRange(At(kDay, 6), At(kDay, 6, 59), mask));
    ASSERT_TRUE(bv3test::ReadLogRows(stationPath)["errors"].toArray().isEmpty());
    // A row between two steps, and a command whose status is not the one written.
    Sqlite(QString("INSERT INTO Log (QIndex, EntryType, EntryStatus, EntryFlags, ScheduledEndType, ActualEndType, "
                   "Information4, ScheduledLength, EstimatedLength, PlayedDate, PlayedTime, PlayedLength) VALUES "
                   "(%1, 11, 1, 0, 50, 50, 0, 0, 0, 0, 0, 0)")
               .arg(kHour6Key + 2.5 * kStep, 0, 'f', 12));
    const QJsonArray errors = bv3test::ReadLogRows(stationPath)["errors"].toArray();
    const QString all = QString::fromUtf8(QJsonDocument(errors).toJson());
    EXPECT_TRUE(all.contains("is off the step of its hour")) << all.toStdString();
    EXPECT_TRUE(all.contains("kind 11 with status 1")) << all.toStdString();
}

} // namespace
