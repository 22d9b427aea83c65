#pragma once
// The Show Rules window: edits one show rules set (a row of table ShowRules) held in its
// ShowRulesSetModel: reference, description and the year question (General), the media and style
// filters, a Weight, Min and Max for every song and link category, a Min and Max for every song and
// link type and for every value of each named characteristic. The numbers are typed into a text box
// laid over the grid cell, applied to every selected cell at each keystroke. Two pie charts show how
// the category Weights share the draw. Any number of these windows may be open at once.

#include "app/clocks/ShowRulesSetModel.h"
#include "app/common/SaveQuestion.h"
#include "app/common/WindowInterfaces.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class frmShowRules : public QWidget, public iRulesEditor, public iRecordEditor, public iUnsavedWork {
    Q_OBJECT
public:
    // The tabs of tbsDisplay.
    enum Tab : int {
        tabGeneral = 0,
        tabMedia,
        tabSongCategories,
        tabSongTypes,
        tabStyles,
        tabCharacteristics,
        tabLinkCategories,
        tabLinkTypes,
        TabCount
    };

    // Opened: the lookups read again, the logo, the grids and lists laid out, a new set.
    explicit frmShowRules(QWidget* parent = nullptr);
    ~frmShowRules() override;

    QSize sizeHint() const override;
    // The program's maker: a new window deleting itself when closed.
    static frmShowRules* MakeNew();

    // iRulesEditor: the set stored under that reference; an empty or unknown one gives a new set.
    // A database failure is reported and the window stays as it was.
    void LoadDetails(const QString& Reference) override;
    // iRecordEditor: the set as loaded or last saved.
    QString EditedRecord() const override { return m_set.StoredReference(); }

    // iUnsavedWork: the set's save question on a change.
    int AskAboutUnsavedWork() override;
    void DropUnsavedWork() override { m_unsavedDropped = true; }
    // A new set.
    void ClearScreen();
    // Checks and writes the set; true when it was written.
    bool SaveDetails();
    void Beenedited(bool edited);
    bool Edited() const { return m_set.Edited(); }
    // The charts from the category grids' Weights.
    void UpdateSongCatGraph();
    void UpdateLinkCatGraph();

    // Draws a category chart into the image: the black base of five ellipses, then the slices, each
    // outlined in the foreground colour.
    static void DrawCategoryPie(QImage& image, const std::vector<ShowRulesSetModel::Slice>& slices,
                                const QColor& background, const QColor& foreground);

    // The commands.
    void cmdClear_Click();
    void cmdFind_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The tab on show, and showing one.
    int CurrentTab() const;
    void ShowTab(int tab);

    ShowRulesSetModel& Set() { return m_set; }
    // The grid of a model grid, its cell editor, its table model.
    QTableView* GridView(ShowRulesSetModel::Grid grid) const { return m_grids[size_t(grid)]; }
    QLineEdit* GridEditor(ShowRulesSetModel::Grid grid) const { return m_editors[size_t(grid)]; }
    // The characteristic chosen in comboCharacteristicType (0 for none).
    int ChosenCharacteristic() const;
    // The chart last drawn for a category grid.
    const QImage& PieImage(ShowRulesSetModel::Grid grid) const;

    QLabel* imgLogo = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QButtonGroup* tbsTabs = nullptr;
    QTabWidget* tbsDisplay = nullptr;
    QLineEdit* txtFormatRef = nullptr;
    QLineEdit* txtDescription = nullptr;
    QCheckBox* chkAskYear = nullptr;
    QRadioButton* optNoMedia = nullptr;
    QRadioButton* optMedia = nullptr;
    QGroupBox* fraMedia = nullptr;
    QListWidget* listMedia = nullptr;
    QRadioButton* optNoStyles = nullptr;
    QRadioButton* optStyles = nullptr;
    QGroupBox* fraStyles = nullptr;
    QListWidget* listStyles = nullptr;
    QTableView* grdSongCategories = nullptr;
    QTableView* grdSongTypes = nullptr;
    QTableView* grdLinkCats = nullptr;
    QTableView* grdLinkTypes = nullptr;
    QTableView* grdCharactMinMax = nullptr;
    QLineEdit* txtSongCat = nullptr;
    QLineEdit* txtsongType = nullptr;
    QLineEdit* txtLinkcats = nullptr;
    QLineEdit* txtLinkType = nullptr;
    QLineEdit* txtCharacteristicMinMax = nullptr;
    QComboBox* comboCharacteristicType = nullptr;
    QLabel* picSongCatPie = nullptr;
    QLabel* picLinkCatPie = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGeneralTab();
    QWidget* buildChoiceTab(bool media);
    QWidget* buildGridTab(ShowRulesSetModel::Grid grid, const QString& caption);
    QWidget* buildCharacteristicsTab();
    QTableView* makeGrid(QWidget* parent, const char* name, QStandardItemModel* model);
    QLineEdit* makeCellEditor(QTableView* grid, const char* name);
    // The controls from the model, their handlers held off.
    void showSet();
    void showGrid(ShowRulesSetModel::Grid grid);
    void showCharacteristic();
    void updateCaption();
    void updateChoiceState(bool media);
    // Opens the cell editor of the grid on its current cell, when the cell may be edited.
    void openCellEditor(QTableView* grid);
    void hideCellEditors();
    bool anyCellEditorVisible() const;
    void applyGridText(ShowRulesSetModel::Grid grid, const QString& text);
    void applyCharacteristicText(const QString& text);
    // True when the key was the window's.
    bool windowKey(QKeyEvent* key, QObject* target);
    bool cellEditorKey(QLineEdit* editor, QKeyEvent* key);
    void drawPie(ShowRulesSetModel::Grid grid);

    ShowRulesSetModel m_set;
    std::array<QTableView*, ShowRulesSetModel::GridCount> m_grids{};
    std::array<QLineEdit*, ShowRulesSetModel::GridCount> m_editors{};
    std::array<QStandardItemModel*, ShowRulesSetModel::GridCount> m_gridModels{};
    QStandardItemModel* m_charModel = nullptr;
    std::array<QImage, 2> m_pies; // song, link
    bool m_filling = false;
    bool m_unsavedDropped = false;
    bool m_captionTouched = false;
    bool m_placedOnce = false;
};
