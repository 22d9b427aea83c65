/*
 * Drives the rule properties dialog with real key, mouse and modal events, then reads its widgets
 * and the byte image it hands back. A test builds a record with makeRule, passes its bytes to
 * SetRule and compares fixed offsets of the result: code at 0, on-fail at 4, hours at 8, days at
 * 12, hour masks from 24. Layout and marking tests mostly show the dialog without blocking. Tests
 * of how it closes run it modally, so a WhenShown must exist before the blocking call to act from
 * inside its event loop. Message boxes go to the fixture's answerer, where the tests look them up.
 */
#include "app/clocks/frmRuleProperties.h"

#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/MainServices.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/clocks/RuleSetSecondReader.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Act = std::function<void(frmRuleProperties&)>;

// Runs `act` on the dialog once its modal show is up and waiting, and notes that it came.
class WhenShown {
public:
    // Create this before exec or Edit. The zero timer fires on the next turn of an event loop,
    // which is then the modal one. If events were processed in between, it would fire while no
    // modal dialog is active. The assertion inside the lambda leaves just the lambda, so the test
    // itself must look at `came`.
    explicit WhenShown(Act act)
    {
        QTimer::singleShot(0, &context, [this, act = std::move(act)] {
            auto* dialog = qobject_cast<frmRuleProperties*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Activation reaches the dialog through events. Handling them first lets focus settle,
            // as some acts send their keys to whichever widget has it.
            dialog->activateWindow();
            QCoreApplication::processEvents();
            // Set before the act runs, so it says that the dialog appeared, not that the act
            // achieved anything.
            came = true;
            act(*dialog);
        });
    }
    bool came = false;

private:
    QObject context; // should no dialog come, the waiting call is dropped with the helper
};

// Goes through the RuleRecords setters so that tests need not know the record's layout when
// writing it. Masks 2 to 6 have no parameter; a test that needs them sets them itself.
RuleProperties makeRule(RuleCode code, int32_t onFail = 0, float hours = 0, float days = 0, int32_t mask0 = 0,
                        int32_t mask1 = 0)
{
    RuleProperties rule;
    RuleRecords::SetCode(rule, code);
    RuleRecords::SetOnFail(rule, onFail);
    RuleRecords::SetHours(rule, hours);
    RuleRecords::SetDays(rule, days);
    RuleRecords::SetHourMask(rule, 0, mask0);
    RuleRecords::SetHourMask(rule, 1, mask1);
    return rule;
}

// Hour h becomes bit h, so hours({7, 8, 9}) is 128 + 256 + 512 = 896. Hours run from 0 to 23;
// order and duplicates make no difference. The shifts are done unsigned and converted at the end
// because the record keeps signed masks.
int32_t hours(std::initializer_list<int> list)
{
    uint32_t mask = 0;
    for (int h : list)
        mask |= 1u << h;
    return static_cast<int32_t>(mask);
}

// Reflects the widgets as they stand now, without waiting for OK, so a test can call it after each
// edit. It also works once the dialog has closed.
QByteArray imageOf(const frmRuleProperties& dialog)
{
    return dialog.Rule().toByteArray();
}

// A cell without an item reads as empty text, so a caller cannot tell the two apart.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Looks at the item's own background, not at what is painted, and needs an item in that cell. The
// colour number keeps red in its lowest byte, so 0x000000FF is pure red.
bool isRed(const QTableWidget* grid, int row, int hour)
{
    return grid->item(row, frmRuleProperties::kFirstHourColumn + hour)->background().color() ==
           ui::ColourFromNumber(0x000000FFu);
}

// Asks for the window background by its system colour number instead of assuming white.
bool isWindowColour(const QTableWidget* grid, int row, int hour)
{
    return grid->item(row, frmRuleProperties::kFirstHourColumn + hour)->background().color() ==
           ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
}

// The point is in viewport coordinates, so mouse events must be sent to grid->viewport() and not
// to the grid. The grid has to be shown and laid out first, or the rectangle means nothing.
QPoint cellCentre(const QTableWidget* grid, int row, int hour)
{
    return grid->visualRect(grid->model()->index(row, frmRuleProperties::kFirstHourColumn + hour)).center();
}

// A press on one hour cell, the mouse dragged with its button held to another, and released.
void dragHours(QTableWidget* grid, int row, int fromHour, int toRow, int toHour)
{
    QWidget* viewport = grid->viewport();
    const QPoint from = cellCentre(grid, row, fromHour);
    const QPoint to = cellCentre(grid, toRow, toHour);
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    // Built by hand because the view extends a selection just while the left button counts as
    // held. A move therefore names no button as its cause but lists the left one among those down.
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

// GoogleTest makes a new fixture for each test, so recorded boxes don't carry over from one test
// to another. Loops inside one test do share them.
class RulePropertiesTest : public ::testing::Test {
protected:
    // Also runs after a failed assertion. The help test puts lambdas into the shared services that
    // refer to its local vector, and they must not outlast it.
    void TearDown() override { MainWindow::ResetServices(); }

    // A shown dialog (not modal) for the rule.
    std::unique_ptr<frmRuleProperties> open(const RuleProperties& rule, bool isGuide = false)
    {
        // The guide flag is set before the rule because writing the rule is what builds the
        // layout.
        auto dialog = std::make_unique<frmRuleProperties>();
        dialog->SetIsGuide(isGuide);
        dialog->SetRule(clsSVDatabase::RulePropertiesToBytes(rule));
        dialog->show();
        // Lets showing, layout and focus finish; the visibility checks and cell positions the
        // tests take next depend on it.
        QCoreApplication::processEvents();
        return dialog;
    }

    // Takes the message boxes raised during a test and keeps the text, buttons and title of each,
    // so none waits for a person.
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

// The table covers the shapes the dialog can take: number boxes without a grid, a grid of one row,
// and a grid of three rows whose middle one holds a note.
TEST_F(RulePropertiesTest, EachLayoutShowsItsCaptionExplanationRowsAndBoxes)
{
    struct Case {
        RuleCode code;
        bool guide;
        QString titleEnd;
        QString explanationStart;
        QString explanationHas;
        QStringList captions; // of the grid's rows; empty: no grid
        // Compared just for grids of three rows; the other layouts have no middle row.
        QString note;         // of the middle row
        bool hoursBox;
        bool daysBox;
    };
    const QString h = "Enter the number of hours to check either side of the hour being scheduled for ";
    const QString t = "Select at least one hour from the top row and one from the bottom.\n\nA ";
    const Case cases[] = {
        {2111,
         false,
         "Song Separation (Time Between Plays)",
         h + "this Song already being used",
         "",
         {},
         "",
         true,
         false},
        {2315,
         false,
         "Artist Earlier/Later Day Similar Time",
         "Enter the number of days earlier and later",
         "other songs by the same artist already being used on that earlier day",
         {},
         "",
         true,
         true},
        {2921,
         true,
         "Link Today Hour Protection",
         "Select two or more hours - Once a Link has been scheduled",
         "",
         {"Today"},
         "",
         false,
         false},
        {2223,
         false,
         "Song Title Last/Next week day Hour Protection",
         t + "Song Title will only be scheduled on a weekday",
         "on the last weekday, and once scheduled",
         {"Today", "", "Last/Next"},
         "Mark the hours above that you want to Protect against those below for the Last/Next Weekday",
         false,
         false},
        {2425,
         false,
         "Artist Group Earlier/Later Hour Protection",
         "Enter the number of days earlier and later, and select at least one hour",
         "A Artist Group will only",
         {"Today", "", "Earlier/Later"},
         "Mark the hours above that you want to Protect against the Earlier/Later day's hours below",
         false,
         true},
        {2126,
         false,
         "Song Nearest Play Hour Protection",
         t + "Song will only",
         "the nearest time it was scheduled to play.",
         {"Today", "", "Nearest Play"},
         "Mark the hours above that you want to Protect against those below for the last/next time scheduled",
         false,
         false},
        {2012,
         false,
         "Drivetime Protection - All days",
         "Select two separate periods of one or more Hours each.\n\nAn item",
         "either yesterday or today.\nIt will",
         {"DriveTimes"},
         "",
         false,
         false},
        {2014,
         true,
         "Drivetime Protection - Weekend only",
         "Select two separate periods",
         "last Friday evening)\n\nIt will",
         {"DriveTimes"},
         "",
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Opened as a plain rule and then written again with the case's guide flag. A guide case
        // thus also proves that a dialog already on screen drops the on-fail line when it is
        // rebuilt.
        auto d = open(makeRule(c.code, 1, 2, 3));
        d->SetIsGuide(c.guide);
        d->SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(c.code, 1, 2, 3)));
        QCoreApplication::processEvents();
        // Code and mode are both in the picture's name so that cases don't overwrite each other:
        // 2921 as a guide gives "frmRuleProperties-2921-guide".
        testsupport::SaveWindowShot(*d,
                                    QStringLiteral("frmRuleProperties-%1%2").arg(c.code).arg(c.guide ? "-guide" : ""));
        EXPECT_EQ(d->windowTitle(), "Rule Properties - " + c.titleEnd);
        EXPECT_TRUE(d->lblRuleDescription->text().startsWith(c.explanationStart))
            << d->lblRuleDescription->text().toStdString();
        EXPECT_TRUE(d->lblRuleDescription->text().contains(c.explanationHas));
        EXPECT_EQ(d->grdDays->isVisible(), !c.captions.isEmpty());
        if (!c.captions.isEmpty()) {
            // An assertion that stops the test, because the lines below index rows that must
            // exist.
            ASSERT_EQ(d->grdDays->rowCount(), c.captions.size());
            for (int row = 0; row < c.captions.size(); ++row)
                EXPECT_EQ(cellText(d->grdDays, row, frmRuleProperties::kCaptionColumn), c.captions[row]);
            // This column numbers the hour rows, not the grid rows. In a grid of three the note
            // has no number, so grid row 2 carries "2" and edits the second mask, which is mask 1.
            EXPECT_EQ(cellText(d->grdDays, 0, frmRuleProperties::kIndexColumn), "1");
            if (c.captions.size() == 3) {
                EXPECT_EQ(cellText(d->grdDays, 1, frmRuleProperties::kIndexColumn), "");
                EXPECT_EQ(cellText(d->grdDays, 2, frmRuleProperties::kIndexColumn), "2");
                // One text over the merged hours, broken into two lines where one is too narrow.
                EXPECT_EQ(cellText(d->grdDays, 1, frmRuleProperties::kFirstHourColumn).replace('\n', ' '), c.note);
                EXPECT_EQ(d->grdDays->columnSpan(1, frmRuleProperties::kFirstHourColumn), 24);
            }
            EXPECT_EQ(
                d->grdDays->model()->headerData(frmRuleProperties::kFirstHourColumn + 23, Qt::Horizontal).toString(),
                "23");
        }
        EXPECT_EQ(d->txtNumberHours->isVisible(), c.hoursBox);
        EXPECT_EQ(d->lblNumberHoursDesc->isVisible(), c.hoursBox);
        EXPECT_EQ(d->txtNumberDays->isVisible(), c.daysBox);
        // The record holds floats, yet whole numbers must show without a decimal part: 2.0 reads
        // "2".
        if (c.hoursBox) {
            EXPECT_EQ(d->txtNumberHours->text(), "2");
        }
        if (c.daysBox) {
            EXPECT_EQ(d->txtNumberDays->text(), "3");
        }
        if (c.hoursBox && c.daysBox) {
            EXPECT_EQ(d->txtNumberDays->y(), d->txtNumberHours->y()) << "both boxes on one line";
            EXPECT_LT(d->txtNumberDays->x(), d->lblNumberHoursDesc->x()) << "the days box first";
        }
        EXPECT_EQ(d->comboOnFail->isVisible(), !c.guide);
        EXPECT_EQ(d->lblOnFail->isVisible(), !c.guide);
        // The buttons stand below everything shown and inside the window.
        int bottom = d->lblRuleDescription->geometry().bottom();
        // A hidden widget can keep a position from an earlier layout, so just the visible ones
        // count towards the lowest edge.
        for (QWidget* w :
             std::initializer_list<QWidget*>{d->grdDays, d->txtNumberDays, d->txtNumberHours, d->comboOnFail})
            if (w->isVisible())
                bottom = std::max(bottom, w->geometry().bottom());
        EXPECT_GT(d->cmdOK->y(), bottom);
        EXPECT_EQ(d->cmdOK->y(), d->cmdCancel->y());
        EXPECT_EQ(d->cmdHelp->y(), d->cmdOK->y());
        EXPECT_LE(d->cmdCancel->geometry().right(), d->width());
        EXPECT_LE(d->cmdOK->geometry().bottom(), d->height());
        // Without the on-fail line the buttons must move up instead of leaving its gap.
        if (c.guide && !c.captions.isEmpty()) {
            EXPECT_LT(d->cmdOK->y() - d->grdDays->geometry().bottom(), 20) << "directly under the grid";
        }
    }
}

// A code the rule list doesn't know is no error here: the dialog opens and its title says that the
// rule can't be found.
TEST_F(RulePropertiesTest, GeneralAndUnknownCodesOfferOnlyTheOnFailLine)
{
    struct Case {
        RuleCode code;
        QString titleStart;
    };
    const Case cases[] = {{1001, "Rule Properties - "},
                          {2001, "Rule Properties - "},
                          {3333, "Rule Properties - The Rule with internal reference 3333 cannot be found."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto d = open(makeRule(c.code));
        QString description;
        int32_t flags = 0;
        int32_t context = 0;
        // Expected texts come from the lookup itself, so rewording a rule doesn't break this test.
        // Just the prefix and the message for 3333 are spelled out.
        const QString name = Sonavel_FN::GetRuleName(c.code, description, flags, context);
        EXPECT_TRUE(d->windowTitle().startsWith(c.titleStart));
        EXPECT_EQ(d->windowTitle(), "Rule Properties - " + name);
        EXPECT_EQ(d->lblRuleDescription->text(), description + ":");
        EXPECT_FALSE(d->grdDays->isVisible());
        EXPECT_FALSE(d->txtNumberHours->isVisible());
        EXPECT_FALSE(d->txtNumberDays->isVisible());
        EXPECT_TRUE(d->comboOnFail->isVisible());
    }
}

TEST_F(RulePropertiesTest, TheDrivetimeCheckNeedsExactlyTwoRuns)
{
    struct Case {
        const char* what;
        int32_t mask;
        bool closes;
    };
    // Runs are counted from hour 0 to 23 without joining across midnight. So 22-23 with 0-3 makes
    // two runs and passes, as do the single hours 0 and 23. The full mask 0x00FFFFFF sets bits 0
    // to 23, which is one run and is refused; 7-9, 12 and 16-18 are three and are refused too.
    const Case cases[] = {
        {"7-9 and 16-18", hours({7, 8, 9, 16, 17, 18}), true},          {"7-9 only", hours({7, 8, 9}), false},
        {"7-9, 12 and 16-18", hours({7, 8, 9, 12, 16, 17, 18}), false}, {"no hours", 0, false},
        {"22-23 and 0-3", hours({0, 1, 2, 3, 22, 23}), true},           {"single hours 0 and 23", hours({0, 23}), true},
        {"every hour", static_cast<int32_t>(0x00FFFFFF), false},
    };
    for (RuleCode code : {RuleCode(2012), RuleCode(2013), RuleCode(2014)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(code) + " " + c.what);
            // The answerer lives for the whole test, and a refused case expects exactly one box,
            // so boxes of earlier passes must go.
            answerer.Forget();
            frmRuleProperties dialog;
            dialog.SetIsGuide(false);
            dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(code, 2, 0, 0, c.mask)));
            bool stillOpen = false;
            WhenShown shown([&](frmRuleProperties& d) {
                QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                // The click is handled before mouseClick returns, message box included, so
                // visibility here already tells whether OK was accepted.
                stillOpen = d.isVisible();
                // A refused OK leaves the modal loop running. Without this reject, exec would not
                // return and the test would hang.
                if (stillOpen)
                    d.reject();
            });
            dialog.exec();
            EXPECT_TRUE(shown.came);
            EXPECT_EQ(stillOpen, !c.closes);
            if (c.closes) {
                EXPECT_TRUE(answerer.BoxTexts().isEmpty());
                // An accepted rule keeps its code; 0 would mean that it was left without OK.
                EXPECT_EQ(second::i16(imageOf(dialog), 0), code);
            } else {
                ASSERT_EQ(answerer.Boxes().size(), 1);
                EXPECT_EQ(answerer.BoxTexts(), QStringList{frmRuleProperties::kDrivetimeMessage});
                EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbExclamation);
                EXPECT_EQ(answerer.Boxes().at(0).title, ui::AppTitle());
            }
        }
    }
}

// One hour in the first mask and none in the second is enough for these codes. The count of runs
// applies to the drivetime codes 2012 to 2014.
TEST_F(RulePropertiesTest, OtherGridRulesAreAcceptedWithoutACheck)
{
    for (RuleCode code : {RuleCode(2121), RuleCode(2222), RuleCode(2925)}) {
        SCOPED_TRACE(code);
        RuleProperties rule = makeRule(code, 0, 0, 0, hours({3}), 0);
        WhenShown shown([](frmRuleProperties& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
        // Edit shows a dialog of its own and blocks until it closes, so the test can reach that
        // dialog just through the helper made above.
        EXPECT_TRUE(frmRuleProperties::Edit(rule, false));
        EXPECT_TRUE(shown.came);
        EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    }
}

// Code 0 in the returned image is how a caller learns that the dialog was left without OK. The
// same edits are made before each way out, so the code is the one field that may differ.
TEST_F(RulePropertiesTest, OKKeepsTheEditsAndEveryOtherWayOutGivesCodeZero)
{
    struct Case {
        const char* how;
        Act leave;
        bool ok;
    };
    // Enter and Esc go to the focused widget, as from a keyboard, and have to travel up from the
    // hours box to the dialog. The dialog itself gets them if nothing has focus.
    const Case cases[] = {
        {"OK", [](frmRuleProperties& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); }, true},
        {"Enter", [](frmRuleProperties& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); },
         true},
        {"Cancel", [](frmRuleProperties& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); }, false},
        {"Esc", [](frmRuleProperties& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); },
         false},
        {"close box", [](frmRuleProperties& d) { d.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmRuleProperties dialog;
        dialog.SetIsGuide(false);
        dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2315, 0, 2, 3)));
        WhenShown shown([&](frmRuleProperties& d) {
            d.txtNumberHours->setFocus();
            // Makes the typed 12 replace the 2 from the record instead of joining it.
            d.txtNumberHours->selectAll();
            QTest::keyClicks(d.txtNumberHours, "12");
            d.comboOnFail->setCurrentIndex(3);
            c.leave(d);
        });
        dialog.exec();
        // Without the dialog no edit took place, and the values below would say nothing.
        ASSERT_TRUE(shown.came);
        EXPECT_FALSE(dialog.isVisible());
        const QByteArray image = imageOf(dialog);
        EXPECT_EQ(second::i16(image, 0), c.ok ? 2315 : 0);
        // The edits stay in the copy either way; the caller ignores them for code 0.
        EXPECT_EQ(second::f32(image, 8), 12.0f);
        EXPECT_EQ(second::i32(image, 4), 3);
        // The days box was not touched, so it must give back the 3 it was loaded with.
        EXPECT_EQ(second::f32(image, 12), 3.0f);
    }
}

// The dialog's own image keeps the edits after a cancel, so Edit must not copy it back. The 9 is
// typed to make sure there is a change that could leak into the caller's record.
TEST_F(RulePropertiesTest, EditLeavesTheRuleAsItWasWhenCancelled)
{
    RuleProperties rule = makeRule(2111, 1, 4);
    const RuleProperties before = rule;
    WhenShown shown([](frmRuleProperties& d) {
        QTest::keyClicks(d.txtNumberHours, "9");
        QTest::mouseClick(d.cmdCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(frmRuleProperties::Edit(rule, false));
    EXPECT_TRUE(shown.came);
    // Compares the whole record, so a code turned to 0 would show up as well as a changed hours
    // value.
    EXPECT_EQ(rule.Bytes, before.Bytes);
}

// A maintainer who rebuilds the image from the widgets alone would lose fields that have no
// widget. This test fills those with recognisable values and expects them back.
TEST_F(RulePropertiesTest, TheImageHandedBackKeepsTheBytesTheDialogDoesNotEdit)
{
    RuleProperties rule = makeRule(2122, 9, 1.5f, 2.5f, hours({1, 2}), hours({20}));
    // Bytes 16 to 23 get 0xB0 to 0xB7, all different, so a shifted or swapped byte is noticed.
    for (int i = 16; i < 24; ++i)
        rule.Bytes[i] = static_cast<uint8_t>(0xA0 + i);
    // Masks 2 to 6 have no row in the grid. Each gets its own value, for example 0x06060606 for
    // mask 6, which lies at 24 + 4 * 6 = 48.
    for (int m = 2; m < 7; ++m)
        RuleRecords::SetHourMask(rule, m, 0x01010101 * m);
    frmRuleProperties dialog;
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(rule));
    const QByteArray image = imageOf(dialog);
    // The seven masks end at byte 51, so a 53-byte image has one more byte after them.
    ASSERT_EQ(image.size(), 53);
    EXPECT_EQ(second::i16(image, 0), 2122);
    EXPECT_EQ(second::i32(image, 4), 3) << "an on-fail of 9 is stored as the nearest, 3";
    EXPECT_EQ(second::f32(image, 8), 1.5f);
    EXPECT_EQ(second::f32(image, 12), 2.5f);
    for (int i = 16; i < 24; ++i)
        EXPECT_EQ(static_cast<uint8_t>(image[i]), 0xA0 + i) << i;
    EXPECT_EQ(second::i32(image, 24), hours({1, 2}));
    EXPECT_EQ(second::i32(image, 28), hours({20}));
    for (int m = 2; m < 7; ++m)
        EXPECT_EQ(second::i32(image, 24 + 4 * m), 0x01010101 * m) << m;
}

// The list has positions 0 to 3 and a stored value is clamped to them: 7 becomes 3 and -1 becomes
// 0.
TEST_F(RulePropertiesTest, AnOnFailOutsideTheListShowsAndStoresTheNearest)
{
    struct Case {
        int32_t stored;
        int shown;
    };
    const Case cases[] = {{7, 3}, {-1, 0}, {2, 2}, {0, 0}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        frmRuleProperties dialog;
        dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2111, c.stored)));
        EXPECT_EQ(dialog.comboOnFail->currentIndex(), c.shown);
        // Nobody touched the list, so merely loading a rule and reading it back already replaces a
        // value out of range.
        EXPECT_EQ(second::i32(imageOf(dialog), 4), c.shown);
    }
    frmRuleProperties dialog;
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2111, 0)));
    EXPECT_EQ(dialog.comboOnFail->count(), 4);
    // The position in the list is the number stored, so reordering the entries would change the
    // meaning of rules already saved.
    EXPECT_EQ(dialog.comboOnFail->itemText(2), "Throw it the \"Normal\" amount down the deck.");
    dialog.comboOnFail->setCurrentIndex(1);
    EXPECT_EQ(second::i32(imageOf(dialog), 4), 1);
}

TEST_F(RulePropertiesTest, MarkingHoursChangesTheRowsMask)
{
    // Layout B: row 0 "Today" (mask 0), row 1 the note, row 2 the second mask.
    auto d = open(makeRule(2222, 0, 0, 0, hours({5}), hours({12})));
    // Later steps build on the masks left by earlier ones, so their order matters: {5}, then none,
    // then {7, 8, 9}, then {7} in the top row.
    QTableWidget* grid = d->grdDays;
    EXPECT_TRUE(isRed(grid, 0, 5));
    EXPECT_TRUE(isWindowColour(grid, 0, 6));
    EXPECT_TRUE(isRed(grid, 2, 12));

    // A click on the note row changes nothing.
    const QByteArray before = imageOf(*d);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 1, 4));
    EXPECT_EQ(imageOf(*d), before);

    // A click on a red cell clears its hour.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 0, 5));
    EXPECT_EQ(second::i32(imageOf(*d), 24), 0);
    EXPECT_TRUE(isWindowColour(grid, 0, 5));

    // A drag across hours 7 to 9 of the top row sets them; the other mask stays.
    dragHours(grid, 0, 7, 0, 9);
    // One cell decides for the whole selection. Hour 7 was unmarked, as were 8 and 9, so all three
    // are set.
    EXPECT_EQ(second::i32(imageOf(*d), 24), hours({7, 8, 9}));
    EXPECT_EQ(second::i32(imageOf(*d), 28), hours({12}));
    for (int h : {7, 8, 9})
        EXPECT_TRUE(isRed(grid, 0, h));

    // Backwards across 9 to 8: current cell marked, so both are cleared.
    dragHours(grid, 0, 9, 0, 8);
    EXPECT_EQ(second::i32(imageOf(*d), 24), hours({7}));

    // The space bar marks the selected hours of the bottom row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 2, 0));
    // This click marks hour 0 next to the 12 already there and makes that cell current, which is
    // what the space bar then acts on.
    EXPECT_EQ(second::i32(imageOf(*d), 28), hours({0, 12}));
    // Keys go to the grid itself, unlike mouse events, which its viewport receives.
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(second::i32(imageOf(*d), 28), hours({12})) << "space acts as one more release on the cell";
}

// isRed trusts the item's background; this test reads the painted pixels, since selection or
// drawing could still cover a mark. Unmarked neighbours are sampled too, so a mark that spills
// over would be found.
TEST_F(RulePropertiesTest, TheMarksReadRedInTheGridsPicture)
{
    auto d = open(makeRule(2222, 0, 0, 0, hours({5, 6}), hours({12})));
    QTableWidget* grid = d->grdDays;
    // The current cell (hour 0 of the top row) may show its selection; the others show their marks.
    testsupport::SaveWindowShot(*d, QStringLiteral("frmRuleProperties-marked"));
    // Pictures the viewport and not the whole grid, so that cellCentre's points fit without adding
    // the headers' size.
    const QImage picture = testsupport::WidgetImage(*grid->viewport());
    const QColor window = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scWindowBackground);
    struct Case {
        int row;
        int hour;
        QColor colour;
    };
    const Case cases[] = {{0, 5, Qt::red}, {0, 6, Qt::red}, {0, 7, window}, {2, 12, Qt::red}, {2, 11, window}};
    for (const Case& c : cases) {
        const QColor seen = picture.pixelColor(cellCentre(grid, c.row, c.hour) + QPoint(0, 3));
        EXPECT_EQ(seen.rgb(), c.colour.rgb()) << c.row << " " << c.hour << " " << seen.name().toStdString();
    }
}

TEST_F(RulePropertiesTest, AMarkAcrossSeveralHourRowsChangesEachRowsMask)
{
    auto d = open(makeRule(2324, 0, 0, 0, 0, hours({3})));
    QTableWidget* grid = d->grdDays;
    // The rectangle runs from hour 2 of the top row to hour 4 of the bottom one and takes in the
    // note row, which has no mask. Both corner cells are unmarked, so the drag sets hours. Hour 3
    // below was already marked and stays so instead of flipping; both masks end as 4 + 8 + 16 =
    // 28.
    dragHours(grid, 0, 2, 2, 4);
    EXPECT_EQ(second::i32(imageOf(*d), 24), hours({2, 3, 4}));
    EXPECT_EQ(second::i32(imageOf(*d), 28), hours({2, 3, 4}));
    for (int row : {0, 2})
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(isRed(grid, row, h), h >= 2 && h <= 4) << row << " " << h;
    // The note row keeps its own look.
    EXPECT_TRUE(isWindowColour(grid, 1, 0));
}

// The filter works on typed keys: "1.5" loses its point and becomes 15. Inserted text is not
// filtered, so the value is read from its leading digits instead: "36 hours" gives 36, while "x5"
// and an emptied box give 0.
TEST_F(RulePropertiesTest, NumberBoxesTakeDigitsAndBackspaceOnly)
{
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> type;
        QString text;
        float value;
    };
    const Case cases[] = {
        {"1 . 5", [](QLineEdit* b) { QTest::keyClicks(b, "1.5"); }, "15", 15},
        {"letters and signs", [](QLineEdit* b) { QTest::keyClicks(b, "a-2 +x3"); }, "23", 23},
        {"backspace",
         [](QLineEdit* b) {
             QTest::keyClicks(b, "47");
             QTest::keyClick(b, Qt::Key_Backspace);
         },
         "4", 4},
        {"Ctrl+V pastes, Ctrl+X cuts nothing unselected",
         [](QLineEdit* b) {
             // Control shortcuts must get past the digit filter. The 5 is pasted behind the typed
             // 8, and Ctrl+X without a selection then leaves "85" alone.
             QGuiApplication::clipboard()->setText(QStringLiteral("5"));
             QTest::keyClicks(b, "8");
             QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
             QTest::keyClick(b, Qt::Key_X, Qt::ControlModifier);
         },
         "85", 85},
        {"pasted text is taken by its leading number", [](QLineEdit* b) { b->insert("36 hours"); }, "36 hours", 36},
        {"pasted text starting with a letter", [](QLineEdit* b) { b->insert("x5"); }, "x5", 0},
        {"all cleared", [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_Backspace); }, "", 0},
    };
    for (const Case& c : cases) {
        // Each case runs on both boxes, which share the typing rules but store to different
        // offsets, 8 for hours and 12 for days.
        for (bool hoursBox : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (hoursBox ? " hours" : " days"));
            auto d = open(makeRule(2215, 0, 6, 6));
            QLineEdit* box = hoursBox ? d->txtNumberHours : d->txtNumberDays;
            box->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(box->selectedText(), "6") << "the whole text selected on focus";
            // Every case starts with the 6 selected, so its first key replaces it. That is also
            // why one Backspace is enough to clear the box.
            box->selectAll();
            c.type(box);
            EXPECT_EQ(box->text(), c.text);
            EXPECT_EQ(second::f32(imageOf(*d), hoursBox ? 8 : 12), c.value);
            EXPECT_EQ(second::f32(imageOf(*d), hoursBox ? 12 : 8), 6.0f) << "the other box keeps its value";
        }
    }
}

TEST_F(RulePropertiesTest, HelpOpensTheRulesTopicOnlyWhileTheHelpFileIsThere)
{
    // Declared ahead of the dialog because the ShowHelp lambda below writes to it by reference.
    std::vector<int32_t> opened;
    {
        auto d = open(makeRule(2111));
        EXPECT_FALSE(d->cmdHelp->isEnabled()) << "no help file";
    }
    MainWindow::Services().HelpAvailable = [] { return true; };
    MainWindow::Services().ShowHelp = [&](int32_t context) { opened.push_back(context); };
    // A new dialog is opened after the services are set, so the test doesn't depend on when the
    // dialog asks whether help is available.
    auto d = open(makeRule(2111));
    EXPECT_EQ(d->cmdHelp->text(), "Tell me more about this Rule");
    ASSERT_TRUE(d->cmdHelp->isEnabled());
    QTest::mouseClick(d->cmdHelp, Qt::LeftButton);
    // Code 2111 leads to topic 1002111, and a single click asks for it once.
    EXPECT_EQ(opened, (std::vector<int32_t>{1002111}));
    EXPECT_TRUE(d->isVisible()) << "help leaves the dialog open";
}

// Takes one dialog through a grid of three rows, no grid and a grid of one row. Anything an
// earlier layout leaves behind would show up in the next.
TEST_F(RulePropertiesTest, EachWriteOfTheRuleRebuildsTheDialog)
{
    frmRuleProperties dialog;
    dialog.SetIsGuide(false);
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2322, 0, 0, 0, hours({1}), hours({2}))));
    // Qt reports a child as visible just when its window is shown, so the visibility checks below
    // need this first.
    dialog.show();
    EXPECT_EQ(dialog.grdDays->rowCount(), 3);
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2111, 0, 5)));
    EXPECT_FALSE(dialog.grdDays->isVisible());
    EXPECT_TRUE(dialog.txtNumberHours->isVisible());
    EXPECT_EQ(dialog.txtNumberHours->text(), "5");
    dialog.SetRule(clsSVDatabase::RulePropertiesToBytes(makeRule(2013, 0, 0, 0, hours({4}))));
    EXPECT_EQ(dialog.grdDays->rowCount(), 1);
    // Merged cells belong to the table and not to its items, so clearing the items alone would not
    // undo the note row's span. Here hour 0 must be a cell of its own.
    EXPECT_EQ(dialog.grdDays->columnSpan(0, frmRuleProperties::kFirstHourColumn), 1);
    EXPECT_TRUE(isRed(dialog.grdDays, 0, 4));
    EXPECT_FALSE(dialog.txtNumberHours->isVisible());
    // A short or empty image opens as the zeroed record does.
    dialog.SetRule(QVariant(QByteArray()));
    // The image handed back is a full record of 53 bytes with code 0, even though nothing came in.
    EXPECT_EQ(second::i16(imageOf(dialog), 0), 0);
    EXPECT_EQ(imageOf(dialog).size(), 53);
}

// Catches a code that was added to the offered list but has no name, explanation or working
// layout, both as a rule and as a guide.
TEST_F(RulePropertiesTest, EveryOfferedCodeOpensTheDialog)
{
    for (int16_t isLink : {int16_t(0), int16_t(1)}) {
        std::vector<RuleCode> codes;
        const int16_t count = Sonavel_FN::GetRuleCodeList(codes, isLink);
        ASSERT_GT(count, 0);
        // The list is read from 1 up to and including the count; entry 0 is not used.
        for (int i = 1; i <= count; ++i) {
            for (bool guide : {false, true}) {
                SCOPED_TRACE(std::to_string(codes[i]) + (guide ? " guide" : " rule"));
                // Hours 1-2 and 5-6 form exactly two runs, so the drivetime codes accept OK as
                // well and one record serves all codes.
                auto d = open(makeRule(codes[i], 1, 2, 3, hours({1, 2, 5, 6})), guide);
                EXPECT_TRUE(d->windowTitle().startsWith("Rule Properties - "));
                EXPECT_FALSE(d->windowTitle().contains("cannot be found"));
                EXPECT_FALSE(d->lblRuleDescription->text().isEmpty());
                EXPECT_EQ(d->comboOnFail->isVisible(), !guide);
                EXPECT_LE(d->cmdOK->geometry().bottom(), d->height());
                EXPECT_GE(d->cmdOK->y(), d->lblRuleDescription->geometry().bottom());
                WhenShown shown([](frmRuleProperties& dialog) { QTest::mouseClick(dialog.cmdOK, Qt::LeftButton); });
                // Qt ignores a change of modality on a visible window, so the dialog is hidden
                // before exec shows it again. Don't process events between creating the helper and
                // exec, or its timer would be spent before the dialog is modal.
                d->hide();
                d->exec();
                EXPECT_TRUE(shown.came);
                EXPECT_EQ(second::i16(imageOf(*d), 0), codes[i]);
                // The recorded boxes are not cleared in these loops, so a box raised for any code
                // fails this check.
                EXPECT_TRUE(answerer.BoxTexts().isEmpty());
            }
        }
    }
}
