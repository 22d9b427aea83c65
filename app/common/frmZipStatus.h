#pragma once
// A small progress window with two bars and a Cancel button, shown while a zip or unzip control
// works. The caller shows it without waiting, puts the texts and percentages of the control's
// progress events into the labels and bars, hands CancelOption back as the events' cancel flag,
// and unloads it at the end. Cancel (also the close box and Escape) sets CancelOption; the window
// stays until the caller unloads it.

#include <QDialog>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class frmZipStatus : public QDialog {
    Q_OBJECT
public:
    explicit frmZipStatus(QWidget* owner = nullptr);

    QLabel* lblMinor = nullptr;       // the current item; empty at start
    QProgressBar* prgMinor = nullptr; // progress of the current item, 0 to 100
    QLabel* lblMajor = nullptr;       // the overall line, "Overall Progress" at start
    QProgressBar* prgMajor = nullptr; // overall progress, 0 to 100
    QPushButton* cmdCancel = nullptr;

    // True after Cancel was pressed; cleared on load and on unload.
    bool CancelOption = false;

    // Clamped to 0..100, kept, and shown on the bar.
    void MinorProgress(int16_t value);
    void MajorProgress(int16_t value);
    int16_t MinorProgressValue() const { return m_minor; }
    int16_t MajorProgressValue() const { return m_major; }

    // Shows the window, centred over its owner, on top and without taking the focus.
    void ShowWithoutWaiting();
    // Hides the window and clears CancelOption.
    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void cancelPressed();

    int16_t m_minor = 0;
    int16_t m_major = 0;
};
