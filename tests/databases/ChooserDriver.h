#pragma once
// Drives the database chooser on the offscreen platform while its dialog runs.

#include "databases/frmChooseDatabase.h"

#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace choosertest {

// Calls `run` (which shows the chooser and waits for it); `act` gets the shown window and must end
// it, else Cancel does. `shown` tells whether the window came up. Gives what `run` gave.
inline QString DriveChooser(const std::function<QString()>& run, const std::function<void(frmChooseDatabase&)>& act,
                            bool& shown)
{
    shown = false;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        frmChooseDatabase* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmChooseDatabase*>(w); f && f->isVisible())
                window = f;
        if (!window || shown)
            return;
        shown = true;
        timer.stop();
        act(*window);
        if (window->isVisible())
            window->cmdCancel->click();
    });
    timer.start();
    QString result = run();
    timer.stop();
    return result;
}

} // namespace choosertest
