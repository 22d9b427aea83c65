// The copy of the scheduler's songs, links and default clock grid into the version 2.6 station
// database: every song a row of Songs (keyed by SongNumber), every link a row of Jingles (keyed by
// JingleNumber), rows of items the scheduler no longer has deleted first, and the 168 rows of
// Schedule (BelvoraStationInformation). Each part is copied when forced or when the scheduler
// changed it after the station's stamp.
//
// Every text is cut to its station column: titles and artists to 254 characters, category, gender
// and type descriptions to 250 where the column gives no size. Rows are saved in groups of up to
// 500 in a transaction each, so the playout system may see the copy part-way; a failure keeps the
// groups committed before it and ends the copy with its report.

#include "app/playout/clsBelvorav2.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/BelvoraStationInformation.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

using BelvoraStationInformation::Cut;

constexpr int kRowsPerCommit = 500;
constexpr int kTitleFallback = 254;  // titles and artists, where the column gives no size
constexpr int kLookupFallback = 250; // category, gender and type descriptions likewise

// Picks the width that put falls back on when a column reports no size: Title gives 254, Lookup
// 250, and Column 0.
enum class CutRule { Column, Title, Lookup };

using TextLogLookups::LeadingNumber;

using BelvoraStationInformation::RowGroups;

// One run of the copy. Prepare fills the media and album maps first; Copy then runs once per kind
// of item and reads them row by row. Both databases are held by reference and must outlive the
// object.
class InformationCopy {
public:
    InformationCopy(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress)
        : m_database(database), m_station(station), m_progress(progress)
    {
    }

    void Task(const QString& text) { BelvoraStationInformation::ShowTask(m_progress, text); }

    // Must run before Copy: with the maps still empty, Media and AlbumTitle would be written as
    // empty texts.
    void Prepare()
    {
        Task(QStringLiteral("Preparing Information"));
        m_media = BelvoraStationInformation::ReadMedia(m_database);
        jet::RecordsetPtr albums =
            m_database.SVDatabase->OpenSnapshot(QStringLiteral("SELECT Media, ItemNumber, AlbumTitle FROM Albums"));
        for (; !albums->IsEOF(); albums->MoveNext()) {
            // A Null in either half of the key would become 0 through toLongLong and file the
            // album under a false number, so such rows are passed over.
            if (!albums->Value(0).isValid() || !albums->Value(1).isValid())
                continue;
            const QVariant title = albums->Value(2);
            // The key is media number, then item number, the order writeSong looks up. A repeated
            // pair keeps the title read last, and a Null title is held as an empty text.
            m_albums[{albums->Value(0).toLongLong(), albums->Value(1).toLongLong()}] =
                title.isValid() ? title.toString() : QString();
        }
    }

    // Brings one station table level with the scheduler in two walks over the same open table. The
    // first deletes rows whose number the scheduler lacks; the second seeks each scheduler item by
    // number and edits its row or adds one, so a repeated copy updates rows instead of doubling
    // them.
    void Copy(bool songs)
    {
        const QString source = songs ? QStringLiteral("Songs") : QStringLiteral("Links");
        const QString target = songs ? QStringLiteral("Songs") : QStringLiteral("Jingles");
        const QString key = songs ? QStringLiteral("SongNumber") : QStringLiteral("JingleNumber");
        jet::RecordsetPtr table = m_station.OpenTable(target);
        // Seek works through the current index, so this has to come before the second walk.
        table->SetIndex(QStringLiteral("Main"));

        // Rows of items the scheduler no longer has.
        Task(songs ? QStringLiteral("Removing Old Songs..") : QStringLiteral("Removing Old Links.."));
        const std::set<qint64> items = BelvoraStationInformation::ItemNumbers(m_database, source);
        {
            RowGroups groups(m_station, kRowsPerCommit);
            // Taken once, before rows go, while i counts the rows visited, deleted or not: with
            // 200 rows, the 50th shows 25 percent.
            const qint64 count = table->RecordCount();
            qint64 i = 1;
            const int keyField = table->FieldIndex(key);
            for (table->MoveFirst(); !table->IsEOF(); table->MoveNext(), ++i) {
                // The test keeps the figure at 100 or below when more rows turn up than were
                // counted, and keeps a count of 0 away from the division.
                if (i <= count)
                    Progress(double(i) / double(count) * 100.0);
                const QVariant number = table->Value(keyField);
                // A row with a Null number fails this test too, so it is deleted with the stale
                // ones.
                if (number.isValid() && items.count(number.toLongLong()))
                    continue;
                try {
                    table->Delete();
                    groups.Row();
                } catch (const vbrt::VbError&) {
                    // The row stays; the walk goes on.
                    vbrt::Err().Clear();
                }
            }
            // Closes the group left part full: 1200 deletions make two groups of 500 and leave 200
            // for this call. It comes before the second walk, which starts groups of its own on
            // the same database.
            groups.Finish();
        }

        // Every item written, new or not.
        Task(songs ? QStringLiteral("Updating Song Information..") : QStringLiteral("Updating Link Information.."));
        jet::RecordsetPtr rows =
            m_database.SVDatabase->OpenSnapshot(QStringLiteral("SELECT * FROM %1 ORDER BY ItemNumber").arg(source));
        const qint64 count = rows->RecordCount();
        qint64 i = 1;
        RowGroups groups(m_station, kRowsPerCommit);
        try {
            for (; !rows->IsEOF(); rows->MoveNext(), ++i) {
                if (i <= count)
                    Progress(double(i) / double(count) * 100.0);
                const QVariant number = value(*rows, "ItemNumber");
                // The seek decides between a new record and an edit. The key column itself is then
                // filled by writeSong or writeLink, which a new row depends on.
                table->Seek(QStringLiteral("="), {number});
                if (table->NoMatch())
                    table->AddNew();
                else
                    table->Edit();
                if (songs)
                    writeSong(*table, *rows);
                else
                    writeLink(*table, *rows);
                table->Update();
                groups.Row();
            }
        } catch (const vbrt::VbError&) {
            // The failed row may still be pending, so it is dropped here. An error from the cancel
            // itself is swallowed, and the bare throw below then passes on the one that stopped
            // the copy.
            try {
                table->CancelUpdate();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
            throw;
        }
        groups.Finish();
        table->Close();
    }

private:
    void Progress(double percent) { BelvoraStationInformation::ShowProgress(m_progress, percent); }

    // A column the scheduler's table lacks reads as an invalid variant. put hands that on as it
    // is, and toInt makes 0 of it, which putDescription skips.
    static QVariant value(const jet::Recordset& row, const char* name)
    {
        const QString column = QString::fromLatin1(name);
        return row.HasField(column) ? row.Value(column) : QVariant();
    }

    static QString text(const jet::Recordset& row, const char* name)
    {
        const QVariant v = value(row, name);
        return v.isValid() ? v.toString() : QString();
    }

    // Sets a column; a text is cut to the column's size, or by its rule where the column gives none.
    static void put(jet::Recordset& table, const char* name, const QVariant& v, CutRule rule = CutRule::Column)
    {
        const int index = table.FieldIndex(QString::fromLatin1(name));
        const jet::Field& field = table.Fields().at(index);
        // Nulls and non-text columns bypass the cut, since toString would turn a Null into an
        // empty text and a number into characters.
        if (!v.isValid() || (field.Type != jet::dbText && field.Type != jet::dbMemo)) {
            table.SetValue(index, v);
            return;
        }
        // A memo column counts as having no size. A text column of size 50 thus cuts at 50
        // whatever the rule, while a title bound for a memo column is cut at 254.
        int width = field.Type == jet::dbText ? field.Size : 0;
        if (width <= 0)
            width = rule == CutRule::Title ? kTitleFallback : rule == CutRule::Lookup ? kLookupFallback : 0;
        table.SetValue(index, Cut(v.toString(), width));
    }

    // Sets a column that may be missing or refuse its value; that column is then skipped.
    static void putTolerant(jet::Recordset& table, const char* name, const QVariant& v)
    {
        if (!table.HasField(QString::fromLatin1(name)))
            return;
        // The error ends here, so the row's other columns are still written; from a plain put it
        // would end the whole copy.
        try {
            put(table, name, v);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }

    void putMedia(jet::Recordset& table, const jet::Recordset& row) const
    {
        const QVariant media = value(row, "Media");
        // A Null goes straight to end(), as toLongLong would look up 0 instead. A medium not found
        // is written as an empty text, which also replaces what an edited row held.
        const auto found = media.isValid() ? m_media.find(media.toLongLong()) : m_media.end();
        put(table, "Media", found != m_media.end() ? found->second : QString());
    }

    template <typename Describe>
    static void putDescription(jet::Recordset& table, const char* name, int16_t number, Describe describe)
    {
        // The bounds guard the lookup as well as the write. A Null category arrives as 0 and so
        // leaves the column untouched.
        if (number >= 1 && number <= 32)
            put(table, name, describe(number), CutRule::Lookup);
    }

    static void putCommon(jet::Recordset& table, const jet::Recordset& row)
    {
        static const char* const hours[] = {"HourRestrictions1", "HourRestrictions2", "HourRestrictions3",
                                            "HourRestrictions4", "HourRestrictions5", "HourRestrictions6",
                                            "HourRestrictions7"};
        for (const char* name : hours)
            put(table, name, value(row, name));
    }

    static void putTail(jet::Recordset& table, const jet::Recordset& row)
    {
        for (const char* name : {"RecordLabel", "Composer", "Publisher", "Promoter"})
            put(table, name, value(row, name));
        for (const char* name : {"Length", "IntroStart", "IntroEnd", "Extro"})
            put(table, name, value(row, name));
    }

    // Fills the record Copy has opened with AddNew or Edit; nothing is saved until Copy calls
    // Update. The names cross over: the scheduler's ItemNumber becomes SongNumber, while the
    // station's ItemNumber takes MediaItemNumber.
    void writeSong(jet::Recordset& table, const jet::Recordset& song)
    {
        put(table, "SongNumber", value(song, "ItemNumber"));
        putMedia(table, song);
        put(table, "ItemNumber", value(song, "MediaItemNumber"));
        put(table, "TrackNumber", value(song, "MediaTrackNumber"));
        const QVariant media = value(song, "Media");
        const QVariant mediaItem = value(song, "MediaItemNumber");
        QString album;
        if (media.isValid() && mediaItem.isValid()) {
            const auto found = m_albums.find({media.toLongLong(), mediaItem.toLongLong()});
            if (found != m_albums.end())
                album = found->second;
        }
        put(table, "AlbumTitle", album);
        const TextLogLookups::FoundRow* title = TextLogLookups::FindSongTitle(value(song, "TitleNumber"));
        // A title number with no row gives "Unknown", but a row whose title is Null gives an empty
        // text. Artists below get an empty text in both cases.
        put(table, "SongTitle",
            title ? TextLogLookups::TextOf(title, QStringLiteral("ItemTitle")).value_or(QString())
                  : QStringLiteral("Unknown"),
            CutRule::Title);
        static const std::pair<const char*, const char*> artists[] = {
            {"Artist1", "ArtistNumber1"}, {"Artist2", "ArtistNumber2"}, {"Artist3", "ArtistNumber3"}};
        for (const auto& [column, key] : artists) {
            const TextLogLookups::FoundRow* artist = TextLogLookups::FindArtist(value(song, key));
            put(table, column,
                artist ? TextLogLookups::TextOf(artist, QStringLiteral("ArtistName")).value_or(QString()) : QString(),
                CutRule::Title);
        }
        put(table, "OtherArtists", value(song, "OtherArtists"));
        put(table, "BPM", value(song, "BPM"));
        const QString reference = text(song, "HDReference");
        // The reference goes over twice, as trimmed text and as its leading number: "1234 B" gives
        // "1234 B" and 1234. Either column may be absent or refuse its value without stopping the
        // song.
        putTolerant(table, "HDReference", vbrt::Trim(reference));
        putTolerant(table, "CartNumber", LeadingNumber(reference));
        putDescription(table, "Category", int16_t(value(song, "Category").toInt()),
                       [this](int16_t n) { return m_database.SongCategory(n).Description; });
        putDescription(table, "Gender", int16_t(value(song, "Gender").toInt()),
                       [this](int16_t n) { return m_database.GenderInfo(n).Description; });
        putDescription(table, "SongType", int16_t(value(song, "Type").toInt()),
                       [this](int16_t n) { return m_database.SongType(n).Description; });
        put(table, "SongNotes", value(song, "Notes"));
        put(table, "WebNotes", value(song, "WebNotes"));
        putCommon(table, song);
        for (const char* name : {"Year", "EndingType", "Styles", "OtherLocations", "RecordingNumber"})
            put(table, name, value(song, name));
        putTail(table, song);
    }

    // Works like writeSong on the record Copy has opened, but the title stands in the link row
    // itself, so no title or artist lookup is needed.
    void writeLink(jet::Recordset& table, const jet::Recordset& link)
    {
        put(table, "JingleNumber", value(link, "ItemNumber"));
        putMedia(table, link);
        put(table, "ItemNumber", value(link, "MediaItemNumber"));
        put(table, "TrackNumber", value(link, "MediaTrackNumber"));
        put(table, "JingleTitle", value(link, "ItemTitle"));
        put(table, "OtherInformation", value(link, "OtherInformation"));
        put(table, "BPM", value(link, "BPM"));
        // The numeric value of the reference: as a number, or as its shortest text in a text column.
        const double reference = LeadingNumber(text(link, "HDReference"));
        // Written without put's cut and without the tolerance a song's HDReference gets: an error
        // here goes up through Copy and ends the copy.
        const int referenceField = table.FieldIndex(QStringLiteral("HDReference"));
        if (table.Fields().at(referenceField).isText())
            table.SetValue(referenceField, TextLogLookups::NumberText(reference));
        else
            table.SetValue(referenceField, reference);
        putDescription(table, "Category", int16_t(value(link, "Category").toInt()),
                       [this](int16_t n) { return m_database.LinkCategory(n).Description; });
        putDescription(table, "Gender", int16_t(value(link, "Gender").toInt()),
                       [this](int16_t n) { return m_database.GenderInfo(n).Description; });
        put(table, "JingleNotes", value(link, "LinkNotes"));
        put(table, "WebNotes", value(link, "WebNotes"));
        putCommon(table, link);
        for (const char* name : {"IsSweeper", "Year", "EndingType", "OtherLocations", "RecordingNumber"})
            put(table, name, value(link, name));
        putTail(table, link);
    }

    clsSVDatabase& m_database;
    jet::Database& m_station;
    frmPlayoutProgress* m_progress;
    std::map<qint64, QString> m_media;
    std::map<std::pair<qint64, qint64>, QString> m_albums;
};

} // namespace

// Runs the due parts in the order songs, links, grid within one try block, so a failure in one
// skips those after it. A VbError is reported here and returned as False; other exceptions pass
// through.
bool clsBelvorav2::CopySchedulerInformation(clsSVDatabase& database, jet::Database& station, bool ForceUpdate)
{
    // Held for the whole function, so it spans the title and artist lookups of the copy and is
    // released on success and failure alike.
    TextLogLookups::KeptReads keptReads;
    InformationCopy work(database, station, ProgressWindow());
    try {
        const BelvoraStationInformation::DueParts due =
            BelvoraStationInformation::CheckAndStamp(database, station, ProgressWindow(), ForceUpdate);
        // Runs whatever is due, and inside the try, so a failed read of the albums is reported
        // like a failed write.
        work.Prepare();
        if (due.Songs)
            work.Copy(true);
        if (due.Links)
            work.Copy(false);
        if (due.Grid)
            BelvoraStationInformation::CopyDefaultGrid(database, station, ProgressWindow());
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(QStringLiteral("updating the station information : ") + error.description(),
                                      error.number(), false);
        vbrt::Err().Clear();
        return false;
    }
    work.Task(QStringLiteral("Tidying Up"));
    return true;
}
