#include "app/main/frmAbout.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "app/main/ShellOpen.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives false unless the path resolves to an existing file. The program is started without waiting
// for its end, so true says only that it was started.
bool startProgram(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path.trimmed());
    if (!local || !QFileInfo(*local).isFile())
        return false;
    GeneralFunctions::ProcessInformation info;
    return GeneralFunctions::RunProgramAndWait(*local, {}, 0, GeneralFunctions::waitNone, 1, false, info, 0) != 0;
}

} // namespace

// A click counts on release, with the left button and the pointer still over the label; dragging
// off before letting go cancels it, as with a push button.
void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

// Reads one registry value as text. A missing key, a missing value or data of more than 1024 bytes
// clears the text and gives false. A string is cut at its first NUL, since stored strings may
// carry one at the end, and a number becomes decimal digits.
bool GetKeyValue(int32_t root, const QString& keyName, const QString& valueName, QString& value)
{
    // The value is only read, so the key is opened for reading: a key the user may not write
    // still answers.
    const std::optional<Registry::RegKey> key = Registry::OpenRegKey(root, keyName);
    if (!key) {
        value.clear();
        return false;
    }
    const std::optional<registry::Value> stored = registry::RegistryStore(key->part).value(key->path, valueName);
    if (!stored || stored->data().size() > 1024) {
        value.clear();
        return false;
    }
    if (stored->type == registry::ValueType::String)
        value = Registry::CutAtNul(stored->text);
    else if (stored->type == registry::ValueType::Number)
        value = QString::number(stored->number);
    return true;
}

// Builds the controls, lays them out, connects them and then fills in the version texts. An empty
// programFolder stands for the program's own folder; another one changes where the sound file is
// looked for. The controls are children of the dialog, and Qt deletes them with it.
frmAbout::frmAbout(QWidget* owner, const QString& programFolder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_programFolder(programFolder.isEmpty() ? paths::ProgramFolder() : programFolder)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Sonavel v3"));

    picLogo = new ClickableLabel(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    picLogo->setPixmap(ui::Picture(QStringLiteral("logo"), QSize(96, 96)));
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblCopyright = new QLabel(this);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    lblCopyright->setWordWrap(true);
    lblSupportEmailDesc = new QLabel(QStringLiteral("Support e-mail:"), this);
    lblSupportEmailDesc->setObjectName(QStringLiteral("lblSupportEmailDesc"));
    lblSupportEmail = new ClickableLabel(QString::fromLatin1(kSupportEmail), this);
    lblSupportEmail->setObjectName(QStringLiteral("lblSupportEmail"));
    lblSupportDesc = new QLabel(QStringLiteral("Support Website:"), this);
    lblSupportDesc->setObjectName(QStringLiteral("lblSupportDesc"));
    lblSupportWeb = new ClickableLabel(QString::fromLatin1(kSupportWeb), this);
    lblSupportWeb->setObjectName(QStringLiteral("lblSupportWeb"));
    for (ClickableLabel* link : {lblSupportEmail, lblSupportWeb}) {
        link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        link->setCursor(Qt::PointingHandCursor);
    }
    lblDisclaimer = new QLabel(
        QStringLiteral("Warning: This computer program is protected by copyright law and international treaties. "
                       "Unauthorized reproduction or distribution of this program, or any portion of it, may result "
                       "in severe civil and criminal penalties, and will be prosecuted to the maximum extent possible "
                       "under the law."),
        this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter closes the dialog. The system information button has autoDefault switched off below,
    // because it would otherwise become the default while it has the focus.
    cmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(false);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblVersion);
    texts->addWidget(lblCopyright);
    auto* links = new QGridLayout;
    links->addWidget(lblSupportEmailDesc, 0, 0);
    links->addWidget(lblSupportEmail, 0, 1);
    links->addWidget(lblSupportDesc, 1, 0);
    links->addWidget(lblSupportWeb, 1, 1);
    links->setColumnStretch(1, 1);
    texts->addLayout(links);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(picLogo, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label has no natural width of its own. Fixing it decides where the lines
    // break, and so the height of the dialog.
    lblDisclaimer->setFixedWidth(300);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
    connect(lblSupportEmail, &ClickableLabel::clicked, this, &frmAbout::lblSupportEmail_Click);
    connect(lblSupportWeb, &ClickableLabel::clicked, this, &frmAbout::lblSupportWeb_Click);
    connect(picLogo, &ClickableLabel::clicked, this, &frmAbout::picLogo_Click);

    // Load.
    const ProgramVersionInfo version = ProgramVersion();
    // This caption is used again in the subject of the support mail, so a change to its wording
    // shows there too.
    lblVersion->setText(VersionCaption(version));
    lblCopyright->setText(version.LegalCopyright);
    // The hand pointer appears on the logo only when a click would have something to play.
    if (HasAboutSound())
        picLogo->setCursor(Qt::PointingHandCursor);
}

frmAbout::~frmAbout() = default;

// Joins folder, executable name and ".abt" with a backslash: folder C:\App and name Prog give
// C:\App\Prog.abt. This is the program's own form of a path, so it must be resolved before the
// file is handed to the system, as picLogo_Click does.
QString frmAbout::AboutSoundFile() const
{
    return m_programFolder + QLatin1Char('\\') + GeneralFunctions::ExecutableName() + QStringLiteral(".abt");
}

// An empty file counts as no sound.
bool frmAbout::HasAboutSound() const
{
    return GeneralFunctions::GetFileSize(AboutSoundFile()) > 0;
}

// The first registry value holds the full path of the program, the second only its folder, to
// which the file name is added. The second is looked up only when the first is not there; a path
// that was found but does not start leads to the message.
void frmAbout::StartSysInfo()
{
    bool started = false;
    {
        // Lives in a block of its own so that the busy pointer is gone before the message box
        // opens.
        ui::BusyPointer hourglass(true);
        QString path;
        if (GetKeyValue(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                        QStringLiteral("PATH"), path)) {
            started = startProgram(path);
        } else if (GetKeyValue(Registry::HKEY_LOCAL_MACHINE,
                               QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"),
                               path)) {
            const QString program = path + QStringLiteral("\\MSINFO32.EXE");
            if (GeneralFunctions::FileCanBeOpened(program))
                started = startProgram(program);
        }
    }
    if (!started)
        ui::MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), ui::vbOKOnly);
}

// The subject is made of the product name and the version caption, both with blanks in them; the
// tolerant mode lets QUrl encode these instead of rejecting the address.
void frmAbout::lblSupportEmail_Click()
{
    ui::BusyPointer hourglass(true);
    const QString address = QStringLiteral("mailto:") + lblSupportEmail->text() + QStringLiteral("?subject=") +
                            ProgramVersion().ProductName + QLatin1Char(' ') + lblVersion->text();
    ShellOpen::OpenUrl(QUrl(address, QUrl::TolerantMode));
}

// The label shows the address without its scheme, which is added here.
void frmAbout::lblSupportWeb_Click()
{
    ui::BusyPointer hourglass(true);
    ShellOpen::OpenUrl(QUrl(QStringLiteral("http://") + lblSupportWeb->text(), QUrl::TolerantMode));
}

// Looks for the file again at the click, as it may have come or gone since the dialog was built.
void frmAbout::picLogo_Click()
{
    if (HasAboutSound()) {
        const std::optional<QString> local = paths::TryResolve(AboutSoundFile());
        if (local)
            ShellOpen::PlaySoundFile(*local);
    }
}

// Both accept() and reject() end here, so OK and Escape stop the sound before the dialog closes.
void frmAbout::done(int result)
{
    ShellOpen::StopSound();
    QDialog::done(result);
}

// Covers closing by the window's title bar. The base class may go on to reject() and so to done(),
// in which case StopSound runs a second time.
void frmAbout::closeEvent(QCloseEvent* event)
{
    ShellOpen::StopSound();
    QDialog::closeEvent(event);
}
