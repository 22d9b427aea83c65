/*
 * Checks the player's trace log through ControlTrace, which keeps a file name and a numeric level,
 * and through the free AppendTraceLine, which takes the file name at each call. The tests write a
 * line and read the file back as raw bytes, so line ends and encoding count as well as the text.
 * Files that get written live in a QTemporaryDir, removed when it leaves scope. The last test
 * comes in through MultimediaAPI, whose caller record carries the trace file's name.
 */
#include "controls/player/GlissTrace.h"

#include "platform/audio/MultimediaAPI.h"
#include "platform/vbrt/Format.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Glissey;

namespace {

// A file that cannot be opened reads as empty, so a lost trace line shows as a failed comparison
// in the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

struct LevelCase {
    int32_t level;
    bool basic, medium, full;
};

class TraceLevels : public ::testing::TestWithParam<LevelCase> {};

// Nothing is written here; the name only fills the argument. The cases sit on both sides of the
// thresholds: 15 is still just Basic, 100 is Medium as well, 254 is not yet Full and 300 is. A
// level of -1 gives Basic alone, so Basic means anything but dmOff.
TEST_P(TraceLevels, ClassesFollowTheLevelAsANumber)
{
    const LevelCase c = GetParam();
    ControlTrace trace;
    trace.SetDebugFile(QStringLiteral("/tmp/none.txt"), c.level);
    EXPECT_EQ(trace.DebugMode(), c.level);
    EXPECT_EQ(trace.Basic(), c.basic);
    EXPECT_EQ(trace.Medium(), c.medium);
    EXPECT_EQ(trace.Full(), c.full);
}

INSTANTIATE_TEST_SUITE_P(Levels, TraceLevels,
                         ::testing::Values(LevelCase{dmOff, false, false, false},
                                           LevelCase{dmBasic, true, false, false}, LevelCase{5, true, false, false},
                                           LevelCase{15, true, false, false}, LevelCase{dmMedium, true, true, false},
                                           LevelCase{100, true, true, false}, LevelCase{254, true, true, false},
                                           LevelCase{dmFull, true, true, true}, LevelCase{300, true, true, true},
                                           LevelCase{-1, true, false, false}));

TEST(ControlTrace, DebugFileLetReplacesTheLevel)
{
    ControlTrace trace;
    EXPECT_TRUE(trace.DebugFile().isEmpty());
    EXPECT_EQ(trace.DebugMode(), dmOff);
    trace.SetDebugFile(QStringLiteral("/tmp/a.txt"), dmFull);
    EXPECT_EQ(trace.DebugMode(), dmFull);
    // A name given alone picks the level too: dmBasic for a name, dmOff for an empty one. The
    // dmFull set before is gone.
    trace.SetDebugFileName(QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(trace.DebugFile(), QStringLiteral("/tmp/b.txt"));
    EXPECT_EQ(trace.DebugMode(), dmBasic);
    trace.SetDebugFileName(QString());
    EXPECT_EQ(trace.DebugMode(), dmOff);
}

TEST(ControlTrace, EmptyNameWritesNothingWhateverTheLevel)
{
    QTemporaryDir dir;
    ControlTrace trace;
    // Name and level given together are stored as they are: dmFull stays, and the empty name alone
    // must stop the write.
    trace.SetDebugFile(QString(), dmFull);
    EXPECT_EQ(trace.DebugMode(), dmFull);
    trace.Write(QStringLiteral("lost"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(ControlTrace, LineIsDateTimeBlankTextCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    ControlTrace trace;
    trace.SetDebugFileName(path);
    trace.Write(QStringLiteral("Start Function OpenAudio(x.wav)"));
    trace.Write(QString::fromUtf8("Caf\u00e9 \u20ac"));
    const QByteArray bytes = readAll(path);
    const QList<QByteArray> lines = bytes.split('\n');
    // Two lines ending in CR LF split at LF into three parts: each line with its CR, then an empty
    // rest.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].isEmpty());
    static const QRegularExpression form(QStringLiteral("^(.+) (\\d\\d):(\\d\\d):(\\d\\d) (.*)\r$"));
    const QRegularExpressionMatch first = form.match(QString::fromLatin1(lines[0]));
    ASSERT_TRUE(first.hasMatch()) << lines[0].constData();
    const QString today = vbrt::Format(QDate::currentDate(), QStringLiteral("ddddd"));
    // The line may be stamped just before midnight and checked just after it, so yesterday's date
    // passes too.
    const QString yesterday = vbrt::Format(QDate::currentDate().addDays(-1), QStringLiteral("ddddd"));
    EXPECT_TRUE(first.captured(1) == today || first.captured(1) == yesterday) << first.captured(1).toStdString();
    EXPECT_LT(first.captured(2).toInt(), 24);
    EXPECT_EQ(first.captured(5), QStringLiteral("Start Function OpenAudio(x.wav)"));
    // Windows-1252, not UTF-8.
    EXPECT_TRUE(lines[1].endsWith(QByteArray("Caf\xE9 \x80\r")));
}

TEST(ControlTrace, SizeCapDeletesOnlyAFileLongerThanTheCap)
{
    struct Case {
        qint64 size;
        bool kept;
    };
    // The neighbouring sizes pin the limit to the byte: 1258291 is the largest file kept, 1258292
    // the smallest deleted. The size counts before the new line goes in, since 1258291 plus that
    // line is over the limit and the file still stays.
    for (const Case c : {Case{1258291, true}, Case{1258292, false}, Case{0, true}}) {
        SCOPED_TRACE(c.size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trace.txt"));
        writeFile(path, QByteArray(c.size, 'x'));
        ControlTrace trace;
        trace.SetDebugFileName(path);
        trace.Write(QStringLiteral("next"));
        const QByteArray bytes = readAll(path);
        if (c.kept) {
            EXPECT_EQ(bytes.left(c.size), QByteArray(c.size, 'x'));
            EXPECT_TRUE(bytes.mid(c.size).endsWith(" next\r\n"));
        } else {
            EXPECT_FALSE(bytes.startsWith('x'));
            EXPECT_TRUE(bytes.endsWith(" next\r\n"));
            EXPECT_EQ(bytes.count('\n'), 1);
        }
    }
}

TEST(ControlTrace, MissingFolderLosesTheLineSilently)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no such folder/trace.txt"));
    ControlTrace trace;
    trace.SetDebugFile(path, dmFull);
    trace.Write(QStringLiteral("lost"));
    AppendTraceLine(path, true, QStringLiteral("lost too"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no such folder"))));
}

TEST(ControlTrace, LinkInTheFilesPlaceIsNotFollowed)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere.txt"));
    writeFile(target, "kept\n");
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    // trace.txt is now a link, so a plain append to it would land in elsewhere.txt.
    ASSERT_TRUE(QFile::link(target, path));
    ControlTrace trace;
    trace.SetDebugFileName(path);
    trace.Write(QStringLiteral("lost"));
    EXPECT_EQ(readAll(target), QByteArray("kept\n"));
}

TEST(AppendTraceLine, StampOptionalNoCapEmptyNameIgnored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    // Longer than the size at which ControlTrace deletes a file, yet AppendTraceLine must add to
    // it.
    writeFile(path, QByteArray(1258300, 'x'));
    AppendTraceLine(path, false, QStringLiteral("Free Mem: Address: 1F00"));
    QByteArray bytes = readAll(path);
    // The text has 23 characters and CR LF adds 2; a time stamp would make it longer.
    EXPECT_EQ(bytes.size(), 1258300 + 25);
    EXPECT_TRUE(bytes.endsWith("xFree Mem: Address: 1F00\r\n"));
    AppendTraceLine(path, true, QStringLiteral("stamped"));
    bytes = readAll(path);
    // The final CR LF begins at size - 2, so the backward search starts one byte earlier and finds
    // the end of the line before; + 2 steps over that to the last line.
    const QByteArray last = bytes.mid(bytes.lastIndexOf("\r\n", bytes.size() - 3) + 2);
    static const QRegularExpression stamped(QStringLiteral("^.+ \\d\\d:\\d\\d:\\d\\d stamped\r\n$"));
    EXPECT_TRUE(stamped.match(QString::fromLatin1(last)).hasMatch()) << last.constData();
    AppendTraceLine(QString(), true, QStringLiteral("nowhere"));
}

TEST(AppendTraceLine, ConversionStreamBufferLinesReachTheNamedFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("streams.txt"));
    MultimediaAPI::Caller caller;
    caller.controlLibrary = true;
    caller.traceFile = path;
    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 8820;
    const audio::WaveFormat pcm = audio::MakePcmFormat(2, 44100);
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, pcm, pcm, caller), 0);
    EXPECT_EQ(MultimediaAPI::CloseConversionStream(stream, caller), 0);
    const QString text = QString::fromLatin1(readAll(path));
    // Without the multiline option ^ matches only at the start of the text, so the allocation must
    // be the file's first line. The size logged is twice the SourceBufferSize given: 2 * 8820 =
    // 17640.
    static const QRegularExpression allocated(
        QStringLiteral("^.+ \\d\\d:\\d\\d:\\d\\d Alloc Source Buffer        Size: 17640\r\n"));
    EXPECT_TRUE(allocated.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Free Mem: Address: "))) << text.toStdString();

    // Without a name nothing is written anywhere.
    caller.traceFile.clear();
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, pcm, pcm, caller), 0);
    EXPECT_EQ(MultimediaAPI::CloseConversionStream(stream, caller), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"streams.txt"});
}
