#pragma once
// The split panel: a skinned frame divided into a left and a right pane by a vertical separator
// that the user can drag. The panel draws the frame and the panes with its renderer and moves
// nothing but its separator; the host reads the panes' rectangles (LeftPanel, RightPanel) and is
// told of every display update by VerticalSeparatorMoved, and lays out what it shows in each pane.
//
// The panel is a QWidget. Public lengths are twips (the screen's horizontal factor for lengths,
// lefts and widths, the vertical one for tops and heights), the state and the property bag pixels.
// A repaint is repaint() (counted by Repaints()); the change notice is PropertyChanged(name).

#include "platform/ui/PropertyBag.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class QPainter;
class cGraphicsRenderer;

// A pane rectangle in twips.
struct tyPOSITION {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    friend bool operator==(const tyPOSITION&, const tyPOSITION&) = default;
};

class uSplitPanel : public QWidget {
    Q_OBJECT

public:
    // Localisation start-up and the shared default renderer (one use, kept until the panel goes).
    explicit uSplitPanel(QWidget* parent = nullptr);
    ~uSplitPanel() override;

    // A new panel: minimums 60, separator 8 wide at 120, movable.
    void InitProperties();
    // A saved panel; an entry of the wrong kind reads as its default, a position below 4 as 4.
    void ReadProperties(const ui::PropertyBag& bag);
    // Every entry is attempted; an error in one does not stop the others.
    void WriteProperties(ui::PropertyBag& bag) const;

    // The display update, now.
    void UpdateDisplay();

    int32_t MinLeftWidth() const;
    void SetMinLeftWidth(int32_t twips);
    int32_t MinRightWidth() const;
    void SetMinRightWidth(int32_t twips);
    tyPOSITION LeftPanel() const;
    tyPOSITION RightPanel() const;
    int32_t SeparatorPosition() const;
    // Limited to minimum left .. client width - minimum right; an empty range gives minimum left.
    void SetSeparatorPosition(int32_t twips);
    int32_t SeparatorWidth() const;
    // Limited to 4 .. the client width.
    void SetSeparatorWidth(int32_t twips);
    bool VerticalSepMoveable() const { return m_movable; }
    void SetVerticalSepMoveable(bool movable);
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    // Ignored without a renderer.
    void SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer);
    int32_t hWnd();

    // ---- Internal state, readable for the library and its tests (pixels) ----
    int32_t PositionPixels() const { return m_position; }
    int32_t MinLeftPixels() const { return m_minLeft; }
    int32_t MinRightPixels() const { return m_minRight; }
    int16_t SeparatorWidthPixels() const { return m_separatorWidth; }
    bool Dragging() const { return m_dragging; }
    // The separator strip's left edge as placed (a half pixel with an odd width).
    double StripLeft() const { return m_stripLeft; }
    QWidget* Separator() const { return m_separator; }
    int Repaints() const { return m_repaints; }
    // The display update's drawing onto any painter of a width() x height() surface.
    void Render(QPainter& painter);
    // The separator strip's mouse handling; x is in pixels from the strip's left edge.
    void SeparatorPress(Qt::MouseButton button, double x);
    void SeparatorMove(Qt::MouseButtons buttons, double x);
    void SeparatorRelease();

Q_SIGNALS:
    void VerticalSeparatorMoved();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void repaintNow();
    int32_t limitPosition(int64_t candidate) const;
    void applyPointer();

    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection m_rendererConnection;
    QWidget* m_separator = nullptr;
    int32_t m_minLeft = 60;
    int32_t m_minRight = 60;
    int32_t m_position = 120;
    int16_t m_separatorWidth = 8;
    bool m_movable = true;
    bool m_dragging = false;
    int32_t m_grabOffset = 0;
    int32_t m_left[4] = {0, 0, 0, 0};
    int32_t m_right[4] = {0, 0, 0, 0};
    double m_stripLeft = 0;
    int m_repaints = 0;
};
