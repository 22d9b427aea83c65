// The Station Rules window: the follow lists of song categories, song and link types and
// characteristics, and the search-depth grid with its cell editor.

#include "app/clocks/frmStationRules.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Adds a tickable line, ticked to begin with, that carries its number in UserRole. The list owns
// the item. Setting data on an item already in a list emits itemChanged, so callers keep m_filling
// raised; otherwise followTicked would take the setup for ticks by the user.
QListWidgetItem* tickItem(QListWidget* list, const QString& text, int number)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, number);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    return item;
}

} // namespace

// Builds the follow list and the depth grid on one page, with the follow list filled for the
// grid's current row. No signals are connected here; that waits until fillTypeLists.
QWidget* frmStationRules::buildSongCategoriesTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    rtfSongCategoryFollowDescription = new QLabel(
        QStringLiteral(
            "Categories that are 'ticked' below, are allowed to follow the category that is selected above:"),
        page);
    rtfSongCategoryFollowDescription->setWordWrap(true);
    // The category name is shown in bold, so showSongCategoryFollow has to escape it before
    // putting it in this label.
    rtfSongCategoryFollowDescription->setTextFormat(Qt::RichText);
    layout->addWidget(rtfSongCategoryFollowDescription);
    listSongCategoryFollow = new QListWidget(page);
    listSongCategoryFollow->setObjectName(QStringLiteral("listSongCategoryFollow"));
    layout->addWidget(listSongCategoryFollow, 1);
    auto* depthText = new QLabel(QStringLiteral("These rules allow you to say how deep into each song deck Sonavel "
                                                "can search when looking for a song to schedule:"),
                                 page);
    depthText->setWordWrap(true);
    layout->addWidget(depthText);
    grdSongCategories = new QTableView(page);
    grdSongCategories->setObjectName(QStringLiteral("grdSongCategories"));
    // The view does not take ownership of its model through setModel, so the model is made a child
    // of the view and goes with it.
    grdSongCategoriesModel = new QStandardItemModel(0, 4, grdSongCategories);
    grdSongCategoriesModel->setHorizontalHeaderLabels({QStringLiteral("Cat No"), QStringLiteral("Category"),
                                                       QStringLiteral("Search Depth"), QStringLiteral("Search Type")});
    grdSongCategories->setModel(grdSongCategoriesModel);
    // Column 0 holds the category number. It is hidden but still readable through the model, and
    // currentGridCategory takes the number from there.
    grdSongCategories->setColumnHidden(0, true);
    grdSongCategories->verticalHeader()->hide();
    grdSongCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's own editing is off: the depth is typed into the text box laid over the cell, and
    // the search type is switched by a click.
    grdSongCategories->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSongCategories->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdSongCategories->setColumnWidth(2, ui::TwipsToPixelsX(1300));
    grdSongCategories->setColumnWidth(3, ui::TwipsToPixelsX(1555));
    layout->addWidget(grdSongCategories, 1);
    // A child of the viewport, not of the grid, so that the rectangle from visualRect can be used
    // as its geometry unchanged.
    txtSongCat = new QLineEdit(grdSongCategories->viewport());
    txtSongCat->setObjectName(QStringLiteral("txtSongCat"));
    // Three characters are enough for the highest depth, 100.
    txtSongCat->setMaxLength(3);
    txtSongCat->hide();
    return page;
}

// Serves both the song type and the link type page. The pointers are passed by reference, so the
// window's own members are set here. The combo box and list stay empty until fillTypeLists.
QWidget* frmStationRules::buildFollowTab(QComboBox*& combo, QLabel*& label, QListWidget*& list,
                                         const QString& comboLabel)
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(comboLabel, page));
    combo = new QComboBox(page);
    row->addWidget(combo, 1);
    layout->addLayout(row);
    label = new QLabel(
        QStringLiteral("Types that are 'ticked' below, are allowed to follow the type that is selected above:"), page);
    label->setWordWrap(true);
    layout->addWidget(label);
    list = new QListWidget(page);
    layout->addWidget(list, 1);
    return page;
}

QWidget* frmStationRules::buildCharacteristicsTab()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Characteristic Type:"), page));
    comboCharacteristicType = new QComboBox(page);
    comboCharacteristicType->setObjectName(QStringLiteral("comboCharacteristicType"));
    row->addWidget(comboCharacteristicType, 1);
    layout->addLayout(row);
    auto* title = new QLabel(QStringLiteral("Items that End with the type at the top of the lists, are allowed to be "
                                            "followed by items that Start with the characteristic's that are ticked "
                                            "in the list immediately below."),
                             page);
    title->setWordWrap(true);
    layout->addWidget(title);
    auto* grid = new QGridLayout();
    // Index 0 of both arrays stays null, so that the index equals the value number. Each title
    // sits directly above its list: value 5 gives r = 2 and c = 1, so its title is in row 2 and
    // its list in row 3.
    for (int e = 1; e <= 6; ++e) {
        lblCharacteristicTitle[e] = new QLabel(page);
        listCharacteristicTypes[e] = new QListWidget(page);
        listCharacteristicTypes[e]->setObjectName(QStringLiteral("listCharacteristicTypes%1").arg(e));
        const int r = (e - 1) / 3 * 2;
        const int c = (e - 1) % 3;
        grid->addWidget(lblCharacteristicTitle[e], r, c);
        grid->addWidget(listCharacteristicTypes[e], r + 1, c);
    }
    layout->addLayout(grid, 1);
    return page;
}

// Must run once, after the controls are built and the lookups are read. A second call would add
// every type again and connect every handler twice.
void frmStationRules::fillTypeLists()
{
    ++m_filling;
    clsSVDatabase* db = m_database ? m_database : ProgramDatabase();
    // Types with a blank description are left out, so a position in the combo box is not a type
    // number. If only types 1 and 3 are named, type 3 stands at position 1; the number is
    // therefore stored as item data and read from there. Without a database the loop does not run.
    for (int16_t n = 1; n <= 32 && db; ++n) {
        const QString song = db->SongType(n).Description;
        if (!song.trimmed().isEmpty()) {
            comboSongTypes->addItem(song, n);
            tickItem(listSongTypesFollow, song, n);
        }
        const QString link = db->LinkType(n).Description;
        if (!link.trimmed().isEmpty()) {
            comboLinkTypes->addItem(link, n);
            tickItem(listLinkTypesFollow, link, n);
        }
    }
    // In each row of names, element 0 is the name of the characteristic and elements 1 to 6 are
    // its values. Unnamed characteristics are not offered.
    for (int c = 1; c <= 5; ++c) {
        const QString name = CharacteristicNames()[static_cast<size_t>(c)][0].trimmed();
        if (!name.isEmpty())
            comboCharacteristicType->addItem(name, c);
    }
    --m_filling;

    // Connected after the filling above, so adding items does not set off the handlers.
    connect(grdSongCategories->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showSongCategoryFollow(); });
    connect(grdSongCategories, &QTableView::clicked, this, [this] { gridClicked(); });
    // The editor's place is worked out once, when it opens, so scrolling closes it instead of
    // moving it along.
    for (QScrollBar* bar : {grdSongCategories->verticalScrollBar(), grdSongCategories->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { hideDepthEditor(); });
    connect(txtSongCat, &QLineEdit::textEdited, this, &frmStationRules::depthTyped);
    connect(comboSongTypes, &QComboBox::currentIndexChanged, this, [this] { showTypeFollow(false); });
    connect(comboLinkTypes, &QComboBox::currentIndexChanged, this, [this] { showTypeFollow(true); });
    connect(comboCharacteristicType, &QComboBox::currentIndexChanged, this, [this] { showCharacteristics(); });
    for (QListWidget* list : {listSongCategoryFollow, listSongTypesFollow, listLinkTypesFollow})
        connect(list, &QListWidget::itemChanged, this, &frmStationRules::followTicked);
    for (int e = 1; e <= 6; ++e)
        connect(listCharacteristicTypes[e], &QListWidget::itemChanged, this, &frmStationRules::followTicked);
}

// Returns 0 when no cell is current, which callers treat as no category.
int frmStationRules::currentGridCategory() const
{
    const QModelIndex current = grdSongCategories->currentIndex();
    if (!current.isValid())
        return 0;
    return grdSongCategoriesModel->index(current.row(), 0).data().toInt();
}

// Shows which categories may follow the current row's category. It returns early when that
// category is already on show, so moving between cells of a row does no work. showModel resets
// m_listFollowCategory to force a refill.
void frmStationRules::showSongCategoryFollow()
{
    const int c = currentGridCategory();
    if (c == 0 || listSongCategoryFollow->count() == 0 || c == m_listFollowCategory)
        return;
    ++m_filling;
    const QString name = grdSongCategoriesModel->index(grdSongCategories->currentIndex().row(), 1).data().toString();
    // Escaping keeps a name such as "R&B" from being read as markup. Blanks at the end of the name
    // are put after the bold part: "Gold " gives a bold "Gold" followed by one space.
    rtfSongCategoryFollowDescription->setText(
        QStringLiteral("<b>") + name.trimmed().toHtmlEscaped() + QStringLiteral("</b>") +
        name.mid(name.trimmed().size()).toHtmlEscaped() +
        QStringLiteral(" songs can only be followed by songs that are in the categories that are 'ticked' below:"));
    for (int i = 0; i < listSongCategoryFollow->count(); ++i) {
        QListWidgetItem* item = listSongCategoryFollow->item(i);
        // The order of the numbers matters: first the category that has played, then the one that
        // may follow it. followTicked passes them in the same order.
        const bool allowed =
            m_set.FollowAllowed(RuleSetRecords::SongCategoryFollow, c, item->data(Qt::UserRole).toInt());
        item->setCheckState(allowed ? Qt::Checked : Qt::Unchecked);
    }
    listSongCategoryFollow->setCurrentRow(0);
    // Records whose ticks the list now holds; followTicked writes changes to this category.
    m_listFollowCategory = c;
    --m_filling;
}

// Does for types what showSongCategoryFollow does for categories, but refills on each call, so it
// also picks up a newly loaded set while the same type stays chosen.
void frmStationRules::showTypeFollow(bool links)
{
    QComboBox* combo = links ? comboLinkTypes : comboSongTypes;
    QListWidget* list = links ? listLinkTypesFollow : listSongTypesFollow;
    QLabel* label = links ? lblLinkTypesFollowDescription : lblSongTypesFollowDescription;
    if (combo->currentIndex() < 0 || list->count() == 0)
        return;
    ++m_filling;
    const int t = combo->currentData().toInt();
    label->setText(combo->currentText() +
                   (links ? QStringLiteral(" Links can only be followed by Links that are in the types that are "
                                           "'ticked' below:")
                          : QStringLiteral(" songs can only be followed by songs that are in the types that are "
                                           "'ticked' below:")));
    // Chooses which follow table of the set is read; followTicked must choose the same one for the
    // same list.
    const auto text = links ? RuleSetRecords::LinkTypeFollow : RuleSetRecords::SongTypeFollow;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setCheckState(m_set.FollowAllowed(text, t, item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                           : Qt::Unchecked);
    }
    list->setCurrentRow(0);
    --m_filling;
}

// Each of the six lists stands for the value an item ends with, and its lines for the values the
// next item may start with. The lists are rebuilt each time, because another characteristic has
// other value names.
void frmStationRules::showCharacteristics()
{
    if (comboCharacteristicType->currentIndex() < 0)
        return;
    ++m_filling;
    const int k = comboCharacteristicType->currentData().toInt();
    const auto& names = CharacteristicNames()[static_cast<size_t>(k)];
    for (int e = 1; e <= 6; ++e) {
        lblCharacteristicTitle[e]->setText(names[static_cast<size_t>(e)]);
        listCharacteristicTypes[e]->clear();
        for (int s = 1; s <= 6; ++s) {
            QListWidgetItem* item = tickItem(listCharacteristicTypes[e], names[static_cast<size_t>(s)], s);
            item->setCheckState(m_set.CharacteristicAllowed(k, e, s) ? Qt::Checked : Qt::Unchecked);
        }
        listCharacteristicTypes[e]->setCurrentRow(0);
    }
    --m_filling;
}

// One handler for every follow list: it finds out which list the item belongs to and writes the
// tick straight to the model. Qt emits itemChanged for changes made by code as well, so nothing is
// written while m_filling is above 0.
void frmStationRules::followTicked(QListWidgetItem* item)
{
    if (m_filling > 0)
        return;
    QListWidget* list = item->listWidget();
    const int m = item->data(Qt::UserRole).toInt();
    const bool ticked = item->checkState() == Qt::Checked;
    if (list == listSongCategoryFollow) {
        // Uses the category the list was filled for, not the grid's current row, so a tick goes to
        // the category whose ticks are on show.
        if (m_listFollowCategory > 0)
            m_set.SetFollowAllowed(RuleSetRecords::SongCategoryFollow, m_listFollowCategory, m, ticked);
    } else if (list == listSongTypesFollow || list == listLinkTypesFollow) {
        QComboBox* combo = list == listLinkTypesFollow ? comboLinkTypes : comboSongTypes;
        if (combo->currentIndex() >= 0)
            m_set.SetFollowAllowed(list == listLinkTypesFollow ? RuleSetRecords::LinkTypeFollow
                                                               : RuleSetRecords::SongTypeFollow,
                                   combo->currentData().toInt(), m, ticked);
    } else {
        // At most one list matches. Ticking the third line of list 2 with characteristic 4 chosen
        // calls SetCharacteristicAllowed(4, 2, 3, true).
        for (int e = 1; e <= 6; ++e) {
            if (list == listCharacteristicTypes[e] && comboCharacteristicType->currentIndex() >= 0)
                m_set.SetCharacteristicAllowed(comboCharacteristicType->currentData().toInt(), e, m, ticked);
        }
    }
}

// Any click first closes an open editor. A click on the depth then opens it on that cell, and a
// click on the search type switches the type at once; other columns do nothing more.
void frmStationRules::gridClicked()
{
    hideDepthEditor();
    const QModelIndex current = grdSongCategories->currentIndex();
    if (!current.isValid())
        return;
    const int n = currentGridCategory();
    if (current.column() == 2) {
        ++m_filling;
        txtSongCat->setGeometry(grdSongCategories->visualRect(current));
        txtSongCat->setText(current.data().toString());
        txtSongCat->show();
        txtSongCat->setFocus();
        // Five is more than the box can hold, so the whole number is selected and the first key
        // typed replaces it.
        txtSongCat->setSelection(0, 5);
        --m_filling;
    } else if (current.column() == 3) {
        const QString type = current.data().toString().trimmed();
        // This is the new state, the opposite of what the cell shows: "Percentage" gives false and
        // the cell becomes "No. Songs". An empty cell also becomes "No. Songs".
        const bool percentage = !(type == QStringLiteral("Percentage") || type.isEmpty());
        grdSongCategoriesModel->setData(current,
                                        percentage ? QStringLiteral("Percentage") : QStringLiteral("No. Songs"));
        m_set.SetSearchDepthIsPercentage(n, percentage);
    }
}

// Just hides the box; there is nothing to write back, since depthTyped has stored each keystroke.
// It can be called at any time, even when no editor is open.
void frmStationRules::hideDepthEditor()
{
    if (txtSongCat && txtSongCat->isVisible())
        txtSongCat->hide();
}

// Writes each keystroke to both the cell and the model, so there is no separate step to confirm
// the number.
void frmStationRules::depthTyped(const QString& text)
{
    if (m_filling > 0 || !txtSongCat->isVisible())
        return;
    const QModelIndex current = grdSongCategories->currentIndex();
    if (!current.isValid() || current.column() != 2)
        return;
    // Val reads the number at the start of the text and gives 0 when there is none, so an emptied
    // box stores a depth of 0.
    const double value = vbrt::Val(text);
    const QString cell = value > 100 ? QStringLiteral("100") : text;
    grdSongCategoriesModel->setData(current, cell);
    // The model gets a whole number from 0 to 100. Typing "150" puts 100 in both the cell and the
    // model. In the default rounding mode nearbyint takes halves to the even number, so "2.5" is
    // stored as 2 and "3.5" as 4.
    m_set.SetSearchDepthAmount(currentGridCategory(), static_cast<int>(std::nearbyint(std::clamp(value, 0.0, 100.0))));
}
