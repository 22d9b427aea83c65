#pragma once
// The copy of information between databases: the kinds of information to copy (a tree with check
// boxes) and the other scheduler databases of the data folder to copy them into. OK runs the
// copy target by target (DatabaseCopy): the lookup kinds, titles, artists, collections and rules
// in a first pass, songs, links, clocks and clock assignments in a second, then the decks of the
// target are rebuilt. The run can be stopped from its progress window; no second run starts and
// the window does not close while one is going.

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmCopyDBInfo : public QWidget {
    Q_OBJECT

public:
    explicit frmCopyDBInfo(QWidget* parent = nullptr);

    QLabel* lblDescription = nullptr;
    QTreeWidget* treeItems = nullptr;
    QLabel* lblDatabasesDesc = nullptr;
    QTreeWidget* lvwDatabases = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The tree's node of a key (or of the text "Other Information").
    QTreeWidgetItem* Node(const QString& keyOrText) const;
    // The target list's entry of a path.
    QTreeWidgetItem* Target(const QString& path) const;

    // The run.
    void cmdOK_Click();
    bool Running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void fitTree();
    void nodeChecked(QTreeWidgetItem* node);

    bool m_guard = false;
    bool m_running = false;
};
