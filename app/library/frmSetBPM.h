#pragma once
// "Set BPM": a small modal dialog that measures a tempo. The user presses the space bar on every
// beat; the dialog shows the number of presses and the beats per minute and writes the beats per
// minute straight into the text box it was given. Escape closes it; another window of the program
// becoming active starts a new count. Time comes from the runtime's clock.

#include "app/common/GeneralFunctionsTime.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>

class QLabel;
class QLineEdit;

class frmSetBPM : public QDialog {
    Q_OBJECT
public:
    explicit frmSetBPM(QWidget* owner = nullptr);
    ~frmSetBPM() override;

    // The callers' whole sequence: loads the dialog for `sourceTextBox` (which may be null), shows it
    // modally and unloads it when it returns.
    static void Measure(QWidget* owner, QLineEdit* sourceTextBox);

    // The box that receives the beats per minute.
    QPointer<QLineEdit> SourceTextBox;

    // Presses counted since the first one (0: not started); stops at 32767.
    int16_t PressCount() const { return m_pressCount; }
    // The beats per minute last shown.
    int32_t BPM() const { return m_bpm; }

    // Not shown in unattended mode: answers as Escape and prints a line.
    int exec() override;

    QLabel* lblInstruction = nullptr;
    QLabel* lblBPMCaption = nullptr;
    QLabel* lblBPM = nullptr;
    QLabel* lblBeatsCaption = nullptr;
    QLabel* lblBeats = nullptr;

    // What a key press does (the dialog sees every key before its controls).
    void Form_KeyPress(int key);
    // Another window of the program became the active one: the next press starts a new count.
    void Form_Deactivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Restart();

    int16_t m_pressCount = 0;
    int32_t m_bpm = 0;
    GeneralFunctions::DateTimePair m_firstPressTime{};
};
