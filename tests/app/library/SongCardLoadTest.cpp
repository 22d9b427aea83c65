// The song card's lists, blank card and the load of a stored song.

#include "SongCardTestSupport.h"

#include "app/library/ItemCardEncodings.h"
#include "tools/stationgen/StationGenerator.h"

#include <functional>

using namespace SongCard;
using namespace songcardtest;
using ItemCardEncodings::AllHours;
using ItemCardEncodings::NoHours;

namespace {

using LoadTest = SongCardTest;

// The lists pair a shown text with the number stored for it. Later tests lean on the gaps in those
// numbers: there is no media 2, no type 2 and no style 2. Giving one of them an entry in the
// support data would break the cases that use it as an unknown value.
TEST_F(LoadTest, ListsHoldTheNamedEntriesWithTheirItemData)
{
    const std::vector<ListEntry> media{{"<Not Used>", 0}, {"CD", 1}, {"Vinyl", 3}};
    EXPECT_EQ(lists.Media, media);
    const std::vector<ListEntry> categories{{"Gold", 1}, {"Current", 2}}; // the blank-named one left out
    EXPECT_EQ(lists.Categories, categories);
    const std::vector<ListEntry> types{{"<No Specific Type>", 0}, {"Up", 1}, {"Down", 4}};
    EXPECT_EQ(lists.Types, types);
    const std::vector<ListEntry> genders{{" ", 0}, {"Male", 1}, {"Female", 2}};
    EXPECT_EQ(lists.Genders, genders);
    // A style's number is its place in the 64-character Styles text, counted from 1. Pop at 3 is
    // therefore Ticked[2], and Jazz at 64 is Ticked[63], the last place.
    const std::vector<ListEntry> styles{{"Rock", 1}, {"Pop", 3}, {"Jazz", 64}};
    EXPECT_EQ(lists.Styles, styles);
    // The numbers are matched as whole values and not combined as bits: a stored 3 matches no
    // entry and shows as 0.
    const std::vector<ListEntry> ends{{" ", 0}, {"Ends", 1}, {"Fades", 2}, {"Sustain", 4}, {"SlowFade", 8}};
    EXPECT_EQ(lists.EndTypes, ends);
    EXPECT_EQ(lists.Characteristics[0].Name, "Tempo");
    // The blank first entry makes an entry's index equal to the stored digit, so T3 sits at index
    // 3.
    EXPECT_EQ(lists.Characteristics[0].Entries, (QStringList{" ", "T1", "T2", "T3", "T4", "T5", "T6"}));
    // A characteristic without a name gets no entries, not even the blank one. The third is still
    // filled, so a gap does not end the reading.
    EXPECT_TRUE(lists.Characteristics[1].Name.isEmpty());
    EXPECT_TRUE(lists.Characteristics[1].Entries.isEmpty());
    EXPECT_EQ(lists.Characteristics[2].Entries.size(), 7);
}

TEST_F(LoadTest, CollectionsOfACategoryFollowTheNotInACollectionEntry)
{
    const std::vector<ListEntry> gold{{"<Not in a Song Collection>", 0}, {"Gold Pair", 5}, {"More Gold", 7}};
    EXPECT_EQ(data->CollectionsOf(1), gold);
    // Category 2 gives the placeholder and one collection. Category 9 and NoChoice match no
    // collection and still give the placeholder, so the box has something to choose.
    EXPECT_EQ(data->CollectionsOf(2).size(), 2u);
    EXPECT_EQ(data->CollectionsOf(9).size(), 1u);
    EXPECT_EQ(data->CollectionsOf(NoChoice).size(), 1u);
}

TEST_F(LoadTest, BlankCard)
{
    for (const int16_t yearToCurrent : {int16_t(0), int16_t(1)}) {
        db->ItemsNewSetYearToCurrent = yearToCurrent;
        SongCardValues values;
        // Old text goes in first, because Load has to overwrite a card that was used before and
        // not just fill a fresh object.
        values.Title = QStringLiteral("left over");
        ASSERT_TRUE(data->Load(0, lists, values));
        // With the setting on, the year comes from the fixture's date, 14 March 2026. With it off
        // the box is empty, not 0.
        EXPECT_EQ(values.Year, yearToCurrent ? QStringLiteral("2026") : QString());
        EXPECT_EQ(values.Title, QString());
        EXPECT_EQ(values.Throw, "100");
        for (const auto& day : values.Hours)
            EXPECT_EQ(day, AllHours());
        EXPECT_FALSE(values.StartDateTicked);
        EXPECT_FALSE(values.EndDateTicked);
        // The date boxes are filled even while unticked, with today and the same day a year later.
        // The tick decides whether a date counts.
        EXPECT_EQ(values.StartDate, QDate(2026, 3, 14));
        EXPECT_EQ(values.EndDate, QDate(2027, 3, 14));
        for (const QString* time : {&values.Length, &values.IntroStart, &values.IntroEnd, &values.Extro})
            EXPECT_EQ(*time, "00:00:00.00");
        EXPECT_TRUE(values.TimesEditable);
        EXPECT_EQ(values.Category, 1); // the first category of the list
        EXPECT_EQ(values.Media, 0);
        EXPECT_EQ(values.Type, 0);
        EXPECT_EQ(values.Gender, 0);
        EXPECT_EQ(values.Collection, 0);
        EXPECT_FALSE(values.Styles.HasStyles);
        EXPECT_EQ(values.CurrentSongNumber, 0);
        // The card preselects category 1, but the original category stays at -1, so a preselected
        // category can be told from a loaded one.
        EXPECT_EQ(values.OriginalCategory, -1);
        EXPECT_TRUE(values.OriginallyAddedLabel.isEmpty());
    }
    // A number without a row is a blank card too.
    SongCardValues missing;
    // A missing row is no failure, so Load returns true here. The dropped table in the last
    // fixture test returns false.
    EXPECT_TRUE(data->Load(999, lists, missing));
    EXPECT_EQ(missing.CurrentSongNumber, 0);
    EXPECT_TRUE(missing.SongNumber.isEmpty());
}

TEST_F(LoadTest, AStoredSongFillsEveryValue)
{
    // The album title has its own table and is found by media and item number together, so 3 and
    // 44 here must agree with the values set on the song below.
    Exec("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (3, 44, 'Best Of')");
    // Times are stored in seconds, the separation in minutes and dates as day numbers, where 46000
    // is 9 December 2025.
    Exec("UPDATE Songs SET Media = 3, MediaItemNumber = 44, MediaTrackNumber = 7, ArtistNumber2 = 2, "
         "OtherArtists = 'and friends', Year = 1999, BPM = 120, Characteristic1 = 35, Characteristic3 = 79, "
         "Gender = 2, Type = 4, SeparationOverride = 90, OtherLocations = 'Shelf 2', Notes = 'plain note', "
         "WebNotes = 'web', CollectionNumber = 7, HourRestrictions1 = 'ABCDEF', HourRestrictions2 = 'XA', "
         "HourRestrictions3 = 'abc', StartDate = 46000.0, Styles = '  x', Throw = 40, MusicTitle = 'Music', "
         "Performer = 'Perf', RecordingNumber = 'R1', RecordLabel = 'Label', Composer = 'Comp', Publisher = 'Pub', "
         "Promoter = 'Prom', Length = 200.5, IntroStart = 1, IntroEnd = 12.25, Extro = 190, EndingType = 4, "
         "OriginallyAdded = 'Ann', OriginallyAddedDate = 46001.5, LastEdited = 'Bob 1/2/2025', "
         "LastEditedDate = 46002.0 WHERE ItemNumber = 120");
    const SongCardValues v = Loaded(120);
    EXPECT_EQ(v.SongNumber, "120");
    EXPECT_EQ(v.CurrentSongNumber, 120);
    EXPECT_EQ(v.Media, 3);
    EXPECT_EQ(v.ItemNumber, "44");
    EXPECT_EQ(v.TrackNumber, "7");
    EXPECT_EQ(v.AlbumTitle, "Best Of");
    EXPECT_EQ(v.Title, "Blue Sky");
    EXPECT_EQ(v.Artists, (std::array<QString, 3>{"The Band", "Jo Bloggs", ""}));
    EXPECT_EQ(v.OtherArtists, "and friends");
    EXPECT_EQ(v.Year, "1999");
    EXPECT_EQ(v.BPM, "120");
    // 35 is split into tens and units: start 3 and end 5.
    EXPECT_EQ(v.Characteristics[0], (CharacteristicChoice{3, 5}));
    EXPECT_EQ(v.Characteristics[1], (CharacteristicChoice{0, 0})); // unnamed: left alone
    // 79 splits into 7 and 9. Both lie past the last index, 6, and are held at 6.
    EXPECT_EQ(v.Characteristics[2], (CharacteristicChoice{6, 6}));
    EXPECT_EQ(v.Category, 1);
    EXPECT_EQ(v.OriginalCategory, 1);
    EXPECT_EQ(v.Gender, 2);
    EXPECT_EQ(v.Type, 4);
    EXPECT_TRUE(v.SeparationOverride);
    // Stored minutes are shown as hours: 90 / 60 = 1.5.
    EXPECT_EQ(v.SeparationOverrideHours, "1.5");
    EXPECT_EQ(v.OtherLocations, "Shelf 2");
    EXPECT_EQ(v.NotesRtf, "plain note");
    EXPECT_EQ(v.WebNotes, "web");
    EXPECT_EQ(v.Collection, 7);
    EXPECT_EQ(ItemCardEncodings::HoursToStored(v.Hours[0]), "ABCDEF                  ");
    // Letters A to X stand for the 24 hours and are read by letter, not by place. 'XA' allows the
    // first and the last hour, and writing it back puts A in the first place and X in the
    // twenty-fourth.
    EXPECT_EQ(ItemCardEncodings::HoursToStored(v.Hours[1]), "A                      X");
    EXPECT_EQ(v.Hours[2], NoHours());  // lower-case letters allow nothing
    EXPECT_EQ(v.Hours[3], AllHours()); // Null allows every hour, as the scheduler reads it
    EXPECT_TRUE(v.StartDateTicked);
    EXPECT_EQ(v.StartDate, QDate(2025, 12, 9));
    EXPECT_FALSE(v.EndDateTicked);
    EXPECT_TRUE(v.Styles.HasStyles);
    EXPECT_TRUE(v.Styles.Ticked[2]);
    EXPECT_EQ(v.Throw, "40");
    EXPECT_EQ(v.MusicTitle, "Music");
    EXPECT_EQ(v.Performer, "Perf");
    EXPECT_EQ(v.RecordingNumber, "R1");
    EXPECT_EQ(v.RecordLabel, "Label");
    EXPECT_EQ(v.Composer, "Comp");
    EXPECT_EQ(v.Publisher, "Pub");
    EXPECT_EQ(v.Promoter, "Prom");
    // 200.5 seconds are 3 minutes and 20.5 seconds.
    EXPECT_EQ(v.Length, "00:03:20.50");
    EXPECT_EQ(v.IntroStart, "00:00:01.00");
    EXPECT_EQ(v.IntroEnd, "00:00:12.25");
    EXPECT_EQ(v.Extro, "00:03:10.00");
    EXPECT_EQ(v.EndingType, 4);
    // Day 46001.5 is noon on 10 December 2025. This label is built from the date and the name,
    // while the last-edited label shows the stored text behind a space and takes nothing from
    // LastEditedDate.
    EXPECT_EQ(v.OriginallyAddedLabel, "10/12/2025 12:00:00,Ann");
    EXPECT_EQ(v.LastEditedLabel, " Bob 1/2/2025");
}

// One stored field (or a few) and what the card shows for it.
struct FieldCase {
    const char* name;
    const char* set; // the SET clause for song 120
    std::function<void(const SongCardValues&)> check;
};

TEST_F(LoadTest, StoredValuesAndTheirEdgeCases)
{
    db->UseSingleCharacteristics = 0;
    const FieldCase cases[] = {
        {"null characteristic reads as 44", "Characteristic1 = NULL",
         [](const SongCardValues& v) {
             EXPECT_EQ(v.Characteristics[0], (CharacteristicChoice{4, 4}));
         }},
        {"year and bpm 0 show empty", "Year = 0, BPM = 0",
         [](const SongCardValues& v) {
             EXPECT_EQ(v.Year, "");
             EXPECT_EQ(v.BPM, "");
         }},
        {"separation 0 leaves the box unticked", "SeparationOverride = 0",
         [](const SongCardValues& v) {
             EXPECT_FALSE(v.SeparationOverride);
             EXPECT_EQ(v.SeparationOverrideHours, "");
         }},
        {"64 spaces: no styles", "Styles = '                                                                '",
         [](const SongCardValues& v) { EXPECT_FALSE(v.Styles.HasStyles); }},
        {"a style no entry carries ticks nothing", "Styles = ' x'",
         [](const SongCardValues& v) {
             // The mark stands in the second place, which is style 2, and the list lacks it. It is
             // dropped, and with nothing else ticked the card shows no styles.
             EXPECT_FALSE(v.Styles.HasStyles);
             EXPECT_FALSE(v.Styles.Ticked[1]);
         }},
        {"stamp without its date shows nothing", "OriginallyAdded = 'Ann', OriginallyAddedDate = NULL",
         [](const SongCardValues& v) { EXPECT_EQ(v.OriginallyAddedLabel, ""); }},
        {"category no entry carries keeps the first", "Category = 3",
         [](const SongCardValues& v) {
             // The choice falls back to the first entry while the original category keeps the
             // stored 3, so the two can differ on a freshly loaded card.
             EXPECT_EQ(v.Category, 1);
             EXPECT_EQ(v.OriginalCategory, 3);
         }},
        {"gender, type, media no entry carries", "Gender = 9, Type = 2, Media = 2",
         [](const SongCardValues& v) {
             EXPECT_EQ(v.Gender, 0);
             EXPECT_EQ(v.Type, 0);
             EXPECT_EQ(v.Media, 0);
         }},
        {"collection of another category", "CollectionNumber = 6",
         [](const SongCardValues& v) { EXPECT_EQ(v.Collection, 0); }},
        {"missing title row leaves the title empty", "TitleNumber = 77",
         [](const SongCardValues& v) {
             // The music title is Null here and copies the title, so an empty title leaves it
             // empty too.
             EXPECT_EQ(v.Title, "");
             EXPECT_EQ(v.MusicTitle, "");
         }},
        {"null music title and performer take the title and artists", "ArtistNumber3 = 2",
         [](const SongCardValues& v) {
             // The copies appear because both columns are still Null. The next case stores empty
             // texts that stay in the row, so this case has to run before it.
             EXPECT_EQ(v.MusicTitle, "Blue Sky");
             // The second artist is 0 and leaves no gap between the separators.
             EXPECT_EQ(v.Performer, "The Band / Jo Bloggs");
         }},
        {"stored empty copyright texts replace the copies", "MusicTitle = '', Performer = ''",
         [](const SongCardValues& v) {
             EXPECT_EQ(v.MusicTitle, "");
             EXPECT_EQ(v.Performer, "");
         }},
        {"negative times show as zero", "Length = -5, Extro = NULL",
         [](const SongCardValues& v) {
             EXPECT_EQ(v.Length, "00:00:00.00");
             EXPECT_EQ(v.Extro, "00:00:00.00");
         }},
        {"ending type no entry carries", "EndingType = 3", [](const SongCardValues& v) { EXPECT_EQ(v.EndingType, 0); }},
        {"null throw keeps 100", "Throw = NULL", [](const SongCardValues& v) { EXPECT_EQ(v.Throw, "100"); }},
        {"end date only", "EndDate = 46100.0",
         [](const SongCardValues& v) {
             EXPECT_FALSE(v.StartDateTicked);
             EXPECT_TRUE(v.EndDateTicked);
             EXPECT_EQ(v.EndDate, QDate(2026, 3, 19));
         }},
    };
    for (const FieldCase& c : cases) {
        // Title, artists, first characteristic and category are reset before each case. The other
        // columns keep what earlier cases stored, so the end date case, for one, relies on no
        // earlier case having set a start date.
        Exec("UPDATE Songs SET TitleNumber = 1, ArtistNumber1 = 1, ArtistNumber2 = 0, ArtistNumber3 = NULL, "
             "Characteristic1 = 35, Category = 1 WHERE ItemNumber = 120");
        Exec(QStringLiteral("UPDATE Songs SET %1 WHERE ItemNumber = 120").arg(QString::fromLatin1(c.set)));
        SCOPED_TRACE(c.name);
        c.check(Loaded(120));
    }
}

TEST_F(LoadTest, SingleCharacteristicsTakeTheStartForBoth)
{
    db->UseSingleCharacteristics = 1;
    Exec("UPDATE Songs SET Characteristic1 = 35 WHERE ItemNumber = 120");
    // The stored 35 still carries an end of 5, but with this setting the card ignores it and shows
    // 3 twice.
    EXPECT_EQ(Loaded(120).Characteristics[0], (CharacteristicChoice{3, 3}));
}

TEST_F(LoadTest, ADatabaseFailureIsReportedAndLeavesABlankCard)
{
    Exec("DROP TABLE SongTitles");
    SongCardValues values;
    values.Title = QStringLiteral("typed");
    EXPECT_FALSE(data->Load(120, lists, values));
    // A failed load must not leave a mix of old and half-read values. The number is 0 as on a
    // blank card, so the card no longer claims to be song 120.
    EXPECT_TRUE(values.Title.isEmpty());
    EXPECT_EQ(values.CurrentSongNumber, 0);
    EXPECT_EQ(values.Throw, "100");
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("There was a problem loading the details of the song")) << boxes[0];
}

// Every song of a generated station loads, and saving it unchanged keeps its row (but the stamps).
TEST(SongCardGenerated, EverySongLoadsAndSavesBackUnchanged)
{
    testsupport::ScriptedAnswerer answerer;
    stationgen::StationOptions options;
    options.DatabasePath = testsupport::TestPath(QStringLiteral("generated.mdb"));
    options.Songs = 60;
    options.Links = 5;
    options.RestrictedShare = 0.3;
    options.DatedShare = 0.3;
    stationgen::GenerateStation(options);
    // The generator leaves its station as the program database. This test uses it without the
    // fixture and has to clear it at the end.
    clsSVDatabase& db = *ProgramDatabase();
    SongCardData data;
    const SongCardLists lists = data.ReadLists();
    // Numbers a Null of which the card shows as an empty box (saved as 0), the throw the blank card
    // shows as 100, and the hours as the card reads them.
    const QString columns = QStringLiteral(
        "ItemNumber, GUID, ifnull(Media, 0), ifnull(MediaItemNumber, 0), ifnull(MediaTrackNumber, 0), TitleNumber, "
        "ArtistNumber1, ifnull(ArtistNumber2, 0), ifnull(ArtistNumber3, 0), Category, Type, Gender, StartDate, "
        "EndDate, Styles, ifnull(Throw, 100), ifnull(CollectionNumber, 0), OriginallyAdded, HourRestrictions1, "
        "HourRestrictions2, HourRestrictions3, HourRestrictions4, HourRestrictions5, HourRestrictions6, "
        "HourRestrictions7");
    auto rows = [&] {
        QStringList out;
        jet::RecordsetPtr rs = db.SVDatabase->OpenSnapshot("SELECT " + columns + " FROM Songs ORDER BY ItemNumber");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList row;
            // The query has 18 plain columns and then the seven hour texts, indexes 18 to 24.
            // Those seven pass through the card's own reading and writing, so texts that allow the
            // same hours compare equal. A new column must go before them.
            for (int i = 0; i < rs->FieldCount(); ++i)
                row << (i < rs->FieldCount() - 7
                            ? rs->Value(i).toString()
                            : ItemCardEncodings::HoursToStored(ItemCardEncodings::HoursFromStored(rs->Value(i))));
            out << row.join('|');
        }
        return out;
    };
    const QStringList before = rows();
    // The count is fixed first, because two empty lists would compare equal as well.
    ASSERT_EQ(before.size(), 60);
    jet::RecordsetPtr numbers = db.SVDatabase->OpenSnapshot("SELECT ItemNumber FROM Songs ORDER BY ItemNumber");
    int saved = 0;
    for (; !numbers->IsEOF(); numbers->MoveNext()) {
        SongCardValues values;
        const int32_t number = numbers->Value(0).toInt();
        ASSERT_TRUE(data.Load(number, lists, values));
        // A 0 here would mean a blank card, for which Load also returns true, and the comparison
        // would no longer be about this song.
        ASSERT_EQ(values.CurrentSongNumber, number);
        const SaveResult result = data.Save(values, lists, false);
        EXPECT_TRUE(result.Result) << number << " " << result.Message.toStdString();
        saved += result.Result ? 1 : 0;
    }
    EXPECT_EQ(saved, 60);
    EXPECT_EQ(rows(), before);
    // The recordset was opened on the program database, so it is let go before that database is
    // cleared.
    numbers.reset();
    SetProgramDatabase(nullptr);
}

} // namespace
