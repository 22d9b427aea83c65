/*
 * Runs the playout system dialog against scripted adapters and checks how it turns a system's flag
 * words and settings strings into pages, and the pages back into settings. A system goes in
 * through SetPlayoutSystem, the tests then work the controls as a user would, and OK either stores
 * the result in the same object or shows a warning and stays open. Cancelling gives back no
 * object, and choosing another type puts a fresh object in place of the given one. Message boxes
 * and folder choosers are answered by a scripted answerer, and the station database services are
 * callbacks set in the shared dialog links. Those links and the program state are shared by the
 * whole process, so a test must set what it needs before it acts.
 */
#include "app/playout/frmPlayoutSystem.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/clsBelvorav3.h"
#include "app/playout/clsDalet.h"
#include "app/playout/clsMediaTouch.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A system that writes files, one that writes into a station database, and one with nothing but
// a name.
class PlayoutSystemDialogTest : public ::testing::Test {
protected:
    // The order of registration fixes the combo indexes used below: 0 for files, 1 for station, 2
    // for bare. Default settings are cleared so that a dialog falls back on its own defaults
    // unless a test sets others. The clock stands at 14 March 2025, which makes every sample file
    // name predictable, such as 250314 for yymmdd. Tests change the flag words afterwards on these
    // same objects.
    void SetUp() override
    {
        files = std::make_shared<TestPlayoutSystemClass>();
        files->ShortName = "Files";
        files->HumanName = "Test File Output";
        files->LogFlags = lfUsesFilenames | lfAutoPurgeable;
        files->PlayLogFlags = 0;
        files->AudioFlags = 0;
        files->DefaultLogSettings.clear();
        files->DefaultPlayLogSettings.clear();

        station = std::make_shared<TestPlayoutSystemClass>();
        station->ShortName = "Station";
        station->HumanName = "Test Station Output";
        station->LogFlags = lfFadeableDroppable | lfAutoPurgeable | lfCanRemove;
        station->PlayLogFlags = plfPlayLogs | plfOptions | plfAutomaticOnAir;
        station->PlayLogOptions = {"On Air", "Studio 1", "Studio 2"};
        station->AudioFlags = afReadableAudio;
        station->DefaultLogSettings.clear();
        station->DefaultPlayLogSettings.clear();

        bare = std::make_shared<TestPlayoutSystemClass>();
        bare->ShortName = "Bare";
        bare->HumanName = "Test Bare Output";
        bare->LogFlags = 0;
        bare->PlayLogFlags = 0;
        bare->AudioFlags = 0;

        RegisterTestPlayoutSystems({files, station, bare});
        vbrt::SetClock([] { return QDateTime(QDate(2025, 3, 14), QTime(10, 30)); });
    }

    // Settings are strings of Name="value" pairs, each followed by a blank. Leaving an argument
    // out gives an empty string, which the dialog treats as never configured and fills with
    // defaults; a string that merely lacks some keys is treated differently.
    static std::shared_ptr<TestPlayoutSystem> make(const std::shared_ptr<TestPlayoutSystemClass>& c,
                                                   const QString& logSettings = QString(),
                                                   const QString& playLogSettings = QString())
    {
        auto system = std::make_shared<TestPlayoutSystem>(c);
        system->SetLogSettings(logSettings);
        system->SetPlayLogSettings(playLogSettings);
        return system;
    }
    // Taking the texts also empties the record, so a later call reports only the boxes shown since
    // the last one.
    static QStringList boxes() { return testsupport::TakeBoxTexts(); }
    // Presses OK on a shown dialog and tells whether it closed.
    static bool pressOK(frmPlayoutSystem& dialog)
    {
        // The dialog must be visible first: otherwise isVisible would be false whatever the click
        // did, and every press would count as having closed it.
        dialog.show();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        return !dialog.isVisible();
    }

    // Shared with the systems made from them, so a changed flag reaches the systems without
    // registering again.
    std::shared_ptr<TestPlayoutSystemClass> files, station, bare;
    // Boxes OK, the folder chooser the next scripted folder (Cancel when none).
    testsupport::ScriptedAnswerer answerer;
};

QStringList items(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

// The dialog's frames and buttons that are not hidden, by name.
QStringList shownParts(const frmPlayoutSystem& d)
{
    QStringList shown;
    // isHidden reports only what was hidden on purpose. isVisible would be false for everything on
    // a tab that is not in front and in a dialog that was never shown. The names come out in the
    // order of this list, which the expected lists must follow.
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.fraOutputFilenames, d.fraOutputNoFilenames, d.cmdLogAdvancedSettings, d.picNoPlayLogs,
             d.fraPlayLogFilenames, d.fraPlayLogNoFilenames, d.fraPlayLogOptions, d.picNoAudio, d.fraAudioConfiguration,
             d.fraAudioNoConfiguration, d.cmdAudioAdvancedSettings})
        if (!w->isHidden())
            shown << w->objectName();
    return shown;
}

QColor systemColour(uint32_t index)
{
    // The flag marks the number as an index into the system colours instead of a colour value, so
    // the tests compare with whatever the platform's palette holds.
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

} // namespace

TEST_F(PlayoutSystemDialogTest, LoadsWithEveryRegisteredTypeAndEmptyPages)
{
    frmPlayoutSystem dialog;
    EXPECT_EQ(dialog.windowTitle(), "Add/Edit Playout System");
    EXPECT_EQ(items(dialog.comboPlayoutSystemTypes),
              QStringList({"Test File Output", "Test Station Output", "Test Bare Output"}));
    EXPECT_FALSE(dialog.comboPlayoutSystemTypes->isEditable());
    EXPECT_TRUE(dialog.comboPlayoutSystemTypes->isEnabled());
    EXPECT_TRUE(dialog.cmdOK->isDefault());
    EXPECT_EQ(dialog.tabPages->currentIndex(), 0);
    EXPECT_EQ(dialog.tabPages->tabText(0), "Scheduled Logs");
    EXPECT_EQ(dialog.tabPages->tabText(1), "Play Logs");
    EXPECT_EQ(dialog.tabPages->tabText(2), "Audio Setup");
    // Index 0 of the paired controls belongs to the Scheduled Logs page and index 1 to the Play
    // Logs page. Both suffixes start as .LOG here; the second becomes .REC only once a system with
    // empty settings is given.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(dialog.comboFilenameFormat[i]->isEditable());
        EXPECT_EQ(items(dialog.comboFilenameFormat[i]), QStringList({"yymmdd", "yyddmm", "ddmmyy", "mmddyy"}));
        EXPECT_EQ(dialog.comboFilenameFormat[i]->currentText(), "yymmdd");
        EXPECT_EQ(dialog.txtFilenameSuffix[i]->text(), ".LOG");
    }
    // With no system set, neither output frame shows, and the other two pages show only their
    // notices.
    EXPECT_EQ(shownParts(dialog), QStringList({"picNoPlayLogs", "picNoAudio"}));
    EXPECT_TRUE(dialog.chkAllowAnySongToBeDropped->isChecked());
    EXPECT_FALSE(dialog.chkAllowAnySongToBeFaded->isChecked());
    EXPECT_TRUE(dialog.chkAutoPurgePlayoutLogs->isChecked());
    EXPECT_FALSE(dialog.chkAutoPurgePlayoutLogs->isEnabled());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "5");
    EXPECT_EQ(dialog.PlayoutSystem(), nullptr);
    EXPECT_EQ(dialog.TypesTag(), "0");
}

TEST_F(PlayoutSystemDialogTest, PagesTakeTheirShapeFromTheFlagWordsAlone)
{
    struct Case {
        int32_t log, playLog, audio;
        QStringList shown;
    };
    // One flag in each word opens its page, and the others only refine it. Without plfPlayLogs the
    // options frame stays hidden even if plfOptions is set, and without afReadableAudio neither
    // the configuration path nor the advanced button appears; the last row checks both. The log
    // page has no such switch: a word of 0 still shows the frame without file names.
    const Case cases[] = {
        {lfUsesFilenames, 0, 0, {"fraOutputFilenames", "picNoPlayLogs", "picNoAudio"}},
        {0, plfPlayLogs, afReadableAudio, {"fraOutputNoFilenames", "fraPlayLogNoFilenames", "fraAudioNoConfiguration"}},
        {lfUsesFilenames | lfAdvancedSettings,
         plfPlayLogs | plfUsesFilenames | plfOptions,
         afReadableAudio | afUsesConfigurationPath | afAdvancedSettings,
         {"fraOutputFilenames", "cmdLogAdvancedSettings", "fraPlayLogFilenames", "fraPlayLogOptions",
          "fraAudioConfiguration", "cmdAudioAdvancedSettings"}},
        // The flag that says the target stores the scheduler's information is negative and so
        // carries the advanced-settings bit too.
        {lfStoresSVInfo,
         plfOptions,
         afUsesConfigurationPath | afAdvancedSettings,
         {"fraOutputNoFilenames", "cmdLogAdvancedSettings", "picNoPlayLogs", "picNoAudio"}},
    };
    for (const Case& c : cases) {
        // The flags are set before the system is handed over, because the dialog shapes its pages
        // when it receives the object.
        files->LogFlags = c.log;
        files->PlayLogFlags = c.playLog;
        files->AudioFlags = c.audio;
        frmPlayoutSystem dialog;
        dialog.SetPlayoutSystem(make(files));
        EXPECT_EQ(shownParts(dialog), c.shown) << c.log << " " << c.playLog << " " << c.audio;
        EXPECT_EQ(dialog.comboPlayoutSystemTypes->currentText(), "Test File Output");
        EXPECT_EQ(dialog.TypesTag(), "0");
    }
    // The same dialog changes shape with the object it is given; none puts it back.
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(make(station));
    // The station's flags hold plfOptions but not plfUsesFilenames, so the options frame appears
    // next to the frame without file names.
    EXPECT_EQ(shownParts(dialog), QStringList({"fraOutputNoFilenames", "fraPlayLogNoFilenames", "fraPlayLogOptions",
                                               "fraAudioNoConfiguration"}));
    EXPECT_EQ(dialog.fraOutputNoFilenames->title(), "Test Station Output database:");
    EXPECT_TRUE(dialog.chkAllowAnySongToBeDropped->isEnabled());
    EXPECT_EQ(dialog.comboPlayoutSystemTypes->currentText(), "Test Station Output");
    // A null system is a valid input. It hides the frames again, puts the combo back on its first
    // entry and disables the drop box that the station's lfFadeableDroppable had enabled.
    dialog.SetPlayoutSystem(nullptr);
    EXPECT_EQ(shownParts(dialog), QStringList({"picNoPlayLogs", "picNoAudio"}));
    EXPECT_EQ(dialog.comboPlayoutSystemTypes->currentIndex(), 0);
    EXPECT_EQ(dialog.PlayoutSystem(), nullptr);
    EXPECT_FALSE(dialog.chkAllowAnySongToBeDropped->isEnabled());
}

TEST_F(PlayoutSystemDialogTest, FileNamePagesAreFilledFromTheSettingsAndShowASample)
{
    files->PlayLogFlags = plfPlayLogs | plfUsesFilenames | plfInhibitExtensionChange;
    frmPlayoutSystem dialog;
    // The log settings carry all the option keys, an escaped quote and a prefix with blanks around
    // it, so one call covers reading, unescaping and trimming. The two pages get different formats
    // to show that they are filled independently.
    dialog.SetPlayoutSystem(make(files,
                                 "AllowAnySongToBeDropped=\"0\" AllowAnySongToBeFaded=\"1\" AutoPurgePlayoutLogs=\"1\" "
                                 "PurgePlayoutLogsDays=\"21\" Path=\"D:\\Logs {22}Main{22}\" Prefix=\" AB \" "
                                 "Format=\"ddmmyy\" Suffix=\".TXT\" ",
                                 "Path=\"E:\\Played\" Prefix=\"P\" Format=\"yyddmm\" Suffix=\".PLY\" "));
    // A character that would break the quoting is stored as its hexadecimal code in braces, so
    // {22} comes back as a double quote.
    EXPECT_EQ(dialog.txtFilenamePath[0]->text(), "D:\\Logs \"Main\"");
    // Stored values never begin or end with a blank.
    EXPECT_EQ(dialog.txtFilenamePrefix[0]->text(), "AB");
    EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), "ddmmyy");
    EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), ".TXT");
    // The label puts one blank of its own in front. After it come the trimmed prefix, the date and
    // the suffix: AB, then 14 03 25 for ddmmyy, then .TXT.
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " AB140325.TXT");
    EXPECT_FALSE(dialog.chkAllowAnySongToBeDropped->isChecked());
    EXPECT_TRUE(dialog.chkAllowAnySongToBeFaded->isChecked());
    EXPECT_TRUE(dialog.chkAutoPurgePlayoutLogs->isChecked());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "21");
    // Without the flag the drop and fade boxes are disabled; removal is offered.
    EXPECT_FALSE(dialog.chkAllowAnySongToBeFaded->isEnabled());
    EXPECT_TRUE(dialog.chkAutoPurgePlayoutLogs->isEnabled());

    EXPECT_EQ(dialog.txtFilenamePath[1]->text(), "E:\\Played");
    // The same day under yyddmm gives 25 14 03.
    EXPECT_EQ(dialog.lblSampleFilename[1]->text(), " P251403.PLY");
    // plfInhibitExtensionChange locks the suffix of the Play Logs page. The box is made read-only
    // and takes the button face colour, so it looks locked as well.
    EXPECT_TRUE(dialog.txtFilenameSuffix[1]->isReadOnly());
    EXPECT_EQ(dialog.txtFilenameSuffix[1]->palette().color(QPalette::Base), systemColour(ui::scButtonFace));

    // The sample follows every change of prefix, format and suffix, trimmed; the folder is not
    // part of it and a blank format leaves the date out.
    dialog.txtFilenamePrefix[0]->setText("  X");
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " X140325.TXT");
    // Entry 3 is mmddyy, so the date part turns from 140325 into 031425 without any change to the
    // prefix or suffix.
    dialog.comboFilenameFormat[0]->setCurrentIndex(3);
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " X031425.TXT");
    // The combo is editable, so formats outside its list work as well. The blanks around the typed
    // text are dropped before the date is built, leaving only 2025.
    dialog.comboFilenameFormat[0]->setEditText(" yyyy ");
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " X2025.TXT");
    dialog.comboFilenameFormat[0]->setEditText("  ");
    dialog.txtFilenameSuffix[0]->setText(" .LOG ");
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " X.LOG");
}

TEST_F(PlayoutSystemDialogTest, EmptySettingsShowTheDefaultsAndAMissingKeyShowsEmpty)
{
    files->PlayLogFlags = plfPlayLogs | plfUsesFilenames;
    frmPlayoutSystem dialog;
    // Both settings strings are empty here, which makes the dialog show its defaults on both file
    // name pages.
    dialog.SetPlayoutSystem(make(files));
    EXPECT_EQ(dialog.txtFilenamePath[0]->text(), "");
    EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), ".LOG");
    EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), "yymmdd");
    EXPECT_EQ(dialog.txtFilenameSuffix[1]->text(), ".REC");
    EXPECT_FALSE(dialog.txtFilenameSuffix[1]->isReadOnly());
    EXPECT_EQ(dialog.txtFilenameSuffix[1]->palette().color(QPalette::Base), systemColour(ui::scWindowBackground));
    EXPECT_TRUE(dialog.chkAllowAnySongToBeDropped->isChecked());
    EXPECT_FALSE(dialog.chkAllowAnySongToBeFaded->isChecked());
    EXPECT_TRUE(dialog.chkAutoPurgePlayoutLogs->isChecked());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "5");

    // Settings without Format (and without the option keys): an empty format, no date in the
    // sample, clear boxes and 0 days; OK stores the empty format.
    auto system = make(files, "Path=\"D:\\Logs\" Prefix=\"DAY\" Suffix=\".LOG\" ");
    // Because this string is not empty, no default fills its gaps. The missing day count reads as
    // 0 instead of 5, and the missing removal key clears its box, which in turn disables the days
    // box.
    dialog.SetPlayoutSystem(system);
    EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), "");
    EXPECT_EQ(dialog.lblSampleFilename[0]->text(), " DAY.LOG");
    EXPECT_FALSE(dialog.chkAllowAnySongToBeDropped->isChecked());
    EXPECT_FALSE(dialog.chkAutoPurgePlayoutLogs->isChecked());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "0");
    EXPECT_FALSE(dialog.txtPurgePlayoutLogsDays->isEnabled());
    EXPECT_TRUE(pressOK(dialog));
    // An empty value alone would not tell a stored empty format from a missing key, so the check
    // after this one looks for the pair itself in the string. The difference matters because a key
    // that is present keeps the empty format on the next load.
    EXPECT_EQ(GeneralFunctions::GetNamedValue(system->LogSettings(), "Format", "=", true, " "), "");
    EXPECT_TRUE(system->LogSettings().contains(" Format=\"\" "));
}

TEST_F(PlayoutSystemDialogTest, OKWritesTheSettingsStringsPairByPair)
{
    frmPlayoutSystem dialog;
    // The empty path will make OK refuse, and the extra key shows what becomes of pairs the dialog
    // does not know.
    auto system = make(files, "Path=\"\" Extra=\"kept?\" ");
    system->SetAudioSettings("AudioConfigPath=\"untouched\" ");
    dialog.SetPlayoutSystem(system);
    dialog.chkAutoPurgePlayoutLogs->setChecked(false);

    // No path: a warning, and the dialog stays open with nothing stored.
    EXPECT_FALSE(pressOK(dialog));
    EXPECT_EQ(boxes(), QStringList({"You must specify the Output Path for this Playout System"}));
    // The refused OK must leave the string exactly as it was, unknown key included, since the same
    // object is still in use by the caller.
    EXPECT_EQ(system->LogSettings(), "Path=\"\" Extra=\"kept?\" ");
    EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);

    dialog.txtFilenamePath[0]->setText("D:\\Logs");
    dialog.txtFilenamePrefix[0]->setText("");
    dialog.comboFilenameFormat[0]->setEditText("YYMMDD");
    dialog.txtFilenameSuffix[0]->setText(".LOG");
    // The day count is stored even while automatic removal is off, so it is still there if the
    // user turns removal on again later.
    dialog.txtPurgePlayoutLogsDays->setText("5");
    EXPECT_TRUE(pressOK(dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.PlayoutSystem(), system);
    // The string is built anew from the controls in a fixed order, so the unknown Extra pair is
    // gone. Every pair ends with a blank, the last one too. The play log and audio strings stay as
    // they were, because this system's flag words switch those pages off.
    EXPECT_EQ(system->LogSettings(),
              "AllowAnySongToBeDropped=\"0\" AllowAnySongToBeFaded=\"0\" AutoPurgePlayoutLogs=\"0\" "
              "PurgePlayoutLogsDays=\"5\" Path=\"D:\\Logs\" Prefix=\"\" Format=\"YYMMDD\" Suffix=\".LOG\" ");
    EXPECT_EQ(system->PlayLogSettings(), "");
    EXPECT_EQ(system->AudioSettings(), "AudioConfigPath=\"untouched\" ");
    EXPECT_TRUE(PlayoutDialogLinks().bPlayoutChanged);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PlayoutSystemDialogTest, TypedTextIsStoredEscapedAndReadsBack)
{
    files->PlayLogFlags = plfPlayLogs | plfUsesFilenames | plfOptions;
    // An option's number is its place in this list. Without plfAutomaticOnAir entry 0 is not
    // offered, so the dialog starts with Studio 1, which is number 1, and stores OptionIndex="1".
    files->PlayLogOptions = {"", "Studio 1"};
    files->AudioFlags = afReadableAudio | afUsesConfigurationPath;
    auto system = make(files);
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    dialog.txtFilenamePath[0]->setText("D:\\Logs \"Main\"\tA");
    dialog.txtFilenamePath[1]->setText("E:\\Played \"x\"");
    dialog.txtAudioPath->setText("F:\\Config \"y\"");
    EXPECT_TRUE(pressOK(dialog));
    // Quotes end a value in the settings string, so they must not be stored as typed. The two
    // quotes become {22} and the tab becomes {09}, while backslashes stay as they are.
    EXPECT_TRUE(system->LogSettings().contains(" Path=\"D:\\Logs {22}Main{22}{09}A\" "));
    EXPECT_EQ(system->PlayLogSettings(),
              "Path=\"E:\\Played {22}x{22}\" Prefix=\"\" Format=\"yymmdd\" Suffix=\".REC\" OptionIndex=\"1\" ");
    EXPECT_EQ(system->AudioSettings(), "AudioConfigPath=\"F:\\Config {22}y{22}\" ");

    // A second dialog reads the same object, so the round trip goes through the stored strings and
    // not through the controls of the first one.
    frmPlayoutSystem again;
    again.SetPlayoutSystem(system);
    EXPECT_EQ(again.txtFilenamePath[0]->text(), "D:\\Logs \"Main\"\tA");
    EXPECT_EQ(again.txtFilenamePath[1]->text(), "E:\\Played \"x\"");
    EXPECT_EQ(again.txtAudioPath->text(), "F:\\Config \"y\"");
    EXPECT_EQ(again.comboPlayLogsOptions->currentText(), "Studio 1");
}

TEST_F(PlayoutSystemDialogTest, FileNamePartsThatCouldLeaveTheFolderAreRefusedNamingTheBox)
{
    files->PlayLogFlags = plfPlayLogs | plfUsesFilenames;
    struct Case {
        int page;
        QString prefix, format, suffix;
        QString box;
    };
    // Each row spoils a single part and leaves the others usable, so the box named in the message
    // must be the spoiled one. Slashes, backslashes and colons could lead out of the chosen
    // folder; quotes, stars, bars and tabs cannot stand in a Windows file name. The format is
    // judged by what it produces too: ttttt consists of letters only and is still refused.
    const Case cases[] = {
        {0, "..\\..\\etc\\", "yymmdd", ".LOG", "Filename Prefix on the Scheduled Logs"},
        {0, "../x", "yymmdd", ".LOG", "Filename Prefix on the Scheduled Logs"},
        {0, "C:", "yymmdd", ".LOG", "Filename Prefix on the Scheduled Logs"},
        {0, "Day\"", "yymmdd", ".LOG", "Filename Prefix on the Scheduled Logs"},
        {0, "", "dd/mm/yy", ".LOG", "Date Format on the Scheduled Logs"},
        {0, "", "yy\\mm", ".LOG", "Date Format on the Scheduled Logs"},
        // A picture of the locale's time: its separator cannot stand in a name.
        {0, "", "ttttt", ".LOG", "Date Format on the Scheduled Logs"},
        {0, "", "yymmdd", ".LOG|x", "Suffix on the Scheduled Logs"},
        {0, "", "yymmdd", ".LOG\tx", "Suffix on the Scheduled Logs"},
        {1, "", "yymmdd", "\\..\\..\\x", "Suffix on the Play Logs"},
        {1, "*", "yymmdd", ".REC", "Filename Prefix on the Play Logs"},
    };
    for (const Case& c : cases) {
        auto system = make(files);
        frmPlayoutSystem dialog;
        dialog.SetPlayoutSystem(system);
        // Starts on the other page, so the later check proves that OK brings the page with the
        // refused box to the front. For page 0 the dialog begins on tab 1 and has to end on tab 0.
        dialog.tabPages->setCurrentIndex(1 - c.page);
        // A usable path rules out the missing path warning, which would otherwise be the box that
        // appears.
        dialog.txtFilenamePath[0]->setText("D:\\Logs");
        dialog.txtFilenamePrefix[c.page]->setText(c.prefix);
        dialog.comboFilenameFormat[c.page]->setEditText(c.format);
        dialog.txtFilenameSuffix[c.page]->setText(c.suffix);
        EXPECT_FALSE(pressOK(dialog)) << (c.prefix + c.format + c.suffix).toStdString();
        const QStringList shown = boxes();
        // One box per press: the dialog stops at the first refusal, and nothing after this line
        // could index an empty list because the assertion ends the test.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].startsWith("The " + c.box + " page may only hold characters that can be used in a file name"))
            << shown[0].toStdString();
        EXPECT_EQ(dialog.tabPages->currentIndex(), c.page);
        EXPECT_EQ(system->LogSettings(), "");
        EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);
    }
    // Blanks, dots, dashes and letters of any script are file-name characters; an empty format
    // is allowed.
    auto system = make(files);
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    dialog.txtFilenamePath[0]->setText("D:\\Logs");
    dialog.txtFilenamePrefix[0]->setText("Radio Één - ");
    dialog.comboFilenameFormat[0]->setEditText("");
    dialog.txtFilenameSuffix[0]->setText("..LOG");
    EXPECT_TRUE(pressOK(dialog));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(PlayoutSystemDialogTest, FolderPathsMustBeNamedInFull)
{
    files->PlayLogFlags = plfPlayLogs | plfUsesFilenames;
    // The message differs only in the name of the box and page, so the two expected texts share
    // this ending.
    const QString full = " page must name its folder in full: a drive path (X:\\...), a network path "
                         "(\\\\server\\share\\...) or a local path beginning with /.";
    const QString output = "The Output Path on the Scheduled Logs" + full;
    const QString played = "The Play Log Path on the Play Logs" + full;
    struct Case {
        QString logPath, playLogPath;
        QString box; // empty: accepted
    };
    const Case cases[] = {
        {"logs", "", output},
        {"C:logs", "", output},
        {"C:", "", output},
        {"../x", "", output},
        {".\\x", "", output},
        {"..\\..\\esc-rel", "", output},
        {"\\logs", "", output},
        {"\tD:\\Logs", "", output},
        {"\\\\server", "", output},
        {"\\\\?\\D:\\Logs", "", output},
        {"\\\\.\\COM1", "", output},
        {"D:\\Logs", "played", played},
        {"D:\\Logs", "E:played", played},
        {"D:\\Logs", "../played", played},
        // The Scheduled Logs page is checked first.
        {"logs", "played", output},
        {"D:\\Logs", "", ""},
        {"d:/logs/", "E:\\Played", ""},
        {"C:\\", "\\\\server\\share", ""},
        {"\\\\server\\share\\Logs", "/srv/played", ""},
        {"/srv/logs", "//server/share/Played", ""},
        // Blanks around a path are dropped when the settings are read.
        {" D:\\Logs ", "  ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.logPath + " | " + c.playLogPath).toStdString());
        auto system = make(files);
        frmPlayoutSystem dialog;
        dialog.SetPlayoutSystem(system);
        // For a refused path the dialog starts on the page that is not at fault, so the tab check
        // after OK cannot pass by chance.
        dialog.tabPages->setCurrentIndex(c.box == output ? 1 : 0);
        dialog.txtFilenamePath[0]->setText(c.logPath);
        dialog.txtFilenamePath[1]->setText(c.playLogPath);
        if (!c.box.isEmpty()) {
            EXPECT_FALSE(pressOK(dialog));
            EXPECT_EQ(boxes(), QStringList{c.box});
            EXPECT_EQ(dialog.tabPages->currentIndex(), c.box == output ? 0 : 1);
            // Neither string may change, even where only the second page is at fault: a valid
            // output path must not be stored on its own while the other page is refused.
            EXPECT_EQ(system->LogSettings(), "");
            EXPECT_EQ(system->PlayLogSettings(), "");
            EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);
            continue;
        }
        EXPECT_TRUE(pressOK(dialog));
        EXPECT_TRUE(boxes().isEmpty());
        // The value is read with the same function the program uses for settings, so the blanks
        // that remain in the string do not count.
        EXPECT_EQ(GeneralFunctions::GetNamedValue(system->LogSettings(), "Path", "=", true, " "), c.logPath.trimmed());
        EXPECT_EQ(GeneralFunctions::GetNamedValue(system->PlayLogSettings(), "Path", "=", true, " "),
                  c.playLogPath.trimmed());
        // The links are one object for the whole process. Without this the flag from an accepted
        // row would still be set when the next row runs.
        PlayoutDialogLinks().bPlayoutChanged = false;
    }
}

TEST_F(PlayoutSystemDialogTest, TheDaysBoxTakesDigitsOnlyAndTheRemovalBoxEnablesIt)
{
    auto system = make(files, "Path=\"D:\\Logs\" ");
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    dialog.show();
    // The settings have no removal key, so the box starts clear and the days box disabled. Ticking
    // it must enable the frame and the box and give the box the window background colour.
    dialog.chkAutoPurgePlayoutLogs->setChecked(true);
    EXPECT_TRUE(dialog.fraPurgePlayoutLogs->isEnabled());
    EXPECT_TRUE(dialog.txtPurgePlayoutLogsDays->isEnabled());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->palette().color(QPalette::Base), systemColour(ui::scWindowBackground));

    dialog.txtPurgePlayoutLogsDays->setFocus();
    dialog.txtPurgePlayoutLogsDays->clear();
    // The keys go in one by one as a user would type them, and the letters, dash, point and blank
    // are swallowed: only 1, 2 and 3 get through. Setting the text from code would not pass
    // through the key handling being tested.
    QTest::keyClicks(dialog.txtPurgePlayoutLogsDays, "1a-2. x3");
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "123");
    QTest::keyClick(dialog.txtPurgePlayoutLogsDays, Qt::Key_Backspace);
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "12");
    QTest::keyClick(dialog.txtPurgePlayoutLogsDays, Qt::Key_Backspace);
    QTest::keyClick(dialog.txtPurgePlayoutLogsDays, Qt::Key_Backspace);
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->text(), "");
    // An empty days box does not hold up OK; it is stored as 0.
    EXPECT_TRUE(pressOK(dialog));
    EXPECT_TRUE(system->LogSettings().contains("AutoPurgePlayoutLogs=\"1\" PurgePlayoutLogsDays=\"0\" "));

    dialog.chkAutoPurgePlayoutLogs->setChecked(false);
    EXPECT_FALSE(dialog.fraPurgePlayoutLogs->isEnabled());
    EXPECT_FALSE(dialog.lblPurgePlayoutLogsDays->isEnabled());
    EXPECT_FALSE(dialog.txtPurgePlayoutLogsDays->isEnabled());
    EXPECT_EQ(dialog.txtPurgePlayoutLogsDays->palette().color(QPalette::Base), systemColour(ui::scButtonFace));
}

TEST_F(PlayoutSystemDialogTest, PlayLogOptionsAreListedWithTheirNumbersAndSelectedFromTheSettings)
{
    struct Case {
        int32_t flags;
        QString playLogSettings;
        QStringList listed;
        int selected;
        QString stored;
    };
    // The entries carry their option numbers, and the settings hold the number, not the row. With
    // plfAutomaticOnAir the list starts at number 0, so rows and numbers agree. Without it On Air
    // is left out and row 0 carries number 1, so the empty settings in the third case select row 0
    // and store OptionIndex="1". A stored 0 finds no entry there and selects nothing.
    const Case cases[] = {
        {plfPlayLogs | plfOptions | plfAutomaticOnAir,
         "OptionIndex=\"2\" ",
         {"On Air", "Studio 1", "Studio 2"},
         2,
         "OptionIndex=\"2\" "},
        {plfPlayLogs | plfOptions | plfAutomaticOnAir,
         "OptionIndex=\"0\" ",
         {"On Air", "Studio 1", "Studio 2"},
         0,
         "OptionIndex=\"0\" "},
        {plfPlayLogs | plfOptions, "", {"Studio 1", "Studio 2"}, 0, "OptionIndex=\"1\" "},
        // A stored option that matches no entry selects nothing, and OK then stores none.
        {plfPlayLogs | plfOptions, "OptionIndex=\"0\" ", {"Studio 1", "Studio 2"}, -1, ""},
        {plfPlayLogs | plfOptions | plfAutomaticOnAir,
         "OptionIndex=\"9\" ",
         {"On Air", "Studio 1", "Studio 2"},
         -1,
         ""},
    };
    for (const Case& c : cases) {
        station->PlayLogFlags = c.flags;
        // The database is given because OK refuses a station system without one, and the option
        // could then not be stored.
        auto system = make(station, "Database=\"Station.mdb\" ", c.playLogSettings);
        frmPlayoutSystem dialog;
        dialog.SetPlayoutSystem(system);
        EXPECT_EQ(items(dialog.comboPlayLogsOptions), c.listed) << c.playLogSettings.toStdString();
        EXPECT_EQ(dialog.comboPlayLogsOptions->currentIndex(), c.selected) << c.playLogSettings.toStdString();
        // A list of three starts at option 0 and a list of two at option 1, so the number expected
        // for row i is i or i + 1.
        for (int i = 0; i < dialog.comboPlayLogsOptions->count(); ++i)
            EXPECT_EQ(dialog.comboPlayLogsOptions->itemData(i).toInt(), c.listed.size() == 3 ? i : i + 1);
        EXPECT_TRUE(pressOK(dialog));
        EXPECT_EQ(system->PlayLogSettings(), c.stored) << c.playLogSettings.toStdString();
    }
}

TEST_F(PlayoutSystemDialogTest, ChoosingATypeStartsAFreshObjectOfThatType)
{
    // (The test adapter's Description is the Path of settings split by semicolons.)
    station->DefaultLogSettings = "Database=\"Default.mdb\";Path=\"Default Station\"";
    // The prefixes OLD and typed mark the two places old values could leak from: the object's
    // settings and the controls.
    auto system = make(files, "Path=\"D:\\Logs\" Prefix=\"OLD\" ");
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    dialog.txtFilenamePrefix[0]->setText("typed");

    // Setting the index raises the same change signal as a choice by the user, and the dialog
    // answers it by making a new object of the chosen type.
    dialog.comboPlayoutSystemTypes->setCurrentIndex(1);
    auto chosen = std::dynamic_pointer_cast<TestPlayoutSystem>(dialog.PlayoutSystem());
    ASSERT_NE(chosen, nullptr);
    // The object handed in must not be turned into another type, because the opener may still hold
    // it and has to find it unchanged after Cancel.
    EXPECT_NE(chosen, system);
    EXPECT_EQ(chosen->AdapterClass(), station);
    EXPECT_EQ(shownParts(dialog), QStringList({"fraOutputNoFilenames", "fraPlayLogNoFilenames", "fraPlayLogOptions",
                                               "fraAudioNoConfiguration"}));
    EXPECT_EQ(dialog.lblMazzle26Database->text(), " Default Station");
    // The tag keeps the stored database value while the label shows a readable name, so the label
    // text must not be used to find the file.
    EXPECT_EQ(dialog.DatabaseTag(), "Default.mdb");
    EXPECT_TRUE(dialog.cmdClearMazzle26->isEnabled());

    // Back to the first type: its defaults, not what was typed before.
    dialog.comboPlayoutSystemTypes->setCurrentIndex(0);
    // Going back makes yet another object, so neither the typed prefix nor the OLD from the
    // original settings returns.
    EXPECT_EQ(dialog.txtFilenamePrefix[0]->text(), "");
    EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), ".LOG");
    // The original object is still as it was handed over, although the dialog has moved on through
    // two others.
    EXPECT_EQ(system->LogSettings(), "Path=\"D:\\Logs\" Prefix=\"OLD\" ");
}

TEST_F(PlayoutSystemDialogTest, CancelEscapeAndTheCloseBoxGiveNoObjectEvenAfterATypeChange)
{
    // Each way of leaving takes its own route through Qt: a button click, the dialog's Escape
    // handling and a close request. They must all end in the same state.
    const std::function<void(frmPlayoutSystem&)> answers[] = {
        [](frmPlayoutSystem& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); },
        [](frmPlayoutSystem& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmPlayoutSystem& d) { d.close(); },
    };
    for (const auto& answer : answers) {
        auto system = make(files, "Path=\"D:\\Logs\" ");
        frmPlayoutSystem dialog;
        dialog.SetNewSystem(true);
        dialog.SetPlayoutSystem(system);
        // exec blocks until the dialog closes, so the answer has to be queued beforehand. The zero
        // timer fires once the dialog's own event loop runs, and its tie to the dialog drops it if
        // the dialog goes first.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isModal());
            // Changes the type first, so the dialog holds a new object of the bare type when it is
            // cancelled. That object must not be given back either.
            dialog.comboPlayoutSystemTypes->setCurrentIndex(2);
            answer(dialog);
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // Openers tell Cancel from OK by this null, so the dialog must let go of its object on
        // every way out. The flag for a new system survives, while the pages return to their empty
        // shape.
        EXPECT_EQ(dialog.PlayoutSystem(), nullptr);
        EXPECT_TRUE(dialog.NewSystem());
        EXPECT_EQ(shownParts(dialog), QStringList({"picNoPlayLogs", "picNoAudio"}));
        EXPECT_EQ(system->LogSettings(), "Path=\"D:\\Logs\" ");
        EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);
    }
}

TEST_F(PlayoutSystemDialogTest, EditRunsTheOpenersSequence)
{
    auto system = make(files, "Path=\"D:\\Logs\" ");
    std::shared_ptr<iPlayoutSystem> result;
    const QObject context; // should no dialog come, the waiting call ends with this test, not in a later one
    QTimer::singleShot(0, &context, [] {
        // Edit creates the dialog itself, so the test has no pointer to it and finds it as the
        // active modal widget. A failed assertion here only leaves the lambda; the dialog would
        // then still be waiting for an answer.
        auto* dialog = qobject_cast<frmPlayoutSystem*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->txtFilenamePrefix[0]->setText("ED");
        QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    // The call returns only after the queued click has closed the dialog. On OK it gives back the
    // very object passed in, edited in place, and not a copy.
    result = frmPlayoutSystem::Edit(system, false);
    EXPECT_EQ(result, system);
    EXPECT_TRUE(system->LogSettings().contains(" Prefix=\"ED\" "));

    // Unattended, nothing is shown and the answer is Cancel.
    ui::SetUnattended(true);
    // Without this path an unattended run would wait for ever in a modal dialog. The dialog is
    // still recorded with its kind and answer, so a caller can see that it would have appeared.
    EXPECT_EQ(frmPlayoutSystem::Edit(system, false), nullptr);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PlayoutSystem");
    EXPECT_EQ(shown[0].answer, "Cancel");
}

TEST_F(PlayoutSystemDialogTest, BrowseButtonsReplaceTheFolderUnlessCancelled)
{
    files->AudioFlags = afReadableAudio | afUsesConfigurationPath;
    frmPlayoutSystem dialog;
    // The path need not exist: the chooser is merely started there, and the answerer records it.
    dialog.SetPlayoutSystem(make(files, "Path=\"/nowhere/logs\" "));
    EXPECT_EQ(dialog.lblAudioPathExplanation->text(), "The folder that holds the test catalogue.");
    const QString chosen = testsupport::TestPath("chosen");
    QDir().mkpath(chosen);
    // A single folder is scripted for two clicks. The first click gets it, and the second finds
    // none left and counts as Cancel, so the audio path stays empty.
    answerer.folders = {chosen};
    dialog.show();
    QTest::mouseClick(dialog.cmdBrowseFilenamePath[0], Qt::LeftButton);
    EXPECT_EQ(dialog.txtFilenamePath[0]->text(), chosen);
    // Brings the audio page to the front, because its button cannot receive a click while its tab
    // is hidden.
    dialog.tabPages->setCurrentIndex(2);
    QTest::mouseClick(dialog.cmdBrowseAudioPath, Qt::LeftButton);
    EXPECT_EQ(dialog.txtAudioPath->text(), "");
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, "Choose the Path or Folder that the files should be saved to:");
    EXPECT_EQ(answerer.Given("BrowseForFolder").value(0), "/nowhere/logs");
    EXPECT_EQ(shown[1].title, "Choose the Path or Folder that the Configuration Information is stored in:");
}

TEST_F(PlayoutSystemDialogTest, AdvancedSettingsButtonsOnlyAskTheAdapter)
{
    // The buttons appear only with these flags, and a hidden button could not be clicked.
    files->LogFlags = lfUsesFilenames | lfAdvancedSettings;
    files->AudioFlags = afReadableAudio | afAdvancedSettings;
    auto system = make(files, "Path=\"D:\\Logs\" ");
    system->SetLogAdvancedSettings("A=\"1\" ");
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    dialog.show();
    QTest::mouseClick(dialog.cmdLogAdvancedSettings, Qt::LeftButton);
    dialog.tabPages->setCurrentIndex(2);
    QTest::mouseClick(dialog.cmdAudioAdvancedSettings, Qt::LeftButton);
    // Each click leads to one call on the adapter and nothing else. The order also shows that each
    // button asks for its own kind of settings.
    EXPECT_EQ(files->Calls, QStringList({"LogDisplayAdvancedSettings", "AudioDisplayAdvancedSettings"}));
    EXPECT_TRUE(pressOK(dialog));
    // The advanced settings belong to the adapter, so OK must leave them alone instead of writing
    // them from the pages.
    EXPECT_EQ(system->LogAdvancedSettings(), "A=\"1\" ");
}

TEST_F(PlayoutSystemDialogTest, TextBoxesSelectTheirWholeTextOnFocus)
{
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(make(files, "Path=\"D:\\Logs\" Prefix=\"ABC\" Format=\"yymmdd\" "));
    dialog.show();
    // Widgets receive focus events only in the active window, so the dialog is activated before
    // the focus is set.
    QApplication::setActiveWindow(&dialog);
    dialog.txtFilenamePrefix[0]->setFocus();
    // Lets the focus events and anything they queue run before the selection is read.
    QApplication::processEvents();
    EXPECT_EQ(dialog.txtFilenamePrefix[0]->selectedText(), "ABC");
    dialog.comboFilenameFormat[0]->setFocus();
    QApplication::processEvents();
    // The combo's text is selected in its inner line edit, which is the widget that really takes
    // the typing.
    EXPECT_EQ(dialog.comboFilenameFormat[0]->lineEdit()->selectedText(), "yymmdd");
}

// The station database choice.
class StationDatabaseChoiceTest : public PlayoutSystemDialogTest {
protected:
    // The base set-up runs first, since it registers the types and sets the clock. Drive D is
    // mapped to a test folder, so the Windows paths in the settings reach real files. There is a
    // filled and an empty database in the schedule folder, and another file named Station.mdb
    // elsewhere to tell the folders apart.
    void SetUp() override
    {
        PlayoutSystemDialogTest::SetUp();
        drive = testsupport::TestPath("d");
        QDir().mkpath(drive + "/Playout/SCHEDULE");
        QDir().mkpath(drive + "/Other");
        ASSERT_TRUE(paths::SetDriveFolder("D", drive));
        writeFile(drive + "/Playout/SCHEDULE/Station.mdb", "data");
        writeFile(drive + "/Playout/SCHEDULE/Empty.mdb", "");
        writeFile(drive + "/Other/Station.mdb", "data");
        State().PlayoutDataFolder = "D:\\Playout";

        PlayoutSystemDialogLinks& links = PlayoutDialogLinks();
        // Each callback notes its arguments, so a test can check the order and the paths. The
        // chooser returns a name without an extension, and the dialog adds .mdb itself. An empty
        // name stands for no choice.
        links.ChooseStationDatabase = [this](const QString& folder, bool allowEdits, QWidget* parent) {
            calls << QString("choose %1 %2").arg(folder).arg(allowEdits);
            EXPECT_NE(parent, nullptr);
            return chosenName;
        };
        links.StationDatabaseTitle = [this](const QString& folder, const QString& name) {
            calls << "title " + folder + " " + name;
            return QString("Morning Station");
        };
        links.ValidateStationDatabase = [this](const QString& file) {
            calls << "validate " + file;
            return int16_t(3044);
        };
    }
    // The assertion leaves only this helper when the file cannot be opened, because it returns
    // from the function it stands in.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString drive;
    // Read when the callback runs, so a test can change the chooser's answer between presses.
    QString chosenName = "Station";
    QStringList calls;
};

TEST_F(StationDatabaseChoiceTest, ALeftPressTakesTheScheduleFolderAndStoresTheBareName)
{
    auto system = make(station);
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    EXPECT_EQ(dialog.lblMazzle26Database->text(), "");
    EXPECT_FALSE(dialog.cmdClearMazzle26->isEnabled());

    // OK without a database warns and stays open.
    EXPECT_FALSE(pressOK(dialog));
    EXPECT_EQ(boxes(), QStringList({"You must select a Test Station Output database"}));

    // A press and not a click, because QPushButton reports clicks of the left button only, while
    // this button also has a meaning for the right one.
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);
    // The left press skips the folder question: data folder D:\Playout plus SCHEDULE gives the
    // folder for the chooser, and the 0 means that edits are not allowed there. The title comes
    // next, and validation gets the full path with the added extension.
    EXPECT_EQ(calls, QStringList({"choose D:\\Playout\\SCHEDULE 0", "title D:\\Playout\\SCHEDULE Station",
                                  "validate D:\\Playout\\SCHEDULE\\Station.mdb"}));
    EXPECT_EQ(dialog.lblMazzle26Database->text(), " Morning Station");
    // Only the bare name is kept when the file lies in the data folder's schedule folder, so the
    // setting stays valid if the data folder moves.
    EXPECT_EQ(dialog.DatabaseTag(), "Station.mdb");
    EXPECT_TRUE(dialog.cmdClearMazzle26->isEnabled());
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    dialog.chkAllowAnySongToBeFaded->setChecked(true);
    EXPECT_TRUE(pressOK(dialog));
    // A system without file names stores the Database pair in place of Path, Prefix, Format and
    // Suffix. The option pairs come first, as they do for file systems.
    EXPECT_EQ(system->LogSettings(),
              "AllowAnySongToBeDropped=\"1\" AllowAnySongToBeFaded=\"1\" AutoPurgePlayoutLogs=\"1\" "
              "PurgePlayoutLogsDays=\"5\" Database=\"Station.mdb\" ");
    // Without audio configuration paths the audio settings still carry the (empty) path.
    EXPECT_EQ(system->AudioSettings(), "AudioConfigPath=\"\" ");
}

TEST_F(StationDatabaseChoiceTest, ARightPressOrNoDataFolderAsksForTheFolder)
{
    frmPlayoutSystem dialog;
    // These settings are split by a semicolon because the test adapter takes its description,
    // shown as Old, from that form.
    dialog.SetPlayoutSystem(make(station, "Database=\"D:\\Other\\Station.mdb\";Path=\"Old\""));
    EXPECT_EQ(dialog.lblMazzle26Database->text(), " Old");
    EXPECT_EQ(dialog.DatabaseTag(), "D:\\Other\\Station.mdb");

    // The chooser starts at the folder of the stored database; a cancelled choice changes nothing.
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::RightButton);
    QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Select the directory that contains the Belvora Station Database");
    // The stored path is a Windows one, but the chooser gets the real folder: D: is replaced by
    // the folder mapped to that drive.
    EXPECT_EQ(answerer.Given("BrowseForFolder").value(0), drive + "/Other");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dialog.DatabaseTag(), "D:\\Other\\Station.mdb");

    // The schedule folder spelled in another case than the data folder's: the full path.
    State().PlayoutDataFolder = "D:\\playout";
    // The folder comes back with a trailing backslash, which must not be doubled in the file path.
    // The comparison with the data folder heeds case, so D:\Playout\SCHEDULE is not taken for
    // D:\playout\SCHEDULE and the full path is stored.
    answerer.folders = {"D:\\Playout\\SCHEDULE\\"};
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::RightButton);
    EXPECT_EQ(calls.value(0), "choose D:\\Playout\\SCHEDULE 0");
    EXPECT_EQ(dialog.DatabaseTag(), "D:\\Playout\\SCHEDULE\\Station.mdb");

    // With a blank data folder even a left press asks, starting at the stored folder.
    State().PlayoutDataFolder = " ";
    answerer.folders = {"D:\\Other"};
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);
    // Index 2 is the third time the chooser opened. It starts in the folder of the database stored
    // by the second choice.
    EXPECT_EQ(answerer.Given("BrowseForFolder").value(2), drive + "/Playout/SCHEDULE");
    EXPECT_EQ(dialog.DatabaseTag(), "D:\\Other\\Station.mdb");
}

TEST_F(StationDatabaseChoiceTest, AMissingOrEmptyFileClearsTheChoiceWithoutAMessage)
{
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(make(station, "Database=\"Station.mdb\" Path=\"Old\" "));
    for (const QString& name : {QStringLiteral("Empty"), QStringLiteral("Missing")}) {
        // Starts every round with a database set, so that the cleared label and tag are the result
        // of this press and not left over from the round before.
        dialog.SetPlayoutSystem(make(station, "Database=\"Station.mdb\" Path=\"Old\" "));
        ASSERT_TRUE(dialog.cmdClearMazzle26->isEnabled());
        chosenName = name;
        calls.clear();
        QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);
        EXPECT_EQ(dialog.lblMazzle26Database->text(), "");
        EXPECT_EQ(dialog.DatabaseTag(), "");
        EXPECT_FALSE(dialog.cmdClearMazzle26->isEnabled());
        // Two calls instead of the three that a usable file brings: the dialog gives up before the
        // whole sequence has run.
        EXPECT_EQ(calls.size(), 2) << calls.join("; ").toStdString();
        EXPECT_TRUE(boxes().isEmpty());
    }

    // No name from the chooser leaves the choice as it was; Clear empties it.
    dialog.SetPlayoutSystem(make(station, "Database=\"Station.mdb\" Path=\"Old\" "));
    // An empty name means that the user chose nothing, which differs from choosing a file that
    // cannot be used: here the old choice stays.
    chosenName.clear();
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);
    EXPECT_EQ(dialog.DatabaseTag(), "Station.mdb");
    dialog.show();
    QTest::mouseClick(dialog.cmdClearMazzle26, Qt::LeftButton);
    EXPECT_EQ(dialog.DatabaseTag(), "");
    EXPECT_EQ(dialog.lblMazzle26Database->text(), "");
    EXPECT_FALSE(dialog.cmdClearMazzle26->isEnabled());
}

TEST_F(StationDatabaseChoiceTest, TheDatabaseValueIsStoredEscaped)
{
    QDir().mkpath(drive + "/Odd \"Name\"");
    writeFile(drive + "/Odd \"Name\"/Station.mdb", "data");
    auto system = make(station);
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(system);
    // The folder is not the schedule folder, so the whole path is kept. That brings the quotes
    // into the settings string, where they must be stored as {22}. The tag still holds them as
    // typed.
    answerer.folders = {"D:\\Odd \"Name\""};
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::RightButton);
    EXPECT_EQ(dialog.DatabaseTag(), "D:\\Odd \"Name\"\\Station.mdb");
    EXPECT_TRUE(pressOK(dialog));
    EXPECT_TRUE(system->LogSettings().endsWith(" Database=\"D:\\Odd {22}Name{22}\\Station.mdb\" "));
    // Reads the string back in a new dialog, which proves that the escaped quotes did not cut the
    // value short.
    frmPlayoutSystem again;
    again.SetPlayoutSystem(system);
    EXPECT_EQ(again.DatabaseTag(), "D:\\Odd \"Name\"\\Station.mdb");
}

TEST_F(StationDatabaseChoiceTest, WithoutTheLibraryServicesNothingIsChosen)
{
    // Replaces the links with a fresh set, so none of the callbacks is there. The press must then
    // do nothing, without asking for a folder or showing a message.
    PlayoutDialogLinks() = PlayoutSystemDialogLinks();
    frmPlayoutSystem dialog;
    dialog.SetPlayoutSystem(make(station));
    QTest::mousePress(dialog.cmdSelectMazzle26, Qt::LeftButton);
    EXPECT_EQ(dialog.DatabaseTag(), "");
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
}

TEST_F(PlayoutSystemDialogTest, ATextLogAdapterStartsFromItsDefaults)
{
    // Replaces the three test types by two real adapters, which take the indexes 0 and 1 in this
    // order. The registration after it builds the type list from these classes.
    State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<clsDalet>(), MakePlayoutAdapterClass<clsMediaTouch>()};
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    struct Case {
        int type;
        QString format, suffix;
    };
    for (const Case& c : {Case{0, "DDMM", ".ASC"}, Case{1, "YYMMDD", ".SEL"}}) {
        frmPlayoutSystem dialog;
        dialog.SetNewSystem(true);
        // Starts from the other type, as 1 - 0 is 1 and 1 - 1 is 0. QComboBox signals only a real
        // change of index, so starting on the wanted type would make no fresh object and load no
        // defaults.
        dialog.SetPlayoutSystem(State().PlayoutSystemTypes.Types()[size_t(1 - c.type)].Prototype->EmptyCopy());
        dialog.comboPlayoutSystemTypes->setCurrentIndex(c.type);
        std::shared_ptr<iPlayoutSystem> system = dialog.PlayoutSystem();
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->HumanName(), dialog.comboPlayoutSystemTypes->currentText());
        EXPECT_EQ(dialog.txtFilenamePath[0]->text(), "");
        EXPECT_EQ(dialog.txtFilenamePrefix[0]->text(), "");
        EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), c.suffix);
        EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), c.format);
        EXPECT_FALSE(dialog.chkAutoPurgePlayoutLogs->isChecked());
        EXPECT_FALSE(dialog.chkAutoPurgePlayoutLogs->isEnabled());
        EXPECT_EQ(shownParts(dialog), QStringList({"fraOutputFilenames", "picNoPlayLogs", "picNoAudio"}));
        EXPECT_EQ(dialog.picNoPlayLogs->text(), "This Playout system does not provide suitable Play Log files.");

        // The defaults fill in the suffix and the format but no folder, so a new system cannot be
        // saved until the user names one.
        EXPECT_FALSE(pressOK(dialog));
        EXPECT_EQ(boxes(), QStringList({"You must specify the Output Path for this Playout System"}));
        dialog.txtFilenamePath[0]->setText("D:\\Logs");
        EXPECT_TRUE(pressOK(dialog));
        // The removal box is off and disabled for these adapters, yet the day count 5 is stored
        // with it, as for the other systems.
        EXPECT_EQ(system->LogSettings(),
                  "AllowAnySongToBeDropped=\"0\" AllowAnySongToBeFaded=\"0\" AutoPurgePlayoutLogs=\"0\" "
                  "PurgePlayoutLogsDays=\"5\" Path=\"D:\\Logs\" Prefix=\"\" Format=\"" +
                      c.format + "\" Suffix=\"" + c.suffix + "\" ");
        EXPECT_EQ(system->PlayLogSettings(), "");
        // What the dialog stores passes the send's own file-name check.
        EXPECT_EQ(FirstBadFileNameSetting(system->LogSettings()), "");
        // 45355 is an OLE date, a count of days from 30 December 1899, and stands for 4 March
        // 2024. DDMM turns it into 0403 and YYMMDD into 240304. The file name is built from the
        // string the dialog stored, so this also checks that both sides read the format alike.
        EXPECT_EQ(TextLogFileName(system->LogSettings(), 45355),
                  "D:\\Logs\\" + (c.type == 0 ? QString("0403") : QString("240304")) + c.suffix);
    }
}

TEST_F(PlayoutSystemDialogTest, TheMakersSystemsAreToldTheirStationDatabaseIsInThisProgramsFormat)
{
    struct Case {
        std::shared_ptr<iPlayoutSystem> system;
        QString notice; // empty: none shown
    };
    // Builds the expected text from the system's name, since the notice names the product that
    // cannot read the database.
    const auto notice = [](const QString& name) {
        return "Please note: Sonavel keeps this station database in its own format.\n" + name +
               " itself cannot read it, so it does not see the logs and information sent here.";
    };
    // The two systems with a notice come before the two without, so the single dialog must also
    // take the notice away again and not just show it.
    const Case cases[] = {
        {std::make_shared<clsBelvorav3>(), notice("Belvora v3.0")},
        {std::make_shared<clsBelvorav2>(), notice("Belvora v2.6")},
        {make(station), QString()},
        {make(files), QString()},
    };
    // One dialog through every system, as when the user chooses one after another.
    frmPlayoutSystem dialog;
    // isVisible is true only for a widget whose window is shown, so the dialog has to be open
    // before the notice is checked.
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system->HumanName().toStdString());
        dialog.SetPlayoutSystem(c.system);
        EXPECT_EQ(dialog.lblStationDatabaseFormat->isVisible(), !c.notice.isEmpty());
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(dialog.lblStationDatabaseFormat->text().toStdString(), c.notice.toStdString());
        }
    }
    dialog.SetPlayoutSystem(std::make_shared<clsBelvorav3>());
    // Layout changes are carried out through posted events, so the sizes are final only after
    // these have run.
    QApplication::processEvents();
    // The notice shows in full inside its frame.
    const QLabel* shown = dialog.lblStationDatabaseFormat;
    // The size hint is the space the text needs. A label smaller than that would cut the notice
    // off, and one reaching past the frame's inner right edge would be clipped by it.
    EXPECT_GE(shown->width(), shown->sizeHint().width());
    EXPECT_GE(shown->height(), shown->sizeHint().height());
    EXPECT_LE(shown->geometry().right(), dialog.fraOutputNoFilenames->contentsRect().right());
    // Saves a picture of the dialog for checking by eye, but only when the environment names a
    // folder. An ordinary run writes nothing.
    if (const QString picture = qEnvironmentVariable("SONAVEL_GRAB_DIR"); !picture.isEmpty())
        dialog.grab().save(picture + "/frmPlayoutSystem-belvora.png");
}
