/*
 * Turns the weeks stored in ScheduleHistory into a read-only grid of days by hours. Load filters
 * the table's rows and passes them to SetWeeks, which lays out a run of weeks without gaps from
 * the first stored one. Each week takes eight rows, a separator and then Monday to Sunday, and
 * each row has a date column and 24 hour columns. DayOfRow and RowOfDay translate between rows and
 * dates. The view's requests come in through data(), which derives text, colour and font from the
 * class of the hour's status digit.
 */
#include "app/scheduling/ScheduleHistoryModel.h"

#include "app/common/GeneralFunctionsTime.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Colours.h"
#include "platform/vbrt/Format.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Weeks of the days the runtime's dates hold (years 100 to 9999); a stored week outside them
// would only stretch the grid over days no schedule can have.
constexpr int32_t kFirstDay = -657434; // 1 January 100
constexpr int32_t kLastDay = 2958465;  // 31 December 9999

bool weekInRange(int64_t week)
{
    return week >= GeneralFunctions::GetWeekNumber(kFirstDay) && week <= GeneralFunctions::GetWeekNumber(kLastDay);
}

QColor colourOf(int32_t number)
{
    return ui::ColourFromNumber(static_cast<uint32_t>(number));
}

} // namespace

ScheduleHistoryModel::HourClass ScheduleHistoryModel::ClassOfStatus(const QString& scheduled, int position)
{
    // A position past the end of the text, or a character that is no digit, counts as 0. A stored
    // week with a Null or short text therefore shows its missing hours as Unscheduled, not as
    // NotRecorded.
    const QChar c = position >= 0 && position < scheduled.size() ? scheduled.at(position) : QChar(' ');
    const int digit = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
    switch (digit) {
    case 0:
        return Unscheduled;
    case 1:
        return Scheduled;
    case 5:
        return Sent;
    case 7:
        return PlayLogsIn;
    case 8:
        return Reconciled;
    default:
        return NotRecorded;
    }
}

int32_t ScheduleHistoryModel::ColourOfClass(HourClass c)
{
    // Three classes share green; the letter from TextOfClass tells PlayLogsIn and Reconciled
    // apart, and Sent has none.
    switch (c) {
    case Unscheduled:
        return kRed;
    case Scheduled:
        return kYellow;
    case Sent:
    case PlayLogsIn:
    case Reconciled:
        return kGreen;
    case NotRecorded:
        break;
    }
    return kWhite;
}

QString ScheduleHistoryModel::TextOfClass(HourClass c)
{
    if (c == PlayLogsIn)
        return QStringLiteral("P");
    if (c == Reconciled)
        return QStringLiteral("R");
    return QString();
}

ScheduleHistoryModel::ScheduleHistoryModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void ScheduleHistoryModel::Load(jet::Database& database)
{
    // The rows are gathered in a local list first, so an error while reading leaves the grid as it
    // was.
    std::vector<Week> weeks;
    jet::RecordsetPtr rows = database.OpenSnapshot(
        QStringLiteral("SELECT Week, Scheduled FROM ScheduleHistory WHERE Week IS NOT NULL ORDER BY Week"));
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QVariant week = rows->Value(0);
        bool numeric = false;
        const double number = week.toDouble(&numeric);
        // Text that is no number and fractional weeks such as 5218.5 are skipped, since a week's
        // number is used to work out its place in the grid.
        if (!numeric || !std::isfinite(number) || number != std::floor(number) || !weekInRange(int64_t(number)))
            continue;
        const QVariant scheduled = rows->Value(1);
        weeks.push_back({static_cast<int32_t>(number), scheduled.isNull() ? QString() : scheduled.toString()});
    }
    rows->Close();
    SetWeeks(weeks);
}

void ScheduleHistoryModel::SetWeeks(const std::vector<Week>& weeks)
{
    // The row count changes with the weeks, so the whole change stands between the begin and end
    // of a model reset; views must not read the rows in between.
    beginResetModel();
    m_weeks.clear();
    m_firstWeek = 0;
    std::map<int32_t, QString> stored;
    for (const Week& w : weeks)
        if (weekInRange(w.Number))
            stored.emplace(w.Number, w.Scheduled); // the first row of a week wins
    if (!stored.empty()) {
        m_firstWeek = stored.begin()->first;
        const int32_t last = stored.rbegin()->first;
        // One week more than the stored span is added at the end. Stored weeks 5218 and 5220 give
        // 4 entries, 5218 to 5221, of which 5219 and 5221 stay not Present, and so 32 rows.
        m_weeks.resize(size_t(int64_t(last) - m_firstWeek + 2));
        for (const auto& [number, text] : stored)
            m_weeks[size_t(number - m_firstWeek)] = {true, text};
    }
    endResetModel();
}

std::optional<int32_t> ScheduleHistoryModel::DayOfRow(int row) const
{
    // Row 0 of each group of eight is the separator and has no day; callers rely on the empty
    // answer to leave such rows blank.
    if (row < 0 || row >= rowCount() || row % 8 == 0)
        return std::nullopt;
    const int64_t week = int64_t(m_firstWeek) + row / 8;
    // With first week 5218, row 1 gives 5218 * 7 + 1 + 1 = 36528, Monday 3 January 2000, and row 7
    // gives 36534, the Sunday.
    return static_cast<int32_t>(week * 7 + row % 8 + 1);
}

int ScheduleHistoryModel::RowOfDay(int32_t day) const
{
    if (m_weeks.empty())
        return -1;
    const int64_t week = GeneralFunctions::GetWeekNumber(day);
    const int64_t offset = week - m_firstWeek;
    if (offset < 0 || offset >= int64_t(m_weeks.size()))
        return -1;
    // Undoes the sum in DayOfRow: day 36530 in week 5218 gives 36530 - 36526 - 1 = 3, the
    // Wednesday, and so row 3 when that week is the first. The two must be changed together.
    const int64_t weekday = int64_t(day) - week * 7 - 1; // Monday 1
    return static_cast<int>(offset * 8 + weekday);
}

ScheduleHistoryModel::HourClass ScheduleHistoryModel::CellClass(int row, int column) const
{
    if (column < 1 || column > 24 || !DayOfRow(row))
        return NotRecorded;
    const StoredWeek& week = m_weeks[size_t(row / 8)];
    // A week that only fills a gap, or the extra one at the end, has no status text at all;
    // without this test its empty text would read as Unscheduled and show red.
    if (!week.Present)
        return NotRecorded;
    // The text holds 24 characters a day from Monday on. Row 10, column 5 is the second week's
    // Tuesday: (2 - 1) * 24 + 5 - 1 = 28, the hour headed 4.
    return ClassOfStatus(week.Scheduled, (row % 8 - 1) * 24 + column - 1);
}

int32_t ScheduleHistoryModel::CellColour(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column > 24)
        return -1;
    // This must come before the class is asked for: CellClass answers NotRecorded for the date
    // column and separators, which would turn them white.
    if (column == 0 || !DayOfRow(row))
        return kButtonFace;
    return ColourOfClass(CellClass(row, column));
}

QString ScheduleHistoryModel::CellText(int row, int column) const
{
    const std::optional<int32_t> day = DayOfRow(row);
    if (!day)
        return QString();
    if (column == 0)
        return vbrt::FormatDate(*day, QStringLiteral("ddddd"));
    return TextOfClass(CellClass(row, column));
}

int ScheduleHistoryModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent, meaning a cell, gets 0; the same holds for the
    // columns.
    return parent.isValid() ? 0 : static_cast<int>(m_weeks.size() * 8);
}

int ScheduleHistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 25;
}

QVariant ScheduleHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(row, column);
    case Qt::BackgroundRole:
        return colourOf(CellColour(row, column));
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::FontRole:
        // Reconciled hours are set in bold along with their R; other cells keep the view's own
        // font.
        if (column > 0 && CellClass(row, column) == Reconciled) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant ScheduleHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section > 24)
        return {};
    // Hour columns are headed from 0, so column 1 shows 0 and column 24 shows 23.
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Date") : QString::number(section - 1);
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags ScheduleHistoryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The date column is fixed: it shows the day and takes no part in a selection.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    // Hour cells of separator rows are selectable too, so code working on a selection has to pass
    // over rows for which DayOfRow is empty.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
