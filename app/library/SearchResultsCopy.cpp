/*
 * Carries songs or links from one station database into another, item by item. CopyItems holds a
 * group transaction with a savepoint for each item inside it, while Copier does the writing
 * through cursors it keeps open for the whole run. Copy finds the source row by item number and
 * the destination row by GUID, copies the fields, and then replaces the numbers that only have
 * meaning in the source with the destination's own, looked up by name. The seeks follow each
 * cursor's current index, so the indexes chosen in the constructor are part of the logic. Errors
 * travel as exceptions up to CopyItems, which decides by number whether one item or the whole run
 * ends.
 */
#include "app/library/SearchResultsCopy.h"

#include "app/common/ProblemList.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

#include <QVariant>

#include <cmath>
#include <map>
#include <optional>

namespace SearchResultsCopy {

namespace {

using jet::RecordsetPtr;

// The engine's refusals of one row: the rest of the copy goes on without it.
bool isRefusal(int32_t number)
{
    // A number missing from this list makes CopyItems roll back the open group and stop, so adding
    // one here turns a stop into a skipped item.
    switch (number) {
    case 3022: // a duplicate in a unique index
    case 3163: // a text longer than its field
    case 3201: // a related row missing
    case 3314: // a required field empty
    case 3315: // a zero-length text not allowed
    case 3316: // a validation rule
        return true;
    default:
        return false;
    }
}

// Reads a numeric field as a whole number, rounding halves away from zero: 2.5 gives 3. Null, text
// that is no number and anything of 2e9 or more in size give 0, which callers take as "none". The
// limit keeps the result within int32_t.
int32_t wholeOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && std::isfinite(d) && std::fabs(d) < 2e9 ? static_cast<int32_t>(std::lround(d)) : 0;
}

bool isNullOrFalse(const QVariant& value)
{
    return wholeOf(value) == 0;
}

// A row of a cursor found by an equal seek on its current index.
bool seek(jet::Recordset& cursor, const QVariant& key)
{
    // The cursor must already have the index that the key belongs to. On success it stands on the
    // row found, and callers read its fields straight from there.
    cursor.Seek(QStringLiteral("="), {key});
    return !cursor.NoMatch();
}

// The destination's number of the name in a name table, adding a row with it when absent.
int32_t numberByName(jet::Recordset& names, const QString& nameField, const QString& numberField, const QString& name,
                     const std::function<void(jet::Recordset&)>& fill = {})
{
    // The table's current index must be the one on nameField, or the seek would compare the name
    // with another field.
    if (seek(names, name))
        return wholeOf(names.Value(numberField));
    names.AddNew();
    names.SetValue(nameField, name);
    // Further fields are set before Update, so that they are stored with the new row in one write.
    if (fill)
        fill(names);
    names.Update();
    // As in DAO, storing a new row does not make it the current one. The bookmark moves the cursor
    // there, so the number read next is that of the row just added; this function never sets the
    // number itself.
    names.SetBookmark(names.LastModified());
    return wholeOf(names.Value(numberField));
}

// Holds the cursors and the next free item number for one run. The title and artist cursors are
// opened for songs only, so matchTitleAndArtists must not be called for links.
class Copier {
public:
    Copier(clsSVDatabase& source, clsSVDatabase& destination, bool links, const Settings& settings)
        : m_destination(destination), m_links(links), m_settings(settings)
    {
        // Both databases are dereferenced unchecked here; CopyItems tests them before it makes a
        // Copier.
        jet::Database& src = *source.SVDatabase;
        jet::Database& dst = *destination.SVDatabase;
        const QString items = links ? QStringLiteral("Links") : QStringLiteral("Songs");
        const QString collections = links ? QStringLiteral("LinkCollections") : QStringLiteral("SongCollections");
        m_table = items;
        m_sourceItems = src.OpenTable(items);
        m_sourceItems->SetIndex(QStringLiteral("Main"));
        m_destItems = dst.OpenTable(items);
        m_destItems->SetIndex(QStringLiteral("Main"));
        m_sourceCollections = src.OpenTable(collections);
        m_sourceCollections->SetIndex(QStringLiteral("Main"));
        m_destCollections = dst.OpenTable(collections);
        // Source tables are searched by number and destination tables by name, because the same
        // title, artist or collection can have a different number in each station.
        m_destCollections->SetIndex(QStringLiteral("CollectionName"));
        if (!links) {
            m_sourceTitles = src.OpenTable(QStringLiteral("SongTitles"));
            m_sourceTitles->SetIndex(QStringLiteral("Main"));
            m_destTitles = dst.OpenTable(QStringLiteral("SongTitles"));
            m_destTitles->SetIndex(QStringLiteral("ItemTitle"));
            m_sourceArtists = src.OpenTable(QStringLiteral("Artists"));
            m_sourceArtists->SetIndex(QStringLiteral("Main"));
            m_destArtists = dst.OpenTable(QStringLiteral("Artists"));
            m_destArtists->SetIndex(QStringLiteral("ArtistName"));
        }
        // The next number: the highest in the destination plus 1, or 1.
        m_nextNumber = 1;
        // The last row in the order of the Main index has the highest item number: a last row of
        // 812 makes the next number 813. This has to happen before the index is changed to GUID
        // below, whose last row says nothing about numbers.
        if (m_destItems->RecordCount() > 0) {
            m_destItems->MoveLast();
            if (m_destItems->HasCurrent())
                m_nextNumber = wholeOf(m_destItems->Value(QStringLiteral("ItemNumber"))) + 1;
        }
        m_destItems->SetIndex(QStringLiteral("GUID"));
    }

    // Copies one item inside the caller's savepoint. False when the source no longer holds it.
    bool Copy(int32_t number, Outcome& outcome)
    {
        if (!seek(*m_sourceItems, number))
            return false;
        const QVariant guid = m_sourceItems->Value(QStringLiteral("GUID"));
        // A blank GUID identifies no item, so such an item is appended every time it is copied.
        const bool matchable = guid.isValid() && !guid.isNull() && !guid.toString().trimmed().isEmpty();
        const bool existing = matchable && seek(*m_destItems, guid);
        if (existing) {
            m_destItems->Edit();
        } else {
            m_destItems->AddNew();
            m_destItems->SetValue(QStringLiteral("ItemNumber"), m_nextNumber);
        }
        // A new row has no category of its own to keep, so it takes the source's whatever the
        // settings say.
        const bool resetCategory = !existing || m_settings.ResetCategory;
        const QVector<jet::Field>& fields = m_sourceItems->Fields();
        for (int f = 0; f < fields.size(); ++f) {
            const QString name = fields[f].Name;
            if (name.compare(QLatin1String("ItemNumber"), Qt::CaseInsensitive) == 0)
                continue;
            if (existing) {
                // Category and collection are kept or replaced together, since matchCollection
                // only accepts a collection of the row's own category.
                const bool category = name.compare(QLatin1String("Category"), Qt::CaseInsensitive) == 0 ||
                                      name.compare(QLatin1String("CollectionNumber"), Qt::CaseInsensitive) == 0;
                if (category && !m_settings.ResetCategory)
                    continue;
                if (name.compare(QLatin1String("Type"), Qt::CaseInsensitive) == 0 && !m_settings.ResetType)
                    continue;
                if (name.compare(QLatin1String("Styles"), Qt::CaseInsensitive) == 0 && !m_settings.ResetStyles)
                    continue;
            }
            // A field the destination lacks is passed over.
            if (!m_destItems->HasField(name))
                continue;
            // A field that cannot be set is noted and the remaining fields still go over. 3265 is
            // DAO's "item not found in this collection", treated like a field the destination
            // lacks and so not listed.
            try {
                m_destItems->SetValue(name, m_sourceItems->Value(f));
            } catch (const vbrt::VbError& e) {
                vbrt::Err().Clear();
                if (e.number() != 3265)
                    outcome.FieldFailures.push_back(name + QStringLiteral(" (item ") + QString::number(number) +
                                                    QStringLiteral(")"));
            }
        }
        // The loop above copied the source's title and artist numbers as they were. They are
        // exchanged for the destination's here, while the row is still being edited.
        if (!m_links)
            matchTitleAndArtists();
        int32_t collection = 0;
        if (resetCategory)
            collection = matchCollection();
        else
            collection = wholeOf(m_destItems->Value(QStringLiteral("CollectionNumber")));
        // Taken before Update, while the cursor is sure to be on this item's row; the membership
        // step below needs it.
        const int32_t stored = wholeOf(m_destItems->Value(QStringLiteral("ItemNumber")));
        m_destItems->Update();
        // Counted up only once the row is stored, so a number whose row was refused at Update goes
        // to the next new item.
        if (!existing)
            ++m_nextNumber;

        // The new member takes its slot in the collection; a full collection leaves it on its own.
        if (resetCategory && collection > 0) {
            ProblemList problems;
            const bool member = m_links ? m_destination.AddLinkToCollection(stored, collection, true, &problems)
                                        : m_destination.AddSongToCollection(stored, collection, true, &problems);
            if (!member)
                setCollection(stored, 0);
        }
        return true;
    }

private:
    void setCollection(int32_t number, int32_t collection)
    {
        // A cursor of its own is opened because m_destItems must stay on the GUID index for the
        // next item's seek.
        auto items = m_destination.SVDatabase->OpenTable(m_table);
        items->SetIndex(QStringLiteral("Main"));
        if (!seek(*items, number))
            return;
        items->Edit();
        items->SetValue(QStringLiteral("CollectionNumber"), collection);
        items->Update();
    }

    void matchTitleAndArtists()
    {
        // Example: source title 40 is named "Blue", and "Blue" has number 7 in the destination, so
        // the copied row gets 7. If the name is new there, a row is added and its number is used.
        const QVariant title = m_sourceItems->Value(QStringLiteral("TitleNumber"));
        if (seek(*m_sourceTitles, title)) {
            const QString name = m_sourceTitles->Value(QStringLiteral("ItemTitle")).toString();
            const int32_t found =
                numberByName(*m_destTitles, QStringLiteral("ItemTitle"), QStringLiteral("TitleNumber"), name);
            m_destItems->SetValue(QStringLiteral("TitleNumber"), found);
        }
        for (int slot = 1; slot <= 3; ++slot) {
            const QString field = QStringLiteral("ArtistNumber") + QString::number(slot);
            const QVariant artist = m_sourceItems->Value(field);
            // An unused artist slot is left as the field loop stored it, and no name is looked up
            // for it.
            if (wholeOf(artist) <= 0 || !seek(*m_sourceArtists, artist))
                continue;
            const QString name = m_sourceArtists->Value(QStringLiteral("ArtistName")).toString();
            m_destItems->SetValue(field, numberByName(*m_destArtists, QStringLiteral("ArtistName"),
                                                      QStringLiteral("ArtistNumber"), name));
        }
    }

    // The destination's collection of the source's by name (made when absent); 0 when none.
    int32_t matchCollection()
    {
        const QVariant source = m_sourceItems->Value(QStringLiteral("CollectionNumber"));
        if (isNullOrFalse(source) || !seek(*m_sourceCollections, source))
            return 0;
        const QString name = m_sourceCollections->Value(QStringLiteral("CollectionName")).toString();
        const QVariant category = m_sourceCollections->Value(QStringLiteral("Category"));
        int32_t number = 0;
        if (seek(*m_destCollections, name)) {
            // Compared with the category the field loop has just put into the row, so this must
            // run after that loop. A collection of the same name in another category is not
            // joined: the result is 0.
            const int32_t rowCategory = wholeOf(m_destItems->Value(QStringLiteral("Category")));
            number = wholeOf(m_destCollections->Value(QStringLiteral("Category"))) == rowCategory
                         ? wholeOf(m_destCollections->Value(QStringLiteral("CollectionNumber")))
                         : 0;
        } else {
            number = numberByName(
                *m_destCollections, QStringLiteral("CollectionName"), QStringLiteral("CollectionNumber"), name,
                [&category](jet::Recordset& row) { row.SetValue(QStringLiteral("Category"), category); });
        }
        // The item becomes a member after it is stored; until then it names no collection.
        m_destItems->SetValue(QStringLiteral("CollectionNumber"), 0);
        return number;
    }

    clsSVDatabase& m_destination;
    bool m_links;
    Settings m_settings;
    QString m_table;
    // Opened once and shared by all items, so a seek for one item moves the cursor for whatever
    // code reads it next.
    RecordsetPtr m_sourceItems, m_destItems, m_sourceCollections, m_destCollections;
    RecordsetPtr m_sourceTitles, m_destTitles, m_sourceArtists, m_destArtists;
    int32_t m_nextNumber = 1;
};

} // namespace

bool PlainDatabaseName(const QString& name)
{
    // The length is counted in UTF-16 units.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 200)
        return false;
    for (const QChar ch : name) {
        // Letters and digits of any script pass, not just ASCII ones.
        if (ch.isLetterOrNumber() || ch == QLatin1Char(' ') || ch == QLatin1Char('-') || ch == QLatin1Char('_') ||
            ch == QLatin1Char('.') || ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char('&') ||
            ch == QLatin1Char('\''))
            continue;
        return false;
    }
    // Two dots in a row are refused anywhere in the name: "a.b" passes, "a..b" does not.
    return !name.contains(QLatin1String(".."));
}

Outcome CopyItems(clsSVDatabase& source, clsSVDatabase& destination, bool links, const std::vector<int32_t>& items,
                  const Settings& settings, const std::function<void(int processed, int32_t item)>& progress)
{
    Outcome outcome;
    if (!source.SVDatabase || !destination.SVDatabase)
        vbrt::Raise(91);
    jet::Database& dst = *destination.SVDatabase;
    // Made before the first transaction begins, so an error while opening the tables reaches the
    // caller with no transaction open. Being declared earlier, it also outlives the transactions.
    Copier copier(source, destination, links, settings);
    int inGroup = 0;
    // Kept apart from outcome.Copied, which must count committed items only. Example: with 1,200
    // good items and a fatal error at the 700th, 500 are reported and the 199 after them are
    // rolled back.
    int groupCopied = 0;
    int processed = 0;
    // Items are committed in groups; each item is written in a savepoint of its own.
    std::optional<jet::Transaction> group(std::in_place, dst);
    for (const int32_t number : items) {
        if (number <= 0)
            continue;
        std::optional<jet::Transaction> savepoint(std::in_place, dst);
        try {
            const bool copied = copier.Copy(number, outcome);
            savepoint->Commit();
            if (copied)
                ++groupCopied;
            else
                outcome.Missing.push_back(number);
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            // Dropping the savepoint uncommitted undoes this item alone. It goes before the group
            // because it is nested in it. The error number is held by e, so clearing Err around
            // the rollback loses nothing.
            savepoint.reset();
            vbrt::Err().Clear();
            if (!isRefusal(e.number())) {
                // The open group goes: what was committed before it stays.
                group.reset();
                vbrt::Err().Clear();
                outcome.StoppedAt = number;
                outcome.StopError = e.number();
                return outcome;
            }
            outcome.Refused.push_back(number);
        }
        // Missing and refused items count as processed, and towards the group size too; numbers of
        // 0 or less do not. The progress call is made with the group still open and outside the
        // try block, so an exception from it leaves CopyItems.
        ++processed;
        if (progress)
            progress(processed, number);
        if (++inGroup >= kGroupSize) {
            group->Commit();
            outcome.Copied += groupCopied;
            groupCopied = 0;
            inGroup = 0;
            group.emplace(dst);
        }
    }
    // Stores the remainder: 1,200 items are committed after 500, after 1,000 and here.
    group->Commit();
    outcome.Copied += groupCopied;
    return outcome;
}

} // namespace SearchResultsCopy
