// An error of the engine that leaves a menu command or an event's handler is reported, naming the
// station's file and the engine's words, and the program goes on: nothing ends it.

#include "MainWindowTestSupport.h"

#include "app/common/MainServices.h"
#include "app/main/CommandGuard.h"
#include "app/main/frmMain.h"
#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

#include <gtest/gtest.h>

using namespace maintest;

namespace {

class CommandGuardTest : public MainFixture {
protected:
    void TearDown() override { MainWindow::ResetServices(); }
};

// A receiver whose event handler raises the engine's error, as a cursor on a dropped column does.
class RaisingReceiver : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            jet::RaiseJet(jet::errTooFewParameters, "1");
        return QObject::event(e);
    }
};

TEST_F(CommandGuardTest, AnErrorLeavingAMenuCommandIsReportedAndTheWindowGoesOn)
{
    int runs = 0;
    MainWindow::Services().Commands["mnuShuffleSongDecks"] = [&runs] {
        ++runs;
        jet::RaiseJet(jet::errTooFewParameters, "1");
    };
    frmMain main;
    QAction* item = main.Item("mnuShuffleSongDecks");
    ASSERT_NE(item, nullptr);
    item->setEnabled(true);
    testsupport::TakeBoxTexts();
    EXPECT_NO_THROW(item->trigger());
    EXPECT_NO_THROW(item->trigger());
    EXPECT_EQ(runs, 2) << "the program went on after the first";
    const QStringList boxes = testsupport::TakeBoxTexts();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains("mnuShuffleSongDecks")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Too few parameters.")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QString("(%1)").arg(jet::errTooFewParameters))) << boxes[0].toStdString();
}

TEST_F(CommandGuardTest, AnErrorLeavingAnEventsHandlerIsReportedByTheEventLoop)
{
    // The event delivered through the application object, as the program's own delivers each.
    RaisingReceiver receiver;
    QEvent event(QEvent::User);
    testsupport::TakeBoxTexts();
    bool handled = true;
    EXPECT_NO_THROW(handled =
                        MainWindow::DeliverGuarded([&] { return QCoreApplication::sendEvent(&receiver, &event); }));
    EXPECT_FALSE(handled);
    const QStringList boxes = testsupport::TakeBoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("handling an event")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains("Too few parameters.")) << boxes[0].toStdString();
}

} // namespace
