#pragma once
// The directory's own dialogs: login, change password, a contact's card and the settings.

#include "platform/directory/Directory.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace VTDirectory {

class uContact;

// Asks for a login name and password.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    void setProductName(const QString& product);
    void setLoginName(const QString& login);
    QString LoginName() const;
    QString Password() const;
    void clearPassword();

    QLabel* lblProduct;
    QLineEdit* txtLoginName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// Asks for a new password (and the old one when a user changes their own).
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(QWidget* parent = nullptr);
    void setLoginName(const QString& login);
    void setAskOldPassword(bool ask);
    // States the rule for the new password: at least this many characters (0: no rule shown).
    void setMinimumLength(int length);
    QString OldPassword() const;
    QString NewPassword() const;
    QString ConfirmPassword() const;

    QLabel* lblLoginName;
    QLabel* lblRule;
    QLineEdit* txtOldPassword;
    QLineEdit* txtNewPassword;
    QLineEdit* txtConfirmPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

// A contact's card: the contact control with Save and Cancel. Save checks and stores the
// contact through the directory (with its rights); a refusal is shown and the card stays open.
class frmContactDialog : public QDialog {
    Q_OBJECT
public:
    frmContactDialog(clsVTDirectoryLocal* directory, ContactPtr contact, QWidget* parent = nullptr);
    uContact* ctlContact;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

private:
    void save();
    clsVTDirectoryLocal* m_directory;
};

// The directory's settings: where its database is, who is logged in, and the contact categories,
// which a user with CanSaveContacts adds and renames (the directory checks the right again).
class frmDirectorySettings : public QDialog {
    Q_OBJECT
public:
    explicit frmDirectorySettings(clsVTDirectoryLocal* directory, QWidget* parent = nullptr);
    // Lists the categories again.
    void LoadCategories();
    // Asks for a name and adds a category under the next free number; false when cancelled,
    // refused or no number is left.
    bool AddCategory();
    // Asks for a new name of the selected category; false when none is selected, cancelled or refused.
    bool RenameCategory();

    QLabel* lblDatabase;
    QLabel* lblUser;
    QTreeWidget* lvwCategories;
    QPushButton* cmdAdd;
    QPushButton* cmdRename;
    QPushButton* cmdClose;

private:
    bool store(int16_t number, const QString& name);
    clsVTDirectoryLocal* m_directory;
};

} // namespace VTDirectory
