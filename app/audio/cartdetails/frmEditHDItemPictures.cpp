// The cart details window's pictures, transport files, deletion and last plays: each acts on the
// cart's files at once.

#include "app/audio/cartdetails/frmEditHDItem.h"

#include "app/audio/AudioBrowserExports.h"
#include "app/audio/cartdetails/CartAudioSteps.h"
#include "app/audio/cartdetails/CartPictureFiles.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/frmZipStatus.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kInvalidPicture = 481;
// Compared with the outcome of an import: this error ends a batch of several pictures, while
// another error costs only the one file.
constexpr int32_t kFileAlreadyExists = 58;

// The zip progress window the window shows during a transport operation.
frmZipStatus* ZipStatusOf(QWidget* window)
{
    // The progress window is kept in no member; it is looked up among the direct children, so the
    // result is null when none is open and both status handlers have to test it.
    return window->findChild<frmZipStatus*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

// Brings the list in line with the pictures counted for the cart. Rows carry only their position
// as a name, so rows are added or dropped at the end whichever picture changed: with picture 1 of
// 3 removed, it is the row "Picture 3" that goes.
void frmEditHDItem::UpdatePictures()
{
    const int16_t count = cartdetails::CountPictures(m_EditCartNumber);
    while (listPictures->count() < count)
        listPictures->addItem(QStringLiteral("Picture ") + QString::number(listPictures->count() + 1));
    // takeItem gives up the list's ownership of the item, so it has to be deleted here.
    while (listPictures->count() > count)
        delete listPictures->takeItem(listPictures->count() - 1);
    cmdClearPic->setEnabled(count > 0 && !m_readOnly);
    if (count > 0 && listPictures->currentRow() < 0)
        listPictures->setCurrentRow(0);
    // Called directly because the row may be the same while the file behind it is another. The
    // display is skipped when the path equals LastPicName, so code that swaps or removes files
    // clears that name before coming here.
    listPictures_Click();
}

void frmEditHDItem::listPictures_Click()
{
    const int count = listPictures->count();
    if (count == 0) {
        cmdMovePicUp->setEnabled(false);
        cmdMovePicDown->setEnabled(false);
        return;
    }
    if (listPictures->currentRow() < 0)
        listPictures->setCurrentRow(0);
    const int row = listPictures->currentRow();
    // The first picture cannot go up and the last cannot go down; with a single picture both
    // buttons are off.
    cmdMovePicUp->setEnabled(row != 0 && !m_readOnly);
    cmdMovePicDown->setEnabled(row != count - 1 && !m_readOnly);
    // Rows count from 0 and pictures from 1: row 0 is picture 1.
    const auto k = static_cast<int16_t>(row + 1);
    if (!cartdetails::PictureExists(m_EditCartNumber, k)) {
        imgPicture->clear();
        // Forgetting the name lets a file that later appears under the same path be loaded instead
        // of being taken for the one already shown.
        LastPicName.clear();
        return;
    }
    const QString name = cartdetails::PictureLocalPath(m_EditCartNumber, k);
    if (name == LastPicName)
        return;
    QPixmap picture;
    if (picture.load(name)) {
        const QSize room = imgPicture->contentsRect().size();
        // Pictures are only shrunk, never enlarged, and keep their proportions: 800 x 600 in a
        // room of 200 x 200 becomes 200 x 150. A label without any room yet gets the picture at
        // full size.
        if (!room.isEmpty() && (picture.width() > room.width() || picture.height() > room.height()))
            picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        imgPicture->setPixmap(picture);
    } else {
        imgPicture->clear();
        GeneralFunctions::ReportError(QStringLiteral("displaying the picture"), kInvalidPicture, false);
    }
    // Set after a failed load too, so that further clicks on the same row do not report the same
    // error again.
    LastPicName = name;
}

void frmEditHDItem::cmdImportPicture_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const QString extension = WendralSettings().PictureFileExtension;
    ui::FileDialogRequest request;
    // The file type offered follows the settings; anything but JPG, in whatever case, falls to
    // bitmaps.
    if (extension.toUpper() == QLatin1String("JPG")) {
        request.filter = QStringLiteral("JPEG Files (*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg|");
        request.fileName = QStringLiteral("*.JPG");
        request.defaultExtension = QStringLiteral("JPG");
    } else {
        request.filter = QStringLiteral("Bitmap Files (*.bmp)|*.bmp|");
        request.fileName = QStringLiteral("*.BMP");
        request.defaultExtension = QStringLiteral("BMP");
    }
    request.filterIndex = 1;
    request.title = QStringLiteral("Select a picture to import:");
    request.flags = ui::cdlOFNExplorer | ui::cdlOFNAllowMultiselect | ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    if (!AskForFile(false, request, this))
        return;

    // One full path, or the folder and the names separated by NUL characters.
    QStringList parts = request.fileName.split(QChar(0), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return;
    QString folder;
    QStringList names;
    // With several files chosen the first part is the folder and the rest are bare names, so the
    // folder is taken off the list before the names are used.
    if (parts.size() > 1) {
        folder = parts.takeFirst();
        names = parts;
    } else {
        QString path = parts.first();
        // Closing separators are cut so that the last part of the path is a file name; the size
        // test keeps a lone "/" from being cut to nothing.
        while (path.endsWith(QLatin1Char('\\')) || (path.size() > 1 && path.endsWith(QLatin1Char('/'))))
            path.chop(1);
        folder = GeneralFunctions::GetParentFolder(path, false);
        names = {GeneralFunctions::GetFileNameFromPath(path)};
    }
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        // A negative size skips this name and goes on with the next; an empty file, of size 0,
        // still goes to the import.
        if (GeneralFunctions::GetFileSize(path) < 0)
            continue;
        ui::SetMousePointer(ui::vbHourglass);
        // The new picture goes behind the last one. UpdatePictures below recounts after each file,
        // so with 2 pictures present the first import gets number 3 and the next one 4. The cap
        // keeps the cast within 16 bits.
        const auto number = static_cast<int16_t>(std::min(listPictures->count() + 1, 32767));
        const cartdetails::PictureOutcome outcome = cartdetails::ImportPicture(m_EditCartNumber, path, number);
        ui::SetMousePointer(ui::vbDefault);
        if (!outcome.Done)
            GeneralFunctions::ReportError(outcome.Step, outcome.Error, false);
        UpdatePictures();
        if (!outcome.Done && outcome.Error == kFileAlreadyExists)
            break; // a picture stood at the next number: the rest would land out of order
    }
    // The last picture, usually the one just imported, ends up selected.
    if (listPictures->count() > 0)
        listPictures->setCurrentRow(listPictures->count() - 1);
    listPictures_Click();
    ui::SetMousePointer(ui::vbDefault);
}

void frmEditHDItem::cmdClearPic_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const int row = listPictures->currentRow();
    if (row < 0 || listPictures->count() == 0)
        return;
    if (ui::MsgBox(QStringLiteral("This will remove the picture immediately and cannot be undone.") + QChar(13) +
                       QStringLiteral("Are you sure you want to continue?"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // The view and LastPicName are cleared first: after the removal the same path may hold another
    // picture, which would otherwise count as already shown.
    imgPicture->clear();
    LastPicName.clear();
    const cartdetails::PictureOutcome outcome =
        cartdetails::RemovePicture(m_EditCartNumber, static_cast<int16_t>(std::min(row + 1, 32767)));
    if (!outcome.Done) {
        GeneralFunctions::ReportError(outcome.Step, outcome.Error, false);
        // The step's text decides here, so it must match the one RemovePicture reports. If the
        // delete itself failed, the list stays as it is; after a failure in another step the
        // pictures are counted again.
        if (outcome.Step == QLatin1String("deleting the picture"))
            return;
    }
    UpdatePictures();
}

void frmEditHDItem::cmdMovePicUp_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const int row = listPictures->currentRow();
    imgPicture->clear();
    LastPicName.clear();
    // The selection follows the picture only when the swap worked. From row 2, pictures 3 and 2
    // change places and row 1 is selected; on row 0 or with no selection nothing is swapped.
    if (row >= 1 &&
        cartdetails::SwapPictures(m_EditCartNumber, static_cast<int16_t>(row + 1), static_cast<int16_t>(row)))
        listPictures->setCurrentRow(row - 1);
    // Runs after a failed swap as well, since the view was emptied above and has to be filled
    // again.
    UpdatePictures();
}

void frmEditHDItem::cmdMovePicDown_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const int row = listPictures->currentRow();
    imgPicture->clear();
    LastPicName.clear();
    // The last row has nothing below it to swap with. From row 0 of 3, pictures 1 and 2 change
    // places and row 1 is selected.
    if (row >= 0 && row + 1 < listPictures->count() &&
        cartdetails::SwapPictures(m_EditCartNumber, static_cast<int16_t>(row + 1), static_cast<int16_t>(row + 2)))
        listPictures->setCurrentRow(row + 1);
    UpdatePictures();
}

bool frmEditHDItem::ConfirmCartErase()
{
    return ui::MsgBox(QStringLiteral("This cart will be completely erased and any entered information will be lost.\n\n"
                                     "Are you sure you want to continue?"),
                      ui::vbQuestion | ui::vbYesNo) == ui::vbYes;
}

// Opens the progress window and hands it to the caller, who has to unload and delete it and set
// the mouse pointer back once the zip work is done.
frmZipStatus* frmEditHDItem::ShowZipStatus()
{
    ui::SetMousePointer(ui::vbHourglass);
    // This window must be the parent, as the status handlers find the progress window among its
    // children.
    auto* status = new frmZipStatus(this);
    status->ShowWithoutWaiting();
    // Lets the new window paint before the long zip call begins.
    QApplication::processEvents();
    // The step counters outlive an operation, so they start from zero or the overall bar would
    // begin with the last run's figures.
    ZipFileIndex = 0;
    ZipFileCount = 0;
    return status;
}

void frmEditHDItem::cmdExportTransport_Click()
{
    cmdApply_Click(); // the export goes on whatever the save did
    ui::FileDialogRequest request;
    request.filter = QStringLiteral("Tranport ZIP Files (*.ZIP)|*.ZIP|");
    // The number is padded to five digits: cart 42 suggests BLV00042.ZIP.
    request.fileName = QStringLiteral("BLV%1.ZIP").arg(m_EditCartNumber, 5, 10, QLatin1Char('0'));
    request.defaultExtension = QStringLiteral("ZIP");
    request.filterIndex = 1;
    request.title = QStringLiteral("Export a Tranport File");
    // A new file may be named: the overwrite prompt asks before an existing one is replaced.
    request.flags = ui::cdlOFNExplorer | ui::cdlOFNOverwritePrompt | ui::cdlOFNHideReadOnly;
    if (!AskForFile(true, request, this))
        return;

    frmZipStatus* status = ShowZipStatus();
    dzip = std::make_shared<zipctl::ZipControl>();
    dzip->MajorStatusFlag = true;
    dzip->MinorStatusFlag = true;
    // cancel is passed on by reference, so what the handler writes into it gets back to the zip
    // control that raised the signal.
    connect(dzip.get(), &zipctl::ZipControl::ZipMajorStatus, this,
            [this](const QString& item, int percent, bool& cancel) { dzip_ZipMajorStatus(item, percent, cancel); });
    connect(dzip.get(), &zipctl::ZipControl::ZipMinorStatus, this,
            [this](const QString& item, int percent, bool& cancel) { dzip_ZipMinorStatus(item, percent, cancel); });
    QString error;
    cartdetails::ExportTransportFile(m_EditCartNumber, request.fileName, dzip.get(), error);
    dzip.reset();
    status->Unload();
    delete status;
    ui::SetMousePointer(ui::vbDefault);
}

void frmEditHDItem::cmdImportTransport_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    if (!ConfirmCartErase())
        return;
    ui::FileDialogRequest request;
    request.filter = QStringLiteral("Transport Zip Files|*.ZIP");
    request.filterIndex = 1;
    request.title = QStringLiteral("Select a file to import:");
    request.flags = ui::cdlOFNFileMustExist | ui::cdlOFNHideReadOnly;
    request.defaultExtension = QStringLiteral("ZIP");
    request.fileName = QStringLiteral("*.ZIP");
    if (!AskForFile(false, request, this))
        return;
    // The name keeps its letters' case: on this system another case names another file.
    const QString chosen = request.fileName.trimmed();
    // A missing or empty file ends the import here, before the progress window opens and before
    // the cart is touched.
    if (GeneralFunctions::GetFileSize(chosen) <= 0)
        return;

    frmZipStatus* status = ShowZipStatus();
    duzip = std::make_shared<zipctl::UnzipControl>();
    duzip->MajorStatusFlag = true;
    duzip->MinorStatusFlag = true;
    connect(duzip.get(), &zipctl::UnzipControl::UnZipMajorStatus, this,
            [this](const QString& item, int percent, bool& cancel) { duzip_UnZipMajorStatus(item, percent, cancel); });
    connect(duzip.get(), &zipctl::UnzipControl::UnZipMinorStatus, this,
            [this](const QString& item, int percent, bool& cancel) { duzip_UnZipMinorStatus(item, percent, cancel); });
    QString error;
    Belvora_Functions::ImportCartTransportFile(m_EditCartNumber, chosen, duzip.get(), QString(), false, error);
    duzip.reset();
    status->Unload();
    delete status;
    // The cart is read again whatever the import returned, so the window shows what is now stored.
    LoadCartInformation();
    ui::SetMousePointer(ui::vbDefault);
}

void frmEditHDItem::dzip_ZipMajorStatus(const QString& ItemName, int Percent, bool& Cancel)
{
    duzip_UnZipMajorStatus(ItemName, Percent, Cancel);
}

void frmEditHDItem::dzip_ZipMinorStatus(const QString& ItemName, int Percent, bool& Cancel)
{
    duzip_UnZipMinorStatus(ItemName, Percent, Cancel);
}

// Only the major signal names the step, so its number and count are read from the text and kept in
// members for the minor signals that follow. ReadZipMajorStatus starts from the values held so
// far.
void frmEditHDItem::duzip_UnZipMajorStatus(const QString& ItemName, int /*Percent*/, bool& Cancel)
{
    audiobrowser::ZipSteps steps{ZipFileIndex, ZipFileCount};
    audiobrowser::ReadZipMajorStatus(ItemName, steps);
    ZipFileIndex = steps.Number;
    ZipFileCount = steps.Count;
    if (frmZipStatus* status = ZipStatusOf(this)) {
        status->lblMajor->setText(ItemName);
        Cancel = status->CancelOption;
    }
}

void frmEditHDItem::duzip_UnZipMinorStatus(const QString& ItemName, int Percent, bool& Cancel)
{
    frmZipStatus* status = ZipStatusOf(this);
    if (!status)
        return;
    status->lblMinor->setText(ItemName);
    status->MinorProgress(static_cast<int16_t>(std::clamp(Percent, 0, 100)));
    // The overall bar joins the step kept from the last major signal with the percentage within
    // the current file.
    status->MajorProgress(static_cast<int16_t>(
        audiobrowser::ZipOverallPercent({ZipFileIndex, ZipFileCount}, std::clamp(Percent, 0, 100))));
    // The user's wish to stop is picked up at the next signal, major or minor, not at the moment
    // of the click.
    Cancel = status->CancelOption;
}

void frmEditHDItem::cmdDelete_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete cart number ") + QString::number(m_EditCartNumber) +
                       QStringLiteral("?"),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    // Only a return of 0 closes the window; otherwise it stays open on the cart.
    if (DeleteCart(m_EditCartNumber, true, false, true) == 0)
        cmdCancel_Click();
}

void frmEditHDItem::cmdEraseLastPlays_Click()
{
    if (RefusedAsRecordedElsewhere())
        return;
    const int32_t rc = cartdetails::EraseLastPlays(m_EditCartNumber);
    if (rc != 0) {
        // Only positive codes are passed on as error numbers; a negative one, such as -1, is
        // reported as 0.
        GeneralFunctions::ReportError(QStringLiteral("erasing the 'Last Play' history"), rc > 0 ? rc : 0, false);
        return;
    }
    ui::MsgBox(QStringLiteral("The 'Last Play' history has been erased."), ui::vbInformation);
    cmdEraseLastPlays->setEnabled(false);
}
