#pragma once
// The openers of the standard windows, called from every part of the program: collections, song
// and link cards, blank cards and clocks, searches with their results, new assignment grids; and
// the rule that keeps a child window inside the main window's client area.

#include <QChar>
#include <QRect>
#include <QSize>
#include <QVariant>

#include <cstdint>
#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace Sonavel_FN {

// Shows a new child window in the main window's area (State().MainMdiArea, or the area given) and
// makes it the active one; a window that already has a parent, or with no area, is only shown.
// The window's sub-window in the area, or null.
QMdiSubWindow* ShowChildWindow(QWidget* window);
QMdiSubWindow* ShowChildWindow(QWidget* window, QMdiArea* area);

// The open window named `name` (its object name) that edits the record `key` (compared trimmed
// and without regard to case, as the database compares references); null when none is open.
QWidget* FindRecordEditor(const QString& name, const QString& key);
// Opens the record `key` in the editor window `name`: an editor already open for it is brought to
// the front and returned as it stands; otherwise a new window is made, `load` tells it the record
// and it is shown in the main window's area. Null when the window is not available.
QWidget* OpenRecordEditor(const QString& name, const QString& key, const std::function<void(QWidget*)>& load);
// Brings a window (or its sub-window in the main window's area) to the front and gives it the focus.
void BringWindowToFront(QWidget* window);

void OpenSongCollection(int32_t& CollectionNumber);
void OpenLinkCollection(int32_t& CollectionNumber);
void OpenArtistGroup(int32_t ArtistGroupNumber);
// The new card, or null (number 0 or less, or the card window is not available).
QWidget* OpenSongCard(int32_t& SongNumber);
QWidget* OpenLinkCard(int32_t& LinkNumber);
QWidget* OpenNewSongCard();
QWidget* OpenNewLinkCard();
// Opens what a list key's letter names: 's' a song card, 'l' a link card, 't' a song collection,
// 'm' a link collection; any other letter opens nothing.
void OpenItemOfLetter(QChar letter, int32_t number);
void OpenNewClock();
// The record editors of the clocks, assignment grids and rules sets ("frmShowRules" or
// "frmStationRules"), each opened by OpenRecordEditor (a blank reference, never an open record,
// always opens a new window).
QWidget* OpenClock(const QString& reference);
QWidget* OpenAssignmentGrid(const QString& reference);
QWidget* OpenRulesSet(const QString& editor, const QString& reference);
// The contact window of the contact with that reference (above 0), by OpenRecordEditor.
QWidget* OpenContact(int32_t reference);
void OpenClockAssignments();
void SearchForSongs();
void SearchForLinks();

// The child window's new top-left corner (twips) that keeps its right and bottom edges 225 twips
// inside a client area of clientWidth x clientHeight; the window's own corner when it needs no
// move. Only the right and bottom edges are tested.
QRect KeepInside(const QRect& child, int32_t clientWidth, int32_t clientHeight);
// Moves a child window of the main window's area by KeepInside (pixels converted through twips).
void KeepFormInsideMDI(QWidget* mdiParent, QWidget* child);

void EmptyHandler(const QVariant& value);
void EmptyHandler2(const QVariant& value1, const QVariant& value2);
QVariant CopyVariant(const QVariant& value, const QVariant& ignored1 = {}, const QVariant& ignored2 = {},
                     const QVariant& ignored3 = {});

} // namespace Sonavel_FN
