// Counted writes: a watch over tables answers whether anything it watches was written since its
// mark, by this connection, another one or another program, and a connection can keep its own
// writes out of the count.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Statement.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <functional>

using namespace jet;
using jettest::ErrorOf;

namespace {

// Checks what a watch named "w" answers after writes by the same connection, a second connection
// and the sqlite3 tool. Most tests call makeAndMark, which leaves the answer at true, then write
// and ask again. False means either that a counted write happened or that the watch was missing,
// altered or not yet marked. The tests share the db member, so one that closes it must assign a
// new connection before asking again, and their statements rely on the rows N = 1 and N = 2 that
// SetUp inserts.
class WriteWatchTest : public ::testing::Test {
protected:
    QString path = testsupport::TestPath(QStringLiteral("station.mdb"));
    DatabasePtr db;

    void SetUp() override
    {
        db = CreateDatabase(path);
        db->Execute("CREATE TABLE Items(N INTEGER, Kind INTEGER, Note TEXT)");
        db->Execute("CREATE TABLE Other(N INTEGER)");
        db->Execute("INSERT INTO Items VALUES (1, 1, 'a'), (2, 2, 'b')");
    }

    // Items is watched for the field Kind only, while the empty list watches the whole of Other.
    // An update of Items.Note therefore leaves the answer at true.
    static std::vector<WatchedTable> tables() { return {{"Items", {"Kind"}}, {"Other", {}}}; }
    // Asking is not a pure read: it also makes the watch when the file lacks it, and answers false
    // until MarkWrites is called.
    bool unwritten() { return db->UnwrittenSinceMark("w", tables()); }

    // A watch made (when it is not yet) and marked: the next question answers true while
    // nothing is written.
    void makeAndMark()
    {
        // Called for its effect, so the answer is dropped. The watch must exist before MarkWrites,
        // which has nothing to mark otherwise.
        unwritten();
        db->MarkWrites("w");
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(unwritten());
    }

    // Runs the plain sqlite3 tool on the file, as another program would write to it.
    static int sqliteTool(const QString& file, const QString& sql)
    {
        QProcess tool;
        // The arguments go as a list with no shell between, so the quotes and semicolons in the
        // SQL reach the tool unchanged.
        tool.start(QStringLiteral("sqlite3"), {file, sql});
        // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(tool.waitForFinished(30000));
        return tool.exitCode();
    }
};

} // namespace

TEST_F(WriteWatchTest, EachWriteOfAWatchedTableCountsAndNoOtherDoes)
{
    EXPECT_FALSE(unwritten()) << "a new watch has no mark";
    // The cases run in order on one database and build on each other. The second deletes N = 1, so
    // the third updates N = 2, and no case adds N = 99.
    struct Case {
        const char* what;
        const char* sql;
        bool counts;
    } cases[] = {
        {"a row added", "INSERT INTO Items VALUES (3, 1, 'c')", true},
        {"a row deleted", "DELETE FROM Items WHERE N = 1", true},
        {"a watched field updated", "UPDATE Items SET Kind = 5 WHERE N = 2", true},
        {"a watched field set to what it held", "UPDATE Items SET Kind = Kind", true},
        {"a field outside the watch updated", "UPDATE Items SET Note = 'z'", false},
        {"a table watched whole updated", "INSERT INTO Other VALUES (1)", true},
        {"an update that matches no row", "UPDATE Items SET Kind = 1 WHERE N = 99", false},
        {"a table outside the watch", "CREATE TABLE Elsewhere(N INTEGER)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAndMark();
        db->Execute(QString::fromLatin1(c.sql));
        // The answer is the reverse of the count: a case with counts = true expects unwritten() to
        // be false.
        EXPECT_EQ(unwritten(), !c.counts);
    }
}

TEST_F(WriteWatchTest, WritesOfAnotherConnectionAndAnotherProgramCount)
{
    makeAndMark();
    {
        DatabasePtr other = OpenDatabase(path);
        // Other is still empty here, so the statement runs but touches no row.
        other->Execute("DELETE FROM Other");
        EXPECT_TRUE(unwritten()) << "a delete of no row is no write";
        other->Execute("INSERT INTO Items VALUES (7, 7, 'x')");
        other->Close();
    }
    EXPECT_FALSE(unwritten());

    makeAndMark();
    db->Close();
    EXPECT_EQ(sqliteTool(path, QStringLiteral("UPDATE Items SET Kind = 9 WHERE N = 1")), 0);
    // This connection saw nothing of the tool's update, so its answer can rest only on what the
    // file holds.
    db = OpenDatabase(path);
    EXPECT_FALSE(unwritten());
}

TEST_F(WriteWatchTest, UncountedWritesOfThisConnectionStayOutOfTheCountWhileTheScopesLast)
{
    makeAndMark();
    {
        const UncountedWrites outer(*db);
        {
            const UncountedWrites inner(*db);
            db->Execute("INSERT INTO Items VALUES (3, 3, 'c')");
        }
        // Kind is watched, so this would count if the end of the inner scope had already turned
        // counting on again.
        db->Execute("UPDATE Items SET Kind = 4");
        EXPECT_TRUE(unwritten());
    }
    // Ending the outer scope must not add the writes made within it to the count afterwards.
    EXPECT_TRUE(unwritten());
    db->Execute("DELETE FROM Items WHERE N = 3");
    EXPECT_FALSE(unwritten()) << "counted again once the last scope ends";

    // A file with a trigger of its own keeps every trigger on: its writes go on counting.
    db->Execute("CREATE TRIGGER Stamp AFTER INSERT ON Other BEGIN UPDATE Items SET Note = 'stamped'; END");
    makeAndMark();
    {
        const UncountedWrites uncounted(*db);
        // The insert fires Stamp, which needs triggers to be on, so the watch's own trigger on
        // Other fires too and the answer below is false in spite of the scope.
        db->Execute("INSERT INTO Other VALUES (5)");
    }
    EXPECT_FALSE(unwritten());
    Statement note = db->Prepare("SELECT count(*) FROM Items WHERE Note = 'stamped'");
    ASSERT_TRUE(note.Step());
    // Both rows from SetUp are stamped; the row N = 3 was added and deleted again above.
    EXPECT_EQ(note.ColumnInt64(0), 2);
}

TEST_F(WriteWatchTest, TriggersChangedOrTakenAwayAreMadeAgainAndTheMarkNoLongerHolds)
{
    // Each case alters the watch from outside while db is closed. The rounds share one file, so
    // each starts from the watch that the round before had made again.
    struct Case {
        const char* what;
        const char* sql;
    } cases[] = {
        {"a trigger dropped", "DROP TRIGGER \"MSysJetWatch_w_Items_update\""},
        {"a trigger of its name made otherwise",
         "DROP TRIGGER \"MSysJetWatch_w_Other_insert\"; CREATE TRIGGER \"MSysJetWatch_w_Other_insert\" AFTER INSERT "
         "ON Other BEGIN SELECT 1; END"},
        {"a stray trigger of the watch", "CREATE TRIGGER \"MSysJetWatch_w_Stray_insert\" AFTER INSERT ON Other BEGIN "
                                         "SELECT 1; END"},
        {"the table of counts dropped", "DROP TABLE MSysJetWatches"},
        {"a table of its name that does not keep counts",
         "DROP TABLE MSysJetWatches; CREATE TABLE MSysJetWatches(Name TEXT PRIMARY KEY) WITHOUT ROWID"},
        {"the watch's row deleted", "DELETE FROM MSysJetWatches"},
        {"a watched table made again", "DROP TABLE Other; CREATE TABLE Other(N INTEGER)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAndMark();
        db->Close();
        // An exit code of 0 also shows that the trigger or table named in a DROP was there, since
        // DROP without IF EXISTS fails on a missing name.
        EXPECT_EQ(sqliteTool(path, QString::fromLatin1(c.sql)), 0);
        db = OpenDatabase(path);
        // No case changes a row of Items, yet the answer is false: with the watch altered, writes
        // could have gone uncounted, so the old mark is worth nothing.
        EXPECT_FALSE(unwritten());
        db->MarkWrites("w");
        EXPECT_TRUE(unwritten()) << "made again as the tables describe";
        // Other is the table whose insert trigger the second case replaced with one that only
        // selects, so a trigger left like that would show here.
        db->Execute("INSERT INTO Other VALUES (1)");
        EXPECT_FALSE(unwritten()) << "and counting again";
        Statement stray = db->Prepare(
            "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'MSysJetWatch%Stray%'");
        ASSERT_TRUE(stray.Step());
        EXPECT_EQ(stray.ColumnInt64(0), 0);
    }
}

TEST_F(WriteWatchTest, AWatchThatCannotBeMadeAnswersFalseAndLeavesNothing)
{
    // A missing table gives a plain false and sets no error, unlike the malformed arguments
    // further down, which raise errInvalidArgument.
    EXPECT_FALSE(db->UnwrittenSinceMark("w", {{"Missing", {}}}));
    EXPECT_EQ(vbrt::Err().Number, 0);
    // The pattern covers both the triggers and the table of counts, MSysJetWatches, so zero means
    // that not even a part of the watch was left.
    Statement made = db->Prepare("SELECT count(*) FROM sqlite_master WHERE name LIKE 'MSysJetWatch%'");
    ASSERT_TRUE(made.Step());
    EXPECT_EQ(made.ColumnInt64(0), 0);
    db->MarkWrites("w"); // nothing to mark: no error
    EXPECT_FALSE(db->UnwrittenSinceMark("w", {{"Missing", {}}}));

    EXPECT_EQ(ErrorOf([&] { db->UnwrittenSinceMark("two words", tables()); }), errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] {
                  db->UnwrittenSinceMark("w", {{"Items\"; DROP TABLE Items; --", {}}});
              }),
              errInvalidArgument);
    EXPECT_EQ(ErrorOf([&] { db->UnwrittenSinceMark("w", {}); }), errInvalidArgument);

    makeAndMark();
    db->Close();
    OpenOptions readOnly;
    readOnly.ReadOnly = true;
    db = OpenDatabase(path, readOnly);
    // The mark held just before the close and nothing was written since, so the false comes from
    // the read-only opening alone.
    EXPECT_FALSE(unwritten()) << "a read-only file cannot be trusted to have counted";
}

TEST_F(WriteWatchTest, AWatchMadeInsideATransactionThatRollsBackIsGone)
{
    db->BeginTrans();
    EXPECT_FALSE(unwritten());
    db->MarkWrites("w");
    EXPECT_TRUE(unwritten());
    // The rollback takes back the watch and its mark together, as both were written inside the
    // transaction.
    db->Rollback();
    EXPECT_FALSE(unwritten()) << "made again, not yet marked";
}

TEST_F(WriteWatchTest, ACursorShowsWhatTheRowHoldsAfterAnUpdateThatTriggersFire)
{
    db->CreateTable(TableDef{"Cards",
                             {MakeField("N", dbLong), MakeField("Kind", dbLong), MakeField("Note", dbText, 20)},
                             {MakeIndex("Main", {"N"}, true)}});
    db->Execute("INSERT INTO Cards(N, Kind, Note) VALUES (1, 1, 'a'), (2, 2, 'b')");
    // Asked for its effect: it puts the watch's triggers on Cards, so that the cursor's updates
    // below fire them.
    EXPECT_FALSE(db->UnwrittenSinceMark("w", {{"Cards", {"Kind"}}}));
    // The order matters: Stamp stays on the table once created, so the case with only the watch's
    // triggers must come first.
    struct Case {
        const char* what;
        const char* otherTrigger; // besides the watch's
        const char* note;         // what the cursor must show after the update
    } cases[] = {
        {"only the watch's triggers: the row is as given", nullptr, "given"},
        {"another trigger that writes the row: the cursor reads it again",
         "CREATE TRIGGER Stamp AFTER UPDATE ON Cards BEGIN UPDATE Cards SET Note = 'stamped' WHERE rowid = "
         "NEW.rowid; END",
         "stamped"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherTrigger)
            db->Execute(QString::fromLatin1(c.otherTrigger));
        RecordsetPtr cards = db->OpenTable("Cards");
        cards->SetIndex("Main");
        db->BeginTrans();
        // The first round edits N = 1 and the second N = 2, so each works on a row that the other
        // has not changed.
        cards->Seek("=", {++row});
        ASSERT_FALSE(cards->NoMatch());
        cards->Edit();
        cards->SetValue("Kind", 7);
        cards->SetValue("Note", "given");
        cards->Update();
        // Read without moving the cursor. In the second round Update writes 'given' and Stamp then
        // overwrites it with 'stamped', so a cursor that kept the values it was given would fail
        // here.
        EXPECT_EQ(cards->Value("Note").toString(), QString::fromLatin1(c.note));
        EXPECT_EQ(cards->Value("Kind").toInt(), 7);
        db->CommitTrans();
        cards->Close();
    }
    EXPECT_FALSE(db->UnwrittenSinceMark("w", {{"Cards", {"Kind"}}})) << "the updates counted";
}
