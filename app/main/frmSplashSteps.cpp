#include "app/common/MainServices.h"
#include "app/main/frmSplash.h"

#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Events.h"

namespace MainWindow {

namespace {

// The start-up's steps on the splash window.
class SplashWindowSteps : public iSplashWindow {
public:
    SplashWindowSteps() : m_splash(frmSplash::Load()) {}
    void SetNumberIcons(int16_t count) override { m_splash->SetNumberIcons(count); }
    void SetIconInfo(int16_t index, const QString& key, const QString& caption) override
    {
        m_splash->SetIconInfo(index, key, caption);
        vbrt::DoEvents();
    }
    int16_t LastIconChangedIndex() const override { return m_splash->LastIconChangedIndex(); }
    void SetLastIconChangedIndex(int16_t index) override { m_splash->SetLastIconChangedIndex(index); }
    void SetAction(const QString& text) override
    {
        m_splash->lblCurrentAction->setText(text);
        vbrt::DoEvents();
    }
    void ShowSplash() override
    {
        m_splash->show();
        vbrt::DoEvents();
    }
    void UnloadSplash() override { frmSplash::Unload(); }

private:
    frmSplash* m_splash;
};

} // namespace

std::unique_ptr<iSplashWindow> MakeSplashWindow()
{
    // A run that nobody sees keeps the start-up's steps without a window (the silent splash).
    if (ui::Unseen())
        return nullptr;
    return std::make_unique<SplashWindowSteps>();
}

} // namespace MainWindow
