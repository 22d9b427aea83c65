#pragma once
// The playout progress window: what a long playout operation is doing (a caption naming the
// operation, a line of the current task and a bar of the overall progress), for the log-writing
// adapters and the routines that copy, remove and reconcile play logs.
//
// Its users create their own or take the shared one, set its caption, Show it (it does not wait),
// then set lblCurrentTask's caption and progOverallProcess's value as they go, and finally
// Unload it:
//     frmPlayoutProgress& w = frmPlayoutProgress::Shared();
//     w.setWindowTitle("Sending Logs");
//     w.Show();
//     w.lblCurrentTask->setText("Monday"); w.progOverallProcess->SetValue(12.5f);
//     frmPlayoutProgress::UnloadShared();
// Each new task text lets pending events run, so the window stays painted during the caller's
// loop. The user cannot close it; only Unload (or destroying it) does.
//
// Placement: inside the main window's child-window area (ProgramState::MainMdiArea) as a child
// that stays above the other children, at the area's bottom right corner; when it is unloaded the
// newest window the operation opened in the area meanwhile, else the window that was the area's
// active one as it first showed (the window the operation was started from), is made active
// again, so long as no other window took the front from the progress window. With no area set, a
// plain tool window above the other windows, at the bottom right of the screen's work area.

#include "app/common/CaptionLabel.h"

#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

class QLabel;
class PlayoutProgressFrame;
class QMdiSubWindow;
namespace rtf {
class RichTextBox;
}

// The bar of the overall progress: a percentage from 0 to 100 as a Single.
class PercentBar : public QProgressBar {
    Q_OBJECT

public:
    explicit PercentBar(QWidget* parent = nullptr);

    // The value shown, kept within 0 to 100 (a value that is not a number shows 0) and drawn to
    // the nearest whole per cent.
    float Value() const { return m_value; }
    void SetValue(float percent);

private:
    float m_value = 0;
};

class frmPlayoutProgress : public QWidget {
    Q_OBJECT

public:
    explicit frmPlayoutProgress(QWidget* parent = nullptr);
    ~frmPlayoutProgress() override;

    // The program-wide window, made on first use; UnloadShared unloads and destroys it (the next
    // use makes a fresh one).
    static frmPlayoutProgress& Shared();
    static void UnloadShared();

    // Shows the window without waiting (placing it on its first showing, see above), paints it and
    // lets pending events run once. In an unattended run it is never shown; it keeps working unseen.
    void Show();
    // Takes back its place above the other windows and hides it for good; closing is allowed from
    // then on. Its owner destroys it afterwards.
    void Unload();

    // The frame the window sits in when it is a child of the main window's area; none otherwise.
    QMdiSubWindow* SubWindow() const;
    // The window as placed on screen: its child frame or the window itself.
    QWidget* Frame();

    QLabel* lblCurrentTaskDesc = nullptr;
    CaptionLabel* lblCurrentTask = nullptr; // lets pending events run each time it is set
    PercentBar* progOverallProcess = nullptr;
    rtf::RichTextBox* rtfText = nullptr; // never shown: turns rich text into plain text

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class PlayoutProgressFrame;
    void place();
    void fitTask();

    PlayoutProgressFrame* m_subWindow = nullptr;  // cleared when the frame goes first
    QPointer<QMdiSubWindow> m_cameOver;           // the area's active window when it was first shown
    QList<QPointer<QMdiSubWindow>> m_shownBefore; // the area's windows then
    bool m_placed = false;
    bool m_unloading = false;
};

// The mouse pointer back to the default however a long operation ends.
struct DefaultPointerAtEnd {
    DefaultPointerAtEnd() = default;
    DefaultPointerAtEnd(const DefaultPointerAtEnd&) = delete;
    DefaultPointerAtEnd& operator=(const DefaultPointerAtEnd&) = delete;
    ~DefaultPointerAtEnd();
};

// Shows the text in the print preview window and waits until it is closed, the progress window
// (when given) hidden meanwhile and shown again afterwards.
void ShowBesideProgress(frmPlayoutProgress* progress, const QString& text);

// The task line and bar of an operation that may have no progress window: without one each step
// does nothing and the bar reads 0.
class PlayoutProgressSteps {
public:
    explicit PlayoutProgressSteps(frmPlayoutProgress* window) : m_window(window) {}
    void Task(const QString& text)
    {
        if (m_window)
            m_window->lblCurrentTask->setText(text);
    }
    void Set(float percent)
    {
        if (m_window)
            m_window->progOverallProcess->SetValue(percent);
    }
    float Value() const { return m_window ? m_window->progOverallProcess->Value() : 0.0f; }

private:
    frmPlayoutProgress* m_window;
};
