// The version 2.6 adapter's identity, settings, flags, update bracket, terminal options and
// command references.

#include "StationDatabaseSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Each test starts with a playout folder holding an empty SCHEDULE folder and with drive D mapped
// to a test folder. The adapter takes no folder argument, so the global State() and the drive
// mapping are what lead it to these places.
class clsBelvorav2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        playoutFolder = testsupport::TestPath("playout");
        QDir().mkpath(playoutFolder + "/SCHEDULE");
        State().PlayoutDataFolder = playoutFolder;
        // A fatal failure here keeps the test body from running, so no test goes on with drive D
        // unmapped.
        ASSERT_TRUE(paths::SetDriveFolder("D", testsupport::TestPath("drives/d")));
        QDir().mkpath(testsupport::TestPath("drives/d/Data"));
    }
    void TearDown() override
    {
        // The drive mapping and the playout folder are process-wide, so they are undone here;
        // otherwise the next test would inherit them.
        paths::ClearDriveFolders();
        State().PlayoutDataFolder.clear();
    }

    // A station database of the playout system at a local path, titled.
    static void makeStation(const QString& localPath, QString title = "Morning Station")
    {
        // A result of 0 is success. ASSERT_EQ returns from this helper only, so after a failure
        // the calling test is marked failed but still runs on.
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(localPath, edbtBV26Mazzle, true, title), 0);
    }

    // The terminal list with one 128-byte record per name (padded with blanks), and `tail` bytes of
    // a part record after them.
    void writeTerminals(const QStringList& names, int tail = 0) const
    {
        // Truncate lets one test call this again to replace the list with a shorter one without
        // old records staying behind.
        QFile f(playoutFolder + "/Terminal.Lst");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& name : names) {
            // The name field takes 30 bytes and the filler 98, which makes the 128 of a record.
            // leftJustified pads but does not cut, so a name over 30 characters would shift all
            // the records after it.
            QByteArray record = name.toLatin1().leftJustified(30, ' ');
            record += QByteArray(98, 'x');
            f.write(record);
        }
        f.write(QByteArray(tail, 'T'));
    }

    QString playoutFolder;
};

} // namespace

TEST_F(clsBelvorav2Test, IdentityAndFixedAnswers)
{
    clsBelvorav2 adapter;
    EXPECT_EQ(adapter.HumanName(), "Belvora v2.6");
    EXPECT_EQ(adapter.ShortName(), "Belvorav2");
    EXPECT_EQ(adapter.Reference(), 0);
    EXPECT_EQ(adapter.LogSettings(), "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1 "
                                     "PurgePlayoutLogsDays=5");
    EXPECT_EQ(adapter.AudioAdvancedSettings(),
              "SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");
    EXPECT_EQ(adapter.LogAdvancedSettings(), "");
    EXPECT_EQ(adapter.PlayLogSettings(), "");
    EXPECT_EQ(adapter.PlayLogAdvancedSettings(), "");
    EXPECT_EQ(adapter.AudioSettings(), "");
    EXPECT_EQ(adapter.AudioConfigurationPathExplanation(), "");
    EXPECT_EQ(adapter.PlayLogOptionsDescription(), "On-Air Workstation");

    // The whole flag words are pinned as numbers, so a bit gained or lost anywhere fails. For
    // example, 69632 is 65536 + 4096, two bits. The named checks below show which log and audio
    // bits are on or off.
    EXPECT_EQ(int32_t(adapter.AudioFlags()), 73775);
    EXPECT_EQ(int32_t(adapter.LogFlags()), -24303);
    EXPECT_EQ(int32_t(adapter.PlayLogFlags()), 69632);
    EXPECT_TRUE(StoresSVInfo(adapter.LogFlags()));
    EXPECT_NE(adapter.LogFlags() & lfAdvancedSettings, 0);
    EXPECT_EQ(adapter.LogFlags() & lfChainEvents, 0);
    EXPECT_EQ(adapter.LogFlags() & lfAutoHookEvents, 0);
    EXPECT_EQ(adapter.AudioFlags() & afUsesConfigurationPath, 0);

    // The expected answer is a list with one blank entry, not an empty list. QString compares null
    // and empty as equal, so either kind of blank passes.
    const QStringList one{QString()};
    EXPECT_EQ(adapter.GetChainReferences(), one);
    EXPECT_EQ(adapter.GetRotateReferences(), one);
    EXPECT_EQ(adapter.GetTimeDescriptions(), one);
}

TEST_F(clsBelvorav2Test, ClockEntryCaptions)
{
    struct Case {
        int16_t index;
        const char* shortCaption;
        const char* longCaption;
    };
    clsBelvorav2 adapter;
    // Only 2 and 12 have captions. Their neighbour 13, zero, another positive index and a negative
    // one must give empty text rather than fail.
    for (const Case c : {Case{2, "Cart", "Cart"}, Case{12, "S.Cart", "Split Cart"}, Case{13, "", ""}, Case{0, "", ""},
                         Case{7, "", ""}, Case{-1, "", ""}}) {
        EXPECT_EQ(adapter.ClockEntryShortCaption(c.index), c.shortCaption) << c.index;
        EXPECT_EQ(adapter.ClockEntryLongCaption(c.index), c.longCaption) << c.index;
    }
}

TEST_F(clsBelvorav2Test, SettingsAreKeptAsGivenAndCopiesStartAfresh)
{
    clsBelvorav2 adapter;
    adapter.SetReference(17);
    // The unknown key and the quotes must come back unchanged, which shows that the setter stores
    // the text without parsing or tidying it.
    adapter.SetLogSettings("Database=\"x.mdb\" Unknown=3");
    adapter.SetLogAdvancedSettings("a=1");
    adapter.SetPlayLogSettings("OptionIndex=2");
    adapter.SetPlayLogAdvancedSettings("b=2");
    adapter.SetAudioSettings("c=3");
    // Empty text is a value of its own here: it must not bring back the default mapping.
    adapter.SetAudioAdvancedSettings("");
    EXPECT_EQ(adapter.Reference(), 17);
    EXPECT_EQ(adapter.LogSettings(), "Database=\"x.mdb\" Unknown=3");
    EXPECT_EQ(adapter.LogAdvancedSettings(), "a=1");
    EXPECT_EQ(adapter.PlayLogSettings(), "OptionIndex=2");
    EXPECT_EQ(adapter.PlayLogAdvancedSettings(), "b=2");
    EXPECT_EQ(adapter.AudioSettings(), "c=3");
    EXPECT_EQ(adapter.AudioAdvancedSettings(), "");

    // The copy is taken after all the settings have been changed, so a value carried over from the
    // source would show up against the defaults.
    const std::shared_ptr<iPlayoutSystem> copy = adapter.EmptyCopy();
    ASSERT_NE(dynamic_cast<clsBelvorav2*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Reference(), 0);
    EXPECT_EQ(copy->LogSettings(), clsBelvorav2::DefaultLogSettings());
    EXPECT_EQ(copy->AudioAdvancedSettings(), clsBelvorav2::DefaultAudioAdvancedSettings());
}

TEST_F(clsBelvorav2Test, StationDatabasePathAndDescription)
{
    makeStation(playoutFolder + "/SCHEDULE/Station.mdb", "In The Schedule Folder");
    makeStation(testsupport::TestPath("drives/d/Data/Other.mdb"), "On Drive D");
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes,
    // which exists but is no database.
    QFile(testsupport::TestPath("drives/d/Data/Empty.mdb")).open(QIODevice::WriteOnly);
    struct Case {
        const char* settings;
        QString path;
        const char* description;
    };
    // A bare file name is looked up in SCHEDULE and joined with backslashes, while a path with a
    // drive is kept as written. The path is answered even when the file is empty or missing; only
    // the description is then blank. With no Database value both are blank.
    const Case cases[] = {
        {"Database=\"Station.mdb\"", playoutFolder + "\\SCHEDULE\\Station.mdb", "In The Schedule Folder"},
        {"Database=\"D:\\Data\\Other.mdb\"", "D:\\Data\\Other.mdb", "On Drive D"},
        {"Database=\"D:\\Data\\Empty.mdb\"", "D:\\Data\\Empty.mdb", ""},
        {"Database=\"D:\\Data\\Missing.mdb\"", "D:\\Data\\Missing.mdb", ""},
        {"AllowAnySongToBeDropped=1", "", ""},
        {"Database=\"\"", "", ""},
    };
    const QString local = testsupport::TestPath("drives/d/Data/Other.mdb");
    for (const Case& c : cases) {
        clsBelvorav2 adapter;
        adapter.SetLogSettings(c.settings);
        EXPECT_EQ(adapter.ResolveStationDatabasePath(), c.path) << c.settings;
        EXPECT_EQ(adapter.Description(), c.description) << c.settings;
    }
    // A local path is a path too.
    clsBelvorav2 adapter;
    // This is the file the D: case reached, now named by its mapped location, so the same title is
    // expected.
    adapter.SetLogSettings("Database=\"" + local + "\"");
    EXPECT_EQ(adapter.ResolveStationDatabasePath(), local);
    EXPECT_EQ(adapter.Description(), "On Drive D");
}

TEST_F(clsBelvorav2Test, UpdateOpensTheStationAndFinishClosesEverything)
{
    const QString local = playoutFolder + "/SCHEDULE/Station.mdb";
    makeStation(local);
    clsBelvorav2 adapter;
    adapter.SetLogSettings("Database=\"Station.mdb\"");
    ASSERT_TRUE(adapter.BeginUpdate());
    ASSERT_NE(adapter.ProgressWindow(), nullptr);
    EXPECT_EQ(adapter.ProgressWindow()->windowTitle(), "Belvora v2.6 interface for Sonavel");
    EXPECT_EQ(adapter.ProgressWindow()->lblCurrentTask->text(), "Opening Database...");
    ASSERT_NE(adapter.StationDatabase(), nullptr);
    EXPECT_TRUE(adapter.StationDatabase()->TableExists("Log"));
    // The path is kept in its backslash form, although the file itself was made and is read under
    // the local path with forward slashes.
    EXPECT_EQ(adapter.StationDatabasePath(), playoutFolder + "\\SCHEDULE\\Station.mdb");
    // The validation completed the station's tables.
    EXPECT_TRUE(stationdb::SqliteColumns(local, "Songs").contains("SongNumber"));

    // Finishing must drop the window, the database and the path together, since callers can tell
    // an open update by any of the three.
    adapter.FinishUpdate();
    EXPECT_EQ(adapter.ProgressWindow(), nullptr);
    EXPECT_EQ(adapter.StationDatabase(), nullptr);
    EXPECT_EQ(adapter.StationDatabasePath(), "");
    adapter.FinishUpdate(); // nothing open: nothing happens
    EXPECT_EQ(adapter.ProgressWindow(), nullptr);
}

TEST_F(clsBelvorav2Test, UpdateRefusedWithoutAStation)
{
    QFile(playoutFolder + "/SCHEDULE/Empty.mdb").open(QIODevice::WriteOnly);
    QFile junk(playoutFolder + "/SCHEDULE/Junk.mdb");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'j'));
    // Closing flushes the bytes to disk, so the adapter meets the full 4096 bytes of junk and not
    // an empty file.
    junk.close();
    testsupport::ScriptedAnswerer answerer;
    struct Case {
        const char* settings;
        int boxes; // the validation's own report
    };
    // A missing setting, an empty file and a missing file are refused silently. Only the file with
    // unreadable content raises a box.
    for (const Case c : {Case{"AutoPurgePlayoutLogs=1", 0}, Case{"Database=\"Empty.mdb\"", 0},
                         Case{"Database=\"Missing.mdb\"", 0}, Case{"Database=\"Junk.mdb\"", 1}}) {
        // The answerer is shared by the cases, so its boxes are cleared first; otherwise the count
        // would include those of earlier cases.
        answerer.Forget();
        clsBelvorav2 adapter;
        adapter.SetLogSettings(c.settings);
        EXPECT_FALSE(adapter.BeginUpdate()) << c.settings;
        // A refused BeginUpdate leaves nothing open, so it needs no FinishUpdate after it.
        EXPECT_EQ(adapter.ProgressWindow(), nullptr) << c.settings;
        EXPECT_EQ(adapter.StationDatabase(), nullptr) << c.settings;
        EXPECT_EQ(answerer.Boxes().size(), c.boxes) << c.settings;
    }
}

TEST_F(clsBelvorav2Test, TerminalListGivesThePlayLogOptions)
{
    clsBelvorav2 adapter;
    writeTerminals({"Studio A", "", "Studio C", "   "});
    // The count runs to the last named terminal: the blank second record is counted because Studio
    // C follows it, but the blank fourth is not.
    EXPECT_EQ(adapter.PlayLogOptionsCount(), 3);
    struct Case {
        int16_t index;
        const char* text;
    };
    // Item texts do not stop at the count: record 4 exists, so it reads as not in use, while 5 and
    // 0 have no record and give the number alone.
    for (const Case c : {Case{1, "1 : Studio A"}, Case{2, "2 : (Not in Use)"}, Case{3, "3 : Studio C"},
                         Case{4, "4 : (Not in Use)"}, Case{5, "5 : "}, Case{0, "0 : "}})
        EXPECT_EQ(adapter.PlayLogOptionItem(c.index), c.text) << c.index;

    // A part record at the end is not a terminal.
    writeTerminals({"One", "Two"}, 60);
    EXPECT_EQ(adapter.PlayLogOptionsCount(), 2);
    EXPECT_EQ(adapter.PlayLogOptionItem(3), "3 : ");
    // The list is 127 bytes long, one short of a record, so it holds no terminal at all.
    writeTerminals({}, 127);
    EXPECT_EQ(adapter.PlayLogOptionsCount(), 0);
    EXPECT_EQ(adapter.PlayLogOptionItem(1), "1 : ");
}

TEST_F(clsBelvorav2Test, NoTerminalListGivesNoOptionsAndIsNotCreated)
{
    clsBelvorav2 adapter;
    EXPECT_EQ(adapter.PlayLogOptionsCount(), 0);
    // With no list file the text is wholly empty, unlike the "1 : " given for a missing record in
    // a list that exists.
    EXPECT_EQ(adapter.PlayLogOptionItem(1), "");
    EXPECT_FALSE(QFileInfo::exists(playoutFolder + "/Terminal.Lst"));
}

TEST_F(clsBelvorav2Test, CommandReferencesAreTheCommandFiles)
{
    clsBelvorav2 adapter;
    // The blank entry comes first whether the folder is missing, empty or filled, so callers can
    // rely on entry 0 being blank.
    EXPECT_EQ(adapter.GetCommandReferences(), QStringList{QString()});
    QDir().mkpath(playoutFolder + "/COMMANDS");
    EXPECT_EQ(adapter.GetCommandReferences(), QStringList{QString()});
    for (const char* name : {"FADE.MCD", "start.mcd", "notes.txt", "MCD"})
        QFile(playoutFolder + "/COMMANDS/" + name).open(QIODevice::WriteOnly);
    // A folder whose name matches the pattern must be left out. The result also shows that the
    // extension matches in either case, that names keep their own case, and that "MCD" without a
    // dot does not match.
    QDir().mkpath(playoutFolder + "/COMMANDS/FOLDER.MCD");
    EXPECT_EQ(adapter.GetCommandReferences(), (QStringList{"", "FADE", "start"}));
}

TEST_F(clsBelvorav2Test, RegisteredAmongTheProgramsAdapters)
{
    // The adapter classes are installed first, because the registration is expected to find this
    // one among them.
    InstallPlayoutAdapterClasses();
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    const std::shared_ptr<iPlayoutSystem> prototype = State().PlayoutSystemTypes.Item("belvorav2");
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->HumanName(), "Belvora v2.6");
    const std::shared_ptr<iPlayoutSystem> copy = prototype->EmptyCopy();
    EXPECT_NE(dynamic_cast<clsBelvorav2*>(copy.get()), nullptr);
    // The prototype is shared through State(), so a copy must be a separate object for its
    // settings to be changed freely.
    EXPECT_NE(copy.get(), prototype.get());
}

TEST_F(clsBelvorav2Test, CartLineMappingEditedInItsWindow)
{
    clsBelvorav2 adapter;
    const QString before = adapter.AudioAdvancedSettings();
    // Without the window nothing changes.
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(adapter.AudioAdvancedSettings(), before);

    QStringList shown;
    QString answer;
    // The hook captures both locals by reference, so a later change of answer changes what the
    // window returns.
    CartEditorHooks::CartEditors().EditCartLineMapping = [&](const QString& settings) {
        shown << settings;
        return answer;
    };
    answer = ""; // cancelled
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(adapter.AudioAdvancedSettings(), before);
    answer = "SongTitles=2 ArtistName1=1";
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(adapter.AudioAdvancedSettings(), "SongTitles=2 ArtistName1=1");
    // Both calls were shown the original settings, which proves that the cancelled one stored
    // nothing in between.
    EXPECT_EQ(shown, (QStringList{before, before}));
    // The hooks are global and this one refers to locals of the test, so it must be removed before
    // they go out of scope.
    CartEditorHooks::CartEditors() = CartEditorHooks::Hooks();
}

TEST_F(clsBelvorav2Test, LogMembersOutsideAnUpdateDoNothing)
{
    // The station is valid and could be opened, so the refusals below come from the missing
    // BeginUpdate and not from the settings.
    makeStation(playoutFolder + "/SCHEDULE/Station.mdb");
    clsBelvorav2 adapter;
    adapter.SetLogSettings("Database=\"Station.mdb\"");
    QString mask(168, 'Y');
    EXPECT_FALSE(adapter.LogSendToPlayout(45355, 45356, mask));
    EXPECT_FALSE(adapter.LogRemoveFromPlayout(45355, 45356, mask));
    // The mask is handed over as a variable, so this checks that a refused call leaves the
    // caller's text as it was.
    EXPECT_EQ(mask, QString(168, 'Y'));
}
