#pragma once
// "Choose Hotlist": a small modal dialog that keeps named hour-restriction patterns (hotlists) in the
// station's Settings table, one row "HR." + name each. In save mode the user types a new name or picks
// one to overwrite; in load mode the user picks one; in both, a right click on the list offers to
// delete the highlighted hotlist. The dialog only chooses and deletes: the caller reads or writes
// the pattern itself under the returned settings name.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPoint;
class QPushButton;

class frmHotlist : public QDialog {
    Q_OBJECT
public:
    explicit frmHotlist(QWidget* owner = nullptr);
    ~frmHotlist() override;

    // The callers' whole sequence: loads the dialog, sets the mode and then kind `hotlistType` (0,
    // the hour-restriction patterns), shows it modally and returns HotlistName: "HR." + the chosen
    // name, or the empty text when cancelled or closed by its close box.
    static QString Choose(QWidget* owner, int32_t hotlistType, bool saveMode);

    // Setting the mode places the controls; set it before the type.
    bool SaveMode() const { return m_saveMode; }
    void SetSaveMode(bool saveMode);
    // Setting the type refills the list from the open database's settings.
    int32_t HotlistType() const { return m_hotlistType; }
    void SetHotlistType(int32_t hotlistType);

    // Read by the caller once the modal dialog returned.
    QString HotlistName;
    QString HotlistDescription;

    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;

    QLabel* lblChooseHotlist = nullptr;
    QLineEdit* txtHotlistName = nullptr;
    QListWidget* listBox = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QMenu* mnupopup = nullptr;
    QAction* mnuSelect = nullptr;
    QAction* mnuDelete = nullptr;

    // The commands as the controls run them, for tests.
    void cmdOK_Click();
    void cmdCancel_Click();
    void listBox_DblClick();
    void mnuDelete_Click();
    // What a right button released over the list does: the pop-up menu when an entry is selected
    // (shown through `showMenu`, which tests replace; by default the menu's own exec).
    void listBox_RightButtonUp(const QPoint& globalPos);
    std::function<void(QMenu*, const QPoint&)> showMenu;

public slots:
    void reject() override; // Cancel, Escape and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void txtHotlistName_Change(const QString& text);

    int32_t m_hotlistType = -1;
    bool m_saveMode = false;
    QString m_hotlistPrefix;
};
