#pragma once
// The schedule viewer's tests: a generated station with a few hours of its first day scheduled
// by the real scheduler, day files written by hand beside it, the viewer opened on a day, and the
// texts of its rows and of the boxes it showed.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingCartPlayers.h"

#include "app/common/CartPlayers.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/frmScheduleViewer.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

namespace viewertest {

using namespace genstation;
using ScheduleViewer::LogRow;

// The first day's scheduled hours.
constexpr int kFirstHour = 6;
constexpr int kLastHour = 9;

class ScheduleViewerTest : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        Sonavel_FN::InitEntryTypeNames();
        players = std::make_shared<testsupport::RecordingCartPlayers>();
        SetCartPlayers(players);
    }
    void TearDown() override
    {
        delete window.data();
        SetCartPlayers(nullptr);
        GeneratedStationTest::TearDown();
    }

    // A small station with hours kFirstHour to kLastHour of its first day scheduled.
    void GenerateScheduledDay(const stationgen::StationOptions& o = SmallStation())
    {
        Generate(o);
        ASSERT_TRUE(Schedule(FirstDay(), kFirstHour, FirstDay(), kLastHour, 7));
    }

    frmScheduleViewer& Open()
    {
        delete window.data();
        window = new frmScheduleViewer;
        window->resize(1200, 700);
        window->show();
        return *window;
    }
    frmScheduleViewer& Open(int32_t day, int16_t hour)
    {
        Open().LoadDetails(day, hour);
        return *window;
    }

    // The texts of the boxes shown since the last call.
    static QStringList Boxes()
    {
        QStringList texts;
        for (const auto& shown : ui::TakeShownDialogs())
            if (shown.kind == QLatin1String("MsgBox"))
                texts << shown.text;
        return texts;
    }

    // Writes a day file of entries (replacing any) beside the station.
    static void WriteDay(int32_t day, const std::vector<LogEntry>& entries, const QString& kind = QStringLiteral("LOG"))
    {
        const QString path = Sonavel_LogFiles::GetLogFilePath(day, kind);
        QFile::remove(LocalRecordPath(path));
        RecordFile file;
        ASSERT_EQ(file.Open(path, LogEntry::kSize, RecordSharing::Exclusive), 0);
        Sonavel_LogFiles::WriteDayLogEntries(file, entries);
    }
    static QString LocalDayPath(int32_t day, const QString& kind = QStringLiteral("LOG"))
    {
        return LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, kind));
    }

    static LogEntry HourStart(int32_t day, int hour, const QString& clock = QStringLiteral("CLK"))
    {
        LogEntry e;
        e.Hour = {day, float(hour * 3600)};
        e.StartTime = e.Hour;
        e.Kind = kEntryHourStart;
        e.Text.Set(clock);
        return e;
    }
    static LogEntry Entry(int32_t day, int hour, int32_t kind, double number = 0, float offset = 0)
    {
        LogEntry e;
        e.Hour = {day, float(hour * 3600)};
        e.StartTime = {day, float(hour * 3600) + offset};
        e.Kind = kind;
        e.Number = number;
        return e;
    }

    // One column's texts of a list, row by row.
    QStringList Column(int column, bool played = false) const
    {
        const ScheduleViewerModel* model = played ? window->lvwPlayedLogModel : window->lvwLogModel;
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->data(model->index(r, column)).toString();
        return texts;
    }
    int CurrentRow() const
    {
        const QModelIndex current = window->lvwLog->selectionModel()->currentIndex();
        return current.isValid() ? current.row() : -1;
    }
    QList<int> SelectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : window->lvwLog->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void MakeCurrent(int row, bool alone = true)
    {
        window->lvwLog->selectionModel()->setCurrentIndex(
            window->lvwLogModel->index(row, 0),
            (alone ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | QItemSelectionModel::Rows);
    }
    // The first row of a kind at or after a row; -1 when none.
    int RowOfKind(int32_t kind, int from = 0) const
    {
        for (int r = from; r < window->lvwLogModel->rowCount(); ++r)
            if (window->lvwLogModel->Row(r).Kind() == kind)
                return r;
        return -1;
    }

    std::shared_ptr<testsupport::RecordingCartPlayers> players;
    QPointer<frmScheduleViewer> window;
};

} // namespace viewertest
