#pragma once
// What the openers and the menus set on the windows of other subsystems before showing them.
// A window that the main window opens implements the interface of its kind; the main window
// reaches it with dynamic_cast and passes over a window that does not.

#include "app/common/SearchQuery.h"

#include <QString>

#include <cstdint>
#include <optional>

class QTreeView;

// A window that edits one stored record (a song or link card, a clock, an assignment grid, a rules
// set, a contact) names the record it holds, so that opening that record again brings this window
// to the front instead of a second editor whose later save would undo this one's.
class iRecordEditor {
public:
    virtual ~iRecordEditor() = default;
    // The key of the stored record shown (a number as its digits, a reference as stored); empty
    // while the window holds a new record not yet saved.
    virtual QString EditedRecord() const = 0;
};

// Song and link cards (frmSong, frmLink).
class iItemCard {
public:
    virtual ~iItemCard() = default;
    // 0 shows a blank card.
    virtual void DisplayDetails(int32_t ItemNumber) = 0;
    // The results list that Prev and Next walk (rows keyed as in ResultsItemKey.h), or nullptr for
    // none: the card hides Prev and Next then, and also once the list is destroyed.
    virtual void SetListItems(QTreeView* list) { (void)list; }
};

// The new-collection dialog (frmNewCollection), made through MakeWindow and shown modally.
class iNewCollectionDialog {
public:
    virtual ~iNewCollectionDialog() = default;
    // Sets the kind and lists that kind's categories (songs after the dialog is made).
    virtual void SetIsLink(bool link) = 0;
    virtual bool IsLink() const = 0;
    // Chooses the category entry for `category`; no such entry leaves the choice as it is.
    virtual void ChooseCategory(int32_t category) = 0;
    // Shows the dialog modally; the number of the collection it made, or 0 when it made none.
    virtual int32_t RunModal() = 0;
};

// The collections window (frmCollections): tab 0 song collections, 1 link collections, 2 artist
// groups.
class iCollectionsTabs {
public:
    virtual ~iCollectionsTabs() = default;
    virtual void SetDisplayTab(int32_t tab) = 0;
    // Selects the first entry of the tab's list whose item data is `number`; no match keeps the
    // list's selection.
    virtual void SelectEntry(int32_t tab, int32_t number) = 0;
};

// The deck viewer (frmDeckViewer).
class iDeckDisplay {
public:
    virtual ~iDeckDisplay() = default;
    virtual void DisplayDeck(bool LinkDeck) = 0;
};

// The clock editor (frmClock).
class iClockEditor {
public:
    virtual ~iClockEditor() = default;
    // Shows the stored clock of that reference; an empty reference or one with no rows gives an
    // empty clock.
    virtual void LoadClock(const QString& Reference) = 0;
};

// The clock assignment grid editor (frmClockAssignments).
class iAssignmentGridEditor {
public:
    virtual ~iAssignmentGridEditor() = default;
    // Shows the stored grid of that reference; an empty reference starts a new grid.
    virtual void LoadDetails(const QString& Reference) = 0;
};

// The show and station rules editors (frmShowRules, frmStationRules).
class iRulesEditor {
public:
    virtual ~iRulesEditor() = default;
    // An empty reference starts a new set.
    virtual void LoadDetails(const QString& Reference) = 0;
};

// The lookup table editor (frmViewDataCategories).
class iLookupTableEditor {
public:
    virtual ~iLookupTableEditor() = default;
    virtual void SetTableName(const QString& table) = 0;
};

// The information browser (frmSVInformationBrowser).
class iInformationBrowser {
public:
    virtual ~iInformationBrowser() = default;
    // Expands the branch keyed `key` and selects its first child, else the branch itself.
    virtual void ShowBranch(const QString& key) = 0;
    // Expands the branch keyed `branch`; when it has children, selects the node keyed `key` (no
    // such node keeps the selection), else selects the branch.
    virtual void ShowBranchNode(const QString& branch, const QString& key) = 0;
};

// The re-organiser (frmReorganiser): 0 songs, 1 links; it shows itself.
class iReorganiser {
public:
    virtual ~iReorganiser() = default;
    virtual void LoadItems(int16_t kind) = 0;
};

// The audio browser (frmAudioBrowser).
class iAudioBrowser {
public:
    virtual ~iAudioBrowser() = default;
    virtual void SetMiniBrowserMode(bool on) = 0;
    virtual bool MiniBrowserMode() const = 0;
    virtual void SetCheckCartMode(int32_t mode) = 0;
    virtual void DisplayHDItems() = 0;
    // Shows the item with this reference (the page that holds it) and highlights it.
    virtual void JumpToItem(const QString& HDRef) = 0;
    // The picker's results: the reference of the last pick (empty after a cancel); the same
    // reference, which a modal caller may preset; whether the last pick was cancelled.
    virtual QString Tag() const = 0;
    virtual QString HDReference() const = 0;
    virtual void SetHDReference(const QString& reference) = 0;
    virtual bool Cancelled() const = 0;
};

// The song and link search dialogs (frmSearchForSong, frmSearchForLink), shown modally.
class iSearchDialog {
public:
    virtual ~iSearchDialog() = default;
    // Runs the dialog: the search OK built, or none after Cancel or the close box.
    virtual std::optional<SearchQuery> RunModal() = 0;
};

// The results window of a search (frmSongLinkSearchResults).
class iSearchResults {
public:
    virtual ~iSearchResults() = default;
    virtual void SetIsLink(bool link) = 0;
    // Lists the items of the search that also meet the additional condition (empty: none).
    virtual void LoadResults(const SearchQuery& query, const SearchCondition& additional) = 0;
};

// The database settings window (frmDatabaseSettings): the tab it shows (0-based; 4 the backups).
class iDatabaseSettingsTabs {
public:
    virtual ~iDatabaseSettingsTabs() = default;
    virtual void SelectTab(int32_t tab) = 0;
};

// The contact window (frmContact).
class iContactWindow {
public:
    virtual ~iContactWindow() = default;
    // The contact's reference shown; 0 when none.
    virtual int32_t ContactReference() const = 0;
    virtual void SetContactReference(int32_t reference) = 0;
};

// The cart pad (frmPad), a running order of the primary playout system's carts. A caller makes a
// new pad with NewCartPad (app/common/CartPad.h), appends its carts with bUpdateDisplay False,
// then calls UpdatePadTimeInformation and UpdateDisplay once and shows it with ShowPad.
class iCartPadOwner;
class iCartPad {
public:
    virtual ~iCartPad() = default;
    // Appends a cart at the end; -1 appends a pause. 0, a cart that cannot be read and a cart of no
    // length add nothing. With bUpdateDisplay the rows and times are redrawn at once.
    virtual void AppendToPad(int32_t CartNumber, bool bUpdateDisplay) = 0;
    // Inserts a cart as entry PadEntryNumber (1 .. entries + 1); redraws the rows and times.
    virtual void InsertPadEntry(int16_t PadEntryNumber, int32_t CartNumber) = 0;
    // Works out the pad's length (or what remains of a run) and shows it.
    virtual void UpdatePadTimeInformation() = 0;
    // Redraws the rows and sets the buttons.
    virtual void UpdateDisplay() = 0;
    // The number of entries on the pad.
    virtual int16_t NumberOfEntries() const = 0;
    // Shows the pad (a child window of the main window when there is one) and brings it to the front.
    virtual void ShowPad() = 0;
    // When not empty the user may not close the pad: the text is shown instead.
    virtual void SetNoUnloadMessage(const QString& text) = 0;
    // The window that keeps this pad; the pad tells it when it closes. Null for none.
    virtual void SetParentForm(iCartPadOwner* owner) = 0;
};

// A window that keeps one pad (the on-the-fly suggestions window).
class iCartPadOwner {
public:
    virtual ~iCartPadOwner() = default;
    // The pad kept is closing: forget it.
    virtual void PadClosed(iCartPad* pad) = 0;
};
