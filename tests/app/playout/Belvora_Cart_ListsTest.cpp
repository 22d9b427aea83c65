/*
 * Builds cart stores on disk and drives the connecting, reading, writing and emptying of carts
 * against them. A test describes a store in a StoreLayout and creates it, may then damage or
 * replace its list files, and connects before it reads or writes. Results are checked through the
 * program's own reads, through the raw bytes of the list files and through a second reader in
 * Python. The settings and the table of parts are state shared with the code under test, so a
 * connected part list is closed or reset before a test replaces it.
 */
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"

#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/support/NoPermissionOverride.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <limits>
#include <vector>

#include <unistd.h>

namespace {

using namespace Belvora_Cart_Routines;
using namespace cartstoretest;
using cartstore::CartStoreFixture;
using cartstore::SampleCart;
using cartstore::StoreLayout;

// A file that cannot be opened gives an empty array, just as an empty file does, so comparing two
// results says something only where the file is known to exist.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The empty cart as a read gives it back: its numbers read as 0.
CartRecord ReadBlank()
{
    // BlankCart() holds 255 in both numbers. A write stores 255 for 0 and a read turns 255 into 0
    // again, so an empty record comes back with 0 in these two fields.
    CartRecord blank = BlankCart();
    blank.ContentTypeNumber = 0;
    blank.CategoryNumber = 0;
    return blank;
}

// SetUp() makes the store object but neither creates nor connects a store, so that a test can
// choose its layout and damage its files first. The answerer plays the user: a test queues the
// answers and afterwards looks at which boxes were shown.
class PartListsTest : public CartStoreTest {
protected:
    void SetUp() override
    {
        CartStoreTest::SetUp();
        store = std::make_unique<CartStoreFixture>(Folder(QStringLiteral("store")));
    }
    void Make(const StoreLayout& layout = StoreLayout())
    {
        // A failed ASSERT in a helper returns from the helper only. The calling test is marked as
        // failed but runs on.
        store->Create(layout);
        ASSERT_TRUE(store->LoadAndConnect());
    }
    std::unique_ptr<CartStoreFixture> store;
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(PartListsTest, EveryCartOfAFullStoreReadsAsItWasGenerated)
{
    store->CreateFullStore(2500);
    ASSERT_TRUE(store->LoadAndConnect());
    // The numbers lie at the edges of the parts, which hold 1000 carts each here: 1000 is the last
    // cart of part 1, 1001 the first of part 2 and 2500 the last of the store.
    for (int32_t n : {1, 999, 1000, 1001, 2000, 2001, 2500}) {
        CartRecord cart;
        ASSERT_EQ(ReadCartRecord(cart, n), 0) << n;
        EXPECT_EQ(cart, SampleCart(n)) << n;
    }
    CartRecord cart;
    // A refused number gives -1 and leaves the cart equal to BlankCart(), with 255 in its two
    // numbers, not in the ReadBlank() form that an empty record reads as.
    EXPECT_EQ(ReadCartRecord(cart, 0), -1);
    EXPECT_EQ(ReadCartRecord(cart, 2501), -1);
    EXPECT_EQ(cart, BlankCart());
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(PartListsTest, ConnectingPadsShortListsToTheirPartsAndKeepsLongOnes)
{
    StoreLayout layout;
    layout.NoCarts = 2500;
    store->Create(layout);
    // List 1 has 10 records and must grow to 1000. List 2 has 1200, more than its part needs, and
    // keeps them. List 3 has 4 records and 150 stray bytes, 1350 bytes in all, and must grow to
    // the 500 records that 2500 carts leave for part 3.
    store->WritePartList(1, 10, {{3, SampleCart(3)}});
    store->WritePartList(2, 1200, {});
    store->WritePartList(3, 4, {{2002, SampleCart(2002)}}, 150);
    ASSERT_TRUE(store->LoadAndConnect());
    EXPECT_EQ(QFileInfo(store->ListPath(1)).size(), 300 * 1000);
    EXPECT_EQ(QFileInfo(store->ListPath(2)).size(), 300 * 1200);
    EXPECT_EQ(QFileInfo(store->ListPath(3)).size(), 300 * 500);
    CartRecord cart;
    EXPECT_EQ(ReadCartRecord(cart, 3), 0);
    EXPECT_EQ(cart, SampleCart(3));
    EXPECT_EQ(ReadCartRecord(cart, 2002), 0);
    EXPECT_EQ(cart, SampleCart(2002));
    // The part record at the end was written over with the empty record.
    EXPECT_EQ(ReadCartRecord(cart, 2005), 0);
    EXPECT_EQ(cart, ReadBlank());
    const QByteArray third = FileBytes(store->ListPath(3));
    // Cart 2005 is record 5 of part 3, so its bytes start at 4 * 300 = 1200, exactly where the
    // stray half record stood.
    EXPECT_EQ(third.mid(4 * 300, 300), BlankCartFileRecord().ToBytes());
    // The Python reader counts records from 0, so 499 is the last one, cart 2500. Its length of
    // -1.0 shows that the padding is made of empty records and not of zero bytes.
    EXPECT_EQ(ReadRecordInPython(store->ListPath(3), 499).filter("TotalLength=").value(0), "TotalLength=-1.0");
}

TEST_F(PartListsTest, TheLastPartHoldsTheCartsUpToNoCarts)
{
    const struct {
        int32_t noCarts;
        int part;
        qint64 records;
    } cases[] = {{1, 1, 1}, {1000, 1, 1000}, {1001, 2, 1}, {2500, 3, 500}, {12000, 11, 2000}, {12000, 10, 1000}};
    // Parts 1 to 10 take 1000 carts each and part 11 takes the rest: 2500 carts leave 500 for part
    // 3, and 12000 leave 2000 for part 11.
    for (const auto& c : cases) {
        // Settings, parts and files of the pass before are cleared, so that the list sizes and the
        // absence of a next list come from this layout alone.
        ResetWendralState();
        QDir(store->Root()).removeRecursively();
        StoreLayout layout;
        layout.NoCarts = c.noCarts;
        store->Create(layout);
        ASSERT_TRUE(store->LoadAndConnect()) << c.noCarts;
        EXPECT_EQ(QFileInfo(store->ListPath(c.part)).size(), 300 * c.records) << c.noCarts;
        // Part 11 is the last and has no next list to look for. Among the other cases a next list
        // exists only for 12000 carts, where part 10 is followed by part 11.
        if (c.part < 11) {
            EXPECT_EQ(QFile::exists(store->ListPath(c.part + 1)), c.noCarts > 10000) << c.noCarts;
        }
        // The highest cart number falls on the last record of its list, such as cart 12000 on
        // record 2000 of part 11, so this write and read reach the very end of the file.
        CartRecord cart = SampleCart(c.noCarts);
        EXPECT_EQ(WriteCartRecord(cart, c.noCarts, false, false), 0) << c.noCarts;
        CartRecord read;
        EXPECT_EQ(ReadCartRecord(read, c.noCarts), 0) << c.noCarts;
        EXPECT_EQ(read, cart) << c.noCarts;
    }
}

TEST_F(PartListsTest, ABlankLocationIsCountedAndNothingIsOpened)
{
    StoreLayout layout;
    layout.NoCarts = 3000;
    layout.BlankParts = {2};
    store->Create(layout);
    LoadWendralSettings(store->ProfileIni());
    // ConnectWendralParts() returns true when connecting ran into trouble, so true is the failing
    // result here. One blank location stops the whole connect: part 1 has a folder, yet its list
    // is neither created nor opened.
    EXPECT_TRUE(ConnectWendralParts(0, false, false));
    EXPECT_EQ(answerer.BoxTexts(),
              QStringList{"1 locations of the Wendral have not been set : Please check your configuration."});
    EXPECT_FALSE(QFile::exists(store->ListPath(1)));
    EXPECT_FALSE(WendralParts()[1].IsOpen);
}

TEST_F(PartListsTest, PartsSharingAFolderAreCheckedOnce)
{
    StoreLayout layout;
    layout.NoCarts = 2000;
    layout.SharedWithPart1 = {2};
    store->Create(layout);
    ASSERT_TRUE(store->LoadAndConnect());
    EXPECT_EQ(WendralParts()[1].State, wpsConnected);
    EXPECT_EQ(WendralParts()[2].State, wpsConnected);
    // The shared part keeps its own list name, so Carts2.lst lies beside the list of part 1 in the
    // one folder.
    EXPECT_TRUE(QFile::exists(store->PartFolder(1) + "/Carts2.lst"));

    CloseWendralParts();
    QDir(store->PartFolder(1)).removeRecursively();
    // Both parts fail because their common folder is gone, but the folder is looked at once, so
    // the user sees one box and not one for each part.
    EXPECT_TRUE(ConnectWendralParts(0, false, false));
    EXPECT_EQ(WendralParts()[1].State, wpsFailed);
    EXPECT_EQ(WendralParts()[2].State, wpsFailed);
    ASSERT_EQ(answerer.Boxes().size(), 1);
    EXPECT_TRUE(answerer.BoxTexts().at(0).contains("connecting part(s) of the Wendral because the directory:"));
}

TEST_F(PartListsTest, AMissingListIsCreatedOnlyWhenTheUserSaysYes)
{
    StoreLayout layout;
    layout.NoCarts = 2000;
    store->Create(layout);
    LoadWendralSettings(store->ProfileIni());

    // The answers are used in the order of the parts: No for part 1, Yes for part 2. Declining is
    // no failure, so the connect still returns false.
    answerer.answers = {ui::vbNo, ui::vbYes};
    EXPECT_FALSE(ConnectWendralParts(0, false, false));
    EXPECT_FALSE(QFile::exists(store->ListPath(1)));
    EXPECT_EQ(QFileInfo(store->ListPath(2)).size(), 300 * 1000);
    ASSERT_EQ(answerer.Boxes().size(), 2);
    // The box names the list in the program's own form, with a backslash before the file name,
    // although the folder is a local path.
    EXPECT_EQ(answerer.BoxTexts().at(0), "Part 1 of the Wendral has not been found.\nDo you wish to create it in :\n" +
                                             store->PartFolder(1) + "\\Carts1.lst");
    // The declined part counts as connected and holds no carts: its reads give the empty cart,
    // ask nothing and create nothing.
    CartRecord cart = SampleCart(5);
    EXPECT_EQ(ReadCartRecord(cart, 5), 0);
    EXPECT_EQ(cart, ReadBlank());
    EXPECT_EQ(WendralParts()[1].State, wpsConnected);
    // The read above found the part marked as connected. This one starts from a part marked as not
    // checked and must still give the empty cart with no third box and no new list.
    WendralParts()[1].State = wpsNotChecked;
    EXPECT_EQ(ReadCartRecord(cart, 5), 0);
    EXPECT_EQ(answerer.Boxes().size(), 2);
    EXPECT_FALSE(QFile::exists(store->ListPath(1)));
    // A write creates it.
    cart = SampleCart(5);
    // Unlike a read, a write to the declined part makes the list without asking, and the cart then
    // reads back from it.
    EXPECT_EQ(WriteCartRecord(cart, 5, false, false), 0);
    EXPECT_EQ(ReadCartRecord(cart, 5), 0);
    EXPECT_EQ(cart, SampleCart(5));

    CloseWendralParts();
    QFile::remove(store->ListPath(2));
    // Cancel differs from No: the list is not created in either case, but Cancel makes the connect
    // return true, the failing result.
    answerer.answers = {ui::vbCancel};
    EXPECT_TRUE(ConnectWendralParts(2, false, false));
    EXPECT_FALSE(QFile::exists(store->ListPath(2)));
}

TEST_F(PartListsTest, WritingNormalisesTheCartAndStoresOneRecordInPlace)
{
    store->CreateFullStore(1500);
    ASSERT_TRUE(store->LoadAndConnect());
    const QByteArray before = FileBytes(store->ListPath(1));

    // A field of the record and a value: one it is given or one it must read back.
    struct Field {
        float CartRecord::*field;
        float value;
    };
    // The given values are laid over SampleCart(7), so fields that are not named keep the sample's
    // values. The read values name only the fields whose correction the case is about.
    struct Case {
        const char* label;
        std::vector<Field> given;
        std::vector<Field> read;
        bool nearly = false; // the values read compare as floats (to 4 ulps), not exactly
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The markers are limited in a chain: audio end by the file length, intro end by the audio
    // end, intro start by the intro end. With a length of 100, an audio end of 80 and an intro
    // from 95 to 90, the intro end drops to 80 and the start follows it to 80. The audio length is
    // taken after the limiting: an end of 70 in a file of 50 becomes 50, and less the start of 10
    // that gives 40, not 60.
    const Case cases[] = {
        {"no audio end: the whole file",
         {{&CartRecord::TotalLength, 90}, {&CartRecord::AudioStart, 4}, {&CartRecord::AudioEnd, 0}},
         {{&CartRecord::AudioStart, 0}, {&CartRecord::AudioEnd, 90}, {&CartRecord::AudioLength, 90}}},
        {"intro start after the audio end",
         {{&CartRecord::TotalLength, 100},
          {&CartRecord::AudioEnd, 80},
          {&CartRecord::IntroEnd, 90},
          {&CartRecord::IntroStart, 95}},
         {{&CartRecord::IntroEnd, 80}, {&CartRecord::IntroStart, 80}}},
        {"intro start after a smaller intro end",
         {{&CartRecord::TotalLength, 100},
          {&CartRecord::AudioEnd, 80},
          {&CartRecord::IntroEnd, 10},
          {&CartRecord::IntroStart, 95}},
         {{&CartRecord::IntroStart, 10}, {&CartRecord::IntroEnd, 10}}},
        {"audio end past the file: the length follows the clamped end",
         {{&CartRecord::TotalLength, 50}, {&CartRecord::AudioStart, 10}, {&CartRecord::AudioEnd, 70}},
         {{&CartRecord::AudioEnd, 50}, {&CartRecord::AudioLength, 40}}},
        {"hook and loop kept in order",
         {{&CartRecord::HookStart, 30},
          {&CartRecord::HookEnd, 20},
          {&CartRecord::LoopStart, 9},
          {&CartRecord::LoopEnd, 3}},
         {{&CartRecord::HookStart, 20},
          {&CartRecord::HookEnd, 20},
          {&CartRecord::LoopStart, 3},
          {&CartRecord::LoopEnd, 3}}},
        {"lengths rounded to four places",
         {{&CartRecord::TotalLength, 100.123456f}, {&CartRecord::AudioEnd, 99.987654f}},
         {{&CartRecord::TotalLength, 100.1235f}, {&CartRecord::AudioEnd, 99.9877f}},
         true},
        {"not a number becomes 0",
         {{&CartRecord::Extro, kNaN}, {&CartRecord::HookEnd, kInfinity}, {&CartRecord::HookStart, 0}},
         {{&CartRecord::Extro, 0}, {&CartRecord::HookEnd, 0}}},
    };
    for (const Case& c : cases) {
        CartRecord cart = SampleCart(7);
        for (const Field& f : c.given)
            cart.*f.field = f.value;
        ASSERT_EQ(WriteCartRecord(cart, 7, false, false), 0) << c.label;
        CartRecord read;
        ASSERT_EQ(ReadCartRecord(read, 7), 0) << c.label;
        // The write corrects the caller's record as well as the stored one, so the cart that was
        // passed in must equal the one read back.
        EXPECT_EQ(read, cart) << c.label;
        for (const Field& f : c.read) {
            // Values rounded to four places, such as 99.9877, have no exact float form and need
            // the loose comparison. The values of the other cases are whole numbers and must match
            // exactly.
            if (c.nearly) {
                EXPECT_FLOAT_EQ(read.*f.field, f.value);
            } else {
                EXPECT_EQ(read.*f.field, f.value);
            }
        }
    }
    // Every other record stayed byte for byte.
    const QByteArray after = FileBytes(store->ListPath(1));
    ASSERT_EQ(after.size(), before.size());
    // Cart 7 takes bytes 1800 to 2099, so the 1800 bytes before it and the bytes from 2100 on must
    // be the ones saved before the writes.
    EXPECT_EQ(after.left(6 * 300), before.left(6 * 300));
    EXPECT_EQ(after.mid(7 * 300), before.mid(7 * 300));
    // The last case gave a NaN for Extro. Looking at the file itself shows that 0 was stored, and
    // not merely that the read turns a stored NaN into 0.
    EXPECT_EQ(ReadRecordInPython(store->ListPath(1), 6).filter("Extro=").value(0), "Extro=0.0");
}

TEST_F(PartListsTest, LinesAndNumbersSurviveAWriteAndARead)
{
    Make();
    CartRecord cart = SampleCart(12);
    // The text fills all 50 characters, so both stored pieces, one of 20 and one of 30, must be
    // joined again without a loss or a gap.
    cart.Description[0] = QStringLiteral("12345678901234567890123456789012345678901234567890");
    cart.ContentTypeNumber = 0;
    cart.CategoryNumber = 0;
    ASSERT_EQ(WriteCartRecord(cart, 12, false, false), 0);
    // The write changes 0 to 255 in the caller's cart too, while the read below gives 0 again. A
    // cart with 0 in these numbers therefore differs from its own copy read back.
    EXPECT_EQ(cart.ContentTypeNumber, 255);
    const QStringList fields = ReadRecordInPython(store->ListPath(1), 11);
    EXPECT_TRUE(fields.contains("ContentTypeNumber=255"));
    EXPECT_TRUE(fields.contains("CategoryNumber=255"));
    CartRecord read;
    ASSERT_EQ(ReadCartRecord(read, 12), 0);
    EXPECT_EQ(read.Description[0], cart.Description[0]);
    EXPECT_EQ(read.ContentTypeNumber, 0);
    EXPECT_EQ(read.CategoryNumber, 0);
}

TEST_F(PartListsTest, TheChangeCounterAdvancesOnlyWithTheCartChunk)
{
    Make();
    // With the chunk flag on, a write moves 0 to 1 and 32 to 33 but leaves 5 alone, so it does not
    // count every write. With the flag off, 0 and 32 stay as they are too.
    const struct {
        int16_t from;
        bool chunk;
        int16_t to;
    } cases[] = {{0, true, 1}, {32, true, 33}, {5, true, 5}, {0, false, 0}, {32, false, 32}};
    for (const auto& c : cases) {
        CartRecord cart = SampleCart(3);
        cart.ChangeCount = c.from;
        ASSERT_EQ(WriteCartRecord(cart, 3, false, c.chunk), 0);
        EXPECT_EQ(cart.ChangeCount, c.to) << c.from << " " << c.chunk;
    }
    // An empty cart takes no count with it: 9 is stored as 0, even though the chunk flag is on.
    CartRecord blank = BlankCart();
    blank.ChangeCount = 9;
    ASSERT_EQ(WriteCartRecord(blank, 3, false, true), 0);
    EXPECT_TRUE(ReadRecordInPython(store->ListPath(1), 2).contains("ChangeCount=0"));
    CartRecord read;
    ASSERT_EQ(ReadCartRecord(read, 3), 0);
    EXPECT_EQ(read, ReadBlank());
}

TEST_F(PartListsTest, InvalidNumbersAreRefusedWithoutWriting)
{
    Make();
    const QByteArray before = FileBytes(store->ListPath(1));
    CartRecord cart = SampleCart(1);
    // The numbers lie just below the first cart, just past the store's carts and far past them.
    // The bytes of list 1 are compared as well, since a return of -1 alone would not show that
    // nothing was written.
    for (int32_t n : {0, -1, 2501, 100000}) {
        EXPECT_EQ(WriteCartRecord(cart, n, false, false), -1) << n;
        EXPECT_EQ(DeleteCart(n, true, true, false), -1) << n;
    }
    EXPECT_EQ(FileBytes(store->ListPath(1)), before);
}

TEST_F(PartListsTest, SingleCartListsAreReadWrittenAndRemoved)
{
    StoreLayout layout;
    layout.UseIndividualCartListFiles = true;
    store->Create(layout);
    store->WritePartList(1, 1000, {{4, SampleCart(4)}});
    ASSERT_TRUE(store->LoadAndConnect());
    const QString single = store->StemPath(4) + ".LST";

    // A file of size 0 is passed over for the part list.
    store->WriteRaw(single, QByteArray());
    CartRecord cart;
    ASSERT_EQ(ReadCartRecord(cart, 4), 0);
    EXPECT_EQ(cart, SampleCart(4));

    // The single-cart file wins over the part list.
    store->WriteSingleCartFile(4, SampleCart(40));
    // Cart 4's own file holds SampleCart(40) while the part list holds SampleCart(4), so the
    // result tells which of the two was read.
    ASSERT_EQ(ReadCartRecord(cart, 4), 0);
    EXPECT_EQ(cart, SampleCart(40));

    // A short single-cart file is no record: the empty cart.
    store->WriteRaw(single, QByteArray(100, 'x'));
    // Only a file of size 0 falls back to the part list. One of 100 bytes counts as present, so
    // the SampleCart(4) still in the part list must not show through.
    ASSERT_EQ(ReadCartRecord(cart, 4), 0);
    EXPECT_EQ(cart, ReadBlank());

    CartRecord written = SampleCart(9);
    ASSERT_EQ(WriteCartRecord(written, 4, false, false), 0);
    EXPECT_EQ(QFileInfo(single).size(), 300);
    // The Python reader prints a line as its two stored pieces with a bar between them, 20
    // characters and then 30, each filled up with spaces.
    EXPECT_TRUE(ReadRecordInPython(single, 0).contains("Line1=" + QStringLiteral("Cart 9").leftJustified(20) + "|" +
                                                       QString(30, ' ')));
    // With both kinds of list in use a write goes to both. Cart 4's record starts at 3 * 300 = 900
    // in the part list and must match its own file byte for byte.
    EXPECT_EQ(FileBytes(store->ListPath(1)).mid(3 * 300, 300), FileBytes(single));

    CartRecord blank = BlankCart();
    // Writing an empty cart removes its single-cart file instead of storing an empty record there.
    ASSERT_EQ(WriteCartRecord(blank, 4, false, false), 0);
    EXPECT_FALSE(QFile::exists(single));
}

TEST_F(PartListsTest, ListsOffWriteOnlyTheSingleCartFile)
{
    StoreLayout layout;
    layout.MaintainLegacyCartList = false;
    layout.UseIndividualCartListFiles = true;
    store->Create(layout);
    ASSERT_TRUE(store->LoadAndConnect());
    CartRecord cart = SampleCart(2);
    ASSERT_EQ(WriteCartRecord(cart, 2, false, false), 0);
    // With the part lists switched off, neither the connect nor the write makes one, so the cart's
    // own file is the only place its record can come from.
    EXPECT_FALSE(QFile::exists(store->ListPath(1)));
    CartRecord read;
    ASSERT_EQ(ReadCartRecord(read, 2), 0);
    EXPECT_EQ(read, cart);
    // A cart without its own file is empty, with no error and the part still connected.
    EXPECT_EQ(ReadCartRecord(read, 3), 0);
    EXPECT_EQ(read, ReadBlank());
    EXPECT_EQ(WendralParts()[1].State, wpsConnected);
}

TEST_F(PartListsTest, ReadsOfAShortOrDamagedListGiveTheEmptyCart)
{
    Make();
    CloseWendralParts();
    // A list cut inside cart 3's record after the connect (another program shortened it).
    store->WritePartList(1, 2, {{1, SampleCart(1)}, {2, SampleCart(2)}}, 120);
    // Connecting again would pad the short list to its full size and undo the damage. The part is
    // therefore opened by hand and marked as connected.
    WendralSettings().MaintainLegacyCartList = 1;
    WendralParts()[1].State = wpsConnected;
    ASSERT_EQ(WendralParts()[1].List.Open(store->ListPath(1), 300, RecordSharing::Shared), 0);
    CartRecord cart;
    EXPECT_EQ(ReadCartRecord(cart, 2), 0);
    EXPECT_EQ(cart, SampleCart(2));
    // The list has 720 bytes: two records and 120 bytes of cart 3. Cart 3 is there in part and
    // cart 900 not at all, and both read as the empty cart with a result of 0.
    EXPECT_EQ(ReadCartRecord(cart, 3), 0);
    EXPECT_EQ(cart, ReadBlank());
    EXPECT_EQ(ReadCartRecord(cart, 900), 0);
    EXPECT_EQ(cart, ReadBlank());
}

TEST_F(PartListsTest, HostileListFilesGiveTheEmptyCartOrTheirFirstRecord)
{
    StoreLayout layout;
    layout.UseIndividualCartListFiles = true;
    store->Create(layout);
    // A folder where part 2's list belongs: it cannot be opened, the part fails, nothing crashes.
    QDir().mkpath(store->ListPath(2));
    // The connect as a whole succeeds although list 2 cannot be opened. The failure shows in the
    // state of that part and in the results of its reads and writes.
    ASSERT_TRUE(store->LoadAndConnect());
    CartRecord cart = SampleCart(1500);
    // A result other than 0 comes with BlankCart(), whereas a record that is merely empty gives 0
    // and ReadBlank(). Callers can tell a failed read from an empty cart by the result.
    EXPECT_NE(ReadCartRecord(cart, 1500), 0);
    EXPECT_EQ(cart, BlankCart());
    EXPECT_EQ(WendralParts()[2].State, wpsFailed);
    EXPECT_NE(WriteCartRecord(cart, 1500, false, false), 0);
    EXPECT_TRUE(QFileInfo(store->ListPath(2)).isDir());

    // A single-cart file holding more than one record: the first is the cart's.
    store->WriteRaw(store->StemPath(6) + ".LST",
                    CartToFileRecord(SampleCart(60)).ToBytes() + CartToFileRecord(SampleCart(61)).ToBytes() + "tail");
    // The file holds 604 bytes, two records and four more. Extra length is accepted here, unlike a
    // file shorter than one record.
    ASSERT_EQ(ReadCartRecord(cart, 6), 0);
    EXPECT_EQ(cart, SampleCart(60));
    // Found under another case of its name.
    QFile::rename(store->StemPath(6) + ".LST", store->PartFolder(1) + "/blv00006.lst");
    ASSERT_EQ(ReadCartRecord(cart, 6), 0);
    EXPECT_EQ(cart, SampleCart(60));
}

TEST_F(PartListsTest, EmptyingACartKeepsItsAudioUnlessAsked)
{
    Make();
    CartRecord cart = SampleCart(5);
    ASSERT_EQ(WriteCartRecord(cart, 5, false, false), 0);
    const QStringList audio = {".WAV", ".MP3", ".ogg"};
    const QStringList sides = {".INF", ".FLK", ".RTF", ".JPG", "-2.JPG", ".DAB", ".LST"};
    for (const QString& suffix : audio + sides)
        store->WriteSideFile(5, suffix);
    const QString other = store->WriteSideFile(6, ".INF");
    QDir().mkpath(store->PartFolder(1) + "/Thumbs");
    // The thumbnail has the name of cart 5's picture but lies in a subfolder, and the side file
    // above belongs to cart 6. Both must outlive the emptying, which is bound to the cart's own
    // name in its part folder.
    const QString thumb = store->PartFolder(1) + "/Thumbs/BLV00005.JPG";
    store->WriteRaw(thumb, "t");

    // The second argument decides about the audio. With false the three audio files stay while the
    // side files go and the record becomes empty.
    ASSERT_EQ(DeleteCart(5, false, true, false), 0);
    for (const QString& suffix : audio)
        EXPECT_TRUE(QFile::exists(store->StemPath(5) + suffix)) << suffix.toStdString();
    for (const QString& suffix : sides)
        EXPECT_FALSE(QFile::exists(store->StemPath(5) + suffix)) << suffix.toStdString();
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(thumb));
    CartRecord read;
    ASSERT_EQ(ReadCartRecord(read, 5), 0);
    EXPECT_EQ(read, ReadBlank());

    // The cart is already empty here, yet a second call with the audio flag on must still find and
    // remove the audio left behind.
    ASSERT_EQ(DeleteCart(5, true, true, false), 0);
    for (const QString& suffix : audio)
        EXPECT_FALSE(QFile::exists(store->StemPath(5) + suffix)) << suffix.toStdString();
    EXPECT_TRUE(QFile::exists(thumb));
}

TEST_F(PartListsTest, ListsOnAReadOnlyMediumAreReadAndNothingIsCreatedOrChanged)
{
    store->CreateFullStore(2500);
    // Part 3's list is not on the medium.
    ASSERT_TRUE(QFile::remove(store->ListPath(3)));
    const QByteArray first = FileBytes(store->ListPath(1));
    // The folders are made read-only along with the files, because creating a file needs write
    // permission on its folder and not on the file.
    const StorePermissions readOnly(
        StorePermissions::ReadOnly({store->ListPath(1), store->ListPath(2), store->WendralIni()},
                                   {store->PartFolder(1), store->PartFolder(2), store->PartFolder(3)}));
    ASSERT_TRUE(store->LoadAndConnect());
    for (int32_t n : {1, 999, 1001, 2000}) {
        CartRecord cart;
        ASSERT_EQ(ReadCartRecord(cart, n), 0) << n;
        EXPECT_EQ(cart, SampleCart(n)) << n;
    }
    // A part whose list does not exist holds no carts, and reading it makes none.
    CartRecord cart = SampleCart(2100);
    // On a store that can be written, a missing list makes the connect ask the user. Here the part
    // simply reads as empty, and the check at the end shows that no box came up.
    EXPECT_EQ(ReadCartRecord(cart, 2100), 0);
    EXPECT_EQ(cart, ReadBlank());
    EXPECT_FALSE(QFile::exists(store->ListPath(3)));

    // A write is refused with the medium's error; the list is still read as it was.
    cart = SampleCart(3);
    // A refusal by the medium is a positive error, while -1 stands for a number outside the store.
    // SampleCart(3) is offered for cart 7 so that a record changed by mistake would show.
    EXPECT_GT(WriteCartRecord(cart, 7, false, false), 0);
    ASSERT_EQ(ReadCartRecord(cart, 7), 0);
    EXPECT_EQ(cart, SampleCart(7));
    EXPECT_EQ(FileBytes(store->ListPath(1)), first);
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(PartListsTest, AListOrCartFileThatCannotBeReadIsAnErrorNamingTheFile)
{
    StoreLayout layout;
    layout.UseIndividualCartListFiles = true;
    store->Create(layout);
    store->WritePartList(1, 1000, {{5, SampleCart(5)}});
    store->WritePartList(2, 1000, {{1500, SampleCart(1500)}});
    store->WriteSingleCartFile(6, SampleCart(6));
    ASSERT_TRUE(store->LoadAndConnect());
    // The lists are closed so that the reads below must open them again. A file that is already
    // open stays readable when its permissions change, and the error would not appear.
    CloseWendralParts();
    struct Case {
        const char* name;
        int32_t cart;
        QString file;     // the file made unreadable
        QString expected; // the file the read names, in the program's form
    };
    const Case cases[] = {
        {"a part list", 5, store->ListPath(1), WendralParts()[1].ListPath},
        {"a single-cart list", 6, store->StemPath(6) + ".LST", GetCartListFileName(6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The permissions hold for one pass of the loop and are given back at its end. The reads
        // after the loop depend on that.
        const StorePermissions unreadable({{c.file, StorePermissions::kNone}});
        CartRecord cart = SampleCart(c.cart);
        QString file;
        EXPECT_GT(ReadCartRecord(cart, c.cart, &file), 0);
        EXPECT_EQ(cart, BlankCart());
        // The file is named in the program's form, and LocalRecordPath() turns that name into the
        // path on disk.
        EXPECT_EQ(file, c.expected);
        EXPECT_EQ(LocalRecordPath(file), c.file);
    }
    // The other part is read; once readable again, so are the others.
    CartRecord cart;
    EXPECT_EQ(ReadCartRecord(cart, 1500), 0);
    EXPECT_EQ(cart, SampleCart(1500));
    EXPECT_EQ(ReadCartRecord(cart, 5), 0);
    EXPECT_EQ(cart, SampleCart(5));
    EXPECT_EQ(ReadCartRecord(cart, 6), 0);
    EXPECT_EQ(cart, SampleCart(6));
}

// A store folder is there when it holds a list file of any case, a part list or a cart's own; a
// folder without one (a share not mounted over its mount point) or a missing one is not, and
// reads as not there for its carts until it holds one (a found folder is not looked at again).
TEST_F(PartListsTest, AStoreFolderIsThereWhenItHoldsAList)
{
    StoreLayout layout;
    // Parts 2 and 3 share the folder of part 1, so cart 42 of part 1 and cart 2042 of part 3 must
    // get the same answer.
    layout.SharedWithPart1 = {2, 3};
    Make(layout);
    const QString folder = store->PartFolder(1);
    struct Case {
        const char* what;
        const char* file; // the one file the folder holds (none: null)
        bool directory;   // that name is a folder, not a file
        bool there;
    } cases[] = {
        {"a part list", "Carts2.lst", false, true},
        {"a part list in capitals", "CARTS7.LST", false, true},
        {"a cart's own list", "BLV00042.LST", false, true},
        {"nothing", nullptr, false, false},
        {"only the settings and audio", "Wendrl.ini", false, false},
        {"a folder by a list's name", "Carts1.lst", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the parts drops what was found in the pass before. Without it the folder would
        // still count as there in the empty case, which follows three cases with a list.
        CloseWendralParts();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.file && c.directory) {
            ASSERT_TRUE(QDir().mkpath(folder + "/" + c.file));
        } else if (c.file) {
            // One byte is enough, since the name of the file decides and not its contents. The
            // audio file beside it shows that audio alone does not make a store folder.
            store->WriteRaw(folder + "/" + c.file, "x");
            store->WriteRaw(folder + "/BLV00042.WAV", "x");
        }
        EXPECT_EQ(CartStoreFolderHoldsLists(folder), c.there);
        // An empty string means that the folder is there. Otherwise the result is the folder that
        // was not found.
        EXPECT_EQ(CartStoreFolderNotThere(42), c.there ? QString() : folder);
        EXPECT_EQ(CartStoreFolderNotThere(2042), c.there ? QString() : folder);
    }
    CloseWendralParts();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(CartStoreFolderHoldsLists(folder));
    EXPECT_EQ(CartStoreFolderNotThere(42), folder);
    // A number that names no cart, or a part without a folder, names no folder.
    EXPECT_EQ(CartStoreFolderNotThere(0), QString());
    EXPECT_EQ(CartStoreFolderNotThere(WendralSettings().NoCarts + 1), QString());
}

TEST_F(PartListsTest, ReconnectingTheOpenListsKeepsTheirContents)
{
    Make();
    CartRecord cart = SampleCart(77);
    ASSERT_EQ(WriteCartRecord(cart, 77, false, false), 0);
    // The two calls report in opposite senses: ConnectWendralParts() gives false when all went
    // well, ReopenCartListPart() gives true. Part 0 does not exist and is refused.
    EXPECT_FALSE(ConnectWendralParts(0, true, true));
    EXPECT_TRUE(ReopenCartListPart(1));
    EXPECT_FALSE(ReopenCartListPart(0));
    CartRecord read;
    ASSERT_EQ(ReadCartRecord(read, 77), 0);
    EXPECT_EQ(read, cart);
}

} // namespace

namespace {

TEST(CartStoreFixtureTest, TheGeneratorsWavsAreReadByAPublicTool)
{
    const QString path = testsupport::TestPath("tone.wav");
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(path, 1.5, 22050, 1));
    QProcess info;
    // The test needs soxi on the search path: waitForFinished() gives false when the program could
    // not be started. At 22050 samples a second, 1.5 seconds are 33075 whole samples, so the
    // length can be compared exactly.
    info.start("soxi", {"-D", path});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(info.readAllStandardOutput()).trimmed().toDouble(), 1.5);
    info.start("soxi", {"-r", path});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(info.readAllStandardOutput()).trimmed(), "22050");
}

} // namespace

namespace {

using namespace Belvora_Cart_Routines;

class CartHistoryTest : public cartstoretest::CartStoreTest {};

TEST_F(CartHistoryTest, EmptyingACartIsRecordedWithItsOutcome)
{
    auto history = std::make_shared<RecordingActivityHistory>();
    // The recorder hangs in the shared program state, where DeleteCart() finds it, and is taken
    // out again at the end of the test.
    State().DirectoryHistory = history;
    cartstore::CartStoreFixture store(Folder("store"));
    store.Create(cartstore::StoreLayout());
    ASSERT_TRUE(store.LoadAndConnect());
    store.WriteSideFile(8, ".INF");
    ASSERT_EQ(DeleteCart(8, true, true, true), 0);
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(history->Entries[0].ApplicationCode, 2);
    EXPECT_EQ(history->Entries[0].ActionCode, 6);
    EXPECT_EQ(history->Entries[0].ActionText, "Delete Cart");
    EXPECT_EQ(history->Entries[0].Notes, "8");
    EXPECT_EQ(history->Entries[0].Result, 1);

    // A side file that cannot be removed (its folder read-only) stops the emptying with its error.
    store.WriteSideFile(9, ".INF");
    // Removing a file needs write permission on its folder, so taking that away makes the side
    // file impossible to delete.
    QFile::setPermissions(store.PartFolder(1), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        // A process running as root passes over permission bits, so the delete runs within the
        // scope of this guard. The folder's rights are given back only after that scope has ended.
        const testsupport::NoPermissionOverride asOwner;
        EXPECT_GT(DeleteCart(9, false, true, true), 0);
    }
    QFile::setPermissions(store.PartFolder(1),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(history->Entries.size(), 2u);
    // A failed emptying is recorded too: the notes carry the cart number and the error with the
    // file's name, and the result is 0 where a success has 1.
    EXPECT_TRUE(history->Entries[1].Notes.startsWith("9 - Error deleting BLV00009.INF: "));
    EXPECT_EQ(history->Entries[1].Result, 0);
    State().DirectoryHistory = nullptr;
}

} // namespace
