#pragma once
// The printing options dialog: before a day's log is printed it shows the current printer (with a
// button that opens the printer set-up dialog) and asks whether to print the whole day or a range
// of hours. DisplayScheduleViewerOptions shows it modally and hands the hours back.
//
// The window works on the caller's printer object, the program's printer unless given another;
// its Select button is the printer set-up dialog of the dialog seam. A printer with no destination
// (no printer name, and no file for the PDF printer) counts as no printer. Cancel, Escape and the
// close box all cancel.

#include <QDialog>

#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

class frmPrintingOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmPrintingOptions(QPrinter& printer, QWidget* owner = nullptr);
    // On the program's printer (ProgramPrinter()).
    explicit frmPrintingOptions(QWidget* owner = nullptr);
    ~frmPrintingOptions() override;

    // Shows the dialog with "entire day" chosen and the given hours in the hour boxes. True when
    // the user accepted, with the hours set (0 and 23 for the entire day); false when the user
    // cancelled, with the hours unchanged. In unattended mode it answers as Cancel.
    bool DisplayScheduleViewerOptions(int16_t& startHour, int16_t& endHour);

    // The name the window shows for a printer, empty when it has no destination.
    static QString PrinterDeviceName(const QPrinter& printer);

    QGroupBox* fraPrinterOptions = nullptr;
    QLabel* lblPrinterDesc = nullptr;
    QFrame* pnlPrinter = nullptr;
    QLabel* imgPrinter = nullptr;
    QLabel* lblPrinter = nullptr;
    QPushButton* cmdSelectPrinter = nullptr;
    QGroupBox* fraScheduleViewer = nullptr;
    QRadioButton* optSVPrintEntireDay = nullptr;
    QRadioButton* optSVPrintHourRange = nullptr;
    QGroupBox* fraSVHourRange = nullptr;
    QLabel* lblSVStartHourDesc = nullptr;
    QLineEdit* txtSVStartHour = nullptr;
    QLineEdit* txtSVStartMinutes = nullptr;
    QLabel* lblSVEndHourDesc = nullptr;
    QLineEdit* txtSVEndHour = nullptr;
    QLineEdit* txtSVEndMinutes = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void accept() override; // OK: tests the range entries first
    void reject() override; // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPrinterName();
    void cmdSelectPrinter_Click();
    void rangeChoiceClick();

    QPrinter& m_printer;
    bool m_cancelled = false;
};
