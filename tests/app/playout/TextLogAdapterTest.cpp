/*
 * Checks the two text-log adapters, clsGeneric and clsRadioMation, through the interface they
 * share: their identity, default settings, refusals and message boxes. It then follows a send's
 * set-up, where the settings string gives the folder and file name, BeginUpdate makes the folder
 * and opens a progress window, and FinishUpdate closes it. The file-name and folder rules are
 * tested directly as free functions over tables of settings. The last tests use the program-wide
 * registry, which must be installed and registered before a type is looked up, copied, stored in
 * the database and read back.
 */
#include "app/playout/TextLogAdapter.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/clsGeneric.h"
#include "app/playout/clsRadioMation.h"
#include "app/playout/frmPlayoutProgress.h"

#include "tests/app/playout/TextLogTestSupport.h"

#include <QLabel>

#include <functional>

namespace {

using textlogtest::StationTest;

// What one adapter must answer. make builds a new adapter at each call, so one case's changes
// never reach another, and a fresh one can serve as the yardstick for a copy.
struct AdapterCase {
    const char* name;
    std::function<std::shared_ptr<TextLogAdapter>()> make;
    QString humanName;
    QString shortName;
    int32_t audioFlags;
    QString suffix;
    QString format;
    // The word the adapter puts into its cart chunk refusal, checked at the end of the identity
    // test.
    QString cartChunkWord;
};

std::vector<AdapterCase> adapterCases()
{
    return {
        {"generic", [] { return std::make_shared<clsGeneric>(); }, "Generic Log Output", "Generic", 32, ".LOG",
         "YYMMDD", "Generic"},
        {"radiomation", [] { return std::make_shared<clsRadioMation>(); }, "Radiomation", "Radiomation", 32, ".SEL",
         "YYMMDD", "Radiomation"},
    };
}

// Reads one name out of a settings string of Name="value" pairs. The tests rely on the name
// matching in any letter case and on an absent name giving an empty string.
QString setting(const QString& settings, const QString& key)
{
    return GeneralFunctions::GetNamedValue(settings, key, "=", true, " ");
}

class TextLogAdapterTest : public dbtest::AnsweredTest {};

} // namespace

TEST_F(TextLogAdapterTest, IdentityDefaultsAndFixedAnswers)
{
    for (const AdapterCase& c : adapterCases()) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<TextLogAdapter> a = c.make();
        EXPECT_EQ(a->HumanName(), c.humanName);
        EXPECT_EQ(a->ShortName(), c.shortName);
        EXPECT_EQ(int32_t(a->AudioFlags()), c.audioFlags);
        EXPECT_EQ(int32_t(a->LogFlags()), 0x4000);
        EXPECT_EQ(int32_t(a->PlayLogFlags()), 0);
        // Zero marks a system not yet stored; adding it to the database gives it a number above
        // zero.
        EXPECT_EQ(a->Reference(), 0);

        // The default log settings, in their order, and nothing else.
        EXPECT_EQ(a->LogSettings(), QString("Suffix=\"%1\" Format=\"%2\" AllowAnySongToBeDropped=0 "
                                            "AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5")
                                        .arg(c.suffix, c.format));
        EXPECT_EQ(setting(a->LogSettings(), "purgeplayoutlogsdays"), "5");
        EXPECT_EQ(setting(a->LogSettings(), "Path"), "");
        EXPECT_EQ(setting(a->LogSettings(), "Prefix"), "");
        EXPECT_EQ(a->Description(), "");
        // Only the log settings have defaults; the other settings strings start empty.
        for (const QString& s : {a->LogAdvancedSettings(), a->PlayLogSettings(), a->PlayLogAdvancedSettings(),
                                 a->AudioSettings(), a->AudioAdvancedSettings()})
            EXPECT_EQ(s, "");

        // Every string is kept as given; Description is the stored Path without an added backslash.
        a->SetLogSettings("Path=\"D:\\Radio\\Logs\" Format=\"ddmmyy\"");
        a->SetPlayLogSettings("p");
        a->SetAudioAdvancedSettings("aa");
        // Set so that the copy below has something to lose: its Reference must be 0 again, not 12.
        a->SetReference(12);
        EXPECT_EQ(a->Description(), "D:\\Radio\\Logs");
        EXPECT_EQ(a->PlayLogSettings(), "p");
        EXPECT_EQ(a->AudioAdvancedSettings(), "aa");

        // A copy is a new object of the class in its initial state.
        const std::shared_ptr<iPlayoutSystem> copy = a->EmptyCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), a.get());
        EXPECT_EQ(copy->ShortName(), c.shortName);
        EXPECT_EQ(copy->Reference(), 0);
        // Compared with a newly made adapter, because this one's own log settings were replaced
        // above.
        EXPECT_EQ(copy->LogSettings(), c.make()->LogSettings());
        EXPECT_EQ(copy->PlayLogSettings(), "");

        // What these systems cannot do.
        for (int16_t kind : std::initializer_list<int16_t>{0, 2, 3, 7, 12, 13, 98, 100}) {
            EXPECT_EQ(a->ClockEntryShortCaption(kind), "");
            EXPECT_EQ(a->ClockEntryLongCaption(kind), "");
        }
        EXPECT_FALSE(a->AudioInitialise());
        EXPECT_FALSE(a->UpdateSVInformation(true));
        // The mask is a named variable so that the check below can show that both refusals leave
        // it as it was.
        QString mask = "Y  Y";
        EXPECT_FALSE(a->LogRemoveFromPlayout(38000, 38001, mask));
        EXPECT_FALSE(a->GetPlayLogs(38000, 38001, mask));
        EXPECT_EQ(mask, "Y  Y");
        EXPECT_EQ(a->GetHardDiskItem("1", hitNonSpecific, true), nullptr);
        // The item and the flag start out set, so the checks after the call show that the refused
        // save, which answers -1, neither clears the flag nor drops the item.
        std::shared_ptr<clsHardDiskItem> item = std::make_shared<clsHardDiskItem>();
        bool writeChunk = true;
        EXPECT_EQ(a->SaveHardDiskItem("1", item, hitSong, true, true, writeChunk), -1);
        EXPECT_TRUE(writeChunk);
        EXPECT_NE(item, nullptr);
        // With no audio store behind them, these adapters accept any reference, even an empty one,
        // and any range, even one without bounds.
        EXPECT_TRUE(a->IsHardDiskReferenceValid(""));
        EXPECT_TRUE(a->IsHardDiskReferenceInRange("x", "", ""));
        EXPECT_EQ(a->GetFirstHardDiskReference("1"), "");
        EXPECT_EQ(a->GetNextHardDiskReference("1"), "");
        EXPECT_FALSE(a->CopyHardDiskItem("1", "2", true));
        EXPECT_FALSE(a->DeleteHardDiskItem("1", true));
        EXPECT_EQ(a->EditHardDiskItem("1", nullptr, true), nullptr);
        std::shared_ptr<zipctl::ZipControl> zip;
        // Filled beforehand, since an empty text could not show whether the refused call had
        // written to it.
        QString error = "kept";
        EXPECT_FALSE(a->CreateHardDiskItemTransportFile("1", "x.zip", zip, "", true, error, false));
        EXPECT_EQ(error, "kept");
        EXPECT_EQ(a->PlayLogOptionsCount(), 0);
        EXPECT_EQ(a->PlayLogOptionItem(1), "");
        EXPECT_EQ(a->AudioConfigurationPathExplanation(), "");
        // Each list holds one empty string rather than being empty, so a caller that reads the
        // first entry finds one.
        for (const QStringList& names :
             {a->GetChainReferences(), a->GetRotateReferences(), a->GetCommandReferences(), a->GetTimeDescriptions()})
            EXPECT_EQ(names, QStringList{QString()});
        // None of the refusals above may show a message. On the second adapter this also needs the
        // first one's two messages to be gone, so reading Boxes() has to empty it.
        EXPECT_TRUE(Boxes().isEmpty());

        // The two members that speak.
        a->LogDisplayAdvancedSettings();
        EXPECT_FALSE(a->UpdateHardDiskItemCartChunk("1"));
        // One read covers both calls, which also fixes the order of the messages.
        EXPECT_EQ(Boxes(), (QStringList{"There is nothing to configure for this Playout System",
                                        "You cannot update the Cart Chunk Information for " + c.cartChunkWord +
                                            " audio using Sonavel"}));
    }
}

// BeginUpdate answers true exactly when it leaves a progress window open, and FinishUpdate takes
// that window down. FinishUpdate may be called with nothing open, before a begin or a second time
// after one.
TEST_F(TextLogAdapterTest, UpdateBracketOpensAndClosesItsOwnProgressWindow)
{
    clsGeneric a;
    // Never given settings: no window.
    a.SetLogSettings("");
    EXPECT_FALSE(a.BeginUpdate());
    EXPECT_EQ(a.ProgressWindow(), nullptr);
    a.FinishUpdate(); // nothing open: nothing done

    // No Path: no folder is touched.
    a.SetLogSettings("Format=\"yymmdd\"");
    ASSERT_TRUE(a.BeginUpdate());
    // The lines below go through this pointer, so the test has to stop here if there is no window.
    ASSERT_NE(a.ProgressWindow(), nullptr);
    EXPECT_EQ(a.ProgressWindow()->windowTitle(), "Sonavel to Playout - Generic Log Output");
    EXPECT_EQ(a.ProgressWindow()->lblCurrentTask->text(), "Loading...");
    a.FinishUpdate();
    EXPECT_EQ(a.ProgressWindow(), nullptr);
    a.FinishUpdate();

    // Every missing folder of the Path is made.
    const QString deep = testsupport::TestPath("a/b/c");
    // Only the test folder itself need exist; a, b and c are made in one call.
    a.SetLogSettings("Path=\"" + deep + "\"");
    ASSERT_TRUE(a.BeginUpdate());
    EXPECT_TRUE(QDir(deep).exists());
    a.FinishUpdate();

    // A folder that cannot be made (a file stands in its way): the folder maker reports, no window.
    dbtest::WriteAll(testsupport::TestPath("file"), "x");
    a.SetLogSettings("Path=\"" + testsupport::TestPath("file/sub") + "\"");
    EXPECT_FALSE(a.BeginUpdate());
    EXPECT_EQ(a.ProgressWindow(), nullptr);
    // Read once into a local, because reading Boxes() empties it and the list is needed several
    // times below.
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("While Attempting to Create Directories on Destination Drive."))
        << boxes[0].toStdString();
}

// A file name is Path, a backslash if Path does not already end in one, Prefix, the day in the
// Format picture, then Suffix. If any part is unfit the name comes back empty and the third
// argument names the setting at fault.
TEST_F(TextLogAdapterTest, FileNameSettingsMayHoldOnlyFileNameCharacters)
{
    struct Case {
        QString settings;
        QString name;
        // The setting that was refused, or empty when the name is good.
        QString bad;
    };
    // The day is 13 January 2004, number 37999. Pictures ignore letter case, so DDMM gives 1301,
    // and without a Format the bare day number stands in the name. The Format is judged by its
    // result as well: dd/mm/yy would give 13/01/04, whose slashes would be read as folders.
    const Case cases[] = {
        {"Path=\"C:\\Logs\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\".LOG\"", "C:\\Logs\\G040113.LOG", ""},
        {"Path=\"C:\\Logs\\\" Format=\"DDMM\" Suffix=\".ASC\"", "C:\\Logs\\1301.ASC", ""},
        {"Path=\"C:\\Logs\"", "C:\\Logs\\37999", ""},
        {"Path=\"/srv/x\" Format=\"YYYYmmdd\" Suffix=\".SEL\"", "/srv/x\\20040113.SEL", ""},
        // No folder: the name would stand at the root.
        {"Format=\"yymmdd\" Suffix=\".SEL\"", "", "Path"},
        {"Path=\"C:\\Logs\" Prefix=\"..\\..\\x\"", "", "Prefix"},
        {"Path=\"C:\\Logs\" Prefix=\"a/b\"", "", "Prefix"},
        {"Path=\"C:\\Logs\" Suffix=\".LOG{0D}{0A}\"", "", "Suffix"},
        {"Path=\"C:\\Logs\" Suffix=\"x:stream\"", "", "Suffix"},
        {"Path=\"C:\\Logs\" Format=\"yy\\mm\\dd\"", "", "Format"},
        // Pictures whose result holds separators.
        {"Path=\"C:\\Logs\" Format=\"dd/mm/yy\"", "", "Format"},
        {"Path=\"C:\\Logs\" Format=\"yymmdd hh:nn\"", "", "Format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        // Starts as a word no case expects, so a good name must be seen to clear it.
        QString bad = "unset";
        EXPECT_EQ(TextLogFileName(c.settings, textlogtest::kDay, &bad), c.name);
        EXPECT_EQ(bad, c.bad);
    }
    EXPECT_TRUE(IsFileNameText("G 2004-01.13 (a)"));
    // Character 9 is a tab; control characters are refused along with separators.
    EXPECT_FALSE(IsFileNameText(QString("a") + QChar(9)));
    // Suffix stands before Format in the string and is bad too, yet Format is reported: the
    // settings are checked in a fixed order, not in the order they are written.
    EXPECT_EQ(FirstBadFileNameSetting("Prefix=\"ok\" Suffix=\"a|b\" Format=\"x<\""), "Format");
}

// A full path starts at a drive's root, at a server and share, or at a single forward slash. Any
// other form would lead to a different folder depending on where the program was started.
TEST_F(TextLogAdapterTest, TheFolderMustBeNamedInFull)
{
    struct Case {
        QString path;
        bool full;
    };
    const Case cases[] = {
        {"C:\\", true},
        {"D:\\Logs", true},
        {"d:/Logs/", true},
        {"D:\\..\\Logs", true}, // ".." stops at the drive's folder
        {"\\\\server\\share", true},
        {"\\\\server\\share\\Logs", true},
        {"//server/share/Logs", true},
        {"/srv/logs", true},
        {"/", true},
        // Taken against the working directory or the current drive: refused.
        {"", false},
        {"   ", false},
        {"logs", false},
        {"C:logs", false},
        {"C:", false},
        {"../x", false},
        {"..\\..\\esc-rel", false},
        {".\\x", false},
        {"\\logs", false},
        {"{09}D:\\Logs", false}, // a tab before the drive
        // Network paths that name no server and share, and device paths.
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\\\server\\share", false},
        {"\\\\..\\share", false},
        {"\\\\?\\C:\\Logs", false},
        {"\\\\.\\COM1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IsFullFolderPath(c.path), c.full);
        // Format and Suffix are good in every case here, so Path is the only setting that can be
        // reported.
        QString bad = "unset";
        const QString name =
            TextLogFileName("Path=\"" + c.path + "\" Format=\"yymmdd\" Suffix=\".LOG\"", textlogtest::kDay, &bad);
        EXPECT_EQ(bad, c.full ? "" : "Path");
        EXPECT_EQ(name.isEmpty(), !c.full);
        if (c.full) {
            // The folder goes into the name exactly as written; even the ".." in D:\..\Logs is
            // kept, not resolved.
            EXPECT_TRUE(name.startsWith(c.path)) << name.toStdString();
        }
    }
}

// Installing supplies the adapter classes and registering fills the program-wide list from them,
// so the two calls must keep this order.
TEST_F(TextLogAdapterTest, TheTextAdaptersAreRegisteredInTheirFixedOrder)
{
    InstallPlayoutAdapterClasses();
    EXPECT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    const PlayoutSystemCollection& types = State().PlayoutSystemTypes;
    QStringList keys;
    for (const PlayoutSystemType& t : types.Types())
        keys << t.ShortName;
    // Comparing the whole list catches an added, missing or moved type, not just a wrong name.
    EXPECT_EQ(keys, (QStringList{"Belvorav2", "Belvorav3", "Dalet5", "Enco32", "Generic", "MediaTouch", "Radiomation",
                                 "Simian1"}));
    ASSERT_NE(types.Item("Dalet5"), nullptr);
    // Look-ups ignore letter case: RadioMation and radiomation both find the type listed as
    // Radiomation.
    ASSERT_NE(types.Item("RadioMation"), nullptr);
    EXPECT_EQ(types.Item("radiomation")->HumanName(), "Radiomation");
    EXPECT_EQ(types.Item("Generic")->HumanName(), "Generic Log Output");
}

namespace {
// Uses the station fixture, which supplies the Settings helper and the output folder that the test
// below relies on.
class ConfiguredSystemTest : public StationTest {};
} // namespace

// A configured system is the registered prototype's copy filled from its row.
TEST_F(ConfiguredSystemTest, AConfiguredGenericSystemComesFromItsRow)
{
    InstallPlayoutAdapterClasses();
    Sonavel_FN::RegisterPlayoutSystems();
    // The registered object is shared by the whole program, so the test fills a copy and leaves
    // the prototype untouched.
    auto system = State().PlayoutSystemTypes.Item("Generic")->EmptyCopy();
    system->SetLogSettings(Settings("G"));
    // Storing the system also writes its new row number into the object, which is how the look-up
    // below knows what to ask for.
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(system));
    ASSERT_GT(system->Reference(), 0);

    const std::shared_ptr<iPlayoutSystem> configured = ProgramDatabase()->PlayoutSystem(system->Reference());
    ASSERT_NE(configured, nullptr);
    // The row has to come back as the concrete class, since the type decides which log writer
    // runs.
    EXPECT_NE(dynamic_cast<clsGeneric*>(configured.get()), nullptr);
    EXPECT_EQ(configured->Reference(), system->Reference());
    EXPECT_EQ(configured->LogSettings(), Settings("G"));
    // Description is read from the stored Path, so this shows that the folder survived the trip
    // through the row.
    EXPECT_EQ(configured->Description(), outFolder);
}
