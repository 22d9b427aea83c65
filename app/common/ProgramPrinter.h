#pragma once
// The program's one printer: the printer and page set-up that Print Setup chose, else the system's
// default printer (Qt's PDF printer when none is installed). Every window that prints prints on
// it, through cPrinting or the print preview, unless it is given another. A PDF printer that has no
// file yet writes ui::DefaultPdfFile(), in the user's documents folder.

class QPrinter;
class QWidget;

// The printer, made on first use.
QPrinter& ProgramPrinter();

// Forgets the choice: the next ProgramPrinter() is the default printer again (the holder reset).
void ResetProgramPrinter();

// Print Setup: the printer set-up dialog (through the dialog seam) choosing into ProgramPrinter().
// False for Cancel, the printer left as it was.
bool ProgramPrinterSetup(QWidget* owner = nullptr);
