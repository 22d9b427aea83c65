// The audio browser's transport and WAV exports through the version 3 adapter on a generated cart
// store: the files written are read back by unzip, soxi and cmp.

#include "app/audio/AudioBrowserExports.h"
#include "app/audio/AudioBrowserWalk.h"

#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/clsBelvorav3.h"
#include "platform/paths/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace audiobrowser;
using namespace Belvora_Cart_Routines;

namespace {

// Runs an external program and returns its exit code, or -1 when it does not finish within 60
// seconds or cannot be started, so a missing tool fails a comparison with 0. On -1 the caller's
// output string is left as it was.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitCode();
}

// An unreadable file yields the text "<missing>" instead of empty bytes, so in a comparison a file
// that has gone is told apart from one that is there but empty.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class AudioBrowserExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The state is reset before the store is made and again in TearDown, so no test starts
        // from what another left behind. The store has to be loaded and connected before Cart
        // writes the first record.
        ResetWendralState();
        cartstore::StoreLayout layout;
        layout.NoCarts = 2500;
        store.Create(layout);
        ASSERT_TRUE(store.LoadAndConnect());
        Cart(12, "Station Ident", "Short");
        // The colon, slash and question mark are there on purpose: they may not reach a file name,
        // and the WAV test expects this cart to come out as "News TopHour".
        Cart(14, "News: Top/Hour?", "Bed");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override { ResetWendralState(); }

    // Gives cart n both a record and half a second of audio at its stem path. The three
    // description lines are padded with blanks to 50 characters, so the export names also show
    // that the padding is dealt with.
    void Cart(int32_t n, const QString& one, const QString& two)
    {
        CartRecord cart = cartstore::SampleCart(n);
        cart.Description = {one.leftJustified(50), two.leftJustified(50), QString().leftJustified(50)};
        ASSERT_EQ(WriteCartRecord(cart, n, true, false), 0);
        ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(store.StemPath(n) + QStringLiteral(".WAV"), 0.5));
    }
    // Works out where the export should put an item by reading it back through the adapter and
    // calling the same naming function the tests expect the export to use. A missing item gives an
    // empty string and a recorded failure. Because the name is not independent evidence, the WAV
    // test also checks how it begins.
    QString Name(int32_t n, bool transport)
    {
        const auto item = adapter.GetHardDiskItem(QString::number(n), hitNonSpecific, false);
        EXPECT_NE(item, nullptr);
        if (!item)
            return QString();
        return folder + QStringLiteral("/") +
               (transport ? TransportFileName(QString::number(n), *item) : WavFileName(QString::number(n), *item));
    }

    // The members are built in this order before SetUp runs, so the adapter exists before the
    // store is created and connected. Calls on the adapter belong after SetUp.
    cartstore::CartStoreFixture store{testsupport::TestPath(QStringLiteral("store"))};
    clsBelvorav3 adapter;
    testsupport::ScriptedAnswerer answerer;
    QString folder = testsupport::TestPath(QStringLiteral("out"));
    // SetUp makes carts 12 and 14 but not 13. The gap in the middle shows that an export passes
    // over an empty cart without counting it as written or as a failure.
    const QStringList selection{QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
};

} // namespace

TEST_F(AudioBrowserExports, WavFilesAreCopiedUnchangedUnderTheirDescriptions)
{
    QStringList texts;
    ExportHooks hooks;
    // Progress is told of each selected reference, the empty 13 included, which is why three texts
    // go with two written files.
    hooks.Progress = [&texts](const QString& text, int32_t, int32_t) { texts << text; };
    const ExportOutcome outcome = ExportWavFiles(adapter, selection, folder, hooks);
    EXPECT_EQ(outcome.Written, 2);
    EXPECT_TRUE(outcome.Failures.isEmpty());
    EXPECT_EQ(texts, (QStringList{"Exporting Wav Files...12", "Exporting Wav Files...13", "Exporting Wav Files...14"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    for (int32_t n : {12, 14}) {
        const QString target = Name(n, false);
        EXPECT_TRUE(QFileInfo(target).fileName().startsWith(n == 12 ? "Station Ident" : "News TopHour"))
            << target.toStdString();
        // The exit code of cmp is 0 only when the two files are the same byte for byte, so a copy
        // that was converted or had its header rewritten would fail here.
        EXPECT_EQ(RunTool(QStringLiteral("cmp"), {store.StemPath(n) + QStringLiteral(".WAV"), target}), 0);
        QString rate;
        EXPECT_EQ(RunTool(QStringLiteral("soxi"), {QStringLiteral("-r"), target}, &rate), 0);
        EXPECT_EQ(rate.trimmed(), QStringLiteral("44100"));
    }
}

// The hook stands in for the real copy and gives the same result each time. One call for three
// selected items proves that the export stops at cart 12 and never tries 14. A cancel sets the
// flag and adds no failure; a failed copy does the reverse.
TEST_F(AudioBrowserExports, AFailedOrCancelledWavCopyEndsTheExport)
{
    const struct {
        int32_t result;
        bool cancelled;
        int failures;
    } cases[] = {{GeneralFunctions::shCancelled, true, 0}, {GeneralFunctions::shFailed, false, 1}};
    for (const auto& c : cases) {
        int copies = 0;
        ExportHooks hooks;
        hooks.CopyFile = [&](const QString&, const QString&, const QString&) {
            ++copies;
            return c.result;
        };
        const ExportOutcome outcome = ExportWavFiles(adapter, selection, folder, hooks);
        EXPECT_EQ(copies, 1);
        EXPECT_EQ(outcome.Cancelled, c.cancelled);
        EXPECT_EQ(outcome.Failures.size(), c.failures);
        EXPECT_EQ(outcome.Written, 0);
    }
}

TEST_F(AudioBrowserExports, TransportFilesAreZipsThatTestWellAndReplaceTheOldOnlyWhenComplete)
{
    // A file with other content is put under the exact name cart 12 will get, so the export has to
    // replace it: unzip would refuse the old text.
    const QString twelve = Name(12, true);
    QFile old(twelve);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old transport file");
    old.close();

    ExportOutcome outcome = ExportTransportFiles(adapter, selection, folder, ExportHooks{});
    EXPECT_EQ(outcome.Written, 2) << outcome.Failures.join('\n').toStdString();
    for (int32_t n : {12, 14}) {
        QString listing;
        // With -t unzip checks the archive's contents without extracting them and exits with 0 if
        // they are sound. The listing must name the audio with the cart number padded to five
        // digits, so cart 12 gives BLV00012.WAV.
        EXPECT_EQ(RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), Name(n, true)}, &listing), 0)
            << listing.toStdString();
        EXPECT_TRUE(listing.contains(QStringLiteral("BLV%1.WAV").arg(n, 5, 10, QLatin1Char('0'))))
            << listing.toStdString();
    }
    // Two files in total means that the old one was replaced and that no working file was left in
    // the folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // A pack that fails leaves the file that was there.
    const QByteArray before = Read(twelve);
    ExportHooks failing;
    // This packer writes part of a file at the path it is given and then reports failure. The
    // checks below need the earlier zip to be unchanged and the folder still to hold two files, so
    // the half-written one must neither take its place nor stay behind.
    failing.CreateTransport = [](int32_t, const QString& file, QString& error) {
        QFile partial(file);
        if (partial.open(QIODevice::WriteOnly))
            partial.write("half");
        error = QStringLiteral("disk full");
        return false;
    };
    outcome = ExportTransportFiles(adapter, {QStringLiteral("12")}, folder, failing);
    EXPECT_EQ(outcome.Written, 0);
    ASSERT_EQ(outcome.Failures.size(), 1);
    EXPECT_TRUE(outcome.Failures.front().contains(QStringLiteral("disk full")));
    EXPECT_EQ(Read(twelve), before);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(AudioBrowserExports, TheCancelOfTheZipWindowStopsBeforeTheNextItem)
{
    int packed = 0;
    ExportHooks hooks;
    // Succeeds only if all three bytes were written, so Written counts a pack that really produced
    // a file.
    hooks.CreateTransport = [&packed](int32_t, const QString& file, QString&) {
        ++packed;
        QFile zip(file);
        return zip.open(QIODevice::WriteOnly) && zip.write("zip") == 3;
    };
    // Becomes true as soon as one item is packed. Cart 12 is therefore finished and counted, cart
    // 14 is never packed, and the outcome reports a cancel together with one written file.
    hooks.Cancelled = [&packed]() { return packed >= 1; };
    const ExportOutcome outcome = ExportTransportFiles(adapter, selection, folder, hooks);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_EQ(packed, 1);
    EXPECT_EQ(outcome.Written, 1);
}

TEST_F(AudioBrowserExports, AnItemOfUnknownLengthIsImportedFromItsOwnAudioWhileFixing)
{
    // Cart 20 has no record yet, but its audio file is in place.
    const QString audio = store.StemPath(20) + QStringLiteral(".WAV");
    ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(audio, 1.5));
    const auto before = adapter.GetHardDiskItem(QStringLiteral("20"), hitNonSpecific, false);
    ASSERT_NE(before, nullptr);
    // Audio without a record is still listed as an item, but with its length unknown. That is the
    // state the walk has to repair, so the test stops here if it does not hold.
    ASSERT_EQ(before->TotalLength, kLengthUnknown);
    // The adapter names the audio in the program's form, with a backslash before the file name.
    ASSERT_TRUE(QFileInfo(paths::ToLocal(before->AudioFileName)).isFile()) << before->AudioFileName.toStdString();

    FilterSettings settings;
    settings.FixDiscrepancies = 1;
    ItemTestContext context;
    // The walk calls this with the item's audio file and cart number. The source is thus the
    // cart's own file in the store, not a copy from elsewhere.
    context.ImportAudio = [](const QString& fileName, int32_t cart) {
        bool infoFound = false;
        QString infoFile;
        return ImportAudioIntoCart(0, fileName, cart, false, false, infoFound, infoFile, true);
    };
    WalkHooks hooks;
    AudioBrowserWalk walk(adapter, adapter.AudioFlags(), settings, context, hooks);
    WalkRequest request;
    request.Layout = WalkLayout::Grid;
    request.ItemsPerPage = 3;
    // Cart 19 does not exist, so the walk has to move on from the jump text to the next item
    // present, and the first cell placed is cart 20.
    request.JumpText = QStringLiteral("19");
    const WalkOutcome outcome = walk.Run(request);
    ASSERT_EQ(outcome.End, WalkEnd::Completed) << outcome.Error.toStdString();
    EXPECT_TRUE(outcome.Failures.isEmpty()) << outcome.Failures.join('\n').toStdString();
    ASSERT_GE(outcome.Placed, 1);
    const WalkCell& cell = outcome.Cells.front();
    EXPECT_EQ(cell.Reference, QStringLiteral("20"));
    ASSERT_NE(cell.Item, nullptr);
    EXPECT_NEAR(cell.Item->TotalLength, 1.5, 0.01);
    // Source and destination belong to the same cart, so an import that cleared up its source
    // would leave the cart without audio.
    EXPECT_TRUE(QFileInfo(audio).isFile());
    // Reading the item afresh shows that the new length was stored and not merely put into the
    // walk's cell.
    const auto after = adapter.GetHardDiskItem(QStringLiteral("20"), hitNonSpecific, false);
    ASSERT_NE(after, nullptr);
    EXPECT_NEAR(after->TotalLength, 1.5, 0.01);
}
