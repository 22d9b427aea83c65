#pragma once
// A small station for the collection, rebuild, move and deletion tests: songs, links,
// collections and deck rows written straight into the file, an open database object, readers of
// the decks and collections, failures injected by triggers, and a note of whether a transaction
// was open when a box came up.

#include "SVDatabaseTestSupport.h"

#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"

#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace itemstest {

// One deck entry as read back: its item number and position.
struct Entry {
    int32_t item;
    int32_t position;
    bool operator==(const Entry& o) const { return item == o.item && position == o.position; }
};
inline void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{" << e.item << " @" << e.position << "}";
}
using Deck = std::vector<Entry>;

class ItemsTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        // Boxes from the script (then OK), input boxes OK on an empty text; each box noted with the
        // transaction level of the database at the moment it came up.
        answerer.defaultInput = "";
        answerer.onAsked = [this](const testsupport::AskedDialog& d) {
            if (d.kind == QLatin1String("MsgBox"))
                levels << (db.SVDatabase ? db.SVDatabase->TransactionLevel() : -1);
        };
        path = svtest::MakeStation(3.21f);
    }
    void TearDown() override
    {
        db.CloseSVDatabase();
        svtest::StationTest::TearDown();
    }
    // Opens the station; the change stamps the open writes are removed, so that a test sees the
    // ones the operation writes.
    void Open()
    {
        ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
        Run("DELETE FROM Settings WHERE Item LIKE '%.LastUpdated'");
    }
    // SQL on the file before it is opened.
    void Exec(const QString& sql, const QVariantList& values = {}) { svtest::Exec(path, sql, values); }
    // SQL on the open database.
    void Run(const QString& sql, const QVariantList& values = {}) { db.SVDatabase->Execute(sql, values); }

    void AddSong(int32_t number, int32_t category, const QVariant& collection = QVariant(),
                 const QString& reference = QString())
    {
        Exec("INSERT INTO Songs (ItemNumber, Category, CollectionNumber, HDReference) VALUES (?, ?, ?, ?)",
             {number, category, collection, reference.isNull() ? QVariant() : QVariant(reference)});
    }
    void AddLink(int32_t number, int32_t category, const QVariant& collection = QVariant(),
                 const QString& reference = QString())
    {
        Exec("INSERT INTO Links (ItemNumber, Category, CollectionNumber, HDReference) VALUES (?, ?, ?, ?)",
             {number, category, collection, reference.isNull() ? QVariant() : QVariant(reference)});
    }
    // A collection with members in the given filled.
    void AddCollection(const QString& table, int32_t number, int32_t category,
                       const std::vector<std::pair<int, QVariant>>& filled = {})
    {
        QString fields = "CollectionNumber, CollectionName, Category, Flags";
        QString marks = "?, ?, ?, 0";
        QVariantList values{number, QString("Collection %1").arg(number), category};
        for (const auto& [slot, value] : filled) {
            fields += QString(", ItemNumber%1").arg(slot);
            marks += ", ?";
            values << value;
        }
        Exec("INSERT INTO " + table + " (" + fields + ") VALUES (" + marks + ")", values);
    }
    void AddEntry(const QString& table, int32_t category, int32_t position, const QVariant& item)
    {
        Exec("INSERT INTO " + table + " (Category, Position, ItemNumber) VALUES (?, ?, ?)", {category, position, item});
    }
    // Makes every change of a table that the condition picks fail, on the open database.
    void FailOn(const QString& name, const QString& when)
    {
        Run("CREATE TRIGGER " + name + " " + when + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }

    // The deck of a category in position order.
    Deck DeckOf(const QString& table, int32_t category)
    {
        Deck deck;
        jet::RecordsetPtr rs = db.SVDatabase->OpenSnapshot(
            "SELECT ItemNumber, Position FROM " + table + " WHERE Category = ? ORDER BY Position", {category});
        while (!rs->IsEOF()) {
            deck.push_back({rs->Value(0).toInt(), rs->Value(1).toInt()});
            rs->MoveNext();
        }
        return deck;
    }
    // Every deck row as "item:category@position", by item number.
    QStringList AllEntries(const QString& table)
    {
        QStringList rows;
        jet::RecordsetPtr rs =
            db.SVDatabase->OpenSnapshot("SELECT ItemNumber, Category, Position FROM " + table + " ORDER BY ItemNumber");
        while (!rs->IsEOF()) {
            rows << QString("%1:%2@%3").arg(rs->Value(0).toString(), rs->Value(1).toString(), rs->Value(2).toString());
            rs->MoveNext();
        }
        return rows;
    }
    // The occupied filled of a collection as "slot=item".
    QStringList Slots(const QString& table, int32_t number)
    {
        QStringList filled;
        jet::RecordsetPtr rs =
            db.SVDatabase->OpenSnapshot("SELECT * FROM " + table + " WHERE CollectionNumber = ?", {number});
        if (rs->IsEOF())
            return {"missing"};
        for (int j = 1; j <= 50; ++j) {
            const QVariant v = rs->Value(QString("ItemNumber%1").arg(j));
            if (v.isValid() && v.toLongLong() != 0)
                filled << QString("%1=%2").arg(j).arg(v.toLongLong());
        }
        return filled;
    }
    QVariant Value(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = db.SVDatabase->OpenSnapshot(sql, values);
        return rs->IsEOF() ? QVariant() : rs->Value(0);
    }
    // The texts of the boxes shown since the last call.
    QStringList TakeBoxes()
    {
        QStringList t = answerer.BoxTexts();
        answerer.Forget();
        return t;
    }
    bool NoBoxInATransaction() const
    {
        return std::all_of(levels.begin(), levels.end(), [](int level) { return level <= 0; });
    }

    QString path;
    clsSVDatabase db;
    QList<int> levels;
};

} // namespace itemstest
