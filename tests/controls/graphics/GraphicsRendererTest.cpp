/*
 * Checks the renderer that tints grey skin pictures by multiplying their red, green and blue by
 * three factors. A renderer owns or shares a holder with original and rendered pictures, and a
 * change of factors is expected to render the originals again and raise FactorsChanged. The tests
 * compare the rendered pictures pixel by pixel with RecolourColour, and read the factors, derived
 * colours and signal counts. The shared default renderer is process-wide state with a user count,
 * so gets and releases have to balance for the counts checked here to hold.
 */
#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/cGraRendSvc.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"

#include "platform/vbrt/Err.h"

#include <QPainter>
#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Red sits in the low byte and blue in the third, so hexadecimal colours in these tests read blue,
// green, red: rgb(0, 61, 121) is 0x793D00.
constexpr int32_t rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

// QRgb keeps red and blue the other way round, so the channels are repacked before they can be
// compared with the renderer's colours. Alpha is dropped.
int32_t pixelColour(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
}

// Every pixel of `rendered` is the recolouring of the same pixel of `original`.
bool isRecolouringOf(const QImage& rendered, const QImage& original, const tyColourScheme& scheme)
{
    // Equal sizes must be settled first, because the loops use the original's coordinates to read
    // the rendered picture.
    if (rendered.size() != original.size())
        return false;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            if (pixelColour(rendered, x, y) != GraphicFunctions::RecolourColour(pixelColour(original, x, y), scheme))
                return false;
    return true;
}

// Compares the four tinted pictures with the renderer's current scheme. It fails if factors were
// changed without rendering, or if a picture was rendered from an already tinted one.
bool allPicturesRecoloured(const cGraphicsRenderer& r)
{
    const frmGraphicsHolder& h = *r.GraphicsHolder();
    const tyColourScheme& s = r.ColourScheme();
    return isRecolouringOf(h.picRenderPanels, h.picOriginalPanels, s) &&
           isRecolouringOf(h.picRenderWave, h.picOriginalWave, s) &&
           isRecolouringOf(h.picRenderTabs[0], h.picOriginalTabs[0], s) &&
           isRecolouringOf(h.picRenderTabs[1], h.picOriginalTabs[1], s);
}

class RendererTest : public ::testing::Test {};

} // namespace

// The greys found here are the bases of the derived colours tested below: 0xAA (170) for the main,
// 0x77 (119) for the inner and 0xC6 (198) for the light colour.
TEST_F(RendererTest, SkinPicturesHaveTheirSizesAndTheGreysOfTheTones)
{
    const frmGraphicsHolder holder;
    EXPECT_EQ(holder.picOriginalPanels.size(), QSize(60, 60));
    EXPECT_EQ(holder.picOriginalWave.size(), QSize(47, 28));
    EXPECT_EQ(holder.picOriginalTabs[0].size(), QSize(68, 127));
    EXPECT_EQ(holder.picOriginalTabs[1].size(), QSize(127, 68));
    EXPECT_EQ(holder.picLogo.size(), QSize(39, 38));
    // The main surface of the outer tile and the inner surface of the small inner tile.
    EXPECT_EQ(pixelColour(holder.picOriginalPanels, 15, 15), 0xAAAAAA);
    EXPECT_EQ(pixelColour(holder.picOriginalPanels, 45, 45), 0x777777);
    EXPECT_EQ(pixelColour(holder.picOriginalPanels, 33, 33), 0x777777); // inside a corner curve
    EXPECT_EQ(pixelColour(holder.picOriginalPanels, 30, 30), 0xAAAAAA); // outside it
    EXPECT_EQ(pixelColour(holder.picOriginalPanels, 1, 10), 0xC6C6C6);  // a highlight
}

// The expected colours are the base greys times the factors, rounded. Red with 0.94 gives 170 ->
// 159.8 -> 160 for main, 119 -> 111.86 -> 112 for inner and 198 -> 186.12 -> 186 for light.
TEST_F(RendererTest, ANewRendererHasTheConstructionDefaults)
{
    const auto r = GraphicFunctions::NewRenderer();
    EXPECT_EQ(r->RedCustomFactor(), 0.94f);
    EXPECT_EQ(r->GreenCustomFactor(), 0.99f);
    EXPECT_EQ(r->BlueCustomFactor(), 1.23f);
    EXPECT_EQ(r->MainColour(), rgb(160, 168, 209));
    EXPECT_EQ(r->InnerColour(), rgb(112, 118, 146));
    EXPECT_EQ(r->LightColour(), rgb(186, 196, 244));
    EXPECT_EQ(r->TextColour(), rgb(0, 61, 121));
    EXPECT_EQ(r->InnerTextColour(), 0xFFFFFF);
    EXPECT_EQ(r->ColourSet(), gcpCustom);
    EXPECT_EQ(r->BoxType(), grbtNormal);
    EXPECT_TRUE(r->RaiseEvents());
    EXPECT_FALSE(r->IsGlobalRenderer());
    EXPECT_TRUE(allPicturesRecoloured(*r));
    // The logo is never recoloured.
    const frmGraphicsHolder fresh;
    EXPECT_EQ(r->GraphicsHolder()->picLogo, fresh.picLogo);
}

TEST_F(RendererTest, RecolourRoundsHalvesToEvenAndCaps)
{
    tyColourScheme half{0.5f, 0.5f, 2.0f};
    // The products are 4.5, 7.5 and 400: the halves go to the even neighbours 4 and 8, and 400 is
    // capped at 255.
    EXPECT_EQ(GraphicFunctions::RecolourColour(rgb(9, 15, 200), half), rgb(4, 8, 255));
    tyColourScheme red{1.5f, 0.0f, 0.0f};
    // 119 x 1.5 is 178.5, which rounds to the even 178 and not to 179.
    EXPECT_EQ(GraphicFunctions::RecolourColour(0x777777, red), rgb(178, 0, 0));
    // The top byte of the colour is ignored, and a default scheme leaves the channels as they are.
    EXPECT_EQ(GraphicFunctions::RecolourColour(static_cast<int32_t>(0xFF000010u), tyColourScheme{}), 0x10);
    // A factor that is not a number and a negative one both give 0, while the valid blue factor
    // still works.
    tyColourScheme broken{std::nanf(""), -1.0f, 1.0f};
    EXPECT_EQ(GraphicFunctions::RecolourColour(0x808080, broken), 0x800000);
}

TEST_F(RendererTest, Presets)
{
    struct Case {
        enGraCtlPresetCols preset;
        float red, green, blue;
        int32_t text, innerText, main;
    };
    // The main colour in each row follows from its factors times 170: for gcpChocolate 0.8235294
    // gives 140 and 0.4117647 gives 70. Text colours are independent of the factors.
    const Case cases[] = {
        {gcpGrey, 1, 1, 1, 0, 0xFFFFFF, 0xAAAAAA},
        {gcpBlue, 0.94f, 0.99f, 1.23f, 0x793D00, 0xFFFFFF, rgb(160, 168, 209)},
        {gcpStrawberries, 1.5f, 1.252941f, 1.123529f, 0, 0xFFFFFF, rgb(255, 213, 191)},
        {gcpBanana, 1.352941f, 1.352941f, 0, 0, 0xFFFFFF, rgb(230, 230, 0)},
        {gcpGreenLeaf, 0, 1.123529f, 0.5647059f, 0x004000, 0x00FF00, rgb(0, 191, 96)},
        {gcpOatmeal, 1.488235f, 1.394118f, 1.111765f, 0x84A6B1, 0xFFFFFF, rgb(253, 237, 189)},
        {gcpChocolate, 0.8235294f, 0.4117647f, 0, 0xFFFFFF, 0xFFFFFF, rgb(140, 70, 0)},
        {gcpMarine, 0.6882353f, 1.094118f, 1.5f, 0x800000, 0xFFFFFF, rgb(117, 186, 255)},
        {gcpGunMetal, 0.6529412f, 0.6529412f, 0.6529412f, 0xFFFFFF, 0xFFFFFF, rgb(111, 111, 111)},
        {gcpBelvorav2, 1.129412f, 1.129412f, 1.129412f, 0, 0xFFFFFF, rgb(192, 192, 192)},
        {gcpSilver, float(223 / 170.0), float(223 / 170.0), float(223 / 170.0), 0x4F4F4F, 0xFFFFFF, rgb(223, 223, 223)},
    };
    for (const Case& c : cases) {
        const auto r = GraphicFunctions::NewRenderer();
        // The spy is attached before the preset is applied, so the count of 1 shows that changing
        // three factors, two text colours and the set together raises a single signal.
        QSignalSpy spy(r.get(), &cGraphicsRenderer::FactorsChanged);
        r->UsePresetFactors(c.preset);
        EXPECT_EQ(spy.count(), 1) << c.preset;
        EXPECT_EQ(r->ColourSet(), c.preset);
        // The factors are compared exactly, so the stored values must be the same floats as the
        // literals in the table.
        EXPECT_EQ(r->RedCustomFactor(), c.red) << c.preset;
        EXPECT_EQ(r->GreenCustomFactor(), c.green) << c.preset;
        EXPECT_EQ(r->BlueCustomFactor(), c.blue) << c.preset;
        EXPECT_EQ(r->TextColour(), c.text) << c.preset;
        EXPECT_EQ(r->InnerTextColour(), c.innerText) << c.preset;
        EXPECT_EQ(r->MainColour(), c.main) << c.preset;
        EXPECT_TRUE(allPicturesRecoloured(*r)) << c.preset;
    }

    // With all three factors at 1 the rendered pictures must equal the originals, with no loss
    // from rounding.
    const auto grey = GraphicFunctions::NewRenderer();
    grey->UsePresetFactors(gcpGrey);
    const frmGraphicsHolder& h = *grey->GraphicsHolder();
    EXPECT_EQ(h.picRenderPanels, h.picOriginalPanels);
    EXPECT_EQ(h.picRenderWave, h.picOriginalWave);
    EXPECT_EQ(h.picRenderTabs[0], h.picOriginalTabs[0]);
    EXPECT_EQ(h.picRenderTabs[1], h.picOriginalTabs[1]);

    const auto silver = GraphicFunctions::NewRenderer();
    silver->UsePresetFactors(gcpSilver);
    // The light colour would be 198 x 223 / 170, about 259.7, so each channel is capped at 255.
    EXPECT_EQ(silver->LightColour(), 0xFFFFFF);
}

// Numbers outside the presets are ignored without an error: no signal, and the set and factors of
// gcpMarine stay.
TEST_F(RendererTest, InvalidPresetsChangeNothingAndCustomReRenders)
{
    const auto r = GraphicFunctions::NewRenderer();
    r->UsePresetFactors(gcpMarine);
    QSignalSpy spy(r.get(), &cGraphicsRenderer::FactorsChanged);
    r->UsePresetFactors(static_cast<enGraCtlPresetCols>(12));
    r->UsePresetFactors(static_cast<enGraCtlPresetCols>(-1));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(r->ColourSet(), gcpMarine);
    EXPECT_EQ(r->RedCustomFactor(), 0.6882353f);

    // gcpCustom keeps factors and text colours but renders again from the greys.
    r->GraphicsHolder()->picRenderPanels.fill(Qt::black);
    // The panels were blackened just before, so they can match the greys again only if this call
    // really renders.
    r->UsePresetFactors(gcpCustom);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(r->ColourSet(), gcpCustom);
    EXPECT_EQ(r->RedCustomFactor(), 0.6882353f);
    EXPECT_EQ(r->TextColour(), 0x800000);
    EXPECT_TRUE(allPicturesRecoloured(*r));
}

// Factors are held in the range 0 to 2. A signal follows a change of the stored value, so the
// comparison has to be made after clamping.
TEST_F(RendererTest, CustomFactorsAreClampedAndRaiseOnlyOnChange)
{
    const auto r = GraphicFunctions::NewRenderer();
    r->UsePresetFactors(gcpGrey);
    QSignalSpy spy(r.get(), &cGraphicsRenderer::FactorsChanged);
    r->SetCustomFactors(3, -1, 1);
    EXPECT_EQ(r->RedCustomFactor(), 2.0f);
    EXPECT_EQ(r->GreenCustomFactor(), 0.0f);
    EXPECT_EQ(r->BlueCustomFactor(), 1.0f);
    EXPECT_EQ(r->ColourSet(), gcpCustom);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(allPicturesRecoloured(*r));

    // Going back to grey sets the factors to 1 again, and the signal this raises is cleared so
    // that later counts start at zero.
    r->UsePresetFactors(gcpGrey);
    spy.clear();
    float five = 5;
    r->setRedCustomFactor(five);
    // The setter takes its argument by reference and writes the clamped value back, so the
    // caller's 5 becomes 2.
    EXPECT_EQ(five, 2.0f);
    EXPECT_EQ(r->RedCustomFactor(), 2.0f);
    EXPECT_EQ(r->ColourSet(), gcpCustom);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(allPicturesRecoloured(*r));

    float same = 2.5f; // clamps to the stored 2
    r->setRedCustomFactor(same);
    float green = 1;
    // Green is already 1 from the grey preset, so this raises nothing.
    r->setGreenCustomFactor(green);
    float nan = std::nanf("");
    // Not-a-number is turned into 0 and written back. The stored blue was 1, so this counts as a
    // change.
    r->setBlueCustomFactor(nan);
    EXPECT_EQ(nan, 0.0f);
    EXPECT_EQ(spy.count(), 2); // only the blue factor changed

    // Setting a text colour to its present value raises no signal either.
    r->setTextColour(r->TextColour());
    r->setInnerTextColour(r->InnerTextColour());
    EXPECT_EQ(spy.count(), 2);
    r->UsePresetFactors(gcpGrey);
    spy.clear();
    // Black panels act as a marker: text colours are not part of the skin pictures, so changing
    // them must signal but leave the panels black.
    r->GraphicsHolder()->picRenderPanels.fill(Qt::black);
    r->setTextColour(0x123456);
    r->setInnerTextColour(0x654321);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(r->TextColour(), 0x123456);
    EXPECT_EQ(r->ColourSet(), gcpGrey);                                      // not changed
    EXPECT_EQ(pixelColour(r->GraphicsHolder()->picRenderPanels, 15, 15), 0); // not re-rendered
}

// The factors are chosen so that the main grey 170 becomes the given colour: 255 / 170 = 1.5. The
// other tones follow, so inner is 119 x 1.5 = 178.5 -> 178 and light is 297, capped at 255.
TEST_F(RendererTest, SetToColourMakesThatTheMainColour)
{
    const auto r = GraphicFunctions::NewRenderer();
    r->SetToColour(rgb(255, 0, 0));
    EXPECT_EQ(r->RedCustomFactor(), 1.5f);
    EXPECT_EQ(r->GreenCustomFactor(), 0.0f);
    EXPECT_EQ(r->BlueCustomFactor(), 0.0f);
    EXPECT_EQ(r->MainColour(), rgb(255, 0, 0));
    EXPECT_EQ(r->InnerColour(), rgb(178, 0, 0));
    EXPECT_EQ(r->LightColour(), rgb(255, 0, 0));
    // Dividing by 170 and multiplying again must round back to the same channel values, for small
    // and uneven ones too.
    for (int32_t colour : {rgb(12, 200, 99), rgb(1, 2, 3), rgb(170, 170, 170), rgb(255, 255, 255)}) {
        r->SetToColour(colour);
        EXPECT_EQ(r->MainColour(), colour);
    }
}

TEST_F(RendererTest, EventsCanBeSwitchedOffAndHandlerErrorsAreSwallowed)
{
    const auto r = GraphicFunctions::NewRenderer();
    QSignalSpy spy(r.get(), &cGraphicsRenderer::FactorsChanged);
    // Switching events off silences the signal alone; factors, colours and pictures must still be
    // updated.
    r->setRaiseEvents(false);
    r->UsePresetFactors(gcpBanana);
    r->SetCustomFactors(1, 1, 1);
    r->setTextColour(1);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(r->MainColour(), 0xAAAAAA);
    EXPECT_TRUE(allPicturesRecoloured(*r));

    r->setRaiseEvents(true);
    int heard = 0;
    // The handler raises an error on each signal. The setters must still finish without throwing
    // and leave the error number at 0, and the count of 2 shows that the handler did run both
    // times.
    QObject::connect(r.get(), &cGraphicsRenderer::FactorsChanged, [&heard] {
        ++heard;
        vbrt::Raise(vbrt::errInvalidPropertyValue);
    });
    EXPECT_NO_THROW(r->UsePresetFactors(gcpMarine));
    EXPECT_NO_THROW(r->SetCustomFactors(1, 1, 1));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(vbrt::Err().Number, 0);
    EXPECT_EQ(r->MainColour(), 0xAAAAAA);
}

// Follows the user count through its life. The first check needs a start without a shared
// renderer, so a user left over from an earlier test in the same process would break it.
TEST_F(RendererTest, SharedDefaultIsCountedAndFreedByItsLastUser)
{
    EXPECT_EQ(GraphicFunctions::CurrentGlobalRenderer(), nullptr);
    const auto first = GraphicFunctions::GetGlobalRenderer();
    const auto second = GraphicFunctions::GetGlobalRenderer();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->IsGlobalRenderer());
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), 2);
    EXPECT_EQ(first->DefaultGraphicsRenderer(), first);

    first->UsePresetFactors(gcpChocolate);
    {
        // A service counts as one user for as long as it exists: the count goes from 2 to 3 here
        // and back to 2 after the block.
        cGraRendSvc service;
        EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), 3);
        EXPECT_EQ(service.DefaultGraphicsRenderer(), first);
        const auto own = service.NewGraphicsRenderer();
        EXPECT_NE(own, first);
        EXPECT_FALSE(own->IsGlobalRenderer());
        EXPECT_EQ(own->DefaultGraphicsRenderer(), first);
        // A new renderer starts from the construction defaults and does not copy gcpChocolate from
        // the shared one, though it still refers to that one as its default.
        EXPECT_EQ(own->ColourSet(), gcpCustom);
    }
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), 2);
    // Two releases answer the two gets above; after the first the shared renderer must still be
    // there.
    GraphicFunctions::ReleaseGlobalRenderer();
    EXPECT_EQ(GraphicFunctions::CurrentGlobalRenderer(), first);
    GraphicFunctions::ReleaseGlobalRenderer();
    EXPECT_EQ(GraphicFunctions::CurrentGlobalRenderer(), nullptr);
    GraphicFunctions::ReleaseGlobalRenderer(); // nothing to release: no harm
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), 0);

    // The holders of the old default keep it alive; a new default starts from the defaults.
    EXPECT_EQ(first->ColourSet(), gcpChocolate);
    const auto fresh = GraphicFunctions::GetGlobalRenderer();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->ColourSet(), gcpCustom);
    EXPECT_EQ(fresh->MainColour(), rgb(160, 168, 209));
    {
        // The service joins the existing default instead of making another, and its end leaves the
        // count at the one user from before.
        cGraRendSvc service;
        EXPECT_EQ(service.DefaultGraphicsRenderer(), fresh);
    }
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), 1);
}

TEST_F(RendererTest, ProcessPictureRecoloursWhatBothPicturesHold)
{
    const auto r = GraphicFunctions::NewRenderer();
    r->SetCustomFactors(0.5f, 1, 2);
    QImage source(4, 3, QImage::Format_RGB32);
    source.fill(QColor(9, 100, 100));
    QImage dest(6, 2, QImage::Format_RGB32);
    dest.fill(QColor(1, 2, 3));
    // The request is 5 x 5, the source 4 x 3 and the destination 6 x 2. Columns 0 to 3 are
    // therefore recoloured, column 4 is asked for but has no source and turns black, and column 5
    // keeps its colour.
    r->ProcessPicture(&source, &dest, 5, 5);
    EXPECT_EQ(pixelColour(dest, 0, 0), rgb(4, 100, 200));
    EXPECT_EQ(pixelColour(dest, 3, 1), rgb(4, 100, 200));
    EXPECT_EQ(pixelColour(dest, 4, 0), 0);            // beyond the source: black
    EXPECT_EQ(pixelColour(dest, 5, 0), rgb(1, 2, 3)); // beyond the width asked for

    QImage untouched = dest;
    // A null picture or a width or height of zero or less makes the call do nothing.
    r->ProcessPicture(nullptr, &dest, 4, 3);
    r->ProcessPicture(&source, nullptr, 4, 3);
    r->ProcessPicture(&source, &dest, 0, 3);
    r->ProcessPicture(&source, &dest, 4, -1);
    EXPECT_EQ(dest, untouched);
    // Multiplying these sizes would overflow 32 bits, so they have to be cut to the destination
    // first. Column 5 now lies within the request but beyond the source, hence black.
    r->ProcessPicture(&source, &dest, 1 << 30, 1 << 30); // limited to what the destination holds
    EXPECT_EQ(pixelColour(dest, 5, 1), 0);
}

TEST_F(RendererTest, AnotherPictureFormIsRenderedAndDrawnFrom)
{
    const auto r = GraphicFunctions::NewRenderer();
    r->UsePresetFactors(gcpStrawberries);
    const auto before = r->GraphicsHolder();
    // A null holder is ignored and the present one stays in use.
    r->setGraphicsHolder(nullptr);
    EXPECT_EQ(r->GraphicsHolder(), before);

    auto other = std::make_shared<frmGraphicsHolder>();
    // Just the original is altered here, so the check below passes only if setting the holder
    // renders its pictures with the current factors.
    other->picOriginalPanels.fill(QColor(100, 100, 100));
    r->setGraphicsHolder(other);
    EXPECT_EQ(r->GraphicsHolder(), other);
    EXPECT_TRUE(allPicturesRecoloured(*r));
    EXPECT_EQ(r->ColourSet(), gcpStrawberries);

    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    r->DrawLargeOuterBox(&p, {0, 0, 10, 10}, 0);
    // Painting is ended before the pixels are read back.
    p.end();
    // Grey 100 with the gcpStrawberries factors gives rgb(150, 125, 112), which shows that the box
    // is drawn from the new holder's panels.
    EXPECT_EQ(pixelColour(target, 0, 0), GraphicFunctions::RecolourColour(rgb(100, 100, 100), r->ColourScheme()));
}
