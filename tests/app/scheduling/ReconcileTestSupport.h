/*
 * Builds the input of a reconcile or restore run and turns the history tables back into lines of
 * text, so that a test can compare whole lists. RowText defines the line format: RowsOf predicts
 * lines with it, AddRow parses them into inserts and Rows prints what the tables hold, so writer
 * and parser must change together. SetUp fills the database from the same cards that RowsOf reads.
 * A test then writes logs and rows, often with WriteDay, sets the hours' status with Digits, runs
 * the code and compares the rows, files and recorded calls.
 */
#pragma once
// A small station for the reconciliation tests: three songs, their titles, artists and artist
// groups, and a link; day logs written with LogEntry; the history rows a schedule gives its
// entries, written with SQL; the five history tables read back with SQL.

#include "DayLogTestSupport.h"
#include "StationSupport.h"
#include "tests/app/database/DatabaseTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "app/scheduling/Sonavel_LogFilesPlayLogs.h"
#include "app/scheduling/Sonavel_LogFilesReconcile.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFileInfo>
#include <QStringView>

#include <algorithm>
#include <map>

namespace reconciletest {

using daylogtest::kDay;
using GeneralFunctions::DateTimePair;

enum : int32_t { kCart = 2, kHardware = 5 };

// Set on an entry of the scheduled log whose item was not played. A run that finds the play sets
// the flags back to 0, as for song 43 in WriteDay.
inline constexpr int32_t kNotPlayed = 1;
// Set on a play log entry that had no scheduled rows of its own item. A play that has such rows
// ends with flags 0, even if it carried this value before.
inline constexpr int32_t kUnscheduled = 256;

// The songs' cards as the station holds them.
struct SongCard {
    int32_t number;
    // The text a Cart entry carries, by which a run can turn the cart into this song.
    const char* reference;
    int category;
    int type; // -1: empty
    int32_t title;
    // At most two, because SetUp fills two artist columns. RowsOf would still predict rows for a
    // third, which the database card would not know.
    std::vector<int32_t> artists;
    float length;
};
inline const std::vector<SongCard>& Songs()
{
    static const std::vector<SongCard> songs = {
        {42, "S42", 3, 2, 500, {11, 12}, 215},
        {43, "S43", 4, -1, 501, {13}, 190},
        {44, "S44", 5, 1, 502, {11}, 200},
    };
    return songs;
}
// Each artist named in Songs needs a key here, even with no groups, as 13 has: RowsOf looks
// artists up with at(), which throws on a missing key. SetUp stores two groups at most.
inline const std::map<int32_t, std::vector<int32_t>>& ArtistGroups()
{
    static const std::map<int32_t, std::vector<int32_t>> groups = {{11, {901, 902}}, {12, {903}}, {13, {}}};
    return groups;
}
// Returns null for a number without a card, such as 999 in WriteDay. The pointer leads into the
// static list, so it stays valid between calls.
inline const SongCard* Song(int32_t number)
{
    for (const SongCard& s : Songs())
        if (s.number == number)
            return &s;
    return nullptr;
}

// One history row as the tests compare them: "table item@[+N ]hh:mm:ss #reference Rreconcile cC xX".
inline QString RowText(const QString& table, int32_t item, const DateTimePair& at, int32_t reference, int reconcile,
                       int category, int32_t extra)
{
    // Rounding to whole seconds absorbs the small error a time picks up when it is stored as a
    // date in a double and read back.
    const int s = int(std::lround(at.seconds));
    return QStringLiteral("%1 %2@%3%4:%5:%6 #%7 R%8 c%9 x%10")
        .arg(table)
        .arg(item)
        .arg(at.day == kDay ? QString() : QStringLiteral("+%1 ").arg(at.day - kDay))
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(reference)
        .arg(reconcile < 0 ? QStringLiteral("-") : QString::number(reconcile))
        .arg(category)
        .arg(extra);
}

// The rows a song or link entry has (reconcile -1: none).
inline QStringList RowsOf(int32_t kind, int32_t number, const DateTimePair& at, int32_t reference, int reconcile,
                          int category)
{
    if (kind == kEntryLink)
        return {RowText("LinkHistory", number, at, reference, reconcile, category, 0)};
    QStringList rows{RowText("SongHistory", number, at, reference, reconcile, category, 0)};
    const SongCard* s = Song(number);
    // A song without a card has no known title or artists, so its single song row is all that can
    // be predicted.
    if (!s)
        return rows;
    rows << RowText("SongTitleHistory", s->title, at, reference, reconcile, category, number);
    for (int32_t artist : s->artists) {
        rows << RowText("ArtistHistory", artist, at, reference, reconcile, category, number);
        for (int32_t group : ArtistGroups().at(artist))
            rows << RowText("ArtistGroupHistory", group, at, reference, reconcile, category, artist);
    }
    return rows;
}

// Comparisons are made on sorted lists, since the order in which tables and rows are read carries
// no meaning. Duplicates are kept, so a row written twice still shows up as a difference.
inline QStringList Sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// The progress window's calls.
class StandInProgress : public Sonavel_LogFiles::iPlayoutProgress {
public:
    explicit StandInProgress(QStringList& calls) : m_calls(calls) {}
    void SetCaption(const QString& c) override { m_calls << "caption " + c; }
    void SetCurrentTask(const QString& t) override { m_calls << "task " + t; }
    void SetOverallProgress(int p) override { m_calls << "bar " + QString::number(p); }
    void Show() override { m_calls << "show"; }
    void Unload() override { m_calls << "unload"; }

private:
    // Refers to the fixture's list, so the recorded calls can still be read after the window
    // object is destroyed.
    QStringList& m_calls;
};

class ReconcileTest : public daylogtest::OpenStationTest {
protected:
    void SetUp() override
    {
        // Runs first because the lines below already use the station's state and database.
        OpenStationTest::SetUp();
        answerer.defaultInput = ""; // input boxes OK on an empty text
        history = std::make_shared<RecordingActivityHistory>();
        State().DirectoryHistory = history;
        Sonavel_LogFiles::SetPlayoutProgressMaker([this] { return std::make_unique<StandInProgress>(progress); });
        QDir().mkpath(QFileInfo(Local(kDay, Sonavel_LogFiles::kLogKind)).absolutePath());
        for (const SongCard& s : Songs()) {
            Db().SVDatabase->Execute("INSERT INTO Songs (ItemNumber, HDReference, Category, Type, TitleNumber, "
                                     "ArtistNumber1, ArtistNumber2, "
                                     "Length) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                     {s.number, s.reference, s.category, s.type < 0 ? QVariant() : QVariant(s.type),
                                      s.title, s.artists.size() > 0 ? QVariant(s.artists[0]) : QVariant(),
                                      s.artists.size() > 1 ? QVariant(s.artists[1]) : QVariant(), s.length});
        }
        for (const auto& [artist, groups] : ArtistGroups()) {
            Db().SVDatabase->Execute("INSERT INTO Artists (ArtistNumber, ArtistName, ArtistGroupNumber1, "
                                     "ArtistGroupNumber2) VALUES (?, ?, ?, ?)",
                                     {artist, QString("Artist %1").arg(artist),
                                      groups.size() > 0 ? QVariant(groups[0]) : QVariant(),
                                      groups.size() > 1 ? QVariant(groups[1]) : QVariant()});
        }
        Db().SVDatabase->Execute(
            "INSERT INTO Links (ItemNumber, HDReference, Category, Type, Length) VALUES (8, 'L8', 2, 6, 30)");
    }

    static QString Local(int32_t day, const QString& kind)
    {
        return LocalRecordPath(Sonavel_LogFiles::GetLogFilePath(day, kind));
    }

    static DateTimePair At(int hour, int minute, int second = 0, int32_t day = kDay)
    {
        // Whole seconds of a day stay below 86400, which a float holds exactly, so times built
        // here can be compared for equality.
        return {day, float(hour * 3600 + minute * 60 + second)};
    }
    static LogEntry HourStart(int hour, int32_t day = kDay)
    {
        LogEntry e = daylogtest::Entry(day, hour, kEntryHourStart);
        e.StartTime = At(hour, 0, 0, day);
        return e;
    }
    // A song, link or other entry of the hour with its start time and reference; category from
    // the card when it has one.
    static LogEntry Item(int32_t kind, double number, const DateTimePair& at, int32_t reference, int32_t flags = 0)
    {
        LogEntry e;
        // Rounds down to the start of the hour: 10:03:35 is 36215 seconds, which gives 10 and then
        // 36000.
        e.Hour = {at.day, std::floor(at.seconds / 3600.0f) * 3600.0f};
        e.Kind = kind;
        e.Number = number;
        e.StartTime = at;
        e.EntryReference = reference;
        e.ReconcileFlags = flags;
        // Other kinds and unknown songs keep the default category, and Type is left alone for all,
        // so tests can see what a run fills in from the card.
        if (const SongCard* s = kind == kEntrySong ? Song(int32_t(number)) : nullptr)
            e.Category = int16_t(s->category);
        if (kind == kEntryLink && number == 8)
            e.Category = 2;
        return e;
    }
    static LogEntry Cart(const QString& reference, const DateTimePair& at, int32_t entryReference = 0)
    {
        LogEntry e = Item(kCart, 0, at, entryReference);
        e.Text.Set(reference);
        return e;
    }

    // Writes the rows the schedule gives the scheduled song and link entries.
    void ScheduleRows(const std::vector<LogEntry>& entries)
    {
        for (const LogEntry& e : entries) {
            // Reference 0 marks an entry that has no history rows.
            if ((e.Kind != kEntrySong && e.Kind != kEntryLink) || e.EntryReference == 0)
                continue;
            for (const QString& row : RowsOf(e.Kind, int32_t(e.Number), e.StartTime, e.EntryReference, -1, e.Category))
                AddRow(row);
        }
    }
    // Adds a row given in the tests' text form (without a reconcile reference).
    void AddRow(const QString& row)
    {
        const QStringList parts = row.split(' ');
        const QString& table = parts[0];
        const QStringList itemAt = parts[1].split('@');
        int offset = 0;
        QString time = itemAt[1];
        // Index of the "#reference" part. It is 2 for "8@07:00:00 #101" but 3 for "8@+1 07:00:00
        // #101", where the space after the day offset splits off one more part. Category and extra
        // info follow two and three places later.
        int next = 2;
        if (time.startsWith('+')) {
            offset = QStringView(time).mid(1).toInt();
            time = parts[2];
            next = 3;
        }
        const QStringList hms = time.split(':');
        const DateTimePair at{kDay + offset, float(hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt())};
        // The R part of the text is not stored; the column stays Null, which Rows prints as "R-".
        // A line with a number there would not read back the same.
        Db().SVDatabase->Execute(
            "INSERT INTO " + table + " (ItemNumber, Scheduled, Category, ExtraInfo, Reference) VALUES (?, ?, ?, ?, ?)",
            {itemAt[0].toInt(), GeneralFunctions::DayTimeToDate(at), QStringView(parts[next + 2]).mid(1).toInt(),
             QStringView(parts[next + 3]).mid(1).toInt(), QStringView(parts[next]).mid(1).toInt()});
    }
    // Every row of the five tables, sorted.
    QStringList Rows()
    {
        QStringList rows;
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"}) {
            jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(
                QString(
                    "SELECT ItemNumber, CAST(Scheduled AS REAL), Reference, ReconcileReference, Category, ExtraInfo "
                    "FROM %1")
                    .arg(table));
            for (; !rs->IsEOF(); rs->MoveNext()) {
                // Null becomes -1, which RowText prints as "-", apart from a real reference of 0.
                const QVariant reconcile = rs->Value(3);
                rows << RowText(table, rs->Value(0).toInt(), GeneralFunctions::DateToDayTime(rs->Value(1).toDouble()),
                                rs->Value(2).toInt(), reconcile.isValid() ? reconcile.toInt() : -1,
                                rs->Value(4).toInt(), rs->Value(5).toInt());
            }
            rs->Close();
        }
        return Sorted(rows);
    }

    // The status digits: '7' for every hour of kDay's week unless given.
    void Digits(const std::map<std::pair<int32_t, int>, char>& digits, char others = '7')
    {
        Db().SVDatabase->Execute("DELETE FROM ScheduleHistory");
        std::map<int32_t, QString> weeks;
        // One character for each of the 168 hours of a week. The week of kDay gets a row even when
        // no digit is given; another week gets one when a digit names it, and its remaining hours
        // take the same default.
        weeks[GeneralFunctions::GetWeekNumber(kDay)] = QString(168, QLatin1Char(others));
        for (const auto& [at, digit] : digits) {
            const int32_t week = GeneralFunctions::GetWeekNumber(at.first);
            if (!weeks.count(week))
                weeks[week] = QString(168, QLatin1Char(others));
            weeks[week][GeneralFunctions::GetHourOfWeek(at.first, int16_t(at.second))] = QLatin1Char(digit);
        }
        for (const auto& [week, row] : weeks)
            Db().SVDatabase->Execute("INSERT INTO ScheduleHistory (Week, Scheduled) VALUES (?, ?)", {week, row});
    }
    static QString Mask(const std::vector<std::pair<int32_t, int>>& hours)
    {
        // A blank means not selected. With 168 positions there is room for one week, so hours a
        // week apart cannot be told from each other.
        QString mask(168, QLatin1Char(' '));
        for (const auto& [day, h] : hours)
            mask[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] = QLatin1Char('Y');
        return mask;
    }
    static QList<int> Selected(const QString& mask, int32_t day = kDay)
    {
        QList<int> hours;
        // Any character other than a blank counts as selected, not just the Y that Mask writes.
        for (int h = 0; h < 24; ++h)
            if (mask[GeneralFunctions::GetHourOfWeek(day, int16_t(h))] != QLatin1Char(' '))
                hours << h;
        return hours;
    }
    QString Setting(const QString& key)
    {
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot("SELECT Value FROM Settings WHERE Item = ?", {key});
        // A missing setting gives a null string, so comparing it with an expected number fails
        // instead of throwing.
        QString value = rs->IsEOF() ? QString() : rs->Value(0).toString();
        rs->Close();
        return value;
    }

    // The day used by most tests. Scheduled: hour 10 songs 42, 43 (flagged not played by an earlier
    // run), link 8 and song 44, timed as their lengths give; hour 11 song 43; hour 12 song 44;
    // hour 13 song 42. Played: in hour 10 song 42 late, song 43 as a cart, link 8, song 43 again
    // unscheduled, a cart and a song the station does not know, and a hardware entry; in hour 11
    // song 43 and song 42 unscheduled; in hours 12 and 13 an unscheduled song each.
    void WriteDay()
    {
        // Tests address these entries by position, such as log[4] for the unplayed song 44 and
        // ply[10] for song 42 at 11:04, so new entries belong at the end. Times follow the card
        // lengths: 215 seconds after 10:00 is 10:03:35, 190 more is 10:06:45 and the link's 30
        // give 10:07:15.
        log = {HourStart(10),
               Item(kEntrySong, 42, At(10, 0), 100),
               Item(kEntrySong, 43, At(10, 3, 35), 101, kNotPlayed),
               Item(kEntryLink, 8, At(10, 6, 45), 102),
               Item(kEntrySong, 44, At(10, 7, 15), 103),
               HourStart(11),
               Item(kEntrySong, 43, At(11, 0), 104),
               HourStart(12),
               Item(kEntrySong, 44, At(12, 0), 105),
               HourStart(13),
               Item(kEntrySong, 42, At(13, 0), 106)};
        // A play with a reference from the log above has scheduled rows to move; reference 0 means
        // it has none. Reference 103 is missing on purpose of the expected result: song 44 of hour
        // 10 counts as not played.
        ply = {HourStart(10),
               Item(kEntrySong, 42, At(10, 1, 10), 100, kUnscheduled),
               Cart("S43", At(10, 5), 101),
               Item(kEntryLink, 8, At(10, 9), 102),
               Item(kEntrySong, 43, At(10, 30), 0),
               Cart("NOPE", At(10, 40)),
               Item(kEntrySong, 999, At(10, 45), 0),
               Item(kHardware, 3, At(10, 50), 0),
               HourStart(11),
               Item(kEntrySong, 43, At(11, 0, 30), 104),
               Item(kEntrySong, 42, At(11, 4), 0),
               HourStart(12),
               Item(kEntrySong, 44, At(12, 1), 0),
               HourStart(13),
               Item(kEntrySong, 42, At(13, 1), 0)};
        daylogtest::WriteFile(Local(kDay, Sonavel_LogFiles::kLogKind), log);
        daylogtest::WriteFile(Local(kDay, Sonavel_LogFiles::kPlayLogKind), ply);
        // Rows are made for the scheduled log alone; those for unscheduled plays have to come from
        // the run.
        ScheduleRows(log);
    }
    // The entries as written to disk. A run changes the files and not these, so tests copy them
    // and alter the copy to state what they expect.
    std::vector<LogEntry> log, ply;

    QStringList progress;
    std::shared_ptr<RecordingActivityHistory> history;
};

} // namespace reconciletest
