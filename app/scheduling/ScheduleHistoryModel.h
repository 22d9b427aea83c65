#pragma once
// The Scheduling History grid as a table model over the ScheduleHistory rows: for every week from
// the first stored week to one past the last, a separator row and seven day rows (Monday first).
// Column 0 holds a day row's short date, columns 1 to 24 the hours 0 to 23, each coloured by the
// class of its status digit. The grid's header row is the view's horizontal header, so model row
// r is grid row r + 1. Cells are worked out from the stored texts when asked, so ten years of
// weeks cost one text a week.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace jet {
class Database;
}

class ScheduleHistoryModel : public QAbstractTableModel {
public:
    // Colour numbers (0x00BBGGRR) of the cells, as the actions compare them.
    static constexpr int32_t kRed = 0x0000FF;
    static constexpr int32_t kYellow = 0x00FFFF;
    static constexpr int32_t kGreen = 0x00FF00;
    static constexpr int32_t kWhite = 0xFFFFFF;
    // The separator rows' and the date column's colour: the system's button face.
    static constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000Fu);

    enum HourClass { NotRecorded, Unscheduled, Scheduled, Sent, PlayLogsIn, Reconciled };
    // The class of an hour's status character (a blank, a non-digit or a missing character reads
    // as 0: un-scheduled). Digits 2, 3, 4, 6 and 9 are not recorded.
    static HourClass ClassOfStatus(const QString& scheduled, int position);
    static int32_t ColourOfClass(HourClass c);
    static QString TextOfClass(HourClass c);

    explicit ScheduleHistoryModel(QObject* parent = nullptr);

    // Reads every row of ScheduleHistory (rows without a week, and weeks outside the dates the
    // program holds, are left out). Engine failures reach the caller and leave the model as it was.
    void Load(jet::Database& database);
    // The same from weeks and their texts given directly.
    struct Week {
        int32_t Number = 0;
        QString Scheduled;
    };
    void SetWeeks(const std::vector<Week>& weeks);

    // Whether any week is shown; the first week shown.
    bool IsEmpty() const { return m_weeks.empty(); }
    int32_t FirstWeek() const { return m_firstWeek; }
    int32_t WeekCount() const { return static_cast<int32_t>(m_weeks.size()); }

    // The day of a day row; nothing for a separator row or a row outside the grid.
    std::optional<int32_t> DayOfRow(int row) const;
    // The model row of a day; -1 when the grid does not hold it.
    int RowOfDay(int32_t day) const;
    // The class, colour number and text of an hour cell (column 1 to 24) of a row: a separator row
    // has the button-face colour and no class (NotRecorded), column 0 the button face and the date.
    HourClass CellClass(int row, int column) const;
    int32_t CellColour(int row, int column) const;
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct StoredWeek {
        bool Present = false;
        QString Scheduled;
    };
    int32_t m_firstWeek = 0;
    std::vector<StoredWeek> m_weeks; // first week to one past the last
};
