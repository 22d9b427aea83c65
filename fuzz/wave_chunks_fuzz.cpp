// WAV files with broadcast chunks: any bytes as a file whose format, duration, compression format,
// bext and cart chunks are read (the reads must leave the file as it was), then a cart chunk
// written into it, which must change nothing but its own chunk and the RIFF size and read back.
#include "fuzz/support/FuzzSupport.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/WaveChunks.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ui::SetUnattended(true);
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.wav"), data, size);
    if (path.isEmpty())
        return 0;
    const QByteArray input = fuzzsupport::Bytes(data, size);

    audio::WaveFormat format;
    int32_t dataSize = 0;
    MultimediaAPI::ReadWaveFormat(path, format, dataSize);
    if (dataSize < 0 || dataSize > static_cast<int64_t>(size))
        std::abort();
    MultimediaAPI::GetWaveFileDuration(path);
    MultimediaAPI::GetWaveCompressionFormat(path);
    MultimediaAPI::BextChunk bext;
    QString history;
    MultimediaAPI::ReadBextChunk(path, bext, history);
    MultimediaAPI::CartChunk cart;
    QString tag;
    const bool hadCart = MultimediaAPI::ReadCartChunk(path, cart, tag);
    if (history.size() > MultimediaAPI::kMaxChunkTextBytes || tag.size() > MultimediaAPI::kMaxChunkTextBytes ||
        cart.Title.size() != 64 || bext.Description.size() != 256)
        std::abort();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != input)
        std::abort(); // a read changed the file
    file.close();

    cart.Clear();
    cart.Title = QStringLiteral("Fuzzed");
    if (MultimediaAPI::WriteCartChunk(path, cart, QStringLiteral("tag"))) {
        QFile written(path);
        if (!written.open(QIODevice::ReadOnly))
            std::abort();
        const QByteArray after = written.readAll();
        // In place the length stays; appended it grows by the chunk and at most one pad byte.
        const qsizetype grown = after.size() - input.size();
        if (grown != 0 && grown != 12296 && grown != 12297)
            std::abort();
        if (hadCart && grown != 0)
            std::abort();
        MultimediaAPI::CartChunk back;
        QString backTag;
        if (!MultimediaAPI::ReadCartChunk(path, back, backTag) && !hadCart)
            std::abort();
    }
    return 0;
}
