// The deck walk of a slot in a run scope (its rows stepped through one after another, its throws
// and counters through the statements the run keeps) chooses, refuses, counts, throws and removes
// exactly as outside one (every row read afresh through the deck cursor, the throws and counters
// row at a time).

#include "tests/app/scheduling/AutoScheduleTestSupport.h"

#include "app/database/RandomGenerator.h"
#include "platform/vbrt/Err.h"

#include <gtest/gtest.h>

#include <functional>

using namespace astest;

namespace {

class DeckWalkTest : public SchedulerStationTest {
protected:
    void SetUp() override
    {
        SchedulerStationTest::SetUp();
        // Songs played within 3 hours are thrown by their Throw; within 6 hours they fail the
        // guide of level 1, and at level 2 they are refused without a record (as are the rules
        // there), so that the walk goes on from row to row.
        CategoryRules& block = Access::CurrentCategoryRules(S())[1];
        block = CategoryRules();
        RuleRecords::SetEntry(block, RuleRecords::RulesList, 1, Rule(2111, ofNormalThrow, 3));
        RuleRecords::SetEntry(block, RuleRecords::GuidesList, 1, Rule(2111, ofRandomThrow, 6));
        RuleRecords::SetEntry(block, RuleRecords::GuidesList, 2, Rule(2111, ofSendToBottom, 0.1f));
    }

    // A station's deck as the case's rows make it.
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    struct Outcome {
        bool found = false;
        double number = 0;
        int32_t skipReasons = 0;
        int32_t skipDetail = 0;
        int32_t pending = 0;
        float nextDraw = 0;
        QStringList rows;
        bool operator==(const Outcome&) const = default;
        friend void PrintTo(const Outcome& o, std::ostream* os)
        {
            *os << (o.found ? "found " : "none ") << o.number << ", skip " << o.skipReasons << "/" << o.skipDetail
                << ", pending " << o.pending << ", next draw " << o.nextDraw << "\n"
                << o.rows.join("\n").toStdString();
        }
    };

    static QStringList Rows()
    {
        QStringList rows;
        for (const char* sql :
             {"SELECT 'deck', rowid, quote(Category), quote(Position), quote(ItemNumber), quote(CurTimesTested), "
              "quote(AvgTimesTestedBeforeSchedule), quote(NumTimesInAverage) FROM SongDeck ORDER BY rowid",
              "SELECT Item, quote(Value) FROM Settings WHERE Item LIKE '%.LastPosition' ORDER BY Item",
              "SELECT 'collection', CollectionNumber, quote(LastItemScheduledIndex) FROM SongCollections ORDER BY "
              "CollectionNumber",
              "SELECT 'history', ItemNumber, Scheduled, Reference FROM SongHistory ORDER BY rowid"}) {
            jet::Statement s = Engine().Prepare(QString::fromLatin1(sql));
            while (s.Step()) {
                QStringList values;
                for (int i = 0; i < s.ColumnCount(); ++i)
                    values << s.ColumnText(i);
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // One of a pair of runs over the rows `prepare` writes: inside a transaction (rolled back
    // after), the settings loaded, in a run scope when `scoped`, the draws seeded alike.
    void StartRun(bool scoped, const std::function<void()>& prepare)
    {
        Engine().BeginTrans();
        prepare();
        S().LoadSettings();
        if (scoped)
            Access::BeginRunScope(S());
        Db().Random().Seed(3);
    }

    // The walk of a song slot of category 1 on Wednesday 10:15 over the rows that prepare
    // writes: outside a run scope, then in one, each inside a transaction rolled back after.
    std::pair<Outcome, Outcome> Both(const std::function<void()>& prepare)
    {
        Outcome outcomes[2];
        for (int scoped = 0; scoped < 2; ++scoped) {
            Outcome& o = outcomes[scoped];
            StartRun(scoped == 1, prepare);
            vbrt::Err().Set(5, "earlier");
            LogEntry slot = Slot(false, 1, At(2024, 3, 6, 10, 15));
            o.found = Access::FindItemForSlot(S(), false, slot, LogEntry());
            o.pending = vbrt::Err().Number;
            o.number = slot.Number;
            o.skipReasons = slot.SkipReasons;
            o.skipDetail = slot.SkipDetail;
            o.nextDraw = Db().Random().Next();
            // The counts a run scope holds are written first, as the run's squash writes them.
            Db().WriteHeldDecks();
            o.rows = Rows();
            Access::EndRunScope(S());
            Engine().Rollback();
        }
        return {outcomes[0], outcomes[1]};
    }

    // Slot after slot of category 1, ten minutes apart from Wednesday 10:15, over the rows that
    // prepare writes: outside a run scope, then in one (where the walks read the rows the run
    // holds in memory, kept by its own throws and deletions), each inside a transaction rolled
    // back after. Each slot's outcome, the rows after the last.
    // With release, the run scope's held deck rows are given back after every release slots (the
    // moves stay held), as after a run's passes.
    std::pair<std::vector<Outcome>, std::vector<Outcome>> SlotAfterSlot(const std::function<void()>& prepare, int count,
                                                                        int release = 0)
    {
        std::vector<Outcome> outcomes[2];
        for (int scoped = 0; scoped < 2; ++scoped) {
            StartRun(scoped == 1, prepare);
            for (int n = 0; n < count; ++n) {
                Outcome o;
                LogEntry slot = Slot(false, 1, At(2024, 3, 6, 10 + (15 + 10 * n) / 60, (15 + 10 * n) % 60));
                o.found = Access::FindItemForSlot(S(), false, slot, LogEntry());
                o.number = slot.Number;
                o.skipReasons = slot.SkipReasons;
                o.skipDetail = slot.SkipDetail;
                o.nextDraw = Db().Random().Next();
                outcomes[scoped].push_back(o);
                if (release > 0 && n % release == release - 1)
                    Db().ReleaseHeldDeckRows();
            }
            Db().WriteHeldDecks();
            outcomes[scoped].back().rows = Rows();
            Access::EndRunScope(S());
            Engine().Rollback();
        }
        return {outcomes[0], outcomes[1]};
    }

    // A deck row as given, whatever its values' types.
    static void Row(const QVariant& position, const QVariant& item, const QVariant& category = 1)
    {
        Exec("INSERT INTO SongDeck (Category, Position, ItemNumber) VALUES (?, ?, ?)", {category, position, item});
    }
    // Songs of category 1 with cards; each played at the hour given (none: never).
    static void Songs(int32_t first, int32_t last, std::optional<int> playedAt = std::nullopt,
                      const QVariant& throwPercent = QVariant())
    {
        for (int32_t n = first; n <= last; ++n) {
            AddSong({.ItemNumber = n, .Category = 1});
            Exec("UPDATE Songs SET Throw = ? WHERE ItemNumber = ?", {throwPercent, n});
            if (playedAt)
                AddPlay("SongHistory", n, At(2024, 3, 6, *playedAt, 0), 700 + n);
        }
    }
    static void Collection(int32_t number, int32_t flags, std::initializer_list<int32_t> members)
    {
        QStringList fields{"CollectionNumber", "Category", "Flags", "LastItemScheduledIndex"};
        QVariantList values{number, 1, flags, 0};
        int slot = 0;
        for (const int32_t member : members) {
            fields << QString("ItemNumber%1").arg(++slot);
            values << member;
        }
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << "?";
        Exec(QString("INSERT INTO SongCollections (%1) VALUES (%2)").arg(fields.join(", "), marks.join(", ")), values);
    }
};

TEST_F(DeckWalkTest, ARunScopeWalksAsTheCursorDoes)
{
    const Case cases[] = {
        {"missing cards, junk rows, ties and throws before the song that passes",
         [] {
             Songs(1, 8, 9, 40); // thrown at 40 %
             Songs(9, 10, 9);    // thrown to the bottom (no Throw)
             Songs(11, 12, 5);   // fail the guide only
             Songs(13, 30);      // pass
             Row(1, 90);         // no card
             Row(2, 0);          // junk
             Row(5, 1);
             Row(5, 2); // a tie
             Row(6, 11);
             Row(6, 9);
             Row(7, 3);
             Row(8, 4);
             Row(8, 12);
             Row(8, 5);
             Row(9, 10);
             Row(12, 13);
             for (int i = 14; i <= 30; ++i)
                 Row(i * 5, i);
         }},
        {"rows sharing a position: the walk takes the first of them only",
         [] {
             Songs(1, 3, 9);
             Songs(4, 20);
             Row(5, 1);
             Row(5, 4);
             Row(6, 2);
             Row(6, 5);
             Row(6, 6);
             Row(7, 3);
             Row(7, 7);
             for (int i = 8; i <= 20; ++i)
                 Row(i * 5, i);
         }},
        {"the song that passes only at level 0",
         [] {
             Songs(1, 6, 5);
             Songs(7, 20, 9, 0);
             for (int i = 1; i <= 6; ++i)
                 Row(i, i);
             for (int i = 7; i <= 20; ++i)
                 Row(i * 10, i);
         }},
        {"nothing passes within the depth",
         [] {
             Songs(1, 20, 9, 70);
             for (int i = 1; i <= 20; ++i)
                 Row(i * 5, i);
         }},
        {"the rows end before the depth",
         [] {
             Songs(1, 6, 9);
             for (int i = 1; i <= 6; ++i)
                 Row(i * 5, i);
             for (int i = 7; i <= 20; ++i)
                 Row(i <= 12 ? QVariant(0) : QVariant(), 100 + i); // outside the walk, counted in the deck
         }},
        {"collections: empty, gone, refused and passing",
         [] {
             Songs(1, 4, 9);
             Songs(5, 20);
             Collection(3, 0, {});
             Collection(5, 0, {1});
             Collection(6, 1, {2, 3, 5});
             Row(1, -3);
             Row(2, -4); // no such collection: the row goes
             Row(3, -5);
             Row(4, 4);
             Row(5, -6);
             for (int i = 6; i <= 20; ++i)
                 Row(i * 5, i);
         }},
        {"positions with fractions, as text and past 32 bits",
         [] {
             Songs(1, 20, 9, 50);
             Songs(21, 22);
             Row(1, 1);
             Row(2.5, 2);
             Row(3, 3);
             Row(3.5, 4);
             Row(4, 5);
             Row("six", 6);
             for (int i = 7; i <= 18; ++i)
                 Row(i * 5, i);
             Row(qint64(5000000000), 19);
             Row(200, 21);
         }},
        {"item numbers with fractions and past 32 bits",
         [] {
             Songs(1, 20, 9);
             Songs(21, 22);
             Row(1, 1);
             Row(2, 2.5);
             Row(3, 3);
             Row(4, qint64(4294967297));
             for (int i = 5; i <= 20; ++i)
                 Row(i * 5, i);
             Row(150, 21);
         }},
        {"the first row passes",
         [] {
             Songs(1, 10);
             for (int i = 1; i <= 10; ++i)
                 Row(i * 5, i);
         }},
    };
    for (const Case& c : cases) {
        const auto [byCursor, scoped] = Both(c.prepare);
        EXPECT_EQ(scoped, byCursor) << c.what;
    }
}

// Within a run scope the walks read the deck rows the run holds in memory, a part at a time from
// each category's top; the run's throws (within the rows held and past them, an item without a
// row given one), a gone collection's row deleted and rows sharing a position at a part's edge
// keep them as the table has them: slot after slot the walks choose, refuse, throw and count as
// the walks outside a run scope, which read every row afresh.
TEST_F(DeckWalkTest, SlotAfterSlotTheHeldRowsWalkAsTheTable)
{
    const Case cases[] = {
        {"throws within the rows held and past them",
         [] {
             for (int32_t n = 1; n <= 150; ++n) {
                 AddSong({.ItemNumber = n, .Category = 1});
                 Exec("UPDATE Songs SET Throw = ? WHERE ItemNumber = ?", {n % 3 == 0 ? 90 : 10 + n % 20, n});
                 if (n % 7 == 0)
                     AddPlay("SongHistory", n, At(2024, 3, 6, 9, 0), 700 + n); // refused, thrown at random
                 Row(n * 5, n);
             }
         }},
        {"rows sharing a position at a part's edge, and more than a part at one position",
         [] {
             Songs(1, 200, std::nullopt, 15);
             for (int32_t n = 1; n <= 60; ++n)
                 Row(n, n);
             for (int32_t n = 61; n <= 90; ++n)
                 Row(61, n);
             for (int32_t n = 91; n <= 170; ++n)
                 Row(100, n);
             for (int32_t n = 171; n <= 200; ++n)
                 Row(n, n);
         }},
        {"a gone collection's row, and a throw of a song that has no row",
         [] {
             Songs(1, 90, 9, 20);
             Songs(91, 100, std::nullopt, 20);
             Collection(5, 0, {95});
             Row(1, -4); // no such collection: the row goes
             Row(2, -5);
             for (int32_t n = 1; n <= 90; ++n)
                 Row(2 + n, n);
             for (int32_t n = 91; n <= 100; ++n)
                 if (n != 95)
                     Row(100 + n, n);
         }},
    };
    for (const Case& c : cases)
        for (const int release : {0, 7}) {
            const auto [byCursor, scoped] = SlotAfterSlot(c.prepare, 40, release);
            ASSERT_EQ(scoped.size(), byCursor.size()) << c.what;
            for (size_t n = 0; n < scoped.size(); ++n)
                EXPECT_EQ(scoped[n], byCursor[n]) << c.what << ", slot " << n << (release ? ", rows given back" : "");
        }
}

} // namespace
