// The field update rule, the .INF write rule and the cart line mapping text.

#include "app/audio/dialogs/CartLineMapping.h"
#include "app/audio/wendralupdate/WendralUpdate.h"
#include "platform/inifile/IniFile.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using WendralUpdate::ShouldUpdateField;
using WendralUpdate::WriteCartInfValue;

// ShouldUpdateField gets the length of the cart's value, not the value itself. A length of 0 or
// below refuses the update in either mode, so an empty cart value can't wipe a field. With a
// positive length, overwriting takes any field, while filling in needs the field to be Null or an
// empty string: " " with length 3 is refused, QString() with length 3 is taken.
TEST(WendralRulesTest, AFieldTakesACartValueByTheOverwriteChoice)
{
    struct Case {
        QVariant field;
        qsizetype length;
        bool overwrite;
        bool expected;
    };
    const Case cases[] = {
        {QVariant(), 0, true, false},
        {QStringLiteral("old"), -1, true, false},
        {QStringLiteral("old"), 3, true, true},
        {QVariant(), 3, true, true},
        {QVariant(), 3, false, true},
        {QString(), 3, false, true},
        {QStringLiteral(" "), 3, false, false}, // blanks are not empty
        {QStringLiteral("old"), 3, false, false},
        {QString(), 0, false, false},
    };
    // Null and an empty string both print as nothing, so the message adds the length and the
    // overwrite choice to help find the row.
    for (const Case& c : cases)
        EXPECT_EQ(ShouldUpdateField(c.field, c.length, c.overwrite), c.expected)
            << c.field.toString().toStdString() << " / " << c.length << " / " << c.overwrite;
}

// The rows work on one file in order, and each starts from what the one before left. Composer is
// offered a value in fill-in mode first and is emptied by the last row, so the checks at the end
// see the final state of the file, not the state after each row.
TEST(WendralRulesTest, AnInfKeyIsWrittenUnlessFillingInABlankThatHoldsText)
{
    const QString inf = testsupport::TestPath(QStringLiteral("BLV00001.INF"));
    {
        // The inner block closes the file, and so flushes it, before WriteCartInfValue opens the
        // same path.
        QFile file(inf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Copyright]\r\nComposer=Old Composer\r\nPublisher=\r\n");
    }
    struct Case {
        QVariant value;
        const char* key;
        bool overwrite;
        const char* expected;
    };
    const Case cases[] = {
        {QStringLiteral("New Composer"), "Composer", false, "Old Composer"},    // holds text: kept
        {QStringLiteral("New Publisher"), "Publisher", false, "New Publisher"}, // empty: filled
        {QVariant(), "Performer", false, ""},                                   // absent: made, empty
        {QStringLiteral("Label"), "RecordLabel", true, "Label"},
        {QVariant(), "Composer", true, ""}, // overwriting with Null empties it
    };
    for (const Case& c : cases)
        EXPECT_TRUE(
            WriteCartInfValue(c.value, QStringLiteral("Copyright"), QString::fromLatin1(c.key), inf, c.overwrite))
            << c.key;
    // An independent reader checks the result, so an error shared by the program's own .INF
    // reading and writing can't cancel itself out. Setting optionxform to str keeps the case of
    // the keys, which configparser would otherwise lower, and without interpolation a percent sign
    // stays plain text.
    const QString json = cartstoretest::RunPython(R"PY(
import configparser, json, sys
p = configparser.ConfigParser(interpolation=None)
p.optionxform = str
p.read(sys.argv[1], encoding='cp1252')
print(json.dumps(dict(p['Copyright'])))
)PY",
                                                  {inf});
    const QJsonObject keys = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(keys.value("Composer").toString(), QString());
    EXPECT_EQ(keys.value("Publisher").toString(), QStringLiteral("New Publisher"));
    // A missing key also reads as an empty string through toString(), so the presence of Performer
    // has to be checked apart from its value.
    EXPECT_TRUE(keys.contains("Performer"));
    EXPECT_EQ(keys.value("Performer").toString(), QString());
    EXPECT_EQ(keys.value("RecordLabel").toString(), QStringLiteral("Label"));
}

TEST(WendralRulesTest, AMissingInfFileIsMadeAndAFolderInItsPlaceIsAFailure)
{
    const QString inf = testsupport::TestPath(QStringLiteral("new.INF"));
    // Filling in is enough here: a key in a file that doesn't exist yet counts as blank.
    EXPECT_TRUE(
        WriteCartInfValue(QStringLiteral("x"), QStringLiteral("Internet"), QStringLiteral("WebNotes"), inf, false));
    QString value;
    // The default is empty, so a key that was not written can't pass for "x".
    inifile::GetPrivateProfileString(QStringLiteral("Internet"), QStringLiteral("WebNotes"), QString(), value, 1024,
                                     inf);
    EXPECT_EQ(value, QStringLiteral("x"));

    const QString blocked = testsupport::TestPath(QStringLiteral("blocked.INF"));
    // A folder can't be opened for writing as a file, which forces the failure without relying on
    // permissions. Overwriting is on, so the fill-in rule gives no reason to skip the write.
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_FALSE(
        WriteCartInfValue(QStringLiteral("x"), QStringLiteral("Copyright"), QStringLiteral("Composer"), blocked, true));
}

// The array order is fixed: song titles, the three artists, link titles, link other info. A key
// that is absent or has no number gives 0.
TEST(CartLineMappingTest, TheTextGivesEachRowItsLine)
{
    using Lines = std::array<int32_t, CartLineMapping::kFieldCount>;
    struct Case {
        const char* text;
        Lines expected;
    };
    // The oversized values must be held to 3 before they are narrowed to int32_t, or they could
    // wrap to some other line. "&H2" is read as hexadecimal 2, and "1x" gives its leading 1.
    const Case cases[] = {
        {"SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2", {1, 2, 3, 0, 1, 2}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"songtitles=3 ARTISTNAME1=1", {3, 1, 0, 0, 0, 0}},                             // keys in another case
        {"SongTitles=\"2\" LinkTitles=\"3\"", {2, 0, 0, 0, 3, 0}},                      // quoted values
        {"SongTitles=2 SongTitles=3", {2, 0, 0, 0, 0, 0}},                              // the first counts
        {"SongTitles=9 ArtistName1=-4 ArtistName2=x ArtistName3=", {3, 0, 0, 0, 0, 0}}, // held within 0..3
        {"SongTitles=2.5 ArtistName1=1.5 ArtistName2=0.5", {2, 2, 0, 0, 0, 0}},         // halves to even
        {"SongTitles=99999999999999999999 LinkTitles=1e308", {3, 0, 0, 0, 3, 0}},
        {"SongTitles=&H2 LinkOtherInfo=1x", {2, 0, 0, 0, 0, 1}},
        {"SongTitles", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CartLineMapping::Read(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(CartLineMappingTest, TheWrittenTextHasALeadingBlankPerPairAndReadsBack)
{
    EXPECT_EQ(CartLineMapping::Write({1, 2, 3, 0, 1, 2}),
              QStringLiteral(" SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2"));
    EXPECT_EQ(CartLineMapping::Write({0, 0, 0, 0, 0, 0}),
              QStringLiteral(" SongTitles=0 ArtistName1=0 ArtistName2=0 ArtistName3=0 LinkTitles=0 LinkOtherInfo=0"));
    EXPECT_EQ(CartLineMapping::Read(CartLineMapping::Write({3, 1, 0, 2, 2, 3})),
              (std::array<int32_t, 6>{3, 1, 0, 2, 2, 3}));
    EXPECT_EQ(CartLineMapping::Read(CartLineMapping::DefaultText()), (std::array<int32_t, 6>{1, 2, 3, 0, 1, 2}));
}

} // namespace
