#pragma once
// A label whose caption changes run a handler, as the windows' hidden value labels need: the
// progress window redraws its bar when its position label changes, the input box takes its
// length limit from a label. Set the caption through this class (setText, setNum): QLabel's own
// setText does not run the handler.

#include <QLabel>

#include <functional>

// The number at the start of a caption, read as the runtime's Val reads it (vbrt::Val). A caption
// that does not begin with a number reads as 0, and so does one too large for the runtime.
double CaptionNumber(const QString& caption);

class CaptionLabel : public QLabel {
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget* parent = nullptr);

    // Sets the caption and then runs the change handler (every time, also for the same text).
    void setText(const QString& text);
    void setNum(int value);
    void setNum(double value);

    // The number at the start of the caption (CaptionNumber).
    double Number() const { return CaptionNumber(text()); }

    // Runs after each caption change; none by default.
    void SetChangeHandler(std::function<void()> handler);

private:
    std::function<void()> m_changed;
};
