#pragma once
// The "Cart Details" window: edits one cart of the cart store (its description lines and colours,
// content type and category, end type, timing markers, hook and loop, hardware tests, presenter
// notes, radio text and DAB text, copyright and web details, pictures, audio and transport files).
//
// The maker's playout adapters open it through CartEditorHooks (EditHardDiskItem), at most ten at
// a time, one per cart; it lives in the main window's area and deletes itself when it closes.
// The window edits copies of the cart's values; Apply and OK write the record and the side files
// (frmEditHDItemApply.cpp); recording, the outside editor, imports, pictures, transport files,
// deletion and erasing the last plays change the cart's files at once.
//
// Sources, by area: frmEditHDItem.cpp (lists, opening, loading, OK, Cancel), frmEditHDItemLayout.cpp
// (the controls and their places), frmEditHDItemApply.cpp (saving and the field-editing aids),
// frmEditHDItemMarkers.cpp (markers, preview strip, audition, the keys the window sees first),
// frmEditHDItemStatus.cpp (player and recorder notices, button states), frmEditHDItemAudio.cpp
// (outside editor, audio import, recording), frmEditHDItemPictures.cpp (pictures, transport
// files, deletion, last plays). The rules that need no window are in CartDetailsRules.h.
//
// While it is open the window hears every cart player and recorder notice and drives one cart
// player (EditPlayer) for audition, previews and marker setting.

#include "app/audio/Belvora_Audio.h"
#include "app/playout/CartEditorHooks.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {
struct FileDialogRequest;
}

class frmZipStatus;
class QCheckBox;
class QComboBox;
class QFrame;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace CartDetailsRules {
struct CartDetailsEntry;
enum class ApplyRefusal;
} // namespace CartDetailsRules
namespace rtf {
class RichTextBox;
}
namespace zipctl {
class ZipControl;
class UnzipControl;
} // namespace zipctl

// One box of the preview strip as DrawPreviewStrip worked it out: its place in the strip's twips
// and its colour (0x00BBGGRR).
struct PreviewStripBox {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Colour = 0;
    bool operator==(const PreviewStripBox&) const = default;
};

class frmEditHDItem : public QWidget,
                      public CartEditorHooks::iCartEditorWindow,
                      public Belvora_Audio::iPlayerNoticeReceiver {
    Q_OBJECT
public:
    explicit frmEditHDItem(QWidget* parent = nullptr);
    ~frmEditHDItem() override;
    frmEditHDItem(const frmEditHDItem&) = delete;
    frmEditHDItem& operator=(const frmEditHDItem&) = delete;

    // A new window, loaded (its load handler has run) and deleting itself when it closes.
    static frmEditHDItem* MakeNew();
    // The cart editor windows open now, in creation order.
    static std::vector<frmEditHDItem*> OpenWindows();
    // The handle the hooks hand out for the window: it forwards to the window while the window
    // lives and does nothing (cart 0) once it is gone.
    std::shared_ptr<CartEditorHooks::iCartEditorWindow> Handle();
    // Fills CartEditorHooks::CartEditors()'s OpenCartEditors and MakeCartEditor.
    static void InstallCartEditorHooks();

    // ---- iCartEditorWindow ----
    int32_t EditCartNumber() const override { return m_EditCartNumber; }
    void SetEditCartNumber(int32_t cart) override { m_EditCartNumber = cart; }
    void SetCallbackForm(iAudioCallback* callback) override;
    void LoadCartInformation() override;
    void ShowInFront() override;
    // ---- iEditHardDiskItem ----
    bool EditInformation(enEditInfo InfoType) override;
    bool PlayAudio(enPlayAudio AudioType) override;
    // ---- iPlayerNoticeReceiver (the player and recorder notices) ----
    void PlayerStatusNotice(int32_t code, int16_t player, int32_t info) override;

    // ---- Public members ----
    // The window told after a save and by Cancel (null: none). Kept with a guard when it is a Qt
    // object, so a window that closed first is not called.
    iAudioCallback* CallbackForm = nullptr;
    // The cart player for audition, previews and marker setting; 0 = no cart player.
    int16_t EditPlayer = 0;
    // The picture file last shown.
    QString LastPicName;

    // ---- Operations other code and the tests call ----
    // The button states of the play, Set and related buttons.
    void UpdateButtonStatus();
    // Brings the markers into order after one changed (0 start side, 1 end side, 2 extro), shows
    // them and redraws the strip.
    void ValidateMarkers(int16_t MarkerChange);
    // Works out the strip's boxes from the markers and repaints it.
    void DrawPreviewStrip();
    // Auditions the marker being dragged (with Auto-Preview ticked).
    void PlayCartPreview();
    // The label naming the part of the cart the preview player is in.
    void UpdatePositionPhase();
    // Rebuilds the picture list from the files.
    void UpdatePictures();
    // The boxes DrawPreviewStrip drew last (the strip paints them).
    const std::vector<PreviewStripBox>& PreviewBoxes() const { return m_previewBoxes; }
    // Whether the last Apply refused (or stopped before the record write): cmdApply's tag.
    bool ApplyRefused() const { return m_applyRefused; }

    // ---- Window state ----
    float EditAudioLength = 0;
    float EditIntroStart = 0;
    float EditIntroEnd = 0;
    float EditExtro = 0;
    float EditHookStart = 0;
    float EditHookEnd = 0;
    float EditLoopStart = 0;
    float EditLoopEnd = 0;
    uint16_t EditLoopWord = 10;
    QString EditLinkedFile;
    bool IsLoading = false;
    bool HasActivated = false;
    bool HookHighlighted = false;
    bool ExtroSetByUser = false;
    float LastShownRecordLength = 0;
    std::array<float, 2> LastRecordLevel{-1, -1};
    int32_t IntroStartX = 0;
    int32_t IntroEndX = 0;
    int32_t ExtroX = 0;
    int32_t DragMarker = 0;
    int16_t DragLastX = 0;
    int16_t ZipFileIndex = 0;
    int16_t ZipFileCount = 0;

    // ---- Controls (tests drive them) ----
    QTabWidget* tbsCartDetails = nullptr;

    // Tab 0 "General".
    QGroupBox* fraDescription = nullptr;              // "Appearance / Description:"
    std::array<QLineEdit*, 4> txtDescription{};       // 1 to 3
    QPushButton* cmdChangeForegroundColour = nullptr; // "&Text Colour"
    QPushButton* cmdChangeBackgroundColour = nullptr; // "&Back Colour"
    QGroupBox* frameTiming = nullptr;                 // "Timing Information:"
    QLabel* lblLength = nullptr;
    QLineEdit* txtLength = nullptr;
    QLabel* lblIntroStart = nullptr;
    QLabel* lblIntroEnd = nullptr;
    QLabel* lblExtro = nullptr;
    QLineEdit* mtxtIntroStart = nullptr;
    QLineEdit* mtxtIntroEnd = nullptr;
    QLineEdit* mtxtExtro = nullptr;
    QPushButton* cmdSetIntroStart = nullptr; // "Set (&/)"
    QPushButton* cmdSetIntroEnd = nullptr;   // "Set (&*)"
    QPushButton* cmdSetExtro = nullptr;      // "Set (&-)"
    QFrame* pnlSpaceRemain = nullptr;
    QLabel* Label1 = nullptr;        // "Space"
    QLabel* lblHdSpace = nullptr;    // the recording time left
    QGroupBox* fraContent = nullptr; // "Content Type/Categorisation:"
    QLabel* lblContentType = nullptr;
    QComboBox* comboContentType = nullptr;
    QLabel* lblMusCategory = nullptr; // "C&ategory:"
    QComboBox* comboMusCategory = nullptr;
    QLabel* lblEndType = nullptr;          // "E&nd Type:"
    QComboBox* imgComboEndType = nullptr;  // item data: the key "e0", "e1" ...
    std::array<QPushButton*, 2> cmdPlay{}; // 0 "&Play" (General), 1 "Play" (Timing)
    QPushButton* cmdImport = nullptr;      // "I&mport"
    QPushButton* cmdRecord = nullptr;      // "&Record"
    QPushButton* cmdEdit = nullptr;        // "E&dit"

    // Tab 1 "Timing".
    QGroupBox* fraMoreTiming = nullptr; // "More Timing Information:"
    QLabel* lblHookStartDesc = nullptr;
    QLabel* lblHookEndDesc = nullptr;
    QLineEdit* mtxtHookStart = nullptr;
    QLineEdit* mtxtHookEnd = nullptr;
    QPushButton* cmdSetHookStart = nullptr; // "Set"
    QPushButton* cmdSetHook = nullptr;      // "Set" (hook end)
    QComboBox* comboIntroStartHWLine = nullptr;
    QComboBox* comboIntroStartHWType = nullptr;
    QComboBox* comboIntroEndHWLine = nullptr;
    QComboBox* comboIntroEndHWType = nullptr;
    QComboBox* comboExtroHWLine = nullptr;
    QComboBox* comboExtroHWType = nullptr;
    QComboBox* comboHookStartHWLine = nullptr;
    QComboBox* comboHookStartHWType = nullptr;
    QComboBox* comboHookEndHWLine = nullptr;
    QComboBox* comboHookEndHWType = nullptr;
    QCheckBox* chkLoop = nullptr; // "Loop a section of this cart"
    QGroupBox* fraLooping = nullptr;
    QLabel* lblLoopStartDesc = nullptr;
    QLabel* lblLoopEndDesc = nullptr;
    QLineEdit* mtxtLoopStart = nullptr;
    QLineEdit* mtxtLoopEnd = nullptr;
    QPushButton* cmdSetLoopStart = nullptr;
    QPushButton* cmdSetLoopEnd = nullptr;
    QCheckBox* chkMaxLoop = nullptr; // "Finish the loop gracefully after"
    QLineEdit* txtMaxLoop = nullptr;
    QCheckBox* chkLoopJump = nullptr;   // "Jump to Loop End when user finishes."
    QPushButton* cmdPlayHook = nullptr; // "Play Hook"

    // Tab 2 "Notes".
    rtf::RichTextBox* rtxtNotes = nullptr;
    QLineEdit* txtRadiotext = nullptr;
    rtf::RichTextBox* rtxtDAB = nullptr;

    // Tab 3 "Copyright".
    QLineEdit* txtProductTitle = nullptr;
    QLineEdit* txtMusicTitle = nullptr;
    QLineEdit* txtComposer = nullptr;
    QLineEdit* txtPublisher = nullptr;
    QLabel* lblRecordNumber = nullptr;
    QLineEdit* txtRecordNumber = nullptr;
    QLineEdit* txtMusicDuration = nullptr;
    QLineEdit* txtTotalDuration = nullptr;
    QLineEdit* txtPerformer = nullptr;
    QLineEdit* txtRecordLabel = nullptr;
    QComboBox* listCopyrightCode = nullptr;
    QPushButton* cmdCopyMusicTitle = nullptr;
    QPushButton* txtCopyProductTitle = nullptr; // a button, as named
    QPushButton* cmdCopyPerformer = nullptr;
    QPushButton* cmdCopyTotalDuration = nullptr;

    // Tab 4 "Internet".
    QLineEdit* txtArtistWebLink = nullptr;
    QPlainTextEdit* txtWebNotes = nullptr;
    QLineEdit* txtOnlineStoreRef = nullptr;
    QLineEdit* txtOtherReference = nullptr;

    // Tab 5 "Picture".
    QListWidget* listPictures = nullptr;
    QLabel* imgPicture = nullptr;
    QPushButton* cmdImportPicture = nullptr; // "Import Pic"
    QPushButton* cmdClearPic = nullptr;      // "Remove"
    QPushButton* cmdMovePicUp = nullptr;     // "Move Up"
    QPushButton* cmdMovePicDown = nullptr;   // "Move Down"

    // Tab 6 "Other".
    QGroupBox* fraTransport = nullptr;         // "Transport File Options:"
    QPushButton* cmdExportTransport = nullptr; // "Export a Belvora Transport File"
    QPushButton* cmdImportTransport = nullptr; // "Import a Belvora Transport File"
    QGroupBox* fraMiscellaneous = nullptr;     // "Miscellaneous:"
    QPushButton* cmdEraseLastPlays = nullptr;  // "Erase the 'Last Played' Information"

    // Outside the tabs.
    QFrame* pnlPreviewBorder = nullptr;
    QWidget* picPreview = nullptr; // the preview strip (painted from PreviewBoxes())
    QLabel* lblAudioPosition = nullptr;
    QFrame* lineAudioPosition = nullptr;
    QFrame* pnlRecordingLevels = nullptr;
    QLabel* picRecorderLeftLevel = nullptr;
    QLabel* picRecorderRightLevel = nullptr;
    QFrame* picRecordingTriggerLevel = nullptr;
    QCheckBox* chkAutoPreview = nullptr; // "Auto-Preview"
    QPushButton* cmdApply = nullptr;     // "&Apply"
    QPushButton* cmdDelete = nullptr;    // "&Delete"
    QPushButton* cmdOK = nullptr;        // "OK"
    QPushButton* cmdCancel = nullptr;    // "Cancel"
    QLabel* pnlAudioEditorRunning = nullptr;
    // The zip and unzip controls of a transport operation (only while one runs).
    std::shared_ptr<zipctl::ZipControl> dzip;
    std::shared_ptr<zipctl::UnzipControl> duzip;

    // ---- Event handlers (the buttons' clicks call them; tests call them too) ----
    // Opening, loading and closing.
    void ClearCartDetails();
    void comboContentType_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Saving and the field-editing aids.
    void cmdApply_Click();
    void cmdCopyMusicTitle_Click();
    void txtCopyProductTitle_Click();
    void cmdCopyPerformer_Click();
    void cmdCopyTotalDuration_Click();
    void cmdChangeBackgroundColour_Click();
    void cmdChangeForegroundColour_Click();
    void txtMaxLoop_Change();
    void txtMusicTitle_Change();
    // The type list beside the line list follows it (enabled when a line is chosen).
    void HardwareLine_Change(QComboBox* line);
    // Markers and audition.
    void cmdSetIntroStart_Click();
    void cmdSetIntroEnd_Click();
    void cmdSetExtro_Click();
    void cmdSetHookStart_Click();
    void cmdSetHook_Click();
    void cmdSetLoopStart_Click();
    void cmdSetLoopEnd_Click();
    void cmdPlay_Click(int Index);
    void cmdPlayHook_Click();
    void chkLoop_Click();
    void chkLoopJump_Click();
    void chkMaxLoop_Click();
    // A typed time box (one of the seven marker boxes) changed.
    void MarkerText_Change(QLineEdit* box);
    // The strip's mouse, x and y in its twips; button 1 left, 2 right.
    void picPreview_MouseDown(int Button, int32_t X, int32_t Y);
    void picPreview_MouseMove(int Button, int32_t X, int32_t Y);
    void picPreview_MouseUp(int Button, int32_t X, int32_t Y);
    // The window's key press before its controls (key code, Shift 1, Ctrl 2, Alt 4): true when
    // the key was used up.
    bool Form_KeyDown(int KeyCode, int Shift);
    // Player and recorder status.
    void DrawRecordingLevels();
    // The level bars empty, as before a recording's first level.
    void ClearRecordingLevels();
    void UpdateRecordingSpace();
    // Outside audio editor, audio import and recording.
    void cmdEdit_Click();
    void cmdImport_Click();
    void cmdRecord_Click();
    // Pictures, transport files, deletion and last plays.
    void listPictures_Click();
    void cmdImportPicture_Click();
    void cmdClearPic_Click();
    void cmdMovePicUp_Click();
    void cmdMovePicDown_Click();
    void cmdExportTransport_Click();
    void cmdImportTransport_Click();
    void dzip_ZipMajorStatus(const QString& ItemName, int Percent, bool& Cancel);
    void dzip_ZipMinorStatus(const QString& ItemName, int Percent, bool& Cancel);
    void duzip_UnZipMajorStatus(const QString& ItemName, int Percent, bool& Cancel);
    void duzip_UnZipMinorStatus(const QString& ItemName, int Percent, bool& Cancel);
    void cmdDelete_Click();
    void cmdEraseLastPlays_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void BuildLayout();
    // The layout's steps: the tabs' pages in their order, then what lies outside the tabs.
    void BuildGeneralTab();
    void BuildTimingTab();
    void BuildNotesTab();
    void BuildCopyrightTab();
    void BuildInternetTab();
    void BuildPictureTab();
    void BuildOtherTab();
    void BuildPreviewStrip(QVBoxLayout* outer);
    void BuildButtons(QVBoxLayout* outer);
    void BuildEditorRunningPanel();
    void ConnectHandlers();
    void FillLists();
    void FillHardwareLists();
    // Unloads: forgets the cart and closes the window (OK and Cancel).
    void Unload();
    // Tells CallbackForm that the cart changed (errors ignored, nothing without a callback).
    void TellCallback();
    void ReleaseCallback();
    // The preview player holds this cart / is empty; the recorder holds this cart / records.
    bool PlayerHoldsCart() const;
    bool PlayerIsEmpty() const;
    bool RecorderHoldsCart() const;
    bool CartIsRecording() const;
    // Who records the cart when this program's recorder does not (another program, another
    // computer, a recording cut short and not settled): "being recorded by …"; empty when no
    // such recording. Until it is settled the window writes nothing of the cart.
    QString RecordedElsewhere() const;
    // True, after telling the user, when the cart is being recorded elsewhere (asked now): the
    // commands that write the cart then do nothing.
    bool RefusedAsRecordedElsewhere();
    // The commands that write the cart off while the last load found it recorded elsewhere; on
    // a later load that finds it settled, given back to their own rules.
    void ShowWritable();
    // Seconds of the preview player's position.
    float PlayerPosition() const;
    int16_t PlayVolume() const;
    // The strip's inner width and height in twips.
    int32_t StripWidth() const;
    int32_t StripHeight() const;
    void PaintPreviewStrip();
    void SetMarkerBox(QLineEdit* box, float seconds);
    // Enables a list or box and gives it the window background, or disables it with the button
    // face.
    static void SetEnabledColour(QWidget* control, bool enabled);
    // Seeks the preview player to a place in the file (the player counts from the audio start).
    void SeekInFile(float seconds);
    // The shared shape of the timing and hook Set buttons, and of the two loop Set buttons.
    void SetMarkerButton(float& marker, int16_t change, float seekBefore, bool seek, int32_t playerMarker,
                         bool clampToAudio);
    void SetLoopButton(bool start);
    // A marker the user set (typed, dragged or marked), as it stands: while the cart is being
    // recorded into it belongs to the recording, else it is the user's until the next load or save.
    void NoteUserMark(float& marker);
    // Loads every tab again from the store; a field or marker the user changed since the window
    // last loaded or saved keeps the user's value (the first activation and a closed recording).
    void ReloadKeepingTyped();
    // A recording into the cart closed: loads every tab again from the store (what the recording
    // stored, or the old record and files put back), keeping what the user changed, and the
    // markers marked during a recording that was kept.
    void ShowRecordedCart(bool kept);
    // The fields the store fills (the markers aside, which follow their own rule): each one's value
    // as a variant and the way to put a value back.
    struct StoredField {
        std::function<QVariant()> Read;
        std::function<void(const QVariant&)> Write;
    };
    std::vector<StoredField> StoredFields();
    // Notes the fields' values as the store's, and the record the window would write untouched:
    // after a load and after a save.
    void RememberStoredValues();
    // Select-all on focus (and the OK default while the web notes have the focus).
    void SelectOnFocus(QWidget* control, bool focusIn);
    // Tells why Apply refuses the entry (the tab and the control to correct shown); false when
    // nothing refuses it.
    bool ShowApplyRefusal(CartDetailsRules::ApplyRefusal refusal);
    // The steps of loading the cart: the record shown, the side files' notes, the information
    // file's details.
    void ShowCartRecord(Belvora_Cart_Routines::CartRecord& cart, bool audioRead);
    void LoadNoteFiles(const QString& base);
    void LoadInformationFile();
    // What Apply reads from the controls and the window state.
    CartDetailsRules::CartDetailsEntry Entry() const;
    // The colour dialog for the description lines' text or back colour.
    void ChooseDescriptionColour(QPalette::ColorRole role);
    // Enter and Escape in the description lines; true when used.
    bool DescriptionKey(QWidget* control, QKeyEvent* key);
    // Asks before an import erases the cart; true when the user says yes.
    static bool ConfirmCartErase();
    // Shows a file dialog with Cancel raised as error 32755; false (the error cleared) on Cancel.
    static bool AskForFile(bool save, ui::FileDialogRequest& request, QWidget* owner);
    // Shows the zip progress window with the hourglass and the file counters at zero.
    frmZipStatus* ShowZipStatus();

    int32_t m_EditCartNumber = 0;
    QPointer<QObject> m_callbackGuard;
    bool m_callbackIsObject = false;
    bool m_applyRefused = false;
    bool m_closingByCommand = false;
    bool m_settingBoxes = false;
    // RecordedElsewhere() as the last load found it, and whether the window shows it read-only.
    QString m_recordedElsewhere;
    bool m_readOnly = false;
    std::vector<PreviewStripBox> m_previewBoxes;
    // The markers marked by hand during the current recording into the cart.
    std::vector<float*> m_recordingMarks;
    // The markers the user set outside a recording since the window last loaded or saved, with
    // the value each was given.
    std::vector<std::pair<float*, float>> m_userMarks;
    // The values of StoredFields() as the window last loaded or saved them.
    std::vector<QVariant> m_storedValues;
    // The fields of StoredFields() the user changed that a reload kept (cleared by a load or a
    // save of the user's values).
    std::vector<bool> m_typedFields;
    // The record a save would have written then (none before the first load): a field a save
    // would still write so keeps the stored value.
    std::optional<Belvora_Cart_Routines::CartRecord> m_shownRecord;
    QMdiSubWindow* m_frame = nullptr;
    bool m_placed = false;
    std::shared_ptr<CartEditorHooks::iCartEditorWindow> m_handle;
};
