/*
 * Imports real WAV files made by sox into carts and rebuilds the chunk that carries a cart's
 * titles and markers inside its audio. Sources normally lie in the In folder, outside the part
 * folders, so a part's file list shows exactly what an import left there. Results are checked from
 * several sides: the stored record, the files on disk, the history entries and the chunk as read
 * back. Both sox and sndfile-info must be installed, since a tool that does not start counts as a
 * failure and not as a skipped test.
 */
#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "platform/audio/WaveChunks.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WendralPartsTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Belvora_Cart_Routines;

namespace {

// Waits up to a minute for the program. A failure is recorded but does not stop the caller, which
// then gets whatever output there was, so the checks that follow may fail as well.
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A mono 8 kHz WAV of `seconds` made by sox.
void MakeWave(const QString& path, double seconds)
{
    // The rate matters beyond this function: chunk markers count samples, so at 8000 a second the
    // value 800 stands for 0.1 seconds. sox reads the options before the path as the output format
    // and those after it as the effect.
    Run(QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"), QStringLiteral("1"),
         QStringLiteral("-b"), QStringLiteral("16"), path, QStringLiteral("synth"), QString::number(seconds),
         QStringLiteral("sine"), QStringLiteral("440")});
}

// The cart chunk as sndfile-info prints it.
QString CartInfo(const QString& path)
{
    // A reader independent of MultimediaAPI, so a mistake shared by that library's writer and
    // reader can still be noticed.
    return Run(QStringLiteral("sndfile-info"), {QStringLiteral("--cart"), path});
}

class CartAudioTest : public testsupport::WendralPartsTest {
protected:
    void SetUp() override
    {
        // The folder must exist before the first MakeWave, as sox does not create it.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("In")));
        SetUpParts(2000, 2);
    }
    // Uses EXPECT because googletest's ASSERT macros only work in functions that return void;
    // after a failed read the caller still gets a record.
    CartRecord Record(int32_t cart)
    {
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }
    // Leaves out the names beginning with "Carts", so a test can compare the rest with an exact
    // list and notice stray copies.
    QStringList PartFiles(int part) const
    {
        QStringList names = QDir(dir.filePath(QStringLiteral("Part%1").arg(part))).entryList(QDir::Files, QDir::Name);
        names.removeIf([](const QString& name) { return name.startsWith(QLatin1String("Carts")); });
        return names;
    }
    // Joins an entry into one line to compare: in "2 7 Import Audio ... 1" the application code is
    // 2, the action code 7 and the result 1. The action text and the notes go in through one call,
    // so a place marker inside the first cannot swallow the second.
    QString HistoryText(size_t i) const
    {
        const auto& e = history->Entries.at(i);
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(e.ApplicationCode)
            .arg(e.ActionCode)
            .arg(e.ActionText, e.Notes)
            .arg(e.Result);
    }
};

TEST_F(CartAudioTest, AFileWithoutChunksGivesItsNameAndLength)
{
    const QString source = dir.filePath(QStringLiteral("In/Morning Jingle.wav"));
    MakeWave(source, 2.5);
    bool found = false;
    QString info;
    // The two flags after the cart number ask for a link instead of a copy, and for deleting the
    // source. Both are off here, so the audio is copied and the source must still exist
    // afterwards.
    ASSERT_TRUE(ImportAudioIntoCart(0, source, 42, false, false, found, info, true));
    EXPECT_FALSE(found);
    EXPECT_EQ(info, source);
    const CartRecord cart = Record(42);
    // With no chunk to read, the title is the file name without its extension and the second line
    // is a fixed text. The end of the audio and the extro both fall back to the full length.
    EXPECT_EQ(cart.Description[0].trimmed(), QStringLiteral("Morning Jingle"));
    EXPECT_EQ(cart.Description[1].trimmed(), QStringLiteral("(Imported)"));
    EXPECT_NEAR(cart.TotalLength, 2.5, 0.01);
    EXPECT_EQ(cart.AudioEnd, cart.TotalLength);
    EXPECT_EQ(cart.Extro, cart.TotalLength);
    EXPECT_EQ(cart.EndType, 0);
    EXPECT_EQ(PartFiles(1), (QStringList{QStringLiteral("BLV00042.WAV")})); // no working copy left behind
    EXPECT_TRUE(QFile::exists(source));
    ASSERT_EQ(history->Entries.size(), 1u);
    EXPECT_EQ(HistoryText(0), QStringLiteral("2 7 Import Audio '%1' into Cart 42 1").arg(source));

    // The cart chunk that the record's write rebuilt, as another reader sees it.
    const QString chunk = CartInfo(dir.filePath(QStringLiteral("Part1/BLV00042.WAV")));
    EXPECT_TRUE(chunk.contains(QStringLiteral("Morning Jingle"))) << chunk.toStdString();
    EXPECT_TRUE(chunk.contains(QStringLiteral("Veltrane"))) << chunk.toStdString();
    EXPECT_TRUE(chunk.contains(QStringLiteral("BackColor=&H"))) << chunk.toStdString();
}

TEST_F(CartAudioTest, TitlesColoursAndMarkersComeFromTheCartChunk)
{
    // The same chunk is imported under two producers, because MRK3 and MRK4 are taken as loop
    // points only when the producer's name begins with "Veltrane".
    for (const char* producer : {"Veltrane Studio", "Other Program"}) {
        const QString source = dir.filePath(QStringLiteral("In/chunked.wav"));
        MakeWave(source, 4);
        MultimediaAPI::CartChunk chunk;
        chunk.Clear();
        chunk.Version = QStringLiteral("0101");
        chunk.Title = QStringLiteral("  Summer Sale  ");
        chunk.Artist = QStringLiteral("Shop");
        chunk.Classification = QStringLiteral("Advert");
        chunk.ProducerAppID = QString::fromLatin1(producer);
        // The colours are hexadecimal: 00FFFFFF becomes 16777215 in the record. The word "fades"
        // becomes end type 2.
        chunk.UserDef = QStringLiteral(" BackColor=&H00FFFFFF& ForeColor=&H00000000 EndingType=fades");
        chunk.URL = QStringLiteral("http://shop.example/");
        // Positions are in samples at 8000 a second: 800 and 1600 give an intro from 0.1 to 0.2
        // seconds, 24000 an extro at 3.0, and 4000 and 8000 a loop from 0.5 to 1.0. The usage
        // codes are four characters long, so the trailing spaces belong to them.
        chunk.PostTimer[0] = {QStringLiteral("INT1"), 800};
        chunk.PostTimer[1] = {QStringLiteral("INT "), 1600};
        chunk.PostTimer[2] = {QStringLiteral("SEG "), 24000};
        chunk.PostTimer[3] = {QStringLiteral("MRK3"), 4000};
        chunk.PostTimer[4] = {QStringLiteral("MRK4"), 8000};
        ASSERT_TRUE(MultimediaAPI::WriteCartChunk(source, chunk, QStringLiteral("Notes of the advert")));

        bool found = false;
        QString info;
        // Both rounds import into cart 1500. The second therefore also shows that the loop left by
        // the first is cleared and not carried over.
        ASSERT_TRUE(ImportAudioIntoCart(0, source, 1500, false, true, found, info, true)) << producer;
        EXPECT_TRUE(found);
        EXPECT_FALSE(QFile::exists(source)); // deleted after the copy
        const CartRecord cart = Record(1500);
        EXPECT_EQ(cart.Description[0].trimmed(), QStringLiteral("Summer Sale"));
        EXPECT_EQ(cart.Description[1].trimmed(), QStringLiteral("Shop"));
        EXPECT_EQ(cart.Description[2].trimmed(), QStringLiteral("Advert"));
        EXPECT_EQ(cart.BackColour, 16777215);
        EXPECT_EQ(cart.TextColour, 0);
        EXPECT_EQ(cart.EndType, 2);
        EXPECT_FLOAT_EQ(cart.IntroStart, 0.1f);
        EXPECT_FLOAT_EQ(cart.IntroEnd, 0.2f);
        EXPECT_FLOAT_EQ(cart.Extro, 3.0f);
        const bool ours = QString::fromLatin1(producer).startsWith(QLatin1String("Veltrane"));
        EXPECT_FLOAT_EQ(cart.LoopStart, ours ? 0.5f : 0.0f) << producer;
        EXPECT_FLOAT_EQ(cart.LoopEnd, ours ? 1.0f : 0.0f) << producer;
        EXPECT_EQ(cart.LoopWord, ours ? 0x800A : 0) << producer;
        CartInternetInfo internet;
        ASSERT_TRUE(ReadCartInternetInfo(1500, internet));
        EXPECT_EQ(internet.ArtistWebLink, QStringLiteral("http://shop.example/"));
        bool notesFound = false;
        // The name is converted to forward slashes before QFile gets it. Building the QFile opens
        // nothing, so `notesFound` can still be checked before the open.
        QFile notes(GetCartNotesFileName(1500, notesFound).replace('\\', '/'));
        ASSERT_TRUE(notesFound);
        ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
        EXPECT_TRUE(notes.readAll().startsWith("Notes of the advert")); // the tag text, filled out
    }
}

TEST_F(CartAudioTest, TheRebuiltChunkCarriesTheMarkersAndKeepsTheFileTime)
{
    const QString audio = dir.filePath(QStringLiteral("Part1/BLV00007.WAV"));
    MakeWave(audio, 3);
    // Three days back is far enough that a rewrite stamping the current time could not pass for
    // the old one.
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        // Qt can set the time only on an open file. The block closes it again before the chunk is
        // rebuilt.
        QFile file(audio);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(before, QFileDevice::FileModificationTime));
    }
    CartRecord cart = BlankCart();
    cart.Description = {QStringLiteral("Title line").leftJustified(50), QStringLiteral("Artist line").leftJustified(50),
                        QStringLiteral("Third").leftJustified(50)};
    cart.TotalLength = cart.AudioEnd = 3;
    cart.IntroStart = 0.5f;
    cart.IntroEnd = 1;
    cart.Extro = 2.5f;
    cart.LoopStart = 1.25f;
    cart.LoopEnd = 2;
    cart.LoopWord = kLoopDefined;
    cart.BackColour = 0x00FF8000;
    cart.EndType = 1;
    ASSERT_EQ(WriteCartRecord(cart, 7, true, false), 0);
    QCoreApplication::setApplicationVersion(QString()); // the build's version, as in a tool
    ASSERT_TRUE(UpdateCartChunk(7));
    // Compared in whole seconds, so a file system that drops the fraction does not fail the test.
    EXPECT_EQ(QFileInfo(audio).lastModified().toSecsSinceEpoch(), before.toSecsSinceEpoch());

    MultimediaAPI::CartChunk chunk;
    QString tag;
    ASSERT_TRUE(MultimediaAPI::ReadCartChunk(audio, chunk, tag));
    EXPECT_EQ(chunk.Title.trimmed(), QStringLiteral("Title line"));
    EXPECT_EQ(chunk.CutID.trimmed(), QStringLiteral("7"));
    EXPECT_EQ(chunk.Category.trimmed(), QStringLiteral("ALL"));
    const QString producerVersion = ui::AppTitle() + QStringLiteral(" Version ") + BuildVersion();
    EXPECT_EQ(chunk.ProducerAppVersion.trimmed().toStdString(), producerVersion.toStdString());
    // The text colour is whatever BlankCart gives, printed as eight upper-case hexadecimal digits.
    // The unsigned cast keeps a negative colour from printing with a minus sign. End type 1
    // appears as "Ends".
    EXPECT_EQ(chunk.UserDef.trimmed(),
              QStringLiteral("BackColor=&H00FF8000& ForeColor=&H%1& EndingType=Ends")
                  .arg(QString::number(uint32_t(cart.TextColour), 16).toUpper().rightJustified(8, '0')));
    // Each value is the record's time multiplied by 8000: intro 0.5 to 1 gives 4000 and 8000,
    // extro 2.5 gives 20000, loop 1.25 to 2 gives 10000 and 16000. Unused slots hold four spaces
    // and -1. The extro is written as "OUT " here, while the import above takes it from "SEG ".
    const std::pair<const char*, int32_t> timers[] = {{"INTs", 4000},  {"INTe", 8000}, {"OUT ", 20000}, {"MRK3", 10000},
                                                      {"MRK4", 16000}, {"    ", -1},   {"    ", -1},    {"    ", -1}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(chunk.PostTimer[i].Usage, QString::fromLatin1(timers[i].first)) << i;
        EXPECT_EQ(chunk.PostTimer[i].Value, timers[i].second) << i;
    }
    const QString printed = CartInfo(audio);
    EXPECT_TRUE(printed.contains(QStringLiteral("Title line"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("EndingType=Ends"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MRK3"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(producerVersion)) << printed.toStdString();

    EXPECT_TRUE(UpdateCartChunk(8)); // no audio file: nothing to write
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Part1/BLV00008.WAV"))));
    // An invalid cart number is a failure, unlike a valid cart that merely has no audio.
    EXPECT_FALSE(UpdateCartChunk(0));
}

TEST_F(CartAudioTest, FailedImportsSayWhyAndKeepTheCart)
{
    const QString existing = dir.filePath(QStringLiteral("In/existing.wav"));
    MakeWave(existing, 1);
    bool found = false;
    QString info;
    // A good import comes first, so that cart 5 has a record and audio that a failed one could
    // damage.
    ASSERT_TRUE(ImportAudioIntoCart(0, existing, 5, false, false, found, info, true));
    const CartRecord kept = Record(5);
    history->Entries.clear();

    // Opening for writing creates the file with no bytes, and the temporary closes it at once. The
    // import reports such a file just like a missing one.
    QFile(dir.filePath(QStringLiteral("In/empty.wav"))).open(QIODevice::WriteOnly);
    struct Case {
        QString source;
        int32_t cart;
        const char* ending;
    };
    // 2001 is one past the highest cart of this store and 0 one below the lowest. Their source is
    // a good file, so only the number can be the cause.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("In/missing.wav")), 5, "' into Cart 5 - file not found"},
        {dir.filePath(QStringLiteral("In/empty.wav")), 5, "' into Cart 5 - file not found"},
        {existing, 2001, "' - no cart number"},
        {existing, 0, "' - no cart number"},
    };
    for (const Case& c : cases) {
        QString infoFile;
        EXPECT_FALSE(ImportAudioIntoCart(0, c.source, c.cart, false, false, found, infoFile, true));
        // Each refusal adds its own history entry, with result 0 where a successful import has 1.
        // The entries were cleared above, so the last one cannot be left from the first import.
        EXPECT_EQ(history->Entries.back().Notes, "'" + c.source + c.ending);
        EXPECT_EQ(history->Entries.back().Result, 0);
    }
    EXPECT_EQ(Record(5), kept);
    EXPECT_EQ(PartFiles(1), (QStringList{QStringLiteral("BLV00005.WAV")}));
}

TEST_F(CartAudioTest, ACartsOwnFileIsNeitherDeletedNorCopied)
{
    // The audio already lies where an import into cart 9 would put it, so source and target are
    // one file.
    const QString audio = dir.filePath(QStringLiteral("Part1/BLV00009.WAV"));
    MakeWave(audio, 1.5);
    QString info;
    bool found = false;
    ASSERT_TRUE(ImportAudioIntoCart(0, dir.filePath(QStringLiteral("Part1/blv00009.wav")), 9, false, false, found, info,
                                    true)); // the same file in other letter case
    EXPECT_TRUE(QFile::exists(audio));
    EXPECT_NEAR(Record(9).TotalLength, 1.5, 0.01);
    // One name in its original letter case means that neither a lower-case twin nor a working copy
    // was left.
    EXPECT_EQ(PartFiles(1), (QStringList{QStringLiteral("BLV00009.WAV")}));
}

TEST_F(CartAudioTest, ALinkOnlyImportWritesTheLinkFile)
{
    const QString source = dir.filePath(QStringLiteral("In/outside.wav"));
    MakeWave(source, 1);
    QString info;
    bool found = false;
    // With the link flag on, part 1 receives only the .FLK file naming the source, and the audio
    // stays outside. The length still reaches the record, so the outside file is measured all the
    // same.
    ASSERT_TRUE(ImportAudioIntoCart(0, source, 11, true, false, found, info, true));
    EXPECT_EQ(GetCartFileLink(11), source);
    EXPECT_EQ(PartFiles(1), (QStringList{QStringLiteral("BLV00011.FLK")}));
    EXPECT_NEAR(Record(11).TotalLength, 1.0, 0.01);
}

} // namespace
