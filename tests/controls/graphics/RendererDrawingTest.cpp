#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/LocalisationFN.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"

#include "tests/support/QtPrinters.h"

#include <QPainter>
#include <gtest/gtest.h>

using VTCommonControlsv3::RECT;

namespace {

constexpr QRgb kSentinel = 0xFFFF00FF; // magenta: never in a tile
constexpr int32_t kRed = 0x0000FF;

// A picture whose every pixel names its own place: red = x, green = y.
QImage codedPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

// Where a pixel of a coded picture came from.
QPoint source(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    EXPECT_EQ(qBlue(p), 77) << "(" << x << ", " << y << ") is not from the tiles";
    return QPoint(qRed(p), qGreen(p));
}

class DrawingTest : public ::testing::Test {
protected:
    DrawingTest() : renderer(GraphicFunctions::NewRenderer()), target(80, 140, QImage::Format_RGB32)
    {
        renderer->UsePresetFactors(gcpGrey); // the recoloured tiles are the greys themselves
        target.fill(kSentinel);
    }

    // Gives the renderer tiles and tab pieces whose pixels name their place.
    void useCodedPictures()
    {
        auto holder = std::make_shared<frmGraphicsHolder>();
        holder->picOriginalPanels = codedPicture(60, 60);
        holder->picOriginalTabs[0] = codedPicture(68, 127);
        renderer->setGraphicsHolder(holder);
    }

    template <typename Draw> void draw(Draw&& d)
    {
        QPainter p(&target);
        d(p);
    }

    std::shared_ptr<cGraphicsRenderer> renderer;
    QImage target;
};

} // namespace

TEST_F(DrawingTest, SmallLargeBoxesAreCornersOnly)
{
    useCodedPictures();
    draw([&](QPainter& p) { renderer->DrawLargeOuterBox(&p, {10, 10, 16, 16}, kRed); });
    EXPECT_EQ(source(target, 10, 10), QPoint(0, 0));
    EXPECT_EQ(source(target, 12, 12), QPoint(2, 2));
    EXPECT_EQ(source(target, 13, 10), QPoint(27, 0));
    EXPECT_EQ(source(target, 10, 15), QPoint(0, 29));
    EXPECT_EQ(source(target, 15, 15), QPoint(29, 29));
    EXPECT_EQ(target.pixel(9, 10), kSentinel);
    EXPECT_EQ(target.pixel(16, 16), kSentinel);

    // At 5 x 5 the corners overlap; the later ones win.
    target.fill(kSentinel);
    draw([&](QPainter& p) { renderer->DrawLargeOuterBox(&p, {10, 10, 15, 15}, kRed); });
    EXPECT_EQ(source(target, 10, 10), QPoint(0, 0));
    EXPECT_EQ(source(target, 12, 10), QPoint(27, 0));
    EXPECT_EQ(source(target, 12, 12), QPoint(27, 27));
    EXPECT_EQ(source(target, 14, 14), QPoint(29, 29));
    EXPECT_EQ(target.pixel(15, 14), kSentinel);
}

TEST_F(DrawingTest, LargeBoxesStretchTheirEdgesAndFill)
{
    useCodedPictures();
    draw([&](QPainter& p) { renderer->DrawLargeOuterBox(&p, {0, 0, 40, 20}, kRed); });
    EXPECT_EQ(target.pixel(20, 10), qRgb(255, 0, 0));
    const QPoint top = source(target, 20, 1);
    EXPECT_TRUE(top.x() >= 3 && top.x() <= 5 && top.y() == 1) << top.x();
    const QPoint bottom = source(target, 20, 18);
    EXPECT_TRUE(bottom.x() >= 3 && bottom.x() <= 5 && bottom.y() == 28);
    const QPoint left = source(target, 1, 10);
    EXPECT_TRUE(left.x() == 1 && left.y() >= 3 && left.y() <= 5);
    const QPoint right = source(target, 38, 10);
    EXPECT_TRUE(right.x() == 28 && right.y() >= 3 && right.y() <= 5);
    EXPECT_EQ(source(target, 37, 0), QPoint(27, 0));
    EXPECT_EQ(target.pixel(40, 10), kSentinel);

    // The large inner box's top and bottom strips are 10 wide at the source.
    target.fill(kSentinel);
    draw([&](QPainter& p) { renderer->DrawLargeInnerBox(&p, {0, 0, 40, 20}, kRed); });
    EXPECT_EQ(source(target, 3, 1), QPoint(3, 31));
    EXPECT_GE(source(target, 36, 1).x(), 11);
    EXPECT_EQ(source(target, 36, 18).y(), 58);
    EXPECT_EQ(source(target, 1, 10).x(), 1);
    EXPECT_EQ(source(target, 0, 0), QPoint(0, 30));
    EXPECT_EQ(target.pixel(20, 10), qRgb(255, 0, 0));
}

TEST_F(DrawingTest, ANarrowCurvedBoxHasSideStripsOnly)
{
    useCodedPictures();
    draw([&](QPainter& p) { renderer->DrawCurvedOuterBox(&p, {0, 0, 12, 100}, kRed); });
    // Side strips from y 8 to 91; the right one (x 4..11) is drawn over the left one.
    for (int y : {8, 50, 91}) {
        const QPoint left = source(target, 2, y);
        EXPECT_TRUE(left.x() == 32 && left.y() >= 8 && left.y() <= 15) << y;
        const QPoint right = source(target, 6, y);
        EXPECT_TRUE(right.x() == 54 && right.y() >= 8 && right.y() <= 15) << y;
    }
    EXPECT_EQ(source(target, 2, 7), QPoint(32, 7));
    EXPECT_EQ(source(target, 2, 92), QPoint(32, 22));
    // No top strip: the top row shows the corners alone.
    EXPECT_EQ(source(target, 3, 0), QPoint(33, 0));
    EXPECT_EQ(source(target, 5, 0), QPoint(53, 0));
    EXPECT_EQ(target.pixel(12, 50), kSentinel);
}

TEST_F(DrawingTest, BoxTypeChoosesTheFamilyAndAnUnknownOneDrawsNothing)
{
    useCodedPictures();
    renderer->setBoxType(grbtCurvedSmall);
    draw([&](QPainter& p) { renderer->DrawOuterBox(&p, {0, 0, 30, 30}, kRed); });
    EXPECT_EQ(source(target, 0, 0), QPoint(30, 0));
    renderer->setBoxType(grbtNormal);
    draw([&](QPainter& p) { renderer->DrawInnerBox(&p, {0, 0, 30, 30}, kRed); });
    EXPECT_EQ(source(target, 0, 0), QPoint(0, 30));

    target.fill(kSentinel);
    renderer->setBoxType(static_cast<enGraRenBoxType>(2));
    EXPECT_EQ(renderer->BoxType(), 2);
    draw([&](QPainter& p) {
        renderer->DrawOuterBox(&p, {0, 0, 30, 30}, kRed);
        renderer->DrawInnerBox(&p, {0, 0, 30, 30}, kRed);
    });
    QImage blank(target.size(), target.format());
    blank.fill(kSentinel);
    EXPECT_EQ(target, blank);

    renderer->DrawOuterBox(nullptr, {0, 0, 30, 30}, kRed);
    renderer->DrawTabBox(nullptr, {0, 0, 30, 30});
    renderer->DrawSmallInnerBox(nullptr, {0, 0, 30, 30}, kRed);
}

TEST_F(DrawingTest, SmallInnerBoxFillsItsInsideUpToTheCurves)
{
    const QRgb inner = 0xFF777777;
    target.fill(inner); // the surroundings have the inner colour too: the fill must not reach them
    const RECT box{5, 5, 45, 35};
    draw([&](QPainter& p) { renderer->DrawSmallInnerBox(&p, box, kRed); });
    EXPECT_EQ(target.pixel(25, 20), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(5 + 3, 5 + 3), qRgb(255, 0, 0));   // inside a corner curve
    EXPECT_EQ(target.pixel(44 - 3, 34 - 3), qRgb(255, 0, 0)); // and the opposite one
    EXPECT_EQ(target.pixel(5, 5), 0xFFAAAAAAu);               // outside the curve
    EXPECT_EQ(target.pixel(5, 20), 0xFF555555u);              // the outline
    int innerLeft = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x)
            innerLeft += target.pixel(x, y) == inner;
    EXPECT_EQ(innerLeft, 0);
    EXPECT_EQ(target.pixel(4, 20), inner);
    EXPECT_EQ(target.pixel(45, 20), inner);
    EXPECT_EQ(target.pixel(25, 35), inner);

    // A fill of the inner colour itself gives the plain fill and the tiles: the same box with
    // every filled pixel in the inner colour.
    QImage redBox = target;
    target.fill(inner);
    draw([&](QPainter& p) { renderer->DrawSmallInnerBox(&p, box, renderer->InnerColour()); });
    for (int y = 0; y < redBox.height(); ++y)
        for (int x = 0; x < redBox.width(); ++x)
            if (redBox.pixel(x, y) == qRgb(255, 0, 0))
                redBox.setPixel(x, y, inner);
    EXPECT_EQ(target, redBox);
}

TEST_F(DrawingTest, SmallInnerBoxFollowsTheRecolouredInnerColour)
{
    renderer->UsePresetFactors(gcpMarine);
    const RECT box{0, 0, 30, 30};
    draw([&](QPainter& p) { renderer->DrawSmallInnerBox(&p, box, 0x00FF00); });
    EXPECT_EQ(target.pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 255, 0));
    // Boxes too small to hold the start point or larger than the target draw without harm.
    draw([&](QPainter& p) {
        renderer->DrawSmallInnerBox(&p, {70, 130, 75, 134}, 0x00FF00);
        renderer->DrawSmallInnerBox(&p, {-100000, -100000, 100000, 100000}, 0x00FF00);
        renderer->DrawSmallInnerBox(&p, {50, 50, 40, 40}, 0x00FF00);
    });
}

TEST_F(DrawingTest, TabBoxPieces)
{
    useCodedPictures();
    draw([&](QPainter& p) { renderer->DrawTabBox(&p, {0, 0, 30, 30}); });
    // Top row: left piece, centre strip over x 9..19, right piece at xr = 20.
    EXPECT_EQ(source(target, 0, 0), QPoint(34, 0));
    EXPECT_EQ(source(target, 8, 8), QPoint(42, 8));
    for (int x : {9, 15, 19}) {
        const QPoint centre = source(target, x, 4);
        EXPECT_TRUE(centre.x() >= 24 && centre.x() <= 26 && centre.y() == 4) << x;
    }
    EXPECT_EQ(source(target, 20, 0), QPoint(25, 0));
    EXPECT_EQ(source(target, 28, 8), QPoint(33, 8));
    EXPECT_EQ(target.pixel(29, 0), kSentinel);
    // Middle row: y 9..19 from the pieces' row 9, stretched.
    for (int y : {9, 14, 19}) {
        const QPoint left = source(target, 4, y);
        EXPECT_TRUE(left.x() == 38 && left.y() >= 9 && left.y() <= 17) << y;
    }
    // Bottom row at yb = 20 from row 100.
    EXPECT_EQ(source(target, 4, 20), QPoint(38, 100));
    EXPECT_EQ(source(target, 24, 28), QPoint(29, 108));
    EXPECT_EQ(target.pixel(4, 29), kSentinel);
}

TEST_F(DrawingTest, NarrowAndShortTabBoxes)
{
    useCodedPictures();
    // A right edge below 10: xr is 0, so the right pieces land on the left ones.
    draw([&](QPainter& p) { renderer->DrawTabBox(&p, {0, 0, 8, 30}); });
    EXPECT_EQ(source(target, 4, 4), QPoint(29, 4));
    EXPECT_EQ(source(target, 4, 24), QPoint(29, 104));

    // A short box: no middle row, and the bottom row is drawn over the top one.
    target.fill(kSentinel);
    draw([&](QPainter& p) { renderer->DrawTabBox(&p, {0, 0, 30, 15}); });
    EXPECT_EQ(source(target, 4, 4), QPoint(38, 4));
    EXPECT_EQ(source(target, 4, 5), QPoint(38, 100));
    EXPECT_EQ(source(target, 4, 13), QPoint(38, 108));
}

TEST_F(DrawingTest, DrawingLeavesThePainterAsItWas)
{
    QPainter p(&target);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.setBrush(Qt::green);
    p.setPen(Qt::blue);
    renderer->DrawLargeOuterBox(&p, {0, 0, 20, 20}, kRed);
    renderer->DrawSmallInnerBox(&p, {20, 0, 50, 30}, kRed);
    renderer->DrawTabBox(&p, {0, 40, 30, 70});
    EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_Multiply);
    EXPECT_EQ(p.brush().color(), QColor(Qt::green));
    EXPECT_EQ(p.pen().color(), QColor(Qt::blue));
}

TEST(FontTest, TheFontDescription)
{
    LocalisationFN::State().FontCharset = 204;
    QFont font("DejaVu Sans");
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    font.setStrikeOut(true);
    const LOGFONT lf = GraphicFunctions::MakeLogFont(font);
    EXPECT_EQ(lf.lfHeight, -11); // 8.25 points at 15 twips a pixel
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 255);
    EXPECT_EQ(lf.lfUnderline, 0);
    EXPECT_EQ(lf.lfStrikeOut, 255);
    EXPECT_EQ(lf.lfCharSet, 204);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(lf.lfFaceName.data()), 12), QByteArray("DejaVu Sans\0", 12));
    for (size_t i = 11; i < lf.lfFaceName.size(); ++i)
        EXPECT_EQ(lf.lfFaceName[i], 0);

    struct Size {
        double points;
        int32_t height;
    };
    for (const Size& s : {Size{9, -12}, Size{12, -16}, Size{7.875, -10}, Size{11.25, -15}, Size{8, -11}}) {
        font.setPointSizeF(s.points);
        EXPECT_EQ(GraphicFunctions::MakeLogFont(font).lfHeight, s.height) << s.points;
    }

    QFont longName(QString("N").repeated(40));
    const LOGFONT cut = GraphicFunctions::MakeLogFont(longName);
    EXPECT_EQ(cut.lfFaceName[31], 'N'); // cut at 32 bytes, without a closing zero
    EXPECT_EQ(GraphicFunctions::FontFromLogFont(cut).family().size(), 32);
}

TEST(FontTest, SelectFontIntoDC)
{
    QFont font("DejaVu Sans");
    font.setPointSizeF(8.25);
    font.setUnderline(true);
    QFont hFont("Marker");
    QFont hOldFont("Marker");
    GraphicFunctions::SelectFontIntoDC(nullptr, font, hFont, hOldFont);
    EXPECT_EQ(hFont.family(), "Marker");
    EXPECT_EQ(hOldFont.family(), "Marker");

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter p(&image);
    QFont before("DejaVu Serif");
    before.setPixelSize(20);
    p.setFont(before);
    GraphicFunctions::SelectFontIntoDC(&p, font, hFont, hOldFont);
    EXPECT_EQ(hOldFont.family(), "DejaVu Serif");
    EXPECT_EQ(hOldFont.pixelSize(), 20);
    EXPECT_EQ(hFont.pixelSize(), 11);
    EXPECT_TRUE(hFont.underline());
    EXPECT_EQ(p.font().pixelSize(), 11);
    EXPECT_EQ(p.font().family(), "DejaVu Sans");
    p.setFont(hOldFont);
    EXPECT_EQ(p.font().pixelSize(), 20);
}
