#include "platform/directory/DirectoryControls.h"

#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace VTDirectory {

uContact::uContact(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("uContact"));
    // Four pages: the contact's general details and numbers, its login (a contact with a login
    // name is a user), its e-mail and web addresses, and its postal address.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabContact = new QTabWidget(this);
    tabContact->setObjectName(QStringLiteral("tabContact"));
    outer->addWidget(tabContact);
    QFormLayout* form = nullptr;
    auto page = [&](const QString& caption) {
        auto* widget = new QWidget(tabContact);
        form = new QFormLayout(widget);
        tabContact->addTab(widget, caption);
    };
    auto line = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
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
    connect(cboCategory, qOverload<int>(&QComboBox::activated), this, [this] { setChanged(true); });
    txtPhone1 = line("txtPhone1", QStringLiteral("Phone &1:"));
    txtPhone2 = line("txtPhone2", QStringLiteral("Phone &2:"));
    txtFax = line("txtFax", QStringLiteral("Fa&x:"));
    txtMobile = line("txtMobile", QStringLiteral("&Mobile:"));
    page(QStringLiteral("Login"));
    txtLoginName = line("txtLoginName", QStringLiteral("&Login name:"));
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
    connect(txtAddress, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            setChanged(true);
    });
    connect(txtFullName, &QLineEdit::textEdited, this, &uContact::CaptionChanged);
    connect(txtLoginName, &QLineEdit::textEdited, this, &uContact::LoginNameChanged);
}

QVector<QLineEdit*> uContact::lineEdits() const
{
    return {txtFullName, txtJobTitle, txtCompany, txtPhone1,   txtPhone2,   txtFax,      txtMobile,
            txtEMail1,   txtEMail2,   txtEMail3,  txtWebSite1, txtWebSite2, txtLoginName};
}

void uContact::SetContact(ContactPtr contact)
{
    m_contact = std::move(contact);
    m_loading = true;
    const VTDirectory::Contact empty;
    const VTDirectory::Contact& c = m_contact ? *m_contact : empty;
    const QString* values[] = {&c.FullName, &c.JobTitle, &c.Company, &c.Phone1,   &c.Phone2,   &c.Fax,      &c.Mobile,
                               &c.EMail1,   &c.EMail2,   &c.EMail3,  &c.WebSite1, &c.WebSite2, &c.LoginName};
    const QVector<QLineEdit*> edits = lineEdits();
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(*values[i]);
    txtAddress->setPlainText(c.Address);
    fillCategories(c.Category);
    m_loading = false;
    setChanged(false);
    Q_EMIT CaptionChanged(c.FullName);
    Q_EMIT LoginNameChanged(c.LoginName);
}

void uContact::SetPreviewMode(bool preview)
{
    m_preview = preview;
    for (QLineEdit* edit : lineEdits())
        edit->setReadOnly(preview);
    txtAddress->setReadOnly(preview);
    cboCategory->setEnabled(!preview);
}

void uContact::fillCategories(int16_t category)
{
    cboCategory->clear();
    cboCategory->addItem(QStringLiteral("(None)"), 0);
    const Categories categories = m_directory ? m_directory->GetCategories() : Categories({});
    for (const VTDirectory::Category& item : categories.Items())
        cboCategory->addItem(item.Name, item.Number);
    int row = cboCategory->findData(int(category));
    if (row < 0 && category > 0) {
        // A number the list no longer holds stays as it is.
        cboCategory->addItem(QStringLiteral("Category %1").arg(category), int(category));
        row = cboCategory->count() - 1;
    }
    cboCategory->setCurrentIndex(std::max(row, 0));
}

void uContact::setChanged(bool changed)
{
    if (m_changed == changed)
        return;
    m_changed = changed;
    Q_EMIT EditStateChanged(changed);
}

bool uContact::ValidateDetails(bool showMessages)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s"));
    QString problem;
    if (!m_contact)
        problem = QStringLiteral("There is no contact to save");
    else if (txtFullName->text().trimmed().isEmpty())
        problem = QStringLiteral("You must enter a name for this contact");
    else if (txtLoginName->text().trimmed().contains(whitespace))
        problem = QStringLiteral("A login name cannot contain spaces");
    if (problem.isEmpty())
        return true;
    if (showMessages)
        ui::MsgBox(problem, ui::vbExclamation);
    return false;
}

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
    setChanged(false);
}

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
        setChanged(true);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit())) {
        text->paste();
    }
}

void uContact::DeleteSelection()
{
    if (m_preview)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focusedEdit()); edit && edit->hasSelectedText()) {
        edit->del();
        setChanged(true);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(focusedEdit())) {
        text->textCursor().removeSelectedText();
    }
}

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
    connect(lvwContacts, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const int row = item ? lvwContacts->indexOfTopLevelItem(item) : -1;
        if (row >= 0 && row < m_contacts.size())
            Q_EMIT ContactSelected(m_contacts[row]);
    });
}

void uContactsList::LoadContacts()
{
    lvwContacts->clear();
    m_contacts.clear();
    if (!m_directory)
        return;
    const QVector<ContactPtr> all = m_directory->GetContacts();
    for (const ContactPtr& contact : all) {
        if (!contact || (!m_showAll && !contact->IsUser()))
            continue;
        m_contacts.append(contact);
        lvwContacts->addTopLevelItem(new QTreeWidgetItem({contact->FullName, contact->Company, contact->LoginName}));
    }
}

ContactPtr uContactsList::SelectedContact() const
{
    const int row = lvwContacts->indexOfTopLevelItem(lvwContacts->currentItem());
    return row >= 0 && row < m_contacts.size() ? m_contacts[row] : nullptr;
}

void uContactsList::EditSelected()
{
    if (const ContactPtr contact = SelectedContact())
        Q_EMIT EditContact(contact);
}

} // namespace VTDirectory
