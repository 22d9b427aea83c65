// The import run over a small cart store in the test's folder, with WAVs made by sox: its checks
// and questions, cart numbers in sequence and from the file names, overwriting, files that stay
// in the list, the handler's calls, conversion, transport files and an injected failure.

#include "app/audio/importwizard/ImportWizardRun.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/common/progress.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Functions.h"
#include "platform/audio/WaveChunks.h"
#include "tests/app/audio/importwizard/ImportFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WendralPartsTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importwizard;
using namespace Belvora_Cart_Routines;
using importtest::MakeWave;
using importtest::RunTool;

namespace {

// Writes a RIFF file's bytes with its RIFF size set from their length.
bool WriteRiff(const QString& path, QByteArray bytes)
{
    // A RIFF size leaves out the first eight bytes, the tag and the size field itself, and is
    // stored lowest byte first. A file of 44 bytes gets 36, written as 24 00 00 00. The array must
    // hold at least those eight bytes, which the callers provide as a placeholder.
    const auto size = static_cast<uint32_t>(bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    QFile file(path);
    // A partly written file counts as a failure too. The array came by value, so the caller's
    // bytes keep their placeholder.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The store has one part and 60 as its last cart, so cart 60 is the edge the tests run against. A
// run works on entries directly: files that were imported leave the list and the others stay,
// which is why tests read Left() and entries again after a run. The question before the import
// gets a yes unless a test brings its own answerer.
class ImportRunTest : public testsupport::WendralPartsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("In")));
        // A fatal failure inside SetUpParts leaves just that function. The wrapper ends the set-up
        // here as well, so no test goes on without a store.
        ASSERT_NO_FATAL_FAILURE(SetUpParts(60, 1));
        answerer.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbYes);
    }
    // A source file in the In folder, added to the list.
    QString Add(const QString& name, double seconds = 1.0)
    {
        // A name ending in .wav, in upper or lower case, gets a real tone. Other names get a few
        // bytes of text, enough to be listed and refused.
        QString path = dir.filePath(QStringLiteral("In/") + name);
        if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
            MakeWave(path, seconds);
        else {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not audio");
        }
        // The entry is read from the file as it is now. A test that changes the file afterwards
        // keeps the old entry unless it reads it again, and several tests count on that
        // difference.
        entries.push_back(ReadImportFileEntry(path));
        return path;
    }
    // A cart that already holds audio ("Old n").
    void Fill(int32_t cart)
    {
        // The old audio lasts 3 seconds and the files imported by default 1, so the length of a
        // cart's audio tells which of the two it holds.
        const QString path = dir.filePath(QStringLiteral("old%1.wav").arg(cart));
        MakeWave(path, 3.0);
        bool found = false;
        QString info;
        ASSERT_TRUE(ImportAudioIntoCart(0, path, cart, false, false, found, info, true));
        // The record is read back after the import and just its first line is changed, so the
        // lengths the import stored stay in it.
        CartRecord record = Record(cart);
        record.Description[0] = QStringLiteral("Old %1").arg(cart).leftJustified(50);
        ASSERT_EQ(WriteCartRecord(record, cart, true, false), 0);
    }
    CartRecord Record(int32_t cart)
    {
        // A failed read is reported, and the test goes on with the blank record.
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }
    // Lines count from 1 and the array from 0. Trimming removes the spaces that pad a line.
    QString Line(int32_t cart, int line) { return Record(cart).Description[size_t(line - 1)].trimmed(); }
    QString CartAudio(int32_t cart) const
    {
        // The number is padded to five digits, so cart 7 is Part1/BLV00007.WAV.
        return dir.filePath(QStringLiteral("Part1/BLV%1.WAV").arg(cart, 5, 10, QLatin1Char('0')));
    }
    QStringList Left() const
    {
        QStringList names;
        for (const ImportFileEntry& e : entries)
            names << e.FileName;
        return names;
    }
    bool RunImport()
    {
        // Each call builds a new run from the current options and handler, so tests may change
        // either between two calls.
        ImportRun run(entries, options, handler, nullptr);
        run.EntryDone = [this](const QString& key) { done << key; };
        return run.Run();
    }
    // The handler that says yes and notes each file.
    void RecordingHandler()
    {
        // Both calls are set again each time, so calling this also undoes a handler that a test
        // replaced.
        handler.PreImportAudio = [this] {
            ++preCalls;
            return true;
        };
        handler.AudioImported = [this](const QString& file, int32_t cart) {
            // The note holds the bare file name and the cart, as in "A - B.wav>3".
            imported << QStringLiteral("%1>%2").arg(QFileInfo(file).fileName()).arg(cart);
            return true;
        };
    }

    std::vector<ImportFileEntry> entries;
    ImportRunOptions options;
    ImportHandlerCalls handler;
    // The keys the run gave as each entry was done, an "f" followed by the file name.
    QStringList done;
    QStringList imported;
    int preCalls = 0;
};

TEST_F(ImportRunTest, ChecksComeFirstAndStopBeforeAnything)
{
    // The handler is recording from the start, so its count can show that none of the refused runs
    // got as far as calling it.
    RecordingHandler();
    // An empty list.
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(answerer.BoxTexts(), QStringList{"There are no files selected to import"});
    Add(QStringLiteral("A - B.wav"));
    struct Case {
        const char* start;
        Interpretation mode;
        const char* sep1;
        const char* sep2;
        const char* message;
    };
    // The start text is refused when it holds no number and when it is 0. The last two rows have a
    // good start but an empty separator and one that is a single space: a space does not count as
    // a separator, in either position or mode.
    const Case cases[] = {
        {"", Interpretation::Line1Line2, "-", "_", "You must assign a Cart number to start importing to."},
        {"0", Interpretation::Line1Line2, "-", "_", "You must assign a Cart number to start importing to."},
        {"abc", Interpretation::Line1Line2, "-", "_", "You must assign a Cart number to start importing to."},
        {"1", Interpretation::Line1Line2, "", " ",
         "You must enter at least one separator to use to interpret the filenames"},
        {"1", Interpretation::Line2Line1, " ", "",
         "You must enter at least one separator to use to interpret the filenames"},
    };
    for (const Case& c : cases) {
        answerer.Forget();
        options.StartText = QString::fromLatin1(c.start);
        options.Interpret.Mode = c.mode;
        options.Interpret.Separator1 = QString::fromLatin1(c.sep1);
        options.Interpret.Separator2 = QString::fromLatin1(c.sep2);
        EXPECT_FALSE(RunImport());
        EXPECT_EQ(answerer.BoxTexts(), QStringList{QString::fromLatin1(c.message)}) << c.start;
    }
    // Still zero after the empty list and five bad settings: the handler is asked after the run's
    // own checks, so its user sees no dialog for an import that cannot start.
    EXPECT_EQ(preCalls, 0);
    // Not interpreting needs no separator; the handler's no ends the run silently.
    options.StartText = QStringLiteral("1");
    options.Interpret.Mode = Interpretation::DontInterpret;
    handler.PreImportAudio = [this] {
        ++preCalls;
        return false;
    };
    answerer.Forget();
    // The handler's no comes before the "Are you sure" question, so no box appears at all.
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(preCalls, 1);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
    // No to the question: nothing imported.
    RecordingHandler();
    // While it lives, this answerer gets the boxes in place of the fixture's, which would say yes.
    testsupport::ScriptedAnswerer no;
    no.AnswerBoxesContaining(QStringLiteral("Are you sure"), ui::vbNo);
    EXPECT_FALSE(RunImport());
    ASSERT_EQ(no.Boxes().size(), 1);
    // The second button of a Yes/No box is No, so pressing Enter without reading does not start an
    // import.
    EXPECT_EQ(no.Boxes().at(0).buttons, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_TRUE(Record(1).IsEmpty());
    // The file is still listed and can be imported by a later run.
    EXPECT_EQ(entries.size(), 1U);
}

TEST_F(ImportRunTest, NumbersInSequenceStepOverUsedCartsOrReplaceThem)
{
    Fill(5);
    Fill(6);
    RecordingHandler();
    Add(QStringLiteral("Artist - One.wav"));
    Add(QStringLiteral("Artist - Two.wav"));
    // The leading number counts and the letters after it are ignored, so the run starts from cart
    // 5.
    options.StartText = QStringLiteral("5abc");
    EXPECT_TRUE(RunImport());
    // Carts 5 and 6 hold audio and are stepped over. The files get 7 and 8 and the old carts keep
    // their lines.
    EXPECT_EQ(imported, (QStringList{"Artist - One.wav>7", "Artist - Two.wav>8"}));
    EXPECT_EQ(done, (QStringList{"fArtist - One.wav", "fArtist - Two.wav"}));
    EXPECT_EQ(Line(5, 1), QStringLiteral("Old 5"));
    EXPECT_EQ(Line(7, 1), QStringLiteral("Artist"));
    EXPECT_EQ(Line(7, 2), QStringLiteral("One"));
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("All the files have been successfully imported."));

    // With overwrite the used carts take the files, their audio replaced.
    imported.clear();
    // The first two files left the list when they were imported, so this run has just the two new
    // ones. The start text is still "5abc".
    Add(QStringLiteral("New - Three.wav"), 2.0);
    Add(QStringLiteral("New - Four.wav"), 2.0);
    options.Overwrite = true;
    EXPECT_TRUE(RunImport());
    EXPECT_EQ(imported, (QStringList{"New - Three.wav>5", "New - Four.wav>6"}));
    EXPECT_EQ(Line(5, 1), QStringLiteral("New"));
    EXPECT_EQ(Line(6, 2), QStringLiteral("Four"));
    // The old audio lasted 3 seconds and the new lasts 2. One cart is checked by its record and
    // the other by its audio file, since both have to be replaced.
    EXPECT_NEAR(Record(5).TotalLength, 2.0, 0.01);
    EXPECT_NEAR(MultimediaAPI::GetWaveFileDuration(CartAudio(6)), 2.0, 0.01);

    // From the last cart on: the file that finds no cart and those after it are named.
    entries.clear();
    options.Overwrite = false;
    // Cart 60 is free and takes the first file. The second finds nothing above it, and the used
    // carts below are no reason to go back to the free ones among them.
    options.StartText = QStringLiteral("60");
    Add(QStringLiteral("Last - One.wav"));
    Add(QStringLiteral("Last - Two.wav"));
    Add(QStringLiteral("Last - Three.wav"));
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(Line(60, 2), QStringLiteral("One"));
    const QString noCart = QStringLiteral(": No cart was left for it (the last cart is 60)");
    // The first file has left the list by now, so entries[0] is the second file and entries[1] the
    // third.
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 2 were not imported\n") +
                                                   entries[0].FullFilename + noCart + QChar(10) +
                                                   entries[1].FullFilename + noCart);

    // A start below a half rounds to cart 0: that file stays, the next takes cart 1.
    entries.clear();
    // This text passes the check that refuses "0", as its value is above zero before rounding.
    // Cart 0 is then refused for its file alone, and the count goes on to 1.
    options.StartText = QStringLiteral("0.4");
    Add(QStringLiteral("Zero - One.wav"));
    Add(QStringLiteral("Zero - Two.wav"));
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(Line(1, 2), QStringLiteral("Two"));
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 1 was not imported\n") +
                                                   entries[0].FullFilename +
                                                   QStringLiteral(": Cart 0 is not a cart number"));
}

TEST_F(ImportRunTest, NumbersFromFileNamesAndTheFilesThatStay)
{
    // Cart 43 is in use and Overwrite is off, so the file named for it has to stay in the list.
    Fill(43);
    RecordingHandler();
    // The list is in the order the outcomes need: one good file, three that are refused one by
    // one, one that ends the run, and one with a good number behind it that is not reached.
    Add(QStringLiteral("Track 0042 - Title.wav"));
    Add(QStringLiteral("Jingle.wav"));
    Add(QStringLiteral("Take 43.wav"));
    Add(QStringLiteral("Promo 12.mp3"));
    Add(QStringLiteral("Song 61.wav"));
    Add(QStringLiteral("Song 9.wav"));
    options.NumbersFromFileName = true;
    // The start box plays no part when numbers come from the names.
    options.StartText = QStringLiteral("60");
    EXPECT_FALSE(RunImport());
    // The zeros in front do not matter: "0042" is cart 42.
    EXPECT_EQ(imported, QStringList{"Track 0042 - Title.wav>42"});
    // The digits were blanked before the name was interpreted.
    EXPECT_EQ(Line(42, 1), QStringLiteral("Track"));
    EXPECT_EQ(Line(42, 2), QStringLiteral("Title"));
    // No number, a cart with audio, not audio at all: they stay and the run goes on; the number
    // above the store's last cart stops it there.
    EXPECT_EQ(Left(), (QStringList{"Jingle.wav", "Take 43.wav", "Promo 12.mp3", "Song 61.wav", "Song 9.wav"}));
    // The run did not look for another cart for "Take 43.wav", as it would with numbers in
    // sequence.
    EXPECT_EQ(Line(43, 1), QStringLiteral("Old 43"));
    EXPECT_TRUE(Record(12).IsEmpty());
    EXPECT_TRUE(Record(9).IsEmpty());
    const auto in = [this](const char* name) { return dir.filePath(QStringLiteral("In/") + QLatin1String(name)); };
    // The reasons come in the order of the list. Cart 12 is free, so "Promo 12.mp3" is refused for
    // its type. Cart 9 is free as well, and its file stays just because "Song 61.wav" ended the
    // run before it.
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Finished importing files, but 5 were not imported\n") + in("Jingle.wav") +
                  QStringLiteral(": Its name holds no cart number\n") + in("Take 43.wav") +
                  QStringLiteral(": Cart 43 already holds audio\n") + in("Promo 12.mp3") +
                  QStringLiteral(": Only WAV files and transport (.zip) files can be imported\n") + in("Song 61.wav") +
                  QStringLiteral(": Its cart number is above the last cart (the last cart is 60)\n") +
                  in("Song 9.wav") + QStringLiteral(": The import stopped before this file"));
    // A number of any length stops the run without overflow.
    entries.clear();
    // Forty nines are more than a 64-bit integer can hold. A number that overflowed could land on
    // some valid cart; here it has to count as above the last cart, so that "Song 8.wav" is not
    // reached either.
    Add(QStringLiteral("Mix ") + QString(40, QLatin1Char('9')) + QStringLiteral(".wav"));
    Add(QStringLiteral("Song 8.wav"));
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(Left().size(), 2);
    EXPECT_TRUE(Record(8).IsEmpty());
}

TEST_F(ImportRunTest, AFileThatIsNotAudioStaysAndTakesNoCart)
{
    RecordingHandler();
    Add(QStringLiteral("Promo.mp3"));
    Add(QStringLiteral("A - B.wav"));
    // The refused file comes first and must not use up the number: the WAV after it gets cart 3,
    // not 4.
    options.StartText = QStringLiteral("3");
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(Left(), QStringList{"Promo.mp3"});
    EXPECT_EQ(imported, QStringList{"A - B.wav>3"});
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Finished importing files, but 1 was not imported\n") +
                  dir.filePath(QStringLiteral("In/Promo.mp3")) +
                  QStringLiteral(": Only WAV files and transport (.zip) files can be imported"));
}

TEST_F(ImportRunTest, ChunkDescribedFilesKeepTheirLinesAndAreReportedToo)
{
    RecordingHandler();
    const QString chunked = Add(QStringLiteral("Name - Ignored.wav"));
    MultimediaAPI::CartChunk chunk;
    chunk.Title = QStringLiteral("Chunk Title");
    chunk.Artist = QStringLiteral("Chunk Artist");
    // The chunk goes into the file after Add has listed it, so the entry is read again below.
    // Without that, the run would know nothing of the title and artist.
    ASSERT_TRUE(MultimediaAPI::WriteCartChunk(chunked, chunk, QString()));
    entries[0] = ReadImportFileEntry(chunked);
    EXPECT_EQ(entries[0].CartTitle, QStringLiteral("Chunk Title"));
    Add(QStringLiteral("Plain - Name.wav"));
    EXPECT_TRUE(RunImport());
    EXPECT_EQ(Line(1, 1), QStringLiteral("Chunk Title"));
    EXPECT_EQ(Line(1, 2), QStringLiteral("Chunk Artist"));
    // The second file has no chunk and falls back on its name, in the same run.
    EXPECT_EQ(Line(2, 1), QStringLiteral("Plain"));
    EXPECT_EQ(imported, (QStringList{"Name - Ignored.wav>1", "Plain - Name.wav>2"}));
}

TEST_F(ImportRunTest, AHandlerThatDeclinesAFileStopsTheRunWithTheCartFilled)
{
    Add(QStringLiteral("A - One.wav"));
    Add(QStringLiteral("A - Two.wav"));
    // PreImportAudio is left unset here, and the run starts without it.
    handler.AudioImported = [](const QString&, int32_t) { return false; };
    EXPECT_FALSE(RunImport());
    // The audio was already in cart 1 when the handler said no, and it is not taken out again.
    EXPECT_FALSE(Record(1).IsEmpty());
    EXPECT_TRUE(Record(2).IsEmpty());
    // Both files stay listed, the first one too. Its reason therefore names the cart that took its
    // audio, so a second import of it can be avoided.
    EXPECT_EQ(Left().size(), 2);
    EXPECT_EQ(answerer.BoxTexts().constLast(),
              QStringLiteral("Finished importing files, but 2 were not imported\n") + entries[0].FullFilename +
                  QStringLiteral(": Cart 1 took its audio, but the import stopped there\n") + entries[1].FullFilename +
                  QStringLiteral(": The import stopped before this file"));
}

TEST_F(ImportRunTest, CancelOnTheProgressWindowStopsBeforeTheNextFile)
{
    Add(QStringLiteral("A - One.wav"));
    Add(QStringLiteral("A - Two.wav"));
    handler.AudioImported = [this](const QString& file, int32_t cart) {
        imported << QStringLiteral("%1>%2").arg(QFileInfo(file).fileName()).arg(cart);
        // Cancel pressed while the first file is in hand.
        progress::Shared().cmdCancel->click();
        // The handler says yes, so it is the click alone that ends the run.
        return true;
    };
    EXPECT_FALSE(RunImport());
    // The file in hand is finished: it keeps its cart, is reported and leaves the list. The cancel
    // takes effect before the second file.
    EXPECT_EQ(imported, QStringList{"A - One.wav>1"});
    EXPECT_EQ(Left(), QStringList{"A - Two.wav"});
    EXPECT_TRUE(Record(2).IsEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 1 was not imported\n") +
                                                   entries[0].FullFilename +
                                                   QStringLiteral(": The import was cancelled before this file"));
}

TEST_F(ImportRunTest, ConversionGoesThroughAPrivateFileAndTheOriginalGoesOnlyAfterwards)
{
    RecordingHandler();
    const QString source = Add(QStringLiteral("Conv - One.wav"), 1.5);
    options.Convert = true;
    options.DeleteOriginal = true;
    // Format tag 1 is PCM in a WAVE header. The source is mono at 8000 Hz, so both the rate and
    // the channels must change for the conversion to show.
    options.Target.FormatTag = 1;
    options.Target.Channels = 2;
    options.Target.SamplesPerSec = 22050;
    EXPECT_TRUE(RunImport());
    // The handler is given the original file, not the temporary one that was really imported.
    EXPECT_EQ(imported, QStringList{"Conv - One.wav>1"});
    // soxi reads the cart's own audio file, so the check does not rely on the program's reader.
    const QString soxi = RunTool(QStringLiteral("soxi"), {CartAudio(1)});
    EXPECT_TRUE(soxi.contains(QStringLiteral("Sample Rate    : 22050"))) << soxi.toStdString();
    EXPECT_TRUE(soxi.contains(QStringLiteral("Channels       : 2"))) << soxi.toStdString();
    // The lines come from the original's name as well; the temporary file's name must not show up
    // in the cart.
    EXPECT_EQ(Line(1, 1), QStringLiteral("Conv"));
    // The original may go because its audio is in the cart by now.
    EXPECT_FALSE(QFile::exists(source));
    // Nothing of the conversion is left in the temporary folder.
    const QString temp = qEnvironmentVariable("SONAVEL_TEMP_DIR");
    // Hidden entries are included, so a leftover that starts with a dot after the prefix pattern
    // is not the only kind that could be missed by a plain listing.
    EXPECT_TRUE(QDir(temp).entryList({QStringLiteral("import-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(ImportRunTest, FilesThatCannotPlayAreListedWithTheirReasonsAndTheRestImported)
{
    // The same files are run twice, as they are and with conversion, and the same reasons are
    // expected both times.
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "as they are");
        // The first round fills carts 1 and 2, so the second starts at 10 and finds free carts
        // again.
        const int32_t first = convert ? 10 : 1;
        // The six refused files are still listed after the first round and would be counted twice.
        entries.clear();
        answerer.Forget();
        // Cut inside its first chunk: no WAV file.
        const QString empty = Add(QStringLiteral("Empty.wav"));
        // The file was listed while it was a good WAV. Its contents are replaced afterwards, so
        // the run has to find the trouble itself.
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("RIFF\x04\x00\x00\x00WAVE");
        file.close();
        const QString cut = Add(QStringLiteral("Cut.wav"), 2.0);
        // Two seconds at 8000 samples of 2 bytes are 32,000 bytes of audio, which the header still
        // promises, while 100 bytes are left for header and audio together.
        ASSERT_TRUE(QFile::resize(cut, 100));
        // Noise under an MPEG Layer III header.
        const QString noise = Add(QStringLiteral("Noise.wav"));
        // The four zero bytes hold the place of the RIFF size, which WriteRiff fills in once the
        // length is known.
        QByteArray bytes = QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt " + QByteArray::fromHex("1e000000");
        bytes += QByteArray::fromHex("5500020044ac0000803e0000010000000c00010002000000a10101007105");
        bytes += QByteArray("data") + QByteArray::fromHex("204e0000");
        // A fixed start value gives the same noise on each run, so the decoder meets the same
        // bytes each time. The unsigned arithmetic wraps around by definition, and the top byte of
        // each step is taken.
        uint32_t x = 12345;
        for (int i = 0; i < 20000; ++i) {
            x = x * 1103515245u + 12345u;
            bytes += static_cast<char>(x >> 24);
        }
        ASSERT_TRUE(WriteRiff(noise, bytes));
        // Mono IMA ADPCM whose blocks of 2 bytes are too short for a block's own header.
        const QString shortBlocks = Add(QStringLiteral("Short blocks.wav"));
        QByteArray ima = QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt " + QByteArray::fromHex("14000000");
        ima += QByteArray::fromHex("1100010022560000112b00000200040002000100");
        ima += QByteArray("data") + QByteArray::fromHex("e8030000") + QByteArray(1000, '\x11');
        ASSERT_TRUE(WriteRiff(shortBlocks, ima));
        // No frames, as a writer that never finished its header leaves it: RIFF and data sizes 0.
        const QString silent = Add(QStringLiteral("Silent.wav"));
        // This file is written without WriteRiff so that its RIFF size stays 0.
        QFile silentFile(silent);
        ASSERT_TRUE(silentFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        silentFile.write(QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt " + QByteArray::fromHex("10000000") +
                         QByteArray::fromHex("0100010044ac00008858010002001000") + "data" + QByteArray(4, '\0'));
        silentFile.close();
        // The same with its RIFF size given.
        const QString noData = Add(QStringLiteral("No data.wav"));
        ASSERT_TRUE(WriteRiff(
            noData, QByteArray("RIFF") + QByteArray(4, '\0') + "WAVEfmt " + QByteArray::fromHex("10000000") +
                        QByteArray::fromHex("0100010044ac00008858010002001000") + "data" + QByteArray(4, '\0')));
        // IEEE float, which plays.
        const QString floating = dir.filePath(QStringLiteral("In/Float.wav"));
        // This 16-bit file is just the source for sox. It lies in the same folder but is never put
        // in the list, so the run does not see it.
        MakeWave(floating + QStringLiteral(".16.wav"), 1.0);
        RunTool(QStringLiteral("sox"),
                {floating + QStringLiteral(".16.wav"), QStringLiteral("-e"), QStringLiteral("floating-point"),
                 QStringLiteral("-b"), QStringLiteral("32"), floating});
        // The two playable files come after the six others, so they are imported only if none of
        // those ended the run.
        entries.push_back(ReadImportFileEntry(floating));
        Add(QStringLiteral("Fine - One.wav"));
        // Fresh options keep the first round's settings out of the second.
        options = ImportRunOptions{};
        options.Convert = convert;
        options.StartText = QString::number(first);
        // The target is filled in for both rounds; Convert alone decides whether it is used.
        options.Target.FormatTag = 1;
        options.Target.Channels = 1;
        options.Target.SamplesPerSec = 22050;
        EXPECT_FALSE(RunImport());
        EXPECT_EQ(Left(),
                  (QStringList{"Empty.wav", "Cut.wav", "Noise.wav", "Short blocks.wav", "Silent.wav", "No data.wav"}));
        // The text breaks off at an opening bracket. What the decoder says inside it is not fixed
        // here, and the check of the ending takes up again at the closing one.
        const QString expected = QStringLiteral("Finished importing files, but 6 were not imported\n") + empty +
                                 QStringLiteral(": The source file was invalid\n") + cut +
                                 QStringLiteral(": The file holds less audio than its header says\n") + noise +
                                 QStringLiteral(": The source file could not be opened\n") + shortBlocks +
                                 QStringLiteral(": The source file could not be opened (");
        ASSERT_FALSE(answerer.BoxTexts().isEmpty());
        EXPECT_TRUE(answerer.BoxTexts().constLast().startsWith(expected))
            << answerer.BoxTexts().constLast().toStdString();
        EXPECT_TRUE(answerer.BoxTexts().constLast().endsWith(
            QStringLiteral(")\n") + silent +
            QStringLiteral(": Its header was never finished (its RIFF size is 0), so it holds no audio\n") + noData +
            QStringLiteral(": The file holds no audio: its data size is 0")))
            << answerer.BoxTexts().constLast().toStdString();
        // The run's question and its summary: no box of the decoder's own.
        EXPECT_EQ(answerer.BoxTexts().size(), 2) << answerer.BoxTexts().join(u'|').toStdString();
        // The files that play took the first carts, and sox reads their audio.
        EXPECT_EQ(Line(first, 1), QStringLiteral("Float"));
        // The two files sit in the first two carts of the round and the third is empty, so the
        // refused files used up no numbers.
        EXPECT_EQ(Line(first + 1, 1), QStringLiteral("Fine"));
        EXPECT_TRUE(Record(first + 2).IsEmpty());
        // With -D soxi prints the length in seconds. The float tone was made 1 second long, and it
        // has to last that long after conversion too.
        const QString seconds = RunTool(QStringLiteral("soxi"), {QStringLiteral("-D"), CartAudio(first)});
        EXPECT_NEAR(seconds.toDouble(), 1.0, 0.01);
        EXPECT_GT(Record(first).AudioLength, 0.99f);
    }
}

TEST_F(ImportRunTest, MonoImaAdpcmFilesImportAsTheyAreAndConvertedWithoutABox)
{
    // Without the tools the files cannot be made, so the test is skipped, not failed.
    for (const char* tool : {"sox", "ffmpeg"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << ", which makes the IMA ADPCM files, is not installed";
    // Mono IMA ADPCM as sox and ffmpeg write it (blocks of 256 and 1024 bytes), a stereo one beside.
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // The tones lie outside the In folder and serve as sources for both rounds.
    MakeWave(tone, 1.0, 22050, 1);
    const QString stereoTone = dir.filePath(QStringLiteral("tone2.wav"));
    MakeWave(stereoTone, 1.0, 22050, 2);
    // One row for each file to make. The source is chosen by the name: a name with "stereo" in it
    // is made from the two-channel tone, the others from the mono one.
    const struct {
        const char* name;
        QString program;
        QStringList arguments; // between the source and the file made
    } files[] = {
        {"Sox mono.wav", QStringLiteral("sox"), {QStringLiteral("-e"), QStringLiteral("ima-adpcm")}},
        {"Sox mono 8000.wav",
         QStringLiteral("sox"),
         {QStringLiteral("-e"), QStringLiteral("ima-adpcm"), QStringLiteral("-r"), QStringLiteral("8000")}},
        {"Ffmpeg mono.wav", QStringLiteral("ffmpeg"), {QStringLiteral("-c:a"), QStringLiteral("adpcm_ima_wav")}},
        {"Sox stereo.wav", QStringLiteral("sox"), {QStringLiteral("-e"), QStringLiteral("ima-adpcm")}},
    };
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "as they are");
        // Four files fill carts 1 to 4 in the first round and 10 to 13 in the second.
        const int32_t first = convert ? 10 : 1;
        entries.clear();
        answerer.Forget();
        for (const auto& f : files) {
            const QString path = dir.filePath(QStringLiteral("In/") + QLatin1String(f.name));
            const QString source = QString::fromLatin1(f.name).contains(QLatin1String("stereo")) ? stereoTone : tone;
            // ffmpeg wants its options before the output and the source after -i, while sox takes
            // the source first. The -y lets ffmpeg write over a file of that name from the first
            // round.
            if (f.program == QLatin1String("ffmpeg"))
                RunTool(f.program, QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                               QStringLiteral("-i"), source} +
                                       f.arguments + QStringList{path});
            else
                RunTool(f.program, QStringList{source} + f.arguments + QStringList{path});
            entries.push_back(ReadImportFileEntry(path));
        }
        options = ImportRunOptions{};
        options.Convert = convert;
        options.StartText = QString::number(first);
        options.Target.FormatTag = 1;
        options.Target.Channels = 1;
        options.Target.SamplesPerSec = 22050;
        EXPECT_TRUE(RunImport());
        // The names still listed go into the message, so a failure tells which of the writers'
        // files was refused.
        EXPECT_TRUE(Left().isEmpty()) << Left().join(u',').toStdString();
        // The question and the closing message, no box of the decoder's.
        ASSERT_FALSE(answerer.BoxTexts().isEmpty());
        EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("All the files have been successfully imported."))
            << answerer.BoxTexts().join(u'|').toStdString();
        for (const QString& text : answerer.BoxTexts())
            EXPECT_TRUE(text.contains(QLatin1String("Are you sure")) || text.startsWith(QLatin1String("All the files")))
                << text.toStdString();
        // The carts follow the order of the table, so cart minus first is the index of the file it
        // came from.
        for (int32_t cart = first; cart < first + int32_t(std::size(files)); ++cart) {
            SCOPED_TRACE(cart);
            const QString seconds = RunTool(QStringLiteral("soxi"), {QStringLiteral("-D"), CartAudio(cart)});
            EXPECT_NEAR(seconds.toDouble(), 1.0, 0.05);
            // ffmpeg's header gives 16,000 bytes a second for about 11,100: the record's length,
            // measured by the header's byte rate, holds only for the files converted or made by sox.
            if (convert || files[cart - first].program == QLatin1String("sox")) {
                // Measured at 16,000 bytes a second, about 11,100 bytes come to some 0.69 seconds,
                // below the 0.95 asked for here.
                EXPECT_GT(Record(cart).AudioLength, 0.95f);
            }
            if (convert) {
                // The encoding is read from the cart's file, since a cart that kept its ADPCM
                // audio would pass the length check just as well.
                EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-e"), CartAudio(cart)}).trimmed(),
                          QStringLiteral("Signed Integer PCM"));
            }
        }
    }
}

TEST_F(ImportRunTest, TransportFilesAreImportedUnconvertedAndReported)
{
    // Cart 20 is the source of the transport file and is far from cart 1, where the import will
    // put it.
    Fill(20);
    const QString zip = dir.filePath(QStringLiteral("In/Cart twenty.zip"));
    QString error;
    ASSERT_TRUE(Belvora_Functions::CreateCartTransportFile(20, zip, nullptr, QString(), true, error))
        << error.toStdString();
    // unzip tests the archive first, so a damaged file fails here and is not taken for a fault of
    // the import.
    RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    entries.push_back(ReadImportFileEntry(zip));
    RecordingHandler();
    options.Convert = true; // transport files are not converted
    options.Target.FormatTag = 1;
    options.Target.Channels = 2;
    // The target differs from the 8000 Hz mono audio of cart 20, so a conversion would show in the
    // rate read at the end.
    options.Target.SamplesPerSec = 44100;
    EXPECT_TRUE(RunImport());
    EXPECT_EQ(imported, QStringList{"Cart twenty.zip>1"});
    // The line comes from the record packed in the transport file. The file's own name would have
    // given "Cart twenty".
    EXPECT_EQ(Line(1, 1), QStringLiteral("Old 20"));
    EXPECT_TRUE(RunTool(QStringLiteral("soxi"), {CartAudio(1)}).contains(QStringLiteral("Sample Rate    : 8000")));
}

// A cart whose record cannot be read (a folder stands in the place of the part list) is taken for
// neither a free cart nor a used one: the run stops at the first file, names the cart with the
// file and the reason, and nothing is imported over it.
TEST_F(ImportRunTest, ACartWhoseRecordCannotBeReadStopsTheRunAndTakesNoFile)
{
    Fill(5);
    const QString list = dir.filePath(QStringLiteral("Part1/Carts1.lst"));
    // The text the run has to give: the cart, the path of the list and the error with its number.
    const QString named = "cart 5 (" + list + ": \"Path/File access error\" (75))";
    // The copy is what puts the list back at the end of each round, as each round removes it.
    const QString saved = dir.filePath(QStringLiteral("Carts1.saved"));
    ASSERT_TRUE(QFile::copy(list, saved));
    struct Case {
        const char* name;
        bool fromFileName;
        const char* first;
    };
    // Both rounds lead to cart 5 first, by counting from the start text or by the number in "Take
    // 5.wav". The second file would get cart 6 either way.
    for (const Case& c : {Case{"in sequence", false, "A - B.wav"}, Case{"from the file name", true, "Take 5.wav"}}) {
        SCOPED_TRACE(c.name);
        entries.clear();
        answerer.Forget();
        RecordingHandler();
        const QString first = Add(QString::fromLatin1(c.first));
        const QString second = Add(QStringLiteral("Song 6.wav"));
        options.StartText = QStringLiteral("5");
        options.NumbersFromFileName = c.fromFileName;
        // The parts are closed so that the run has to open the list anew and meets the folder, not
        // a list that is still open.
        CloseWendralParts();
        ASSERT_TRUE(QFile::remove(list));
        // A folder cannot be opened as a file whatever rights the user has, so the failure does
        // not depend on who runs the test.
        ASSERT_TRUE(QDir().mkpath(list));
        EXPECT_FALSE(RunImport());
        EXPECT_TRUE(imported.isEmpty());
        EXPECT_EQ(Left().size(), 2);
        ASSERT_FALSE(answerer.BoxTexts().isEmpty());
        EXPECT_EQ(answerer.BoxTexts().constLast(),
                  QStringLiteral("Finished importing files, but 2 were not imported\n") + first +
                      QStringLiteral(": The record of ") + named + QStringLiteral(" could not be read\n") + second +
                      QStringLiteral(": The import stopped before this file"));
        // The length is taken from the WAV file itself, because the record cannot be read at this
        // point. It is still the 3 seconds of Fill.
        EXPECT_NEAR(MultimediaAPI::GetWaveFileDuration(CartAudio(5)), 3.0, 0.01);
        // Cart 6 was free and its file was good, so a run that merely passed over cart 5 would
        // have left audio here.
        EXPECT_FALSE(QFile::exists(CartAudio(6)));
        // The list back in place: cart 5's record is as it was.
        ASSERT_TRUE(QDir().rmdir(list));
        // rmdir removes only an empty folder, so the step above also shows that the run wrote
        // nothing into it.
        ASSERT_TRUE(QFile::copy(saved, list));
        EXPECT_EQ(Line(5, 1), QStringLiteral("Old 5"));
    }
}

TEST_F(ImportRunTest, AFailedImportLeavesTheUsedCartAsItWas)
{
    Fill(4);
    // The whole record is kept for comparison, so a change to any field of it would be noticed.
    const CartRecord before = Record(4);
    const QString source = Add(QStringLiteral("X - Y.wav"));
    // The listed file's place is taken by a folder before the run.
    ASSERT_TRUE(QFile::remove(source));
    // The path still exists and the entry still describes the WAV, but there is no file to read.
    // The failure thus comes during the import and not when the list is made.
    ASSERT_TRUE(QDir().mkdir(source));
    options.StartText = QStringLiteral("4");
    // With overwriting on, the used cart 4 is really the target. Without it the run would step
    // over the cart and prove nothing about it.
    options.Overwrite = true;
    EXPECT_FALSE(RunImport());
    EXPECT_EQ(Left(), QStringList{"X - Y.wav"});
    EXPECT_EQ(Record(4), before);
    // Three seconds is the old audio; the new file was 1 second long. The old audio must not be
    // given up before the new has been read.
    EXPECT_NEAR(MultimediaAPI::GetWaveFileDuration(CartAudio(4)), 3.0, 0.01);
    EXPECT_EQ(answerer.BoxTexts().constLast(), QStringLiteral("Finished importing files, but 1 was not imported\n") +
                                                   source + QStringLiteral(": The source file was invalid"));
}

} // namespace
