/*
 * Reads the deck of one category from the database into finished rows and serves them to the list
 * as a sortable table. ReadDeck runs one joined statement, and makeRow turns each result into
 * shown texts, sort values and a key. SetRows takes such rows over and sorts them by the column in
 * force. Text and sort value are kept apart, so numbers and dates sort by size however they are
 * formatted. The key ties a row to its deck entry: DeckItemNumberOfKey restores the signed deck
 * number from it, and sort uses it to find rows again.
 */
#include "app/scheduling/frmDeckViewerModel.h"

#include "app/common/ResultsItemKey.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace DeckViewer {

namespace {

// Shown where a column has no meaning for the row, such as the run dates of a collection.
const QString kNotApplicable = QStringLiteral("n/a");

constexpr std::array<const char*, kColumns> kCaptions = {
    "",         "Item Title",  "Artist",   "TypeNo", "Type", "Start Date", "End Date", "Cur.Test No",
    "Cur.Test", "Avg.Test No", "Avg.Test", "Pos No", "Pos",  "",           "Item #"};

// The members of a collection row: its occupied slots.
QString memberCount()
{
    // Builds one sum over the 50 slots in which each comparison counts as 1 or 0, so slots holding
    // 5, 0, Null and 9 add up to 2. Without COALESCE a single Null slot would make the whole sum
    // Null.
    QStringList parts;
    for (int slot = 1; slot <= 50; ++slot)
        parts << QStringLiteral("(COALESCE(c.ItemNumber%1, 0) > 0)").arg(slot);
    return parts.join(QStringLiteral(" + "));
}

// The statement of one kind's deck: the deck row, the item (with its title and first artist for
// songs) and the collection, in deck order. Columns:
// 0 deck ItemNumber, 1 CurTimesTested, 2 AvgTimesTestedBeforeSchedule, 3 the item's number when
// found, 4 Type, 5 StartDate, 6 EndDate, 7 the title's number when found (links: 1), 8 the title,
// 9 the artist's number when found (links: 1), 10 the artist's name (links: OtherInformation),
// 11 the collection's number when found, 12 CollectionName, 13 the collection's member count.
QString deckStatement(bool links)
{
    // The joins are outer joins so that a deck row whose item or collection is gone still appears.
    // The sign decides which join can match: 12 looks for item 12, -12 for collection 12. Rows
    // with equal positions follow their rowid, which keeps the order the same at each reading.
    // Both statements must keep the same column order, because makeRow reads by index.
    const QString members = memberCount();
    if (links)
        return QStringLiteral("SELECT d.ItemNumber, d.CurTimesTested, d.AvgTimesTestedBeforeSchedule, i.ItemNumber, "
                              "i.Type, i.StartDate, i.EndDate, 1, i.ItemTitle, 1, i.OtherInformation, "
                              "c.CollectionNumber, c.CollectionName, ") +
               members +
               QStringLiteral(" FROM LinkDeck AS d "
                              "LEFT JOIN Links AS i ON d.ItemNumber > 0 AND i.ItemNumber = d.ItemNumber "
                              "LEFT JOIN LinkCollections AS c ON d.ItemNumber < 0 AND c.CollectionNumber = "
                              "-d.ItemNumber "
                              "WHERE d.Category = ? ORDER BY d.Position, d.rowid");
    return QStringLiteral("SELECT d.ItemNumber, d.CurTimesTested, d.AvgTimesTestedBeforeSchedule, i.ItemNumber, "
                          "i.Type, i.StartDate, i.EndDate, t.TitleNumber, t.ItemTitle, a.ArtistNumber, a.ArtistName, "
                          "c.CollectionNumber, c.CollectionName, ") +
           members +
           QStringLiteral(" FROM SongDeck AS d "
                          "LEFT JOIN Songs AS i ON d.ItemNumber > 0 AND i.ItemNumber = d.ItemNumber "
                          "LEFT JOIN SongTitles AS t ON t.TitleNumber = i.TitleNumber "
                          "LEFT JOIN Artists AS a ON a.ArtistNumber = i.ArtistNumber1 "
                          "LEFT JOIN SongCollections AS c ON d.ItemNumber < 0 AND c.CollectionNumber = "
                          "-d.ItemNumber "
                          "WHERE d.Category = ? ORDER BY d.Position, d.rowid");
}

// A stored number as a whole number (a fraction rounded, a text read as a number); none for Null
// or a value that is no number.
std::optional<int64_t> wholeOf(const jet::Statement& s, int column)
{
    qint64 whole = 0;
    // Integers are returned directly, without the detour through a double that would lose digits
    // above 2^53. Fractions and texts go on to the conversion below.
    switch (s.ColumnWhole(column, whole)) {
    case jet::Statement::Stored::Integer:
        return whole;
    case jet::Statement::Stored::Null:
    case jet::Statement::Stored::Blob:
        return std::nullopt;
    default:
        break;
    }
    bool ok = false;
    const double value = s.Column(column).toDouble(&ok);
    // The limit lies just under the largest 64-bit integer, about 9.22e18, so llround always gets
    // a value it can represent. 2.5 gives 3, "12" gives 12 and "abc" gives none.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.0e18)
        return std::nullopt;
    return static_cast<int64_t>(std::llround(value));
}

// Pins a value that does not fit to the nearest limit, where a plain cast would turn it into an
// unrelated number: 3000000000 becomes 2147483647.
int32_t clamp32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

QString sixDigits(int64_t value)
{
    return vbrt::Format(static_cast<double>(value), QStringLiteral("000000"));
}

QString textOf(const jet::Statement& s, int column)
{
    return s.ColumnIsNull(column) ? QString() : s.ColumnText(column);
}

// A stored date with the short date format and its day number; empty for Null or a value that is
// no date.
void setDate(DeckRow& row, int column, const jet::Statement& s, int field)
{
    if (s.ColumnIsNull(field))
        return;
    bool ok = false;
    const double day = s.Column(field).toDouble(&ok);
    if (!ok || !std::isfinite(day))
        return;
    try {
        // The value is set after the formatting has succeeded, so a date that cannot be formatted
        // leaves both cells empty and not a sort value without text.
        row.Texts[size_t(column)] = vbrt::FormatDate(day, QStringLiteral("ddddd"));
        row.Values[size_t(column)] = day;
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

// A counter of the deck row in six digits and plain (both empty for Null).
void setCounter(DeckRow& row, int sixColumn, int plainColumn, const std::optional<int64_t>& value)
{
    // Cells left unset have an invalid sort value and so come first in ascending order. Both
    // columns get the same value, so sorting by either gives the same order.
    if (!value)
        return;
    row.Texts[size_t(sixColumn)] = sixDigits(*value);
    row.Texts[size_t(plainColumn)] = QString::number(*value);
    row.Values[size_t(sixColumn)] = qint64(*value);
    row.Values[size_t(plainColumn)] = qint64(*value);
}

// Builds a row in stages: the columns common to all rows, then one branch each for an unknown
// entry, a collection and an item. Each branch sets the key and returns, and may overwrite what
// was set before it.
DeckRow makeRow(clsSVDatabase& database, bool links, const jet::Statement& s, int32_t ordinal)
{
    DeckRow row;
    row.Ordinal = ordinal;
    // A Null or unreadable deck number becomes 0 and is shown as an unknown item, so the entry
    // still has its place in the list.
    row.ItemNumber = clamp32(wholeOf(s, 0).value_or(0));
    // Widened to 64 bits before the sign is dropped, because the smallest int32_t has no positive
    // counterpart in 32 bits.
    const int64_t number = std::abs(static_cast<int64_t>(row.ItemNumber));
    auto set = [&row](int column, const QString& text, const QVariant& value) {
        row.Texts[size_t(column)] = text;
        row.Values[size_t(column)] = value;
    };

    set(colPos, sixDigits(ordinal), ordinal);
    set(colPositionNo, sixDigits(ordinal), ordinal);
    set(colPosition, QString::number(ordinal), ordinal);
    set(colItemNo, sixDigits(number), qint64(number));
    set(colItemNumber, QString::number(number), qint64(number));
    set(colTypeNo, QStringLiteral("0"), qint64(0));

    if (row.ItemNumber == 0) {
        // The letter u belongs to no item or collection, so the window's moves, histories and
        // drops do nothing for this row.
        row.Key = QStringLiteral("u0");
        set(colTitle, QStringLiteral("Unknown Item"), QStringLiteral("Unknown Item"));
        set(colInfo, kNotApplicable, kNotApplicable);
        set(colType, kNotApplicable, qint64(0));
        set(colStartDate, kNotApplicable, QVariant());
        set(colEndDate, kNotApplicable, QVariant());
        set(colCurTestedNo, QStringLiteral("000000"), qint64(0));
        set(colCurTested, kNotApplicable, qint64(0));
        set(colAvgTestedNo, QStringLiteral("0"), qint64(0));
        set(colAvgTested, kNotApplicable, qint64(0));
        set(colItemNo, QStringLiteral("000000"), qint64(0));
        set(colItemNumber, QStringLiteral("0"), qint64(0));
        return row;
    }

    // Items and collections share the deck's counters. Unknown entries have returned above with
    // fixed texts.
    setCounter(row, colCurTestedNo, colCurTested, wholeOf(s, 1));
    setCounter(row, colAvgTestedNo, colAvgTested, wholeOf(s, 2));

    if (row.ItemNumber < 0) {
        // The sign moves into the letter: -12 in a song deck becomes "t12" and in a link deck
        // "m12", with 12 shown as the number. DeckItemNumberOfKey reverses this, so the two must
        // change together.
        row.Key = (links ? QStringLiteral("m") : QStringLiteral("t")) + QString::number(number);
        set(colStartDate, kNotApplicable, QVariant());
        set(colEndDate, kNotApplicable, QVariant());
        // A Null here means the join found no collection of that number. The title still starts
        // with an asterisk, by which the window's menu tells a collection.
        if (s.ColumnIsNull(11)) {
            const QString title = QStringLiteral("* Deleted Collection ") + QString::number(number);
            set(colTitle, title, title);
            set(colInfo, kNotApplicable, kNotApplicable);
            return row;
        }
        const QString title = QStringLiteral("* ") + textOf(s, 12);
        const QString members = QString::number(wholeOf(s, 13).value_or(0)) + QStringLiteral(" items");
        set(colTitle, title, title);
        set(colInfo, members, members);
        set(colType, kNotApplicable, qint64(0));
        return row;
    }

    row.Key = (links ? QStringLiteral("l") : QStringLiteral("s")) + QString::number(number);
    // The deck still lists an item that has no row of its own any more. It keeps its normal key
    // and its number, so the entry can still be selected and moved.
    if (s.ColumnIsNull(3)) {
        const QString title =
            (links ? QStringLiteral("Deleted Link ") : QStringLiteral("Deleted Song ")) + QString::number(number);
        set(colTitle, title, title);
        set(colInfo, kNotApplicable, kNotApplicable);
        return row;
    }
    // The number columns tell a missing title or artist from one whose name is empty: a title that
    // exists without text stays blank. For links the statement supplies 1 in both places, so these
    // fallbacks apply to songs.
    const QString title = s.ColumnIsNull(7) ? QStringLiteral("Unknown Song") : textOf(s, 8);
    const QString info = s.ColumnIsNull(9) ? QStringLiteral("<Not found>") : textOf(s, 10);
    set(colTitle, title, title);
    set(colInfo, info, info);
    const int64_t type = wholeOf(s, 4).value_or(0);
    set(colTypeNo, QString::number(type), qint64(type));
    QString typeName;
    // The test guards the lookup and the narrowing to 16 bits. A type of 40 shows 40 as its number
    // with an empty name. The sort value is the number in both columns, so the Type column sorts
    // by number, not by name.
    if (type >= 1 && type <= 32)
        typeName = links ? database.LinkType(int16_t(type)).Description : database.SongType(int16_t(type)).Description;
    set(colType, typeName, qint64(type));
    setDate(row, colStartDate, s, 5);
    setDate(row, colEndDate, s, 6);
    return row;
}

// The order of two sort values: an invalid value first, numbers as numbers, texts without regard
// to case; a number before a text.
int compareValues(const QVariant& a, const QVariant& b)
{
    // The difference of the two flags gives the order: an invalid value against a valid one is 0 -
    // 1 = -1 and comes first, and two invalid ones are equal.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    // A fixed order between numbers and texts keeps the comparison consistent in a mixed column,
    // which std::stable_sort depends on.
    if (aText != bText)
        return aText ? 1 : -1;
    if (aText)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    const double x = a.toDouble();
    const double y = b.toDouble();
    // Relies on neither value being NaN, which would compare as equal to everything and upset the
    // sort; setDate lets no such value through.
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

std::vector<DeckRow> ReadDeck(clsSVDatabase& database, bool links, int16_t category)
{
    // Without an open database this raises an error, so a caller can tell that case from an empty
    // deck.
    if (!database.SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Statement s = database.SVDatabase->Prepare(deckStatement(links));
    s.Bind(1, category);
    std::vector<DeckRow> rows;
    // The place is counted from the rows read, starting at 1, and not taken from the stored
    // position: positions 3, 7 and 9 are shown as 1, 2 and 3.
    while (s.Step())
        rows.push_back(makeRow(database, links, s, static_cast<int32_t>(rows.size()) + 1));
    return rows;
}

// Gives back the signed number stored in the deck: "s12" and "l12" give 12, "t12" and "m12" give
// -12. An empty key gives 0.
int32_t DeckItemNumberOfKey(const QString& key)
{
    const int32_t number = ResultsItemNumber(key);
    if (key.isEmpty())
        return 0;
    const QChar letter = key.at(0).toLower();
    return letter == u't' || letter == u'm' ? -number : number;
}

QString ColumnCaption(int column, bool links)
{
    if (column < 0 || column >= kColumns)
        return QString();
    // The one caption that depends on the kind of deck; it is answered here before the table is
    // consulted.
    if (column == colInfo)
        return links ? QStringLiteral("Info") : QStringLiteral("Artists");
    return QString::fromLatin1(kCaptions[size_t(column)]);
}

DeckListModel::DeckListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// Changes the caption alone. The rows stay as they are until SetRows brings those of the other
// kind.
void DeckListModel::SetLinks(bool links)
{
    m_links = links;
    emit headerDataChanged(Qt::Horizontal, colInfo, colInfo);
}

void DeckListModel::SetRows(std::vector<DeckRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Sorted inside the reset, so a view never sees the rows in reading order first. A reset makes
    // existing indexes invalid, so a selection must be found again by key afterwards.
    sortRows();
    endResetModel();
}

void DeckListModel::Clear()
{
    // The sort column and direction are kept and apply to the next rows set.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// The pointer leads into the model's own rows. It must not be kept across SetRows, Clear or sort,
// after which it may dangle or show a different row.
const DeckRow* DeckListModel::RowAt(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? &m_rows[size_t(row)] : nullptr;
}

// Searches from the top and returns the first match, or -1. An empty key matches nothing, because
// makeRow gives every row a key.
int DeckListModel::RowOfKey(const QString& key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int DeckListModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int DeckListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant DeckListModel::data(const QModelIndex& index, int role) const
{
    const DeckRow* row = RowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= kColumns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->Texts[size_t(index.column())];
    // The raw value, to be compared instead of the text: as texts "10" would sort before "9".
    case SortRole:
        return row->Values[size_t(index.column())];
    case KeyRole:
        return row->Key;
    case Qt::TextAlignmentRole: {
        const int column = index.column();
        const bool right =
            column == colCurTested || column == colAvgTested || column == colPosition || column == colItemNumber;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant DeckListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return ColumnCaption(section, m_links);
    if (role == Qt::TextAlignmentRole) {
        // Must name the same columns as data does, so that a caption stands over its numbers.
        const bool right =
            section == colCurTested || section == colAvgTested || section == colPosition || section == colItemNumber;
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

void DeckListModel::sort(int column, Qt::SortOrder order)
{
    // Qt passes -1 for no sort column; the present order is then kept.
    if (column < 0 || column >= kColumns)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Must be sent before the persistent indexes are read, because views may create theirs in
    // answer to this signal.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> keys;
    keys.reserve(size_t(before.size()));
    // The keys are noted before sorting, since afterwards the old row numbers point at other rows.
    for (const QModelIndex& index : before)
        keys.push_back(RowAt(index.row()) ? RowAt(index.row())->Key : QString());
    sortRows();
    // Each persistent index follows its row by key.
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = RowOfKey(keys[size_t(i)]);
        // The column is kept and only the row changes. A key that is not found gives an invalid
        // index, so nothing is left pointing at a wrong row.
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    // Must come before layoutChanged, on which the views take up their selection and current row
    // from these indexes.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void DeckListModel::sortRows()
{
    const size_t column = size_t(m_sortColumn);
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, descending](const DeckRow& a, const DeckRow& b) {
        const int order = compareValues(a.Values[column], b.Values[column]);
        if (order != 0)
            return descending ? order > 0 : order < 0;
        // Equal values keep deck order in both directions: two rows of type 3 at places 4 and 9
        // stay 4 before 9 even when descending. Reversing an ascending result would not do this.
        return a.Ordinal < b.Ordinal;
    });
}

} // namespace DeckViewer
