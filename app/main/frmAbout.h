#pragma once
// The about box: the program's version, legal notice and logo, the support e-mail address and
// web page as links, and a button that starts the system information program.

#include <QDialog>
#include <QLabel>

#include <cstdint>

class QPushButton;

// A label that reports clicks (the links and the logo).
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // The product's support addresses.
    static constexpr const char* kSupportEmail = "support@veltrane.com";
    static constexpr const char* kSupportWeb = "www.veltrane.com/support";

    // The about sound is looked for in `programFolder` (the program's own folder when empty).
    explicit frmAbout(QWidget* owner = nullptr, const QString& programFolder = QString());
    ~frmAbout() override;

    ClickableLabel* picLogo = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblSupportEmailDesc = nullptr;
    ClickableLabel* lblSupportEmail = nullptr;
    QLabel* lblSupportDesc = nullptr;
    ClickableLabel* lblSupportWeb = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // The about sound file: the program folder, the program's file name without extension, ".abt".
    QString AboutSoundFile() const;
    // Whether the about sound file exists and is longer than 0 bytes.
    bool HasAboutSound() const;

    // Starts the system information program named in the registry, or says it is unavailable.
    void StartSysInfo();

    void lblSupportEmail_Click();
    void lblSupportWeb_Click();
    void picLogo_Click();

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_programFolder;
};

// Reads a registry value of an existing key: a text value without its closing NUL, a number value
// written in decimal; a value of another type leaves `value` as it was. False (value empty) when
// the key or the value is missing or the value does not fit in 1,024 bytes.
bool GetKeyValue(int32_t root, const QString& keyName, const QString& valueName, QString& value);
