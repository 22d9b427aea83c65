// The rules through which the database library and the data-access module each keep their own
// answers from the shared database-file duties: which files a count looks at and in which order, and
// how a database without its Description table or without a field of it reads.

#include "app/common/DatabaseFileFunctions.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Err.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace DatabaseFileFunctions;
using testsupport::TestPath;

namespace {

// Writes one byte, so the file exists without being a database; a failed open ends only this
// helper, and the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(DatabaseFileFunctions, ACountTakesTheRulesFilesInTheRulesOrder)
{
    const QString folder = TestPath(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The mixed case, the leading dot and the odd extension each exercise one rule; which file has
    // which type is decided by TypeOf below, not by the content.
    for (const char* name : {"a.mdb", "B.MDB", ".z.mdb", "other.mdb", "bad.mdb", "c.txt"})
        touch(folder + QLatin1Char('/') + QLatin1String(name));

    struct Case {
        bool hidden;
        bool caseBlind;
        int16_t max;
        int32_t count;
        const char* first;
    };
    // A max of 0 sets no limit. By character code 'B' (0x42) comes before 'a' (0x61), so B.MDB is
    // first unless the order is case-blind, and the dot (0x2E) puts .z.mdb ahead of both. Type 11
    // then leaves a.mdb and B.MDB, plus .z.mdb when hidden files count: 2 or 3.
    const Case cases[] = {
        {false, false, 0, 2, "B.MDB"}, {false, true, 0, 2, "a.mdb"}, {true, false, 0, 3, ".z.mdb"},
        {true, true, 0, 3, ".z.mdb"},  {false, true, 1, 1, "a.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hidden " << c.hidden << ", case-blind " << c.caseBlind << ", max "
                                        << c.max);
        QStringList asked;
        CountRules rules;
        rules.HiddenFiles = c.hidden;
        rules.CaseBlindOrder = c.caseBlind;
        // An empty optional means the type could not be had: such a file is left out, and the
        // count still succeeds.
        rules.TypeOf = [&](const QString& name) -> std::optional<int32_t> {
            asked << name;
            if (name == QLatin1String("bad.mdb"))
                return std::nullopt;
            return name == QLatin1String("other.mdb") ? 4 : 11;
        };
        QString first;
        EXPECT_EQ(CountDatabases(folder, 11, first, c.max, rules), c.count);
        EXPECT_EQ(first.toStdString(), c.first);
        EXPECT_FALSE(asked.contains(QStringLiteral("c.txt"))); // only "*.mdb" files, in any case
    }
}

TEST(DatabaseFileFunctions, AMissingTableOrFieldReadsAsTheRulesSay)
{
    const QString noTable = TestPath(QStringLiteral("NoTable.mdb"));
    const QString noType = TestPath(QStringLiteral("NoType.mdb"));
    jet::CreateDatabase(noTable)->Close();
    {
        // The inner block ends the handle's life before the same file is read below.
        auto db = jet::CreateDatabase(noType);
        jet::TableDef table;
        table.Name = kDescriptionTable;
        table.Fields = {jet::MakeField(QStringLiteral("Description"), jet::dbText, 200)};
        db->CreateTable(table);
        db->Execute(QStringLiteral("INSERT INTO Description (Description) VALUES ('Old')"));
        db->Close();
    }

    struct Case {
        // A pointer rather than a copy, so that the FullName check below can tell the rows apart
        // by address.
        const QString* path;
        bool missingTableReadsAsEmpty;
        bool fieldsMustExist;
        bool failed; // an error number comes back
        const char* title;
    };
    // In the last row an error comes back and yet the title is "Old": what was read before the
    // missing field stays in the result.
    const Case cases[] = {
        {&noTable, true, false, false, ""},
        {&noTable, false, false, true, ""},
        {&noType, false, false, false, "Old"},
        {&noType, false, true, true, "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path->toStdString() << ", table rule " << c.missingTableReadsAsEmpty
                                        << ", field rule " << c.fieldsMustExist);
        QStringList reported;
        ReadRules rules;
        rules.Tell.Report = [&](const QString& step, int32_t, bool) { reported << step; };
        rules.Tell.Trace = [](const QString&) {};
        rules.MayRepair = [](int32_t) { return false; };
        rules.MissingTableReadsAsEmpty = c.missingTableReadsAsEmpty;
        rules.FieldsMustExist = c.fieldsMustExist;
        rules.ToType = [](const QVariant& v) { return v.toInt(); };
        rules.ToVersion = [](const QVariant& v) { return v.toFloat(); };
        rules.ToDate = [](const QVariant&) { return std::optional<double>(); };
        DatabaseDescription info;
        // A value from an earlier read; the rows expecting an empty title fail if the reader does
        // not reset it.
        info.Description = QStringLiteral("left over");
        const ReadOutcome outcome = ReadDatabaseInformation(*c.path, *c.path, info, false, rules);
        // Read is true even in the rows that end with an error number, so a caller has to look at
        // Number as well.
        EXPECT_TRUE(outcome.Read);
        EXPECT_EQ(outcome.Number != 0, c.failed) << outcome.Number;
        EXPECT_EQ(info.Description.toStdString(), c.title); // reset first, then what was read
        EXPECT_EQ(info.DBType, 0);
        // Only the third row, a table read without an error, fills FullName.
        EXPECT_EQ(info.FullName.isEmpty(), c.failed || c.path == &noTable);
        EXPECT_TRUE(reported.isEmpty()); // errors were not to be reported
        // The error state outlives the loop body, so it is cleared before the next row.
        vbrt::Err().Clear();
    }
}

} // namespace
