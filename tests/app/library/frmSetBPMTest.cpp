/*
 * Simulated presses of the Space bar drive the beat counter dialog, under a clock that moves only
 * when told to, so each expected rate is exact. A rate is the number of presses times 60, divided
 * by the seconds since the first press and rounded with halves going to the even neighbour. The
 * fixture ties together the clock, a line edit that receives the rate and the dialog that writes
 * to it. Two further tests go through the modal Measure call, where the keys have to be sent from
 * inside its event loop.
 */
#include "app/library/frmSetBPM.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A clock the test moves by hand.
class FixedClock {
public:
    FixedClock() : m_now(QDateTime(QDate(2024, 3, 11), QTime(10, 0)))
    {
        // The installed function reads m_now through this, so the object must stay at one address
        // for as long as it is installed; that is why copying is ruled out below.
        vbrt::SetClock([this] { return m_now; });
    }
    // An empty function takes the clock out again, before m_now goes away.
    ~FixedClock() { vbrt::SetClock({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void Advance(int milliseconds) { m_now = m_now.addMSecs(milliseconds); }
    void Set(const QDateTime& when) { m_now = when; }

private:
    QDateTime m_now;
};

class SetBPMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog = std::make_unique<frmSetBPM>();
        dialog->SourceTextBox = &box;
        // A starting text lets a test see whether the box was written to.
        box.setText(QStringLiteral("120"));
        dialog->show();
        QApplication::processEvents();
    }
    void Space() { QTest::keyClick(dialog.get(), Qt::Key_Space); }
    // Presses Space `count` times, `gap` milliseconds apart.
    void Tap(int count, int gap)
    {
        // The clock moves only between presses, so n presses span (n - 1) gaps and the time stands
        // at the last press afterwards.
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                clock.Advance(gap);
            Space();
        }
    }

    // Members are destroyed in reverse order: the dialog goes first, while the box it points to
    // and the clock it reads still exist.
    FixedClock clock;
    QLineEdit box;
    std::unique_ptr<frmSetBPM> dialog;
};

TEST_F(SetBPMTest, OpensWithNoBeats)
{
    EXPECT_EQ(dialog->windowTitle(), "Set BPM");
    EXPECT_EQ(dialog->lblBeats->text(), "0");
    EXPECT_EQ(dialog->lblBPM->text(), QString());
    EXPECT_EQ(dialog->PressCount(), 0);
    EXPECT_EQ(box.text(), "120");
    EXPECT_EQ(dialog->lblInstruction->text(),
              "Press the Space bar every time you hear a beat. The system will start counting from the first time you "
              "press the space bar, and will stop when you press the Escape key.");
    // Every text whole.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        // heightForWidth gives -1 for a label that doesn't wrap, and then the size hint says how
        // much height the text needs.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) > 0 ? label->heightForWidth(label->width())
                                                                             : label->sizeHint().height());
        EXPECT_LE(label->geometry().right(), dialog->width());
        EXPECT_LE(label->geometry().bottom(), dialog->height());
    }
    testsupport::SaveWindowShot(*dialog, QStringLiteral("frmSetBPM"));
}

TEST_F(SetBPMTest, PressesGiveTheBeatsPerMinute)
{
    struct Case {
        const char* name;
        int presses;
        int gap; // milliseconds between presses
        int bpm;
    };
    // The presses are counted, not the gaps: four a second apart span 3 seconds, and 4 x 60 / 3 =
    // 80. The halves come from 11 x 60 / 8 = 82.5 and 5 x 60 / 8 = 37.5. With no time passed the
    // rate is 0 and nothing is divided.
    const Case cases[] = {
        {"one press starts the count", 1, 0, 0},
        {"four a second apart", 4, 1000, 80},
        {"five over two seconds", 5, 500, 150},
        {"two a second apart", 2, 1000, 120},
        {"a half goes down to the even neighbour (82.5)", 11, 800, 82},
        {"a half goes up to the even neighbour (37.5)", 5, 2000, 38},
        {"no time since the first press", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the count of the case before, since all cases share one dialog.
        dialog->Form_Deactivate();
        Tap(c.presses, c.gap);
        EXPECT_EQ(dialog->PressCount(), c.presses);
        EXPECT_EQ(dialog->lblBeats->text(), QString::number(c.presses));
        EXPECT_EQ(dialog->lblBPM->text(), QString::number(c.bpm));
        EXPECT_EQ(box.text(), QString::number(c.bpm));
        clock.Advance(5000);
    }
}

TEST_F(SetBPMTest, ACountRunsPastMidnight)
{
    // Three presses over two seconds give 90 only if the date counts too; the time of day alone
    // would run backwards at midnight.
    clock.Set(QDateTime(QDate(2024, 3, 11), QTime(23, 59, 59)));
    Space();
    clock.Advance(1000);
    Space();
    clock.Advance(1000);
    Space();
    EXPECT_EQ(dialog->lblBPM->text(), "90");
}

TEST_F(SetBPMTest, AnotherActiveWindowStartsANewCount)
{
    Tap(3, 1000);
    EXPECT_EQ(dialog->lblBPM->text(), "90");
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    dialog->Form_Deactivate(); // what the activation change does where the platform reports it
    EXPECT_EQ(dialog->PressCount(), 0);
    // The labels keep their values until the next press.
    EXPECT_EQ(dialog->lblBeats->text(), "3");
    EXPECT_EQ(dialog->lblBPM->text(), "90");
    // Had the old count gone on, this would be the fourth press after 62 seconds and show 4 beats.
    clock.Advance(60000);
    Space();
    EXPECT_EQ(dialog->lblBeats->text(), "1");
    EXPECT_EQ(dialog->lblBPM->text(), "0");
}

TEST_F(SetBPMTest, OtherKeysAndRepeatsChangeNothing)
{
    Tap(2, 1000);
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_1, Qt::Key_Tab}) {
        QTest::keyClick(dialog.get(), key);
        EXPECT_EQ(dialog->PressCount(), 2);
    }
    // A held space bar's repeats are no beats.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    // The event is built by hand because its last argument marks it as a repeat, which keyClick
    // doesn't do.
    QApplication::sendEvent(dialog.get(), &repeat);
    EXPECT_EQ(dialog->PressCount(), 2);
    EXPECT_EQ(box.text(), "120");
    // A key sent to a label reaches the dialog first.
    clock.Advance(1000);
    QTest::keyClick(dialog->lblBeats, Qt::Key_Space);
    EXPECT_EQ(dialog->PressCount(), 3);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SetBPMTest, TheCountStopsAtItsLargestValue)
{
    // Calling the handler directly spares tens of thousands of key events. The last press falls
    // 32766 x 10 ms after the first.
    for (int i = 0; i < 32767; ++i) {
        dialog->Form_KeyPress(Qt::Key_Space);
        clock.Advance(10);
    }
    EXPECT_EQ(dialog->PressCount(), 32767);
    const QString shown = dialog->lblBPM->text();
    EXPECT_EQ(shown, "6000"); // 32767 x 60 / 327.66 seconds
    clock.Advance(10);
    dialog->Form_KeyPress(Qt::Key_Space);
    EXPECT_EQ(dialog->PressCount(), 32767);
    EXPECT_EQ(dialog->lblBeats->text(), "32767");
    EXPECT_EQ(dialog->lblBPM->text(), shown);
}

TEST_F(SetBPMTest, WithoutABoxTheLabelsStillCount)
{
    dialog->SourceTextBox = nullptr;
    Tap(2, 500);
    EXPECT_EQ(dialog->lblBPM->text(), "240");
    // A box that went away is passed over.
    auto gone = std::make_unique<QLineEdit>();
    dialog->SourceTextBox = gone.get();
    // The dialog still refers to the deleted box, so the next press has to notice that it is gone.
    gone.reset();
    clock.Advance(500);
    Space();
    EXPECT_EQ(dialog->lblBPM->text(), "180");
}

TEST(SetBPMMeasureTest, EscapeEndsTheMeasureAndTheBoxKeepsTheLastValue)
{
    FixedClock clock;
    QLineEdit box;
    bool acted = false;
    const QObject context; // should no dialog come, the waiting call is dropped with the locals it uses
    // The timer fires inside Measure's own event loop, when the dialog is already the active modal
    // window.
    QTimer::singleShot(0, &context, [&] {
        auto* dialog = qobject_cast<frmSetBPM*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, so acted tells the test whether the keys were
        // sent.
        ASSERT_NE(dialog, nullptr);
        acted = true;
        QTest::keyClick(dialog, Qt::Key_Space);
        clock.Advance(1000);
        QTest::keyClick(dialog, Qt::Key_Space);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    frmSetBPM::Measure(nullptr, &box);
    EXPECT_TRUE(acted);
    EXPECT_EQ(box.text(), "120");
}

TEST(SetBPMMeasureTest, UnattendedNothingIsMeasured)
{
    QLineEdit box;
    box.setText(QStringLiteral("99"));
    ui::SetUnattended(true);
    frmSetBPM::Measure(nullptr, &box);
    ui::SetUnattended(false);
    EXPECT_EQ(box.text(), "99");
}

} // namespace
