#pragma once
// The structure a complete scheduler database has, written out table by table from the tables'
// own descriptions (fields in order with type, text width and auto-number; indexes in order with
// their fields and flags). "Name1..N" stands for the numbered run Name1 to NameN. Text fields
// without a width of their own are 255 characters wide. Every text and memo field allows
// zero-length values; no field is required.

namespace dbtest {

inline const char* const kExpectedStructure = R"(
table Settings
  Item Text 250
  Value Memo
  index Main (Item) unique

table Songs
  ItemNumber Long
  GUID Text 255
  ExternalReference Text 255
  Media Integer
  MediaItemNumber Long
  MediaTrackNumber Integer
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
  WebNotes Memo
  HourRestrictions1..7 Text 24
  StartDate Date
  EndDate Date
  Year Integer
  EndingType Integer
  Styles Text 64
  Throw Long
  OtherLocations Memo
  MusicTitle Text 255
  Performer Text 255
  RecordingNumber Text 255
  RecordLabel Text 255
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
  index Main (ItemNumber) primary unique
  index MIT (Media, MediaItemNumber, MediaTrackNumber)
  index GUID (GUID)
  index HDReference (HDReference)
  index ExternalReference (ExternalReference)

table Albums
  Media Long
  ItemNumber Long
  AlbumTitle Text 255
  index Main (Media, ItemNumber) primary unique
  index AlbumTitle (AlbumTitle)

table Artists
  ArtistNumber Long auto
  ArtistName Text 255
  SeparationOverride Long
  ArtistGroupNumber1..5 Long
  index Main (ArtistNumber) primary unique
  index ArtistName (ArtistName)

table ArtistGroups
  GroupNumber Long auto
  GroupName Text 255
  ArtistNumber1..50 Long
  index Main (GroupNumber) primary unique
  index GroupName (GroupName)

table SongCategories
  ItemNumber Long
  Description Text 255
  AverageLength Single
  BackColour Long
  index Main (ItemNumber) primary unique

table SongTypes
  ItemNumber Long
  Description Text 255
  BackColour Long
  index Main (ItemNumber) primary unique

table SongCollections
  CollectionNumber Long auto
  CollectionName Text 255
  Category Long
  Flags Long
  ItemNumber1..50 Long
  LastItemScheduledIndex Integer
  index Main (CollectionNumber) primary unique
  index CollectionName (CollectionName)

table SongTitles
  TitleNumber Long auto
  ItemTitle Text 255
  index Main (TitleNumber) primary unique
  index ItemTitle (ItemTitle)

table Styles
  ItemNumber Long
  Description Text 255
  index Main (ItemNumber) primary unique
  index Description (Description)

table SongDeck
  Category Long
  Position Long
  ItemNumber Long
  CurTimesTested Long
  AvgTimesTestedBeforeSchedule Long
  NumTimesInAverage Long
  index Main (ItemNumber) primary unique
  index Position (Category, Position)

table SongHistory
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)

table SongTitleHistory
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)

table ArtistHistory
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)

table ArtistGroupHistory
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)

table Links
  ItemNumber Long
  GUID Text 255
  ExternalReference Text 255
  Media Integer
  MediaItemNumber Long
  MediaTrackNumber Integer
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
  WebNotes Memo
  HourRestrictions1..7 Text 24
  StartDate Date
  EndDate Date
  Year Integer
  EndingType Integer
  Styles Text 64
  OtherLocations Memo
  MusicTitle Text 255
  ProductTitle Text 255
  Performer Text 255
  RecordingNumber Text 255
  RecordLabel Text 255
  Throw Long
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
  index Main (ItemNumber) primary unique
  index MIT (Media, MediaItemNumber, MediaTrackNumber)
  index ItemTitle (ItemTitle)
  index GUID (GUID)
  index HDReference (HDReference)
  index ExternalReference (ExternalReference)

table LinkCategories
  ItemNumber Long
  Description Text 255
  AverageLength Single
  BackColour Long
  index Main (ItemNumber) primary unique

table LinkTypes
  ItemNumber Long
  Description Text 255
  BackColour Long
  index Main (ItemNumber) primary unique

table LinkCollections
  CollectionNumber Long auto
  CollectionName Text 255
  Category Long
  Flags Long
  ItemNumber1..50 Long
  LastItemScheduledIndex Integer
  index Main (CollectionNumber) primary unique
  index CollectionName (CollectionName)

table LinkDeck
  Category Long
  Position Long
  ItemNumber Long
  CurTimesTested Long
  AvgTimesTestedBeforeSchedule Long
  NumTimesInAverage Long
  index Main (ItemNumber) primary unique
  index Position (Category, Position)

table LinkHistory
  ItemNumber Long
  Scheduled Date
  Category Long
  ExtraInfo Long
  Reference Long
  ReconcileReference Long
  index Main (ItemNumber, Scheduled) primary unique
  index Scheduled (Scheduled)
  index Reference (Reference)

table Clocks
  Reference Text 8
  EntryNumber Integer
  Type Integer
  EntryInformation LongBinary
  Notes Memo
  index Main (Reference, EntryNumber) primary unique

table ClockAssignments
  Reference Text 10
  Description Text 255
  Assignments1..8 Memo
  StartDate Date
  EndDate Date
  index Main (Reference) primary unique

table Media
  ItemNumber Long
  Description Text 255
  BackColour Long
  index Main (ItemNumber) primary unique

table Gender
  ItemNumber Long
  Description Text 255
  BackColour Long
  index Main (ItemNumber) primary unique

table ShowRules
  Reference Text 12
  Description Text 255
  Flags Long
  EntryInformation LongBinary
  index Main (Reference) primary unique

table StationRules
  Reference Text 12
  Description Text 255
  Flags Long
  EntryInformation LongBinary
  CategoryRules1..64 LongBinary
  index Main (Reference) primary unique

table PlayoutSystems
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

table Hardware
  ItemNumber Long
  Description Text 255
  index Main (ItemNumber) primary unique

table ScheduleHistory
  Week Long
  Scheduled Text 168
  index Main (Week) primary unique
)";

} // namespace dbtest
