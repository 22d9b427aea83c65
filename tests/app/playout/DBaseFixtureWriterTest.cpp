// The dBASE III writer of the playout tests' fixtures, read back by shapelib's dbfdump and by the
// database layer's own dBASE reader, so that a fixture means what its description says.

#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"

#include "tests/app/playout/PlayoutScripts.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QJsonObject field(const char* name, const char* type, int length = 0, int decimals = 0)
{
    QJsonObject f{{"name", name}, {"type", type}};
    if (length > 0)
        f["length"] = length;
    if (decimals > 0)
        f["decimals"] = decimals;
    return f;
}

} // namespace

TEST(DBaseFixtureWriter, WritesWhatDbfdumpAndTheLayerRead)
{
    const QString folder = testsupport::TestPath("dbf");
    QDir().mkpath(folder);
    const QJsonObject description{
        {"fields", QJsonArray{field("CUT", "C", 8), field("LEN", "N", 8, 2), field("AIRED", "D"), field("OK", "L")}},
        {"records", QJsonArray{QJsonArray{"A1", 12.5, "2004-03-15", true},
                               QJsonObject{{"deleted", true}, {"values", QJsonArray{"B2", 1, "2004-03-16", false}}},
                               QJsonObject{{"raw", QJsonArray{QString::fromUtf8("C\u00e93"), "junk", "20041399", "?"}}},
                               QJsonArray{"D4", QJsonValue(), QJsonValue(), QJsonValue()}}},
    };
    const QString path = folder + "/cuts.dbf";
    ASSERT_EQ(playoutscripts::WriteDBaseTable(path, description), "");

    // shapelib's reader lists the text and number fields and marks the deleted record.
    QString error;
    const QStringList dump = playoutscripts::DbfDump(path, &error).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(error, "");
    ASSERT_EQ(dump.size(), 5) << dump.join("|").toStdString();
    EXPECT_TRUE(dump[0].startsWith("CUT")) << dump[0].toStdString();
    EXPECT_TRUE(dump[1].startsWith("A1") && dump[1].contains("12.50")) << dump[1].toStdString();
    EXPECT_TRUE(dump[2].startsWith("B2") && dump[2].contains("(DELETED)")) << dump[2].toStdString();
    EXPECT_TRUE(dump[4].startsWith("D4") && dump[4].contains("(NULL)")) << dump[4].toStdString();

    // The layer skips the deleted record and reads each kind of field.
    jet::DatabasePtr db = jet::OpenDatabase(folder, jet::OpenOptions{true, false, -1}, "dBASE III;");
    jet::RecordsetPtr rows = db->OpenTable("CUTS");
    ASSERT_EQ(rows->RecordCount(), 3);
    rows->MoveFirst();
    EXPECT_EQ(rows->Value(0).toString(), "A1");
    EXPECT_DOUBLE_EQ(rows->Value(1).toDouble(), 12.5);
    EXPECT_EQ(rows->Value(2).toDate(), QDate(2004, 3, 15));
    EXPECT_TRUE(rows->Value(3).toBool());
    rows->MoveNext();
    EXPECT_EQ(rows->Value(0).toString(), QString::fromUtf8("C\u00e93"));
    rows->MoveNext();
    EXPECT_EQ(rows->Value(0).toString(), "D4");
    EXPECT_FALSE(rows->Value(2).isValid());
    rows->Close();
    db->Close();
}

// A table cut short (a short last record) ends where its description says, and the layer still
// reads its whole records.
TEST(DBaseFixtureWriter, ShortTablesAreWrittenAsDescribed)
{
    const QString folder = testsupport::TestPath("short");
    QDir().mkpath(folder);
    const QJsonArray fields{field("CUT", "C", 8)};
    ASSERT_EQ(
        playoutscripts::WriteDBaseTable(
            folder + "/cut.dbf",
            QJsonObject{{"fields", fields}, {"records", QJsonArray{QJsonArray{"A1"}, QJsonArray{"B2"}}}, {"cut", 4}}),
        "");
    QFile file(folder + "/cut.dbf");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 32 + 32 + 1 header bytes, two records of 9, less the end mark and three bytes of the last.
    EXPECT_EQ(file.size(), 65 + 18 - 3);
    file.close();
    jet::DatabasePtr db = jet::OpenDatabase(folder, jet::OpenOptions{true, false, -1}, "dBASE III;");
    jet::RecordsetPtr rows = db->OpenTable("cut");
    ASSERT_GE(rows->RecordCount(), 1);
    rows->MoveFirst();
    EXPECT_EQ(rows->Value(0).toString(), "A1");
    rows->Close();
    db->Close();
}
