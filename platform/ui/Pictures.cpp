/*
 * Draws the SVG resources into pixmaps and keeps the results in one process-wide store. Picture,
 * PictureImage and the icons made by PictureIcon all normalise the key first and then go through
 * Kept, which calls Render on a miss. Render falls back to PicturePlaceholder when a key is
 * malformed, unknown or unreadable, and ReportMissing passes on one line a key. An icon does this
 * work when it is drawn, not when it is made, so its missing picture is reported at the first
 * drawing.
 */
#include "platform/ui/Pictures.h"

#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

const QString kFolder = QStringLiteral(":/pictures/");
const QString kSuffix = QStringLiteral(".svg");

struct PictureStore {
    QHash<QString, QPixmap> pixmaps;
    // Normalised keys already reported; a key stays here until ResetPictures, whatever sizes it is
    // asked for.
    QSet<QString> reported;
    PictureReporter reporter;
};

PictureStore& pictureStore()
{
    // Built on the first call, so code that runs during static initialisation also finds it
    // constructed.
    static PictureStore store;
    return store;
}

// A key names a resource of the set and nothing else: no separators, dots or other characters.
bool PlainKey(const QString& key)
{
    // Capitals do not match, so a key has to pass through Normalised first: "Save" fails here,
    // "save" passes. An empty key fails too.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_-]+$"));
    return plain.match(key).hasMatch();
}

QString Normalised(const QString& key)
{
    return key.trimmed().toLower();
}

// Qt gives the highest ratio among the screens here; without an application object the ratio is 1.
qreal PixelRatio()
{
    return qGuiApp ? std::max<qreal>(1.0, qGuiApp->devicePixelRatio()) : 1.0;
}

void ReportMissing(const QString& key, const QString& why)
{
    PictureStore& store = pictureStore();
    if (store.reported.contains(key))
        return;
    // Marked before the reporter runs, so a reporter that asks for the same picture does not
    // report it again. A key also counts as reported while no reporter is set.
    store.reported.insert(key);
    if (store.reporter)
        store.reporter(QStringLiteral("Pictures: ") + why + QStringLiteral("; a placeholder is shown"));
}

// The picture drawn into an image of `pixels` device pixels, or the placeholder.
QImage Render(const QString& key, const QSize& pixels)
{
    // The check comes before the path is built, so a key such as "../x" never becomes part of a
    // file name.
    if (!PlainKey(key)) {
        ReportMissing(key, QStringLiteral("\"%1\" is no picture key").arg(key));
        return PicturePlaceholder(pixels);
    }
    const QString path = kFolder + key + kSuffix;
    if (!QFile::exists(path)) {
        ReportMissing(key, QStringLiteral("there is no picture \"%1\"").arg(key));
        return PicturePlaceholder(pixels);
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        ReportMissing(key, QStringLiteral("the picture \"%1\" cannot be read").arg(key));
        return PicturePlaceholder(pixels);
    }
    // A square drawing asked for at 100x50 covers 50x50 and is not stretched; the rest stays as
    // the fill below leaves it.
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before the drawing is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

// "save" at 16x16 logical pixels and ratio 2 gives "save|32x32|2". The ratio belongs in the name
// because the kept pixmap carries it: the same 32x32 pixels at ratio 1 would show twice as large.
QString CacheKey(const QString& key, const QSize& pixels, qreal ratio)
{
    return QStringLiteral("%1|%2x%3|%4").arg(key).arg(pixels.width()).arg(pixels.height()).arg(ratio);
}

// Placeholders are kept like pictures, so a missing key is rendered once for each size and ratio.
QPixmap Kept(const QString& key, const QSize& pixels, qreal ratio)
{
    PictureStore& store = pictureStore();
    const QString name = CacheKey(key, pixels, ratio);
    if (const auto kept = store.pixmaps.constFind(name); kept != store.pixmaps.constEnd())
        return *kept;
    QPixmap pixmap = QPixmap::fromImage(Render(key, pixels));
    pixmap.setDevicePixelRatio(ratio);
    store.pixmaps.insert(name, pixmap);
    return pixmap;
}

// An icon that draws its picture at the size it is asked for.
class PictureIconEngine : public QIconEngine {
public:
    PictureIconEngine(QString key, QSize size, QColor backdrop)
        : m_key(std::move(key)), m_size(size), m_backdrop(backdrop)
    {
    }
    QIconEngine* clone() const override { return new PictureIconEngine(m_key, m_size, m_backdrop); }
    QString key() const override { return QStringLiteral("ui::PictureIcon"); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_size}; }
    // Grants whatever size is asked for, so a control may show the icon larger than m_size.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    // `size` in device pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return QPixmap();
        // The size is already in device pixels, so ratio 1 makes the composing below work pixel
        // for pixel.
        QPixmap picture = Kept(m_key, size, 1.0);
        if (m_backdrop.isValid()) {
            QPixmap composed(size);
            composed.fill(Qt::transparent);
            QPainter painter(&composed);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_backdrop.darker(150), 1));
            painter.setBrush(m_backdrop);
            const qreal radius = std::min(size.width(), size.height()) / 8.0;
            // The half-pixel inset puts the one-pixel outline on whole pixels: at 16x16 it runs
            // from 0.5 to 15.5, with a radius of 2.
            painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius, radius);
            painter.drawPixmap(0, 0, picture);
            painter.end();
            picture = composed;
        }
        // Widget styles need a QApplication; under a plain QGuiApplication a disabled icon keeps
        // its colours.
        if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QSize pixels(int(std::lround(rect.width() * ratio)), int(std::lround(rect.height() * ratio)));
        QPixmap picture = pixmap(pixels, mode, state);
        // A 16x16 rectangle on a device of ratio 1.5 takes a 24x24 pixmap, which this ratio shows
        // at 16x16 again. Only the local copy changes; the kept pixmap stays at ratio 1.
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect.topLeft(), picture);
    }

private:
    QString m_key;
    QSize m_size;
    QColor m_backdrop;
};

} // namespace

QPixmap Picture(const QString& key, const QSize& size)
{
    if (size.isEmpty())
        return QPixmap();
    const qreal ratio = PixelRatio();
    const QSize pixels(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
    return Kept(Normalised(key), pixels, ratio);
}

QIcon PictureIcon(const QString& key, const QSize& size, const QColor& backdrop)
{
    if (size.isEmpty())
        return QIcon();
    // The QIcon takes ownership of the engine.
    return QIcon(new PictureIconEngine(Normalised(key), size, backdrop));
}

QImage PictureImage(const QString& key, const QSize& size)
{
    if (size.isEmpty())
        return QImage();
    return Kept(Normalised(key), size, 1.0).toImage();
}

bool HasPicture(const QString& key)
{
    // Tests only that the resource exists, so a picture that cannot be read still counts.
    const QString plain = Normalised(key);
    return PlainKey(plain) && QFile::exists(kFolder + plain + kSuffix);
}

QStringList PictureKeys()
{
    QStringList keys;
    const QStringList files = QDir(kFolder).entryList({QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        keys.append(file.chopped(kSuffix.size()));
    return keys;
}

QImage PicturePlaceholder(const QSize& size)
{
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(244, 246, 248));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(43, 58, 74), 1));
    // Qt's one-pixel outline reaches one pixel beyond the given width and height, hence the minus
    // 1: at 16x16 it covers pixels 0 to 15.
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

PictureReporter SetPictureReporter(PictureReporter reporter)
{
    // Gives back the former reporter, so a caller can put it back later.
    return std::exchange(pictureStore().reporter, std::move(reporter));
}

void ResetPictures()
{
    PictureStore& store = pictureStore();
    store.pixmaps.clear();
    store.reported.clear();
}

int CachedPictureCount()
{
    return int(pictureStore().pixmaps.size());
}

namespace {

// Constructed during static initialisation; it takes the function itself, so the store need not
// exist yet.
const vbrt::HolderReset resetPictures(QStringLiteral("ui::Pictures"), ResetPictures, vbrt::ResetStage::Platform);

} // namespace

} // namespace ui
