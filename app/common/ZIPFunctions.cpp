#include "app/common/ZIPFunctions.h"

#include "platform/ui/Dialogs.h"

#include <algorithm>

namespace ZIPFunctions {

void ResetUnzipControl(zipctl::UnzipControl& duzip)
{
    duzip.ZIPFile.clear();
    duzip.Destination.clear();
    duzip.Filespec.clear();
    duzip.QuietFlag = true;
    duzip.OverwriteFlag = true;
    duzip.RecurseFlag = true;
    duzip.KeepFoldersFlag = true;
    duzip.TestFlag = false;
    duzip.StrictFlag = false;
    duzip.MajorStatusFlag = false;
    duzip.MinorStatusFlag = false;
}

bool TestZipWithUnzip(const QString& ZipFile, zipctl::UnzipControl& duzip)
{
    ResetUnzipControl(duzip);
    duzip.ZIPFile = ZipFile;
    duzip.TestFlag = true;
    duzip.StrictFlag = true;
    duzip.SetAction(zipctl::UnzipControl::uaCount);
    return duzip.ErrorCode() == 0;
}

int16_t UnzipFiles(const QString& ZipFile, const QString& DestFolder, const QString& FileMask,
                   zipctl::UnzipControl& duzip)
{
    duzip.ZIPFile = ZipFile;
    duzip.SetAction(zipctl::UnzipControl::uaCount);
    duzip.MajorStatusFlag = true;
    duzip.MinorStatusFlag = true;
    int16_t code = duzip.ErrorCode();
    if (code == 0) {
        duzip.ZIPFile = ZipFile;
        duzip.Destination = DestFolder;
        duzip.Filespec = FileMask;
        duzip.SetAction(zipctl::UnzipControl::uaExtract);
        code = duzip.ErrorCode();
    }
    return code;
}

int16_t CountZipEntries(const QString& ZipFile)
{
    zipctl::UnzipControl duzip;
    ResetUnzipControl(duzip);
    duzip.ZIPFile = ZipFile;
    duzip.SetAction(zipctl::UnzipControl::uaCount);
    return static_cast<int16_t>(std::min<int32_t>(duzip.EntryCount(), INT16_MAX));
}

QString GetZipEntryName(const QString& ZipFile, int16_t Index)
{
    zipctl::UnzipControl duzip;
    ResetUnzipControl(duzip);
    duzip.ZIPFile = ZipFile;
    duzip.SetAction(zipctl::UnzipControl::uaCount);
    if (duzip.ErrorCode() != 0 || Index < 1 || Index > duzip.EntryCount())
        return QString();
    for (int16_t i = 0; i < Index; ++i)
        duzip.SetAction(zipctl::UnzipControl::uaNextEntry);
    return duzip.EntryName();
}

void ResetZipControl(zipctl::ZipControl& dzip)
{
    dzip.ZIPFile.clear();
    dzip.ItemList.clear();
    dzip.Comment.clear();
    dzip.CompressionFactor = 5;
    dzip.OptionBits = 0;
    dzip.RecurseFlag = false;
    dzip.NoDirectoryNamesFlag = false;
    dzip.QuietFlag = false;
    dzip.TestFlag = false;
    dzip.MajorStatusFlag = false;
    dzip.MinorStatusFlag = false;
}

bool TestZipWithZip(const QString& ZipFile, zipctl::ZipControl& dzip)
{
    ResetZipControl(dzip);
    dzip.TestFlag = true;
    dzip.ZIPFile = ZipFile;
    dzip.SetAction(zipctl::ZipControl::zaAdd);
    return dzip.ErrorCode() == 0;
}

int16_t ZipFiles(const QString& ZipFile, const QString& ItemList, zipctl::ZipControl& dzip)
{
    if (ItemList.isEmpty())
        return -1;
    dzip.ZIPFile = ZipFile;
    dzip.ItemList = ItemList;
    dzip.QuietFlag = true;
    dzip.MajorStatusFlag = true;
    dzip.MinorStatusFlag = true;
    dzip.OptionBits |= zipctl::ZipControl::zoNoFolderEntries;
    dzip.SetAction(zipctl::ZipControl::zaAdd);
    return dzip.ErrorCode();
}

void ZipErrorText(int32_t ErrorCode, QString& MessageText, bool Quiet)
{
    QString message;
    switch (ErrorCode) {
    case 2:
    case 3:
    case 8:
        message = QStringLiteral("The ZIP file is corrupt.  Try fixing it.");
        break;
    case 4:
        message = QStringLiteral("Out of Memory.  Try closing some applications and try again.");
        break;
    case 5:
    case 16:
    case 20:
        message = QStringLiteral("Interal Logic Error.  Please contact your supplier immediately");
        break;
    case 7:
        message = QStringLiteral("Invalid comment format.  Comments must be less than 64K in length.");
        break;
    case 10:
        message = QStringLiteral("Error accessing Temp file.");
        break;
    case 11:
        message = QStringLiteral("The ZIP file could not be read.");
        break;
    case 12:
        message = QStringLiteral("There were no valid files to ZIP!");
        break;
    case 13:
        message = QStringLiteral("The specified ZIP file does not exist.");
        break;
    case 14:
    case 15:
    case 18:
        message = QStringLiteral("Could not write to ZIP file.  It is either locked or the disk is full");
        break;
    case 19:
        message = QStringLiteral("The output media is invalid.  Try formating if it is a floppy disk or run "
                                 "scandisk if it is a hard disk.");
        break;
    case 21:
        message = QStringLiteral("A Multi-volume ZIP was used a non-multi-volume zip.");
        break;
    default:
        break;
    }
    if (!message.isEmpty())
        MessageText = message + QStringLiteral("\r\nThe Error code was: ") + QString::number(ErrorCode);
    if (!Quiet)
        ui::MsgBox(MessageText, ui::vbOKOnly | ui::vbExclamation, ui::AppTitle());
}

} // namespace ZIPFunctions
