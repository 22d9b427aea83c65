#pragma once
// The engine settings program's window: the installed engine and Glissey versions, and the three
// engine settings, editable only when both are installed at versions that know them.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmGlissTweak : public QWidget {
    Q_OBJECT
public:
    // Loads at once: shows the warning, reads the files (in `programFolder` when not registered)
    // and the settings.
    explicit frmGlissTweak(const QString& programFolder, QWidget* parent = nullptr);

    bool SettingsEditable() const { return m_flag; }
    void cmdSave_Click();

    QGroupBox* fraFluxtideInfo;
    QLabel* lblGlissVersionDesc;
    QLabel* lblFluxtideVersion;
    QLabel* lblGlisseyVersionDesc;
    QLabel* lblGlisseyVersion;
    QGroupBox* fraSettings;
    QLabel* lblFadeMode;
    QComboBox* comboFadeMode;
    QCheckBox* chkFlushBuffers;
    QLabel* lblFlushMSDesc;
    QLineEdit* txtFlushMS;
    QPushButton* cmdSave;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkFlushBuffers_Click();
    void changed();
    bool m_flag = false;
};
