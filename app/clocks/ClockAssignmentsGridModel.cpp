/*
 * Presents a ClockAssignmentsModel to Qt views as a flat table of 24 hour rows, whose columns
 * depend on the view chosen. For a clock cell, data asks HourOfCell for the day and hour and reads
 * the clock from the model at that moment, so no copy is kept here. Titles and marks, in contrast,
 * are held here by hour: they arrive through SetTitle and have to be set again after SetView or
 * SetDay. The grid does not listen to the model, so whoever changes an assignment calls Refresh to
 * have it redrawn.
 */
#include "app/clocks/ClockAssignmentsGridModel.h"

#include "app/clocks/ClockAssignmentsModel.h"
#include "platform/ui/Colours.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr int kHours = 24;
constexpr int kWeekColumns = 8;
constexpr int kDayColumns = 4;
constexpr int kReferenceColumn = 1;
constexpr int kTitleColumn = 2;
constexpr int kMarkColumn = 3;

// Title returns a reference, so its answer for an hour out of range has to be an object that
// outlives the call.
const QString& emptyText()
{
    static const QString empty;
    return empty;
}

} // namespace

QColor ClockAssignmentsGridModel::StripeOf(int hour)
{
    return ui::ColourFromNumber(hour % 2 == 0 ? 0xF7E4E3u : 0xFFFFFFu);
}

// The model is held by reference and must outlive this object.
ClockAssignmentsGridModel::ClockAssignmentsGridModel(ClockAssignmentsModel& grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid)
{
}

void ClockAssignmentsGridModel::SetView(View view)
{
    // The views differ in column count (8 and 4). dataChanged cannot announce that, so the change
    // is wrapped in a full model reset.
    beginResetModel();
    m_view = view;
    forgetTitles();
    endResetModel();
}

void ClockAssignmentsGridModel::SetWeek(int week)
{
    m_week = std::clamp(week, 1, 8);
    Refresh();
}

void ClockAssignmentsGridModel::SetDay(int day)
{
    m_day = std::clamp(day, 1, 7);
    forgetTitles();
    Refresh();
}

// Row 14, column 3 of the week view gives day 3, hour 14; with m_day 5, row 14, column 1 of the
// day view gives day 5, hour 14. Use day and hour only when the result is true: hour is already
// written when a column is turned down.
bool ClockAssignmentsGridModel::HourOfCell(const QModelIndex& index, int& day, int& hour) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= kHours)
        return false;
    hour = index.row();
    if (m_view == View::Week) {
        if (index.column() < 1 || index.column() > 7)
            return false;
        day = index.column();
        return true;
    }
    if (index.column() != kReferenceColumn)
        return false;
    day = m_day;
    return true;
}

const QString& ClockAssignmentsGridModel::Title(int hour) const
{
    return hour >= 0 && hour < kHours ? m_titles[size_t(hour)] : emptyText();
}

QColor ClockAssignmentsGridModel::Mark(int hour) const
{
    return hour >= 0 && hour < kHours ? m_marks[size_t(hour)] : QColor();
}

void ClockAssignmentsGridModel::SetTitle(int hour, const QString& title, const QColor& mark)
{
    if (hour < 0 || hour >= kHours)
        return;
    m_titles[size_t(hour)] = title;
    m_marks[size_t(hour)] = mark;
    // In the week view columns 2 and 3 are Tuesday and Wednesday, so a new title or mark changes
    // nothing on show there.
    if (m_view == View::Day)
        Q_EMIT dataChanged(index(hour, kTitleColumn), index(hour, kMarkColumn));
}

void ClockAssignmentsGridModel::Refresh()
{
    Q_EMIT dataChanged(index(0, 0), index(kHours - 1, columnCount() - 1));
}

void ClockAssignmentsGridModel::forgetTitles()
{
    m_titles.fill(QString());
    m_marks.fill(QColor());
}

int ClockAssignmentsGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kHours;
}

int ClockAssignmentsGridModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_view == View::Week ? kWeekColumns : kDayColumns;
}

QVariant ClockAssignmentsGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= kHours || index.column() >= columnCount())
        return {};
    const int hour = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (column == 0)
            return QString::asprintf("%02d:00", hour);
        int day = 0;
        int cellHour = 0;
        if (HourOfCell(index, day, cellHour))
            return m_grid.GridAssignments(m_week, day, cellHour);
        if (m_view == View::Day && column == kTitleColumn)
            return m_titles[size_t(hour)];
        return {};
    }
    case Qt::TextAlignmentRole:
        return column == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (column == 0)
            return ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
        // An hour without a valid mark falls through to its stripe.
        if (m_view == View::Day && column == kMarkColumn && m_marks[size_t(hour)].isValid())
            return m_marks[size_t(hour)];
        return StripeOf(hour);
    case Qt::ForegroundRole:
        return ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonText);
    default:
        return {};
    }
}

QVariant ClockAssignmentsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return section == 0 ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Each list needs as many entries as its view has columns, because the check on section above
    // goes by columnCount.
    static const QStringList week = {"Time", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const QStringList day = {"Time", "Reference", "Title", ""};
    return m_view == View::Week ? week[section] : day[section];
}

Qt::ItemFlags ClockAssignmentsGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The time column is fixed: it takes no selection.
    if (index.column() == 0)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
