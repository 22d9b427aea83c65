// The hover button's input and states: mouse, leave, option group, keyboard, access keys, focus and
// drag and drop.

#include "tests/controls/graphics/uHoverButtonTestSupport.h"

#include "platform/vbrt/Err.h"
#include "tests/support/QtPrinters.h"

#include <QDropEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace hovertest;

namespace {

// Records every event a control raises, with the look the control has while it is raised.
struct Recorder {
    // Each entry holds one event's arguments, and the tests compare the complete list, so a
    // missing, extra or reordered event fails them.
    QStringList events;
    // The handlers hold this recorder's address, so it must stay where it is while the button can
    // raise events. The button is the context object, so the connections end with the button.
    explicit Recorder(uHoverButton* b)
    {
        // Builds one handler per mouse event. Only the pointer to the name is kept, which holds
        // because the callers pass string literals.
        auto mouse = [this, b](const char* name) {
            return [this, b, name](short& button, short& shift, float& x, float& y) {
                // The state is read at the moment the event is raised, not after the input has
                // been handled. A left press at 5,6 gives "MouseDown 1 0 5,6 look 2": button,
                // shift, position, look. Whole coordinates print without decimals.
                events << QStringLiteral("%1 %2 %3 %4,%5 look %6")
                              .arg(QLatin1String(name))
                              .arg(button)
                              .arg(shift)
                              .arg(static_cast<double>(x))
                              .arg(static_cast<double>(y))
                              .arg(b->CurrentState());
            };
        };
        QObject::connect(b, &uHoverButton::MouseMove, b, mouse("MouseMove"));
        QObject::connect(b, &uHoverButton::MouseDown, b, mouse("MouseDown"));
        QObject::connect(b, &uHoverButton::MouseUp, b, mouse("MouseUp"));
        QObject::connect(b, &uHoverButton::Click, b,
                         [this, b] { events << QStringLiteral("Click look %1").arg(b->CurrentState()); });
        QObject::connect(b, &uHoverButton::MouseLeave, b,
                         [this, b] { events << QStringLiteral("MouseLeave look %1").arg(b->CurrentState()); });
        // Key events are logged without the look: key code first, then the shift state.
        QObject::connect(b, &uHoverButton::KeyDown, b, [this](short& key, short& shift) {
            events << QStringLiteral("KeyDown %1 %2").arg(key).arg(shift);
        });
        QObject::connect(b, &uHoverButton::KeyPress, b,
                         [this](short& key) { events << QStringLiteral("KeyPress %1").arg(key); });
        QObject::connect(b, &uHoverButton::KeyUp, b, [this](short& key, short& shift) {
            events << QStringLiteral("KeyUp %1 %2").arg(key).arg(shift);
        });
    }
};

// Qt hands a drop only to the control that accepted the drag's entering.
void EnterAndDrop(QWidget* widget, QDropEvent& drop)
{
    // The entering event is built from the drop's own position, actions, data, buttons and
    // modifiers, so the control judges the same drag twice.
    QDragEnterEvent enter(drop.position().toPoint(), drop.possibleActions(), drop.mimeData(), drop.buttons(),
                          drop.modifiers());
    QCoreApplication::sendEvent(widget, &enter);
    // The caller's event object is sent directly, so the caller can afterwards read from it
    // whether the drop was accepted and with which action.
    QCoreApplication::sendEvent(widget, &drop);
}

// Returns void because a fatal assertion needs that. A failure ends this helper but not the test
// that called it.
void ActivateWindow(QWidget& form)
{
    form.show();
    form.activateWindow();
    // Makes the form the active window within Qt as well, since focus and access keys work only in
    // an active window.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

} // namespace

// The looks in the log are 0 for normal, 1 for hover and 2 for down.
TEST(HoverButtonInput, LeftClickOnAPushButtonRunsTheLooksInOrder)
{
    Form f;
    Recorder r(f.button);
    Move(f.button, {5, 6});
    Press(f.button, {5, 6});
    // A move with the button held must carry button 1 and keep the down look, where the first move
    // carried button 0 and look 1.
    Move(f.button, {7, 6}, Qt::LeftButton);
    Release(f.button, {7, 6});
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcHover);
    Leave(f.button);
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
    // MouseUp is still raised in the down look. The look then goes back to hover before Click is
    // raised, so a Click handler sees look 1.
    EXPECT_EQ(r.events, QStringList({
                            "MouseMove 0 0 5,6 look 1",
                            "MouseDown 1 0 5,6 look 2",
                            "MouseMove 1 0 7,6 look 2",
                            "MouseUp 1 0 7,6 look 2",
                            "Click look 1",
                            "MouseLeave look 0",
                        }));
}

// Each case gets a fresh form, so no value or look carries over from the case before.
TEST(HoverButtonInput, ReleaseByStyleAndButton)
{
    struct Case {
        uHoverButton::hcStyle style;
        Qt::MouseButton button;
        bool value;
        int clicks;
        uHoverButton::hcState look;
    };
    // A right or middle release switches a check box or option on just as a left one does, but
    // raises no Click. A push button clicks and keeps its value False.
    const Case cases[] = {
        {uHoverButton::hcButton, Qt::LeftButton, false, 1, uHoverButton::hcHover},
        {uHoverButton::hcCheckbox, Qt::LeftButton, true, 1, uHoverButton::hcHover},
        {uHoverButton::hcCheckbox, Qt::RightButton, true, 0, uHoverButton::hcHover},
        {uHoverButton::hcCheckbox, Qt::MiddleButton, true, 0, uHoverButton::hcHover},
        {uHoverButton::hcOption, Qt::RightButton, true, 0, uHoverButton::hcHover},
        // A panel keeps its look under the mouse but still clicks on a left release.
        {uHoverButton::hcPanel, Qt::LeftButton, false, 1, uHoverButton::hcNormal},
    };
    for (const Case& c : cases) {
        Form f;
        f.button->SetStyle(c.style);
        int clicks = 0;
        int ups = 0;
        // Filled inside the handler, because reading Value after the release could not show
        // whether it changed before or after MouseUp.
        bool valueAtMouseUp = false;
        QObject::connect(f.button, &uHoverButton::Click, [&] { ++clicks; });
        QObject::connect(f.button, &uHoverButton::MouseUp, [&](short&, short&, float&, float&) {
            ++ups;
            valueAtMouseUp = f.button->Value();
        });
        ClickAt(f.button, {5, 5}, c.button);
        SCOPED_TRACE(testing::Message() << "style " << c.style << " button " << c.button);
        EXPECT_EQ(f.button->Value(), c.value);
        EXPECT_EQ(valueAtMouseUp, c.value); // Value changes before MouseUp is raised
        EXPECT_EQ(ups, 1);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(f.button->CurrentState(), c.look);
    }
}

// MouseUp passes the button by reference, and the control decides on the click from what the
// handlers leave there, not from the button that was really released.
TEST(HoverButtonInput, AMouseUpHandlerDecidesTheClickThroughTheButtonItLeaves)
{
    Form f;
    int clicks = 0;
    QObject::connect(f.button, &uHoverButton::Click, [&] { ++clicks; });
    // Swaps the two buttons: a left release (1) becomes 2 and loses its click, while a right
    // release (2) becomes 1 and gains one.
    QObject::connect(f.button, &uHoverButton::MouseUp,
                     [](short& button, short&, float&, float&) { button = button == 1 ? 2 : 1; });
    ClickAt(f.button, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    ClickAt(f.button, {5, 5}, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
}

TEST(HoverButtonInput, AReleaseAwayFromTheControlNeitherReleasesNorClicks)
{
    Form f;
    f.button->SetStyle(uHoverButton::hcCheckbox);
    Recorder r(f.button);
    Move(f.button, {5, 5});
    Press(f.button, {5, 5});
    // Qt keeps sending the held pointer's movements to the control; away from it they are the leave.
    Move(f.button, {150, 5}, Qt::LeftButton);
    // The held move to x = 150 is outside the control, so the look falls back to normal although
    // the button is still down.
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
    Release(f.button, {150, 5});
    Leave(f.button);
    // The outside move is logged as MouseLeave instead of MouseMove, the release there adds
    // neither MouseUp nor Click, and the explicit leave after it adds no second MouseLeave.
    EXPECT_EQ(r.events, QStringList({"MouseMove 0 0 5,5 look 1", "MouseDown 1 0 5,5 look 2", "MouseLeave look 0"}));
    EXPECT_FALSE(f.button->Value());

    // Coming back with the button held shows the down look again.
    Move(f.button, {6, 5}, Qt::LeftButton);
    // No new press was sent after the release above. The held button that the move itself reports
    // is enough to show the down look.
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcdown);
}

// Runs the same scene three times, with the leave arriving inside the handler of a different event
// each time.
TEST(HoverButtonInput, ALeaveWhileAMouseEventIsRaisedEndsNormalWithoutMouseLeave)
{
    for (const char* event : {"MouseDown", "MouseMove", "MouseUp"}) {
        SCOPED_TRACE(event);
        Form f;
        // A popup border shows its edge only for some looks, so its edge flags reveal what the
        // control would draw while the handler is still running.
        f.button->SetBorderPopup(true);
        // Connected before the leaving handler. Qt calls handlers in the order of their
        // connection, so the log is written before the leave happens.
        Recorder r(f.button);
        // Starts at -1 so that a handler that never ran cannot pass for a flat edge.
        int32_t flagsInHandler = -1;
        // The handler shows a window: the pointer leaves the control meanwhile.
        auto leaveNow = [&](short&, short&, float&, float&) {
            Leave(f.button);
            flagsInHandler = f.button->GetEdgeFlags(f.button->CurrentState());
        };
        if (QLatin1String(event) == QLatin1String("MouseDown"))
            QObject::connect(f.button, &uHoverButton::MouseDown, leaveNow);
        else if (QLatin1String(event) == QLatin1String("MouseMove"))
            QObject::connect(f.button, &uHoverButton::MouseMove, leaveNow);
        else
            QObject::connect(f.button, &uHoverButton::MouseUp, leaveNow);
        // For the MouseMove case this call already triggers the handler, so the press and release
        // below are left out.
        Move(f.button, {5, 5});
        if (QLatin1String(event) != QLatin1String("MouseMove")) {
            Press(f.button, {5, 5});
            if (QLatin1String(event) == QLatin1String("MouseUp")) {
                // The held move puts the pointer back over the control before the release, as it
                // would be for a real click.
                Move(f.button, {5, 5}, Qt::LeftButton);
                Release(f.button, {5, 5});
            }
        }
        EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
        // A leave that comes in the middle of an event resets the look but is not announced to the
        // host.
        EXPECT_FALSE(r.events.join('|').contains("MouseLeave"));
        // While the handler ran, a popup border was already flat.
        EXPECT_EQ(flagsInHandler, uHoverButton::edgeFlat);
        // The mark that the pointer left during an event must be gone once the event is over, or
        // it would be carried into the next one.
        EXPECT_FALSE(f.button->LeftDuringEvent());
    }
}

TEST(HoverButtonInput, AHandlerThatDestroysTheControlEndsTheHandling)
{
    // Each event the control raises may be the last thing it does: nothing touches it afterwards.
    for (int which = 0; which < 4; ++which) {
        SCOPED_TRACE(which);
        Form f;
        // Becomes null when the control is deleted, so it serves both as the guard for the later
        // input and as the proof that the handler ran.
        QPointer<uHoverButton> button = f.button;
        // Deletes the control while its own signal is still being delivered. A second call would
        // delete a null pointer, which does nothing.
        auto destroy = [&] { delete button.data(); };
        switch (which) {
        case 0:
            QObject::connect(f.button, &uHoverButton::MouseMove, [&](short&, short&, float&, float&) { destroy(); });
            break;
        case 1:
            QObject::connect(f.button, &uHoverButton::MouseDown, [&](short&, short&, float&, float&) { destroy(); });
            break;
        case 2:
            QObject::connect(f.button, &uHoverButton::MouseUp, [&](short&, short&, float&, float&) { destroy(); });
            break;
        default:
            // GetPictureOrg is raised while the face is being drawn, so here the control
            // disappears in the middle of its own repaint rather than in an input event.
            QObject::connect(f.button, &uHoverButton::GetPictureOrg, [&](int&, int&) { destroy(); });
            break;
        }
        // A plain pointer that dangles after the deletion, so each use after the first move is
        // guarded by the QPointer.
        QWidget* target = f.button;
        Move(target, {5, 5});
        if (button)
            Press(target, {5, 5});
        if (button)
            Release(target, {5, 5});
        // Holds for each of the four cases: at the latest, the release must have run the
        // destroying handler.
        EXPECT_TRUE(button.isNull());
    }
}

TEST(HoverButtonInput, ANewControlHearsThePointerLeave)
{
    // Qt tells every control when the pointer leaves, so a control made in code (not loaded from a
    // stored form) loses its hover look when the pointer goes.
    Form f;
    Recorder r(f.button);
    Move(f.button, {5, 5});
    // Without the hover look first, the normal look expected after the leave would prove nothing.
    ASSERT_EQ(f.button->CurrentState(), uHoverButton::hcHover);
    Leave(f.button);
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
    // One leave notice per movement: a second leave without a movement raises nothing.
    Leave(f.button);
    EXPECT_EQ(r.events, QStringList({"MouseMove 0 0 5,5 look 1", "MouseLeave look 0"}));
}

TEST(HoverButtonInput, AHoverButtonInPanelStyleLeavesToNormalToo)
{
    Form f;
    f.button->SetStyle(uHoverButton::hcPanel);
    Move(f.button, {5, 5});
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
    // Pressing does not bring the down look either: a panel stays normal through hovering and
    // pressing.
    Press(f.button, {5, 5});
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
}

// The group is the form, not the parent widget: the two options in separate frames and the one
// made by the form's helper exclude one another.
TEST(HoverButtonInput, OptionButtonsOfOneFormAreOneGroupAcrossFrames)
{
    Form f;
    auto* frameA = new QFrame(&f.form);
    frameA->setGeometry(0, 0, 100, 100);
    auto* frameB = new QFrame(&f.form);
    frameB->setGeometry(100, 0, 100, 100);
    uHoverButton* a = f.Add({0, 0, 50, 20}, frameA);
    uHoverButton* b = f.Add({0, 0, 50, 20}, frameB);
    // Shares a frame with option b but is a check box, so it has to stay out of the group.
    uHoverButton* check = f.Add({0, 30, 50, 20}, frameB);
    a->SetStyle(uHoverButton::hcOption);
    b->SetStyle(uHoverButton::hcOption);
    check->SetStyle(uHoverButton::hcCheckbox);
    f.button->SetStyle(uHoverButton::hcOption);

    // Setting Value from code clears nothing: several options may be on at once.
    a->SetValue(true);
    check->SetValue(true);
    f.button->SetValue(true);
    EXPECT_TRUE(a->Value());
    EXPECT_TRUE(f.button->Value());

    // Only a click from the user clears the others: it turns b on and both a and the form's first
    // button off.
    ClickAt(b, {5, 5});
    EXPECT_TRUE(b->Value());
    EXPECT_FALSE(a->Value());
    EXPECT_FALSE(f.button->Value());
    // The check box in the same frame keeps its value, since clearing reaches options only.
    EXPECT_TRUE(check->Value());

    // Releasing an option that is on keeps it on.
    ClickAt(b, {5, 5});
    // An option does not toggle as a check box does. A second click leaves it on.
    EXPECT_TRUE(b->Value());
}

// Space and Return, which operate ordinary buttons, neither toggle this check box nor click it.
TEST(HoverButtonInput, KeysOnlyRaiseTheKeyEvents)
{
    Form f;
    f.button->SetStyle(uHoverButton::hcCheckbox);
    Recorder r(f.button);
    QTest::keyClick(f.button, Qt::Key_Space);
    QTest::keyClick(f.button, Qt::Key_Return);
    // QTest presses and releases the modifier key itself around the letter, which accounts for the
    // extra 16 (Shift) entries below and the 17 (Control) ones after them.
    QTest::keyClick(f.button, 'A', Qt::ShiftModifier);
    QTest::keyClick(f.button, Qt::Key_F2, Qt::ControlModifier);
    // The shift argument is 1 with Shift and 2 with Control, and is back at 0 when the modifier's
    // own KeyUp is raised. KeyPress comes only for keys that give a character, so F2 (113) and the
    // modifiers have none.
    EXPECT_EQ(r.events, QStringList({
                            "KeyDown 32 0",
                            "KeyPress 32",
                            "KeyUp 32 0",
                            "KeyDown 13 0",
                            "KeyPress 13",
                            "KeyUp 13 0",
                            "KeyDown 16 1",
                            "KeyDown 65 1",
                            "KeyPress 65",
                            "KeyUp 65 1",
                            "KeyUp 16 0",
                            "KeyDown 17 2",
                            "KeyDown 113 2",
                            "KeyUp 113 2",
                            "KeyUp 17 0",
                        }));
    EXPECT_FALSE(f.button->Value());
    EXPECT_EQ(f.button->CurrentState(), uHoverButton::hcNormal);
}

TEST(HoverButtonInput, AnAccessKeyClicksWithoutTogglingOrChangingTheLook)
{
    Form f;
    // Holds the focus, so the access key has to reach the button while another control has it.
    auto* edit = new QLineEdit(&f.form);
    edit->setGeometry(10, 60, 100, 20);
    f.button->SetStyle(uHoverButton::hcCheckbox);
    f.button->SetCaption("&Invert");
    // Access keys are handled as shortcuts, which Qt delivers only within the active window.
    ActivateWindow(f.form);
    edit->setFocus();
    Recorder r(f.button);
    QTest::keyClick(&f.form, Qt::Key_I, Qt::AltModifier);
    // A single Click in the normal look: no key or mouse events accompany it.
    EXPECT_EQ(r.events, QStringList({"Click look 0"}));
    // Unlike a click with the mouse, the access key leaves the check box's value alone.
    EXPECT_FALSE(f.button->Value());

    // A caption without "&" keeps the access key, which still clicks.
    f.button->SetCaption("Plain");
    QTest::keyClick(&f.form, Qt::Key_I, Qt::AltModifier);
    // The log is not cleared in between, so the second entry is the click made under the new
    // caption.
    EXPECT_EQ(r.events.size(), 2);
}

// The keys go to the line edit, so the buttons must react without having the focus themselves.
TEST(HoverButtonInput, EnterAndEscapeClickTheDefaultAndCancelButtons)
{
    Form f;
    auto* edit = new QLineEdit(&f.form);
    edit->setGeometry(10, 60, 100, 20);
    uHoverButton* cancel = f.Add({120, 10, 60, 30});
    int okClicks = 0;
    int cancelClicks = 0;
    QObject handlerLife; // made after the counts: the handlers' connections end before them
    QObject::connect(f.button, &uHoverButton::Click, &handlerLife, [&] { ++okClicks; });
    QObject::connect(cancel, &uHoverButton::Click, &handlerLife,
                     [&] { ++cancelClicks; }); // clazy:exclude=lambda-in-connect ends with handlerLife
    f.button->SetDefault(true);
    cancel->SetCancel(true);
    ActivateWindow(f.form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    // Escape is sent twice to show that the cancel button answers each time, not just the first.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(cancelClicks, 2);

    // Without the host's default setting Enter is only a key.
    f.button->SetDefault(false);
    QTest::keyClick(edit, Qt::Key_Return);
    // The count is still 1 from the Return sent while the button was the default.
    EXPECT_EQ(okClicks, 1);
}

TEST(HoverButtonInput, GainingTheFocusRefreshesEveryHoverButtonOfTheForm)
{
    Form f;
    auto* frame = new QFrame(&f.form);
    frame->setGeometry(0, 50, 200, 50);
    // Sits in a frame, to show that the refresh also finds hover buttons nested below the form.
    uHoverButton* other = f.Add({0, 0, 50, 20}, frame);
    auto* push = new QPushButton("Push", &f.form);
    push->setGeometry(120, 10, 60, 30);
    ActivateWindow(f.form);
    // Focus starts on an ordinary push button, so the later setFocus is a real gain of focus for
    // the hover button.
    push->setFocus();
    ASSERT_FALSE(f.button->HasFocus());
    int paintsOwn = 0;
    int paintsOther = 0;
    QObject handlerLife; // made after the counts: the handlers' connections end before them
    // GetPictureOrg is raised on painting and so counts paints. It is connected only now, so that
    // earlier paints are not counted.
    QObject::connect(f.button, &uHoverButton::GetPictureOrg, &handlerLife, [&](int&, int&) { ++paintsOwn; });
    QObject::connect(other, &uHoverButton::GetPictureOrg, &handlerLife,
                     [&](int&, int&) { ++paintsOther; }); // clazy:exclude=lambda-in-connect ends with handlerLife
    f.button->setFocus();
    EXPECT_TRUE(f.button->HasFocus());
    EXPECT_TRUE(f.button->ButtonControlActive());
    // This button has no focus itself: the answer concerns the form's focused control, not the
    // button that is asked.
    EXPECT_TRUE(other->ButtonControlActive());
    // A lower bound, because further repaints do no harm.
    EXPECT_GE(paintsOwn, 2); // its own repaint, then its refresh as one of the form's hover buttons
    EXPECT_GE(paintsOther, 1);

    // Focus on a control that is not button-like: no button-like control is active.
    auto* edit = new QLineEdit(&f.form);
    edit->setGeometry(10, 60, 100, 20);
    edit->show();
    edit->setFocus();
    EXPECT_FALSE(f.button->HasFocus());
    EXPECT_FALSE(f.button->ButtonControlActive());
    EXPECT_FALSE(other->ButtonControlActive());
}

TEST(HoverButtonInput, DropsReachTheHostInTwipsWhenTheFormMeasuresInTwips)
{
    Form f;
    // The form's unit is given as a dynamic property on the form widget.
    f.form.setProperty("ScaleUnits", "Twip");
    f.button->SetOLEDropMode(uHoverButton::odmManual);
    float dropX = 0, dropY = 0, downX = 0, downY = 0;
    int effectSeen = -1;
    QObject handlerLife; // the handlers' connections end with the locals they write
    QObject::connect(f.button, &uHoverButton::OLEDragDrop, &handlerLife,
                     [&](const QMimeData* data, int& effect, short&, short&, float& x, float& y) {
                         EXPECT_TRUE(data && data->hasText());
                         // The effect arrives as the sum of the allowed actions and is replaced by
                         // the host's choice: 3 is copy (1) plus move (2), and the 1 written back
                         // becomes the drop action.
                         effectSeen = effect;
                         dropX = x;
                         dropY = y;
                         effect = 1;
                     });
    QObject::connect(f.button, &uHoverButton::MouseDown, &handlerLife, [&](short&, short&, float& x, float& y) {
        downX = x;
        downY = y;
    });
    QMimeData data;
    data.setText("song");
    QDropEvent drop(QPointF(10, 4), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    EnterAndDrop(f.button, drop);
    // One pixel is 15 twips here: 10 x 15 = 150 and 4 x 15 = 60.
    EXPECT_FLOAT_EQ(dropX, 150);
    EXPECT_FLOAT_EQ(dropY, 60);
    EXPECT_EQ(effectSeen, 3);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    Press(f.button, {10, 4});
    // Mouse events stay in pixels although the form measures in twips. Only the drop is converted.
    EXPECT_FLOAT_EQ(downX, 10);
    EXPECT_FLOAT_EQ(downY, 4);

    // In pixels otherwise; with no drop mode the host hears nothing.
    f.form.setProperty("ScaleUnits", "Pixel");
    QDropEvent again(QPointF(10, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EnterAndDrop(f.button, again);
    // The unit is looked up at each drop, so the changed property takes effect without setting up
    // the button again.
    EXPECT_FLOAT_EQ(dropX, 10);
    f.button->SetOLEDropMode(uHoverButton::odmNone);
    // Reset so that a value left from the earlier drops cannot hide a handler that did run.
    effectSeen = -1;
    QDropEvent ignored(QPointF(10, 4), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EnterAndDrop(f.button, ignored);
    EXPECT_EQ(effectSeen, -1);
}

// The two refusals differ: 70000 does not fit a 16-bit integer and overflows, while 2 fits but is
// not a known mode.
TEST(HoverButtonInput, DropModesOutsideTheKnownOnesAreRefused)
{
    Form f;
    try {
        f.button->SetOLEDropMode(static_cast<uHoverButton::OLEDropModeConstants>(70000));
        // Reached only when the setter did not throw, so silent acceptance counts as a failure.
        ADD_FAILURE() << "no error";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errOverflow);
    }
    try {
        f.button->SetOLEDropMode(static_cast<uHoverButton::OLEDropModeConstants>(2));
        ADD_FAILURE() << "no error";
    } catch (const vbrt::VbError& e) {
        EXPECT_EQ(e.number(), vbrt::errInvalidPropertyValue);
    }
    // A refused value must leave the previous mode in place.
    EXPECT_EQ(f.button->OLEDropMode(), uHoverButton::odmNone);
}
