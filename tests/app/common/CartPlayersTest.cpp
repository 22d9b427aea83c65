/*
 * Checks that CartPlayers() returns a do-nothing object until SetCartPlayers installs another, and
 * again after null is set, which the second test does last because the installed object is shared
 * state that would outlive it.
 */
#include "app/common/CartPlayers.h"

#include "tests/support/RecordingCartPlayers.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CartPlayers, TheEmptyFormFindsNoPlayerPlaysNothingAndGivesEveryKeyBack)
{
    iCartPlayers& players = CartPlayers();
    EXPECT_EQ(players.CueCartInFreePlayer(12, kGeneralCartVolume), 0);
    EXPECT_EQ(players.FindPlayerPlayingCart(12, 0), 0);
    EXPECT_EQ(players.FindPlayerInState(cpsEmpty, -1, -1, 0), 0);
    EXPECT_FALSE(players.CueCart(1, 12, 0));
    EXPECT_FALSE(players.SeekCart(1, 12, 3.5, 0));
    EXPECT_FALSE(players.PlayCart(1, 12, 0));
    players.EjectPlayer(1);
    EXPECT_EQ(players.PlayerState(1), 0);
    EXPECT_EQ(players.LoadedLength(1), 0.0);
    // An unused key comes back unchanged, so 116 returns 116 here, while a handler that uses it
    // returns 0.
    for (const int16_t key : {int16_t(116), int16_t(68), int16_t(13)})
        EXPECT_EQ(players.HandleCartPlayerKey(key, 2, 0), key);
}

TEST(CartPlayers, InstalledPlayersAnswerUntilTheEmptyFormIsPutBack)
{
    auto recording = std::make_shared<testsupport::RecordingCartPlayers>();
    recording->UsedKeys = {116};
    SetCartPlayers(recording);
    EXPECT_EQ(&CartPlayers(), recording.get());
    EXPECT_EQ(CartPlayers().HandleCartPlayerKey(116, 0, 0), 0);
    EXPECT_EQ(CartPlayers().CueCartInFreePlayer(7, 0), 1);
    EXPECT_EQ(recording->Calls, (QStringList{"HandleCartPlayerKey 116 0 0", "CueCartInFreePlayer 7 0"}));
    SetCartPlayers(nullptr);
    // The local shared_ptr still owns the recorder, so its address cannot have been reused and the
    // comparison stays meaningful.
    EXPECT_NE(&CartPlayers(), recording.get());
    EXPECT_EQ(CartPlayers().HandleCartPlayerKey(116, 0, 0), 116);
}
