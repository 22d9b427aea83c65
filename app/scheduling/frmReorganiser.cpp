#include "app/scheduling/frmReorganiser.h"

#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GridLineDelegate.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Reorganiser;

namespace {

// Runs a handler; a failure it did not catch itself is reported once, so no error crosses Qt's
// event code.
template <typename Step> void guarded(Step&& step)
{
    try {
        step();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("in the Re-organiser"), e.number(), false);
        vbrt::Err().Clear();
    }
}

// The whole number a text begins with, as a 32-bit number; 0 when it begins with none.
int32_t leadingNumber(const QString& text)
{
    double value = 0;
    try {
        value = vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(std::trunc(value));
}

QToolButton* auditionButton(QWidget* parent, const char* name, const char* picture, const char* tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(tip));
    button->setAccessibleName(QString::fromLatin1(tip));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(20, 20));
    button->setIcon(ui::PictureIcon(QString::fromLatin1(picture), QSize(20, 20)));
    button->setFixedSize(30, 30);
    return button;
}

} // namespace

frmReorganiser::frmReorganiser(QWidget* parent, clsSVDatabase* database) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("frmReorganiser"));
    setWindowTitle(QStringLiteral("Song/Link Re-organiser"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    m_categoryColour.fill(ButtonColour::Face);
    m_typeColour.fill(ButtonColour::Face);

    lblCategoriesDesc = new QLabel(QStringLiteral("Categories:"), this);
    lblCategoriesDesc->setObjectName(QStringLiteral("lblCategoriesDesc"));
    comboCategories = new QComboBox(this);
    comboCategories->setObjectName(QStringLiteral("comboCategories"));
    comboCategories->setEditable(false);
    comboCategories->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblCategoriesDesc->setBuddy(comboCategories);
    cmdDisplayItems = new QPushButton(QStringLiteral("Display Items"), this);
    cmdDisplayItems->setObjectName(QStringLiteral("cmdDisplayItems"));
    lblItemsDesc = new QLabel(QStringLiteral("Songs (Note: Songs in Collections are not shown)"), this);
    lblItemsDesc->setObjectName(QStringLiteral("lblItemsDesc"));

    m_items = new ItemListModel(this);
    m_changes = new ItemListModel(this);
    lvwItems = makeList(QStringLiteral("lvwItems"), m_items);
    lvwChanges = makeList(QStringLiteral("lvwChanges"), m_changes);
    lblItemsDesc->setBuddy(lvwItems);

    cmdPlayItem = auditionButton(this, "cmdPlayItem", "auditionitem", "Play the Selected Item");
    cmdPlay = auditionButton(this, "cmdPlay", "auditionstart", "Start the Re-organiser");
    cmdSkip = auditionButton(this, "cmdSkip", "auditionskip", "Skip the current item");
    cmdStop = auditionButton(this, "cmdStop", "auditionstop", "Stop the Re-organiser");
    setAuditionButtons(false);

    for (int i = 1; i <= kButtons; ++i) {
        for (bool type : {false, true}) {
            auto* button = new QPushButton(this);
            button->setObjectName(QStringLiteral("%1(%2)").arg(type ? "cmdType" : "cmdCategory").arg(i));
            button->setAutoFillBackground(true);
            button->setVisible(false);
            (type ? cmdType : cmdCategory)[size_t(i)] = button;
            connect(button, &QPushButton::clicked, this,
                    [this, type, i] { guarded([&] { type ? cmdType_Click(i) : cmdCategory_Click(i); }); });
        }
    }

    lblChangesDesc = new QLabel(QStringLiteral("Change to:"), this);
    lblChangesDesc->setObjectName(QStringLiteral("lblChangesDesc"));
    lblChangesDesc->setBuddy(lvwChanges);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buildLayout();

    connect(cmdDisplayItems, &QPushButton::clicked, this, [this] { guarded([this] { cmdDisplayItems_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { guarded([this] { cmdOK_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPlayItem, &QToolButton::clicked, this, [this] { guarded([this] { cmdPlayItem_Click(); }); });
    connect(cmdPlay, &QToolButton::clicked, this, [this] { guarded([this] { cmdPlay_Click(); }); });
    connect(cmdSkip, &QToolButton::clicked, this, [this] { guarded([this] { cmdSkip_Click(); }); });
    connect(cmdStop, &QToolButton::clicked, this, [this] { guarded([this] { cmdStop_Click(); }); });
    connect(lvwItems->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_selecting && current.isValid())
                    guarded([&] { lvwItems_ItemClick(current.row()); });
            });
    connect(lvwChanges->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_selecting && current.isValid())
                    guarded([&] { lvwChanges_ItemClick(current.row()); });
            });
}

frmReorganiser::~frmReorganiser() = default;

frmReorganiser* frmReorganiser::MakeNew()
{
    return ChildWindowPlacing::NewClosingWindow<frmReorganiser>();
}

clsSVDatabase& frmReorganiser::database() const
{
    return OpenDatabaseOf(m_database);
}

QTreeView* frmReorganiser::makeList(const QString& name, ItemListModel* model)
{
    auto* list = new QTreeView(this);
    list->setObjectName(name);
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    if (State().DisplayGridLines)
        list->setItemDelegate(new GridLineDelegate(list));
    for (int column : {colCategoryRef, colTypeRef, colHDRef})
        list->setColumnHidden(column, true);
    return list;
}

void frmReorganiser::buildLayout()
{
    auto* top = new QHBoxLayout;
    top->addWidget(lblCategoriesDesc);
    top->addWidget(comboCategories, 1);
    top->addWidget(cmdDisplayItems);

    auto* audition = new QVBoxLayout;
    for (QToolButton* button : {cmdPlayItem, cmdPlay, cmdSkip, cmdStop})
        audition->addWidget(button);
    audition->addStretch(1);
    auto* items = new QHBoxLayout;
    items->addWidget(lvwItems, 1);
    lvwItems->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    items->addLayout(audition);

    // Four rows of eight, categories above types; rows of hidden buttons take no room.
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(4);
    buttons->setVerticalSpacing(3);
    for (int i = 1; i <= kButtons; ++i) {
        const int row = (i - 1) / 8;
        const int column = (i - 1) % 8;
        buttons->addWidget(cmdCategory[size_t(i)], row, column);
        buttons->addWidget(cmdType[size_t(i)], row + 5, column);
    }
    buttons->setRowMinimumHeight(4, 6);
    for (int column = 0; column < 8; ++column)
        buttons->setColumnStretch(column, 1);

    auto* confirm = new QHBoxLayout;
    confirm->addStretch(1);
    confirm->addWidget(cmdOK);
    confirm->addWidget(cmdCancel);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(lblItemsDesc);
    whole->addLayout(items);
    whole->addLayout(buttons);
    whole->addWidget(lblChangesDesc);
    whole->addWidget(lvwChanges);
    whole->addLayout(confirm);
    whole->setSizeConstraint(QLayout::SetFixedSize);
    // The lists take the width the buttons' rows leave them, at least their designed size.
    lvwItems->setMinimumSize(ui::TwipsToPixelsX(9000), ui::TwipsToPixelsY(3300));
    lvwChanges->setMinimumSize(ui::TwipsToPixelsX(9000), ui::TwipsToPixelsY(2100));
    lvwChanges->setMaximumHeight(ui::TwipsToPixelsY(2100));
    for (QTreeView* list : {lvwItems, lvwChanges})
        fitColumns(list);
}

void frmReorganiser::fitColumns(QTreeView* list)
{
    // The designed widths (twips), each at least as wide as its header; the title takes the rest.
    const QHeaderView* header = list->header();
    const auto width = [header](int column, int twips) {
        return std::max(ui::TwipsToPixelsX(twips), header->sectionSizeHint(column));
    };
    const int artists = width(colArtists, 3000);
    const int category = width(colCategory, 1200);
    const int type = width(colType, 1200);
    const int title =
        std::max(width(colTitle, 600), list->width() - artists - category - type - ui::TwipsToPixelsX(255 + 90));
    list->setColumnWidth(colTitle, title);
    list->setColumnWidth(colArtists, artists);
    list->setColumnWidth(colCategory, category);
    list->setColumnWidth(colType, type);
}

// ---- Showing and closing --------------------------------------------------------------------------------

bool frmReorganiser::event(QEvent* event)
{
    // Inside the main window's area: a fixed frame without minimise and maximise buttons.
    if (event->type() == QEvent::ParentChange) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    return QWidget::event(event);
}

void frmReorganiser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    layout()->activate();
    for (QTreeView* list : {lvwItems, lvwChanges})
        fitColumns(list);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        sub->adjustSize();
        Sonavel_FN::KeepFormInsideMDI(sub->mdiArea(), this);
    }
}

void frmReorganiser::closeEvent(QCloseEvent* event)
{
    // The player sounding the selected item stops; others are left alone.
    guarded([this] { ejectSelected(); });
    QWidget::closeEvent(event);
}

void frmReorganiser::cmdCancel_Click()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// ---- Loading the kind and the items -------------------------------------------------------------

void frmReorganiser::setAuditionButtons(bool enabled)
{
    for (QToolButton* button : {cmdPlayItem, cmdPlay, cmdSkip, cmdStop})
        button->setEnabled(enabled);
}

void frmReorganiser::LoadItems(int16_t kind)
{
    guarded([&] { loadItems(kind); });
}

void frmReorganiser::loadItems(int16_t kind)
{
    const int16_t chosen = kind == 1 ? int16_t{1} : int16_t{0};
    setAuditionButtons(false);
    // The item list holds the other kind's items: their rows leave it (the change list keeps its
    // rows, each written to its own table).
    if (m_kind >= 0 && m_kind != chosen)
        m_items->SetRows({});
    m_kind = chosen;
    const bool links = m_kind == 1;

    clsSVDatabase& db = database();
    comboCategories->clear();
    comboCategories->addItem(QStringLiteral("<All Items>"), 0);
    lblItemsDesc->setText(links ? QStringLiteral("Links (Note: Links in Collections are not shown)")
                                : QStringLiteral("Songs (Note: Songs in Collections are not shown)"));
    int categories = 1;
    int types = 1;
    for (int16_t n = 1; n <= kButtons; ++n) {
        const QString category = links ? db.LinkCategory(n).Description : db.SongCategory(n).Description;
        if (!category.isEmpty()) {
            comboCategories->addItem(category, int(n));
            QPushButton* button = cmdCategory[size_t(categories)];
            button->setText(category);
            button->setVisible(true);
            button->setEnabled(true);
            m_categoryTag[size_t(categories)] = n;
            colour(false, categories, ButtonColour::Face);
            ++categories;
        }
        const QString type = links ? db.LinkType(n).Description : db.SongType(n).Description;
        if (!type.isEmpty()) {
            QPushButton* button = cmdType[size_t(types)];
            button->setText(type);
            button->setVisible(true);
            button->setEnabled(true);
            m_typeTag[size_t(types)] = n;
            colour(true, types, ButtonColour::Face);
            ++types;
        }
    }
    for (; categories <= kButtons; ++categories) {
        cmdCategory[size_t(categories)]->setVisible(false);
        m_categoryTag[size_t(categories)] = 0;
    }
    for (; types <= kButtons; ++types) {
        cmdType[size_t(types)]->setVisible(false);
        m_typeTag[size_t(types)] = 0;
    }

    if (QMdiArea* area = State().MainMdiArea; area && !parentWidget())
        Sonavel_FN::ShowChildWindow(this, area);
    else
        show();
    // The rows of buttons the kind needs decide the window's height, their width the lists'.
    layout()->activate();
    adjustSize();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->adjustSize();
    for (QTreeView* list : {lvwItems, lvwChanges})
        fitColumns(list);
    if (const int row = SelectedItemRow(); row >= 0) {
        lvwItems_ItemClick(row);
        cmdPlay->setEnabled(true);
    }
    comboCategories->setCurrentIndex(0);
}

void frmReorganiser::cmdDisplayItems_Click()
{
    setAuditionButtons(false);
    std::vector<ItemRow> rows;
    {
        ui::BusyPointer wait;
        try {
            rows = ReadItems(database(), m_kind == 1, comboCategories->currentData().toInt());
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("while listing the items"), e.number(), false);
            vbrt::Err().Clear();
            rows.clear();
        }
        m_items->SetRows(std::move(rows));
        // An empty list leaves nothing to give a category or type to, until the next LoadItems.
        if (m_items->rowCount() == 0)
            for (int i = 1; i <= kButtons; ++i) {
                cmdCategory[size_t(i)]->setEnabled(false);
                cmdType[size_t(i)]->setEnabled(false);
            }
    }
    if (m_items->rowCount() > 0) {
        selectRow(lvwItems, 0);
        lvwItems_ItemClick(0);
        cmdPlay->setEnabled(true);
    }
}

// ---- Selections and button colours ------------------------------------------------------------------

int frmReorganiser::SelectedItemRow() const
{
    const QModelIndexList rows = lvwItems->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

int frmReorganiser::SelectedChangeRow() const
{
    const QModelIndexList rows = lvwChanges->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void frmReorganiser::selectRow(QTreeView* list, int row)
{
    const bool was = m_selecting;
    m_selecting = true;
    const QModelIndex index = list->model()->index(row, colTitle);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index);
    m_selecting = was;
}

void frmReorganiser::ClickItem(int row)
{
    if (!m_items->RowAt(row))
        return;
    selectRow(lvwItems, row);
    lvwItems_ItemClick(row);
}

void frmReorganiser::setButtonColour(QPushButton* button, ButtonColour colour)
{
    QPalette palette = button->palette();
    const QColor face = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
    const QColor fill = colour == ButtonColour::Green    ? QColor(0, 255, 0)
                        : colour == ButtonColour::Yellow ? QColor(255, 255, 0)
                                                         : face;
    palette.setColor(QPalette::Button, fill);
    palette.setColor(QPalette::ButtonText,
                     colour == ButtonColour::Face ? palette.color(QPalette::ButtonText) : QColor(Qt::black));
    button->setPalette(palette);
}

void frmReorganiser::colour(bool type, int index, ButtonColour colour)
{
    (type ? m_typeColour : m_categoryColour)[size_t(index)] = colour;
    setButtonColour((type ? cmdType : cmdCategory)[size_t(index)], colour);
}

void frmReorganiser::lvwItems_ItemClick(int row)
{
    const ItemRow* item = m_items->RowAt(row);
    if (!item)
        return;
    cmdPlayItem->setEnabled((State().PrimaryAudioFlags & afPlayableAudio) != 0);
    cmdSkip->setEnabled(row < m_items->rowCount() - 1);
    for (int i = 1; i <= kButtons; ++i) {
        colour(false, i, m_categoryTag[size_t(i)] == item->CategoryRef ? ButtonColour::Green : ButtonColour::Face);
        colour(true, i, m_typeTag[size_t(i)] == item->TypeRef ? ButtonColour::Green : ButtonColour::Face);
    }
    if (m_itemsCopying)
        return;
    m_changesCopying = true;
    const int change = m_changes->RowOfKey(item->Key);
    if (change >= 0) {
        selectRow(lvwChanges, change);
        lvwChanges_ItemClick(change);
    } else {
        lvwChanges->selectionModel()->clearSelection();
    }
    m_changesCopying = false;
}

void frmReorganiser::lvwChanges_ItemClick(int row)
{
    const ItemRow* change = m_changes->RowAt(row);
    if (!change)
        return;
    if (!m_changesCopying) {
        m_itemsCopying = true;
        const int item = m_items->RowOfKey(change->Key);
        if (item >= 0)
            selectRow(lvwItems, item);
        lvwItems_ItemClick(SelectedItemRow());
        m_itemsCopying = false;
    }
    for (int i = 1; i <= kButtons; ++i)
        if (m_categoryTag[size_t(i)] != 0 && m_categoryTag[size_t(i)] == change->CategoryRef) {
            colour(false, i, ButtonColour::Yellow);
            break;
        }
    for (int i = 1; i <= kButtons; ++i)
        if (m_typeTag[size_t(i)] != 0 && m_typeTag[size_t(i)] == change->TypeRef) {
            colour(true, i, ButtonColour::Yellow);
            break;
        }
}

// ---- Category and type buttons --------------------------------------------------------------------

void frmReorganiser::assign(bool type, int index)
{
    const ItemRow* item = m_items->RowAt(SelectedItemRow());
    if (!item || index < 1 || index > kButtons)
        return;
    const int32_t tag = (type ? m_typeTag : m_categoryTag)[size_t(index)];
    if (tag == 0)
        return;
    int change = m_changes->RowOfKey(item->Key);
    if (change < 0)
        change = m_changes->Append(*item);
    ItemRow values = *m_changes->RowAt(change);
    const QString caption = (type ? cmdType : cmdCategory)[size_t(index)]->text();
    if (type) {
        values.Type = caption;
        values.TypeRef = tag;
    } else {
        values.Category = caption;
        values.CategoryRef = tag;
    }
    m_changes->SetRow(change, values);
    selectRow(lvwChanges, change);
    const std::array<ButtonColour, kButtons + 1>& colours = type ? m_typeColour : m_categoryColour;
    for (int i = 1; i <= kButtons; ++i) {
        if (i == index)
            colour(type, i, ButtonColour::Yellow);
        else if (colours[size_t(i)] == ButtonColour::Yellow)
            colour(type, i, ButtonColour::Face);
    }
}

void frmReorganiser::cmdCategory_Click(int index)
{
    assign(false, index);
}

void frmReorganiser::cmdType_Click(int index)
{
    if (SelectedItemRow() < 0)
        return;
    assign(true, index);
    if (!m_audition)
        return;
    // While auditioning a type files the change and goes on to the next item.
    ejectSelected();
    if (cmdSkip->isEnabled())
        cmdSkip_Click();
    else
        cmdStop_Click();
}

// ---- OK ----------------------------------------------------------------------------------------------

void frmReorganiser::cmdOK_Click()
{
    if (m_changes->rowCount() == 0) {
        ui::MsgBox(QStringLiteral("You have not selected any changes to be made!"), ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    if (RefusedWhileSchedulingRuns())
        return;
    if (ui::MsgBox(
            QStringLiteral("Are you sure you want to make these changes to these %1 items?").arg(m_changes->rowCount()),
            ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    const std::vector<ItemRow> changes = m_changes->Rows();
    ApplyResult result;
    {
        ui::BusyPointer wait;
        result = ApplyChanges(database(), changes);
    }
    if (!result.Committed)
        return;
    // The decks of both kinds that the rows touched show their new contents.
    bool songs = false;
    bool links = false;
    for (const ItemRow& row : changes)
        (row.IsLink() ? links : songs) = true;
    if (songs)
        Sonavel_FN::RefreshDeckWindows(false, 0, 0, 0);
    if (links)
        Sonavel_FN::RefreshDeckWindows(true, 0, 0, 0);
    m_changes->SetRows({});
    cmdCancel_Click();
}

// ---- Audition -----------------------------------------------------------------------------------------

int32_t frmReorganiser::cartOf(int row) const
{
    const ItemRow* item = m_items->RowAt(row);
    return item ? leadingNumber(item->HDRef) : 0;
}

int16_t frmReorganiser::playerOf(int row) const
{
    const int32_t cart = cartOf(row);
    return cart > 0 ? CartPlayers().FindPlayerPlayingCart(cart, 0) : int16_t{0};
}

void frmReorganiser::ejectSelected()
{
    const int row = SelectedItemRow();
    if (row < 0)
        return;
    if (const int16_t player = playerOf(row); player > 0)
        CartPlayers().EjectPlayer(player);
}

void frmReorganiser::cmdPlayItem_Click()
{
    const int row = SelectedItemRow();
    if (row < 0)
        return;
    iCartPlayers& players = CartPlayers();
    const int32_t cart = cartOf(row);
    if (const int16_t player = playerOf(row); player > 0) {
        // The players tell no position: the window counts from where it last put the cart.
        double position = 0;
        if (player == m_soundingPlayer && cart == m_soundingCart && m_soundingSince.isValid())
            position = m_soundingFrom + static_cast<double>(m_soundingSince.elapsed()) / 1000.0;
        players.SeekCart(player, cart, position + 15, kGeneralCartVolume);
        m_soundingFrom = position + 15;
        m_soundingSince.restart();
        lvwItems->setFocus();
        return;
    }
    const int16_t player = players.FindPlayerInState(cpsEmpty, -1, -1, 0);
    const std::shared_ptr<iPlayoutSystem> playout = State().PrimaryPlayoutSystem;
    if (player <= 0 || !playout)
        return;
    const std::shared_ptr<clsHardDiskItem> item =
        playout->GetHardDiskItem(m_items->RowAt(row)->HDRef, hitNonSpecific, false);
    if (!item)
        return;
    const int32_t itemCart = leadingNumber(item->Reference);
    const double from = static_cast<double>(item->Extro) / 3.0;
    players.SeekCart(player, itemCart, from, kGeneralCartVolume);
    players.PlayCart(player, itemCart, kGeneralCartVolume);
    m_soundingPlayer = player;
    m_soundingCart = itemCart;
    m_soundingFrom = from;
    m_soundingSince.start();
    lvwItems->setFocus();
}

void frmReorganiser::cmdPlay_Click()
{
    cmdStop->setEnabled(true);
    cmdPlay->setEnabled(false);
    m_audition = true;
    if (cmdPlayItem->isEnabled())
        cmdPlayItem_Click();
    lvwItems->setFocus();
}

void frmReorganiser::cmdSkip_Click()
{
    const int row = SelectedItemRow();
    if (row < 0)
        return;
    ejectSelected();
    if (row + 1 < m_items->rowCount()) {
        selectRow(lvwItems, row + 1);
        lvwItems_ItemClick(row + 1);
    }
    if (cmdPlayItem->isEnabled() && m_audition)
        cmdPlay_Click();
    lvwItems->setFocus();
}

void frmReorganiser::cmdStop_Click()
{
    cmdStop->setEnabled(false);
    cmdPlay->setEnabled(true);
    ejectSelected();
    m_audition = false;
    lvwItems->setFocus();
}
