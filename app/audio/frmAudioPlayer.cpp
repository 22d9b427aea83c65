// The cart player window: the face drawn from the skin, the caption, the time read-out, the bar
// and the knob, the buttons, seeking, drops and keys, and the player control's events handed to
// the cart player layer.

#include "app/audio/frmAudioPlayer.h"

#include "app/audio/Belvora_Audio.h"
#include "app/common/CartPlayers.h"
#include "app/common/FocusWindow.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ItemDrag.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/graphics/GraPicture.h"
#include "controls/graphics/uHoverButton.h"
#include "controls/player/GlissPlayer.h"
#include "platform/vbrt/Conversions.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// Runs the window of one cart player: it draws the face, shows the caption, time and progress, and
// turns clicks, drags, drops and keys into calls to Belvora_Audio. What it shows comes from the
// player's entry in CartPlayerTable, which it reads again for each refresh. Notices for its own
// number lead to StateRefresh or PositionRefresh, which draw into the image m_face that the face
// widget then copies to the screen. The last bar, time and knob values are remembered, so that
// only changes are drawn, and a new state resets them. Signals of the GlissPlayer control go the
// other way, to the cart player layer, and set the button pictures.
static void InitCartPlayerPictures()
{
    // The macro declares a function in the scope where it is used, so it must stand outside every
    // namespace. That is why this small function is not in the unnamed namespace below.
    Q_INIT_RESOURCE(cartplayer);
}

using namespace Belvora_Cart_Routines;

namespace {

// The hexadecimal notes give blue first and red last, while qRgb takes red first: &H800000 is blue
// 80, green 00 and red 00.
constexpr QRgb kNumberColour = qRgb(0x00, 0x00, 0x80);  // &H800000
constexpr QRgb kCaptionColour = qRgb(0x00, 0x00, 0x40); // &H400000
constexpr QRgb kYellow = qRgb(0xFF, 0xFF, 0x00);        // &HFFFF
constexpr QRgb kRed = qRgb(0xFF, 0x00, 0x00);           // &HFF
constexpr QRgb kLightGreen = qRgb(0x80, 0xFF, 0x80);    // &H80FF80
constexpr QRgb kBlue = qRgb(0x00, 0x00, 0xFF);          // &HFF0000
// Width of the strip that is repeated to fill the face. It is cut from the left picture at x 85,
// and 85 + 64 = 149 stays within that picture's 150 pixels, so a larger tile would soon run past
// its edge.
constexpr int kTile = 64;
constexpr int kLeftWidth = 150;
constexpr int kRightWidth = 137;
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 22;

// A picture of the skin or the buttons at its own size in pixels.
const QImage& SkinPicture(const QString& key, QSize size)
{
    // Pictures are drawn once and kept by key alone. The first size asked for is the one kept, so
    // a key must be used with one size throughout. A later insertion can move the entries, so the
    // returned reference is for immediate use.
    static QHash<QString, QImage> pictures;
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        InitCartPlayerPictures();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QSvgRenderer renderer(QStringLiteral(":/cartplayer/") + key + QStringLiteral(".svg"));
        // A picture that cannot be loaded stays fully transparent. It is stored all the same, so
        // the load is not tried again on each repaint.
        if (renderer.isValid()) {
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, size.width(), size.height()));
        }
        found = pictures.insert(key, image);
    }
    return *found;
}

const QImage& Left()
{
    return SkinPicture(QStringLiteral("playerleft"), {kLeftWidth, frmAudioPlayer::kFaceHeight});
}

double Round2(double value)
{
    return std::isfinite(value) ? std::round(value * 100.0) / 100.0 : 0.0;
}

float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

QString TimeTextOf(double seconds, GeneralFunctions::TimeTextFormat format)
{
    // A time that is not finite becomes an empty text, so the formatter only gets real numbers.
    if (!std::isfinite(seconds))
        return QString();
    return GeneralFunctions::SecondsToTimeText(seconds, format);
}

QColor BarColour(float secondsToExtro)
{
    // The limits belong to the lower colour: 0 is yellow, 5 is red, 9 is light green and 9.1 is
    // blue. A value that is not finite counts as 0 and so gives yellow.
    const float t = Finite(secondsToExtro);
    if (t <= 0)
        return QColor(kYellow);
    if (t <= 5)
        return QColor(kRed);
    if (t <= 9)
        return QColor(kLightGreen);
    return QColor(kBlue);
}

} // namespace

// The face: shows the window's drawing and hands the mouse to the window.
class frmAudioPlayer::FaceWidget : public QWidget {
public:
    explicit FaceWidget(frmAudioPlayer* owner) : QWidget(owner), m_owner(owner) { setAcceptDrops(true); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Painting only copies the finished image. Whoever changes the drawing must change m_face
        // first and then call update.
        painter.drawImage(0, 0, m_owner->m_face);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_owner->FaceMouseDown(event->position().toPoint().x(), event->position().toPoint().y());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_owner->FaceMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
    }
    // Releasing any button ends a seek, whichever one it was.
    void mouseReleaseEvent(QMouseEvent*) override { m_owner->FaceMouseUp(); }
    // The face covers the window and so receives the drags. It passes them on so that both places
    // treat a drop alike.
    void dragEnterEvent(QDragEnterEvent* event) override { m_owner->dragEnterEvent(event); }
    void dropEvent(QDropEvent* event) override { m_owner->dropEvent(event); }

private:
    frmAudioPlayer* m_owner;
};

namespace {

// The knob: a small grip that the window moves along the bar.
class Knob : public QWidget {
public:
    Knob(QWidget* parent, frmAudioPlayer* owner) : QWidget(parent), m_owner(owner)
    {
        setFixedSize(frmAudioPlayer::kKnobWidth, frmAudioPlayer::kKnobHeight);
        setCursor(Qt::SizeHorCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(0x2b, 0x3a, 0x4a));
        painter.setBrush(QColor(0xf4, 0xf7, 0xfa));
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.setPen(QColor(0x87, 0x97, 0xaa));
        painter.drawLine(4, 2, 4, height() - 3);
        painter.drawLine(6, 2, 6, height() - 3);
        painter.drawLine(8, 2, 8, height() - 3);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // Global positions are used because the knob itself moves during the drag. Positions
        // within the knob would shift with it and make it jitter.
        m_lastX = qRound(event->globalPosition().x());
        m_owner->KnobMouseDown(qRound(event->position().x()));
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const int x = qRound(event->globalPosition().x());
        const int dx = x - m_lastX;
        m_lastX = x;
        // Only sideways movement counts. A purely vertical move would otherwise seek to the same
        // place again.
        if (dx != 0)
            m_owner->KnobMouseMove(dx);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_owner->KnobMouseUp(); }

private:
    frmAudioPlayer* m_owner;
    int m_lastX = 0;
};

} // namespace

void frmAudioPlayer::SetFocusWindow(QWidget* window)
{
    ::SetFocusWindow(window);
}

QWidget* frmAudioPlayer::FocusWindow()
{
    // The leading :: names the global function. Without it the call would find this method and
    // recurse without end.
    return ::FocusWindow();
}

frmAudioPlayer::frmAudioPlayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAudioPlayer"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // The window is not shown yet, so Qt holds back the resize event. This matters because
    // resizeEvent uses picPlayer, which is made only after this line.
    resize(kLeftWidth + kRightWidth + 120, kFaceHeight);
    setMinimumHeight(kFaceHeight);

    picPlayer = new FaceWidget(this);
    picPlayer->setObjectName(QStringLiteral("picPlayer"));
    picPlayer->setGeometry(0, 0, width(), kFaceHeight);

    lblTime = new QLabel(picPlayer);
    lblTime->setObjectName(QStringLiteral("lblTime"));
    lblTime->setAttribute(Qt::WA_TranslucentBackground);
    lblTime->setAutoFillBackground(false);
    QFont timeFont = lblTime->font();
    timeFont.setPointSize(8);
    timeFont.setBold(false);
    lblTime->setFont(timeFont);
    QPalette timePalette = lblTime->palette();
    timePalette.setColor(QPalette::WindowText, QColor(kCaptionColour));
    lblTime->setPalette(timePalette);
    lblTime->setAcceptDrops(false); // drops on it reach the face
    lblTime->setGeometry(39, 20, 36, 13);

    picPosition = new Knob(picPlayer, this);
    picPosition->setObjectName(QStringLiteral("picPosition"));
    picPosition->move(kBarLeft, 32);
    // The knob stays hidden until StateRefresh finds a cart selected or cued.
    picPosition->hide();

    // The array points at the member pointers, so the loop can fill all three. Its index, 0 for
    // play, 1 for cue and 2 for eject, is the one that Button, PressButton and HoverButton use.
    uHoverButton** buttons[3] = {&sftPlay, &sftCue, &sftEject};
    const char* names[3] = {"sftPlay", "sftCue", "sftEject"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new uHoverButton(picPlayer);
        button->setObjectName(QString::fromLatin1(names[i]));
        button->resize(kButtonWidth, kButtonHeight);
        button->SetShowBorders(false);
        button->SetMargin(0);
        button->SetAlphaTransparency(0); // the face shows round the picture
        button->SetCaption(QString());
        button->SetOLEDropMode(uHoverButton::odmManual);
        // A click on a button must not take the keyboard focus from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        *buttons[i] = button;
        connect(button, &uHoverButton::Click, this, [this, i] { PressButton(i); });
        // Moves arrive again and again while the pointer is over the button. m_hovered lets only
        // the first one change the picture, and only a button marked this way is changed back on
        // leaving.
        connect(button, &uHoverButton::MouseMove, this, [this, i](short&, short&, float&, float&) {
            if (!m_hovered[i])
                HoverButton(i, true);
        });
        connect(button, &uHoverButton::MouseLeave, this, [this, i] {
            if (m_hovered[i])
                HoverButton(i, false);
        });
        connect(button, &uHoverButton::OLEDragDrop, this,
                [this](const QMimeData* data, int&, short&, short&, float&, float&) { DropData(data); });
    }
    // This must follow the loop, because SetButtonPictures reaches the buttons through their
    // member pointers.
    SetButtonPictures(QStringLiteral("display"), QStringLiteral("discue"), QStringLiteral("diseject"));

    GeneralFunctions::DebugLog(QStringLiteral("Registering player with Audio Engine"), -1);
    m_player = new GlissPlayer(this);
    m_player->setObjectName(QStringLiteral("GlissPlayer"));
    m_player->hide();
    // The signals are connected before the window registers for notices and before any cart can be
    // loaded through it, so no event of the control is missed.
    ConnectPlayerEvents();
    Belvora_Audio::RegisterPlayerNoticeForm(this, 255);
    // Comes last because the drawing also places the time label and the buttons, which must exist
    // by then.
    PaintFace();
}

frmAudioPlayer::~frmAudioPlayer()
{
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
    // The control closes its audio as it goes: nothing of this half-destroyed window may hear it,
    // and the player's record must not keep a control that is gone.
    m_player->disconnect(this);
    // The entry is cleared only if it still holds this window's control. If another control has
    // taken the number meanwhile, its pointer must stay.
    if (PlayerNo >= 1 && PlayerNo <= kCartPlayerSlots && CartPlayerTable()[size_t(PlayerNo)].Player == m_player)
        CartPlayerTable()[size_t(PlayerNo)].Player = nullptr;
    // The control is deleted here and not left to the parent's clean-up, which would run only
    // after this class's own members are gone.
    delete m_player;
}

void frmAudioPlayer::Unload()
{
    // Goes back under its original parent if it stands elsewhere and that parent is still known.
    // Nothing is deleted: the window just stops receiving notices.
    if (OriginalParentHWND && parentWidget() != OriginalParentHWND.data())
        setParent(OriginalParentHWND.data());
    Belvora_Audio::UnregisterPlayerNoticeForm(this);
}

// ---- What the window reads of its player ----

const CartPlayerRecord* frmAudioPlayer::Record() const
{
    // Slots count from 1. A window without a valid number gets a null pointer, which callers must
    // test before reading.
    if (PlayerNo < 1 || PlayerNo > kCartPlayerSlots)
        return nullptr;
    return &CartPlayerTable()[size_t(PlayerNo)];
}

int32_t frmAudioPlayer::PlayerState() const
{
    const CartPlayerRecord* rec = Record();
    // A window without a record counts as empty, so callers that only need the state can skip the
    // null test.
    return rec ? rec->State : cpsEmpty;
}

QString frmAudioPlayer::TimeText() const
{
    return lblTime->text();
}

QRect frmAudioPlayer::KnobRect() const
{
    return picPosition->geometry();
}

bool frmAudioPlayer::KnobVisible() const
{
    // isHidden tells whether the knob itself was hidden, whereas isVisible would also be false
    // whenever the window is not on screen.
    return !picPosition->isHidden();
}

QString frmAudioPlayer::ButtonPicture(int index) const
{
    return index >= 0 && index < 3 ? m_buttonKeys[index] : QString();
}

uHoverButton* frmAudioPlayer::Button(int index) const
{
    switch (index) {
    case 0:
        return sftPlay;
    case 1:
        return sftCue;
    case 2:
        return sftEject;
    default:
        return nullptr;
    }
}

// ---- Notices ----

void frmAudioPlayer::PlayerStatusNotice(int32_t code, int16_t player, int32_t)
{
    // Notices arrive for other players too, so those with another number are dropped.
    if (player != PlayerNo)
        return;
    switch (code) {
    case Belvora_Audio::pnPlayerEjected:
    case Belvora_Audio::pnCartLoaded:
    case Belvora_Audio::pnCartCued:
    case Belvora_Audio::pnCartPaused:
    case Belvora_Audio::pnCartPlaying:
        // Each change of state goes through one refresh that reads the record, so the notice code
        // itself is not needed further.
        StateRefresh();
        break;
    case Belvora_Audio::pnPlayerPosition:
        PositionRefresh();
        break;
    default:
        break;
    }
}

void frmAudioPlayer::SetPlayerHookMode(bool newMode)
{
    bHookMode = newMode;
    PositionRefresh();
}

// ---- Drawing ----

void frmAudioPlayer::PaintFace()
{
    picPlayer->setGeometry(0, 0, width(), std::max(height(), int(kFaceHeight)));
    const int w = std::max(width(), 1);
    m_face = QImage(w, kFaceHeight, QImage::Format_ARGB32_Premultiplied);
    m_face.fill(QColor(0xdf, 0xe6, 0xee));
    QPainter painter(&m_face);
    painter.drawImage(w - kRightWidth, 0, SkinPicture(QStringLiteral("playerright"), {kRightWidth, kFaceHeight}));
    // The end pieces go only to the outer players, number 1 on the left and the highest number on
    // the right, so that a row of players looks like one strip.
    if (PlayerNo == Belvora_Cart_Routines::PlayerCount())
        painter.drawImage(w - 8, 0, SkinPicture(QStringLiteral("playerrightedge"), {8, kFaceHeight}));
    // Both widths follow the window: at 407 pixels the caption gets 202 and the bar 205. They must
    // be set before the bar is drawn below, and they can turn negative in a very narrow window,
    // which the users of these values have to allow for.
    m_captionWidth = w - 205;
    m_barWidth = w - 202;
    painter.drawImage(0, 0, Left());
    if (PlayerNo == 1) {
        painter.drawImage(0, 0, SkinPicture(QStringLiteral("playerleftedge"), {5, kFaceHeight}));
        painter.drawImage(0, 0, SkinPicture(QStringLiteral("playertabmerge"), {90, 4}));
    }
    // Fills the gap between the two side pictures. At a width of 407 it runs from 150 to 270 with
    // one piece of 64 and a last one of 56.
    for (int x = kLeftWidth; x < w - kRightWidth; x += kTile) {
        const int piece = std::min(kTile, w - kRightWidth - x);
        painter.drawImage(QPoint(x, 0), Left(), QRect(85, 0, piece, kFaceHeight));
    }
    QFont numberFont = font();
    numberFont.setPointSize(8);
    numberFont.setBold(true);
    painter.setFont(numberFont);
    painter.setPen(QColor(kNumberColour));
    const QString number = QString::number(PlayerNo);
    const QFontMetrics metrics(numberFont);
    const int cx = 26 + (PlayerNo == 1 ? 1 : 0);
    const int textWidth = metrics.horizontalAdvance(number);
    // Text is drawn from its baseline. Taking half the height from 26 gives the top of the line,
    // and adding the ascent leads down to the baseline, so the number is centred on 26.
    painter.drawText(cx - textWidth / 2, 26 - metrics.height() / 2 + metrics.ascent(), number);
    // The bar as last drawn stands on the new face again.
    if (m_lastBar > 0) {
        // At 50 percent and a bar width of 205 the length is 102.5, rounded to 103. After a reset
        // m_lastBar is -1, so no old bar comes back.
        const int barLength = qRound(m_lastBar * m_barWidth / 100.0);
        if (barLength > 0)
            painter.fillRect(kBarLeft, kBarTop, barLength, 4, m_lastBarColour);
    }
    painter.end();

    if (!lblTime || !sftPlay || !sftCue || !sftEject)
        return; // while the window is being made
    lblTime->move(39, 20);
    const int right = w - kRightWidth + 15;
    sftPlay->move(right, 13);
    // right() of a QRect is the last pixel inside it, hence the 1 before the gap of 3. At a width
    // of 407 the buttons stand at 285, 321 and 357.
    sftCue->move(sftPlay->geometry().right() + 1 + 3, 13);
    sftEject->move(sftCue->geometry().right() + 1 + 3, 13);
    picPlayer->update();
}

void frmAudioPlayer::UpdateCaption()
{
    // The old caption is part of the image, so it can be removed only by drawing the face again.
    // For an empty player this is all that happens, and the face stays without a caption.
    PaintFace();
    const CartPlayerRecord* rec = Record();
    if (!rec || rec->State == cpsEmpty)
        return;
    QFont captionFont = font();
    captionFont.setPointSize(8);
    captionFont.setBold(true);
    QString title;
    GetCartTitle(rec->Cart, true, title);
    const QString text = QString::number(rec->CartNumber) + QStringLiteral(" : ") + title;
    const QFontMetricsF metrics(captionFont);
    // The width can be negative in a narrow window, so the fitting is given 0 at the least.
    const QString fitted = GeneralFunctions::FitTextToWidth(metrics, text, std::max(m_captionWidth, 0));
    QPainter painter(&m_face);
    painter.setFont(captionFont);
    painter.setPen(QColor(kCaptionColour));
    painter.drawText(QPointF(78, 16 + metrics.ascent()), fitted);
    painter.end();
    // Keeps the text as fitted, so it may be shorter than the full title.
    m_caption = fitted;
    picPlayer->update();
}

// Works out the time text, the bar and the knob from the record, then draws only what differs from
// the last call. Without a record or a player control everything stays as it was.
void frmAudioPlayer::PositionRefresh()
{
    const CartPlayerRecord* rec = Record();
    if (!rec || !rec->Player)
        return;
    const double p = Finite(rec->SecondsPlayed);
    QString text;
    double bar = 0;
    switch (rec->AudioPart) {
    case 5:
    case 10: {
        // Counts down to IntroEnd while the bar fills: with IntroEnd 12 and 3 seconds played it
        // shows 9 seconds and 25 percent. An end of 0 is replaced by 1 to avoid dividing by zero.
        double e = Finite(rec->Cart.IntroEnd);
        if (e == 0)
            e = 1;
        const double t = e - p;
        // Once the point is passed, or when more than a day remains, the text is blank and no
        // negative time is shown.
        text = t >= 0 && t <= 86400 ? TimeTextOf(t, 23) : QString();
        bar = p / e * 100.0;
        break;
    }
    case 15: {
        // Shows the time played, with the bar measured against Extro: 90 seconds of 180 fill half
        // of it.
        double x = Finite(rec->Cart.Extro);
        if (x == 0)
            x = 1;
        text = TimeTextOf(p, 3);
        bar = p / x * 100.0;
        break;
    }
    case 20: {
        double x = Finite(rec->Cart.Extro);
        if (x == 0)
            x = 0.1;
        text = TimeTextOf(p, 3);
        const double length = Finite(rec->Cart.AudioLength);
        // The bar starts afresh at Extro and ends at AudioLength. With 180 and 200, second 185
        // gives 5 / 20, or 25 percent. If nothing lies between the two the bar is full, and
        // without a length it is empty.
        if (length > 0)
            bar = length - x <= 0 ? 100.0 : (p - x) / (length - x) * 100.0;
        else
            bar = 0;
        break;
    }
    default:
        break;
    }
    if (text != m_lastTime) {
        lblTime->setText(text);
        m_lastTime = text;
    }
    if (!std::isfinite(bar))
        bar = 0;
    // Positions before or beyond the part are held to the ends, so the bar is never drawn outside
    // its track.
    bar = std::clamp(bar, 0.0, 100.0);
    const QColor colour = BarColour(rec->SecondsToExtro);
    if (Round2(bar) != Round2(m_lastBar)) {
        QPainter painter(&m_face);
        // A growing bar simply paints over the old one. A shrinking bar first needs the ground
        // restored from its new end to the end of the track, from the same strip of the left
        // picture that PaintFace repeats.
        if (bar < m_lastBar) {
            const int from = qRound(bar * m_barWidth / 100.0 + kBarLeft);
            const int to = m_barWidth + kBarLeft;
            for (int x = from; x < to; x += kTile) {
                const int piece = std::min(kTile, to - x);
                painter.drawImage(QPoint(x, kBarTop), Left(), QRect(85, kBarTop, piece, 4));
            }
        }
        const int length = qRound(bar * m_barWidth / 100.0);
        if (length > 0)
            painter.fillRect(kBarLeft, kBarTop, length, 4, colour);
        // The painter is closed before the window is asked to show the image.
        painter.end();
        m_lastBar = static_cast<float>(bar);
        m_lastBarColour = colour;
        picPlayer->update();
    }
    double knob = Finite(rec->Player->PercentagePlayed());
    if (Round2(knob) != Round2(m_lastKnob)) {
        knob = std::clamp(knob, 0.0, 100.0);
        // While the user holds the knob, playback must not pull it away. The percentage is still
        // remembered, so after the release the knob moves with the next change.
        if (!m_knobHeld)
            PlaceKnob(knob);
        picPlayer->update();
        m_lastKnob = static_cast<float>(knob);
    }
}

void frmAudioPlayer::PlaceKnob(double percentage)
{
    // The travel is the bar less the knob's width, so at 100 percent the knob's right edge meets
    // the end of the bar. KnobMouseMove must use the same travel to turn a place back into a
    // fraction.
    const int x = kBarLeft + qRound((m_barWidth - kKnobWidth) * percentage / 100.0);
    picPosition->move(x, 35 - kKnobHeight / 2);
}

void frmAudioPlayer::StateRefresh()
{
    switch (PlayerState()) {
    case cpsCued:
        picPosition->show();
        // A knob the user is holding is left where it is.
        if (!m_knobHeld)
            PlaceKnob(0);
        break;
    case cpsSelected:
        // This is no time text, so the next PositionRefresh sees a difference and writes the label
        // again.
        m_lastTime = QStringLiteral("FISH");
        // No clamped bar value equals -1, so the next refresh draws the bar even at 0. It must be
        // set before UpdateCaption, whose PaintFace would otherwise put the previous cart's bar
        // back.
        m_lastBar = -1;
        m_lastKnob = -1;
        UpdateCaption();
        if (!m_knobHeld)
            PlaceKnob(0);
        picPosition->show();
        break;
    case cpsEmpty:
        // Hook mode ends with the cart, so the next cart in this player starts without it.
        bHookMode = false;
        m_lastTime = QStringLiteral("FISH");
        m_lastBar = -1;
        m_lastKnob = -1;
        m_caption.clear();
        UpdateCaption();
        picPosition->hide();
        break;
    default:
        break;
    }
}

// ---- Buttons ----

void frmAudioPlayer::SetButtonPictures(const QString& play, const QString& cue, const QString& eject)
{
    const QString keys[3] = {play, cue, eject};
    for (int i = 0; i < 3; ++i) {
        // The key is kept beside the picture because ButtonPicture answers with it.
        m_buttonKeys[i] = keys[i];
        Button(i)->SetPicture(GraPicture::FromImage(SkinPicture(keys[i], {kButtonWidth, kButtonHeight})));
    }
}

void frmAudioPlayer::PressButton(int index)
{
    const CartPlayerRecord* rec = Record();
    if (!rec)
        return;
    // The values are copied first, because the calls below can change the record that rec points
    // to.
    const int32_t state = rec->State;
    const int32_t cart = rec->CartNumber;
    const int16_t volume = rec->Volume;
    switch (index) {
    case 0:
        // One button both pauses and plays. In a state other than playing, paused or cued, a press
        // does nothing.
        if (state == cpsPlaying)
            Belvora_Audio::PauseCart(PlayerNo, cart, volume);
        else if (state == cpsPaused || state == cpsCued)
            Belvora_Audio::ShowPlayOutcome(cart, Belvora_Audio::PlayCart(PlayerNo, cart, volume));
        break;
    case 1:
        if (state != cpsEmpty)
            Belvora_Audio::CueCart(PlayerNo, cart, volume);
        break;
    case 2:
        // Eject is passed on whatever the state, even for an empty player.
        Belvora_Audio::EjectPlayer(PlayerNo);
        break;
    default:
        break;
    }
}

void frmAudioPlayer::HoverButton(int index, bool entering)
{
    if (index < 0 || index > 2)
        return;
    // Recorded before the picture is chosen, so that the button's mouse handlers call again only
    // on a real change.
    m_hovered[index] = entering;
    // The state is read on leaving as well as on entering. If a cart has started to play while the
    // pointer was over the button, leaving shows the plain pause picture and not the earlier one.
    const int32_t state = PlayerState();
    QString high;
    QString plain;
    switch (index) {
    case 0:
        if (state == cpsPlaying) {
            high = QStringLiteral("hipause");
            plain = QStringLiteral("pause");
        } else if (state == cpsPaused || state == cpsCued) {
            high = QStringLiteral("hiplay");
            plain = QStringLiteral("play");
        } else {
            // A button that has no use in this state looks the same with or without the pointer
            // over it.
            high = plain = QStringLiteral("display");
        }
        break;
    case 1:
        if (state == cpsCued || state == cpsEmpty) {
            high = plain = QStringLiteral("discue");
        } else {
            high = QStringLiteral("hicue");
            plain = QStringLiteral("cue");
        }
        break;
    default:
        if (state == cpsEmpty) {
            high = plain = QStringLiteral("diseject");
        } else {
            high = QStringLiteral("hieject");
            plain = QStringLiteral("eject");
        }
        break;
    }
    const QString& key = entering ? high : plain;
    m_buttonKeys[index] = key;
    Button(index)->SetPicture(GraPicture::FromImage(SkinPicture(key, {kButtonWidth, kButtonHeight})));
}

// ---- Seeking ----

void frmAudioPlayer::SeekToFraction(double fraction)
{
    const CartPlayerRecord* rec = Record();
    // Written as a negated range so that NaN is refused too. Exactly 1 is also refused, so a click
    // or drag at the very end of the bar does not seek.
    if (!rec || !(fraction >= 0 && fraction < 1))
        return;
    Belvora_Audio::SeekCart(PlayerNo, rec->CartNumber, static_cast<float>(fraction * Finite(rec->Cart.AudioLength)),
                            rec->Volume);
}

void frmAudioPlayer::GiveFocusToFocusWindow()
{
    QWidget* window = FocusWindow();
    // Does nothing when no focus window is set or when it is not visible, and the focus then stays
    // where it is.
    if (!window || !window->isVisible())
        return;
    QApplication::processEvents();
    if (QPointer<QWidget> guard = window; guard)
        guard->setFocus();
}

void frmAudioPlayer::FaceMouseDown(int x, int y)
{
    // Only the part from just below the top of the bar downwards counts, across the bar's width.
    // The test for a width above 0 protects the division below.
    if (x < kBarLeft || x > kBarLeft + m_barWidth || y <= kBarTop || m_barWidth <= 0)
        return;
    if (PlayerState() != cpsEmpty) {
        SeekToFraction(double(x - kBarLeft) / m_barWidth);
        GiveFocusToFocusWindow();
    }
    // The offset is remembered so that FaceMouseMove can tell a real move from one that stays on
    // the same pixel.
    m_seekOffset = x - kBarLeft;
    m_seekDragging = true;
}

void frmAudioPlayer::FaceMouseMove(int x, int)
{
    if (!m_seekDragging || m_barWidth <= 0)
        return;
    // Moves beyond either end are ignored and not held to the end, so the last valid place stays
    // in force.
    if (x < kBarLeft || x > kBarLeft + m_barWidth || x - kBarLeft == m_seekOffset)
        return;
    m_seekOffset = x - kBarLeft;
    if (PlayerState() != cpsEmpty)
        SeekToFraction(double(m_seekOffset) / m_barWidth);
}

void frmAudioPlayer::FaceMouseUp()
{
    m_seekDragging = false;
}

void frmAudioPlayer::KnobMouseDown(int xInKnob)
{
    m_knobGrab = xInKnob;
    // While this is set, PlaceKnob is not called by the refreshes, and the knob follows the mouse
    // alone.
    m_knobHeld = true;
}

void frmAudioPlayer::KnobMouseMove(int dx)
{
    if (!m_knobHeld || PlayerState() == cpsEmpty)
        return;
    const int travel = m_barWidth - kKnobWidth;
    if (travel <= 0)
        return;
    // The knob is held within its travel, whatever the size of the step. At 10 pixels from the
    // right end, a step of 25 moves it by 10.
    const int left = std::clamp(picPosition->x() + dx, kBarLeft, kBarLeft + travel);
    picPosition->move(left, picPosition->y());
    // At the right end the fraction is 1, which SeekToFraction refuses, so the knob can rest there
    // without a seek.
    SeekToFraction(double(left - kBarLeft) / travel);
}

void frmAudioPlayer::KnobMouseUp()
{
    m_knobHeld = false;
}

// ---- Drops ----

bool frmAudioPlayer::DropData(const QMimeData* data)
{
    const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(data);
    // Data without an item gives no value, and the drop is then refused without looking at a tag.
    return item && DropCartTag(item->Tag);
}

// Loads the dropped cart into this player and returns whether that worked. The tests run from
// cheap to costly, and the cart is read only once its number is known to be in range.
bool frmAudioPlayer::DropCartTag(const QString& tag)
{
    // A tag with a comma is not taken as a single cart number.
    if (tag.contains(QLatin1Char(',')) || !Record())
        return false;
    double value = 0;
    try {
        // Halves are rounded to the even neighbour, so "2.5" gives cart 2 and "3.5" gives cart 4.
        // If the conversion throws, the drop is refused.
        value = vbrt::RoundHalfEven(vbrt::Val(tag));
    } catch (...) {
        return false;
    }
    // Tested while the value is still a double, because converting one that is out of range to an
    // integer would be undefined.
    if (!std::isfinite(value) || value < 1 || value > WendralSettings().NoCarts)
        return false;
    const auto cart = static_cast<int32_t>(value);
    CartRecord record;
    // A result other than 0 means that the cart could not be read. Writing the length test as a
    // negation also refuses NaN.
    if (ReadCartRecord(record, cart) != 0 || !(record.TotalLength > 0))
        return false;
    const int16_t volume = WendralSettings().GeneralVolume;
    // A player that is on air goes straight on with the new cart, and in other states the cart is
    // only cued.
    if (PlayerState() == cpsPlaying)
        return Belvora_Audio::PlayCart(PlayerNo, cart, volume);
    return Belvora_Audio::CueCart(PlayerNo, cart, volume);
}

void frmAudioPlayer::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the drop only if the drag was accepted on entering, so this test decides what can
    // be dropped at all.
    if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(ItemDrag::kMimeType)))
        event->acceptProposedAction();
}

void frmAudioPlayer::dropEvent(QDropEvent* event)
{
    // The action is accepted only when the cart was really loaded, so the source of the drag can
    // tell a refusal.
    if (DropData(event->mimeData()))
        event->acceptProposedAction();
}

// ---- Keys, activation, resizing ----

void frmAudioPlayer::keyPressEvent(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    // An answer of 0 means that the key was used. A key without a code is not offered to the cart
    // players and goes to the base class.
    if (key.Code != 0 && Belvora_Audio::HandleCartPlayerKey(key.Code, key.Shift, 0) == 0) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmAudioPlayer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Standing on its own the window is activated as a window; inside the strip, activating the
    // main window must not move the keyboard, so there a click into the window counts (below).
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        GiveFocusToFocusWindow();
}

void frmAudioPlayer::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!isWindow() && event->reason() == Qt::MouseFocusReason)
        GiveFocusToFocusWindow();
}

void frmAudioPlayer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    picPlayer->setGeometry(0, 0, width(), std::max(height(), int(kFaceHeight)));
    // The image is made for one width, so each resize has to draw the face, bar and caption again.
    UpdateCaption();
    if (PlayerState() == cpsEmpty)
        PositionRefresh();
}

bool frmAudioPlayer::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

// ---- The player control's events ----

void frmAudioPlayer::ConnectPlayerEvents()
{
    GlissPlayer* c = m_player;
    // Tells whether a seek is under way. Playing, Paused and Cued then leave the button pictures
    // alone, so passing states of the control do not flicker on the buttons.
    const auto seeking = [this] {
        const CartPlayerRecord* rec = Record();
        return rec && rec->Seeking;
    };
    connect(c, &GlissPlayer::Playing, this, [this, seeking] {
        if (!seeking())
            SetButtonPictures(QStringLiteral("pause"), QStringLiteral("cue"), QStringLiteral("eject"));
    });
    connect(c, &GlissPlayer::Paused, this, [this, seeking] {
        if (!seeking())
            SetButtonPictures(QStringLiteral("play"), QStringLiteral("cue"), QStringLiteral("eject"));
    });
    connect(c, &GlissPlayer::Cued, this, [this, seeking] {
        // The layer is told even during a seek. Only the change of pictures depends on the flag,
        // which is read after this call.
        Belvora_Audio::OnPlayerCued(PlayerNo);
        if (!seeking())
            SetButtonPictures(QStringLiteral("play"), QStringLiteral("discue"), QStringLiteral("eject"));
    });
    connect(c, &GlissPlayer::Opened, this, [this] {
        Belvora_Audio::OnPlayerOpened(PlayerNo);
        // An opened cart can be cued or ejected but not played yet, so the play button gets its
        // disabled picture until Cued arrives.
        SetButtonPictures(QStringLiteral("display"), QStringLiteral("cue"), QStringLiteral("eject"));
    });
    connect(c, &GlissPlayer::Closed, this, [this] {
        Belvora_Audio::OnPlayerClosed(PlayerNo);
        SetButtonPictures(QStringLiteral("display"), QStringLiteral("discue"), QStringLiteral("diseject"));
    });
    // The argument is handed on by reference, so a change made by the layer reaches the control
    // that sent the signal.
    connect(c, &GlissPlayer::AudioPositionChanged, this,
            [this](bool& changing) { Belvora_Audio::OnPlayerPositionChanged(PlayerNo, changing); });
    connect(c, &GlissPlayer::AudioLevelChanged, this,
            [this](int16_t left, int16_t right) { Belvora_Audio::OnPlayerLevelChanged(PlayerNo, left, right); });
    connect(c, &GlissPlayer::VolumeChangeStartNotify, this,
            [this](int16_t& reference) { Belvora_Audio::OnPlayerVolumeChangeStart(PlayerNo, reference); });
    connect(c, &GlissPlayer::VolumeChangeNotify, this,
            [this](int16_t& reference) { Belvora_Audio::OnPlayerVolumeChange(PlayerNo, reference); });
    connect(c, &GlissPlayer::VolumeChangeEndNotify, this,
            [this](int16_t& reference) { Belvora_Audio::OnPlayerVolumeChangeEnd(PlayerNo, reference); });
    connect(c, &GlissPlayer::PlayerError, this,
            [this](int32_t& code) { Belvora_Audio::OnPlayerError(PlayerNo, code); });
    connect(c, &GlissPlayer::IntroStartReached, this, [this] { Belvora_Audio::OnPlayerIntroStart(PlayerNo); });
    connect(c, &GlissPlayer::IntroEndReached, this, [this] { Belvora_Audio::OnPlayerIntroEnd(PlayerNo); });
    connect(c, &GlissPlayer::ExtroReached, this, [this] { Belvora_Audio::OnPlayerExtro(PlayerNo); });
    connect(c, &GlissPlayer::AudioEndReached, this, [this] {
        // The layer hears of the end while the cart is still loaded, and the player is ejected
        // only afterwards. The other way round, the record would already have been cleared by the
        // eject.
        Belvora_Audio::OnPlayerAudioEnd(PlayerNo);
        Belvora_Audio::EjectPlayer(PlayerNo);
    });
    connect(c, &GlissPlayer::HookStartReached, this, [this] { Belvora_Audio::OnPlayerHookStart(PlayerNo); });
    connect(c, &GlissPlayer::HookEndReached, this, [this] { Belvora_Audio::OnPlayerHookEnd(PlayerNo); });
    connect(c, &GlissPlayer::SweeperStartReached, this, [this] { Belvora_Audio::OnPlayerSweeperStart(PlayerNo); });
}
