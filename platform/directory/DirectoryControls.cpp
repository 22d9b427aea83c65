/*
 * Builds and runs two widgets: a tabbed card that edits one contact, and a tree that lists
 * contacts and signals which one to open, select or edit. The card works on a shared contact
 * object: loading fills the fields, edits only raise a changed flag, and a separate apply step
 * copies the fields back into the object. Storing the object is left to the caller, except that a
 * new password for an already stored contact is saved at once. Which rights and password controls
 * are usable follows from the logged-in user's own rights, the login name typed and the preview
 * state.
 */
#include "platform/directory/DirectoryControls.h"

#include "platform/directory/DirectoryDialogs.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace VTDirectory {

// Builds the pages and wires their signals; no contact is shown until SetContact is called. The
// field widgets start as children of the card and are moved under their page when the page's
// layout takes them in.
uContact::uContact(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uContact"));
    // Five pages: the contact's general details and numbers, its login (a contact with a login
    // name is a user) and password, its e-mail and web addresses, its postal address, and (for a
    // user) its rights.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabContact = new QTabWidget(this);
    tabContact->setObjectName(QStringLiteral("tabContact"));
    outer->addWidget(tabContact);
    QFormLayout* form = nullptr;
    // Adds a page and points form at its layout, so each later line() or addRow() lands on the
    // page opened last. The order of the calls below is therefore the order on screen, and moving
    // a line() call past a page() call moves its field to another page.
    auto page = [&](const QString& caption) {
        auto* widget = new QWidget(tabContact);
        form = new QFormLayout(widget);
        tabContact->addTab(widget, caption);
    };
    auto line = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
        // textEdited fires for the user's edits but not for setText, so loading a contact does not
        // mark the card as changed.
        connect(edit, &QLineEdit::textEdited, this, [this] { setChanged(true); });
        return edit;
    };
    page(QStringLiteral("General"));
    txtFullName = line("txtFullName", QStringLiteral("&Full name:"));
    txtJobTitle = line("txtJobTitle", QStringLiteral("&Job title:"));
    txtCompany = line("txtCompany", QStringLiteral("&Company:"));
    cboCategory = new QComboBox(this);
    cboCategory->setObjectName(QStringLiteral("cboCategory"));
    form->addRow(QStringLiteral("C&ategory:"), cboCategory);
    // activated reports a choice by the user; the index changes made while fillCategories rebuilds
    // the list do not raise it.
    connect(cboCategory, qOverload<int>(&QComboBox::activated), this, [this] { setChanged(true); });
    txtPhone1 = line("txtPhone1", QStringLiteral("Phone &1:"));
    txtPhone2 = line("txtPhone2", QStringLiteral("Phone &2:"));
    txtFax = line("txtFax", QStringLiteral("Fa&x:"));
    txtMobile = line("txtMobile", QStringLiteral("&Mobile:"));
    page(QStringLiteral("Login"));
    txtLoginName = line("txtLoginName", QStringLiteral("&Login name:"));
    {
        auto* row = new QWidget(this);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        lblPassword = new QLabel(row);
        lblPassword->setObjectName(QStringLiteral("lblPassword"));
        cmdSetPassword = new QPushButton(QStringLiteral("Set &Password..."), row);
        cmdSetPassword->setObjectName(QStringLiteral("cmdSetPassword"));
        rowLayout->addWidget(lblPassword, 1);
        rowLayout->addWidget(cmdSetPassword);
        form->addRow(QStringLiteral("Password:"), row);
        connect(cmdSetPassword, &QPushButton::clicked, this, [this] { SetNewPassword(); });
    }
    page(QStringLiteral("Settings"));
    txtEMail1 = line("txtEMail1", QStringLiteral("E-mail 1:"));
    txtEMail2 = line("txtEMail2", QStringLiteral("E-mail 2:"));
    txtEMail3 = line("txtEMail3", QStringLiteral("E-mail 3:"));
    txtWebSite1 = line("txtWebSite1", QStringLiteral("Web site 1:"));
    txtWebSite2 = line("txtWebSite2", QStringLiteral("Web site 2:"));
    page(QStringLiteral("Notes"));
    txtAddress = new QPlainTextEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    form->addRow(QStringLiteral("&Address:"), txtAddress);
    // QPlainTextEdit has no signal for user edits alone: textChanged also fires on setPlainText.
    // m_loading keeps SetContact from marking the card as changed here, which the other fields
    // avoid through the signal they use.
    connect(txtAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setChanged(true);
    });

    // The rights, each with what it opens; a new user starts with Can Use alone.
    pageRights = new QWidget(tabContact);
    pageRights->setObjectName(QStringLiteral("pageRights"));
    auto* grid = new QGridLayout(pageRights);
    grid->setColumnStretch(1, 1);
    int gridRow = 0;
    auto heading = [&](const QString& text) {
        auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(text), pageRights);
        grid->addWidget(label, gridRow++, 0, 1, 2);
    };
    // Adds one right as a check box with its description beside it. Both go into the same grid
    // row, so gridRow moves on only after the second widget is placed.
    auto right = [&](const char* name, const QString& caption, const QString& opens) {
        auto* box = new QCheckBox(caption, pageRights);
        box->setObjectName(QLatin1String(name));
        auto* what = new QLabel(opens, pageRights);
        what->setObjectName(QLatin1String(name) + QStringLiteral("Text"));
        // A description longer than the card is wide wraps onto a second line.
        what->setWordWrap(true);
        grid->addWidget(box, gridRow, 0);
        grid->addWidget(what, gridRow++, 1);
        // clicked is not raised by setChecked, so showRights can set the boxes without marking the
        // card as changed.
        connect(box, &QCheckBox::clicked, this, [this] { setChanged(true); });
        return box;
    };
    heading(QStringLiteral("This program"));
    chkCanUse = right("chkCanUse", QStringLiteral("Can Use"), QStringLiteral("May log in to this program at all"));
    chkCanAdminister = right("chkCanAdminister", QStringLiteral("Can Administer"),
                             QStringLiteral("The Settings menu, Backup/Restore and the database chooser's edits"));
    chkCanSchedule = right("chkCanSchedule", QStringLiteral("Can Schedule"),
                           QStringLiteral("The Schedule and Playout buttons and editing the scheduled log"));
    heading(QStringLiteral("Menus"));
    chkCanEditContacts =
        right("chkCanEditContacts", QStringLiteral("Can Edit Contacts"), QStringLiteral("The Contacts/Users menu"));
    heading(QStringLiteral("Directory"));
    chkCanSaveContacts = right("chkCanSaveContacts", QStringLiteral("Can Save Contacts"),
                               QStringLiteral("May save and delete shared contacts"));
    chkCanSaveUsers = right("chkCanSaveUsers", QStringLiteral("Can Save Users"),
                            QStringLiteral("May save users: their login names, passwords and rights"));
    chkCanSavePersonalContacts = right("chkCanSavePersonalContacts", QStringLiteral("Can Save Personal Contacts"),
                                       QStringLiteral("May save and delete their own personal contacts"));
    chkCanViewHistory = right("chkCanViewHistory", QStringLiteral("Can View History"),
                              QStringLiteral("May read the directory history"));
    lblRightsNote = new QLabel(pageRights);
    lblRightsNote->setObjectName(QStringLiteral("lblRightsNote"));
    lblRightsNote->setWordWrap(true);
    grid->addWidget(lblRightsNote, gridRow++, 0, 1, 2);
    // gridRow is now one past the last used row; giving that empty row the stretch keeps the
    // rights together at the top of a tall page.
    grid->setRowStretch(gridRow, 1);
    // The descriptions' column is at least half the longest description wide.
    int longest = 0;
    // Word wrap tells the descriptions from the headings, which do not wrap. With a longest text
    // of 400 pixels and an average character 6 pixels wide, the column gets at least 400 / 2 + 6 *
    // 4 = 224 pixels, enough to wrap it onto few lines.
    for (const QLabel* what : pageRights->findChildren<QLabel*>())
        if (what != lblRightsNote && what->wordWrap())
            longest = std::max(longest, what->fontMetrics().horizontalAdvance(what->text()));
    grid->setColumnMinimumWidth(1, longest / 2 + fontMetrics().averageCharWidth() * 4);
    tabContact->addTab(pageRights, QStringLiteral("Rights"));
    // The page stays hidden until there is a login name, since rights belong to users;
    // updateUserControls shows it as soon as one is typed or loaded.
    tabContact->setTabVisible(tabContact->indexOf(pageRights), false);
    // textChanged, unlike textEdited, also covers setText, so the controls follow the login name
    // however it was changed.
    connect(txtLoginName, &QLineEdit::textChanged, this, [this] { updateUserControls(); });

    // These two pass on the user's typing only; SetContact emits both signals itself, because
    // setText does not raise textEdited.
    connect(txtFullName, &QLineEdit::textEdited, this, &uContact::CaptionChanged);
    connect(txtLoginName, &QLineEdit::textEdited, this, &uContact::LoginNameChanged);
}

// The order is a contract: SetContact and ApplyChanges pair these edits by index with their own
// arrays of contact fields. A field added, removed or moved here must change in both arrays too,
// or values end up in the wrong field or an index runs past the array.
QVector<QLineEdit*> uContact::lineEdits() const
{
    return {txtFullName, txtJobTitle, txtCompany, txtPhone1,   txtPhone2,   txtFax,      txtMobile,
            txtEMail1,   txtEMail2,   txtEMail3,  txtWebSite1, txtWebSite2, txtLoginName};
}

// Shows the contact and drops edits not yet applied. The card keeps the shared pointer, so
// ApplyChanges later writes into the caller's object. A null contact shows empty fields.
void uContact::SetContact(ContactPtr contact)
{
    m_contact = std::move(contact);
    m_loading = true;
    // Stands in for a null contact, so that the code below needs no second path for it.
    const VTDirectory::Contact empty;
    const VTDirectory::Contact& c = m_contact ? *m_contact : empty;
    const QString* values[] = {&c.FullName, &c.JobTitle, &c.Company, &c.Phone1,   &c.Phone2,   &c.Fax,      &c.Mobile,
                               &c.EMail1,   &c.EMail2,   &c.EMail3,  &c.WebSite1, &c.WebSite2, &c.LoginName};
    const QVector<QLineEdit*> edits = lineEdits();
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(*values[i]);
    txtAddress->setPlainText(c.Address);
    fillCategories(c.Category);
    showRights(c);
    // Setting the login name above may already have run updateUserControls with the previous
    // contact's pending flag; clearing it here and updating again below gives the right password
    // text.
    m_passwordPending = false;
    m_loading = false;
    updateUserControls();
    // Comes after the fields are filled, so the card starts out unchanged whatever happened during
    // loading.
    setChanged(false);
    Q_EMIT CaptionChanged(c.FullName);
    Q_EMIT LoginNameChanged(c.LoginName);
}

// Preview makes the texts read-only, so they can still be selected and copied; the combo box has
// no read-only state and is disabled instead. The rights and the password button follow through
// MayChangeRights, which is false in preview.
void uContact::SetPreviewMode(bool preview)
{
    m_preview = preview;
    for (QLineEdit* edit : lineEdits())
        edit->setReadOnly(preview);
    txtAddress->setReadOnly(preview);
    cboCategory->setEnabled(!preview);
    updateUserControls();
}

QVector<QCheckBox*> uContact::rightBoxes() const
{
    return {chkCanUse,       chkCanAdminister,           chkCanSchedule,   chkCanEditContacts, chkCanSaveContacts,
            chkCanSaveUsers, chkCanSavePersonalContacts, chkCanViewHistory};
}

// Fills the check boxes only; the contact itself is not touched until ApplyChanges.
void uContact::showRights(const VTDirectory::Contact& c)
{
    struct ProgramRights program = c.ProgramRights;
    // A contact that is not a user yet becomes one who may use the program and nothing more.
    if (!c.IsUser() && program == VTDirectory::ProgramRights{})
        program.CanUse = true;
    chkCanUse->setChecked(program.CanUse);
    chkCanAdminister->setChecked(program.CanAdminister);
    chkCanSchedule->setChecked(program.CanSchedule);
    chkCanEditContacts->setChecked(c.DirectoryRights.CanEditContacts);
    chkCanSaveContacts->setChecked(c.Rights.CanSaveContacts);
    chkCanSaveUsers->setChecked(c.Rights.CanSaveUsers);
    chkCanSavePersonalContacts->setChecked(c.Rights.CanSavePersonalContacts);
    chkCanViewHistory->setChecked(c.Rights.CanViewHistory);
}

// Whether the logged-in user may set this contact's rights and password. This needs a directory, a
// contact, no preview and CanSaveUsers, and the contact must not be the user's own. If user 5
// holds CanSaveUsers, contact 7 and a new contact (reference 0) give true, while contact 5 gives
// false.
bool uContact::MayChangeRights() const
{
    if (!m_directory || !m_contact || m_preview)
        return false;
    const ContactPtr user = m_directory->CurrentUser();
    // The user is looked up again by reference, and the answer rests on that contact's rights
    // rather than on those in the CurrentUser object. A user the directory no longer finds may
    // change nothing.
    const ContactPtr me = user ? m_directory->FindContactByReference(user->Reference) : nullptr;
    if (!me || !me->Rights.CanSaveUsers)
        return false;
    return m_contact->Reference == 0 || m_contact->Reference != me->Reference;
}

// Brings the Rights page, the password row and the note in line with the login name as typed, not
// as stored. It must run after each change of contact, preview state, password state or login
// name.
void uContact::updateUserControls()
{
    const bool user = !txtLoginName->text().trimmed().isEmpty();
    tabContact->setTabVisible(tabContact->indexOf(pageRights), user);
    const bool may = MayChangeRights();
    for (QCheckBox* box : rightBoxes())
        box->setEnabled(may);
    cmdSetPassword->setEnabled(may && user);
    // A pending password goes first: it is held in the contact object and not stored yet, so "A
    // password is set" would be premature.
    if (m_passwordPending)
        lblPassword->setText(QStringLiteral("Stored when the contact is saved"));
    else if (m_contact && m_contact->HasPassword())
        lblPassword->setText(QStringLiteral("A password is set"));
    else
        lblPassword->setText(QStringLiteral("No password yet"));
    const ContactPtr current = m_directory ? m_directory->CurrentUser() : nullptr;
    QString note = QStringLiteral("A new user may use the program (Can Use) and nothing more. It logs in with the "
                                  "password set on the Login page; without one, only from the computer account "
                                  "whose name is its login name.");
    // The user's own contact is tested first, because may is false for it as well and the general
    // reason would hide the real one.
    if (current && m_contact && m_contact->Reference != 0 && m_contact->Reference == current->Reference)
        note += QStringLiteral(" You cannot change your own rights.");
    else if (!may)
        note += QStringLiteral(" Only a user who may save users can change these rights.");
    lblRightsNote->setText(note);
    // Must follow the new note text, because the height needed depends on how that text wraps.
    fitRightsPage();
}

// The Rights page is never lower than its wrapped texts need at its least width (they need less
// at any wider one): a card squeezed to its least size still shows every line of each whole.
void uContact::fitRightsPage()
{
    QLayout* grid = pageRights->layout();
    pageRights->setMinimumHeight(grid->totalHeightForWidth(grid->totalMinimumSize().width()));
}

// Asks for a password and returns true once it is accepted: held in the object for a new contact,
// stored at once for an existing one. Cancelling, a refused save or a contact no longer found
// returns false.
bool uContact::SetNewPassword()
{
    // MayChangeRights being true also means that m_directory and m_contact are set, which the rest
    // of the method relies on.
    if (!MayChangeRights() || txtLoginName->text().trimmed().isEmpty())
        return false;
    const QString login = txtLoginName->text().trimmed();
    // An unattended run has nobody to answer the dialog, so the request is reported as cancelled
    // and no password changes.
    if (m_directory->IsUnattended()) {
        ui::ReportUnattended(QStringLiteral("SetPassword"), QStringLiteral("Set Password"), login,
                             QStringLiteral("Cancel"));
        return false;
    }
    frmChangePassword dialog(this);
    dialog.setWindowTitle(QStringLiteral("Set Password"));
    dialog.setLoginName(login);
    dialog.setAskOldPassword(false);
    dialog.setMinimumLength(kMinimumPasswordLength);
    // Each refused entry opens the dialog again; only an accepted password, a failed store or
    // Cancel leaves the loop.
    while (dialog.exec() == QDialog::Accepted) {
        const QString password = dialog.NewPassword();
        if (password.isEmpty()) {
            ui::MsgBox(QStringLiteral("The new password cannot be empty"), ui::vbExclamation);
            continue;
        }
        // With the minimum of 8, seven characters are refused and eight pass. The empty case is
        // caught above to give it its own message.
        if (password.size() < kMinimumPasswordLength) {
            ui::MsgBox(QStringLiteral("The password must have at least %1 characters").arg(kMinimumPasswordLength),
                       ui::vbExclamation);
            continue;
        }
        if (password != dialog.ConfirmPassword()) {
            ui::MsgBox(QStringLiteral("The new password and its confirmation are not the same"), ui::vbExclamation);
            continue;
        }
        if (m_contact->Reference == 0) {
            // Not stored yet: the password goes with the contact's save.
            m_contact->SetPassword(password);
            m_passwordPending = true;
            setChanged(true);
            updateUserControls();
            return true;
        }
        // The password is set on a contact looked up from the directory, not on m_contact, which
        // may hold applied but unsaved values that would be stored along with it.
        const ContactPtr stored = m_directory->FindContactByReference(m_contact->Reference);
        if (!stored) {
            ui::MsgBox(QStringLiteral("This contact could not be found in the directory"), ui::vbExclamation);
            return false;
        }
        // Only the password is stored: the card's other edits wait for its own save.
        stored->SetPassword(password);
        if (!m_directory->SaveContact(stored->Reference, stored, false, false)) {
            ui::MsgBox(QStringLiteral("The password could not be stored, so the old one stays: ") +
                           m_directory->LastError(),
                       ui::vbExclamation);
            return false;
        }
        // m_contact is not the object that was saved, so its flag is set by hand; otherwise the
        // label would go on saying that there is no password.
        m_contact->m_hasPassword = true;
        updateUserControls();
        ui::MsgBox(QStringLiteral("The password of '%1' has been set").arg(login), ui::vbInformation);
        return true;
    }
    return false;
}

// Rebuilds the list and selects the given number. Each row carries its category number as item
// data, and ApplyChanges reads that back, so the row order and the names do not matter.
void uContact::fillCategories(int16_t category)
{
    cboCategory->clear();
    cboCategory->addItem(QStringLiteral("(None)"), 0);
    const Categories categories = m_directory ? m_directory->GetCategories() : Categories({});
    for (const VTDirectory::Category& item : categories.Items())
        cboCategory->addItem(item.Name, item.Number);
    int row = cboCategory->findData(int(category));
    // With a contact in category 12 and no 12 in the list, a row "Category 12" is added and
    // selected; falling back to "(None)" would make the next ApplyChanges write 0 over it.
    if (row < 0 && category > 0) {
        // A number the list no longer holds stays as it is.
        cboCategory->addItem(QStringLiteral("Category %1").arg(category), int(category));
        row = cboCategory->count() - 1;
    }
    // A negative number gets no row of its own; row is then -1 and "(None)" at row 0 is selected.
    cboCategory->setCurrentIndex(std::max(row, 0));
}

// Signals only when the state flips, so listeners hear of the first edit and not of every
// keystroke after it.
void uContact::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT EditStateChanged(changed);
}

// Checks the fields as typed and changes nothing. The tests form one chain, so only the first
// problem is reported. ApplyChanges does not call this, so a caller has to check first.
bool uContact::ValidateDetails(bool showMessages)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    QString problem;
    if (!m_contact)
        problem = QStringLiteral("There is no contact to save");
    else if (txtFullName->text().trimmed().isEmpty())
        problem = QStringLiteral("You must enter a name for this contact");
    else if (!txtLoginName->text().isEmpty() && !LoginNameProblem(txtLoginName->text()).isEmpty())
        problem = LoginNameProblem(txtLoginName->text());
    else if (txtLoginName->text().trimmed().contains(whitespace))
        problem = QStringLiteral("A login name cannot contain spaces");
    else if (m_directory && !txtLoginName->text().trimmed().isEmpty()) {
        // The contact itself may be found under its own name, hence the comparison of references.
        // The directory matches login names case-blind, so "Anna" clashes with another user's
        // "anna".
        const ContactPtr other = m_directory->FindContactByLoginName(txtLoginName->text().trimmed());
        if (other && other->Reference != m_contact->Reference)
            problem = QStringLiteral("The login name is already in use");
    }
    if (problem.isEmpty())
        return true;
    if (showMessages)
        ui::MsgBox(problem, ui::vbExclamation);
    return false;
}

// Copies the fields into the contact object without storing it. Texts in the line edits are
// trimmed, so a login name " anna " becomes "anna"; the address is kept exactly as typed.
void uContact::ApplyChanges()
{
    if (!m_contact)
        return;
    VTDirectory::Contact& c = *m_contact;
    QString* values[] = {&c.FullName, &c.JobTitle, &c.Company, &c.Phone1,   &c.Phone2,   &c.Fax,      &c.Mobile,
                         &c.EMail1,   &c.EMail2,   &c.EMail3,  &c.WebSite1, &c.WebSite2, &c.LoginName};
    const QVector<QLineEdit*> edits = lineEdits();
    for (int i = 0; i < edits.size(); ++i)
        *values[i] = edits[i]->text().trimmed();
    c.Address = txtAddress->toPlainText();
    c.Category = static_cast<int16_t>(cboCategory->currentData().toInt());
    // Tests the login name just copied. Without one, or without the right to change rights, the
    // contact keeps the rights it had and the boxes are ignored.
    if (MayChangeRights() && !c.LoginName.isEmpty()) {
        c.ProgramRights.CanUse = chkCanUse->isChecked();
        c.ProgramRights.CanAdminister = chkCanAdminister->isChecked();
        c.ProgramRights.CanSchedule = chkCanSchedule->isChecked();
        c.DirectoryRights.CanEditContacts = chkCanEditContacts->isChecked();
        c.Rights.CanSaveContacts = chkCanSaveContacts->isChecked();
        c.Rights.CanSaveUsers = chkCanSaveUsers->isChecked();
        c.Rights.CanSavePersonalContacts = chkCanSavePersonalContacts->isChecked();
        c.Rights.CanViewHistory = chkCanViewHistory->isChecked();
    }
    // The flag compares the card with the contact object, not with the database: from here on, the
    // edits live in the object until the caller saves it.
    setChanged(false);
}

// Ends the pending state of a new contact's password, after which the label goes by the contact's
// HasPassword again. Calling it before the save has succeeded would hide that the password is
// still waiting.
void uContact::ContactSaved()
{
    m_passwordPending = false;
    updateUserControls();
}

// The focused widget if it lies within this card, otherwise null. The clipboard methods cast the
// result, and qobject_cast turns null or another widget type into null, so they then do nothing.
QWidget* uContact::focusedEdit() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

void uContact::CutSelection()
{
    if (auto* edit = qobject_cast<QLineEdit*>(focusedEdit()); edit && !m_preview)
        edit->cut();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit()); text && !m_preview)
        text->cut();
}

// Has no preview test, unlike cutting, pasting and deleting: copying changes nothing, so it stays
// available on a read-only card.
void uContact::CopySelection()
{
    if (auto* edit = qobject_cast<QLineEdit*>(focusedEdit()))
        edit->copy();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit()))
        text->copy();
}

void uContact::PasteSelection()
{
    if (m_preview)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focusedEdit())) {
        edit->paste();
        // The card is marked here for a line edit; a paste into the address marks it through the
        // textChanged handler.
        setChanged(true);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit())) {
        text->paste();
    }
}

void uContact::DeleteSelection()
{
    if (m_preview)
        return;
    // Without a selection, QLineEdit::del would remove the character to the right of the cursor,
    // so the selection is tested first.
    if (auto* edit = qobject_cast<QLineEdit*>(focusedEdit()); edit && edit->hasSelectedText()) {
        edit->del();
        setChanged(true);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit())) {
        // textCursor returns a copy, but its edits go to the shared document. With nothing
        // selected, removeSelectedText does nothing.
        text->textCursor().removeSelectedText();
    }
}

// Rows are tied to contacts by position: top-level row n shows m_contacts[n]. Sorting the tree, or
// adding a row outside LoadContacts, would make the signals carry the wrong contact.
uContactsList::uContactsList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uContactsList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lvwContacts = new QTreeWidget(this);
    lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
    lvwContacts->setRootIsDecorated(false);
    lvwContacts->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Company"), QStringLiteral("Login")});
    layout->addWidget(lvwContacts);
    connect(lvwContacts, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const int row = lvwContacts->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_contacts.size())
            Q_EMIT OpenContact(m_contacts[row]);
    });
    // The item is null when no row is current; nothing is emitted then, so listeners are not told
    // that a selection has gone.
    connect(lvwContacts, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? lvwContacts->indexOfTopLevelItem(item) : -1;
        if (row >= 0 && row < m_contacts.size())
            Q_EMIT ContactSelected(m_contacts[row]);
    });
}

// Reloads the list from the directory; without one it ends up empty. The rows and m_contacts are
// cleared and filled together to keep their positions equal.
void uContactsList::LoadContacts()
{
    lvwContacts->clear();
    m_contacts.clear();
    if (!m_directory)
        return;
    const QVector<ContactPtr> all = m_directory->GetContacts();
    for (const ContactPtr& contact : all) {
        // Unless m_showAll is set, contacts without a login name are left out. Skipped contacts
        // enter neither list, so the positions stay matched.
        if (!contact || (!m_showAll && !contact->IsUser()))
            continue;
        // The contact goes in before its row, so a handler that runs when the row appears already
        // finds it in m_contacts.
        m_contacts.append(contact);
        lvwContacts->addTopLevelItem(new QTreeWidgetItem({contact->FullName, contact->Company, contact->LoginName}));
    }
}

// With no current row indexOfTopLevelItem gives -1, and the result is null. Otherwise the caller
// gets the same object the list holds, not a copy.
ContactPtr uContactsList::SelectedContact() const
{
    const int row = lvwContacts->indexOfTopLevelItem(lvwContacts->currentItem());
    return row >= 0 && row < m_contacts.size() ? m_contacts[row] : nullptr;
}

// Does nothing when no contact is selected, so receivers of EditContact are given a real contact.
void uContactsList::EditSelected()
{
    if (const ContactPtr contact = SelectedContact())
        Q_EMIT EditContact(contact);
}

} // namespace VTDirectory
