/*
 * Counts how often each song or link was scheduled in a range and describes that range in words.
 * CollectItemPlays runs two queries, one grouping the history table by item and one listing the
 * items, and joins them in memory by item number. The item list decides what is returned: an item
 * without history still appears, while history of an item no longer listed is dropped.
 */
#include "app/reports/ItemPlays.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"

#include <cmath>
#include <unordered_map>

namespace reports {

namespace {

// Half a second as a fraction of a day: the range's ends are compared to the second.
constexpr double kHalfSecond = 0.5 / 86400.0;

// Only `inside` depends on the requested range; `first` and `last` span the item's whole history,
// with 0 standing for no date.
struct Plays {
    int32_t inside = 0;
    double first = 0;
    double last = 0;
};

QString categoryName(const clsSVDatabase& database, bool links, const QVariant& category)
{
    if (!category.isValid() || category.isNull())
        return {};
    const int64_t number = category.toLongLong();
    // The range is checked on the 64-bit number before it is narrowed: 65537 cast to 16 bits would
    // become 1 and show the wrong category's name.
    if (number < 1 || number > 32)
        return {};
    const auto n = static_cast<int16_t>(number);
    return links ? database.LinkCategory(n).Description : database.SongCategory(n).Description;
}

double dateOf(const QVariant& value)
{
    bool ok = false;
    const double serial = value.toDouble(&ok);
    // Text that is no number, and an infinite or undefined value, give 0, the same as no date.
    return ok && std::isfinite(serial) ? serial : 0;
}

} // namespace

QString ItemPlaysDescription(const ItemPlaysRequest& request)
{
    QString categoryPart = QStringLiteral(" for all categories");
    if (request.category > 0) {
        QString name;
        // Without an open database the name stays empty and the description is still made, whereas
        // CollectItemPlays raises an error in that case.
        if (const clsSVDatabase* database = ProgramDatabase())
            name = categoryName(*database, request.links, request.category);
        categoryPart = QStringLiteral(" for ") + name;
    }
    return QStringLiteral("For ") + vbrt::FormatDate(request.start.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(request.start.seconds, 4) + QStringLiteral(" to ") +
           vbrt::FormatDate(request.end.day, QStringLiteral("dddddd")) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(request.end.seconds, 14) + categoryPart;
}

std::vector<ItemPlays> CollectItemPlays(const ItemPlaysRequest& request)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Database& db = *database->SVDatabase;

    // The plays of every item: one grouped pass over the history table, the range bound. The
    // table's name is one of two fixed names.
    const QString history = request.links ? QStringLiteral("LinkHistory") : QStringLiteral("SongHistory");
    // Date serials are fractions of a day and seldom hit a second exactly. The half second at both
    // ends keeps a play on the boundary from being lost to rounding: an end at 12:00:00 takes
    // plays up to 12:00:00.5.
    const double start = GeneralFunctions::DayTimeToDate(request.start) - kHalfSecond;
    const double end = GeneralFunctions::DayTimeToDate(request.end) + kHalfSecond;
    std::unordered_map<int32_t, Plays> plays;
    {
        // The range sits inside the SUM and not in the WHERE clause, since there it would also
        // narrow MIN and MAX. For plays on days 10, 20 and 30 and a range from 15 to 25 the result
        // is one play inside, first 10, last 30.
        jet::RecordsetPtr rows = db.OpenSnapshot(
            QStringLiteral("SELECT ItemNumber, SUM(CASE WHEN Scheduled >= ? AND Scheduled <= ? THEN 1 ELSE 0 END), "
                           "MIN(Scheduled), MAX(Scheduled) FROM %1 WHERE Scheduled IS NOT NULL GROUP BY ItemNumber")
                .arg(history),
            {start, end});
        for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
            Plays& item = plays[static_cast<int32_t>(rows->Value(0).toLongLong())];
            item.inside = static_cast<int32_t>(rows->Value(1).toLongLong());
            item.first = dateOf(rows->Value(2));
            item.last = dateOf(rows->Value(3));
        }
        rows->Close();
    }

    // The items in item-number order, the category kept or left out in the query.
    QString where;
    QVariantList values;
    // The placeholder and its value are added together, so the query and the bound list match in
    // either case. An item without a category passes neither filter and is listed only when no
    // category is asked for.
    if (request.category != 0) {
        where = request.excludeCategory ? QStringLiteral(" WHERE i.Category IS NOT NULL AND i.Category <> ?")
                                        : QStringLiteral(" WHERE i.Category = ?");
        values << request.category;
    }
    // Both queries give the same four columns, so one loop reads either; links have no artist and
    // give NULL there. Title and artist are fetched by subqueries so that a song lacking them is
    // still listed, and LIMIT 1 keeps a duplicate title or artist number from causing trouble.
    const QString sql =
        request.links
            ? QStringLiteral("SELECT i.ItemNumber, i.Category, i.ItemTitle, NULL FROM Links i%1 ORDER BY i.ItemNumber")
                  .arg(where)
            : QStringLiteral("SELECT i.ItemNumber, i.Category, "
                             "(SELECT t.ItemTitle FROM SongTitles t WHERE i.TitleNumber > 0 AND t.TitleNumber = "
                             "i.TitleNumber LIMIT 1), "
                             "(SELECT a.ArtistName FROM Artists a WHERE i.ArtistNumber1 > 0 AND a.ArtistNumber = "
                             "i.ArtistNumber1 LIMIT 1) "
                             "FROM Songs i%1 ORDER BY i.ItemNumber")
                  .arg(where);
    std::vector<ItemPlays> items;
    jet::RecordsetPtr rows = db.OpenSnapshot(sql, values);
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        ItemPlays item;
        item.itemNumber = static_cast<int32_t>(rows->Value(0).toLongLong());
        item.category = categoryName(*database, request.links, rows->Value(1));
        item.title = rows->Value(2).toString();
        item.artist = rows->Value(3).toString();
        // An item with no history keeps the default values of ItemPlays. One played only outside
        // the range gets 0 plays but still shows its first and last dates.
        if (auto found = plays.find(item.itemNumber); found != plays.end()) {
            item.plays = found->second.inside;
            item.firstPlay = found->second.first;
            item.lastPlay = found->second.last;
        }
        items.push_back(std::move(item));
    }
    rows->Close();
    return items;
}

} // namespace reports
