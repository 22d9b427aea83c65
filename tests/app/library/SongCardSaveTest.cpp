// The song card's save: its checks in order, the rows it writes (read back with sqlite3), the
// number rules, the album question, the collection and deck moves and the history entries.

#include "SongCardTestSupport.h"

#include <functional>

using namespace SongCard;
using namespace songcardtest;

namespace {

// Adds two helpers for reading results to the shared fixture. Tests compare the whole list of
// history lines, so an extra entry fails just as a missing one does.
class SaveTest : public SongCardTest {
protected:
    // The history entries as "code text notes result".
    QStringList HistoryLines() const
    {
        QStringList lines;
        // A successful edit of song 120 reads "32 Song Edited [120 - Blue Sky] 1"; the last number
        // is 0 for a save that was rolled back. Text and notes are filled in by one arg call, so a
        // place marker inside the text is not replaced by the notes.
        for (const ActivityHistoryEntry& e : history->Entries)
            lines << QStringLiteral("%1 %2 [%3] %4").arg(e.ActionCode).arg(e.ActionText, e.Notes).arg(e.Result);
        return lines;
    }
    int64_t Count(const QString& sql) { return Scalar(sql).toLongLong(); }
};

// A card changed so that one check refuses it.
struct CheckCase {
    const char* name;
    // Spoils an otherwise valid new card, so the refusal can come from this change alone.
    std::function<void(SongCardValues&)> change;
    Focus focus;
    const char* message;
    // The icon part of the box value, without its buttons.
    int icon;
};

TEST_F(SaveTest, ChecksRefuseInTheirOrderAndWriteNothing)
{
    // The third case spoils two fields to fix the order: the category is reported before the
    // title. Values that no list entry carries count as no choice, as with category 3 and with
    // Ticked[1], which is style 2.
    const CheckCase cases[] = {
        {"no category", [](SongCardValues& v) { v.Category = NoChoice; }, Focus::Category,
         "You must choose a Category for this song", ui::vbInformation},
        {"category no entry carries", [](SongCardValues& v) { v.Category = 3; }, Focus::Category,
         "You must choose a Category for this song", ui::vbInformation},
        {"category before title", [](SongCardValues& v) { v.Category = NoChoice, v.Title.clear(); }, Focus::Category,
         "You must choose a Category for this song", ui::vbInformation},
        {"no type", [](SongCardValues& v) { v.Type = NoChoice; }, Focus::Type, "You must choose a Type for this song",
         ui::vbInformation},
        {"no media", [](SongCardValues& v) { v.Media = NoChoice; }, Focus::Media,
         "You must choose a Media for this song", ui::vbInformation},
        {"media item 0 though the track is set",
         [](SongCardValues& v) { v.Media = 1, v.ItemNumber = "0", v.TrackNumber = "4"; }, Focus::ItemNumber,
         "You must select an Item number for this song", ui::vbInformation},
        {"media track empty", [](SongCardValues& v) { v.Media = 3, v.ItemNumber = "12", v.TrackNumber = ""; },
         Focus::TrackNumber, "You must select an Track number for this song", ui::vbInformation},
        {"blank title", [](SongCardValues& v) { v.Title = "   "; }, Focus::Title,
         "You must enter a Title for this song", ui::vbInformation},
        {"blank first artist", [](SongCardValues& v) { v.Artists[0] = " ", v.Artists[1] = "Jo Bloggs"; },
         Focus::Artist1, "You must enter a primary Artist for this song", ui::vbInformation},
        {"styles chosen, none ticked", [](SongCardValues& v) { v.Styles.HasStyles = true; }, Focus::Styles,
         "You have not selected any Styles to use", ui::vbExclamation},
        {"styles chosen, only a style no entry carries",
         [](SongCardValues& v) { v.Styles.HasStyles = true, v.Styles.Ticked[1] = true; }, Focus::Styles,
         "You have not selected any Styles to use", ui::vbExclamation},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        SongCardValues values = NewSong();
        c.change(values);
        // Drops the boxes of the case before, so the single box counted below belongs to this
        // save.
        answerer.Forget();
        const SaveResult result = data->Save(values, lists, false);
        EXPECT_FALSE(result.Result);
        EXPECT_EQ(result.Stop, SaveStop::CheckFailed);
        EXPECT_EQ(result.FocusOn, c.focus);
        EXPECT_EQ(result.Message, QString::fromLatin1(c.message));
        ASSERT_EQ(answerer.Boxes().size(), 1);
        EXPECT_EQ(answerer.Boxes().at(0).prompt, QString::fromLatin1(c.message));
        // The mask 0x70 keeps the icon bits of a Visual Basic box value, 48 for exclamation and 64
        // for information. The button set lies below these bits and the default button above them.
        EXPECT_EQ(answerer.Boxes().at(0).buttons & 0x70, c.icon);
        EXPECT_TRUE(values.SongNumber.isEmpty()); // no number given
    }
    // The fixture's two songs and two titles are still alone. These checks also leave no history
    // entry, unlike a refusal by a collection, which leaves one with result 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongTitles"), 2);
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(SaveTest, ANewSongGetsTheNextNumberItsRowsAndHistory31)
{
    // The outer spaces are trimmed for the title row but stay in the history note, which is why
    // the expected line at the end of the test has them.
    SongCardValues values = NewSong(QStringLiteral("  Green Field "), QStringLiteral("New Artist"));
    // The second box stays empty and is stored as 0, while the third keeps its own column: artists
    // are not moved up to close a gap.
    values.Artists[2] = QStringLiteral("The Band");
    values.Media = 3;
    values.ItemNumber = QStringLiteral("12");
    values.TrackNumber = QStringLiteral("4");
    values.AlbumTitle = QStringLiteral(" Fresh ");
    values.Year = QStringLiteral("2001");
    // The row gets 98: the field holds whole numbers and the half is not rounded up.
    values.BPM = QStringLiteral("98.5");
    // Stored as text, so the leading zeros survive.
    values.HDReference = QStringLiteral("0042");
    values.Category = 2;
    values.Gender = 1;
    values.Type = 4;
    // Start and end become one number, 2 * 10 + 5 = 25.
    values.Characteristics[0] = {2, 5};
    values.SeparationOverride = true;
    // Typed in hours and stored in minutes: 3 * 60 = 180.
    values.SeparationOverrideHours = QStringLiteral("3");
    values.Hours[0] = ItemCardEncodings::HoursFromStored(QStringLiteral("ABC"));
    values.StartDateTicked = true;
    values.StartDate = QDate(2026, 4, 1);
    values.Styles.HasStyles = true;
    // Indexes 2 and 63 become the third and the sixty-fourth character of the stored text, with
    // spaces in the other places. The last index also shows that the text is written at full
    // length.
    values.Styles.Ticked[2] = values.Styles.Ticked[63] = true;
    values.Throw = QStringLiteral("55");
    // Longer than the row keeps: the text is cut to 250 characters and the save still succeeds.
    values.Composer = QString(300, QLatin1Char('c'));
    values.Length = QStringLiteral("00:03:20.50");
    values.EndingType = 8;
    values.NotesRtf = QStringLiteral("{\\rtf1 hello}");

    const SaveResult result = data->Save(values, lists, false);
    EXPECT_TRUE(result.Result) << result.Message.toStdString();
    EXPECT_EQ(result.Stop, SaveStop::None);
    EXPECT_TRUE(result.NewRow);
    // The fixture's songs are 120 and 121, so the next number is 122. Save also writes it into the
    // caller's card.
    EXPECT_EQ(result.SongNumber, 122);
    EXPECT_EQ(values.SongNumber, "122");
    EXPECT_EQ(values.CurrentSongNumber, 0); // the card keeps the number it was loaded with

    // The added stamp 46095.3960069444 is 14 March 2026 at 09:30:15, since that fraction of a day
    // is 34215 seconds. The last-edited columns stay empty on a new row. The hour text ABC is
    // padded with spaces to 24 characters.
    EXPECT_EQ(Sqlite("SELECT ItemNumber, Media, MediaItemNumber, MediaTrackNumber, ArtistNumber2, ArtistNumber3, "
                     "Year, HDReference, BPM, Characteristic1, Characteristic2, Category, Gender, Type, "
                     "SeparationOverride, HourRestrictions1, Throw, length(Composer), EndingType, Length, "
                     "LastEdited, LastEditedDate IS NULL, CollectionNumber, Notes, OriginallyAddedDate, "
                     "EndDate IS NULL FROM Songs WHERE ItemNumber = 122"),
              "122|3|12|4|0|1|2001|0042|98|25|0|2|1|4|180|ABC                     |55|250|8|200.5||1|0|{\\rtf1 "
              "hello}|46095.3960069444|1\n");
    EXPECT_EQ(Sqlite("SELECT Styles FROM Songs WHERE ItemNumber = 122"),
              "  Y                                                            Y\n");
    // A whole day number without a time: 46113 is 1 April 2026.
    EXPECT_EQ(Sqlite("SELECT StartDate FROM Songs WHERE ItemNumber = 122"), "46113.0\n");
    // 36 characters is the length of a GUID with hyphens and without braces.
    EXPECT_EQ(Sqlite("SELECT length(GUID), length(OriginallyAdded) > 0 FROM Songs WHERE ItemNumber = 122"), "36|1\n");
    // The trimmed title and artist rows were added; the third artist found.
    EXPECT_EQ(Sqlite("SELECT t.ItemTitle, a.ArtistName FROM Songs s, SongTitles t, Artists a WHERE s.ItemNumber = "
                     "122 AND t.TitleNumber = s.TitleNumber AND a.ArtistNumber = s.ArtistNumber1"),
              "Green Field|New Artist\n");
    EXPECT_EQ(Sqlite("SELECT AlbumTitle FROM Albums WHERE Media = 3 AND ItemNumber = 12"), "Fresh\n");
    // In the deck of its category.
    EXPECT_EQ(Sqlite("SELECT Category FROM SongDeck WHERE ItemNumber = 122"), "2\n");
    EXPECT_EQ(HistoryLines(), QStringList{"31 Song Added [122 -   Green Field ] 1"});
}

TEST_F(SaveTest, AnEditedSongKeepsItsAddedStampAndGuidAndWritesHistory32)
{
    // The stamp differs from the fixture's time, so a save that wrote the added columns again
    // would show up below.
    Exec("UPDATE Songs SET OriginallyAdded = 'Ann', OriginallyAddedDate = 46001.5 WHERE ItemNumber = 120");
    // The number box is left as loaded. It still names song 120, so the save edits that row and
    // asks nothing.
    SongCardValues values = Loaded(120);
    const SaveResult result = data->Save(values, lists, false);
    EXPECT_TRUE(result.Result);
    EXPECT_FALSE(result.NewRow);
    EXPECT_EQ(
        Sqlite("SELECT GUID, OriginallyAdded, OriginallyAddedDate, length(LastEdited) > 0, LastEditedDate FROM Songs "
               "WHERE ItemNumber = 120"),
        "{guid-120}|Ann|46001.5|1|46095.3960069444\n");
    EXPECT_EQ(Sqlite("SELECT LastEdited FROM Songs WHERE ItemNumber = 120"),
              SongCardData::StampName() + QStringLiteral("\n"));
    EXPECT_EQ(HistoryLines(), QStringList{"32 Song Edited [120 - Blue Sky] 1"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 2);
}

TEST_F(SaveTest, ATitleInOtherLetterCaseKeepsItsNumberAndTakesTheNewSpelling)
{
    // Titles are matched without regard to letter case, and the row that is found takes the new
    // spelling. Songs share titles by number, so the spelling reaches the other songs that use the
    // row and no third title appears.
    SongCardValues values = NewSong(QStringLiteral("RED sun"));
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(Sqlite("SELECT TitleNumber FROM Songs WHERE ItemNumber = 122"), "2\n");
    EXPECT_EQ(Sqlite("SELECT ItemTitle FROM SongTitles WHERE TitleNumber = 2"), "RED sun\n");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongTitles"), 2);
    // Song 121 shares it.
    EXPECT_EQ(Loaded(121).Title, "RED sun");
}

TEST_F(SaveTest, TheStoredValuesOfTheCardsChoices)
{
    struct Case {
        const char* name;
        // The value for UseSingleCharacteristics, set anew for each case because it decides how
        // start and end are stored.
        int16_t single;
        std::function<void(SongCardValues&)> change;
        // Placed after SELECT as it stands, so it can be an expression, such as
        // length(trim(Styles)) for a text that has to be blank.
        const char* query; // of song 122
        const char* expected;
    };
    // Among the edges, 12abc is read as 12, and 99999 is held at 32767, the top of a signed 16-bit
    // field. An unticked end date is stored as Null whatever its box holds. A barred day is stored
    // as 24 spaces and not as Null, because a Null would load as a day with every hour allowed.
    const Case cases[] = {
        {"single characteristic", 1,
         [](SongCardValues& v) {
             // With the setting on, the end of 1 is ignored and the start fills both digits.
             v.Characteristics[0] = {3, 1};
         },
         "Characteristic1", "33"},
        {"start and end", 0,
         [](SongCardValues& v) {
             v.Characteristics[2] = {2, 5};
         },
         "Characteristic3", "25"},
        {"not set", 0,
         [](SongCardValues& v) {
             v.Characteristics[0] = {0, 0};
         },
         "Characteristic1", "0"},
        {"no entry chosen", 0,
         [](SongCardValues& v) {
             // A box without a choice gives -1. It has to become 0 before the digits are put
             // together, or the sum would be -1 * 10 - 1 = -11.
             v.Characteristics[0] = {-1, -1};
         },
         "Characteristic1", "0"},
        {"separation unticked", 0,
         [](SongCardValues& v) { v.SeparationOverride = false, v.SeparationOverrideHours = "3"; }, "SeparationOverride",
         "0"},
        {"separation 1.5 hours", 0,
         [](SongCardValues& v) { v.SeparationOverride = true, v.SeparationOverrideHours = "1.5"; },
         "SeparationOverride", "90"},
        {"no styles whatever is ticked", 0,
         [](SongCardValues& v) { v.Styles.HasStyles = false, v.Styles.Ticked[0] = true; }, "length(trim(Styles))", "0"},
        {"empty artist boxes 2 and 3", 0, [](SongCardValues&) {}, "ArtistNumber2 || '/' || ArtistNumber3", "0/0"},
        {"throw read as a number", 0, [](SongCardValues& v) { v.Throw = "12abc"; }, "Throw", "12"},
        {"unticked end date", 0, [](SongCardValues& v) { v.EndDate = QDate(2030, 1, 1); }, "EndDate IS NULL", "1"},
        {"bpm too big for the field", 0, [](SongCardValues& v) { v.BPM = "99999"; }, "BPM", "32767"},
        {"hours barred all day", 0, [](SongCardValues& v) { v.Hours[6] = ItemCardEncodings::NoHours(); },
         "HourRestrictions7", "                        "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is deleted and its number typed in below, so each case adds song 122 anew and
        // the query can name it.
        Exec("DELETE FROM Songs WHERE ItemNumber = 122");
        db->UseSingleCharacteristics = c.single;
        SongCardValues values = NewSong();
        values.SongNumber = QStringLiteral("122");
        c.change(values);
        ASSERT_TRUE(data->Save(values, lists, false).Result);
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT %1 FROM Songs WHERE ItemNumber = 122").arg(c.query)),
                  QString::fromLatin1(c.expected) + QStringLiteral("\n"));
    }
}

TEST_F(SaveTest, OnlyPlayoutItemsStoreNoMediaAndSkipTheTypeAndMediaChecks)
{
    db->DBOnlyAllowHardDiskItems = 1;
    SongCardValues values = NewSong();
    values.Media = 3;
    // An item number of 0 would stop an ordinary save, and so would the missing type below. That
    // this save goes through shows both checks are skipped.
    values.ItemNumber = QStringLiteral("0");
    values.TrackNumber = QStringLiteral("9");
    values.Type = NoChoice;
    const SaveResult result = data->Save(values, lists, false);
    ASSERT_TRUE(result.Result);
    // Save changes the caller's card as well, so the media boxes agree with the zeros in the row.
    EXPECT_EQ(values.Media, 0);
    EXPECT_TRUE(values.ItemNumber.isEmpty());
    EXPECT_TRUE(values.TrackNumber.isEmpty());
    EXPECT_EQ(Sqlite("SELECT Media, MediaItemNumber, MediaTrackNumber, Type FROM Songs WHERE ItemNumber = 122"),
              "0|0|0|0\n");
}

TEST_F(SaveTest, ANumberChangeAsksAndMakesACopy)
{
    struct Case {
        int16_t warn;
        QList<int> answers;
        bool saved;
        int questions;
    };
    // Warned and agreed, warned and declined, and not warned. The first and the last make the
    // copy.
    const Case cases[] = {{1, {ui::vbYes}, true, 1}, {1, {ui::vbNo}, false, 1}, {0, {}, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warn * 10 + c.answers.size());
        // Number 300 has to be free, or the save would be refused as taken before the question is
        // reached.
        Exec("DELETE FROM Songs WHERE ItemNumber = 300");
        history->Entries.clear();
        answerer.Forget();
        db->ItemsWarnWhenChangingItemNumber = c.warn;
        answerer.answers = c.answers;
        SongCardValues values = Loaded(120);
        // The card still remembers 120 as the number it was loaded with. The typed 300 differs
        // from it, and that difference is what makes the save a number change.
        values.SongNumber = QStringLiteral("300");
        const SaveResult result = data->Save(values, lists, false);
        EXPECT_EQ(result.Result, c.saved);
        EXPECT_EQ(answerer.Boxes().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(answerer.Boxes().at(0).prompt,
                      "Changing the Song Number will not change the number of the Song - it will create a duplicate "
                      "copy of this Song's details and save them with the new number leaving the original "
                      "unaltered.\n\nAre you sure you want to continue?");
            // No is the second button and the default, so pressing Enter does not make a copy.
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        }
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs WHERE ItemNumber = 300"), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_TRUE(result.NewRow);
            // The copy is a song of its own, so the GUID of song 120 must not go with it.
            EXPECT_NE(Sqlite("SELECT GUID FROM Songs WHERE ItemNumber = 300"), "{guid-120}\n");
            EXPECT_EQ(history->Entries.size(), 1u);
            // Code 31 is the entry for an added song: a copy counts as new although its card was
            // loaded from a stored one.
            EXPECT_EQ(history->Entries[0].ActionCode, 31);
        } else {
            EXPECT_EQ(result.Stop, SaveStop::NumberDeclined);
        }
        // The original has to stay as it was whatever the answer: same GUID and no last-edited
        // stamp.
        EXPECT_EQ(Sqlite("SELECT GUID, LastEditedDate IS NULL FROM Songs WHERE ItemNumber = 120"), "{guid-120}|1\n");
    }
    // A blank card never asks.
    answerer.Forget();
    db->ItemsWarnWhenChangingItemNumber = 1;
    // This card was not loaded from a song, so there is no old number to depart from. Typing 400
    // picks a number instead of changing one.
    SongCardValues fresh = NewSong();
    fresh.SongNumber = QStringLiteral("400");
    EXPECT_TRUE(data->Save(fresh, lists, false).Result);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(SaveTest, ANumberNamingAnotherSongIsRefused)
{
    struct Case {
        const char* name;
        int load; // 0: a blank card
        const char* typed;
        SaveStop stop;
    };
    // 4294967296 is 2 to the power of 32 and would wrap to 0 in a 32-bit number, passing for a
    // card without a number, so it is refused as too large. 1e999 does read as 0, and its title is
    // emptied below so that the case ends in a failed check and adds no song.
    const Case cases[] = {
        {"blank card typing a stored number", 0, "121", SaveStop::NumberTaken},
        {"loaded song typing another's number", 120, "121", SaveStop::NumberTaken},
        {"leading number read", 120, "121abc", SaveStop::NumberTaken},
        {"beyond 32 bits", 0, "4294967296", SaveStop::NumberTooLarge},
        {"far beyond a double", 0, "1e999", SaveStop::CheckFailed}, // reads as 0: a new song, title empty
    };
    // The question is switched on, so the single box counted below proves that a taken number is
    // refused before the question is put.
    db->ItemsWarnWhenChangingItemNumber = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerer.Forget();
        SongCardValues values = c.load ? Loaded(c.load) : NewSong();
        if (c.stop == SaveStop::CheckFailed)
            values.Title.clear();
        values.SongNumber = QString::fromLatin1(c.typed);
        const SaveResult result = data->Save(values, lists, false);
        EXPECT_FALSE(result.Result);
        EXPECT_EQ(result.Stop, c.stop);
        ASSERT_EQ(answerer.Boxes().size(), 1); // the refusal only, no number question
        if (c.stop != SaveStop::CheckFailed) {
            EXPECT_EQ(result.FocusOn, Focus::SongNumber);
        }
    }
    // Song 121 keeps its title, artist and category and has no edit stamp, so nothing from the
    // other cards reached it.
    EXPECT_EQ(Sqlite("SELECT TitleNumber, ArtistNumber1, Category, LastEditedDate IS NULL FROM Songs WHERE "
                     "ItemNumber = 121"),
              "2|9|2|1\n");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 2);
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(SaveTest, SavingAgainEditsTheRowTheCardWrote)
{
    db->ItemsWarnWhenChangingItemNumber = 1;
    // A new song saved twice: the second save edits it.
    SongCardValues fresh = NewSong();
    ASSERT_TRUE(data->Save(fresh, lists, false).Result);
    // The card remembers the row it wrote here, while CurrentSongNumber stays 0. Without this the
    // second save would find 122 stored and refuse it as the number of another song.
    EXPECT_EQ(fresh.SavedSongNumber, 122);
    fresh.OtherLocations = QStringLiteral("second");
    const SaveResult again = data->Save(fresh, lists, false);
    EXPECT_TRUE(again.Result);
    EXPECT_FALSE(again.NewRow);
    EXPECT_EQ(Sqlite("SELECT OtherLocations FROM Songs WHERE ItemNumber = 122"), "second\n");
    // A copy under a new number: saving again asks again, then edits the copy.
    answerer.answers = {ui::vbYes, ui::vbYes};
    SongCardValues copy = Loaded(120);
    copy.SongNumber = QStringLiteral("300");
    ASSERT_TRUE(data->Save(copy, lists, false).Result);
    copy.OtherLocations = QStringLiteral("copy");
    const SaveResult copyAgain = data->Save(copy, lists, false);
    EXPECT_TRUE(copyAgain.Result);
    EXPECT_FALSE(copyAgain.NewRow);
    EXPECT_EQ(answerer.Boxes().size(), 2); // the number question both times
    EXPECT_EQ(Sqlite("SELECT OtherLocations FROM Songs WHERE ItemNumber = 300"), "copy\n");
    // The fixture's two songs, 122 and 300: neither second save added a row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 4);
    EXPECT_EQ(HistoryLines(),
              (QStringList{"31 Song Added [122 - Green Field] 1", "32 Song Edited [122 - Green Field] 1",
                           "31 Song Added [300 - Blue Sky] 1", "32 Song Edited [300 - Blue Sky] 1"}));
}

TEST_F(SaveTest, ACollectionOfAnotherCategoryIsRefusedAndNothingStays)
{
    // Title and artist are both unknown to the database, so a save that kept part of its work
    // would leave a row behind for the counts below to find.
    SongCardValues values = NewSong(QStringLiteral("Brand New Title"), QStringLiteral("Brand New Artist"));
    values.Collection = 6; // of category 2; the song is in 1
    QList<int> levels;     // the message comes after the rollback
    // Runs when the box is shown. Level 0 means that no transaction is open, so none is held while
    // the user reads the message.
    answerer.onAsked = [&](const testsupport::AskedDialog&) { levels << db->SVDatabase->TransactionLevel(); };
    const SaveResult result = data->Save(values, lists, false);
    EXPECT_EQ(levels, QList<int>{0});
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(result.Stop, SaveStop::OtherCategory);
    EXPECT_EQ(result.FocusOn, Focus::Collection);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"The collection that you have specified is for a different category."});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongTitles WHERE ItemTitle = 'Brand New Title'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Artists"), 2);
    // The attempt is logged all the same, with result 0 and the number the song would have had,
    // though no row carries that number.
    EXPECT_EQ(HistoryLines(), QStringList{"31 Song Added [122 - Brand New Title] 0"});

    // A collection that is no longer stored is said, as the link card says it.
    answerer.Forget();
    // The same card is saved again after the refusal. A collection that is gone has its own stop
    // value and sends the focus to the same box.
    values.Collection = 99;
    const SaveResult gone = data->Save(values, lists, false);
    EXPECT_EQ(gone.Stop, SaveStop::CollectionMissing);
    EXPECT_EQ(gone.FocusOn, Focus::Collection);
    EXPECT_EQ(
        answerer.BoxTexts(),
        QStringList{"The collection that you have specified no longer exists. Choose another collection, or none."});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs"), 2);
}

TEST_F(SaveTest, AFullCollectionIsRefusedAndTheSongKeepsItsDeckPlace)
{
    QStringList members; // fifty other songs fill collection 5
    for (int i = 1; i <= 50; ++i)
        members << QStringLiteral("ItemNumber%1 = %2").arg(i).arg(1000 + i);
    // A collection holds its members in the columns ItemNumber1 to ItemNumber50. They get the
    // numbers 1001 to 1050, and although no such songs are stored, the columns count as taken.
    Exec(QStringLiteral("UPDATE SongCollections SET %1 WHERE CollectionNumber = 5").arg(members.join(", ")));
    SongCardValues first = Loaded(120);
    ASSERT_TRUE(data->Save(first, lists, false).Result); // into the deck of category 1
    const QString deckBefore = Sqlite("SELECT Category, Position FROM SongDeck WHERE ItemNumber = 120");
    // Makes sure there is a deck place in category 1 to lose. Without one, two empty results would
    // compare equal later on.
    ASSERT_EQ(deckBefore.left(2), "1|");
    answerer.Forget();
    history->Entries.clear();

    SongCardValues values = Loaded(120);
    values.Collection = 5;
    // A second change next to the collection shows that a refusal takes back the whole edit and
    // not just the membership.
    values.OtherLocations = QStringLiteral("changed");
    const SaveResult result = data->Save(values, lists, false);
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(result.Stop, SaveStop::CollectionFull);
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"There is no room left in this collection for another Song"});
    EXPECT_EQ(Sqlite("SELECT ifnull(CollectionNumber, 0), ifnull(OtherLocations, '') = '' FROM Songs WHERE "
                     "ItemNumber = 120"),
              "0|1\n");
    // Joining a collection takes a song out of the deck. The refused save must leave it at the
    // same position, not merely somewhere in the deck again.
    EXPECT_EQ(Sqlite("SELECT Category, Position FROM SongDeck WHERE ItemNumber = 120"), deckBefore);
    EXPECT_EQ(HistoryLines(), QStringList{"32 Song Edited [120 - Blue Sky] 0"});
}

TEST_F(SaveTest, DeckAndCollectionMoves)
{
    // Into a collection: out of the deck, a member of the collection.
    SongCardValues values = Loaded(120);
    // Collection 7 belongs to category 1, the song's own, and its first member column is free, so
    // song 120 lands there.
    values.Collection = 7;
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(Sqlite("SELECT CollectionNumber FROM Songs WHERE ItemNumber = 120"), "7\n");
    EXPECT_EQ(Sqlite("SELECT ItemNumber1 FROM SongCollections WHERE CollectionNumber = 7"), "120\n");
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM SongDeck WHERE ItemNumber = 120"), "0\n");
    // Out again, and to another category: in that category's deck, no collection.
    values = Loaded(120);
    EXPECT_EQ(values.Collection, 7);
    values.Collection = 0;
    // The song leaves the collection and changes category in one save. The old member column has
    // to be emptied, and the song goes into the deck of category 2, not back into that of 1.
    values.Category = 2;
    ASSERT_TRUE(data->Save(values, lists, false).Result);
    EXPECT_EQ(Sqlite("SELECT ifnull(ItemNumber1, 0) FROM SongCollections WHERE CollectionNumber = 7"), "0\n");
    EXPECT_EQ(Sqlite("SELECT Category FROM SongDeck WHERE ItemNumber = 120"), "2\n");
}

TEST_F(SaveTest, TheAlbumQuestion)
{
    struct Case {
        const char* name;
        QList<int> answers;
        const char* album;
        int questions;
        int64_t rowsAfter;
    };
    // Spaces alone count as cleared. A changed title is written without a question, and that case
    // runs last because the final query reads the row it leaves.
    const Case cases[] = {
        {"cleared, Yes removes", {ui::vbYes}, "  ", 1, 0},
        {"cleared, No keeps", {ui::vbNo}, "", 1, 1},
        {"changed", {}, "Other Title", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from one album row that matches the song's media 1 and item 8. Without
        // the match the card would load no title that could be cleared.
        Exec("DELETE FROM Albums");
        Exec("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (1, 8, 'Old Title')");
        Exec("UPDATE Songs SET Media = 1, MediaItemNumber = 8, MediaTrackNumber = 2 WHERE ItemNumber = 120");
        answerer.Forget();
        answerer.answers = c.answers;
        QList<int> levels; // asked before the transaction begins
        answerer.onAsked = [&](const testsupport::AskedDialog&) { levels << db->SVDatabase->TransactionLevel(); };
        SongCardValues values = Loaded(120);
        EXPECT_EQ(values.AlbumTitle, "Old Title");
        values.AlbumTitle = QString::fromLatin1(c.album);
        EXPECT_TRUE(data->Save(values, lists, false).Result); // the song is saved either way
        ASSERT_EQ(answerer.Boxes().size(), c.questions);
        // Expects one 0 for each question asked, and an empty list when there was none.
        EXPECT_EQ(levels, QList<int>(c.questions, 0));
        if (c.questions) {
            EXPECT_EQ(answerer.Boxes().at(0).prompt,
                      "You have cleared the Album Title - Do you want to remove this album title from the system?");
        }
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Albums"), c.rowsAfter);
    }
    EXPECT_EQ(Sqlite("SELECT AlbumTitle FROM Albums WHERE Media = 1 AND ItemNumber = 8"), "Other Title\n");
}

TEST_F(SaveTest, ClearAfterNewBlanksTheCardUnlessItClosesAfterSaving)
{
    struct Case {
        int16_t clear;
        bool closeAfterSaveNew;
        int load;
        bool result;
        bool blanked;
    };
    // The first case blanks the card: the setting is on, the song is new and the card stays open.
    // Each of the others lacks one of these. Blanking gives a false result with its own stop
    // value, so a caller has to look at Stop before taking false for a refusal.
    const Case cases[] = {
        {1, false, 0, false, true},
        {1, true, 0, true, false},
        {1, false, 120, true, false},
        {0, false, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clear << c.closeAfterSaveNew << c.load);
        db->ItemsClearAfterNew = c.clear;
        SongCardValues values = c.load ? Loaded(c.load) : NewSong();
        const SaveResult result = data->Save(values, lists, c.closeAfterSaveNew);
        EXPECT_EQ(result.Result, c.result);
        EXPECT_EQ(result.Stop == SaveStop::BlankedForNext, c.blanked);
        // Save blanks the caller's values in place, title and number included, ready for the next
        // song.
        EXPECT_EQ(values.Title.isEmpty(), c.blanked);
        EXPECT_EQ(values.SongNumber.isEmpty(), c.blanked);
    }
}

TEST_F(SaveTest, ADatabaseFailureRollsBackAndIsReported)
{
    // Titles are handled before artists, so the save breaks off in the middle, with a title row
    // already added that has to be undone.
    Exec("DROP TABLE Artists");
    SongCardValues values = NewSong(QStringLiteral("Brand New Title"));
    // With a number typed in, both the count of stored rows and the history line can be checked
    // against 500.
    values.SongNumber = QStringLiteral("500");
    QList<int> levels; // the report comes after the rollback
    answerer.onAsked = [&](const testsupport::AskedDialog&) { levels << db->SVDatabase->TransactionLevel(); };
    const SaveResult result = data->Save(values, lists, false);
    EXPECT_EQ(levels, QList<int>{0});
    EXPECT_FALSE(result.Result);
    EXPECT_EQ(result.Stop, SaveStop::DatabaseFailure);
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    // The start of the text is compared, and the whole of it is printed if it does not match.
    EXPECT_TRUE(boxes[0].startsWith("There was a problem saving some of the songs information")) << boxes[0];
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Songs WHERE ItemNumber = 500"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SongTitles"), 2); // the title added before the failure is gone
    EXPECT_EQ(HistoryLines(), QStringList{"31 Song Added [500 - Brand New Title] 0"});
}

} // namespace
