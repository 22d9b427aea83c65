/*
 * Fills a modal window with one data folder and eleven cart folders, and on OK passes them to the
 * program-wide values and the registry. The constructor loads the fields from the program-wide
 * values; LoadFromRegistry can replace them with the active profile's stored ones. While the
 * one-directory box is ticked, field 1 leads and fields 2 to 11 are disabled copies of it. Until
 * cmdDone_Click gets past its check of the user's rights only the fields change, so Escape loses
 * nothing but the typing.
 */
#include "app/admin/frmFileLocations.h"

#include "app/admin/AdminRights.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/directory/Directory.h"
#include "platform/inifile/IniFile.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

using namespace Belvora_Cart_Routines;
using Registry::HKEY_LOCAL_MACHINE;

namespace {

// Captions are indexed from 0 and parts from 1, so part 3 takes kPartCaptions[2], "Carts 2001 to
// 3000:". The constructor reads one entry for each of the kParts parts, so the two counts must
// agree.
const char* const kPartCaptions[] = {
    "Carts 1 to 1000:",    "Carts 1001 to 2000:",  "Carts 2001 to 3000:", "Carts 3001 to 4000:",
    "Carts 4001 to 5000:", "Carts 5001 to 6000:",  "Carts 6001 to 7000:", "Carts 7001 to 8000:",
    "Carts 8001 to 9000:", "Carts 9001 to 10000:", "Carts 10001 to...",
};

const QString kBrowseTitle = QStringLiteral("Select the directory that the audio is stored in");

// The Wendral's cart count without a folder for part 1 (the root of a drive is not read).
constexpr int32_t kDefaultCartCount = 9999;

// While nobody is logged in the window is the start-up's set-up of a first start; once a user
// is logged in, changing the locations needs the right to administer.
bool mayStore()
{
    const VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (!directory || !directory->IsLoggedIn())
        return true;
    return AdminRights::MayAdminister();
}

} // namespace

QString frmFileLocations::BelvoraKey(const QString& profile)
{
    return QStringLiteral("SOFTWARE\\Veltrane\\Belvora v3\\Profiles\\") + profile + QStringLiteral("\\FileLocations");
}

// The cart folders lie directly under this key as AudioLocation1 to AudioLocation11.
// LoadFromRegistry and cmdDone_Click both build the key here, so one finds what the other wrote.
QString frmFileLocations::WendralKey(const QString& profile)
{
    return QStringLiteral("SOFTWARE\\Veltrane\\Wendral\\Profiles\\") + profile;
}

QString frmFileLocations::StoredFolder(const QString& text)
{
    QString folder = text.trimmed();
    if (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder.trimmed();
}

frmFileLocations::frmFileLocations(QWidget* owner, bool highlight)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFileLocations"));
    setWindowTitle(QStringLiteral("Belvora File Locations"));
    setModal(true);
    if (highlight) {
        // The start-up's light blue (&H00FFC0C0).
        QPalette palette = this->palette();
        // The old colour value holds blue, green and red from the high end down, so FF C0 C0 turns
        // into red C0, green C0, blue FF.
        palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xFF));
        setPalette(palette);
        setAutoFillBackground(true);
    }

    auto* grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Data Location:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtDataLocation = new QLineEdit(this);
    txtDataLocation->setObjectName(QStringLiteral("txtDataLocation"));
    txtDataLocation->setMinimumWidth(320);
    cmdChangeDataLoc = new QPushButton(QStringLiteral("Browse"), this);
    cmdChangeDataLoc->setObjectName(QStringLiteral("cmdChangeDataLoc"));
    cmdChangeDataLoc->setAutoDefault(false);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtDataLocation, 0, 1);
    grid->addWidget(cmdChangeDataLoc, 0, 2);
    connect(cmdChangeDataLoc, &QPushButton::clicked, this, [this] { browse(txtDataLocation); });
    // Part n sits in grid row n + 1: part 1 in row 2, part 11 in row 12. Row 1 stays empty as the
    // gap below the data folder.
    for (int n = 1; n <= kParts; ++n) {
        Label2[size_t(n)] = new QLabel(QString::fromLatin1(kPartCaptions[n - 1]), this);
        Label2[size_t(n)]->setObjectName(QStringLiteral("Label2_%1").arg(n));
        txtCartLocations[size_t(n)] = new QLineEdit(this);
        txtCartLocations[size_t(n)]->setObjectName(QStringLiteral("txtCartLocations_%1").arg(n));
        cmdChangeCartLocation[size_t(n)] = new QPushButton(QStringLiteral("Browse"), this);
        cmdChangeCartLocation[size_t(n)]->setObjectName(QStringLiteral("cmdChangeCartLocation_%1").arg(n));
        cmdChangeCartLocation[size_t(n)]->setAutoDefault(false);
        grid->addWidget(Label2[size_t(n)], n + 1, 0);
        grid->addWidget(txtCartLocations[size_t(n)], n + 1, 1);
        grid->addWidget(cmdChangeCartLocation[size_t(n)], n + 1, 2);
        QLineEdit* field = txtCartLocations[size_t(n)];
        connect(cmdChangeCartLocation[size_t(n)], &QPushButton::clicked, this, [this, field] { browse(field); });
        // Connected before the values are loaded; the box is still unticked while the constructor
        // fills the fields, so the handler returns at once.
        connect(field, &QLineEdit::textChanged, this, [this] { txtCartLocations_Change(); });
    }
    grid->setRowMinimumHeight(1, 8);
    chkUseOneCartLocation = new QCheckBox(QStringLiteral("Use one directory for all the carts on the Wendral"), this);
    chkUseOneCartLocation->setObjectName(QStringLiteral("chkUseOneCartLocation"));
    // Uses clicked, which only the user's action sends. Code that calls setChecked must call the
    // handler itself, as oneFolderCheck does.
    connect(chkUseOneCartLocation, &QCheckBox::clicked, this, [this] { chkUseOneCartLocation_Click(); });
    cmdDone = new QPushButton(QStringLiteral("OK"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    // Return reaches OK even from a Browse button, because those have auto-default switched off
    // and do not take over as default.
    cmdDone->setDefault(true);
    connect(cmdDone, &QPushButton::clicked, this, [this] { cmdDone_Click(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkUseOneCartLocation);
    bottom->addStretch(1);
    bottom->addWidget(cmdDone);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);

    // The fields select their whole text when they take the focus.
    txtDataLocation->installEventFilter(this);
    for (int n = 1; n <= kParts; ++n)
        txtCartLocations[size_t(n)]->installEventFilter(this);

    // Load: the program-wide values.
    txtDataLocation->setText(State().PlayoutDataFolder.trimmed());
    for (int n = 1; n <= kParts; ++n)
        txtCartLocations[size_t(n)]->setText(WendralParts()[size_t(n)].Folder.trimmed());
    // Must follow the loading of all the fields, since it compares their texts. Eleven empty
    // fields count as equal too and tick the box.
    oneFolderCheck();
    ui::SetMousePointer(ui::vbDefault);
    setFixedSize(sizeHint());
}

// Returns only once the window is closed. The caller gets no result; what OK took over is found in
// the program-wide values.
void frmFileLocations::ShowFileLocations(QWidget* owner, bool highlight)
{
    frmFileLocations window(owner, highlight);
    window.exec();
}

// reject() sets the result without an event loop being started, so an unattended run does not wait
// for a user.
int frmFileLocations::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("FileLocations"), windowTitle(), QString(), QStringLiteral("Escape"));
        reject();
        return Rejected;
    }
    return QDialog::exec();
}

// Changes the fields only. The program-wide values go in as the defaults for the registry reads
// and are not written before OK.
void frmFileLocations::LoadFromRegistry()
{
    const QString profile = State().ActiveProfile;
    txtDataLocation->setText(Registry::GetRegString(HKEY_LOCAL_MACHINE, BelvoraKey(profile), QStringLiteral("Data"),
                                                    State().PlayoutDataFolder)
                                 .trimmed());
    for (int n = 1; n <= kParts; ++n)
        txtCartLocations[size_t(n)]->setText(Registry::GetRegString(HKEY_LOCAL_MACHINE, WendralKey(profile),
                                                                    QStringLiteral("AudioLocation%1").arg(n),
                                                                    WendralParts()[size_t(n)].Folder)
                                                 .trimmed());
    oneFolderCheck();
}

// Upper-casing makes "d:\carts" and "D:\CARTS" equal, and the handler then gives every field the
// spelling of part 1. The first part that differs ends the check and leaves the box as it was.
void frmFileLocations::oneFolderCheck()
{
    const QString first = txtCartLocations[1]->text().trimmed().toUpper();
    for (int n = 2; n <= kParts; ++n)
        if (txtCartLocations[size_t(n)]->text().trimmed().toUpper() != first)
            return;
    chkUseOneCartLocation->setChecked(true);
    chkUseOneCartLocation_Click();
}

// Unticking only enables fields 2 to 11 again. They keep the copies of field 1, because their
// earlier texts are not remembered.
void frmFileLocations::chkUseOneCartLocation_Click()
{
    const bool one = chkUseOneCartLocation->isChecked();
    for (int n = 2; n <= kParts; ++n) {
        if (one) {
            // Without the blocker each copy would send textChanged and run
            // txtCartLocations_Change, which goes over all ten fields again.
            const QSignalBlocker blocker(txtCartLocations[size_t(n)]);
            txtCartLocations[size_t(n)]->setText(txtCartLocations[1]->text());
        }
        Label2[size_t(n)]->setEnabled(!one);
        txtCartLocations[size_t(n)]->setEnabled(!one);
        cmdChangeCartLocation[size_t(n)]->setEnabled(!one);
    }
}

// Runs on a change in any cart field. With the box ticked, typing in field 1 shows in the other
// ten at every keystroke.
void frmFileLocations::txtCartLocations_Change()
{
    if (!chkUseOneCartLocation->isChecked())
        return;
    for (int n = 2; n <= kParts; ++n) {
        const QSignalBlocker blocker(txtCartLocations[size_t(n)]);
        txtCartLocations[size_t(n)]->setText(txtCartLocations[1]->text());
    }
}

// An empty answer leaves the field alone. Otherwise setText reports the change just as typing
// does, so a folder chosen for part 1 also reaches the other parts while the box is ticked. A
// trailing backslash stays until StoredFolder removes it at OK.
void frmFileLocations::browse(QLineEdit* field)
{
    const QString chosen = ui::BrowseForFolder(kBrowseTitle, field->text(), this);
    if (!chosen.isEmpty())
        field->setText(chosen.trimmed());
}

bool frmFileLocations::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // Showing the window activates it even when the program was not in front (at start-up it may
    // open behind other programs); activating it again restores the pointer.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void frmFileLocations::Form_Activate()
{
    if (isVisible()) {
        raise();
        activateWindow();
    }
    ui::SetMousePointer(ui::vbDefault);
}

bool frmFileLocations::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The selection waits for the event loop, because a mouse click that gives the focus is
        // handled after this event and would clear it. With the field as context, Qt drops the
        // call if the field is destroyed first.
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, field, [field] { GeneralFunctions::SelectAllText(field); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmFileLocations::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmFileLocations::cmdDone_Click()
{
    // Tested before anything is written: a refusal leaves the window open with the fields as
    // typed.
    if (!mayStore()) {
        AdminRights::ShowRefusal(QStringLiteral("change the Belvora File Locations"));
        return;
    }
    ui::SetMousePointer(ui::vbHourglass);
    const QString profile = State().ActiveProfile;
    bool stored = true;
    txtDataLocation->setText(StoredFolder(txtDataLocation->text()));
    auto& parts = WendralParts();
    // All folders are taken over and marked unchecked before the first one is tested, because the
    // next loop passes a result on to other parts and must find their new folders and states.
    for (int n = 1; n <= kParts; ++n) {
        txtCartLocations[size_t(n)]->setText(StoredFolder(txtCartLocations[size_t(n)]->text()));
        parts[size_t(n)].Folder = txtCartLocations[size_t(n)]->text().trimmed();
        parts[size_t(n)].State = wpsNotChecked;
    }
    for (int n = 1; n <= kParts; ++n) {
        WendralPart& part = parts[size_t(n)];
        // With all eleven parts on "D:\Carts", part 1 is tested and its state goes to all of them,
        // so the disk is asked once and parts 2 to 11 skip this block.
        if (part.State == wpsNotChecked) {
            int32_t state = wpsFailed;
            if (part.Folder.isEmpty())
                state = wpsFailed;
            else if (GeneralFunctions::DirectoryExists(part.Folder))
                state = wpsConnected;
            else
                state = GeneralFunctions::CreateFolderPath(part.Folder, false) ? wpsConnected : wpsFailed;
            // An empty folder has failed without a look at the disk, and its state is not passed
            // on; other empty parts get theirs on their own turn.
            if (part.Folder.isEmpty()) {
                part.State = state;
            } else {
                // This comparison minds upper and lower case, so "D:\Carts" and "d:\carts" are
                // tested separately.
                for (int k = 1; k <= kParts; ++k)
                    if (parts[size_t(k)].Folder == part.Folder)
                        parts[size_t(k)].State = state;
            }
        }
        // The save stands left of && so that it still runs after an earlier one has failed; stored
        // then stays false to the end.
        stored = Registry::SaveRegString(HKEY_LOCAL_MACHINE, WendralKey(profile),
                                         QStringLiteral("AudioLocation%1").arg(n), part.Folder, QString()) &&
                 stored;
    }
    State().PlayoutDataFolder = txtDataLocation->text();
    stored = Registry::SaveRegString(HKEY_LOCAL_MACHINE, BelvoraKey(profile), QStringLiteral("Data"),
                                     State().PlayoutDataFolder, QString()) &&
             stored;
    Belvora_Functions::CreatePlayoutFolders(State().PlayoutDataFolder);
    // The cart count from the Wendral's settings file in part 1's folder; without that folder the
    // count is the default (no file at the root of a drive is read).
    int32_t count = kDefaultCartCount;
    if (!parts[1].Folder.isEmpty())
        count = inifile::GetPrivateProfileInt(QStringLiteral("Wendral"), QStringLiteral("NoCarts"), kDefaultCartCount,
                                              parts[1].Folder + QStringLiteral("\\Wendrl.ini"));
    // A count outside the limits is moved to the nearer one, so NoCarts stays within
    // kLowestNoCarts and kHighestNoCarts whatever the settings file holds.
    WendralSettings().NoCarts = std::clamp(count, kLowestNoCarts, kHighestNoCarts);
    ui::SetMousePointer(ui::vbDefault);
    // The new folders are already in use in memory, so a failed save brings a message and the
    // window still closes as accepted.
    if (!stored)
        ui::MsgBox(QStringLiteral("The Belvora File Locations could not all be stored, so they will only be used until "
                                  "Sonavel is closed."),
                   ui::vbExclamation);
    accept();
}
