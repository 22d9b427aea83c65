// A database server's connection text: any text (UTF-8) read by the parser; a text that reads must
// give the same settings again from its blanked form, less the password, and the blanked form
// must hold no password. The names of catalogs are checked on the same text.
#include "fuzz/support/FuzzSupport.h"
#include "platform/dbserver/CatalogStore.h"
#include "platform/dbserver/ConnectionText.h"

#include <cstdlib>

namespace {

bool sameSettings(const dbserver::ConnectionSettings& a, const dbserver::ConnectionSettings& b)
{
    return a.Host == b.Host && a.Port == b.Port && a.User == b.User && a.Catalog == b.Catalog &&
           a.Integrated == b.Integrated && a.ConnectTimeout == b.ConnectTimeout &&
           a.ApplicationName == b.ApplicationName && a.Service == b.Service && a.HasPassword == b.HasPassword;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const dbserver::ParsedConnection parsed = dbserver::ParseConnectionText(text);
    const QString blanked = dbserver::BlankedConnectionText(text);
    if (parsed.Settings) {
        const dbserver::ParsedConnection again = dbserver::ParseConnectionText(blanked);
        if (!again.Settings || !sameSettings(*parsed.Settings, *again.Settings) || !again.Settings->Password.isEmpty())
            std::abort();
        dbserver::LibpqParameters(*parsed.Settings, text);
    } else if (parsed.Fault.isEmpty() ||
               (!text.isEmpty() && blanked != QStringLiteral("(connection text not shown)"))) {
        std::abort();
    }
    dbserver::NewCatalogNameFault(text);
    dbserver::IsListableCatalog(text);
    return 0;
}
