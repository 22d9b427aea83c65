#include "tests/support/ScheduleCheck.h"

#include "platform/jet/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace schedulecheck {

namespace {

template <typename T> T readAt(const char* bytes, int length, int offset)
{
    T value{};
    if (offset + static_cast<int>(sizeof(T)) <= length)
        std::memcpy(&value, bytes + offset, sizeof(T)); // the records are little-endian, as this machine
    return value;
}

QString textAt(const char* bytes, int length, int offset, int width)
{
    QByteArray raw;
    for (int i = 0; i < width && offset + i < length; ++i)
        raw.append(bytes[offset + i]);
    while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\0'))
        raw.chop(1);
    return QString::fromLatin1(raw);
}

int weekdayOf(int32_t day) // Monday 1 .. Sunday 7; day 2 (1 January 1900) was a Monday
{
    return ((day - 2) % 7 + 7) % 7 + 1;
}

int32_t weekNumberOf(int32_t day)
{
    return (day + 5) / 7 - 1;
}

// Minutes since day 0 of a time, the seconds within the minute dropped.
int64_t minuteOf(int32_t day, double seconds)
{
    return static_cast<int64_t>(day) * 1440 + static_cast<int64_t>(std::floor(seconds / 60.0));
}

// A stored date value as a day and whole seconds.
void splitDate(double value, int32_t& day, double& seconds)
{
    day = static_cast<int32_t>(std::floor(value));
    seconds = std::round((value - day) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
}

int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode ties to even
}

// The weekday before and after a day and the weekend day before and after (-1: none, as for a
// weekend day asking for weekdays and the other way round).
int32_t previousWeekday(int32_t day)
{
    const int w = weekdayOf(day);
    return w == 1 ? day - 3 : w <= 5 ? day - 1 : -1;
}

int32_t nextWeekday(int32_t day)
{
    const int w = weekdayOf(day);
    return w <= 4 ? day + 1 : w == 5 ? day + 3 : -1;
}

int32_t previousWeekendDay(int32_t day)
{
    const int w = weekdayOf(day);
    return w == 6 ? day - 6 : w == 7 ? day - 1 : -1;
}

int32_t nextWeekendDay(int32_t day)
{
    const int w = weekdayOf(day);
    return w == 6 ? day + 1 : w == 7 ? day + 6 : -1;
}

// The days a rule compares a slot of the day with, by the last digit of its code: 1 the day, 2
// the days before and after, 3 the weekdays, 4 the weekend days, 5 `days` before and after.
// Empty when the rule does not apply to the day; only days above 0, each once.
std::vector<int32_t> windowDays(int digit, int32_t day, float days)
{
    int32_t from = day, to = day;
    switch (digit) {
    case 2:
        from = day - 1;
        to = day + 1;
        break;
    case 3:
        from = previousWeekday(day);
        to = nextWeekday(day);
        if (from < 0)
            return {};
        break;
    case 4:
        from = previousWeekendDay(day);
        to = nextWeekendDay(day);
        if (from < 0)
            return {};
        break;
    case 5:
        from = day - roundHalfEven(days);
        to = day + roundHalfEven(days);
        break;
    default:
        break;
    }
    std::vector<int32_t> result;
    if (from > 0)
        result.push_back(from);
    if (to > 0 && to != from)
        result.push_back(to);
    return result;
}

// The first run of set hours of a mask at or after an hour: [first, last], false when none.
bool hourRun(int32_t mask, int fromHour, int& first, int& last)
{
    first = last = -1;
    for (int q = fromHour; q < 24; ++q) {
        if (mask & (int32_t{1} << q)) {
            if (first < 0)
                first = q;
            last = q;
        } else if (last >= 0) {
            break;
        }
    }
    return first >= 0;
}

QString yymmdd(int32_t day)
{
    return QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("yyMMdd"));
}

// ---- What the database holds ---------------------------------------------------------------

struct ClockItem {
    int16_t EntryNumber = 0;
    int32_t Kind = 0;
    double Number = 0;
    int16_t Category = 0;
    int16_t ItemType = 0;
    int16_t Year = 0;
};

struct Clock {
    bool HasHeader = false;
    std::vector<ClockItem> Items; // entry number order
};

struct RuleEntry {
    int16_t Code = 0;
    float Hours = 0;
    float Days = 0;
    int32_t HourMask[2] = {}; // bit h: hour h
};

struct Item {
    bool Song = true;
    int32_t Number = 0;
    int32_t Title = 0;
    std::vector<int32_t> Artists;
    int32_t Category = 0;
    int32_t Type = 0;
    int32_t Year = 0;
    int32_t SeparationOverride = 0;
    bool HasRestrictions[8] = {};
    QString Restrictions[8];
    bool HasStart = false, HasEnd = false;
    double StartDate = 0, EndDate = 0;
};

struct ArtistRow {
    int32_t SeparationOverride = 0;
    std::vector<int32_t> Groups;
};

struct Play {
    int64_t Minute = 0;
    int32_t Day = 0;
    double Seconds = 0;
    int32_t Reference = 0;
    // Seconds by which the play's start may have come forward since it was chosen (see Drift).
    double Drift = 0;
};

enum Subject { sSong = 0, sTitle, sArtist, sGroup, sLink, kSubjects };
const char* const kHistoryTables[kSubjects] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                               "LinkHistory"};

struct HistoryRow {
    int32_t Item = 0;
    int32_t Day = 0;
    double Seconds = 0;
    int32_t Reference = 0;
};

class Station {
public:
    explicit Station(const QString& path) : m_db(jet::OpenDatabase(path, jet::OpenOptions{true, false, -1})) {}
    ~Station() { m_db->Close(); }

    jet::Statement query(const QString& sql) { return m_db->Prepare(sql); }

    QString setting(const QString& item, const QString& fallback)
    {
        jet::Statement s = query(QStringLiteral("SELECT Value FROM Settings WHERE Item = ?"));
        s.Bind(1, item);
        return s.Step() ? s.ColumnText(0) : fallback;
    }

    void loadClocks()
    {
        jet::Statement s = query(QStringLiteral("SELECT Reference, EntryNumber, EntryInformation FROM Clocks "
                                                "ORDER BY EntryNumber"));
        while (s.Step()) {
            Clock& clock = clocks[s.ColumnText(0).trimmed().toUpper()];
            const int16_t number = static_cast<int16_t>(s.ColumnInt64(1));
            if (number == 0) {
                clock.HasHeader = true;
                continue;
            }
            const QByteArray image = s.ColumnBlob(2);
            const char* b = image.constData();
            const int n = static_cast<int>(image.size());
            ClockItem item;
            item.EntryNumber = number;
            item.Kind = readAt<int32_t>(b, n, 0);
            item.Number = readAt<double>(b, n, 72);
            item.Category = readAt<int16_t>(b, n, 82);
            item.ItemType = readAt<int16_t>(b, n, 84);
            item.Year = readAt<int16_t>(b, n, 156);
            if (number > 0 && item.Kind != 0)
                clock.Items.push_back(item);
        }
    }

    void loadRules()
    {
        const QString reference = setting(QStringLiteral("Schedule.DefaultStationRules"), QString());
        QString columns;
        for (int i = 1; i <= 64; ++i)
            columns += (i > 1 ? QStringLiteral(", ") : QString()) + QStringLiteral("CategoryRules%1").arg(i);
        jet::Statement s =
            query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM StationRules WHERE Reference = ?"));
        s.Bind(1, reference.trimmed());
        if (!s.Step())
            return;
        for (int block = 1; block <= 64; ++block) {
            const QByteArray image = s.ColumnBlob(block - 1);
            for (int position = 1; position <= 32; ++position) {
                const int at = ((position - 1) * 2 + 0) * 52; // list 0, the rules
                RuleEntry rule;
                rule.Code = readAt<int16_t>(image.constData(), static_cast<int>(image.size()), at);
                rule.Hours = readAt<float>(image.constData(), static_cast<int>(image.size()), at + 8);
                rule.Days = readAt<float>(image.constData(), static_cast<int>(image.size()), at + 12);
                for (int m = 0; m < 2; ++m)
                    rule.HourMask[m] =
                        readAt<int32_t>(image.constData(), static_cast<int>(image.size()), at + 24 + 4 * m);
                if (rule.Code != 0)
                    rules[block].push_back(rule);
            }
        }
    }

    void loadItems(bool songs)
    {
        QString sql =
            songs ? QStringLiteral("SELECT ItemNumber, Category, Type, Year, SeparationOverride, StartDate, "
                                   "EndDate, TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3")
                  : QStringLiteral("SELECT ItemNumber, Category, Type, Year, 0, StartDate, EndDate, 0, 0, 0, 0");
        for (int w = 1; w <= 7; ++w)
            sql += QStringLiteral(", HourRestrictions%1").arg(w);
        sql += songs ? QStringLiteral(" FROM Songs") : QStringLiteral(" FROM Links");
        jet::Statement s = query(sql);
        auto& into = songs ? this->songs : links;
        while (s.Step()) {
            Item item;
            item.Song = songs;
            item.Number = static_cast<int32_t>(s.ColumnInt64(0));
            item.Category = static_cast<int32_t>(s.ColumnInt64(1));
            item.Type = static_cast<int32_t>(s.ColumnInt64(2));
            item.Year = static_cast<int32_t>(s.ColumnInt64(3));
            item.SeparationOverride = static_cast<int32_t>(s.ColumnInt64(4));
            item.HasStart = !s.ColumnIsNull(5);
            item.StartDate = s.ColumnDouble(5);
            item.HasEnd = !s.ColumnIsNull(6);
            item.EndDate = s.ColumnDouble(6);
            item.Title = static_cast<int32_t>(s.ColumnInt64(7));
            for (int a = 0; a < 3; ++a)
                if (s.ColumnInt64(8 + a) > 0)
                    item.Artists.push_back(static_cast<int32_t>(s.ColumnInt64(8 + a)));
            for (int w = 1; w <= 7; ++w) {
                item.HasRestrictions[w] = !s.ColumnIsNull(10 + w);
                item.Restrictions[w] = s.ColumnText(10 + w);
            }
            into[item.Number] = item;
        }
    }

    void loadAverageLengths()
    {
        for (int kind = 0; kind < 2; ++kind) {
            jet::Statement s =
                query(kind == 0 ? QStringLiteral("SELECT ItemNumber, AverageLength FROM SongCategories")
                                : QStringLiteral("SELECT ItemNumber, AverageLength FROM LinkCategories"));
            while (s.Step()) {
                const int64_t category = s.ColumnInt64(0);
                const double length = s.ColumnDouble(1);
                if (category >= 1 && category <= 32 && std::isfinite(length) && length > 0) {
                    averageLength[kind][static_cast<size_t>(category)] = length;
                    longestAverage[kind] = std::max(longestAverage[kind], length);
                }
            }
        }
    }

    // The length that the run's estimate gave to a song (kind 0) or link slot of the category.
    double estimatedLength(int kind, int category) const
    {
        category = std::abs(category);
        if (category >= 1 && category <= 32 && averageLength[kind][static_cast<size_t>(category)] > 0)
            return averageLength[kind][static_cast<size_t>(category)];
        return std::max(longestAverage[kind], 300.0);
    }

    void loadArtists()
    {
        jet::Statement s = query(QStringLiteral("SELECT ArtistNumber, SeparationOverride, ArtistGroupNumber1, "
                                                "ArtistGroupNumber2, ArtistGroupNumber3, ArtistGroupNumber4, "
                                                "ArtistGroupNumber5 FROM Artists"));
        while (s.Step()) {
            ArtistRow row;
            row.SeparationOverride = static_cast<int32_t>(s.ColumnInt64(1));
            for (int g = 0; g < 5; ++g)
                if (s.ColumnInt64(2 + g) > 0)
                    row.Groups.push_back(static_cast<int32_t>(s.ColumnInt64(2 + g)));
            artists[static_cast<int32_t>(s.ColumnInt64(0))] = row;
        }
    }

    void loadHistory()
    {
        for (int subject = 0; subject < kSubjects; ++subject) {
            jet::Statement s = query(QStringLiteral("SELECT ItemNumber, Scheduled, Reference FROM ") +
                                     QString::fromLatin1(kHistoryTables[subject]));
            while (s.Step()) {
                HistoryRow row;
                row.Item = static_cast<int32_t>(s.ColumnInt64(0));
                splitDate(s.ColumnDouble(1), row.Day, row.Seconds);
                row.Reference = s.ColumnIsNull(2) ? 0 : static_cast<int32_t>(s.ColumnInt64(2));
                history[subject].push_back(row);
            }
        }
    }

    // The week text of the grid in force on a day (empty when none).
    QString gridWeek(int32_t day)
    {
        int32_t baseWeek = weekNumberOf(36526);
        QStringList weeks;
        bool found = false;
        {
            jet::Statement s = query(QStringLiteral("SELECT StartDate, Assignments1, Assignments2, Assignments3, "
                                                    "Assignments4, Assignments5, Assignments6, Assignments7, "
                                                    "Assignments8 FROM ClockAssignments WHERE StartDate <= ? AND "
                                                    "EndDate >= ? ORDER BY Reference"));
            s.Bind(1, static_cast<double>(day)).Bind(2, static_cast<double>(day));
            if (s.Step()) {
                found = true;
                if (!s.ColumnIsNull(0))
                    baseWeek = weekNumberOf(static_cast<int32_t>(std::floor(s.ColumnDouble(0))));
                for (int k = 1; k <= 8; ++k)
                    weeks << s.ColumnText(k);
            }
        }
        if (!found) {
            jet::Statement s = query(QStringLiteral("SELECT Assignments1, Assignments2, Assignments3, Assignments4, "
                                                    "Assignments5, Assignments6, Assignments7, Assignments8 FROM "
                                                    "ClockAssignments WHERE Reference = ?"));
            s.Bind(1, setting(QStringLiteral("Schedule.DefaultAssignmentGrid"), QStringLiteral("main")));
            if (!s.Step())
                return QString();
            for (int k = 0; k < 8; ++k)
                weeks << s.ColumnText(k);
        }
        int n = 0;
        while (n < 8 && !weeks[n].trimmed().isEmpty())
            ++n;
        n = std::max(n, 1);
        const int32_t week = ((weekNumberOf(day) - baseWeek) % n + n) % n;
        return weeks[week];
    }

    std::map<QString, Clock> clocks;
    std::map<int, std::vector<RuleEntry>> rules; // block 1..64
    std::unordered_map<int32_t, Item> songs;
    std::unordered_map<int32_t, Item> links;
    std::unordered_map<int32_t, ArtistRow> artists;
    std::vector<HistoryRow> history[kSubjects];
    double averageLength[2][33] = {};
    double longestAverage[2] = {};

private:
    jet::DatabasePtr m_db;
};

// One checked entry of the logs with what the check needs of it.
struct Slot {
    DayRecord Record;
    const ClockItem* Clock = nullptr;
    bool Fixed = false;
    // The run chooses each item at the start time it estimates, while slots of its hour that
    // stay empty still count the length of their category; once the run has ended they count
    // nothing, so the item's start comes forward by the sum of those lengths at most. That sum,
    // in seconds.
    double Drift = 0;
};

} // namespace

DayRecord DecodeDayRecord(const char* b, int n)
{
    DayRecord r;
    r.HourDay = readAt<int32_t>(b, n, 0);
    r.HourSeconds = readAt<float>(b, n, 4);
    r.Kind = readAt<int32_t>(b, n, 8);
    r.ClockEntryNumber = readAt<int16_t>(b, n, 12);
    r.Text = textAt(b, n, 18, 32);
    r.Number = readAt<double>(b, n, 50);
    r.Category = readAt<int16_t>(b, n, 60);
    r.Type = readAt<int16_t>(b, n, 62);
    r.Year = readAt<int16_t>(b, n, 94);
    r.SkipReasons = readAt<int32_t>(b, n, 202);
    r.StartDay = readAt<int32_t>(b, n, 238);
    r.StartSeconds = readAt<float>(b, n, 242);
    r.EntryReference = readAt<int32_t>(b, n, 246);
    return r;
}

std::vector<DayRecord> ReadDayFile(const QString& path, bool* exists, QString* fault)
{
    std::vector<DayRecord> records;
    QFile file(path);
    if (exists)
        *exists = file.exists();
    if (!file.open(QIODevice::ReadOnly))
        return records;
    const QByteArray bytes = file.readAll();
    const qsizetype whole = bytes.size() / kDayRecordSize;
    for (qsizetype i = 0; i < whole; ++i)
        records.push_back(DecodeDayRecord(bytes.constData() + i * kDayRecordSize));
    if (fault && bytes.size() % kDayRecordSize != 0)
        *fault = path + QStringLiteral(": a part record of %1 bytes at the end").arg(bytes.size() % kDayRecordSize);
    return records;
}

QString DayLogPath(const QString& databasePath, int32_t day, const QString& kind)
{
    const QFileInfo info(databasePath);
    return info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("/LOGS/") +
           yymmdd(day) + QStringLiteral(".") + kind;
}

CheckReport CheckSchedule(const CheckOptions& o)
{
    CheckReport report;
    auto fault = [&report](const QString& text) { report.Faults << text; };

    Station station(o.DatabasePath);
    station.loadClocks();
    station.loadRules();
    station.loadItems(true);
    station.loadItems(false);
    station.loadArtists();
    station.loadHistory();
    station.loadAverageLengths();

    std::vector<Slot> entries;
    std::map<int32_t, QString> references; // reference -> where it was met
    for (int32_t day = o.FirstDay; day <= o.LastDay; ++day) {
        const QString path = DayLogPath(o.DatabasePath, day);
        bool exists = false;
        QString partial;
        const std::vector<DayRecord> records = ReadDayFile(path, &exists, &partial);
        if (!partial.isEmpty())
            fault(partial);
        const QString week = station.gridWeek(day);
        const QString dayName = yymmdd(day);

        // The hour blocks of the file.
        std::map<int, std::pair<size_t, size_t>> blocks;
        for (size_t i = 0; i < records.size(); ++i) {
            if (records[i].Kind != 98)
                continue;
            size_t end = i + 1;
            while (end < records.size() && records[end].Kind != 98)
                ++end;
            const int hour = static_cast<int>(records[i].HourSeconds / 3600.0F);
            if (blocks.count(hour))
                fault(QStringLiteral("%1: hour %2 appears twice").arg(dayName).arg(hour));
            blocks[hour] = {i, end};
        }
        for (const DayRecord& r : records)
            if (r.EntryReference > 0) {
                const QString where = QStringLiteral("%1 %2").arg(dayName).arg(r.HourSeconds / 3600.0F);
                if (!references.emplace(r.EntryReference, where).second)
                    fault(QStringLiteral("entry reference %1 used twice (%2 and %3)")
                              .arg(r.EntryReference)
                              .arg(references[r.EntryReference], where));
            }

        const int h0 = day == o.FirstDay ? o.FirstHour : 0;
        const int h1 = day == o.LastDay ? o.LastHour : 23;
        for (int hour = h0; hour <= h1; ++hour) {
            const int hourOfWeek = (weekdayOf(day) - 1) * 24 + hour;
            if (!o.Mask.isEmpty() && (hourOfWeek >= o.Mask.size() || o.Mask[hourOfWeek] == QChar(' ')))
                continue;
            const QString reference = week.mid(hourOfWeek * 8, 8).trimmed().toUpper();
            const auto clock = station.clocks.find(reference);
            const bool expected = !reference.isEmpty() && clock != station.clocks.end() && clock->second.HasHeader;
            const auto block = blocks.find(hour);
            const QString where = QStringLiteral("%1 hour %2").arg(dayName).arg(hour);
            if (!expected) {
                if (block != blocks.end())
                    fault(where + QStringLiteral(": scheduled although the grid gives it no clock"));
                continue;
            }
            if (block == blocks.end()) {
                fault(where + QStringLiteral(": missing (clock ") + reference + QStringLiteral(")"));
                continue;
            }
            ++report.Hours;
            const DayRecord& start = records[block->second.first];
            if (start.HourDay != day || start.HourSeconds != static_cast<float>(hour * 3600))
                fault(where + QStringLiteral(": the Hour Start has the wrong hour"));
            if (start.Text.trimmed().toUpper() != reference)
                fault(where + QStringLiteral(": the Hour Start names clock ") + start.Text +
                      QStringLiteral(", the grid ") + reference);
            const std::vector<ClockItem>& items = clock->second.Items;
            const size_t count = block->second.second - block->second.first - 1;
            if (count != items.size())
                fault(where + QStringLiteral(": %1 entries where the clock has %2").arg(count).arg(items.size()));
            double drift = 0;
            for (size_t k = 0; k < std::min(count, items.size()); ++k) {
                const DayRecord& r = records[block->second.first + 1 + k];
                const ClockItem& c = items[k];
                const QString at = where + QStringLiteral(" entry %1").arg(k + 1);
                if (r.HourDay != day || r.HourSeconds != static_cast<float>(hour * 3600))
                    fault(at + QStringLiteral(": belongs to another hour"));
                if (r.Kind != c.Kind || r.ClockEntryNumber != c.EntryNumber) {
                    fault(at + QStringLiteral(": kind %1 of clock entry %2 where the clock has kind %3 at entry %4")
                                   .arg(r.Kind)
                                   .arg(r.ClockEntryNumber)
                                   .arg(c.Kind)
                                   .arg(c.EntryNumber));
                    continue;
                }
                if (r.Kind == 7 || r.Kind == 3) {
                    entries.push_back(Slot{r, &c, c.Number > 0, drift});
                    const auto& table = r.Kind == 7 ? station.songs : station.links;
                    const bool hasCard = r.Number > 0 && r.Number < 2147483647.0 &&
                                         table.count(static_cast<int32_t>(std::llround(r.Number)));
                    if (!hasCard)
                        drift += station.estimatedLength(r.Kind == 7 ? 0 : 1, r.Category);
                }
            }
        }
    }

    // Every play, by subject and key: the history rows, and the log entries that have none.
    std::unordered_map<int32_t, double> driftOf; // entry reference -> drift of its slot
    for (const Slot& slot : entries)
        driftOf[slot.Record.EntryReference] = slot.Drift;

    // When the run chose the item of each slot: the fixed items come with the clocks, then one
    // pass per song category, in the station's pass order (a digit or letter per category, "0"
    // for 1 to "V" for 32, the categories it leaves out after it in their order), then one pass
    // per link category; each pass walks its slots in time order. By entry reference.
    std::array<int64_t, 33> songPass{};
    int64_t passes = 0;
    const QString passOrder = station.setting(QStringLiteral("Schedule.SongPassOrder"), QString());
    for (const QChar c : passOrder) {
        const char16_t u = c.toUpper().unicode();
        const int digit = u >= u'0' && u <= u'9' ? u - u'0' : u >= u'A' && u <= u'V' ? u - u'A' + 10 : -1;
        if (digit >= 0 && songPass[static_cast<size_t>(digit + 1)] == 0)
            songPass[static_cast<size_t>(digit + 1)] = ++passes;
    }
    for (size_t c = 1; c <= 32; ++c)
        if (songPass[c] == 0)
            songPass[c] = ++passes;
    std::unordered_map<int32_t, int64_t> choiceOf;
    for (size_t i = 0; i < entries.size(); ++i) {
        const DayRecord& r = entries[i].Record;
        const size_t category = static_cast<size_t>(std::min(std::abs(static_cast<int>(r.Category)), 32));
        const int64_t pass = entries[i].Fixed ? 0
                             : r.Kind == 7    ? songPass[category]
                                              : 32 + static_cast<int64_t>(category);
        choiceOf[r.EntryReference] = pass * static_cast<int64_t>(entries.size() + 1) + static_cast<int64_t>(i);
    }
    std::map<int32_t, std::vector<Play>> plays[kSubjects];
    std::set<std::pair<int32_t, int32_t>> rowKeys[kSubjects]; // (reference, item)
    std::unordered_map<int32_t, std::vector<const HistoryRow*>> rowsOf[kSubjects];
    for (int s = 0; s < kSubjects; ++s)
        for (const HistoryRow& row : station.history[s]) {
            const auto drift = driftOf.find(row.Reference);
            plays[s][row.Item].push_back(Play{minuteOf(row.Day, row.Seconds), row.Day, row.Seconds, row.Reference,
                                              drift == driftOf.end() ? 0.0 : drift->second});
            rowKeys[s].insert({row.Reference, row.Item});
            rowsOf[s][row.Reference].push_back(&row);
        }

    struct Keys {
        std::vector<int32_t> k[kSubjects];
    };
    auto keysOf = [&station](const Item& item) {
        Keys keys;
        if (!item.Song) {
            keys.k[sLink].push_back(item.Number);
            return keys;
        }
        keys.k[sSong].push_back(item.Number);
        if (item.Title > 0)
            keys.k[sTitle].push_back(item.Title);
        for (int32_t a : item.Artists) {
            keys.k[sArtist].push_back(a);
            const auto artist = station.artists.find(a);
            if (artist != station.artists.end())
                for (int32_t g : artist->second.Groups)
                    keys.k[sGroup].push_back(g);
        }
        return keys;
    };
    auto itemOf = [&station](const DayRecord& r) -> const Item* {
        if (!(r.Number > 0 && r.Number < 2147483647.0))
            return nullptr;
        auto& table = r.Kind == 7 ? station.songs : station.links;
        const auto found = table.find(static_cast<int32_t>(std::llround(r.Number)));
        return found == table.end() ? nullptr : &found->second;
    };
    auto slotName = [](const DayRecord& r) {
        return yymmdd(r.HourDay) + QStringLiteral(" ") + QString::number(r.StartSeconds / 3600.0, 'f', 3) +
               (r.Kind == 7 ? QStringLiteral(" song ") : QStringLiteral(" link ")) +
               QString::number(r.Number, 'g', 12) + QStringLiteral(" ref ") + QString::number(r.EntryReference);
    };

    for (const Slot& slot : entries) {
        const DayRecord& r = slot.Record;
        if (r.Number <= 0)
            continue;
        const Item* item = itemOf(r);
        if (!item)
            continue;
        const Keys keys = keysOf(*item);
        for (int s = 0; s < kSubjects; ++s)
            for (int32_t key : keys.k[s])
                if (!rowKeys[s].count({r.EntryReference, key}))
                    plays[s][key].push_back(Play{minuteOf(r.StartDay, r.StartSeconds), r.StartDay, r.StartSeconds,
                                                 r.EntryReference, slot.Drift});
    }
    for (auto& subject : plays)
        for (auto& [key, list] : subject)
            std::sort(list.begin(), list.end(), [](const Play& a, const Play& b) { return a.Minute < b.Minute; });

    // Is there a play of the key, other than the slot's own, fewer than `minutes` minutes from the
    // time? Two plays whose starts came forward by different amounts since they were chosen may
    // lie closer by the difference (and a minute for the minute boundaries). Gives the offending
    // play.
    // With `chooser`, a play of the checked logs counts only when the run had chosen it before
    // the chooser's slot: on the same day or an earlier one (logs of several runs, checked as one,
    // come from runs in the order of their days), and in an earlier pass or earlier in the same.
    auto playWithin = [&plays, &o, &references, &choiceOf](int subject, int32_t key, int32_t day, double seconds,
                                                           double drift, int minutes, int32_t ownReference,
                                                           const Play** found, const Slot* chooser = nullptr) {
        const auto list = plays[subject].find(key);
        if (list == plays[subject].end() || minutes <= 0)
            return false;
        const int64_t at = minuteOf(day, seconds);
        const int64_t reach = std::max(0, minutes - o.ToleranceMinutes);
        auto it = std::lower_bound(list->second.begin(), list->second.end(), at - reach + 1,
                                   [](const Play& p, int64_t m) { return p.Minute < m; });
        for (; it != list->second.end() && it->Minute < at + reach; ++it) {
            if (it->Reference == ownReference && ownReference != 0)
                continue;
            if (chooser && references.count(it->Reference)) {
                if (it->Day > chooser->Record.StartDay)
                    continue;
                const auto when = choiceOf.find(it->Reference);
                if (when != choiceOf.end() && when->second >= choiceOf.at(chooser->Record.EntryReference))
                    continue;
            }
            const double moved = std::fabs(drift - it->Drift);
            const int64_t slack = moved > 0 ? static_cast<int64_t>(std::ceil(moved / 60.0)) + 1 : 0;
            if (std::llabs(it->Minute - at) < reach - slack) {
                *found = &*it;
                return true;
            }
        }
        return false;
    };

    // The key's last play at or before a time and its first play at or after it, the slot's own
    // left out (null: none).
    auto adjacentPlays = [&plays](int subject, int32_t key, int32_t day, double seconds, int32_t ownReference,
                                  const Play** previous, const Play** next) {
        *previous = *next = nullptr;
        const auto list = plays[subject].find(key);
        if (list == plays[subject].end())
            return;
        const std::vector<Play>& v = list->second;
        const auto timeOf = [](const Play& p) { return p.Day * 86400.0 + p.Seconds; };
        const double t = day * 86400.0 + seconds;
        const int64_t at = minuteOf(day, seconds);
        auto it = std::lower_bound(v.begin(), v.end(), at - 1, [](const Play& p, int64_t m) { return p.Minute < m; });
        const auto own = [ownReference](const Play& p) { return ownReference != 0 && p.Reference == ownReference; };
        for (auto back = it; back != v.begin();) {
            --back;
            if (!own(*back)) {
                *previous = &*back;
                break;
            }
        }
        for (; it != v.end(); ++it) {
            if (own(*it))
                continue;
            const double when = timeOf(*it);
            if (when <= t && (!*previous || when >= timeOf(**previous)))
                *previous = &*it;
            if (when >= t && (!*next || when < timeOf(**next)))
                *next = &*it;
            if (it->Minute > at + 1 && *next)
                break;
        }
    };

    std::set<int32_t> emptyReferences;
    for (const Slot& slot : entries) {
        const DayRecord& r = slot.Record;
        const bool song = r.Kind == 7;
        const QString name = slotName(r);
        if (r.Number <= 0) {
            if (slot.Fixed)
                fault(name + QStringLiteral(": the fixed item of the clock is missing"));
            ++(song ? report.EmptySongs : report.EmptyLinks);
            emptyReferences.insert(r.EntryReference);
            continue;
        }
        const Item* item = itemOf(r);
        if (!item && slot.Fixed) {
            // A clock that names an item that does not exist: nothing plays there, so the slot
            // is an empty one and has no history rows.
            ++(song ? report.EmptySongs : report.EmptyLinks);
            emptyReferences.insert(r.EntryReference);
            continue;
        }
        if (!item) {
            fault(name + QStringLiteral(": no such item"));
            continue;
        }
        // History rows of the entry, at its start time.
        const Keys keys = keysOf(*item);
        for (int s = 0; s < kSubjects; ++s) {
            for (int32_t key : keys.k[s]) {
                bool ok = false;
                for (const HistoryRow* row : rowsOf[s][r.EntryReference])
                    if (row->Item == key && row->Day == r.StartDay &&
                        std::fabs(row->Seconds - std::round(r.StartSeconds)) <= 1.0)
                        ok = true;
                if (!ok)
                    fault(name + QStringLiteral(": no %1 row for %2 at its start time")
                                     .arg(QString::fromLatin1(kHistoryTables[s]))
                                     .arg(key));
            }
        }
        if (slot.Fixed) {
            ++report.FixedItems;
            if (std::llround(r.Number) != std::llround(slot.Clock->Number))
                fault(name + QStringLiteral(": the clock fixes item %1 here").arg(slot.Clock->Number));
            continue;
        }
        ++(song ? report.FilledSongs : report.FilledLinks);

        // What the clock entry asks for.
        if (slot.Clock->Category > 0 && item->Category != slot.Clock->Category)
            fault(name + QStringLiteral(": category %1 where the clock asks for %2")
                             .arg(item->Category)
                             .arg(slot.Clock->Category));
        if (r.Category != item->Category)
            fault(
                name +
                QStringLiteral(": the entry says category %1, the item is in %2").arg(r.Category).arg(item->Category));
        if (slot.Clock->ItemType > 0 && item->Type != slot.Clock->ItemType)
            fault(name +
                  QStringLiteral(": type %1 where the clock asks for %2").arg(item->Type).arg(slot.Clock->ItemType));
        if (song && slot.Clock->Year > 0 && item->Year != slot.Clock->Year)
            fault(name + QStringLiteral(": year %1 where the clock asks for %2").arg(item->Year).arg(slot.Clock->Year));

        // The rules of its category (list 0; never relaxed).
        const int block = item->Category + (song ? 0 : 32);
        const auto rules = station.rules.find(block);
        if (rules == station.rules.end())
            continue;
        const int hour = static_cast<int>(r.HourSeconds / 3600.0F);
        const double hourStart = r.HourDay + hour / 24.0;
        for (const RuleEntry& rule : rules->second) {
            if (rule.Code == 2001) {
                const int w = weekdayOf(r.HourDay);
                const QChar letter(static_cast<char16_t>(u'A' + hour));
                if (item->HasRestrictions[w] && !item->Restrictions[w].contains(letter))
                    fault(name + QStringLiteral(": hour %1 is not allowed on weekday %2").arg(hour).arg(w));
                if (item->HasStart && hourStart < item->StartDate - 1e-9)
                    fault(name + QStringLiteral(": before its start date"));
                if (item->HasEnd && hourStart >= std::floor(item->EndDate) + 1)
                    fault(name + QStringLiteral(": after its end date"));
                continue;
            }
            const int subjectDigit = rule.Code / 100 % 10;
            const int kind = rule.Code % 100;
            const QString broken = name + QStringLiteral(": rule %1").arg(rule.Code);
            auto brokenBy = [&](const Play* found, int32_t key, const QString& what) {
                fault(broken + QStringLiteral(" (%1) broken by the play of %2 on %3 at %4 (ref %5)")
                                   .arg(what)
                                   .arg(key)
                                   .arg(yymmdd(found->Day), QString::number(found->Seconds / 3600.0, 'f', 3))
                                   .arg(found->Reference));
            };
            const bool inMask0 = (rule.HourMask[0] >> hour) & 1;
            if (rule.Code >= 2012 && rule.Code <= 2014) {
                // Drive time: a slot in one block keeps the item out of the other block of the
                // day before (or after) and of its own day.
                if (!inMask0)
                    continue;
                const std::vector<int32_t> window = windowDays(rule.Code % 10, r.StartDay, rule.Days);
                const int32_t fromDay = rule.Code == 2012   ? r.StartDay - 1
                                        : rule.Code == 2013 ? previousWeekday(r.StartDay)
                                                            : previousWeekendDay(r.StartDay);
                const int32_t toDay = rule.Code == 2012   ? r.StartDay + 1
                                      : rule.Code == 2013 ? nextWeekday(r.StartDay)
                                                          : nextWeekendDay(r.StartDay);
                if (window.empty() || fromDay <= 0)
                    continue;
                int a = -1, b = -1;
                hourRun(rule.HourMask[0], 0, a, b);
                bool later = false;
                if (hour >= a && hour <= b) {
                    if (!hourRun(rule.HourMask[0], b + 1, a, b))
                        continue;
                    later = true;
                }
                const double middle = (a + (b + 1 - a) / 2.0) * 3600.0;
                const int halfMinutes = (b + 1 - a) * 60 / 2;
                const int subject = song ? sSong : sLink;
                const int32_t days[2] = {later ? fromDay : r.HourDay, later ? r.HourDay : toDay};
                for (int32_t d : days) {
                    if (d <= 0)
                        continue;
                    ++report.SeparationsChecked;
                    const Play* found = nullptr;
                    if (playWithin(subject, item->Number, d, middle, 0, halfMinutes, r.EntryReference, &found))
                        brokenBy(found, item->Number, QStringLiteral("drive time"));
                }
                continue;
            }
            if (rule.Code < 2100 || rule.Code > 2999 || kind < 11 || (kind > 16 && kind < 21) || kind > 26)
                continue;
            int subject = -1;
            switch (subjectDigit) {
            case 1:
                subject = sSong;
                break;
            case 2:
                subject = sTitle;
                break;
            case 3:
                subject = sArtist;
                break;
            case 4:
                subject = sGroup;
                break;
            case 9:
                subject = sLink;
                break;
            default:
                break;
            }
            if (subject < 0)
                continue;
            const std::vector<int32_t> days = windowDays(kind % 10, r.StartDay, rule.Days);
            for (int32_t key : keys.k[subject]) {
                int minutes = roundHalfEven(rule.Hours * 60.0);
                if (subject == sSong && item->SeparationOverride > 0)
                    minutes = item->SeparationOverride;
                if (subject == sArtist) {
                    const auto artist = station.artists.find(key);
                    if (artist != station.artists.end() && artist->second.SeparationOverride > 0)
                        minutes = artist->second.SeparationOverride;
                }
                if (kind <= 15) {
                    // Similar time: no play within `minutes` of the slot's start on the days.
                    for (int32_t d : days) {
                        ++report.SeparationsChecked;
                        const Play* found = nullptr;
                        if (playWithin(subject, key, d, r.StartSeconds, slot.Drift, minutes, r.EntryReference, &found))
                            brokenBy(found, key, QStringLiteral("%1 min").arg(minutes));
                    }
                    continue;
                }
                if (kind == 16 || kind == 26) {
                    // The nearest plays before and after: not at a time of day within `minutes`
                    // of the slot's (kind 16), not in a protected hour when the slot is in one
                    // (kind 26).
                    if (kind == 26 && !inMask0)
                        continue;
                    const Play* near[2] = {};
                    adjacentPlays(subject, key, r.StartDay, r.StartSeconds, r.EntryReference, &near[0], &near[1]);
                    for (const Play* play : near) {
                        if (!play || play->Day <= 0)
                            continue;
                        ++report.SeparationsChecked;
                        const double moved = std::fabs(slot.Drift - play->Drift);
                        if (kind == 16) {
                            const double x = std::fabs(std::fmod(play->Seconds, 86400.0) - r.StartSeconds);
                            const double apart = std::min(x, 86400.0 - x);
                            // A second for the rounding of the stored times.
                            const double slack = (moved > 0 ? moved + 60.0 : 0.0) + 1.0;
                            if (apart <= minutes * 60.0 - slack)
                                brokenBy(play, key, QStringLiteral("nearest play, %1 min").arg(minutes));
                        } else {
                            const int q = static_cast<int>(play->Seconds / 3600.0) % 24;
                            const int chosen = static_cast<int>((play->Seconds + play->Drift) / 3600.0) % 24;
                            if (((rule.HourMask[0] >> q) & 1) && ((rule.HourMask[0] >> chosen) & 1))
                                brokenBy(play, key, QStringLiteral("nearest play in hour %1").arg(q));
                        }
                    }
                    continue;
                }
                // Hour protection: a slot in a protected hour keeps the key out of the other
                // protected hours of its day (kind 21) or of the hours of the second row on the
                // days compared (kinds 22 to 25).
                if (!inMask0)
                    continue;
                const int32_t hours = kind == 21 ? rule.HourMask[0] : rule.HourMask[1];
                for (int q = 0; q < 24; ++q) {
                    if (q == hour || !((hours >> q) & 1))
                        continue;
                    for (int32_t d : days) {
                        ++report.SeparationsChecked;
                        const Play* found = nullptr;
                        // With two rows of hours the rule is one-sided: it holds only against
                        // the plays there were when the run chose the slot.
                        if (playWithin(subject, key, d, q * 3600.0 + 1800.0, 0, 30, r.EntryReference, &found,
                                       kind == 21 ? nullptr : &slot))
                            brokenBy(found, key, QStringLiteral("hour %1 protected").arg(q));
                    }
                }
            }
        }
    }

    // History rows of empty entries, and rows of the checked hours that belong to no entry.
    const double from = o.FirstDay + o.FirstHour / 24.0;
    const double to = o.LastDay + (o.LastHour + 1) / 24.0;
    for (int s = 0; s < kSubjects; ++s)
        for (const HistoryRow& row : station.history[s]) {
            if (emptyReferences.count(row.Reference))
                fault(QStringLiteral("%1 row of item %2 for the empty slot of ref %3")
                          .arg(QString::fromLatin1(kHistoryTables[s]))
                          .arg(row.Item)
                          .arg(row.Reference));
            const double when = row.Day + row.Seconds / 86400.0;
            const int hourOfWeek = (weekdayOf(row.Day) - 1) * 24 + static_cast<int>(row.Seconds / 3600.0);
            const bool masked = o.Mask.isEmpty() || (hourOfWeek < o.Mask.size() && o.Mask[hourOfWeek] != QChar(' '));
            if (masked && when >= from && when < to && !references.count(row.Reference))
                fault(QStringLiteral("%1 row of item %2 on %3 with ref %4, which no log entry carries")
                          .arg(QString::fromLatin1(kHistoryTables[s]))
                          .arg(row.Item)
                          .arg(yymmdd(row.Day))
                          .arg(row.Reference));
        }
    return report;
}

} // namespace schedulecheck
