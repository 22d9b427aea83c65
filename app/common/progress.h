#pragma once
// The shared progress window of long operations: a message line, a bar that fills from 0 to 100
// per cent and turns from red to blue as it fills, and, when the caller allows it, a Cancel
// button. It stays on top of the other windows.
//
// The caller drives it by setting the captions of its labels and polls it for cancellation; the
// window never calls back:
//     progress& p = progress::Shared();          // or a window of its own
//     p.lblCaption->setText("Removing old information...");
//     p.Max->setText("8"); p.Min->setText("0"); p.Display->setText("0");
//     p.CancelOption = true;
//     p.Show();
//     ... p.Display->setNum(step); if (!p.CancelOption) stop; ...
//     progress::UnloadShared();                  // or hide / delete its own
// Each change of Display's caption updates and repaints the bar at once; each change of
// lblCaption repaints the label at once. The caller lets events run between its steps so that
// the Cancel button and key presses reach the window.

#include "app/common/CaptionLabel.h"

#include <QColor>
#include <QDialog>
#include <cstdint>

class QPushButton;

// The flood bar: a sunken panel filled from the left to its flood percentage in its flood colour,
// with the percentage written in the middle.
class FloodBar : public QWidget {
    Q_OBJECT

public:
    explicit FloodBar(QWidget* parent = nullptr);

    int16_t FloodPercent() const { return m_percent; }
    void SetFloodPercent(int16_t percent);           // kept within 0 to 100
    uint32_t FloodColor() const { return m_colour; } // 0x00BBGGRR
    void SetFloodColor(uint32_t colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int16_t m_percent = 0;
    uint32_t m_colour = 0x000000FF; // red
};

class progress : public QDialog {
    Q_OBJECT

public:
    explicit progress(QWidget* owner = nullptr);

    // The program-wide window, loaded on first use; UnloadShared destroys it (the next use loads
    // a fresh one).
    static progress& Shared();
    static void UnloadShared();

    CaptionLabel* lblCaption = nullptr; // the message line; repaints at once when set
    FloodBar* FloodPanel = nullptr;     // the bar
    QPushButton* cmdCancel = nullptr;
    CaptionLabel* Min = nullptr;     // hidden: lower end of the range, as decimal text
    CaptionLabel* Max = nullptr;     // hidden: upper end of the range, as decimal text
    CaptionLabel* Display = nullptr; // hidden: the current position; setting it updates the bar

    // Whether cancelling is offered, read and written as a Boolean:
    //     p.CancelOption = true;  if (!p.CancelOption) ...
    // Writing true makes the window taller and shows and enables Cancel; false makes it short and
    // hides and disables Cancel. It reads what was written until the user cancels, then false.
    class CancelOptionProperty {
    public:
        explicit CancelOptionProperty(progress& window) : m_window(window) {}
        CancelOptionProperty(const CancelOptionProperty&) = delete;
        CancelOptionProperty& operator=(const CancelOptionProperty&) = delete;
        CancelOptionProperty& operator=(bool value);
        operator bool() const;

    private:
        progress& m_window;
    };
    CancelOptionProperty CancelOption{*this};

    // When true the bar is drawn in BarColour (0x00BBGGRR) instead of the red-to-blue scale.
    bool FixedColourBar = false;
    uint32_t BarColour = 0;

    // Takes the window off the always-on-top layer without activating, moving or sizing it.
    void SetNonFloater();

    // Shows the window without waiting, restored if minimised, paints it completely and lets
    // pending events run once, so that it appears before the caller's work goes on. In an
    // unattended run the window is never shown; it keeps working unseen.
    void Show();

    // The percentage the bar shows.
    int16_t LastPercentage() const { return m_lastPercentage; }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setCancelOption(bool value);
    void cancelPressed();
    void displayChanged();

    bool m_cancelOption = false;
    int16_t m_lastPercentage = 0;
};
