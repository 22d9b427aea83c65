#pragma once
// The history rows of one scheduled song or link, in the one order every writer of them uses (the
// scheduler's deck walk and its copy of fixed clock entries, reconciliation, the log viewer's
// insert): a link has its LinkHistory row; a song its SongHistory row, its title's SongTitleHistory
// row and, for each of its artists, the artist's ArtistHistory row followed by an ArtistGroupHistory
// row for each group of that artist. The rows of a song's title and artists carry the song's number
// as their extra information, a group's row the artist's number; the song and link rows carry 0.
//
// The rows are listed here and each writer stores them its own way (the scheduler through its play
// index, reconciliation moving the rows it finds); WriteEntryHistoryRows stores them plainly.

#include "app/common/GeneralFunctionsTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace jet {
class Recordset;
}

struct LogEntry;

namespace Sonavel_LogFiles {

// The five history tables, in the order of their cursors wherever a writer keeps all five.
enum class HistoryTable : uint8_t { Song = 0, SongTitle = 1, Artist = 2, ArtistGroup = 3, Link = 4 };
inline constexpr size_t kHistoryTableCount = 5;
// "SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory".
const char* HistoryTableName(HistoryTable table);

struct EntryHistoryRow {
    HistoryTable Table = HistoryTable::Song;
    int32_t Item = 0;
    int32_t ExtraInfo = 0;
};

// The items a song card names beyond the song: its title and its three artists (0 for none).
struct SongHistoryItems {
    int32_t Title = 0;
    std::array<int32_t, 3> Artists{};
};
// The song items of the card row a cursor stands on (TitleNumber, ArtistNumber1 to 3).
SongHistoryItems SongHistoryItemsOf(jet::Recordset& songCard);

// The groups of an artist as its card gives them (zeros for none, and for an artist not found).
using ArtistGroupsReader = std::function<std::array<int32_t, 5>(int32_t artist)>;
// The groups of the artist's card, sought on the artists' cursor by number; zeros when not found.
std::array<int32_t, 5> ArtistGroupsOf(jet::Recordset& artistCards, int32_t artist);

// The rows of one song or link (see above). A song's title of 0, its artists and groups of 0 or
// less give no row; an item of 0 or less gives none at all. The groups are read for each artist in
// turn, as its rows are listed.
std::vector<EntryHistoryRow> EntryHistoryRows(bool link, int32_t item, const SongHistoryItems& song,
                                              const ArtistGroupsReader& groups);

// The history cursors of the five tables, by HistoryTable.
using HistoryTableCursors = std::array<jet::Recordset*, kHistoryTableCount>;

// Writes the rows of a scheduled song (kind 7) or link (kind 3) entry at its start time with its
// reference and category through UpdateHistoryEntry (a row already there at that time is kept); a
// song is sought on `songCards` by its number (not found: no rows at all), its artists' groups on
// `artistCards`. Other kinds write nothing. False when a row could not be stored (reported by
// UpdateHistoryEntry); the rows before it stay for the caller's transaction to keep or drop.
bool WriteEntryHistoryRows(const LogEntry& entry, const HistoryTableCursors& history, jet::Recordset& songCards,
                           jet::Recordset& artistCards);

} // namespace Sonavel_LogFiles
