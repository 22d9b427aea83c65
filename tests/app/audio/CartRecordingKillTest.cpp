// A recording cut short: this test program runs again in a child that records into a cart of a
// generated store through the real recorder (null device, manual clock) and is killed with
// SIGKILL mid-recording. The working file left is read by soxi and sndfile-info (when they are
// installed); the cut
// recording is settled by the cart store's recovery: kept (the cart holds what was recorded,
// lengths measured), put back (the old audio and record), or left by an unattended run (nothing
// written, no length read) and by a recording that is still alive or of another computer.

#include "tests/app/audio/CartPlayerRig.h"

#include "app/playout/Belvora_Cart_Recordings.h"
#include "platform/audio/EngineClock.h"
#include "platform/audio/WaveChunks.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

constexpr int32_t kCart = 777;
constexpr int32_t kRecordMs = 5000;
const char* const kRootVariable = "SONAVEL_KILLED_RECORDING_STORE";

bool Have(const char* tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// The sizes of the RIFF form and of its data chunk as the header says; -1 when not found.
struct HeaderSizes {
    qint64 riff = -1;
    qint64 data = -1;
    qint64 dataStart = -1;
};

HeaderSizes SizesOf(const QByteArray& bytes)
{
    HeaderSizes sizes;
    if (bytes.size() < 12 || !bytes.startsWith("RIFF"))
        return sizes;
    sizes.riff = qFromLittleEndian<quint32>(bytes.constData() + 4);
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const qint64 size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (bytes.mid(at, 4) == "data") {
            sizes.data = size;
            sizes.dataStart = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return sizes;
}

double SoxSeconds(const QString& path)
{
    int rc = -1;
    bool ok = false;
    const double seconds = audiotest::Tool(QStringLiteral("soxi"), {"-D", path}, &rc).trimmed().toDouble(&ok);
    return rc == 0 && ok ? seconds : -1;
}

class KilledRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kCart, 2.0f);
        rig.Open();
        ASSERT_EQ(ReadCartRecord(before, kCart), 0);
        saved = testsupport::TestPath(QStringLiteral("before.wav"));
        ASSERT_TRUE(QFile::copy(rig.AudioFile(kCart), saved));
        listBefore = RawRecord();
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
    }

    QByteArray RawRecord()
    {
        return audiotest::FileBytes(rig.Store().ListPath(1))
            .mid((kCart - 1) * kCartFileRecordLength, kCartFileRecordLength);
    }

    // Starts the child recording and waits until it says it has recorded.
    void StartChild()
    {
        const QString temporary = testsupport::TestPath(QStringLiteral("child-tmp"));
        ASSERT_TRUE(QDir().mkpath(temporary));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* own : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_BRIEF"})
            environment.remove(own);
        environment.insert(kRootVariable, rig.Store().Root());
        environment.insert(QStringLiteral("TMPDIR"), temporary); // the child's folders go with the test's
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_also_run_disabled_tests", "--gtest_filter=KilledRecordingChild.DISABLED_RecordsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted(60000));
        const QDeadlineTimer giveUp(180000);
        QByteArray said;
        while (!said.contains("recorded ") || !said.endsWith('\n')) {
            ASSERT_FALSE(giveUp.hasExpired()) << "the child never said it recorded";
            ASSERT_NE(child.state(), QProcess::NotRunning) << "the child ended: " << said.toStdString();
            child.waitForReadyRead(1000);
            said += child.readAllStandardOutput();
        }
        const qsizetype at = said.indexOf("recorded ");
        recorded = said.mid(at + 9).trimmed().split('\n').first().toDouble();
    }

    void KillChild()
    {
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    // The working file the note names.
    QString WorkingFile() const
    {
        const QByteArray note = audiotest::FileBytes(RecordingNotePath(kCart));
        for (const QByteArray& line : note.split('\n'))
            if (line.startsWith("working="))
                return QString::fromUtf8(line.mid(8));
        return {};
    }

    // Records in a child, sees a live recording left alone, kills the child and checks the
    // working file it left.
    void RecordAndKill()
    {
        StartChild();
        ASSERT_GT(recorded, 4.0);
        CartRecord stored;
        ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
        EXPECT_EQ(stored.Description[0].trimmed(), "Currently Recording");
        EXPECT_FLOAT_EQ(stored.TotalLength, 0) << "the store's readers take no length while recording";
        EXPECT_FLOAT_EQ(stored.AudioLength, 0);
        // A recording whose lock is held (the child lives) is left alone.
        EXPECT_EQ(RecoverCutRecordings(), 0);
        EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(RecordingNotePath(kCart)));
        KillChild();

        working = WorkingFile();
        ASSERT_FALSE(working.isEmpty());
        ASSERT_TRUE(QFileInfo::exists(working));
        EXPECT_TRUE(audiotest::FileBytes(rig.AudioFile(kCart)) == audiotest::FileBytes(saved)) << "the old audio stays";
        // The cut working file is a whole WAV of what it holds, at most a couple of seconds short:
        // its header's sizes are those of the file.
        const qint64 fileSize = QFileInfo(working).size();
        const HeaderSizes sizes = SizesOf(audiotest::FileBytes(working));
        EXPECT_EQ(sizes.riff, fileSize - 8) << "the RIFF size is the file's";
        EXPECT_EQ(sizes.data, fileSize - sizes.dataStart) << "the data size is what follows it";
        cutSeconds = MultimediaAPI::GetWaveFileDuration(working);
        EXPECT_GT(cutSeconds, recorded - 2.2) << "recorded " << recorded;
        EXPECT_LE(cutSeconds, recorded + 0.01);
        if (Have("soxi")) {
            EXPECT_NEAR(SoxSeconds(working), cutSeconds, 0.001) << "soxi reads the length";
        }
        if (Have("sndfile-info")) {
            int rc = -1;
            const QString info = audiotest::Tool(QStringLiteral("sndfile-info"), {working}, &rc);
            EXPECT_EQ(rc, 0) << info.toStdString();
            EXPECT_FALSE(info.contains("should be")) << info.toStdString();
        }
    }

    PlayerRig rig{1};
    CartRecord before;
    QString saved;
    QByteArray listBefore;
    QProcess child;
    double recorded = 0;
    double cutSeconds = 0;
    QString working;
};

TEST_F(KilledRecordingTest, KeptTheCartHoldsWhatWasRecorded)
{
    RecordAndKill();
    rig.Answers().answers << ui::vbYes;
    EXPECT_EQ(RecoverCutRecordings(), 1);
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_TRUE(rig.Answers().BoxTexts().first().startsWith("The recording into Cart 777 was cut short"))
        << rig.Answers().BoxTexts().first().toStdString();
    const QString audio = rig.AudioFile(kCart);
    EXPECT_NEAR(MultimediaAPI::GetWaveFileDuration(audio), cutSeconds, 0.001);
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_EQ(stored.Description[0].trimmed(), "New Audio Recorded");
    EXPECT_NEAR(stored.TotalLength, cutSeconds, 0.01);
    EXPECT_NEAR(stored.AudioLength, cutSeconds, 0.01);
    EXPECT_NEAR(stored.Extro, cutSeconds, 0.01);
    if (Have("sndfile-info")) {
        EXPECT_TRUE(audiotest::Tool(QStringLiteral("sndfile-info"), {"--cart", audio}).contains("New Audio Recorded"));
    }
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(QFileInfo::exists(RecordingNotePath(kCart)));
    // Asked once: nothing is left to settle.
    EXPECT_EQ(RecoverCutRecordings(), 0);
    EXPECT_EQ(rig.Answers().BoxTexts().size(), 1);
}

TEST_F(KilledRecordingTest, PutBackTheCartIsAsItWas)
{
    RecordAndKill();
    // A note of another computer, or one naming a file this program does not make, is left alone.
    const QString notePath = RecordingNotePath(kCart);
    const QByteArray note = audiotest::FileBytes(notePath);
    const struct {
        const char* key;
        QByteArray line;
    } strangers[] = {
        {"computer=", "computer=another-studio"},
        {"working=", "working=" + QFile::encodeName(saved)},
        {"working=", "working=" + QFile::encodeName(QFileInfo(working).absolutePath()) + "/../SON0001.WAV"},
    };
    for (const auto& stranger : strangers) {
        QByteArray other;
        for (const QByteArray& line : note.split('\n'))
            other += (line.startsWith(stranger.key) ? stranger.line : line) + '\n';
        {
            QFile file(notePath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(other.left(other.size() - 1));
        }
        EXPECT_EQ(RecoverCutRecordings(), 0) << stranger.line.toStdString();
        EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(working));
        EXPECT_TRUE(QFileInfo::exists(saved));
        EXPECT_TRUE(QFileInfo::exists(notePath));
    }
    {
        QFile file(notePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(note);
    }

    rig.Answers().answers << ui::vbNo;
    EXPECT_EQ(RecoverCutRecordings(), 1);
    EXPECT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_TRUE(audiotest::FileBytes(saved) == audiotest::FileBytes(rig.AudioFile(kCart))) << "the old audio";
    EXPECT_EQ(RawRecord().toHex(), listBefore.toHex()) << "the old record";
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_EQ(stored.Description, before.Description);
    EXPECT_FLOAT_EQ(stored.TotalLength, before.TotalLength);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(QFileInfo::exists(notePath));
}

TEST_F(KilledRecordingTest, AnUnattendedRunWritesNothingAndReadsNoLength)
{
    RecordAndKill();
    // Lengths that no file has, as a window applying its fields during the recording writes them.
    {
        CartRecord lying;
        ASSERT_EQ(ReadCartRecord(lying, kCart), 0);
        lying.TotalLength = lying.AudioLength = lying.AudioEnd = lying.Extro = 12173.943f;
        ASSERT_EQ(WriteCartRecord(lying, kCart, false, false), 0);
    }
    const QByteArray list = audiotest::FileBytes(rig.Store().ListPath(1));
    ui::SetUnattended(true);
    EXPECT_EQ(RecoverCutRecordings(), 0);
    EXPECT_EQ(CutRecordingsLeft(), QList<int32_t>({kCart}));
    EXPECT_EQ(CutRecordingsLeftText(),
              "Carts whose recording was cut short: 777 (left as they are, sent with no length)");
    EXPECT_EQ(audiotest::FileBytes(rig.Store().ListPath(1)), list) << "nothing written in the store";
    EXPECT_TRUE(QFileInfo::exists(working));
    EXPECT_TRUE(QFileInfo::exists(RecordingNotePath(kCart)));
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_FLOAT_EQ(stored.TotalLength, 0);
    EXPECT_FLOAT_EQ(stored.AudioLength, 0);
    EXPECT_FLOAT_EQ(stored.AudioEnd, 0);
    EXPECT_FLOAT_EQ(stored.Extro, 0);
    ui::SetUnattended(false);
    // The next attended open settles it.
    rig.Answers().answers << ui::vbNo;
    EXPECT_EQ(RecoverCutRecordings(), 1);
    EXPECT_TRUE(CutRecordingsLeft().isEmpty());
    EXPECT_EQ(RawRecord().toHex(), listBefore.toHex());
}

// Killed while a kept recording was put in place: the working file is already the cart's audio
// (renamed over it), the record still says "Currently Recording". The keep is finished without
// asking again, with lengths measured from the audio file.
TEST_F(KilledRecordingTest, AKeepCutShortIsFinished)
{
    RecordAndKill();
    ASSERT_EQ(::rename(QFile::encodeName(working).constData(), QFile::encodeName(rig.AudioFile(kCart)).constData()), 0);
    EXPECT_EQ(RecoverCutRecordings(), 1);
    EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty());
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_EQ(stored.Description[0].trimmed(), "New Audio Recorded");
    EXPECT_NEAR(stored.TotalLength, cutSeconds, 0.01);
    EXPECT_NEAR(stored.AudioLength, cutSeconds, 0.01);
    EXPECT_FALSE(QFileInfo::exists(RecordingNotePath(kCart)));
}

// The child: records into the store the parent made until it is killed.
TEST(KilledRecordingChild, DISABLED_RecordsUntilKilled)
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
    for (int32_t passed = 0; passed < kRecordMs; passed += 50)
        audio::AdvanceManualClock(50);
    std::printf("recorded %.3f\n", double(RecorderState().SecondsRecorded));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

} // namespace
