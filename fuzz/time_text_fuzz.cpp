// Time texts and the relative day-times of the command line, on any text.
// The input: two bytes of the time-text format code (little-endian), then the text (UTF-8).
#include "app/common/GeneralFunctionsTime.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Err.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const auto format = static_cast<GeneralFunctions::TimeTextFormat>(data[0] | (data[1] << 8));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    try {
        GeneralFunctions::TimeTextToSeconds(text, format);
        GeneralFunctions::TimeTextToSeconds2(text, format);
        GeneralFunctions::ParseRelativeDayTime(text);
    } catch (const vbrt::VbError&) {
        // A clear error is a reader's answer too.
    }
    vbrt::Err().Clear();
    return 0;
}
