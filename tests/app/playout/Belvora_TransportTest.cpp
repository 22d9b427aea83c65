/*
 * Exports carts to zip transport files and imports them into other cart numbers, then checks the
 * records, the files in the part folders and the error texts. The archives are judged by outside
 * tools as well: unzip and zipinfo read what was exported, and Python writes the malformed ones.
 * sox makes the audio, so these four programs must be installed. An import has to validate the
 * whole archive before it touches the destination, which the refusal tests check by comparing the
 * cart and its folder before and after.
 */
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Cart_Store.h"
#include "app/playout/Belvora_Functions.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/WendralPartsTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Belvora_Cart_Routines;
using namespace Belvora_Functions;

namespace {

// Waits up to a minute, checks the exit code and returns the standard output. On a wrong code the
// failure shows the tool's error output.
QString RunTool(const QString& program, const QStringList& arguments, int expectedExit = 0)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), expectedExit)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Hostile archives, each with a sound cart beside the fault, written by Python's zipfile.
const char* kHostileScript = R"PY(
import sys, zipfile, os
out, kind, lst = sys.argv[1], sys.argv[2], open(sys.argv[3], 'rb').read()
with zipfile.ZipFile(out, 'w') as z:
    if kind != 'nocart':
        z.writestr('BLV00042.LST', lst)
        z.writestr('BLV00042.WAV', b'RIFF')
    else:
        z.writestr('notes.txt', b'x')
    if kind == 'absolute':
        z.writestr('/tmp/BLV00042.INF', b'[x]')
    elif kind == 'dotdot':
        z.writestr('../BLV00042.INF', b'[x]')
    elif kind == 'folder':
        z.writestr('sub/BLV00042.INF', b'[x]')
        z.writestr(zipfile.ZipInfo('sub/'), b'')
    elif kind == 'backslash':
        z.writestr('..\\BLV00042.INF', b'[x]')
    elif kind == 'link':
        info = zipfile.ZipInfo('BLV00042.RTF')
        info.create_system = 3
        info.external_attr = (0o120777 << 16)
        z.writestr(info, '/etc/passwd')
    elif kind == 'short':
        z.writestr('BLV1.WAV', b'RIFF')
)PY";

// Sets up 2,000 carts in two part folders, so cart 42 lies in Part1 and cart 1100 in Part2. Its
// carts have real audio, a record and an RTF of notes, but no pictures.
class TransportTest : public testsupport::WendralPartsTest {
protected:
    void SetUp() override { SetUpParts(2000, 2); }
    QString Part(int k, const QString& name = QString()) const
    {
        return dir.filePath(QStringLiteral("Part%1").arg(k)) + (name.isEmpty() ? QString() : "/" + name);
    }
    void MakeCart(int32_t cart, const QString& title)
    {
        const QString audio = Part(GetCartPart(cart), GetCartStem(cart) + ".WAV");
        // Makes 3.4 seconds of a 440 Hz tone, mono, 16 bit at 8000 Hz, the same length that the
        // record states.
        RunTool(QStringLiteral("sox"),
                {"-n", "-r", "8000", "-c", "1", "-b", "16", audio, "synth", "3.4", "sine", "440"});
        CartRecord record = BlankCart();
        record.Description[0] = title.leftJustified(50);
        // The lengths and markers are deliberately not whole seconds, so the rounding done on the
        // way through an archive becomes visible.
        record.TotalLength = record.AudioEnd = record.AudioLength = 3.4f;
        record.IntroEnd = 1.6f;
        record.Extro = 2.5f;
        record.BackColour = 0x123456;
        ASSERT_EQ(WriteCartRecord(record, cart, true, false), 0);
        QFile notes(Part(GetCartPart(cart), GetCartStem(cart) + ".RTF"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("notes of " + title.toLatin1());
    }
    CartRecord Record(int32_t cart)
    {
        CartRecord record;
        EXPECT_EQ(ReadCartRecord(record, cart), 0);
        return record;
    }
    QStringList Names(const QString& zipFile)
    {
        // Option -1 prints bare names, one a line, in the order of the archive, so tests can check
        // that order too.
        return RunTool(QStringLiteral("zipinfo"), {"-1", zipFile}).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(TransportTest, AnExportedCartImportsIntoAnotherNumber)
{
    MakeCart(42, QStringLiteral("Station Ident"));
    const QString extra = dir.filePath(QStringLiteral("read me.txt"));
    QFile(extra).open(QIODevice::WriteOnly);
    const QString zipFile = dir.filePath(QStringLiteral("cart 42.zip"));
    // The text must survive a successful export, which shows that the error is written on failure
    // alone.
    QString error = QStringLiteral("kept");
    // The extra file is passed in quotes with spaces around it, because its own name has a space.
    // It is stored without its folder.
    ASSERT_TRUE(CreateCartTransportFile(42, zipFile, nullptr, "  \"" + extra + "\"  ", true, error));
    EXPECT_EQ(error, QStringLiteral("kept"));
    RunTool(QStringLiteral("unzip"), {"-t", "-q", zipFile});
    EXPECT_EQ(Names(zipFile), (QStringList{"BLV00042.RTF", "read me.txt", "BLV00042.LST", "BLV00042.WAV"}));

    MakeCart(1100, QStringLiteral("Old content"));
    // The archive holds no INF, so this file must vanish: an import clears the old cart's files
    // and does not merge.
    QFile(Part(2, "BLV01100.INF")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ImportCartTransportFile(1100, zipFile, nullptr, QString(), true, error));
    QStringList files = QDir(Part(2)).entryList(QDir::Files, QDir::Name);
    files.removeIf([](const QString& n) { return n.startsWith(QLatin1String("Carts")); });
    // The files take the new cart's number. The extra "read me.txt" is not brought into the part
    // folder.
    EXPECT_EQ(files, (QStringList{"BLV01100.RTF", "BLV01100.WAV"}));
    EXPECT_EQ(QDir(Part(2)).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()); // unpacking folder gone
    const CartRecord cart = Record(1100);
    EXPECT_EQ(cart.Description[0].trimmed(), QStringLiteral("Station Ident"));
    EXPECT_EQ(cart.BackColour, 0x123456);
    // The stored 3.4 becomes 3.
    EXPECT_EQ(cart.TotalLength, 3.0f); // whole seconds
    EXPECT_EQ(cart.IntroEnd, 2.0f);    // 1.6 through the cart chunk
    EXPECT_EQ(cart.Extro, 2.0f);       // 2.5: halves to even
    QFile notes(Part(2, "BLV01100.RTF"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "notes of Station Ident");
    EXPECT_EQ(Record(42).Description[0].trimmed(), QStringLiteral("Station Ident")); // the source stays
}

// The imported cart's record cannot be read back (a folder stands in the place of its part's
// list): the archived record is not stored with the empty cart's lengths, and the import fails
// naming the cart, the file and the reason.
TEST_F(TransportTest, AnImportWhoseCartCannotBeReadBackFails)
{
    MakeCart(42, QStringLiteral("Station Ident"));
    const QString zipFile = dir.filePath(QStringLiteral("cart 42.zip"));
    QString error;
    ASSERT_TRUE(CreateCartTransportFile(42, zipFile, nullptr, QString(), true, error));
    const QString list = Part(2, QStringLiteral("Carts2.lst"));
    // The parts are closed before the list is replaced, so that the import has to open it afresh
    // and meets the folder.
    CloseWendralParts();
    ASSERT_TRUE(QFile::remove(list));
    ASSERT_TRUE(QDir().mkpath(list));
    // Drops the boxes so far, so the last text below can come from the import alone.
    answerer.Forget();
    // The import is not silent here, so the same text must arrive both in the error and in a box.
    EXPECT_FALSE(ImportCartTransportFile(1100, zipFile, nullptr, QString(), false, error));
    const QString expected = "The record of cart 1100 (" + list +
                             ": \"Path/File access error\" (75)) could not be read, so the archived record was "
                             "not stored";
    EXPECT_EQ(error, expected);
    ASSERT_FALSE(answerer.BoxTexts().isEmpty());
    EXPECT_EQ(answerer.BoxTexts().constLast(), expected);
}

TEST_F(TransportTest, ALinkedCartCarriesItsAudioBeforeTheLink)
{
    MakeCart(7, QStringLiteral("Linked"));
    int32_t cart = 7;
    QString link = Part(1, "BLV00007.WAV");
    ASSERT_EQ(SetCartFileLink(cart, link), 0);
    const QString zipFile = dir.filePath(QStringLiteral("linked.zip"));
    QString error;
    ASSERT_TRUE(CreateCartTransportFile(7, zipFile, nullptr, QString(), true, error));
    // The WAV comes ahead of the FLK; in an archive of an unlinked cart the WAV comes last.
    EXPECT_EQ(Names(zipFile), (QStringList{"BLV00007.WAV", "BLV00007.FLK", "BLV00007.RTF", "BLV00007.LST"}));
    // A full path is accepted as the cart's name: its folder and extension are ignored, and
    // BLV00007 is looked for in the archive.
    ASSERT_TRUE(ImportCartTransportFile(8, zipFile, nullptr, QStringLiteral("C:\\x\\BLV00007.zip"), true, error));
    EXPECT_TRUE(QFile::exists(Part(1, "BLV00008.WAV")));
    EXPECT_FALSE(QFile::exists(Part(1, "BLV00008.FLK"))); // the imported cart has no link file
}

TEST_F(TransportTest, ACartWhoseRecordCannotBeReadWritesNoArchive)
{
    QString error;
    const QString zipFile = dir.filePath(QStringLiteral("none.zip"));
    // Cart 2001 is one past the last cart and 0 is one below the first.
    EXPECT_FALSE(CreateCartTransportFile(2001, zipFile, nullptr, QString(), true, error));
    EXPECT_FALSE(CreateCartTransportFile(0, zipFile, nullptr, QString(), true, error));
    EXPECT_FALSE(QFile::exists(zipFile));
}

TEST_F(TransportTest, AFailedZipJobIsFalseEvenWhenSilent)
{
    MakeCart(9, QStringLiteral("Nine"));
    QString error;
    // Part1 is an existing folder, so no archive can be written under that path. Silence
    // suppresses the box but not the false result or the error text.
    EXPECT_FALSE(CreateCartTransportFile(9, dir.filePath("Part1"), nullptr, QString(), true, error)); // a folder
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

TEST_F(TransportTest, HostileArchivesAreRefusedBeforeTheCartChanges)
{
    MakeCart(42, QStringLiteral("Source"));
    QString error;
    const QString good = dir.filePath(QStringLiteral("good.zip"));
    ASSERT_TRUE(CreateCartTransportFile(42, good, nullptr, QString(), true, error));
    // The record file the hostile archives carry.
    const QString lst = dir.filePath(QStringLiteral("record.lst"));
    {
        QFile file(lst);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The record is a sound one in the file format, so an archive that carries it is refused
        // for its one planted fault and not for a bad record.
        file.write(CartToFileRecord(Record(42)).ToBytes());
    }
    MakeCart(100, QStringLiteral("Kept"));
    const CartRecord kept = Record(100);
    // Folders are listed as well as files, so an unpacking folder left behind would show up as a
    // difference.
    const QStringList before = QDir(Part(1)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    // The kinds are an absolute path, a parent folder, a subfolder, a parent folder with a
    // backslash, a symbolic link, an archive with no cart, and a name with too few digits.
    for (const char* kind : {"absolute", "dotdot", "folder", "backslash", "link", "nocart", "short"}) {
        // The archives are written beside Part1, not in it, so they do not disturb the listing
        // compared below.
        const QString zipFile = dir.filePath(QStringLiteral("%1.zip").arg(QLatin1String(kind)));
        RunTool(QStringLiteral("python3"),
                {"-c", QString::fromUtf8(kHostileScript), zipFile, QLatin1String(kind), lst});
        // Cleared so that each pass checks its own message and not the one of the pass before.
        error.clear();
        EXPECT_FALSE(ImportCartTransportFile(100, zipFile, nullptr, QString(), false, error)) << kind;
        EXPECT_EQ(error, QStringLiteral("This is not a valid Transport File")) << kind;
        EXPECT_EQ(Record(100), kept) << kind;
        EXPECT_EQ(QDir(Part(1)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before) << kind;
    }
    // These are the places where the absolute and parent paths would have landed if they had been
    // unpacked as named.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/BLV00042.INF")));
    EXPECT_FALSE(QFile::exists(Part(1, "../BLV00042.INF")));
    // One box for each of the seven archives, as none of these imports is silent.
    EXPECT_EQ(answerer.BoxTexts().size(), 7);
}

// An empty cart's archive emptied over a cart with audio: the part list holds the record a new
// cart holds, every marker 0 (none at -1 by the empty cart's length).
TEST_F(TransportTest, AnEmptyCartImportsAsTheBlankRecord)
{
    const QString zipFile = dir.filePath(QStringLiteral("empty.zip"));
    QString error;
    // Cart 42 was never made here, so this exports an empty cart, which is allowed, unlike a
    // number out of range.
    ASSERT_TRUE(CreateCartTransportFile(42, zipFile, nullptr, QString(), true, error));
    MakeCart(1100, QStringLiteral("Old content"));
    ASSERT_TRUE(ImportCartTransportFile(1100, zipFile, nullptr, QString(), true, error)) << error.toStdString();
    EXPECT_TRUE(Record(1100).IsEmpty());
    QFile list(Part(2, QStringLiteral("Carts2.lst")));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // The record number counts from 1 within the part, so one is taken off to get the byte offset.
    // Reading the list directly checks the stored bytes without going through ReadCartRecord.
    ASSERT_TRUE(list.seek(qint64(GetCartRecordNumber(1100) - 1) * kCartFileRecordLength));
    CartFileRecord stored;
    ASSERT_TRUE(CartFileRecord::FromBytes(list.read(kCartFileRecordLength), stored));
    const CartRecord cart = FileRecordToCart(stored);
    for (const float marker : {cart.AudioStart, cart.AudioEnd, cart.IntroStart, cart.IntroEnd, cart.Extro})
        EXPECT_EQ(marker, 0.0f);
    EXPECT_EQ(stored, BlankCartFileRecord());
}

TEST_F(TransportTest, ANamedCartMustBeInTheArchive)
{
    MakeCart(42, QStringLiteral("Source"));
    MakeCart(100, QStringLiteral("Kept"));
    QString error;
    const QString zipFile = dir.filePath(QStringLiteral("cart.zip"));
    ASSERT_TRUE(CreateCartTransportFile(42, zipFile, nullptr, QString(), true, error));
    // The archive is valid but holds cart 42, so asking for BLV00043 is refused with the same text
    // as a malformed archive, and cart 100 stays as it was.
    EXPECT_FALSE(ImportCartTransportFile(100, zipFile, nullptr, QStringLiteral("BLV00043"), true, error));
    EXPECT_EQ(error, QStringLiteral("This is not a valid Transport File"));
    EXPECT_EQ(Record(100).Description[0].trimmed(), QStringLiteral("Kept"));
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

} // namespace
