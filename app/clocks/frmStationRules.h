#pragma once
// The Station Rules window: edits one station rules set held in its StationRulesSetModel. Tabs:
// "Song Categories" (the search depth of each song category and which categories may follow it),
// "Scheduling Rules" (the Rules and Guides of each song and link category, with the panel of
// available rules), "Song Types", "Link Types" and "Characteristics" (which may follow which).
// The set is written only by OK, Ctrl+Enter or the close question. Any number may be open; they
// share the rule clipboard (RulesClipboard).
//
// Areas: frmStationRules.cpp (opening, caption, buttons, keys, closing), frmStationRulesFollow.cpp
// (follow lists and the search-depth grid), frmStationRulesRules.cpp (the rules and guides).

#include "app/clocks/StationRulesSetModel.h"
#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmStationRules : public QWidget, public iRulesEditor, public iRecordEditor, public iUnsavedWork {
    Q_OBJECT
public:
    // The window's width with the panel of available rules hidden and shown (twips).
    static constexpr int kNarrowTwips = 7860;
    static constexpr int kWideTwips = 12360;

    explicit frmStationRules(clsSVDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmStationRules() override;
    QSize sizeHint() const override;
    // The program's maker: a new window deleting itself when closed.
    static frmStationRules* MakeNew();

    // iRulesEditor: clears the window, then shows the stored set of that reference.
    void LoadDetails(const QString& Reference) override;
    // iRecordEditor: the set as loaded or last saved.
    QString EditedRecord() const override { return m_set.StoredReference(); }

    // iUnsavedWork: the set's save question on a change.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override { m_unsavedDropped = true; }
    void ClearScreen();
    bool SaveDetails();
    bool Edited() const { return m_set.Edited(); }
    StationRulesSetModel& Set() { return m_set; }

    // The buttons. New and Find ask about unsaved changes as closing does.
    void cmdClear_Click();
    void cmdFind_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The Rules (0) or Guides (1) list of the current category refilled.
    void DisplayRules(int list);
    void UpdateRuleTreeColours(int list);
    void ContractRuleTrees();
    void ExpandRuleTrees();
    bool RuleTreesShown() const;
    // The list of the tab shown (0 Rules, 1 Guides).
    int ShownList() const;
    // The rows selected in a list (1-based, in row order).
    std::vector<int> SelectedRows(int list) const;

    void cmdAddRule_Click(int list);
    void cmdDelRule_Click(int list);
    void cmdCopyRules_Click(int list);
    void cmdPasteRules_Click(int list);
    void cmdCopyRulesToAll_Click(int list);
    void cmdResetRulesToDefault_Click(int list);
    // A double click on the shown rule tree: its selected rule added to the shown list.
    void treeRules_DblClick();
    // The paste buttons follow the rule clipboard.
    void UpdatePasteButtons();
    // Shows the rule properties dialog (frmRuleProperties) modally for one entry: whether it is a
    // guide and the entry's 52-byte image in, the image as the dialog leaves it out (code 0:
    // cancelled).
    std::function<QVariant(bool isGuide, const QVariant& rule)> ShowRuleProperties;
    // The drag data of a rule tree's selected node and of a list's selected row.
    QByteArray TreeDragData() const;
    QByteArray ListDragData(int list) const;

    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    QLabel* lblDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QTabWidget* tbsDisplay = nullptr;
    QButtonGroup* tbsDisplayTabs = nullptr; // the tab strip: button n shows tab n
    // Song Categories tab.
    QTableView* grdSongCategories = nullptr;
    QStandardItemModel* grdSongCategoriesModel = nullptr;
    QLineEdit* txtSongCat = nullptr;
    QLabel* rtfSongCategoryFollowDescription = nullptr;
    QListWidget* listSongCategoryFollow = nullptr;
    // Scheduling Rules tab.
    QLabel* lblCategoryRule = nullptr;
    QComboBox* comboCategoryRule = nullptr;
    QTabBar* tbsRulesGuides = nullptr;
    std::array<QTreeWidget*, 2> listRules{};
    std::array<QLabel*, 2> lblRuleGuidesDesc{};
    std::array<QToolButton*, 2> cmdAddRule{};
    std::array<QToolButton*, 2> cmdDelRule{};
    std::array<QToolButton*, 2> cmdCopyRules{};
    std::array<QToolButton*, 2> cmdPasteRules{};
    std::array<QToolButton*, 2> cmdCopyRulesToAll{};
    std::array<QToolButton*, 2> cmdResetRulesToDefault{};
    std::array<QToolButton*, 2> cmdRulesHelp{};
    QWidget* picRuleTrees = nullptr;
    QLabel* lblAvailableRulesDesc = nullptr;
    std::array<QTreeWidget*, 2> treeRules{};
    QLabel* lblRuleDescription = nullptr;
    QToolButton* cmdNewRuleHelp = nullptr;
    // Song Types, Link Types, Characteristics tabs.
    QComboBox* comboSongTypes = nullptr;
    QLabel* lblSongTypesFollowDescription = nullptr;
    QListWidget* listSongTypesFollow = nullptr;
    QComboBox* comboLinkTypes = nullptr;
    QLabel* lblLinkTypesFollowDescription = nullptr;
    QListWidget* listLinkTypesFollow = nullptr;
    QComboBox* comboCharacteristicType = nullptr;
    std::array<QLabel*, 7> lblCharacteristicTitle{};       // 1 to 6
    std::array<QListWidget*, 7> listCharacteristicTypes{}; // 1 to 6
    // Outside the tabs.
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgLogo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    QWidget* buildSongCategoriesTab();
    QWidget* buildRulesTab();
    QWidget* buildFollowTab(QComboBox*& combo, QLabel*& label, QListWidget*& list, const QString& comboLabel);
    QWidget* buildCharacteristicsTab();
    void connectControls();
    void connectRules();
    // The controls from the model, their handlers held off.
    void showModel();
    void fillTypeLists();
    void updateCaption();
    void beenEdited(bool edited);
    // The unsaved-changes question; true when the window may go on (saved or dropped).
    bool askToSave();
    bool handleKey(QKeyEvent* key);

    // Follow area.
    void showSongCategoryFollow();
    void showTypeFollow(bool links);
    void showCharacteristics();
    void followTicked(QListWidgetItem* item);
    void gridClicked();
    void hideDepthEditor();
    void depthTyped(const QString& text);
    int currentGridCategory() const;

    // Rules area.
    void loadRuleTrees();
    void categoryChosen();
    void showListRow(int list);
    void showNode(QTreeWidgetItem* node);
    void addRuleListItem(int list, const RuleProperties& entry);
    QString descriptionText(RuleCode code, int32_t& helpContext) const;
    bool dropOnList(int list, QDropEvent* drop);
    void startListDrag(int list);
    void startTreeDrag();
    void openProperties(int list);

    StationRulesSetModel m_set;
    clsSVDatabase* m_database = nullptr;
    int m_filling = 0;
    int m_listFollowCategory = 0;
    int m_windowId = 0;
    std::array<int32_t, 2> m_rulesHelp{};
    int32_t m_newRuleHelp = 0;
    QPoint m_listPress{-1, -1};
    bool m_listDragArmed = false;
    bool m_treeDragArmed = false;
    bool m_shownOnce = false;
    bool m_unsavedDropped = false;
};
