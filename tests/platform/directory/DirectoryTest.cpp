/*
 * Tests the contact directory from its logins and saves up to its windows: the fixture opens a
 * database, and the tests act through the directory object or its widgets and read back what was
 * stored. Modal dialogs block the call under test, so their answers are lined up beforehand:
 * AnswerLogins() and AnswerPasswords() start timer-driven polls that fill in the dialog on top. A
 * generation counter for each kind of poll retires the older chain when new answers come or a test
 * ends. Message boxes are read back from the fixture's answerer. Some tests rewrite LinkedAccount
 * in the database to choose whom the running account logs in as.
 */
#include "platform/directory/Directory.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/directory/DirectoryDialogs.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace VTDirectory;

namespace {

// Answers the login dialogs that show from now on, one entry ("login:password" or "<cancel>")
// each, then Cancel. A later call replaces the answers.
int g_generation = 0;
// Taken from the front, one for each dialog answered; entries a login did not need stay until the
// next AnswerLogins().
QStringList g_answers;

// Looks for a login dialog on top about every 5 ms and answers it. Each current call queues its
// successor, so the chain runs on until the generation changes.
void poll(int generation)
{
    // A poll of an older chain stops here without a successor, so two chains never take answers
    // from the same list.
    if (generation != g_generation)
        return;
    auto* dialog = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
        // Once the answers are used up the dialog is cancelled, so a login that asks again ends
        // instead of blocking the test for good.
        const QString answer = g_answers.isEmpty() ? QStringLiteral("<cancel>") : g_answers.takeFirst();
        // Queued before any button is clicked: a click may open a further modal window, and its
        // event loop must find the next poll waiting before click() has returned.
        QTimer::singleShot(5, qApp, [generation] { poll(generation); });
        if (answer == QLatin1String("<cancel>")) {
            dialog->cmdCancel->click();
            return;
        }
        // "alice:correct horse" gives the login "alice" and the password "correct horse". The
        // password section runs to the end of the text, so it may itself hold colons.
        dialog->txtLoginName->setText(answer.section(QLatin1Char(':'), 0, 0));
        dialog->txtPassword->clear();
        // Key clicks add to what the field holds, hence the clear() before them.
        QTest::keyClicks(dialog->txtPassword, answer.section(QLatin1Char(':'), 1));
        dialog->cmdOK->click();
        return;
    }
    QTimer::singleShot(5, qApp, [generation] { poll(generation); });
}

// To be called before the login, which blocks while its dialog is open. The timer fires in the
// next event loop that runs, and that is the dialog's own.
void AnswerLogins(const QStringList& answers)
{
    g_answers = answers;
    // The new number is captured by value, so this chain keeps it while a later call raises the
    // global one.
    const int generation = ++g_generation;
    QTimer::singleShot(0, qApp, [generation] { poll(generation); });
}

// A test starts with an open directory and nobody logged in; it logs in by itself or through
// AddUser(). What AddUser() leaves behind is the first user logged in, not the new one.
class DirectoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starts as true, so an OpenDefault() that left it unwritten would count as a failure and
        // not as a success.
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed) << directory.LastError().toStdString();
    }
    void TearDown() override
    {
        directory.CloseDirectoryDatabase();
        // Retires a chain still running, so that its next timer cannot answer a dialog of the
        // following test.
        ++g_generation;
    }

    // Logs in the first user (linked to this account) and adds a user with a password.
    ContactPtr AddUser(const QString& login, const QString& password, bool canUse = true)
    {
        // Only the first user is sure to have the right to save users. If somebody is logged in
        // already, the save below runs under that user's rights instead.
        if (!directory.IsLoggedIn()) {
            EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
        }
        // Only CanUse is set here, so a test that needs a further right for this user must grant
        // it itself. The 0 given to SaveContact() adds a new contact, and the returned object then
        // carries its new Reference.
        ContactPtr user = directory.NewContact(0);
        user->FullName = login + " Person";
        user->LoginName = login;
        user->ProgramRights.CanUse = canUse;
        user->SetPassword(password);
        EXPECT_TRUE(directory.SaveContact(0, user)) << directory.LastError().toStdString();
        return user;
    }

    // Declared before the directory and so destroyed after it: the answerer is still there while
    // the directory is taken down.
    testsupport::ScriptedAnswerer answerer;
    clsVTDirectoryLocal directory;
};

} // namespace

// A fresh database would have nobody able to administer it, so its making adds one user, linked to
// the running account and with no password.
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
    // The second object opens the same file while the fixture's is still open, so it meets a
    // directory that already has its first user.
    bool failed = true;
    again.OpenDefault(true, failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(again.GetUsers(users));
    EXPECT_EQ(users.size(), 1);
}

TEST_F(DirectoryTest, FolderFollowsTheEnvironment)
{
    // The same object is opened again below, so the database that SetUp() opened is closed first.
    directory.CloseDirectoryDatabase();
    qputenv("SONAVEL_DIRECTORY_DIR", QFile::encodeName(testsupport::TestPath("dir")));
    EXPECT_EQ(clsVTDirectoryLocal::DatabaseFolder(), testsupport::TestPath("dir"));
    bool failed = true;
    // With false a missing database is a failure; with true, two lines further on, it is made. The
    // order matters, since the second call creates the file the first must not find.
    directory.OpenDefault(false, failed);
    EXPECT_TRUE(failed); // no database there and none made
    directory.OpenDefault(true, failed);
    EXPECT_FALSE(failed);
    EXPECT_TRUE(QFile::exists(testsupport::TestPath("dir/Directory.mdb")));
    // The environment belongs to the whole process, so the variable is taken out again before
    // later tests open their directories.
    qunsetenv("SONAVEL_DIRECTORY_DIR");
}

TEST_F(DirectoryTest, LinkedAccountLogsInWithoutDialogAndRaisesEvents)
{
    // The spies are attached before the login, because the signals are raised during the call.
    QSignalSpy requests(&directory, &clsVTDirectoryLocal::ContactLoginRequest);
    QSignalSpy logins(&directory, &clsVTDirectoryLocal::ContactLogin);
    // The last argument lets the running account log in without a dialog. No answers are lined up,
    // so a dialog showing here would hold the test up and not go unnoticed.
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

TEST_F(DirectoryTest, AUserNamedAsTheRunningAccountAndLinkedToNoneLogsInWithoutAPassword)
{
    // The first user bears the running account's name; what it is linked to decides.
    const int32_t me = directory.FindContactByLoginName(RunningAccount())->Reference;
    // One row for each state of the link: none, the running account, and another account.
    struct Case {
        const char* linked; // the user's linked account; "=" the running one
        bool withoutDialog;
    };
    const Case cases[] = {
        {"", true}, {"=", true}, {"someone-else", false}, // linked to another account: the password is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linked);
        directory.Logout();
        // Empties the answerer's record, so that no case carries over the boxes of the one before.
        answerer.Forget();
        // "=" becomes the running account's name, which is known only at run time; "" and
        // "someone-else" are stored as they stand.
        const QString linked = QString::fromLatin1(c.linked) == "=" ? RunningAccount() : QString::fromLatin1(c.linked);
        // Written straight to the table, so that the outcome of the case hangs on the login alone
        // and not on what a save permits.
        directory.database()->Execute("UPDATE Contacts SET LinkedAccount = ? WHERE Reference = ?", {linked, me});
        // Lined up in each case: where no dialog shows the answer goes unused, and where one does
        // the login returns 1 instead of waiting.
        AnswerLogins({"<cancel>"});
        EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), c.withoutDialog ? 0 : 1);
        EXPECT_EQ(directory.IsLoggedIn(), c.withoutDialog);
        directory.Logout();
        AnswerLogins({"<cancel>"});
        // LoginContact() is the other way in and must decide as Login() did. The user is looked up
        // again, so the contact handed over carries the link just written.
        EXPECT_EQ(directory.LoginContact(directory.FindContactByReference(me), 1, "Sonavel"), c.withoutDialog ? 0 : 1);
    }
}

TEST_F(DirectoryTest, PasswordLoginThroughTheDialog)
{
    AddUser("alice", "correct horse");
    directory.Logout();
    // A result of 0 means logged in and 1 cancelled; wrongMessages counts how often the refusal
    // was shown on the way.
    struct Case {
        QStringList answers;
        int32_t result;
        int wrongMessages;
    };
    // In the row "nobody:correct horse" the first dialog takes that answer and is refused with one
    // message; the list is then empty, so the next dialog is cancelled and the login returns 1.
    const Case cases[] = {
        {{"alice:correct horse"}, 0, 0},
        {{"ALICE:correct horse"}, 0, 0},                // login names are case-blind
        {{"alice:wrong", "alice:correct horse"}, 0, 1}, // a wrong password asks again
        {{"nobody:correct horse"}, 1, 1},               // unknown user, then cancel
        {{"alice:"}, 1, 1},                             // empty password
        {{"<cancel>"}, 1, 0},
    };
    for (const Case& c : cases) {
        // The count of messages below is meant for one case, so the boxes of the case before are
        // dropped.
        answerer.Forget();
        directory.Logout();
        AnswerLogins(c.answers);
        // With false as the last argument the dialog is shown even though the running account is
        // linked to a user.
        EXPECT_EQ(directory.Login(appSonavel, "Sonavel", false), c.result) << c.answers.join(',').toStdString();
        EXPECT_EQ(directory.IsLoggedIn(), c.result == 0);
        // An unknown user and a wrong password give the same text, so the message does not tell
        // which of the two was at fault.
        EXPECT_EQ(answerer.BoxTexts().count("The login name or password is not correct"), c.wrongMessages);
    }
}

// Naming the contact in the call only says who is to log in; it does not stand in for the
// password.
TEST_F(DirectoryTest, UserNamedByLoginContactStillGivesThePassword)
{
    const ContactPtr alice = AddUser("alice", "secret1");
    directory.Logout();
    // The one wrong answer is followed by the automatic cancel, which is what ends this login.
    AnswerLogins({"alice:wrong"});
    EXPECT_NE(directory.LoginContact(alice, 64, "Sonavel"), 0);
    EXPECT_FALSE(directory.IsLoggedIn());
    AnswerLogins({"alice:secret1"});
    EXPECT_EQ(directory.LoginContact(alice, 64, "Sonavel"), 0);
    EXPECT_EQ(directory.CurrentUser()->LoginName, "alice");
}

TEST_F(DirectoryTest, ContactThatCannotBeFoundIsRefused)
{
    // Never saved, so its Reference is still 0 and no stored contact matches it. A null contact
    // must be refused in the same way. No answers are lined up, as neither may get as far as a
    // dialog.
    const ContactPtr ghost = directory.NewContact(0);
    ghost->LoginName = "ghost";
    EXPECT_NE(directory.LoginContact(ghost, 64, "Sonavel"), 0);
    EXPECT_NE(directory.LoginContact(nullptr, 64, "Sonavel"), 0);
    EXPECT_FALSE(directory.IsLoggedIn());
}

TEST_F(DirectoryTest, CancelFlagOfTheLoginRequestRefusesTheLogin)
{
    // A lambda connected without a receiver runs directly inside the emit, so the flag is set
    // before the directory reads it.
    QObject::connect(&directory, &clsVTDirectoryLocal::ContactLoginRequest,
                     [](const ContactPtr&, bool* cancel) { *cancel = true; });
    QSignalSpy logins(&directory, &clsVTDirectoryLocal::ContactLogin);
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 1);
    EXPECT_FALSE(directory.IsLoggedIn());
    // The request comes before the login, and a refused request must not be followed by
    // ContactLogin.
    EXPECT_EQ(logins.size(), 0);
}

using DirectoryDeathTest = DirectoryTest;

// googletest runs suites whose names end in DeathTest ahead of the others, hence the second name
// for the same fixture.
TEST_F(DirectoryDeathTest, UnattendedLoginThatNeedsTheDialogEndsTheRun)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, instead of going on from a bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ui::SetUnattended(true);
    // The login runs and exits in the child alone. The parent compares the exit code and looks for
    // the text in the child's error output; its own directory stays logged out.
    EXPECT_EXIT(directory.Login(appSonavel, "Sonavel", false), ::testing::ExitedWithCode(ui::exitDialogNeeded),
                "needs a password");
    // The directory's own switch counts as well.
    ui::SetUnattended(false);
    // Set after the global switch is off again, so only the directory's own switch can cause the
    // second exit.
    directory.Unattended = true;
    EXPECT_EXIT(directory.Login(appSonavel, "Sonavel", false), ::testing::ExitedWithCode(ui::exitDialogNeeded),
                "login dialog");
    // A linked account needs no dialog, so it still logs in.
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
}

TEST_F(DirectoryTest, PasswordsAreStoredOnlyAsArgon2idHashes)
{
    AddUser("alice", "PlainTextSecret42");
    // Closed first, so that sqlite3 and the plain file reads below see what was left on disk.
    directory.CloseDirectoryDatabase();
    QProcess sqlite;
    sqlite.start("sqlite3", {directory.DatabasePath(), "SELECT PasswordHash FROM Contacts WHERE LoginName = 'alice'"});
    ASSERT_TRUE(sqlite.waitForFinished());
    EXPECT_TRUE(sqlite.readAllStandardOutput().startsWith("$argon2id$"));
    // Nowhere in the file set (database, log) is the password in the clear.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(directory.DatabasePath() + suffix);
        // The -wal file may be gone once the database is closed; a file that cannot be opened is
        // passed over.
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_FALSE(file.readAll().contains("PlainTextSecret42"));
        }
    }
    EXPECT_TRUE(VerifyPassword(HashPassword("x"), "x"));
    EXPECT_FALSE(VerifyPassword(HashPassword("x"), "y"));
    // Text that is no hash fails to verify, as does an empty one, even against an empty password.
    // So a user without a stored hash cannot be matched by typing nothing.
    EXPECT_FALSE(VerifyPassword("garbage", "x"));
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
}

TEST_F(DirectoryTest, RightsAreCheckedWhereContactsAreSavedAndDeleted)
{
    const ContactPtr alice = AddUser("alice", "pw"); // no directory rights
    // Saved by the first user, whom AddUser() left logged in with every right. It has no owner
    // set, and that makes it a shared contact.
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
    // An owner turns the contact into a personal one, so this save hangs on
    // CanSavePersonalContacts, which alice does not have yet.
    mine->Owner = alice->Reference;
    EXPECT_FALSE(directory.SaveContact(0, mine));
    // Raising one's own rights is refused; one's own details may change.
    ContactPtr me = directory.CurrentUser();
    // A copy is edited, because CurrentUser() hands out a shared pointer: writing through it would
    // change the logged-in user's rights in memory before the save could refuse them.
    ContactPtr edit = std::make_shared<Contact>(*me);
    edit->Rights.CanSaveUsers = true;
    EXPECT_FALSE(directory.SaveContact(me->Reference, edit));
    // Copied afresh, so that the refused right is not still in the contact when the phone number
    // is saved.
    edit = std::make_shared<Contact>(*me);
    edit->Phone2 = "555";
    EXPECT_TRUE(directory.SaveContact(me->Reference, edit)) << directory.LastError().toStdString();
    // Deleting another user needs CanSaveUsers.
    EXPECT_FALSE(directory.DeleteContact(directory.FindContactByLoginName(RunningAccount())->Reference));
    // The history is not hers to read.
    QVector<HistoryEntry> entries;
    // A range of a hundred years leaves out none of the test's entries; the false is a refusal and
    // not an empty result.
    EXPECT_FALSE(directory.History().Search(DateTimePair(QDate(2000, 1, 1), QTime()),
                                            DateTimePair(QDate(2100, 1, 1), QTime()), entries));

    // With the personal-contacts right she keeps her own contacts, and only hers.
    directory.Logout();
    // Back to the first user, since alice could not grant herself the right.
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // This object was made before alice saved her own phone number; the reload brings it up to
    // date before it is saved again.
    alice->Reload();
    alice->Rights.CanSavePersonalContacts = true;
    ASSERT_TRUE(directory.SaveContact(alice->Reference, alice));
    directory.Logout();
    AnswerLogins({"alice:pw"});
    // A new login, so that she is the current user again and has the right just granted.
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    // The same object that was refused above, unchanged: only her right differs.
    EXPECT_TRUE(directory.SaveContact(0, mine));
    EXPECT_TRUE(directory.DeleteContact(mine->Reference));
}

TEST_F(DirectoryTest, TheLastUserAdministratorStays)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // A copy again, so the check of CurrentUser() below shows what the directory holds and not the
    // test's own edit.
    ContactPtr me = std::make_shared<Contact>(*directory.CurrentUser());
    me->Rights.CanSaveUsers = false;
    EXPECT_FALSE(directory.SaveContact(me->Reference, me));
    // The refused save must leave the logged-in user as it was, not only the database.
    EXPECT_TRUE(directory.CurrentUser()->Rights.CanSaveUsers);
    EXPECT_FALSE(directory.DeleteContact(me->Reference)); // not oneself
}

TEST_F(DirectoryTest, ContactsAreSavedReadAndDeleted)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    ContactPtr contact = directory.NewContact(0);
    // The quote and the semicolon come back unchanged only if values reach the database apart from
    // the SQL text.
    contact->FullName = "Ann O'Brien; DROP TABLE Contacts";
    contact->Address = "1 Road\nTown";
    contact->Category = 3;
    contact->EMail2 = "ann@example.org";
    ASSERT_TRUE(directory.SaveContact(0, contact));
    // SaveContact() writes the new number into the object it was given; the lookups and the
    // deletion below depend on it.
    ASSERT_NE(contact->Reference, 0);
    const ContactPtr read = directory.FindContactByReference(contact->Reference);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->FullName, contact->FullName);
    EXPECT_EQ(read->Address, "1 Road\nTown");
    EXPECT_EQ(read->Category, 3);
    EXPECT_EQ(read->EMail2, "ann@example.org");

    contact->Phone1 = "999";
    // The phone was never saved, so the reload must bring back the stored empty one and report
    // success.
    ASSERT_TRUE(contact->Reload());
    EXPECT_EQ(contact->Phone1, ""); // edits dropped

    // A login name in use by another user is refused.
    ContactPtr twin = directory.NewContact(0);
    twin->FullName = "Twin";
    // In upper case, so the refusal also shows that the comparison of login names ignores case.
    twin->LoginName = RunningAccount().toUpper();
    EXPECT_FALSE(directory.SaveContact(0, twin));
    // A contact needs a name.
    EXPECT_FALSE(directory.SaveContact(0, directory.NewContact(0)));

    // Deleted twice on purpose: the second call finds no contact and must return false, not report
    // a success that did nothing.
    EXPECT_TRUE(directory.DeleteContact(contact->Reference));
    EXPECT_FALSE(directory.FindContactByReference(contact->Reference));
    EXPECT_FALSE(directory.DeleteContact(contact->Reference));

    ASSERT_TRUE(directory.SaveCategory(3, "Press"));
    EXPECT_EQ(directory.GetCategories().Item(3)->Name, "Press");
    // A category never saved gives a null item, so callers must check before they use it.
    EXPECT_FALSE(directory.GetCategories().Item(4));
}

TEST_F(DirectoryTest, HistoryEntriesAreStoredSearchedAndListed)
{
    // 0 says that nothing was stored; the entry numbers of stored ones are not 0.
    EXPECT_EQ(directory.History().AddEntry(64, 31, "Song Added", "1 - A", 1), 0); // nobody logged in
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // Moved back a second, as the searches move their end forward by one, so entries at the very
    // edges of the span are not missed.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_NE(directory.History().AddEntry(64, 31, "Song Added", "1 - A", 1), 0);
    EXPECT_NE(directory.History().AddEntry(64, 33, "Song Deleted", "1", 0), 0);
    // Belongs to another application than the two before it, which gives the filter something to
    // leave out.
    EXPECT_NE(directory.History().AddEntry(2, 3, "Edit Cart", "100", 1), 0);
    QVector<HistoryEntry> entries;
    // The last argument picks the application: 64 finds two of the three entries, 2 finds one, and
    // 0 takes those of any application.
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    // An assertion that ends the test, because the lines below index the list.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].Action, "Song Added");
    EXPECT_EQ(entries[0].Notes, "1 - A");
    EXPECT_EQ(entries[0].Success, 1);
    EXPECT_EQ(entries[1].Success, 0);
    EXPECT_EQ(entries[0].CurrentUserLogin, RunningAccount());
    // Both names are the running account's here, as its own user is logged in; the entry keeps the
    // directory's login and the computer's apart.
    EXPECT_EQ(entries[0].WindowsLogin, RunningAccount());
    EXPECT_FALSE(entries[0].SystemEvent);
    EXPECT_LT(entries[0].EntryNumber, entries[1].EntryNumber);
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 0));
    // Only a lower bound, since entries of other applications within the span are counted as well.
    EXPECT_GE(entries.size(), 3);
    // A date alone as the end includes the whole day.
    ASSERT_TRUE(
        directory.History().Search(DateTimePair(before), DateTimePair(QDate::currentDate(), QTime()), entries, 2));
    // The end is today's date with an invalid time. Read as midnight it would lie before the
    // entries and find none.
    EXPECT_EQ(entries.size(), 1);

    const auto actions = directory.History().GetActions(64);
    ASSERT_TRUE(actions);
    QComboBox combo;
    // The list holds one item for each action this application has stored: 31 and 33, so 2. The
    // text is the action's name and the item data its code.
    EXPECT_EQ(actions->FillComboBox(&combo), 2);
    EXPECT_EQ(combo.itemText(0), "Song Added");
    EXPECT_EQ(combo.itemData(1).toInt(), 33);
    // An application without entries gives a null list, not an empty one.
    EXPECT_FALSE(directory.History().GetActions(16));
}

TEST_F(DirectoryTest, HistoryBatchIsStoredWhole)
{
    QVector<HistoryEntry> batch(3);
    for (int i = 0; i < batch.size(); ++i) {
        batch[i].Application = 64;
        batch[i].ActionCode = 31;
        batch[i].Action = "Song Added";
        // Counts from 1, so the three notes are "1 - Title" to "3 - Title"; the trigger below
        // picks out the middle one by its text.
        batch[i].Notes = QString("%1 - Title").arg(i + 1);
        batch[i].Success = 1;
    }
    EXPECT_EQ(directory.History().AddEntries(batch), 0); // nobody logged in
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // An empty batch also gives 0, so 0 alone does not tell a failure from having nothing to
    // store.
    EXPECT_EQ(directory.History().AddEntries({}), 0);
    EXPECT_EQ(directory.History().AddEntries(batch), 3);
    QVector<HistoryEntry> entries;
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[2].Notes, "3 - Title");
    // The batch left the user's names blank; AddEntries() filled them in from the login.
    EXPECT_EQ(entries[2].CurrentUserLogin, RunningAccount());
    EXPECT_FALSE(entries[2].SystemEvent);

    // A batch the database refuses in part is stored not at all.
    directory.database()->Execute("CREATE TRIGGER refuse BEFORE INSERT ON History WHEN NEW.Notes = '2 - Title' "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The first entry is accepted before the second is refused, so the batch must be rolled back:
    // 0 is returned, and the search still finds the 3 of the first batch and not 4.
    EXPECT_EQ(directory.History().AddEntries(batch), 0);
    ASSERT_TRUE(directory.History().Search(DateTimePair(before), DateTimePair(QDateTime::currentDateTime().addSecs(1)),
                                           entries, 64));
    EXPECT_EQ(entries.size(), 3);
}

TEST_F(DirectoryTest, UserSettingsBelongToTheirUser)
{
    const ContactPtr alice = AddUser("alice", "pw");
    // The first user, whom AddUser() logged in; the object is used again later, when it is no
    // longer the current user.
    ContactPtr me = directory.CurrentUser();
    UserSettings mine = me->GetUserSettings();
    EXPECT_EQ(mine.GetSetting("Window.Left", "10"), "10");
    // The third argument is the setting's default. A value that differs from it is stored: 250
    // against 10.
    EXPECT_TRUE(mine.SaveSetting("Window.Left", "250", "10"));
    // Read with another spelling, as the names of settings ignore case.
    EXPECT_EQ(mine.GetSetting("window.left", "10"), "250");
    EXPECT_TRUE(mine.SaveSetting("Window.Left", "10", "10")); // the default removes it
    // Asked with a different default on purpose: had "10" been stored and not removed, it would
    // come back instead of "x".
    EXPECT_EQ(mine.GetSetting("Window.Left", "x"), "x");

    directory.Logout();
    AnswerLogins({"alice:pw"});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    // The settings object comes from a user who is not logged in, so the save is refused although
    // the object itself can be had.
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
    // ChangePassword() blocks in its dialog, so the answer is queued first and runs inside the
    // dialog's own event loop.
    QTimer::singleShot(0, qApp, [] {
        auto* dialog = qobject_cast<frmChangePassword*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Users who change their own password must give the old one; the card's dialog for setting
        // somebody's password has this field disabled.
        EXPECT_TRUE(dialog->txtOldPassword->isEnabled());
        dialog->txtOldPassword->setText("old");
        dialog->txtNewPassword->setText("new");
        dialog->txtConfirmPassword->setText("new");
        dialog->cmdOK->click();
    });
    EXPECT_TRUE(directory.CurrentUser()->ChangePassword());
    // Both passwords are tried: the new one must work and the old one must have stopped working.
    EXPECT_TRUE(directory.CheckPassword("alice", "new"));
    EXPECT_FALSE(directory.CheckPassword("alice", "old"));
}

TEST_F(DirectoryTest, ContactDialogAndControlSaveThroughTheDirectory)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // The dialog is never run modally; clicks on its buttons go straight to their handlers, and
    // result() tells how it would have closed.
    frmContactDialog dialog(&directory, directory.NewContact(0));
    QSignalSpy captions(dialog.ctlContact, &uContact::CaptionChanged);
    QSignalSpy states(dialog.ctlContact, &uContact::EditStateChanged);
    // An empty name is refused, and the card stays open.
    dialog.cmdSave->click();
    EXPECT_EQ(answerer.BoxTexts().value(0), "You must enter a name for this contact");
    // Still 0, neither accepted nor closed, as the refused save must leave the card open.
    EXPECT_EQ(dialog.result(), 0);
    QTest::keyClicks(dialog.ctlContact->txtFullName, "Bob");
    EXPECT_TRUE(dialog.ctlContact->Changed());
    // Three letters were typed but the state changed once, from unchanged to changed; the caption
    // follows the text as it is typed.
    EXPECT_EQ(states.size(), 1);
    EXPECT_EQ(captions.last().value(0).toString(), "Bob");
    dialog.ctlContact->txtCompany->setFocus();
    QTest::keyClicks(dialog.ctlContact->txtCompany, "Acme");
    dialog.cmdSave->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The card's own contact, which carries its new number after the save. The company is then
    // read from the directory, not from this object.
    const ContactPtr saved = dialog.ctlContact->Contact();
    ASSERT_NE(saved->Reference, 0);
    EXPECT_EQ(directory.FindContactByReference(saved->Reference)->Company, "Acme");
    // Saving makes the stored values the new starting point, so the card no longer counts as
    // changed.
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
    // The first user, alice and the shared contact make three.
    ASSERT_EQ(list.lvwContacts->topLevelItemCount(), 3);
    // Saved last but listed first: the list goes by name and not by the order of saving.
    EXPECT_EQ(list.lvwContacts->topLevelItem(0)->text(0), "Aaron Shared");
    list.SetShowAllContacts(false);
    // The setting is followed by a new load, after which the contact without a login name is gone
    // and two users are left.
    list.LoadContacts();
    EXPECT_EQ(list.lvwContacts->topLevelItemCount(), 2); // users only

    QSignalSpy selected(&list, &uContactsList::ContactSelected);
    QSignalSpy opened(&list, &uContactsList::OpenContact);
    QSignalSpy edited(&list, &uContactsList::EditContact);
    list.lvwContacts->setCurrentItem(list.lvwContacts->topLevelItem(1));
    EXPECT_EQ(selected.size(), 1);
    // Raises the tree's own signal in place of a double click, so the list's handling of it is
    // tested without mouse events.
    Q_EMIT list.lvwContacts->itemActivated(list.lvwContacts->topLevelItem(1), 0);
    EXPECT_EQ(opened.size(), 1);
    list.EditSelected();
    ASSERT_EQ(edited.size(), 1);
    // The signal carries the contact itself. It must be the one at index 1 of Contacts(), so rows
    // and contacts have to keep the same order.
    EXPECT_EQ(edited[0][0].value<ContactPtr>()->Reference, list.Contacts()[1]->Reference);
}

namespace {

// Answers the set-password dialogs that show from now on, one entry ("new|confirm" or
// "<cancel>") each, then Cancel; records whether each showed its rule and asked no old password.
QStringList g_passwordAnswers;
// One entry is added for each dialog shown, so the size of the list also counts the dialogs.
QStringList g_passwordRules;
int g_passwordGeneration = 0;

// Works as poll() does, with a counter and answers of its own, so login and password dialogs can
// be scripted apart from each other.
void pollPassword(int generation)
{
    if (generation != g_passwordGeneration)
        return;
    auto* dialog = qobject_cast<frmChangePassword*>(QApplication::activeModalWidget());
    // Queued before the dialog is looked at, so the chain lives on when none is there yet and
    // while a click is still being handled.
    QTimer::singleShot(5, qApp, [generation] { pollPassword(generation); });
    if (!dialog || !dialog->isVisible())
        return;
    // Both conditions must hold for the rule's text to be recorded; otherwise "<no rule>" stands
    // in its place and shows up when a test compares.
    g_passwordRules.append(dialog->lblRule->isVisible() && !dialog->txtOldPassword->isEnabled()
                               ? dialog->lblRule->text()
                               : QStringLiteral("<no rule>"));
    const QString answer = g_passwordAnswers.isEmpty() ? QStringLiteral("<cancel>") : g_passwordAnswers.takeFirst();
    if (answer == QLatin1String("<cancel>")) {
        dialog->cmdCancel->click();
        return;
    }
    // "short|short" fills both fields with "short", and "|" leaves both empty. Only the
    // confirmation may hold a further bar.
    dialog->txtNewPassword->setText(answer.section(QLatin1Char('|'), 0, 0));
    dialog->txtConfirmPassword->setText(answer.section(QLatin1Char('|'), 1));
    dialog->cmdOK->click();
}

void AnswerPasswords(const QStringList& answers)
{
    g_passwordAnswers = answers;
    // Cleared with the new answers, so the count of rules covers only the dialogs of this call.
    g_passwordRules.clear();
    const int generation = ++g_passwordGeneration;
    QTimer::singleShot(0, qApp, [generation] { pollPassword(generation); });
}

// Reads through the sqlite3 program and not the directory's connection, so it sees only what is
// committed. Columns come back joined by "|", and the final line break is trimmed off.
QString Sqlite(const QString& path, const QString& sql)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {path, sql});
    EXPECT_TRUE(sqlite.waitForFinished());
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

class UserAdministrationTest : public DirectoryTest {
protected:
    void TearDown() override
    {
        // Both chains are stopped: this one here, the login poll in the base's TearDown().
        ++g_passwordGeneration;
        DirectoryTest::TearDown();
    }
    // Looks the user up at each call, so a test can compare what the directory now gives and not
    // an object read earlier.
    ContactPtr Me() { return directory.FindContactByLoginName(RunningAccount()); }
    // The table's name is joined into the text because SQL cannot bind a name. It gives -1 without
    // a row, which no real count can equal.
    int Count(const QString& table)
    {
        jet::Statement statement = directory.database()->Prepare("SELECT COUNT(*) FROM " + table);
        return statement.Step() ? static_cast<int>(statement.ColumnInt64(0)) : -1;
    }
};

} // namespace

TEST_F(UserAdministrationTest, ANewUserMayUseTheProgramAndNothingMore)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    ContactPtr bob = directory.NewContact(0);
    // No right is set in this test: what is read back are the defaults a new user gets.
    bob->FullName = "Bob";
    bob->LoginName = "bob";
    ASSERT_TRUE(directory.SaveContact(0, bob)) << directory.LastError().toStdString();
    const ContactPtr read = directory.FindContactByLoginName("bob");
    EXPECT_EQ(read->ProgramRights, (ProgramRights{true, false, false}));
    EXPECT_EQ(read->Rights, Rights{});
    EXPECT_FALSE(read->DirectoryRights.CanEditContacts);
}

TEST_F(UserAdministrationTest, NobodyChangesTheirOwnRightsAndTheLastAdministratorStays)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    const int32_t me = directory.CurrentUser()->Reference;
    ContactPtr other = directory.NewContact(0);
    other->FullName = "Other Admin";
    other->LoginName = "other";
    // Saved with the defaults of a new user, so at this point only the first user holds both
    // administrator rights.
    ASSERT_TRUE(directory.SaveContact(0, other));

    // The logged-in administrator, even with CanSaveUsers, changes none of their own rights.
    struct Change {
        // Names the case in a failure's output; the function beside it makes a single edit on the
        // contact it is given.
        const char* what;
        std::function<void(Contact&)> apply;
    };
    const Change own[] = {
        {"CanSchedule", [](Contact& c) { c.ProgramRights.CanSchedule = false; }},
        {"CanEditContacts", [](Contact& c) { c.DirectoryRights.CanEditContacts = false; }},
        {"CanViewHistory", [](Contact& c) { c.Rights.CanViewHistory = false; }},
    };
    for (const Change& change : own) {
        // A new copy for each change, so that a refusal is due to one right and not to those taken
        // away before it.
        auto edit = std::make_shared<Contact>(*Me());
        change.apply(*edit);
        EXPECT_FALSE(directory.SaveContact(me, edit)) << change.what;
        EXPECT_EQ(directory.LastError(), "You cannot change your own rights") << change.what;
    }
    EXPECT_EQ(Me()->ProgramRights, (ProgramRights{true, true, true}));

    // Logged in as the other user (who may save users), the first user is the last one holding both
    // CanSaveUsers and CanAdminister: neither may go, nor the user.
    other->Rights.CanSaveUsers = true;
    // Other may now save users but still lacks CanAdminister, so the first user remains the only
    // one with both rights.
    ASSERT_TRUE(directory.SaveContact(other->Reference, other)) << directory.LastError().toStdString();
    directory.Logout();
    // The link moves from the first user to other, so the next login without a dialog is other's.
    // Written by SQL, as the saves under test would apply their own rules.
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = '' WHERE Reference = ?", {me});
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = ? WHERE LoginName = 'other'",
                                  {RunningAccount()});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // The first user still bears the running account's name, but a link to the account goes before
    // a matching name. The test ends here if the wrong user is in, as the cases below would then
    // mean nothing.
    ASSERT_EQ(directory.CurrentUser()->LoginName, "other");
    // Clearing the login name belongs here too: a contact without one is no user any more, and its
    // rights would go with it.
    const Change losing[] = {
        {"CanSaveUsers", [](Contact& c) { c.Rights.CanSaveUsers = false; }},
        {"CanAdminister", [](Contact& c) { c.ProgramRights.CanAdminister = false; }},
        {"login name", [](Contact& c) { c.LoginName.clear(); }},
    };
    for (const Change& change : losing) {
        // Read from the directory for each case, as the edit before it was refused and must not be
        // carried along.
        auto edit = directory.FindContactByReference(me);
        change.apply(*edit);
        EXPECT_FALSE(directory.SaveContact(me, edit)) << change.what;
        EXPECT_EQ(directory.LastError(),
                  "The last user who may save users and administer the program keeps both rights")
            << change.what;
    }
    EXPECT_FALSE(directory.DeleteContact(me));
    EXPECT_EQ(directory.LastError(), "The last user who may save users and administer the program cannot be deleted");
    EXPECT_TRUE(directory.FindContactByReference(me));
    // Rights other than those two still change.
    auto edit = directory.FindContactByReference(me);
    // Still logged in as other, who may change another user's rights as long as the two that count
    // stay in place.
    edit->ProgramRights.CanSchedule = false;
    EXPECT_TRUE(directory.SaveContact(me, edit)) << directory.LastError().toStdString();

    // Once the first user makes the other one an administrator too, the first may lose them.
    directory.Logout();
    // The link moves back, so that the first user is the one to grant the right: other could not
    // give it to itself.
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = '' WHERE LoginName = 'other'");
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = ? WHERE Reference = ?", {RunningAccount(), me});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    other = directory.FindContactByLoginName("other");
    other->ProgramRights.CanAdminister = true;
    ASSERT_TRUE(directory.SaveContact(other->Reference, other));
    directory.Logout();
    // And once more to other, who now holds both rights and can therefore take one from the first
    // user.
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = '' WHERE Reference = ?", {me});
    directory.database()->Execute("UPDATE Contacts SET LinkedAccount = ? WHERE LoginName = 'other'",
                                  {RunningAccount()});
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    // Read again, since the object used above dates from before the links were moved.
    edit = directory.FindContactByReference(me);
    edit->Rights.CanSaveUsers = false;
    // The same change was refused in the table above; it passes now because a second holder of
    // both rights exists.
    EXPECT_TRUE(directory.SaveContact(me, edit)) << directory.LastError().toStdString();
    EXPECT_FALSE(directory.DeleteContact(directory.CurrentUser()->Reference)); // not oneself
    // Deleting the first user was refused before and passes now, for the same reason.
    EXPECT_TRUE(directory.DeleteContact(me));
}

TEST_F(UserAdministrationTest, BadLoginNamesAreRefusedAndNothingIsStored)
{
    AddUser("alice", "password1");
    // Counted after alice is stored: the refused saves below must leave both tables at these
    // numbers, so neither a contact nor a row of rights may be left behind.
    const int contacts = Count("Contacts");
    const int rights = Count("ProgramRights");
    // " Alice " shows that blanks around a name and its case do not make it a new one. Three
    // blanks are a blank login name and refused, while an empty one would make a plain contact.
    // 0x7f is the delete character and 0x200b a zero-width space, neither of which can be seen in
    // a list.
    struct Case {
        QString login;
        QString message;
    } cases[] = {
        {"ALICE", "The login name is already in use"},
        {" Alice ", "The login name is already in use"},
        {"   ", "A login name cannot be blank"},
        {"bo\tb", "A login name cannot contain control characters"},
        {"bob\n", "A login name cannot contain control characters"},
        {QString("bo") + QChar(0x7f) + "b", "A login name cannot contain control characters"},
        {QString("bo") + QChar(0x200b) + "b", "A login name cannot contain control characters"},
    };
    for (const Case& c : cases) {
        ContactPtr contact = directory.NewContact(0);
        contact->FullName = "Someone";
        contact->LoginName = c.login;
        EXPECT_FALSE(directory.SaveContact(0, contact)) << c.login.toStdString();
        EXPECT_EQ(directory.LastError(), c.message) << c.login.toStdString();
        // A refused save must not give the object a number, or it would pass for a stored contact.
        EXPECT_EQ(contact->Reference, 0);
    }
    EXPECT_EQ(Count("Contacts"), contacts);
    EXPECT_EQ(Count("ProgramRights"), rights);

    // The card says the same before it stores anything.
    frmContactDialog dialog(&directory, directory.NewContact(0));
    dialog.ctlContact->txtFullName->setText("Someone");
    for (const Case& c : cases) {
        answerer.Forget();
        dialog.ctlContact->txtLoginName->setText(c.login);
        EXPECT_FALSE(dialog.ctlContact->ValidateDetails(true)) << c.login.toStdString();
        // The whole list is compared, so exactly one box may show for each name; that is why the
        // record is emptied at the top of the loop.
        EXPECT_EQ(answerer.BoxTexts(), QStringList{c.message}) << c.login.toStdString();
    }
    EXPECT_EQ(Count("Contacts"), contacts);
}

TEST_F(UserAdministrationTest, CardRightsPageAndSetPasswordFollowTheUsersRights)
{
    // AddUser() leaves the first user logged in, so the card is first seen with an administrator's
    // rights.
    const ContactPtr alice = AddUser("alice", "password1"); // may save nothing
    const ContactPtr admin = Me();
    uContact card;
    card.SetDirectory(&directory);
    const int rightsPage = card.tabContact->indexOf(card.pageRights);
    // The page is looked up by its widget; the test ends if it has moved, as its index is used
    // from here on.
    ASSERT_EQ(rightsPage, 4);
    EXPECT_EQ(card.tabContact->tabText(rightsPage), "Rights");

    // A plain contact has no Rights page; typing a login name shows it with Can Use alone.
    card.SetContact(directory.NewContact(0));
    EXPECT_FALSE(card.tabContact->isTabVisible(rightsPage));
    // A contact without a login name cannot log in, so there is no password to set.
    EXPECT_FALSE(card.cmdSetPassword->isEnabled());
    // Set by code and not typed, and the page must still appear at once, without a save.
    card.txtLoginName->setText("carol");
    EXPECT_TRUE(card.tabContact->isTabVisible(rightsPage));
    EXPECT_TRUE(card.chkCanUse->isChecked());
    for (QCheckBox* box : {card.chkCanAdminister, card.chkCanSchedule, card.chkCanEditContacts, card.chkCanSaveContacts,
                           card.chkCanSaveUsers, card.chkCanSavePersonalContacts, card.chkCanViewHistory})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(card.lblRightsNote->text().contains("Can Use"));
    // Without a password a user logs in only from the account of its login name: the note says so.
    EXPECT_TRUE(card.lblRightsNote->text().contains("without one, only from the computer account whose name is its "
                                                    "login name"));

    // The four rows pair the user logged in with the card shown; "may" is expected of the rights
    // boxes and of the password button alike.
    struct Case {
        const char* who;
        ContactPtr shown;
        bool loggedInAsAlice;
        bool may;
        const char* note;
    } cases[] = {
        {"administrator on another user", alice, false, true, "nothing more"},
        {"administrator on their own card", admin, false, false, "You cannot change your own rights."},
        {"user without CanSaveUsers", admin, true, false, "Only a user who may save users"},
        {"user without CanSaveUsers on their own card", alice, true, false, "You cannot change your own rights."},
    };
    for (const Case& c : cases) {
        directory.Logout();
        if (c.loggedInAsAlice) {
            // Alice is linked to no account and does not bear the running one's name, so she has
            // to come in through the dialog.
            AnswerLogins({"alice:password1"});
            ASSERT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
        } else {
            ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
        }
        // Set after the login, as what the card allows depends on who is logged in when the
        // contact is shown.
        card.SetContact(directory.FindContactByReference(c.shown->Reference));
        EXPECT_TRUE(card.tabContact->isTabVisible(rightsPage)) << c.who; // everyone sees them
        EXPECT_EQ(card.MayChangeRights(), c.may) << c.who;
        EXPECT_EQ(card.chkCanAdminister->isEnabled(), c.may) << c.who;
        EXPECT_EQ(card.chkCanViewHistory->isEnabled(), c.may) << c.who;
        EXPECT_EQ(card.cmdSetPassword->isEnabled(), c.may) << c.who;
        EXPECT_TRUE(card.lblRightsNote->text().contains(c.note)) << c.who;
        if (!c.may) {
            // No answers are lined up, so a dialog opening here would block the test.
            EXPECT_FALSE(card.SetNewPassword()) << c.who << " (refused without a dialog)";
            continue;
        }
        // The ticks go into the contact only where they may be changed.
        card.chkCanSchedule->click();
        EXPECT_TRUE(card.Changed());
        // Copies the ticks from the boxes into the card's contact; nothing is stored, and the next
        // round reads its contact from the directory again.
        card.ApplyChanges();
        EXPECT_TRUE(card.Contact()->ProgramRights.CanSchedule);
        // A fixed size, so that the two pictures do not vary with the card's own choice of size.
        card.resize(520, 420);
        card.tabContact->setCurrentIndex(rightsPage);
        testsupport::SaveWindowShot(card, "uContact-rights");
        card.tabContact->setCurrentIndex(1);
        testsupport::SaveWindowShot(card, "uContact-login");
    }

    // Behind the card, alice's save of a rights change is refused.
    ContactPtr edit = directory.FindContactByReference(admin->Reference);
    edit->ProgramRights.CanSchedule = false;
    // The last two cases logged in as alice, and she still is. The directory must refuse on its
    // own, without relying on the card's disabled boxes.
    EXPECT_FALSE(directory.SaveContact(admin->Reference, edit));
    edit = directory.FindContactByReference(alice->Reference);
    edit->ProgramRights.CanAdminister = true;
    EXPECT_FALSE(directory.SaveContact(alice->Reference, edit));
    // Read anew, since the edited object carries the refused right whatever was stored.
    EXPECT_FALSE(directory.FindContactByReference(alice->Reference)->ProgramRights.CanAdminister);
}

TEST_F(UserAdministrationTest, SetPasswordStoresAnArgon2idHashAndTheHistoryNeverThePassword)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    const QString secret = "Tr0ub4dor&3xyz";
    uContact card;
    card.SetDirectory(&directory);
    card.SetContact(directory.NewContact(0));
    card.txtFullName->setText("Bob");
    card.txtLoginName->setText("bob");
    // One right beyond the default, so that the history of the first save has two to name: CanUse
    // and CanSchedule.
    card.chkCanSchedule->click();
    // A new contact takes the password with its save.
    AnswerPasswords({"|", "short|short", secret + "|" + secret + "x", secret + "|" + secret});
    // One call goes through four dialogs: empty, too short and not confirmed are each refused with
    // a message and asked again, and the fourth pair is taken. Hence three boxes and four recorded
    // rules.
    ASSERT_TRUE(card.SetNewPassword());
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"The new password cannot be empty", "The password must have at least 8 characters",
                           "The new password and its confirmation are not the same"}));
    EXPECT_EQ(g_passwordRules.value(0), "The password must have at least 8 characters; it cannot be empty.");
    EXPECT_EQ(g_passwordRules.size(), 4);
    // There is no stored user to attach a hash to yet, so the password waits in the card's contact
    // for the save.
    EXPECT_EQ(card.lblPassword->text(), "Stored when the contact is saved");
    card.ApplyChanges();
    ASSERT_TRUE(directory.SaveContact(0, card.Contact())) << directory.LastError().toStdString();
    EXPECT_TRUE(directory.CheckPassword("bob", secret));
    card.ContactSaved(); // as the contact window does after its save
    EXPECT_EQ(card.lblPassword->text(), "A password is set");

    // A stored user's password is stored at once, alone.
    card.SetContact(directory.FindContactByLoginName("bob"));
    EXPECT_EQ(card.lblPassword->text(), "A password is set");
    // An unsaved edit planted on the card: the company must still be empty in the database after
    // the password has been stored.
    card.txtCompany->setText("not saved");
    answerer.Forget();
    AnswerPasswords({"NewSecret123|NewSecret123"});
    ASSERT_TRUE(card.SetNewPassword());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The password of 'bob' has been set"});
    EXPECT_TRUE(directory.CheckPassword("bob", "NewSecret123"));
    // The first password must stop working, which shows that the new hash took the place of the
    // old one.
    EXPECT_FALSE(directory.CheckPassword("bob", secret));
    EXPECT_EQ(directory.FindContactByLoginName("bob")->Company, "");
    AnswerPasswords({"<cancel>"});
    EXPECT_FALSE(card.SetNewPassword());

    // A password the database refuses leaves the old hash, and the card says so.
    const QString hash = Sqlite(directory.DatabasePath(), "SELECT PasswordHash FROM Contacts WHERE LoginName = 'bob'");
    // The trigger fires only for updates of PasswordHash, so it makes the storing of a password
    // fail and leaves other saves as they are.
    directory.database()->Execute("CREATE TRIGGER refuse BEFORE UPDATE OF PasswordHash ON Contacts "
                                  "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    answerer.Forget();
    AnswerPasswords({"Another1234|Another1234"});
    EXPECT_FALSE(card.SetNewPassword());
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("The password could not be stored, so the old one stays: "));
    // The password set before still works after the failed change, as the message has told the
    // user.
    EXPECT_TRUE(directory.CheckPassword("bob", "NewSecret123"));
    directory.database()->Execute("DROP TRIGGER refuse");

    // What sqlite3 reads back: an Argon2id hash, the history of each change of rights and each
    // password set (who, whom), and never a password.
    directory.CloseDirectoryDatabase();
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << hash.toStdString();
    // Three passwords were accepted by the dialogs but only two were stored, one with the first
    // save and one from the card, so there are two rows with code 4. The attempt the trigger
    // refused leaves none. One arg() call fills in each %1.
    EXPECT_EQ(Sqlite(clsVTDirectoryLocal::DatabasePath(),
                     "SELECT Application, ActionCode, Action, Notes, CurrentUserLogin FROM History "
                     "WHERE ActionCode IN (3, 4) ORDER BY EntryNumber"),
              QString("1|3|User Rights Changed|bob: CanUse on, CanSchedule on|%1\n"
                      "1|4|User Password Set|bob|%1\n"
                      "1|4|User Password Set|bob|%1")
                  .arg(RunningAccount()));
    const QString all = Sqlite(clsVTDirectoryLocal::DatabasePath(), "SELECT * FROM History");
    // Includes the password that was refused as too short and the one the database refused: failed
    // attempts must leave no trace of the text either.
    for (const QString& password : {secret, QString("NewSecret123"), QString("Another1234"), QString("short")})
        EXPECT_FALSE(all.contains(password)) << password.toStdString();
}

TEST_F(UserAdministrationTest, TheMachineAccountStillLogsInWithoutAPassword)
{
    // The linked account has no hash, and a Null or empty hash never verifies.
    EXPECT_FALSE(Me()->HasPassword());
    // Having no password is not the same as having an empty one: the check of an empty text fails.
    EXPECT_FALSE(directory.CheckPassword(RunningAccount(), ""));
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    directory.Logout();
    EXPECT_EQ(directory.LoginContact(Me(), 64, "Sonavel"), 0);
    directory.Logout();
    // The trailing colon gives an empty password. The dialog takes it because the user belongs to
    // the running account, whereas alice with an empty password is refused in the dialog's own
    // test.
    AnswerLogins({RunningAccount() + ":"});
    EXPECT_EQ(directory.Login(appSonavel, "Sonavel", false), 0);
    EXPECT_EQ(directory.CurrentUser()->LoginName, RunningAccount());
}

// Two copies of the program, each with its own connection to the directory: a save writes only
// the fields its user changed, and one another user changed since is refused.
TEST_F(DirectoryTest, AContactSaveKeepsAnotherUsersChangeAndRefusesToWriteOverIt)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    ContactPtr added = directory.NewContact(0);
    added->FullName = "Ann Other";
    ASSERT_TRUE(directory.SaveContact(0, added)) << directory.LastError().toStdString();
    clsVTDirectoryLocal second;
    bool failed = true;
    second.OpenDefault(true, failed);
    ASSERT_FALSE(failed) << second.LastError().toStdString();
    ASSERT_EQ(second.Login(appSonavel, "Sonavel", true), 0);
    // Both copies are read before either is changed, so each starts from the same stored values:
    // no phone and no company.
    const ContactPtr theirs = second.FindContactByReference(added->Reference);
    const ContactPtr mine = directory.FindContactByReference(added->Reference);
    ASSERT_TRUE(theirs && mine);

    theirs->Phone1 = "555 0100";
    ASSERT_TRUE(second.SaveContact(theirs->Reference, theirs)) << second.LastError().toStdString();
    mine->Company = "Radio Co";
    // This copy still has an empty phone. A save that wrote the whole record would wipe the number
    // the other connection has just stored.
    ASSERT_TRUE(directory.SaveContact(mine->Reference, mine)) << directory.LastError().toStdString();
    // Read through the second connection, so it shows what the first one committed and not what it
    // holds in memory.
    ContactPtr stored = second.FindContactByReference(added->Reference);
    EXPECT_EQ(stored->Phone1, "555 0100");
    EXPECT_EQ(stored->Company, "Radio Co");

    // Saved again, the card still keeps the other user's phone; the same field changed is refused.
    mine->JobTitle = "Producer";
    ASSERT_TRUE(directory.SaveContact(mine->Reference, mine)) << directory.LastError().toStdString();
    // Their copy was read with an empty company, while "Radio Co" is stored by now: the same field
    // has changed on both sides, and the save must not choose between them.
    theirs->Company = "Other Co";
    EXPECT_FALSE(second.SaveContact(theirs->Reference, theirs));
    EXPECT_EQ(second.LastError(),
              "Another user has changed this contact since you opened it.\n\nCompany: stored \"Radio Co\", typed "
              "\"Other Co\".");
    stored = directory.FindContactByReference(added->Reference);
    EXPECT_EQ(stored->Phone1, "555 0100");
    EXPECT_EQ(stored->Company, "Radio Co");
    // The refused save leaves the record as it stood, with the fields saved from both connections
    // side by side.
    EXPECT_EQ(stored->JobTitle, "Producer");
    second.CloseDirectoryDatabase();
}

// The Rights page's descriptions wrap at the card's width; at the size the card first takes, and at
// narrower ones the window may be dragged to, every line of each shows whole: no label is given less
// height than its wrapped text needs.
TEST_F(UserAdministrationTest, RightsPageWrappedTextsGetTheHeightTheyNeed)
{
    ASSERT_EQ(directory.Login(appSonavel, "Sonavel", true), 0);
    uContact card;
    card.SetDirectory(&directory);
    card.SetContact(directory.NewContact(0));
    // The Rights page is hidden for a contact without a login name, so one is set before the page
    // is chosen.
    card.txtLoginName->setText("carol");
    card.tabContact->setCurrentWidget(card.pageRights);
    const QSize first = card.sizeHint();
    // Three widths: the card's own choice, four fifths of it (500 would become 400) and its
    // smallest. Narrower text wraps into more lines, so a height that fits the first may be too
    // low for the others.
    for (const QSize& size : {first, QSize(first.width() * 4 / 5, first.height()), card.minimumSizeHint()}) {
        card.resize(size);
        card.show();
        // Resizing only posts layout work; the labels have their final sizes after the events are
        // handled.
        QCoreApplication::processEvents();
        for (QLabel* label : card.pageRights->findChildren<QLabel*>()) {
            // Labels of a single line or without text have no wrapped height to compare.
            if (!label->wordWrap() || label->text().isEmpty())
                continue;
            const QRect room = label->contentsRect();
            // The height of 100000 is merely more than any text needs, so the width alone decides
            // where lines break and the result is the height the text takes.
            const int need = label->fontMetrics()
                                 .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, label->text())
                                 .height();
            // The message gives the size asked for beside the card's real one, as the two may
            // differ when the card will not go so small.
            EXPECT_GE(room.height(), need) << label->objectName().toStdString() << " at " << size.width() << "x"
                                           << size.height() << " (card " << card.width() << "x" << card.height() << ")";
        }
    }
}
