// The history rows of a scheduled song or link (see EntryHistoryRows.h).

#include "app/scheduling/EntryHistoryRows.h"

#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "platform/jet/Recordset.h"

#include <QString>
#include <QVariant>

#include <cmath>
#include <limits>

namespace Sonavel_LogFiles {

namespace {

// A whole-number field of the current card; an empty field (or one that is not a number) is 0.
int32_t numberField(jet::Recordset& card, const QString& field)
{
    // Read as a double and cut towards zero, so 7.9 gives 7.
    const QVariant value = card.Value(field);
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The range is checked before the cast, because casting a double that does not fit an int32_t
    // is undefined.
    if (!ok || !std::isfinite(number) || number < double(std::numeric_limits<int32_t>::min()) ||
        number > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(number);
}

} // namespace

const char* HistoryTableName(HistoryTable table)
{
    switch (table) {
    case HistoryTable::Song:
        return "SongHistory";
    case HistoryTable::SongTitle:
        return "SongTitleHistory";
    case HistoryTable::Artist:
        return "ArtistHistory";
    case HistoryTable::ArtistGroup:
        return "ArtistGroupHistory";
    case HistoryTable::Link:
        return "LinkHistory";
    }
    return "";
}

// Does not seek: the caller must have placed the cursor on the song's row, as
// WriteEntryHistoryRows does.
SongHistoryItems SongHistoryItemsOf(jet::Recordset& songCard)
{
    SongHistoryItems items;
    items.Title = numberField(songCard, QStringLiteral("TitleNumber"));
    for (int a = 0; a < 3; ++a)
        items.Artists[size_t(a)] = numberField(songCard, QStringLiteral("ArtistNumber%1").arg(a + 1));
    return items;
}

// Moves the given cursor to the artist, so a caller cannot count on its earlier position
// afterwards.
std::array<int32_t, 5> ArtistGroupsOf(jet::Recordset& artistCards, int32_t artist)
{
    std::array<int32_t, 5> groups{};
    artistCards.Seek(QStringLiteral("="), {artist});
    if (artistCards.NoMatch())
        return groups;
    for (int g = 0; g < 5; ++g)
        groups[size_t(g)] = numberField(artistCards, QStringLiteral("ArtistGroupNumber%1").arg(g + 1));
    return groups;
}

// Song 40 with title 12, artists 5, 0 and 9, and group 3 for artist 5 alone gives, as item and
// extra information: song 40/0, title 12/40, artist 5/40, group 3/5, artist 9/40. Repeats are not
// filtered out: an artist or group named twice is listed twice.
std::vector<EntryHistoryRow> EntryHistoryRows(bool link, int32_t item, const SongHistoryItems& song,
                                              const ArtistGroupsReader& groups)
{
    std::vector<EntryHistoryRow> rows;
    if (item <= 0)
        return rows;
    if (link) {
        rows.push_back({HistoryTable::Link, item, 0});
        return rows;
    }
    rows.push_back({HistoryTable::Song, item, 0});
    if (song.Title != 0)
        rows.push_back({HistoryTable::SongTitle, song.Title, item});
    for (const int32_t artist : song.Artists) {
        if (artist <= 0)
            continue;
        rows.push_back({HistoryTable::Artist, artist, item});
        // An empty reader is allowed and gives the artists' rows without any group rows.
        if (!groups)
            continue;
        for (const int32_t group : groups(artist))
            if (group > 0)
                rows.push_back({HistoryTable::ArtistGroup, group, artist});
    }
    return rows;
}

bool WriteEntryHistoryRows(const LogEntry& entry, const HistoryTableCursors& history, jet::Recordset& songCards,
                           jet::Recordset& artistCards)
{
    // Written as a negated comparison so that a number that is NaN is turned away too. True is
    // returned because having nothing to write is no failure.
    if ((entry.Kind != kEntrySong && entry.Kind != kEntryLink) || !(entry.Number > 0) ||
        entry.Number > double(std::numeric_limits<int32_t>::max()))
        return true;
    const bool link = entry.Kind == kEntryLink;
    // Rounds to the nearest whole number, so 2.6 becomes 3; the check above keeps the result
    // within int32_t. A link number such as 0.4 becomes 0 and gives no rows.
    const int32_t item = int32_t(std::lround(entry.Number));
    SongHistoryItems song;
    if (!link) {
        songCards.Seek(QStringLiteral("="), {item});
        if (songCards.NoMatch())
            return true;
        song = SongHistoryItemsOf(songCards);
    }
    // The whole list, groups included, is built before the first row is written.
    const std::vector<EntryHistoryRow> rows =
        EntryHistoryRows(link, item, song, [&](int32_t artist) { return ArtistGroupsOf(artistCards, artist); });
    for (const EntryHistoryRow& row : rows) {
        // The table's enum value picks the cursor, so the array must follow the order of
        // HistoryTable. The first failure ends the loop and leaves the remaining rows unwritten.
        if (!UpdateHistoryEntry(history[size_t(row.Table)], entry.StartTime, row.Item, entry.EntryReference,
                                entry.Category, row.ExtraInfo, -1))
            return false;
    }
    return true;
}

} // namespace Sonavel_LogFiles
