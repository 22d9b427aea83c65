#pragma once
// What the picker cases share: a person's click on a widget, Qt's events run for a moment, a window
// framed by the window manager before the case clicks in it, the window managers' names, and a menu
// lent to a window that a person's right click opens.

#include "app/common/MainServices.h"
#include "tests/support/XServer.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace pickertest {

// A person's click at a point of a widget.
inline void ClickAt(const QWidget* widget, QPoint point)
{
    testsupport::PersonClick(widget->mapToGlobal(point));
}

// Qt's events run for a while.
inline void Moment(int ms)
{
    testsupport::WaitUntil([] { return false; }, ms);
}

// Places a window at the top left of the screen and waits for the window manager to frame it.
inline void ShowFramed(QWidget* window)
{
    window->move(20, 40);
    window->show();
    ASSERT_TRUE(testsupport::WaitUntil([window] { return testsupport::IsFramed(window); }))
        << "the window manager did not frame the window";
    Moment(300);
}

// A fixture of `Base` whose cases run under the window manager of their parameter: started before
// the base's set-up (the case skips without it) and stopped after its tear-down. A fixture of its
// own calls this set-up first and returns when the case is skipped.
template <typename Base>
class UnderWindowManager : public Base, public ::testing::WithParamInterface<testsupport::WindowManager::Kind> {
protected:
    void SetUp() override
    {
        QString why;
        manager = testsupport::WindowManager::Start(this->GetParam(), &why);
        if (!manager)
            GTEST_SKIP() << why.toStdString();
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        manager.reset();
    }
    std::unique_ptr<testsupport::WindowManager> manager;
};

inline std::string ManagerName(const ::testing::TestParamInfo<testsupport::WindowManager::Kind>& info)
{
    return testsupport::WindowManager::NameOf(info.param).toStdString();
}

// A menu of the main window's as a window asks for it by name; the entries chosen are noted.
class LentMenu {
public:
    LentMenu(const char* menuName, std::initializer_list<const char*> entries)
    {
        for (const char* name : entries) {
            QAction* action = menu.addAction(QString::fromLatin1(name));
            action->setObjectName(QString::fromLatin1(name));
            QObject::connect(action, &QAction::triggered, &menu, [this, action] { chosen << action->objectName(); });
        }
        MainWindow::Services().PopupMenu = [this, menuName](const QString& name) {
            return name == QLatin1String(menuName) ? &menu : nullptr;
        };
    }
    QMenu menu;
    QStringList chosen;
};

// A person's right click at `point` of `widget` opens the menu; it is still open a moment later, and
// the person clicks its entry `name`.
inline void RightClickAndChoose(const QWidget* widget, QPoint point, LentMenu& lent, const char* name)
{
    testsupport::PersonClick(widget->mapToGlobal(point), 3);
    QMenu* menu = &lent.menu;
    ASSERT_TRUE(testsupport::WaitUntil([menu] { return menu->isVisible(); }, 2000))
        << "the menu did not open, or closed at once";
    Moment(800);
    ASSERT_TRUE(menu->isVisible()) << "the menu opened and closed again";
    const auto* action = menu->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(action, nullptr) << name;
    ClickAt(menu, menu->actionGeometry(const_cast<QAction*>(action)).center());
    ASSERT_TRUE(testsupport::WaitUntil([menu] { return !menu->isVisible(); }, 2000))
        << "the menu stayed open after the choice";
}

} // namespace pickertest
