#include "app/common/progress.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace {

// The window's inner width and its outer heights, in twips.
constexpr int kInnerWidth = 5475;
constexpr int kShortHeight = 1155;
constexpr int kTallHeight = 1650;
// What the frame and title take from the outer height, in twips.
constexpr int kFrameHeight = 2 * 60 + 300;

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top), ui::TwipsToPixelsX(width),
                 ui::TwipsToPixelsY(height));
}

// value / 100 rounded to the nearest whole number, a tie to the even one.
int hundredthsHalfEven(int value)
{
    const int whole = value / 100;
    const int rest = value % 100;
    if (rest > 50 || (rest == 50 && whole % 2 != 0))
        return whole + 1;
    return whole;
}

// The colour of the scale at p per cent: red 255 - p x 2.55, blue p x 2.55, no green.
uint32_t scaleColour(int percent)
{
    const uint32_t red = static_cast<uint32_t>(hundredthsHalfEven(25500 - percent * 255));
    const uint32_t blue = static_cast<uint32_t>(hundredthsHalfEven(percent * 255));
    return red | (blue << 16);
}

QPointer<progress>& sharedWindow()
{
    static QPointer<progress> window;
    return window;
}

} // namespace

FloodBar::FloodBar(QWidget* parent) : QWidget(parent)
{
}

void FloodBar::SetFloodPercent(int16_t percent)
{
    m_percent = std::clamp<int16_t>(percent, 0, 100);
    update();
}

void FloodBar::SetFloodColor(uint32_t colour)
{
    m_colour = colour;
    update();
}

void FloodBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::Panel;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const QString text = QStringLiteral("%1%").arg(m_percent);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignCenter, text);
    if (m_percent <= 0)
        return;
    QRect filled = inside;
    filled.setWidth(inside.width() * m_percent / 100);
    const QColor colour = ui::ColourFromNumber(m_colour);
    painter.fillRect(filled, colour);
    painter.setClipRect(filled);
    painter.setPen(colour.lightness() < 128 ? Qt::white : Qt::black);
    painter.drawText(inside, Qt::AlignCenter, text);
}

progress::progress(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("progress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    setWindowTitle(ui::AppTitle());

    lblCaption = new CaptionLabel(this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setGeometry(twipsRect(60, 60, 5355, 240));
    lblCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    lblCaption->setFont(font);
    lblCaption->SetChangeHandler([this] { lblCaption->repaint(); });

    FloodPanel = new FloodBar(this);
    FloodPanel->setObjectName(QStringLiteral("FloodPanel"));
    FloodPanel->setGeometry(twipsRect(60, 360, 5355, 255));

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsRect(2160, 720, 1395, 375));
    cmdCancel->setDefault(true);
    cmdCancel->installEventFilter(this);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancelPressed(); });

    for (CaptionLabel** label : {&Min, &Max, &Display}) {
        *label = new CaptionLabel(this);
        (*label)->hide();
    }
    Min->setObjectName(QStringLiteral("Min"));
    Max->setObjectName(QStringLiteral("Max"));
    Display->setObjectName(QStringLiteral("Display"));
    Display->SetChangeHandler([this] { displayChanged(); });

    setCancelOption(false);
}

progress& progress::Shared()
{
    QPointer<progress>& window = sharedWindow();
    if (!window)
        window = new progress();
    return *window;
}

void progress::UnloadShared()
{
    delete sharedWindow().data();
}

progress::CancelOptionProperty& progress::CancelOptionProperty::operator=(bool value)
{
    m_window.setCancelOption(value);
    return *this;
}

progress::CancelOptionProperty::operator bool() const
{
    return m_window.m_cancelOption;
}

void progress::setCancelOption(bool value)
{
    m_cancelOption = value;
    cmdCancel->setVisible(value);
    cmdCancel->setEnabled(value);
    setFixedSize(ui::TwipsToPixelsX(kInnerWidth),
                 ui::TwipsToPixelsY((value ? kTallHeight : kShortHeight) - kFrameHeight));
}

void progress::cancelPressed()
{
    cmdCancel->setEnabled(false);
    m_cancelOption = false;
}

void progress::displayChanged()
{
    const double low = Min->Number();
    const double high = Max->Number();
    const double position = Display->Number();
    double percent = 0;
    if (high - low != 0)
        percent = vbrt::RoundHalfEven((position - low) / (high - low) * 100);
    if (!(percent >= 0)) // also a result that is not a number
        percent = 0;
    const auto shown = static_cast<int16_t>(std::min(percent, 100.0));
    if (shown != m_lastPercentage) {
        FloodPanel->SetFloodPercent(shown);
        FloodPanel->SetFloodColor(FixedColourBar ? BarColour : scaleColour(shown));
        m_lastPercentage = shown;
    }
    FloodPanel->repaint();
}

void progress::SetNonFloater()
{
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool wasVisible = isVisible();
    const QRect geometry = this->geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, false); // this hides the window
    if (wasVisible) {
        setGeometry(geometry);
        show();
    }
}

void progress::Show()
{
    if (isMinimized())
        showNormal();
    show();
    if (!isVisible())
        return;
    repaint();
    lblCaption->repaint();
    vbrt::DoEvents();
}

void progress::setVisible(bool visible)
{
    if (visible && ui::Unattended())
        return;
    QDialog::setVisible(visible);
}

bool progress::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (isMinimized())
            showNormal();
        repaint();
        lblCaption->repaint();
    }
    return QDialog::event(event);
}

bool progress::eventFilter(QObject* watched, QEvent* event)
{
    // Key presses reach the window before its button.
    if (watched == cmdCancel && event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void progress::keyPressEvent(QKeyEvent* event)
{
    // Any key cancels while cancelling is offered; keys never do anything else here.
    if (m_cancelOption)
        cancelPressed();
    event->accept();
}

void progress::closeEvent(QCloseEvent* event)
{
    // The caller still drives the window: closing it asks to stop when that is offered.
    if (m_cancelOption)
        cancelPressed();
    event->ignore();
}

void progress::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

void progress::reject()
{
    // Escape is a key press like any other (see keyPressEvent); nothing hides the window but the
    // caller.
}

namespace {

const vbrt::HolderReset resetSharedProgress(QStringLiteral("progress::Shared"), progress::UnloadShared,
                                            vbrt::ResetStage::Objects);

} // namespace
