#pragma once
// The sending of scheduled day logs as plain text files, one file per day, shared by the playout
// adapters that write text logs. The flow (SendTextLogs) walks the days and hours; a writer
// (TextLogWriter) gives the lines of each entry in its own format.
//
// For each day from dStart's to dEnd's:
// - a day whose scheduled log is missing or empty is passed over: its output file stays as it is;
// - the output file is named from the adapter's LogSettings: Path (with "\" added when it lacks
//   one), Prefix, the day in the Format picture (in the C locale, whatever the regional settings;
//   an empty picture gives the day number) and
//   Suffix; Path must name its folder in full (IsFullFolderPath: never taken against the working
//   directory) and Prefix, Format, Suffix and the formatted day must be file-name text, else the
//   send stops with a report naming the setting and writes nothing;
// - the hours written are the hours of the range (dStart's hour on the first day, dEnd's hour on
//   the last) whose mask character is not blank, and every other hour of the day that the schedule
//   history marks as sent before (5 sent, 7 play logs read, 8 reconciled), all in ascending
//   order; each is found by its Hour Start entry (an hour missing from the log is passed over, and
//   once an hour ran to the end of the log no later hour is looked for), and its entries up to the
//   next hour's Hour Start go to the writer one by one;
// - the day's body (by default its lines in Windows-1252, each ended by CR LF; a writer may build
//   its own, such as an XML document, through BeginDay and DayBody) is written beside the output
//   file under a name that does not end in the output's suffix and renamed over it, so a failure
//   leaves the old file whole and a playout system importing by suffix never takes a half-written
//   day.
// A day log that cannot be opened and an output file that cannot be begun, written or put in place
// are reported through the error report and lose their day (its output file stays as it was): the
// send goes on with the next day and ends with False. A bad file-name setting, or an output path
// that names no local file, is reported and stops the send there with False: that day and the
// later ones are lost, the days before stay written. The days lost, in order, go to `lostDays`.
// Lookups that fail inside an entry only skip their step.
//
// Progress goes to the adapter's progress window ("Opening <name> Log...", "Sending to <name>",
// "Closing <name> Log...", the bar from 0 to 100). On return the mask has blanked every selected
// hour of the range that was written on no day.

#include "app/scheduling/LogEntry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class iPlayoutSystem;
class frmPlayoutProgress;

// One entry of a day log as the writer sees it, with the working values of the send (reset for
// every entry).
struct TextLogEntry {
    // The entry as read. Its Length is the entry's extro (seconds to the next entry), which the
    // send adds to the running time after the entry; a writer may replace it first.
    LogEntry Entry;
    // The entry's audio reference text (Entry.Text) without leading and trailing blanks; the field
    // itself keeps its 32 characters.
    QString HDReference;
    // The entry's line and whether the entry yields it.
    QString Line;
    bool YieldsLine = false;
    // The audio reference the send hands to the adapter's GetHardDiskItem for a line; when that
    // gives an item with a length (TotalLength 0 or more), the entry's extro becomes the item's.
    QString AudioReference;
    // The entry's time in seconds after midnight, for writers that show it.
    double EntryTime = 0;

    // The audio reference field in its full 32 characters as stored (zero bytes of a field never
    // set read as blanks).
    QString HDReferenceField() const;
};

// The state of the send that a writer reads and changes.
class TextLogSend {
public:
    int32_t Day = 0;  // the day being written
    int16_t Hour = 0; // the hour being written (0 to 23)
    // Seconds after midnight: set by the writer at an hour's Hour Start, advanced by the send
    // after every entry by the entry's extro.
    float RunningTime = 0;
    // Problems for the closing report, one per line; empty when there were none.
    QString Problems;

    // Adds a line of the writer's own (an hour's header lines) to the day's file, in order.
    void WriteLine(const QString& line);

    // The day's lines so far (each followed by CR LF).
    const QString& Lines() const { return m_lines; }
    void ClearLines() { m_lines.clear(); }

private:
    QString m_lines;
};

// A text log format.
class TextLogWriter {
public:
    virtual ~TextLogWriter();
    // The system's name in the progress texts.
    virtual QString LogName() const = 0;
    // Resets the writer's values of an hour (before the hour's first entry).
    virtual void ResetHourValues();
    // A day's output begins, before its first hour is walked (send.Day is set and the day's lines
    // are empty). A writer that builds its own body starts it here.
    virtual void BeginDay(TextLogSend& send);
    // The bytes of the day's file once all its hours are walked: by default the day's lines
    // (send.Lines()) in Windows-1252.
    virtual QByteArray DayBody(const TextLogSend& send);
    // One entry of a written hour, its Hour Start first: the writer writes its hour header lines
    // itself (send.WriteLine) or fills entry.Line and sets entry.YieldsLine.
    virtual void WriteLogEntry(TextLogEntry& entry, TextLogSend& send) = 0;
};

// Runs one step of a writer; a failure the program raises (a lookup, a conversion) is dropped, as
// a failing step inside an entry is skipped without a report.
void TextLogStep(const std::function<void()>& step);

// The output file name of a day (Windows form) from LogSettings; `badSetting` receives the key
// whose value (or, for Format, the formatted day) is not file-name text, or "Path" when there is
// no folder or it is not named in full (IsFullFolderPath), and the result is then empty.
QString TextLogFileName(const QString& logSettings, int32_t day, QString* badSetting = nullptr);

// The flow described above. `progress` is the window BeginUpdate opened (none: no progress shown).
bool SendTextLogs(iPlayoutSystem& adapter, TextLogWriter& writer, frmPlayoutProgress* progress, double dStart,
                  double dEnd, QString& ScheduleMask, std::vector<int32_t>* lostDays = nullptr);
