// The playout systems page: the list of the station's systems, the primary choice, and adding,
// changing and removing a system, each stored at once; the one playout-changed flag.

#include "AdminTestSupport.h"

#include "app/admin/PlayoutSystemsPage.h"
#include "app/admin/frmDatabaseSettings.h"
#include "app/common/SchedulingRunScope.h"
#include "app/playout/frmPlayoutSystem.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace admintest;

namespace {

// The fixture replaces the page's settings dialog with a stub. A test chooses through dialogPath
// whether that dialog is cancelled or confirmed, and reads from edits which dialogs were opened.
class PlayoutPageTest : public AdminStationTest {
protected:
    void SetUp() override
    {
        AdminStationTest::SetUp();
        adapter = std::make_shared<TestPlayoutSystemClass>();
        // The adapter is registered under the type the page gives a new system, because the add
        // button is enabled only while that type is known.
        adapter->ShortName = PlayoutSystemsPage::NewSystemType();
        adapter->HumanName = "Belvora";
        ASSERT_TRUE(State().PlayoutSystemTypes.Add(adapter->ShortName, std::make_shared<TestPlayoutSystem>(adapter)));
        // The flag is reached through a free function and is not held by the fixture, so it is
        // lowered here. Every later check of it, true or false, counts from this start.
        PlayoutDialogLinks().bPlayoutChanged = false;
    }
    // Stores a configured system writing to the path; its reference.
    int32_t AddSystem(const QString& path)
    {
        // The system goes straight into the database, past the page, so edits stays empty. The
        // reference is read only after the add, and the tests find the system's row by it.
        auto system = std::make_shared<TestPlayoutSystem>(adapter);
        system->SetLogSettings(QStringLiteral("Path=\"%1\"").arg(path));
        EXPECT_TRUE(Db().AddPlayoutSystem(system));
        return system->Reference();
    }
    std::unique_ptr<PlayoutSystemsPage> Open()
    {
        auto page = std::make_unique<PlayoutSystemsPage>();
        // The hook gets the system and whether it is new. A null result stands for Cancel, after
        // which the page has to leave the database as it was.
        page->EditSystem = [this](const std::shared_ptr<iPlayoutSystem>& system, bool newSystem, QWidget*) {
            edits << (newSystem ? "new" : "edit");
            if (!dialogPath)
                return std::shared_ptr<iPlayoutSystem>();
            // A confirmed dialog changes the very object it was handed and returns it. With
            // dialogPath "/logs/new" the settings become Path="/logs/new", which the tests see
            // again as the description "/logs/new".
            system->SetLogSettings(QStringLiteral("Path=\"%1\"").arg(*dialogPath));
            return system;
        };
        // The list is filled here, so systems and the primary setting have to be stored before
        // Open is called. The hook captures the fixture, which outlives the pages because they are
        // locals of the tests.
        page->LoadPlayoutSystems();
        return page;
    }
    // The list: each item's text, description and tick.
    static QStringList Listed(const PlayoutSystemsPage& page)
    {
        QStringList rows;
        for (int i = 0; i < page.lvwPlayoutSystems->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = page.lvwPlayoutSystems->topLevelItem(i);
            // The first arg call puts in the number, the second fills the three texts in one pass,
            // so a percent sign in a path is not taken for a placeholder. Reference 2 as the
            // primary gives "2 Belvora /logs/b *"; an unticked row ends at its path.
            rows << QStringLiteral("%1 %2 %3%4")
                        .arg(PlayoutSystemsPage::ItemReference(item))
                        .arg(item->text(0), item->text(1), item->checkState(0) == Qt::Checked ? " *" : "");
        }
        return rows;
    }
    static QString Primary() { return Row(PlayoutSystemsPage::PrimarySetting()); }
    // The user ticks (or clears) an item's box.
    static void Tick(PlayoutSystemsPage& page, int32_t reference, bool ticked)
    {
        // Setting the state in code raises the same item-changed signal as a click, so the page's
        // question has been asked and answered when this returns. The reference must be in the
        // list, as the item is used without a null check.
        page.ItemOf(reference)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    }

    std::shared_ptr<TestPlayoutSystemClass> adapter;
    // No value means the dialog is cancelled; a value is the path it is confirmed with.
    std::optional<QString> dialogPath;
    // One entry per dialog opened, "new" or "edit", in order; an empty list proves that no dialog
    // came up.
    QStringList edits;
};

TEST_F(PlayoutPageTest, AStationWithoutSystemsShowsAnEmptyList)
{
    const auto page = Open();
    EXPECT_TRUE(Listed(*page).isEmpty());
    EXPECT_TRUE(page->cmdAddPlayout->isEnabled());
    // Settings and Remove act on the selected row, so without a selection both are disabled, while
    // Add needs none.
    EXPECT_FALSE(page->cmdPlayoutSettings->isEnabled());
    EXPECT_FALSE(page->cmdRemovePlayout->isEnabled());
    // Without the adapter a new system starts as, nothing can be added.
    State().PlayoutSystemTypes.Clear();
    // The button states are worked out on loading, so the page has to load again before the
    // cleared types show.
    page->LoadPlayoutSystems();
    EXPECT_FALSE(page->cmdAddPlayout->isEnabled());
}

TEST_F(PlayoutPageTest, ListsEverySystemWithThePrimaryTicked)
{
    const int32_t a = AddSystem("/logs/a");
    const int32_t b = AddSystem("/logs/b");
    // The primary is stored as the reference in decimal text, which is how the page finds the row
    // to tick.
    Store(PlayoutSystemsPage::PrimarySetting(), QString::number(b));
    const auto page = Open();
    EXPECT_EQ(Listed(*page), (QStringList{QStringLiteral("%1 Belvora /logs/a").arg(a),
                                          QStringLiteral("%1 Belvora /logs/b *").arg(b)}));
    page->lvwPlayoutSystems->setCurrentItem(page->ItemOf(a));
    EXPECT_TRUE(page->cmdPlayoutSettings->isEnabled());
    EXPECT_TRUE(page->cmdRemovePlayout->isEnabled());
}

TEST_F(PlayoutPageTest, AddStoresTheNewSystemAndCancelStoresNothing)
{
    const auto page = Open();
    // dialogPath is still empty, so the dialog opens for a new system and is cancelled: one entry
    // in edits, but no row and no flag.
    page->cmdAddPlayout->click();
    EXPECT_EQ(edits, QStringList{"new"});
    EXPECT_TRUE(Listed(*page).isEmpty());
    EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);

    dialogPath = "/logs/new";
    page->cmdAddPlayout->click();
    ASSERT_EQ(Db().PlayoutSystems().size(), 1u);
    EXPECT_EQ(Db().PlayoutSystems()[0]->Description(), "/logs/new");
    EXPECT_EQ(Listed(*page).size(), 1);
    EXPECT_TRUE(PlayoutDialogLinks().bPlayoutChanged);
}

TEST_F(PlayoutPageTest, SettingsWriteTheRowAndCancelKeepsIt)
{
    const int32_t a = AddSystem("/logs/a");
    const auto page = Open();
    // Nothing selected: no dialog.
    page->cmdPlayoutSettings_Click();
    // The handler was called directly because click() does nothing on a disabled button; this way
    // its own check for a missing selection is reached.
    EXPECT_TRUE(edits.isEmpty());
    page->lvwPlayoutSystems->setCurrentItem(page->ItemOf(a));
    // The first round is cancelled, as dialogPath has no value yet, and the stored row must still
    // read "/logs/a".
    page->cmdPlayoutSettings->click();
    EXPECT_EQ(Db().PlayoutSystem(a)->Description(), "/logs/a");
    dialogPath = "/logs/changed";
    // The row is selected again so that the second round does not depend on the selection
    // surviving the first.
    page->lvwPlayoutSystems->setCurrentItem(page->ItemOf(a));
    page->cmdPlayoutSettings->click();
    EXPECT_EQ(edits, (QStringList{"edit", "edit"}));
    EXPECT_EQ(Db().PlayoutSystem(a)->Description(), "/logs/changed");
    EXPECT_EQ(Listed(*page), QStringList{QStringLiteral("%1 Belvora /logs/changed").arg(a)});
}

TEST_F(PlayoutPageTest, ThePrimaryChoiceAsksAndStores)
{
    const int32_t a = AddSystem("/logs/a");
    const int32_t b = AddSystem("/logs/b");
    Store(PlayoutSystemsPage::PrimarySetting(), QString::number(a));
    const auto page = Open();

    // Clearing the primary's tick: a warning, the tick back, nothing stored.
    Tick(*page, a, false);
    // Putting the tick back is itself a change of the item. Exactly one box shows that this does
    // not set off the handler's question or warning again.
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt, "You must choose a new Primary Playout System, instead of this one.");
    EXPECT_EQ(page->ItemOf(a)->checkState(0), Qt::Checked);
    EXPECT_EQ(Primary(), QString::number(a));

    // Ticking another and answering No.
    answerer.Forget();
    // The boxes recorded so far were forgotten first, so the count below covers this step alone.
    answerer.answers = {ui::vbNo};
    Tick(*page, b, true);
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_TRUE(answerer.Boxes().at(0).prompt.startsWith("Are you sure you want to set this as the Primary Playout "
                                                         "System?\n\nThe default Playout System is used"));
    EXPECT_EQ(page->ItemOf(b)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Primary(), QString::number(a));
    EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);

    // And Yes.
    answerer.answers = {ui::vbYes};
    Tick(*page, b, true);
    EXPECT_EQ(Primary(), QString::number(b));
    EXPECT_TRUE(PlayoutDialogLinks().bPlayoutChanged);
    // The page clears the old primary's tick itself, so exactly one of the two rows is ticked
    // after a Yes.
    EXPECT_EQ(page->ItemOf(a)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(page->ItemOf(b)->checkState(0), Qt::Checked);
}

TEST_F(PlayoutPageTest, RemovingThePrimaryKeepsItsSettingAndSetsTheFlag)
{
    const int32_t a = AddSystem("/logs/a");
    const int32_t b = AddSystem("/logs/b");
    Store(PlayoutSystemsPage::PrimarySetting(), QString::number(a));
    const auto page = Open();
    page->lvwPlayoutSystems->setCurrentItem(page->ItemOf(a));
    // No comes first, and the same row stays selected, so the second click needs no new selection.
    answerer.answers = {ui::vbNo};
    page->cmdRemovePlayout->click();
    EXPECT_EQ(Db().PlayoutSystems().size(), 2u);

    answerer.answers = {ui::vbYes};
    page->cmdRemovePlayout->click();
    EXPECT_EQ(answerer.Boxes().constLast().prompt, "Are you sure you want to remove this Playout System?");
    // The second button, No, is the default, so a hasty Enter does not remove a system.
    EXPECT_EQ(answerer.Boxes().constLast().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    ASSERT_EQ(Db().PlayoutSystems().size(), 1u);
    EXPECT_EQ(Db().PlayoutSystems()[0]->Reference(), b);
    // The setting goes on naming the removed system. No remaining row matches it, which is why the
    // row of b is listed without " *".
    EXPECT_EQ(Primary(), QString::number(a));
    EXPECT_EQ(Listed(*page), QStringList{QStringLiteral("%1 Belvora /logs/b").arg(b)});
    EXPECT_FALSE(page->cmdRemovePlayout->isEnabled());
    EXPECT_TRUE(PlayoutDialogLinks().bPlayoutChanged);
}

TEST_F(PlayoutPageTest, TwoSystemsOfOneTypeAreTwoRows)
{
    dialogPath = "/logs/x";
    const auto page = Open();
    page->cmdAddPlayout->click();
    page->cmdAddPlayout->click();
    const auto systems = Db().PlayoutSystems();
    ASSERT_EQ(systems.size(), 2u);
    // Both systems have the same type and the same path, so the reference alone tells them apart,
    // in the database and in the list.
    EXPECT_NE(systems[0]->Reference(), systems[1]->Reference());
    EXPECT_NE(page->ItemOf(systems[0]->Reference()), page->ItemOf(systems[1]->Reference()));
}

TEST_F(PlayoutPageTest, ChangesAreRefusedWithoutTheRightOrDuringARun)
{
    const int32_t a = AddSystem("/logs/a");
    dialogPath = "/logs/changed";
    // Every question would be answered Yes, so if nothing changes it is because of the refusal and
    // not because of a No.
    answerer.defaultAnswer = ui::vbYes;
    struct Attempt {
        const char* what;
        std::function<void(PlayoutSystemsPage&)> act;
    };
    const Attempt attempts[] = {
        {"add", [](PlayoutSystemsPage& p) { p.cmdAddPlayout->click(); }},
        {"settings",
         [a](PlayoutSystemsPage& p) {
             p.lvwPlayoutSystems->setCurrentItem(p.ItemOf(a));
             p.cmdPlayoutSettings->click();
         }},
        {"remove",
         [a](PlayoutSystemsPage& p) {
             p.lvwPlayoutSystems->setCurrentItem(p.ItemOf(a));
             p.cmdRemovePlayout->click();
         }},
        {"primary", [a](PlayoutSystemsPage& p) { Tick(p, a, true); }},
    };
    // The one value drives both halves: false takes the right away with no run active, true grants
    // the right and starts a run. Each pass therefore has a single reason to refuse.
    for (bool run : {false, true}) {
        directory.CurrentUser()->ProgramRights.CanAdminister = run;
        for (const Attempt& attempt : attempts) {
            SCOPED_TRACE(std::string(attempt.what) + (run ? " during a run" : " without the right"));
            const auto page = Open();
            answerer.Forget();
            // The optional keeps the run active from here to the end of the loop body, and leaves
            // it out altogether in the pass without the right.
            std::optional<SchedulingRunScope> scope;
            if (run)
                scope.emplace();
            attempt.act(*page);
            ASSERT_FALSE(answerer.Boxes().isEmpty());
            // The kind of attempt is compared as a std::string, by its characters, since comparing
            // two char pointers would compare addresses.
            EXPECT_EQ(answerer.Boxes().constLast().prompt,
                      run ? CurrentActionWaitText()
                          : QString(attempt.what == std::string("primary")
                                        ? "You do not have the correct Access Rights to change the Primary Playout "
                                          "System"
                                        : "You do not have the correct Access Rights to change the Playout Systems"));
            EXPECT_EQ(Db().PlayoutSystems().size(), 1u);
            EXPECT_EQ(Db().PlayoutSystem(a)->Description(), "/logs/a");
            EXPECT_EQ(Primary(), "<none>");
            EXPECT_FALSE(PlayoutDialogLinks().bPlayoutChanged);
        }
    }
}

TEST_F(PlayoutPageTest, TheSettingsWindowShowsThePage)
{
    AddSystem("/logs/a");
    // The window is only constructed, without Open, so the row shows that it loads its playout
    // page by itself.
    frmDatabaseSettings window;
    EXPECT_EQ(window.playoutPage->lvwPlayoutSystems->topLevelItemCount(), 1);
}

} // namespace
