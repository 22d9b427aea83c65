/*
 * Builds the surroundings of a cart player test: a cart store on disk, player controls in the
 * global player table, a clock moved by hand and a log of player notices. Carts are added first;
 * Open then writes them to the store, loads it and connects one control per player. The test audio
 * carries its frame number in its samples, so a recording of the output can be decoded into the
 * stretches of source that were played. The table, clock and device table are global, so the
 * destructor puts them back for the next test.
 */
#include "tests/app/audio/CartPlayerRig.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace cartplayertest {

using namespace Belvora_Cart_Routines;

namespace {

void PutLE(QByteArray& out, uint32_t value, int bytes)
{
    // Low byte first: 44100 is 0xAC44, written in four bytes as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

void NoticeLog::PlayerStatusNotice(int32_t code, int16_t player, int32_t info)
{
    Lines << QStringLiteral("%1 %2 %3").arg(code).arg(player).arg(info);
    if (OnNotice)
        OnNotice(code, player, info);
}

QStringList NoticeLog::Of(int32_t code) const
{
    QStringList of;
    // The code is the first field of a logged line. Lines such as "opened ..." have no number
    // there and read as 0, so they match only a search for code 0.
    for (const QString& line : Lines)
        if (line.section(QLatin1Char(' '), 0, 0).toInt() == code)
            of << line;
    return of;
}

void WriteIndexedWave(const QString& path, double seconds)
{
    const int32_t frames = static_cast<int32_t>(seconds * 44100);
    QByteArray data;
    data.reserve(frames * 4);
    // Left holds the frame number modulo 32768 and right the block number plus one: frame 40000
    // becomes 7232 and 2. Right starts at 1 so that frame 0 differs from silence.
    for (int32_t i = 0; i < frames; ++i) {
        PutLE(data, static_cast<uint16_t>(i % 32768), 2);
        PutLE(data, static_cast<uint16_t>(1 + i / 32768), 2);
    }
    QByteArray file("RIFF");
    PutLE(file, static_cast<uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    PutLE(file, 16, 4);
    PutLE(file, 1, 2);
    PutLE(file, 2, 2);
    PutLE(file, 44100, 4);
    PutLE(file, 44100 * 4, 4);
    PutLE(file, 4, 2);
    PutLE(file, 16, 2);
    file += "data";
    PutLE(file, static_cast<uint32_t>(data.size()), 4);
    file += data;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(file);
}

int32_t FrameIndex(int16_t left, int16_t right)
{
    // Undoes the numbering of WriteIndexedWave: 7232 and 2 give 32768 + 7232 = 40000. Silence has
    // right 0 and gives -1.
    return right <= 0 ? -1 : (static_cast<int32_t>(right) - 1) * 32768 + left;
}

std::vector<std::pair<int32_t, int32_t>> PlayedRuns(const QString& path)
{
    std::vector<std::pair<int32_t, int32_t>> runs;
    QProcess sox;
    sox.start(QStringLiteral("sox"), {path, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "2", "-L", "-"});
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) {
        ADD_FAILURE() << "sox cannot read " << path.toStdString();
        return runs;
    }
    const QByteArray raw = sox.readAllStandardOutput();
    const auto* bytes = reinterpret_cast<const uint8_t*>(raw.constData());
    for (qsizetype at = 0; at + 4 <= raw.size(); at += 4) {
        const auto left = static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
        const auto right = static_cast<int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
        const int32_t index = FrameIndex(left, right);
        if (index < 0)
            continue;
        // Both ends of a run are included: frames 10, 11, 12, 50, 51 give (10, 12) and (50, 51).
        // Silence is skipped above, so a gap between 12 and 13 does not split a run.
        if (!runs.empty() && runs.back().second + 1 == index)
            runs.back().second = index;
        else
            runs.emplace_back(index, index);
    }
    return runs;
}

CartRecord ShortCart(int32_t number, float seconds)
{
    CartRecord cart = cartstore::SampleCart(number);
    cart.TotalLength = seconds;
    cart.AudioStart = 0.5f;
    cart.AudioEnd = seconds - 0.5f;
    // For 3 s the audio runs from 0.5 to 2.5 s, a length of 2 s. At 1 s or less nothing would be
    // left.
    cart.AudioLength = cart.AudioEnd - cart.AudioStart;
    cart.IntroStart = 0.6f;
    cart.IntroEnd = 1.0f;
    cart.Extro = seconds - 1.0f;
    cart.HookStart = 1.0f;
    cart.HookEnd = 1.5f;
    cart.LoopStart = 0;
    cart.LoopEnd = 0;
    cart.LoopWord = 0;
    cart.FileType = 0;
    return cart;
}

PlayerRig::PlayerRig(int players, bool fileDevice) : m_players(players)
{
    audio::ResetManualClock();
    audio::filedevice::Reset();
    if (fileDevice) {
        audio::DeviceEntry device;
        device.Name = QStringLiteral("File device");
        device.Kind = audio::DeviceKind::File;
        device.Folder = testsupport::TestFolder();
        audio::SetDeviceTable({device}, {});
    }
    m_store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
    cartstore::StoreLayout layout;
    m_store->Create(layout);
    m_log = std::make_unique<NoticeLog>();
}

PlayerRig::~PlayerRig()
{
    Belvora_Audio::ResetCartPlayerLayer();
    // The table holds plain pointers to the controls, so they are cleared before m_controls
    // destroys the players.
    for (CartPlayerRecord& rec : CartPlayerTable())
        rec.Player = nullptr;
    PlayerCount() = 0;
    m_controls.clear();
    m_log.reset();
    audio::ResetDeviceTable();
    audio::filedevice::Reset();
    audio::ResetManualClock();
}

void PlayerRig::AddCart(int32_t cart, const CartRecord& record, double audioSeconds)
{
    m_carts[cart] = record;
    // With 0 or less the cart has a record but no audio file is written.
    if (audioSeconds > 0)
        WriteIndexedWave(m_store->StemPath(cart) + QStringLiteral(".WAV"), audioSeconds);
}

void PlayerRig::Open()
{
    std::map<int, std::map<int32_t, CartRecord>> byPart;
    for (const auto& [cart, record] : m_carts)
        byPart[GetCartPart(cart)][cart] = record;
    // Parts without carts get an empty list; a cart that falls outside parts 1 to 3 would not be
    // written.
    for (int part = 1; part <= 3; ++part)
        m_store->WritePartList(part, kCartsPerPart, byPart[part]);
    ASSERT_TRUE(m_store->LoadAndConnect());
    m_controls.clear();
    for (int n = 1; n <= m_players; ++n) {
        auto control = std::make_unique<GlissPlayer>();
        control->InitProperties();
        control->SetReportErrors(false);
        CartPlayerRecord& rec = CartPlayerTable()[size_t(n)];
        rec = CartPlayerRecord();
        rec.Player = control.get();
        rec.Cart = BlankCart();
        rec.State = cpsEmpty;
        rec.Volume = WendralSettings().GeneralVolume;
        Belvora_Audio::ConnectPlayerEvents(control.get(), static_cast<int16_t>(n));
        m_controls.push_back(std::move(control));
    }
    PlayerCount() = m_players;
    Belvora_Audio::ClearPlayerNoticeReceivers();
    ASSERT_TRUE(Belvora_Audio::RegisterPlayerNoticeForm(m_log.get(), 255));
    Belvora_Audio::SetOpenFileExternally([this](const QString& file) {
        m_log->Lines << QStringLiteral("opened ") + file.section(QLatin1Char('/'), -1);
        return true;
    });
}

CartPlayerRecord& PlayerRig::Rec(int player)
{
    return CartPlayerTable()[size_t(player)];
}

QString PlayerRig::AudioFile(int32_t cart) const
{
    return m_store->StemPath(cart) + QStringLiteral(".WAV");
}

void PlayerRig::Advance(int32_t ms)
{
    // Moves in whole steps of 50 ms, so 120 becomes 150 and 0 moves nothing.
    for (int32_t passed = 0; passed < ms; passed += 50)
        audio::AdvanceManualClock(50);
}

} // namespace cartplayertest
