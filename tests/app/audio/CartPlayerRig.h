#pragma once
// What the cart player layer's tests share: a generated cart store whose carts have WAV files
// whose every frame tells its own index, real player controls put into the player table (no
// windows) on the null or file device and the manual clock, and a receiver that writes down every
// notice it hears.

#include "app/audio/Belvora_Audio.h"
#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissRecorder.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/cartstore/CartStoreFixture.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace cartplayertest {

// Writes every notice as "code player info".
class NoticeLog : public QWidget, public Belvora_Audio::iPlayerNoticeReceiver {
public:
    void PlayerStatusNotice(int32_t code, int16_t player, int32_t info) override;
    QStringList Lines;
    // Called after the line is written (a receiver that reacts).
    std::function<void(int32_t, int16_t, int32_t)> OnNotice;
    // The lines of one code.
    QStringList Of(int32_t code) const;
};

// A 16-bit stereo PCM WAV of `seconds` at 44100 Hz whose frame i holds i % 32768 on the left and
// 1 + i / 32768 on the right.
void WriteIndexedWave(const QString& path, double seconds);
// The frame index a played frame came from; -1 for silence.
int32_t FrameIndex(int16_t left, int16_t right);
// The runs of consecutive frame indexes of a 16-bit stereo WAV as sox reads it.
std::vector<std::pair<int32_t, int32_t>> PlayedRuns(const QString& path);

// A cart record of `seconds` of audio: audio from 0.5 to seconds - 0.5, intro 0.6 to 1.0, extro at
// seconds - 1, hook 1.0 to 1.5, no loop, WAV file type.
Belvora_Cart_Routines::CartRecord ShortCart(int32_t number, float seconds);

class PlayerRig {
public:
    // `players` controls in the table (PlayerCount set); file device when asked, else null.
    explicit PlayerRig(int players = 2, bool fileDevice = false);
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    // Adds a cart with its record and, when seconds > 0, an indexed WAV of that length.
    void AddCart(int32_t cart, const Belvora_Cart_Routines::CartRecord& record, double audioSeconds);
    // A short cart of `seconds` with its audio.
    void AddShortCart(int32_t cart, float seconds) { AddCart(cart, ShortCart(cart, seconds), seconds); }
    // Writes the part lists, loads the settings and connects the parts, then puts the controls
    // into the table.
    void Open();

    cartstore::CartStoreFixture& Store() { return *m_store; }
    GlissPlayer& Control(int player) { return *m_controls.at(size_t(player - 1)); }
    Belvora_Cart_Routines::CartPlayerRecord& Rec(int player);
    NoticeLog& Log() { return *m_log; }
    testsupport::ScriptedAnswerer& Answers() { return m_answers; }
    QString AudioFile(int32_t cart) const;

    // Advances the manual clock in steps of 50 ms.
    void Advance(int32_t ms);

private:
    testsupport::ScriptedAnswerer m_answers;
    std::unique_ptr<cartstore::CartStoreFixture> m_store;
    std::map<int32_t, Belvora_Cart_Routines::CartRecord> m_carts;
    std::vector<std::unique_ptr<GlissPlayer>> m_controls;
    std::unique_ptr<NoticeLog> m_log;
    int m_players = 0;
};

} // namespace cartplayertest
