#pragma once
// Cart players for tests: every call is recorded as a line ("PlayCart 2 123 0"), and the players'
// answers come from what the test sets (the player sounding each cart, the free player, states,
// loaded lengths, the keys the players use). Installed with SetCartPlayers.

#include "app/common/CartPlayers.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>

namespace testsupport {

class RecordingCartPlayers : public iCartPlayers {
public:
    // The player sounding each cart (FindPlayerPlayingCart); carts not listed: none.
    std::map<int32_t, int16_t> Sounding;
    // The player CueCartInFreePlayer and FindPlayerInState hand out (0: none free).
    int16_t FreePlayer = 1;
    // Each player's state and loaded length (players not listed: empty, 0 s).
    std::map<int16_t, int32_t> States;
    std::map<int16_t, double> Lengths;
    // The key codes the players use (HandleCartPlayerKey answers 0 for them).
    std::set<int16_t> UsedKeys;
    bool CueResult = true;
    bool SeekResult = true;
    QStringList Calls;

    int16_t CueCartInFreePlayer(int32_t cart, int16_t volume) override
    {
        note(QStringLiteral("CueCartInFreePlayer %1 %2").arg(cart).arg(volume));
        return cart > 0 ? FreePlayer : int16_t{0};
    }
    int16_t FindPlayerPlayingCart(int32_t cart, double loadTime) override
    {
        note(QStringLiteral("FindPlayerPlayingCart %1 %2").arg(cart).arg(loadTime));
        const auto found = Sounding.find(cart);
        return found == Sounding.end() ? int16_t{0} : found->second;
    }
    int16_t FindPlayerInState(int32_t minimum, int16_t first, int16_t last, int32_t owner) override
    {
        note(QStringLiteral("FindPlayerInState %1 %2 %3 %4").arg(minimum).arg(first).arg(last).arg(owner));
        return FreePlayer;
    }
    bool CueCart(int16_t player, int32_t cart, int16_t volume) override
    {
        note(QStringLiteral("CueCart %1 %2 %3").arg(player).arg(cart).arg(volume));
        if (CueResult)
            States[player] = cpsCued;
        return CueResult;
    }
    bool SeekCart(int16_t player, int32_t cart, double position, int16_t volume) override
    {
        note(QStringLiteral("SeekCart %1 %2 %3 %4").arg(player).arg(cart).arg(position).arg(volume));
        return SeekResult;
    }
    bool PlayCart(int16_t player, int32_t cart, int16_t volume) override
    {
        note(QStringLiteral("PlayCart %1 %2 %3").arg(player).arg(cart).arg(volume));
        States[player] = cpsPlaying;
        return true;
    }
    void EjectPlayer(int16_t player) override
    {
        note(QStringLiteral("EjectPlayer %1").arg(player));
        States[player] = cpsEmpty;
    }
    int32_t PlayerState(int16_t player) override
    {
        const auto found = States.find(player);
        return found == States.end() ? cpsEmpty : found->second;
    }
    double LoadedLength(int16_t player) override
    {
        const auto found = Lengths.find(player);
        return found == Lengths.end() ? 0.0 : found->second;
    }
    int16_t HandleCartPlayerKey(int16_t key, int16_t shift, int32_t cart) override
    {
        note(QStringLiteral("HandleCartPlayerKey %1 %2 %3").arg(key).arg(shift).arg(cart));
        return UsedKeys.count(key) ? int16_t(0) : key;
    }

private:
    void note(const QString& line) { Calls << line; }
};

} // namespace testsupport
