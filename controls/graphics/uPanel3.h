#pragma once
// The skinned panel: a rectangular panel whose box is drawn with the skin of a colour renderer.
// It serves as a plain panel, a push button, a check box or one of a group of option buttons
// (Style), shows a caption (word-wrapped, centred) and an optional picture. Its four colours follow
// the renderer's colour scheme until they are given values of their own, and change with the
// scheme while they follow it.
//
// The panel is a QWidget. What the host framework supplied becomes:
// - a redraw request is update(); the paint runs UpdateDisplay's drawing. RedrawRequests() counts
//   them, for tests;
// - a change notice is the signal PropertyChanged(name), which a designing host uses to save;
// - the property bag is ui::PropertyBag (InitProperties for a new panel, ReadProperties and
//   WriteProperties for a saved one);
// - events to the host are the signals named after them (handlers must not throw: Qt's signal
//   delivery does not carry exceptions);
// - the extender's Tag and ToolTipText are the panel's own Tag member and the widget's tool tip;
// - the option group is every uPanel3 that is a direct child of the same parent widget;
// - OLE drag and drop is Qt's drag and drop onto the panel (OLEDropMode 1 accepts drops); the
//   panel starts no drag itself, so the events of a drag source are never raised;
// - the font character set of the platform has no place in a QFont: the character set the
//   localisation start-up chose is kept by the library and used by its own text drawing.
//
// A picture is the library's GraPicture: bitmaps and icons are drawn, a metafile is placed (its
// size moves the caption) but not drawn. SetPicture also takes a Qt value (GraPicture::FromVariant).

#include "controls/graphics/GraPicture.h"
#include "platform/ui/PropertyBag.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <memory>

class QFontMetrics;
class QMimeData;
class QPainter;
class cGraphicsRenderer;

class uPanel3 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Style READ Style WRITE SetStyle)
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(QString Tag MEMBER Tag)

public:
    enum enPanel3Style : int32_t {
        p3sPanel = 0,
        p3sButton = 1,
        p3sCheckBox = 2,
        p3sOption = 3,
    };
    enum enPanel3ColourLink : int32_t {
        p3lNone = 0,
        p3lMainColour = 1,
        p3lInnerColour = 2,
        p3lLightColour = 3,
    };

    // Starts the control: localisation start-up, the shared default renderer (one use, kept until
    // the panel goes), the font's character set. The host then calls InitProperties or
    // ReadProperties.
    explicit uPanel3(QWidget* parent = nullptr);
    ~uPanel3() override;

    // A new panel: Arial bold 12, no mask, the renderer's colours, both bevels, drop mode 1.
    void InitProperties();
    // A saved panel, from the property bag.
    void ReadProperties(const ui::PropertyBag& bag);
    // Saves the panel into the property bag (values equal to their defaults are not stored).
    void WriteProperties(ui::PropertyBag& bag) const;

    // Draws the panel now.
    void UpdateDisplay();

    // The window's font. Setting it redraws and sends the notice "Font".
    QFont Font() const { return font(); }
    void SetFont(const QFont& font);

    QString Caption() const { return m_caption; }
    // Line breaks become CR LF whatever their form.
    void SetCaption(const QString& caption);

    uint32_t TextColour() const { return m_textColour; }
    void SetTextColour(uint32_t colour);
    uint32_t InnerTextColour() const { return m_innerTextColour; }
    void SetInnerTextColour(uint32_t colour);
    uint32_t PressedInnerColour() const { return m_pressedInnerColour; }
    void SetPressedInnerColour(uint32_t colour);
    uint32_t UnPressedInnerColour() const { return m_unPressedInnerColour; }
    void SetUnPressedInnerColour(uint32_t colour);

    int32_t Style() const { return m_style; }
    void SetStyle(int32_t style);
    int32_t Value() const { return m_value; }
    void SetValue(int32_t value);

    bool DisplayPressedBevel() const { return m_displayPressedBevel; }
    void SetDisplayPressedBevel(bool display);
    bool DisplayUnPressedBevel() const { return m_displayUnPressedBevel; }
    void SetDisplayUnPressedBevel(bool display);

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);

    const GraPicture& Picture() const { return m_picture; }
    void SetPicture(const GraPicture& picture);
    void SetPicture(const QVariant& picture) { SetPicture(GraPicture::FromVariant(picture)); }

    // A momentary press: PressedDown, Click and (unless it was down) ReleasedUp; the style and
    // the value come back as they were.
    void Press();

    int16_t OLEDropMode() const { return m_oleDropMode; }
    void SetOLEDropMode(int32_t mode);
    int16_t MousePointer() const { return m_mousePointer; }
    void SetMousePointer(int32_t pointer);
    QVariant MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const QVariant& icon);

    std::shared_ptr<cGraphicsRenderer> GraphicsRenderer() const { return clsRenderer; }
    // Ignored without a renderer.
    void SetGraphicsRenderer(const std::shared_ptr<cGraphicsRenderer>& renderer);

    int32_t BoxType() const { return m_boxType; }
    void SetBoxType(int32_t boxType);
    bool UseMaskColour() const { return m_useMaskColour; }
    void SetUseMaskColour(bool use);
    uint32_t MaskColour() const { return m_maskColour; }
    void SetMaskColour(uint32_t colour);

    // The scale units the host reports (its ambient ScaleUnits); drop positions are given in
    // twips when they are "twip" in any letter case. A form measures in twips by default.
    QString AmbientScaleUnits = QStringLiteral("Twip");

    // The extender's tag.
    QString Tag;

    // ---- Internal state, readable for the library and its tests ----
    bool TextColourLinked() const { return m_textColourLinked; }
    bool InnerTextColourLinked() const { return m_innerTextColourLinked; }
    bool UseDefaultColours() const { return m_useDefaultColours; }
    int32_t PressedColourLink() const { return m_pressedColourLink; }
    int32_t UnPressedColourLink() const { return m_unPressedColourLink; }
    // The window's back and fore colours (colour numbers).
    uint32_t BackColour() const { return m_backColour; }
    uint32_t ForeColour() const { return m_foreColour; }
    // Redraw requests made so far.
    int RedrawRequests() const { return m_redrawRequests; }

    // The caption as it is drawn in a window `width` pixels wide: wrapped at spaces when it is
    // wider than width - 8 and has a space; a single wider word is never broken.
    static QString WrapCaption(const QString& caption, int width, const QFontMetrics& metrics);
    // The picture's size in pixels (0 x 0 for none).
    static QSize PictureSize(const GraPicture& picture);

    // Draws the panel as UpdateDisplay does, onto any painter of a W x H surface.
    void Render(QPainter& painter);

Q_SIGNALS:
    void Click();
    void DblClick();
    void MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void Resize();
    void PressedDown();
    void ReleasedUp();
    void OLECompleteDrag(int32_t& Effect);
    void OLEDragDrop(const QMimeData* Data, int32_t& Effect, int16_t Button, int16_t Shift, float X, float Y);
    void OLEDragOver(const QMimeData* Data, int32_t& Effect, int16_t Button, int16_t Shift, float X, float Y,
                     int16_t State);
    void OLEGiveFeedback(int32_t& Effect, bool& DefaultCursors);
    void OLESetData(const QMimeData* Data, int16_t DataFormat);
    void OLEStartDrag(const QMimeData* Data, int32_t& AllowedEffects);
    // The change notice: the named property changed.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void requestRedraw();
    void changeNotice(const QString& name);
    // Stores a drawn property, redraws and gives the change notice.
    template <typename T, typename V> void setAndRedraw(T& member, const V& value, const char* name)
    {
        member = value;
        requestRedraw();
        changeNotice(QString::fromLatin1(name));
    }
    // An inner colour stored: the default-colour check runs again before the redraw.
    void setInnerColour(uint32_t& member, uint32_t colour, const char* name);
    // A bevel shown or hidden; the panel redraws only when its value is the one the bevel is drawn at.
    void setBevelShown(bool& member, bool display, int32_t drawnAtValue, const char* name);
    // The value taken, with PressedDown for 1 and ReleasedUp for any other.
    void takeValue(int32_t value);
    void CheckDefaultColours();
    void applyLinks();
    void clsRenderer_FactorsChanged();
    void UpdateOptionGroup();
    void windowClick();
    void setBackColour(uint32_t colour);
    void applyCharset();
    void DrawTransparentPicture(const GraPicture& picture, int x, int y, uint32_t maskColour, QPainter& target);
    uint32_t linkedColour(int32_t link, uint32_t current) const;
    void dragOver(QDropEvent* event, int16_t state);
    float dropX(double x) const;
    float dropY(double y) const;

    std::shared_ptr<cGraphicsRenderer> clsRenderer;
    QMetaObject::Connection m_rendererConnection;
    uint32_t m_pressedInnerColour = 0;
    uint32_t m_unPressedInnerColour = 0;
    QString m_caption;
    uint32_t m_textColour = 0;
    bool m_textColourLinked = false;
    uint32_t m_innerTextColour = 0;
    bool m_innerTextColourLinked = false;
    bool m_useDefaultColours = false;
    int32_t m_style = p3sPanel;
    int32_t m_value = 0;
    bool m_displayPressedBevel = false;
    bool m_displayUnPressedBevel = false;
    GraPicture m_picture;
    bool m_useMaskColour = false;
    uint32_t m_maskColour = 0;
    int32_t m_boxType = 0;
    bool m_suppressRefresh = false;
    int32_t m_pressedColourLink = p3lNone;
    int32_t m_unPressedColourLink = p3lNone;

    int16_t m_oleDropMode = 0;
    int16_t m_mousePointer = 0;
    QVariant m_mouseIcon;
    uint32_t m_backColour = 0;
    uint32_t m_foreColour = 0;
    int m_redrawRequests = 0;
    bool m_skipClickAfterDoubleClick = false;
};
