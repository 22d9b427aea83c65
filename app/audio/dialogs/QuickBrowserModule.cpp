// The module's entry point (built into libsonavel_quickbrowser.so only).
#include "app/audio/dialogs/QuickBrowserModule.h"

#include "app/audio/dialogs/frmQuickBrowser.h"

extern "C" Q_DECL_EXPORT void sonavel_quick_browse(const QString& caption, const QString& address,
                                                   const QByteArray& body)
{
    frmQuickBrowser::Browse(caption, address, body);
}
