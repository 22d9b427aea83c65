/*
 * Runs a document through Begin, NewPage and then Finish or Abort, with one QPainter on the
 * caller's printer. For a PDF, the printer's output name is switched to a temporary path while the
 * job runs and m_outputName remembers the real one, which is put back before the file is committed
 * or discarded. Failures return false and leave their text in m_lastError.
 */
#include "app/common/PrintJob.h"

#include "app/common/GeneralFunctionsExport.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QFileInfo>
#include <QPrinter>

#include <cstring>

namespace {

QString printerError(const QString& detail)
{
    return vbrt::StandardErrorText(482) + QStringLiteral(" (") + detail + QLatin1Char(')');
}

bool writesPdfFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

} // namespace

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer)
{
}

PrintJob::~PrintJob()
{
    if (m_active)
        Abort();
}

bool PrintJob::HasPrinter(const QPrinter& printer)
{
    // A file name is enough whatever the output format; without one, a printer set to PDF has
    // nowhere to write, so only a named native printer will do.
    if (!printer.outputFileName().isEmpty())
        return true;
    return printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty();
}

QString PrintJob::PrinterName(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

bool PrintJob::Begin()
{
    m_lastError.clear();
    // A second Begin on a running job reports success and leaves the document as it is.
    if (m_active)
        return true;
    if (!HasPrinter(m_printer)) {
        m_lastError = printerError(QStringLiteral("no printer is installed"));
        return false;
    }
    if (writesPdfFile(m_printer)) {
        // An earlier print of that name is kept: this one goes beside it under a free name, which
        // the printer then names (as the message after the print and Print Setup show it).
        const QString target = ui::UnusedPdfFile(QFileInfo(m_printer.outputFileName()).absoluteFilePath());
        // Compared as absolute paths, so a relative name that is still free stays as the caller
        // wrote it.
        if (target != QFileInfo(m_printer.outputFileName()).absoluteFilePath())
            m_printer.setOutputFileName(target);
        m_outputName = m_printer.outputFileName();
        m_file = std::make_unique<GeneralFunctions::ReplacementFile>(QFileInfo(m_outputName).absoluteFilePath());
        if (const int err = m_file->Create(); err != 0) {
            m_file.reset();
            m_outputName.clear();
            m_lastError = printerError(QStringLiteral("the file %1 cannot be written: %2")
                                           .arg(QFileInfo(m_printer.outputFileName()).absoluteFilePath(),
                                                QString::fromLocal8Bit(std::strerror(err))));
            return false;
        }
        // QPrinter refuses a new output name while it is active, so the temporary path must be set
        // before the painter begins.
        m_printer.setOutputFileName(m_file->TemporaryPath());
    }
    if (!m_painter.begin(&m_printer)) {
        m_lastError = printerError(QStringLiteral("%1 could not start the document").arg(PrinterName(m_printer)));
        restoreOutputName();
        if (m_file) {
            m_file->Discard();
            m_file.reset();
        }
        return false;
    }
    m_active = true;
    return true;
}

bool PrintJob::NewPage()
{
    if (!m_active || !m_printer.newPage()) {
        m_lastError = printerError(QStringLiteral("%1 could not start a new page").arg(PrinterName(m_printer)));
        return false;
    }
    return true;
}

bool PrintJob::Finish()
{
    if (!m_active) {
        m_lastError = printerError(QStringLiteral("no document was started"));
        return false;
    }
    // The job counts as over from here, whatever fails below, so the destructor does not abort it
    // as well.
    m_active = false;
    // The painter can end normally although the printer has failed, so the printer's state is
    // checked too.
    const bool ended = m_painter.end() && m_printer.printerState() != QPrinter::Error;
    restoreOutputName();
    if (!ended) {
        m_lastError = printerError(QStringLiteral("%1 could not finish the document").arg(PrinterName(m_printer)));
        if (m_file)
            m_file->Discard();
        m_file.reset();
        return false;
    }
    if (m_file) {
        const int err = m_file->Commit();
        // Read before reset() destroys the object, because the message below needs it.
        const QString target = m_file->Target();
        m_file.reset();
        if (err != 0) {
            m_lastError = printerError(QStringLiteral("the file %1 cannot be written: %2")
                                           .arg(target, QString::fromLocal8Bit(std::strerror(err))));
            return false;
        }
    }
    return true;
}

// Without a running job this changes nothing: m_outputName is empty and m_file is null by then.
void PrintJob::Abort()
{
    if (m_active) {
        m_active = false;
        m_printer.abort();
        if (m_painter.isActive())
            m_painter.end();
    }
    restoreOutputName();
    if (m_file) {
        m_file->Discard();
        m_file.reset();
    }
}

void PrintJob::restoreOutputName()
{
    // An empty name means it was not switched or is already back, so a repeated call does nothing.
    if (!m_outputName.isEmpty()) {
        m_printer.setOutputFileName(m_outputName);
        m_outputName.clear();
    }
}
