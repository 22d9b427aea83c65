#include "app/admin/frmContact.h"

#include "app/admin/ContactCard.h"
#include "app/admin/frmDirectoryHistory.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramPrinter.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "platform/directory/DirectoryControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

struct ButtonSpec {
    const char* Key; // empty: a separator
    const char* Tooltip;
    const char* Picture;             // the program's picture; empty: the style's or a text
    QStyle::StandardPixmap Standard; // used when there is no picture (SP_CustomBase: the text)
    const char* Text;
};

const ButtonSpec kButtons[] = {
    {"new", "Create a new Contact", "add", QStyle::SP_CustomBase, "New"},
    {"save", "Save", "disk", QStyle::SP_CustomBase, "Save"},
    {"delete", "Delete Contact", "delete", QStyle::SP_CustomBase, "Delete"},
    {"", "", "", QStyle::SP_CustomBase, ""},
    {"print", "Print", "print", QStyle::SP_CustomBase, "Print"},
    {"", "", "", QStyle::SP_CustomBase, ""},
    {"undo", "Undo last edit", "", QStyle::SP_ArrowBack, "Undo"},
    {"cutclip", "Cut", "", QStyle::SP_CustomBase, "Cut"},
    {"copyclip", "Copy", "copyitem", QStyle::SP_CustomBase, "Copy"},
    {"pasteclip", "Paste", "", QStyle::SP_CustomBase, "Paste"},
    {"deleteclip", "Delete", "", QStyle::SP_CustomBase, "Del"},
    {"", "", "", QStyle::SP_CustomBase, ""},
    {"history", "Display this users recent activity history", "schedulehistory", QStyle::SP_CustomBase, "History"},
    {"", "", "", QStyle::SP_CustomBase, ""},
    {"help", "Help!", "", QStyle::SP_DialogHelpButton, "Help"},
};

VTDirectory::clsVTDirectoryLocal* directory()
{
    return Sonavel_FN::Directory();
}

// The logged-in user as the directory holds them now (their rights may have changed since the
// login); null when nobody is logged in.
VTDirectory::ContactPtr storedUser()
{
    VTDirectory::clsVTDirectoryLocal* d = directory();
    const VTDirectory::ContactPtr user = d ? d->CurrentUser() : nullptr;
    return user ? d->FindContactByReference(user->Reference) : nullptr;
}

VTDirectory::Rights currentRights()
{
    const VTDirectory::ContactPtr user = storedUser();
    return user ? user->Rights : VTDirectory::Rights();
}

} // namespace

frmContact::frmContact(QWidget* parent) : QWidget(parent), m_limiter(new WindowSizeLimiter(this))
{
    setObjectName(QStringLiteral("frmContact"));
    setWindowTitle(QStringLiteral("Contact"));
    m_limiter->SetMinWidth(7000);
    m_limiter->SetMinHeight(7100);

    toolbarMain = new QToolBar(this);
    toolbarMain->setObjectName(QStringLiteral("toolbarMain"));
    toolbarMain->setIconSize(QSize(20, 20));
    toolbarMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QString separatorNames[] = {QStringLiteral("printsep"), QStringLiteral("undosep"),
                                      QStringLiteral("historysep"), QStringLiteral("helpsep")};
    int separator = 0;
    for (const ButtonSpec& spec : kButtons) {
        if (!*spec.Key) {
            toolbarMain->addSeparator()->setObjectName(separatorNames[separator++]);
            continue;
        }
        QIcon icon;
        if (*spec.Picture)
            icon = ui::PictureIcon(QString::fromLatin1(spec.Picture), QSize(20, 20));
        else if (spec.Standard != QStyle::SP_CustomBase)
            icon = style()->standardIcon(spec.Standard);
        QAction* action = toolbarMain->addAction(icon, QString::fromLatin1(spec.Text));
        action->setObjectName(QString::fromLatin1(spec.Key));
        action->setToolTip(QString::fromLatin1(spec.Tooltip));
        if (icon.isNull())
            if (auto* button = toolbarMain->widgetForAction(action))
                static_cast<QToolButton*>(button)->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const QString key = action->objectName();
        connect(action, &QAction::triggered, this, [this, key] { buttonClicked(key); });
    }
    lineDark = new QFrame(this);
    lineDark->setObjectName(QStringLiteral("lineDark"));
    lineDark->setFrameShape(QFrame::NoFrame);
    lineDark->setAutoFillBackground(true);
    lineDark->setBackgroundRole(QPalette::Dark);
    lineLight = new QFrame(this);
    lineLight->setObjectName(QStringLiteral("lineLight"));
    lineLight->setFrameShape(QFrame::NoFrame);
    lineLight->setAutoFillBackground(true);
    lineLight->setBackgroundRole(QPalette::Light);

    ctlContact = new VTDirectory::uContact(this);
    ctlContact->setObjectName(QStringLiteral("ctlContact"));
    ctlContact->SetDirectory(directory());
    connect(ctlContact, &VTDirectory::uContact::EditStateChanged, this, [this](bool changed) {
        Button(QStringLiteral("save"))->setEnabled(changed);
        Button(QStringLiteral("delete"))->setEnabled(!changed);
    });
    connect(ctlContact, &VTDirectory::uContact::LoginNameChanged, this, &frmContact::loginNameChanged);

    // The window sees keys before its controls: Escape closes it (asking first about edits).
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    const VTDirectory::Rights rights = currentRights();
    Button(QStringLiteral("new"))->setEnabled(rights.CanSaveContacts);
    Button(QStringLiteral("cutclip"))->setEnabled(rights.CanSaveContacts);
    Button(QStringLiteral("pasteclip"))->setEnabled(rights.CanSaveContacts);
    Button(QStringLiteral("history"))->setEnabled(false);
    Button(QStringLiteral("save"))->setEnabled(false);
    resize(sizeHint());
}

frmContact::~frmContact() = default;

frmContact* frmContact::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmContact>();
}

QSize frmContact::sizeHint() const
{
    return QSize(ui::TwipsToPixelsX(7400), ui::TwipsToPixelsY(7100));
}

// No smaller than the card's least size (where every text of its pages shows whole) with the
// toolbar above it and the margins the layout keeps around it.
QSize frmContact::minimumSizeHint() const
{
    const QSize card = ctlContact->minimumSizeHint();
    const int toolbar = std::max(ui::TwipsToPixelsY(360), toolbarMain->sizeHint().height());
    return QSize(card.width() + ui::TwipsToPixelsX(120), toolbar + ui::TwipsToPixelsY(15) + 2 + ui::TwipsToPixelsY(90) +
                                                             card.height() + ui::TwipsToPixelsY(60));
}

QAction* frmContact::Button(const QString& key) const
{
    for (QAction* action : toolbarMain->actions())
        if (action->objectName() == key.toLower())
            return action;
    return nullptr;
}

int32_t frmContact::ContactReference() const
{
    const VTDirectory::ContactPtr contact = ctlContact->Contact();
    return contact ? contact->Reference : 0;
}

void frmContact::SetContactReference(int32_t reference)
{
    VTDirectory::clsVTDirectoryLocal* d = directory();
    if (!d)
        return;
    SetContact(reference == 0 ? d->NewContact(0) : d->FindContactByReference(reference));
}

void frmContact::SetContact(const VTDirectory::ContactPtr& contact)
{
    ctlContact->SetDirectory(directory());
    ctlContact->SetContact(contact);
    Button(QStringLiteral("save"))->setEnabled(ctlContact->Changed());
    Button(QStringLiteral("delete"))->setEnabled(!ctlContact->Changed());
}

void frmContact::loginNameChanged(const QString& text)
{
    if (currentRights().CanViewHistory)
        Button(QStringLiteral("history"))->setEnabled(!text.isEmpty());
    m_loginName = text;
}

void frmContact::buttonClicked(const QString& key)
{
    if (key == QLatin1String("new")) {
        if (VTDirectory::clsVTDirectoryLocal* d = directory())
            SetContact(d->NewContact(0));
    } else if (key == QLatin1String("save")) {
        SaveDetails();
    } else if (key == QLatin1String("delete")) {
        DeleteContact();
    } else if (key == QLatin1String("print")) {
        PrintContact();
    } else if (key == QLatin1String("cutclip")) {
        ctlContact->CutSelection();
    } else if (key == QLatin1String("copyclip")) {
        ctlContact->CopySelection();
    } else if (key == QLatin1String("pasteclip")) {
        ctlContact->PasteSelection();
    } else if (key == QLatin1String("deleteclip")) {
        ctlContact->DeleteSelection();
    } else if (key == QLatin1String("history")) {
        ShowUserHistory();
    }
    // Undo and help carry no action in this window.
}

bool frmContact::SaveDetails()
{
    if (!ctlContact->ValidateDetails(true))
        return false;
    VTDirectory::clsVTDirectoryLocal* d = directory();
    const VTDirectory::ContactPtr user = storedUser();
    if (!d || !user) {
        ui::MsgBox(QStringLiteral("You must be logged in to the Veltrane Directory before you can save any Contacts"),
                   ui::vbExclamation);
        return false;
    }
    if (RefusedWhileSchedulingRuns())
        return false;
    const VTDirectory::ContactPtr contact = ctlContact->Contact();
    if (!contact)
        return false;
    // The rights are checked on the card's values before they go into the contact, so that a
    // refused save keeps the edits unsaved (and asked about when the window closes).
    if (contact->Owner == user->Reference) {
        if (!user->Rights.CanSavePersonalContacts) {
            ui::MsgBox(QStringLiteral("You do not have the necessary Security Permissions to save Personal Contacts "
                                      "into the Directory."),
                       ui::vbExclamation);
            return false;
        }
    } else if (!user->Rights.CanSaveContacts) {
        ui::MsgBox(
            QStringLiteral("You do not have the necessary Security Permissions to save Contacts into the Directory."),
            ui::vbExclamation);
        return false;
    }
    if (!ctlContact->txtLoginName->text().trimmed().isEmpty() && !user->Rights.CanSaveUsers) {
        ui::MsgBox(
            QStringLiteral("You do not have the necessary Security Permissions to save Users into the Directory."),
            ui::vbExclamation);
        return false;
    }
    ctlContact->ApplyChanges();
    if (!d->SaveContact(contact->Reference, contact, true, true)) {
        // The directory's own refusal (a login name in use, a right it checks again...) is said.
        ctlContact->SetChanged(true);
        if (!d->LastError().isEmpty())
            ui::MsgBox(d->LastError(), ui::vbExclamation);
        return false;
    }
    ctlContact->ContactSaved();
    if (contact->Reference == user->Reference)
        ui::MsgBox(
            QStringLiteral("Any changes made to your details will not take effect until you next start this program."),
            ui::vbInformation);
    return true;
}

bool frmContact::DeleteContact()
{
    VTDirectory::clsVTDirectoryLocal* d = directory();
    const VTDirectory::ContactPtr contact = ctlContact->Contact();
    if (!contact)
        return false;
    const VTDirectory::ContactPtr user = storedUser();
    if (!d || !user || (!user->Rights.CanSaveContacts && (contact->Owner == 0 || contact->Owner != user->Reference))) {
        ui::MsgBox(QStringLiteral("You do not have the correct permissions to delete Contacts"), ui::vbExclamation);
        return false;
    }
    if (RefusedWhileSchedulingRuns())
        return false;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete the Contact '") + contact->FullName +
                       QStringLiteral("'?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;
    if (!d->DeleteContact(contact->Reference)) {
        if (!d->LastError().isEmpty())
            ui::MsgBox(d->LastError(), ui::vbExclamation);
        return false;
    }
    // Deleted: nothing is left to save, so the window closes without asking.
    ctlContact->SetContact(nullptr);
    if (QWidget* frame = ChildWindowPlacing::FrameOf(this))
        frame->close();
    else
        close();
    return true;
}

void frmContact::PrintContact()
{
    const VTDirectory::ContactPtr contact = ctlContact->Contact();
    if (!contact)
        return;
    QPrinter& printer = ProgramPrinter();
    if (!ui::PrinterSetup(printer, this, QStringLiteral("Print Contact Details")))
        return;
    VTDirectory::clsVTDirectoryLocal* d = directory();
    const VTDirectory::Categories categories = d ? d->GetCategories() : VTDirectory::Categories({});
    ui::BusyPointer busy;
    QString error;
    if (!ContactCard::Print(printer, *contact, categories, error)) {
        busy.Restore();
        ui::MsgBox(QStringLiteral("There was a problem printing the Contact: ") + error, ui::vbExclamation);
    }
}

frmDirectoryHistory* frmContact::ShowUserHistory()
{
    VTDirectory::clsVTDirectoryLocal* d = directory();
    if (!d || !d->FindContactByLoginName(m_loginName)) {
        ui::MsgBox(QStringLiteral("The Login Name '") + m_loginName +
                       QStringLiteral("' cannot be found in the Directory"),
                   ui::vbExclamation);
        return nullptr;
    }
    frmDirectoryHistory* history = frmDirectoryHistory::MakeNew();
    history->SelectLogin(m_loginName);
    history->dtStart->setDate(QDate::currentDate().addDays(-30));
    Sonavel_FN::ShowChildWindow(history);
    QCoreApplication::processEvents();
    history->SearchHistory();
    return history;
}

int frmContact::AskAboutUnsavedWork()
{
    if (!ctlContact->Changed())
        return ui::vbYes;
    const VTDirectory::ContactPtr contact = ctlContact->Contact();
    const QString name = contact ? ctlContact->txtFullName->text().trimmed() : QString();
    const QString question =
        name.isEmpty()
            ? QStringLiteral("Do you want to save the changes you made to this Contact?")
            : QStringLiteral("Do you want to save the changes you made to the Contact '") + name + QStringLiteral("'?");
    const int answer = ui::MsgBox(question, ui::vbYesNoCancel | ui::vbExclamation);
    if (answer == ui::vbYes && !SaveDetails())
        return ui::vbCancel;
    return answer == ui::vbYes || answer == ui::vbNo ? answer : ui::vbCancel;
}

void frmContact::DropUnsavedWork()
{
    if (const VTDirectory::ContactPtr contact = ctlContact->Contact())
        contact->Reload(0);
    m_unsavedDropped = true;
}

bool frmContact::mayClose()
{
    if (m_unsavedDropped)
        return true;
    switch (AskAboutUnsavedWork()) {
    case ui::vbYes:
        return true;
    case ui::vbNo:
        DropUnsavedWork();
        return true;
    default:
        return false;
    }
}

void frmContact::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        // Staying open also stops the main window's closing of its windows.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool frmContact::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (QWidget* frame = ChildWindowPlacing::FrameOf(this))
            frame->close();
        else
            close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmContact::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int inner = width();
    toolbarMain->setGeometry(0, 0, inner, std::max(ui::TwipsToPixelsY(360), toolbarMain->sizeHint().height()));
    const int lineY = toolbarMain->y() + toolbarMain->height() + ui::TwipsToPixelsY(15);
    lineDark->setGeometry(0, lineY, inner, 1);
    lineLight->setGeometry(0, lineY + 1, inner, 1);
    const int top = lineY + ui::TwipsToPixelsY(90);
    ctlContact->setGeometry(ui::TwipsToPixelsX(60), top, inner - ui::TwipsToPixelsX(120),
                            height() - top - ui::TwipsToPixelsY(60));
}
