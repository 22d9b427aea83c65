#pragma once
// The database library's own error report, day trace file and temporary file names.
//
// The trace goes to the folder the machine's "DebugPath" setting (HKEY_LOCAL_MACHINE
// "SOFTWARE\Veltrane") names, else to the program's debug folder, in the file
// "vtDb1.yyyymmdd.log"; the process-wide debug level gates it (0 nothing, -1 every line).

#include "platform/jet/Types.h"

#include <QString>
#include <cstdint>

namespace vtDb1 {

// Shows (unless quiet) and traces "There was a problem <step>" with the standard text of the
// error number, or the pending failure's own description and number when the number has no
// standard text. Returns the message.
QString ReportError(const QString& stepText, int32_t number, bool quiet);
QString ShowProblemMessage(const QString& stepText, const QString& detail, bool quiet);

// Appends a line to the day trace. Indent actions: 0 none, 1 indent after, 2 outdent before,
// 3 reset before. Level -1 counts as 5.
void WriteDebugLog(const QString& message, int32_t level = 5, int32_t indentAction = 0);

// The process's resident and swapped memory, in bytes.
void GetProcessMemoryUsage(int64_t& workingSet, int64_t& pageFile);

// A free file name in the folder (empty: the temporary folder) with the extension; the file is
// not left behind. Empty on failure.
QString GetTempFile(const QString& folder, const QString& extension);

// "YYYY-MM-DDThh:mm:ss" of a day number and the seconds after midnight.
QString FormatIsoDateTime(int32_t dayNumber, int32_t seconds);

// The trace file that a line written now would go to.
QString LibraryTraceFile();
// Forgets the trace folder read from the settings (for tests).
void ResetTraceFolder();

} // namespace vtDb1
