#pragma once
// The Audio Browser: a child window that looks through the audio items (carts) of the primary
// playout system and acts on them. It shows one page of hard-disk item controls as a grid
// (4 columns of 5) or as a single column of ten one-line items, or a list of every item of a
// reference range with report columns. One hidden instance serves the other windows as the audio
// item picker (MiniBrowserMode).
//
// The window is split over several files: the window itself, its layouts, paging, keys, mouse
// and drag (frmAudioBrowser*.cpp), the listing (frmAudioBrowserListing.cpp), the commands
// (frmAudioBrowserCommands.cpp) and the exports and printing (frmAudioBrowserExports.cpp). The
// members below that the listing and the commands use are public so that tests drive them
// without the window's pointer events.

#include "app/common/ChildWindowCommands.h"
#include "app/common/ItemDrag.h"
#include "app/common/WindowInterfaces.h"
#include "classes/iAudioCallback.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;
class QKeyEvent;
class HardDiskItem;
class WindowSizeLimiter;
class clsHandler;
class clsHardDiskItem;
class iPlayoutSystem;
class frmAudioBrowser;
class frmAudioBrowserAdvancedSearch;
class frmAudioBrowserFilterOptions;
namespace audiobrowser {
struct FilterSettings;
struct WalkHooks;
struct WalkOutcome;
struct WalkRequest;
} // namespace audiobrowser
namespace zipctl {
class ZipControl;
}

// The search texts of the browser windows' search boxes for the rest of the run: slots 1 to 32
// (index 0 unused), shared by every browser window and never stored.
std::array<QString, 33>& AudioSearchHistory();

// The word for one audio item: the playout system's word ("Cart"), "H/Disk" when it has none.
QString HDItemWord();

// A toolbar button of the browser, by key: its action (its menu when it has one).
struct AudioBrowserButton {
    QString Key;
    QAction* Action = nullptr;
    QMenu* Menu = nullptr;
    bool NeedsSelection = false; // tagged "edit": enabled only while items are selected
};

class frmAudioBrowser : public QWidget, public ChildWindowCommands, public iAudioCallback, public iAudioBrowser {
    Q_OBJECT
public:
    explicit frmAudioBrowser(QWidget* parent = nullptr);
    ~frmAudioBrowser() override;

    // A new window, loaded and deleting itself when closed (the program's maker of browsers).
    static frmAudioBrowser* MakeNew();

    // ---- Public variables read and written by other windows ----
    int32_t CheckCartMode = 0; // 0 all, 1 not in the database, 2 by category, 3 music not in, 4 discrepancy
    int32_t SongCategory = -1;
    int32_t LinkCategory = -1;
    bool ExcludeSongCategory = false;
    bool ExcludeLinkCategory = false;
    float StartLength = -1; // length range in seconds; -1 and -1 when off
    float EndLength = -1;
    float OversizeExtroLength = 0; // seconds; 0 when off
    int16_t IncorrectLengths = 0;  // 1: only items with timing discrepancies
    int16_t FixDiscrepancies = 0;  // 1: correct them
    int32_t LastModifiedAfter = 0; // day numbers (day 0 is 30 December 1899); 0 when off
    int32_t LastModifiedBefore = 0;
    int16_t NotPlayedRecently = 0; // days; 0 when off
    int16_t AudioFormatMode = 0;   // 0 all, 1 linear, 2 compressed, 3 not of the rate and channels below
    int32_t AudioSampleRate = 0;
    int16_t AudioChannels = 0;

    // ---- iAudioBrowser ----
    void SetMiniBrowserMode(bool on) override;
    bool MiniBrowserMode() const override { return bMiniBrowserMode; }
    void SetCheckCartMode(int32_t mode) override { CheckCartMode = mode; }
    // Picker results: the reference chosen by the last pick (empty after a cancel), the same as
    // HDReference, which a modal caller may preset; Cancelled is true after a cancel.
    QString Tag() const override { return m_tag; }
    QString HDReference() const override { return m_hdReference; }
    void SetHDReference(const QString& reference) override { m_hdReference = reference; }
    bool Cancelled() const override { return m_cancelled; }
    // Shows the page that holds the reference (or the list from it) and highlights it.
    void JumpToItem(const QString& HDRef) override;
    // Lists the items of the range or search (frmAudioBrowserListing.cpp).
    void DisplayHDItems() override;

    // ---- iAudioCallback ----
    void HardDiskItemUpdated(const QString& HDRef) override;

    // ---- ChildWindowCommands (frmAudioBrowserExports.cpp) ----
    bool CanPrint(bool& result) override;
    bool PrintInfo() override;

    // ---- Exports (frmAudioBrowserExports.cpp), of the given selection ----
    // One transport file an item, in a folder the user chooses.
    void ExportTransportFiles(const QStringList& selection);
    // A copy of each item's audio file, in a folder the user chooses.
    void ExportWavFiles(const QStringList& selection);
    // Copy and pack in place of the shell's copy and the cart store's routine (tests); empty: those.
    std::function<int32_t(const QString& source, const QString& target, const QString& title)> ExportCopyFile;
    std::function<bool(int32_t cart, const QString& fileName, zipctl::ZipControl* zip, QString& error)>
        ExportCreateTransport;

    // ---- The window ----
    // Switches the display mode (0 grid, 1 single row, 2 list); SetToolbar presses its button.
    void SetDisplayMode(int32_t NewMode, bool SetToolbar);
    int32_t GetDisplayMode() const { return DisplayMode; }
    // Does nothing.
    void UpdateDisplay() {}
    // Picker: picks a reference (hides the window) or cancels.
    void PickReference(const QString& reference);
    void CancelPick();
    // Unloads the window (code, not the user: the picker closes too).
    void Unload();
    // The navigation toolbar's buttons: "jump", "backward", "forward".
    void NavigationClicked(const QString& key);
    // The filter options dialog of the song and link display buttons' "Advanced" entry: true
    // when it was answered (the filter settings then hold its answers).
    bool RunFilterOptions();
    // The advanced search dialog, pre-filled from the settings; true when OK wrote them.
    bool RunAdvancedSearch();
    // Stores the search box's texts in AudioSearchHistory (the listing calls it at its end).
    void SaveSearchHistory();

    // ---- Paging, keys, mouse and drag ----
    void PageForward();
    void PageBackward();
    // Highlights item control `index` (1-based; 0 clears the highlight).
    void HighlightItem(int32_t index);
    // The reference a press at this point of the window would drag, or empty.
    QString DragReferenceAt(QWidget* source) const;

    // ---- Listing (frmAudioBrowserListing.cpp) ----
    void UpdateSelectionCommands();
    void UpdateSelectedCount();
    void UpdateDatabaseFilterButtons();
    void SetCartsMustHave(int32_t index, bool on);
    void SetCartsCantHave(int32_t index, bool on);
    bool HDItemInDatabase(const QString& HDRef);
    // The filter members and property lists as one record (what the listing tests items by).
    audiobrowser::FilterSettings CurrentFilterSettings() const;

    // ---- Commands (frmAudioBrowserCommands.cpp) ----
    // Runs the command of a toolbar button or menu entry by its key.
    void DoCommand(const QString& key);
    // The references of the selected rows (list) or of the highlighted control (grid, single row).
    QStringList GetSelectedReferences() const;
    // Opens the import wizard (or brings it forward) with a new handler of its own.
    void OpenImportWizard();
    // Moves or copies the selection to a block of references from one the user enters.
    void BlockMoveCopy(bool bMove);
    // Deletes the selection after four confirmations and the question about their cards.
    void DeleteSelectedItems();
    // Opens or makes the song or link cards of the selection as the mass import dialog says.
    void ImportSelectedItems();
    // Points the songs and links whose audio reference holds a selected item's title at the item.
    void RelinkItemsByTitle();
    // Sets the background and text colours of the selected items to two colours the user chooses.
    void ChangeColours();
    // Rewrites the cart chunk of the selected items' audio files.
    void UpdateCartChunks();
    // The song ("displaysongs") or link filter switched on or off.
    void ToggleDatabaseFilter(bool songs);

    // ---- Window state the listing and the commands share ----
    int32_t DisplayMode = 2;
    bool bMiniBrowserMode = false;
    int32_t ItemsPerPage = 0;
    int32_t SelectedItemIndex = 0;
    QString SelectedReference;
    double DragStartX = 0;
    double DragStartY = 0;
    bool bBusy = false;
    bool bStopRequested = false;
    bool bClosing = false;
    bool bAnimationAvailable = false;
    bool bAnimationPlaying = false;
    bool bAllItemsDisplayed = false;
    bool bScanCompleted = false;
    QString FirstDisplayedReference;
    QString LastDisplayedReference;
    bool bDisplayBackwards = false;
    std::unique_ptr<clsHandler> Handler;
    // The import wizard this browser opened, while it is open.
    QPointer<QWidget> ImportWizard;
    int16_t ZipFileNumber = 0;
    int16_t ZipFileCount = 0;
    bool bDisplaying = false;
    // The properties an item must have or must not have, entries 1 to 34 (index 0 unused).
    std::array<bool, 35> CartsMustHave{};
    std::array<bool, 35> CartsCantHave{};

    // ---- Controls ----
    QToolBar* toolButtons = nullptr;
    QToolBar* toolSearch = nullptr;
    QToolBar* toolNavigation = nullptr;
    QWidget* hovImport = nullptr;
    // The toolbar's import button, watched so that the hover button follows it wherever the
    // toolbar lays it out (buttons shown or hidden before it move it).
    QWidget* m_importButton = nullptr;
    QLabel* pnlFind = nullptr;
    QComboBox* comboSearch = nullptr;
    QWidget* picJumpTo = nullptr;
    QLabel* lblJumpTo = nullptr;
    QLineEdit* txtJumpTo = nullptr;
    QWidget* picHDRange = nullptr;
    QLabel* lblRangeDesc = nullptr;
    QLineEdit* txtHDRangeStart = nullptr;
    QLabel* lblHDRangeToDesc = nullptr;
    QLineEdit* txtHDRangeEnd = nullptr;
    QWidget* displayArea = nullptr;
    QTreeWidget* lvwHDItems = nullptr;
    // The item controls, 1-based (index 0 unused); created on the first layout that needs them.
    std::vector<HardDiskItem*> hdItem;
    QFrame* shpHighlight = nullptr;
    QWidget* picLoading = nullptr;
    QWidget* pnlAnimation = nullptr;
    QLabel* lblLoading = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QLabel* StatusPanel2 = nullptr;
    QProgressBar* prgProgress = nullptr;
    QTimer* tmrUpdateSelectedCount = nullptr;
    WindowSizeLimiter* HWndGrab1 = nullptr;

    // A list row's key ("c" followed by the item's reference) is kept in column 0 under this role;
    // the row's reference is the key from its second character on.
    static constexpr int kRowKeyRole = Qt::UserRole;
    static QString RowKey(const QTreeWidgetItem* row);
    static QString RowReference(const QTreeWidgetItem* row);
    static void SetRowKey(QTreeWidgetItem* row, const QString& key);

    // Run the filter dialogs in place of their modal show (tests answer them); empty: shown.
    std::function<void(frmAudioBrowserFilterOptions& dialog)> FilterOptionsRunner;
    std::function<void(frmAudioBrowserAdvancedSearch& dialog)> AdvancedSearchRunner;
    // Runs a drag in place of the platform's (tests); empty: a real drag.
    std::function<void(const ItemDrag::Item& item)> DragRunner;
    // The last drag started.
    ItemDrag::Item LastDrag() const { return m_lastDrag; }

    // Key handling of the window (true when the key was used); the window sees keys before its
    // controls.
    bool HandleWindowKey(QKeyEvent* event);

    // The toolbar buttons and menu entries by key.
    AudioBrowserButton* Button(const QString& key);
    QAction* MenuEntry(const QString& key);
    // Shows or hides a button (its action) by key; enables or disables it.
    void SetButtonVisible(const QString& key, bool visible);
    void SetButtonEnabled(const QString& key, bool enabled);
    bool ButtonVisible(const QString& key);
    bool ButtonEnabled(const QString& key);
    bool ButtonPressed(const QString& key);
    void SetButtonPressed(const QString& key, bool pressed);
    // Panel 1 of the status bar.
    void SetStatusText(const QString& text);
    QString StatusText() const;

    // The item shown by control `index` (null when empty).
    std::shared_ptr<clsHardDiskItem> ItemOf(int32_t index) const;

    // Lays the display out for the mode (every resize calls it).
    void ArrangeControls();
    void ArrangeItemDisplay();

signals:
    // A pick or a cancel hid the picker.
    void PickFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void BuildToolbars();
    void BuildDisplay();
    void RewriteToolbarTexts();
    void OnButtonClicked(const QString& key);
    void OnMenuClicked(const QString& buttonKey, QAction* entry);
    void OnJumpTextChanged();
    void RunExport(const QStringList& selection, const QString& startText, bool transport, const QString& folder);
    // The listing's steps (frmAudioBrowserListing.cpp): the search box settled (its search text
    // returned), the walk's request, the controls made ready, the walk's hooks, the commands a
    // listing disables, and the placing of what was found.
    QString SettleSearchEntries();
    audiobrowser::WalkRequest ListingRequest(bool list, const QString& search);
    void PrepareListing(bool list);
    audiobrowser::WalkHooks ListingHooks();
    void SetListingButtonsEnabled(bool enabled);
    void PlaceFound(const audiobrowser::WalkOutcome& outcome, bool list);

public:
    // The item controls' events (tests call them as the controls do; points in twips).
    void OnItemPressed(int32_t index, int16_t button, double x, double y);
    void OnItemMoved(int32_t index, int16_t button, double x, double y);
    void OnItemDoubleClicked(int32_t index);
    void OnItemInfo(int32_t index, int16_t type, bool info);
    void OnColumnClicked(int column);
    void OnListDoubleClicked();
    bool JumpBoxEnter();

private:
    // The frame of a command's run over the selection (frmAudioBrowserCommands.cpp).
    class CommandRun;
    // The one item the single-item commands act on; empty when none.
    QString singleReference() const;

    bool HandleWindowKeyFirst(const QKeyEvent* e) const;
    void StartDrag(QWidget* source, const QString& reference);
    void OpenCardOrEditor(const QString& reference);
    void HideWindow();
    void PlaceHoverButton();
    // Moves the hover button over the import button where the toolbar now has it.
    void MoveHoverOverImport();
    QString CategoryDescription(bool songs, int32_t n) const;
    HardDiskItem* MakeItemControl(int32_t index);
    // Lays the window out again for its size (not while minimised or maximised: the list only).
    void Rearrange();
    void ApplyLimits(int32_t minW, int32_t minH, int32_t maxW, int32_t maxH);
    void ClampIntoLimits();

    QAction* m_rangeAction = nullptr;
    ItemDrag::Item m_lastDrag;
    bool m_keptInside = false;
    bool m_arranging = false;
    bool m_arrangeAgain = false;
    bool m_unloading = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_tag;
    QString m_hdReference;
    bool m_cancelled = false;
    std::map<QString, AudioBrowserButton> m_buttons;
    std::map<QString, QAction*> m_menuEntries;
};
