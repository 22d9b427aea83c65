#pragma once
// An image list of the graphical controls: pictures in order, each with an optional key. Items are
// reached by their 1-based index or by their key (matched exactly). The list is kept in a property
// bag by its stored form (ToBytes).

#include "controls/graphics/GraPicture.h"

#include <QByteArray>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

class GraImageList : public QObject {
    Q_OBJECT
public:
    explicit GraImageList(QObject* parent = nullptr) : QObject(parent) {}

    // Appends a picture; gives its index (0 when the list is full at 32,767 pictures).
    int Add(const GraPicture& picture, const QString& key = QString());
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear();
    // The picture named by an index (a number, 1-based) or a key (a text); none for anything else.
    GraPicture Picture(const QVariant& indexOrKey) const;
    // The picture as an icon for drawing; a null icon when there is none or it cannot be drawn.
    QIcon Icon(const QVariant& indexOrKey) const;

    QByteArray ToBytes() const;
    // Replaces the list with a stored one; bytes that are not a stored list leave it empty (false).
    bool FromBytes(const QByteArray& bytes);

    static constexpr int kMaxItems = 32767;

Q_SIGNALS:
    void Changed();

private:
    struct Item {
        QString key;
        GraPicture picture;
    };
    QVector<Item> m_items;
};
