/*
 * Exercises a strip of tabs that can lie along any of four sides. Painting cuts the tabs from the
 * renderer's skin images and also fixes the tab length that presses and drags use to find a tab,
 * so tests render before they press. Selection changes arrive as Click with the previous tab,
 * separately from MouseDown. Further tests cover limits on count and size, the text colour's link
 * to the renderer, and properties saved to and loaded from a bag.
 */
#include "controls/graphics/uTabStrip3.h"
#include "controls/graphics/cGraRendSvc.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "controls/graphics/frmGraphicsHolder.h"
#include "platform/ui/PropertyBag.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

constexpr QRgb kBack = 0xFFC0C0FF; // red 192, green 192, blue 255

// InitProperties sets an orientation of its own, so the requested one has to follow it. The strip
// is not shown, which means that a test must call render itself before it relies on the tab
// length.
std::unique_ptr<uTabStrip3> newStrip(int orientation, int w, int h)
{
    auto strip = std::make_unique<uTabStrip3>();
    strip->InitProperties();
    strip->SetTabOrientation(orientation);
    strip->resize(w, h);
    return strip;
}

// The black fill differs from the strip's back colour, so an area that Render leaves unpainted
// cannot pass for background.
QImage render(uTabStrip3& strip)
{
    QImage image(strip.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    strip.Render(painter);
    return image;
}

QRgb rgb(QRgb pixel)
{
    return pixel & 0xFFFFFFu;
}

const QImage& skin(uTabStrip3& strip, int index)
{
    return strip.GraphicsRenderer()->GraphicsHolder()->picRenderTabs[index];
}

// Click hands over the previous tab by reference; the recorder copies the value and leaves it
// unchanged. The lambdas keep this object's address, so it must not be copied or moved.
struct Clicks {
    std::vector<int16_t> previous;
    int mouseDowns = 0;
    explicit Clicks(uTabStrip3& strip)
    {
        QObject::connect(&strip, &uTabStrip3::Click, &strip, [this](int16_t& p) { previous.push_back(p); });
        QObject::connect(&strip, &uTabStrip3::MouseDown, &strip,
                         [this](int16_t, int16_t, float, float) { ++mouseDowns; });
    }
};

} // namespace

TEST(uTabStrip3, ANewStripHasItsDesignedState)
{
    uTabStrip3 strip;
    strip.InitProperties();
    EXPECT_EQ(strip.Font().family(), "Arial");
    EXPECT_TRUE(strip.Font().bold());
    EXPECT_EQ(strip.Font().pointSizeF(), 12.0);
    EXPECT_TRUE(strip.DisplayOppositeEdge());
    EXPECT_EQ(strip.TabOrientation(), uTabStrip3::tsoLeft);
    EXPECT_EQ(strip.TextColour(), static_cast<uint32_t>(strip.GraphicsRenderer()->TextColour()));
    EXPECT_TRUE(strip.TextColourFollowsRenderer());
    EXPECT_EQ(strip.Tabs(), 3);
    EXPECT_EQ(strip.TabCaption(1), "Caption 1");
    EXPECT_EQ(strip.TabCaption(2), "");
    EXPECT_EQ(strip.SelectedTab(), 1);
    EXPECT_EQ(strip.Caption(), "Caption 1");
    EXPECT_EQ(strip.width(), 90);
    EXPECT_EQ(strip.TabLength(), 0);
    EXPECT_TRUE(strip.acceptDrops());
    EXPECT_EQ(rgb(strip.palette().color(QPalette::Window).rgb()), rgb(kBack));
}

TEST(uTabStrip3, TabLengthSharesTheStripOrTakesTheFixedSize)
{
    struct Case {
        int length, tabs, tabSize, expected;
    };
    // A fixed size wins over sharing. Otherwise the length is divided by the count and rounded,
    // halves to even: 300 / 7 = 42.86 gives 43, and 10 / 100 gives 0. No tabs also gives 0 instead
    // of a division by zero.
    const Case cases[] = {
        {300, 3, 0, 100}, {300, 7, 0, 43}, {300, 3, 80, 80}, {250, 4, 0, 62}, // 62.5 to the even neighbour
        {270, 4, 0, 68},                                                      // 67.5 to the even neighbour
        {10, 100, 0, 0},  {300, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uTabStrip3::TabLengthFor(c.length, c.tabs, c.tabSize), c.expected)
            << c.length << " " << c.tabs << " " << c.tabSize;
}

TEST(uTabStrip3, APressNearTheOuterEdgeSelectsTheTabUnderIt)
{
    // A press counts within 20 pixels of the outer edge: x up to 20 on the left, from 90 - 20 = 70
    // on the right, and likewise in y for top and bottom. The place along the run is rounded,
    // halves to even, divided by the tab length and increased by 1, so 150 with length 100 gives
    // tab 2. Results past the last tab are limited to it, and an unknown orientation selects
    // nothing.
    struct Case {
        int orientation;
        int tabs, tabSize;
        float x, y;
        int expected;
    };
    // Strips are 300 pixels along the run and 90 across.
    const Case cases[] = {
        {uTabStrip3::tsoLeft, 3, 0, 20, 150, 2},
        {uTabStrip3::tsoLeft, 3, 0, 21, 150, 1},
        {uTabStrip3::tsoLeft, 3, 0, 0, 299, 3},
        {uTabStrip3::tsoRight, 3, 0, 70, 250, 3},
        {uTabStrip3::tsoRight, 3, 0, 69, 250, 1},
        {uTabStrip3::tsoTop, 3, 0, 150, 20, 2},
        {uTabStrip3::tsoTop, 3, 0, 150, 21, 1},
        {uTabStrip3::tsoBottom, 3, 0, 250, 70, 3},
        {uTabStrip3::tsoBottom, 3, 0, 250, 69, 1},
        {uTabStrip3::tsoTop, 3, 80, 250, 5, 3},    // 250 / 80 + 1 = 4, limited
        {uTabStrip3::tsoTop, 3, 80, 159.5f, 5, 3}, // 160 (even): 160 / 80 + 1
        {uTabStrip3::tsoTop, 7, 0, 43, 5, 2},
        {uTabStrip3::tsoTop, 3, 0, 99.5f, 5, 2}, // 100 (even)
        {9, 3, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const bool vertical = c.orientation < 3;
        auto strip = newStrip(c.orientation, vertical ? 90 : 300, vertical ? 300 : 90);
        strip->SetTabs(c.tabs);
        strip->SetTabSize(c.tabSize);
        // Sets the tab length; without it the press would find no tab.
        render(*strip);
        strip->Press(1, 0, c.x, c.y);
        EXPECT_EQ(strip->SelectedTab(), c.expected) << c.orientation << " " << c.x << " " << c.y;
    }
}

TEST(uTabStrip3, APressBeforeTheFirstRepaintSelectsNothing)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    Clicks clicks(*strip);
    // The tab length is still 0, so no tab can be worked out and the selection stays. MouseDown is
    // raised all the same.
    strip->Press(1, 0, 5, 250);
    EXPECT_EQ(strip->SelectedTab(), 1);
    EXPECT_TRUE(clicks.previous.empty());
    EXPECT_EQ(clicks.mouseDowns, 1);
}

TEST(uTabStrip3, SelectionChangesRaiseClickWithThePreviousTab)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    Clicks clicks(*strip);
    strip->SetSelectedTab(1);
    EXPECT_TRUE(clicks.previous.empty());
    // Requests are limited to 1..3 before they are compared with the current tab. The moves are 1
    // to 3, 3 to 1 (asked as 0) and 1 to 3 (asked as 50), which gives the previous tabs 1, 3, 1.
    // Selecting the current tab raises nothing.
    strip->SetSelectedTab(3);
    strip->SetSelectedTab(0);
    EXPECT_EQ(strip->SelectedTab(), 1);
    strip->SetSelectedTab(50);
    EXPECT_EQ(strip->SelectedTab(), 3);
    EXPECT_EQ(clicks.previous, (std::vector<int16_t>{1, 3, 1}));
    // Lowering the count moves the selection without Click.
    strip->SetTabs(2);
    EXPECT_EQ(strip->SelectedTab(), 2);
    EXPECT_EQ(clicks.previous.size(), 3u);
}

TEST(uTabStrip3, TheCountIsLimitedAndKeepsTheCaptions)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    strip->SetTabCaption(2, "Two");
    strip->SetTabs(5);
    EXPECT_EQ(strip->TabCaption(1), "Caption 1");
    EXPECT_EQ(strip->TabCaption(2), "Two");
    EXPECT_EQ(strip->TabCaption(5), "");
    // 0 is raised to 1, which discards captions 2 to 5. Growing to 100 afterwards brings blank
    // tabs, not the old texts.
    strip->SetTabs(0);
    EXPECT_EQ(strip->Tabs(), 1);
    strip->SetTabs(101);
    EXPECT_EQ(strip->Tabs(), 100);
    EXPECT_EQ(strip->TabCaption(1), "Caption 1");
    EXPECT_EQ(strip->TabCaption(2), ""); // dropped with the tab
    strip->SetTabSize(-5);
    EXPECT_EQ(strip->TabSize(), 0);
    strip->SetTabSize(20000);
    EXPECT_EQ(strip->TabSize(), 10000);
}

TEST(uTabStrip3, CaptionsOutsideTheTabsReadEmptyAndIgnoreWrites)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    QStringList notices;
    QObject::connect(strip.get(), &uTabStrip3::PropertyChanged, [&](const QString& n) { notices << n; });
    const int before = strip->RedrawRequests();
    for (int index : {0, 4, -1, 32767}) {
        strip->SetTabCaption(index, "x");
        EXPECT_EQ(strip->TabCaption(index), "") << index;
    }
    EXPECT_EQ(strip->RedrawRequests(), before);
    EXPECT_TRUE(notices.isEmpty());
    // Writes through to the selected tab's caption, so the notice carries the name TabCaption.
    strip->SetCaption("Selected");
    EXPECT_EQ(strip->TabCaption(1), "Selected");
    EXPECT_EQ(notices, QStringList{"TabCaption"});
}

TEST(uTabStrip3, TabsAreDrawnFromTheSkinTiles)
{
    // Top strip, 300 x 90, three tabs, tab 1 selected, opposite edge shown: depth 90, e = 81.
    auto strip = newStrip(uTabStrip3::tsoTop, 300, 90);
    const QImage image = render(*strip);
    const QImage& s = skin(*strip, 1);
    ASSERT_EQ(s.size(), QSize(127, 68));
    struct Case {
        int x, y, sx, sy;
    };
    // Tabs are 100 pixels long, and tab 2 starts at 100, so x = 103 is 3 pixels into its start cap
    // at skin column 54. End caps are 9 wide: x = 199 is the last column of the one at 72, and x =
    // 295 is 4 into the one that starts at 291. The edge begins at depth 81 and skin row 25, so
    // depth 85 comes from row 29.
    const Case cases[] = {
        {3, 3, 3, 3},          // tab 1 selected: start cap, lip
        {4, 85, 4, 29},        // its edge, from depth 25
        {103, 5, 54 + 3, 5},   // tab 2 other: start cap
        {199, 10, 72 + 8, 10}, // its end cap
        {295, 7, 118 + 4, 7},  // the last tab's end cap
        {203, 82, 54 + 3, 26}, // tab 3's start cap edge: depth 81 + 1 from 25 + 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgb(image.pixel(c.x, c.y)), rgb(s.pixel(c.sx, c.sy))) << c.x << "," << c.y;
    // The body stretches the 3-pixel band 24..26.
    std::set<QRgb> band{rgb(s.pixel(3, 24)), rgb(s.pixel(3, 25)), rgb(s.pixel(3, 26))};
    EXPECT_TRUE(band.count(rgb(image.pixel(3, 50))));
}

TEST(uTabStrip3, WithoutTheOppositeEdgeTheBodyReachesTheContentSide)
{
    auto strip = newStrip(uTabStrip3::tsoRight, 90, 300);
    strip->SetDisplayOppositeEdge(false);
    const QImage image = render(*strip);
    const QImage& s = skin(*strip, 0);
    ASSERT_EQ(s.size(), QSize(68, 127));
    // On a right strip the content side is x = 0, where the stretched body must now appear. The
    // lip fills the outer 24 pixels from 66 and is cut from column 44, so x = 70 matches column
    // 48.
    std::set<QRgb> band{rgb(s.pixel(42, 3)), rgb(s.pixel(43, 3))};
    EXPECT_TRUE(band.count(rgb(image.pixel(0, 3))));
    EXPECT_EQ(rgb(image.pixel(70, 3)), rgb(s.pixel(44 + 4, 3))); // lip [66, 90)

    auto left = newStrip(uTabStrip3::tsoLeft, 90, 300);
    left->SetDisplayOppositeEdge(false);
    const QImage leftImage = render(*left);
    std::set<QRgb> leftBand{rgb(s.pixel(24, 3)), rgb(s.pixel(25, 3)), rgb(s.pixel(26, 3))};
    EXPECT_TRUE(leftBand.count(rgb(leftImage.pixel(89, 3))));
}

TEST(uTabStrip3, BeyondFixedSizeTabsAndWithAnUnknownOrientationTheBackShows)
{
    auto strip = newStrip(uTabStrip3::tsoTop, 300, 90);
    // Three tabs of 50 end at 150, so x = 160 is bare and x = 140 is still on tab 3.
    strip->SetTabSize(50);
    const QImage image = render(*strip);
    EXPECT_EQ(rgb(image.pixel(160, 40)), rgb(kBack));
    EXPECT_NE(rgb(image.pixel(140, 40)), rgb(kBack));

    auto odd = newStrip(7, 300, 90);
    // Without a caption, text cannot land on the row sampled below.
    odd->SetTabCaption(1, "");
    const QImage oddImage = render(*odd);
    for (int x = 0; x < 300; x += 37)
        EXPECT_EQ(rgb(oddImage.pixel(x, 45)), rgb(kBack)) << x;
}

TEST(uTabStrip3, ALeftCaptionReadsUpwardsCentredOnItsTab)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    strip->SetTabCaption(1, "Songs");
    // The letters are found by exact colour, so blended pixels at their rims are passed over and
    // the box covers fully coloured ones.
    strip->SetTextColour(0x00FF00); // pure green
    const QImage image = render(*strip);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (rgb(image.pixel(x, y)) == 0x00FF00u)
                box |= QRect(x, y, 1, 1);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.height(), box.width()); // the text runs along the tab
    // It lies on the tab, in the 24 pixels of its edge along the strip's left side, from its text
    // cell's start on (where in the cell the letters start depends on the font Arial became).
    EXPECT_GE(box.left(), 2);
    EXPECT_LT(box.right(), 24);
    // Tab 1 takes y from 0 to 99, so its middle lies near 50.
    EXPECT_NEAR(box.center().y(), 50, 4);
    EXPECT_LT(box.bottom(), 100);
}

TEST(uTabStrip3, TheTextColourFollowsTheRendererUntilTheHostSetsItsOwn)
{
    cGraRendSvc service;
    auto renderer = service.NewGraphicsRenderer();
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    strip->SetGraphicsRenderer(renderer);
    renderer->setTextColour(0x123456);
    EXPECT_EQ(strip->TextColour(), 0x123456u);
    strip->SetTextColour(0x00FF00);
    EXPECT_FALSE(strip->TextColourFollowsRenderer());
    renderer->setTextColour(0x654321);
    EXPECT_EQ(strip->TextColour(), 0x00FF00u);
    // Setting exactly the colour the renderer has at that moment restores the link, so the next
    // renderer change comes through again.
    strip->SetTextColour(0x654321);
    EXPECT_TRUE(strip->TextColourFollowsRenderer());
    renderer->setTextColour(0x111111);
    EXPECT_EQ(strip->TextColour(), 0x111111u);
    strip->SetGraphicsRenderer(nullptr);
    EXPECT_EQ(strip->GraphicsRenderer(), renderer);
}

TEST(uTabStrip3, PropertiesRoundTripAndDefaultsAreLeftOut)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    ui::PropertyBag bag;
    strip->WriteProperties(bag);
    EXPECT_TRUE(bag.Contains("Font"));
    EXPECT_TRUE(bag.Contains("TabOrientation")); // tsoLeft differs from the default tsoRight
    EXPECT_TRUE(bag.Contains("Caption1"));
    EXPECT_FALSE(bag.Contains("Caption2"));
    EXPECT_FALSE(bag.Contains("Tabs"));
    EXPECT_FALSE(bag.Contains("SelectedTab"));
    EXPECT_FALSE(bag.Contains("TextColour"));
    EXPECT_FALSE(bag.Contains("DisplayOppositeEdge"));

    strip->SetTabs(5);
    // The count has to be raised first: with 3 tabs, caption 4 would be ignored and the selection
    // limited to 3.
    strip->SetTabCaption(4, "Four");
    strip->SetSelectedTab(4);
    strip->SetTabSize(70);
    strip->SetTabOrientation(uTabStrip3::tsoBottom);
    strip->SetDisplayOppositeEdge(false);
    strip->SetTextColour(0x0000FF);
    ui::PropertyBag saved;
    strip->WriteProperties(saved);
    ui::PropertyBag copy;
    ASSERT_TRUE(copy.FromBytes(saved.ToBytes()));
    uTabStrip3 loaded;
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.Tabs(), 5);
    EXPECT_EQ(loaded.TabCaption(1), "Caption 1");
    EXPECT_EQ(loaded.TabCaption(4), "Four");
    EXPECT_EQ(loaded.SelectedTab(), 4);
    EXPECT_EQ(loaded.TabSize(), 70);
    EXPECT_EQ(loaded.TabOrientation(), uTabStrip3::tsoBottom);
    EXPECT_FALSE(loaded.DisplayOppositeEdge());
    EXPECT_EQ(loaded.TextColour(), 0x0000FFu);
    EXPECT_FALSE(loaded.TextColourFollowsRenderer());
    EXPECT_TRUE(loaded.Font().bold());
}

TEST(uTabStrip3, DamagedEntriesReadAsDefaultsOrLimited)
{
    struct Case {
        const char* name;
        QVariant value;
        int tabs, selected, tabSize, orientation;
        bool edge;
    };
    // An entry of the wrong kind gives the default, and even the text "4" is not converted to an
    // orientation. A number out of range is limited instead: 500 tabs become 100, -4 become 1, and
    // selection 9 becomes 3. The default orientation is 2, tsoRight, because InitProperties is not
    // called here.
    const Case cases[] = {
        {"Tabs", QString("many"), 3, 1, 0, 2, true},
        {"Tabs", 500, 100, 1, 0, 2, true},
        {"Tabs", -4, 1, 1, 0, 2, true},
        {"SelectedTab", 9, 3, 3, 0, 2, true},
        {"SelectedTab", QByteArray("x"), 3, 1, 0, 2, true},
        {"TabSize", 99999, 3, 1, 10000, 2, true},
        {"TabOrientation", QString("left"), 3, 1, 0, 2, true},
        {"TabOrientation", QString("4"), 3, 1, 0, 2, true},
        {"DisplayOppositeEdge", QString("no"), 3, 1, 0, 2, true},
        {"TextColour", QString("red"), 3, 1, 0, 2, true},
    };
    for (const Case& c : cases) {
        ui::PropertyBag bag;
        bag.WriteProperty(c.name, c.value);
        // A number is not accepted as a caption, so tab 2 stays blank beside each of the other
        // damaged entries.
        bag.WriteProperty("Caption2", 17);
        uTabStrip3 strip;
        strip.ReadProperties(bag);
        EXPECT_EQ(strip.Tabs(), c.tabs) << c.name;
        EXPECT_EQ(strip.SelectedTab(), c.selected) << c.name;
        EXPECT_EQ(strip.TabSize(), c.tabSize) << c.name;
        EXPECT_EQ(strip.TabOrientation(), c.orientation) << c.name;
        EXPECT_EQ(strip.DisplayOppositeEdge(), c.edge) << c.name;
        EXPECT_EQ(strip.TabCaption(2), "") << c.name;
        EXPECT_TRUE(strip.TextColourFollowsRenderer()) << c.name;
    }
}

TEST(uTabStrip3, ResizingKeepsTheMinimumSize)
{
    uTabStrip3 strip;
    strip.InitProperties();
    int resizes = 0;
    QObject::connect(&strip, &uTabStrip3::Resize, [&] { ++resizes; });
    strip.resize(10, 300);
    strip.show(); // the resize events are delivered while shown
    QApplication::processEvents();
    EXPECT_EQ(strip.width(), 24); // 360 twips
    EXPECT_EQ(strip.height(), 300);
    strip.resize(100, 20);
    // The minimum is enforced while the resize event is handled, so the events must run before the
    // size is read.
    QApplication::processEvents();
    EXPECT_EQ(strip.height(), 67); // 1000 twips, rounded
    EXPECT_GE(resizes, 1);
}

TEST(uTabStrip3, DraggingOverATabSelectsItWithoutMouseDown)
{
    auto strip = newStrip(uTabStrip3::tsoLeft, 90, 300);
    render(*strip);
    Clicks clicks(*strip);
    // The drag events keep a pointer to this data, so it has to outlive them.
    QMimeData data;
    data.setText("song");
    QDragEnterEvent enter(QPoint(5, 150), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip.get(), &enter);
    EXPECT_EQ(strip->SelectedTab(), 2);
    QDragMoveEvent move(QPoint(5, 250), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip.get(), &move);
    EXPECT_EQ(strip->SelectedTab(), 3);
    EXPECT_EQ(clicks.previous, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(clicks.mouseDowns, 0);
    // The drop lies over tab 2 but leaves the selection alone; entering and moving are what change
    // it.
    QDropEvent drop(QPointF(5, 150), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip.get(), &drop);
    EXPECT_EQ(strip->SelectedTab(), 3);
}

TEST(uTabStrip3, RealMouseEventsPressReleaseAndDoubleClick)
{
    auto strip = newStrip(uTabStrip3::tsoBottom, 300, 90);
    render(*strip);
    QStringList events;
    QObject::connect(strip.get(), &uTabStrip3::MouseDown,
                     [&](int16_t b, int16_t, float x, float) { events << QString("down %1 %2").arg(b).arg(x); });
    QObject::connect(strip.get(), &uTabStrip3::MouseUp,
                     [&](int16_t b, int16_t, float, float) { events << QString("up %1").arg(b); });
    QObject::connect(strip.get(), &uTabStrip3::DblClick, [&] { events << "double"; });
    QTest::mousePress(strip.get(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 80));
    QTest::mouseRelease(strip.get(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 80));
    // At y = 10 this lies outside the pressing zone of a bottom strip, so tab 3 stays selected.
    // The helper may send further presses and releases around the double click, so only the first
    // two events are compared exactly.
    QTest::mouseDClick(strip.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(strip->SelectedTab(), 3);
    ASSERT_GE(events.size(), 3);
    EXPECT_EQ(events.mid(0, 2), (QStringList{"down 1 250", "up 1"}));
    EXPECT_TRUE(events.contains("double"));
}
