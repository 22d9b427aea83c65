// The carts into the database: one row at a time through a pass over the Songs or Links cursor.

#include "tests/app/audio/wendralupdate/WendralUpdateTestSupport.h"

namespace {

using Belvora_Cart_Routines::CartRecord;
using wendraltest::WendralUpdateTest;
using WendralUpdate::Choices;

// Carries cart records and side files into the Songs and Links tables, then reads the fields back.
// A test makes carts, adds rows that name them, and runs IntoDatabase with true for songs or false
// for links; the choices from Only take the same order as for the opposite direction. Fields start
// out Null unless a test sets them, so a valid value afterwards shows that the pass wrote the row.
// The returned counts keep rows visited, done and failed apart, and OutcomeText turns them into
// the user's message.
class IntoDatabaseTest : public WendralUpdateTest {};

// The reference is text and has to resolve to a cart in use. One that does not, whether empty,
// negative, not a number or too large for a 64-bit integer, is passed over quietly: the row adds
// to Rows but not to Failed.
TEST_F(IntoDatabaseTest, OnlyARowNamingACartInUseIsTouched)
{
    Cart(12);
    Cart(13);
    struct Case {
        int32_t song;
        QVariant reference;
        bool updated;
    };
    const Case cases[] = {
        {1, QStringLiteral("12"), true},
        {2, QStringLiteral("  13"), true}, // leading blanks skipped
        {3, QStringLiteral("0"), false},
        {4, QString(), false},
        {5, QStringLiteral("abc"), false},
        {6, QVariant(), false},              // Null
        {7, QStringLiteral("14"), false},    // cart not in use
        {8, QStringLiteral("99999"), false}, // beyond the store
        {9, QStringLiteral("-12"), false},
        {10, QStringLiteral("12.4"), true}, // rounds to cart 12
        {11, QStringLiteral("99999999999999999999"), false},
    };
    for (const Case& c : cases)
        Song(c.song, c.reference);
    const WendralUpdate::PassCounts counts = IntoDatabase(true, Only(true, false, false, true, false, false));
    EXPECT_EQ(counts.Rows, 11);
    EXPECT_EQ(counts.Failed, 0);
    for (const Case& c : cases) {
        // Length was Null when the row was made, so its being valid is enough to tell an updated
        // row from a skipped one.
        const QVariant length = SongField(c.song, QStringLiteral("Length"));
        EXPECT_EQ(length.isValid(), c.updated) << c.song;
    }
    const CartRecord twelve = Stored(12);
    EXPECT_FLOAT_EQ(SongField(1, QStringLiteral("Length")).toFloat(), twelve.AudioLength);
    EXPECT_FLOAT_EQ(SongField(1, QStringLiteral("IntroEnd")).toFloat(), twelve.IntroEnd);
    EXPECT_FLOAT_EQ(SongField(1, QStringLiteral("Extro")).toFloat(), twelve.Extro);
    EXPECT_EQ(SongField(1, QStringLiteral("EndingType")).toInt(), 2);
}

// Zero is a real value for these fields, not a sign of nothing to write. The row therefore starts
// with 1 and 9.5, and both must come down to 0 even though the pass is told not to overwrite.
TEST_F(IntoDatabaseTest, ZeroTimingsAndEndingTypeAreWrittenWhenTicked)
{
    Cart(20, [](CartRecord& c) {
        c.EndType = 0;
        c.IntroStart = 0;
        c.IntroEnd = 0;
        c.Extro = 0;
    });
    Song(1, QStringLiteral("20"));
    SetSong(1, QStringLiteral("EndingType"), 1);
    SetSong(1, QStringLiteral("IntroEnd"), 9.5);
    IntoDatabase(true, Only(true, false, false, true, false, false, false));
    EXPECT_EQ(SongField(1, QStringLiteral("EndingType")).toInt(), 0);
    EXPECT_FLOAT_EQ(SongField(1, QStringLiteral("IntroEnd")).toFloat(), 0.0f);
}

TEST_F(IntoDatabaseTest, CopyrightFollowsTheOverwriteChoiceAndKeepsTheFieldsSize)
{
    Cart(30);
    // 300 characters, longer than the database field takes, to force the cut to 254.
    const QString longValue = QString(300, QLatin1Char('c'));
    Side(30, QStringLiteral(".INF"),
         "[Copyright]\r\nMusicTitle=Cart Title\r\nComposer=Cart Composer\r\nPerformer=Cart Performer\r\n"
         "Publisher=\r\nRecordNumber=" +
             longValue.toLatin1() + "\r\nProductTitle=Product\r\n");
    struct Case {
        bool overwrite;
        const char* field;
        QVariant before;
        QVariant after;
    };
    // Overwriting replaces a field only by a key that has text, so an empty or missing key leaves
    // "Kept" alone. Filling in writes where the field is Null or empty; a single blank counts as
    // content. The .INF key RecordNumber lands in the field RecordingNumber.
    const Case cases[] = {
        {true, "MusicTitle", QStringLiteral("Old"), QStringLiteral("Cart Title")},
        {true, "Publisher", QStringLiteral("Kept"), QStringLiteral("Kept")},   // an empty key never clears
        {true, "RecordLabel", QStringLiteral("Kept"), QStringLiteral("Kept")}, // nor a missing one
        {true, "RecordingNumber", QVariant(), QString(254, QLatin1Char('c'))}, // cut to the field less one
        {false, "MusicTitle", QStringLiteral(" "), QStringLiteral(" ")},       // a blank is not empty
        {false, "Composer", QVariant(), QStringLiteral("Cart Composer")},      // Null is filled
        {false, "Performer", QString(), QStringLiteral("Cart Performer")},     // empty text is filled
    };
    int32_t song = 0;
    for (const Case& c : cases) {
        ++song;
        // Each case gets a table with just its own row, as the next pass would otherwise also
        // rewrite the rows of earlier cases.
        Exec("DELETE FROM Songs");
        Song(song, QStringLiteral("30"));
        SetSong(song, QString::fromLatin1(c.field), c.before);
        IntoDatabase(true, Only(false, true, false, false, false, false, c.overwrite));
        EXPECT_EQ(SongField(song, QString::fromLatin1(c.field)), c.after) << c.field << " " << c.overwrite;
    }
    // A link takes the product title, and a long value is cut to its field as well.
    Link(1, QStringLiteral("30"));
    EXPECT_EQ(IntoDatabase(false, Only(false, true, false, false, false, false)).Failed, 0);
    EXPECT_EQ(LinkField(1, QStringLiteral("ProductTitle")).toString(), QStringLiteral("Product"));
    EXPECT_EQ(LinkField(1, QStringLiteral("RecordingNumber")).toString().size(), 254);
}

// One fill-in choice serves both passes, and the tables answer differently: song 1 keeps its text,
// song 2 is Null and is filled, and the link loses its text although overwriting is off.
TEST_F(IntoDatabaseTest, WebNotesReplaceALinksUnderEitherChoiceButFillOnlyABlankSongs)
{
    Cart(40);
    Side(40, QStringLiteral(".INF"), "[Internet]\r\nWebNotes=line one\\nline two\r\n");
    Song(1, QStringLiteral("40"));
    SetSong(1, QStringLiteral("WebNotes"), QStringLiteral("song kept"));
    Song(2, QStringLiteral("40"));
    Link(1, QStringLiteral("40"));
    SetLink(1, QStringLiteral("WebNotes"), QStringLiteral("link replaced"));
    const Choices fill = Only(false, false, true, false, false, false, false);
    IntoDatabase(true, fill);
    IntoDatabase(false, fill);
    // The .INF holds a backslash and an n rather than a line break, so the fields must match the
    // unescaped form and not the text as it stands in the file.
    const QString unescaped = GeneralFunctions::UnescapeText(QStringLiteral("line one\\nline two"));
    EXPECT_EQ(SongField(1, QStringLiteral("WebNotes")).toString(), QStringLiteral("song kept"));
    EXPECT_EQ(SongField(2, QStringLiteral("WebNotes")).toString(), unescaped);
    EXPECT_EQ(LinkField(1, QStringLiteral("WebNotes")).toString(), unescaped);
}

// A .txt with content wins over the .rtf (50); one of 0 bytes counts as absent, so the .rtf is
// used (51) or, with none there, the field stays Null (53). A .rtf that holds no rich text is
// still taken, as plain text (52).
TEST_F(IntoDatabaseTest, NotesComeFromTheTxtFirstAndAreStoredAsRichText)
{
    struct Case {
        int32_t cart;
        QByteArray txt; // empty: no file; "-": a file of 0 bytes
        QByteArray rtf;
        QString expected; // empty: the field stays Null
    };
    const Case cases[] = {
        {50, "plain notes", "{\\rtf1\\ansi rich notes}", QStringLiteral("plain notes")},
        {51, "-", "{\\rtf1\\ansi rich notes}", QStringLiteral("rich notes")},
        {52, "", "not rich at all", QStringLiteral("not rich at all")}, // read as plain text
        {53, "-", "", QString()},
        {54, "", "", QString()},
    };
    int32_t song = 0;
    for (const Case& c : cases) {
        Cart(c.cart);
        if (!c.txt.isEmpty())
            Side(c.cart, QStringLiteral(".txt"), c.txt == "-" ? QByteArray() : c.txt);
        if (!c.rtf.isEmpty())
            Side(c.cart, QStringLiteral(".rtf"), c.rtf);
        Song(++song, QString::number(c.cart));
    }
    IntoDatabase(true, Only(false, false, true, false, false, false));
    // The songs were numbered from 1 in table order, so starting again from 0 pairs each case with
    // its own row.
    song = 0;
    for (const Case& c : cases) {
        const QVariant stored = SongField(++song, QStringLiteral("Notes"));
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(stored.isValid()) << c.cart;
            continue;
        }
        // UnrtfText works on a file, so the stored notes are written out first, under a name of
        // their own for each cart.
        const QString rtfFile = testsupport::TestPath(QStringLiteral("notes%1.rtf").arg(c.cart));
        QFile file(rtfFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(stored.toString().toLatin1());
        file.close();
        // Holds for plain sources too: carts 50 and 52 supply unformatted text, and the field must
        // still receive a rich text document.
        EXPECT_TRUE(stored.toString().startsWith(QLatin1String("{\\rtf"))) << c.cart;
        EXPECT_EQ(UnrtfText(rtfFile), c.expected) << c.cart;
    }
}

// Blank is judged by the field's characters, not by what the document shows: song 1 holds markup
// with no text in it and is kept, while song 2 is Null and takes the cart's notes.
TEST_F(IntoDatabaseTest, FillingInTheBlanksKeepsNotesThatHoldAnEmptyDocument)
{
    Cart(60);
    Side(60, QStringLiteral(".txt"), "cart notes");
    Song(1, QStringLiteral("60"));
    SetSong(1, QStringLiteral("Notes"), QStringLiteral("{\\rtf1\\ansi }"));
    Song(2, QStringLiteral("60"));
    IntoDatabase(true, Only(false, false, true, false, false, false, false));
    EXPECT_EQ(SongField(1, QStringLiteral("Notes")).toString(), QStringLiteral("{\\rtf1\\ansi }"));
    EXPECT_TRUE(SongField(2, QStringLiteral("Notes")).toString().contains(QLatin1String("cart notes")));
}

// Cart 70 has content type 1 and moves song 1 from category 1 to 2. Cart 71 holds the same
// category under content type 3, so song 2 stays at 1. A link keeps its category even when it
// names cart 70.
TEST_F(IntoDatabaseTest, AMusicCartMovesItsSongsCategoryAndOtherCartsDoNot)
{
    Cart(70, [](CartRecord& c) {
        c.ContentTypeNumber = 1;
        c.CategoryNumber = 2;
    });
    Cart(71, [](CartRecord& c) {
        c.ContentTypeNumber = 3;
        c.CategoryNumber = 2;
    });
    Song(1, QStringLiteral("70"), 1);
    Song(2, QStringLiteral("71"), 1);
    Song(3, QStringLiteral("70"));
    SetSong(3, QStringLiteral("Category"), QVariant()); // Null: not different, kept
    Link(1, QStringLiteral("70"));
    IntoDatabase(true, Only(false, false, false, false, true, false));
    IntoDatabase(false, Only(false, false, false, false, true, false));
    EXPECT_EQ(SongField(1, QStringLiteral("Category")).toInt(), 2);
    EXPECT_EQ(SongField(2, QStringLiteral("Category")).toInt(), 1);
    EXPECT_FALSE(SongField(3, QStringLiteral("Category")).isValid());
    EXPECT_EQ(LinkField(1, QStringLiteral("Category")).toInt(), 1);
}

TEST_F(IntoDatabaseTest, AStopBetweenRowsLeavesTheRestUntouched)
{
    Cart(80);
    for (int32_t song = 1; song <= 4; ++song)
        Song(song, QStringLiteral("80"));
    // The callback is asked with the row's index, counted from 0, before that row is handled: 0
    // and 1 go through, 2 ends the pass. Two rows are therefore written and counted, and they stay
    // written after the stop.
    const WendralUpdate::PassCounts counts =
        Pass(true, WendralUpdate::Direction::IntoDatabase, Only(true, false, false, false, false, false),
             [](int32_t index) { return index < 2; });
    EXPECT_TRUE(counts.Stopped);
    EXPECT_EQ(counts.Rows, 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Songs WHERE Length IS NOT NULL").toInt(), 2);
    EXPECT_NE(WendralUpdate::OutcomeText(WendralUpdate::Direction::IntoDatabase, {}, counts)
                  .indexOf(QLatin1String("stopped")),
              -1);
}

// The refused row must come out whole, with its Length still Null, and must not end the pass: song
// 2 follows it and is saved.
TEST_F(IntoDatabaseTest, ARowThatCannotBeSavedIsCountedAndTheWalkGoesOn)
{
    Cart(90);
    Side(90, QStringLiteral(".INF"), "[Internet]\r\nWebNotes=notes\r\n");
    Song(1, QStringLiteral("90"));
    Song(2, QStringLiteral("90"));
    // The database refuses every change to song 1.
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON Songs WHEN OLD.ItemNumber = 1 BEGIN SELECT RAISE(ABORT, 'no'); END");
    const WendralUpdate::PassCounts counts = IntoDatabase(true, Only(true, false, true, true, false, false));
    EXPECT_EQ(counts.Rows, 2);
    EXPECT_EQ(counts.Failed, 1);
    EXPECT_EQ(counts.Done, 1);
    EXPECT_FALSE(SongField(1, QStringLiteral("Length")).isValid());
    EXPECT_TRUE(SongField(2, QStringLiteral("Length")).isValid());
    EXPECT_EQ(WendralUpdate::OutcomeText(WendralUpdate::Direction::IntoDatabase, {}, counts),
              QStringLiteral("The information has been updated. 1 item could not be read or saved."));
    // Counts with nothing failed and nothing stopped give the plain success message, without the
    // sentence about items.
    EXPECT_EQ(WendralUpdate::OutcomeText(WendralUpdate::Direction::IntoDatabase, {}, {}),
              QStringLiteral("The information has been successfully updated."));
}

} // namespace
