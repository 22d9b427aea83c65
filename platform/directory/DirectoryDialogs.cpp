/*
 * Builds the directory's dialogs for logging in, changing a password, editing one contact and
 * managing the contact categories. The login and password dialogs only collect text: OK closes
 * them, and their getters hand over what was typed without checking it against the directory. The
 * contact and settings dialogs hold a directory pointer and write through it themselves, showing
 * its LastError when it refuses. That pointer may be null, so it is tested before use. Contact
 * edits wait for Save, while category changes are stored one at a time as they are made.
 */
#include "platform/directory/DirectoryDialogs.h"

#include "platform/directory/DirectoryControls.h"
#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace VTDirectory {

namespace {

// Makes a line edit that masks what is typed. The name becomes the Qt object name, so the widget
// can be found with findChild.
QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// The box owns the button it creates. The role decides which signal the box raises on a click:
// AcceptRole gives accepted and RejectRole gives rejected.
QPushButton* button(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role, const char* name)
{
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

// OK accepts whatever is in the two boxes, even when they are empty.
frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    auto* layout = new QVBoxLayout(this);
    lblProduct = new QLabel(this);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    layout->addWidget(lblProduct);
    auto* form = new QFormLayout;
    txtLoginName = new QLineEdit(this);
    txtLoginName->setObjectName(QStringLiteral("txtLoginName"));
    txtPassword = passwordBox(this, "txtPassword");
    form->addRow(QStringLiteral("&Login name:"), txtLoginName);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    cmdOK = button(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "cmdOK");
    cmdCancel = button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "cmdCancel");
    // As the default button, OK is also pressed by Enter in either text box.
    cmdOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void frmLogin::setProductName(const QString& product)
{
    lblProduct->setText(QStringLiteral("Log in to %1").arg(product));
}

// Puts the cursor where typing is needed next: in the password box when a login name is given,
// otherwise in the name box.
void frmLogin::setLoginName(const QString& login)
{
    txtLoginName->setText(login);
    (login.isEmpty() ? txtLoginName : txtPassword)->setFocus();
}

// Spaces around the name are dropped, so " anna " gives "anna". Password() returns its text
// untouched, because there a space can be part of the password.
QString frmLogin::LoginName() const
{
    return txtLoginName->text().trimmed();
}

QString frmLogin::Password() const
{
    return txtPassword->text();
}

// Leaves the login name in place, so that only the password has to be typed again.
void frmLogin::clearPassword()
{
    txtPassword->clear();
}

// OK accepts without comparing the new password with its confirmation or looking at its length;
// both texts are available from the getters.
frmChangePassword::frmChangePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    auto* layout = new QVBoxLayout(this);
    lblLoginName = new QLabel(this);
    lblLoginName->setObjectName(QStringLiteral("lblLoginName"));
    layout->addWidget(lblLoginName);
    auto* form = new QFormLayout;
    txtOldPassword = passwordBox(this, "txtOldPassword");
    txtNewPassword = passwordBox(this, "txtNewPassword");
    txtConfirmPassword = passwordBox(this, "txtConfirmPassword");
    form->addRow(QStringLiteral("&Old password:"), txtOldPassword);
    form->addRow(QStringLiteral("&New password:"), txtNewPassword);
    form->addRow(QStringLiteral("&Confirm new password:"), txtConfirmPassword);
    layout->addLayout(form);
    lblRule = new QLabel(this);
    lblRule->setObjectName(QStringLiteral("lblRule"));
    lblRule->setWordWrap(true);
    // The rule line takes no room until setMinimumLength gives it a positive length.
    lblRule->hide();
    layout->addWidget(lblRule);
    auto* buttons = new QDialogButtonBox(this);
    cmdOK = button(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "cmdOK");
    cmdCancel = button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "cmdCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void frmChangePassword::setLoginName(const QString& login)
{
    lblLoginName->setText(login);
}

// With false the old password box stays visible but takes no input. Its text is not cleared, so
// OldPassword() still returns whatever it held.
void frmChangePassword::setAskOldPassword(bool ask)
{
    txtOldPassword->setEnabled(ask);
}

// Only tells the user the rule and does not enforce it. A length of 6 shows "at least 6
// characters"; 0 or less hides the line.
void frmChangePassword::setMinimumLength(int length)
{
    lblRule->setText(QStringLiteral("The password must have at least %1 characters; it cannot be empty.").arg(length));
    lblRule->setVisible(length > 0);
}

QString frmChangePassword::OldPassword() const
{
    return txtOldPassword->text();
}

QString frmChangePassword::NewPassword() const
{
    return txtNewPassword->text();
}

QString frmChangePassword::ConfirmPassword() const
{
    return txtConfirmPassword->text();
}

frmContactDialog::frmContactDialog(clsVTDirectoryLocal* directory, ContactPtr contact, QWidget* parent)
    : QDialog(parent), m_directory(directory)
{
    setObjectName(QStringLiteral("frmContactDialog"));
    auto* layout = new QVBoxLayout(this);
    ctlContact = new uContact(this);
    ctlContact->setObjectName(QStringLiteral("ctlContact"));
    ctlContact->SetDirectory(directory);
    // Connected before SetContact, so that a caption raised while the contact is being loaded also
    // reaches the window title.
    connect(ctlContact, &uContact::CaptionChanged, this, &QWidget::setWindowTitle);
    ctlContact->SetContact(std::move(contact));
    layout->addWidget(ctlContact);
    auto* buttons = new QDialogButtonBox(this);
    cmdSave = button(buttons, QStringLiteral("&Save"), QDialogButtonBox::AcceptRole, "cmdSave");
    cmdCancel = button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "cmdCancel");
    // Save is tied to its own click and not to the box's accepted signal, because the dialog may
    // close only after the contact has been stored.
    connect(cmdSave, &QPushButton::clicked, this, &frmContactDialog::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The order matters: the details are validated first, then copied into the contact, and that
// object is handed to the directory. A refusal at either check returns before accept(), so the
// dialog stays open and the user can try again.
void frmContactDialog::save()
{
    if (!ctlContact->ValidateDetails(true))
        return;
    ctlContact->ApplyChanges();
    const ContactPtr contact = ctlContact->Contact();
    // The null test comes first, so SaveContact is never called without a directory; the message
    // below makes the same distinction.
    if (!m_directory || !m_directory->SaveContact(contact->Reference, contact, true, true)) {
        ui::MsgBox(m_directory ? m_directory->LastError() : QStringLiteral("The directory is not open"),
                   ui::vbExclamation);
        return;
    }
    accept();
}

// Works without a directory or a logged-in user: the user line then reads "nobody", and both edit
// buttons are disabled.
frmDirectorySettings::frmDirectorySettings(clsVTDirectoryLocal* directory, QWidget* parent)
    : QDialog(parent), m_directory(directory)
{
    setObjectName(QStringLiteral("frmDirectorySettings"));
    setWindowTitle(QStringLiteral("Directory Settings"));
    auto* layout = new QVBoxLayout(this);
    lblDatabase = new QLabel(
        QStringLiteral("Directory database: ") + QDir::toNativeSeparators(clsVTDirectoryLocal::DatabasePath()), this);
    lblDatabase->setObjectName(QStringLiteral("lblDatabase"));
    // Lets the user select the path with the mouse and copy it.
    lblDatabase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const ContactPtr user = directory ? directory->CurrentUser() : nullptr;
    lblUser = new QLabel(QStringLiteral("Logged in: ") + (user ? user->FullName : QStringLiteral("nobody")), this);
    lblUser->setObjectName(QStringLiteral("lblUser"));
    layout->addWidget(lblDatabase);
    layout->addWidget(lblUser);
    auto* categoriesLabel = new QLabel(QStringLiteral("Contact categories:"), this);
    layout->addWidget(categoriesLabel);
    auto* row = new QHBoxLayout();
    lvwCategories = new QTreeWidget(this);
    lvwCategories->setObjectName(QStringLiteral("lvwCategories"));
    lvwCategories->setRootIsDecorated(false);
    lvwCategories->setHeaderLabels({QStringLiteral("Number"), QStringLiteral("Name")});
    lvwCategories->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lvwCategories->setMinimumSize(320, 180);
    row->addWidget(lvwCategories, 1);
    auto* buttons = new QVBoxLayout();
    cmdAdd = new QPushButton(QStringLiteral("&Add..."), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdRename = new QPushButton(QStringLiteral("&Rename..."), this);
    cmdRename->setObjectName(QStringLiteral("cmdRename"));
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRename);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row);
    auto* box = new QDialogButtonBox(this);
    // Close has the reject role, since each category change is already stored and nothing is left
    // to accept.
    cmdClose = button(box, QStringLiteral("Close"), QDialogButtonBox::RejectRole, "cmdClose");
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddCategory(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { RenameCategory(); });
    // Activating a row, for instance by double-clicking it, starts a rename without going through
    // the button.
    connect(lvwCategories, &QTreeWidget::itemActivated, this, [this] { RenameCategory(); });

    // Adding and renaming need the right to save contacts; the directory checks it again.
    const ContactPtr stored = user ? directory->FindContactByReference(user->Reference) : nullptr;
    // The rights are read from the record looked up in the directory, not from the CurrentUser
    // object. No user, or no record found, means no editing. The lookup needs no null test for the
    // directory, because user is set only when there is one.
    const bool mayEdit = stored && stored->Rights.CanSaveContacts;
    cmdAdd->setEnabled(mayEdit);
    cmdRename->setEnabled(mayEdit);
    LoadCategories();
}

// Rebuilds the whole list, so the row that was current before is not restored. Without a directory
// the list ends up empty.
void frmDirectorySettings::LoadCategories()
{
    lvwCategories->clear();
    if (!m_directory)
        return;
    const Categories categories = m_directory->GetCategories();
    for (const Category& category : categories.Items()) {
        auto* item = new QTreeWidgetItem({QString::number(category.Number), category.Name});
        // RenameCategory reads the number back from this item data; the text in column 0 is only
        // for display.
        item->setData(0, Qt::UserRole, int(category.Number));
        lvwCategories->addTopLevelItem(item);
    }
}

// The common last step of adding and renaming: the number says which category the name is for.
// Blank names are refused before the directory is asked, and outer spaces are dropped, so "
// Clients " is stored as "Clients". The list is reloaded only after a successful save.
bool frmDirectorySettings::store(int16_t number, const QString& name)
{
    if (name.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("A category needs a name"), ui::vbExclamation);
        return false;
    }
    if (!m_directory || !m_directory->SaveCategory(number, name.trimmed())) {
        ui::MsgBox(m_directory ? m_directory->LastError() : QStringLiteral("The directory is not open"),
                   ui::vbExclamation);
        return false;
    }
    LoadCategories();
    return true;
}

// The new number is one above the highest in use, and gaps are not filled: with 1, 2 and 5 present
// it is 6, and with no categories it is 1.
bool frmDirectorySettings::AddCategory()
{
    int next = 1;
    const Categories categories = m_directory ? m_directory->GetCategories() : Categories({});
    for (const Category& category : categories.Items())
        next = std::max(next, category.Number + 1);
    // Category numbers are passed on as int16_t, whose largest value is 32767. Because next is an
    // int, 32767 + 1 gives 32768 here and is caught, where the cast below would not keep the
    // value.
    if (next > 32767) {
        ui::MsgBox(QStringLiteral("No more categories can be added"), ui::vbExclamation);
        return false;
    }
    bool cancelled = false;
    const QString name = ui::InputBox(QStringLiteral("The name of the new category:"), QStringLiteral("Add Category"),
                                      QString(), &cancelled);
    // Cancelling ends quietly. An empty name confirmed with OK goes on to store, which tells the
    // user that a name is needed.
    if (cancelled)
        return false;
    return store(static_cast<int16_t>(next), name);
}

bool frmDirectorySettings::RenameCategory()
{
    QTreeWidgetItem* item = lvwCategories->currentItem();
    // The button's state is tested here because activating a row also leads to this method, and a
    // user without the right must not get the prompt that way.
    if (!item || !cmdRename->isEnabled())
        return false;
    bool cancelled = false;
    const QString name = ui::InputBox(QStringLiteral("The new name of the category:"),
                                      QStringLiteral("Rename Category"), item->text(1), &cancelled);
    if (cancelled)
        return false;
    // The number stays the same and only the name changes.
    return store(static_cast<int16_t>(item->data(0, Qt::UserRole).toInt()), name);
}

} // namespace VTDirectory
