#pragma once
// The copyright (music-usage) report window: over a date and time range handed over by its
// opener, the user narrows the report to a cart range and a place of play, runs it over the
// playout system's day play logs (one row per play, or one row per cart with its play count, as
// the loaded profile says), opens the song or link behind a row, prints the return and exports it
// in four comma-separated layouts. The collection, profiles, export and printout are plain code
// (CopyrightPlays.h, CopyrightProfiles.h, CopyrightExport.h, CopyrightPrintout.h); the window holds
// the controls and the members its openers set.
//
// An opener makes one with MakeNew, calls LoadProfile, sets the four range members, the caption
// (setWindowTitle) and, where it wants, the description line, and shows it with ShowWindow. The
// report runs when the user presses Run.

#include "app/common/ChildWindowCommands.h"
#include "app/reports/CopyrightPlays.h"
#include "app/reports/CopyrightProfiles.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class CopyrightGridModel;

class frmCopyrightReport : public QWidget, public ChildWindowCommands {
    Q_OBJECT
public:
    explicit frmCopyrightReport(QWidget* parent = nullptr);
    ~frmCopyrightReport() override;

    // A new window, loaded and deleting itself when closed (the program's maker).
    static frmCopyrightReport* MakeNew();
    // Shows the window without waiting (inside the main window when there is one).
    void ShowWindow();

    // The range (day numbers, 0 = not set; seconds after midnight, both ends inclusive).
    int32_t StartDate = 0;
    int32_t EndDate = 0;
    float StartTime = 0;
    float EndTime = 0;

    // Whether the user may resize the grid's columns (nothing in the program sets it).
    bool Editable() const { return m_editable; }
    void SetEditable(bool editable);

    // Loads a profile of the profile folder by its file name (no folder): caption, widths, mode;
    // the rows are rebuilt from what the last run collected. An empty or blank name changes
    // nothing.
    void LoadProfile(const QString& profileFileName);
    // Shows the range text, loads the profile and runs the report.
    void GenerateReport(const QString& profileFileName);
    // Writes the current widths as a profile, asking for the file and the description. No
    // control of the window offers it.
    void SaveProfile();

    // The range text and the enabled state of Run, Print and Save; on every activation.
    void ShowRangeDescription();

    // The buttons.
    void cmdRun_Click();
    void cmdPrint_Click();
    void cmdSave_Click();
    // The grid's double click on a row: the song or link card of its cart.
    void gridResults_DblClick(int row);

    // ChildWindowCommands: the main window's print command.
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;

    // What the window holds, for its openers and tests.
    const QString& ProfileFileName() const { return m_profileFileName; }
    const QString& ProfileDescription() const { return m_profileDescription; }
    bool SummaryMode() const { return m_summaryMode; }
    int32_t CartRangeStart() const { return m_cartRangeStart; }
    int32_t CartRangeEnd() const { return m_cartRangeEnd; }
    int32_t SelectedTerminal() const { return m_selectedTerminal; }
    bool RangeComplete() const { return m_rangeComplete; }
    // The grid's rows (its heading row is not among them).
    const CopyrightPlays::RowSet& Rows() const { return m_rows; }
    // The width of a grid column in twips (0: hidden).
    int32_t ColumnWidth(int column) const;
    // The last run's account: days read, days and records that could not be read.
    const CopyrightPlays::RunAccount& LastRun() const { return m_collection->Account(); }

    // Controls.
    QLabel* lblTerminalDesc = nullptr;
    QComboBox* listTerminal = nullptr;
    QLabel* lblStartCart = nullptr;
    QLabel* lblEndCart = nullptr;
    QLineEdit* txtStartCart = nullptr;
    QLineEdit* txtEndCart = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblRunAccount = nullptr; // what could not be read in the last run
    QTableView* gridResults = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QProgressBar* progressDay = nullptr;
    QProgressBar* progressOverall = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void AddPlayRows();
    void ApplyColumnWidths();
    void txtStartCart_Change(const QString& text);
    void txtEndCart_Change(const QString& text);
    void listTerminal_Change();

    QMdiSubWindow* m_subWindow = nullptr;
    std::unique_ptr<CopyrightPlays::Collection> m_collection;
    CopyrightPlays::RowSet m_rows;
    CopyrightGridModel* m_model = nullptr;
    std::array<int32_t, CopyrightProfiles::kColumnCount> m_widths{};
    std::vector<QString> m_terminalNames;
    QString m_profileFileName;
    QString m_profileDescription;
    bool m_summaryMode = false;
    bool m_editable = false;
    bool m_rangeComplete = false;
    bool m_running = false;
    bool m_closing = false; // a close asked for during a run, done when the run ends
    int32_t m_cartRangeStart = 0;
    int32_t m_cartRangeEnd = 0;
    int32_t m_selectedTerminal = 0;
};
