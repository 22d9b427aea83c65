// The cart players' table, notices, transport, control events and volume, over real player
// controls on the null device (the file device where what was played is compared with the cart's
// audio) and the manual clock.

#include "tests/app/audio/CartPlayerRig.h"

#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/FStreamPlay.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Belvora_Audio;
using namespace Belvora_Cart_Routines;
using cartplayertest::PlayerRig;

namespace {

// The expected notice strings spell this number out, as in "0 1 7" (code, player, cart), so
// changing it means changing those literals too.
constexpr int32_t kCart = 7;
constexpr int32_t kOther = 12;

// GoogleTest builds a new fixture object for each test, so each TEST_F starts with two empty
// players and the same two carts. Tests that need special carts, another number of players or the
// file device build their own rig in a plain TEST, adding the carts before they call Open.
class CartTransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddShortCart(kCart, 4.0f);
        rig.AddShortCart(kOther, 3.0f);
        rig.Open();
    }
    PlayerRig rig{2};
};

// ---- The states and what moves a player between them

// The notices of the transport operations (leaving out those of the control's own events).
QStringList TransportNotices(const QStringList& lines)
{
    // The first field of a log line is the notice code, so "31 1 7" is kept for its 31. A field
    // that is not a number converts to 0, which is itself one of the codes kept, so pass in lists
    // that hold notices and nothing else.
    QStringList of;
    for (const QString& line : lines)
        if (QList<int>({0, 4, 7, 16, 23, 31, 160, 161}).contains(line.section(' ', 0, 0).toInt()))
            of << line;
    return of;
}

// The starting point of a table row; Bring turns it into real calls on a player.
enum class Setup { Empty, Selected, Cued, Playing, Paused, Locked };

// Expects a player that is not locked. A failed ASSERT returns from this helper alone, so the
// calling test still runs its operation; look at the first failure reported for a row, as the
// later ones may follow from it.
void Bring(int16_t player, Setup setup)
{
    const int16_t v = 100;
    switch (setup) {
    case Setup::Empty:
        break;
    case Setup::Selected:
        ASSERT_TRUE(LoadCart(player, kCart, v));
        break;
    case Setup::Cued:
        ASSERT_TRUE(CueCart(player, kCart, v));
        break;
    case Setup::Playing:
        ASSERT_TRUE(PlayCart(player, kCart, v));
        break;
    case Setup::Paused:
        // A pause reaches the paused state only from a playing cart. On a merely selected cart it
        // cues instead, so the play has to come first.
        ASSERT_TRUE(PlayCart(player, kCart, v));
        ASSERT_TRUE(PauseCart(player, kCart, v));
        break;
    case Setup::Locked:
        LockPlayer(player);
        break;
    }
}

// One row of the state table: bring the player to `from`, run `operation`, then compare its return
// value with `result` and the player's State with `to`. A refused operation has `result` false and
// `to` equal to the state it started in.
struct Transition {
    const char* name;
    Setup from;
    std::function<bool()> operation;
    bool result;
    int32_t to;
};

TEST_F(CartTransportTest, TransitionsFollowTheStateTable)
{
    const int16_t v = 100;
    // Two rules are easy to miss here. A seek decides the state by its target: a cued cart sent to
    // 2.5 s becomes paused, a paused one sent to 0 becomes cued, while a playing one goes on
    // playing. Loading another cart over a cued one succeeds without an eject in between.
    const std::vector<Transition> cases = {
        {"load into empty", Setup::Empty, [] { return LoadCart(1, kCart, 100); }, true, cpsSelected},
        {"load another cart", Setup::Cued, [] { return LoadCart(1, kOther, 100); }, true, cpsSelected},
        {"cue selected", Setup::Selected, [] { return CueCart(1, kCart, 100); }, true, cpsCued},
        {"cue playing", Setup::Playing, [] { return CueCart(1, kCart, 100); }, true, cpsCued},
        {"cue paused", Setup::Paused, [] { return CueCart(1, kCart, 100); }, true, cpsCued},
        {"play selected", Setup::Selected, [] { return PlayCart(1, kCart, 100); }, true, cpsPlaying},
        {"play cued", Setup::Cued, [] { return PlayCart(1, kCart, 100); }, true, cpsPlaying},
        {"play paused", Setup::Paused, [] { return PlayCart(1, kCart, 100); }, true, cpsPlaying},
        {"pause playing", Setup::Playing, [] { return PauseCart(1, kCart, 100); }, true, cpsPaused},
        {"pause selected cues", Setup::Selected, [] { return PauseCart(1, kCart, 100); }, true, cpsCued},
        {"seek cued to 2.5", Setup::Cued, [] { return SeekCart(1, kCart, 2.5f, 100); }, true, cpsPaused},
        {"seek paused to 0", Setup::Paused, [] { return SeekCart(1, kCart, 0, 100); }, true, cpsCued},
        {"seek playing", Setup::Playing, [] { return SeekCart(1, kCart, 2.0f, 100); }, true, cpsPlaying},
        {"eject playing", Setup::Playing, [] { return EjectPlayer(1); }, true, cpsEmpty},
        {"eject empty", Setup::Empty, [] { return EjectPlayer(1); }, false, cpsEmpty},
        {"eject locked", Setup::Locked, [] { return EjectPlayer(1); }, false, cpsLocked},
        {"lock playing", Setup::Playing,
         [] {
             // The lambda returns a fixed true to fit the operation's signature, so this row
             // really tests just the state that follows.
             LockPlayer(1);
             return true;
         },
         true, cpsLocked},
        {"unlock locked", Setup::Locked,
         [] {
             UnlockPlayer(1);
             return true;
         },
         true, cpsEmpty},
        {"load into locked", Setup::Locked, [] { return LoadCart(1, kCart, 100); }, false, cpsLocked},
        {"play locked", Setup::Locked, [] { return PlayCart(1, kCart, 100); }, false, cpsLocked},
    };
    for (const Transition& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one player, and what a row leaves behind is there for the next. After
        // "eject locked" the player is still locked, and loading or playing on a locked player is
        // refused, so without this call Bring would fail in the "lock playing" row.
        UnlockPlayer(1);
        Bring(1, c.from);
        // The operation must run before State is read, so these two checks cannot change places.
        EXPECT_EQ(c.operation(), c.result);
        EXPECT_EQ(rig.Rec(1).State, c.to);
    }
    (void)v;
}

TEST_F(CartTransportTest, PlayerNumbersOutOfRangeAreRefusedWithoutTouchingTheTable)
{
    // Slot 3 exists in the table but is not in use.
    rig.Rec(3).State = cpsCued;
    // The state and the number 99 act as a tell-tale: a call that wrongly reached slot 3 would be
    // likely to change one of them, and both are compared after the loop.
    rig.Rec(3).CartNumber = 99;
    // With two players in use, 3 is the first number past the end, 0 and -1 lie below the first
    // player, and 32767 is the largest int16_t.
    for (int16_t player : {int16_t(0), int16_t(-1), int16_t(3), int16_t(6), int16_t(7), int16_t(32767)}) {
        SCOPED_TRACE(player);
        EXPECT_FALSE(LoadCart(player, kCart, 100));
        EXPECT_FALSE(CueCart(player, kCart, 100));
        EXPECT_FALSE(PlayCart(player, kCart, 100));
        EXPECT_FALSE(PauseCart(player, kCart, 100));
        EXPECT_FALSE(SeekCart(player, kCart, 1, 100));
        EXPECT_FALSE(EjectPlayer(player));
        EXPECT_FALSE(SetPlayerMarker(player, 0, 1));
        // These calls have no result checked here. What shows that they did nothing is the
        // unchanged slot 3 and the empty log after the loop.
        LockPlayer(player);
        UnlockPlayer(player);
        SetPlayerVolume(player, 50);
        OnPlayerPositionChanged(player, true);
        OnPlayerHookEnd(player);
    }
    EXPECT_EQ(rig.Rec(3).State, cpsCued);
    EXPECT_EQ(rig.Rec(3).CartNumber, 99);
    EXPECT_TRUE(rig.Log().Lines.isEmpty()) << rig.Log().Lines.join(" | ").toStdString();

    // The count decides which numbers are valid, not the size of the table: at zero even player 1
    // is refused. Its slot is no longer found as an empty player either, and the search answers 0,
    // which can mean "none" because players are numbered from 1.
    PlayerCount() = 0;
    EXPECT_FALSE(LoadCart(1, kCart, 100));
    EXPECT_FALSE(EjectPlayer(1));
    EXPECT_EQ(FindPlayerInState(cpsEmpty), 0);
}

TEST_F(CartTransportTest, CartNumbersOutsideTheStoreAreRefused)
{
    // Covers both ends of the range. The largest int32_t matters because code that added to the
    // number before checking it would overflow.
    for (int32_t cart : {0, -5, 2501, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(cart);
        EXPECT_FALSE(LoadCart(1, cart, 100));
        EXPECT_FALSE(PlayCart(1, cart, 100));
        EXPECT_FALSE(SeekCart(1, cart, 0, 100));
        // Both players are empty at this point, so the answer 0 comes from the cart number and not
        // from a lack of free players.
        EXPECT_EQ(CueCartInFreePlayer(cart, 100), 0);
    }
    EXPECT_EQ(rig.Rec(1).State, cpsEmpty);
}

// An eject sends two notices with the table changed between them. At the first (4) the record
// still names cart 7; at the second (0) it is already blank. A listener that needs the cart at the
// second one must take it from the notice itself or from LastCartNumber.
TEST_F(CartTransportTest, EjectKeepsTheLastCartAndTellsBothNotices)
{
    ASSERT_TRUE(CueCart(1, kCart, 100));
    QStringList seen;
    // The table is read inside the notice because the order is what is being tested; after
    // EjectPlayer returns, just the final record can be seen.
    rig.Log().OnNotice = [&](int32_t code, int16_t player, int32_t) {
        if (code == pnPlayerClosing || code == pnPlayerEjected)
            seen << QStringLiteral("%1 cart %2 state %3")
                        .arg(code)
                        .arg(rig.Rec(player).CartNumber)
                        .arg(rig.Rec(player).State);
    };
    rig.Log().Lines.clear();
    ASSERT_TRUE(EjectPlayer(1));
    EXPECT_EQ(seen, QStringList({"4 cart 7 state 13", "0 cart 0 state 15"}));
    // The notice still carries cart 7 although the player's own CartNumber was 0 when it was sent.
    EXPECT_EQ(rig.Log().Of(pnPlayerEjected), QStringList({"0 1 7"}));
    EXPECT_EQ(rig.Rec(1).LastCartNumber, kCart);
    // Ejected stays set until the next successful load clears it, which the end of this test
    // confirms with the second cart.
    EXPECT_TRUE(rig.Rec(1).Ejected);
    EXPECT_EQ(rig.Rec(1).Cart, BlankCart());
    EXPECT_FALSE(EjectPlayer(1)) << "an ejected player is left alone";
    ASSERT_TRUE(LoadCart(1, kOther, 100));
    EXPECT_FALSE(rig.Rec(1).Ejected);
}

// ---- Loading

TEST_F(CartTransportTest, LoadingTheLoadedCartDoesNothing)
{
    // The first load raises notices of its own, so the log is cleared before the repeated one. The
    // repeat must report success and still tell listeners nothing.
    ASSERT_TRUE(LoadCart(1, kCart, 100));
    rig.Log().Lines.clear();
    EXPECT_TRUE(LoadCart(1, kCart, 100));
    EXPECT_TRUE(rig.Log().Lines.isEmpty());
}

// Each bad cart is wrong in one way: missing, empty or unreadable audio, a length of zero or NaN,
// or a blank record. The refusal must come before the player gives up what it holds, so cart 1
// stays loaded throughout.
TEST(CartTransportBadCarts, CartsWithoutPlayableAudioAreRefusedAndThePreviousCartStays)
{
    PlayerRig rig(1);
    rig.AddShortCart(1, 3.0f);
    rig.AddCart(2, cartplayertest::ShortCart(2, 3.0f), 0); // no audio file
    rig.AddCart(3, cartplayertest::ShortCart(3, 3.0f), 0); // an empty audio file
    rig.AddCart(4, cartplayertest::ShortCart(4, 3.0f), 0); // not a WAV
    CartRecord noLength = cartplayertest::ShortCart(5, 3.0f);
    noLength.AudioLength = noLength.AudioEnd = noLength.TotalLength = 0;
    rig.AddCart(5, noLength, 3.0);
    CartRecord nanLength = cartplayertest::ShortCart(6, 3.0f);
    // NaN makes ordinary comparisons false, so a test such as "length <= 0" would let it through;
    // it needs a check of its own.
    nanLength.AudioLength = nanLength.TotalLength = std::numeric_limits<float>::quiet_NaN();
    rig.AddCart(6, nanLength, 3.0);
    rig.AddCart(8, BlankCart(), 3.0); // an empty record
    rig.Open();
    // Opening for writing creates the file with no bytes in it, and the temporary QFile closes it
    // at the end of the statement.
    QFile(rig.AudioFile(3)).open(QIODevice::WriteOnly);
    QFile text(rig.AudioFile(4));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // A WAV file begins with a RIFF header, so these bytes cannot be taken for one although the
    // file exists and is not empty.
    text.write("ID3 this is not a wave file at all");
    text.close();

    // A good cart goes in first; with an empty player the loop could not tell "refused" from
    // "refused and the old cart lost".
    ASSERT_TRUE(LoadCart(1, 1, 100));
    for (int32_t cart : {2, 3, 4, 5, 6, 8}) {
        SCOPED_TRACE(cart);
        EXPECT_FALSE(LoadCart(1, cart, 100));
        // Playing a cart that is not the loaded one has to load it first, so it must fail in the
        // same way and leave cart 1 selected.
        EXPECT_FALSE(PlayCart(1, cart, 100));
        EXPECT_EQ(rig.Rec(1).CartNumber, 1);
        EXPECT_EQ(rig.Rec(1).State, cpsSelected);
    }
    // The refusals are told by the return value alone; no message box may have come up for the
    // user.
    EXPECT_TRUE(rig.Answers().BoxTexts().isEmpty()) << rig.Answers().BoxTexts().join(" | ").toStdString();
}

TEST(CartTransportBadCarts, MarkersThatAreNotNumbersOrNegativeReachTheControlAsZero)
{
    PlayerRig rig(1);
    CartRecord cart = cartplayertest::ShortCart(9, 3.0f);
    // The values cover NaN, both infinities and a plain negative number, as each gets past a
    // different kind of careless limit: NaN passes comparisons, and positive infinity passes a
    // check for negatives.
    cart.IntroStart = std::numeric_limits<float>::quiet_NaN();
    cart.IntroEnd = std::numeric_limits<float>::infinity();
    cart.HookStart = -4.0f;
    cart.HookEnd = -std::numeric_limits<float>::infinity();
    cart.Extro = std::numeric_limits<float>::quiet_NaN();
    rig.AddCart(9, cart, 3.0);
    rig.Open();
    ASSERT_TRUE(CueCart(1, 9, 100));
    const GlissPlayer& control = rig.Control(1);
    // Looks at the control and at the player's copy of the record, since both must be cleaned. The
    // check accepts finite values from 0 to 3.0, the length of the cart's audio in seconds.
    for (float value : {control.IntroEnd(), control.HookStart(), control.HookEnd(), rig.Rec(1).Cart.IntroStart,
                        rig.Rec(1).Cart.IntroEnd, rig.Rec(1).Cart.HookStart, rig.Rec(1).Cart.Extro})
        EXPECT_TRUE(std::isfinite(value) && value >= 0 && value <= 3.0f) << value;
    // Half a second of playing shows that none of the corrected markers stops the cart early.
    EXPECT_TRUE(PlayCart(1, 9, 100));
    rig.Advance(500);
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying);
}

TEST(CartTransportDescriptions, BlankLinesCloseUpInThePlayersCopyOnly)
{
    struct Case {
        const char* lines[3];
        const char* expected[3];
    };
    // A line of spaces counts as blank, and the lines below a blank one move up in order: "First",
    // "", "Third" becomes "First", "Third", "". The last row shows that spaces around the text are
    // dropped too.
    const std::vector<Case> cases = {
        {{"", "", "Title"}, {"Title", "", ""}},
        {{"  ", "Second", "Third"}, {"Second", "Third", ""}},
        {{"First", "", "Third"}, {"First", "Third", ""}},
        {{" First ", "Second", "Third"}, {"First", "Second", "Third"}},
    };
    PlayerRig rig(1);
    int32_t number = 20;
    for (const Case& c : cases) {
        CartRecord cart = cartplayertest::ShortCart(number, 2.0f);
        // Descriptions are padded with spaces to 50 characters, in the store as in the player's
        // copy, so both sides of the comparisons below are padded alike.
        for (int i = 0; i < 3; ++i)
            cart.Description[size_t(i)] = QString::fromLatin1(c.lines[i]).leftJustified(50);
        rig.AddCart(number++, cart, 2.0);
    }
    rig.Open();
    // Numbering starts again at 20 so that each row meets the cart that was stored for it above.
    number = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[2]);
        ASSERT_TRUE(LoadCart(1, number, 100));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.Rec(1).Cart.Description[size_t(i)], QString::fromLatin1(c.expected[i]).leftJustified(50));
        // Reads the record again from the store. In the " First " row its leading space must still
        // be there, though the player's copy has lost it.
        CartRecord stored;
        ASSERT_EQ(ReadCartRecord(stored, number), 0);
        EXPECT_EQ(stored.Description[0], QString::fromLatin1(c.lines[0]).leftJustified(50));
        ++number;
    }
}

TEST(CartTransportCompressed, CompressedCartsOpenOutsideThePlayers)
{
    struct Case {
        int32_t fileType;
        const char* extension;
    };
    // File types 1 and 64 both give ".WAV", so the extension alone does not tell them apart. Types
    // 0 and 2, tested at the end, give no extension.
    const std::vector<Case> cases = {{4, ".MP3"}, {8, ".OGG"}, {16, ".WMA"}, {32, ".MP2"}, {1, ".WAV"}, {64, ".WAV"}};
    PlayerRig rig(1);
    int32_t number = 30;
    for (const Case& c : cases) {
        CartRecord cart = cartplayertest::ShortCart(number, 2.0f);
        cart.FileType = c.fileType;
        // The zero leaves the cart without audio made by the rig; the side file written next
        // stands in under the extension of its type.
        rig.AddCart(number, cart, 0);
        rig.Store().WriteSideFile(number, QString::fromLatin1(c.extension), "audio");
        ++number;
    }
    rig.Open();
    number = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType);
        EXPECT_EQ(CompressedCartExtension(c.fileType), QString::fromLatin1(c.extension));
        rig.Log().Lines.clear();
        // False here means that no player took the cart, not that nothing happened: the log shows
        // the file being opened. A caller cannot treat this false as an error without looking
        // further.
        EXPECT_FALSE(CueCart(1, number, 100));
        EXPECT_FALSE(PlayCart(1, number, 100));
        // One entry comes from the cue and one from the play, both naming the cart's stem followed
        // by the extension.
        EXPECT_EQ(rig.Log().Lines, QStringList({"opened " + GetCartStem(number) + c.extension,
                                                "opened " + GetCartStem(number) + c.extension}));
        rig.Log().Lines.clear();
        EXPECT_FALSE(PauseCart(1, number, 100)) << "pausing tries to load it and fails on the audio file";
        EXPECT_TRUE(rig.Log().Lines.isEmpty());
        EXPECT_EQ(rig.Rec(1).State, cpsEmpty);
        ++number;
    }
    EXPECT_TRUE(CompressedCartExtension(0).isEmpty());
    EXPECT_TRUE(CompressedCartExtension(2).isEmpty());
}

// ---- Cue, play, pause, seek and the notices they raise

TEST_F(CartTransportTest, EachOperationRaisesItsNotice)
{
    ASSERT_TRUE(LoadCart(1, kCart, 100));
    ASSERT_TRUE(PauseCart(1, kCart, 100)); // a selected cart is cued, not paused
    ASSERT_TRUE(PlayCart(1, kCart, 100));
    ASSERT_TRUE(PauseCart(1, kCart, 100));
    // Pausing a paused cart succeeds. Two pauses and a seek lie between the 31 and the 4 in the
    // list below, yet there is a single 23 among them, so repeated requests do not repeat the
    // notice.
    EXPECT_TRUE(PauseCart(1, kCart, 100));
    ASSERT_TRUE(SeekCart(1, kCart, 1.5f, 100));
    ASSERT_TRUE(EjectPlayer(1));
    LockPlayer(1);
    UnlockPlayer(1);
    // The order matters as much as the codes: the eject gives 4 before 0, and the lock and unlock
    // carry cart 0 because the player is empty by then.
    EXPECT_EQ(TransportNotices(rig.Log().Lines),
              QStringList({"7 1 7", "16 1 7", "31 1 7", "23 1 7", "4 1 7", "0 1 7", "160 1 0", "161 1 0"}));
}

TEST_F(CartTransportTest, SeekingKeepsAPlayingCartPlayingAndPausesOrCuesTheOthers)
{
    ASSERT_TRUE(PlayCart(1, kCart, 100));
    ASSERT_TRUE(SeekCart(1, kCart, 2.0f, 100));
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying);
    // The clock moves only when a test advances it, so the position after a seek can be compared
    // exactly.
    EXPECT_FLOAT_EQ(rig.Rec(1).SecondsPlayed, 2.0f);
    ASSERT_TRUE(CueCart(1, kCart, 100));
    ASSERT_TRUE(SeekCart(1, kCart, 2.5f, 100));
    EXPECT_EQ(rig.Rec(1).State, cpsPaused);
    // A negative target is taken as the start, and standing at the start means cued rather than
    // paused.
    ASSERT_TRUE(SeekCart(1, kCart, -3.0f, 100));
    EXPECT_EQ(rig.Rec(1).State, cpsCued);
    EXPECT_FLOAT_EQ(rig.Rec(1).SecondsPlayed, 0.0f);
    // NaN must neither move the cued cart nor leave the Seeking flag set behind it.
    ASSERT_TRUE(SeekCart(1, kCart, std::numeric_limits<float>::quiet_NaN(), 100));
    EXPECT_EQ(rig.Rec(1).State, cpsCued);
    EXPECT_FALSE(rig.Rec(1).Seeking);
}

TEST(CartTransportLoops, TheLoopIsKeptWithinTheAudioAndLeftByPlayingAgain)
{
    PlayerRig rig(1);
    CartRecord cart = cartplayertest::ShortCart(40, 12.0f);
    // Both ends are out of bounds on purpose: 2.0 lies below the lowest loop start of 4.5, and 300
    // lies far beyond the audio. The control must get 4.5 and the cart's audio end.
    cart.LoopStart = 2.0f;
    cart.LoopEnd = 300.0f;
    // The loop word joins flags with a repeat count: with kLoopDefined and 3 the control's
    // MaxLoopCount becomes 3, while kLoopEndless gives 1000, as checked for cart 41.
    cart.LoopWord = kLoopDefined | 3;
    rig.AddCart(40, cart, 12.0);
    CartRecord runOut = cart;
    runOut.LoopStart = 5.0f;
    runOut.LoopEnd = 8.0f;
    runOut.LoopWord = kLoopDefined | kLoopRunOut | kLoopEndless;
    rig.AddCart(41, runOut, 12.0);
    rig.Open();

    ASSERT_TRUE(CueCart(1, 40, 100));
    GlissPlayer& control = rig.Control(1);
    EXPECT_NEAR(control.LoopStart(), 4.5f, 0.01f);
    EXPECT_NEAR(control.LoopEnd(), cart.AudioEnd, 0.01f);
    EXPECT_TRUE(control.UseLoop());
    EXPECT_EQ(control.MaxLoopCount(), 3);
    ASSERT_TRUE(PlayCart(1, 40, 100));
    // Seek positions count from the audio start at 0.5 s, so 6.0 here is 6.5 on the file's time
    // line, which lies inside the loop.
    ASSERT_TRUE(SeekCart(1, 40, 6.0f, 100));
    ASSERT_TRUE(control.InLoop());
    rig.Log().Lines.clear();
    // Playing a cart that is already playing has a meaning inside a loop: it leaves the loop, and
    // it announces the cart as playing again.
    ASSERT_TRUE(PlayCart(1, 40, 100));
    EXPECT_EQ(rig.Log().Of(pnCartPlaying), QStringList({"31 1 40"}));
    rig.Log().Lines.clear();
    EXPECT_TRUE(PlayCart(1, 40, 100)) << "no loop left: nothing happens";
    // Passes if no playing notice came or if the loop is no longer in use, so it does not insist
    // on silence.
    EXPECT_TRUE(rig.Log().Of(pnCartPlaying).isEmpty() || !control.UseLoop());

    ASSERT_TRUE(CueCart(1, 41, 100));
    EXPECT_EQ(control.MaxLoopCount(), 1000);
    ASSERT_TRUE(PlayCart(1, 41, 100));
    ASSERT_TRUE(SeekCart(1, 41, 6.0f, 100));
    ASSERT_TRUE(control.InLoop());
    ASSERT_TRUE(PlayCart(1, 41, 100));
    EXPECT_FALSE(control.UseLoop()) << "a loop that runs out only stops looping";
    // The seek had put the position at 6.0. A play that started the cart afresh would bring it
    // back near 0, so this shows that the audio simply went on.
    EXPECT_GE(control.SecondsPlayed(), 5.0f);
}

// ---- Markers

TEST_F(CartTransportTest, MarkersPushTheirNeighbours)
{
    // Kept for comparison at the end of the test, where the stored record must still have this
    // audio start.
    CartRecord cart = cartplayertest::ShortCart(kCart, 4.0f);
    ASSERT_TRUE(LoadCart(1, kCart, 100));
    // Only the markers' own notices: the control tells no positions.
    rig.Control(1).SetRaiseAudioPositionChanged(false);
    // A reference to the player's own copy: the assignments below set up the markers directly and
    // raise no notices, so the log holds just what SetPlayerMarker causes.
    CartRecord& copy = rig.Rec(1).Cart;
    copy.AudioEnd = 250;
    copy.IntroStart = 10;
    copy.IntroEnd = 40;
    copy.Extro = 200;
    rig.Log().Lines.clear();
    // Marker 0 is the audio start. At 50 it passes the intro start (10) and the intro end (40) and
    // pushes both to 50; the extro at 200 is not reached. Three markers moved, and three position
    // notices are expected.
    ASSERT_TRUE(SetPlayerMarker(1, 0, 50));
    EXPECT_FLOAT_EQ(copy.AudioStart, 50);
    EXPECT_FLOAT_EQ(copy.IntroStart, 50);
    EXPECT_FLOAT_EQ(copy.IntroEnd, 50);
    EXPECT_FLOAT_EQ(copy.Extro, 200);
    EXPECT_EQ(rig.Log().Of(pnPlayerPosition).size(), 3);

    copy.LoopStart = 6;
    copy.LoopEnd = 9;
    rig.Log().Lines.clear();
    // Marker 8 is the loop end. The 3 asked for is raised to the lowest end, 5.0, and the start is
    // pulled from 6 to 4.5, half a second before it. The result is false although the record
    // changed, so false does not mean "refused" for loop markers.
    EXPECT_FALSE(SetPlayerMarker(1, 8, 3));
    EXPECT_FLOAT_EQ(copy.LoopEnd, 5.0f);
    EXPECT_FLOAT_EQ(copy.LoopStart, 4.5f);
    // Both at their lowest: each moves the other once and no more.
    copy.LoopStart = 4.5f;
    copy.LoopEnd = 5.0f;
    // Start and end push each other, so at their lowest values a careless version could go back
    // and forth without end.
    EXPECT_FALSE(SetPlayerMarker(1, 7, 0));
    EXPECT_FALSE(SetPlayerMarker(1, 8, 0));
    // Marker 9 is the loop word, a set of bits passed through the same floating-point parameter. A
    // double holds each 32-bit integer exactly; a float would not.
    EXPECT_FALSE(SetPlayerMarker(1, 9, double(kLoopDefined | 2)));
    EXPECT_EQ(copy.LoopWord, kLoopDefined | 2);
    // Covers the loop calls since the log was last cleared: unlike the other markers, these change
    // the copy without a position notice.
    EXPECT_TRUE(rig.Log().Lines.isEmpty());

    EXPECT_FALSE(SetPlayerMarker(1, 10, 1));
    EXPECT_FALSE(SetPlayerMarker(1, -1, 1));
    // Marker 6 is the audio end, which pushes the other way: at 30 it pulls the audio start down
    // from 50 and the extro down from 200.
    ASSERT_TRUE(SetPlayerMarker(1, 6, 30));
    EXPECT_FLOAT_EQ(copy.AudioEnd, 30);
    EXPECT_FLOAT_EQ(copy.AudioStart, 30);
    EXPECT_FLOAT_EQ(copy.Extro, 30);
    ASSERT_TRUE(SetPlayerMarker(1, 4, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(copy.HookEnd, 0);
    EXPECT_TRUE(EjectPlayer(1));
    EXPECT_FALSE(SetPlayerMarker(1, 0, 1)) << "an empty player has no markers";
    CartRecord stored;
    ASSERT_EQ(ReadCartRecord(stored, kCart), 0);
    EXPECT_FLOAT_EQ(stored.AudioStart, cart.AudioStart) << "the stored record is not changed";
}

// ---- Control events and volume

TEST_F(CartTransportTest, PositionEventsFillTheTable)
{
    OnPlayerPositionChanged(1, true);
    EXPECT_TRUE(rig.Log().Lines.isEmpty()) << "no cart: nothing";
    ASSERT_TRUE(PlayCart(1, kCart, 100));
    rig.Log().Lines.clear();
    rig.Advance(1000);
    EXPECT_FALSE(rig.Log().Of(pnPlayerPosition).isEmpty());
    // The table is filled by position events and can lag a little behind the control, which is
    // asked directly; hence the tolerance of about a tenth of a second.
    EXPECT_NEAR(rig.Rec(1).SecondsPlayed, rig.Control(1).SecondsPlayed(), 0.11);
    EXPECT_GT(rig.Rec(1).SecondsPlayed, 0.0f);

    // Pausing holds the position still, so the values worked out below can be compared exactly.
    ASSERT_TRUE(PauseCart(1, kCart, 100));
    ASSERT_TRUE(SeekCart(1, kCart, 2.0f, 100));
    struct Case {
        float extro;
        bool past;
    };
    // The position 2.0 is 2.5 on the file's time line. An extro at 3.0 is therefore 0.5 s away,
    // while one at 1.0 has passed and must give 0 rather than -1.5.
    for (Case c : {Case{3.0f, false}, Case{1.0f, true}}) {
        rig.Rec(1).Cart.Extro = c.extro;
        OnPlayerPositionChanged(1, false);
        const float played = rig.Control(1).SecondsPlayed();
        EXPECT_FLOAT_EQ(rig.Rec(1).SecondsPlayed, played);
        EXPECT_FLOAT_EQ(rig.Rec(1).SecondsRemain, rig.Control(1).SecondsRemain());
        // The extro is on the file's time line, the position from the audio start (0.5 s).
        EXPECT_FLOAT_EQ(rig.Rec(1).SecondsToExtro, c.past ? 0.0f : c.extro - (0.5f + played));
    }
}

TEST_F(CartTransportTest, VolumesAreLimitedAndRounded)
{
    struct Case {
        float given;
        int16_t stored;
    };
    // Halves go to the even neighbour: 62.5 is stored as 62 but 63.5 as 64. Values outside 0 to
    // 100 are cut to the nearest limit, and NaN becomes 0.
    for (Case c : {Case{120, 100}, Case{-3, 0}, Case{62.5f, 62}, Case{63.5f, 64}, Case{50, 50},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.given);
        SetPlayerVolume(1, c.given);
        // The tolerance of just over a half allows for a control that keeps 62.5 while the table
        // holds 62.
        EXPECT_EQ(rig.Rec(1).Volume, c.stored);
        // The control's own lowest volume is 1.
        EXPECT_NEAR(rig.Control(1).PlayVolume(), std::max<int16_t>(c.stored, 1), 0.51f);
    }
}

TEST(CartTransportVolume, WithOneOutputDeviceOnlyPlayerOneSetsItsControl)
{
    audio::DeviceEntry one;
    one.Name = QStringLiteral("Only device");
    PlayerRig rig(2);
    rig.Open();
    // Set after Open, so the rule has to look at the device table when the volume is set. Player
    // 2's value still goes into its record, while its control stays at 100.
    audio::SetDeviceTable({one}, {});
    SetPlayerVolume(1, 40);
    SetPlayerVolume(2, 30);
    EXPECT_NEAR(rig.Control(1).PlayVolume(), 40, 0.01);
    EXPECT_NEAR(rig.Control(2).PlayVolume(), 100, 0.01);
    EXPECT_EQ(rig.Rec(2).Volume, 30);
    // The same device listed twice is enough, so the number of entries decides and not their
    // names.
    audio::SetDeviceTable({one, one}, {});
    // The record already holds 30, so a shortcut that skipped unchanged volumes would leave the
    // control at 100.
    SetPlayerVolume(2, 30);
    EXPECT_NEAR(rig.Control(2).PlayVolume(), 30, 0.01);
}

TEST_F(CartTransportTest, ControlEventsBecomeNotices)
{
    struct Case {
        std::function<void()> event;
        const char* line;
    };
    // The log line is code, player, value. Events without a value of their own send 0, and so does
    // the level event, whose 10 and 20 do not appear in the notice; the volume changes pass their
    // number on. Player 2 has no cart here, so unlike position events these do not depend on one.
    const std::vector<Case> cases = {
        {[] { OnPlayerLevelChanged(2, 10, 20); }, "224 2 0"},
        {[] { OnPlayerSweeperStart(2); }, "96 2 0"},
        {[] { OnPlayerIntroStart(2); }, "112 2 0"},
        {[] { OnPlayerIntroEnd(2); }, "116 2 0"},
        {[] { OnPlayerHookStart(2); }, "117 2 0"},
        {[] { OnPlayerHookEnd(2); }, "118 2 0"},
        {[] { OnPlayerExtro(2); }, "119 2 0"},
        {[] { OnPlayerAudioEnd(2); }, "122 2 0"},
        {[] { OnPlayerVolumeChangeStart(2, 3); }, "234 2 3"},
        {[] { OnPlayerVolumeChange(2, 4); }, "236 2 4"},
        {[] { OnPlayerVolumeChangeEnd(2, 5); }, "239 2 5"},
    };
    for (const Case& c : cases) {
        rig.Log().Lines.clear();
        c.event();
        EXPECT_EQ(rig.Log().Lines, QStringList({c.line}));
    }
    rig.Log().Lines.clear();
    // An error and an opened file are the control events that must not reach the listeners as
    // notices.
    OnPlayerError(2, 7);
    OnPlayerOpened(2);
    EXPECT_TRUE(rig.Log().Lines.isEmpty());
}

TEST_F(CartTransportTest, AHookEndInHookModeEjects)
{
    ASSERT_TRUE(PlayCart(1, kCart, 100));
    // Calls the event directly instead of playing up to the marker, so the two halves of the test
    // differ in HookMode alone.
    OnPlayerHookEnd(1);
    EXPECT_EQ(rig.Rec(1).State, cpsPlaying) << "not in hook mode: plays on";
    rig.Rec(1).HookMode = true;
    rig.Log().Lines.clear();
    OnPlayerHookEnd(1);
    EXPECT_EQ(rig.Rec(1).State, cpsEmpty);
    // The hook end must be told before the eject begins; a listener that hears 118 then learns of
    // it before the closing notice.
    EXPECT_EQ(rig.Log().Lines.first(), "118 1 0");
    EXPECT_EQ(TransportNotices(rig.Log().Lines), QStringList({"4 1 7", "0 1 7"}));
}

// ---- Notices

class Receiver : public cartplayertest::NoticeLog {};

TEST(PlayerNotices, MasksChooseTheClasses)
{
    struct Case {
        int32_t mask;
        std::vector<int32_t> heard;
    };
    // Codes are sent in this order and whole lists are compared, so the codes under `heard` must
    // keep the same order.
    const std::vector<int32_t> codes = {0, 48, 79, 160, 247, 255, 224, 231, 233, 234, 236, 239};
    // Each of the low four bits of the mask opens one class of codes. 251 is 255 without the 4, so
    // it drops 224, 231 and 233 and keeps the rest; 16 belongs to no class and hears nothing.
    const std::vector<Case> cases = {
        {255, codes},
        {251, {0, 48, 79, 160, 247, 255, 234, 236, 239}},
        {0, {}},
        {1, {0, 48, 79, 160}},
        {2, {247, 255}},
        {4, {224, 231, 233}},
        {8, {234, 236, 239}},
        {16, {}},
    };
    // The receivers live in a table shared by the whole program, so whatever earlier tests
    // registered has to go first.
    ClearPlayerNoticeReceivers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        Receiver receiver;
        ASSERT_TRUE(RegisterPlayerNoticeForm(&receiver, c.mask));
        for (int32_t code : codes)
            BroadcastPlayerNotice(code, 1, 0);
        QStringList expected;
        for (int32_t code : c.heard)
            expected << QStringLiteral("%1 1 0").arg(code);
        EXPECT_EQ(receiver.Lines, expected);
        // The receiver is a local of this round; taking it out here also checks that it was still
        // registered.
        EXPECT_TRUE(UnregisterPlayerNoticeForm(&receiver));
    }
}

TEST(PlayerNotices, RegistrationKeepsOneSlotPerWindowAndReusesFreedSlots)
{
    ClearPlayerNoticeReceivers();
    Receiver a, b, c;
    QWidget plain;
    EXPECT_FALSE(RegisterPlayerNoticeForm(&plain, 255)) << "a window that hears no notices is refused";
    EXPECT_FALSE(RegisterPlayerNoticeForm(nullptr, 255));
    ASSERT_TRUE(RegisterPlayerNoticeForm(&a, 255));
    // Registering again replaces the mask instead of adding to it: with mask 1 the window no
    // longer hears code 255, which belongs to the class of mask 2.
    ASSERT_TRUE(RegisterPlayerNoticeForm(&a, 1));
    EXPECT_EQ(PlayerNoticeSlotCount(), 1);
    BroadcastPlayerNotice(255, 1, 0);
    EXPECT_TRUE(a.Lines.isEmpty()) << "the mask was replaced";
    ASSERT_TRUE(RegisterPlayerNoticeForm(&b, 255));
    EXPECT_EQ(PlayerNoticeSlotCount(), 2);
    EXPECT_TRUE(UnregisterPlayerNoticeForm(&a));
    EXPECT_FALSE(UnregisterPlayerNoticeForm(&a));
    ASSERT_TRUE(RegisterPlayerNoticeForm(&c, 255));
    EXPECT_EQ(PlayerNoticeSlotCount(), 2) << "the freed slot is reused";
    // b registers again while a slot before its own is free: it still hears each notice once.
    EXPECT_TRUE(UnregisterPlayerNoticeForm(&c));
    // A search that took the first free slot without looking for the window further on would enter
    // b twice, and it would then hear the notice twice.
    ASSERT_TRUE(RegisterPlayerNoticeForm(&b, 255));
    BroadcastPlayerNotice(7, 2, 9);
    EXPECT_EQ(b.Lines, QStringList({"7 2 9"}));
    {
        // Goes out of scope while still registered. The broadcast that follows must not reach the
        // destroyed window.
        Receiver gone;
        ASSERT_TRUE(RegisterPlayerNoticeForm(&gone, 255));
    }
    BroadcastPlayerNotice(7, 2, 9); // the destroyed window's slot is free and skipped
    // One line from each of the two broadcasts that b was registered for.
    EXPECT_EQ(b.Lines.size(), 2);
    ClearPlayerNoticeReceivers();
    // A cleared table still counts one slot, so the count cannot be used to ask whether anyone is
    // registered.
    EXPECT_EQ(PlayerNoticeSlotCount(), 1);
}

// ---- What was played

// The standing notice says that no sound device works only once no player plays on a live stream:
// a device lost under one player while another plays leaves it, the loss under the last one brings
// it, and the next cart that plays ends it.
TEST(CartTransportOutput, TheOutputIsLostOnceNoPlayerPlaysOnALiveStream)
{
    PlayerRig rig(2, true);
    rig.AddShortCart(50, 4.0f);
    rig.AddShortCart(51, 4.0f);
    rig.Open();
    QLabel line;
    AudioHost host;
    host.PlayerStatusLine = &line;
    SetAudioHost(host);
    // Imitates a lost device for one player: StopFluxtide first, then the engine's error signal.
    // ShowStandingNotice is called by hand so that the label can be compared straight away.
    const auto lose = [&rig](int player) {
        audio::FStreamPlay* engine = rig.Control(player).Engine();
        engine->StopFluxtide();
        int32_t code = 1;
        emit engine->StreamError(code);
        ShowStandingNotice();
    };
    ASSERT_TRUE(PlayCart(1, 50, 100));
    ASSERT_TRUE(PlayCart(2, 51, 100));
    rig.Advance(300);
    lose(1);
    // The player falls back to cued and keeps its cart, so the cart can be played again without
    // loading.
    EXPECT_EQ(rig.Rec(1).State, cpsCued);
    EXPECT_FALSE(PlayersOutputLost()) << "player 2 still plays";
    EXPECT_EQ(line.text().toStdString(), "");
    lose(2);
    EXPECT_EQ(rig.Rec(2).State, cpsCued);
    EXPECT_TRUE(PlayersOutputLost());
    EXPECT_EQ(line.text().toStdString(), "No sound output: the sound device does not work");
    // A cart that plays again ends it, the line resting on the new notice at once.
    ASSERT_TRUE(PlayCart(2, 51, 100));
    EXPECT_FALSE(PlayersOutputLost());
    EXPECT_EQ(line.text().toStdString(), "");
}

TEST(CartTransportPlayed, APlayerPlaysTheCartBetweenItsMarkers)
{
    PlayerRig rig(1, true);
    rig.AddShortCart(50, 3.0f);
    rig.Open();
    ASSERT_TRUE(PlayCart(1, 50, 100));
    bool ended = false;
    rig.Log().OnNotice = [&](int32_t code, int16_t, int32_t) { ended = ended || code == pnAudioEnd; };
    // At most 200 steps of 50 ms, ten seconds on the manual clock, so a missing end notice fails
    // the test instead of hanging it.
    for (int i = 0; i < 200 && !ended; ++i)
        rig.Advance(50);
    ASSERT_TRUE(ended);
    // Reaching the audio end does not empty the player, so the eject still succeeds. The written
    // file is read after it.
    ASSERT_TRUE(EjectPlayer(1));
    const QStringList written = audio::filedevice::WrittenFiles();
    ASSERT_FALSE(written.isEmpty());
    const auto runs = cartplayertest::PlayedRuns(written.back());
    ASSERT_EQ(runs.size(), 1u);
    // Runs are pairs of first and last positions in sample frames at 44100 per second: 0.5 s is
    // frame 22050 and 2.5 s is frame 110250. A tolerance of 64 frames is about 1.5 ms.
    EXPECT_NEAR(runs[0].first, 0.5 * 44100, 64);
    EXPECT_NEAR(runs[0].second, 2.5 * 44100, 64);
}

} // namespace

namespace {

// Plays in the file device until the player is empty or `limitMs` passed; the runs it played.
std::vector<std::pair<int32_t, int32_t>> PlayUntilEmpty(PlayerRig& rig, int32_t limitMs)
{
    // Polls player 1 every 50 ms. Something must eject the player for this to end early: the hook
    // end does so by itself, while a normal audio end needs a notice handler that ejects.
    for (int32_t passed = 0; passed < limitMs && rig.Rec(1).State != cpsEmpty; passed += 50)
        rig.Advance(50);
    EXPECT_EQ(rig.Rec(1).State, cpsEmpty);
    const QStringList written = audio::filedevice::WrittenFiles();
    // Taking the last entry of an empty list is not allowed. ADD_FAILURE is used because ASSERT
    // macros cannot return from a function that has a result; callers check the runs before they
    // read them.
    if (written.isEmpty()) {
        ADD_FAILURE() << "the file device wrote nothing";
        return {};
    }
    return cartplayertest::PlayedRuns(written.back());
}

TEST(CartTransportPlayed, AHookPlaysFromItsStartAndEjectsAtItsEnd)
{
    PlayerRig rig(1, true);
    CartRecord cart = cartplayertest::ShortCart(51, 4.0f);
    cart.HookStart = 1.0f;
    cart.HookEnd = 2.0f;
    rig.AddCart(51, cart, 4.0);
    rig.Open();
    ASSERT_TRUE(PlayCartHook(1, 51, 100));
    EXPECT_TRUE(rig.Rec(1).HookMode);
    const auto runs = PlayUntilEmpty(rig, 4000);
    ASSERT_FALSE(runs.empty());
    // The first frame is the hook start at 1.0 s, frame 44100, and not the audio start at 0.5 s.
    EXPECT_NEAR(runs.front().first, 1.0 * 44100, 64);
    // The hook end is seen by the position clock (50 ms) and the eject stops what was queued.
    EXPECT_NEAR(runs.back().second, 2.0 * 44100, 0.15 * 44100);
    // The eject must also end hook mode; otherwise the next cart in this player would be ejected
    // at its own hook end.
    EXPECT_FALSE(rig.Rec(1).HookMode);
    EXPECT_EQ(rig.Rec(1).LastCartNumber, 51);
}

TEST(CartTransportPlayed, PlayingAgainLeavesARunningLoop)
{
    PlayerRig rig(1, true);
    CartRecord cart = cartplayertest::ShortCart(52, 9.0f);
    cart.LoopStart = 5.0f;
    cart.LoopEnd = 6.0f;
    cart.LoopWord = kLoopDefined | kLoopEndless;
    rig.AddCart(52, cart, 9.0);
    rig.Open();
    // The window ejects the player at the end of the audio; here the test does.
    rig.Log().OnNotice = [](int32_t code, int16_t player, int32_t) {
        if (code == pnAudioEnd)
            EjectPlayer(player);
    };
    ASSERT_TRUE(PlayCart(1, 52, 100));
    // Without the loop, 8 s from 0.5 would arrive exactly at the audio end, 8.5, and the handler
    // would eject. Still playing here therefore means that it loops: 5.5 s bring it to 6.0, and
    // the other 2.5 s go round the one-second loop.
    rig.Advance(8000); // 0.5 to 6.0, then round the loop
    ASSERT_EQ(rig.Rec(1).State, cpsPlaying);
    ASSERT_TRUE(PlayCart(1, 52, 100));
    const auto runs = PlayUntilEmpty(rig, 8000);
    // At least three stretches are expected: the way up to the loop end, one or more rounds from
    // 5.0, and the last one, which runs on past 6.0 to the audio end.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_NEAR(runs.front().first, 0.5 * 44100, 64);
    EXPECT_NEAR(runs.front().second, 6.0 * 44100, 64);
    EXPECT_NEAR(runs[1].first, 5.0 * 44100, 64);
    EXPECT_NEAR(runs.back().second, 8.5 * 44100, 64) << "after the loop it plays to the audio end";
}

} // namespace
