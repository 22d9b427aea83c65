#include "platform/audio/MultimediaAPI.h"

namespace MultimediaAPI {

namespace {
TraceWriter& Writer()
{
    static TraceWriter writer;
    return writer;
}
} // namespace

TraceWriter SetTraceWriter(TraceWriter writer)
{
    TraceWriter old = std::move(Writer());
    Writer() = std::move(writer);
    return old;
}

int32_t ReadWaveFormat(const QString&, audio::WaveFormat&, int32_t& dataSize)
{
    dataSize = 0;
    return -1;
}

bool GetMultimediaErrorText(int32_t code, QString& text, bool)
{
    text.clear();
    return code != 0;
}

QString PlatformErrorText(int32_t)
{
    return {};
}

int32_t ReportMultimediaError(int32_t code, bool, const QString&, const Caller&)
{
    return code;
}

int32_t OpenConversionStream(ConversionStream&, const uint8_t*, size_t, const uint8_t*, size_t, const Caller&)
{
    return audio::ACMERR_NOTPOSSIBLE;
}

int32_t OpenConversionStream(ConversionStream&, const audio::WaveFormat&, const audio::WaveFormat&, const Caller&)
{
    return audio::ACMERR_NOTPOSSIBLE;
}

int32_t UseConversionStream(ConversionStream&, uint8_t*, int32_t&, int32_t, const Caller&)
{
    return 0;
}

int32_t FinishConversionStream(ConversionStream&, uint8_t*, int32_t& count, int32_t, const Caller&)
{
    count = 0;
    return 0;
}

void ClearConversionStream(ConversionStream& stream)
{
    stream.LeftoverBytes = 0;
}

int32_t CloseConversionStream(ConversionStream&, const Caller&)
{
    return 0;
}

int32_t ScanBufferForSampleAboveThreshold(const uint8_t*, int32_t, int16_t, int16_t)
{
    return -1;
}

QString DescribeConversionStream(const ConversionStream&)
{
    return {};
}

QString DescribeAcmStreamHeader(const AcmStreamHeader&)
{
    return {};
}

} // namespace MultimediaAPI
