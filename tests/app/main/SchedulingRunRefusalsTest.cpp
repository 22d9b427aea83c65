// While a scheduling run holds its scope, every command that writes the station database or the
// day logs refuses with the one wait box, before it asks or changes anything.

#include "MainWindowTestSupport.h"

#include "app/common/SchedulingRunScope.h"
#include "app/main/frmMain.h"
#include "app/playout/frmPlayoutSystem.h"
#include "app/scheduling/frmPassOrder.h"
#include "app/scheduling/frmSchedule.h"
#include "platform/jet/Database.h"

#include <QPushButton>

#include <functional>
#include <memory>

using namespace maintest;

namespace {

// Runs a table of commands, taken from the main window's menus and from three other windows, while
// a SchedulingRunScope is alive, and checks what each leaves behind. The fixture loads a main
// window on a single station and keeps that station's file name and a count of settings windows
// made. The test notes the connection's change count once before the loop and compares it after
// each command, so a stray write shows under the trace of the command that made it. With the scope
// gone, one command is run again to show that the scope caused the refusals.
class SchedulingRunRefusalsTest : public MainFixture {
protected:
    void SetUp() override
    {
        MainFixture::SetUp();
        // The Database Settings window, noted when made.
        MainWindow::Services().WindowMakers[QStringLiteral("frmDatabaseSettings")] = [this] {
            // The "Database settings" entry is judged by this count, which must still be 0 after
            // the whole table has run.
            ++settingsWindows;
            return new QWidget;
        };
        MakeStation("only.mdb");
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK";
        ASSERT_TRUE(main->Load());
        ASSERT_TRUE(ProgramDatabase() && ProgramDatabase()->SVDatabase);
        station = ProgramDatabase()->Filename;
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so without this the main window
        // would outlive what the base class takes down.
        main.reset();
        MainFixture::TearDown();
    }
    // The rows the program's connection to the station has written since it opened.
    static qint64 ChangesWritten()
    {
        // SQLite counts inserted, updated and deleted rows here, so reading the count does not
        // raise it.
        jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(QStringLiteral("SELECT total_changes()"));
        // The -1 of a failed read is caught by the test's check that the starting count is at
        // least 0.
        return s.Step() ? s.ColumnInt64(0) : -1;
    }
    // The side menu's button of that command, on its tab.
    void ClickSideButton(int16_t tab, int32_t id)
    {
        main->DisplayMenuTab(tab);
        const std::vector<SideMenuButton>& buttons = main->SideMenuButtons();
        // Entry 0 is passed over, and the position in the list, not the Id, is what SideMenuClick
        // takes.
        for (size_t i = 1; i < buttons.size(); ++i)
            if (buttons[i].Id == id) {
                main->SideMenuClick(int(i));
                return;
            }
        // Without this a missing button would look like a command that raised no box.
        ADD_FAILURE() << "no side button " << id;
    }

    std::unique_ptr<frmMain> main;
    QString station;
    int settingsWindows = 0;
};

struct Refusal {
    const char* command;
    std::function<void()> run;
};

} // namespace

TEST_F(SchedulingRunRefusalsTest, EveryWriterRefusesWithTheWaitBoxWhileARunIsActive)
{
    // The three windows are made before any scope exists and outlive the loop, so their results
    // can still be read after it.
    frmSchedule schedule;
    frmPassOrder passOrder;
    frmPlayoutSystem playoutSystem;
    // The inner lambda keeps only the pointer to the item's name, which stays valid because every
    // caller passes a string literal.
    auto click = [this](const char* item) { return [this, item] { main->Click(QString::fromLatin1(item)); }; };
    const Refusal refusals[] = {
        {"Schedule", [&] { schedule.cmdSchedule_Click(); }},
        {"Un-Schedule", [&] { schedule.cmdUnSchedule_Click(); }},
        {"Send to the Playout Systems", [&] { schedule.cmdSendToPlayout_Click(); }},
        {"Remove from the Playout Systems", [&] { schedule.cmdRemoveFromPlayout_Click(); }},
        {"Compact the database", click("mnuCompactDatabase")},
        {"Check the database structure", click("mnuValidate")},
        {"Update average category lengths", click("mnuUpdateCatLengths")},
        {"Rebuild song decks", click("mnuRebuildSongDeck")},
        {"Squash song decks", click("mnuSquashSongDecks")},
        {"Rebuild link decks", click("mnuRebuildLinkDecks")},
        {"Squash link decks", click("mnuSquashLinkDecks")},
        {"Shuffle song decks", click("mnuShuffleSongDecks")},
        {"Shuffle link decks", click("mnuShuffleLinkDecks")},
        {"Restore a backup", click("mnuRestoreBackup")},
        {"Remove old histories and log files", click("mnuExpireHistories")},
        {"Change the working database", click("mnuChangeDB")},
        {"Upgrade a version 2 database", [this] { main->mnuUpgradeSV2Database_Click(); }},
        {"Database settings", click("mnuDBSettings")},
        {"Update the playout systems", [this] { ClickSideButton(6, 147); }},
        {"Pass order OK", [&] { passOrder.cmdOK_Click(); }},
        {"Playout system OK", [&] { playoutSystem.accept(); }},
    };
    const qint64 changes = ChangesWritten();
    ASSERT_GE(changes, 0);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.command);
        answerer.Forget();
        {
            // The scope lives for this one command and ends at the closing brace, before the
            // checks.
            SchedulingRunScope run;
            r.run();
        }
        // None would mean the command went on silently, two that it also asked its own question;
        // the check also guards the [0] below.
        ASSERT_EQ(answerer.Asked().size(), 1);
        EXPECT_EQ(answerer.Asked()[0].kind, "MsgBox");
        EXPECT_EQ(answerer.Asked()[0].prompt, "You must wait until the current action has finished");
        // Nothing was written, closed or opened.
        ASSERT_NE(ProgramDatabase(), nullptr);
        ASSERT_NE(ProgramDatabase()->SVDatabase, nullptr);
        EXPECT_EQ(ProgramDatabase()->Filename, station);
        // The total never falls, so equality with the count from before the loop rules out a write
        // by this command and the earlier ones.
        EXPECT_EQ(ChangesWritten(), changes);
    }
    EXPECT_EQ(settingsWindows, 0);
    EXPECT_NE(passOrder.result(), QDialog::Accepted);
    EXPECT_NE(playoutSystem.result(), QDialog::Accepted);
    EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);
    EXPECT_FALSE(schedule.Busy());
    EXPECT_TRUE(schedule.cmdSchedule->isEnabled());

    // Without a run the same commands go on: the first asks its question.
    answerer.Forget();
    // The scripted No answers the rebuild's own question, the only box expected.
    answerer.answers = {ui::vbNo};
    main->Click(QStringLiteral("mnuRebuildSongDeck"));
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).startsWith("This rebuilds the Song Decks"))
        << answerer.BoxTexts().at(0).toStdString();
}
