// The image list: pictures in order with optional keys, and its stored form.

#include "controls/graphics/GraImageList.h"

#include <QDataStream>
#include <QIODevice>
#include <QPixmap>

namespace {

// The stored form: "GILST", a format byte (1), the count (32-bit), then per picture its key and
// its picture's stored form (Qt's QDataStream texts and byte arrays).
const QByteArray kMagic = QByteArrayLiteral("GILST");
constexpr quint8 kFormat = 1;

} // namespace

int GraImageList::Add(const GraPicture& picture, const QString& key)
{
    if (m_items.size() >= kMaxItems)
        return 0;
    m_items.push_back({key, picture});
    Q_EMIT Changed();
    return static_cast<int>(m_items.size());
}

void GraImageList::Clear()
{
    m_items.clear();
    Q_EMIT Changed();
}

GraPicture GraImageList::Picture(const QVariant& indexOrKey) const
{
    if (!indexOrKey.isValid() || indexOrKey.isNull())
        return GraPicture();
    if (indexOrKey.typeId() == QMetaType::QString) {
        const QString key = indexOrKey.toString();
        for (const Item& item : m_items) {
            if (!key.isEmpty() && item.key == key)
                return item.picture;
        }
        return GraPicture();
    }
    bool ok = false;
    const qlonglong index = indexOrKey.toLongLong(&ok);
    if (!ok || index < 1 || index > m_items.size())
        return GraPicture();
    return m_items[static_cast<qsizetype>(index - 1)].picture;
}

QIcon GraImageList::Icon(const QVariant& indexOrKey) const
{
    const GraPicture picture = Picture(indexOrKey);
    if (!picture.IsDrawable())
        return QIcon();
    return QIcon(QPixmap::fromImage(picture.Pixels()));
}

QByteArray GraImageList::ToBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out.writeRawData(kMagic.constData(), static_cast<int>(kMagic.size()));
    out << kFormat << static_cast<qint32>(m_items.size());
    for (const Item& item : m_items)
        out << item.key << item.picture.ToBytes();
    return bytes;
}

bool GraImageList::FromBytes(const QByteArray& bytes)
{
    m_items.clear();
    bool good = false;
    if (bytes.startsWith(kMagic)) {
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_6_0);
        in.skipRawData(static_cast<int>(kMagic.size()));
        quint8 format = 0;
        qint32 count = 0;
        in >> format >> count;
        good = in.status() == QDataStream::Ok && format == kFormat && count >= 0 && count <= kMaxItems;
        // Each picture is read as it comes: a count larger than the bytes ends at their end.
        for (qint32 i = 0; good && i < count; ++i) {
            QString key;
            QByteArray picture;
            in >> key >> picture;
            good = in.status() == QDataStream::Ok;
            if (good)
                m_items.push_back({key, GraPicture::FromBytes(picture)});
        }
        good = good && in.atEnd();
    }
    if (!good)
        m_items.clear();
    Q_EMIT Changed();
    return good;
}
