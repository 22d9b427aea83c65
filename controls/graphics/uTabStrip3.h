#pragma once
// The tab strip: a strip of tabs along one edge of a host window (left, right, top or bottom),
// drawn from the renderer's recoloured tab skin. The host sets the number of tabs and their
// captions and reads or sets the selected tab; every change of selection raises Click with the
// tab selected before. The user selects a tab by pressing it within 20 pixels of the strip's outer
// edge, or by dragging something over that part of it.
//
// The strip is a QWidget. A redraw request is update(), counted by RedrawRequests(); the change
// notice is the signal PropertyChanged(name); persisted properties live in ui::PropertyBag
// (InitProperties for a new strip, ReadProperties and WriteProperties for a saved one). The
// control's Width and Height in twips are its widget size times the screen's twips per pixel.

#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPainter;
class QDropEvent;
class cGraphicsRenderer;

class uTabStrip3 : public QWidget {
    Q_OBJECT

public:
    enum enTabStripOrientation : int32_t {
        tsoLeft = 1,
        tsoRight = 2,
        tsoTop = 3,
        tsoBottom = 4,
    };

    // Localisation start-up, the shared default renderer (one use, kept until the strip goes), one
    // caption "Caption 1".
    explicit uTabStrip3(QWidget* parent = nullptr);
    ~uTabStrip3() override;

    // A new strip: Arial bold 12, opposite edge shown, tsoLeft, the renderer's text colour, three
    // tabs ("Caption 1", empty, empty), tab 1 selected, 90 pixels wide.
    void InitProperties();
    // A saved strip. Entries of the wrong kind read as their defaults; the tab count is limited to
    // 1..100 and the selection to 1..the count. No repaint is requested.
    void ReadProperties(const ui::PropertyBag& bag);
    // Every entry is attempted; errors are ignored.
    void WriteProperties(ui::PropertyBag& bag) const;

    // Repaints the whole strip now.
    void UpdateDisplay();

    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);
    uint32_t TextColour() const { return m_textColour; }
    void SetTextColour(uint32_t colour);
    int16_t Tabs() const { return m_tabs; }
    void SetTabs(int32_t tabs);
    // Empty outside 1..Tabs; setting outside that range does nothing at all.
    QString TabCaption(int32_t index) const;
    void SetTabCaption(int32_t index, const QString& caption);
    // The caption of the selected tab.
    QString Caption() const { return TabCaption(m_selectedTab); }
    void SetCaption(const QString& caption) { SetTabCaption(m_selectedTab, caption); }
    int16_t SelectedTab() const { return m_selectedTab; }
    // Limited to 1..Tabs; a change raises Click with the previous tab, the same tab nothing.
    void SetSelectedTab(int32_t tab);
    int32_t TabSize() const { return m_tabSize; }
    void SetTabSize(int32_t size);
    int32_t TabOrientation() const { return m_orientation; }
    // Any value is stored; one outside 1..4 draws no tabs and selects nothing.
    void SetTabOrientation(int32_t orientation);
    bool DisplayOppositeEdge() const { return m_displayOppositeEdge; }
    void SetDisplayOppositeEdge(bool display);
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    // Ignored without a renderer.
    void SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer);

    // ---- Internal state, readable for the library and its tests ----
    // The tab length of the last repaint (0 before the first).
    int32_t TabLength() const { return m_tabLength; }
    bool TextColourFollowsRenderer() const { return m_followsRenderer; }
    int RedrawRequests() const { return m_redrawRequests; }
    // The tab length and the drawn size of tab i on a strip `length` pixels long.
    static int32_t TabLengthFor(int32_t length, int32_t tabs, int32_t tabSize);
    // Draws the strip as a repaint does, onto any painter of a width() x height() surface; sets the
    // tab length.
    void Render(QPainter& painter);
    // The press handling: MouseDown when Button is not 0, then the selection of the tab under the
    // press when it lies within 20 pixels of the outer edge.
    void Press(int16_t Button, int16_t Shift, float X, float Y);

Q_SIGNALS:
    void Click(int16_t& PreviousTab);
    void DblClick();
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Resize();
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void requestRedraw();
    void changeNotice(const char* name);
    void rendererChanged();
    void resizeCaptions();
    void dragOver(QDropEvent* event);
    void drawTab(QPainter& painter, int32_t tab, int32_t start, int32_t size) const;
    void drawCaption(QPainter& painter, const QString& caption, int32_t start, int32_t size, int& nextLineY) const;

    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection m_rendererConnection;
    QFont m_font;
    QStringList m_captions;
    uint32_t m_textColour = 0;
    bool m_followsRenderer = false;
    int16_t m_tabs = 1;
    int16_t m_selectedTab = 1;
    int32_t m_tabSize = 0;
    int32_t m_tabLength = 0;
    int32_t m_orientation = tsoLeft;
    bool m_displayOppositeEdge = true;
    bool m_creating = false;
    int m_redrawRequests = 0;
};
