// The cart players as the rest of the program reaches them: the main window's services (start-up,
// notices, the player strip, shut-down) and the program-wide CartPlayers() object that the windows
// below this layer use.

#include "app/audio/Belvora_AudioLayer.h"

#include "app/common/CartPlayers.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;

namespace {

// Adapter from the iCartPlayers interface to this namespace's free functions. It holds no state of
// its own: what it reports comes straight from the player table, so each answer is the table's
// state at the time of the call.
class LayerCartPlayers : public iCartPlayers {
public:
    int16_t CueCartInFreePlayer(int32_t cartNumber, int16_t volume) override
    {
        return Belvora_Audio::CueCartInFreePlayer(cartNumber, volume);
    }
    // The load time is not kept by the players: any load matches.
    int16_t FindPlayerPlayingCart(int32_t cartNumber, double) override
    {
        return Belvora_Audio::FindPlayerPlayingCart(cartNumber);
    }
    // Players have no owners: any owner matches.
    int16_t FindPlayerInState(int32_t minimumState, int16_t first, int16_t last, int32_t) override
    {
        return Belvora_Audio::FindPlayerInState(minimumState, first, last);
    }
    bool CueCart(int16_t player, int32_t cartNumber, int16_t volume) override
    {
        return Belvora_Audio::CueCart(player, cartNumber, VolumeOf(volume));
    }
    bool SeekCart(int16_t player, int32_t cartNumber, double position, int16_t volume) override
    {
        // The position is narrowed from double to float here and, like the control's seek, counts
        // from the cart's audio start, not from the start of the file.
        return Belvora_Audio::SeekCart(player, cartNumber, static_cast<float>(position), VolumeOf(volume));
    }
    bool PlayCart(int16_t player, int32_t cartNumber, int16_t volume) override
    {
        return Belvora_Audio::PlayCart(player, cartNumber, VolumeOf(volume));
    }
    void EjectPlayer(int16_t player) override { Belvora_Audio::EjectPlayer(player); }
    // The range check guards the table index; a player number outside the range reads as state 0.
    int32_t PlayerState(int16_t player) override { return layer::InRange(player) ? layer::Rec(player).State : 0; }
    double LoadedLength(int16_t player) override
    {
        // The range check has to come first, since Rec indexes the table. Cart number 0 marks a
        // player with nothing loaded, whose length is given as 0.
        if (!layer::InRange(player) || layer::Rec(player).CartNumber == 0)
            return 0;
        return layer::Rec(player).Cart.AudioLength;
    }
    int16_t HandleCartPlayerKey(int16_t keyCode, int16_t shift, int32_t cartNumber) override
    {
        return Belvora_Audio::HandleCartPlayerKey(keyCode, shift, cartNumber);
    }
    void ShowPlayOutcome(int32_t cartNumber, bool played) override
    {
        Belvora_Audio::ShowPlayOutcome(cartNumber, played);
    }

private:
    // The general cart volume stands for the players' configured volume.
    static int16_t VolumeOf(int16_t volume) { return volume == kGeneralCartVolume ? layer::GeneralVolume() : volume; }
};

} // namespace

std::shared_ptr<iCartPlayers> MakeCartPlayers()
{
    return std::make_shared<LayerCartPlayers>();
}

// Only stores the callbacks; no audio starts until the main window calls InitialiseAudio. The
// lambdas capture nothing and read the host when they run, so a host set after this call is still
// honoured.
void InstallCartPlayerServices()
{
    SetCartPlayers(MakeCartPlayers());
    MainWindow::MainServices& services = MainWindow::Services();
    services.InitialiseAudio = [] {
        // SetAudioHost replaces the whole host, so the current one is copied, changed in one field
        // and set back. This must precede InitialiseAudio, which takes the player count and the
        // debug level from the command line.
        AudioHost host = CurrentAudioHost();
        host.CommandLine = State().CommandLine;
        SetAudioHost(host);
        InitialiseAudio();
        // Read after the start-up, because InitialiseAudio is what sets PlayerCount.
        MainWindow::Services().NumberOfCartPlayers = PlayerCount();
    };
    services.RegisterPlayerNoticeForm = [](QWidget* window, int32_t mask) { RegisterPlayerNoticeForm(window, mask); };
    services.UnregisterPlayerNoticeForm = [](QWidget* window) { UnregisterPlayerNoticeForm(window); };
    services.ShowCartPlayers = [](QWidget* strip, int32_t) {
        // The strip must be in the host before ShowCartPlayers runs, as that function and
        // PositionCartPlayer take it from there.
        AudioHost host = CurrentAudioHost();
        host.PlayerStrip = strip;
        SetAudioHost(host);
        ShowCartPlayers();
    };
    // Resizes and moves the windows only: unlike ShowCartPlayers it neither puts them into the
    // strip nor shows them.
    services.PlaceCartPlayers = [](QWidget* strip, int32_t) {
        AudioHost host = CurrentAudioHost();
        host.PlayerStrip = strip;
        SetAudioHost(host);
        for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()); ++n)
            PositionCartPlayer(n);
    };
    services.TerminateAudio = [] { TerminateAudio(); };
}

} // namespace Belvora_Audio
