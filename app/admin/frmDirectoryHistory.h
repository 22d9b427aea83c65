#pragma once
// The Directory History window: searches the directory's activity history of a date range,
// filtered by application, action, login name, computer, notes text and event kind; lists the
// entries, shows the details of the clicked one, prints the list and saves it as a CSV file.
// The main menu opens one window that keeps its filters; a contact card opens a new one on its
// user's last 30 days and searches at once.

#include "platform/directory/Directory.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class WindowSizeLimiter;

namespace DirectoryHistory {

// The filters a search applies to the entries the directory returns.
struct Filter {
    int32_t ActionCode = -1; // below 0: every action
    bool NormalEvents = true;
    bool SystemEvents = false;
    QString Login;    // upper case; empty: every login
    QString Computer; // upper case; empty: every computer
    QString Notes;    // as typed; blanks only: no filter
};

// Whether the entry passes the filters.
bool Passes(const VTDirectory::HistoryEntry& entry, const Filter& filter);

// The text and picture key shown for an application code ("<Other>" and no picture for an unknown one).
QString ApplicationText(int32_t code);
QString ApplicationPicture(int32_t code);

// The login name a row of the login filter stands for: the text before its first "-", trimmed.
QString LoginOfRow(const QString& rowText);

} // namespace DirectoryHistory

class frmDirectoryHistory : public QWidget {
    Q_OBJECT
public:
    explicit frmDirectoryHistory(QWidget* parent = nullptr);
    ~frmDirectoryHistory() override;

    // A new window, loaded, deleting itself when closed (the window maker).
    static frmDirectoryHistory* MakeNew();

    // Runs the search with the filters as they stand.
    void SearchHistory();
    // Selects the login filter's row of that login name (case-blind); false (the first row kept)
    // when there is none.
    bool SelectLogin(const QString& login);
    // The Print and Save buttons.
    void PrintResults();
    void SaveResults();

    QSize sizeHint() const override;

    QComboBox* comboApplication;
    QComboBox* comboAction;
    QComboBox* comboLoginName;
    QComboBox* comboEventType;
    QDateEdit* dtStart;
    QDateEdit* dtEnd;
    QLineEdit* txtComputer;
    QLineEdit* txtNotes;
    QLabel* lblAction;
    QPushButton* cmdSearch;
    QPushButton* cmdPrint;
    QPushButton* cmdSave;
    QTreeWidget* lvwResults;
    QGroupBox* fraInformation;
    // The detail values: date/time, application, action, login name, computer, Windows user, notes.
    QLabel* lblValue[7];

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applicationChanged();
    void widenFirstColumn();
    void showDetails(QTreeWidgetItem* item);
    int selectedRows() const;

    WindowSizeLimiter* m_limiter;
    // How much wider than designed the first column's boxes are (widenFirstColumn).
    int m_extraWidth = 0;
};
