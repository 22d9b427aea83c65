/*
 * Checks a status bar that stacks messages from oldest to newest and displays the newest on an
 * inner panel. Adding, removing and clicking change the stack, after which the bar raises Show for
 * the message now on top or Hide when none is left. StatusRig records these two events in order,
 * so tests can check the stack, the panel and the events together. The remaining tests cover the
 * colours, the stored font and the count of users of the shared renderer.
 */
#include "controls/graphics/uStatus.h"

#include "controls/graphics/GraphicFunctions.h"
#include "controls/graphics/cGraphicsRenderer.h"
#include "platform/ui/PropertyBag.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

tyStatusMessage msg(int32_t reference, const QString& text, bool interim = false, bool clickable = false,
                    int32_t status = cmtNormal)
{
    tyStatusMessage m;
    m.Reference = reference;
    m.Message = text;
    m.Interim = interim;
    m.Clickable = clickable;
    m.Status = status;
    return m;
}

// A bar that records Show and Hide.
struct StatusRig {
    std::unique_ptr<uStatus> bar = std::make_unique<uStatus>();
    QStringList events;
    // Setup and resizing come before the connections, so the list starts with what the test itself
    // causes. The lambdas keep the rig's address, so a rig must not be moved.
    StatusRig()
    {
        bar->InitProperties();
        bar->resize(300, 30);
        QObject::connect(bar.get(), &uStatus::Show, bar.get(), [this] { events << "Show"; });
        QObject::connect(bar.get(), &uStatus::Hide, bar.get(), [this] { events << "Hide"; });
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const tyStatusMessage& m : bar->Messages())
            texts << m.Message;
        return texts;
    }
};

} // namespace

TEST(StatusBarTest, NewBar)
{
    StatusRig rig;
    EXPECT_EQ(rig.bar->StatusFont().family(), "Arial");
    EXPECT_TRUE(rig.bar->StatusFont().bold());
    EXPECT_EQ(rig.bar->StatusFont().pointSize(), 12);
    EXPECT_EQ(rig.bar->Panel().Caption(), "Status");
    EXPECT_EQ(rig.bar->Panel().Value(), 1);
    EXPECT_EQ(rig.bar->Panel().Font().family(), "Arial");
    // With no messages the bar answers with a blank, normal one instead of failing, so callers
    // need no check for an empty stack.
    const tyStatusMessage empty = rig.bar->CurrentMessage();
    EXPECT_EQ(empty.Reference, 0);
    EXPECT_EQ(empty.Message, QString());
    EXPECT_FALSE(empty.Interim || empty.Clickable);
    EXPECT_EQ(empty.Status, cmtNormal);
    EXPECT_TRUE(rig.events.isEmpty()); // no redraw on creation
    // Creation leaves the designed caption in place. The first display replaces it with the empty
    // text of an empty stack and stretches the panel over the whole bar.
    rig.bar->show();
    EXPECT_EQ(rig.bar->Panel().Caption(), QString());
    EXPECT_EQ(rig.bar->Panel().geometry(), QRect(0, 0, 300, 30));
}

// A message replaces an entry only if both are interim and share a reference, and it then takes
// that entry's place in the stack. Otherwise it goes on top: "Still" does not replace "Ready",
// which has reference 2 but is not interim. Empty text is refused without an event.
TEST(StatusBarTest, AddingAndReplacingInterimMessages)
{
    StatusRig rig;
    EXPECT_FALSE(rig.bar->AddStatusMessage(msg(1, "")));
    EXPECT_TRUE(rig.events.isEmpty());
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(1, "Loading 10%", true)));
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(1, "Loading 20%", true)));
    EXPECT_EQ(rig.Texts(), QStringList{"Loading 20%"});
    // Matches only a non-interim entry: appended.
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(2, "Ready")));
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(2, "Still", true)));
    // Non-interim with the reference of an interim entry: appended.
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(1, "Done")));
    EXPECT_EQ(rig.Texts(), (QStringList{"Loading 20%", "Ready", "Still", "Done"}));
    // Replacing a hidden interim entry keeps the text shown but shows again.
    rig.events.clear();
    EXPECT_TRUE(rig.bar->AddStatusMessage(msg(1, "Loading 30%", true)));
    EXPECT_EQ(rig.Texts(), (QStringList{"Loading 30%", "Ready", "Still", "Done"}));
    EXPECT_EQ(rig.bar->Panel().Caption(), "Done");
    EXPECT_EQ(rig.events, QStringList{"Show"});
}

TEST(StatusBarTest, Removing)
{
    struct Case {
        int32_t reference;
        const char* text;
        bool answer;
        QStringList left;
    };
    // Reference 0 and empty text each mean that this criterion is not used; with neither in use
    // the answer is false. Text is compared without outer blanks or case, and text alone removes
    // just the oldest match, so "saving" survives when " Saving " goes. Reference 5 alone takes
    // both "a" and "b", while adding "B" narrows it to "b". Finding no match still answers true.
    const Case cases[] = {
        {0, "", false, {" Saving ", "a", "saving", "b", "c"}},
        {0, "  SAVING", true, {"a", "saving", "b", "c"}},
        {5, "", true, {" Saving ", "saving", "c"}},
        {5, "B", true, {" Saving ", "a", "saving", "c"}},
        {9, "", true, {" Saving ", "a", "saving", "b", "c"}},
        {0, "nothing", true, {" Saving ", "a", "saving", "b", "c"}},
    };
    for (const Case& c : cases) {
        StatusRig rig;
        rig.bar->AddStatusMessage(msg(1, " Saving "));
        rig.bar->AddStatusMessage(msg(5, "a"));
        rig.bar->AddStatusMessage(msg(2, "saving"));
        rig.bar->AddStatusMessage(msg(5, "b"));
        rig.bar->AddStatusMessage(msg(3, "c"));
        EXPECT_EQ(rig.bar->RemoveStatusMessages(c.reference, c.text), c.answer) << c.reference << " " << c.text;
        EXPECT_EQ(rig.Texts(), c.left) << c.reference << " " << c.text;
    }
    StatusRig empty;
    EXPECT_FALSE(empty.bar->RemoveStatusMessages(5, ""));
    EXPECT_TRUE(empty.events.isEmpty());
}

TEST(StatusBarTest, RemovingTheCurrentShowsTheOlderOne)
{
    StatusRig rig;
    rig.bar->AddStatusMessage(msg(1, "first"));
    rig.bar->AddStatusMessage(msg(2, "second"));
    rig.events.clear();
    rig.bar->RemoveStatusMessages(2, "");
    EXPECT_EQ(rig.bar->Panel().Caption(), "first");
    rig.bar->RemoveStatusMessages(1, "");
    EXPECT_EQ(rig.bar->Panel().Caption(), QString());
    EXPECT_EQ(rig.events, (QStringList{"Show", "Hide"}));
    // Clearing answers true even with nothing left to remove, unlike RemoveStatusMessages, which
    // answers false on an empty stack.
    EXPECT_TRUE(rig.bar->RemoveAllStatusMessages());
    EXPECT_EQ(rig.events.last(), "Hide");
}

TEST(StatusBarTest, ColoursBySeverity)
{
    struct Case {
        int32_t status;
        bool renderers;
        uint32_t inner, innerText, text;
    };
    // Where renderers is true the three colour columns are unused and the expected values are read
    // from the bar's renderer. Status 7 belongs to no listed severity and is coloured like a
    // normal message.
    const Case cases[] = {
        {cmtCaution, false, 0x00FFFF, 0, 0},
        {cmtCritical, false, 0x0000FF, 0xFFFFFF, 0xFFFFFF},
        {cmtNormal, true, 0, 0, 0},
        {7, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StatusRig rig;
        rig.bar->AddStatusMessage(msg(1, "x", false, false, c.status));
        const auto renderer = rig.bar->GraphicsRenderer();
        const uint32_t inner = c.renderers ? uint32_t(renderer->InnerColour()) : c.inner;
        const uint32_t innerText = c.renderers ? uint32_t(renderer->InnerTextColour()) : c.innerText;
        const uint32_t text = c.renderers ? uint32_t(renderer->TextColour()) : c.text;
        EXPECT_EQ(rig.bar->Panel().PressedInnerColour(), inner) << c.status;
        EXPECT_EQ(rig.bar->Panel().InnerTextColour(), innerText) << c.status;
        EXPECT_EQ(rig.bar->Panel().TextColour(), text) << c.status;
    }
}

TEST(StatusBarTest, RendererChangeRecoloursOnlyANormalMessage)
{
    auto renderer = GraphicFunctions::NewRenderer();
    StatusRig rig;
    rig.bar->SetGraphicsRenderer(renderer);
    rig.bar->AddStatusMessage(msg(1, "normal"));
    renderer->setTextColour(0x00AA00);
    EXPECT_EQ(rig.bar->Panel().TextColour(), 0x00AA00u);
    rig.bar->AddStatusMessage(msg(2, "careful", false, false, cmtCaution));
    // The caution message is on top now, so this change must not reach the panel: its text stays
    // at the caution colour 0, although the normal message below would have taken the new one.
    renderer->setTextColour(0x0000AA);
    EXPECT_EQ(rig.bar->Panel().TextColour(), 0u);
    rig.bar->SetGraphicsRenderer(nullptr);
    EXPECT_EQ(rig.bar->GraphicsRenderer(), renderer);
}

TEST(StatusBarTest, ClickRemovesOnlyAClickableCurrentMessage)
{
    StatusRig rig;
    Q_EMIT rig.bar->Panel().Click(); // an empty bar
    EXPECT_TRUE(rig.events.isEmpty());
    rig.bar->AddStatusMessage(msg(1, "stays"));
    rig.bar->AddStatusMessage(msg(2, "sticky"));
    Q_EMIT rig.bar->Panel().Click();
    EXPECT_EQ(rig.Texts(), (QStringList{"stays", "sticky"}));
    rig.bar->AddStatusMessage(msg(3, "click me", false, true));
    // Press goes through the panel's own handling instead of raising Click by hand. The clickable
    // message leaves the stack and the next older one is displayed again.
    rig.bar->Panel().Press();
    EXPECT_EQ(rig.Texts(), (QStringList{"stays", "sticky"}));
    EXPECT_EQ(rig.bar->Panel().Caption(), "sticky");
}

TEST(StatusBarTest, AFullStackRefusesMoreAndStaysWhole)
{
    StatusRig rig;
    // The entries are not interim, so each is appended and the loop fills the stack exactly.
    for (int i = 1; i <= uStatus::kMaxMessages; ++i)
        ASSERT_TRUE(rig.bar->AddStatusMessage(msg(i, QStringLiteral("m%1").arg(i))));
    EXPECT_FALSE(rig.bar->AddStatusMessage(msg(1, "one too many")));
    EXPECT_EQ(rig.bar->MessageCount(), uStatus::kMaxMessages);
    EXPECT_EQ(rig.bar->CurrentMessage().Message, QStringLiteral("m%1").arg(uStatus::kMaxMessages));
    // An interim replacement still works on a full stack.
    rig.bar->AddStatusMessage(msg(40000, "interim", true));
    EXPECT_EQ(rig.bar->MessageCount(), uStatus::kMaxMessages);
}

TEST(StatusBarTest, StatusFontPersistence)
{
    StatusRig rig;
    QStringList notices;
    QObject::connect(rig.bar.get(), &uStatus::PropertyChanged, [&notices](const QString& n) { notices << n; });
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(9);
    rig.bar->SetStatusFont(font);
    EXPECT_EQ(notices, QStringList{"StatusFont"});
    ui::PropertyBag bag;
    rig.bar->WriteProperties(bag);
    EXPECT_TRUE(bag.Contains("StatusFont"));

    StatusRig loaded;
    // Read before loading, because the stored size of 9 must not reach the panel along with the
    // face name.
    const int panelSize = loaded.bar->Panel().Font().pointSize();
    loaded.bar->ReadProperties(bag);
    EXPECT_EQ(loaded.bar->StatusFont().family(), "Courier New");
    EXPECT_EQ(loaded.bar->Panel().Font().family(), "Courier New");
    EXPECT_EQ(loaded.bar->Panel().Font().pointSize(), panelSize); // only the face name is copied

    // The default font is written too, and a wrong-kind entry keeps the font held.
    ui::PropertyBag defaults;
    StatusRig plain;
    plain.bar->WriteProperties(defaults);
    EXPECT_TRUE(defaults.Contains("StatusFont"));
    ui::PropertyBag wrong;
    wrong.WriteProperty("StatusFont", 42);
    plain.bar->ReadProperties(wrong);
    EXPECT_EQ(plain.bar->StatusFont().family(), "Arial");
}

TEST(StatusBarTest, GivesTheSharedRendererBackOnce)
{
    const auto keep = GraphicFunctions::GetGlobalRenderer(); // holds the renderer across the test
    // Counted after the test has taken its own hold, so the figure already includes it and the
    // checks below compare like with like.
    const int users = GraphicFunctions::GlobalRendererUsers();
    {
        uStatus bar;
        EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), users + 2); // the bar and its panel
        // Replacing the shared renderer gives up a hold, and destruction must not give up the same
        // one again. The bar and its panel took 2, so exactly 2 have to be back by the end of this
        // block.
        bar.SetGraphicsRenderer(GraphicFunctions::NewRenderer());
    }
    EXPECT_EQ(GraphicFunctions::GlobalRendererUsers(), users);
    // Pays back the hold taken at the start, after the last count check so as not to disturb it.
    GraphicFunctions::ReleaseGlobalRenderer();
}
