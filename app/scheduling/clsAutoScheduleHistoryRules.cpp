// The history rules of the candidate test: separations and similar times, nearest plays, hour
// protection and drive-time protection of songs, titles, artists, artist groups and links,
// answered from the play histories, and the look-ups they use.
//
// The look-ups are two index seeks on (ItemNumber, Scheduled) of a history table: the last play
// at or before a time and the first at or after it. Within a run scope their statements are
// prepared once; the rows a run adds on the same connection are seen at once.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNWeekdays.h"
#include "platform/jet/Database.h"
#include "platform/jet/Types.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/OleDate.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

using GeneralFunctions::DateTimePair;

namespace {

const std::array<QString, 5> kHistoryTables = {
    QStringLiteral("SongHistory"),        QStringLiteral("SongTitleHistory"), QStringLiteral("ArtistHistory"),
    QStringLiteral("ArtistGroupHistory"), QStringLiteral("LinkHistory"),
};

// Days before a run's first day from which its play indexes hold every play.
constexpr int kPlayIndexDays = 28;

QString playSql(const QString& table, bool before)
{
    // Rows whose Scheduled is not a date number in the runtime's range are never plays.
    if (before)
        return QStringLiteral("SELECT Scheduled, Reference FROM \"%1\" WHERE ItemNumber = ?1 AND Scheduled <= ?2 "
                              "AND Scheduled >= -657435 ORDER BY Scheduled DESC, rowid DESC LIMIT 1")
            .arg(table);
    return QStringLiteral("SELECT Scheduled, Reference FROM \"%1\" WHERE ItemNumber = ?1 AND Scheduled >= ?2 "
                          "AND Scheduled <= 2958466 ORDER BY Scheduled ASC, rowid ASC LIMIT 1")
        .arg(table);
}

// The whole-minute count of a day and seconds (the seconds rounded to whole seconds first).
int64_t minuteOf(const DateTimePair& pair)
{
    const double seconds = vbrt::RoundHalfEven(double(pair.seconds));
    const double total = double(pair.day) * 86400.0 + (std::isfinite(seconds) ? seconds : 0.0);
    return int64_t(std::floor(total / 60.0));
}

int32_t playReference(int32_t reference)
{
    return reference == 0 ? -1 : reference;
}

// A whole number of minutes of a number of hours (halves to even), 0 for what is not a number.
int32_t minutesOfHours(float hours)
{
    const double minutes = vbrt::RoundHalfEven(double(hours) * 60.0);
    if (!std::isfinite(minutes))
        return 0;
    return int32_t(
        std::clamp(minutes, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())));
}

bool hourBit(int32_t mask, int hour)
{
    return hour >= 0 && hour <= 23 && ((uint32_t(mask) >> hour) & 1u) != 0;
}

int hourOf(const DateTimePair& pair)
{
    return int(std::floor(double(pair.seconds) / 3600.0));
}

// The time window of a history rule entry: the days compared with the slot's own.
struct RuleWindow {
    bool Applies = true;
    DateTimePair From;
    DateTimePair To;
};

RuleWindow windowOf(RuleCode code, const RuleProperties& entry, const DateTimePair& start)
{
    RuleWindow window;
    const int32_t d = start.day;
    const float s = start.seconds;
    window.From = window.To = start;
    if (code < 2012 || code > 2999)
        return window;
    const auto dayAt = [](double day, bool& ok) {
        const double rounded = vbrt::RoundHalfEven(day);
        ok = std::isfinite(rounded) && rounded >= double(std::numeric_limits<int32_t>::min()) &&
             rounded <= double(std::numeric_limits<int32_t>::max());
        return ok ? int32_t(rounded) : 0;
    };
    switch (code % 10) {
    case 1:
        break;
    case 2:
        window.From = {d - 1, s};
        window.To = {d + 1, s};
        break;
    case 3: {
        const int32_t before = Sonavel_FN::PreviousWeekday(d, false);
        const int32_t after = Sonavel_FN::NextWeekday(d, false);
        if (before < 0 || after < 0)
            window = RuleWindow{false, {}, {}};
        else
            window.From = {before, s}, window.To = {after, s};
        break;
    }
    case 4: {
        const int32_t before = Sonavel_FN::PreviousWeekendDay(d, false);
        const int32_t after = Sonavel_FN::NextWeekendDay(d, false);
        if (before < 0 || after < 0)
            window = RuleWindow{false, {}, {}};
        else
            window.From = {before, s}, window.To = {after, s};
        break;
    }
    case 5: {
        const double days = double(RuleRecords::Days(entry));
        bool fromOk = false;
        bool toOk = false;
        const int32_t from = dayAt(double(d) - days, fromOk);
        const int32_t to = dayAt(double(d) + days, toOk);
        if (!fromOk || !toOk)
            window = RuleWindow{false, {}, {}};
        else
            window.From = {from, s}, window.To = {to, s};
        break;
    }
    case 6:
        window.From = window.To = DateTimePair{0, 0.0f};
        break;
    default:
        break;
    }
    return window;
}

bool samePair(const DateTimePair& a, const DateTimePair& b)
{
    return a.day == b.day && a.seconds == b.seconds;
}

bool hourRun(int32_t mask, int16_t fromHour, int16_t& first, int16_t& last)
{
    first = -1;
    last = -1;
    for (int16_t q = std::max<int16_t>(fromHour, 0); q <= 23; ++q) {
        if (hourBit(mask, q)) {
            if (first < 0)
                first = q;
            last = q;
        } else if (last >= 0) {
            break;
        }
    }
    return first >= 0 && last >= 0;
}

// What a drive-time rule (2012-2014) looks at for a slot of an hour: the item's plays within half
// the other block's length of its middle, on two days; nothing (Looks false) where it passes
// whatever the plays.
struct DriveTimeLook {
    bool Looks = false;
    DateTimePair First;
    DateTimePair Second;
    int32_t HalfMinutes = 0;
    bool operator==(const DriveTimeLook& other) const
    {
        return Looks == other.Looks && samePair(First, other.First) && samePair(Second, other.Second) &&
               HalfMinutes == other.HalfMinutes;
    }
};

DriveTimeLook driveTimeLook(const RuleWindow& window, int32_t mask, int h, int32_t hourDay)
{
    DriveTimeLook look;
    if (!window.Applies || window.From.day <= 0 || !hourBit(mask, h))
        return look;
    int16_t a = -1;
    int16_t b = -1;
    if (!hourRun(mask, 0, a, b))
        return look;
    bool later = false;
    if (h >= a && h <= b) {
        int16_t a2 = -1;
        int16_t b2 = -1;
        if (!hourRun(mask, int16_t(b + 1), a2, b2))
            return look;
        a = a2;
        b = b2;
        later = true;
    } else if (h < a) {
        return look;
    }
    const float middle = float((a + (b + 1 - a) / 2.0) * 3600.0);
    look.Looks = true;
    look.HalfMinutes = (b + 1 - a) * 60 / 2;
    look.First = later ? DateTimePair{window.From.day, middle} : DateTimePair{hourDay, middle};
    look.Second = later ? DateTimePair{hourDay, middle} : DateTimePair{window.To.day, middle};
    return look;
}

} // namespace

// ---- Look-ups ---------------------------------------------------------------------------------

std::optional<clsAutoSchedule::Play> clsAutoSchedule::SeekPlay(jet::Recordset* cursor, int32_t item, double when,
                                                               PlaySeek direction)
{
    const bool before = direction == PlaySeek::AtOrBefore;
    const int table = HistoryTableOf(cursor);
    if (table < 0 || !cDatabase || !cDatabase->SVDatabase) {
        // Any other cursor on an (item, time) index: its own seeks.
        cursor->Seek(before ? QStringLiteral("<=") : QStringLiteral(">="), {item, when});
        if (cursor->NoMatch() || cursor->Value(QStringLiteral("ItemNumber")).toLongLong() != item)
            return std::nullopt;
        const std::optional<double> scheduled = jet::DateValueOf(cursor->Value(QStringLiteral("Scheduled")));
        if (!scheduled)
            return std::nullopt;
        Play play;
        play.Scheduled = *scheduled;
        play.Reference = cursor->Value(QStringLiteral("Reference")).toInt();
        return play;
    }

    if (m_run && m_run->Plays[size_t(table)] && m_run->Plays[size_t(table)]->Covers(when)) {
        PlayIndex& plays = *m_run->Plays[size_t(table)];
        return before ? plays.AtOrBefore(item, when) : plays.AtOrAfter(item, when);
    }

    // The table answers: it holds every play the run has written.
    WriteKeptPlays(size_t(table));
    jet::Statement local;
    jet::Statement* seek = &local;
    if (m_run) {
        jet::Statement& held = before ? m_run->PlayBefore[size_t(table)] : m_run->PlayAfter[size_t(table)];
        if (!held.IsValid())
            held = cDatabase->SVDatabase->Prepare(playSql(kHistoryTables[size_t(table)], before));
        seek = &held;
    } else {
        local = cDatabase->SVDatabase->Prepare(playSql(kHistoryTables[size_t(table)], before));
    }
    seek->Bind(1, qint64(item));
    seek->Bind(2, when);
    std::optional<Play> play;
    try {
        if (seek->Step()) {
            play = Play{seek->ColumnDouble(0), PlayIndex::ReferenceOf(*seek, 1)};
        }
    } catch (...) {
        seek->Reset();
        throw;
    }
    seek->Reset();
    return play;
}

int clsAutoSchedule::HistoryTableOf(const jet::Recordset* cursor) const
{
    // One of the history members, or a history cursor of the caller's, known by its table name.
    const jet::Recordset* members[5] = {tbSongHistory.get(), tbSongTitleHistory.get(), tbArtistHistory.get(),
                                        tbArtistGroupHistory.get(), tbLinkHistory.get()};
    for (int i = 0; i < 5; ++i)
        if (members[i] == cursor)
            return i;
    for (int i = 0; i < 5; ++i)
        if (cursor->Name().compare(kHistoryTables[size_t(i)], Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int clsAutoSchedule::BracketTableOf(const jet::Recordset* cursor) const
{
    if (!m_run || !cDatabase || !cDatabase->SVDatabase)
        return -1;
    const int table = HistoryTableOf(cursor);
    return table >= 0 && m_run->Plays[size_t(table)] ? table : -1;
}

const clsAutoSchedule::PlayBracket& clsAutoSchedule::BracketAround(jet::Recordset* cursor, size_t table, int32_t item,
                                                                   double when)
{
    std::unordered_map<int32_t, PlayBracket>& kept = m_run->Brackets[table];
    const auto found = kept.find(item);
    if (found != kept.end() && found->second.Answers(when))
        return found->second;
    PlayBracket bracket;
    bracket.When = when;
    bracket.Previous = SeekPlay(cursor, item, when, PlaySeek::AtOrBefore);
    bracket.Following = SeekPlay(cursor, item, when, PlaySeek::AtOrAfter);
    if (bracket.Previous)
        bracket.PreviousMinute = PlayMinute(bracket.Previous->Scheduled);
    if (bracket.Following)
        bracket.FollowingMinute = PlayMinute(bracket.Following->Scheduled);
    return kept.insert_or_assign(item, bracket).first->second;
}

void clsAutoSchedule::LoadPlayIndexes(const DateTimePair& rangeStart)
{
    if (m_run) {
        for (std::unordered_map<int32_t, PlayBracket>& kept : m_run->Brackets)
            kept.clear();
        ++m_run->PlayGeneration;
    }
    if (!m_run || !cDatabase || !cDatabase->SVDatabase || cDatabase->SVDatabase->Kind() != jet::DatabaseKind::SQLite)
        return;
    // Far enough back for the separations a station sets; a look-up before it reads the table.
    const double first = double(rangeStart.day) - double(kPlayIndexDays);
    for (size_t t = 0; t < kHistoryTables.size(); ++t) {
        WriteKeptPlays(t);
        m_run->Plays[t] = std::make_unique<PlayIndex>(*cDatabase->SVDatabase, kHistoryTables[t], first);
        m_run->PlayAdders[t] = std::make_unique<Sonavel_LogFiles::HistoryRowAdder>(
            *cDatabase->SVDatabase, kHistoryTables[t], &m_run->Written, t);
    }
}

void clsAutoSchedule::DropPlayIndexes()
{
    if (!m_run)
        return;
    ++m_run->PlayGeneration;
    for (std::unordered_map<int32_t, PlayBracket>& kept : m_run->Brackets)
        kept.clear();
    for (std::unique_ptr<PlayIndex>& plays : m_run->Plays)
        plays.reset();
    for (size_t t = 0; t < m_run->PlayAdders.size(); ++t) {
        WriteKeptPlays(t);
        m_run->PlayAdders[t].reset();
    }
}

void clsAutoSchedule::WriteKeptPlays(size_t table)
{
    if (m_run && table < m_run->PlayAdders.size() && m_run->PlayAdders[table] && m_run->PlayAdders[table]->Kept() > 0)
        m_run->PlayAdders[table]->Flush();
}

void clsAutoSchedule::NotePlayWritten(size_t table, int32_t item, const DateTimePair& scheduled, int32_t reference)
{
    if (m_run && table < m_run->Plays.size() && m_run->Plays[table])
        m_run->Plays[table]->Added(item, GeneralFunctions::DayTimeToDate(scheduled), reference);
}

double clsAutoSchedule::LookUpDate(const DateTimePair& time, int64_t& minute)
{
    if (!m_run) {
        minute = minuteOf(time);
        return GeneralFunctions::DayTimeToDate(time);
    }
    // The same bits of the seconds: the same conversions.
    for (const RunScope::KnownTime& known : m_run->Times)
        if (known.Known && known.Time.day == time.day &&
            std::bit_cast<uint32_t>(known.Time.seconds) == std::bit_cast<uint32_t>(time.seconds)) {
            minute = known.Minute;
            return known.Date;
        }
    RunScope::KnownTime& known = m_run->Times[m_run->NextTime];
    m_run->NextTime = (m_run->NextTime + 1) % m_run->Times.size();
    known = {true, time, GeneralFunctions::DayTimeToDate(time), minuteOf(time)};
    minute = known.Minute;
    return known.Date;
}

clsAutoSchedule::SlotHour clsAutoSchedule::SlotHourOf(const DateTimePair& hour)
{
    if (m_run && m_run->HourKnown && m_run->Hour.day == hour.day &&
        std::bit_cast<uint32_t>(m_run->Hour.seconds) == std::bit_cast<uint32_t>(hour.seconds))
        return m_run->HourRead;
    const SlotHour read{int(std::floor(double(hour.seconds) / 3600.0)), Sonavel_FN::WeekdayOfDay(hour.day)};
    if (m_run) {
        m_run->Hour = hour;
        m_run->HourRead = read;
        m_run->HourKnown = true;
    }
    return read;
}

double clsAutoSchedule::SlotHourStart(const DateTimePair& hour)
{
    if (!m_run)
        return vbrt::OleDateToDayCount(GeneralFunctions::DayTimeToDate(hour));
    SlotHourOf(hour);
    SlotHour& read = m_run->HourRead;
    if (!read.StartKnown) {
        read.DayCount = vbrt::OleDateToDayCount(GeneralFunctions::DayTimeToDate(hour));
        read.StartKnown = true;
    }
    return read.DayCount;
}

int64_t clsAutoSchedule::PlayMinute(double scheduled)
{
    if (!m_run)
        return minuteOf(GeneralFunctions::DateToDayTime(scheduled));
    const auto found = m_run->PlayMinutes.find(scheduled);
    if (found != m_run->PlayMinutes.end())
        return found->second;
    const int64_t minute = minuteOf(GeneralFunctions::DateToDayTime(scheduled));
    m_run->PlayMinutes.emplace(scheduled, minute);
    return minute;
}

int32_t clsAutoSchedule::FindPlayWithinMinutes(jet::Recordset* cursor, const DateTimePair& time, int32_t item,
                                               int32_t minutes)
{
    if (!cursor)
        return 0;
    int64_t at = 0;
    const double when = LookUpDate(time, at);
    const int table = BracketTableOf(cursor);
    if (table >= 0) {
        const PlayBracket& plays = BracketAround(cursor, size_t(table), item, when);
        if (plays.Previous && at - plays.PreviousMinute < minutes)
            return playReference(plays.Previous->Reference);
        if (plays.Following && plays.FollowingMinute - at < minutes)
            return playReference(plays.Following->Reference);
        return 0;
    }
    if (const std::optional<Play> previous = SeekPlay(cursor, item, when, PlaySeek::AtOrBefore))
        if (at - PlayMinute(previous->Scheduled) < minutes)
            return playReference(previous->Reference);
    if (const std::optional<Play> following = SeekPlay(cursor, item, when, PlaySeek::AtOrAfter))
        if (PlayMinute(following->Scheduled) - at < minutes)
            return playReference(following->Reference);
    return 0;
}

bool clsAutoSchedule::GetAdjacentPlays(const LogEntry& slot, int32_t item, jet::Recordset* cursor,
                                       DateTimePair& previous, int32_t& previousReference, DateTimePair& next,
                                       int32_t& nextReference)
{
    previous = DateTimePair{0, 0.0f};
    next = DateTimePair{0, 0.0f};
    if (!cursor)
        return false;
    int64_t minute = 0;
    const double when = LookUpDate(slot.StartTime, minute);
    const int table = BracketTableOf(cursor);
    if (table >= 0) {
        const PlayBracket& plays = BracketAround(cursor, size_t(table), item, when);
        if (plays.Previous) {
            previous = GeneralFunctions::DateToDayTime(plays.Previous->Scheduled);
            previousReference = plays.Previous->Reference;
        }
        if (plays.Following) {
            next = GeneralFunctions::DateToDayTime(plays.Following->Scheduled);
            nextReference = plays.Following->Reference;
        }
        return previous.day > 0 || next.day > 0;
    }
    if (const std::optional<Play> play = SeekPlay(cursor, item, when, PlaySeek::AtOrBefore)) {
        previous = GeneralFunctions::DateToDayTime(play->Scheduled);
        previousReference = play->Reference;
    }
    if (const std::optional<Play> play = SeekPlay(cursor, item, when, PlaySeek::AtOrAfter)) {
        next = GeneralFunctions::DateToDayTime(play->Scheduled);
        nextReference = play->Reference;
    }
    return previous.day > 0 || next.day > 0;
}

bool clsAutoSchedule::GetHourRun(int32_t mask, int16_t fromHour, int16_t& first, int16_t& last)
{
    return hourRun(mask, fromHour, first, last);
}

bool clsAutoSchedule::IsHistoryRule(RuleCode code)
{
    if (code >= 2012 && code <= 2014)
        return true;
    const int subject = (code / 100) % 10;
    const int kind = code % 100;
    return code / 1000 == 2 && (subject == 1 || subject == 2 || subject == 3 || subject == 4 || subject == 9) &&
           ((kind >= 11 && kind <= 16) || (kind >= 21 && kind <= 26));
}

// ---- The rules --------------------------------------------------------------------------------

namespace {

// A key of a history rule's subject, with its separation override (0: none) and the first
// detail of its refusals.
struct HistoryKey {
    int32_t Number = 0;
    int32_t Override = 0;
    int32_t Detail = 0;
};

// The keys of one test: at most the three artists' five groups each.
class HistoryKeys {
public:
    void push_back(const HistoryKey& key)
    {
        if (m_count < m_keys.size())
            m_keys[m_count++] = key;
    }
    const HistoryKey* begin() const { return m_keys.data(); }
    const HistoryKey* end() const { return m_keys.data() + m_count; }

private:
    std::array<HistoryKey, 15> m_keys{};
    size_t m_count = 0;
};

int32_t minutesFor(const HistoryKey& key, int32_t ruleMinutes)
{
    return key.Override > 0 ? key.Override : ruleMinutes;
}

} // namespace

// One history rule entry tested on one candidate: what the tests of its kinds share.
struct clsAutoSchedule::HistoryRuleTest : CandidateRefusal {
    const LogEntry& slot;
    RuleWindow window;
    int h;
    int32_t mask0;
    int32_t mask1;

    bool driveTime() const;
    void keysOf(int subject, const CandidateCard& card, HistoryKeys& keys) const;
    bool similarTime(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys, int32_t ruleMinutes) const;
    bool nearestPlays(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys, int32_t ruleMinutes) const;
    // Whether a key's nearest play before or after the slot's time refuses the candidate: one that
    // barred(play, key) says may not be.
    template <typename Barred>
    bool nearestPlayBarred(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys, Barred&& barred) const;
    bool protectedHours(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys, int kind) const;
    bool nearestInProtectedHours(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys) const;
};

bool clsAutoSchedule::ApplyHistoryRule(const LogEntry& slot, TestedItem& item, const CandidateCard& card, int16_t level,
                                       int16_t list, int16_t position, const RuleProperties& entry)
{
    const RuleCode code = RuleRecords::Code(entry);
    const HistoryRuleTest test{{*this, item, level, list, position, code, RuleRecords::OnFail(entry)},
                               slot,
                               windowOf(code, entry, slot.StartTime),
                               hourOf(slot.Hour),
                               RuleRecords::HourMask(entry, 0),
                               RuleRecords::HourMask(entry, 1)};
    if (code >= 2012 && code <= 2014)
        return test.driveTime();

    const int subject = (code / 100) % 10;
    const int kind = code % 100;
    jet::Recordset* cursor = nullptr;
    int32_t flags = srItemTooRecent;
    switch (subject) {
    case 1:
        cursor = tbSongHistory.get();
        break;
    case 2:
        cursor = tbSongTitleHistory.get();
        break;
    case 3:
        cursor = tbArtistHistory.get();
        flags = srArtistTooRecent;
        break;
    case 4:
        cursor = tbArtistGroupHistory.get();
        flags = srArtistGroupTooRecent;
        break;
    case 9:
        cursor = tbLinkHistory.get();
        break;
    default:
        return false;
    }
    HistoryKeys keys;
    test.keysOf(subject, card, keys);
    const int32_t ruleMinutes = minutesOfHours(RuleRecords::Hours(entry));
    if (kind >= 11 && kind <= 15)
        return test.similarTime(cursor, flags, keys, ruleMinutes);
    if (kind == 16)
        return test.nearestPlays(cursor, flags, keys, ruleMinutes);
    if (kind >= 21 && kind <= 25)
        return test.protectedHours(cursor, flags, keys, kind);
    if (kind == 26)
        return test.nearestInProtectedHours(cursor, flags, keys);
    return false;
}

// Drive-time protection: the other drive-time block of the day before, the same day or the day
// after.
bool clsAutoSchedule::HistoryRuleTest::driveTime() const
{
    const DriveTimeLook look = driveTimeLook(window, mask0, h, slot.Hour.day);
    if (!look.Looks)
        return false;
    jet::Recordset* cursor = slot.Kind == kEntryLink ? run.tbLinkHistory.get() : run.tbSongHistory.get();
    if (look.First.day > 0)
        if (const int32_t reference = run.FindPlayWithinMinutes(cursor, look.First, item.ItemNumber, look.HalfMinutes))
            if (refuse(srItemTooRecent, 1, reference))
                return true;
    if (look.Second.day > 0)
        if (const int32_t reference = run.FindPlayWithinMinutes(cursor, look.Second, item.ItemNumber, look.HalfMinutes))
            if (refuse(srItemTooRecent, 2, reference))
                return true;
    return false;
}

// The keys of the subject: the song, its title, its artists, their groups, or the link.
void clsAutoSchedule::HistoryRuleTest::keysOf(int subject, const CandidateCard& card, HistoryKeys& keys) const
{
    if (subject == 1) {
        keys.push_back({item.ItemNumber, card.SeparationOverride, 0});
        return;
    }
    if (subject == 2) {
        keys.push_back({item.TitleNumber, 0, 0});
        return;
    }
    if (subject == 9) {
        keys.push_back({item.ItemNumber, 0, 0});
        return;
    }
    for (const int32_t artist : item.ArtistNumber) {
        if (artist == 0)
            continue;
        if (subject == 3) {
            // The artist's own separation, when it has a row that sets one.
            const ArtistCard row = run.ReadArtistCard(artist);
            keys.push_back({artist, row.Found ? row.SeparationOverride : 0, artist});
        } else {
            const ArtistCard row = run.ReadArtistCard(artist);
            if (!row.Found)
                continue;
            for (const int32_t group : row.ArtistGroupNumber)
                if (group > 0)
                    keys.push_back({group, 0, group});
        }
    }
}

// Similar time: around the slot's time on the chosen days.
bool clsAutoSchedule::HistoryRuleTest::similarTime(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys,
                                                   int32_t ruleMinutes) const
{
    if (!window.Applies || (window.From.day <= 0 && window.To.day <= 0))
        return false;
    for (const HistoryKey& key : keys) {
        const int32_t minutes = minutesFor(key, ruleMinutes);
        int32_t reference = 0;
        if (window.From.day > 0)
            reference = run.FindPlayWithinMinutes(cursor, window.From, key.Number, minutes);
        if (reference == 0 && !samePair(window.To, window.From) && window.To.day > 0)
            reference = run.FindPlayWithinMinutes(cursor, window.To, key.Number, minutes);
        if (reference != 0 && refuse(flags, key.Detail, reference))
            return true;
    }
    return false;
}

template <typename Barred>
bool clsAutoSchedule::HistoryRuleTest::nearestPlayBarred(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys,
                                                         Barred&& barred) const
{
    for (const HistoryKey& key : keys) {
        DateTimePair previous;
        DateTimePair following;
        int32_t previousReference = 0;
        int32_t followingReference = 0;
        if (!run.GetAdjacentPlays(slot, key.Number, cursor, previous, previousReference, following, followingReference))
            continue;
        if (previous.day > 0 && barred(previous, key) && refuse(flags, key.Detail, previousReference))
            return true;
        if (following.day > 0 && barred(following, key) && refuse(flags, key.Detail, followingReference))
            return true;
    }
    return false;
}

// The nearest plays, at a similar time of day on any day.
bool clsAutoSchedule::HistoryRuleTest::nearestPlays(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys,
                                                    int32_t ruleMinutes) const
{
    return nearestPlayBarred(cursor, flags, keys, [&](const DateTimePair& play, const HistoryKey& key) {
        const double separation = double(minutesFor(key, ruleMinutes)) * 60.0;
        const double x = std::fabs(double(play.seconds) - double(slot.StartTime.seconds));
        return !(x > separation && 86400.0 - x > separation);
    });
}

// Hour protection: plays in the other protected hours.
bool clsAutoSchedule::HistoryRuleTest::protectedHours(jet::Recordset* cursor, int32_t flags, const HistoryKeys& keys,
                                                      int kind) const
{
    if (!window.Applies || (window.From.day <= 0 && window.To.day <= 0) || !hourBit(mask0, h))
        return false;
    const int32_t protectedMask = kind == 21 ? mask0 : mask1;
    for (int q = 0; q <= 23; ++q) {
        if (q == h || !hourBit(protectedMask, q))
            continue;
        const float middle = float(q * 3600 + 1800);
        for (const HistoryKey& key : keys) {
            if (window.From.day > 0)
                if (const int32_t reference =
                        run.FindPlayWithinMinutes(cursor, DateTimePair{window.From.day, middle}, key.Number, 30))
                    if (refuse(flags, key.Detail, reference))
                        return true;
            if (window.To.day > 0 && window.To.day != window.From.day)
                if (const int32_t reference =
                        run.FindPlayWithinMinutes(cursor, DateTimePair{window.To.day, middle}, key.Number, 30))
                    if (refuse(flags, key.Detail, reference))
                        return true;
        }
    }
    return false;
}

// The nearest plays may not lie in protected hours.
bool clsAutoSchedule::HistoryRuleTest::nearestInProtectedHours(jet::Recordset* cursor, int32_t flags,
                                                               const HistoryKeys& keys) const
{
    if (!hourBit(mask0, h))
        return false;
    return nearestPlayBarred(cursor, flags, keys,
                             [&](const DateTimePair& play, const HistoryKey&) { return hourBit(mask0, hourOf(play)); });
}

// ---- Refusals passed over while they are known to stand ---------------------------------------

namespace {

int64_t hourIndex(const DateTimePair& hour)
{
    return int64_t(hour.day) * 24 + hourOf(hour);
}

// Only a slot hour on a whole hour is passed over: its hour and weekday are those of its index.
bool onWholeHour(const DateTimePair& hour)
{
    return hour.day > 0 && hour.seconds >= 0.0F && hour.seconds == float(hourOf(hour) * 3600);
}

DateTimePair hourAt(int64_t index)
{
    return {int32_t(index / 24), float((index % 24) * 3600)};
}

double hourStartAt(int64_t index)
{
    return vbrt::OleDateToDayCount(GeneralFunctions::DayTimeToDate(hourAt(index)));
}

} // namespace

clsAutoSchedule::PassOver clsAutoSchedule::PassOverWindow(const LogEntry& slot, const TestedItem& item,
                                                          const CandidateCard& card, int16_t level,
                                                          const CategoryRules& rules, RulePlace refusing)
{
    PassOver window;
    window.HourFrom = window.HourTo = hourIndex(slot.Hour);
    const bool link = slot.Kind == kEntryLink;
    const bool guide = refusing.List == RuleRecords::GuidesList;
    if (!m_run || !(link || slot.Kind == kEntrySong) || !m_run->Plays[link ? 4 : 0] || !onWholeHour(slot.Hour) ||
        slot.StartTime.day <= 0 || level < 1 || level > RuleRecords::PositionCount || refusing.Position < 1 ||
        refusing.Position > RuleRecords::PositionCount || refusing.Position == level ||
        (guide && refusing.Position > level))
        return window;
    // Only the card's hours and dates are followed over time; any other refusal is tested again.
    if (RuleRecords::Code(RuleRecords::Entry(rules, refusing.List, refusing.Position)) != 2001)
        return window;
    LookUpDate(slot.StartTime, window.MinuteFrom);
    window.HourTo = std::numeric_limits<int64_t>::max();
    window.Plays = m_run->PlaysWritten[link ? 1 : 0][item.ItemNumber];
    window.Generation = m_run->PlayGeneration;
    NarrowByHoursAndDates(window, slot, card);
    // The entries before the noted one at the level's position, which passed.
    NarrowByFreeEntry(window, slot, item, card, RuleRecords::Entry(rules, RuleRecords::GuidesList, level));
    if (!guide && refusing.Position < level)
        NarrowByFreeEntry(window, slot, item, card, RuleRecords::Entry(rules, RuleRecords::RulesList, level));
    return window;
}

// The rule refuses while any of its three checks does; each refuses from the slot's hour on up
// to an hour of its own, so the rule refuses up to the latest of them.
void clsAutoSchedule::NarrowByHoursAndDates(PassOver& window, const LogEntry& slot, const CandidateCard& card)
{
    constexpr int64_t kForever = std::numeric_limits<int64_t>::max();
    const SlotHour hour = SlotHourOf(slot.Hour);
    const double start = SlotHourStart(slot.Hour);
    const auto allowed = [&](int64_t index) {
        const int weekday = Sonavel_FN::WeekdayOfDay(int32_t(index / 24));
        if (weekday < 1 || weekday > 7)
            return true;
        const std::optional<QString>& hours = card.HourRestrictions[size_t(weekday - 1)];
        return !hours || hours->contains(QChar(char16_t(u'A' + int(index % 24))));
    };
    int64_t until = window.HourFrom;
    if (hour.Weekday >= 1 && hour.Weekday <= 7 && !allowed(window.HourFrom)) {
        int64_t next = kForever; // no allowed hour in a week: none ever
        for (int64_t k = 1; k <= 7 * 24 && next == kForever; ++k)
            if (allowed(window.HourFrom + k))
                next = window.HourFrom + k;
        until = std::max(until, next);
    }
    if (card.StartDate && start < vbrt::OleDateToDayCount(*card.StartDate)) {
        const double from = vbrt::OleDateToDayCount(*card.StartDate);
        const double hours = std::floor((from - start) * 24.0) - 1.0;
        int64_t first = kForever;
        if (std::isfinite(hours) && hours < 1e9) {
            first = window.HourFrom + std::max<int64_t>(0, int64_t(hours));
            for (int steps = 0; hourStartAt(first) < from; ++steps, ++first)
                if (steps > 48) {
                    first = window.HourFrom;
                    break;
                }
        }
        until = std::max(until, first);
    }
    if (card.EndDate && start >= vbrt::OleDateToDayCount(*card.EndDate) + 1.0)
        until = kForever;
    window.HourTo = std::min(window.HourTo, until);
}

// An entry that passed: the times over which it keeps passing, known for a free entry, the
// drive-time rules and the item's own separation (2111, 2911); any other closes the window.
void clsAutoSchedule::NarrowByFreeEntry(PassOver& window, const LogEntry& slot, const TestedItem& item,
                                        const CandidateCard& card, const RuleProperties& entry)
{
    const RuleCode code = RuleRecords::Code(entry);
    if (code == 0)
        return;
    const auto closeWindow = [](PassOver& closed) { closed.HourTo = closed.HourFrom; };
    if (code >= 2012 && code <= 2014)
        return NarrowByDriveTime(window, slot, item, entry);
    const bool link = slot.Kind == kEntryLink;
    if (code != (link ? 2911 : 2111))
        return closeWindow(window);
    // The item's own plays within the minutes of the slot's time: none lies between the two
    // around it, so it keeps passing until the following one comes within the minutes.
    const int32_t ruleMinutes = minutesOfHours(RuleRecords::Hours(entry));
    const int32_t minutes = !link && card.SeparationOverride > 0 ? card.SeparationOverride : ruleMinutes;
    const size_t table = link ? 4 : 0;
    jet::Recordset* cursor = link ? tbLinkHistory.get() : tbSongHistory.get();
    if (minutes <= 0 || BracketTableOf(cursor) != int(table))
        return closeWindow(window);
    int64_t at = 0;
    const double when = LookUpDate(slot.StartTime, at);
    const PlayBracket& plays = BracketAround(cursor, table, item.ItemNumber, when);
    if ((plays.Previous && at - plays.PreviousMinute < minutes) ||
        (plays.Following && plays.FollowingMinute - at < minutes))
        return closeWindow(window);
    if (plays.Following)
        window.MinuteTo = std::min(window.MinuteTo, plays.FollowingMinute - minutes + 1);
}

// A drive-time rule's answer at an hour is that of what it looks at there (driveTimeLook): the
// item's plays around the middle of the other block on two days, or nothing. The hours from the
// slot's on are followed while it passes, each look answered once, up to a week ahead (beyond it
// the candidate is tested again). Its days are the hour's own, so a slot within the rule's hours
// is passed over only while its start lies on its hour's day, as the noted one's must.
void clsAutoSchedule::NarrowByDriveTime(PassOver& window, const LogEntry& slot, const TestedItem& item,
                                        const RuleProperties& entry)
{
    constexpr int64_t kFollowedHours = 7 * 24;
    const RuleCode code = RuleRecords::Code(entry);
    const int32_t mask = RuleRecords::HourMask(entry, 0);
    if (hourBit(mask, hourOf(slot.Hour)) && slot.StartTime.day != slot.Hour.day) {
        window.HourTo = window.HourFrom;
        return;
    }
    window.DriveTimeHours |= mask;
    jet::Recordset* cursor = slot.Kind == kEntryLink ? tbLinkHistory.get() : tbSongHistory.get();
    const auto refuses = [&](const DriveTimeLook& look) {
        return (look.First.day > 0 && FindPlayWithinMinutes(cursor, look.First, item.ItemNumber, look.HalfMinutes)) ||
               (look.Second.day > 0 && FindPlayWithinMinutes(cursor, look.Second, item.ItemNumber, look.HalfMinutes));
    };
    const int64_t last =
        window.HourTo - window.HourFrom > kFollowedHours ? window.HourFrom + kFollowedHours : window.HourTo;
    DriveTimeLook answered;
    int64_t hour = window.HourFrom;
    for (; hour < last; ++hour) {
        const DateTimePair at = hourAt(hour);
        const DriveTimeLook look = driveTimeLook(windowOf(code, entry, at), mask, int(hour % 24), at.day);
        if (!look.Looks || look == answered)
            continue;
        if (refuses(look))
            break;
        answered = look;
    }
    window.HourTo = std::min(window.HourTo, hour);
}

bool clsAutoSchedule::WithinPassOver(const PassOver& window, const LogEntry& slot, bool link, int32_t itemNumber)
{
    if (window.HourTo <= window.HourFrom || window.Generation != m_run->PlayGeneration || !onWholeHour(slot.Hour) ||
        slot.StartTime.day <= 0 ||
        (hourBit(window.DriveTimeHours, hourOf(slot.Hour)) && slot.StartTime.day != slot.Hour.day))
        return false;
    const int64_t hour = hourIndex(slot.Hour);
    if (hour < window.HourFrom || hour >= window.HourTo)
        return false;
    int64_t minute = 0;
    LookUpDate(slot.StartTime, minute);
    if (minute < window.MinuteFrom || minute >= window.MinuteTo)
        return false;
    const auto& written = m_run->PlaysWritten[link ? 1 : 0];
    const auto found = written.find(itemNumber);
    return (found == written.end() ? 0u : found->second) == window.Plays;
}
