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
    t.AddFieldRun("HourRestrictions", 1, 7, jet::dbText, 24);
    EXPECT_EQ(t.NumberOfFields, 7);
    EXPECT_EQ(t.FieldNames[0], "HourRestrictions1");
    EXPECT_EQ(t.FieldNames[6], "HourRestrictions7");
    EXPECT_EQ(t.FieldSizes[6], 24);
    t.AddFieldRun("F", 8, 100, jet::dbLong);
    EXPECT_EQ(t.NumberOfFields, 100);
    EXPECT_EQ(ErrorOf([&] { t.AddField("One too many", jet::dbLong); }), vbrt::errSubscriptOutOfRange);

    TableDefinition i("T");
    EXPECT_EQ(ErrorOf([&] { i.AddIndexField("F"); }), vbrt::errSubscriptOutOfRange);
    for (int n = 1; n <= 10; ++n)
        i.AddIndex(QString("I%1").arg(n), {});
    EXPECT_EQ(ErrorOf([&] { i.AddIndex("I11", {}); }), vbrt::errSubscriptOutOfRange);
    for (int n = 1; n <= 10; ++n)
        i.AddIndexField(QString("F%1").arg(n));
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
    options.NewTableStep = ReportPendingErrorStep("adding a field to the Show Rules information");
    EXPECT_EQ(ValidateTableFromDefinition(*db, good, options), 0);
    EXPECT_EQ(Boxes(), QStringList()); // nothing pending: nothing shown

    TableDefinition bad("Bad");
    bad.AddField("Reference", 99, 12); // no such type
    bad.AddField("Notes", jet::dbMemo);
    EXPECT_EQ(ValidateTableFromDefinition(*db, bad, options), jet::errNoFieldDefined);
    const QStringList boxes = Boxes();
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
    EXPECT_EQ(ValidateTableFromDefinition(*db, t), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(IsReport(boxes[0], "adding the index Wrong to the Things table", jet::errItemNotFound))
        << boxes[0].toStdString();
    const jet::TableDef def = db->GetTableDef("Things");
    ASSERT_EQ(def.Indexes.size(), 2);
    EXPECT_EQ(def.Indexes[1].Name, "B");
    EXPECT_FALSE(def.Indexes[1].Unique);
    EXPECT_EQ(def.Fields[1].Size, 255);
    db->Close();
}
