#pragma once
// The "Import Audio" wizard: seven steps that collect WAV and transport files, how their names
// become cart description lines, where their cart numbers come from, whether their audio is
// converted, and which carts of the cart store already resemble them; Finish imports them
// (ImportRun). The window is not modal; it deletes itself when it closes.

#include "app/audio/importwizard/ImportWizardRun.h"
#include "app/audio/importwizard/iImportWizard.h"
#include "platform/audio/WaveFormat.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class clsHandler;

class frmWizard : public QWidget, public iImportWizard {
public:
    explicit frmWizard(QWidget* parent = nullptr);
    ~frmWizard() override;
    static frmWizard* MakeNew();

    void SetImportHandler(std::unique_ptr<clsHandler> handler) override;
    clsHandler* ImportHandler() const { return clsImportHandler.get(); }
    // Tests answer the handler's calls in place of a clsHandler.
    void SetHandlerCalls(importwizard::ImportHandlerCalls calls);

    // ---- Steps and navigation
    static constexpr int16_t kSteps = 7;
    void ShowStep(int16_t step);
    void UpdateNavButtons(int16_t step);
    void SetStepCaption(int16_t step);
    void UpdateCartPreview(int16_t PreviewIndex);
    void IncompleteData(int16_t nIndex);
    int16_t CurrentStep = 0;
    bool FinishAllowed = false;

    // ---- Files
    void AddFileToList(const QString& fullPath);
    void BuildFinalList();
    // Takes the file off the file list, the final list and the tree (a key missing in one is
    // passed over).
    void RemoveFile(const QString& key);
    const std::vector<importwizard::ImportFileEntry>& Files() const { return m_files; }
    QString GetImportPath() const;
    void SaveImportPath(const QString& folder);
    importwizard::InterpretOptions InterpretOptions() const;

    // ---- The import and the scan
    bool ImportFiles();
    void cmdScanCurrentWall_Click();
    void treeMatchingCarts_DblClick();
    bool Busy() const { return m_running || m_scanning; }

    // ---- Handlers of the controls
    void cmdNav_Click(int index);
    void chkSkipIntro_Click();
    void cmdAddDirectory_Click();
    void cmdAddFiles_Click();
    void lvwFiles_DblClick();
    void lvwFinal_DblClick();
    void comboSeparator_Change();
    void optDontInterpret_Click();
    void optInterpret_Click();
    void optAssignCartNumbers_Click();
    void optUseFilenameNumber_Click();
    void optLeaveAudioFormat_Click();
    void optResampleFile_Click();
    void cmdSelectAudioFormat_Click();

    audio::WaveFormat TargetFormat;

    // ---- Controls
    QLabel* picStep = nullptr;
    QStackedWidget* stackSteps = nullptr;
    std::array<QWidget*, kSteps> fraStep{};
    std::array<QLabel*, kSteps> lblTitle{};
    std::array<QLabel*, kSteps> lblStep{};
    std::array<QLabel*, kSteps> lblNotes{};
    std::array<QPushButton*, 5> cmdNav{};
    QCheckBox* chkSkipIntro = nullptr;
    QPushButton* cmdAddDirectory = nullptr;
    QPushButton* cmdAddFiles = nullptr;
    QTreeWidget* lvwFiles = nullptr;
    QCheckBox* chkDeleteOriginal = nullptr;
    QRadioButton* optDontInterpret = nullptr;
    QRadioButton* optInterpretLine1Line2 = nullptr;
    QRadioButton* optInterpretLine2Line1 = nullptr;
    QLabel* lblInterpretFilenameDesc = nullptr;
    QLabel* lblSeparator = nullptr;
    std::array<QComboBox*, 3> comboSeparator{}; // 1 and 2
    QFrame* fraPreview = nullptr;
    QLabel* lblPreviewFileName = nullptr;
    QLabel* lblPreviewCartNumber = nullptr;
    std::array<QLabel*, 4> lblPreviewCartDescription{}; // 1 to 3
    QRadioButton* optUseFilenameNumber = nullptr;
    QRadioButton* optAssignCartNumbers = nullptr;
    QLabel* lblCartStart = nullptr;
    QLineEdit* txtCartStartNumber = nullptr;
    QPushButton* cmdSelectStartCart = nullptr;
    QCheckBox* chkOverwriteCarts = nullptr;
    QRadioButton* optLeaveAudioFormat = nullptr;
    QRadioButton* optResampleFile = nullptr;
    QFrame* frameNewAudioFormat = nullptr;
    QLabel* lblAudioFormat = nullptr;
    QPushButton* cmdSelectAudioFormat = nullptr;
    QCheckBox* chkCheckChunkInfo = nullptr;
    QPushButton* cmdScanCurrentWall = nullptr;
    QProgressBar* progScanForMatch = nullptr;
    QTreeWidget* treeMatchingCarts = nullptr;
    QTreeWidget* lvwFinal = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSteps();
    // The steps' own controls in their order (each into its panel's body), the navigation and
    // what the controls do.
    void BuildIntroductionStep(QVBoxLayout* body);
    void BuildFilesStep(QVBoxLayout* body);
    void BuildInterpretationStep(QVBoxLayout* body);
    void BuildCartNumbersStep(QVBoxLayout* body);
    void BuildAudioFormatStep(QVBoxLayout* body);
    void BuildScanStep(QVBoxLayout* body);
    void BuildFinalStep(QVBoxLayout* body);
    void BuildNavigation();
    void ConnectSteps();
    void Load();
    bool NextAllowed(int16_t step) const;
    void SetRunning(bool running);
    void SetSeparatorsEnabled(bool enabled);
    void SetStartCartEnabled(bool enabled);
    static QTreeWidgetItem* FindKey(QTreeWidget* list, const QString& key);
    void RemoveTreeKey(const QString& key);
    void AddMatch(const QString& fileKey, const QString& fileName, int32_t cart,
                  const Belvora_Cart_Routines::CartRecord& record);

    std::unique_ptr<clsHandler> clsImportHandler;
    importwizard::ImportHandlerCalls m_testCalls;
    bool m_testCallsSet = false;
    std::vector<importwizard::ImportFileEntry> m_files;
    bool m_running = false;
    bool m_scanning = false;
    bool m_closeRequested = false;
};
