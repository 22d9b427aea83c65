// The cart details window over a cart that another program records into, two programs on one
// store: this test program runs again in a child that records into the cart through the real
// recorder (it holds the recording's note and lock, the store says "Currently Recording"). The
// window here shows the cart read-only with who records it and writes no byte of the cart's files
// (record, side files, the old audio and its cart chunk); a recording cut short on another
// computer and a record that says "Currently Recording" with no note are shown the same way.

#include "tests/app/audio/cartdetails/EditorWindowRig.h"

#include "app/common/GeneralFunctionsProcess.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "platform/audio/EngineClock.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kCart = 289;
const char* const kRootVariable = "SONAVEL_RECORDED_ELSEWHERE_STORE";

QString Padded(const char* text)
{
    return QString::fromLatin1(text).leftJustified(kCartDescriptionLength);
}

// Every file of the cart (its stem's files, its recording note) and the part list, with its bytes
// and modification time.
std::map<QString, QByteArray> CartFiles(const cartstore::CartStoreFixture& store)
{
    std::map<QString, QByteArray> files;
    const QString stem = GetCartStem(kCart);
    QDirIterator it(store.PartFolder(GetCartPart(kCart)), QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        if (!name.startsWith(stem, Qt::CaseInsensitive) && !name.startsWith(QLatin1Char('.') + stem) &&
            path != store.ListPath(GetCartPart(kCart)))
            continue;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files[name] = QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()) + '|' + file.readAll();
    }
    return files;
}

// The child: records into the parent's store until it is killed or told "no" (the recording is
// then thrown away, as a No to the keep question does).
TEST(RecordedElsewhereChild, DISABLED_RecordsUntilTold)
{
    const QString root = qEnvironmentVariable(kRootVariable);
    ASSERT_FALSE(root.isEmpty());
    cartstore::CartStoreFixture store(root);
    ASSERT_TRUE(store.LoadAndConnect());
    GlissRecorder recorder;
    recorder.InitProperties();
    recorder.SetReportErrors(false);
    ConnectRecorderEvents(&recorder);
    RecorderState().Recorder = &recorder;
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    for (int32_t passed = 0; passed < 2000; passed += 50)
        audio::AdvanceManualClock(50);
    std::printf("recorded %.3f\n", double(RecorderState().SecondsRecorded));
    std::fflush(stdout);
    char line[64] = {};
    while (std::fgets(line, sizeof line, stdin) && QByteArray(line).trimmed() != "no") {
    }
    StopRecording(0);
    std::printf("stopped\n");
    std::fflush(stdout);
    RecorderState().Recorder = nullptr;
}

class CartDetailsRecordedElsewhereTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.rig.AddShortCart(kCart, 3.0f);
        w.rig.Store().WriteSideFile(kCart, QStringLiteral(".TXT"), "Notes of the old audio");
        w.rig.Store().WriteSideFile(kCart, QStringLiteral(".RT"), "Radio text of the old audio");
        w.rig.Open();
        ASSERT_EQ(ReadCartRecord(before, kCart), 0);
        oldAudio = audiotest::FileBytes(w.rig.AudioFile(kCart));
    }
    void TearDown() override
    {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
    }

    // Starts the child recording and waits until it says it has recorded.
    void StartChild()
    {
        const QString temporary = testsupport::TestPath(QStringLiteral("child-tmp"));
        ASSERT_TRUE(QDir().mkpath(temporary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_BRIEF"})
            environment.remove(own);
        environment.insert(kRootVariable, w.rig.Store().Root());
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=RecordedElsewhereChild.DISABLED_RecordsUntilTold"});
        ASSERT_TRUE(child.waitForStarted(60000));
        ASSERT_TRUE(WaitForChild("recorded ")) << "the child never said it recorded";
        CartRecord stored;
        ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
        ASSERT_EQ(stored.Description[0].trimmed(), "Currently Recording");
        ASSERT_TRUE(QFileInfo::exists(RecordingNotePath(kCart)));
    }

    bool WaitForChild(const QByteArray& word)
    {
        const QDeadlineTimer giveUp(180000);
        while (!said.contains(word) || !said.endsWith('\n')) {
            if (giveUp.hasExpired() || child.state() == QProcess::NotRunning)
                return false;
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        return true;
    }

    // Opens the window on the cart as a user of this program does (loaded, then activated), tries
    // every command that writes, and closes it. The cart's files must stay as they were.
    void OpenTryAndClose(const std::string& expectedWho)
    {
        const std::map<QString, QByteArray> files = CartFiles(w.rig.Store());
        ASSERT_FALSE(files.empty());
        w.OpenWindow(kCart);
        frmEditHDItem& f = *w.window;
        f.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(f.windowTitle().toStdString(),
                  "Cart Details for Cart 289, using Player 2 (read only: " + expectedWho + ")");
        for (QWidget* command :
             std::initializer_list<QWidget*>{f.cmdOK, f.cmdApply, f.cmdDelete, f.cmdEdit, f.cmdImport, f.cmdRecord,
                                             f.cmdImportPicture, f.cmdImportTransport, f.cmdEraseLastPlays})
            EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
        EXPECT_TRUE(f.cmdCancel->isEnabled());
        EXPECT_EQ(f.txtDescription[1]->text(), "Currently Recording") << "the store's record is shown";

        // Commands reached all the same (a shortcut, the handle) write nothing.
        w.rig.Answers().defaultAnswer = ui::vbYes;
        f.txtDescription[1]->setText(QStringLiteral("Typed meanwhile"));
        f.cmdApply_Click();
        f.cmdOK_Click();
        EXPECT_EQ(f.EditCartNumber(), kCart) << "OK refused: the window stays";
        f.cmdDelete_Click();
        f.cmdRecord_Click();
        f.cmdEraseLastPlays_Click();
        const QString refusal = QStringLiteral("Cart 289 cannot be changed while it is ") +
                                QString::fromStdString(expectedWho) + QStringLiteral(".");
        EXPECT_EQ(w.rig.Answers().BoxTexts().count(refusal), 5) << w.rig.Answers().BoxTexts().join('\n').toStdString();
        EXPECT_EQ(RecorderState().RecordingCart, 0) << "no recording started here";
        f.cmdCancel_Click();
        w.window.reset();
        EXPECT_EQ(CartFiles(w.rig.Store()), files) << "no byte of the cart's files written";
    }

    cartdetailstest::EditorWindowRig w{2};
    CartRecord before;
    QByteArray oldAudio;
    QProcess child;
    QByteArray said;
};

TEST_F(CartDetailsRecordedElsewhereTest, AnotherProgramsLiveRecordingIsShownAndNothingWritten)
{
    StartChild();
    const QString computer = GeneralFunctions::GetComputerName().trimmed();
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    std::string who = "being recorded";
    if (const QString by = stored.Description[1].trimmed(); by.startsWith("By "))
        who += " by " + by.mid(3).toStdString();
    if (!computer.isEmpty())
        who += " on " + computer.toStdString();
    OpenTryAndClose(who);
    EXPECT_FLOAT_EQ(w.Stored(kCart).TotalLength, 0) << "the placeholder has no length while recording";

    // The other program throws its recording away: the cart is as it was, its audio's cart chunk
    // included.
    child.write("no\n");
    ASSERT_TRUE(WaitForChild("stopped"));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_TRUE(audiotest::FileBytes(w.rig.AudioFile(kCart)) == oldAudio) << "the old audio, byte for byte";
    const CartRecord after = w.Stored(kCart);
    EXPECT_EQ(after.Description, before.Description);
    EXPECT_FLOAT_EQ(after.TotalLength, before.TotalLength);
    EXPECT_EQ(after.EndType, before.EndType);
    EXPECT_FALSE(QFileInfo::exists(RecordingNotePath(kCart)));

    // Settled: the window writes again.
    w.OpenWindow(kCart);
    EXPECT_EQ(w.window->windowTitle(), "Cart Details for Cart 289, using Player 2");
    EXPECT_TRUE(w.window->cmdApply->isEnabled());
    EXPECT_TRUE(w.window->cmdOK->isEnabled());
}

TEST_F(CartDetailsRecordedElsewhereTest, ARecordingCutShortOnAnotherComputerIsShownAndNothingWritten)
{
    StartChild();
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000));
    // The note now names another computer: its recording is that computer's to settle.
    const QString notePath = RecordingNotePath(kCart);
    QByteArray note;
    for (const QByteArray& line : audiotest::FileBytes(notePath).split('\n'))
        note += (line.startsWith("computer=") ? QByteArray("computer=another-studio") : line) + '\n';
    {
        QFile file(notePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(note.left(note.size() - 1));
    }
    // A record that names no computer leaves the note to tell it.
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    stored.Description[1] = stored.Description[2] = Padded("");
    ASSERT_EQ(WriteCartRecord(stored, kCart, false, false), 0);
    EXPECT_EQ(RecoverCutRecordings(), 0);
    OpenTryAndClose("being recorded on another-studio");
}

TEST_F(CartDetailsRecordedElsewhereTest, ARecordSayingCurrentlyRecordingIsShownAndNothingWritten)
{
    // Written by a program that leaves no note.
    CartRecord placeholder = BlankCart();
    placeholder.Description = {Padded("Currently Recording"), Padded("By root"), Padded("On studio-2")};
    placeholder.BackColour = 255;
    placeholder.TextColour = 16777215;
    placeholder.TotalLength = placeholder.AudioLength = placeholder.AudioEnd = placeholder.Extro = 0;
    ASSERT_EQ(WriteCartRecord(placeholder, kCart, false, false), 0);
    OpenTryAndClose("being recorded by root on studio-2");
}

} // namespace
