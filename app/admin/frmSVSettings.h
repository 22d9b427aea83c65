#pragma once
// The program settings window: four program-wide options under the program's key in the machine
// part of the registry (stored by OK), and the data folder, whose change takes effect at once:
// the databases are closed, copied into the new folder (or the program only switches to it) and
// the main window opens a database again once the window has closed.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmSVSettings : public QDialog {
    Q_OBJECT

public:
    explicit frmSVSettings(QWidget* owner = nullptr);

    void cmdOK_Click();
    void cmdChangePath_Click();

    QGroupBox* fraDatabasesPath = nullptr;
    QLabel* lblPathDesc = nullptr;
    QLabel* lblPath = nullptr;
    QPushButton* cmdChangePath = nullptr;
    QGroupBox* frmOtherOptions = nullptr;
    QCheckBox* chkAutoLogin = nullptr;
    QCheckBox* chkRememberLastDB = nullptr;
    QCheckBox* chkUsePlayoutTiming = nullptr;
    QCheckBox* chkDisplayGridLines = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void showPath();
};
