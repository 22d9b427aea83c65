#pragma once
// An application-wide event filter that drops the user's input to every window while it is
// installed: the mouse (presses, releases, double-clicks, moves), keys, the wheel, context menus,
// drag and drop, tablet and touch, shortcuts and the closes the user asks for (the window's close
// box). Paint, timers, posted events of other kinds and the closes the program makes go on.
// Nothing dropped is kept for later.
//
// One exception keeps a box answerable: a modal window that comes up while the filter is installed
// (a message box, an input box) takes the user's input; Qt's modality keeps every other window from
// input meanwhile. A modal window that was already up when the filter was installed gets none.

#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

namespace ui {

// Whether an event for a receiver is the user's input that the filter drops. A close is the
// user's when a widget gets it as spontaneous: the window of a top-level widget gets a spontaneous
// close also when the program closes it, and hands the widget one that is not.
bool IsUserInput(const QObject& receiver, const QEvent& event);

class UserInputFilter : public QObject {
public:
    // Installs itself on the application object, when there is one and this is its thread.
    UserInputFilter();
    ~UserInputFilter() override;
    UserInputFilter(const UserInputFilter&) = delete;
    UserInputFilter& operator=(const UserInputFilter&) = delete;

    bool Installed() const { return m_installed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the receiver is (or lies inside) a modal window that came up after the filter.
    bool inNewModalWindow(QObject* receiver) const;

    bool m_installed = false;
    QPointer<QWidget> m_modalAtStart;
};

} // namespace ui
