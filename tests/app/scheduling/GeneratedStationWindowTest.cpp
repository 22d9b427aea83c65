// A generated station driven through the Schedule window's own commands: scheduled, sent to its
// configured playout systems (the real generic text adapter beside a test adapter that can
// remove logs), removed from them and un-scheduled. The written playout files are read back by
// their columns, and the activity entries and schedule-history marks are checked at each step.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/clsGeneric.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/frmSchedule.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/directory/Directory.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Format.h"
#include "tests/support/SignedInDirectory.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace genstation;

namespace {

// Progress as the window showed it.
struct ProgressSeen {
    QStringList overall;
    int highestOverall = 0;
};

class GeneratedStationWindow : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        // Questions Yes, every other box OK.
        answerer.boxRule = [](const testsupport::AskedDialog& box) { return IsQuestion(box) ? ui::vbYes : ui::vbOK; };
        // The real generic adapter and a test adapter that can remove logs.
        remover = std::make_shared<TestPlayoutSystemClass>();
        remover->ShortName = QStringLiteral("TestRemover");
        remover->HumanName = QStringLiteral("Removing Output");
        State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<clsGeneric>(), TestPlayoutAdapterClass(remover)};
        ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());

        ASSERT_NO_FATAL_FAILURE(testsupport::SignInDirectory(directory));
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
    }
    void TearDown() override
    {
        window.reset();
        GeneratedStationTest::TearDown();
    }

    void SetRange(int32_t startDay, int startHour, int32_t endDay, int endHour)
    {
        frmSchedule& w = *window;
        w.txtASStartDate->setText(vbrt::FormatDate(startDay, "dd mmmm yyyy"));
        w.txtStartHour->setText(QStringLiteral("%1").arg(startHour, 2, 10, QLatin1Char('0')));
        w.txtASEndDate->setText(vbrt::FormatDate(endDay, "dd mmmm yyyy"));
        w.txtEndHour->setText(QStringLiteral("%1").arg(endHour, 2, 10, QLatin1Char('0')));
        w.txtASStartDate_LostFocus();
        w.txtASEndDate_LostFocus();
    }
    static QString Digits(int32_t day)
    {
        QString digits;
        for (int h = 0; h < 24; ++h)
            digits += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(h)));
        return digits;
    }
    QStringList Activity()
    {
        QStringList entries;
        for (const ActivityHistoryEntry& e : history->Entries)
            entries << QStringLiteral("%1 %2 %3 %4")
                           .arg(e.ApplicationCode)
                           .arg(e.ActionCode)
                           .arg(e.ActionText)
                           .arg(e.Result);
        history->Entries.clear();
        return entries;
    }

    // The playout file's lines (every one ending in CR LF, Windows-1252).
    static QStringList PlayoutLines(const QString& path)
    {
        const QByteArray bytes = Bytes(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
        QStringList lines = vbrt::FromAnsi(bytes).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')));
            // Item lines are 80 columns; the marks past the second text are the adapter tests' part.
            if (!line.startsWith(QLatin1Char('+')) && !line.startsWith(QLatin1Char(':'))) {
                EXPECT_EQ(line.size(), 80) << line.toStdString();
                EXPECT_EQ(line.mid(63, 10), QString(10, QLatin1Char(' '))) << line.toStdString();
                line = line.left(63);
            }
        }
        return lines;
    }

    // What the generic log of the day must hold for its hours first..last, from the day log and
    // the cards: per hour its header and automation line, then one item line for every filled
    // song and link slot: reference, title and the artist or second text in their columns.
    QStringList ExpectedPlayoutLines(int32_t day, int first, int last)
    {
        const QString blank = QStringLiteral(":             ");
        QStringList lines;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day))) {
            const int hour = int(r.HourSeconds / 3600);
            if (hour < first || hour > last)
                continue;
            if (r.Kind == 98) {
                const QString title =
                    Text("SELECT Notes FROM Clocks WHERE Reference = ? AND EntryNumber = 0", {r.Text});
                lines << QStringLiteral("+%1 %2:00 %3")
                             .arg(vbrt::FormatDate(day, "dd/mm/yyyy"))
                             .arg(hour, 2, 10, QLatin1Char('0'))
                             .arg(title);
                lines << blank + QStringLiteral("$QA Automation");
            } else if ((r.Kind == 7 || r.Kind == 3) && r.Number > 0) {
                const bool song = r.Kind == 7;
                const QVariantList key{qint64(r.Number)};
                const QString reference = Text(song ? "SELECT HDReference FROM Songs WHERE ItemNumber = ?"
                                                    : "SELECT HDReference FROM Links WHERE ItemNumber = ?",
                                               key);
                const QString title =
                    song ? Text("SELECT t.ItemTitle FROM Songs s JOIN SongTitles t ON t.TitleNumber = s.TitleNumber "
                                "WHERE s.ItemNumber = ?",
                                key)
                         : Text("SELECT ItemTitle FROM Links WHERE ItemNumber = ?", key);
                const QString second =
                    song ? Text("SELECT a.ArtistName FROM Songs s JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 "
                                "WHERE s.ItemNumber = ?",
                                key)
                         : Text("SELECT OtherInformation FROM Links WHERE ItemNumber = ?", key);
                lines << reference.left(6).leftJustified(6) + QStringLiteral("# ") + QLatin1Char(' ') +
                             title.left(33).leftJustified(33) + QLatin1Char(' ') + second.left(20).leftJustified(20);
            }
        }
        return lines;
    }
    static QString Text(const QString& sql, const QVariantList& values)
    {
        jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(sql);
        s.BindAll(values);
        return s.Step() && !s.ColumnIsNull(0) ? s.ColumnText(0) : QString();
    }

    std::shared_ptr<TestPlayoutSystemClass> remover;
    VTDirectory::clsVTDirectoryLocal directory;
    std::shared_ptr<RecordingActivityHistory> history;
    std::unique_ptr<frmSchedule> window;
};

} // namespace

TEST_F(GeneratedStationWindow, ScheduleSendRemoveAndUnScheduleThroughTheWindow)
{
    stationgen::StationOptions o = SmallStation();
    o.Songs = 150;
    o.HistoryDays = 1;
    Generate(o);
    // The generated playout system is the generic adapter; the remover comes beside it.
    std::shared_ptr<iPlayoutSystem> removing =
        State().PlayoutSystemTypes.Item(QStringLiteral("TestRemover"))->EmptyCopy();
    removing->SetLogSettings(QStringLiteral("Path=\"r\""));
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(removing));
    ASSERT_EQ(ProgramDatabase()->PlayoutSystems().size(), 2u);
    EXPECT_EQ(ProgramDatabase()->PlayoutSystems().front()->ShortName(), QStringLiteral("Generic"));

    const int32_t day = FirstDay();
    const qint64 rowsBefore = HistoryRows();
    Activity(); // what the generator did
    window = std::make_unique<frmSchedule>();
    frmSchedule& w = *window;
    // The window is the progress display of its scheduler object.
    ASSERT_NE(w.AutoSchedule(), nullptr);
    EXPECT_EQ(w.AutoSchedule()->cProgress, static_cast<iScheduleCallback*>(&w));
    ProgramDatabase()->Random().Seed(77);

    // Schedule hours 9 to 14 without sending.
    w.DisplaySchedule();
    w.comboPlayoutSend->setCurrentIndex(0);
    SetRange(day, 9, day, 14);
    w.cmdSchedule_Click();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty()) << answerer.BoxTexts().join("\n").toStdString();
    EXPECT_EQ(Digits(day), "000000000111111000000000");
    const schedulecheck::CheckReport report = Check(day, 9, day, 14);
    EXPECT_TRUE(report.Ok()) << Faults(report);
    EXPECT_EQ(report.Hours, 6);
    EXPECT_GT(report.FilledSongs, 20);
    EXPECT_GT(HistoryRows(), rowsBefore);
    const QStringList scheduled = Activity();
    ASSERT_EQ(scheduled.size(), 1) << scheduled.join("\n").toStdString();
    EXPECT_TRUE(scheduled[0].startsWith("64 101 Schedule Logs 1")) << scheduled[0].toStdString();
    EXPECT_FALSE(w.Busy());
    EXPECT_TRUE(w.fraProgress->isHidden());
    EXPECT_EQ(w.OverallProcessProgressPercent(), 0); // the run clears its progress at its end

    // Send hours 9 to 14: the generic log of the day, column by column; the remover gets its call.
    w.DisplayPlayout();
    SetRange(day, 9, day, 14);
    w.cmdSendToPlayout_Click();
    EXPECT_EQ(Digits(day), "000000000555555000000000");
    const QString file = o.PlayoutPath + QStringLiteral("/") + vbrt::FormatDate(day, "yymmdd") + QStringLiteral(".LOG");
    const QStringList lines = PlayoutLines(file);
    EXPECT_EQ(lines, ExpectedPlayoutLines(day, 9, 14));
    EXPECT_GT(lines.size(), 6 * 2 + report.FilledSongs);
    EXPECT_EQ(remover->Calls, (QStringList{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"}));
    const QStringList sent = Activity();
    ASSERT_EQ(sent.size(), 2) << sent.join("\n").toStdString();
    EXPECT_TRUE(sent[0].startsWith("64 201 Send to Playout 1")) << sent[0].toStdString();
    EXPECT_TRUE(sent[1].startsWith("64 201 Send to Playout 1")) << sent[1].toStdString();

    // Remove hours 13 and 14: only the remover can; the hours go back to scheduled.
    remover->Calls.clear();
    w.DisplayRemovePlayout();
    SetRange(day, 13, day, 14);
    answerer.Forget();
    w.cmdRemoveFromPlayout_Click();
    // It ends saying what it took back, and from where.
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"Are you sure you want to remove logs from the Playout Systems?",
                           "Monday, 1 March 2021 13:00 to Monday, 1 March 2021 14:59 was removed from the Removing "
                           "Output Playout System (r)."}));
    EXPECT_EQ(remover->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    EXPECT_EQ(Digits(day), "000000000555511000000000");
    const QStringList removed = Activity();
    ASSERT_EQ(removed.size(), 1) << removed.join("\n").toStdString();
    EXPECT_TRUE(removed[0].startsWith("64 202 Remove from Playout 1")) << removed[0].toStdString();

    // Un-schedule hours 12 to 14 and take them from the playout systems as well.
    remover->Calls.clear();
    w.DisplayUnSchedule();
    w.comboPlayoutRemove->setCurrentIndex(2);
    SetRange(day, 12, day, 14);
    answerer.Forget();
    w.cmdUnSchedule_Click();
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"Are you sure you want to Un-Schedule this date/time range?",
                           "Monday, 1 March 2021 12:00 to Monday, 1 March 2021 14:59 was un-scheduled.",
                           "Monday, 1 March 2021 12:00 to Monday, 1 March 2021 14:59 was removed from the Removing "
                           "Output Playout System (r)."}));
    EXPECT_EQ(Digits(day), "000000000555000000000000");
    EXPECT_EQ(remover->Calls, (QStringList{"BeginUpdate", "LogRemoveFromPlayout", "FinishUpdate"}));
    const QStringList unscheduled = Activity();
    EXPECT_FALSE(unscheduled.filter("Remove From Playout").isEmpty()) << unscheduled.join("\n").toStdString();
    // The day log keeps hours 9 to 11 only; their histories stay, those of 12 to 14 are gone.
    std::vector<int> hours;
    for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day)))
        if (r.Kind == 98)
            hours.push_back(int(r.HourSeconds / 3600));
    EXPECT_EQ(hours, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongHistory WHERE Scheduled >= ? AND Scheduled < ?",
                    {day + 12 / 24.0, day + 15 / 24.0}),
              0);
    EXPECT_GT(Count("SELECT COUNT(*) FROM SongHistory WHERE Scheduled >= ? AND Scheduled < ?",
                    {day + 9 / 24.0, day + 12 / 24.0}),
              10);
    const schedulecheck::CheckReport kept = Check(day, 9, day, 11);
    EXPECT_TRUE(kept.Ok()) << Faults(kept);

    // Sending again writes the day's file with the hours still sent before.
    remover->Calls.clear();
    SetRange(day, 9, day, 9);
    w.cmdSendToPlayout_Click();
    EXPECT_EQ(PlayoutLines(file), ExpectedPlayoutLines(day, 9, 11));
}

// Un-scheduling with the system that can remove logs out of reach leaves it holding the old
// hours: the un-scheduling records them in the station database as to be replaced in that
// system, the window names the system that kept them, and the send of a later start (a window of
// its own, nothing kept in memory) takes them out of it before it sends the new hours. Once it
// holds them nothing stays recorded and a further send takes nothing out. With the system
// reachable nothing is recorded at all.
TEST_F(GeneratedStationWindow, UnScheduledHoursASystemKeptAreTakenOutOfItBeforeTheNextSend)
{
    struct Case {
        const char* name;
        bool reachable; // the remover while un-scheduling
    };
    const QString key = QStringLiteral("Schedule.HoursToReplace");
    const QString stored = QStringLiteral("SELECT Value FROM Settings WHERE Item = ?");
    stationgen::StationOptions o = SmallStation();
    o.Songs = 150;
    o.HistoryDays = 1;
    Generate(o);
    std::shared_ptr<iPlayoutSystem> removing =
        State().PlayoutSystemTypes.Item(QStringLiteral("TestRemover"))->EmptyCopy();
    removing->SetLogSettings(QStringLiteral("Path=\"r\""));
    ASSERT_TRUE(ProgramDatabase()->AddPlayoutSystem(removing));
    const int32_t reference = removing->Reference();
    const int32_t day = FirstDay();
    const auto scheduleAndSend = [&] {
        window = std::make_unique<frmSchedule>();
        window->DisplaySchedule();
        window->comboPlayoutSend->setCurrentIndex(2);
        SetRange(day, 9, day, 11);
        window->cmdSchedule_Click();
    };
    for (const Case& c : {Case{"out of reach", false}, Case{"reachable", true}}) {
        SCOPED_TRACE(c.name);
        scheduleAndSend();
        ASSERT_EQ(Digits(day).mid(9, 3), "555");

        remover->BeginUpdateResult = c.reachable;
        window->DisplayUnSchedule();
        window->comboPlayoutRemove->setCurrentIndex(2);
        SetRange(day, 9, day, 11);
        answerer.Forget();
        window->cmdUnSchedule_Click();
        EXPECT_EQ(Digits(day).mid(9, 3), "000");
        const QStringList boxes = answerer.BoxTexts();
        const QString range = "Monday, 1 March 2021 09:00 to Monday, 1 March 2021 11:59";
        if (c.reachable) {
            EXPECT_EQ(boxes, (QStringList{"Are you sure you want to Un-Schedule this date/time range?",
                                          range + " was un-scheduled.",
                                          range + " was removed from the Removing Output Playout System (r)."}));
            EXPECT_EQ(Text(stored, {key}), QString());
        } else {
            // Nothing says it was removed: the unreached system says so, and that it still holds it.
            ASSERT_EQ(boxes.size(), 4) << boxes.join("\n").toStdString();
            EXPECT_EQ(boxes[1], range + " was un-scheduled.");
            EXPECT_EQ(boxes[2], "There was a problem opening a connection to the Removing Output Playout System");
            EXPECT_TRUE(boxes[3].startsWith("The Removing Output Playout System (r) still holds "))
                << boxes[3].toStdString();
            EXPECT_EQ(Text(stored, {key}), QStringLiteral("%1:9:%2 %1:10:%2 %1:11:%2").arg(day).arg(reference));
        }

        // A later start schedules the hours anew and sends them: the remover has them taken out first.
        remover->BeginUpdateResult = true;
        remover->Calls.clear();
        remover->ReturnedMasks.clear();
        scheduleAndSend();
        const QStringList takenOut{"BeginUpdate", "LogRemoveFromPlayout", "LogSendToPlayout", "FinishUpdate"};
        const QStringList sentOnly{"BeginUpdate", "LogSendToPlayout", "FinishUpdate"};
        EXPECT_EQ(remover->Calls, c.reachable ? sentOnly : takenOut);
        EXPECT_EQ(Digits(day).mid(9, 3), "555");
        EXPECT_EQ(Text(stored, {key}), QString());

        // A further send takes nothing out.
        remover->Calls.clear();
        window->DisplayPlayout();
        SetRange(day, 9, day, 11);
        window->cmdSendToPlayout_Click();
        EXPECT_EQ(remover->Calls, sentOnly);

        // Un-scheduled again for the next case, taken out of the systems as well.
        window->DisplayUnSchedule();
        window->comboPlayoutRemove->setCurrentIndex(2);
        SetRange(day, 9, day, 11);
        window->cmdUnSchedule_Click();
        EXPECT_EQ(Text(stored, {key}), QString());
        remover->Calls.clear();
        answerer.Forget();
    }
}
