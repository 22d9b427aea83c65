/*
 * Exercises the hotlist dialog against a station's Settings table, where a hotlist is a row whose
 * item name begins with "HR.". A test seeds rows, opens the dialog directly or through the modal
 * Choose, acts on its widgets, then checks the names handed back, the message boxes raised and the
 * rows left. The answerer is shared within a test: its answers must be set before the click that
 * raises a question, and Forget clears its record before the next comparison. The last fixture
 * puts the dialog behind the Schedule window, so that a week mask travels into the table and back.
 */
#include "CardDialogsTestSupport.h"

#include "app/common/SchedulingRunScope.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/library/frmHotlist.h"
#include "app/scheduling/frmSchedule.h"
#include "app/scheduling/frmScheduleLinks.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using carddialogstest::StationTest;

namespace {

// 24 + 144 = 168 characters, one for each hour of a week, with only the first 24 filled.
const QString kPattern = QString(24, QLatin1Char('A')) + QString(144, QLatin1Char(' '));

class HotlistTest : public StationTest {
protected:
    static void Store(const QString& item, const QString& value = kPattern)
    {
        // ASSERT_EQ returns from this helper only, so after a failed write the test itself still
        // goes on, without the row.
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, item, value, QString(), true), 0);
    }
    // Two hotlists whose prefixes differ in case, and one setting of another kind that neither
    // listing nor deleting may touch.
    void StoreExamples()
    {
        Store(QStringLiteral("HR.Breakfast"));
        Store(QStringLiteral("hr.evening"));
        Store(QStringLiteral("Items.ClearAfterNew"), QStringLiteral("1"));
    }
    // The settings rows whose item begins "HR." in any case, as the sqlite3 tool reads them.
    QStringList HotlistRows() const
    {
        return Sqlite(QStringLiteral("SELECT Item FROM Settings WHERE lower(substr(Item, 1, 3)) = 'hr.' ORDER BY "
                                     "lower(Item)"));
    }
    // A dialog set up as its callers set it up, shown without waiting.
    std::unique_ptr<frmHotlist> Open(bool saveMode)
    {
        auto dialog = std::make_unique<frmHotlist>();
        // The mode is set before the type and the window is shown last. In load mode the list then
        // comes up with row 0 selected, in save mode with nothing selected.
        if (saveMode)
            dialog->SetSaveMode(true);
        dialog->SetHotlistType(0);
        dialog->show();
        // Lets the pending show and layout events run, so that item rectangles and the focus are
        // settled before a test uses them.
        QApplication::processEvents();
        return dialog;
    }
    static QStringList Entries(const frmHotlist& dialog)
    {
        QStringList out;
        for (int i = 0; i < dialog.listBox->count(); ++i)
            out << dialog.listBox->item(i)->text();
        return out;
    }
    static void ClickEntry(frmHotlist& dialog, int row, Qt::MouseButton button = Qt::LeftButton)
    {
        // The rectangle is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget. The row must be one the list holds.
        const QRect r = dialog.listBox->visualItemRect(dialog.listBox->item(row));
        QTest::mouseClick(dialog.listBox->viewport(), button, Qt::NoModifier, r.center());
    }
    // Runs Choose, acting on the dialog once it is up.
    static QString ChooseWith(bool saveMode, const std::function<void(frmHotlist&)>& act)
    {
        // Choose does not return until its dialog closes, so the action has to be queued
        // beforehand, and act must close the dialog or the test hangs.
        bool acted = false;
        const QObject context; // should no dialog come, the waiting call is dropped with the locals it uses
        QTimer::singleShot(0, &context, [&] {
            auto* dialog = qobject_cast<frmHotlist*>(QApplication::activeModalWidget());
            // A failed ASSERT leaves only this lambda. The flag then stays false, and the check
            // after Choose reports it too.
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
        });
        QString name = frmHotlist::Choose(nullptr, 0, saveMode);
        EXPECT_TRUE(acted);
        return name;
    }
};

TEST_F(HotlistTest, ListsTheHotlistRowsOfEitherCaseInIndexOrder)
{
    StoreExamples();
    // Begins with "HR" but not with "HR.", so a filter that left out the dot would list it.
    Store(QStringLiteral("HRX.NotAHotlist"));
    Store(QStringLiteral("Hr.Afternoon"));
    struct Case {
        bool saveMode;
        int selected;
        QString nameBox;
    };
    for (const Case& c : {Case{false, 0, QStringLiteral("Afternoon")}, Case{true, -1, QString()}}) {
        SCOPED_TRACE(c.saveMode);
        auto dialog = Open(c.saveMode);
        EXPECT_EQ(Entries(*dialog), (QStringList{"Afternoon", "Breakfast", "evening"}));
        EXPECT_EQ(dialog->listBox->currentRow(), c.selected);
        EXPECT_EQ(dialog->txtHotlistName->text(), c.nameBox);
        // The row is stored as "Hr.Afternoon" but comes back as "HR.Afternoon": the prefix is
        // rebuilt in capitals, so a lookup by this name must ignore case. In save mode nothing has
        // been chosen yet and the name is wholly empty, without even the prefix.
        EXPECT_EQ(dialog->HotlistName, c.saveMode ? QString() : "HR.Afternoon");
    }
}

TEST_F(HotlistTest, AnyOtherKindListsNothing)
{
    StoreExamples();
    auto dialog = std::make_unique<frmHotlist>();
    // With kind 1 the stored hotlists stay out of the list, and a typed name comes back bare,
    // without "HR.".
    dialog->SetHotlistType(1);
    EXPECT_EQ(dialog->listBox->count(), 0);
    dialog->txtHotlistName->setText(QStringLiteral("Breakfast"));
    EXPECT_EQ(dialog->HotlistName, "Breakfast");
}

TEST_F(HotlistTest, LoadModeOkReturnsTheFirstEntryAtOnce)
{
    StoreExamples();
    auto dialog = Open(false);
    dialog->cmdOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // HotlistName is the settings item with its prefix, HotlistDescription the text the user saw.
    // No entry was clicked: load mode had already taken row 0.
    EXPECT_EQ(dialog->HotlistName, "HR.Breakfast");
    EXPECT_EQ(dialog->HotlistDescription, "Breakfast");
}

TEST_F(HotlistTest, AClickedEntryFillsTheNameBoxAndTheNames)
{
    StoreExamples();
    auto dialog = Open(true);
    ClickEntry(*dialog, 1);
    EXPECT_EQ(dialog->txtHotlistName->text(), "evening");
    EXPECT_EQ(dialog->HotlistName, "HR.evening");
    EXPECT_EQ(dialog->HotlistDescription, "evening");
    // Typing changes both names; the focus selects the whole name first.
    dialog->cmdOK->setFocus();
    // In save mode the name box starts with the focus, so the focus is first moved to OK; only by
    // gaining it again does the box select its text.
    dialog->txtHotlistName->setFocus();
    EXPECT_EQ(dialog->txtHotlistName->selectedText(), "evening");
    // The keys replace the selected "evening". Without the selection they would add to it and give
    // "HR.eveningLate".
    QTest::keyClicks(dialog->txtHotlistName, "Late");
    EXPECT_EQ(dialog->HotlistName, "HR.Late");
    EXPECT_EQ(dialog->HotlistDescription, "Late");
}

TEST_F(HotlistTest, AnEmptyNameIsRefusedInEitherMode)
{
    struct Case {
        bool saveMode;
        QString message;
    };
    for (const Case& c :
         {Case{false, "You must select a Hotlist to load!"}, Case{true, "You must enter a name for this Hotlist!"}}) {
        SCOPED_TRACE(c.saveMode);
        answerer.Forget();
        auto dialog = Open(c.saveMode);
        EXPECT_EQ(dialog->listBox->count(), 0);
        // Return is sent to the dialog and not to the button, so this also relies on OK being the
        // default button. No rows were stored, so even load mode has no entry to preselect.
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        EXPECT_EQ(answerer.BoxTexts(), QStringList{c.message});
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(HotlistTest, SavingOverAnExistingNameAsksFirst)
{
    StoreExamples();
    struct Case {
        int answer;
        bool closes;
    };
    for (const Case& c : {Case{ui::vbNo, false}, Case{ui::vbYes, true}}) {
        SCOPED_TRACE(c.answer);
        answerer.Forget();
        answerer.answers = {c.answer};
        auto dialog = Open(true);
        // The stored item is "HR.Breakfast", so the question comes only if the comparison ignores
        // both case and outer blanks. The name handed back is not tidied in the same way: it keeps
        // the capitals and blanks as "HR. BREAKFAST ".
        dialog->txtHotlistName->setText(QStringLiteral(" BREAKFAST "));
        dialog->cmdOK->click();
        // Must be an ASSERT, because constFirst on the next line needs at least one recorded box.
        ASSERT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to overwrite the current hotlist?"});
        // The second button, No, is the default here, so a stray Return does not overwrite. The
        // delete question further down defaults to its first button, Yes.
        EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
        EXPECT_EQ(dialog->isVisible(), !c.closes);
        EXPECT_EQ(dialog->txtHotlistName->text(), " BREAKFAST ");
        if (c.closes) {
            EXPECT_EQ(dialog->HotlistName, "HR. BREAKFAST ");
        }
    }
    // A new name is taken without a question.
    answerer.Forget();
    auto dialog = Open(true);
    dialog->txtHotlistName->setText(QStringLiteral("Overnight"));
    dialog->cmdOK->click();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(dialog->HotlistName, "HR.Overnight");
}

// The entry exists, so OK with this name would ask about overwriting; a double click accepts it
// straight away even in save mode.
TEST_F(HotlistTest, ADoubleClickReturnsTheEntryWithoutTheQuestion)
{
    StoreExamples();
    auto dialog = Open(true);
    const QRect r = dialog->listBox->visualItemRect(dialog->listBox->item(0));
    QTest::mouseClick(dialog->listBox->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(dialog->listBox->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->HotlistName, "HR.Breakfast");
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(HotlistTest, CancelEscapeAndTheCloseBoxReturnNothing)
{
    StoreExamples();
    const std::vector<std::pair<const char*, std::function<void(frmHotlist&)>>> closings{
        {"Cancel", [](frmHotlist& d) { d.cmdCancel->click(); }},
        {"Escape", [](frmHotlist& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](frmHotlist& d) { d.close(); }},
    };
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.first);
        const std::function<void(frmHotlist&)>& close = closing.second;
        const QString chosen = ChooseWith(false, [&](frmHotlist& d) {
            // An entry is picked first, so the dialog holds "HR.evening" when it closes. The empty
            // result must therefore come from the way it was closed, not from an unset name.
            ClickEntry(d, 1);
            EXPECT_EQ(d.HotlistName, "HR.evening");
            close(d);
        });
        // A null QString equals an empty one, so this checks only that no name came back.
        EXPECT_EQ(chosen, QString());
    }
    // The same helper does return a name when the dialog is accepted, by OK or by Return in the
    // name box. "Weekend" is not stored, so no overwrite question interrupts the second run.
    EXPECT_EQ(ChooseWith(false, [](frmHotlist& d) { d.cmdOK->click(); }), "HR.Breakfast");
    EXPECT_EQ(ChooseWith(true,
                         [](frmHotlist& d) {
                             QTest::keyClicks(d.txtHotlistName, "Weekend");
                             QTest::keyClick(d.txtHotlistName, Qt::Key_Return);
                         }),
              "HR.Weekend");
}

TEST_F(HotlistTest, TheRightButtonOffersDeleteAndKeepsTheSelection)
{
    StoreExamples();
    auto dialog = Open(false);
    QStringList shown;
    // Adds one string for each menu raised, so the size of shown counts them: 1 after the first
    // right click and still 1 after the second.
    dialog->showMenu = [&](QMenu* menu, const QPoint&) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        shown << items.join(',') + " default " + menu->defaultAction()->text();
    };
    ClickEntry(*dialog, 1, Qt::RightButton);
    EXPECT_EQ(shown, QStringList{"&Select,-,&Delete default &Delete"});
    // The click landed on row 1 but row 0 stays current, so Delete applies to the selected entry
    // and not to the one under the pointer.
    EXPECT_EQ(dialog->listBox->currentRow(), 0);
    EXPECT_EQ(dialog->txtHotlistName->text(), "Breakfast");
    // Without a selected entry no menu comes up.
    dialog->listBox->clearSelection();
    ClickEntry(*dialog, 1, Qt::RightButton);
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(HotlistTest, DeleteRemovesTheRowAndEmptiesTheName)
{
    StoreExamples();
    auto dialog = Open(false);
    ClickEntry(*dialog, 1);
    // No keeps everything.
    answerer.answers = {ui::vbNo};
    dialog->mnuDelete->trigger();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"Are you sure you want to delete this Hotlist?"});
    EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton1);
    EXPECT_EQ(HotlistRows(), (QStringList{"HR.Breakfast", "hr.evening"}));
    EXPECT_EQ(Entries(*dialog), (QStringList{"Breakfast", "evening"}));

    answerer.Forget();
    answerer.answers = {ui::vbYes};
    dialog->mnuDelete->trigger();
    // The row stored as "hr.evening" goes although the dialog names it "HR.evening", so the delete
    // matches without regard to case.
    EXPECT_EQ(HotlistRows(), QStringList{"HR.Breakfast"});
    EXPECT_EQ(Sqlite("SELECT Item FROM Settings WHERE lower(Item) = 'items.clearafternew'"),
              QStringList{"Items.ClearAfterNew"});
    EXPECT_EQ(Entries(*dialog), QStringList{"Breakfast"});
    EXPECT_EQ(dialog->listBox->currentRow(), -1);
    EXPECT_EQ(dialog->txtHotlistName->text(), QString());
    // The name is the prefix plus an empty text, not an empty string. Whether a hotlist is chosen
    // has to be judged by the name box, as the refusal below shows.
    EXPECT_EQ(dialog->HotlistName, "HR.");
    // The deleted name cannot be returned.
    answerer.Forget();
    dialog->cmdOK->click();
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"You must select a Hotlist to load!"});
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(HotlistTest, DeletingAHotlistWhoseRowIsGoneRemovesOnlyTheEntry)
{
    StoreExamples();
    auto dialog = Open(false);
    // Removes the row behind the dialog's back while Breakfast is still listed and selected. The
    // delete then finds no row, yet must still drop the entry and leave the other hotlist alone.
    Exec("DELETE FROM Settings WHERE Item = 'HR.Breakfast'");
    answerer.answers = {ui::vbYes};
    dialog->mnuDelete->trigger();
    EXPECT_EQ(Entries(*dialog), QStringList{"evening"});
    EXPECT_EQ(HotlistRows(), QStringList{"hr.evening"});
}

TEST_F(HotlistTest, WritesWaitForASchedulingRun)
{
    StoreExamples();
    auto dialog = Open(true);
    ClickEntry(*dialog, 0);
    {
        // The run lasts until the closing brace. Within it come three attempts to write: a delete,
        // OK with a new name, and a double click.
        SchedulingRunScope run;
        dialog->mnuDelete->trigger();
        dialog->txtHotlistName->setText(QStringLiteral("Overnight"));
        dialog->cmdOK->click();
        dialog->listBox->setCurrentRow(0);
        dialog->listBox_DblClick();
    }
    // Three equal texts, one per attempt. No delete question is among them, so the run is checked
    // before the user is asked anything.
    EXPECT_EQ(answerer.BoxTexts(), QStringList(3, CurrentActionWaitText()));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(HotlistRows(), (QStringList{"HR.Breakfast", "hr.evening"}));
    // Loading reads only: it goes on during a run.
    auto load = Open(false);
    SchedulingRunScope run;
    load->cmdOK->click();
    EXPECT_EQ(load->HotlistName, "HR.Breakfast");
}

TEST_F(HotlistTest, SaveAndLoadModesPlaceTheList)
{
    StoreExamples();
    auto save = Open(true);
    auto load = Open(false);
    // The name box of the save dialog is the reference for both windows; in load mode the box is
    // hidden and the list takes its place.
    const QRect name = save->txtHotlistName->geometry();
    EXPECT_TRUE(save->txtHotlistName->isVisible());
    EXPECT_FALSE(load->txtHotlistName->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it: a box at y 30 with height 20 has bottom 49 and ends at 50. The gap of 60 twips
    // follows.
    EXPECT_EQ(save->listBox->y(), name.bottom() + 1 + ui::TwipsToPixelsY(60));
    EXPECT_EQ(load->listBox->y(), name.y());
    for (frmHotlist* d : {save.get(), load.get()}) {
        EXPECT_EQ(d->listBox->geometry().bottom() + 1, d->cmdOK->y() - ui::TwipsToPixelsY(60));
        EXPECT_EQ(d->listBox->x(), name.x());
        EXPECT_EQ(d->listBox->width(), name.width());
        EXPECT_GE(d->lblChooseHotlist->width(), d->lblChooseHotlist->sizeHint().width());
        EXPECT_LE(d->cmdCancel->geometry().right(), d->width());
        EXPECT_EQ(d->cmdOK->y(), d->cmdCancel->y());
    }
    // The first in the tab order takes the focus: the name box in save mode, the list in load mode.
    EXPECT_EQ(save->focusWidget(), save->txtHotlistName);
    EXPECT_EQ(load->focusWidget(), load->listBox);
    EXPECT_EQ(save->windowTitle(), "Choose Hotlist");
    EXPECT_EQ(save->lblChooseHotlist->text(), "Choose the hotlist (right click to delete):");
    EXPECT_TRUE(save->cmdOK->isDefault());
    testsupport::SaveWindowShot(*save, QStringLiteral("frmHotlist.Save"));
    testsupport::SaveWindowShot(*load, QStringLiteral("frmHotlist.Load"));
    // Setting the mode again moves the list back.
    save->SetSaveMode(false);
    // The mode may be changed while the window is up, and the list then returns to the place it
    // has in load mode.
    EXPECT_EQ(save->listBox->y(), name.y());
}

TEST_F(HotlistTest, UnattendedTheDialogAnswersCancel)
{
    StoreExamples();
    ui::SetUnattended(true);
    // Row 0 would be preselected here, yet no name comes back. EXPECT is used so that a failure
    // still reaches the line that switches unattended mode off again for later tests.
    EXPECT_EQ(frmHotlist::Choose(nullptr, 0, false), QString());
    ui::SetUnattended(false);
}

} // namespace

namespace {

// The Schedule window stores and loads its week mask through the dialog, as the program links it.
class HotlistScheduleTest : public HotlistTest {
protected:
    void SetUp() override
    {
        HotlistTest::SetUp();
        // ScheduleLinks() outlives the fixture, so TearDown resets the entry; otherwise later
        // tests would open this dialog too.
        ScheduleLinks().ChooseHotlist = [](int32_t type, bool save) { return frmHotlist::Choose(nullptr, type, save); };
    }
    void TearDown() override
    {
        ScheduleLinks().ChooseHotlist = nullptr;
        HotlistTest::TearDown();
    }
    // Presses the button, acting on the dialog it opens.
    static void Press(QPushButton* button, const std::function<void(frmHotlist&)>& act)
    {
        bool acted = false;
        const QObject context; // should no dialog come, the waiting call is dropped with the locals it uses
        // click() returns only after the dialog has closed, so the action is queued first and must
        // close the dialog itself.
        QTimer::singleShot(0, &context, [&] {
            auto* dialog = qobject_cast<frmHotlist*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            act(*dialog);
        });
        button->click();
        EXPECT_TRUE(acted);
    }
};

TEST_F(HotlistScheduleTest, TheScheduleWindowSavesAndLoadsThroughTheDialog)
{
    frmSchedule window;
    QString mask(168, QLatin1Char(' '));
    // Hours 6 to 9 of the first day. SQL counts from 1, so they are read back below as
    // substr(Value, 7, 4).
    for (int h = 6; h < 10; ++h)
        mask[h] = QLatin1Char('Y');
    window.DisplayMask(mask);
    Press(window.cmdSaveHourRestrictions, [](frmHotlist& d) {
        EXPECT_TRUE(d.SaveMode());
        QTest::keyClicks(d.txtHotlistName, "Breakfast");
        d.cmdOK->click();
    });
    const QStringList rows = Sqlite("SELECT Item, length(Value), substr(Value, 7, 4) FROM Settings WHERE "
                                    "lower(substr(Item, 1, 3)) = 'hr.'");
    EXPECT_EQ(rows, QStringList{"HR.Breakfast|168|GHIJ"});

    // Loading it back after the grid changed; a cancelled load changes nothing.
    window.DisplayMask(QString(168, QLatin1Char('Y')));
    Press(window.cmdLoadHourRestrictions, [](frmHotlist& d) { d.cmdCancel->click(); });
    // Every hour is set by now, so any part of the stored mask that slipped through the cancelled
    // load would show.
    EXPECT_EQ(window.ReadGridMask(), QString(168, QLatin1Char('Y')));
    Press(window.cmdLoadHourRestrictions, [](frmHotlist& d) {
        EXPECT_FALSE(d.SaveMode());
        EXPECT_EQ(d.txtHotlistName->text(), "Breakfast");
        d.cmdOK->click();
    });
    // Equality with the first mask shows that the stored letters are turned back into "Y" on
    // loading.
    EXPECT_EQ(window.ReadGridMask(), mask);

    // Deleted through the dialog, the row is gone.
    Press(window.cmdLoadHourRestrictions, [this](frmHotlist& d) {
        answerer.answers = {ui::vbYes};
        d.mnuDelete->trigger();
        // Deleting leaves the dialog open with an empty name, which OK would refuse, so Cancel is
        // what lets Press return.
        d.cmdCancel->click();
    });
    EXPECT_TRUE(HotlistRows().isEmpty());
}

} // namespace
