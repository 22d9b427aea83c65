// Users made from the program alone: an administrator adds a user on a contact card, ticks its
// rights, gives it a password, and the user then logs in (File > Login as a different User) with
// the menus its rights open; the machine's own account still logs in without a password.

#include "MainWindowTestSupport.h"

#include "app/admin/frmContact.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/main/ProgramServices.h"
#include "app/main/frmMain.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/directory/DirectoryDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

using namespace maintest;

namespace {

// Fills the login and set-password dialogs that show from now on, in turn, from one list:
// "login:password" for a login, "new|confirm" for a password; then Cancel.
QStringList g_answers;
int g_generation = 0;

void poll(int generation)
{
    if (generation != g_generation)
        return;
    QTimer::singleShot(5, qApp, [generation] { poll(generation); });
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    const QString answer = g_answers.isEmpty() ? QString() : g_answers.takeFirst();
    if (auto* login = qobject_cast<VTDirectory::frmLogin*>(modal)) {
        if (answer.isEmpty())
            return login->cmdCancel->click();
        login->txtLoginName->setText(answer.section(':', 0, 0));
        login->txtPassword->setText(answer.section(':', 1));
        login->cmdOK->click();
    } else if (auto* password = qobject_cast<VTDirectory::frmChangePassword*>(modal)) {
        if (answer.isEmpty())
            return password->cmdCancel->click();
        password->txtNewPassword->setText(answer.section('|', 0, 0));
        password->txtConfirmPassword->setText(answer.section('|', 1));
        password->cmdOK->click();
    }
}

void Answer(const QStringList& answers)
{
    g_answers = answers;
    const int generation = ++g_generation;
    QTimer::singleShot(0, qApp, [generation] { poll(generation); });
}

class UserAdministration : public MainFixture {
protected:
    void TearDown() override
    {
        ++g_generation;
        State().DebugLevel = 0;
        main.reset();
        MainFixture::TearDown();
    }
    std::vector<frmContact*> Cards() const
    {
        std::vector<frmContact*> windows;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<frmContact*>(sub->widget()))
                windows.push_back(w);
        return windows;
    }
    // File > Login as a different User, answered with "login:password".
    void LoginAs(const QString& answer)
    {
        Answer({answer});
        main->Click("mnuLogin");
        QApplication::processEvents();
    }
    std::unique_ptr<frmMain> main;
};

struct NewUser {
    QString login;
    bool administer, schedule, editContacts, saveUsers;
};

TEST_F(UserAdministration, AnAdministratorMakesUsersWhoLogInWithTheRightsGiven)
{
    InstallProgramServices();
    MakeStation("only.mdb");
    main = std::make_unique<frmMain>();
    Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
    ASSERT_TRUE(main->Load());
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    ASSERT_TRUE(directory && directory->IsLoggedIn());
    const QString machine = directory->CurrentUser()->LoginName;
    State().DebugLevel = -1; // every trace line: none may hold a password

    const NewUser users[] = {
        {"sam", false, true, false, false},
        {"ada", true, false, true, true},
    };
    for (const NewUser& u : users) {
        const QString password = u.login + "-Secret-99";
        // As the machine's account (it logs in without a password): Contacts/Users > Add New.
        if (directory->CurrentUser()->LoginName != machine)
            LoginAs(machine + ":");
        ASSERT_EQ(directory->CurrentUser()->LoginName, machine);
        main->Click("mnuUsersNew");
        QApplication::processEvents();
        ASSERT_EQ(Cards().size(), 1U);
        frmContact* card = Cards()[0];
        VTDirectory::uContact* c = card->ctlContact;
        c->txtFullName->setText(u.login + " Person");
        c->txtLoginName->setText(u.login);
        c->SetChanged(true);
        EXPECT_TRUE(c->chkCanUse->isChecked()) << "a new user may use the program";
        ASSERT_TRUE(c->chkCanAdminister->isEnabled());
        c->chkCanAdminister->setChecked(u.administer);
        c->chkCanSchedule->setChecked(u.schedule);
        c->chkCanEditContacts->setChecked(u.editContacts);
        c->chkCanSaveUsers->setChecked(u.saveUsers);
        answerer.Forget();
        ASSERT_TRUE(card->SaveDetails()) << answerer.BoxTexts().join('|').toStdString();
        ASSERT_TRUE(c->cmdSetPassword->isEnabled());
        Answer({password + "|" + password});
        c->cmdSetPassword->click();
        EXPECT_TRUE(answerer.BoxTexts().contains("The password of '" + u.login + "' has been set"));

        // The user logs in and finds the menus its rights allow.
        LoginAs(u.login + ":" + password);
        ASSERT_TRUE(directory->IsLoggedIn()) << u.login.toStdString();
        ASSERT_EQ(directory->CurrentUser()->LoginName, u.login);
        EXPECT_TRUE(Cards().empty()) << "the login closed the card";
        EXPECT_EQ(main->Item("mnuSettings")->isEnabled(), u.administer) << u.login.toStdString();
        EXPECT_EQ(main->Item("mnuBackupRestore")->isEnabled(), u.administer) << u.login.toStdString();
        EXPECT_EQ(main->Item("mnuUsers")->isEnabled(), u.editContacts) << u.login.toStdString();
        main->DisplayMenuTab(5);
        answerer.Forget();
        main->SideMenuClick(1);
        EXPECT_EQ(answerer.BoxTexts().contains("You do not have the correct Access Rights to Schedule"), !u.schedule)
            << u.login.toStdString();

        // Its own card shows its rights, which it cannot change, and no Set Password.
        QWidget* own = main->OpenContactWindow(directory->CurrentUser());
        ASSERT_TRUE(own);
        VTDirectory::uContact* mine = static_cast<frmContact*>(own)->ctlContact;
        EXPECT_TRUE(mine->tabContact->isTabVisible(mine->tabContact->indexOf(mine->pageRights)));
        EXPECT_EQ(mine->chkCanSchedule->isChecked(), u.schedule);
        EXPECT_FALSE(mine->chkCanSchedule->isEnabled());
        EXPECT_FALSE(mine->cmdSetPassword->isEnabled());
        auto edit = directory->FindContactByReference(directory->CurrentUser()->Reference);
        edit->ProgramRights.CanSchedule = !u.schedule;
        EXPECT_FALSE(directory->SaveContact(edit->Reference, edit));
        main->MdiArea()->closeAllSubWindows();
    }

    // The machine's account still logs in as before, and nothing traced a password.
    LoginAs(machine + ":");
    EXPECT_EQ(directory->CurrentUser()->LoginName, machine);
    EXPECT_TRUE(main->Item("mnuSettings")->isEnabled());
    const QString path = VTDirectory::clsVTDirectoryLocal::DatabasePath();
    QProcess sqlite;
    sqlite.start("sqlite3", {path, "SELECT LoginName || ' ' || PasswordHash FROM Contacts WHERE PasswordHash <> '' "
                                   "ORDER BY LoginName; SELECT * FROM History;"});
    ASSERT_TRUE(sqlite.waitForFinished());
    const QString out = QString::fromUtf8(sqlite.readAllStandardOutput());
    EXPECT_TRUE(out.contains("ada $argon2id$")) << out.toStdString();
    EXPECT_TRUE(out.contains("sam $argon2id$")) << out.toStdString();
    EXPECT_TRUE(out.contains("User Rights Changed|ada: CanUse on, CanAdminister on, CanEditContacts on, "
                             "CanSaveUsers on"))
        << out.toStdString();
    QFile trace(GeneralFunctions::DebugTraceFile(QDateTime::currentDateTime()));
    const QByteArray traced = trace.open(QIODevice::ReadOnly) ? trace.readAll() : QByteArray();
    for (const NewUser& u : users) {
        EXPECT_FALSE(out.contains(u.login + "-Secret-99"));
        EXPECT_FALSE(traced.contains((u.login + "-Secret-99").toUtf8()));
    }
}

} // namespace
