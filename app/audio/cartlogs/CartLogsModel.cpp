/*
 * Turns the rows of a run into cells for a Qt view: SetRows takes over the rows and terminal
 * names, Text makes each cell's wording on demand, and data hands that out with alignment, colour
 * and icon. Sorting first orders a list of positions and moves the rows only once the final order
 * is known, so keys are taken from untouched rows. Replacing or reordering rows is bracketed by
 * the model's reset or layout signals, which attached views need to drop or remap their indexes.
 * SetRows does not sort, so new rows stand in the order given until sort is called.
 */
#include "app/audio/cartlogs/CartLogsModel.h"

#include "app/common/GeneralFunctionsTime.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace CartLogs {

namespace {

const QString kNotApplicable = QStringLiteral("n/a");

// Padding to five digits makes text order agree with number order up to 99999: 42 becomes 00042.
// Longer counts are not cut, so 123456 stays as it is.
QString CountText(const Row& row, bool padded)
{
    if (row.Kind != RowKind::Chart)
        return kNotApplicable;
    return padded ? QStringLiteral("%1").arg(row.Count, 5, 10, QLatin1Char('0')) : QString::number(row.Count);
}

// The number a column sorts by; NaN marks an "n/a" cell (sorted as the text sorts: after the
// digits).
double SortNumber(const Row& row, int column)
{
    const bool chart = row.Kind == RowKind::Chart;
    switch (column) {
    // A day counts 86400 seconds, so day 45000 at 3600 seconds gives 3888003600. A double holds
    // that with its fraction, where a float would lose the time.
    case colPlayDate:
        return double(row.Day) * 86400.0 + double(row.TimeOfDay);
    case colPlayTime:
        return double(row.TimeOfDay);
    case colCount:
    case colCountNumbers:
        return chart ? double(row.Count) : std::nan("");
    case colDuration:
    case colDurationSecs:
        return double(row.AudioLength);
    case colPlayLength:
        return chart ? std::nan("") : double(row.SecondsPlayed);
    case colPlayLengthSecs:
        // Zero and not NaN, because Text shows "0" here for a chart row while the Played column
        // shows "n/a".
        return chart ? 0.0 : double(row.SecondsPlayed);
    case colCartNumber:
        return double(row.Cart);
    case colPlayer:
        return row.Kind == RowKind::DayPlay ? double(row.Player) : std::nan("");
    default:
        return 0;
    }
}

// Must name the same columns as the cases of SortNumber: a column listed only here would get key 0
// for every row, and the stable sort would leave the order unchanged.
bool SortsByNumber(int column)
{
    switch (column) {
    case colPlayDate:
    case colPlayTime:
    case colCount:
    case colCountNumbers:
    case colDuration:
    case colDurationSecs:
    case colPlayLength:
    case colPlayLengthSecs:
    case colCartNumber:
    case colPlayer:
        return true;
    default:
        return false;
    }
}

} // namespace

CartLogsModel::CartLogsModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void CartLogsModel::SetRows(std::vector<Row> rows, std::vector<QString> terminalNames)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_terminalNames = std::move(terminalNames);
    endResetModel();
}

// The terminal names and the remembered sort column stay; only the rows go.
void CartLogsModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Position 0 is never looked up, so names for n terminals need n + 1 entries.
QString CartLogsModel::TerminalName(int16_t terminal) const
{
    if (terminal >= 1 && size_t(terminal) < m_terminalNames.size())
        return m_terminalNames[size_t(terminal)];
    return QStringLiteral("<Unknown>");
}

QString CartLogsModel::Text(int rowNumber, int column) const
{
    if (rowNumber < 0 || size_t(rowNumber) >= m_rows.size())
        return QString();
    const Row& row = m_rows[size_t(rowNumber)];
    const bool chart = row.Kind == RowKind::Chart;
    const bool legacy = row.Kind == RowKind::LegacyPlay;
    switch (column) {
    case colPlayDate:
        // The date is formatted again only when the day differs from the last one asked for, which
        // helps when neighbouring rows share a day. A day that cannot be formatted is remembered
        // with an empty text, so it does not throw again on the next cell. Both members are
        // written from this const method, so calls must stay on one thread.
        if (row.Day != m_shownDay) {
            m_shownDay = row.Day;
            try {
                m_shownDayText = vbrt::FormatDate(double(row.Day), QStringLiteral("dddddd"));
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                m_shownDayText.clear();
            }
        }
        return m_shownDayText;
    case colPlayTime:
        return GeneralFunctions::SecondsToTimeText(row.TimeOfDay, 2);
    case colCount:
        return CountText(row, false);
    case colCountNumbers:
        return CountText(row, true);
    case colDuration:
        return GeneralFunctions::SecondsToTimeText(row.AudioLength, 202);
    case colDurationSecs:
        return SingleText(row.AudioLength);
    case colPlayLength:
        return chart ? kNotApplicable : GeneralFunctions::SecondsToTimeText(row.SecondsPlayed, 202);
    case colPlayLengthSecs:
        return chart ? QStringLiteral("0") : SingleText(row.SecondsPlayed);
    case colCartNumber:
        return row.Kind == RowKind::DayPlay ? row.CartText : QString::number(row.Cart);
    case colDescription:
        return row.Description;
    case colLocation:
        return chart ? kNotApplicable : TerminalName(row.Terminal);
    case colLogin:
        return chart ? kNotApplicable : row.Login;
    case colPlayReference:
        return chart ? kNotApplicable : row.PlayReference;
    case colMazzleReference:
        if (chart || legacy)
            return kNotApplicable;
        return row.MazzleReference > 0 ? vbrt::CStr(row.MazzleReference) : QString();
    case colPlayer:
        return chart || legacy ? kNotApplicable : QString::number(row.Player);
    case colHardware:
        return chart || legacy ? kNotApplicable : row.Hardware;
    default:
        return QString();
    }
}

int CartLogsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CartLogsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CartLogsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (Columns()[size_t(index.column())].RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        // With a cart of 180 seconds, 179.5 played seconds turn red and 179.6 do not. An unknown
        // length of -1 puts the limit at -1.5, so no play of zero or more seconds is marked.
        if (index.column() == colPlayLength && m_rows[size_t(index.row())].CutShort())
            return QColor(255, 0, 0);
        return QVariant();
    case Qt::DecorationRole:
        if (index.column() == colPlayDate)
            return ui::PictureIcon(QStringLiteral("audio"), QSize(16, 16));
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant CartLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return Columns()[size_t(section)].Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (Columns()[size_t(section)].RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    return QVariant();
}

void CartLogsModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the list, such as -1, leaves both the rows and the remembered sort state as
    // they are.
    if (column < 0 || column >= kColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    const bool descending = order == Qt::DescendingOrder;
    std::vector<size_t> order_(m_rows.size());
    std::iota(order_.begin(), order_.end(), size_t(0));
    if (SortsByNumber(column)) {
        std::vector<double> keys(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            keys[i] = SortNumber(m_rows[i], column);
        // "n/a" (NaN) after every number.
        auto less = [&](size_t a, size_t b) {
            // NaN compares false with everything, which would make it equal to every number and
            // break the ordering std::stable_sort requires, so it is ranked explicitly.
            const bool aNa = std::isnan(keys[a]);
            const bool bNa = std::isnan(keys[b]);
            if (aNa || bNa)
                return !aNa && bNa;
            return keys[a] < keys[b];
        };
        // Descending swaps the arguments instead of reversing the result, so rows with equal keys
        // keep their present order either way; the "n/a" rows then come first.
        std::stable_sort(order_.begin(), order_.end(),
                         [&](size_t a, size_t b) { return descending ? less(b, a) : less(a, b); });
    } else {
        std::vector<QString> keys(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i)
            keys[i] = Text(int(i), column);
        auto less = [&](size_t a, size_t b) { return keys[a].compare(keys[b], Qt::CaseInsensitive) < 0; };
        std::stable_sort(order_.begin(), order_.end(),
                         [&](size_t a, size_t b) { return descending ? less(b, a) : less(a, b); });
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal above, since views may create persistent indexes while handling it.
    const QModelIndexList before = persistentIndexList();
    // order_ gives the old row for each new place; newPlace is its inverse. With order_ 2, 0, 1 it
    // becomes 1, 2, 0, so an index on old row 2 moves to row 0.
    std::vector<int> newPlace(m_rows.size());
    for (size_t i = 0; i < order_.size(); ++i)
        newPlace[order_[i]] = int(i);
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    for (size_t i : order_)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(index.isValid() ? createIndex(newPlace[size_t(index.row())], index.column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace CartLogs
