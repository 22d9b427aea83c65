/*
 * Turns presses of the space bar into a tempo and copies it live into the caller's text box. A key
 * press that reaches a child widget is diverted by the event filter to keyPressEvent, which drops
 * auto-repeats and hands the rest to Form_KeyPress; that updates the count, the labels and the
 * box. The press count and the time of the first press belong together: Restart clears both, and a
 * count of 0 makes the next press take a new start time.
 */
#include "app/library/frmSetBPM.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

// The designed places, in twips.
constexpr int kMargin = 60;
constexpr int kDesignWidth = 4680;
constexpr int kDesignHeight = 1695;
constexpr int kBoxWidth = 1215;
constexpr int kBoxHeight = 285;
constexpr int kRowGap = 60;
constexpr int kCaptionGap = 120;
constexpr uint32_t kBackColour = 0x00FFC0C0;
constexpr int16_t kMaxPressCount = std::numeric_limits<int16_t>::max();

int px(int twips)
{
    return ui::TwipsToPixelsX(twips);
}

int py(int twips)
{
    return ui::TwipsToPixelsY(twips);
}

// The label belongs to `parent`, which deletes it. Without setAutoFillBackground the white Window
// colour would not be painted, and the dialog's own colour would show through.
QLabel* boxedLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    return label;
}

} // namespace

frmSetBPM::frmSetBPM(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmSetBPM"));
    setWindowTitle(QStringLiteral("Set BPM"));
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, ui::ColourFromNumber(kBackColour));
    setPalette(back);
    // Lets the dialog itself hold the keyboard focus, which exec gives it before the loop starts.
    setFocusPolicy(Qt::StrongFocus);

    lblInstruction = new QLabel(
        QStringLiteral("Press the Space bar every time you hear a beat. The system will start counting from the first "
                       "time you press the space bar, and will stop when you press the Escape key."),
        this);
    lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
    lblInstruction->setWordWrap(true);
    lblInstruction->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    lblBPMCaption = new QLabel(QStringLiteral("BPM:"), this);
    lblBPMCaption->setObjectName(QStringLiteral("lblBPMCaption"));
    lblBPMCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBPM = boxedLabel(this, "lblBPM");
    lblBeatsCaption = new QLabel(QStringLiteral("Number of Beats:"), this);
    lblBeatsCaption->setObjectName(QStringLiteral("lblBeatsCaption"));
    lblBeatsCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBeats = boxedLabel(this, "lblBeats");
    lblBeats->setText(QStringLiteral("0"));

    // The instruction across the top; under it the two captions right-aligned in one column with
    // their boxes beside them, the pair centred. The window grows where the texts need more room.
    const int inner = px(kDesignWidth - 2 * kMargin);
    // The text wraps, so its height depends on the width: 4680 - 2 * 60 = 4560 twips, converted to
    // pixels.
    const int instructionHeight = lblInstruction->heightForWidth(inner);
    lblInstruction->setGeometry(px(kMargin), py(kMargin), inner, instructionHeight);
    const int captionWidth = std::max(lblBPMCaption->sizeHint().width(), lblBeatsCaption->sizeHint().width());
    const int boxHeight = std::max(py(kBoxHeight), lblBeats->sizeHint().height() + 2);
    const int pairWidth = captionWidth + px(kCaptionGap) + px(kBoxWidth);
    const int left = px(kMargin) + (inner - pairWidth) / 2;
    // QRect::bottom() is the last row inside the rectangle, so the 1 leads to the first free row
    // under it.
    int top = lblInstruction->geometry().bottom() + 1 + py(kCaptionGap);
    for (const auto& [caption, box] : {std::pair{lblBPMCaption, lblBPM}, std::pair{lblBeatsCaption, lblBeats}}) {
        caption->setGeometry(left, top, captionWidth, boxHeight);
        box->setGeometry(left + captionWidth + px(kCaptionGap), top, px(kBoxWidth), boxHeight);
        top += boxHeight + py(kRowGap);
    }
    // After the loop `top` includes one row gap too many; it is taken off and the bottom margin
    // added. The floor is 1695 - 400 = 1295 twips.
    const int height = std::max(py(kDesignHeight - 400), top - py(kRowGap) + py(kCaptionGap));
    setFixedSize(px(kDesignWidth), height);

    // Every key comes to the dialog before its labels.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

frmSetBPM::~frmSetBPM()
{
    Restart();
    SourceTextBox = nullptr;
}

void frmSetBPM::Measure(QWidget* owner, QLineEdit* sourceTextBox)
{
    frmSetBPM dialog(owner);
    dialog.SourceTextBox = sourceTextBox;
    dialog.exec();
}

// Leaves m_bpm and both labels alone, so the last result stays readable until the next press
// overwrites it.
void frmSetBPM::Restart()
{
    m_pressCount = 0;
    m_firstPressTime = {};
}

void frmSetBPM::Form_KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    if (key != Qt::Key_Space)
        return;
    // The count stops at its largest value: further presses change nothing.
    if (m_pressCount == kMaxPressCount)
        return;
    ++m_pressCount;
    if (m_pressCount == 1) {
        m_firstPressTime = GeneralFunctions::NowAsDayTime(false);
        // The first press has no elapsed time to measure, so it shows 0 and also writes 0 over
        // what the text box held.
        m_bpm = 0;
    } else {
        // No measurable time since the first press leaves the value at 0.
        const double seconds = GeneralFunctions::SecondsSinceDayTime(m_firstPressTime);
        const double bpm = seconds > 0 ? vbrt::RoundHalfEven(double(m_pressCount) * 60.0 / seconds) : 0.0;
        // The cap has to come before the cast: converting a double beyond the int32_t range is
        // undefined.
        m_bpm = static_cast<int32_t>(std::min(bpm, double(std::numeric_limits<int32_t>::max())));
    }
    lblBPM->setText(QString::number(m_bpm));
    lblBeats->setText(QString::number(m_pressCount));
    // The QPointer turns null if the box is destroyed while the dialog is open. setText emits the
    // box's textChanged, so its owner's handlers run whenever the value changes.
    if (QLineEdit* box = SourceTextBox.data())
        box->setText(QString::number(m_bpm));
}

void frmSetBPM::Form_Deactivate()
{
    Restart();
}

bool frmSetBPM::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched != this) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // Returning true keeps the key from the child, so it is not handled twice.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetBPM::keyPressEvent(QKeyEvent* event)
{
    // A held key's repeats are no beats.
    if (!event->isAutoRepeat())
        Form_KeyPress(event->key());
    // QDialog's own key handling is not called, so Escape closes the dialog through Form_KeyPress
    // alone and Enter does nothing.
    event->accept();
}

void frmSetBPM::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes on gaining and on losing activation; isActiveWindow picks the loss.
    // activeWindow() is null when another program takes over, and then the count goes on.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        QApplication::activeWindow() != nullptr)
        Form_Deactivate();
}

int frmSetBPM::exec()
{
    if (ui::Unattended()) {
        ui::ReportUnattended(QStringLiteral("SetBPM"), windowTitle(), QString(), QStringLiteral("Escape"));
        // Sets the dialog's result as Escape would, without entering the modal loop.
        reject();
        return Rejected;
    }
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    setFocus();
    return QDialog::exec();
}
