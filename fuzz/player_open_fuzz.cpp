// The player control's open on any file bytes, as a host opens a cart's audio: the open ends in
// its result or its message, and what opened plays to its end (or to a bound) on the null device
// under the manual clock, then closes.
#include "controls/player/GlissPlayer.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/audio/EngineClock.h"
#include "platform/ui/Dialogs.h"

#include <QObject>

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool setUp = [] {
        qputenv("SONAVEL_AUDIO_DEVICES", "null");
        audio::UseManualClock(true);
        ui::SetUnattended(true); // boxes answer themselves
        return true;
    }();
    (void)setUp;
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.wav"), data, size);
    if (path.isEmpty())
        return 0;
    GlissPlayer player;
    player.InitProperties();
    player.SetReportErrors(false);
    bool ended = false;
    QObject::connect(&player, &GlissPlayer::AudioEndReached, [&] { ended = true; });
    if (player.OpenAudio(path) == 0) {
        audio::DeliverEngineNotices();
        player.PlayAudio();
        // An input of at most 16 KiB holds less than 20 seconds of audio at 8000 Hz.
        for (int step = 0; step < 400 && !ended; ++step)
            audio::AdvanceManualClock(50);
    }
    player.CloseAudio();
    fuzzsupport::ResetHolders();
    return 0;
}
