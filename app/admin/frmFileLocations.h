#pragma once
// The playout file locations window: for the current configuration profile, the folder where
// the maker's playout system keeps its data and the folders of the eleven parts of its Wendral's
// carts. OK trims the folders, checks (and creates) the cart folders, stores everything in the
// registry under the profile, makes the playout system's standard folders and reads the Wendral's
// cart count again. Escape and the close box store nothing.

#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmFileLocations : public QDialog {
    Q_OBJECT

public:
    static constexpr int kParts = 11;

    explicit frmFileLocations(QWidget* owner = nullptr, bool highlight = false);

    // The registry keys of the profile: the playout system's file locations and the Wendral's.
    static QString BelvoraKey(const QString& profile);
    static QString WendralKey(const QString& profile);
    // A folder as OK stores it: trimmed, one trailing backslash removed.
    static QString StoredFolder(const QString& text);

    // Opens the window modally over the owner (null: centred on the screen).
    static void ShowFileLocations(QWidget* owner, bool highlight);
    // Not shown in unattended mode: answers as Escape and prints a line.
    int exec() override;

    // Shows the values stored in the registry instead of the program-wide ones.
    void LoadFromRegistry();

    void chkUseOneCartLocation_Click();
    void cmdDone_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* txtDataLocation = nullptr;
    QPushButton* cmdChangeDataLoc = nullptr;
    // Index 1 to 11 (0 unused).
    std::array<QLabel*, kParts + 1> Label2{};
    std::array<QLineEdit*, kParts + 1> txtCartLocations{};
    std::array<QPushButton*, kParts + 1> cmdChangeCartLocation{};
    QCheckBox* chkUseOneCartLocation = nullptr;
    QPushButton* cmdDone = nullptr;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Activate: brings the program to the front with this window and sets the pointer back.
    void Form_Activate();
    void oneFolderCheck();
    void browse(QLineEdit* field);
    void txtCartLocations_Change();
};
