// The station rules set model: a new set, loading a stored one, the save and the row it writes
// (read back by the sqlite3 tool and the second reader of the records), the question before
// replacing another stored set, and the Rules and Guides lists of a category with the rule
// clipboard they share.

#include "ClockTestSupport.h"
#include "RuleSetSecondReader.h"

#include "app/clocks/RulesClipboard.h"
#include "app/clocks/StationRulesSetModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <vector>

using clocktest::StationTest;

namespace {

using Model = StationRulesSetModel;
// The same two numbers pick the list in the model, in RuleRecords and in the second reader's
// ruleEntry, so one constant can be used to compare a model with a stored image.
constexpr int kRules = RuleRecords::RulesList;
constexpr int kGuides = RuleRecords::GuidesList;

// Every test works on the database connection that the base fixture opens. The helpers reduce a
// rule list to its codes in position order, so a model, a stored image and the built-in defaults
// can be compared as plain vectors.
class StationRulesModelTest : public StationTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, because the steps below already use its database.
        StationTest::SetUp();
        // Songs and links share one numbering in the model: a song category keeps its number and a
        // link category comes 32 higher. Jingles, link 1, is therefore category 33 and Promos,
        // link 8, is category 40. Song category 3 has a name of blanks only, to show that it is
        // left out.
        const testsupport::LookupRows lookups{
            {"SongCategories", 1, "Gold"},      {"SongCategories", 2, "Current"}, {"SongCategories", 3, "   "},
            {"SongCategories", 5, "Recurrent"}, {"LinkCategories", 1, "Jingles"}, {"LinkCategories", 8, "Promos"},
        };
        testsupport::InsertLookups(*db->SVDatabase, lookups);
        // The names must be read after the rows are inserted; otherwise the models built in the
        // tests would not find these categories.
        db->ReadCatsTypesStyles();
    }

    // The rows of table StationRules as the sqlite3 tool reads them, in the order written: the
    // reference, description, flags and every image as hexadecimal digits.
    QJsonArray storedRows()
    {
        // JSON has no binary type, so the images travel as hexadecimal digits and image() turns
        // them back into bytes.
        QString columns = "Reference, Description, Flags, hex(EntryInformation) AS Entry";
        for (int n = 1; n <= 64; ++n)
            columns += QString(", hex(CategoryRules%1) AS C%1").arg(n);
        QProcess tool;
        // The tool runs as its own process with its own connection, so it sees only what the model
        // has committed. Ordering by rowid gives the rows in the order of their insertion.
        tool.start("sqlite3", {"-readonly", "-json", path, "SELECT " + columns + " FROM StationRules ORDER BY rowid"});
        // The wait has no time limit. It gives false when the tool could not be started, so a
        // machine without sqlite3 fails here and not in a later comparison.
        EXPECT_TRUE(tool.waitForFinished(-1));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QByteArray out = tool.readAllStandardOutput();
        // With no rows the tool prints nothing at all, which is not valid JSON, so empty output is
        // turned into an empty array first.
        return out.trimmed().isEmpty() ? QJsonArray() : QJsonDocument::fromJson(out).array();
    }
    // A Null column and an empty one both come out as an empty array here, because hex() gives an
    // empty string for either.
    static QByteArray image(const QJsonObject& row, const QString& column)
    {
        return QByteArray::fromHex(row.value(column).toString().toLatin1());
    }
    // The codes of a list of a category block image, in position order, up to the first free one.
    static std::vector<int> codesOf(const QByteArray& block, int list)
    {
        // A code of 0 marks a free position. The test on p comes first, so a full list ends the
        // loop after position 32 without reading past the list.
        std::vector<int> codes;
        for (int p = 1; p <= 32 && second::i16(block, second::ruleEntry(list, p)) != 0; ++p)
            codes.push_back(second::i16(block, second::ruleEntry(list, p)));
        return codes;
    }
    static std::vector<int> codesOf(const Model& model, int list)
    {
        // Here the model's own Count sets the end, while the image version looks for the first
        // zero code. Comparing the two also checks that Count agrees with the stored form.
        std::vector<int> codes;
        for (int p = 1; p <= model.Count(list); ++p)
            codes.push_back(RuleRecords::Code(model.Entry(list, p)));
        return codes;
    }
    static std::vector<int> defaultCodes(bool link, int list)
    {
        // The argument 1 asks for the defaults of a link category and 0 for those of a song
        // category.
        const CategoryRules block = Sonavel_FN::GetDefaultCategoryRules(link ? 1 : 0);
        std::vector<int> codes;
        for (int p = 1; p <= 32 && RuleRecords::Code(RuleRecords::Entry(block, list, p)) != 0; ++p)
            codes.push_back(RuleRecords::Code(RuleRecords::Entry(block, list, p)));
        return codes;
    }
    // Fills a list of the current category with the codes, and nothing else.
    static void fill(Model& model, int list, const std::vector<int>& codes)
    {
        // Deleting position 1 moves the rest up, so repeating it empties the list whatever its
        // length.
        while (model.Count(list) > 0)
            model.DeleteRule(list, 1);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
        // list that is partly filled.
        for (int code : codes)
            ASSERT_EQ(model.AddRule(list, static_cast<RuleCode>(code)), Model::AddResult::Added);
    }
    // The on-fail value serves as a mark: when a test finds it again after a paste, copy or load,
    // the whole entry was carried over and not just its code.
    static RuleProperties entryOf(int code, int onFail)
    {
        RuleProperties entry = Sonavel_FN::GetDefaultRule(code);
        RuleRecords::SetOnFail(entry, onFail);
        return entry;
    }
};

TEST_F(StationRulesModelTest, ANewSetHasTheDefaultsOfEveryNamedCategory)
{
    Model model(db.get());
    EXPECT_FALSE(model.Edited());
    EXPECT_TRUE(model.Reference().isEmpty());
    std::vector<int> numbers;
    for (const Model::Category& c : model.Categories())
        numbers.push_back(c.Number);
    // Songs 1, 2 and 5 come first, then the links at 32 + 1 = 33 and 32 + 8 = 40.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5, 33, 40})) << "a blank name is no category";
    EXPECT_EQ(model.SongCategories().size(), 3u);
    EXPECT_EQ(model.CurrentCategory(), 1);
    for (int n : {1, 2, 5}) {
        EXPECT_EQ(model.SearchDepthAmount(n), 50) << n;
        EXPECT_TRUE(model.SearchDepthIsPercentage(n)) << n;
    }
    EXPECT_EQ(codesOf(model, kRules), defaultCodes(false, kRules));
    EXPECT_EQ(codesOf(model, kGuides), defaultCodes(false, kGuides));
    // The lists read through Count and Entry are those of the current category, so the switch to
    // 40 makes the next comparison look at a link category.
    model.SetCurrentCategory(40);
    EXPECT_TRUE(model.CurrentIsLink());
    EXPECT_EQ(codesOf(model, kRules), defaultCodes(true, kRules));
    // All 5 x 6 x 6 = 180 combinations are tried. ASSERT stops at the first one not allowed
    // instead of reporting each.
    for (int c = 1; c <= 5; ++c)
        for (int e = 1; e <= 6; ++e)
            for (int s = 1; s <= 6; ++s)
                ASSERT_TRUE(model.CharacteristicAllowed(c, e, s));
    EXPECT_TRUE(model.FollowAllowed(RuleSetRecords::SongCategoryFollow, 1, 2));
    // LoadDetails with an empty reference is the same new set.
    model.SetReference("X");
    // The reference set just before makes the effect visible: it must be gone, and the edited mark
    // with it.
    EXPECT_TRUE(model.LoadDetails(""));
    EXPECT_TRUE(model.Reference().isEmpty());
    EXPECT_FALSE(model.Edited());
}

TEST_F(StationRulesModelTest, ASavedSetIsOneRowWithEveryImageAndLoadsBack)
{
    Model model(db.get());
    // The blanks around the reference are there on purpose: the row must hold it trimmed, while
    // the history note further down still shows it as typed.
    model.SetReference("  POP ");
    model.SetDescription("Daytime");
    // Category 7 has no name in the lookups, yet its follow setting must be stored and loaded like
    // that of a named one.
    model.SetFollowAllowed(RuleSetRecords::SongCategoryFollow, 7, 3, false);
    model.SetFollowAllowed(RuleSetRecords::SongTypeFollow, 2, 4, false);
    model.SetCharacteristicAllowed(2, 3, 4, false);
    model.SetSearchDepthAmount(2, 20);
    model.SetSearchDepthIsPercentage(2, false);
    // 150 is above the highest depth and is written as 100.
    model.SetSearchDepthAmount(5, 150);
    model.SetCurrentCategory(40);
    // Only the first rule of category 40 differs from the defaults, so in the loop over the images
    // every other block must equal its default.
    model.ReplaceEntry(kRules, 1, entryOf(1035, 3));
    EXPECT_TRUE(model.Edited());
    ASSERT_TRUE(model.SaveDetails());
    EXPECT_FALSE(model.Edited());
    // A set saved under a reference not yet stored raises no question and no message.
    EXPECT_TRUE(Boxes().isEmpty());

    const QJsonArray rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row.value("Reference").toString(), QStringLiteral("POP")) << "stored trimmed";
    EXPECT_EQ(row.value("Description").toString(), QStringLiteral("Daytime"));
    EXPECT_EQ(row.value("Flags").toInt(), 0);
    const QByteArray entry = image(row, "Entry");
    ASSERT_EQ(entry.size(), 7401);
    // The follow tables and the characteristic table store their answers in opposite ways. A
    // forbidden follow is the character '1', whereas a forbidden characteristic is 0 and an
    // allowed one is -1.
    EXPECT_EQ(second::i16(entry, second::follow(0, 7, 3)), int16_t(u'1'));
    EXPECT_EQ(second::i16(entry, second::follow(1, 2, 4)), int16_t(u'1'));
    EXPECT_EQ(second::i16(entry, second::characteristicFollow(2, 3, 4)), 0);
    EXPECT_EQ(second::i16(entry, second::characteristicFollow(2, 3, 5)), -1);
    EXPECT_EQ(second::i16(entry, second::searchDepth(1)), 50);
    // The sign carries the unit: 50 is 50 percent, and -20 is 20 songs. Loading has to split it
    // again into the amount 20 and the percentage flag false.
    EXPECT_EQ(second::i16(entry, second::searchDepth(2)), -20) << "a number of songs is stored negative";
    EXPECT_EQ(second::i16(entry, second::searchDepth(5)), 100) << "held at 100";
    EXPECT_EQ(second::i16(entry, second::searchDepth(3)), 0) << "no name, no depth";
    // All 64 blocks are written at full size, also for categories without a name. Blocks above 32
    // must hold the link defaults.
    for (int n = 1; n <= 64; ++n) {
        const QByteArray block = image(row, QString("C%1").arg(n));
        ASSERT_EQ(block.size(), 3329) << n;
        if (n == 40) {
            EXPECT_EQ(second::i16(block, second::ruleEntry(0, 1)), 1035);
            // Within an entry the code is a 16-bit number at offset 0 and the on-fail value a
            // 32-bit number at offset 4.
            EXPECT_EQ(second::i32(block, second::ruleEntry(0, 1) + 4), 3);
        } else {
            EXPECT_EQ(codesOf(block, kRules), defaultCodes(n > 32, kRules)) << n;
            EXPECT_EQ(codesOf(block, kGuides), defaultCodes(n > 32, kGuides)) << n;
        }
    }
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 64);
    EXPECT_EQ(history->Entries[0].ActionCode, 81);
    EXPECT_EQ(history->Entries[0].ActionText, QStringLiteral("Station Rules Added"));
    // The note joins the untrimmed reference, a dash between blanks and the description, which
    // explains the two blanks before the dash.
    EXPECT_EQ(history->Entries[0].Notes, QStringLiteral("  POP  - Daytime"));
    EXPECT_FALSE(Scalar("SELECT Value FROM Settings WHERE Item = 'Clocks.LastUpdated'").toString().isEmpty());

    // A fresh model has nothing but the row to go by, so what it shows was really stored. The
    // lower-case reference also finds the row, and the model then takes over the stored spelling.
    Model again(db.get());
    ASSERT_TRUE(again.LoadDetails("pop"));
    EXPECT_EQ(again.Reference(), QStringLiteral("POP"));
    EXPECT_EQ(again.Description(), QStringLiteral("Daytime"));
    EXPECT_FALSE(again.FollowAllowed(RuleSetRecords::SongCategoryFollow, 7, 3));
    EXPECT_TRUE(again.FollowAllowed(RuleSetRecords::SongCategoryFollow, 7, 4));
    EXPECT_FALSE(again.CharacteristicAllowed(2, 3, 4));
    EXPECT_EQ(again.SearchDepthAmount(2), 20);
    EXPECT_FALSE(again.SearchDepthIsPercentage(2));
    again.SetCurrentCategory(40);
    EXPECT_EQ(RuleRecords::OnFail(again.Entry(kRules, 1)), 3);
    EXPECT_FALSE(again.Edited());
    again.SetDescription("Evening");
    // The second save of a loaded set must update its row: still one row, but a history entry with
    // action 82 in place of 81.
    ASSERT_TRUE(again.SaveDetails());
    ASSERT_EQ(history->Entries.size(), 2u);
    EXPECT_EQ(history->Entries[1].ActionCode, 82);
    EXPECT_EQ(history->Entries[1].ActionText, QStringLiteral("Station Rules Edited"));
    ASSERT_EQ(storedRows().size(), 1);
    // The depth must come through a load and a save unchanged, so the minus sign is neither lost
    // nor applied twice.
    EXPECT_EQ(second::i16(image(storedRows()[0].toObject(), "Entry"), second::searchDepth(2)), -20);
}

TEST_F(StationRulesModelTest, StoredDepthsNullAndEmptyBlocksLoadAsTheirDefaults)
{
    Model model(db.get());
    model.SetReference("OLD");
    model.SetCurrentCategory(5);
    // Each of the three lists gets one rule that differs from its default. If the load below shows
    // the defaults, they cannot be the content saved here.
    fill(model, kRules, {1011});
    model.SetCurrentCategory(40);
    fill(model, kRules, {1035});
    model.SetCurrentCategory(33);
    fill(model, kRules, {2911});
    ASSERT_TRUE(model.SaveDetails());
    QByteArray entry = Scalar("SELECT EntryInformation FROM StationRules").toByteArray();
    ASSERT_EQ(entry.size(), 7401);
    // The model is bypassed to put a depth of 0 into the image. It is written as a little-endian
    // 16-bit number, the form in which the second reader finds it.
    qToLittleEndian<int16_t>(0, entry.data() + second::searchDepth(1));
    Exec("UPDATE StationRules SET EntryInformation = ?, CategoryRules5 = NULL, CategoryRules40 = NULL, "
         "CategoryRules33 = ?",
         {entry, QByteArray()});

    Model loaded(db.get());
    ASSERT_TRUE(loaded.LoadDetails("OLD"));
    EXPECT_EQ(loaded.SearchDepthAmount(1), 50) << "0 counts as 50 percent";
    EXPECT_TRUE(loaded.SearchDepthIsPercentage(1));
    loaded.SetCurrentCategory(5);
    EXPECT_EQ(codesOf(loaded, kRules), defaultCodes(false, kRules)) << "Null: the song default";
    loaded.SetCurrentCategory(40);
    EXPECT_EQ(codesOf(loaded, kRules), defaultCodes(true, kRules)) << "Null: the link default";
    loaded.SetCurrentCategory(33);
    EXPECT_EQ(codesOf(loaded, kRules), defaultCodes(true, kRules)) << "empty: the default kept";
    EXPECT_FALSE(loaded.Edited());
    ASSERT_TRUE(loaded.SaveDetails());
    // The 50 used in place of 0 is written out by the next save, so the stored 0 does not survive
    // it.
    EXPECT_EQ(second::i16(image(storedRows()[0].toObject(), "Entry"), second::searchDepth(1)), 50);

    // No such row: the new set with an empty reference.
    ASSERT_TRUE(loaded.LoadDetails("NONE"));
    EXPECT_TRUE(loaded.Reference().isEmpty());
}

TEST_F(StationRulesModelTest, AnEmptyReferenceOrARunningScheduleWritesNothing)
{
    struct Case {
        const char* name;
        const char* reference;
        bool runActive;
        const char* box;
        Model::SaveStop stop;
    };
    // A case without a box text still expects exactly one message; only its wording and buttons
    // are left unchecked.
    const Case cases[] = {
        {"empty", "", false, "You must specify a reference name for this set of Station Rules",
         Model::SaveStop::NoReference},
        {"blanks", "   ", false, "You must specify a reference name for this set of Station Rules",
         Model::SaveStop::NoReference},
        {"a run active", "POP", true, nullptr, Model::SaveStop::RunActive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        State().SchedulingRunActive = c.runActive;
        Model model(db.get());
        model.SetReference(c.reference);
        // Earlier messages are dropped so that the count below covers this save alone.
        answerer.Forget();
        EXPECT_FALSE(model.SaveDetails());
        EXPECT_EQ(model.LastSaveStop(), c.stop);
        ASSERT_EQ(answerer.Boxes().size(), 1u);
        if (c.box) {
            EXPECT_EQ(answerer.BoxTexts(), QStringList({c.box}));
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbOKOnly | ui::vbInformation);
        }
        Boxes();
        // A refused save must leave the edited mark on, so that the editor still knows there is
        // unsaved work.
        EXPECT_TRUE(model.Edited());
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM StationRules").toInt(), 0);
        EXPECT_TRUE(history->Entries.empty());
    }
    // The flag is shared state outside the model and the last case turns it on, so it is put back
    // after the loop.
    State().SchedulingRunActive = false;
}

TEST_F(StationRulesModelTest, ASaveOverAnotherStoredSetAsksBeforeReplacingIt)
{
    // Two sets are stored: Other is the one that may be replaced, and Mine is the one loaded and
    // renamed in the third case.
    for (const char* reference : {"Other", "Mine"}) {
        Model model(db.get());
        model.SetReference(reference);
        model.SetDescription("Kept");
        ASSERT_TRUE(model.SaveDetails());
    }
    // The question shows the stored spelling, even where the case types "other" or "OTHER " with a
    // blank at the end.
    const QString question =
        "A Station Rules Set with the Reference \"Other\" already exists. Do you want to replace it?";
    struct Case {
        const char* name;
        const char* load;
        const char* reference;
        QList<int> answers;
        bool asked;
        bool saved;
    };
    // The question depends on where the model came from, not only on the reference. A new set or a
    // renamed one asks, while a set loaded from that same row saves at once, even when the
    // reference differs in case.
    const Case cases[] = {
        {"a new set under a stored reference, kept", "", "other", {ui::vbNo}, true, false},
        {"a new set under a stored reference, replaced", "", "OTHER ", {ui::vbYes}, true, true},
        {"a loaded set renamed to a stored reference", "Mine", "Other", {ui::vbNo}, true, false},
        {"the loaded set itself, case ignored", "other", "OTHER", {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that saves changes the description and may change the spelling, so the row is put
        // back before each case. The condition finds it in any spelling because the column is
        // compared without regard to case.
        Exec("UPDATE StationRules SET Reference = 'Other', Description = 'Kept' WHERE Reference = 'other'");
        Model model(db.get());
        // An empty reference here starts a new set, which is how the first two cases get a model
        // with no row of its own.
        ASSERT_TRUE(model.LoadDetails(c.load));
        model.SetReference(c.reference);
        model.SetDescription("Replacement");
        answerer.answers = c.answers;
        answerer.Forget();
        EXPECT_EQ(model.SaveDetails(), c.saved);
        EXPECT_EQ(answerer.BoxTexts(), c.asked ? QStringList({question}) : QStringList());
        if (c.asked) {
            // The second button, No, is the default, so pressing Enter without reading does not
            // replace the stored set.
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        }
        Boxes();
        EXPECT_EQ(Scalar("SELECT Description FROM StationRules WHERE Reference = 'Other'").toString(),
                  c.saved ? "Replacement" : "Kept");
        // Replacing overwrites the existing row and declining adds none, so the count stays at 2
        // in every case.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM StationRules").toInt(), 2);
        if (!c.saved) {
            EXPECT_EQ(model.LastSaveStop(), Model::SaveStop::NotReplaced);
            EXPECT_TRUE(model.Edited());
            continue;
        }
        // After a replacement the row belongs to this model, so a further save under the same
        // reference must not ask again.
        answerer.Forget();
        model.SetDescription("Again");
        EXPECT_TRUE(model.SaveDetails()) << "once saved, the set is this model's own";
        EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    }
}

TEST_F(StationRulesModelTest, AFailedWriteIsReportedOnceAndKeepsTheRowAndTheModel)
{
    Model model(db.get());
    model.SetReference("POP");
    model.SetDescription("Before");
    ASSERT_TRUE(model.SaveDetails());
    // The trigger makes SQLite refuse any UPDATE of the table. The row exists already, so the next
    // save is an update and fails inside the database, after the model's own checks have passed.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON StationRules BEGIN SELECT RAISE(ABORT, 'refused'); END");
    model.SetDescription("After");
    EXPECT_FALSE(model.SaveDetails());
    EXPECT_EQ(model.LastSaveStop(), Model::SaveStop::DatabaseFailure);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "saving the Station Rules POP")) << boxes[0];
    // The typed text and the edited mark stay, so the user can try the save again without entering
    // anything twice.
    EXPECT_TRUE(model.Edited());
    EXPECT_EQ(model.Description(), QStringLiteral("After"));
    EXPECT_EQ(Column("SELECT Description FROM StationRules"), QStringList({"Before"}));
    // The one entry is from the first save; a write that failed must not appear in the history.
    EXPECT_EQ(history->Entries.size(), 1u);

    // A failed load is reported and leaves the set as it was.
    model.SetCurrentCategory(40);
    // With the connection closed the load cannot read. Category 40 was chosen just before because
    // a new set starts at category 1, so a model reset by the failed load would be noticed.
    db->CloseSVDatabase();
    EXPECT_FALSE(model.LoadDetails("POP"));
    // Boxes() hands over what has gathered since it was last called, so the report of the failed
    // save is not counted again.
    const QStringList loadBoxes = Boxes();
    ASSERT_EQ(loadBoxes.size(), 1);
    EXPECT_TRUE(IsReport(loadBoxes[0], "loading the Station Rules POP")) << loadBoxes[0];
    EXPECT_EQ(model.Description(), QStringLiteral("After"));
    EXPECT_EQ(model.CurrentCategory(), 40);
    EXPECT_TRUE(model.Edited());
}

TEST_F(StationRulesModelTest, BoxesTakeTwelveAndFiftyCharacters)
{
    Model model(db.get());
    model.SetReference("ABCDEFGHIJKLMNOP");
    model.SetDescription(QString(60, u'd'));
    // The text is cut when it is set, not only when it is saved: of sixteen letters the first
    // twelve remain.
    EXPECT_EQ(model.Reference(), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(model.Description().size(), 50);
    ASSERT_TRUE(model.SaveDetails());
    EXPECT_EQ(Column("SELECT Reference FROM StationRules"), QStringList({"ABCDEFGHIJKL"}));
}

TEST_F(StationRulesModelTest, AddingStopsAtThirtyTwoAndDeletingClosesTheGap)
{
    Model model(db.get());
    model.SetCurrentCategory(1);
    // 2115 is a code that both lists may hold more than once, so it can fill the list. The 31
    // entries leave room for exactly one more.
    std::vector<int> many(31, 2115);
    fill(model, kRules, many);
    EXPECT_EQ(model.AddRule(kRules, 2116), Model::AddResult::Added);
    EXPECT_EQ(model.Count(kRules), 32);
    EXPECT_EQ(RuleRecords::Code(model.Entry(kRules, 32)), 2116);
    EXPECT_EQ(model.AddRule(kRules, 2121), Model::AddResult::Full);
    // Inserting into a full list is refused as a whole. Nothing is pushed off the end, and
    // position 1 keeps its entry.
    EXPECT_EQ(model.InsertEntry(kRules, 1, entryOf(2121, 0)), Model::AddResult::Full);
    EXPECT_EQ(RuleRecords::Code(model.Entry(kRules, 1)), 2115);

    fill(model, kRules, {1011, 1012, 1081, 1089, 1101});
    RuleProperties last = model.Entry(kRules, 5);
    // The last entry gets values that can be recognised later, to tell a move of the whole entry
    // from a move of its code only.
    RuleRecords::SetHourMask(last, 3, 0x7f);
    RuleRecords::SetDays(last, 2.5f);
    last.Bytes[18] = 9; // a byte no field names
    model.ReplaceEntry(kRules, 5, last);
    // Clearing the mark here means that the edited state checked next can come only from the
    // deletion.
    model.Beenedited(false);
    model.DeleteRule(kRules, 3);
    EXPECT_TRUE(model.Edited());
    EXPECT_EQ(codesOf(model, kRules), (std::vector<int>{1011, 1012, 1089, 1101}));
    // Position 3 is deleted, so entries 4 and 5 move up and position 5 becomes free. Its named
    // fields are cleared, but byte 18 still has the 9 it was given above.
    const RuleProperties freed = model.Entry(kRules, 5);
    EXPECT_EQ(RuleRecords::Code(freed), 0);
    EXPECT_EQ(RuleRecords::HourMask(freed, 3), 0);
    EXPECT_EQ(RuleRecords::Days(freed), 0.0f);
    EXPECT_EQ(freed.Bytes[18], 9) << "the bytes no field names are kept";
    EXPECT_EQ(RuleRecords::HourMask(model.Entry(kRules, 4), 3), 0x7f) << "moved whole";

    // Without a category nothing is added.
    model.SetCurrentCategory(0);
    // Category 0 stands for no choice: adding reports NoCategory and the list counts as empty,
    // with no entry written anywhere.
    EXPECT_EQ(model.AddRule(kRules, 1011), Model::AddResult::NoCategory);
    EXPECT_EQ(model.Count(kRules), 0);
}

TEST_F(StationRulesModelTest, MovesAndDropsLandBeforeTheRowDroppedOn)
{
    enum : int { A = 1011, B = 1012, C = 1081, D = 1089, X = 2112 };
    struct Case {
        const char* name;
        int from; // 0: a new entry X from the tree
        int onto; // 0: empty space below the rows
        std::vector<int> expected;
        bool changed;
    };
    // The target row is counted before the moved entry is taken out. In the first case A leaves
    // row 1 for row 3: C slides to row 2 and A goes in before it, giving B, A, C, D. Moving up
    // needs no such shift: D dropped on row 2 ends at row 2.
    const Case cases[] = {
        {"A onto C", 1, 3, {B, A, C, D}, true},
        {"D onto B", 4, 2, {A, D, B, C}, true},
        {"A below the rows", 1, 0, {B, C, D, A}, true},
        {"B onto itself", 2, 2, {A, B, C, D}, false},
        {"X from the tree onto row 2", 0, 2, {A, X, B, C, D}, true},
        {"X from the tree below the rows", 0, 0, {A, B, C, D, X}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model model(db.get());
        fill(model, kRules, {A, B, C, D});
        model.Beenedited(false);
        // The two ways a row can arrive share one table: a new entry is inserted, an existing one
        // moved. MoveRule gives false when the order stays the same, and then the edited mark must
        // stay off too.
        if (c.from == 0)
            EXPECT_EQ(model.InsertEntry(kRules, c.onto, Sonavel_FN::GetDefaultRule(X)), Model::AddResult::Added);
        else
            EXPECT_EQ(model.MoveRule(kRules, c.from, c.onto), c.changed);
        EXPECT_EQ(codesOf(model, kRules), c.expected);
        EXPECT_EQ(model.Edited(), c.changed);
    }
}

TEST_F(StationRulesModelTest, NamesAndOnFailTextsOfTheRows)
{
    Model model(db.get());
    model.SetCurrentCategory(1);
    EXPECT_EQ(model.EntryName(entryOf(1011, 0)), QStringLiteral("Song Type Transition (Station Rule)"));
    // The name depends on the kind of the current category as well as on the code, so 1035 has no
    // valid name while a song category is chosen.
    EXPECT_EQ(model.EntryName(entryOf(1035, 0)), QStringLiteral("Invalid Rule")) << "a link rule in a song list";
    EXPECT_EQ(model.EntryName(entryOf(4321, 0)), QStringLiteral("Invalid Rule"));
    const std::pair<int, const char*> texts[] = {{0, "Leave at Top"},   {1, "Random Throw"}, {2, "Normal Throw"},
                                                 {3, "Send to Bottom"}, {7, "Unknown"},      {-1, "Unknown"}};
    for (const auto& [onFail, text] : texts)
        EXPECT_EQ(Model::OnFailText(onFail), QString::fromLatin1(text)) << onFail;

    // A code the catalogue does not offer is kept and saved back unchanged.
    model.SetReference("ODD");
    // Neither the code 4321 nor the on-fail value 9 is known to the model, and both must reach the
    // image as they are. This keeps entries it cannot name from being lost when a set is opened
    // and saved.
    model.ReplaceEntry(kRules, 2, entryOf(4321, 9));
    ASSERT_TRUE(model.SaveDetails());
    const QByteArray block = image(storedRows()[0].toObject(), "C1");
    EXPECT_EQ(second::i16(block, second::ruleEntry(0, 2)), 4321);
    EXPECT_EQ(second::i32(block, second::ruleEntry(0, 2) + 4), 9);
}

TEST_F(StationRulesModelTest, UsedCodesAreBarredUnlessTheListMayRepeatThem)
{
    Model model(db.get());
    // 2111 may repeat in Guides but not in Rules, 2115 in both, and 1011 in neither. A code is
    // barred only when it is already in the list and that list may not repeat it.
    fill(model, kRules, {2111});
    fill(model, kGuides, {2111, 2111});
    EXPECT_TRUE(model.CodeBarredInList(kRules, 2111)) << "may repeat in Guides only";
    EXPECT_FALSE(model.CodeBarredInList(kGuides, 2111));
    EXPECT_FALSE(model.CodeBarredInList(kRules, 2115)) << "not in the list";
    fill(model, kRules, {2115});
    EXPECT_FALSE(model.CodeBarredInList(kRules, 2115)) << "may repeat in both";
    fill(model, kRules, {1011});
    EXPECT_TRUE(model.CodeBarredInList(kRules, 1011));
}

TEST_F(StationRulesModelTest, PastesSkipWhatTheListMayNotTakeAndSayOnceWhenItIsFull)
{
    struct Case {
        const char* name;
        int category;
        int list;
        std::vector<int> held;
        std::vector<int> copied;
        std::vector<int> expected;
        int pasted;
        bool full;
    };
    const std::vector<int> thirty(30, 2115);
    std::vector<int> thirtyPlusTwo = thirty;
    // The expected result holds 30 + 2 = 32 entries: 1011 and 1012 take the last two positions and
    // 1081 finds none.
    thirtyPlusTwo.insert(thirtyPlusTwo.end(), {1011, 1012});
    // Unsuitable entries are skipped without a message and the rest still goes in. Of 1035, 2911
    // and 2001 only 2001 enters a song category. Only a full list brings up a box, and just one.
    const Case cases[] = {
        {"into an empty list, parameters kept", 1, kRules, {}, {1011, 2111}, {1011, 2111}, 2, false},
        {"a code the list may not hold twice", 1, kRules, {2111}, {2111, 1011}, {2111, 1011}, 1, false},
        {"a repeatable code", 1, kGuides, {2111}, {2111}, {2111, 2111}, 1, false},
        {"link rules into a song category", 1, kRules, {}, {1035, 2911, 2001}, {2001}, 1, false},
        {"song rules into a link category", 33, kGuides, {}, {1011, 1035}, {1035}, 1, false},
        {"more than the list can take", 1, kRules, thirty, {1011, 1012, 1081}, thirtyPlusTwo, 2, true},
        {"nothing copied", 1, kRules, {1011}, {}, {1011}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model source(db.get());
        source.SetCurrentCategory(c.category > 32 ? 40 : 2);
        std::vector<RuleProperties> entries;
        for (int code : c.copied)
            entries.push_back(entryOf(code, 2));
        // The clipboard is filled directly, so it can also hold codes that the list pasted into
        // would not accept.
        RulesClipboard::Replace(entries);

        Model model(db.get());
        model.SetCurrentCategory(c.category);
        fill(model, c.list, c.held);
        model.Beenedited(false);
        answerer.Forget();
        EXPECT_EQ(model.PasteFromClipboard(c.list), c.pasted);
        EXPECT_EQ(codesOf(model, c.list), c.expected);
        // A paste that adds nothing must not mark the set as edited.
        EXPECT_EQ(model.Edited(), c.pasted > 0);
        EXPECT_EQ(answerer.BoxTexts(), c.full ? QStringList({"You cannot add any more Rules"}) : QStringList());
        if (c.full) {
            EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbOKOnly | ui::vbExclamation);
        }
        Boxes();
        if (c.pasted > 0) {
            // The pasted entries go to the end of the list, so the last one has to show the
            // on-fail value 2 set when they were copied.
            EXPECT_EQ(RuleRecords::OnFail(model.Entry(c.list, model.Count(c.list))), 2) << "pasted whole";
        }
        EXPECT_EQ(RulesClipboard::HoldsRules(), !c.copied.empty()) << "the clipboard keeps its content";
    }
}

TEST_F(StationRulesModelTest, TwoSetsShareTheClipboard)
{
    Model first(db.get());
    Model second(db.get());
    fill(first, kRules, {1011, 1012, 1081});
    RuleProperties changed = first.Entry(kRules, 3);
    RuleRecords::SetOnFail(changed, 3);
    first.ReplaceEntry(kRules, 3, changed);
    // Changing rules in a set puts nothing on the clipboard; only a copy does.
    EXPECT_FALSE(RulesClipboard::HoldsRules());
    // Positions 1 and 3 are copied, and on the clipboard they close up to 1 and 2. Asking for
    // entry 3 there gives a free entry with code 0.
    first.CopyToClipboard(kRules, {1, 3});
    EXPECT_TRUE(RulesClipboard::HoldsRules());
    EXPECT_EQ(RuleRecords::Code(RulesClipboard::Entry(2)), 1081);
    EXPECT_EQ(RuleRecords::Code(RulesClipboard::Entry(3)), 0);

    // The default guides are removed first, so the list afterwards shows the pasted rules and
    // nothing else.
    fill(second, kGuides, {});
    EXPECT_EQ(second.PasteFromClipboard(kGuides), 2) << "rules pasted into guides";
    EXPECT_EQ(codesOf(second, kGuides), (std::vector<int>{1011, 1081}));
    EXPECT_EQ(RuleRecords::OnFail(second.Entry(kGuides, 2)), 3);

    // A copy of nothing empties it for every set.
    second.CopyToClipboard(kGuides, {});
    // The second set made the empty copy, yet the first has nothing to paste either, as both use
    // the same clipboard.
    EXPECT_FALSE(RulesClipboard::HoldsRules());
    EXPECT_EQ(first.PasteFromClipboard(kRules), 0);
}

TEST_F(StationRulesModelTest, CopyToAllCategoriesAndResetTouchOneListOfOneKind)
{
    Model model(db.get());
    model.SetCurrentCategory(2);
    // The list is cut to a single rule. Copying then has to clear the longer defaults of the other
    // categories too, not just overwrite their first position.
    fill(model, kRules, {1011});
    model.CopyToAllCategories(kRules);
    EXPECT_TRUE(model.Edited());
    // The loop visits every number up to 64, not just the named categories, to show where the copy
    // ends: 32 is still changed and 33 is not.
    for (int index = 1; index <= 64; ++index) {
        model.SetCurrentCategory(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(codesOf(model, kRules), index <= 32 ? std::vector<int>{1011} : defaultCodes(true, kRules))
            << "every song category, named or not; no link category";
        EXPECT_EQ(codesOf(model, kGuides), defaultCodes(index > 32, kGuides)) << "the other list untouched";
        if (index <= 32) {
            EXPECT_EQ(RuleRecords::Code(model.Entry(kRules, 2)), 0) << "free positions copied too";
        }
    }

    model.SetCurrentCategory(2);
    fill(model, kGuides, {2111});
    model.Beenedited(false);
    model.ResetToDefault(kGuides);
    EXPECT_TRUE(model.Edited());
    EXPECT_EQ(codesOf(model, kGuides), defaultCodes(false, kGuides));
    // The single rule 1011 left by the copy shows that the reset of one list did not reload the
    // whole block.
    EXPECT_EQ(codesOf(model, kRules), std::vector<int>{1011}) << "reset of the guides keeps the rules";
    model.SetCurrentCategory(40);
    fill(model, kRules, {});
    // For category 40 the reset must bring back the link defaults, so it follows the kind of the
    // current category.
    model.ResetToDefault(kRules);
    EXPECT_EQ(codesOf(model, kRules), defaultCodes(true, kRules));
}

// Two copies of the program, each with its own connection: the set a second editor opened before
// the first one's save is not written over that save.
TEST_F(StationRulesModelTest, ASetChangedByAnotherUserSinceItWasOpenedIsNotWrittenOver)
{
    Model first(db.get());
    first.SetReference("POP");
    first.SetDescription("Daytime");
    ASSERT_TRUE(first.SaveDetails());
    // A second database object on the same path stands for the other user. It reads the category
    // names for itself, since the first connection's names do not belong to it.
    auto otherDb = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(otherDb->OpenSVDatabase(path, false), 0);
    otherDb->ReadCatsTypesStyles();
    Model theirs(otherDb.get());
    Model mine(db.get());
    // Both sets are loaded before either is saved, so the later save starts from a row that has
    // changed in the meantime.
    ASSERT_TRUE(theirs.LoadDetails("POP"));
    ASSERT_TRUE(mine.LoadDetails("POP"));

    theirs.SetDescription("Night");
    ASSERT_TRUE(theirs.SaveDetails());
    Boxes();
    // This edit touches another field than the other user's. The save is refused all the same,
    // because a save writes the whole row and would bring back the old description.
    mine.SetSearchDepthAmount(2, 20);
    EXPECT_FALSE(mine.SaveDetails());
    EXPECT_EQ(mine.LastSaveStop(), Model::SaveStop::ChangedByOther);
    EXPECT_EQ(Boxes(), QStringList{"Another user has changed this station rules set since you opened it."});
    EXPECT_TRUE(mine.Edited());
    EXPECT_EQ(Scalar("SELECT Description FROM StationRules WHERE Reference = 'POP'").toString(),
              QStringLiteral("Night"));

    // Opened again, the editor saves.
    ASSERT_TRUE(mine.LoadDetails("POP"));
    // Loading again drops the refused edit, so it has to be made once more. The save then goes
    // through and carries the other user's description along with the new depth.
    mine.SetSearchDepthAmount(2, 20);
    ASSERT_TRUE(mine.SaveDetails());
    EXPECT_EQ(Scalar("SELECT Description FROM StationRules WHERE Reference = 'POP'").toString(),
              QStringLiteral("Night"));
}

} // namespace
