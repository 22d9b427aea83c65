/*
 * Checks the dialog that asks for a range of hours and a printer, handing back the hours through
 * two references and the decision as a bool. Except in the unattended case, the tests open it
 * through displayAndDo, whose callback works the controls while the dialog is open and must also
 * close it. The QPrinter belongs to the test and is shared with the form, so a printer chosen in
 * the set-up form shows up in the test's own object.
 */
#include "app/common/frmPrintingOptions.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using testsupport::TestPath;

namespace {

// A printer that prints to a PDF file of the test's folder.
void toPdf(QPrinter& printer, const QString& name)
{
    // The file name is what makes the printer count as chosen; with the PDF format alone the form
    // reports that no printer is selected.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(TestPath(name));
}

// Runs `whileOpen` inside the modal dialog and returns the call's result.
bool displayAndDo(frmPrintingOptions& form, int16_t& start, int16_t& end, const std::function<void()>& whileOpen)
{
    // The timer is queued first because the call below blocks until the dialog closes. `whileOpen`
    // has to close it by OK, Cancel or reject(), or the call never returns.
    QTimer::singleShot(0, &form, [&form, whileOpen] {
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(form.isModal());
        whileOpen();
    });
    return form.DisplayScheduleViewerOptions(start, end);
}

QColor systemColour(uint32_t index)
{
    // The flag marks the number as an index into the system colours instead of a colour value.
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

} // namespace

TEST(frmPrintingOptions, TheEntireDayGivesHoursZeroToTwentyThreeWhateverTheBoxesHold)
{
    QPrinter printer;
    toPdf(printer, "log.pdf");
    frmPrintingOptions form(printer);
    EXPECT_EQ(form.windowTitle(), "Printing Options");
    EXPECT_EQ(form.lblPrinter->text(), QDir::toNativeSeparators(TestPath("log.pdf")));
    EXPECT_TRUE(form.cmdOK->isEnabled());
    EXPECT_EQ(form.imgPrinter->pixmap().toImage(), ui::Picture("printer", form.imgPrinter->size()).toImage());
    testsupport::SaveWindowShot(form, "printing-options");

    // Hours other than 0 and 23 are passed in, so the result below shows that the boxes were
    // ignored.
    int16_t start = 7;
    int16_t end = 9;
    EXPECT_TRUE(displayAndDo(form, start, end, [&] {
        EXPECT_TRUE(form.optSVPrintEntireDay->isChecked());
        EXPECT_EQ(form.txtSVStartHour->text(), "7");
        EXPECT_EQ(form.txtSVEndHour->text(), "9");
        // The minutes are shown as 00 and 59, so an end hour includes the whole of that hour.
        EXPECT_EQ(form.txtSVStartMinutes->text(), "00");
        EXPECT_EQ(form.txtSVEndMinutes->text(), "59");
        // While the entire day is chosen the whole range group is disabled, and the hour box takes
        // on the button colour to show it.
        for (QWidget* w : std::initializer_list<QWidget*>{form.fraSVHourRange, form.txtSVStartHour, form.txtSVEndHour,
                                                          form.lblSVStartHourDesc, form.txtSVEndMinutes})
            EXPECT_FALSE(w->isEnabled()) << w->objectName();
        EXPECT_EQ(form.txtSVStartHour->palette().color(QPalette::Base), systemColour(ui::scButtonFace));
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    }));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 23);
    EXPECT_FALSE(form.isVisible());
}

TEST(frmPrintingOptions, TheHourRangeIsTestedInOrderAndAcceptedWhenTheEndIsNotBeforeTheStart)
{
    QPrinter printer;
    toPdf(printer, "log.pdf");
    // One form serves all cases, so the dialog has to load the caller's hours afresh each time it
    // opens; the check for "0" below would otherwise find the text of the case before.
    frmPrintingOptions form(printer);
    testsupport::ScriptedAnswerer answers;

    struct Case {
        QString start;
        QString end;
        QString message; // empty: accepted
    };
    // The first failing test decides the message: an empty box, then the start's range, then the
    // end's range, then their order. So "24" with an empty end reports the missing hour, and "24"
    // with "24" reports the start. Equal hours such as 10 and 10 are accepted, and "07" is read as
    // 7.
    const Case cases[] = {
        {"", "5", "You must enter a Start Hour and an End hour"},
        {"24", "", "You must enter a Start Hour and an End hour"},
        {"24", "5", "You must enter a valid Start Hour from 0 to 23"},
        {"24", "24", "You must enter a valid Start Hour from 0 to 23"},
        {"5", "24", "You must enter a valid End Hour from 0 to 23"},
        {"11", "10", "You must enter an End Hour that is AFTER the Start Hour"},
        {"10", "10", ""},
        {"0", "23", ""},
        {"07", "9", ""},
    };
    for (const Case& c : cases) {
        int16_t start = 0;
        int16_t end = 0;
        // Drops the boxes of earlier cases, so that the count of 1 below refers to this case
        // alone.
        answers.Forget();
        const bool accepted = displayAndDo(form, start, end, [&] {
            QTest::mouseClick(form.optSVPrintHourRange, Qt::LeftButton);
            EXPECT_TRUE(form.optSVPrintHourRange->isChecked());
            EXPECT_TRUE(form.txtSVStartHour->isEnabled());
            EXPECT_EQ(form.txtSVStartHour->text(), "0") << "the caller's hours";
            EXPECT_EQ(form.txtSVStartHour->palette().color(QPalette::Base), systemColour(ui::scWindowBackground));
            form.txtSVStartHour->setText(c.start);
            form.txtSVEndHour->setText(c.end);
            // Return pressed in an hour box works as OK, so it runs the same checks.
            QTest::keyClick(form.txtSVEndHour, Qt::Key_Return);
            if (!c.message.isEmpty()) {
                EXPECT_TRUE(form.isVisible()) << "the dialog stays open";
                // A refused entry leaves the dialog open; without this displayAndDo would wait for
                // ever.
                form.reject();
            }
        });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(accepted) << c.start << "-" << c.end;
            EXPECT_TRUE(answers.BoxTexts().isEmpty());
            EXPECT_EQ(start, c.start.toInt());
            EXPECT_EQ(end, c.end.toInt());
        } else {
            EXPECT_FALSE(accepted);
            ASSERT_EQ(answers.BoxTexts().size(), 1) << c.start << "-" << c.end;
            EXPECT_EQ(answers.BoxTexts().at(0), c.message);
            // An exact match: the box has the warning icon and just an OK button, whose style adds
            // 0 to the number.
            EXPECT_EQ(answers.Boxes().at(0).buttons, ui::vbExclamation);
            // The caller's hours are written only on acceptance. Start began as 0 and stays so,
            // even where the box held 5, 11 or 24.
            EXPECT_EQ(start, 0) << "unchanged";
        }
    }
}

TEST(frmPrintingOptions, HourBoxesTakeTwoDigitsAndSelectTheirTextOnFocus)
{
    QPrinter printer;
    toPdf(printer, "log.pdf");
    frmPrintingOptions form(printer);
    int16_t start = 0;
    int16_t end = 0;
    EXPECT_TRUE(displayAndDo(form, start, end, [&] {
        form.optSVPrintHourRange->setChecked(true);
        form.txtSVStartHour->clear();
        // The letters, the dash and the space are dropped, which leaves 1, 2 and 3; the limit of
        // two digits then refuses the 3, giving "12".
        QTest::keyClicks(form.txtSVStartHour, "a1-x2 3");
        EXPECT_EQ(form.txtSVStartHour->text(), "12");
        QTest::keyClick(form.txtSVStartHour, Qt::Key_Backspace);
        QTest::keyClicks(form.txtSVStartHour, "4");
        EXPECT_EQ(form.txtSVStartHour->text(), "14");

        form.txtSVEndHour->setText("18");
        // The event is sent straight to the box, so the test does not depend on the desktop giving
        // the window real focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(form.txtSVEndHour, &in);
        EXPECT_EQ(form.txtSVEndHour->selectedText(), "18");
        // The selected "18" is replaced by the typed digit. Without the selection the box would
        // already be full and refuse it.
        QTest::keyClicks(form.txtSVEndHour, "2");
        EXPECT_EQ(form.txtSVEndHour->text(), "2");
        QTest::keyClicks(form.txtSVEndHour, "0");
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    }));
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 20);
}

TEST(frmPrintingOptions, CancelEscapeAndTheCloseBoxCancelAndLeaveTheHours)
{
    QPrinter printer;
    toPdf(printer, "log.pdf");
    frmPrintingOptions form(printer);
    // Three ways out: the Cancel button, Escape pressed in an hour box, and closing the window.
    for (const auto& close : std::initializer_list<std::function<void()>>{
             [&] { QTest::mouseClick(form.cmdCancel, Qt::LeftButton); },
             [&] { QTest::keyClick(form.txtSVStartHour, Qt::Key_Escape); }, [&] { form.close(); }}) {
        int16_t start = 3;
        int16_t end = 4;
        EXPECT_FALSE(displayAndDo(form, start, end, [&] {
            // The range 1 to 4 is valid, so had any of these counted as OK, start would come back
            // as 1 instead of 3.
            form.optSVPrintHourRange->setChecked(true);
            form.txtSVStartHour->setText("1");
            close();
        }));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(start, 3);
        EXPECT_EQ(end, 4);
    }
}

TEST(frmPrintingOptions, WithoutAPrinterOnlyCancelIsPossibleUntilOneIsChosen)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat); // no file: no destination
    frmPrintingOptions form(printer);
    EXPECT_EQ(form.lblPrinter->text(), "(No printer selected)");
    EXPECT_FALSE(form.cmdOK->isEnabled());

    int16_t start = 0;
    int16_t end = 0;
    EXPECT_FALSE(displayAndDo(form, start, end, [&] {
        // Return normally triggers OK, so it is tried here with that button disabled.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_TRUE(form.isVisible()) << "Enter does nothing while OK is disabled";
        // Calling accept() directly goes round the disabled button; the form itself must refuse
        // while it has no printer.
        form.accept();
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.cmdCancel, Qt::LeftButton);
    }));

    // Select opens the printer set-up form; the PDF printer is offered and chosen here.
    const QString pdf = TestPath("chosen.pdf");
    EXPECT_TRUE(displayAndDo(form, start, end, [&] {
        // A second timer inside the first callback: the click on Select blocks in the set-up
        // form's own loop, so the work in there has to be queued before the click.
        QTimer::singleShot(0, &form, [&] {
            auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            EXPECT_EQ(setup->windowTitle(), "Print Setup");
            // The set-up form only picks a printer, so it must not offer a page range.
            EXPECT_FALSE(setup->testOption(QAbstractPrintDialog::PrintPageRange));
            auto* printers = setup->findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            const int pdfIndex = printers->count() - 1; // the PDF printer comes last
            printers->setCurrentIndex(pdfIndex);
            auto* file = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(file, nullptr);
            // The file name goes in after the PDF printer is selected and before accept(), which
            // takes over the values as they then stand.
            file->setText(pdf);
            setup->accept();
        });
        QTest::mouseClick(form.cmdSelectPrinter, Qt::LeftButton);
        // The click has returned by now, so the set-up form is closed and the label and the OK
        // button must already show the new choice.
        EXPECT_EQ(form.lblPrinter->text(), QDir::toNativeSeparators(pdf));
        EXPECT_TRUE(form.cmdOK->isEnabled());
        QTest::mouseClick(form.cmdOK, Qt::LeftButton);
    }));
    // The choice has reached the test's own printer object, not just the label.
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);

    // Cancelling the set-up form leaves the printer; the name is shown again all the same.
    EXPECT_FALSE(displayAndDo(form, start, end, [&] {
        QTimer::singleShot(0, &form, [&] {
            auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            auto* file = setup->findChild<QLineEdit*>(QStringLiteral("filename"));
            // Another name is typed before rejecting, so the unchanged name afterwards shows that
            // the entry was thrown away.
            if (file)
                file->setText(TestPath("other.pdf"));
            setup->reject();
        });
        QTest::mouseClick(form.cmdSelectPrinter, Qt::LeftButton);
        EXPECT_EQ(form.lblPrinter->text(), QDir::toNativeSeparators(pdf));
        form.close();
    }));
    EXPECT_EQ(printer.outputFileName(), pdf);
}

TEST(frmPrintingOptions, UnattendedItAnswersAsCancel)
{
    QPrinter printer;
    toPdf(printer, "log.pdf");
    frmPrintingOptions form(printer);
    // The form is called directly, because displayAndDo expects a visible dialog. Here the call
    // must return false at once and leave 5 and 6 untouched.
    ui::SetUnattended(true);
    int16_t start = 5;
    int16_t end = 6;
    EXPECT_FALSE(form.DisplayScheduleViewerOptions(start, end));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 6);
}
