#pragma once
// Helpers of the audio layer's tests: running the public audio tools on what we write, building
// WAV files byte by byte (damaged ones too), reading a file's "fmt " and "data" chunks, and
// pushing bytes through a conversion stream in pieces.

#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace audiotest {

// Runs a tool and gives what it wrote to standard output and standard error.
inline QString Tool(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    if (exitCode != nullptr)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

inline QString InTestDir(const QString& name)
{
    return QDir::current().absoluteFilePath(name);
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray Le16(uint16_t v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}

inline QByteArray Le32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
}

// A chunk: id, size (the content's unless given) and content, with a pad byte after odd content.
inline QByteArray Chunk(const char* id, const QByteArray& content, int64_t claimedSize = -1, bool pad = true)
{
    QByteArray b(id, 4);
    b += Le32(static_cast<uint32_t>(claimedSize >= 0 ? claimedSize : content.size()));
    b += content;
    if (pad && (content.size() & 1) != 0)
        b += '\0';
    return b;
}

// "RIFF", size, form type and the chunks.
inline QByteArray RiffForm(const QByteArray& chunks, const char* form = "WAVE")
{
    return Chunk("RIFF", QByteArray(form, 4) + chunks);
}

// The 16 bytes of a PCM "fmt " chunk.
inline QByteArray PcmFmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t tag = 1)
{
    const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
}

struct WavParts {
    QByteArray fmt;
    QByteArray data;
    bool ok = false;
};

// The "fmt " block and the data of a WAV file, read through our RIFF reader.
inline WavParts ReadWav(const QString& path)
{
    WavParts parts;
    auto file = audio::RiffFile::Open(path, audio::MMIO_READ);
    if (!file)
        return parts;
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    if (file->Descend(riff, nullptr, audio::MMIO_FINDRIFF) != 0)
        return parts;
    const int64_t first = file->Tell();
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    if (file->Descend(fmt, &riff, audio::MMIO_FINDCHUNK) != 0)
        return parts;
    parts.fmt.resize(static_cast<int>(fmt.cksize));
    file->Read(parts.fmt.data(), static_cast<int32_t>(fmt.cksize));
    file->Seek(first, audio::kSeekSet);
    audio::ChunkInfo data;
    data.ckid = audio::kDataId;
    if (file->Descend(data, &riff, audio::MMIO_FINDCHUNK) != 0)
        return parts;
    parts.data.resize(static_cast<int>(data.cksize));
    const int32_t n = file->Read(parts.data.data(), static_cast<int32_t>(data.cksize));
    parts.data.resize(std::max(n, 0));
    parts.ok = true;
    return parts;
}

// Writes a WAV file of a format block and data through our RIFF writer.
inline void WriteWav(const QString& path, const QByteArray& fmtBlock, const QByteArray& data)
{
    audio::MmioInfo info;
    info.cchBuffer = 4096;
    auto file = audio::RiffFile::Open(path, audio::MMIO_READWRITE | audio::MMIO_CREATE | audio::MMIO_ALLOCBUF, &info);
    ASSERT_TRUE(file);
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    ASSERT_EQ(file->CreateChunk(riff, audio::MMIO_CREATERIFF), 0);
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    ASSERT_EQ(file->CreateChunk(fmt), 0);
    ASSERT_EQ(file->Write(fmtBlock.constData(), static_cast<int32_t>(fmtBlock.size())), fmtBlock.size());
    ASSERT_EQ(file->Ascend(fmt), 0);
    audio::ChunkInfo chunk;
    chunk.ckid = audio::kDataId;
    ASSERT_EQ(file->CreateChunk(chunk), 0);
    ASSERT_EQ(file->Write(data.constData(), static_cast<int32_t>(data.size())), data.size());
    ASSERT_EQ(file->Ascend(chunk), 0);
    ASSERT_EQ(file->Ascend(riff), 0);
    ASSERT_EQ(file->Close(), 0);
}

inline std::vector<int16_t> Samples16(const QByteArray& bytes)
{
    std::vector<int16_t> s(static_cast<size_t>(bytes.size() / 2));
    std::memcpy(s.data(), bytes.constData(), s.size() * 2);
    return s;
}

struct Converted {
    QByteArray bytes;
    int32_t openResult = -1;
    int32_t lastResult = 0;
};

// Pushes `data` through a stream from `sourceFormat` to `destFormat` in pieces of `piece`
// bytes (the stream's source buffer sized for them), then takes what the stream still holds.
inline Converted ConvertThrough(const QByteArray& sourceFormat, const QByteArray& destFormat, const QByteArray& data,
                                int piece, bool finish = true, int capacity = 0)
{
    Converted result;
    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = piece;
    result.openResult = MultimediaAPI::OpenConversionStream(
        stream, reinterpret_cast<const uint8_t*>(sourceFormat.constData()), static_cast<size_t>(sourceFormat.size()),
        reinterpret_cast<const uint8_t*>(destFormat.constData()), static_cast<size_t>(destFormat.size()));
    if (result.openResult != 0) {
        MultimediaAPI::CloseConversionStream(stream);
        return result;
    }
    const int room = capacity > 0 ? capacity : std::max(piece, stream.DestBufferSize);
    std::vector<uint8_t> buffer(static_cast<size_t>(std::max(room, piece)));
    for (int at = 0; at < data.size(); at += piece) {
        const int n = std::min(piece, static_cast<int>(data.size()) - at);
        std::memcpy(buffer.data(), data.constData() + at, static_cast<size_t>(n));
        int32_t count = n;
        result.lastResult = MultimediaAPI::UseConversionStream(stream, buffer.data(), count, room);
        if (result.lastResult != 0)
            break;
        result.bytes.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    if (finish && result.lastResult == 0) {
        for (int round = 0; round < 100000; ++round) {
            int32_t count = 0;
            result.lastResult = MultimediaAPI::FinishConversionStream(stream, buffer.data(), count, room);
            if (result.lastResult != 0 || count == 0)
                break;
            result.bytes.append(reinterpret_cast<const char*>(buffer.data()), count);
        }
    }
    MultimediaAPI::CloseConversionStream(stream);
    return result;
}

} // namespace audiotest
