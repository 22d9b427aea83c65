// A WAV file opened as the copy's source: any bytes as a file opened, measured and copied (the
// whole of it and a range) to 16-bit PCM and to Layer II, and joined into one file. Every call
// ends with its code, no file but the destinations is written, and a source is never changed.
#include "app/audio/clsCopyAudioFile.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ui::SetUnattended(true);
    const QString path = fuzzsupport::WriteInput(QStringLiteral("source.wav"), data, size);
    if (path.isEmpty())
        return 0;
    const QString folder = fuzzsupport::FreshFolder(QStringLiteral("out"));
    clsCopyAudioFile::WaveFileInfo info;
    if (clsCopyAudioFile::OpenSourceWaveFile(path, info)) {
        if (info.dataSize < 0 || info.dataSize > static_cast<int64_t>(size) || info.blocks < 0)
            std::abort();
    }
    info = clsCopyAudioFile::WaveFileInfo{};

    clsCopyAudioFile copy;
    QString description;
    double start = -1;
    double end = -1;
    copy.CopyAudioFile(path, folder + QStringLiteral("/pcm.wav"), 22050, 1, 1, start, end, description);
    start = 0.01;
    end = -1;
    copy.NormaliseAudio = true;
    copy.NormalisePercentage = 90;
    copy.AutoTop = true;
    copy.AutoTopThreshold = 3;
    copy.CopyAudioFile(path, folder + QStringLiteral("/mp2.wav"), 32000, -1, 0x50, start, end, description);
    if (copy.CreateAudioFile(folder + QStringLiteral("/joined.wav"), 22050, 2, 0x55) == 0) {
        start = -1;
        end = -1;
        copy.AddAudioFile(path, start, end);
        copy.FinishDestAudioFile();
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly) || source.readAll() != fuzzsupport::Bytes(data, size))
        std::abort();
    return 0;
}
