// Table cursors: index order, Seek on composite keys, moves, writes while walking, clones,
// bookmarks, auto-numbers; dynasets and snapshots.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace jet;
using jettest::ErrorOf;

namespace {

class CursorTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;

    void SetUp() override
    {
        db = CreateDatabase(path);
        // The shape of a deck: Main on ItemNumber, Position on (Category, Position).
        TableDef deck{"SongDeck",
                      {MakeField("Category", dbLong), MakeField("Position", dbLong), MakeField("ItemNumber", dbLong),
                       MakeField("Note", dbText, 50)},
                      {MakeIndex("Main", {"ItemNumber"}, true), MakeIndex("Position", {"Category", "Position"})}};
        db->CreateTable(deck);
    }

    void fillDeck(int categories, int perCategory)
    {
        Transaction tx(*db);
        auto rs = db->OpenTable("SongDeck");
        int item = 1;
        for (int c = 1; c <= categories; ++c)
            for (int p = perCategory; p >= 1; --p) { // stored out of order on purpose
                rs->AddNew();
                rs->SetValue("Category", c);
                rs->SetValue("Position", p * 10);
                rs->SetValue("ItemNumber", item++);
                rs->Update();
            }
        tx.Commit();
    }

    static QString here(Recordset& rs)
    {
        if (rs.NoMatch())
            return "nomatch";
        return QStringLiteral("%1/%2").arg(rs.Value("Category").toInt()).arg(rs.Value("Position").toInt());
    }
};

} // namespace

TEST_F(CursorTest, SeekOnACompositeKey)
{
    fillDeck(3, 5); // positions 10..50 in categories 1..3
    auto rs = db->OpenTable("SongDeck");
    EXPECT_EQ(ErrorOf([&] { rs->Seek("=", {1}); }), errNoCurrentIndex);
    rs->SetIndex("POSITION");
    struct Case {
        const char* op;
        QVariantList key;
        const char* found;
    } cases[] = {
        {"=", {2, 30}, "2/30"},    {"=", {2, 35}, "nomatch"}, {"=", {2}, "2/10"},     {">=", {2, 35}, "2/40"},
        {">=", {2, 30}, "2/30"},   {">", {2, 30}, "2/40"},    {">", {2, 50}, "3/10"}, {">", {3, 50}, "nomatch"},
        {"<=", {2, 35}, "2/30"},   {"<=", {2, 30}, "2/30"},   {"<", {2, 30}, "2/20"}, {"<", {2, 10}, "1/50"},
        {"<", {1, 10}, "nomatch"}, {"<=", {2}, "2/50"},       {"<", {2}, "1/50"},     {">", {2}, "3/10"},
        {">=", {0}, "1/10"},       {"<=", {9, 0}, "3/50"},
    };
    for (const Case& c : cases) {
        rs->Seek(c.op, c.key);
        EXPECT_EQ(here(*rs), c.found) << c.op << " " << c.key.size();
        if (rs->NoMatch()) {
            EXPECT_TRUE(rs->IsEOF());
        }
    }
    // Moves continue from the row found.
    rs->Seek("<", {2, 10});
    rs->MoveNext();
    EXPECT_EQ(here(*rs), "2/10");
    rs->MovePrevious();
    rs->MovePrevious();
    EXPECT_EQ(here(*rs), "1/40");
    EXPECT_EQ(ErrorOf([&] { rs->Seek("~", {1}); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { rs->SetIndex("Nothing"); }), errNotAnIndex);
}

TEST_F(CursorTest, MovesSetBofAndEofAsTheEngineDoes)
{
    auto rs = db->OpenTable("SongDeck");
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { rs->Value("Category"); }), errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), errNoCurrentRecord);
    fillDeck(1, 3);
    rs->SetIndex("Position");
    EXPECT_EQ(here(*rs), "1/10");
    rs->MovePrevious();
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_FALSE(rs->IsEOF());
    EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), errNoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(here(*rs), "1/10");
    rs->MoveLast();
    EXPECT_EQ(here(*rs), "1/30");
    rs->MoveNext();
    EXPECT_TRUE(rs->IsEOF());
    rs->MovePrevious();
    EXPECT_EQ(here(*rs), "1/30");
    EXPECT_NEAR(rs->PercentPosition(), 200.0 / 3, 1e-9);
    rs->Move(-2);
    EXPECT_EQ(here(*rs), "1/10");
    EXPECT_EQ(rs->PercentPosition(), 0.0);
    EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_F(CursorTest, NullKeysComeFirstAndSeekFindsThem)
{
    auto rs = db->OpenTable("SongDeck");
    const QVariantList rows[] = {
        {1, 20, 1}, {QVariant(), 5, 2}, {1, QVariant(), 3}, {QVariant(), QVariant(), 4}, {1, 10, 5}};
    for (const QVariantList& r : rows) {
        rs->AddNew();
        rs->SetValue("Category", r[0]);
        rs->SetValue("Position", r[1]);
        rs->SetValue("ItemNumber", r[2]);
        rs->Update();
    }
    rs->SetIndex("Position");
    QList<int> forward, backward;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        forward << rs->Value("ItemNumber").toInt();
    for (rs->MoveLast(); !rs->IsBOF(); rs->MovePrevious())
        backward << rs->Value("ItemNumber").toInt();
    EXPECT_EQ(forward, (QList<int>{4, 2, 3, 5, 1}));
    EXPECT_EQ(backward, (QList<int>{1, 5, 3, 2, 4}));
    rs->Seek("=", {QVariant(), 5});
    EXPECT_EQ(rs->Value("ItemNumber").toInt(), 2);
    rs->Seek(">", {QVariant()});
    EXPECT_EQ(rs->Value("ItemNumber").toInt(), 3);
    rs->Seek("<", {1, 10});
    EXPECT_EQ(rs->Value("ItemNumber").toInt(), 3);
}

TEST_F(CursorTest, AWalkThatEditsAndDeletesVisitsEveryRowOnce)
{
    fillDeck(2, 1500); // more rows than one batch
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    auto other = rs->Clone();
    other->SetIndex("Main");
    int visited = 0, deleted = 0, seenAhead = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        ++visited;
        const int item = rs->Value("ItemNumber").toInt();
        if (rs->Value("Note").toString() == "ahead")
            ++seenAhead;
        if (item % 3 == 0) {
            rs->Delete();
            ++deleted;
            EXPECT_EQ(ErrorOf([&] { rs->Value("ItemNumber"); }), errRecordDeleted);
            continue;
        }
        rs->Edit();
        rs->SetValue("Note", QStringLiteral("seen %1").arg(item));
        rs->Update();
        // A second cursor writes the row the walk comes to next; the walk sees it as written.
        other->Seek("=", {item - 1});
        if (!other->NoMatch() && (item - 1) % 1500 != 0) {
            other->Edit();
            other->SetValue("Note", "ahead");
            other->Update();
        }
    }
    EXPECT_EQ(visited, 3000);
    EXPECT_EQ(seenAhead, 1998); // every row after one that was edited and not deleted, within a category
    EXPECT_EQ(rs->RecordCount(), 3000 - deleted);
    auto check = db->OpenSnapshot("SELECT count(*) FROM SongDeck WHERE Note LIKE 'seen %'");
    EXPECT_EQ(check->Value(0).toInt(), 3000 - deleted);
}

TEST_F(CursorTest, AWalkSeesRowsAddedAheadAndEditsThatMoveAKey)
{
    fillDeck(1, 5); // positions 10..50
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    auto writer = db->OpenTable("SongDeck");
    QList<int> positions;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        const int p = rs->Value("Position").toInt();
        positions << p;
        if (p == 20) {
            writer->AddNew();
            writer->SetValue("Category", 1);
            writer->SetValue("Position", 45);
            writer->SetValue("ItemNumber", 100);
            writer->Update();
            writer->AddNew(); // behind the walk: not seen
            writer->SetValue("Category", 1);
            writer->SetValue("Position", 15);
            writer->SetValue("ItemNumber", 101);
            writer->Update();
        }
        if (p == 10) { // SQL that writes ahead of the walk is seen too
            db->Execute("UPDATE SongDeck SET Note = 'sql' WHERE Position = 20");
        }
        if (p == 20) {
            EXPECT_EQ(rs->Value("Note").toString(), "sql");
        }
        if (p == 30) {
            // The current row moves to the end: the walk continues from its new key.
            rs->Edit();
            rs->SetValue("Position", 60);
            rs->Update();
            EXPECT_EQ(rs->Value("Position").toInt(), 60);
        }
    }
    EXPECT_EQ(positions, (QList<int>{10, 20, 30}));
    positions.clear();
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        positions << rs->Value("Position").toInt();
    EXPECT_EQ(positions, (QList<int>{10, 15, 20, 40, 45, 50, 60}));
}

TEST_F(CursorTest, ClonesAndBookmarks)
{
    fillDeck(1, 4);
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    rs->MoveNext();
    const QByteArray mark = rs->Bookmark();
    auto clone = rs->Clone();
    EXPECT_EQ(clone->CurrentIndex(), "Position");
    clone->SetBookmark(mark);
    EXPECT_EQ(here(*clone), "1/20");
    clone->MoveNext();
    EXPECT_EQ(here(*clone), "1/30");
    EXPECT_EQ(here(*rs), "1/20");
    rs->Delete();
    EXPECT_EQ(ErrorOf([&] { clone->SetBookmark(mark); }), errRecordDeleted);
    EXPECT_EQ(ErrorOf([&] { clone->SetBookmark("junk"); }), errNotABookmark);
    rs->AddNew();
    rs->SetValue("ItemNumber", 77);
    rs->Update();
    clone->SetBookmark(rs->LastModified());
    EXPECT_EQ(clone->Value("ItemNumber").toInt(), 77);
}

TEST_F(CursorTest, AutoNumbersAreNeverHandedOutAgain)
{
    db->CreateTable(jettest::PeopleTable());
    auto rs = db->OpenTable("People");
    rs->SetIndex("Main");
    const auto add = [&](const char* name) {
        rs->AddNew();
        const int number = rs->Value("ID").toInt(); // known at AddNew
        rs->SetValue("Name", name);
        rs->Update();
        return number;
    };
    EXPECT_EQ(add("a"), 1);
    EXPECT_EQ(add("b"), 2);
    EXPECT_EQ(add("c"), 3);
    rs->MoveLast();
    rs->Delete(); // the highest number
    EXPECT_EQ(add("d"), 4);
    db->Execute("DELETE FROM People");
    EXPECT_EQ(add("e"), 5);
    rs->AddNew(); // cancelled: the number is not stored, but not offered again either
    EXPECT_EQ(rs->Value("ID").toInt(), 6);
    rs->CancelUpdate();
    EXPECT_EQ(add("f"), 7);
    {
        Transaction tx(*db);
        EXPECT_EQ(add("g"), 8);
    } // rolled back: 8 was never stored
    rs->AddNew();
    rs->SetValue("ID", 50); // a number given by the caller moves the counter on
    rs->Update();
    EXPECT_EQ(add("h"), 51);
    db->Close();
    db = OpenDatabase(path);
    rs = db->OpenTable("People");
    EXPECT_EQ(add("i"), 52);
    // Two cursors adding at once never get one number twice.
    auto second = db->OpenTable("People");
    rs->AddNew();
    second->AddNew();
    EXPECT_NE(rs->Value("ID").toInt(), second->Value("ID").toInt());
    rs->Update();
    second->Update();
    // Nor do two connections to one file.
    auto elsewhere = OpenDatabase(path);
    auto third = elsewhere->OpenTable("People");
    rs->AddNew();
    third->AddNew();
    EXPECT_NE(rs->Value("ID").toInt(), third->Value("ID").toInt());
    third->Update();
    rs->Update();
}

TEST_F(CursorTest, PartOfALongBinaryValue)
{
    db->CreateTable(jettest::PeopleTable());
    auto rs = db->OpenTable("People");
    QByteArray image(7400, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i % 251);
    rs->AddNew();
    rs->SetValue("Photo", image);
    rs->Update();
    rs->MoveFirst();
    EXPECT_EQ(rs->FieldSize(rs->FieldIndex("Photo")), 7400);
    EXPECT_EQ(rs->Chunk("Photo", 0, 1464), image.left(1464));
    EXPECT_EQ(rs->Chunk("Photo", 7000, 1000), image.mid(7000));
    EXPECT_TRUE(rs->Chunk("Photo", 8000, 10).isEmpty());
    EXPECT_TRUE(rs->Chunk("Notes", 0, 10).isEmpty()); // Null
}

TEST_F(CursorTest, DynasetsAndSnapshots)
{
    fillDeck(2, 3);
    auto dyn = db->OpenDynaset("SongDeck", "WHERE Category = ? ORDER BY Position DESC", {2});
    EXPECT_EQ(dyn->Type(), RecordsetType::Dynaset);
    EXPECT_EQ(dyn->RecordCount(), 3);
    EXPECT_EQ(here(*dyn), "2/30");
    dyn->Edit();
    dyn->SetValue("Note", "top");
    dyn->Update();
    dyn->AddNew();
    dyn->SetValue("Category", 9);
    dyn->SetValue("ItemNumber", 99);
    dyn->Update();
    EXPECT_EQ(dyn->RecordCount(), 4);
    dyn->MoveLast();
    EXPECT_EQ(dyn->Value("ItemNumber").toInt(), 99); // a new row shows at the end
    EXPECT_TRUE(dyn->FindFirst([](const Recordset& r) { return r.Value("Position").toInt() == 20; }));
    EXPECT_EQ(here(*dyn), "2/20");
    EXPECT_FALSE(dyn->FindNext([](const Recordset& r) { return r.Value("Position").toInt() == 20; }));
    EXPECT_TRUE(dyn->NoMatch());
    EXPECT_EQ(dyn->Value("Position").toInt(), 20); // a failed find stays where it was

    auto snap = db->OpenSnapshot("SELECT Category, Note FROM SongDeck WHERE Note IS NOT NULL");
    EXPECT_EQ(snap->RecordCount(), 1);
    EXPECT_EQ(snap->Value("note").toString(), "top");
    EXPECT_EQ(ErrorOf([&] { snap->AddNew(); }), errReadOnly);
    EXPECT_EQ(ErrorOf([&] { snap->Edit(); }), errReadOnly);
    EXPECT_EQ(ErrorOf([&] { snap->Seek("=", {1}); }), errNotSupportedForObject);
    EXPECT_EQ(snap->Fields()[0].Type, dbLong);
}

TEST_F(CursorTest, EachAddedRowStartsWithEveryFieldNull)
{
    // One cursor adds rows after an added row, a cancelled one and an edited one: the fields it
    // was not given are Null, read before and after storing, whatever the buffer held before.
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Main");
    enum class Before { Nothing, Added, Cancelled, Edited, GivenNull };
    struct Case {
        Before before;  // what the cursor did just before the row is added
        int itemNumber; // the one field the new row is given
        const char* what;
    };
    const auto othersNull = [&](const Case& c) {
        for (const char* field : {"Category", "Position", "Note"})
            EXPECT_FALSE(rs->Value(field).isValid()) << c.what << ": " << field;
    };
    for (const Case& c :
         {Case{Before::Nothing, 1, "first"}, Case{Before::Added, 2, "after an added row"},
          Case{Before::Cancelled, 3, "after a cancelled row"}, Case{Before::Edited, 4, "after an edited row"},
          Case{Before::GivenNull, 5, "after a row given a Null"}}) {
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::Added:
        case Before::Cancelled:
            rs->AddNew();
            rs->SetValue("Category", 7);
            rs->SetValue("Position", 70);
            rs->SetValue("ItemNumber", 100 + c.itemNumber);
            rs->SetValue("Note", "old");
            c.before == Before::Added ? rs->Update() : rs->CancelUpdate();
            break;
        case Before::Edited:
            rs->Seek("=", {102});
            rs->Edit();
            rs->SetValue("Position", 71);
            rs->SetValue("Note", "edited");
            rs->Update();
            break;
        case Before::GivenNull:
            rs->AddNew();
            rs->SetValue("Category", QVariant());
            rs->SetValue("ItemNumber", 200);
            rs->Update();
            break;
        }
        rs->AddNew();
        othersNull(c);
        rs->SetValue("ItemNumber", c.itemNumber);
        othersNull(c);
        rs->Update();
        rs->Seek("=", {c.itemNumber});
        ASSERT_FALSE(rs->NoMatch()) << c.what;
        othersNull(c);
        Statement sql = db->Prepare("SELECT count(*) FROM SongDeck WHERE ItemNumber = ? AND Category IS NULL AND "
                                    "Position IS NULL AND Note IS NULL");
        ASSERT_TRUE(sql.Bind(1, c.itemNumber).Step());
        EXPECT_EQ(sql.ColumnInt64(0), 1) << c.what;
    }
}

// A walk's later batches read only the fields asked for (and the index's own); whatever else is
// asked of a row of such a batch reads the row whole, so every answer is the row as stored.
TEST_F(CursorTest, AWalkThatAsksForMoreFieldsLaterGetsEveryValueRight)
{
    constexpr int kPerCategory = 600; // past the first batches, which are read whole
    {
        Transaction tx(*db);
        auto rs = db->OpenTable("SongDeck");
        for (int p = 1; p <= kPerCategory; ++p) {
            rs->AddNew();
            rs->SetValue("Category", 1);
            rs->SetValue("Position", p);
            rs->SetValue("ItemNumber", p);
            rs->SetValue("Note", QStringLiteral("note %1").arg(p));
            rs->Update();
        }
        tx.Commit();
    }
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    int row = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        ++row;
        ASSERT_EQ(rs->Value("ItemNumber").toInt(), row);
        if (row == 300) {
            // The note, not asked for until now, and a whole row for an edit.
            EXPECT_EQ(rs->Value("Note").toString(), "note 300");
            EXPECT_EQ(rs->FieldSize(rs->Fields().size() - 1), 8);
            rs->Edit();
            rs->SetValue("ItemNumber", 100300);
            rs->Update();
            EXPECT_EQ(rs->Value("Note").toString(), "note 300");
            EXPECT_EQ(rs->Value("ItemNumber").toInt(), 100300);
            continue;
        }
        if (row > 300 && row < 310) {
            EXPECT_EQ(rs->Value("Note").toString(), QStringLiteral("note %1").arg(row));
        }
        if (row == 500) {
            // A bookmark and a clone of a row the batch holds in part.
            const QByteArray mark = rs->Bookmark();
            auto clone = rs->Clone();
            clone->SetBookmark(mark);
            EXPECT_EQ(clone->Value("Note").toString(), "note 500");
            EXPECT_EQ(clone->Value("Position").toInt(), 500);
        }
        if (row == 550) {
            // Another index: the walk goes on in its order from the row, whose key it reads.
            rs->SetIndex("Main");
            rs->Seek("=", {551});
            ASSERT_FALSE(rs->NoMatch());
            rs->MoveNext();
            EXPECT_EQ(rs->Value("ItemNumber").toInt(), 552);
            rs->SetIndex("Position");
            rs->Seek("=", {1, 550});
        }
    }
    EXPECT_EQ(row, kPerCategory);
}

// The later batches of a walk read only the fields asked for and the index's own, whichever
// those are and in either direction; every value asked for is the row's.
TEST_F(CursorTest, AWalkReadingSomeFieldsGetsTheirValuesInEveryBatch)
{
    constexpr int kRows = 700;
    {
        Transaction tx(*db);
        auto rs = db->OpenTable("SongDeck");
        for (int i = 1; i <= kRows; ++i) {
            rs->AddNew();
            rs->SetValue("Category", 1 + i % 3);
            rs->SetValue("Position", i);
            rs->SetValue("ItemNumber", 1000 + i);
            rs->SetValue("Note", QStringLiteral("note %1").arg(i));
            rs->Update();
        }
        tx.Commit();
    }
    struct Case {
        const char* index;
        QStringList asked;
    };
    const Case cases[] = {
        {"Position", {"Note"}},
        {"Position", {"Note", "ItemNumber"}},
        {"Main", {"Position"}},
        {"Main", {"Note", "Category"}},
    };
    for (const Case& c : cases) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 by %2, %3")
                             .arg(c.asked.join(QLatin1Char('+')), QLatin1String(c.index),
                                  QLatin1String(forward ? "forward" : "backward"))
                             .toStdString());
            auto rs = db->OpenTable("SongDeck");
            rs->SetIndex(c.index);
            int seen = 0;
            QSet<int> items;
            for (forward ? rs->MoveFirst() : rs->MoveLast(); forward ? !rs->IsEOF() : !rs->IsBOF();
                 forward ? rs->MoveNext() : rs->MovePrevious()) {
                ++seen;
                // Each row's values follow from its number, found by the index's own field (which
                // every batch reads, so that the fields asked for stay the case's alone).
                QVariantList values;
                for (const QString& field : c.asked)
                    values << rs->Value(field);
                const bool byMain = QLatin1String(c.index) == QLatin1String("Main");
                const int key = rs->Value(byMain ? "ItemNumber" : "Position").toInt();
                const int i = byMain ? key - 1000 : key;
                items.insert(i);
                for (int k = 0; k < c.asked.size(); ++k) {
                    const QString& field = c.asked[k];
                    const QString expected = field == "Note"       ? QStringLiteral("note %1").arg(i)
                                             : field == "Category" ? QString::number(1 + i % 3)
                                             : field == "Position" ? QString::number(i)
                                                                   : QString::number(1000 + i);
                    ASSERT_EQ(values[k].toString(), expected) << field.toStdString() << " of row " << i;
                }
            }
            EXPECT_EQ(seen, kRows);
            EXPECT_EQ(items.size(), kRows);
        }
    }
}

// A row that another program deletes while a walk holds it in part: asking for a field the batch
// did not read, or for the whole row, says it has gone; the walk goes on after it.
TEST_F(CursorTest, ARowDeletedUnderAWalkReadInPartIsGone)
{
    fillDeck(1, 600);
    auto other = OpenDatabase(path);
    auto rs = db->OpenTable("SongDeck");
    rs->SetIndex("Position");
    int row = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        ++row;
        ASSERT_EQ(rs->Value("Position").toInt(), row * 10);
        if (row == 400)
            other->Execute("DELETE FROM SongDeck WHERE Position = 4500");
        if (row == 450) {
            EXPECT_EQ(ErrorOf([&] { rs->Value("Note"); }), errRecordDeleted);
            EXPECT_EQ(ErrorOf([&] { rs->Edit(); }), errRecordDeleted);
        }
    }
    EXPECT_EQ(row, 600);
}
