#pragma once
// The order of the song category passes of a scheduling run: a small modal dialog listing the
// named song categories in the order of the station setting Schedule.SongPassOrder, with buttons
// to move the chosen one up or down. OK writes the order back (the digits of every category,
// base 32, first pass first; categories the list does not show follow in number order) and adds
// an activity entry; Cancel and Escape write nothing.

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

class frmPassOrder : public QDialog {
    Q_OBJECT
public:
    // The setting that holds the order.
    static QString SettingName() { return QStringLiteral("Schedule.SongPassOrder"); }

    // Builds the window and loads the list from the open database.
    explicit frmPassOrder(QWidget* owner = nullptr);

    // Opens the window modally over the owner (the main window's Settings menu entry).
    static void ShowPassOrder(QWidget* owner);

    // The order the OK button would write for the list as it stands.
    QString PassOrderText() const;

    // Not shown in unattended mode: answers as Cancel and prints a line.
    int exec() override;

    QLabel* lblPassOrderDesc = nullptr;
    QListWidget* listSongCategoryPassOrder = nullptr;
    QPushButton* cmdMoveUpPassOrder = nullptr;
    QPushButton* cmdMoveDownPassOrder = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdMoveUpPassOrder_Click();
    void cmdMoveDownPassOrder_Click();
    void cmdOK_Click();

private:
    void Form_Load();
    void listSongCategoryPassOrder_Click();
    void addCategory(const QString& name, int32_t category);
    void moveSelected(int step);
};
