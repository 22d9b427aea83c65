#pragma once
// Code pages of rich text: the document's \ansicpg and the fonts' \fcharset, and the decoding of
// the bytes written in them. Windows-1252 is decoded by the runtime's own table; other code pages
// (single- and double-byte) through the C library's converters.

#include <QByteArray>
#include <QString>

#include <map>

namespace rtf {

constexpr int kWindows1252 = 1252;

// The code page of a font character set (\fcharsetN); 0 when the character set names none (ANSI,
// default and symbol sets: the document's code page applies).
int CodePageOfCharset(int charset);

// Decodes bytes in one code page; a byte (or byte sequence) the code page does not define gives '?'.
// An unknown code page is read as Windows-1252. Keeps its converters open until destroyed.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    QString Decode(const QByteArray& bytes, int codePage);

private:
    // iconv_t per code page; nullptr when the C library has no converter for it.
    std::map<int, void*> m_converters;
};

} // namespace rtf
