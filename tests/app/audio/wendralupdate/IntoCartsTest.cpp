// The database into the carts: records, .INF keys and notes files, one row at a time.

#include "tests/app/audio/wendralupdate/WendralUpdateTestSupport.h"

#include "app/common/GeneralFunctionsSettings.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

using Belvora_Cart_Routines::CartRecord;
using wendraltest::WendralUpdateTest;

class IntoCartsTest : public WendralUpdateTest {
protected:
    void SetUp() override
    {
        WendralUpdateTest::SetUp();
        // Title 1 has 60 characters, more than the 50 a description line holds, so a test using it
        // sees the cut; title 2 fits whole.
        Exec("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, ?), (2, 'Short')", {QString(60, 'T')});
        Exec("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (1, 'First Artist'), (2, 'Second Artist')");
    }
    // Joins the three stored description lines with bars, so one string shows which text landed on
    // which line. The lines come back padded: the pattern drops the blanks before each bar and
    // trimmed those at the ends, so three blank lines read as "||".
    QString Lines(int32_t n)
    {
        const CartRecord cart = Stored(n);
        QString lines =
            cart.Description[0] + QLatin1Char('|') + cart.Description[1] + QLatin1Char('|') + cart.Description[2];
        static const QRegularExpression spacesBeforeBar(QStringLiteral(" +\\|"));
        return lines.replace(spacesBeforeBar, QStringLiteral("|")).trimmed();
    }
};

// A song gives title, first artist and second artist; a link gives its title and then its other
// information. A title number with no title row blanks the song's first line, while a Null link
// title leaves the cart's lines alone.
TEST_F(IntoCartsTest, DescriptionsPutTitleAndArtistsOrLinkInformationOnTheFixedLines)
{
    for (int32_t n = 1; n <= 5; ++n)
        Cart(n);
    Song(1, QStringLiteral("1"));
    SetSong(1, QStringLiteral("TitleNumber"), 1);
    SetSong(1, QStringLiteral("ArtistNumber1"), 1);
    SetSong(1, QStringLiteral("ArtistNumber2"), 2);
    Song(2, QStringLiteral("2")); // no title row, no artists: three blank lines
    SetSong(2, QStringLiteral("TitleNumber"), 9);
    Link(1, QStringLiteral("3"), QStringLiteral("Station Ident"));
    SetLink(1, QStringLiteral("OtherInformation"), QStringLiteral("first line\r\nsecond line"));
    Link(2, QStringLiteral("4"), QVariant()); // Null title: keeps its lines
    // Taken before either pass, so that the check on cart 4 compares with what the cart held at
    // the start.
    const CartRecord before = Stored(4);
    const WendralUpdate::Choices choices = Only(false, false, false, false, false, true);
    // Two rows done in each pass: the song without a title row and the link with a Null title
    // count as done, not as failed.
    EXPECT_EQ(IntoCarts(true, choices).Done, 2);
    EXPECT_EQ(IntoCarts(false, choices).Done, 2);
    EXPECT_EQ(Lines(1), QString(50, 'T') + QStringLiteral("|First Artist|Second Artist"));
    EXPECT_EQ(Lines(2), QStringLiteral("||"));
    // The line break inside the link's information is dropped with nothing put in its place, so
    // the two parts run together on one line.
    EXPECT_EQ(Lines(3), QStringLiteral("Station Ident|first linesecond line|"));
    EXPECT_EQ(Stored(4).Description, before.Description);
    // The record keeps each line as 50 characters.
    EXPECT_EQ(Stored(1).Description[0].size(), 50);
}

// Both links carry notes and both carts have a WAV, but only link 1 has a title to write. That
// isolates the description as the reason for rewriting the audio file: the notes of link 2 reach
// cart 7 and its record without a byte of its WAV changing.
TEST_F(IntoCartsTest, DescriptionsRebuildTheCartChunkAndNotesAloneDoNot)
{
    Cart(6);
    Cart(7);
    const QString wav6 = SidePath(6, QStringLiteral(".WAV"));
    const QString wav7 = SidePath(7, QStringLiteral(".WAV"));
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(wav6, 0.5));
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(wav7, 0.5));
    // Must be read before the pass, as it is the reference for the byte comparison at the end.
    const QByteArray untouched = SideBytes(7, QStringLiteral(".WAV"));
    Link(1, QStringLiteral("6"), QStringLiteral("Chunk Title"));
    Link(2, QStringLiteral("7"), QStringLiteral("Other Title"));
    // Null takes the title away again, so the descriptions choice, though ticked, has nothing to
    // put into cart 7.
    SetLink(2, QStringLiteral("ItemTitle"), QVariant());
    SetLink(1, QStringLiteral("LinkNotes"), QStringLiteral("{\\rtf1\\ansi n}"));
    SetLink(2, QStringLiteral("LinkNotes"), QStringLiteral("{\\rtf1\\ansi n}"));
    IntoCarts(false, Only(false, false, true, false, false, true));
    QProcess info;
    info.start(QStringLiteral("sndfile-info"), {QStringLiteral("--cart"), wav6});
    ASSERT_TRUE(info.waitForFinished(60000));
    // An independent tool reads the chunk from the WAV itself, so this does not lean on the code
    // that wrote it.
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QLatin1String("Chunk Title")));
    EXPECT_EQ(SideBytes(7, QStringLiteral(".WAV")), untouched);
    EXPECT_NE(Stored(7).ExtraContentFlags & Belvora_Cart_Routines::kExtraNotes, 0);
}

TEST_F(IntoCartsTest, CopyrightKeysFollowTheInfRuleAndTheCodeIsAlwaysWritten)
{
    Cart(10);
    Cart(11);
    Side(10, QStringLiteral(".INF"), "[Copyright]\r\nComposer=Cart Composer\r\nCopyrightCode=X\r\n");
    Song(1, QStringLiteral("10"));
    SetSong(1, QStringLiteral("Composer"), QStringLiteral("Db Composer"));
    SetSong(1, QStringLiteral("Publisher"), QStringLiteral("Db Publisher"));
    Link(1, QStringLiteral("11"));
    SetLink(1, QStringLiteral("ProductTitle"), QStringLiteral("Product"));
    // The raw bytes of the list file are kept to compare after both passes, which catches a
    // rewrite of a record in whatever field it happens.
    const QString list = store.ListPath(1);
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QByteArray records = listFile.readAll();
    listFile.close();

    IntoCarts(true, Only(false, true, false, false, false, false, false));
    IntoCarts(false, Only(false, true, false, false, false, false, true));
    // Fill in the blanks: the held composer stays, the absent keys are made (empty ones too).
    EXPECT_EQ(InfValue(10, "Copyright", "Composer"), QStringLiteral("Cart Composer"));
    EXPECT_EQ(InfValue(10, "Copyright", "Publisher"), QStringLiteral("Db Publisher"));
    // An empty QString here means the key is there with no value; a key that is absent reads as
    // "<missing>". The difference matters because a song makes an empty Promoter but makes no
    // ProductTitle at all.
    EXPECT_EQ(InfValue(10, "Copyright", "Promoter"), QString());
    EXPECT_EQ(InfValue(10, "Copyright", "CopyrightCode"), QStringLiteral("D"));
    EXPECT_EQ(InfValue(10, "Copyright", "ProductTitle"), QStringLiteral("<missing>"));
    // A cart without a .INF file gets one.
    EXPECT_EQ(InfValue(11, "Copyright", "ProductTitle"), QStringLiteral("Product"));
    EXPECT_EQ(InfValue(11, "Copyright", "MusicTitle"), QString());
    EXPECT_EQ(InfValue(11, "Copyright", "CopyrightCode"), QStringLiteral("S"));
    // Only the copyright ticked: no record was written.
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(listFile.readAll(), records);
}

// The song's Composer is never set, yet with overwriting chosen it replaces the cart's value by an
// empty one. The key itself stays, or the result would be "<missing>". The other direction
// differs: there an empty key never clears a database field.
TEST_F(IntoCartsTest, OverwritingEmptiesAKeyOfAnEmptyField)
{
    Cart(12);
    Side(12, QStringLiteral(".INF"), "[Copyright]\r\nComposer=Cart Composer\r\n");
    Song(1, QStringLiteral("12"));
    IntoCarts(true, Only(false, true, false, false, false, false, true));
    EXPECT_EQ(InfValue(12, "Copyright", "Composer"), QString());
}

// The three carts start with the web bit set and differ only in the song's field: text keeps the
// bit, empty text clears it, and Null leaves both the bit and the .INF alone.
TEST_F(IntoCartsTest, WebNotesAreEscapedOnOneLineAndSetTheWebBit)
{
    Cart(20, [](CartRecord& c) { c.ExtraContentFlags = Belvora_Cart_Routines::kExtraWebNotes; });
    Cart(21, [](CartRecord& c) { c.ExtraContentFlags = Belvora_Cart_Routines::kExtraWebNotes; });
    Cart(22, [](CartRecord& c) { c.ExtraContentFlags = Belvora_Cart_Routines::kExtraWebNotes; });
    Song(1, QStringLiteral("20"));
    SetSong(1, QStringLiteral("WebNotes"), QStringLiteral("first\r\nsecond"));
    Song(2, QStringLiteral("21"));
    SetSong(2, QStringLiteral("WebNotes"), QString());
    Song(3, QStringLiteral("22")); // Null: nothing of the web notes happens
    IntoCarts(true, Only(false, false, true, false, false, false));
    const QString escaped = InfValue(20, "Internet", "WebNotes");
    // A value in an .INF file ends with its line, so a raw line break would cut the notes off
    // after "first". Unescaping must then give back the exact text, carriage return included.
    EXPECT_FALSE(escaped.contains(QLatin1Char('\n')));
    EXPECT_EQ(GeneralFunctions::UnescapeText(escaped), QStringLiteral("first\r\nsecond"));
    EXPECT_NE(Stored(20).ExtraContentFlags & Belvora_Cart_Routines::kExtraWebNotes, 0);
    EXPECT_EQ(Stored(21).ExtraContentFlags & Belvora_Cart_Routines::kExtraWebNotes, 0);
    EXPECT_NE(Stored(22).ExtraContentFlags & Belvora_Cart_Routines::kExtraWebNotes, 0);
    EXPECT_EQ(InfValue(22, "Internet", "WebNotes"), QStringLiteral("<missing>"));
}

// Runs one cart per case through its own pass, since the overwrite choice belongs to the pass. The
// .TXT is given up when the new .RTF has taken its place (30), or when a Null field under
// overwriting removes the notes altogether (34).
TEST_F(IntoCartsTest, NotesGoToTheRtfAndTheOldTxtGoesOnlyOnceItIsInPlace)
{
    struct Case {
        int32_t cart;
        bool overwrite;
        QVariant notes;
        QByteArray txt, rtf; // the cart's files before (empty: none)
        bool txtAfter, rtfAfter;
        QString rtfText; // unrtf's text of the .RTF after (when it is there)
        bool notesBit;
    };
    const QString note = QStringLiteral("{\\rtf1\\ansi Database note}");
    // Cart 32 shows that an old .TXT alone counts as having notes when blanks are filled in. In
    // cart 35 the database holds a rich text document without any text, so no .RTF is made from it
    // and the old .TXT stays.
    const Case cases[] = {
        {30, true, note, "old text", "", false, true, QStringLiteral("Database note"), true},
        {31, true, note, "", "{\\rtf1 old}", false, true, QStringLiteral("Database note"), true},
        {32, false, note, "old text", "", true, false, QString(), true}, // has notes: kept
        {33, false, note, "", "", false, true, QStringLiteral("Database note"), true},
        {34, true, QVariant(), "old text", "{\\rtf1 old}", false, false, QString(), false},
        {35, false, QStringLiteral("{\\rtf1\\ansi }"), "old text", "", true, false, QString(), false},
    };
    int32_t song = 0;
    for (const Case& c : cases) {
        // The notes bit starts set in each case, so that carts 34 and 35 show it being cleared.
        Cart(c.cart, [](CartRecord& r) { r.ExtraContentFlags = Belvora_Cart_Routines::kExtraNotes; });
        if (!c.txt.isEmpty())
            Side(c.cart, QStringLiteral(".TXT"), c.txt);
        if (!c.rtf.isEmpty())
            Side(c.cart, QStringLiteral(".RTF"), c.rtf);
        // Leaves one row for the pass. Without this the songs of earlier cases would be applied
        // again, under this case's overwrite choice.
        Exec("DELETE FROM Songs");
        Song(++song, QString::number(c.cart));
        SetSong(song, QStringLiteral("Notes"), c.notes);
        const WendralUpdate::PassCounts counts =
            IntoCarts(true, Only(false, false, true, false, false, false, c.overwrite));
        EXPECT_EQ(counts.Failed, 0) << c.cart;
        EXPECT_EQ(QFileInfo::exists(SidePath(c.cart, QStringLiteral(".TXT"))), c.txtAfter) << c.cart;
        EXPECT_EQ(QFileInfo::exists(SidePath(c.cart, QStringLiteral(".RTF"))), c.rtfAfter) << c.cart;
        if (c.rtfAfter) {
            EXPECT_EQ(UnrtfText(SidePath(c.cart, QStringLiteral(".RTF"))), c.rtfText) << c.cart;
        }
        EXPECT_EQ((Stored(c.cart).ExtraContentFlags & Belvora_Cart_Routines::kExtraNotes) != 0, c.notesBit) << c.cart;
    }
}

// Cart 40 cannot take its .RTF and cart 41 can, both in one pass. The old .TXT must outlive the
// failure, since it is then the only copy of the notes the cart has, and the failed row must not
// keep the next one from being written.
TEST_F(IntoCartsTest, ANotesFileThatCannotBeWrittenKeepsTheOldNotesAndIsCounted)
{
    Cart(40);
    Side(40, QStringLiteral(".TXT"), "old text");
    ASSERT_TRUE(QDir().mkpath(SidePath(40, QStringLiteral(".RTF")))); // a folder stands at the name
    Cart(41);
    Song(1, QStringLiteral("40"));
    SetSong(1, QStringLiteral("Notes"), QStringLiteral("{\\rtf1\\ansi new}"));
    Song(2, QStringLiteral("41"));
    SetSong(2, QStringLiteral("Notes"), QStringLiteral("{\\rtf1\\ansi other}"));
    const WendralUpdate::PassCounts counts = IntoCarts(true, Only(false, false, true, false, false, false));
    EXPECT_EQ(counts.Failed, 1);
    EXPECT_EQ(counts.Done, 1);
    EXPECT_EQ(SideBytes(40, QStringLiteral(".TXT")), QByteArray("old text"));
    EXPECT_EQ(UnrtfText(SidePath(41, QStringLiteral(".RTF"))), QStringLiteral("other"));
    EXPECT_EQ(WendralUpdate::OutcomeText(WendralUpdate::Direction::IntoCarts, {}, counts),
              QStringLiteral("The information has been updated. 1 item could not be written to their carts."));
}

// The song brings ending type 1 and category 2 to cart 50, whose content type also goes from 5 to
// 1. The link to cart 51 changes neither its ending type, being Null, nor its category, although
// both choices are ticked.
TEST_F(IntoCartsTest, EndingTypeAndCategoryGoIntoTheRecord)
{
    Cart(50, [](CartRecord& c) {
        c.EndType = 4;
        c.ContentTypeNumber = 5;
        c.CategoryNumber = 9;
    });
    Cart(51, [](CartRecord& c) { c.EndType = 4; });
    Song(1, QStringLiteral("50"), 2);
    SetSong(1, QStringLiteral("EndingType"), 1);
    Link(1, QStringLiteral("51"));
    SetLink(1, QStringLiteral("EndingType"), QVariant()); // Null keeps the cart's
    IntoCarts(true, Only(false, false, false, true, true, false));
    IntoCarts(false, Only(false, false, false, true, true, false));
    EXPECT_EQ(Stored(50).EndType, 1);
    EXPECT_EQ(Stored(50).ContentTypeNumber, 1);
    EXPECT_EQ(Stored(50).CategoryNumber, 2);
    EXPECT_EQ(Stored(51).EndType, 4);
    EXPECT_EQ(Stored(51).ContentTypeNumber, 1); // links never change category
    EXPECT_EQ(Stored(51).CategoryNumber, 7);
}

// The pass that runs last wins, so the links must go before the songs for this result. Song 1 has
// a title and no artists, and its two blank lines also replace what was there: nothing of the
// link's title is left.
TEST_F(IntoCartsTest, ACartNamedByALinkAndASongEndsWithTheSongsValues)
{
    Cart(60);
    Link(1, QStringLiteral("60"), QStringLiteral("Link Title"));
    Song(1, QStringLiteral("60"));
    SetSong(1, QStringLiteral("TitleNumber"), 2);
    const WendralUpdate::Choices choices = Only(false, false, false, false, false, true);
    IntoCarts(false, choices);
    IntoCarts(true, choices);
    EXPECT_EQ(Lines(60), QStringLiteral("Short||"));
}

} // namespace

namespace {

// One row feeds two places, the .INF and the record, and they fail separately. The row is counted
// as failed once, yet its ending type still goes from 4 to 1 in the record.
TEST_F(IntoCartsTest, AnInfFileThatCannotBeWrittenIsCountedAndTheRecordStillTakesTheRow)
{
    Cart(70, [](CartRecord& c) { c.EndType = 4; });
    ASSERT_TRUE(QDir().mkpath(SidePath(70, QStringLiteral(".INF")))); // a folder stands at the name
    Song(1, QStringLiteral("70"));
    SetSong(1, QStringLiteral("Composer"), QStringLiteral("Db Composer"));
    SetSong(1, QStringLiteral("EndingType"), 1);
    const WendralUpdate::PassCounts counts = IntoCarts(true, Only(false, true, false, true, false, false));
    EXPECT_EQ(counts.Failed, 1);
    EXPECT_TRUE(QFileInfo(SidePath(70, QStringLiteral(".INF"))).isDir());
    EXPECT_EQ(Stored(70).EndType, 1);
}

} // namespace

#include "tests/app/scheduling/DayLogFaultsTestSupport.h"

namespace {

// Five songs, each with notes and a composer, into carts 81 to 85, which hold an old .INF and old
// plain notes: one batch of ten new side files (each row's .RTF, then its .INF) and five records.
// A failed write in the batch fails only its rows; every file is old or new and whole, no
// temporary file stays, and a record takes the notes flag only when its notes went in.
TEST_F(IntoCartsTest, AWriteThatFailsInABatchFailsItsRowsAndLeavesEveryFileWhole)
{
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build";
    struct Case {
        // Names the call to break and which one of its kind in the batch. Renames run cart by
        // cart, .RTF before .INF, so carts 81 and 82 take renames 1 to 4, and cart 83 takes 5 for
        // its .RTF and 6 for its .INF.
        const char* fault;
        std::vector<int32_t> failedCarts; // the rest took their rows whole
        // Kept apart from failedCarts because a failed row may still have its new .INF: with
        // "rename:5" cart 83 fails on its notes while its composer goes in.
        std::vector<int32_t> oldInfCarts; // carts whose .INF stays the old one
    };
    const std::vector<Case> cases = {
        {"rename:5", {83}, {}},                                  // cart 83's .RTF is not renamed in
        {"rename:6", {83}, {83}},                                // cart 83's .INF
        {"write:3", {82}, {}},                                   // cart 82's .RTF is not written beside
        {"fsync:1", {81, 82, 83, 84, 85}, {81, 82, 83, 84, 85}}, // the sync before the renames
        {"fsync:2", {81, 82, 83, 84, 85}, {}},                   // the sync after them: all in, none counted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Exec("DELETE FROM Songs");
        for (int32_t n = 81; n <= 85; ++n) {
            // Each case writes the carts afresh with no flags, so a notes bit found afterwards can
            // only come from this case's pass.
            Cart(n, [](CartRecord& r) { r.ExtraContentFlags = 0; });
            Side(n, QStringLiteral(".INF"), "[Copyright]\r\nComposer=Old\r\n");
            Side(n, QStringLiteral(".TXT"), "old notes");
            // A leftover .RTF from the case before would pass for notes that went in, so the
            // cleanup at the end of the loop is checked here.
            ASSERT_FALSE(QFileInfo::exists(SidePath(n, QStringLiteral(".RTF")))) << n;
            Song(n, QString::number(n));
            SetSong(n, QStringLiteral("Notes"), QStringLiteral("{\\rtf1\\ansi new notes %1}").arg(n));
            SetSong(n, QStringLiteral("Composer"), QStringLiteral("New %1").arg(n));
        }
        WendralUpdate::PassCounts counts;
        {
            // The block ends the fault's life right after the pass, before the checks below read
            // and open files of their own.
            faulttest::FaultSet fault(c.fault);
            counts = IntoCarts(true, Only(false, true, true, false, false, false));
        }
        EXPECT_EQ(counts.Rows, 5);
        EXPECT_EQ(counts.Failed, int32_t(c.failedCarts.size()));
        EXPECT_EQ(counts.Done, 5 - int32_t(c.failedCarts.size()));
        for (int32_t n = 81; n <= 85; ++n) {
            SCOPED_TRACE(n);
            const bool failed = std::count(c.failedCarts.begin(), c.failedCarts.end(), n) > 0;
            const bool oldInf = std::count(c.oldInfCarts.begin(), c.oldInfCarts.end(), n) > 0;
            EXPECT_EQ(InfValue(n, "Copyright", "Composer"),
                      oldInf ? QStringLiteral("Old") : QStringLiteral("New %1").arg(n));
            // Taken from the disk rather than from the table, because a failed row can have its
            // notes in: with "rename:6" only the .INF of cart 83 is missing, and with "fsync:2"
            // the files of all five rows are in place.
            const bool notesIn = QFileInfo::exists(SidePath(n, QStringLiteral(".RTF")));
            if (notesIn) {
                EXPECT_EQ(UnrtfText(SidePath(n, QStringLiteral(".RTF"))), QStringLiteral("new notes %1").arg(n));
                EXPECT_FALSE(QFileInfo::exists(SidePath(n, QStringLiteral(".TXT"))));
            } else {
                // Missing notes must belong to a row reported as failed, and then the old plain
                // notes must still be whole. The reverse is not demanded, since a failed row may
                // have its .RTF.
                EXPECT_TRUE(failed);
                EXPECT_EQ(SideBytes(n, QStringLiteral(".TXT")), QByteArray("old notes"));
            }
            // The record says notes only where they went in.
            EXPECT_EQ((Stored(n).ExtraContentFlags & Belvora_Cart_Routines::kExtraNotes) != 0, notesIn);
        }
        // Names that begin with a dot are hidden on Unix, so without QDir::Hidden the listing
        // would leave them out and the check would pass whatever was left behind.
        const QStringList left = QDir(QFileInfo(SidePath(81, QString())).absolutePath())
                                     .entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
        // Clears the notes files so that the next case starts from carts without an .RTF.
        for (int32_t n = 81; n <= 85; ++n) {
            QFile::remove(SidePath(n, QStringLiteral(".RTF")));
            QFile::remove(SidePath(n, QStringLiteral(".TXT")));
        }
    }
}

} // namespace
