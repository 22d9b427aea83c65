// Cart list files (.CLS) as the pad loads them: any bytes read line by line into entries (each a
// number that is not 0), at most the pad's limit; what was read, written back as a list, reads
// back the same.
#include "app/audio/pad/CartListFile.h"
#include "app/audio/pad/PadList.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::vector<int32_t> carts = cartpad::ReadCartListBytes(bytes, size_t(cartpad::kMaxPadEntries));
    if (carts.size() > size_t(cartpad::kMaxPadEntries))
        std::abort();
    for (const int32_t cart : carts)
        if (cart == 0)
            std::abort();
    if (cartpad::ReadCartListBytes(cartpad::CartListBytes(carts), size_t(cartpad::kMaxPadEntries)) != carts)
        std::abort();
    return 0;
}
