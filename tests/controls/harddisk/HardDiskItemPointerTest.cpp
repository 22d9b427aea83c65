/*
 * Feeds synthetic mouse, drag and drop events to a HardDiskItem control and compares the ordered
 * log of raised events with exact strings. A Rig hosts the control, attaches a recorder, and
 * replaces the pop-up and drag runners with lambdas that note what they were given and answer from
 * fields the test sets. A press therefore travels through the control to the recorder, and from
 * there on to a runner where a menu or drag follows. The log accumulates over a Rig's life, so
 * tests either take a fresh Rig or clear the log between steps. Mouse positions are logged in
 * twips, while drag-over and drop positions stay in pixels.
 */
#include "app/common/GeneralFunctionsTime.h"
#include "controls/harddisk/HardDiskItem.h"
#include "platform/ui/Twips.h"
#include "tests/controls/harddisk/HardDiskItemTestSupport.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

using hdtest::HostedControl;
using hdtest::MakeItem;
using hdtest::Move;
using hdtest::Press;
using hdtest::Recorder;
using hdtest::Release;
using Icon = HardDiskItem::Icon;

// A control with an item, both rights and every icon of the one-line layout shown.
struct Rig {
    // Declaration order matters here: c binds to the control that hosted owns, and rec attaches to
    // c, so hosted must be constructed first and destroyed last.
    HostedControl hosted;
    HardDiskItem& c;
    Recorder rec;
    // What the pop-up runner saw and which entry it chooses (empty: close without a choice).
    QString choose;
    // One entry for each menu opened, in the form "menuName: caption | caption", so the size also
    // tells how often a menu appeared.
    QStringList popups;
    QPoint popupPoint;
    // What the drag runner saw and answers.
    QStringList drags;
    // Returned from the drag runner as the outcome of the drag; the control reports it back, which
    // is why the log shows "OLECompleteDrag 2".
    int32_t dragEffect = 2;

    // The full layout gets 134 by 84 pixels and the one-line layout 400 by 32. The runners set
    // below capture this, so a Rig has to stay where it was built and must not be copied or moved.
    explicit Rig(bool skinny = false) : hosted(skinny ? 400 : 134, skinny ? 32 : 84, skinny), c(*hosted.control), rec(c)
    {
        // Edit and delete are off by default in the one-line layout, so both have to be switched
        // on before a test can press them there.
        c.SetDisplayDeleteinSkinny(true);
        c.SetDisplayEditInSkinny(true);
        c.SetHardDiskItem(MakeItem());
        c.SetCanEdit(true);
        c.SetCanPlay(true);
        c.SetPopupRunner([this](QMenu& menu, const QPoint& point) {
            popupPoint = point;
            QStringList captions;
            // Hidden entries and separators are left out, so the recorded string matches what a
            // user would see rather than all that the menu holds.
            for (QAction* action : menu.actions())
                if (!action->isSeparator() && action->isVisible())
                    captions << action->text();
            popups << menu.objectName() + ": " + captions.join(" | ");
            // The choice is triggered while the runner is still running, so its event lands in the
            // log after the notice that preceded the menu.
            if (QAction* chosen = c.MenuEntry(choose))
                chosen->trigger();
        });
        c.SetDragRunner([this](QMimeData* data, int32_t allowed) {
            // The text and the allowed effects are joined by a space, so a host text "host's own"
            // with effect 1 is stored as "host's own 1".
            drags << QStringLiteral("%1 %2").arg(data->text()).arg(allowed);
            return dragEffect;
        });
    }
};

// An icon press is logged as "MouseDown button shift x y" followed by the icon's own event. Each
// case uses a different button, which shows that the icons do not insist on the left one, and the
// release adds nothing to the log.
TEST(HardDiskItemPointer, IconPressesRaiseMouseDownThenTheirEvent)
{
    struct Case {
        Icon icon;
        Qt::MouseButton button;
        QStringList expected;
    };
    const Case cases[] = {
        {Icon::Delete, Qt::RightButton, {"MouseDown 2 0 0 0", "DeleteClicked"}},
        {Icon::Edit, Qt::LeftButton, {"MouseDown 1 0 0 0", "EditClicked"}},
        {Icon::Play, Qt::MiddleButton, {"MouseDown 4 0 0 0", "PlayClicked"}},
    };
    for (const Case& k : cases) {
        // The one-line layout is needed because the delete icon is hidden in the full one. A new
        // Rig for each case starts with an empty log.
        Rig rig(true);
        Press(rig.c.IconLabel(k.icon), QPointF(0, 0), k.button);
        Release(rig.c.IconLabel(k.icon), QPointF(0, 0), k.button);
        EXPECT_EQ(rig.rec.events, k.expected);
    }
    // The position is the icon's own, in twips, with the shift state.
    Rig rig(true);
    // At 15 twips per pixel, (3, 2) becomes 45 and 30; shift and control together give the shift
    // state 3.
    Press(rig.c.IconLabel(Icon::Edit), QPointF(3, 2), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(rig.rec.events, QStringList({"MouseDown 1 3 45 30", "EditClicked"}));
}

TEST(HardDiskItemPointer, IconsWithoutAnItemOrDisabledRaiseNothing)
{
    Rig rig(true);
    // Withdrawing the edit right disables the delete icon as well as the edit icon, so neither
    // press may even raise MouseDown.
    rig.c.SetCanEdit(false);
    Press(rig.c.IconLabel(Icon::Edit), QPointF(1, 1));
    Press(rig.c.IconLabel(Icon::Delete), QPointF(1, 1));
    EXPECT_TRUE(rig.rec.events.isEmpty()) << rig.rec.events.join(';').toStdString();
    // Both rights stay as they were for Play, so here it is the missing item that silences the
    // icons.
    rig.c.SetHardDiskItem(nullptr);
    for (const Icon icon : {Icon::Play, Icon::Info})
        Press(rig.c.IconLabel(icon), QPointF(1, 1));
    EXPECT_TRUE(rig.rec.events.isEmpty()) << rig.rec.events.join(';').toStdString();
    EXPECT_TRUE(rig.popups.isEmpty());
    // Nor does a move over an icon.
    rig.c.SetHardDiskItem(MakeItem());
    Move(rig.c.IconLabel(Icon::Play), QPointF(4, 4), Qt::NoButton);
    EXPECT_TRUE(rig.rec.events.isEmpty());
}

TEST(HardDiskItemPointer, BodyPressReleaseAndClickInTwips)
{
    // The literals below assume 15 twips per pixel; at another scale they would all be wrong, so
    // the test stops here instead.
    ASSERT_EQ(ui::TwipsPerPixelX(), 15.0);
    Rig rig;
    Press(&rig.c, QPointF(10, 5));
    Release(&rig.c, QPointF(10, 5));
    // 10 and 5 pixels become 150 and 75 twips. Click comes after MouseUp, an order a host can rely
    // on.
    EXPECT_EQ(rig.rec.events, QStringList({"MouseDown 1 0 150 75", "MouseUp 1 0 150 75", "Click"}));
    rig.rec.events.clear();
    // Without an item, a right-button press and release on the body are still reported, at 20 * 15
    // = 300 and 30 * 15 = 450, but no Click follows. This differs from the icons, which fall
    // silent.
    rig.c.SetHardDiskItem(nullptr);
    Press(&rig.c, QPointF(20, 30), Qt::RightButton);
    Release(&rig.c, QPointF(20, 30), Qt::RightButton);
    EXPECT_EQ(rig.rec.events, QStringList({"MouseDown 2 0 300 450", "MouseUp 2 0 300 450"}));
    rig.rec.events.clear();
    // A double-click event on its own raises DblClick without a further MouseDown, and it does so
    // without an item too.
    hdtest::SendMouse(&rig.c, QEvent::MouseButtonDblClick, QPointF(20, 30), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(rig.rec.events, QStringList({"DblClick"}));
}

TEST(HardDiskItemPointer, InfoMenuShowsTheItemsTexts)
{
    Rig rig;
    auto item = MakeItem();
    // The two 100-character texts tell the entries apart: the DAB text is cut to 40 characters in
    // the menu, while the URL is shown whole.
    item->DABNotes = QString(100, QLatin1Char('d'));
    item->URL = QString(100, QLatin1Char('u'));
    // A single ampersand in a menu caption marks a shortcut letter, so the control has to double
    // it for the text to appear as written.
    item->WebNotes = "R&B";
    rig.c.SetHardDiskItem(item);
    rig.rec.writeBack = hditDAB; // ignored by the control
    Press(rig.c.IconLabel(Icon::Info), QPointF(0, 0));
    EXPECT_EQ(rig.rec.events, QStringList({"MouseDown 1 0 0 0", "InfoClicked 0"}));
    ASSERT_EQ(rig.popups.size(), 1);
    // The empty Notes text still gets its entry, whereas RDS is missing from the list because its
    // entry is hidden.
    EXPECT_EQ(rig.popups[0],
              "mnuInfo: Notes:  | Web: R&&B | DAB: " + QString(40, 'd') + " | URL: " + QString(100, 'u'));
    // The info and times menus open at the same x of 129 and differ in y, 7 here and 25 for the
    // times menu.
    EXPECT_EQ(rig.popupPoint, QPoint(113 + 16, 7));
    EXPECT_EQ(rig.c.MenuEntry("mnuInfoRDS")->text(), "RDS:");
    EXPECT_FALSE(rig.c.MenuEntry("mnuInfoRDS")->isVisible());
}

// Opening a menu raises the event twice when an entry is chosen: first with 0 before the menu
// appears, then with the code of the entry. Hosts compare these numbers, so a changed value would
// break them.
TEST(HardDiskItemPointer, MenuChoicesRaiseTheirCodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mnuInfoNotes", "InfoClicked 769"},       {"mnuInfoWeb", "InfoClicked 785"},
        {"mnuInfoDab", "InfoClicked 776"},         {"mnuInfoURL", "InfoClicked 799"},
        {"mnuTimesIntroStart", "TimeClicked 257"}, {"mnuTimesIntroEnd", "TimeClicked 271"},
        {"mnuTimesExtro", "TimeClicked 273"},      {"mnuTimesLength", "TimeClicked 511"},
        {"mnuTimesHookStart", "TimeClicked 289"},  {"mnuTimesHookEnd", "TimeClicked 303"},
    };
    for (const auto& [entry, raised] : cases) {
        Rig rig;
        rig.choose = entry;
        // The name's prefix decides which icon opens the menu holding the entry; all others in the
        // table belong to the times menu.
        const bool info = QString::fromLatin1(entry).startsWith("mnuInfo");
        Press(rig.c.IconLabel(info ? Icon::Info : Icon::Times), QPointF(1, 1));
        EXPECT_EQ(rig.rec.events,
                  QStringList({"MouseDown 1 0 15 15", info ? "InfoClicked 0" : "TimeClicked 0", raised}));
    }
}

TEST(HardDiskItemPointer, TimesMenuShowsTheItemsTimes)
{
    Rig rig;
    auto item = MakeItem();
    item->IntroStart = 1;
    // 12.5 has an exact float form, so the item's value and the double passed to the formatter
    // below give the same text.
    item->IntroEnd = 12.5f;
    item->HookStart = 60;
    item->HookEnd = 75;
    item->Extro = 170;
    item->AudioStart = 2;
    item->AudioEnd = 182;
    rig.c.SetHardDiskItem(item);
    Press(rig.c.IconLabel(Icon::Times), QPointF(0, 0));
    // Expected texts come from the shared formatter, so the test checks which time goes to which
    // entry and not how a time is written.
    const auto t = [](double s) { return GeneralFunctions::SecondsToTimeText(s, 201); };
    ASSERT_EQ(rig.popups.size(), 1);
    // The length shown is 180, the distance from AudioStart 2 to AudioEnd 182.
    EXPECT_EQ(rig.popups[0], "mnuTimes: Intro Start: " + t(1) + " | Intro End: " + t(12.5) + " | Extro: " + t(170) +
                                 " | Length: " + t(180) + " | Hook Start: " + t(60) + " | Hook End: " + t(75));
    EXPECT_EQ(rig.popupPoint, QPoint(113 + 16, 25));
}

// The menu must be filled after the notice returns, from whatever item the control holds by then.
// This lets a host load the full texts at the last moment.
TEST(HardDiskItemPointer, PrePopupNoticeMayReplaceTheItem)
{
    Rig rig;
    QObject::connect(&rig.c, &HardDiskItem::InfoClicked, [&rig](int32_t& code) {
        // The same signal also carries the code of a chosen entry, so the handler acts on the
        // notice alone.
        if (code != hditPrePopup)
            return;
        auto full = MakeItem();
        full->Notes = "Read again";
        rig.c.SetHardDiskItem(full);
    });
    Press(rig.c.IconLabel(Icon::Info), QPointF(0, 0));
    ASSERT_EQ(rig.popups.size(), 1);
    EXPECT_TRUE(rig.popups[0].startsWith("mnuInfo: Notes: Read again | Web:  |")) << rig.popups[0].toStdString();

    // A host that empties the item during the notice gets no menu.
    Rig emptied;
    QObject::connect(&emptied.c, &HardDiskItem::TimeClicked,
                     [&emptied](int32_t&) { emptied.c.SetHardDiskItem(nullptr); });
    Press(emptied.c.IconLabel(Icon::Times), QPointF(0, 0));
    EXPECT_TRUE(emptied.popups.isEmpty());
}

TEST(HardDiskItemPointer, DragStartsBeyondFivePixelsAndReportsTheMoveAfterIt)
{
    Rig rig;
    rig.c.SetOLEDragMode(1);
    Press(&rig.c, QPointF(20, 20));
    // Both axes move exactly 5 pixels, from 20 to 25 and from 20 to 15. That is still within the
    // threshold, and the log gains no MouseMove either.
    Move(&rig.c, QPointF(25, 15), Qt::LeftButton);
    EXPECT_EQ(rig.rec.events, QStringList({"MouseDown 1 0 300 300"}));
    // 26 - 20 = 6 exceeds the threshold. The drag runs to its end inside this move, so the start
    // and completion are logged before the MouseMove at 26 * 15 = 390.
    Move(&rig.c, QPointF(26, 20), Qt::LeftButton);
    EXPECT_EQ(rig.rec.events,
              QStringList({"MouseDown 1 0 300 300", "OLEStartDrag !VTHardDiskItem Reference=\"00123\" 3",
                           "OLECompleteDrag 2", "MouseMove 1 0 390 300"}));
    EXPECT_EQ(rig.drags, QStringList({"!VTHardDiskItem Reference=\"00123\" 3"}));
    // The origin is kept in pixels and survives the drag.
    EXPECT_EQ(rig.c.DragStartX(), 20.0f);
}

TEST(HardDiskItemPointer, WhenAMoveStartsADrag)
{
    struct Case {
        const char* what;
        float pressX;
        Qt::MouseButtons moveButtons;
        float totalLength;
        bool dragged;
    };
    // The length must compare as zero or more, which 0 passes and both -1 and NaN fail. The left
    // button must be the sole one held. An origin of 0 means that no press is pending, so a press
    // in column 0 cannot start a drag.
    const Case cases[] = {
        {"left button beyond 5 pixels", 20, Qt::LeftButton, 180, true},
        {"length 0 is dragged", 20, Qt::LeftButton, 0, true},
        {"negative length is not", 20, Qt::LeftButton, -1, false},
        {"length not a number is not", 20, Qt::LeftButton, NAN, false},
        {"left and right buttons", 20, Qt::LeftButton | Qt::RightButton, 180, false},
        {"press at the leftmost column", 0, Qt::LeftButton, 180, false},
    };
    for (const Case& k : cases) {
        Rig rig;
        rig.c.SetOLEDragMode(1);
        auto item = MakeItem();
        item->TotalLength = k.totalLength;
        rig.c.SetHardDiskItem(item);
        Press(&rig.c, QPointF(k.pressX, 20));
        Move(&rig.c, QPointF(k.pressX + 30, 20), k.moveButtons);
        EXPECT_EQ(rig.drags.size(), k.dragged ? 1 : 0) << k.what;
        // MouseMove is raised last whether or not a drag took place.
        EXPECT_TRUE(rig.rec.events.last().startsWith("MouseMove")) << k.what;
    }
    // After the release the origin is idle again.
    Rig rig;
    Press(&rig.c, QPointF(20, 20));
    Release(&rig.c, QPointF(20, 20));
    // The release puts the origin back to 0, the idle value.
    EXPECT_EQ(rig.c.DragStartX(), 0.0f);
    Move(&rig.c, QPointF(60, 20), Qt::LeftButton);
    EXPECT_TRUE(rig.drags.isEmpty());
}

TEST(HardDiskItemPointer, ManualDragCarriesOnlyWhatTheHostPuts)
{
    Rig rig;
    // OLEDragMode is left at 0, so the control puts no text of its own into the data.
    Press(&rig.c, QPointF(20, 20));
    Move(&rig.c, QPointF(40, 20), Qt::LeftButton);
    EXPECT_TRUE(rig.drags.isEmpty()); // nothing to carry: not started
    // The two spaces are intended: the text between them is empty. The host is asked first, and
    // the drag is dropped when the data is still empty afterwards.
    EXPECT_TRUE(rig.rec.events.contains("OLEStartDrag  3"));
    EXPECT_FALSE(rig.rec.events.join(';').contains("OLECompleteDrag"));

    QObject::connect(&rig.c, &HardDiskItem::OLEStartDrag, &rig.c, [](QMimeData* data, int32_t& allowed) {
        data->setText("host's own");
        allowed = 1;
    });
    // The press is still pending after the abandoned attempt, so the next move asks the host
    // again. This time there is text, and the host's effect 1 replaces the offered 3.
    Move(&rig.c, QPointF(45, 20), Qt::LeftButton);
    EXPECT_EQ(rig.drags, QStringList({"host's own 1"}));
}

TEST(HardDiskItemPointer, DragOverAndDropPassPixelsAndTakeTheHostsEffect)
{
    Rig rig;
    QStringList seen;
    int32_t answer = 0;
    QObject handlerLife; // the handlers' connections end with the locals they use
    QObject::connect(
        &rig.c, &HardDiskItem::OLEDragOver, &handlerLife,
        [&](const QMimeData* data, int32_t& effect, short&, short&, float& x, float& y, short& state) {
            seen << QStringLiteral("over %1 %2 %3 %4 %5").arg(data->text()).arg(effect).arg(x).arg(y).arg(state);
            // The handler's answer goes back through the reference: 0 refuses the data and 2 asks
            // for a move.
            effect = answer;
        });
    QObject::connect(&rig.c, &HardDiskItem::OLEDragDrop, &handlerLife,
                     [&](const QMimeData* data, int32_t& effect, short&, short&, float& x, float& y) {
                         seen << QStringLiteral("drop %1 %2 %3 %4").arg(data->text()).arg(effect).arg(x).arg(y);
                         effect = answer;
                     });
    QMimeData data;
    data.setText("x");
    // Entering is reported as a drag-over with state 0; the moves after it carry state 2.
    QDragEnterEvent enter(QPoint(10, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.c, &enter);
    QDragMoveEvent refused(QPoint(10, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.c, &refused);
    EXPECT_FALSE(refused.isAccepted());
    answer = 2;
    QDragMoveEvent taken(QPoint(11, 4), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.c, &taken);
    EXPECT_TRUE(taken.isAccepted());
    // The host's effect 2 must come back to Qt as MoveAction, although the event proposed copying.
    EXPECT_EQ(taken.dropAction(), Qt::MoveAction);
    QDropEvent drop(QPointF(12, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&rig.c, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Coordinates are the raw pixels, 10 and 4 rather than 150 and 60. The effect handed in is 1
    // throughout, even for the move that offered both copy and move.
    EXPECT_EQ(seen, QStringList({"over x 1 10 4 0", "over x 1 10 4 2", "over x 1 11 4 2", "drop x 1 12 5"}));
}

TEST(HardDiskItemPointer, DragTextHoldsTheReferenceAsItIs)
{
    // The reference is text, so its leading zeros must survive. A quote inside it is neither
    // doubled nor escaped.
    EXPECT_EQ(HardDiskItem::DragText("00123"), "!VTHardDiskItem Reference=\"00123\"");
    EXPECT_EQ(HardDiskItem::DragText("a\"b.wav"), "!VTHardDiskItem Reference=\"a\"b.wav\"");
}

} // namespace
