#pragma once
// The quick web search window's module (libsonavel_quickbrowser.so, beside the core library) and
// the program's way into it. The window shows its pages through Qt WebEngine, which is large and
// slow to load, so the program does not link it: Browse loads the module the first time a search
// opens and calls its entry point, which is frmQuickBrowser::Browse.

#include <QByteArray>
#include <QString>

namespace QuickBrowserModule {

// The module's file: libsonavel_quickbrowser.so in the folder of the core library.
QString ModulePath();

// The song card's web search through the module (frmQuickBrowser::Browse). A module that cannot
// be loaded, or lacks its entry point, is reported with the loader's reason and nothing opens.
void Browse(const QString& caption, const QString& address, const QByteArray& body);

} // namespace QuickBrowserModule

// The module's entry point.
extern "C" void sonavel_quick_browse(const QString& caption, const QString& address, const QByteArray& body);
