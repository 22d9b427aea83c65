// The RIFF access: chunks written with sizes and pad bytes (read back by sndfile-info), searches
// by id within a parent, sizes past the end of the file, and buffered reads and writes that
// agree with the file whatever the buffer size.

#include "AudioTestSupport.h"

#include "platform/audio/Riff.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace audiotest;
using audio::ChunkInfo;
using audio::RiffFile;

namespace {

std::unique_ptr<RiffFile> CreateFile(const QString& path, int32_t buffer = 64)
{
    audio::MmioInfo info;
    info.cchBuffer = buffer;
    return RiffFile::Open(path, audio::MMIO_READWRITE | audio::MMIO_CREATE | audio::MMIO_ALLOCBUF, &info);
}

// Writes RIFF WAVE with a PCM fmt, an odd-sized "cart"-like chunk and a data chunk of `dataBytes`.
void WriteSample(const QString& path, int dataBytes, int32_t buffer)
{
    auto file = CreateFile(path, buffer);
    ASSERT_TRUE(file);
    ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    ASSERT_EQ(file->CreateChunk(riff, audio::MMIO_CREATERIFF), 0);
    ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    ASSERT_EQ(file->CreateChunk(fmt), 0);
    const QByteArray f = PcmFmt(1, 8000, 8);
    ASSERT_EQ(file->Write(f.constData(), 16), 16);
    ASSERT_EQ(file->Ascend(fmt), 0);
    ChunkInfo note;
    note.ckid = audio::StringToFourCC("note");
    ASSERT_EQ(file->CreateChunk(note), 0);
    ASSERT_EQ(file->Write("abc", 3), 3);
    ASSERT_EQ(file->Ascend(note), 0);
    EXPECT_EQ(note.cksize, 3u);
    ChunkInfo data;
    data.ckid = audio::kDataId;
    ASSERT_EQ(file->CreateChunk(data), 0);
    QByteArray samples(dataBytes, '\0');
    for (int i = 0; i < dataBytes; ++i)
        samples[i] = static_cast<char>(128 + (i % 50));
    ASSERT_EQ(file->Write(samples.constData(), dataBytes), dataBytes);
    ASSERT_EQ(file->Ascend(data), 0);
    ASSERT_EQ(file->Ascend(riff), 0);
    ASSERT_EQ(file->Close(), 0);
}

} // namespace

TEST(Riff, WritesSizesAndPadBytesThatSndfileInfoReads)
{
    struct Case {
        int dataBytes;
        int32_t buffer;
    };
    for (const Case c : {Case{1001, 64}, Case{1000, 7}, Case{4097, 0}, Case{0, 16}}) {
        SCOPED_TRACE(c.dataBytes);
        const QString path = InTestDir(QStringLiteral("sample%1.wav").arg(c.dataBytes));
        WriteSample(path, c.dataBytes, c.buffer);
        const QByteArray bytes = FileBytes(path);
        const int pad = c.dataBytes & 1;
        // 12 + fmt (8 + 16) + note (8 + 3 + pad 1) + data (8 + n + pad)
        const int length = 12 + 24 + 12 + 8 + c.dataBytes + pad;
        ASSERT_EQ(bytes.size(), length);
        EXPECT_EQ(bytes.mid(4, 4), Le32(static_cast<uint32_t>(length - 8)));
        EXPECT_EQ(bytes.at(36 + 8 + 3), '\0'); // the note's pad byte
        EXPECT_EQ(bytes.mid(48, 8), QByteArray("data") + Le32(static_cast<uint32_t>(c.dataBytes)));
        if (pad != 0) {
            EXPECT_EQ(bytes.at(length - 1), '\0');
        }
        const QString info = Tool(QStringLiteral("sndfile-info"), {path});
        EXPECT_TRUE(info.contains(QStringLiteral("RIFF : %1").arg(length - 8))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("fmt  : 16"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("data : %1").arg(c.dataBytes))) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("note : 3"))) << info.toStdString();
    }
}

TEST(Riff, DescendFindsChunksInsideTheirParentOnly)
{
    const QString path = InTestDir(QStringLiteral("order.wav"));
    // data before fmt, then a chunk after the RIFF form that must not be found inside it.
    const QByteArray form = RiffForm(Chunk("data", QByteArray(5, 'x')) + Chunk("fmt ", PcmFmt(1, 8000, 8)));
    WriteBytes(path, form + Chunk("junk", "zz"));
    auto file = RiffFile::Open(path, audio::MMIO_READ);
    ASSERT_TRUE(file);
    ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    ASSERT_EQ(file->Descend(riff, nullptr, audio::MMIO_FINDRIFF), 0);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(file->Tell(), 12);
    ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    ASSERT_EQ(file->Descend(fmt, &riff, audio::MMIO_FINDCHUNK), 0);
    EXPECT_EQ(fmt.dwDataOffset, 12u + 8 + 5 + 1 + 8);
    EXPECT_EQ(fmt.cksize, 16u);
    ASSERT_EQ(file->Ascend(fmt), 0);
    // From the end of fmt a data chunk is not found (it comes first); from the form's start it is.
    ChunkInfo data;
    data.ckid = audio::kDataId;
    EXPECT_EQ(file->Descend(data, &riff, audio::MMIO_FINDCHUNK), audio::MMIOERR_CHUNKNOTFOUND);
    ChunkInfo junk;
    junk.ckid = audio::StringToFourCC("junk");
    EXPECT_EQ(file->Descend(junk, &riff, audio::MMIO_FINDCHUNK), audio::MMIOERR_CHUNKNOTFOUND);
    ASSERT_EQ(file->Seek(riff.dwDataOffset + 4, audio::kSeekSet), 12);
    ASSERT_EQ(file->Descend(data, &riff, audio::MMIO_FINDCHUNK), 0);
    EXPECT_EQ(data.cksize, 5u);
    char five[6] = {};
    EXPECT_EQ(file->Read(five, 5), 5);
    EXPECT_STREQ(five, "xxxxx");
    // Outside the form (no parent) the trailing chunk is there.
    ASSERT_EQ(file->Seek(form.size(), audio::kSeekSet), form.size());
    EXPECT_EQ(file->Descend(junk, nullptr, audio::MMIO_FINDCHUNK), 0);
}

TEST(Riff, DamagedFilesNeitherHangNorReadPastTheEnd)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t fmtResult;
    };
    const QByteArray fmt = Chunk("fmt ", PcmFmt(1, 8000, 8));
    const Case cases[] = {
        {"no RIFF", Chunk("RIFX", QByteArray("WAVE") + fmt), audio::MMIOERR_CHUNKNOTFOUND},
        {"another form", RiffForm(fmt, "AVI "), audio::MMIOERR_CHUNKNOTFOUND},
        {"cut header", QByteArray("RIFF\x10\0\0\0WAVEfm", 14), audio::MMIOERR_CHUNKNOTFOUND},
        {"size past the end", RiffForm(Chunk("LIST", "abcd", 0x7FFFFFF0) + fmt), audio::MMIOERR_CHUNKNOTFOUND},
        {"largest size", RiffForm(Chunk("junk", "ab", 0xFFFFFFFF) + fmt), audio::MMIOERR_CHUNKNOTFOUND},
        {"form size past the end", Chunk("RIFF", QByteArray("WAVE") + fmt, 0x7FFFFFFF), 0},
        {"empty form", QByteArray("RIFF\x04\0\0\0WAVE", 12), audio::MMIOERR_CHUNKNOTFOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("damaged.wav"));
        WriteBytes(path, c.bytes);
        auto file = RiffFile::Open(path, audio::MMIO_READ);
        ASSERT_TRUE(file);
        ChunkInfo riff;
        riff.fccType = audio::kWaveId;
        const int32_t rc = file->Descend(riff, nullptr, audio::MMIO_FINDRIFF);
        if (rc != 0) {
            EXPECT_EQ(rc, c.fmtResult);
            continue;
        }
        ChunkInfo f;
        f.ckid = audio::kFmtId;
        EXPECT_EQ(file->Descend(f, &riff, audio::MMIO_FINDCHUNK), c.fmtResult);
        // A read at a chunk that reaches past the end gives only the bytes the file holds.
        char buffer[64];
        ASSERT_EQ(file->Seek(0, audio::kSeekEnd), c.bytes.size());
        EXPECT_EQ(file->Read(buffer, 64), 0);
        ASSERT_EQ(file->Seek(-3, audio::kSeekEnd), c.bytes.size() - 3);
        EXPECT_EQ(file->Read(buffer, 64), 3);
        EXPECT_EQ(file->Seek(-1, audio::kSeekSet), -1);
    }
}

TEST(Riff, BufferedWritesAndReadsAgreeWithTheFile)
{
    // Writes at scattered positions through buffers of several sizes; the file and the reads
    // through the buffer both hold what a plain byte array holds.
    for (int32_t bufferSize : {0, 1, 5, 64, 100000}) {
        SCOPED_TRACE(bufferSize);
        const QString path = InTestDir(QStringLiteral("scatter.bin"));
        QFile::remove(path);
        auto file = CreateFile(path, bufferSize);
        ASSERT_TRUE(file);
        QByteArray expected;
        auto put = [&](int64_t at, const QByteArray& bytes) {
            ASSERT_EQ(file->Seek(at, audio::kSeekSet), at);
            ASSERT_EQ(file->Write(bytes.constData(), static_cast<int32_t>(bytes.size())), bytes.size());
            if (expected.size() < at + bytes.size())
                expected.resize(static_cast<int>(at + bytes.size()), '\0');
            expected.replace(static_cast<int>(at), bytes.size(), bytes);
        };
        put(0, QByteArray(300, 'a'));
        put(10, "hello");
        put(295, "0123456789");
        put(150, QByteArray(70, 'b'));
        put(400, "tail"); // past the end: the gap reads as zero bytes
        put(3, "x");
        EXPECT_EQ(file->FileSize(), expected.size());
        QByteArray back(expected.size(), '?');
        ASSERT_EQ(file->Seek(0, audio::kSeekSet), 0);
        int got = 0;
        while (got < back.size()) {
            const int32_t n =
                file->Read(back.data() + got, std::min<int32_t>(13, static_cast<int32_t>(back.size() - got)));
            ASSERT_GT(n, 0);
            got += n;
        }
        EXPECT_EQ(back, expected);
        ASSERT_EQ(file->Close(), 0);
        EXPECT_EQ(FileBytes(path), expected);
        EXPECT_EQ(file->Read(back.data(), 1), -1);
    }
}

TEST(Riff, OpenFailuresGiveTheirCodes)
{
    audio::MmioInfo info;
    EXPECT_FALSE(RiffFile::Open(InTestDir(QStringLiteral("missing.wav")), audio::MMIO_READ, &info));
    EXPECT_EQ(info.wErrorRet, audio::MMIOERR_FILENOTFOUND);
    EXPECT_FALSE(RiffFile::Open(InTestDir(QStringLiteral("nofolder/x.wav")), audio::MMIO_READ, &info));
    EXPECT_EQ(info.wErrorRet, audio::MMIOERR_FILENOTFOUND);
    EXPECT_FALSE(RiffFile::Open(QDir::currentPath(), audio::MMIO_READ, &info));
    EXPECT_EQ(info.wErrorRet, audio::MMIOERR_CANNOTOPEN);
    // A pipe in a file's place is refused, not waited on.
    const QString pipe = InTestDir(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(RiffFile::Open(pipe, audio::MMIO_READ, &info));
    EXPECT_EQ(info.wErrorRet, audio::MMIOERR_CANNOTOPEN);
    audio::WaveFormat format;
    int32_t dataSize = 0;
    EXPECT_EQ(MultimediaAPI::ReadWaveFormat(pipe, format, dataSize), -1);
    // A new file is created exclusively: an existing file or a link in its place is refused.
    const QString taken = InTestDir(QStringLiteral("taken.wav"));
    WriteBytes(taken, "x");
    EXPECT_FALSE(RiffFile::Open(taken, audio::MMIO_READWRITE | audio::MMIO_CREATENEW, &info));
    EXPECT_EQ(info.wErrorRet, audio::MMIOERR_ACCESSDENIED);
    const QString link = InTestDir(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(taken, link));
    EXPECT_FALSE(RiffFile::Open(link, audio::MMIO_READWRITE | audio::MMIO_CREATE, &info));
    EXPECT_EQ(FileBytes(taken), QByteArray("x"));
    // A file opened for reading is not written.
    auto reader = RiffFile::Open(taken, audio::MMIO_READ);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Write("y", 1), -1);
}

TEST(Riff, FourCCs)
{
    EXPECT_EQ(audio::StringToFourCC("fmt"), audio::kFmtId);
    EXPECT_EQ(audio::StringToFourCC("data"), audio::kDataId);
    EXPECT_EQ(audio::StringToFourCC("datalong"), audio::kDataId);
    EXPECT_EQ(audio::FourCCText(audio::kRiffId), QStringLiteral("RIFF"));
}

TEST(Riff, AFileCutWhileItIsReadEndsTheData)
{
    const QString path = InTestDir(QStringLiteral("cut.bin"));
    WriteBytes(path, QByteArray(10000, 'a'));
    audio::MmioInfo info;
    info.cchBuffer = 1024;
    auto file = RiffFile::Open(path, audio::MMIO_READ | audio::MMIO_ALLOCBUF, &info);
    ASSERT_TRUE(file);
    char buffer[4000];
    ASSERT_EQ(file->Read(buffer, 1500), 1500);
    ASSERT_TRUE(QFile::resize(path, 2000));
    // What the buffer still holds (up to 2048) comes, then the end: no read waits or fails.
    EXPECT_EQ(file->Read(buffer, 4000), 548);
    EXPECT_EQ(file->Read(buffer, 4000), 0);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(file->Read(buffer, 4000), 0);
    EXPECT_EQ(file->Close(), 0);
}

TEST(Riff, AWriteTheDiskRefusesIsReported)
{
    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const QString path = InTestDir(QStringLiteral("full.wav"));
    {
        // Unbuffered: the failing write returns -1 and the position stays.
        auto file = RiffFile::Open(path, audio::MMIO_READWRITE | audio::MMIO_CREATE);
        ASSERT_TRUE(file);
        const QByteArray block(3000, 'x');
        EXPECT_EQ(file->Write(block.constData(), 3000), 3000);
        EXPECT_EQ(file->Write(block.constData(), 3000), -1);
        EXPECT_EQ(file->Tell(), 3000);
        EXPECT_EQ(file->Close(), 0);
    }
    {
        // Buffered: the write that moves the buffer on fails, and so does the close.
        auto file = CreateFile(path, 8192);
        ASSERT_TRUE(file);
        const QByteArray block(6000, 'x');
        EXPECT_EQ(file->Write(block.constData(), 6000), 6000);
        EXPECT_EQ(file->Write(block.constData(), 6000), -1);
        EXPECT_EQ(file->Tell(), 6000);
        EXPECT_EQ(file->FileSize(), 6000);
        EXPECT_EQ(file->Close(), audio::MMIOERR_CANNOTWRITE);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
}
