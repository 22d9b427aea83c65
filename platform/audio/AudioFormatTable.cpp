#include "platform/audio/AudioFormatTable.h"

namespace audio {

class StreamPipeline {
public:
    WaveFormat source;
    WaveFormat dest;
};

int32_t GetFormatTagDetails(uint16_t, FormatTagDetails&)
{
    return ACMERR_NOTPOSSIBLE;
}

int32_t SuggestFormat(const uint8_t*, size_t, uint8_t*, size_t, uint32_t)
{
    return ACMERR_NOTPOSSIBLE;
}

int32_t SuggestFormat(const WaveFormat&, uint16_t, uint16_t, uint32_t, QByteArray&)
{
    return ACMERR_NOTPOSSIBLE;
}

int32_t GetFormatDetails(const uint8_t*, size_t, QString&)
{
    return ACMERR_NOTPOSSIBLE;
}

uint32_t SuggestedBitRate(uint16_t, uint32_t, uint16_t)
{
    return 0;
}

AudioStream::AudioStream(std::unique_ptr<StreamPipeline> pipeline) : pipeline_(std::move(pipeline))
{
}
AudioStream::~AudioStream() = default;

int32_t AudioStream::Open(const uint8_t*, size_t, const uint8_t*, size_t, std::unique_ptr<AudioStream>& stream)
{
    stream.reset();
    return ACMERR_NOTPOSSIBLE;
}

int32_t AudioStream::DestinationSize(uint32_t, uint32_t& destBytes) const
{
    destBytes = 0;
    return ACMERR_NOTPOSSIBLE;
}

int32_t AudioStream::Convert(const uint8_t*, size_t, size_t& sourceUsed, uint8_t*, size_t, size_t& destUsed, uint32_t)
{
    sourceUsed = destUsed = 0;
    return ACMERR_NOTPOSSIBLE;
}

int32_t AudioStream::Finish(uint8_t*, size_t, size_t& destUsed)
{
    destUsed = 0;
    return 0;
}

void AudioStream::Reset()
{
}

size_t AudioStream::HeldBytes() const
{
    return 0;
}

const WaveFormat& AudioStream::SourceFormat() const
{
    return pipeline_->source;
}

const WaveFormat& AudioStream::DestFormat() const
{
    return pipeline_->dest;
}

} // namespace audio
