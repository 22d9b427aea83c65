/*
 * Holds the run's one set of services and the current splash, and puts guarded calls in front of
 * them. The wrappers test their std::function member first, because calling an empty one throws;
 * an empty member leads to a trace through NotAvailable and a neutral answer, a filled one gets
 * the arguments passed on. Window makers and commands are looked up by name in maps instead.
 * LoadSplash makes the splash on demand, and it lives until UnloadCurrentSplash or ResetServices
 * drops it.
 */
#include "app/common/MainServices.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "platform/vbrt/HolderResets.h"

#include <QDate>
#include <QMenu>
#include <QWidget>

namespace MainWindow {

namespace {

// A splash that shows nothing: it keeps its steps so that the start-up's order holds.
class SilentSplash : public iSplashWindow {
public:
    void SetNumberIcons(int16_t count) override { m_count = count; }
    // Only the index is kept, so LastIconChangedIndex answers as it would after a visible step;
    // the picture and caption are dropped.
    void SetIconInfo(int16_t index, const QString&, const QString&) override { m_last = index; }
    int16_t LastIconChangedIndex() const override { return m_last; }
    void SetLastIconChangedIndex(int16_t index) override { m_last = index; }
    void SetAction(const QString&) override {}
    void ShowSplash() override {}
    void UnloadSplash() override {}

private:
    int16_t m_count = 0;
    int16_t m_last = 0;
};

MainServices g_services;
std::unique_ptr<iSplashWindow> g_splash;

} // namespace

MainServices& Services()
{
    return g_services;
}

void ResetServices()
{
    // The splash goes first, while the maker it may have come from still exists.
    g_splash.reset();
    g_services = MainServices();
}

void NotAvailable(const QString& what)
{
    GeneralFunctions::DebugLog(what + QStringLiteral(" is not available"), 5);
}

bool WindowAvailable(const QString& name)
{
    const auto found = g_services.WindowMakers.find(name);
    // A name stored with an empty function counts as unavailable, like a name that is missing. The
    // lookup uses find because operator[] would add an entry for every name asked about.
    return found != g_services.WindowMakers.end() && found->second;
}

bool Available(const QString& requirement)
{
    // An entry that names no requirement is available.
    if (requirement.isEmpty())
        return true;
    if (requirement.startsWith(QStringLiteral("cmd:"))) {
        // Drops the four characters of the prefix: "cmd:mnuCompactDatabase" looks up
        // "mnuCompactDatabase".
        const auto found = g_services.Commands.find(requirement.mid(4));
        return found != g_services.Commands.end() && found->second;
    }
    // The schedule window has a member of its own instead of a maker, so it is tested before the
    // general lookup. Only the presence of the function is tested; calling it could make the
    // window.
    if (requirement == QStringLiteral("frmSchedule"))
        return static_cast<bool>(g_services.ScheduleWindow);
    return WindowAvailable(requirement);
}

bool RunCommand(const QString& item)
{
    if (!Available(QStringLiteral("cmd:") + item)) {
        NotAvailable(item);
        return false;
    }
    // Available has just found a filled entry under this name, so operator[] cannot insert an
    // empty one here.
    g_services.Commands[item]();
    return true;
}

QWidget* MakeWindow(const QString& name)
{
    if (!WindowAvailable(name)) {
        NotAvailable(name);
        return nullptr;
    }
    return g_services.WindowMakers[name]();
}

QMenu* PopupMenu(const QString& name)
{
    if (!g_services.PopupMenu) {
        NotAvailable(QStringLiteral("The pop-up menu ") + name);
        return nullptr;
    }
    QMenu* menu = g_services.PopupMenu(name);
    // A provider that does not know the name leaves the same trace as no provider at all, and the
    // caller needs just one null check.
    if (!menu)
        NotAvailable(QStringLiteral("The pop-up menu ") + name);
    return menu;
}

bool SingleWindow(const QString& name)
{
    if (!g_services.SingleWindow) {
        NotAvailable(name);
        return false;
    }
    g_services.SingleWindow(name);
    return true;
}

QPixmap SideLogo()
{
    if (!g_services.SideLogo) {
        NotAvailable(QStringLiteral("The side logo"));
        return QPixmap();
    }
    return g_services.SideLogo();
}

bool HelpAvailable()
{
    if (!g_services.HelpAvailable) {
        NotAvailable(QStringLiteral("The help file"));
        return false;
    }
    return g_services.HelpAvailable();
}

bool ShowHelp(int32_t context)
{
    if (!g_services.ShowHelp) {
        NotAvailable(QStringLiteral("The help file"));
        return false;
    }
    g_services.ShowHelp(context);
    return true;
}

bool ShowAssignmentGridsReport(const QDate& start, const QDate& end)
{
    if (!g_services.ShowAssignmentGridsReport) {
        NotAvailable(QStringLiteral("The assignment grids report"));
        return false;
    }
    g_services.ShowAssignmentGridsReport(start, end);
    return true;
}

QString PickAudioItem(QWidget* owner, const QString& reference)
{
    if (!g_services.PickAudioItem) {
        NotAvailable(QStringLiteral("The audio item picker"));
        return QString();
    }
    return g_services.PickAudioItem(owner, reference);
}

// The early return leaves isSong untouched, so a caller that reads it after a false answer must
// have given it a value beforehand.
bool OpenCardForAudio(const QString& reference, bool& isSong)
{
    if (!g_services.OpenCardForAudio) {
        NotAvailable(QStringLiteral("OpenCardForAudio"));
        return false;
    }
    return g_services.OpenCardForAudio(reference, isSong);
}

// False can mean that there is no provider, which is traced here, or be the provider's own answer,
// which is passed on without a trace.
bool OpenOrCreateCardForAudio(const QString& reference)
{
    if (!g_services.OpenOrCreateCardForAudio) {
        NotAvailable(QStringLiteral("OpenOrCreateCardForAudio"));
        return false;
    }
    return g_services.OpenOrCreateCardForAudio(reference);
}

bool OpenOrCreateSongCardForAudio(const QString& reference, int32_t category, bool review)
{
    if (!g_services.OpenOrCreateSongCardForAudio) {
        NotAvailable(QStringLiteral("OpenOrCreateSongCardForAudio"));
        return false;
    }
    return g_services.OpenOrCreateSongCardForAudio(reference, category, review);
}

bool OpenOrCreateLinkCardForAudio(const QString& reference, int32_t category, bool review)
{
    if (!g_services.OpenOrCreateLinkCardForAudio) {
        NotAvailable(QStringLiteral("OpenOrCreateLinkCardForAudio"));
        return false;
    }
    return g_services.OpenOrCreateLinkCardForAudio(reference, category, review);
}

QString GetHardwareDefinition(int16_t line)
{
    if (!g_services.GetHardwareDefinition) {
        NotAvailable(QStringLiteral("The hardware definition"));
        return QString();
    }
    return g_services.GetHardwareDefinition(line);
}

bool QuickBrowse(const QString& caption, const QString& address, const QByteArray& body)
{
    if (!g_services.QuickBrowse) {
        NotAvailable(QStringLiteral("The quick browser"));
        return false;
    }
    g_services.QuickBrowse(caption, address, body);
    return true;
}

iSplashWindow* CurrentSplash()
{
    return g_splash.get();
}

// A splash that is already loaded is returned as it is, so a fresh one needs UnloadCurrentSplash
// first. When the maker is empty or returns null, SilentSplash takes its place, so the result is
// never null.
iSplashWindow* LoadSplash()
{
    if (g_splash)
        return g_splash.get();
    if (g_services.MakeSplash)
        g_splash = g_services.MakeSplash();
    if (!g_splash)
        g_splash = std::make_unique<SilentSplash>();
    return g_splash.get();
}

// Closes the splash before destroying it; pointers obtained earlier from LoadSplash or
// CurrentSplash are invalid afterwards. A second call does nothing.
void UnloadCurrentSplash()
{
    if (!g_splash)
        return;
    g_splash->UnloadSplash();
    g_splash.reset();
}

void SplashAction(const QString& text)
{
    if (g_splash)
        g_splash->SetAction(text);
}

namespace {

// Constructed during static initialisation, this object hands ResetServices over for the Objects
// stage of the holder resets.
const vbrt::HolderReset resetServices(QStringLiteral("MainWindow::Services"), ResetServices, vbrt::ResetStage::Objects);

} // namespace

} // namespace MainWindow
