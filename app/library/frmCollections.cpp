#include "app/library/frmCollections.h"

#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/PointerHold.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

int px(double twips)
{
    return ui::TwipsToPixelsX(twips);
}
int py(double twips)
{
    return ui::TwipsToPixelsY(twips);
}

// Runs a handler; a database failure it did not catch itself is reported once, so no error
// crosses Qt's event code.
template <typename Step> void guarded(Step&& step)
{
    try {
        step();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("in the Collections window"), e.number(), false);
        vbrt::Err().Clear();
    }
}

QToolButton* pictureButton(QWidget* parent, const QString& name, const char* picture, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QSize iconSize(14, 14);
    button->setIconSize(iconSize);
    button->setIcon(ui::PictureIcon(QString::fromLatin1(picture), iconSize));
    button->setFixedSize(px(315), py(315));
    return button;
}

QAction* findAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// Puts a control at its designed left, or further right when the control before it reaches
// there; returns its right edge.
int placeAfter(QWidget* control, int designedLeft, int previousRight, int gap, int top)
{
    const int left = std::max(designedLeft, previousRight + gap);
    control->move(left, top);
    return left + control->width();
}

} // namespace

frmCollections::frmCollections(QWidget* parent, clsSVDatabase* database) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("frmCollections"));
    setWindowTitle(QStringLiteral("Collections and Groups"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setAutoFillBackground(true);
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(192, 192, 255));
    setPalette(back);

    tbsDisplay = new QTabWidget(this);
    tbsDisplay->setObjectName(QStringLiteral("tbsDisplay"));
    const std::array<const char*, 3> captions = {"Song Collections", "Link Collections", "Artist Groups"};
    for (int tab = 0; tab < 3; ++tab) {
        tabPages[size_t(tab)] = new QWidget;
        tabPages[size_t(tab)]->setObjectName(QStringLiteral("tabPage%1").arg(tab));
        tbsDisplay->addTab(tabPages[size_t(tab)], QString::fromLatin1(captions[size_t(tab)]));
    }
    buildCollectionTab(0);
    buildCollectionTab(1);
    buildGroupsTab();
    layoutControls();

    // The window sees every key of its controls first (Esc closes it from any of them).
    for (QWidget* control : findChildren<QWidget*>())
        if (!control->isWindow())
            control->installEventFilter(this);

    guarded([this] { Form_Load(); });
    State().Windows.Add(static_cast<iCollectionsWindow*>(this));
}

frmCollections::~frmCollections()
{
    State().Windows.Remove(static_cast<iCollectionsWindow*>(this));
    // The window's own cursors close with it.
    for (auto& cursor : m_collections)
        if (cursor)
            guarded([&] { cursor->Close(); });
    if (m_groups)
        guarded([&] { m_groups->Close(); });
}

frmCollections* frmCollections::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmCollections>();
}

clsSVDatabase& frmCollections::database() const
{
    return OpenDatabaseOf(m_database);
}

// ---- Controls and layout ------------------------------------------------------------------------

void frmCollections::buildCollectionTab(int t)
{
    const size_t i = size_t(t);
    QWidget* page = tabPages[i];
    const QString kind = t == 0 ? QStringLiteral("Song") : QStringLiteral("Link");
    auto named = [t](QWidget* w, const char* name) {
        w->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(t));
        return w;
    };

    lblCollection[i] = new QLabel(kind + QStringLiteral(" Collection:"), page);
    named(lblCollection[i], "lblCollection");
    comboCollection[i] = new QComboBox(page);
    named(comboCollection[i], "comboCollection");
    comboCollection[i]->setEditable(false);
    lblCollection[i]->setBuddy(comboCollection[i]);
    cmdRenameCollection[i] = new QPushButton(QStringLiteral("Rename"), page);
    named(cmdRenameCollection[i], "cmdRenameCollection");
    cmdAddCollection[i] = pictureButton(page, QStringLiteral("cmdAddCollection(%1)").arg(t), "add",
                                        QStringLiteral("Make a new ") + kind + QStringLiteral(" Collection"));
    cmdDeleteCollection[i] = pictureButton(page, QStringLiteral("cmdDeleteCollection(%1)").arg(t), "delete",
                                           QStringLiteral("Delete this Collection"));

    fraCollectionInfo[i] = new QGroupBox(QStringLiteral("Collection's Information:"), page);
    named(fraCollectionInfo[i], "fraCollectionInfo");
    QGroupBox* frame = fraCollectionInfo[i];
    lblCategoryDesc[i] = new QLabel(kind + QStringLiteral(" Category:"), frame);
    named(lblCategoryDesc[i], "lblCategoryDesc");
    lblCategory[i] = new QLabel(frame);
    named(lblCategory[i], "lblCategory");
    lblCategory[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblCategory[i]->setAutoFillBackground(true);
    QPalette face = lblCategory[i]->palette();
    face.setColor(QPalette::Window, ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace));
    lblCategory[i]->setPalette(face);
    lblItems[i] = new QLabel(kind + QStringLiteral("s:"), frame);
    named(lblItems[i], "lblItems");
    listItems[i] = new QListWidget(frame);
    named(listItems[i], "listItems");
    listItems[i]->setSortingEnabled(true);
    listItems[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    listItems[i]->setAcceptDrops(true);
    listItems[i]->viewport()->setAcceptDrops(true);
    listItems[i]->setDragDropMode(QAbstractItemView::DropOnly);
    listItems[i]->viewport()->installEventFilter(this);
    listItems[i]->setContextMenuPolicy(Qt::PreventContextMenu);
    lblItems[i]->setBuddy(listItems[i]);
    chkSearchEntireCollection[i] = new QCheckBox(QStringLiteral("Search entire Collection when scheduling"), frame);
    named(chkSearchEntireCollection[i], "chkSearchEntireCollection");
    cmdRemoveItem[i] = new QPushButton(QStringLiteral("Remove ") + kind, frame);
    named(cmdRemoveItem[i], "cmdRemoveItem");

    connect(comboCollection[i], &QComboBox::currentIndexChanged, this, [this, t](int) {
        if (!m_filling)
            guarded([&] { DisplayCollection(t); });
    });
    connect(chkSearchEntireCollection[i], &QCheckBox::clicked, this,
            [this, t] { guarded([&] { chkSearchEntireCollection_Click(t); }); });
    connect(cmdAddCollection[i], &QToolButton::clicked, this,
            [this, t] { guarded([&] { cmdAddCollection_Click(t); }); });
    connect(cmdRenameCollection[i], &QPushButton::clicked, this,
            [this, t] { guarded([&] { cmdRenameCollection_Click(t); }); });
    connect(cmdDeleteCollection[i], &QToolButton::clicked, this,
            [this, t] { guarded([&] { cmdDeleteCollection_Click(t); }); });
    connect(cmdRemoveItem[i], &QPushButton::clicked, this, [this, t] { guarded([&] { cmdRemoveItem_Click(t); }); });
    connect(listItems[i], &QListWidget::itemSelectionChanged, this, [this, t] { UpdateCollectionButtons(t); });
    connect(listItems[i], &QListWidget::itemDoubleClicked, this,
            [this, t](QListWidgetItem*) { guarded([&] { listItems_DblClick(t); }); });
}

void frmCollections::buildGroupsTab()
{
    QWidget* page = tabPages[2];
    lblArtistGroup = new QLabel(QStringLiteral("Artist Group:"), page);
    lblArtistGroup->setObjectName(QStringLiteral("lblArtistGroup"));
    comboArtistGroups = new QComboBox(page);
    comboArtistGroups->setObjectName(QStringLiteral("comboArtistGroups"));
    comboArtistGroups->setEditable(false);
    lblArtistGroup->setBuddy(comboArtistGroups);
    cmdRenameArtistGroup = new QPushButton(QStringLiteral("Rename"), page);
    cmdRenameArtistGroup->setObjectName(QStringLiteral("cmdRenameArtistGroup"));
    cmdAddArtistGroup =
        pictureButton(page, QStringLiteral("cmdAddArtistGroup"), "add", QStringLiteral("Make a new Artist Group"));
    cmdDeleteArtistGroup = pictureButton(page, QStringLiteral("cmdDeleteArtistGroup"), "delete",
                                         QStringLiteral("Delete this Artist Group"));
    fraArtistGroupInfo = new QGroupBox(QStringLiteral("Artist Group's Information:"), page);
    fraArtistGroupInfo->setObjectName(QStringLiteral("fraArtistGroupInfo"));
    lblArtistGroupArtists = new QLabel(QStringLiteral("Artists:"), fraArtistGroupInfo);
    lblArtistGroupArtists->setObjectName(QStringLiteral("lblArtistGroupArtists"));
    listArtistGroupArtists = new QListWidget(fraArtistGroupInfo);
    listArtistGroupArtists->setObjectName(QStringLiteral("listArtistGroupArtists"));
    listArtistGroupArtists->setSortingEnabled(true);
    listArtistGroupArtists->setSelectionMode(QAbstractItemView::SingleSelection);
    listArtistGroupArtists->viewport()->installEventFilter(this);
    listArtistGroupArtists->setContextMenuPolicy(Qt::PreventContextMenu);
    lblArtistGroupArtists->setBuddy(listArtistGroupArtists);
    cmdRemoveArtistFromArtistGroup = new QPushButton(QStringLiteral("Remove Artist"), fraArtistGroupInfo);
    cmdRemoveArtistFromArtistGroup->setObjectName(QStringLiteral("cmdRemoveArtistFromArtistGroup"));

    connect(comboArtistGroups, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_filling)
            guarded([&] { DisplayArtistGroup(); });
    });
    connect(cmdAddArtistGroup, &QToolButton::clicked, this, [this] { guarded([&] { cmdAddArtistGroup_Click(); }); });
    connect(cmdRenameArtistGroup, &QPushButton::clicked, this,
            [this] { guarded([&] { cmdRenameArtistGroup_Click(); }); });
    connect(cmdDeleteArtistGroup, &QToolButton::clicked, this,
            [this] { guarded([&] { cmdDeleteArtistGroup_Click(); }); });
    connect(cmdRemoveArtistFromArtistGroup, &QPushButton::clicked, this,
            [this] { guarded([&] { cmdRemoveArtistFromArtistGroup_Click(); }); });
    connect(listArtistGroupArtists, &QListWidget::itemSelectionChanged, this, [this] { UpdateArtistGroupButtons(); });
    connect(listArtistGroupArtists, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { guarded([&] { listArtistGroupArtists_DblClick(); }); });
}

void frmCollections::layoutControls()
{
    // Positions are the designed twips inside the tab pages; a text that needs more room pushes
    // what follows it to the right, and the frames, pages and window grow to hold it.
    const int gap = px(60);
    struct Tab {
        QLabel* label;
        QComboBox* combo;
        QPushButton* rename;
        QToolButton* add;
        QToolButton* remove;
        QGroupBox* frame;
        QLabel* firstLabel; // the category label, or the artists label
        QLabel* value;      // the category box (none on the groups tab)
        QLabel* listLabel;  // the members label (the artists label on the groups tab)
        QListWidget* list;
        QCheckBox* check;    // none on the groups tab
        QPushButton* button; // Remove
    };
    std::array<Tab, 3> tabs{};
    for (size_t i = 0; i < 2; ++i)
        tabs[i] = {lblCollection[i],
                   comboCollection[i],
                   cmdRenameCollection[i],
                   cmdAddCollection[i],
                   cmdDeleteCollection[i],
                   fraCollectionInfo[i],
                   lblCategoryDesc[i],
                   lblCategory[i],
                   lblItems[i],
                   listItems[i],
                   chkSearchEntireCollection[i],
                   cmdRemoveItem[i]};
    tabs[2] = {lblArtistGroup,
               comboArtistGroups,
               cmdRenameArtistGroup,
               cmdAddArtistGroup,
               cmdDeleteArtistGroup,
               fraArtistGroupInfo,
               lblArtistGroupArtists,
               nullptr,
               lblArtistGroupArtists,
               listArtistGroupArtists,
               nullptr,
               cmdRemoveArtistFromArtistGroup};

    // The label columns line up across the three tabs.
    int topLabels = 0;
    int frameLabels = 0;
    for (const Tab& tab : tabs) {
        tab.label->adjustSize();
        topLabels = std::max(topLabels, tab.label->width());
        for (QLabel* label : {tab.firstLabel, tab.listLabel}) {
            label->adjustSize();
            frameLabels = std::max(frameLabels, label->width());
        }
    }
    const int comboLeft = std::max(px(1410), px(90) + topLabels + gap);
    const int valueLeft = std::max(px(1380), px(180) + frameLabels + gap);

    int pageWidth = 0;
    int pageHeight = 0;
    int collectionBottom = 0;
    for (const Tab& tab : tabs) {
        const int rowHeight = std::max({py(315), tab.combo->sizeHint().height(), tab.rename->sizeHint().height()});
        const int rowTop = py(90);
        auto middle = [&](QWidget* w) { return rowTop + (rowHeight - w->height()) / 2; };
        tab.combo->resize(px(3435), rowHeight);
        tab.rename->resize(px(795), rowHeight);
        ui::GrowToText(tab.rename);
        tab.label->move(px(90), middle(tab.label));
        int right = placeAfter(tab.combo, comboLeft, 0, 0, rowTop);
        right = placeAfter(tab.rename, right + px(45), right, px(45), rowTop);
        right = placeAfter(tab.add, right + px(45), right, px(45), middle(tab.add));
        right = placeAfter(tab.remove, right + px(45), right, px(45), middle(tab.remove));
        const int topRight = right;

        // Inside the frame: the category row, the list with its label and button, the tick.
        const int frameTop = rowTop + rowHeight + py(105);
        const int innerTop = std::max(py(300), tab.frame->fontMetrics().height() + py(90));
        int y = innerTop;
        int listTop = innerTop;
        if (tab.value) {
            const int valueHeight = std::max(py(315), tab.value->sizeHint().height());
            tab.value->setGeometry(valueLeft, y, px(3435), valueHeight);
            tab.firstLabel->move(px(180), y + (valueHeight - tab.firstLabel->height()) / 2);
            y += valueHeight + py(105);
            listTop = y;
        }
        const int buttonHeight = std::max(py(315), tab.button->sizeHint().height());
        tab.button->resize(px(1395), buttonHeight);
        ui::GrowToText(tab.button);
        // The groups tab's list runs as far down as the collection tabs' list and tick do.
        const int listHeight = tab.check ? py(2205) : std::max(py(2205), collectionBottom - listTop);
        tab.list->setGeometry(valueLeft, listTop, px(3435), listHeight);
        tab.listLabel->move(px(180), listTop + py(60));
        const int buttonLeft = std::max(px(4920), tab.list->x() + tab.list->width() + px(105));
        tab.button->move(buttonLeft, listTop);
        int bottom = listTop + listHeight;
        if (tab.check) {
            tab.check->adjustSize();
            ui::GrowToText(tab.check);
            tab.check->move(valueLeft, bottom + py(75));
            bottom = tab.check->y() + tab.check->height();
            collectionBottom = std::max(collectionBottom, bottom);
        }
        const int frameWidth =
            std::max({px(6435), tab.button->x() + tab.button->width() + px(120), topRight - px(30) + px(60)});
        tab.frame->setGeometry(px(30), frameTop, frameWidth, std::max(py(3315), bottom + py(120)));
        pageWidth = std::max(pageWidth, std::max(topRight, tab.frame->x() + tab.frame->width()) + px(30));
        pageHeight = std::max(pageHeight, tab.frame->y() + tab.frame->height() + py(60));
    }
    // Every frame as wide and as high as the widest and highest.
    int frameWidth = 0;
    int frameHeight = 0;
    for (const Tab& tab : tabs) {
        frameWidth = std::max(frameWidth, tab.frame->width());
        frameHeight = std::max(frameHeight, tab.frame->height());
    }
    for (const Tab& tab : tabs)
        tab.frame->resize(frameWidth, frameHeight);

    const int tabBar = tbsDisplay->tabBar()->sizeHint().height();
    const int tabWidth = std::max(px(6675), pageWidth + 4);
    const int tabHeight = std::max(py(4275), pageHeight + tabBar + 4);
    tbsDisplay->setGeometry(px(60), py(60), tabWidth, tabHeight);
    setFixedSize(std::max(px(6810), tabWidth + px(120)), std::max(py(4395), tabHeight + py(120)));
}

// ---- Loading, showing and closing ------------------------------------------------------------

void frmCollections::Form_Load()
{
    // Without an open database the window stays empty.
    clsSVDatabase& db = database();
    m_collections[0] = db.tbSongCollections->Clone();
    m_collections[1] = db.tbLinkCollections->Clone();
    for (auto& cursor : m_collections)
        cursor->SetIndex(QStringLiteral("Main"));
    m_groups = db.SVDatabase->OpenTable(QStringLiteral("ArtistGroups"));
    m_groups->SetIndex(QStringLiteral("Main"));
    guarded([this] { LoadCollections(0); });
    guarded([this] { LoadCollections(1); });
    guarded([this] { LoadArtistGroups(); });
    tbsDisplay->setCurrentIndex(0);
}

void frmCollections::ShowWindow()
{
    ChildWindowPlacing::Show(this, m_subWindow);
}

void frmCollections::BringToFront()
{
    ChildWindowPlacing::BringToFront(this, ChildWindowPlacing::FrameOf(this));
}

void frmCollections::CloseWindow()
{
    State().Windows.Remove(static_cast<iCollectionsWindow*>(this));
    ChildWindowPlacing::Close(this, ChildWindowPlacing::FrameOf(this));
}

void frmCollections::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        CloseWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmCollections::event(QEvent* event)
{
    // Inside the main window's area the frame keeps a fixed size: no maximise button.
    if (event->type() == QEvent::ParentChange)
        ChildWindowPlacing::FixFrameButtons(this);
    return QWidget::event(event);
}

void frmCollections::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing inside the main window's area brings the window back inside it.
    ChildWindowPlacing::KeepInsideOnFirstShow(this, m_placed);
}

void frmCollections::closeEvent(QCloseEvent* event)
{
    State().Windows.Remove(static_cast<iCollectionsWindow*>(this));
    QWidget::closeEvent(event);
}

void frmCollections::SetDisplayTab(int32_t tab)
{
    if (tab >= 0 && tab < tbsDisplay->count())
        tbsDisplay->setCurrentIndex(tab);
}

int32_t frmCollections::SelectedTab() const
{
    return tbsDisplay->currentIndex();
}

void frmCollections::SelectEntry(int32_t tab, int32_t number)
{
    guarded([&] {
        if (tab == 0 || tab == 1)
            chooseCollection(tab, number);
        else if (tab == 2)
            chooseGroup(number);
    });
}

void frmCollections::setListEnabled(QListWidget* list, bool enabled)
{
    list->setEnabled(enabled);
    QPalette palette = list->palette();
    const QColor colour =
        ui::ColourFromNumber(ui::kSystemColourFlag | (enabled ? ui::scWindowBackground : ui::scButtonFace));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    list->setPalette(palette);
}

// ---- Drops, right-clicks and the main window's commands ------------------------------------------

bool frmCollections::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* control = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && control &&
            !control->isWindow()) {
            CloseWindow();
            return true;
        }
        // A character typed in a collection list (any but Tab) shows the collection chosen after
        // the list has taken the key, even when the key left the same one chosen. The list still
        // gets the key, and a key it leaves goes on to its parents.
        for (int t = 0; t < 2; ++t) {
            QComboBox* combo = comboCollection[size_t(t)];
            if (watched != combo || key->text().isEmpty() || key->key() == Qt::Key_Tab ||
                key->key() == Qt::Key_Backtab || key->text() == QLatin1String("\t"))
                continue;
            static_cast<QObject*>(combo)->event(event);
            const bool taken = event->isAccepted();
            guarded([&] { DisplayCollection(t); });
            // A key the list left (Return) is delivered on, so that it reaches the parents.
            return taken;
        }
    }
    for (int t = 0; t < 2; ++t) {
        if (watched != listItems[size_t(t)]->viewport())
            continue;
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (ItemDrag::FromMimeData(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(drop->mimeData())) {
                drop->acceptProposedAction();
                guarded([&] { listItems_DragDrop(t, *item); });
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (QListWidget* list : {listItems[0], listItems[1], listArtistGroupArtists}) {
            if (watched == list->viewport() && mouse->button() == Qt::RightButton) {
                if (QListWidgetItem* under = list->itemAt(mouse->position().toPoint()))
                    list->setCurrentItem(under);
                ShowPopupMenu(list, mouse->globalPosition().toPoint());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* frmCollections::ShowPopupMenu(QListWidget* list, const QPoint& globalPosition)
{
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuPopupEdit"));
    if (!menu)
        return nullptr;
    const bool chosen = list->isEnabled() && list->currentItem() && list->currentItem()->isSelected();
    QPushButton* remove = list == listArtistGroupArtists ? cmdRemoveArtistFromArtistGroup
                          : list == listItems[0]         ? cmdRemoveItem[0]
                                                         : cmdRemoveItem[1];
    const std::array<std::pair<const char*, bool>, 4> states = {{
        {"mnuPopupEditEdit", chosen},
        {"mnuPopupEditCopy", false},
        {"mnuPopupEditSetDefault", false},
        {"mnuPopupEditDelete", chosen && remove->isEnabled()},
    }};
    for (const auto& [name, enabled] : states)
        if (QAction* action = findAction(menu, QString::fromLatin1(name)))
            action->setEnabled(enabled);
    menu->setDefaultAction(findAction(menu, QStringLiteral("mnuPopupEditEdit")));
    ShowHoldingPointer(list->viewport(), [menu, globalPosition] { menu->popup(globalPosition); });
    return menu;
}

bool frmCollections::EditItem()
{
    guarded([this] {
        const int tab = SelectedTab();
        if (tab == 2)
            listArtistGroupArtists_DblClick();
        else if (ChosenMember(tab) != 0)
            listItems_DblClick(tab);
    });
    return true;
}

bool frmCollections::Deleteitem()
{
    guarded([this] {
        const int tab = SelectedTab();
        if (tab == 2) {
            if (cmdRemoveArtistFromArtistGroup->isEnabled())
                cmdRemoveArtistFromArtistGroup_Click();
        } else if (cmdRemoveItem[size_t(tab)]->isEnabled()) {
            cmdRemoveItem_Click(tab);
        }
    });
    return true;
}

// ---- The chosen entries ---------------------------------------------------------------------------

namespace {

int32_t chosenNumber(const QComboBox* combo)
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

int32_t chosenNumber(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : 0;
}

} // namespace

int32_t frmCollections::ChosenCollection(int t) const
{
    return chosenNumber(comboCollection[size_t(t)]);
}

int32_t frmCollections::ChosenMember(int t) const
{
    return chosenNumber(listItems[size_t(t)]);
}

int32_t frmCollections::ChosenGroup() const
{
    return chosenNumber(comboArtistGroups);
}

int32_t frmCollections::ChosenArtist() const
{
    return chosenNumber(listArtistGroupArtists);
}
