#include "app/main/frmSplash.h"

#include "app/common/ProgramVersionInfo.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/HolderResets.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QPointer<frmSplash> g_loaded;

// The right edge, in twips, that the right-aligned labels sized to their text keep (on the
// designed width; it moves with the window's right edge).
constexpr double kRightEdgeTwips = 5700;
// The company name's left edge, the tops of the operating-system lines beside it, the room kept
// between the company name and them, and the margin kept at the window's left edge.
constexpr double kCompanyLeftTwips = 420;
constexpr double kPlatformTopTwips = 60;
constexpr double kPlatformSPTopTwips = 360;
constexpr double kGapTwips = 120;
constexpr double kMarginTwips = 60;

QFont arial(double points, bool bold, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* transparentLabel(QWidget* parent, const char* name, const QString& text, Qt::Alignment alignment)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QPixmap backgroundPicture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient glow(0, 0, size.width(), size.height());
    glow.setColorAt(0, QColor(10, 24, 48));
    glow.setColorAt(0.55, QColor(0, 0, 0));
    glow.setColorAt(1, QColor(28, 10, 40));
    painter.fillRect(picture.rect(), glow);
    painter.setPen(QPen(QColor(40, 80, 140, 90), 2));
    for (int i = 0; i < 7; ++i) {
        const int inset = 30 + i * 18;
        painter.drawArc(QRect(-size.width() / 2 + inset, size.height() / 6 + inset, size.width() * 2 - 2 * inset,
                              size.height() - 2 * inset),
                        0, 180 * 16);
    }
    return picture;
}

} // namespace

void SplashActionLabel::setText(const QString& text)
{
    QLabel::setText(text);
    resizeToText();
    repaint();
    vbrt::DoEvents();
}

frmSplash* frmSplash::Load()
{
    if (!g_loaded) {
        g_loaded = new frmSplash();
        // Closing the window unloads it, as Unload() does.
        g_loaded->setAttribute(Qt::WA_DeleteOnClose);
    }
    return g_loaded;
}

frmSplash* frmSplash::Loaded()
{
    return g_loaded;
}

void frmSplash::Unload()
{
    if (frmSplash* splash = g_loaded) {
        splash->unloadHandler();
        g_loaded = nullptr;
        splash->hide();
        delete splash;
    }
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    Picture2 = new QLabel(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setStyleSheet(QStringLiteral("background: black;"));
    place(Picture2, QRectF(0, 0, 435, 435));
    Image2 = new QLabel(Picture2);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    Image2->setPixmap(ui::Picture(QStringLiteral("logo"), QSize(ui::TwipsToPixelsX(300), ui::TwipsToPixelsY(300))));
    Image2->setGeometry(ui::TwipsToPixelsX(60), ui::TwipsToPixelsY(60), ui::TwipsToPixelsX(300),
                        ui::TwipsToPixelsY(300));

    lblCompany = new QLabel(this);
    lblCompany->setObjectName(QStringLiteral("lblCompany"));
    lblCompany->setStyleSheet(QStringLiteral("color: white; background: black;"));
    lblCompany->setFont(arial(18, true));

    lblPlatform = transparentLabel(this, "lblPlatform", QStringLiteral("Platform"), Qt::AlignRight);
    lblPlatform->setFont(arial(12, true));
    lblPlatformSP = transparentLabel(this, "lblPlatformSP", QStringLiteral("Service Pack"), Qt::AlignRight);
    lblPlatformSP->setFont(arial(12, true));

    lblCurrentAction = new SplashActionLabel(QStringLiteral("Loading"), this);
    lblCurrentAction->setObjectName(QStringLiteral("lblCurrentAction"));
    lblCurrentAction->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCurrentAction->setAttribute(Qt::WA_TranslucentBackground);
    lblCurrentAction->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    lblVersion = transparentLabel(this, "lblVersion", QString(), Qt::AlignRight);
    lblVersion->setFont(arial(15.75, true));
    lblCopyright = transparentLabel(this, "lblCopyright", QString(), Qt::AlignRight);
    lblCopyright->setFont(arial(8.25, false, true));

    // The step pictures, waiting and lit.
    const QSize iconPixels(ui::TwipsToPixelsX(kIconSizeTwips), ui::TwipsToPixelsY(kIconSizeTwips));
    for (const char* step : {"local", "playout", "security", "validate", "opendatabase"}) {
        for (const QString& key : {QString::fromLatin1(step), QString::fromLatin1(step) + QStringLiteral("on")})
            imgIconList[key] = ui::Picture(key, iconPixels);
    }

    // Element 1 of each array exists from the start, hidden, as designed.
    imgIcon.push_back(nullptr);
    lblIconDescription.push_back(nullptr);
    m_iconTwips.emplace_back();
    m_captionTwips.emplace_back();
    ensureElement(1);
    m_iconTwips[1] = QRectF(240, 4860, kIconSizeTwips, kIconSizeTwips);
    m_captionTwips[1] = QRectF(60, 5400, 915, kCaptionHeightTwips);
    place(imgIcon[1], m_iconTwips[1]);
    place(lblIconDescription[1], m_captionTwips[1]);

    loadTexts();
    const int width = ui::TwipsToPixelsX(m_widthTwips);
    const int height = ui::TwipsToPixelsY(kHeightTwips);
    setFixedSize(width, height);
    m_background = backgroundPicture(QSize(width, height));

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width / 2, height / 2));
    }
}

frmSplash::~frmSplash()
{
    if (g_loaded == this)
        g_loaded = nullptr;
}

void frmSplash::loadTexts()
{
    const ProgramVersionInfo version = ProgramVersion();
    lblVersion->setText(VersionCaption(version));
    lblCompany->setText(version.CompanyName + QLatin1Char(' '));
    lblCopyright->setText(version.LegalCopyright);

    GeneralFunctions::ReadWindowsVersion();
    const GeneralFunctions::OsVersionRecord& os = GeneralFunctions::OsVersion;
    if (QSysInfo::kernelType() == QLatin1String("winnt")) {
        lblPlatform->setText(PlatformCaption(os, lblPlatform->text()));
        lblPlatformSP->setText(ServicePackCaption(os.CSDVersion, lblPlatformSP->text()));
    } else {
        // The version record here carries the kernel's numbers, which the Windows names do not
        // describe: the system's own name and the kernel's release stand in their place.
        const QString product = QSysInfo::prettyProductName();
        if (!product.trimmed().isEmpty())
            lblPlatform->setText(product);
        const QString kernel = QSysInfo::kernelVersion();
        if (!kernel.trimmed().isEmpty())
            lblPlatformSP->setText(QSysInfo::kernelType() == QLatin1String("linux") ? QStringLiteral("Linux ") + kernel
                                                                                    : kernel);
    }

    // The window keeps its designed width unless its texts need more: the right-aligned texts
    // beside the company name must not run into it, and the boxes of the right-aligned texts grow
    // to the left as far as the window's left margin. Everything right-aligned keeps its distance
    // from the right edge.
    const auto widthOf = [](QLabel* label) {
        label->adjustSize();
        return ui::PixelsToTwipsX(label->width());
    };
    const double companyRight = kCompanyLeftTwips + widthOf(lblCompany);
    const double companyBottom = ui::PixelsToTwipsY(lblCompany->height());
    const double rightMargin = kWidthTwips - kRightEdgeTwips;
    double needed = kWidthTwips;
    const std::pair<QLabel*, double> besideCompany[] = {{lblPlatform, kPlatformTopTwips},
                                                        {lblPlatformSP, kPlatformSPTopTwips}};
    for (const auto& [label, top] : besideCompany)
        if (top < companyBottom)
            needed = std::max(needed, companyRight + kGapTwips + widthOf(label) + rightMargin);
    const std::pair<QLabel*, QRectF> boxes[] = {{lblCurrentAction, kCurrentActionTwips},
                                                {lblCopyright, kCopyrightTwips}};
    for (const auto& [label, box] : boxes)
        needed = std::max(needed,
                          kMarginTwips + ui::PixelsToTwipsX(label->sizeHint().width()) + (kWidthTwips - box.right()));
    m_widthTwips = std::ceil(needed);

    placeSized(lblCompany, kCompanyLeftTwips, 0, false);
    placeSized(lblPlatform, 4800, kPlatformTopTwips, true);
    // A font taller than the designed one (Arial resolved to a metric twin with more leading)
    // moves the second line down below the first rather than over it.
    placeSized(lblPlatformSP, 4275,
               std::max(kPlatformSPTopTwips, ui::PixelsToTwipsY(lblPlatform->geometry().bottom() + 1)), true);
    placeSized(lblVersion, 4440, 2460, true);
    placeBox(lblCurrentAction, kCurrentActionTwips);
    placeBox(lblCopyright, kCopyrightTwips);
}

void frmSplash::placeBox(QLabel* label, const QRectF& designed)
{
    // The designed box, moved with the right edge, and widened to the left when its text needs it.
    const double right = designed.right() + m_widthTwips - kWidthTwips;
    const double width = std::clamp(ui::PixelsToTwipsX(label->sizeHint().width()), designed.width(),
                                    std::max(designed.width(), right - kMarginTwips));
    // The current action stays below the operating-system lines that a tall font moved down.
    double top = designed.top();
    if (label == lblCurrentAction && lblPlatformSP)
        top = std::max(top, ui::PixelsToTwipsY(lblPlatformSP->geometry().bottom() + 1));
    place(label, QRectF(right - width, top, width, designed.height()));
}

void SplashActionLabel::resizeToText()
{
    if (auto* splash = qobject_cast<frmSplash*>(parentWidget()))
        splash->placeBox(this, frmSplash::kCurrentActionTwips);
}

QString frmSplash::PlatformCaption(const GeneralFunctions::OsVersionRecord& version, const QString& initial)
{
    const int32_t major = version.MajorVersion;
    const int32_t minor = version.MinorVersion;
    if (version.PlatformId == GeneralFunctions::platformOldFamily) {
        if (minor == 0)
            return QStringLiteral("Windows 95");
        if (minor == 10)
            return QStringLiteral("Windows 98");
    } else if (version.PlatformId == GeneralFunctions::platformNtFamily) {
        switch (major) {
        case 3:
            return QStringLiteral("Windows NT v3.") + QString::number(minor);
        case 4:
            return QStringLiteral("Windows NT v") + QString::number(major);
        case 5:
            return minor == 0 ? QStringLiteral("Windows 2000") : QStringLiteral("Windows XP/2003");
        case 6:
            return minor == 0 ? QStringLiteral("Windows Vista/2008") : QStringLiteral("Windows 7/2008 R2");
        default:
            break;
        }
    }
    return initial;
}

QString frmSplash::ServicePackCaption(const QString& field, const QString& initial)
{
    // Position counted from 1, as the field's reader counts: a NUL at position 1 is an empty text.
    const qsizetype nul = QStringView(field).left(128).indexOf(QChar(0));
    if (nul + 1 >= 2)
        return field.left(nul);
    return initial;
}

void frmSplash::placeSized(QLabel* label, double leftTwips, double topTwips, bool rightAligned)
{
    label->adjustSize();
    const double width = ui::PixelsToTwipsX(label->width());
    const double height = ui::PixelsToTwipsY(label->height());
    double left = leftTwips;
    if (rightAligned)
        left = std::max(0.0, kRightEdgeTwips + m_widthTwips - kWidthTwips - width);
    place(label, QRectF(left, topTwips, width, height));
}

void frmSplash::place(QWidget* widget, const QRectF& twips)
{
    widget->setGeometry(ui::TwipsToPixelsX(twips.left()), ui::TwipsToPixelsY(twips.top()),
                        std::max(0, ui::TwipsToPixelsX(twips.width())),
                        std::max(0, ui::TwipsToPixelsY(twips.height())));
}

void frmSplash::ensureElement(int index)
{
    while (static_cast<int>(imgIcon.size()) <= index) {
        const int i = static_cast<int>(imgIcon.size());
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("imgIcon_%1").arg(i));
        icon->setScaledContents(true);
        icon->setAttribute(Qt::WA_TranslucentBackground);
        icon->hide();
        auto* caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("lblIconDescription_%1").arg(i));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->setWordWrap(true);
        caption->setAttribute(Qt::WA_TranslucentBackground);
        caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        caption->hide();
        imgIcon.push_back(icon);
        lblIconDescription.push_back(caption);
        m_iconTwips.emplace_back(0, 0, kIconSizeTwips, kIconSizeTwips);
        m_captionTwips.emplace_back(0, 0, 915, kCaptionHeightTwips);
    }
}

void frmSplash::SetNumberIcons(int16_t count)
{
    const int existing = static_cast<int>(imgIcon.size()) - 1;
    if (count <= 0) {
        for (int i = 1; i <= existing; ++i) {
            imgIcon[i]->clear();
            imgIcon[i]->hide();
            lblIconDescription[i]->clear();
        }
        m_numberIcons = 0;
        return;
    }
    const double slot = vbrt::RoundHalfEven((m_widthTwips - 120) / count);
    for (int i = 1; i <= count; ++i) {
        ensureElement(i);
        const double iconWidth = m_iconTwips[i].width();
        const double captionHeight = m_captionTwips[i].height();
        const double iconLeft = (slot - iconWidth) / 2 + slot * (i - 1) + 60;
        m_iconTwips[i] = QRectF(iconLeft, kHeightTwips - 90 - 480 - captionHeight, iconWidth, m_iconTwips[i].height());
        const double captionWidth = slot - 60;
        m_captionTwips[i] = QRectF(iconLeft + (iconWidth - captionWidth) / 2, kHeightTwips - 90 - captionHeight,
                                   captionWidth, captionHeight);
        place(imgIcon[i], m_iconTwips[i]);
        place(lblIconDescription[i], m_captionTwips[i]);
        imgIcon[i]->show();
        lblIconDescription[i]->show();
    }
    for (int i = count + 1; i <= existing; ++i) {
        imgIcon[i]->clear();
        imgIcon[i]->hide();
        lblIconDescription[i]->hide();
    }
    m_numberIcons = count;
}

void frmSplash::SetIconInfo(int16_t index, const QString& pictureKey, const QString& caption)
{
    if (index < 1 || index > m_numberIcons)
        return;
    const auto picture = imgIconList.find(pictureKey);
    if (picture != imgIconList.end())
        imgIcon[index]->setPixmap(picture->second);
    else
        imgIcon[index]->clear();
    imgIcon[index]->repaint();
    lblIconDescription[index]->setText(caption);
    m_lastIconChangedIndex = index;
}

void frmSplash::SetFloating(bool floating)
{
    m_floating = floating;
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == floating)
        return;
    const bool visible = isVisible();
    const QPoint position = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    if (visible) {
        move(position);
        show();
    }
}

QRectF frmSplash::IconRectTwips(int index) const
{
    return index >= 1 && index < static_cast<int>(m_iconTwips.size()) ? m_iconTwips[index] : QRectF();
}

QRectF frmSplash::CaptionRectTwips(int index) const
{
    return index >= 1 && index < static_cast<int>(m_captionTwips.size()) ? m_captionTwips[index] : QRectF();
}

void frmSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void frmSplash::closeEvent(QCloseEvent* event)
{
    unloadHandler();
    QWidget::closeEvent(event);
}

void frmSplash::unloadHandler()
{
    SetNumberIcons(0);
    m_lastIconChangedIndex = 0;
}

namespace {

const vbrt::HolderReset resetSplash(QStringLiteral("frmSplash"), frmSplash::Unload, vbrt::ResetStage::Objects);

} // namespace
