// Windows-1252 both ways: any bytes to text and back (each byte must come back as it was), and any
// text (UTF-8) to bytes.
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Ansi.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QString text = vbrt::FromAnsi(bytes);
    if (text.size() != bytes.size() || vbrt::ToAnsi(text) != bytes)
        std::abort(); // every byte value maps to one character and back
    const QString asUtf8 = QString::fromUtf8(bytes);
    vbrt::ToAnsi(asUtf8);
    for (const QChar c : asUtf8)
        vbrt::IsAnsiCharacter(c);
    return 0;
}
