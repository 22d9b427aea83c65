/*
 * Reads plays from the history tables and turns them into a calendar grid of weeks and hours,
 * statistics per category and display texts. Aggregate::Build takes the rows of ReadPlays and sets
 * all the state; the other methods only read it. The grid itself is not stored: rows are worked
 * out from the first Monday and the last Sunday, and the counts are kept sparsely under an hour
 * key. Build starts from a cleared aggregate, so one object can be filled again.
 */
#include "app/scheduling/ItemHistory.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/OpenWindows.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ItemHistory {

namespace {

// The history tables, by type code 0 to 6.
const std::array<const char*, 7> kTables = {
    "SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
    "LinkHistory", "SongHistory",      "LinkHistory",
};

// Takes a date-time or anything that converts to a number. An unusable value gives nothing rather
// than 0, because 0 is itself a valid date value.
std::optional<double> dateValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType().id() == QMetaType::QDateTime)
        return vbrt::ToOleDate(value.toDateTime());
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d < vbrt::kOleDateMin || d > vbrt::kOleDateMax)
        return std::nullopt;
    return d;
}

std::optional<int32_t> categoryValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const qlonglong n = value.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Clamped rather than cut to 32 bits: 4294967297 would otherwise wrap to 1 and count as a real
    // category.
    return static_cast<int32_t>(std::clamp<qlonglong>(n, INT32_MIN, INT32_MAX));
}

// The day and the hour of the day (0 to 23) of a date value.
struct DayHour {
    int32_t day = 0;
    int32_t hour = 0;
};
DayHour dayHourOf(double scheduled)
{
    const GeneralFunctions::DateTimePair pair = GeneralFunctions::DateToDayTime(scheduled);
    DayHour result;
    result.day = pair.day;
    // 10:30 is 37800 seconds, 10.5 hours, so hour 10. The clamp keeps a time that reaches 86400
    // seconds in hour 23 of its day.
    result.hour = std::clamp(static_cast<int32_t>(std::floor(pair.seconds / 3600.0)), 0, 23);
    return result;
}

// Monday is 1 and Sunday 7; the week arithmetic in Build depends on this numbering.
int32_t weekdayMondayFirst(int32_t day)
{
    return static_cast<int32_t>(vbrt::Weekday(static_cast<double>(day), vbrt::vbMonday));
}

QLocale plainLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString HistoryTable(int32_t type)
{
    if (type < 0 || type >= static_cast<int32_t>(kTables.size()))
        return QString();
    return QString::fromLatin1(kTables[static_cast<size_t>(type)]);
}

bool IsCategoryType(int32_t type)
{
    return type == ihtSongCategory || type == ihtLinkCategory;
}

bool UsesLinkCategories(int32_t type)
{
    return type == ihtLink || type == ihtLinkCategory;
}

HistoryRange ReadHistoryRange(jet::Database& database, int32_t type)
{
    HistoryRange range;
    const QString table = HistoryTable(type);
    if (table.isEmpty())
        return range;
    // The table's name comes from the fixed list above.
    jet::RecordsetPtr rows = database.OpenSnapshot(
        QStringLiteral("SELECT MIN(Scheduled), MAX(Scheduled) FROM %1 WHERE Scheduled IS NOT NULL").arg(table));
    if (rows->IsEOF())
        return range;
    const std::optional<double> first = dateValue(rows->Value(0));
    const std::optional<double> last = dateValue(rows->Value(1));
    rows->Close();
    // MIN and MAX over no rows still return one row, holding Nulls, so an empty table is noticed
    // here and not by the end-of-rows test.
    if (!first || !last)
        return range;
    range.HasRows = true;
    range.FirstDay = dayHourOf(*first).day;
    range.LastDay = dayHourOf(*last).day;
    return range;
}

std::vector<Play> ReadPlays(jet::Database& database, int32_t type, int32_t itemNumber, bool allCategories,
                            int32_t startDay, int32_t endDay)
{
    std::vector<Play> plays;
    const QString table = HistoryTable(type);
    if (table.isEmpty())
        return plays;
    QString sql = QStringLiteral("SELECT Scheduled, Category FROM %1 WHERE ").arg(table);
    QVariantList values;
    // Each condition adds its value in the same step, because the values are matched to the
    // question marks by position.
    if (IsCategoryType(type)) {
        if (!allCategories) {
            sql += QStringLiteral("Category = ? AND ");
            values << itemNumber;
        }
    } else {
        sql += QStringLiteral("ItemNumber = ? AND ");
        values << itemNumber;
    }
    sql += QStringLiteral("Scheduled >= ? AND Scheduled < ? ORDER BY Scheduled");
    // The upper bound is the next midnight and is excluded, so the whole last day is covered: days
    // 45000 to 45006 read from 45000 up to, but not including, 45007.
    values << static_cast<double>(startDay) << static_cast<double>(endDay) + 1.0;
    jet::RecordsetPtr rows = database.OpenSnapshot(sql, values);
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
        plays.push_back(Play{dateValue(rows->Value(0)), categoryValue(rows->Value(1))});
    rows->Close();
    return plays;
}

// Works in whole hundredths to avoid floating-point error. For 20 / 3, n is 2000, q is 666 and the
// remainder 2; twice 2 is above 3, so q becomes 667 and the text 6.67. A denominator of 0 or less
// gives an empty text.
QString RoundedQuotientText(int64_t numerator, int64_t denominator)
{
    if (denominator <= 0)
        return QString();
    // Hundredths, a half going to the even neighbour.
    const bool negative = numerator < 0;
    const int64_t n = (negative ? -numerator : numerator) * 100;
    int64_t q = n / denominator;
    const int64_t r = n % denominator;
    // Comparing twice the remainder finds an exact half without a fraction: 1 / 8 gives q 12 with
    // remainder 4 and stays 0.12, while 3 / 8 gives the odd 37 and goes up to 0.38.
    if (2 * r > denominator || (2 * r == denominator && (q % 2) != 0))
        ++q;
    const QLocale locale = plainLocale();
    QString text = locale.toString(static_cast<qlonglong>(q / 100));
    int64_t fraction = q % 100;
    if (fraction != 0) {
        // The padding to two digits keeps 5 hundredths as "05"; without it 1.05 would show as 1.5.
        // Trailing zeros then go, so 50 becomes "5".
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    // A negative value that rounds to zero shows as 0, without a sign.
    if (negative && q != 0)
        text.prepend(locale.negativeSign());
    return text;
}

// Minutes do not count. Three plays from 22:50 to 01:10 the next day span 1 day and 24 + (1 - 22)
// = 3 hours; over two intervals that is 1.5 hours and 0.5 days.
QString AverageIntervalText(double firstScheduled, double lastScheduled, int32_t plays)
{
    if (plays < 2)
        return QStringLiteral("n/a");
    const DayHour first = dayHourOf(firstScheduled);
    const DayHour last = dayHourOf(lastScheduled);
    const int64_t days = int64_t(last.day) - first.day;
    const int64_t hours = days * 24 + (last.hour - first.hour);
    const int64_t intervals = int64_t(plays) - 1;
    return RoundedQuotientText(hours, intervals) + QStringLiteral(" hours (") + RoundedQuotientText(days, intervals) +
           QStringLiteral(" days) ");
}

QString ScheduledText(double scheduled)
{
    return vbrt::FormatDate(scheduled, QStringLiteral("ddddd")) + QLatin1Char(' ') +
           vbrt::FormatDate(scheduled, QStringLiteral("hh:nn"));
}

// Goes through the plays twice, because the cell keys count from the first Monday, which is known
// only once the whole span is. Without a timed play it stops early and leaves the cleared state,
// with target row 0.
void Aggregate::Build(const std::vector<Play>& plays, int32_t today)
{
    *this = Aggregate();
    m_playCount = static_cast<int32_t>(std::min<size_t>(plays.size(), INT32_MAX));

    // The span: the first and last play that has a time (the rows come by time).
    bool any = false;
    for (const Play& play : plays) {
        if (!play.Scheduled)
            continue;
        // Both ends are compared with every timed play, so the span does not depend on the order
        // of the plays.
        if (!any || *play.Scheduled < m_first)
            m_first = *play.Scheduled;
        if (!any || *play.Scheduled > m_last)
            m_last = *play.Scheduled;
        any = true;
    }
    if (!any)
        return;
    const int32_t firstDay = dayHourOf(m_first).day;
    const int32_t lastDay = dayHourOf(m_last).day;
    // Widens the span to whole weeks. If both ends fall on Wednesday 45000, weekday 3, the grid
    // runs from Monday 44998 to Sunday 45004.
    m_firstMonday = firstDay - weekdayMondayFirst(firstDay) + 1;
    m_lastSunday = lastDay + 7 - weekdayMondayFirst(lastDay);

    for (const Play& play : plays) {
        if (!play.Scheduled)
            continue;
        ++m_timedPlays;
        const DayHour at = dayHourOf(*play.Scheduled);
        // Wednesday 10:00 in the first week has the key 2 * 24 + 10 = 58. Cell must build the same
        // key to find the count.
        ++m_cells[(int64_t(at.day) - m_firstMonday) * 24 + at.hour];
        // A play with no category, or one outside 1 to 32, still counts in the grid but in no
        // category's statistics.
        if (play.Category && *play.Category >= 1 && *play.Category <= 32) {
            CategoryPlayStats& stats = m_stats[static_cast<size_t>(*play.Category)];
            ++stats.PlayCount;
            if (stats.FirstScheduled == 0 || stats.FirstScheduled > *play.Scheduled)
                stats.FirstScheduled = *play.Scheduled;
            if (stats.LastScheduled == 0 || stats.LastScheduled < *play.Scheduled)
                stats.LastScheduled = *play.Scheduled;
        }
    }

    // This has to follow the counting loop, since RowOfDay and RowCount look at HasTimes, which is
    // true only once m_timedPlays is above 0.
    if (today <= m_firstMonday)
        m_targetRow = RowOfDay(m_firstMonday);
    else if (today <= m_lastSunday)
        m_targetRow = RowOfDay(today);
    else
        m_targetRow = RowCount() - 1;
}

int32_t Aggregate::RowCount() const
{
    if (!HasTimes())
        return 1;
    // One week gives 10 rows: the header row, the week row, seven day rows and the empty last row.
    const int64_t weeks = (int64_t(m_lastSunday) - m_firstMonday + 1) / 7;
    return static_cast<int32_t>(std::min<int64_t>(weeks * 8 + 2, INT32_MAX));
}

int32_t Aggregate::RowOfDay(int32_t day) const
{
    if (!HasTimes() || day < m_firstMonday || day > m_lastSunday)
        return -1;
    const int64_t offset = int64_t(day) - m_firstMonday;
    // Dividing by 7 adds one row for each later week's header. The first Sunday, offset 6, is row
    // 8; the next Monday, offset 7, is row 10, as row 9 is the second week's header.
    return static_cast<int32_t>(offset + offset / 7 + 2);
}

// The inverse of RowOfDay. Row 10 has (10 - 1) % 8 = 1 and (10 - 1) / 8 = 1, which is the Monday
// of the second week.
std::optional<int32_t> Aggregate::DayOfRow(int32_t row) const
{
    if (row < 1 || row >= RowCount() - 1)
        return std::nullopt;
    const int32_t inWeek = (row - 1) % 8;
    if (inWeek == 0)
        return std::nullopt;
    return static_cast<int32_t>(int64_t(m_firstMonday) + int64_t((row - 1) / 8) * 7 + (inWeek - 1));
}

std::optional<int32_t> Aggregate::WeekOfHeaderRow(int32_t row) const
{
    if (row < 1 || row >= RowCount() - 1 || (row - 1) % 8 != 0)
        return std::nullopt;
    return static_cast<int32_t>(int64_t(m_firstMonday) + int64_t((row - 1) / 8) * 7);
}

int32_t Aggregate::Cell(int32_t row, int32_t hourColumn) const
{
    if (hourColumn < 1 || hourColumn > 24)
        return 0;
    const std::optional<int32_t> day = DayOfRow(row);
    if (!day)
        return 0;
    // A lookup that leaves the map alone; an hour without plays has no entry and counts as 0.
    const auto found = m_cells.find((int64_t(*day) - m_firstMonday) * 24 + (hourColumn - 1));
    return found == m_cells.end() ? 0 : found->second;
}

QString Aggregate::NoTimeRangeText()
{
    return QStringLiteral("Time Range : n/a ");
}

QString Aggregate::NoPlayCountText()
{
    return QStringLiteral("Play Count : n/a ");
}

QString Aggregate::NoAverageText()
{
    return QStringLiteral("Average Interval : n/a ");
}

QString Aggregate::TimeRangeText() const
{
    if (!HasTimes())
        return NoTimeRangeText();
    // Counts changes of date, not elapsed time: plays on a single day give 0 days, and 23:50 to
    // 00:10 gives 1.
    const int64_t days = int64_t(dayHourOf(m_last).day) - dayHourOf(m_first).day;
    return QStringLiteral("Time Range : ") + QString::number(days) + QStringLiteral(" days ");
}

QString Aggregate::PlayCountText() const
{
    if (m_playCount == 0)
        return NoPlayCountText();
    return QStringLiteral("Play Count : ") + QString::number(m_playCount) + QLatin1Char(' ');
}

QString Aggregate::AverageText() const
{
    if (!HasTimes())
        return NoAverageText();
    // Divides by the timed plays only, as untimed ones do not shape the span. The "n/a" result has
    // no blank at its end, so it is added here.
    return QStringLiteral("Average Interval : ") + AverageIntervalText(m_first, m_last, m_timedPlays) +
           (m_timedPlays < 2 ? QStringLiteral(" ") : QString());
}

std::vector<Aggregate::SummaryRow> Aggregate::Summary(const std::function<QString(int16_t)>& description) const
{
    std::vector<SummaryRow> rows;
    for (int16_t i = 1; i <= 32; ++i) {
        const CategoryPlayStats& stats = m_stats[static_cast<size_t>(i)];
        // The statistics hold timed plays only, so a category whose plays all lack a time gets no
        // row.
        if (stats.PlayCount <= 0)
            continue;
        SummaryRow row;
        row.Category = i;
        // The description function itself may be empty; the numbered name then stands in.
        row.Name = description ? description(i) : QString();
        if (row.Name.isEmpty())
            row.Name = QStringLiteral("Category ") + QString::number(i);
        row.Plays = stats.PlayCount;
        row.FirstScheduled = ScheduledText(stats.FirstScheduled);
        row.LastScheduled = ScheduledText(stats.LastScheduled);
        row.AverageInterval = AverageIntervalText(stats.FirstScheduled, stats.LastScheduled, stats.PlayCount);
        rows.push_back(row);
    }
    return rows;
}

} // namespace ItemHistory
