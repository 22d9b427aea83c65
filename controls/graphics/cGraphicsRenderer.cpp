#include "controls/graphics/cGraphicsRenderer.h"

#include "controls/graphics/cGeneralHelper.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/vbrt/Err.h"

namespace {

struct Preset {
    float red;
    float green;
    float blue;
    int32_t textColour;
    int32_t innerTextColour;
};

// The presets 1 to 10; gcpSilver's factors are computed when it is applied.
constexpr Preset kPresets[] = {
    {1.0f, 1.0f, 1.0f, 0x000000, 0xFFFFFF},                   // gcpGrey
    {0.94f, 0.99f, 1.23f, 0x793D00, 0xFFFFFF},                // gcpBlue
    {1.5f, 1.252941f, 1.123529f, 0x000000, 0xFFFFFF},         // gcpStrawberries
    {1.352941f, 1.352941f, 0.0f, 0x000000, 0xFFFFFF},         // gcpBanana
    {0.0f, 1.123529f, 0.5647059f, 0x004000, 0x00FF00},        // gcpGreenLeaf
    {1.488235f, 1.394118f, 1.111765f, 0x84A6B1, 0xFFFFFF},    // gcpOatmeal
    {0.8235294f, 0.4117647f, 0.0f, 0xFFFFFF, 0xFFFFFF},       // gcpChocolate
    {0.6882353f, 1.094118f, 1.5f, 0x800000, 0xFFFFFF},        // gcpMarine
    {0.6529412f, 0.6529412f, 0.6529412f, 0xFFFFFF, 0xFFFFFF}, // gcpGunMetal
    {1.129412f, 1.129412f, 1.129412f, 0x000000, 0xFFFFFF},    // gcpBelvorav2
};

constexpr int32_t kSilver = 0xDFDFDF;

float clampFactor(float value)
{
    return static_cast<float>(GeneralHelper().ClampDouble(static_cast<double>(value), 0.0, 2.0));
}

} // namespace

cGraphicsRenderer::cGraphicsRenderer()
{
    m_isGlobalRenderer = false;
    m_scheme.RedFactor = 0.94f;
    m_scheme.GreenFactor = 0.99f;
    m_scheme.BlueFactor = 1.23f;
    m_textColour = 0x793D00;
    m_innerTextColour = 0xFFFFFF;
    setGraphicsHolder(std::make_shared<frmGraphicsHolder>());
    m_boxType = grbtNormal;
    m_raiseEvents = true;
}

cGraphicsRenderer::~cGraphicsRenderer()
{
    m_panelPicture = nullptr;
    m_holder.reset();
}

void cGraphicsRenderer::setGraphicsHolder(std::shared_ptr<frmGraphicsHolder> form)
{
    if (!form)
        return;
    if (form != m_holder) {
        m_panelPicture = nullptr;
        m_holder.reset();
    }
    m_holder = std::move(form);
    GraphicFunctions::RenderSkinPictures(m_holder.get(), m_scheme);
    m_panelPicture = &m_holder->picRenderPanels;
}

void cGraphicsRenderer::render()
{
    GraphicFunctions::RenderSkinPictures(m_holder.get(), m_scheme);
}

void cGraphicsRenderer::raiseFactorsChanged()
{
    if (!m_raiseEvents)
        return;
    try {
        Q_EMIT FactorsChanged();
    } catch (...) {
        // A handler's failure is its own: the change it heard about has been made.
        vbrt::Err().Clear();
    }
}

void cGraphicsRenderer::SetCustomFactors(float RedFactor, float GreenFactor, float BlueFactor)
{
    m_scheme.RedFactor = clampFactor(RedFactor);
    m_scheme.GreenFactor = clampFactor(GreenFactor);
    m_scheme.BlueFactor = clampFactor(BlueFactor);
    render();
    m_colourSet = gcpCustom;
    raiseFactorsChanged();
}

void cGraphicsRenderer::SetToColour(int32_t Colour)
{
    const cGeneralHelper& helper = GeneralHelper();
    int16_t red = 0, green = 0, blue = 0;
    helper.GetRGB(Colour, red, green, blue);
    SetCustomFactors(static_cast<float>(red / 170.0), static_cast<float>(green / 170.0),
                     static_cast<float>(blue / 170.0));
}

void cGraphicsRenderer::setFactor(float& stored, float& value)
{
    value = clampFactor(value);
    if (value == stored)
        return;
    stored = value;
    render();
    m_colourSet = gcpCustom;
    raiseFactorsChanged();
}

void cGraphicsRenderer::setRedCustomFactor(float& value)
{
    setFactor(m_scheme.RedFactor, value);
}

void cGraphicsRenderer::setGreenCustomFactor(float& value)
{
    setFactor(m_scheme.GreenFactor, value);
}

void cGraphicsRenderer::setBlueCustomFactor(float& value)
{
    setFactor(m_scheme.BlueFactor, value);
}

void cGraphicsRenderer::UsePresetFactors(enGraCtlPresetCols ColourPreset)
{
    const int32_t preset = static_cast<int32_t>(ColourPreset);
    if (preset < gcpCustom || preset > gcpSilver)
        return;
    Preset chosen{m_scheme.RedFactor, m_scheme.GreenFactor, m_scheme.BlueFactor, m_textColour, m_innerTextColour};
    if (preset == gcpSilver) {
        const cGeneralHelper& helper = GeneralHelper();
        chosen = {static_cast<float>(helper.GetRed(kSilver) / 170.0),
                  static_cast<float>(helper.GetGreen(kSilver) / 170.0),
                  static_cast<float>(helper.GetBlue(kSilver) / 170.0), 0x4F4F4F, 0xFFFFFF};
    } else if (preset != gcpCustom) {
        chosen = kPresets[preset - 1];
    }
    m_colourSet = ColourPreset;
    m_textColour = chosen.textColour;
    m_innerTextColour = chosen.innerTextColour;
    m_scheme.RedFactor = chosen.red;
    m_scheme.GreenFactor = chosen.green;
    m_scheme.BlueFactor = chosen.blue;
    render();
    raiseFactorsChanged();
}

void cGraphicsRenderer::ProcessPicture(const QImage* SourceDC, QImage* DestDC, const int32_t& Width,
                                       const int32_t& Height) const
{
    GraphicFunctions::RecolourPicture(SourceDC, DestDC, Width, Height, m_scheme);
}

std::shared_ptr<cGraphicsRenderer> cGraphicsRenderer::DefaultGraphicsRenderer() const
{
    return GraphicFunctions::CurrentGlobalRenderer();
}

void cGraphicsRenderer::setTextColour(int32_t value)
{
    if (value == m_textColour)
        return;
    m_textColour = value;
    raiseFactorsChanged();
}

void cGraphicsRenderer::setInnerTextColour(int32_t value)
{
    if (value == m_innerTextColour)
        return;
    m_innerTextColour = value;
    raiseFactorsChanged();
}
