/*
 * Edits the properties of one log item in a modal dialog that holds five frames and shows one of
 * them. Each static Show function builds a dialog, fills its frame from the caller's variables,
 * runs it through showView and, if confirmed, writes the fields back before the dialog is
 * destroyed. ShowPropertiesFrame makes the chosen frame visible, and that visibility later tells
 * runsOK which check to apply when OK is pressed. The outcome travels in m_cancelled, which
 * accept, reject and the unattended path of exec set and showView reads.
 */
#include "app/clocks/frmLogItemProperties.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <memory>

namespace {

// Design places and sizes, in twips.
constexpr int kTabsLeft = 120;
constexpr int kTabsTop = 120;
// Measured inside the tab control, which is the frames' parent, while kTabsLeft and kTabsTop are
// measured inside the dialog.
constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 420;
constexpr int kInset = 120;     // a frame's contents from its left and right edges
constexpr int kFirstRow = 330;  // a frame's first row from its top, below its caption
constexpr int kRowGap = 75;     // between two rows
constexpr int kFieldGap = 120;  // between a label and its field
constexpr int kBottomGap = 150; // below a frame's last row
constexpr int kButtonWidth = 1095;
constexpr int kButtonHeight = 375;
constexpr int kTwoDigitBoxWidth = 495;
constexpr int kAutoHookWidth = 5535;
constexpr int kSelectionListWidth = 2700;
constexpr int kCommandListWidth = 4455;
constexpr int kTimeFrameWidth = 4935;
constexpr int kTimeBoxWidth = 1335;
constexpr int kActionListWidth = 1500;
constexpr int kLineListWidth = 2400;
constexpr int kGroupListWidth = 2700;

const QString kMaximumItemsMessage = QStringLiteral("You must enter a maximum number of items to 'hook' from 1 to 99");
const QString kHoursMessage = QStringLiteral("You must enter how many hours to include in the Auto-Hook");
const QString kCommandMessage = QStringLiteral("You must choose a Command");
const QString kTimeMessage = QStringLiteral("You have not entered a valid time");
const QString kHardwareMessage = QStringLiteral("You must select a valid Hardware Line");
const QString kGroupMessage = QStringLiteral("You must choose a Split Cart Group");

const QString kAbsoluteTimeExplanation =
    QStringLiteral("If the hour is an 'AutoFade' Hour then Belvora will 'Run To This Time,' if not then Belvora will "
                   "wait at this point until the time below:");
const QString kAdvertBreakExplanation =
    QStringLiteral("Please enter the 'Reference' or 'Scheduled' time for the Advert Break (must be the same as the "
                   "time in your Advert Scheduling program):");

// The time texts of the time box: hh:mm:ss.hh.
constexpr GeneralFunctions::TimeTextFormat kTimeLayout = 1;
// 23:59:59.99 in seconds: 23 * 3600 + 59 * 60 + 59.99.
constexpr double kLastSecond = 86399.99;

// Widths and left edges go through px, heights and tops through py, because the two directions may
// have different scales.
int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The number at the start of a text, blanks skipped; 0 when there is none.
double numericValue(const QString& text)
{
    return vbrt::Val(text);
}

// The line number of a hardware line entry: the number of its text up to its first blank.
double lineNumberOf(const QString& entry)
{
    // For the entry "12 : Studio" the text up to the first blank is "12", so the result is 12.
    // ShowHardware builds its entries with that blank after the number.
    int32_t start = 1;
    int32_t delimiter = 0;
    return numericValue(GeneralFunctions::GetToken(entry, start, QStringLiteral(" "), delimiter, true, true));
}

// Sized at once because the layout code reads the label's width and height before the dialog has
// ever been shown.
QLabel* newLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    return label;
}

// Leaves size and place to the caller; a box has to be resized before placeInRow, which reads its
// height.
QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Not editable, so the current text is one of the entries or empty. AdjustToContents makes the
// size hint follow the entries, which sizeList depends on.
QComboBox* newList(const char* name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

// A list as wide as its design or, when an entry needs more, as that entry.
void sizeList(QComboBox* list, int designTwips)
{
    // At 15 twips to a pixel a design of 2700 gives 180 pixels; a list whose hint is 210 becomes
    // 210 wide. The hint reflects the entries present now, so this has to be called again after
    // filling a list.
    list->resize(std::max(px(designTwips), list->sizeHint().width()), list->sizeHint().height());
}

// A frame as large as the design asks, or as its contents need.
void sizeFrame(QGroupBox* frame, int designWidthTwips, int contentsRight, int contentsBottom)
{
    // contentsRight and contentsBottom are the first pixels past the contents. QRect::right() and
    // bottom() give the last pixel inside, which is why callers add 1: contents 100 wide at 8 have
    // right() 107 and pass 108. The minimum size hint keeps the frame from becoming narrower than
    // it can be drawn.
    frame->resize(std::max({px(designWidthTwips), contentsRight + px(kInset), frame->minimumSizeHint().width()}),
                  contentsBottom + py(kBottomGap));
}

// Centres a child of `row` vertically on a row `height` high from `top`.
void placeInRow(QWidget* control, int left, int top, int height)
{
    // A control 20 high in a row 30 high from 22 goes to 22 + (30 - 20) / 2 = 27.
    control->move(left, top + (height - control->height()) / 2);
}

// Unloads the dialog and lets the waiting window messages run before the operation returns.
bool unloaded(std::unique_ptr<frmLogItemProperties> dialog, bool result)
{
    // Takes over the dialog and destroys it before the events run, so the window is gone by the
    // time the caller continues. References to the dialog or its fields are invalid afterwards;
    // the result therefore comes in as a plain value.
    dialog.reset();
    QCoreApplication::processEvents();
    return result;
}

} // namespace

// Over the window it blocks (the clock editor's main window), which the window manager then keeps
// it above.
frmLogItemProperties::frmLogItemProperties()
    : QDialog(ui::DialogOwner(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogItemProperties"));
    setWindowTitle(QStringLiteral("Log Item Properties"));
    setModal(true);

    tbsItem = new QTabWidget(this);
    tbsItem->setObjectName(QStringLiteral("tbsItem"));
    // One tab with an empty page serves all views; ShowPropertiesFrame gives it the caption of the
    // view in use.
    tbsItem->addTab(new QWidget, QString());
    tbsItem->move(px(kTabsLeft), py(kTabsTop));
    tbsItem->setAutoFillBackground(true);

    // The frames stand over the tab control, one shown at a time.
    fraAutoHook = new QGroupBox(QStringLiteral("Auto-Hook Properties"), tbsItem);
    fraAutoHook->setObjectName(QStringLiteral("fraAutoHook"));
    fraCommandProperties = new QGroupBox(QStringLiteral("Command Properties"), tbsItem);
    fraCommandProperties->setObjectName(QStringLiteral("fraCommandProperties"));
    fraAbsoluteTime = new QGroupBox(QStringLiteral("Absolute Time Properties:"), tbsItem);
    fraAbsoluteTime->setObjectName(QStringLiteral("fraAbsoluteTime"));
    fraHardware = new QGroupBox(QStringLiteral("Hardware Properties:"), tbsItem);
    fraHardware->setObjectName(QStringLiteral("fraHardware"));
    fraSplitCartGroup = new QGroupBox(QStringLiteral("Split Cart Group"), tbsItem);
    fraSplitCartGroup->setObjectName(QStringLiteral("fraSplitCartGroup"));

    // Auto-hook: seven rows of a label on the left and its field on the right.
    QWidget* hook = fraAutoHook;
    lblAHNumberItems = newLabel(QStringLiteral("Max Number Items:"), "lblAHNumberItems", hook);
    txtAHNumberItems = newBox("txtAHNumberItems", hook);
    // Two characters hold at most 99, the upper limit of checkAutoHook.
    txtAHNumberItems->setMaxLength(2);
    lblAHItemSelection = newLabel(QStringLiteral("Item Selection:"), "lblAHItemSelection", hook);
    comboAHItemSelection = newList("comboAHItemSelection", hook);
    lblAHNumberHours = newLabel(QStringLiteral("Number of Hours:"), "lblAHNumberHours", hook);
    txtAHNumberHours = newBox("txtAHNumberHours", hook);
    txtAHNumberHours->setMaxLength(2);
    lblAHIncludingCurrent = newLabel(QStringLiteral("(Including Current)"), "lblAHIncludingCurrent", hook);
    lblAHStartHDRef = newLabel(QStringLiteral("Start Cart Number:"), "lblAHStartHDRef", hook);
    txtAHStartHDRef = newBox("txtAHStartHDRef", hook);
    lblAHSeparatorHDRef = newLabel(QStringLiteral("Separator Cart Number:"), "lblAHSeparatorHDRef", hook);
    txtAHSeparatorHDRef = newBox("txtAHSeparatorHDRef", hook);
    lblAHEndHDRef = newLabel(QStringLiteral("End Cart Number:"), "lblAHEndHDRef", hook);
    txtAHEndHDRef = newBox("txtAHEndHDRef", hook);
    lblAHAlternateHDRef = newLabel(QStringLiteral("Alternate Cart Number:"), "lblAHAlternateHDRef", hook);
    txtAHAlternateHDRef = newBox("txtAHAlternateHDRef", hook);
    // The second argument is the value handed back to the caller. ShowAutoHook finds and reads
    // entries by it, not by position or text.
    comboAHItemSelection->addItem(QStringLiteral("Next X items"), kNextItems);
    comboAHItemSelection->addItem(QStringLiteral("Next X items (Reversed)"), kNextItemsReversed);
    comboAHItemSelection->addItem(QStringLiteral("Random X items"), kRandomItems);
    {
        // Labels and fields belong together by index, one pair to a row, and the loop takes its
        // length from the labels. A new row needs an entry at the same place in both arrays.
        QLabel* const labels[] = {lblAHNumberItems,    lblAHItemSelection, lblAHNumberHours,   lblAHStartHDRef,
                                  lblAHSeparatorHDRef, lblAHEndHDRef,      lblAHAlternateHDRef};
        QWidget* const fields[] = {txtAHNumberItems,    comboAHItemSelection, txtAHNumberHours,   txtAHStartHDRef,
                                   txtAHSeparatorHDRef, txtAHEndHDRef,        txtAHAlternateHDRef};
        int labelWidth = 0;
        for (QLabel* label : labels)
            labelWidth = std::max(labelWidth, label->width());
        // All fields start at one left edge, set by the widest label.
        const int fieldLeft = px(kInset) + labelWidth + px(kFieldGap);
        txtAHNumberItems->resize(px(kTwoDigitBoxWidth), txtAHNumberItems->sizeHint().height());
        txtAHNumberHours->resize(px(kTwoDigitBoxWidth), txtAHNumberHours->sizeHint().height());
        sizeList(comboAHItemSelection, kSelectionListWidth);
        const int hoursRight = fieldLeft + txtAHNumberHours->width() + px(kFieldGap) + lblAHIncludingCurrent->width();
        // The frame takes the design width unless the selection list or the hours row with its
        // note needs more. The four cart number boxes are then stretched to the right inset of
        // that width, so they have to be sized after it.
        const int frameWidth = std::max(
            {px(kAutoHookWidth), fieldLeft + comboAHItemSelection->width() + px(kInset), hoursRight + px(kInset)});
        const int refWidth = frameWidth - px(kInset) - fieldLeft;
        for (QLineEdit* box : {txtAHStartHDRef, txtAHSeparatorHDRef, txtAHEndHDRef, txtAHAlternateHDRef})
            box->resize(refWidth, box->sizeHint().height());
        int top = py(kFirstRow);
        for (size_t row = 0; row < std::size(labels); ++row) {
            const int height = std::max(labels[row]->height(), fields[row]->height());
            placeInRow(labels[row], px(kInset), top, height);
            placeInRow(fields[row], fieldLeft, top, height);
            // The note "(Including Current)" is not in the arrays; it stands in the hours row, to
            // the right of the box.
            if (fields[row] == txtAHNumberHours)
                placeInRow(lblAHIncludingCurrent, fieldLeft + txtAHNumberHours->width() + px(kFieldGap), top, height);
            top += height + py(kRowGap);
        }
        // sizeFrame adds the right inset itself, so it is taken off here. The loop has also added
        // a gap after the last row, which must not count as contents.
        sizeFrame(fraAutoHook, kAutoHookWidth, frameWidth - px(kInset), top - py(kRowGap));
    }

    // Command: the list, and the check box below it.
    comboCommands = newList("comboCommands", fraCommandProperties);
    chkCommandASync = new QCheckBox(QStringLiteral("Do not wait for the command to finish"), fraCommandProperties);
    chkCommandASync->setObjectName(QStringLiteral("chkCommandASync"));
    chkCommandASync->adjustSize();
    // The list has no entries yet; ShowCommand sizes the list and its frame again once the
    // commands are in.
    comboCommands->resize(px(kCommandListWidth), comboCommands->sizeHint().height());
    comboCommands->move(px(kInset), py(kFirstRow));
    chkCommandASync->move(px(kInset), comboCommands->geometry().bottom() + 1 + py(kFieldGap));
    sizeFrame(fraCommandProperties, kCommandListWidth + 2 * kInset,
              std::max(comboCommands->geometry().right(), chkCommandASync->geometry().right()) + 1,
              chkCommandASync->geometry().bottom() + 1);

    // Absolute time (and advert break): the explanation, and the time box below it.
    lblDesc = new QLabel(fraAbsoluteTime);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setWordWrap(true);
    lblDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mtxtTime = newBox("mtxtTime", fraAbsoluteTime);
    // The mask keeps the separators in place and shows "_" for a digit not yet typed, the
    // character checkAbsoluteTime looks for.
    mtxtTime->setInputMask(QStringLiteral("99:99:99.99;_"));
    mtxtTime->resize(
        std::max(px(kTimeBoxWidth), mtxtTime->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.00")) +
                                        px(kInset) + 2 * mtxtTime->style()->pixelMetric(QStyle::PM_DefaultFrameWidth)),
        mtxtTime->sizeHint().height());
    // Gives the frame a first layout without an explanation; fillTime repeats it when the text is
    // known, since its height moves the time box.
    layoutAbsoluteTime();

    // Hardware: on one line the action, "hardware line" and the line.
    comboHWAction = newList("comboHWAction", fraHardware);
    lblHardwareLine = newLabel(QStringLiteral("hardware line"), "lblHardwareLine", fraHardware);
    comboHardware = newList("comboHardware", fraHardware);
    layoutHardware();

    // Split cart group: the list of groups.
    comboCartGroups = newList("comboCartGroups", fraSplitCartGroup);
    layoutSplitCartGroup();

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->resize(std::max(px(kButtonWidth), cmdOK->sizeHint().width()), py(kButtonHeight));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmLogItemProperties::accept);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->resize(std::max(px(kButtonWidth), cmdCancel->sizeHint().width()), py(kButtonHeight));
    // Keeps Cancel from becoming the default button when it gets the focus, so the Enter key stays
    // with OK.
    cmdCancel->setAutoDefault(false);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogItemProperties::reject);

    for (QLineEdit* box : {txtAHNumberItems, txtAHNumberHours, txtAHStartHDRef, txtAHSeparatorHDRef, txtAHEndHDRef,
                           txtAHAlternateHDRef, mtxtTime})
        box->installEventFilter(this);
    // The whole text of a box is selected once it has the focus (after its own focus handling).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The signal reports focus changes of the whole application, including changes to no
        // widget at all. The cast drops null and other kinds of widget, and the window test drops
        // boxes of other windows.
        auto* box = qobject_cast<QLineEdit*>(now);
        if (box && box->window() == this)
            GeneralFunctions::SelectAllText2(box);
    });

    // Comes last because it hides the frames and selects an entry of the selection list, which
    // must exist by then.
    Form_Load();
}

frmLogItemProperties::~frmLogItemProperties() = default;

void frmLogItemProperties::Form_Load()
{
    // No view is set up yet.
    for (QGroupBox* frame : {fraAutoHook, fraCommandProperties, fraAbsoluteTime, fraHardware, fraSplitCartGroup})
        frame->hide();
    // The first entry, "Next X items", remains selected when ShowAutoHook is given a value that no
    // entry carries.
    comboAHItemSelection->setCurrentIndex(0);
    m_cancelled = false;
}

void frmLogItemProperties::layoutAbsoluteTime()
{
    // 4935 - 2 * 120 = 4695 twips for the explanation. Its height follows from the wrapping at
    // that width, and the time box goes below it, so a new text needs a new layout.
    const int width = px(kTimeFrameWidth - 2 * kInset);
    lblDesc->setGeometry(px(kInset), py(kFirstRow), width, lblDesc->heightForWidth(width));
    mtxtTime->move(px(kInset), lblDesc->geometry().bottom() + 1 + py(kFieldGap));
    sizeFrame(fraAbsoluteTime, kTimeFrameWidth, lblDesc->geometry().right() + 1, mtxtTime->geometry().bottom() + 1);
}

// Works from left to right, each control starting where the one before it ends, so both lists have
// to be sized first. A design width of 0 leaves the frame's width to its contents. ShowHardware
// calls this again after filling the lists.
void frmLogItemProperties::layoutHardware()
{
    sizeList(comboHWAction, kActionListWidth);
    sizeList(comboHardware, kLineListWidth);
    const int top = py(kFirstRow);
    const int height = std::max({comboHWAction->height(), lblHardwareLine->height(), comboHardware->height()});
    placeInRow(comboHWAction, px(kInset), top, height);
    const int labelLeft = comboHWAction->geometry().right() + 1 + px(kFieldGap);
    placeInRow(lblHardwareLine, labelLeft, top, height);
    placeInRow(comboHardware, lblHardwareLine->geometry().right() + 1 + px(kFieldGap), top, height);
    sizeFrame(fraHardware, 0, comboHardware->geometry().right() + 1, top + height);
}

void frmLogItemProperties::layoutSplitCartGroup()
{
    sizeList(comboCartGroups, kGroupListWidth);
    comboCartGroups->move(px(kInset), py(kFirstRow));
    sizeFrame(fraSplitCartGroup, kGroupListWidth + 2 * kInset, comboCartGroups->geometry().right() + 1,
              comboCartGroups->geometry().bottom() + 1);
}

// Lays the dialog out from the inside: the frame's size decides the tab control's, that decides
// the buttons' row, and the row decides the window's. The frame must therefore have its final size
// before this is called. A null frame leaves the layout alone.
void frmLogItemProperties::ShowPropertiesFrame(QGroupBox* frame, const QString& tabCaption, uint32_t colour)
{
    m_cancelled = false;
    if (!frame)
        return;

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::ColourFromNumber(colour));
    setPalette(palette);
    tbsItem->setPalette(palette);
    tbsItem->setTabText(0, tabCaption);

    // Hides the other four frames and shows this one, which also records the view in use: runsOK
    // and exec find it by asking which frame is not hidden.
    for (QGroupBox* other : {fraAutoHook, fraCommandProperties, fraAbsoluteTime, fraHardware, fraSplitCartGroup})
        other->setVisible(other == frame);
    frame->raise();

    // The frame below the tab's caption (lower where the caption needs more room).
    const int frameTop = std::max(py(kFrameTop), tbsItem->tabBar()->sizeHint().height() + py(60));
    frame->move(px(kFrameLeft), frameTop);
    // The tab as wide as its frame, or wider where the title bar needs a wider window for the title.
    const int tabWidth =
        std::max(frame->x() + frame->width() + px(90), ui::TitleBarWidth(this) - tbsItem->x() - px(120));
    // The title's width is reduced by the tab control's left edge and the right margin, and
    // innerWidth adds both again, so the window comes out at least TitleBarWidth wide.
    tbsItem->resize(tabWidth, frame->y() + frame->height() + py(90));

    const int innerWidth = tbsItem->x() + tbsItem->width() + px(120);
    const int buttonTop = tbsItem->y() + tbsItem->height() + py(90);
    // Placed from the right edge leftwards. At 15 twips to a pixel, with a window 343 wide and
    // buttons at their design width of 73, Cancel starts at 343 - 8 - 73 = 262 and OK at 262 - 8 -
    // 73 = 181.
    cmdCancel->move(innerWidth - px(120) - cmdCancel->width(), buttonTop);
    cmdOK->move(cmdCancel->x() - px(120) - cmdOK->width(), buttonTop);
    // Fixes the size so that the user cannot stretch a window whose contents are placed by hand.
    setFixedSize(innerWidth, cmdOK->y() + cmdOK->height() + py(90));
}

// Blocks until the dialog ends and reports whether it was confirmed. The answer comes from
// m_cancelled, not from the return value of exec.
bool frmLogItemProperties::showView(QGroupBox* frame, const QString& tabCaption, uint32_t colour)
{
    ShowPropertiesFrame(frame, tabCaption, colour);
    exec();
    return !m_cancelled;
}

// In an unattended run nobody could press a button, so the dialog is reported and counted as
// cancelled without being shown. The Show functions then skip writing the fields back.
int frmLogItemProperties::exec()
{
    if (ui::Unattended()) {
        // The dialog is not on the screen at this point, so isVisible would be false for each
        // frame; isHidden tells which one was chosen.
        QString view;
        for (QGroupBox* frame : {fraAutoHook, fraCommandProperties, fraAbsoluteTime, fraHardware, fraSplitCartGroup})
            if (!frame->isHidden())
                view = tbsItem->tabText(0);
        ui::ReportUnattended(QStringLiteral("LogItemProperties"), windowTitle(), view, QStringLiteral("Cancel"));
        m_cancelled = true;
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

// Half the frame's size is taken from the centre of the free screen area: a dialog of 400 by 300
// in an area of 1920 by 1040 goes from the centre 959, 519 to 759, 369.
void frmLogItemProperties::showEvent(QShowEvent* event)
{
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    QDialog::showEvent(event);
}

// Returns true when the input may be taken over. A failing check shows its own message first, and
// with no frame visible there is nothing to refuse.
bool frmLogItemProperties::runsOK()
{
    // The check of the visible frame, in this order.
    if (!fraAutoHook->isHidden())
        return checkAutoHook();
    if (!fraCommandProperties->isHidden())
        return checkCommand();
    if (!fraAbsoluteTime->isHidden())
        return checkAbsoluteTime();
    if (!fraHardware->isHidden())
        return checkHardware();
    if (!fraSplitCartGroup->isHidden())
        return checkSplitCartGroup();
    return true;
}

// An empty box counts as 0, so it is refused just like a typed 0. Items pass from 1 to 99; for the
// hours just the lower limit is tested here. The four cart numbers are not tested and may stay
// empty.
bool frmLogItemProperties::checkAutoHook()
{
    const double items = numericValue(txtAHNumberItems->text());
    if (!(items > 0 && items < 100)) {
        ui::MsgBox(kMaximumItemsMessage, ui::vbExclamation);
        return false;
    }
    if (!(numericValue(txtAHNumberHours->text()) > 0)) {
        ui::MsgBox(kHoursMessage, ui::vbExclamation);
        return false;
    }
    return true;
}

// With no command in the list the text is empty, so the view can then be left just by cancelling.
bool frmLogItemProperties::checkCommand()
{
    if (vbrt::Trim(comboCommands->currentText()).isEmpty()) {
        ui::MsgBox(kCommandMessage, ui::vbInformation);
        comboCommands->setFocus();
        return false;
    }
    return true;
}

// Reads the fields at fixed places: two characters each from 0, 3, 6 and 9. displayText keeps "_"
// for missing digits, where text() would drop them and shift the rest. "12:60:00.00" fails at the
// second field because 60 is above 59, and "1_:00:00.00" fails at the first because of the blank.
bool frmLogItemProperties::checkAbsoluteTime()
{
    const QString text = mtxtTime->displayText();
    const int limits[] = {23, 59, 59, 99};
    for (int field = 0; field < 4; ++field) {
        const QString digits = text.mid(field * 3, 2);
        const double value = numericValue(digits);
        if (digits.contains(QLatin1Char('_')) || value < 0 || value > limits[field]) {
            ui::MsgBox(kTimeMessage, ui::vbExclamation);
            return false;
        }
    }
    return true;
}

bool frmLogItemProperties::checkHardware()
{
    if (lineNumberOf(comboHardware->currentText()) < 0) {
        ui::MsgBox(kHardwareMessage, ui::vbExclamation);
        return false;
    }
    return true;
}

// An index below 0 means that no entry is selected.
bool frmLogItemProperties::checkSplitCartGroup()
{
    if (comboCartGroups->currentIndex() < 0) {
        ui::MsgBox(kGroupMessage, ui::vbExclamation);
        comboCartGroups->setFocus();
        return false;
    }
    return true;
}

// Reached by OK and by Enter. When a check fails it returns without ending the dialog, so the
// user's input stays for correction.
void frmLogItemProperties::accept()
{
    if (!runsOK())
        return;
    m_cancelled = false;
    QDialog::accept();
}

// Cancel, the Escape key and the close box all arrive here, so the flag is set in one place for
// all of them.
void frmLogItemProperties::reject()
{
    m_cancelled = true;
    QDialog::reject();
}

void frmLogItemProperties::closeEvent(QCloseEvent* event)
{
    // The close box is Cancel; the dialog is hidden, not unloaded.
    event->ignore();
    reject();
}

// Returning true swallows the key before the box sees it. The time box is left out because its
// input mask already limits what can be typed and has to receive its own editing keys.
bool frmLogItemProperties::eventFilter(QObject* watched, QEvent* event)
{
    // The auto-hook view's boxes take the characters the digit filter lets through, and the
    // editing keys.
    if (event->type() == QEvent::KeyPress && watched != mtxtTime &&
        GeneralFunctions::KeyRefused(*static_cast<QKeyEvent*>(event), GeneralFunctions::ccDigits))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The seven references are both input and output, and on cancel they stay untouched. Limiting the
// item count affects just the text shown: 150 appears as 99, but the caller still has 150 after a
// cancel.
bool frmLogItemProperties::ShowAutoHook(int16_t& NumberItems, int32_t& ItemSelection, int16_t& NumberHours,
                                        QString& StartHDReference, QString& SeparatorHDReference,
                                        QString& EndHDReference, QString& AlternateHDReference,
                                        uint32_t DialogBackColour)
{
    auto owned = std::make_unique<frmLogItemProperties>();
    frmLogItemProperties& dialog = *owned;
    dialog.txtAHNumberItems->setText(QString::number(GeneralFunctions::ClampLong(NumberItems, 1, 99)));
    const int selection = dialog.comboAHItemSelection->findData(ItemSelection);
    if (selection >= 0)
        dialog.comboAHItemSelection->setCurrentIndex(selection);
    dialog.txtAHNumberHours->setText(QString::number(NumberHours));
    dialog.txtAHStartHDRef->setText(vbrt::Trim(StartHDReference));
    dialog.txtAHSeparatorHDRef->setText(vbrt::Trim(SeparatorHDReference));
    dialog.txtAHEndHDRef->setText(vbrt::Trim(EndHDReference));
    dialog.txtAHAlternateHDRef->setText(vbrt::Trim(AlternateHDReference));

    const bool confirmed = dialog.showView(dialog.fraAutoHook, QStringLiteral("Auto-Hook"), DialogBackColour);
    if (confirmed) {
        NumberItems = vbrt::CInt(numericValue(dialog.txtAHNumberItems->text()));
        ItemSelection = dialog.comboAHItemSelection->currentData().toInt();
        // The check lets any number above 0 pass, so a fraction such as 0.3 could still become 0
        // when converted; the lower limit of 1 prevents that.
        NumberHours = static_cast<int16_t>(
            GeneralFunctions::MaxLong(vbrt::CInt(numericValue(dialog.txtAHNumberHours->text())), 1));
        StartHDReference = vbrt::Trim(dialog.txtAHStartHDRef->text());
        SeparatorHDReference = vbrt::Trim(dialog.txtAHSeparatorHDRef->text());
        EndHDReference = vbrt::Trim(dialog.txtAHEndHDRef->text());
        AlternateHDReference = vbrt::Trim(dialog.txtAHAlternateHDRef->text());
    }
    // The fields have been copied by now, as they must be: the dialog is destroyed inside this
    // call.
    return unloaded(std::move(owned), confirmed);
}

// Offers the commands of the primary playout system. Without a system, or without names, the list
// stays empty and checkCommand refuses OK. The caller's name and mode change on confirmation and
// not before.
bool frmLogItemProperties::ShowCommand(QString& CommandName, bool& AsyncMode, uint32_t DialogBackColour)
{
    auto owned = std::make_unique<frmLogItemProperties>();
    frmLogItemProperties& dialog = *owned;
    dialog.comboCommands->clear();
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QStringList names = system ? system->GetCommandReferences() : QStringList();
    if (!names.isEmpty()) {
        // Element 0 is unused; the names stand from 1.
        const QString wanted = vbrt::Trim(CommandName);
        // Trimmed names are compared without regard to case, and the list position is one less
        // than the element's: with "Start" at 1 and "Stop" at 2, a wanted " stop " selects
        // position 1. If a name occurs twice, the later one wins.
        int selected = -1;
        for (qsizetype i = 1; i < names.size(); ++i) {
            dialog.comboCommands->addItem(names[i]);
            if (vbrt::Trim(names[i]).compare(wanted, Qt::CaseInsensitive) == 0)
                selected = dialog.comboCommands->count() - 1;
        }
        dialog.chkCommandASync->setChecked(AsyncMode);
        // A name the system does not offer gives way to the first one offered.
        dialog.comboCommands->setCurrentIndex(selected >= 0 ? selected : (dialog.comboCommands->count() > 0 ? 0 : -1));
    }
    // The list was sized empty in the constructor; a long command name may now need a wider list
    // and with it a wider frame.
    sizeList(dialog.comboCommands, kCommandListWidth);
    sizeFrame(dialog.fraCommandProperties, kCommandListWidth + 2 * kInset,
              std::max(dialog.comboCommands->geometry().right(), dialog.chkCommandASync->geometry().right()) + 1,
              dialog.chkCommandASync->geometry().bottom() + 1);

    const bool confirmed = dialog.showView(dialog.fraCommandProperties, QStringLiteral("Command"), DialogBackColour);
    if (confirmed) {
        CommandName = vbrt::Trim(dialog.comboCommands->currentText());
        AsyncMode = dialog.chkCommandASync->isChecked();
    }
    return unloaded(std::move(owned), confirmed);
}

// Prepares the time view. 90000 seconds are cut to 86399.99 and negative values raised to 0, so
// the text fits the two digits the mask gives each field: 3661.5 becomes 01:01:01.50. The layout
// comes last because it measures the explanation.
void frmLogItemProperties::fillTime(float& sTime, const QString& explanation)
{
    // Limited at once, so that the caller's variable is limited also when the user cancels.
    sTime = static_cast<float>(GeneralFunctions::ClampDouble(sTime, 0, kLastSecond));
    mtxtTime->setText(GeneralFunctions::SecondsToTimeText(sTime, kTimeLayout));
    lblDesc->setText(explanation);
    layoutAbsoluteTime();
}

// Serves absolute times and advert breaks alike; they differ in explanation and tab caption.
bool frmLogItemProperties::showTime(float& sTime, const QString& explanation, const QString& tabCaption,
                                    uint32_t colour)
{
    auto owned = std::make_unique<frmLogItemProperties>();
    frmLogItemProperties& dialog = *owned;
    dialog.fillTime(sTime, explanation);
    const bool confirmed = dialog.showView(dialog.fraAbsoluteTime, tabCaption, colour);
    // The text has passed checkAbsoluteTime, so its fields are complete and in range. Near the end
    // of the day neighbouring float values lie about 0.008 seconds apart, close enough to tell
    // hundredths from each other.
    if (confirmed)
        sTime = static_cast<float>(GeneralFunctions::TimeTextToSeconds2(dialog.mtxtTime->displayText(), kTimeLayout));
    return unloaded(std::move(owned), confirmed);
}

bool frmLogItemProperties::ShowAbsoluteTime(float& sTime, uint32_t DialogBackColour)
{
    return showTime(sTime, kAbsoluteTimeExplanation, QStringLiteral("Absolute Time"), DialogBackColour);
}

bool frmLogItemProperties::ShowAdvertBreak(float& sTime, uint32_t DialogBackColour)
{
    return showTime(sTime, kAdvertBreakExplanation, QStringLiteral("Advert Break"), DialogBackColour);
}

// Fills both lists from the caller's values, lays the row out again for the new entries and, on
// confirmation, turns the selected entries back into a line and a mode.
bool frmLogItemProperties::ShowHardware(int16_t& HardwareLine, int32_t& HardwareMode, uint32_t DialogBackColour)
{
    auto owned = std::make_unique<frmLogItemProperties>();
    frmLogItemProperties& dialog = *owned;
    QComboBox* actions = dialog.comboHWAction;
    // The number beside each text is the mode stored for it; the order in the list is independent
    // of it.
    actions->addItem(QStringLiteral("Activate"), 1);
    actions->addItem(QStringLiteral("De-Activate"), 0);
    actions->addItem(QStringLiteral("Flash"), 2);
    actions->addItem(QStringLiteral("Pulse"), 3);
    // A mode that no entry carries gives -1 and leaves the list without a selection; the test
    // after confirmation then keeps the caller's mode instead of replacing it with 0.
    actions->setCurrentIndex(actions->findData(HardwareMode));

    // Without a provider of the names every line is unnamed; it is asked once, for its trace line.
    const bool named = static_cast<bool>(MainWindow::Services().GetHardwareDefinition);
    if (!named)
        MainWindow::GetHardwareDefinition(1);
    QComboBox* lines = dialog.comboHardware;
    // Entries read like "3 : Studio", or "3 : " for a line without a name. The number must stay in
    // front, since lineNumberOf takes the line from this text.
    for (int line = 1; line <= kHardwareLines; ++line) {
        const QString name = named ? MainWindow::GetHardwareDefinition(static_cast<int16_t>(line)) : QString();
        lines->addItem(QString::number(line) + QStringLiteral(" : ") + vbrt::Trim(name), line);
    }
    const int chosen = lines->findData(static_cast<int>(HardwareLine));
    lines->setCurrentIndex(chosen >= 0 ? chosen : 1);
    dialog.layoutHardware();

    const bool confirmed = dialog.showView(dialog.fraHardware, QStringLiteral("Set Hardware"), DialogBackColour);
    if (confirmed) {
        HardwareLine = vbrt::CInt(lineNumberOf(lines->currentText()));
        if (actions->currentIndex() >= 0)
            HardwareMode = actions->currentData().toInt();
    }
    return unloaded(std::move(owned), confirmed);
}

// Lists the groups from 1 to kCartGroups, each with a placeholder for its name. The two shared
// pointers are held by the dialog just while the view is open.
bool frmLogItemProperties::ShowSplitCartGroup(int32_t& GroupNumber, std::shared_ptr<cOnAirControl>& clsOnAirControl,
                                              std::shared_ptr<QObject>& objMessageSender, uint32_t DialogBackColour)
{
    // Limited at once, so that the caller's variable is limited also when the user cancels.
    GroupNumber = vbrt::CLng(GeneralFunctions::ClampDouble(GroupNumber, 1, kCartGroups));

    auto owned = std::make_unique<frmLogItemProperties>();
    frmLogItemProperties& dialog = *owned;
    dialog.evOnAirControl = clsOnAirControl;
    dialog.m_messageSender = objMessageSender;
    QComboBox* groups = dialog.comboCartGroups;
    for (int group = 1; group <= kCartGroups; ++group)
        groups->addItem(QString::number(group) + QStringLiteral(" - <Unknown>"), group);
    // The number was limited to the range the loop has just filled, so an entry with it exists and
    // the view opens with a selection.
    groups->setCurrentIndex(groups->findData(static_cast<int>(GroupNumber)));
    dialog.layoutSplitCartGroup();

    const bool confirmed =
        dialog.showView(dialog.fraSplitCartGroup, QStringLiteral("Split Cart Group"), DialogBackColour);
    // Gives up the dialog's shares before unloaded runs the waiting events, on confirmation and on
    // cancel alike.
    dialog.evOnAirControl.reset();
    dialog.m_messageSender.reset();
    if (confirmed)
        GroupNumber = groups->currentData().toInt();
    return unloaded(std::move(owned), confirmed);
}
