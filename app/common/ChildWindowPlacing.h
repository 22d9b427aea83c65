#pragma once
// The showing, raising and closing that the open child windows of the main window share (the
// members of iOpenWindow and their frame's handling in the main window's area).
//
// A window in the area lies in a frame, its QMdiSubWindow. Some windows remember the frame they
// were given (a member set when they are first put into the area or first shown there), others
// ask for their parent each time; each function takes the frame to use, so either kind keeps its
// own answer.

#include <QRect>
#include <QSize>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;
class QVBoxLayout;

namespace ChildWindowPlacing {

// A new window of that kind, deleting itself when it closes (the window makers' new window).
template <typename Window> Window* NewClosingWindow()
{
    auto* window = new Window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

// A window's body above its command buttons, which scrolls when the window is given less height
// than the body needs (a window larger than the main window's area, which KeepInside makes no
// taller than the area), so that the buttons below it stay in view. Its size hint is the body's
// own, so a window that fits opens as it would without it; it is never narrower than the body.
// Adds the scrolled part to the window's column and returns the body's column (no margins).
QVBoxLayout* ScrollingBody(QVBoxLayout* column);

// The window's frame in the main window's area: its parent when that is a sub-window, else null.
QMdiSubWindow* FrameOf(const QWidget* window);

// Shows the window without blocking. A window with no parent and no frame yet is put into the
// main window's area (State().MainMdiArea, when there is one) and its new frame kept in frame,
// the frame deleting itself on close when the window does. The frame (when there is one) is
// shown, then the window.
void Show(QWidget* window, QMdiSubWindow*& frame);

// Makes frame (when it lies in an area) the area's active sub-window, then raises, activates and
// focuses the window.
void BringToFront(QWidget* window, QMdiSubWindow* frame);

// For a window opened while its top-level window is not the active one (a dialog has just closed and
// the window system has not yet handed the activation back): the focus the top-level window gets
// back when it is activated again goes into this window, not into the control that had it before
// (in the window the command was given in, which would take the front again).
void KeepFocusOnActivation(QWidget* window);

// For a top-level window a command opens (not a child of the main window's area): put it over the
// window it was opened from (its frame when it lies in the area; the area itself without one),
// centred on it and kept inside the area's visible part, so that it neither lies over the rest of
// the main window nor runs past its edges. Nothing without a shown area.
void PlaceOverOpener(QWidget* window, const QWidget* opener);

// Closes frame, or the window itself when frame is null.
void Close(QWidget* window, QMdiSubWindow* frame);

// For a window whose frame keeps a fixed size, called when the window gets a new parent: a frame
// shows a title, the system menu and the minimise and close buttons, no maximise button.
void FixFrameButtons(QWidget* window);

// For a window's show event: the first time it is shown inside the main window's area (placed
// still false) it is brought back inside the area and placed becomes true.
void KeepInsideOnFirstShow(QWidget* window, bool& placed);

// For a window's show event: on its first showing (shownOnce still false; it becomes true) the
// window's frame when that lies in an area; null then when it has none, and on every later
// showing.
QMdiSubWindow* FrameOnFirstShow(QWidget* window, bool& shownOnce);

// The frame's place inside an area's visible part of that size: a frame that fits keeps its size
// and is moved in only as far as it must (its own place when it lies inside); a frame wider or
// taller than the area goes to the area's left or top edge and takes the area's width or height,
// but no less than its minimum (the area's scroll bars show the rest).
QRect InsideArea(const QRect& frame, const QSize& minimum, const QSize& area);

// Puts a frame of an area (not minimised or maximised) inside the area's visible part by
// InsideArea.
void KeepInside(QMdiSubWindow* frame);

// A button or a toolbar action that opens or closes a panel or an expander of its window, the
// window growing or shrinking by it, is marked, so that a check of every window's placing
// presses it too.
void MarkPanelButton(QObject* button);
bool IsPanelButton(const QObject* button);

// For a window that has just grown by a panel or an expander: its frame in the main window's area
// (not minimised or maximised) is put back inside the area's visible part by KeepInside, moved
// left or up as far as it must; where it grew wider or taller than the part it takes the part's
// size (the panel's room then comes from the rest of the window), no less than its minimum.
void KeepInsideAfterGrowing(QWidget* window);

// Widens a frame of an area (not minimised or maximised) as far as the widest of its window's
// grid headings needs, within the area's visible width, and keeps it inside (KeepInside). A window
// whose grid is filled once it is shown calls it when the grid's columns are set.
void WidenToHeadings(QMdiSubWindow* frame);

// Keeps every child window of the area inside its visible part: each frame is placed by
// KeepInside each time it is shown (after the window's own placing, a saved place included, and
// once more when the event loop next runs), and again, when it still fits, whenever the visible
// part gets smaller (a strip of the main window appearing below it); the area shows scroll bars
// for a window that is still larger. On a frame's first showing its window takes the size it was made at (the size its
// maker gave it before it had a frame, which the frame would replace by the window's size hint),
// and once laid out it is widened to its grids' headings (WidenToHeadings). A frame whose window is deleted (a window
// closing itself, not its frame) or taken out of it is closed when the event loop next runs, and deleted.
void KeepChildrenInside(QMdiArea* area);

// The area's shown frames (not minimised) tiled in creation order, each then kept inside the
// area's visible part: Qt::Horizontal in rows one above another, Qt::Vertical in columns side by
// side.
void Tile(QMdiArea* area, Qt::Orientation orientation = Qt::Horizontal);

} // namespace ChildWindowPlacing
