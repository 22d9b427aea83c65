#pragma once
// The playout systems page of the database settings window: the rows of the open database's
// PlayoutSystems table as a list with a check box on each, the ticked one the primary system
// ("Playout.PrimarySystem"). Add, change and remove act on the table at once; so does choosing
// the primary system. Adding, removing and a new primary choice set the one playout-changed flag
// (PlayoutDialogLinks().bPlayoutChanged), after which the main window sets up the primary system
// again. Every change needs the right to administer and no scheduling run in progress.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class iPlayoutSystem;

class PlayoutSystemsPage : public QWidget {
    Q_OBJECT

public:
    // The setting that holds the primary system's reference.
    static QString PrimarySetting() { return QStringLiteral("Playout.PrimarySystem"); }
    // The adapter type a new system starts as.
    static QString NewSystemType() { return QStringLiteral("Belvorav3"); }

    explicit PlayoutSystemsPage(QWidget* parent = nullptr);

    // Refills the list from the table.
    void LoadPlayoutSystems();

    // The reference of an item (its key "p" + reference); 0 for none.
    static int32_t ItemReference(const QTreeWidgetItem* item);
    // The item of a reference, or null.
    QTreeWidgetItem* ItemOf(int32_t reference) const;

    void cmdAddPlayout_Click();
    void cmdPlayoutSettings_Click();
    void cmdRemovePlayout_Click();
    // The user ticked (checked) or cleared the box of an item.
    void lvwPlayoutSystems_ItemCheck(QTreeWidgetItem* item, bool checked);

    // The dialog that edits a system: the object (newSystem: it is being added) in, the edited
    // object or none (cancelled) out. frmPlayoutSystem::Edit unless a test replaces it.
    std::function<std::shared_ptr<iPlayoutSystem>(const std::shared_ptr<iPlayoutSystem>&, bool, QWidget*)> EditSystem;

    QLabel* lblPlayoutSystems = nullptr;
    QTreeWidget* lvwPlayoutSystems = nullptr;
    QPushButton* cmdPlayoutSettings = nullptr;
    QPushButton* cmdAddPlayout = nullptr;
    QPushButton* cmdRemovePlayout = nullptr;

private:
    void updateButtons();
    bool m_filling = false;
};
