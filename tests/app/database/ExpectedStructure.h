#pragma once
// The structure a complete scheduler database has, written out table by table from the tables'
// own descriptions (fields in order with type, text width and auto-number; indexes in order with
// their fields and flags). "Name1..N" stands for the numbered run Name1 to NameN. Text fields
// without a width of their own are 255 characters wide. Every text and memo field allows
// zero-length values; no field is required. Tables of one layout share their lines, and songs and
// links share the runs of lines they have alike.

#include <QByteArray>

#include <initializer_list>

namespace dbtest {

namespace expected {

// The lines every song and link starts with, the scheduling lines both have, and the lines both
// end with.
inline const char* const kItemStart = R"(
  ItemNumber Long
  GUID Text 255
  ExternalReference Text 255
  Media Integer
  MediaItemNumber Long
  MediaTrackNumber Integer
)";

inline const char* const kItemScheduling = R"(
  WebNotes Memo
  HourRestrictions1..7 Text 24
  StartDate Date
  EndDate Date
  Year Integer
  EndingType Integer
  Styles Text 64
)";

inline const char* const kItemEnd = R"(
  Composer Text 255
  Publisher Text 255
  Promoter Text 255
  Length Single
  IntroStart Single
  IntroEnd Single
  Extro Single
  OriginallyAdded Text 255
  OriginallyAddedDate Date
  LastEdited Text 255
  LastEditedDate Date
)";

// The indexes every song and link starts with and ends with (a link's title index between them).
inline const char* const kItemKeys = R"(
  index Main (ItemNumber) primary unique
  index MIT (Media, MediaItemNumber, MediaTrackNumber)
)";

inline const char* const kItemLookups = R"(
  index GUID (GUID)
  index HDReference (HDReference)
  index ExternalReference (ExternalReference)
)";

inline const char* const kSongOwn = R"(
  TitleNumber Long
  ArtistNumber1..3 Long
  OtherArtists Memo
  BPM Integer
  HDReference Text 255
  Category Integer
  Type Integer
  Gender Integer
  Characteristic1..5 Integer
  Group1..5 Integer
  SeparationOverride Long
  CollectionNumber Long
  Notes Memo
)";

inline const char* const kSongLater = R"(
  Throw Long
  OtherLocations Memo
  MusicTitle Text 255
  Performer Text 255
  RecordingNumber Text 255
  RecordLabel Text 255
)";

inline const char* const kLinkOwn = R"(
  ItemTitle Text 255
  OtherInformation Memo
  BPM Integer
  HDReference Text 255
  Category Integer
  Gender Integer
  Type Integer
  IsSweeper Boolean
  FollowSongTypes Text 32
  Characteristic1..5 Integer
  Group1..5 Integer
  CollectionNumber Long
  LinkNotes Memo
)";

inline const char* const kLinkLater = R"(
  OtherLocations Memo
  MusicTitle Text 255
  ProductTitle Text 255
  Performer Text 255
  RecordingNumber Text 255
  RecordLabel Text 255
  Throw Long
)";

// SongCategories, LinkCategories.
inline const char* const kCategory = R"(
  ItemNumber Long
  Description Text 255
  AverageLength Single
  BackColour Long
  index Main (ItemNumber) primary unique
)";

// SongTypes, LinkTypes, Media, Gender.
inline const char* const kColouredLookup = R"(
  ItemNumber Long
  Description Text 255
  BackColour Long
  index Main (ItemNumber) primary unique
)";

// SongCollections, LinkCollections.
inline const char* const kCollection = R"(
  CollectionNumber Long auto
  CollectionName Text 255
  Category Long
  Flags Long
  ItemNumber1..50 Long
  LastItemScheduledIndex Integer
  index Main (CollectionNumber) primary unique
  index CollectionName (CollectionName)
)";

// SongDeck, LinkDeck.
inline const char* const kDeck = R"(
  Category Long
  Position Long
  ItemNumber Long
  CurTimesTested Long
  AvgTimesTestedBeforeSchedule Long
  NumTimesInAverage Long
  index Main (ItemNumber) primary unique
  index Position (Category, Position)
)";

// SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory.
inline const char* const kItemHistory = R"(
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)
)";

// A table's name and its lines, part after part.
struct Table {
    const char* Name;
    std::initializer_list<const char*> Parts;
};

inline QByteArray Text(std::initializer_list<Table> tables)
{
    QByteArray text;
    for (const Table& table : tables) {
        text += QByteArray("\ntable ") + table.Name;
        for (const char* part : table.Parts)
            text += part;
    }
    return text;
}

} // namespace expected

inline const QByteArray kExpectedStructure = expected::Text({
    {"Settings", {R"(
  Item Text 250
  Value Memo
  index Main (Item) unique
)"}},
    {"Songs",
     {expected::kItemStart, expected::kSongOwn, expected::kItemScheduling, expected::kSongLater, expected::kItemEnd,
      expected::kItemKeys, expected::kItemLookups}},
    {"Albums", {R"(
  Media Long
  ItemNumber Long
  AlbumTitle Text 255
  index Main (Media, ItemNumber) primary unique
  index AlbumTitle (AlbumTitle)
)"}},
    {"Artists", {R"(
  ArtistNumber Long auto
  ArtistName Text 255
  SeparationOverride Long
  ArtistGroupNumber1..5 Long
  index Main (ArtistNumber) primary unique
  index ArtistName (ArtistName)
)"}},
    {"ArtistGroups", {R"(
  GroupNumber Long auto
  GroupName Text 255
  ArtistNumber1..50 Long
  index Main (GroupNumber) primary unique
  index GroupName (GroupName)
)"}},
    {"SongCategories", {expected::kCategory}},
    {"SongTypes", {expected::kColouredLookup}},
    {"SongCollections", {expected::kCollection}},
    {"SongTitles", {R"(
  TitleNumber Long auto
  ItemTitle Text 255
  index Main (TitleNumber) primary unique
  index ItemTitle (ItemTitle)
)"}},
    {"Styles", {R"(
  ItemNumber Long
  Description Text 255
  index Main (ItemNumber) primary unique
  index Description (Description)
)"}},
    {"SongDeck", {expected::kDeck}},
    {"SongHistory", {expected::kItemHistory}},
    {"SongTitleHistory", {expected::kItemHistory}},
    {"ArtistHistory", {expected::kItemHistory}},
    {"ArtistGroupHistory", {expected::kItemHistory}},
    {"Links",
     {expected::kItemStart, expected::kLinkOwn, expected::kItemScheduling, expected::kLinkLater, expected::kItemEnd,
      expected::kItemKeys, "\n  index ItemTitle (ItemTitle)\n", expected::kItemLookups}},
    {"LinkCategories", {expected::kCategory}},
    {"LinkTypes", {expected::kColouredLookup}},
    {"LinkCollections", {expected::kCollection}},
    {"LinkDeck", {expected::kDeck}},
    {"LinkHistory", {expected::kItemHistory}},
    {"Clocks", {R"(
  Reference Text 8
  EntryNumber Integer
  Type Integer
  EntryInformation LongBinary
  Notes Memo
  index Main (Reference, EntryNumber) primary unique
)"}},
    {"ClockAssignments", {R"(
  Reference Text 10
  Description Text 255
  Assignments1..8 Memo
  StartDate Date
  EndDate Date
  index Main (Reference) primary unique
)"}},
    {"Media", {expected::kColouredLookup}},
    {"Gender", {expected::kColouredLookup}},
    {"ShowRules", {R"(
  Reference Text 12
  Description Text 255
  Flags Long
  EntryInformation LongBinary
  index Main (Reference) primary unique
)"}},
    {"StationRules", {R"(
  Reference Text 12
  Description Text 255
  Flags Long
  EntryInformation LongBinary
  CategoryRules1..64 LongBinary
  index Main (Reference) primary unique
)"}},
    {"PlayoutSystems", {R"(
  ItemNumber Long auto
  PlayoutSystem Text 255
  Description Text 255
  AudioSettings Memo
  AudioAdvancedSettings Memo
  LogSettings Memo
  LogAdvancedSettings Memo
  PlayLogSettings Memo
  PlayLogAdvancedSettings Memo
  index Main (ItemNumber) primary unique
)"}},
    {"Hardware", {R"(
  ItemNumber Long
  Description Text 255
  index Main (ItemNumber) primary unique
)"}},
    {"ScheduleHistory", {R"(
  Week Long
  Scheduled Text 168
  index Main (Week) primary unique
)"}},
});

} // namespace dbtest
