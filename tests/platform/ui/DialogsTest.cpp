#include "platform/ui/Dialogs.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace ui;
using testsupport::ScriptedAnswerer;

namespace {

class Seam : public ::testing::Test {};

} // namespace

TEST_F(Seam, AnAnswererAnswersBoxesAndTheyAreRecorded)
{
    ScriptedAnswerer answerer;
    answerer.defaultAnswer = vbNo;
    EXPECT_EQ(MsgBox("Delete it?", vbYesNo | vbQuestion), vbNo);
    answerer.defaultInput = "Station One";
    EXPECT_EQ(InputBox("Name?", "Title", "default"), "Station One");

    const QList<ShownDialog> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, "MsgBox");
    EXPECT_EQ(shown[0].title, AppTitle()); // no caption given: the program's title
    EXPECT_EQ(shown[0].text, "Delete it?");
    EXPECT_EQ(shown[0].answer, "No");
    EXPECT_EQ(shown[1].answer, "Station One");
    EXPECT_TRUE(TakeShownDialogs().isEmpty());
}

TEST_F(Seam, UnattendedBoxesAnswerCancelThenNoThenOkAndArePrinted)
{
    SetUnattended(true);
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {
        {vbOKOnly | vbExclamation, vbOK},   {vbOKCancel, vbCancel},    {vbYesNo, vbNo},
        {vbYesNoCancel, vbCancel},          {vbRetryCancel, vbCancel}, {vbAbortRetryIgnore, vbAbort},
        {vbYesNo | vbDefaultButton1, vbNo},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MsgBox("Line one\nline two", c.style, "Caption"), c.answer) << c.style;
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("Caption: Line one line two"), std::string::npos) << printed;
    }

    bool cancelled = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(InputBox("Name?", "Title", "default", &cancelled), "");
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(cancelled);
}

TEST_F(Seam, UnattendedRunEndsWhenAChooserWouldBeNeeded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SetUnattended(true);
            BrowseForFolder("Choose the data folder", "/");
        },
        ::testing::ExitedWithCode(exitDialogNeeded), "the folder chooser");
    EXPECT_EXIT(
        {
            SetUnattended(true);
            FileDialogRequest request;
            ShowOpen(request);
        },
        ::testing::ExitedWithCode(exitDialogNeeded), "file open dialog");
}

TEST_F(Seam, CancelledFileDialogRaisesOnlyWhenAsked)
{
    ScriptedAnswerer answerer; // Cancel unless told otherwise

    FileDialogRequest quiet;
    quiet.fileName = "old.txt";
    EXPECT_FALSE(ShowSave(quiet));

    FileDialogRequest raising;
    raising.cancelError = true;
    try {
        ShowOpen(raising);
        FAIL() << "no error raised";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(vbrt::Err().Number, 32755);
    vbrt::Err().Clear();

    answerer.defaultFile = "/tmp/chosen.csv";
    FileDialogRequest chosen;
    EXPECT_TRUE(ShowSave(chosen));
    EXPECT_EQ(chosen.fileName, "/tmp/chosen.csv");
}

TEST_F(Seam, ARealMessageBoxReturnsTheButtonPressed)
{
    QTimer::singleShot(0, qApp, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Question");
        EXPECT_EQ(box->text(), "Save the changes?");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox("Save the changes?", vbYesNoCancel | vbQuestion, "Question"), vbNo);
}

// A box shown over a window that is deleted meanwhile (a closed window's deferred deletion that
// runs in the box's own loop) goes with it and counts as closed; one over a hidden window has no
// owner at all.
TEST_F(Seam, AMessageBoxWhoseWindowGoesCountsAsClosed)
{
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "over a hidden window" : "over a window deleted meanwhile");
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::setActiveWindow(window);
        if (hidden)
            window->hide();
        QWidget* owner = reinterpret_cast<QWidget*>(1);
        QObject handlerLife;
        QTimer::singleShot(0, &handlerLife, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            owner = box->parentWidget();
            if (hidden) {
                box->button(QMessageBox::Yes)->click();
                return;
            }
            delete window;
        });
        const int answer = MsgBox("Remove the old logs?", vbYesNoCancel | vbQuestion, "Question");
        if (hidden) {
            EXPECT_EQ(owner, nullptr);
            EXPECT_EQ(answer, vbYes);
            delete window;
        } else {
            EXPECT_EQ(owner, window);
            EXPECT_EQ(answer, vbCancel);
        }
    }
}

// A real box with a long text fits its screen's available area: its text wrapped and shown whole,
// its buttons and its entry box inside it, and the box a transient of the window it blocks. The
// texts: the longest question the program asks (the decks' shuffle start) and one far wider than
// the screen. On the test command's X server (1024x768) the same under each window manager, with
// the frame it draws read from the server.
void CheckBoxesWithLongTexts();

TEST_F(Seam, ARealBoxWithALongTextFitsItsScreen)
{
    if (!testsupport::OnTestXServer()) {
        CheckBoxesWithLongTexts();
        return;
    }
    for (const auto kind : {testsupport::WindowManager::Kind::Openbox, testsupport::WindowManager::Kind::Twm}) {
        SCOPED_TRACE(testsupport::WindowManager::NameOf(kind).toStdString());
        QString why;
        const auto manager = testsupport::WindowManager::Start(kind, &why);
        ASSERT_NE(manager, nullptr) << why.toStdString();
        CheckBoxesWithLongTexts();
    }
}

void CheckBoxesWithLongTexts()
{
    const QString shuffle =
        QStringLiteral("Where do you want to start shuffling the decks from? You need to enter a number from 0 to 100 "
                       "that is the percentage through the deck that you want to shuffle from (ie 25% would shuffle "
                       "the deck fom 1/4 of the way back)\nIf you enter 0, then the entire deck will be shuffled");
    const QString wide = QStringLiteral("The station's day log could not be written to the playout system, "
                                        "which said the folder was busy. ")
                             .repeated(12);
    auto* owner = new QWidget;
    owner->resize(300, 200);
    owner->show();
    const QRect area = owner->screen()->availableGeometry();
    ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(wide), 2 * area.width());
    for (const bool input : {false, true}) {
        for (const QString& text : {shuffle, wide}) {
            SCOPED_TRACE(std::string(input ? "input box: " : "message box: ") + text.left(30).toStdString());
            QApplication::setActiveWindow(owner);
            bool checked = false;
            QObject handlerLife;
            QTimer::singleShot(0, &handlerLife, [&] {
                auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                checked = true;
                ASSERT_NE(box->windowHandle(), nullptr);
                EXPECT_EQ(box->windowHandle()->transientParent(), owner->windowHandle());
                EXPECT_TRUE(area.contains(box->frameGeometry()))
                    << box->frameGeometry().width() << "x" << box->frameGeometry().height() << " at "
                    << box->frameGeometry().x() << "," << box->frameGeometry().y();
                if (testsupport::OnTestXServer()) {
                    // The frame as the window manager drew it, from the server.
                    EXPECT_TRUE(testsupport::WaitUntil([&] { return testsupport::IsFramed(box); }));
                    const QRect frame = testsupport::FrameOnScreen(box);
                    EXPECT_TRUE(box->screen()->geometry().contains(frame))
                        << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y();
                }
                // The text whole: its label as tall as its wrapped text needs at the width it has.
                QLabel* label = nullptr;
                for (QLabel* l : box->findChildren<QLabel*>())
                    if (l->text() == text)
                        label = l;
                ASSERT_NE(label, nullptr);
                EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size())));
                const int needed =
                    label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
                EXPECT_GE(label->height(), needed);
                EXPECT_GE(label->width(), label->wordWrap() ? 0 : label->sizeHint().width());
                QList<QWidget*> controls;
                for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                    controls.append(b);
                for (QLineEdit* e : box->findChildren<QLineEdit*>())
                    controls.append(e);
                EXPECT_GE(controls.size(), input ? 3 : 1);
                for (QWidget* c : controls) {
                    if (c->isVisible()) {
                        EXPECT_TRUE(box->rect().contains(QRect(c->mapTo(box, QPoint()), c->size())))
                            << c->metaObject()->className();
                    }
                }
                box->reject();
            });
            if (input) {
                bool cancelled = false;
                EXPECT_EQ(InputBox(text, "Shuffle", "0", &cancelled), "");
                EXPECT_TRUE(cancelled);
            } else {
                EXPECT_EQ(MsgBox(text, vbOKCancel | vbQuestion, "Shuffle"), vbCancel);
            }
            EXPECT_TRUE(checked);
        }
    }
    delete owner;
}

// The printer set-up takes the answerer's choice into the printer: Qt's PDF printer with its file,
// or a named printer, and the page layout; Cancel leaves the printer as it was.
TEST_F(Seam, PrinterSetupChoosesIntoThePrinterOrLeavesIt)
{
    ScriptedAnswerer answerer;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TestPath("old.pdf"));
    const QPageLayout landscapeA5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter);
    PrinterSetupRequest seen;
    answerer.printerSetupRule = [&](PrinterSetupRequest& request) {
        seen = request;
        request.outputFile = testsupport::TestPath("chosen.pdf");
        request.pageLayout = landscapeA5;
        return true;
    };
    EXPECT_TRUE(PrinterSetup(printer));
    EXPECT_EQ(seen.title, "Print Setup");
    EXPECT_EQ(seen.outputFile, testsupport::TestPath("old.pdf"));
    EXPECT_TRUE(seen.printerName.isEmpty());
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), testsupport::TestPath("chosen.pdf"));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);

    // Cancel, whatever the dialog showed meanwhile.
    answerer.printerSetupRule = [](PrinterSetupRequest& request) {
        request.outputFile = "/elsewhere.pdf";
        return false;
    };
    EXPECT_FALSE(PrinterSetup(printer));
    EXPECT_EQ(printer.outputFileName(), testsupport::TestPath("chosen.pdf"));
    answerer.printerSetupRule = nullptr; // no answer kept: Cancel
    EXPECT_FALSE(PrinterSetup(printer, nullptr, "Printer"));

    const QList<testsupport::AskedDialog> asked = answerer.Asked("PrinterSetup");
    ASSERT_EQ(asked.size(), 3);
    EXPECT_TRUE(asked[0].accepted);
    EXPECT_EQ(asked[0].text, testsupport::TestPath("chosen.pdf"));
    EXPECT_FALSE(asked[1].accepted);
    EXPECT_EQ(asked[2].title, "Printer");
    const QList<ShownDialog> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].kind, "PrinterSetup");
    EXPECT_EQ(shown[0].answer, testsupport::TestPath("chosen.pdf"));
    EXPECT_EQ(shown[1].answer, "Cancel");
}

TEST_F(Seam, UnattendedPrinterSetupAnswersCancel)
{
    SetUnattended(true);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(testsupport::TestPath("kept.pdf"));
    EXPECT_FALSE(PrinterSetup(printer));
    EXPECT_EQ(printer.outputFileName(), testsupport::TestPath("kept.pdf"));
    const QList<ShownDialog> shown = TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PrinterSetup");
    EXPECT_EQ(shown[0].answer, "Cancel");
}

// The real dialog only chooses: its button says OK, and the PDF printer's file is offered in the
// user's documents folder, never the current or home folder.
TEST_F(Seam, TheRealPrinterSetupSaysOkAndOffersTheDocumentsFolder)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(QString());
    QString offered;
    QStringList buttons;
    QString title;
    QObject handlerLife; // the answer ends with the test's locals it writes, should no dialog come
    QTimer::singleShot(0, &handlerLife, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isVisibleTo(dialog))
                buttons << b->text();
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(file, nullptr);
        offered = file->text();
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        ASSERT_NE(printers, nullptr);
        printers->setCurrentIndex(printers->count() - 1); // the PDF printer comes last
        dialog->accept();
    });
    EXPECT_TRUE(PrinterSetup(printer));
    EXPECT_EQ(title, "Print Setup");
    EXPECT_TRUE(buttons.contains("OK")) << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains("&Print") || buttons.contains("Print")) << buttons.join(", ").toStdString();
    EXPECT_EQ(offered, DefaultPdfFile());
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), DefaultPdfFile());
}

// The PDF printer's default file: in the documents folder that XDG names (the test's own), which
// is made when missing.
TEST_F(Seam, TheDefaultPdfFileLiesInTheDocumentsFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(documents, testsupport::TestPath("xdg/documents"));
    const QFileInfo file(DefaultPdfFile());
    EXPECT_EQ(file.absolutePath(), documents);
    EXPECT_EQ(file.fileName(), "Sonavel.pdf");
    EXPECT_TRUE(QFileInfo(documents).isDir());
    EXPECT_NE(QDir(file.absolutePath()), QDir(QDir::homePath()));
}

// A print never replaces an earlier file: the next free name beside it.
TEST_F(Seam, AnUnusedPdfFileIsTheFileOrTheNextFreeNumberBesideIt)
{
    const QString folder = testsupport::TestPath("unused");
    QDir().mkpath(folder);
    const auto make = [&](const QString& name) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    make("Taken.pdf");
    make("Twice.pdf");
    make("Twice (2).pdf");
    make("Numbered (7).pdf");
    make("No suffix");
    make("50% (done).pdf");
    QFile::link(QDir(folder).filePath("nowhere"), QDir(folder).filePath("Dangling.pdf"));
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"Free.pdf", "Free.pdf"},
        {"Taken.pdf", "Taken (2).pdf"},
        {"Twice.pdf", "Twice (3).pdf"},
        {"Twice (2).pdf", "Twice (3).pdf"},
        {"Numbered (7).pdf", "Numbered (8).pdf"},
        {"No suffix", "No suffix (2)"},
        {"50% (done).pdf", "50% (done) (2).pdf"},
        {"Dangling.pdf", "Dangling (2).pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnusedPdfFile(QDir(folder).filePath(c.file)), QDir(folder).filePath(c.expected)) << c.file;
}

TEST_F(Seam, MousePointerIsRememberedAndRestored)
{
    SetMousePointer(vbHourglass);
    EXPECT_EQ(MousePointer(), vbHourglass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(vbDefault);
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Seam, ResetPutsEverythingBackToTheStart)
{
    ScriptedAnswerer answerer;
    SetUnattended(true);
    SetAppTitle("Other Title");
    SetMousePointer(vbHourglass);
    MsgBox("Recorded");

    ResetDialogs();
    EXPECT_EQ(CurrentAnswerer(), nullptr);
    EXPECT_FALSE(Unattended());
    EXPECT_EQ(AppTitle(), "Sonavel");
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(TakeShownDialogs().isEmpty());
}

TEST(Twips, FifteenTwipsPerPixelAt96Dpi)
{
    EXPECT_DOUBLE_EQ(TwipsPerPixelX(), 15.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixelY(), 15.0);
    EXPECT_EQ(TwipsToPixelsX(1440), 96);
    EXPECT_EQ(TwipsToPixelsY(225), 15);
    EXPECT_DOUBLE_EQ(PixelsToTwipsX(800), 12000.0);
}

TEST(Colours, NumbersAreBlueGreenRed)
{
    EXPECT_EQ(ColourFromNumber(0x000000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColourFromNumber(0x00FF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColourFromNumber(0x00336699), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(NumberFromColour(QColor(0x99, 0x66, 0x33)), 0x00336699u);
    EXPECT_EQ(ColourFromNumber(kSystemColourFlag | scButtonFace),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(ColourFromNumber(kSystemColourFlag | scHighlightText),
              QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText));
}
