/*
 * Checks how a TableDefinition is filled up to its fixed limits, and how
 * ValidateTableFromDefinition brings a stored table into line with one. The database tests build a
 * definition in memory, run it against a new database file and compare the returned code, the
 * message boxes and the fields and indexes left in the file. Steps passed in
 * TableValidationOptions run in the middle of that work and can report an error or change the
 * table. An index that cannot be made is reported and passed over, while a field that cannot be
 * made ends the run with an error.
 */
#include "app/database/TableDefinition.h"

#include "DatabaseTestSupport.h"

#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

class TableDefinitionTest : public AnsweredTest {};

} // namespace

TEST_F(TableDefinitionTest, RunsAndLimits)
{
    TableDefinition t("T");
    // Both ends of the run are included: 1 to 7 gives seven fields, each named by the prefix with
    // its number added.
    t.AddFieldRun("HourRestrictions", 1, 7, jet::dbText, 24);
    EXPECT_EQ(t.NumberOfFields, 7);
    EXPECT_EQ(t.FieldNames[0], "HourRestrictions1");
    EXPECT_EQ(t.FieldNames[6], "HourRestrictions7");
    EXPECT_EQ(t.FieldSizes[6], 24);
    // F8 to F100 adds 93 fields to the 7 already there, which fills the definition to its limit of
    // 100. The next single field must be refused.
    t.AddFieldRun("F", 8, 100, jet::dbLong);
    EXPECT_EQ(t.NumberOfFields, 100);
    EXPECT_EQ(ErrorOf([&] { t.AddField("One too many", jet::dbLong); }), vbrt::errSubscriptOutOfRange);

    TableDefinition i("T");
    // An index field belongs to the index added last, so without an index there is nowhere to put
    // it and the call raises an error.
    EXPECT_EQ(ErrorOf([&] { i.AddIndexField("F"); }), vbrt::errSubscriptOutOfRange);
    // Ten indexes are the limit. They are added without fields here, so that the field limit can
    // be tried on the last of them.
    for (int n = 1; n <= 10; ++n)
        i.AddIndex(QString("I%1").arg(n), {});
    EXPECT_EQ(ErrorOf([&] { i.AddIndex("I11", {}); }), vbrt::errSubscriptOutOfRange);
    for (int n = 1; n <= 10; ++n)
        i.AddIndexField(QString("F%1").arg(n));
    // Position 9 is the tenth index: all ten fields went to it, and an eleventh is refused.
    EXPECT_EQ(i.IndexFieldCounts[9], 10);
    EXPECT_EQ(ErrorOf([&] { i.AddIndexField("F11"); }), vbrt::errSubscriptOutOfRange);
}

TEST_F(TableDefinitionTest, NewTableStepSeesTheFirstFieldsError)
{
    auto db = jet::OpenDatabase(NewDatabase());
    TableDefinition good("Good");
    good.AddField("Reference", jet::dbText, 12);
    good.AddField("Notes", jet::dbMemo);
    good.AddIndex("Main", {"Reference"});
    TableValidationOptions options;
    // This step shows a box if an error is pending when it runs. The good definition comes first
    // to show that it stays silent otherwise.
    options.NewTableStep = ReportPendingErrorStep("adding a field to the Show Rules information");
    EXPECT_EQ(ValidateTableFromDefinition(*db, good, options), 0);
    EXPECT_EQ(Boxes(), QStringList()); // nothing pending: nothing shown

    TableDefinition bad("Bad");
    bad.AddField("Reference", 99, 12); // no such type
    bad.AddField("Notes", jet::dbMemo);
    // The unknown type's own error is not what the call returns. It is left pending for the step
    // to report, and the result is the later failure to create the table.
    EXPECT_EQ(ValidateTableFromDefinition(*db, bad, options), jet::errNoFieldDefined);
    const QStringList boxes = Boxes();
    // The order matters: the step's box about the field comes before the box about the table, so
    // the step runs before the creation is given up.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(IsReport(boxes[0], "adding a field to the Show Rules information", jet::errInvalidArgument))
        << boxes[0].toStdString();
    EXPECT_TRUE(IsReport(boxes[1], "creating the Bad Table", jet::errNoFieldDefined)) << boxes[1].toStdString();
    EXPECT_FALSE(db->TableExists("Bad"));
    db->Close();
}

TEST_F(TableDefinitionTest, IndexOnAMissingFieldIsReportedAndTheNextOneMade)
{
    auto db = jet::OpenDatabase(NewDatabase());
    TableDefinition t("Things");
    t.AddField("A", jet::dbLong);
    t.AddField("B", jet::dbText);
    t.AddIndex("Main", {"A"});
    t.AddIndex("Wrong", {"NoSuchField"});
    t.AddIndex("B", {"B"});
    // The result is 0 although one index failed: the failure is told in a box and the remaining
    // indexes are still tried.
    EXPECT_EQ(ValidateTableFromDefinition(*db, t), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "adding the index Wrong to the Things table", jet::errItemNotFound))
        << boxes[0].toStdString();
    const jet::TableDef def = db->GetTableDef("Things");
    ASSERT_EQ(def.Indexes.size(), 2);
    // B is second because Wrong left no gap: the stored indexes are Main and B.
    EXPECT_EQ(def.Indexes[1].Name, "B");
    EXPECT_FALSE(def.Indexes[1].Unique);
    // The text field was added without a size and is stored with 255.
    EXPECT_EQ(def.Fields[1].Size, 255);
    db->Close();
}

namespace {

// A table routine's run on a table made beforehand: what it returns, shows and leaves.
struct KeptDefinitionCase {
    const char* name;
    QStringList existingFields;                 // the table as made first; empty: no table
    std::function<void(TableDefinition&)> fill; // the routine's definition of table "Things"
    bool stepAddsFieldB;                        // the fetched-table step appends field "B"
    int32_t result;
    int boxes;
    // Compared exactly, in stored order and spelling, so a case also fixes which of two spellings
    // survives.
    QStringList fields;
    QStringList indexes;
};

// Keeps the order of the definition and does not sort, since the cases check that new fields are
// added at the end.
QStringList FieldNames(const jet::TableDef& def)
{
    QStringList names;
    for (const jet::Field& f : def.Fields)
        names << f.Name;
    return names;
}

QStringList IndexNames(const jet::TableDef& def)
{
    QStringList names;
    for (const jet::Index& i : def.Indexes)
        names << i.Name;
    return names;
}

} // namespace

// The checks of one table read its definition as stored once and again after each change they
// make: a field or index the routine has just made, or that its fetched-table step made, is
// found by the checks after it and never made twice.
TEST_F(TableDefinitionTest, ChecksSeeWhatTheRoutineHasJustMade)
{
    const KeptDefinitionCase cases[] = {
        {"a field named twice is made once",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddField("B", jet::dbText);
             t.AddField("B", jet::dbText);
         },
         false,
         0,
         0,
         {"A", "B"},
         {}},
        {"a field named twice in another case is made once",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddField("Notes", jet::dbMemo);
             // NOTES is taken as the field Notes made a moment before; the first spelling is the
             // one kept.
             t.AddField("NOTES", jet::dbMemo);
         },
         false,
         0,
         0,
         {"A", "Notes"},
         {}},
        {"an index named twice is made once",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddIndex("Main", {"A"});
             t.AddIndex("main", {"A"});
         },
         false,
         0,
         0,
         {"A"},
         {"Main"}},
        {"an index on a field made just before",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddField("B", jet::dbText);
             t.AddIndex("Main", {"A"});
             // The table starts with A alone, so this index can be made only if the check sees
             // field B, added earlier in the same run.
             t.AddIndex("B", {"B"});
         },
         false,
         0,
         0,
         {"A", "B"},
         {"Main", "B"}},
        {"a new table gets every field and index once",
         {},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddField("B", jet::dbText);
             // The table does not exist yet here, so the repeated name, in another case, must be
             // caught while a new table is built as well.
             t.AddField("a", jet::dbLong);
             t.AddIndex("Main", {"A"});
             t.AddIndex("Main", {"A"});
         },
         false,
         0,
         0,
         {"A", "B"},
         {"Main"}},
        {"a field the fetched-table step made is not made again",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             // The step has appended B before the fields are checked. A definition read before the
             // step would lack it, and the routine would try to make it again.
             t.AddField("B", jet::dbText);
             t.AddIndex("Main", {"A"});
         },
         true,
         0,
         0,
         {"A", "B"},
         {"Main"}},
        {"a field that cannot be made ends the checks",
         {"A"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             // The run stops here with the error as its result: C and the index Main are never
             // reached, so A alone remains.
             t.AddField("B", 99); // no such type
             t.AddField("C", jet::dbLong);
             t.AddIndex("Main", {"A"});
         },
         false,
         jet::errInvalidArgument,
         1,
         {"A"},
         {}},
        {"a complete table is left as it is",
         {"A", "B"},
         [](TableDefinition& t) {
             t.AddField("A", jet::dbLong);
             t.AddField("B", jet::dbLong);
         },
         false,
         0,
         0,
         {"A", "B"},
         {}},
    };
    for (const KeptDefinitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance from the start of the array is the case's number, which gives each case its
        // own file: kept0.mdb, kept1.mdb and so on.
        auto db = jet::OpenDatabase(NewDatabase(QString("kept%1.mdb").arg(&c - cases)));
        if (!c.existingFields.isEmpty()) {
            jet::TableDef made;
            made.Name = "Things";
            for (const QString& field : c.existingFields)
                made.Fields.push_back(jet::MakeField(field, jet::dbLong));
            db->CreateTable(made);
        }
        TableDefinition t("Things");
        c.fill(t);
        TableValidationOptions options;
        if (c.stepAddsFieldB)
            options.FetchedTableStep = [](jet::Database& d, const QString& table) {
                d.AppendField(table, jet::MakeField("B", jet::dbText));
            };
        EXPECT_EQ(ValidateTableFromDefinition(*db, t, options), c.result);
        const QStringList boxes = Boxes();
        EXPECT_EQ(boxes.size(), c.boxes) << boxes.join("\n").toStdString();
        // Read anew from the database after the run, so it shows what was stored and not what the
        // routine believed.
        const jet::TableDef def = db->GetTableDef("Things");
        EXPECT_EQ(FieldNames(def), c.fields);
        EXPECT_EQ(IndexNames(def), c.indexes);
        db->Close();
    }
}
