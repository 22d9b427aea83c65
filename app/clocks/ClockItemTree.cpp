/*
 * Builds a tree of draggable clock entries in two stages and runs its own drag gesture. The top
 * levels come from cached categories plus one query that tells which of them need a placeholder
 * child; expanding a category then swaps its placeholder for the items read from the database.
 * Each node carries a string key in its item data, and finding, filling and dragging go by that
 * key, not by the text shown. A left press records a pending node, a long enough move turns it
 * into a drag, and a rebuild or release drops it.
 */
#include "app/clocks/ClockItemTree.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QDrag>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSet>

#include <cmath>
#include <limits>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kPictureRole = Qt::UserRole + 1;
// The loop in buildCategories and the BETWEEN 1 AND 32 in the grouped query cover the same range,
// so they have to change together.
constexpr int kCategories = 32;
constexpr int kLastOfferedKind = 95;
// How far the pointer moves from its press, in twips, before a drag starts.
constexpr double kDragDistanceTwips = 30;

QString longCaption(int32_t kind)
{
    // The kind indexes an array, so an out-of-range one yields an empty caption, which
    // OfferedEntryKinds takes as not offered.
    if (kind < 0 || kind > kLastEntryType)
        return QString();
    return State().EntryTypeNames[static_cast<size_t>(kind)].LongCaption;
}

// The number a key holds after its first `skip` characters, read the runtime's lenient way.
double keyNumber(const QString& key, int skip)
{
    // With "scat12", skipping 4 leaves "12" and gives 12, while skipping 1 leaves "cat12" and
    // gives 0. A failed conversion also counts as 0, and the error state is cleared so that it
    // does not linger for later code.
    try {
        return vbrt::Val(key.mid(skip));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
}

// The cart number an audio reference offers: the whole number it begins with, "0" for none.
QString cartNumber(const QVariant& reference)
{
    if (!reference.isValid())
        return QStringLiteral("0");
    double number = 0;
    try {
        number = vbrt::Val(reference.toString());
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return QStringLiteral("0");
    }
    // The range is tested before the cast because converting a double that int32_t cannot hold is
    // undefined. A reference reading as 12.5 or -3 gives "0"; one reading as 1234 gives "1234".
    if (!std::isfinite(number) || number != std::trunc(number) || number < 0 ||
        number > std::numeric_limits<int32_t>::max())
        return QStringLiteral("0");
    return QString::number(static_cast<int32_t>(number));
}

// The log flag a kind needs of the primary playout system; 0 for none.
int32_t flagNeeded(int32_t kind)
{
    switch (kind) {
    case ClockEntries::etCommand:
        return lfCommandEvents;
    case ClockEntries::etAutoHook:
        return lfAutoHookEvents;
    case ClockEntries::etRotation:
        return lfRotateEvents;
    case ClockEntries::etChain:
        return lfChainEvents;
    default:
        return 0;
    }
}

} // namespace

ClockItemTree::ClockItemTree(QWidget* parent) : QTreeWidget(parent)
{
    // DragItem sends this name, in lower case, as the drag's source, so renaming the widget
    // changes what the drop side receives.
    setObjectName(QStringLiteral("treeItems"));
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(SmallPictureSize());
    setUniformRowHeights(true);
    // Drags start from the tree's own press and move handling, not from the view's.
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    // The signal fires for whichever node is opened; FillCategory itself ignores those that are
    // not unfilled categories.
    connect(this, &QTreeWidget::itemExpanded, this, &ClockItemTree::FillCategory);
}

clsSVDatabase& ClockItemTree::database() const
{
    return OpenDatabaseOf(m_database);
}

std::vector<int32_t> ClockItemTree::OfferedEntryKinds()
{
    std::vector<int32_t> kinds;
    // The leading :: is needed because QAbstractItemView has a nested type named State, which
    // would hide the global function here.
    const std::shared_ptr<iPlayoutSystem> playout = ::State().PrimaryPlayoutSystem;
    for (int32_t kind = 1; kind <= kLastOfferedKind; ++kind) {
        const int32_t needed = flagNeeded(kind);
        // A kind is dropped here only when a playout system exists, the kind needs a flag and that
        // flag is clear. Kinds for which flagNeeded gives 0 go straight on to the caption test.
        if (playout && needed != 0 && (static_cast<int32_t>(playout->LogFlags()) & needed) == 0)
            continue;
        if (!longCaption(kind).isEmpty())
            kinds.push_back(kind);
    }
    return kinds;
}

QString ClockItemTree::Key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKeyRole).toString() : QString();
}

QString ClockItemTree::PictureKey(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kPictureRole).toString() : QString();
}

bool ClockItemTree::IsItemNode(const QTreeWidgetItem* node)
{
    // "s345" gives 345 and is an item; "scat3" and "type7" have letters after the first character,
    // give 0 and are not.
    return node && keyNumber(Key(node), 1) > 0;
}

QTreeWidgetItem* ClockItemTree::FindNode(const QString& key) const
{
    // The iterator wants a non-const tree, though nothing is changed through it. It also visits
    // collapsed nodes, but the songs or links of a category not yet filled have no nodes to find.
    for (QTreeWidgetItemIterator it(const_cast<ClockItemTree*>(this)); *it; ++it)
        if (Key(*it).compare(key, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

QTreeWidgetItem* ClockItemTree::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text,
                                        const QString& picture)
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, kKeyRole, key);
    if (!picture.isEmpty()) {
        node->setData(0, kPictureRole, picture);
        node->setIcon(0, ui::PictureIcon(picture, SmallPictureSize()));
    }
    // Either branch passes ownership of the node to the tree, so callers must not delete the
    // pointer they get back.
    if (parent)
        parent->addChild(node);
    else
        addTopLevelItem(node);
    return node;
}

void ClockItemTree::buildCategories(const clsSVDatabase& db, bool songs, QTreeWidgetItem* root, const QSet<int>& filled)
{
    const QString picture = songs ? QStringLiteral("song") : QStringLiteral("link");
    for (int16_t c = 1; c <= kCategories; ++c) {
        const LookupInfo category = songs ? db.SongCategory(c) : db.LinkCategory(c);
        // A category without a description gets no node even if it holds items.
        if (category.Description.trimmed().isEmpty())
            continue;
        QTreeWidgetItem* node =
            addNode(root, (songs ? QStringLiteral("scat") : QStringLiteral("lcat")) + QString::number(c),
                    category.Description, picture);
        node->setForeground(0, ui::ColourFromNumber(static_cast<uint32_t>(category.BackColour)));
        // The placeholder needs no text because expanding the category removes it; its key is what
        // FillCategory recognises.
        if (filled.contains(c))
            addNode(node, (songs ? QStringLiteral("semp") : QStringLiteral("lemp")) + QString::number(c), QString(),
                    QString());
    }
}

void ClockItemTree::BuildTopLevels()
{
    // clear() deletes the nodes, so a pending drag is dropped first.
    resetDrag();
    clear();
    // One grouped query tells which song and link categories hold items.
    QSet<int> songCategories;
    QSet<int> linkCategories;
    // The database is tested here rather than fetched through database(), because a missing or
    // closed one is an accepted case that still yields the kind roots.
    clsSVDatabase* db = m_database ? m_database : ProgramDatabase();
    const bool open = db && db->SVDatabase && db->SVDatabase->IsOpen();
    if (open) {
        try {
            jet::RecordsetPtr rows = db->SVDatabase->OpenSnapshot(
                QStringLiteral("SELECT 1, Category FROM Songs WHERE Category BETWEEN 1 AND 32 GROUP BY Category "
                               "UNION ALL "
                               "SELECT 2, Category FROM Links WHERE Category BETWEEN 1 AND 32 GROUP BY Category"));
            // The first column tells the two halves of the UNION apart: a row (1, 5) marks song
            // category 5 as filled, a row (2, 5) link category 5.
            for (; !rows->IsEOF(); rows->MoveNext())
                (rows->Value(0).toInt() == 1 ? songCategories : linkCategories).insert(rows->Value(1).toInt());
            rows->Close();
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("reading the categories for the Clock"), e.number(), false);
            vbrt::Err().Clear();
            // The read may fail half way, so both sets are emptied; otherwise some filled
            // categories would get an expand mark and others not.
            songCategories.clear();
            linkCategories.clear();
        }
    }
    QTreeWidgetItem* songs =
        addNode(nullptr, QStringLiteral("type7"), longCaption(ClockEntries::etSong), QStringLiteral("song"));
    if (open)
        buildCategories(*db, true, songs, songCategories);
    QTreeWidgetItem* links =
        addNode(nullptr, QStringLiteral("type3"), longCaption(ClockEntries::etLink), QStringLiteral("link"));
    if (open)
        buildCategories(*db, false, links, linkCategories);
    for (int32_t kind : {ClockEntries::etCart, ClockEntries::etAdvertBreak, ClockEntries::etHardware})
        addNode(nullptr, QStringLiteral("type") + QString::number(kind), longCaption(kind), QString());
    // The five roots added above are usually among the offered kinds too, so FindNode keeps them
    // from appearing twice. It compares whole keys, so "type1" is not mistaken for "type10".
    for (int32_t kind : OfferedEntryKinds()) {
        const QString key = QStringLiteral("type") + QString::number(kind);
        if (!FindNode(key))
            addNode(nullptr, key, longCaption(kind), QString());
    }
}

void ClockItemTree::FillCategory(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString kind = Key(node).left(4).toLower();
    const bool songs = kind == QLatin1String("scat");
    if (!songs && kind != QLatin1String("lcat"))
        return;
    const QString placeholder = songs ? QStringLiteral("semp") : QStringLiteral("lemp");
    // The first child's key shows whether the category is still unfilled. After the first opening
    // it is an item or absent, so opening the category again reads nothing.
    if (node->childCount() == 0 || !Key(node->child(0)).startsWith(placeholder, Qt::CaseInsensitive))
        return;

    ui::BusyPointer busy;
    const double category = keyNumber(Key(node), 4);
    // The placeholder goes before the read, so a category whose read fails stays empty, and
    // opening it again does not retry until BuildTopLevels has run.
    delete node->takeChild(0);
    if (category < 0 || category > kCategories)
        return;

    // Items are gathered outside the tree and added in one call. Until then they have no parent,
    // so the error path has to delete them itself.
    QList<QTreeWidgetItem*> items;
    try {
        jet::RecordsetPtr rows = database().SVDatabase->OpenSnapshot(
            songs ? QStringLiteral("SELECT Songs.ItemNumber, SongTitles.ItemTitle FROM Songs LEFT JOIN SongTitles "
                                   "ON Songs.TitleNumber = SongTitles.TitleNumber WHERE Songs.Category = ? "
                                   "ORDER BY SongTitles.ItemTitle, Songs.ItemNumber")
                  : QStringLiteral("SELECT ItemNumber, ItemTitle FROM Links WHERE Category = ? "
                                   "ORDER BY ItemTitle, ItemNumber"),
            {category});
        const QString prefix = songs ? QStringLiteral("s") : QStringLiteral("l");
        const QString untitled = songs ? QStringLiteral("<Untitled Song>") : QStringLiteral("<Untitled Link>");
        const QString picture = songs ? QStringLiteral("song") : QStringLiteral("link");
        const QIcon icon = ui::PictureIcon(picture, SmallPictureSize());
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const QVariant title = rows->Value(1);
            // A song without a matching title row still appears, because the LEFT JOIN returns it
            // with a null title; null and empty titles both show the untitled text.
            const QString text = title.isValid() ? title.toString() : QString();
            auto* item = new QTreeWidgetItem(QStringList{text.isEmpty() ? untitled : text});
            item->setData(0, kKeyRole, prefix + rows->Value(0).toString());
            item->setData(0, kPictureRole, picture);
            item->setIcon(0, icon);
            items.append(item);
        }
        rows->Close();
    } catch (const vbrt::VbError& e) {
        qDeleteAll(items);
        items.clear();
        GeneralFunctions::ReportError(QStringLiteral("listing the items of the category ") + node->text(0), e.number(),
                                      false);
        vbrt::Err().Clear();
    }
    node->addChildren(items);
}

ItemDrag::Item ClockItemTree::DragItem(QTreeWidgetItem* node) const
{
    ItemDrag::Item item;
    item.Source = objectName().toLower();
    item.Key = Key(node);
    item.Tag = QStringLiteral("0");
    if (!IsItemNode(node))
        return item;
    // Only item nodes get this far, so the key's first letter is enough to choose the table: "s"
    // for Songs, otherwise Links.
    const bool songs = item.Key.startsWith(QLatin1Char('s'), Qt::CaseInsensitive);
    try {
        jet::RecordsetPtr rows = database().SVDatabase->OpenSnapshot(
            songs ? QStringLiteral("SELECT HDReference FROM Songs WHERE ItemNumber = ?")
                  : QStringLiteral("SELECT HDReference FROM Links WHERE ItemNumber = ?"),
            {keyNumber(item.Key, 1)});
        // When the item has been deleted since the category was filled there is no row, and the
        // tag stays "0".
        if (!rows->IsEOF())
            item.Tag = cartNumber(rows->Value(0));
        rows->Close();
    } catch (const vbrt::VbError&) {
        // No messages: the drop side decides on a tag of "0".
        vbrt::Err().Clear();
    }
    return item;
}

ClockItemTree::DragPicture ClockItemTree::DragPictureOf(const QTreeWidgetItem* node)
{
    if (IsItemNode(node))
        return {Key(node).startsWith(QLatin1Char('s'), Qt::CaseInsensitive) ? QStringLiteral("song")
                                                                            : QStringLiteral("link"),
                LargePictureSize()};
    const QString own = PictureKey(node);
    return {own.isEmpty() ? QStringLiteral("other") : own, SmallPictureSize()};
}

void ClockItemTree::startDrag(Qt::DropActions supportedActions)
{
    QTreeWidgetItem* node = currentItem();
    if (!node)
        return;
    const ItemDrag::Item item = DragItem(node);
    // exec() does not return until the drag ends, so the tag is stored and the signal sent first;
    // whatever handles the drop can already rely on both.
    m_tag = item.Tag;
    emit dragStarted(item);
    const DragPicture picture = DragPictureOf(node);
    auto* drag = new QDrag(this);
    drag->setMimeData(ItemDrag::ToMimeData(item));
    drag->setPixmap(ui::Picture(picture.Key, picture.Size));
    drag->exec(supportedActions, Qt::CopyAction);
}

void ClockItemTree::resetDrag()
{
    m_dragNode = QPersistentModelIndex();
    m_dragPending = false;
    m_dragStart = QPointF(-1, -1);
}

void ClockItemTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidget::mousePressEvent(event);
    // button() is the one that caused this event and buttons() all those now held, so pressing
    // left while right is down starts nothing.
    if (event->button() != Qt::LeftButton || event->buttons() != Qt::LeftButton)
        return;
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (!node)
        return;
    setCurrentItem(node);
    // A persistent index turns invalid when its row is removed, where a plain node pointer would
    // dangle if the tree were rebuilt before the next move.
    m_dragNode = QPersistentModelIndex(indexFromItem(node));
    m_dragStart = event->position();
    m_dragPending = true;
}

void ClockItemTree::mouseMoveEvent(QMouseEvent* event)
{
    // The pressed node, unless it has gone from the tree since the press.
    QTreeWidgetItem* node = m_dragNode.isValid() ? itemFromIndex(m_dragNode) : nullptr;
    if (event->buttons() != Qt::LeftButton || !node || !m_dragPending) {
        QTreeWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF moved = event->position() - m_dragStart;
    // Going past the limit on one axis is enough. At 15 twips per pixel, 2 pixels make 30 and
    // still wait, while 3 make 45 and start the drag. Until then the move is kept from the base
    // class.
    if (std::abs(moved.x() * ui::TwipsPerPixelX()) <= kDragDistanceTwips &&
        std::abs(moved.y() * ui::TwipsPerPixelY()) <= kDragDistanceTwips)
        return;
    // The pending state is cleared before startDrag blocks, so a later move cannot start a second
    // drag from the same press. The node was fetched above because this also clears its index.
    resetDrag();
    setCurrentItem(node);
    startDrag(Qt::CopyAction | Qt::MoveAction);
}

void ClockItemTree::mouseReleaseEvent(QMouseEvent* event)
{
    resetDrag();
    QTreeWidget::mouseReleaseEvent(event);
}
