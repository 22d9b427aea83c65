#include "platform/directory/Directory.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/directory/DirectoryDialogs.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace VTDirectory;

namespace {

// Answers the login dialogs that show from now on, one entry ("login:password" or "<cancel>")
// each, then Cancel. A later call replaces the answers.
int g_generation = 0;
QStringList g_answers;

void poll(int generation)
{
    if (generation != g_generation)
        return;
    auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
        const QString answer = g_answers.isEmpty() ? QStringLiteral("<cancel>") : g_answers.takeFirst();
        QTimer::singleShot(5, qApp, [generation] { poll(generation); });
        if (answer == QLatin1String("<cancel>")) {
            dialog->cmdCancel->click();
            return;
        }
        dialog->txtLoginName->setText(answer.section(QLatin1Char(':'), 0, 0));
        dialog->txtPassword->clear();
        QTest::keyClicks(dialog->txtPassword, answer.section(QLatin1Char(':'), 1));
        dialog->cmdOK->click();
        return;
    }
    QTimer::singleShot(5, qApp, [generation] { poll(generation); });
}

void AnswerLogins(const QStringList& answers)
{
    g_answers = answers;
    const int generation = ++g_generation;
    QTimer::singleShot(0, qApp, [generation] { poll(generation); });
}

class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed) << directory.LastError().toStdString();
    }
    void TearDown() override
    {
        directory.CloseDirectoryDatabase();
        ++g_generation;
    }

    // Logs in the first user (linked to this account) and adds a user with a password.
    ContactPtr AddUser(const QString& login, const QString& password, bool canUse = true)
    {
        if (!directory.IsLoggedIn()) {
            EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
        }
        ContactPtr user = directory.NewContact(0);
        user->FullName = login + " Person";
        user->LoginName = login;
        user->ProgramRights.CanUse = canUse;
        user->SetPassword(password);
        EXPECT_TRUE(directory.SaveContact(0, user)) << directory.LastError().toStdString();
        return user;
    }

    testsupport::ScriptedAnswerer answerer;
    clsVTDirectoryLocal directory;
};

} // namespace

TEST_F(DirectoryTest, FirstUserIsTheCreatingAccountWithEveryRight)
{
    EXPECT_EQ(directory.DatabasePath(), testsupport::TestPath("registry/Directory.mdb"));
    QVector<ContactPtr> users;
    ASSERT_TRUE(directory.GetUsers(users));
    ASSERT_EQ(users.size(), 1);
    const ContactPtr first = users[0];
    EXPECT_EQ(first->LoginName, RunningAccount());
    EXPECT_EQ(first->LinkedAccount, RunningAccount());
    EXPECT_FALSE(first->HasPassword());
    EXPECT_EQ(first->Rights, (Rights{true, true, true, true}));
    EXPECT_EQ(first->ProgramRights, (ProgramRights{true, true, true}));
    EXPECT_TRUE(first->DirectoryRights.CanEditContacts);

    // Opening again (another run) makes no second first user.
    clsVTDirectoryLocal again;
    bool failed = true;
    again.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(again.GetUsers(users));
    EXPECT_EQ(users.size(), 1);
}

TEST_F(DirectoryTest, FolderFollowsTheEnvironment)
{
    directory.CloseDirectoryDatabase();
    qputenv("SONAVEL_DIRECTORY_DIR", QFile::encodeName(testsupport::TestPath("dir")));
    EXPECT_EQ(clsVTDirectoryLocal::DatabaseFolder(), testsupport::TestPath("dir"));
    bool failed = true;
    directory.OpenDefault(false, failed);
    EXPECT_TRUE(failed); // no database there and none made
    directory.OpenDefault(true, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(QFile::exists(testsupport::TestPath("dir/Directory.mdb")));
    qunsetenv("SONAVEL_DIRECTORY_DIR");
}

TEST_F(DirectoryTest, LinkedAccountLogsInWithoutDialogAndRaisesEvents)
{
    QSignalSpy requests(&directory, &clsVTDirectoryLocal::ContactLoginRequest);
    QSignalSpy logins(&directory, &clsVTDirectoryLocal::ContactLogin);
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    EXPECT_TRUE(directory.IsLoggedIn());
    EXPECT_EQ(directory.CurrentUser()->LoginName, RunningAccount());
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(logins.size(), 1);
    // LoginContact of a linked user needs no dialog either.
    directory.Logout();
    EXPECT_EQ(directory.LoginContact(directory.FindContactByLoginName(RunningAccount()), 1, "Sonavel"), 0);
    EXPECT_TRUE(directory.IsLoggedIn());
}

TEST_F(DirectoryTest, PasswordLoginThroughTheDialog)
{
    AddUser("alice", "correct horse");
    directory.Logout();
    struct Case {
        QStringList answers;
        int32_t result;
        int wrongMessages;
    };
    const Case cases[] = {
        {{"alice:correct horse"}, 0, 0},
        {{"ALICE:correct horse"}, 0, 0},                // login names are case-blind
        {{"alice:wrong", "alice:correct horse"}, 0, 1}, // a wrong password asks again
        {{"nobody:correct horse"}, 1, 1},               // unknown user, then cancel
        {{"alice:"}, 1, 1},                             // empty password
        {{"<cancel>"}, 1, 0},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        directory.Logout();
        AnswerLogins(c.answers);
        EXPECT_EQ(directory.Login(appSonavel, "Sonavel", false), c.result) << c.answers.join(',').toStdString();
        EXPECT_EQ(directory.IsLoggedIn(), c.result == 0);
        EXPECT_EQ(answerer.BoxTexts().count("The login name or password is not correct"), c.wrongMessages);
    }
}

TEST_F(DirectoryTest, UserNamedByLoginContactStillGivesThePassword)
{
    const ContactPtr alice = AddUser("alice", "secret1");
    directory.Logout();
    AnswerLogins({"alice:wrong"});
    EXPECT_NE(directory.LoginContact(alice, 64, "Sonavel"), 0);
    EXPECT_FALSE(directory.IsLoggedIn());
    AnswerLogins({"alice:secret1"});
    EXPECT_EQ(directory.LoginContact(alice, 64, "Sonavel"), 0);
    EXPECT_EQ(directory.CurrentUser()->LoginName, "alice");
}

TEST_F(DirectoryTest, ContactThatCannotBeFoundIsRefused)
{
    const ContactPtr ghost = directory.NewContact(0);
    ghost->LoginName = "ghost";
    EXPECT_NE(directory.LoginContact(ghost, 64, "Sonavel"), 0);
    EXPECT_NE(directory.LoginContact(nullptr, 64, "Sonavel"), 0);
    EXPECT_FALSE(directory.IsLoggedIn());
}

TEST_F(DirectoryTest, CancelFlagOfTheLoginRequestRefusesTheLogin)
{
    QObject::connect(&directory, &clsVTDirectoryLocal::ContactLoginRequest,
                     [](const ContactPtr&, bool* cancel) { *cancel = true; });
    QSignalSpy logins(&directory, &clsVTDirectoryLocal::ContactLogin);
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 1);
    EXPECT_FALSE(directory.IsLoggedIn());
    EXPECT_EQ(logins.size(), 0);
}

using DirectoryDeathTest = DirectoryTest;

TEST_F(DirectoryDeathTest, UnattendedLoginThatNeedsTheDialogEndsTheRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ui::SetUnattended(true);
    EXPECT_EXIT(directory.Login(appSonavel, "Sonavel", false), ::testing::ExitedWithCode(ui::exitDialogNeeded),
                "needs a password");
    // The directory's own switch counts as well.
    ui::SetUnattended(false);
    directory.Unattended = true;
    EXPECT_EXIT(directory.Login(appSonavel, "Sonavel", false), ::testing::ExitedWithCode(ui::exitDialogNeeded),
                "login dialog");
    // A linked account needs no dialog, so it still logs in.
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
}

TEST_F(DirectoryTest, PasswordsAreStoredOnlyAsArgon2idHashes)
{
    AddUser("alice", "PlainTextSecret42");
    directory.CloseDirectoryDatabase();
    QProcess sqlite;
    sqlite.start("sqlite3", {directory.DatabasePath(), "SELECT PasswordHash FROM Contacts WHERE LoginName = 'alice'"});
    ASSERT_TRUE(sqlite.waitForFinished());
    EXPECT_TRUE(sqlite.readAllStandardOutput().startsWith("$argon2id$"));
    // Nowhere in the file set (database, log) is the password in the clear.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(directory.DatabasePath() + suffix);
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("PlainTextSecret42"));
        }
    }
    EXPECT_TRUE(VerifyPassword(HashPassword("x"), "x"));
    EXPECT_FALSE(VerifyPassword(HashPassword("x"), "y"));
    EXPECT_FALSE(VerifyPassword("garbage", "x"));
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
}

TEST_F(DirectoryTest, RightsAreCheckedWhereContactsAreSavedAndDeleted)
{
    const ContactPtr alice = AddUser("alice", "pw"); // no directory rights
    const ContactPtr shared = directory.NewContact(0);
    shared->FullName = "Shared Contact";
    ASSERT_TRUE(directory.SaveContact(0, shared));
    directory.Logout();
    AnswerLogins({"alice:pw"});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);

    // No right to save shared contacts, users, or someone's personal contacts.
    shared->Phone1 = "123";
    EXPECT_FALSE(directory.SaveContact(shared->Reference, shared));
    EXPECT_FALSE(directory.DeleteContact(shared->Reference));
    const ContactPtr mine = directory.NewContact(0);
    mine->FullName = "Mine";
    mine->Owner = alice->Reference;
    EXPECT_FALSE(directory.SaveContact(0, mine));
    // Raising one's own rights is refused; one's own details may change.
    ContactPtr me = directory.CurrentUser();
    ContactPtr edit = std::make_shared<Contact>(*me);
    edit->Rights.CanSaveUsers = true;
    EXPECT_FALSE(directory.SaveContact(me->Reference, edit));
    edit = std::make_shared<Contact>(*me);
    edit->Phone2 = "555";
    EXPECT_TRUE(directory.SaveContact(me->Reference, edit)) << directory.LastError().toStdString();
    // Deleting another user needs CanSaveUsers.
    EXPECT_FALSE(directory.DeleteContact(directory.FindContactByLoginName(RunningAccount())->Reference));
    // The history is not hers to read.
    QVector<HistoryEntry> entries;
    EXPECT_FALSE(directory.History().Search(DateTimePair(QDate(2000, 1, 1), QTime()),
                                            DateTimePair(QDate(2100, 1, 1), QTime()), entries));

    // With the personal-contacts right she keeps her own contacts, and only hers.
    directory.Logout();
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    alice->Reload();
    alice->Rights.CanSavePersonalContacts = true;
    ASSERT_TRUE(directory.SaveContact(alice->Reference, alice));
    directory.Logout();
    AnswerLogins({"alice:pw"});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    EXPECT_TRUE(directory.SaveContact(0, mine));
    EXPECT_TRUE(directory.DeleteContact(mine->Reference));
}

TEST_F(DirectoryTest, TheLastUserAdministratorStays)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    ContactPtr me = std::make_shared<Contact>(*directory.CurrentUser());
    me->Rights.CanSaveUsers = false;
    EXPECT_FALSE(directory.SaveContact(me->Reference, me));
    EXPECT_TRUE(directory.CurrentUser()->Rights.CanSaveUsers);
    EXPECT_FALSE(directory.DeleteContact(me->Reference)); // not oneself
}

TEST_F(DirectoryTest, ContactsAreSavedReadAndDeleted)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    ContactPtr contact = directory.NewContact(0);
    contact->FullName = "Ann O'Brien; DROP TABLE Contacts";
    contact->Address = "1 Road\nTown";
    contact->Category = 3;
    contact->EMail2 = "ann@example.org";
    ASSERT_TRUE(directory.SaveContact(0, contact));
    ASSERT_NE(contact->Reference, 0);
    const ContactPtr read = directory.FindContactByReference(contact->Reference);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FullName, contact->FullName);
    EXPECT_EQ(read->Address, "1 Road\nTown");
    EXPECT_EQ(read->Category, 3);
    EXPECT_EQ(read->EMail2, "ann@example.org");

    contact->Phone1 = "999";
    ASSERT_TRUE(contact->Reload());
    EXPECT_EQ(contact->Phone1, ""); // edits dropped

    // A login name in use by another user is refused.
    ContactPtr twin = directory.NewContact(0);
    twin->FullName = "Twin";
    twin->LoginName = RunningAccount().toUpper();
    EXPECT_FALSE(directory.SaveContact(0, twin));
    // A contact needs a name.
    EXPECT_FALSE(directory.SaveContact(0, directory.NewContact(0)));

    EXPECT_TRUE(directory.DeleteContact(contact->Reference));
    EXPECT_FALSE(directory.FindContactByReference(contact->Reference));
    EXPECT_FALSE(directory.DeleteContact(contact->Reference));

    ASSERT_TRUE(directory.SaveCategory(3, "Press"));
    EXPECT_EQ(directory.GetCategories().Item(3)->Name, "Press");
    EXPECT_FALSE(directory.GetCategories().Item(4));
}

TEST_F(DirectoryTest, HistoryEntriesAreStoredSearchedAndListed)
{
    EXPECT_EQ(directory.History().AddEntry(64, 31, "Song Added", "1 - A", 1), 0); // nobody logged in
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_NE(directory.History().AddEntry(64, 31, "Song Added", "1 - A", 1), 0);
    EXPECT_NE(directory.History().AddEntry(64, 33, "Song Deleted", "1", 0), 0);
    EXPECT_NE(directory.History().AddEntry(2, 3, "Edit Cart", "100", 1), 0);
    QVector<HistoryEntry> entries;
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Action, "Song Added");
    EXPECT_EQ(entries[0].Notes, "1 - A");
    EXPECT_EQ(entries[0].Success, 1);
    EXPECT_EQ(entries[1].Success, 0);
    EXPECT_EQ(entries[0].CurrentUserLogin, RunningAccount());
    EXPECT_EQ(entries[0].WindowsLogin, RunningAccount());
    EXPECT_FALSE(entries[0].SystemEvent);
    EXPECT_LT(entries[0].EntryNumber, entries[1].EntryNumber);
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 0));
    EXPECT_GE(entries.size(), 3);
    // A date alone as the end includes the whole day.
    ASSERT_TRUE(
        directory.History().Search(DateTimePair(before), DateTimePair(QDate::currentDate(), QTime()), entries, 2));
    EXPECT_EQ(entries.size(), 1);

    const auto actions = directory.History().GetActions(64);
    ASSERT_TRUE(actions);
    QComboBox combo;
    EXPECT_EQ(actions->FillComboBox(&combo), 2);
    EXPECT_EQ(combo.itemText(0), "Song Added");
    EXPECT_EQ(combo.itemData(1).toInt(), 33);
    EXPECT_FALSE(directory.History().GetActions(16));
}

TEST_F(DirectoryTest, HistoryBatchIsStoredWhole)
{
    QVector<HistoryEntry> batch(3);
    for (int i = 0; i < batch.size(); ++i) {
        batch[i].Application = 64;
        batch[i].ActionCode = 31;
        batch[i].Action = "Song Added";
        batch[i].Notes = QString("%1 - Title").arg(i + 1);
        batch[i].Success = 1;
    }
    EXPECT_EQ(directory.History().AddEntries(batch), 0); // nobody logged in
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(directory.History().AddEntries({}), 0);
    EXPECT_EQ(directory.History().AddEntries(batch), 3);
    QVector<HistoryEntry> entries;
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].Notes, "3 - Title");
    EXPECT_EQ(entries[2].CurrentUserLogin, RunningAccount());
    EXPECT_FALSE(entries[2].SystemEvent);

    // A batch the database refuses in part is stored not at all.
    directory.database()->Execute("CREATE TRIGGER refuse BEFORE INSERT ON History WHEN NEW.Notes = '2 - Title' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(directory.History().AddEntries(batch), 0);
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    EXPECT_EQ(entries.size(), 3);
}

TEST_F(DirectoryTest, UserSettingsBelongToTheirUser)
{
    const ContactPtr alice = AddUser("alice", "pw");
    ContactPtr me = directory.CurrentUser();
    UserSettings mine = me->GetUserSettings();
    EXPECT_EQ(mine.GetSetting("Window.Left", "10"), "10");
    EXPECT_TRUE(mine.SaveSetting("Window.Left", "250", "10"));
    EXPECT_EQ(mine.GetSetting("window.left", "10"), "250");
    EXPECT_TRUE(mine.SaveSetting("Window.Left", "10", "10")); // the default removes it
    EXPECT_EQ(mine.GetSetting("Window.Left", "x"), "x");

    directory.Logout();
    AnswerLogins({"alice:pw"});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    EXPECT_FALSE(me->GetUserSettings().SaveSetting("Window.Left", "1"));
    EXPECT_TRUE(alice->GetUserSettings().SaveSetting("Window.Left", "7"));
    EXPECT_EQ(alice->GetUserSettings().GetSetting("Window.Left"), "7");
}

TEST_F(DirectoryTest, ChangePasswordDialog)
{
    const ContactPtr alice = AddUser("alice", "old");
    directory.Logout();
    AnswerLogins({"alice:old"});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    QTimer::singleShot(0, qApp, [] {
        auto* dialog = qobject_cast<frmChangePassword*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->txtOldPassword->isEnabled());
        dialog->txtOldPassword->setText("old");
        dialog->txtNewPassword->setText("new");
        dialog->txtConfirmPassword->setText("new");
        dialog->cmdOK->click();
    });
    EXPECT_TRUE(directory.CurrentUser()->ChangePassword());
    EXPECT_TRUE(directory.CheckPassword("alice", "new"));
    EXPECT_FALSE(directory.CheckPassword("alice", "old"));
}

TEST_F(DirectoryTest, ContactDialogAndControlSaveThroughTheDirectory)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    frmContactDialog dialog(&directory, directory.NewContact(0));
    QSignalSpy captions(dialog.ctlContact, &uContact::CaptionChanged);
    QSignalSpy states(dialog.ctlContact, &uContact::EditStateChanged);
    // An empty name is refused, and the card stays open.
    dialog.cmdSave->click();
    EXPECT_EQ(answerer.BoxTexts().value(0), "You must enter a name for this contact");
    EXPECT_EQ(dialog.result(), 0);
    QTest::keyClicks(dialog.ctlContact->txtFullName, "Bob");
    EXPECT_TRUE(dialog.ctlContact->Changed());
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(captions.last().value(0).toString(), "Bob");
    dialog.ctlContact->txtCompany->setFocus();
    QTest::keyClicks(dialog.ctlContact->txtCompany, "Acme");
    dialog.cmdSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const ContactPtr saved = dialog.ctlContact->Contact();
    ASSERT_NE(saved->Reference, 0);
    EXPECT_EQ(directory.FindContactByReference(saved->Reference)->Company, "Acme");
    EXPECT_FALSE(dialog.ctlContact->Changed());

    dialog.ctlContact->SetPreviewMode(true);
    EXPECT_TRUE(dialog.ctlContact->txtFullName->isReadOnly());
}

TEST_F(DirectoryTest, ContactsListFillsAndRaisesItsEvents)
{
    AddUser("alice", "pw");
    ContactPtr shared = directory.NewContact(0);
    shared->FullName = "Aaron Shared";
    ASSERT_TRUE(directory.SaveContact(0, shared));
    uContactsList list;
    list.SetDirectory(&directory);
    list.LoadContacts();
    ASSERT_EQ(list.lvwContacts->topLevelItemCount(), 3);
    EXPECT_EQ(list.lvwContacts->topLevelItem(0)->text(0), "Aaron Shared");
    list.SetShowAllContacts(false);
    list.LoadContacts();
    EXPECT_EQ(list.lvwContacts->topLevelItemCount(), 2); // users only

    QSignalSpy selected(&list, &uContactsList::ContactSelected);
    QSignalSpy opened(&list, &uContactsList::OpenContact);
    QSignalSpy edited(&list, &uContactsList::EditContact);
    list.lvwContacts->setCurrentItem(list.lvwContacts->topLevelItem(1));
    EXPECT_EQ(selected.size(), 1);
    Q_EMIT list.lvwContacts->itemActivated(list.lvwContacts->topLevelItem(1), 0);
    EXPECT_EQ(opened.size(), 1);
    list.EditSelected();
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0][0].value<ContactPtr>()->Reference, list.Contacts()[1]->Reference);
}
