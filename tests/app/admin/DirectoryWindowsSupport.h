#pragma once
// The contacts and history windows' tests: a directory of the test's own folder, logged in as its
// first user (linked to the running account), lent to the program, with the user's rights set
// straight in the directory's database, and history entries written at chosen times.

#include "app/common/Sonavel_FNDirectory.h"
#include "platform/directory/Directory.h"
#include "platform/jet/Database.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace admintest {

class DirectoryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bool failed = true;
        directory.OpenDefault(true, failed);
        ASSERT_FALSE(failed) << directory.LastError().toStdString();
        ASSERT_EQ(directory.Login(VTDirectory::appSonavel, QStringLiteral("Sonavel"), true), 0);
        Sonavel_FN::SetDirectory(&directory);
        // Another user who may save users, so that the logged-in user's rights can be taken away.
        VTDirectory::ContactPtr keeper = directory.NewContact(0);
        keeper->FullName = QStringLiteral("Keeper");
        keeper->LoginName = QStringLiteral("keeper");
        keeper->Rights = {true, true, true, true};
        ASSERT_TRUE(directory.SaveContact(0, keeper)) << directory.LastError().toStdString();
        Keeper = keeper->Reference;
    }
    void TearDown() override
    {
        Sonavel_FN::SetDirectory(nullptr);
        directory.CloseDirectoryDatabase();
    }

    int32_t Keeper = 0;
    int32_t Me() const { return directory.CurrentUser()->Reference; }

    // The logged-in user's directory rights, as the directory holds them from now on.
    void SetRights(bool saveContacts, bool saveUsers, bool savePersonal, bool viewHistory)
    {
        directory.database()->Execute(
            QStringLiteral("UPDATE Contacts SET CanSaveContacts = ?, CanSaveUsers = ?, CanSavePersonalContacts = ?, "
                           "CanViewHistory = ? WHERE Reference = ?"),
            {saveContacts ? 1 : 0, saveUsers ? 1 : 0, savePersonal ? 1 : 0, viewHistory ? 1 : 0, Me()});
    }

    // A stored contact (while the user may still save contacts), owned by that user (0: shared).
    VTDirectory::ContactPtr AddContact(const QString& name, int32_t owner = 0, const QString& login = QString())
    {
        VTDirectory::ContactPtr contact = directory.NewContact(0);
        contact->FullName = name;
        contact->LoginName = login;
        EXPECT_TRUE(directory.SaveContact(0, contact)) << directory.LastError().toStdString();
        directory.database()->Execute(QStringLiteral("UPDATE Contacts SET Owner = ? WHERE Reference = ?"),
                                      {owner, contact->Reference});
        contact->Owner = owner;
        return contact;
    }

    void AddEntry(const QDateTime& time, int32_t application, int32_t actionCode, const QString& action,
                  const QString& notes, const QString& login, const QString& computer, bool system = false,
                  int32_t success = 1)
    {
        directory.database()->Execute(
            QStringLiteral("INSERT INTO History (Application, ActionCode, Action, Notes, Success, CurrentUserLogin, "
                           "ComputerName, WindowsLogin, SystemEvent, Time) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {application, actionCode, action, notes, success, login, computer, QStringLiteral("pc-login"),
             system ? 1 : 0, time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))});
    }

    testsupport::ScriptedAnswerer answerer;
    VTDirectory::clsVTDirectoryLocal directory;
};

} // namespace admintest
