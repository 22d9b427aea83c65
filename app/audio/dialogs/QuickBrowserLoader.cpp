#include "app/audio/dialogs/QuickBrowserModule.h"

#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace QuickBrowserModule {

namespace {

using EntryPoint = void (*)(const QString&, const QString&, const QByteArray&);

// The entry point once the module is loaded; the module stays loaded until the program ends.
EntryPoint g_entry = nullptr;

} // namespace

QString ModulePath()
{
    // The core library's own file, found from one of its functions.
    Dl_info info{};
    QString (*const coreFunction)(const QString&) = &paths::ResolveCase;
    if (::dladdr(reinterpret_cast<const void*>(coreFunction), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/libsonavel_quickbrowser.so");
}

void Browse(const QString& caption, const QString& address, const QByteArray& body)
{
    if (!g_entry) {
        QLibrary module(ModulePath());
        module.setLoadHints(QLibrary::PreventUnloadHint);
        g_entry = reinterpret_cast<EntryPoint>(module.resolve("sonavel_quick_browse"));
        if (!g_entry) {
            ui::MsgBox(QStringLiteral("The web browser could not be started: ") + module.errorString(),
                       ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
            return;
        }
    }
    g_entry(caption, address, body);
}

} // namespace QuickBrowserModule
