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
    const double r = std::nearbyint(value);
    if (r <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

// Seconds for a time text; a value that is not a finite number takes the out-of-range text.
[[maybe_unused]] double TimeSeconds(float value)
{
    return std::isfinite(value) ? static_cast<double>(value) : -1.0;
}

[[maybe_unused]] short ButtonMask(Qt::MouseButtons buttons)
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

[[maybe_unused]] short ShiftMask(Qt::KeyboardModifiers modifiers)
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

[[maybe_unused]] Qt::DropAction ActionOf(int32_t effect)
{
    if (effect & 2)
        return Qt::MoveAction;
    if (effect & 1)
        return Qt::CopyAction;
    if (effect & 4)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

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

// A whole number of a bag: a number of another kind or out of [lower, upper] reads as the default.
int64_t ReadWhole(const ui::PropertyBag& bag, const char* key, int64_t defaultValue, int64_t lower, int64_t upper)
{
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), QVariant::fromValue<qlonglong>(defaultValue));
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        return ok && n >= lower && n <= upper ? n : defaultValue;
    }
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!(d >= static_cast<double>(lower) && d <= static_cast<double>(upper)))
            return defaultValue;
        return RoundToLong(d);
    }
    default:
        return defaultValue;
    }
}

int16_t ReadInteger(const ui::PropertyBag& bag, const char* key, int16_t defaultValue)
{
    return static_cast<int16_t>(
        ReadWhole(bag, key, defaultValue, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

bool ReadBool(const ui::PropertyBag& bag, const char* key, bool defaultValue)
{
    return ReadWhole(bag, key, defaultValue ? 1 : 0, std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::max()) != 0;
}

// Colours are kept as 32-bit numbers; a signed one reads as the same bits.
uint32_t ReadColour(const ui::PropertyBag& bag, const char* key, uint32_t defaultValue)
{
    return static_cast<uint32_t>(
        ReadWhole(bag, key, defaultValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()));
}

std::shared_ptr<QFont> ReadFont(const ui::PropertyBag& bag, const char* key, const std::shared_ptr<QFont>& held)
{
    const QVariant value = bag.ReadProperty(QString::fromLatin1(key), *held);
    if (value.typeId() != QMetaType::QFont)
        return held;
    return std::make_shared<QFont>(value.value<QFont>());
}

// Writes one key; a value the bag cannot keep is skipped.
void WriteKey(ui::PropertyBag& bag, const char* key, const QVariant& value, const QVariant& defaultValue)
{
    try {
        bag.WriteProperty(QString::fromLatin1(key), value, defaultValue);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

} // namespace

HardDiskItem::HardDiskItem(QWidget* parent) : QWidget(parent)
{
    m_mainFont = std::make_shared<QFont>();
    m_timeFont = std::make_shared<QFont>();
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);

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
    imgDelete->setVisible(false);
    imgDelete->setEnabled(false);
    BuildMenus();

    m_popupRunner = [this](QMenu& menu, const QPoint& point) { menu.exec(mapToGlobal(point)); };
    m_dragRunner = [this](QMimeData* data, int32_t allowed) {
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
    const auto entry = [this](QMenu* menu, const char* name, const char* caption, bool info, int32_t code) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, info, code] {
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
    m_oleDragMode = ReadInteger(bag, "OLEDragMode", 0);
    m_borderWidth = static_cast<int16_t>(std::clamp<int>(ReadInteger(bag, "BorderWidth", 6), 0, kMaxBorderWidth));
    m_displayEditInSkinny = ReadBool(bag, "DisplayEditInSkinny", false);
    m_displayInfoInSkinny = ReadBool(bag, "DisplayInfoInSkinny", true);
    m_displayPlayInSkinny = ReadBool(bag, "DisplayPlayInSkinny", true);
    m_displayDeleteInSkinny = ReadBool(bag, "DisplayDeleteInSkinny", false);
    m_skinnyTimePanelWidth = ReadInteger(bag, "SkinnyTimePanelWidth", 60);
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
    const QFont defaultFont;
    WriteKey(bag, "SkinnyMode", m_skinnyMode, false);
    WriteKey(bag, "CanEdit", m_canEdit, false);
    WriteKey(bag, "CanPlay", m_canPlay, false);
    WriteKey(bag, "MainFont", *m_mainFont, defaultFont);
    WriteKey(bag, "TimeFont", *m_timeFont, defaultFont);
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
    if (m_redraw)
        EnforceSize();
}

void HardDiskItem::SetHardDiskItem(std::shared_ptr<clsHardDiskItem> item)
{
    m_item = std::move(item);
    if (m_redraw) {
        UpdateDisplay();
        UpdateIcons();
    }
}

void HardDiskItem::SetMainFont(std::shared_ptr<QFont> font)
{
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
    return IconLabel(icon)->property("pictureKey").toString();
}

QAction* HardDiskItem::MenuEntry(const QString& name) const
{
    for (QMenu* menu : {mnuInfo, mnuTimes})
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

void HardDiskItem::SetPopupRunner(PopupRunner runner)
{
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
    return QStringLiteral("!VTHardDiskItem Reference=\"") + reference + QLatin1Char('"');
}

QString HardDiskItem::FitText(const QString& text, int32_t maxWidth, const QFont& font)
{
    if (text.isEmpty())
        return QString();
    const QFontMetrics metrics(font);
    QString fitted;
    qsizetype i = 0;
    while (i < text.size()) {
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

// --- Stubs filled in by the following steps ------------------------------------------------------

void HardDiskItem::UpdateDisplay()
{
}
void HardDiskItem::EnforceSize()
{
}
void HardDiskItem::PaintSurface()
{
}
void HardDiskItem::DrawOuterFrame(int32_t, int32_t, int32_t, int32_t)
{
}
void HardDiskItem::DrawInnerFrame(int32_t, int32_t, int32_t, int32_t)
{
}
void HardDiskItem::UpdateIcons()
{
}
void HardDiskItem::IconPressed(Icon, short, short, float, float)
{
}
void HardDiskItem::PopInfoMenu()
{
}
void HardDiskItem::PopTimesMenu()
{
}
void HardDiskItem::StartDrag()
{
}
void HardDiskItem::EnsureSurface()
{
}

bool HardDiskItem::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}
void HardDiskItem::paintEvent(QPaintEvent*)
{
}
void HardDiskItem::resizeEvent(QResizeEvent*)
{
}
void HardDiskItem::showEvent(QShowEvent*)
{
}
void HardDiskItem::mousePressEvent(QMouseEvent*)
{
}
void HardDiskItem::mouseReleaseEvent(QMouseEvent*)
{
}
void HardDiskItem::mouseMoveEvent(QMouseEvent*)
{
}
void HardDiskItem::mouseDoubleClickEvent(QMouseEvent*)
{
}
void HardDiskItem::dragEnterEvent(QDragEnterEvent*)
{
}
void HardDiskItem::dragMoveEvent(QDragMoveEvent*)
{
}
void HardDiskItem::dragLeaveEvent(QDragLeaveEvent*)
{
}
void HardDiskItem::dropEvent(QDropEvent*)
{
}
