/*
 * Builds the search form and turns its boxes into the criteria of a new cart play-log report. The
 * boxes themselves are the form's state: no day or hour is kept beside them, so each step reads
 * the texts again. Edits and picks end in StartChanged or EndChanged, which keep the range in
 * order by moving the end the user did not touch. cmdOK_Click checks everything once more, makes
 * the report window, copies the criteria into it, closes this form and only then starts the run.
 */
#include "app/audio/cartlogs/frmSearchCartLogs.h"

#include "app/audio/cartlogs/ReconciliationFiles.h"
#include "app/audio/cartlogs/frmCartLogsReport.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/frmSelectHour.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/frmSelectTerminal.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The form in which the code writes days to the date boxes, such as "05 March 2024". ReadDay must
// be able to read it back, because the box text is the only place where the chosen day is kept.
const QString kDateFormat = QStringLiteral("dd mmmm yyyy");

// Returns false when the text does not read as a date. Callers use the day only after a true
// result, or put FallbackDay in its place.
bool ReadDay(const QLineEdit* box, int32_t& day)
{
    return GeneralFunctions::ReadDateBoxText(box->text(), day);
}

// A day that cannot be formatted gives an empty text instead of an exception, so the slots that
// call this need no handler of their own.
QString DateText(int32_t day)
{
    try {
        return vbrt::FormatDate(double(day), kDateFormat);
    } catch (const vbrt::VbError&) {
        // The exception ends here, but the error record is separate and is cleared too, so the
        // handled failure does not linger in it.
        vbrt::Err().Clear();
        return QString();
    }
}

// The full weekday name for the label beside a date box: day 45292, which is 1 January 2024, gives
// "Monday". It fails in the same way as DateText, with an empty text.
QString WeekdayText(int32_t day)
{
    try {
        return vbrt::FormatDate(double(day), QStringLiteral("dddd"));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QString();
    }
}

// This helper and the three below give each control its member's name as object name, so it can be
// found with findChild. The parent passed in owns the control, so nothing here is deleted by hand.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLineEdit* NamedBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QGroupBox* NamedFrame(QWidget* parent, const char* name, const QString& caption)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

} // namespace

// The order matters: controls first, then the connections and event filters, and Form_Load last.
// The default dates set there pass through the textChanged connections, which is how the weekday
// labels get their first text.
frmSearchCartLogs::frmSearchCartLogs(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSearchCartLogs"));
    setWindowTitle(QStringLiteral("Search Cart Play Logs:"));
    // The form frees itself once closed, so a pointer to it must not be used after Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    // A child widget does not paint its own palette background unless this is on, and the form may
    // sit inside another window. The same colour is later handed to the pickers and the report.
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);

    frameDateTimeRange = NamedFrame(this, "frameDateTimeRange", QStringLiteral("Date Time Range:"));
    cmdASStart = NamedButton(frameDateTimeRange, "cmdASStart", QStringLiteral("Select S&tart Date and Time:"));
    txtASStartDate = NamedBox(frameDateTimeRange, "txtASStartDate");
    lblASStartDay = NamedLabel(frameDateTimeRange, "lblASStartDay", QString());
    txtStartHour = NamedBox(frameDateTimeRange, "txtStartHour");
    txtStartMinutes = NamedBox(frameDateTimeRange, "txtStartMinutes");
    cmdASEnd = NamedButton(frameDateTimeRange, "cmdASEnd", QStringLiteral("Select E&nd Date and Time:"));
    txtASEndDate = NamedBox(frameDateTimeRange, "txtASEndDate");
    lblASEndDay = NamedLabel(frameDateTimeRange, "lblASEndDay", QString());
    txtEndHour = NamedBox(frameDateTimeRange, "txtEndHour");
    txtEndMinutes = NamedBox(frameDateTimeRange, "txtEndMinutes");
    // The minutes are only shown. cmdOK_Click does not read these boxes but adds nothing to the
    // start hour and 3599.99 seconds to the end hour, so a change to these texts must be made
    // there as well.
    txtStartMinutes->setText(QStringLiteral("00"));
    txtEndMinutes->setText(QStringLiteral("59"));
    const int hourWidth = ui::TwipsToPixelsX(420);
    // The design width gives way to the width of three digits when the font is larger. Three
    // characters fit in a box although valid hours have two; UpdateButton does the range check.
    for (QLineEdit* box : {txtStartHour, txtStartMinutes, txtEndHour, txtEndMinutes}) {
        box->setFixedWidth(std::max(hourWidth, box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12));
        box->setMaxLength(3);
    }
    // Without a focus policy these boxes are skipped by Tab and cannot be clicked into, which is
    // why they need no event filter below.
    for (QLineEdit* box : {txtStartMinutes, txtEndMinutes}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    // The sample has the longest English month name and a two-digit day, so a date written in
    // kDateFormat is not cut off.
    for (QLineEdit* box : {txtASStartDate, txtASEndDate})
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("30 September 2026")) + 16);
    for (QLabel* label : {lblASStartDay, lblASEndDay})
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Wednesday")) + 8);
    auto* dates = new QGridLayout(frameDateTimeRange);
    const auto colon = [](QWidget* parent) { return new QLabel(QStringLiteral(":"), parent); };
    dates->addWidget(cmdASStart, 0, 0);
    dates->addWidget(txtASStartDate, 0, 1);
    dates->addWidget(lblASStartDay, 0, 2);
    dates->addWidget(txtStartHour, 0, 3);
    dates->addWidget(colon(frameDateTimeRange), 0, 4);
    dates->addWidget(txtStartMinutes, 0, 5);
    dates->addWidget(cmdASEnd, 1, 0);
    dates->addWidget(txtASEndDate, 1, 1);
    dates->addWidget(lblASEndDay, 1, 2);
    dates->addWidget(txtEndHour, 1, 3);
    dates->addWidget(colon(frameDateTimeRange), 1, 4);
    dates->addWidget(txtEndMinutes, 1, 5);
    dates->setColumnStretch(2, 1);

    frameCartRange = NamedFrame(this, "frameCartRange", QStringLiteral("Cart Range:"));
    lblCartStart = NamedLabel(frameCartRange, "lblCartStart", QStringLiteral("&Start Cart:"));
    txtStartCart = NamedBox(frameCartRange, "txtStartCart");
    cmdBrowseCartStart = NamedButton(frameCartRange, "cmdBrowseCartStart", QStringLiteral("&Browse"));
    lblEndCart = NamedLabel(frameCartRange, "lblEndCart", QStringLiteral("&End Cart:"));
    txtEndCart = NamedBox(frameCartRange, "txtEndCart");
    cmdBrowseCartEnd = NamedButton(frameCartRange, "cmdBrowseCartEnd", QStringLiteral("B&rowse"));
    // The buddy makes the ampersand in the label work as a shortcut that moves the focus to the
    // box. Without it QLabel would show the ampersand as plain text.
    lblCartStart->setBuddy(txtStartCart);
    lblEndCart->setBuddy(txtEndCart);
    for (QLineEdit* box : {txtStartCart, txtEndCart})
        box->setMinimumWidth(ui::TwipsToPixelsX(900));
    auto* carts = new QGridLayout(frameCartRange);
    carts->addWidget(lblCartStart, 0, 0);
    carts->addWidget(txtStartCart, 0, 1);
    carts->addWidget(cmdBrowseCartStart, 0, 2);
    carts->addWidget(lblEndCart, 1, 0);
    carts->addWidget(txtEndCart, 1, 1);
    carts->addWidget(cmdBrowseCartEnd, 1, 2);

    fraTerminals = NamedFrame(this, "fraTerminals", QStringLiteral("Terminals (Workstations):"));
    listTerminals = new QListWidget(fraTerminals);
    listTerminals->setObjectName(QStringLiteral("listTerminals"));
    listTerminals->setMinimumHeight(ui::TwipsToPixelsY(900));
    cmdAddTerminal = NamedButton(fraTerminals, "cmdAddTerminal", QStringLiteral("&Add"));
    cmdRemoveTerminal = NamedButton(fraTerminals, "cmdRemoveTerminal", QStringLiteral("&Remove"));
    // Nothing is selected yet; a click on a terminal enables the button.
    cmdRemoveTerminal->setEnabled(false);
    auto* terminalButtons = new QVBoxLayout;
    terminalButtons->addWidget(cmdAddTerminal);
    terminalButtons->addWidget(cmdRemoveTerminal);
    terminalButtons->addStretch(1);
    auto* terminals = new QHBoxLayout(fraTerminals);
    terminals->addWidget(listTerminals, 1);
    terminals->addLayout(terminalButtons);

    fraMiscellaneous = NamedFrame(this, "fraMiscellaneous", QStringLiteral("Miscellaneous:"));
    chkCreateChart = new QCheckBox(QStringLiteral("Collate and order results by number of cart plays (i.e. a chart!)"),
                                   fraMiscellaneous);
    chkCreateChart->setObjectName(QStringLiteral("chkCreateChart"));
    auto* misc = new QVBoxLayout(fraMiscellaneous);
    misc->addWidget(chkCreateChart);

    fraUserOpt = NamedFrame(this, "fraUserOpt", QStringLiteral("User Options:"));
    lblUserList = NamedLabel(fraUserOpt, "lblUserList", QStringLiteral("Not available at present"));
    auto* user = new QVBoxLayout(fraUserOpt);
    user->addWidget(lblUserList);

    cmdOK = NamedButton(this, "cmdOK", QStringLiteral("OK"));
    cmdCancel = NamedButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdOK->setDefault(true);

    auto* middle = new QHBoxLayout;
    middle->addWidget(frameCartRange, 1);
    middle->addWidget(fraTerminals, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fraUserOpt, 1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameDateTimeRange);
    layout->addLayout(middle, 1);
    layout->addWidget(fraMiscellaneous);
    layout->addLayout(bottom);

    connect(cmdASStart, &QPushButton::clicked, this, [this] { cmdASStart_Click(); });
    connect(cmdASEnd, &QPushButton::clicked, this, [this] { cmdASEnd_Click(); });
    connect(cmdBrowseCartStart, &QPushButton::clicked, this, [this] { cmdBrowseCartStart_Click(); });
    connect(cmdBrowseCartEnd, &QPushButton::clicked, this, [this] { cmdBrowseCartEnd_Click(); });
    connect(cmdAddTerminal, &QPushButton::clicked, this, [this] { cmdAddTerminal_Click(); });
    connect(cmdRemoveTerminal, &QPushButton::clicked, this, [this] { cmdRemoveTerminal_Click(); });
    connect(listTerminals, &QListWidget::itemClicked, this, [this] { listTerminals_Click(); });
    // The first press of a double click has already made the row current and selected, and that is
    // the row cmdRemoveTerminal_Click takes out.
    connect(listTerminals, &QListWidget::itemDoubleClicked, this, [this] { cmdRemoveTerminal_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // textChanged fires for typing and for setText alike, so the weekday also follows dates that
    // the picker, Form_Load or the other end of the range writes.
    connect(txtASStartDate, &QLineEdit::textChanged, this, [this] { DateChanged(txtASStartDate, lblASStartDay); });
    connect(txtASEndDate, &QLineEdit::textChanged, this, [this] { DateChanged(txtASEndDate, lblASEndDay); });
    // eventFilter does the selecting on entry, the checks on leaving and the digit filter. A new
    // editable box gets none of these until it is added here.
    for (QLineEdit* box : {txtASStartDate, txtASEndDate, txtStartHour, txtEndHour, txtStartCart, txtEndCart})
        box->installEventFilter(this);

    // The design size is a minimum: larger fonts or longer captions raise the size hint, and the
    // form then opens at that size.
    resize(std::max(ui::TwipsToPixelsX(6030), sizeHint().width()),
           std::max(ui::TwipsToPixelsY(4770), sizeHint().height()));
    move(ui::TwipsToPixelsX(45), ui::TwipsToPixelsY(330));
    Form_Load();
}

// Yesterday as a whole day number: floor drops any time of day, so 45293 today gives 45292. It is
// the default for both dates and the day the picker opens on when a box cannot be read.
int32_t frmSearchCartLogs::FallbackDay() const
{
    return int32_t(std::floor(vbrt::Date())) - 1;
}

// The defaults already form an ordered range, one day from hour 00 to hour 23, so neither
// StartChanged nor EndChanged has to run here.
void frmSearchCartLogs::Form_Load()
{
    // A system without a word for its terminals keeps the frame's own caption.
    if (const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem)
        if (const QString word = playout->PlayLogOptionsDescription(); !word.trimmed().isEmpty())
            fraTerminals->setTitle(word + QLatin1Char(':'));
    txtStartCart->setText(QStringLiteral("1"));
    txtEndCart->setText(QString::number(Belvora_Cart_Routines::WendralSettings().NoCarts));
    const QString yesterday = DateText(FallbackDay());
    txtASStartDate->setText(yesterday);
    txtASEndDate->setText(yesterday);
    txtStartHour->setText(QStringLiteral("00"));
    txtEndHour->setText(QStringLiteral("23"));
}

// Runs at every keystroke, so it only updates the label. Rewriting the box here would disturb the
// typing; that waits for DateLostFocus. A half-typed date that does not read leaves the label as
// it was.
void frmSearchCartLogs::DateChanged(QLineEdit* box, QLabel* weekday)
{
    int32_t day = 0;
    if (ReadDay(box, day))
        weekday->setText(WeekdayText(day));
}

// Brings a readable date into kDateFormat once the user leaves the box, so "5 March 2024" becomes
// "05 March 2024". An unreadable text stays as typed, for the user to correct.
void frmSearchCartLogs::DateLostFocus(QLineEdit* box, QLabel* weekday)
{
    int32_t day = 0;
    if (ReadDay(box, day)) {
        const QString text = DateText(day);
        // setText drops the undo history and the selection, so a text that is already in the right
        // form is left alone.
        if (box->text() != text)
            box->setText(text);
        weekday->setText(WeekdayText(day));
    }
}

// The date is rewritten first, because StartChanged may copy this box's text to the end date and
// should copy the finished form.
void frmSearchCartLogs::txtASStartDate_LostFocus()
{
    DateLostFocus(txtASStartDate, lblASStartDay);
    StartChanged();
}

void frmSearchCartLogs::txtASEndDate_LostFocus()
{
    DateLostFocus(txtASEndDate, lblASEndDay);
    EndChanged();
}

// The start was changed, so the start wins and the end gives way. With start 10 March 14h and end
// 5 March 09h, the end date becomes 10 March and then the end hour becomes 14. While either date
// cannot be read, nothing is moved.
void frmSearchCartLogs::StartChanged()
{
    int32_t start = 0;
    int32_t end = 0;
    if (!ReadDay(txtASStartDate, start) || !ReadDay(txtASEndDate, end))
        return;
    if (start > end) {
        // setText raises no FocusOut, so this does not run EndChanged in turn.
        txtASEndDate->setText(txtASStartDate->text());
        // Needed for the hour check below: without it the two days would still differ here and an
        // end hour before the start hour would stay.
        end = start;
    }
    // Hours are compared only within one day. From 22h to 03h is a proper range when the end is on
    // a later day.
    if (start == end &&
        TextLogLookups::LeadingNumber(txtEndHour->text()) < TextLogLookups::LeadingNumber(txtStartHour->text()))
        txtEndHour->setText(txtStartHour->text());
    UpdateButton();
}

// The mirror of StartChanged: here the end wins. With end 3 March and start 8 March, the start
// date becomes 3 March, and a start hour after the end hour is then lowered to it.
void frmSearchCartLogs::EndChanged()
{
    int32_t start = 0;
    int32_t end = 0;
    if (!ReadDay(txtASStartDate, start) || !ReadDay(txtASEndDate, end))
        return;
    if (end < start) {
        txtASStartDate->setText(txtASEndDate->text());
        start = end;
    }
    if (start == end &&
        TextLogLookups::LeadingNumber(txtStartHour->text()) > TextLogLookups::LeadingNumber(txtEndHour->text()))
        txtStartHour->setText(txtEndHour->text());
    UpdateButton();
}

// OK needs two readable dates and both hours from 0 to 23, so 24 in an hour box disables it. The
// day read here is thrown away; only the success counts.
void frmSearchCartLogs::UpdateButton()
{
    int32_t day = 0;
    const double startHour = TextLogLookups::LeadingNumber(txtStartHour->text());
    const double endHour = TextLogLookups::LeadingNumber(txtEndHour->text());
    cmdOK->setEnabled(ReadDay(txtASStartDate, day) && ReadDay(txtASEndDate, day) && startHour >= 0 && startHour <= 23 &&
                      endHour >= 0 && endHour <= 23);
}

// Opens the shared picker on the day and hour in the boxes and writes the answer back. The start
// flag says which end was picked and therefore which one the other has to follow.
void frmSearchCartLogs::PickDayAndHour(QLineEdit* dateBox, QLineEdit* hourBox, const QString& minutes, bool start)
{
    int32_t day = 0;
    if (!ReadDay(dateBox, day))
        day = FallbackDay();
    // The clamp keeps the value well inside int16_t for the cast below whatever the box holds: 150
    // becomes 99, while real hours pass unchanged.
    const double hour = std::clamp(vbrt::RoundHalfEven(TextLogLookups::LeadingNumber(hourBox->text())), -1.0, 99.0);
    const std::optional<frmSelectHour::DayHour> chosen =
        frmSelectHour::Shared().SelectDayAndHour(day, int16_t(hour), minutes, palette().color(QPalette::Window));
    // No choice leaves both boxes and the other end of the range untouched.
    if (!chosen)
        return;
    dateBox->setText(DateText(chosen->dayNumber));
    // Padded to two digits like the defaults, so hour 7 is written as "07".
    hourBox->setText(QStringLiteral("%1").arg(int(chosen->hour), 2, 10, QLatin1Char('0')));
    if (start)
        StartChanged();
    else
        EndChanged();
}

void frmSearchCartLogs::cmdASStart_Click()
{
    PickDayAndHour(txtASStartDate, txtStartHour, QStringLiteral("00"), true);
}

void frmSearchCartLogs::cmdASEnd_Click()
{
    PickDayAndHour(txtASEndDate, txtEndHour, QStringLiteral("59"), false);
}

// Keeps the carts in order by moving the end: a start of 500 picked over an end of 200 makes the
// end 500 too. Typed cart numbers get no such help, as leaving a cart box runs no check;
// cmdOK_Click refuses them instead.
void frmSearchCartLogs::cmdBrowseCartStart_Click()
{
    const QString chosen = MainWindow::PickAudioItem(this, txtStartCart->text());
    if (chosen.isEmpty())
        return;
    txtStartCart->setText(chosen);
    if (TextLogLookups::LeadingNumber(txtEndCart->text()) < TextLogLookups::LeadingNumber(txtStartCart->text()))
        txtEndCart->setText(txtStartCart->text());
}

// Here the end wins: picking 200 with a start of 500 lowers the start to 200.
void frmSearchCartLogs::cmdBrowseCartEnd_Click()
{
    const QString chosen = MainWindow::PickAudioItem(this, txtEndCart->text());
    if (chosen.isEmpty())
        return;
    txtEndCart->setText(chosen);
    if (TextLogLookups::LeadingNumber(txtStartCart->text()) > TextLogLookups::LeadingNumber(txtEndCart->text()))
        txtStartCart->setText(txtEndCart->text());
}

void frmSearchCartLogs::cmdAddTerminal_Click()
{
    const std::optional<frmSelectTerminal::Choice> choice =
        frmSelectTerminal::Choose(this, palette().color(QPalette::Window));
    // A dismissed dialog and a negative option both add nothing.
    if (choice && choice->Option >= 0) {
        bool present = false;
        // Terminals are the same when their numbers are, whatever their texts say. The number sits
        // in the item's user data, where cmdOK_Click reads it again.
        for (int i = 0; i < listTerminals->count(); ++i)
            present = present || listTerminals->item(i)->data(Qt::UserRole).toInt() == choice->Option;
        if (present) {
            ui::MsgBox(QStringLiteral("You have already added this terminal to the list!"), ui::vbExclamation);
        } else {
            // The constructor puts the item into the list, which then owns it.
            auto* item = new QListWidgetItem(choice->Text, listTerminals);
            item->setData(Qt::UserRole, int(choice->Option));
        }
    }
    // Adding a terminal does not select it, so the Remove button is enabled only if a row was
    // selected before.
    if (listTerminals->currentRow() >= 0 && listTerminals->currentItem() && listTerminals->currentItem()->isSelected())
        cmdRemoveTerminal->setEnabled(true);
}

void frmSearchCartLogs::cmdRemoveTerminal_Click()
{
    if (listTerminals->count() > 0 && listTerminals->currentItem() && listTerminals->currentItem()->isSelected()) {
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete listTerminals->takeItem(listTerminals->currentRow());
        // Qt makes a neighbouring row current after a removal. Dropping that and the selection
        // means a second press cannot take out a terminal the user never chose.
        listTerminals->setCurrentRow(-1);
        listTerminals->clearSelection();
    }
    cmdRemoveTerminal->setEnabled(!listTerminals->selectedItems().isEmpty());
}

void frmSearchCartLogs::listTerminals_Click()
{
    cmdRemoveTerminal->setEnabled(listTerminals->count() > 0);
}

// Returns the report it opened, or null when a check fails. The checks all come before MakeNew, so
// a refusal leaves no half-made window behind and this form stays open with its texts for
// correction.
frmCartLogsReport* frmSearchCartLogs::cmdOK_Click()
{
    int32_t startDay = 0;
    int32_t endDay = 0;
    if (!ReadDay(txtASStartDate, startDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid Start Date"), ui::vbInformation);
        return nullptr;
    }
    if (!ReadDay(txtASEndDate, endDay)) {
        ui::MsgBox(QStringLiteral("You must enter a valid End Date"), ui::vbInformation);
        return nullptr;
    }
    // Times are seconds since midnight, so hour 9 gives 32400.
    const GeneralFunctions::DateTimePair start{startDay,
                                               float(TextLogLookups::LeadingNumber(txtStartHour->text()) * 3600.0)};
    // The end hour counts in full: hour 17 gives 61200 + 3599.99 = 64799.99. Hour 23 gives
    // 86399.99, which stays below 86400 even after rounding to float, so the end never slips into
    // the next day.
    const GeneralFunctions::DateTimePair end{
        endDay, float(TextLogLookups::LeadingNumber(txtEndHour->text()) * 3600.0 + 3599.99)};
    // Equal days and hours pass, because the end lies almost an hour after the start: 9h to 9h is
    // 32400 to 35999.99.
    if (GeneralFunctions::DayTimeLess(end, start)) {
        ui::MsgBox(QStringLiteral("The start time must be before the end time"), ui::vbInformation);
        return nullptr;
    }
    if (TextLogLookups::LeadingNumber(txtStartCart->text()) > TextLogLookups::LeadingNumber(txtEndCart->text())) {
        ui::MsgBox(QStringLiteral("Your 'End Cart' is before your 'Start Cart'"), ui::vbInformation);
        return nullptr;
    }
    if (!State().PrimaryPlayoutSystem) {
        ui::MsgBox(QStringLiteral("There is no primary playout system set up, so there are no play logs to search."),
                   ui::vbExclamation);
        return nullptr;
    }
    // MakeNew loads the window and with it the report's own defaults, so the criteria have to be
    // set after this call and before DisplayResults.
    frmCartLogsReport* report = frmCartLogsReport::MakeNew();
    report->setPalette(palette());
    report->StartCart = CartLogs::WholeNumber(txtStartCart->text());
    report->EndCart = CartLogs::WholeNumber(txtEndCart->text());
    report->StartDate = startDay;
    report->EndDate = endDay;
    report->StartTime = start.seconds;
    report->EndTime = end.seconds;
    report->CreateChart = chkCreateChart->isChecked() ? 1 : 0;
    // The numbers come from the user data, not from the texts shown in the list.
    for (int i = 0; i < listTerminals->count(); ++i)
        report->AddSearchTerminal(int16_t(listTerminals->item(i)->data(Qt::UserRole).toInt()));
    // By now every criterion is copied. The form may be freed from here on, so nothing below may
    // touch its members or controls.
    Unload();
    report->ShowWindow();
    report->DisplayResults();
    return report;
}

void frmSearchCartLogs::cmdCancel_Click()
{
    Unload();
}

// Shared by OK and Cancel. The form is hidden first, so it is off the screen before the close,
// which also takes in the frame it may sit in.
void frmSearchCartLogs::Unload()
{
    hide();
    ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

// Returns true, which swallows the event, only for a refused key in an hour box. Focus events go
// on to the box, which needs them for its cursor and selection. The filter runs before the box
// handles the event itself.
bool frmSearchCartLogs::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // 40 is more than the longest date text, and QLineEdit stops at the end of the text, so
        // the whole date is selected.
        if (box == txtASStartDate || box == txtASEndDate)
            box->setSelection(0, 40);
        else if (box == txtStartHour || box == txtEndHour) {
            // Three is the box's maximum length, so this selects all of it and the next digit
            // typed replaces the old hour.
            box->setSelection(0, 3);
            // Again after the click that gave the focus, which puts the cursor where it pressed.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, box, [box] { box->setSelection(0, 3); });
        } else
            GeneralFunctions::SelectAllText(box);
    } else if (event->type() == QEvent::FocusOut) {
        // The date boxes are rewritten before the range is put in order, while the hour boxes go
        // straight to that step. The cart boxes match no branch and are left as typed.
        if (box == txtASStartDate)
            txtASStartDate_LostFocus();
        else if (box == txtASEndDate)
            txtASEndDate_LostFocus();
        else if (box == txtStartHour)
            StartChanged();
        else if (box == txtEndHour)
            EndChanged();
    } else if (event->type() == QEvent::KeyPress && (box == txtStartHour || box == txtEndHour)) {
        // Digits, Backspace and Escape as typed characters; the editing keys and shortcuts (select
        // all, copy, cut, paste, undo) pass as in every box.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow and function keys carry no text and pass for that reason. Tab and Escape do carry
        // a control character that is not a digit, so they are let through by name; without that,
        // Tab could not leave an hour box. As a result "7" reaches the box and "a" does not.
        const QString text = key->text();
        const bool passes = GeneralFunctions::IsEditingKey(*key) || key->key() == Qt::Key_Escape ||
                            key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!passes && !text.isEmpty() && !GeneralFunctions::IsValidCharacters(text, GeneralFunctions::ccDigits))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Lets the cart player keys work while this form has the focus. It sees only keys that the focused
// control did not take. A result of 0 ends the key here; any other result, or a key with code 0,
// goes on to QWidget.
void frmSearchCartLogs::keyPressEvent(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    if (key.Code != 0 && CartPlayers().HandleCartPlayerKey(key.Code, key.Shift, 0) == 0) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
