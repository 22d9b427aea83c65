// The independent check of day logs, on hand-made logs of a small generated station: a log that
// keeps every rule passes, and each kind of fault is caught.

#include "tests/support/ScheduleCheck.h"
#include "tests/tools/stationgen/GeneratorTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/scheduling/LogEntry.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <set>

using namespace gentest;

namespace {

struct HistoryRow {
    QString table;
    int32_t item = 0;
    int32_t day = 0;
    double seconds = 0;
    int32_t reference = 0;
};

// Two hours (10 and 11, unless the fixture says otherwise) of the standard clock, filled with songs and links that keep
// every rule, with their history rows.
struct HandMadeLog {
    std::vector<LogEntry> entries;
    std::vector<HistoryRow> history;
    std::vector<size_t> songSlots; // indices into entries
    std::vector<size_t> linkSlots;
};

class ScheduleCheckTest : public GeneratorTest {
public:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        options = StationOptions();
        Generate(options);
        day = FirstDay();
        log = Build();
    }

    virtual stationgen::StationOptions StationOptions() const { return SmallStation(); }

    struct ClockRow {
        int16_t number;
        int32_t kind;
        int16_t category;
    };

    // The titles, artists and links a log uses: a log built with those of another leaves them out.
    struct Taken {
        std::set<QString> titles, artists, links;
    };

    HandMadeLog Build(Taken* taken = nullptr)
    {
        const QString db = options.DatabasePath;
        std::vector<ClockRow> clock;
        {
            jet::DatabasePtr d = jet::OpenDatabase(db);
            jet::Statement s =
                d->Prepare("SELECT EntryNumber, EntryInformation FROM Clocks WHERE Reference = 'STD' AND "
                           "EntryNumber > 0 ORDER BY EntryNumber");
            while (s.Step()) {
                const ClockEntry e = clsSVDatabase::BytesToClockEntry(QVariant(s.ColumnBlob(1)));
                clock.push_back(
                    {static_cast<int16_t>(s.ColumnInt64(0)), ClockEntries::EntryType(e), ClockEntries::Category(e)});
            }
            d->Close();
        }
        // Songs that no restriction, date or group touches, on titles and artists of their own.
        const QStringList songs =
            Rows(db, "SELECT s.ItemNumber, s.Category, s.TitleNumber, s.ArtistNumber1 FROM Songs s "
                     "JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 WHERE "
                     "s.HourRestrictions1 IS NULL AND s.StartDate IS NULL AND s.EndDate IS NULL AND "
                     "s.ArtistNumber2 IS NULL AND a.ArtistGroupNumber1 IS NULL AND "
                     "(a.SeparationOverride IS NULL OR a.SeparationOverride = 0) ORDER BY s.ItemNumber");
        const QStringList links = Rows(db, "SELECT ItemNumber, Category FROM Links ORDER BY ItemNumber");
        Taken own;
        std::set<QString>& usedTitles = (taken ? *taken : own).titles;
        std::set<QString>& usedArtists = (taken ? *taken : own).artists;
        std::set<QString>& usedLinks = (taken ? *taken : own).links;
        HandMadeLog made;
        int32_t reference = 1000;
        for (int hour = firstHour; hour <= firstHour + 1; ++hour) {
            LogEntry start;
            start.Hour = {day, static_cast<float>(hour * 3600)};
            start.StartTime = start.Hour;
            start.Kind = kEntryHourStart;
            start.Text.Set("STD");
            start.EntryReference = ++reference;
            made.entries.push_back(start);
            float at = static_cast<float>(hour * 3600);
            for (const ClockRow& c : clock) {
                LogEntry e;
                e.Hour = start.Hour;
                e.Kind = c.kind;
                e.ClockEntryNumber = c.number;
                e.Category = c.category;
                e.StartTime = {day, at};
                e.EntryReference = ++reference;
                if (c.kind == kEntrySong) {
                    for (const QString& row : songs) {
                        const QStringList f = row.split('|');
                        if ((c.category > 0 && f[1].toInt() != c.category) || usedTitles.count(f[2]) ||
                            usedArtists.count(f[3]))
                            continue;
                        usedTitles.insert(f[2]);
                        usedArtists.insert(f[3]);
                        e.Number = f[0].toInt();
                        e.Category = static_cast<int16_t>(f[1].toInt());
                        e.Text.Set(f[0]);
                        made.history.push_back({"SongHistory", f[0].toInt(), day, at, e.EntryReference});
                        made.history.push_back({"SongTitleHistory", f[2].toInt(), day, at, e.EntryReference});
                        made.history.push_back({"ArtistHistory", f[3].toInt(), day, at, e.EntryReference});
                        break;
                    }
                    EXPECT_GT(e.Number, 0) << "no song left for the hand-made log";
                    made.songSlots.push_back(made.entries.size());
                    at += 240;
                } else if (c.kind == kEntryLink) {
                    for (const QString& row : links) {
                        const QStringList f = row.split('|');
                        if ((c.category > 0 && f[1].toInt() != c.category) || usedLinks.count(f[0]))
                            continue;
                        usedLinks.insert(f[0]);
                        e.Number = f[0].toInt();
                        e.Category = static_cast<int16_t>(f[1].toInt());
                        made.history.push_back({"LinkHistory", f[0].toInt(), day, at, e.EntryReference});
                        break;
                    }
                    made.linkSlots.push_back(made.entries.size());
                    at += 10;
                } else {
                    at += 90;
                }
                made.entries.push_back(e);
            }
        }
        return made;
    }

    // Writes the day log and the history rows, and checks the log's two hours of the day.
    schedulecheck::CheckReport Check(const HandMadeLog& made, const QByteArray& tail = QByteArray())
    {
        Write(made, tail);
        schedulecheck::CheckOptions o;
        o.DatabasePath = options.DatabasePath;
        o.FirstDay = o.LastDay = day;
        o.FirstHour = firstHour;
        o.LastHour = firstHour + 1;
        return schedulecheck::CheckSchedule(o);
    }

    // Writes the log as the day log of the fixture's day, and its history rows.
    void Write(const HandMadeLog& made, const QByteArray& tail = QByteArray())
    {
        const QString path = schedulecheck::DayLogPath(options.DatabasePath, day);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const LogEntry& e : made.entries)
            file.write(e.Encode());
        file.write(tail);
        file.close();
        jet::DatabasePtr d = jet::OpenDatabase(options.DatabasePath);
        for (const HistoryRow& row : made.history)
            d->Execute("INSERT INTO " + row.table +
                           " (ItemNumber, Scheduled, Category, ExtraInfo, Reference) "
                           "VALUES (?, ?, 0, 0, ?)",
                       {row.item, row.day + row.seconds / 86400.0, row.reference});
        d->Close();
    }

    // Puts the song into the slot (with its history rows, as a scheduler would).
    void PutSong(HandMadeLog& made, size_t slot, int32_t song)
    {
        LogEntry& e = made.entries[slot];
        std::erase_if(made.history, [&](const HistoryRow& r) { return r.reference == e.EntryReference; });
        const QStringList f = Rows(options.DatabasePath,
                                   "SELECT Category, TitleNumber, ArtistNumber1, ArtistNumber2 FROM "
                                   "Songs WHERE ItemNumber = ?",
                                   {song})
                                  .constFirst()
                                  .split('|');
        e.Number = song;
        e.Category = static_cast<int16_t>(f[0].toInt());
        const double at = e.StartTime.seconds;
        made.history.push_back({"SongHistory", song, day, at, e.EntryReference});
        made.history.push_back({"SongTitleHistory", f[1].toInt(), day, at, e.EntryReference});
        for (const QString& artist : {f[2], f[3]}) {
            if (artist == "<null>")
                continue;
            made.history.push_back({"ArtistHistory", artist.toInt(), day, at, e.EntryReference});
            for (const QString& g : Rows(options.DatabasePath,
                                         "SELECT ArtistGroupNumber1 FROM Artists WHERE "
                                         "ArtistNumber = ? AND ArtistGroupNumber1 > 0",
                                         {artist.toInt()}))
                made.history.push_back({"ArtistGroupHistory", g.toInt(), day, at, e.EntryReference});
        }
    }

    // A song of the slot's category other than the slot's own whose field equals the slot song's.
    int32_t SongSharing(const HandMadeLog& made, size_t slot, const QString& condition)
    {
        const int32_t own = static_cast<int32_t>(made.entries[slot].Number);
        const QStringList found =
            Rows(options.DatabasePath,
                 "SELECT o.ItemNumber FROM Songs s JOIN Songs o ON " + condition +
                     " AND o.ItemNumber <> s.ItemNumber WHERE s.ItemNumber = ? ORDER BY o.ItemNumber",
                 {own});
        return found.isEmpty() ? 0 : found.front().toInt();
    }

    // The station has no past history: each case starts from empty history tables.
    void ClearHistory()
    {
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            Exec(options.DatabasePath, QString("DELETE FROM ") + table);
    }

    stationgen::StationOptions options;
    int32_t day = 0;
    int firstHour = 10;
    HandMadeLog log;
};

// The station with a rule of every kind, and a log of hours 16 and 17: hours that its hour
// protections and drive times protect.
class EveryRuleKindCheckTest : public ScheduleCheckTest {
public:
    EveryRuleKindCheckTest() { firstHour = 16; }
    stationgen::StationOptions StationOptions() const override
    {
        stationgen::StationOptions o = SmallStation();
        o.EveryRuleKind = true;
        return o;
    }
};

::testing::AssertionResult Caught(const schedulecheck::CheckReport& report, const QString& text)
{
    for (const QString& fault : report.Faults)
        if (fault.contains(text))
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no fault with \"" << text.toStdString()
                                         << "\" among: " << report.Faults.join(" / ").toStdString();
}

} // namespace

TEST_F(ScheduleCheckTest, AGoodLogPasses)
{
    ASSERT_EQ(log.songSlots.size(), 8u);
    ASSERT_EQ(log.linkSlots.size(), 4u);
    const schedulecheck::CheckReport report = Check(log);
    EXPECT_TRUE(report.Ok()) << report.Faults.join("\n").toStdString();
    EXPECT_EQ(report.Hours, 2);
    EXPECT_EQ(report.FilledSongs, 8);
    EXPECT_EQ(report.FilledLinks, 4);
    // Song, title and artist of each song (none of them in a group), and each link.
    EXPECT_EQ(report.SeparationsChecked, 8 * 3 + 4);
}

TEST_F(ScheduleCheckTest, TheRecordReaderFollowsTheLayout)
{
    LogEntry e;
    e.Hour = {44256, 36000};
    e.Kind = 7;
    e.ClockEntryNumber = 5;
    e.Text.Set("1234");
    e.Number = 17;
    e.Category = -3;
    e.Type = 2;
    e.Year = 1999;
    e.SkipReasons = 0x20;
    e.StartTime = {44256, 36123.5F};
    e.EntryReference = 1073741824;
    const schedulecheck::DayRecord r = schedulecheck::DecodeDayRecord(e.Encode().constData());
    EXPECT_EQ(r.HourDay, 44256);
    EXPECT_EQ(r.HourSeconds, 36000.0F);
    EXPECT_EQ(r.Kind, 7);
    EXPECT_EQ(r.ClockEntryNumber, 5);
    EXPECT_EQ(r.Text, "1234");
    EXPECT_EQ(r.Number, 17.0);
    EXPECT_EQ(r.Category, -3);
    EXPECT_EQ(r.Type, 2);
    EXPECT_EQ(r.Year, 1999);
    EXPECT_EQ(r.SkipReasons, 0x20);
    EXPECT_EQ(r.StartDay, 44256);
    EXPECT_EQ(r.StartSeconds, 36123.5F);
    EXPECT_EQ(r.EntryReference, 1073741824);
}

TEST_F(ScheduleCheckTest, EachFaultIsCaught)
{
    struct Case {
        const char* name;
        std::function<void(ScheduleCheckTest&, HandMadeLog&)> spoil;
        QString fault;
    };
    const Case cases[] = {
        {"an hour left out", [](ScheduleCheckTest&, HandMadeLog& m) { m.entries.resize(m.entries.size() / 2); },
         "hour 11: missing"},
        {"the wrong clock", [](ScheduleCheckTest&, HandMadeLog& m) { m.entries[0].Text.Set("FIXED"); },
         "names clock FIXED"},
        {"an entry of another kind", [](ScheduleCheckTest&, HandMadeLog& m) { m.entries[m.linkSlots[0]].Kind = 4; },
         "where the clock has kind 3"},
        {"an entry missing", [](ScheduleCheckTest&, HandMadeLog& m) { m.entries.erase(m.entries.begin() + 2); },
         "entries where the clock has"},
        {"a reference used twice",
         [](ScheduleCheckTest&, HandMadeLog& m) { m.entries[3].EntryReference = m.entries[2].EntryReference; },
         "used twice"},
        {"the same song again",
         [](ScheduleCheckTest& t, HandMadeLog& m) {
             t.PutSong(m, m.songSlots[5], static_cast<int32_t>(m.entries[m.songSlots[1]].Number));
         },
         "rule 2111"},
        {"a cover of the same title",
         [](ScheduleCheckTest& t, HandMadeLog& m) {
             // The first song that shares its title with another, and that other beside it.
             const QStringList pair =
                 Rows(t.options.DatabasePath, "SELECT MIN(ItemNumber), MAX(ItemNumber) FROM Songs GROUP BY TitleNumber "
                                              "HAVING COUNT(*) > 1 ORDER BY 1");
             ASSERT_FALSE(pair.isEmpty());
             const QStringList f = pair.front().split('|');
             t.PutSong(m, m.songSlots[0], f[0].toInt());
             t.PutSong(m, m.songSlots[1], f[1].toInt());
         },
         "rule 2211"},
        {"the same artist again",
         [](ScheduleCheckTest& t, HandMadeLog& m) {
             t.PutSong(m, m.songSlots[1], t.SongSharing(m, m.songSlots[0], "o.ArtistNumber1 = s.ArtistNumber1"));
         },
         "rule 2311"},
        {"two artists of one group",
         [](ScheduleCheckTest& t, HandMadeLog& m) {
             const QStringList pair = Rows(
                 t.options.DatabasePath, "SELECT MIN(s.ItemNumber), MAX(s.ItemNumber) FROM Songs s JOIN Artists a ON "
                                         "a.ArtistNumber = s.ArtistNumber1 WHERE a.ArtistGroupNumber1 > 0 GROUP BY "
                                         "a.ArtistGroupNumber1 HAVING COUNT(DISTINCT s.ArtistNumber1) > 1 ORDER BY 1");
             ASSERT_FALSE(pair.isEmpty());
             const QStringList f = pair.front().split('|');
             t.PutSong(m, m.songSlots[0], f[0].toInt());
             t.PutSong(m, m.songSlots[1], f[1].toInt());
         },
         "rule 2411"},
        {"a link again",
         [](ScheduleCheckTest&, HandMadeLog& m) {
             LogEntry& later = m.entries[m.linkSlots[3]];
             const LogEntry& first = m.entries[m.linkSlots[1]];
             for (HistoryRow& r : m.history)
                 if (r.reference == later.EntryReference)
                     r.item = static_cast<int32_t>(first.Number);
             later.Number = first.Number;
         },
         "rule 2911"},
        {"a played item without its history",
         [](ScheduleCheckTest&, HandMadeLog& m) {
             const int32_t ref = m.entries[m.songSlots[2]].EntryReference;
             std::erase_if(m.history,
                           [ref](const HistoryRow& r) { return r.reference == ref && r.table == "ArtistHistory"; });
         },
         "no ArtistHistory row"},
        {"a history row at another time", [](ScheduleCheckTest&, HandMadeLog& m) { m.history.front().seconds += 60; },
         "at its start time"},
        {"an empty slot with history", [](ScheduleCheckTest&, HandMadeLog& m) { m.entries[m.songSlots[3]].Number = 0; },
         "for the empty slot"},
        {"history of no entry",
         [](ScheduleCheckTest&, HandMadeLog& m) {
             HistoryRow stray = m.history.front();
             stray.reference = 999999;
             stray.seconds = 11 * 3600 + 1800;
             m.history.push_back(stray);
         },
         "which no log entry carries"},
        {"an item that does not exist",
         [](ScheduleCheckTest&, HandMadeLog& m) { m.entries[m.songSlots[0]].Number = 99999; }, "no such item"},
        {"a song of another category than the clock's",
         [](ScheduleCheckTest& t, HandMadeLog& m) {
             for (size_t slot : m.songSlots)
                 if (m.entries[slot].Category > 0 && slot != m.songSlots[0]) {
                     const int16_t other = static_cast<int16_t>(m.entries[slot].Category % 3 + 1);
                     const QStringList songs =
                         Rows(t.options.DatabasePath, "SELECT MAX(ItemNumber) FROM Songs WHERE Category = ?", {other});
                     t.PutSong(m, slot, songs.front().toInt());
                     return;
                 }
         },
         "where the clock asks for"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearHistory();
        HandMadeLog spoilt = log;
        c.spoil(*this, spoilt);
        EXPECT_TRUE(Caught(Check(spoilt), c.fault));
    }
}

TEST_F(ScheduleCheckTest, RestrictionsAndDatesOfTheItem)
{
    const int32_t song = static_cast<int32_t>(log.entries[log.songSlots[0]].Number);
    struct Case {
        const char* sql;
        QVariantList values;
        QString fault;
    };
    const Case cases[] = {
        // Monday's field without the letter of hour 10 ("K").
        {"UPDATE Songs SET HourRestrictions1 = 'ABCDEFGHIJLMNOPQRSTUVWX' WHERE ItemNumber = ?",
         {song},
         "hour 10 is not allowed"},
        {"UPDATE Songs SET HourRestrictions1 = '' WHERE ItemNumber = ?", {song}, "hour 10 is not allowed"},
        {"UPDATE Songs SET StartDate = ? WHERE ItemNumber = ?", {day + 0.5, song}, "before its start date"},
        {"UPDATE Songs SET EndDate = ? WHERE ItemNumber = ?", {day - 1, song}, "after its end date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Exec(options.DatabasePath,
             "UPDATE Songs SET HourRestrictions1 = NULL, StartDate = NULL, EndDate = NULL WHERE "
             "ItemNumber = ?",
             {song});
        Exec(options.DatabasePath, c.sql, c.values);
        ClearHistory();
        EXPECT_TRUE(Caught(Check(log), c.fault));
    }
    // The whole day allowed, and the song's last day is the day itself: no fault.
    Exec(options.DatabasePath,
         "UPDATE Songs SET HourRestrictions1 = 'ABCDEFGHIJKLMNOPQRSTUVWX', StartDate = ?, EndDate = ? "
         "WHERE ItemNumber = ?",
         {day, day, song});
    ClearHistory();
    const schedulecheck::CheckReport report = Check(log);
    EXPECT_TRUE(report.Ok()) << report.Faults.join("\n").toStdString();
}

TEST_F(ScheduleCheckTest, PastHistoryCountsAgainstTheLog)
{
    // A play of the first song's artist half an hour before the log begins, from an earlier run.
    const QStringList artist = Rows(options.DatabasePath, "SELECT ArtistNumber1 FROM Songs WHERE ItemNumber = ?",
                                    {static_cast<int32_t>(log.entries[log.songSlots[0]].Number)});
    HandMadeLog made = log;
    made.history.push_back({"ArtistHistory", artist.front().toInt(), day, 9 * 3600 + 1800, 500});
    EXPECT_TRUE(Caught(Check(made), "rule 2311"));
}

TEST_F(ScheduleCheckTest, APartRecordIsAFault)
{
    EXPECT_TRUE(Caught(Check(log, QByteArray(10, '\0')), "part record of 10 bytes"));
}

// Each rule kind beyond the separations of the same day: a play written where the rule forbids it
// is caught, under the rule's code. The log is a Monday's, or a Saturday's for the weekend rules.
TEST_F(EveryRuleKindCheckTest, EachRuleKindIsCaught)
{
    {
        const schedulecheck::CheckReport good = Check(log);
        EXPECT_TRUE(good.Ok()) << good.Faults.join("\n").toStdString();
    }
    enum Key { kSong, kTitle, kArtist, kGroup, kLink };
    struct Case {
        const char* rule;
        bool saturday;
        bool link;
        size_t slot; // of the song or link slots; 0 to 3 lie in hour 16
        Key key;
        int dayOffset;  // from the log's day
        double seconds; // of the play in its day; below 0: that many seconds after the slot's start
    };
    const double atTheSlot = -0.0001;
    const Case cases[] = {
        {"rule 2012", false, false, 0, kSong, 0, 8 * 3600},           // the morning block of the day
        {"rule 2112", false, false, 1, kSong, -1, -60},               // yesterday, a minute after
        {"rule 2213", false, false, 2, kTitle, -3, atTheSlot},        // the Friday before
        {"rule 2315", false, false, 3, kArtist, -7, atTheSlot},       // a week before
        {"rule 2316", false, false, 4, kArtist, -2, -300},            // the nearest play, five minutes later in its day
        {"rule 2121", false, false, 5, kSong, 0, 7 * 3600 + 1800},    // hour 7 of the day
        {"rule 2222", false, false, 6, kTitle, -1, 18 * 3600 + 1800}, // hour 18 of the day before
        {"rule 2222", false, false, 6, kTitle, 1, 9 * 3600 + 1200},   // hour 9 of the day after
        {"rule 2323", false, false, 0, kArtist, -3, 7 * 3600 + 1800}, // hour 7 of the Friday before
        {"rule 2125", false, false, 7, kSong, -2, 6 * 3600 + 1800},   // hour 6 two days before
        {"rule 2126", false, false, 1, kSong, -3, 23 * 3600 + 600},   // the nearest play in hour 23
        {"rule 2013", false, true, 0, kLink, 1, 7 * 3600},            // Tuesday morning
        {"rule 2913", false, true, 1, kLink, -3, atTheSlot},          // the Friday before
        {"rule 2916", false, true, 2, kLink, -2, -180},               // the nearest play, three minutes later
        {"rule 2921", false, true, 3, kLink, 0, 7 * 3600 + 1800},     // hour 7 of the day
        {"rule 2926", false, true, 0, kLink, -1, 23 * 3600 + 600},    // the nearest play in hour 23
        {"rule 2014", true, true, 0, kLink, 0, 8 * 3600 + 1800},      // Saturday morning
        {"rule 2414", true, false, 0, kGroup, -6, atTheSlot},         // the Sunday before
        {"rule 2424", true, false, 0, kGroup, -6, 11 * 3600 + 1800},  // hour 11 of the Sunday before
    };
    // A song whose artist is in a group, for the group rules.
    const QStringList grouped =
        Rows(options.DatabasePath, "SELECT s.ItemNumber, a.ArtistGroupNumber1 FROM Songs s JOIN Artists a ON "
                                   "a.ArtistNumber = s.ArtistNumber1 WHERE a.ArtistGroupNumber1 > 0 ORDER BY 1");
    ASSERT_FALSE(grouped.isEmpty());
    const int32_t monday = day;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + std::to_string(c.dayOffset) + " " + std::to_string(c.seconds));
        ClearHistory();
        day = c.saturday ? monday + 5 : monday;
        HandMadeLog made = Build();
        const size_t slot = c.link ? made.linkSlots.at(c.slot) : made.songSlots.at(c.slot);
        if (c.key == kGroup)
            PutSong(made, slot, grouped.front().split('|')[0].toInt());
        const LogEntry& e = made.entries[slot];
        const int32_t number = static_cast<int32_t>(e.Number);
        const QString table[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                 "LinkHistory"};
        int32_t item = number;
        if (c.key == kTitle || c.key == kArtist)
            item = Rows(options.DatabasePath,
                        c.key == kTitle ? "SELECT TitleNumber FROM Songs WHERE ItemNumber = ?"
                                        : "SELECT ArtistNumber1 FROM Songs WHERE ItemNumber = ?",
                        {number})
                       .value(0)
                       .toInt();
        if (c.key == kGroup)
            item = grouped.front().split('|')[1].toInt();
        const double seconds = c.seconds < 0 ? e.StartTime.seconds - c.seconds : c.seconds;
        made.history.push_back({table[c.key], item, day + c.dayOffset, seconds, 500});
        EXPECT_TRUE(Caught(Check(made), c.rule));
    }
}

// Rule 2424 (hours 10 and 16 protected, the second row hours 10 and 11): a song of a group in hour
// 16 of a Sunday, and a song of the same group in hour 10 of the Saturday before, both of the
// checked logs, in two categories. The Saturday play holds the Sunday slot only when the run chose
// it first, in an earlier category pass; chosen later, its own slot looked at hour 11 of the
// Sunday only, and nothing is broken.
class TwoWeekendDaysCheckTest : public EveryRuleKindCheckTest {
public:
    // Songs enough for two hand-made logs of their own.
    stationgen::StationOptions StationOptions() const override
    {
        stationgen::StationOptions o = EveryRuleKindCheckTest::StationOptions();
        o.Songs = 120;
        return o;
    }
};

TEST_F(TwoWeekendDaysCheckTest, ASecondRowOfHoursHoldsOnlyAgainstThePlaysChosenBefore)
{
    // Two songs of one group by two artists of no other group, in two categories.
    const QStringList pairs = Rows(
        options.DatabasePath,
        "SELECT s.ItemNumber, s.Category, o.ItemNumber, o.Category FROM Songs s "
        "JOIN Artists a ON a.ArtistNumber = s.ArtistNumber1 "
        "JOIN Artists b ON b.ArtistGroupNumber1 = a.ArtistGroupNumber1 AND b.ArtistNumber <> a.ArtistNumber "
        "JOIN Songs o ON o.ArtistNumber1 = b.ArtistNumber AND o.Category <> s.Category AND o.TitleNumber <> "
        "s.TitleNumber WHERE a.ArtistGroupNumber1 > 0 AND a.ArtistGroupNumber2 IS NULL AND b.ArtistGroupNumber2 IS "
        "NULL AND s.ArtistNumber2 IS NULL AND o.ArtistNumber2 IS NULL AND s.HourRestrictions1 IS NULL AND "
        "o.HourRestrictions1 IS NULL AND s.StartDate IS NULL AND s.EndDate IS NULL AND o.StartDate IS NULL AND "
        "o.EndDate IS NULL ORDER BY 1, 3");
    ASSERT_FALSE(pairs.isEmpty());
    const QStringList pair = pairs.front().split('|');
    ClearHistory();
    const int32_t saturdaySong = pair[0].toInt(), sundaySong = pair[2].toInt();
    const QString saturdayPass = QString::number(pair[1].toInt() - 1),
                  sundayPass = QString::number(pair[3].toInt() - 1);

    const int32_t saturday = day + 5;
    Taken taken;
    day = saturday;
    firstHour = 10;
    HandMadeLog first = Build(&taken);
    PutSong(first, first.songSlots.at(3), saturdaySong); // a clock slot of any category, at 10:1x
    Write(first);
    day = saturday + 1;
    firstHour = 16;
    HandMadeLog second = Build(&taken);
    for (LogEntry& e : second.entries)
        e.EntryReference += 1000;
    for (HistoryRow& row : second.history)
        row.reference += 1000;
    PutSong(second, second.songSlots.at(0), sundaySong); // a slot of any category in hour 16
    Write(second);
    ASSERT_GT(first.entries[first.songSlots[3]].StartTime.seconds, 10 * 3600 + 60);

    schedulecheck::CheckOptions o;
    o.DatabasePath = options.DatabasePath;
    o.FirstDay = saturday;
    o.LastDay = saturday + 1;
    o.Mask = QString(168, QChar(' '));
    for (const int hourOfWeek : {5 * 24 + 10, 5 * 24 + 11, 6 * 24 + 16, 6 * 24 + 17})
        o.Mask[hourOfWeek] = QChar('Y');
    const struct {
        const char* name;
        QString passOrder;
        bool broken;
    } cases[] = {
        {"the Saturday song's category first", saturdayPass + sundayPass, true},
        {"the Sunday song's category first", sundayPass + saturdayPass, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exec(options.DatabasePath, "DELETE FROM Settings WHERE Item = 'Schedule.SongPassOrder'");
        Exec(options.DatabasePath, "INSERT INTO Settings (Item, Value) VALUES ('Schedule.SongPassOrder', ?)",
             {c.passOrder});
        const schedulecheck::CheckReport report = schedulecheck::CheckSchedule(o);
        EXPECT_EQ(report.Hours, 4);
        if (c.broken) {
            EXPECT_TRUE(Caught(report, "rule 2424 (hour 10 protected)"));
            EXPECT_EQ(report.Faults.size(), 1) << report.Faults.join("\n").toStdString();
        } else {
            EXPECT_TRUE(report.Ok()) << report.Faults.join("\n").toStdString();
        }
    }
}
