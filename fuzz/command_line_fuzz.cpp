// The command line: any text (UTF-8) read by the start-up's switch readers, as the start-up reads
// it: the named values of every switch from the text in upper case or as typed, the relative
// day-times of /start and /end, and the database named by /DATABASE or by the first word checked
// as the plain name of a database.
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

namespace {

using namespace GeneralFunctions;

QString named(const QString& line, const QString& key)
{
    GetNamedValueFull(line, key, "=", false, " ");
    return GetNamedValue(line, key, "=", false, " ");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString line = typed.toUpper().trimmed();
    try {
        // The named values (the other switches are only looked for in the text).
        for (const char* key : {"/START", "/END"})
            ParseRelativeDayTime(named(line, QLatin1String(key)));
        named(typed, "/User");
        named(typed, "/Profile");
        vbrt::Val(named(line, "/PLAYERS"));
        // The database: by /DATABASE, else the first word of a line that does not start with a switch.
        QString database;
        if (line.contains("/DATABASE")) {
            database = named(line, "/DATABASE");
        } else if (!line.isEmpty() && !line.startsWith(QLatin1Char('/'))) {
            int32_t start = 1;
            int32_t position = 0;
            database = GetToken(line, start, " ", position, true, true);
        }
        ADO_DatabaseFunctions::IsPlainDatabaseName(database);
        ADO_DatabaseFunctions::IsReservedDatabaseName(database);
    } catch (const vbrt::VbError&) {
        // Val's overflow is its clear error.
    }
    vbrt::Err().Clear();
    return 0;
}
