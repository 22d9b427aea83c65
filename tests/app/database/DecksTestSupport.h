#pragma once
// An open station database for the tests of the decks: rows of the deck tables, songs and links
// written straight into it, the decks read back in order, and a generator whose draws a test gives.

#include "SVDatabaseTestSupport.h"

#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"

#include <QVector>

#include <deque>
#include <ostream>
#include <utility>

namespace deckstest {

// One deck entry as a test sees it.
struct Entry {
    int32_t item = 0;
    int32_t position = 0;
    bool operator==(const Entry&) const = default;
};

inline void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{" << e.item << " @" << e.position << "}";
}

// Draws the numbers it is given, then those of its seed.
class ScriptedRandom : public RandomGenerator {
public:
    explicit ScriptedRandom(std::initializer_list<float> draws = {}) : RandomGenerator(1), m_draws(draws) {}
    void Give(float u) { m_draws.push_back(u); }
    float Next() override
    {
        ++drawn;
        if (m_draws.empty())
            return RandomGenerator::Next();
        const float u = m_draws.front();
        m_draws.pop_front();
        return u;
    }
    int drawn = 0;

private:
    std::deque<float> m_draws;
};

// A fresh station database, open, whose generator is seeded.
class DeckTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        path = svtest::MakeStation(3.21f);
        ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
        db.Random().Seed(20240601);
        Boxes();
    }
    void TearDown() override
    {
        db.CloseSVDatabase();
        svtest::StationTest::TearDown();
    }

    static const char* DeckTable(bool links) { return links ? "LinkDeck" : "SongDeck"; }

    void Sql(const QString& sql, const QVariantList& values = {}) { db.SVDatabase->Execute(sql, values); }

    void AddRow(bool links, int32_t category, const QVariant& position, int32_t item)
    {
        Sql(QStringLiteral("INSERT INTO %1 (Category, Position, ItemNumber) VALUES (?, ?, ?)").arg(DeckTable(links)),
            {category, position, item});
    }
    // A deck of entries (item, position).
    void AddDeck(bool links, int32_t category, const QVector<Entry>& entries)
    {
        for (const Entry& e : entries)
            AddRow(links, category, e.position, e.item);
    }
    void AddItem(bool links, int32_t item, const QVariant& category)
    {
        Sql(QStringLiteral("INSERT INTO %1 (ItemNumber, Category) VALUES (?, ?)").arg(links ? "Links" : "Songs"),
            {item, category});
    }

    // The deck of a category, top first.
    QVector<Entry> Deck(bool links, int32_t category)
    {
        QVector<Entry> entries;
        jet::RecordsetPtr rows = db.SVDatabase->OpenSnapshot(
            QStringLiteral("SELECT ItemNumber, Position FROM %1 WHERE Category = ? ORDER BY Position, ItemNumber")
                .arg(DeckTable(links)),
            {category});
        while (!rows->IsEOF()) {
            entries.push_back(Entry{rows->Value(0).toInt(), rows->Value(1).toInt()});
            rows->MoveNext();
        }
        rows->Close();
        return entries;
    }
    // The category and position of an item's entry; nothing when it has none.
    std::optional<std::pair<int32_t, int32_t>> EntryOf(bool links, int32_t item)
    {
        const QVariant category =
            Scalar(QStringLiteral("SELECT Category FROM %1 WHERE ItemNumber = ?").arg(DeckTable(links)), {item});
        if (!category.isValid())
            return std::nullopt;
        const QVariant position =
            Scalar(QStringLiteral("SELECT Position FROM %1 WHERE ItemNumber = ?").arg(DeckTable(links)), {item});
        return std::make_pair(category.toInt(), position.toInt());
    }
    QVariant Scalar(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rows = db.SVDatabase->OpenSnapshot(sql, values);
        QVariant v = rows->IsEOF() ? QVariant() : rows->Value(0);
        rows->Close();
        return v;
    }
    int RowCount(bool links) { return Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(DeckTable(links))).toInt(); }

    // The stored value of a setting; Null when there is no row.
    QVariant Setting(const QString& key) { return Scalar("SELECT Value FROM Settings WHERE Item = ?", {key}); }
    static QString LastKey(bool links, int category)
    {
        return QStringLiteral("%1.Category%2.LastPosition").arg(links ? "Link" : "Song").arg(category);
    }
    void PutSetting(const QString& key, const QString& value)
    {
        Sql("DELETE FROM Settings WHERE Item = ?", {key});
        Sql("INSERT INTO Settings (Item, Value) VALUES (?, ?)", {key, value});
    }

    // Makes the engine refuse writes of the deck table: an update or delete of the item's row.
    void RefuseUpdatesOf(bool links, int32_t item)
    {
        Sql(QStringLiteral("CREATE TRIGGER refuse_update_%2 BEFORE UPDATE ON %1 WHEN OLD.ItemNumber = %2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(DeckTable(links))
                .arg(item));
    }
    void RefuseDeletesOf(bool links, int32_t item)
    {
        Sql(QStringLiteral("CREATE TRIGGER refuse_delete_%2 BEFORE DELETE ON %1 WHEN OLD.ItemNumber = %2 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(DeckTable(links))
                .arg(item));
    }
    void RefuseInserts(bool links)
    {
        Sql(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(DeckTable(links)));
    }

    // A scripted generator put in place of the database's own.
    std::shared_ptr<ScriptedRandom> Script(std::initializer_list<float> draws)
    {
        auto script = std::make_shared<ScriptedRandom>(draws);
        db.SetRandom(script);
        return script;
    }

    QString path;
    clsSVDatabase db;
};

} // namespace deckstest
