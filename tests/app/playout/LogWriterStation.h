#pragma once
// A station for the Dalet and MediaTouch writers' tests: an open program database in the test's
// folder ("Station One", estimated advert length 90 s, song category 3 averaging 215 s, link
// categories 1 and 2 averaging 20 s and 12 s), songs and links added by SQL, day logs written
// with the day-log record code, an output folder, and a reader that splits a written file into
// lines as the playout systems read it (CR LF, Windows-1252) and lines into their columns.

#include "tests/app/database/SVDatabaseTestSupport.h"
#include "tests/support/CrLfLines.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace logwriter {

inline constexpr int32_t kDay = 45355; // Monday 4 March 2024

inline LogEntry Entry(int hour, int32_t kind, double number = 0, const QString& reference = QString(), float extro = 0,
                      int16_t category = 0)
{
    LogEntry e;
    e.Hour = {kDay, float(hour) * 3600.0f};
    e.StartTime = e.Hour;
    e.Kind = kind;
    e.Number = number;
    e.Length = extro;
    e.Category = category;
    if (!reference.isNull())
        e.Text.Set(reference);
    return e;
}

inline LogEntry HourStart(int hour, int32_t day = kDay)
{
    LogEntry e = Entry(hour, kEntryHourStart, 0, QStringLiteral("CLK1"));
    e.Hour.day = day;
    e.StartTime.day = day;
    return e;
}

inline LogEntry Advert(int hour, double seconds, const QString& second, const QString& reference = QString())
{
    LogEntry e = Entry(hour, 4, seconds, reference, 45);
    e.SecondText.Set(second);
    return e;
}

// The bytes of a file as the playout system reads them.
inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The lines of a file in which every line ends with CR LF; a stray CR or LF, or a last line
// without its end, fails the test.
inline QStringList ReadLines(const QString& path)
{
    return testsupport::CrLfLines(vbrt::FromAnsi(ReadBytes(path)), "a line without CR LF at its end: ");
}

// One column of a line layout: first column (from 1), width, and either a name (the field is
// returned) or the fixed text the columns must hold.
struct Column {
    int first;
    int width;
    const char* name;
    const char* fixed = nullptr;
};

// The named fields of a line of a fixed-column layout. The line must be exactly as long as the
// layout and its fixed columns must hold their texts; otherwise the test fails.
inline std::map<QString, QString> Columns(const QString& line, const std::vector<Column>& layout)
{
    std::map<QString, QString> fields;
    int expectedLength = 0;
    for (const Column& c : layout) {
        EXPECT_EQ(c.first, expectedLength + 1) << "layout gap before column " << c.first;
        expectedLength = c.first + c.width - 1;
        const QString text = line.mid(c.first - 1, c.width);
        if (c.fixed)
            EXPECT_EQ(text, QString::fromLatin1(c.fixed))
                << "columns " << c.first << "-" << expectedLength << " of: " << line.toStdString();
        else
            fields[QString::fromLatin1(c.name)] = text;
    }
    EXPECT_EQ(line.size(), expectedLength) << line.toStdString();
    return fields;
}

class StationTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        const QString path = svtest::MakeStation(3.21f, QStringLiteral("Station One"));
        svtest::Exec(path,
                     "INSERT INTO SongCategories (ItemNumber, Description, AverageLength) VALUES (3, 'Gold', 215)");
        svtest::Exec(path,
                     "INSERT INTO LinkCategories (ItemNumber, Description, AverageLength) VALUES (1, 'Jingles', 20)");
        svtest::Exec(path, "INSERT INTO LinkCategories (ItemNumber, Description, AverageLength) VALUES (2, 'IDs', 12)");
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(path, true));
        outFolder = testsupport::TestPath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(outFolder));
        QDir().mkpath(QString(Sonavel_LogFiles::LogFolderOf(path)).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }

    static void Sql(const QString& sql, const QVariantList& values = {})
    {
        ProgramDatabase()->SVDatabase->Execute(sql, values);
    }
    static void AddSong(int32_t number, const QVariant& title, const QVariant& artist, const QVariant& hdReference,
                        const QVariant& otherLocations = QVariant(), const QVariant& introEnd = QVariant(),
                        const QVariant& endingType = QVariant())
    {
        Sql("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)", {number + 1000, title});
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)", {number + 2000, artist});
        Sql("INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, HDReference, OtherLocations, IntroEnd, "
            "EndingType) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {number, number + 1000, number + 2000, hdReference, otherLocations, introEnd, endingType});
    }
    static void AddLink(int32_t number, const QVariant& title, const QVariant& otherInformation,
                        const QVariant& hdReference, const QVariant& otherLocations = QVariant(),
                        const QVariant& notes = QVariant())
    {
        Sql("INSERT INTO Links (ItemNumber, ItemTitle, OtherInformation, HDReference, OtherLocations, LinkNotes) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {number, title, otherInformation, hdReference, otherLocations, notes});
    }
    static void WriteDayLog(int32_t day, const std::vector<LogEntry>& entries)
    {
        QFile f(QString(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kLogKind))
                    .replace(QLatin1Char('\\'), QLatin1Char('/')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const LogEntry& e : entries)
            f.write(e.Encode());
    }
    // The text adapters' worked hour 07 on kDay: song 1523 (E1523, 180 s), link 88 (E88, 8 s),
    // cart 9001 of 30 s and the break BRK1 of 1,800 s, then `last` and `more`.
    static void WriteWorkedHour(const LogEntry& last, const std::vector<LogEntry>& more)
    {
        std::vector<LogEntry> entries = {
            HourStart(7),
            Entry(7, kEntrySong, 1523, "E1523", 180, 3),
            Entry(7, kEntryLink, 88, "E88", 8, 2),
            Entry(7, 2, 0, "9001", 30),
            Advert(7, 1800, "Morning break", "BRK1"),
            last,
        };
        entries.insert(entries.end(), more.begin(), more.end());
        WriteDayLog(kDay, entries);
    }
    static double At(int32_t day, int hour, int minute = 0)
    {
        return GeneralFunctions::DayTimeToDate({day, float(hour * 3600 + minute * 60)});
    }
    // A mask selecting the given hours of Monday (kDay is a Monday).
    static QString Mask(std::initializer_list<int> hours)
    {
        QString mask(168, QLatin1Char(' '));
        for (int h : hours)
            mask[h] = QLatin1Char('Y');
        return mask;
    }
    // The settings of a system writing into the test's output folder.
    QString Settings(const QString& format, const QString& suffix, const QString& prefix = QString()) const
    {
        return QStringLiteral("Path=\"%1\" Prefix=\"%2\" Format=\"%3\" Suffix=\"%4\" ")
            .arg(outFolder, prefix, format, suffix);
    }
    // Sends the range through the update bracket; the send's result.
    static bool Send(iPlayoutSystem& system, double start, double end, QString mask)
    {
        EXPECT_TRUE(system.BeginUpdate());
        const bool sent = system.LogSendToPlayout(start, end, mask);
        system.FinishUpdate();
        return sent;
    }
    QString OutPath(const QString& name) const { return outFolder + QLatin1Char('/') + name; }

    QString outFolder;
};

} // namespace logwriter
