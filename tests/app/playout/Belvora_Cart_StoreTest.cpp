/*
 * Runs moves, swaps, copies, listings and searches of carts against real part folders on disk. The
 * fixture builds used carts whose file contents carry their title, so after each operation a test
 * can tell whose record and whose files ended up where. Results are checked in four places: the
 * return code, the records, the files on disk, and the history entries or message boxes. The
 * scripted answerer supplies the reply to an overwrite question, so a test sets its answers before
 * the call that asks.
 */
#include "app/playout/Belvora_Cart_Store.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WendralPartsTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Belvora_Cart_Routines;

namespace {

// A store of 2,500 carts in two part folders: carts 1-1000 in Part1, 1001-2000 in Part2 and
// 2001-2500 in Part3, with their part lists.
class CartStoreTest : public testsupport::WendralPartsTest {
protected:
    void SetUp() override { SetUpParts(2500, 3); }
    // Names the folder by the cart's part: cart 42 gives Part1 and cart 1500 gives Part2.
    QString Folder(int32_t cart) const { return dir.filePath(QStringLiteral("Part%1").arg(GetCartPart(cart))); }
    // A used cart with a title, an audio file and a picture (and a thumbnail).
    void MakeCart(int32_t cart, const QString& title, int16_t changeCount = 5)
    {
        CartRecord record = BlankCart();
        // The description is padded to 50 characters, which is why Title() trims before comparing.
        record.Description[0] = title.leftJustified(50);
        record.TotalLength = 10;
        record.AudioEnd = 10;
        record.Extro = 9;
        record.ChangeCount = changeCount;
        ASSERT_EQ(WriteCartRecord(record, cart, true, false), 0);
        const QString stem = GetCartStem(cart);
        // Each file's bytes name its kind and the title, so a file that was renamed but belongs to
        // the wrong cart is noticed.
        Write(Folder(cart) + "/" + stem + ".WAV", "audio of " + title.toLatin1());
        Write(Folder(cart) + "/" + stem + ".JPG", "picture of " + title.toLatin1());
        ASSERT_TRUE(QDir(Folder(cart)).mkpath(QStringLiteral("Thumbs")));
        Write(Folder(cart) + "/Thumbs/" + stem + ".JPG", "thumb of " + title.toLatin1());
    }
    // The parent folder must exist, as opening a file does not create it. A failed assertion
    // leaves this helper alone; the calling test goes on.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // The marker keeps an absent file distinct from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    CartRecord Record(int32_t cart)
    {
        CartRecord record;
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }
    QString Title(int32_t cart) { return Record(cart).Description[0].trimmed(); }
    // Every file of the part folders and their subfolders, relative to the store.
    std::string StoreFiles() const
    {
        // Part lists, whose names begin with "Carts", are left out, as they stay whatever the
        // carts hold. Names come sorted per folder, with Thumbs after its parent. No file name
        // used here has a space, so tests can split the result at spaces to count files.
        QStringList files;
        for (int k = 1; k <= 3; ++k)
            for (const char* sub : {"", "/Thumbs"}) {
                const QString folder = QStringLiteral("Part%1%2").arg(k).arg(QLatin1String(sub));
                for (const QString& name : QDir(dir.filePath(folder)).entryList(QDir::Files, QDir::Name))
                    if (!name.startsWith(QLatin1String("Carts")))
                        files << folder + "/" + name;
            }
        return files.join(' ').toStdString();
    }
    QStringList HistoryTexts() const
    {
        // One line per entry, with the action code first and the result last, as in "5 Move Cart
        // 42 to 100 1".
        QStringList texts;
        for (const auto& entry : history->Entries)
            texts << QStringLiteral("%1 %2 %3 %4")
                         .arg(entry.ActionCode)
                         .arg(entry.ActionText, entry.Notes)
                         .arg(entry.Result);
        return texts;
    }
};

TEST_F(CartStoreTest, AMoveWithinAPartFolderRenamesTheFiles)
{
    MakeCart(42, QStringLiteral("Forty-two"));
    ASSERT_EQ(MoveCart(42, 100, 0), 0);
    EXPECT_TRUE(answerer.Boxes().isEmpty()); // an empty destination is not asked about
    EXPECT_TRUE(Record(42).IsEmpty());
    EXPECT_EQ(Title(100), QStringLiteral("Forty-two"));
    // The record moves unchanged: the count stays 5, whereas a move to another part folder gives
    // 6.
    EXPECT_EQ(Record(100).ChangeCount, 5);
    EXPECT_EQ(StoreFiles(), "Part1/BLV00100.JPG Part1/BLV00100.WAV Part1/Thumbs/BLV00100.JPG");
    EXPECT_EQ(Read(Folder(100) + "/BLV00100.WAV"), "audio of Forty-two");
    EXPECT_EQ(HistoryTexts(), (QStringList{"5 Move Cart 42 to 100 1"}));
}

TEST_F(CartStoreTest, AMoveAcrossPartFoldersCopiesAndEmptiesTheSource)
{
    MakeCart(42, QStringLiteral("Forty-two"));
    ASSERT_EQ(MoveCart(42, 1500, 0), 0);
    EXPECT_TRUE(Record(42).IsEmpty());
    EXPECT_EQ(Title(1500), QStringLiteral("Forty-two"));
    EXPECT_EQ(Record(1500).ChangeCount, 6);
    EXPECT_EQ(StoreFiles(), "Part2/BLV01500.JPG Part2/BLV01500.WAV Part2/Thumbs/BLV01500.JPG");
    EXPECT_EQ(Read(Folder(1500) + "/Thumbs/BLV01500.JPG"), "thumb of Forty-two");
    // A move between part folders goes by way of a copy, so the copy leaves its own entry ahead of
    // the move's.
    EXPECT_EQ(HistoryTexts(), (QStringList{"4 Copy Cart 42 to 1500 1", "5 Move Cart 42 to 1500 1"}));
}

TEST_F(CartStoreTest, AnsweringNoSwapsTheTwoCarts)
{
    for (int32_t other : {7, 2100}) { // the same part folder, then another one
        // The counts differ, 5 against 31, so the check below shows that cart 42 received the
        // other cart's record.
        MakeCart(42, QStringLiteral("Source"), 5);
        MakeCart(other, QStringLiteral("Destination"), 31);
        history->Entries.clear();
        answerer.answers = {ui::vbNo};
        ASSERT_EQ(MoveCart(42, other, 0), 0) << other;
        // The boxes add up over both passes: one after cart 7, two after cart 2100, so a swap asks
        // exactly once.
        ASSERT_EQ(answerer.Boxes().size(), other == 7 ? 1 : 2);
        EXPECT_EQ(
            answerer.BoxTexts().constLast(),
            QStringLiteral("There is already something in cart %1, Do you want to overwrite it?\n(If you choose NO, "
                           "it will be swapped with cart 42)")
                .arg(other));
        EXPECT_EQ(Title(42), QStringLiteral("Destination"));
        EXPECT_EQ(Record(42).ChangeCount, 33); // one step higher: 31 skips 32
        EXPECT_EQ(Title(other), QStringLiteral("Source"));
        EXPECT_EQ(Read(Folder(42) + "/BLV00042.WAV"), "audio of Destination");
        EXPECT_EQ(Read(Folder(42) + "/Thumbs/BLV00042.JPG"), "thumb of Destination");
        EXPECT_EQ(Read(Folder(other) + "/" + GetCartStem(other) + ".WAV"), "audio of Source");
        EXPECT_EQ(ListCartFiles(42).size(), 3);
        EXPECT_EQ(ListCartFiles(other).size(), 3);
        // Two carts with audio, picture and thumbnail make six files; a seventh would be a
        // leftover of the swap.
        EXPECT_EQ(QString::fromStdString(StoreFiles()).split(' ').size(), 6) << StoreFiles(); // nothing parked is left
        EXPECT_EQ(HistoryTexts().constLast(), QStringLiteral("5 Move Cart 42 to %1 1").arg(other));
        // Both carts are emptied so that the next pass starts from nothing but its own six files.
        DeleteCart(42, true, true, false);
        DeleteCart(other, true, true, false);
        // Without this, the thumbnail of cart 7 would still be there in the second pass and the
        // count would be seven.
        QDir(Folder(42) + "/Thumbs").removeRecursively(); // emptying leaves the thumbnails
        QDir(Folder(other) + "/Thumbs").removeRecursively();
        answerer.answers.clear();
    }
}

TEST_F(CartStoreTest, AnsweringYesOrCancel)
{
    MakeCart(42, QStringLiteral("Source"));
    MakeCart(43, QStringLiteral("Destination"));
    answerer.answers = {ui::vbCancel};
    // Cancel returns -1 and leaves both carts with their three files.
    EXPECT_EQ(MoveCart(42, 43, 0), -1);
    EXPECT_EQ(Title(43), QStringLiteral("Destination"));
    EXPECT_EQ(QString::fromStdString(StoreFiles()).split(' ').size(), 6) << StoreFiles();
    // Yes overwrites instead of swapping: the old destination is lost and the source ends up
    // empty.
    answerer.answers = {ui::vbYes};
    EXPECT_EQ(MoveCart(42, 43, 0), 0);
    EXPECT_EQ(Title(43), QStringLiteral("Source"));
    EXPECT_TRUE(Record(42).IsEmpty());
    EXPECT_EQ(StoreFiles(), "Part1/BLV00043.JPG Part1/BLV00043.WAV Part1/Thumbs/BLV00043.JPG");
}

TEST_F(CartStoreTest, ACopyWithoutAudioTakesTheRecordAndComponents)
{
    MakeCart(42, QStringLiteral("Source"));
    // The third argument asks for the audio and the fourth for silence. With both false, the
    // picture and thumbnail are copied but the WAV is not.
    ASSERT_EQ(CopyCart(42, 1001, false, false, 0), 0);
    EXPECT_EQ(Title(1001), QStringLiteral("Source"));
    EXPECT_EQ(Title(42), QStringLiteral("Source"));
    EXPECT_EQ(Record(1001).ChangeCount, 6);
    // Thumbnails are listed with their folder and a backslash, whatever separator the disk uses.
    EXPECT_EQ(ListCartFiles(1001).join(' ').toStdString(), "BLV01001.JPG Thumbs\\BLV01001.JPG");
    EXPECT_EQ(ListCartFiles(42).size(), 3);
    EXPECT_EQ(HistoryTexts(), (QStringList{"4 Copy Cart 42 to 1001 1"}));
}

TEST_F(CartStoreTest, ACopyOntoAUsedCartAsksUnlessSilent)
{
    MakeCart(42, QStringLiteral("Source"));
    MakeCart(43, QStringLiteral("Destination"));
    // The source has no RTF, so this file shows whether a copy replaces the destination's set of
    // files or merges into it.
    Write(Folder(43) + "/BLV00043.RTF", "notes");
    answerer.answers = {ui::vbNo};
    EXPECT_EQ(CopyCart(42, 43, true, false, 0), -1);
    EXPECT_EQ(answerer.BoxTexts(), (QStringList{"Cart 43 is already in use, Do you want to overwrite it?"}));
    EXPECT_EQ(Title(43), QStringLiteral("Destination"));

    ASSERT_EQ(CopyCart(42, 43, true, true, 0), 0);
    EXPECT_EQ(answerer.Boxes().size(), 1); // silent: not asked
    EXPECT_EQ(Title(43), QStringLiteral("Source"));
    // The RTF is gone: the destination holds just what the source had.
    EXPECT_EQ(ListCartFiles(43).join(' ').toStdString(), "BLV00043.JPG BLV00043.WAV Thumbs\\BLV00043.JPG");
    EXPECT_EQ(Read(Folder(43) + "/BLV00043.WAV"), "audio of Source");
}

TEST_F(CartStoreTest, AFailedCopyEmptiesTheDestinationAgain)
{
    MakeCart(42, QStringLiteral("Source"));
    // The thumbnail cannot be copied: the destination's Thumbs is a file.
    Write(Folder(1200) + "/Thumbs", "not a folder");
    // The error code of the failed step comes back, not the -1 of a refused copy. Any files
    // already copied must be taken away again along with the record.
    EXPECT_EQ(CopyCart(42, 1200, true, true, 0), 76);
    EXPECT_TRUE(Record(1200).IsEmpty());
    EXPECT_EQ(ListCartFiles(1200).join(' ').toStdString(), "");
    EXPECT_EQ(Title(42), QStringLiteral("Source"));
    EXPECT_TRUE(answerer.Boxes().isEmpty());
    EXPECT_TRUE(history->Entries.empty()); // no "Copy Cart" entry for a copy that failed
}

TEST_F(CartStoreTest, RefusedMovesAndCopiesChangeNothing)
{
    MakeCart(42, QStringLiteral("Source"));
    const std::string before = StoreFiles();
    // The pairs cover a cart onto itself, 0 on either side, one past the last cart (2501) and a
    // negative number.
    for (const auto& [source, dest] :
         std::vector<std::pair<int32_t, int32_t>>{{42, 42}, {0, 42}, {42, 0}, {42, 2501}, {-1, 42}}) {
        EXPECT_EQ(MoveCart(source, dest, 0), -1) << source << " " << dest;
        // The copy is silent, so its -1 comes from the numbers and not from a declined question.
        EXPECT_EQ(CopyCart(source, dest, true, true, 0), -1) << source << " " << dest;
    }
    EXPECT_EQ(StoreFiles(), before);
    EXPECT_EQ(Title(42), QStringLiteral("Source"));
    EXPECT_TRUE(history->Entries.empty());
}

TEST_F(CartStoreTest, ACartsFilesAreListedWithoutALimit)
{
    MakeCart(5, QStringLiteral("Many"));
    // Numbers 2 to 150 add 149 pictures to the three files of MakeCart, which makes 152.
    for (int i = 2; i <= 150; ++i)
        Write(Folder(5) + QStringLiteral("/BLV00005-%1.JPG").arg(i), "picture");
    EXPECT_EQ(ListCartFiles(5).size(), 152);
    ASSERT_EQ(CopyCart(5, 6, true, true, 0), 0);
    EXPECT_EQ(ListCartFiles(6).size(), 152);
}

TEST_F(CartStoreTest, FirstEmptyAndFirstUsedCart)
{
    for (int32_t cart = 1; cart <= 3; ++cart)
        MakeCart(cart, QStringLiteral("Used"));
    MakeCart(2500, QStringLiteral("Last"));
    struct Case {
        int32_t start;
        int32_t empty;
        int32_t used;
    };
    // The search includes the start itself: from 3 the first used cart is 3. A start below 1
    // counts as 1. It does not wrap round, so from 2500 there is no empty cart, although 4 is
    // free, and the answer is 0. A start past the last cart gives 0 for both.
    const Case cases[] = {{0, 4, 1}, {1, 4, 1}, {-5, 4, 1}, {3, 4, 3}, {4, 4, 2500}, {2500, 0, 2500}, {2501, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetFirstEmptyCart(c.start), c.empty) << c.start;
        EXPECT_EQ(GetFirstUsedCart(c.start), c.used) << c.start;
    }
}

} // namespace
