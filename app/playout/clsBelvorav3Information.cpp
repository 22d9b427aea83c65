// Copying the scheduler's songs, links and default clock grid into the station database: one
// row of the station table Database per song (ItemType 7) and per link (ItemType 3), found by the
// index ItemNumberType, and the 168 rows of Schedule, one per hour of the week.
//
// Rows are saved in groups of up to 500 in a transaction each, so a copy of many items takes a
// few commits instead of one per row. The playout system may see the copy part-way; a failure
// keeps the groups committed before it.

#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraStationInformation.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QDateTime>

#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace {

// Brings the station's song and link rows into line with the scheduler in two passes per kind:
// rows whose item number is gone are deleted, then each scheduler item is sought and its row
// edited or added. CopySchedulerInformation drives this through one InformationCopy, which must
// have read the media names before it copies items. Both kinds share one table cursor, and its
// current index matters, because the seek for an item needs ItemNumberType. StationColumns
// supplies text widths measured once from the open table, and the default grid is copied last,
// when it is due.
constexpr int kItemTypeSong = 7;
constexpr int kItemTypeLink = 3;
// With 1200 rows to save, this gives groups of 500, 500 and 200.
constexpr int kRowsPerCommit = 500;

QString (&cut)(const QString&, int) = BelvoraStationInformation::Cut;

void warnStructure()
{
    ui::MsgBox(QStringLiteral("The Station Database does not have the right structure to store Song and Link "
                              "information\n\nYou may need to use the database in Belvora v3 first so it can create "
                              "the correct structure"),
               ui::vbExclamation | ui::vbOKOnly);
}

using TextLogLookups::LeadingNumber;

// The station table's column indexes and widths, and writers that honour them.
class StationColumns {
public:
    // Measures the columns once per copy. A missing column and one without a size both measure 0,
    // which is replaced by a default for the title and the lookup texts but stays 0 for the free
    // texts.
    explicit StationColumns(const jet::Recordset& table)
    {
        const auto size = [&](const char* name) {
            const QString column = QString::fromLatin1(name);
            return table.HasField(column) ? table.Fields().at(table.FieldIndex(column)).Size : 0;
        };
        const int titleSize = size("ItemTitle");
        // A column of size 100 gives 100, and a missing one gives 254. The same width also limits
        // the joined artists.
        TitleWidth = titleSize > 0 ? titleSize : 254;
        // writeItem fetches these widths with at(), which throws for a name not entered here, so a
        // new lookup column has to be added to this list as well. The same holds for the free
        // texts below.
        for (const char* name : {"Category", "Gender", "Type"}) {
            const int s = size(name);
            LookupWidth[QString::fromLatin1(name)] = s > 0 ? s : 250;
        }
        for (const char* name : {"RecordLabel", "Composer", "Publisher", "Promoter"})
            FreeWidth[QString::fromLatin1(name)] = std::max(0, size(name));
    }

    int TitleWidth = 254;
    std::map<QString, int> LookupWidth;
    std::map<QString, int> FreeWidth;
};

// Holds what one copy shares between its steps. The two databases are kept as references, so they
// must outlive this object.
class InformationCopy {
public:
    InformationCopy(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress)
        : m_database(database), m_station(station), m_progress(progress)
    {
    }

    void Task(const QString& text) { BelvoraStationInformation::ShowTask(m_progress, text); }
    void Progress(double percent) { BelvoraStationInformation::ShowProgress(m_progress, percent); }

    // Has to run before CopyItems: with the map still empty, every row would get an empty Media
    // text.
    void ReadMedia() { m_media = BelvoraStationInformation::ReadMedia(m_database); }

    // Songs and links into Database; false when the table lacks what it needs (after the warning).
    bool CopyItems()
    {
        jet::RecordsetPtr table;
        try {
            // The table and its Main index are tested together, so a station that lacks either one
            // ends in the same warning before any row is touched.
            table = m_station.OpenTable(QStringLiteral("Database"));
            table->SetIndex(QStringLiteral("Main"));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            // The pointer is put back before the message box opens, as the normal path does below.
            ui::SetMousePointer(ui::vbDefault);
            warnStructure();
            return false;
        }
        ui::SetMousePointer(ui::vbDefault);
        const StationColumns widths(*table);

        // This set decides what is kept: if it is empty, every song row of the station is removed.
        const std::set<qint64> songs = numbers(QStringLiteral("Songs"));
        Task(QStringLiteral("Removing Old Items.."));
        removeStale(*table, kItemTypeSong, songs);

        Task(QStringLiteral("Updating Song Information.."));
        try {
            // The seek in writeItem passes the item number and then the type, which fits this
            // index and not Main, so the switch must come before the first copy. The index then
            // stays current for the links.
            table->SetIndex(QStringLiteral("ItemNumberType"));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            warnStructure();
            return false;
        }
        copy(*table, widths, kItemTypeSong);

        const std::set<qint64> links = numbers(QStringLiteral("Links"));
        Task(QStringLiteral("Removing Old Links.."));
        // This walk runs under ItemNumberType where the song walk ran under Main. The order makes
        // no difference, since every row is tested.
        removeStale(*table, kItemTypeLink, links);
        Task(QStringLiteral("Updating Link Information.."));
        copy(*table, widths, kItemTypeLink);
        table->Close();
        return true;
    }

private:
    std::set<qint64> numbers(const QString& table) { return BelvoraStationInformation::ItemNumbers(m_database, table); }

    // Walks the whole table and deletes the rows of one type whose number is not in the set. If
    // the set is {1, 2}, a row of that type with number 3 goes, while a row with number 3 of
    // another type stays.
    void removeStale(jet::Recordset& table, int itemType, const std::set<qint64>& items)
    {
        // The count is taken before any row is deleted, so the percentage is measured against the
        // starting size.
        const qint64 count = table.RecordCount();
        qint64 i = 0;
        // Without both columns a row cannot be identified, so nothing is deleted.
        if (!table.HasField(QStringLiteral("ItemType")) || !table.HasField(QStringLiteral("ItemNumber")))
            return;
        const int typeField = table.FieldIndex(QStringLiteral("ItemType"));
        const int numberField = table.FieldIndex(QStringLiteral("ItemNumber"));
        BelvoraStationInformation::RowGroups groups(m_station, kRowsPerCommit);
        for (table.MoveFirst(); !table.IsEOF(); table.MoveNext()) {
            ++i;
            // Row 50 of 200 shows 25 percent. The test avoids a division by zero and keeps the
            // figure from passing 100.
            if (i <= count && count > 0)
                Progress(double(i) / double(count) * 100.0);
            const QVariant type = table.Value(typeField);
            // A row with a Null type belongs to neither kind and is left alone.
            if (!type.isValid() || type.toInt() != itemType)
                continue;
            const QVariant number = table.Value(numberField);
            // A Null number never matches an item, so such a row of this type is deleted.
            if (number.isValid() && items.count(number.toLongLong()))
                continue;
            try {
                table.Delete();
            } catch (const vbrt::VbError&) {
                // The row stays; the walk goes on.
                vbrt::Err().Clear();
            }
            // Counts deletions tried, including refused ones, and not the rows walked past.
            groups.Row();
        }
        // Ends the last group, which is usually not full.
        groups.Finish();
    }

    // Sets a text column; a text longer than the column's size is cut to it.
    static void setText(jet::Recordset& table, const QString& column, const QVariant& value)
    {
        const int index = table.FieldIndex(column);
        const jet::Field& field = table.Fields().at(index);
        // Only a text column with a known size is cut. Other column types get the value whole, and
        // a Null stays Null instead of becoming an empty text.
        if (value.isValid() && field.Type == jet::dbText && field.Size > 0)
            table.SetValue(index, cut(value.toString(), field.Size));
        else
            table.SetValue(index, value);
    }

    // Sets a column that may be missing or refuse its value; that column is then skipped.
    static void setTolerant(jet::Recordset& table, const QString& column, const QVariant& value)
    {
        if (!table.HasField(column))
            return;
        try {
            table.SetValue(column, value);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }

    // Null notes become an empty text, and notes that are not RTF are returned untouched.
    static QString plainNotes(const QVariant& notes)
    {
        if (!notes.isValid())
            return QString();
        QString text = notes.toString();
        if (!rtf::LooksLikeRtf(text))
            return text;
        return rtf::RtfToPlainText(text).text;
    }

    // Writes all items of one kind in the order of their numbers. ItemNumberType must be the
    // table's current index, and the first item that fails ends the copy.
    void copy(jet::Recordset& table, const StationColumns& widths, int itemType)
    {
        const bool song = itemType == kItemTypeSong;
        jet::RecordsetPtr items =
            m_database.SVDatabase->OpenSnapshot(QStringLiteral("SELECT * FROM %1 ORDER BY ItemNumber")
                                                    .arg(song ? QStringLiteral("Songs") : QStringLiteral("Links")));
        const qint64 count = items->RecordCount();
        qint64 i = 0;
        BelvoraStationInformation::RowGroups groups(m_station, kRowsPerCommit);
        try {
            for (; !items->IsEOF(); items->MoveNext()) {
                ++i;
                if (count > 0 && i <= count)
                    Progress(double(i) / double(count) * 100.0);
                writeItem(table, widths, *items, song);
                groups.Row();
            }
        } catch (...) {
            // The groups committed before stay; this one is rolled back.
            try {
                // Drops the row that was being filled. This happens before the open group ends,
                // because groups is declared outside the try block and is destroyed only when the
                // exception leaves the method. An error from the cancel itself is swallowed so
                // that it cannot replace the first one.
                table.CancelUpdate();
            } catch (const vbrt::VbError&) {
            }
            // Raises the original exception again for the caller, since the inner handler has
            // already finished.
            throw;
        }
        groups.Finish();
    }

    // Fills one station row from one item. Nothing is saved until the Update at the end, so an
    // exception before it leaves a pending row for copy to cancel.
    void writeItem(jet::Recordset& table, const StationColumns& widths, const jet::Recordset& item, bool song)
    {
        // A column missing from the scheduler's table reads as Null, so the code below treats the
        // two cases alike.
        const auto value = [&](const char* name) {
            const QString column = QString::fromLatin1(name);
            return item.HasField(column) ? item.Value(column) : QVariant();
        };
        const auto text = [&](const char* name) {
            const QVariant v = value(name);
            return v.isValid() ? v.toString() : QString();
        };
        // Null gives 0, which lies outside the range 1 to 32 tested below and so looks up no
        // description.
        const auto small = [&](const char* name) { return int16_t(value(name).toInt()); };
        const QVariant number = value("ItemNumber");
        const int itemType = song ? kItemTypeSong : kItemTypeLink;

        // Number and type together identify a row, as a song and a link may have the same number.
        // An existing row is edited in place, and columns not set below keep their contents.
        table.Seek(QStringLiteral("="), {number, itemType});
        if (table.NoMatch())
            table.AddNew();
        else
            table.Edit();
        table.SetValue(QStringLiteral("ItemNumber"), number);
        table.SetValue(QStringLiteral("ItemType"), itemType);
        const QVariant media = value("Media");
        // A Null medium and a number without a known name both end as an empty Media text.
        const auto found = media.isValid() ? m_media.find(media.toLongLong()) : m_media.end();
        setText(table, QStringLiteral("Media"), found != m_media.end() ? found->second : QString());
        table.SetValue(QStringLiteral("MediaItemNumber"), value("MediaItemNumber"));
        table.SetValue(QStringLiteral("MediaTrackNumber"), value("MediaTrackNumber"));

        const int16_t category = small("Category");
        const int16_t type = small("Type");
        const int16_t gender = small("Gender");
        if (song) {
            const TextLogLookups::FoundRow* title = TextLogLookups::FindSongTitle(value("TitleNumber"));
            // A missing title row gives "Unknown", but a title row whose text is Null gives an
            // empty title.
            table.SetValue(QStringLiteral("ItemTitle"),
                           title ? cut(TextLogLookups::TextOf(title, QStringLiteral("ItemTitle")).value_or(QString()),
                                       widths.TitleWidth)
                                 : QStringLiteral("Unknown"));
            QString artists;
            // Remembers that an artist was found, which the joined text cannot show when the name
            // is empty. Artists 1 and 3 named A and B, with no second one, give "A/B"; a first
            // artist with a Null name followed by B gives "/B".
            bool any = false;
            for (const char* key : {"ArtistNumber1", "ArtistNumber2", "ArtistNumber3"}) {
                const TextLogLookups::FoundRow* artist = TextLogLookups::FindArtist(value(key));
                if (!artist)
                    continue;
                if (any)
                    artists += QLatin1Char('/');
                artists += TextLogLookups::TextOf(artist, QStringLiteral("ArtistName")).value_or(QString());
                any = true;
            }
            table.SetValue(QStringLiteral("Artists"), cut(artists, widths.TitleWidth));
            setText(table, QStringLiteral("Description"), value("OtherArtists"));
            // A song keeps its reference as trimmed text, whereas the link branch reduces it to
            // its numeric value.
            setText(table, QStringLiteral("HDReference"), vbrt::Trim(text("HDReference")));
            // The description is looked up only for numbers 1 to 32. With any other number the
            // column is not set here, though the number itself is still offered to CategoryNumber
            // below.
            if (category >= 1 && category <= 32)
                table.SetValue(QStringLiteral("Category"), cut(m_database.SongCategory(category).Description,
                                                               widths.LookupWidth.at(QStringLiteral("Category"))));
            if (type >= 1 && type <= 32)
                table.SetValue(QStringLiteral("Type"), cut(m_database.SongType(type).Description,
                                                           widths.LookupWidth.at(QStringLiteral("Type"))));
        } else {
            // A link's title is cut to the column's own size, without the default width that a
            // song's title falls back on.
            setText(table, QStringLiteral("ItemTitle"), text("ItemTitle"));
            table.SetValue(QStringLiteral("Artists"), QString());
            setText(table, QStringLiteral("Description"), value("OtherInformation"));
            // The numeric value of the reference: as a number, or as its shortest text in a text column.
            const double reference = LeadingNumber(text("HDReference"));
            const int referenceField = table.FieldIndex(QStringLiteral("HDReference"));
            if (table.Fields().at(referenceField).isText())
                table.SetValue(referenceField, TextLogLookups::NumberText(reference));
            else
                table.SetValue(QStringLiteral("HDReference"), reference);
            if (category >= 1 && category <= 32)
                table.SetValue(QStringLiteral("Category"), cut(m_database.LinkCategory(category).Description,
                                                               widths.LookupWidth.at(QStringLiteral("Category"))));
            if (type >= 1 && type <= 32)
                table.SetValue(QStringLiteral("Type"), cut(m_database.LinkType(type).Description,
                                                           widths.LookupWidth.at(QStringLiteral("Type"))));
        }
        if (gender >= 1 && gender <= 32)
            table.SetValue(QStringLiteral("Gender"), cut(m_database.GenderInfo(gender).Description,
                                                         widths.LookupWidth.at(QStringLiteral("Gender"))));
        // These columns and Notes go through setTolerant, so a station table that lacks one of
        // them, or refuses the value, still gets the rest of the row.
        setTolerant(table, QStringLiteral("CategoryNumber"), category);
        setTolerant(table, QStringLiteral("TypeNumber"), type);
        setTolerant(table, QStringLiteral("GenderNumber"), gender);
        setTolerant(table, QStringLiteral("Notes"), plainNotes(value(song ? "Notes" : "LinkNotes")));
        setText(table, QStringLiteral("WebNotes"), value("WebNotes"));
        table.SetValue(QStringLiteral("DABNotes"), QString());
        // Only a link can be a sweeper, and a Null IsSweeper counts as no.
        table.SetValue(QStringLiteral("Sweeper"), song ? 0 : (value("IsSweeper").toBool() ? 1 : 0));
        table.SetValue(QStringLiteral("Year"), value("Year"));
        table.SetValue(QStringLiteral("EndingType"), value("EndingType"));
        setText(table, QStringLiteral("RecordingNumber"), value("RecordingNumber"));
        for (const char* name : {"RecordLabel", "Composer", "Publisher", "Promoter"}) {
            const QVariant v = value(name);
            const int width = widths.FreeWidth.at(QString::fromLatin1(name));
            // A Null is passed on as Null and never reaches cut, so it stays distinct from an
            // empty text.
            table.SetValue(QString::fromLatin1(name), v.isValid() ? QVariant(cut(v.toString(), width)) : QVariant());
        }
        for (const char* name : {"Length", "IntroStart", "IntroEnd", "Extro"})
            table.SetValue(QString::fromLatin1(name), value(name));
        table.Update();
    }

    clsSVDatabase& m_database;
    jet::Database& m_station;
    frmPlayoutProgress* m_progress;
    // Media names by media number, filled by ReadMedia and only looked up afterwards.
    std::map<qint64, QString> m_media;
};

} // namespace

// Returns false only when the station table lacks the needed structure. Database errors met while
// items are written are not caught here and go on to the caller.
bool clsBelvorav3::CopySchedulerInformation(clsSVDatabase& database, jet::Database& station, bool ForceUpdate)
{
    InformationCopy work(database, station, ProgressWindow());
    TextLogLookups::KeptReads keptReads;
    const BelvoraStationInformation::DueParts due =
        BelvoraStationInformation::CheckAndStamp(database, station, ProgressWindow(), ForceUpdate);

    work.Task(QStringLiteral("Preparing Information"));
    work.ReadMedia();
    // Either flag alone copies both songs and links. When CopyItems returns false, the grid is not
    // copied even if it is due.
    if ((due.Songs || due.Links) && !work.CopyItems())
        return false;
    if (due.Grid)
        BelvoraStationInformation::CopyDefaultGrid(database, station, ProgressWindow());
    work.Task(QStringLiteral("Tidying Up"));
    return true;
}
