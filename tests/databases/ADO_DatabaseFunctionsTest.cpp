// The Description table: validation of empty and older tables, and table definitions applied
// to a table that exists.

#include "databases/ADO_DatabaseFunctions.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

using namespace ADO_DatabaseFunctions;

namespace {

// Fills in just the name and the columns, so a case can spell out an old or partial layout in one
// expression and hand it to CreateTable.
jet::TableDef table(const QString& name, const QVector<jet::Field>& fields)
{
    jet::TableDef t;
    t.Name = name;
    t.Fields = fields;
    return t;
}

// SetUp settles the path but creates no file: the layout of the table is what the cases vary, so
// each one writes its own database there first.
class Description : public ::testing::Test {
protected:
    // Boxes OK; input boxes OK on the test's title (empty unless told).
    testsupport::ScriptedAnswerer answers;
    QString path;
    void SetUp() override
    {
        answers.defaultInput = "";
        path = testsupport::TestPath(QStringLiteral("Station.mdb"));
    }
    // Opens the file anew and counts what is stored in it, so it should be called when the case
    // has closed its own connection.
    qint64 rows()
    {
        auto db = jet::OpenDatabase(path);
        auto rs = db->OpenSnapshot(QStringLiteral("SELECT COUNT(*) FROM Description"));
        const qint64 n = rs->Value(0).toLongLong();
        db->Close();
        return n;
    }
};

TEST_F(Description, AnEmptyTableGetsOneRowWithTheAskedTitle)
{
    {
        // The block ends the creating connection before the functions under test open the same
        // path by themselves.
        auto db = jet::CreateDatabase(path);
        db->CreateTable(
            table(QStringLiteral("Description"), {jet::MakeField(QStringLiteral("Description"), jet::dbText, 200),
                                                  jet::MakeField(QStringLiteral("Type"), jet::dbLong)}));
        db->Close();
    }
    DatabaseInformation info;
    // An empty table is no error when read: the result is 0 and the type stays 0 until the
    // validation below writes a row.
    EXPECT_EQ(GetDatabaseInformation(path, info, false, QString()), 0);
    EXPECT_EQ(info.DBType, 0);
    // The blanks show where trimming happens: the caller gets the answer back as typed, while the
    // stored description reads "Asked" further down.
    answers.defaultInput = QStringLiteral("  Asked  ");
    QString title;
    EXPECT_EQ(ValidateDatabase(path, 11, false, title, QString()), 0);
    EXPECT_EQ(answers.Prompts(), QStringList{QStringLiteral("Please enter a suitable description for this database")});
    EXPECT_EQ(title, QStringLiteral("  Asked  "));
    // The second validation finds the row written by the first and must not add another, which the
    // count of 1 confirms.
    QString again;
    EXPECT_EQ(ValidateDatabase(path, 11, false, again, QString()), 0);
    EXPECT_EQ(rows(), 1);
    // Cutting four characters removes ".mdb": the lookup has to find the file without its
    // extension and still report the full "Station.mdb".
    EXPECT_EQ(GetDatabaseInformation(path.left(path.size() - 4), info, false, QString()), 0);
    EXPECT_EQ(info.Description, QStringLiteral("Asked"));
    EXPECT_EQ(info.DBType, 11);
    EXPECT_EQ(info.FileName, QStringLiteral("Station.mdb"));
    EXPECT_TRUE(info.LastBackup.isEmpty()); // added by the validation, empty
}

TEST_F(Description, OlderTableWithoutLastBackupReads)
{
    {
        auto db = jet::CreateDatabase(path);
        db->CreateTable(
            table(QStringLiteral("Description"), {jet::MakeField(QStringLiteral("Description"), jet::dbText, 200),
                                                  jet::MakeField(QStringLiteral("Type"), jet::dbLong),
                                                  jet::MakeField(QStringLiteral("LastAccessed"), jet::dbText, 200)}));
        db->Execute(QStringLiteral("INSERT INTO Description (Description, Type, LastAccessed) VALUES (?1, ?2, ?3)"),
                    {QStringLiteral("Old"), 11, QStringLiteral("2011-09-16 14:22:38")});
        db->Close();
    }
    DatabaseInformation info;
    ASSERT_EQ(GetDatabaseInformation(path, info, true, QString()), 0);
    EXPECT_EQ(info.Description, QStringLiteral("Old"));
    EXPECT_TRUE(info.LastBackup.isEmpty());
    // 16 September 2011 is day 40802 as an OLE date, and 14:22:38 adds about 0.6. A strictly
    // greater value therefore shows that the time of day was read too, not just the date.
    EXPECT_GT(info.LastAccessed, 40802.0);
    EXPECT_TRUE(answers.Prompts().isEmpty());
}

// The time a database was last opened, in each form it is found written; the program's own
// stamp is "dd/MM/yyyy HH:mm:ss".
TEST_F(Description, LastAccessedReadsInEveryWrittenForm)
{
    struct Case {
        const char* stored;
        QDateTime read; // invalid: no date
    };
    const Case cases[] = {
        {"16/09/2011 14:22:38", QDateTime(QDate(2011, 9, 16), QTime(14, 22, 38))},
        {"16/09/2011 14:22", QDateTime(QDate(2011, 9, 16), QTime(14, 22))},
        {"16/09/2011", QDateTime(QDate(2011, 9, 16), QTime(0, 0))},
        {"2011-09-16T14:22:38", QDateTime(QDate(2011, 9, 16), QTime(14, 22, 38))},
        {"2011-09-16 14:22:38", QDateTime(QDate(2011, 9, 16), QTime(14, 22, 38))},
        {"31/02/2011 10:00:00", QDateTime()},
        {"last week", QDateTime()},
    };
    for (const Case& c : cases) {
        // All rounds share one path, so the previous round's file has to go before it is created
        // again; in the first round there is nothing to remove and the result is ignored.
        QFile::remove(path);
        {
            auto db = jet::CreateDatabase(path);
            db->CreateTable(table(QStringLiteral("Description"),
                                  {jet::MakeField(QStringLiteral("Description"), jet::dbText, 200),
                                   jet::MakeField(QStringLiteral("Type"), jet::dbLong),
                                   jet::MakeField(QStringLiteral("LastAccessed"), jet::dbText, 200)}));
            db->Execute(QStringLiteral("INSERT INTO Description (Description, Type, LastAccessed) VALUES (?1, ?2, ?3)"),
                        {QStringLiteral("Station"), 11, QString::fromLatin1(c.stored)});
            db->Close();
        }
        DatabaseInformation info;
        ASSERT_EQ(GetDatabaseInformation(path, info, false, QString()), 0) << c.stored;
        // Text that is no date reads as 0.0 while the call itself still succeeds. "31/02/2011
        // 10:00:00" has the right form but names no real day, and must not roll over into March.
        EXPECT_EQ(info.LastAccessed, c.read.isValid() ? vbrt::ToOleDate(c.read) : 0.0) << c.stored;
    }
}

TEST_F(Description, DefinitionsCompleteATableAndChangeNothingTwice)
{
    auto db = jet::CreateDatabase(path);
    db->CreateTable(table(QStringLiteral("T"), {jet::MakeField(QStringLiteral("A"), jet::dbLong)}));
    TableDefinition d;
    d.Name = QStringLiteral("T");
    // A field without a name, or with type 0, is left out: the returned count stays at 0.
    EXPECT_EQ(AddFieldDefinition(d, QString(), 3, 0, -1), 0);
    EXPECT_EQ(AddFieldDefinition(d, QStringLiteral("X"), 0, 0, -1), 0);
    // The result is the number of fields after the call, hence 1, 2 and 3. A is given as type 202
    // although the table already has it as a Long; this clash is what the check of the first
    // column's type relies on.
    EXPECT_EQ(AddFieldDefinition(d, QStringLiteral("A"), 202, 50, -1), 1);
    EXPECT_EQ(AddFieldDefinition(d, QStringLiteral("B"), 202, 50, -1), 2);
    EXPECT_EQ(AddFieldDefinition(d, QStringLiteral("Flag"), 11, 0, -1), 3);
    // Empty names in an index's field list are dropped, so three entries leave B alone.
    EXPECT_EQ(AddIndexDefinition(d, QStringLiteral("ByB"), {QString(), QStringLiteral("B"), QString()}), 1);
    EXPECT_EQ(d.Indexes[0].FieldNames, QStringList{QStringLiteral("B")});
    EXPECT_EQ(CreateTableFromDefinition(nullptr, d, true), -1);
    TableDefinition unnamed;
    EXPECT_EQ(CreateTableFromDefinition(db.get(), unnamed, true), -2);
    // T already exists with column A, so this call adds B and Flag to it, which makes three
    // columns.
    EXPECT_EQ(CreateTableFromDefinition(db.get(), d, true), 0);
    const jet::TableDef first = db->GetTableDef(QStringLiteral("T"));
    ASSERT_EQ(first.Fields.size(), 3);
    EXPECT_EQ(first.Fields[0].Type, jet::dbLong); // an existing column keeps its own definition
    EXPECT_EQ(first.Fields[1].Size, 50);
    EXPECT_TRUE(first.Fields[2].Required); // a Boolean is never nullable
    // Applying the same definition again must succeed and leave the numbers of columns and indexes
    // as they were.
    EXPECT_EQ(CreateTableFromDefinition(db.get(), d, true), 0);
    EXPECT_EQ(db->GetTableDef(QStringLiteral("T")).Fields.size(), 3);
    EXPECT_EQ(db->GetTableDef(QStringLiteral("T")).Indexes.size(), first.Indexes.size());
    // Three fields are there already, so F0 to F96 fill the definition up to its limit of 100 and
    // the last three are refused.
    for (int i = 0; i < 100; ++i)
        AddFieldDefinition(d, QStringLiteral("F%1").arg(i), 3, 0, -1);
    EXPECT_EQ(d.FieldCount, 100);
    // ByB holds one of the ten index places, so I0 to I8 fit and I9 to I11 are refused.
    for (int i = 0; i < 12; ++i)
        AddIndexDefinition(d, QStringLiteral("I%1").arg(i), {QStringLiteral("A")});
    EXPECT_EQ(d.IndexCount, 10);
    db->Close();
}

} // namespace
