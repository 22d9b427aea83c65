/*
 * Runs one modal question: print the whole day or some hours, and on which printer. The
 * constructor builds and wires the controls; DisplayScheduleViewerOptions sets the starting
 * choice, runs the dialog and reads the boxes back. The printer is held by reference, so a choice
 * made through Select lands in the caller's object, and ShowPrinterName turns it into OK being
 * enabled or not. accept() tests the typed hours before OK can close the window, which lets the
 * reading code convert them without further tests.
 */
#include "app/common/frmPrintingOptions.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramPrinter.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace {

// The layout figures are in twips; position and size are converted one figure at a time.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

QColor systemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they are. The
// role depends on the widget: Window for the panel and the label, Base for the text boxes.
void setBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// The numeric value of an hour box (two characters at most).
int hourValue(const QString& text)
{
    // Cutting to two characters bounds the number at 99, so the later casts to int16_t cannot
    // overflow.
    return vbrt::CInt(vbrt::Val(text.left(2)));
}

} // namespace

// The printer is kept by reference and must outlive the window.
frmPrintingOptions::frmPrintingOptions(QPrinter& printer, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_printer(printer)
{
    setWindowTitle(QStringLiteral("Printing Options"));
    // The controls end with the buttons at 3795 twips; the client area holds them with the margin
    // the frames keep on the right.
    setFixedSize(ui::TwipsToPixelsX(6705 - 2 * 60), ui::TwipsToPixelsY(3795 + 120));

    fraPrinterOptions = new QGroupBox(QStringLiteral("Printer Options"), this);
    fraPrinterOptions->setObjectName(QStringLiteral("fraPrinterOptions"));
    fraPrinterOptions->setGeometry(twipsRect(120, 120, 6435, 915));

    lblPrinterDesc = new QLabel(QStringLiteral("Name:"), fraPrinterOptions);
    lblPrinterDesc->setObjectName(QStringLiteral("lblPrinterDesc"));
    lblPrinterDesc->setGeometry(twipsRect(240, 420, 555, 255));

    pnlPrinter = new QFrame(fraPrinterOptions);
    pnlPrinter->setFrameShape(QFrame::Panel);
    pnlPrinter->setFrameShadow(QFrame::Sunken);
    pnlPrinter->setObjectName(QStringLiteral("pnlPrinter"));
    pnlPrinter->setGeometry(twipsRect(840, 360, 4575, 375));
    // A child widget paints its Window colour only with auto-fill on; without it the colour set
    // next would not show.
    pnlPrinter->setAutoFillBackground(true);
    setBackground(pnlPrinter, QPalette::Window, systemColour(ui::scWindowBackground));

    imgPrinter = new QLabel(pnlPrinter);
    imgPrinter->setObjectName(QStringLiteral("imgPrinter"));
    imgPrinter->setGeometry(twipsRect(60, 60, 240, 240));
    imgPrinter->setScaledContents(true);
    imgPrinter->setPixmap(ui::Picture(QStringLiteral("printer"), imgPrinter->size()));

    lblPrinter = new QLabel(QStringLiteral("(No Printer Installed)"), pnlPrinter);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPrinter->setGeometry(twipsRect(360, 60, 4140, 225));
    lblPrinter->setAutoFillBackground(true);
    setBackground(lblPrinter, QPalette::Window, systemColour(ui::scWindowBackground));

    cmdSelectPrinter = new QPushButton(QStringLiteral("Select"), fraPrinterOptions);
    cmdSelectPrinter->setObjectName(QStringLiteral("cmdSelectPrinter"));
    cmdSelectPrinter->setGeometry(twipsRect(5520, 360, 735, 375));
    // An auto-default button becomes the dialog's default while it has the focus. Turning that off
    // here and on Cancel keeps Enter meaning OK.
    cmdSelectPrinter->setAutoDefault(false);

    fraScheduleViewer = new QGroupBox(QStringLiteral("Options"), this);
    fraScheduleViewer->setObjectName(QStringLiteral("fraScheduleViewer"));
    fraScheduleViewer->setGeometry(twipsRect(120, 1080, 6435, 2175));

    // The range frame first, so that the option button drawn over its top edge stays on top.
    fraSVHourRange = new QGroupBox(fraScheduleViewer);
    fraSVHourRange->setObjectName(QStringLiteral("fraSVHourRange"));
    fraSVHourRange->setGeometry(twipsRect(180, 780, 6075, 1155));
    fraSVHourRange->setEnabled(false);

    optSVPrintEntireDay = new QRadioButton(QStringLiteral("Print the Log for the entire day"), fraScheduleViewer);
    optSVPrintEntireDay->setObjectName(QStringLiteral("optSVPrintEntireDay"));
    optSVPrintEntireDay->setGeometry(twipsRect(300, 360, 5295, 255));
    optSVPrintHourRange = new QRadioButton(QStringLiteral("Print the Log for an range of hours"), fraScheduleViewer);
    optSVPrintHourRange->setObjectName(QStringLiteral("optSVPrintHourRange"));
    optSVPrintHourRange->setGeometry(twipsRect(300, 720, 5295, 255));
    optSVPrintEntireDay->setChecked(true);

    // The event filter gives these boxes their digit test and the selecting on focus; a box made
    // without it would have neither.
    const auto hourBox = [this](const char* name, int left) {
        auto* box = new QLineEdit(fraSVHourRange);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(twipsRect(left, 480, 315, 315));
        box->setMaxLength(2);
        box->installEventFilter(this);
        return box;
    };
    // The minutes are fixed at 00 and 59: a range runs from the start of its first hour to the end
    // of its last. Without focus these boxes are skipped by Tab.
    const auto minutesBox = [this](const char* name, int left, const char* text) {
        auto* box = new QLineEdit(QString::fromLatin1(text), fraSVHourRange);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(twipsRect(left, 480, 315, 315));
        box->setMaxLength(2);
        box->setAlignment(Qt::AlignCenter);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        setBackground(box, QPalette::Base, systemColour(ui::scButtonFace));
        return box;
    };
    lblSVStartHourDesc = new QLabel(QStringLiteral("Start hour:"), fraSVHourRange);
    lblSVStartHourDesc->setObjectName(QStringLiteral("lblSVStartHourDesc"));
    lblSVStartHourDesc->setGeometry(twipsRect(1380, 480, 840, 315));
    txtSVStartHour = hourBox("txtSVStartHour", 2220);
    txtSVStartMinutes = minutesBox("txtSVStartMinutes", 2580, "00");
    lblSVEndHourDesc = new QLabel(QStringLiteral("End hour:"), fraSVHourRange);
    lblSVEndHourDesc->setObjectName(QStringLiteral("lblSVEndHourDesc"));
    lblSVEndHourDesc->setGeometry(twipsRect(3120, 480, 840, 315));
    txtSVEndHour = hourBox("txtSVEndHour", 3960);
    txtSVEndMinutes = minutesBox("txtSVEndMinutes", 4320, "59");
    // The hour labels stand a little before their boxes, their texts against the boxes: they widen
    // to the left for their texts; the printer's label widens to the right, into the room before
    // the printer's name.
    const std::pair<QLabel*, QLineEdit*> hourLabels[] = {{lblSVStartHourDesc, txtSVStartHour},
                                                         {lblSVEndHourDesc, txtSVEndHour}};
    // QRect::right() is left + width - 1, hence the -1. The start label is laid out from 1380 to
    // 2220 twips, where its box begins; this pulls its right edge back to about 2160, a gap of 60,
    // before the label is widened.
    for (const auto& [label, box] : hourLabels) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QRect place = label->geometry();
        place.setRight(box->x() - 1 - ui::TwipsToPixelsX(60));
        label->setGeometry(place);
        ui::GrowToText(label);
    }
    ui::GrowToText(lblPrinterDesc);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(4080, 3420, 1095, 375));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(5280, 3420, 1095, 375));
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmPrintingOptions::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrintingOptions::reject);
    connect(cmdSelectPrinter, &QPushButton::clicked, this, &frmPrintingOptions::cmdSelectPrinter_Click);
    connect(optSVPrintEntireDay, &QRadioButton::toggled, this, &frmPrintingOptions::rangeChoiceClick);
    connect(optSVPrintHourRange, &QRadioButton::toggled, this, &frmPrintingOptions::rangeChoiceClick);
    // The button was checked before the signals were connected, so the handler has to be run once
    // by hand.
    rangeChoiceClick();

    // Form_Load
    m_cancelled = false;
    ShowPrinterName();
}

// Select then works directly on the printer object that ProgramPrinter() returns.
frmPrintingOptions::frmPrintingOptions(QWidget* owner) : frmPrintingOptions(ProgramPrinter(), owner)
{
}

frmPrintingOptions::~frmPrintingOptions() = default;

// A PDF printer is identified by its output file, not by a device. An empty result, from either
// branch, makes ShowPrinterName disable OK.
QString frmPrintingOptions::PrinterDeviceName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName().isEmpty() ? QString() : QDir::toNativeSeparators(printer.outputFileName());
    return printer.printerName();
}

// The two hours are input and output: they fill the boxes first and are overwritten only after OK.
bool frmPrintingOptions::DisplayScheduleViewerOptions(int16_t& startHour, int16_t& endHour)
{
    m_cancelled = false;
    fraScheduleViewer->show();
    // Checking a button that is already checked emits no toggled signal, so rangeChoiceClick is
    // called as well to put the hour controls in step.
    optSVPrintEntireDay->setChecked(true);
    rangeChoiceClick();
    txtSVStartHour->setText(QString::number(startHour));
    txtSVEndHour->setText(QString::number(endHour));

    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("PrintingOptions"), windowTitle(), lblPrinter->text(),
                             QStringLiteral("Cancel"));
        m_cancelled = true;
    } else if (exec() != QDialog::Accepted) {
        m_cancelled = true;
    }
    if (m_cancelled)
        return false;

    // With the entire day chosen the boxes are not read, whatever they hold: 8 and 17 passed in
    // come back as 0 and 23.
    if (optSVPrintEntireDay->isChecked()) {
        startHour = 0;
        endHour = 23;
    } else {
        // accept() has let these through as 0 to 23, with the start not above the end, so the
        // narrowing casts lose nothing.
        startHour = static_cast<int16_t>(hourValue(txtSVStartHour->text()));
        endHour = static_cast<int16_t>(hourValue(txtSVEndHour->text()));
    }
    return true;
}

// Also decides whether OK can be used. It must run after a change to m_printer, or the name and
// the button would still describe the earlier printer.
void frmPrintingOptions::ShowPrinterName()
{
    setCursor(Qt::WaitCursor);
    // Draws at once instead of waiting for the event loop.
    repaint();
    const QString name = PrinterDeviceName(m_printer);
    if (name.isEmpty()) {
        lblPrinter->setText(QStringLiteral("(No printer selected)"));
        cmdOK->setEnabled(false);
    } else {
        lblPrinter->setText(name);
        cmdOK->setEnabled(true);
    }
    unsetCursor();
}

// The set-up dialog works on m_printer itself. The name is then read afresh from the printer,
// whatever the user did there, and Cancel in this window does not restore an earlier choice.
void frmPrintingOptions::cmdSelectPrinter_Click()
{
    ui::PrinterSetup(m_printer, this);
    ShowPrinterName();
}

// Connected to both buttons, so one change of choice runs it twice. It derives everything from
// optSVPrintHourRange, so the second run changes nothing.
void frmPrintingOptions::rangeChoiceClick()
{
    const bool range = optSVPrintHourRange->isChecked();
    // The labels and boxes are listed besides their frame because a child disabled by its own call
    // stays disabled when its parent is enabled.
    for (QWidget* control :
         std::initializer_list<QWidget*>{fraSVHourRange, lblSVStartHourDesc, lblSVEndHourDesc, txtSVStartHour,
                                         txtSVEndHour, txtSVStartMinutes, txtSVEndMinutes})
        control->setEnabled(range);
    const QColor background = systemColour(range ? ui::scWindowBackground : ui::scButtonFace);
    setBackground(txtSVStartHour, QPalette::Base, background);
    setBackground(txtSVEndHour, QPalette::Base, background);
}

// Sees the events of the hour boxes before they do. Returning true swallows a refused key; focus
// events are passed on, so the box still does its own focus handling.
bool frmPrintingOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSVStartHour || watched == txtSVEndHour) {
        if (event->type() == QEvent::FocusIn) {
            auto* box = static_cast<QWidget*>(watched);
            GeneralFunctions::SelectAllText(box);
            // Again after the click that gave the focus, which puts the cursor where it pressed.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { GeneralFunctions::SelectAllText(box); });
        } else if (event->type() == QEvent::KeyPress &&
                   GeneralFunctions::KeyRefused(*static_cast<QKeyEvent*>(event), GeneralFunctions::ccDigits)) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A failed test leaves the window open with the entries kept for correction. With the entire day
// chosen the hours are not tested, so leftovers in the boxes cannot block OK.
void frmPrintingOptions::accept()
{
    if (!cmdOK->isEnabled())
        return; // no printer: only Cancel is possible
    if (optSVPrintHourRange->isChecked()) {
        const QString startText = txtSVStartHour->text();
        const QString endText = txtSVEndHour->text();
        const int start = hourValue(startText);
        const int end = hourValue(endText);
        QString problem;
        // The first failing test gives the message, and empty boxes are looked at before their
        // values. Equal hours pass: 8 and 8 mean 8:00 to 8:59. A range over midnight, such as 22
        // to 6, fails the last test.
        if (startText.isEmpty() || endText.isEmpty())
            problem = QStringLiteral("You must enter a Start Hour and an End hour");
        else if (start < 0 || start > 23)
            problem = QStringLiteral("You must enter a valid Start Hour from 0 to 23");
        else if (end < 0 || end > 23)
            problem = QStringLiteral("You must enter a valid End Hour from 0 to 23");
        else if (start > end)
            problem = QStringLiteral("You must enter an End Hour that is AFTER the Start Hour");
        if (!problem.isEmpty()) {
            ui::MsgBox(problem, ui::vbExclamation);
            return;
        }
    }
    m_cancelled = false;
    QDialog::accept();
}

// The flag doubles the result of exec(): DisplayScheduleViewerOptions returns false on either sign
// of a cancel.
void frmPrintingOptions::reject()
{
    m_cancelled = true;
    QDialog::reject();
}
