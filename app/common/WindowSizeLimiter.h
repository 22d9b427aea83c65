#pragma once
// Keeps a window's outer size within limits while the user resizes it.
//
// The outer size is that of the window's sub-window when the window lies in the main window's
// area (a QMdiSubWindow), else that of the window itself (its frame included). The limits are in
// twips; a minimum of 0 or less sets no minimum, a maximum of 0 or less no maximum, and where a
// maximum lies below its minimum the minimum wins.
//
// While the limiter is on (SetLimitSize), a resize by the user never leaves the outer size
// outside the limits: a drag of the sub-window's frame or of a size grip in it, the keyboard
// sizing of its system menu, and a top-level window's resizes that come from the window system.
// The edge the user holds follows the pointer up to the limit; the other edges stay. A minimised
// or maximised window is left as its state makes it.
//
// The window's own changes of its size (resize() and setGeometry() by code) stand as the window
// sets them, and a changed limit does nothing to the window until the user next resizes it: the
// limiter sets no minimum or maximum size on any widget.
//
// Made for a window (it becomes the window's child) before or after the window is put into its
// sub-window; it finds the outer window each time the window is shown or given a new parent.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <cstdint>

class QWidget;

class WindowSizeLimiter : public QObject {
public:
    explicit WindowSizeLimiter(QWidget* window);
    ~WindowSizeLimiter() override;
    WindowSizeLimiter(const WindowSizeLimiter&) = delete;
    WindowSizeLimiter& operator=(const WindowSizeLimiter&) = delete;

    int32_t MinWidth() const { return m_minWidth; }
    int32_t MinHeight() const { return m_minHeight; }
    int32_t MaxWidth() const { return m_maxWidth; }
    int32_t MaxHeight() const { return m_maxHeight; }
    bool LimitSize() const { return m_limitSize; }

    void SetMinWidth(int32_t twips) { m_minWidth = twips; }
    void SetMinHeight(int32_t twips) { m_minHeight = twips; }
    void SetMaxWidth(int32_t twips) { m_maxWidth = twips; }
    void SetMaxHeight(int32_t twips) { m_maxHeight = twips; }
    // On by default: with no limits set it changes nothing.
    void SetLimitSize(bool on) { m_limitSize = on; }

    // The outer size the limits allow for an outer size in pixels.
    QSize Limited(QSize outer) const;

    // The widget whose size the limits bound (null while the window is neither a top-level
    // window nor in a sub-window).
    QWidget* OuterWindow() const { return m_outer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attach();
    void watch(QWidget* widget);
    bool userResizing() const;
    // Brings the outer window back within the limits after a resize by the user; true when it
    // changed the size (the resize event seen is then out of date).
    bool limitOuter();
    void beginDrag();
    void endDragLater();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_outer;
    bool m_subWindow = false;
    bool m_dragging = false;
    bool m_limiting = false;
    QRect m_dragStart;
    int m_dragGeneration = 0;

    int32_t m_minWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_maxWidth = 0;
    int32_t m_maxHeight = 0;
    bool m_limitSize = true;
};
