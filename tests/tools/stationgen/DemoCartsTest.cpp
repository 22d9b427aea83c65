// The generator's cart store: carts of real audio that a public reader (sox) reads, records and
// chunks that the program's own readers read back, items pointing at exactly the carts that
// exist, play logs that match the history, the first start's presets, and bad cart options
// refused before anything is left behind.

#include "GeneratorTestSupport.h"

#include "tools/stationgen/DemoCarts.h"

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/PlayLogRecord.h"
#include "databases/cDatabases.h"
#include "platform/audio/WaveChunks.h"
#include "platform/vbrt/OleDate.h"
#include "tests/app/playout/StationDatabaseSupport.h"
#include "tests/support/BuildPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <map>
#include <set>

using namespace gentest;
using namespace Belvora_Cart_Routines;

namespace {

class DemoCartsTest : public GeneratorTest {
protected:
    stationgen::StationOptions WithCarts(int32_t carts, const QString& name = QStringLiteral("station.mdb"))
    {
        stationgen::StationOptions o = SmallStation(name);
        o.HistoryDays = 2;
        o.Carts = carts;
        o.CartFolder = testsupport::TestPath("carts");
        return o;
    }

    // The store as the program's start-up finds it from the first start's presets.
    void LoadPresetStore(const stationgen::StationOptions& o)
    {
        ASSERT_NO_THROW(stationgen::PresetCartStoreStart(o));
        State().ActiveProfile = QStringLiteral("Profile1");
        LoadWendralSettings(QStringLiteral("Belvora.ini"));
        ASSERT_FALSE(ConnectWendralParts(0, true, false));
    }

    // What sox says of a file: `sox --i` with one switch.
    static QString Soxi(const QString& file, const char* what)
    {
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("--i"), QString::fromLatin1(what), file});
        if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
            return QStringLiteral("sox failed: ") + QString::fromLocal8Bit(sox.readAllStandardError());
        return QString::fromLocal8Bit(sox.readAllStandardOutput()).trimmed();
    }

    // Every entry of a folder (the test's parent folder of the cart folder, say).
    static QStringList Entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

TEST_F(DemoCartsTest, TheStoreHoldsRealAudioThatTheProgramAndSoxReadBackAndTheItemsPointAtIt)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) << "sox is needed (setup.sh)";
    const stationgen::StationOptions o = WithCarts(20);
    const stationgen::StationSummary made = Generate(o);
    ASSERT_EQ(made.Carts, 20);
    LoadPresetStore(o);
    EXPECT_EQ(Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE,
                                     "SOFTWARE\\Veltrane\\Belvora v3\\Profiles\\Profile1\\FileLocations", "Data",
                                     QString()),
              o.CartFolder);
    EXPECT_EQ(WendralParts()[1].Folder, o.CartFolder + "/Audio");
    EXPECT_EQ(WendralParts()[11].Folder, o.CartFolder + "/Audio");
    EXPECT_EQ(WendralSettings().NoCarts, 9999);
    EXPECT_EQ(WendralSettings().TotalNumberCartPlayers, 2);
    EXPECT_EQ(WendralSettings().AutomaticPlayerAssignment, 1);
    // The schedule reports take the station's lengths, not the few seconds of the carts' audio.
    EXPECT_EQ(Registry::GetRegLong(Registry::HKEY_LOCAL_MACHINE, "Software\\Veltrane\\Sonavel", "UsePlayoutTiming", 1),
              0);

    // The items that point at a cart, by cart; every other item has no reference.
    std::map<int32_t, QString> titleOf;
    for (const QString& row : Rows(o.DatabasePath, "SELECT s.HDReference, t.ItemTitle FROM Songs s JOIN SongTitles t "
                                                   "ON t.TitleNumber = s.TitleNumber WHERE s.HDReference <> '' "
                                                   "UNION ALL SELECT HDReference, ItemTitle FROM Links "
                                                   "WHERE HDReference <> ''"))
        EXPECT_TRUE(titleOf.emplace(row.section('|', 0, 0).toInt(), row.section('|', 1)).second) << row.toStdString();
    EXPECT_EQ(titleOf.size(), 18U); // a tenth are the station's own
    // The songs' carts by cart, with the song's category.
    std::map<int32_t, int32_t> songCategoryOf;
    for (const QString& row : Rows(o.DatabasePath, "SELECT HDReference, Category FROM Songs WHERE HDReference <> ''"))
        songCategoryOf.emplace(row.section('|', 0, 0).toInt(), row.section('|', 1, 1).toInt());
    ASSERT_EQ(songCategoryOf.size(), 12U);
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM Links WHERE HDReference <> ''"), 6);
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM Songs WHERE HDReference IS NULL"), 0);
    EXPECT_EQ(Count(o.DatabasePath, "SELECT COUNT(*) FROM Links WHERE HDReference IS NULL"), 0);

    const QByteArray partList = [&] {
        QFile list(o.CartFolder + "/Audio/Carts1.lst");
        return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
    }();
    ASSERT_EQ(partList.size(), 1000 * kCartFileRecordLength);
    for (int32_t n = 1; n <= 21; ++n) {
        SCOPED_TRACE(n);
        CartRecord cart;
        ASSERT_EQ(ReadCartRecord(cart, n), 0);
        if (n == 21) {
            EXPECT_TRUE(cart.IsEmpty());
            EXPECT_FALSE(QFileInfo::exists(o.CartFolder + "/Audio/BLV00021.WAV"));
            continue;
        }
        ASSERT_FALSE(cart.IsEmpty());
        // A song's cart is music (content type 1) with the song's category; the others have
        // neither (stored as 255, read as 0).
        const auto song = songCategoryOf.find(n);
        EXPECT_EQ(cart.ContentTypeNumber, song != songCategoryOf.end() ? 1 : 0);
        EXPECT_EQ(cart.CategoryNumber, song != songCategoryOf.end() ? song->second : 0);
        if (song != songCategoryOf.end()) {
            EXPECT_GT(song->second, 0);
        }
        if (titleOf.count(n))
            EXPECT_EQ(cart.Description[0].trimmed(), titleOf[n]);
        else
            EXPECT_EQ(cart.Description[0].trimmed(), QStringLiteral("Station sound %1").arg(n));
        // The part list's own block holds the title's first 20 characters as they are.
        const QByteArray block = partList.mid((n - 1) * kCartFileRecordLength, kCartFileRecordLength);
        EXPECT_TRUE(block.contains(cart.Description[0].left(20).toLatin1())) << block.toStdString();

        // sox reads the file: 22,050 Hz mono 16-bit PCM of the cart's length.
        const QString file = o.CartFolder + QStringLiteral("/Audio/BLV%1.WAV").arg(n, 5, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(Soxi(file, "-r"), "22050");
        EXPECT_EQ(Soxi(file, "-c"), "1");
        EXPECT_EQ(Soxi(file, "-b"), "16");
        EXPECT_NEAR(Soxi(file, "-D").toDouble(), cart.TotalLength, 0.001);
        EXPECT_GE(cart.TotalLength, 1.0F);
        EXPECT_LE(cart.TotalLength, 5.0F);
        EXPECT_NEAR(MultimediaAPI::GetWaveFileDuration(file), cart.TotalLength, 0.001);
        EXPECT_EQ(cart.AudioLength, cart.TotalLength);
        EXPECT_LT(cart.Extro, cart.AudioEnd);
        EXPECT_LE(cart.IntroEnd, cart.Extro);

        // The broadcast and cart chunks, through the program's readers.
        MultimediaAPI::BextChunk bext;
        QString history;
        ASSERT_TRUE(MultimediaAPI::ReadBextChunk(file, bext, history));
        EXPECT_EQ(bext.Description.trimmed(), cart.Description[0].trimmed());
        EXPECT_TRUE(history.startsWith("A=PCM,F=22050")) << history.toStdString();
        MultimediaAPI::CartChunk chunk;
        QString tag;
        ASSERT_TRUE(MultimediaAPI::ReadCartChunk(file, chunk, tag));
        EXPECT_EQ(chunk.CutID.trimmed(), QString::number(n));
        EXPECT_EQ(chunk.Title.trimmed(), cart.Description[0].trimmed());
        EXPECT_EQ(chunk.PostTimer[2].Usage, "OUT ");
        EXPECT_NEAR(chunk.PostTimer[2].Value, cart.Extro * 22050, 1.0);
    }

    // The maker's playout system is the station's primary one, beside the text logs.
    EXPECT_EQ(Rows(o.DatabasePath, "SELECT Value FROM Settings WHERE Item = 'Playout.PrimarySystem'"),
              QStringList{QString::number(made.CartPlayoutSystemReference)});
    EXPECT_NE(made.CartPlayoutSystemReference, made.PlayoutSystemReference);
    EXPECT_GT(QFileInfo(o.CartFolder + "/SCHEDULE/Station.mdb").size(), 0);
    // Its station database is one of the playout system's own kind, which the database chooser
    // offers (alone, so without a window), as the reconciliation files' save asks for it.
    EXPECT_EQ(cDatabases().ShowDialog(edbtBV26Mazzle, o.CartFolder + "/SCHEDULE", QString(), false).toStdString(),
              "Station");
    EXPECT_EQ(stationdb::Sqlite(o.CartFolder + "/SCHEDULE/Station.mdb", "SELECT Type FROM Description;")
                  .trimmed()
                  .toStdString(),
              "14");
    // No temporary folder is left beside the cart folder.
    EXPECT_EQ(Entries(testsupport::TestPath("")).filter(".carts").size(), 0)
        << Entries(testsupport::TestPath("")).join(' ').toStdString();
}

TEST_F(DemoCartsTest, EveryHistoryPlayOfAnItemWithACartIsInThePlayLogsAtTheSameInstant)
{
    const stationgen::StationOptions o = WithCarts(30);
    const stationgen::StationSummary made = Generate(o);
    ASSERT_GT(made.CartPlays, 0);
    // The history's plays of items with carts: "day|seconds|cart|reference".
    std::multiset<QString> expected;
    for (const QString& table : {QStringLiteral("Song"), QStringLiteral("Link")})
        for (const QString& row : Rows(o.DatabasePath, QStringLiteral("SELECT h.Scheduled, i.HDReference, h.Reference "
                                                                      "FROM %1History h JOIN %1s i ON i.ItemNumber = "
                                                                      "h.ItemNumber WHERE i.HDReference <> ''")
                                                           .arg(table))) {
            const double at = row.section('|', 0, 0).toDouble();
            const auto day = static_cast<int32_t>(std::floor(at));
            const auto seconds = std::lround((at - day) * 86400.0);
            expected.insert(QStringLiteral("%1|%2|%3|%4")
                                .arg(day)
                                .arg(seconds)
                                .arg(row.section('|', 1, 1), row.section('|', 2, 2)));
        }
    ASSERT_EQ(static_cast<int64_t>(expected.size()), made.CartPlays);

    LoadPresetStore(o);
    std::multiset<QString> logged;
    for (int32_t day = o.FirstDay - o.HistoryDays; day < o.FirstDay; ++day) {
        std::vector<Belvora_PlayLog::PlayLogRecord> plays;
        ASSERT_EQ(Belvora_PlayLog::ReadPlayLog(Belvora_PlayLog::PlayLogFileName(o.CartFolder, vbrt::OleDayToDate(day)),
                                               plays),
                  0);
        float last = -1;
        for (const Belvora_PlayLog::PlayLogRecord& play : plays) {
            EXPECT_EQ(play.PlayDay(), day);
            EXPECT_TRUE(play.PlayedOnAir());
            EXPECT_GE(play.StartTimeOfDay, last);
            last = play.StartTimeOfDay;
            CartRecord cart;
            ASSERT_EQ(ReadCartRecord(cart, play.CartNumber()), 0);
            EXPECT_EQ(FileRecordToCart(play.Cart).Description, cart.Description);
            EXPECT_EQ(play.SecondsPlayed, cart.AudioLength);
            // The play went out with the entry reference of its history rows.
            EXPECT_EQ(play.PlayReferenceNumber(), play.MazzleReference);
            logged.insert(QStringLiteral("%1|%2|%3|%4")
                              .arg(day)
                              .arg(std::lround(play.StartTimeOfDay))
                              .arg(play.CartNumber())
                              .arg(static_cast<int64_t>(play.MazzleReference)));
        }
    }
    EXPECT_EQ(logged, expected);

    // A song cart's copyright details for the copyright return.
    CartCopyright copyright;
    int32_t songCart = Rows(o.DatabasePath, "SELECT MIN(CAST(HDReference AS INTEGER)) FROM Songs WHERE "
                                            "HDReference <> ''")
                           .constFirst()
                           .toInt();
    ASSERT_TRUE(ReadCartCopyrightInfo(songCart, copyright));
    EXPECT_TRUE(copyright.MusicTitle.startsWith("Title of song ")) << copyright.MusicTitle.toStdString();
    EXPECT_TRUE(copyright.Performer.startsWith("Artist ")) << copyright.Performer.toStdString();
}

// The carts draw from a generator of their own and change only the items' references: without
// them a station is what it always was, and with them every other row stays the same.
TEST_F(DemoCartsTest, WithoutCartsNothingChangesAndWithThemOnlyTheReferencesDo)
{
    const stationgen::StationOptions without = [this] {
        stationgen::StationOptions o = WithCarts(0, "without.mdb");
        o.CartFolder.clear();
        return o;
    }();
    const stationgen::StationSummary plain = Generate(without);
    EXPECT_EQ(plain.Carts, 0);
    EXPECT_EQ(plain.CartPlayoutSystemReference, 0);
    EXPECT_EQ(Count(without.DatabasePath, "SELECT COUNT(*) FROM Songs WHERE HDReference <> CAST(ItemNumber AS TEXT)"),
              0);
    EXPECT_EQ(Count(without.DatabasePath,
                    "SELECT COUNT(*) FROM Links WHERE HDReference <> CAST(100000 + ItemNumber AS TEXT)"),
              0);
    EXPECT_EQ(Count(without.DatabasePath, "SELECT COUNT(*) FROM Settings WHERE Item = 'Playout.PrimarySystem'"), 0);
    EXPECT_FALSE(QFileInfo::exists(testsupport::TestPath("carts")));

    const stationgen::StationOptions with = WithCarts(12, "with.mdb");
    Generate(with);
    for (const char* sql :
         {"SELECT ItemNumber, GUID, TitleNumber, Category, Type, Gender, Year, Length, IntroEnd, StartDate, EndDate, "
          "HourRestrictions1 FROM Songs ORDER BY ItemNumber",
          "SELECT ItemNumber, GUID, Category, Type, Gender FROM Links ORDER BY ItemNumber",
          "SELECT ItemNumber, Scheduled, Category, ExtraInfo, Reference FROM SongHistory ORDER BY ItemNumber, "
          "Scheduled",
          "SELECT ItemNumber, Scheduled, Reference FROM LinkHistory ORDER BY ItemNumber, Scheduled"})
        EXPECT_EQ(Rows(with.DatabasePath, sql), Rows(without.DatabasePath, sql)) << sql;
}

// Cart options that cannot be kept are refused before the station is made: an error that names
// the fault, no station file, no cart folder that was not there and nothing beside it.
TEST_F(DemoCartsTest, CartOptionsThatCannotBeKeptAreRefusedAndLeaveNothing)
{
    const QString file = testsupport::TestPath("a-file");
    {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("x");
    }
    const QString full = testsupport::TestPath("full");
    ASSERT_TRUE(QDir().mkpath(full + "/kept"));
    struct Case {
        const char* name;
        int32_t carts;
        QString folder;
        const char* says;
    };
    const Case cases[] = {
        {"too many", 100000, testsupport::TestPath("carts"), "from 1 to 99999"},
        {"negative", -3, testsupport::TestPath("carts"), "from 1 to 99999"},
        {"a file", 5, file, "is a file"},
        {"not empty", 5, full, "is not empty"},
        {"beneath a file", 5, file + "/carts", "does not exist"},
        {"parent missing", 5, testsupport::TestPath("missing/carts"), "does not exist"},
    };
    const QStringList before = Entries(testsupport::TestPath(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stationgen::StationOptions o = WithCarts(c.carts);
        o.CartFolder = c.folder;
        try {
            stationgen::GenerateStation(o);
            ADD_FAILURE() << "made";
        } catch (const vbrt::VbError&) {
            EXPECT_TRUE(vbrt::Err().Description.contains(QLatin1String(c.says)))
                << vbrt::Err().Description.toStdString();
        }
        SetProgramDatabase(nullptr);
        EXPECT_EQ(Entries(testsupport::TestPath("")), before);
        EXPECT_EQ(Entries(full), QStringList{"kept"});
    }
}

// The program says what is wrong with the cart options and exits non-zero, leaving nothing; with
// good ones it makes the store and presets the first start for it.
TEST_F(DemoCartsTest, TheProgramRefusesBadCartOptionsAndPresetsTheStartForGoodOnes)
{
    const QString data = testsupport::TestPath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    const QString blocker = testsupport::TestPath("a-file");
    {
        QFile made(blocker);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"--carts", "100000"}, 2, "--carts needs a whole number from 1 to 99999"},
        {{"--carts", "0"}, 2, "--carts needs a whole number from 1 to 99999"},
        {{"--carts", "5", "--cart-folder", blocker}, 1, "The cart folder is a file"},
        {{"--carts", "5", "--cart-folder", blocker + "/carts"}, 1, "does not exist"},
    };
    const QString made = data + "/station.mdb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess run;
        run.start(testsupport::StationgenProgram(),
                  QStringList{"--songs", "20", "--links", "4"} + c.arguments + QStringList{made});
        ASSERT_TRUE(run.waitForFinished(120000));
        EXPECT_EQ(run.exitCode(), c.exitCode);
        const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
        EXPECT_TRUE(errors.contains(QLatin1String(c.says))) << errors.toStdString();
        EXPECT_EQ(Entries(data), QStringList());
    }

    QProcess run;
    const QString carts = testsupport::TestPath("carts");
    run.start(testsupport::StationgenProgram(), {"--songs", "20", "--links", "4", "--history-days", "1", "--carts", "8",
                                                 "--cart-folder", carts, "--first-start", made});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(run.readAllStandardOutput()).contains("Cart store in " + carts + ": 8 carts"));
    State().ActiveProfile = QStringLiteral("Profile1");
    LoadWendralSettings(QStringLiteral("Belvora.ini"));
    EXPECT_EQ(WendralParts()[1].Folder, carts + "/Audio");
    EXPECT_EQ(WendralSettings().TotalNumberCartPlayers, 2);
    ASSERT_FALSE(ConnectWendralParts(0, true, false));
    CartRecord cart;
    ASSERT_EQ(ReadCartRecord(cart, 8), 0);
    EXPECT_FALSE(cart.IsEmpty());
}

} // namespace
