// The player control's open on any file bytes, as a host opens a cart's audio: the open ends in
// its result or its message, and what opened plays to its end (or to a bound) on the null device
// under the manual clock, then closes.
#include "controls/player/GlissPlayer.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/audio/EngineClock.h"
#include "platform/ui/Dialogs.h"

#include <QObject>

SONAVEL_FUZZ_APPLICATION(Widgets)

namespace {

// Answers every box OK, as a user would, without showing it.
class OkAnswerer : public ui::Answerer {
public:
    int msgBox(const QString&, int, const QString&) override { return ui::vbOK; }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OkAnswerer answerer;
    qputenv("SONAVEL_AUDIO_DEVICES", "null");
    audio::UseManualClock(true);
    ui::SetAnswerer(&answerer);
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
        // 20 s: past the longest audio an input of 16 KiB holds (16 s of 8 kbit/s MPEG).
        for (int step = 0; step < 400 && !ended; ++step)
            audio::AdvanceManualClock(50);
    }
    player.CloseAudio();
    fuzzsupport::ResetHolders();
    return 0;
}
