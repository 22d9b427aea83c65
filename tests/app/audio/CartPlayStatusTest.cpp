// Carts whose audio cannot be played, asked for by the audio browser's Play and by a player
// window's Play button: the transport stays silent (no box), the player strip's status line names
// the cart and the reason, and a cart that plays clears the line.

#include "app/audio/Belvora_Audio.h"
#include "app/audio/frmAudioBrowser.h"
#include "app/audio/frmAudioPlayer.h"
#include "app/common/CartPlayers.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "controls/player/GlissPlayer.h"
#include "tests/app/library/CardDialogsTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Belvora_Cart_Routines;

constexpr int32_t kGoodCart = 3;

// How a cart's audio file is spoilt, and what the status line then says.
struct Spoilt {
    const char* name;
    int32_t cart;
    void (*spoil)(const QString& file);
    const char* reason;
};

void CutTo100Bytes(const QString& file)
{
    QFile wav(file);
    ASSERT_TRUE(wav.resize(100));
}

void RandomBytes(const QString& file)
{
    QByteArray bytes(4096, '\0');
    uint32_t x = 2463534242u;
    for (char& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<char>(x & 0xff);
    }
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

void Remove(const QString& file)
{
    ASSERT_TRUE(QFile::remove(file));
}

const Spoilt kSpoilt[] = {
    {"a WAV cut to 100 bytes", 5, CutTo100Bytes, "the file holds less audio than its header says"},
    {"random bytes", 7, RandomBytes, "the file is not a WAV file"},
    {"a missing file", 9, Remove, "the audio file is missing"},
};

QString Expected(const Spoilt& s)
{
    return QStringLiteral("Cart %1 cannot be played: %2").arg(s.cart).arg(QString::fromLatin1(s.reason));
}

class CartPlayStatus : public carddialogstest::StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        ResetWendralState();
        Belvora_Audio::ClearPlayerNoticeReceivers();
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        store->Create({});
        std::map<int32_t, CartRecord> carts;
        for (int32_t cart : {kGoodCart, 5, 7, 9})
            carts[cart] = cartstore::SampleCart(cart);
        store->WritePartList(1, 10, carts);
        for (int32_t cart : {kGoodCart, 5, 7, 9})
            WriteGoodAudio(cart);
        ASSERT_TRUE(store->LoadAndConnect());
        for (int16_t n = 1; n <= 2; ++n) {
            auto& window = windows[n];
            window = std::make_unique<frmAudioPlayer>();
            window->PlayerNo = n;
            CartPlayerRecord& rec = CartPlayerTable()[n];
            rec = CartPlayerRecord();
            rec.Player = window->Player();
            rec.Cart = BlankCart();
            rec.State = cpsEmpty;
            rec.Volume = WendralSettings().GeneralVolume;
            window->resize(420, frmAudioPlayer::kFaceHeight);
        }
        PlayerCount() = 2;
        Belvora_Audio::AudioHost host;
        host.PlayerStatusLine = &statusLine;
        Belvora_Audio::SetAudioHost(host);
        SetCartPlayers(Belvora_Audio::MakeCartPlayers());
    }
    void TearDown() override
    {
        SetCartPlayers(nullptr);
        browser.reset();
        Belvora_Audio::ResetCartPlayerLayer();
        for (auto& window : windows)
            window.reset();
        for (int n = 1; n <= kCartPlayerSlots; ++n)
            CartPlayerTable()[n] = CartPlayerRecord();
        PlayerCount() = 0;
        ResetWendralState();
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        StationTest::TearDown();
    }
    void WriteGoodAudio(int32_t cart)
    {
        ASSERT_TRUE(
            cartstore::CartStoreFixture::MakeWav(AudioFile(cart), cartstore::SampleCart(cart).TotalLength, 22050, 1));
    }
    QString AudioFile(int32_t cart) const { return store->StemPath(cart) + QStringLiteral(".WAV"); }
    // The audio browser over the test playout system, listing the four carts.
    frmAudioBrowser& Browser()
    {
        if (!browser) {
            for (int32_t n : {kGoodCart, 5, 7, 9}) {
                clsHardDiskItem item;
                item.SetDescription(1, QStringLiteral("Item %1").arg(n));
                item.AudioEnd = 10;
                item.TotalLength = 10;
                cls->Items[n] = item;
            }
            cls->HighestReference = 20;
            State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(cls);
            State().PrimaryAudioFlags = cls->AudioFlags;
            browser = std::make_unique<frmAudioBrowser>();
            browser->SetDisplayMode(2, true);
            browser->txtHDRangeStart->setText(QStringLiteral("1"));
            browser->txtHDRangeEnd->setText(QStringLiteral("20"));
            browser->SetButtonPressed(QStringLiteral("displayemptyhditems"), false);
            browser->DisplayHDItems();
        }
        return *browser;
    }
    void PlayFromBrowser(int32_t cart)
    {
        frmAudioBrowser& window = Browser();
        for (int i = 0; i < window.lvwHDItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = window.lvwHDItems->topLevelItem(i);
            const bool chosen = frmAudioBrowser::RowReference(row) == QString::number(cart);
            row->setSelected(chosen);
            if (chosen)
                window.lvwHDItems->setCurrentItem(row);
        }
        window.DoCommand(QStringLiteral("play"));
    }
    void ExpectStatus(const QString& text)
    {
        EXPECT_EQ(Belvora_Audio::PlayerStripStatus().toStdString(), text.toStdString());
        EXPECT_EQ(statusLine.text().toStdString(), text.toStdString());
    }

    testsupport::ScriptedAnswerer answerer;
    std::unique_ptr<cartstore::CartStoreFixture> store;
    std::unique_ptr<frmAudioPlayer> windows[kCartPlayerSlots + 1];
    std::shared_ptr<TestPlayoutSystemClass> cls = std::make_shared<TestPlayoutSystemClass>();
    std::unique_ptr<frmAudioBrowser> browser;
    QLabel statusLine;
};

// The browser's Play on a cart whose file cannot play loads nothing and says why; a good cart then
// goes into a player and clears the line.
TEST_F(CartPlayStatus, TheBrowsersPlaySaysWhyACartCannotPlay)
{
    for (const Spoilt& s : kSpoilt) {
        SCOPED_TRACE(s.name);
        s.spoil(AudioFile(s.cart));
        PlayFromBrowser(s.cart);
        ExpectStatus(Expected(s));
        EXPECT_FALSE(Belvora_Audio::IsCartInPlayer(1, s.cart));
        EXPECT_FALSE(Belvora_Audio::IsCartInPlayer(2, s.cart));
        EXPECT_TRUE(answerer.Boxes().isEmpty()) << answerer.BoxTexts().join(QLatin1Char('|')).toStdString();

        PlayFromBrowser(kGoodCart);
        ExpectStatus(QString());
        EXPECT_TRUE(Belvora_Audio::IsCartInPlayer(1, kGoodCart));
        EXPECT_GE(CartPlayerTable()[1].State, cpsPlaying);
        EXPECT_LE(CartPlayerTable()[1].State, cpsCued);
        Belvora_Audio::EjectPlayer(1);
    }
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// A cued cart whose file has been spoilt since it was cued stays cued when its player's Play
// button is pressed, and the line says why; a good cued cart plays and clears the line.
TEST_F(CartPlayStatus, ThePlayersPlayButtonSaysWhyItsCartCannotPlay)
{
    frmAudioPlayer& window = *windows[1];
    for (const Spoilt& s : kSpoilt) {
        SCOPED_TRACE(s.name);
        WriteGoodAudio(s.cart);
        ASSERT_TRUE(Belvora_Audio::CueCart(1, s.cart, 50));
        s.spoil(AudioFile(s.cart));
        window.PressButton(0);
        ExpectStatus(Expected(s));
        EXPECT_EQ(CartPlayerTable()[1].State, cpsCued);
        EXPECT_TRUE(answerer.Boxes().isEmpty()) << answerer.BoxTexts().join(QLatin1Char('|')).toStdString();

        ASSERT_TRUE(Belvora_Audio::CueCart(1, kGoodCart, 50));
        window.PressButton(0);
        EXPECT_EQ(CartPlayerTable()[1].State, cpsPlaying);
        ExpectStatus(QString());
    }
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// A cart that cannot play refused by LoadCart itself, with nothing shown: the reason is kept for
// the command, and the previous cart stays loaded.
TEST_F(CartPlayStatus, LoadCartRefusesUnplayableAudioSilentlyAndKeepsTheReason)
{
    ASSERT_TRUE(Belvora_Audio::LoadCart(1, kGoodCart, 50));
    for (const Spoilt& s : kSpoilt) {
        SCOPED_TRACE(s.name);
        s.spoil(AudioFile(s.cart));
        EXPECT_FALSE(Belvora_Audio::LoadCart(1, s.cart, 50));
        EXPECT_FALSE(Belvora_Audio::CueCart(1, s.cart, 50));
        EXPECT_FALSE(Belvora_Audio::PlayCart(1, s.cart, 50));
        EXPECT_EQ(Belvora_Audio::LastCartRefusal().Cart, s.cart);
        EXPECT_EQ(Belvora_Audio::LastCartRefusal().Reason.toStdString(), s.reason);
        EXPECT_EQ(CartPlayerTable()[1].CartNumber, kGoodCart);
        ExpectStatus(QString());
    }
    EXPECT_TRUE(answerer.Boxes().isEmpty());
}

// Play on an empty cart slot of the browser loads nothing and says so on the status line, as a
// missing file is told.
TEST_F(CartPlayStatus, TheBrowsersPlaySaysACartSlotIsEmpty)
{
    constexpr int32_t kEmptyCart = 4; // in the store's range, no record written
    cls->Items[kEmptyCart] = clsHardDiskItem();
    Browser().SetButtonPressed(QStringLiteral("displayemptyhditems"), true);
    Browser().DisplayHDItems();
    PlayFromBrowser(kEmptyCart);
    ExpectStatus(QStringLiteral("Cart 4 cannot be played: the cart is empty"));
    EXPECT_FALSE(Belvora_Audio::IsCartInPlayer(1, kEmptyCart));
    EXPECT_FALSE(Belvora_Audio::IsCartInPlayer(2, kEmptyCart));
    EXPECT_TRUE(answerer.Boxes().isEmpty()) << answerer.BoxTexts().join(QLatin1Char('|')).toStdString();
    PlayFromBrowser(kGoodCart);
    ExpectStatus(QString());
}

} // namespace
