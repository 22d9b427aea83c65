// The program settings window: its four options in the machine part of the registry, and the
// change of the data folder (copy or switch), the database closed and named for reopening.

#include "AdminTestSupport.h"

#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/admin/frmSVSettings.h"
#include "app/common/MainServices.h"
#include "app/common/Registry.h"
#include "app/common/iMainWindowHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace admintest;
using Registry::HKEY_LOCAL_MACHINE;

namespace {

// The main window as the settings window asks it to close windows and to reopen a database.
class Host : public iMainWindowHost {
public:
    // What CloseDBWindows answers. False stands for a window that refuses to close, which has to
    // end the folder change before anything is stored.
    bool allowClose = true;
    int hides = 0;
    // Starts as a marker rather than an empty string, so a test can tell that SetReopenDatabase
    // was not called at all from a call that passed an empty name.
    QString reopen = QStringLiteral("<unset>");
    QWidget* MainWindowWidget() override { return nullptr; }
    bool CloseDBWindows() override { return allowClose; }
    void HideDatabaseControls() override { ++hides; }
    void ChooseSVDatabase(QString&) override {}
    void ShowProgressStrip(bool) override {}
    void SetProgressValue(int32_t) override {}
    void SetProgressText(const QString&) override {}
    void EnableProgressStop(bool) override {}
    bool ProgressStopRequested() const override { return false; }
    void SetProgressStopRequested(bool) override {}
    void ShowDatabaseSettings(int32_t) override {}
    void SetReopenDatabase(const QString& file) override { reopen = file; }
};

// Runs each settings test on the admin station set-up with a fake main window in place. The window
// under test reads State() and the services while it works, so the tests construct it in their own
// bodies, after SetUp has filled both in.
class SVSettingsTest : public AdminStationTest {
protected:
    void SetUp() override
    {
        AdminStationTest::SetUp();
        State().DataFolder = testsupport::TestFolder();
        MainWindow::Services().MainWindowHost = &host;
    }
    void TearDown() override
    {
        // The services hold a plain pointer to the host member, so it is cleared here, before the
        // fixture and the host inside it are destroyed.
        MainWindow::Services().MainWindowHost = nullptr;
        AdminStationTest::TearDown();
    }
    static QString Stored(const char* name)
    {
        const std::optional<Registry::RegKey> key = Registry::OpenRegKey(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey);
        if (!key)
            return "<none>";
        const int32_t value = Registry::GetRegLong(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, name, -99);
        return value == -99 ? "<none>" : QString::number(value);
    }
    static QString StoredPath()
    {
        return Registry::GetRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DatabasePath", "<none>");
    }
    Host host;
};

TEST_F(SVSettingsTest, OptionsAreReadAndStoredWithTheirDefault)
{
    // Only this option is given a stored value, 0, against its default of 1. The other three boxes
    // must therefore show their defaults, which are all on.
    Registry::SaveRegLong(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, "DisplayGridLines", 0, 1);
    frmSVSettings w;
    EXPECT_EQ(w.windowTitle(), "Sonavel Settings");
    EXPECT_EQ(w.lblPath->text(), " " + testsupport::TestFolder());
    EXPECT_TRUE(w.chkRememberLastDB->isChecked());
    EXPECT_TRUE(w.chkAutoLogin->isChecked());
    EXPECT_TRUE(w.chkUsePlayoutTiming->isChecked());
    EXPECT_FALSE(w.chkDisplayGridLines->isChecked());
    EXPECT_FALSE(w.cmdOK->isEnabled());

    w.chkUsePlayoutTiming->click();
    w.chkDisplayGridLines->click();
    EXPECT_TRUE(w.cmdOK->isEnabled());
    w.cmdOK->click();
    EXPECT_EQ(Stored("UsePlayoutTiming"), "0");
    EXPECT_EQ(Stored("DisplayGridLines"), "<none>");
    EXPECT_EQ(Stored("OpenPreviousDatabase"), "<none>");
    EXPECT_FALSE(State().UsePlayoutTiming);
    EXPECT_TRUE(State().DisplayGridLines);
    // Two options changed, but one press of OK makes a single history entry.
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 11);
    EXPECT_EQ(history->Entries[0].ActionText, "Sonavel Settings Changed");
    EXPECT_EQ(history->Entries[0].Notes, "Main Settings");
}

TEST_F(SVSettingsTest, AWriteTheMachinePartRefusesIsShown)
{
    // Lives until the end of the test, so both the OK button and the later folder change meet the
    // refused write.
    ReadOnlyMachinePart readOnly;
    {
        frmSVSettings w;
        w.chkAutoLogin->click();
        w.cmdOK->click();
        EXPECT_EQ(
            answerer.Boxes().constLast().prompt,
            "Some of the Sonavel Settings could not be stored, so they will only be used until Sonavel is closed.");
        // A refused write does not keep the window open: the dialog is still accepted after the
        // message.
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Switching the folder: in use for this run, and said so.
    const QString target = testsupport::TestPath("elsewhere");
    QDir().mkpath(target);
    // The replies are used in the order of the questions: Yes to changing the folder, then No to
    // copying, which means a switch.
    answerer.answers = {ui::vbYes, ui::vbNo};
    answerer.folders = {testsupport::Reply(target)};
    frmSVSettings w;
    w.cmdChangePath->click();
    EXPECT_EQ(State().DataFolder, target);
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "Your Sonavel Location has been changed, but it could not be stored, so "
              "it will only be used until Sonavel is closed");
}

TEST_F(SVSettingsTest, CancelAndARefusedRightStoreNothing)
{
    {
        frmSVSettings w;
        w.chkAutoLogin->click();
        w.cmdCancel->click();
    }
    EXPECT_EQ(Stored("Startup.AutoLogin"), "<none>");
    directory.CurrentUser()->ProgramRights.CanAdminister = false;
    frmSVSettings w;
    w.chkAutoLogin->click();
    w.cmdOK->click();
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "You do not have the correct Access Rights to change the Sonavel Program Settings");
    EXPECT_EQ(Stored("Startup.AutoLogin"), "<none>");
    // Covers both halves of the test: neither the cancelled window nor the refused one may leave a
    // history entry.
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(SVSettingsTest, SwitchingTheFolderMovesNoFile)
{
    const QString target = testsupport::TestPath("elsewhere");
    QDir().mkpath(target);
    answerer.answers = {ui::vbYes, ui::vbNo};
    answerer.folders = {testsupport::Reply(target)};
    frmSVSettings w;
    w.cmdChangePath->click();
    EXPECT_EQ(State().DataFolder, target);
    EXPECT_EQ(StoredPath(), target);
    // The switch closes the database, so its Filename is empty, but leaves station.mdb out of the
    // new folder. With no file to name, the host keeps "<unset>" and the message says the user
    // will be asked instead.
    EXPECT_FALSE(QFile::exists(target + "/station.mdb"));
    EXPECT_TRUE(ProgramDatabase()->Filename.isEmpty());
    EXPECT_EQ(host.reopen, "<unset>");
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "Your Sonavel Location has been successfully changed and you will be "
              "asked which database to open when you close this window");
    EXPECT_EQ(w.lblPath->text(), " " + target);
}

TEST_F(SVSettingsTest, CopyingTheFolderNamesTheDatabaseToReopen)
{
    // Unlike the switching tests, this one does not create the target folder, so the copy has to
    // work without it being there.
    const QString target = testsupport::TestPath("moved");
    answerer.answers = {ui::vbYes, ui::vbYes};
    answerer.folders = {testsupport::Reply(target)};
    frmSVSettings w;
    w.cmdChangePath->click();
    EXPECT_EQ(State().DataFolder, target);
    EXPECT_EQ(StoredPath(), target);
    EXPECT_TRUE(QFile::exists(target + "/station.mdb"));
    // The name to reopen is the copy in the new folder, not the file that was open before the
    // change.
    EXPECT_EQ(host.reopen, target + "/station.mdb");
    EXPECT_EQ(host.hides, 1);
    EXPECT_EQ(answerer.Boxes().constLast().prompt,
              "Your Sonavel Location has been successfully changed and your database "
              "will be re-opened when you close this window");
}

TEST_F(SVSettingsTest, TheChangeStopsEarlyWithNothingChanged)
{
    struct Case {
        const char* what;
        QList<int> answers;
        QList<testsupport::Reply> folders;
        bool allowClose;
        const char* lastBox; // empty: no box after the questions
    };
    const QString current = testsupport::TestFolder();
    // Each row scripts only the replies that are reached. The current folder needs a single Yes,
    // because it is refused before the copy question, and its added "/" shows that a trailing
    // separator does not make it a different folder. The row with the open window answers both
    // questions first, as the windows are closed after them.
    const QList<Case> cases = {
        {"No to the first question", {ui::vbNo}, {}, true, ""},
        {"the chooser cancelled", {ui::vbYes}, {testsupport::Reply::Cancel()}, true, ""},
        {"Cancel to the copy question", {ui::vbYes, ui::vbCancel}, {testsupport::Reply("/tmp/x")}, true, ""},
        {"a window stays open", {ui::vbYes, ui::vbYes}, {testsupport::Reply("/tmp/x")}, false, ""},
        {"the current folder",
         {ui::vbYes},
         {testsupport::Reply(current + "/")},
         true,
         "Sonavel already uses this directory. Please choose another one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one answerer, one host and one database, so the earlier dialogs are
        // forgotten and the replies and allowClose are set again before each new window.
        answerer.Forget();
        answerer.answers = c.answers;
        answerer.folders = c.folders;
        host.allowClose = c.allowClose;
        frmSVSettings w;
        w.cmdChangePath->click();
        EXPECT_EQ(State().DataFolder, current);
        EXPECT_EQ(StoredPath(), "<none>");
        // A Filename that is still set means the database was not closed. Later rows depend on
        // this too, since nothing reopens it between them.
        EXPECT_FALSE(ProgramDatabase()->Filename.isEmpty());
        if (*c.lastBox) {
            EXPECT_EQ(answerer.Boxes().constLast().prompt, c.lastBox);
        }
    }
}

} // namespace
