// The moves within a deck and the times-tested counters through the statements a scheduling run
// keeps give the same rows, settings, failures and reports as the row-at-a-time code.

#include "DecksTestSupport.h"

#include "platform/vbrt/Err.h"

#include <functional>

using namespace deckstest;

namespace {

// Runs one step twice on identical rows, first through the table cursors and then through kept
// statements, and compares all it left behind. Both does the two runs and fills an Outcome for
// each; the row helpers write the starting data from inside its transaction. The cursor run is the
// reference, so a test states no expected rows of its own and a difference means the two ways have
// parted.
class DeckKeptStatementsTest : public DeckTest {
protected:
    // What a step left behind.
    struct Outcome {
        QStringList rows; // every row of both decks and of the settings, values quoted with their types
        int32_t result = 0;
        int32_t raised = 0; // the number of the error the step raised
        int32_t pending = 0;
        QString description;
        QStringList reports;   // the failures kept while the transaction was open
        QStringList refreshes; // the deck windows asked to show themselves again
        QStringList boxes;
        // Being defaulted, it compares each field, so a field added to Outcome is compared without
        // further work. PrintTo has to be extended by hand for it to show in a failure.
        bool operator==(const Outcome&) const = default;
        // GoogleTest finds this friend by argument-dependent lookup and uses it to print both
        // sides of a failed EXPECT_EQ.
        friend void PrintTo(const Outcome& o, std::ostream* os)
        {
            *os << "result " << o.result << ", raised " << o.raised << ", pending " << o.pending << " "
                << o.description.toStdString() << "\nreports: " << o.reports.join(" / ").toStdString()
                << "\nrefreshes: " << o.refreshes.join(" / ").toStdString()
                << "\nboxes: " << o.boxes.join(" / ").toStdString() << "\n"
                << o.rows.join("\n").toStdString();
        }
    };

    // quote() keeps 5, '5' and NULL apart, which plain text would not. The rowid is listed so that
    // a row deleted and written again differs from one updated in place, and ordering by it makes
    // the lists comparable.
    QStringList Rows()
    {
        QStringList rows;
        for (const char* sql :
             {"SELECT 'SongDeck', rowid, quote(Category), quote(Position), quote(ItemNumber), quote(CurTimesTested), "
              "quote(AvgTimesTestedBeforeSchedule), quote(NumTimesInAverage) FROM SongDeck ORDER BY rowid",
              "SELECT 'LinkDeck', rowid, quote(Category), quote(Position), quote(ItemNumber), quote(CurTimesTested), "
              "quote(AvgTimesTestedBeforeSchedule), quote(NumTimesInAverage) FROM LinkDeck ORDER BY rowid",
              "SELECT 'Settings', rowid, quote(Item), quote(Value) FROM Settings ORDER BY rowid"}) {
            jet::Statement s = db.SVDatabase->Prepare(QString::fromLatin1(sql));
            while (s.Step()) {
                QStringList values;
                for (int i = 0; i < s.ColumnCount(); ++i)
                    values << s.ColumnText(i);
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }

    // Runs the step on the rows that prepare writes, first row at a time and then through kept
    // statements (holding what they can in memory with inMemory, as a run does), each time inside
    // a transaction (as a scheduling run does) rolled back after.
    std::pair<Outcome, Outcome> Both(const std::function<void()>& prepare, const std::function<int32_t()>& step,
                                     bool inMemory = false)
    {
        Outcome outcomes[2];
        // Pass 0 keeps no statements and so goes through the cursors; pass 1 keeps them.
        for (int kept = 0; kept < 2; ++kept) {
            Outcome& o = outcomes[kept];
            db.DeckWindowsRefresher = [&o](bool links, int16_t c1, int16_t c2, int16_t c3) {
                o.refreshes << QString("%1 %2 %3 %4").arg(links ? "links" : "songs").arg(c1).arg(c2).arg(c3);
            };
            // Opened before prepare, so that the rollback also removes the prepared rows and any
            // triggers, and the second pass starts from the same tables as the first.
            db.SVDatabase->BeginTrans();
            prepare();
            // A step may place an entry at random. The same seed before each pass makes both draw
            // the same numbers.
            db.Random().Seed(7);
            // Declared outside the condition because the set is only kept while somebody holds it;
            // it has to outlive the step.
            std::shared_ptr<clsSVDatabase::DeckStatements> statements;
            if (kept == 1)
                statements = db.KeepDeckStatements(inMemory);
            // An error left pending from before: what the step does with it is compared too.
            vbrt::Err().Set(5, "earlier");
            try {
                o.result = step();
            } catch (const vbrt::VbError& e) {
                o.raised = e.number();
            }
            // Taken right after the step, before the queries in Rows and the rollback get a chance
            // to touch the error state.
            o.pending = vbrt::Err().Number;
            o.description = vbrt::Err().Description;
            // Read inside the transaction and with the set still held, so with inMemory the step
            // itself must have brought its changes into the tables.
            o.rows = Rows();
            statements.reset();
            db.SVDatabase->Rollback();
            // Reports outlive the rollback. Collecting them in each pass also keeps those of the
            // first from turning up in the second.
            db.ShowPendingDeckReports(
                [&o](const QString& text, int32_t item) { o.reports << QString("%1: %2").arg(item).arg(text); });
            o.boxes = Boxes();
        }
        return {outcomes[0], outcomes[1]};
    }

    // Category 3: entries 1..20 at 5, 10, ..., 100, last position 100; category 4 follows.
    void SquashedDeck(bool links)
    {
        // Item i stands at 5 * i, so a position in a failure leads straight to its item: 35 is
        // item 7.
        for (int32_t i = 1; i <= 20; ++i)
            AddRow(links, 3, 5 * i, i);
        PutSetting(LastKey(links, 3), "100");
        AddRow(links, 4, 5, 500);
    }
    // Items 9 and 10 in category 1, item 10's counters as given and its writes refused with
    // refused.
    void CounterRows(bool links, const QVariantList& counters, bool refused)
    {
        AddRow(links, 1, 5, 9);
        AddRow(links, 1, 10, 10);
        Sql(QStringLiteral("UPDATE %1 SET CurTimesTested = ?, AvgTimesTestedBeforeSchedule = ?, "
                           "NumTimesInAverage = ? WHERE ItemNumber = 10")
                .arg(DeckTable(links)),
            counters);
        // The refusal comes last, as it would otherwise stop the UPDATE above that prepares the
        // counters.
        if (refused)
            RefuseUpdatesOf(links, 10);
    }
    // A row written as given, whatever its values' types.
    void RawRow(bool links, const QVariant& category, const QVariant& position, const QVariant& item)
    {
        // The values are bound with the types they have. SQLite columns can hold fractions or
        // words where numbers are usual, and such rows are what the callers want.
        Sql(QStringLiteral("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)").arg(DeckTable(links)),
            {category, position, item});
    }
};

// Each case moves one entry, and the kept statements must match the cursors down to value types,
// pending error, refreshes and reports. The labels tell what makes a case special; the outcome
// itself comes from the cursor run and is not spelled out.
TEST_F(DeckKeptStatementsTest, ThrowsGiveWhatTheCursorsGive)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool links;
        int16_t category;
        int32_t item;
        int16_t percentage;
    };
    const auto squashed = [this] { SquashedDeck(false); };
    // Category 2 with the entries given, a stored last position, item 77 at 0 (outside the walk)
    // and, unless alone, a row of category 3 after it.
    const auto deck2 = [this](const QVector<Entry>& entries, const char* last, bool alone = false) {
        // The returned function runs later, twice, when deck2's parameters are gone, so it
        // captures them by value.
        return [=, this] {
            AddDeck(false, 2, entries);
            // The row of category 3 gives a walk down the deck a next category to stop at. Without
            // it the walk meets the end of the table, which is a separate ending.
            if (!alone)
                AddRow(false, 3, 1, 900);
            PutSetting(LastKey(false, 2), QString::fromLatin1(last));
            AddRow(false, 2, 0, 77);
        };
    };
    const QVector<Entry> run{{1, 5}, {2, 50}, {3, 55}, {4, 56}, {5, 57}, {6, 60}, {7, 100}};
    // The target lies 5 past the given share of the last position. With a last position of 100, 50
    // % aims at 55, where item 11 stands, 95 % at the bottom entry's 100, and 100 % at 105, below
    // the deck.
    const Case cases[] = {
        {"100 % goes below the bottom", squashed, false, 3, 7, 100},
        {"50 % is held: the middle of the gap below", squashed, false, 3, 7, 50},
        {"0 % is raised to 1", squashed, false, 3, 7, 0},
        {"a negative percentage", squashed, false, 3, 7, -20},
        {"95 % lands on the bottom entry", squashed, false, 3, 7, 95},
        {"1 % gives a free position", squashed, false, 3, 7, 1},
        {"45 %: held, held, then a gap", squashed, false, 3, 7, 45},
        {"above 100 %", squashed, false, 3, 7, 150},
        {"to where the entry stands", squashed, false, 3, 11, 50},
        {"the bottom entry itself", squashed, false, 3, 20, 100},
        {"a link collection entry",
         [this] {
             SquashedDeck(true);
             // Collections are link entries with negative numbers, here -3 in place of 3, so the
             // entry has to be found by a number below zero.
             Sql("UPDATE LinkDeck SET ItemNumber = -3 WHERE ItemNumber = 3");
         },
         true, 3, -3, 100},
        {"a link deck, held target", [this] { SquashedDeck(true); }, true, 3, 4, 50},
        {"a run of consecutive positions", deck2(run, "100"), false, 2, 77, 50},
        {"the bottom entry of the deck", deck2({{1, 5}, {2, 100}}, "100"), false, 2, 77, 95},
        {"the last entry of the whole table", deck2({{1, 5}, {2, 100}}, "100", true), false, 2, 77, 95},
        {"a run to the end of the whole table", deck2({{1, 5}, {2, 99}, {3, 100}}, "100", true), false, 2, 77, 95},
        {"a last position lagging behind the bottom", deck2({{1, 5}, {2, 50}, {3, 100}}, "90"), false, 2, 77, 105},
        {"the top at 30", deck2({{1, 30}, {2, 40}}, "40"), false, 2, 77, 0},
        {"the top at 6", deck2({{1, 6}, {2, 40}}, "40"), false, 2, 77, 0},
        {"the top at 1 with 1 and 2 held", deck2({{8, 1}, {9, 2}, {1, 5}, {2, 40}}, "40"), false, 2, 77, 0},
        {"entries sharing positions below the target",
         deck2({{1, 5}, {2, 50}, {3, 50}, {4, 51}, {5, 51}, {6, 52}, {7, 60}}, "60"), false, 2, 77, 82},
        {"an empty stored last position", deck2({{1, 5}, {2, 10}}, ""), false, 2, 77, 100},
        {"a last position that is no number", deck2({{1, 5}, {2, 10}}, "ten"), false, 2, 77, 100},
        {"a last position with a fraction", deck2({{1, 5}, {2, 10}}, "57.6"), false, 2, 77, 100},
        {"a last position with a sign", deck2({{1, 5}, {2, 10}}, "+20"), false, 2, 77, 100},
        {"a last position of many digits", deck2({{1, 5}, {2, 10}}, "0000000000020"), false, 2, 77, 100},
        {"a last position past 32 bits", deck2({{1, 5}, {2, 10}}, "99999999999"), false, 2, 77, 100},
        {"a target past 32 bits", deck2({{1, 5}, {2, 10}}, "2147483647"), false, 2, 77, 100},
        {"no stored last position",
         [this] {
             // No last position is stored here, which is a different state from the empty and the
             // Null one in the cases around it.
             AddDeck(false, 2, {{1, 5}, {2, 10}});
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 100},
        {"a Null stored last position",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 10}});
             AddRow(false, 2, 0, 77);
             Sql("INSERT INTO Settings (Item, Value) VALUES (?, NULL)", {LastKey(false, 2)});
         },
         false, 2, 77, 100},
        {"a deck of one row", deck2({{1, 5}}, "5"), false, 2, 1, 100},
        {"an empty deck, the entry in another category's",
         [this] {
             // Category 3 has no rows, while item 500 has its entry in category 4: the deck walked
             // and the deck holding the entry are not the same.
             AddRow(false, 4, 5, 500);
             AddRow(false, 4, 10, 501);
         },
         false, 3, 500, 50},
        {"an empty deck at the end of the table", [this] { AddRow(false, 2, 5, 500); }, false, 3, 500, 0},
        {"an item without an entry is placed at random", squashed, false, 3, 40, 100},
        {"number 0 without an entry", squashed, false, 3, 0, 50},
        {"a position with a fraction on the way",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 50}, {3, 100}});
             // Lies between the whole positions 50 and 51, so it follows the held 50 in the walk
             // without being a whole number itself.
             RawRow(false, 2, 50.5, 4);
             PutSetting(LastKey(false, 2), "100");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 45},
        {"a fraction that rounds back to the held target",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 50}, {3, 100}});
             // Comes after 50 in order but rounds to 50, so comparing rounded and stored values
             // gives different answers about whether the position is held.
             RawRow(false, 2, 50.4, 4);
             PutSetting(LastKey(false, 2), "100");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 45},
        {"a top with a fraction",
         [this] {
             RawRow(false, 2, 2.5, 4);
             AddDeck(false, 2, {{1, 5}, {2, 50}});
             PutSetting(LastKey(false, 2), "50");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 0},
        {"a position stored as text",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 50}, {3, 51}});
             // SQLite sorts text after all numbers, so this row ends up at the bottom of the deck
             // although it has no usable position.
             RawRow(false, 2, "fifty", 4);
             PutSetting(LastKey(false, 2), "51");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 45},
        {"a position past 32 bits",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 50}});
             // Needs more than 32 bits, so it must be bound as a 64-bit value; it sorts below the
             // ordinary entries of the deck.
             RawRow(false, 2, qint64(5000000000), 4);
             PutSetting(LastKey(false, 2), "100");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 45},
        {"a later category with a fraction",
         [this] {
             // Greater than 2 and therefore sorted as a later category, yet 2 once rounded. The
             // deck asked for has no row that equals 2 exactly.
             RawRow(false, 2.2, 5, 4);
             AddRow(false, 4, 5, 500);
         },
         false, 2, 500, 50},
        {"a later category stored as text",
         [this] {
             // Text sorts after numbers, so this is the row met when looking for category 2 or
             // later; item 500 itself stands in category 1.
             RawRow(false, "pop", 5, 4);
             AddRow(false, 1, 5, 500);
         },
         false, 2, 500, 50},
        {"a later category past 32 bits",
         [this] {
             // 4294967298 is 2^32 + 2, so cutting it to 32 bits would give 2, the very category
             // asked for.
             RawRow(false, qint64(4294967298), 5, 4);
             AddRow(false, 1, 5, 500);
         },
         false, 2, 500, 50},
        {"a held run ending at a later category with a fraction",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 10}});
             // The row right after the deck's last entry has a category that rounds to 2, so the
             // end of the held run depends on how that category is read.
             RawRow(false, 2.4, 1, 4);
             PutSetting(LastKey(false, 2), "10");
             AddRow(false, 2, 0, 77);
         },
         false, 2, 77, 95},
        {"a refused write of the entry",
         [this] {
             SquashedDeck(false);
             RefuseUpdatesOf(false, 7);
         },
         false, 3, 7, 100},
        {"a refused write of the last position",
         [this] {
             SquashedDeck(false);
             // SquashedDeck has stored a last position already, so writing the new one is an
             // UPDATE. The next case stores none and therefore refuses the INSERT instead.
             Sql("CREATE TRIGGER refuse_settings BEFORE UPDATE ON Settings BEGIN SELECT RAISE(ABORT, 'refused'); "
                 "END");
         },
         false, 3, 7, 100},
        {"a refused new last position",
         [this] {
             AddDeck(false, 2, {{1, 5}, {2, 10}});
             AddRow(false, 2, 0, 77);
             Sql("CREATE TRIGGER refuse_settings BEFORE INSERT ON Settings BEGIN SELECT RAISE(ABORT, 'refused'); "
                 "END");
         },
         false, 2, 77, 100},
    };
    for (const Case& c : cases) {
        const auto [byCursor, kept] = Both(c.prepare, [&] {
            c.links ? db.MoveItemInLinkDeck(c.category, c.item, c.percentage, true)
                    : db.MoveItemInSongDeck(c.category, c.item, c.percentage, true);
            // The moves hand back no number to compare, so the result is a constant and failures
            // show in the other fields of Outcome.
            return 0;
        });
        EXPECT_EQ(kept, byCursor) << c.what;
    }
}

TEST_F(DeckKeptStatementsTest, ThrowsInARowGiveWhatTheCursorsGive)
{
    // Many throws after each other: the last positions and gaps they leave are those of the cursors.
    const auto [byCursor, kept] = Both([this] { SquashedDeck(false); },
                                       [&] {
                                           const int16_t percentages[] = {100, 50, 45, 0, 95, 50, 50, 1, 100, 45};
                                           int32_t item = 1;
                                           for (int round = 0; round < 4; ++round)
                                               for (const int16_t p : percentages) {
                                                   db.MoveItemInSongDeck(3, item, p, false);
                                                   // Goes 1..20 and round again. Ten percentages in
                                                   // four rounds make 40 throws, so each entry is
                                                   // thrown twice, the second time with the same
                                                   // percentage but from a deck that has changed.
                                                   item = item % 20 + 1;
                                               }
                                           return 0;
                                       });
    EXPECT_EQ(kept, byCursor);
}

// A run's throws held in memory and then the squashes at its end (links first, as a run does):
// the squash renumbers the moved rows from what is held, without writing them first, and the
// rows, settings and reports are those of throwing and squashing through the cursors.
TEST_F(DeckKeptStatementsTest, HeldThrowsThenTheSquashGiveWhatTheCursorsGive)
{
    // The category is the one thrown in, and 3 unless a case names another.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int16_t category = 3;
    };
    const Case cases[] = {
        {"squashed decks", [this] { SquashedDeck(false), SquashedDeck(true); }},
        {"a row without an item number in the thrown deck",
         [this] { SquashedDeck(false), SquashedDeck(true), RawRow(false, 3, 300, {}); }},
        {"a position below the deck that is not a whole number",
         [this] { SquashedDeck(false), SquashedDeck(true), RawRow(false, 3, 0.5, 77); }},
        {"a negative position", [this] { SquashedDeck(false), SquashedDeck(true), RawRow(true, 3, -5, 78); }},
        {"a row of the thrown deck whose writes are refused",
         [this] { SquashedDeck(false), SquashedDeck(true), RefuseUpdatesOf(false, 20); }},
        {"a deck large enough to be renumbered in one go",
         [this] {
             // 400 entries 10 apart, so the squash has to move nearly all of them, unlike the 20
             // rows already standing 5 apart.
             for (int32_t i = 1; i <= 400; ++i)
                 AddRow(false, 3, 10 * i, i);
             PutSetting(LastKey(false, 3), "4000");
             SquashedDeck(true);
         }},
        {"a category past those the squash renumbers",
         [this] {
             // Both decks use category 40, whose held moves no renumbering picks up; they must
             // still reach the tables. The row in category 3 leaves the squash something to work
             // on.
             for (int32_t i = 1; i <= 20; ++i)
                 AddRow(false, 40, 5 * i, i), AddRow(true, 40, 5 * i, i);
             PutSetting(LastKey(false, 40), "100"), PutSetting(LastKey(true, 40), "100");
             AddRow(false, 3, 5, 30);
         },
         40},
    };
    // With release, the held rows are given back midway (the moves stay held), as after a run's
    // passes: the throws after it write what is held first.
    for (const Case& c : cases)
        for (const bool release : {false, true}) {
            const auto [byCursor, held] = Both(
                c.prepare,
                [&] {
                    const int16_t percentages[] = {100, 50, 45, 0, 95, 50, 50, 1, 100, 45};
                    for (int32_t item = 1; item <= 10; ++item) {
                        db.MoveItemInSongDeck(c.category, item, percentages[item - 1], false);
                        // Links go in the opposite order, item 10 first, so the two decks receive
                        // different moves and mixing up their held rows would show.
                        db.MoveItemInLinkDeck(c.category, 11 - item, percentages[item - 1], false);
                        // After six throws in each deck, leaving four more to run once the rows
                        // have been given back. The cursor pass makes the same call with no
                        // statements kept.
                        if (release && item == 6)
                            db.ReleaseHeldDeckRows();
                    }
                    if (release)
                        db.ReleaseHeldDeckRows();
                    // Nothing calls WriteHeldDecks here, yet the tables are read next, so the two
                    // squashes have to leave in them all that the throws held.
                    db.SquashLinkDecksPositions(true);
                    db.SquashSongDecksPositions(true);
                    return 0;
                },
                true);
            EXPECT_EQ(held, byCursor) << c.what << (release ? ", the rows given back" : "");
        }
}

namespace {

// Counters of item 10's row as stored before a count.
struct CounterCase {
    const char* what;
    QVariant current, average, count;
    bool refused = false;  // its writes are refused
    // For such a case the counts reach the table at once even while statements are held, so checks
    // that nothing has been written yet do not apply.
    bool byCursor = false; // values the kept statements leave to the cursor
};

const std::vector<CounterCase>& counterCases()
{
    const QVariant null;
    // The values sit at the edges of the arithmetic. 2147483647 has no room for one more in 32
    // bits, and 4294967297 is 2^32 + 1, which would pass for 1 if cut short. The rounding pair has
    // one case that must go down to the even number and one that must go up.
    static const std::vector<CounterCase> cases = {
        {"all Null", null, null, null},
        {"a count and an average", 5, 3, 4},
        {"a count of 0 left by the last scheduling", 0, 2, 2},
        {"an average of 0", 7, 0, 9},
        {"no count", null, 5, null},
        {"a negative count", 2, 3, -4},
        {"the count past 100", 1, 2, 100},
        {"rounding to even", 2, 2, 1},
        {"rounding up to even", 3, 3, 1},
        {"a current count at the top of 32 bits", 2147483647, 5, 1},
        {"an average past 32 bits after the fold", 2147483647, 2147483647, 1},
        {"a count at the top of 32 bits", 1, 1, 2147483647},
        {"counters with fractions", 2.5, 3.5, 1.5, false, true},
        {"counters stored as text", "two", "3", "x", false, true},
        {"counters past 32 bits", qint64(5000000000), qint64(-5000000000), qint64(4294967297), false, true},
        {"a refused write", 3, 2, 1, true},
    };
    return cases;
}

} // namespace

TEST_F(DeckKeptStatementsTest, CountersGiveWhatTheCursorsGive)
{
    // Songs and links, the increase and the average, and 16 stored states: 64 comparisons, each
    // with its own two passes.
    for (const bool links : {false, true})
        for (const bool average : {false, true})
            for (const CounterCase& c : counterCases()) {
                const auto [byCursor, kept] = Both(
                    [&] {
                        CounterRows(links, {c.current, c.average, c.count}, c.refused);
                    },
                    [&] {
                        // Unlike the moves, these calls return a number, so it takes part in the
                        // comparison through Outcome's result.
                        return average ? db.UpdateAverageTimesTestedInDeck(links, 10)
                                       : db.IncreaseTimesTestedInDeck(links, 10);
                    });
                EXPECT_EQ(kept, byCursor)
                    << c.what << (links ? " (links)" : " (songs)") << (average ? " average" : " increase");
            }
}

// A run's counts held in memory: the table keeps its rows until WriteHeldDecks, which leaves
// them as counting one at a time does; let go without it, nothing is written.
TEST_F(DeckKeptStatementsTest, HeldCountersGiveWhatTheCursorsGive)
{
    // Counts of items 10 (twice up, its average, up again), 9 (its average) and 11 (no row).
    const auto count = [this](bool links) {
        db.IncreaseTimesTestedInDeck(links, 10);
        db.IncreaseTimesTestedInDeck(links, 10);
        db.UpdateAverageTimesTestedInDeck(links, 9);
        db.UpdateAverageTimesTestedInDeck(links, 10);
        db.IncreaseTimesTestedInDeck(links, 11);
        // Only the last count's result is returned. It comes after the average has been taken, so
        // it depends on the counters held from all the earlier calls.
        return db.IncreaseTimesTestedInDeck(links, 10);
    };
    for (const bool links : {false, true})
        for (const CounterCase& c : counterCases()) {
            SCOPED_TRACE(std::string(c.what) + (links ? " (links)" : " (songs)"));
            QStringList rows[2];
            int32_t results[2] = {};
            // Counting through the cursors comes first and gives the reference rows. Both does not
            // fit here, as the tables must also be read between the counting and the writing.
            for (const bool held : {false, true}) {
                db.SVDatabase->BeginTrans();
                CounterRows(links, {c.current, c.average, c.count}, c.refused);
                const QStringList before = Rows();
                std::shared_ptr<clsSVDatabase::DeckStatements> statements;
                // Holds the counts, drops them, and then counts again below with a new set.
                // Anything the dropped set had left behind would make the second counting differ
                // from the reference.
                if (held && !c.byCursor) {
                    // Let go without being written: a run that fails.
                    statements = db.KeepDeckStatements(true);
                    count(links);
                    statements.reset();
                    EXPECT_EQ(Rows(), before) << "the counts let go are not written";
                }
                if (held)
                    statements = db.KeepDeckStatements(true);
                results[held ? 1 : 0] = count(links);
                if (held) {
                    if (!c.byCursor) {
                        EXPECT_EQ(Rows(), before) << "nothing is written before the counts are";
                    }
                    // Must come before the rows are read and before the set is let go, because
                    // letting go discards what is held.
                    db.WriteHeldDecks();
                }
                rows[held ? 1 : 0] = Rows();
                statements.reset();
                db.SVDatabase->Rollback();
            }
            EXPECT_EQ(rows[1], rows[0]);
            // A held count returns before its write is tried, so a refusal cannot show in its
            // result as it does with the cursor. The rows have to agree all the same.
            if (!c.refused) {
                EXPECT_EQ(results[1], results[0]) << "the count returned";
            }
        }
}

TEST_F(DeckKeptStatementsTest, CountersOfAMissingRowOrCursor)
{
    // One row, item 10 in the song deck: item 11 is missing there, and the link deck is empty.
    AddRow(false, 1, 5, 10);
    const std::shared_ptr<clsSVDatabase::DeckStatements> kept = db.KeepDeckStatements();
    vbrt::Err().Set(5, "earlier");
    EXPECT_EQ(db.IncreaseTimesTestedInDeck(false, 11), 0);
    EXPECT_EQ(db.UpdateAverageTimesTestedInDeck(true, 10), 0) << "the link deck has no such row";
    EXPECT_EQ(vbrt::Err().Number, 5) << "nothing found, nothing cleared, as the cursor leaves it";
    vbrt::Err().Clear();
    // The row for item 10 still exists, but without an open song cursor the kept statements must
    // do nothing, just as the cursor code could not.
    db.tbSongDeck.reset();
    EXPECT_EQ(db.IncreaseTimesTestedInDeck(false, 10), 0);
    EXPECT_EQ(db.UpdateAverageTimesTestedInDeck(false, 10), 0);
    // quote() turns Null into the word NULL, so this shows that the counter was never written, not
    // even as 0.
    EXPECT_EQ(Scalar("SELECT quote(CurTimesTested) FROM SongDeck"), QVariant("NULL"));
}

TEST_F(DeckKeptStatementsTest, TheKeptCountersMoveNoCursor)
{
    AddDeck(false, 1, {{10, 5}, {11, 10}, {12, 15}});
    const std::shared_ptr<clsSVDatabase::DeckStatements> kept = db.KeepDeckStatements();
    db.tbSongDeck->SetIndex("Position");
    // Puts the shared cursor on item 10, the first entry of category 1, under another index than
    // Main. Counting item 11 through the cursor would change both.
    db.tbSongDeck->Seek(">=", {1, 1});
    EXPECT_EQ(db.IncreaseTimesTestedInDeck(false, 11), 1);
    EXPECT_EQ(db.UpdateAverageTimesTestedInDeck(false, 11), 1);
    EXPECT_EQ(db.tbSongDeck->CurrentIndex(), "Position");
    EXPECT_EQ(db.tbSongDeck->Value("ItemNumber").toInt(), 10);
    // Reads as current 0, average 1, number 1: the increase made the current count 1, and the
    // average then took it over and reset it. In SQLite a Null in any of the three would make the
    // joined value Null.
    EXPECT_EQ(Scalar("SELECT CurTimesTested || AvgTimesTestedBeforeSchedule || NumTimesInAverage FROM SongDeck WHERE "
                     "ItemNumber = 11"),
              QVariant("011"));
}

TEST_F(DeckKeptStatementsTest, TheStatementsAreKeptForTheirOwnDatabaseOnly)
{
    std::shared_ptr<clsSVDatabase::DeckStatements> kept = db.KeepDeckStatements();
    // Callers share one set, so a nested call neither prepares a second one nor splits what is
    // held between two.
    EXPECT_EQ(db.KeepDeckStatements(), kept) << "one set while it is kept";
    SquashedDeck(false);
    db.MoveItemInSongDeck(3, 7, 100, false);
    // The last position was 100, so a throw to 100 % lands 5 below it, and 105 becomes the new
    // last position in this file.
    EXPECT_EQ(EntryOf(false, 7), std::make_pair(3, 105));

    // Another database opened while the set is still held: its moves do not use the set.
    const QString other = svtest::MakeStation(3.21f, "Other FM", "other.mdb");
    ASSERT_EQ(db.OpenSVDatabase(other, false), 0);
    // The same rows as in the first file, where item 7 has since been moved. A move that used the
    // old set would leave item 8 at 40 here, and one going by the old file's last position of 105
    // would give 110.
    SquashedDeck(false);
    db.MoveItemInSongDeck(3, 8, 100, false);
    EXPECT_EQ(EntryOf(false, 8), std::make_pair(3, 105));
    EXPECT_EQ(db.GetLastSongPosition(3), 105);
    // While the old set is still held, asking again must give a new one for the database now open,
    // not the set of the first file.
    EXPECT_NE(db.KeepDeckStatements(), kept);

    // Let go, the set holds the closed file no longer.
    kept.reset();
    db.CloseSVDatabase();
    EXPECT_FALSE(jet::DatabaseInUse(path));
}

} // namespace
