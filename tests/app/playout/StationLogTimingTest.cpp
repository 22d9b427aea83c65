// The station log's timing worked out again from the carts after an hour was written.

#include "CartStoreTestSupport.h"
#include "StationDatabaseSupport.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Belvora_Cart_Routines;
using namespace db_Routines_v25;
using cartstore::CartStoreFixture;
using cartstore::StoreLayout;

namespace {

// Builds one hour of a station log from made-up carts, runs ReadBelvoraLogEntries over it and
// compares the start and length left in the rows with values worked out by hand. The fixture sets
// up a small cart store and a new station database; run() empties the log, inserts an Hour Start,
// the case's rows and the next Hour Start, fills in the shared Mazzle settings and reads the table
// back after the walk. Estimated values are preset to -7, so an entry that was passed over can be
// told from one that was given 0. GetSegueStartOffset is also tested on its own, without a
// database.
constexpr int32_t kDay = 45458; // 15 June 2024
constexpr float kUnset = -7;    // estimated values stored before the walk

// Only the timing fields are set; the rest come from SampleCart(1). The extro lies below the total
// so that the two can be told apart: cart 1 lasts 190 s but counts 182.5 s in the log.
CartRecord cart(float total, float extro, float introStart = 0, float introEnd = 0)
{
    CartRecord c = cartstore::SampleCart(1);
    c.TotalLength = total;
    c.AudioLength = total;
    c.AudioEnd = total;
    c.Extro = extro;
    c.IntroStart = introStart;
    c.IntroEnd = introEnd;
    return c;
}

// The carts of the tests' store.
const std::map<int32_t, CartRecord> kCarts = {
    {1, cart(190, 182.5f)},    // a song
    {2, cart(10, 9.5f)},       // a link
    {3, cart(200, 195, 0, 7)}, // a song whose intro runs from 0 to 7 s
    {4, cart(200, 195, 2, 7)}, // from 2 to 7 s
    {5, cart(3400, 3300)},     {6, cart(3600, 3590)}, {7, cart(30, 20)},
};

// One log entry: the fields inserted before the walk and, in start and length, the values expected
// after it. The defaults, type 2 and status 2, make an entry that counts its cart's extro, so a
// case changes only what it is about.
struct Row {
    int32_t type = 2;
    int32_t status = 2;
    QString cart;
    int32_t actualEnd = 0;
    // Left empty, it is stored as Null and the cart's own extro counts; 170 makes cart 1 count 170
    // s instead of 182.5 s.
    std::optional<float> extroOverride;
    float referenceStart = 0;
    float information1 = 0;
    float storedLength = kUnset;
    // What the walk leaves.
    float start = kUnset;
    // Neither start nor length is inserted. Left at kUnset they expect an entry that the walk did
    // not write.
    float length = kUnset;
};

struct Case {
    const char* name;
    int hour;
    std::vector<Row> rows; // after the hour's Hour Start entry
    float total;           // the Hour Start entry's length afterwards
    // The two settings stand last so that a case may leave them out and run with 0 for both.
    int32_t sweeperMode = 0;
    int16_t waitSplit = 0;
};

class StationLogTimingTest : public cartstoretest::CartStoreTest {
protected:
    void SetUp() override
    {
        CartStoreTest::SetUp();
        store = std::make_unique<CartStoreFixture>(Folder("store"));
        StoreLayout layout;
        // Room for 100 carts with seven of them filled: number 99 is an empty cart inside the
        // store, 500 lies outside it.
        layout.NoCarts = 100;
        store->Create(layout);
        store->WritePartList(1, 1000, kCarts);
        ASSERT_TRUE(store->LoadAndConnect());
        path = stationdb::MakeStation();
        db = jet::OpenDatabase(path);
    }
    void TearDown() override
    {
        db->Close();
        // The settings are one record shared by the whole program, so the defaults are put back
        // for the next test.
        MazzleSettings() = MazzleSettingsRecord();
        CartStoreTest::TearDown();
    }
    // Writes the hour: its Hour Start, the rows a hundredth of a second apart, the next hour's
    // Hour Start; runs the walk; gives back the rows after it as (start, length).
    std::vector<std::pair<float, float>> run(const Case& c, float& total)
    {
        // The cases of a test share one database; rows left by an earlier case would mix with this
        // hour's.
        db->Execute("DELETE FROM Log");
        const double h0 = StationDayHourToDate(kDay, static_cast<float>(c.hour * 3600));
        // QIndex counts in days, so a hundredth of a second is 0.01 / 86400. Row k of the case,
        // counted from 1, lies k hundredths after the Hour Start, which keeps the key order equal
        // to the order of c.rows.
        const double step = 0.01 / 86400.0;
        const auto insert = [this](double q, const Row& r) {
            db->Execute("INSERT INTO Log (QIndex, EntryType, EntryStatus, HDReference, ActualEndType, ExtroOverride, "
                        "ReferenceStartTime, Information1, EstimatedStartTime, EstimatedLength) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {q, r.type, r.status, r.cart, r.actualEnd,
                         r.extroOverride ? QVariant(*r.extroOverride) : QVariant(), r.referenceStart, r.information1,
                         kUnset, r.storedLength});
        };
        Row hourStart;
        hourStart.type = 98;
        hourStart.status = 0;
        insert(h0, hourStart);
        for (size_t k = 0; k < c.rows.size(); ++k)
            insert(h0 + step * static_cast<double>(k + 1), c.rows[k]);
        // A twenty-fourth of a day later is the next hour. For hour 23 the addition carries the
        // entry into the next day by itself.
        insert(StationDayHourToDate(kDay, static_cast<float>(c.hour * 3600)) + 1.0 / 24.0, hourStart);

        MazzleSettings().SweeperMode = c.sweeperMode;
        MazzleSettings().WaitSplitReturn = c.waitSplit;
        jet::RecordsetPtr log = db->OpenTable("Log");
        // Main orders the table by QIndex. The walk is given the same hour twice, as the key h0
        // and as a day with its seconds, for noon {45458, 43200}.
        log->SetIndex("Main");
        ReadBelvoraLogEntries(*log, h0, {kDay, static_cast<float>(c.hour * 3600)});
        log->Close();

        std::vector<std::pair<float, float>> out;
        jet::RecordsetPtr r = db->OpenSnapshot("SELECT EstimatedStartTime, EstimatedLength FROM Log ORDER BY QIndex");
        // The first row by QIndex is the Hour Start, whose length is the hour's total. The loop
        // starts one row later, so out lines up with c.rows.
        total = static_cast<float>(r->Value(1).toDouble());
        for (r->MoveNext(); !r->IsEOF(); r->MoveNext())
            out.emplace_back(static_cast<float>(r->Value(0).toDouble()), static_cast<float>(r->Value(1).toDouble()));
        out.pop_back(); // the next hour's Hour Start
        return out;
    }
    std::unique_ptr<CartStoreFixture> store;
    testsupport::ScriptedAnswerer answerer;
    QString path;
    jet::DatabasePtr db;
};

Row song(const QString& number, float start, float length)
{
    Row r;
    r.cart = number;
    r.start = start;
    r.length = length;
    return r;
}

// Works on a copy, so a case can vary a single entry inside its initializer list.
Row with(Row r, const std::function<void(Row&)>& change)
{
    change(r);
    return r;
}

TEST_F(StationLogTimingTest, EntriesTakeTheClockAndTheirCartsLengths)
{
    const float noon = 43200;
    // A total adds up what the entries count, not the time the clock spans. In the segue case the
    // link lasts 10 s and the song's intro ends at 7 s, so the song starts 10 - 7 = 3 s after noon
    // and the total is 3 + 195 = 198; the link's own row is not written. Past midnight the clock
    // starts again: 86390 + 20 gives 10.
    const std::vector<Case> cases = {
        {"a song's extro, or its override",
         12,
         {song("1", noon, 182.5f), with(song("1", noon + 182.5f, 170), [](Row& r) { r.extroOverride = 170; }),
          song(" 1 ", noon + 352.5f, 182.5f)},
         535},
        {"passed-over entries keep their values and do not move the clock",
         12,
         {with(song("1", kUnset, kUnset), [](Row& r) { r.status = 1; }),
          with(song("1", kUnset, kUnset), [](Row& r) { r.status = 4; }),
          with(song("1", kUnset, kUnset), [](Row& r) { r.status = 8 | 2; }), song("1", noon, 182.5f)},
         182.5f},
        {"empty, missing and unreadable carts and other types count 0",
         12,
         {song("99", noon, 0), song("0", noon, 0), song("x", noon, 0), song("500", noon, 0),
          with(song("1", noon, 0), [](Row& r) { r.type = 5; }),
          with(song("1", noon, 0),
               [](Row& r) {
                   // With 2 here the entry counts nothing, while the type 9 entry below, with
                   // Information1 at 0, counts its cart's 182.5 s.
                   r.type = 9;
                   r.information1 = 2;
               }),
          with(song("1", noon, 182.5f), [](Row& r) { r.type = 9; })},
         182.5f},
        {"an absolute time waits for its time",
         11,
         {song("5", 39600, 3300),
          with(song("", 43200, 0),
               [](Row& r) {
                   // The song before ends at 39600 + 3300 = 42900, so the clock jumps 300 s ahead.
                   // The gap is not counted: 3300 + 0 + 182.5 = 3482.5.
                   r.type = 1;
                   r.referenceStart = 43200;
               }),
          song("1", 43200, 182.5f)},
         3482.5f},
        {"an absolute time already passed leaves the clock",
         11,
         {song("5", 39600, 3300),
          with(song("", 42900, 0),
               [](Row& r) {
                   // 40000 lies before the clock's 42900, so the entry starts at 42900 and the
                   // clock is not turned back.
                   r.type = 1;
                   r.referenceStart = 40000;
               }),
          song("1", 42900, 182.5f)},
         3482.5f},
        {"the clock passes midnight", 23, {song("6", 82800, 3590), song("7", 86390, 20), song("7", 10, 20)}, 3630},
        {"a link segues into a song whose intro starts at 0",
         12,
         {with(song("2", kUnset, kUnset), [](Row& r) { r.actualEnd = 100; }), song("3", noon + 3, 195)},
         198},
        {"a song whose intro does not start at 0 starts at the link's extro",
         12,
         {with(song("2", kUnset, kUnset), [](Row& r) { r.actualEnd = 100; }), song("4", noon + 9.5f, 195)},
         204.5f},
        {"no segue into a song that is not plainly scheduled",
         12,
         {with(song("2", noon, 9.5f), [](Row& r) { r.actualEnd = 100; }),
          with(song("3", noon + 9.5f, 195), [](Row& r) { r.status = 0; })},
         204.5f},
        {"without segues in sweeper mode 2",
         12,
         {with(song("2", noon, 9.5f), [](Row& r) { r.actualEnd = 100; }), song("3", noon + 9.5f, 195)},
         204.5f,
         2},
        {"a split keeps its stored length while the return is waited for",
         12,
         {with(song("", noon, 60),
               [](Row& r) {
                   // With WaitSplitReturn at 1 the 60 s stored beforehand stay and move the clock
                   // on: 60 + 182.5 = 242.5.
                   r.type = 13;
                   r.storedLength = 60;
               }),
          song("1", noon + 60, 182.5f)},
         242.5f,
         0,
         1},
        {"a split counts 0 otherwise",
         12,
         {with(song("", noon, 0),
               [](Row& r) {
                   // The return is not waited for here, so the stored 60 is overwritten with 0 and
                   // the song starts at noon as well.
                   r.type = 12;
                   r.storedLength = 60;
               }),
          song("1", noon, 182.5f)},
         182.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float total = 0;
        const std::vector<std::pair<float, float>> rows = run(c, total);
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_FLOAT_EQ(rows[k].first, c.rows[k].start) << "row " << k + 1;
            EXPECT_FLOAT_EQ(rows[k].second, c.rows[k].length) << "row " << k + 1;
        }
        EXPECT_FLOAT_EQ(total, c.total);
    }
    // Even empty, missing and unreadable cart numbers count 0 without a message box.
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// A number with no cart behind it counts 0, but a store that cannot be read holds back the whole
// hour: both rows and the Hour Start's total keep their -7.
TEST_F(StationLogTimingTest, ACartThatCannotBeReadLeavesTheHoursTimesAsTheyWere)
{
    // The part list cannot be opened when the walk reads the hour's first cart.
    CloseWendralParts();
    const cartstoretest::StorePermissions unreadable({{store->ListPath(1), cartstoretest::StorePermissions::kNone}});
    Row song;
    song.cart = "1";
    Row link;
    link.cart = "2";
    const Case c{"unreadable", 12, {song, link}, kUnset};
    float total = 0;
    const std::vector<std::pair<float, float>> rows = run(c, total);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [start, length] : rows) {
        EXPECT_FLOAT_EQ(start, kUnset);
        EXPECT_FLOAT_EQ(length, kUnset);
    }
    EXPECT_FLOAT_EQ(total, kUnset);
}

// The Hour Start is the table's only row here, without even a following Hour Start. Its stored -7
// must survive; a total of 0 written over it would show in the text read back.
TEST_F(StationLogTimingTest, NothingAfterTheHourStartWritesNothing)
{
    db->Execute("INSERT INTO Log (QIndex, EntryType, EstimatedLength) VALUES (?, 98, ?)",
                {StationDayHourToDate(kDay, 43200), kUnset});
    jet::RecordsetPtr log = db->OpenTable("Log");
    log->SetIndex("Main");
    ReadBelvoraLogEntries(*log, StationDayHourToDate(kDay, 43200), {kDay, 43200});
    log->Close();
    EXPECT_EQ(stationdb::Sqlite(path, "SELECT EstimatedLength FROM Log"), "-7.0");
}

// Offsets count from the start of the previous cart, which lasts 10 s with its extro at 9.5 s. An
// intro from 0 to 7 gives 10 - 7 = 3, so both end together; one from 0 to 12 would give -2 and is
// held at 0. A negative result, as in the last case, means a start before the previous cart's.
TEST(SegueStartOffset, TheNextCartStartsByItsIntro)
{
    struct Case {
        const char* name;
        float introStart, introEnd;
        float expected;
    };
    const CartRecord previous = cart(10, 9.5f);
    const Case cases[] = {
        {"an intro from 0 shorter than the previous cart ends with it", 0, 7, 3},
        {"an intro not from 0 starts at the previous extro", 2, 7, 9.5f},
        {"no intro starts at the previous extro", 0, 0, 9.5f},
        {"an intro from 0 longer than the previous cart starts with it", 0, 12, 0},
        {"an intro not from 0 as long as the previous cart goes back by its start", 2, 12, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next cart's total and extro are the same in every case, so only its intro can change
        // the result.
        EXPECT_FLOAT_EQ(GetSegueStartOffset(cart(100, 90, c.introStart, c.introEnd), previous), c.expected);
    }
}

} // namespace
