#pragma once
// The hard-disk item control: one audio item of the playout system drawn as a small skinned tile
// (the full layout: a caption panel over a time panel, with a column of four action icons) or as a
// one-line strip (SkinnyMode: caption, time panel and the chosen icons side by side).
//
// Surface. The control draws on a surface image of its own size in pixels, which every paint
// clears to BackColor and composes again: the outer frame, the icon places, the panel rectangles,
// the inner frames, and then UpdateDisplay, which fills the panels and writes the item's texts and
// ending picture. UpdateDisplay called outside a paint draws into the same surface on the content
// rectangles of the last paint (all 0 before the first paint) and shows the surface as it stands.
// Surface() gives that image; a host or a test can read it after a paint or a direct call.
//
// Units. The surface is in pixels; the host's sizes and the positions of MouseDown, MouseUp and
// MouseMove are twips (pixels times the screen's twips per pixel). OLEDragOver and OLEDragDrop
// carry the positions in pixels.
//
// Layout gate. Redraw is False from creation until the control is first shown; while it is False,
// property writes only store their values (CanEdit and CanPlay still update the icons) and resizes
// are taken as they come. Showing the control writes Redraw True, which lays it out once.
//
// Events are Qt signals raised synchronously; every argument is passed by reference as on the
// control's interface, and what a handler writes back is used where the interface says so (the
// drag's data and allowed effects at its start, the effect of a drag over or a drop).
//
// The item is owned by the host and only read by the control. Icons are child picture labels
// named imgInfo, imgTimes, imgEdit, imgPlay and imgDelete; a press on a hidden or disabled icon is
// lost (it does not reach the body).

#include "classes/clsHardDiskItem.h"
#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QFontMetrics;
class QMenu;
class QMimeData;

// What an info notice is about: the pre-pop-up notice, or the menu entry chosen. Apart from the
// pre-pop-up value each code is the item editor's code for the same part.
enum enHDInfoType : int32_t {
    hditPrePopup = 0,
    hditNotes = 769,
    hditWEB = 785,
    hditRDS = 772,
    hditDAB = 776,
    hditURL = 799,
};

// What a times notice is about, as enHDInfoType.
enum enHDTimeType : int32_t {
    hdttPrePopup = 0,
    hdttIntroStart = 257,
    hdttIntroEnd = 271,
    hdttHookStart = 289,
    hdttHookEnd = 303,
    hdttExtro = 273,
    hdttLength = 511,
};

class HardDiskItem : public QWidget {
    Q_OBJECT
public:
    // The platform's drag modes.
    enum OLEDragConstants : int32_t { vbOLEDragManual = 0, vbOLEDragAutomatic = 1 };

    // Dispatch ids of the members (a property's read and write share one id).
    enum DispatchId : int32_t {
        dispUpdateDisplay = 1610809353,
        dispBackColor = 1745027078,
        dispHardDiskItem = 1745027077,
        dispMainFont = 1745027076,
        dispTimeFont = 1745027075,
        dispSkinnyMode = 1745027074,
        dispCanEdit = 1745027073,
        dispCanPlay = 1745027072,
        dispTimeColor = 1745027093,
        dispTimeBackColor = 1745027092,
        dispDisplayEditInSkinny = 1745027091,
        dispDisplayDeleteinSkinny = 1745027090,
        dispDisplayPlayInSkinny = 1745027089,
        dispDisplayInfoInSkinny = 1745027088,
        dispDisplayEnding = 1745027087,
        dispDisplayCaptionBevel = 1745027086,
        dispBorderWidth = 1745027085,
        dispOLEDragMode = 1745027084,
        dispSkinnyTimePanelWidth = 1745027083,
        dispRedraw = 1745027082,
    };

    // A rectangle of the surface in pixels.
    struct PanelRect {
        int32_t Left = 0;
        int32_t Top = 0;
        int32_t Width = 0;
        int32_t Height = 0;
        friend bool operator==(const PanelRect&, const PanelRect&) = default;
    };

    // The five action icons.
    enum class Icon { Edit, Delete, Play, Info, Times };

    // Creation (Initialize): Redraw False, PanelMargin 2, two new default fonts, no item, empty
    // rectangles, and the values of a newly placed control.
    explicit HardDiskItem(QWidget* parent = nullptr);
    ~HardDiskItem() override;

    // --- Persistence ----------------------------------------------------------------------------
    // A newly placed control: the values of a new control, stored without layout or icon update.
    void InitProperties();
    // A saved control: each key read with its default and stored as it is, without layout or icon
    // update. A value of the wrong kind or out of its property's range reads as the default.
    void ReadProperties(const ui::PropertyBag& bag);
    // Saves every persisted key with its default; a key that cannot be written is skipped.
    void WriteProperties(ui::PropertyBag& bag) const;

    // --- Methods --------------------------------------------------------------------------------
    // Clears the two panels and draws the item's texts and ending picture (whatever Redraw says).
    void UpdateDisplay();

    // --- Properties -----------------------------------------------------------------------------
    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t value);
    // The item shown, possibly none; the host owns it.
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem() const { return m_item; }
    void SetHardDiskItem(std::shared_ptr<clsHardDiskItem> item);
    // The font objects themselves (shared with the caller); a null font is not taken.
    std::shared_ptr<QFont> MainFont() const { return m_mainFont; }
    void SetMainFont(std::shared_ptr<QFont> font);
    std::shared_ptr<QFont> TimeFont() const { return m_timeFont; }
    void SetTimeFont(std::shared_ptr<QFont> font);
    bool SkinnyMode() const { return m_skinnyMode; }
    void SetSkinnyMode(bool value);
    bool CanEdit() const { return m_canEdit; }
    void SetCanEdit(bool value);
    bool CanPlay() const { return m_canPlay; }
    void SetCanPlay(bool value);
    uint32_t TimeColor() const { return m_timeColor; }
    void SetTimeColor(uint32_t value);
    uint32_t TimeBackColor() const { return m_timeBackColor; }
    void SetTimeBackColor(uint32_t value);
    bool DisplayEditInSkinny() const { return m_displayEditInSkinny; }
    void SetDisplayEditInSkinny(bool value);
    bool DisplayDeleteinSkinny() const { return m_displayDeleteInSkinny; }
    void SetDisplayDeleteinSkinny(bool value);
    bool DisplayPlayInSkinny() const { return m_displayPlayInSkinny; }
    void SetDisplayPlayInSkinny(bool value);
    bool DisplayInfoInSkinny() const { return m_displayInfoInSkinny; }
    void SetDisplayInfoInSkinny(bool value);
    bool DisplayEnding() const { return m_displayEnding; }
    void SetDisplayEnding(bool value);
    bool DisplayCaptionBevel() const { return m_displayCaptionBevel; }
    void SetDisplayCaptionBevel(bool value);
    // Pixels between the control's edge and its panels, kept within 0 to kMaxBorderWidth.
    int16_t BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int32_t value);
    // 0 manual, any other value automatic; a value outside 16 bits raises error 6 and keeps the old.
    int32_t OLEDragMode() const { return m_oleDragMode; }
    void SetOLEDragMode(int32_t value);
    int16_t SkinnyTimePanelWidth() const { return m_skinnyTimePanelWidth; }
    void SetSkinnyTimePanelWidth(int16_t value);
    bool Redraw() const { return m_redraw; }
    void SetRedraw(bool value);

    // The largest border width: three times it still fits a 16-bit number.
    static constexpr int16_t kMaxBorderWidth = 10922;

    // --- What the control shows -----------------------------------------------------------------
    // The surface as drawn so far (BackColor-cleared and composed by every paint).
    const QImage& Surface() const { return m_surface; }
    // The content rectangles of the last paint (0 before the first).
    PanelRect CaptionRect() const { return m_captionRect; }
    PanelRect TimeRect() const { return m_timeRect; }
    int16_t PanelMargin() const { return m_panelMargin; }
    float DragStartX() const { return m_dragStartX; }
    float DragStartY() const { return m_dragStartY; }
    // The icon's label and the key of the picture it shows (empty before the first icon update).
    QLabel* IconLabel(Icon icon) const;
    QString IconPictureKey(Icon icon) const;
    // The two pop-up menus and their entries (by object name, e.g. "mnuInfoDab").
    QMenu* InfoMenu() const { return mnuInfo; }
    QMenu* TimesMenu() const { return mnuTimes; }
    QAction* MenuEntry(const QString& name) const;
    // The leading part of the text that fits the width in pixels in the font (no mark of a cut),
    // at most 4 x maxWidth + 16 characters.
    static QString FitText(const QString& text, int32_t maxWidth, const QFont& font);
    // The drag text of a reference: !VTHardDiskItem Reference="<reference>".
    static QString DragText(const QString& reference);

    // --- Platform seams -------------------------------------------------------------------------
    // Pops a menu up with its top-left corner at a point of the surface and returns when it
    // closes (after the chosen entry's notice). Default: the menu's own modal loop.
    using PopupRunner = std::function<void(QMenu& menu, const QPoint& surfacePoint)>;
    void SetPopupRunner(PopupRunner runner);
    // Runs a drag of the data with the allowed effects (1 copy, 2 move) and returns the effect
    // performed. Default: a platform drag from the control.
    using DragRunner = std::function<int32_t(QMimeData* data, int32_t allowedEffects)>;
    void SetDragRunner(DragRunner runner);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void DeleteClicked();
    void EditClicked();
    void PlayClicked();
    void InfoClicked(int32_t& HDInfoType);
    void TimeClicked(int32_t& HDTimeType);
    void OLEDragOver(const QMimeData* Data, int32_t& Effect, short& Button, short& Shift, float& X, float& Y,
                     short& State);
    void OLEDragDrop(const QMimeData* Data, int32_t& Effect, short& Button, short& Shift, float& X, float& Y);
    void OLEStartDrag(QMimeData* Data, int32_t& AllowedEffects);
    void OLECompleteDrag(int32_t& Effect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Size, frame and painting.
    void EnforceSize();
    // Sets the size for the layout's rule; false when it cannot change.
    bool Correct(const QSize& size);
    void PaintSurface();
    void DrawOuterFrame(int32_t left, int32_t top, int32_t width, int32_t height);
    void DrawInnerFrame(int32_t left, int32_t top, int32_t width, int32_t height);
    void UpdateIcons();
    // Pointer, menus and drag.
    void IconPressed(Icon icon, short button, short shift, float x, float y);
    void PopInfoMenu();
    void PopTimesMenu();
    void StartDrag();
    void BuildMenus();
    // Makes the surface the control's size (cleared to BackColor when it is new); false when the
    // control has no area to draw on.
    bool EnsureSurface();
    void FillPanel(const PanelRect& rect, uint32_t colour);
    void WriteText(const QFont& font, uint32_t colour, const QString& text, double x, double y);
    void DrawFrame(bool outer, int32_t left, int32_t top, int32_t width, int32_t height);

    QLabel* imgEdit = nullptr;
    QLabel* imgDelete = nullptr;
    QLabel* imgPlay = nullptr;
    QLabel* imgInfo = nullptr;
    QLabel* imgTimes = nullptr;
    QMenu* mnuInfo = nullptr;
    QMenu* mnuTimes = nullptr;

    int16_t m_panelMargin = 2;
    PanelRect m_captionRect;
    PanelRect m_timeRect;
    float m_dragStartX = 0;
    float m_dragStartY = 0;
    std::shared_ptr<clsHardDiskItem> m_item;
    std::shared_ptr<QFont> m_mainFont;
    std::shared_ptr<QFont> m_timeFont;
    uint32_t m_backColor = 0xFFC0C0;
    uint32_t m_timeColor = 0xFFFFFF;
    uint32_t m_timeBackColor = 0;
    bool m_canEdit = false;
    bool m_canPlay = false;
    bool m_skinnyMode = false;
    bool m_displayEnding = true;
    bool m_displayCaptionBevel = true;
    int16_t m_borderWidth = 6;
    bool m_displayEditInSkinny = false;
    bool m_displayPlayInSkinny = true;
    bool m_displayInfoInSkinny = true;
    bool m_displayDeleteInSkinny = false;
    int16_t m_skinnyTimePanelWidth = 60;
    int16_t m_oleDragMode = 0;
    bool m_redraw = false;

    QImage m_surface;
    bool m_pressPending = false; // a left press on the body waits for its release (for Click)
    bool m_inPaint = false;      // the surface is being composed by a paint
    bool m_surfaceFresh = false; // the surface was drawn outside a paint and only needs showing
    PopupRunner m_popupRunner;
    DragRunner m_dragRunner;
};
