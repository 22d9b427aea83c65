#pragma once
// A click on a button as the user makes it: its window active, the press (which moves the focus to
// the button), the events the press brings about (an editor over a cell closing on its focus loss),
// then the release. QTest::mouseClick sends both at once, so it cannot show a click that the
// window's own answer to the press takes away.

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace testsupport {

// Whether the button's clicked signal came from that one click.
inline bool ClickActs(QAbstractButton* button)
{
    QWidget* window = button->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QPoint centre = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    QApplication::processEvents();
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    QApplication::processEvents();
    return clicked.count() == 1;
}

} // namespace testsupport
