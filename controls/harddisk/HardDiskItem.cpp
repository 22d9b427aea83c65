/*
 * Shows one audio item as a framed panel with caption, time, reference and ending picture, in a
 * tall or a one-line layout, and turns pointer, menu and drag input into signals. Everything but
 * the icons is drawn into an off-screen image that paintEvent copies to the screen; the icons are
 * child labels whose presses arrive through eventFilter. Most appearance setters store their value
 * and run EnforceSize, which corrects the size, rebuilds the image and refreshes the icons, but
 * only while m_redraw is on. The text routines rely on the panel rectangles PaintSurface worked
 * out last. Handlers of a signal may destroy the control or take its item away, so code that goes
 * on after a signal checks for that first.
 */
#include "controls/harddisk/HardDiskItem.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "controls/harddisk/frmGraphicsHolder.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An icon's picture label: draws its picture as it is, enabled or not (the disabled pictures are
// drawn greyed already).
class IconPictureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap shown = pixmap();
        if (shown.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(0, 0, shown);
    }
};

// Rounds to the nearest whole number, halves to the even one; a value that is not a finite number
// gives 0 and the result is kept within 32 bits.
int32_t RoundToLong(double value)
{
    if (!std::isfinite(value))
        return 0;
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are compared as
    // doubles before the cast, because casting a double outside the 32-bit range is undefined.
    const double r = std::nearbyint(value);
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Seconds for a time text; a value that is not a finite number takes the out-of-range text.
double TimeSeconds(float value)
{
    return std::isfinite(value) ? static_cast<double>(value) : -1.0;
}

// Serves for the one button of a press or release and for the set held during a move. Left is 1,
// right 2, middle 4, so left and right held together give 3; a test for 1 therefore means the left
// button alone.
short ButtonMask(Qt::MouseButtons buttons)
{
    short mask = 0;
    if (buttons & Qt::LeftButton)
        mask |= 1;
    if (buttons & Qt::RightButton)
        mask |= 2;
    if (buttons & Qt::MiddleButton)
        mask |= 4;
    return mask;
}

// Shift is 1, Ctrl 2 and Alt 4, added up: Ctrl with Shift gives 3. Other modifiers are dropped.
short ShiftMask(Qt::KeyboardModifiers modifiers)
{
    short mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= 1;
    if (modifiers & Qt::ControlModifier)
        mask |= 2;
    if (modifiers & Qt::AltModifier)
        mask |= 4;
    return mask;
}

// Takes a single action or a set of them, with copy 1, move 2 and link 4. Qt::IgnoreAction gives
// 0, which the drag handlers read as a refusal.
int32_t EffectOf(Qt::DropActions actions)
{
    int32_t effect = 0;
    if (actions & Qt::CopyAction)
        effect |= 1;
    if (actions & Qt::MoveAction)
        effect |= 2;
    if (actions & Qt::LinkAction)
        effect |= 4;
    return effect;
}

// An event can carry only one action, so when several bits are set move wins over copy and copy
// over link: 3 gives Qt::MoveAction. With none of the three bits the result is Qt::IgnoreAction.
Qt::DropAction ActionOf(int32_t effect)
{
    if (effect & 2)
        return Qt::MoveAction;
    if (effect & 1)
        return Qt::CopyAction;
    if (effect & 4)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// The counterpart of EffectOf for a whole set: 3 gives copy and move together, where ActionOf
// would pick move alone. Bits above 4 are ignored.
Qt::DropActions ActionsOf(int32_t effects)
{
    Qt::DropActions actions;
    if (effects & 1)
        actions |= Qt::CopyAction;
    if (effects & 2)
        actions |= Qt::MoveAction;
    if (effects & 4)
        actions |= Qt::LinkAction;
    return actions;
}

// A Double kept in the bag is rounded, within the 32-bit range.
int64_t Rounded(double value)
{
    return RoundToLong(value);
}

int64_t ReadWhole(const ui::PropertyBag& bag, const char* key, int64_t defaultValue, int64_t lower, int64_t upper)
{
    return ui::ReadWholeProperty(bag, key, defaultValue, lower, upper, Rounded);
}

int16_t ReadInteger(const ui::PropertyBag& bag, const char* key, int16_t defaultValue)
{
    return static_cast<int16_t>(
        ReadWhole(bag, key, defaultValue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool ReadBool(const ui::PropertyBag& bag, const char* key, bool defaultValue)
{
    return ui::ReadBoolProperty(bag, key, defaultValue, Rounded);
}

uint32_t ReadColour(const ui::PropertyBag& bag, const char* key, uint32_t defaultValue)
{
    return ui::ReadColourProperty(bag, key, defaultValue, Rounded);
}

// Expects a held font that is not null, since it is dereferenced as the default. The constructor
// and the font setters keep to that.
std::shared_ptr<QFont> ReadFont(const ui::PropertyBag& bag, const char* key, const std::shared_ptr<QFont>& held)
{
    // Without a kept font the default is the font object held, itself.
    if (!bag.Contains(QString::fromLatin1(key)))
        return held;
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), *held);
    if (value.typeId() != QMetaType::QFont)
        return held;
    // A new font object is made instead of writing into the held one, so whoever else shares the
    // old object sees no change in it.
    return std::make_shared<QFont>(value.value<QFont>());
}

// Writes one key; a value the bag cannot keep is skipped.
void WriteKey(ui::PropertyBag& bag, const char* key, const QVariant& value, const QVariant& defaultValue)
{
    // The error is caught for each key on its own, so one value that cannot be kept does not stop
    // the keys after it from being written.
    try {
        bag.WriteProperty(QString::fromLatin1(key), value, defaultValue);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

} // namespace

HardDiskItem::HardDiskItem(QWidget* parent) : QWidget(parent)
{
    // Both fonts exist from here on and the setters refuse null, so the drawing code dereferences
    // them without a test.
    m_mainFont = std::make_shared<QFont>();
    m_timeFont = std::make_shared<QFont>();
    // With tracking on, moves arrive while no button is held too, so MouseMove is also raised for
    // a pointer that only passes over.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Tells Qt not to clear the background before a paint. This holds because paintEvent covers
    // the whole control with the image.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The label hands its events to eventFilter, which finds the icon again by comparing label
    // pointers; the object name is not used for that.
    const auto makeIcon = [this](const char* name, const char* tip) {
        auto* label = new IconPictureLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedSize(16, 16);
        label->setToolTip(QString::fromLatin1(tip));
        label->installEventFilter(this);
        return label;
    };
    imgInfo = makeIcon("imgInfo", "Display more information");
    imgTimes = makeIcon("imgTimes", "Display Timing Information");
    imgEdit = makeIcon("imgEdit", "Edit");
    imgPlay = makeIcon("imgPlay", "Play");
    imgDelete = makeIcon("imgDelete", "Remove");
    // The delete icon has a place in the one-line layout only, so it stays hidden until
    // UpdateIcons shows it there.
    imgDelete->setVisible(false);
    imgDelete->setEnabled(false);
    BuildMenus();

    // The point comes in the control's own coordinates. The call returns when the menu has closed.
    m_popupRunner = [this](QMenu& menu, const QPoint& point) { menu.exec(mapToGlobal(point)); };
    m_dragRunner = [this](QMimeData* data, int32_t allowed) {
        // QDrag takes ownership of the data it is given, while the data passed in lives on
        // StartDrag's stack. Each format is therefore copied into an object of its own on the
        // heap.
        auto* carried = new QMimeData;
        for (const QString& format : data->formats())
            carried->setData(format, data->data(format));
        QDrag drag(this);
        drag.setMimeData(carried);
        return EffectOf(drag.exec(ActionsOf(allowed)));
    };
}

HardDiskItem::~HardDiskItem() = default;

void HardDiskItem::BuildMenus()
{
    mnuInfo = new QMenu(this);
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    mnuTimes = new QMenu(this);
    mnuTimes->setObjectName(QStringLiteral("mnuTimes"));
    // The object name is the key by which MenuEntry finds an entry later, so a name changed here
    // has to change in PopInfoMenu and PopTimesMenu as well. The captions given here are only
    // starting texts; the entries those two methods fill get new ones before each popup.
    const auto entry = [this](QMenu* menu, const char* name, const char* caption, bool info, int32_t code) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, info, code] {
            // The code goes out in a local copy, so the captured one is the same at every later
            // trigger.
            int32_t value = code;
            if (info)
                Q_EMIT InfoClicked(value);
            else
                Q_EMIT TimeClicked(value);
        });
        return action;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    entry(mnuInfo, "mnuInfoNotes", "Notes:", true, hditNotes);
    entry(mnuInfo, "mnuInfoWeb", "Web:", true, hditWEB);
    entry(mnuInfo, "mnuInfoDab", "DAB:", true, hditDAB);
    // Made but hidden, and PopInfoMenu gives it no text.
    entry(mnuInfo, "mnuInfoRDS", "RDS:", true, hditRDS)->setVisible(false);
    separator(mnuInfo, "mnuInfoURLSep");
    entry(mnuInfo, "mnuInfoURL", "URL:", true, hditURL);
    entry(mnuTimes, "mnuTimesIntroStart", "Intro Start:", false, hdttIntroStart);
    entry(mnuTimes, "mnuTimesIntroEnd", "Intro End:", false, hdttIntroEnd);
    separator(mnuTimes, "mnuTimesExtroSep");
    entry(mnuTimes, "mnuTimesExtro", "Extro:", false, hdttExtro);
    separator(mnuTimes, "mnuTimesLengthSep");
    entry(mnuTimes, "mnuTimesLength", "Length:", false, hdttLength);
    separator(mnuTimes, "mnuTimesHookSep");
    entry(mnuTimes, "mnuTimesHookStart", "Hook Start:", false, hdttHookStart);
    entry(mnuTimes, "mnuTimesHookEnd", "Hook End:", false, hdttHookEnd);
}

// --- Persistence ---------------------------------------------------------------------------------

void HardDiskItem::InitProperties()
{
    // Fonts, item, CanEdit and CanPlay are not touched here and keep what they held before.
    m_skinnyTimePanelWidth = 60;
    m_skinnyMode = false;
    m_displayEnding = true;
    m_displayCaptionBevel = true;
    m_timeColor = 0xFFFFFF;
    m_timeBackColor = 0;
    SetBackColor(0xFFC0C0);
    m_borderWidth = 6;
    m_oleDragMode = 0;
    m_displayEditInSkinny = false;
    m_displayInfoInSkinny = true;
    m_displayPlayInSkinny = true;
    m_displayDeleteInSkinny = false;
}

void HardDiskItem::ReadProperties(const ui::PropertyBag& bag)
{
    // The fields are set directly and nothing is drawn. The new values show with the next
    // EnforceSize, for instance the one showEvent brings about.
    m_oleDragMode = ReadInteger(bag, "OLEDragMode", 0);
    // Kept to the same range as in SetBorderWidth, because the layout sums in PaintSurface count
    // on that limit.
    m_borderWidth = static_cast<int16_t>(std::clamp<int>(ReadInteger(bag, "BorderWidth", 6), 0, kMaxBorderWidth));
    m_displayEditInSkinny = ReadBool(bag, "DisplayEditInSkinny", false);
    m_displayInfoInSkinny = ReadBool(bag, "DisplayInfoInSkinny", true);
    m_displayPlayInSkinny = ReadBool(bag, "DisplayPlayInSkinny", true);
    m_displayDeleteInSkinny = ReadBool(bag, "DisplayDeleteInSkinny", false);
    m_skinnyTimePanelWidth = ReadInteger(bag, "SkinnyTimePanelWidth", 60);
    // With no font in the bag the control goes on with the font object it already has.
    m_mainFont = ReadFont(bag, "MainFont", m_mainFont);
    m_timeFont = ReadFont(bag, "TimeFont", m_timeFont);
    m_canEdit = ReadBool(bag, "CanEdit", false);
    m_canPlay = ReadBool(bag, "CanPlay", false);
    m_backColor = ReadColour(bag, "BackColor", 0xFFC0C0);
    m_timeColor = ReadColour(bag, "TimeColor", 0xFFFFFF);
    m_timeBackColor = ReadColour(bag, "TimeBackColor", 0);
    m_displayEnding = ReadBool(bag, "DisplayEnding", true);
    m_displayCaptionBevel = ReadBool(bag, "DisplayCaptionBevel", true);
    m_skinnyMode = ReadBool(bag, "SkinnyMode", false);
}

void HardDiskItem::WriteProperties(ui::PropertyBag& bag) const
{
    // Apart from the fonts, the default beside each key below is the one ReadProperties uses for
    // the same key. The two lists have to change together, or a stored value and a missing one
    // could come to mean different things.
    const QFont defaultFont;
    WriteKey(bag, "SkinnyMode", m_skinnyMode, false);
    WriteKey(bag, "CanEdit", m_canEdit, false);
    WriteKey(bag, "CanPlay", m_canPlay, false);
    WriteKey(bag, "MainFont", *m_mainFont, defaultFont);
    WriteKey(bag, "TimeFont", *m_timeFont, defaultFont);
    // Colours are widened to 64 bits so that one with its top bit set, such as 0x8000000F, stays a
    // positive number.
    WriteKey(bag, "BackColor", static_cast<qint64>(m_backColor), static_cast<qint64>(0xFFC0C0));
    WriteKey(bag, "TimeColor", static_cast<qint64>(m_timeColor), static_cast<qint64>(0xFFFFFF));
    WriteKey(bag, "TimeBackColor", static_cast<qint64>(m_timeBackColor), static_cast<qint64>(0));
    WriteKey(bag, "OLEDragMode", static_cast<int>(m_oleDragMode), 0);
    WriteKey(bag, "BorderWidth", static_cast<int>(m_borderWidth), 6);
    WriteKey(bag, "DisplayEnding", m_displayEnding, true);
    WriteKey(bag, "DisplayCaptionBevel", m_displayCaptionBevel, true);
    WriteKey(bag, "DisplayEditInSkinny", m_displayEditInSkinny, false);
    WriteKey(bag, "DisplayInfoInSkinny", m_displayInfoInSkinny, true);
    WriteKey(bag, "DisplayPlayInSkinny", m_displayPlayInSkinny, true);
    WriteKey(bag, "DisplayDeleteInSkinny", m_displayDeleteInSkinny, false);
    WriteKey(bag, "SkinnyTimePanelWidth", static_cast<int>(m_skinnyTimePanelWidth), 60);
}

// --- Properties ----------------------------------------------------------------------------------

void HardDiskItem::SetBackColor(uint32_t value)
{
    m_backColor = value;
    // While redrawing is off the value is only stored. A host can so change many properties and
    // get a single rebuild from SetRedraw(true); the other setters that test m_redraw work the
    // same way.
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetHardDiskItem(std::shared_ptr<clsHardDiskItem> item)
{
    // The item is shared and not copied, so changes made to it later appear only when the texts
    // are next drawn. Null is allowed and gives empty panels and disabled icons.
    m_item = std::move(item);
    // A new item changes neither size nor layout, so the frames and panel rectangles already
    // worked out are kept and only the texts and icons are renewed.
    if (m_redraw) {
        UpdateDisplay();
        UpdateIcons();
    }
}

void HardDiskItem::SetMainFont(std::shared_ptr<QFont> font)
{
    // Null is ignored, which keeps the held font valid. Nothing is redrawn here; the new font is
    // used the next time the texts are written.
    if (font)
        m_mainFont = std::move(font);
}

void HardDiskItem::SetTimeFont(std::shared_ptr<QFont> font)
{
    if (font)
        m_timeFont = std::move(font);
}

void HardDiskItem::SetSkinnyMode(bool value)
{
    m_skinnyMode = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetCanEdit(bool value)
{
    m_canEdit = value;
    // Runs whether or not redrawing is on, because it only touches the icon labels and not the
    // image.
    UpdateIcons();
}

void HardDiskItem::SetCanPlay(bool value)
{
    m_canPlay = value;
    UpdateIcons();
}

void HardDiskItem::SetTimeColor(uint32_t value)
{
    m_timeColor = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetTimeBackColor(uint32_t value)
{
    m_timeBackColor = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetDisplayEditInSkinny(bool value)
{
    m_displayEditInSkinny = value;
    // Setting the mode to its present value is the way to ask for a new layout: the one-line
    // layout places its panels according to which icons are shown.
    SetSkinnyMode(m_skinnyMode);
}

void HardDiskItem::SetDisplayDeleteinSkinny(bool value)
{
    m_displayDeleteInSkinny = value;
    SetSkinnyMode(m_skinnyMode);
}

void HardDiskItem::SetDisplayPlayInSkinny(bool value)
{
    m_displayPlayInSkinny = value;
    SetSkinnyMode(m_skinnyMode);
}

void HardDiskItem::SetDisplayInfoInSkinny(bool value)
{
    m_displayInfoInSkinny = value;
    SetSkinnyMode(m_skinnyMode);
}

void HardDiskItem::SetDisplayEnding(bool value)
{
    m_displayEnding = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetDisplayCaptionBevel(bool value)
{
    m_displayCaptionBevel = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetBorderWidth(int32_t value)
{
    m_borderWidth = static_cast<int16_t>(std::clamp<int32_t>(value, 0, kMaxBorderWidth));
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetOLEDragMode(int32_t value)
{
    // Here a value out of range, such as 40000, is an error, unlike the border width, which is
    // brought into its range without notice.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        vbrt::Raise(vbrt::errOverflow);
    m_oleDragMode = static_cast<int16_t>(value);
}

void HardDiskItem::SetSkinnyTimePanelWidth(int16_t value)
{
    m_skinnyTimePanelWidth = value;
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetRedraw(bool value)
{
    // Has to be stored before the call below, since SetSkinnyMode tests it and would otherwise
    // skip the rebuild that catches up on the changes made meanwhile.
    m_redraw = value;
    if (value)
        SetSkinnyMode(m_skinnyMode);
}

QLabel* HardDiskItem::IconLabel(Icon icon) const
{
    switch (icon) {
    case Icon::Edit:
        return imgEdit;
    case Icon::Delete:
        return imgDelete;
    case Icon::Play:
        return imgPlay;
    case Icon::Info:
        return imgInfo;
    case Icon::Times:
        return imgTimes;
    }
    return nullptr;
}

QString HardDiskItem::IconPictureKey(Icon icon) const
{
    // UpdateIcons leaves the key on the label as a dynamic property. Before its first run the text
    // is empty.
    return IconLabel(icon)->property("pictureKey").toString();
}

QAction* HardDiskItem::MenuEntry(const QString& name) const
{
    for (QMenu* menu : {mnuInfo, mnuTimes})
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    // Callers in this class use the result without a test, so they may ask only for names that
    // BuildMenus has given.
    return nullptr;
}

void HardDiskItem::SetPopupRunner(PopupRunner runner)
{
    // An empty runner is refused, so the one set by the constructor, or by an earlier call, stays
    // in use.
    if (runner)
        m_popupRunner = std::move(runner);
}

void HardDiskItem::SetDragRunner(DragRunner runner)
{
    if (runner)
        m_dragRunner = std::move(runner);
}

QString HardDiskItem::DragText(const QString& reference)
{
    // The reference AB12 becomes !VTHardDiskItem Reference="AB12".
    return QStringLiteral("!VTHardDiskItem Reference=\"") + reference + QLatin1Char('"');
}

QString HardDiskItem::FitText(const QString& text, int32_t maxWidth, const QFont& font)
{
    if (text.isEmpty())
        return QString();
    const QFontMetrics metrics(font);
    QString fitted;
    qsizetype i = 0;
    // No text that is read has four characters to a pixel: the cap keeps a long run of characters
    // without width (which would always fit) from costing the square of its length.
    const qsizetype cap = 4 * static_cast<qsizetype>(std::max(maxWidth, 0)) + 16;
    // Adds one character at a time and measures the whole candidate each time, because kerning
    // keeps single widths from adding up exactly. The result is the longest start of the text
    // before the first overflow, without an ellipsis; a negative width gives an empty text. For
    // 100 pixels the cap is 4 x 100 + 16 = 416 code units.
    while (i < text.size() && fitted.size() < cap) {
        // A character outside the basic plane is kept or cut as one.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString candidate = fitted + text.mid(i, length);
        if (metrics.horizontalAdvance(candidate) > maxWidth)
            break;
        fitted = candidate;
        i += length;
    }
    return fitted;
}

namespace {

// An item whose own colour is one of these two is shown on the control's back colour instead.
constexpr uint32_t kButtonFaceColour = 0x8000000Fu;
constexpr uint32_t kMaskColour = 0xC0C0C0u;

// The first `count` characters of a text, a character outside the basic plane counting as one.
QString LeftChars(const QString& text, int count)
{
    // The index counts UTF-16 units while n counts characters, so 40 characters may take up to 80
    // units and a surrogate pair is not split.
    qsizetype i = 0;
    for (int n = 0; n < count && i < text.size(); ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return text.left(i);
}

// A menu caption shown as it stands: an ampersand is no access key.
QString MenuCaption(const QString& text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString EndingKey(enHDEND endType)
{
    // The keys name pictures in ImageList12x12. For any other ending the empty key makes
    // UpdateDisplay draw no picture.
    switch (endType) {
    case cheEnd:
        return QStringLiteral("end");
    case cheFades:
        return QStringLiteral("fade");
    case cheSustain:
        return QStringLiteral("sustain");
    default:
        return QString();
    }
}

} // namespace

// --- Surface and painting ------------------------------------------------------------------------

bool HardDiskItem::EnsureSurface()
{
    // Without an area there can be no image. It is set to null and the callers stop on false,
    // before a QPainter is opened on it.
    if (width() <= 0 || height() <= 0) {
        m_surface = QImage();
        return false;
    }
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is filled at once. An image that already has
        // the right size is kept with its contents.
        m_surface.fill(ui::ColourFromNumber(m_backColor));
    }
    return true;
}

void HardDiskItem::paintEvent(QPaintEvent*)
{
    // An image drawn just before update() was called is shown as it is. For a repaint that comes
    // from elsewhere, such as the window being uncovered, the flag is off and the image is built
    // anew.
    if (!m_surfaceFresh || m_surface.size() != size())
        PaintSurface();
    // The flag is good for one paint only, so the next one rebuilds unless EnforceSize or
    // UpdateDisplay has drawn again.
    m_surfaceFresh = false;
    if (m_surface.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

void HardDiskItem::PaintSurface()
{
    // Dropping the image first makes EnsureSurface give a freshly filled one, so no frame or text
    // of the former layout is left between the panels.
    m_surface = QImage();
    if (!EnsureSurface())
        return;
    // Tells UpdateDisplay, called at the end, not to ask for another paint. Without it each paint
    // would request the next without end.
    m_inPaint = true;
    // The destructor clears the flag however the method is left, by an exception too; otherwise
    // later calls of UpdateDisplay would never reach the screen.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inPaint};

    const int32_t sw = width();
    const int32_t sh = height();
    const int32_t bw = m_borderWidth; // at most 10922, so 3 x bw fits 16 bits
    DrawOuterFrame(0, 0, sw, sh);
    if (m_skinnyMode) {
        // Icons are placed from the right edge inwards. With a width of 400, border 6, time panel
        // 60 and only play and info shown, play goes to 378 and info to 360. The time panel then
        // starts at 360 - 2 - 60 = 298, and the caption runs from 6 for 298 - 6 - 1 = 291 pixels,
        // one short of it.
        int32_t x = sw - 4;
        int32_t gap = 0;
        const std::pair<QLabel*, bool> icons[] = {{imgDelete, m_displayDeleteInSkinny},
                                                  {imgPlay, m_displayPlayInSkinny},
                                                  {imgEdit, m_displayEditInSkinny},
                                                  {imgInfo, m_displayInfoInSkinny}};
        for (const auto& [icon, shown] : icons) {
            // A hidden icon takes no room: it is moved to the place of the icon before it. The gap
            // beside the time panel is left out only when no icon at all is shown.
            if (shown) {
                x -= 18;
                gap = 2;
            }
            icon->move(x, bw + 2);
        }
        m_timeRect = {x - gap - m_skinnyTimePanelWidth, bw, m_skinnyTimePanelWidth, sh - 2 * bw};
        m_captionRect = {bw, bw, m_timeRect.Left - bw - 1, sh - 2 * bw};
    } else {
        // The icons are 16 pixels high and stand 18 apart in a column at the right. For a control
        // of 200 x 100 with border 6 both panels are 200 - 18 - 17 = 165 wide; the caption is 68
        // high and ends at 74, where the time panel begins, and the icons start at 179.
        imgInfo->move(sw - 21, bw + 1);
        imgTimes->move(sw - 21, bw + 19);
        imgEdit->move(sw - 21, bw + 37);
        imgPlay->move(sw - 21, bw + 55);
        m_captionRect = {bw, bw, sw - 3 * bw - 17, sh - 2 * bw - 20};
        m_timeRect = {bw, sh - bw - 20, sw - 3 * bw - 17, 20};
    }
    if (m_displayCaptionBevel)
        DrawInnerFrame(m_captionRect.Left, m_captionRect.Top, m_captionRect.Width, m_captionRect.Height);
    DrawInnerFrame(m_timeRect.Left, m_timeRect.Top, m_timeRect.Width, m_timeRect.Height);
    // Up to here the rectangles are the outer edges of the frames; from now on they are the
    // writing areas inside, so the frames must be drawn first. The further 1 is there because
    // FillPanel includes its far corner. A time panel at 298 and 60 wide, with margin 0, becomes
    // left 301 and width 53: the fill covers 301 to 354 and the frame's right side keeps 355 to
    // 357.
    const int32_t m = m_panelMargin;
    for (PanelRect* rect : {&m_captionRect, &m_timeRect}) {
        rect->Left += 3 + m;
        rect->Top += 3 + m;
        rect->Width -= 6 + 2 * m + 1;
        rect->Height -= 6 + 2 * m + 1;
    }
    UpdateDisplay();
}

void HardDiskItem::DrawOuterFrame(int32_t left, int32_t top, int32_t width, int32_t height)
{
    DrawFrame(true, left, top, width, height);
}

void HardDiskItem::DrawInnerFrame(int32_t left, int32_t top, int32_t width, int32_t height)
{
    DrawFrame(false, left, top, width, height);
}

void HardDiskItem::DrawFrame(bool outer, int32_t left, int32_t top, int32_t width, int32_t height)
{
    // A rectangle that came out with a negative size draws nothing.
    if (width < 0 || height < 0 || m_surface.isNull())
        return;
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    // The width of the frame and the side of its square corner pieces, in pixels. The 3 of the
    // inner frame is the same 3 that PaintSurface takes off each side of a panel.
    const int32_t p = outer ? 6 : 3;
    const QImage& topLeft = outer ? holder.picOuterTopLeft : holder.picInnerTopLeft;
    const QImage& topRight = outer ? holder.picOuterTopRight : holder.picInnerTopRight;
    const QImage& bottomLeft = outer ? holder.picOuterBottomLeft : holder.picInnerBottomLeft;
    const QImage& bottomRight = outer ? holder.picOuterBottomRight : holder.picInnerBottomRight;
    const QImage& topEdge = outer ? holder.picOuterTop : holder.picInnerTop;
    const QImage& bottomEdge = outer ? holder.picOuterBottom : holder.picInnerBottom;
    const QImage& leftEdge = outer ? holder.picOuterLeft : holder.picInnerLeft;
    const QImage& rightEdge = outer ? holder.picOuterRight : holder.picInnerRight;

    QPainter painter(&m_surface);
    // Pixels of the pieces replace those of the image instead of being blended with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const auto copy = [&painter](const QImage& piece, int32_t x, int32_t y, int32_t w, int32_t h) {
        // A source rectangle of no size must not reach drawImage, as the loops below can end on a
        // piece of width or height 0.
        if (w > 0 && h > 0)
            painter.drawImage(QPoint(x, y), piece, QRect(0, 0, w, h));
    };
    copy(topLeft, left, top, p, p);
    copy(topRight, left + width - p, top, p, p);
    copy(bottomLeft, left, top + height - p, p, p);
    copy(bottomRight, left + width - p, top + height - p, p, p);
    const int32_t xEnd = left + width - p;
    // The edge is laid in pieces of p pixels between the corners and the last one is cut to what
    // is left. An inner frame at 0, 61 wide, has xEnd 58: pieces start at 3, 6 and so on to 57,
    // and the one at 57 is 1 pixel wide.
    for (int32_t x = left + p; x <= xEnd; x += p) {
        const int32_t w = GeneralFunctions::MinLong(p, xEnd - x);
        copy(topEdge, x, top, w, p);
        copy(bottomEdge, x, top + height - p, w, p);
    }
    const int32_t yEnd = top + height - p;
    for (int32_t y = top + p; y <= yEnd; y += p) {
        const int32_t h = GeneralFunctions::MinLong(p, yEnd - y);
        copy(leftEdge, left, y, p, h);
        copy(rightEdge, left + width - p, y, p, h);
    }
}

void HardDiskItem::FillPanel(const PanelRect& rect, uint32_t colour)
{
    const int32_t m = m_panelMargin;
    // The margin is added back, so the fill reaches the inside of the frame while the text keeps
    // its distance from it. A QRect made from two points includes both of them.
    const QPoint from(rect.Left - m, rect.Top - m);
    const QPoint to(rect.Left + rect.Width + m, rect.Top + rect.Height + m);
    // In a control that is too small for its borders the panel can come out inverted, and then
    // nothing is filled.
    if (to.x() < from.x() || to.y() < from.y())
        return;
    QPainter painter(&m_surface);
    painter.fillRect(QRect(from, to), ui::ColourFromNumber(colour));
}

void HardDiskItem::WriteText(const QFont& font, uint32_t colour, const QString& text, double x, double y)
{
    if (text.isEmpty())
        return;
    QPainter painter(&m_surface);
    painter.setFont(font);
    painter.setPen(ui::ColourFromNumber(colour));
    // The y passed in is the top of the line, but drawText wants the baseline, so the ascent is
    // added: top 10 with an ascent of 12 draws at 22.
    painter.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
}

void HardDiskItem::UpdateDisplay()
{
    if (!EnsureSurface())
        return;
    const int32_t m = m_panelMargin;
    // The item's own colour is used only when its length is not negative and the colour is neither
    // of the two exceptions; in every other case the control's colour stays.
    uint32_t captionFill = m_backColor;
    if (m_item) {
        const auto own = static_cast<uint32_t>(m_item->BackColour);
        if (m_item->TotalLength >= 0 && own != kButtonFaceColour && own != kMaskColour)
            captionFill = own;
    }
    // Filling both panels first wipes the previous texts. This is what lets the method run by
    // itself on an existing image, and what leaves the panels empty when there is no item.
    FillPanel(m_captionRect, captionFill);
    FillPanel(m_timeRect, m_timeBackColor);

    if (m_item) {
        const clsHardDiskItem& item = *m_item;
        const QFont& mainFont = *m_mainFont;
        const QFont& timeFont = *m_timeFont;
        const QFontMetrics mainMetrics(mainFont);
        const QFontMetrics timeMetrics(timeFont);
        const auto textColour = static_cast<uint32_t>(item.TextColour);
        int32_t timeLeft = 0;
        double referenceY = 0;
        uint32_t referenceColour = 0;
        if (m_skinnyMode) {
            QString caption = item.Description(1);
            for (int16_t line = 2; line <= 4; ++line)
                if (!item.Description(line).isEmpty())
                    caption += QStringLiteral(", ") + item.Description(line);
            // The text is drawn from x 44 and its greatest width is reduced by the same 44, so it
            // stops before the right end of the caption panel.
            caption = FitText(caption, m_captionRect.Width - 44, mainFont);
            WriteText(mainFont, textColour, caption, 44, m_captionRect.Top - 1);
            const QString time = GeneralFunctions::SecondsToTimeText(TimeSeconds(item.Extro), 222);
            // The time is set flush right, with 10 pixels kept for the ending picture when endings
            // are displayed. With left 301, width 53, margin 0 and a text 30 wide it starts at 314
            // and ends at 344, just where the picture begins.
            timeLeft = m_timeRect.Left + m_timeRect.Width - timeMetrics.horizontalAdvance(time) - m -
                       (m_displayEnding ? 10 : 0);
            WriteText(timeFont, m_timeColor, time, timeLeft, m_timeRect.Top - 1);
            referenceColour = 0;
            referenceY = m_captionRect.Top - 1;
        } else {
            double y = m_captionRect.Top;
            // The full layout shows three lines, each cut to the panel and centred by itself. An
            // empty line still moves y on, so the lines below keep their place.
            for (int16_t line = 1; line <= 3; ++line) {
                const QString shown = FitText(item.Description(line), m_captionRect.Width, mainFont);
                const double x =
                    m_captionRect.Left + (m_captionRect.Width - mainMetrics.horizontalAdvance(shown)) / 2.0;
                WriteText(mainFont, textColour, shown, x, y);
                y += mainMetrics.height();
            }
            // Raised to the next whole second as the one-line layout and the browser's list show
            // it (1.5 s reads 2 s in every view); below 0 or no number shows 0.
            const QString time = GeneralFunctions::SecondsToTimeText(std::max(0.0, TimeSeconds(item.Extro)), 222);
            // Here the 10 pixels are kept whether or not endings are displayed. The caption
            // panel's right end serves for the time as well, since in this layout both panels have
            // the same left edge and width.
            timeLeft = m_captionRect.Left + m_captionRect.Width - timeMetrics.horizontalAdvance(time) - m - 10;
            WriteText(timeFont, m_timeColor, time, timeLeft, m_timeRect.Top - 2);
            referenceColour = 0xFFFFFF;
            referenceY = m_timeRect.Top - 2;
        }
        QString reference = item.Reference;
        // Cut at the first full stop: 1234.wav shows as 1234. A reference without one is shown
        // whole, and one that begins with it gives an empty text, which WriteText skips.
        const qsizetype stop = reference.indexOf(QLatin1Char('.'));
        if (stop >= 0)
            reference = reference.left(stop);
        // The reference may run only as far as the left edge of the time text, which is why the
        // time is placed first.
        WriteText(timeFont, referenceColour, FitText(reference, timeLeft - m_captionRect.Left, timeFont),
                  m_captionRect.Left, referenceY);
        const QString ending = EndingKey(item.EndType);
        if (m_displayEnding && !ending.isEmpty()) {
            QPainter painter(&m_surface);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QPoint(m_timeRect.Left + m_timeRect.Width - 10, m_timeRect.Top - 1),
                              vthdisk3::frmGraphicsHolder::Instance().ImageList12x12(ending));
        }
    }
    // Called from a setter, the method has to bring its result to the screen itself. Marking the
    // image fresh lets the coming paint copy it without building it again.
    if (!m_inPaint) {
        m_surfaceFresh = true;
        update();
    }
}

// --- Size and icons ------------------------------------------------------------------------------

void HardDiskItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing the control turns redrawing on even if the host had turned it off, and with that
    // runs the first full layout.
    SetRedraw(true);
}

bool HardDiskItem::Correct(const QSize& size)
{
    // True tells EnforceSize to stop, because the new size has its own run of that method. False
    // means that a size limit held the control where it was, so the caller goes on and draws at
    // the present size instead of trying again.
    const QSize before = this->size();
    resize(size);
    if (this->size() == before)
        return false; // the size could not change: take it as it is
    // A shown control gets its resize at once, which corrects it further; a hidden one only later.
    if (!isVisible())
        EnforceSize();
    return true;
}

void HardDiskItem::EnforceSize()
{
    const double tppX = ui::TwipsPerPixelX();
    const double tppY = ui::TwipsPerPixelY();
    if (m_skinnyMode) {
        // The one-line layout has a fixed height, so a control that is too tall is corrected as
        // well. At 15 twips to the pixel and border 6 this is 180 + 300 = 480 twips, or 32 pixels.
        const int32_t targetTwips = RoundToLong(2.0 * m_borderWidth * tppX + 300.0);
        const int targetPixels = RoundToLong(targetTwips / tppY);
        if (height() != targetPixels && Correct(QSize(width(), targetPixels)))
            return;
    } else {
        // The least whole pixels that reach the twips (so a correction always ends).
        const auto atLeast = [](double twips, double perPixel) {
            // The small amount taken off keeps a rounding error from adding a pixel to an exact
            // quotient. At 15 twips to the pixel 2010 gives 134; at 12 it gives 167.5 and so 168.
            return static_cast<int>(std::ceil(twips / perPixel - 1e-9));
        };
        // The full layout has only a least size, 134 x 84 pixels at 15 twips to the pixel. After a
        // corrected width the method returns, and the height is tested in the run that the new
        // size causes.
        if (width() * tppX < 2010.0 - 1e-9 && Correct(QSize(atLeast(2010.0, tppX), height())))
            return;
        if (height() * tppY < 1260.0 - 1e-9 && Correct(QSize(width(), atLeast(1260.0, tppY))))
            return;
    }
    // Reached only when the size is right or cannot be changed, so the drawing is done once, for
    // the final size.
    PaintSurface();
    m_surfaceFresh = true;
    update();
    UpdateIcons();
}

void HardDiskItem::UpdateIcons()
{
    const auto& holder = vthdisk3::frmGraphicsHolder::Instance();
    // State, key and picture are set together, so that what the user sees, whether a press is
    // taken and what IconPictureKey reports agree.
    const auto set = [&holder](QLabel* icon, bool enabled, const QString& key) {
        icon->setEnabled(enabled);
        icon->setProperty("pictureKey", key);
        icon->setPixmap(QPixmap::fromImage(holder.Icon16(key)));
    };
    if (m_skinnyMode) {
        imgTimes->setVisible(false);
        imgEdit->setVisible(m_displayEditInSkinny);
        imgInfo->setVisible(m_displayInfoInSkinny);
        imgPlay->setVisible(m_displayPlayInSkinny);
        imgDelete->setVisible(m_displayDeleteInSkinny);
    } else {
        imgPlay->setVisible(true);
        imgEdit->setVisible(true);
        imgTimes->setVisible(true);
        imgInfo->setVisible(true);
        // The full layout has no place for the delete icon.
        imgDelete->setVisible(false);
    }
    const bool present = m_item != nullptr;
    // Edit and delete follow the same condition; there is no separate permission for deleting.
    const bool editable = present && m_canEdit;
    set(imgEdit, editable, editable ? "edit" : "editdis");
    set(imgDelete, editable, editable ? "delete" : "deletedis");
    if (!present) {
        set(imgInfo, false, "infodis");
    } else {
        // An item without any of these texts gets the grey picture, but the icon stays enabled and
        // still opens its menu.
        const bool noTexts = m_item->Notes.isEmpty() && m_item->WebNotes.isEmpty() && m_item->DABNotes.isEmpty() &&
                             m_item->URL.isEmpty();
        set(imgInfo, true, noTexts ? "infogrey" : "info");
    }
    const bool playable = present && m_canPlay;
    set(imgPlay, playable, playable ? "play" : "playdis");
    set(imgTimes, present, present ? "clock" : "clockdis");
}

// --- Pointer, menus and drag ---------------------------------------------------------------------

bool HardDiskItem::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events on an icon end here. Passed on, they could reach the control's own handlers and
    // be taken for a click or the start of a drag of the item.
    const Icon icons[] = {Icon::Edit, Icon::Delete, Icon::Play, Icon::Info, Icon::Times};
    for (const Icon icon : icons) {
        if (watched != IconLabel(icon))
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            // A press on a disabled icon is lost.
            if (IconLabel(icon)->isEnabled())
                IconPressed(icon, ButtonMask(press->button()), ShiftMask(press->modifiers()),
                            static_cast<float>(press->position().x()), static_cast<float>(press->position().y()));
            return true;
        }
        case QEvent::MouseButtonRelease:
        // The second press of a double click comes as this event and is swallowed, so a quick
        // double click on an icon triggers it once.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        default:
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HardDiskItem::IconPressed(Icon icon, short button, short shift, float x, float y)
{
    // Without an item a press on an icon raises no signal at all, not even MouseDown.
    if (!m_item)
        return;
    // The handler of MouseDown may delete the control. The pointer then turns null and the method
    // ends without touching a member.
    const QPointer<HardDiskItem> self(this);
    // The position is counted from the icon's corner, not the control's, and is turned into twips:
    // 10 pixels at 15 twips each give 150.
    float twipsX = static_cast<float>(x * ui::TwipsPerPixelX());
    float twipsY = static_cast<float>(y * ui::TwipsPerPixelY());
    Q_EMIT MouseDown(button, shift, twipsX, twipsY);
    if (!self)
        return;
    switch (icon) {
    case Icon::Edit:
        Q_EMIT EditClicked();
        break;
    case Icon::Play:
        Q_EMIT PlayClicked();
        break;
    case Icon::Delete:
        Q_EMIT DeleteClicked();
        break;
    case Icon::Info:
        PopInfoMenu();
        break;
    case Icon::Times:
        PopTimesMenu();
        break;
    }
}

void HardDiskItem::PopInfoMenu()
{
    const QPointer<HardDiskItem> self(this);
    // The notice goes out before the texts are read, so a host can still fill in or exchange the
    // item for this very popup. The item must therefore be looked up after the signal and not
    // before.
    int32_t notice = hditPrePopup;
    Q_EMIT InfoClicked(notice);
    // A host that destroyed the control or emptied its item leaves nothing to show.
    if (!self || !m_item)
        return;
    const clsHardDiskItem& item = *m_item;
    MenuEntry(QStringLiteral("mnuInfoDab"))
        ->setText(MenuCaption(QStringLiteral("DAB: ") + LeftChars(item.DABNotes, 40)));
    MenuEntry(QStringLiteral("mnuInfoWeb"))
        ->setText(MenuCaption(QStringLiteral("Web: ") + LeftChars(item.WebNotes, 40)));
    MenuEntry(QStringLiteral("mnuInfoNotes"))
        ->setText(MenuCaption(QStringLiteral("Notes: ") + LeftChars(item.Notes, 40)));
    // The URL goes in whole, while the three notes are cut to 40 characters.
    MenuEntry(QStringLiteral("mnuInfoURL"))->setText(MenuCaption(QStringLiteral("URL: ") + item.URL));
    // The menu opens at the top right corner of its icon.
    m_popupRunner(*mnuInfo, QPoint(imgInfo->x() + imgInfo->width(), imgInfo->y()));
}

void HardDiskItem::PopTimesMenu()
{
    const QPointer<HardDiskItem> self(this);
    // As with the info menu, the host hears of the popup first, and the item is read only
    // afterwards.
    int32_t notice = hdttPrePopup;
    Q_EMIT TimeClicked(notice);
    if (!self || !m_item)
        return;
    const clsHardDiskItem& item = *m_item;
    // A time that is not a finite number is passed on as -1, through TimeSeconds. The names must
    // match those in BuildMenus, as the entry found is used without a test.
    const auto caption = [this](const char* name, const char* label, float seconds) {
        MenuEntry(QString::fromLatin1(name))
            ->setText(QString::fromLatin1(label) + GeneralFunctions::SecondsToTimeText(TimeSeconds(seconds), 201));
    };
    caption("mnuTimesIntroStart", "Intro Start: ", item.IntroStart);
    caption("mnuTimesIntroEnd", "Intro End: ", item.IntroEnd);
    caption("mnuTimesHookStart", "Hook Start: ", item.HookStart);
    caption("mnuTimesHookEnd", "Hook End: ", item.HookEnd);
    caption("mnuTimesExtro", "Extro: ", item.Extro);
    caption("mnuTimesLength", "Length: ", item.AudioLength());
    m_popupRunner(*mnuTimes, QPoint(imgTimes->x() + imgTimes->width(), imgTimes->y()));
}

void HardDiskItem::mousePressEvent(QMouseEvent* event)
{
    short button = ButtonMask(event->button());
    short shift = ShiftMask(event->modifiers());
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    // Remembers the start point in pixels, for the distance test in mouseMoveEvent, and that a
    // click may follow. Other buttons start neither a drag nor a click.
    if (button == 1) {
        m_dragStartX = x;
        m_dragStartY = y;
        m_pressPending = true;
    }
    float twipsX = static_cast<float>(x * ui::TwipsPerPixelX());
    float twipsY = static_cast<float>(y * ui::TwipsPerPixelY());
    Q_EMIT MouseDown(button, shift, twipsX, twipsY);
}

void HardDiskItem::mouseReleaseEvent(QMouseEvent* event)
{
    short button = ButtonMask(event->button());
    short shift = ShiftMask(event->modifiers());
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    if (button == 1) {
        m_dragStartX = 0;
        m_dragStartY = 0;
    }
    // Worked out before the flag is cleared below. A click needs the left button, a press not used
    // up by a double click or a drag, and a release inside the control.
    const bool click = button == 1 && m_pressPending && rect().contains(event->position().toPoint());
    if (button == 1)
        m_pressPending = false;
    // The handler of MouseUp may delete the control, in which case Click must not follow.
    const QPointer<HardDiskItem> self(this);
    float twipsX = static_cast<float>(x * ui::TwipsPerPixelX());
    float twipsY = static_cast<float>(y * ui::TwipsPerPixelY());
    Q_EMIT MouseUp(button, shift, twipsX, twipsY);
    if (self && click)
        Q_EMIT Click();
}

void HardDiskItem::mouseDoubleClickEvent(QMouseEvent*)
{
    // The release that follows a double click finds no pending press, so it raises MouseUp but no
    // further Click.
    m_pressPending = false;
    Q_EMIT DblClick();
}

void HardDiskItem::mouseMoveEvent(QMouseEvent* event)
{
    // A move reports the buttons held down; button() would give none for it.
    short button = ButtonMask(event->buttons());
    short shift = ShiftMask(event->modifiers());
    const auto x = static_cast<float>(event->position().x());
    const auto y = static_cast<float>(event->position().y());
    // The release sets the start point back to 0, so a value above 0 stands for a press still
    // going on. Within the 5 pixel tolerance the method returns before the signal, so small
    // movements of a held left button raise no MouseMove.
    if (button == 1 && m_dragStartX > 0) {
        if (GeneralFunctions::IsNearPoint(x, y, m_dragStartX, m_dragStartY, 5.0f))
            return;
        const QPointer<HardDiskItem> self(this);
        try {
            // An item of negative length is not dragged, but the press still stops counting as a
            // click once the pointer has left the tolerance.
            if (m_item && m_item->TotalLength >= 0)
                StartDrag();
        } catch (const vbrt::VbError&) {
            // An error raised during the drag ends here, and the move is then reported like any
            // other.
            vbrt::Err().Clear();
        }
        if (!self)
            return;
        // The release ended the drag, not the body.
        m_pressPending = false;
    }
    float twipsX = static_cast<float>(x * ui::TwipsPerPixelX());
    float twipsY = static_cast<float>(y * ui::TwipsPerPixelY());
    Q_EMIT MouseMove(button, shift, twipsX, twipsY);
}

void HardDiskItem::StartDrag()
{
    const QPointer<HardDiskItem> self(this);
    QMimeData data;
    int32_t allowed = 3; // copy or move, what the platform offers
    data.clear();
    // In mode 0 the control offers no data of its own, and a drag comes about only if the host
    // puts some in while handling OLEStartDrag. In the other modes the host still gets the
    // prepared data and can change it.
    if (m_item && m_oleDragMode != 0) {
        allowed = 3;
        data.setText(DragText(m_item->Reference));
    }
    Q_EMIT OLEStartDrag(&data, allowed);
    // A drag with nothing to carry is not started.
    if (!self || data.formats().isEmpty())
        return;
    int32_t effect = m_dragRunner(&data, allowed);
    // The default runner returns only when the drag is over, and events handled in that time may
    // have deleted the control.
    if (!self)
        return;
    Q_EMIT OLECompleteDrag(effect);
}

namespace {

// The data of a drag leaving the control (the platform gives none with the notice).
const QMimeData* NoData()
{
    // One shared empty object lives as long as the program, so a handler can ask for formats when
    // the drag leaves just as it does in the other states, without a test for null.
    static const QMimeData empty;
    return &empty;
}

} // namespace

void HardDiskItem::dragEnterEvent(QDragEnterEvent* event)
{
    // Starts as the action Qt proposes; what it holds after the signal is the host's answer.
    int32_t effect = EffectOf(event->proposedAction());
    short button = ButtonMask(event->buttons());
    short shift = ShiftMask(event->modifiers());
    auto x = static_cast<float>(event->position().x());
    auto y = static_cast<float>(event->position().y());
    short state = 0; // entering
    Q_EMIT OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    // The enter is always taken so that the moves over the control keep coming.
    event->accept();
    // An effect of 0 here only sets the action to none; the enter stays accepted, and
    // dragMoveEvent decides for each position.
    event->setDropAction(ActionOf(effect));
}

void HardDiskItem::dragMoveEvent(QDragMoveEvent* event)
{
    int32_t effect = EffectOf(event->proposedAction());
    short button = ButtonMask(event->buttons());
    short shift = ShiftMask(event->modifiers());
    auto x = static_cast<float>(event->position().x());
    auto y = static_cast<float>(event->position().y());
    short state = 2; // over
    Q_EMIT OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    // A refusal holds for this move only, as the host is asked again with the next one. If no
    // handler changes the effect, the proposed action stands and the move is accepted.
    if (ActionOf(effect) == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->setDropAction(ActionOf(effect));
        event->accept();
    }
}

void HardDiskItem::dragLeaveEvent(QDragLeaveEvent*)
{
    // Nothing is known of the pointer at this point, so all values are 0 and only the state tells
    // the host that the drag has left.
    int32_t effect = 0;
    short button = 0;
    short shift = 0;
    float x = 0;
    float y = 0;
    short state = 1; // leaving
    Q_EMIT OLEDragOver(NoData(), effect, button, shift, x, y, state);
}

void HardDiskItem::dropEvent(QDropEvent* event)
{
    int32_t effect = EffectOf(event->proposedAction());
    short button = ButtonMask(event->buttons());
    short shift = ShiftMask(event->modifiers());
    auto x = static_cast<float>(event->position().x());
    auto y = static_cast<float>(event->position().y());
    Q_EMIT OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    // With effect 0 the drop is refused. Otherwise the action set here is what the source of the
    // drag gets back: when the source is a control of this class, an effect of 1 arrives as 1 in
    // its OLECompleteDrag. A drop whose effect no handler changes is accepted with the proposed
    // action.
    if (ActionOf(effect) == Qt::IgnoreAction) {
        event->ignore();
    } else {
        event->setDropAction(ActionOf(effect));
        event->accept();
    }
}
