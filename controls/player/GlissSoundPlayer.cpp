/*
 * Keeps one shared player behind a function that plays a path or, given an empty one, closes the
 * audio. The player is made on the first non-empty path and deleted when the application is about
 * to quit or on a holder reset; a later path makes a new one.
 */
#include "controls/player/GlissSoundPlayer.h"

#include "controls/player/GlissPlayer.h"
#include "platform/vbrt/HolderResets.h"

#include <QCoreApplication>
#include <QPointer>

namespace Glissey {

namespace {

// The QPointer turns null if the player is deleted elsewhere, so the tests on it never see a
// dangling pointer.
QPointer<GlissPlayer>& SoundPlayer()
{
    static QPointer<GlissPlayer> player;
    return player;
}

void ReleaseSoundPlayer()
{
    delete SoundPlayer().data();
    SoundPlayer() = nullptr;
}

GlissPlayer* MakeSoundPlayer()
{
    if (!SoundPlayer()) {
        auto* player = new GlissPlayer();
        player->InitProperties();
        player->SetReportErrors(false);
        player->SetWaveOutDeviceNumber(0);
        SoundPlayer() = player;
        // Let go of it while the application is still there.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, player, [] { ReleaseSoundPlayer(); });
    }
    return SoundPlayer();
}

const vbrt::HolderReset resetSoundPlayer(
    QStringLiteral("Glissey sound player"), [] { ReleaseSoundPlayer(); }, vbrt::ResetStage::Objects);

} // namespace

std::function<void(const QString&)> DefaultDeviceSoundPlayer()
{
    return [](const QString& path) {
        if (path.isEmpty()) {
            if (SoundPlayer())
                SoundPlayer()->CloseAudio();
            return;
        }
        GlissPlayer* player = MakeSoundPlayer();
        if (player->OpenAudio(path) == 0)
            player->PlayAudio();
    };
}

} // namespace Glissey
