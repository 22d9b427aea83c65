// The cart player window over a real player control on the null device: the time read-out, the
// bar's length and colour read from the face's pixels, the knob, the skin's edge pictures, the
// buttons, seeking on the bar, drops of the program's own drags, and notices for other players.

#include "app/audio/Belvora_Audio.h"
#include "app/audio/frmAudioPlayer.h"
#include "app/common/ItemDrag.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/graphics/uHoverButton.h"
#include "controls/player/GlissPlayer.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowShots.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;
using Belvora_Audio::pnPlayerPosition;

constexpr int kWidth = 420; // bar width 218, caption width 215

// Each test gets two players, and windows are created on demand by player number, so a test only
// pays for the windows it asks for. Tests mostly write a player's record in the table and then
// call the window's handlers directly, so no clock or real mouse is involved.
class AudioPlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWendralState();
        // Receivers registered by an earlier test are dropped here, so a broadcast reaches only
        // windows made in the current one.
        Belvora_Audio::ClearPlayerNoticeReceivers();
        PlayerCount() = 2;
    }
    void TearDown() override
    {
        for (auto& window : windows)
            window.reset();
        // The records hold raw pointers to the controls of the windows destroyed just above.
        // Overwriting them keeps the next test from finding a stale Player pointer or a leftover
        // state. The loop starts at 1 because players are numbered from 1.
        for (int n = 1; n <= kCartPlayerSlots; ++n)
            CartPlayerTable()[n] = CartPlayerRecord();
        PlayerCount() = 0;
        ResetWendralState();
    }
    // Window n, made and numbered as the start-up does, its control in the table.
    frmAudioPlayer& Window(int16_t n)
    {
        // The first call for a number creates the window and later calls return the same one. The
        // number is used as an index without a check, so it must lie between 0 and
        // kCartPlayerSlots. The caption is updated last, once the number, the table entry and the
        // size are in place.
        auto& window = windows[n];
        if (!window) {
            window = std::make_unique<frmAudioPlayer>();
            window->PlayerNo = n;
            CartPlayerTable()[n].Player = window->Player();
            window->resize(kWidth, frmAudioPlayer::kFaceHeight);
            window->UpdateCaption();
        }
        return *window;
    }
    // A store whose cart 3 has audio of its record's length and cart 4 none.
    void MakeStore()
    {
        // The WAV for cart 3 has to exist before the store is loaded. An ASSERT that fails here
        // returns from this helper only: the test is marked failed, but its body carries on.
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        store->Create({});
        store->WritePartList(1, 10, {{3, cartstore::SampleCart(3)}, {4, cartstore::SampleCart(4)}});
        ASSERT_TRUE(cartstore::CartStoreFixture::MakeWav(store->StemPath(3) + QStringLiteral(".WAV"),
                                                         cartstore::SampleCart(3).TotalLength, 22050, 1));
        ASSERT_TRUE(store->LoadAndConnect());
        // Set again after loading, so the tests run with two players whatever the load left in the
        // count.
        PlayerCount() = 2;
    }
    // Offsets count from 0 at the bar's left edge, so a bar 126 pixels long has its last coloured
    // column at offset 125. The row read is one below the bar's top.
    static QRgb BarPixel(const frmAudioPlayer& window, int offset)
    {
        return window.Face().pixel(frmAudioPlayer::kBarLeft + offset, frmAudioPlayer::kBarTop + 1);
    }

    // One element more than there are slots, so that a player's number is its index; element 0
    // stays empty.
    std::unique_ptr<frmAudioPlayer> windows[kCartPlayerSlots + 1];
    std::unique_ptr<cartstore::CartStoreFixture> store;
    testsupport::ScriptedAnswerer answerer;
};

TEST_F(AudioPlayerWindowTest, PositionNoticesShowTheTimeAndTheBarByAudioPart)
{
    struct Case {
        const char* name;
        int32_t part;
        float played, introEnd, extro, length, toExtro;
        const char* time;
        // Zero means that no bar is expected, and the colour is then not checked.
        int barPixels; // of 218
        QRgb colour;
    };
    // The intro part fills by played / IntroEnd: 2.9 / 5 * 218 = 126.4, so 126 pixels, while the
    // time counts down 5 - 2.9 = 2.1, shown as 3. The main part fills by played / Extro: 59.5 /
    // 100 * 218 = 129.7, so 130. The extro part fills by its own share: (55 - 50) / (60 - 50) is
    // half, so 109. In the main part the colour follows the seconds left to the extro: green at 8,
    // red at 4, yellow at 0.
    const Case cases[] = {
        {"intro countdown rounds up", 10, 2.9f, 5.0f, 50, 60, 47, "00:03", 126, qRgb(0, 0, 255)},
        {"before the intro, IntroEnd 0 counts as 1", 5, 0.5f, 0, 50, 60, 49.5f, "00:01", 109, qRgb(0, 0, 255)},
        {"main part rounds to the nearest, halves to even", 15, 59.5f, 5, 100, 130, 8, "01:00", 130,
         qRgb(128, 255, 128)},
        {"58.5 seconds shows 00:58", 15, 58.5f, 5, 90, 130, 4, "00:58", 142, qRgb(255, 0, 0)},
        {"main part with Extro 0 fills after one second", 15, 1.0f, 5, 0, 30, 0, "00:01", 218, qRgb(255, 255, 0)},
        {"extro part", 20, 55.0f, 5, 50, 60, -5, "00:55", 109, qRgb(255, 255, 0)},
        {"extro part without a length", 20, 55.0f, 5, 50, 0, -5, "00:55", 0, 0},
        {"extro at the end of the audio", 20, 60.0f, 5, 60, 60, -1, "01:00", 218, qRgb(255, 255, 0)},
        {"no part", 0, 10.0f, 5, 50, 60, 40, "", 0, 0},
    };
    // The bar takes a new colour when its length changes, so each case has a length of its own.
    frmAudioPlayer& window = Window(1);
    for (const Case& c : cases) {
        CartPlayerRecord& rec = CartPlayerTable()[1];
        rec.State = cpsPlaying;
        rec.AudioPart = c.part;
        rec.SecondsPlayed = c.played;
        rec.Cart.IntroEnd = c.introEnd;
        rec.Cart.Extro = c.extro;
        rec.Cart.AudioLength = c.length;
        rec.SecondsToExtro = c.toExtro;
        window.PlayerStatusNotice(pnPlayerPosition, 1, 0);
        EXPECT_EQ(window.TimeText(), QString::fromLatin1(c.time)) << c.name;
        if (c.barPixels > 0) {
            EXPECT_EQ(BarPixel(window, c.barPixels - 1), c.colour) << c.name;
        }
        // A full bar has no column after it to test. Otherwise the column looked at is the second
        // one past the end, which leaves one pixel of tolerance, and it must have none of the four
        // bar colours.
        if (c.barPixels < 218) {
            const QRgb after = BarPixel(window, c.barPixels + 1);
            for (QRgb bar : {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(128, 255, 128), qRgb(255, 255, 0)})
                EXPECT_NE(after, bar) << c.name;
        }
    }
}

TEST_F(AudioPlayerWindowTest, ANoticeForAnotherPlayerLeavesTheWindowAlone)
{
    frmAudioPlayer& window = Window(1);
    // The record is filled with values that can be shown before any notice is sent. A window that
    // reacted to a wrong number would therefore change visibly, and the final notice for player 1
    // proves that the data was good.
    CartPlayerRecord& rec = CartPlayerTable()[1];
    rec.State = cpsPlaying;
    rec.AudioPart = 15;
    rec.SecondsPlayed = 30;
    rec.Cart.Extro = 60;
    const QImage before = window.Face();
    for (const int16_t other : std::initializer_list<int16_t>{0, 2, 7, -1})
        window.PlayerStatusNotice(pnPlayerPosition, other, 0);
    EXPECT_EQ(window.TimeText(), QString());
    EXPECT_EQ(window.Face(), before);
    window.PlayerStatusNotice(pnPlayerPosition, 1, 0);
    EXPECT_EQ(window.TimeText(), QStringLiteral("00:30"));
}

TEST_F(AudioPlayerWindowTest, FirstAndLastPlayersShowTheirEdgePictures)
{
    // With the player count at 2, window 1 is the first player and window 2 the last, so the two
    // differ at both ends and each serves as the other's reference.
    frmAudioPlayer& first = Window(1);
    frmAudioPlayer& last = Window(2);
    // Player 1's left edge: a darker frame line in column 0; player 2 shows the plain left part.
    EXPECT_NE(first.Face().pixel(0, 25), last.Face().pixel(0, 25));
    EXPECT_NE(first.Face().pixel(30, 1), last.Face().pixel(30, 1)); // the tab merge strip
    // The last player's right edge.
    EXPECT_NE(last.Face().pixel(kWidth - 2, 25), first.Face().pixel(kWidth - 2, 25));
    // At the test width of 420 this gives a bar of 218 and a caption of 215, the figures the pixel
    // counts in the position test rely on.
    EXPECT_EQ(first.BarWidth(), kWidth - 202);
    EXPECT_EQ(first.CaptionWidth(), kWidth - 205);
    testsupport::SaveWindowShot(first, QStringLiteral("frmAudioPlayer-1"));
    testsupport::SaveWindowShot(last, QStringLiteral("frmAudioPlayer-2"));
}

TEST_F(AudioPlayerWindowTest, DropsCueOrPlayOnlyOneValidCartWithAudio)
{
    MakeStore();
    frmAudioPlayer& window = Window(1);
    struct Case {
        const char* tag;
        bool taken;
    };
    // These run while the player is still empty, so a state other than cpsEmpty would show that a
    // refused tag had an effect. Cart 4 is in the store but has no audio, and 1e400 is beyond the
    // range of a double.
    const Case refused[] = {{"12,13", false}, {"0", false}, {"10000", false}, {"4", false},
                            {"abc", false},   {"", false},  {"1e400", false}};
    for (const Case& c : refused) {
        EXPECT_EQ(window.DropCartTag(QString::fromLatin1(c.tag)), c.taken) << c.tag;
        EXPECT_EQ(CartPlayerTable()[1].State, cpsEmpty) << c.tag;
    }
    // Another run's drag is refused; this run's is taken and cues the cart.
    QMimeData foreign;
    // The tag at the end is 3, a cart that is accepted further down, so the refusal must come from
    // the part that identifies the run.
    foreign.setData(QString::fromLatin1(ItemDrag::kMimeType), QByteArray("0123456789abcdef0123456789abcdef|x|3"));
    EXPECT_FALSE(window.DropData(&foreign));
    ItemDrag::Item item;
    item.Source = QStringLiteral("lvwitems");
    item.Tag = QStringLiteral("2.6"); // rounds to 3
    // The caller owns the returned mime data; DropData is only lent the pointer.
    std::unique_ptr<QMimeData> ours(ItemDrag::ToMimeData(item));
    ASSERT_TRUE(window.DropData(ours.get()));
    EXPECT_EQ(CartPlayerTable()[1].State, cpsCued);
    EXPECT_EQ(CartPlayerTable()[1].CartNumber, 3);
    EXPECT_TRUE(window.KnobVisible());
    // Nine characters are exactly the number, the separator and the word before the rest of the
    // title, which is left unchecked.
    EXPECT_EQ(window.Caption().left(9), QStringLiteral("3 : Cart "));
    EXPECT_EQ((QStringList{window.ButtonPicture(0), window.ButtonPicture(1), window.ButtonPicture(2)}),
              (QStringList{"play", "discue", "eject"}));
    // On a playing player a drop plays the dropped cart.
    window.PressButton(0);
    ASSERT_EQ(CartPlayerTable()[1].State, cpsPlaying);
    EXPECT_TRUE(window.DropCartTag(QStringLiteral("3")));
    EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
    testsupport::SaveWindowShot(window, QStringLiteral("frmAudioPlayer-playing"));
}

TEST_F(AudioPlayerWindowTest, ButtonsActByThePlayersState)
{
    MakeStore();
    frmAudioPlayer& window = Window(1);
    // A reference to the live table entry, so every check below sees what the last button press
    // wrote.
    CartPlayerRecord& rec = CartPlayerTable()[1];
    // Empty: only Eject is pressed, and it does nothing.
    window.PressButton(0);
    window.PressButton(1);
    EXPECT_EQ(rec.State, cpsEmpty);
    ASSERT_TRUE(Belvora_Audio::LoadCart(1, 3, 100));
    ASSERT_EQ(rec.State, cpsSelected);
    struct Step {
        int button;
        int32_t after;
    };
    // The steps form one chain, each starting from the state the previous one left: selected,
    // cued, playing, paused, playing, cued, empty. Button 0 plays or pauses, button 1 cues and
    // button 2 ejects. Reordering or removing a step changes what the later ones should expect.
    const Step steps[] = {
        {0, cpsSelected}, // Play on a loaded cart that is not cued does nothing
        {1, cpsCued},     {0, cpsPlaying}, {0, cpsPaused}, {0, cpsPlaying}, {1, cpsCued}, {2, cpsEmpty},
    };
    for (const Step& s : steps) {
        window.PressButton(s.button);
        EXPECT_EQ(rec.State, s.after) << s.button;
    }
    EXPECT_FALSE(window.KnobVisible());
    EXPECT_TRUE(window.Caption().isEmpty());
    // Hook mode ends when the player becomes empty.
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 3, 100));
    window.SetPlayerHookMode(true);
    // Checked before the eject, since otherwise the false expected afterwards would prove nothing.
    ASSERT_TRUE(window.bHookMode);
    window.PressButton(2);
    EXPECT_FALSE(window.bHookMode);
    EXPECT_EQ((QStringList{window.ButtonPicture(0), window.ButtonPicture(1), window.ButtonPicture(2)}),
              (QStringList{"display", "discue", "diseject"}));
}

TEST_F(AudioPlayerWindowTest, HoveringShowsThePicturesOfTheState)
{
    frmAudioPlayer& window = Window(1);
    struct Case {
        int32_t state;
        int button;
        const char* high;
        const char* plain;
    };
    // Where both names are equal the button is disabled in that state, and hovering must not light
    // it up: Cue on a player that is already cued, for example.
    const Case cases[] = {
        {cpsPlaying, 0, "hipause", "pause"}, {cpsPaused, 0, "hiplay", "play"},
        {cpsCued, 0, "hiplay", "play"},      {cpsSelected, 0, "display", "display"},
        {cpsCued, 1, "discue", "discue"},    {cpsEmpty, 1, "discue", "discue"},
        {cpsPlaying, 1, "hicue", "cue"},     {cpsEmpty, 2, "diseject", "diseject"},
        {cpsPaused, 2, "hieject", "eject"},
    };
    for (const Case& c : cases) {
        // Only the state is written, with no cart loaded, so the picture has to follow from the
        // state alone.
        CartPlayerTable()[1].State = c.state;
        window.HoverButton(c.button, true);
        EXPECT_EQ(window.ButtonPicture(c.button), QString::fromLatin1(c.high)) << c.state << " " << c.button;
        window.HoverButton(c.button, false);
        EXPECT_EQ(window.ButtonPicture(c.button), QString::fromLatin1(c.plain)) << c.state << " " << c.button;
    }
}

TEST_F(AudioPlayerWindowTest, ClickingTheBarSeeksWithinTheAudio)
{
    MakeStore();
    frmAudioPlayer& window = Window(1);
    CartPlayerRecord& rec = CartPlayerTable()[1];
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 3, 100));
    const int bw = window.BarWidth();
    const int half = bw / 2;
    const float length = rec.Cart.AudioLength;
    struct Case {
        int x, y;
        bool seeks;
        float seconds;
    };
    // The bar starts at x = 76 and the position is f = (x - 76) / width, accepted from 0 up to but
    // not including 1. With a width of 218, half is 109, so x = 185 gives half the audio length; x
    // = 294 gives f = 1 and is refused.
    const Case cases[] = {
        {76 + half, 35, true, length * float(half) / float(bw)},
        {76 + bw, 35, false, 0},   // f = 1
        {76 + half, 33, false, 0}, // on the row above the bar
        {70, 35, false, 0},
        {76, 35, true, 0},
    };
    for (const Case& c : cases) {
        // No seek yields a negative time, so a value still at -1 shows that the click was ignored.
        rec.SecondsPlayed = -1;
        window.FaceMouseDown(c.x, c.y);
        // Releasing after each click ends the drag, so no case starts with the previous one still
        // held.
        window.FaceMouseUp();
        if (c.seeks)
            EXPECT_NEAR(rec.SecondsPlayed, c.seconds, 0.01) << c.x;
        else
            EXPECT_EQ(rec.SecondsPlayed, -1) << c.x;
    }
    // After a seek the keyboard goes to the focus window.
    QWidget editor;
    auto* box = new QLineEdit(&editor);
    editor.show();
    frmAudioPlayer::SetFocusWindow(box);
    window.FaceMouseDown(76 + 5, 35);
    window.FaceMouseUp();
    // Qt's focusWidget gives the child that last asked for focus within its window, so this check
    // does not need the editor to be the active window.
    EXPECT_EQ(editor.focusWidget(), box);
    // The focus window is set through a static call and outlives the test's widgets, so it is
    // cleared before the line edit is destroyed with its parent.
    frmAudioPlayer::SetFocusWindow(nullptr);
    // A drag seeks at each new offset, whatever the height.
    window.FaceMouseDown(76 + 10, 40);
    window.FaceMouseMove(76 + 20, 0);
    EXPECT_NEAR(rec.SecondsPlayed, length * 20.0f / float(bw), 0.01);
    window.FaceMouseUp();
    // With the button released, a move must not seek, so the marker value has to survive.
    rec.SecondsPlayed = -1;
    window.FaceMouseMove(76 + 30, 40);
    EXPECT_EQ(rec.SecondsPlayed, -1);
}

TEST_F(AudioPlayerWindowTest, AHeldKnobStaysWhileTheBarMoves)
{
    MakeStore();
    frmAudioPlayer& window = Window(1);
    CartPlayerRecord& rec = CartPlayerTable()[1];
    ASSERT_TRUE(Belvora_Audio::CueCart(1, 3, 100));
    const QRect start = window.KnobRect();
    EXPECT_EQ(start.left(), frmAudioPlayer::kBarLeft);
    // From the press until the release the knob belongs to the mouse: it follows the moves and
    // seeks as it goes, while position notices may change the time and the bar but not the knob.
    window.KnobMouseDown(4);
    window.KnobMouseMove(50);
    const QRect held = window.KnobRect();
    EXPECT_EQ(held.left(), frmAudioPlayer::kBarLeft + 50);
    EXPECT_GT(rec.SecondsPlayed, 0);
    // The knob cannot leave the bar.
    window.KnobMouseMove(10000);
    // The limit is on the knob's left edge, one knob width short of the bar's end, so the whole
    // knob stays inside the bar.
    EXPECT_EQ(window.KnobRect().left(), frmAudioPlayer::kBarLeft + window.BarWidth() - frmAudioPlayer::kKnobWidth);
    const QRect atEnd = window.KnobRect();
    rec.AudioPart = 15;
    rec.SecondsPlayed = 3;
    window.PlayerStatusNotice(pnPlayerPosition, 1, 0);
    EXPECT_EQ(window.TimeText(), QStringLiteral("00:03"));
    EXPECT_EQ(window.KnobRect(), atEnd);
    window.KnobMouseUp();
}

} // namespace

namespace {

TEST_F(AudioPlayerWindowTest, UnloadGivesTheWindowBackAndEndsItsNotices)
{
    QWidget original;
    QWidget strip;
    frmAudioPlayer& window = Window(1);
    window.OriginalParentHWND = &original;
    window.setParent(&strip);
    window.Unload();
    EXPECT_EQ(window.parentWidget(), &original);
    CartPlayerRecord& rec = CartPlayerTable()[1];
    rec.AudioPart = 15;
    rec.SecondsPlayed = 12;
    rec.Cart.Extro = 60;
    // Sent through the broadcast and not by calling the window, because the point is that Unload
    // has taken it off the list of receivers. The record holds values that would otherwise show a
    // time.
    Belvora_Audio::BroadcastPlayerNotice(pnPlayerPosition, 1, 0);
    EXPECT_EQ(window.TimeText(), QString());
    // The fixture's unique_ptr owns the window, but a Qt parent also deletes its children. It must
    // be detached before the local parent is destroyed, or it would be deleted twice.
    window.setParent(nullptr);
}

TEST_F(AudioPlayerWindowTest, KeysThePlayersDoNotUseGoOn)
{
    frmAudioPlayer& window = Window(1);
    for (int key : {int(Qt::Key_A), int(Qt::Key_Space), int(Qt::Key_Tab)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The event starts out accepted, so it can only end up ignored if the window explicitly
        // lets it go. Tab is included because Qt widgets may use it themselves to move the focus.
        press.setAccepted(true);
        QApplication::sendEvent(&window, &press);
        EXPECT_FALSE(press.isAccepted()) << key;
    }
}

} // namespace

namespace {

TEST_F(AudioPlayerWindowTest, AClickIntoTheWindowInTheStripHandsTheKeyboardToTheFocusWindow)
{
    QWidget strip;
    frmAudioPlayer& window = Window(1);
    window.setParent(&strip);
    QWidget editor;
    auto* box = new QLineEdit(&editor);
    editor.show();
    strip.show();
    strip.activateWindow();
    QCoreApplication::processEvents();
    frmAudioPlayer::SetFocusWindow(box);
    // The face is found by its object name, so renaming that widget breaks this lookup.
    QWidget* face = window.findChild<QWidget*>(QStringLiteral("picPlayer"));
    ASSERT_NE(face, nullptr);
    // The press lands at x = 10, left of the bar, so the focus is handed over by the click itself
    // and not as the result of a seek.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), face->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(face, &press);
    EXPECT_EQ(editor.focusWidget(), box);
    frmAudioPlayer::SetFocusWindow(nullptr);
    // Detached for the same reason as in the unload test: the strip would otherwise delete a
    // window that the fixture owns.
    window.setParent(nullptr);
}

} // namespace
