#pragma once
// Openers of the item history windows and the schedule viewer, refreshers of the open history,
// schedule and deck windows, the reports window with the assignment summary's dates, and the
// look-up of an item's previous and next play. They reach the windows through the program-wide
// registry (State().Windows); each touches only windows of its own kind that show what changed.

#include <QString>

#include <cstdint>

namespace jet {
class Recordset;
}

namespace Sonavel_FN {

// Each opens a new item history window for its key; a number of 0 or below opens nothing.
void ShowSongHistory(int32_t songNumber);
void ShowSongTitleHistory(int32_t titleNumber);
void ShowLinkHistory(int32_t linkNumber);
// One window for each artist of the song, then one for the artist of that name (when found).
void ShowArtistHistory(int32_t songNumber, const QString& artistName);

// Re-displays the item history windows that show this type and number.
void RefreshItemHistoryWindows(int32_t historyType, int32_t itemNumber);
void RefreshScheduleHistoryWindows();

// Moves the viewer of that day to the hour, or opens a new viewer for the day.
void OpenScheduleViewer(int32_t day, int16_t hour);
void CloseScheduleViewers();

// Refreshes the deck viewers of the kind (every one when the three categories are 0, else those
// on one of the categories given) and a collections window on that kind's tab.
void RefreshDeckWindows(bool linkDecks, int16_t category1, int16_t category2, int16_t category3);

// The plays of the item just before and after the time in a history cursor whose current index
// is Main (ItemNumber, Scheduled). The gap is the nearer one in whole minutes, negative for the
// previous play (which wins a tie). False, with both plays at the zero date and a gap of 0, when
// the item is 0 or has no play on either side. With exclude, a play at the time itself is not
// found.
bool FindPreviousNextPlay(jet::Recordset& history, double when, int32_t itemNumber, float& gapMinutes, bool exclude,
                          double& previousPlay, double& nextPlay);

// Opens (or brings forward) the reports window with the assignment summary's range filled in:
// from this week's Monday to the Sunday before the week of the date two months ahead.
void OpenAssignmentsReport();

} // namespace Sonavel_FN
