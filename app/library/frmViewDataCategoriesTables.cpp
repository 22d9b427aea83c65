/*
 * Builds the fixed list of views and moves one view's entries between its table and a vector in
 * which element 0 is entry 1. Load fills that vector for the editor, and FindRemovalInUse compares
 * an edited vector with the stored names to find an emptied entry still in use. Write deletes the
 * numbered rows and inserts the edited ones, after merging them with what is stored now if it is
 * given the entries as first read. It does not itself test for entries in use, so that test has to
 * come before it.
 */
#include "app/library/frmViewDataCategoriesTables.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/jet/Types.h"
#include "platform/vbrt/Err.h"

#include <QMap>

namespace LookupTables {

namespace {

// Load and Write share this format, so the text made from a row's seconds is read back by the same
// rules.
constexpr GeneralFunctions::TimeTextFormat kAverageFormat = 2;

// Table, caption, field and lead-in are all plain strings, and average and colour are adjacent
// flags, so swapped arguments still compile; check their order when adding a view.
View view(const char* table, const char* caption, int entries, bool average, bool colour, Items items,
          const char* field, bool alsoLinks, const char* leadIn, bool administration = false)
{
    View v;
    v.Table = QString::fromLatin1(table);
    v.Caption = QString::fromLatin1(caption);
    v.Entries = entries;
    v.HasAverage = average;
    v.HasColour = colour;
    v.TestedItems = items;
    v.TestedField = QString::fromLatin1(field);
    v.AlsoLinks = alsoLinks;
    v.LeadIn = QString::fromLatin1(leadIn);
    v.NeedsAdministration = administration;
    return v;
}

// Anything but Links gives Songs, None included, so views without tested items must be turned away
// before this is reached, as FindRemovalInUse does.
QString itemsTable(Items items)
{
    return items == Items::Links ? QStringLiteral("Links") : QStringLiteral("Songs");
}

// The count of items whose field holds the entry, and the item when there is exactly one.
InUse countUsers(jet::Database& db, Items items, const QString& field, int entry)
{
    InUse use;
    use.UsedBy = items;
    use.Field = field;
    // The table and field come from the fixed list of views; the entry is bound.
    jet::Statement count = db.Prepare(
        QStringLiteral("SELECT COUNT(*), MIN(ItemNumber) FROM [%1] WHERE [%2] = ?").arg(itemsTable(items), field));
    count.Bind(1, entry);
    if (count.Step()) {
        use.Count = count.ColumnInt64(0);
        // With a count of 1 the smallest item number is that of the only item, so one query
        // answers both questions.
        if (use.Count == 1)
            use.OnlyItem = static_cast<int32_t>(count.ColumnInt64(1));
    }
    count.Reset();
    return use;
}

// Sets ok only for a number without a fraction: 3.0 gives 3 and true, 3.5 gives 3 and false, and
// text that is no number gives 0 and false.
int64_t wholeOf(const QVariant& value, bool* ok)
{
    bool okay = false;
    const double d = value.toDouble(&okay);
    if (ok)
        *ok = okay && d == double(int64_t(d));
    return okay ? int64_t(d) : 0;
}

} // namespace

const std::vector<View>& Views()
{
    // Built once, on the first call, and never changed afterwards. The pointers FindView hands out
    // point into this vector, and the editor keeps one in m_view, so the list must stay static and
    // constant.
    static const std::vector<View> views{
        view("SongCategories", "Song Categories", 32, true, true, Items::Songs, "Category", false,
             "You cannot remove the former Category "),
        view("LinkCategories", "Link Categories", 32, true, true, Items::Links, "Category", false,
             "You cannot remove the former Category "),
        view("Gender", "Song and Link Performer Genders", 32, false, true, Items::Songs, "Gender", true,
             "You cannot remove the former Gender "),
        view("Media", "Media types", 32, false, false, Items::Songs, "Media", true,
             "You cannot remove the former Media type "),
        view("SongTypes", "Song Types", 32, false, true, Items::Songs, "Type", false,
             "You cannot remove the former Type "),
        view("LinkTypes", "Link Types", 32, false, true, Items::Links, "Type", false,
             "You cannot remove the former Type "),
        view("Styles", "Styles", 64, false, false, Items::None, "", false, ""),
        view("Hardware", "Hardware Lines", 300, false, false, Items::None, "", false, "", true),
    };
    return views;
}

const View* FindView(const QString& name)
{
    for (const View& v : Views())
        if (v.Table.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

uint32_t DefaultColour(int number)
{
    static const uint32_t palette[15] = {
        0,        0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF,
    };
    // The second remainder keeps a negative number in range. Places run from 0 to 13, so the index
    // runs from 14 down to 1 and element 0 is not used: entry 1 takes palette[13], entry 14 takes
    // palette[14], and entry 15 repeats entry 1.
    const int place = ((number % 14) + 14) % 14;
    return palette[14 - place];
}

std::vector<Entry> Load(clsSVDatabase& database, const View& view)
{
    // SVDatabase is dereferenced further down, so this relies on Raise not returning.
    if (!database.SVDatabase)
        vbrt::Raise(3420, QStringLiteral("Object invalid or no longer set."), QStringLiteral("LookupTables"));
    // Numbers without a row keep what is set here: an empty name, an empty average and the default
    // colour.
    std::vector<Entry> entries(size_t(view.Entries));
    for (int i = 1; i <= view.Entries; ++i)
        entries[size_t(i - 1)].Colour = DefaultColour(i);
    const float estimate =
        view.Table == QLatin1String("LinkCategories") ? database.EstimatedLinkDuration : database.EstimatedSongDuration;
    // The order of the columns fixes the positions read below. A category view has its average at
    // 2 and its colour at 3, while Gender, which has no average, has its colour at 2.
    QString columns = QStringLiteral("ItemNumber, Description");
    if (view.HasAverage)
        columns += QStringLiteral(", AverageLength");
    if (view.HasColour)
        columns += QStringLiteral(", BackColour");
    jet::Statement rows = database.SVDatabase->Prepare(
        QStringLiteral("SELECT %1 FROM [%2] ORDER BY ItemNumber").arg(columns, view.Table));
    while (rows.Step()) {
        bool ok = false;
        const int64_t k = wholeOf(rows.Column(0), &ok);
        // This check guards the index below: a row numbered 0, 2.5 or above the view's count is
        // passed over.
        if (!ok || k < 1 || k > view.Entries)
            continue;
        Entry& entry = entries[size_t(k - 1)];
        entry.Name = rows.ColumnIsNull(1) ? QString() : rows.ColumnText(1);
        int next = 2;
        if (view.HasAverage) {
            // A null average is shown as the estimate and looks like a stored one from here on, so
            // the next Write stores the estimate in that row.
            const double seconds = rows.ColumnIsNull(next) ? double(estimate) : rows.ColumnDouble(next);
            entry.Average = GeneralFunctions::SecondsToTimeText(seconds, kAverageFormat);
            ++next;
        }
        // Only the low 24 bits are kept, so a stored -1 becomes 0xFFFFFF. A null leaves the
        // default colour in place.
        if (view.HasColour && !rows.ColumnIsNull(next))
            entry.Colour = static_cast<uint32_t>(rows.ColumnInt64(next)) & 0x00FFFFFFu;
    }
    rows.Reset();
    return entries;
}

// The wording follows UsedBy, not the view's TestedItems, because a gender or media entry may be
// held by links only. Three songs in a song category named Jazz give: You cannot remove the former
// Category "Jazz" because it contains 3 songs. Do you want to see them?
QString InUse::Question(const View& view) const
{
    QString tail;
    const QString count = QString::number(Count);
    if (UsedBy == Items::Links) {
        const bool lower = view.Table == QLatin1String("LinkTypes");
        tail = Count == 1 ? QStringLiteral(" because it is used by a Link. Do you want to see it?")
                          : QStringLiteral(" because it is used by ") + count +
                                (lower ? QStringLiteral(" links. Do you want to see them?")
                                       : QStringLiteral(" Links. Do you want to see them?"));
    } else if (view.Table == QLatin1String("SongCategories")) {
        tail = Count == 1 ? QStringLiteral(" because it contains a song. Do you want to see it?")
                          : QStringLiteral(" because it contains ") + count +
                                QStringLiteral(" songs. Do you want to see them?");
    } else {
        tail = Count == 1 ? QStringLiteral(" because it is used by a song. Do you want to see it?")
                          : QStringLiteral(" because it is used by ") + count +
                                QStringLiteral(" songs. Do you want to see them?");
    }
    return view.LeadIn + QLatin1Char('"') + FormerName + QLatin1Char('"') + tail;
}

InUse FindRemovalInUse(clsSVDatabase& database, const View& view, const std::vector<Entry>& entries)
{
    InUse none;
    // Styles and Hardware have no tested items, so their entries can be removed without a
    // question.
    if (view.TestedItems == Items::None || !database.SVDatabase)
        return none;
    jet::Database& db = *database.SVDatabase;
    jet::Statement stored =
        db.Prepare(QStringLiteral("SELECT Description FROM [%1] WHERE ItemNumber = ?").arg(view.Table));
    for (int i = 1; i <= view.Entries && size_t(i) <= entries.size(); ++i) {
        if (!entries[size_t(i - 1)].Name.trimmed().isEmpty())
            continue;
        // One prepared statement serves all the numbers, so the previous run is reset before the
        // next number is bound.
        stored.Reset();
        stored.Bind(1, i);
        // An empty entry with no stored name was not there before, so nothing is being removed and
        // its users are not counted.
        if (!stored.Step() || stored.ColumnIsNull(0))
            continue;
        const QString former = stored.ColumnText(0).trimmed();
        if (former.isEmpty())
            continue;
        InUse use = countUsers(db, view.TestedItems, view.TestedField, i);
        // Links are counted only when no song holds the entry, so the two counts are never added:
        // one song and five links report one song, while no song and five links report five links.
        if (use.Count == 0 && view.AlsoLinks)
            use = countUsers(db, Items::Links, view.TestedField, i);
        if (use.Count > 0) {
            use.Entry = i;
            use.FormerName = former;
            stored.Reset();
            return use;
        }
    }
    stored.Reset();
    return none;
}

namespace {

// Whether two entries show the same: the trimmed name, and the average and colour where the view
// has them.
bool SameEntry(const View& view, const Entry& a, const Entry& b)
{
    // A column the view does not show is left out, so a difference in it never counts as a change.
    return a.Name.trimmed() == b.Name.trimmed() && (!view.HasAverage || a.Average == b.Average) &&
           (!view.HasColour || a.Colour == b.Colour);
}

// The entries to write over what is stored now: the user's changes, and for the rest what is
// stored; or the first change made over another user's since the editor read the table.
std::optional<jet::ChangedField> Merge(const View& view, const std::vector<Entry>& stored,
                                       const std::vector<Entry>& asRead, std::vector<Entry>& entries)
{
    for (size_t i = 0; i < entries.size() && i < asRead.size() && i < stored.size(); ++i) {
        // An entry the user did not touch takes the stored form, so rewriting the whole table does
        // not undo another user's change to it.
        if (SameEntry(view, entries[i], asRead[i])) {
            entries[i] = stored[i];
            continue;
        }
        // Both tests are needed. If "Pop" was read and "Jazz" typed, a stored "Rock" is a
        // conflict, but a stored "Pop" or "Jazz" is not. The entry is compared as a whole, so
        // another user's new colour conflicts with a new name typed here.
        if (!SameEntry(view, stored[i], asRead[i]) && !SameEntry(view, stored[i], entries[i]))
            return jet::ChangedField{QStringLiteral("Entry %1").arg(i + 1), stored[i].Name.trimmed(),
                                     entries[i].Name.trimmed()};
    }
    return std::nullopt;
}

} // namespace

std::optional<jet::ChangedField> Write(clsSVDatabase& database, const View& view,
                                       const std::vector<Entry>& typedEntries, const std::vector<Entry>* asRead)
{
    if (!database.SVDatabase)
        vbrt::Raise(3420, QStringLiteral("Object invalid or no longer set."), QStringLiteral("LookupTables"));
    jet::Database& db = *database.SVDatabase;
    const jet::Field description = db.GetField(view.Table, QStringLiteral("Description"));
    const int size = jet::EffectiveSize(description);
    // The media view shows no colours; the colours its rows store are kept.
    const bool keepColours = view.Table == QLatin1String("Media");
    QMap<int, QVariant> keptColours;
    // Opened before the table is read again, so the merge, the delete and the inserts belong to
    // one transaction. A conflict returns before the first delete and without Commit.
    jet::Transaction transaction(db);
    // Merge overwrites untouched entries with the stored ones, so it works on a copy and the
    // caller's vector stays as typed.
    std::vector<Entry> entries = typedEntries;
    if (asRead) {
        if (std::optional<jet::ChangedField> other = Merge(view, Load(database, view), *asRead, entries))
            return other;
    }
    if (keepColours) {
        // The colours must be read before the delete below, which removes the rows that hold them.
        jet::Statement colours = db.Prepare(
            QStringLiteral("SELECT ItemNumber, BackColour FROM [%1] WHERE ItemNumber BETWEEN 1 AND ?").arg(view.Table));
        colours.Bind(1, view.Entries);
        while (colours.Step()) {
            if (!colours.ColumnIsNull(1))
                keptColours[int(colours.ColumnInt64(0))] = colours.ColumnInt64(1);
        }
        colours.Reset();
    }
    // Every row in the range goes, so a number that gets no insert below, because its name is
    // empty or the vector is shorter than the view, ends up without a row.
    db.Execute(QStringLiteral("DELETE FROM [%1] WHERE ItemNumber BETWEEN 1 AND ?").arg(view.Table), {view.Entries});
    QString columns = QStringLiteral("ItemNumber, Description");
    QString places = QStringLiteral("?, ?");
    // Values are matched to columns by position: number, name, colour, average. The loop below
    // must append them in this order, which differs from Load's, where the average comes before
    // the colour.
    if (view.HasColour || keepColours) {
        columns += QStringLiteral(", BackColour");
        places += QStringLiteral(", ?");
    }
    if (view.HasAverage) {
        columns += QStringLiteral(", AverageLength");
        places += QStringLiteral(", ?");
    }
    const QString insert = QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)").arg(view.Table, columns, places);
    for (int i = 1; i <= view.Entries && size_t(i) <= entries.size(); ++i) {
        const Entry& entry = entries[size_t(i - 1)];
        const QString name = entry.Name.trimmed();
        if (name.isEmpty())
            continue;
        // The name is trimmed before it is cut, so spaces in front do not use up the field's size.
        // The 250 characters apply when the field reports no size.
        QVariantList values{i, size > 0 ? name.left(size) : entry.Name.left(250)};
        if (view.HasColour)
            values << qint64(entry.Colour);
        else if (keepColours)
            values << keptColours.value(i);
        if (view.HasAverage)
            values << double(GeneralFunctions::TimeTextToSeconds(entry.Average, kAverageFormat));
        db.Execute(insert, values);
    }
    transaction.Commit();
    return std::nullopt;
}

} // namespace LookupTables
