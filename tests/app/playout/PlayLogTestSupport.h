#pragma once
// What the play-log readers' tests share: the merged PLY day file read back by the independent
// checker's reader, the hours of a day in a week's mask, the playout system's day play logs
// written by the Python writer from the record's own table of offsets, and a station with a song
// and a link and a playout data folder with its LOGS folder for either Belvora adapter.

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"
#include "tests/app/playout/LogWriterStation.h"
#include "tests/app/playout/PlayoutScripts.h"
#include "tests/support/ScheduleCheck.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace playlogtest {

// One record of a PLY day file as the checker reads it: kind, hour, start, text, number, entry
// reference.
struct Played {
    int32_t kind;
    float hourSeconds;
    float startSeconds;
    QString text;
    double number;
    int32_t reference;
    bool operator==(const Played&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Played& p)
{
    return out << p.kind << " " << p.hourSeconds << " " << p.startSeconds << " '" << p.text.toStdString() << "' "
               << p.number << " " << p.reference;
}

// The day's PLY file as a local path.
inline QString DayFilePath(int32_t day)
{
    return QString(Sonavel_LogFiles::GetLogFilePath(day, "PLY")).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The records of the day's PLY file; a fault the reader finds fails the test.
inline std::vector<Played> DayFile(int32_t day)
{
    QString fault;
    std::vector<Played> played;
    for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayFilePath(day), nullptr, &fault))
        played.push_back({r.Kind, r.HourSeconds, r.StartSeconds, r.Text, r.Number, r.EntryReference});
    EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
    return played;
}

// The 24 hours of `day` in a week's mask.
inline QString HoursOf(const QString& mask, int32_t day)
{
    return mask.mid(GeneralFunctions::GetHourOfWeek(day, 0), 24);
}

// A day's hours: `hours` selected, the others `rest`.
inline QString Selected(std::initializer_list<int> hours, QChar rest = QLatin1Char(' '))
{
    QString text(24, rest);
    for (int h : hours)
        text[h] = QLatin1Char('Y');
    return text;
}

// The one window an import shows: its problems, `day` without a play log.
inline void ExpectNoPlayLogFor(int32_t day)
{
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PrintPreview");
    EXPECT_EQ(shown[0].text, "The following problems occurred when Retrieving information from the Play Logs:\n\n"
                             "No Play Logs were available for " +
                                 vbrt::Format(day, "Long Date") + "\n");
}

// Writes a day play log of the playout system to `path` with the Python writer; `tail` bytes of a
// part record end it.
inline void WritePlayLog(const QString& path, const QJsonArray& records, int tail = 0)
{
    QString error;
    playoutscripts::Run(playoutscripts::Python(), {playoutscripts::Script(QStringLiteral("play_log_writer.py")), path},
                        QJsonDocument(QJsonObject{{"records", records}, {"tail", tail}}).toJson(), &error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(QFileInfo(path).size(), records.size() * 512 + tail);
}

// A station with song 1 (cart 123) and link 10 (cart 500), the playout data folder with its LOGS
// folder, and message boxes answered unattended.
template <class Adapter> class BelvoraPlayLogTest : public logwriter::StationTest {
protected:
    void SetUp() override
    {
        logwriter::StationTest::SetUp();
        data = testsupport::TestPath(QStringLiteral("playout"));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/LOGS")));
        State().PlayoutDataFolder = data;
        AddSong(1, "One", "Artist", "123");
        AddLink(10, "Link Ten", QVariant(), "500");
        ui::SetUnattended(true);
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        State().ScheduledStart = false;
        State().PlayoutDataFolder.clear();
        logwriter::StationTest::TearDown();
    }
    // The day's play log of the playout system.
    QString LogPath(int32_t day) const
    {
        return data + QStringLiteral("/LOGS/") + QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral(".PLY");
    }
    void WriteLog(int32_t day, const QJsonArray& records, int tail = 0) { WritePlayLog(LogPath(day), records, tail); }

    QString data;
    Adapter adapter;
};

} // namespace playlogtest
