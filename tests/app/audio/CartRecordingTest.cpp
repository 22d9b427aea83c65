// Recording into a cart of a generated cart store with the real recorder on the null device and
// the manual clock: kept (the cart chunk read by sndfile-info, the length by soxi), thrown away
// (the old audio compared with cmp, the old record read back by the store's reader), refused, and
// recorded locally for a cart folder on the network, moved there at the stop or kept when the move
// fails.

#include "tests/app/audio/CartPlayerRig.h"

#include "app/audio/clsCopyAudioFile.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/RiffFaults.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

// Takes one cart through a whole recording: StartRecording marks its record as being recorded, the
// manual clock feeds the recorder, and StopRecording settles the result by its mode, where 0
// throws away, 1 keeps and 2 asks. Until the stop, the cart's old audio must stay untouched on
// disk, which is what lets a discard or a failure put everything back. The fixture takes a picture
// of record and audio before each test for that comparison. RecorderState, the audio host and the
// drive folders are global, so they are unlinked or cleared afterwards.
constexpr int32_t kCart = 60;

class CartRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kCart, 3.0f);
        // The link, notes and MP3 give the cart side files, which a kept recording must clear and
        // a discarded one must leave.
        rig.Store().WriteSideFile(kCart, QStringLiteral(".FLK"), "C:\\Audio\\linked.wav\r\n");
        rig.Store().WriteSideFile(kCart, QStringLiteral(".TXT"), "notes");
        rig.Store().WriteSideFile(kCart, QStringLiteral(".MP3"), "old compressed audio");
        rig.Open();
        recorder = std::make_unique<GlissRecorder>();
        recorder->InitProperties();
        recorder->SetReportErrors(false);
        ConnectRecorderEvents(recorder.get());
        // These tests do not run InitialiseAudio, so the recorder is linked by hand; with no
        // recorder here StartRecording refuses.
        RecorderState().Recorder = recorder.get();
        // Read after Open, when the part lists are written and the settings loaded; this is the
        // state a discard has to restore.
        ASSERT_EQ(ReadCartRecord(before, kCart), 0);
        audioBefore = audiotest::FileBytes(rig.AudioFile(kCart));
        // An empty picture would equal any other empty read, and the later comparisons would prove
        // nothing.
        ASSERT_FALSE(audioBefore.isEmpty());
    }
    void TearDown() override
    {
        // The global pointer goes first, so that it never points at a destroyed recorder.
        RecorderState().Recorder = nullptr;
        recorder.reset();
        // Also undoes the Z: mapping of the network tests below, which have no TearDown of their
        // own.
        paths::ClearDriveFolders();
    }

    // Records about `ms` milliseconds.
    void Record(int32_t ms) { rig.Advance(ms); }

    CartRecord Stored() const
    {
        CartRecord record;
        // EXPECT, not ASSERT, because a fatal assertion can only be used in a function returning
        // void. After a failed read the caller still gets a record, with the failure noted.
        EXPECT_EQ(ReadCartRecord(record, kCart), 0);
        return record;
    }

    QStringList StemFiles()
    {
        // Sorted by name so that two lists can be compared directly. Hidden files are not listed,
        // so a test that must see those lists the folder itself.
        return QDir(rig.Store().PartFolder(1)).entryList({GetCartStem(kCart) + "*"}, QDir::Files, QDir::Name);
    }

    bool SameAudioAsBefore(const QString& saved)
    {
        int rc = -1;
        audiotest::Tool(QStringLiteral("cmp"), {saved, rig.AudioFile(kCart)}, &rc);
        // cmp ends with 0 only for identical files; a difference gives 1 and an unreadable file
        // more than that, so both count as not the same.
        return rc == 0;
    }

    PlayerRig rig{1};
    std::unique_ptr<GlissRecorder> recorder;
    CartRecord before;
    QByteArray audioBefore;
};

TEST_F(CartRecordingTest, WhileRecordingTheCartKeepsItsAudioAndFiles)
{
    const QStringList files = StemFiles();
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    // A log line is code, player and info: armed is 55, the recorder has no player so 0, and the
    // info is cart 60.
    EXPECT_EQ(rig.Log().Of(pnRecorderArmed), QStringList({"55 0 60"}));
    Record(500);
    EXPECT_EQ(RecorderState().RecordingCart, kCart);
    EXPECT_EQ(RecorderState().RecorderStatus, rsRecording);
    EXPECT_NE(RecorderState().RecordingStart.day, 0);
    // Well under the 500 ms that passed, because sound arrives in blocks and the last one may not
    // be counted yet.
    EXPECT_GT(RecorderState().SecondsRecorded, 0.2f);
    EXPECT_FALSE(rig.Log().Of(pnRecorderPosition).isEmpty());
    EXPECT_EQ(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore) << "the old audio and its chunk stay";
    // Asks only that each old file is still there, so extra files the recording makes under the
    // same stem do not fail it.
    for (const QString& file : files)
        EXPECT_TRUE(StemFiles().contains(file)) << file.toStdString();
    const CartRecord stored = Stored();
    EXPECT_EQ(stored.Description[0].trimmed(), "Currently Recording");
    EXPECT_EQ(stored.BackColour, 255);
    EXPECT_EQ(stored.TextColour, 16777215);
    // What the store says to its other readers while recording: no length (the recorder's figure
    // of recorded plus disk time left is no file's length).
    EXPECT_FLOAT_EQ(stored.TotalLength, 0);
    EXPECT_FLOAT_EQ(stored.AudioLength, 0);
    EXPECT_TRUE(stored.Description[2].trimmed().isEmpty() || stored.Description[2].startsWith("On "));
    EXPECT_FALSE(StartRecording(kCart + 1, 44100, 2, 1, 0, 0)) << "one recording at a time";
    EXPECT_TRUE(PauseRecording());
    EXPECT_EQ(rig.Log().Of(pnRecordingPaused), QStringList({"71 0 0"}));
    // Copied before the resume: the start time belongs to the whole recording and must not move
    // when a pause ends.
    const auto firstStart = RecorderState().RecordingStart;
    EXPECT_TRUE(ResumeRecording());
    Record(200);
    EXPECT_EQ(RecorderState().RecordingStart.day, firstStart.day);
    EXPECT_FLOAT_EQ(RecorderState().RecordingStart.seconds, firstStart.seconds);
    // Mode 0 throws the recording away, so none is still open when TearDown unlinks the recorder.
    StopRecording(0);
}

TEST_F(CartRecordingTest, AKeptRecordingReplacesTheAudioAndClearsTheRest)
{
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    Record(1500);
    // Emptied so that the closing notice counted below comes from the stop alone.
    rig.Log().Lines.clear();
    EXPECT_TRUE(StopRecording(1));
    EXPECT_EQ(rig.Log().Of(pnRecordingClosed), QStringList({"48 0 60"}));
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    EXPECT_EQ(RecorderState().LastRecordedCart, kCart);
    EXPECT_GT(RecorderState().LastRecordedLength, 1.0f);
    EXPECT_EQ(StemFiles(), QStringList({GetCartStem(kCart) + ".WAV"})) << "the side files, link and MP3 went";

    const QString audio = rig.AudioFile(kCart);
    bool ok = false;
    // soxi gives a length measured apart from the store's code. If the tool fails its output is no
    // number, and ok stops the test before 0 is taken for a length.
    const double seconds = audiotest::Tool(QStringLiteral("soxi"), {"-D", audio}).trimmed().toDouble(&ok);
    ASSERT_TRUE(ok);
    const CartRecord stored = Stored();
    // Length, end and total all equal the file's length, so the recording is used from its first
    // second to its last and nothing of the old 3 second cart's marks remains.
    EXPECT_NEAR(stored.AudioLength, seconds, 0.01);
    EXPECT_NEAR(stored.AudioEnd, seconds, 0.01);
    EXPECT_NEAR(stored.TotalLength, seconds, 0.01);
    EXPECT_EQ(stored.Description[0].trimmed(), "New Audio Recorded");
    EXPECT_EQ(stored.BackColour, WendralSettings().EmptyCartBackColor);
    const QString info = audiotest::Tool(QStringLiteral("sndfile-info"), {"--cart", audio});
    EXPECT_TRUE(info.contains("New Audio Recorded")) << info.toStdString();
}

TEST_F(CartRecordingTest, AKeptMpegRecordingCarriesItsCartChunk)
{
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 0x55, 0, 0)); // MPEG Layer III
    Record(1500);
    EXPECT_TRUE(StopRecording(1));
    // The script sits beside the test program and prints the file's chunks as JSON.
    const QString reader = QCoreApplication::applicationDirPath() + "/wavchunks.py";
    const QString json = audiotest::Tool(QStringLiteral("python3"), {reader, "read", rig.AudioFile(kCart)});
    const QJsonObject file = QJsonDocument::fromJson(json.toUtf8()).object();
    const QJsonObject fields = file["cart"].toObject()["fields"].toObject();
    // Qt gives an empty string for a key that is not there, so a failed script or an absent chunk
    // shows up here as a wrong title.
    EXPECT_EQ(fields["Title"].toString().trimmed(), "New Audio Recorded") << json.toStdString();
    EXPECT_GT(Stored().AudioLength, 1.0f);
}

TEST_F(CartRecordingTest, ARetitledCartKeepsTheRecordingTextsAndColours)
{
    // Half the usual rate and one channel, so the rate read at the end shows that the request
    // reached the file.
    ASSERT_TRUE(StartRecording(kCart, 22050, 1, 1, 0, 0));
    Record(600);
    CartRecord retitled = Stored();
    // Padded to 50 characters, the fixed width of the description field.
    retitled.Description[0] = QStringLiteral("Changed meanwhile").leftJustified(50);
    ASSERT_EQ(WriteCartRecord(retitled, kCart, false, false), 0);
    EXPECT_TRUE(StopRecording(1));
    const CartRecord stored = Stored();
    // The stop writes the new title and the normal colours only when the stored title is still the
    // recording's own. Here it was changed, so those are skipped; the record ends with the
    // recording's title and colours, and the text written meanwhile does not survive either.
    EXPECT_EQ(stored.Description[0].trimmed(), "Currently Recording");
    EXPECT_EQ(stored.BackColour, 255);
    EXPECT_EQ(stored.TextColour, 16777215);
    EXPECT_EQ(audiotest::Tool(QStringLiteral("soxi"), {"-r", rig.AudioFile(kCart)}).trimmed(), "22050");
}

TEST_F(CartRecordingTest, ARecordingThrownAwayPutsTheCartBack)
{
    const QString saved = testsupport::TestPath("before.wav");
    ASSERT_TRUE(QFile::copy(rig.AudioFile(kCart), saved));
    // The stored record as the part list holds it, read without the store's routines.
    const auto rawRecord = [this] {
        // Records have a fixed length and cart numbers start at 1, so cart 60 begins after 59
        // records. Comparing raw bytes also covers padding and anything the store's reader does
        // not hand out.
        return audiotest::FileBytes(rig.Store().ListPath(1))
            .mid((kCart - 1) * kCartFileRecordLength, kCartFileRecordLength);
    };
    const QByteArray recordBefore = rawRecord();
    const QStringList files = StemFiles();
    struct Case {
        int16_t mode;
        int answer;
    };
    // Mode 0 discards without asking and mode 2 after a No. The second round records into the cart
    // the first one restored, so it also shows that a discard leaves the cart ready for use.
    for (Case c : {Case{0, 0}, Case{2, ui::vbNo}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
        Record(500);
        // Queued only when a question will come; an answer nobody asks for would wait in the queue
        // for some later box.
        if (c.mode == 2)
            rig.Answers().answers << c.answer;
        rig.Log().Lines.clear();
        EXPECT_FALSE(StopRecording(c.mode));
        EXPECT_EQ(rig.Log().Of(pnRecordingClosed), QStringList({"48 0 60"}));
        // A length of -1 says that the last recording was not kept, which 0 could not tell from a
        // very short one.
        EXPECT_FLOAT_EQ(RecorderState().LastRecordedLength, -1.0f);
        EXPECT_TRUE(SameAudioAsBefore(saved));
        EXPECT_EQ(StemFiles(), files);
        const CartRecord stored = Stored();
        EXPECT_EQ(stored.Description, before.Description);
        EXPECT_FLOAT_EQ(stored.AudioLength, before.AudioLength);
        EXPECT_EQ(stored.BackColour, before.BackColour);
        EXPECT_EQ(rawRecord().toHex(), recordBefore.toHex());
    }
    // One box after both rounds proves that mode 0 asked nothing.
    ASSERT_EQ(rig.Answers().BoxTexts().size(), 1);
    EXPECT_EQ(rig.Answers().BoxTexts().first(), "Do you want to save the audio you have recorded into Cart 60?");
}

// The disk under the cart store fills from a chosen byte of the working file on: the stop finds
// it (the file's buffer cannot be written back), or the recording does (the header's update every
// 2 s), and then stops by itself, the strip saying why, before the question. Yes keeps the audio on
// disk under a header that says so, as the store's import would take it, with one message that
// tells how much was kept.
TEST_F(CartRecordingTest, YesAfterTheDiskFilledKeepsTheAudioOnDisk)
{
    // The fault switch exists only in builds configured for it; without it the disk would never
    // fill and the test would fail for the wrong reason.
    if (!audio::riffaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    const QString question = QStringLiteral("Do you want to save the audio you have recorded into Cart 60?");
    const QString kept = QStringLiteral(
        "The disk filled while recording into Cart 60: the first 1.0 seconds of the recording were kept.");
    struct Case {
        const char* name;
        int32_t ms;
        bool stopsItself;
        QStringList boxes;
    };
    // 1500 ms ends before the first header update at 2 s, so only the stop can meet the full disk.
    // 3000 ms passes that update, so the recording meets it first and ends without a StopRecording
    // call.
    const std::vector<Case> cases = {
        {"full at the stop", 1500, false, {question, kept}},
        {"full while recording", 3000, true, {"Failed to write data during 'WriteAudioData'", question, kept}},
    };
    // 12 bytes of RIFF form, 24 of the format chunk, 2056 of the cart chunk and 8 of the data
    // chunk's head make 2100.
    constexpr int64_t kHeader = 2100;   // RIFF, "fmt " of 16, the 2048-byte cart chunk, "data"
    // 44100 frames of 2 channels at 2 bytes each.
    constexpr int64_t kSecond = 176400; // of 44.1 kHz 16-bit stereo
    recorder->SetReportErrors(true);    // as the program's recorder has it
    // Matched by text and not queued, because the second case shows an error box before the
    // question and a queued answer would go to the wrong box.
    rig.Answers().AnswerBoxesContaining(QStringLiteral("Do you want to save the audio"), ui::vbYes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString stoppedWhy;
        AudioHost host = CurrentAudioHost();
        host.RecordingStopped = [&stoppedWhy](const QString& why) { stoppedWhy = why; };
        SetAudioHost(host);
        ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
        // The disk ends at byte 178503: header, one second and 3 bytes. A frame takes 4, so the
        // tail is less than a frame and must be dropped, which leaves exactly 1.0 seconds. It is
        // set after the start so that creating the file does not fail.
        audio::riffaults::SetDiskFullFrom(kHeader + kSecond + 3);
        // Drops the boxes of the round before, since the list is compared whole.
        rig.Answers().Forget();
        Record(c.ms);
        if (c.stopsItself) {
            EXPECT_EQ(RecorderState().RecordingCart, 0) << "the recording stopped at the failed write";
            EXPECT_EQ(stoppedWhy, "The recorder stopped recording cart 60: the disk is full");
        } else {
            EXPECT_TRUE(stoppedWhy.isEmpty());
            EXPECT_TRUE(StopRecording(2));
        }
        // Lifted before the results are read and before the next round starts on the same cart.
        audio::riffaults::SetDiskFullFrom(-1);
        // The callback refers to a string local to this round, so it must not stay in the host
        // after the round ends.
        host.RecordingStopped = nullptr;
        SetAudioHost(host);
        EXPECT_EQ(rig.Answers().BoxTexts(), c.boxes);

        EXPECT_EQ(RecorderState().LastRecordedCart, kCart);
        EXPECT_FLOAT_EQ(RecorderState().LastRecordedLength, 1.0f);
        const CartRecord stored = Stored();
        EXPECT_EQ(stored.Description[0].trimmed(), "New Audio Recorded");
        EXPECT_FLOAT_EQ(stored.AudioLength, 1.0f);
        EXPECT_EQ(StemFiles(), QStringList({GetCartStem(kCart) + ".WAV"})) << "no working file is left";
        const QString audio = rig.AudioFile(kCart);
        const QString info = audiotest::Tool(QStringLiteral("sndfile-info"), {audio});
        // The data chunk must be one whole second; the words "should be" are how sndfile-info
        // reports a size in the header that does not fit the file.
        EXPECT_TRUE(info.contains("data : " + QString::number(kSecond))) << info.toStdString();
        EXPECT_FALSE(info.contains("should be")) << info.toStdString();
        clsCopyAudioFile reader;
        // Starts as true so that the false expected below has to come from the call.
        bool cutShort = true;
        EXPECT_EQ(reader.CheckSourceAudio(audio, cutShort), 0);
        EXPECT_FALSE(cutShort);
    }
}

TEST_F(CartRecordingTest, AKeptRecordingThatCannotBePutInPlaceIsToldAndLeftWhereItIs)
{
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    // Asked while the recorder is open, since the message and the clean-up need the name after the
    // stop.
    const QString working = recorder->TempFileName();
    Record(500);
    // A folder that is not empty took the place of the cart's audio meanwhile: the rename fails.
    const QString audio = rig.AudioFile(kCart);
    // The file has to go first, because a folder cannot be made under a name a file holds. A file
    // cannot be renamed over a folder, so putting the recording in place is sure to fail.
    ASSERT_TRUE(QFile::remove(audio));
    ASSERT_TRUE(QDir().mkpath(audio + "/inside"));
    rig.Answers().Forget();
    EXPECT_FALSE(StopRecording(1));
    EXPECT_EQ(rig.Answers().BoxTexts(),
              QStringList({"The audio recorded into Cart 60 could not be put in place (Path/File access error); it is "
                           "kept in " +
                           working}));
    // 44 bytes is a plain PCM WAV header with no sound after it.
    EXPECT_GT(audiotest::FileBytes(working).size(), 44) << "the recording is not removed";
    EXPECT_FLOAT_EQ(RecorderState().LastRecordedLength, -1.0f);
    // The record goes back although the audio stays aside: the cart must not claim a recording it
    // does not hold.
    EXPECT_EQ(Stored().Description, before.Description);
    QDir(audio).removeRecursively();
    QFile::remove(working);
}

TEST_F(CartRecordingTest, RefusedStartsChangeNothing)
{
    struct Case {
        const char* name;
        int32_t cart;
        int32_t rate;
        int16_t channels;
    };
    // The odd values, 48001 and 2501, lie just past the highest rate and cart number accepted;
    // every other field in those rows is valid, so each row fails for one reason only.
    const std::vector<Case> cases = {
        {"rate 0", kCart, 0, 2},
        {"rate 48001", kCart, 48001, 2},
        {"3 channels", kCart, 44100, 3},
        {"0 channels", kCart, 44100, 0},
        {"cart 0", 0, 44100, 2},
        {"cart beyond", 2501, 44100, 2},
        {"negative rate", kCart, -44100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StartRecording(c.cart, c.rate, c.channels, 1, 0, 0));
    }
    // With no recorder linked all four operations must return false and not use the empty pointer.
    RecorderState().Recorder = nullptr;
    EXPECT_FALSE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    EXPECT_FALSE(StopRecording(1));
    EXPECT_FALSE(PauseRecording());
    EXPECT_FALSE(ResumeRecording());
    RecorderState().Recorder = recorder.get();
    EXPECT_FALSE(StopRecording(1)) << "nothing open";
    // Rate, channels and cart are all valid here, so the refusal comes from the format; the checks
    // below show that cart, log and state are still as they were.
    EXPECT_FALSE(StartRecording(kCart, 44100, 2, 999, 0, 0)) << "a format the recorder cannot write";
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore);
    EXPECT_TRUE(rig.Log().Of(pnRecorderArmed).isEmpty());
    EXPECT_TRUE(rig.Log().Of(pnRecordingClosed).isEmpty());
}

// A recording whose note cannot be written is refused before the cart says it is being recorded:
// here another computer's recording of the cart, cut short and not settled, left its note.
TEST_F(CartRecordingTest, AStartOverAnUnsettledRecordingIsRefusedAndChangesNothing)
{
    QLabel statusLine;
    AudioHost host;
    // The refusal is told on this line, so the host needs a label to write to.
    host.PlayerStatusLine = &statusLine;
    SetAudioHost(host);
    const QString notePath = RecordingNotePath(kCart);
    const QByteArray note = "Sonavel recording note 1\ncart=60\ncomputer=another-studio\n";
    {
        // The braces close the file, so the note is on disk before StartRecording looks for it.
        QFile file(notePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(note);
    }
    const QStringList files = StemFiles();
    // Hidden files are included so that a working file left under a dot name would be noticed;
    // StemFiles would pass over it.
    const QStringList folder = QDir(rig.Store().PartFolder(1)).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    EXPECT_FALSE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    EXPECT_EQ(statusLine.text(), "Cart 60 cannot be recorded: a recording of it is not settled");
    EXPECT_EQ(RecorderState().RecordingCart, 0);
    EXPECT_EQ(RecorderState().RecorderStatus, rsClosed);
    // The state and the recorder itself are both checked: a recorder left open would block the
    // next start even with the state closed.
    EXPECT_EQ(recorder->Status(), ersClosed);
    EXPECT_EQ(Stored(), before) << "the record is not the recording's";
    EXPECT_EQ(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore);
    EXPECT_EQ(StemFiles(), files);
    EXPECT_EQ(QDir(rig.Store().PartFolder(1)).entryList(QDir::Files | QDir::Hidden, QDir::Name), folder)
        << "no working file left";
    EXPECT_EQ(audiotest::FileBytes(notePath), note) << "the other recording's note stays";
    EXPECT_TRUE(rig.Log().Of(pnRecorderArmed).isEmpty());
    // The label is local to this test, so the host must let go of it before it is destroyed.
    SetAudioHost(AudioHost());
}

// The cart folder on drive Z:, which the platform reports as a network drive.
class NetworkRecordingTest : public CartRecordingTest {
protected:
    // The base runs first because the store has to be open, and its first picture taken, before
    // the part moves to Z:. Mapping the letter to the store's root keeps the files where they are
    // and changes only how the part's folder is spelled. Recording locally then takes both the
    // setting and a drive letter listed as remote.
    void SetUp() override
    {
        CartRecordingTest::SetUp();
        ASSERT_TRUE(paths::SetDriveFolder(QStringLiteral("Z"), rig.Store().Root()));
        WendralParts()[1].Folder = QStringLiteral("Z:\\part1");
        SetRemoteDriveLetters([] { return QStringLiteral("Z"); });
        WendralSettings().RecordLocal = 1;
    }
};

TEST_F(NetworkRecordingTest, ALocalRecordingIsMovedToTheNetworkAtTheStop)
{
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    EXPECT_TRUE(RecorderState().RecordLocally);
    // Turned into a real path before the stop, so that the file can still be looked for once the
    // recording is closed.
    const QString temporary = paths::ToLocal(RecorderState().RecordFile);
    EXPECT_FALSE(temporary.startsWith(rig.Store().Root())) << "a private local file";
    Record(1000);
    EXPECT_EQ(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore);
    EXPECT_TRUE(StopRecording(1));
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_GT(Stored().AudioLength, 0.5f);
    EXPECT_NE(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore);
}

TEST_F(NetworkRecordingTest, AFailedMoveKeepsTheRecordingAndPutsTheRecordBack)
{
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    const QString temporary = paths::ToLocal(RecorderState().RecordFile);
    Record(800);
    // Taken away only after the recording has started, so that the move at the stop is the one
    // step that fails.
    paths::SetDriveFolder(QStringLiteral("Z"), QString()); // the share goes away
    EXPECT_FALSE(StopRecording(1));
    EXPECT_TRUE(QFile::exists(temporary)) << "the recording is kept where it was made";
    EXPECT_GT(QFileInfo(temporary).size(), 44);
    EXPECT_FLOAT_EQ(RecorderState().LastRecordedLength, -1.0f);
    EXPECT_EQ(Stored().Description, before.Description);
    EXPECT_EQ(audiotest::FileBytes(rig.AudioFile(kCart)), audioBefore);
    // The stop leaves this file on purpose, so the test has to remove it.
    QFile::remove(temporary);
}

TEST_F(NetworkRecordingTest, ALocalFolderIsRecordedDirectly)
{
    // Only Y is remote now, so Z: counts as a local folder. RecordLocal is still 1, which shows
    // that the setting alone does not send the recording elsewhere.
    SetRemoteDriveLetters([] { return QStringLiteral("Y"); });
    ASSERT_TRUE(StartRecording(kCart, 44100, 2, 1, 0, 0));
    EXPECT_FALSE(RecorderState().RecordLocally);
    EXPECT_EQ(RecorderState().RecordFile, GetCartAudioFileName(kCart, false));
    StopRecording(0);
    // A server path counts as network without any drive letter, and a plain local path does not.
    EXPECT_TRUE(IsNetworkPath(QStringLiteral("\\\\server\\share\\x.wav")));
    EXPECT_FALSE(IsNetworkPath(QStringLiteral("/local/x.wav")));
}

} // namespace
