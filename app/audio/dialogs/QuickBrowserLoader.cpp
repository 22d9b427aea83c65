/*
 * Loads the web search module on the first search and passes each search on to its entry point,
 * whose address stays in g_entry for later calls.
 */
#include "app/audio/dialogs/QuickBrowserModule.h"

#include "platform/late/LateLibrary.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QLibrary>

namespace QuickBrowserModule {

namespace {

using EntryPoint = void (*)(const QString&, const QString&, const QByteArray&);

// The entry point once the module is loaded; the module stays loaded until the program ends.
EntryPoint g_entry = nullptr;

} // namespace

QString ModulePath()
{
    return QFile::decodeName(late::BesideCore("libsonavel_quickbrowser.so"));
}

void Browse(const QString& caption, const QString& address, const QByteArray& body)
{
    if (!g_entry) {
        QLibrary module(ModulePath());
        // g_entry outlives this local QLibrary, so the module has to stay in memory.
        module.setLoadHints(QLibrary::PreventUnloadHint);
        g_entry = reinterpret_cast<EntryPoint>(module.resolve("sonavel_quick_browse"));
        // g_entry stays null after a failure, so the next search tries to load the module again.
        if (!g_entry) {
            ui::MsgBox(QStringLiteral("The web browser could not be started: ") + module.errorString(),
                       ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
            return;
        }
    }
    g_entry(caption, address, body);
}

} // namespace QuickBrowserModule
