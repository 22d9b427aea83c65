#pragma once
// The lookup table editor: one child window of the main window that shows one of the eight small
// numbered tables (LookupTables::Views) as a grid and lets the user rename, add, clear and recolour
// its entries. An entry's number is its row and never changes; clearing a whole name removes the
// entry, which OK refuses while songs or links still use it (offering to show them). OK rewrites
// the table in one transaction, reloads the open database's cached lookups, records the activity
// entry and closes; Cancel and the close box close without writing.
//
// The main window opens it through iLookupTableEditor::SetTableName, which rebuilds the grid for
// the named view (dropping unsaved edits); a name outside the fixed list builds nothing.

#include "app/common/SearchQuery.h"
#include "app/common/WindowInterfaces.h"
#include "app/library/frmViewDataCategoriesTables.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class WindowSizeLimiter;

class frmViewDataCategories : public QWidget, public iLookupTableEditor {
    Q_OBJECT
public:
    explicit frmViewDataCategories(QWidget* parent = nullptr);
    ~frmViewDataCategories() override;

    // A new window that deletes itself when closed.
    static frmViewDataCategories* MakeNew();

    // The designed size, which the main window's area gives the window as it opens.
    QSize sizeHint() const override;

    // iLookupTableEditor: the caption of the hidden lblTableName; a change builds the grid (the
    // name shown already keeps the grid and its edits).
    void SetTableName(const QString& table) override;
    QString TableName() const;
    // The view shown; null before a table was named.
    const LookupTables::View* CurrentView() const { return m_view; }

    // Commits the open edit into its cell; nothing when none is open.
    void FinishTextEntry();
    // Whether an edit is open (the entry box over a cell).
    bool Editing() const;
    // The row being edited (0: none).
    int EditRow() const { return m_editRow; }

    // The entries as the grid holds them now (element 0 is entry 1).
    std::vector<LookupTables::Entry> GridEntries() const;

    QLabel* lblInformation = nullptr;
    QTableWidget* gridCats = nullptr;
    QWidget* picTxtEntry = nullptr;
    QLineEdit* txtEntry = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* lblTableName = nullptr;

    // The commands as the controls run them, for tests.
    void cmdOK_Click();
    void cmdCancel_Click();
    // Starts an edit of the current cell (a click released over the grid).
    void StartEdit();
    // A key typed on the grid: a space, digit or letter starts an edit and is typed into it.
    void gridCats_KeyPress(const QString& text);

    // The search of the items (songs, or links) whose field holds the entry, by item number.
    static SearchQuery UsersQuery(bool links, const QString& field, int entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildGrid();
    void PlaceControls();
    void SizeNameColumn();
    void ChooseColour(int row);
    void CloseWindow();
    void ShowResults(bool links, const QString& field, int entry);

    const LookupTables::View* m_view = nullptr;
    int m_entries = 0;
    std::vector<LookupTables::Entry> m_asRead; // the grid as it showed the stored entries
    int m_editRow = 0;
    bool m_averageEdit = false;
    WindowSizeLimiter* m_limiter = nullptr;
};
