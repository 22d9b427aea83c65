// The on-the-fly suggestions over a small station: the rule-set lists and the show's categories,
// suggestions walked from the deck (thrown as in a run, no history written), the texts of songs
// without a title or with a missing first artist, the refusals, and the pad the window feeds.

#include "app/scheduling/frmOnTheFly.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/database/RandomGenerator.h"
#include "tests/app/scheduling/AutoScheduleTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace astest;

namespace {

// A pad that notes what it is given.
class StandInPad : public QWidget, public iCartPad {
public:
    // Appended numbers are kept in call order, so a test can compare the whole sequence and not
    // just how many arrived.
    void AppendToPad(int32_t CartNumber, bool bUpdateDisplay) override
    {
        appended.push_back(CartNumber);
        // Starts true and is and-ed with each call's argument, so a single append without a
        // display update turns it false for good. It is also true when nothing was appended, so it
        // only means something next to a check of the appended list.
        redrawn = redrawn && bUpdateDisplay;
    }
    void InsertPadEntry(int16_t, int32_t) override {}
    void UpdatePadTimeInformation() override {}
    void UpdateDisplay() override {}
    int16_t NumberOfEntries() const override { return static_cast<int16_t>(appended.size()); }
    void ShowPad() override { shown = true; }
    void SetNoUnloadMessage(const QString& text) override { message = text; }
    void SetParentForm(iCartPadOwner* o) override { owner = o; }

    std::vector<int32_t> appended;
    bool redrawn = true;
    bool shown = false;
    // The start value is a text no test expects, so an empty message afterwards proves that
    // SetNoUnloadMessage was called with an empty text.
    QString message = QStringLiteral("not set");
    iCartPadOwner* owner = nullptr;
};

class OnTheFlyTest : public SchedulerStationTest {
protected:
    void SetUp() override
    {
        SchedulerStationTest::SetUp();
        Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Gold'), (2, 'Recurrent'), (3, 'New')");
        // Song n has title n, artist n and audio reference 100 + n, so a tag of 103 identifies
        // song 3.
        for (int n = 1; n <= 4; ++n) {
            Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)", {n, QString("Title %1").arg(n)});
            Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)", {n, QString("Artist %1").arg(n)});
            Card card;
            card.ItemNumber = n;
            card.Category = 1;
            card.TitleNumber = n;
            card.ArtistNumber = {n, std::nullopt, std::nullopt};
            AddSong(card);
            // The throw of 100 is what the deck test relies on: a suggested song goes to the
            // bottom of its deck, not a few places down.
            Exec("UPDATE Songs SET HDReference = ?, Throw = 100 WHERE ItemNumber = ?", {QString::number(100 + n), n});
        }
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (5, 'Artist Five')");
        // Title 77 and artist 99 are not inserted anywhere, while artist 5 is. Song 10 therefore
        // forces both fallbacks of the suggestion text: the item number for the title and the
        // second artist for the first.
        Card untitled;
        untitled.ItemNumber = 10;
        untitled.Category = 2;
        untitled.TitleNumber = 77;
        untitled.ArtistNumber = {99, 5, std::nullopt};
        AddSong(untitled);
        Exec("UPDATE Songs SET HDReference = '', Throw = 100 WHERE ItemNumber = 10");
        Card second;
        second.ItemNumber = 11;
        second.Category = 2;
        AddSong(second);
        // Category 1 gets items 1 to 4 and category 2 gets items 10 and 11. Category 3 gets no
        // deck rows, which is how the tests reach a walk that finds nothing.
        AddDeckRows(false, 1, 4, 1);
        AddDeckRows(false, 2, 2, 10);
        Db().UpdateLastSongPosition(1, 20);
        Db().UpdateLastSongPosition(2, 10);
        ShowRulesSet show;
        // S1 has an entry for each of the three categories, so all are listed when it is selected.
        // S2 below has no entries and leaves the list empty.
        for (int c : {1, 2, 3})
            RuleSetRecords::SetEntry(show, RuleSetRecords::SongCategoryLimits, c, {1, 2, 1});
        AddShowRules("S1", clsSVDatabase::ShowRuleToBytes(show));
        ShowRulesSet none;
        AddShowRules("S2", clsSVDatabase::ShowRuleToBytes(none));
        std::map<int, QVariant> blocks;
        for (int column = 1; column <= 64; ++column)
            blocks[column] = clsSVDatabase::CategoryRulesToBytes(CategoryRules());
        AddStationRules("R1", clsSVDatabase::StationRuleToBytes(StationRulesSet()), blocks);
        Db().ReadCatsTypesStyles();
        // A fixed seed keeps random draws the same from run to run.
        Db().Random().Seed(7);
        // The maker must be in place before a test asks for a pad. It notes each pad in the
        // fixture, so the tests can count the pads opened and look at what they received. The
        // lambda captures the fixture, so it must not outlive it.
        MainWindow::Services().WindowMakers[QStringLiteral("frmPad")] = [this] {
            auto* pad = new StandInPad();
            pads.push_back(pad);
            return static_cast<QWidget*>(pad);
        };
        // Built last, because the load test reads the filled lists without a further call: rule
        // sets, categories and deck must exist by now.
        window = std::make_unique<frmOnTheFly>();
    }
    void TearDown() override
    {
        // The window goes first, while the pads it may still be linked to exist. The pads follow,
        // and resetting the services then drops the maker that points into this fixture.
        window.reset();
        for (StandInPad* pad : pads)
            delete pad;
        MainWindow::ResetServices();
        SchedulerStationTest::TearDown();
    }

    // Sets the state of every row, so the given categories end up as the whole selection:
    // Tick({3}) after Tick({2}) leaves 2 unticked. Rows are matched by the category number in
    // their user data, not by position or text.
    void Tick(std::initializer_list<int> categories)
    {
        for (int i = 0; i < window->listSongCategories->count(); ++i) {
            QListWidgetItem* item = window->listSongCategories->item(i);
            item->setCheckState(std::find(categories.begin(), categories.end(), item->data(Qt::UserRole).toInt()) !=
                                        categories.end()
                                    ? Qt::Checked
                                    : Qt::Unchecked);
        }
    }
    // Reads the deck back from the database in position order, so the tests see what a suggestion
    // really stored.
    static QStringList Deck(int category)
    {
        QStringList items;
        jet::RecordsetPtr rows = Engine().OpenSnapshot(
            QStringLiteral("SELECT ItemNumber FROM SongDeck WHERE Category = ? ORDER BY Position"), {category});
        for (; !rows->IsEOF(); rows->MoveNext())
            items << rows->Value(0).toString();
        return items;
    }
    // Adds up the four history tables. Counts cannot be negative, so a sum of zero means that each
    // table is empty.
    static int HistoryRows()
    {
        int rows = 0;
        for (const char* table : {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory"}) {
            jet::RecordsetPtr count = Engine().OpenSnapshot(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
            rows += count->Value(0).toInt();
        }
        return rows;
    }

    testsupport::ScriptedAnswerer answers;
    // Plain pointers owned by the fixture: TearDown deletes each one, so nothing else may delete a
    // pad, not even after the window has closed.
    std::vector<StandInPad*> pads;
    std::unique_ptr<frmOnTheFly> window;
};

TEST_F(OnTheFlyTest, LoadListsTheRuleSetsAndTicksTheShowsCategories)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Schedule On The Fly"));
    EXPECT_EQ(window->comboStationRules->currentText(), QStringLiteral("R1 - Test"));
    EXPECT_EQ(window->comboShowRules->currentText(), QStringLiteral("S1 - Test"));
    ASSERT_EQ(window->listSongCategories->count(), 3);
    EXPECT_EQ(window->listSongCategories->item(1)->text(), QStringLiteral("Recurrent"));
    // The rows follow the category numbers, so row 2 holds category 3.
    EXPECT_EQ(window->listSongCategories->item(2)->data(Qt::UserRole).toInt(), 3);
    EXPECT_EQ(window->comboSuggestSeveral->currentText(), QStringLiteral("10"));
    EXPECT_TRUE(window->cmdSuggest->isEnabled());
    EXPECT_FALSE(window->cmdPlaySuggestion->isEnabled());
    // Before the first request the tag is empty. That differs from the "0" that a walk without a
    // result leaves behind.
    EXPECT_TRUE(window->SuggestionTag().isEmpty());

    // A show whose categories all have no Max empties the list; then only the message comes.
    window->comboShowRules->setCurrentIndex(1);
    // The handler is called by hand, so the check does not depend on which combo box signal runs
    // it.
    window->ShowRulesSelected();
    EXPECT_EQ(window->listSongCategories->count(), 0);
    EXPECT_FALSE(window->cmdSuggest->isEnabled());
    EXPECT_FALSE(window->cmdAddSeveralToPad->isEnabled());
    // The buttons are disabled here, so the methods are called directly: each must refuse an empty
    // selection itself, with its own message box, and open no pad.
    window->Suggest();
    window->AddSeveralToPad();
    EXPECT_EQ(answers.BoxTexts(), QStringList({QStringLiteral("You must select at least category"),
                                               QStringLiteral("You must select at least category")}));
    EXPECT_TRUE(pads.empty());
}

TEST_F(OnTheFlyTest, ASuggestionWalksTheDeckAndWritesNoHistory)
{
    Tick({1});
    ASSERT_TRUE(window->Suggest());
    EXPECT_EQ(window->lblSuggestion->text(), QStringLiteral("Title 1 (Artist 1)"));
    EXPECT_EQ(window->SuggestionTag(), QStringLiteral("101"));
    EXPECT_TRUE(window->cmdPlaySuggestion->isEnabled());
    // The deck starts as 1, 2, 3, 4. Suggesting song 1 moves it to the end, so song 2 with
    // reference 102 is next.
    EXPECT_EQ(Deck(1), QStringList({"2", "3", "4", "1"})) << "thrown to the bottom as in a run";
    ASSERT_TRUE(window->Suggest());
    EXPECT_EQ(window->SuggestionTag(), QStringLiteral("102")) << "the next request starts from the changed deck";
    EXPECT_EQ(HistoryRows(), 0);
}

TEST_F(OnTheFlyTest, ASongWithoutTitleShowsItsNumberAndTheFirstArtistThatExists)
{
    Tick({2});
    ASSERT_TRUE(window->Suggest());
    EXPECT_EQ(window->lblSuggestion->text(), QStringLiteral("10 (Artist Five)"));
    EXPECT_EQ(window->SuggestionTag(), QStringLiteral("0")) << "no audio reference";
    Tick({3});
    // Finding nothing is not a refusal: Suggest still returns true here, and the result shows in
    // the empty label, the tag "0" and the disabled play button.
    ASSERT_TRUE(window->Suggest());
    EXPECT_TRUE(window->lblSuggestion->text().isEmpty()) << "an empty deck clears the suggestion";
    EXPECT_EQ(window->SuggestionTag(), QStringLiteral("0"));
    EXPECT_FALSE(window->cmdPlaySuggestion->isEnabled());
}

TEST_F(OnTheFlyTest, RequestsWaitForAScheduleRun)
{
    Tick({1});
    // The flag belongs to the program-wide state, so the test puts it back itself after the two
    // requests.
    State().SchedulingRunActive = true;
    EXPECT_FALSE(window->Suggest());
    window->AddSeveralToPad();
    State().SchedulingRunActive = false;
    EXPECT_EQ(answers.BoxTexts(), QStringList({QStringLiteral("You must wait until the current action has finished"),
                                               QStringLiteral("You must wait until the current action has finished")}));
    // The untouched order shows that the refusal comes before the deck is walked or any song is
    // thrown.
    EXPECT_EQ(Deck(1), QStringList({"1", "2", "3", "4"}));
    EXPECT_TRUE(pads.empty());
}

TEST_F(OnTheFlyTest, AddSeveralFeedsOnePadUntilTheWalkFindsNothing)
{
    Tick({1});
    window->comboSuggestSeveral->setCurrentText(QStringLiteral("3"));
    window->AddSeveralToPad();
    // An assertion that ends the test, because the next line indexes the first pad.
    ASSERT_EQ(pads.size(), 1u);
    StandInPad& pad = *pads[0];
    EXPECT_TRUE(pad.shown);
    EXPECT_EQ(pad.owner, window.get());
    EXPECT_EQ(pad.appended, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(pad.redrawn);
    // Adding to the pad leaves no suggestion behind: the tag and label are as after a walk without
    // a result, not those of song 103.
    EXPECT_EQ(window->SuggestionTag(), QStringLiteral("0"));
    EXPECT_TRUE(window->lblSuggestion->text().isEmpty());

    Tick({3});
    // A hundred requests against the empty deck of category 3, with the earlier pad still linked.
    window->comboSuggestSeveral->setCurrentText(QStringLiteral("100"));
    window->AddSeveralToPad();
    EXPECT_EQ(pads.size(), 1u) << "the same pad";
    EXPECT_EQ(pad.appended.size(), 3u) << "the first failed walk stops the requests";

    // The pad closing breaks the link: the next request opens a new pad.
    window->PadClosed(&pad);
    Tick({1});
    window->comboSuggestSeveral->setCurrentText(QStringLiteral("1"));
    window->AddSeveralToPad();
    ASSERT_EQ(pads.size(), 2u);
    // Three songs were thrown before, which left the deck as 4, 1, 2, 3. The single request
    // therefore yields song 4.
    EXPECT_EQ(pads[1]->appended, (std::vector<int32_t>{104}));

    // Closing the window leaves the pad open, unlinked and closable.
    window->close();
    EXPECT_EQ(pads[1]->owner, nullptr);
    EXPECT_TRUE(pads[1]->message.isEmpty());
}

TEST_F(OnTheFlyTest, TheWindowLooksFinished)
{
    Tick({1});
    // A suggestion is made first so that the label has a real text to measure.
    window->Suggest();
    window->show();
    // Lets the pending show and layout events run, so that the widths compared below are those of
    // the laid-out window.
    QCoreApplication::processEvents();
    testsupport::SaveWindowShot(*window, QStringLiteral("onthefly"));
    for (QPushButton* b : {window->cmdSuggest, window->cmdPlaySuggestion, window->cmdAddSeveralToPad})
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
    EXPECT_LE(window->lblSuggestion->fontMetrics().horizontalAdvance(window->lblSuggestion->text()),
              window->lblSuggestion->width());
}

} // namespace
