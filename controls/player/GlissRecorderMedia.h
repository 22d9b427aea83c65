#pragma once
// The file side of a GlissRecorder: the recording file and its chunk records, the file's format
// record, the two conversion streams and the recorder's own buffer for converted audio.

#include "controls/player/GlissPlayer.h" // the library's title and caller record
#include "controls/player/GlissRecorder.h"

#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveFormat.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct GlissRecorder::Media {
    std::unique_ptr<audio::RiffFile> file;
    audio::MmioInfo mmioInf;
    audio::ChunkInfo RiffChunk;
    audio::ChunkInfo DataChunk;
    audio::WaveFormat FileFormat;
    audio::WaveFormat PCMFormat;
    audio::WaveFormat LinearFormat;
    // The file's complete format record (at least 18 bytes); empty when none.
    QByteArray FormatMemory;
    MultimediaAPI::ConversionStream CompressionStream;
    MultimediaAPI::ConversionStream RateConversionStream;
    // Converted audio: the engine's buffer is copied here and converted in place, so nothing is
    // written past the engine's buffer whatever the conversion makes of it. Sized at set-up.
    std::vector<uint8_t> Converted;
    // Audio has gone into the streams since they were opened (so they may hold some at the end).
    bool Fed = false;
    // The file position up to which the chunk sizes in the header were last written.
    int64_t SizesWrittenAt = 0;
    // The local path of the file being written and its folder, where the working file is made.
    QString localPath;
    QString folder;

    bool FileOpen() const { return file != nullptr; }
};
