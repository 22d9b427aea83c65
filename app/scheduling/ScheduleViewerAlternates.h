#pragma once
// The alternate items of a slot of the scheduled log: every song or link of the slot's category
// (of a matching type, valid on the day shown) that could stand in it, with the nearest plays of
// the item, its title and its artists around the slot's time, the least recently played first;
// and the tree nodes the viewer's side panel shows for them. Nothing here holds a widget.

#include "app/scheduling/LogEntry.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace ScheduleViewer {

// The gap of a play that was not found.
inline constexpr int64_t kNoPlay = 9999999;

struct AlternatePlays {
    int64_t Gap = kNoPlay; // whole minutes to the nearer play
    double Previous = 0;   // date values; 0 when not found
    double Next = 0;
};

struct AlternateCandidate {
    int32_t ItemNumber = 0;
    bool SameItem = false; // the slot's own item
    // The plays of the item, its title and its artists 1 to 3.
    std::array<AlternatePlays, 5> Plays{};
    int32_t TitleNumber = 0;
    std::array<int32_t, 3> Artists{};
    QString Title; // songs: the title ("" when missing); links: the item's title
    bool TitleFound = false;
    std::array<QString, 3> ArtistNames; // empty when not found
    std::array<bool, 3> ArtistFound{};
    float Length = 0; // the card's extro when above 0, else its length
    bool LengthKnown = false;
};

// The candidates of a song (kind 7) or link (kind 3) slot with a category of 1 or more, sorted by
// the item gap, then the title gap and the three artist gaps, largest first (never played first),
// equal ones by item number. `failed` is set when the query could not run (the list is empty).
std::vector<AlternateCandidate> FindAlternates(const LogEntry& slot, int32_t day, bool& failed);
// Whether a slot has alternates to look for.
bool HasAlternates(const LogEntry& slot);

// One node of the side panel's tree (alternate or tested items).
struct PanelNode {
    QString Key; // top-level nodes: "s" or "l" and the item number
    QString Text;
    QString Picture; // the picture key ("song", "songred", "titlegreen", "clockred" ...)
    bool Grey = false;
    bool Expanded = false;
    std::vector<PanelNode> Children;
};
// The nodes of the candidates, in their order; the thresholds are minutes.
std::vector<PanelNode> AlternateNodes(const std::vector<AlternateCandidate>& candidates, const LogEntry& slot,
                                      int32_t songSeparation, int32_t artistSeparation);
// The items the scheduler tried for the slot and refused, from the day's tested-item list (read up
// to its last whole record): one node per item in the order first tried, under it the rules and
// guides it broke (by their names), under each its detail texts. `error` is the read's error
// number (0 when the day has no list).
std::vector<PanelNode> TestedItemNodes(const LogEntry& slot, int32_t day, int32_t& error);

// The hours shown for a gap: whole hours plus one.
int64_t GapHours(int64_t gapMinutes);

} // namespace ScheduleViewer
