#pragma once
// A label whose caption changes run a handler, as the windows' hidden value labels need: the
// progress window redraws its bar when its position label changes, the input box takes its
// length limit from a label. Set the caption through this class (setText, setNum): QLabel's own
// setText does not run the handler.

#include <QLabel>

#include <functional>

class CaptionLabel : public QLabel {
public:
    explicit CaptionLabel(QWidget* parent = nullptr);

    // Sets the caption and then runs the change handler (every time, also for the same text).
    void setText(const QString& text);
    void setNum(int value);
    void setNum(double value);

    // Runs after each caption change; none by default.
    void SetChangeHandler(std::function<void()> handler);

private:
    std::function<void()> m_changed;
};
