#include "platform/directory/DirectoryDialogs.h"

#include "platform/directory/DirectoryControls.h"
#include "platform/ui/Dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace VTDirectory {

namespace {

QLineEdit* passwordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton* button(QDialogButtonBox* box, const QString& text, QDialogButtonBox::ButtonRole role, const char* name)
{
    QPushButton* b = box->addButton(text, role);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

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
    cmdOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void frmLogin::setProductName(const QString& product)
{
    lblProduct->setText(QStringLiteral("Log in to %1").arg(product));
}

void frmLogin::setLoginName(const QString& login)
{
    txtLoginName->setText(login);
    (login.isEmpty() ? txtLoginName : txtPassword)->setFocus();
}

QString frmLogin::LoginName() const
{
    return txtLoginName->text().trimmed();
}

QString frmLogin::Password() const
{
    return txtPassword->text();
}

void frmLogin::clearPassword()
{
    txtPassword->clear();
}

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

void frmChangePassword::setAskOldPassword(bool ask)
{
    txtOldPassword->setEnabled(ask);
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
    connect(ctlContact, &uContact::CaptionChanged, this, &QWidget::setWindowTitle);
    ctlContact->SetContact(std::move(contact));
    layout->addWidget(ctlContact);
    auto* buttons = new QDialogButtonBox(this);
    cmdSave = button(buttons, QStringLiteral("&Save"), QDialogButtonBox::AcceptRole, "cmdSave");
    cmdCancel = button(buttons, QStringLiteral("Cancel"), QDialogButtonBox::RejectRole, "cmdCancel");
    connect(cmdSave, &QPushButton::clicked, this, &frmContactDialog::save);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void frmContactDialog::save()
{
    if (!ctlContact->ValidateDetails(true))
        return;
    ctlContact->ApplyChanges();
    const ContactPtr contact = ctlContact->Contact();
    if (!m_directory || !m_directory->SaveContact(contact->Reference, contact, true, true)) {
        ui::MsgBox(m_directory ? m_directory->LastError() : QStringLiteral("The directory is not open"),
                   ui::vbExclamation);
        return;
    }
    accept();
}

} // namespace VTDirectory
