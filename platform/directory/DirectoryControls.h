#pragma once
// The directory's controls: one contact's details (uContact, placed in contact windows as
// ctlContact) and the list of contacts (uContactsList).

#include "platform/directory/Directory.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace VTDirectory {

class uContact : public QWidget {
    Q_OBJECT
public:
    explicit uContact(QWidget* parent = nullptr);

    clsVTDirectoryLocal* Directory() const { return m_directory; }
    void SetDirectory(clsVTDirectoryLocal* directory) { m_directory = directory; }
    // The contact shown; setting one shows its details and clears Changed.
    ContactPtr Contact() const { return m_contact; }
    void SetContact(ContactPtr contact);
    // Unsaved edits; a holder whose save failed after ApplyChanges marks them unsaved again.
    bool Changed() const { return m_changed; }
    void SetChanged(bool changed) { setChanged(changed); }
    // Shows the details read only.
    bool PreviewMode() const { return m_preview; }
    void SetPreviewMode(bool preview);

    // True when the details can be saved; with showMessages a refusal is shown.
    bool ValidateDetails(bool showMessages = true);
    // Puts the edits into Contact (and clears Changed); the rights only where they may be changed.
    void ApplyChanges();
    // The contact was stored: a password given before its first save is now stored with it.
    void ContactSaved();

    // Whether the logged-in user may change this contact's rights and give it a password: they
    // need CanSaveUsers, and it is not their own card (they keep Change Password for that).
    bool MayChangeRights() const;
    // "Set Password...": asks for a new password twice (at least kMinimumPasswordLength
    // characters) and stores it at once for a stored user, or with the next save for a new one.
    // Returns whether a password was taken.
    bool SetNewPassword();

    void CutSelection();
    void CopySelection();
    void PasteSelection();
    void DeleteSelection();

    QLineEdit *txtFullName, *txtJobTitle, *txtCompany, *txtPhone1, *txtPhone2, *txtFax, *txtMobile;
    QLineEdit *txtEMail1, *txtEMail2, *txtEMail3, *txtWebSite1, *txtWebSite2, *txtLoginName;
    // The Login page's password line: whether the user has one, and the button that gives one.
    QLabel* lblPassword;
    QPushButton* cmdSetPassword;
    // The Rights page (shown for a contact with a login name): one tick box per right.
    QCheckBox *chkCanUse, *chkCanAdminister, *chkCanSchedule, *chkCanEditContacts;
    QCheckBox *chkCanSaveContacts, *chkCanSaveUsers, *chkCanSavePersonalContacts, *chkCanViewHistory;
    QLabel* lblRightsNote;
    QWidget* pageRights;
    QPlainTextEdit* txtAddress;
    // The contact's category ("(None)" for 0), from the directory's categories.
    QComboBox* cboCategory;
    // The pages "General", "Login", "Settings", "Notes" and "Rights".
    QTabWidget* tabContact;

Q_SIGNALS:
    void CaptionChanged(const QString& text);
    void LoginNameChanged(const QString& text);
    void EditStateChanged(bool changed);

private:
    QWidget* focusedEdit() const;
    void setChanged(bool changed);
    void fillCategories(int16_t category);
    QVector<QLineEdit*> lineEdits() const;
    QVector<QCheckBox*> rightBoxes() const;
    void showRights(const VTDirectory::Contact& contact);
    void updateUserControls();
    void fitRightsPage();

    clsVTDirectoryLocal* m_directory = nullptr;
    ContactPtr m_contact;
    bool m_changed = false;
    bool m_preview = false;
    bool m_loading = false;
    bool m_passwordPending = false;
};

// The contact control's other name in contact windows.
using ctlContact = uContact;

class uContactsList : public QWidget {
    Q_OBJECT
public:
    explicit uContactsList(QWidget* parent = nullptr);

    clsVTDirectoryLocal* Directory() const { return m_directory; }
    void SetDirectory(clsVTDirectoryLocal* directory) { m_directory = directory; }
    // True: every contact the user may see; false: the users only.
    bool ShowAllContacts() const { return m_showAll; }
    void SetShowAllContacts(bool all) { m_showAll = all; }
    // Fills the list from the directory.
    void LoadContacts();
    // The contacts listed, in order.
    const QVector<ContactPtr>& Contacts() const { return m_contacts; }
    ContactPtr SelectedContact() const;
    // Asks to edit the selected contact (raises EditContact).
    void EditSelected();

    QTreeWidget* lvwContacts;

Q_SIGNALS:
    void OpenContact(VTDirectory::ContactPtr contact);
    void EditContact(VTDirectory::ContactPtr contact);
    void ContactSelected(VTDirectory::ContactPtr contact);

private:
    clsVTDirectoryLocal* m_directory = nullptr;
    bool m_showAll = true;
    QVector<ContactPtr> m_contacts;
};

} // namespace VTDirectory
