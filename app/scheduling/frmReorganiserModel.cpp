/*
 * Reads the songs or links that belong to no collection into rows, keeps such rows in a table
 * model for the lists, and writes changed categories and types back to the database. A row carries
 * its identity in Key, a letter for the table plus the item number, so a change list can mix songs
 * and links and each row still finds its own table. ReadItems builds the rows, ItemListModel shows
 * and sorts them, and ApplyChanges takes them back. ApplyChanges does the database writes and deck
 * moves in one transaction; the category in the audio items is touched after the commit.
 */
#include "app/scheduling/frmReorganiserModel.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/ResultsItemKey.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Reorganiser {

namespace {

// headerData picks from this by section number, so the order must match the col constants used in
// ItemRow::Text.
constexpr std::array<const char*, kColumns> kHeaders = {"Title", "Artists", "Category", "CategoryRef",
                                                        "Type",  "TypeRef", "HDREF"};

// ReadItems reads both queries by column position: 0 number, 1 title, 2 to 4 artists, 5 and 6
// category, 7 and 8 type, 9 audio reference. A column added or moved in one query must be matched
// in the other. The LEFT JOINs keep a song whose category, type, title or artist has no matching
// record; an inner join would drop it from the list.
const char kSongQuery[] =
    "SELECT Songs.ItemNumber, SongTitles.ItemTitle, Artists1.ArtistName, Artists2.ArtistName, Artists3.ArtistName, "
    "SongCategories.Description, Songs.Category, SongTypes.Description, Songs.Type, Songs.HDReference "
    "FROM (((((Songs LEFT JOIN SongTypes ON Songs.Type = SongTypes.ItemNumber) "
    "LEFT JOIN SongCategories ON Songs.Category = SongCategories.ItemNumber) "
    "LEFT JOIN SongTitles ON Songs.TitleNumber = SongTitles.TitleNumber) "
    "LEFT JOIN Artists AS Artists1 ON Songs.ArtistNumber1 = Artists1.ArtistNumber) "
    "LEFT JOIN Artists AS Artists2 ON Songs.ArtistNumber2 = Artists2.ArtistNumber) "
    "LEFT JOIN Artists AS Artists3 ON Songs.ArtistNumber3 = Artists3.ArtistNumber "
    "WHERE (Songs.CollectionNumber <= 0 OR Songs.CollectionNumber IS NULL) AND (?1 = 0 OR Songs.Category = ?1) "
    "ORDER BY SongTitles.ItemTitle, Songs.ItemNumber";
// OtherInformation takes the place of the first artist, and the two NULLs hold the places of the
// others so that the later columns keep the same numbers as in the song query.
const char kLinkQuery[] =
    "SELECT Links.ItemNumber, Links.ItemTitle, Links.OtherInformation, NULL, NULL, LinkCategories.Description, "
    "Links.Category, LinkTypes.Description, Links.Type, Links.HDReference "
    "FROM (Links LEFT JOIN LinkTypes ON Links.Type = LinkTypes.ItemNumber) "
    "LEFT JOIN LinkCategories ON Links.Category = LinkCategories.ItemNumber "
    "WHERE (Links.CollectionNumber <= 0 OR Links.CollectionNumber IS NULL) AND (?1 = 0 OR Links.Category = ?1) "
    "ORDER BY Links.ItemTitle, Links.ItemNumber";

QString textOf(const jet::Statement& s, int column)
{
    return s.ColumnIsNull(column) ? QString() : s.ColumnText(column);
}

// A stored number as a 32-bit whole number; 0 for Null or what is no number.
int32_t wholeOf(const jet::Statement& s, int column)
{
    if (s.ColumnIsNull(column))
        return 0;
    bool ok = false;
    const double value = s.Column(column).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting an out-of-range double to int32_t is
    // undefined. For example, 2.5 becomes 3 and 3000000000 becomes 2147483647.
    return static_cast<int32_t>(std::clamp<double>(std::round(value), std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// A song's audio update, noted during the transaction and carried out once it has committed.
struct WriteBack {
    int32_t item;
    QString reference;
    int32_t category;
};

// Writes each song's new category into its audio item, after the commit. The playout system
// decides itself whether that is allowed; what it refuses or fails is told once.
void writeBackCategories(const std::vector<WriteBack>& writeBacks)
{
    // The local shared_ptr keeps the playout system alive for the whole loop, message box
    // included.
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    if (!playout || writeBacks.empty())
        return;
    QStringList refused;
    try {
        if ((playout->AudioFlags() & afSaveableAudio) == 0)
            return;
    } catch (const vbrt::VbError&) {
        // Failing to read the flags counts as not being able to save audio: the step is left out
        // without a message, as the database changes already stand.
        vbrt::Err().Clear();
        return;
    }
    for (const WriteBack& change : writeBacks) {
        try {
            std::shared_ptr<clsHardDiskItem> item = playout->GetHardDiskItem(change.reference, hitSong, false);
            // A reference that yields no item is passed over and does not appear in the refused
            // list.
            if (!item)
                continue;
            item->ContentTypeNumber = 1;
            item->CategoryNumber = static_cast<uint8_t>(change.category);
            bool writeCartChunk = false;
            const int32_t code =
                playout->SaveHardDiskItem(change.reference, item, hitSong, false, false, writeCartChunk);
            if (code != 0)
                refused << QStringLiteral("Song %1 - %2 (%3)").arg(change.item).arg(change.reference).arg(code);
        } catch (const vbrt::VbError& e) {
            // A failure is noted per song and the loop goes on, so one bad item does not stop the
            // rest.
            refused << QStringLiteral("Song %1 - %2 (%3)").arg(change.item).arg(change.reference).arg(e.number());
            vbrt::Err().Clear();
        }
    }
    if (!refused.isEmpty())
        ui::MsgBox(QStringLiteral("The playout system did not change the category of the ") + State().HardDiskItemWord +
                       QStringLiteral(" used by these Songs:\n\n") + refused.join(u'\n'),
                   ui::vbExclamation | ui::vbOKOnly);
}

// The two number columns compare as numbers, so 9 comes before 10; as text, "10" would come first.
// Other columns ignore case.
int compareRows(const ItemRow& a, const ItemRow& b, int column)
{
    switch (column) {
    case colCategoryRef:
        return a.CategoryRef < b.CategoryRef ? -1 : (a.CategoryRef > b.CategoryRef ? 1 : 0);
    case colTypeRef:
        return a.TypeRef < b.TypeRef ? -1 : (a.TypeRef > b.TypeRef ? 1 : 0);
    default:
        return a.Text(column).compare(b.Text(column), Qt::CaseInsensitive);
    }
}

} // namespace

QString ItemRow::Text(int column) const
{
    switch (column) {
    case colTitle:
        return Title;
    case colArtists:
        return Artists;
    case colCategory:
        return Category;
    case colCategoryRef:
        return QString::number(CategoryRef);
    case colType:
        return Type;
    case colTypeRef:
        return QString::number(TypeRef);
    case colHDRef:
        return HDRef;
    default:
        return QString();
    }
}

// Takes the number back out of the key that ReadItems made, such as "s12" for song 12.
int32_t ItemRow::ItemNumber() const
{
    return ResultsItemNumber(Key);
}

// A key that does not begin with l, an empty one included, counts as a song.
bool ItemRow::IsLink() const
{
    return Key.startsWith(QLatin1Char('l'), Qt::CaseInsensitive);
}

std::vector<ItemRow> ReadItems(clsSVDatabase& database, bool links, int32_t category)
{
    if (!database.SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Statement s = database.SVDatabase->Prepare(QString::fromLatin1(links ? kLinkQuery : kSongQuery));
    // ?1 appears twice in the query but is one parameter, so a single Bind serves both places. A
    // category of 0 lists the items of all categories.
    s.Bind(1, category);
    std::vector<ItemRow> rows;
    while (s.Step()) {
        ItemRow row;
        row.Key = (links ? QStringLiteral("l") : QStringLiteral("s")) + QString::number(wholeOf(s, 0));
        row.Title = s.ColumnIsNull(1) ? QStringLiteral("<Unknown>") : s.ColumnText(1);
        if (links) {
            row.Artists = textOf(s, 2);
        } else {
            // Each name there is, followed by a blank: a missing artist leaves no gap.
            for (int column = 2; column <= 4; ++column)
                if (!s.ColumnIsNull(column))
                    row.Artists += s.ColumnText(column) + QLatin1Char(' ');
        }
        row.Category = textOf(s, 5);
        row.CategoryRef = wholeOf(s, 6);
        row.Type = textOf(s, 7);
        row.TypeRef = wholeOf(s, 8);
        row.HDRef = textOf(s, 9);
        rows.push_back(row);
    }
    return rows;
}

// Works through the rows in list order. An empty list still commits and returns with Written at 0.
ApplyResult ApplyChanges(clsSVDatabase& database, const std::vector<ItemRow>& changes)
{
    ApplyResult result;
    if (!database.SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Database& db = *database.SVDatabase;
    const bool followSongs = database.ItemsUpdatePlayoutCatOnSave != 0;
    std::vector<WriteBack> writeBacks;
    bool songs = false;
    bool links = false;
    int32_t number = 0;
    QString description;
    {
        // The inner block ends the transaction before any message box opens, so the database is
        // not held while the user reads.
        jet::Transaction transaction(db);
        try {
            for (const ItemRow& row : changes) {
                const int32_t item = row.ItemNumber();
                if (item <= 0)
                    continue;
                const bool link = row.IsLink();
                const QString table = link ? QStringLiteral("Links") : QStringLiteral("Songs");
                // The reference is read from the table rather than taken from row.HDRef, which
                // dates from when the list was filled. The same query shows whether the item still
                // exists.
                jet::Statement find = db.Prepare(QStringLiteral("SELECT HDReference FROM ") + table +
                                                 QStringLiteral(" WHERE ItemNumber = ?"));
                find.Bind(1, item);
                if (!find.Step())
                    continue; // an item that is gone is passed over
                const QString reference = find.ColumnIsNull(0) ? QString() : find.ColumnText(0);
                // Lets go of the finished SELECT before the same table is updated.
                find = jet::Statement();
                db.Execute(QStringLiteral("UPDATE ") + table +
                               QStringLiteral(" SET Category = ?, Type = ? WHERE ItemNumber = ?"),
                           {row.CategoryRef, row.TypeRef, item});
                const int16_t placed = link ? database.AddLinkToDeck(item, row.CategoryRef, false)
                                            : database.AddSongToDeck(item, row.CategoryRef, false);
                // The deck routines report failure by return value; raising it sends that failure
                // down the same path as a database error, so no part of the change list is
                // committed.
                if (placed != 0)
                    vbrt::Raise(placed);
                ++result.Written;
                (link ? links : songs) = true;
                // Links, and songs with a blank reference, have no audio category to follow. The
                // list is used only if the commit succeeds.
                if (!link && followSongs && !reference.trimmed().isEmpty())
                    writeBacks.push_back(WriteBack{item, reference, row.CategoryRef});
            }
            transaction.Commit();
            result.Committed = true;
        } catch (const vbrt::VbError& e) {
            // An error that carries number 0 is reported as -1, so that a failure never looks like
            // success.
            number = e.number() != 0 ? e.number() : -1;
            description = e.description();
        }
    }

    if (!result.Committed) {
        // The deck routines' own reports of the failure join the one box.
        QStringList reports;
        database.ShowPendingDeckReports([&reports](const QString& text, int32_t) { reports << text; });
        // Set only after the deck reports are collected, so the caught error is the one in Err
        // when ReportError runs.
        vbrt::Err().Set(number, description);
        result.Failure = GeneralFunctions::ReportError(
            QStringLiteral("while writing the changes, so none of them were made"), number, true);
        vbrt::Err().Clear();
        for (const QString& report : reports)
            result.Failure += QStringLiteral("\n\n") + report;
        // Rows counted before the failure were not kept: if the third of five rows fails, Written
        // goes from 2 back to 0.
        result.Written = 0;
        ui::MsgBox(result.Failure, ui::vbExclamation | ui::vbOKOnly);
        return result;
    }
    database.ShowPendingDeckReports();
    if (songs)
        database.UpdateSongsLastUpdated();
    if (links)
        database.UpdateLinksLastUpdated();
    // Comes last because audio already saved could not be undone by the database transaction. A
    // refusal here does not change the result.
    writeBackCategories(writeBacks);
    return result;
}

ItemListModel::ItemListModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void ItemListModel::SetRows(std::vector<ItemRow> rows)
{
    // A reset makes attached views drop their selection and persistent indexes, so a row number
    // held from before has no meaning afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// The pointer leads into the vector: Append or SetRows can leave it dangling, and after a sort it
// may show another item. Use it at once or copy the row.
const ItemRow* ItemListModel::RowAt(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? &m_rows[size_t(row)] : nullptr;
}

// Searches from the top and returns the first match, so keys need to be unique within a list.
int ItemListModel::RowOfKey(const QString& key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The new row goes to the end whatever the current sort, and its row number is returned.
int ItemListModel::Append(const ItemRow& row)
{
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(row);
    endInsertRows();
    return at;
}

void ItemListModel::SetRow(int row, const ItemRow& values)
{
    if (!RowAt(row))
        return;
    // The row stays where it is even if the new values would sort elsewhere.
    m_rows[size_t(row)] = values;
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    const ItemRow* row = RowAt(index.row());
    if (!row || index.column() < 0 || index.column() >= kColumns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row->Text(index.column());
    case SortRole:
        // Gives the reference columns as numbers, where DisplayRole gives them as text.
        if (index.column() == colCategoryRef)
            return row->CategoryRef;
        if (index.column() == colTypeRef)
            return row->TypeRef;
        return row->Text(index.column());
    case KeyRole:
        return row->Key;
    default:
        return {};
    }
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return {};
    return QString::fromLatin1(kHeaders[size_t(section)]);
}

void ItemListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Persistent indexes, such as a view's selection, hold row numbers. Their keys are noted
    // before the rows move, so that each index can afterwards be pointed at the same item: if
    // "s12" moves from row 4 to row 0, its index follows.
    std::vector<QString> keys;
    for (const QModelIndex& index : before)
        keys.push_back(RowAt(index.row()) ? RowAt(index.row())->Key : QString());
    // Equal rows keep their earlier order in both directions, since descending tests c > 0 instead
    // of reversing the result. Sorting by title and then by category therefore leaves titles in
    // order within each category.
    std::stable_sort(m_rows.begin(), m_rows.end(), [column, order](const ItemRow& a, const ItemRow& b) {
        const int c = compareRows(a, b, column);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = RowOfKey(keys[size_t(i)]);
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace Reorganiser
