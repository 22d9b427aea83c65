/*
 * Lets an administrator change four program-wide options and the folder the databases are kept in.
 * The two halves work separately: the tick boxes wait for OK, which writes them to the registry,
 * while the folder button does its work at once and is not undone by Cancel. Both ask
 * AdminRights::MayChange first. State() holds the values the running program uses and the registry
 * holds the ones for later runs, so a failed registry write still leaves the new setting in force
 * until the program closes.
 */
#include "app/admin/frmSVSettings.h"

#include "app/admin/AdminRights.h"
#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/common/iMainWindowHost.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/DialogButtons.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Registry::HKEY_LOCAL_MACHINE;

namespace {

constexpr int32_t kApplicationCode = 64;
constexpr int32_t kSettingsChangedAction = 11;
// Shared by both rights checks, so OK and Change put the same wording to AdminRights::MayChange.
const QString kWhat = QStringLiteral("change the Sonavel Program Settings");

// The parent owns the new box. Both texts go through fromLatin1, so they must stay within Latin-1.
QCheckBox* option(const char* name, const char* text, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A missing value reads as 1, so an option counts as ticked until someone has unticked it. A
// stored 0 gives false; any other number gives true.
bool readOption(const char* name)
{
    return Registry::GetRegLong(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, QString::fromLatin1(name), 1) != 0;
}

// Stores an option (a ticked box deletes the value); false when the machine part refused it.
bool storeOption(const char* name, bool ticked)
{
    // The final 1 is the default and has to match the one in readOption. Ticked passes 1, which
    // equals the default, so the value is removed and reads back as 1; unticked stores 0. Changing
    // the default in one place only would make ticked boxes come back wrong.
    return Registry::SaveRegLong(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, QString::fromLatin1(name), ticked ? 1 : 0,
                                 1);
}

// Whether two folder texts name the same folder (letter case and a trailing separator ignored).
bool sameFolder(const QString& a, const QString& b)
{
    // Each folder must lie inside the other, which only holds when they are the same. With C:\Data
    // and C:\Data\Old the second is inside the first but not the reverse, so the result is false
    // and a subfolder may still be chosen.
    return Sonavel_FN::FolderIsInside(a, b) && Sonavel_FN::FolderIsInside(b, a);
}

} // namespace

frmSVSettings::frmSVSettings(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSVSettings"));
    setWindowTitle(QStringLiteral("Sonavel Settings"));
    setModal(true);
    // The program's light blue (&H00FFC0C0) on the form, its frames, labels and boxes.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
    setPalette(palette);
    setAutoFillBackground(true);

    fraDatabasesPath =
        new QGroupBox(QStringLiteral("Location that the Sonavel Databases and other information is stored in:"), this);
    fraDatabasesPath->setObjectName(QStringLiteral("fraDatabasesPath"));
    lblPathDesc = new QLabel(QStringLiteral("Path:"), fraDatabasesPath);
    lblPathDesc->setObjectName(QStringLiteral("lblPathDesc"));
    lblPath = new QLabel(fraDatabasesPath);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setFrameShape(QFrame::Panel);
    lblPath->setFrameShadow(QFrame::Sunken);
    lblPath->setMinimumWidth(300);
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdChangePath = new QPushButton(QStringLiteral("Change"), fraDatabasesPath);
    cmdChangePath->setObjectName(QStringLiteral("cmdChangePath"));
    cmdChangePath->setAutoDefault(false);
    auto* path = new QHBoxLayout(fraDatabasesPath);
    path->addWidget(lblPathDesc);
    path->addWidget(lblPath, 1);
    path->addWidget(cmdChangePath);

    frmOtherOptions = new QGroupBox(QStringLiteral("Other Options:"), this);
    frmOtherOptions->setObjectName(QStringLiteral("frmOtherOptions"));
    chkAutoLogin =
        option("chkAutoLogin", "Attempt to Login to the Veltrane 'Contacts Directory' with the Windows(TM) Login Name",
               frmOtherOptions);
    chkRememberLastDB =
        option("chkRememberLastDB", "When Sonavel starts, open the last database that was used.", frmOtherOptions);
    chkUsePlayoutTiming =
        option("chkUsePlayoutTiming",
               "When running Schedule Reports, use the lengths from the Playout System, instead of Sonavel's.",
               frmOtherOptions);
    chkDisplayGridLines =
        option("chkDisplayGridLines", "Display Grid lines in the Search Results windows and in the Schedule Log Viewer",
               frmOtherOptions);
    auto* options = new QVBoxLayout(frmOtherOptions);
    // clicked is used rather than toggled because setChecked does not emit it, so filling the
    // boxes in Form_Load does not count as a change. The lambda reads cmdOK when it runs, which is
    // why it may be connected before the button exists.
    for (QCheckBox* box : {chkAutoLogin, chkRememberLastDB, chkUsePlayoutTiming, chkDisplayGridLines}) {
        options->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] { cmdOK->setEnabled(true); });
    }

    ui::NewOkCancel(this, cmdOK, cmdCancel);
    QHBoxLayout* buttons = ui::OkCancelRow(cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraDatabasesPath);
    layout->addWidget(frmOtherOptions);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Cancel drops the ticks only; a folder changed through cmdChangePath_Click stays changed.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdChangePath, &QPushButton::clicked, this, [this] { cmdChangePath_Click(); });

    // Has to follow the creation of the buttons, since it disables cmdOK. The size is fixed
    // afterwards so that the hint already takes the loaded path into account.
    Form_Load();
    setFixedSize(sizeHint());
}

// The leading blank is only for display, so code that needs the folder must read
// State().DataFolder and not this label.
void frmSVSettings::showPath()
{
    lblPath->setText(QLatin1Char(' ') + State().DataFolder);
}

void frmSVSettings::Form_Load()
{
    showPath();
    chkRememberLastDB->setChecked(readOption("OpenPreviousDatabase"));
    chkAutoLogin->setChecked(readOption("Startup.AutoLogin"));
    chkUsePlayoutTiming->setChecked(readOption("UsePlayoutTiming"));
    chkDisplayGridLines->setChecked(readOption("DisplayGridLines"));
    // Nothing differs from the stored values yet; the first click on a box enables the button.
    cmdOK->setEnabled(false);
}

void frmSVSettings::cmdOK_Click()
{
    // Asked before anything is written. A refusal leaves the window open with the ticks as the
    // user set them.
    if (!AdminRights::MayChange(kWhat))
        return;
    bool stored = storeOption("OpenPreviousDatabase", chkRememberLastDB->isChecked());
    // The call stands to the left of && so that it runs even after an earlier failure. Written the
    // other way round, one refused value would stop the later ones from being stored.
    stored = storeOption("Startup.AutoLogin", chkAutoLogin->isChecked()) && stored;
    // Set before the registry write, so the running program follows the box whatever the write
    // returns.
    State().UsePlayoutTiming = chkUsePlayoutTiming->isChecked();
    stored = storeOption("UsePlayoutTiming", chkUsePlayoutTiming->isChecked()) && stored;
    State().DisplayGridLines = chkDisplayGridLines->isChecked();
    stored = storeOption("DisplayGridLines", chkDisplayGridLines->isChecked()) && stored;
    if (!stored)
        ui::MsgBox(QStringLiteral("Some of the Sonavel Settings could not be stored, so they will only be used until "
                                  "Sonavel is closed."),
                   ui::vbExclamation);
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, kSettingsChangedAction,
                                    QStringLiteral("Sonavel Settings Changed"), QStringLiteral("Main Settings"), 1);
    accept();
}

// Everything that can call the change off comes before the database is closed: rights,
// confirmation, folder choice, transfer question and the closing of the windows. Past that point
// there is no early return, and each branch ends with a message about the outcome.
void frmSVSettings::cmdChangePath_Click()
{
    if (!AdminRights::MayChange(kWhat))
        return;
    // The second button, No, is the default, so pressing Enter by habit changes nothing.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to change the directory that Sonavel uses to store it's "
                                  "information in?\n(All of your windows will be closed before this is done)\n\n"
                                  "Note: This change will take effect immediately"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    const QString oldFolder = State().DataFolder;
    const QString newFolder =
        ui::BrowseForFolder(QStringLiteral("Select the new path that Sonavel should use.."), oldFolder, this).trimmed();
    // Empty when no folder was picked, or when the text held nothing but blanks.
    if (newFolder.isEmpty())
        return;
    if (sameFolder(newFolder, oldFolder)) {
        ui::MsgBox(QStringLiteral("Sonavel already uses this directory. Please choose another one."),
                   ui::vbExclamation);
        return;
    }
    // Yes copies the databases and then switches, No only switches to the new folder, and Cancel
    // leaves all as it was. No is the default here.
    const int answer = ui::MsgBox(QStringLiteral("Do you want your Sonavel Databases to be transferred to ") +
                                      newFolder + QStringLiteral("?"),
                                  ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
    if (answer == ui::vbCancel)
        return;

    clsSVDatabase* database = ProgramDatabase();
    // Taken while the database is still open, because it is closed below. For C:\Data\Main.db this
    // keeps Main.db, which is later joined to whichever data folder is then in force.
    const QString openName =
        database && database->SVDatabase ? GeneralFunctions::GetFileNameFromPath(database->Filename) : QString();
    iMainWindowHost* host = MainWindow::Services().MainWindowHost;
    // A window that will not close stops the change here, before the pointer, the database or the
    // folder has been touched.
    if (host && !host->CloseDBWindows())
        return;

    // Both branches below set the pointer back themselves, so a return added after this line would
    // have to do so too.
    ui::SetMousePointer(ui::vbHourglass);
    if (database)
        database->CloseSVDatabase();
    if (host)
        host->HideDatabaseControls();
    // Lets the closed windows and hidden controls be repainted before the copy holds up the event
    // loop.
    QApplication::processEvents();

    if (answer == ui::vbYes) {
        // This branch sets neither State().DataFolder nor the registry value itself; the lines
        // below rely on the call having done both when it succeeds.
        const bool moved = Sonavel_FN::MoveDatabaseFolder(oldFolder, newFolder, true);
        ui::SetMousePointer(ui::vbDefault);
        // The database that was open is opened again: from the new folder, or from the old one when
        // the copy failed (the data folder is then unchanged).
        if (host && !openName.isEmpty())
            host->SetReopenDatabase(Sonavel_FN::JoinPath(State().DataFolder, openName));
        // The result only tells whether the files were transferred, so the registry value is read
        // back to find out whether the new path was stored as well.
        if (!moved) {
            ui::MsgBox(QStringLiteral("Your Sonavel Databases could not all be transferred to ") + newFolder +
                           QStringLiteral(", so your Sonavel Location has not been changed"),
                       ui::vbExclamation);
        } else if (Registry::GetRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, QStringLiteral("DatabasePath"),
                                          QString()) != newFolder) {
            ui::MsgBox(QStringLiteral("Your Sonavel Location has been changed, but it could not be stored, so it will "
                                      "only be used until Sonavel is closed"),
                       ui::vbExclamation);
        } else {
            ui::MsgBox(QStringLiteral("Your Sonavel Location has been successfully changed and your database will be "
                                      "re-opened when you close this window"),
                       ui::vbInformation);
        }
    } else {
        // No database name is handed to the host in this branch, so the user is asked which one to
        // open from the new folder.
        State().DataFolder = newFolder;
        const bool stored = Registry::SaveRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey,
                                                    QStringLiteral("DatabasePath"), newFolder, QString());
        if (stored) {
            Sonavel_FN::ForgetOwnDataFolder();
            ui::MsgBox(QStringLiteral("Your Sonavel Location has been successfully changed and you will be asked which "
                                      "database to open when you close this window"),
                       ui::vbInformation);
        } else {
            ui::MsgBox(QStringLiteral("Your Sonavel Location has been changed, but it could not be stored, so it will "
                                      "only be used until Sonavel is closed"),
                       ui::vbExclamation);
        }
        ui::SetMousePointer(ui::vbDefault);
    }
    // Reads the folder back from State(), so after a failed transfer the label still shows the old
    // one.
    showPath();
}
