#pragma once
// Builds a whole station database for tests, benchmarks and demonstrations: categories, types,
// genders and styles; songs with titles and artists (some artists in groups), hour restrictions
// and date ranges; links; decks; a show rules set and a station rules set with separations,
// guides and a follow rule; clocks with song and link slots and fixed items; an assignment grid;
// a configured playout system with an output folder; and optionally a stretch of past history.
//
// Everything is written through the program's own routines where it has them (the database and
// structure validation, item numbering, the deck rebuild, the rule set records, the clock and grid
// models, the configured playout systems and the entry references), so a generated station is one
// the program itself could have made. The history rows are the rows its history routine stores,
// written many rows a statement (HistoryRowByRow writes them through the routine itself). The same options and
// seed give the same station, row for row.

#include <QString>

#include <cstdint>

namespace stationgen {

struct StationOptions {
    // The database file to make (it must not exist yet).
    QString DatabasePath;
    // The output folder (Path) of the configured playout system; empty: no playout system row.
    QString PlayoutPath;
    QString Title = QStringLiteral("Generated FM");

    int32_t Songs = 400;
    int32_t Links = 80;
    int32_t SongCategories = 10; // 1 to 32
    int32_t LinkCategories = 8;  // 1 to 32
    int32_t SongSlotsPerHour = 12;
    int32_t LinkSlotsPerHour = 8;
    uint64_t Seed = 1;

    // Days of past history before FirstDay (0: none).
    int32_t HistoryDays = 0;
    // The history rows go through the program's history routine one by one (a cursor seek and an
    // insert a row) instead of many rows a statement; the rows are the same (the tests compare the two).
    bool HistoryRowByRow = false;
    // The first day that the station is meant to be scheduled from (a day number); 0: today.
    // Past history ends the day before; date ranges of songs lie around it.
    int32_t FirstDay = 0;

    // Clocks that also carry a fixed song, a fixed link and an advert break (hour 12 every day).
    bool FixedItems = true;
    // Songs restricted to some hours, and songs with start or end dates, in these shares (0..1).
    double RestrictedShare = 0.1;
    double DatedShare = 0.05;

    // Further contents for the library's windows (search, cards, collections, statistics), each
    // off by default: a station made without them is the same, row for row, as before they
    // existed, and with them its other rows stay the same too (they draw from a generator of
    // their own).
    // Songs' notes, a third of them RTF and a sixth plain, and web notes on one in five (RTF).
    bool RtfNotes = false;
    // Three media, songs on albums of twelve tracks (media, item and track numbers) and the
    // Albums rows naming them.
    bool Albums = false;
    // The songs' recording numbers, record labels, composers, publishers and promoters.
    bool CopyrightTexts = false;
    // Three named characteristics with six values each, set on every song and link.
    bool Characteristics = false;
    // Song collections of three to eight songs of one category, and link collections of two to
    // four links (none: 0).
    int32_t SongCollections = 0;
    int32_t LinkCollections = 0;
    // Links' notes (half of them RTF) and web notes, and their copyright texts.
    bool LinkNotesAndCopyright = false;

    // List 0 of every category also carries a rule of every history kind the scheduler keeps
    // (similar time on the days before and after, the weekdays, the weekend days, days apart and
    // the nearest play; hour protection of the same day, the days, weekdays, weekend days and days
    // apart and of the nearest play; drive time on all days, weekdays and weekend days), spread over
    // the subjects. Off: the rules are as before, row for row.
    bool EveryRuleKind = false;

    // The demonstration's second user (tools/stationgen/DemoUsers.h): made by the generator's program
    // in the directory beside the station, not by GenerateStation, which leaves the directory alone.
    bool SecondUser = false;

    // The cart store (tools/stationgen/DemoCarts.h): the maker's playout system as the station's
    // second (and primary) playout system, this many carts of real audio (1 to 99,999; 0: none) in
    // CartFolder (which must not exist yet or be empty; empty: "carts" in the database's folder),
    // the items with carts pointing at them and
    // every other item with an empty HDReference, and the play logs of the history's plays.
    int32_t Carts = 0;
    QString CartFolder;

    // The demonstration's shape (tools/stationgen/DemoShape.h), each off by default and drawing
    // from a generator of its own. Clocks that fill their hour: song lengths of three to five
    // minutes by category (and the categories' average lengths from them), clocks of several
    // shapes (standard, news, a specialist show on weekday evenings, overnight; every song slot
    // with a category) in the grid, each filled past the station's shortest hour
    // (Report.UnderrunTime), the rules' separations and the past history following those clocks
    // (SongSlotsPerHour and LinkSlotsPerHour are then left unused).
    bool FilledClocks = false;
    // Hour restrictions written for every song and link (none left Null): most all 24 hours,
    // specialist songs never at breakfast, album tracks only late at night, sponsor links never overnight.
    bool HourDayparts = false;
    // Category colours from a fixed palette readable on white, no two alike.
    bool DistinctColours = false;
};

// What was made.
struct StationSummary {
    int32_t Songs = 0;
    int32_t Links = 0;
    int32_t Artists = 0;
    int32_t ArtistGroups = 0;
    int32_t Titles = 0;
    int32_t Albums = 0;
    int32_t SongCollections = 0;
    int32_t LinkCollections = 0;
    int32_t Clocks = 0;
    int32_t FixedSong = 0; // item numbers of the fixed items (0: none)
    int32_t FixedLink = 0;
    int32_t FirstDay = 0; // the day the station is meant to be scheduled from
    int64_t HistoryRows = 0;
    int32_t PlayoutSystemReference = 0;
    // The separations written into list 0 of every song category (hours).
    float SongSeparationHours = 0;
    float ArtistSeparationHours = 0;
    float GroupSeparationHours = 0;
    float LinkSeparationHours = 0;

    // The cart store: the carts made, the play-log records written, the maker's playout system.
    int32_t Carts = 0;
    int64_t CartPlays = 0;
    int32_t CartPlayoutSystemReference = 0;
};

// Creates the database file and builds the station in it. On return the station is open as the
// program's database (ProgramDatabase()); release it with SetProgramDatabase(nullptr). Raises the
// pending error (vbrt::VbError) when a step of the database fails or the file exists already.
StationSummary GenerateStation(const StationOptions& options);

// Turns every demonstration content of the options on (what --demo makes).
void SetDemonstrationContents(StationOptions& options);

// The short name of the adapter of the configured playout system, and its settings string with
// the output folder.
QString GeneratedPlayoutShortName();
QString GeneratedLogSettings(const QString& path);

} // namespace stationgen
