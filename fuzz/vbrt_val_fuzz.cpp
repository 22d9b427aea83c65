// The runtime's lenient number reading (Val), and the strict one beside it, on any text (UTF-8).
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        // Overflow is the reader's clear error.
    }
    try {
        if (vbrt::IsNumeric(text))
            vbrt::CDbl(text);
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err().Clear();
    return 0;
}
