#include "app/common/Sonavel_FNDirectory.h"

#include "platform/directory/DirectoryDialogs.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace VTDirectory;

namespace {

// Answers the next login dialog with a login name and password.
void AnswerLogin(const QString& login, const QString& password)
{
    QTimer::singleShot(0, qApp, [login, password] {
        auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerLogin(login, password);
            return;
        }
        dialog->txtLoginName->setText(login);
        QTest::keyClicks(dialog->txtPassword, password);
        // Whatever follows (a wrong password) is cancelled.
        QTimer::singleShot(0, qApp, [] {
            if (auto* again = qobject_cast<frmLogin*>(QApplication::activeModalWidget()); again && again->isVisible())
                again->cmdCancel->click();
        });
        dialog->cmdOK->click();
    });
}

class DirectoryLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed);
        Sonavel_FN::SetDirectory(&directory);
        Sonavel_FN::AttachLoginRequest(&directory, &receiver);
    }

    // A user with a password, saved by the first user.
    ContactPtr AddUser(const QString& login, bool canUse)
    {
        EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
        ContactPtr user = directory.NewContact(0);
        user->FullName = login;
        user->LoginName = login;
        user->ProgramRights.CanUse = canUse;
        user->SetPassword("pw");
        EXPECT_TRUE(directory.SaveContact(0, user));
        directory.Logout();
        return user;
    }

    testsupport::ScriptedAnswerer boxes;
    QObject receiver;
    clsVTDirectoryLocal directory;
};

} // namespace

TEST_F(DirectoryLoginTest, NoDirectoryObject)
{
    Sonavel_FN::SetDirectory(nullptr);
    EXPECT_FALSE(Sonavel_FN::LoginUser(true, nullptr));
    EXPECT_FALSE(Sonavel_FN::AddDirectoryHistory(64, 11, "Sonavel Settings Changed", "Main Settings", 1));
}

TEST_F(DirectoryLoginTest, AutoLoginOfTheLinkedAccount)
{
    EXPECT_TRUE(Sonavel_FN::LoginUser(true, nullptr));
    EXPECT_EQ(directory.CurrentUser()->LoginName, RunningAccount());
    // Already logged in: the login is not asked again.
    EXPECT_TRUE(Sonavel_FN::LoginUser(false, nullptr));
}

TEST_F(DirectoryLoginTest, UserWithoutTheRightToUseTheProgramIsRefused)
{
    const ContactPtr carol = AddUser("carol", false);
    // Named on the command line: the password is asked, then the right refuses her; the second
    // login (with the dialog) is cancelled.
    AnswerLogin("carol", "pw");
    EXPECT_FALSE(Sonavel_FN::LoginUser(false, carol));
    EXPECT_FALSE(directory.IsLoggedIn());
    EXPECT_EQ(boxes.BoxTexts().value(0), "You have not been given the right permissions to use Sonavel");

    const ContactPtr dave = AddUser("dave", true);
    AnswerLogin("dave", "pw");
    EXPECT_TRUE(Sonavel_FN::LoginUser(false, dave));
    EXPECT_EQ(directory.CurrentUser()->LoginName, "dave");
}

TEST_F(DirectoryLoginTest, LoginRequestRule)
{
    bool cancel = false;
    Sonavel_FN::ContactLoginRequest(nullptr, cancel);
    EXPECT_TRUE(cancel); // a contact that cannot be found is refused
    auto contact = std::make_shared<Contact>();
    contact->ProgramRights.CanUse = true;
    cancel = false;
    Sonavel_FN::ContactLoginRequest(contact, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(boxes.BoxTexts().isEmpty());
}

TEST_F(DirectoryLoginTest, HistoryGoesToTheDirectory)
{
    EXPECT_FALSE(Sonavel_FN::AddDirectoryHistory(64, 11, "Sonavel Settings Changed", "Main Settings", 1))
        << "nobody logged in";
    ASSERT_TRUE(Sonavel_FN::LoginUser(true, nullptr));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication, Sonavel_FN::dhaSongAdded,
                                                "Song Added", "12 - Title", 1));
    EXPECT_TRUE(Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kWendralApplication, Sonavel_FN::dhaDeleteCart,
                                                "Delete Cart", "100 - can't delete Audio file", 0));
    QVector<HistoryEntry> entries;
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, Sonavel_FN::kWendralApplication));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].ActionCode, 6);
    EXPECT_EQ(entries[0].Notes, "100 - can't delete Audio file");
    EXPECT_EQ(entries[0].Success, 0);
}
