// The boxes whose key presses go through the digit filter (the print options' hours, the log item
// properties' auto-hook boxes, the report chooser's tested IDs, the date range's hours): each takes
// the editing shortcuts besides the digits, and a digit typed over a selection replaces it.

#include "ChooserTestSupport.h"

#include "app/clocks/frmLogItemProperties.h"
#include "app/common/frmPrintingOptions.h"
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* box = c.box;
        ASSERT_NE(box, nullptr);
        box->window()->activateWindow();
        box->setEnabled(true);
        box->setText(QStringLiteral("7"));
        box->setFocus();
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

    // The print options' hour boxes keep their whole text selected when a click gives them the
    // focus: the digits typed next replace it.
    for (QLineEdit* box : {printing.txtSVStartHour, printing.txtSVEndHour}) {
        SCOPED_TRACE(box->objectName().toStdString());
        printing.activateWindow();
        printing.cmdOK->setFocus();
        box->setText(QStringLiteral("0"));
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(box->hasFocus());
        Type(box, QStringLiteral("11"));
        EXPECT_EQ(box->text(), QStringLiteral("11"));
    }
}

} // namespace
