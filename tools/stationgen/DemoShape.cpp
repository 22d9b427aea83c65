#include "tools/stationgen/DemoShape.h"

#include "app/clocks/ClockAssignmentsModel.h"
#include "app/clocks/ClockModel.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace stationgen::demo {

namespace {

// A generator of this part's own: the station's other draws stay as they are.
class Draws {
public:
    explicit Draws(uint64_t seed) : m_engine(seed) {}
    int32_t Between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(m_engine); }

private:
    std::mt19937_64 m_engine;
};

// Colours readable on white (each with a contrast of 4.6 to 1 or more), as 0xRRGGBB, chosen so
// that any two lie far apart: the first ones strong hues (red, blue, green, purple, orange, teal,
// pink, brown), the rest each as far from those before it as the readable colours allow.
constexpr std::array<uint32_t, 32> kPalette = {
    0xC62828, 0x1565C0, 0x2E7D32, 0x6A1B9A, 0xBF360C, 0x00695C, 0xAD1457, 0x795548, 0x0000FF, 0x776600, 0xBB11EE,
    0x0055FF, 0x663366, 0x004466, 0xCC00AA, 0x334411, 0x773300, 0xBB5555, 0x4400BB, 0xAA4499, 0x667788, 0x2244BB,
    0x7755AA, 0x667755, 0x771122, 0xDD0088, 0x008800, 0xAA5577, 0x334444, 0x0077AA, 0x666699, 0xDD0055,
};

// The centre of the segue point (Extro) of each named song category's songs, seconds: the radio
// edits of the currents short, the album tracks long.
constexpr std::array<int32_t, 10> kCentres = {210, 225, 235, 230, 250, 245, 225, 205, 280, 265};
constexpr int32_t kCentreOther = 240;
constexpr int32_t kBand = 20; // either side of the centre

constexpr int32_t kAlbumCategory = 9;
constexpr int32_t kSpecialistCategory = 10;
constexpr int32_t kSponsorLinkCategory = 8;

// How many spreads of the hour's length its expected length keeps above the shortest hour.
constexpr double kSpreads = 4.5;
constexpr int kMostSongs = 40;

// A category of the named ten (or eight) taken into the station's range.
int16_t inRange(int32_t category, int32_t categories)
{
    return static_cast<int16_t>((category - 1) % std::max(1, categories) + 1);
}

QString storedHours(const std::array<bool, 24>& hours)
{
    QString text(24, QLatin1Char(' '));
    for (int h = 0; h < 24; ++h)
        if (hours[static_cast<size_t>(h)])
            text[h] = QChar(char16_t(u'A' + h));
    return text;
}

// The shapes of the clocks: the song categories (of the named ten) and link categories (of the
// named eight) they take in turn. A slot of any category could fall on one whose items may not
// play in the hour, so every slot names its category: the sponsor links never overnight.
struct Shape {
    const char* reference;
    const char* title;
    std::vector<int32_t> songs;
    std::vector<int32_t> links;
    bool news;  // opens with the fixed link
    bool fixed; // the fixed song and link
};

const std::vector<Shape>& shapes()
{
    static const std::vector<int32_t> dayLinks = {1, 2, 3, 8, 4, 5, 6, 7};
    static const std::vector<int32_t> nightLinks = {1, 2, 3, 4, 5, 6, 7};
    static const std::vector<Shape> all = {
        {"STD", "Standard hour", {1, 3, 2, 4, 8, 5, 1, 6, 7, 3, 2, 4, 1, 5, 8, 6, 7}, dayLinks, false, false},
        {"NEWS", "News hour", {1, 4, 3, 8, 2, 5, 1, 6, 3, 7, 2, 4, 8, 1, 5, 6, 3}, dayLinks, true, false},
        {"SPEC", "Specialist show", {10, 3, 10, 8, 10, 6, 10, 2, 10, 5}, nightLinks, false, false},
        {"NIGHT", "Overnight", {9, 3, 5, 9, 6, 2, 9, 7, 4}, nightLinks, false, false},
        {"FIXED", "Hour with fixed items", {1, 3, 2, 4, 8, 5, 1, 6, 7, 3, 2, 4, 1, 5, 8, 6, 7}, dayLinks, false, true},
    };
    return all;
}

enum ClockIndex { kStandard, kNews, kSpecialist, kNight, kFixed };

// The clock of an hour of the week (weekday 1 = Monday).
int clockOfHour(int weekday, int hour, bool fixedItems)
{
    const bool weekend = weekday >= 6;
    if (hour <= 5 || hour >= 22)
        return kNight;
    if (hour == 12)
        return fixedItems ? kFixed : kNews;
    if (weekend)
        return hour == 9 || hour == 17 ? kNews : kStandard;
    if (hour == 7 || hour == 8 || hour == 17)
        return kNews;
    if (hour >= 19 && hour <= 21)
        return kSpecialist;
    return kStandard;
}

} // namespace

uint32_t CategoryColour(bool link, int32_t category)
{
    const size_t index = static_cast<size_t>(std::clamp(category, 1, 32) - 1);
    const uint32_t rgb = kPalette[link ? kPalette.size() - 1 - index : index];
    // Stored with red in the low byte, as the program reads colours.
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

void WriteSongLengths(clsSVDatabase& sv, const StationOptions& o)
{
    jet::Database& db = *sv.SVDatabase;
    Draws draws(o.Seed ^ 0xD3E05A9Eu);
    std::vector<std::pair<int32_t, int32_t>> songs; // number, category
    {
        jet::Statement rows = db.Prepare("SELECT ItemNumber, Category FROM Songs ORDER BY ItemNumber");
        while (rows.Step())
            songs.emplace_back(static_cast<int32_t>(rows.ColumnInt64(0)), static_cast<int32_t>(rows.ColumnInt64(1)));
    }
    jet::Statement update = db.Prepare("UPDATE Songs SET Length = ?, IntroEnd = ?, Extro = ? WHERE ItemNumber = ?");
    for (const auto& [number, category] : songs) {
        const int32_t centre =
            category >= 1 && category <= 10 ? kCentres[static_cast<size_t>(category - 1)] : kCentreOther;
        // Each draw in a statement of its own, so that every compiler draws in one order.
        const int32_t extro = centre + draws.Between(-kBand, kBand);
        const int32_t fade = draws.Between(2, 6);
        const int32_t intro = draws.Between(5, 25);
        update.Reset();
        update.BindAll(
            {static_cast<float>(extro + fade), static_cast<float>(intro), static_cast<float>(extro), number});
        update.Execute();
    }
}

std::array<bool, 24> CategoryHours(bool link, int32_t category)
{
    std::array<bool, 24> hours{};
    hours.fill(true);
    if (!link && category == kSpecialistCategory)
        for (int h = 6; h <= 9; ++h)
            hours[static_cast<size_t>(h)] = false;
    if (!link && category == kAlbumCategory)
        for (int h = 6; h <= 21; ++h)
            hours[static_cast<size_t>(h)] = false;
    if (link && category == kSponsorLinkCategory)
        for (int h = 0; h < 24; ++h)
            hours[static_cast<size_t>(h)] = h >= 6 && h <= 21;
    return hours;
}

void WriteHourRestrictions(clsSVDatabase& sv, int32_t fixedSong)
{
    jet::Database& db = *sv.SVDatabase;
    for (const bool link : {false, true}) {
        const QString table = link ? QStringLiteral("Links") : QStringLiteral("Songs");
        struct Row {
            int32_t number;
            int32_t category;
            std::array<QString, 7> days;
        };
        std::vector<Row> rows;
        {
            jet::Statement read = db.Prepare(
                QStringLiteral(
                    "SELECT ItemNumber, Category, coalesce(HourRestrictions1, ?1), coalesce(HourRestrictions2, "
                    "?1), coalesce(HourRestrictions3, ?1), coalesce(HourRestrictions4, ?1), "
                    "coalesce(HourRestrictions5, ?1), coalesce(HourRestrictions6, ?1), "
                    "coalesce(HourRestrictions7, ?1) FROM %1 ORDER BY ItemNumber")
                    .arg(table));
            std::array<bool, 24> every{};
            every.fill(true);
            read.Bind(1, storedHours(every));
            while (read.Step()) {
                Row row{static_cast<int32_t>(read.ColumnInt64(0)), static_cast<int32_t>(read.ColumnInt64(1)), {}};
                for (int d = 0; d < 7; ++d)
                    row.days[static_cast<size_t>(d)] = read.ColumnText(2 + d);
                rows.push_back(std::move(row));
            }
        }
        jet::Statement update = db.Prepare(
            QStringLiteral("UPDATE %1 SET HourRestrictions1 = ?, HourRestrictions2 = ?, HourRestrictions3 = ?, "
                           "HourRestrictions4 = ?, HourRestrictions5 = ?, HourRestrictions6 = ?, HourRestrictions7 = ? "
                           "WHERE ItemNumber = ?")
                .arg(table));
        for (const Row& row : rows) {
            const bool fixed = !link && row.number == fixedSong;
            const std::array<bool, 24> category = CategoryHours(link, row.category);
            QVariantList values;
            for (const QString& held : row.days) {
                std::array<bool, 24> hours{};
                bool any = false;
                for (int h = 0; h < 24; ++h) {
                    const bool allowed =
                        fixed || (category[static_cast<size_t>(h)] && held.contains(QChar(char16_t(u'A' + h))));
                    hours[static_cast<size_t>(h)] = allowed;
                    any = any || allowed;
                }
                // A day the two leave no hour in keeps the category's hours.
                values << storedHours(any ? hours : category);
            }
            values << row.number;
            update.Reset();
            update.BindAll(values);
            update.Execute();
        }
    }
}

ClockPlan PlanClocks(const clsSVDatabase& sv, const StationOptions& o, int32_t fixedSong, int16_t fixedSongCategory,
                     int32_t fixedLink, int16_t fixedLinkCategory)
{
    // The shortest hour as the schedule warnings read it, and whether an advert break counts.
    const double underrun = vbrt::Val(
        DAO_DatabaseFunctions::GetDatabaseSetting(sv.tbSVSettings, QStringLiteral("Report.UnderrunTime"), 3900)
            .toString());
    const bool breaksCount = vbrt::Val(DAO_DatabaseFunctions::GetDatabaseSetting(
                                           sv.tbSVSettings, QStringLiteral("Report.UnderrunFullBreaks"), 1)
                                           .toString()) != 0;
    const double advert = breaksCount ? std::max(0.0F, sv.EstimatedAdvertDuration) : 0.0;

    // The spread of each song category's lengths, as they are stored.
    std::map<int32_t, double> variance;
    {
        jet::Statement rows = sv.SVDatabase->Prepare(
            "SELECT Category, AVG(Extro * Extro) - AVG(Extro) * AVG(Extro) FROM Songs GROUP BY Category");
        while (rows.Step())
            variance[static_cast<int32_t>(rows.ColumnInt64(0))] = std::max(0.0, rows.ColumnDouble(1));
    }
    const auto songLength = [&sv](int16_t c) { return static_cast<double>(sv.SongCategory(c).AverageLength); };
    const auto linkLength = [&sv](int16_t c) {
        return static_cast<double>(c > 0 ? sv.LinkCategory(c).AverageLength : sv.EstimatedLinkDuration);
    };

    ClockPlan plan;
    for (const Shape& shape : shapes()) {
        PlannedClock clock;
        clock.Reference = QString::fromLatin1(shape.reference);
        clock.Title = QString::fromLatin1(shape.title);
        const bool news = shape.news && fixedLink > 0;
        // The songs' categories, as many as the hour needs.
        std::vector<int16_t> songs;
        double expected = 0;
        double spread = 0;
        for (int n = 1; n <= kMostSongs; ++n) {
            const int16_t c = inRange(shape.songs[static_cast<size_t>(n - 1) % shape.songs.size()], o.SongCategories);
            songs.push_back(c);
            double songTotal = 0;
            double varianceTotal = 0;
            for (const int16_t s : songs) {
                songTotal += songLength(s);
                varianceTotal += variance.count(s) ? variance[s] : 0.0;
            }
            double links = (news ? linkLength(fixedLinkCategory) : 0.0);
            for (int l = 0; l < n / 2; ++l)
                links +=
                    linkLength(inRange(shape.links[static_cast<size_t>(l) % shape.links.size()], o.LinkCategories));
            expected = songTotal + links + 2 * advert;
            spread = std::sqrt(varianceTotal);
            if (expected - kSpreads * spread >= underrun)
                break;
        }
        clock.ExpectedLength = expected;
        clock.Spread = spread;

        // The entries: the news link, then the songs with a link after every second one and an
        // advert break after the first and second thirds.
        std::map<int32_t, int> perCategory;
        std::map<int32_t, int> perLinkCategory;
        if (news) {
            clock.Entries.push_back(ItemEntry(ClockEntries::etLink, fixedLinkCategory, fixedLink));
            ++perLinkCategory[fixedLinkCategory];
        }
        const size_t count = songs.size();
        int linksPlaced = 0;
        for (size_t s = 0; s < count; ++s) {
            if (s == 0 && shape.fixed && fixedSong > 0) {
                clock.Entries.push_back(ItemEntry(ClockEntries::etSong, fixedSongCategory, fixedSong));
                ++perCategory[fixedSongCategory];
            } else {
                clock.Entries.push_back(ItemEntry(ClockEntries::etSong, songs[s]));
                ++perCategory[songs[s]];
            }
            if (s + 1 == count / 3 || s + 1 == count * 2 / 3)
                clock.Entries.push_back(ItemEntry(ClockEntries::etAdvertBreak, 0));
            if (s % 2 == 1) {
                const int16_t c =
                    inRange(shape.links[static_cast<size_t>(linksPlaced) % shape.links.size()], o.LinkCategories);
                if (linksPlaced == 0 && shape.fixed && fixedLink > 0) {
                    clock.Entries.push_back(ItemEntry(ClockEntries::etLink, fixedLinkCategory, fixedLink));
                    ++perLinkCategory[fixedLinkCategory];
                } else {
                    clock.Entries.push_back(ItemEntry(ClockEntries::etLink, c));
                    ++perLinkCategory[c];
                }
                ++linksPlaced;
            }
        }
        for (const auto& [category, plays] : perCategory)
            plan.SongPlaysPerHour = std::max(plan.SongPlaysPerHour, static_cast<double>(plays));
        for (const auto& [category, plays] : perLinkCategory)
            plan.LinkPlaysPerHour = std::max(plan.LinkPlaysPerHour, static_cast<double>(plays));
        plan.SongSlotsPerHour = std::max(plan.SongSlotsPerHour, static_cast<double>(count));
        plan.Clocks.push_back(std::move(clock));
    }
    for (int weekday = 1; weekday <= 7; ++weekday)
        for (int hour = 0; hour < 24; ++hour)
            plan.Grid[static_cast<size_t>((weekday - 1) * 24 + hour)] = clockOfHour(weekday, hour, o.FixedItems);
    // The fixed clock only where the grid names it.
    if (!o.FixedItems)
        plan.Clocks.pop_back();
    return plan;
}

void SaveClocks(clsSVDatabase& sv, const ClockPlan& plan)
{
    for (const PlannedClock& planned : plan.Clocks) {
        ClockModel clock(&sv);
        clock.SetReference(planned.Reference);
        clock.SetTitle(planned.Title);
        clock.SetPlayoutMode(ClockHeader::modeAutoMation);
        int position = 1;
        for (const ClockEntry& entry : planned.Entries)
            if (position <= ClockModel::kPositions)
                clock.SetEntry(position++, entry);
        if (!clock.SaveClock())
            vbrt::Raise(3022,
                        QStringLiteral("The clock ") + planned.Reference + QStringLiteral(" could not be stored"));
    }
    WriteWeekGrid(sv, [&plan](int day, int hour) {
        return plan.Clocks[static_cast<size_t>(plan.Grid[static_cast<size_t>((day - 1) * 24 + hour)])].Reference;
    });
}

void WriteWeekGrid(clsSVDatabase& sv, const std::function<QString(int day, int hour)>& clockOf)
{
    ClockAssignmentsModel grid(&sv);
    grid.LoadDetails("main");
    grid.SetDescription("Generated week");
    grid.SetWeekCount(1);
    for (int day = 1; day <= 7; ++day)
        for (int hour = 0; hour < 24; ++hour)
            grid.SetGridAssignments(1, day, hour, clockOf(day, hour));
    if (!grid.SaveDetails())
        vbrt::Raise(3022, QStringLiteral("The assignment grid could not be stored"));
}

std::vector<HistoryHour> HistoryHours(const clsSVDatabase& sv, const ClockPlan& plan, int32_t linkCategories)
{
    std::vector<HistoryHour> hours;
    int linkTurn = 0;
    for (const PlannedClock& clock : plan.Clocks) {
        HistoryHour hour;
        double at = 0;
        for (const ClockEntry& entry : clock.Entries) {
            const int32_t kind = ClockEntries::EntryType(entry);
            const int16_t category = ClockEntries::Category(entry);
            if (kind == ClockEntries::etSong) {
                hour.Songs.push_back({category, static_cast<float>(at)});
                at += sv.SongCategory(category).AverageLength;
            } else if (kind == ClockEntries::etLink) {
                const int32_t c = category > 0 ? category : linkTurn++ % std::max(1, linkCategories) + 1;
                hour.Links.push_back({c, static_cast<float>(at)});
                at += sv.LinkCategory(static_cast<int16_t>(c)).AverageLength;
            } else if (kind == ClockEntries::etAdvertBreak) {
                at += sv.EstimatedAdvertDuration;
            }
        }
        hours.push_back(std::move(hour));
    }
    return hours;
}

ClockEntry ItemEntry(int32_t kind, int16_t category, double number)
{
    ClockEntry entry = ClockEntries::EmptyEntry();
    ClockEntries::SetEntryType(entry, kind);
    ClockEntries::SetCategory(entry, category);
    ClockEntries::SetNumber(entry, number);
    return entry;
}

} // namespace stationgen::demo
