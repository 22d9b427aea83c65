#include "app/reports/ChooserReports.h"

#include "app/clocks/ClockAssignmentGrid.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNTestedItems.h"
#include "app/scheduling/TILRecord.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"
#include "platform/vbrt/Err.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace ChooserReports {

namespace {

constexpr int32_t kSongKind = 7;
constexpr int32_t kLinkKind = 3;
// Records read from a tested-item file at a time.
constexpr int32_t kRecordsPerRead = 4096;

clsSVDatabase& openDatabase()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    return *database;
}

QString unknownTitle()
{
    return QStringLiteral("<Unknown>");
}

// The titles of the report's items, each looked up once.
class TitleLookup {
public:
    TitleLookup(jet::Database& database, bool links)
        : m_statement(database.Prepare(
              links ? QStringLiteral("SELECT ItemTitle FROM Links WHERE ItemNumber = ?")
                    : QStringLiteral("SELECT SongTitles.ItemTitle FROM Songs INNER JOIN SongTitles ON "
                                     "Songs.TitleNumber = SongTitles.TitleNumber WHERE Songs.ItemNumber = ?")))
    {
    }
    QString Title(int32_t itemNumber)
    {
        auto found = m_titles.constFind(itemNumber);
        if (found != m_titles.constEnd())
            return *found;
        QString title = unknownTitle();
        m_statement.Reset();
        m_statement.Bind(1, itemNumber);
        if (m_statement.Step() && !m_statement.ColumnIsNull(0))
            title = m_statement.ColumnText(0);
        m_statement.Reset();
        m_titles.insert(itemNumber, title);
        return title;
    }

private:
    jet::Statement m_statement;
    QHash<int32_t, QString> m_titles;
};

} // namespace

// ---- Tested items ------------------------------------------------------------------------------

QString TestedItemRow::Key() const
{
    return QStringLiteral("f%1-%2-%3-%4").arg(Day).arg(Record).arg(List).arg(Entry);
}

QString SecondsValueText(float seconds)
{
    const double value = seconds;
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 9);
}

TestedItemsResult CollectTestedItems(int32_t startDay, int32_t endDay, bool links, int32_t itemNumber)
{
    TestedItemsResult result;
    if (itemNumber < 0)
        return result;
    clsSVDatabase& database = openDatabase();
    TitleLookup titles(*database.SVDatabase, links);
    const int32_t wantedKind = links ? kLinkKind : kSongKind;
    QHash<RuleCode, QString> ruleNames;
    auto ruleName = [&ruleNames](RuleCode code) {
        auto found = ruleNames.constFind(code);
        if (found != ruleNames.constEnd())
            return *found;
        QString description;
        int32_t flags = 0;
        int32_t help = 0;
        QString name = Sonavel_FN::GetRuleName(code, description, flags, help);
        ruleNames.insert(code, name);
        return name;
    };

    for (int64_t day = startDay; day <= endDay; ++day) {
        int32_t first = 1;
        while (true) {
            std::vector<TILRecord> records;
            const int32_t failed = Sonavel_LogFiles::ReadTestedItems(static_cast<int32_t>(day), first,
                                                                     first + kRecordsPerRead - 1, records);
            if (failed != 0) {
                result.UnreadDays.push_back(static_cast<int32_t>(day));
                vbrt::Err().Clear();
            }
            for (size_t i = 0; i < records.size(); ++i) {
                const TILRecord& record = records[i];
                if (record.ItemKind != wantedKind || record.ItemNumber <= 0)
                    continue;
                if (itemNumber != 0 && record.ItemNumber != itemNumber)
                    continue;
                for (int16_t list = 0; list <= 1; ++list)
                    for (int16_t entry = 1; entry <= 32; ++entry) {
                        const RuleCode code = record.Broken[list][entry - 1].BrokenCode;
                        if (code <= 0)
                            continue;
                        TestedItemRow row;
                        row.Day = static_cast<int32_t>(day);
                        row.Record = first + static_cast<int32_t>(i);
                        row.List = list;
                        row.Entry = entry;
                        row.SlotSeconds = record.SlotSeconds;
                        row.ItemNumber = record.ItemNumber;
                        row.Title = titles.Title(record.ItemNumber);
                        row.Reason = (list == 0 ? QStringLiteral("Rule") : QStringLiteral("Guide")) +
                                     QStringLiteral(": ") + ruleName(code);
                        Sonavel_FN::DescribeTestedItem(record, list, entry, row.Information1, row.Information2);
                        result.Rows.push_back(std::move(row));
                    }
            }
            if (failed != 0 || static_cast<int32_t>(records.size()) < kRecordsPerRead ||
                first > std::numeric_limits<int32_t>::max() - 2 * kRecordsPerRead)
                break;
            first += kRecordsPerRead;
        }
    }
    return result;
}

// ---- Items not scheduling ----------------------------------------------------------------------

QString ItemNotSchedulingRow::Key(bool links) const
{
    return (links ? QStringLiteral("l") : QStringLiteral("s")) + QString::number(ItemNumber);
}

std::vector<ItemNotSchedulingRow> CollectItemsNotScheduling(bool links, int32_t category, bool exclude)
{
    clsSVDatabase& database = openDatabase();
    QString sql;
    if (links)
        sql = QStringLiteral("SELECT Links.ItemNumber, Links.ItemTitle, NULL, LinkCategories.Description, "
                             "LinkDeck.CurTimesTested FROM LinkDeck INNER JOIN Links ON LinkDeck.ItemNumber = "
                             "Links.ItemNumber LEFT JOIN LinkCategories ON Links.Category = LinkCategories.ItemNumber "
                             "WHERE LinkDeck.CurTimesTested > 0");
    else
        sql = QStringLiteral("SELECT Songs.ItemNumber, SongTitles.ItemTitle, Artists.ArtistName, "
                             "SongCategories.Description, SongDeck.CurTimesTested FROM Songs LEFT JOIN SongTitles ON "
                             "Songs.TitleNumber = SongTitles.TitleNumber LEFT JOIN Artists ON Songs.ArtistNumber1 = "
                             "Artists.ArtistNumber LEFT JOIN SongCategories ON Songs.Category = "
                             "SongCategories.ItemNumber INNER JOIN SongDeck ON Songs.ItemNumber = SongDeck.ItemNumber "
                             "WHERE SongDeck.CurTimesTested > 0");
    QVariantList values;
    if (category > 0) {
        sql += (links ? QStringLiteral(" AND Links.Category") : QStringLiteral(" AND Songs.Category")) +
               (exclude ? QStringLiteral(" <> ?") : QStringLiteral(" = ?"));
        values << category;
    }
    sql += links ? QStringLiteral(" ORDER BY Links.ItemTitle")
                 : QStringLiteral(" ORDER BY Songs.Category, SongTitles.ItemTitle, Artists.ArtistName");

    std::vector<ItemNotSchedulingRow> rows;
    jet::Statement statement = database.SVDatabase->Prepare(sql);
    statement.BindAll(values);
    while (statement.Step()) {
        ItemNotSchedulingRow row;
        row.ItemNumber = static_cast<int32_t>(statement.ColumnInt64(0));
        row.Title = statement.ColumnIsNull(1) ? QString() : statement.ColumnText(1);
        if (!links)
            row.Artist = statement.ColumnIsNull(2) ? QString() : statement.ColumnText(2);
        const QString name = statement.ColumnIsNull(3) ? QString() : statement.ColumnText(3);
        row.Category = name.isEmpty() ? QStringLiteral("<unknown>") : name;
        row.TimesTested = static_cast<int32_t>(statement.ColumnInt64(4));
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- Assignment grid usage ---------------------------------------------------------------------

std::vector<AssignmentGridRow> CollectAssignmentGrids(int32_t startDay, float startSeconds, int32_t endDay,
                                                      float endSeconds, bool hours)
{
    clsSVDatabase& database = openDatabase();
    jet::Recordset* clocks = database.tbClocks.get();
    if (hours && clocks)
        clocks->SetIndex(QStringLiteral("Main"));
    QHash<QString, std::pair<bool, QString>> names; // by reference in upper case: found, name

    std::vector<AssignmentGridRow> rows;
    for (int64_t d = startDay; d <= endDay; ++d) {
        const auto day = static_cast<int32_t>(d);
        QString reference;
        QString description;
        int16_t week = -1;
        const QString text = database.GetActiveClockAssignmentGrid(day, reference, description, week);
        AssignmentGridRow dayRow;
        dayRow.Day = day;
        dayRow.HasGrid = week >= 0;
        if (dayRow.HasGrid) {
            dayRow.Reference = reference;
            dayRow.Name = description + QStringLiteral(" - Week ") + QString::number(week);
        }
        rows.push_back(dayRow);
        if (!hours)
            continue;
        const int first = day == startDay ? static_cast<int>(std::floor(startSeconds / 3600.0)) : 0;
        const int last = day == endDay ? static_cast<int>(std::floor(endSeconds / 3600.0)) : 23;
        for (int h = std::max(first, 0); h <= std::min(last, 23); ++h) {
            AssignmentGridRow hourRow;
            hourRow.Day = day;
            hourRow.Hour = static_cast<int16_t>(h);
            if (dayRow.HasGrid)
                hourRow.Reference = ClockAssignmentGrid::ClockOfSlot(
                    text, GeneralFunctions::GetHourOfWeek(day, static_cast<int16_t>(h)));
            if (!hourRow.Reference.isEmpty() && clocks) {
                const QString key = hourRow.Reference.toUpper();
                auto found = names.constFind(key);
                if (found == names.constEnd()) {
                    clocks->Seek(QStringLiteral("="), {hourRow.Reference});
                    std::pair<bool, QString> name{!clocks->NoMatch(), QString()};
                    if (name.first) {
                        const QVariant notes = clocks->Value(QStringLiteral("Notes"));
                        name.second = notes.isNull() ? hourRow.Reference : notes.toString();
                    }
                    found = decltype(names)::const_iterator(names.insert(key, name));
                }
                if (found->first)
                    hourRow.Name = found->second;
            }
            rows.push_back(std::move(hourRow));
        }
    }
    return rows;
}

} // namespace ChooserReports
