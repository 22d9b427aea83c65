/*
 * Collects the report by walking the chosen days in order and reading up to two logs for each.
 * CollectRows works out which part of the day counts, and both log readers put each play through
 * the same tests: finite values, cart range, time, terminal. A RunState lives for one call and
 * carries what the plays share: carts already looked up, pooled texts and the place of each cart's
 * chart row. Since those places are positions in the rows, sorting has to wait until the last log
 * is read. Unreadable logs and damaged plays are noted in the RunOutcome and reading goes on.
 */
#include "app/audio/cartlogs/CartLogsRun.h"

#include "app/audio/cartlogs/LegacyPlayLogRecord.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogRecord.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace CartLogs {

using Belvora_Cart_Routines::CartRecord;

// The entries must stand in the order of the Column enum, since its values index this array; a new
// column has to be added at the same place in both.
const std::array<ColumnInfo, kColumnCount>& Columns()
{
    static const std::array<ColumnInfo, kColumnCount> columns = {{
        {QStringLiteral("PLAYDATE"), QStringLiteral("Date"), 1500, false},
        {QStringLiteral("PLAYTIME"), QStringLiteral("Time"), 830, false},
        {QStringLiteral("COUNT"), QStringLiteral("Count"), 0, true},
        {QStringLiteral("COUNTNUMBERS"), QStringLiteral("Count Numbers"), 0, true},
        {QStringLiteral("DURATION"), QStringLiteral("Duration"), 800, true},
        {QStringLiteral("DURATIONSECS"), QStringLiteral("Duration (Secs)"), 0, true},
        {QStringLiteral("PLAYLENGTH"), QStringLiteral("Played"), 800, true},
        {QStringLiteral("PLAYLENGTHSECS"), QStringLiteral("Played (Secs)"), 0, true},
        {QStringLiteral("CARTNUMBER"), QStringLiteral("Cart"), 700, true},
        {QStringLiteral("DESCRIPTION"), QStringLiteral("Description"), 3000, false},
        {QStringLiteral("LOCATION"), QStringLiteral("Location"), 1250, false},
        {QStringLiteral("LOGIN"), QStringLiteral("Login"), 1250, false},
        {QStringLiteral("PLAYREFERENCE"), QStringLiteral("Reference"), 1800, false},
        {QStringLiteral("MazzleREFERENCE"), QStringLiteral("Mazzle Reference"), 0, false},
        {QStringLiteral("PLAYER"), QStringLiteral("Player"), 700, true},
        {QStringLiteral("HARDWARE"), QStringLiteral("Active Hardware"), 3000, false},
    }};
    return columns;
}

int ColumnOfKey(const QString& key)
{
    const auto& columns = Columns();
    for (int i = 0; i < kColumnCount; ++i)
        if (columns[size_t(i)].Key == key)
            return i;
    return -1;
}

QString SingleText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // The detour through seven digits drops the noise a float shows as a double: 180.2f widens to
    // about 180.199997, is written as 180.2 and read back as that.
    return vbrt::CStr(QString::number(double(value), 'g', 7).toDouble());
}

bool TerminalAccepted(const std::vector<int16_t>& terminals, int16_t terminal, bool onAirPlay, bool autoOnAir)
{
    if (terminals.empty())
        return true;
    // One matching entry is enough. With entries 0 and 3, a play on terminal 5 passes only if it
    // is marked on air and autoOnAir is set, while terminal 3 passes either way. Negative entries
    // match nothing.
    return std::any_of(terminals.begin(), terminals.end(), [&](int16_t entry) {
        if (entry == 0)
            return autoOnAir && onAirPlay;
        return entry > 0 && entry == terminal;
    });
}

namespace {

// What a run needs of a cart, read from the cart store once.
struct CartInfo {
    float AudioLength = -1;
    QString Title;
};

// Keeps references to the caller's criteria, rows and list of carts, so it must not outlive them.
class RunState {
public:
    RunState(const Criteria& criteria, std::vector<Row>& rows, QStringList& unreadableCarts)
        : m_criteria(criteria), m_rows(rows), m_unreadableCarts(unreadableCarts)
    {
    }

    bool CartInRange(int32_t cart) const
    {
        // Cart 0 stands for a play without a cart and passes whatever the range is.
        return cart == 0 || (cart >= m_criteria.StartCart && cart <= m_criteria.EndCart);
    }

    // The returned reference stays valid while further carts are added, because an unordered_map
    // does not move its elements when it grows. Failed reads are stored too, as an empty CartInfo,
    // so such a cart is tried once and not for each play.
    const CartInfo& Cart(int32_t cart)
    {
        static const CartInfo empty;
        if (cart <= 0)
            return empty;
        auto found = m_carts.find(cart);
        if (found != m_carts.end())
            return found->second;
        CartRecord record;
        CartInfo info;
        try {
            QString file;
            const int16_t read = Belvora_Cart_Routines::ReadCartRecord(record, cart, &file);
            if (read > 0) {
                // Not a cart without audio: named once, and its rows show nothing of it.
                m_unreadableCarts << Belvora_Cart_Routines::CartNotReadName(cart, file, read);
                return m_carts.emplace(cart, CartInfo()).first->second;
            }
            // A length that is not finite becomes -1, the same as for an unread cart, so no NaN or
            // infinity reaches the sort keys or the cut-short test.
            info.AudioLength = std::isfinite(record.AudioLength) ? record.AudioLength : -1;
            QString text;
            info.Title = Intern(Belvora_Cart_Routines::GetCartTitle(record, true, text));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
            info = CartInfo();
        }
        return m_carts.emplace(cart, std::move(info)).first->second;
    }

    // One copy of each text that many rows share.
    QString Intern(const QString& text)
    {
        if (text.isEmpty())
            return QString();
        // Copies of a QString share one buffer, so handing out the stored text lets equal texts in
        // many rows use the memory of one.
        auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        m_texts.insert(text, text);
        return text;
    }

    // Counts a play into its cart's chart row; true when counted.
    void Count(int32_t cart, int32_t day, float timeOfDay)
    {
        // The map holds a position and not a pointer, as push_back may move the rows. A repeated
        // cart takes the day and time of the play read last, and its count stops at the largest
        // int32_t instead of overflowing.
        auto found = m_chartRows.find(cart);
        if (found != m_chartRows.end()) {
            Row& row = m_rows[found->second];
            row.Day = day;
            row.TimeOfDay = timeOfDay;
            if (row.Count < std::numeric_limits<int32_t>::max())
                ++row.Count;
            return;
        }
        const CartInfo& info = Cart(cart);
        Row row;
        row.Kind = RowKind::Chart;
        row.Day = day;
        row.TimeOfDay = timeOfDay;
        row.Count = 1;
        row.AudioLength = info.AudioLength;
        row.Cart = cart;
        row.Description = info.Title;
        m_chartRows.emplace(cart, m_rows.size());
        m_rows.push_back(std::move(row));
    }

    std::vector<Row>& Rows() { return m_rows; }

private:
    const Criteria& m_criteria;
    std::vector<Row>& m_rows;
    QStringList& m_unreadableCarts;
    std::unordered_map<int32_t, CartInfo> m_carts;
    std::unordered_map<int32_t, size_t> m_chartRows;
    QHash<QString, QString> m_texts;
};

int32_t DayOfDate(double date)
{
    // The fraction is the time of day: 45000.75 gives 45000. The range is tested before the cast,
    // because converting a NaN or too large a double to int32_t is undefined; such dates give day
    // 0.
    const double day = std::trunc(date);
    if (!std::isfinite(day) || day < double(std::numeric_limits<int32_t>::min()) ||
        day > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(day);
}

void ReadLegacyDay(const QString& path, int32_t day, float from, float to, const Criteria& criteria, RunState& run,
                   RunOutcome& outcome)
{
    std::vector<LegacyPlayLogRecord> records;
    if (ReadLegacyPlayLog(path, records) != 0) {
        outcome.UnreadableLogs << path;
        return;
    }
    (void)day;
    qint64 record = 0;
    for (const LegacyPlayLogRecord& play : records) {
        ++outcome.PlaysRead;
        // Counted before any test, so the number given for a damaged play is its place in the log,
        // starting at 1.
        ++record;
        if (!play.TimeAndLengthFinite) {
            outcome.DamagedPlays << Belvora_PlayLog::PlayRecordName(path, record);
            continue;
        }
        const int32_t cart = play.CartNumber;
        // The start is included and the end is not: with 3600 to 7200, a play at 3600 passes and
        // one at 7200 does not.
        if (!run.CartInRange(cart) || !(play.TimeOfDay >= from && play.TimeOfDay < to))
            continue;
        // With both flags false, entry 0 accepts no legacy play, so a list holding only 0 leaves
        // out every play of this log.
        if (!TerminalAccepted(criteria.Terminals, play.Terminal, false, false))
            continue;
        // Only positive cart numbers are counted; cart 0 falls through to a row of its own, so a
        // chart can hold both kinds of row.
        if (criteria.Chart && cart > 0) {
            run.Count(cart, DayOfDate(play.PlayDate), play.TimeOfDay);
            continue;
        }
        const CartInfo& info = run.Cart(cart);
        Row row;
        row.Kind = RowKind::LegacyPlay;
        // The day comes from the record's own date here, while rows of the day play log take the
        // day being read.
        row.Day = DayOfDate(play.PlayDate);
        row.TimeOfDay = play.TimeOfDay;
        row.AudioLength = info.AudioLength;
        row.SecondsPlayed = play.SecondsPlayed;
        row.Cart = cart;
        row.Terminal = play.Terminal;
        row.Description = run.Intern(play.Description);
        row.Login = run.Intern(play.Login.trimmed());
        row.PlayReference = play.PlayReference.trimmed();
        run.Rows().push_back(std::move(row));
    }
}

void ReadDayPlayLog(const QString& path, int32_t day, float from, float to, const Criteria& criteria,
                    const RunSetting& setting, RunState& run, RunOutcome& outcome)
{
    std::vector<Belvora_PlayLog::PlayLogRecord> records;
    if (Belvora_PlayLog::ReadPlayLog(path, records) != 0) {
        outcome.UnreadableLogs << path;
        return;
    }
    qint64 record = 0;
    for (const Belvora_PlayLog::PlayLogRecord& play : records) {
        ++outcome.PlaysRead;
        ++record;
        if (!play.TimeAndLengthFinite) {
            outcome.DamagedPlays << Belvora_PlayLog::PlayRecordName(path, record);
            continue;
        }
        const int32_t cart = play.CartNumber();
        if (!run.CartInRange(cart) || !(play.StartTimeOfDay >= from && play.StartTimeOfDay < to))
            continue;
        if (!TerminalAccepted(criteria.Terminals, play.ComputerNumber, play.PlayedOnAir(), setting.AutoOnAir))
            continue;
        if (criteria.Chart && cart > 0) {
            run.Count(cart, day, play.StartTimeOfDay);
            continue;
        }
        const CartInfo& info = run.Cart(cart);
        Row row;
        row.Kind = RowKind::DayPlay;
        row.Day = day;
        row.TimeOfDay = play.StartTimeOfDay;
        row.AudioLength = info.AudioLength;
        row.SecondsPlayed = play.SecondsPlayed;
        row.MazzleReference = play.MazzleReference;
        row.Cart = cart;
        row.Terminal = play.ComputerNumber;
        row.Player = play.PlayerNumber;
        row.CartText = run.Intern(play.CartNumberText.trimmed());
        QString title;
        // The title comes from the cart data kept in the play record, but the length above comes
        // from the cart store; a chart row takes both from the store.
        Belvora_Cart_Routines::GetCartTitle(Belvora_Cart_Routines::FileRecordToCart(play.Cart), true, title);
        row.Description = run.Intern(title);
        row.Login = run.Intern(play.UserName());
        row.PlayReference = play.PlayReference.trimmed();
        row.Hardware = run.Intern(play.HardwareLinesText());
        run.Rows().push_back(std::move(row));
    }
}

} // namespace

RunOutcome CollectRows(const Criteria& criteria, const RunSetting& setting, std::vector<Row>& rows,
                       const DayCallback& dayCallback)
{
    rows.clear();
    RunOutcome outcome;
    RunState run(criteria, rows, outcome.UnreadableCarts);
    // Both end days count, so 45000 to 45002 is 3 days. The 64-bit type here and in the loop
    // counter lets the range reach the largest int32_t without overflow.
    const int64_t days =
        criteria.EndDate >= criteria.StartDate ? int64_t(criteria.EndDate) - criteria.StartDate + 1 : 0;
    for (int64_t d = criteria.StartDate; d <= criteria.EndDate; ++d) {
        const auto day = int32_t(d);
        // A stop leaves the loop but not the function, so the rows read so far are kept and a
        // chart is still sorted.
        if (dayCallback && !dayCallback(day, d - criteria.StartDate + 1, days)) {
            outcome.Stopped = true;
            break;
        }
        // The times trim only the outer days. For days 45000 to 45002 with times 3600 and 7200,
        // the first starts at 3600, the second runs from 0 to kLastSecondOfDay and the third ends
        // at 7200. On a one-day range both apply.
        const float from = day == criteria.StartDate ? criteria.StartTime : 0.0f;
        const float to = day == criteria.EndDate ? criteria.EndTime : kLastSecondOfDay;

        const QString legacy = LegacyPlayLogFileName(setting.PlayoutDataFolder, day);
        // A size below zero skips the log without an entry in UnreadableLogs.
        if (GeneralFunctions::GetFileSize(legacy) >= 0)
            ReadLegacyDay(legacy, day, from, to, criteria, run, outcome);

        QString dayLog;
        try {
            // If no name can be made for the day, dayLog stays empty and only this log is skipped.
            dayLog = Belvora_PlayLog::PlayLogFileName(setting.PlayoutDataFolder, vbrt::OleDayToDate(day));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        if (!dayLog.isEmpty() && GeneralFunctions::GetFileSize(dayLog) >= 0)
            ReadDayPlayLog(dayLog, day, from, to, criteria, setting, run, outcome);
    }
    if (criteria.Chart) {
        // Most played first; the plays without a cart (listed singly) above every count.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            // Two listed rows compare as equal, so the stable sort keeps them in reading order, as
            // it does chart rows with equal counts.
            const bool aListed = a.Kind != RowKind::Chart;
            const bool bListed = b.Kind != RowKind::Chart;
            if (aListed != bListed)
                return aListed;
            return !aListed && a.Count > b.Count;
        });
    }
    return outcome;
}

} // namespace CartLogs
