// A scheduling run and an un-scheduling take no input: while the run holds its day logs, a click
// or a key press given to another window never reaches it (its handler would write to the
// database), though the run lets the events run at every step; outside the run's scope it does.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "classes/iScheduleCallback.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

using namespace genstation;

namespace {

// At every step of the run, posts a click and a Space press to the button and lets the events
// run, noting whether the run flag was set and whether the button was pressed.
class PokingProgress : public iScheduleCallback {
public:
    struct Poke {
        bool flagSet;
        bool reached;
        bool whileScheduling; // from the report of the hour being scheduled
    };

    PokingProgress(QPushButton& button, const int& presses) : m_button(button), m_presses(presses) {}

    void SetCurrentTaskName(const QString&) override { poke(false); }
    void SetCurrentProcessName(const QString&) override { poke(false); }
    void SetOverallProcessName(const QString&) override { poke(false); }
    void SetCurrentlySchedulingTime(double) override { poke(true); }

    const std::vector<Poke>& Pokes() const { return m_pokes; }
    int PokesWithTheFlag() const
    {
        return int(std::count_if(m_pokes.begin(), m_pokes.end(), [](const Poke& p) { return p.flagSet; }));
    }

private:
    void poke(bool scheduling)
    {
        const int before = m_presses;
        const QPointF centre = QRectF(m_button.rect()).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                &m_button,
                new QMouseEvent(type, centre, m_button.mapToGlobal(centre), Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(&m_button, new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, " "));
        QCoreApplication::processEvents();
        m_pokes.push_back({State().SchedulingRunActive, m_presses != before, scheduling});
    }

    QPushButton& m_button;
    const int& m_presses;
    std::vector<Poke> m_pokes;
};

class SchedulingRunInput : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        // A command of another window that would write while the run's transaction is open.
        QObject::connect(&button, &QPushButton::clicked, &button, [this] { ++presses; });
        button.resize(80, 24);
        button.show();
        Generate(SmallStation());
    }
    // Every poke made while the flag was set found the button untouched; every other one pressed it.
    void ExpectInputOnlyOutsideTheRun(const PokingProgress& progress) const
    {
        EXPECT_GT(progress.PokesWithTheFlag(), 0);
        for (size_t i = 0; i < progress.Pokes().size(); ++i) {
            const PokingProgress::Poke& p = progress.Pokes()[i];
            EXPECT_EQ(p.reached, !p.flagSet) << "poke " << i << (p.flagSet ? " inside" : " outside") << " the run";
        }
        EXPECT_FALSE(State().SchedulingRunActive);
    }

    QPushButton button;
    int presses = 0;
};

} // namespace

TEST_F(SchedulingRunInput, AScheduleRunTakesNoInputWhileItsDaysAreStaged)
{
    PokingProgress progress(button, presses);
    iScheduleCallback* own = Scheduler().cProgress;
    Scheduler().cProgress = &progress;
    const int32_t day = FirstDay();
    ASSERT_TRUE(Schedule(day, 6, day, 9, 5)) << vbrt::Err().Description.toStdString();
    Scheduler().cProgress = own;
    ExpectInputOnlyOutsideTheRun(progress);
    int scheduling = 0;
    for (const PokingProgress::Poke& p : progress.Pokes())
        if (p.whileScheduling) {
            ++scheduling;
            EXPECT_TRUE(p.flagSet);
        }
    EXPECT_GT(scheduling, 0);
    EXPECT_TRUE(Check(day, 6, day, 9).Ok());

    // The run is over: the button takes its input again.
    const int before = presses;
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, before + 1);
}

TEST_F(SchedulingRunInput, AnUnScheduleTakesNoInputOverItsDays)
{
    const int32_t day = FirstDay();
    ASSERT_TRUE(Schedule(day, 0, day + 1, 23, 7)) << vbrt::Err().Description.toStdString();
    PokingProgress progress(button, presses);
    iScheduleCallback* own = Scheduler().cProgress;
    Scheduler().cProgress = &progress;
    Scheduler().UnScheduleLogs(GeneralFunctions::MakeDayTime(day, 0),
                               GeneralFunctions::MakeDayTime(day + 1, 23 * 3600 + 3599), AllHours());
    Scheduler().cProgress = own;
    ExpectInputOnlyOutsideTheRun(progress);
    for (int32_t d = day; d <= day + 1; ++d)
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(Sonavel_FN::GetScheduleHistoryMark(d, int16_t(h)), 0) << d << " " << h;
}
