// The conversion streams' trace lines reach the program's debug trace, nested by their start and
// end lines; the sound libraries' messages reach it in place of standard error.
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/SoundLibraryMessages.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <string>

TEST(MultimediaTrace, StreamLinesGoToTheDebugTrace)
{
    static const QDateTime clock(QDate(2024, 3, 9), QTime(12, 34, 56));
    GeneralFunctions::SetDebugClock([] { return clock; });
    const QString folder = testsupport::TestPath("trace");
    qputenv("SONAVEL_DEBUG_DIR", QFile::encodeName(folder));
    State().DebugLevel = -1;

    MultimediaAPI::ConversionStream stream;
    stream.SourceBufferSize = 100;
    ASSERT_EQ(MultimediaAPI::OpenConversionStream(stream, audio::MakePcmFormat(2, 44100, 16),
                                                  audio::MakePcmFormat(1, 22050, 16)),
              0);
    ASSERT_EQ(MultimediaAPI::CloseConversionStream(stream), 0);

    QFile trace(GeneralFunctions::DebugTraceFile(clock));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = trace.readAll().split('\n');
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "12:34:56 Start OpenConversionStream\r");
    EXPECT_TRUE(lines[1].startsWith("12:34:56     StreamInfo=BufferUsed=0; ")) << lines[1].toStdString();
    EXPECT_TRUE(lines.contains("12:34:56     Alloc Source Buffer        Size: 200\r"));
    EXPECT_TRUE(lines.contains("12:34:56 End OpenConversionStream\r"));
    EXPECT_TRUE(lines.contains("12:34:56 Start CloseConversionStream\r"));
    EXPECT_TRUE(lines.contains("12:34:56 End CloseConversionStream\r"));
    EXPECT_EQ(GeneralFunctions::DebugIndentCount(), 0);
    State().DebugLevel = 0;
}

// ALSA speaks when a device that does not exist is opened, JACK when a client finds no server: each
// line lands in the trace, standard error hears nothing, and the caller still gets its failure.
TEST(MultimediaTrace, SoundLibraryMessagesGoToTheDebugTraceNotStandardError)
{
    static const QDateTime clock(QDate(2024, 3, 9), QTime(12, 34, 56));
    GeneralFunctions::SetDebugClock([] { return clock; });
    qputenv("SONAVEL_DEBUG_DIR", QFile::encodeName(testsupport::TestPath("trace")));
    State().DebugLevel = 5;
    audio::RouteSoundLibraryMessages();

    testing::internal::CaptureStderr();
    snd_pcm_t* pcm = nullptr;
    const int opened = snd_pcm_open(&pcm, "sonavel_no_such_device", SND_PCM_STREAM_PLAYBACK, 0);
    jack_status_t status{};
    jack_client_t* client = jack_client_open("sonavel-test", JackNoStartServer, &status);
    const std::string standardError = testing::internal::GetCapturedStderr();
    EXPECT_LT(opened, 0);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(standardError, "");

    QFile trace(GeneralFunctions::DebugTraceFile(clock));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray lines = trace.readAll();
    EXPECT_TRUE(lines.contains(") Unknown PCM sonavel_no_such_device\r\n")) << lines.toStdString();
    EXPECT_TRUE(lines.startsWith("12:34:56 ALSA lib ")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("\n12:34:56 JACK: jack server is not running or cannot be started\r\n"))
        << lines.toStdString();
    State().DebugLevel = 0;
}
