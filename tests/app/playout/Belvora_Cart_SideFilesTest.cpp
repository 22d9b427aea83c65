#include "app/playout/Belvora_Cart_SideFiles.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Belvora_Cart_Routines;

namespace {

// The information file as another ini reader sees it: {section: {key: value}} (keys as written).
const char* kIniScript = R"PY(
import configparser, json, sys
ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.optionxform = str
ini.read(sys.argv[1], encoding='cp1252')
print(json.dumps({s: dict(ini[s]) for s in ini.sections()}))
)PY";

// Runs the script in a separate python3, which must be on the path. configparser skips a file it
// can't open, so a missing file comes back as an empty object, not as an error. json.dumps writes
// letters such as É as ASCII escapes, so the result doesn't depend on Python's output encoding.
QJsonObject ReadIni(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(kIniScript), path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A store of 2,500 carts in two part folders (parts 1 and 2; part 3's folder left out).
class CartSideFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store's settings are program-wide, so they are cleared before each test and again
        // afterwards. Part 3 gets a path that does not exist on disk.
        ResetWendralState();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Part1")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Part2")));
        WendralSettings().NoCarts = 2500;
        WendralParts()[1].Folder = dir.filePath(QStringLiteral("Part1"));
        WendralParts()[2].Folder = dir.filePath(QStringLiteral("Part2"));
        WendralParts()[3].Folder = dir.filePath(QStringLiteral("Part3"));
    }
    void TearDown() override
    {
        // One test switches the default locale to German, which would otherwise stay in force for
        // the whole process.
        QLocale::setDefault(QLocale::c());
        ResetWendralState();
    }
    QString InPart(int part, const QString& name) const
    {
        return dir.filePath(QStringLiteral("Part%1/%2").arg(part).arg(name));
    }
    QTemporaryDir dir;
};

TEST_F(CartSideFilesTest, ALinkFileHoldsOneLine)
{
    int32_t cart = 1001;
    QString path = QStringLiteral("\"D:\\Audio\\Été mix.wav\"");
    // The call changes its path argument as well as the file. Cart 1001 belongs to part 2, so the
    // file lands there; É and é are stored as one byte each, c9 and e9.
    EXPECT_EQ(SetCartFileLink(cart, path), 0);
    EXPECT_EQ(path, QStringLiteral("D:\\Audio\\Été mix.wav\"")); // only the leading quote goes
    EXPECT_EQ(FileBytes(InPart(2, QStringLiteral("BLV01001.FLK"))), QByteArray("D:\\Audio\\\xc9t\xe9 mix.wav\"\r\n"));
    EXPECT_EQ(GetCartFileLink(1001), path);

    QString replaced = QStringLiteral("E:\\other.wav\r\nE:\\second line.wav");
    EXPECT_EQ(SetCartFileLink(cart, replaced), 0);
    EXPECT_EQ(FileBytes(InPart(2, QStringLiteral("BLV01001.FLK"))), QByteArray("E:\\other.wav\r\n"));

    EXPECT_EQ(DeleteCartFileLink(cart), 0);
    EXPECT_FALSE(QFile::exists(InPart(2, QStringLiteral("BLV01001.FLK"))));
    EXPECT_EQ(DeleteCartFileLink(cart), 0); // nothing to delete
    EXPECT_EQ(GetCartFileLink(1001), QString());
}

TEST_F(CartSideFilesTest, ALinkFileIsReadByItsFirstLine)
{
    struct Case {
        QByteArray bytes;
        const char* link;
    };
    // LF, CR and CRLF each end the first line, and so does a NUL byte. The last row passes the
    // length 11 because the constructor would otherwise stop at the NUL and lose the bytes after
    // it.
    const Case cases[] = {
        {"", ""},
        {"\r\n", ""},
        {"C:\\a.wav", "C:\\a.wav"},
        {"C:\\a.wav\nC:\\b.wav\n", "C:\\a.wav"},
        {"C:\\a.wav\r\nC:\\b.wav\r\nC:\\c.wav\r\n", "C:\\a.wav"},
        {"C:\\a.wav\rC:\\b.wav", "C:\\a.wav"},
        {QByteArray("C:\\a\0.wav\r\n", 11), "C:\\a"},
    };
    for (const Case& c : cases) {
        WriteBytes(InPart(1, QStringLiteral("BLV00005.FLK")), c.bytes);
        EXPECT_EQ(GetCartFileLink(5), QString::fromLatin1(c.link)) << c.bytes.toStdString();
    }
}

TEST_F(CartSideFilesTest, NoSideFileIsMadeForACartOutsideTheStore)
{
    // The fixture sets the store to 2500 carts, so 2501 is the first number past its end and 0 the
    // first below it.
    for (int32_t cart : {0, -1, 2501, 10001}) {
        int32_t number = cart;
        QString path = QStringLiteral("C:\\a.wav");
        EXPECT_EQ(SetCartFileLink(number, path), -1) << cart;
        EXPECT_EQ(DeleteCartFileLink(number), -1) << cart;
        CartCopyright copyright;
        copyright.ProductTitle = QStringLiteral("kept");
        EXPECT_FALSE(ReadCartCopyrightInfo(number, copyright)) << cart;
        EXPECT_EQ(copyright.ProductTitle, QStringLiteral("kept"));
        EXPECT_FALSE(WriteCartCopyrightInfo(cart, copyright)) << cart;
        EXPECT_FALSE(WriteCartWebLink(cart, QStringLiteral("http://x"))) << cart;
        EXPECT_EQ(GetCartInfoFileName(cart), QString()) << cart;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(InPart(1, QString())).entryList(QDir::Files).size(), 0);
    // The working directory is searched too, because a file name built without a part folder would
    // be resolved against it.
    EXPECT_EQ(QDir::current().entryList({QStringLiteral("*.FLK"), QStringLiteral("*.INF")}).size(), 0);
}

TEST_F(CartSideFilesTest, TheCopyrightSectionAsAnotherReaderSeesIt)
{
    QLocale::setDefault(QLocale(QLocale::German)); // a decimal comma
    CartCopyright copyright;
    copyright.ProductTitle = QStringLiteral("  Summer Hits  ");
    copyright.MusicTitle = QStringLiteral("Line one\r\nLine two");
    copyright.RecordLabel = QStringLiteral("Étiquette");
    copyright.RecordNumber = QStringLiteral("CAT-001");
    copyright.Composer = QStringLiteral("A \"quoted\" name");
    copyright.Performer = QStringLiteral("Performer");
    copyright.Publisher = QStringLiteral("Pub");
    copyright.CopyrightCode = QStringLiteral("S");
    copyright.TotalDuration = 183.5f;
    copyright.MusicDuration = 0.25f;
    ASSERT_TRUE(WriteCartCopyrightInfo(42, copyright));

    const QJsonObject ini = ReadIni(InPart(1, QStringLiteral("BLV00042.INF")));
    const QJsonObject section = ini.value(QStringLiteral("Copyright")).toObject();
    EXPECT_EQ(section.value(QStringLiteral("ProductTitle")).toString(), QStringLiteral("Summer Hits"));
    // CR and LF turn into one blank each, hence the two blanks, so the value can't run over into
    // another ini line.
    EXPECT_EQ(section.value(QStringLiteral("MusicTitle")).toString(), QStringLiteral("Line one  Line two"));
    EXPECT_EQ(section.value(QStringLiteral("RecordLabel")).toString(), QStringLiteral("Étiquette"));
    EXPECT_EQ(section.value(QStringLiteral("CopyrightCode")).toString(), QStringLiteral("S"));
    // A German comma here would lose the fraction on the way back, since the reader stops at it:
    // 12,5 gives 12 in a later test. Both durations are exact in binary, so the float comparisons
    // below can be exact.
    EXPECT_EQ(section.value(QStringLiteral("TotalDuration")).toString(), QStringLiteral("183.5"));
    EXPECT_EQ(section.value(QStringLiteral("MusicDuration")).toString(), QStringLiteral("0.25"));
    EXPECT_EQ(section.keys().size(), 10);

    CartCopyright back;
    int32_t cart = 42;
    ASSERT_TRUE(ReadCartCopyrightInfo(cart, back));
    EXPECT_EQ(back.ProductTitle, QStringLiteral("Summer Hits"));
    EXPECT_EQ(back.MusicTitle, QStringLiteral("Line one  Line two"));
    EXPECT_EQ(back.Composer, QStringLiteral("A \"quoted\" name"));
    EXPECT_EQ(back.TotalDuration, 183.5f);
    EXPECT_EQ(back.MusicDuration, 0.25f);
}

TEST_F(CartSideFilesTest, AnEmptyRecordRemovesTheSectionButACodeKeepsIt)
{
    CartInternetInfo internet;
    internet.ArtistWebLink = QStringLiteral("http://artist.example/");
    ASSERT_TRUE(WriteCartInternetInfo(7, internet));

    CartCopyright onlyCode;
    onlyCode.CopyrightCode = QStringLiteral("D");
    ASSERT_TRUE(WriteCartCopyrightInfo(7, onlyCode));
    QJsonObject ini = ReadIni(InPart(1, QStringLiteral("BLV00007.INF")));
    EXPECT_EQ(ini.value(QStringLiteral("Copyright")).toObject().value(QStringLiteral("CopyrightCode")).toString(),
              QStringLiteral("D"));

    CartCopyright blanks;
    blanks.ProductTitle = QStringLiteral("   ");
    // Blanks count as empty, so this record clears the section that the code alone had kept.
    ASSERT_TRUE(WriteCartCopyrightInfo(7, blanks));
    ini = ReadIni(InPart(1, QStringLiteral("BLV00007.INF")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Copyright")));
    EXPECT_EQ(ini.value(QStringLiteral("Internet")).toObject().value(QStringLiteral("ArtistWebLink")).toString(),
              QStringLiteral("http://artist.example/"));

    ASSERT_TRUE(WriteCartCopyrightInfo(8, CartCopyright{}));
    EXPECT_FALSE(QFile::exists(InPart(1, QStringLiteral("BLV00008.INF")))); // nothing to remove, nothing made
}

TEST_F(CartSideFilesTest, ReadingTakesTheCartsLengthAndWhatTheFileHolds)
{
    CartCopyright copyright;
    copyright.Publisher = QStringLiteral("kept");
    copyright.MusicDuration = 9;
    int32_t cart = 1500;
    ASSERT_TRUE(ReadCartCopyrightInfo(cart, copyright)); // no information file
    // Without an information file the read still succeeds: it takes the total duration from the
    // cart's record, here a blank one, and leaves the other fields as the caller had them.
    EXPECT_EQ(copyright.TotalDuration, BlankCart().AudioLength);
    EXPECT_EQ(copyright.Publisher, QStringLiteral("kept"));
    EXPECT_EQ(copyright.MusicDuration, 9.0f);

    const QString longText(40000, QLatin1Char('x'));
    // Once the file exists, keys it lacks clear the caller's values, so Publisher loses its kept
    // text. Composer's 40000 letters are more than the read buffer takes, and one less than the
    // buffer's size comes back.
    WriteBytes(InPart(2, QStringLiteral("BLV01500.INF")),
               "[copyright]\r\nproducttitle=Title\r\nMusicDuration=12,5\r\nTotalDuration=junk\r\nComposer=" +
                   longText.toLatin1() + "\r\n[Internet]\r\nWebNotes=a{0D}{0A}b{22}c{09}d\r\n");
    ASSERT_TRUE(ReadCartCopyrightInfo(cart, copyright));
    EXPECT_EQ(copyright.ProductTitle, QStringLiteral("Title")); // names match without regard to case
    EXPECT_EQ(copyright.Publisher, QString());
    EXPECT_EQ(copyright.MusicDuration, 12.0f); // the leading number only
    EXPECT_EQ(copyright.TotalDuration, 0.0f);  // no number: 0 in place of the cart's length
    EXPECT_EQ(copyright.Composer.size(), kCartInfoReadBuffer - 1);

    CartInternetInfo internet;
    ASSERT_TRUE(ReadCartInternetInfo(1500, internet));
    EXPECT_EQ(internet.WebNotes, QStringLiteral("a\r\nb\"c\td"));
}

TEST_F(CartSideFilesTest, ACartWhoseRecordCannotBeReadReadsNoCopyright)
{
    // A folder stands in the place of part 2's list: its carts' lengths are not known.
    ASSERT_TRUE(QDir().mkpath(InPart(2, QStringLiteral("Carts2.lst"))));
    WriteBytes(InPart(2, QStringLiteral("BLV01500.INF")), "[copyright]\r\nproducttitle=Title\r\n");
    CartCopyright copyright;
    int32_t cart = 1500;
    EXPECT_FALSE(ReadCartCopyrightInfo(cart, copyright));
    EXPECT_EQ(copyright.TotalDuration, CartCopyright().TotalDuration);
    EXPECT_TRUE(copyright.ProductTitle.isEmpty());
}

TEST_F(CartSideFilesTest, InternetValuesAreEscapedOrLoseTheirLineBreaks)
{
    CartInternetInfo internet;
    // The link carries text that would open a second section if its line breaks were written as
    // they are. They become blanks and the text stays one value, whereas WebNotes and
    // OnlineStoreRef keep their breaks as codes such as {0A}, which reading turns back.
    internet.ArtistWebLink = QStringLiteral("http://a.example/\r\n[Copyright]\r\nProductTitle=forged");
    internet.WebNotes = QStringLiteral("Line 1\r\nSays \"hi\"\tthere");
    internet.OnlineStoreRef = QStringLiteral("ref\n2");
    ASSERT_TRUE(WriteCartInternetInfo(9, internet));
    const QJsonObject ini = ReadIni(InPart(1, QStringLiteral("BLV00009.INF")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Copyright")));
    const QJsonObject section = ini.value(QStringLiteral("Internet")).toObject();
    EXPECT_EQ(section.value(QStringLiteral("ArtistWebLink")).toString(),
              QStringLiteral("http://a.example/  [Copyright]  ProductTitle=forged"));
    EXPECT_EQ(section.value(QStringLiteral("WebNotes")).toString(),
              QStringLiteral("Line 1{0D}{0A}Says {22}hi{22}{09}there"));
    EXPECT_EQ(section.value(QStringLiteral("OnlineStoreRef")).toString(), QStringLiteral("ref{0A}2"));

    CartInternetInfo back;
    ASSERT_TRUE(ReadCartInternetInfo(9, back));
    EXPECT_EQ(back.WebNotes, internet.WebNotes);
    EXPECT_EQ(back.OnlineStoreRef, internet.OnlineStoreRef);

    // An empty link removes the key instead of leaving it with no value.
    ASSERT_TRUE(WriteCartWebLink(9, QString()));
    EXPECT_FALSE(ReadIni(InPart(1, QStringLiteral("BLV00009.INF")))
                     .value(QStringLiteral("Internet"))
                     .toObject()
                     .contains(QStringLiteral("ArtistWebLink")));
}

TEST(CartHardwareTests, PackedAsStateTimes1024AndLine)
{
    struct Case {
        int16_t line;
        int32_t state;
        int16_t packed;
    };
    const Case cases[] = {
        {5, 2, 2053},    {1, 0, 1}, {1023, 3, 4095}, {1024, 1, 1024},
        {1025, 1, 1025}, {0, 3, 0}, {-4, 1, 0},      {1023, 31, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackHardwareTest(c.line, c.state), c.packed) << c.line << " " << c.state;
    // State 32 would give 32 * 1024 + 1 = 32769, too large for int16_t, and raises error 6. State
    // -1 raises it too, although -1023 would fit.
    EXPECT_EQ(testsupport::ErrorOf([] { PackHardwareTest(1, 32); }, testsupport::PendingError::Cleared), 6);
    EXPECT_EQ(testsupport::ErrorOf([] { PackHardwareTest(1, -1); }, testsupport::PendingError::Cleared), 6);

    int16_t line = 77;
    int32_t state = 88;
    // The line is what remains after division by 1024. Both numbers leave 0, which is no line, so
    // the call returns false and the outputs keep the caller's values.
    EXPECT_FALSE(UnpackHardwareTest(1024, line, state));
    EXPECT_FALSE(UnpackHardwareTest(0, line, state));
    EXPECT_EQ(line, 77);
    EXPECT_EQ(state, 88);
    EXPECT_TRUE(UnpackHardwareTest(2053, line, state));
    EXPECT_EQ(line, 5);
    EXPECT_EQ(state, 2);
    // For a negative number the state rounds down so that the line stays positive: -1 is -1 * 1024
    // + 1023.
    EXPECT_TRUE(UnpackHardwareTest(-1, line, state));
    EXPECT_EQ(line, 1023);
    EXPECT_EQ(state, -1);
}

} // namespace
