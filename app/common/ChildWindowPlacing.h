#pragma once
// The showing, raising and closing that the open child windows of the main window share (the
// members of iOpenWindow and their frame's handling in the main window's area).
//
// A window in the area lies in a frame, its QMdiSubWindow. Some windows remember the frame they
// were given (a member set when they are first put into the area or first shown there), others
// ask for their parent each time; each function takes the frame to use, so either kind keeps its
// own answer.

#include <QWidget>

class QMdiSubWindow;

namespace ChildWindowPlacing {

// A new window of that kind, deleting itself when it closes (the window makers' new window).
template <typename Window> Window* NewClosingWindow()
{
    auto* window = new Window();
    window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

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

} // namespace ChildWindowPlacing
