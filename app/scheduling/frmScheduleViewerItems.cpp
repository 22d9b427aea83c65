// The Schedule Viewer's side panel: the alternate items of the selected slot (or the items tried
// for it), loaded once the selection has stayed put for a moment, opened and closed from the
// toolbar, its songs and links dragged into the log or opened on a double click.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ScheduleViewerAlternates.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "platform/jet/Database.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QDrag>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace ScheduleViewer;

namespace {

// The least width of the panel, 220 pixels at 15 twips to the pixel; buildItemsPanel makes it
// wider if its contents ask for more.
constexpr int kPanelWidth = 3300; // twips
// Sits next to Qt::UserRole, which holds the node's key. The two must stay different or the
// picture key would overwrite the item key that dragging and opening read.
constexpr int kPictureRole = Qt::UserRole + 1;

// The drawing of a node's picture key: its kind's picture; "red" and "green" keys colour the text.
QString pictureOf(const QString& key)
{
    // Tested by its beginning, so a song key with a colour at its end still gets the song picture;
    // addNodes reads the colour from the end of the same key.
    if (key.startsWith(QLatin1String("song")))
        return QStringLiteral("song");
    if (key.startsWith(QLatin1String("link")))
        return QStringLiteral("link");
    if (key.startsWith(QLatin1String("title")))
        return QStringLiteral("songhistory");
    if (key.startsWith(QLatin1String("artist")))
        return QStringLiteral("artisthistory");
    if (key.startsWith(QLatin1String("clock")))
        return QStringLiteral("clock");
    if (key == QLatin1String("brokenrule") || key == QLatin1String("brokenguide"))
        return QStringLiteral("validate");
    return QStringLiteral("other");
}

// Adds the nodes and, by calling itself, their children. Without a parent the nodes go to the top
// level of the tree, and that is the level where opening and dragging work. The items belong to
// the tree, so clearing it deletes them.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<PanelNode>& nodes, const QSize& icon)
{
    for (const PanelNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.Text);
        // The key is a letter and a number, "s" for a song and "l" for a link. The double click,
        // treeItems_DragItem and the log's drop code all read it in that form.
        item->setData(0, Qt::UserRole, node.Key);
        item->setData(0, kPictureRole, node.Picture);
        item->setIcon(0, ui::PictureIcon(pictureOf(node.Picture), icon));
        // Grey goes before the colours: a grey node whose picture key ends in "red" stays grey.
        if (node.Grey)
            item->setForeground(0, ui::ColourFromNumber(ui::kSystemColourFlag | ui::scGrayText));
        else if (node.Picture.endsWith(QLatin1String("red")))
            item->setForeground(0, QColor(192, 0, 0));
        else if (node.Picture.endsWith(QLatin1String("green")))
            item->setForeground(0, QColor(0, 128, 0));
        addNodes(item, tree, node.Children, icon);
        item->setExpanded(node.Expanded);
    }
}

} // namespace

// Builds the side panel hidden and idle. Later the tab bar or OpenTree leads to tbsItems_Click,
// which starts the timer; when that fires, the list of the chosen tab is loaded.
void frmScheduleViewer::buildItemsPanel()
{
    pnlItems = new QWidget(this);
    pnlItems->setObjectName(QStringLiteral("pnlItems"));
    tbsItems = new QTabBar(pnlItems);
    tbsItems->setObjectName(QStringLiteral("tbsItems"));
    tbsItems->addTab(QStringLiteral("Alternate Items"));
    // Without the list of every item tried there are no tested items to show.
    clsSVDatabase* station = ProgramDatabase();
    // Decided once, when the panel is built. The alternate items keep tab 0 either way, so the
    // rest of the code can take any other index to mean the tested items.
    if (station && station->SchedulingLogEveryItemTried != 0)
        tbsItems->addTab(QStringLiteral("Tested Items"));
    tbsItems->setDrawBase(true);
    treeItems = new QTreeWidget(pnlItems);
    treeItems->setObjectName(QStringLiteral("treeItems"));
    treeItems->setHeaderHidden(true);
    treeItems->setColumnCount(1);
    treeItems->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeItems->header()->setStretchLastSection(false);
    picLoadingTreeItems = new QWidget(pnlItems);
    picLoadingTreeItems->setObjectName(QStringLiteral("picLoadingTreeItems"));
    picLoadingTreeItems->setAutoFillBackground(true);
    lblLoadingTreeItems = new QLabel(QStringLiteral("No Alternate Items found"), picLoadingTreeItems);
    lblLoadingTreeItems->setObjectName(QStringLiteral("lblLoadingTreeItems"));
    lblLoadingTreeItems->setAlignment(Qt::AlignCenter);
    lblLoadingTreeItems->setWordWrap(true);
    auto* loading = new QVBoxLayout(picLoadingTreeItems);
    loading->addWidget(lblLoadingTreeItems);
    cmdSearchItems = new QPushButton(QStringLiteral("Search for other Items"), pnlItems);
    cmdSearchItems->setObjectName(QStringLiteral("cmdSearchItems"));
    cmdSearchItems->setEnabled(false);
    // Tells the button what to search for, 0 for songs and 1 for links. ShowAlternateItems sets it
    // to suit the slot, and the click handler below reads it.
    cmdSearchItems->setProperty("Tag", QStringLiteral("0"));
    tmrDisplayItems = new QTimer(this);
    tmrDisplayItems->setObjectName(QStringLiteral("tmrDisplayItems"));
    tmrDisplayItems->setInterval(750);
    // With a single shot each new start begins the wait again: starts at 0 and at 400 ms lead to
    // one load, at 1150 ms.
    tmrDisplayItems->setSingleShot(true);

    auto* stack = new QStackedLayout;
    // This mode does not hide the pages that are not current, so the layout does not switch
    // between message and tree. The methods below do that themselves with show, hide and raise.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(picLoadingTreeItems);
    stack->addWidget(treeItems);
    auto* panel = new QVBoxLayout(pnlItems);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(tbsItems);
    panel->addLayout(stack, 1);
    panel->addSpacing(ui::TwipsToPixelsY(60));
    panel->addWidget(cmdSearchItems);
    pnlItems->setFixedWidth(std::max(ui::TwipsToPixelsX(kPanelWidth), pnlItems->sizeHint().width()));
    pnlItems->hide();
    picLoadingTreeItems->raise();
    treeItems->hide();

    // Connected last on purpose. A tab bar reports a change of tab when its first tab is added,
    // and tbsItems_Click uses the tree, the button and the timer, which do not exist yet at that
    // point.
    connect(tbsItems, &QTabBar::currentChanged, this, [this] { tbsItems_Click(); });
    connect(tmrDisplayItems, &QTimer::timeout, this, [this] {
        if (tbsItems->currentIndex() != 0)
            ShowTestedItems();
        else
            ShowAlternateItems();
    });
    connect(cmdSearchItems, &QPushButton::clicked, this, [this] {
        if (vbrt::Val(cmdSearchItems->property("Tag").toString()) == 0)
            Sonavel_FN::SearchForSongs();
        else
            Sonavel_FN::SearchForLinks();
    });
    connect(treeItems, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        // Nodes below the top level are details of an item and have no card to open.
        if (!item || item->parent())
            return;
        const QString key = item->data(0, Qt::UserRole).toString();
        // Skips the leading letter, so "s482" gives 482.
        int32_t number = static_cast<int32_t>(vbrt::Val(key.mid(1)));
        if (key.startsWith(QLatin1Char('s')))
            Sonavel_FN::OpenSongCard(number);
        else if (key.startsWith(QLatin1Char('l')))
            Sonavel_FN::OpenLinkCard(number);
        item->setExpanded(true);
    });
}

// Brings the panel back to its empty state. The timer is stopped first; a load still waiting would
// otherwise fill the panel again after it had been cleared.
void frmScheduleViewer::resetItemsPanel()
{
    tmrDisplayItems->stop();
    lblLoadingTreeItems->setText(QStringLiteral("No Alternate Items found"));
    picLoadingTreeItems->show();
    picLoadingTreeItems->raise();
    treeItems->hide();
    treeItems->clear();
    cmdSearchItems->setEnabled(false);
}

// Swaps the message for the tree. It is also called with an empty tree, which leaves the panel
// blank where neither a message nor a list applies.
void frmScheduleViewer::showTree()
{
    treeItems->show();
    treeItems->raise();
    picLoadingTreeItems->hide();
}

// Shows the panel, makes room for it by widening the window and starts loading its list. How much
// the window really grew is kept in m_treeGrowth for CloseTree.
void frmScheduleViewer::OpenTree()
{
    TreeOpen = true;
    HWndGrab1->SetMinWidth(10860);
    const int extra = pnlItems->width() + ui::TwipsToPixelsX(60);
    pnlItems->show();
    if (!isMaximized() && !isMinimized()) {
        // The wider window stays inside the main window's area: it moves left, and where the
        // area has no room for the whole panel the panel takes the rest from the log.
        const int before = outerWidth();
        resizeOuter(extra);
        ChildWindowPlacing::KeepInsideAfterGrowing(this);
        // Measured and not taken from extra, because the main window's area may leave less room.
        // If 224 pixels are wanted and 150 are gained, CloseTree takes away 150, and the window
        // returns to its earlier width.
        m_treeGrowth = outerWidth() - before;
    } else {
        // A maximized or minimized window is not resized here, so there is nothing to measure and
        // the full width is noted.
        m_treeGrowth = extra;
    }
    tbsItems_Click();
    // The panel can be opened by a call as well as from the toolbar, so the button is brought into
    // line with it.
    if (QAction* button = Button(QStringLiteral("alternateitems")); !button->isChecked())
        button->setChecked(true);
}

void frmScheduleViewer::CloseTree()
{
    TreeOpen = false;
    // The lower limit is set before the window shrinks, so the wider one for the open panel is no
    // longer in force when resizeOuter runs.
    HWndGrab1->SetMinWidth(7500);
    pnlItems->hide();
    if (!isMaximized() && !isMinimized())
        resizeOuter(-m_treeGrowth);
    // Back to 0, so that closing a second time does not make the window narrower again.
    m_treeGrowth = 0;
    if (QAction* button = Button(QStringLiteral("alternateitems")); button->isChecked())
        button->setChecked(false);
}

// Empties the panel, shows the loading text and starts the timer; the loading itself happens when
// the timer fires. Nothing is read from the database here, which keeps quick changes of tab cheap.
void frmScheduleViewer::tbsItems_Click()
{
    cmdSearchItems->setEnabled(false);
    treeItems->hide();
    treeItems->clear();
    // Without a log there is no slot to load for. The panel goes blank, and a load still waiting
    // from before is called off.
    if (lvwLogModel->rowCount() == 0) {
        showTree();
        tmrDisplayItems->stop();
        return;
    }
    lblLoadingTreeItems->setText(tbsItems->currentIndex() != 0 ? QStringLiteral("Loading Tested Item List...")
                                                               : QStringLiteral("Loading Alternate Item List..."));
    picLoadingTreeItems->show();
    picLoadingTreeItems->raise();
    picLoadingTreeItems->repaint();
    // Only the selection that stays put is loaded.
    tmrDisplayItems->start();
}

// The common start of both lists: clears the tree, disables the search button and reads the entry
// of the current row into slot. On false the panel is already showing a blank tree and the caller
// just returns.
bool frmScheduleViewer::panelSlot(LogEntry& slot)
{
    treeItems->hide();
    treeItems->clear();
    cmdSearchItems->setEnabled(false);
    const int current = currentRow(lvwLog);
    // A list can have a current row that is not selected, for instance after it was deselected, so
    // both are checked before the row counts as the chosen slot.
    if (current < 0 || !lvwLog->selectionModel()->isRowSelected(current, {}) || !EntryOfRow(lvwLog, current, slot)) {
        showTree();
        return false;
    }
    return true;
}

// Fills the panel with the items that could take the place of the selected slot. It runs from the
// timer, so the slot is the one selected at that moment and not the one that started the wait.
void frmScheduleViewer::ShowAlternateItems()
{
    LogEntry slot;
    if (!panelSlot(slot))
        return;
    // The message stays in place of the tree, and the search button stays disabled as panelSlot
    // left it.
    if (!HasAlternates(slot)) {
        lblLoadingTreeItems->setText(QStringLiteral("No Alternate Items found"));
        picLoadingTreeItems->show();
        picLoadingTreeItems->raise();
        picLoadingTreeItems->repaint();
        ui::SetMousePointer(ui::vbDefault);
        return;
    }
    lblLoadingTreeItems->setText(QStringLiteral("Loading Alternate Item List..."));
    picLoadingTreeItems->show();
    picLoadingTreeItems->raise();
    // The search below runs in the same call and keeps the event loop waiting. An ordinary update
    // would be painted only after it, so the text is drawn at once.
    picLoadingTreeItems->repaint();
    const ui::BusyPointer busy;
    const bool song = slot.Kind == kEntrySong;
    // Must suit the slot before the button can be clicked, since the click handler chooses between
    // songs and links by this value alone.
    cmdSearchItems->setProperty("Tag", song ? QStringLiteral("0") : QStringLiteral("1"));
    cmdSearchItems->setEnabled(true);
    cmdSearchItems->setText(song ? QStringLiteral("Search for other Songs") : QStringLiteral("Search for other Links"));
    bool failed = false;
    const std::vector<AlternateCandidate> candidates = FindAlternates(slot, m_currentDate, failed);
    // Reported without leaving the method: candidates returned in spite of the failure are still
    // listed.
    if (failed)
        ui::MsgBox(QStringLiteral("The Alternate Items of this slot could not be read from the database."),
                   ui::vbExclamation);
    clsSVDatabase* station = ProgramDatabase();
    // Without an open station both separation times fall back to 180.
    const int32_t songSeparation = station ? station->SongSeparationTime : 180;
    const int32_t artistSeparation = station ? station->ArtistSeparationTime : 180;
    addNodes(nullptr, treeItems, AlternateNodes(candidates, slot, songSeparation, artistSeparation),
             QSize(ui::TwipsToPixelsX(240), ui::TwipsToPixelsY(240)));
    showTree();
}

// Fills the panel with the items that were tried for the slot. Unlike the alternate items it does
// not ask HasAlternates, and it leaves the search button disabled.
void frmScheduleViewer::ShowTestedItems()
{
    LogEntry slot;
    if (!panelSlot(slot))
        return;
    const ui::BusyPointer busy;
    lblLoadingTreeItems->setText(QStringLiteral("Loading Tested Item List..."));
    picLoadingTreeItems->show();
    picLoadingTreeItems->raise();
    picLoadingTreeItems->repaint();
    int32_t error = 0;
    addNodes(nullptr, treeItems, TestedItemNodes(slot, m_currentDate, error),
             QSize(ui::TwipsToPixelsX(240), ui::TwipsToPixelsY(240)));
    // An error of 0 means the list was read. Otherwise number and text are shown, and any nodes
    // that were returned stay in the tree.
    if (error != 0)
        ui::MsgBox(QStringLiteral("The list of the items tried for this slot could not be read (error %1: %2).")
                       .arg(error)
                       .arg(vbrt::StandardErrorText(error)),
                   ui::vbExclamation);
    // With an empty list there is no first item to make current or to scroll to.
    if (treeItems->topLevelItemCount() > 0) {
        treeItems->setCurrentItem(treeItems->topLevelItem(0));
        treeItems->scrollToItem(treeItems->topLevelItem(0));
    }
    showTree();
}

// Builds what a drag out of the tree carries, for top-level nodes only. The log's drop code finds
// the song or link through Key; Tag holds the audio reference and stays "0" when it cannot be
// looked up.
std::optional<ItemDrag::Item> frmScheduleViewer::treeItems_DragItem(const QTreeWidgetItem* node) const
{
    if (!node || node->parent())
        return std::nullopt;
    const QString key = node->data(0, Qt::UserRole).toString();
    ItemDrag::Item item;
    item.Source = QStringLiteral("treeItems");
    item.Key = key;
    item.Tag = QStringLiteral("0");
    clsSVDatabase* station = ProgramDatabase();
    if (station && station->SVDatabase && !key.isEmpty()) {
        try {
            jet::Statement s = station->SVDatabase->Prepare(
                key.startsWith(QLatin1Char('s'))
                    ? QStringLiteral("SELECT HDReference FROM Songs WHERE ItemNumber = ?")
                    : QStringLiteral("SELECT HDReference FROM Links WHERE ItemNumber = ?"));
            s.Bind(1, static_cast<qint64>(vbrt::Val(key.mid(1))));
            if (s.Step())
                item.Tag = vbrt::CStr(vbrt::Val(s.ColumnIsNull(0) ? QString() : s.ColumnText(0)));
        } catch (const vbrt::VbError&) {
            // A failed lookup does not stop the drag, because the item can still be identified by
            // its key.
            vbrt::Err().Clear();
        }
    }
    return item;
}

// Starts drags out of the tree in the same way as logDragEvent does for the log: a press remembers
// the node, a move beyond the threshold starts the drag, and a release forgets the node.
bool frmScheduleViewer::treeDragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Over empty space itemAt gives null, the same as for another button, so neither can start
        // a drag.
        m_pressNode = mouse->button() == Qt::LeftButton ? treeItems->itemAt(mouse->position().toPoint()) : nullptr;
        m_pressPos = mouse->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_pressNode || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint moved = mouse->position().toPoint() - m_pressPos;
        if (std::abs(moved.x()) <= ui::TwipsToPixelsX(30) && std::abs(moved.y()) <= ui::TwipsToPixelsY(30))
            return false;
        QTreeWidgetItem* node = m_pressNode;
        // Forgotten before the drag runs, so that one press starts at most one drag.
        m_pressNode = nullptr;
        // For a detail node there is nothing to drag, yet the move is still reported as dealt
        // with.
        if (const std::optional<ItemDrag::Item> item = treeItems_DragItem(node)) {
            auto* drag = new QDrag(treeItems);
            drag->setMimeData(ItemDrag::ToMimeData(*item));
            // Offers a copy only, as the item stays in the tree after the drop; a drag out of the
            // log offers a move as well.
            drag->exec(Qt::CopyAction);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressNode = nullptr;
        return false;
    default:
        return false;
    }
}
