// The version 3 adapter's carts as hard-disk items on a generated cart store: references, reading
// (titles by item type, years, loops, notes and side files), saving (records checked by the second
// reader in Python, .INF files by Python's configparser, notes and DAB files byte for byte with
// cmp), the cart chunk, the walks and operations, and the editor and mapping windows through their
// hooks with stand-ins.

#include "app/playout/clsBelvorav3.h"

#include "tests/app/playout/BelvoraCartsTestSupport.h"

#include <QDir>
#include <QJsonObject>

namespace {

using namespace Belvora_Cart_Routines;

// The cases only version 3 answers so; those both versions share run for each in
// BelvoraCartsTest.cpp.
class Belvorav3CartsTest : public bvcartstest::CartsTest<clsBelvorav3> {};

TEST_F(Belvorav3CartsTest, ReferencesAreValidByTheirLeadingNumber)
{
    Cart(12, "Twelve");
    Cart(14, "Fourteen");
    // Blanks are skipped and reading stops at the first character that cannot belong to a number,
    // so "1 2" is 12 and "12abc" is 12. Fractions round to the nearest cart, halves to the even
    // one: 12.5 gives 12 and 13.5 gives 14. Zero, negatives, numbers above 2500 and overflowing
    // ones are refused.
    const struct {
        const char* reference;
        bool valid;
        const char* cart; // the item's reference when read
    } cases[] = {
        {"", false, nullptr},   {"0", false, nullptr},     {"abc", false, nullptr},  {"2501", false, nullptr},
        {"-3", false, nullptr}, {"1e400", false, nullptr}, {"&H10", false, nullptr}, {"12abc", true, "12"},
        {"  12", true, "12"},   {"1 2", true, "12"},       {"12.5", true, "12"},     {"13.5", true, "14"},
        {"2500", true, "2500"}, {"0.4", true, "0"},
    };
    for (const auto& c : cases) {
        const QString reference = QString::fromLatin1(c.reference);
        EXPECT_EQ(adapter.IsHardDiskReferenceValid(reference), c.valid) << c.reference;
        const auto item = adapter.GetHardDiskItem(reference, hitNonSpecific, false);
        // "0.4" is above zero and so passes as valid, but it rounds to cart 0, which cannot be
        // read. Validity alone therefore does not promise an item.
        if (!c.valid || QByteArray(c.cart) == "0") {
            EXPECT_EQ(item, nullptr) << c.reference;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.reference;
        EXPECT_EQ(item->Reference, QString::fromLatin1(c.cart)) << c.reference;
    }
    // An empty cart is an item of the empty cart.
    const auto empty = Item(100, hitNonSpecific);
    ASSERT_NE(empty, nullptr);
    // The length of an empty cart is the marker -1, not 0, so code that adds up lengths has to
    // test for it.
    EXPECT_EQ(empty->TotalLength, -1.0f);
    EXPECT_EQ(empty->ItemTitle, QString());
    EXPECT_EQ(empty->AudioFileName, GetCartAudioFileName(100, false));
}

TEST_F(Belvorav3CartsTest, TitlesAndYearsByItemType)
{
    const struct {
        const char* label;
        const char* lines[3];
        enHDItemType type;
        int year;
        const char* title;
        const char* second; // Description(2), or the artist 1 of a song, or the other information of a link
    } cases[] = {
        {"empty line 1 is the year candidate", {"", "1999", "Title"}, hitSong, 0, "", "1999"},
        {"a year in line 2", {"  Title  ", "2004", ""}, hitAdvert, 2004, "Title", ""},
        {"a year in line 1", {"1999", "Title", ""}, hitAdvert, 1999, " Title", "Title"},
        {"too early", {"1899", "Title", ""}, hitAdvert, 0, "1899 Title", "Title"},
        {"too late", {"Title", "2051", ""}, hitAdvert, 0, "Title 2051", "2051"},
        {"no year for lists", {"Title", "2004", ""}, hitNonSpecific, 0, "Title 2004", "2004"},
        {"song lines", {"Song", "Artist One", "Artist Two"}, hitSong, 0, "Song", "Artist One"},
        {"song with a year", {"Song", "1985", "Artist Two"}, hitSong, 1985, "Song", ""},
        {"link lines", {"Link", "Other", "Third"}, hitLink, 0, "Link", "Other"},
        {"all three joined", {"One", "Two", "Three"}, hitAdvert, 0, "One Two Three", "Two"},
    };
    int32_t n = 20;
    for (const auto& c : cases) {
        // Each case gets a cart of its own, from 21 to 30, so no case reads lines left by another.
        ++n;
        Cart(n, c.lines[0], c.lines[1], c.lines[2]);
        const auto item = Item(n, c.type);
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->Year, c.year) << c.label;
        EXPECT_EQ(item->ItemTitle, QString::fromLatin1(c.title)) << c.label;
        const QString second = c.type == hitSong   ? item->ArtistName(1)
                               : c.type == hitLink ? item->OtherInformation
                                                   : item->Description(2);
        EXPECT_EQ(second, QString::fromLatin1(c.second)) << c.label;
    }
    // The song's lines follow the mapping; a key mapped to no line leaves its field empty.
    Cart(40, "Artist", "Title", "Third");
    // The numbers are line numbers and 0 means no line. Title and artist are swapped here, so the
    // default order would fail the checks.
    adapter.SetAudioAdvancedSettings(QStringLiteral("SongTitles=2 ArtistName1=1 ArtistName2=0 ArtistName3=3"));
    const auto song = Item(40, hitSong);
    EXPECT_EQ(song->ItemTitle, "Title");
    EXPECT_EQ(song->ArtistName(1), "Artist");
    EXPECT_EQ(song->ArtistName(2), QString());
    EXPECT_EQ(song->ArtistName(3), "Third");
}

TEST_F(Belvorav3CartsTest, LoopWordsReadAndSurviveAnUnchangedSave)
{
    // Bit 0x8000 marks a loop, 0x4000 turns off playing to the end, and the low ten bits hold the
    // count. Bit 0x2000 overrides the count: 0xA005 reads as 0 loops and is saved as 0xA000,
    // losing the 5. A count of 0 without that bit, 0x8000, is saved with it, also as 0xA000.
    const struct {
        uint16_t stored;
        int loops;
        bool playToEnd;
        uint16_t saved;
    } cases[] = {
        {0x8000 + 0x2000 + 5, 0, true, 0xA000}, {0xC003, 3, false, 0xC003},    {0x8001, 1, true, 0x8001},
        {0x83FF, 1023, true, 0x83FF},           {0xC3FF, 1023, false, 0xC3FF}, {0x8000, 0, true, 0xA000},
    };
    for (const auto& c : cases) {
        Cart(50, "Loop", "", "", c.stored);
        auto item = Item(50, hitNonSpecific);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->LoopNumberLoops, c.loops) << c.stored;
        EXPECT_EQ(item->LoopPlayToEnd, c.playToEnd) << c.stored;
        EXPECT_EQ(item->LoopEnd, 8.0f);
        ASSERT_EQ(Save(50, item, hitNonSpecific, false), 0);
        // The word is read back by the second reader, so an error shared by the C++ reading and
        // writing of records cannot hide itself.
        EXPECT_EQ(Python(50, "LoopWord"), QString::number(c.saved)) << c.stored;
    }
    // A count above the ten bits is stored as the highest; a loop end of 0 clears the word.
    auto item = Item(50, hitNonSpecific);
    // 5000 is cut to 1023, or 0x3FF. The item still plays to its end from the last case, so the
    // word becomes 0x8000 + 0x3FF = 0x83FF, and 0x2000 is gone because the count is no longer 0.
    item->LoopNumberLoops = 5000;
    ASSERT_EQ(Save(50, item, hitNonSpecific, false), 0);
    EXPECT_EQ(Stored(50).LoopWord, 0x83FF);
    // The count of 5000 is still set on the item, so the cleared word is due to the loop end
    // alone.
    item->LoopEnd = 0;
    ASSERT_EQ(Save(50, item, hitNonSpecific, false), 0);
    EXPECT_EQ(Stored(50).LoopWord, 0);
    // A cart without a loop reads as the item's -1 markers; a save (of the notes alone, say) keeps
    // the stored loop markers and loop word, which the item cannot carry.
    const struct {
        uint16_t loopWord;
        float loopStart;
        float loopEnd;
        bool full;
    } noLoop[] = {{0, 0, 0, false}, {0, 0, 0, true}, {10, 0, 0, true}, {10, 5, 8, false}};
    // In the last case the markers 5 and 8 look like a loop, but the word 10 lacks bit 0x8000, so
    // the item must still read as having none.
    for (const auto& c : noLoop) {
        Cart(51, "No loop");
        // The stored record is changed and written directly, because these combinations have to be
        // on disk before the adapter reads them.
        CartRecord cart = Stored(51);
        cart.LoopWord = c.loopWord;
        cart.LoopStart = c.loopStart;
        cart.LoopEnd = c.loopEnd;
        ASSERT_EQ(WriteCartRecord(cart, 51, true, false), 0);
        item = Item(51, hitNonSpecific, c.full);
        EXPECT_EQ(item->LoopStart, -1.0f);
        EXPECT_EQ(item->LoopEnd, -1.0f);
        if (c.full)
            item->NotesRTF = QStringLiteral("Notes alone");
        // The item now carries -1 for both markers. Copying its fields blindly into the record
        // would destroy the stored values that are checked below.
        ASSERT_EQ(Save(51, item, hitNonSpecific, c.full), 0);
        SCOPED_TRACE(testing::Message() << c.loopWord << " " << c.loopStart << " " << c.loopEnd << " " << c.full);
        // One decimal place gives the text "5.0" or "0.0", the form in which Python prints such a
        // number.
        EXPECT_EQ(Python(51, "LoopStart").toStdString(), QString::number(double(c.loopStart), 'f', 1).toStdString());
        EXPECT_EQ(Python(51, "LoopEnd").toStdString(), QString::number(double(c.loopEnd), 'f', 1).toStdString());
        EXPECT_EQ(Python(51, "LoopWord").toStdString(), std::to_string(c.loopWord));
    }
}

TEST_F(Belvorav3CartsTest, SavingWritesTheLinesByItemTypeAndCopiesTheFields)
{
    Cart(60, "Old one", "1999", "Old three");
    auto item = Item(60, hitNonSpecific);
    item->SetDescription(1, QString());
    item->ItemTitle = QStringLiteral("A new title that is longer than the fifty characters of a line");
    item->BackColour = 0x123456;
    item->EndType = cheFades;
    item->ContentTypeNumber = 7;
    item->SetLastPlay(2, 46100.25);
    item->SetLastPlayLocation(2, 3);
    ASSERT_EQ(Save(60, item, hitNonSpecific, false), 0);
    EXPECT_EQ(item->Reference, "60");
    // A line is stored as a part of 20 characters and one of 30, shown here with a bar between
    // them. The title is cut at 50 in all, in the middle of "characters", and shorter lines are
    // padded with blanks.
    EXPECT_EQ(Python(60, "Line1"), "A new title that is |longer than the fifty characte");
    EXPECT_EQ(Python(60, "Line2"), "1999                |                              ");
    EXPECT_EQ(Python(60, "Line3"), "Old three           |                              ");
    EXPECT_EQ(Python(60, "BackColour"), QString::number(0x123456));
    EXPECT_EQ(Python(60, "EndType"), "2");
    EXPECT_EQ(Python(60, "ContentTypeNumber"), "7");
    // A quarter of a day has an exact binary form, so the number can be compared as text without
    // rounding trouble.
    EXPECT_EQ(Python(60, "LastPlay2"), "46100.25");
    EXPECT_EQ(Python(60, "LastPlayLocation2"), "3");
    EXPECT_EQ(Python(60, "AudioLength"), QString::number(double(item->AudioLength())));

    // A song's fields go into the mapped lines; the year line stays.
    auto song = Item(60, hitSong);
    song->ItemTitle = QStringLiteral("Song");
    song->SetArtistName(1, QStringLiteral("Singer"));
    song->SetArtistName(2, QStringLiteral("Band"));
    adapter.SetAudioAdvancedSettings(QStringLiteral("SongTitles=1 ArtistName1=3 ArtistName2=3"));
    ASSERT_EQ(Save(60, song, hitSong, false), 0);
    const CartRecord stored = Stored(60);
    EXPECT_EQ(stored.Description[0].trimmed(), "Song");
    EXPECT_EQ(stored.Description[1].trimmed(), "1999");
    EXPECT_EQ(stored.Description[2].trimmed(), "Band");

    // Invalid references and missing items are refused.
    bool chunk = false;
    // A refusal answers -1, which sets it apart from the 0 of success and the positive result of a
    // failed write.
    EXPECT_EQ(adapter.SaveHardDiskItem(QStringLiteral("0"), song, hitSong, false, false, chunk), -1);
    EXPECT_EQ(adapter.SaveHardDiskItem(QStringLiteral("2501"), song, hitSong, false, false, chunk), -1);
    std::shared_ptr<clsHardDiskItem> none;
    EXPECT_EQ(adapter.SaveHardDiskItem(QStringLiteral("60"), none, hitSong, false, false, chunk), -1);
}

TEST_F(Belvorav3CartsTest, AFullSaveWritesTheSideFilesAndAFullReadReadsThemBack)
{
    Cart(70, "Full");
    auto item = Item(70, hitNonSpecific, true);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->FullInfo);
    // The web notes hold quotes, a line break and a tab with a blank at the end, characters that a
    // plain one-line value in an .INF file could not carry intact.
    SetSideFields(*item, QStringLiteral("Web \"notes\"\r\nline two\t "), QStringLiteral("http://example.org/a b"));
    item->CopyrightCode = QStringLiteral("ISRC1");
    item->CopyrightMusicDuration = 180.0f;
    ASSERT_EQ(Save(70, item, hitNonSpecific, true), 0);

    const QJsonObject inf = Inf(70);
    const QJsonObject copyright = inf["Copyright"].toObject();
    const QJsonObject internet = inf["Internet"].toObject();
    ExpectSideFieldsWritten(70, copyright, internet);
    EXPECT_EQ(copyright["CopyrightCode"].toString(), "ISRC1");
    EXPECT_EQ(copyright["ProductTitle"].toString(), "");
    EXPECT_EQ(copyright["MusicDuration"].toString(), "180");
    // Such characters are written as their hexadecimal code in braces, a quote as {22} and a line
    // break as {0D}{0A}. The last blank is trimmed, but the tab before it survives because it was
    // written as {09}.
    EXPECT_EQ(internet["WebNotes"].toString(), "Web {22}notes{22}{0D}{0A}line two{09}");
    EXPECT_EQ(internet["ArtistWebLink"].toString(), "http://example.org/a b");
    EXPECT_EQ(Read(Stem(70) + ".RTF"), "{\\rtf1\\ansi Presenter notes\\par}");

    const auto back = Item(70, hitNonSpecific, true);
    EXPECT_EQ(back->CopyrightComposer, "Composer  Second line");
    // 185.25 is exact in a float, so the duration can be compared for equality after its trip
    // through text.
    EXPECT_EQ(back->CopyrightTotalDuration, 185.25f);
    EXPECT_EQ(back->WebNotes, "Web \"notes\"\r\nline two\t");
    EXPECT_EQ(back->OnlineStoreReference, "Store\nRef");
    EXPECT_EQ(back->NotesRTF, item->NotesRTF);
    EXPECT_EQ(back->Notes.trimmed(), "Presenter notes");
    EXPECT_EQ(back->DABNotes, "Now playing");

    // Emptied notes remove their files; the flags stay.
    auto emptied = Item(70, hitNonSpecific, true);
    emptied->NotesRTF.clear();
    // Blanks alone count as empty, so this removes the file just as a cleared text does.
    emptied->DABNotes = QStringLiteral("   ");
    emptied->WebNotes.clear();
    ASSERT_EQ(Save(70, emptied, hitNonSpecific, true), 0);
    EXPECT_FALSE(QFile::exists(Stem(70) + ".RTF"));
    EXPECT_FALSE(QFile::exists(Stem(70) + ".DAB"));
    // A flag that stays set without its file only means that notes may exist; a full read still
    // goes to the files themselves.
    EXPECT_EQ(Stored(70).ExtraContentFlags, kExtraNotes | kExtraDabNotes | kExtraWebNotes);
}

TEST_F(Belvorav3CartsTest, SideFilesOfAnySizeAreReadWithinTheirLimits)
{
    Cart(75, "Sizes");
    // The two limits differ: a value of 40000 characters in the .INF file is cut to 32767, and
    // notes of 70000 bytes are cut to 32000. Notes made only of blanks read as empty, and a key
    // without an equals sign has no value.
    const struct {
        const char* label;
        QByteArray inf;
        QByteArray notes;
        int composer;
        int notesSize;
    } cases[] = {
        {"empty files", "", "", 0, 0},
        {"a value past the buffer", "[Copyright]\r\nComposer=" + QByteArray(40000, 'c') + "\r\n", "n", 32767, 1},
        {"no sections, binary notes", QByteArray(3000, '\0'), QByteArray(70000, '\x01'), 0, 32000},
        {"a section without keys", "[Copyright]\r\n[Internet]\r\nWebNotes\r\n", "   ", 0, 0},
    };
    for (const auto& c : cases) {
        Write(Stem(75) + ".INF", c.inf);
        // There is no .RTF file for this cart, so the notes text file is what fills NotesRTF.
        Write(Stem(75) + ".TXT", c.notes);
        const auto item = Item(75, hitNonSpecific, true);
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->CopyrightComposer.size(), c.composer) << c.label;
        EXPECT_EQ(item->NotesRTF.size(), c.notesSize) << c.label;
        EXPECT_EQ(item->WebNotes, QString()) << c.label;
    }
}

TEST_F(Belvorav3CartsTest, ASideFileThatCannotBeWrittenStopsTheSaveBeforeTheRecord)
{
    Cart(77, "Before");
    // A folder occupying the name of the notes file makes the write fail whatever rights the test
    // runs with.
    ASSERT_TRUE(QDir().mkpath(Stem(77) + ".RTF"));
    // The read is partial, so FullInfo starts as false. The failed full save must not turn it on.
    auto item = Item(77, hitNonSpecific, false);
    item->SetDescription(1, QString());
    item->ItemTitle = QStringLiteral("After");
    item->NotesRTF = QStringLiteral("notes");
    // The result is positive, the error of the write, and not the -1 of a refused reference or
    // item.
    EXPECT_GT(Save(77, item, hitNonSpecific, true), 0);
    // The side files are written before the record. A failure there leaves the old title in place,
    // so the record and its files do not drift apart.
    EXPECT_EQ(Stored(77).Description[0].trimmed(), "Before");
    EXPECT_FALSE(item->FullInfo);
    EXPECT_TRUE(QFileInfo(Stem(77) + ".RTF").isDir());
}

TEST_F(Belvorav3CartsTest, FlagsAreWorkedOutOnceAndPartialReadsSayMaybe)
{
    Cart(80, "Flags");
    // The file is put there behind the adapter's back, so the record has no flags yet when it is
    // first read.
    Write(Stem(80) + ".DAB", "Only DAB text");
    const auto full = Item(80, hitNonSpecific, true);
    EXPECT_EQ(full->DABNotes, "Only DAB text");
    EXPECT_EQ(full->DABNotesRTF, "Only DAB text");
    // The full read itself stored the flag in the record, so reading a cart can write to the cart
    // store.
    EXPECT_EQ(Stored(80).ExtraContentFlags, kExtraDabNotes);
    // Flags already worked out are not recomputed.
    Write(Stem(80) + ".TXT", "Notes now");
    // The new notes are found because a full read looks at the files, although the stored flags
    // still name only the DAB notes.
    const auto again = Item(80, hitNonSpecific, true);
    EXPECT_EQ(again->Notes, "Notes now");
    EXPECT_EQ(Stored(80).ExtraContentFlags, kExtraDabNotes);

    const auto partial = Item(80, hitNonSpecific, false);
    // A partial read does not open the side files. One stored flag, here that of the DAB notes, is
    // enough for all four texts to say "Maybe", which is a placeholder and not text to be saved.
    EXPECT_EQ(partial->Notes, "Maybe");
    EXPECT_EQ(partial->NotesRTF, "Maybe");
    EXPECT_EQ(partial->DABNotes, "Maybe");
    EXPECT_EQ(partial->WebNotes, "Maybe");
    EXPECT_EQ(partial->DABNotesRTF, QString());
    EXPECT_FALSE(partial->FullInfo);
    Cart(81, "No flags");
    EXPECT_EQ(Item(81, hitNonSpecific, false)->Notes, QString());
}

TEST_F(Belvorav3CartsTest, LongNotesAreReadCutAndKeptWhenUnchanged)
{
    Cart(90, "Long notes");
    QByteArray notes(40000, 'n');
    // The last byte within the limit is X and the first beyond it is Y, so a text that ends in X
    // was cut at exactly 32000.
    notes[31999] = 'X';
    notes[32000] = 'Y';
    Write(Stem(90) + ".RTF", notes);
    Write(Stem(90) + ".DAB", QByteArray(33000, 'd'));
    // A second copy of the full notes is kept under another name, to compare the cart's file with
    // after the save.
    const QString original = testsupport::TestPath(QStringLiteral("original.RTF"));
    Write(original, notes);
    auto item = Item(90, hitNonSpecific, true);
    ASSERT_EQ(item->NotesRTF.size(), 32000);
    EXPECT_TRUE(item->NotesRTF.endsWith(QLatin1Char('X')));
    EXPECT_EQ(item->DABNotes.size(), 32000);

    // Saved unchanged, the cut files stay whole.
    ASSERT_EQ(Save(90, item, hitNonSpecific, true), 0);
    EXPECT_TRUE(Same(Stem(90) + ".RTF", original));
    EXPECT_EQ(QFileInfo(Stem(90) + ".DAB").size(), 33000);
    // Changed, they are replaced.
    item->NotesRTF += QStringLiteral("more");
    item->DABNotes = QStringLiteral("short");
    ASSERT_EQ(Save(90, item, hitNonSpecific, true), 0);
    // 32000 read and 4 added give 32004: the limit applies to reading, not to writing, and the
    // rest of the old file is lost once the text is changed.
    EXPECT_EQ(QFileInfo(Stem(90) + ".RTF").size(), 32004);
    EXPECT_EQ(Read(Stem(90) + ".DAB"), "short");
    // A notes text file gives way to the rich text file.
    Write(Stem(90) + ".TXT", "text notes");
    // The .RTF file is removed so that the read falls back to the text file.
    QFile::remove(Stem(90) + ".RTF");
    item = Item(90, hitNonSpecific, true);
    EXPECT_EQ(item->NotesRTF, "text notes");
    item->NotesRTF = QStringLiteral("changed");
    ASSERT_EQ(Save(90, item, hitNonSpecific, true), 0);
    EXPECT_FALSE(QFile::exists(Stem(90) + ".TXT"));
    EXPECT_EQ(Read(Stem(90) + ".RTF"), "changed");
}

TEST_F(Belvorav3CartsTest, PicturesAreCountedToTheFirstGap)
{
    Cart(95, "Pictures");
    // The first picture has no number and the second is "-2". Since "-3" is missing, counting
    // stops at 2 and "-4" is not found. A partial read does not count and answers 0.
    store.WriteSideFile(95, ".JPG");
    store.WriteSideFile(95, "-2.JPG");
    store.WriteSideFile(95, "-4.JPG");
    EXPECT_EQ(Item(95, hitNonSpecific, true)->PictureCount, 2);
    EXPECT_EQ(Item(95, hitNonSpecific, false)->PictureCount, 0);
}

TEST_F(Belvorav3CartsTest, TheCartChunkIsRebuiltOnlyForWritableAudio)
{
    Cart(100, "Chunk");
    EXPECT_FALSE(adapter.UpdateHardDiskItemCartChunk(QStringLiteral("0")));
    EXPECT_TRUE(adapter.UpdateHardDiskItemCartChunk(QStringLiteral("100"))) << "no audio: nothing to do";
    const QString audio = Stem(100) + ".WAV";
    // The file exists but is no wave file, so the chunk cannot be written. This must answer false,
    // unlike the missing file above, which counts as nothing to do.
    Write(audio, "not a wave file at all");
    EXPECT_FALSE(adapter.UpdateHardDiskItemCartChunk(QStringLiteral("100"))) << "a chunk not written is no success";
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(audio, 1.0));
    EXPECT_TRUE(adapter.UpdateHardDiskItemCartChunk(QStringLiteral("100")));
    EXPECT_TRUE(Read(audio).contains("cart"));
    // Taking away the write permission makes the audio read only. Its bytes are noted afterwards
    // to prove that the next call leaves them alone.
    QFile::setPermissions(audio, QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray before = Read(audio);
    // "100.2" rounds to cart 100, while the message repeats the reference as it was given. The
    // call answers true although nothing was written: read-only audio is reported by the box, not
    // by the result.
    EXPECT_TRUE(adapter.UpdateHardDiskItemCartChunk(QStringLiteral("100.2")));
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "The Cart Chunk Information will not be updated in Cart 100.2 because the audio file is read only!");
    EXPECT_EQ(Read(audio), before);
}

TEST_F(Belvorav3CartsTest, CopyMoveAndDeleteAnswerWhatTheStoreDid)
{
    Cart(5, "Source");
    Cart(6, "Occupied");
    EXPECT_FALSE(adapter.CopyHardDiskItem("0", "7", true));
    EXPECT_FALSE(adapter.CopyHardDiskItem("5", "2501", true));
    // Cart 6 is given audio, so that copying onto it would overwrite something and the question is
    // asked. The answer No must leave its record as it was.
    Write(Stem(6) + ".WAV", "audio of six");
    answerer.AnswerBoxesContaining(QStringLiteral("already in use"), ui::vbNo);
    EXPECT_FALSE(adapter.CopyHardDiskItem("5", "6", false)) << "overwrite declined";
    EXPECT_EQ(Stored(6).Description[0].trimmed(), "Occupied");
    EXPECT_TRUE(adapter.CopyHardDiskItem("5", "7", false));
    EXPECT_EQ(Stored(7).Description[0].trimmed(), "Source");
    EXPECT_FALSE(adapter.MoveHardDiskItem("5", "5", true)) << "a cart onto itself";
    // Cart 7 exists only through the copy just made. The move has to fill cart 8 and empty cart 7,
    // and cart 8 is then the one deleted.
    EXPECT_TRUE(adapter.MoveHardDiskItem("7", "8", false));
    EXPECT_TRUE(Stored(7).IsEmpty());
    EXPECT_EQ(Stored(8).Description[0].trimmed(), "Source");
    EXPECT_FALSE(adapter.DeleteHardDiskItem("abc", false));
    EXPECT_TRUE(adapter.DeleteHardDiskItem("8", false));
    EXPECT_TRUE(Stored(8).IsEmpty());

    std::shared_ptr<zipctl::ZipControl> zip;
    QString error;
    // One call has no file name and the other no valid cart. Both must stop before a zip object is
    // made, so the shared pointer stays null.
    EXPECT_FALSE(adapter.CreateHardDiskItemTransportFile("5", "", zip, "", true, error, false));
    EXPECT_FALSE(adapter.CreateHardDiskItemTransportFile("0", "/tmp/x.zip", zip, "", true, error, false));
    EXPECT_EQ(zip, nullptr);
}

TEST_F(Belvorav3CartsTest, TheEditorOpensThroughItsHookUpToTenWindows)
{
    Cart(5, "Wave");
    // Cart 9 takes its record from cart 5 and differs only in its file type, so the refusal below
    // can come from nothing else.
    CartRecord other = Stored(5);
    other.FileType = 1;
    ASSERT_EQ(WriteCartRecord(other, 9, true, false), 0);

    // Without a hook nothing opens.
    std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>> open;
    int made = 0;
    iAudioCallback callback;
    const auto first = OpenFirstEditor(5, callback, open, made);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shows, 1);

    // A non-WAV cart is refused with its message.
    EXPECT_EQ(adapter.EditHardDiskItem("9", nullptr, false), nullptr);
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              "Cart 9 cannot be edited in Sonavel becuase it uses a non-WAV audio file format");

    // Cart 5 is already open, so carts 100 to 108 bring the number to ten. They were never stored,
    // which shows that empty carts can be edited too. The loop relies on the hook adding each
    // window to open.
    for (int32_t n = 100; open.size() < 10; ++n)
        ASSERT_NE(adapter.EditHardDiskItem(QString::number(n), nullptr, false), nullptr);
    EXPECT_EQ(made, 10);
    // The cart already open comes forward, even with ten open.
    EXPECT_EQ(adapter.EditHardDiskItem("5", nullptr, false), first);
    EXPECT_EQ(first->shows, 2);
    EXPECT_EQ(made, 10);
    // An eleventh is refused.
    EXPECT_EQ(adapter.EditHardDiskItem("200", nullptr, false), nullptr);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "You cannot have more than 10 Edit windows open simultaneously");
    EXPECT_EQ(made, 10);
}

TEST_F(Belvorav3CartsTest, TheMappingWindowChangesTheSettingsOnlyWhenConfirmed)
{
    const QString initial = adapter.AudioAdvancedSettings();
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(adapter.AudioAdvancedSettings(), initial) << "no window";
    QString shown;
    QString answer = QStringLiteral("SongTitles=3");
    // Both locals are captured by reference, so shown tells what the window was given and clearing
    // answer later turns the same hook into a cancelled one.
    CartEditorHooks::CartEditors().EditCartLineMapping = [&](const QString& settings) {
        shown = settings;
        return answer;
    };
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(shown, initial);
    EXPECT_EQ(adapter.AudioAdvancedSettings(), "SongTitles=3");
    // An empty answer stands for cancelling, so the window cannot be used to set an empty mapping;
    // the last confirmed text stays.
    answer.clear();
    adapter.AudioDisplayAdvancedSettings();
    EXPECT_EQ(adapter.AudioAdvancedSettings(), "SongTitles=3") << "cancelled";
}

} // namespace
