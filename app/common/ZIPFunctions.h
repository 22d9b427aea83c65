#pragma once
// The thin layer over the zip and unzip controls: puts a control into its known state, tests a zip
// file, extracts files, counts and names a zip file's entries, adds files to a zip file, and turns a
// control's error code into a message.

#include "platform/zip/UnzipControl.h"
#include "platform/zip/ZipControl.h"

#include <QString>
#include <cstdint>

namespace ZIPFunctions {

// Puts the unzip control's options into the known state: texts empty, switches off, except
// QuietFlag, OverwriteFlag, RecurseFlag and KeepFoldersFlag, which are on.
void ResetUnzipControl(zipctl::UnzipControl& duzip);

// True when the zip file is sound: every entry's data is read and checked; nothing is written.
bool TestZipWithUnzip(const QString& ZipFile, zipctl::UnzipControl& duzip);

// Extracts the entries that match FileMask into DestFolder, keeping the stored folders (the caller
// resets the control first). Returns the error code; an unreadable zip file extracts nothing.
int16_t UnzipFiles(const QString& ZipFile, const QString& DestFolder, const QString& FileMask,
                   zipctl::UnzipControl& duzip);

// The number of entries of the zip file (0 when it cannot be read; at most 32767).
int16_t CountZipEntries(const QString& ZipFile);

// The name of entry Index (counted from 1) as the zip file stores it; empty when there is none.
// The zip file's listing is read once and kept while the file is unchanged, so reading every name
// of a zip file is not a read per name.
QString GetZipEntryName(const QString& ZipFile, int16_t Index);

// Puts the zip control's options into the known state: texts empty, numbers and switches 0,
// except CompressionFactor, which is 5.
void ResetZipControl(zipctl::ZipControl& dzip);

// True when the zip control finds the zip file sound. Read only: the zip file is never written.
bool TestZipWithZip(const QString& ZipFile, zipctl::ZipControl& dzip);

// Adds the items of ItemList (names and masks, each in double quotes, blank-separated) to the zip
// file (the caller resets the control and sets its own options first). Returns the error code, or
// -1 for an empty item list without touching the control.
int16_t ZipFiles(const QString& ZipFile, const QString& ItemList, zipctl::ZipControl& dzip);

// For a code of the zip error messages, puts that message, a line break and "The Error code was: "
// with the code into MessageText; other codes leave MessageText as it is. Unless Quiet, shows
// MessageText in a warning box under the program's title.
void ZipErrorText(int32_t ErrorCode, QString& MessageText, bool Quiet);

} // namespace ZIPFunctions
