#pragma once
// The demonstration station's shape, each part switched on by its own option of StationOptions:
// songs of three to five minutes whose lengths depend on their category, clocks that fill their
// hour past the station's shortest hour (Report.UnderrunTime) and an assignment grid of several
// clocks (FilledClocks); hour restrictions with dayparts written for every song and link
// (HourDayparts); a fixed palette of category colours readable on white (DistinctColours).
//
// Every draw comes from a generator of its own, so the station's other rows are what they are
// without these parts.

#include "app/clocks/ClockEntryFields.h"
#include "tools/stationgen/StationGenerator.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class clsSVDatabase;

namespace stationgen::demo {

// The stored colour (0x00BBGGRR) of a song or link category (1 to 32): no two song categories
// alike, no two link categories alike, and song and link categories apart while there are no more
// than 32 of them together; every colour has a contrast of at least 4.5 to 1 on white.
uint32_t CategoryColour(bool link, int32_t category);

// Writes Length, IntroEnd and Extro of every song: Extro within 20 seconds of its category's
// centre (3:25 to 4:40), the fade 2 to 6 seconds after it.
void WriteSongLengths(clsSVDatabase& sv, const StationOptions& o);

// The hours (0 to 23) a song or link category may play in; all 24 for most. The specialist songs
// (song category 10) never play at breakfast (06:00 to 09:59), the album tracks (song category 9)
// only late at night (22:00 to 05:59), the sponsor links (link category 8) only from 06:00 to 21:59.
std::array<bool, 24> CategoryHours(bool link, int32_t category);

// Writes HourRestrictions1 to 7 of every song and link as the item card stores them (24
// characters, the hour's letter or a blank): the hours the row holds already (a Null as every
// hour) that its category may play in. The fixed song keeps every hour.
void WriteHourRestrictions(clsSVDatabase& sv, int32_t fixedSong);

// A clock entry of the kind (ClockEntries::et...) for the category and, for a fixed item, its number.
ClockEntry ItemEntry(int32_t kind, int16_t category, double number = 0);

// Stores the assignment grid "main" ("Generated week", one week) with the clock of each day (1 to
// 7) and hour (0 to 23).
void WriteWeekGrid(clsSVDatabase& sv, const std::function<QString(int day, int hour)>& clockOf);

// One planned clock.
struct PlannedClock {
    QString Reference;
    QString Title;
    std::vector<ClockEntry> Entries; // positions 1, 2, ...
    // What the fill was planned on: the expected length of the hour and its spread (seconds).
    double ExpectedLength = 0;
    double Spread = 0;
};

// The clocks and the week's grid.
struct ClockPlan {
    std::vector<PlannedClock> Clocks;
    // The clock of every hour of the week: [(weekday - 1) * 24 + hour], Monday = 1.
    std::array<int, 168> Grid{};
    // The most plays of one song or link category that one hour of any clock holds, and the most
    // song slots of a clock.
    double SongPlaysPerHour = 0;
    double LinkPlaysPerHour = 0;
    double SongSlotsPerHour = 0;
};

// Plans the clocks on the station's category lengths, advert break estimate and shortest hour:
// each clock takes songs of its categories (and a link of its categories after every second song, two advert
// breaks) until the hour's expected length, less four and a half times its spread, reaches
// Report.UnderrunTime. The news clock opens with the fixed link (when there is one), the fixed
// clock (hour 12, with FixedItems) carries the fixed song and link.
ClockPlan PlanClocks(const clsSVDatabase& sv, const StationOptions& o, int32_t fixedSong, int16_t fixedSongCategory,
                     int32_t fixedLink, int16_t fixedLinkCategory);

// Stores the plan's clocks and its grid (as the "main" grid); raises the pending error when one
// cannot be stored.
void SaveClocks(clsSVDatabase& sv, const ClockPlan& plan);

// The song and link slots of a clock as past history fills them: the category of each slot
// (link slots of any category take one in turn) and its start within the hour (seconds).
struct HistorySlot {
    int32_t Category = 0;
    float Offset = 0;
};
struct HistoryHour {
    std::vector<HistorySlot> Songs;
    std::vector<HistorySlot> Links;
};
std::vector<HistoryHour> HistoryHours(const clsSVDatabase& sv, const ClockPlan& plan, int32_t linkCategories);

} // namespace stationgen::demo
