/*
 * Opens, refreshes and closes windows through the registry in State().Windows, and finds the plays
 * on either side of a time. New windows come from the registry's maker functions; when a maker is
 * not set or gives no window, nothing opens. A window may go while events run or another one
 * redraws, so the loops and the openers that run events ask the registry about a window before
 * they use it. FindPreviousNextPlay needs no window: it works on the caller's cursor and leaves it
 * moved.
 */
#include "app/database/Sonavel_FNWindows.h"

#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Types.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>

#include <cmath>

namespace Sonavel_FN {

namespace {

// Shows a new item history window drawn before it is filled; the window keeps itself open.
void OpenItemHistoryWindow(int32_t type, int32_t key)
{
    const auto& maker = State().Windows.MakeItemHistoryWindow;
    if (!maker)
        return;
    iItemHistoryWindow* window = maker();
    if (!window)
        return;
    window->ShowWindow();
    // Lets the empty window paint. These events can also close it, so the pointer is used again
    // only when the registry still holds it.
    vbrt::DoEvents();
    if (State().Windows.Contains(window))
        window->DisplayHistory(type, key);
}

// A Null reads as 0, so an empty artist field is passed over and a Null ItemNumber never equals
// the item sought.
int32_t FieldNumber(const jet::Recordset& cursor, const QString& field)
{
    const QVariant value = cursor.Value(field);
    return value.isNull() || !value.isValid() ? 0 : value.toInt();
}

// The whole minute a date value falls in, counted from the zero date.
int64_t WholeMinute(double date)
{
    const QDateTime when = vbrt::FromOleDate(date);
    const QDateTime zero = vbrt::FromOleDate(0);
    const int64_t seconds = zero.secsTo(when);
    // Rounds down on both sides of the zero date, so each minute is 60 seconds wide: 59 gives 0,
    // -1 gives -(60 / 60) = -1 and -61 gives -(120 / 60) = -2. Plain division would put -59 to 59
    // in minute 0.
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

float MinuteDifference(double from, double to)
{
    // Counts the minute boundaries crossed, not the time elapsed: 10:00:59 to 10:01:00 is 1, while
    // 10:00:00 to 10:00:59 is 0.
    return static_cast<float>(WholeMinute(to) - WholeMinute(from));
}

constexpr double kOneSecond = 1.0 / 86400.0;

} // namespace

void ShowSongHistory(int32_t songNumber)
{
    if (songNumber > 0)
        OpenItemHistoryWindow(ihtSong, songNumber);
}

void ShowSongTitleHistory(int32_t titleNumber)
{
    if (titleNumber > 0)
        OpenItemHistoryWindow(ihtSongTitle, titleNumber);
}

void ShowLinkHistory(int32_t linkNumber)
{
    if (linkNumber > 0)
        OpenItemHistoryWindow(ihtLink, linkNumber);
}

void ShowArtistHistory(int32_t songNumber, const QString& artistName)
{
    clsSVDatabase* database = ProgramDatabase();
    if (songNumber > 0) {
        if (!database || !database->tbSongs)
            return;
        jet::Recordset& songs = *database->tbSongs;
        songs.SetIndex(QStringLiteral("Main"));
        songs.Seek(QStringLiteral("="), {songNumber});
        if (songs.NoMatch())
            return;
        // Read all three first: opening a window lets other code move the shared cursor.
        const int32_t artists[] = {FieldNumber(songs, QStringLiteral("ArtistNumber1")),
                                   FieldNumber(songs, QStringLiteral("ArtistNumber2")),
                                   FieldNumber(songs, QStringLiteral("ArtistNumber3"))};
        // An artist who stands in two of the fields gets two windows.
        for (int32_t artist : artists)
            if (artist > 0)
                OpenItemHistoryWindow(ihtArtist, artist);
    }
    if (!artistName.isEmpty()) {
        if (!database || !database->SVDatabase)
            return;
        jet::RecordsetPtr artists = database->SVDatabase->OpenTable(QStringLiteral("Artists"));
        artists->SetIndex(QStringLiteral("ArtistName"));
        artists->Seek(QStringLiteral("="), {artistName});
        const bool found = !artists->NoMatch();
        // The number is read while the table is still open, and the table is closed before the new
        // window runs its events.
        const int32_t artist = found ? FieldNumber(*artists, QStringLiteral("ArtistNumber")) : 0;
        artists->Close();
        if (found)
            OpenItemHistoryWindow(ihtArtist, artist);
    }
}

void RefreshItemHistoryWindows(int32_t historyType, int32_t itemNumber)
{
    // An empty number box reads as 0 through Val, so without this test an item number of 0 would
    // match it.
    if (itemNumber == 0)
        return;
    OpenWindowRegistry& windows = State().Windows;
    for (iItemHistoryWindow* window : windows.OfType<iItemHistoryWindow>()) {
        if (!windows.Contains(window))
            continue;
        int32_t shownType = 0;
        if (!window->SelectedHistoryType(shownType) || shownType != historyType)
            continue;
        if (vbrt::Val(window->ItemNumberText()) != static_cast<double>(itemNumber))
            continue;
        window->DisplayHistory(historyType, itemNumber);
    }
}

void RefreshScheduleHistoryWindows()
{
    OpenWindowRegistry& windows = State().Windows;
    for (iScheduleHistoryWindow* window : windows.OfType<iScheduleHistoryWindow>())
        if (windows.Contains(window))
            window->DisplayHistory();
}

void OpenScheduleViewer(int32_t day, int16_t hour)
{
    OpenWindowRegistry& windows = State().Windows;
    for (iScheduleViewerWindow* window : windows.OfType<iScheduleViewerWindow>()) {
        if (windows.Contains(window) && window->CurrentDate() == day) {
            window->LoadDetails(day, hour);
            window->BringToFront();
            return;
        }
    }
    if (!windows.MakeScheduleViewerWindow)
        return;
    iScheduleViewerWindow* viewer = windows.MakeScheduleViewerWindow();
    if (!viewer)
        return;
    viewer->ShowWindow();
    vbrt::DoEvents();
    if (windows.Contains(viewer))
        viewer->LoadDetails(day, hour);
}

void CloseScheduleViewers()
{
    OpenWindowRegistry& windows = State().Windows;
    for (iScheduleViewerWindow* window : windows.OfType<iScheduleViewerWindow>()) {
        if (!windows.Contains(window))
            continue;
        window->CloseWindow();
        // A window that did not take itself out is not reached again.
        windows.Remove(window);
    }
}

void RefreshDeckWindows(bool linkDecks, int16_t category1, int16_t category2, int16_t category3)
{
    OpenWindowRegistry& windows = State().Windows;
    const bool every = category1 == 0 && category2 == 0 && category3 == 0;
    // The loop walks a copy, because a redraw may open or close windows and so change the
    // registry's list.
    for (iOpenWindow* window : std::vector<iOpenWindow*>(windows.All())) {
        if (!windows.Contains(window))
            continue;
        if (auto* deck = dynamic_cast<iDeckViewerWindow*>(window)) {
            if (deck->LinkDeck() != linkDecks)
                continue;
            const int16_t shown = deck->CurrentCategory();
            // A category of 0 is an unused argument; the tests for > 0 keep it from matching a
            // viewer on category 0.
            const bool matches = (category1 > 0 && category1 == shown) || (category2 > 0 && category2 == shown) ||
                                 (category3 > 0 && category3 == shown);
            if (every || matches)
                deck->DisplayResults();
        } else if (auto* collections = dynamic_cast<iCollectionsWindow*>(window)) {
            const int32_t tab = linkDecks ? 1 : 0;
            if (collections->SelectedTab() == tab)
                collections->DisplayCollection(tab);
        }
    }
}

bool FindPreviousNextPlay(jet::Recordset& history, double when, int32_t itemNumber, float& gapMinutes, bool exclude,
                          double& previousPlay, double& nextPlay)
{
    previousPlay = 0;
    nextPlay = 0;
    gapMinutes = 0;
    if (itemNumber == 0)
        return false;

    bool foundNext = false;
    // With exclude the search starts a second later, which passes over a play at the time itself
    // or within that second.
    history.Seek(QStringLiteral(">="), {itemNumber, exclude ? when + kOneSecond : when});
    // The seek runs over the whole index, so after the item's last play it lands on a row of a
    // higher item number, which this comparison turns away.
    if (!history.NoMatch() && FieldNumber(history, QStringLiteral("ItemNumber")) == itemNumber) {
        nextPlay = jet::DateValueOf(history.Value(QStringLiteral("Scheduled"))).value_or(0);
        foundNext = true;
    }
    bool foundPrevious = false;
    // Without exclude, a play at the time itself answers both seeks: it becomes both the previous
    // and the next play, and the gap is 0.
    history.Seek(QStringLiteral("<="), {itemNumber, exclude ? when - kOneSecond : when});
    if (!history.NoMatch() && FieldNumber(history, QStringLiteral("ItemNumber")) == itemNumber) {
        previousPlay = jet::DateValueOf(history.Value(QStringLiteral("Scheduled"))).value_or(0);
        foundPrevious = true;
    }

    if (!foundNext && !foundPrevious)
        return false;
    if (foundNext != foundPrevious) {
        gapMinutes = MinuteDifference(when, foundNext ? nextPlay : previousPlay);
        return true;
    }
    const float toNext = MinuteDifference(when, nextPlay);
    const float toPrevious = MinuteDifference(when, previousPlay);
    // At 10:00 with plays at 9:50 and 10:30, the distances are 10 and 30 and the gap is -10. With
    // plays at 9:30 and 10:30 they are equal, the strict < fails and the gap is -30.
    gapMinutes = std::fabs(toNext) < std::fabs(toPrevious) ? toNext : toPrevious;
    return true;
}

void OpenAssignmentsReport()
{
    OpenWindowRegistry& windows = State().Windows;
    iReportsWindow* reports = nullptr;
    for (iReportsWindow* window : windows.OfType<iReportsWindow>()) {
        reports = window;
        break;
    }
    const bool wasOpen = reports != nullptr;
    if (!reports) {
        if (!windows.MakeReportsWindow)
            return;
        reports = windows.MakeReportsWindow();
        if (!reports)
            return;
    }

    // Weeks run Monday (1) to Sunday (7).
    const QDate today = vbrt::FromOleDate(vbrt::Date()).date();
    // A Wednesday (3) moves by 1 - 3 = -2 days, a Monday by 0.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate ahead = today.addMonths(2);
    // Going back by the date's own weekday number lands on a Sunday: 3 days from a Wednesday, a
    // full 7 from a Sunday.
    const QDate sunday = ahead.addDays(-ahead.dayOfWeek());
    reports->SetAssignmentSummaryDates(vbrt::Format(vbrt::ToOleDate(monday), QStringLiteral("dddddd")),
                                       vbrt::Format(vbrt::ToOleDate(sunday), QStringLiteral("dddddd")));
    reports->ShowWindow();
    if (wasOpen)
        reports->BringToFront();
}

} // namespace Sonavel_FN
