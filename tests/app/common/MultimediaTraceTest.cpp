// The conversion streams' trace lines reach the program's debug trace, nested by their start and
// end lines.
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "platform/audio/MultimediaAPI.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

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
