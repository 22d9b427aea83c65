#include "app/common/ProgramPrinter.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/HolderResets.h"

#include <QPrinter>

#include <memory>

namespace {

std::unique_ptr<QPrinter> g_printer;

// A PDF printer without a file writes the default file, never one in the current or home folder.
void offerDefaultPdfFile(QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        printer.setOutputFileName(ui::DefaultPdfFile());
}

} // namespace

QPrinter& ProgramPrinter()
{
    if (!g_printer) {
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        offerDefaultPdfFile(*g_printer);
    }
    return *g_printer;
}

void ResetProgramPrinter()
{
    g_printer.reset();
}

bool ProgramPrinterSetup(QWidget* owner)
{
    QPrinter& printer = ProgramPrinter();
    const bool chosen = ui::PrinterSetup(printer, owner);
    offerDefaultPdfFile(printer);
    return chosen;
}

namespace {

const vbrt::HolderReset resetPrinter(QStringLiteral("ProgramPrinter"), ResetProgramPrinter, vbrt::ResetStage::State);

} // namespace
