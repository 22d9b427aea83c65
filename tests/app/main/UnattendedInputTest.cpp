// Input that reaches the program while an unattended scheduling run sends its logs: nobody is
// meant to be using that run, so the input opens nothing and the run sends everything and exits.
// An attended run takes its user's input as ever.

#include "MainWindowTestSupport.h"

#include "app/main/frmMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <functional>

using namespace maintest;

namespace {

// The schedule window of the run: its scheduling sends the range hour by hour, letting waiting
// events run between hours as the send's progress does; the test's input comes during the send.
class SendingScheduleWindow : public MainWindow::iScheduleWindow {
public:
    static constexpr int kHours = 3;
    std::function<void()> inputDuringSend;
    // What was open when the send went on after the input (see Opened), and the hours sent.
    QStringList openedDuringSend;
    QStringList sent;
    std::function<QStringList()> opened;

    void ShowAndBringToFront() override {}
    void DisplaySchedule() override {}
    void DisplayUnSchedule() override {}
    void DisplayPlayout() override {}
    void DisplayRemovePlayout() override {}
    void SetStart(const QString&, const QString&) override {}
    void SetEnd(const QString&, const QString&) override {}
    bool ClickSchedule() override
    {
        for (int hour = 0; hour < kHours; ++hour) {
            if (hour == 1 && inputDuringSend)
                inputDuringSend();
            QCoreApplication::processEvents();
            if (hour == 1 && opened)
                openedDuringSend = opened();
            sent << QString::number(hour);
        }
        return true;
    }
};

void PostClick(QWidget* receiver, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
{
    ASSERT_NE(receiver, nullptr);
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QCoreApplication::postEvent(
        receiver, new QMouseEvent(type, QPointF(at), QPointF(receiver->mapToGlobal(at)), button, held, Qt::NoModifier));
}

// The user's clicks on the main window that open something there.
struct Input {
    const char* what;
    std::function<void(frmMain&)> post;
};

const Input kInputs[] = {
    {"a right click on the window (its File menu)",
     [](frmMain& main) { PostClick(&main, QEvent::MouseButtonRelease, QPoint(300, 300), Qt::RightButton); }},
    {"a right click on the empty area (its File menu)",
     [](frmMain& main) {
         auto* area = main.findChild<QMdiArea*>();
         ASSERT_NE(area, nullptr);
         PostClick(area->viewport(), QEvent::MouseButtonRelease, QPoint(20, 20), Qt::RightButton);
     }},
    {"a click on the menu bar's File menu",
     [](frmMain& main) {
         QMenu* file = main.Menu("mnuFile");
         ASSERT_NE(file, nullptr);
         const QPoint at = main.menuBar()->actionGeometry(file->menuAction()).center();
         PostClick(main.menuBar(), QEvent::MouseButtonPress, at, Qt::LeftButton);
     }},
    {"a click on the side menu's last tab",
     [](frmMain& main) {
         // The strip of six tabs is 460 pixels high; the last one ends 10 above its foot.
         PostClick(main.picMenuTab(), QEvent::MouseButtonPress, QPoint(70, 440), Qt::LeftButton);
     }},
};

class UnattendedInputTest : public MainFixture {
protected:
    SendingScheduleWindow schedule;
    void SetUp() override
    {
        MainFixture::SetUp();
        MainWindow::Services().ScheduleWindow = [this] { return &schedule; };
        MakeStation("only.mdb");
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        MainFixture::TearDown();
    }
    // What the input opened: a pop-up menu, another tab of the side menu, a box.
    static QStringList Opened(const frmMain& main, const testsupport::ScriptedAnswerer& answerer)
    {
        QStringList opened;
        if (QWidget* popup = QApplication::activePopupWidget())
            opened << "pop-up " + popup->objectName();
        if (main.MenuTabIndex != 1)
            opened << "side menu tab " + QString::number(main.MenuTabIndex);
        for (const QString& box : answerer.Prompts())
            opened << "box " + box;
        return opened;
    }
    static void ClosePopups()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
};

} // namespace

TEST_F(UnattendedInputTest, InputDuringTheSendOpensNothingAndEverythingIsSent)
{
    for (const Input& input : kInputs) {
        SCOPED_TRACE(input.what);
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        schedule.sent.clear();
        schedule.openedDuringSend.clear();
        answerer.Forget();
        frmMain main;
        schedule.inputDuringSend = [&] {
            answerer.Forget();
            input.post(main);
        };
        schedule.opened = [&] { return Opened(main, answerer); };
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /SCHEDULE /QUIT";
        EXPECT_FALSE(main.Load());
        EXPECT_TRUE(schedule.openedDuringSend.isEmpty()) << schedule.openedDuringSend.join(", ").toStdString();
        EXPECT_EQ(schedule.sent.size(), SendingScheduleWindow::kHours);
        EXPECT_EQ(main.ExitCode, MainWindow::exitOK);
        EXPECT_TRUE(main.Unloaded());
        ClosePopups();
        ui::SetUnattended(false);
    }
}

// The same input in a scheduling run someone attends reaches the window as it always did.
TEST_F(UnattendedInputTest, AnAttendedRunTakesItsUsersInputDuringTheSend)
{
    const struct {
        int input;
        QString opened;
    } cases[] = {
        {0, "pop-up mnuFile"},
        {1, "pop-up mnuFile"},
        {2, "pop-up mnuFile"},
        {3, "side menu tab 6"},
    };
    for (const auto& c : cases) {
        const Input& input = kInputs[c.input];
        SCOPED_TRACE(input.what);
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        schedule.sent.clear();
        schedule.openedDuringSend.clear();
        frmMain main;
        schedule.inputDuringSend = [&] {
            answerer.Forget();
            input.post(main);
        };
        schedule.opened = [&] { return Opened(main, answerer); };
        Sonavel_FN::Startup().CommandLineAsTyped = "/NOPREVCHECK /SCHEDULE";
        EXPECT_TRUE(main.Load());
        EXPECT_FALSE(ui::Unattended());
        EXPECT_EQ(schedule.openedDuringSend.join(", "), c.opened);
        EXPECT_EQ(schedule.sent.size(), SendingScheduleWindow::kHours);
        ClosePopups();
        main.close();
    }
}
