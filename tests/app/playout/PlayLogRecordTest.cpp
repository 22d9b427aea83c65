/*
 * Checks the 512-byte play record from both sides: bytes the C++ code encodes are compared at
 * fixed offsets and read by a Python script, and a file the script writes is read back in C++.
 * Agreement between the two rests on the layout in the script's format string, so a changed field
 * must be changed there too. The remaining tests cover damaged numbers, a missing file, texts read
 * as numbers, the hardware line bits and the name of a day's file.
 */
#include "app/playout/PlayLogRecord.h"

#include "app/scheduling/RecordFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Belvora_PlayLog;

namespace {

// A second reader and writer of the day play log, written from the record's layout alone.
const char* kPlayLogScript = R"PY(
import struct, sys, math
FMT = '<32s20s8si300shffh8sd20s30s30s40s'
assert struct.calcsize(FMT) == 512
def text(b): return b.decode('cp1252').rstrip(' ')
if sys.argv[1] == 'read':
    data = open(sys.argv[2], 'rb').read()
    for i in range(len(data) // 512):
        f = struct.unpack(FMT, data[i * 512:(i + 1) * 512])
        hw = [n for n in range(1, 301) if f[14][(n - 1) // 8] >> ((n - 1) % 8) & 1]
        print('|'.join([text(f[0]), text(f[1]), text(f[2]), str(f[3]), text(f[4][0:20]), str(f[5]),
                        repr(f[6]), repr(f[7]), str(f[8]), text(f[9]), repr(f[10]), text(f[11]),
                        text(f[12]), text(f[13]), ','.join(map(str, hw))]))
else:
    def rec(cart, login, day, flags, start, played, ref, hw):
        lines = bytearray(40)
        for n in hw: lines[(n - 1) // 8] |= 1 << ((n - 1) % 8)
        return struct.pack(FMT, cart.encode('cp1252').ljust(32), login.encode('cp1252').ljust(20),
                           day.encode().ljust(8), flags, b'Jingle \xe9t\xe9'.ljust(20) + b' ' * 280, 3,
                           start, played, 7, b'jo'.ljust(8), float('nan'), ref.encode().ljust(20),
                           b' ' * 30, b' ' * 30, bytes(lines))
    out = rec('  42  ', 'Ren\xe9e', '46376', 1, 3600.5, 29.5, ' 77', [1, 300])
    out += rec('7', '', '46377', 0x1001, float('inf'), float('-nan'), 'x', [])
    out += b'\x01' * 200  # a record cut short by a crash
    open(sys.argv[2], 'wb').write(out)
)PY";

// The script goes in through -c, so the first argument given here is its sys.argv[1], the mode. A
// failed run is recorded with EXPECT and the test goes on with whatever was printed, which is why
// callers check the line count or file size before using the result.
QString RunScript(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(kPlayLogScript)} + arguments);
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Several tests compare against these exact values, so a change here must be followed in the
// expected bytes and in the expected lines of the Python reader. The ë shows the code page at
// work: it must become the single byte EB.
PlayLogRecord SamplePlay()
{
    PlayLogRecord play;
    play.CartNumberText = QStringLiteral("1234");
    play.LoginName = QStringLiteral("Zoë");
    play.PlayDayText = QStringLiteral("46376");
    play.PlayFlags = kPlayedOnAir;
    Belvora_Cart_Routines::CartRecord cart = Belvora_Cart_Routines::BlankCart();
    cart.Description[0] = QStringLiteral("Summer Sale").leftJustified(50);
    // The cart travels inside the play record in its own 300-byte file form, from offset 64 to
    // 363.
    play.Cart = Belvora_Cart_Routines::CartToFileRecord(cart);
    play.PlayerNumber = 2;
    // Both this and 29.5 are exact in a 32-bit float, so the script prints them without rounding
    // digits.
    play.StartTimeOfDay = 45296.25f;
    play.SecondsPlayed = 29.5f;
    play.ComputerNumber = 3;
    play.ShortUserName = QStringLiteral("zo");
    play.MazzleReference = 12345.0;
    play.PlayReference = QStringLiteral("991");
    play.ExtraText1 = QStringLiteral("extra one");
    play.SetHardwareLine(1, true);
    play.SetHardwareLine(3, true);
    play.SetHardwareLine(300, true);
    return play;
}

TEST(PlayLogRecord, FieldsLieAtTheirOffsets)
{
    const QByteArray bytes = SamplePlay().Encode();
    ASSERT_EQ(bytes.size(), 512);
    EXPECT_EQ(bytes.mid(0, 32), QByteArray("1234").leftJustified(32, ' '));
    EXPECT_EQ(bytes.mid(32, 20), QByteArray("Zo\xeb").leftJustified(20, ' '));
    EXPECT_EQ(bytes.mid(52, 8), QByteArray("46376   "));
    EXPECT_EQ(bytes.mid(60, 4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_EQ(bytes.mid(64, 20), QByteArray("Summer Sale").leftJustified(20, ' '));
    EXPECT_EQ(bytes.mid(364, 2), QByteArray("\x02\x00", 2));
    EXPECT_EQ(bytes.mid(366, 4), QByteArray("\x40\xf0\x30\x47", 4)); // 45296.25 as a Single
    EXPECT_EQ(bytes.mid(374, 2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(bytes.mid(376, 8), QByteArray("zo      "));
    EXPECT_EQ(bytes.mid(392, 20), QByteArray("991").leftJustified(20, ' '));
    EXPECT_EQ(bytes.mid(412, 30), QByteArray("extra one").leftJustified(30, ' '));
    EXPECT_EQ(bytes.mid(472, 2), QByteArray("\x05\x00", 2));
    EXPECT_EQ(bytes.at(472 + 37), char(0x08)); // line 300: bit 3 of byte 37
    // Decoding and encoding again must give back the same 512 bytes, which also covers the fields
    // not compared one by one above.
    EXPECT_EQ(PlayLogRecord::Decode(bytes).Encode(), bytes);
}

TEST(PlayLogRecord, ASecondReaderReadsWhatIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20261220.PLY"));
    {
        // The inner block ends the RecordFile's life before Python opens the path. Records are
        // numbered from 1, so the second write lands at byte 512.
        RecordFile file;
        ASSERT_EQ(file.Open(path, kPlayLogRecordLength, RecordSharing::Shared), 0);
        PlayLogRecord play = SamplePlay();
        file.Write(1, play.Encode());
        play.CartNumberText = QStringLiteral("5");
        play.StartTimeOfDay = std::numeric_limits<float>::quiet_NaN(); // never written as such
        play.HardwareLines = {};
        file.Write(2, play.Encode());
    }
    const QStringList lines = RunScript({QStringLiteral("read"), path}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The empty column before the line list is the second extra text, which the sample leaves
    // unset.
    EXPECT_EQ(lines[0],
              QStringLiteral("1234|Zoë|46376|1|Summer Sale|2|45296.25|29.5|3|zo|12345.0|991|extra one||1,3,300"));
    // The start time set to not-a-number arrives as 0.0, and with no hardware lines the last
    // column is empty as well.
    EXPECT_EQ(lines[1], QStringLiteral("5|Zoë|46376|1|Summer Sale|2|0.0|29.5|3|zo|12345.0|991|extra one||"));
}

TEST(PlayLogRecord, ReadsWholeRecordsOfAFileAnotherWriterMade)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("day.PLY"));
    RunScript({QStringLiteral("write"), path});
    // Two whole records of 512 bytes and 200 bytes of a third; this also shows that the script ran
    // to its end.
    ASSERT_EQ(QFileInfo(path).size(), 1024 + 200);

    std::vector<PlayLogRecord> plays;
    ASSERT_EQ(ReadPlayLog(path, plays), 0);
    ASSERT_EQ(plays.size(), 2u); // the part record at the end is left out
    EXPECT_EQ(plays[0].CartNumber(), 42);
    EXPECT_EQ(plays[0].LoginName.trimmed(), QStringLiteral("Renée"));
    EXPECT_EQ(plays[0].PlayDay(), 46376);
    EXPECT_TRUE(plays[0].TakenByImport());
    EXPECT_FLOAT_EQ(plays[0].StartTimeOfDay, 3600.5f);
    EXPECT_FLOAT_EQ(plays[0].SecondsPlayed, 29.5f);
    EXPECT_EQ(plays[0].PlayerNumber, 3);
    EXPECT_EQ(plays[0].ComputerNumber, 7);
    EXPECT_EQ(plays[0].MazzleReference, 0.0); // not a number: read as 0
    EXPECT_EQ(plays[0].PlayReferenceNumber(), 77.0);
    EXPECT_EQ(plays[0].HardwareLinesText(), QStringLiteral("1, 300"));
    EXPECT_EQ(Belvora_Cart_Routines::FileRecordToCart(plays[0].Cart).Description[0].trimmed(),
              QStringLiteral("Jingle été"));
    // The short name in this record is "jo", so a filled login name takes precedence over it.
    EXPECT_EQ(plays[0].UserName(), QStringLiteral("Renée"));

    EXPECT_EQ(plays[1].CartNumber(), 7);
    EXPECT_TRUE(plays[1].PlayedOnAir());
    EXPECT_FALSE(plays[1].TakenByImport());   // bit 12 set
    EXPECT_EQ(plays[1].StartTimeOfDay, 0.0f); // infinite: read as 0
    EXPECT_EQ(plays[1].SecondsPlayed, 0.0f);
    // Both are known as damaged (a reference that is no number is not).
    EXPECT_TRUE(plays[0].TimeAndLengthFinite);
    EXPECT_FALSE(plays[1].TimeAndLengthFinite);
    EXPECT_EQ(plays[1].UserName(), QStringLiteral("jo")); // blank login: the short name
    EXPECT_EQ(plays[1].HardwareLinesText(), QString());
}

TEST(PlayLogRecord, AMissingDayGivesTheFileErrorAndNoRecords)
{
    QTemporaryDir dir;
    // Starting with three records shows that a failed read empties the caller's list and does not
    // leave old plays in it.
    std::vector<PlayLogRecord> plays(3);
    EXPECT_EQ(ReadPlayLog(dir.filePath(QStringLiteral("none.PLY")), plays), 53);
    EXPECT_TRUE(plays.empty());
    // Trying to read a missing day must not create its file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.PLY"))));
}

TEST(PlayLogRecord, TextsReadAsTheNumberTheyBeginWith)
{
    struct Case {
        const char* text;
        int32_t number;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "42abc" gives 42. Halves go to the even neighbour: 42.5 gives 42 but 43.5 gives 44. Values
    // too large for the result give 0, and &H starts a hexadecimal number.
    const Case cases[] = {
        {"  42  ", 42}, {"", 0},      {"    ", 0},  {"abc", 0},         {"42abc", 42},
        {"42.5", 42},   {"43.5", 44}, {"1e400", 0}, {"99999999999", 0}, {"&H10", 16},
    };
    for (const Case& c : cases) {
        PlayLogRecord play;
        play.CartNumberText = QString::fromLatin1(c.text);
        play.PlayDayText = QString::fromLatin1(c.text);
        // The cart number is read after a round trip, so its text carries the padding of the file
        // field. The day is read from the record directly: its field has 8 bytes, too few for the
        // 11-digit case.
        EXPECT_EQ(PlayLogRecord::Decode(play.Encode()).CartNumber(), c.number) << c.text;
        EXPECT_EQ(play.PlayDay(), c.number) << c.text;
    }
}

TEST(PlayLogRecord, HardwareLinesAreOneBitEach)
{
    PlayLogRecord play;
    play.HardwareLines[0] = 5;
    EXPECT_EQ(play.HardwareLinesText(), QStringLiteral("1, 3"));
    // Numbers outside 1 to 300 are ignored when set and read as not set.
    for (int line : {0, 301, -1}) {
        play.SetHardwareLine(line, true);
        EXPECT_FALSE(play.HasHardwareLine(line)) << line;
    }
    play.HardwareLines[39] = 0xFF; // lines 313 to 320 do not exist
    play.SetHardwareLine(9, true);
    play.SetHardwareLine(1, false);
    EXPECT_EQ(play.HardwareLineNumbers(), (std::vector<int>{3, 9}));
}

TEST(PlayLogRecord, TheDaysFileLiesInLogsUnderTheDataFolder)
{
    // The data folder may end with a backslash or not; either way one separator stands before
    // LOGS, and month and day take two digits.
    EXPECT_EQ(PlayLogFileName(QStringLiteral("D:\\Belvora\\"), QDate(2026, 3, 4)),
              QStringLiteral("D:\\Belvora\\LOGS\\20260304.PLY"));
    EXPECT_EQ(PlayLogFileName(QStringLiteral("D:\\Belvora"), QDate(1999, 12, 31)),
              QStringLiteral("D:\\Belvora\\LOGS\\19991231.PLY"));
}

} // namespace
