/*
 * Lists the songs or links a search found, beside a tree of categories, types and genders that
 * narrows them, and runs commands on the rows. LoadResults keeps the query and an extra condition;
 * listResults loads the model from them, sorts it and, unless a tree click asked for the listing,
 * rebuilds the tree. One-item commands use the focused row, the others the selection. While
 * m_displaying is set, new listings, sorting and closing are refused. SetIsLink switches between
 * songs and links and replaces the tree with the full one, so it belongs before LoadResults.
 */
#include "app/library/frmSongLinkSearchResults.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/ColumnFit.h"
#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/MainServices.h"
#include "app/common/PointerHold.h"
#include "app/common/ProgramState.h"
#include "app/common/ResultsItemKey.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/common/WindowSizeLimiter.h"
#include "app/common/cPrinting.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/library/SearchResultsCopy.h"
#include "classes/iPlayoutSystem.h"
#include "databases/cDatabases.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <set>
#include <tuple>

using namespace SearchResults;

namespace {

// The full tree tries the numbers 1 to 32 of categories, types and genders; an entry with a higher
// number gets no node there.
constexpr int kLookups = 32;
// addNode and addRoot store the key under Qt::UserRole directly, so this role must stay the same
// one.
constexpr int kKeyRole = Qt::UserRole;

// Converts at 15 twips to the pixel, rounded to the nearest: 1000 gives 1007 / 15 = 67. Zero and
// negative widths give 0, which setColumnWidthTwips takes as a hidden column.
int pixels(int twips)
{
    return twips <= 0 ? 0 : (twips + 7) / 15;
}

// One toolbar button. Key becomes the action's object name, by which Button finds it, and is the
// text ClickButton compares.
struct ButtonSpec {
    const char* Key;
    const char* Tooltip;
    const char* Picture;
    bool Edit; // needs a selection
};

// In their order on the toolbar; an empty key is a separator.
const ButtonSpec kButtons[] = {
    {"refresh", "Refresh-Re-runs the report with the same settings", "refresh", false},
    {"", "", "", false},
    {"tree", "Displays a tree that allows you to filter the results", "tree", false},
    {"", "", "", false},
    {"play", "Play the last selected item.", "play", true},
    {"", "", "", false},
    {"edit", "Edit the last selected item.", "song", true},
    {"", "", "", false},
    {"history", "Display Schedule History of last selected item", "schedulehistory", true},
    {"", "", "", false},
    {"print", "Print the list", "print", true},
    {"", "", "", false},
    {"export", "Export the selected items to a Pad List", "pad", true},
    {"csv", "Exports the selected items to a CSV Format File.", "csv", true},
    {"", "", "", false},
    {"masschange", "Mass change all of the selected items", "rename", true},
    {"copyitems", "Copy the selected items to another database", "playoutsend", true},
    {"", "", "", false},
    {"delete", "Delete the selected items", "delete", true},
};

// The number after the first `letter` in a node key (0 when none).
int keyNumber(const QString& key, QChar letter)
{
    // In "C3T12" the letter T gives 12 and C gives 3. A letter without digits after it also gives
    // 0.
    const qsizetype at = key.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    int value = 0;
    // isDigit accepts the digits of other scripts too; the test below 128 keeps out those, whose
    // codes minus '0' would give wrong values.
    for (qsizetype i = at + 1; i < key.size() && key.at(i).isDigit() && key.at(i).unicode() < 128; ++i) {
        value = value * 10 + (key.at(i).unicode() - '0');
        // Stops long before an int could overflow; such a key counts as having no number.
        if (value > 1000000)
            return 0;
    }
    return value;
}

} // namespace

// Builds toolbar, tree, list and status bar, then connects them. SetIsLink comes near the end
// because it needs the buttons, the tree and the model to exist.
frmSongLinkSearchResults::frmSongLinkSearchResults(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSongLinkSearchResults"));
    setWindowTitle(QStringLiteral("Search Results"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    toolButtons = new QToolBar(this);
    toolButtons->setObjectName(QStringLiteral("toolButtons"));
    toolButtons->setIconSize(QSize(24, 24));
    outer->addWidget(toolButtons);
    buildToolbar();

    m_body = new QWidget(this);
    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);
    treeItems = new QTreeWidget(m_body);
    treeItems->setObjectName(QStringLiteral("treeItems"));
    treeItems->setHeaderHidden(true);
    treeItems->setMinimumWidth(160);
    treeItems->setMaximumWidth(220);
    treeItems->setDragEnabled(false);
    lvwItems = new QTreeView(m_body);
    lvwItems->setObjectName(QStringLiteral("lvwItems"));
    lvwItems->setRootIsDecorated(false);
    // Lets the view take one row's height for all instead of measuring every row, which counts in
    // long results.
    lvwItems->setUniformRowHeights(true);
    lvwItems->setAllColumnsShowFocus(true);
    lvwItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view opens no menu of its own; eventFilter opens the popup when the right button is
    // released.
    lvwItems->setContextMenuPolicy(Qt::PreventContextMenu);
    // Moves arrive with no button down as well, which the play pointer over the first column
    // needs.
    lvwItems->setMouseTracking(true);
    m_model = new SearchResults::Model(this);
    lvwItems->setModel(m_model);
    lvwItems->header()->setSectionsClickable(true);
    lvwItems->header()->setSortIndicatorShown(false);
    lvwItems->header()->setStretchLastSection(false);
    // One place per model column must exist before the first width is set, as setColumnWidthTwips
    // ignores columns beyond the vector.
    m_designedWidths.assign(size_t(m_model->columnCount()), 0);
    // The function is asked for the widths when a fit is made, so later changes to
    // m_designedWidths take effect.
    ColumnFit::KeepFitted(lvwItems, [this] { return m_designedWidths; });
    if (State().DisplayGridLines)
        lvwItems->setItemDelegate(new GridLineDelegate(lvwItems));
    picLoading = new QLabel(QStringLiteral("Loading Results..."), m_body);
    picLoading->setObjectName(QStringLiteral("picLoading"));
    picLoading->setAlignment(Qt::AlignCenter);
    picLoading->setAutoFillBackground(true);
    picLoading->setFrameShape(QFrame::StyledPanel);
    grid->addWidget(treeItems, 0, 0);
    grid->addWidget(lvwItems, 0, 1);
    grid->setColumnStretch(1, 1);
    outer->addWidget(m_body, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    lblStatus = new QLabel(StatusBar1);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(220);
    prgProgress = new QProgressBar(StatusBar1);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setTextVisible(false);
    prgProgress->setVisible(false);
    StatusBar1->addWidget(lblStatus, 1);
    StatusBar1->addWidget(prgProgress, 2);
    outer->addWidget(StatusBar1);

    tmrUpdateSelectedCount = new QTimer(this);
    tmrUpdateSelectedCount->setObjectName(QStringLiteral("tmrUpdateSelectedCount"));
    tmrUpdateSelectedCount->setInterval(250);
    // Each click restarts this 250 ms timer, so a quick run of clicks counts the selection once,
    // after the last.
    tmrUpdateSelectedCount->setSingleShot(true);
    connect(tmrUpdateSelectedCount, &QTimer::timeout, this, [this] {
        // While the progress bar shows, the label carries the progress text and must not be
        // overwritten by the count.
        if (!prgProgress->isVisible())
            UpdateSelectedCount();
    });

    m_limiter = new WindowSizeLimiter(this);
    m_limiter->SetMinWidth(9825);
    m_limiter->SetMinHeight(3000);
    m_limiter->SetMaxWidth(32000);
    m_limiter->SetMaxHeight(15000);
    m_limiter->SetLimitSize(true);

    connect(lvwItems->header(), &QHeaderView::sectionClicked, this, [this](int column) { ColumnClick(column); });
    connect(lvwItems, &QTreeView::doubleClicked, this, [this](const QModelIndex&) { EditItem(); });
    connect(lvwItems, &QTreeView::clicked, this, [this](const QModelIndex&) { itemClicked(); });
    connect(treeItems, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) {
        if (node)
            ClickNode(node->data(0, kKeyRole).toString());
    });
    // Mouse events go to the list's viewport but key events to the list itself, so both are
    // watched; the tree is watched for its keys.
    lvwItems->viewport()->installEventFilter(this);
    lvwItems->installEventFilter(this);
    treeItems->installEventFilter(this);

    lvwItems->setAlternatingRowColors(false);
    // A new window starts in song mode, with the full tree and the widths for songs.
    SetIsLink(false);
    // Until a search is given, the loading panel covers tree and list.
    showLoading(true);
    // Writes the first "No items selected" without waiting for a click.
    tmrUpdateSelectedCount->start();
}

frmSongLinkSearchResults::~frmSongLinkSearchResults() = default;

frmSongLinkSearchResults* frmSongLinkSearchResults::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmSongLinkSearchResults>();
}

// Asks for nine tenths of the main area's width, but at least 9825 twips, which is 655 pixels: an
// area of 1200 gives 1080, one of 700 gives 655.
QSize frmSongLinkSearchResults::sizeHint() const
{
    int width = pixels(9825);
    if (QMdiArea* area = State().MainMdiArea)
        width = std::max(width, static_cast<int>(area->viewport()->width() * 0.9));
    return QSize(width, 440);
}

// Makes the actions from kButtons in table order. Those that need a selection start disabled, as
// there are no rows yet.
void frmSongLinkSearchResults::buildToolbar()
{
    for (const ButtonSpec& spec : kButtons) {
        if (!*spec.Key) {
            toolButtons->addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(spec.Key);
        QAction* action = toolButtons->addAction(ui::PictureIcon(QString::fromLatin1(spec.Picture), QSize(24, 24)),
                                                 QString::fromLatin1(spec.Tooltip));
        action->setObjectName(key);
        action->setToolTip(QString::fromLatin1(spec.Tooltip));
        // This mark, not the key of the same spelling, tells itemClicked which buttons follow the
        // selection.
        action->setData(spec.Edit ? QStringLiteral("edit") : QString());
        if (key == QLatin1String("tree")) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        // Print starts enabled, but it carries the mark too, so the first itemClicked sets it by
        // the selection like the rest.
        action->setEnabled(!spec.Edit || key == QLatin1String("print"));
        // The key is captured by value because the handler outlives this loop.
        connect(action, &QAction::triggered, this, [this, key] { ClickButton(key); });
    }
}

// Finds an action by its object name; an unknown key gives null. The separators have no name.
QAction* frmSongLinkSearchResults::Button(const QString& key) const
{
    return toolButtons->findChild<QAction*>(key, Qt::FindDirectChildrenOnly);
}

// Records the designed width and shows or hides the column. The real width on screen is set when
// ColumnFit fits the list, so a caller that changes widths later relies on a refit.
void frmSongLinkSearchResults::setColumnWidthTwips(int column, int twips)
{
    const int width = pixels(twips);
    if (column >= 0 && size_t(column) < m_designedWidths.size())
        m_designedWidths[size_t(column)] = width;
    lvwItems->setColumnHidden(column, width == 0);
}

// A hidden column counts as 0, whatever width the view remembers for it.
int frmSongLinkSearchResults::ColumnWidth(int column) const
{
    return lvwItems->isColumnHidden(column) ? 0 : lvwItems->columnWidth(column);
}

// Sets the designed width of the columns for songs or links and for the open database's options,
// then has them fitted once at the end.
void frmSongLinkSearchResults::applyModeWidths()
{
    const clsSVDatabase* db = ProgramDatabase();
    // Without an open database both options count as off: the media columns show and the genders
    // are hidden.
    const bool hardDiskOnly = db && db->DBOnlyAllowHardDiskItems != 0;
    const bool showGenders = db && db->SearchResultsDisplayGendersChars != 0;
    setColumnWidthTwips(colID, 1000);
    setColumnWidthTwips(colHDRef, 800);
    for (int c : {colMedia, colItemNo, colTrack})
        setColumnWidthTwips(c, hardDiskOnly ? 0 : 600);
    setColumnWidthTwips(colCategory, 1100);
    setColumnWidthTwips(colType, 1100);
    setColumnWidthTwips(colGender, showGenders ? 900 : 0);
    // The names are numbered from 1, the columns from colCharacteristic1, hence the minus 1. A
    // characteristic shows only when it has a name and the database displays genders and
    // characteristics.
    for (int n = 1; n <= 5; ++n) {
        const bool named = !CharacteristicNames()[static_cast<size_t>(n)][0].trimmed().isEmpty();
        setColumnWidthTwips(colCharacteristic1 + n - 1, named && showGenders ? 900 : 0);
    }
    // These columns hold values but are hidden in both modes.
    for (int c : {colIDSort, colLastEditedSort, colAddedSort, colHDRefSort})
        setColumnWidthTwips(c, 0);
    setColumnWidthTwips(colNotes, 0);
    if (m_link) {
        setColumnWidthTwips(colTitle, 3000);
        for (int c : {colArtist1, colArtist2, colArtist3, colYear})
            setColumnWidthTwips(c, 0);
        setColumnWidthTwips(colOtherInformation, 3000);
    } else {
        setColumnWidthTwips(colTitle, 2400);
        setColumnWidthTwips(colArtist1, 2000);
        setColumnWidthTwips(colArtist2, 1200);
        setColumnWidthTwips(colArtist3, 0);
        setColumnWidthTwips(colYear, 600);
        setColumnWidthTwips(colOtherInformation, 0);
    }
    // Before the first search the date columns are hidden. Afterwards LoadResults decides on them,
    // so a change of mode leaves a shown date column in place.
    if (!m_hasQuery) {
        setColumnWidthTwips(colLastEdited, 0);
        setColumnWidthTwips(colAdded, 0);
    }
    // A shown column takes what its caption and longest value need, and the room the list has
    // left is shared by the designed widths (the results' listing fits them again).
    ColumnFit::Refit(lvwItems);
}

// m_link is set first, because both the tree's lookups and the column widths read it.
void frmSongLinkSearchResults::SetIsLink(bool link)
{
    m_link = link;
    if (QAction* edit = Button(QStringLiteral("edit")))
        edit->setIcon(ui::PictureIcon(link ? QStringLiteral("link") : QStringLiteral("song"), QSize(24, 24)));
    buildFullTree();
    applyModeWidths();
}

namespace {

// The key stored with the node is what ClickNode receives and NodeCondition turns into a filter.
// The parent owns the new node.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* node = new QTreeWidgetItem(parent, QStringList(text));
    node->setData(0, Qt::UserRole, key);
    return node;
}

QTreeWidgetItem* addRoot(QTreeWidget* tree, const QString& key, const QString& text)
{
    auto* node = new QTreeWidgetItem(tree, QStringList(text));
    node->setData(0, Qt::UserRole, key);
    return node;
}

} // namespace

// Fills the tree from the database's lookups, whatever the rows are: types under categories, and
// categories under types and genders.
void frmSongLinkSearchResults::buildFullTree()
{
    treeItems->clear();
    // The root keys carry the number 0, which adds no part in NodeCondition, so a click on a root
    // does not limit the rows by that field.
    QTreeWidgetItem* categories = addRoot(treeItems, QStringLiteral("C0"), QStringLiteral("All Categories"));
    QTreeWidgetItem* types = addRoot(treeItems, QStringLiteral("T0"), QStringLiteral("All Types"));
    QTreeWidgetItem* genders = addRoot(treeItems, QStringLiteral("G0"), QStringLiteral("All Genders"));
    categories->setExpanded(true);
    const clsSVDatabase* db = ProgramDatabase();
    // Without a database the tree keeps just its roots.
    if (!db)
        return;
    // Songs and links have their own categories and types; the genders below are the same for
    // both.
    auto category = [&](int c) {
        return (m_link ? db->LinkCategory(static_cast<int16_t>(c)) : db->SongCategory(static_cast<int16_t>(c)))
            .Description;
    };
    auto type = [&](int t) {
        return (m_link ? db->LinkType(static_cast<int16_t>(t)) : db->SongType(static_cast<int16_t>(t))).Description;
    };
    for (int c = 1; c <= kLookups; ++c) {
        // A number without a description is not in use and gets no node.
        if (category(c).isEmpty())
            continue;
        QTreeWidgetItem* node = addNode(categories, QStringLiteral("C%1").arg(c), category(c));
        // Category 3 with type 5 is "C3T5" here and "T5C3" under the types. Both give the same
        // filter, as keyNumber looks for the letter wherever it stands.
        for (int t = 1; t <= kLookups; ++t)
            if (!type(t).isEmpty())
                addNode(node, QStringLiteral("C%1T%2").arg(c).arg(t), type(t));
    }
    for (int t = 1; t <= kLookups; ++t) {
        if (type(t).isEmpty())
            continue;
        QTreeWidgetItem* node = addNode(types, QStringLiteral("T%1").arg(t), type(t));
        for (int c = 1; c <= kLookups; ++c)
            if (!category(c).isEmpty())
                addNode(node, QStringLiteral("T%1C%2").arg(t).arg(c), category(c));
    }
    for (int g = 1; g <= kLookups; ++g) {
        const QString gender = db->GenderInfo(static_cast<int16_t>(g)).Description;
        if (gender.isEmpty())
            continue;
        QTreeWidgetItem* node = addNode(genders, QStringLiteral("G%1").arg(g), gender);
        for (int c = 1; c <= kLookups; ++c)
            if (!category(c).isEmpty())
                addNode(node, QStringLiteral("G%1C%2").arg(g).arg(c), category(c));
    }
}

// Replaces the full tree with the values found in the listed rows, so a node stands for at least
// one row of that listing.
void frmSongLinkSearchResults::buildTreeFromRows()
{
    treeItems->clear();
    QTreeWidgetItem* roots[3] = {
        addRoot(treeItems, QStringLiteral("C0"), QStringLiteral("All Categories")),
        addRoot(treeItems, QStringLiteral("T0"), QStringLiteral("All Types")),
        addRoot(treeItems, QStringLiteral("G0"), QStringLiteral("All Genders")),
    };
    const clsSVDatabase* db = ProgramDatabase();
    if (db) {
        // Nodes already made, by key. The helper below returns the existing node or adds a new
        // one, so many rows of one category share one node.
        std::map<QString, QTreeWidgetItem*> made;
        auto node = [&](QTreeWidgetItem* parent, const QString& key, const QString& text) {
            auto found = made.find(key);
            if (found == made.end())
                found = made.emplace(key, addNode(parent, key, text)).first;
            return found->second;
        };
        // The numbers come from the rows' stored values, the texts from the lookups. A row whose
        // numbers an earlier row had names only nodes made already: it is passed over.
        std::set<std::tuple<int, int, int>> seen;
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const int c = m_model->LookupNumber(row, colCategory);
            const int t = m_model->LookupNumber(row, colType);
            const int g = m_model->LookupNumber(row, colGender);
            // The numbers are compared as a set of three: a second row with category 3, type 5 and
            // gender 1 is skipped, while one with gender 2 still adds its gender nodes.
            if (!seen.emplace(c, t, g).second)
                continue;
            const QString cText = m_model->Text(row, colCategory);
            const QString tText = m_model->Text(row, colType);
            const QString gText = m_model->Text(row, colGender);
            // A number of 0 means the row has no such value and makes no node. A row with 3, 5 and
            // 1 makes C3, C3T5, T5, T5C3, G1 and G1C3.
            if (c) {
                QTreeWidgetItem* n = node(roots[0], QStringLiteral("C%1").arg(c), cText);
                if (t)
                    node(n, QStringLiteral("C%1T%2").arg(c).arg(t), tText);
            }
            if (t) {
                QTreeWidgetItem* n = node(roots[1], QStringLiteral("T%1").arg(t), tText);
                if (c)
                    node(n, QStringLiteral("T%1C%2").arg(t).arg(c), cText);
            }
            if (g) {
                QTreeWidgetItem* n = node(roots[2], QStringLiteral("G%1").arg(g), gText);
                if (c)
                    node(n, QStringLiteral("G%1C%2").arg(g).arg(c), cText);
            }
        }
    }
    roots[0]->setExpanded(true);
}

// Walks the whole tree, nested nodes included, and compares the exact key; null when there is
// none.
QTreeWidgetItem* frmSongLinkSearchResults::Node(const QString& key) const
{
    QTreeWidgetItemIterator it(treeItems);
    while (*it) {
        if ((*it)->data(0, kKeyRole).toString() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

// Places the panel anew each time: across both columns for a full listing, over the list alone for
// a narrowing, so that the tree stays in sight.
void frmSongLinkSearchResults::showLoading(bool overTree)
{
    auto* grid = static_cast<QGridLayout*>(m_body->layout());
    grid->removeWidget(picLoading);
    if (overTree) {
        grid->addWidget(picLoading, 0, 0, 1, 2);
        treeItems->setVisible(false);
    } else {
        grid->addWidget(picLoading, 0, 1);
    }
    lvwItems->setVisible(false);
    picLoading->setVisible(true);
    picLoading->raise();
}

void frmSongLinkSearchResults::hideLoading()
{
    picLoading->setVisible(false);
    lvwItems->setVisible(true);
    // The tree comes back only if its button is down, so a tree the user has put away stays away.
    treeItems->setVisible(Button(QStringLiteral("tree"))->isChecked());
    lvwItems->raise();
}

bool frmSongLinkSearchResults::LoadingShown() const
{
    // Asks whether the panel would show within this window; isVisible would say no while the
    // window itself is not on screen yet.
    return picLoading->isVisibleTo(const_cast<frmSongLinkSearchResults*>(this));
}

bool frmSongLinkSearchResults::refusedWhileListing() const
{
    return m_displaying;
}

bool frmSongLinkSearchResults::writeRefused() const
{
    return RefusedWhileSchedulingRuns();
}

// Turns a node key into a filter: "C3T5" asks for category 3 and type 5 together. Numbers of 0, as
// in the roots' keys, add no part.
SearchCondition frmSongLinkSearchResults::NodeCondition(const QString& key)
{
    std::vector<SearchCondition> parts;
    const int c = keyNumber(key, QLatin1Char('C'));
    const int t = keyNumber(key, QLatin1Char('T'));
    const int g = keyNumber(key, QLatin1Char('G'));
    if (c > 0)
        parts.push_back(SearchCondition::Equal(SearchField::Category, c));
    if (t > 0)
        parts.push_back(SearchCondition::Equal(SearchField::Type, t));
    if (g > 0)
        parts.push_back(SearchCondition::Equal(SearchField::Gender, g));
    return SearchCondition::All(parts);
}

// Stores the search and lists it. The call is dropped while another listing runs. ClickNode comes
// through here too, with the stored query and the node's condition.
void frmSongLinkSearchResults::LoadResults(const SearchQuery& query, const SearchCondition& additional)
{
    if (refusedWhileListing())
        return;
    m_query = query;
    m_additional = additional;
    // Set before the listing, so "refresh" can try again even if this first load fails.
    m_hasQuery = true;
    // A date the search tests gets its column; a later narrowing never hides it again.
    if (query.GetDateColumn() == SearchQuery::DateColumn::LastEdited)
        setColumnWidthTwips(colLastEdited, 1200);
    else if (query.GetDateColumn() == SearchQuery::DateColumn::Added)
        setColumnWidthTwips(colAdded, 1200);
    // m_narrowing is true only during ClickNode; other callers get a full listing with a new tree.
    listResults(m_narrowing);
}

// Runs the stored query again. A condition from the tree still applies, and the tree is then
// rebuilt from the rows it leaves.
void frmSongLinkSearchResults::DisplayResults()
{
    if (refusedWhileListing() || !m_hasQuery)
        return;
    listResults(false);
}

// Loads, sorts and shows the rows for m_query and m_additional. Both ways out must clear
// m_displaying, bring the list back and enable "refresh", or the window would stay locked.
void frmSongLinkSearchResults::listResults(bool narrowing)
{
    clsSVDatabase* db = ProgramDatabase();
    m_displaying = true;
    ui::BusyPointer busy;
    Button(QStringLiteral("refresh"))->setEnabled(false);
    showLoading(!narrowing);
    // Painted at once, because the load below keeps the event loop from doing it.
    picLoading->repaint();
    try {
        // Raised inside the try, so a missing database ends in the same report and clean-up as a
        // failed load.
        if (!db)
            vbrt::Raise(3420);
        m_model->Load(*db, m_query, m_additional, m_query.FiltersStyles() ? m_query.Styles().toUpper() : QString(),
                      m_query.NotStyles(), m_query.MissingAudio());
        // Puts the new rows in the order of the last clicked column; a negative column means none
        // has been chosen.
        if (m_sortColumn >= 0)
            m_model->sort(m_sortColumn, m_sortOrder);
        // After a narrowing the tree is kept: built from fewer rows, it would lose the other nodes
        // the user may want next.
        if (!narrowing)
            buildTreeFromRows();
    } catch (const vbrt::VbError& e) {
        // The flag and the busy pointer are taken back before the report can wait for the user.
        m_displaying = false;
        busy.Restore();
        GeneralFunctions::ReportError(QStringLiteral("displaying the search results"), e.number(), false);
        vbrt::Err().Clear();
        // The window stays usable: the last rows, the tree and "refresh" come back.
        hideLoading();
        Button(QStringLiteral("refresh"))->setEnabled(true);
        return;
    }
    hideLoading();
    ColumnFit::Refit(lvwItems);
    Button(QStringLiteral("refresh"))->setEnabled(true);
    m_displaying = false;
    if (m_model->rowCount() > 0) {
        const QModelIndex first = m_model->index(0, 0);
        // The first row gets both the focus and the selection, so the one-item buttons work
        // straight away.
        lvwItems->selectionModel()->setCurrentIndex(first,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        itemClicked();
    } else {
        // With no rows there is no focused row, so this turns off the buttons that need a
        // selection.
        itemClicked();
    }
}

// Narrows the stored query to the node's numbers. Each click replaces the earlier condition, so
// clicks on different nodes do not add up.
void frmSongLinkSearchResults::ClickNode(const QString& key)
{
    if (!m_hasQuery || refusedWhileListing())
        return;
    // When the call did not come from a mouse click, the node is not current yet and is marked
    // here.
    if (QTreeWidgetItem* node = Node(key); node && treeItems->currentItem() != node)
        treeItems->setCurrentItem(node);
    // Holds through the whole listing: LoadResults passes it on to keep the tree, and the tree
    // button reads it.
    m_narrowing = true;
    LoadResults(m_query, NodeCondition(key));
    m_narrowing = false;
}

// Runs a button by its key. "refresh" and "tree" also work with an empty list; the rest need rows
// and are dropped while a listing runs.
void frmSongLinkSearchResults::ClickButton(const QString& key)
{
    if (key == QLatin1String("refresh")) {
        DisplayResults();
        return;
    }
    if (key == QLatin1String("tree")) {
        // While the loading panel covers both columns the tree stays hidden, and hideLoading then
        // follows the button. During a narrowing the tree may be shown at once.
        treeItems->setVisible(Button(key)->isChecked() && !(LoadingShown() && !m_narrowing));
        return;
    }
    if (m_model->rowCount() == 0 || refusedWhileListing())
        return;
    if (key == QLatin1String("play")) {
        SelectOnlyFocusedItem();
        const int row = FocusedRow();
        if (row >= 0)
            CartPlayers().CueCartInFreePlayer(m_model->CartNumber(row), kGeneralCartVolume);
    } else if (key == QLatin1String("edit")) {
        SelectOnlyFocusedItem();
        EditItem();
    } else if (key == QLatin1String("history")) {
        SelectOnlyFocusedItem();
        ShowItemHistory();
    } else if (key == QLatin1String("print")) {
        PrintInfo();
    } else if (key == QLatin1String("export")) {
        ExportSelectedToPad();
    } else if (key == QLatin1String("csv")) {
        ExportToCSV();
    } else if (key == QLatin1String("masschange")) {
        MassChangeSelected();
    } else if (key == QLatin1String("copyitems")) {
        CopySelectedToDatabase();
    } else if (key == QLatin1String("delete")) {
        Deleteitem();
    }
}

// The row with the focus, which need not be selected; -1 when there is none.
int frmSongLinkSearchResults::FocusedRow() const
{
    const QModelIndex current = lvwItems->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int frmSongLinkSearchResults::SelectedCount() const
{
    // Counts a row once, however many columns it has.
    return static_cast<int>(lvwItems->selectionModel()->selectedRows(colID).size());
}

// Reduces a multiple selection to the focused row. If that row is not selected, for instance after
// Ctrl+click took it out, the selection is emptied instead. The focus itself does not move.
void frmSongLinkSearchResults::SelectOnlyFocusedItem()
{
    QItemSelectionModel* selection = lvwItems->selectionModel();
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clearSelection();
}

void frmSongLinkSearchResults::UpdateSelectedCount()
{
    const int n = SelectedCount();
    lblStatus->setText(n > 0 ? QString::number(n) + QStringLiteral(" item(s) selected.")
                             : QStringLiteral("No items selected"));
    lblStatus->repaint();
}

QString frmSongLinkSearchResults::StatusText() const
{
    return lblStatus->text();
}

// Brings the toolbar in line with the focus and selection after a click or a listing. The buttons
// need a focused row that is also selected.
void frmSongLinkSearchResults::itemClicked()
{
    const int row = FocusedRow();
    const bool selected = row >= 0 && lvwItems->selectionModel()->isRowSelected(row, QModelIndex());
    for (QAction* action : toolButtons->actions())
        if (action->data().toString() == QLatin1String("edit"))
            action->setEnabled(selected);
    // The label is blank until the timer has counted the new selection.
    lblStatus->clear();
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

// The answer is in result; the return value is true in either case.
bool frmSongLinkSearchResults::CanPrint(bool& result)
{
    // Printing prints the selected rows: it is offered while any is selected.
    result = m_model->rowCount() > 0 && SelectedCount() > 0;
    return true;
}

bool frmSongLinkSearchResults::PrintInfo()
{
    if (m_model->rowCount() == 0)
        return true;
    ui::BusyPointer busy;
    // Lets waiting repaints through but no clicks or keys, so no other command can start before
    // the printing.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    cPrinting printing;
    const bool printed = printing.PrintListView(lvwItems, QStringLiteral("Search Results"), true);
    // Output to a file has no printer name, so the messages name the file instead.
    const QString device = printing.Printer().printerName().isEmpty() ? printing.Printer().outputFileName()
                                                                      : printing.Printer().printerName();
    busy.Restore();
    if (printed)
        ui::MsgBox(QStringLiteral("Your Search Results have been printed on ") + device, ui::vbInformation);
    else
        ui::MsgBox(QStringLiteral("There was a problem printing your Search Results on ") + device +
                       QStringLiteral(" : ") + printing.GetLastError(),
                   ui::vbInformation);
    return true;
}

// Opens the card of the focused row as a link or a song. No focused row is no error: it returns
// true without opening one.
bool frmSongLinkSearchResults::EditItem()
{
    const int row = FocusedRow();
    if (row < 0)
        return true;
    int32_t number = m_model->ItemNumber(row);
    QWidget* card = m_link ? Sonavel_FN::OpenLinkCard(number) : Sonavel_FN::OpenSongCard(number);
    // The list is handed over only to a card that implements iItemCard; the cast gives null for a
    // card that was not opened, too.
    if (auto* itemCard = dynamic_cast<iItemCard*>(card))
        itemCard->SetListItems(lvwItems);
    return true;
}

bool frmSongLinkSearchResults::ShowItemHistory()
{
    const int row = FocusedRow();
    if (row < 0)
        return true;
    if (m_link)
        Sonavel_FN::ShowLinkHistory(m_model->ItemNumber(row));
    else
        Sonavel_FN::ShowSongHistory(m_model->ItemNumber(row));
    return true;
}

// Lists again after the deletion step, even when the user answered No.
bool frmSongLinkSearchResults::Deleteitem()
{
    if (m_model->rowCount() == 0 || refusedWhileListing())
        return true;
    DeleteSelectedItems();
    DisplayResults();
    return true;
}

void frmSongLinkSearchResults::progressStart(int maximum, const QString& text)
{
    // At least 1, because a QProgressBar with the range 0 to 0 shows an endless busy animation.
    prgProgress->setRange(0, std::max(maximum, 1));
    prgProgress->setValue(0);
    lblStatus->setText(text);
    prgProgress->setVisible(true);
}

void frmSongLinkSearchResults::progressEnd(const QString& completed)
{
    prgProgress->setValue(prgProgress->maximum());
    lblStatus->setText(completed);
    // Draws the completed text at once, as the next lines clear it and hide the bar.
    StatusBar1->repaint();
    lblStatus->clear();
    prgProgress->setVisible(false);
}

// Deletes the selected songs or links one by one after a single question, and reports how many
// went. The caller lists again afterwards.
void frmSongLinkSearchResults::DeleteSelectedItems()
{
    if (writeRefused())
        return;
    // Nothing selected: nothing to ask about.
    const int n = SelectedCount();
    if (n == 0)
        return;
    // No is the default button, so pressing Enter by habit deletes nothing.
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete the selected items from the Database?\n\n"
                                  "It will not delete any audio associated with the item without asking."),
                   ui::vbQuestion | ui::vbYesNo | ui::vbDefaultButton2) != ui::vbYes)
        return;
    clsSVDatabase* db = ProgramDatabase();
    if (!db)
        return;
    ui::BusyPointer busy;
    progressStart(n, QStringLiteral("Deleting Items..."));
    // The numbers are collected in row order before the first deletion, so the loop below no
    // longer depends on the list or its selection.
    std::vector<int32_t> numbers;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (lvwItems->selectionModel()->isRowSelected(row, QModelIndex()))
            numbers.push_back(m_model->ItemNumber(row));
    int deleted = 0;
    bool stopped = false;
    for (int32_t number : numbers) {
        // A row without a positive number is passed over and not counted.
        if (number <= 0)
            continue;
        bool prompt = true;
        const bool done = m_link ? db->DeleteLink(number, prompt) : db->DeleteSong(number, prompt);
        // The first item that is not deleted ends the run. Those before it stay deleted and are
        // still counted: a stop at the third item reports 2.
        if (!done) {
            stopped = true;
            lblStatus->clear();
            prgProgress->setVisible(false);
            break;
        }
        ++deleted;
        prgProgress->setValue(deleted);
        lblStatus->setText(QStringLiteral("Deleting Items...") + QString::number(number));
    }
    if (!stopped)
        progressEnd(QStringLiteral("Deleting Items...Completed"));
    busy.Restore();
    ui::MsgBox(QString::number(deleted) + QStringLiteral(" item(s) were deleted"), ui::vbInformation);
}

// Sends the cart numbers of the selected rows, in list order, to a new pad. Rows without audio are
// skipped, and the first reference the playout system rejects ends the collecting.
void frmSongLinkSearchResults::ExportSelectedToPad()
{
    const int n = SelectedCount();
    if (n == 0)
        return;
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    if (!playout) {
        ui::MsgBox(QStringLiteral("There is no primary playout system, so no pad can be made"), ui::vbInformation);
        return;
    }
    ui::BusyPointer busy;
    progressStart(n, QStringLiteral("Exporting To Pad..."));
    std::vector<int32_t> carts;
    int k = 0;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!lvwItems->selectionModel()->isRowSelected(row, QModelIndex()))
            continue;
        // Results without audio ("n/a" for links) are passed over.
        if (m_model->RowAudio(row) == Audio::NoReference)
            continue;
        const QString reference = m_model->Reference(row);
        // Counts only rows with audio, so the bar can stop short of its end until progressEnd
        // fills it: of 10 rows with 3 lacking audio it reaches 7.
        ++k;
        prgProgress->setValue(k);
        lblStatus->setText(QStringLiteral("Exporting to Pad...") + reference);
        // An error raised by the check counts as a rejected reference.
        bool valid = false;
        try {
            valid = playout->IsHardDiskReferenceValid(reference);
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        if (!valid) {
            busy.Restore();
            lblStatus->clear();
            prgProgress->setVisible(false);
            ui::MsgBox(QStringLiteral("The export to the pad stopped at the reference ") + reference +
                           QStringLiteral(", which the playout system does not accept"),
                       ui::vbInformation);
            // Leaves the loop only: the carts collected so far still go to the pad.
            break;
        }
        carts.push_back(m_model->CartNumber(row));
    }
    if (MainWindow::Services().ShowCartsInNewPad)
        MainWindow::Services().ShowCartsInNewPad(carts);
    else
        MainWindow::NotAvailable(QStringLiteral("ShowCartsInNewPad"));
    // A stop has already hidden the bar, so the completed text appears only after a full run.
    if (prgProgress->isVisible())
        progressEnd(QStringLiteral("Exporting to Pad...Completed"));
}

// Passes on every row of the list, each with its key and whether it is selected, rather than the
// selected rows alone.
void frmSongLinkSearchResults::MassChangeSelected()
{
    if (writeRefused())
        return;
    std::vector<std::pair<QString, bool>> rows;
    rows.reserve(static_cast<size_t>(m_model->rowCount()));
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.emplace_back(m_model->Key(row), lvwItems->selectionModel()->isRowSelected(row, QModelIndex()));
    if (MainWindow::Services().MassChangeItems)
        MainWindow::Services().MassChangeItems(m_link, rows);
    else
        MainWindow::NotAvailable(QStringLiteral("MassChangeItems"));
}

QString frmSongLinkSearchResults::csvFolder() const
{
    return GeneralFunctions::GetSpecialFolderPath(5);
}

void frmSongLinkSearchResults::ExportToCSV()
{
    ui::FileDialogRequest request;
    request.title = QStringLiteral("Export Results to CSV File...");
    request.filter = QStringLiteral("Comma Separated Variable Files (*.CSV)|*.CSV|All Files (*.*)|*.*");
    request.filterIndex = 1;
    request.defaultExtension = QStringLiteral("CSV");
    request.flags = ui::cdlOFNOverwritePrompt | ui::cdlOFNCreatePrompt | ui::cdlOFNHideReadOnly | ui::cdlOFNExplorer;
    // The first export starts in the default folder; later ones from this window start at the file
    // chosen last.
    request.initialFolder = m_csvFile.isEmpty() ? csvFolder() : QFileInfo(m_csvFile).absolutePath();
    request.fileName = m_csvFile.isEmpty() ? QStringLiteral("*.CSV") : m_csvFile;
    if (!ui::ShowSave(request, this))
        return;
    // Remembered before the export runs, so the next dialog offers this name even if the writing
    // fails.
    m_csvFile = request.fileName;
    if (GeneralFunctions::ExportListViewToCSV(lvwItems, request.fileName, QStringLiteral(","), true))
        ui::MsgBox(QStringLiteral("Your Report Results have been saved into ") + request.fileName, ui::vbInformation);
}

// Sorts by the column that SortColumnOf gives for the clicked one, which may be another than the
// one shown.
void frmSongLinkSearchResults::ColumnClick(int column)
{
    if (column < 0 || column >= kColumnCount || refusedWhileListing())
        return;
    const int sortColumn = SortColumnOf(column);
    // A second click on the same column turns the order round. A click on a different column keeps
    // the current direction.
    if (m_sortColumn == sortColumn)
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Kept, with the order, for listResults, which sorts each new listing the same way.
    m_sortColumn = sortColumn;
    m_model->sort(m_sortColumn, m_sortOrder);
}

// Describes the focused row for a drop target: the list's name, the row's key and, as the tag, its
// cart number in text. Empty when no row has the focus.
std::optional<ItemDrag::Item> frmSongLinkSearchResults::DragItem() const
{
    const int row = FocusedRow();
    if (row < 0)
        return std::nullopt;
    ItemDrag::Item item;
    item.Source = QStringLiteral("lvwItems");
    item.Key = m_model->Key(row);
    item.Tag = QString::number(m_model->CartNumber(row));
    return item;
}

void frmSongLinkSearchResults::startDrag()
{
    const std::optional<ItemDrag::Item> item = DragItem();
    if (!item)
        return;
    // Made on the heap because Qt deletes the drag itself once it is over.
    auto* drag = new QDrag(lvwItems);
    drag->setMimeData(ItemDrag::ToMimeData(*item));
    drag->setPixmap(ui::Picture(m_link ? QStringLiteral("link") : QStringLiteral("song"), QSize(32, 32)));
    // Waits until the drop or its cancelling. Only a copy is offered, so the target cannot ask for
    // a move.
    drag->exec(Qt::CopyAction);
}

// Plays the row under the pointer, but only for a click within the width of the ID column and when
// the program has playable audio.
void frmSongLinkSearchResults::playAt(const QPoint& viewportPosition)
{
    if (!(State().PrimaryAudioFlags & afPlayableAudio))
        return;
    if (viewportPosition.x() >= lvwItems->columnWidth(colID))
        return;
    const QModelIndex at = lvwItems->indexAt(viewportPosition);
    if (at.isValid())
        CartPlayers().CueCartInFreePlayer(m_model->CartNumber(at.row()), kGeneralCartVolume);
}

// Makes the focused row the only selection before the menu opens, so its commands concern one
// item. Null when the menu does not exist.
QMenu* frmSongLinkSearchResults::ShowPopupMenu(const QPoint& globalPosition)
{
    SelectOnlyFocusedItem();
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuPopupEdit"));
    if (!menu)
        return nullptr;
    auto find = [menu](const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };
    const std::array<std::pair<const char*, bool>, 4> states = {{
        {"mnuPopupEditEdit", true},
        {"mnuPopupEditDelete", true},
        {"mnuPopupEditCopy", false},
        {"mnuPopupEditSetDefault", false},
    }};
    // The menu comes from the main window, so its entries are set each time it opens here; a
    // missing entry is passed over.
    for (const auto& [name, enabled] : states)
        if (QAction* action = find(name))
            action->setEnabled(enabled);
    menu->setDefaultAction(find("mnuPopupEditEdit"));
    // popup does not wait for a choice, so the function returns with the menu still to be
    // answered.
    ShowHoldingPointer(lvwItems->viewport(), [menu, globalPosition] { menu->popup(globalPosition); });
    return menu;
}

// Handles a key for the window, the list and the tree alike; true means the key is used up and
// goes no further.
bool frmSongLinkSearchResults::handleKey(QKeyEvent* event)
{
    const CartPlayerKey key = CartPlayerKeyOf(event);
    const int16_t shift = key.Shift;
    const int pressed = event->key();
    // Function keys are offered to the cart players first, and a result of 0 means they took it.
    // Otherwise the tests below still see the key.
    if (key.IsFunctionKey() && CartPlayers().HandleCartPlayerKey(key.Code, shift, 0) == 0)
        return true;
    if (pressed == Qt::Key_Escape || (pressed == Qt::Key_F4 && (shift & 2))) {
        // An open popup gets the key instead, so Escape closes the menu and not the window.
        if (QApplication::activePopupWidget())
            return false;
        ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
        return true;
    }
    if (pressed == Qt::Key_Return || pressed == Qt::Key_Enter) {
        // Holding Enter down opens one card: the repeats are used up without effect.
        if (event->isAutoRepeat())
            return true;
        EditItem();
        return true;
    }
    if (pressed == Qt::Key_A && (shift & 2)) {
        lvwItems->selectAll();
        // selectAll does not pass through itemClicked, so the count is brought up to date here.
        UpdateSelectedCount();
        return true;
    }
    return false;
}

// Receives keys that reach the window itself; those of the list and the tree are taken earlier, in
// eventFilter.
void frmSongLinkSearchResults::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event))
        return;
    QWidget::keyPressEvent(event);
}

// Watches the list's mouse for drags, the play pointer, playing and the popup menu, and hands keys
// to handleKey before the list or tree can use them.
bool frmSongLinkSearchResults::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvwItems->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A press is only noted here: whether it becomes a drag or a click shows in the moves
            // and the release that follow.
            m_pressed = mouse->button() == Qt::LeftButton;
            m_pressPosition = mouse->position().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            // The distance is the sum of both directions: with a start distance of 10, a move of 6
            // across and 5 down makes 11 and starts the drag.
            if (m_pressed && mouse->buttons() == Qt::LeftButton &&
                (at - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
                // Cleared first, because the drag runs its own event loop and a further move must
                // not start a second one.
                m_pressed = false;
                startDrag();
                // The view does not see this move, so it cannot stretch the selection with it.
                return true;
            }
            // Over the first column a playable result shows the play pointer.
            const bool playable = (State().PrimaryAudioFlags & afPlayableAudio) != 0;
            if (playable && at.x() < lvwItems->columnWidth(colID)) {
                const QModelIndex under = lvwItems->indexAt(at);
                if (!under.isValid())
                    lvwItems->viewport()->unsetCursor();
                else if (m_model->RowAudio(under.row()) == Audio::Present)
                    lvwItems->viewport()->setCursor(Qt::PointingHandCursor);
                else
                    lvwItems->viewport()->setCursor(Qt::ForbiddenCursor);
            } else {
                lvwItems->viewport()->unsetCursor();
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The next move starts no drag until the left button goes down again.
            m_pressed = false;
            if (mouse->button() == Qt::LeftButton)
                playAt(mouse->position().toPoint());
            else if (mouse->button() == Qt::RightButton)
                ShowPopupMenu(mouse->globalPosition().toPoint());
            break;
        }
        default:
            break;
        }
        // The view still gets the event, so selecting and focusing rows work as usual.
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && (watched == lvwItems || watched == treeItems))
        return handleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Refuses to close while m_displaying is set, since listResults still uses the window's widgets
// and model.
void frmSongLinkSearchResults::closeEvent(QCloseEvent* event)
{
    if (m_displaying) {
        ui::MsgBox(QStringLiteral("You must wait until the results have been displayed"), ui::vbInformation);
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Copies the selected items into another database of the data folder. The choice is checked and
// confirmed first; then the destination is opened, filled, has its decks rebuilt and is closed,
// and only after that are the results reported.
void frmSongLinkSearchResults::CopySelectedToDatabase()
{
    if (writeRefused())
        return;
    clsSVDatabase* db = ProgramDatabase();
    if (!db || !db->SVDatabase)
        return;
    const QString dataFolder = State().DataFolder;
    cDatabases chooser;
    const QString name = chooser.ShowDialog(edbtSonavelv3, dataFolder, QString(), false, this);
    if (name.isEmpty())
        return;
    // Only a plain name of a database in the data folder: never a path or a name of anyone's.
    const QString path = dataFolder + QStringLiteral("\\") + name + QStringLiteral(".mdb");
    if (!SearchResultsCopy::PlainDatabaseName(name) || !QFileInfo(paths::Resolve(path)).isFile()) {
        ui::MsgBox(QStringLiteral("The database ") + name + QStringLiteral(" is not a database of the data folder"),
                   ui::vbExclamation);
        return;
    }
    // Compared without regard to case, as Windows file names are: "MAIN.mdb" and "main.mdb" are
    // one file. This keeps the open database from being its own destination.
    if ((name + QStringLiteral(".mdb")).compare(db->DatabaseInformation().FileName, Qt::CaseInsensitive) == 0) {
        ui::MsgBox(QStringLiteral("You cannot copy items to the same database"), ui::vbExclamation);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to copy the selected items to the other Database?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;

    ui::BusyPointer busy;
    clsSVDatabase destination;
    int16_t opened = 0;
    try {
        opened = destination.OpenSVDatabase(path, false);
    } catch (const vbrt::VbError& e) {
        // An exception without a number becomes -1, because 0 would mean the database opened.
        opened = static_cast<int16_t>(e.number() ? e.number() : -1);
    }
    if (opened != 0) {
        // Read before CloseSVDatabase, which might change the error state.
        const int32_t pending = vbrt::Err().Number;
        destination.CloseSVDatabase();
        busy.Restore();
        GeneralFunctions::ReportError(QStringLiteral("opening the destination database"), pending, false);
        vbrt::Err().Clear();
        return;
    }

    // Collected in row order before the copy starts, which then works from the numbers alone.
    std::vector<int32_t> numbers;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (lvwItems->selectionModel()->isRowSelected(row, QModelIndex()))
            numbers.push_back(m_model->ItemNumber(row));
    progressStart(static_cast<int>(numbers.size()), QStringLiteral("Copying Items..."));
    // The options that reset category, type and styles come from the open database, not from the
    // destination.
    SearchResultsCopy::Settings settings;
    settings.ResetCategory = db->ToolsDBCopyResetCategory != 0;
    settings.ResetType = db->ToolsDBCopyResetType != 0;
    settings.ResetStyles = db->ToolsDBCopyResetStyles != 0;
    SearchResultsCopy::Outcome outcome;
    int32_t failure = 0;
    try {
        // The callback keeps the bar and the label moving with each item the copy reports.
        outcome = SearchResultsCopy::CopyItems(
            *db, destination, m_link, numbers, settings, [this](int processed, int32_t item) {
                prgProgress->setValue(processed);
                lblStatus->setText(QStringLiteral("Copying Items...") + QString::number(item));
            });
    } catch (const vbrt::VbError& e) {
        // Only remembered here, so that the decks are still rebuilt and the destination closed
        // before the error is reported.
        failure = e.number();
        vbrt::Err().Clear();
    }
    prgProgress->setValue(prgProgress->maximum());
    lblStatus->setText(QStringLiteral("Copying Items...Completed"));
    StatusBar1->repaint();
    lblStatus->setText(QStringLiteral("Checking Decks...."));
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
    // The decks of both songs and links are rebuilt even after a copy that broke off, as items may
    // already have been stored.
    destination.RebuildSongDecks(true);
    prgProgress->setValue(50);
    destination.RebuildLinkDecks(true);
    prgProgress->setValue(100);
    // Closed before the messages, so the other database is not held open while they wait for the
    // user.
    destination.CloseSVDatabase();
    lblStatus->clear();
    prgProgress->setVisible(false);
    busy.Restore();

    const QString table = m_link ? QStringLiteral("Links") : QStringLiteral("Songs");
    // After an exception the outcome was never assigned, so nothing of it is shown.
    if (failure != 0) {
        GeneralFunctions::ReportError(QStringLiteral("copying the items to the other database"), failure, false);
        return;
    }
    // Failed fields and refused items do not end the report: the messages follow each other, up to
    // the count or the stop.
    if (!outcome.FieldFailures.isEmpty())
        ui::MsgBox(QStringLiteral("These fields of the ") + table +
                       QStringLiteral(" table could not be copied (Sonavel copied the rest, but you should check "
                                      "the destination database carefully):\n\n") +
                       outcome.FieldFailures.join(QStringLiteral("\n")),
                   ui::vbExclamation);
    if (!outcome.Refused.empty()) {
        QStringList refused;
        for (int32_t n : outcome.Refused)
            refused << QString::number(n);
        ui::MsgBox(QStringLiteral("The other database refused these items, which were not copied: ") +
                       refused.join(QStringLiteral(", ")),
                   ui::vbExclamation);
    }
    // When the copy stopped at an item, this report gives the number stored before it and takes
    // the place of the closing count.
    if (outcome.StoppedAt != 0) {
        GeneralFunctions::ReportError(QStringLiteral("copying the information from Item number ") +
                                          QString::number(outcome.StoppedAt) + QStringLiteral(" (") +
                                          QString::number(outcome.Copied) +
                                          QStringLiteral(" item(s) were stored before it)"),
                                      outcome.StopError, false);
        return;
    }
    ui::MsgBox(QString::number(outcome.Copied) + QStringLiteral(" item(s) were copied"), ui::vbInformation);
}
