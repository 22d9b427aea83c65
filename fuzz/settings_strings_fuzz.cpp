// Settings strings: the named-value readers and the tokenizer under them, on any text.
// The input: one byte choosing the equals sign, the separator and the unescaping, the key up to a
// byte 0, then the settings string (UTF-8).
#include "app/common/GeneralFunctionsSettings.h"
#include "fuzz/support/FuzzSupport.h"

#include <QStringList>

namespace {

const QStringList kEqualsSigns = {"=", ":", "==", ""};
const QStringList kSeparators = {" ", ",", "|", "", "\r\n"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t choice = data[0];
    const auto parts = fuzzsupport::SplitAtZero(data + 1, size - 1);
    const QString key = QString::fromUtf8(parts.head);
    const QString source = QString::fromUtf8(parts.rest);
    const QString& equals = kEqualsSigns[choice % kEqualsSigns.size()];
    const QString& separator = kSeparators[(choice / 4) % kSeparators.size()];
    const bool unescape = (choice & 0x80) != 0;

    GeneralFunctions::GetNamedValue(source, key, equals, unescape, separator);
    GeneralFunctions::GetNamedValueFull(source, key, equals, unescape, separator);
    GeneralFunctions::UnescapeText(source);
    GeneralFunctions::UnescapeTextFull(source);

    // Every token of the text, as the readers walk it.
    int32_t start = 1;
    for (int guard = 0; guard <= source.size() + 1; ++guard) {
        int32_t delimiterPosition = 0;
        GeneralFunctions::GetToken(source, start, separator, delimiterPosition, (choice & 0x40) != 0,
                                   (choice & 0x20) != 0);
        if (delimiterPosition <= 0)
            break;
        start = delimiterPosition + static_cast<int32_t>(separator.size());
    }
    return 0;
}
