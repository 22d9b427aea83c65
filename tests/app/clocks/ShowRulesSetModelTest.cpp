// The show rules set of the show rules editor without its window: the new set, loading stored rows
// (whole, short and Null images), the cell rules, the characteristic limits, the pie slices, the
// checks and the save, with the rows read back by the sqlite3 tool and the second reader.

#include "app/clocks/ShowRulesSetModel.h"

#include "app/common/ProgramState.h"
#include "tests/app/clocks/ClockTestSupport.h"
#include "tests/app/clocks/RuleSetSecondReader.h"
#include "tests/support/SqliteTool.h"

#include <QProcess>

#include <cmath>

namespace {

// Each test gets a fresh model over a station database with a few known lookups. Tests address
// grid rows by index but stored entries by number, and the two differ: row 1 of the song
// categories is category 3, and Media()[2] is medium 4. Saved rows are read from the file by path,
// apart from the model's own connection.
class ShowRulesSetModelTest : public clocktest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        AddColouredLookups();
        for (int n : {1, 2, 4})
            Exec("INSERT INTO Media (ItemNumber, Description, BackColour) VALUES (?, ?, 0)",
                 {n, QStringLiteral("Medium %1").arg(n)});
        Exec("INSERT INTO Styles (ItemNumber, Description) VALUES (7, 'Rock')");
        Exec("INSERT INTO Styles (ItemNumber, Description) VALUES (64, 'Jazz')");
        // The name table is reached through a function and shared with the program code, so the
        // fixture keeps a copy and puts it back in TearDown. Otherwise the names set here would
        // leak into later tests.
        saved = CharacteristicNames();
        CharacteristicNames() = {};
        CharacteristicNames()[1][0] = QStringLiteral("Tempo");
        CharacteristicNames()[3][0] = QStringLiteral("Mood");
        // A name of spaces counts as no name: NamedCharacteristics() is expected to give 1 and 3
        // but not 4.
        CharacteristicNames()[4][0] = QStringLiteral("   ");
        // Built last, because the model already holds a new set with rows for the named lookups
        // when its constructor returns. The lookups and names therefore have to exist first.
        model = std::make_unique<ShowRulesSetModel>(db.get());
    }
    void TearDown() override
    {
        // The model works through a plain pointer to the database, so it has to go before the base
        // class takes the station down.
        model.reset();
        CharacteristicNames() = saved;
        StationTest::TearDown();
    }

    // One column of every ShowRules row in rowid order, as the sqlite3 tool reads it.
    QStringList stored(const QString& expression)
    {
        // The expression goes into the SQL as it stands, so a caller can pass a column, a
        // concatenation or a test such as IS NULL, and gets one string for each row.
        return testsupport::SqliteRows(path, QStringLiteral("SELECT %1 FROM ShowRules ORDER BY rowid").arg(expression));
    }
    // The stored image of the row at that place (from 0).
    QByteArray image(int row)
    {
        // The tool hands rows back as text, so the blob travels as hex digits and is turned back
        // into bytes below. A row that does not exist gives an empty array. The second reader does
        // not check its offsets, so the length matters before bytes are read.
        const QStringList hex = stored(QStringLiteral("hex(EntryInformation)"));
        return row < hex.size() ? QByteArray::fromHex(hex[row].toLatin1()) : QByteArray();
    }
    // Stores a row with the given image (Null when none).
    void storeRow(const QString& reference, const QVariant& entry, int flags = 0)
    {
        // A Null QVariant stores SQL NULL as the image, while an empty QByteArray stands for an
        // image without bytes; loading is tested with both. The description is derived from the
        // reference, so a test can tell an untouched row from a rewritten one. A flags value of 1
        // is what AskYear() reads as true.
        Exec("INSERT INTO ShowRules (Reference, Description, Flags, EntryInformation) VALUES (?, ?, ?, ?)",
             {reference, QStringLiteral("Stored ") + reference, flags, entry});
    }
    // Encodes a set through the program's own record layer. Cutting the result, as with left(700),
    // gives an image whose later arrays are missing.
    static QByteArray recordBytes(const ShowRulesSet& set) { return clsSVDatabase::ShowRuleToBytes(set).toByteArray(); }

    CharacteristicNameTable saved;
    std::unique_ptr<ShowRulesSetModel> model;
};

TEST_F(ShowRulesSetModelTest, NewSetHasRowsForNamedCategoriesAndTypesAndStoresTheNewSetValues)
{
    using M = ShowRulesSetModel;
    ASSERT_EQ(model->Rows(M::SongCategories).size(), 2u);
    EXPECT_EQ(model->Rows(M::SongCategories)[1].Number, 3);
    EXPECT_EQ(model->Rows(M::SongCategories)[1].Name, "Gold");
    EXPECT_EQ(model->Rows(M::SongCategories)[1].Colour, 65280);
    // The category grids show Weight in column 2, Min in column 3 and Max in column 4, whereas a
    // record entry is ordered Min, Max, Weight. The type grids have no Weight: there column 2 is
    // Min and column 3 is Max.
    EXPECT_EQ(model->Cell(M::SongCategories, 0, 2), "10");
    EXPECT_EQ(model->Cell(M::SongCategories, 0, 3), "1");
    EXPECT_EQ(model->Cell(M::SongCategories, 0, 4), "30");
    ASSERT_EQ(model->Rows(M::SongTypes).size(), 1u);
    EXPECT_EQ(model->Cell(M::SongTypes, 0, 2), "1");
    EXPECT_EQ(model->Cell(M::SongTypes, 0, 3), "10");
    EXPECT_EQ(model->Rows(M::LinkCategories).size(), 1u);
    EXPECT_EQ(model->Rows(M::LinkTypes).size(), 1u);
    EXPECT_EQ(model->Media().size(), 3u);
    ASSERT_EQ(model->Styles().size(), 2u);
    EXPECT_EQ(model->Styles()[1].Number, 64);
    EXPECT_FALSE(model->Edited());

    // The blanks around both texts are deliberate: the row is stored trimmed, while the history
    // note further down keeps the text as it was typed, joined by " - ".
    model->SetReference(QStringLiteral("  Drive  "));
    model->SetDescription(QStringLiteral(" Drive time "));
    ASSERT_TRUE(model->SaveDetails());
    // The six entry arrays end at byte 1344 and the two blocks of 30 characteristic limits, 60
    // bytes each, end at 1464. The image is one byte longer than that.
    EXPECT_EQ(stored("Reference || '|' || Description || '|' || Flags || '|' || length(EntryInformation)"),
              QStringList{"Drive|Drive time|0|1465"});
    // Built from the names alone, the stored set is the new set of the record layer.
    EXPECT_EQ(image(0), recordBytes(RuleSetRecords::NewShowRulesSet(RuleSetRecords::NamedLookups::Of(*db))));
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 71);
    EXPECT_EQ(history->Entries[0].ActionText, "Show Rules Added");
    EXPECT_EQ(history->Entries[0].Notes, "  Drive   -  Drive time ");
    EXPECT_EQ(history->Entries[0].Result, 1);
    // A save also writes a value for this setting, which this test only requires to be non-empty.
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());
    EXPECT_FALSE(model->Edited());
}

TEST_F(ShowRulesSetModelTest, LoadShowsStoredValuesAndAnUnusedCategoryAsBlankCells)
{
    // Entries are given as Min, Max, Weight. The set mixes entries with a row on screen and one
    // without, and the limits for characteristic 5, value 6 are the last of each block, so an
    // offset error at the end of the record shows up.
    ShowRulesSet set;
    RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, 1, {0, 30, 10}); // Min 0: not in use
    RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, 3, {2, 5, 7});
    RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, 9, {1, 1, 1}); // no name, no row
    RuleSetRecords::SetEntry(set, RuleSetRecords::SongTypeLimits, 2, {3, 4, 0});
    RuleSetRecords::SetEntry(set, RuleSetRecords::LinkTypeLimits, 1, {0, 4, 0});
    RuleSetRecords::SetEntry(set, RuleSetRecords::MediaFilter, 4, {0, 1, 0});
    RuleSetRecords::SetCharMin(set, 5, 6, 4);
    RuleSetRecords::SetCharMax(set, 5, 6, 9);
    storeRow(QStringLiteral("Drive"), recordBytes(set), 1);

    using M = ShowRulesSetModel;
    // The lookup ignores case: "drive" finds the row, and the model then shows the reference as
    // stored, "Drive".
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("drive")));
    EXPECT_EQ(model->Reference(), "Drive");
    EXPECT_EQ(model->Description(), "Stored Drive");
    EXPECT_TRUE(model->AskYear());
    // Category 1 was stored as Min 0, Max 30, Weight 10. The Min of 0 alone makes it unused, so
    // its Max and Weight are blanked as well.
    for (int column : {2, 3, 4})
        EXPECT_EQ(model->Cell(M::SongCategories, 0, column), "") << column;
    EXPECT_EQ(model->Cell(M::SongCategories, 1, 2), "7");
    EXPECT_EQ(model->Cell(M::SongCategories, 1, 3), "2");
    EXPECT_EQ(model->Cell(M::SongCategories, 1, 4), "5");
    EXPECT_EQ(model->Cell(M::SongTypes, 0, 2), "3");
    EXPECT_EQ(model->Cell(M::SongTypes, 0, 3), "4");
    EXPECT_EQ(model->Cell(M::LinkTypes, 0, 2), "");
    EXPECT_EQ(model->Cell(M::LinkCategories, 0, 2), ""); // stored all zero
    // The option is not stored by itself here but follows from the entries: medium 4 has a Max of
    // 1, so the filter is on. No style entry is marked, so OnlyStyles() stays false.
    EXPECT_TRUE(model->OnlyMedia());
    EXPECT_FALSE(model->Media()[0].Selected);
    EXPECT_TRUE(model->Media()[2].Selected);
    EXPECT_FALSE(model->OnlyStyles());
    EXPECT_EQ(model->CharMin(5, 6), 4);
    EXPECT_EQ(model->CharMax(5, 6), 9);
    EXPECT_FALSE(model->Edited());

    // Saved unchanged, under its own reference: no question, the unused entry all zero again and
    // the nameless category dropped.
    ASSERT_TRUE(model->SaveDetails());
    EXPECT_TRUE(Boxes().isEmpty());
    const QByteArray b = image(0);
    // A hard stop, since the reads below index into the image without a bounds check.
    ASSERT_EQ(b.size(), 1465);
    EXPECT_EQ(second::i16(b, second::showEntry(0, 1, 0)), 0);
    EXPECT_EQ(second::i16(b, second::showEntry(0, 1, 1)), 0);
    EXPECT_EQ(second::i16(b, second::showEntry(0, 1, 2)), 0);
    // Category 3, field Weight: 0 + 6 * 2 + 2 * 2 gives byte 16.
    EXPECT_EQ(second::i16(b, second::showEntry(0, 3, 2)), 7);
    // Category 9 had Min, Max and Weight of 1 in the loaded image. The save builds the entries
    // from the rows on screen, so a number without a row comes out as zero.
    EXPECT_EQ(second::i16(b, second::showEntry(0, 9, 0)), 0);
    EXPECT_EQ(second::i16(b, second::showEntry(4, 4, 1)), 1);
    EXPECT_EQ(second::i16(b, second::charLimit(true, 5, 6)), 9);
    EXPECT_EQ(stored("Flags"), QStringList{"1"});
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 72);
    EXPECT_EQ(history->Entries[0].ActionText, "Show Rules Edited");
}

TEST_F(ShowRulesSetModelTest, NullShortAndMissingRowsLoadWithoutFailing)
{
    using M = ShowRulesSetModel;
    storeRow(QStringLiteral("Null"), QVariant(), 1);
    storeRow(QStringLiteral("Empty"), QByteArray());
    ShowRulesSet set;
    RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, 3, {2, 5, 7});
    RuleSetRecords::SetCharMin(set, 1, 1, 3);
    // 700 bytes hold the whole song category array, which ends at 192, but stop long before the
    // characteristic limits at 1344. Category 3 must survive the cut and the stored CharMin of 3
    // must not.
    storeRow(QStringLiteral("Short"), recordBytes(set).left(700));

    for (const QString& reference : {QStringLiteral("Null"), QStringLiteral("Empty")}) {
        ASSERT_TRUE(model->LoadDetails(reference));
        EXPECT_EQ(model->Reference(), reference);
        // An image that is Null or empty loads as the values of a new set, here Weight 10 and
        // CharMax 10, not as zeros. That sets it apart from the cut image below, whose missing
        // part reads as zero.
        EXPECT_EQ(model->Cell(M::SongCategories, 1, 2), "10") << reference.toStdString();
        EXPECT_EQ(model->CharMax(2, 2), 10) << reference.toStdString();
    }
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("Short")));
    EXPECT_EQ(model->Cell(M::SongCategories, 1, 2), "7");
    // Beyond the stored bytes everything reads zero.
    EXPECT_EQ(model->CharMin(1, 1), 0);
    EXPECT_EQ(model->CharMax(1, 1), 0);

    // The edit gives the next load something to clear away. An unknown reference is not a failure:
    // LoadDetails returns true, shows no message and leaves a new, unedited set with an empty
    // reference.
    model->SetDescription(QStringLiteral("changed"));
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("Nowhere")));
    EXPECT_EQ(model->Reference(), "");
    EXPECT_EQ(model->Description(), "");
    EXPECT_EQ(model->CharMin(1, 1), 1);
    EXPECT_FALSE(model->Edited());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ShowRulesSetModelTest, TypedCellTextFollowsTheGridsRule)
{
    using M = ShowRulesSetModel;
    struct Case {
        M::Grid grid;
        const char* typed;
        const char* written;
    };
    // Both kinds of grid cap a number at 100. The category grids keep the text as typed, so "007"
    // and a blank stay, while the type grids write a number: "007" becomes "7" and a blank becomes
    // "0".
    const Case cases[] = {
        {M::SongCategories, "150", "100"}, {M::SongCategories, "", ""},       {M::SongCategories, "007", "007"},
        {M::SongCategories, "100", "100"}, {M::LinkCategories, "999", "100"}, {M::SongTypes, "", "0"},
        {M::SongTypes, "007", "7"},        {M::SongTypes, "101", "100"},      {M::LinkTypes, "42", "42"},
    };
    for (const Case& c : cases) {
        // Clears the flag left by the previous case, so that each case has to set it again.
        model->Beenedited(false);
        EXPECT_EQ(model->TypeIntoCells(c.grid, {0}, 2, QString::fromLatin1(c.typed)), c.written) << c.typed;
        EXPECT_EQ(model->Cell(c.grid, 0, 2), c.written) << c.typed;
        EXPECT_TRUE(model->Edited());
    }
    // Every selected row takes the value; the name column is never written.
    model->TypeIntoCells(M::SongCategories, {0, 1}, 4, QStringLiteral("12"));
    EXPECT_EQ(model->Cell(M::SongCategories, 0, 4), "12");
    EXPECT_EQ(model->Cell(M::SongCategories, 1, 4), "12");
    model->TypeIntoCells(M::SongCategories, {0}, 1, QStringLiteral("5"));
    EXPECT_EQ(model->Rows(M::SongCategories)[0].Name, "Current");
    // Column 4 exists as Max in the category grids; the type grids end with Max in column 3.
    EXPECT_FALSE(M::EditableColumn(M::SongTypes, 4));
    EXPECT_TRUE(M::EditableColumn(M::LinkCategories, 4));
}

// Column 1 is Min and column 2 is Max. Whichever limit is typed wins, and the other is moved to
// meet it, so Min never ends up above Max.
TEST_F(ShowRulesSetModelTest, CharacteristicLimitsKeepMinAtMostMax)
{
    struct Case {
        int column;
        int from;
        int to;
        const char* typed;
        int startMin;
        int startMax;
        int min; // values 2 to 4 after typing (the rows typed over)
        int max;
    };
    const Case cases[] = {
        {1, 3, 3, "5", 1, 3, 5, 5},        // a Min above the Max raises it
        {2, 3, 3, "2", 4, 10, 2, 2},       // a Max below the Min lowers it
        {2, 2, 4, "7", 1, 10, 1, 7},       // over a selection downwards
        {2, 4, 2, "7", 1, 10, 1, 7},       // and upwards
        {1, 3, 3, "250", 1, 10, 100, 100}, // above 100 stores 100
    };
    for (const Case& c : cases) {
        model->ClearScreen();
        // Puts the six values of characteristic 3 at the starting limits. The Max goes in first,
        // over a Min of 1, and no starting Min exceeds its Max, so neither call here pushes the
        // other limit.
        for (int v = 1; v <= 6; ++v) {
            model->TypeCharacteristic(3, v, v, 2, QString::number(c.startMax));
            model->TypeCharacteristic(3, v, v, 1, QString::number(c.startMin));
        }
        ASSERT_TRUE(model->TypeCharacteristic(3, c.from, c.to, c.column, QString::fromLatin1(c.typed))) << c.typed;
        // A selection can run either way: from 4 to 2 covers the same values 2 to 4 as from 2 to
        // 4. The values outside it must keep their starting limits.
        const int first = std::min(c.from, c.to);
        const int last = std::max(c.from, c.to);
        for (int v = 1; v <= 6; ++v) {
            const bool typed = v >= first && v <= last;
            EXPECT_EQ(model->CharMin(3, v), typed ? c.min : c.startMin) << c.typed << " value " << v;
            EXPECT_EQ(model->CharMax(3, v), typed ? c.max : c.startMax) << c.typed << " value " << v;
        }
        EXPECT_EQ(model->CharMax(1, 3), 10) << "other characteristics stay";
    }
    // A blank editor changes nothing but marks the set edited.
    model->ClearScreen();
    // Unlike the calls above, this one returns false, because text of spaces holds no number to
    // store.
    EXPECT_FALSE(model->TypeCharacteristic(1, 1, 1, 1, QStringLiteral("  ")));
    EXPECT_EQ(model->CharMin(1, 1), 1);
    EXPECT_TRUE(model->Edited());
    EXPECT_EQ(model->NamedCharacteristics(), (std::vector<int>{1, 3}));
}

TEST_F(ShowRulesSetModelTest, PieSlicesShareTheTurnByWeight)
{
    using M = ShowRulesSetModel;
    // A full turn in radians. Slices are measured in float, hence the tolerances.
    const float turn = 6.283185308f;
    model->TypeIntoCells(M::SongCategories, {0}, 2, QStringLiteral("1"));
    model->TypeIntoCells(M::SongCategories, {1}, 2, QStringLiteral("3"));
    std::vector<M::Slice> slices = model->PieSlices(M::SongCategories);
    // Weights 1 and 3 add up to 4, so the first slice ends at a quarter turn and the second runs
    // from there to the end. Start and End accumulate in row order.
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].Colour, 255);
    EXPECT_NEAR(slices[0].Start, 0, 1e-5);
    EXPECT_NEAR(slices[0].End, turn / 4, 1e-3);
    EXPECT_NEAR(slices[1].Start, slices[0].End, 1e-6);
    EXPECT_NEAR(slices[1].End, turn, 1e-3);

    // A Weight without a Min still has its slice; one category with all the Weight is whole.
    model->TypeIntoCells(M::SongCategories, {0}, 2, QStringLiteral("0"));
    model->TypeIntoCells(M::SongCategories, {1}, 3, QStringLiteral(""));
    slices = model->PieSlices(M::SongCategories);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_TRUE(slices[0].Whole);
    EXPECT_EQ(slices[0].Colour, 65280);

    model->TypeIntoCells(M::SongCategories, {1}, 2, QStringLiteral(""));
    // With a total Weight of 0 there is nothing to divide, so the list is empty. The song types
    // give an empty list too, as that grid has no Weight column.
    EXPECT_TRUE(model->PieSlices(M::SongCategories).empty());
    EXPECT_TRUE(model->PieSlices(M::SongTypes).empty());
}

TEST_F(ShowRulesSetModelTest, ChecksRefuseTheSaveWithTheirMessageAndWriteNothing)
{
    using M = ShowRulesSetModel;
    // Each case starts from a new set with a valid reference, and arrange then spoils one thing.
    // The stop reason and the message therefore belong to that one check.
    struct Case {
        const char* name;
        std::function<void(M&)> arrange;
        M::SaveStop stop;
        QString message;
    };
    // One wording serves both category grids; %1 takes the name of the row that failed.
    const QString category = QStringLiteral(
        "You must enter a Weight, a Minimum and a Maximum for the '%1' category before Sonavel will be able to pick "
        "it to use when deciding which categories to place in Clocks");
    const Case cases[] = {
        {"blank reference", [](M& m) { m.SetReference(QStringLiteral("   ")); }, M::SaveStop::NoReference,
         QStringLiteral("You must specify a reference name for this Rules Set")},
        {"no media", [](M& m) { m.SetOnlyMedia(true); }, M::SaveStop::NoMedia,
         QStringLiteral("You have not selected any Medias to use")},
        {"no styles", [](M& m) { m.SetOnlyStyles(true); }, M::SaveStop::NoStyles,
         QStringLiteral("You have not selected any Styles to use")},
        {"song category without a Max",
         [](M& m) {
             m.TypeIntoCells(M::SongCategories, {1}, 2, QStringLiteral("5"));
             m.TypeIntoCells(M::SongCategories, {1}, 3, QStringLiteral("2"));
             // Gold now has a Weight of 5 and a Min of 2 but no Max. A positive Weight puts the
             // category in use, so the gap stops the save. In the link case the Weight is still
             // that of the new set, and a typed Min of 0 counts as missing.
             m.TypeIntoCells(M::SongCategories, {1}, 4, QStringLiteral(""));
         },
         M::SaveStop::SongCategoryIncomplete, category.arg(QStringLiteral("Gold"))},
        {"link category without a Min", [](M& m) { m.TypeIntoCells(M::LinkCategories, {0}, 3, QStringLiteral("0")); },
         M::SaveStop::LinkCategoryIncomplete, category.arg(QStringLiteral("Jingles"))},
    };
    for (const Case& c : cases) {
        model->ClearScreen();
        model->SetReference(QStringLiteral("Drive"));
        c.arrange(*model);
        EXPECT_FALSE(model->SaveDetails()) << c.name;
        EXPECT_EQ(model->LastSaveStop(), c.stop) << c.name;
        EXPECT_EQ(Boxes(), QStringList{c.message}) << c.name;
        // A refused save leaves the edited mark, so the user's changes still count as unsaved.
        EXPECT_TRUE(model->Edited()) << c.name;
        EXPECT_TRUE(stored("rowid").isEmpty()) << c.name;
    }
    EXPECT_TRUE(history->Entries.empty());

    // A Weight of 0 makes the row unused, whatever its Min and Max: no message, all zero stored.
    model->ClearScreen();
    model->SetReference(QStringLiteral("Drive"));
    // The Min of Gold keeps its new-set value of 1 here. A stored Min of 0 therefore shows that
    // the entry was cleared as a whole and not just copied from the cells.
    model->TypeIntoCells(M::SongCategories, {1}, 2, QStringLiteral(""));
    model->TypeIntoCells(M::SongCategories, {1}, 4, QStringLiteral(""));
    ASSERT_TRUE(model->SaveDetails());
    const QByteArray b = image(0);
    for (int field = 0; field < 3; ++field)
        EXPECT_EQ(second::i16(b, second::showEntry(0, 3, field)), 0) << field;
}

TEST_F(ShowRulesSetModelTest, ChosenMediaAndStylesAreStoredOnlyWhileTheirOptionIsChosen)
{
    model->SetReference(QStringLiteral("Drive"));
    // The first argument is the place in the list, not the number: the media are 1, 2 and 4 and
    // the styles 7 and 64.
    model->SetMediumSelected(2, true); // medium 4
    model->SetStyleSelected(1, true);  // style 64
    ASSERT_TRUE(model->SaveDetails()); // both options still "any"
    QByteArray b = image(0);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(second::i16(b, second::showEntry(4, n, 1)), 0) << n;
    EXPECT_EQ(second::i16(b, second::showEntry(5, 64, 1)), 0);

    // The ticks made before the first save are still in the model, so choosing the options is
    // enough for the next save to write them. A ticked item is stored as a Max of 1 in its entry.
    model->SetOnlyMedia(true);
    model->SetOnlyStyles(true);
    ASSERT_TRUE(model->SaveDetails());
    b = image(0);
    for (int n = 1; n <= 32; ++n)
        EXPECT_EQ(second::i16(b, second::showEntry(4, n, 1)), n == 4 ? 1 : 0) << n;
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(second::i16(b, second::showEntry(5, n, 1)), n == 64 ? 1 : 0) << n;

    // Moves the tick from medium 4 to medium 1. The reload then has to show both changes, so a
    // save must clear old marks as well as set new ones.
    model->SetMediumSelected(2, false);
    model->SetMediumSelected(0, true);
    ASSERT_TRUE(model->SaveDetails());
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("Drive")));
    EXPECT_TRUE(model->Media()[0].Selected);
    EXPECT_FALSE(model->Media()[2].Selected);
    // Three saves under one reference leave one row: the later ones update it.
    EXPECT_EQ(stored("rowid").size(), 1);
}

TEST_F(ShowRulesSetModelTest, SavingOverAnotherStoredSetAsksFirst)
{
    storeRow(QStringLiteral("Drive"), QVariant());
    storeRow(QStringLiteral("Night"), QVariant());
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("Drive")));
    const QString question =
        QStringLiteral("A Show Rules Set with the Reference \"Night\" already exists. Do you want to replace it?");

    // Once trimmed and compared without case, this is the stored "Night". The question quotes the
    // reference as stored, not as typed.
    model->SetReference(QStringLiteral(" NIGHT "));
    answerer.answers = {ui::vbNo};
    EXPECT_FALSE(model->SaveDetails());
    EXPECT_EQ(model->LastSaveStop(), ShowRulesSetModel::SaveStop::NotReplaced);
    // Boxes() hands over the messages shown since it was last called and starts afresh, which is
    // why the same single question can be expected again after the second attempt.
    EXPECT_EQ(Boxes(), QStringList{question});
    EXPECT_EQ(stored("length(EntryInformation) IS NULL"), (QStringList{"1", "1"}));

    answerer.answers = {ui::vbYes};
    ASSERT_TRUE(model->SaveDetails());
    EXPECT_EQ(Boxes(), QStringList{question});
    // The answer Yes rewrites the Night row in its place, with the reference as typed. The Drive
    // row that the set was loaded from keeps its Null image.
    EXPECT_EQ(stored("Reference || '|' || ifnull(length(EntryInformation), 'null')"),
              (QStringList{"Drive|null", "NIGHT|1465"}));
    EXPECT_EQ(history->Entries.back().ActionCode, 72);

    // Saved here last, the set is saved again without a question; a new reference adds a row.
    model->SetDescription(QStringLiteral("again"));
    ASSERT_TRUE(model->SaveDetails());
    model->SetReference(QStringLiteral("Late"));
    ASSERT_TRUE(model->SaveDetails());
    EXPECT_TRUE(Boxes().isEmpty());
    // Saving under a new reference does not rename: NIGHT stays and Late is added, which the
    // history records as 71 instead of 72.
    EXPECT_EQ(stored("Reference"), (QStringList{"Drive", "NIGHT", "Late"}));
    EXPECT_EQ(history->Entries.back().ActionCode, 71);
}

TEST_F(ShowRulesSetModelTest, SaveIsRefusedWhileASchedulingRunIsActive)
{
    model->SetReference(QStringLiteral("Drive"));
    // The flag is program-wide state. It is put back before the first check, so a failing check
    // cannot leave it set for other tests.
    State().SchedulingRunActive = true;
    const bool saved = model->SaveDetails();
    State().SchedulingRunActive = false;
    EXPECT_FALSE(saved);
    EXPECT_EQ(model->LastSaveStop(), ShowRulesSetModel::SaveStop::RunActive);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_TRUE(stored("rowid").isEmpty());
    EXPECT_TRUE(model->Edited());
}

TEST_F(ShowRulesSetModelTest, DatabaseFailureIsReportedAndLeavesTheModel)
{
    storeRow(QStringLiteral("Drive"), QVariant());
    ASSERT_TRUE(model->LoadDetails(QStringLiteral("Drive")));
    model->SetDescription(QStringLiteral("kept"));
    // Without the table both the save and the later load fail in the database itself. This differs
    // from a reference that is not found, which loads as a new set.
    Exec("DROP TABLE ShowRules");
    EXPECT_FALSE(model->SaveDetails());
    EXPECT_EQ(model->LastSaveStop(), ShowRulesSetModel::SaveStop::DatabaseFailure);
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], QStringLiteral("saving the Show Rules Set Drive"))) << boxes[0].toStdString();
    // The failed load returns false and must not touch what is on screen: the edited description
    // and the edited mark are checked below.
    EXPECT_FALSE(model->LoadDetails(QStringLiteral("Drive")));
    boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(model->Description(), "kept");
    EXPECT_TRUE(model->Edited());
    EXPECT_TRUE(history->Entries.empty());
}

// Two copies of the program, each with its own connection: the set a second editor opened before
// the first one's save is not written over that save.
TEST_F(ShowRulesSetModelTest, ASetChangedByAnotherUserSinceItWasOpenedIsNotWrittenOver)
{
    storeRow("Drive", QVariant());
    // A second connection to the same file stands for the other copy of the program. It is
    // declared before the model that uses it, so it outlives that model.
    auto otherDb = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(otherDb->OpenSVDatabase(path, false), 0);
    ShowRulesSetModel theirs(otherDb.get());
    ASSERT_TRUE(theirs.LoadDetails("Drive"));
    // Both models have to load before either saves; otherwise the second would already know the
    // change.
    ASSERT_TRUE(model->LoadDetails("Drive"));

    theirs.SetAskYear(true);
    ASSERT_TRUE(theirs.SaveDetails());
    // Drops any messages so far, so that the check below sees what the refused save shows and
    // nothing else.
    Boxes();
    model->SetDescription("Late");
    EXPECT_FALSE(model->SaveDetails());
    EXPECT_EQ(model->LastSaveStop(), ShowRulesSetModel::SaveStop::ChangedByOther);
    EXPECT_EQ(Boxes(), QStringList{"Another user has changed this show rules set since you opened it."});
    EXPECT_TRUE(model->Edited());
    // The flag of 1 comes from the other editor and the description is still the stored one, so
    // nothing of the late save got through, not even the field the other editor had left alone.
    EXPECT_EQ(stored("Description || '|' || Flags"), QStringList{"Stored Drive|1"});

    // The editor that saved goes on saving.
    theirs.SetDescription("Drive time");
    // This model's first save changed the row it had loaded. Its own change must not be taken for
    // another user's, so the second save goes through.
    ASSERT_TRUE(theirs.SaveDetails());
    EXPECT_EQ(stored("Description || '|' || Flags"), QStringList{"Drive time|1"});
}

} // namespace
