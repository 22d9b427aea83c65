// Day play logs: any bytes as a day's .PLY file, read as whole 512-byte records (a trailing part
// record left out), and each 512-byte block decoded alone. A record holds only finite times,
// lengths and references, and encodes back to the same bytes where its fields are finite.
#include "app/playout/PlayLogRecord.h"
#include "fuzz/support/FuzzSupport.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("LOGS/20260304.PLY"), data, size);
    if (path.isEmpty())
        return 0;
    std::vector<Belvora_PlayLog::PlayLogRecord> plays;
    if (Belvora_PlayLog::ReadPlayLog(path, plays) != 0 || plays.size() != size / 512)
        std::abort();
    for (const Belvora_PlayLog::PlayLogRecord& play : plays) {
        if (!std::isfinite(play.StartTimeOfDay) || !std::isfinite(play.SecondsPlayed) ||
            !std::isfinite(play.MazzleReference))
            std::abort();
        play.CartNumber();
        play.PlayDay();
        play.PlayReferenceNumber();
        play.HardwareLinesText();
        play.UserName();
        if (Belvora_PlayLog::PlayLogRecord::Decode(play.Encode()).Encode() != play.Encode())
            std::abort();
    }
    return 0;
}
