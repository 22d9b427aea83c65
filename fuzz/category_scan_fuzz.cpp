// The import window's category code scan of another scheduler's text files: any bytes as a report
// in the card layout and as a one-line list. Each scan must end with every row inside its rules:
// card rows keep their default codes, list rows hold distinct allowed codes of at most eight
// characters in the order found, nothing is placed that could rewrite another code's mapping.
#include "app/admin/CategoryCodeScan.h"
#include "fuzz/support/FuzzSupport.h"

#include <QByteArray>

#include <cstdlib>

using namespace CategoryCodeScan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const ScanResult cards = ScanCardLayout(bytes);
    for (int row = 1; row <= kRows; ++row) {
        const ScannedRow& r = cards.Rows[static_cast<size_t>(row)];
        if (r.Code != DefaultCode(row) || !r.Shown.startsWith(r.Code))
            std::abort();
        if (r.Bold ? r.Shown.size() > 1 + 2 + 15 + 1 : r.Shown != r.Code)
            std::abort();
    }
    if (!cards.Refused.isEmpty() || !cards.Beyond.isEmpty())
        std::abort();

    const ScanResult list = ScanLineLayout(bytes);
    bool ended = false;
    for (int row = 1; row <= kRows; ++row) {
        const ScannedRow& r = list.Rows[static_cast<size_t>(row)];
        if (r.Code.isEmpty()) {
            ended = true;
            continue;
        }
        if (ended || r.Code.size() > 8 || r.Code != r.Code.trimmed() || !IsCodeAllowed(r.Code) || !r.Bold)
            std::abort();
        for (int other = 1; other < row; ++other)
            if (list.Rows[static_cast<size_t>(other)].Code == r.Code)
                std::abort();
    }
    for (const QString& code : list.Refused)
        if (IsCodeAllowed(code))
            std::abort();
    if (!list.Beyond.isEmpty() && ended)
        std::abort();
    return 0;
}
