// What the Schedule Viewer's rows do: open their item (or explain an empty slot), select similar
// rows, open histories, play audio, the status text of the current row and the borrowed pop-up
// menu.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/clocks/frmClock.h"
#include "app/common/CartPlayers.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/Sonavel_FNOpeners.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "app/scheduling/ScheduleViewerRows.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <QAction>
#include <QFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

#include <cmath>

using namespace ScheduleViewer;

namespace {

// The numeric value of a text as a whole number of 32 bits; 0 when out of range.
int32_t wholeValue(const QString& text)
{
    // Halves round away from zero, so "12.5" gives 13. The range is checked on the double before
    // the cast, and callers treat 0 as "no item".
    const double value = std::round(vbrt::Val(text));
    return value >= -2147483648.0 && value <= 2147483647.0 ? static_cast<int32_t>(value) : 0;
}

// Searches all levels below the menu, plain actions first and then submenus. A submenu is found by
// its own object name and answered as its menuAction, so callers can enable or hide it like any
// other item. The result is null when no name matches, which callers have to check.
QAction* menuItem(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->findChildren<QAction*>())
        if (action->objectName() == name)
            return action;
    for (QMenu* sub : menu->findChildren<QMenu*>())
        if (sub->objectName() == name)
            return sub->menuAction();
    return nullptr;
}

} // namespace

bool frmScheduleViewer::EditItem()
{
    OpenLogRow(lvwLog);
    return true;
}

// Opens the current row of the given list, reading it from that list's own model. An empty slot is
// explained and nothing is opened; otherwise the kind of the row decides between song card, link
// card, audio editor and clock. Other kinds do nothing.
void frmScheduleViewer::OpenLogRow(QTreeView* list)
{
    const int current = currentRow(list);
    if (current < 0)
        return;
    const LogRow& row = modelOf(list)->Row(current);
    int32_t reasons = 0;
    int32_t detail = 0;
    // Comes before the kinds are looked at, so an empty slot does not reach the card code. The
    // return also keeps the message box ahead of the busy pointer below.
    if (ReadEmptySlot(row, reasons, detail)) {
        ui::MsgBox(EmptySlotExplanation(reasons, detail), ui::vbInformation);
        return;
    }
    const ui::BusyPointer busy;
    switch (row.Kind()) {
    case kEntrySong: {
        int32_t number = wholeValue(row.Texts[colInfo]);
        // wholeValue gives 0 for a number outside 32 bits, so such a row opens nothing, just like
        // one without a number.
        if (number > 0)
            Sonavel_FN::OpenSongCard(number);
        break;
    }
    case kEntryLink: {
        int32_t number = wholeValue(row.Texts[colInfo]);
        if (number > 0)
            Sonavel_FN::OpenLinkCard(number);
        break;
    }
    case 2: {
        if (vbrt::Val(row.Texts[colHdRef]) <= 0)
            break;
        const std::shared_ptr<iPlayoutSystem> system = State().PrimaryPlayoutSystem;
        // The editor is offered only if there is a primary playout system and its flags include
        // saveable audio.
        if (system && (State().PrimaryAudioFlags & afSaveableAudio) != 0) {
            try {
                system->EditHardDiskItem(row.Texts[colHdRef], nullptr, true);
            } catch (const vbrt::VbError&) {
                // A failure of the playout system is dropped without a message; the window carries
                // on as if nothing had been opened.
                vbrt::Err().Clear();
            }
        }
        break;
    }
    case kEntryHourStart: {
        // On an hour start row the artists column holds the clock. The trimmed copy serves only
        // the test for blank text; OpenClock gets the text as it stands in the row.
        const QString clock = row.Texts[colArtists].trimmed();
        if (clock.isEmpty())
            break;
        Sonavel_FN::OpenClock(row.Texts[colArtists]);
        break;
    }
    default:
        break;
    }
}

// Selects the rows that resemble the current one. Mode 0 compares the item number, 10 the title
// without regard to case, 11 the artists, 51 the category and 52 the type; 5 takes all rows of the
// same kind. Other modes do nothing. In each mode a row of another kind is passed over first, so a
// song and a link with the same number do not match.
bool frmScheduleViewer::HighlightSimilarItems(int16_t& HighlightMode)
{
    const int current = currentRow(lvwLog);
    if (current < 0)
        return true;
    const int mode = HighlightMode;
    if (mode != 0 && mode != 5 && mode != 10 && mode != 11 && mode != 51 && mode != 52)
        return true;
    const LogRow& base = lvwLogModel->Row(current);
    auto number = [](const LogRow& row, int column) { return vbrt::Val(row.Texts[size_t(column)]); };
    const double kind = number(base, colItemTypeNo);
    const QString title = base.Texts[colTitle].toLower();
    QItemSelection selected;
    QItemSelection deselected;
    for (int r = 0; r < lvwLogModel->rowCount(); ++r) {
        const LogRow& row = lvwLogModel->Row(r);
        if (number(row, colItemTypeNo) != kind)
            continue;
        bool select = false;
        switch (mode) {
        case 0:
            select = number(row, colInfo) == number(base, colInfo);
            break;
        case 5:
            select = true;
            break;
        case 10:
            select = row.Texts[colTitle].toLower() == title;
            break;
        case 11:
            // Any of the row's three artists may match any of the three on the current row: 40, 0,
            // 0 matches 12, 40, 0 through 40. Numbers of 0 or less are skipped, otherwise two
            // empty artist places would count as a match.
            for (int i = colArtistNo1; i <= colArtistNo3 && !select; ++i) {
                const double artist = number(row, i);
                if (artist <= 0)
                    continue;
                for (int j = colArtistNo1; j <= colArtistNo3; ++j)
                    if (artist == number(base, j)) {
                        select = true;
                        break;
                    }
            }
            // Only the artist mode also takes rows out of the selection, and only rows of the same
            // kind. The other modes add to what is already selected.
            if (!select)
                deselected.select(lvwLogModel->index(r, 0), lvwLogModel->index(r, kColumnCount - 1));
            break;
        case 51:
            select = number(row, colCategoryNo) == number(base, colCategoryNo);
            break;
        case 52:
            select = number(row, colTypeNo) == number(base, colTypeNo);
            break;
        default:
            break;
        }
        if (select)
            selected.select(lvwLogModel->index(r, 0), lvwLogModel->index(r, kColumnCount - 1));
    }
    QItemSelectionModel* selection = lvwLog->selectionModel();
    // Both sets are collected first and applied in one call each, so the selection does not change
    // once per row. No row is in both sets.
    selection->select(deselected, QItemSelectionModel::Deselect);
    selection->select(selected, QItemSelectionModel::Select);
    return true;
}

bool frmScheduleViewer::ViewItemHistory()
{
    const int current = currentRow(lvwLog);
    if (current < 0)
        return true;
    const LogRow& row = lvwLogModel->Row(current);
    const int32_t item = wholeValue(row.Texts[colInfo]);
    // Both tests count: 3000000000 is above 0 but does not fit 32 bits, so wholeValue gives 0 and
    // no history opens.
    if (vbrt::Val(row.Texts[colInfo]) <= 0 || item <= 0)
        return true;
    if (row.Kind() == kEntrySong)
        Sonavel_FN::ShowSongHistory(item);
    else if (row.Kind() == kEntryLink)
        Sonavel_FN::ShowLinkHistory(item);
    return true;
}

// Works for song rows only. It hands over the song's number, not the artist numbers of the row.
bool frmScheduleViewer::ViewArtistHistory()
{
    const int current = currentRow(lvwLog);
    if (current < 0)
        return true;
    const LogRow& row = lvwLogModel->Row(current);
    const int32_t item = wholeValue(row.Texts[colInfo]);
    if (vbrt::Val(row.Texts[colInfo]) <= 0 || item <= 0 || row.Kind() != kEntrySong)
        return true;
    Sonavel_FN::ShowArtistHistory(item, QString());
    return true;
}

// Does not look at the kind of the row: any row with a cart reference can be cued. Only 0 and
// values beyond 32 bits are turned away, so a negative reference is passed on, unlike in the
// history methods.
bool frmScheduleViewer::PlayItemAudio()
{
    const int current = currentRow(lvwLog);
    if (current < 0)
        return true;
    const double cart = std::round(vbrt::Val(lvwLogModel->Row(current).Texts[colHdRef]));
    if (cart < -2147483648.0 || cart > 2147483647.0 || cart == 0)
        return true;
    CartPlayers().CueCartInFreePlayer(static_cast<int32_t>(cart), 0);
    return true;
}

// Writes the status text for the current row: the time in the hour for an hour start, the nearest
// plays for a song or link. The panel is cleared first, so each early return and each database
// error leaves it empty and not with the text of the previous row. showEditedDay calls it too
// after an edit.
void frmScheduleViewer::lvwLog_ItemClick()
{
    StatusPanel1->clear();
    const int current = currentRow(lvwLog);
    LogEntry entry;
    if (current < 0 || lvwLogModel->Row(current).Record <= 0 || !EntryOfRow(lvwLog, current, entry))
        return;
    clsSVDatabase* station = ProgramDatabase();
    if (entry.Kind == kEntryHourStart) {
        if (!std::isfinite(entry.StartTime.seconds))
            return;
        float running = 0;
        try {
            running = Sonavel_LogFiles::RetimeDailyLogs(entry.StartTime, entry.StartTime, false, false, false);
        } catch (const vbrt::VbError&) {
            // If the time cannot be worked out the panel stays empty; moving through the log must
            // not raise a message for each row.
            vbrt::Err().Clear();
            return;
        }
        StatusPanel1->setText(GeneralFunctions::DayTimeToLongText(entry.StartTime, 14) +
                              QStringLiteral(" - Time in hour : ") + GeneralFunctions::SecondsToTimeText(running, 12));
        return;
    }
    // The upper bound on the number keeps the cast to 32 bits below within range.
    if ((entry.Kind != kEntrySong && entry.Kind != kEntryLink) || !station || !station->SVDatabase ||
        !std::isfinite(entry.Number) || entry.Number <= 0 || entry.Number > 2147483647.0)
        return;
    try {
        jet::RecordsetPtr history = station->SVDatabase->OpenTable(
            entry.Kind == kEntrySong ? QStringLiteral("SongHistory") : QStringLiteral("LinkHistory"));
        // The index is chosen here because the search gets the recordset already open.
        history->SetIndex(QStringLiteral("Main"));
        float gap = 0;
        double previous = 0;
        double next = 0;
        // The slot's own play (the history row its scheduling wrote at its time) is neither the
        // play before it nor the one after it.
        const bool found =
            Sonavel_FN::FindPreviousNextPlay(*history, GeneralFunctions::DayTimeToDate(entry.StartTime),
                                             static_cast<int32_t>(entry.Number), gap, true, previous, next);
        // Closed before the result is looked at, so the recordset does not stay open when no play
        // was found.
        history->Close();
        if (!found)
            return;
        // The gap is in minutes and its sign is dropped. A gap of 2160 gives 36 hours, or 1.5,
        // shown as "(1.5 days) "; 1440 gives "(1 day) ". The result is rounded to one decimal.
        const double days = std::round(std::abs(gap) / 60.0 / 24.0 * 10.0) / 10.0;
        QString text =
            QStringLiteral("(") + vbrt::CStr(days) + (days > 1 ? QStringLiteral(" days) ") : QStringLiteral(" day) "));
        // A time of 0 means there is no play on that side. The comma appears only when a later
        // play follows, just as the heading says "Plays" only when both exist.
        if (previous > 0)
            text += vbrt::FormatDate(previous, QStringLiteral("ddddd hh:nn")) + QLatin1Char(' ') +
                    (next > 0 ? QStringLiteral(", ") : QString());
        if (next > 0)
            text += vbrt::FormatDate(next, QStringLiteral("ddddd hh:nn")) + QLatin1Char(' ');
        StatusPanel1->setText(QStringLiteral("Nearest Play") +
                              (previous > 0 && next > 0 ? QStringLiteral("s") : QString()) + QStringLiteral(" : ") +
                              text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
}

// Sets up the shared pop-up menu for the current row and, if asked, shows it. The menu belongs to
// the main window and keeps its state between calls, so the items handled here are set again each
// time. With show false it is only prepared.
void frmScheduleViewer::lvwLog_PopupMenu(const QPoint& at, bool show)
{
    const int current = currentRow(lvwLog);
    if (current < 0)
        return;
    QMenu* menu = MainWindow::PopupMenu(QStringLiteral("mnuPopupScheduleViewer"));
    if (!menu)
        return;
    const LogRow& row = lvwLogModel->Row(current);
    bool hourMarks = false;
    const int32_t selected = CountSelectedLogRows(hourMarks);
    const bool right = Sonavel_FN::HasScheduleRight();
    // Delete and swap need all three: the schedule right, an unlocked current row and a day that
    // is not read-only. The viewing items further down depend on the kind of row alone.
    const bool editable = right && !row.Ghosted && !m_scheduledReadOnly;
    // A name the menu does not contain is passed over, so a menu without one of these items still
    // works.
    auto set = [menu](const char* name, bool enabled, bool visible = true) {
        if (QAction* action = menuItem(menu, QString::fromLatin1(name))) {
            action->setEnabled(enabled);
            action->setVisible(visible);
        }
    };
    // A locked row, or a day shown read-only, offers no edit.
    set("mnuPopupSVDeleteItem", editable && row.Kind() != kEntryHourStart);
    set("mnuPopupSVDeleteItemSep", right);
    set("mnuPopupSVSwap", editable && selected == 2 && !hourMarks);
    set("mnuPopupSVSwapSep", true);

    const int kind = row.Kind();
    // Turns the kind into the position in the On arrays below. A link gives 1, so
    // "mnuPopupSVSimilar(0)" is enabled for it and "mnuPopupSVSimilar(1)" is not.
    const int column = kind == kEntrySong        ? 0
                       : kind == kEntryLink      ? 1
                       : kind == 2               ? 2
                       : kind == kEntryHourStart ? 3
                                                 : 4;
    // Enabled by the kind: song, link, cart, hour start, other.
    struct Entry {
        // Has to equal the object name of the menu item, since menuItem looks it up by that name.
        const char* Name;
        std::array<bool, 5> On;
    };
    // A new kind of row needs a further value in each line, a larger array and a case of its own
    // in the choice of column above; until then it falls under "other".
    static const Entry entries[] = {
        {"mnuPopupSVEditItem", {true, true, true, false, false}},
        {"mnuPopupSVPlayItemAudio", {true, true, true, false, false}},
        {"mnuPopupSVSimilar(0)", {true, true, true, false, true}},
        {"mnuPopupSVSimilar(1)", {true, false, true, false, true}},
        {"mnuPopupSVSimilar(5)", {true, true, true, true, true}},
        {"mnuPopupSVSimilar(6)", {true, true, false, false, false}},
        {"mnuPopupSVSimilar(10)", {true, true, false, false, false}},
        {"mnuPopupSVSimilar(11)", {true, false, false, false, false}},
        {"mnuPopupSVSimilar(19)", {true, true, false, false, false}},
        {"mnuPopupSVSimilar(51)", {true, true, false, false, false}},
        {"mnuPopupSVSimilar(52)", {true, true, false, false, false}},
        {"mnuPopupSVHistorySep", {true, true, false, false, false}},
        {"mnuPopupSVItemHistory", {true, true, false, false, false}},
        {"mnuPopupSVArtistHistory", {true, false, false, false, false}},
    };
    for (const Entry& entry : entries)
        set(entry.Name, entry.On[size_t(column)]);
    // For other kinds the text stays as the last call left it, which does no harm because the item
    // is disabled for them.
    if (QAction* history = menuItem(menu, QStringLiteral("mnuPopupSVItemHistory"))) {
        if (kind == kEntrySong)
            history->setText(QStringLiteral("&Song History"));
        else if (kind == kEntryLink)
            history->setText(QStringLiteral("&Link History"));
    }
    if (QAction* edit = menuItem(menu, QStringLiteral("mnuPopupSVEditItem")))
        menu->setDefaultAction(edit);
    // The point is in coordinates of the list's viewport and must be turned into screen
    // coordinates. exec returns once the menu has closed.
    if (show)
        menu->exec(lvwLog->viewport()->mapToGlobal(at));
}
