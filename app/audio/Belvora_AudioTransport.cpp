// The cart transport: loading, cueing, pausing, playing, seeking, ejecting, locking and moving the
// markers of a player's cart, keeping the player table in step with the control.

#include "app/audio/Belvora_AudioLayer.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "controls/player/GlissPlayer.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/AudioFormatTable.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/audio/Riff.h"
#include "platform/audio/WaveFormat.h"
#include "platform/paths/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <array>

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;
using layer::Rec;
using layer::WithControl;

namespace {

// The opener lives in a function-local static, so it is built on first use. SetOpenFileExternally
// writes it and OpenedOutside reads it through this one reference.
OpenFileExternally& ExternalOpener()
{
    static OpenFileExternally opener;
    return opener;
}

// The local form of a cart file's name; empty when it cannot be mapped.
QString LocalFile(const QString& name)
{
    // An unmappable name turns into an empty string, which AudioFileProblem reports as a missing
    // file and OpenedOutside takes as nothing to open.
    return paths::TryResolve(name).value_or(QString());
}

// Why the players cannot play the file (empty when they can): it must be there with something in
// it, be a RIFF "WAVE" form with a format the format table decodes, and hold the audio its data
// chunk claims.
QString AudioFileProblem(const QString& local)
{
    const QFileInfo info(local);
    if (local.isEmpty() || !info.isFile())
        return QStringLiteral("the audio file is missing");
    if (info.size() <= 0)
        return QStringLiteral("the audio file is empty");
    QFile head(local);
    if (!head.open(QIODevice::ReadOnly))
        return QStringLiteral("the audio file cannot be read");
    // The head is "RIFF", four bytes of size and the form type at byte 8. A file shorter than 12
    // bytes fails the size test before its contents are looked at.
    const QByteArray form = head.read(12);
    head.close();
    if (form.size() != 12 || !form.startsWith("RIFF") || form.mid(8, 4) != "WAVE")
        return QStringLiteral("the file is not a WAV file");
    QString noAudio = QStringLiteral("the file holds no audio");
    std::unique_ptr<audio::RiffFile> file = audio::RiffFile::Open(local, audio::MMIO_READ);
    if (!file)
        return QStringLiteral("the audio file cannot be read");
    audio::ChunkInfo riff;
    riff.fccType = audio::kWaveId;
    audio::ChunkInfo fmt;
    fmt.ckid = audio::kFmtId;
    if (file->Descend(riff, nullptr, audio::MMIO_FINDRIFF) != 0 ||
        file->Descend(fmt, &riff, audio::MMIO_FINDCHUNK) != 0)
        return noAudio;
    // A format block is a few dozen bytes; one that claims more than the file holds is not read.
    if (fmt.cksize == 0 || static_cast<int64_t>(fmt.dwDataOffset) + fmt.cksize > file->FileSize() || fmt.cksize > 4096)
        return noAudio;
    // The buffer has room for at least a whole wave format and starts as zeros, so a shorter
    // format chunk decodes with zeros in the fields it does not carry.
    QByteArray block(static_cast<qsizetype>(std::max<uint32_t>(fmt.cksize, audio::kWaveFormatBytes)), '\0');
    if (file->Read(block.data(), static_cast<int32_t>(fmt.cksize)) != static_cast<int32_t>(fmt.cksize))
        return noAudio;
    file->Ascend(fmt);
    const audio::WaveFormat format = audio::DecodeWaveFormat(block);
    // The stream is only a trial: it asks whether this format can be turned into 16-bit PCM with
    // the same channels and rate, and is dropped when the function returns.
    const QByteArray pcm = audio::WaveFormatBytes(audio::MakePcmFormat(format.Channels, format.SamplesPerSec, 16));
    std::unique_ptr<audio::AudioStream> stream;
    if (format.BlockAlign == 0 || format.AvgBytesPerSec == 0 ||
        audio::AudioStream::Open(reinterpret_cast<const uint8_t*>(block.constData()), static_cast<size_t>(block.size()),
                                 reinterpret_cast<const uint8_t*>(pcm.constData()), static_cast<size_t>(pcm.size()),
                                 stream) != 0)
        return QStringLiteral("its audio encoding cannot be decoded");
    // The search for the data chunk starts again just behind the four-byte form type, so a data
    // chunk that stands before the format chunk is found too. With the RIFF header at byte 0 its
    // data offset is 8, and the search begins at 12.
    if (file->Seek(static_cast<int64_t>(riff.dwDataOffset) + 4, audio::kSeekSet) < 0)
        return noAudio;
    audio::ChunkInfo data;
    data.ckid = audio::kDataId;
    if (file->Descend(data, &riff, audio::MMIO_FINDCHUNK) != 0)
        return noAudio;
    // This counts the bytes really present behind the data header, at least 0. In a file of 1044
    // bytes with data at 44 it is 1000: a claimed size of 2000 is refused below, while a claimed
    // 1000 or 0 passes. Less than one sample block counts as no audio.
    const int64_t held = std::max<int64_t>(0, file->FileSize() - static_cast<int64_t>(data.dwDataOffset));
    if (held < format.BlockAlign)
        return noAudio;
    // A writer that never came back to its sizes leaves 0 or all ones: the audio runs to the end.
    const bool placeholder = data.cksize == 0 || data.cksize == 0xFFFFFFFFu;
    if (!placeholder && held < static_cast<int64_t>(data.cksize))
        return QStringLiteral("the file holds less audio than its header says");
    return {};
}

// Why the last load was refused; cart 0 when it was not refused for the cart's audio.
CartRefusal& Refusal()
{
    static CartRefusal refusal;
    return refusal;
}

// The common preconditions of the loading operations.
CartPlayerRecord* Ready(int16_t player, int32_t cart)
{
    CartPlayerRecord* rec = WithControl(player);
    if (!rec || rec->State == cpsLocked || !IsValidCart(cart))
        return nullptr;
    return rec;
}

bool Holds(const CartPlayerRecord& rec, int32_t cart)
{
    // The number alone is not enough: the state must also say that something is loaded.
    return rec.CartNumber == cart && rec.State != cpsEmpty;
}

bool IsPlayingState(int32_t state)
{
    return state == cpsPlaying || state == cpsSeeking;
}

// The description lines tidied: trimmed, blank lines closed up, padded back to 50.
void TidyDescription(CartRecord& cart)
{
    auto& d = cart.Description;
    for (auto& line : d)
        line = line.trimmed();
    // Three passes are enough for three lines. Blank, blank, "X" becomes blank, "X", blank after
    // this one and "X", blank, blank after the next; "A", blank, "C" is closed up to "A", "C",
    // blank by the last.
    if (d[0].isEmpty()) {
        d[0] = d[1];
        d[1] = d[2];
        d[2].clear();
    }
    if (d[0].isEmpty()) {
        d[0] = d[1];
        d[1].clear();
    }
    if (d[1].isEmpty()) {
        d[1] = d[2];
        d[2].clear();
    }
    // The last argument lets leftJustified cut as well, so a line that is too long is shortened to
    // the fixed length and the rest are padded to it.
    for (auto& line : d)
        line = line.leftJustified(kCartDescriptionLength, QLatin1Char(' '), true);
}

// The markers of a record as the controls take them.
void SafeMarkers(CartRecord& cart)
{
    for (float* marker : {&cart.HookStart, &cart.HookEnd, &cart.IntroStart, &cart.IntroEnd, &cart.Extro,
                          &cart.AudioStart, &cart.AudioEnd, &cart.LoopStart, &cart.LoopEnd})
        *marker = layer::SafeMarker(*marker);
}

// A compressed cart is opened outside the players: true when the cart is of a compressed kind
// (whatever the opening gave).
bool OpenedOutside(int32_t cart)
{
    CartRecord record;
    // An unreadable record answers false, so the caller goes on to LoadCart, which reads the
    // record itself and fails there.
    if (ReadCartRecord(record, cart) != 0)
        return false;
    const QString extension = CompressedCartExtension(record.FileType);
    if (extension.isEmpty())
        return false;
    const QString local = LocalFile(GetCartBaseFileName(cart) + extension);
    // When the name cannot be mapped nothing is opened, but the answer is still true: a compressed
    // cart must not go on to the players.
    if (!local.isEmpty()) {
        if (ExternalOpener())
            ExternalOpener()(local);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(local));
    }
    return true;
}

// Set while one loop point moves the other: the moved one does not push back (two loop points
// that both sit at their lowest would otherwise push each other for ever).
bool& LoopPushing()
{
    static bool pushing = false;
    return pushing;
}

void GiveLoop(CartPlayerRecord& rec)
{
    const CartRecord& cart = rec.Cart;
    const float lowest = 4.5f;
    // The upper limit is never below the lower one, since std::clamp needs its bounds in order.
    // With AudioEnd at 10, loop points 2 and 12 reach the control as 4.5 and 10; with AudioEnd at
    // 3 both become 4.5. The cart record keeps its own values.
    const float highest = std::max(lowest, cart.AudioEnd);
    rec.Player->SetLoopStart(std::clamp(cart.LoopStart, lowest, highest));
    rec.Player->SetLoopEnd(std::clamp(cart.LoopEnd, lowest, highest));
    rec.Player->SetUseLoop(true);
}

} // namespace

QString CompressedCartExtension(int32_t fileType)
{
    // An empty result means that the players take the cart themselves. Every other type gets an
    // extension, so OpenedOutside also sends an unlisted type to an outside program, as a .WAV
    // file.
    switch (fileType) {
    case 0:
    case 2:
        return {};
    case 4:
        return QStringLiteral(".MP3");
    case 8:
        return QStringLiteral(".OGG");
    case 16:
        return QStringLiteral(".WMA");
    case 32:
        return QStringLiteral(".MP2");
    default:
        return QStringLiteral(".WAV");
    }
}

void SetOpenFileExternally(OpenFileExternally opener)
{
    // While the stored opener is empty, OpenedOutside falls back to the desktop's own handler for
    // the file.
    ExternalOpener() = std::move(opener);
}

CartRefusal LastCartRefusal()
{
    // The refusal is handed out by value, so a later load does not change what the caller holds.
    return Refusal();
}

void ForgetCartRefusal()
{
    Refusal() = CartRefusal();
}

static QString& PlayerStripStatusText()
{
    // The text is kept apart from the label, so PlayerStripStatus can answer even when the host
    // has no status line.
    static QString text;
    return text;
}

QString PlayerStripStatus()
{
    return PlayerStripStatusText();
}

// The line's timer, which brings the standing notice back after an action message; a child of
// the line it serves.
static const QString kActionMessageTimer = QStringLiteral("tmrPlayerStatus");

static void SetPlayerStripLine(const QString& text)
{
    PlayerStripStatusText() = text;
    if (QLabel* line = CurrentAudioHost().PlayerStatusLine)
        line->setText(text);
}

static QString StandingNotice()
{
    // Silent output is asked first, so its note wins when both conditions hold. An empty notice
    // clears the line.
    if (layer::SilentOutput())
        return kNoSoundOutputNote;
    return layer::OutputLost() ? kNoWorkingOutputNote : QString();
}

static QTimer* ActionMessageTimer()
{
    QLabel* line = CurrentAudioHost().PlayerStatusLine;
    // The timer is looked up by name each time and no pointer to it is kept. It goes when its
    // label goes, and a new label simply has none until ShowActionMessage makes one.
    return line ? line->findChild<QTimer*>(kActionMessageTimer, Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowStandingNotice()
{
    // The timer is stopped first, otherwise a message that is already replaced would still have
    // the line written again when its time ran out.
    if (QTimer* timer = ActionMessageTimer())
        timer->stop();
    SetPlayerStripLine(StandingNotice());
}

void ShowActionMessage(const QString& text)
{
    SetPlayerStripLine(text);
    QLabel* line = CurrentAudioHost().PlayerStatusLine;
    if (!line)
        return;
    auto* timer = line->findChild<QTimer*>(kActionMessageTimer, Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(line);
        timer->setObjectName(kActionMessageTimer);
        timer->setSingleShot(true);
        timer->setInterval(kActionMessageSeconds * 1000);
        // The label is the context object, so the connection ends with it and the timeout cannot
        // run for a line that is gone.
        QObject::connect(timer, &QTimer::timeout, line, [] { ShowStandingNotice(); });
    }
    // Starting a running timer begins its interval anew, so a second message gets its full time
    // and not the remainder of the first one's.
    timer->start();
}

bool& layer::SilentOutput()
{
    static bool silent = false;
    return silent;
}

bool PlayersPlaySilently()
{
    return layer::SilentOutput();
}

bool& layer::OutputLost()
{
    static bool lost = false;
    return lost;
}

bool PlayersOutputLost()
{
    return layer::OutputLost();
}

void layer::OutputFailed()
{
    // Another player that plays on a live stream shows that some output still works.
    bool sounding = false;
    for (int16_t n = 1; n <= static_cast<int16_t>(PlayerCount()) && !sounding; ++n)
        if (const CartPlayerRecord* rec = WithControl(n))
            sounding = (rec->State == cpsPlaying || rec->State == cpsSeeking) && rec->Player->Engine()->StreamActive();
    // Only the flag changes here, the line does not. The new notice appears with the next
    // ShowStandingNotice, either called directly or by the timer of an action message.
    OutputLost() = !sounding;
}

void layer::OutputWorks()
{
    // An ordinary successful play ends here and leaves the status line alone; only the change from
    // lost to working rewrites it.
    if (!OutputLost())
        return;
    OutputLost() = false;
    // An action message keeps its time; the notice it gives way to is the new one.
    const QTimer* timer = ActionMessageTimer();
    if (!timer || !timer->isActive())
        SetPlayerStripLine(StandingNotice());
}

bool RecorderRecordsSilence()
{
    // Without a recorder the answer is false, and the device number is not asked for.
    const GlissRecorder* recorder = RecorderState().Recorder;
    return recorder && audio::IsNullDevice(audio::Direction::Input, recorder->WaveInDeviceNumber());
}

void ShowPlayOutcome(int32_t cart, bool played)
{
    const CartRefusal& refusal = Refusal();
    // A refusal names what the user just asked for; otherwise the line keeps its standing notice.
    if (!played && cart > 0 && refusal.Cart == cart)
        ShowActionMessage(QStringLiteral("Cart ") + QString::number(cart) + QStringLiteral(" cannot be played: ") +
                          refusal.Reason);
    else
        ShowStandingNotice();
}

// The record and the audio file are checked before the present cart is ejected, so a cart refused
// by those checks leaves the player as it was. Only when OpenAudio fails is the old cart already
// gone. The table is filled in after the opening succeeded.
bool LoadCart(int16_t player, int32_t cart, int16_t volume)
{
    CartPlayerRecord* rec = Ready(player, cart);
    if (!rec)
        return false;
    // A cart that is already there is left entirely alone: its position, markers and volume stay,
    // and no notice goes out.
    if (Holds(*rec, cart))
        return true;
    Refusal() = CartRefusal();
    const auto refuse = [cart](const QString& reason) {
        Refusal() = CartRefusal{cart, reason};
        return false;
    };
    CartRecord record;
    if (ReadCartRecord(record, cart) != 0)
        return false;
    // An empty slot is told as a missing file is: Play on it must not pass in silence.
    if (record.IsEmpty())
        return refuse(QStringLiteral("the cart is empty"));
    const QString audioFile = GetCartAudioFileName(cart, false);
    const QString local = LocalFile(audioFile);
    if (!std::isfinite(record.AudioLength) || record.AudioLength <= 0)
        return refuse(QStringLiteral("its record gives no audio length"));
    if (const QString problem = AudioFileProblem(local); !problem.isEmpty())
        return refuse(problem);
    if (rec->State != cpsEmpty && !EjectPlayer(player))
        return false;
    TidyDescription(record);
    SafeMarkers(record);
    // The state is looked at again because EjectPlayer sends notices on its way. A player that is
    // not empty by now must not have its record overwritten.
    if (rec->State != cpsEmpty)
        return false;
    if (rec->Player->OpenAudio(local) != 0)
        return refuse(QStringLiteral("the player could not open its audio file"));
    rec->SecondsPlayed = 0;
    rec->CartNumber = cart;
    rec->Cart = record;
    rec->FadeOutUnderWay = false;
    rec->FadeOutFinished = false;
    rec->AudioFileName = audioFile;
    bool notesFound = false;
    const QString notes = GetCartNotesFileName(cart, notesFound);
    rec->NotesFileName = notesFound ? notes : QString();
    rec->HookMode = false;
    // Clearing this lets EjectPlayer work again, as it refuses while the flag is set.
    rec->Ejected = false;
    rec->State = cpsSelected;
    GlissPlayer* control = rec->Player;
    // The markers go straight to the control and not through SetPlayerMarker, so loading neither
    // pushes markers along nor sends a position notice for each.
    control->SetAudioEnd(record.AudioEnd);
    control->SetAudioStart(record.AudioStart);
    control->SetExtro(record.Extro);
    control->SetIntroEnd(record.IntroEnd);
    control->SetIntroStart(record.IntroStart);
    control->SetHookEnd(record.HookEnd);
    control->SetHookStart(record.HookStart);
    if (rec->Volume != volume)
        SetPlayerVolume(player, volume);
    // The notice comes last, so whoever answers it finds the new cart, its markers and its volume
    // in place.
    BroadcastPlayerNotice(pnCartLoaded, player, cart);
    return true;
}

bool CueCart(int16_t player, int32_t cart, int16_t volume)
{
    CartPlayerRecord* rec = Ready(player, cart);
    if (!rec)
        return false;
    if (Holds(*rec, cart) && rec->State == cpsCued)
        return true;
    if (!Holds(*rec, cart)) {
        // Only a cart that is not yet in the player is tested for a compressed kind. The true
        // answer means it was dealt with elsewhere, so nothing is cued.
        if (OpenedOutside(cart))
            return false;
        if (!LoadCart(player, cart, volume))
            return false;
    }
    if (rec->State == cpsEmpty || rec->Player->CueAudio() != 0)
        return false;
    const CartRecord& record = rec->Cart;
    // A loop needs its flag and usable points together. An endless loop is given as 1000 passes;
    // otherwise the count is taken from the low bits of the same word.
    if ((record.LoopWord & kLoopDefined) && record.LoopStart >= 0 && record.LoopEnd > 0) {
        GiveLoop(*rec);
        rec->Player->SetMaxLoopCount(
            (record.LoopWord & kLoopEndless) ? int16_t(1000) : static_cast<int16_t>(record.LoopWord & kLoopCountMask));
    }
    SetPlayerVolume(player, volume);
    rec->SecondsPlayed = 0;
    rec->State = cpsCued;
    BroadcastPlayerNotice(pnCartCued, player, cart);
    return true;
}

// A playing cart is paused where it is. One that is loaded but not yet started ends up cued at the
// bottom of this method, so its listeners get pnCartCued and not pnCartPaused.
bool PauseCart(int16_t player, int32_t cart, int16_t volume)
{
    CartPlayerRecord* rec = Ready(player, cart);
    if (!rec)
        return false;
    // A cued cart already stands still, so it counts as paused and keeps its state.
    if (Holds(*rec, cart) && (rec->State == cpsPaused || rec->State == cpsCued))
        return true;
    if (!Holds(*rec, cart) && !LoadCart(player, cart, volume))
        return false;
    if (IsPlayingState(rec->State)) {
        if (rec->Player->PauseAudio() != 0)
            return false;
        rec->State = cpsPaused;
    }
    if (rec->State == cpsPaused) {
        BroadcastPlayerNotice(pnCartPaused, player, cart);
        return true;
    }
    return CueCart(player, cart, volume);
}

bool PlayCart(int16_t player, int32_t cart, int16_t volume)
{
    CartPlayerRecord* rec = Ready(player, cart);
    if (!rec)
        return false;
    // Play on a cart that is already playing works on its loop. Inside the loop, without the
    // run-out flag, the control leaves the loop; in the other cases looping is switched off.
    // Without a loop nothing changes and no notice is sent.
    if (Holds(*rec, cart) && rec->State == cpsPlaying) {
        GlissPlayer* control = rec->Player;
        if (!control->UseLoop())
            return true;
        if (control->InLoop() && !(rec->Cart.LoopWord & kLoopRunOut))
            control->ExitLoop();
        else
            control->SetUseLoop(false);
        BroadcastPlayerNotice(pnCartPlaying, player, cart);
        return true;
    }
    Refusal() = CartRefusal();
    if (Holds(*rec, cart)) {
        // The file may have gone or changed since the cart was loaded.
        if (const QString problem = AudioFileProblem(LocalFile(rec->AudioFileName)); !problem.isEmpty()) {
            Refusal() = CartRefusal{cart, problem};
            return false;
        }
        if (rec->Volume != volume)
            SetPlayerVolume(player, volume);
    } else {
        if (OpenedOutside(cart))
            return false;
        if (!LoadCart(player, cart, volume))
            return false;
    }
    // A freshly loaded cart has to be cued before it can start. A paused one skips this, because
    // cueing would set its played seconds back to 0.
    if (rec->State == cpsSelected && !CueCart(player, cart, volume))
        return false;
    if (rec->State == cpsCued || rec->State == cpsPaused) {
        // This is noted before the state changes. Only a start from the cue sets the start time;
        // resuming after a pause keeps the first one.
        const bool wasCued = rec->State == cpsCued;
        if (rec->Player->PlayAudio() != 0) {
            // A device that went away closed the stream; Play opens it again, and says so when
            // it is still not there.
            if (!rec->Player->Engine()->StreamActive()) {
                // The sound device is blamed only when the engine has no active stream. With a
                // live stream the failure passes without a reason, and the output is not marked as
                // lost.
                Refusal() = CartRefusal{cart, QStringLiteral("the sound device cannot be opened")};
                layer::OutputFailed();
            }
            return false;
        }
        if (wasCued)
            rec->PlayStartTime = GeneralFunctions::NowAsDayTime(false);
        rec->State = cpsPlaying;
        layer::OutputWorks();
    }
    BroadcastPlayerNotice(pnCartPlaying, player, cart);
    return true;
}

// This chains a cued player behind one that is still sounding. It needs two different players, the
// follower cued with this cart, and a leader that is playing and has finished its feed. If any of
// this is missing nothing is changed.
bool PlayCartAfter(int16_t player, int32_t cart, int16_t volume, int16_t leader)
{
    if (player == leader || !layer::InRange(leader))
        return false;
    CartPlayerRecord* rec = Ready(player, cart);
    const CartPlayerRecord& lead = layer::Rec(leader);
    if (!rec || !Holds(*rec, cart) || rec->State != cpsCued || !lead.Player || lead.State != cpsPlaying ||
        !lead.Player->FeedFinished())
        return false;
    if (rec->Volume != volume)
        SetPlayerVolume(player, volume);
    if (rec->Player->PlayAudioAfter(*lead.Player) != 0)
        return false;
    // It airs when the leader's audio ends.
    const float waits = std::max(0.0f, lead.Player->SecondsRemain());
    // Taking away a negative number of seconds moves the time forward: with 2.5 seconds left at
    // 10:00:00 the start is noted as 10:00:02.5. The state is already playing during the wait.
    rec->PlayStartTime = GeneralFunctions::DayTimeMinusSeconds(-waits, GeneralFunctions::NowAsDayTime(false));
    rec->State = cpsPlaying;
    layer::OutputWorks();
    BroadcastPlayerNotice(pnCartPlaying, player, cart);
    return true;
}

bool SeekCart(int16_t player, int32_t cart, float seconds, int16_t volume)
{
    CartPlayerRecord* rec = Ready(player, cart);
    if (!rec)
        return false;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    if (!Holds(*rec, cart) && !LoadCart(player, cart, volume))
        return false;
    // The flag is up only around the control's own seek, and goes down whether or not the seek
    // worked.
    rec->Seeking = true;
    const int32_t before = rec->State;
    if (rec->Player->SeekTime(seconds)) {
        // The start is dated back so that the time since it equals the position: a seek to 30
        // seconds at 12:00:30 notes 12:00:00.
        rec->PlayStartTime = GeneralFunctions::DayTimeMinusSeconds(seconds, GeneralFunctions::NowAsDayTime(false));
        rec->SecondsPlayed = seconds;
    }
    rec->Seeking = false;
    // The state from before the seek decides. A playing cart plays on from its new place; one that
    // stood still is settled below, paused at a later position or cued at the beginning.
    if (IsPlayingState(before))
        return true;
    if (seconds != 0) {
        rec->Player->PauseAudio();
        rec->State = cpsPaused;
    } else {
        rec->Player->CueAudio();
        rec->State = cpsCued;
    }
    return true;
}

bool EjectPlayer(int16_t player)
{
    CartPlayerRecord* rec = WithControl(player);
    if (!rec || rec->State == cpsLocked || rec->State == cpsEmpty || rec->Ejected)
        return false;
    // The number is saved before the record is cleared, because the last notice must still name
    // the cart that left.
    rec->LastCartNumber = rec->CartNumber;
    if (rec->Player->CloseAudio() != 0)
        return false;
    SetPlayerVolume(player, layer::GeneralVolume());
    // The closing notice goes out while the record still describes the cart, and the ejected
    // notice once it is blank. Listeners that need the cart's data have to use the first.
    BroadcastPlayerNotice(pnPlayerClosing, player, rec->CartNumber);
    rec->State = cpsEmpty;
    rec->AudioFileName.clear();
    rec->NotesFileName.clear();
    rec->Cart = BlankCart();
    rec->CartNumber = 0;
    rec->Seeking = false;
    rec->SecondsPlayed = 0;
    rec->SecondsRemain = 0;
    rec->SecondsToExtro = 0;
    rec->HookMode = false;
    rec->FadeOutUnderWay = false;
    rec->FadeOutFinished = false;
    rec->Ejected = true;
    BroadcastPlayerNotice(pnPlayerEjected, player, rec->LastCartNumber);
    return true;
}

void LockPlayer(int16_t player)
{
    if (!layer::InRange(player))
        return;
    // The result is not needed: an empty player has nothing to eject and is locked all the same.
    EjectPlayer(player);
    Rec(player).State = cpsLocked;
    BroadcastPlayerNotice(pnPlayerLocked, player, 0);
}

void UnlockPlayer(int16_t player)
{
    if (!layer::InRange(player))
        return;
    // A locked player is refused by EjectPlayer and simply becomes empty below. Called for a
    // player that is not locked, this ejects whatever it holds.
    EjectPlayer(player);
    Rec(player).State = cpsEmpty;
    BroadcastPlayerNotice(pnPlayerUnlocked, player, 0);
}

namespace {

// Markers 0 to 6: the cart's field and the player's setter of each, and the markers a new place
// pushes along first (in this order: each looks at the field as the pushes before it left it).
struct MarkerPush {
    bool whenBelow; // pushed when the new place is below the field, else when above it
    float CartRecord::*field;
    int32_t marker;
};
struct MarkerRow {
    float CartRecord::*field;
    void (GlissPlayer::*set)(float);
    std::array<MarkerPush, 4> pushes; // ended by one without a field
};
constexpr bool kAbove = false;
constexpr bool kBelow = true;
// The row's index is the marker's number, so the order of the rows must not change. The push
// entries use the same numbers, and a field and a number in one entry must name the same marker.
const MarkerRow kMarkerRows[] = {
    {&CartRecord::AudioStart,
     &GlissPlayer::SetAudioStart,
     {{{kAbove, &CartRecord::IntroStart, 1}, {kAbove, &CartRecord::IntroEnd, 2}, {kAbove, &CartRecord::Extro, 5}}}},
    {&CartRecord::IntroStart,
     &GlissPlayer::SetIntroStart,
     {{{kAbove, &CartRecord::IntroEnd, 2}, {kAbove, &CartRecord::Extro, 5}}}},
    {&CartRecord::IntroEnd,
     &GlissPlayer::SetIntroEnd,
     {{{kBelow, &CartRecord::IntroStart, 1}, {kAbove, &CartRecord::Extro, 5}}}},
    {&CartRecord::HookStart, &GlissPlayer::SetHookStart, {{{kAbove, &CartRecord::HookEnd, 4}}}},
    {&CartRecord::HookEnd, &GlissPlayer::SetHookEnd, {{{kBelow, &CartRecord::HookStart, 3}}}},
    {&CartRecord::Extro, &GlissPlayer::SetExtro, {}},
    {&CartRecord::AudioEnd,
     &GlissPlayer::SetAudioEnd,
     {{{kBelow, &CartRecord::AudioStart, 0},
       {kBelow, &CartRecord::IntroStart, 1},
       {kBelow, &CartRecord::IntroEnd, 2},
       {kBelow, &CartRecord::Extro, 5}}}},
};

} // namespace

// Markers 0 to 6 return true after a position notice. Markers 7 to 9, the loop start, loop end and
// loop word, are applied without a notice and return false.
bool SetPlayerMarker(int16_t player, int32_t marker, float seconds)
{
    CartPlayerRecord* rec = WithControl(player);
    if (!rec || rec->State == cpsEmpty || marker < 0 || marker > 9)
        return false;
    if (!std::isfinite(seconds))
        seconds = 0;
    CartRecord& cart = rec->Cart;
    GlissPlayer* control = rec->Player;
    const auto own = [&cart](float value) { return std::min(std::max(value, 0.0f), cart.AudioEnd); };
    if (marker <= 6) {
        const MarkerRow& row = kMarkerRows[marker];
        // The end of the audio is the limit for the other markers in the table, so it is itself
        // only kept from going below 0.
        seconds = marker == 6 ? std::max(seconds, 0.0f) : own(seconds);
        for (const MarkerPush& push : row.pushes) {
            if (!push.field)
                break;
            const float other = cart.*push.field;
            // The comparisons are strict and a pushed marker lands on the same place, so equal
            // markers do not push each other back. Moving AudioStart to 12 with an intro from 5 to
            // 10 pushes IntroStart to 12, which in turn pushes IntroEnd to 12; this loop then
            // finds IntroEnd in place.
            if (push.whenBelow ? seconds < other : seconds > other)
                SetPlayerMarker(player, push.marker, seconds);
        }
        cart.*row.field = seconds;
        (control->*row.set)(seconds);
        BroadcastPlayerNotice(pnPlayerPosition, player, 0);
        return true;
    }
    switch (marker) {
    case 7:
        seconds = std::max(seconds, 4.5f);
        // The loop must last at least half a second. A start at 10 with the end at 10.2 moves the
        // end to 10.5. Written as a negation, the test also pushes when LoopEnd is not a number.
        if (!LoopPushing() && !(cart.LoopEnd - 0.5f > seconds)) {
            LoopPushing() = true;
            SetPlayerMarker(player, 8, seconds + 0.5f);
            LoopPushing() = false;
        }
        cart.LoopStart = seconds;
        control->SetLoopStart(seconds);
        return false;
    case 8:
        // The lowest end is the lowest start of 4.5 plus the half second. With the start at 9, an
        // end at 8 moves the start to 7.5.
        seconds = std::max(seconds, 5.0f);
        if (!LoopPushing() && cart.LoopStart + 0.5f > seconds) {
            LoopPushing() = true;
            SetPlayerMarker(player, 7, seconds - 0.5f);
            LoopPushing() = false;
        }
        cart.LoopEnd = seconds;
        control->SetLoopEnd(seconds);
        return false;
    case 9: {
        // For marker 9 the argument carries the loop word and not a time. It is rounded and
        // limited to 0 through 65535 first, because converting a float outside the range of a
        // 16-bit number is undefined.
        const double rounded = std::nearbyint(std::clamp(static_cast<double>(seconds), 0.0, 65535.0));
        cart.LoopWord = static_cast<uint16_t>(rounded);
        if ((cart.LoopWord & kLoopDefined) && cart.LoopStart >= 0 && cart.LoopEnd > 0) {
            control->SetLoopStart(cart.LoopStart);
            control->SetLoopEnd(cart.LoopEnd);
            control->SetUseLoop(true);
        } else {
            control->SetUseLoop(false);
        }
        return false;
    }
    }
    return false;
}

} // namespace Belvora_Audio
