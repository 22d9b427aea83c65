// The rule set records: their fields at fixed offsets (golden bytes and a second reader written
// from the layout tables, not from the accessors), new sets, and rows written and read back.

#include "app/clocks/RuleSetRecords.h"
#include "RuleSetSecondReader.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using namespace RuleSetRecords;

// ---- A station database -----------------------------------------------------------------------

class Station : public ::testing::Test {
protected:
    // Both calls must return 0. A failed ASSERT here skips the test body, but TearDown still runs,
    // so CloseSVDatabase is also called on a database that never opened.
    void SetUp() override
    {
        path = testsupport::TestPath("station.mdb");
        QString title = QStringLiteral("Rules FM");
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, title), 0);
        ASSERT_EQ(database.OpenSVDatabase(path, false), 0);
    }
    void TearDown() override { database.CloseSVDatabase(); }

    // The stored value of a column as an outside reader sees it.
    QVariant stored(const QString& table, const QString& column, const QString& reference)
    {
        // Table and column names are spliced into the text because SQL cannot bind identifiers as
        // parameters; only the reference is bound. Pass names written in the tests, not outside
        // input.
        jet::RecordsetPtr rs = database.SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT %1 FROM %2 WHERE Reference = ?").arg(column, table), {reference});
        // EXPECT records the failure and carries on, so the next line tests IsEOF again rather
        // than read a value from a row that is not there.
        EXPECT_FALSE(rs->IsEOF());
        return rs->IsEOF() ? QVariant() : rs->Value(0);
    }
    // Moves one of the database's open cursors to a row and hands back that same cursor, so the
    // position lasts until the next move. Rows inserted or changed by SQL do not go through the
    // cursor; the tests call Requery before seeking them. A missed seek is reported but does not
    // stop the test.
    jet::Recordset& seek(jet::RecordsetPtr& cursor, const QString& reference)
    {
        cursor->Seek(QStringLiteral("="), {reference});
        EXPECT_FALSE(cursor->NoMatch());
        return *cursor;
    }

    // Members are constructed in this order and destroyed in reverse, so the answerer exists
    // before the database does and outlives it.
    testsupport::ScriptedAnswerer answerer;
    QString path;
    clsSVDatabase database;
};

// ---- Golden bytes -----------------------------------------------------------------------------

// Writes one field on a zero record and checks that exactly the expected bytes changed.
template <typename Record> void expectOnly(const Record& record, int offset, std::initializer_list<uint8_t> bytes)
{
    // The expected image is built for the whole record, so a write that spills into a neighbouring
    // field fails just as a wrong value does. The offset plus the number of bytes must stay within
    // Record::Size, since the copy checks no bounds.
    std::vector<uint8_t> expected(Record::Size, 0);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + offset);
    // ASSERT returns from this helper only, at the first wrong byte. The caller's loop goes on to
    // its next case.
    for (int i = 0; i < Record::Size; ++i)
        ASSERT_EQ(record.Bytes[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << "byte " << i;
}

TEST(RuleSetGoldenBytes, ShowRulesSetFields)
{
    // Keep this a plain aggregate. The arrays behind the initializer lists live as long as the
    // cases only because they are brace-initialised in place; a constructor taking the list would
    // leave it pointing at arrays already gone.
    struct Case {
        const char* what;
        std::function<void(ShowRulesSet&)> write;
        int offset;
        std::initializer_list<uint8_t> bytes;
    };
    // Six arrays of 6-byte entries (minimum, maximum, weight as little-endian 16-bit words) start
    // at 0, 192, 384, 576, 768 and 960. CharMin follows at 1344 and CharMax at 1404, each 5 by 6
    // words with the first index running fastest: CharMin(2, 3) is word 1 + 2 * 5 = 11, so byte
    // 1344 + 22 = 1366.
    const Case cases[] = {
        {"song category 1 of a new set",
         [](ShowRulesSet& s) {
             SetEntry(s, SongCategoryLimits, 1, {1, 30, 10});
         },
         0,
         {0x01, 0x00, 0x1E, 0x00, 0x0A, 0x00}},
        {"song type 32",
         [](ShowRulesSet& s) {
             // Last entry of the second array: 192 + 31 * 6 = 378. The next byte after it, 384,
             // begins the link categories.
             SetEntry(s, SongTypeLimits, 32, {1, 10, 0});
         },
         378,
         {0x01, 0x00, 0x0A, 0x00, 0x00, 0x00}},
        {"link category 2, weight -2",
         [](ShowRulesSet& s) {
             // Entry 2 starts at 384 + 6 = 390. The weight is signed: -2 is 0xFFFE in two's
             // complement, stored low byte first as FE FF.
             SetEntry(s, LinkCategoryLimits, 2, {3, 4, -2});
         },
         390,
         {0x03, 0x00, 0x04, 0x00, 0xFE, 0xFF}},
        {"link type 1",
         [](ShowRulesSet& s) {
             SetEntry(s, LinkTypeLimits, 1, {2, 0, 0});
         },
         576,
         {0x02, 0x00}},
        {"medium 32 chosen",
         [](ShowRulesSet& s) {
             // 768 + 31 * 6 = 954. The mark for a chosen medium sits in the entry's second word,
             // so bytes 956 and 957 change and the first word stays zero.
             SetEntry(s, MediaFilter, 32, {0, 1, 0});
         },
         954,
         {0x00, 0x00, 0x01, 0x00}},
        {"style 64 chosen",
         [](ShowRulesSet& s) {
             // This array has 64 entries where the other five have 32, so its last one starts at
             // 960 + 63 * 6 = 1338 and ends right before CharMin.
             SetEntry(s, StyleFilter, 64, {0, 1, 0});
         },
         1338,
         {0x00, 0x00, 0x01, 0x00}},
        {"CharMin(1, 1)", [](ShowRulesSet& s) { SetCharMin(s, 1, 1, 0x0102); }, 1344, {0x02, 0x01}},
        {"CharMin(2, 3)", [](ShowRulesSet& s) { SetCharMin(s, 2, 3, 7); }, 1366, {0x07, 0x00}},
        {"CharMax(1, 1)", [](ShowRulesSet& s) { SetCharMax(s, 1, 1, 10); }, 1404, {0x0A, 0x00}},
        {"CharMax(5, 6), the record's last field",
         [](ShowRulesSet& s) { SetCharMax(s, 5, 6, -300); },
         1462,
         {0xD4, 0xFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRulesSet set;
        c.write(set);
        expectOnly(set, c.offset, c.bytes);
    }
}

TEST(RuleSetGoldenBytes, StationRulesSetFields)
{
    struct Case {
        const char* what;
        std::function<void(StationRulesSet&)> write;
        int offset;
        std::initializer_list<uint8_t> bytes;
    };
    // A follow text is 32 elements of 32 UTF-16 characters, 64 bytes an element: "5 after 3" is 2
    // * 64 + 4 * 2 = 136. The element is the earlier item, the character the later one. The texts
    // start at 0, 2048 and 5352, so the link types do not directly follow the song types.
    // CharacteristicFollow lies between them with its first index fastest, and its true is the
    // word -1 (FF FF), not 1.
    const Case cases[] = {
        {"category 5 barred after 3",
         [](StationRulesSet& s) { SetFollowBarred(s, SongCategoryFollow, 3, 5, true); },
         136,
         {0x31, 0x00}},
        {"song type 1 allowed after 1",
         [](StationRulesSet& s) { SetFollowBarred(s, SongTypeFollow, 1, 1, false); },
         2048,
         {0x30, 0x00}},
        {"link type 32 barred after 32",
         [](StationRulesSet& s) { SetFollowBarred(s, LinkTypeFollow, 32, 32, true); },
         7398,
         {0x31, 0x00}},
        {"a follow character beyond Latin-1",
         [](StationRulesSet& s) { SetFollowCharacter(s, SongTypeFollow, 2, 3, u'\u20AC'); },
         2048 + 64 + 4,
         {0xAC, 0x20}},
        {"CharacteristicFollow(1, 1, 1)",
         [](StationRulesSet& s) { SetCharacteristicFollow(s, 1, 1, 1, true); },
         4096,
         {0xFF, 0xFF}},
        {"CharacteristicFollow(2, 3, 4)",
         [](StationRulesSet& s) { SetCharacteristicFollow(s, 2, 3, 4, true); },
         4096 + 2 * (1 + 10 + 90),
         {0xFF, 0xFF}},
        {"CharacteristicFollow(5, 6, 6), before the reserved area",
         [](StationRulesSet& s) { SetCharacteristicFollow(s, 5, 6, 6, true); },
         4454,
         {0xFF, 0xFF}},
        {"SearchDepth(1)", [](StationRulesSet& s) { SetSearchDepth(s, 1, 50); }, 5224, {0x32, 0x00}},
        {"SearchDepth(32): the first 40 songs",
         [](StationRulesSet& s) { SetSearchDepth(s, 32, -40); },
         5286,
         {0xD8, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh zero record for each case; a shared one would carry earlier writes into the
        // comparison.
        StationRulesSet set;
        c.write(set);
        expectOnly(set, c.offset, c.bytes);
    }
}

TEST(RuleSetGoldenBytes, TwoHoursOfALastGuideAreStoredAsBinary32)
{
    CategoryRules rules;
    RuleProperties guide;
    // 2112 is 0x0840, stored as 40 08 at the start of the entry. The hours are a float at byte 8
    // of the entry: 2.0 is 0x40000000, so only its last byte is set.
    RuleRecords::SetCode(guide, 2112);
    RuleRecords::SetHours(guide, 2.0F);
    // Entries are 52 bytes and alternate rule, guide, rule, guide, so guide n starts at (2n - 1) *
    // 52. For guide 32 that is 63 * 52 = 3276.
    RuleRecords::SetEntry(rules, RuleRecords::GuidesList, 32, guide);
    // Guide 32 is the block's last entry: 3276 to 3327.
    expectOnly(rules, 3276, {0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x40});
}

TEST(RuleSetFields, IndicesOutsideTheirRangesReadZeroAndWriteNothing)
{
    ShowRulesSet show;
    StationRulesSet station;
    // 33 is one past the arrays of 32, but it is a valid style and a valid category column. Those
    // calls take 65 in its place, one past their own range of 64.
    for (int bad : {0, -1, 33, 65}) {
        SetEntry(show, SongCategoryLimits, bad, {1, 1, 1});
        SetEntry(show, StyleFilter, bad == 33 ? 65 : bad, {1, 1, 1});
        SetCharMin(show, bad, 1, 5);
        SetCharMax(show, 1, bad, 5);
        SetFollowBarred(station, SongCategoryFollow, bad, 1, true);
        SetFollowBarred(station, LinkTypeFollow, 1, bad, true);
        // Here the first index, 6, is also outside its range of 1 to 5.
        SetCharacteristicFollow(station, 6, 1, bad, true);
        SetSearchDepth(station, bad, 9);
        EXPECT_EQ(CategoryRulesColumn(bad == 33 ? 65 : bad), QString());
        EXPECT_EQ(CategoryRulesColumnOf(false, bad), -1);
        EXPECT_EQ(ColumnCategory(bad == 33 ? 65 : bad), 0);
    }
    // The arrays are numbered 0 to 5 and the follow texts 0 to 2, so these casts make the first
    // selector past each end.
    SetEntry(show, static_cast<ShowRuleArray>(6), 1, {1, 1, 1});
    SetFollowBarred(station, static_cast<FollowText>(3), 1, 1, true);
    // Comparing with fresh records covers the whole of both sets, so a stray write made by one of
    // the calls above would show here.
    EXPECT_TRUE(show == ShowRulesSet());
    EXPECT_TRUE(station == StationRulesSet());
    EXPECT_EQ(Entry(show, StyleFilter, 65), ShowRuleEntry{});
    EXPECT_FALSE(FollowBarred(station, SongTypeFollow, 0, 0));
    EXPECT_EQ(FollowElement(station, SongTypeFollow, 33), QString());
    EXPECT_EQ(ShowRuleEntryOffset(StyleFilter, 64), 1338);
}

// ---- Follow texts -----------------------------------------------------------------------------

TEST(RuleSetFields, OnlyAOneInAFollowTextBars)
{
    // The empty cell of a new set (character zero), a blank and an unexpected letter all count as
    // allowed. A reader that tested for "not 0" would bar three of these five.
    struct Case {
        char16_t character;
        bool barred;
    };
    for (const Case c :
         {Case{u'1', true}, Case{u'0', false}, Case{u' ', false}, Case{u'\0', false}, Case{u'x', false}}) {
        for (FollowText text : {SongCategoryFollow, SongTypeFollow, LinkTypeFollow}) {
            SCOPED_TRACE(testing::Message() << "character " << int(c.character) << " text " << text);
            StationRulesSet set;
            SetFollowCharacter(set, text, 3, 5, c.character);
            EXPECT_EQ(FollowBarred(set, text, 3, 5), c.barred) << "5 after 3";
            // The pair is ordered. Swapping the indices would still pass a test that used equal
            // numbers, hence 3 and 5.
            EXPECT_FALSE(FollowBarred(set, text, 5, 3)) << "3 after 5 is another character";
        }
    }
    // Character 3 of element 3 governs an item after one of its own category.
    StationRulesSet set;
    SetFollowElement(set, SongCategoryFollow, 3, QStringLiteral("0010"));
    EXPECT_TRUE(FollowBarred(set, SongCategoryFollow, 3, 3));
    EXPECT_FALSE(FollowBarred(set, SongCategoryFollow, 3, 4));
    // An element stores no length. Reading it gives 32 characters, with zero characters where the
    // given text ended, so compare against a padded text and not against the four characters
    // written.
    const QString element = FollowElement(set, SongCategoryFollow, 3);
    EXPECT_EQ(element.size(), 32);
    EXPECT_EQ(element, QStringLiteral("0010") + QString(28, QChar(0)));
    // A longer text keeps its first 32 characters and leaves element 4 alone.
    SetFollowElement(set, SongCategoryFollow, 3, QString(40, u'1'));
    EXPECT_EQ(FollowElement(set, SongCategoryFollow, 3), QString(32, u'1'));
    EXPECT_EQ(FollowElement(set, SongCategoryFollow, 4), QString(32, QChar(0)));
}

// ---- Category columns -------------------------------------------------------------------------

TEST(RuleSetFields, ColumnsOneToThirtyTwoAreSongsAndTheRestLinks)
{
    // The 64 columns hold both kinds: a link category is its number plus 32, so link category 8 is
    // column 40, while song category 8 stays column 8. Column 32 is the last song column and 33
    // the first link column, which is why both sides of that border are tested.
    EXPECT_EQ(CategoryRulesColumn(40), QStringLiteral("CategoryRules40"));
    EXPECT_TRUE(ColumnIsLink(40));
    EXPECT_EQ(ColumnCategory(40), 8);
    EXPECT_EQ(CategoryRulesColumnOf(true, 8), 40);
    EXPECT_EQ(CategoryRulesColumnOf(false, 8), 8);
    EXPECT_FALSE(ColumnIsLink(32));
    EXPECT_EQ(ColumnCategory(32), 32);
    EXPECT_EQ(CategoryRulesColumn(1), QStringLiteral("CategoryRules1"));
    EXPECT_TRUE(NewCategoryRules(32) == Sonavel_FN::GetDefaultCategoryRules(0));
    EXPECT_TRUE(NewCategoryRules(33) == Sonavel_FN::GetDefaultCategoryRules(1));
}

// ---- New sets ---------------------------------------------------------------------------------

TEST(NewRuleSets, NamedCategoriesAndTypesGetTheStartingValues)
{
    // The flags are indexed by the item number itself, from 1, without subtracting one. Item 32 is
    // set to catch an off-by-one at the upper end.
    NamedLookups names;
    names.SongCategories[2] = true;
    names.SongCategories[32] = true;
    names.LinkCategories[1] = true;
    names.SongTypes[3] = true;
    names.LinkTypes[31] = true;

    const ShowRulesSet show = NewShowRulesSet(names);
    const QByteArray b = clsSVDatabase::ShowRuleToBytes(show).toByteArray();
    // The second reader takes the array as a number: 0 and 2 are song and link categories, 1 and 3
    // song and link types, 4 and 5 media and styles. The last two match neither condition below,
    // so they are expected to be zero in a new set.
    for (int array = 0; array < 6; ++array) {
        for (int n = 1; n <= second::kArrayLength[array]; ++n) {
            SCOPED_TRACE(testing::Message() << "array " << array << " element " << n);
            int16_t min = 0, max = 0, weight = 0;
            const bool category =
                (array == 0 && names.SongCategories[size_t(n)]) || (array == 2 && names.LinkCategories[size_t(n)]);
            const bool type = (array == 1 && names.SongTypes[size_t(n)]) || (array == 3 && names.LinkTypes[size_t(n)]);
            if (category)
                min = 1, max = 30, weight = 10;
            if (type)
                min = 1, max = 10;
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 0)), min);
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 1)), max);
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 2)), weight);
        }
    }
    // The characteristic limits do not depend on the names: each of the 30 pairs starts at 1 to
    // 10.
    for (int c = 1; c <= 5; ++c)
        for (int v = 1; v <= 6; ++v) {
            EXPECT_EQ(second::i16(b, second::charLimit(false, c, v)), 1);
            EXPECT_EQ(second::i16(b, second::charLimit(true, c, v)), 10);
        }
    // A category counts as in use by its weight: {1, 30, 0} is unused in spite of its limits. A
    // type starts with weight 0 and is in use all the same, so the two tests cannot be exchanged.
    EXPECT_TRUE(CategoryInUse(Entry(show, SongCategoryLimits, 2)));
    EXPECT_FALSE(CategoryInUse(Entry(show, SongCategoryLimits, 3)));
    EXPECT_TRUE(TypeInUse(Entry(show, SongTypeLimits, 3)));
    EXPECT_FALSE(CategoryInUse({1, 30, 0}));

    const StationRulesSet station = NewStationRulesSet(names);
    const QByteArray s = clsSVDatabase::StationRuleToBytes(station).toByteArray();
    // Collects the offsets of the fields expected to hold values, so that the loop at the end can
    // demand zero from every other word of the 7400 bytes. A field that gets a new starting value
    // must be added here too.
    std::set<int> fields;
    for (int c = 1; c <= 5; ++c)
        for (int e = 1; e <= 6; ++e)
            for (int t = 1; t <= 6; ++t) {
                EXPECT_EQ(second::i16(s, second::characteristicFollow(c, e, t)), -1);
                fields.insert(second::characteristicFollow(c, e, t));
            }
    for (int n = 1; n <= 32; ++n) {
        // Only named song categories get a search depth of 50; named link categories and types
        // leave no trace in this record.
        EXPECT_EQ(second::i16(s, second::searchDepth(n)), names.SongCategories[size_t(n)] ? 50 : 0) << n;
        fields.insert(second::searchDepth(n));
    }
    // Everything else is zero: the follow texts (no "1"), the reserved areas.
    for (int i = 0; i < 7400; i += 2) {
        if (!fields.count(i)) {
            ASSERT_EQ(second::i16(s, i), 0) << "byte " << i;
        }
    }
}

TEST_F(Station, NamedLookupsComeFromTheDescriptionsThatAreNotBlank)
{
    jet::Database& db = *database.SVDatabase;
    db.Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (4, 'Gold')");
    db.Execute("INSERT INTO SongCategories (ItemNumber, Description) VALUES (5, '   ')");
    db.Execute("INSERT INTO LinkTypes (ItemNumber, Description) VALUES (7, 'Jingle')");
    // The names are read into the database object here, and NamedLookups is built from that
    // object, so this call must come after the inserts and before Of.
    database.ReadCatsTypesStyles();
    const NamedLookups names = NamedLookups::Of(database);
    EXPECT_TRUE(names.SongCategories[4]);
    EXPECT_FALSE(names.SongCategories[5]);
    EXPECT_TRUE(names.LinkTypes[7]);
    // Song category 4 has a name; the same number must not appear as named among the link
    // categories.
    EXPECT_FALSE(names.LinkCategories[4]);
}

// ---- Rows written and read back ---------------------------------------------------------------

TEST_F(Station, AShowRulesSetIsStoredFieldByFieldAndReadsBackWhole)
{
    // Minimum and weight differ for each entry of the six arrays: array 2, entry 5 gets 205, -5
    // and 1133. An entry stored in the wrong place or with its words swapped therefore shows up.
    // Negative maxima check that the sign survives.
    ShowRulesSet set;
    for (int array = 0; array < 6; ++array)
        for (int n = 1; n <= second::kArrayLength[array]; ++n)
            SetEntry(set, static_cast<ShowRuleArray>(array), n,
                     {int16_t(array * 100 + n), int16_t(-n), int16_t(1000 + array * 64 + n)});
    for (int c = 1; c <= 5; ++c)
        for (int v = 1; v <= 6; ++v) {
            SetCharMin(set, c, v, int16_t(c * 10 + v));
            SetCharMax(set, c, v, int16_t(-(c * 10 + v)));
        }
    jet::Recordset& rules = *database.tbShowRules;
    rules.AddNew();
    rules.SetValue("Reference", "SHOW");
    rules.SetValue("Flags", ShowRulesAskForYear);
    // The record goes into the row opened by AddNew, and Update stores it. The order matters:
    // WriteShowRulesSet needs that open row.
    clsSVDatabase::WriteShowRulesSet(rules, set);
    rules.Update();

    const QByteArray b = stored("ShowRules", "EntryInformation", "SHOW").toByteArray();
    // The stored form is the 1464 bytes of the record plus one closing zero byte.
    ASSERT_EQ(b.size(), 1465);
    EXPECT_EQ(b.back(), '\0');
    for (int array = 0; array < 6; ++array)
        for (int n = 1; n <= second::kArrayLength[array]; ++n) {
            SCOPED_TRACE(testing::Message() << "array " << array << " element " << n);
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 0)), array * 100 + n);
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 1)), -n);
            EXPECT_EQ(second::i16(b, second::showEntry(array, n, 2)), 1000 + array * 64 + n);
        }
    for (int c = 1; c <= 5; ++c)
        for (int v = 1; v <= 6; ++v) {
            EXPECT_EQ(second::i16(b, second::charLimit(false, c, v)), c * 10 + v);
            EXPECT_EQ(second::i16(b, second::charLimit(true, c, v)), -(c * 10 + v));
        }

    ShowRulesSet read;
    ASSERT_TRUE(ReadShowRulesEntry(seek(database.tbShowRules, "SHOW"), read));
    EXPECT_TRUE(read == set);
    EXPECT_EQ(CharMax(read, 5, 6), -56) << "the record's last field survives the stored form";
}

TEST_F(Station, AnOlderShorterShowRulesImageFillsTheStartOfTheRecord)
{
    // The new set also carries nonzero characteristic limits, so the zeros expected at the end of
    // the test cannot have come from the source set.
    ShowRulesSet set = NewShowRulesSet({});
    for (int array = 0; array < 6; ++array)
        for (int n = 1; n <= second::kArrayLength[array]; ++n)
            SetEntry(set, static_cast<ShowRuleArray>(array), n, {int16_t(n), int16_t(n + 1), int16_t(n + 2)});
    const QByteArray image = clsSVDatabase::ShowRuleToBytes(set).toByteArray();
    // 700 bytes cover the first three arrays (576 bytes) and 124 bytes of the link types, which is
    // 20 whole entries and part of the next. Entry 21 spans bytes 696 to 701 and is cut, so the
    // checks stop at 20 and resume at 22.
    database.SVDatabase->Execute("INSERT INTO ShowRules (Reference, EntryInformation) VALUES ('OLD', ?)",
                                 {image.left(700)});
    database.tbShowRules->Requery();

    ShowRulesSet read;
    ASSERT_TRUE(ReadShowRulesEntry(seek(database.tbShowRules, "OLD"), read));
    for (int n = 1; n <= 32; ++n) {
        EXPECT_EQ(Entry(read, SongCategoryLimits, n), Entry(set, SongCategoryLimits, n));
        EXPECT_EQ(Entry(read, SongTypeLimits, n), Entry(set, SongTypeLimits, n));
        EXPECT_EQ(Entry(read, LinkCategoryLimits, n), Entry(set, LinkCategoryLimits, n));
        // Media start at byte 768, beyond the end of the short image.
        EXPECT_EQ(Entry(read, MediaFilter, n), ShowRuleEntry{});
    }
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(Entry(read, LinkTypeLimits, n), Entry(set, LinkTypeLimits, n)) << "link types partly: " << n;
    EXPECT_EQ(Entry(read, LinkTypeLimits, 22), ShowRuleEntry{});
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(Entry(read, StyleFilter, n), ShowRuleEntry{});
    for (int c = 1; c <= 5; ++c)
        for (int v = 1; v <= 6; ++v) {
            EXPECT_EQ(CharMin(read, c, v), 0);
            EXPECT_EQ(CharMax(read, c, v), 0);
        }
}

TEST_F(Station, ANullOrEmptySetIsNoRecordAndLeavesTheSetAsItWas)
{
    database.SVDatabase->Execute("INSERT INTO ShowRules (Reference, EntryInformation) VALUES ('NULL', NULL)");
    database.SVDatabase->Execute("INSERT INTO ShowRules (Reference, EntryInformation) VALUES ('EMPTY', ?)",
                                 {QByteArray("")});
    database.SVDatabase->Execute("INSERT INTO StationRules (Reference) VALUES ('NULL')");
    database.tbShowRules->Requery();
    database.tbStationRules->Requery();
    // Neither starting set is all zero, so a reader that cleared its target before finding no
    // record would fail the comparison.
    const ShowRulesSet held = NewShowRulesSet({});
    for (const char* reference : {"NULL", "EMPTY"}) {
        ShowRulesSet set = held;
        EXPECT_FALSE(ReadShowRulesEntry(seek(database.tbShowRules, reference), set)) << reference;
        EXPECT_TRUE(set == held);
    }
    StationRulesSet station = NewStationRulesSet({});
    EXPECT_FALSE(ReadStationRulesEntry(seek(database.tbStationRules, "NULL"), station));
    EXPECT_TRUE(station == NewStationRulesSet({}));
}

TEST_F(Station, AStationRulesRowWritesAllSixtyFiveImagesAndReadsEachColumnByItsRule)
{
    // No category has a name: every column is written all the same.
    StationRulesSet set = NewStationRulesSet({});
    // A few values that differ from a new set, one in each kind of area, so that equality after
    // reading cannot be met by a freshly built default.
    SetFollowBarred(set, SongTypeFollow, 2, 9, true);
    SetSearchDepth(set, 4, -25);
    // Patterns in both reserved areas show that these bytes are carried along and not cleared. The
    // first pattern starts with 1 and the second ends with 0xA0 + 63, the two values looked for in
    // the stored image.
    for (int i = 0; i < FirstReservedSize; ++i)
        set.Bytes[size_t(FirstReservedOffset + i)] = uint8_t(i * 7 + 1);
    for (int i = 0; i < SecondReservedSize; ++i)
        set.Bytes[size_t(SecondReservedOffset + i)] = uint8_t(0xA0 + i);
    CategoryRulesBlocks blocks = NewCategoryRulesBlocks();
    // Column n is kept in block n - 1. Giving each column its own hours and reserved word exposes
    // a column written under the wrong name. Quarters are exact in binary32, so the floats can be
    // compared for equality.
    for (int column = 1; column <= 64; ++column) {
        RuleProperties rule = Sonavel_FN::GetDefaultRule(2111);
        RuleRecords::SetHours(rule, float(column) / 4.0F);
        rule.SetInt32At(16, column); // a reserved word travels unchanged
        RuleRecords::SetEntry(blocks[size_t(column - 1)], RuleRecords::RulesList, 1, rule);
    }

    jet::Recordset& rules = *database.tbStationRules;
    rules.AddNew();
    rules.SetValue("Reference", "STATION");
    // A nonzero value set before the write; the stored row must show 0, which proves that
    // WriteStationRulesColumns sets the flags itself.
    rules.SetValue("Flags", 5);
    WriteStationRulesColumns(rules, set, blocks);
    rules.Update();

    EXPECT_EQ(stored("StationRules", "Flags", "STATION").toInt(), 0);
    const QByteArray s = stored("StationRules", "EntryInformation", "STATION").toByteArray();
    // 7400 bytes of record and one more; the category images below are 64 entries of 52 bytes and
    // one more, 3329.
    ASSERT_EQ(s.size(), 7401);
    EXPECT_EQ(second::i16(s, second::follow(1, 2, 9)), '1');
    EXPECT_EQ(second::i16(s, second::searchDepth(4)), -25);
    EXPECT_EQ(uint8_t(s[4456]), 1);
    EXPECT_EQ(uint8_t(s[5288 + 63]), 0xA0 + 63);
    for (int column = 1; column <= 64; ++column) {
        SCOPED_TRACE(column);
        const QByteArray c =
            stored("StationRules", QStringLiteral("CategoryRules%1").arg(column), "STATION").toByteArray();
        ASSERT_EQ(c.size(), 3329);
        const int rule1 = second::ruleEntry(0, 1);
        EXPECT_EQ(second::i16(c, rule1), 2111);
        EXPECT_EQ(second::i32(c, rule1 + 4), 1) << "thrown a random distance";
        EXPECT_EQ(second::f32(c, rule1 + 8), float(column) / 4.0F);
        EXPECT_EQ(second::i32(c, rule1 + 16), column);
        const int guide2 = second::ruleEntry(1, 2);
        // Guide 2 tells the two defaults apart: song columns keep code 2013 there, link columns 33
        // to 64 have a zero entry.
        EXPECT_EQ(second::i16(c, guide2), column > 32 ? 0 : 2013);
        EXPECT_EQ(second::i32(c, guide2 + 24), column > 32 ? 0 : 0x70380);
    }

    // Read back: the set whole, reserved areas included; then song category 7 made Null, link
    // category 8 (column 40) Null, column 9 empty.
    StationRulesSet read;
    ASSERT_TRUE(ReadStationRulesEntry(seek(database.tbStationRules, "STATION"), read));
    EXPECT_TRUE(read == set);
    // Which default replaces a Null depends on the column number: 7 is a song column, 40 a link
    // column.
    database.SVDatabase->Execute("UPDATE StationRules SET CategoryRules7 = NULL, CategoryRules40 = NULL, "
                                 "CategoryRules9 = ? WHERE Reference = 'STATION'",
                                 {QByteArray("")});
    database.tbStationRules->Requery();
    CategoryRulesBlocks readBlocks;
    // The fill value makes an untouched block recognisable; a zero block could not be told from
    // one that had been cleared.
    for (auto& block : readBlocks)
        block.Bytes.fill(0x55);
    ReadCategoryRulesColumns(seek(database.tbStationRules, "STATION"), readBlocks);
    for (int column = 1; column <= 64; ++column) {
        SCOPED_TRACE(column);
        const CategoryRules& block = readBlocks[size_t(column - 1)];
        if (column == 7)
            EXPECT_TRUE(block == Sonavel_FN::GetDefaultCategoryRules(0));
        else if (column == 40)
            EXPECT_TRUE(block == Sonavel_FN::GetDefaultCategoryRules(1));
        else if (column == 9)
            EXPECT_EQ(block.Bytes[0], 0x55) << "an empty value leaves the block as it was";
        else
            EXPECT_TRUE(block == blocks[size_t(column - 1)]);
    }
    CategoryRules block;
    // These reads use the row the cursor was left on by the seek above. The result tells the
    // caller whether the block came from the column, from the default, or was not changed at all.
    EXPECT_EQ(ReadCategoryRulesColumn(*database.tbStationRules, 7, block), CategoryColumnRead::NullDefault);
    EXPECT_EQ(ReadCategoryRulesColumn(*database.tbStationRules, 9, block), CategoryColumnRead::EmptyKept);
    EXPECT_EQ(ReadCategoryRulesColumn(*database.tbStationRules, 10, block), CategoryColumnRead::Stored);
    // Unlike the index helpers, which answer a bad column with an empty name or zero, reading one
    // raises the subscript error.
    try {
        ReadCategoryRulesColumn(*database.tbStationRules, 65, block);
        ADD_FAILURE() << "column 65 was read";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errSubscriptOutOfRange);
    }
}

TEST_F(Station, AShorterCategoryImageLeavesTheLaterPositionsFree)
{
    const CategoryRules song = Sonavel_FN::GetDefaultCategoryRules(0);
    const QByteArray image = clsSVDatabase::CategoryRulesToBytes(song).toByteArray();
    // Rule 1, guide 1, rule 2, guide 2 and a byte: positions 1 and 2 of both lists.
    database.SVDatabase->Execute("INSERT INTO StationRules (Reference, CategoryRules3) VALUES ('SHORT', ?)",
                                 {image.left(4 * 52 + 1)});
    database.tbStationRules->Requery();
    CategoryRules block;
    ASSERT_EQ(ReadCategoryRulesColumn(seek(database.tbStationRules, "SHORT"), 3, block), CategoryColumnRead::Stored);
    for (int position = 1; position <= 32; ++position) {
        for (int list : {RuleRecords::RulesList, RuleRecords::GuidesList}) {
            const RuleProperties entry = RuleRecords::Entry(block, list, position);
            // From position 3 on the entries must be zero and not the song defaults: a short image
            // is not topped up from the default block, as happens for a Null column.
            EXPECT_TRUE(entry == (position <= 2 ? RuleRecords::Entry(song, list, position) : RuleProperties{}))
                << list << " " << position;
        }
    }
}

} // namespace
