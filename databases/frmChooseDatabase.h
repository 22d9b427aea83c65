#pragma once
// The database chooser ("Choose Database:"): the databases of one kind in a folder as tiles in
// three columns, one of which the user picks; with edits allowed, the New button and the pop-up
// menu of edit commands (new, copy, change title, change file name, delete).
//
// Every request goes by the dispatch rule: the caller's callback first, the library's default
// operations when the caller left Handled false. Notifications go to the caller's callback only.
// One window per ChooseDatabase call, unloaded before it returns.

#include "databases/iDBCallbackInterface.h"

#include <QDialog>
#include <QPointer>
#include <QVector>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class uPanel3;

class frmChooseDatabase : public QDialog {
    Q_OBJECT
public:
    explicit frmChooseDatabase(QWidget* parent = nullptr);
    ~frmChooseDatabase() override;

    // The chooser's entry: the chosen name, or empty (cancelled, closed, nothing to choose).
    static QString ChooseDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, bool AllowEdits,
                                  QWidget* ParentForm, const iDBCallbackPtr& Callback, const QString& DefaultDatabase);

    void RefreshDatabaseList();
    static QString GetDatabaseIconKey(int32_t DBType);
    QString AskForNewDatabase(bool create);

    // The edit commands of the pop-up menu.
    void mnuCopyDatabase_Click();
    void mnuChangeTitle_Click();
    void mnuChangeFilename_Click();
    void mnuDeleteDatabase_Click();
    // Selects tile index (1-based) as a press on it does.
    void SelectTile(int index);

    // State, for the edit commands and tests.
    int PanelCount() const { return m_panelCount; }
    int SelectedIndex() const { return m_selectedIndex; }
    QString ChosenName() const { return m_chosenName; }
    uPanel3* pnlDatabase(int index) const;
    uPanel3* pnlDatabaseFileName(int index) const;
    uPanel3* pnlLastUsed(int index) const;
    QLabel* picDatabaseIcon(int index) const;
    // A tile's position and the tiles' size, in twips.
    QPoint TilePositionTwips(int index) const;
    QSize TileSizeTwips() const { return QSize(m_panelWidth, m_panelHeight); }

    QWidget* picDatabases = nullptr;
    uPanel3* pnlStatus = nullptr;
    QLabel* lblFirstLine = nullptr;
    QLabel* lblSecondLine = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QMenu* mnuPopupEdit = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Tile {
        uPanel3* panel = nullptr;
        QLabel* icon = nullptr;
        uPanel3* lastUsed = nullptr;
        uPanel3* fileName = nullptr;
        QPoint twips;
    };
    void createTile(int index);
    void destroyTile(int index);
    // The tiles' size: the design size, grown where a title, date or file name needs it.
    void sizeTiles(int count);
    // Places the tiles and their controls in the grid; the largest left and the last row's top.
    void placeTiles(int count, int& widest, int& top);
    void arrange(int widestLeft, int lastTop);
    void setMenuVisibility();
    void okClicked();
    void cancelClicked();
    bool handleKey(int key);
    void wireTile(int index);

    template <class R, class F> R dispatch(F request);

    QVector<Tile> m_tiles; // m_tiles[0] is tile 1
    iDBCallbackPtr m_callback;
    std::shared_ptr<_iDBCallback> m_defaults;
    int32_t m_dbType = 0;
    QString m_location;
    QString m_connect;
    bool m_allowEdits = false;
    QString m_chosenName;
    int m_panelCount = 0;
    int m_selectedIndex = 0;
    int m_buttonsTop = 0;    // twips
    int m_panelWidth = 2955; // the tiles' size, twips
    int m_panelHeight = 1395;
    QAction* m_actions[8] = {};
};
