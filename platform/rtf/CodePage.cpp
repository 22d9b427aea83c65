#include "platform/rtf/CodePage.h"

#include "platform/vbrt/Ansi.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace rtf {

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000; // Macintosh
    case 128:
        return 932; // Shift JIS
    case 129:
        return 949; // Hangul
    case 130:
        return 1361; // Johab
    case 134:
        return 936; // GB 2312
    case 136:
        return 950; // Big5
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Eastern European
    case 255:
        return 437; // OEM
    default:
        return 0; // ANSI (0), default (1), symbol (2) and the rest
    }
}

namespace {

std::string IconvName(int codePage)
{
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    case 28591:
        return "ISO-8859-1";
    case 1361:
        return "JOHAB";
    default:
        return "CP" + std::to_string(codePage);
    }
}

} // namespace

CodePageDecoder::~CodePageDecoder()
{
    for (auto& [codePage, converter] : m_converters) {
        if (converter)
            iconv_close(static_cast<iconv_t>(converter));
    }
}

QString CodePageDecoder::Decode(const QByteArray& bytes, int codePage)
{
    if (codePage == kWindows1252 || codePage <= 0)
        return vbrt::FromAnsi(bytes);

    auto found = m_converters.find(codePage);
    if (found == m_converters.end()) {
        iconv_t opened = iconv_open("UTF-8", IconvName(codePage).c_str());
        // NOLINTNEXTLINE(performance-no-int-to-ptr): (iconv_t)-1 is how iconv_open says it failed
        void* converter = opened == reinterpret_cast<iconv_t>(-1) ? nullptr : static_cast<void*>(opened);
        found = m_converters.emplace(codePage, converter).first;
    }
    if (!found->second)
        return vbrt::FromAnsi(bytes);

    iconv_t converter = static_cast<iconv_t>(found->second);
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh start for every run of bytes

    QByteArray input = bytes;
    QByteArray output;
    char* in = input.data();
    size_t inLeft = size_t(input.size());
    char buffer[1024];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, out - buffer);
        if (done == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // A byte the code page does not define, or a sequence cut short: '?' for that byte.
            output.append('?');
            ++in;
            --inLeft;
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    output.append(buffer, out - buffer);
    return QString::fromUtf8(output);
}

} // namespace rtf
