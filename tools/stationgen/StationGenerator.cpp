/*
 * Builds a whole station database from a set of options and a seed: lookup tables, artists,
 * titles, songs and links, then rules, clocks, the week's grid, settings and past history.
 * GenerateStation bounds the options and refuses a file that exists; makeStation then runs the
 * steps in a fixed order, because later steps read what earlier ones stored or counted in the
 * StationSummary. The main rows come from one Draws object passed from step to step, so the order
 * of the calls is part of the result. Failures are raised as errors, upon which GenerateStation
 * lets go of the database and deletes its files.
 */
#include "tools/stationgen/StationGenerator.h"

#include "tools/stationgen/DemoCarts.h"
#include "tools/stationgen/DemoShape.h"

#include "app/clocks/ClockAssignmentsModel.h"
#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockModel.h"
#include "app/clocks/RuleSetRecords.h"
#include "app/clocks/Sonavel_FNRules.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/scheduling/Sonavel_FNReferences.h"
#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace stationgen {

namespace {

// The length of every song and link: the program's estimated durations, so that the estimates of
// a scheduling run and the retimed logs agree to the second.
constexpr float kSongLength = 240.0F;
// Also the AverageLength first stored for the link categories, and both Length and Extro of a
// link, so a link has no fade. Together with kSongLength it gives the 250 seconds between song
// slots that writeHistory uses without a plan.
constexpr float kLinkLength = 10.0F;
constexpr int32_t kSongTypes = 4;
constexpr int32_t kLinkTypes = 3;
constexpr int32_t kGenders = 3;
constexpr int32_t kStyles = 8;
// Drive time: 06:00 to 09:59 and 16:00 to 18:59.
constexpr int32_t kDriveTimeHours = 0xF << 6 | 0x7 << 16;

const char* const kSongCategoryNames[] = {"Current",  "Recurrent", "Gold", "Power Gold", "Eighties",
                                          "Nineties", "Noughties", "New",  "Album",      "Specialist"};
const char* const kLinkCategoryNames[] = {"Station ID", "Jingle", "Sweeper", "Liner",
                                          "Promo",      "Bed",    "Trail",   "Sponsor"};

// One engine behind all draws: each call moves it on, so adding, dropping or reordering a call
// changes what the later calls return and with that the rows made from them. Parts that must not
// disturb the others take a Draws of their own, as addLibraryContents does.
class Draws {
public:
    explicit Draws(uint64_t seed) : m_engine(seed) {}
    // A whole number from low to high, both included.
    int32_t Between(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(m_engine); }
    // The draw lies from 0 up to but not including 1, so a share of 0 is never met and a share of
    // 1 is. The draw is taken in both cases, so changing a share leaves the engine at the same
    // place after this call.
    bool Chance(double share) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < share; }
    template <typename T> void Shuffle(std::vector<T>& values)
    {
        // A Fisher-Yates shuffle of our own: std::shuffle's order differs between libraries.
        for (size_t i = values.size(); i > 1; --i)
            std::swap(values[i - 1], values[static_cast<size_t>(Between(0, static_cast<int32_t>(i - 1)))]);
    }
    // Thirty-two hexadecimal digits in the usual 8-4-4-4-12 grouping, one draw for each digit. No
    // version or variant digits are set, and nothing checks for a repeat.
    QString Guid()
    {
        auto hex = [this](int digits) {
            QString text;
            for (int i = 0; i < digits; ++i)
                text += QChar("0123456789ABCDEF"[Between(0, 15)]);
            return text;
        };
        return "{" + hex(8) + "-" + hex(4) + "-" + hex(4) + "-" + hex(4) + "-" + hex(12) + "}";
    }

private:
    std::mt19937_64 m_engine;
};

// What later steps need to know of a stored song, so that they need not read the table again.
// Artists holds one or two different artist numbers, the main one first; Title is the number of
// the title's row, which two songs may share.
struct Song {
    int32_t Number = 0;
    int32_t Title = 0;
    int32_t Category = 0;
    std::vector<int32_t> Artists;
};

// Groups holds the group numbers in the order of the row's ArtistGroupNumber fields: the first is
// ArtistGroupNumber1. The history writes its group rows from this list, so it must agree with what
// is stored.
struct Artist {
    int32_t Number = 0;
    std::vector<int32_t> Groups;
};

// Values and fields are paired by position, so values must be at least as long as fields. The
// table is opened and closed for every row, which suits the few rows of the lookups; songs and
// links go through cursors that stay open.
void addRow(jet::Database& db, const QString& table, const QVariantList& values, const QStringList& fields)
{
    jet::RecordsetPtr rows = db.OpenTable(table);
    rows->AddNew();
    for (int i = 0; i < fields.size(); ++i)
        rows->SetValue(fields[i], values[i]);
    rows->Update();
    rows->Close();
}

void fillLookups(jet::Database& db, const StationOptions& o)
{
    const QStringList categoryFields = {"ItemNumber", "Description", "AverageLength", "BackColour"};
    const QStringList lookupFields = {"ItemNumber", "Description", "BackColour"};
    // Emptied first, so that the item numbers from 1 on are free and no rows stay that a new
    // database may bring with it.
    for (const char* table : {"SongCategories", "LinkCategories", "SongTypes", "LinkTypes", "Gender", "Styles"})
        db.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    for (int32_t c = 1; c <= o.SongCategories; ++c) {
        // There are ten names in the array, so category 10 is the last to read from it (index 9)
        // and category 11 becomes "Songs 11". The link categories do the same with their eight
        // names.
        const QString name =
            c <= 10 ? QString::fromLatin1(kSongCategoryNames[c - 1]) : QStringLiteral("Songs %1").arg(c);
        // Without DistinctColours the categories get ever darker greys: 0xFBFBFB for category 1,
        // 0x7F7F7F for category 32. Each of the three bytes falls by 4 a step, at most 128 in all,
        // so no byte borrows from the next.
        const uint32_t colour = o.DistinctColours ? demo::CategoryColour(false, c) : 0xFFFFFF - c * 0x040404;
        addRow(db, "SongCategories", {c, name, kSongLength, colour}, categoryFields);
    }
    for (int32_t c = 1; c <= o.LinkCategories; ++c) {
        const QString name =
            c <= 8 ? QString::fromLatin1(kLinkCategoryNames[c - 1]) : QStringLiteral("Links %1").arg(c);
        const uint32_t colour = o.DistinctColours ? demo::CategoryColour(true, c) : 0xFFFFFF - c * 0x040404;
        addRow(db, "LinkCategories", {c, name, kLinkLength, colour}, categoryFields);
    }
    // Novelty has to stay the last type: writeRules uses kSongTypes (4) as its number when it bars
    // one novelty song from following another.
    const char* const songTypes[] = {"Up-tempo", "Mid-tempo", "Ballad", "Novelty"};
    for (int32_t t = 1; t <= kSongTypes; ++t)
        addRow(db, "SongTypes", {t, QString::fromLatin1(songTypes[t - 1]), 0xFFFFFF}, lookupFields);
    const char* const linkTypes[] = {"Dry", "Over Intro", "Stinger"};
    for (int32_t t = 1; t <= kLinkTypes; ++t)
        addRow(db, "LinkTypes", {t, QString::fromLatin1(linkTypes[t - 1]), 0xFFFFFF}, lookupFields);
    const char* const genders[] = {"Male", "Female", "Mixed"};
    for (int32_t g = 1; g <= kGenders; ++g)
        addRow(db, "Gender", {g, QString::fromLatin1(genders[g - 1]), 0xFFFFFF}, lookupFields);
    const char* const styles[] = {"Pop", "Rock", "Dance", "Soul", "Country", "Indie", "Folk", "Jazz"};
    for (int32_t s = 1; s <= kStyles; ++s)
        addRow(db, "Styles", {s, QString::fromLatin1(styles[s - 1])}, {"ItemNumber", "Description"});
}

// Artists (a tenth of them in groups of three), titles (one in twenty shared by two songs, the
// cover versions), songs.
std::vector<Song> makeSongs(clsSVDatabase& sv, const StationOptions& o, Draws& draws, StationSummary& summary,
                            std::vector<Artist>& artists)
{
    jet::Database& db = *sv.SVDatabase;
    // A third as many artists as songs, but never fewer than three, because the first group is
    // made of the artists at index 0, 1 and 2. So 3000 songs give 1000 artists, and 6 songs give
    // 3.
    const int32_t artistCount = std::max(3, o.Songs / 3);
    jet::RecordsetPtr artistRows = db.OpenTable("Artists");
    artists.reserve(static_cast<size_t>(artistCount));
    for (int32_t a = 0; a < artistCount; ++a) {
        artistRows->AddNew();
        Artist artist;
        // The number is read from the new row between AddNew and Update and kept, since the songs,
        // groups and history refer to the artist by it.
        artist.Number = artistRows->Value("ArtistNumber").toInt();
        artistRows->SetValue("ArtistName", QStringLiteral("Artist %1").arg(a + 1));
        // One artist in fifty keeps a shorter separation of its own.
        if (draws.Chance(0.02))
            artistRows->SetValue("SeparationOverride", 60);
        artistRows->Update();
        artists.push_back(artist);
    }
    artistRows->Close();

    // Groups: every tenth artist from the third on joins a group with its two predecessors.
    jet::RecordsetPtr groupRows = db.OpenTable("ArtistGroups");
    jet::RecordsetPtr artistEdit = db.OpenTable("Artists");
    // Seek looks its value up in the current index, so the index has to be chosen before the first
    // member is sought.
    artistEdit->SetIndex("Main");
    // The index starts at 2 so that a - 2 never falls below zero. The first group takes the
    // artists at 0 to 2, the next those at 10 to 12, which leaves three artists in every ten in a
    // group; the group separation in writeRules counts on that share.
    for (size_t a = 2; a < artists.size(); a += 10) {
        groupRows->AddNew();
        const int32_t group = groupRows->Value("GroupNumber").toInt();
        groupRows->SetValue("GroupName", QStringLiteral("Group %1").arg(summary.ArtistGroups + 1));
        for (int k = 0; k < 3; ++k)
            groupRows->SetValue(QStringLiteral("ArtistNumber%1").arg(k + 1),
                                artists[a - static_cast<size_t>(k)].Number);
        groupRows->Update();
        ++summary.ArtistGroups;
        for (int k = 0; k < 3; ++k) {
            Artist& member = artists[a - static_cast<size_t>(k)];
            // The list may hold five groups at most, which keeps the field name built below within
            // ArtistGroupNumber1 to ArtistGroupNumber5.
            if (member.Groups.size() >= 5)
                continue;
            // Added before the field is written, because the new size of the list is the number of
            // the field: the first group gives size 1 and so ArtistGroupNumber1.
            member.Groups.push_back(group);
            artistEdit->Seek("=", {member.Number});
            artistEdit->Edit();
            artistEdit->SetValue(QStringLiteral("ArtistGroupNumber%1").arg(member.Groups.size()), group);
            artistEdit->Update();
        }
    }
    groupRows->Close();
    artistEdit->Close();
    summary.Artists = artistCount;

    jet::RecordsetPtr titleRows = db.OpenTable("SongTitles");
    std::vector<int32_t> titles;
    // One title fewer for every twenty songs: 100 songs share 95 titles, and the last five songs
    // are covers. At least one title is made even for no songs, so the range from 0 to titleCount
    // - 1 is never empty.
    const int32_t titleCount = std::max(1, o.Songs - o.Songs / 20);
    titles.reserve(static_cast<size_t>(titleCount));
    for (int32_t t = 0; t < titleCount; ++t) {
        titleRows->AddNew();
        titles.push_back(titleRows->Value("TitleNumber").toInt());
        titleRows->SetValue("ItemTitle", QStringLiteral("Title %1").arg(t + 1));
        titleRows->Update();
    }
    titleRows->Close();
    summary.Titles = titleCount;

    const int32_t firstDay = summary.FirstDay;
    std::vector<Song> songs;
    songs.reserve(static_cast<size_t>(o.Songs));
    jet::Recordset& rows = *sv.tbSongs;
    // The numbering suggests the first number; the songs added after it take the numbers that it
    // would suggest next, one above the other (asking it each time reads the table again).
    const int32_t firstSong = sv.SuggestNewSongNumber();
    // The fields of a song row, each looked up once.
    const auto field = [&rows](const QString& name) { return rows.FieldIndex(name); };
    const int itemField = field("ItemNumber"), guidField = field("GUID"), referenceField = field("HDReference"),
              titleField = field("TitleNumber"), categoryField = field("Category"), typeField = field("Type"),
              genderField = field("Gender"), stylesField = field("Styles"), yearField = field("Year"),
              lengthField = field("Length"), introField = field("IntroEnd"), extroField = field("Extro"),
              musicTitleField = field("MusicTitle"), performerField = field("Performer"),
              startField = field("StartDate"), endField = field("EndDate");
    const std::array<int, 2> artistFields = {field("ArtistNumber1"), field("ArtistNumber2")};
    // Eight places for seven days: place 0 stays unused, so that weekday 1 to 7 is the index
    // itself.
    std::array<int, 8> hourFields{};
    for (int32_t w = 1; w <= 7; ++w)
        hourFields[static_cast<size_t>(w)] = field(QStringLiteral("HourRestrictions%1").arg(w));
    for (int32_t i = 0; i < o.Songs; ++i) {
        Song song;
        song.Number = firstSong + i;
        // The categories are filled in turn, so their sizes differ by one at most. With 10
        // categories the songs at 0, 10 and 20 go to category 1. writeRules relies on this when it
        // divides the songs evenly among the categories.
        song.Category = i % o.SongCategories + 1;
        // The first titles once each, then the cover versions of earlier titles.
        song.Title = i < titleCount ? titles[static_cast<size_t>(i)]
                                    : titles[static_cast<size_t>(draws.Between(0, titleCount - 1))];
        // The main artist also goes in turn, which gives each artist about three songs. The
        // Performer text below repeats the same index, so it names this artist and not the second
        // one.
        song.Artists.push_back(artists[static_cast<size_t>(i % artistCount)].Number);
        if (draws.Chance(0.05)) {
            const int32_t second = artists[static_cast<size_t>(draws.Between(0, artistCount - 1))].Number;
            // The draw may hit the main artist again; the song then keeps one artist, so that no
            // artist stands twice in a row or gets two history rows for one play.
            if (second != song.Artists.front())
                song.Artists.push_back(second);
        }
        rows.AddNew();
        rows.SetValue(itemField, song.Number);
        rows.SetValue(guidField, draws.Guid());
        rows.SetValue(referenceField, QString::number(song.Number));
        rows.SetValue(titleField, song.Title);
        for (size_t a = 0; a < song.Artists.size(); ++a)
            rows.SetValue(artistFields.at(a), song.Artists[a]);
        rows.SetValue(categoryField, song.Category);
        rows.SetValue(typeField, draws.Between(1, kSongTypes));
        rows.SetValue(genderField, draws.Between(1, kGenders));
        // Sixty-four blanks with a single Y, whose place is the style's number less one: a draw of
        // 2 marks style 3. Only the first eight places are used, one for each row of Styles.
        QString styles(64, QChar(' '));
        styles[draws.Between(0, kStyles - 1)] = QChar('Y');
        rows.SetValue(stylesField, styles);
        rows.SetValue(yearField, draws.Between(1960, 2024));
        // Extro is at 240 seconds and the song ends 5 seconds later. It is Extro, not Length, that
        // matches the category's average length stored by fillLookups. WriteSongLengths replaces
        // these values when FilledClocks is on.
        rows.SetValue(lengthField, kSongLength + 5);
        rows.SetValue(introField, static_cast<float>(draws.Between(0, 20)));
        rows.SetValue(extroField, kSongLength);
        rows.SetValue(musicTitleField, QStringLiteral("Title of song %1").arg(song.Number));
        rows.SetValue(performerField, QStringLiteral("Artist %1").arg(i % artistCount + 1));
        if (draws.Chance(o.RestrictedShare)) {
            // Not at night (06:00 to 23:59 only), and on one weekday not before noon.
            const QString days = QStringLiteral("GHIJKLMNOPQRSTUVWX");
            // The letters stand for the hours, A for hour 0, so G to X are the hours 6 to 23. On
            // the drawn weekday mid(6) drops G to L and starts at M, which is hour 12. Songs that
            // are not restricted keep a Null in all seven fields.
            const int32_t weekday = draws.Between(1, 7);
            for (int32_t w = 1; w <= 7; ++w)
                rows.SetValue(hourFields[static_cast<size_t>(w)], w == weekday ? days.mid(6) : days);
        }
        if (draws.Chance(o.DatedShare)) {
            // Either a start or an end date is set, never both, so no song can end before it
            // starts. The day lies from 10 days before the first day to 20 days after it: some
            // songs have started or ended by then, others have yet to.
            if (draws.Chance(0.5))
                rows.SetValue(startField, static_cast<double>(firstDay + draws.Between(-10, 20)));
            else
                rows.SetValue(endField, static_cast<double>(firstDay + draws.Between(-10, 20)));
        }
        rows.Update();
        songs.push_back(song);
    }
    summary.Songs = o.Songs;
    return songs;
}

std::vector<std::vector<int32_t>> makeLinks(clsSVDatabase& sv, const StationOptions& o, Draws& draws)
{
    // The list of a category stands at its own number, so place 0 stays empty. The collections,
    // the characteristics, the choice of the fixed link and the history all read the links in this
    // form, and those that pick a category start from 1.
    std::vector<std::vector<int32_t>> byCategory(static_cast<size_t>(o.LinkCategories) + 1);
    jet::Recordset& rows = *sv.tbLinks;
    const int32_t firstLink = sv.SuggestNewLinkNumber();
    for (int32_t i = 0; i < o.Links; ++i) {
        const int32_t number = firstLink + i;
        const int32_t category = i % o.LinkCategories + 1;
        rows.AddNew();
        rows.SetValue("ItemNumber", number);
        rows.SetValue("GUID", draws.Guid());
        // Songs use their bare number as the reference, so the links are set off by 100000: link 7
        // becomes 100007. The two stay apart as long as no song number goes beyond 100000.
        rows.SetValue("HDReference", QString::number(100000 + number));
        rows.SetValue("ItemTitle", QStringLiteral("Link %1").arg(number));
        rows.SetValue("Category", category);
        rows.SetValue("Type", draws.Between(1, kLinkTypes));
        rows.SetValue("Gender", draws.Between(1, kGenders));
        rows.SetValue("Length", kLinkLength);
        rows.SetValue("Extro", kLinkLength);
        rows.Update();
        byCategory[static_cast<size_t>(category)].push_back(number);
    }
    return byCategory;
}

// Separations that a station of this size can keep: about a third of what the category could
// hold if every slot took a new item.
float separationHours(double items, double playsPerHour, float most)
{
    // A category that is never played would divide by zero; it gets the longest separation
    // instead, since nothing can break it.
    if (playsPerHour <= 0)
        return most;
    // With 100 items and 1.2 plays an hour the items last 83.3 hours; 35 percent of that is 29.17,
    // rounded down to the quarter hour 29.0. No items at all gives 0, which is raised to 0.25, and
    // a large stock is held to the limit passed in. That limit must not be below 0.25, as
    // std::clamp needs its bounds in order.
    const double hours = items / playsPerHour * 0.35;
    return static_cast<float>(std::clamp(std::floor(hours * 4.0) / 4.0, 0.25, static_cast<double>(most)));
}

// Starts from the program's default for the code and changes the hours only if they are given. A
// negative value means not given, so 0 can still be set as a real value.
RuleProperties rule(int32_t code, float hours = -1)
{
    RuleProperties entry = Sonavel_FN::GetDefaultRule(code);
    if (hours >= 0)
        RuleRecords::SetHours(entry, hours);
    return entry;
}

// The first mask is always written. The second mask and the days are written only when they are
// not zero, so a call that leaves them out keeps the defaults of the rule.
RuleProperties hourRule(int32_t code, int32_t protectedHours, int32_t otherHours = 0, float days = 0)
{
    RuleProperties entry = rule(code);
    RuleRecords::SetHourMask(entry, 0, protectedHours);
    if (otherHours != 0)
        RuleRecords::SetHourMask(entry, 1, otherHours);
    if (days > 0)
        RuleRecords::SetDays(entry, days);
    return entry;
}

// Bit n stands for hour n, the layout of kDriveTimeHours: hour 7 is 128, and hours are joined with
// a bitwise or. Meant for 0 to 23.
constexpr int32_t hourBit(int hour)
{
    return int32_t{1} << hour;
}

// The further rules of a station made with EveryRuleKind, after the ones every station has:
// short separations and few protected hours, so that a small station still fills its hours.
void addEveryRuleKind(CategoryRules& block, bool link, int p)
{
    using RuleRecords::RulesList;
    // p is the first free place of the rules list and a copy, so the caller does not learn how far
    // it went. A song block comes with 6 and fills places 6 to 17; a link block comes with 3 and
    // fills 3 to 8. Rules added to writeRules before the call must move p along, or they would be
    // overwritten.
    if (!link) {
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2012, kDriveTimeHours));
        RuleRecords::SetEntry(block, RulesList, p++, rule(2112, 0.25F));
        RuleRecords::SetEntry(block, RulesList, p++, rule(2213, 0.25F));
        RuleRecords::SetEntry(block, RulesList, p++, rule(2414, 0.25F));
        RuleProperties apart = rule(2315, 0.25F);
        RuleRecords::SetDays(apart, 7);
        RuleRecords::SetEntry(block, RulesList, p++, apart);
        RuleRecords::SetEntry(block, RulesList, p++, rule(2316, 0.25F));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2121, hourBit(7) | hourBit(8) | hourBit(17)));
        // The two masks need not agree: this rule protects hours 9 and 17 and names 9, 17 and 18
        // as the other hours, while the next one uses the same hours in both.
        RuleRecords::SetEntry(block, RulesList, p++,
                              hourRule(2222, hourBit(9) | hourBit(17), hourBit(9) | hourBit(17) | hourBit(18)));
        RuleRecords::SetEntry(block, RulesList, p++,
                              hourRule(2323, hourBit(7) | hourBit(16), hourBit(7) | hourBit(16)));
        RuleRecords::SetEntry(block, RulesList, p++,
                              hourRule(2424, hourBit(10) | hourBit(16), hourBit(10) | hourBit(11)));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2125, hourBit(6) | hourBit(17), hourBit(6), 2));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2126, hourBit(16) | hourBit(22) | hourBit(23)));
    } else {
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2013, kDriveTimeHours));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2014, kDriveTimeHours));
        RuleRecords::SetEntry(block, RulesList, p++, rule(2913, 0.25F));
        RuleRecords::SetEntry(block, RulesList, p++, rule(2916, 0.25F));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2921, hourBit(7) | hourBit(17)));
        RuleRecords::SetEntry(block, RulesList, p++, hourRule(2926, hourBit(16) | hourBit(23)));
    }
}

// plan: the demonstration's clocks, whose slots decide the plays per hour (none: the options' slots).
void writeRules(clsSVDatabase& sv, const StationOptions& o, StationSummary& summary, const demo::ClockPlan* plan)
{
    using namespace RuleSetRecords;
    // Taken from the open station, so the lookups must be filled by now. Both rule sets are laid
    // out with the same names.
    const NamedLookups names = NamedLookups::Of(sv);

    ShowRulesSet show = NewShowRulesSet(names);
    for (int32_t c = 1; c <= o.SongCategories; ++c) {
        ShowRuleEntry entry = Entry(show, SongCategoryLimits, c);
        // The weights run through 15, 20 and 10 by category number, so neighbouring categories
        // differ: category 1 gets 15, category 2 gets 20 and category 3 gets 10.
        entry.Weight = static_cast<int16_t>(10 + (c % 3) * 5);
        entry.Max = 3;
        SetEntry(show, SongCategoryLimits, c, entry);
    }
    for (int32_t c = 1; c <= o.LinkCategories; ++c) {
        ShowRuleEntry entry = Entry(show, LinkCategoryLimits, c);
        entry.Max = 2;
        SetEntry(show, LinkCategoryLimits, c, entry);
    }
    jet::RecordsetPtr showRows = sv.SVDatabase->OpenTable("ShowRules");
    showRows->AddNew();
    // The default settings that makeStation writes at its end name the show rules, the station
    // rules and the grid by this same word; a change here needs the change there.
    showRows->SetValue("Reference", "main");
    showRows->SetValue("Description", "Generated show rules");
    showRows->SetValue("Flags", 0);
    clsSVDatabase::WriteShowRulesSet(*showRows, show);
    showRows->Update();
    showRows->Close();

    StationRulesSet station = NewStationRulesSet(names);
    // The follow rule: a novelty song may not follow another.
    SetFollowBarred(station, SongTypeFollow, kSongTypes, kSongTypes, true);

    const double songsPerCategory = static_cast<double>(o.Songs) / o.SongCategories;
    // Without a plan the plays are spread evenly: 12 song slots and 10 categories give 1.2 plays
    // an hour. With a plan the figure is that of the busiest category in the busiest hour, so the
    // separation can be kept there as well. The division is safe from zero because GenerateStation
    // keeps the categories at 1 or more.
    const double songPlays = plan ? plan->SongPlaysPerHour : static_cast<double>(o.SongSlotsPerHour) / o.SongCategories;
    const double songSlots = plan ? plan->SongSlotsPerHour : o.SongSlotsPerHour;
    const double linkPlays = plan ? plan->LinkPlaysPerHour : static_cast<double>(o.LinkSlotsPerHour) / o.LinkCategories;
    // The separations are kept in the summary, from which the rules below read them again. The
    // limits are 72 hours for songs, 3 for artists, 2 for groups and 4 for links. Artists and
    // ArtistGroups must have been counted by makeSongs before this point.
    summary.SongSeparationHours = separationHours(songsPerCategory, songPlays, 72);
    summary.ArtistSeparationHours = separationHours(summary.Artists, songSlots, 3);
    // Three artists in ten belong to a group, so only about 0.3 of the song slots play a grouped
    // artist.
    summary.GroupSeparationHours = separationHours(summary.ArtistGroups, songSlots * 0.3, 2);
    summary.LinkSeparationHours = separationHours(static_cast<double>(o.Links) / o.LinkCategories, linkPlays, 4);

    CategoryRulesBlocks blocks = NewCategoryRulesBlocks();
    // Columns count from 1 and the blocks from 0, hence the column - 1 at the end of the loop.
    // Song and link columns share the one range, and ColumnIsLink tells them apart.
    for (int column = 1; column <= CategoryRulesColumnCount; ++column) {
        CategoryRules block;
        if (!ColumnIsLink(column)) {
            int p = 1;
            RuleRecords::SetEntry(block, RuleRecords::RulesList, p++, rule(2001));
            RuleRecords::SetEntry(block, RuleRecords::RulesList, p++, rule(2111, summary.SongSeparationHours));
            RuleRecords::SetEntry(block, RuleRecords::RulesList, p++, rule(2211, summary.SongSeparationHours));
            RuleRecords::SetEntry(block, RuleRecords::RulesList, p++, rule(2311, summary.ArtistSeparationHours));
            RuleRecords::SetEntry(block, RuleRecords::RulesList, p++, rule(2411, summary.GroupSeparationHours));
            // The drive time rule goes on the guides list for every song category. A station with
            // EveryRuleKind has it a second time, on the rules list, through addEveryRuleKind.
            RuleProperties drive = rule(2012);
            RuleRecords::SetHourMask(drive, 0, kDriveTimeHours);
            RuleRecords::SetEntry(block, RuleRecords::GuidesList, 1, rule(1011));
            RuleRecords::SetEntry(block, RuleRecords::GuidesList, 2, drive);
            if (o.EveryRuleKind)
                addEveryRuleKind(block, false, p);
        } else {
            // Two rules stand before those of addEveryRuleKind, so that call has to start at place
            // 3.
            RuleRecords::SetEntry(block, RuleRecords::RulesList, 1, rule(2001));
            RuleRecords::SetEntry(block, RuleRecords::RulesList, 2, rule(2911, summary.LinkSeparationHours));
            if (o.EveryRuleKind)
                addEveryRuleKind(block, true, 3);
        }
        blocks[static_cast<size_t>(column - 1)] = block;
    }
    jet::RecordsetPtr stationRows = sv.SVDatabase->OpenTable("StationRules");
    stationRows->AddNew();
    stationRows->SetValue("Reference", "main");
    stationRows->SetValue("Description", "Generated station rules");
    WriteStationRulesColumns(*stationRows, station, blocks);
    stationRows->Update();
    stationRows->Close();
}

// A clock of the given song and link slots, the links spread between the songs, an advert break
// after the middle song. With fixed items the first song and link slots name an item.
bool saveClock(clsSVDatabase& sv, const StationOptions& o, const QString& reference, const QString& title,
               int32_t fixedSong, int16_t fixedSongCategory, int32_t fixedLink, int16_t fixedLinkCategory)
{
    ClockModel clock(&sv);
    clock.SetReference(reference);
    clock.SetTitle(title);
    clock.SetPlayoutMode(ClockHeader::modeAutoMation);
    int position = 1;
    int linksPlaced = 0;
    // At least one turn, so that a clock without song slots still gets its links, and so that the
    // division for linksDue never has a zero below it. The test inside the loop keeps that extra
    // turn from adding a song.
    const int songs = std::max(1, o.SongSlotsPerHour);
    for (int s = 0; s < songs && position <= ClockModel::kPositions; ++s) {
        if (s < o.SongSlotsPerHour) {
            // A fixedSong of 0 means that the clock has no fixed item, and the first slot is then
            // an ordinary one. Ordinary slots 0, 3, 6 and so on carry category 0; the others take
            // s % SongCategories + 1, so slot 4 of a ten-category station asks for category 5.
            if (s == 0 && fixedSong > 0)
                clock.SetEntry(position++, demo::ItemEntry(ClockEntries::etSong, fixedSongCategory, fixedSong));
            else
                clock.SetEntry(position++,
                               demo::ItemEntry(ClockEntries::etSong,
                                               static_cast<int16_t>(s % 3 == 0 ? 0 : s % o.SongCategories + 1)));
        }
        // Depends on the station's option and not on the fixed numbers, so the STD clock gets the
        // break too. With 12 songs it follows the slot with s equal to 6, the seventh song.
        if (s == songs / 2 && o.FixedItems && position <= ClockModel::kPositions)
            clock.SetEntry(position++, demo::ItemEntry(ClockEntries::etAdvertBreak, 0));
        // The links that should stand by the end of this song. With 12 songs and 4 links the
        // whole-number division first gives 1 at s = 2, then 2, 3 and 4 at s = 5, 8 and 11. On the
        // last song it comes to exactly LinkSlotsPerHour, so no link is lost to rounding.
        const int linksDue = (s + 1) * o.LinkSlotsPerHour / songs;
        // A loop and not a single test, since more than one link may be due: with 2 songs and 5
        // links two follow the first song and three the second. Once the clock's positions are
        // used up, the remaining links are left out without an error.
        while (linksPlaced < linksDue && position <= ClockModel::kPositions) {
            if (linksPlaced == 0 && fixedLink > 0)
                clock.SetEntry(position++, demo::ItemEntry(ClockEntries::etLink, fixedLinkCategory, fixedLink));
            else
                clock.SetEntry(position++,
                               demo::ItemEntry(ClockEntries::etLink,
                                               static_cast<int16_t>(
                                                   linksPlaced % 2 == 0 ? 0 : linksPlaced % o.LinkCategories + 1)));
            ++linksPlaced;
        }
    }
    return clock.SaveClock();
}

// A setting that is not stored ends the generation: the status returned by the save becomes a
// raised error, so callers need not test anything.
void writeSetting(clsSVDatabase& sv, const QString& item, const QVariant& value)
{
    if (DAO_DatabaseFunctions::SaveDatabaseSetting(sv.tbSVSettings, item, value, QVariant(), true) != 0)
        vbrt::Raise(3022, QStringLiteral("The setting ") + item + QStringLiteral(" could not be stored"));
}

// ---- Further contents for the library's windows ----------------------------------------------

const char* const kNoteWords[] = {"morning",  "request", "favourite", "classic", "summer",  "live",
                                  "acoustic", "remix",   "weekend",   "chart",   "holiday", "dance"};

// A note as the rich text box stores it: a font table, the text in paragraphs, one accented word.
QString rtfNote(const QString& first, const QString& second)
{
    // The two texts go into the markup as they are, so they must hold no backslash or brace. The
    // closing word is written as an escape of code page 1252, byte E9, which is an accented e.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
                          "\\viewkind4\\uc1\\pard\\lang2057\\f0\\fs17 ") +
           first + QStringLiteral("\\par ") + second + QStringLiteral(" caf\\'e9\\par\r\n}\r\n");
}

// A word for the notes, drawn.
QString noteWord(Draws& draws)
{
    // The bound 11 is the last index of the twelve words and has to follow the array's size.
    return QString::fromLatin1(kNoteWords[draws.Between(0, 11)]);
}

// The media, an album of every twelve songs, and each song's medium, album and track.
void addAlbums(jet::Database& db, const std::vector<Song>& songs, Draws& draws, StationSummary& summary)
{
    const char* const media[] = {"CD", "Vinyl", "MiniDisc"};
    for (int32_t m = 1; m <= 3; ++m)
        addRow(db, "Media", {m, QString::fromLatin1(media[m - 1]), 0xFFFFFF},
               {"ItemNumber", "Description", "BackColour"});
    // The songs exist already and are only updated here. Both statements are prepared once and
    // then reset and bound again for each row.
    jet::Statement song =
        db.Prepare("UPDATE Songs SET Media = ?, MediaItemNumber = ?, MediaTrackNumber = ? WHERE ItemNumber = ?");
    jet::Statement album = db.Prepare("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (?, ?, ?)");
    for (size_t i = 0; i < songs.size(); ++i) {
        // Songs 0 to 11 make up album 1 and song 12 opens album 2. The medium follows from the
        // album's number, not the song's, so all songs of an album share it; album 1 gets medium 2
        // and album 3 gets medium 1.
        const int32_t number = static_cast<int32_t>(i / 12) + 1;
        const int32_t medium = number % 3 + 1;
        // The album is stored with its first song. Medium and item number (1000 plus the album's
        // number) are the same pair that the songs store, which is what ties a song to its album.
        if (i % 12 == 0) {
            album.Reset();
            album.BindAll({medium, 1000 + number, QStringLiteral("Album %1 %2").arg(number).arg(noteWord(draws))});
            album.Execute();
            ++summary.Albums;
        }
        song.Reset();
        song.BindAll({medium, 1000 + number, static_cast<int32_t>(i % 12) + 1, songs[i].Number});
        song.Execute();
    }
}

// The notes, copyright texts and characteristics of a song, as the song update binds them (null
// for what stays as it is).
QVariantList songTextValues(const StationOptions& o, const Song& s, Draws& draws)
{
    // Eleven values in the order of the question marks in addLibraryContents, with the song's
    // number last. Places that are not filled stay null, and the statement's coalesce then keeps
    // the column as it is; a new column needs a change in both places.
    QVariantList values(11);
    if (o.RtfNotes) {
        // Of the six kinds, 0 and 1 give a rich text note, 2 a plain one and 3 to 5 none. The two
        // words are drawn for every kind, so those draws do not depend on it.
        const int32_t kind = draws.Between(0, 5);
        // Each draw in a statement of its own, so that every compiler draws in one order.
        const QString first = noteWord(draws);
        const QString second = noteWord(draws);
        if (kind < 2)
            values[0] = rtfNote(QStringLiteral("Good for a %1 show").arg(first),
                                QStringLiteral("Song %1, %2").arg(s.Number).arg(second));
        else if (kind == 2)
            values[0] = QStringLiteral("Plain note: %1 %2").arg(first, second);
        if (draws.Chance(0.2))
            values[1] = rtfNote(QStringLiteral("Web: %1").arg(noteWord(draws)), QStringLiteral("www"));
    }
    if (o.CopyrightTexts) {
        values[2] = QStringLiteral("REC-%1").arg(s.Number, 6, 10, QLatin1Char('0'));
        values[3] = QStringLiteral("Label %1").arg(draws.Between(1, 20));
        values[4] = QStringLiteral("Composer %1").arg(draws.Between(1, 500));
        values[5] = QStringLiteral("Publisher %1").arg(draws.Between(1, 15));
        if (draws.Chance(0.3))
            values[6] = QStringLiteral("Promoter %1").arg(draws.Between(1, 10));
    }
    if (o.Characteristics)
        for (int c = 0; c < 3; ++c) {
            // Two digits from 1 to 6 are packed into one number: 3 and then 5 are stored as 35.
            // The first digit has its own statement, so that it is drawn before the second.
            const int32_t start = draws.Between(1, 6);
            values[7 + c] = start * 10 + draws.Between(1, 6);
        }
    values[10] = s.Number;
    return values;
}

// The three characteristics' names, stored and shown.
void addCharacteristicNames(clsSVDatabase& sv)
{
    const char* const names[3][7] = {
        {"Tempo", "Very slow", "Slow", "Steady", "Brisk", "Fast", "Very fast"},
        {"Mood", "Dark", "Sad", "Calm", "Warm", "Happy", "Euphoric"},
        {"Era", "Fifties", "Sixties", "Seventies", "Eighties", "Nineties", "Modern"},
    };
    for (int c = 0; c < 3; ++c) {
        // Each name is stored as a setting and also put into the program's list in memory, so both
        // show the same in this run. Index 0 is the characteristic's own name and 1 to 6 its
        // values: Characteristics.1.Type.3 is "Steady". The list counts the characteristics from
        // 1, hence c + 1.
        const QString prefix = QStringLiteral("Characteristics.%1.").arg(c + 1);
        writeSetting(sv, prefix + QStringLiteral("Description"), QString::fromLatin1(names[c][0]));
        CharacteristicNames()[static_cast<size_t>(c + 1)][0] = QString::fromLatin1(names[c][0]);
        for (int t = 1; t <= 6; ++t) {
            writeSetting(sv, prefix + QStringLiteral("Type.%1").arg(t), QString::fromLatin1(names[c][t]));
            CharacteristicNames()[static_cast<size_t>(c + 1)][static_cast<size_t>(t)] =
                QString::fromLatin1(names[c][t]);
        }
    }
}

// Each link's three characteristics.
void addLinkCharacteristics(jet::Database& db, const std::vector<std::vector<int32_t>>& links, Draws& draws)
{
    jet::Statement link = db.Prepare(
        "UPDATE Links SET Characteristic1 = ?, Characteristic2 = ?, Characteristic3 = ? WHERE ItemNumber = ?");
    for (const std::vector<int32_t>& category : links)
        for (const int32_t number : category) {
            link.Reset();
            // Times 11 makes both digits the same, so a draw of 4 is stored as 44. The values of a
            // braced list are worked out from left to right, which fixes the order of the three
            // draws.
            link.BindAll({draws.Between(1, 6) * 11, draws.Between(1, 6) * 11, draws.Between(1, 6) * 11, number});
            link.Execute();
        }
}

// A link's notes and copyright texts, as the link update binds them.
QVariantList linkTextValues(int32_t number, Draws& draws)
{
    // Ten values in the order of the link update, the link's number last. Unlike the song update,
    // that statement has no coalesce, so a place left null here writes a Null into its column.
    QVariantList values(10);
    const bool rich = draws.Chance(0.5);
    const QString first = noteWord(draws);
    const QString second = noteWord(draws);
    // Both words are drawn beforehand, although the plain note uses only the first, so the draws
    // that follow do not depend on which note is chosen.
    values[0] = rich
                    ? QVariant(rtfNote(QStringLiteral("Link for %1").arg(first), QStringLiteral("Read %1").arg(second)))
                    : QVariant(QStringLiteral("Link note %1").arg(first));
    if (draws.Chance(0.2))
        values[1] = QStringLiteral("Web %1").arg(noteWord(draws));
    if (draws.Chance(0.4)) {
        values[2] = QStringLiteral("Product %1").arg(draws.Between(1, 40));
        values[3] = QStringLiteral("Bed %1").arg(draws.Between(1, 30));
        values[4] = QStringLiteral("Voice %1").arg(draws.Between(1, 8));
        values[5] = QStringLiteral("Label %1").arg(draws.Between(1, 20));
        values[6] = QStringLiteral("Composer %1").arg(draws.Between(1, 500));
        values[7] = QStringLiteral("Publisher %1").arg(draws.Between(1, 15));
        values[8] = QStringLiteral("Promoter %1").arg(draws.Between(1, 10));
    }
    values[9] = number;
    return values;
}

// Collections: members of one category that belong to no other collection.
void addCollections(jet::Database& db, const char* table, const char* items,
                    const std::vector<std::vector<int32_t>>& byCategory, int32_t count, int32_t fewest, int32_t most,
                    int32_t& made, Draws& draws)
{
    jet::RecordsetPtr rows = db.OpenTable(QString::fromLatin1(table));
    jet::Statement member =
        db.Prepare(QStringLiteral("UPDATE %1 SET CollectionNumber = ? WHERE ItemNumber = ?").arg(items));
    // How many items of each category are taken already. Collections take their members from the
    // front of what is left, so no item can get into two of them.
    std::vector<size_t> next(byCategory.size(), 0);
    // A draw that does not fit costs a try but makes no collection. After four tries for each one
    // wanted the loop gives up, so small categories lead to fewer collections than asked for and
    // not to an endless loop.
    for (int32_t c = 0, tries = 0; c < count && tries < count * 4; ++tries) {
        // Categories start at 1; place 0 of the lists is the empty one.
        const size_t category = static_cast<size_t>(draws.Between(1, static_cast<int32_t>(byCategory.size()) - 1));
        const int32_t size = draws.Between(fewest, most);
        // If 6 of 10 items are taken, a size of 5 would need 11 and is passed over. The category
        // stays in play, as a later draw of 4 would still fit.
        if (next[category] + static_cast<size_t>(size) > byCategory[category].size())
            continue;
        rows->AddNew();
        // Read before Update, because the members are given the collection's number while its own
        // row is still being filled.
        const int32_t collection = rows->Value("CollectionNumber").toInt();
        rows->SetValue("CollectionName", QStringLiteral("Collection %1").arg(c + 1));
        rows->SetValue("Category", static_cast<int32_t>(category));
        rows->SetValue("Flags", 0);
        for (int32_t k = 0; k < size; ++k) {
            const int32_t number = byCategory[category][next[category]++];
            rows->SetValue(QStringLiteral("ItemNumber%1").arg(k + 1), number);
            member.Reset();
            member.BindAll({collection, number});
            member.Execute();
        }
        rows->Update();
        ++made;
        // Counts only the collections made, so their names run from 1 without gaps whatever tries
        // were passed over.
        ++c;
    }
    rows->Close();
}

// Writes the contents the options ask for over the songs and links just made, inside their
// transaction, so that the decks rebuilt afterwards hold the collections.
void addLibraryContents(clsSVDatabase& sv, const StationOptions& o, const std::vector<Song>& songs,
                        const std::vector<std::vector<int32_t>>& links, StationSummary& summary)
{
    jet::Database& db = *sv.SVDatabase;
    // A generator of their own: the station's other draws stay as they were without these.
    Draws draws(o.Seed ^ 0x5EA5C4u);

    // The parts below share this one generator in the order they stand, so switching one on or off
    // changes the draws of those after it, though not the station's main rows.
    if (o.Albums)
        addAlbums(db, songs, draws, summary);

    // One statement serves three options: whatever is switched off arrives as null and leaves its
    // columns alone.
    if (o.RtfNotes || o.CopyrightTexts || o.Characteristics) {
        jet::Statement song = db.Prepare(
            "UPDATE Songs SET Notes = coalesce(?, Notes), WebNotes = coalesce(?, WebNotes), RecordingNumber = "
            "coalesce(?, RecordingNumber), RecordLabel = coalesce(?, RecordLabel), Composer = coalesce(?, Composer), "
            "Publisher = coalesce(?, Publisher), Promoter = coalesce(?, Promoter), Characteristic1 = coalesce(?, "
            "Characteristic1), Characteristic2 = coalesce(?, Characteristic2), Characteristic3 = coalesce(?, "
            "Characteristic3) WHERE ItemNumber = ?");
        for (const Song& s : songs) {
            song.Reset();
            song.BindAll(songTextValues(o, s, draws));
            song.Execute();
        }
    }

    if (o.Characteristics) {
        addCharacteristicNames(sv);
        addLinkCharacteristics(db, links, draws);
    }

    if (o.LinkNotesAndCopyright) {
        jet::Statement link =
            db.Prepare("UPDATE Links SET LinkNotes = ?, WebNotes = ?, ProductTitle = ?, MusicTitle = ?, Performer = ?, "
                       "RecordLabel = ?, Composer = ?, Publisher = ?, Promoter = ? WHERE ItemNumber = ?");
        for (const std::vector<int32_t>& category : links)
            for (const int32_t number : category) {
                link.Reset();
                link.BindAll(linkTextValues(number, draws));
                link.Execute();
            }
    }

    if (o.SongCollections > 0) {
        std::vector<std::vector<int32_t>> byCategory(static_cast<size_t>(o.SongCategories) + 1);
        for (const Song& s : songs)
            byCategory[static_cast<size_t>(s.Category)].push_back(s.Number);
        addCollections(db, "SongCollections", "Songs", byCategory, o.SongCollections, 3, 8, summary.SongCollections,
                       draws);
    }
    if (o.LinkCollections > 0)
        addCollections(db, "LinkCollections", "Links", links, o.LinkCollections, 2, 4, summary.LinkCollections, draws);
}

void writeGrid(clsSVDatabase& sv, bool fixedHour)
{
    // The weekday is not looked at, so with fixed items the FIXED clock stands at 12:00 on all
    // seven days.
    demo::WriteWeekGrid(sv, [fixedHour](int, int hour) {
        return fixedHour && hour == 12 ? QStringLiteral("FIXED") : QStringLiteral("STD");
    });
}

int32_t addPlayoutSystem(clsSVDatabase& sv, const QString& path)
{
    PlayoutSystemCollection& types = State().PlayoutSystemTypes;
    // The adapters are registered only when the type is not there yet, so a second station made in
    // the same run uses it as it is. After registering, the type is looked for again, since Item
    // would otherwise be asked for something that may be absent.
    if (!types.Exists(GeneratedPlayoutShortName())) {
        InstallPlayoutAdapterClasses();
        if (!Sonavel_FN::RegisterPlayoutSystems() || !types.Exists(GeneratedPlayoutShortName()))
            vbrt::Raise(3022, QStringLiteral("The generic text adapter could not be registered"));
    }
    // A copy is set up, so the settings of this station do not end up in the registered type
    // itself.
    std::shared_ptr<iPlayoutSystem> system = types.Item(GeneratedPlayoutShortName())->EmptyCopy();
    system->SetLogSettings(GeneratedLogSettings(path));
    if (!sv.AddPlayoutSystem(system))
        vbrt::Raise(3022, QStringLiteral("The playout system could not be stored"));
    return system->Reference();
}

// The rows of one history table as the program's history routine (UpdateHistoryEntry) stores
// them: a row for an item at an instant that the table holds already is left as it is. Into a
// table that starts empty they go in batches, through prepared statements of many rows each, and
// the table's unique Main index (ItemNumber, Scheduled) leaves out a row for an instant it holds
// already; otherwise (or when asked) through the routine, a cursor seek and an insert a row.
// Rows of a batch are stored by Flush, or once the batch is full.
class HistoryTable {
public:
    // The way of storing is settled here for the object's whole life: an open m_cursor means row
    // by row, none means batches. EXISTS needs only the first row to answer, however long the
    // table is.
    HistoryTable(jet::Database& db, const QString& table, bool rowByRow) : m_db(db), m_table(table)
    {
        jet::Statement rows = db.Prepare(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(table));
        const bool empty = rows.Step() && rows.ColumnInt64(0) == 0;
        if (rowByRow || !empty) {
            m_cursor = db.OpenTable(table);
        } else {
            m_insert = prepareInsert(kBatchRows);
            m_batch.reserve(kBatchRows);
        }
    }
    // Only the cursor is closed; rows still waiting in the batch are dropped, so Flush has to be
    // called first. Errors are swallowed because the destructor may run while another error is on
    // its way, and a second one thrown then would end the program.
    ~HistoryTable()
    {
        if (m_cursor)
            vbrt::IgnoringErrors([&] { m_cursor->Close(); });
    }
    // A copy would hold the same cursor and the same waiting rows, which would then be closed and
    // stored twice.
    HistoryTable(const HistoryTable&) = delete;
    HistoryTable& operator=(const HistoryTable&) = delete;

    // False when the row (or the batch it completed) could not be stored (reported as the routine
    // reports it).
    bool Add(const GeneralFunctions::DateTimePair& when, int32_t item, int32_t reference, int32_t category,
             int32_t extra)
    {
        if (m_cursor)
            return Sonavel_LogFiles::UpdateHistoryEntry(m_cursor.get(), when, item, reference, category, extra, -1);
        // An item or a day of 0 is refused before it joins the batch. Callers take the false as a
        // failure, so one such row stops the generation.
        if (item == 0 || when.day == 0)
            return false;
        m_batch.push_back(Row{item, GeneralFunctions::DayTimeToDate(when), category, extra, reference});
        // The first 63 rows are only collected; the 64th sends the whole batch off, and its result
        // is returned.
        return m_batch.size() < kBatchRows || Flush();
    }

    // Stores the rows of the batch; false when they could not be stored (reported as the routine
    // reports it, naming the batch's first item).
    bool Flush()
    {
        if (m_batch.empty())
            return true;
        try {
            // The statement prepared in the constructor fits exactly 64 rows. A shorter rest needs
            // one with fewer value groups: 200 rows go as three full batches and one of 8.
            if (m_batch.size() == kBatchRows) {
                store(m_insert);
            } else {
                jet::Statement tail = prepareInsert(m_batch.size());
                store(tail);
            }
        } catch (const vbrt::VbError& failure) {
            Sonavel_LogFiles::ReportUnsavedHistoryRow(m_table, m_batch.front().item, failure.number());
            // The rows are let go after a failure as well, so a later Flush does not try them
            // again.
            m_batch.clear();
            return false;
        }
        m_batch.clear();
        return true;
    }

private:
    // The fields the routine gives a value, in the table's order, as its cursor names them.
    static constexpr int kFields = 5;
    // At five values a row this makes 320 bound values in one statement, well under SQLite's
    // limit. Raising it has to respect that limit.
    static constexpr size_t kBatchRows = 64;
    struct Row {
        int32_t item;
        double at;
        int32_t category;
        int32_t extra;
        int32_t reference;
    };

    // The table's name is put into the text, as SQL takes no parameter there; it comes from the
    // fixed names in writeHistory. The text is built with one group of five marks for each row.
    jet::Statement prepareInsert(size_t rows)
    {
        QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (ItemNumber, Scheduled, Category, ExtraInfo, "
                                     "Reference) VALUES ")
                          .arg(m_table);
        for (size_t r = 0; r < rows; ++r)
            sql += r == 0 ? QStringLiteral("(?, ?, ?, ?, ?)") : QStringLiteral(", (?, ?, ?, ?, ?)");
        return m_db.Prepare(sql);
    }

    // Parameters count from 1, and row r starts at 5 * r + 1, so the third row takes 11 to 15. The
    // statement must have been prepared for exactly as many rows as the batch holds, and the order
    // of the binds has to match the columns in prepareInsert.
    void store(jet::Statement& insert)
    {
        int position = 1;
        for (const Row& row : m_batch) {
            insert.Bind(position, row.item);
            insert.Bind(position + 1, row.at);
            insert.Bind(position + 2, row.category);
            insert.Bind(position + 3, row.extra);
            insert.Bind(position + 4, row.reference);
            position += kFields;
        }
        insert.Execute();
    }

    // A reference, so the database must outlive this object.
    jet::Database& m_db;
    QString m_table;
    jet::RecordsetPtr m_cursor;
    jet::Statement m_insert;
    std::vector<Row> m_batch;
};

// Past history: every hour of every day before the first day, the clock's song and link slots
// filled from each category in turn, in an order shuffled afresh each time round the category.
// With the demonstration's clocks (plan) the slots are those of the hour's clock, at the times
// their lengths give.
int64_t writeHistory(clsSVDatabase& sv, const StationOptions& o, const std::vector<Song>& songs,
                     const std::vector<Artist>& artists, const std::vector<std::vector<int32_t>>& links,
                     int32_t firstDay, Draws& draws, const demo::ClockPlan* plan)
{
    // Without songs no history is written at all, not even for the links.
    if (o.HistoryDays <= 0 || songs.empty())
        return 0;
    // For each category the places of its songs in the songs vector, while linkOrder below holds
    // the link numbers themselves. The matching next counters say how far the current round has
    // come.
    std::vector<std::vector<size_t>> songOrder(static_cast<size_t>(o.SongCategories) + 1);
    for (size_t i = 0; i < songs.size(); ++i)
        songOrder[static_cast<size_t>(songs[i].Category)].push_back(i);
    std::vector<size_t> songNext(songOrder.size(), 0);
    std::vector<std::vector<int32_t>> linkOrder = links;
    std::vector<size_t> linkNext(linkOrder.size(), 0);
    for (auto& order : songOrder)
        draws.Shuffle(order);
    for (auto& order : linkOrder)
        draws.Shuffle(order);
    std::vector<const Artist*> artistOf;
    int32_t highestArtist = 0;
    for (const Artist& a : artists)
        highestArtist = std::max(highestArtist, a.Number);
    // Artists are found by number through this table, with null where a number is not in use. It
    // points into the artists vector, which must not change while the history is written.
    artistOf.assign(static_cast<size_t>(highestArtist) + 1, nullptr);
    for (const Artist& a : artists)
        artistOf[static_cast<size_t>(a.Number)] = &a;

    jet::Database& db = *sv.SVDatabase;
    HistoryTable songHistory(db, "SongHistory", o.HistoryRowByRow);
    HistoryTable titleHistory(db, "SongTitleHistory", o.HistoryRowByRow);
    HistoryTable artistHistory(db, "ArtistHistory", o.HistoryRowByRow);
    HistoryTable groupHistory(db, "ArtistGroupHistory", o.HistoryRowByRow);
    HistoryTable linkHistory(db, "LinkHistory", o.HistoryRowByRow);

    const int32_t perHour = o.SongSlotsPerHour + o.LinkSlotsPerHour;
    // Worked out in 64 bits, so that many days do not overflow. It is an upper bound, as slots of
    // an empty category play nothing: 30 days of 16 slots give 11520.
    int64_t plays = static_cast<int64_t>(o.HistoryDays) * 24 * perHour;
    std::vector<demo::HistoryHour> shaped;
    if (plan) {
        shaped = demo::HistoryHours(sv, *plan, o.LinkCategories);
        plays = 0;
        // The clocks differ in size, so the plays are added up over the same days and hours that
        // are written further down. Grid gives the index of the hour's clock, and shaped has one
        // entry for each clock in the same order.
        for (int32_t day = firstDay - o.HistoryDays; day < firstDay; ++day)
            for (int32_t hour = 0; hour < 24; ++hour) {
                const demo::HistoryHour& hourSlots = shaped[static_cast<size_t>(
                    plan->Grid[static_cast<size_t>(GeneralFunctions::GetHourOfWeek(day, static_cast<int16_t>(hour)))])];
                plays += static_cast<int64_t>(hourSlots.Songs.size() + hourSlots.Links.size());
            }
    }
    // The references are reserved in one go and then stepped through, one for each play. The cap
    // of 2 to the power of 29 keeps the count within 32 bits for the cast.
    int32_t reference = Sonavel_FN::ReserveEntryReferences(static_cast<int32_t>(std::min<int64_t>(plays, 1 << 29)));
    if (reference == 0)
        vbrt::Raise(3022, QStringLiteral("The entry references could not be reserved"));
    int64_t rows = 0;
    // Turns a row that was refused into an error and counts the others. The count is of rows
    // handed over, so it includes one that the unique index then leaves out.
    auto add = [&rows](HistoryTable& table, const GeneralFunctions::DateTimePair& when, int32_t item, int32_t ref,
                       int32_t category, int32_t extra) {
        if (!table.Add(when, item, ref, category, extra))
            vbrt::Raise(3022, QStringLiteral("A history row could not be stored"));
        ++rows;
    };
    // One play of the category's next song, and of the category's next link.
    const auto playSong = [&](size_t category, const GeneralFunctions::DateTimePair& when) {
        auto& order = songOrder[category];
        if (order.empty())
            return;
        // Every song of the category has had its turn, so the next round starts in a new order. No
        // song comes twice within a round, though the last of one round may also be the first of
        // the next.
        if (songNext[category] >= order.size()) {
            draws.Shuffle(order);
            songNext[category] = 0;
        }
        const Song& song = songs[order[songNext[category]++]];
        // One reference for the whole play: the song, title, artist and group rows share it, and
        // the next play moves on to the next.
        const int32_t ref = reference;
        reference = Sonavel_FN::NextReferenceAfter(reference);
        // The last value ties the rows together: 0 for the song itself, the song's number for its
        // title and artists, and the artist's number for a group.
        add(songHistory, when, song.Number, ref, song.Category, 0);
        add(titleHistory, when, song.Title, ref, song.Category, song.Number);
        // A group that two of the song's artists share has one row (the first artist's).
        std::vector<int32_t> groups;
        for (int32_t a : song.Artists) {
            add(artistHistory, when, a, ref, song.Category, song.Number);
            if (const Artist* artist = artistOf[static_cast<size_t>(a)])
                for (int32_t g : artist->Groups)
                    if (std::find(groups.begin(), groups.end(), g) == groups.end()) {
                        groups.push_back(g);
                        add(groupHistory, when, g, ref, song.Category, a);
                    }
        }
    };
    const auto playLink = [&](size_t category, const GeneralFunctions::DateTimePair& when) {
        auto& order = linkOrder[category];
        if (order.empty())
            return;
        if (linkNext[category] >= order.size()) {
            draws.Shuffle(order);
            linkNext[category] = 0;
        }
        const int32_t link = order[linkNext[category]++];
        const int32_t ref = reference;
        reference = Sonavel_FN::NextReferenceAfter(reference);
        add(linkHistory, when, link, ref, static_cast<int32_t>(category), 0);
    };
    for (int32_t day = firstDay - o.HistoryDays; day < firstDay; ++day) {
        for (int32_t hour = 0; hour < 24; ++hour) {
            if (plan) {
                const demo::HistoryHour& hourSlots = shaped[static_cast<size_t>(
                    plan->Grid[static_cast<size_t>(GeneralFunctions::GetHourOfWeek(day, static_cast<int16_t>(hour)))])];
                // Slots whose category lies outside the station's range are passed over, which
                // also keeps the index into the order lists valid.
                for (const demo::HistorySlot& slot : hourSlots.Songs)
                    if (slot.Category >= 1 && slot.Category <= o.SongCategories)
                        playSong(static_cast<size_t>(slot.Category),
                                 GeneralFunctions::MakeDayTime(day, static_cast<float>(hour * 3600) + slot.Offset));
                for (const demo::HistorySlot& slot : hourSlots.Links)
                    if (slot.Category >= 1 && slot.Category <= o.LinkCategories)
                        playLink(static_cast<size_t>(slot.Category),
                                 GeneralFunctions::MakeDayTime(day, static_cast<float>(hour * 3600) + slot.Offset));
                continue;
            }
            // Song slots start 250 seconds apart and the links 240 seconds into theirs: slot 3 has
            // its song at 750 seconds and its link at 990. Slot n asks for category n %
            // SongCategories + 1, so each hour begins with category 1 again.
            for (int32_t slot = 0; slot < o.SongSlotsPerHour; ++slot)
                playSong(static_cast<size_t>(slot % o.SongCategories + 1),
                         GeneralFunctions::MakeDayTime(day, static_cast<float>(hour * 3600 + slot * 250)));
            for (int32_t slot = 0; slot < o.LinkSlotsPerHour; ++slot)
                playLink(static_cast<size_t>(slot % o.LinkCategories + 1),
                         GeneralFunctions::MakeDayTime(day, static_cast<float>(hour * 3600 + slot * 250 + 240)));
        }
    }
    // The last batches are seldom full and would be lost with the tables, since the destructor
    // does not store them. This has to come before the caller commits.
    for (HistoryTable* table : {&songHistory, &titleHistory, &artistHistory, &groupHistory, &linkHistory})
        if (!table->Flush())
            vbrt::Raise(3022, QStringLiteral("A history row could not be stored"));
    return rows;
}

} // namespace

QString GeneratedPlayoutShortName()
{
    return QStringLiteral("Generic");
}

QString GeneratedLogSettings(const QString& path)
{
    QString settings = QStringLiteral("Suffix=\".LOG\" Format=\"YYMMDD\" AllowAnySongToBeDropped=0 "
                                      "AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5");
    // An empty path leaves the Path setting out altogether instead of writing an empty one.
    if (!path.isEmpty())
        settings += QStringLiteral(" Path=\"") + path + QStringLiteral("\"");
    return settings;
}

namespace {

// The station itself; station is its database once it is the program's.
StationSummary makeStation(const StationOptions& o, clsSVDatabase*& station)
{
    StationSummary summary;
    // Settled once, so that the dates of the songs and the end of the history refer to the same
    // day. Without a given day it is today, and the station then depends on the date as well as on
    // the seed.
    summary.FirstDay = o.FirstDay > 0 ? o.FirstDay : vbrt::DateToOleDay(QDate::currentDate());
    Draws draws(o.Seed);

    QString title = o.Title;
    const int16_t made = DAO_DatabaseFunctions::ValidateDatabase(o.DatabasePath, edbtSonavelv3, true, title);
    if (made != 0)
        vbrt::Raise(made, QStringLiteral("The database file could not be made"));
    {
        // The block ends this object's life before the file is opened again below.
        clsSVDatabase structure;
        const int16_t validated = structure.ValidateSVDatabase(o.DatabasePath);
        if (validated != 0)
            vbrt::Raise(validated, QStringLiteral("The station's tables could not be made"));
    }
    {
        jet::DatabasePtr db = jet::OpenDatabase(o.DatabasePath);
        {
            // One commit for the description and the lookups' rows.
            jet::Transaction lookups(*db);
            // The raw file is written before the station is opened on it. The transaction has a
            // block of its own, so that it is over before the database is closed.
            db->Execute("UPDATE Description SET Description = ?, Version = ?", {title, 3.21});
            fillLookups(*db, o);
            lookups.Commit();
        }
        db->Close();
    }

    auto owned = std::make_unique<clsSVDatabase>();
    // Stays valid after the move below, which hands over the pointer and leaves the object where
    // it is.
    clsSVDatabase& sv = *owned;
    const int16_t opened = sv.OpenSVDatabase(o.DatabasePath, true);
    if (opened != 0)
        vbrt::Raise(opened, QStringLiteral("The new station could not be opened"));
    SetProgramDatabase(std::move(owned));
    // Set only now that the database is the program's. If something fails earlier, station is
    // still null and the unique_ptr closes the database by itself, so GenerateStation has only the
    // files to remove.
    station = &sv;
    // The station has a random generator of its own beside draws; with the same seed it starts
    // from the same state for each station.
    sv.Random().Seed(o.Seed);

    std::vector<Artist> artists;
    std::vector<Song> songs;
    std::vector<std::vector<int32_t>> links;
    {
        jet::Transaction items(*sv.SVDatabase);
        // Songs come before links because both draw from the same generator, and the further
        // contents last because they update rows that have to exist. All of it is one commit, so a
        // failure leaves none of these rows behind.
        songs = makeSongs(sv, o, draws, summary, artists);
        links = makeLinks(sv, o, draws);
        addLibraryContents(sv, o, songs, links, summary);
        // Has to come before the category averages are worked out below, as PlanClocks plans on
        // those lengths.
        if (o.FilledClocks)
            demo::WriteSongLengths(sv, o);
        items.Commit();
    }
    summary.Links = o.Links;
    sv.UpdateSongsLastUpdated();
    sv.UpdateLinksLastUpdated();

    // The decks and averages are built from the finished rows, so this comes after the collections
    // and lengths are in place.
    sv.RebuildSongDecks(true);
    sv.RebuildLinkDecks(true);
    sv.UpdateAverageCategoryLengths(true);

    // The fixed items: an unrestricted, undated song and link (the first of each).
    int16_t fixedSongCategory = 0;
    int16_t fixedLinkCategory = 0;
    if (o.FixedItems) {
        if (!songs.empty()) {
            // The first song may have drawn dates or hour restrictions. They are set to Null, so
            // that it can play in the FIXED clock on every day.
            summary.FixedSong = songs.front().Number;
            fixedSongCategory = static_cast<int16_t>(songs.front().Category);
            sv.SVDatabase->Execute("UPDATE Songs SET StartDate = NULL, EndDate = NULL, HourRestrictions1 = NULL, "
                                   "HourRestrictions2 = NULL, HourRestrictions3 = NULL, HourRestrictions4 = NULL, "
                                   "HourRestrictions5 = NULL, HourRestrictions6 = NULL, HourRestrictions7 = NULL "
                                   "WHERE ItemNumber = ?",
                                   {summary.FixedSong});
        }
        // Takes the first link of the lowest category that has one and then stops, as FixedLink is
        // no longer 0. If there are no links it stays 0, which the clocks read as no fixed link.
        for (size_t c = 1; c < links.size() && summary.FixedLink == 0; ++c)
            if (!links[c].empty()) {
                summary.FixedLink = links[c].front();
                fixedLinkCategory = static_cast<int16_t>(c);
            }
    }
    // After the choice of the fixed song, because that song's number tells the call which one
    // keeps every hour.
    if (o.HourDayparts) {
        jet::Transaction hours(*sv.SVDatabase);
        demo::WriteHourRestrictions(sv, summary.FixedSong);
        hours.Commit();
    }
    std::optional<demo::ClockPlan> plan;
    if (o.FilledClocks)
        plan = demo::PlanClocks(sv, o, summary.FixedSong, fixedSongCategory, summary.FixedLink, fixedLinkCategory);
    // The plan comes first, since the separations follow from how often its clocks play a
    // category. Without a plan the slots of the options decide.
    writeRules(sv, o, summary, plan ? &*plan : nullptr);
    if (plan) {
        demo::SaveClocks(sv, *plan);
        summary.Clocks = static_cast<int32_t>(plan->Clocks.size());
    } else {
        // The four zeros mean no fixed song and no fixed link. Only the second clock names the
        // items, and the grid puts it at hour 12.
        if (!saveClock(sv, o, "STD", "Standard hour", 0, 0, 0, 0))
            vbrt::Raise(3022, QStringLiteral("The clock STD could not be stored"));
        summary.Clocks = 1;
        if (o.FixedItems) {
            if (!saveClock(sv, o, "FIXED", "Hour with fixed items", summary.FixedSong, fixedSongCategory,
                           summary.FixedLink, fixedLinkCategory))
                vbrt::Raise(3022, QStringLiteral("The clock FIXED could not be stored"));
            summary.Clocks = 2;
        }
        writeGrid(sv, o.FixedItems);
    }

    writeSetting(sv, "Schedule.DefaultAssignmentGrid", "main");
    writeSetting(sv, "Schedule.DefaultShowRules", "main");
    writeSetting(sv, "Schedule.DefaultStationRules", "main");

    if (!o.PlayoutPath.isEmpty())
        summary.PlayoutSystemReference = addPlayoutSystem(sv, o.PlayoutPath);

    {
        jet::Transaction history(*sv.SVDatabase);
        // The whole history is one commit, which saves a disk write for each batch. The table
        // objects inside writeHistory are gone by the time it is made.
        summary.HistoryRows =
            writeHistory(sv, o, songs, artists, links, summary.FirstDay, draws, plan ? &*plan : nullptr);
        history.Commit();
    }
    MakeCartStore(sv, o, summary);

    // The decks marked in line as the station leaves them, so that its first run finds them so.
    ProblemList found;
    // The mark is set only if the decks could really be brought into line; otherwise the station
    // is still returned, without the mark.
    if (sv.BringDecksIntoLine(found))
        sv.MarkDecksInLine();
    return summary;
}

} // namespace

StationSummary GenerateStation(const StationOptions& options)
{
    // Bounded on a copy, so the caller's options stay as they are. The lower bound of 1 for the
    // categories matters most: they serve as divisors all through the file, and 0 would stop the
    // program.
    StationOptions o = options;
    o.SongCategories = std::clamp(o.SongCategories, 1, 32);
    o.LinkCategories = std::clamp(o.LinkCategories, 1, 32);
    o.Songs = std::max(0, o.Songs);
    o.Links = std::max(0, o.Links);
    o.SongSlotsPerHour = std::clamp(o.SongSlotsPerHour, 0, 60);
    o.LinkSlotsPerHour = std::clamp(o.LinkSlotsPerHour, 0, 30);
    o.HistoryDays = std::max(0, o.HistoryDays);

    if (o.DatabasePath.isEmpty())
        vbrt::Raise(3044, QStringLiteral("No database file was given"));
    // Stands before the try block for a reason: the handler below deletes the files at this path,
    // and a station that was already there must not be lost to a refused call. The cart options
    // are checked at this point too, before anything is made.
    if (QFileInfo::exists(o.DatabasePath))
        vbrt::Raise(3204, QStringLiteral("The database file exists already: ") + o.DatabasePath);
    CheckCartStoreOptions(o);

    // A generation that fails part way takes its file with it, so that no station that looks whole
    // but lacks its history or rules is left behind.
    clsSVDatabase* station = nullptr;
    try {
        return makeStation(o, station);
    } catch (...) {
        // The database is let go before its files are removed, as an open file cannot be deleted
        // on Windows. The comparison makes sure that only the station of this call is dropped and
        // not another that the program has open.
        if (station && ProgramDatabase() == station)
            SetProgramDatabase(nullptr);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(o.DatabasePath + QLatin1String(suffix));
        throw;
    }
}

void SetDemonstrationContents(StationOptions& options)
{
    options.FilledClocks = true;
    options.HourDayparts = true;
    options.DistinctColours = true;
    options.SecondUser = true;
    // A number of carts already chosen is kept; 0 counts as not chosen, so a demonstration without
    // carts cannot be asked for through this function. The four switches above are turned on
    // whatever they were.
    if (options.Carts == 0)
        options.Carts = 300;
}

} // namespace stationgen
