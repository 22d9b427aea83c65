/*
 * Drives the support file window by calling its button handler directly, while a scripted answerer
 * replies to the message boxes and file dialogs. The order of the checks is visible in the tests:
 * a reason first, then the support ID, the personal details, the upload question and finally the
 * save dialog. A test stops the run at one of these steps and checks that the later ones were not
 * reached. One run goes through to a real zip file, which is examined with the unzip tool.
 */
#include "app/admin/frmSupportFile.h"

#include "AdminTestSupport.h"
#include "BackupTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using testsupport::Reply;

class SupportFileWindowTest : public admintest::AdminStationTest {
protected:
    void SetUp() override
    {
        admintest::AdminStationTest::SetUp();
        window = std::make_unique<frmSupportFile>();
        // Takes the place of the personal details dialog. It counts its calls and fills in the
        // details only when confirmDetails is true; returning false acts as a cancelled dialog.
        window->EditDetails = [this](QWidget*, SupportFile::PersonalDetails& details) {
            ++detailsShown;
            if (!confirmDetails)
                return false;
            details = {"Pat Example", "pat@example.org"};
            return true;
        };
    }
    std::unique_ptr<frmSupportFile> window;
    testsupport::ScriptedAnswerer answerer;
    int detailsShown = 0;
    bool confirmDetails = true;
};

TEST_F(SupportFileWindowTest, LoadsWithItsDefaults)
{
    EXPECT_EQ(window->windowTitle(), "Create Veltrane Support File");
    EXPECT_TRUE(window->chkLogFiles->isChecked());
    EXPECT_TRUE(window->chkDirectory->isChecked());
    EXPECT_TRUE(window->chkDebugFiles->isChecked());
    EXPECT_TRUE(window->pnlStatus->isHidden());
    window->chkLogFiles->setChecked(false);
    EXPECT_FALSE(window->dtpStartDate->isEnabled());
    window->show();
    testsupport::SaveWindowShot(*window, "frmSupportFile");
}

TEST_F(SupportFileWindowTest, AReasonIsRequiredAndNoSupportIdAsks)
{
    window->cmdMakeFile_Click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"You must give a reason for this sending this Support File"}));
    window->txtReason->setPlainText("Logs are not sent");
    // No at the support ID question ends the run before the personal details are asked for, hence
    // the count of 0.
    answerer.answers = {ui::vbNo};
    window->cmdMakeFile_Click();
    EXPECT_TRUE(
        answerer.BoxTexts().constLast().startsWith("You should enter a Support ID from Veltrane Technical Support"));
    EXPECT_EQ(detailsShown, 0);
}

TEST_F(SupportFileWindowTest, MissingDetailsAreAskedForAndTheFileSaved)
{
    window->txtReason->setPlainText("Logs are not sent");
    window->txtSupportID->setText("1234");
    const QString target = testsupport::TestPath("saved/Support.zip");
    // The "saved" folder has to exist before the file is written into it.
    QDir().mkpath(QFileInfo(target).absolutePath());
    answerer.answers = {ui::vbNo}; // no upload
    answerer.files = {Reply(target)};
    window->cmdMakeFile_Click();
    EXPECT_EQ(detailsShown, 1);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "Your Support File has been successfully saved to " + target);
    // unzip -t checks the whole archive and returns 0 only when it finds no error; -p below writes
    // the one named entry to the output, so its text can be searched.
    EXPECT_EQ(backuptest::RunTool("unzip", {"-t", "-q", target}), 0);
    QString text;
    backuptest::RunTool("unzip", {"-p", target, "Support.txt"}, &text);
    // The ID typed as 1234 appears in the text with its prefix and brackets.
    EXPECT_TRUE(text.contains("[VLX1234]"));
    EXPECT_TRUE(window->cmdMakeFile->isEnabled());
    EXPECT_FALSE(window->Busy());
}

TEST_F(SupportFileWindowTest, TheWindowDoesNotCloseWhileAFileIsMade)
{
    window->txtReason->setPlainText("Logs are not sent");
    window->txtSupportID->setText("1");
    window->show();
    // Starts as true so that the test also fails if the upload question never comes and close() is
    // never tried.
    bool closed = true;
    // The question is asked while cmdMakeFile_Click is still running, which makes it the moment to
    // try closing a busy window.
    answerer.onAsked = [&](const testsupport::AskedDialog& asked) {
        if (asked.prompt.startsWith("Do you want to automatically upload"))
            closed = window->close();
    };
    answerer.answers = {ui::vbNo};
    window->cmdMakeFile_Click();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(
        answerer.BoxTexts().contains("You cannot close this window while a support file is being generated/uploaded"));
    EXPECT_TRUE(window->close());
}

TEST_F(SupportFileWindowTest, UnconfirmedDetailsMakeNothingAndNoAddressLeadsToSave)
{
    window->txtReason->setPlainText("Logs are not sent");
    window->txtSupportID->setText("1");
    confirmDetails = false;
    window->cmdMakeFile_Click();
    EXPECT_TRUE(answerer.FileRequests().isEmpty());

    // No upload address: the warning, then the save dialog (cancelled here).
    confirmDetails = true;
    answerer.answers = {ui::vbYes};
    // The same window is used again, so a run stopped at the details must leave it able to start
    // another. The single file request counted below belongs to this second run.
    window->cmdMakeFile_Click();
    EXPECT_TRUE(
        answerer.BoxTexts().constLast().startsWith("You can not upload a support file because the information"));
    EXPECT_EQ(answerer.FileRequests().size(), 1);
}

} // namespace
