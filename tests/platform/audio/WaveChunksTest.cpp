// WAV files measured and created, and their broadcast chunks read, rewritten in place and
// appended; what we write is read back by sndfile-info and by the chunk script.

#include "WaveChunksSupport.h"

#include "platform/audio/WaveChunks.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <tuple>

using namespace MultimediaAPI;
using namespace audiotest;
using namespace chunktest;

namespace {

// A cart record with a few fields set, the rest cleared.
CartChunk SomeCart()
{
    // Clear comes first because the fields not set below must hold their cleared values: the
    // writing tests expect timer 3 to read back as -1, for example.
    CartChunk c;
    c.Clear();
    c.Version = QStringLiteral("0101");
    // Texts are padded to their full 64 characters, the width the reader returns, so a record that
    // went through a file can be compared with this one directly.
    c.Title = Padded(QStringLiteral("Morning Jingle"), 64);
    // Both non-ASCII letters exist in Windows-1252 and take one byte each there, so the field
    // still fills exactly 64 bytes.
    c.Artist = Padded(QString::fromUtf8("Caf\u00e9 \u20ac Band"), 64);
    c.CutID = Padded(QStringLiteral("C123"), 64);
    c.LevelReference = -123;
    // The first and the last of the eight timers are set, so a wrong start or a wrong step between
    // timers shows up at one end or the other.
    c.PostTimer[0].Usage = QStringLiteral("SEC1");
    c.PostTimer[0].Value = 44100;
    c.PostTimer[7].Usage = QStringLiteral("EOD ");
    c.PostTimer[7].Value = 2;
    return c;
}

// Holds a file's content as it was at construction. Tests take one before a read and compare it
// with a fresh FileBytes afterwards to show that reading leaves the file as it was.
struct FileSnapshot {
    QByteArray bytes;
    explicit FileSnapshot(const QString& path) : bytes(FileBytes(path)) {}
};

// Pins the byte layout of both records through ToBytes alone, with no file involved. The file
// tests compare raw bytes with ToBytes, so they build on this layout.
TEST(WaveChunks, ClearedRecordsAndTheirBytes)
{
    CartChunk cart;
    cart.Clear();
    const QByteArray c = cart.ToBytes();
    ASSERT_EQ(c.size(), kCartFixedBytes);
    // The cart layout adds up as 680 bytes of text, 4 of level, 8 timers of 8 bytes (684 to 748)
    // and 1300 bytes of text, which makes 2048.
    EXPECT_EQ(c.left(680), QByteArray(680, ' '));
    EXPECT_EQ(c.mid(680, 4), QByteArray(4, '\0'));
    // Each timer is 4 characters of usage followed by a 4-byte value. For i = 7 the usage starts
    // at 740 and the value at 744, so the timers end at 748.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.mid(684 + 8 * i, 4), QByteArray("    "));
        // Four 0xFF bytes are -1 as a signed 32-bit number. A cleared timer is therefore told
        // apart from one set to 0.
        EXPECT_EQ(c.mid(688 + 8 * i, 4), QByteArray(4, '\xFF'));
    }
    EXPECT_EQ(c.mid(748), QByteArray(1300, ' '));

    BextChunk bext;
    bext.Clear();
    const QByteArray b = bext.ToBytes();
    ASSERT_EQ(b.size(), kBextFixedBytes);
    // The five text fields take 256 + 32 + 32 + 10 + 8 = 338 bytes. The 74 binary bytes after them
    // are cleared to zero, not to spaces.
    EXPECT_EQ(b.left(338), QByteArray(338, ' '));
    EXPECT_EQ(b.mid(338, 74), QByteArray(74, '\0'));
    // The reserved area is filled with spaces like the texts, and 412 + 190 gives the 602 bytes of
    // the fixed part.
    EXPECT_EQ(b.mid(412), QByteArray(190, ' '));

    // A record's bytes read back as the record.
    const CartChunk some = SomeCart();
    const CartChunk back = CartChunk::FromBytes(some.ToBytes());
    EXPECT_EQ(back.Artist, some.Artist);
    EXPECT_EQ(back.LevelReference, -123);
    EXPECT_EQ(back.PostTimer[7].Usage, QStringLiteral("EOD "));
    EXPECT_EQ(back.PostTimer[7].Value, 2);
    // Comparing the bytes as well covers the fields that are not compared one by one above.
    EXPECT_EQ(back.ToBytes(), some.ToBytes());
}

// The rules for a text field: it ends at its first NUL, leading spaces are dropped, inner spaces
// stay, and the result is filled up with spaces to the width asked for.
TEST(WaveChunks, TextsAreNormalisedWhenRead)
{
    struct Case {
        const char* name;
        QString field;
        QString expected;
    } cases[] = {
        {"leading spaces and NUL bytes", QStringLiteral("  a few words") + QString(51, QChar(u'\0')),
         QStringLiteral("a few words")},
        {"all spaces", QString(64, QLatin1Char(' ')), QString()},
        {"a NUL first", QChar(u'\0') + QStringLiteral("hidden") + QString(57, QLatin1Char(' ')), QString()},
        {"inner spaces kept", QStringLiteral("a  b") + QString(60, QLatin1Char(' ')), QStringLiteral("a  b")},
        {"full width", QString(64, QLatin1Char('x')), QString(64, QLatin1Char('x'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a NUL in front, the text after it does not count and 64 spaces come back. A field
        // of 64 letters has no NUL and is returned whole.
        const QString text = NormaliseChunkText(c.field, 64);
        EXPECT_EQ(text.size(), 64);
        EXPECT_EQ(text, Padded(c.expected, 64));
    }
}

// Each case builds a file from a spec, reads it, and checks the return value, the record, the tag
// and that the file did not change. A failed read has to give a cleared record and an empty tag,
// so the failing cases expect values too.
TEST(WaveChunks, CartChunksReadFromFiles)
{
    // Longer than the 32000 bytes the reader returns at most, so the cut can be seen.
    const QString many(40000, QLatin1Char('t'));
    struct Case {
        const char* name;
        QJsonObject spec;
        bool ok;
        QString title;
        QString tag;
        int32_t timer0; // the first timer's value
        int32_t level;
    };
    const QJsonObject fields{{"Version", "0101"},
                             {"Title", QJsonObject{{"hex", "2020612066657720776f726473000000"}}},
                             {"Artist", "Somebody"},
                             {"LevelReference", 77},
                             {"PostTimer", QJsonArray{QJsonArray{"SEC1", 1000}}}};
    // Adds the common fields to a case's own options. The options are taken by value, so one case
    // cannot alter another's.
    auto cart = [&](QJsonObject more) {
        more.insert("fields", fields);
        return Chunk("cart", more);
    };
    QJsonArray pcm = PcmChunks();
    // A chunk of 600 bytes still holds version, title and artist, but the level at offset 680 and
    // the first timer's value at 688 lie past its end, so these read as the cleared 0 and -1. A
    // RIFF size of 4 covers just the form type, so the form ends before the first chunk and the
    // read finds nothing.
    const Case cases[] = {
        {"a cart chunk with a tag text", Spec(pcm + cart({{"tag", "hello"}})), true, "a few words", "hello", 1000, 77},
        {"2048 bytes: no tag text", Spec(pcm + cart({})), true, "a few words", "", 1000, 77},
        {"600 bytes: the rest cleared", Spec(pcm + cart({{"size", 600}})), true, "a few words", "", -1, 0},
        {"before fmt and data", Spec(Join({cart({{"tag", "x"}})}, pcm)), true, "a few words", "x", 1000, 77},
        {"after an odd chunk", Spec(Join({Chunk("junk", {{"hex", "010203"}})}, pcm) + cart({})), true, "a few words",
         "", 1000, 77},
        {"the first of two", Spec(pcm + cart({{"tag", "first"}}) + Chunk("cart", {{"tag", "second"}})), true,
         "a few words", "first", 1000, 77},
        {"a tag text of 40000 bytes is cut to 32000", Spec(pcm + cart({{"tag", many}})), true, "a few words",
         many.left(32000), 1000, 77},
        {"a size past the end reads what the file holds",
         Spec(pcm + cart({{"tag", "tail"}, {"claim", 12288}, {"pad", false}})), true, "a few words", "tail", 1000, 77},
        {"a cart chunk of size 0", Spec(pcm + Chunk("cart", {{"size", 0}})), false, "", "", -1, 0},
        {"no cart chunk", Spec(pcm), false, "", "", -1, 0},
        {"no WAVE form", Spec(pcm + cart({}), {{"form", "AVI "}}), false, "", "", -1, 0},
        {"a RIFF size too small hides the chunk", Spec(pcm + cart({}), {{"riff_size", 4}}), false, "", "", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("cart-read.wav"));
        Make(c.spec, path);
        const FileSnapshot before(path);
        CartChunk record;
        // Record and tag start with stale content, so a read that fails without clearing its
        // outputs is caught.
        record.Title = QStringLiteral("left over");
        QString tag = QStringLiteral("left over");
        EXPECT_EQ(ReadCartChunk(path, record, tag), c.ok);
        // Failing cases have an empty expected title, which Padded turns into 64 spaces, the
        // cleared state.
        EXPECT_EQ(record.Title, Padded(c.title, 64));
        EXPECT_EQ(record.Title.size(), 64);
        EXPECT_EQ(tag, c.tag);
        EXPECT_EQ(record.PostTimer[0].Value, c.timer0);
        EXPECT_EQ(record.LevelReference, c.level);
        // No case sets the second timer, so it has to be -1 whether the record came from a chunk
        // or was just cleared.
        EXPECT_EQ(record.PostTimer[1].Value, -1);
        EXPECT_EQ(record.URL, QString(1024, QLatin1Char(' ')));
        if (c.ok) {
            EXPECT_EQ(record.Version, QStringLiteral("0101"));
            EXPECT_EQ(record.Artist, Padded(QStringLiteral("Somebody"), 64));
        }
        EXPECT_EQ(FileBytes(path), before.bytes) << "a read changed the file";
    }
}

TEST(WaveChunks, CartTextsAreWindows1252AndTheTagKeepsItsNulBytes)
{
    const QString path = InTestDir(QStringLiteral("cart-1252.wav"));
    Make(Spec(PcmChunks() + Chunk("cart", {{"fields", QJsonObject{{"Title", QJsonObject{{"hex", "e9809f81ff"}}},
                                                                  {"Version", QJsonObject{{"hex", "20303100"}}}}},
                                           {"tag", QString::fromUtf8("a\u0000b\u00e9")}})),
         path);
    CartChunk record;
    QString tag;
    ASSERT_TRUE(ReadCartChunk(path, record, tag));
    // In Windows-1252 byte 0x80 is the euro sign, where Latin-1 has a control character. Byte 0x81
    // has no character assigned and is expected back as U+0081 instead of being dropped or
    // replaced, which would shift or lose text.
    EXPECT_EQ(record.Title, Padded(QString::fromUtf8("\u00e9\u20ac\u0178\u0081\u00ff"), 64));
    // Version is kept as read.
    EXPECT_EQ(record.Version, QStringLiteral(" 01") + QChar(u'\0'));
    EXPECT_EQ(tag, QString::fromUtf8("a\u0000b\u00e9"));
}

// Both readers must return false and clear their outputs for a path that is no readable WAV file,
// and also for a link, even when the link's target is a good file.
TEST(WaveChunks, MissingEmptyAndLinkedFilesReadNothing)
{
    const QString good = InTestDir(QStringLiteral("cart-good.wav"));
    Make(Spec(PcmChunks() + Chunk("cart", {{"fields", QJsonObject{{"Title", "T"}}}})), good);
    WriteBytes(InTestDir(QStringLiteral("empty.wav")), QByteArray());
    // QFile::link fails when the link's name is already taken, so a link left by an earlier run
    // has to go first.
    QFile::remove(InTestDir(QStringLiteral("link.wav")));
    ASSERT_TRUE(QFile::link(good, InTestDir(QStringLiteral("link.wav"))));
    WriteBytes(InTestDir(QStringLiteral("text.wav")), QByteArray("not a wave file at all"));
    for (const char* name : {"missing.wav", "empty.wav", "link.wav", "text.wav", ""}) {
        SCOPED_TRACE(name);
        CartChunk record;
        QString tag = QStringLiteral("x");
        EXPECT_FALSE(ReadCartChunk(*name ? InTestDir(QString::fromLatin1(name)) : QString(), record, tag));
        EXPECT_EQ(record.Title, QString(64, QLatin1Char(' ')));
        EXPECT_TRUE(tag.isEmpty());
        BextChunk bext;
        QString history = QStringLiteral("x");
        EXPECT_FALSE(ReadBextChunk(*name ? InTestDir(QString::fromLatin1(name)) : QString(), bext, history));
        EXPECT_EQ(bext.Description, QString(256, QLatin1Char(' ')));
        EXPECT_TRUE(history.isEmpty());
    }
    CartChunk record;
    QString tag;
    // The link's target does read when opened by its own name, so it is the link that was refused
    // above and not the content.
    EXPECT_TRUE(ReadCartChunk(good, record, tag));
}

// The chunk comes from another program here, so the reader is checked against an independent
// writer and not just against the chunk script. sox makes the audio, then sndfile-metadata-set
// copies it to a second file with the chunk added.
TEST(WaveChunks, BextChunksWrittenBySndfileAreRead)
{
    const QString plain = InTestDir(QStringLiteral("bext-plain.wav"));
    const QString path = InTestDir(QStringLiteral("bext.wav"));
    int rc = -1;
    Tool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", plain, "synth", "0.1", "sine", "440"},
         &rc);
    ASSERT_EQ(rc, 0);
    // An output file left by an earlier run could hide a tool that wrote nothing.
    QFile::remove(path);
    const QString out = Tool(QStringLiteral("sndfile-metadata-set"),
                             {"--bext-description", "  News at noon", "--bext-originator", "Studio 2",
                              "--bext-orig-ref", "REF-77", "--bext-orig-date", "2026-12-20", "--bext-orig-time",
                              "08:30:00", "--bext-coding-hist", "A=PCM,F=44100", plain, path},
                             &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    const FileSnapshot before(path);
    BextChunk bext;
    QString history;
    ASSERT_TRUE(ReadBextChunk(path, bext, history));
    // The description was given with two leading spaces. They are gone after the read, as for cart
    // texts.
    EXPECT_EQ(bext.Description, Padded(QStringLiteral("News at noon"), 256));
    EXPECT_EQ(bext.Originator, Padded(QStringLiteral("Studio 2"), 32));
    EXPECT_EQ(bext.OriginatorReference, Padded(QStringLiteral("REF-77"), 32));
    // Date and time are exactly 10 and 8 characters wide, so they fill their fields and need no
    // padding.
    EXPECT_EQ(bext.OriginationDate, QStringLiteral("2026-12-20"));
    EXPECT_EQ(bext.OriginationTime, QStringLiteral("08:30:00"));
    // Only the start is compared, which leaves room for what the tool may put after the line it
    // was given.
    EXPECT_TRUE(history.startsWith(QStringLiteral("A=PCM,F=44100"))) << history.toStdString();
    EXPECT_EQ(FileBytes(path), before.bytes);
}

// Each chunk is placed before fmt and data, so the reader has to find it without relying on the
// usual order of chunks.
TEST(WaveChunksBext, ChunksOfEverySizeAndShape)
{
    // 1000 characters over the 32000 that the reader returns.
    const QString history(33000, QLatin1Char('h'));
    struct Case {
        const char* name;
        QJsonObject chunk;
        bool ok;
        QString description;
        QString history;
        // The short chunk sets version 2 but ends at 300 bytes. The version lies behind the 338
        // bytes of text, so it reads as 0, while the description in the first 256 bytes survives.
        uint16_t version;
    } cases[] = {
        {"fixed part only", Chunk("bext", {{"fields", QJsonObject{{"Description", "Desc"}, {"Version", 1}}}}), true,
         "Desc", "", 1},
        {"history kept with its NUL bytes",
         Chunk("bext", {{"fields", QJsonObject{{"Description", "D"}}}, {"history", QString::fromUtf8("x\u0000y")}}),
         true, "D", QString::fromUtf8("x\u0000y"), 0},
        {"history cut to 32000", Chunk("bext", {{"history", history}}), true, "", history.left(32000), 0},
        {"short chunk: the rest cleared",
         Chunk("bext", {{"fields", QJsonObject{{"Description", "Short"}, {"Version", 2}}}, {"size", 300}}), true,
         "Short", "", 0},
        {"empty chunk", Chunk("bext", {{"size", 0}}), false, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("bext-shape.wav"));
        Make(Spec(Join({c.chunk}, PcmChunks())), path);
        BextChunk bext;
        QString text;
        EXPECT_EQ(ReadBextChunk(path, bext, text), c.ok);
        EXPECT_EQ(bext.Description, Padded(c.description, 256));
        EXPECT_EQ(text, c.history);
        EXPECT_EQ(bext.Version, c.version);
        // The UMID is binary and clears to zero bytes, unlike the texts. No case sets it, so this
        // holds for full, short and empty chunks alike.
        EXPECT_EQ(bext.UMID, QByteArray(64, '\0'));
        EXPECT_EQ(bext.Reserved.size(), 190);
    }
}

// ---- Writing ----

struct WriteResult {
    // The chunk script's view of the file after the write: its RIFF size, chunks and decoded cart
    // record. It does not come from the reader under test.
    QJsonObject read;
    // File sizes in bytes on either side of the write. Equal sizes mean that nothing was appended.
    int64_t before = 0;
    int64_t after = 0;
};

// Writes the record and collects what the writing tests compare. It uses EXPECT and not ASSERT
// because ASSERT can only be used in functions that return void, so a failed write is reported and
// the caller still gets a filled result.
WriteResult WriteInto(const QString& path, const CartChunk& cart, const QString& tag, bool expectOk = true)
{
    WriteResult r;
    r.before = QFileInfo(path).size();
    EXPECT_EQ(WriteCartChunk(path, cart, tag), expectOk);
    // A new QFileInfo is needed here, since an existing one may return the size it has cached.
    r.after = QFileInfo(path).size();
    r.read = Read(path);
    return r;
}

// With no cart chunk in the file, the writer appends one of 12288 bytes at the next even offset
// and sets the RIFF size to match the file. Bytes already there stay as they are, apart from the
// size field.
TEST(WaveChunksWrite, AppendedToAFileWithoutOne)
{
    struct Case {
        const char* name;
        QJsonObject spec;
        // Counted as 8 bytes of RIFF header, 4 of form type, 24 for the fmt chunk and the data
        // chunk with its header. 400 data bytes give 444. 401 give 446, because a pad byte
        // follows, whether the file had it already or the writer has to add it.
        int64_t offset; // where the new chunk starts
    } cases[] = {
        {"even length", Spec(PcmChunks(400)), 8 + 4 + 24 + 408},
        {"odd data, padded", Spec(PcmChunks(401)), 8 + 4 + 24 + 410},
        {"odd length: a pad byte first",
         Spec(QJsonArray{PcmChunks().at(0), Chunk("data", {{"bytes", 401}, {"pad", false}})}), 8 + 4 + 24 + 410},
        {"a wrong RIFF size", Spec(PcmChunks(400), {{"riff_size", 99999}}), 8 + 4 + 24 + 408},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("cart-append.wav"));
        Make(c.spec, path);
        const QByteArray before = FileBytes(path);
        const WriteResult r = WriteInto(path, SomeCart(), QStringLiteral("the tag"));
        // The new chunk is an 8-byte header and 12288 bytes of content: 2048 fixed bytes and a tag
        // area of 10240. In the first case the file ends at 444 + 8 + 12288 = 12740.
        EXPECT_EQ(r.after, c.offset + 8 + 12288);
        // The RIFF size leaves out its own 8-byte header. It is worked out from the file's length
        // and not by adding to the old value, so the case that starts with 99999 ends up right as
        // well.
        EXPECT_EQ(r.read.value("riff_size").toInteger(), r.after - 8);
        EXPECT_FALSE(r.read.value("odd_offsets").toBool());
        EXPECT_TRUE(r.read.value("pad_bytes_zero").toBool());
        const QJsonObject chunk = ChunkOf(r.read, "cart");
        EXPECT_EQ(chunk.value("offset").toInteger(), c.offset);
        EXPECT_EQ(chunk.value("size").toInteger(), 12288);
        const QJsonObject cart = r.read.value("cart").toObject();
        EXPECT_EQ(cart.value("tag_length").toInt(), 10240);
        // A short tag is filled up with spaces to the whole tag area, so no undefined bytes are
        // left behind it.
        EXPECT_EQ(cart.value("tag").toString(), Padded(QStringLiteral("the tag"), 10240));
        const QJsonObject fields = cart.value("fields").toObject();
        EXPECT_EQ(fields.value("Version").toString(), QStringLiteral("0101"));
        EXPECT_EQ(fields.value("Artist").toString(), Padded(QString::fromUtf8("Caf\u00e9 \u20ac Band"), 64));
        EXPECT_EQ(fields.value("LevelReference").toInt(), -123);
        EXPECT_EQ(fields.value("PostTimer").toArray().at(0).toArray().at(1).toInt(), 44100);
        EXPECT_EQ(fields.value("PostTimer").toArray().at(3).toArray().at(1).toInt(), -1);
        // Everything before the size field and after it up to the old end is as it was.
        const QByteArray after = FileBytes(path);
        EXPECT_EQ(after.left(4), before.left(4));
        // Bytes 4 to 7 are the RIFF size, the one part of the old content that may change, so the
        // comparison goes around them.
        EXPECT_EQ(after.mid(8, before.size() - 8), before.mid(8));
        // And our reader gets the record back.
        CartChunk record;
        QString tag;
        ASSERT_TRUE(ReadCartChunk(path, record, tag));
        EXPECT_EQ(record.Title, SomeCart().Title);
        // The reader gives the tag back at full width. It does not strip the spaces that the
        // writer filled in.
        EXPECT_EQ(tag, Padded(QStringLiteral("the tag"), 10240));
    }
}

TEST(WaveChunksWrite, AppendingRaisesTheRiffSizeBy12296)
{
    const QString path = InTestDir(QStringLiteral("cart-12296.wav"));
    Make(Spec(PcmChunks(1000)), path);
    const int64_t riff = Read(path).value("riff_size").toInteger();
    const WriteResult r = WriteInto(path, SomeCart(), QString());
    // 12288 bytes of content and 8 of header. The 1000 data bytes are even, so no pad byte comes
    // on top.
    EXPECT_EQ(r.after - r.before, 12296);
    EXPECT_EQ(r.read.value("riff_size").toInteger() - riff, 12296);
}

// An existing cart chunk keeps its size whatever the new tag's length. The record and then the tag
// are cut to what fits, or the tag area is filled with spaces, and the file's length does not
// change.
TEST(WaveChunksWrite, RewrittenInPlaceWithinItsOwnSize)
{
    struct Case {
        const char* name;
        int size; // the existing chunk's size
        QString tag;
        // What is left after the first 2048 bytes of the chunk. A chunk of 2051 bytes has room for
        // 3 characters, so "abcdef" becomes "abc".
        QString expectedTag; // the tag area after the write
        bool fixedWhole;     // all 2048 fixed bytes written
    } cases[] = {
        {"12288 bytes, empty tag", 12288, QString(), QString(10240, QLatin1Char(' ')), true},
        {"12288 bytes, short tag", 12288, QStringLiteral("abc"), Padded(QStringLiteral("abc"), 10240), true},
        {"2051 bytes: the tag cut to 3", 2051, QStringLiteral("abcdef"), QStringLiteral("abc"), true},
        {"2048 bytes: no tag area", 2048, QStringLiteral("abc"), QString(), true},
        {"1001 bytes: the fixed part cut", 1001, QStringLiteral("abc"), QString(), false},
        {"a tag area over 32767 bytes filled whole", 2048 + 40000, QStringLiteral("long"),
         Padded(QStringLiteral("long"), 40000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("cart-rewrite.wav"));
        // The cart chunk is followed at once by another chunk, whose first byte a pad byte after an
        // odd size would overwrite.
        Make(Spec(QJsonArray{Chunk("fmt ", {{"hex", QString::fromLatin1(PcmFmt(2, 44100, 16).toHex())}}),
                             Chunk("cart", {{"fields", QJsonObject{{"Title", "Old title"}}},
                                            {"tag", QString(c.size, QLatin1Char('o'))},
                                            {"size", c.size},
                                            {"pad", false}}),
                             Chunk("data", {{"bytes", 400}})}),
             path);
        const QByteArray before = FileBytes(path);
        const WriteResult r = WriteInto(path, SomeCart(), c.tag);
        EXPECT_EQ(r.after, r.before);
        EXPECT_EQ(r.read.value("riff_size").toInteger(), r.after - 8);
        const QByteArray after = FileBytes(path);
        // The chunk's content starts at byte 44, behind the RIFF header, the form type, the fmt
        // chunk and the cart chunk's own header.
        const int at = 8 + 4 + 24 + 8; // the cart chunk's content
        // Everything up to here must match, the RIFF size and the chunk's size field included,
        // since neither has to change.
        EXPECT_EQ(after.left(at), before.left(at));
        EXPECT_EQ(after.mid(at + c.size), before.mid(at + c.size)) << "bytes after the chunk changed";
        const QByteArray fixed = SomeCart().ToBytes();
        // With 1001 bytes only the first 1001 of the record's 2048 are written, and the rest of
        // the record is dropped.
        EXPECT_EQ(after.mid(at, std::min(c.size, 2048)), fixed.left(std::min(c.size, 2048)));
        if (c.fixedWhole) {
            // The area of 40000 bytes is checked to its end. The reader's limit of 32000 does not
            // apply to writing, so no old tag text may remain behind the new one.
            EXPECT_EQ(after.mid(at + 2048, c.size - 2048), c.expectedTag.toLatin1());
        }
        // (Without its pad byte an odd chunk leaves the chunks after it unreadable to a walker.)
        if (c.size % 2 == 0) {
            EXPECT_EQ(ChunkIds(r.read), QStringList({"fmt ", "cart", "data"}));
        }
    }
}

// The writer picks the same chunk as the reader, the first one, so a record just written is the
// one that is read back.
TEST(WaveChunksWrite, OnlyTheFirstOfTwoCartChunksIsRewritten)
{
    const QString path = InTestDir(QStringLiteral("cart-two.wav"));
    Make(Spec(PcmChunks() + Chunk("cart", {{"tag", "one"}}) + Chunk("cart", {{"tag", "two"}})), path);
    const QByteArray before = FileBytes(path);
    const WriteResult r = WriteInto(path, SomeCart(), QStringLiteral("new"));
    EXPECT_EQ(r.after, r.before);
    const QJsonObject second = ChunkOf(r.read, "cart", 1);
    const int from = static_cast<int>(second.value("offset").toInteger());
    // Compared from the second chunk's header to the end of the file, which covers its size field
    // and its content.
    EXPECT_EQ(FileBytes(path).mid(from), before.mid(from));
    // The old tag "one" and the new one are both 3 characters long, so the tag fills its area and
    // has no spaces behind it.
    EXPECT_EQ(r.read.value("cart").toObject().value("tag").toString(), QStringLiteral("new"));
}

// Reader and writer differ here. The reader stops where the RIFF size ends the form, but the
// writer looks through the whole file, since otherwise it would append a second cart chunk behind
// the hidden one.
TEST(WaveChunksWrite, ACartChunkBeyondAShortRiffSizeIsRewrittenNotDoubled)
{
    const QString path = InTestDir(QStringLiteral("cart-beyond.wav"));
    // A RIFF size of 40 ends the form at byte 48, and the cart chunk lies behind that.
    Make(Spec(PcmChunks() + Chunk("cart", {{"tag", "old"}}), {{"riff_size", 40}}), path);
    const WriteResult r = WriteInto(path, SomeCart(), QStringLiteral("new"));
    EXPECT_EQ(r.after, r.before);
    EXPECT_EQ(ChunkIds(r.read), QStringList({"fmt ", "data", "cart"}));
    // The write also corrects the RIFF size, and this is what lets ReadCartChunk find the chunk
    // below.
    EXPECT_EQ(r.read.value("riff_size").toInteger(), r.after - 8);
    CartChunk record;
    QString tag;
    ASSERT_TRUE(ReadCartChunk(path, record, tag));
    EXPECT_EQ(record.Title, SomeCart().Title);
    EXPECT_EQ(tag, QStringLiteral("new"));
}

TEST(WaveChunksWrite, AnEmptyCartChunkStaysEmpty)
{
    const QString path = InTestDir(QStringLiteral("cart-empty.wav"));
    Make(Spec(PcmChunks() + Chunk("cart", {{"size", 0}})), path);
    const QByteArray before = FileBytes(path);
    // WriteInto expects success here: a cart chunk of size 0 has no room for any byte, so the call
    // returns true, changes nothing and appends no second chunk.
    const WriteResult r = WriteInto(path, SomeCart(), QStringLiteral("tag"));
    EXPECT_EQ(FileBytes(path), before);
}

// Each of these must make WriteCartChunk return false and leave the file byte for byte as it was.
// A file is refused whole when its chunks cannot be followed exactly to its end, because then
// there is no certain place to append.
TEST(WaveChunksWrite, FilesThatAreNotWritten)
{
    const QString good = InTestDir(QStringLiteral("cart-target.wav"));
    Make(Spec(PcmChunks()), good);
    struct Case {
        const char* name;
        // Called inside the loop, so each file is made just before its own write and the snapshot
        // is taken of the finished file.
        std::function<QString()> prepare;
    } cases[] = {
        {"missing", [] { return InTestDir(QStringLiteral("nothing-here.wav")); }},
        {"empty",
         [] {
             WriteBytes(InTestDir(QStringLiteral("empty.wav")), QByteArray());
             return InTestDir(QStringLiteral("empty.wav"));
         }},
        {"read-only",
         [] {
             QString p = InTestDir(QStringLiteral("readonly.wav"));
             // A read-only file left by an earlier run could not be written anew by Make, so it is
             // removed first. The permissions are changed last for the same reason.
             QFile::remove(p);
             Make(Spec(PcmChunks()), p);
             QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
             return p;
         }},
        {"a link",
         [&good] {
             QString p = InTestDir(QStringLiteral("cart-link.wav"));
             QFile::remove(p);
             // The link points to a good WAV file that could be written by its own name. The loop
             // compares that target after every case, so a write through the link would be
             // noticed.
             QFile::link(good, p);
             return p;
         }},
        {"no RIFF form",
         [] {
             QString p = InTestDir(QStringLiteral("not-riff.wav"));
             // The length is given because the literal holds NUL bytes, at which a plain
             // conversion would stop. RIFX is the big-endian sibling of RIFF, and its sizes would
             // be misread here.
             WriteBytes(p, QByteArray("RIFX\x10\0\0\0WAVEjunk", 16));
             return p;
         }},
        {"a chunk before the end that reaches past it",
         [] {
             QString p = InTestDir(QStringLiteral("data-past-end.wav"));
             // The data chunk claims 100000 bytes and holds 400, so there is no telling where the
             // next chunk would start.
             Make(Spec(QJsonArray{PcmChunks().at(0), Chunk("data", {{"bytes", 400}, {"claim", 100000}})}), p);
             return p;
         }},
        {"bytes after the last chunk that are no chunk",
         [] {
             QString p = InTestDir(QStringLiteral("trailing-junk.wav"));
             // The chunk claims no content but 2 bytes follow its header. That is too little for
             // another 8-byte chunk header.
             Make(Spec(PcmChunks() + Chunk("junk", {{"hex", "0102"}, {"claim", 0}})), p);
             return p;
         }},
        {"a cart chunk past the end",
         [] {
             QString p = InTestDir(QStringLiteral("cart-past-end.wav"));
             // The header claims 12288 bytes and the file holds 3000. The reader accepts such a
             // chunk and returns what is there, but the writer refuses it, as writing the claimed
             // size would run past the end of the file.
             Make(Spec(PcmChunks() + Chunk("cart", {{"claim", 12288}, {"size", 3000}})), p);
             return p;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.prepare();
        const QByteArray before = FileBytes(path);
        const QByteArray target = FileBytes(good);
        ui::SetUnattended(true);
        EXPECT_FALSE(WriteCartChunk(path, SomeCart(), QStringLiteral("tag")));
        ui::SetUnattended(false);
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(FileBytes(good), target);
    }
    // Write permission is given back so that the file can be replaced or deleted later.
    QFile::setPermissions(InTestDir(QStringLiteral("readonly.wav")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(WaveChunksWrite, AFileTheSystemWillNotOpenForWritingGetsTheWarning)
{
    // A program that is running cannot be opened for writing (ETXTBSY), whatever its bits say:
    // the test program itself.
    const QString running = QCoreApplication::applicationFilePath();
    // The first 64 bytes are enough to notice a write, since changing the RIFF size would touch
    // the start of the file.
    const QByteArray head = FileBytes(running).left(64);
    ui::SetUnattended(true);
    // Dialogs recorded earlier are taken out and dropped, so the count of one below covers this
    // call alone.
    ui::TakeShownDialogs();
    EXPECT_FALSE(WriteCartChunk(running, SomeCart(), QString()));
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ui::SetUnattended(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("The WAV audio file is not read only, but Windows would not let the "
                                            "CartChunk information be updated"));
    // The mask 0x70 keeps the bits that select the icon, so the choice of buttons in the low bits
    // does not matter to the comparison.
    EXPECT_EQ(shown[0].buttons & 0x70, static_cast<int>(ui::vbExclamation));
    EXPECT_EQ(shown[0].title, ui::AppTitle());
    EXPECT_EQ(FileBytes(running).left(64), head);
}

// Has libsndfile read the chunk after it was appended and again after it was rewritten, so the
// layout does not rest on our own reader alone.
TEST(WaveChunksWrite, SndfileReadsTheCartChunkWeWrite)
{
    const QString path = InTestDir(QStringLiteral("cart-sndfile.wav"));
    int rc = -1;
    QFile::remove(path);
    Tool(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.2", "sine", "440"}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(WriteCartChunk(path, SomeCart(), QStringLiteral("tag text")));
    const QString info = Tool(QStringLiteral("sndfile-info"), {"--cart", path}, &rc);
    EXPECT_EQ(rc, 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Morning Jingle"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("C123"))) << info.toStdString();
    const QString chunks = Tool(QStringLiteral("sndfile-info"), {path}, &rc);
    EXPECT_TRUE(chunks.contains(QStringLiteral("cart : 12288"))) << chunks.toStdString();
    EXPECT_EQ(Read(path).value("riff_size").toInteger(), QFileInfo(path).size() - 8);
    // Rewritten in place: sndfile reads the new title, the length is the same.
    const int64_t length = QFileInfo(path).size();
    CartChunk changed = SomeCart();
    changed.Title = Padded(QStringLiteral("Evening Jingle"), 64);
    ASSERT_TRUE(WriteCartChunk(path, changed, QString()));
    // The second write finds the chunk of the first and reuses it. Appending again would have
    // added 12296 bytes.
    EXPECT_EQ(QFileInfo(path).size(), length);
    EXPECT_TRUE(Tool(QStringLiteral("sndfile-info"), {"--cart", path}).contains(QStringLiteral("Evening Jingle")));
    const QString bext = Tool(QStringLiteral("sndfile-info"), {"--broadcast", path}, &rc);
    // Writing a cart chunk must not bring a broadcast chunk with it.
    EXPECT_TRUE(bext.contains(QStringLiteral("does not contain broadcast"))) << bext.toStdString();
}

TEST(WaveChunksWrite, MpegFilesGetTheirCartChunkToo)
{
    const QString path = InTestDir(QStringLiteral("cart-mpeg.wav"));
    int rc = -1;
    // ffmpeg does not overwrite an existing file without being told to, so an old one would make
    // the run fail.
    QFile::remove(path);
    const QString out = Tool(QStringLiteral("ffmpeg"),
                             {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-ar", "44100",
                              "-ac", "2", "-c:a", "mp2", "-b:a", "192k", path},
                             &rc);
    ASSERT_EQ(rc, 0) << out.toStdString();
    EXPECT_EQ(GetWaveCompressionFormat(path), 80);
    ASSERT_TRUE(WriteCartChunk(path, SomeCart(), QStringLiteral("mpeg")));
    const QJsonObject r = Read(path);
    EXPECT_EQ(r.value("riff_size").toInteger(), QFileInfo(path).size() - 8);
    EXPECT_FALSE(r.value("odd_offsets").toBool());
    // The chunk goes behind everything ffmpeg wrote. The fact chunk must survive, and ffprobe must
    // still see the stream as mp2.
    EXPECT_EQ(ChunkIds(r).constLast(), QStringLiteral("cart"));
    EXPECT_TRUE(ChunkIds(r).contains(QStringLiteral("fact")));
    const QString probe =
        Tool(QStringLiteral("ffprobe"),
             {"-v", "error", "-show_entries", "stream=codec_name", "-of", "default=nw=1:nk=1", path}, &rc);
    EXPECT_EQ(probe.trimmed(), QStringLiteral("mp2"));
    CartChunk record;
    QString tag;
    ASSERT_TRUE(ReadCartChunk(path, record, tag));
    EXPECT_EQ(record.CutID, SomeCart().CutID);
}

// ---- Measuring and creating ----

TEST(WaveFiles, DurationAndCompressionFormat)
{
    int rc = -1;
    const QString pcm = InTestDir(QStringLiteral("measure-pcm.wav"));
    const QString pcm24 = InTestDir(QStringLiteral("measure-24.wav"));
    const QString mp3 = InTestDir(QStringLiteral("measure-mp3.wav"));
    for (const QString& p : {pcm, pcm24, mp3})
        QFile::remove(p);
    Tool(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", "-b", "16", pcm, "synth", "2", "sine", "440"}, &rc);
    ASSERT_EQ(rc, 0);
    // The type wavpcm makes sox write the plain PCM format tag. For 24 bits it would otherwise
    // choose the extensible format, which has a different tag.
    Tool(QStringLiteral("sox"),
         {"-n", "-r", "48000", "-c", "2", "-b", "24", "-t", "wavpcm", pcm24, "synth", "1.5", "sine", "440"}, &rc);
    ASSERT_EQ(rc, 0);
    Tool(QStringLiteral("ffmpeg"),
         {"-v", "error", "-f", "lavfi", "-i", "sine=duration=1", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "128k",
          mp3},
         &rc);
    ASSERT_EQ(rc, 0);
    const QString zeroRate = InTestDir(QStringLiteral("measure-zero.wav"));
    // A PCM header with a byte rate of 0 and 100 bytes of data. The duration has to come out as 0,
    // without a division by that rate.
    WriteBytes(zeroRate, RiffForm(Chunk("fmt ", Le16(1) + Le16(1) + Le32(8000) + Le32(0) + Le16(2) + Le16(16)) +
                                  Chunk("data", QByteArray(100, '\0'))));
    const QString noData = InTestDir(QStringLiteral("measure-nodata.wav"));
    WriteBytes(noData, RiffForm(Chunk("fmt ", PcmFmt(1, 8000, 16))));
    WriteBytes(InTestDir(QStringLiteral("empty.wav")), QByteArray());
    struct Case {
        QString path;
        float duration;
        // 0 stands for PCM and also for a file that cannot be read, so a caller cannot tell the
        // two apart by this value. 85 is 0x55, the tag of MPEG Layer III.
        int32_t tag;
    } cases[] = {
        {pcm, 2.0f, 0},
        {pcm24, 1.5f, 0},
        {mp3, -1.0f, 85}, // a duration of its own: checked below
        {zeroRate, 0.0f, 0},
        {noData, 0.0f, 0},
        {InTestDir(QStringLiteral("missing.wav")), 0.0f, 0},
        {InTestDir(QStringLiteral("empty.wav")), 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // A negative duration marks the file whose length is worked out after the loop from its
        // own header.
        if (c.duration >= 0) {
            EXPECT_NEAR(GetWaveFileDuration(c.path), c.duration, 1e-4);
        }
        EXPECT_EQ(GetWaveCompressionFormat(c.path), c.tag);
    }
    // Layer III at 128 kbit/s: the data length over 16000 bytes a second.
    audio::WaveFormat format;
    int32_t dataSize = 0;
    // 0 means success. It is an ASSERT because the division below needs a format that was really
    // read.
    ASSERT_EQ(ReadWaveFormat(mp3, format, dataSize), 0);
    EXPECT_NEAR(GetWaveFileDuration(mp3), static_cast<double>(dataSize) / format.AvgBytesPerSec, 1e-4);
}

// A block-coded file's length is its frames over its rate: the "fact" count, or what its whole
// blocks hold, whatever byte rate its header gives (ffmpeg writes 16000 for IMA ADPCM at 44.1 kHz,
// where its blocks run at 22125).
TEST(WaveFiles, BlockCodedDurationFromItsFramesNotItsByteRate)
{
    // GTEST_SKIP returns from the test at the first missing tool, before any file is made.
    for (const char* tool : {"sox", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << ", which makes the encoded files, is not installed";
    int rc = -1;
    const QString ffmpegIma = InTestDir(QStringLiteral("block-ffmpeg-ima.wav"));
    const QString ffmpegMs = InTestDir(QStringLiteral("block-ffmpeg-ms.wav"));
    const QString soxIma = InTestDir(QStringLiteral("block-sox-ima.wav"));
    const QString soxGsm = InTestDir(QStringLiteral("block-sox-gsm.wav"));
    for (const QString& p : {ffmpegIma, ffmpegMs, soxIma, soxGsm})
        QFile::remove(p);
    for (const auto& [path, codec, channels] :
         {std::tuple{ffmpegIma, "adpcm_ima_wav", "1"}, std::tuple{ffmpegMs, "adpcm_ms", "2"}}) {
        Tool(QStringLiteral("ffmpeg"),
             {"-v", "error", "-f", "lavfi", "-i", "sine=duration=3", "-ar", "44100", "-ac", channels, "-c:a", codec,
              path},
             &rc);
        ASSERT_EQ(rc, 0);
    }
    Tool(QStringLiteral("sox"),
         {"-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm", soxIma, "synth", "2", "sine", "440"}, &rc);
    ASSERT_EQ(rc, 0);
    Tool(QStringLiteral("sox"),
         {"-n", "-r", "8000", "-c", "1", "-e", "gsm-full-rate", soxGsm, "synth", "2", "sine", "440"}, &rc);
    ASSERT_EQ(rc, 0);
    // Ten IMA ADPCM blocks of 256 bytes (505 frames each) at 8 kHz behind a header that says
    // 4000 bytes a second, with the "fact" chunk given (-1: none).
    auto imaBlocks = [](const QString& name, int64_t fact, uint32_t byteRate = 4000) {
        QString path = InTestDir(name);
        // The header agrees with itself: a mono block of 256 bytes has a 4-byte header that holds
        // one sample, and 252 bytes with two samples each, so 1 + 504 = 505 frames.
        const QByteArray fmt =
            Le16(0x11) + Le16(1) + Le32(8000) + Le32(byteRate) + Le16(256) + Le16(4) + Le16(2) + Le16(505);
        // The count is passed as 64 bits wide so that 0xFFFFFFFF stays a positive number and is
        // written to the chunk, while -1 means that there is no chunk.
        const QByteArray factChunk = fact < 0 ? QByteArray() : Chunk("fact", Le32(static_cast<uint32_t>(fact)));
        // 2560 bytes are ten whole blocks, or 5050 frames, which last 0.63125 s at 8 kHz. Dividing
        // by the header's 4000 bytes a second would give 0.64 s, far enough off for the tolerance
        // of 0.0001 to catch.
        WriteBytes(path, RiffForm(Chunk("fmt ", fmt) + factChunk + Chunk("data", QByteArray(2560, '\0'))));
        return path;
    };
    // The fact count is used when the blocks can hold it: 4000 of 5050 frames give 0.5 s. Counts
    // of 99999 and 0xFFFFFFFF are more than the blocks hold, so the blocks decide. A byte rate of
    // 0 changes nothing, unlike for PCM, where it makes the duration 0.
    struct Case {
        QString path;
        double duration;
    } cases[] = {
        {ffmpegIma, 132665.0 / 44100}, // fact 132665 in 65 blocks of 2041 frames
        {ffmpegMs, 132572.0 / 44100},  // stereo, fact 132572 in 131 blocks of 1012 frames
        {soxIma, 2.0},                 // fact 44100: the last block's padding is not counted
        {soxGsm, 2.0},                 // 50 blocks of 320 frames
        {imaBlocks(QStringLiteral("block-nofact.wav"), -1), 5050.0 / 8000},
        {imaBlocks(QStringLiteral("block-writing.wav"), 0xFFFFFFFF), 5050.0 / 8000},
        {imaBlocks(QStringLiteral("block-fact.wav"), 4000), 4000.0 / 8000},
        {imaBlocks(QStringLiteral("block-factpast.wav"), 99999), 5050.0 / 8000},
        {imaBlocks(QStringLiteral("block-norate.wav"), -1, 0), 5050.0 / 8000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_NEAR(GetWaveFileDuration(c.path), c.duration, 1e-4);
    }
}

// Checks the header that CreateWaveFile writes for each format it supports, and that a format it
// refuses leaves no file behind.
TEST(WaveFiles, CreatedWithTheSuggestedFormatAndNoSamples)
{
    struct Case {
        const char* name;
        int32_t rate;
        int16_t channels;
        int16_t tag;
        // PCM needs the basic 16 bytes. The MPEG formats have 18 common bytes followed by 22 more
        // for Layer II or 12 for Layer III, which makes 40 and 30.
        int fmtSize; // 0: no file
        // For PCM this is rate times channels times 2 bytes, as in 44100 * 2 * 2 = 176400. For
        // MPEG it is the bit rate over 8: 32000 is 256 kbit/s and 6000 is 48 kbit/s.
        uint32_t avgBytes;
    } cases[] = {
        {"PCM stereo 44100", 44100, 2, 1, 16, 176400},
        {"PCM mono 22050", 22050, 1, 1, 16, 44100},
        {"Layer II stereo 44100", 44100, 2, 0x50, 40, 32000},
        {"Layer III mono 22050", 22050, 1, 0x55, 30, 6000},
        {"Layer II cannot code 11025", 11025, 1, 0x50, 0, 0},
        {"an unknown tag", 44100, 2, 2, 0, 0},
        {"rate 0", 0, 2, 1, 0, 0},
        {"no channels", 44100, 0, 1, 0, 0},
        {"negative rate", -44100, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = InTestDir(QStringLiteral("created.wav"));
        // Without this, the file of the case before would still be there, and the check that a
        // refused format creates nothing would fail.
        QFile::remove(path);
        EXPECT_EQ(CreateWaveFile(path, c.rate, c.channels, c.tag), c.fmtSize > 0);
        if (c.fmtSize == 0) {
            EXPECT_FALSE(QFileInfo::exists(path));
            continue;
        }
        const QJsonObject r = Read(path);
        EXPECT_EQ(ChunkIds(r), QStringList({"fmt ", "data"}));
        EXPECT_EQ(ChunkOf(r, "fmt ").value("size").toInt(), c.fmtSize);
        // The data chunk must be present although it is empty, so that the file is a complete WAV
        // file from the start.
        EXPECT_EQ(ChunkOf(r, "data").value("size").toInt(), 0);
        EXPECT_EQ(r.value("riff_size").toInteger(), QFileInfo(path).size() - 8);
        audio::WaveFormat format;
        // Starts at -1 so that the 0 expected below has to come from the reader.
        int32_t dataSize = -1;
        ASSERT_EQ(ReadWaveFormat(path, format, dataSize), 0);
        EXPECT_EQ(format.FormatTag, static_cast<uint16_t>(c.tag));
        EXPECT_EQ(format.SamplesPerSec, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(format.Channels, static_cast<uint16_t>(c.channels));
        EXPECT_EQ(format.AvgBytesPerSec, c.avgBytes);
        EXPECT_EQ(dataSize, 0);
        // Only the PCM files are also shown to sndfile-info. The MPEG ones are checked through the
        // chunk script and our own reader.
        if (c.tag == 1) {
            int rc = -1;
            const QString info = Tool(QStringLiteral("sndfile-info"), {path}, &rc);
            EXPECT_TRUE(info.contains(QStringLiteral("fmt  : 16"))) << info.toStdString();
            EXPECT_TRUE(info.contains(QStringLiteral("data : 0"))) << info.toStdString();
        }
    }
    EXPECT_FALSE(CreateWaveFile(QString(), 44100, 2, 1));
}

TEST(WaveFiles, CreatingReplacesAFileButNeverFollowsALink)
{
    const QString path = InTestDir(QStringLiteral("replace.wav"));
    WriteBytes(path, QByteArray(5000, 'x'));
    ASSERT_TRUE(CreateWaveFile(path, 44100, 2, 1));
    // A header of 44 bytes and nothing else: the 5000 old bytes are gone and not just overwritten
    // at the front.
    EXPECT_EQ(QFileInfo(path).size(), 8 + 4 + 24 + 8);

    const QString target = InTestDir(QStringLiteral("precious.txt"));
    const QString link = InTestDir(QStringLiteral("created-link.wav"));
    WriteBytes(target, QByteArray("keep me"));
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(target, link));
    // Creating replaces what is at the path, so following a link would destroy the link's target.
    // The call has to fail and the target has to keep its content.
    EXPECT_FALSE(CreateWaveFile(link, 44100, 2, 1));
    EXPECT_EQ(FileBytes(target), QByteArray("keep me"));
}

} // namespace
