#pragma once
// The support file window: the reason, the support ID and what to include (the day logs of a
// date range, the Wendral's files, the directory, the debug files); Make File builds the file
// (SupportFileGenerator.h), then offers to send it and saves it locally when it was not sent.
// The sender's name and e-mail address are edited in a small dialog and kept in the user's
// directory settings. The window cannot be closed while a file is being made or sent.

#include "app/admin/SupportFileGenerator.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The sender's details dialog; true (and the details kept) when the user confirmed.
bool EditPersonalDetails(QWidget* owner, SupportFile::PersonalDetails& details);

class frmSupportFile : public QDialog {
    Q_OBJECT

public:
    explicit frmSupportFile(QWidget* owner = nullptr);

    void cmdMakeFile_Click();
    void cmdEditPerson_Click();
    void cmdStop_Click();
    void chkLogFiles_Click();
    void ShowStatus(const QString& text);
    void HideStatus();
    void UploadOrSave();

    // The title: product, version, " Support File for " and the owner.
    static QString SupportTitle();

    bool Busy() const { return m_busy; }

    QGroupBox* fraReason = nullptr;
    QPlainTextEdit* txtReason = nullptr;
    QLabel* lblSupportIDDesc = nullptr;
    QLabel* lblSupportIDPrefix = nullptr;
    QLineEdit* txtSupportID = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* fraManual = nullptr;
    QCheckBox* chkLogFiles = nullptr;
    QLabel* lblStartDate = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QLabel* lblEndDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;
    QCheckBox* chkWendral = nullptr;
    QCheckBox* chkDirectory = nullptr;
    QCheckBox* chkDebugFiles = nullptr;
    QPushButton* cmdMakeFile = nullptr;
    QPushButton* cmdEditPerson = nullptr;
    QFrame* pnlStatus = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* prgProgress = nullptr;
    QPushButton* cmdStop = nullptr;
    SupportFile::SupportFileGenerator* SupportFileGenerator1 = nullptr;

    // Edits the sender's details (EditPersonalDetails unless a test replaces it).
    std::function<bool(QWidget*, SupportFile::PersonalDetails&)> EditDetails = EditPersonalDetails;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_busy = false;
    bool m_stop = false;
};
