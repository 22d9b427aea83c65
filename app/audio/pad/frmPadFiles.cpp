// The pad menu of the top strip: the export of the whole pad as one new cart, and the loading and
// saving of cart list files.

#include "app/audio/clsCopyAudioFile.h"
#include "app/audio/pad/CartListFile.h"
#include "app/audio/pad/frmPad.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/MainServices.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/frmChooseOption.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/audio/WaveChunks.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProgressBar>

#include <cmath>

using namespace Belvora_Cart_Routines;

namespace {

// Turns the pad's entries into files and back. The menu's choice leads to one of three commands.
// Loading and saving pass a plain vector of cart numbers between the pad's list and the cart list
// reader and writer, and the save command shares its file chooser and its writing with the
// question about unsaved work. The export copies the cart numbers first, joins their audio through
// cpyFile into the chosen cart's audio file, and only then clears that cart and writes its record.
// Each failure on the way ends the export before the next stage starts.
const QString kFilter = QStringLiteral("Cart Lists|*.CLS");

// Resolves a cart's audio file name to a local path. A name that cannot be resolved gives an empty
// string, which the export tests for before it creates the destination.
QString localName(const QString& name)
{
    return paths::TryResolve(name).value_or(QString());
}

} // namespace

// The top strip looks pressed while the menu is up and while the chosen command runs, as it is
// raised again only after the command returns.
void frmPad::ShowPadMenu()
{
    pnlPadTop->setFrameShadow(QFrame::Sunken);
    const bool entries = m_list.Count() > 0;
    std::array<QString, frmChooseOption::kOptions> captions;
    std::array<QPixmap, frmChooseOption::kOptions> pictures;
    // An empty pad leaves the captions of Export and Save empty, but Load keeps position 1. The
    // positions must stay fixed because the choice below is compared with the same indexes.
    captions[0] = entries ? QStringLiteral("&Export") : QString();
    captions[1] = QStringLiteral("&Load");
    captions[2] = entries ? QStringLiteral("&Save") : QString();
    pictures[0] = ui::Picture(QStringLiteral("playoutsend"), QSize(16, 16));
    pictures[1] = ui::Picture(QStringLiteral("opendatabase"), QSize(16, 16));
    pictures[2] = ui::Picture(QStringLiteral("disk"), QSize(16, 16));
    frmChooseOption& menu = frmChooseOption::Shared();
    const QPoint below = pnlPadTop->mapToGlobal(QPoint(0, pnlPadTop->height()));
    menu.Place(static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(below.x()))),
               static_cast<int32_t>(std::lround(ui::PixelsToTwipsY(below.y()))),
               static_cast<int32_t>(std::lround(ui::PixelsToTwipsX(pnlPadTop->width()) + 30)));
    const int16_t choice = menu.Display(captions, pictures);
    if (choice == 0)
        ExportPadAsCart();
    else if (choice == 1)
        LoadCartList();
    else if (choice == 2)
        SaveCartList();
    pnlPadTop->setFrameShadow(QFrame::Raised);
}

// Appends without refreshing the display for each cart, so a caller has to update the times and
// the rows afterwards, as LoadCartList does.
bool frmPad::LoadCartListFile(const QString& path)
{
    std::vector<int32_t> carts;
    QString error;
    // The room left on the pad limits the read: with 3 entries present it is kMaxPadEntries - 3.
    // The clamp to 0 comes before the cast, since a negative number would become a huge size_t.
    const size_t room = size_t(std::max(0, cartpad::kMaxPadEntries - m_list.Count()));
    if (!cartpad::ReadCartList(path, room, carts, error)) {
        ui::MsgBox(QStringLiteral("The cart list ") + path + QStringLiteral(" could not be read: ") + error,
                   ui::vbExclamation);
        return false;
    }
    for (const int32_t cart : carts)
        AppendToPad(cart, false);
    return true;
}

void frmPad::LoadCartList()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Select the file to Load into the Pad");
    request.filter = kFilter;
    request.filterIndex = 1;
    request.flags = ui::cdlOFNFileMustExist;
    request.fileName = QStringLiteral("*.CLS");
    request.defaultExtension = QStringLiteral("CLS");
    // A missing or zero-length file has size 0, so it is passed over without a message and the pad
    // keeps its entries. The refresh below runs in that case too, and after a cancelled chooser.
    if (ui::ShowOpen(request, this) && !request.fileName.isEmpty() && QFileInfo(request.fileName).size() > 0)
        LoadCartListFile(request.fileName);
    UpdatePadTimeInformation();
    UpdateDisplay();
    FocusHolder();
}

bool frmPad::SaveCartListFile(const QString& path)
{
    std::vector<int32_t> carts;
    carts.reserve(size_t(m_list.Count()));
    // Pad entries count from 1 and the vector from 0, so entry 1 lands in carts[0]. The running
    // order is kept, and a cart that occurs twice is written twice.
    for (int32_t entry = 1; entry <= m_list.Count(); ++entry)
        carts.push_back(m_list.Cart(entry));
    QString error;
    if (!cartpad::WriteCartList(path, carts, error)) {
        ui::MsgBox(QStringLiteral("The cart list ") + path + QStringLiteral(" could not be written: ") + error,
                   ui::vbExclamation);
        return false;
    }
    return true;
}

namespace {

// The file chooser of a cart list to save into; empty when cancelled.
QString ChooseCartListToSave(QWidget* owner)
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Select the file to Save Pad the into");
    request.filter = kFilter;
    request.filterIndex = 1;
    // The chooser asks about replacing an existing file, so SaveCartListFile puts no such question
    // itself.
    request.flags = ui::cdlOFNOverwritePrompt;
    request.fileName = QStringLiteral("*.CLS");
    request.defaultExtension = QStringLiteral("CLS");
    if (ui::ShowSave(request, owner))
        return request.fileName;
    return QString();
}

} // namespace

void frmPad::SaveCartList()
{
    if (m_list.Count() == 0) {
        ui::MsgBox(QStringLiteral("There is nothing on the pad to save"), ui::vbExclamation);
        FocusHolder();
        return;
    }
    // Tested before the chooser opens, so the user does not pick a file for a save that is then
    // refused.
    if (RefusedWhileSchedulingRuns()) {
        FocusHolder();
        return;
    }
    const QString file = ChooseCartListToSave(this);
    if (!file.isEmpty())
        SaveCartListFile(file);
    FocusHolder();
}

int frmPad::AskAboutUnsavedWork()
{
    // Nothing can be lost from an empty pad, so it answers Yes without asking.
    if (m_list.Count() == 0)
        return ui::vbYes;
    const int answer =
        ui::MsgBox(QStringLiteral("This Pad has entries that will be lost. Do you want to save them as a Cart List?"),
                   ui::vbYesNoCancel | ui::vbQuestion);
    // No and Cancel go back to the caller as they are; only Yes goes on to save.
    if (answer != ui::vbYes)
        return answer;
    if (RefusedWhileSchedulingRuns())
        return ui::vbCancel;
    const QString file = ChooseCartListToSave(this);
    // An empty name skips the write. Yes is returned only once the file has been written, so a
    // caller never takes a failed save for a finished one.
    return !file.isEmpty() && SaveCartListFile(file) ? ui::vbYes : ui::vbCancel;
}

// Runs in stages: pick and check the target cart, join the audio, then replace the cart's record.
// From the point where the pad shows the hourglass, every way out has to call finish.
void frmPad::ExportPadAsCart()
{
    if (m_list.Count() == 0) {
        ui::MsgBox(QStringLiteral("There is nothing on the pad to export."), ui::vbInformation);
        return;
    }
    if (RefusedWhileSchedulingRuns())
        return;
    const QString reference = MainWindow::PickAudioItem(this, QString());
    double picked = 0;
    try {
        // The picked text becomes a whole number, halves going to the even side: "12.5" gives 12
        // and "0.5" gives 0, which is refused below. A conversion error leaves picked at 0, with
        // the same result.
        picked = vbrt::RoundHalfEven(vbrt::Val(reference));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    if (!(picked > 0) || picked > WendralSettings().NoCarts)
        return;
    const auto cart = static_cast<int32_t>(picked);
    if (!Belvora_Functions::CanEditCart(cart, true))
        return;

    // The export works on the entries as they stand now: the pad stays usable meanwhile.
    std::vector<int32_t> carts;
    carts.reserve(size_t(m_list.Count()));
    for (int32_t entry = 1; entry <= m_list.Count(); ++entry)
        carts.push_back(m_list.Cart(entry));
    // Copied along with the cart numbers, because events are processed during the export and the
    // setting could change halfway through.
    const bool hookOnly = m_engine.padHookOnly;
    const auto count = static_cast<int32_t>(carts.size());

    cpyFile = std::make_unique<clsCopyAudioFile>();
    connect(cpyFile.get(), &clsCopyAudioFile::AddAudioFileProgress, this, [this, count](int16_t percent) {
        // Scales one file's progress to the whole export. With 4 entries, the third being half
        // done, (0.5 + 3 - 1) * 100 / 4 gives 62.5, shown as 62. padExportEntry is read at each
        // signal, so the loop must set it before adding a file.
        const double done = (percent / 100.0 + padExportEntry - 1) * 100.0 / count;
        progProgress->setValue(GeneralFunctions::ClampLong(static_cast<int32_t>(vbrt::RoundHalfEven(done)), 0, 100));
        QApplication::processEvents();
    });
    picPadTop->setEnabled(false);
    ui::SetMousePointer(ui::vbHourglass);
    progProgress->setValue(0);
    progProgress->raise();
    progProgress->show();
    // Puts the window back and destroys the copier. Error texts must therefore be fetched from
    // cpyFile before this is called, and the messages come after it so that they appear without
    // the hourglass.
    auto finish = [this] {
        ui::SetMousePointer(ui::vbDefault);
        progProgress->hide();
        cpyFile.reset();
        picPadTop->setEnabled(true);
    };

    const WendralSettingsRecord& settings = WendralSettings();
    const QString destination = localName(GetCartAudioFileName(cart, false));
    // The order of the test matters: with an empty destination CreateAudioFile is not called, and
    // the text for code -2 is used since the copier has no error of its own to report.
    if (destination.isEmpty() ||
        cpyFile->CreateAudioFile(destination, settings.KHz, settings.Channels, settings.Format) != 0) {
        const QString problem =
            destination.isEmpty() ? clsCopyAudioFile::ErrorDescription(-2) : cpyFile->GetLastErrorDescription();
        cpyFile->AbandonDestAudioFile();
        finish();
        ui::MsgBox(QStringLiteral("There was a problem creating the cart, and the problem as reported as : ") + problem,
                   ui::vbExclamation);
        return;
    }
    QApplication::processEvents();
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t source = carts[size_t(i - 1)];
        CartRecord record;
        QString unreadFile;
        // An entry without a positive cart number is not read; it counts as 0 here and is passed
        // over by the next test on source.
        const int16_t read = source > 0 ? ReadCartRecord(record, source, &unreadFile) : int16_t(0);
        if (read > 0) {
            // Left out, the cart made would lack its audio: the export stops instead.
            cpyFile->AbandonDestAudioFile();
            finish();
            ui::MsgBox(QStringLiteral("There was a problem adding cart ") + QString::number(source) +
                           QStringLiteral(", and the problem as reported as : the record of ") +
                           CartNotReadName(source, unreadFile, read) + QStringLiteral(" could not be read"),
                       ui::vbExclamation);
            return;
        }
        // A cart whose record has no length adds nothing to the new audio, and the export carries
        // on with the next entry.
        if (source > 0 && read == 0 && record.TotalLength > 0) {
            padExportEntry = static_cast<int16_t>(i);
            // Both limits stay -1 unless only hooks are wanted and this cart has one. A hook from
            // 10 to 25 passes 10 and 25; a cart without a hook is added just as in a full export.
            double start = -1;
            double end = -1;
            if (hookOnly && record.HookEnd > 0) {
                start = record.HookStart;
                end = record.HookEnd;
            }
            const QString file = localName(GetCartAudioFileName(source, false));
            if (cpyFile->AddAudioFile(file, start, end) != 0) {
                const QString problem = cpyFile->GetLastErrorDescription();
                cpyFile->AbandonDestAudioFile();
                finish();
                ui::MsgBox(QStringLiteral("There was a problem adding cart ") + QString::number(source) +
                               QStringLiteral(", and the problem as reported as : ") + problem,
                           ui::vbExclamation);
                return;
            }
        }
        repaint();
    }
    // The outcome of finishing is read from LastErrorCode, so it is cleared first; a code left
    // from an earlier step would otherwise look like a failure here.
    cpyFile->LastErrorCode = 0;
    cpyFile->FinishDestAudioFile();
    if (cpyFile->LastErrorCode != 0) {
        const QString problem = cpyFile->GetLastErrorDescription();
        finish();
        ui::MsgBox(QStringLiteral("There was a problem creating the cart, and the problem as reported as : ") + problem,
                   ui::vbExclamation);
        return;
    }
    // The copier is gone before the cart's files and record are worked on. The reset in finish
    // then finds an empty pointer and does nothing.
    cpyFile.reset();

    // The new audio is in place: now the cart is emptied of everything else and gets its record.
    if (DeleteCart(cart, false, false, false) != 0) {
        finish();
        return;
    }
    CartRecord record = BlankCart();
    QString fullName;
    record.Description[0] = QStringLiteral("File Created by ") + GeneralFunctions::GetLoggedOnUserName(fullName, false);
    record.Description[1] = vbrt::Format(QDateTime::currentDateTime(), QStringLiteral("dddddd hh:nn:ss"));
    // Measured from the finished file, not added up from the entries' records. A length of 90
    // gives an audio range of 0 to 90, an empty intro at 0 and an Extro of 90.
    const float length = MultimediaAPI::GetWaveFileDuration(destination);
    record.TotalLength = length;
    record.AudioStart = 0;
    record.AudioEnd = length;
    record.AudioLength = length;
    record.IntroStart = 0;
    record.IntroEnd = 0;
    record.Extro = length;
    const int32_t written = WriteCartRecord(record, cart, true, true);
    finish();
    // The new audio stays in place when the record fails, so the message tells the user that only
    // the record is lacking.
    if (written != 0) {
        ui::MsgBox(QStringLiteral("The audio of cart ") + QString::number(cart) +
                       QStringLiteral(" was made, but its record could not be written (error ") +
                       QString::number(written) + QStringLiteral(")"),
                   ui::vbExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Your cart has been created in cart ") + QString::number(cart) + QChar(10) +
                       QChar(10) + QStringLiteral("Do you want to hear it?"),
                   ui::vbYesNo | ui::vbQuestion) == ui::vbYes)
        CartPlayers().CueCartInFreePlayer(cart, kGeneralCartVolume);
}
