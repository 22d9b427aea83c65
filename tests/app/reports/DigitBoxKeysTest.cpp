// The boxes whose key presses go through a digit filter (the print options' hours, the log item
// properties' auto-hook boxes, the report chooser's tested IDs, the date range's hours, the cart
// play-log search's hours, the hour picker's box, the schedule viewer's hour, the rule properties'
// days and hours, the song and link searches' numbers): each takes the editing shortcuts besides
// the digits, and a digit typed over a selection replaces it.

#include "ChooserTestSupport.h"

#include "app/audio/cartlogs/frmSearchCartLogs.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/clocks/frmLogItemProperties.h"
#include "app/clocks/frmRuleProperties.h"
#include "app/common/frmPrintingOptions.h"
#include "app/common/frmSelectHour.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/frmSearchForLink.h"
#include "app/library/frmSearchForSong.h"
#include "app/scheduling/frmScheduleViewer.h"
#include "controls/graphics/uDateRange.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using DigitBoxKeys = choosertest::ChooserTest;

void Type(QWidget* box, const QString& keys)
{
    QTest::keyClicks(box, keys);
    QApplication::processEvents();
}

void Press(QWidget* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(box, key, modifiers);
    QApplication::processEvents();
}

TEST_F(DigitBoxKeys, EveryDigitBoxTakesTheEditingShortcutsAndADigitReplacesASelection)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TestPath(QStringLiteral("log.pdf")));
    frmPrintingOptions printing(printer);
    printing.optSVPrintHourRange->click();
    printing.show();
    frmLogItemProperties properties;
    properties.show();
    uDateRange range;
    range.show();
    frmReports& reports = Open();
    reports.show();
    reports.optTestedSong->setChecked(true);
    frmSearchCartLogs cartLogs;
    cartLogs.show();
    frmSelectHour hourPicker;
    hourPicker.show();
    frmScheduleViewer viewer;
    viewer.show();
    frmRuleProperties rule;
    {
        RuleProperties properties;
        RuleRecords::SetCode(properties, 2215);
        RuleRecords::SetHours(properties, 6);
        RuleRecords::SetDays(properties, 6);
        rule.SetRule(clsSVDatabase::RulePropertiesToBytes(properties));
    }
    rule.show();
    frmSearchForSong songSearch;
    songSearch.show();
    frmSearchForLink linkSearch;
    linkSearch.show();
    QApplication::processEvents();

    struct Case {
        const char* name;
        QLineEdit* box;
    };
    const Case cases[] = {
        {"print start hour", printing.txtSVStartHour},
        {"print end hour", printing.txtSVEndHour},
        {"auto-hook items", properties.txtAHNumberItems},
        {"auto-hook hours", properties.txtAHNumberHours},
        {"auto-hook start cart", properties.txtAHStartHDRef},
        {"auto-hook separator cart", properties.txtAHSeparatorHDRef},
        {"auto-hook end cart", properties.txtAHEndHDRef},
        {"auto-hook alternate cart", properties.txtAHAlternateHDRef},
        {"tested song", reports.txtTestedSongID},
        {"date range start hour", range.StartHourBox()},
        {"date range end hour", range.EndHourBox()},
        {"cart logs start hour", cartLogs.txtStartHour},
        {"cart logs end hour", cartLogs.txtEndHour},
        {"hour picker", hourPicker.TimeT},
        {"schedule viewer hour", viewer.txtStartHour},
        {"rule hours", rule.txtNumberHours},
        {"rule days", rule.txtNumberDays},
        {"song number", songSearch.txtNumber},
        {"song track number", songSearch.txtTrackNumber},
        {"link number", linkSearch.txtNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* box = c.box;
        ASSERT_NE(box, nullptr);
        box->window()->activateWindow();
        box->setEnabled(true);
        box->setText(QStringLiteral("7"));
        box->setFocus();
        QApplication::processEvents(); // what a box does on taking the focus comes first
        box->setCursorPosition(1);
        // Select all, then two digits over the selection.
        Press(box, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(box->selectedText(), QStringLiteral("7"));
        Type(box, QStringLiteral("11"));
        EXPECT_EQ(box->text(), QStringLiteral("11"));
        // A selection made with Shift and the arrows is replaced too; a letter stays out.
        Press(box, Qt::Key_Left, Qt::ShiftModifier);
        Type(box, QStringLiteral("5x"));
        EXPECT_EQ(box->text(), QStringLiteral("15"));
        // Copy, cut and paste, and undo.
        Press(box, Qt::Key_A, Qt::ControlModifier);
        Press(box, Qt::Key_C, Qt::ControlModifier);
        Press(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString());
        Press(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("15"));
        Press(box, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QString());
    }

    // The print options' and the cart play-log search's hour boxes keep their whole text selected
    // when a click gives them the focus: the digits typed next replace it.
    const std::pair<QLineEdit*, QWidget*> clicked[] = {{printing.txtSVStartHour, printing.cmdOK},
                                                       {printing.txtSVEndHour, printing.cmdOK},
                                                       {cartLogs.txtStartHour, cartLogs.cmdOK},
                                                       {cartLogs.txtEndHour, cartLogs.cmdOK}};
    for (const auto& [box, before] : clicked) {
        SCOPED_TRACE(box->objectName().toStdString());
        box->window()->activateWindow();
        before->setFocus();
        box->setText(QStringLiteral("00"));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus());
        Type(box, QStringLiteral("11"));
        EXPECT_EQ(box->text(), QStringLiteral("11"));
    }
}

} // namespace
