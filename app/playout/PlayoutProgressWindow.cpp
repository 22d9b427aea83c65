/*
 * Wraps the progress form in the interface that the day-log operations call, and registers a maker
 * for it.
 */
#include "app/playout/PlayoutProgressWindow.h"

#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"

namespace {

class PlayoutProgressWindow : public Sonavel_LogFiles::iPlayoutProgress {
public:
    void SetCaption(const QString& caption) override { m_window.setWindowTitle(caption); }
    void SetCurrentTask(const QString& task) override { m_window.lblCurrentTask->setText(task); }
    void SetOverallProgress(int percent) override { m_window.progOverallProcess->SetValue(float(percent)); }
    void Show() override { m_window.Show(); }
    void Unload() override { m_window.Unload(); }

private:
    // Held by value, so the form is destroyed with its wrapper.
    frmPlayoutProgress m_window;
};

} // namespace

void InstallPlayoutProgressWindow()
{
    // Each call of the maker creates a separate window owned by the caller.
    Sonavel_LogFiles::SetPlayoutProgressMaker([] { return std::make_unique<PlayoutProgressWindow>(); });
}
