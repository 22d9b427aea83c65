// The Carts menu's Wendral update utility: a dialog of the main window, modal to it, so that the
// window manager keeps it above the window it blocks; a click on the main window does not reach it
// while the utility shows, Escape closes the utility, and the main window answers again.

#include "StartedMainSupport.h"

#include "app/main/frmMain.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

using namespace maintest;

namespace {

// Counts the mouse presses that reach a window or any widget inside it.
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    PressCounter(const PressCounter&) = delete;
    PressCounter& operator=(const PressCounter&) = delete;
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && widget && widget->window() == m_window)
            ++presses;
        return false;
    }

private:
    QWidget* m_window;
};

class WendralUpdateMenu : public StartedMainFixture {};

QDialog* openUtility()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmWendralUpdate") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

TEST_F(WendralUpdateMenu, TheUtilityIsAModalDialogOfTheMainWindow)
{
    StartOnStation({}, true);
    main->show();
    QApplication::setActiveWindow(main.get());
    ASSERT_NE(main->windowHandle(), nullptr);
    main->Click("mnuHDUpdateUtility");
    QApplication::processEvents();
    const QPointer<QDialog> utility = openUtility();
    ASSERT_NE(utility, nullptr);

    EXPECT_EQ(utility->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(utility->isModal());
    EXPECT_EQ(utility->parentWidget(), main.get());
    EXPECT_EQ(utility->windowType(), Qt::Dialog);
    ASSERT_NE(utility->windowHandle(), nullptr);
    EXPECT_EQ(utility->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(QApplication::activeModalWidget(), utility.data());

    // A click on the main window does not reach it while the utility shows.
    const QPoint middle(main->width() / 2, main->height() / 2);
    {
        PressCounter counter(main.get());
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(counter.presses, 0);
    }

    // Escape closes it; the main window answers again.
    QApplication::setActiveWindow(utility);
    QTest::keyClick(utility, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(utility.isNull() || !utility->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main->isEnabled());
    {
        PressCounter counter(main.get());
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, middle);
        EXPECT_GT(counter.presses, 0);
    }
}

} // namespace
