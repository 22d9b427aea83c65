// A database's one-line text form: any text (UTF-8) set as the form, every field read back, and
// the form written again: it must set the same fields (the connection text aside, which is written
// without its passwords).
#include "databases/cDBInfo.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

namespace {

bool sameFields(const cDBInfo& a, const cDBInfo& b)
{
    const auto sameNumber = [](double x, double y) { return x == y || (x != x && y != y); };
    return a.DBLocation == b.DBLocation && a.DBName == b.DBName && a.DBFilename == b.DBFilename &&
           a.Description == b.Description && a.DBVersion == b.DBVersion && sameNumber(a.VLXVersion, b.VLXVersion) &&
           a.VLXDBType == b.VLXDBType && sameNumber(a.LastAccessed, b.LastAccessed) &&
           a.LastAccessedSoftware == b.LastAccessedSoftware && a.LastBackup == b.LastBackup &&
           a.ISSqlServer == b.ISSqlServer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    cDBInfo info;
    info.SetSerialisation(text);
    const QString written = info.Serialisation();
    cDBInfo again;
    again.SetSerialisation(written);
    if (!sameFields(info, again))
        std::abort();
    vtDb1::ConnectWithoutPassword(info.DBConnect);
    vtDb1::LeadingNumber(text);
    vtDb1::ParseIsoDate(text);
    return 0;
}
