/*
 * Adds the demonstration's second user to the local directory database and hands back the login
 * name with a newly drawn password. AddDemonstrationUser opens the directory, checks that the
 * running account may save users, logs in, writes the user and closes the directory again. A
 * failing step raises an error; the catch block then closes the directory, removes its files if
 * this call made them, and passes the error on.
 */
#include "tools/stationgen/DemoUsers.h"

#include "platform/directory/Directory.h"
#include "platform/vbrt/Err.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace stationgen {

namespace {

// Letters and digits that read back unmistakably.
constexpr char kPasswordCharacters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";

// The directory's own reason is read here, before the catch block of AddDemonstrationUser closes
// the directory.
[[noreturn]] void fail(const QString& step, const VTDirectory::clsVTDirectoryLocal& directory)
{
    vbrt::Raise(vbrt::errPathFileAccess, step + QStringLiteral(": ") + directory.LastError());
}

} // namespace

QString DemonstrationUserLogin()
{
    return QStringLiteral("scheduler");
}

QString DemonstrationUserName()
{
    return QStringLiteral("Station Scheduler");
}

QString RandomPassword(int length)
{
    // The array ends in a zero byte that sizeof counts; less one, bounded() draws from the first
    // letter to the 9 and never that byte.
    constexpr int kChoices = static_cast<int>(sizeof kPasswordCharacters) - 1;
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password.append(QLatin1Char(kPasswordCharacters[QRandomGenerator::system()->bounded(kChoices)]));
    return password;
}

void RemoveDirectoryDatabase()
{
    const QString path = VTDirectory::clsVTDirectoryLocal::DatabasePath();
    // The suffixed names are SQLite's side files; one left behind could be taken for part of a
    // later database of the same name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

DemonstrationUser AddDemonstrationUser()
{
    DemonstrationUser made;
    made.LoginName = DemonstrationUserLogin();
    made.FullName = DemonstrationUserName();
    // Asked before OpenDefault, which may make the file; afterwards the answer would no longer
    // tell the two cases apart.
    made.MadeDirectory = !QFileInfo::exists(VTDirectory::clsVTDirectoryLocal::DatabasePath());
    VTDirectory::clsVTDirectoryLocal directory;
    directory.Unattended = true;
    try {
        bool failed = false;
        directory.OpenDefault(true, failed);
        if (failed)
            fail(QStringLiteral("The directory could not be opened"), directory);
        // The user linked to this account makes the new one, as an administrator would in the
        // program. Without one the login would need a password nobody can give here.
        const QString account = VTDirectory::RunningAccount();
        QVector<VTDirectory::ContactPtr> users;
        directory.GetUsers(users);
        bool linked = false;
        for (const VTDirectory::ContactPtr& user : users)
            linked = linked || (user && user->LinkedAccount == account && user->Rights.CanSaveUsers);
        if (!linked)
            vbrt::Raise(vbrt::errPermissionDenied,
                        QStringLiteral("The directory %1 has no user linked to the account %2 who may save users")
                            .arg(VTDirectory::clsVTDirectoryLocal::DatabasePath(), account));
        if (directory.Login(VTDirectory::appSonavel, QStringLiteral("Sonavel"), true) != 0)
            fail(QStringLiteral("The directory login failed"), directory);

        VTDirectory::ContactPtr user = directory.FindContactByLoginName(made.LoginName);
        if (!user) {
            user = directory.NewContact();
            user->FullName = made.FullName;
            user->JobTitle = QStringLiteral("Music scheduler");
            user->LoginName = made.LoginName;
        }
        // Cleared first, so that a user found from an earlier run keeps no further rights beside
        // the two given here.
        user->Rights = {};
        user->DirectoryRights = {};
        user->ProgramRights = {};
        user->ProgramRights.CanUse = true;
        user->ProgramRights.CanSchedule = true;
        made.Password = RandomPassword();
        user->SetPassword(made.Password);
        if (!directory.SaveContact(user->Reference, user))
            fail(QStringLiteral("The second user could not be saved in the directory"), directory);
        directory.Logout();
        directory.CloseDirectoryDatabase();
    } catch (...) {
        directory.CloseDirectoryDatabase();
        // A directory that was there before the call stays, with the users it holds.
        if (made.MadeDirectory)
            RemoveDirectoryDatabase();
        throw;
    }
    return made;
}

} // namespace stationgen
