/*
 * Runs ValidateGuids over stations whose songs and links lack GUIDs or hold characteristics of two
 * different digits, and checks the rows it leaves. Rows and settings are written by SQL before the
 * station is opened, and results are read back after it is closed. The UseSingleCharacteristics
 * setting decides whether characteristics are altered along with the GUIDs. Links are handled
 * before songs, and a failure among the songs undoes the links as well.
 */
#include "SVDatabaseTestSupport.h"

#include <QRegularExpression>

using namespace svtest;

namespace {

class GuidsTest : public StationTest {};

TEST_F(GuidsTest, MissingGuidsAreGivenAndSingleCharacteristicsMadeEqual)
{
    const QString path = MakeStation(3.21f);
    SetSetting(path, "UseSingleCharacteristics", "1");
    // Both forms of a missing GUID are covered, NULL and the empty string, beside one that must
    // survive.
    Exec(path,
         "INSERT INTO Songs (ItemNumber, GUID, Characteristic1, Characteristic2, Characteristic3, Characteristic4, "
         "Characteristic5) VALUES (1, NULL, 44, 45, 7, 0, NULL), (2, '', 23, -12, 66, 61, 5), (3, 'kept', 11, 12, 0, "
         "0, 0)");
    Exec(path, "INSERT INTO Links (ItemNumber, GUID, Characteristic1) VALUES (1, NULL, 35)");
    TestableDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    ASSERT_TRUE(db.ValidateGuids());
    db.CloseSVDatabase();

    // Accepts a GUID with or without braces and in either case, since the test asks for the form
    // and not for a given value.
    static const QRegularExpression guid(
        "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$");
    for (int n : {1, 2})
        EXPECT_TRUE(guid.match(Scalar(path, "SELECT GUID FROM Songs WHERE ItemNumber = ?", {n}).toString()).hasMatch())
            << n;
    EXPECT_TRUE(guid.match(Scalar(path, "SELECT GUID FROM Links").toString()).hasMatch());
    EXPECT_EQ(Scalar(path, "SELECT GUID FROM Songs WHERE ItemNumber = 3").toString(), "kept");

    struct Case {
        int song;
        int characteristic;
        QVariant expected;
    };
    // A positive value becomes its tens digit written twice: 45 gives 44, 61 gives 66, and 7 has
    // no tens and gives 0. Negative values stay as they are (-12), and NULL stays NULL.
    const Case cases[] = {
        {1, 1, 44},  {1, 2, 44}, {1, 3, 0},  {1, 4, 0}, {1, 5, QVariant()}, {2, 1, 22},
        {2, 2, -12}, {2, 3, 66}, {2, 4, 66}, {2, 5, 0}, {3, 1, 11},         {3, 2, 11},
    };
    for (const Case& c : cases) {
        const QVariant v = Scalar(
            path, QString("SELECT Characteristic%1 FROM Songs WHERE ItemNumber = ?").arg(c.characteristic), {c.song});
        // Nullness is compared by itself because toInt turns NULL into 0, which would hide a NULL
        // that had been overwritten with 0.
        EXPECT_EQ(v.isNull(), c.expected.isNull()) << c.song << "/" << c.characteristic;
        if (!c.expected.isNull()) {
            EXPECT_EQ(v.toInt(), c.expected.toInt()) << c.song << "/" << c.characteristic;
        }
    }
    EXPECT_EQ(Scalar(path, "SELECT Characteristic1 FROM Links").toInt(), 33);
}

TEST_F(GuidsTest, WithoutSingleCharacteristicsOnlyGuidsChange)
{
    const QString path = MakeStation(3.21f);
    // With the setting on, 45 would become 44, so an unchanged 45 proves that the characteristics
    // were left alone.
    Exec(path, "INSERT INTO Songs (ItemNumber, GUID, Characteristic1) VALUES (1, 'g', 45)");
    TestableDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    EXPECT_TRUE(db.ValidateGuids()) << "empty Links goes straight to the songs";
    db.CloseSVDatabase();
    EXPECT_EQ(Scalar(path, "SELECT Characteristic1 FROM Songs").toInt(), 45);
    EXPECT_EQ(Scalar(path, "SELECT GUID FROM Songs").toString(), "g");
}

TEST_F(GuidsTest, AFailedSaveKeepsNothing)
{
    const QString path = MakeStation(3.21f);
    SetSetting(path, "UseSingleCharacteristics", "1");
    Exec(path, "INSERT INTO Links (ItemNumber, GUID) VALUES (1, NULL)");
    // A characteristic that the 16-bit field cannot hold once corrected is impossible, so make
    // the save fail through a unique GUID index over a repeated value.
    Exec(path, "INSERT INTO Songs (ItemNumber, GUID, Characteristic1) VALUES (1, 'same', 12), (2, 'same', 34)");
    // The trigger refuses the update of song 2 alone. That song does need one, since 34 would
    // become 33, and by then the links have been dealt with, so there is work to undo.
    Exec(path, "CREATE TRIGGER refuse BEFORE UPDATE ON Songs WHEN NEW.ItemNumber = 2 BEGIN SELECT RAISE(ABORT, "
               "'refused'); END");
    TestableDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    EXPECT_FALSE(db.ValidateGuids());
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("updating Song 2"))) << boxes[0].toStdString();
    db.CloseSVDatabase();
    EXPECT_TRUE(Scalar(path, "SELECT GUID FROM Links").isNull()) << "the links pass was rolled back";
    // Song 1 would hold 11 had its change been kept.
    EXPECT_EQ(Scalar(path, "SELECT Characteristic1 FROM Songs WHERE ItemNumber = 1").toInt(), 12);
}

} // namespace
