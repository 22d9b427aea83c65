/*
 * Gives a connection the SQL function that reads a note stored as RTF as plain text.
 */
#include "app/database/DatabaseFunctions.h"

#include "app/common/SearchQuery.h"
#include "platform/jet/Database.h"
#include "platform/rtf/RtfReader.h"

namespace Sonavel_FN {

void RegisterDatabaseFunctions(jet::Database& db)
{
    db.RegisterFunction(QLatin1String(kPlainTextFunction), 1, [](const QVariantList& arguments) -> QVariant {
        const QVariant& memo = arguments.value(0);
        // A call without an argument also ends here, because value(0) then gives an invalid
        // variant.
        if (!memo.isValid() || memo.isNull())
            return QVariant();
        const QString text = memo.toString();
        if (!rtf::LooksLikeRtf(text))
            return text;
        return rtf::RtfToPlainText(text).text;
    });
}

} // namespace Sonavel_FN
