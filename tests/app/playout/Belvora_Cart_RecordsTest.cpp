/*
 * Checks the conversion between the 300-byte file record and the working CartRecord, and the
 * functions that derive parts, file names and titles from a cart. The byte layout is tested from
 * both sides: a record written by the program is read in Python, and one packed in Python is read
 * by the program. EveryField() supplies a filled cart that the conversion tests compare or spoil.
 * Most tests work on records in memory, and those that need settings or part folders fill the
 * shared tables by hand instead of connecting a store.
 */
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"

#include "tests/app/playout/CartStoreTestSupport.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <limits>

namespace {

using namespace Belvora_Cart_Routines;
using namespace cartstoretest;

// A cart with every field set to a value of its own.
CartRecord EveryField()
{
    // The fractions used here, such as 12.25 and 170.125, are exact in binary, so the tests can
    // compare them for equality and match the text that Python prints.
    CartRecord c;
    c.Description = {QStringLiteral("First line of the cart, with more than twenty chars"),
                     QStringLiteral("Caf\u00e9 \u00e0 la carte").leftJustified(50), QString(50, QLatin1Char(' '))};
    // The text has 51 characters, one more than a line holds, and is cut to 50 so that the round
    // trip can give back an equal cart.
    c.Description[0] = c.Description[0].left(50);
    c.BackColour = 0x112233;
    c.TextColour = -2;
    c.EndType = 2;
    c.HookStart = 12.25f;
    c.HookEnd = 17.5f;
    c.IntroStartHW = 1025;
    c.IntroEndHW = 2049;
    c.ExtroHW = 3;
    c.HookStartHW = 4;
    c.HookEndHW = -5;
    c.LastPlay = {46000.25, 46001.5, 0.0, -1.5, 73050.0};
    c.LastPlayLocation = {1, 2, 3, 4, -1};
    c.IntroStart = 0.5f;
    c.IntroEnd = 8.75f;
    c.Extro = 170.125f;
    c.TotalLength = 181.5f;
    c.AudioStart = 0.25f;
    c.AudioEnd = 180.0f;
    c.AudioLength = 179.75f;
    c.LoopStart = 30.0f;
    c.LoopEnd = 40.0f;
    // The flags and the low bits add up to 40967, more than a signed 16-bit number can hold, so
    // the stored word has to be read as unsigned.
    c.LoopWord = kLoopDefined | kLoopEndless | 7;
    c.ExtraContentFlags = kExtraNotes | kExtraWebNotes;
    c.ChangeCount = 42;
    c.FileType = 9;
    c.LastModifiedDate = 20261220;
    c.LastModifiedTime = 0.5f;
    c.ContentTypeNumber = 17;
    c.CategoryNumber = 200;
    c.CommandName = QStringLiteral("STARTNEWS   ");
    return c;
}

class CartRecordsTest : public CartStoreTest {};

TEST_F(CartRecordsTest, TheStoredRecordReadsBackInASecondReaderFieldByField)
{
    const CartRecord cart = EveryField();
    const QString path = Folder(QStringLiteral("one.lst"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = CartToFileRecord(cart).ToBytes();
    ASSERT_EQ(bytes.size(), 300);
    file.write(bytes);
    file.close();

    // The whole list is compared, so the order and the number of the fields count as well as their
    // values. A description line shows a bar where its first 20 characters end.
    const QStringList fields = ReadRecordInPython(path, 0);
    const QStringList expected = {
        "Line1=First line of the ca|rt, with more than twenty char",
        QStringLiteral("Line2=Caf\u00e9 \u00e0 la carte     |") + QString(30, QLatin1Char(' ')),
        "Line3=" + QString(20, QLatin1Char(' ')) + "|" + QString(30, QLatin1Char(' ')),
        "BackColour=1122867",
        "TextColour=-2",
        "EndType=2",
        "CommandName=STARTNEWS   ",
        "LastModifiedDate=20261220",
        "LastModifiedTime=0.5",
        "FileType=9",
        "ExtraContentFlags=5",
        "ChangeCount=42",
        "HookStart=12.25",
        "HookEnd=17.5",
        "ContentTypeNumber=17",
        "CategoryNumber=200",
        "Reserved=0,0",
        "IntroStartHW=1025",
        "IntroEndHW=2049",
        "ExtroHW=3",
        "HookStartHW=4",
        "HookEndHW=-5",
        "LastPlay1=46000.25",
        "LastPlay2=46001.5",
        "LastPlay3=0.0",
        "LastPlay4=-1.5",
        "LastPlay5=73050.0",
        "LastPlayLocation1=1",
        "LastPlayLocation2=2",
        "LastPlayLocation3=3",
        "LastPlayLocation4=4",
        "LastPlayLocation5=-1",
        "IntroStart=0.5",
        "IntroEnd=8.75",
        "Extro=170.125",
        "TotalLength=181.5",
        "AudioStart=0.25",
        "AudioEnd=180.0",
        "AudioLength=179.75",
        "LoopStart=30.0",
        "LoopEnd=40.0",
        "LoopWord=40967",
    };
    EXPECT_EQ(fields, expected);
    // This second check needs no file: converting to bytes and back must give an equal cart, with
    // the accented letters and the negative numbers unharmed.
    EXPECT_EQ(FileRecordToCart(CartToFileRecord(cart)), cart);
}

// Golden bytes packed by Python's struct module read back as the working record.
TEST_F(CartRecordsTest, GoldenBytesPackedInPythonReadAsTheWorkingRecord)
{
    // A description line is stored in two pieces: the first 20 characters at offsets 0, 20 and 40,
    // the other 30 at 70, 100 and 130. The "<" in the formats means little-endian without padding,
    // which the layout needs, since floats stand at offsets such as 190 that are no multiple of 4.
    // Accented letters take one byte each.
    const char* packer = R"PY(
import struct, sys
rec = bytearray(b' ' * 300)
rec[0:20] = b'Golden oldie hour   '
rec[70:100] = b'with a long second half\x00junk!!'
rec[20:40] = b'Line two            '
rec[100:130] = b' ' * 30
rec[40:60] = b'\xe9t\xe9' + b' ' * 17
rec[130:160] = b' ' * 30
struct.pack_into('<iih', rec, 60, 255, 65280, 1)
rec[160:172] = b'CMD         '
struct.pack_into('<ifiihff', rec, 172, 7, 1.5, 3, 2, 31, 2.0, 4.0)
rec[198] = 5; rec[199] = 9; rec[200] = 0xAA; rec[201] = 0xBB
struct.pack_into('<hhhhh', rec, 202, 1, 2, 3, 4, 5)
struct.pack_into('<ddddd', rec, 212, 1.0, 2.0, 3.0, 4.0, 5.0)
struct.pack_into('<hhhhh', rec, 252, 6, 7, 8, 9, 10)
struct.pack_into('<fffffffffH', rec, 262, 1.0, 6.0, 100.0, 120.0, 0.5, 110.0, 109.5, 10.0, 20.0, 0x8003)
open(sys.argv[1], 'wb').write(bytes(rec))
)PY";
    const QString path = Folder(QStringLiteral("golden.lst"));
    RunPython(packer, {path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CartFileRecord record;
    ASSERT_TRUE(CartFileRecord::FromBytes(file.readAll(), record));
    const CartRecord c = FileRecordToCart(record);
    // The second piece holds a NUL after 23 characters. The line ends there, the characters behind
    // it are dropped, and spaces fill the line up to 50.
    EXPECT_EQ(c.Description[0], QStringLiteral("Golden oldie hour   with a long second half").leftJustified(50));
    EXPECT_EQ(c.Description[1], QStringLiteral("Line two").leftJustified(50));
    EXPECT_EQ(c.Description[2], QStringLiteral("\u00e9t\u00e9").leftJustified(50));
    EXPECT_EQ(c.BackColour, 255);
    EXPECT_EQ(c.TextColour, 65280);
    EXPECT_EQ(c.EndType, 1);
    EXPECT_EQ(c.CommandName, "CMD         ");
    EXPECT_EQ(c.LastModifiedDate, 7);
    EXPECT_EQ(c.LastModifiedTime, 1.5f);
    EXPECT_EQ(c.FileType, 3);
    EXPECT_EQ(c.ExtraContentFlags, 2);
    EXPECT_EQ(c.ChangeCount, 31);
    EXPECT_EQ(c.HookStart, 2.0f);
    EXPECT_EQ(c.HookEnd, 4.0f);
    EXPECT_EQ(c.ContentTypeNumber, 5);
    EXPECT_EQ(c.CategoryNumber, 9);
    EXPECT_EQ(c.IntroStartHW, 1);
    EXPECT_EQ(c.HookEndHW, 5);
    EXPECT_EQ(c.LastPlay[4], 5.0);
    EXPECT_EQ(c.LastPlayLocation[0], 6);
    EXPECT_EQ(c.LastPlayLocation[4], 10);
    EXPECT_EQ(c.IntroStart, 1.0f);
    EXPECT_EQ(c.IntroEnd, 6.0f);
    EXPECT_EQ(c.Extro, 100.0f);
    EXPECT_EQ(c.TotalLength, 120.0f);
    EXPECT_EQ(c.AudioStart, 0.5f);
    EXPECT_EQ(c.AudioEnd, 110.0f);
    EXPECT_EQ(c.AudioLength, 109.5f);
    EXPECT_EQ(c.LoopStart, 10.0f);
    EXPECT_EQ(c.LoopEnd, 20.0f);
    EXPECT_EQ(c.LoopWord, 0x8003);
    // The reserved bytes are not carried: the record written again holds 0 there.
    const CartFileRecord again = CartToFileRecord(c);
    // The script put 0xAA and 0xBB into these two bytes. A record that is read and written again
    // therefore need not equal the original byte for byte.
    EXPECT_EQ(again.Bytes[200], 0);
    EXPECT_EQ(again.Bytes[201], 0);
}

TEST_F(CartRecordsTest, MarkersThatAreNoFiniteNumbersReadAndWriteAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CartRecord c = EveryField();
    c.Extro = nan;
    c.TotalLength = inf;
    c.LastPlay[1] = std::numeric_limits<double>::quiet_NaN();
    // These values pass through both conversions, so this half cannot tell which of them made the
    // zeros. The half below puts the bits straight into the bytes, where only the read can clear
    // them.
    const CartFileRecord written = CartToFileRecord(c);
    const CartRecord back = FileRecordToCart(written);
    EXPECT_EQ(back.Extro, 0.0f);
    EXPECT_EQ(back.TotalLength, 0.0f);
    EXPECT_EQ(back.LastPlay[1], 0.0);

    CartFileRecord hostile = CartToFileRecord(EveryField());
    // These are the offsets of all the 4-byte floats: the modified time at 176, the hook at 190
    // and 194, and nine markers from 262 to 294.
    for (int offset : {176, 190, 194, 262, 266, 270, 274, 278, 282, 286, 290, 294}) {
        const uint32_t bits = 0x7FC00000u; // NaN
        // The bytes are copied because an offset such as 190 is not aligned for a float or a
        // 32-bit number, so the place must not be accessed through a cast pointer.
        std::memcpy(hostile.Bytes.data() + offset, &bits, 4);
    }
    const uint64_t infBits = 0x7FF0000000000000ull;
    // Offset 212 holds the first of the five 8-byte play times, which is set to infinity here.
    std::memcpy(hostile.Bytes.data() + 212, &infBits, 8);
    const CartRecord read = FileRecordToCart(hostile);
    for (float v : {read.LastModifiedTime, read.HookStart, read.HookEnd, read.IntroStart, read.IntroEnd, read.Extro,
                    read.TotalLength, read.AudioStart, read.AudioEnd, read.AudioLength, read.LoopStart, read.LoopEnd})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(read.LastPlay[0], 0.0);
}

TEST_F(CartRecordsTest, DescriptionLinesSplitAtTwentyAndEndAtANulOfTheirSecondPart)
{
    struct Case {
        const char* label;
        QByteArray first20, rest30;
        QString line;
    };
    // A NUL ends the text only in the second piece, and one among the first 20 characters is kept
    // as a character. Arrays with a NUL inside are given their length, because a plain C string
    // would stop at it.
    const Case cases[] = {
        {"full line", QByteArray("ABCDEFGHIJKLMNOPQRST"), QByteArray("UVWXYZ0123456789abcdefghijklmn"),
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmn"},
        {"nul in the second part", QByteArray("Short               "), QByteArray("half\0after the nul is dropped", 30),
         QStringLiteral("Short               half").leftJustified(50)},
        {"nul at once", QByteArray("Twenty characters!!!"), QByteArray(30, '\0'),
         QStringLiteral("Twenty characters!!!").leftJustified(50)},
        {"nul in the first part is kept", QByteArray("A\0B                 ", 20), QByteArray(30, ' '),
         QString::fromLatin1("A\0B", 3).leftJustified(50)},
    };
    for (const Case& c : cases) {
        CartFileRecord record = BlankCartFileRecord();
        std::copy(c.first20.begin(), c.first20.end(), record.Bytes.begin());
        // The second piece of the first line starts at byte 70, after the first pieces of all
        // three lines and the fields from 60 to 69.
        std::copy(c.rest30.begin(), c.rest30.end(), record.Bytes.begin() + 70);
        EXPECT_EQ(FileRecordToCart(record).Description[0], c.line) << c.label;
    }
    // A command name has 12 characters in the file: "AB" is filled up with ten spaces, and a name
    // of 16 letters is cut after the L.
    CartRecord shortCommand = EveryField();
    shortCommand.CommandName = QStringLiteral("AB");
    EXPECT_EQ(FileRecordToCart(CartToFileRecord(shortCommand)).CommandName, "AB          ");
    shortCommand.CommandName = QStringLiteral("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(FileRecordToCart(CartToFileRecord(shortCommand)).CommandName, "ABCDEFGHIJKL");
}

TEST_F(CartRecordsTest, FromBytesTakesOnlyAWholeRecord)
{
    // A longer array is refused as well as a shorter one, so a caller holding several records must
    // cut out exactly 300 bytes first.
    CartFileRecord record;
    EXPECT_FALSE(CartFileRecord::FromBytes(QByteArray(299, 'a'), record));
    EXPECT_FALSE(CartFileRecord::FromBytes(QByteArray(301, 'a'), record));
    EXPECT_TRUE(CartFileRecord::FromBytes(QByteArray(300, 'a'), record));
}

TEST_F(CartRecordsTest, TheEmptyCartHoldsItsMarkerNumbersAndColours)
{
    const CartRecord& blank = BlankCart();
    EXPECT_TRUE(blank.IsEmpty());
    EXPECT_EQ(blank.AudioLength, -1.0f);
    EXPECT_EQ(blank.ContentTypeNumber, 255);
    EXPECT_EQ(blank.CategoryNumber, 255);
    EXPECT_EQ(blank.Description[2], QString(50, QLatin1Char(' ')));
    // The colour has its top bit set and so is negative as a signed 32-bit number: 0x8000000F is
    // -2147483633. The cast makes both sides the same type.
    EXPECT_EQ(blank.BackColour, static_cast<int32_t>(0x8000000F));
    EXPECT_EQ(blank.TextColour, static_cast<int32_t>(0x80000012));
    EXPECT_EQ(BlankCartFileRecord(), CartToFileRecord(blank));
}

TEST_F(CartRecordsTest, InitialisingBeforeTheSettingsEmptiesThePlayersAndAfterThemKeepsThem)
{
    // Before any settings are loaded, initialising puts the players and both settings to their
    // defaults, whatever they held: the playing entry becomes empty and the two zeros become 1.
    CartPlayerTable()[2].State = cpsPlaying;
    WendralSettings().PlayCartsInstantly = 0;
    WendralSettings().MaintainLegacyCartList = 0;
    InitialiseCartPlayers();
    EXPECT_EQ(CartPlayerTable()[2].State, cpsEmpty);
    EXPECT_EQ(WendralSettings().PlayCartsInstantly, 1);
    EXPECT_EQ(WendralSettings().MaintainLegacyCartList, 1);

    const QString profile = Folder(QStringLiteral("Profile1.ini"));
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Audio]\r\nPlayCartsInstantly=0\r\nEmptyCartBackColor=123\r\n");
    file.close();
    // Loading the settings changes what initialising does next: the playing entry and the 0 read
    // from the file must now survive it.
    LoadWendralSettings(profile);
    EXPECT_EQ(BlankCart().BackColour, 123);
    CartPlayerTable()[2].State = cpsPlaying;
    InitialiseCartPlayers();
    EXPECT_EQ(CartPlayerTable()[2].State, cpsPlaying);
    EXPECT_EQ(WendralSettings().PlayCartsInstantly, 0);
    EXPECT_EQ(BlankCart().BackColour, 123);
    // The empty cart exists in a working and a file form. Both must take over the configured
    // colour, or lists would be padded with records that differ from the empty cart.
    EXPECT_EQ(BlankCartFileRecord(), CartToFileRecord(BlankCart()));
}

TEST_F(CartRecordsTest, TheChangeCounterStepsPastThirtyTwoAndRestartsAtTheTop)
{
    // The counter goes from 31 to 33 and never stops at 32. At 32767, the top of a signed 16-bit
    // number, it starts again at 2 instead of overflowing into negative numbers.
    const std::pair<int16_t, int16_t> cases[] = {{0, 1},   {1, 2},         {30, 31},   {31, 33},
                                                 {32, 33}, {32766, 32767}, {32767, 2}, {-5, -4}};
    for (const auto& [from, to] : cases) {
        CartRecord c;
        c.ChangeCount = from;
        IncrementCartChangeCount(c);
        EXPECT_EQ(c.ChangeCount, to) << from;
    }
}

TEST_F(CartRecordsTest, CartEntryTypesOfTheStationLog)
{
    // The strict test accepts types 2, 3 and 7, and the loose one adds 4 and 9. Zero and negative
    // types are refused by both.
    const struct {
        int32_t type;
        bool strict, loose;
    } cases[] = {{1, false, false}, {2, true, true},  {3, true, true},   {4, false, true},  {5, false, false},
                 {7, true, true},   {9, false, true}, {0, false, false}, {-2, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsCartLogEntryType(c.type, true), c.strict) << c.type;
        EXPECT_EQ(IsCartLogEntryType(c.type, false), c.loose) << c.type;
    }
}

TEST_F(CartRecordsTest, TitlesJoinLinesByWordsOrKeepThemWhole)
{
    // The lines are filled up to 50 characters, the length at which a CartRecord holds them.
    // Joining has to tell these filling spaces from the text.
    const auto cart = [](const QString& a, const QString& b, const QString& c) {
        CartRecord r = BlankCart();
        r.Description = {a.leftJustified(50), b.leftJustified(50), c.leftJustified(50)};
        return r;
    };
    // The text is exactly 50 characters long and ends inside a word. With no space at its end it
    // is joined directly to the next line, so "Wor" and "d goes on" give "Word goes on". Shorter
    // lines are trimmed and joined by one space, and blank lines add nothing.
    const QString full = QStringLiteral("0123456789012345678901234567890123456789012345 Wor");
    const struct {
        const char* label;
        CartRecord cart;
        QString joined;
    } cases[] = {
        {"two short lines", cart("  Hello", "World ", ""), "Hello World"},
        {"a full line joins the next word", cart(full, "d goes on", ""), full + "d goes on"},
        {"three blank lines", cart("", "", ""), ""},
        {"blank middle line", cart("One", "", "Three"), "One Three"},
    };
    for (const auto& c : cases) {
        QString text;
        EXPECT_EQ(GetCartTitle(c.cart, true, text), c.joined) << c.label;
        EXPECT_EQ(text, c.joined) << c.label;
    }
    QString text;
    const CartRecord r = cart("A", "B", "C");
    // Without joining, the three lines are put together as they are stored, filling included: 3 *
    // 50 = 150 characters.
    EXPECT_EQ(GetCartTitle(r, false, text).size(), 150);
    EXPECT_EQ(text, r.Description[0] + r.Description[1] + r.Description[2]);
}

TEST_F(CartRecordsTest, PartsAndRecordNumbersOfCartNumbers)
{
    WendralSettings().NoCarts = 20000;
    // Parts 1 to 10 cover 1000 numbers each, and part 11 takes everything above 10000, so cart
    // 1001 is record 1 of part 2 and cart 15000 is record 5000 of part 11.
    const struct {
        int32_t cart;
        int16_t part;
        int32_t record;
    } cases[] = {{1, 1, 1},      {1000, 1, 1000},   {1001, 2, 1}, {9999, 10, 999}, {10000, 10, 1000},
                 {10001, 11, 1}, {15000, 11, 5000}, {0, 0, 0},    {-5, 11, -10005}};
    for (const auto& c : cases) {
        EXPECT_EQ(GetCartPart(c.cart), c.part) << c.cart;
        // Record numbers are compared for real cart numbers only. The entries for 0 and -5 count
        // just for the part they give.
        if (c.cart > 0) {
            EXPECT_EQ(GetCartRecordNumber(c.cart), c.record) << c.cart;
        }
    }
}

TEST_F(CartRecordsTest, FileNamesOfACart)
{
    // The folders are plain text here and need not exist, since these functions build names. Part
    // 1 gets a name with a space below, for the quoting.
    for (int k = 1; k <= kWendralPartCount; ++k)
        WendralParts()[size_t(k)].Folder = QStringLiteral("C:\\Carts\\Part") + QString::number(k);
    WendralParts()[1].Folder = QStringLiteral("C:\\My Carts");
    WendralSettings().NoCarts = 9999;
    // Cart 10000 lies just past the limit of 9999 and gets an empty name instead of a path into a
    // part.
    EXPECT_EQ(GetCartBaseFileName(10000), "");
    EXPECT_EQ(GetCartBaseFileName(5), "C:\\My Carts\\BLV00005");
    EXPECT_EQ(GetCartBaseFileName(1234), "C:\\Carts\\Part2\\BLV01234");
    EXPECT_EQ(GetCartPictureFileName(5, 1), "C:\\My Carts\\BLV00005.JPG");
    // Picture numbers 0 and 1 both mean the first picture, which has no number in its name. Later
    // ones add theirs, such as "-3".
    EXPECT_EQ(GetCartPictureFileName(5, 0), "C:\\My Carts\\BLV00005.JPG");
    EXPECT_EQ(GetCartPictureFileName(5, 3), "C:\\My Carts\\BLV00005-3.JPG");
    // Cart 0 has an empty base name, and the picture and audio functions still add their endings
    // to it. The result is not empty, so a caller cannot use that as a test for a valid cart.
    EXPECT_EQ(GetCartPictureFileName(0, 2), "-2.JPG");
    EXPECT_EQ(GetCartAudioFileName(5, false), "C:\\My Carts\\BLV00005.WAV");
    // Quotes are added only where the path contains a space: part 1's folder does, part 2's does
    // not.
    EXPECT_EQ(GetCartAudioFileName(5, true), "\"C:\\My Carts\\BLV00005.WAV\"");
    EXPECT_EQ(GetCartAudioFileName(1234, true), "C:\\Carts\\Part2\\BLV01234.WAV");
    EXPECT_EQ(GetCartAudioFileName(0, false), ".WAV");
    EXPECT_EQ(GetCartAudioFileName(10000, false), "");
    EXPECT_EQ(GetCartAudioFileName(-1, false), "");
    EXPECT_EQ(GetCartListFileName(7), "C:\\My Carts\\BLV00007.LST");
    EXPECT_EQ(GetCartPartFolder(0), "C:\\Carts\\Part11");
    EXPECT_EQ(GetCartPartFolder(-1), "");
    WendralSettings().NoCarts = 99999;
    EXPECT_EQ(GetCartBaseFileName(54321), "C:\\Carts\\Part11\\BLV54321");
    // For cart 0 the flag comes back true although the name is empty, so the flag alone does not
    // say that there is a notes file.
    bool found = true;
    EXPECT_EQ(GetCartNotesFileName(0, found), "");
    EXPECT_TRUE(found);
}

TEST_F(CartRecordsTest, NotesFilesArePreferredAsRtfThenTxt)
{
    const QString folder = Folder(QStringLiteral("part1"));
    QDir().mkpath(folder);
    WendralParts()[1].Folder = folder;
    bool found = true;
    // With no notes file present the RTF name is still returned, with the flag false, so the
    // caller has a name even when there is nothing to open.
    EXPECT_EQ(GetCartNotesFileName(3, found), folder + "\\BLV00003.RTF");
    EXPECT_FALSE(found);
    QFile txt(folder + "/BLV00003.TXT");
    ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    txt.close();
    // An empty file is enough, since only its presence counts. Once the RTF file exists as well,
    // it is preferred and the TXT file is passed over.
    EXPECT_EQ(GetCartNotesFileName(3, found), folder + "\\BLV00003.TXT");
    EXPECT_TRUE(found);
    QFile rtf(folder + "/BLV00003.RTF");
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.close();
    EXPECT_EQ(GetCartNotesFileName(3, found), folder + "\\BLV00003.RTF");
    EXPECT_TRUE(found);
}

TEST_F(CartRecordsTest, AudioKindsOfCartFiles)
{
    // Case does not matter, and an ending of "WAV~" counts as audio too. The whole ending must
    // match: "WAVE" begins like a known one but is refused below.
    for (const char* name :
         {"BLV00001.WAV", "blv00001.mp3", "BLV00001.Mp2", "BLV00001.OGG", "BLV00001.wma", "BLV00001.WAV~"})
        EXPECT_TRUE(IsCartAudioFileName(QString::fromLatin1(name))) << name;
    for (const char* name : {"BLV00001.INF", "BLV00001", "BLV00001.WAVE", "BLV00001-2.JPG", "BLV00001.LST"})
        EXPECT_FALSE(IsCartAudioFileName(QString::fromLatin1(name))) << name;
}

TEST_F(CartRecordsTest, PlayerStatesHaveTheirNames)
{
    EXPECT_EQ(CartPlayerStateName(cpsPlaying), "Playing");
    EXPECT_EQ(CartPlayerStateName(cpsEmpty), "Empty");
    EXPECT_EQ(CartPlayerStateName(cpsSeeking), "Seeking");
    // A number that is no known state gives an empty name rather than an error.
    EXPECT_EQ(CartPlayerStateName(2), "");
    EXPECT_EQ(CartPlayerTable().size(), 7u);
}

} // namespace
