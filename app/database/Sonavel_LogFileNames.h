#pragma once
// The names of the station's day files: one file per day and kind in the folder LOGS under the
// database's own folder (the database file's path without its extension), named by the day as
// yymmdd with the kind as extension: LOG for the scheduled log; PLY, TMP, EDT, OLD, TIL and IFL for
// the others. The day-log routines (app/scheduling/Sonavel_LogFiles.h) build on these.
//
// Paths are in the program's form (as the database's path is stored), with "\" separators.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace Sonavel_LogFiles {

// The kinds of day file (their extensions).
inline const QString kLogKind = QStringLiteral("LOG"); // the scheduled day log
inline const QString kPlayLogKind = QStringLiteral("PLY");
inline const QString kTemporaryKind = QStringLiteral("TMP");
inline const QString kEditKind = QStringLiteral("EDT");
inline const QString kOldKind = QStringLiteral("OLD");
inline const QString kTestedItemsKind = QStringLiteral("TIL");
inline const QString kImportKind = QStringLiteral("IFL");

// Every kind of day file, the scheduled log first.
const QStringList& DayLogFileKinds();
// Whether the text is one of the kinds (without regard to case).
bool IsDayLogFileKind(const QString& kind);

// The path of a day file of the open database: its path without its extension, "\LOGS\", the
// day as yymmdd ("*" for a day number of 0 or less), "." and the kind. Empty when no database
// is open.
QString GetLogFilePath(int32_t day, const QString& kind);
// The same for the database file given.
QString GetLogFilePathOf(const QString& databaseFile, int32_t day, const QString& kind);
// The log folder of a database file: its path without its extension + "\LOGS" (no trailing "\").
QString LogFolderOf(const QString& databaseFile);

// A day file's name: the day as yymmdd, ".", the kind.
QString DayLogFileName(int32_t day, const QString& kind);

// The day a day file's name stands for: its first six characters, which must be six digits
// (yymmdd, a real calendar date) followed by a "." or the end of the name. The two-digit year is
// taken as the year nearest to `today` (a day number), so "300101" is 1 January 2030 in 2026 and
// "991231" 31 December 1999. Nothing when the name holds no readable date.
std::optional<int32_t> DayOfLogFileName(const QString& fileName, int32_t today);

// Where GetLogFilePath finds the open database's file path (set by the open database object;
// empty until then).
void SetOpenDatabaseFileSource(std::function<QString()> source);
QString OpenDatabaseFile();

} // namespace Sonavel_LogFiles
