/*
 * Drives a panel control through its setters, simulated mouse and drop events and property bags,
 * then checks its state, its signals and the pixels it draws. Signals are logged as strings and
 * compared with exact lists, so the order in which the panel raises them is part of what is fixed
 * here. Drawing goes into an off-screen image that is searched for a colour's bounding box. Panels
 * start on a renderer they share, so a test that changes a colour scheme first makes a renderer of
 * its own and leaves the shared one as it was.
 */
#include "controls/graphics/uPanel3.h"
#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "platform/ui/Colours.h"
#include "platform/ui/PropertyBag.h"
#include "tests/controls/graphics/ProfilesTestSupport.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the panel's events and change notices in order.
struct Recorder {
    // Filled by the connected lambdas as signals fire and emptied by take(), so it holds what
    // happened since the last take.
    QStringList events;
    // The lambdas keep this recorder's address while the panel is the connections' context, so
    // they last as long as the panel does. A recorder must therefore stay where it was built,
    // without being copied or moved, for as long as the panel can still raise signals.
    explicit Recorder(uPanel3& panel)
    {
        QObject::connect(&panel, &uPanel3::Click, &panel, [this] { events << "Click"; });
        QObject::connect(&panel, &uPanel3::DblClick, &panel, [this] { events << "DblClick"; });
        QObject::connect(&panel, &uPanel3::PressedDown, &panel, [this] { events << "PressedDown"; });
        QObject::connect(&panel, &uPanel3::ReleasedUp, &panel, [this] { events << "ReleasedUp"; });
        QObject::connect(&panel, &uPanel3::MouseDown, &panel,
                         [this](int16_t, int16_t, float, float) { events << "MouseDown"; });
        QObject::connect(&panel, &uPanel3::MouseUp, &panel,
                         [this](int16_t, int16_t, float, float) { events << "MouseUp"; });
        // The "notice " prefix is what takeEvents() filters on, so it must stay the same in both
        // places.
        QObject::connect(&panel, &uPanel3::PropertyChanged, &panel,
                         [this](const QString& name) { events << "notice " + name; });
    }
    // Empties the log as well as returning it, so each check sees just the signals since the
    // previous one. Tests also call it and ignore the result to throw away the signals of their
    // setup steps.
    QStringList take()
    {
        QStringList taken = events;
        events.clear();
        return taken;
    }
    // Without the change notices.
    QStringList takeEvents()
    {
        // Goes through take(), so the notices left out here are gone too and cannot be read by a
        // later take().
        QStringList taken;
        for (const QString& e : take()) {
            if (!e.startsWith("notice "))
                taken << e;
        }
        return taken;
    }
};

// The renderer gives colours as signed numbers and the panel as unsigned ones. The cast keeps the
// bits and lets EXPECT_EQ compare two values of the same type.
uint32_t u(int32_t colour)
{
    return static_cast<uint32_t>(colour);
}

// InitProperties gives the panel its starting values. Tests that load from a bag, or that need
// every colour still at 0, construct uPanel3 directly instead. With a parent the panel has two
// owners, so the returned pointer must be destroyed before the parent.
std::unique_ptr<uPanel3> newPanel(QWidget* parent = nullptr)
{
    auto panel = std::make_unique<uPanel3>(parent);
    panel->InitProperties();
    panel->resize(100, 60);
    return panel;
}

// The bounding box of the pixels of one colour.
QRect boxOf(const QImage& image, QRgb colour)
{
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the first match
    // starts the box. Matches at (2, 3) and (5, 3) give QRect(2, 3, 4, 1). With no match the box
    // stays null, which callers test with isNull().
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The masks drop the alpha byte, so colours compare equal whatever alpha either side
            // carries.
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The bounding box of the pixels that are not the background.
QRect boxOfNot(const QImage& image, QRgb background)
{
    // Suits text, whose smoothed edges mix pen and background: every pixel that differs at all
    // counts, where boxOf would find just those of the exact colour.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage render(uPanel3& panel)
{
    // QImage does not clear its memory here, so a pixel has a defined value only where Render
    // paints it.
    QImage image(panel.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    panel.Render(painter);
    return image;
}

QPixmap solid(int w, int h, QColor colour)
{
    QPixmap pixmap(w, h);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

// The expected colours are read from the renderer, not written as numbers, so the test holds for
// whatever scheme the shared renderer has. The pressed colour follows its inner colour and the
// unpressed one its main colour, and BackColour equals the latter because the panel is up.
TEST(uPanel3, ANewPanelFollowsTheRenderer)
{
    auto panel = newPanel();
    const auto r = panel->GraphicsRenderer();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsGlobalRenderer());
    EXPECT_EQ(panel->Font().family(), "Arial");
    EXPECT_TRUE(panel->Font().bold());
    EXPECT_EQ(panel->Font().pointSizeF(), 12.0);
    EXPECT_TRUE(panel->DisplayPressedBevel());
    EXPECT_TRUE(panel->DisplayUnPressedBevel());
    EXPECT_EQ(panel->OLEDropMode(), 1);
    EXPECT_TRUE(panel->acceptDrops());
    EXPECT_EQ(panel->Style(), uPanel3::p3sPanel);
    EXPECT_EQ(panel->Value(), 0);
    EXPECT_EQ(panel->Caption(), "");
    EXPECT_TRUE(panel->Picture().IsEmpty());
    EXPECT_EQ(panel->TextColour(), u(r->TextColour()));
    EXPECT_EQ(panel->InnerTextColour(), u(r->InnerTextColour()));
    EXPECT_EQ(panel->PressedInnerColour(), u(r->InnerColour()));
    EXPECT_EQ(panel->UnPressedInnerColour(), u(r->MainColour()));
    EXPECT_EQ(panel->PressedColourLink(), uPanel3::p3lInnerColour);
    EXPECT_EQ(panel->UnPressedColourLink(), uPanel3::p3lMainColour);
    EXPECT_TRUE(panel->TextColourLinked());
    EXPECT_TRUE(panel->InnerTextColourLinked());
    EXPECT_TRUE(panel->UseDefaultColours());
    EXPECT_EQ(panel->BackColour(), u(r->MainColour()));
}

TEST(uPanel3, EachPanelHoldsOneUseOfTheSharedRendererWhateverItIsGiven)
{
    // Counted relative to the start, since other users of the shared renderer may exist already.
    const int32_t before = GraphicFunctions::GlobalRendererUsers();
    {
        auto a = newPanel();
        auto b = newPanel();
        EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), before + 2);
        // A renderer of its own does not give back b's use of the shared one: the count stays at
        // two more than before.
        b->SetGraphicsRenderer(GraphicFunctions::NewRenderer());
        EXPECT_FALSE(b->GraphicsRenderer()->IsGlobalRenderer());
        EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), before + 2);
        // None given: the old renderer stays, with its events.
        const auto own = b->GraphicsRenderer();
        b->SetGraphicsRenderer(nullptr);
        EXPECT_EQ(b->GraphicsRenderer(), own);
        // The rise in redraw requests shows that b still listens to its old renderer after being
        // handed null.
        const int redraws = b->RedrawRequests();
        own->UsePresetFactors(gcpGrey);
        EXPECT_GT(b->RedrawRequests(), redraws);
    }
    // Leaving the scope destroys both panels, and each must have returned its one use.
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), before);
}

// A bag receives only values that differ from their defaults. Colours that follow the scheme are
// left out, so a panel loaded later takes them from the renderer it has at that moment.
TEST(uPanel3, SavingANewPanelStoresNoColoursAndLoadingTakesTheNewScheme)
{
    ui::PropertyBag bag;
    {
        auto panel = newPanel();
        panel->WriteProperties(bag);
    }
    // The font differs from a default font object; everything else equals its default.
    EXPECT_EQ(bag.Names(), QStringList({"Font"}));

    const auto grey = GraphicFunctions::NewRenderer();
    grey->UsePresetFactors(gcpGrey);
    uPanel3 loaded;
    // The renderer has to be in place before ReadProperties, because the colours missing from the
    // bag are filled in from it.
    loaded.SetGraphicsRenderer(grey);
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.UnPressedInnerColour(), 0xAAAAAAu);
    EXPECT_EQ(loaded.PressedInnerColour(), u(grey->InnerColour()));
    EXPECT_EQ(loaded.TextColour(), u(grey->TextColour()));
    EXPECT_EQ(loaded.InnerTextColour(), u(grey->InnerTextColour()));
    EXPECT_EQ(loaded.Font().family(), "Arial");
    EXPECT_TRUE(loaded.Font().bold());
    EXPECT_TRUE(loaded.Enabled());
    EXPECT_EQ(loaded.OLEDropMode(), 1);
    EXPECT_EQ(loaded.BackColour(), 0xAAAAAAu);
}

TEST(uPanel3, SavedPropertiesReadBack)
{
    ui::PropertyBag bag;
    {
        auto panel = newPanel();
        panel->SetCaption("Two\nLines");
        panel->SetStyle(uPanel3::p3sCheckBox);
        panel->SetValue(1);
        panel->SetTextColour(0x123456);
        panel->SetUnPressedInnerColour(0x00FF00);
        panel->SetDisplayPressedBevel(false);
        panel->SetBoxType(1);
        panel->SetUseMaskColour(true);
        panel->SetMaskColour(0xFF00FF);
        panel->SetPicture(QVariant::fromValue(solid(4, 3, Qt::red)));
        panel->SetEnabled(false);
        panel->SetOLEDropMode(0);
        panel->WriteProperties(bag);
    }
    ui::PropertyBag copy;
    // Going through bytes checks the stored form of each value as well, including the picture, and
    // not just the bag in memory.
    ASSERT_TRUE(copy.FromBytes(bag.ToBytes()));
    uPanel3 loaded;
    Recorder recorder(loaded);
    // Taken before loading, as is the recorder's connection, so that whatever ReadProperties
    // raises or redraws is seen.
    const int redraws = loaded.RedrawRequests();
    loaded.ReadProperties(copy);
    EXPECT_EQ(loaded.Caption(), "Two\r\nLines");
    EXPECT_EQ(loaded.Style(), uPanel3::p3sCheckBox);
    EXPECT_EQ(loaded.Value(), 1);
    EXPECT_EQ(loaded.TextColour(), 0x123456u);
    EXPECT_EQ(loaded.UnPressedInnerColour(), 0x00FF00u);
    // 0x00FF00 matches none of the scheme's colours, so after loading it stands as a fixed colour
    // that no scheme change replaces.
    EXPECT_EQ(loaded.UnPressedColourLink(), uPanel3::p3lNone);
    EXPECT_FALSE(loaded.TextColourLinked());
    EXPECT_FALSE(loaded.DisplayPressedBevel());
    EXPECT_TRUE(loaded.DisplayUnPressedBevel());
    EXPECT_EQ(loaded.BoxType(), 1);
    EXPECT_TRUE(loaded.UseMaskColour());
    EXPECT_EQ(loaded.MaskColour(), 0xFF00FFu);
    EXPECT_EQ(uPanel3::PictureSize(loaded.Picture()), QSize(4, 3));
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_EQ(loaded.OLEDropMode(), 0);
    // The value is stored directly: no events; the enabled setter sends its notice and redraws.
    EXPECT_EQ(recorder.take(), QStringList({"notice Enabled"}));
    EXPECT_GT(loaded.RedrawRequests(), redraws);
}

TEST(uPanel3, ColourLinksFollowTheScheme)
{
    auto panel = newPanel();
    const auto r = GraphicFunctions::NewRenderer();
    panel->SetGraphicsRenderer(r);
    // Links are found by comparing values: giving the pressed colour the number of the renderer's
    // light colour is enough to tie it to that colour.
    panel->SetPressedInnerColour(u(r->LightColour()));
    EXPECT_EQ(panel->PressedColourLink(), uPanel3::p3lLightColour);
    panel->SetUnPressedInnerColour(0x010203);
    EXPECT_EQ(panel->UnPressedColourLink(), uPanel3::p3lNone);
    // Once set it stays set.
    EXPECT_TRUE(panel->UseDefaultColours());

    // A text colour set while its link is on is replaced at the next scheme change.
    panel->SetTextColour(0x0000FF);
    // Changing the preset makes the renderer notify the panel. The linked pressed colour moves to
    // the new light colour, while the unlinked 0x010203 stays.
    r->UsePresetFactors(gcpMarine);
    EXPECT_EQ(panel->PressedInnerColour(), u(r->LightColour()));
    EXPECT_EQ(panel->UnPressedInnerColour(), 0x010203u);
    EXPECT_EQ(panel->TextColour(), u(r->TextColour()));

    // One found unlinked by a check first keeps its value.
    panel->SetInnerTextColour(0x00FFFF);
    // Setting the colour to the value it already has looks idle, but it runs the link check. That
    // check finds that 0x00FFFF is not the scheme's inner text colour and unlinks it, so the next
    // preset change leaves it alone.
    panel->SetPressedInnerColour(panel->PressedInnerColour());
    EXPECT_FALSE(panel->InnerTextColourLinked());
    r->UsePresetFactors(gcpGreenLeaf);
    EXPECT_EQ(panel->InnerTextColour(), 0x00FFFFu);
}

TEST(uPanel3, AnInnerColourEqualToTheMainColourLinksAsInner)
{
    const auto black = GraphicFunctions::NewRenderer();
    // Factors of 0 bring the main and inner colours to the same value. The assertion after it
    // guards the premise, since the order of preference cannot be seen if the two differ.
    black->SetCustomFactors(0, 0, 0);
    ASSERT_EQ(black->MainColour(), black->InnerColour());
    // The text colours are set to 0 as well, so all four colours of the untouched panel match this
    // scheme.
    black->setTextColour(0);
    black->setInnerTextColour(0);
    uPanel3 panel; // every colour still 0
    panel.SetGraphicsRenderer(black);
    // 0 matches both the main and the inner colour, and the inner one wins, even for the unpressed
    // colour that normally links to the main one.
    EXPECT_EQ(panel.UnPressedColourLink(), uPanel3::p3lInnerColour);
    EXPECT_EQ(panel.PressedColourLink(), uPanel3::p3lInnerColour);
    EXPECT_FALSE(panel.UseDefaultColours());
}

TEST(uPanel3, CaptionLineBreaksBecomeCrLf)
{
    // Only "\r" directly followed by "\n" counts as one break. In "a\n\rb" the order is reversed,
    // so each character is a break of its own and two CR LF pairs result.
    const std::pair<const char*, const char*> cases[] = {
        {"a\nb", "a\r\nb"},       {"a\r\nb", "a\r\nb"},       {"a\rb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"}, {"a\r\n\nb", "a\r\n\r\nb"}, {"plain", "plain"},
    };
    auto panel = newPanel();
    for (const auto& [given, stored] : cases) {
        panel->SetCaption(given);
        EXPECT_EQ(panel->Caption(), stored) << given;
    }
}

TEST(uPanel3, SettersSendTheirNoticesAndRedraws)
{
    auto panel = newPanel();
    Recorder recorder(panel.operator*());
    int redraws = panel->RedrawRequests();
    // The same value gives neither a redraw nor a notice: the list checked below holds just the
    // two real changes.
    panel->SetDisplayPressedBevel(true); // unchanged
    EXPECT_EQ(panel->RedrawRequests(), redraws);
    panel->SetDisplayPressedBevel(false); // changed, but up: no redraw
    EXPECT_EQ(panel->RedrawRequests(), redraws);
    // The panel is up, so the unpressed bevel is the one on show and changing it asks for exactly
    // one redraw.
    panel->SetDisplayUnPressedBevel(false);
    EXPECT_EQ(panel->RedrawRequests(), redraws + 1);
    EXPECT_EQ(recorder.take(), QStringList({"notice DisplayPressedBevel", "notice DisplayUnPressedBevel"}));
    redraws = panel->RedrawRequests();
    // BoxType redraws and OLEDropMode switches drops off, but neither sends a notice, so the log
    // is empty afterwards.
    panel->SetBoxType(1);
    EXPECT_EQ(panel->RedrawRequests(), redraws + 1);
    panel->SetOLEDropMode(0);
    EXPECT_FALSE(panel->acceptDrops());
    EXPECT_EQ(recorder.take(), QStringList());
    // Value on a button changes nothing but still sends its notice.
    panel->SetStyle(uPanel3::p3sButton);
    recorder.take();
    panel->SetValue(1);
    EXPECT_EQ(panel->Value(), 0);
    EXPECT_EQ(recorder.take(), QStringList({"notice Value"}));
}

TEST(uPanel3, ValueRulesOfEachStyle)
{
    auto panel = newPanel();
    Recorder recorder(*panel);
    // A plain panel raises its event every time.
    panel->SetValue(1);
    panel->SetValue(1);
    panel->SetValue(5);
    EXPECT_EQ(recorder.takeEvents(), QStringList({"PressedDown", "PressedDown", "ReleasedUp"}));
    EXPECT_EQ(panel->Value(), 5);

    panel->SetStyle(uPanel3::p3sCheckBox);
    // Three calls give two pairs of events: unlike a plain panel, a check box stays silent when
    // its value is set again to what it is, and a real change adds a Click.
    panel->SetValue(0);
    panel->SetValue(0);
    panel->SetValue(1);
    EXPECT_EQ(recorder.takeEvents(), QStringList({"ReleasedUp", "Click", "PressedDown", "Click"}));

    // Press: a momentary press, the check box stays as it was.
    panel->SetValue(0);
    recorder.take();
    panel->Press();
    EXPECT_EQ(recorder.takeEvents(), QStringList({"PressedDown", "Click", "ReleasedUp"}));
    EXPECT_EQ(panel->Value(), 0);
    EXPECT_EQ(panel->Style(), uPanel3::p3sCheckBox);
}

TEST(uPanel3, ClicksOfAButtonAndACheckBox)
{
    auto panel = newPanel();
    Recorder recorder(*panel);
    panel->SetStyle(uPanel3::p3sButton);
    recorder.take();
    // A button goes down during the press and comes up during the release, so PressedDown and
    // ReleasedUp arrive before the matching mouse events. Click comes last, and the value is back
    // at 0.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(recorder.takeEvents(), QStringList({"PressedDown", "MouseDown", "ReleasedUp", "MouseUp", "Click"}));
    EXPECT_EQ(panel->Value(), 0);

    panel->SetStyle(uPanel3::p3sCheckBox);
    recorder.take();
    // A check box changes state at the release, not the press: PressedDown or ReleasedUp follows
    // MouseUp. Two clicks bring it back to 0.
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // Two separate clicks: PressedDown Click ReleasedUp Click, each after the mouse events.
    EXPECT_EQ(recorder.takeEvents(), QStringList({"MouseDown", "MouseUp", "PressedDown", "Click", "MouseDown",
                                                  "MouseUp", "ReleasedUp", "Click"}));
    EXPECT_EQ(panel->Value(), 0);
}

TEST(uPanel3, OptionGroupOfOneContainer)
{
    // The containers are declared before the panels so that they are destroyed after them. In the
    // other order a container would delete its child panels and the unique_ptrs would delete them
    // again.
    QWidget container;
    QWidget other;
    auto a = newPanel(&container);
    auto b = newPanel(&container);
    auto c = newPanel(&container);
    auto elsewhere = newPanel(&other);
    for (uPanel3* p : {a.get(), b.get(), c.get(), elsewhere.get()})
        p->SetStyle(uPanel3::p3sOption);
    // Set down first, in the other container. It must still be down after a and b have changed,
    // which shows that a group ends at its parent widget.
    elsewhere->SetValue(1);
    a->SetValue(1);
    // Connected after a is already down, so that its own PressedDown and Click are not in the log.
    Recorder ra(*a);
    Recorder rb(*b);
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a->Value(), 0);
    EXPECT_EQ(b->Value(), 1);
    EXPECT_EQ(elsewhere->Value(), 1);
    // An option put up by its neighbour reports ReleasedUp without a Click; the Click belongs to
    // the one that was chosen.
    EXPECT_EQ(ra.takeEvents(), QStringList({"ReleasedUp"}));
    EXPECT_EQ(rb.takeEvents(), QStringList({"MouseDown", "MouseUp", "PressedDown", "Click"}));
    // Clicking the option that is down: no PressedDown, but Click.
    QTest::mouseClick(b.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(rb.takeEvents(), QStringList({"MouseDown", "MouseUp", "Click"}));
    // Setting the value: 1 releases the others and clicks; 0 only releases.
    c->SetValue(1);
    EXPECT_EQ(b->Value(), 0);
    EXPECT_EQ(rb.takeEvents(), QStringList({"ReleasedUp"}));
    Recorder rc(*c);
    // Setting an option to 0 gives no Click, unlike a check box, where each change of value ends
    // with one.
    c->SetValue(0);
    EXPECT_EQ(rc.takeEvents(), QStringList({"ReleasedUp"}));
}

TEST(uPanel3, ADoubleClickOnlyRaisesDblClick)
{
    auto panel = newPanel();
    panel->SetStyle(uPanel3::p3sCheckBox);
    Recorder recorder(*panel);
    // The second press arrives as a double click, so it raises DblClick in place of MouseDown. Its
    // release still raises MouseUp but must not toggle the box back.
    profiletest::RealDoubleClick(panel.get(), QPoint(5, 5));
    // The first click toggles; the double click changes nothing and its release clicks nothing.
    EXPECT_EQ(recorder.takeEvents(),
              QStringList({"MouseDown", "MouseUp", "PressedDown", "Click", "DblClick", "MouseUp"}));
    EXPECT_EQ(panel->Value(), 1);
}

TEST(uPanel3, FlatBoxesFillWithTheirColour)
{
    auto panel = newPanel();
    panel->SetDisplayUnPressedBevel(false);
    panel->SetDisplayPressedBevel(false);
    // Panel colours are 0x00BBGGRR, so 0x0000FF is red and is compared with qRgb(255, 0, 0).
    panel->SetUnPressedInnerColour(0x0000FF); // red
    panel->SetPressedInnerColour(0x00FF00);
    // The box shows that the colour reaches all four edges of the 100 by 60 panel, leaving no
    // border.
    EXPECT_EQ(boxOf(render(*panel), qRgb(255, 0, 0)), QRect(0, 0, 100, 60));
    panel->SetValue(1);
    EXPECT_EQ(boxOf(render(*panel), qRgb(0, 255, 0)), QRect(0, 0, 100, 60));
    // With the bevel the renderer's box is drawn: its edge is not the fill colour.
    panel->SetDisplayPressedBevel(true);
    const QImage boxed = render(*panel);
    EXPECT_NE(boxed.pixel(0, 0) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
    EXPECT_EQ(boxed.pixel(50, 30) & 0xFFFFFF, qRgb(0, 255, 0) & 0xFFFFFF);
}

TEST(uPanel3, PicturePlacement)
{
    auto panel = newPanel();
    // Odd sizes leave a half pixel when a 10 pixel picture is centred, which brings the rounding
    // into play.
    panel->resize(101, 61);
    panel->SetDisplayUnPressedBevel(false);
    panel->SetDisplayPressedBevel(false);
    panel->SetUnPressedInnerColour(0xFFFFFF);
    panel->SetPressedInnerColour(0xFFFFFF);
    panel->SetPicture(QVariant::fromValue(solid(10, 10, Qt::red)));
    struct Case {
        int style;
        int value;
        const char* caption;
        QPoint topLeft;
    };
    // x = round((101 - 10) / 2 + shift) = round(45.5) = 46 (halves to even); y likewise 26.
    const Case cases[] = {
        {uPanel3::p3sPanel, 0, "", {46, 26}},     {uPanel3::p3sPanel, 1, "", {46, 26}},
        {uPanel3::p3sButton, 0, "", {46, 26}},    {uPanel3::p3sOption, 1, "", {48, 28}},
        {uPanel3::p3sPanel, 0, "Text", {46, 6}},  {uPanel3::p3sPanel, 1, "Text", {46, 6}},
        {uPanel3::p3sOption, 1, "Text", {48, 8}}, {uPanel3::p3sCheckBox, 1, "Text", {48, 8}},
    };
    for (const Case& c : cases) {
        // The value is set while the style is a plain panel, because a button ignores SetValue and
        // would keep the value of the previous case. The wanted style follows.
        panel->SetStyle(uPanel3::p3sPanel);
        panel->SetValue(c.value);
        panel->SetStyle(c.style);
        panel->SetCaption(c.caption);
        // Black text keeps the caption out of the search for red, so the box found is the
        // picture's alone.
        panel->SetTextColour(0x000000);
        panel->SetInnerTextColour(0x000000);
        EXPECT_EQ(boxOf(render(*panel), qRgb(255, 0, 0)), QRect(c.topLeft, QSize(10, 10)))
            << c.style << " " << c.value << " " << c.caption;
    }
}

TEST(uPanel3, MaskedBitmapsLeaveTheMaskColourOut)
{
    auto panel = newPanel();
    panel->SetDisplayUnPressedBevel(false);
    panel->SetUnPressedInnerColour(0xFFFFFF);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 255));
    // The top row is red and the other nine stay magenta, which gives the 10 by 9 box while no
    // mask is in use.
    for (int x = 0; x < 10; ++x)
        picture.setPixel(x, 0, qRgb(255, 0, 0));
    panel->SetPicture(QVariant::fromValue(QPixmap::fromImage(picture)));
    EXPECT_EQ(boxOf(render(*panel), qRgb(255, 0, 255)).size(), QSize(10, 9));
    panel->SetUseMaskColour(true);
    // 0xFF00FF reads the same in either byte order, so it equals the picture's magenta.
    panel->SetMaskColour(0xFF00FF);
    const QImage drawn = render(*panel);
    EXPECT_TRUE(boxOf(drawn, qRgb(255, 0, 255)).isNull());
    // The red row must survive, which shows that the mask removes one colour and not the whole
    // picture.
    EXPECT_EQ(boxOf(drawn, qRgb(255, 0, 0)).size(), QSize(10, 1));
}

TEST(uPanel3, CaptionWrapping)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    const QFontMetrics m(font);
    // Widths are measured from the font in use, so the limits below hold whichever font is found.
    // Ten pixels more than "Breakfast" fits that word but not " Show" after it.
    const int wordWidth = m.horizontalAdvance("Breakfast");
    // Too narrow for both words: one word a line.
    EXPECT_EQ(uPanel3::WrapCaption("Breakfast Show", wordWidth + 10, m), "Breakfast\r\nShow");
    // Wide enough: unchanged.
    EXPECT_EQ(uPanel3::WrapCaption("Breakfast Show", 400, m), "Breakfast Show");
    // No space: never broken, however wide.
    EXPECT_EQ(uPanel3::WrapCaption("Breakfastshowtime", 20, m), "Breakfastshowtime");
    // Existing breaks stay, and the width of a text is that of its widest line.
    EXPECT_EQ(uPanel3::WrapCaption("A\r\nB", 400, m), "A\r\nB");
    // Each existing line is wrapped by itself: the first splits in two, and the short "A B" stays
    // whole although it has a space.
    EXPECT_EQ(uPanel3::WrapCaption("Breakfast Show\r\nA B", wordWidth + 10, m), "Breakfast\r\nShow\r\nA B");
}

TEST(uPanel3, CaptionColourAndPlace)
{
    auto panel = newPanel();
    panel->resize(120, 80);
    panel->SetDisplayUnPressedBevel(false);
    panel->SetDisplayPressedBevel(false);
    panel->SetUnPressedInnerColour(0xFFFFFF);
    panel->SetPressedInnerColour(0xFFFFFF);
    panel->SetTextColour(0x0000FF);
    panel->SetInnerTextColour(0x00FF00);
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    panel->SetFont(font);
    panel->SetCaption("Mid");
    const QRect centred = boxOfNot(render(*panel), qRgb(255, 255, 255));
    ASSERT_FALSE(centred.isNull());
    // The middle of the 120 by 80 panel is (60, 40). More room is allowed vertically because "Mid"
    // has nothing below the baseline, so its ink lies off the centre of the line's height.
    EXPECT_NEAR(centred.center().x(), 60, 3);
    EXPECT_NEAR(centred.center().y(), 40, 6);

    // A metafile is not drawn but counts as a picture: the caption moves to the bottom, its
    // last line ending 6 pixels above it.
    QPicture metafile;
    {
        // The inner scope ends the painter, which completes the recording before the metafile is
        // handed to the panel.
        QPainter p(&metafile);
        p.fillRect(QRect(0, 0, 10, 10), Qt::blue);
    }
    panel->SetPicture(QVariant::fromValue(metafile));
    const QImage withPicture = render(*panel);
    // The caption is red here, so any pure blue could come only from the metafile.
    EXPECT_TRUE(boxOf(withPicture, qRgb(0, 0, 255)).isNull());
    const QRect low = boxOfNot(withPicture, qRgb(255, 255, 255));
    ASSERT_FALSE(low.isNull());
    EXPECT_LE(low.bottom(), 80 - 6);
    // Together with the limit on the bottom edge this puts the whole caption in the lower half.
    EXPECT_GT(low.top(), 40);

    // Pressed: the inner text colour; disabled: the renderer's colours.
    panel->SetStyle(uPanel3::p3sCheckBox);
    panel->SetValue(1);
    // The image is thrown away; the panel is drawn so that ForeColour is read after a render in
    // this state.
    render(*panel);
    EXPECT_EQ(panel->ForeColour(), 0x00FF00u);
    panel->SetEnabled(false);
    render(*panel);
    // A disabled panel takes its text colour from the scheme, crosswise to the default fills: main
    // colour when down, where the fill would be the inner colour, and inner colour when up.
    EXPECT_EQ(panel->ForeColour(), u(panel->GraphicsRenderer()->MainColour()));
    panel->SetValue(0);
    render(*panel);
    EXPECT_EQ(panel->ForeColour(), u(panel->GraphicsRenderer()->InnerColour()));
}

TEST(uPanel3, DropsPassTheirPositionInTwipsWhenTheHostMeasuresInTwips)
{
    auto panel = newPanel();
    // Values no drop in this test can produce, so a handler that did not run would show.
    float x = -1, y = -1;
    int32_t given = -1;
    QObject::connect(panel.get(), &uPanel3::OLEDragDrop,
                     [&](const QMimeData*, int32_t& effect, int16_t, int16_t, float px, float py) {
                         x = px;
                         y = py;
                         // The effect is passed by reference both ways, so the incoming value has
                         // to be saved before the handler overwrites it with 0.
                         given = effect;
                         effect = 0;
                     });
    QMimeData data;
    data.setText("x");
    for (const char* units : {"Twip", "Pixel"}) {
        panel->AmbientScaleUnits = units;
        // A new event for each unit, because handling it changes its accepted state.
        QDropEvent drop(QPointF(4, 6), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // QWidget declares event() protected, while QObject has it public. The cast makes the call
        // possible, and being virtual it still reaches the panel.
        static_cast<QObject*>(panel.get())->event(&drop);
        // The offered Qt::CopyAction arrives as effect 1.
        EXPECT_EQ(given, 1);
        EXPECT_FALSE(drop.isAccepted()); // the handler set the effect to none
        if (QString(units) == "Twip") {
            // One pixel is 15 twips here: 4 × 15 = 60 and 6 × 15 = 90. With "Pixel" the position
            // passes through unchanged.
            EXPECT_FLOAT_EQ(x, 60);
            EXPECT_FLOAT_EQ(y, 90);
        } else {
            EXPECT_FLOAT_EQ(x, 4);
            EXPECT_FLOAT_EQ(y, 6);
        }
    }
}
