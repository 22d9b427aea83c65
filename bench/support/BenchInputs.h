#pragma once
// The generated inputs more than one benchmark reads: a card report of new songs, a year of day
// play logs, a month of the Belvora playout system's play logs, a month of scheduled day logs, and the files the
// outside tools (sox, ffmpeg) make. Inline, like the set-up (BenchScratch.h): a program links what it calls.

#include "app/database/Sonavel_LogFileNames.h"
#include "app/playout/PlayLogRecord.h"
#include "app/scheduling/LogEntry.h"
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Runs an outside tool to its end (`timeoutMs`, -1 for no limit); its error output goes to
// stderr when it fails.
inline bool RunTool(const QString& program, const QStringList& arguments, int timeoutMs = -1)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(timeoutMs);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

namespace detail {

// `line` with `text` from column `start` (from 1), padded with spaces.
inline QByteArray ReportField(int start, const QByteArray& text, QByteArray line)
{
    if (line.size() < start - 1 + text.size())
        line.append(start - 1 + text.size() - line.size(), ' ');
    line.replace(start - 1, text.size(), text);
    return line;
}

} // namespace detail

// A card report of `rows` new songs, Windows-1252 with CRLF line ends; each song's title and
// artist begin with `word` ("Imported title 1", "Imported artist 1"). False when it cannot be
// written.
inline bool WriteCardReport(const QString& path, int rows, const QByteArray& word)
{
    using detail::ReportField;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray separator(60, '-');
    const char codes[] = "ABCD";
    const char* tempos[] = {"SS", "SM", "MF", "FF"};
    for (int n = 1; n <= rows; ++n) {
        const QByteArray number = QByteArray::number(n);
        QByteArray block;
        block += ReportField(2, word + " title " + number, "1") + "\r\n";
        block +=
            ReportField(40, "Guest " + QByteArray::number(n % 500), ReportField(2, word + " artist " + number, "2")) +
            "\r\n";
        block += ReportField(39, "Composer", ReportField(20, number, ReportField(2, "REC", "3"))) + "\r\n";
        block += ReportField(67, "50", ReportField(42, "Label", ReportField(2, "Publisher", "4"))) + "\r\n";
        QByteArray five = ReportField(2, QByteArray::number(n % 9), "5");
        five = ReportField(7, tempos[n % 4], five);
        five = ReportField(10, n % 2 ? "M" : "F", five);
        five = ReportField(13, QByteArray(1, codes[n % 4]), five);
        five = ReportField(15, QByteArray(1, static_cast<char>('A' + n % 5)), five);
        five = ReportField(21, "12.5", five);
        five = ReportField(26, "E", five);
        five = ReportField(29, " 3:45.2", five);
        five = ReportField(37, "C" + number.right(4), five);
        five = ReportField(48, "X" + number, five);
        block += five + "\r\n";
        block += ReportField(28, "Theme " + QByteArray::number(n % 7), ReportField(2, "1999", "6")) + "\r\n";
        block += separator + "\r\n";
        file.write(block);
    }
    return true;
}

// The same numbers from the same seed on every run.
class SeededNumbers {
public:
    explicit SeededNumbers(uint32_t seed) : m_seed(seed) {}
    uint32_t operator()()
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return m_seed >> 8;
    }

private:
    uint32_t m_seed;
};

// What a generated play log holds: `days` days from `first`, `playsADay` plays a day spread over
// the day, each a cart from 1 to `carts` played 30 to 269 s on terminal `firstTerminal` to
// `firstTerminal` + 3.
struct PlayLogDays {
    int32_t First = 0;
    int32_t Days = 365;
    int32_t PlaysADay = 2000;
    int32_t Carts = 10000;
    uint32_t Seed = 1;
    int16_t FirstTerminal = 0;
    // Fills in a play's further fields (play number `p` of day number `d` from 0).
    std::function<void(playlogs::Play&, SeededNumbers&, int32_t d, int32_t p)> More;
};

// Writes the day play logs into the playout data folder; false when one could not be written.
inline bool WritePlayLogs(const QString& dataFolder, const PlayLogDays& logs)
{
    SeededNumbers next(logs.Seed);
    std::vector<playlogs::Play> day(static_cast<size_t>(logs.PlaysADay));
    for (int32_t d = 0; d < logs.Days; ++d) {
        for (int32_t p = 0; p < logs.PlaysADay; ++p) {
            playlogs::Play play = playlogs::PlayOf(int32_t(1 + next() % uint32_t(logs.Carts)),
                                                   float(p) * 86400.f / float(logs.PlaysADay), float(30 + next() % 240),
                                                   int16_t(logs.FirstTerminal + next() % 4), int32_t(next() % 2));
            if (logs.More)
                logs.More(play, next, d, p);
            day[size_t(p)] = play;
        }
        if (!playlogs::WriteDay(dataFolder, logs.First + d, day))
            return false;
    }
    return true;
}

// The Belvora playout system's day play logs in the data folder `data`: `days` days from
// `firstDay`, `playsPerHour` plays an hour 300 s apart, each of 200 s and its own play reference
// from 1; `fill` gives a play its cart, computer and further fields (`reference` its number, `day`
// its day, `k` its place in the hour). False when a day could not be written.
inline bool WriteBelvoraPlayLogs(
    const QString& data, int32_t firstDay, int days, int playsPerHour,
    const std::function<void(Belvora_PlayLog::PlayLogRecord&, int32_t reference, int32_t day, int k)>& fill)
{
    int32_t reference = 1;
    for (int32_t day = firstDay; day < firstDay + days; ++day) {
        QFile file(QString(Belvora_PlayLog::PlayLogFileName(data, QDate(1899, 12, 30).addDays(day)))
                       .replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        for (int hour = 0; hour < 24; ++hour)
            for (int k = 0; k < playsPerHour; ++k) {
                Belvora_PlayLog::PlayLogRecord play;
                fill(play, reference, day, k);
                play.StartTimeOfDay = float(hour * 3600 + k * 300);
                play.SecondsPlayed = 200;
                play.PlayReference = QString::number(reference++);
                file.write(play.Encode());
            }
    }
    return true;
}

// A month of the open station's day logs: every hour of the days from `firstDay` an Hour Start
// of clock CLK1 and `entries` entries of 200 s after it, each entry its own reference from 1. The
// hour start is given to `hour` and each entry (a copy of it, with its reference) to `entry` to be
// filled in.
inline void WriteMonthOfHours(int32_t firstDay, int days, int entries, const std::function<void(LogEntry&)>& hour,
                              const std::function<void(LogEntry&, int32_t day, int hour, int i)>& entry)
{
    int32_t reference = 1;
    for (int32_t day = firstDay; day < firstDay + days; ++day) {
        QFile file(QString(Sonavel_LogFiles::GetLogFilePath(day, QStringLiteral("LOG"))).replace('\\', '/'));
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        for (int h = 0; h < 24; ++h) {
            LogEntry start;
            start.Hour = {day, float(h) * 3600.0f};
            start.StartTime = start.Hour;
            start.Kind = kEntryHourStart;
            if (hour)
                hour(start);
            start.Text.Set(QStringLiteral("CLK1"));
            file.write(start.Encode());
            for (int i = 0; i < entries; ++i) {
                LogEntry e = start;
                e.EntryReference = reference;
                entry(e, day, h, i);
                e.Length = 200;
                e.EntryReference = reference++;
                file.write(e.Encode());
            }
        }
    }
}

} // namespace bench
