// The commands of the audio browser: the dispatcher of its toolbar keys, the selection they act
// on, one frame for the runs over a selection (progress, Stop, end steps), and the item commands
// that change the playout system's items or the station's songs and links.

#include "app/audio/frmAudioBrowser.h"

#include "app/audio/AudioBrowserCardUse.h"
#include "app/audio/clsHandler.h"
#include "app/audio/frmMassImportCarts.h"
#include "app/audio/importwizard/iImportWizard.h"
#include "app/common/CartPad.h"
#include "app/common/CartPlayers.h"
#include "app/common/ChildWindowPlacing.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/modGoodInputBox.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The noun for one item, as the playout setup names it. The messages below build their plural by
// adding an "s" to it.
QString word()
{
    return State().HardDiskItemWord;
}

// A reference read as a whole number the way a leading number is read from text; 0 when it is
// none or does not fit.
int32_t referenceNumber(const QString& reference)
{
    // Val reads the leading digits and leaves the rest, so "12abc" gives 12 and text without a
    // leading number gives 0. An error raised by Val also ends as 0, with Err cleared so that a
    // later check does not find it.
    double value = 0;
    try {
        value = vbrt::Val(reference);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    value = std::round(value);
    // The range is checked after rounding and before the cast, because converting a double that
    // does not fit an int32_t is undefined in C++. 2147483647.4 rounds to 2147483647 and passes,
    // while 2147483648 gives 0.
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

// Gate for the commands that write audio items: new, copy, move and delete do nothing when the
// primary system lacks this flag.
bool saveable()
{
    return (State().PrimaryAudioFlags & afSaveableAudio) != 0;
}

// The second button is the default, so pressing Enter refuses. The raw button is returned, and the
// caller has to compare it with the accepting answer of the buttons it passed: vbYes for the
// default pair, vbOK for vbOKCancel.
int confirm(const QString& text, int buttons = ui::vbYesNo)
{
    return ui::MsgBox(text, buttons | ui::vbQuestion | ui::vbDefaultButton2);
}

// Whether two references name one item: the same text, or with numeric references the same number
// ("05" and "5").
bool sameReference(const QString& a, const QString& b)
{
    if (a.trimmed() == b.trimmed())
        return true;
    // The number 0 is kept out because referenceNumber also gives 0 for text that is no number.
    // Without that test "abc" and "xyz" would both read as 0 and count as one item.
    return (State().PrimaryAudioFlags & afNumericReference) != 0 && referenceNumber(a) != 0 &&
           referenceNumber(a) == referenceNumber(b);
}

// The commands that change items or the station's cards wait for a scheduling run to end.
bool changesRefused(const QString& key)
{
    // The keys are compared in lower case, so the caller has to lower the key first, as DoCommand
    // does. RefusedWhileSchedulingRuns is asked just for the keys in this list, because the &&
    // stops at the first false.
    static const QStringList kChanging = {
        QStringLiteral("move"),         QStringLiteral("copy"),      QStringLiteral("delete"), QStringLiteral("relink"),
        QStringLiteral("changecolour"), QStringLiteral("cartchunk"), QStringLiteral("import")};
    return kChanging.contains(key) && RefusedWhileSchedulingRuns();
}

} // namespace

// The frame of a run over the selection.
class frmAudioBrowser::CommandRun {
public:
    // Puts the window into its running state, which End takes back. The object has to live in a
    // block around the loop, so that the state is restored before the closing message of the
    // command.
    CommandRun(frmAudioBrowser& window, const QString& startText) : m_window(window)
    {
        ui::SetMousePointer(ui::vbHourglass);
        m_window.StatusPanel1->setText(startText);
        // DoCommand accepts the stop key even when nothing runs, so a request can be left over
        // from earlier. Without this reset the new run would end at its first item.
        m_window.bStopRequested = false;
        // From here DoCommand drops each key but stop, which keeps a second command from starting
        // while a loop lets events through.
        m_window.bBusy = true;
        m_window.prgProgress->setValue(0);
        m_window.prgProgress->show();
        // Stop is offered while the run lasts.
        m_window.SetButtonEnabled(QStringLiteral("stop"), true);
    }
    // A break out of the loop or an exception that is caught further up also passes here, so the
    // window does not stay busy.
    ~CommandRun() { End(); }
    CommandRun(const CommandRun&) = delete;
    CommandRun& operator=(const CommandRun&) = delete;

    // Before item k of n: false when the user asked to stop.
    bool Next(int k, int n, const QString& itemText, bool showProgress = true)
    {
        // Tested before the item is touched and even when the progress display is skipped. A stop
        // leaves the items already handled as they are; nothing is rolled back here.
        if (m_window.bStopRequested)
            return false;
        if (showProgress) {
            // k counts from 1 and n must not be 0, which holds because the loops run from 1 to n.
            // With n = 3 the bar shows 33, 67 and 100, so it is full when the last item starts,
            // not when it ends.
            m_window.prgProgress->setValue(static_cast<int>(std::lround(100.0 * k / n)));
            m_window.StatusPanel1->setText(itemText);
        }
        return true;
    }
    // A failure inside the loop: the progress goes before the message is shown.
    void Fail(const QString& message)
    {
        // This does not end the loop or clear the busy flag: the caller still has to break, and
        // End does the rest. With an empty text no box is shown, for callers that go on to report
        // the error through GeneralFunctions.
        m_window.prgProgress->hide();
        m_window.StatusPanel1->clear();
        ui::SetMousePointer(ui::vbDefault);
        if (!message.isEmpty())
            ui::MsgBox(message, ui::vbExclamation);
    }
    void End()
    {
        // End can be called directly and is called again by the destructor. The guard makes the
        // second call do nothing, so it cannot reset the state of a run started in between.
        if (m_ended)
            return;
        m_ended = true;
        m_window.prgProgress->setValue(100);
        m_window.bStopRequested = false;
        m_window.bBusy = false;
        m_window.prgProgress->hide();
        m_window.StatusPanel1->clear();
        m_window.SetButtonEnabled(QStringLiteral("stop"), false);
        ui::SetMousePointer(ui::vbDefault);
    }

private:
    // A plain reference, so the run must not outlive the window.
    frmAudioBrowser& m_window;
    bool m_ended = false;
};

// In list mode (2) the references come in the order of the rows, not in the order they were
// clicked; BlockMoveCopy hands out its destinations in this order. The other modes give at most
// one reference, and an empty list means that nothing is selected.
QStringList frmAudioBrowser::GetSelectedReferences() const
{
    QStringList selection;
    if (DisplayMode == 2) {
        for (int i = 0; i < lvwHDItems->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = lvwHDItems->topLevelItem(i);
            if (row->isSelected())
                selection << RowReference(row);
        }
        return selection;
    }
    // An index of 0 or below means that no item is selected, and SelectedReference is then not
    // used.
    if (SelectedItemIndex > 0)
        selection << SelectedReference;
    return selection;
}

// The one item for commands that take no selection, such as play and edit; empty when there is
// none.
QString frmAudioBrowser::singleReference() const
{
    if (DisplayMode == 2) {
        // The current row of a tree can be unselected, for instance after Ctrl and a click took it
        // out of the selection. Testing both keeps a command from acting on a row that is not
        // highlighted.
        const QTreeWidgetItem* row = lvwHDItems->currentItem();
        return row && row->isSelected() ? RowReference(row) : QString();
    }
    return SelectedItemIndex > 0 ? SelectedReference : QString();
}

// Runs the command behind a toolbar key. The key is matched without regard to case, and one that
// matches no branch does nothing.
void frmAudioBrowser::DoCommand(const QString& key)
{
    const QString k = key.toLower();
    // While a run goes on only Stop acts.
    if (bBusy && k != QStringLiteral("stop"))
        return;
    // Asked after the busy test, so a key pressed during a run is dropped before the question
    // about scheduling comes up.
    if (changesRefused(k))
        return;
    const std::shared_ptr<iPlayoutSystem>& system = State().PrimaryPlayoutSystem;
    if (k == QStringLiteral("tick")) {
        // In list mode a tick without a selected row is ignored. In the other modes the pick goes
        // ahead, and PickReference can be given an empty reference.
        if (DisplayMode == 2 && singleReference().isEmpty())
            return;
        PickReference(singleReference());
    } else if (k == QStringLiteral("search") || k == QStringLiteral("refresh")) {
        DisplayHDItems();
    } else if (k == QStringLiteral("advanced")) {
        RunAdvancedSearch();
    } else if (k == QStringLiteral("stop")) {
        // This just leaves a request. The loop sees it at its next call of CommandRun::Next, so
        // the item in progress is finished first.
        bStopRequested = true;
    } else if (k == QStringLiteral("displaysongs") || k == QStringLiteral("displaylinks")) {
        ToggleDatabaseFilter(k == QStringLiteral("displaysongs"));
    } else if (k == QStringLiteral("displaygrid") || k == QStringLiteral("displaysinglerow") ||
               k == QStringLiteral("displaylist")) {
        // The modes are 0 for the grid, 1 for the single row and 2 for the list. The items are
        // read again afterwards because the new view has to be filled.
        SetDisplayMode(k == QStringLiteral("displaygrid") ? 0 : k == QStringLiteral("displaysinglerow") ? 1 : 2, false);
        DisplayHDItems();
    } else if (k == QStringLiteral("print")) {
        PrintInfo();
    } else if (k == QStringLiteral("play")) {
        const QString reference = singleReference();
        if (!reference.isEmpty()) {
            // The players take a cart by its number, so the reference is converted first: "0123"
            // plays cart 123.
            const int32_t cart = referenceNumber(reference);
            CartPlayers().ShowPlayOutcome(cart, CartPlayers().CueCartInFreePlayer(cart, kGeneralCartVolume) != 0);
        }
    } else if (k == QStringLiteral("pad")) {
        // Every export makes a pad of its own; the browser keeps no hold on it.
        const QStringList selection = GetSelectedReferences();
        // The selection and the system are tested before a pad is made, so an empty selection does
        // not open an empty pad.
        iCartPad* pad = selection.isEmpty() || !system ? nullptr : MainWindow::NewCartPad();
        if (pad) {
            SetStatusText(QStringLiteral("Exporting To Pad..."));
            for (const QString& reference : selection) {
                SetStatusText(QStringLiteral("Exporting to Pad...") + reference);
                // A missing item or one with a negative TotalLength is passed over and the export
                // goes on. BlockMoveCopy and ChangeColours also read a negative length as no item
                // in that place.
                const std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(reference, hitNonSpecific, false);
                if (item && item->TotalLength >= 0)
                    pad->AppendToPad(referenceNumber(reference), false);
            }
            // The times and the display are brought up to date once, after the whole selection has
            // been added, and before the pad becomes visible.
            pad->UpdatePadTimeInformation();
            pad->UpdateDisplay();
            pad->ShowPad();
            SetStatusText(QString());
        }
    } else if (k == QStringLiteral("edit")) {
        const QString reference = singleReference();
        if (!reference.isEmpty() && system) {
            // An error from the editor is reported here and goes no further, so it does not escape
            // through the toolbar's event handling.
            try {
                system->EditHardDiskItem(reference, this, true);
            } catch (const vbrt::VbError& e) {
                vbrt::Err().Clear();
                GeneralFunctions::ReportError(QStringLiteral("opening the item editor"), e, false);
            }
        }
    } else if (k == QStringLiteral("new")) {
        if (saveable())
            OpenImportWizard();
    } else if (k == QStringLiteral("copy") || k == QStringLiteral("move")) {
        if (saveable())
            BlockMoveCopy(k == QStringLiteral("move"));
    } else if (k == QStringLiteral("delete")) {
        if (saveable())
            DeleteSelectedItems();
    } else if (k == QStringLiteral("transport")) {
        ExportTransportFiles(GetSelectedReferences());
    } else if (k == QStringLiteral("exportwav")) {
        ExportWavFiles(GetSelectedReferences());
    } else if (k == QStringLiteral("import")) {
        ImportSelectedItems();
    } else if (k == QStringLiteral("relink")) {
        RelinkItemsByTitle();
    } else if (k == QStringLiteral("changecolour")) {
        ChangeColours();
    } else if (k == QStringLiteral("cartchunk")) {
        UpdateCartChunks();
    }
}

void frmAudioBrowser::OpenImportWizard()
{
    // One wizard at a time: opening it again brings it forward with a new handler.
    const bool made = !ImportWizard;
    // Whether the window was made in this call is remembered, because placing it further down
    // applies to a new window and not to one that is brought forward.
    if (made)
        ImportWizard = MainWindow::MakeWindow(QStringLiteral("frmWizard"));
    // The window comes as a general one and is reached through the wizard interface. If none was
    // made, or it lacks that interface, the cast gives null and the command ends quietly.
    auto* wizard = dynamic_cast<iImportWizard*>(ImportWizard.data());
    if (!wizard)
        return;
    // The wizard takes over the ownership of the handler. Each opening passes a new one, tied to
    // this browser.
    wizard->SetImportHandler(std::make_unique<clsHandler>(this));
    ImportWizard->show();
    // A window of its own, over the browser it came from (placed once shown, when its frame is
    // known); brought forward again, it stays where it was put.
    if (made)
        ChildWindowPlacing::PlaceOverOpener(ImportWizard.data(), this);
    ImportWizard->raise();
    ImportWizard->activateWindow();
}

void frmAudioBrowser::ToggleDatabaseFilter(bool songs)
{
    // References to the two members, so that one body serves both buttons and the assignments
    // below change the window itself.
    int32_t& mine = songs ? SongCategory : LinkCategory;
    int32_t& other = songs ? LinkCategory : SongCategory;
    // True when the filter is off or is on without this category; the button then selects its own
    // category and drops the other. From mode 0, the songs button gives mode 2 with songs 0 and
    // links -1. The links button next gives links 0 and songs -1, still in mode 2.
    if (CheckCartMode == 0 || mine < 0) {
        CheckCartMode = 2;
        mine = 0;
        other = -1;
        ExcludeSongCategory = false;
        ExcludeLinkCategory = false;
    } else {
        // The button was already on, so its category is taken out. The filter as a whole goes back
        // to 0 when the other category is out as well; if the other is 0 or above, the mode stays
        // for it.
        mine = -1;
        (songs ? ExcludeSongCategory : ExcludeLinkCategory) = false;
        if (other < 0)
            CheckCartMode = 0;
    }
    UpdateDatabaseFilterButtons();
}

void frmAudioBrowser::BlockMoveCopy(bool bMove)
{
    // A copy of the shared pointer, so the system stays alive through the dialogs and the event
    // handling below even if the program state is given another one.
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    // The selection is taken once, before the first dialog. Later changes in the view do not alter
    // what the run works on.
    const QStringList selection = GetSelectedReferences();
    if (selection.isEmpty() || !system)
        return;
    const QString W = word();
    const QString M = bMove ? QStringLiteral("move") : QStringLiteral("copy");
    const bool numeric = (State().PrimaryAudioFlags & afNumericReference) != 0;
    QString entered;
    // The input box answers True when it was cancelled.
    if (modGoodInputBox::GoodInputBox(QStringLiteral("Enter the first ") + W + QStringLiteral(" to ") + M +
                                          QStringLiteral(" the ") + W + QStringLiteral("(s) to:"),
                                      QStringLiteral("Block Move/Copy ") + W + QStringLiteral("s"), QString(),
                                      numeric ? 5 : 0, entered, this, QString(), true))
        return;
    if (!system->IsHardDiskReferenceValid(entered))
        return;
    // D is the destination of the current item. It starts at the reference entered and moves on
    // after each item.
    QString D = entered.trimmed();
    QString question = QStringLiteral("Are you sure you want to ") + M +
                       QStringLiteral(" the selected items to new positions on the Wendral starting at ") + W +
                       QStringLiteral(" ") + D + QStringLiteral("?");
    if (bMove)
        question += QStringLiteral("\n\nNote : If any of these items are listed in this Sonavel Database, the Song or "
                                   "Link cards will be automatically updated to match the new ") +
                    (numeric ? QStringLiteral(" numbers") : QStringLiteral(" references"));
    if (confirm(question) != ui::vbYes)
        return;
    // Here No is an answer and not a refusal: it keeps the occupied places and steps over them. It
    // is also the default button. Cancel gives up the whole command before anything has changed.
    const int overwrite =
        ui::MsgBox(QStringLiteral("Do you want to overwrite any ") + W +
                       QStringLiteral("s that are already in the destination area?\n\n(Clicking 'NO' will preserve "
                                      "them by stepping over them)"),
                   ui::vbYesNoCancel | ui::vbQuestion | ui::vbDefaultButton2);
    if (overwrite == ui::vbCancel || (overwrite != ui::vbYes && overwrite != ui::vbNo))
        return;
    const bool overwriteMode = overwrite == ui::vbYes;

    int done = 0;
    {
        // The block around the run ends it before the display is refreshed and the count is shown,
        // so the hourglass and the busy state are gone by then.
        CommandRun run(*this,
                       (bMove ? QStringLiteral("Moving ") : QStringLiteral("Copying ")) + W + QStringLiteral("s..."));
        bool cardsAsked = false;
        const int n = static_cast<int>(selection.size());
        for (int k = 1; k <= n; ++k) {
            const QString& S = selection.at(k - 1);
            // Stays empty unless an occupant was moved aside for this item. The later steps test
            // it to know whether there is something to put back or to delete.
            QString parked;
            if (overwriteMode) {
                // An item that already sits at its destination is not treated as an occupant, so
                // it is not parked out of its own way.
                const std::shared_ptr<clsHardDiskItem> occupant = system->GetHardDiskItem(D, hitNonSpecific, false);
                if (occupant && occupant->TotalLength >= 0 && !sameReference(D, S)) {
                    // A selected item not yet moved must not be overwritten.
                    const QStringList pending = selection.mid(k);
                    if (std::any_of(pending.begin(), pending.end(),
                                    [&D](const QString& later) { return sameReference(later, D); })) {
                        run.Fail(
                            (bMove ? QStringLiteral("Moving stopped at ") : QStringLiteral("Copying stopped at ")) + W +
                            QStringLiteral(" item ") + S);
                        break;
                    }
                    // The overwritten item's cards go as deleted: asked once, before the first.
                    if (!cardsAsked) {
                        cardsAsked = true;
                        // A refusal ends the run before the occupant is touched. Items handled
                        // earlier stay where they were put and are still counted in the closing
                        // message.
                        if (!Handler->MassDeleteQuery())
                            break;
                    }
                    // The occupant is parked until its replacement is in.
                    parked = system->GetFirstEmptyHardDiskReference(D);
                    if (parked.isEmpty() || !system->MoveHardDiskItem(D, parked, true))
                        break;
                }
            } else {
                // Without overwriting, the system is asked for an empty place, given D, so the
                // items already there are kept.
                D = system->GetFirstEmptyHardDiskReference(D);
            }
            // An empty reference means that the system has no place to offer, whether from the
            // search for an empty one or from the step to the next one at the end of the previous
            // round.
            if (D.isEmpty()) {
                run.Fail(QStringLiteral("No further empty ") + W + QStringLiteral("s could be found."));
                break;
            }
            if (!run.Next(k, n,
                          (bMove ? QStringLiteral("Moving ") : QStringLiteral("Copying ")) + W + QStringLiteral(" ") +
                              S + QStringLiteral(" to ") + W + QStringLiteral(" ") + D)) {
                // The stop is noticed after the occupant was parked, so it has to go back to D
                // here. Otherwise the user would find it under another reference although nothing
                // replaced it.
                if (!parked.isEmpty())
                    system->MoveHardDiskItem(parked, D, true);
                break;
            }
            const bool ok = bMove ? system->MoveHardDiskItem(S, D, true) : system->CopyHardDiskItem(S, D, true);
            if (!ok) {
                // The new item did not arrive, so the occupant returns to its place before the
                // failure is shown.
                if (!parked.isEmpty())
                    system->MoveHardDiskItem(parked, D, true);
                run.Fail((bMove ? QStringLiteral("Moving stopped at ") : QStringLiteral("Copying stopped at ")) + W +
                         QStringLiteral(" item ") + S);
                break;
            }
            if (!parked.isEmpty()) {
                // The handler hears of the deletion before it hears of the move or copy. At this
                // point the number D still stands for the overwritten item; after the call below
                // it stands for the new one.
                Handler->CartDeleted(referenceNumber(D));
                if (!system->DeleteHardDiskItem(parked, true)) {
                    run.Fail(QStringLiteral("The overwritten ") + W + QStringLiteral(" ") + D +
                             QStringLiteral(" could not be deleted; it is kept as ") + W + QStringLiteral(" ") +
                             parked);
                    break;
                }
            }
            // The count follows the handler's answer and not the move itself, so the closing
            // figure can be lower than the number of items that changed place.
            const bool counted = bMove ? Handler->CartMoved(referenceNumber(S), referenceNumber(D))
                                       : Handler->CartCopied(referenceNumber(S), referenceNumber(D));
            if (counted)
                ++done;
            // The destinations follow one another whatever gaps the selection has: items 10 and 15
            // go to the start and to the place the system names next.
            D = system->GetNextHardDiskReference(D);
            // Lets a click on Stop come in between two items. The busy flag keeps the other
            // toolbar commands out meanwhile.
            QApplication::processEvents();
        }
    }
    // Refreshed after a stop or a failure too, because earlier items may already have changed
    // place.
    DisplayHDItems();
    ui::MsgBox(QString::number(done) + QStringLiteral(" ") + W + QStringLiteral("(s) were ") +
                   (bMove ? QStringLiteral("moved") : QStringLiteral("copied")),
               ui::vbInformation);
}

void frmAudioBrowser::DeleteSelectedItems()
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QStringList selection = GetSelectedReferences();
    if (selection.isEmpty() || !system)
        return;
    const QString W = word();
    const QString T = QStringLiteral("This will permanently remove all the audio and associated information.");
    const QString last = QStringLiteral("IT CANNOT BE UNDONE");
    const QString what = QStringLiteral(" want to delete the selected ") + W + QStringLiteral("s from the Wendral?");
    // The first of four questions, which alternate between Yes/No and OK/Cancel. The accepted
    // answer therefore changes from vbYes to vbOK and back, and a new question has to be compared
    // with the answer that fits its buttons. Each one has the refusing button as its default.
    if (confirm(QStringLiteral("Are you sure you") + what + QStringLiteral("\n\n") + T + QStringLiteral("\n\n") +
                last) != ui::vbYes)
        return;
    if (confirm(QStringLiteral("Are you REALLY sure you") + what + QStringLiteral("\n\n") + T +
                    QStringLiteral("\n\n\n\n\n\n") + last,
                ui::vbOKCancel) != ui::vbOK)
        return;
    if (confirm(QStringLiteral("No honestly, Are you absolutely positive that you") + what + QStringLiteral("\n\n") +
                T + QStringLiteral("\n\n") + last) != ui::vbYes)
        return;
    if (confirm(QStringLiteral("OK, last chance. Don't go running to your engineer or Veltrane if you get this wrong, "
                               "they can't fix it!\n\n\n\nAre you absolutely positive that you") +
                    what + QStringLiteral("\n\n") + T + QStringLiteral("\n\n\n\n\n\n") + last,
                ui::vbOKCancel) != ui::vbOK)
        return;
    // Asked once for the whole selection and last of all, so a refusal here still leaves each item
    // in place.
    if (!Handler->MassDeleteQuery())
        return;
    int done = 0;
    {
        CommandRun run(*this, QStringLiteral("Deleting ") + W + QStringLiteral("s..."));
        const int n = static_cast<int>(selection.size());
        for (int k = 1; k <= n; ++k) {
            const int32_t N = referenceNumber(selection.at(k - 1));
            if (!run.Next(k, n, QStringLiteral("Deleting ") + W + QStringLiteral(" ") + QString::number(N)))
                break;
            // The item is deleted first and the handler is told afterwards. If the system refuses,
            // the run ends and the handler is not told of a deletion that did not happen.
            if (!system->DeleteHardDiskItem(QString::number(N), true)) {
                run.Fail(QStringLiteral("Deleting stopped at ") + W + QStringLiteral(" ") + QString::number(N));
                break;
            }
            if (Handler->CartDeleted(N))
                ++done;
        }
    }
    DisplayHDItems();
    ui::MsgBox(QString::number(done) + QStringLiteral(" ") + W + QStringLiteral("(s) were deleted"), ui::vbInformation);
}

void frmAudioBrowser::ImportSelectedItems()
{
    // After a cancelled dialog or the choice not to import, the body is skipped but the display is
    // still refreshed at the end.
    const MassImportChoice choice = frmMassImportCarts::Ask(this);
    if (!choice.Cancelled && !choice.DontImport) {
        QStringList references;
        if (DisplayMode == 2)
            references = GetSelectedReferences();
        else if (SelectedItemIndex > 0)
            references << SelectedReference;
        // 50 items with review are accepted, 51 are refused. The test is made for the list alone,
        // since the other views give at most one item. The refusal comes before any card is
        // opened.
        if (DisplayMode == 2 && references.size() > 50 && choice.ReviewAfterImport) {
            ui::MsgBox(QStringLiteral("You cannot import AND review more than 50 carts at a time\n\nEither import "
                                      "fewer tracks, or turn off 'Review each cart before saving'"),
                       ui::vbExclamation);
            return;
        }
        // A link category above 0 decides for links, even if a song category is set as well: link
        // category 3 with song category 5 imports links.
        const bool links = choice.ImportIntoLinkCategory > 0;
        // The items whose card was opened in place of a new one, told once the run has ended.
        QStringList alreadyUsed;
        // Nothing is imported when neither category is chosen. The run is made inside this block,
        // so it has ended before the message about cards already in use appears.
        if (!references.isEmpty() && (links || choice.ImportIntoSongCategory != 0)) {
            const QString W = word();
            CommandRun run(*this, QStringLiteral("Importing ") + W + QStringLiteral("s..."));
            const int n = static_cast<int>(references.size());
            for (int k = 1; k <= n; ++k) {
                const QString& reference = references.at(k - 1);
                if (!run.Next(k, n, QStringLiteral("Importing ") + W + QStringLiteral(" ") + reference))
                    break;
                // Looked up before the card is opened, because a card newly made for this
                // reference could otherwise be found as its earlier user. Without a database the
                // lookup is skipped and the card is still asked for.
                if (clsSVDatabase* database = ProgramDatabase()) {
                    const QString user = audiobrowser::CardUsingReference(*database, reference, !links);
                    if (!user.isEmpty())
                        alreadyUsed << W + QStringLiteral(" ") + reference + QStringLiteral(": ") + user;
                }
                if (links)
                    MainWindow::OpenOrCreateLinkCardForAudio(reference, choice.ImportIntoLinkCategory,
                                                             choice.ReviewAfterImport);
                else
                    MainWindow::OpenOrCreateSongCardForAudio(reference, choice.ImportIntoSongCategory,
                                                             choice.ReviewAfterImport);
                // Stop and Escape are taken between the cards.
                QApplication::processEvents();
            }
        }
        if (!alreadyUsed.isEmpty())
            ui::MsgBox(audiobrowser::AlreadyUsedMessage(word(), alreadyUsed), ui::vbInformation);
    }
    DisplayHDItems();
}

void frmAudioBrowser::RelinkItemsByTitle()
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QStringList selection = GetSelectedReferences();
    clsSVDatabase* database = ProgramDatabase();
    if (selection.isEmpty() || !system)
        return;
    const QString W = word();
    if (confirm(QStringLiteral("This will go through each selected ") + W +
                QStringLiteral(" in turn and search the database for any items that currently have the '") + W +
                QStringLiteral("' field set to the title of that cart. If an item is found, then it will be updated "
                               "to use the new ") +
                W +
                QStringLiteral("\n\nBefore continuing you should ensure you have taken a recent backup\n\nDo you "
                               "want to continue?")) != ui::vbYes)
        return;
    int done = 0;
    {
        CommandRun run(*this, QStringLiteral("Re-link items to ") + W + QStringLiteral("s..."));
        const int n = static_cast<int>(selection.size());
        for (int k = 1; k <= n; ++k) {
            const QString& R = selection.at(k - 1);
            if (!run.Next(k, n, QStringLiteral("Re-link items to ") + W + QStringLiteral(" ") + R))
                break;
            // The try covers one item, but an error in it ends the whole run, and the items
            // updated before it keep their new reference.
            try {
                const std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(R, hitNonSpecific, false);
                // A missing item or a blank title is passed over without a message. A blank title
                // must not be searched for, as it names no particular card.
                const QString title = item ? item->ItemTitle.trimmed() : QString();
                if (!title.isEmpty() && database && database->SVDatabase) {
                    bool isSong = false;
                    // The search gives the number of the card and sets isSong, which picks the
                    // table to update. A number of 0 or less means that no card was found.
                    const int32_t number = FindHDItemInDatabase(*database, title, isSong);
                    if (number > 0 &&
                        database->SVDatabase->Execute(
                            isSong ? QStringLiteral("UPDATE Songs SET HDReference = ? WHERE ItemNumber = ?")
                                   : QStringLiteral("UPDATE Links SET HDReference = ? WHERE ItemNumber = ?"),
                            {R, number}) == 1)
                        ++done;
                }
            } catch (const vbrt::VbError& e) {
                // The progress and the hourglass go first, with no text, because ReportError
                // reports the error itself.
                run.Fail(QString());
                GeneralFunctions::ReportError(QStringLiteral("re-linking items to ") + W + QStringLiteral(" ") + R,
                                              e.number(), false);
                vbrt::Err().Clear();
                break;
            }
            QApplication::processEvents();
        }
    }
    ui::MsgBox(QString::number(done) + QStringLiteral(" ") + W + QStringLiteral("(s) were updated"), ui::vbInformation);
}

void frmAudioBrowser::ChangeColours()
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QStringList selection = GetSelectedReferences();
    if (selection.isEmpty() || !system)
        return;
    const QString W = word();
    ui::MsgBox(QStringLiteral("Choose from the following Window the colour that you want to change the background "
                              "colour to"),
               ui::vbInformation);
    // The dialog starts from the system's button colour and not from the colour of a selected
    // item. The choice comes back in the same variable.
    QColor back = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonFace);
    if (!ui::ChooseColour(back, this, QStringLiteral("Choose the new background colour:")))
        return;
    ui::MsgBox(QStringLiteral("Choose from the following Window the colour that you want to change the text colour to"),
               ui::vbInformation);
    QColor text = ui::ColourFromNumber(ui::kSystemColourFlag | ui::scButtonText);
    if (!ui::ChooseColour(text, this, QStringLiteral("Choose the new text colour:")))
        return;
    if (confirm(QStringLiteral("Are you sure you want to update the ") + W + QStringLiteral("'s colours?")) !=
        ui::vbYes)
        return;
    // The colours are turned into numbers once, after the last question, and the same two numbers
    // go into each item.
    const auto backNumber = static_cast<int32_t>(ui::NumberFromColour(back));
    const auto textNumber = static_cast<int32_t>(ui::NumberFromColour(text));
    int done = 0;
    {
        CommandRun run(*this, QStringLiteral("Changing Colours......"));
        const int n = static_cast<int>(selection.size());
        for (int k = 1; k <= n; ++k) {
            const QString& R = selection.at(k - 1);
            // The progress moves on items 1, 6, 11 ... only.
            if (!run.Next(k, n, QStringLiteral("Changing Colours for ") + W + QStringLiteral(" ") + R, k % 5 == 1))
                break;
            QString failure;
            // Stays 0 when saving reports a failure by its result and not by an exception, so the
            // report then carries no error number.
            int32_t errorNumber = 0;
            try {
                std::shared_ptr<clsHardDiskItem> item = system->GetHardDiskItem(R, hitNonSpecific, false);
                // A missing item is passed over: it is neither counted nor treated as a failure,
                // and the run goes on.
                if (!item || item->TotalLength < 0)
                    continue;
                // The item is read, given the two colours and saved again as a whole, so its other
                // values go back as they were read.
                item->BackColour = backNumber;
                item->TextColour = textNumber;
                bool writeChunk = true;
                // Here 0 means success, unlike the move, copy and delete calls, which answer true
                // when they worked.
                if (system->SaveHardDiskItem(R, item, hitNonSpecific, false, false, writeChunk) == 0)
                    ++done;
                else
                    failure = QStringLiteral("changing the colours of ") + W + QStringLiteral(" ") + R;
            } catch (const vbrt::VbError& e) {
                errorNumber = e.number();
                failure = QStringLiteral("changing the colours of ") + W + QStringLiteral(" ") + R;
            }
            // A refused save and an exception meet here, so both are reported the same way and
            // both end the run at the first failure.
            if (!failure.isEmpty()) {
                run.Fail(QString());
                GeneralFunctions::ReportError(failure, errorNumber, false);
                vbrt::Err().Clear();
                break;
            }
        }
    }
    if (DisplayMode != 2)
        DisplayHDItems();
    ui::MsgBox(QString::number(done) + QStringLiteral(" ") + W + QStringLiteral("(s) were updated"), ui::vbInformation);
}

void frmAudioBrowser::UpdateCartChunks()
{
    const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
    const QStringList selection = GetSelectedReferences();
    if (selection.isEmpty() || !system)
        return;
    const QString W = word();
    if (confirm(QStringLiteral("Are you sure you want to update the Cart Chunk Information stored in the selected ") +
                W +
                QStringLiteral("s?\n\nAlthough this has been fully tested with most audio editors (including the "
                               "Cool Edit range)\nyou should try it with 1 item to ensure your Audio Editor supports "
                               "Cart Chunk properly.\n\nFor more information about the CartChunk Industry Standard, "
                               "please see http://www.cartchunk.org.")) != ui::vbYes)
        return;
    int done = 0;
    {
        CommandRun run(*this, QStringLiteral("Updating CartChunk Info......"));
        const int n = static_cast<int>(selection.size());
        for (int k = 1; k <= n; ++k) {
            const QString& R = selection.at(k - 1);
            if (!run.Next(k, n, QStringLiteral("Updating CartChunk Info for ") + W + QStringLiteral(" ") + R))
                break;
            bool updated = false;
            try {
                // An exception leaves updated at false, so it is handled like a refusal by the
                // system: one report with error number 0, and the run ends.
                updated = system->UpdateHardDiskItemCartChunk(R);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
            if (!updated) {
                run.Fail(QString());
                GeneralFunctions::ReportError(
                    QStringLiteral("updating the Cart Chunk information in ") + W + QStringLiteral(" ") + R, 0, false);
                break;
            }
            // Reached after a successful update, so after a stop or a failure the closing message
            // gives the items that were finished.
            ++done;
            QApplication::processEvents();
        }
    }
    ui::MsgBox(QString::number(done) + QStringLiteral(" ") + W + QStringLiteral("(s) were updated"), ui::vbInformation);
}
