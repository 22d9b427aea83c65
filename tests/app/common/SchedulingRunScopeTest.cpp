// The input block of a scheduling run: the run flag it sets and puts back, the user's input it
// drops while paint, timers and posted events go on, and the wait box of a refused writer.

#include "app/common/SchedulingRunScope.h"
#include "app/common/ProgramState.h"
#include "platform/ui/UserInputFilter.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A widget that notes every event that reaches it.
class Recorder : public QWidget {
public:
    explicit Recorder(QWidget* parent = nullptr) : QWidget(parent)
    {
        setAcceptDrops(true);
        setMouseTracking(true);
        resize(40, 40);
    }
    bool Got(QEvent::Type type) const { return m_received.contains(type); }
    void Forget() { m_received.clear(); }

protected:
    bool event(QEvent* e) override
    {
        m_received.append(e->type());
        return QWidget::event(e);
    }
    void timerEvent(QTimerEvent* e) override { killTimer(e->timerId()); }
    void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }

private:
    QList<QEvent::Type> m_received;
};

const QPointF kAt(5, 5);

QMimeData& Dragged()
{
    static QMimeData data;
    data.setText(QStringLiteral("dragged"));
    return data;
}

// One kind of the user's input, made afresh for each delivery. A move or drop of a drag goes to
// the widget that took the drag's entry. A spontaneous event (as the window system delivers it) is
// handed to the application as such; posted or sent, an event is never spontaneous.
struct InputCase {
    const char* name;
    QEvent::Type type;
    std::function<QEvent*()> make;
    bool afterDragEntry = false;
    bool spontaneous = false;
};

QMouseEvent* Mouse(QEvent::Type type)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return new QMouseEvent(type, kAt, kAt, button, button, Qt::NoModifier);
}

const InputCase kInputs[] = {
    {"MousePress", QEvent::MouseButtonPress, [] { return Mouse(QEvent::MouseButtonPress); }},
    {"MouseRelease", QEvent::MouseButtonRelease, [] { return Mouse(QEvent::MouseButtonRelease); }},
    {"MouseDoubleClick", QEvent::MouseButtonDblClick, [] { return Mouse(QEvent::MouseButtonDblClick); }},
    {"MouseMove", QEvent::MouseMove, [] { return Mouse(QEvent::MouseMove); }},
    {"KeyPress", QEvent::KeyPress,
     [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
    {"KeyRelease", QEvent::KeyRelease,
     [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); }},
    {"Wheel", QEvent::Wheel,
     [] {
         return new QWheelEvent(kAt, kAt, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                                false);
     }},
    {"ContextMenu", QEvent::ContextMenu,
     [] { return new QContextMenuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5)); }},
    {"DragEnter", QEvent::DragEnter,
     [] { return new QDragEnterEvent(QPoint(5, 5), Qt::CopyAction, &Dragged(), Qt::LeftButton, Qt::NoModifier); }},
    {"DragMove", QEvent::DragMove,
     [] { return new QDragMoveEvent(QPoint(5, 5), Qt::CopyAction, &Dragged(), Qt::LeftButton, Qt::NoModifier); }, true},
    {"Drop", QEvent::Drop,
     [] { return new QDropEvent(kAt, Qt::CopyAction, &Dragged(), Qt::LeftButton, Qt::NoModifier); }, true},
    {"Shortcut", QEvent::Shortcut, [] { return new QShortcutEvent(QKeySequence(Qt::CTRL | Qt::Key_S), 1); }},
    {"UserClose", QEvent::Close, [] { return new QCloseEvent(); }, false, true},
};

// Hands an event to the application as the window system does.
void DeliverSpontaneous(QObject& receiver, QEvent& event)
{
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(&receiver, &event);
}

// Sends one event of the case to the widget and posts another, then lets the posted one run; a
// spontaneous one is handed over once.
void Deliver(const InputCase& c, QWidget& widget)
{
    std::unique_ptr<QEvent> sent(c.make());
    if (c.spontaneous) {
        DeliverSpontaneous(widget, *sent);
        return;
    }
    QCoreApplication::sendEvent(&widget, sent.get());
    QCoreApplication::postEvent(&widget, c.make());
    QCoreApplication::processEvents();
}

// The entry of a drag into the widget, before the scope: the drag began before the run.
void EnterDrag(QWidget& widget)
{
    QDragEnterEvent entry(QPoint(5, 5), Qt::CopyAction, &Dragged(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &entry);
}

// The close the window system hands a top-level widget's window when the user closes it.
void CloseFromTheWindowSystem(QWidget& widget)
{
    QCloseEvent close;
    DeliverSpontaneous(*widget.windowHandle(), close);
}

class SchedulingRunScopeTest : public ::testing::Test {
protected:
    void SetUp() override { target.show(); }
    Recorder target;
};

} // namespace

TEST_F(SchedulingRunScopeTest, TheUsersInputNeverReachesAWindowWhileTheScopeLivesAndDoesAfter)
{
    for (const InputCase& c : kInputs) {
        SCOPED_TRACE(c.name);
        if (c.afterDragEntry)
            EnterDrag(target);
        target.Forget();
        {
            SchedulingRunScope scope;
            Deliver(c, target);
            EXPECT_FALSE(target.Got(c.type));
        }
        if (c.afterDragEntry)
            EnterDrag(target);
        Deliver(c, target);
        EXPECT_TRUE(target.Got(c.type));
    }
}

TEST_F(SchedulingRunScopeTest, TheUsersCloseOfAWindowIsRefusedWhileTheScopeLives)
{
    {
        SchedulingRunScope scope;
        CloseFromTheWindowSystem(target);
        EXPECT_TRUE(target.isVisible());
    }
    CloseFromTheWindowSystem(target);
    EXPECT_FALSE(target.isVisible());
}

TEST_F(SchedulingRunScopeTest, TimersPostedEventsAndTheProgramsOwnCloseGoOn)
{
    const auto custom = static_cast<QEvent::Type>(QEvent::registerEventType());
    SchedulingRunScope scope;
    target.startTimer(0);
    QCoreApplication::postEvent(&target, new QEvent(custom));
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.Got(QEvent::Timer));
    EXPECT_TRUE(target.Got(custom));

    EXPECT_TRUE(target.close());
    EXPECT_TRUE(target.Got(QEvent::Close));
    EXPECT_FALSE(target.isVisible());
}

TEST_F(SchedulingRunScopeTest, InputWaitingWhenTheScopeEndsIsDroppedNotDeliveredAfter)
{
    {
        SchedulingRunScope scope;
        QCoreApplication::postEvent(&target, Mouse(QEvent::MouseButtonPress));
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(target.Got(QEvent::MouseButtonPress));
    EXPECT_FALSE(target.Got(QEvent::KeyPress));
}

TEST_F(SchedulingRunScopeTest, TheFlagIsSetWhileAScopeLivesAndNestedScopesPutBackWhatTheyFound)
{
    EXPECT_FALSE(State().SchedulingRunActive);
    std::optional<SchedulingRunScope> outer(std::in_place);
    EXPECT_TRUE(State().SchedulingRunActive);
    {
        SchedulingRunScope inner;
        EXPECT_TRUE(State().SchedulingRunActive);
    }
    EXPECT_TRUE(State().SchedulingRunActive);
    Deliver(kInputs[0], target);
    EXPECT_FALSE(target.Got(QEvent::MouseButtonPress)) << "the outer scope still drops input";
    outer.reset();
    EXPECT_FALSE(State().SchedulingRunActive);
}

// A box that comes up while the scope lives can still be answered; a modal window that was up
// before gets nothing, nor does any other window.
TEST_F(SchedulingRunScopeTest, OnlyAModalWindowThatCameUpDuringTheScopeTakesInput)
{
    QDialog before;
    before.setWindowModality(Qt::ApplicationModal);
    Recorder inBefore(&before);
    before.show();
    std::optional<SchedulingRunScope> scope(std::in_place);
    Deliver(kInputs[0], inBefore);
    EXPECT_FALSE(inBefore.Got(QEvent::MouseButtonPress));

    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    Recorder inBox(&box);
    box.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &box);
    Deliver(kInputs[0], inBox);
    EXPECT_TRUE(inBox.Got(QEvent::MouseButtonPress));
    Deliver(kInputs[0], target);
    EXPECT_FALSE(target.Got(QEvent::MouseButtonPress));

    box.hide();
    inBox.Forget();
    Deliver(kInputs[0], inBox);
    EXPECT_FALSE(inBox.Got(QEvent::MouseButtonPress));
    scope.reset();
    before.hide();
}

TEST(SchedulingRunRefusal, AWriterIsRefusedWithTheWaitBoxOnlyWhileTheFlagIsSet)
{
    testsupport::ScriptedAnswerer answerer;
    EXPECT_FALSE(RefusedWhileSchedulingRuns());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    SchedulingRunScope scope;
    EXPECT_TRUE(RefusedWhileSchedulingRuns());
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_EQ(answerer.Boxes().at(0).prompt, "You must wait until the current action has finished");
    EXPECT_EQ(answerer.Boxes().at(0).buttons, ui::vbExclamation);
}

TEST(UserInputFilter, AClosesIsTheUsersWhenAWidgetGetsItAsSpontaneous)
{
    QWidget widget;
    QObject window; // a window's object gets a spontaneous close also from the program's close()
    QCloseEvent programs;
    EXPECT_FALSE(ui::IsUserInput(widget, programs));
    QCloseEvent users;
    QSpontaneKeyEvent::setSpontaneous(&users);
    EXPECT_TRUE(ui::IsUserInput(widget, users));
    EXPECT_FALSE(ui::IsUserInput(window, users));
    EXPECT_FALSE(ui::IsUserInput(widget, QEvent(QEvent::Paint)));
    EXPECT_FALSE(ui::IsUserInput(widget, QEvent(QEvent::Timer)));
}
