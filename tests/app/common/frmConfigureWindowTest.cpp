/*
 * Fills a column chooser from the headers of a table or tree view, answers it as a user would, and
 * checks the text it gives back. That text has one character for each column: a blank means hidden
 * and another character means shown. UpdateDisplay makes a check box for each titled column and
 * remembers the column's number in the box's Tag property; OK then writes the boxes back into
 * VisibleString, and cancelling empties it. In a table view column 0 is passed over, so the first
 * character belongs to column 1, while a tree view's first header already counts as 1.
 */
#include "app/common/frmConfigureWindow.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A grid whose columns carry the given titles; column 0 is the fixed first column.
struct Grid {
    // The model is declared before the view so that it is destroyed after it; setModel does not
    // make the view the model's owner.
    QStandardItemModel model;
    QTableView view;
    explicit Grid(const QStringList& titles)
    {
        model.setColumnCount(static_cast<int>(titles.size()));
        model.setHorizontalHeaderLabels(titles);
        view.setModel(&model);
    }
};

QStringList numberedTitles(int columns)
{
    QStringList titles{"#"};
    for (int c = 1; c < columns; ++c)
        titles << QStringLiteral("Col %1").arg(c);
    return titles;
}

// Shows the window modally, runs `answer` on it, and returns VisibleString.
QString choose(frmConfigureWindow& chooser, std::function<void(frmConfigureWindow&)> answer)
{
    // The call is queued before exec and runs inside exec's event loop, once the window is up. The
    // answer has to close the window, or exec would not return.
    QTimer::singleShot(0, &chooser, [&chooser, answer = std::move(answer)] { answer(chooser); });
    chooser.exec();
    return chooser.VisibleString;
}

// A place inside the frame given in twips, in pixels.
QPoint twips(int x, int y)
{
    return QPoint(ui::TwipsToPixelsX(x), ui::TwipsToPixelsY(y));
}

} // namespace

TEST(frmConfigureWindow, ListsTheTitledColumnsTickedFromTheText)
{
    // Column 3 has no title; the text stops before column 5.
    Grid grid({"", "Time", "Type", "", "Title", "Artist", "Length"});
    frmConfigureWindow chooser;
    // The characters fall on columns 1 to 4: Y ticks Time, X ticks Type because any character but
    // a blank will do here, Q belongs to the untitled column 3, and the blank leaves Title
    // unticked. Artist and Length lie past the end of the text and count as unticked.
    chooser.UpdateDisplay(grid.view, "YXQ ");
    EXPECT_EQ(chooser.windowTitle(), "Configure Window");
    EXPECT_EQ(chooser.fraSelectColumns->title(), "Select the Columns you want displayed:");
    ASSERT_EQ(chooser.chkColumn.size(), 5);
    const QString titles[] = {"Time", "Type", "Title", "Artist", "Length"};
    const char* tags[] = {"1", "2", "4", "5", "6"};
    const bool ticked[] = {true, true, false, false, false};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(chooser.chkColumn[k]->text(), titles[k]);
        EXPECT_EQ(chooser.chkColumn[k]->property("Tag").toString(), tags[k]);
        EXPECT_EQ(chooser.chkColumn[k]->isChecked(), ticked[k]);
    }
    // Filling the boxes must not touch the text; it changes when the window is answered.
    EXPECT_EQ(chooser.VisibleString, "YXQ ");

    const QString result = choose(chooser, [](frmConfigureWindow& w) {
        w.chkColumn[3]->setChecked(true);                    // Artist, column 5
        w.chkColumn[1]->setCheckState(Qt::PartiallyChecked); // a greyed box counts as ticked
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    });
    // 'X' becomes "Y"; the untitled column 3 keeps its 'Q'; the text grows to column 6.
    EXPECT_EQ(result, "YYQ Y ");
}

TEST(frmConfigureWindow, AllUntickedIsAnAnswerAndCancelIsNone)
{
    // Five titles less the fixed first column leave four columns, so unticking everything gives
    // four blanks. The caller can tell that from the empty text of a cancelled window.
    Grid grid(numberedTitles(5));
    struct Case {
        const char* how;
        std::function<void(frmConfigureWindow&)> close;
        QString result;
    };
    const Case cases[] = {
        {"OK", [](frmConfigureWindow& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); }, "    "},
        {"Enter", [](frmConfigureWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }, "    "},
        {"Cancel", [](frmConfigureWindow& w) { QTest::mouseClick(w.cmdCancel, Qt::LeftButton); }, ""},
        {"Escape", [](frmConfigureWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, ""},
        {"close box", [](frmConfigureWindow& w) { w.close(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frmConfigureWindow chooser;
        chooser.UpdateDisplay(grid.view, "");
        EXPECT_EQ(choose(chooser, c.close), c.result);
    }
}

TEST(frmConfigureWindow, ElevenBoxesStandInAColumnAndTheTwelfthStartsTheNext)
{
    Grid grid(numberedTitles(26)); // 25 titled columns
    frmConfigureWindow chooser;
    chooser.UpdateDisplay(grid.view, "");
    ASSERT_EQ(chooser.chkColumn.size(), 25);
    const QSize designed = chooser.size();
    // A box is 255 twips high with a gap of 30, so rows are 285 apart and the eleventh stands at
    // 300 + 2850 = 3150. The first column of boxes starts at 180, and later ones start at whole
    // multiples of 1657.
    EXPECT_EQ(chooser.chkColumn[0]->pos(), twips(180, 300));
    EXPECT_EQ(chooser.chkColumn[1]->pos(), twips(180, 300 + 255 + 30));
    EXPECT_EQ(chooser.chkColumn[10]->pos(), twips(180, 300 + 10 * 285));
    EXPECT_EQ(chooser.chkColumn[11]->pos(), twips(1657, 300));
    EXPECT_EQ(chooser.chkColumn[12]->pos(), twips(1657, 585));
    // Beyond the frame's two columns a third one opens and the window widens to show it.
    EXPECT_EQ(chooser.chkColumn[22]->pos(), twips(2 * 1657, 300));
    // A box's geometry is relative to the frame and the frame's to the window, so the box is moved
    // by the frame's position before the two are compared.
    EXPECT_TRUE(chooser.fraSelectColumns->geometry().contains(
        chooser.chkColumn[24]->geometry().translated(chooser.fraSelectColumns->pos())));
    EXPECT_GT(chooser.width(), designed.width() - 1);
    // The window is never shown in this test, so isVisible would be false for all boxes;
    // isVisibleTo tells whether they would appear along with it.
    for (QCheckBox* box : chooser.chkColumn)
        EXPECT_TRUE(box->isVisibleTo(&chooser));

    Grid small(numberedTitles(12)); // 11 titled columns: one column of boxes
    frmConfigureWindow one;
    one.UpdateDisplay(small.view, "");
    for (QCheckBox* box : one.chkColumn)
        EXPECT_EQ(box->x(), ui::TwipsToPixelsX(180));
}

TEST(frmConfigureWindow, AListViewNumbersItsHeadersFromOne)
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({"Cart", "", "Title", "Length"});
    QTreeView list;
    list.setModel(&model);
    frmConfigureWindow chooser;
    // Counted from one, the two Ys fall on Cart (1) and Length (4). Ticking Title (3) later turns
    // the text into "Y YY", where the untitled column 2 keeps its blank.
    chooser.UpdateDisplay(list, "Y  Y");
    ASSERT_EQ(chooser.chkColumn.size(), 3);
    EXPECT_EQ(chooser.chkColumn[0]->property("Tag").toString(), "1");
    EXPECT_EQ(chooser.chkColumn[2]->property("Tag").toString(), "4");
    EXPECT_TRUE(chooser.chkColumn[0]->isChecked());
    EXPECT_FALSE(chooser.chkColumn[1]->isChecked());
    EXPECT_TRUE(chooser.chkColumn[2]->isChecked());
    EXPECT_TRUE(chooser.chkColumn[2]->isVisibleTo(&chooser));
    EXPECT_EQ(choose(chooser,
                     [](frmConfigureWindow& w) {
                         w.chkColumn[1]->setChecked(true);
                         QTest::mouseClick(w.cmdOK, Qt::LeftButton);
                     }),
              "Y YY");
}

TEST(frmConfigureWindow, AGridWithoutTitlesLeavesTheTextAsItWas)
{
    Grid grid({"", "", ""});
    frmConfigureWindow chooser;
    chooser.UpdateDisplay(grid.view, "Y Y");
    // With no titles there are no boxes to write back, so OK returns each character untouched
    // instead of blanking it.
    EXPECT_EQ(choose(chooser, [](frmConfigureWindow& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); }), "Y Y");
}

TEST(frmConfigureWindow, AnUnattendedRunAnswersCancel)
{
    ui::SetUnattended(true);
    Grid grid(numberedTitles(4));
    frmConfigureWindow chooser;
    chooser.UpdateDisplay(grid.view, "YYY");
    // The unattended answer is reported on the error stream, so capturing has to start before exec
    // and end right after it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(chooser.exec(), QDialog::Rejected);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chooser.VisibleString, "");
    EXPECT_NE(printed.find("Configure Window"), std::string::npos) << printed;
}

// The frame's title, every box's title and both buttons show whole: boxes widen to the longest
// title (their columns moving apart), the frame to its boxes and its title, and the window to the
// frame and the buttons below it.
TEST(frmConfigureWindow, EveryTitleAndBothButtonsShowWhole)
{
    struct Case {
        QStringList titles;
        bool widened;
    };
    QStringList many = numberedTitles(14);
    // This title belongs to the thirteenth box, which stands in the second column. The check on
    // chkColumn[0] below therefore shows that one long title widens the boxes of both columns
    // alike.
    many[13] = "Date and Time the Item was Last Scheduled";
    const Case cases[] = {{numberedTitles(4), false}, {many, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.last().toStdString());
        Grid grid(c.titles);
        frmConfigureWindow chooser;
        chooser.UpdateDisplay(grid.view, "");
        const QRect frame = chooser.fraSelectColumns->geometry();
        EXPECT_GE(frame.width(), chooser.fraSelectColumns->minimumSizeHint().width());
        EXPECT_TRUE(chooser.rect().contains(frame));
        for (const QPushButton* button : {chooser.cmdOK, chooser.cmdCancel})
            EXPECT_TRUE(chooser.rect().contains(button->geometry())) << button->text().toStdString();
        for (const QCheckBox* box : chooser.chkColumn) {
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
            // Boxes are placed relative to the frame, so they are compared with a rectangle of the
            // frame's size that starts at the origin.
            EXPECT_TRUE(QRect(QPoint(), frame.size()).contains(box->geometry())) << box->text().toStdString();
        }
        EXPECT_EQ(chooser.chkColumn[0]->width() > ui::TwipsToPixelsX(1455), c.widened);
        if (chooser.chkColumn.size() > 11) {
            EXPECT_GE(chooser.chkColumn[11]->x(), chooser.chkColumn[0]->geometry().right())
                << "the second column stands clear of the first";
        }
    }
}
