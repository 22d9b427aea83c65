#pragma once
// What becomes of an error that leaves a command: the start-up's opening, a menu or button
// command, the unattended run or any event's handler. It is reported, naming the station
// database's file and the engine's own words, and the program goes on (or ends with its code):
// no error ends the program.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace vbrt {
class VbError;
}

namespace MainWindow {

// Reports the error that stopped `doing` ("opening", "scheduling", a command's name) on the
// station database `file` (the working one when empty) in a box (printed when unattended) and
// gives back one line saying so, for an ending's reason.
QString CommandFailure(const QString& doing, const vbrt::VbError& error, const QString& file = QString());
QString CommandFailure(const QString& doing, const std::exception& error, const QString& file = QString());

// Runs a command; an error that leaves it is reported with CommandFailure. False when one did.
bool RunGuarded(const QString& command, const std::function<void()>& run);

// Delivers an event (`deliver` gives the handler's answer); an error that leaves its handler is
// reported as a command's and the answer is false.
bool DeliverGuarded(const std::function<bool()>& deliver);

// The program's application object: an error that leaves the handler of an event is reported
// as a command's, and the event loop goes on.
class ProgramApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace MainWindow
