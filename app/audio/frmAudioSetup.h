#pragma once
// The "Audio Setup" dialog: how many cart players this workstation has and which sound card each
// uses, the order in which players are used, the instant-cart, editing and recording players,
// playback volumes and ducking, the segue fire level, the recording format, the audio editor, how
// the cart store keeps its cart lists and the engine's buffer and debug options.
//
// It shows what the cart store's settings (WendralSettings()) and the players' table hold; OK
// stores the edited values in memory and writes them into the profile's ini file and the cart
// store's Wendrl.ini. The running players and recorder are not made again: the number of players,
// their sound cards, the recording device, the engine buffers and the debug mode apply from the
// next start.
//
// The dialog is made once per run (Instance()) and stays in being, hidden, between showings, so a
// later showing finds what the controls held when it was last hidden. OK, Cancel, Esc and the
// close box hide it.
//
// Input that is no number, or does not fit, in a number box counts as 0 and each volume is kept
// within 0 to 100; a failed write of the settings files is reported once, naming the keys, and the
// dialog stays open.

#include "platform/audio/WaveFormat.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QVBoxLayout;

class frmAudioSetup : public QDialog {
    Q_OBJECT
public:
    // `engineSettingsFolder` names where the engine settings program is looked for (empty: the
    // program's folder).
    explicit frmAudioSetup(QWidget* owner = nullptr, const QString& engineSettingsFolder = QString());
    ~frmAudioSetup() override;

    // The run's one dialog, made (and loaded) on first use.
    static frmAudioSetup* Instance();

    // Enables the six sound card lists of the players in use under manual assignment.
    void UpdateCartPlayersLists();
    // The reduced layout: the cart volumes in place of the playback volumes, the instant-cart and
    // fade settings unavailable.
    bool LimitedMode() const { return m_limitedMode; }
    void SetLimitedMode(bool value);
    // Writes the audio settings held in memory into the profile's ini file and Wendrl.ini; the
    // keys whose write failed.
    QStringList WriteLocalInformation(const QString& iniFile);

    // OK and Cancel as their buttons do them; OK answers whether the settings were stored.
    bool Accept();
    void CancelDialog();
    // The format of new recordings as the dialog holds it.
    const audio::WaveFormat& RecordingFormat() const { return m_format; }
    void SetRecordingFormat(const audio::WaveFormat& format);
    // The file whose presence enables the engine settings button.
    // The engine settings program the "engine settings" button starts: the file of the folder
    // given at construction, or of the program's folder.
    QString EngineSettingsProgram() const;

    // ---- Controls (tests drive them) ----
    QTabWidget* tabPages = nullptr;
    QLineEdit* txtNumberCartPlayers = nullptr;
    QRadioButton* optCartPlayerAutoMode = nullptr;
    QRadioButton* optCartPlayerManualMode = nullptr;
    std::array<QComboBox*, 7> listCartPlayer{}; // 1 to 6
    std::array<QLabel*, 7> lblCartPlayer{};
    QLabel* lblICPlayer = nullptr;
    QComboBox* listICPlayer = nullptr;
    QComboBox* listRecordPlayer = nullptr;
    QCheckBox* chkPlayersAsToolbars = nullptr;

    QGroupBox* fraPlaybackVolumes = nullptr;
    QLineEdit* txtGeneralVolume = nullptr;
    QRadioButton* optSweeper = nullptr;
    QLineEdit* txtSweeperVol = nullptr;
    QLabel* lblSweeperPercent = nullptr;
    QRadioButton* optDucking = nullptr;
    QLineEdit* txtDuckVolume = nullptr;
    QLabel* lblDuckPercent = nullptr;
    QGroupBox* fraCartVolumes = nullptr;
    QLineEdit* txtCartVolume = nullptr;
    QLineEdit* txtCartGroupVolume = nullptr;
    QLineEdit* txtAdvertVolume = nullptr;
    QLabel* lblFade1 = nullptr;
    QLineEdit* txtFadePercent = nullptr;
    QLabel* lblFade2 = nullptr;
    QCheckBox* chkPlayInstant = nullptr;
    QGroupBox* fraUsageOrder = nullptr;
    QLabel* lblFirstPlayerOrder = nullptr;
    QComboBox* listFirstPlayerOrder = nullptr;
    QLabel* lblLastPlayerOrder = nullptr;
    QComboBox* listLastPlayerOrder = nullptr;
    QCheckBox* chkOnlyAllowEjectStoppedCarts = nullptr;

    QLineEdit* txtAudioEditor = nullptr;
    QPushButton* cmdSelectAudioEditor = nullptr;
    QComboBox* listEditPlayer = nullptr;
    QCheckBox* chkRunEditorIdleSpeed = nullptr;
    QSlider* sldEditPriority = nullptr;
    QLabel* lblAudioFormat = nullptr;
    QPushButton* cmdSelectAudioFormat = nullptr;
    QCheckBox* chkAllowDifferentFormat = nullptr;
    QCheckBox* chkRecordLocal = nullptr;

    QCheckBox* chkMaintainLegacy = nullptr;
    QCheckBox* chkUseIndividualCartFiles = nullptr;
    QCheckBox* chkLockPlayerWhenRecording = nullptr;
    QComboBox* comboRecordingLockPlayer = nullptr;
    QCheckBox* chkUseLargeFSBuffers = nullptr;
    QPushButton* cmdCheckVCACHE = nullptr;
    QComboBox* comboDebug = nullptr;
    QPushButton* cmdGlissTweak = nullptr;
    QCheckBox* chkUseLegacyCopyMode = nullptr;
    QCheckBox* chkUseCopyrightInCartChunk = nullptr;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QString m_engineSettingsFolder;
    void BuildPages();
    // The pages in their order, the buttons below them and what the controls do.
    void BuildCartPlayersPage();
    void BuildPlaybackPage();
    void BuildRecordingPage();
    void BuildAdvancedPage();
    void BuildButtons(QVBoxLayout* outer);
    void ConnectRules();
    void LoadValues();
    void NumberOfPlayersChanged();
    void DuckingChosen();
    void LockChanged();
    void ChooseEditor();
    void ChooseFormat();
    void ShowFormatDescription();
    void HideDialog();
    int32_t NumberOfPlayers() const;

    audio::WaveFormat m_format;
    bool m_limitedMode = false;
    QString m_marker;
    bool m_inPlayersRule = false;
};
