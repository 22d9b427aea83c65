#pragma once
// The hover button: an owner-drawn button that shows a caption and up to four pictures, changes its
// look while the pointer is over it (hover) and while a mouse button is held on it (down), and
// behaves as a push button, a check box, an option button or a passive panel (Style).
//
// The control draws itself completely: every repaint composes the whole face in a memory image
// (background, border or style-drawn face, focus cue, the parent showing through, picture, caption)
// and shows it in one block. Setters, the mouse, the focus and the pointer leaving repaint at once.
//
// Host services. The control's host is its Qt parent chain: the form is window(), the controls of
// the form are its descendant widgets, the form's active control is window()->focusWidget(). The
// host's default and cancel settings of the control are the Default and Cancel properties below
// (Enter and Escape then click it through the window's shortcuts); the caption's access letter is an
// Alt shortcut of the form. The host's scale units are the form's "ScaleUnits" property (a text;
// "Pixel" when the form has none); drag-and-drop coordinates are given in twips when it reads "twip".
// Mouse coordinates are always in the control's pixels.
//
// Pointer leave. Qt tells every widget when the pointer leaves it; the control asks for one leave
// notice on every pointer movement and takes the first leave after it. Nothing outside the control
// keeps a pointer to it: the input handling holds a guarded reference (QPointer) to itself across
// every event it raises to the host, and stops at once when a handler destroyed the control.

#include "controls/graphics/GraPicture.h"
#include "platform/ui/PropertyBag.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QMimeData;
class QPainter;
class QStyle;

class uHoverButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(hcHAlign AlignTextH READ AlignTextH WRITE SetAlignTextH)
    Q_PROPERTY(hcVAlign AlignTextV READ AlignTextV WRITE SetAlignTextV)
    Q_PROPERTY(hcHAlign AlignPictureH READ AlignPictureH WRITE SetAlignPictureH)
    Q_PROPERTY(hcOrientation Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(hcVAlign AlignPictureV READ AlignPictureV WRITE SetAlignPictureV)
    Q_PROPERTY(uint BorderFillColour READ BorderFillColour WRITE SetBorderFillColour)
    Q_PROPERTY(uint BorderDownFillColour READ BorderDownFillColour WRITE SetBorderDownFillColour)
    Q_PROPERTY(uchar BorderFillTransparency READ BorderFillTransparency WRITE SetBorderFillTransparency)
    Q_PROPERTY(uint BorderColour READ BorderColour WRITE SetBorderColour)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(bool MoveContentsOnDown READ MoveContentsOnDown WRITE SetMoveContentsOnDown)
    Q_PROPERTY(bool UseMaskColour READ UseMaskColour WRITE SetUseMaskColour)
    Q_PROPERTY(uint MaskColour READ MaskColour WRITE SetMaskColour)
    Q_PROPERTY(uint ForeColour READ ForeColour WRITE SetForeColour)
    Q_PROPERTY(int TextSpacing READ TextSpacing WRITE SetTextSpacing)
    Q_PROPERTY(hcBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool BorderPopup READ BorderPopup WRITE SetBorderPopup)
    Q_PROPERTY(bool ShowBorders READ ShowBorders WRITE SetShowBorders)
    Q_PROPERTY(bool ShowFocusRect READ ShowFocusRect WRITE SetShowFocusRect)
    Q_PROPERTY(bool HighlightText READ HighlightText WRITE SetHighlightText)
    Q_PROPERTY(uint HighlightTextColour READ HighlightTextColour WRITE SetHighlightTextColour)
    Q_PROPERTY(GraPicture Picture READ Picture WRITE SetPicture)
    Q_PROPERTY(GraPicture HovPicture READ HovPicture WRITE SetHovPicture)
    Q_PROPERTY(GraPicture DownPicture READ DownPicture WRITE SetDownPicture)
    Q_PROPERTY(GraPicture BGPicture READ BGPicture WRITE SetBGPicture)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool XPThemed READ XPThemed WRITE SetXPThemed)
    Q_PROPERTY(uchar AlphaTransparency READ AlphaTransparency WRITE SetAlphaTransparency)
    Q_PROPERTY(uint DownTextColour READ DownTextColour WRITE SetDownTextColour)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(uint BackColour READ BackColour WRITE SetBackColour)
    Q_PROPERTY(hcStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(bool Value READ Value WRITE SetValue)
    Q_PROPERTY(OLEDropModeConstants OLEDropMode READ OLEDropMode WRITE SetOLEDropMode)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
public:
    enum hcBorderStyle : int32_t { hcsThinBorder = 1, hcsThickBorder = 2, hcsFlatBorder = 3 };
    Q_ENUM(hcBorderStyle)
    enum hcHAlign : int32_t { hcaLeft = 1, hcaRight = 2, hcaCentre = 3 };
    Q_ENUM(hcHAlign)
    enum hcVAlign : int32_t { hcaTop = 1, hcaBottom = 2, hcaMiddle = 3 };
    Q_ENUM(hcVAlign)
    enum hcOrientation : int32_t { hcoHorizontal = 0, hcoVertical = 1 };
    Q_ENUM(hcOrientation)
    enum hcState : int32_t { hcNormal = 0, hcHover = 1, hcdown = 2 };
    Q_ENUM(hcState)
    enum hcStyle : int32_t { hcButton = 0, hcCheckbox = 1, hcOption = 2, hcPanel = 3 };
    Q_ENUM(hcStyle)
    enum OLEDropModeConstants : int32_t { odmNone = 0, odmManual = 1 };
    Q_ENUM(OLEDropModeConstants)

    // Edge flags of the border for one state, and the push-button face states of the style.
    enum EdgeFlags : int32_t { edgeRaised = 1, edgeSunken = 2, edgeFlat = 4, edgeDisabled = 8 };
    enum ThemeState : int32_t { tsNormal = 1, tsHot = 2, tsPressed = 3, tsDisabled = 4, tsDefaulted = 5 };

    // The platform version record read once when a control is made (see SetPlatformVersion).
    struct OSVersionInfo {
        uint32_t dwOSVersionInfoSize = 148;
        uint32_t dwMajorVersion = 0;
        uint32_t dwMinorVersion = 0;
        uint32_t dwBuildNumber = 0;
        uint32_t dwPlatformId = 0;
        QString szCSDVersion;
    };

    // Creation and the initialisation of a new control: the values of a newly placed control,
    // without notices or a repaint.
    explicit uHoverButton(QWidget* parent = nullptr);
    ~uHoverButton() override;

    // The control type's name: the new caption and the saved caption's default.
    static QString TypeName() { return QStringLiteral("uHoverButton"); }

    // Loading and saving through the host's property bag.
    void ReadProperties(const ui::PropertyBag& bag);
    void WriteProperties(ui::PropertyBag& bag) const;

    // The version record that controls made from now on read as the platform's. By default it is
    // platform 2, version 6.2, build 9200: what the platform reports to programs that declare no
    // newer one, and a version that qualifies for the style-drawn face.
    static void SetPlatformVersion(const OSVersionInfo& version);
    static OSVersionInfo PlatformVersion();

    // --- Interface ---------------------------------------------------------------------------
    hcHAlign AlignTextH() const { return m_alignTextH; }
    void SetAlignTextH(hcHAlign value);
    hcVAlign AlignTextV() const { return m_alignTextV; }
    void SetAlignTextV(hcVAlign value);
    hcHAlign AlignPictureH() const { return m_alignPictureH; }
    void SetAlignPictureH(hcHAlign value);
    hcOrientation Orientation() const { return m_orientation; }
    void SetOrientation(hcOrientation value);
    hcVAlign AlignPictureV() const { return m_alignPictureV; }
    void SetAlignPictureV(hcVAlign value);

    uint32_t BorderFillColour() const { return m_borderFillColour; }
    void SetBorderFillColour(uint32_t value);
    uint32_t BorderDownFillColour() const { return m_borderDownFillColour; }
    void SetBorderDownFillColour(uint32_t value);
    uint8_t BorderFillTransparency() const { return m_borderFillTransparency; }
    void SetBorderFillTransparency(uint8_t value);
    uint32_t BorderColour() const { return m_borderColour; }
    void SetBorderColour(uint32_t value);

    // The control's current font (the window's); setting it rebuilds the drawing font.
    QFont Font() const { return font(); }
    void SetFont(const QFont& value);

    int32_t Margin() const { return m_margin; }
    void SetMargin(int32_t value);
    bool MoveContentsOnDown() const { return m_moveContentsOnDown; }
    void SetMoveContentsOnDown(bool value);
    bool UseMaskColour() const { return m_useMaskColour; }
    void SetUseMaskColour(bool value);
    uint32_t MaskColour() const { return m_maskColour; }
    void SetMaskColour(uint32_t value);
    uint32_t ForeColour() const { return m_foreColour; }
    void SetForeColour(uint32_t value);
    int32_t TextSpacing() const { return m_textSpacing; }
    void SetTextSpacing(int32_t value);

    void SetBorderStyle(const hcBorderStyle& value);
    hcBorderStyle BorderStyle() const { return m_borderStyle; }

    bool BorderPopup() const { return m_borderPopup; }
    void SetBorderPopup(bool value);
    bool ShowBorders() const { return m_showBorders; }
    void SetShowBorders(bool value);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void SetShowFocusRect(bool value);
    bool HighlightText() const { return m_highlightText; }
    void SetHighlightText(bool value);
    uint32_t HighlightTextColour() const { return m_highlightTextColour; }
    void SetHighlightTextColour(uint32_t value);

    void SetPicture(const GraPicture& value);
    const GraPicture& Picture() const { return m_picture; }
    void SetHovPicture(const GraPicture& value);
    const GraPicture& HovPicture() const { return m_hovPicture; }
    void SetDownPicture(const GraPicture& value);
    const GraPicture& DownPicture() const { return m_downPicture; }
    void SetBGPicture(const GraPicture& value);
    const GraPicture& BGPicture() const { return m_bgPicture; }

    void SetCaption(const QString& value);
    const QString& Caption() const { return m_caption; }

    bool XPThemed() const { return m_xpThemed; }
    void SetXPThemed(bool value);
    uint8_t AlphaTransparency() const { return m_alphaTransparency; }
    void SetAlphaTransparency(uint8_t value);
    uint32_t DownTextColour() const { return m_downTextColour; }
    void SetDownTextColour(uint32_t value);
    // The window's own enabled flag (a disabled form does not make the control look disabled).
    bool Enabled() const;
    void SetEnabled(bool value);
    uint32_t BackColour() const { return m_backColour; }
    void SetBackColour(uint32_t value);
    hcStyle Style() const { return m_style; }
    void SetStyle(hcStyle value);
    bool Value() const { return m_value; }
    void SetValue(bool value);
    // Raises error 6 for a value outside 16 bits and 380 for a mode other than odmNone and odmManual.
    OLEDropModeConstants OLEDropMode() const { return m_oleDropMode; }
    void SetOLEDropMode(OLEDropModeConstants value);

    // Reads whether a button-like control is active, then repaints.
    void Refresh();

    // --- The host's settings of the control ---------------------------------------------------
    // The host's default button (Enter clicks it) and cancel button (Escape clicks it).
    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value);
    // The access keys the caption gave the window (lower case; empty for none).
    const QString& AccessKeys() const { return m_accessKeys; }

    // --- State --------------------------------------------------------------------------------
    hcState CurrentState() const { return m_currentState; }
    bool HasFocus() const { return m_hasFocus; }
    bool ButtonControlActive() const { return m_buttonControlActive; }
    bool LeftDuringEvent() const { return m_leftDuringEvent; }
    bool ReadingProperties() const { return m_readingProperties; }
    int32_t BorderWidth() const { return m_borderWidth; }
    bool ThemeInUse() const;
    // Whether the style-drawn face is open (the theme data of "Button" and "Toolbar").
    bool ButtonThemeOpen() const { return m_buttonThemeOpen; }
    // The caption as the last repaint wrapped it, lines separated by CR LF.
    const QString& WrappedCaption() const { return m_wrappedCaption; }
    // The face the last repaint composed (W by H pixels).
    const QImage& Face() const { return m_face; }

    // --- Drawing pieces -----------------------------------------------------------------------
    void UpdateBorderWidth();
    int32_t GetEdgeFlags(hcState s) const;
    int32_t GetThemeStateId(int32_t edgeFlags, const QString& themeClass) const;
    bool FocusCue() const;
    // The control's rectangle in the client coordinates of its form.
    QRect GetRectInParent() const;

    struct Layout {
        QPoint pictureOrigin;
        QPoint captionOrigin;
        QSize captionBlock;
    };
    // Places picture and caption on a face drawn on `surface`, and rewrites WrappedCaption.
    Layout LayoutContents(QPaintDevice* surface);
    // The text with CR LF inserted so that its lines fit `widthLimit` in the control's font;
    // unchanged without a surface or with a limit of 0 or less.
    QString WrapCaption(const QString& text, int32_t widthLimit, QPaintDevice* surface,
                        const QString& breakChars) const;
    // The 1-based position of the first break character at or after `start`; 0 for none (a break
    // character in the last position is never reported).
    static int32_t FindBreakChar(int32_t start, const QString& text, const QString& chars);
    // The widest CR LF line and the sum of the line heights, in the control's drawing font.
    QSize MeasureTextBlock(QPaintDevice* surface, const QString& text) const;

Q_SIGNALS:
    void Click();
    void MouseLeave();
    void MouseMove(short& Button, short& Shift, float& X, float& Y);
    void MouseDown(short& Button, short& Shift, float& X, float& Y);
    void MouseUp(short& Button, short& Shift, float& X, float& Y);
    void GetPictureOrg(int& X, int& Y);
    void OLEDragDrop(const QMimeData* Data, int& Effect, short& Button, short& Shift, float& X, float& Y);
    void OLEDragOver(const QMimeData* Data, int& Effect, short& Button, short& Shift, float& X, float& Y, short& State);
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
    // The host's notice that a stored property changed (its bag key).
    void PropertyChanged(const QString& name);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The style's left and right content margins of the push-button face as it is drawn now
    // (the layout's step).
    void ThemeContentMargins(int64_t& left, int64_t& right);
    // Input and states.
    void TrackMouseLeave() { m_leaveTracked = true; }
    void HandleMouseLeave();
    void HandleMouseMove(short button, short shift, float x, float y);
    void HandleMouseDown(short button, short shift, float x, float y);
    void HandleMouseUp(short button, short shift, float x, float y);
    void FocusChanged(bool hasFocus);
    bool IsButtonControlActive() const;
    void ClearOtherOptions();
    bool IsSameControl(const QWidget* other) const;
    bool DragToHost(QDropEvent* event, short state, bool drop);
    void UpdateShortcuts();

    // Properties.
    void Notify(const char* name);
    void mFont_FontChanged(const QString& propertyName);
    bool PlatformQualifies() const;
    void OpenThemes();

    // Painting.
    // A repaint; false when a handler of the host destroyed the control meanwhile.
    bool Paint();
    void PaintFace();
    void DrawPicture(QPainter& painter, const QPoint& origin) const;
    void DrawCaptionText(QPainter& painter, const QPoint& origin, const QSize& block) const;
    void DrawTextLines(QPainter& painter, const QString& text, int32_t x, int32_t y, int32_t blockWidth) const;
    void DrawBorder(QPainter& painter, const QRect& face);
    void DrawFlatBorder(QPainter& painter, const QRect& r, uint32_t fillColour, uint32_t lineColour);
    void DrawThemeFace(QPainter& painter, const QRect& face, int32_t stateId) const;
    void ApplyDownOffset(QPoint& p) const;
    bool ShowsPressed() const;
    QFont DrawingFont() const;
    const GraPicture& LayoutPicture() const;

    // Stored properties.
    QString m_caption;
    hcBorderStyle m_borderStyle = hcsThinBorder;
    bool m_borderPopup = true;
    bool m_showBorders = true;
    bool m_showFocusRect = false;
    bool m_highlightText = false;
    hcHAlign m_alignPictureH = hcaLeft;
    hcHAlign m_alignTextH = hcaLeft;
    hcVAlign m_alignPictureV = hcaMiddle;
    hcVAlign m_alignTextV = hcaMiddle;
    hcOrientation m_orientation = hcoHorizontal;
    int32_t m_margin = 5;
    int32_t m_textSpacing = 3;
    bool m_useMaskColour = false;
    uint32_t m_maskColour = 0;
    GraPicture m_picture;
    GraPicture m_hovPicture;
    GraPicture m_downPicture;
    GraPicture m_bgPicture;
    uint32_t m_backColour = 0x8000000Fu;
    uint32_t m_foreColour = 0x80000012u;
    uint32_t m_highlightTextColour = 0;
    OLEDropModeConstants m_oleDropMode = odmNone;
    hcStyle m_style = hcButton;
    bool m_moveContentsOnDown = true;
    bool m_xpThemed = false;
    uint8_t m_alphaTransparency = 255;
    uint32_t m_borderFillColour = 255;
    uint32_t m_borderDownFillColour = 0x000586FFu;
    uint8_t m_borderFillTransparency = 128;
    uint32_t m_borderColour = 255;
    uint32_t m_downTextColour = 0x80000012u;
    bool m_value = false;

    // Fields that come with the properties.
    bool m_readingProperties = false;
    int32_t m_borderWidth = 1;
    std::optional<QFont> m_fontHandle;
    bool m_settingFont = false;
    bool m_settingEnabled = false;
    bool m_buttonThemeOpen = false;
    bool m_toolbarThemeOpen = false;
    OSVersionInfo m_osVersion;

    // Input and state.
    hcState m_currentState = hcNormal;
    bool m_raisingMouseEvent = false;
    bool m_leftDuringEvent = false;
    bool m_hasFocus = false;
    bool m_buttonControlActive = false;
    bool m_leaveTracked = false;

    // The host's settings.
    bool m_default = false;
    bool m_cancel = false;
    QString m_accessKeys;
    int m_accessKeyShortcut = 0;
    int m_returnShortcut = 0;
    int m_enterShortcut = 0;
    int m_escapeShortcut = 0;

    // Painting.
    QString m_wrappedCaption;
    QImage m_face;
    bool m_faceFresh = false;
    bool m_readingParent = false;
};
