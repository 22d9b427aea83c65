// The run's in-memory play index must answer every look-up exactly as the history statements do.

#include "app/scheduling/PlayIndex.h"
#include "platform/jet/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

// The look-ups the history rules run on a table when no index covers the time.
std::optional<PlayIndex::Play> statementAnswer(jet::Database& db, int32_t item, double when, bool before)
{
    jet::Statement s = db.Prepare(
        before ? QStringLiteral("SELECT Scheduled, Reference FROM \"Plays\" WHERE ItemNumber = ?1 AND Scheduled <= ?2 "
                                "AND Scheduled >= -657435 ORDER BY Scheduled DESC, rowid DESC LIMIT 1")
               : QStringLiteral("SELECT Scheduled, Reference FROM \"Plays\" WHERE ItemNumber = ?1 AND Scheduled >= ?2 "
                                "AND Scheduled <= 2958466 ORDER BY Scheduled ASC, rowid ASC LIMIT 1"));
    s.Bind(1, qint64(item));
    s.Bind(2, when);
    if (!s.Step())
        return std::nullopt;
    const qint64 reference = s.ColumnIsNull(1) ? 0 : s.ColumnInt64(1);
    return PlayIndex::Play{s.ColumnDouble(0), int32_t(std::clamp<qint64>(reference, std::numeric_limits<int32_t>::min(),
                                                                         std::numeric_limits<int32_t>::max()))};
}

class PlayIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_db = jet::CreateDatabase(m_folder.filePath(QStringLiteral("plays.mdb")));
        // No unique index, so that plays at the same time can be told apart only by their rowid.
        m_db->Execute(QStringLiteral("CREATE TABLE \"Plays\" (ItemNumber INTEGER, Scheduled REAL, Reference INTEGER)"));
        m_db->Execute(QStringLiteral("CREATE INDEX \"Plays.Main\" ON \"Plays\" (ItemNumber, Scheduled)"));
    }

    void add(const QVariant& item, const QVariant& scheduled, const QVariant& reference)
    {
        m_db->Execute(QStringLiteral("INSERT INTO \"Plays\" (ItemNumber, Scheduled, Reference) VALUES (?, ?, ?)"),
                      {item, scheduled, reference});
    }

    // Every item and a grid of times, both directions, the index against the statements.
    void expectSameAnswers(PlayIndex& index, const QList<double>& times)
    {
        for (const int32_t item : {1, 2, 3, 4, 5, 6, 7, 99}) {
            for (const double when : times) {
                if (!index.Covers(when))
                    continue;
                for (const bool before : {true, false}) {
                    const std::optional<PlayIndex::Play> expected = statementAnswer(*m_db, item, when, before);
                    const std::optional<PlayIndex::Play> got =
                        before ? index.AtOrBefore(item, when) : index.AtOrAfter(item, when);
                    ASSERT_EQ(got.has_value(), expected.has_value())
                        << "item " << item << " at " << when << (before ? " before" : " after");
                    if (got) {
                        EXPECT_EQ(got->Scheduled, expected->Scheduled) << "item " << item << " at " << when;
                        EXPECT_EQ(got->Reference, expected->Reference) << "item " << item << " at " << when;
                    }
                }
            }
        }
    }

    QTemporaryDir m_folder;
    jet::DatabasePtr m_db;
};

const double kFirst = 45000.0;

QList<double> gridAround(const QList<double>& points)
{
    QList<double> times;
    for (const double p : points)
        for (const double d : {-0.5, -1e-9, 0.0, 1e-9, 0.25})
            times << p + d;
    return times;
}

TEST_F(PlayIndexTest, AnswersAsTheStatementsDo)
{
    add(1, 44900.5, 10);  // before the first date: the item's earlier play
    add(1, 44950.25, 11); // also before, later
    add(1, 45000.0, 12);  // on the first date itself
    add(1, 45001.5, 13);
    add(1, 45001.5, 14);                      // the same time again: the higher rowid comes first going back
    add(1, 45003.75, QVariant());             // a Null reference reads as 0
    add(2, 44000.0, 20);                      // only before the first date
    add(3, 45002.0, 30);                      // only after it
    add(4, QStringLiteral("not a date"), 40); // never a play
    add(4, 45002.5, 41);
    add(5, 2958467.0, 50);                 // past the last date: never a play
    add(5, -657436.0, 51);                 // before the first date the runtime knows: never a play
    add(5, 45004.0, qint64(1) << 40);      // a reference beyond 32 bits is clamped
    add(6.5, 45002.0, 60);                 // not a whole item number
    add(QStringLiteral("7"), 45002.0, 70); // a text that the column makes a number
    add(QVariant(), 45002.0, 80);

    PlayIndex index(*m_db, QStringLiteral("Plays"), kFirst);
    EXPECT_FALSE(index.Covers(kFirst - 1e-9));
    EXPECT_TRUE(index.Covers(kFirst));
    EXPECT_FALSE(index.Covers(2958466.5));
    expectSameAnswers(index, gridAround({kFirst, 45001.5, 45002.0, 45002.5, 45003.75, 45004.0, 46000.0}));
}

TEST_F(PlayIndexTest, FollowsThePlaysTheRunWrites)
{
    add(1, 44990.0, 10);
    add(1, 45002.0, 11);
    PlayIndex index(*m_db, QStringLiteral("Plays"), kFirst);
    const QList<double> times = gridAround({kFirst, 45001.0, 45002.0, 45003.0});
    expectSameAnswers(index, times); // the earlier play of item 1 is now read and held

    struct Write {
        int32_t item;
        double scheduled;
        int32_t reference;
    };
    // New plays in the covered span, one before an earlier held answer, one for a new item,
    // and one at the time of a play the item already has (the writer adds nothing then).
    for (const Write& w : {Write{1, 45001.0, 15}, Write{1, 44995.0, 16}, Write{2, 45003.0, 20}}) {
        add(w.item, w.scheduled, w.reference);
        index.Added(w.item, w.scheduled, w.reference);
    }
    EXPECT_TRUE(index.Has(1, 45002.0));
    EXPECT_FALSE(index.Has(1, 45002.5));
    index.Added(1, 45002.0, 99);
    expectSameAnswers(index, times);
}

// Each item's plays are read the first time the run asks about it or writes one: a play written
// before the item was read must not hide the plays the table held, nor count twice.
TEST_F(PlayIndexTest, ReadsAnItemWhenFirstTouched)
{
    add(3, 44990.0, 30); // before the first date
    add(3, 45001.0, 31);
    add(4, 45001.0, 40);
    PlayIndex index(*m_db, QStringLiteral("Plays"), kFirst);
    // Rows written after the index was made, before anything was asked about their items.
    add(3, 45003.0, 32);
    index.Added(3, 45003.0, 32);
    add(5, 45002.0, 50);
    index.Added(5, 45002.0, 50);
    add(4, 44995.0, 41); // before the first date: the earlier play is read when asked
    index.Added(4, 44995.0, 41);
    index.Added(4, 45001.0, 49); // a time the item already has: the writer added nothing

    const std::optional<PlayIndex::Play> before = index.AtOrBefore(3, 45002.0);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->Scheduled, 45001.0);
    EXPECT_TRUE(index.Has(3, 45003.0));
    EXPECT_TRUE(index.Has(4, 45001.0));
    expectSameAnswers(index, gridAround({kFirst, 45001.0, 45002.0, 45003.0}));
}

} // namespace
