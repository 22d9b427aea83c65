#pragma once
// The colour scheme of the graphical controls. The skin pictures are drawn in greys; three
// channel factors turn them, and the three reference tones, into the scheme's colours. Each
// renderer owns a picture form (frmGraphicsHolder) with the grey originals and a recoloured copy
// of each picture; the boxes and tabs are block copies from the recoloured copies, so drawing
// never computes a colour.
//
// Renderers are shared (std::shared_ptr) and go when their last reference goes. Clients get them
// from cGraRendSvc or from a control; the library makes them with GraphicFunctions::NewRenderer
// and GraphicFunctions::GetGlobalRenderer. Everything runs on the thread that made the renderer.

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/VTCommonControlsv3.h"

#include <QObject>
#include <cstdint>
#include <memory>

class QPainter;
class frmGraphicsHolder;

// The colour presets; each sets the three factors and both text colours.
enum enGraCtlPresetCols : int32_t {
    gcpCustom = 0,
    gcpGrey = 1,
    gcpBlue = 2,
    gcpStrawberries = 3,
    gcpBanana = 4,
    gcpGreenLeaf = 5,
    gcpOatmeal = 6,
    gcpChocolate = 7,
    gcpMarine = 8,
    gcpGunMetal = 9,
    gcpBelvorav2 = 10,
    gcpSilver = 11,
};

// Which box family DrawOuterBox and DrawInnerBox use.
enum enGraRenBoxType : int32_t {
    grbtNormal = 0,      // DrawLargeOuterBox, DrawLargeInnerBox
    grbtCurvedSmall = 1, // DrawCurvedOuterBox, DrawSmallInnerBox
};

class cGraphicsRenderer : public QObject {
    Q_OBJECT

public:
    ~cGraphicsRenderer() override;

    // ---- Drawing (block copies of the recoloured tiles; the painter's state is kept) ----
    // Square-cornered outer and inner boxes, round-cornered outer box, all filled with FillColour.
    void DrawLargeOuterBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    void DrawLargeInnerBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    void DrawCurvedOuterBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    // Round-cornered inner box whose inside, up to the corner curves, takes FillColour.
    void DrawSmallInnerBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    // The outer or inner box of the current BoxType; any other BoxType draws nothing.
    void DrawOuterBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    void DrawInnerBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t FillColour) const;
    // A plain stored value: no check, no event, no re-render.
    enGraRenBoxType BoxType() const { return m_boxType; }
    void setBoxType(enGraRenBoxType value) { m_boxType = value; }
    // A tab-shaped frame and its inside, from the tab pieces; no fill colour.
    void DrawTabBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct) const;

    // ---- Colour scheme ----
    int32_t MainColour() const { return m_scheme.MainColour; }
    int32_t InnerColour() const { return m_scheme.InnerColour; }
    int32_t LightColour() const { return m_scheme.LightColour; }

    // Clamps each factor to 0..2, stores them, re-renders, sets ColourSet to gcpCustom and raises
    // FactorsChanged.
    void SetCustomFactors(float RedFactor, float GreenFactor, float BlueFactor);
    // SetCustomFactors with the colour's parts each divided by 170: MainColour becomes the colour.
    void SetToColour(int32_t Colour);

    float RedCustomFactor() const { return m_scheme.RedFactor; }
    float GreenCustomFactor() const { return m_scheme.GreenFactor; }
    float BlueCustomFactor() const { return m_scheme.BlueFactor; }
    // Clamps the value to 0..2 and writes the clamped value back into the caller's variable; a
    // change re-renders, sets ColourSet to gcpCustom and raises FactorsChanged.
    void setRedCustomFactor(float& value);
    void setGreenCustomFactor(float& value);
    void setBlueCustomFactor(float& value);

    // A preset's factors (unclamped) and text colours; gcpCustom keeps the current ones. A value
    // outside 0..11 changes nothing and raises nothing.
    void UsePresetFactors(enGraCtlPresetCols ColourPreset);
    // The last preset applied; gcpCustom after any custom factor change and on a new renderer.
    enGraCtlPresetCols ColourSet() const { return m_colourSet; }

    // Recolours a Width x Height picture from SourceDC into DestDC with this renderer's factors.
    void ProcessPicture(const QImage* SourceDC, QImage* DestDC, const int32_t& Width, const int32_t& Height) const;

    // When False, FactorsChanged is never raised; everything else still happens.
    bool RaiseEvents() const { return m_raiseEvents; }
    void setRaiseEvents(bool value) { m_raiseEvents = value; }

    // The thread's current shared default renderer, or null; counts no user.
    std::shared_ptr<cGraphicsRenderer> DefaultGraphicsRenderer() const;
    // True only for a renderer made by GraphicFunctions::GetGlobalRenderer.
    bool IsGlobalRenderer() const { return m_isGlobalRenderer; }

    // Text colours (OLE colours): a different value is stored and raises FactorsChanged; neither
    // re-renders nor changes ColourSet.
    int32_t TextColour() const { return m_textColour; }
    void setTextColour(int32_t value);
    int32_t InnerTextColour() const { return m_innerTextColour; }
    void setInnerTextColour(int32_t value);

    // ---- Inside the library only ----
    // The renderer's picture form (the tab and clock strips take pictures straight from it).
    std::shared_ptr<frmGraphicsHolder> GraphicsHolder() const { return m_holder; }
    // Takes another picture form (a null one changes nothing), renders the skin pictures on it and
    // takes its picRenderPanels as the box source.
    void setGraphicsHolder(std::shared_ptr<frmGraphicsHolder> form);
    // The colour record (factors and tones) as it stands.
    const tyColourScheme& ColourScheme() const { return m_scheme; }

Q_SIGNALS:
    // Raised at the end of each change of factors, preset or text colour. An error raised by a
    // handler is swallowed and never reaches the caller of the change.
    void FactorsChanged();

private:
    cGraphicsRenderer();
    friend std::shared_ptr<cGraphicsRenderer> GraphicFunctions::NewRenderer();
    friend std::shared_ptr<cGraphicsRenderer> GraphicFunctions::GetGlobalRenderer();

    void setIsGlobalRenderer(bool value) { m_isGlobalRenderer = value; }
    void setFactor(float& stored, float& value);
    void render();
    void raiseFactorsChanged();
    void drawBox(QPainter* hDC, const VTCommonControlsv3::RECT& rct, int32_t fillColour, int corner, int tileX,
                 int tileY, int topStripWidth) const;

    std::shared_ptr<frmGraphicsHolder> m_holder;
    const QImage* m_panelPicture = nullptr;
    enGraRenBoxType m_boxType = grbtNormal;
    bool m_isGlobalRenderer = false;
    tyColourScheme m_scheme;
    enGraCtlPresetCols m_colourSet = gcpCustom;
    int32_t m_textColour = 0;
    int32_t m_innerTextColour = 0;
    bool m_raiseEvents = true;
};
