// The clock statistics: the six figures worked out from a clock's entries, the station's items,
// categories, show rules and settings and the playout system's carts, and the panel that shows
// them.

#include "ClockTestSupport.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/clocks/ClockStatistics.h"
#include "app/clocks/RuleSetRecords.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Err.h"
#include "tests/support/WindowShots.h"

#include <QApplication>
#include <QLabel>

#include <map>
#include <memory>

using ClockStatistics::Figures;
using namespace ClockEntries;

namespace {

using Entries = std::array<ClockEntry, 100>;

// A playout system whose carts are "1" and up, by the lengths it is given; "fail" raises.
class CartPlayout : public iPlayoutSystem {
public:
    // Lengths in seconds. The extro is the point the item reports as its Extro; 0 stands for none.
    struct Cart {
        float audio;
        float extro;
    };
    std::map<QString, Cart> carts;
    // References in the order they were asked for, repeats included. The tests read it both for
    // the last reference and for the number of requests.
    QStringList asked;

    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType ItemType,
                                                     bool FullInfo) override
    {
        // Recorded before the lookup and the raise, so requests for unknown carts and for "fail"
        // are counted too.
        asked << HDRef;
        EXPECT_EQ(ItemType, hitNonSpecific);
        EXPECT_FALSE(FullInfo);
        if (HDRef == QLatin1String("fail"))
            vbrt::Raise(5, QStringLiteral("the playout system failed"));
        const auto found = carts.find(HDRef);
        // A cart not in the map answers with a null item, not an error; the "9" row of the cart
        // test goes this way.
        if (found == carts.end())
            return nullptr;
        auto item = std::make_shared<clsHardDiskItem>();
        // The audio starts at 1, not 0, so a length taken from AudioEnd alone comes out a second
        // too long: cart {50, 0} runs from 1 to 51 and must count 50.
        item->AudioStart = 1;
        item->AudioEnd = 1 + found->second.audio;
        item->Extro = found->second.extro;
        return item;
    }
};

// Builds on EmptyEntry, so whatever the arguments leave out keeps the value of an Empty entry.
// Carts and Show Rules entries carry their reference in the text, the other kinds use number and
// category.
ClockEntry Entry(int32_t kind, double number = 0, int16_t category = 0, const QString& text = QString())
{
    ClockEntry entry = EmptyEntry();
    SetEntryType(entry, kind);
    SetNumber(entry, number);
    SetCategory(entry, category);
    SetText(entry, text);
    return entry;
}

// Places the given entries from position 1 on; position 0 stays Empty. At most 99 entries fit, as
// the array has 100 slots and the first is skipped.
Entries Clock(const std::vector<ClockEntry>& used)
{
    Entries entries;
    // The slots after the given entries must read as Empty, or they would add to the figures.
    entries.fill(EmptyEntry());
    for (size_t i = 0; i < used.size(); ++i)
        entries[i + 1] = used[i];
    return entries;
}

class StatisticsTest : public clocktest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it uses db.
        if (HasFatalFailure())
            return;
        // The fallbacks in seconds, for entries that neither an item nor a category gives a
        // length.
        db->EstimatedSongDuration = 240;
        db->EstimatedLinkDuration = 30;
        db->EstimatedAdvertDuration = 90;
        Exec("INSERT INTO SongCategories (ItemNumber, Description, AverageLength) VALUES "
             "(1, 'Gold', 200), (2, 'Current', 240), (3, 'Recurrent', 180)");
        Exec("INSERT INTO LinkCategories (ItemNumber, Description, AverageLength) VALUES "
             "(1, 'Jingles', 10), (2, 'Sweepers', 20)");
        // One song for each way a length is found: 17 has an extro shorter than its length, 18 an
        // extro of 0, 19 a Null one, 20 neither extro nor length, 21 a negative extro.
        Exec("INSERT INTO Songs (ItemNumber, Category, Extro, Length) VALUES "
             "(17, 1, 200, 230), (18, 1, 0, 230), (19, 1, NULL, 230), (20, 3, NULL, NULL), (21, 3, -5, 100)");
        Exec("INSERT INTO Links (ItemNumber, Category, Extro, Length) VALUES (5, 1, 0, 12), (6, 1, 8, 12)");
        // Must follow the inserts above, so that the categories read into db are the ones just
        // stored.
        db->ReadCatsTypesStyles();
    }

    // A null playout leaves carts at 0 seconds. With carts given, lengths found are kept there for
    // later calls; with null nothing is carried from one call to the next.
    Figures Compute(const Entries& entries, const std::shared_ptr<iPlayoutSystem>& playout = nullptr,
                    ClockStatistics::CartLengths* carts = nullptr)
    {
        return ClockStatistics::Compute(entries, *db, playout, carts);
    }

    // Stores a show rules set whose song and link categories have the given Min and Weight.
    void StoreShowRules(const QString& reference, const std::map<int, ShowRuleEntry>& songs,
                        const std::map<int, ShowRuleEntry>& links = {})
    {
        // Categories not named in the maps keep the values of a new set. The middle figure of each
        // entry plays no part in the estimates expected below.
        ShowRulesSet set;
        for (const auto& [c, entry] : songs)
            RuleSetRecords::SetEntry(set, RuleSetRecords::SongCategoryLimits, c, entry);
        for (const auto& [c, entry] : links)
            RuleSetRecords::SetEntry(set, RuleSetRecords::LinkCategoryLimits, c, entry);
        Exec("INSERT INTO ShowRules (Reference, EntryInformation) VALUES (?, ?)",
             {reference, clsSVDatabase::ShowRuleToBytes(set)});
    }
    // An empty reference stands for no default set. The assertion is fatal only to this helper:
    // the calling test goes on after a failed save unless it checks for it.
    void SetDefaultShowRules(const QString& reference)
    {
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(db->tbSVSettings, "Schedule.DefaultShowRules", reference,
                                                             QString(), true),
                  0);
    }

    // The six value labels of a panel, in the order songs, links, song, link, advert and hour time.
    static QStringList Values(const ClockStatisticsPanel& panel)
    {
        // The labels are found by object name and used without a null check, so a renamed label
        // ends the test run here. The order matters as well: tests read the hour total as value 5.
        QStringList values;
        for (const char* name :
             {"lblNumberSongs", "lblNumberLinks", "lblSongTime", "lblLinkTime", "lblAdvertTime", "lblTotalTime"})
            values << panel.findChild<QLabel*>(QString::fromLatin1(name))->text();
        return values;
    }
};

} // namespace

TEST_F(StatisticsTest, EachEntryAddsByItsKindItemCategoryOrEstimate)
{
    // The rows pin the order of sources: the item's extro if above 0, else its length, else the
    // average of the entry's category, else the estimate. Song 17 under category 2 gives 200, not
    // 240. An item that exists settles the matter even without a length: song 20 under category 3
    // gives 0, not 180. A category number out of range also gives 0 and does not fall back to the
    // estimate.
    const struct {
        const char* name;
        ClockEntry entry;
        // What one entry adds; the checks below expect double, as each clock holds the entry
        // twice.
        int songs, links;
        float songTime, linkTime, advertTime;
    } cases[] = {
        {"song of no item or category", Entry(etSong), 1, 0, 240, 0, 0},
        {"link of no item or category", Entry(etLink), 0, 1, 0, 30, 0},
        {"song with extro", Entry(etSong, 17, 2), 1, 0, 200, 0, 0},
        {"song with extro 0", Entry(etSong, 18, 2), 1, 0, 230, 0, 0},
        {"song with Null extro", Entry(etSong, 19), 1, 0, 230, 0, 0},
        {"song with a negative extro", Entry(etSong, 21), 1, 0, 100, 0, 0},
        {"song without any length, not its category", Entry(etSong, 20, 3), 1, 0, 0, 0, 0},
        {"missing song, its category", Entry(etSong, 999, 3), 1, 0, 180, 0, 0},
        {"missing song, no category", Entry(etSong, 999), 1, 0, 240, 0, 0},
        {"negative number, category", Entry(etSong, -4, 2), 1, 0, 240, 0, 0},
        {"category outside 1..32", Entry(etSong, 0, 40), 1, 0, 0, 0, 0},
        // A category without a row averages the estimated duration.
        {"song category without a row", Entry(etSong, 0, 10), 1, 0, 240, 0, 0},
        {"link category without a row", Entry(etLink, 999, 9), 0, 1, 0, 30, 0},
        {"link with extro 0", Entry(etLink, 5), 0, 1, 0, 12, 0},
        {"link with extro", Entry(etLink, 6), 0, 1, 0, 8, 0},
        {"link category", Entry(etLink, 0, 2), 0, 1, 0, 20, 0},
        {"split cart group", Entry(etSplitCartGroup, 5, 2), 0, 1, 0, 30, 0},
        {"advert break", Entry(etAdvertBreak), 0, 0, 0, 0, 90},
        {"split advert break", Entry(etSplitAdvertBreak), 0, 0, 0, 0, 90},
        {"absolute time", Entry(etAbsoluteTime, 1800), 0, 0, 0, 0, 0},
        {"hardware", Entry(etHardware, 3), 0, 0, 0, 0, 0},
        {"show rules", Entry(etShowRules, 0, 0, "NONE"), 0, 0, 0, 0, 0},
        {"cart without a playout system", Entry(etCart, 0, 0, "1"), 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice, to see that every entry adds and nothing is kept between computations.
        const Figures figures = Compute(Clock({c.entry, c.entry}));
        EXPECT_EQ(figures.SongCount, 2 * c.songs);
        EXPECT_EQ(figures.LinkCount, 2 * c.links);
        EXPECT_FLOAT_EQ(figures.SongTime, 2 * c.songTime);
        EXPECT_FLOAT_EQ(figures.LinkTime, 2 * c.linkTime);
        EXPECT_FLOAT_EQ(figures.AdvertTime, 2 * c.advertTime);
        // No playout system is passed, so the cart row adds nothing here either.
        EXPECT_FLOAT_EQ(figures.CartTime, 0);
        EXPECT_FLOAT_EQ(figures.HourTotal(), 2 * (c.songTime + c.linkTime + c.advertTime));
    }
    // The missing song 999 and the missing set "NONE" are ordinary input and must not bring up a
    // message.
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StatisticsTest, TheShowRulesSetWeightsTheEstimateOfSongsWithoutItemOrCategory)
{
    // Categories 1 (Min 1, Weight 10, 200 s) and 2 (Min 2, Weight 30, 240 s) qualify; category 3
    // has Weight 50 but Min 0, category 4 Min 1 but Weight 0: (200 x 10 + 240 x 30) / 40 = 230.
    // No link category has both above 0: the link estimate stays the setting's.
    StoreShowRules("SHOW", {{1, {1, 3, 10}}, {2, {2, 3, 30}}, {3, {0, 3, 50}}, {4, {1, 3, 0}}},
                   {{1, {0, 2, 5}}, {2, {1, 2, 0}}});
    // Weighted links: (10 x 1 + 20 x 3) / 4 = 17.5. The set has no song categories, so the song
    // estimate stays 240.
    StoreShowRules("LINKS", {}, {{1, {1, 2, 1}}, {2, {1, 2, 3}}});
    // Each category fails on one value, the first on Min, the second on Weight. Taken as signed
    // weights they would give (200 x 10 - 240 x 30) / -20 = 260 instead of 240.
    StoreShowRules("NEGATIVE", {{1, {-1, 3, 10}}, {2, {2, 3, -30}}});
    // Stored directly, since StoreShowRules writes complete images only and these rows need
    // missing or malformed ones.
    Exec("INSERT INTO ShowRules (Reference, EntryInformation) VALUES ('NULL', NULL), ('EMPTY', ?), "
         "('SHORT', ?), ('TEXT', 'not an image')",
         {QByteArray(), QByteArray(1, '\x05')});
    const ClockEntry song = Entry(etSong);
    const ClockEntry link = Entry(etLink);
    // The group and the song with a category join every case as controls: whatever set applies,
    // they must keep adding 30 and 180.
    const ClockEntry group = Entry(etSplitCartGroup);
    const ClockEntry songWithCategory = Entry(etSong, 0, 3);
    const auto rules = [](const char* reference) { return Entry(etShowRules, 0, 0, QString::fromLatin1(reference)); };

    // In the text row the bytes pair up low byte first: "an" is 0x61, 0x6E, so the Weight is
    // 0x6E61 = 28257 against 103 for category 2. The estimate comes to about 200.15, close to
    // category 1's average.
    const struct {
        const char* name;
        const char* defaultSet;
        // The place of a Show Rules entry does not matter: in the row where the song comes before
        // it, the song still gets 230, so the set must be chosen before any entry is added up.
        std::vector<ClockEntry> entries;
        float songEstimate, linkEstimate;
    } cases[] = {
        {"no set at all", "", {song, link}, 240, 30},
        {"the default set", "SHOW", {song, link}, 230, 30},
        {"the default set, compared without regard to case", "show", {song, link}, 230, 30},
        {"a Show Rules entry", "", {song, rules("SHOW"), link}, 230, 30},
        {"the first Show Rules entry only", "", {rules("SHOW"), rules("LINKS"), song, link}, 230, 30},
        {"a missing set named by the entry, not the default", "SHOW", {rules("MISSING"), song, link}, 240, 30},
        {"weighted links", "LINKS", {song, link}, 240, 17.5F},
        {"negative Min or Weight", "NEGATIVE", {song, link}, 240, 30},
        {"a Null image", "NULL", {song, link}, 240, 30},
        {"an empty image", "EMPTY", {song, link}, 240, 30},
        {"an image cut short", "SHORT", {song, link}, 240, 30},
        // A text stored for the image is read as its bytes (UTF-8, the last byte taken as the pad):
        // "not an image" gives category 1 Min "no", Weight "an" and category 2 Min " i", Weight "g".
        {"a text for an image", "TEXT", {song, link}, (200.0F * 0x6E61 + 240.0F * 0x67) / (0x6E61 + 0x67), 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved for each row, also when empty, so that no row inherits the default set of the one
        // before.
        SetDefaultShowRules(QString::fromLatin1(c.defaultSet));
        std::vector<ClockEntry> entries = c.entries;
        entries.push_back(group);
        entries.push_back(songWithCategory);
        const Figures figures = Compute(Clock(entries));
        EXPECT_FLOAT_EQ(figures.SongEstimate, c.songEstimate);
        EXPECT_FLOAT_EQ(figures.LinkEstimate, c.linkEstimate);
        // A song of its category counts the category's average; a split cart group the setting.
        EXPECT_FLOAT_EQ(figures.SongTime, c.songEstimate + 180);
        EXPECT_FLOAT_EQ(figures.LinkTime, c.linkEstimate + 30);
        // The plain song and the one with a category; the split cart group counts as a link, and
        // Show Rules entries count as neither.
        EXPECT_EQ(figures.SongCount, 2);
        EXPECT_EQ(figures.LinkCount, 2);
    }
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StatisticsTest, CartsAddThePlayoutSystemsLengthOnlyToTheHourTotal)
{
    auto playout = std::make_shared<CartPlayout>();
    // The audio length must be above 0 before the extro is looked at: cart 3 has an extro of 30
    // but no audio and adds 0, and so does cart 4 with its negative length. Cart 2 has no extro
    // and adds its full 50.
    playout->carts = {{"1", {100, 80}}, {"2", {50, 0}}, {"3", {0, 30}}, {"4", {-2, 10}}};
    // The empty reference comes last on purpose of order: the check on the last request then shows
    // that it too is asked for, as the request before it was "fail".
    const struct {
        const char* reference;
        float adds;
    } cases[] = {
        {"1", 80}, {"2", 50}, {"3", 0}, {"4", 0}, {"9", 0}, {"fail", 0}, {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        const QString reference = QString::fromLatin1(c.reference);
        // The advert break after the cart shows that a failing or unknown cart does not stop the
        // rest of the clock from being added up.
        const Figures figures = Compute(Clock({Entry(etCart, 0, 0, reference), Entry(etAdvertBreak)}), playout);
        EXPECT_FLOAT_EQ(figures.CartTime, c.adds);
        EXPECT_FLOAT_EQ(figures.HourTotal(), c.adds + 90);
        EXPECT_EQ(figures.SongCount, 0);
        EXPECT_EQ(figures.LinkCount, 0);
        // The padding of the entry's text is no part of the reference.
        EXPECT_EQ(playout->asked.last(), reference);
    }
    // The error raised for "fail" must be handled and cleared inside the computation.
    EXPECT_EQ(vbrt::Err().Number, 0);
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StatisticsTest, KeptCartLengthsAreNotAskedAgain)
{
    auto playout = std::make_shared<CartPlayout>();
    playout->carts = {{"1", {100, 80}}, {"2", {50, 0}}};
    const Entries entries = Clock(
        {Entry(etCart, 0, 0, "1"), Entry(etCart, 0, 0, "2"), Entry(etCart, 0, 0, "1"), Entry(etCart, 0, 0, "fail")});
    ClockStatistics::CartLengths carts;
    // 80 + 50 + 80 + 0 = 210. The second "1" is answered from the kept lengths, hence three
    // requests for four carts.
    EXPECT_FLOAT_EQ(Compute(entries, playout, &carts).CartTime, 210);
    EXPECT_EQ(playout->asked, QStringList({"1", "2", "fail"}));
    // With the extro gone the cart would now count 100, so an unchanged 210 proves the kept length
    // is used.
    playout->carts["1"] = {100, 0};
    EXPECT_FLOAT_EQ(Compute(entries, playout, &carts).CartTime, 210);
    // Still three: the failed cart is kept as well, and not tried again on each computation.
    EXPECT_EQ(playout->asked.size(), 3);
    // Without the kept lengths the playout system is asked afresh.
    EXPECT_FLOAT_EQ(Compute(entries, playout).CartTime, 250);
}

TEST_F(StatisticsTest, ThePanelShowsTheFiguresAndAsksForCartsAgainAfterAnActivation)
{
    auto playout = std::make_shared<CartPlayout>();
    playout->carts = {{"1", {100, 0}}};
    // The panel takes no playout system as an argument; it uses the one in State(), which must be
    // set before the first update.
    State().PrimaryPlayoutSystem = playout;
    ClockStatisticsPanel panel;
    panel.SetDatabase(db.get());
    EXPECT_EQ(panel.objectName(), "picStatistics");
    EXPECT_EQ(Values(panel), QStringList({"0", "0", "00:00:00", "00:00:00", "00:00:00", "00:00:00"}));
    const QStringList captions = {"Number of Songs:", "Number of Links:",   "Total Song Time:",
                                  "Total Link Time:", "Total Advert Time:", "Hour Total Time:"};
    const char* captionNames[] = {"lblNumberSongsDesc",  "lblNumberLinksDesc",    "lblSongDurationDesc",
                                  "lblLinkDurationDesc", "lblAdvertDurationDesc", "lblTotalTimeDesc"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel.findChild<QLabel*>(QString::fromLatin1(captionNames[i]))->text(), captions[i]);

    // Only Empty entries: the start captions.
    panel.UpdateStatistics(Clock({}));
    EXPECT_EQ(Values(panel), QStringList({"0", "0", "00:00:00", "00:00:00", "00:00:00", "00:00:00"}));

    const Entries entries =
        Clock({Entry(etSong), Entry(etSong, 17), Entry(etLink, 6), Entry(etAdvertBreak), Entry(etCart, 0, 0, "1")});
    panel.UpdateStatistics(entries);
    // Songs 240 + 200 = 440 s, link 8 s by its extro, adverts 90 s. The cart's 100 s appear only
    // in the total: 638 s = 00:10:38.
    EXPECT_EQ(Values(panel), QStringList({"2", "1", "00:07:20", "00:00:08", "00:01:30", "00:10:38"}));
    // A cart changed meanwhile shows after the next activation only.
    playout->carts["1"] = {160, 0};
    panel.UpdateStatistics(entries);
    EXPECT_EQ(Values(panel).at(5), "00:10:38");
    // Drops the kept cart lengths; the next update asks again and gets 160 instead of 100, a total
    // of 698 s = 00:11:38.
    panel.ClockActivated();
    panel.UpdateStatistics(entries);
    EXPECT_EQ(Values(panel).at(5), "00:11:38");
    // One request for the first update with a cart and one after the activation.
    EXPECT_EQ(playout->asked.size(), 2);

    // An hour total beyond a day shows the out-of-range text.
    db->EstimatedAdvertDuration = 900;
    Entries adverts;
    // 100 breaks of 900 s make 90000 s, more than the 86400 of a day; leaving out position 0 would
    // still give 89100.
    adverts.fill(Entry(etAdvertBreak));
    panel.UpdateStatistics(adverts);
    EXPECT_EQ(Values(panel), QStringList({"0", "0", "00:00:00", "00:00:00", "--:--:--", "--:--:--"}));
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(StatisticsTest, ADatabaseFailureIsReportedOnceAndLeavesThePanelAsItWas)
{
    ClockStatisticsPanel panel;
    panel.SetDatabase(db.get());
    const Entries entries = Clock({Entry(etSong, 17), Entry(etAdvertBreak)});
    panel.UpdateStatistics(entries);
    const QStringList before = Values(panel);
    // Song 17 counts its extro of 200 s; with 90 s of adverts the total is 290 s.
    EXPECT_EQ(before, QStringList({"1", "0", "00:03:20", "00:00:00", "00:01:30", "00:04:50"}));

    Exec("DROP TABLE Songs");
    panel.UpdateStatistics(entries);
    QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(IsReport(boxes[0], "working out the Clock statistics"));
    // The labels may change only once the whole computation has succeeded, so the old figures
    // stay, not zeros or a mix.
    EXPECT_EQ(Values(panel), before);
    // Every redraw fails again, without another box until the window is activated.
    panel.UpdateStatistics(entries);
    // Boxes() hands over what has come up since the last call, so this sees the second update
    // alone.
    EXPECT_TRUE(Boxes().isEmpty());
    panel.ClockActivated();
    panel.UpdateStatistics(entries);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Values(panel), before);
    EXPECT_EQ(vbrt::Err().Number, 0);

    // Without an open database it is the same.
    ClockStatisticsPanel closed;
    // Closed before the panel gets it: db is still a valid object, but has no open database behind
    // it. The new panel has not reported anything yet, so its first failure shows a box, and its
    // labels keep their start values.
    db->CloseSVDatabase();
    closed.SetDatabase(db.get());
    closed.UpdateStatistics(entries);
    EXPECT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Values(closed), QStringList({"0", "0", "00:00:00", "00:00:00", "00:00:00", "00:00:00"}));
}

TEST_F(StatisticsTest, WindowShot)
{
    ClockStatisticsPanel panel;
    panel.SetDatabase(db.get());
    panel.UpdateStatistics(Clock({Entry(etSong), Entry(etSong, 17), Entry(etLink, 6), Entry(etAdvertBreak)}));
    // The height is fixed at 45 while the width follows the size hint; the check on the hint below
    // makes sure the picture does not cut off a row.
    panel.resize(panel.sizeHint().width() + 120, 45);
    panel.show();
    QApplication::processEvents();
    EXPECT_LE(panel.sizeHint().height(), 45) << "the panel's designed height holds its two rows";
    testsupport::SaveWindowShot(panel, QStringLiteral("ClockStatisticsPanel"));
}
