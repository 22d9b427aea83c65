#pragma once
// One print job on a QPrinter that either completes or leaves nothing behind. A printer that
// writes a PDF file never replaces an earlier file: when its file exists, the job writes the next
// free name beside it (ui::UnusedPdfFile) and the printer names that file from then on. The file is
// written under a temporary name, renamed into place only when the job finishes; an aborted job
// removes it. Qt's own abort does not discard what its PDF and CUPS engines have been given, so the
// program's printing lays out a whole document first and hands it to a job only when it is
// complete; a job then fails only when the printer itself does.

#include <QPainter>
#include <QString>

#include <memory>

class QPrinter;

namespace GeneralFunctions {
class ReplacementFile;
}

class PrintJob {
public:
    explicit PrintJob(QPrinter& printer);
    // Aborts a job that was begun and not finished.
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Whether the printer is one that can print: a named printer, or a PDF file to write.
    static bool HasPrinter(const QPrinter& printer);
    // The printer's name as a user knows it: the printer's name, or the PDF file it writes.
    static QString PrinterName(const QPrinter& printer);

    // Starts the document. False (with LastError) when there is no printer or it cannot start.
    bool Begin();
    // The painter on the printer while the job runs.
    QPainter& Painter() { return m_painter; }
    // Starts the next page. False (with LastError) when the printer refuses.
    bool NewPage();
    // Ends the document: the job is sent, or the PDF file renamed into place. False (with
    // LastError) when that fails; nothing is left behind then.
    bool Finish();
    // Abandons the job: Qt's abort, the painter ended, a PDF file being written removed.
    void Abort();

    bool Active() const { return m_active; }
    // The description of the last failure ("Printer error (...)").
    const QString& LastError() const { return m_lastError; }

private:
    void restoreOutputName();

    QPrinter& m_printer;
    QPainter m_painter;
    std::unique_ptr<GeneralFunctions::ReplacementFile> m_file;
    QString m_outputName;
    bool m_active = false;
    QString m_lastError;
};
