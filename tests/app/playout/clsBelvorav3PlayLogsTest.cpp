// The version 3 adapter's play-log import: day play logs written by the Python writer from the
// record's own table of offsets, imported into the scheduler's play logs, and the merged PLY day
// files read back by the independent checker's reader; and the computer list's options.

#include "app/playout/clsBelvorav3.h"

#include "app/playout/PlayLogRecord.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/vbrt/Format.h"
#include "tests/app/playout/BelvoraV3TestSupport.h"
#include "tests/app/playout/PlayLogTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/ScriptedAnswerer.h"

namespace {

using namespace logwriter;
using namespace playlogtest;

// A play: cart text, start seconds, flags, computer, seconds played, reference.
QJsonObject play(const QJsonValue& cart, const QJsonValue& start, int flags = 1, int computer = 1,
                 const QJsonValue& seconds = 180.0, const QString& reference = QString())
{
    // Cart, start and seconds are QJsonValue rather than numbers so that a test can pass text such
    // as "abc" or "nan" and get a damaged record written.
    return QJsonObject{{"CartNumberText", cart},     {"StartTimeOfDay", start},  {"PlayFlags", flags},
                       {"ComputerNumber", computer}, {"SecondsPlayed", seconds}, {"PlayReference", reference}};
}

// Day logs go in through WriteLog, Import runs the adapter over them with no update bracket open,
// and DayFile, Lengths and HoursOf read back the merged day file and the mask.
class Belvorav3PlayLogTest : public playlogtest::BelvoraPlayLogTest<clsBelvorav3> {
protected:
    // The lengths of the day file's records.
    static std::vector<float> Lengths(int32_t day)
    {
        QFile f(DayFilePath(day));
        std::vector<float> lengths;
        // A day file that cannot be opened gives an empty list, so callers check the size before
        // they index into it.
        if (!f.open(QIODevice::ReadOnly))
            return lengths;
        const QByteArray bytes = f.readAll();
        // Only whole 256-byte records are decoded; a shorter tail is ignored.
        for (qsizetype at = 0; at + 256 <= bytes.size(); at += 256)
            lengths.push_back(LogEntry::Decode(bytes.mid(at, 256)).Length);
        return lengths;
    }
    // The mask is both input and output: blank hours are not imported, and selected hours in the
    // range that gave no play come back blank.
    bool Import(double from, double to, QString& mask) { return adapter.GetPlayLogs(from, to, mask); }

    testsupport::ScriptedAnswerer answerer;
};

TEST_F(Belvorav3PlayLogTest, PlaysBecomeTheDaysPlayLogUnderTheirOwnHoursInTimeOrder)
{
    // Eleven plays, of which four are to be kept, followed by 300 bytes that make up no whole
    // play. The rejected ones fall in hours 7 and 9 or outside any usable hour, so a play wrongly
    // kept would also show in the mask.
    WriteLog(kDay,
             QJsonArray{
                 play("123", 6 * 3600 + 600, 1, 1, 201.5, "512"), play("  42", 8 * 3600 + 60),
                 play("42", 8 * 3600 + 120, 1, 1, 180.0, "&H7FFF"),
                 play("500", 6 * 3600 + 300, 1, 2, 12.0, "99999999999"),
                 play("42", 7 * 3600 + 10, 0x1001),       // not the on-air computer's
                 play("abc", 7 * 3600 + 20),              // no cart number
                 play("42", "nan"),                       // no start
                 play("42", 90000),                       // past the day
                 play("42", -5),                          // before it
                 play("0", 9 * 3600),                     // cart 0
                 play("42", 6 * 3600 + 100, 0, 3, "nan"), // not on air
             },
             300);
    QString mask(168, 'Y');
    ASSERT_TRUE(Import(At(kDay, 0), At(kDay, 23, 59) + 59.0 / 86400, mask));
    // The play with no start is no play at midnight: it is left out and named, by file and
    // record, and the day's other plays are taken.
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1);
    // Records are counted from 1, so the play whose start is "nan" is number 7. The newline in the
    // check below keeps a longer number such as 70 from matching.
    const QString named =
        Belvora_PlayLog::PlayRecordName(Belvora_PlayLog::PlayLogFileName(data, QDate(1899, 12, 30).addDays(kDay)), 7);
    EXPECT_TRUE(shown[0].text.contains(named + '\n')) << shown[0].text.toStdString();
    const QString cart42 = QStringLiteral("  42");
    // Each hour with plays opens with a row of kind 98. Cart 500, written fourth, comes before
    // cart 123 because 06:05 is earlier than 06:10. Carts 123 and 500 are matched to items 1 and
    // 10; cart 42 matches none, so it stays kind 2 and keeps its text as logged, leading spaces
    // included. The reference 99999999999 does not fit in 32 bits and is filed as 1073741824.
    const std::vector<Played> expected{
        {98, 6 * 3600, 6 * 3600, "", 0, 0},
        {3, 6 * 3600, 6 * 3600 + 300, "500", 10, 1073741824},
        {7, 6 * 3600, 6 * 3600 + 600, "123", 1, 512},
        {98, 8 * 3600, 8 * 3600, "", 0, 0},
        {2, 8 * 3600, 8 * 3600 + 60, cart42, 0, 0},
        {2, 8 * 3600, 8 * 3600 + 120, "42", 0, 0}, // a hexadecimal reference is none
    };
    EXPECT_EQ(DayFile(kDay), expected);
    const std::vector<float> lengths = Lengths(kDay);
    ASSERT_EQ(lengths.size(), 6u);
    // Index 0 is the hour's own row, so cart 500 is at 1 and cart 123 at 2.
    EXPECT_EQ(lengths[1], 12.0f);
    EXPECT_EQ(lengths[2], 201.5f) << "the play's length wins over the song's";
    // Only the hours with plays stay selected, the hours before the first play too; other days keep theirs.
    EXPECT_EQ(HoursOf(mask, kDay), Selected({6, 8}));
    EXPECT_EQ(HoursOf(mask, kDay + 1), QString(24, 'Y'));
}

TEST_F(Belvorav3PlayLogTest, TheOptionChoosesWhosePlaysAreImported)
{
    // Each play has an hour to itself, so the hours left in the mask tell exactly which plays were
    // taken.
    WriteLog(kDay, QJsonArray{play("11", 6 * 3600, 1, 1), play("12", 7 * 3600, 0, 2), play("13", 8 * 3600, 0x1001, 2),
                              play("14", 9 * 3600, 0, 0)});
    // With option 0, which is also what no setting or an unreadable one gives, only the play with
    // flags 1 passes; 0 and 0x1001 do not. A positive option goes by computer number whatever the
    // flags, so 2 takes hours 7 and 8. -1 takes them all, and 1.6 is rounded to 2.
    const struct {
        const char* settings;
        QString hours;
    } cases[] = {
        {"", Selected({6})},
        {"OptionIndex=0", Selected({6})},
        {"OptionIndex=2", Selected({7, 8})},
        {"OptionIndex=-1", Selected({6, 7, 8, 9})},
        {"OptionIndex=1.6", Selected({7, 8})},
        {"OptionIndex=junk", Selected({6})},
    };
    for (const auto& c : cases) {
        adapter.SetPlayLogSettings(QString::fromLatin1(c.settings));
        // A fresh mask for each case, because the import blanks hours in the one it is given and a
        // reused mask would carry the last case's blanks into the next.
        QString mask(168, 'Y');
        ASSERT_TRUE(Import(At(kDay, 0), At(kDay, 23, 59), mask)) << c.settings;
        EXPECT_EQ(HoursOf(mask, kDay), c.hours) << c.settings;
    }
}

TEST_F(Belvorav3PlayLogTest, TheRangeAndTheMaskPassedInChooseTheHours)
{
    QJsonArray records;
    for (int h = 0; h < 24; ++h)
        records.append(play("42", h * 3600 + 120));
    WriteLog(kDay, records);
    QString mask(168, 'Y');
    // The mask covers a week, one character an hour, so the hour of the day has to be turned into
    // its place in the week first.
    mask[GeneralFunctions::GetHourOfWeek(kDay, 7)] = ' ';
    ASSERT_TRUE(Import(At(kDay, 6), At(kDay, 9, 59) + 59.0 / 86400, mask));
    // Hours 6, 8 and 9 imported; 7 was not selected; the hours outside the range keep their marks.
    EXPECT_EQ(HoursOf(mask, kDay), QString(24, 'Y').replace(7, 1, ' '));
    const std::vector<Played> played = DayFile(kDay);
    // Three hours were imported, each with its hour row and one play. The hour rows are therefore
    // at the even positions 0, 2 and 4.
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(played[0].hourSeconds, 6 * 3600);
    EXPECT_EQ(played[2].hourSeconds, 8 * 3600);
    EXPECT_EQ(played[4].hourSeconds, 9 * 3600);
    // A range that ends before it starts does nothing.
    QString untouched(168, 'Y');
    EXPECT_FALSE(Import(At(kDay, 9), At(kDay, 6), untouched));
    EXPECT_EQ(untouched, QString(168, 'Y'));
}

TEST_F(Belvorav3PlayLogTest, LateRecordsAtTheTopOfABigLogBelongToTheEveningBefore)
{
    // The log opens with plays at 23:50 and 23:58 and then goes on from 10:00, forty records in
    // all. Times that run backwards like this mark the first two as left over from the evening
    // before.
    QJsonArray records{play("42", 23 * 3600 + 3000), play("43", 23 * 3600 + 3480)};
    for (int i = 0; i < 38; ++i)
        records.append(play("44", 10 * 3600 + i * 60));
    WriteLog(kDay, records);
    const struct {
        int startMinute;
        // A range from 00:00 leaves the two late plays out and hour 23 comes back blank; one from
        // 00:30 takes them. The day file is not cleared between the passes, so the case that files
        // hour 23 runs second.
        bool lateHourTaken;
    } cases[] = {{0, false}, {30, true}};
    for (const auto& c : cases) {
        QString mask(168, 'Y');
        ASSERT_TRUE(Import(At(kDay, 0, c.startMinute), At(kDay, 23, 59) + 59.0 / 86400, mask));
        EXPECT_EQ(HoursOf(mask, kDay).at(23) == 'Y', c.lateHourTaken) << c.startMinute;
        EXPECT_EQ(HoursOf(mask, kDay).at(10), 'Y');
        const std::vector<Played> played = DayFile(kDay);
        ASSERT_GE(played.size(), 2u);
        EXPECT_EQ(played[0].hourSeconds, 10 * 3600) << "the late plays are filed under their own hour";
        EXPECT_EQ(played.back().hourSeconds, c.lateHourTaken ? 23 * 3600 : 10 * 3600);
    }
}

TEST_F(Belvorav3PlayLogTest, AMissingDayIsAProblemAndTheOthersAreMerged)
{
    WriteLog(kDay + 1, QJsonArray{play("42", 7 * 3600)});
    WriteLog(kDay + 2, QJsonArray{}, 200); // a part record only: no plays
    QString mask(168, 'Y');
    // False means that some day failed, not that nothing was imported: the day after the missing
    // one is merged all the same, and the mask tells which hours were.
    EXPECT_FALSE(Import(At(kDay, 0), At(kDay + 2, 23, 59), mask));
    ExpectNoPlayLogFor(kDay);
    EXPECT_TRUE(DayFile(kDay).empty());
    // One hour row and one play.
    EXPECT_EQ(DayFile(kDay + 1).size(), 2u);
    EXPECT_EQ(HoursOf(mask, kDay), QString(24, ' '));
    EXPECT_EQ(HoursOf(mask, kDay + 1), Selected({7}));
    EXPECT_EQ(HoursOf(mask, kDay + 2), QString(24, ' '));
}

TEST_F(Belvorav3PlayLogTest, UnderTheSchedulingSwitchTheProblemsGoToTheTrace)
{
    State().ScheduledStart = true;
    // With unattended mode off, the scheduling switch alone has to keep the missing log's message
    // off the screen.
    ui::SetUnattended(false);
    QString mask(168, 'Y');
    EXPECT_FALSE(Import(At(kDay, 0), At(kDay, 23, 59), mask));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());
    // The switch outlives the test, so it is put back here. The checks above are EXPECTs, which do
    // not leave the function, so this line is reached even when one fails.
    State().ScheduledStart = false;
}

TEST_F(Belvorav3PlayLogTest, AnUnreadableLogIsReportedAndNothingIsMerged)
{
    WriteLog(kDay, QJsonArray{play("42", 7 * 3600)});
    const QString path = data + QStringLiteral("/LOGS/20240304.PLY");
    // The file is there but cannot be opened, which is a different case from a missing day.
    // Permission bits do not hold back a superuser, hence the guard on the next line, which must
    // stay in scope during the import.
    QFile::setPermissions(path, QFileDevice::Permissions());
    const testsupport::NoPermissionOverride asOwner;
    QString mask(168, 'Y');
    EXPECT_FALSE(Import(At(kDay, 0), At(kDay, 23, 59), mask));
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_TRUE(answerer.BoxTexts().constLast().contains("opening the Cart Play Log file : "))
        << answerer.BoxTexts().constLast().toStdString();
    EXPECT_TRUE(DayFile(kDay).empty());
}

TEST_F(Belvorav3PlayLogTest, AnyBytesAsALogNeverTouchOtherDays)
{
    // The fuzz target's seeds and blocks of odd sizes, every record selected.
    const QString path = data + QStringLiteral("/LOGS/20240304.PLY");
    std::vector<QByteArray> inputs;
    const QDir seeds(testsupport::PlayoutScripts() + QStringLiteral("/../../../../fuzz/corpus/belvora_playlogs"));
    for (const QString& name : seeds.entryList(QDir::Files)) {
        QFile seed(seeds.filePath(name));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        inputs.push_back(seed.readAll());
    }
    // Listing a folder that does not exist gives no names and no error, so without this check a
    // wrong corpus path would go unnoticed.
    ASSERT_GE(inputs.size(), 3u);
    for (int size : {1, 256, 257, 511, 513, 1536}) {
        QByteArray bytes(size, '\xff');
        // As 37 is odd, any 256 bytes in a row hold every byte value once. Adding the size shifts
        // the pattern: a block of 257 starts with 1, then 38.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 37 + size) & 0xff);
        inputs.push_back(bytes);
    }
    // Plays of all computers are taken, so the option filters out none of the odd records before
    // they are handled.
    adapter.SetPlayLogSettings(QStringLiteral("OptionIndex=-1"));
    for (const QByteArray& bytes : inputs) {
        dbtest::WriteAll(path, bytes);
        QString mask(168, 'Y');
        // The result is not checked, since either answer will do for such bytes; what matters is
        // the state left behind. The dialogs are taken afterwards so that they do not pile up from
        // input to input.
        Import(At(kDay, 0), At(kDay, 23, 59) + 59.0 / 86400, mask);
        ui::TakeShownDialogs();
        // The loop below indexes all 168 places, so a mask of another length has to end the test
        // here.
        ASSERT_EQ(mask.size(), 168);
        const int16_t first = GeneralFunctions::GetHourOfWeek(kDay, 0);
        for (int i = 0; i < 168; ++i) {
            if (i < first || i >= first + 24) {
                ASSERT_EQ(mask[i], QLatin1Char('Y')) << bytes.size();
            }
        }
        for (const Played& p : DayFile(kDay))
            EXPECT_TRUE(p.hourSeconds >= 0 && p.hourSeconds < 86400) << bytes.size();
    }
}

TEST_F(Belvorav3PlayLogTest, TheComputerListGivesTheOptions)
{
    EXPECT_EQ(adapter.PlayLogFlags(), 71680);
    EXPECT_EQ(adapter.PlayLogOptionsDescription(), "On-Air Computer");
    // There is no list file yet: option 0 is still offered and option 1 is an empty text. Once the
    // file exists, even with no bytes in it, an option beyond its end reads " : 1" instead.
    EXPECT_EQ(adapter.PlayLogOptionsCount(), 0);
    EXPECT_EQ(adapter.PlayLogOptionItem(0), "<On-Air Computer> : 0");
    EXPECT_EQ(adapter.PlayLogOptionItem(1), QString());
    const auto record = [](const QByteArray& name) {
        // A record is 32 + 88 + 8 = 128 bytes with the name in the first 32. A tail of 64 bytes
        // thus makes 1.5 records, counted as 2, although the second has no name to show.
        QByteArray bytes = name.leftJustified(32, ' ');
        return bytes + QByteArray(88, 'x') + QByteArray(8, '\0');
    };
    const QString list = data + QStringLiteral("/Computer3.Lst");
    const struct {
        QByteArray bytes;
        int count;
        std::vector<std::pair<int16_t, const char*>> items;
    } cases[] = {
        {record("  Studio A") + record("") + record("Production"),
         3,
         {{1, "Studio A : 1"},
          {2, "(Not in Use) : 2"},
          {3, "Production : 3"},
          {5, " : 5"},
          {0, "<On-Air Computer> : 0"},
          {-1, " : -1"}}},
        {record("One") + QByteArray(64, 'y'), 2, {{1, "One : 1"}, {2, " : 2"}}}, // a half record rounds to even
        {record("One") + QByteArray(65, 'y'), 2, {{2, " : 2"}}},
        {QByteArray(), 0, {{1, " : 1"}}},
    };
    for (const auto& c : cases) {
        // The list changes under the same adapter, so the options have to follow the file as it is
        // now and not an earlier reading.
        dbtest::WriteAll(list, c.bytes);
        EXPECT_EQ(adapter.PlayLogOptionsCount(), c.count) << c.bytes.size();
        for (const auto& [index, text] : c.items)
            EXPECT_EQ(adapter.PlayLogOptionItem(index), QString::fromLatin1(text)) << index;
    }
}

// Inside the update bracket of a configured adapter, as the schedule history window calls it: the
// progress window follows the import to its end and the station database is not touched.
class Belvorav3PlayLogUpdateTest : public bv3test::BelvoraV3Test {};

TEST_F(Belvorav3PlayLogUpdateTest, TheImportReportsItsProgressInTheUpdatesWindow)
{
    ASSERT_TRUE(QDir().mkpath(dataFolder + QStringLiteral("/LOGS")));
    QJsonArray records;
    // Forty plays 30 seconds apart run from 12:00:00 to 12:19:30, so hour 12 is the only one that
    // stays selected.
    for (int k = 0; k < 40; ++k)
        records.append(play(QString::number(100 + k), 12 * 3600 + k * 30));
    WritePlayLog(dataFolder + QStringLiteral("/LOGS/20240304.PLY"), records);
    ASSERT_TRUE(adapter.BeginUpdate());
    // The window is asked for after BeginUpdate, and its label and bar are read before
    // FinishUpdate, while the update that owns it is still open.
    frmPlayoutProgress* progress = adapter.ProgressWindow();
    ASSERT_NE(progress, nullptr);
    QString mask(168, 'Y');
    ASSERT_TRUE(adapter.GetPlayLogs(At(kDay, 0), At(kDay, 23, 59), mask));
    EXPECT_EQ(progress->lblCurrentTask->text(), "Tidying Up...");
    EXPECT_EQ(progress->progOverallProcess->Value(), 100.0f);
    EXPECT_EQ(HoursOf(mask, kDay), QString(24, ' ').replace(12, 1, 'Y'));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT COUNT(*) FROM Log")), "0");
    adapter.FinishUpdate();
}

} // namespace
