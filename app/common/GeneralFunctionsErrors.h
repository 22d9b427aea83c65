#pragma once
// The error report through which the program tells the user that an operation failed, and the
// debug trace that procedures write when the program was started with the debug switch.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace vbrt {
class VbError;
}

namespace GeneralFunctions {

// Builds "There was a problem " + the trimmed context, and for a number other than 0
// " and the error's description was reported as : " + LF + LF + the quoted description +
// " (" + the pending error's number + ")". The description is the standard text of `errorNumber`
// (vbrt::StandardErrorText), or, when it has none and the pending error (vbrt::Err()) has that
// number, the pending error's description. Unless `quiet`, shows the text in a warning box with
// the program's title, under the default mouse pointer (the pointer that was showing is put back
// either way). Returns the text; the pending error is left as it was.
QString ReportError(const QString& context, int32_t errorNumber, bool quiet);
// The same for an error already caught: the text gives that error's own description and number,
// whatever the pending error holds by then (a handler may have cleared it on the way). The pending
// error is left as it was.
QString ReportError(const QString& context, const vbrt::VbError& error, bool quiet);

// A trace line at `level` (-1 is the normal level and counts as 5), without an indent change.
void DebugLog(const QString& message, int32_t level);

// A trace line with an indent change: 0 none, 1 indent the following lines one step more, 2 one
// step less from this line on (never below 0), 3 this line and the following at the margin.
void DebugLogIndent(const QString& message, int32_t level, int32_t indentChange);

// Writes one trace line when State().DebugLevel lets it through (0 nothing, -1 every line, N the
// lines of level N and below): "hh:nn:ss", a blank, four blanks per indent step, the message (each
// control character but the tab, and each line or paragraph separator, written as its code: \xNN,
// \uNNNN), CR LF, appended in UTF-8 to the day's trace file (DebugTraceFile), which is opened and closed for
// each line. The folder is made when missing; when it cannot be, a box says so and the line is
// lost. Never raises.
void DebugWrite(const QString& message, int32_t level, int32_t indentChange);

// A character as a trace line or a message writes it in place of itself: "\xNN" below U+0100,
// else "\uNNNN" (lower-case hexadecimal digits).
QString CharacterCode(QChar c);

// The trace file of a moment: the debug folder (paths::DebugFolder, in place of
// "c:\DebugFiles") + "/" + the executable's name + "." + yyyymmdd + ".log".
QString DebugTraceFile(const QDateTime& when);

// The executable's name without a ".exe" ending (the trace file's first part).
QString ExecutableName();

// For tests: the clock the trace reads (an empty function: the system clock), and the indent.
void SetDebugClock(std::function<QDateTime()> clock);
int32_t DebugIndentCount();
void ResetDebugIndent();

} // namespace GeneralFunctions
