// Deleting and copying clocks, assignment grids and rule sets on an open station database.

#include "SVDatabaseTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"

#include <QDateTime>

#include <memory>

using namespace svtest;
using dbtest::ErrorOf;
using dbtest::IsReport;

namespace {

// Runs the delete and copy operations for clocks, clock assignment grids and rule sets on a
// freshly made station file and checks what they leave behind. A test writes rows by SQL through
// the fixture's db handle, calls the operation on database, then reads back the rows, the boxes,
// the mouse pointer, the Clocks.LastUpdated setting and the recorded activities. Boxes() and
// expectActivities() empty what they check, so the next check covers just what happened since.
// Failures are forced with SQL triggers or with references too wide for their field, which shows
// whether a half-done change is undone.
struct Activity {
    int32_t action;
    QString text;
    QString notes;
    int32_t result;
};

// Holds one open station per test. The operations run on database, while db is the same open
// database used directly, so rows can be prepared and read without going through the code under
// test.
class Copies : public dbtest::AnsweredTest {
protected:
    void SetUp() override
    {
        AnsweredTest::SetUp();
        history = std::make_shared<RecordingActivityHistory>();
        // The recorder replaces the program's history before the station is opened, and the
        // fixture keeps its own pointer so that tests can read the entries.
        State().DirectoryHistory = history;
        path = MakeStation(3.21f);
        ASSERT_EQ(database.OpenSVDatabase(path, false), 0);
        db = database.SVDatabase;
        // The pointer starts from a known value and boxes from opening are thrown away, so later
        // checks see the operation's own effects.
        ui::SetMousePointer(ui::vbDefault);
        Boxes();
    }
    void TearDown() override
    {
        // The fixture's handle is released first, so it does not hold the database beyond the
        // close that follows.
        db.reset();
        database.CloseSVDatabase();
        AnsweredTest::TearDown();
    }

    // Entry 0 is the head row, with type 0 and the clock's title in Notes; other entries get type
    // 2. An empty image is stored as Null, not as a zero-length value.
    void addClockRow(const QString& reference, int entry, const QVariant& notes, const QByteArray& image = QByteArray())
    {
        db->Execute("INSERT INTO Clocks (Reference, EntryNumber, Type, EntryInformation, Notes) VALUES (?, ?, ?, ?, ?)",
                    {reference, entry, entry == 0 ? 0 : 2, image.isEmpty() ? QVariant() : QVariant(image), notes});
    }
    // Writes entries + 1 rows, because the head row comes on top: addClock("A", 3, ...) gives
    // four. Each entry's number seeds its image, so a copy that mixed up two images would show.
    void addClock(const QString& reference, int entries, const QString& title)
    {
        addClockRow(reference, 0, title);
        for (int entry = 1; entry <= entries; ++entry)
            addClockRow(reference, entry, QStringLiteral("entry %1").arg(entry), image(entry, 425));
    }
    // Makes repeatable bytes from 1 to 251 and leaves the last one zero, so a lost trailing zero
    // changes the result. With seed 1 the first two bytes are 7 % 251 + 1 = 8 and 38 % 251 + 1 =
    // 39.
    static QByteArray image(int seed, int size)
    {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size - 1; ++i)
            bytes[i] = char((i * 31 + seed * 7) % 251 + 1);
        return bytes;
    }
    // The rows of a clock, "entry|type|notes|image hex" each, in entry order.
    QStringList clockRows(const QString& reference)
    {
        QStringList rows;
        // Ordering by EntryNumber makes two lists comparable row by row, whatever order the rows
        // were stored in. The image goes in as hex, and a Null image leaves nothing after the last
        // bar.
        jet::RecordsetPtr rs = db->OpenSnapshot(
            "SELECT EntryNumber, Type, Notes, EntryInformation FROM Clocks WHERE Reference = ? ORDER BY EntryNumber",
            {reference});
        for (; !rs->IsEOF(); rs->MoveNext())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(rs->Value(0).toInt())
                        .arg(rs->Value(1).toInt())
                        .arg(rs->Value(2).toString(), QString::fromLatin1(rs->Value(3).toByteArray().toHex()));
        return rows;
    }
    // A query without rows gives -1, which cannot be mistaken for a COUNT(*) of zero.
    qint64 count(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = db->OpenSnapshot(sql, values);
        return rs->IsEOF() ? -1 : rs->Value(0).toLongLong();
    }
    // No row and a Null field both turn into an empty string under toString(), so the tests
    // compare with a text that is not empty.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        jet::RecordsetPtr rs = db->OpenSnapshot(sql, values);
        return rs->IsEOF() ? QVariant() : rs->Value(0);
    }
    bool stamped() { return count("SELECT COUNT(*) FROM Settings WHERE Item = 'Clocks.LastUpdated'") == 1; }
    // Removing the setting lets a following stamped() tell whether the operation under test wrote
    // it, rather than an earlier one.
    void unstamp() { db->Execute("DELETE FROM Settings WHERE Item = 'Clocks.LastUpdated'"); }
    void expectActivities(const std::vector<Activity>& expected)
    {
        // Order counts as well as number. A wrong size ends this helper but not the calling test,
        // and the entries then stay in the list for the next check.
        ASSERT_EQ(history->Entries.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const ActivityHistoryEntry& e = history->Entries[i];
            EXPECT_EQ(e.ApplicationCode, 64);
            EXPECT_EQ(e.ActionCode, expected[i].action);
            EXPECT_EQ(e.ActionText, expected[i].text);
            EXPECT_EQ(e.Notes, expected[i].notes);
            EXPECT_EQ(e.Result, expected[i].result);
        }
        // Cleared so that the next call compares just the activities recorded after this one.
        history->Entries.clear();
    }
    // A trigger that makes the engine refuse a statement on a table.
    void refuse(const QString& event, const QString& table, const QString& when)
    {
        // The condition may use OLD or NEW of the row, and "1" refuses every row. The trigger is
        // named after the event alone, so a second one for the same event needs the first dropped.
        // ABORT undoes the failing statement and hands its error to the caller.
        db->Execute(
            QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(event, table, when));
    }

    std::shared_ptr<RecordingActivityHistory> history;
    QString path;
    clsSVDatabase database;
    jet::DatabasePtr db;
};

// ---- DeleteClock ------------------------------------------------------------------------------

TEST_F(Copies, DeleteClockRemovesTheRowsOfTheTrimmedReferenceOnly)
{
    // "AB" begins with the reference to be deleted, and Q"T contains a double quote next to a
    // plain "Q", so a loose match or a badly quoted condition would take rows of another clock.
    addClock("A", 3, "Alpha");
    addClock("AB", 2, "Alpha B");
    addClock("Q\"T", 1, "Quoted");
    addClock("Q", 1, "Q alone");

    EXPECT_TRUE(database.DeleteClock("  A "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks WHERE Reference = 'A'"), 0);
    // The four rows of "A" are gone; AB keeps 3, Q"T 2 and Q 2, which makes 7. Deleting Q"T next
    // leaves 5.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks"), 3 + 2 + 2);
    EXPECT_TRUE(database.DeleteClock("Q\"T"));
    EXPECT_EQ(clockRows("Q\"T"), QStringList());
    EXPECT_EQ(clockRows("Q").size(), 2);
    EXPECT_EQ(clockRows("AB").size(), 3);
    EXPECT_TRUE(stamped());

    // A reference that no clock has: nothing deleted, still done.
    unstamp();
    EXPECT_TRUE(database.DeleteClock("NONE"));
    EXPECT_TRUE(stamped());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks"), 5);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    // The activity carries the reference as it was passed, blanks included, although the deletion
    // used the trimmed one. Deleting an unknown clock is recorded as a success too.
    expectActivities(
        {{53, "Clock Deleted", "  A ", 1}, {53, "Clock Deleted", "Q\"T", 1}, {53, "Clock Deleted", "NONE", 1}});
}

TEST_F(Copies, AFailedClockDeletionKeepsEveryRowAndIsReported)
{
    addClock("A", 4, "Alpha");
    const QStringList before = clockRows("A");
    // The clock has entries 0 to 4 and only entry 3 is refused, so the deletion breaks off in the
    // middle instead of at its start.
    refuse("DELETE", "Clocks", "OLD.EntryNumber = 3");
    unstamp();

    EXPECT_FALSE(database.DeleteClock("A"));
    EXPECT_EQ(clockRows("A"), before) << "the rows deleted before the failure came back";
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("removing part of the Clock \"A\""))) << boxes[0];
    // The pointer was already back to the default when the box came up, not just after the call
    // returned.
    EXPECT_EQ(answerer.BoxPointers(), QList<int>{ui::vbDefault});
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_FALSE(stamped());
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 53);
    // On failure the notes are the reference, " - " and a further text; a length above 4 shows
    // that something follows the "A - ". Result is 0 here and 1 for a success.
    EXPECT_TRUE(history->Entries[0].Notes.startsWith("A - ")) << history->Entries[0].Notes;
    EXPECT_GT(history->Entries[0].Notes.size(), 4);
    EXPECT_EQ(history->Entries[0].Result, 0);
    // The error has been dealt with inside the call, so no error number and no open transaction
    // may remain for the next operation.
    EXPECT_EQ(vbrt::Err().Number, 0);
    EXPECT_EQ(db->TransactionLevel(), 0);
}

// ---- DeleteClockAssignment --------------------------------------------------------------------

TEST_F(Copies, DeleteClockAssignmentSeeksTheReferenceAsGiven)
{
    db->Execute("INSERT INTO ClockAssignments (Reference, Description) VALUES ('G1', 'one'), ('G2', 'two')");
    // Unlike DeleteClock, the reference is not trimmed: "G1 " finds no row, yet the call succeeds
    // and is recorded. Case does not matter, so "g1" removes G1.
    EXPECT_TRUE(database.DeleteClockAssignment("G1 "));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClockAssignments"), 2) << "the blank is part of the reference";
    EXPECT_TRUE(database.DeleteClockAssignment("g1"));
    EXPECT_EQ(value("SELECT Reference FROM ClockAssignments").toString(), "G2");
    EXPECT_TRUE(stamped());
    EXPECT_EQ(Boxes(), QStringList());
    expectActivities({{63, "Clock Assignments Deleted", "G1 ", 1}, {63, "Clock Assignments Deleted", "g1", 1}});

    // The condition 1 holds for every row, so the deletion of G2 is refused and the row has to
    // survive.
    refuse("DELETE", "ClockAssignments", "1");
    EXPECT_FALSE(database.DeleteClockAssignment("G2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClockAssignments"), 1);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("removing the Clock Assigment Grid \"G2\""))) << boxes[0];
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ActionCode, 63);
    EXPECT_TRUE(history->Entries[0].Notes.startsWith("G2 - "));
    EXPECT_EQ(history->Entries[0].Result, 0);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

// ---- CopyClock --------------------------------------------------------------------------------

TEST_F(Copies, CopyClockCopiesEveryRowAndPrefixesTheTitle)
{
    addClock("SRC", 12, "Breakfast");
    addClock("SRC2", 2, "Other");
    const QStringList source = clockRows("SRC");

    EXPECT_TRUE(database.CopyClock("SRC", "NEW"));
    const QStringList copy = clockRows("NEW");
    ASSERT_EQ(copy.size(), 13);
    // The head row has no image, so its line ends with the bar. The title is the one value that
    // differs from the source, which is why the loop below starts at entry 1.
    EXPECT_EQ(copy[0], QStringLiteral("0|0|Copy of Breakfast|"));
    for (int entry = 1; entry <= 12; ++entry)
        EXPECT_EQ(copy[entry], source[entry]) << "the entry and its image unchanged";
    EXPECT_EQ(clockRows("SRC"), source);
    // SRC2 shares its first letters with the source; its 3 rows must neither be copied nor
    // changed.
    EXPECT_EQ(clockRows("SRC2").size(), 3);
    EXPECT_TRUE(stamped());
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    expectActivities({{51, "Clock Added", "NEW (copied from SRC)", 1}});

    // A head row without a title.
    addClockRow("BARE", 0, QVariant());
    EXPECT_TRUE(database.CopyClock("BARE", "BARE2"));
    EXPECT_EQ(clockRows("BARE2"), QStringList{"0|0|Copy of |"});
    // A reference with a double quote is taken literally.
    addClock("Q\"T", 1, "Quoted");
    EXPECT_TRUE(database.CopyClock("Q\"T", "Q2"));
    EXPECT_EQ(clockRows("Q2").size(), 2);
}

TEST_F(Copies, CopyClockRefusesATakenDestinationAndAMissingSource)
{
    addClock("SRC", 2, "Source");
    addClock("DEST", 1, "Taken");
    // The stamp is removed after the rows are set up, so its absence below shows that a refused
    // copy does not mark the clocks as changed.
    unstamp();
    EXPECT_FALSE(database.CopyClock("SRC", "DEST"));
    EXPECT_FALSE(database.CopyClock("SRC", "dest")) << "references match without regard to case";
    EXPECT_FALSE(database.CopyClock("NOPE", "NEW"));
    EXPECT_EQ(Boxes(), (QStringList{"The Destination Clock already exists!", "The Destination Clock already exists!",
                                    "The Source Clock could not be found!"}));
    EXPECT_EQ(answerer.BoxPointers(), (QList<int>{ui::vbDefault, ui::vbDefault, ui::vbDefault}));
    EXPECT_EQ(clockRows("DEST").size(), 2);
    EXPECT_EQ(clockRows("NEW"), QStringList());
    EXPECT_FALSE(stamped());
    expectActivities({});

    // Empty references: nothing at all.
    EXPECT_FALSE(database.CopyClock("", "NEW"));
    EXPECT_FALSE(database.CopyClock("SRC", ""));
    EXPECT_EQ(Boxes(), QStringList());
    expectActivities({});
}

TEST_F(Copies, AFailedClockCopyLeavesNoPartOfTheNewClock)
{
    addClock("SRC", 6, "Source");
    // The source has entries 0 to 6, so entries before the refused one may already be written when
    // the copy fails. None of them may stay.
    refuse("INSERT", "Clocks", "NEW.EntryNumber = 4");
    // A failed copy passes its error to the caller, whereas a failed deletion reports it in a box
    // and returns False. ErrorOf turns the raised error into its number.
    EXPECT_NE(ErrorOf([&] { database.CopyClock("SRC", "NEW"); }), 0);
    EXPECT_EQ(clockRows("NEW"), QStringList());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    EXPECT_EQ(db->TransactionLevel(), 0);
    expectActivities({});

    // A reference wider than the field passes to the caller too; the shared cursor is left usable.
    EXPECT_EQ(ErrorOf([&] { database.CopyClock("SRC", "NINECHARS"); }), 3163);
    // An unfinished AddNew on the shared recordset would show here as another edit mode and get in
    // the way of the next user of tbClocks.
    EXPECT_EQ(database.tbClocks->GetEditMode(), jet::EditMode::None);
    // The seven rows are those of SRC, so neither failed copy added one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Clocks"), 7);
    // With the trigger gone the same copy succeeds, which shows that the earlier failures left
    // nothing behind that blocks the reference NEW.
    db->Execute("DROP TRIGGER refuse_INSERT");
    EXPECT_TRUE(database.CopyClock("SRC", "NEW"));
    EXPECT_EQ(clockRows("NEW").size(), 7);
}

// ---- CopyClockAssignments ---------------------------------------------------------------------

TEST_F(Copies, CopyClockAssignmentsCopiesTheWeeksButNotTheDates)
{
    // G1 fills the first and the eighth week and both dates; G2 has Null in most fields, to show
    // that empty columns copy without an error.
    db->Execute("INSERT INTO ClockAssignments (Reference, Description, Assignments1, Assignments8, StartDate, EndDate) "
                "VALUES ('G1', 'Summer', 'week one', 'week eight', 45000, 45100), ('G2', NULL, NULL, 'x', NULL, NULL)");
    EXPECT_TRUE(database.CopyClockAssignments("G1", "G1COPY"));
    jet::RecordsetPtr rs = db->OpenSnapshot("SELECT * FROM ClockAssignments WHERE Reference = 'G1COPY'");
    ASSERT_FALSE(rs->IsEOF());
    EXPECT_EQ(rs->Value("Description").toString(), "Copy of Summer");
    EXPECT_EQ(rs->Value("Assignments1").toString(), "week one");
    EXPECT_EQ(rs->Value("Assignments8").toString(), "week eight");
    EXPECT_EQ(rs->Value("Assignments2").toString(), "");
    // The new grid starts without a period, even though G1 has both a start and an end date.
    EXPECT_TRUE(rs->IsNull("StartDate"));
    EXPECT_TRUE(rs->IsNull("EndDate"));
    EXPECT_TRUE(database.CopyClockAssignments("G2", "G2COPY"));
    EXPECT_EQ(value("SELECT Description FROM ClockAssignments WHERE Reference = 'G2COPY'").toString(), "Copy of ");
    EXPECT_TRUE(stamped());
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
    expectActivities({{61, "Clock Assignments Added", "G1COPY (copied from G1)", 1},
                      {61, "Clock Assignments Added", "G2COPY (copied from G2)", 1}});
}

TEST_F(Copies, CopyClockAssignmentsRefusalsAndAFailedStore)
{
    // The description of 255 characters leaves no room for the "Copy of " prefix; the last check
    // of this test depends on it.
    db->Execute("INSERT INTO ClockAssignments (Reference, Description) VALUES ('G1', ?), ('G2', 'two')",
                {QString(255, u'd')});
    EXPECT_FALSE(database.CopyClockAssignments("NONE", "G3"));
    EXPECT_FALSE(database.CopyClockAssignments("G1", "G2"));
    EXPECT_FALSE(database.CopyClockAssignments("", "G3"));
    EXPECT_FALSE(database.CopyClockAssignments("G1", ""));
    // Four refused calls give two boxes, because the two with an empty reference return False
    // silently.
    EXPECT_EQ(Boxes(), (QStringList{"The original Clock Assignment Grid \"NONE\" could not be found!",
                                    "There is already an Assignment Grid called 'G2'!"}));
    EXPECT_EQ(answerer.BoxPointers(), (QList<int>{ui::vbDefault, ui::vbDefault}));
    expectActivities({});

    // A new reference wider than the field: reported, nothing stored, False.
    unstamp();
    EXPECT_FALSE(database.CopyClockAssignments("G1", "ELEVENCHARS"));
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "copying the Clock Assignments Grid \"G1\" to \"ELEVENCHARS\"", 3163)) << boxes[0];
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClockAssignments"), 2);
    // Here the failure comes after the point of refusal: the change stamp is written and the
    // activity is recorded with result 0, while the table still has its two rows.
    EXPECT_TRUE(stamped());
    expectActivities({{61, "Clock Assignments Added", "ELEVENCHARS (copied from G1)", 0}});

    // A description that fills its field still copies, cut to the field's width.
    EXPECT_TRUE(database.CopyClockAssignments("G1", "G1COPY"));
    // The prefix takes 8 characters, so 247 of the 255 remain: 8 + 247 = 255.
    EXPECT_EQ(value("SELECT Description FROM ClockAssignments WHERE Reference = 'G1COPY'").toString(),
              QStringLiteral("Copy of ") + QString(247, u'd'));
}

// ---- CopyShowRules and CopyStationRules -------------------------------------------------------

struct RuleKind {
    bool station;
    const char* table;
    const char* kind;
    int32_t action;
    const char* text;
};
const RuleKind kRuleKinds[] = {
    {false, "ShowRules", "Show", 71, "Show Rules Added"},
    {true, "StationRules", "Station", 81, "Station Rules Added"},
};

TEST_F(Copies, RuleSetCopiesCarryEveryColumnByteForByte)
{
    for (const RuleKind& k : kRuleKinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table);
        // Both copy methods take the same arguments and behave alike, so the checks below are
        // written once and run for each table.
        auto copy = [&](const QString& from, const QString& to) {
            return k.station ? database.CopyStationRules(from, to) : database.CopyShowRules(from, to);
        };
        // Station rules have further binary columns; the first, one from the middle and number 64
        // are filled, the others stay Null.
        const QString columns =
            k.station ? QStringLiteral(", CategoryRules1, CategoryRules33, CategoryRules64") : QString();
        QVariantList values{QByteArray(image(1, k.station ? 7401 : 1465))};
        if (k.station)
            values << QByteArray(image(2, 3329)) << QByteArray(image(3, 3329)) << QByteArray(image(4, 100));
        // The number of placeholders must match values: one for show rules, and one plus three for
        // station rules.
        db->Execute(
            QStringLiteral(
                "INSERT INTO %1 (Reference, Description, Flags, EntryInformation%2) VALUES ('SET', 'Weekdays', 1, ?%3)")
                .arg(table, columns, QString(", ?").repeated(k.station ? 3 : 0)),
            values);
        db->Execute(QStringLiteral("INSERT INTO %1 (Reference) VALUES ('BARE')").arg(table));
        db->Execute(QStringLiteral("INSERT INTO %1 (Reference) VALUES ('TAKEN')").arg(table));
        // The rows were inserted by SQL, not through the shared recordsets, so these are read
        // again before the copies start.
        database.tbShowRules->Requery();
        database.tbStationRules->Requery();

        EXPECT_TRUE(copy("SET", "SETCOPY"));
        jet::RecordsetPtr from =
            db->OpenSnapshot(QStringLiteral("SELECT * FROM %1 WHERE Reference = 'SET'").arg(table));
        jet::RecordsetPtr to =
            db->OpenSnapshot(QStringLiteral("SELECT * FROM %1 WHERE Reference = 'SETCOPY'").arg(table));
        ASSERT_FALSE(to->IsEOF());
        // Walking the fields of the source row covers each column of the table, including ones
        // added later; only the key and the prefixed description may differ.
        for (const jet::Field& field : from->Fields()) {
            if (field.Name == "Reference")
                continue;
            if (field.Name == "Description")
                EXPECT_EQ(to->Value(field.Name).toString(), "Copy of Weekdays");
            else
                EXPECT_EQ(to->Value(field.Name), from->Value(field.Name)) << field.Name.toStdString();
        }
        if (k.station) {
            // A category column left Null in the source must be Null in the copy, not an empty
            // binary value.
            EXPECT_TRUE(to->IsNull("CategoryRules2"));
        }
        EXPECT_TRUE(copy("BARE", "BARECOPY"));
        EXPECT_EQ(
            value(QStringLiteral("SELECT Description FROM %1 WHERE Reference = 'BARECOPY'").arg(table)).toString(),
            "Copy of ");
        EXPECT_TRUE(stamped());
        EXPECT_EQ(Boxes(), QStringList());
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
        expectActivities(
            {{k.action, k.text, "SETCOPY (copied from SET)", 1}, {k.action, k.text, "BARECOPY (copied from BARE)", 1}});

        // Refusals.
        unstamp();
        // The row is stored as TAKEN, so this also shows that destinations are matched without
        // regard to case.
        EXPECT_FALSE(copy("SET", "taken"));
        EXPECT_FALSE(copy("MISSING", "NEW"));
        EXPECT_FALSE(copy("", "NEW"));
        EXPECT_FALSE(copy("SET", ""));
        const QString kind = QString::fromLatin1(k.kind);
        EXPECT_EQ(Boxes(), (QStringList{"The Destination " + kind + " Rule Set already exists!",
                                        "The Source " + kind + " Rule Set could not be found!"}));
        // Boxes() does not empty the list of pointers, and on the second pass it still holds those
        // of the first table, so just the last two are compared.
        EXPECT_EQ(answerer.BoxPointers().mid(answerer.BoxPointers().size() - 2),
                  (QList<int>{ui::vbDefault, ui::vbDefault}));
        EXPECT_FALSE(stamped());
        expectActivities({});

        // A reference wider than the field passes to the caller; the shared cursor stays usable.
        jet::Recordset& shared = k.station ? *database.tbStationRules : *database.tbShowRules;
        EXPECT_EQ(ErrorOf([&] { copy("SET", "THIRTEENCHARS"); }), 3163);
        EXPECT_EQ(shared.GetEditMode(), jet::EditMode::None);
        EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
        // SET, BARE, TAKEN and the two copies make five; the refused and failed calls added
        // nothing.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 5);
        expectActivities({});
    }
}

TEST_F(Copies, AnOperationWithoutAnOpenDatabaseRaises)
{
    database.CloseSVDatabase();
    // This object has not been opened, so the operations have no database to work on. The error
    // must reach the caller and the pointer must not stay busy.
    clsSVDatabase closed;
    EXPECT_EQ(ErrorOf([&] { closed.DeleteClock("A"); }), vbrt::errObjectNotSet);
    EXPECT_EQ(ErrorOf([&] { closed.CopyShowRules("A", "B"); }), vbrt::errObjectNotSet);
    EXPECT_EQ(ui::MousePointer(), ui::vbDefault);
}

} // namespace
