/*
 * Draws a strip with a caption on the left and a time box on the right, which shows the time of
 * day, the time left in the hour, or that time less the AutoPlay item's length. Property setters
 * such as SetCaption store a value, ask for a redraw and send PropertyChanged. ClockTick repaints
 * the time box when its text differs from m_lastTimeText, while Render composes the whole strip.
 * Panel pictures and default colours come from a shared renderer, which the constructor fetches
 * before InitProperties or ReadProperties can use it. The drop size is kept in pixels and handed
 * out in twips.
 */
#include "controls/graphics/uClockStrip.h"

#include "app/common/GeneralFunctionsText.h"
#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cDateHelper.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/cStringHelper.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"
#include "platform/ui/InputCodes.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QDate>
#include <QDragEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kDefaultDropHeight = 25;
constexpr int kDefaultDropWidth = 200;
// The number in the comment has blue in its high byte: 0xD0 is blue 208, 0xA8 green 168 and 0x9F
// red 159.
const QColor kLogoTransparent(159, 168, 208); // 0xD0A89F

int roundEven(double value)
{
    return static_cast<int>(vbrt::RoundHalfEven(value));
}

QColor colour(int32_t number)
{
    return ui::ColourFromNumber(static_cast<uint32_t>(number));
}

QFont defaultFont(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Takes a number from the variant and leaves out untouched on failure. Text and byte arrays are
// refused even when Qt could convert them. The range runs up to the unsigned maximum so that
// colours held as unsigned numbers pass; 4294967295 comes out as -1.
bool intValue(const QVariant& value, int32_t& out)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::QString ||
        value.metaType().id() == QMetaType::QByteArray)
        return false;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok || number < INT32_MIN || number > UINT32_MAX)
        return false;
    out = static_cast<int32_t>(number);
    return true;
}

int32_t readInt(const ui::PropertyBag& bag, const char* name, int32_t fallback)
{
    int32_t value = fallback;
    return intValue(bag.ReadProperty(QLatin1String(name), fallback), value) ? value : fallback;
}

// A number works as a flag too, with 0 false and the rest, such as -1, true; text gives the
// fallback.
bool readBool(const ui::PropertyBag& bag, const char* name, bool fallback)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), fallback);
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    int32_t number = 0;
    return intValue(value, number) ? number != 0 : fallback;
}

QFont readFont(const ui::PropertyBag& bag, const char* name, const QFont& held)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), held);
    return value.metaType().id() == QMetaType::QFont ? value.value<QFont>() : held;
}

// The longest leading part of `text` at most `width` wide; the whole text when not even one
// character fits.
QString fitted(const QFontMetricsF& metrics, const QString& text, int width)
{
    const QString part = GeneralFunctions::FitTextToWidth(metrics, text, width);
    return part.isEmpty() ? text : part;
}

int textWidth(const QFontMetricsF& metrics, const QString& text)
{
    return roundEven(metrics.horizontalAdvance(text));
}

int textHeight(const QFontMetricsF& metrics)
{
    return roundEven(metrics.height());
}

} // namespace

uClockStrip::uClockStrip(QWidget* parent) : QWidget(parent), m_clock(SystemSecondsSinceMidnight)
{
    // Render fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    resize(ui::TwipsToPixelsX(6450), ui::TwipsToPixelsY(765));

    // The timers get their intervals here but are started elsewhere, the clock by showEvent and
    // the other by SetAutoPlay. Four checks a second keep the shown second no more than about a
    // quarter second late.
    tmrClock.setInterval(250);
    tmrAutoPlay.setInterval(100);
    connect(&tmrClock, &QTimer::timeout, this, &uClockStrip::ClockTick);
    connect(&tmrAutoPlay, &QTimer::timeout, this, &uClockStrip::AutoPlayTick);

    mnuPopupClock = new QMenu(QStringLiteral("mnuPopupClock"), this);
    mnuDisplayClock = mnuPopupClock->addAction(QStringLiteral("Display: &Clock"));
    mnuDisplayCountDown = mnuPopupClock->addAction(QStringLiteral("Display: Time remaining until end of hour"));
    mnuAutoPlayItemSep = mnuPopupClock->addSeparator();
    mnuDisplayAutoPlayItem = mnuPopupClock->addAction(QStringLiteral("Display: AutoPlay: (No Cart loaded)"));
    mnuAutoPlayRemove = mnuPopupClock->addAction(QStringLiteral("Remove the Auto-Play item"));
    for (QAction* entry : {mnuDisplayClock, mnuDisplayCountDown, mnuDisplayAutoPlayItem})
        entry->setCheckable(true);
    mnuDisplayAutoPlayItem->setEnabled(false);
    mnuAutoPlayRemove->setVisible(false);
    connect(mnuDisplayClock, &QAction::triggered, this, [this] { SetClockDisplayMode(cdmNormal); });
    connect(mnuDisplayCountDown, &QAction::triggered, this, [this] { SetClockDisplayMode(cdmCountDown); });
    connect(mnuDisplayAutoPlayItem, &QAction::triggered, this, [this] { SetClockDisplayMode(cdmAutoPlay); });
    // Tested when the entry is chosen, since the item can be replaced or taken away after the menu
    // was built.
    connect(mnuAutoPlayRemove, &QAction::triggered, this, [this] {
        if (clsAutoPlay)
            clsAutoPlay->ClearItem();
    });

    // While this is set, rendererFactorsChanged takes over pictures and colours without asking for
    // a redraw.
    m_starting = true;
    LocalisationFN::InitLocalisation(true);
    SetGraphicsRenderer(GraphicFunctions::GetGlobalRenderer());
    // No mode yet, so the first SetClockDisplayMode with a real mode is not taken as unchanged and
    // does its full work.
    m_mode = -1;
    m_starting = false;
}

// Timers and connections are stopped before the things they use are dropped. The strip lets go of
// its own renderer reference before it releases the global one, the counterpart of
// GetGlobalRenderer in the constructor.
uClockStrip::~uClockStrip()
{
    tmrAutoPlay.stop();
    tmrClock.stop();
    disconnect(m_autoPlayConnection);
    clsAutoPlay = nullptr;
    m_panelPicture = QImage();
    m_wavePicture = QImage();
    disconnect(m_rendererConnection);
    clsRenderer.reset();
    GraphicFunctions::ReleaseGlobalRenderer();
}

// An empty function brings back the system clock, so CurrentTimeText can call m_clock without a
// test.
void uClockStrip::SetClock(DayClock clock)
{
    m_clock = clock ? std::move(clock) : DayClock(SystemSecondsSinceMidnight);
}

// ---- Properties ---------------------------------------------------------------------------------

void uClockStrip::InitProperties()
{
    m_captionFont = defaultFont(12, true);
    m_subTitleFont = defaultFont(8, false);
    m_timeFont = defaultFont(24, true);
    m_dropHeight = kDefaultDropHeight;
    m_dropWidth = kDefaultDropWidth;
    // The colours start out equal to the renderer's text colour and follow it when it changes.
    m_captionColour = m_subTitleColour = m_timeColour = clsRenderer->TextColour();
    m_captionFollows = m_subTitleFollows = m_timeFollows = true;
    m_subTitle = cdsNo;
    m_displayLogo = true;
    m_displayTopEdge = true;
    m_caption.clear();
    // Last, because it runs ClockTick, whose repaint area depends on the drop width and logo flag
    // set above.
    SetClockDisplayMode(cdmNormal);
}

void uClockStrip::ReadProperties(const ui::PropertyBag& bag)
{
    m_captionFont = readFont(bag, "CaptionFont", m_captionFont);
    m_subTitleFont = readFont(bag, "SubTitleFont", m_subTitleFont);
    m_timeFont = readFont(bag, "TimeFont", m_timeFont);
    m_subTitle = readInt(bag, "ClockDisplayCaption", cdsNo);
    m_displayLogo = readBool(bag, "DisplayLogo", true);
    const QVariant caption = bag.ReadProperty(QStringLiteral("Caption"), QString());
    m_caption = caption.metaType().id() == QMetaType::QString ? caption.toString() : QString();
    // Whole pixels; a negative or absurd size reads as its default.
    const auto pixels = [&](const char* name, int fallback) {
        const int32_t value = readInt(bag, name, fallback);
        return value >= 0 && value <= 100000 ? value : fallback;
    };
    m_dropHeight = pixels("DropHeight", kDefaultDropHeight);
    m_dropWidth = pixels("DropWidth", kDefaultDropWidth);
    m_displayTopEdge = readBool(bag, "DisplayTopEdge", true);
    const int32_t text = clsRenderer->TextColour();
    m_captionColour = readInt(bag, "CaptionTextColour", text);
    m_subTitleColour = readInt(bag, "SubTitleTextColour", text);
    m_timeColour = readInt(bag, "TimeTextColour", text);
    // The follow flags are not stored but worked out again: a colour equal to the renderer's text
    // colour counts as following it, anything else stays fixed.
    m_captionFollows = m_captionColour == text;
    m_subTitleFollows = m_subTitleColour == text;
    m_timeFollows = m_timeColour == text;
    SetClockDisplayMode(readInt(bag, "ClockDisplayMode", cdmNormal));
}

void uClockStrip::WriteProperties(ui::PropertyBag& bag) const
{
    const auto write = [&bag](const char* name, const QVariant& value, const QVariant& defaultValue) {
        try {
            bag.WriteProperty(QLatin1String(name), value, defaultValue);
        } catch (...) {
        }
    };
    write("CaptionFont", m_captionFont, QFont());
    write("SubTitleFont", m_subTitleFont, QFont());
    write("TimeFont", m_timeFont, QFont());
    write("ClockDisplayCaption", m_subTitle, 0);
    write("DisplayLogo", m_displayLogo, true);
    write("Caption", m_caption, QString());
    write("DropHeight", m_dropHeight, kDefaultDropHeight);
    write("DropWidth", m_dropWidth, kDefaultDropWidth);
    write("DisplayTopEdge", m_displayTopEdge, true);
    const int32_t text = clsRenderer->TextColour();
    write("CaptionTextColour", m_captionColour, text);
    write("SubTitleTextColour", m_subTitleColour, text);
    write("TimeTextColour", m_timeColour, text);
    write("ClockDisplayMode", m_mode, 0);
}

void uClockStrip::requestRedraw()
{
    // Counts requests, not paints: Qt can merge several update() calls into one paint event.
    ++m_redrawRequests;
    update();
}

void uClockStrip::changeNotice(const QString& name)
{
    Q_EMIT PropertyChanged(name);
}

void uClockStrip::SetCaptionFont(const QFont& font)
{
    m_captionFont = font;
    requestRedraw();
    changeNotice(QStringLiteral("CaptionFont"));
}

void uClockStrip::SetSubTitleFont(const QFont& font)
{
    m_subTitleFont = font;
    requestRedraw();
    changeNotice(QStringLiteral("SubTitleFont"));
}

void uClockStrip::SetTimeFont(const QFont& font)
{
    m_timeFont = font;
    requestRedraw();
    changeNotice(QStringLiteral("TimeFont"));
}

void uClockStrip::SetCaptionTextColour(int32_t colour)
{
    m_captionColour = colour;
    // Setting the renderer's own text colour makes the caption follow later renderer changes
    // again; another colour pins it. The parameter hides the file's colour() helper inside this
    // method.
    m_captionFollows = colour == clsRenderer->TextColour();
    requestRedraw();
    changeNotice(QStringLiteral("CaptionTextColour"));
}

void uClockStrip::SetSubTitleTextColour(int32_t colour)
{
    m_subTitleColour = colour;
    m_subTitleFollows = colour == clsRenderer->TextColour();
    requestRedraw();
    changeNotice(QStringLiteral("SubTitleTextColour"));
}

void uClockStrip::SetTimeTextColour(int32_t colour)
{
    m_timeColour = colour;
    m_timeFollows = colour == clsRenderer->TextColour();
    requestRedraw();
    changeNotice(QStringLiteral("TimeTextColour"));
}

int32_t uClockStrip::DropHeight() const
{
    return roundEven(m_dropHeight * ui::TwipsPerPixelY());
}

int32_t uClockStrip::DropWidth() const
{
    return roundEven(m_dropWidth * ui::TwipsPerPixelX());
}

// Takes twips, limits them to 6 to 10000 and keeps whole pixels, so the value read back can
// differ: at 15 twips a pixel, 110 becomes 7 pixels and DropWidth returns 105.
void uClockStrip::SetDropWidth(int32_t twips)
{
    const int32_t limited = StringHelper().ClampLong(twips, 6, 10000);
    m_dropWidth = roundEven(limited / ui::TwipsPerPixelX());
    requestRedraw();
    changeNotice(QStringLiteral("DropWidth"));
}

void uClockStrip::SetClockDisplayMode(int32_t mode)
{
    if (mode == m_mode)
        return;
    // Forgetting the old text makes ClockTick repaint even if the new mode happens to give the
    // same text.
    m_lastTimeText.clear();
    m_mode = mode;
    if (mode >= cdmNormal && mode <= cdmAutoPlay) {
        mnuDisplayClock->setChecked(mode == cdmNormal);
        mnuDisplayCountDown->setChecked(mode == cdmCountDown);
        mnuDisplayAutoPlayItem->setChecked(mode == cdmAutoPlay);
    }
    ClockTick();
    changeNotice(QStringLiteral("ClockDisplayMode"));
    Q_EMIT ClockDisplayModeChanged(mode);
}

void uClockStrip::SetDisplayTopEdge(bool display)
{
    m_displayTopEdge = display;
    requestRedraw();
    changeNotice(QStringLiteral("DisplayTopEdge"));
}

void uClockStrip::SetClockDisplayCaption(int32_t subTitle)
{
    if (subTitle == m_subTitle)
        return;
    m_subTitle = subTitle;
    m_lastTimeText.clear();
    requestRedraw();
    changeNotice(QStringLiteral("ClockDisplayCaption"));
}

void uClockStrip::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    requestRedraw();
    changeNotice(QStringLiteral("Caption"));
}

void uClockStrip::SetDisplayLogo(bool display)
{
    m_displayLogo = display;
    requestRedraw();
    changeNotice(QStringLiteral("DisplayLogo"));
}

void uClockStrip::SetAutoPlay(cAutoPlay* item)
{
    disconnect(m_autoPlayConnection);
    clsAutoPlay = item;
    if (item) {
        m_autoPlayConnection = connect(item, &cAutoPlay::Changed, this, &uClockStrip::autoPlayChanged);
        tmrAutoPlay.start();
        // The signal reports later changes, so the menu is brought up to date by hand for what the
        // item holds now.
        autoPlayChanged(item->Reference(), item->Caption(), item->Length());
    } else {
        tmrAutoPlay.stop();
    }
}

void uClockStrip::autoPlayChanged(const QString& reference, const QString& caption, float)
{
    mnuDisplayAutoPlayItem->setVisible(true);
    mnuAutoPlayItemSep->setVisible(true);
    // An empty reference means no item is loaded: the entry stays visible but greyed, and the
    // remove entry disappears. The length parameter is unnamed because CurrentTimeText asks the
    // item for it.
    if (reference.isEmpty()) {
        mnuDisplayAutoPlayItem->setText(QStringLiteral("Display: (AutoPlay) (No Cart loaded)"));
        mnuDisplayAutoPlayItem->setEnabled(false);
        mnuAutoPlayRemove->setVisible(false);
    } else {
        mnuDisplayAutoPlayItem->setText(QStringLiteral("Display: (AutoPlay) ") + caption);
        mnuDisplayAutoPlayItem->setEnabled(true);
        mnuAutoPlayRemove->setVisible(true);
    }
}

void uClockStrip::SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer)
{
    if (!renderer)
        return;
    disconnect(m_rendererConnection);
    clsRenderer = renderer;
    m_rendererConnection =
        connect(renderer.get(), &cGraphicsRenderer::FactorsChanged, this, &uClockStrip::rendererFactorsChanged);
    m_logoPicture = QImage();
    m_logoWidth = m_logoHeight = 0;
    if (const auto holder = renderer->GraphicsHolder(); holder && !holder->picLogo.isNull()) {
        m_logoWidth = holder->picLogo.width();
        m_logoHeight = holder->picLogo.height();
        // This format has four bytes a pixel, so a line can be walked as QRgb values. Pixels in
        // the logo's key colour become 0, fully transparent, whatever alpha they had.
        QImage logo = holder->picLogo.convertToFormat(QImage::Format_ARGB32);
        const QRgb transparent = kLogoTransparent.rgb();
        for (int y = 0; y < logo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(logo.scanLine(y));
            for (int x = 0; x < logo.width(); ++x)
                if ((line[x] | 0xFF000000u) == transparent)
                    line[x] = 0;
        }
        m_logoPicture = logo;
    }
    // The new renderer's current pictures and colours are fetched now, since the signal reports
    // later changes alone.
    rendererFactorsChanged();
}

void uClockStrip::rendererFactorsChanged()
{
    if (const auto holder = clsRenderer->GraphicsHolder()) {
        m_panelPicture = holder->picRenderPanels;
        m_wavePicture = holder->picRenderWave;
    }
    const int32_t text = clsRenderer->TextColour();
    // A colour tracks the renderer while its flag is set; one that was given a value of its own is
    // left alone.
    if (m_captionFollows)
        m_captionColour = text;
    if (m_subTitleFollows)
        m_subTitleColour = text;
    if (m_timeFollows)
        m_timeColour = text;
    if (!m_starting)
        requestRedraw();
}

// ---- Ticks ----------------------------------------------------------------------------------------

QString uClockStrip::CurrentTimeText() const
{
    // One reading: the hour and the seconds always agree.
    const double now = m_clock();
    const float left = SecondsLeftInHour(now);
    // Countdowns round up so that the last second is shown as 1 until it is over: 0.7 seconds left
    // gives 1. The time of day rounds down instead.
    const auto roundedUp = [](double seconds) { return std::ceil(seconds); };
    switch (m_mode) {
    case cdmNormal:
        return DateHelper().TimeText(std::floor(now), 2);
    case cdmCountDown:
        return DateHelper().TimeText(roundedUp(left), 2);
    case cdmAutoPlay: {
        // Counts down to the moment the item must start to end on the hour: with 600 seconds left
        // and a length of 215.5 the count is 384.5, rounded up to 385. It goes negative once the
        // item no longer fits.
        const double count = clsAutoPlay ? static_cast<float>(left - clsAutoPlay->Length()) : left;
        return DateHelper().TimeText(roundedUp(count), 202);
    }
    default:
        return QString();
    }
}

// The tick comes more often than the text changes, so comparing the text keeps repaints to about
// one a second. The update covers the time box alone; paintEvent still composes the full strip and
// Qt clips it to that area.
void uClockStrip::ClockTick()
{
    const QString text = CurrentTimeText();
    if (text == m_lastTimeText)
        return;
    m_lastTimeText = text;
    ++m_redrawRequests;
    update(TimeBox());
}

void uClockStrip::AutoPlayTick()
{
    if (clsAutoPlay)
        clsAutoPlay->Check();
}

void uClockStrip::UpdateDisplay()
{
    requestRedraw();
}

// ---- Drawing ------------------------------------------------------------------------------------

QRect uClockStrip::TimeBox() const
{
    placeLogo();
    const int left = width() - m_dropWidth - 6;
    const int right = m_displayLogo ? m_logoLeft - 1 : width() - 4;
    // QRect corners are inclusive, hence the extra minus 1. A strip 430 by 51 with a drop width of
    // 200 and no logo gives left 224 and right 426, a box 202 wide and 45 high.
    return QRect(QPoint(left, 3), QPoint(right - 1, height() - 3 - 1));
}

int uClockStrip::CaptionWidth() const
{
    placeLogo();
    return (m_displayLogo ? m_logoLeft : width()) - m_dropWidth - 6;
}

QString uClockStrip::DrawnCaption() const
{
    return fitted(QFontMetricsF(m_captionFont, this), m_caption, CaptionWidth());
}

void uClockStrip::placeLogo() const
{
    // A hidden widget gets its resize events only when shown: the position follows the size
    // whenever it is asked for.
    m_logoTop = roundEven((height() - m_logoHeight) / 2.0);
    // The margin to the right equals the margin above: a logo 60 by 31 in a strip 430 by 51 sits
    // at top 10 and left 360.
    m_logoLeft = roundEven(double(width() - m_logoTop - m_logoWidth));
}

QPoint uClockStrip::LogoPosition() const
{
    placeLogo();
    return {m_logoLeft, m_logoTop};
}

QString uClockStrip::SubTitleText() const
{
    if (m_subTitle == cdsAutoPlay && clsAutoPlay)
        return clsAutoPlay->Caption();
    return vbrt::FormatDate(vbrt::DateToOleDay(QDate::currentDate()), QStringLiteral("dddddd"));
}

void uClockStrip::Render(QPainter& painter)
{
    const int W = width();
    const int H = height();
    const int DW = m_dropWidth;
    const int DH = m_dropHeight;
    placeLogo();
    // Composed off screen and copied in one step. A QImage of zero size would be null and could
    // not be painted on, hence at least one pixel each way.
    QImage frame(qMax(W, 1), qMax(H, 1), QImage::Format_RGB32);
    {
        // The inner block ends this painter before the frame is used as a source below.
        QPainter p(&frame);
        p.fillRect(QRect(0, 0, W, H), colour(clsRenderer->MainColour()));
        // The panel picture supplies 3 by 3 tiles: offsets 0 and 27 together pick corners, and an
        // offset of 3 picks an edge. The stretch helpers pull an edge tile along the gap between
        // from and to, where to is not included, and draw nothing if there is no gap.
        const auto piece = [&](int sx, int sy, int x, int y) {
            p.drawImage(QPoint(x, y), m_panelPicture, QRect(sx, sy, 3, 3));
        };
        const auto stretchX = [&](int sx, int sy, int from, int to, int y) {
            if (from < to)
                p.drawImage(QRect(from, y, to - from, 3), m_panelPicture, QRect(sx, sy, 3, 3));
        };
        const auto stretchY = [&](int sx, int sy, int from, int to, int x) {
            if (from < to)
                p.drawImage(QRect(x, from, 3, to - from), m_panelPicture, QRect(sx, sy, 3, 3));
        };
        piece(27, 27, W - 3, H - 3);
        piece(0, 27, W - 3 - DW, H - 3);
        piece(0, 0, 0, 0);
        piece(27, 0, W - 3, 0);
        if (m_displayTopEdge)
            stretchX(3, 0, 3, W - 3, 0);
        // The light area lies below the caption and left of the time panel. For a strip 430 by 51
        // with a drop of 200 by 25 it covers x 0 to 225 and y 26 to 50; the time panel's left edge
        // follows at x 227.
        p.fillRect(QRect(QPoint(0, H - DH), QPoint(W - DW - 4 - 1, H - 1)), colour(clsRenderer->LightColour()));
        piece(0, 27, 0, H - DH - 3);
        stretchX(3, 27, 3, W - DW - 3, H - DH - 3);
        stretchX(3, 27, W - DW, W - 3, H - 3);
        stretchY(0, 3, 3, H - DH - 3, 0);
        stretchY(0, 3, H - DH, H - 3, W - DW - 3);
        stretchY(27, 3, 3, H - 3, W - 3);
        p.drawImage(QPoint(W - DW - m_wavePicture.width(), H - m_wavePicture.height()), m_wavePicture);
        if (m_displayLogo && !m_logoPicture.isNull())
            p.drawImage(QPoint(m_logoLeft, m_logoTop), m_logoPicture);
    }
    painter.drawImage(QPoint(0, 0), frame);

    if (!m_caption.isEmpty()) {
        const QFontMetricsF metrics(m_captionFont, this);
        const QString text = DrawnCaption();
        if (!text.isEmpty()) {
            painter.setFont(m_captionFont);
            painter.setPen(colour(m_captionColour));
            // Centred in the part above the light area: height 51, drop height 25 and text height
            // 18 give 4.
            const int y = (H - DH - textHeight(metrics)) / 2;
            painter.drawText(QRect(9, y, textWidth(metrics, text) + 2, textHeight(metrics)),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
    // Remembering what is drawn here keeps the next ClockTick from repainting the same text.
    m_lastTimeText = CurrentTimeText();
    drawTimeBox(painter, m_lastTimeText);
}

void uClockStrip::drawTimeBox(QPainter& painter, const QString& text)
{
    const QRect box = TimeBox();
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // Drawing in an image of its own cuts text that is too wide at the box, so it cannot run over
    // the logo.
    QImage image(box.size(), QImage::Format_RGB32);
    const QColor main = colour(clsRenderer->MainColour());
    image.fill(main);
    {
        QPainter p(&image);
        const int bw = box.width();
        const int bh = box.height();
        const int centre = roundEven(bw / 2.0);
        const bool subTitle = m_subTitle != cdsNo;
        const QFontMetricsF timeMetrics(m_timeFont, this);
        const int left = centre - roundEven(textWidth(timeMetrics, text) / 2.0);
        // With a subtitle the time moves up to leave the bottom for that line; otherwise it is
        // centred.
        const int top = subTitle ? -2 : (bh - textHeight(timeMetrics)) / 2;
        p.setFont(m_timeFont);
        p.setPen(colour(m_timeColour));
        p.drawText(QRect(QPoint(left, top), QPoint(bw - 1, bh - 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   text);
        if (subTitle) {
            const QFontMetricsF metrics(m_subTitleFont, this);
            const QString line = fitted(metrics, SubTitleText(), bw);
            const int lineLeft = centre - roundEven(textWidth(metrics, line) / 2.0);
            p.setFont(m_subTitleFont);
            p.setPen(colour(m_subTitleColour));
            p.drawText(QRect(QPoint(lineLeft, bh - textHeight(metrics) + 1), QPoint(bw - 1, bh - 1)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
        }
    }
    painter.drawImage(box.topLeft(), image);
}

void uClockStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Render(painter);
}

// ---- Window events ------------------------------------------------------------------------------

void uClockStrip::resizeEvent(QResizeEvent*)
{
    placeLogo();
    requestRedraw();
    Q_EMIT Resize();
}

void uClockStrip::showEvent(QShowEvent*)
{
    // The clock runs while the strip is visible in user mode; hideEvent stops it. Painting reads
    // the time afresh, so a strip shown again is current at once.
    if (AmbientUserMode)
        tmrClock.start();
}

void uClockStrip::hideEvent(QHideEvent*)
{
    tmrClock.stop();
}

void uClockStrip::mousePressEvent(QMouseEvent* event)
{
    int16_t button = ui::MouseButtonCode(event->button());
    int16_t shift = ui::ShiftKeyCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    Q_EMIT MouseDown(button, shift, x, y);
}

void uClockStrip::mouseReleaseEvent(QMouseEvent* event)
{
    int16_t button = ui::MouseButtonCode(event->button());
    int16_t shift = ui::ShiftKeyCode(event->modifiers());
    float x = static_cast<float>(event->position().x());
    float y = static_cast<float>(event->position().y());
    Q_EMIT MouseUp(button, shift, x, y);
    // The menu belongs to the time panel, the rightmost m_dropWidth pixels, and opens after
    // MouseUp for a release of whichever button.
    if (x > width() - m_dropWidth)
        mnuPopupClock->popup(event->globalPosition().toPoint());
}

void uClockStrip::mouseDoubleClickEvent(QMouseEvent*)
{
    Q_EMIT DblClick();
}

// Drop positions go out in the container's units, unlike the mouse signals above, which stay in
// pixels.
float uClockStrip::dropPosition(double pixels, bool vertical) const
{
    if (AmbientScaleUnits.toLower() == QLatin1String("twip"))
        return static_cast<float>(pixels * (vertical ? ui::TwipsPerPixelY() : ui::TwipsPerPixelX()));
    return static_cast<float>(pixels);
}

void uClockStrip::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends no moves or drop unless the enter is accepted, so entering asks the handlers in the
    // same way as moving.
    dragMoveEvent(event);
}

void uClockStrip::dragMoveEvent(QDragMoveEvent* event)
{
    // Starts at 1, so a drag is accepted when nobody handles the signal; 0 afterwards refuses it.
    int32_t effect = 1;
    int16_t button = ui::MouseButtonCode(event->buttons());
    int16_t shift = ui::ShiftKeyCode(event->modifiers());
    float x = dropPosition(event->position().x(), false);
    float y = dropPosition(event->position().y(), true);
    int16_t state = 2; // over
    Q_EMIT OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    if (effect == 0)
        event->ignore();
    else
        event->acceptProposedAction();
}

// The strip keeps no state during a drag, so there is nothing to undo.
void uClockStrip::dragLeaveEvent(QDragLeaveEvent*)
{
}

void uClockStrip::dropEvent(QDropEvent* event)
{
    int32_t effect = 1;
    int16_t button = ui::MouseButtonCode(event->buttons());
    int16_t shift = ui::ShiftKeyCode(event->modifiers());
    float x = dropPosition(event->position().x(), false);
    float y = dropPosition(event->position().y(), true);
    Q_EMIT OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    if (effect == 0)
        event->ignore();
    else
        event->acceptProposedAction();
}
