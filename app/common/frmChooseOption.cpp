#include "app/common/frmChooseOption.h"

#include "app/common/GeneralFunctionsTime.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kLineHeight = 375;
constexpr int32_t kImageSize = 240;
constexpr int32_t kDesignLeft = 45;
constexpr int32_t kDesignTop = 45;
constexpr int32_t kDesignWidth = 2505;
constexpr int32_t kClosedHeight = 10;
constexpr int32_t kRollStep = 200;
constexpr double kRollWait = 0.00001;

QColor systemColour(uint32_t index)
{
    return ui::ColourFromNumber(ui::kSystemColourFlag | index);
}

} // namespace

frmChooseOption::Panel::Panel(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void frmChooseOption::Panel::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void frmChooseOption::Panel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect().adjusted(4, 0, -2, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, palette(),
                          isEnabled(), m_caption, foregroundRole());
}

frmChooseOption::frmChooseOption(QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmChooseOption"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, systemColour(ui::scButtonFace));
    setPalette(palette);

    for (int i = 0; i < kLines; ++i) {
        Panel* picture = new Panel(this);
        picture->setObjectName(QStringLiteral("pnlMenuPicture(%1)").arg(i));
        picture->setFrameShape(QFrame::NoFrame);
        picture->installEventFilter(this);
        pnlMenuPicture[static_cast<size_t>(i)] = picture;

        QLabel* image = new QLabel(picture);
        image->setObjectName(QStringLiteral("imgMenuPicture(%1)").arg(i));
        image->setScaledContents(true);
        image->setMouseTracking(true);
        image->installEventFilter(this);
        imgMenuPicture[static_cast<size_t>(i)] = image;

        Panel* option = new Panel(this);
        option->setObjectName(QStringLiteral("pnlMenuOption(%1)").arg(i));
        option->setFrameShape(QFrame::Panel);
        option->setFrameShadow(QFrame::Raised);
        option->setLineWidth(1);
        option->installEventFilter(this);
        pnlMenuOption[static_cast<size_t>(i)] = option;
    }
    imgMenuPicture[kCloseLine]->setPixmap(ui::Picture(QStringLiteral("close"), QSize(16, 16)));

    lineCloseDark = new QWidget(this);
    lineCloseDark->setObjectName(QStringLiteral("lineCloseDark"));
    lineCloseDark->setAutoFillBackground(true);
    lineCloseLight = new QWidget(this);
    lineCloseLight->setObjectName(QStringLiteral("lineCloseLight"));
    lineCloseLight->setAutoFillBackground(true);
    QPalette dark = lineCloseDark->palette();
    dark.setColor(QPalette::Window, QColor(64, 64, 64));
    lineCloseDark->setPalette(dark);
    QPalette light = lineCloseLight->palette();
    light.setColor(QPalette::Window, Qt::white);
    lineCloseLight->setPalette(light);

    // Takes the keyboard while the menu is open; it sits under the lines, out of sight.
    picFocusHolder = new QWidget(this);
    picFocusHolder->setObjectName(QStringLiteral("picFocusHolder"));
    picFocusHolder->setFocusPolicy(Qt::StrongFocus);
    picFocusHolder->setGeometry(0, 0, 1, 1);
    picFocusHolder->lower();
    picFocusHolder->installEventFilter(this);

    Form_Load();
}

frmChooseOption::~frmChooseOption() = default;

frmChooseOption& frmChooseOption::Shared()
{
    static QPointer<frmChooseOption> shared;
    if (!shared) {
        shared = new frmChooseOption(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { delete shared.data(); });
    }
    return *shared;
}

int32_t frmChooseOption::frameTwips() const
{
    return static_cast<int32_t>(std::lround(2 * frameWidth() * ui::TwipsPerPixelY()));
}

int32_t frmChooseOption::innerWidthTwips() const
{
    return static_cast<int32_t>(std::lround((width() - 2 * frameWidth()) * ui::TwipsPerPixelX()));
}

int32_t frmChooseOption::InnerHeightTwips() const
{
    return m_height - frameTwips();
}

void frmChooseOption::setHeight(int32_t twips)
{
    m_height = twips;
    resize(width(), std::max(1, ui::TwipsToPixelsY(twips)));
}

void frmChooseOption::Place(int32_t left, int32_t top, int32_t width)
{
    move(ui::TwipsToPixelsX(left), ui::TwipsToPixelsY(top));
    resize(std::max(1, ui::TwipsToPixelsX(width)), this->height());
}

void frmChooseOption::Form_Load()
{
    // The loaded state: design place and width, closed, nothing highlighted.
    Place(kDesignLeft, kDesignTop, kDesignWidth);
    setHeight(kClosedHeight);
    m_highlighted = -1;
    for (int i = 0; i < kLines; ++i) {
        placeLine(i, 0);
        if (i != kCloseLine) {
            pnlMenuOption[static_cast<size_t>(i)]->SetCaption(QString());
            imgMenuPicture[static_cast<size_t>(i)]->clear();
        }
        setLineColours(i, false);
    }
    pnlMenuOption[kCloseLine]->SetCaption(QStringLiteral("Close Men&u"));
    m_fullHeight = kLineHeight + 0 + frameTwips();
}

void frmChooseOption::placeLine(int index, int32_t top)
{
    // Both panels are a line high; the picture cell is square, the text cell takes the rest of
    // the inner width; the image is centred in its cell.
    const int offset = frameWidth();
    const int y = offset + ui::TwipsToPixelsY(top);
    const int height = ui::TwipsToPixelsY(kLineHeight);
    const int pictureWidth = ui::TwipsToPixelsX(kLineHeight);
    Panel* picture = pnlMenuPicture[static_cast<size_t>(index)];
    picture->setGeometry(offset, y, pictureWidth, height);
    Panel* option = pnlMenuOption[static_cast<size_t>(index)];
    option->setGeometry(offset + pictureWidth, y, std::max(1, width() - 2 * offset - pictureWidth), height);
    const int imageSize = ui::TwipsToPixelsX(kImageSize);
    imgMenuPicture[static_cast<size_t>(index)]->setGeometry((pictureWidth - imageSize) / 2, (height - imageSize) / 2,
                                                            imageSize, imageSize);
}

void frmChooseOption::setLineColours(int index, bool highlighted)
{
    if (index < 0 || index >= kLines)
        return;
    const QColor background = systemColour(highlighted ? ui::scActiveTitleBar : ui::scButtonFace);
    const QColor text = systemColour(highlighted ? ui::scTitleBarText : ui::scButtonText);
    for (Panel* panel : {pnlMenuPicture[static_cast<size_t>(index)], pnlMenuOption[static_cast<size_t>(index)]}) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::WindowText, text);
        panel->setPalette(palette);
    }
}

void frmChooseOption::Update()
{
    // The menu keeps the width it was given unless a caption needs more: then it widens to the
    // widest caption (as the panel draws it, inside its frame, 4 pixels in from the left and 2
    // from the right).
    int needed = width();
    const int pictureWidth = ui::TwipsToPixelsX(kLineHeight);
    for (const Panel* option : pnlMenuOption) {
        if (option->Caption().isEmpty())
            continue;
        const int text = option->fontMetrics().size(Qt::TextShowMnemonic, option->Caption()).width();
        needed = std::max(needed, 2 * frameWidth() + pictureWidth + 2 * option->frameWidth() + 4 + text + 2);
    }
    if (needed > width())
        resize(needed, height());

    int32_t top = 0;
    for (int i = 0; i < kCloseLine; ++i) {
        setLineColours(i, false);
        const bool shown = !pnlMenuOption[static_cast<size_t>(i)]->Caption().isEmpty();
        if (shown) {
            placeLine(i, top);
            top += kLineHeight;
        }
        pnlMenuPicture[static_cast<size_t>(i)]->setVisible(shown);
        pnlMenuOption[static_cast<size_t>(i)]->setVisible(shown);
    }
    setLineColours(kCloseLine, false);
    const int offset = frameWidth();
    const int innerWidth = std::max(1, width() - 2 * offset);
    lineCloseDark->setGeometry(offset, offset + ui::TwipsToPixelsY(top + 30), innerWidth, 1);
    lineCloseLight->setGeometry(offset, offset + ui::TwipsToPixelsY(top + 45), innerWidth, 1);
    placeLine(kCloseLine, top + 60);
    m_fullHeight = kLineHeight + (top + 60) + frameTwips();
}

int16_t frmChooseOption::GetFullHeight(const std::array<QString, kOptions>& captions) const
{
    int32_t height = 0;
    for (const QString& caption : captions) {
        if (!caption.trimmed().isEmpty())
            height += kLineHeight;
    }
    return static_cast<int16_t>(height + 60 + kLineHeight + frameTwips());
}

int16_t frmChooseOption::Display(const std::array<QString, kOptions>& captions,
                                 const std::array<QPixmap, kOptions>& pictures)
{
    if (ui::Unattended()) {
        QStringList shown;
        for (const QString& caption : captions) {
            if (!caption.trimmed().isEmpty())
                shown << caption.trimmed();
        }
        ui::ReportUnattended(QStringLiteral("ChooseOption"), QString(), shown.join(QStringLiteral(", ")),
                             QStringLiteral("Close Menu"));
        return -1;
    }

    QCoreApplication::processEvents();
    for (int i = 0; i < kOptions; ++i) {
        pnlMenuOption[static_cast<size_t>(i)]->SetCaption(captions[static_cast<size_t>(i)].trimmed());
        const QPixmap& picture = pictures[static_cast<size_t>(i)];
        if (picture.isNull())
            imgMenuPicture[static_cast<size_t>(i)]->clear();
        else
            imgMenuPicture[static_cast<size_t>(i)]->setPixmap(picture);
    }
    setHeight(kClosedHeight);
    m_highlighted = -1;
    Update();
    Tag.clear();

    show();
    activateWindow();

    // Unroll; a click elsewhere may already have closed the menu again.
    while (isVisible() && m_height < m_fullHeight) {
        setHeight(m_height + std::min(kRollStep, m_fullHeight - m_height));
        GeneralFunctions::SleepSeconds(kRollWait);
    }
    if (isVisible()) {
        picFocusHolder->setFocus();
        repaint();
    }
    if (isVisible()) {
        QEventLoop wait;
        m_wait = &wait;
        wait.exec();
        m_wait = nullptr;
    }

    const QString tag = Tag.trimmed();
    const int16_t result =
        tag.isEmpty() ? int16_t{-1} : static_cast<int16_t>(std::clamp(vbrt::Val(tag), -1.0, double(kLines - 1)));
    Form_Load(); // unload: back to the loaded state
    return result;
}

void frmChooseOption::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_wait)
        m_wait->quit();
}

void frmChooseOption::pnlMenuOption_Click(int index)
{
    Tag = index == kCloseLine ? QString() : QString::number(index);
    setHeight(kClosedHeight);
    hide();
}

void frmChooseOption::pnlMenuOption_MouseMove(int index)
{
    if (index == m_highlighted)
        return;
    if (m_highlighted >= 0)
        setLineColours(m_highlighted, false);
    setLineColours(index, true);
    m_highlighted = static_cast<int16_t>(index);
}

bool frmChooseOption::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const auto visible = [this](int i) { return !pnlMenuOption[static_cast<size_t>(i)]->isHidden(); };
    switch (key) {
    case Qt::Key_Up: {
        int i = m_highlighted;
        do {
            --i;
            if (i < 0)
                i = kLines - 1;
        } while (!visible(i));
        pnlMenuOption_MouseMove(i);
        return true;
    }
    case Qt::Key_Down: {
        int i = m_highlighted;
        do {
            ++i;
            if (i > kLines - 1)
                i = 0;
        } while (!visible(i));
        pnlMenuOption_MouseMove(i);
        return true;
    }
    case Qt::Key_Escape:
        pnlMenuOption_Click(kCloseLine);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pnlMenuOption_Click(m_highlighted);
        return true;
    default:
        break;
    }
    // The letter keys and the digit keys of the main keyboard choose the first line whose
    // underlined character they are.
    const bool letterOrDigit = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!letterOrDigit || (modifiers & Qt::KeypadModifier))
        return false;
    const QChar pressed = QChar(key).toUpper();
    for (int i = 0; i < kLines; ++i) {
        const QString caption = pnlMenuOption[static_cast<size_t>(i)]->Caption();
        const qsizetype amp = caption.indexOf(u'&');
        if (amp >= 0 && amp + 1 < caption.size() && caption[amp + 1].toUpper() == pressed) {
            pnlMenuOption_Click(i);
            return true;
        }
    }
    return false;
}

void frmChooseOption::keyPressEvent(QKeyEvent* event)
{
    if (!Form_KeyDown(event->key(), event->modifiers()))
        QFrame::keyPressEvent(event);
}

int frmChooseOption::lineOf(QObject* watched) const
{
    for (int i = 0; i < kLines; ++i) {
        const auto index = static_cast<size_t>(i);
        if (watched == pnlMenuOption[index] || watched == pnlMenuPicture[index] || watched == imgMenuPicture[index])
            return i;
    }
    return -1;
}

bool frmChooseOption::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == picFocusHolder && type == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
    } else if (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        const int line = lineOf(watched);
        if (line >= 0) {
            if (type == QEvent::MouseMove)
                pnlMenuOption_MouseMove(line);
            else if (static_cast<QWidget*>(watched)->rect().contains(
                         static_cast<QMouseEvent*>(event)->position().toPoint()))
                pnlMenuOption_Click(line);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void frmChooseOption::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        Form_Deactivate();
}

void frmChooseOption::Form_Deactivate()
{
    if (!isVisible() || m_rollingUp)
        return;
    m_rollingUp = true;
    while (isVisible() && InnerHeightTwips() > kClosedHeight) {
        setHeight(std::max(kClosedHeight, m_height - kRollStep));
        GeneralFunctions::SleepSeconds(kRollWait);
    }
    m_rollingUp = false;
    hide();
}
