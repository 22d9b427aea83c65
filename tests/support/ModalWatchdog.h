#pragma once
// Ends the wait of a modal dialog that nothing answers: a test whose dialog no step drives would
// otherwise wait in the dialog's event loop until CTest kills the whole process, naming no case.
// While it lives it looks at the top modal widget every tenth of a second; when the same one has
// waited in an event loop for the bound, it fails the running case (at the case, naming it and
// the dialog's title) and closes the dialog (Cancel, else hidden), so that the case goes on to its
// end. Only the turns of an event loop count: a test busy in a step of its own is not waiting.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace testsupport {

class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(std::chrono::milliseconds bound);

    // The bound of every case: 60 s, or SONAVEL_TEST_MODAL_WAIT_MS milliseconds when set.
    static std::chrono::milliseconds CaseBound();

private:
    void look();

    QTimer m_timer;
    QPointer<QWidget> m_modal;
    int m_turns = 0;
    int m_limit = 1;
};

} // namespace testsupport
