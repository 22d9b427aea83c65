// The Station Rules window: the "Scheduling Rules" tab (category choice, the Rules and Guides
// lists, the panel of available rules, drags and drops, the rule clipboard, the properties of an
// entry, the help buttons) and the window's event filter.

#include "app/clocks/frmStationRules.h"

#include "app/clocks/RulesClipboard.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ItemDrag.h"
#include "app/common/MainServices.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The two values of ItemDrag::Item::Source that this window puts in its own drags. dropOnList
// branches on them: the first inserts a new entry from the available rules, the second moves an
// entry that is already in the list, and a drag with another source is refused.
const QString kTreeSource = QStringLiteral("treerules");
const QString kListSource = QStringLiteral("listrules");

// Reads the rule code back from the text that loadRuleTrees stores on each node, skipping the
// leading letter: "r2315" gives 2315.
RuleCode codeOf(const QTreeWidgetItem* node)
{
    // A null node gives 0, which isHeading counts as a heading, so callers that refuse headings
    // refuse a missing node as well.
    if (!node)
        return 0;
    return static_cast<RuleCode>(QStringView(node->data(0, Qt::UserRole).toString()).mid(1).toInt());
}

// Tells the headings of the tree from the rules that can be added. 2000 and 2300 are headings,
// 2315 is not; 0 also counts as one.
bool isHeading(RuleCode code)
{
    return code % 100 == 0;
}

QColor greyed()
{
    return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

// Says whether a rule is barred for the list last passed to UpdateRuleTreeColours. The flag stored
// in Qt::UserRole + 1 must be set as well as the colour, so a palette in which the normal and the
// disabled text look alike does not bar everything. Headings never get the flag and so are never
// greyed.
bool isGreyed(const QTreeWidgetItem* node)
{
    return node && node->foreground(0).color() == greyed() && node->data(0, Qt::UserRole + 1).toBool();
}

} // namespace

// Builds the widgets only; connectRules wires them and loadRuleTrees fills the trees. In the
// arrays made per list, index 0 is Rules and 1 is Guides. In treeRules the index means something
// else: 1 is the tree used while m_set.CurrentIsLink() holds, 0 the one used otherwise.
QWidget* frmStationRules::buildRulesTab()
{
    auto* page = new QWidget(this);
    auto* outer = new QHBoxLayout(page);
    auto* left = new QVBoxLayout();
    auto* row = new QHBoxLayout();
    lblCategoryRule = new QLabel(QStringLiteral("These Rules apply to the category:"), page);
    comboCategoryRule = new QComboBox(page);
    comboCategoryRule->setObjectName(QStringLiteral("comboCategoryRule"));
    row->addWidget(lblCategoryRule);
    row->addWidget(comboCategoryRule, 1);
    left->addLayout(row);
    tbsRulesGuides = new QTabBar(page);
    tbsRulesGuides->setObjectName(QStringLiteral("tbsRulesGuides"));
    tbsRulesGuides->addTab(QStringLiteral("Rules"));
    tbsRulesGuides->addTab(QStringLiteral("Guides"));
    left->addWidget(tbsRulesGuides);
    const char* const listTips[] = {"Double click on any Rule to adjust it's properties.",
                                    "Double click on any Guide to adjust it's properties."};
    const char* const toAllTips[] = {"Copy these Rules To ALL Categories overwriting any existing ones",
                                     "Copy these Guides To ALL Categories overwriting any existing ones"};
    for (int n = 0; n < 2; ++n) {
        auto* listPage = new QWidget(page);
        listPage->setObjectName(QStringLiteral("picRulesGuides%1").arg(n));
        auto* listLayout = new QHBoxLayout(listPage);
        listLayout->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout();
        listRules[n] = new QTreeWidget(listPage);
        listRules[n]->setObjectName(QStringLiteral("listRules%1").arg(n));
        listRules[n]->setColumnCount(2);
        listRules[n]->setHeaderLabels({QStringLiteral("Rule Name"), QStringLiteral("On Fail?")});
        listRules[n]->setRootIsDecorated(false);
        listRules[n]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        listRules[n]->setToolTip(QString::fromLatin1(listTips[n]));
        listRules[n]->setAcceptDrops(true);
        listRules[n]->viewport()->setAcceptDrops(true);
        // A long rule name widens its column; the list then scrolls sideways.
        listRules[n]->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        listRules[n]->header()->setStretchLastSection(true);
        column->addWidget(listRules[n], 1);
        lblRuleGuidesDesc[n] = new QLabel(listPage);
        lblRuleGuidesDesc[n]->setWordWrap(true);
        lblRuleGuidesDesc[n]->setMinimumHeight(ui::TwipsToPixelsY(600));
        column->addWidget(lblRuleGuidesDesc[n]);
        listLayout->addLayout(column, 1);
        auto* buttons = new QVBoxLayout();
        // Creates one button of the column and stores it in the member passed by reference. The
        // lambda captures the loop's locals by reference, so it may only be called inside the same
        // pass. The list number is appended to the object name, so "cmdAddRule" becomes
        // "cmdAddRule0" or "cmdAddRule1".
        const auto button = [&](QToolButton*& b, const char* name, const QString& text, const QString& tip) {
            b = new QToolButton(listPage);
            b->setObjectName(QString::fromLatin1(name) + QString::number(n));
            b->setText(text);
            b->setToolTip(tip);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            buttons->addWidget(b);
        };
        button(cmdAddRule[n], "cmdAddRule", QStringLiteral("Add >>"),
               QStringLiteral("Show/Hide the complete Rule List"));
        button(cmdDelRule[n], "cmdDelRule", QStringLiteral("Delete"), QStringLiteral("Delete the selected Rule"));
        button(cmdCopyRules[n], "cmdCopyRules", QStringLiteral("Copy"), QStringLiteral("Copy the selected Rule(s)"));
        button(cmdPasteRules[n], "cmdPasteRules", QStringLiteral("Paste"),
               QStringLiteral("Paste the copied Rule(s) into this Categories rule list"));
        button(cmdCopyRulesToAll[n], "cmdCopyRulesToAll", QStringLiteral("To All"), QString::fromLatin1(toAllTips[n]));
        button(cmdResetRulesToDefault[n], "cmdResetRulesToDefault", QStringLiteral("Defaults"),
               QStringLiteral("Resets this Categories rules to defaults"));
        button(cmdRulesHelp[n], "cmdRulesHelp", QStringLiteral("Help"),
               QStringLiteral("Explain this rule in more detail"));
        buttons->addStretch(1);
        listLayout->addLayout(buttons);
        left->addWidget(listPage, 1);
        // A QTabBar has no pages of its own, so both lists sit in the same layout and just one is
        // visible. The first tab is current at the start, hence page 0; the currentChanged handler
        // in connectRules swaps them later.
        listPage->setVisible(n == 0);
    }
    outer->addLayout(left, 1);

    picRuleTrees = new QWidget(page);
    picRuleTrees->setObjectName(QStringLiteral("picRuleTrees"));
    auto* panel = new QVBoxLayout(picRuleTrees);
    panel->setContentsMargins(0, 0, 0, 0);
    lblAvailableRulesDesc = new QLabel(QStringLiteral("Available Rules:"), picRuleTrees);
    panel->addWidget(lblAvailableRulesDesc);
    for (int t = 0; t < 2; ++t) {
        treeRules[t] = new QTreeWidget(picRuleTrees);
        treeRules[t]->setObjectName(QStringLiteral("treeRules%1").arg(t));
        treeRules[t]->setHeaderHidden(true);
        treeRules[t]->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        treeRules[t]->header()->setStretchLastSection(false);
        panel->addWidget(treeRules[t], 1);
    }
    lblRuleDescription = new QLabel(picRuleTrees);
    lblRuleDescription->setWordWrap(true);
    lblRuleDescription->setMinimumHeight(ui::TwipsToPixelsY(600));
    panel->addWidget(lblRuleDescription);
    cmdNewRuleHelp = new QToolButton(picRuleTrees);
    cmdNewRuleHelp->setObjectName(QStringLiteral("cmdNewRuleHelp"));
    cmdNewRuleHelp->setText(QStringLiteral("Help"));
    cmdNewRuleHelp->setToolTip(QStringLiteral("Explain this rule in more detail"));
    panel->addWidget(cmdNewRuleHelp, 0, Qt::AlignRight);
    // The panel takes up the difference between the two window widths, less 120 twips, so it fits
    // into the space that ExpandRuleTrees adds and ContractRuleTrees takes away. Change these
    // widths together.
    picRuleTrees->setFixedWidth(ui::TwipsToPixelsX(kWideTwips - kNarrowTwips - 120));
    outer->addWidget(picRuleTrees);
    return page;
}

// Call this once every child widget exists: the loop at the end puts the event filter on the
// children found at that moment, and a widget created later would not pass its keys through
// eventFilter. The viewports get the filter twice, which is harmless because Qt keeps a single
// registration per filter object and only moves it to the front.
void frmStationRules::connectRules()
{
    connect(comboCategoryRule, &QComboBox::currentIndexChanged, this, [this] { categoryChosen(); });
    connect(tbsRulesGuides, &QTabBar::currentChanged, this, [this](int n) {
        for (int l = 0; l < 2; ++l)
            listRules[l]->parentWidget()->setVisible(l == n);
        // While m_filling is above zero only the visible page is switched; the rows and colours
        // are left to the code that is doing the filling.
        if (m_filling > 0)
            return;
        DisplayRules(n);
        UpdateRuleTreeColours(n);
    });
    for (int n = 0; n < 2; ++n) {
        connect(cmdAddRule[n], &QToolButton::clicked, this, [this, n] { cmdAddRule_Click(n); });
        connect(cmdDelRule[n], &QToolButton::clicked, this, [this, n] { cmdDelRule_Click(n); });
        connect(cmdCopyRules[n], &QToolButton::clicked, this, [this, n] { cmdCopyRules_Click(n); });
        connect(cmdPasteRules[n], &QToolButton::clicked, this, [this, n] { cmdPasteRules_Click(n); });
        connect(cmdCopyRulesToAll[n], &QToolButton::clicked, this, [this, n] { cmdCopyRulesToAll_Click(n); });
        connect(cmdResetRulesToDefault[n], &QToolButton::clicked, this, [this, n] { cmdResetRulesToDefault_Click(n); });
        connect(cmdRulesHelp[n], &QToolButton::clicked, this, [this, n] {
            if (m_rulesHelp[n] > 0)
                MainWindow::ShowHelp(m_rulesHelp[n]);
        });
        // Both signals are needed because showListRow depends on the selection and on the current
        // row, and one can change without the other: Ctrl+click can deselect a row that stays
        // current.
        connect(listRules[n], &QTreeWidget::itemSelectionChanged, this, [this, n] { showListRow(n); });
        connect(listRules[n], &QTreeWidget::currentItemChanged, this, [this, n] { showListRow(n); });
        connect(listRules[n], &QTreeWidget::itemDoubleClicked, this, [this, n] { openProperties(n); });
        // Mouse and drop events of an item view arrive at its viewport, not at the view itself, so
        // eventFilter compares against the viewports.
        listRules[n]->viewport()->installEventFilter(this);
        connect(treeRules[n], &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* node) { showNode(node); });
        connect(treeRules[n], &QTreeWidget::itemDoubleClicked, this, [this] { treeRules_DblClick(); });
        treeRules[n]->viewport()->installEventFilter(this);
    }
    connect(cmdNewRuleHelp, &QToolButton::clicked, this, [this] {
        if (m_newRuleHelp > 0)
            MainWindow::ShowHelp(m_newRuleHelp);
    });
    // The window sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Returns the description of a rule with a hint added for each list in which it may be repeated.
// The help number comes back through helpContext, and callers pass a member there (m_rulesHelp or
// m_newRuleHelp) that the help buttons read later. It is reset to 0 first, so a number from an
// earlier rule cannot remain.
QString frmStationRules::descriptionText(RuleCode code, int32_t& helpContext) const
{
    QString description;
    int32_t flags = 0;
    helpContext = 0;
    Sonavel_FN::GetRuleName(code, description, flags, helpContext);
    if (flags & rfRepeatInRules)
        description += QStringLiteral(" (Can be used multiple times in Rules)");
    if (flags & rfRepeatInGuides)
        description += QStringLiteral(" (Can be used multiple times in Guides)");
    return description;
}

// Rebuilds both trees from the rule codes, whose digits give the place in the tree: thousands are
// the top headings, hundreds the headings below them. The new nodes carry no barred flag, so
// UpdateRuleTreeColours has to run before isGreyed means anything for them.
void frmStationRules::loadRuleTrees()
{
    cmdNewRuleHelp->setEnabled(false);
    lblRuleDescription->clear();
    const QColor text = palette().color(QPalette::WindowText);
    for (int t = 0; t < 2; ++t) {
        QTreeWidget* tree = treeRules[t];
        // Clearing and selecting would otherwise fire currentItemChanged and run showNode in the
        // middle of the rebuild. The call at the end fills the description once instead.
        const QSignalBlocker block(tree);
        tree->clear();
        std::vector<RuleCode> codes;
        const int count = Sonavel_FN::GetRuleCodeList(codes, static_cast<int16_t>(t));
        // Finds the parent of a node by its code. A heading must come before its children in the
        // code list; a code whose heading is not yet there gets a null parent and lands at the top
        // level.
        QHash<int, QTreeWidgetItem*> byCode;
        // The code list counts from 1: entries 1 to count are read and element 0 is skipped.
        for (int i = 1; i <= count; ++i) {
            const RuleCode c = codes[static_cast<size_t>(i)];
            QString description;
            int32_t flags = 0;
            int32_t help = 0;
            const QString name = Sonavel_FN::GetRuleName(c, description, flags, help);
            QTreeWidgetItem* parent = nullptr;
            QColor colour = text;
            if (c % 1000 == 0) {
                colour = QColor(255, 0, 0);
            } else if (c < 2000) {
                parent = byCode.value(c / 1000 * 1000);
            } else if (c % 100 == 0) {
                parent = byCode.value(c / 1000 * 1000);
                colour = QColor(0, 128, 0);
            } else {
                // Integer division cuts the code down to its hundreds heading: for 2315, 2315 /
                // 1000 * 1000 is 2000 and 315 / 100 * 100 is 300, so the parent is 2300.
                parent = byCode.value(c / 1000 * 1000 + (c % 1000) / 100 * 100);
            }
            auto* node = parent ? new QTreeWidgetItem(parent, {name}) : new QTreeWidgetItem(tree, {name});
            node->setData(0, Qt::UserRole, QStringLiteral("r") + QString::number(c));
            node->setForeground(0, colour);
            byCode.insert(c, node);
        }
        if (QTreeWidgetItem* first = tree->topLevelItem(0); first && first->childCount() > 0) {
            tree->setCurrentItem(first->child(0));
            first->setExpanded(true);
        }
    }
    showNode(treeRules[0]->currentItem());
}

// Makes the chosen category current in the model, then brings the tree, the colours and the list
// into line with it. SetCurrentCategory must come first, since everything after it asks the model
// about the current category.
void frmStationRules::categoryChosen()
{
    // A combo box without a current entry, for instance after being cleared, reports index -1.
    if (comboCategoryRule->currentIndex() < 0)
        return;
    const int number = comboCategoryRule->currentData().toInt();
    // Choosing the same category again does nothing, except during filling, when the views must be
    // redrawn even if the number has not changed.
    if (number == m_set.CurrentCategory() && m_filling == 0)
        return;
    m_set.SetCurrentCategory(number);
    const int tree = m_set.CurrentIsLink() ? 1 : 0;
    treeRules[tree]->setVisible(true);
    treeRules[1 - tree]->setVisible(false);
    UpdateRuleTreeColours(ShownList());
    DisplayRules(ShownList());
}

// The list whose tab is in front: 1 for Guides, otherwise 0, which also covers a tab bar that
// reports -1. The result can therefore always be used as an array index.
int frmStationRules::ShownList() const
{
    return tbsRulesGuides->currentIndex() == 1 ? 1 : 0;
}

void frmStationRules::addRuleListItem(int list, const RuleProperties& entry)
{
    auto* row = new QTreeWidgetItem(
        listRules[list], {m_set.EntryName(entry), StationRulesSetModel::OnFailText(RuleRecords::OnFail(entry))});
    row->setToolTip(0, row->text(0));
    cmdCopyRulesToAll[list]->setEnabled(true);
}

// Rebuilds the rows of one list from the model, so that row r shows entry r + 1. This destroys the
// old QTreeWidgetItem objects and drops the selection: callers must not use row pointers fetched
// before the call, and must select a row afterwards if they want one.
void frmStationRules::DisplayRules(int list)
{
    if (m_set.CurrentCategory() == 0)
        return;
    // The description and buttons are reset by hand because signals are blocked during the
    // rebuild, so showListRow does not run to do it.
    lblRuleGuidesDesc[list]->clear();
    cmdRulesHelp[list]->setEnabled(false);
    const QSignalBlocker block(listRules[list]);
    listRules[list]->clear();
    for (int p = 1; p <= m_set.Count(list); ++p)
        addRuleListItem(list, m_set.Entry(list, p));
    cmdDelRule[list]->setEnabled(false);
    cmdCopyRules[list]->setEnabled(false);
    cmdCopyRulesToAll[list]->setEnabled(listRules[list]->topLevelItemCount() > 0);
    UpdatePasteButtons();
}

// Returns the selected positions counted from 1, as the model counts them, in ascending order.
// cmdDelRule_Click relies on that order.
std::vector<int> frmStationRules::SelectedRows(int list) const
{
    std::vector<int> rows;
    for (int r = 0; r < listRules[list]->topLevelItemCount(); ++r) {
        if (listRules[list]->topLevelItem(r)->isSelected())
            rows.push_back(r + 1);
    }
    return rows;
}

// Delete and Copy work on the whole selection, so any selected row enables them. The description
// and Help apply to one row, the current one, and only while it is also selected.
void frmStationRules::showListRow(int list)
{
    const bool any = !SelectedRows(list).empty();
    cmdDelRule[list]->setEnabled(any);
    cmdCopyRules[list]->setEnabled(any);
    QTreeWidgetItem* row = listRules[list]->currentItem();
    if (!row || !row->isSelected()) {
        lblRuleGuidesDesc[list]->clear();
        cmdRulesHelp[list]->setEnabled(false);
        return;
    }
    const int position = listRules[list]->indexOfTopLevelItem(row) + 1;
    // descriptionText also writes m_rulesHelp[list], so it has to run before the next line decides
    // whether Help is enabled.
    lblRuleGuidesDesc[list]->setText(
        descriptionText(RuleRecords::Code(m_set.Entry(list, position)), m_rulesHelp[list]));
    cmdRulesHelp[list]->setEnabled(m_rulesHelp[list] > 0 && MainWindow::HelpAvailable());
}

// Does for the available rules what showListRow does for a list. Headings are described too; only
// a missing node clears the label.
void frmStationRules::showNode(QTreeWidgetItem* node)
{
    if (!node) {
        lblRuleDescription->clear();
        cmdNewRuleHelp->setEnabled(false);
        return;
    }
    lblRuleDescription->setText(descriptionText(codeOf(node), m_newRuleHelp));
    cmdNewRuleHelp->setEnabled(m_newRuleHelp > 0 && MainWindow::HelpAvailable());
}

// Marks which rules of the current category's tree cannot go into the given list. The double
// click, the drag and the drop all refuse greyed nodes, so this must run after each change to the
// list, the tab or the category, or they would act on stale marks.
void frmStationRules::UpdateRuleTreeColours(int list)
{
    if (m_set.CurrentCategory() == 0)
        return;
    QTreeWidget* tree = treeRules[m_set.CurrentIsLink() ? 1 : 0];
    const QColor text = palette().color(QPalette::WindowText);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const RuleCode code = codeOf(*it);
        // Headings keep the red or green given by loadRuleTrees.
        if (isHeading(code))
            continue;
        const bool barred = m_set.CodeBarredInList(list, code);
        (*it)->setForeground(0, barred ? greyed() : text);
        (*it)->setData(0, Qt::UserRole + 1, barred);
    }
}

// Tests isHidden rather than isVisible, because isVisible is also false while the window itself,
// or the tab page around the panel, is not shown.
bool frmStationRules::RuleTreesShown() const
{
    return picRuleTrees && !picRuleTrees->isHidden();
}

// Hides the panel and narrows the window. The order matters: Qt will not resize a window below its
// layout's minimum, and until the layouts have been activated that minimum still includes the
// panel, so the resize would stop too wide.
void frmStationRules::ContractRuleTrees()
{
    for (QToolButton* b : cmdAddRule)
        b->setText(QStringLiteral("Add >>"));
    picRuleTrees->hide();
    // The narrower minimum of the layout without the panel first.
    picRuleTrees->parentWidget()->layout()->activate();
    layout()->activate();
    resize(ui::TwipsToPixelsX(kNarrowTwips), height());
}

void frmStationRules::ExpandRuleTrees()
{
    for (QToolButton* b : cmdAddRule)
        b->setText(QStringLiteral("<< Hide"));
    const int tree = m_set.CurrentIsLink() ? 1 : 0;
    treeRules[tree]->show();
    treeRules[1 - tree]->hide();
    picRuleTrees->show();
    resize(ui::TwipsToPixelsX(kWideTwips), height());
}

// Shows or hides the panel. On showing it, the colours are refreshed first, because the search
// below for the first rule that can be added depends on them.
void frmStationRules::cmdAddRule_Click(int list)
{
    if (RuleTreesShown()) {
        ContractRuleTrees();
        return;
    }
    QTreeWidget* tree = treeRules[m_set.CurrentIsLink() ? 1 : 0];
    // A fallback: if every rule turns out to be greyed, the loop below finds nothing and this node
    // stays current.
    if (QTreeWidgetItem* first = tree->topLevelItem(0); first && first->childCount() > 0)
        tree->setCurrentItem(first->child(0));
    UpdateRuleTreeColours(list);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setExpanded(false);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!isHeading(codeOf(*it)) && !isGreyed(*it)) {
            tree->setCurrentItem(*it);
            break;
        }
    }
    // Called directly because currentItemChanged is not emitted when the chosen node was already
    // current.
    showNode(tree->currentItem());
    ExpandRuleTrees();
}

// Adds the current rule of the tree to the list in front. Headings and greyed rules are ignored
// without a message, as is a refusal by the model other than Full.
void frmStationRules::treeRules_DblClick()
{
    QTreeWidget* tree = treeRules[m_set.CurrentIsLink() ? 1 : 0];
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || isHeading(codeOf(node)) || isGreyed(node) || m_set.CurrentCategory() == 0)
        return;
    const int list = ShownList();
    const auto result = m_set.AddRule(list, codeOf(node));
    if (result == StationRulesSetModel::AddResult::Full) {
        ui::MsgBox(QStringLiteral("You cannot add any more Rules"), ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    if (result != StationRulesSetModel::AddResult::Added)
        return;
    DisplayRules(list);
    // The new entry is taken to be the last row. It can only be selected after DisplayRules, which
    // rebuilds the rows, and selecting it fires showListRow, which fills in the description and
    // enables the buttons.
    QTreeWidgetItem* last = listRules[list]->topLevelItem(listRules[list]->topLevelItemCount() - 1);
    listRules[list]->setCurrentItem(last);
    listRules[list]->scrollToItem(last);
    UpdateRuleTreeColours(list);
}

void frmStationRules::cmdDelRule_Click(int list)
{
    const std::vector<int> rows = SelectedRows(list);
    // Deletes from the bottom up. With positions 2 and 4 selected, 4 goes first and 2 is still
    // right; the other way round, the old entry 4 would have moved to 3 and the wrong one would
    // go.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_set.DeleteRule(list, *it);
    DisplayRules(list);
    UpdateRuleTreeColours(list);
}

void frmStationRules::cmdCopyRules_Click(int list)
{
    m_set.CopyToClipboard(list, SelectedRows(list));
    UpdatePasteButtons();
}

void frmStationRules::cmdPasteRules_Click(int list)
{
    if (m_set.PasteFromClipboard(list) > 0) {
        DisplayRules(list);
        QTreeWidgetItem* last = listRules[list]->topLevelItem(listRules[list]->topLevelItemCount() - 1);
        listRules[list]->setCurrentItem(last);
    }
    // Runs even if nothing was pasted, so that the colours and the Paste buttons match the state
    // after the attempt.
    UpdateRuleTreeColours(list);
    UpdatePasteButtons();
}

void frmStationRules::cmdCopyRulesToAll_Click(int list)
{
    if (m_set.CurrentCategory() == 0)
        return;
    // The second button, No, is the default, so pressing Enter by reflex does not overwrite the
    // other categories.
    const int answer = ui::MsgBox(QStringLiteral("Are you sure you want to overwrite the ") +
                                      (list == 0 ? QStringLiteral("Rules") : QStringLiteral("Guides")) +
                                      QStringLiteral(" for ALL categories with these ones?"),
                                  ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    if (answer != ui::vbYes)
        return;
    m_set.CopyToAllCategories(list);
    DisplayRules(list);
}

void frmStationRules::cmdResetRulesToDefault_Click(int list)
{
    if (m_set.CurrentCategory() == 0)
        return;
    m_set.ResetToDefault(list);
    DisplayRules(list);
    UpdateRuleTreeColours(list);
}

// The clipboard is shared by Rules and Guides, so both Paste buttons change together.
void frmStationRules::UpdatePasteButtons()
{
    for (QToolButton* b : cmdPasteRules)
        b->setEnabled(RulesClipboard::HoldsRules());
}

// Opens the properties of the current row, even if several rows are selected. The entry goes to
// ShowRuleProperties as bytes and comes back the same way, so the model is untouched until
// ReplaceEntry.
void frmStationRules::openProperties(int list)
{
    const std::vector<int> rows = SelectedRows(list);
    QTreeWidgetItem* row = listRules[list]->currentItem();
    if (rows.empty() || !row || m_set.CurrentCategory() == 0)
        return;
    const int position = listRules[list]->indexOfTopLevelItem(row) + 1;
    QString description;
    int32_t flags = 0;
    int32_t help = 0;
    Sonavel_FN::GetRuleName(RuleRecords::Code(m_set.Entry(list, position)), description, flags, help);
    // Only Guides stop here: a Rule goes on to its properties even if it has no parameters.
    if (list == 1 && (flags & rfHasParameters) == 0) {
        ui::MsgBox(QStringLiteral("There are no Properties to set for this guide"), ui::vbOKOnly | ui::vbExclamation);
        return;
    }
    const QVariant image = clsSVDatabase::RulePropertiesToBytes(m_set.Entry(list, position));
    const QVariant returned = ShowRuleProperties ? ShowRuleProperties(list == 1, image) : QVariant();
    const RuleProperties entry = clsSVDatabase::BytesToRuleProperties(returned);
    if (RuleRecords::Code(entry) == 0)
        return; // cancelled: the entry and the changed state as they were
    m_set.ReplaceEntry(list, position, entry);
    DisplayRules(list);
    // The row that was double-clicked no longer exists after DisplayRules, so it is looked up
    // again by position: entry 3 is row 2.
    if (QTreeWidgetItem* shown = listRules[list]->topLevelItem(position - 1)) {
        listRules[list]->setCurrentItem(shown);
        listRules[list]->scrollToItem(shown);
    }
    UpdateRuleTreeColours(list);
}

// Packs the current node of the tree in use. The key is the stored text, such as "r2315", which
// dropOnList compares with its own current node.
QByteArray frmStationRules::TreeDragData() const
{
    const QTreeWidget* tree = treeRules[m_set.CurrentIsLink() ? 1 : 0];
    ItemDrag::Item item;
    item.Source = kTreeSource;
    if (const QTreeWidgetItem* node = tree->currentItem())
        item.Key = node->data(0, Qt::UserRole).toString();
    item.Tag = QString::number(m_windowId);
    return ItemDrag::Encode(item);
}

// Packs the current row as a position counted from 1. CurrentCategory carries the list index, 0 or
// 1, not a category number; dropOnList reads it that way to refuse drags between Rules and Guides.
QByteArray frmStationRules::ListDragData(int list) const
{
    ItemDrag::Item item;
    item.Source = kListSource;
    item.Tag = QString::number(m_windowId);
    item.CurrentCategory = list;
    if (QTreeWidgetItem* row = listRules[list]->currentItem())
        item.Key = QString::number(listRules[list]->indexOfTopLevelItem(row) + 1);
    return ItemDrag::Encode(item);
}

// exec runs its own event loop until the drag ends, so a drop in this window is handled by
// dropOnList before it returns. The drag takes ownership of the mime data.
void frmStationRules::startTreeDrag()
{
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(ItemDrag::kMimeType), TreeDragData());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
}

void frmStationRules::startListDrag(int list)
{
    auto* drag = new QDrag(this);
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(ItemDrag::kMimeType), ListDragData(list));
    drag->setMimeData(data);
    // The result of exec is not used to remove the source row: for a drop in the same list,
    // MoveRule has already done the whole move.
    drag->exec(Qt::MoveAction);
}

// Returns true when the drop was dealt with, even if nothing changed, and false when it does not
// belong here; eventFilter accepts or ignores the event accordingly.
bool frmStationRules::dropOnList(int list, QDropEvent* drop)
{
    const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(drop->mimeData());
    if (!item || m_set.CurrentCategory() == 0)
        return false;
    QTreeWidgetItem* target = listRules[list]->itemAt(drop->position().toPoint());
    // The position of the row under the pointer, counted from 1, or 0 for the empty space below
    // the rows, which means the end of the list.
    const int onto = target ? listRules[list]->indexOfTopLevelItem(target) + 1 : 0;
    int landed = 0;
    if (item->Source == kTreeSource) {
        QTreeWidget* tree = treeRules[m_set.CurrentIsLink() ? 1 : 0];
        QTreeWidgetItem* node = tree->currentItem();
        const RuleCode code = codeOf(node);
        // The key must match this window's own current node. The rule inserted is that node's, so
        // a drag that names a different one is refused rather than adding the wrong rule.
        if (!node || isHeading(code) || isGreyed(node) || item->Key != node->data(0, Qt::UserRole).toString())
            return false;
        const auto result = m_set.InsertEntry(list, onto, Sonavel_FN::GetDefaultRule(code));
        if (result == StationRulesSetModel::AddResult::Full) {
            ui::MsgBox(QStringLiteral("You cannot add any more rules"), ui::vbOKOnly | ui::vbExclamation);
            return true;
        }
        landed = onto > 0 ? onto : m_set.Count(list);
        // Moves the tree on to the next rule under the same heading; the last one under a heading
        // stays current.
        if (QTreeWidgetItem* parent = node->parent()) {
            const int index = parent->indexOfChild(node);
            if (index + 1 < parent->childCount())
                tree->setCurrentItem(parent->child(index + 1));
        }
    } else if (item->Source == kListSource) {
        // Only this window's own list of this tab.
        if (item->Tag != QString::number(m_windowId) || item->CurrentCategory != list)
            return false;
        const std::vector<int> rows = SelectedRows(list);
        if (rows.empty())
            return true;
        // A drag that started without a current row has an empty key, which toInt reads as 0; the
        // first selected row is then moved.
        const int from = item->Key.toInt() > 0 ? item->Key.toInt() : rows.front();
        if (!m_set.MoveRule(list, from, onto))
            return true;
        // Works out where the moved entry ends up, to select it. Dragging 2 onto 5 gives 4, since
        // taking out entry 2 shifts the others up; dragging 5 onto 2 gives 2; a drop below the
        // rows gives the last position.
        landed = onto <= 0 ? m_set.Count(list) : (onto > from ? onto - 1 : onto);
    } else {
        return false;
    }
    DisplayRules(list);
    if (QTreeWidgetItem* row = listRules[list]->topLevelItem(landed - 1)) {
        listRules[list]->setCurrentItem(row);
        listRules[list]->scrollToItem(row);
    }
    UpdateRuleTreeColours(list);
    return true;
}

// Sees events before the child widgets do. Returning true keeps an event from the widget; a break
// lets it continue to the base class and then to the widget.
bool frmStationRules::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == txtSongCat) {
                switch (key->key()) {
                case Qt::Key_Tab:
                case Qt::Key_Escape:
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // These keys close the depth editor before handleKey can take them. Tab does
                    // so with any modifier, the others only with none held.
                    if (key->modifiers() == Qt::NoModifier || key->key() == Qt::Key_Tab) {
                        hideDepthEditor();
                        grdSongCategories->setFocus();
                        return true;
                    }
                    break;
                default:
                    break;
                }
            }
            if (handleKey(key))
                return true;
            // Checked after handleKey, so the window's own keys still work in the editor. Arrow
            // keys pass because they carry no text, and Ctrl and Alt combinations are let through.
            // The test against 128 is needed because isDigit also accepts digits of other scripts.
            if (watched == txtSongCat && !key->text().isEmpty() && key->key() != Qt::Key_Backspace &&
                !(key->text().size() == 1 && key->text().at(0).isDigit() && key->text().at(0).unicode() < 128) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return true; // only digits and Backspace
        }
        if (watched == txtSongCat && event->type() == QEvent::FocusOut)
            hideDepthEditor();
        if ((watched == txtReference || watched == txtDescription) && event->type() == QEvent::FocusIn)
            GeneralFunctions::SelectAllText(static_cast<QWidget*>(watched));
        for (int n = 0; n < 2; ++n) {
            if (watched == listRules[n]->viewport()) {
                switch (event->type()) {
                case QEvent::MouseButtonPress: {
                    auto* mouse = static_cast<QMouseEvent*>(event);
                    if (mouse->button() == Qt::LeftButton) {
                        m_listPress = mouse->position().toPoint();
                        // Only remembers where the press happened. The event goes on to the list,
                        // which still has to select the row.
                        m_listDragArmed = true;
                    }
                    break;
                }
                case QEvent::MouseButtonRelease:
                    m_listPress = QPoint(-1, -1);
                    break;
                case QEvent::MouseMove: {
                    auto* mouse = static_cast<QMouseEvent*>(event);
                    const QPoint at = mouse->position().toPoint();
                    // The pointer must move by more than 30 twips, 2 pixels at 96 dpi, so a
                    // slightly unsteady click does not become a drag.
                    const int dx = ui::TwipsToPixelsX(30);
                    const int dy = ui::TwipsToPixelsY(30);
                    if ((mouse->buttons() & Qt::LeftButton) && m_listDragArmed && !SelectedRows(n).empty() &&
                        (std::abs(at.x() - m_listPress.x()) > dx || std::abs(at.y() - m_listPress.y()) > dy)) {
                        // Disarmed before the drag starts, because startListDrag does not return
                        // until the drag is over and further moves could arrive meanwhile. The
                        // next left press arms it again.
                        m_listDragArmed = false;
                        m_listPress = QPoint(-1, -1);
                        startListDrag(n);
                        return true;
                    }
                    break;
                }
                case QEvent::DragEnter:
                case QEvent::DragMove: {
                    // Drag enter and drag move events both derive from QDropEvent. Any readable
                    // item is accepted while hovering; whether it fits this list is decided in
                    // dropOnList.
                    auto* drag = static_cast<QDropEvent*>(event);
                    if (ItemDrag::FromMimeData(drag->mimeData())) {
                        drag->acceptProposedAction();
                        return true;
                    }
                    break;
                }
                case QEvent::Drop: {
                    auto* drop = static_cast<QDropEvent*>(event);
                    if (dropOnList(n, drop))
                        drop->acceptProposedAction();
                    else
                        drop->ignore();
                    return true;
                }
                default:
                    break;
                }
            }
            if (watched == treeRules[n]->viewport()) {
                if (event->type() == QEvent::MouseButtonPress) {
                    auto* mouse = static_cast<QMouseEvent*>(event);
                    // Makes the pressed node current at once, because TreeDragData and the checks
                    // on the next move read the current node.
                    if (QTreeWidgetItem* node = treeRules[n]->itemAt(mouse->position().toPoint()))
                        treeRules[n]->setCurrentItem(node);
                    m_treeDragArmed = true;
                } else if (event->type() == QEvent::MouseMove) {
                    auto* mouse = static_cast<QMouseEvent*>(event);
                    QTreeWidgetItem* node = treeRules[n]->currentItem();
                    // Unlike the lists there is no minimum distance: the first move with the left
                    // button held starts the drag, unless the node is a heading or greyed.
                    if ((mouse->buttons() & Qt::LeftButton) && m_treeDragArmed && node && !isHeading(codeOf(node)) &&
                        !isGreyed(node)) {
                        m_treeDragArmed = false;
                        startTreeDrag();
                        return true;
                    }
                }
            }
        }
    } catch (const vbrt::VbError& e) {
        // An exception must not escape into Qt's event loop, so the error is reported and cleared
        // here. The event counts as handled and does not reach the widget.
        GeneralFunctions::ReportError(QStringLiteral("in the Station Rules"), e.number(), false);
        vbrt::Err().Clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
