#pragma once
// The clock editor's item tree ("treeItems"): one root node per entry kind a clock may hold, the
// song and link categories under the Song and Link roots, and under each category, filled when it
// is first opened, its songs or links by title. Nodes are dragged onto the clock grid: the drag
// carries the node's key and, for a song or link, its cart number as the tag.
//
// Node keys are a prefix and a decimal number, compared without regard to case:
//   "type" + kind   a root node of an entry kind
//   "scat" + c      song category c (under "type7"); "semp" + c its placeholder until opened
//   "lcat" + c      link category c (under "type3"); "lemp" + c its placeholder until opened
//   "s" + number    one song; "l" + number one link
// A placeholder exists only for a category that had items when the top levels were built; it
// gives the category its expand mark and is replaced by the items on the first opening.

#include "app/common/ItemDrag.h"

#include <QPersistentModelIndex>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

class clsSVDatabase;

class ClockItemTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ClockItemTree(QWidget* parent = nullptr);

    // Works on the given open database; none (the default): the program's open database.
    void SetDatabase(clsSVDatabase* database) { m_database = database; }

    // The entry kinds 1..95 that a clock may hold, in ascending order: those with a long caption,
    // less the command, Auto-Hook, rotation and chain kinds when the primary playout system's log
    // flags (asked now) lack them. Without a primary playout system every captioned kind.
    static std::vector<int32_t> OfferedEntryKinds();

    // Empties the tree and builds its top levels from the open database's cached categories (the
    // window refreshes them first): the Song root with the song categories that have a description
    // (text colour the category's colour) and, for those with songs, their placeholder; the Link
    // root likewise; the roots of kinds 2, 4 and 5; then the other offered kinds in ascending
    // order. One grouped query tells which categories hold items; when it fails, the failure is
    // reported once and the categories get no placeholders. With no open database only the kind
    // roots are built.
    void BuildTopLevels();

    // The node with the key (compared without regard to case); none when there is none.
    QTreeWidgetItem* FindNode(const QString& key) const;
    // A node's key and the key of the picture it shows (empty for none).
    static QString Key(const QTreeWidgetItem* node);
    static QString PictureKey(const QTreeWidgetItem* node);
    // True for a song or link node: the number after the key's first character is above 0.
    static bool IsItemNode(const QTreeWidgetItem* node);

    // Fills a song or link category that still holds its placeholder (what opening it does):
    // its items in title order, "<Untitled Song>" ("<Untitled Link>") for an item without a
    // title. Any other node, or a category filled already, is left as it is. A failing read is
    // reported and leaves the category without items.
    void FillCategory(QTreeWidgetItem* node);

    // What a drag of the node carries: source "treeitems", the node's key, and as tag the cart
    // number of a song or link (the whole number its HDReference begins with), "0" for an item
    // no longer stored, a reference that does not begin with a whole number, or any other node.
    ItemDrag::Item DragItem(QTreeWidgetItem* node) const;
    // The picture a drag of the node shows: the large "song" or "link" for an item node, else the
    // node's own small picture, or "other" when it has none.
    struct DragPicture {
        QString Key;
        QSize Size;
    };
    static DragPicture DragPictureOf(const QTreeWidgetItem* node);

    // The tag of the last drag ("0" before any): the cart number it offered.
    const QString& Tag() const { return m_tag; }

    // The sizes the tree shows its pictures at, and drags at.
    static QSize SmallPictureSize() { return {16, 16}; }
    static QSize LargePictureSize() { return {32, 32}; }

signals:
    // A drag started from the node, carrying the item (before the drag runs).
    void dragStarted(const ItemDrag::Item& item);

protected:
    // Starts a drag of the selected node through DragItem and ItemDrag::ToMimeData.
    void startDrag(Qt::DropActions supportedActions) override;
    // A press of the left button alone on a node selects it and makes a drag pending; a move of
    // more than 30 twips from the press with the left button alone down starts the drag; a
    // release cancels it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    clsSVDatabase& database() const;
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& picture);
    void buildCategories(const clsSVDatabase& db, bool songs, QTreeWidgetItem* root, const QSet<int>& filled);
    void resetDrag();

    clsSVDatabase* m_database = nullptr;
    QString m_tag = QStringLiteral("0");
    QPersistentModelIndex m_dragNode; // the pressed node while a drag is pending
    bool m_dragPending = false;
    QPointF m_dragStart{-1, -1};
};
