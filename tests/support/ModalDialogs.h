#pragma once
// Drives a modal dialog that a call brings up: a zero timer finds the dialog once the call's own
// event loop runs and hands it to the test.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Runs `drive` on the modal dialog that comes up while `open` runs; fails the test when none does.
inline void WithModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
{
    bool driven = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || driven)
            return;
        driven = true;
        poll.stop();
        drive(modal);
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(driven) << "no modal dialog came up";
}

} // namespace testsupport
