#pragma once
// GIF files for the animated GIF tests: a builder of hand-made files (every block under the test's
// control, broken ones included) and the outside tools that make and read real ones.

#include "controls/graphics/GifCodec.h"
#include "tests/support/SystemPython.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace giftest {

class GifBuilder {
public:
    // globalBits 1..8 writes a global table of 2^bits entries (entry i = (i, 2i, 3i)); 0 none.
    explicit GifBuilder(int width, int height, int globalBits = 8, const char* signature = "GIF89a")
    {
        m_bytes.append(signature, 6);
        Word(width);
        Word(height);
        m_bytes.append(char(globalBits > 0 ? (0x80 | 0x70 | (globalBits - 1)) : 0x70));
        m_bytes.append('\0');
        m_bytes.append('\0');
        if (globalBits > 0)
            Table(globalBits, 1);
    }
    GifBuilder& Netscape(int loops, const char* id = "NETSCAPE2.0", int subBlock = 3)
    {
        m_bytes.append("\x21\xFF\x0B", 3);
        m_bytes.append(id, 11);
        m_bytes.append(char(subBlock));
        m_bytes.append('\x01');
        Word(loops);
        for (int i = 3; i < subBlock; ++i)
            m_bytes.append('\0');
        m_bytes.append('\0');
        return *this;
    }
    GifBuilder& Control(int disposal, int delay, bool transparent = false, int index = 0)
    {
        m_bytes.append("\x21\xF9\x04", 3);
        m_bytes.append(char((disposal << 2) | (transparent ? 1 : 0)));
        Word(delay);
        m_bytes.append(char(index));
        m_bytes.append('\0');
        return *this;
    }
    GifBuilder& Comment(const QByteArray& text)
    {
        m_bytes.append("\x21\xFE", 2);
        m_bytes.append(char(text.size()));
        m_bytes.append(text);
        m_bytes.append('\0');
        return *this;
    }
    // One image; pixels row by row (width x height indexes), or all `fill` when empty.
    GifBuilder& Image(int left, int top, int width, int height, int localBits = 0, std::vector<uint8_t> pixels = {},
                      uint8_t fill = 1)
    {
        m_bytes.append(char(0x2C));
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        m_bytes.append(char(localBits > 0 ? (0x80 | (localBits - 1)) : 0));
        if (localBits > 0)
            Table(localBits, 5);
        m_bytes.append(char(8));
        if (pixels.empty())
            pixels.assign(size_t(width) * size_t(height), fill);
        if (!pixels.empty())
            gif::EncodeLzw(pixels.data(), pixels.size(), m_bytes);
        m_bytes.append('\0');
        return *this;
    }
    GifBuilder& Raw(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    QByteArray Trailer() const { return m_bytes + QByteArray("\x3B", 1); }
    QByteArray Bytes() const { return m_bytes; }

private:
    void Word(int value)
    {
        m_bytes.append(char(value & 0xFF));
        m_bytes.append(char((value >> 8) & 0xFF));
    }
    void Table(int bits, int step)
    {
        for (int i = 0; i < (1 << bits); ++i) {
            m_bytes.append(char(i & 0xFF));
            m_bytes.append(char((i * 2 * step) & 0xFF));
            m_bytes.append(char((i * 3 * step) & 0xFF));
        }
    }
    QByteArray m_bytes;
};

// Runs a program; its standard output, or a null array when it failed.
inline QByteArray RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return QByteArray();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray();
    QByteArray out = process.readAllStandardOutput();
    if (out.isNull())
        out = QByteArray("");
    return out;
}

inline QByteArray RunPython(const char* script, const QStringList& arguments = {}, const QByteArray& input = {})
{
    return RunTool(testsupport::SystemPython(),
                   QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + arguments, input);
}

} // namespace giftest
