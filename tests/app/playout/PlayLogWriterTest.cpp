/*
 * Writes one day file with the test writer, reads it back through ReadPlayLog and compares the
 * fields. One record is filled with distinct values, the other is nearly empty, and a short tail
 * follows them both.
 */
#include "tests/support/playlogs/PlayLogWriter.h"
#include "app/playout/PlayLogRecord.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Belvora_PlayLog;

// The test writer lays records out from the offset table; the program's reader must read them
// field by field.
TEST(PlayLogWriter, RecordsReadBackThroughTheReader)
{
    playlogs::Play play = playlogs::PlayOf(42, 3600.5f, 29.5f, 3, 0x1001);
    play.CartText = QStringLiteral("  42");
    play.LoginName = QStringLiteral("Ren\u00e9e");
    play.Player = 2;
    play.ShortUserName = QStringLiteral("rn");
    play.OtherReference = 77.0;
    play.PlayReference = QStringLiteral(" 991");
    // 300 does not fit in one byte: a line number cut to 8 bits would come back as 44.
    play.HardwareLines = {1, 3, 300};
    playlogs::Play blank = playlogs::PlayOf(0, 10.f, 1.f);
    blank.CartText.clear();
    // Differs from the day given to WriteDay, so the 123 read back below can only come from the
    // record's own text.
    blank.DayText = QStringLiteral("123");
    const int32_t day = playlogs::DayNumber(QDate(2024, 3, 5));
    // The 100 extra bytes are less than one 512-byte record: the file is 1124 bytes long, yet must
    // read as two records without an error.
    ASSERT_TRUE(playlogs::WriteDay(QDir::currentPath(), day, {play, blank}, QByteArray(100, 'x')));
    const QString path = playlogs::DayFilePath(QDir::currentPath(), day);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/LOGS/20240305.PLY")));
    EXPECT_EQ(QFile(path).size(), 2 * 512 + 100);

    std::vector<PlayLogRecord> records;
    ASSERT_EQ(ReadPlayLog(path, records), 0);
    // Asserted, because the lines below index into the vector.
    ASSERT_EQ(records.size(), 2u);
    const PlayLogRecord& first = records[0];
    EXPECT_EQ(first.CartNumber(), 42);
    EXPECT_EQ(first.LoginName.trimmed(), QStringLiteral("Ren\u00e9e"));
    EXPECT_EQ(first.PlayDay(), day);
    EXPECT_EQ(first.PlayFlags, 0x1001);
    EXPECT_EQ(first.PlayerNumber, 2);
    EXPECT_FLOAT_EQ(first.StartTimeOfDay, 3600.5f);
    EXPECT_FLOAT_EQ(first.SecondsPlayed, 29.5f);
    EXPECT_EQ(first.ComputerNumber, 3);
    EXPECT_EQ(first.ShortUserName.trimmed(), QStringLiteral("rn"));
    EXPECT_DOUBLE_EQ(first.MazzleReference, 77.0);
    EXPECT_DOUBLE_EQ(first.PlayReferenceNumber(), 991.0);
    EXPECT_EQ(first.HardwareLinesText(), QStringLiteral("1, 3, 300"));
    EXPECT_EQ(records[1].CartNumber(), 0);
    EXPECT_EQ(records[1].PlayDay(), 123);
}
