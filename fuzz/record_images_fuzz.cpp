// The stored byte images of the database's fixed records: any bytes read as each record kind, and
// the record written back (its bytes must be the image's start, the rest zero, then the pad byte).
#include "app/database/clsSVDatabaseRecords.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

namespace {

template <typename Record> void readBack(const QByteArray& image)
{
    const Record record = RecordImages::FromBytes<Record>(image);
    const QByteArray written = RecordImages::ToBytes(record);
    if (written.size() != Record::Size + 1 || written.back() != '\0')
        std::abort();
    const qsizetype kept = image.size() <= 1 ? 0 : std::min<qsizetype>(Record::Size, image.size() - 1);
    if (written.left(kept) != image.left(kept) ||
        written.mid(kept, Record::Size - kept).count('\0') != Record::Size - kept)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image = fuzzsupport::Bytes(data, size);
    readBack<ClockEntry>(image);
    readBack<ShowRulesSet>(image);
    readBack<StationRulesSet>(image);
    readBack<CategoryRules>(image);
    readBack<RuleProperties>(image);
    return 0;
}
