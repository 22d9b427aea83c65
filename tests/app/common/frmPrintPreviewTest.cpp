/*
 * Drives the preview window through Google Test cases: a text or a file is shown in it, its save,
 * refresh and print actions are triggered, and the widgets, the files written and the recorded
 * message boxes are checked. A modal dialog blocks the code that opens it, so whatever must happen
 * inside one is queued beforehand on a zero timer, which the dialog's own event loop then runs.
 * Message boxes and file dialogs are answered by the fixture's answerer. Printing goes to PDF
 * files, whose text is read back page by page.
 */
#include "app/common/frmPrintPreview.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using printtest::ReadFile;
using printtest::WriteFile;
using testsupport::TestPath;

namespace {

// Google Test builds a new fixture for each test, so the answerer's recorded boxes and its file
// rule never carry over from one test to the next.
class PrintPreview : public ::testing::Test {
protected:
    // Runs before each test body, so a path such as "C:\\A\\B.RTF" given to the window leads to
    // the file written at TestPath("c/A/B.RTF").
    void SetUp() override { paths::SetDriveFolder("C", TestPath("c")); }
    // Answers the next modal dialog (the print dialog) with OK; `before` runs before the answer
    // and `after` once the dialog has taken it.
    static void acceptNextDialog(const std::function<void(QDialog&)>& before = nullptr,
                                 const std::function<void()>& after = nullptr)
    {
        // Call this before triggering the action that opens the dialog: the timer has to be
        // waiting when the dialog starts its event loop. The two callbacks are copied, as the
        // parameters are gone by the time it fires, but locals they capture by reference must
        // still be alive then.
        QTimer::singleShot(0, qApp, [before, after] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (before)
                before(*dialog);
            // Accepting only asks the dialog's loop to end. `after` therefore still runs before
            // the code that opened the dialog gets control back, which lets a test change things
            // between the answer and the printing.
            dialog->accept();
            if (after)
                after();
        });
    }
    // Boxes OK; file dialogs by the test's rule.
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(PrintPreview, TheWindowAsItOpens)
{
    frmPrintPreview form;
    EXPECT_EQ(form.windowTitle(), "Print Preview");
    // The lookups go by object name, so they pin both that each name is set and that the public
    // member points to that same widget.
    EXPECT_EQ(form.findChild<QTextEdit*>("rtfFile"), form.rtfFile);
    EXPECT_EQ(form.findChild<QPushButton*>("cmdOK"), form.cmdOK);
    EXPECT_EQ(form.findChild<QToolBar*>("toolButtons"), form.toolButtons);
    EXPECT_EQ(form.cmdOK->text(), "OK");
    EXPECT_TRUE(form.cmdOK->isDefault());
    struct Button {
        const char* key;
        const char* description;
    };
    for (const Button b : {Button{"save", "Save this information"}, Button{"refresh", "Refresh this Information"},
                           Button{"print", "Print this information"}}) {
        // ASSERT rather than EXPECT, because the next check dereferences the action.
        ASSERT_NE(form.Button(b.key), nullptr) << b.key;
        EXPECT_EQ(form.Button(b.key)->toolTip(), b.description);
    }
    // The list comparison depends on order; the expected keys stand in alphabetical order.
    EXPECT_EQ(form.imgIcons.keys(), QStringList({"disk", "lt", "print", "refresh", "tick"}));
    // Each icon is compared pixel by pixel with the picture stored under the same key, at 16 by
    // 16.
    for (auto icon = form.imgIcons.cbegin(); icon != form.imgIcons.cend(); ++icon)
        EXPECT_EQ(icon.value().pixmap(QSize(16, 16)).toImage(), ui::Picture(icon.key(), QSize(16, 16)).toImage())
            << icon.key().toStdString();
    testsupport::SaveWindowShot(form, "print-preview");
    EXPECT_TRUE(form.Button("print")->isEnabled()) << "Qt's PDF printer is always there";
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);

    // Centred across the screen, with a third of the free height above it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // 9315 / 15 = 621 and 5505 / 15 = 367. On a 1920 by 1080 screen this gives left = 1299 / 2 =
    // 649 and top = 713 / 3 = 237, both cut to whole pixels; the tolerance of 1 below allows for
    // other rounding.
    const int left = (screen.width() - 621) / 2; // 9315 twips at 15 twips a pixel
    const int top = (screen.height() - 367) / 3; // 5505 twips
    EXPECT_NEAR(form.x(), left, 1);
    EXPECT_NEAR(form.y(), top, 1);

    // The count is replaced before the second window is built, so that one opens with zero
    // printers and must have its print action disabled.
    frmPrintPreview::SetPrinterCount([] { return 0; });
    frmPrintPreview noPrinter;
    EXPECT_FALSE(noPrinter.Button("print")->isEnabled());
}

TEST_F(PrintPreview, ATextShownWithoutWaitingAndClosedWithOK)
{
    // QPointer turns null when the window is destroyed, so the test can see the deletion without
    // touching freed memory. The window is on the heap because it deletes itself after closing.
    QPointer<frmPrintPreview> form = new frmPrintPreview;
    // The empty title gives the default one, and the last argument makes the window float on top.
    // The call returns with the window still open, so no timer is needed here.
    form->DisplayText("Line one\nLine two", "", 0, true);
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Print Preview");
    EXPECT_EQ(form->rtfFile->toPlainText(), "Line one\nLine two");
    EXPECT_EQ(form->rtfFile->textCursor().position(), 0);
    EXPECT_FALSE(form->rtfFile->textCursor().hasSelection());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint) << "floating";

    // A text has no file to reload: refresh empties the window.
    form->Button("refresh")->trigger();
    EXPECT_TRUE(form->rtfFile->toPlainText().isEmpty());

    QTest::mouseClick(form->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // The window can still be read at this point: its deletion is only queued until the deferred
    // events are sent below.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt holds back deferred deletions until control returns to an event loop, and this test runs
    // none, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "a window shown without waiting goes when closed";
}

TEST_F(PrintPreview, AFileShownModallyIsUnloadedWhenClosed)
{
    // The byte e9 is é in Latin-1. The text is expected back as U+00E9, with each CR LF pair
    // turned into a single line feed.
    WriteFile(TestPath("c/A/B.RTF"), "Caf\xe9 notes\r\nsecond line\r\n");
    frmPrintPreview form;
    QString shownTitle, shownText;
    // Queued first because DisplayFile does not return until the window is closed. Title and text
    // are copied to locals since closing empties the window.
    QTimer::singleShot(0, &form, [&] {
        shownTitle = form.windowTitle();
        shownText = form.rtfFile->toPlainText();
        EXPECT_TRUE(form.isModal());
        EXPECT_EQ(form.FilePath(), "C:\\A\\B.RTF");
        QTest::keyClick(&form, Qt::Key_Escape); // the OK button is also the cancel button
    });
    // The 1 makes the window modal. With no title given, the file's path is appended to the
    // default title.
    form.DisplayFile("C:\\A\\B.RTF", "", 1, false);
    EXPECT_EQ(shownTitle, "Print Preview - C:\\A\\B.RTF");
    EXPECT_EQ(shownText, "Caf\u00e9 notes\nsecond line\n");
    EXPECT_FALSE(form.isVisible());
    // The form object outlives its closing here, so the test can check that both the path and the
    // text were cleared.
    EXPECT_TRUE(form.FilePath().isEmpty());
    EXPECT_TRUE(form.rtfFile->toPlainText().isEmpty());
}

TEST_F(PrintPreview, ARichTextFileShowsItsTextAndSavesBackUnchanged)
{
    const QByteArray rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 {\\b bold}\\par second\\par}";
    WriteFile(TestPath("c/Notes/N.rtf"), rich);
    frmPrintPreview form;
    form.DisplayFile("C:\\Notes\\N.rtf", "", 0, false);
    // The last \par ends the second paragraph and adds no empty third line.
    EXPECT_EQ(form.rtfFile->toPlainText(), "Caf\u00e9 bold\nsecond");
    QTextCursor cursor(form.rtfFile->document());
    // charFormat() describes the character before the cursor. "Café " fills positions 0 to 4, so
    // position 6 reports the "b" of "bold", while position 5 would still report the plain space.
    cursor.setPosition(6);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);

    answerer.fileRule = [&](bool, ui::FileDialogRequest& request) {
        request.fileName = TestPath("copy.rtf");
        return true;
    };
    form.Button("save")->trigger();
    // The comparison is byte for byte, so the font table and the \'e9 escape must come back
    // exactly as they were in the source file.
    EXPECT_EQ(ReadFile(TestPath("copy.rtf")), rich);
    form.close();
}

TEST_F(PrintPreview, MissingAndEmptyFiles)
{
    frmPrintPreview missing;
    // For a missing file the window stays hidden, the title passed in is not applied and no
    // message box appears.
    missing.DisplayFile("C:\\nothing.rtf", "Notes", 0, false);
    EXPECT_FALSE(missing.isVisible());
    EXPECT_EQ(missing.windowTitle(), "Print Preview");
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    WriteFile(TestPath("c/empty.txt"), "");
    auto* empty = new frmPrintPreview;
    // A file that exists but is empty is shown all the same, and here the caller's title replaces
    // the default without the path.
    empty->DisplayFile("C:\\empty.txt", "Update Notes", 0, false);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->windowTitle(), "Update Notes");
    EXPECT_TRUE(empty->rtfFile->toPlainText().isEmpty());
    empty->close();
}

TEST_F(PrintPreview, RefreshReadsTheFileAgain)
{
    const QString path = TestPath("c/problems.txt");
    WriteFile(path, "first");
    auto* form = new frmPrintPreview;
    form->DisplayFile(path, "", 0, false);
    EXPECT_EQ(form->rtfFile->toPlainText(), "first");
    // The file changes while it is on display; the new text may appear only through refresh
    // reading it again.
    WriteFile(path, "second");
    form->Button("refresh")->trigger();
    EXPECT_EQ(form->rtfFile->toPlainText(), "second");
    form->close();
}

TEST_F(PrintPreview, SavingAsRichTextOrPlainTextByTheExtension)
{
    WriteFile(TestPath("c/Logs/report.txt"), "");
    frmPrintPreview form;
    form.DisplayFile("C:\\Logs\\report.txt", "", 0, false);
    // The text is put in after loading, so a save has to write what the window holds, not the
    // empty file. Braces and backslashes are RTF's own control characters and need escaping there.
    form.rtfFile->setPlainText("Problems {found}\nCaf\u00e9 back\\slash");

    ui::FileDialogRequest asked;
    QString answer;
    answerer.fileRule = [&](bool save, ui::FileDialogRequest& request) {
        EXPECT_TRUE(save);
        // Copied before the answer overwrites the name, so `asked` keeps the name the window
        // proposed.
        asked = request;
        request.fileName = answer;
        // An empty answer stands for Cancel.
        return !answer.isEmpty();
    };
    struct Case {
        QString file;
        bool rich;
    };
    // The extension decides the format regardless of case: .RTF and .rtf give rich text, .txt and
    // .log plain text.
    for (const Case& c : {Case{TestPath("upper.RTF"), true}, Case{TestPath("lower.rtf"), true},
                          Case{TestPath("saved.txt"), false}, Case{TestPath("saved.log"), false}}) {
        answer = c.file;
        form.Button("save")->trigger();
        const QByteArray bytes = ReadFile(c.file);
        if (c.rich) {
            EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << c.file.toStdString();
            // An independent reader turns the RTF back into text, which shows that the escapes are
            // right; the test needs the unrtf program to be installed.
            const printtest::ToolResult text = printtest::RunTool("unrtf", {"--text", c.file});
            EXPECT_TRUE(text.output.contains("Problems {found}\nCaf\xe9 back\\slash")) // unrtf writes Latin-1
                << text.output.toStdString();
        } else {
            // Plain text gets CR LF line ends and one byte for é, and no line end is added after
            // the last line.
            EXPECT_EQ(bytes, "Problems {found}\r\nCaf\xe9 back\\slash") << c.file.toStdString();
        }
    }
    EXPECT_EQ(asked.title, "Select File to Save to");
    EXPECT_EQ(asked.filter, "Rich Text Files (*.rtf)|*.rtf|Text files (*.txt)|*.txt|All Files|*.*");
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(asked.flags & ui::cdlOFNHideReadOnly);
    EXPECT_TRUE(asked.initialFolder.isEmpty());
    // `asked` holds the request of the last pass. The proposed name is still that of the file on
    // display, although copies were saved under other names before.
    EXPECT_EQ(asked.fileName, "report.txt");

    // Cancel saves nothing; a file that cannot be written is reported and the window stays.
    answer.clear();
    form.Button("save")->trigger();
    answer = TestPath("no/such/folder/saved.txt");
    form.Button("save")->trigger();
    // One box after two attempts: the cancelled save raised none and the failed one exactly one.
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.BoxTexts().at(0),
              "There was a problem saving the file " + answer +
                  " and the error's description was reported as : \n\n\"Path not found\" (76)");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.rtfFile->toPlainText().isEmpty());
    form.close();
}

TEST_F(PrintPreview, PrintsTheWholeTextOrTheSelectionOnThePdfPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    const QString pdf = TestPath("preview.pdf");
    printtest::UsePdfPrinter(printer, pdf, 300, 200); // the print dialog puts its own paper size in
    frmPrintPreview form;
    // The form is given a pointer, so the printer is declared first and outlives it.
    form.SetPrinter(&printer);
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines.append(QString("Problem number %1").arg(i));
    form.DisplayText(lines.join('\n'), "Problems", 0, false);

    QString dialogTitle;
    acceptNextDialog([&](QDialog& dialog) { dialogTitle = dialog.windowTitle(); });
    form.Button("print")->trigger();
    EXPECT_EQ(dialogTitle, "Print Document");
    const QStringList pages = printtest::PdfPages(pdf);
    ASSERT_GE(pages.size(), 3) << "the text runs over several pages";
    const QString all = pages.join('\n');
    // The line feed in the search text matters: without it "Problem number 1" would also be found
    // in "Problem number 10".
    for (int i = 1; i <= 200; ++i)
        EXPECT_TRUE(all.contains(QString("Problem number %1\n").arg(i))) << i;

    // With text selected the dialog offers, and presets, printing the selection.
    QTextCursor cursor = form.rtfFile->textCursor();
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    form.rtfFile->setTextCursor(cursor);
    bool presetSelection = false;
    acceptNextDialog([&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        // Read before the dialog is accepted, so it shows what the window preset and not a choice
        // made by the test.
        presetSelection = print && print->printRange() == QAbstractPrintDialog::Selection;
    });
    form.Button("print")->trigger();
    EXPECT_TRUE(presetSelection);
    // The dialog offered a free name beside the first print, which is kept.
    EXPECT_EQ(printer.outputFileName(), TestPath("preview (2).pdf"));
    EXPECT_EQ(printtest::PdfPages(pdf).size(), pages.size());
    const QStringList selected = printtest::PdfPages(printer.outputFileName());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_TRUE(selected[0].contains("Problem number 1\nProblem number 2\n")) << selected[0].toStdString();
    EXPECT_FALSE(selected[0].contains("Problem number 3")) << selected[0].toStdString();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());

    // Cancelling the dialog prints nothing.
    QTimer::singleShot(0, &form, [] { QApplication::activeModalWidget()->close(); });
    form.Button("print")->trigger();
    EXPECT_FALSE(QFileInfo::exists(TestPath("preview (3).pdf")));
    // Counting the files catches a print under some other name too, which the check for "preview
    // (3).pdf" alone would miss.
    EXPECT_EQ(QDir(TestPath(".")).entryList({"preview*"}, QDir::Files).size(), 2);
    form.close();
}

TEST_F(PrintPreview, APrintThatFailsIsReportedOnceAndLosesNothing)
{
    QPrinter printer(QPrinter::HighResolution);
    // A folder of its own can be deleted in mid-print without taking the test's other files along.
    const QString folder = TestPath("printouts");
    QDir().mkpath(folder);
    const QString pdf = folder + "/preview.pdf";
    printtest::UsePdfPrinter(printer, pdf, 300, 200);
    frmPrintPreview form;
    form.SetPrinter(&printer);
    form.DisplayText("Some text", "", 0, false);
    // The folder goes once the dialog has accepted the printer's file.
    acceptNextDialog(nullptr, [&] { QDir(folder).removeRecursively(); });
    form.Button("print")->trigger();
    ASSERT_EQ(answerer.BoxTexts().size(), 1);
    EXPECT_EQ(answerer.BoxTexts().at(0),
              "There was a problem while printing. and the error's description was reported as "
              ": \n\n\"Printer error\" (482)");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.rtfFile->toPlainText(), "Some text");
    form.close();
}

TEST_F(PrintPreview, UnattendedRunsShowNothing)
{
    // With no answerer and no timer queued, a window that really waited would hang the test; the
    // modal call below has to return by itself.
    ui::SetUnattended(true);
    ui::SetAnswerer(nullptr);
    testing::internal::CaptureStderr();
    frmPrintPreview form;
    form.DisplayText("Log not sent\nDeck 2 missing", "Playout Problems", 1, false);
    QPointer<frmPrintPreview> floating = new frmPrintPreview;
    floating->DisplayText("More", "", 0, true);
    // This ends the capture, so both windows must have been displayed before it.
    const std::string printed = testing::internal::GetCapturedStderr();
    // The log line joins title, text and answer, and the line feed in the text is written as a
    // space.
    EXPECT_NE(printed.find("[PrintPreview] Playout Problems: Log not sent Deck 2 missing -> OK"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("[PrintPreview] Print Preview: More -> OK"), std::string::npos) << printed;
    EXPECT_FALSE(form.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A floating window that was never visible is destroyed just like one that was closed.
    EXPECT_TRUE(floating.isNull());
}
