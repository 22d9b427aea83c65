#pragma once
// The clock strip: a skinned strip for a studio screen with a caption on its left and, in a box
// at its right end, the time of day, the time left until the end of the hour, or the time left
// until an attached auto-play item must start, with an optional subtitle and logo. A popup menu
// on the strip's right end (the drop) switches the mode and removes the auto-play item; the strip
// calls the item's Check ten times a second.
//
// The strip is a QWidget working in pixels. As with the skinned panel: a repaint request is
// update() (RedrawRequests() counts them), a change notice is PropertyChanged(name), the property
// bag is ui::PropertyBag, events to the host are signals named after them (handlers must not
// throw), drops are Qt's drag and drop passed on as OLEDragDrop/OLEDragOver.
//
// The hour and the seconds of one tick come from one reading of the clock (SetClock, for tests),
// so the count at the top of the hour is never an hour off. Timers are QTimers: the clock ticks
// every 250 ms while the strip is shown in a running host, the auto-play tick every 100 ms while
// an item object is attached.

#include "controls/graphics/cAutoPlay.h"
#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QMimeData;
class QPainter;
class cGraphicsRenderer;

class uClockStrip : public QWidget {
    Q_OBJECT

public:
    enum enClockDisplayMode : int32_t { cdmNormal = 0, cdmCountDown = 1, cdmAutoPlay = 2 };
    enum enClockDisplaySubTitle : int32_t { cdsNo = 0, cdsDate = 1, cdsAutoPlay = 2 };

    explicit uClockStrip(QWidget* parent = nullptr);
    ~uClockStrip() override;

    // A new strip: the default fonts, drop 200 x 25 pixels, the renderer's text colours (all
    // following it), no subtitle, logo and top edge shown, no caption, the clock mode.
    void InitProperties();
    // A saved strip. A missing, damaged or wrong-kind entry reads as its default, and so does a
    // drop size outside 0..100000 pixels.
    void ReadProperties(const ui::PropertyBag& bag);
    // Saves the strip (values equal to their defaults are not stored; write errors are ignored).
    void WriteProperties(ui::PropertyBag& bag) const;

    // Redraws the whole strip.
    void UpdateDisplay();

    QFont CaptionFont() const { return m_captionFont; }
    void SetCaptionFont(const QFont& font);
    QFont SubTitleFont() const { return m_subTitleFont; }
    void SetSubTitleFont(const QFont& font);
    QFont TimeFont() const { return m_timeFont; }
    void SetTimeFont(const QFont& font);

    int32_t CaptionTextColour() const { return m_captionColour; }
    void SetCaptionTextColour(int32_t colour);
    int32_t SubTitleTextColour() const { return m_subTitleColour; }
    void SetSubTitleTextColour(int32_t colour);
    int32_t TimeTextColour() const { return m_timeColour; }
    void SetTimeTextColour(int32_t colour);

    // Twips (from the pixels kept).
    int32_t DropHeight() const;
    int32_t DropWidth() const;
    // Limited to 6..10000 twips, kept as whole pixels.
    void SetDropWidth(int32_t twips);

    int32_t ClockDisplayMode() const { return m_mode; }
    void SetClockDisplayMode(int32_t mode);
    bool DisplayTopEdge() const { return m_displayTopEdge; }
    void SetDisplayTopEdge(bool display);
    int32_t ClockDisplayCaption() const { return m_subTitle; }
    void SetClockDisplayCaption(int32_t subTitle);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    bool DisplayLogo() const { return m_displayLogo; }
    void SetDisplayLogo(bool display);

    cAutoPlay* AutoPlay() const { return clsAutoPlay; }
    void SetAutoPlay(cAutoPlay* item);
    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    // Ignored without a renderer.
    void SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer);

    // The host's ambient values: scale units ("Twip" converts drop positions to twips) and
    // user mode (False in a designer: the clock does not run by itself).
    QString AmbientScaleUnits = QStringLiteral("Twip");
    bool AmbientUserMode = true;

    // The clock the ticks read; the system clock unless a test gives another.
    void SetClock(DayClock clock);

    // ---- Internal state, readable for the library and its tests ----
    int DropWidthPixels() const { return m_dropWidth; }
    int DropHeightPixels() const { return m_dropHeight; }
    QPoint LogoPosition() const;
    QSize LogoSize() const { return {m_logoWidth, m_logoHeight}; }
    QRect TimeBox() const;
    // The width the caption may take, and the caption as drawn: cut to its longest leading part
    // that fits, or whole when not even one character fits.
    int CaptionWidth() const;
    QString DrawnCaption() const;
    // The subtitle under the time: the item's caption, or today's long date.
    QString SubTitleText() const;
    QString LastTimeText() const { return m_lastTimeText; }
    // The time text the clock shows now (empty for an unknown mode).
    QString CurrentTimeText() const;
    bool CaptionColourFollows() const { return m_captionFollows; }
    bool SubTitleColourFollows() const { return m_subTitleFollows; }
    bool TimeColourFollows() const { return m_timeFollows; }
    int RedrawRequests() const { return m_redrawRequests; }
    QMenu* PopupMenu() const { return mnuPopupClock; }
    QAction* MenuDisplayClock() const { return mnuDisplayClock; }
    QAction* MenuDisplayCountDown() const { return mnuDisplayCountDown; }
    QAction* MenuAutoPlayItemSep() const { return mnuAutoPlayItemSep; }
    QAction* MenuDisplayAutoPlayItem() const { return mnuDisplayAutoPlayItem; }
    QAction* MenuAutoPlayRemove() const { return mnuAutoPlayRemove; }
    bool ClockRunning() const { return tmrClock.isActive(); }
    bool AutoPlayTickRunning() const { return tmrAutoPlay.isActive(); }

    // The clock tick and the auto-play tick, as their timers run them.
    void ClockTick();
    void AutoPlayTick();

    // Draws the whole strip as a repaint does onto a W x H surface.
    void Render(QPainter& painter);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void Resize();
    void OLEDragDrop(const QMimeData* Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y);
    void OLEDragOver(const QMimeData* Data, int32_t& Effect, int16_t& Button, int16_t& Shift, float& X, float& Y,
                     int16_t& State);
    void ClockDisplayModeChanged(int32_t ClockDisplayMode);
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void requestRedraw();
    void changeNotice(const QString& name);
    void autoPlayChanged(const QString& reference, const QString& caption, float length);
    void rendererFactorsChanged();
    void placeLogo() const;
    void drawTimeBox(QPainter& painter, const QString& text);
    float dropPosition(double pixels, bool vertical) const;

    QFont m_captionFont;
    QFont m_subTitleFont;
    QFont m_timeFont;
    QString m_caption;
    int32_t m_captionColour = 0;
    int32_t m_subTitleColour = 0;
    int32_t m_timeColour = 0;
    bool m_captionFollows = true;
    bool m_subTitleFollows = true;
    bool m_timeFollows = true;
    int m_dropHeight = 25;
    int m_dropWidth = 200;
    bool m_displayLogo = true;
    bool m_displayTopEdge = true;
    int32_t m_mode = -1;
    int32_t m_subTitle = cdsNo;
    QString m_lastTimeText;
    mutable int m_logoLeft = 0;
    mutable int m_logoTop = 0;
    int m_logoWidth = 0;
    int m_logoHeight = 0;
    QImage m_panelPicture;
    QImage m_wavePicture;
    QImage m_logoPicture; // the logo with its transparent colour left out
    QPointer<cAutoPlay> clsAutoPlay;
    QMetaObject::Connection m_autoPlayConnection;
    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection m_rendererConnection;
    bool m_starting = false;
    int m_redrawRequests = 0;
    DayClock m_clock;

    QTimer tmrClock;
    QTimer tmrAutoPlay;
    QMenu* mnuPopupClock = nullptr;
    QAction* mnuDisplayClock = nullptr;
    QAction* mnuDisplayCountDown = nullptr;
    QAction* mnuAutoPlayItemSep = nullptr;
    QAction* mnuDisplayAutoPlayItem = nullptr;
    QAction* mnuAutoPlayRemove = nullptr;
};
