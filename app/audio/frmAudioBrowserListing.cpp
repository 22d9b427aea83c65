// The listing of the Audio Browser: the search box, the walk over the references (AudioBrowserWalk)
// and the placing of what it found as list rows or item controls, the selection commands, the
// selected-count text and the database filter buttons.

#include "app/audio/frmAudioBrowser.h"

#include "app/audio/AudioBrowserFilters.h"
#include "app/audio/AudioBrowserWalk.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The menu entries that act on the selection.
const char* const kSelectionEntries[] = {"pad",    "changecolour", "cartchunk", "copy",       "move",
                                         "delete", "transport",    "exportwav", "importsong", "importlink"};

// SetListingButtonsEnabled switches these keys together with the search keys below; both groups go
// off when a listing starts, while "stop" goes the other way.
const char* const kListingButtons[] = {"refresh", "displaygrid", "displaylist", "displaysinglerow"};
const char* const kSearchButtons[] = {"search", "copyright", "notes"};

// What the listing's item tests look up and do: the cart's use in the open database, and the
// import that corrects an item.
audiobrowser::ItemTestContext ListingContext()
{
    audiobrowser::ItemTestContext context;
    context.Today = vbrt::DateToOleDay(QDate::currentDate());
    // The database is asked for on each lookup instead of being captured, so no pointer is held
    // between items. With no database open, an item gets a default CartUse.
    context.Lookup = [](const QString& reference) {
        clsSVDatabase* database = ProgramDatabase();
        return database ? audiobrowser::LookUpCartUse(*database, reference) : audiobrowser::CartUse{};
    };
    // The two info values exist only to satisfy the call; they are dropped here, and just the
    // import's own result goes back to the walk.
    context.ImportAudio = [](const QString& fileName, int32_t cart) {
        bool infoFound = false;
        QString infoFile;
        return Belvora_Cart_Routines::ImportAudioIntoCart(0, fileName, cart, false, false, infoFound, infoFile, false);
    };
    return context;
}

} // namespace

// Takes a snapshot of the filter members, used by the listing, the filter buttons and
// HDItemInDatabase alike, so a new filter has to be added here to reach any of them. The property
// flags are numbered from 1, and element 0 of the two arrays is not copied.
audiobrowser::FilterSettings frmAudioBrowser::CurrentFilterSettings() const
{
    audiobrowser::FilterSettings s;
    s.OversizeExtroLength = OversizeExtroLength;
    s.IncorrectLengths = IncorrectLengths;
    s.FixDiscrepancies = FixDiscrepancies;
    s.StartLength = StartLength;
    s.EndLength = EndLength;
    s.LastModifiedAfter = LastModifiedAfter;
    s.LastModifiedBefore = LastModifiedBefore;
    s.NotPlayedRecently = NotPlayedRecently;
    s.AudioFormatMode = AudioFormatMode;
    s.AudioSampleRate = AudioSampleRate;
    s.AudioChannels = AudioChannels;
    s.CheckCartMode = CheckCartMode;
    s.SongCategory = SongCategory;
    s.LinkCategory = LinkCategory;
    s.ExcludeSongCategory = ExcludeSongCategory;
    s.ExcludeLinkCategory = ExcludeLinkCategory;
    for (int32_t i = 1; i <= audiobrowser::kPropertyCount; ++i) {
        s.SetCartsMustHave(i, CartsMustHave[static_cast<size_t>(i)]);
        s.SetCartsCantHave(i, CartsCantHave[static_cast<size_t>(i)]);
    }
    return s;
}

// Runs one listing from start to end: settle the search text, read the request from the controls,
// clear the display, walk the references, then place what was found. The walk processes window
// events as it goes, so clicks and even a close can arrive in the middle; the flags set and
// cleared here keep that under control.
void frmAudioBrowser::DisplayHDItems()
{
    // Guards against re-entry: the progress hook processes events, so a click during a walk could
    // otherwise start a second listing on the same controls.
    if (bDisplaying)
        return;
    iPlayoutSystem* playout = State().PrimaryPlayoutSystem.get();
    const int32_t flags = State().PrimaryAudioFlags;
    const bool list = DisplayMode == 2;

    // Done before the playout check, so the search box is tidied even when there is nothing to
    // list.
    const QString search = SettleSearchEntries();
    if (!playout)
        return;
    // A listing that corrects items waits for a scheduling run to end.
    if (FixDiscrepancies != 0 && RefusedWhileSchedulingRuns())
        return;
    // The request is read before PrepareListing and before any events are processed, so text typed
    // into the range or jump boxes during the walk does not alter it.
    const audiobrowser::WalkRequest request = ListingRequest(list, search);

    ui::BusyPointer busy;
    PrepareListing(list);
    audiobrowser::FilterSettings settings = CurrentFilterSettings();
    const audiobrowser::ItemTestContext context = ListingContext();
    const audiobrowser::WalkHooks hooks = ListingHooks();

    audiobrowser::AudioBrowserWalk walk(*playout, flags, settings, context, hooks);
    const audiobrowser::WalkOutcome outcome = walk.Run(request);
    // When the window is closing, nothing is placed and no control is touched any more; only the
    // re-entry flag is released.
    if (outcome.End == audiobrowser::WalkEnd::Closing) {
        bDisplaying = false;
        return;
    }
    // Paging backwards holds for one listing only. The request has already taken the flag, so the
    // next listing runs forwards unless it is set again.
    bDisplayBackwards = false;
    bAllItemsDisplayed = outcome.AllItemsDisplayed;
    // The range as the walk left it goes back into the boxes, on a range error too, as this comes
    // before that test.
    txtHDRangeStart->setText(outcome.RangeStart);
    txtHDRangeEnd->setText(outcome.RangeEnd);
    // Setting the same text again would still move the cursor and drop the undo history, so the
    // box is written only on a real change. In list layout it is left alone.
    if (!list && txtJumpTo->text() != outcome.JumpText)
        txtJumpTo->setText(outcome.JumpText);
    // A range error leaves early, so what PrepareListing changed is undone here by hand. The flags
    // and buttons are restored before the message because a message box runs its own event loop,
    // and the user may act while it is open.
    if (outcome.End == audiobrowser::WalkEnd::RangeError) {
        lvwHDItems->show();
        picLoading->hide();
        prgProgress->hide();
        bBusy = false;
        bDisplaying = false;
        SetListingButtonsEnabled(true);
        busy.Restore();
        ui::MsgBox(outcome.Error, ui::vbExclamation);
        return;
    }

    // Reached after a stop or a system error as well, so whatever the outcome holds by then is
    // still shown.
    PlaceFound(outcome, list);
    // An empty reference means nothing was reported for that end, so the earlier one is kept; the
    // same goes for the last reference.
    if (!outcome.FirstDisplayedReference.isEmpty())
        FirstDisplayedReference = outcome.FirstDisplayedReference;
    if (!outcome.LastDisplayedReference.isEmpty())
        LastDisplayedReference = outcome.LastDisplayedReference;

    // Finishing.
    if (outcome.End != audiobrowser::WalkEnd::Stopped && !bStopRequested)
        bScanCompleted = true;
    // Cleared only after the test above has read it; clearing it sooner could let a stopped scan
    // count as completed.
    bStopRequested = false;
    bBusy = false;
    if (list) {
        lvwHDItems->show();
        lvwHDItems->raise();
        picLoading->hide();
        if (bAnimationPlaying) {
            pnlAnimation->hide();
            bAnimationPlaying = false;
        }
    } else if (ItemOf(1)) {
        // Outside the list, the first control is put through the ordinary press handler, so a
        // listing that found something starts with an item chosen.
        OnItemPressed(1, 1, -1, -1);
        DragStartX = -1;
        UpdateSelectionCommands();
    }
    SetStatusText(QString());
    // Progress may have left the bar in its moving, endless state (range 0 to 0), so the normal
    // range is put back before it is hidden.
    prgProgress->setRange(0, 100);
    prgProgress->hide();
    SaveSearchHistory();
    SetListingButtonsEnabled(true);
    UpdateSelectionCommands();
    const int32_t shown = list ? lvwHDItems->topLevelItemCount() : outcome.Placed;
    setWindowTitle(audiobrowser::ListCaption(shown));
    // Released only once the controls, buttons and caption are final, but before the messages
    // below, so a listing started while one of them is open is not refused.
    bDisplaying = false;
    busy.Restore();

    if (outcome.End == audiobrowser::WalkEnd::SystemError)
        GeneralFunctions::ReportError(QStringLiteral("While listing the ") + HDItemWord() + QStringLiteral("s"),
                                      outcome.ErrorNumber, false);
    if (!outcome.Failures.isEmpty())
        ui::MsgBox(outcome.Failures.join(QLatin1Char('\n')), ui::vbExclamation);
}

// Lets SettleSearchBox work on copies of the entries, the selected index and the text, then
// rebuilds the box from them. Returns the text to search for, which may be empty.
QString frmAudioBrowser::SettleSearchEntries()
{
    QStringList entries;
    for (int i = 0; i < comboSearch->count(); ++i)
        entries << comboSearch->itemText(i);
    int32_t selected = comboSearch->currentIndex();
    QString text = comboSearch->currentText();
    QString search = audiobrowser::SettleSearchBox(entries, selected, text);
    // Clearing and refilling the box would emit change signals at every step; blocking them keeps
    // connected slots from reacting to half-built contents.
    const QSignalBlocker quiet(comboSearch);
    comboSearch->clear();
    comboSearch->addItems(entries);
    // The index has to come before the edit text, since choosing an entry overwrites what stands
    // in the edit field.
    comboSearch->setCurrentIndex(selected);
    comboSearch->setEditText(text);
    if (!search.isEmpty() && comboSearch->lineEdit())
        comboSearch->lineEdit()->selectAll();
    return search;
}

audiobrowser::WalkRequest frmAudioBrowser::ListingRequest(bool list, const QString& search)
{
    audiobrowser::WalkRequest request;
    request.Layout = list ? audiobrowser::WalkLayout::List
                          : (DisplayMode == 1 ? audiobrowser::WalkLayout::SingleRow : audiobrowser::WalkLayout::Grid);
    // The list has no fixed set of cells, so it passes 0 here; the grid and the single row pass
    // their number of controls.
    request.ItemsPerPage = list ? 0 : ItemsPerPage;
    request.DisplayBackwards = bDisplayBackwards;
    request.RangeStart = txtHDRangeStart->text();
    request.RangeEnd = txtHDRangeEnd->text();
    request.JumpText = txtJumpTo->text();
    request.DisplayEmptyItems = ButtonPressed(QStringLiteral("displayemptyhditems"));
    request.SearchText = search;
    request.SearchNotes = ButtonPressed(QStringLiteral("notes"));
    request.SearchCopyright = ButtonPressed(QStringLiteral("copyright"));
    request.ItemWord = HDItemWord();
    return request;
}

// Empties the display and drops the selection before the walk. Callers must have finished their
// refusals first, because from here on bDisplaying and the disabled buttons stay until
// DisplayHDItems resets them.
void frmAudioBrowser::PrepareListing(bool list)
{
    bDisplaying = true;
    SetListingButtonsEnabled(false);
    lvwHDItems->clear();
    HighlightItem(0);
    // Item controls count from 1, so 0 means that none is selected.
    SelectedItemIndex = 0;
    SelectedReference.clear();
    if (list) {
        lvwHDItems->show();
        lvwHDItems->raise();
        picLoading->hide();
    }
    prgProgress->setValue(0);
    prgProgress->setRange(0, 100);
    prgProgress->show();
    bBusy = true;
    // PlaceFound writes only the cells it is given, so without this a short page would keep old
    // items in its remaining controls. Slot 0 is skipped, and a slot may be null.
    if (!list)
        for (size_t i = 1; i < hdItem.size(); ++i)
            if (hdItem[i])
                hdItem[i]->SetHardDiskItem(nullptr);
    // The list stays hidden behind picLoading while the walk runs; DisplayHDItems shows it again
    // when it finishes or meets a range error.
    if (list) {
        picLoading->show();
        picLoading->raise();
        lvwHDItems->hide();
    }
}

// Builds the callbacks through which the walk reports progress, learns of a stop or a close, and
// gets names. Several capture this, so they must not outlive the window.
audiobrowser::WalkHooks frmAudioBrowser::ListingHooks()
{
    audiobrowser::WalkHooks hooks;
    hooks.Progress = [this](const QString& status, int32_t percent) {
        SetStatusText(status);
        // A negative percentage means the amount of work is unknown; a range of 0 to 0 makes Qt
        // show a busy indicator instead of a share.
        if (percent < 0) {
            prgProgress->setRange(0, 0);
        } else {
            prgProgress->setRange(0, 100);
            prgProgress->setValue(percent);
        }
        StatusBar1->repaint();
        // This is what lets a click on Stop or a close of the window be handled during the walk;
        // without it the two flags read below could not change until the walk had ended.
        QApplication::processEvents();
    };
    hooks.StopRequested = [this]() { return bStopRequested; };
    hooks.Closing = [this]() { return bClosing; };
    hooks.CanEditCart = [](int32_t cart) { return Belvora_Functions::CanEditCart(cart, false); };
    // The number indexes the table directly, so the range is checked first; -1, for instance,
    // gives an empty name. The last category itself is still valid.
    hooks.ContentTypeName = [](int32_t n) -> QString {
        return n >= 0 && n <= Sonavel_FN::kLastCartCategory
                   ? Sonavel_FN::CartCategoryTable()[static_cast<size_t>(n)].Name
                   : QString();
    };
    // Gives an empty name when the table is absent or the number lies outside it: with 33 entries,
    // 32 is the last that has a name.
    hooks.CategoryName = [](int32_t n) -> QString {
        Sonavel_FN::CategoryInfoTable* table = Sonavel_FN::CategoryInfoTables(Sonavel_FN::kSongCategoryInfoTable);
        if (!table || n < 0 || n >= static_cast<int32_t>(table->Categories.size()))
            return QString();
        return table->Categories[static_cast<size_t>(n)].Name;
    };
    return hooks;
}

void frmAudioBrowser::SetListingButtonsEnabled(bool enabled)
{
    for (const char* key : kListingButtons)
        SetButtonEnabled(QString::fromLatin1(key), enabled);
    for (const char* key : kSearchButtons)
        SetButtonEnabled(QString::fromLatin1(key), enabled);
    SetButtonEnabled(QStringLiteral("stop"), !enabled);
}

// Turns the outcome into rows or fills the item controls. List rows are added to what is there, so
// the list must have been cleared before.
void frmAudioBrowser::PlaceFound(const audiobrowser::WalkOutcome& outcome, bool list)
{
    if (list) {
        for (const audiobrowser::WalkRow& found : outcome.Rows) {
            // Constructing the row with the tree as parent appends it and hands it over; the tree
            // deletes it on the next clear().
            auto* row = new QTreeWidgetItem(lvwHDItems);
            row->setText(0, found.Text);
            row->setText(1, found.CartNo);
            row->setText(2, found.Line1);
            row->setText(3, found.Line2);
            row->setText(4, found.Line3);
            row->setText(5, found.ContentType);
            row->setText(6, found.Category);
            row->setText(7, found.Length);
            SetRowKey(row, found.Key);
        }
        return;
    }
    for (size_t i = 0; i < outcome.Cells.size(); ++i) {
        // Cells count from 0 and controls from 1, so cell 0 goes to control 1. With an hdItem of
        // size 13, cell 11 fills control 12 and a cell 12 would be passed over.
        HardDiskItem* control = i + 1 < hdItem.size() ? hdItem[i + 1] : nullptr;
        if (!control)
            continue;
        const audiobrowser::WalkCell& cell = outcome.Cells[i];
        control->SetHardDiskItem(cell.Item);
        control->SetCanEdit(cell.CanEdit);
        control->SetCanPlay(cell.CanPlay);
    }
}

// Enables or disables everything that needs a selection: the marked toolbar buttons, the menu
// entries and the import control. In the list one selected row is enough, so the loop stops at the
// first.
void frmAudioBrowser::UpdateSelectionCommands()
{
    bool enabled = false;
    if (DisplayMode == 2) {
        for (int i = 0; i < lvwHDItems->topLevelItemCount() && !enabled; ++i)
            enabled = lvwHDItems->topLevelItem(i)->isSelected();
    } else {
        enabled = SelectedItemIndex > 0;
    }
    for (auto& [key, button] : m_buttons)
        if (button.NeedsSelection && button.Action)
            button.Action->setEnabled(enabled);
    for (const char* key : kSelectionEntries)
        if (QAction* entry = MenuEntry(QString::fromLatin1(key)))
            entry->setEnabled(enabled);
    if (hovImport)
        hovImport->setEnabled(enabled);
    SetStatusText(QString());
    // Restarting the timer on each call pushes its timeout back, so a quick run of selection
    // changes does not count the rows every time.
    tmrUpdateSelectedCount->stop();
    tmrUpdateSelectedCount->start();
}

// The list can have several rows selected, whereas the item controls have a single selected index,
// so there the count is 0 or 1.
void frmAudioBrowser::UpdateSelectedCount()
{
    int32_t count = 0;
    if (DisplayMode == 2) {
        count = static_cast<int32_t>(lvwHDItems->selectedItems().size());
    } else {
        count = SelectedItemIndex > 0 ? 1 : 0;
    }
    SetStatusText(audiobrowser::SelectedCountText(count));
    StatusBar1->repaint();
}

void frmAudioBrowser::UpdateDatabaseFilterButtons()
{
    const audiobrowser::FilterSettings settings = CurrentFilterSettings();
    for (const bool songs : {true, false}) {
        const QString key = songs ? QStringLiteral("displaysongs") : QStringLiteral("displaylinks");
        const audiobrowser::FilterButtonState state = audiobrowser::DatabaseFilterButton(
            settings, songs, HDItemWord(), [this, songs](int32_t n) { return CategoryDescription(songs, n); });
        // An unchanged state leaves the tooltip, the pressed look and the font just as they are.
        if (!state.Changed)
            continue;
        AudioBrowserButton* button = Button(key);
        if (!button || !button->Action)
            continue;
        button->Action->setToolTip(state.ToolTip);
        // Value is optional: when it is empty the button keeps its pressed state, 1 presses it,
        // and any other number releases it.
        if (state.Value)
            SetButtonPressed(key, *state.Value == 1);
        // The half-pressed state: the button's text in italics.
        QFont font = button->Action->font();
        font.setItalic(state.Mixed);
        button->Action->setFont(font);
    }
}

// Indexes run from 1 to kPropertyCount; anything outside, 0 included, is ignored without a
// message. SetCartsCantHave keeps the same rule.
void frmAudioBrowser::SetCartsMustHave(int32_t index, bool on)
{
    if (index >= 1 && index <= audiobrowser::kPropertyCount)
        CartsMustHave[static_cast<size_t>(index)] = on;
}

void frmAudioBrowser::SetCartsCantHave(int32_t index, bool on)
{
    if (index >= 1 && index <= audiobrowser::kPropertyCount)
        CartsCantHave[static_cast<size_t>(index)] = on;
}

// Tests a single reference with the current filters, outside a listing. An item that can't be
// fetched is tested with content type 0 and category 0, and bAllItemsDisplayed still carries the
// result of the latest walk.
bool frmAudioBrowser::HDItemInDatabase(const QString& HDRef)
{
    iPlayoutSystem* playout = State().PrimaryPlayoutSystem.get();
    std::shared_ptr<clsHardDiskItem> item = playout ? playout->GetHardDiskItem(HDRef, hitNonSpecific, false) : nullptr;
    clsSVDatabase* database = ProgramDatabase();
    const audiobrowser::CartUseLookup lookup = [database](const QString& reference) {
        return database ? audiobrowser::LookUpCartUse(*database, reference) : audiobrowser::CartUse{};
    };
    return audiobrowser::ItemInDatabase(CurrentFilterSettings(), lookup, HDRef, item ? item->ContentTypeNumber : 0,
                                        item ? item->CategoryNumber : 0, bAllItemsDisplayed);
}
