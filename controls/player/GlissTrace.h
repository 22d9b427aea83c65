#pragma once
// The plain-text trace both audio controls write of their own work.
//
// A control keeps a trace file name and a level (neither is saved with the control). Setting the
// name through DebugFile sets the level to dmBasic (a non-empty name) or dmOff (an empty one);
// SetDebugFile then puts the level given in place, unchecked. The level is a number, not a set of
// flags: basic lines are written at any non-zero level, medium lines from 16, full lines from
// 255 (5 traces like dmBasic, 100 like dmMedium).
//
// Each line is the present moment formatted "ddddd hh:nn:ss" (the locale's short date, 24-hour
// time), a blank, the text and CR LF, in Windows-1252. The file is opened, appended to and closed
// for every line, never through a link in its place. Before each line a file larger than
// TraceSizeCap bytes is deleted, so the line starts a new file; a file that cannot be measured is
// kept. Nothing of tracing ever fails the traced operation: a missing folder, a locked file or a
// full disk loses the line silently.

#include <QString>
#include <cstdint>

namespace Glissey {

// The trace levels (public enumeration of the control library).
enum enDebugMode : int32_t {
    dmOff = 0,
    dmBasic = 1,
    dmMedium = 16,
    dmFull = 255,
};

// 1.2 MiB: a trace file longer than this (1,258,292 bytes or more) is deleted before the next line.
inline constexpr double TraceSizeCap = 1.2 * 1024 * 1024;

// The time stamp of a trace line: the present moment as "ddddd hh:nn:ss".
QString TraceTimeStamp();

// Appends one line to the file (a Windows or local path): the time stamp and a blank first when
// `timeStamp`, then the text and CR LF. Does nothing for an empty name; no size cap; failures are
// silent. The conversion-stream routines write their buffer lines through this.
void AppendTraceLine(const QString& fileName, bool timeStamp, const QString& text);

// One control's trace settings and writer.
class ControlTrace {
public:
    const QString& DebugFile() const { return m_debugFile; }
    int32_t DebugMode() const { return m_debugMode; }

    // The DebugFile let: stores the name and sets the level to dmBasic or dmOff.
    void SetDebugFileName(const QString& fileName);
    // SetDebugFile: the name through its let, then the level unchanged.
    void SetDebugFile(const QString& fileName, int32_t debugMode);

    // The level tests the callers make before building a line.
    bool Basic() const { return m_debugMode != 0; }
    bool Medium() const { return m_debugMode >= dmMedium; }
    bool Full() const { return m_debugMode >= dmFull; }

    // The writer: one time-stamped line with the size cap; nothing when no file is named.
    void Write(const QString& text) const;

private:
    QString m_debugFile;
    int32_t m_debugMode = dmOff;
};

} // namespace Glissey
