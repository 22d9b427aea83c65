/*
 * Exercises the database menu commands: compacting, checking the structure, rebuilding, squashing
 * and shuffling decks, and doing nothing when no database is open. The fixture opens a real
 * station file, hands it to the program as its working database and records deck refreshes. A test
 * scripts replies in `answerer`, calls a command, then reads the boxes shown, the calls counted by
 * `host` and the state of the file. Replies must be queued before the command runs, because it
 * asks while it is running.
 */
#include "app/main/frmMainDatabaseCommands.h"

#include "MainTestSupport.h"

#include <QDirIterator>

namespace {

using namespace frmMainDatabaseCommands;

// Boxes and refreshes pile up during a test until they are cleared, so a test that runs several
// commands either clears them in between or counts their sum.
class DatabaseCommandsTest : public maintest::AnsweredTest {
protected:
    void SetUp() override
    {
        maintest::AnsweredTest::SetUp();
        path = testsupport::TestPath("data/station.mdb");
        maintest::MakeStationFile(path);
        auto db = std::make_unique<clsSVDatabase>();
        // The file is opened while the object is still owned here; a failed open leaves SetUp at
        // this line, before the program gets the database.
        ASSERT_EQ(db->OpenSVDatabase(path, false), 0);
        // The first argument tells the kind of deck: true for link decks, false for song decks.
        // The other three are ignored.
        db->DeckWindowsRefresher = [this](bool links, int16_t, int16_t, int16_t) { refreshes.append(links); };
        SetProgramDatabase(std::move(db));
        answerer.Forget();
    }
    QStringList filesInData() const
    {
        QStringList names = QDir(testsupport::TestPath("data")).entryList(QDir::Files);
        names.sort();
        return names;
    }
    QString path;
    maintest::RecordingHost host;
    QList<bool> refreshes;
};

TEST_F(DatabaseCommandsTest, CompactSwapsInTheCompactedFileAndReopensIt)
{
    answerer.answers = {ui::vbYes};
    mnuCompactDatabase_Click(host);
    // The count is asserted before at(0) is read. Further boxes may come between the question and
    // the closing message, so the test asks for at least two and reads the first and the last.
    ASSERT_GE(answerer.Boxes().size(), 2);
    EXPECT_TRUE(
        answerer.Boxes().at(0).prompt.startsWith("Are you sure you want to compact this database?\n\nIn most cases"));
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(answerer.Boxes().constLast().prompt, "Your database has been successfully compacted");
    EXPECT_EQ(host.closeCalls, 1);
    EXPECT_EQ(host.chosen, QStringList{path});
    EXPECT_EQ(ProgramDatabase()->Filename, path);
    // Closed before the folder is listed and the table looked up, so both see the file without the
    // program's own connection on it.
    ProgramDatabase()->CloseSVDatabase();
    // No old copy or temporary file is left beside it.
    EXPECT_EQ(filesInData(), QStringList{"station.mdb"});
    EXPECT_TRUE(maintest::TableExists(path, "SongCategories"));
}

TEST_F(DatabaseCommandsTest, CompactStopsAtNoOrWhenAWindowRefusesToClose)
{
    answerer.answers = {ui::vbNo};
    mnuCompactDatabase_Click(host);
    EXPECT_EQ(host.closeCalls, 0);
    host.allowClose = false;
    answerer.answers = {ui::vbYes};
    mnuCompactDatabase_Click(host);
    EXPECT_EQ(host.closeCalls, 1);
    // Nothing is cleared between the two runs: one question from the No run and one from the Yes
    // run make 2, so a refused close adds no box.
    EXPECT_EQ(answerer.Boxes().size(), 2);
    EXPECT_EQ(ProgramDatabase()->Filename, path); // still open
    EXPECT_TRUE(host.chosen.isEmpty());
}

TEST_F(DatabaseCommandsTest, CompactOfAFileHeldOpenElsewhereReportsAndLeavesItClosedAndWhole)
{
    // This second connection stays open for the whole command, which is what makes the compaction
    // fail. It is closed before the file itself is inspected.
    jet::DatabasePtr other = jet::OpenDatabase(path); // another program has it open
    answerer.answers = {ui::vbYes};
    mnuCompactDatabase_Click(host);
    other->Close();
    ASSERT_EQ(answerer.Boxes().size(), 2);
    EXPECT_TRUE(answerer.Boxes().at(1).prompt.startsWith("There was a problem compacting the Sonavel database"))
        << answerer.Boxes().at(1).prompt.toStdString();
    // The command had already closed the station when it failed and does not reopen it, so
    // Filename is empty and no path is chosen.
    EXPECT_TRUE(ProgramDatabase()->Filename.isEmpty());
    EXPECT_TRUE(host.chosen.isEmpty());
    EXPECT_EQ(filesInData(), QStringList{"station.mdb"});
    EXPECT_TRUE(maintest::TableExists(path, "SongCategories"));
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

// A table lost while the station is open (a station of this version that lacks one is not opened
// at all) is made again by the check.
TEST_F(DatabaseCommandsTest, CheckCompletesTheStructureAndReopens)
{
    {
        jet::DatabasePtr db = jet::OpenDatabase(path);
        db->DeleteTable("SongCategories");
        db->Close();
    }
    ASSERT_FALSE(maintest::TableExists(path, "SongCategories"));
    answerer.Forget();
    answerer.answers = {ui::vbYes};
    mnuValidate_Click(host);
    ASSERT_EQ(answerer.Boxes().size(), 2);
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "Are you sure you want to check the structure of the Database is valid?\n(All of "
              "your windows will be closed before this is done)");
    EXPECT_EQ(answerer.Boxes().at(1).prompt, "The database has been successfully Validated, and will be re-opened.");
    EXPECT_EQ(host.hideCalls, 1);
    EXPECT_EQ(host.chosen, QStringList{path});
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    ProgramDatabase()->CloseSVDatabase();
    EXPECT_TRUE(maintest::TableExists(path, "SongCategories"));
}

TEST_F(DatabaseCommandsTest, CheckStopsAtNoOrARefusedClose)
{
    answerer.answers = {ui::vbNo};
    mnuValidate_Click(host);
    host.allowClose = false;
    answerer.answers = {ui::vbYes};
    mnuValidate_Click(host);
    // The refused close comes before the hiding: even after Yes, hideCalls stays 0 and the station
    // stays open.
    EXPECT_EQ(host.hideCalls, 0);
    EXPECT_EQ(ProgramDatabase()->Filename, path);
}

TEST_F(DatabaseCommandsTest, DeckCommandsAskFirstAndRefreshTheirKindOfDeckWindows)
{
    // One row for each command: the function, the first sentence of its question, and the flag its
    // refresh must pass.
    struct Case {
        void (*command)();
        const char* sentence;
        bool links;
    };
    const Case cases[] = {
        {mnuRebuildSongDeck_Click, "This rebuilds the Song Decks without changing the order", false},
        {mnuSquashSongDecks_Click, "This squashes the Song Decks without changing the order so they take up less space",
         false},
        {mnuRebuildLinkDecks_Click, "This rebuilds the Link Decks without changing the order", true},
        {mnuSquashLinkDecks_Click, "This squashes the Link Decks without changing the order so they take up less space",
         true},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        refreshes.clear();
        answerer.answers = {ui::vbNo};
        c.command();
        ASSERT_EQ(answerer.Boxes().size(), 1) << c.sentence;
        EXPECT_EQ(answerer.Boxes().at(0).prompt, QString(c.sentence) + "\nDo you want to continue?");
        EXPECT_TRUE(refreshes.isEmpty()) << c.sentence;

        answerer.Forget();
        answerer.answers = {ui::vbYes};
        c.command();
        EXPECT_GE(answerer.Boxes().size(), 2) << c.sentence; // the operation reports its own completion
        ASSERT_FALSE(refreshes.isEmpty()) << c.sentence;
        // A command may refresh more than once; the last refresh must carry the right kind.
        EXPECT_EQ(refreshes.last(), c.links) << c.sentence;
    }
}

TEST_F(DatabaseCommandsTest, ShuffleAsksForTheStartThenForConfirmation)
{
    answerer.inputs = {testsupport::Reply::Cancel()}; // Cancel
    mnuShuffleSongDecks_Click();
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    // An empty answer ends the command just as Cancel does: no confirmation box follows, and two
    // input prompts have been collected by then.
    answerer.inputs = {testsupport::Reply("")};
    mnuShuffleSongDecks_Click();
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    ASSERT_EQ(answerer.InputPrompts().size(), 2);
    EXPECT_TRUE(answerer.InputPrompts().at(0).startsWith("Where do you want to start shuffling the decks from?"));
    EXPECT_TRUE(answerer.InputPrompts().at(0).endsWith("\nIf you enter 0, then the entire deck will be shuffled"));

    answerer.inputs = {QStringLiteral("0")};
    answerer.answers = {ui::vbNo};
    mnuShuffleLinkDecks_Click();
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "Are you definitely sure that you want to shuffle the Link Decks?\n\nThis will "
              "destroy some or all of the Links previous ordering");
    EXPECT_TRUE(refreshes.isEmpty());

    answerer.Forget();
    answerer.inputs = {QStringLiteral("0")};
    answerer.answers = {ui::vbYes};
    mnuShuffleSongDecks_Click();
    EXPECT_EQ(answerer.Boxes().at(0).prompt,
              "Are you definitely sure that you want to shuffle the Song Decks?\n\nThis will "
              "destroy some or all of the songs previous ordering");
    // The exact list means one refresh, for song decks; the link shuffle answered No above added
    // none.
    EXPECT_EQ(refreshes, QList<bool>{false});
}

TEST(ShufflePercentage, AnswersAreClampedAndRoundedHalfToEven)
{
    struct Case {
        const char* answer;
        int16_t percentage;
    };
    // A half goes to the even neighbour: 12.5 gives 12 and 13.5 gives 14. A leading number is
    // enough ("40 percent" gives 40), &H20 is read as hexadecimal 32, and text without a number
    // gives 0. Values beyond the range of a double are still clamped: 1e400 gives 100 and -1e400
    // gives 0.
    for (const Case& c : {Case{"0", 0}, Case{"25", 25}, Case{"150", 100}, Case{"abc", 0}, Case{"-20", 0},
                          Case{"12.5", 12}, Case{"13.5", 14}, Case{"99.6", 100}, Case{"40 percent", 40},
                          Case{"1e9", 100}, Case{"&H20", 32}, Case{"1e400", 100}, Case{"-1e400", 0}})
        EXPECT_EQ(ShufflePercentage(c.answer), c.percentage) << c.answer;
}

TEST(DatabaseCommandsWithoutDatabase, DoNothing)
{
    // No fixture here: the null database is set explicitly because an earlier test in the same
    // process may have left one.
    SetProgramDatabase(nullptr);
    testsupport::ScriptedAnswerer answerer;
    maintest::RecordingHost host;
    mnuCompactDatabase_Click(host);
    mnuValidate_Click(host);
    mnuUpdateCatLengths_Click();
    mnuRebuildSongDeck_Click();
    mnuShuffleLinkDecks_Click();
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    EXPECT_TRUE(answerer.InputPrompts().isEmpty());
    EXPECT_EQ(host.closeCalls, 0);
}

} // namespace
