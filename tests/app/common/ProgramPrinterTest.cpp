// The program's printer: what Print Setup chooses, printed on by the list printing and the print
// preview, forgotten by the holder's reset.

#include "app/common/ProgramPrinter.h"
#include "app/common/cPrinting.h"
#include "app/common/frmPrintPreview.h"
#include "app/common/frmPrintingOptions.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/common/PrintingTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTreeWidget>
#include <gtest/gtest.h>

using testsupport::TestPath;

namespace {

// Print Setup answered with the PDF printer writing `file` on landscape A5 pages.
void chooseInPrintSetup(testsupport::ScriptedAnswerer& answerer, const QString& file)
{
    answerer.printerSetupRule = [file](ui::PrinterSetupRequest& request) {
        request.printerName.clear();
        request.outputFile = file;
        request.pageLayout = QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter);
        return true;
    };
}

} // namespace

TEST(ProgramPrinter, PrintSetupChoosesIntoItAndTheListsPrintOnIt)
{
    testsupport::ScriptedAnswerer answerer;
    const QString pdf = TestPath("lists.pdf");
    chooseInPrintSetup(answerer, pdf);
    ASSERT_TRUE(ProgramPrinterSetup());
    ASSERT_EQ(answerer.Asked("PrinterSetup").size(), 1);
    EXPECT_EQ(answerer.Asked("PrinterSetup").at(0).title, "Print Setup");

    QPrinter& printer = ProgramPrinter();
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), pdf);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);

    // The list printing, the print preview and the printing options all take it unless given another.
    cPrinting printing;
    EXPECT_EQ(&printing.Printer(), &printer);
    frmPrintPreview preview;
    EXPECT_EQ(&preview.Printer(), &printer);
    frmPrintingOptions options;
    EXPECT_EQ(options.lblPrinter->text(), QDir::toNativeSeparators(pdf));

    QTreeWidget list;
    list.setHeaderLabels({"Title", "Artist"});
    list.addTopLevelItem(new QTreeWidgetItem({"Morning Song", "The Early Risers"}));
    ASSERT_TRUE(printing.PrintListView(&list, "Search Results", false)) << printing.GetLastError();
    const std::vector<printtest::PdfPage> pages = printtest::PdfWords(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width, pages[0].height) << "landscape";
    EXPECT_NE(pages[0].find("Morning"), nullptr);

    // Cancel keeps the choice.
    answerer.printerSetupRule = nullptr;
    EXPECT_FALSE(ProgramPrinterSetup());
    EXPECT_EQ(ProgramPrinter().outputFileName(), pdf);
}

// Without a printer of its own choosing the program prints on the default printer; when that is
// Qt's PDF printer (no printer installed), it writes the documents folder, never the home folder.
TEST(ProgramPrinter, ThePdfPrinterWritesTheDocumentsFolder)
{
    QPrinter& printer = ProgramPrinter();
    if (printer.outputFormat() != QPrinter::PdfFormat)
        GTEST_SKIP() << "a printer is installed: the default printer is " << printer.printerName().toStdString();
    EXPECT_EQ(printer.outputFileName(), ui::DefaultPdfFile());
    const QFileInfo file(printer.outputFileName());
    EXPECT_EQ(file.absolutePath(), TestPath("xdg/documents"));
    EXPECT_NE(QDir(file.absolutePath()), QDir(QDir::homePath()));
    EXPECT_NE(QDir(file.absolutePath()), QDir::current());

    // Print Setup choosing the PDF printer without naming a file gives it the same default.
    testsupport::ScriptedAnswerer answerer;
    answerer.printerSetupRule = [](ui::PrinterSetupRequest& request) {
        EXPECT_EQ(request.outputFile, ui::DefaultPdfFile());
        request.outputFile.clear();
        return true;
    };
    ASSERT_TRUE(ProgramPrinterSetup());
    EXPECT_EQ(ProgramPrinter().outputFileName(), ui::DefaultPdfFile());
}

TEST(ProgramPrinter, TheResetForgetsTheChoice)
{
    testsupport::ScriptedAnswerer answerer;
    chooseInPrintSetup(answerer, TestPath("chosen.pdf"));
    ASSERT_TRUE(ProgramPrinterSetup());
    ResetProgramPrinter();
    EXPECT_NE(ProgramPrinter().outputFileName(), TestPath("chosen.pdf"));
    EXPECT_NE(ProgramPrinter().pageLayout().pageSize().id(), QPageSize::A5);
}
