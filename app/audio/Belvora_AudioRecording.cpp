// Recording into a cart: arming the one recorder for a cart, pausing, resuming and stopping it,
// and the recorder's progress in the program-wide record the recorder strip and the cart editor
// show.
//
// Nothing of the cart is lost before the new audio is safe. While a recording runs the cart keeps
// its audio, side files and link file; only its record reads "Currently Recording" (stored without
// touching the old audio's cart chunk). The recorder writes a working file beside the cart's audio
// (renamed over it when the recording is kept) or, recording locally, a private temporary file.
// A kept recording replaces the audio, then the cart's other files go and its record is written
// with the audio's cart chunk; a recording thrown away, or one that cannot be put in place, puts
// the old record back. While it runs, the recording's note (the old record, the working file)
// lies locked in the cart's part folder, so that a recording cut short by a killed program is
// settled at the next start of the recorder or open of the cart store.

#include "app/audio/Belvora_AudioLayer.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "controls/player/GlissRecorder.h"
#include "platform/audio/FStreamRecord.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/WaveChunks.h"
#include "platform/directory/Directory.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

namespace Belvora_Audio {

using namespace Belvora_Cart_Routines;

namespace {

const QString kCurrentlyRecording = QStringLiteral("Currently Recording");

// The running recording's note.
RecordingNote& Note()
{
    static RecordingNote note;
    return note;
}

std::function<QString()>& RemoteLetters()
{
    static std::function<QString()> letters;
    return letters;
}

QString Padded(const QString& text)
{
    return text.leftJustified(kCartDescriptionLength, QLatin1Char(' '), true);
}

QString LocalOf(const QString& name)
{
    return paths::TryResolve(name).value_or(QString());
}

QString LoggedInUserName()
{
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory())
        if (VTDirectory::ContactPtr user = directory->CurrentUser())
            return user->FullName.trimmed().isEmpty() ? user->LoginName.trimmed() : user->FullName.trimmed();
    return {};
}

// Why the recorder could not write its file, for the strip.
QString WriteFailureText(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return QStringLiteral("the disk is full");
    return QStringLiteral("the audio could not be written (") + QString::fromLocal8Bit(std::strerror(err)) +
           QStringLiteral(")");
}

// What a recording kept after the disk refused a write: one message in place of the file steps'.
void TellKeptAfterFailedWrite(int32_t cart, int err, float seconds)
{
    const QString kept = QStringLiteral(": the first ") + QString::number(double(seconds), 'f', 1) +
                         QStringLiteral(" seconds of the recording were kept.");
    const QString number = QString::number(cart);
    ui::MsgBox(err == ENOSPC || err == EDQUOT
                   ? QStringLiteral("The disk filled while recording into Cart ") + number + kept
                   : QStringLiteral("The audio recorded into Cart ") + number +
                         QStringLiteral(" could not all be written (") + QString::fromLocal8Bit(std::strerror(err)) +
                         QStringLiteral(")") + kept,
               ui::vbExclamation | ui::vbOKOnly);
}

// A kept recording that could not become the cart's audio: told once, with where it is kept.
void TellNotPlaced(int32_t cart, const QString& why, const QString& keptIn)
{
    ui::MsgBox(QStringLiteral("The audio recorded into Cart ") + QString::number(cart) +
                   QStringLiteral(" could not be put in place (") + why + QStringLiteral("); it is kept in ") + keptIn,
               ui::vbExclamation | ui::vbOKOnly);
}

// Set while StopRecording runs.
bool& Stopping()
{
    static bool stopping = false;
    return stopping;
}

// The recorder's part of the state back to "no recording".
void ResetRecordingState(RecorderStateRecord& state)
{
    state.LeftLevel = 0;
    state.RightLevel = 0;
    state.RecordLocally = false;
    state.RecordFile.clear();
    state.RecordingCart = 0;
    state.RecordingRecord = BlankCart();
    state.PreviousRecord = BlankCart();
    state.SecondsRecorded = 0;
    state.SecondsLeft = 0;
    state.RecordingStart = {0, -1};
    state.TriggerLevel = 0;
    Note().End();
}

} // namespace

RecorderStateRecord& RecorderState()
{
    static RecorderStateRecord state;
    return state;
}

void SetRemoteDriveLetters(std::function<QString()> letters)
{
    RemoteLetters() = std::move(letters);
}

bool IsNetworkPath(const QString& path)
{
    if (path.startsWith(QStringLiteral("\\\\")))
        return true;
    if (!paths::HasDriveLetter(path))
        return false;
    const QString letters =
        RemoteLetters() ? RemoteLetters()() : GeneralFunctions::GetDrivesOfType(GeneralFunctions::DRIVE_REMOTE);
    return letters.contains(path.left(1).toUpper());
}

bool StartRecording(int32_t cart, int32_t rate, int16_t channels, int16_t formatTag, int16_t triggerLevel,
                    float recordLength)
{
    RecorderStateRecord& state = RecorderState();
    GlissRecorder* recorder = state.Recorder;
    if (!recorder || !IsValidCart(cart) || state.RecorderStatus != rsClosed || recorder->Status() != ersClosed ||
        rate < 1 || rate > 48000 || (channels != 1 && channels != 2))
        return false;
    if (!std::isfinite(recordLength) || recordLength < 0)
        recordLength = 0;
    CartRecord previous;
    if (ReadCartRecord(previous, cart) != 0)
        return false;
    const QString audioFile = GetCartAudioFileName(cart, false);
    const QString audioLocal = LocalOf(audioFile);
    if (audioLocal.isEmpty())
        return false;
    const bool local = WendralSettings().RecordLocal != 0 && IsNetworkPath(audioFile);
    QString recordFile = audioFile;
    QString recordLocal = audioLocal;
    if (local) {
        recordFile = GeneralFunctions::GetTempFileName(QString(), QStringLiteral("WAV"));
        recordLocal = LocalOf(recordFile);
        if (recordLocal.isEmpty())
            return false;
    }
    state.RecordingCart = cart;
    state.PreviousRecord = previous;
    state.RecordingRecord = BlankCart();
    state.RecordingStart = {0, -1};
    state.SecondsRecorded = 0;
    state.SecondsLeft = 0;
    state.LeftLevel = 0;
    state.RightLevel = 0;
    state.TriggerLevel = triggerLevel;
    state.RecordLocally = local;
    state.RecordFile = recordFile;
    // The recorder raises its first events inside the call.
    if (recorder->RecordAudio(recordLocal, rate, channels, formatTag, triggerLevel, recordLength) != 0) {
        ResetRecordingState(state);
        return false;
    }
    // A capture device that cannot be opened leaves the recording open on no stream: it is thrown
    // away (the cart was not touched yet) and the start refused.
    if (recorder->Engine()->StreamStatus() != 2) {
        bool save = false;
        recorder->CloseRecording(save);
        ResetRecordingState(state);
        ShowActionMessage(QStringLiteral("Cart ") + QString::number(cart) +
                          QStringLiteral(" cannot be recorded: the sound device cannot be opened"));
        return false;
    }

    // The cart's record as it was goes on disk beside the working file before the cart says that
    // it is being recorded; a cart whose note cannot be written (another recording's note lies
    // there) is not recorded.
    if (const int err = Note().Begin(cart, recorder->TempFileName(), local ? recordLocal : QString(), previous)) {
        bool save = false;
        recorder->CloseRecording(save);
        ResetRecordingState(state);
        layer::Trace(QStringLiteral("The recording note of cart ") + QString::number(cart) +
                     QStringLiteral(" could not be written, error ") + QString::number(err));
        ShowActionMessage(QStringLiteral("Cart ") + QString::number(cart) +
                          QStringLiteral(" cannot be recorded: a recording of it is not settled"));
        return false;
    }

    CartRecord record = BlankCart();
    const QString user = LoggedInUserName();
    const QString computer = GeneralFunctions::GetComputerName().trimmed();
    record.Description[0] = Padded(kCurrentlyRecording);
    record.Description[1] = Padded(user.isEmpty() ? QString() : QStringLiteral("By ") + user);
    record.Description[2] = Padded(computer.isEmpty() ? QString() : QStringLiteral("On ") + computer);
    record.BackColour = 255;
    record.TextColour = 16777215;
    record.EndType = 0;
    record.IntroStart = record.IntroEnd = record.Extro = record.TotalLength = 0;
    record.AudioStart = record.AudioEnd = record.AudioLength = 0;
    // The stored record has no length while recording: the position events' figure (recorded
    // plus the time the disk has left) is no length of any file.
    state.RecordingRecord = record;
    CartRecord stored = record;
    WriteCartRecord(stored, cart, false, false);
    BroadcastPlayerNotice(pnRecorderArmed, 0, cart);
    return true;
}

bool StopRecording(int16_t mode)
{
    RecorderStateRecord& state = RecorderState();
    GlissRecorder* recorder = state.Recorder;
    if (!recorder || state.RecorderStatus == rsClosed || Stopping())
        return false;
    // The recorder's errors while it closes (its stream is stopped by then) are the stop's own.
    Stopping() = true;
    const auto stopped = qScopeGuard([] { Stopping() = false; });
    recorder->PauseRecording();
    const int32_t cart = state.RecordingCart;
    bool keep = mode == 1;
    if (mode == 2)
        keep = ui::MsgBox(QStringLiteral("Do you want to save the audio you have recorded into Cart ") +
                              QString::number(cart) + QStringLiteral("?"),
                          ui::vbQuestion | ui::vbYesNo) == ui::vbYes;
    const QString working = recorder->TempFileName();
    bool saved = keep;
    const int32_t closed = recorder->CloseRecording(saved);
    keep = keep && saved;

    bool placed = false;
    if (cart > 0) {
        CartRecord& record = state.RecordingRecord;
        const QString audioFile = GetCartAudioFileName(cart, false);
        if (keep) {
            placed = true;
            // The recorder could not rename its working file over its destination: the audio
            // stays in the working file, and the cart as it was.
            if (closed != 0 && !working.isEmpty() && working != LocalOf(state.RecordFile) &&
                QFileInfo::exists(working)) {
                placed = false;
                TellNotPlaced(cart, vbrt::StandardErrorText(closed), working);
            }
            if (placed && state.RecordLocally) {
                const int32_t moved = GeneralFunctions::ShellCopyFiles(
                    state.RecordFile, audioFile, QStringLiteral("Transferring to Network"), 0, true, false);
                if (moved != 0) {
                    placed = false;
                    layer::Trace(QStringLiteral("The recording of cart ") + QString::number(cart) +
                                 QStringLiteral(" could not be moved to the network; it is kept in ") +
                                 LocalOf(state.RecordFile));
                }
            }
            if (placed) {
                StoreKeptRecording(cart, record);
                // The audio that reached the disk was kept; the user learns how much.
                if (const int err = recorder->WriteError())
                    TellKeptAfterFailedWrite(cart, err, record.AudioLength);
            }
        }
        if (!placed) {
            CartRecord previous = state.PreviousRecord;
            WriteCartRecord(previous, cart, false, false);
            record.AudioLength = -1;
        }
    }
    state.LastRecordedCart = cart;
    state.LastRecordedLength = state.RecordingRecord.AudioLength;
    ResetRecordingState(state);
    BroadcastPlayerNotice(pnRecordingClosed, 0, state.LastRecordedCart);
    return placed;
}

bool PauseRecording()
{
    RecorderStateRecord& state = RecorderState();
    if (!state.Recorder || state.RecorderStatus == rsClosed || state.Recorder->PauseRecording() != 0)
        return false;
    BroadcastPlayerNotice(pnRecordingPaused, 0, 0);
    return true;
}

bool ResumeRecording()
{
    RecorderStateRecord& state = RecorderState();
    return state.Recorder && state.RecorderStatus != rsClosed && state.Recorder->ResumeRecording() == 0;
}

void OnRecorderOpen()
{
    RecorderState().RecorderStatus = rsWaitingLevel;
}

void OnRecording()
{
    RecorderStateRecord& state = RecorderState();
    state.RecorderStatus = rsRecording;
    if (state.RecordingStart.day == 0)
        state.RecordingStart = GeneralFunctions::NowAsDayTime(false);
    BroadcastPlayerNotice(pnRecordingRuns, 0, 0);
}

void OnRecorderPaused()
{
    RecorderState().RecorderStatus = rsPaused;
}

void OnRecordingEndReached()
{
    RecorderState().RecorderStatus = rsPaused;
    BroadcastPlayerNotice(pnRecordingEndReached, 0, 0);
}

void OnRecorderClosed()
{
    RecorderState().RecorderStatus = rsClosed;
}

void OnRecordingPosition()
{
    RecorderStateRecord& state = RecorderState();
    if (!state.Recorder)
        return;
    state.SecondsRecorded = state.Recorder->TotalSecondsRecorded();
    state.SecondsLeft = state.Recorder->TotalSecondsRemain();
    state.RecordingRecord.AudioLength = state.SecondsRecorded + state.SecondsLeft;
    state.RecordingRecord.TotalLength = state.RecordingRecord.AudioLength;
    BroadcastPlayerNotice(pnRecorderPosition, 0, 0);
}

void OnRecorderError(int32_t code)
{
    RecorderStateRecord& state = RecorderState();
    GlissRecorder* recorder = state.Recorder;
    // Only a capture stream that closed under an open recording (the device went away or failed)
    // or a write the disk refused. Errors of a start, a conversion or a close are told by their
    // operation.
    if (!recorder || code == 0 || state.RecorderStatus == rsClosed || Stopping())
        return;
    const QString lead = QStringLiteral("The recorder stopped recording cart ") + QString::number(state.RecordingCart);
    QString why;
    if (const int err = recorder->WriteError())
        why = lead + QStringLiteral(": ") + WriteFailureText(err);
    else if (recorder->Engine()->StreamStatus() != 2)
        why = lead + QStringLiteral(": the sound device failed (") + MultimediaAPI::PlatformErrorText(code) +
              QStringLiteral(")");
    else
        return;
    // What was recorded up to the loss (or what reached the disk) is kept or thrown away as at the
    // end of a set length; the strip says that the recording stopped before the question comes.
    ShowActionMessage(why);
    // The lost device gives no level any more: the meters fall to nothing before the question.
    state.LeftLevel = 0;
    state.RightLevel = 0;
    BroadcastPlayerNotice(pnRecorderLevel, 0, 0);
    if (const auto stopped = CurrentAudioHost().RecordingStopped)
        stopped(why);
    StopRecording(2);
}

void OnRecordingLevel(int16_t left, int16_t right)
{
    RecorderStateRecord& state = RecorderState();
    state.LeftLevel = left;
    state.RightLevel = right;
    BroadcastPlayerNotice(pnRecorderLevel, 0, 0);
}

std::vector<QMetaObject::Connection> ConnectRecorderEvents(GlissRecorder* recorder)
{
    std::vector<QMetaObject::Connection> made;
    if (!recorder)
        return made;
    made.push_back(QObject::connect(recorder, &GlissRecorder::RecordOpen, recorder, [] { OnRecorderOpen(); }));
    made.push_back(QObject::connect(recorder, &GlissRecorder::Recording, recorder, [] { OnRecording(); }));
    made.push_back(QObject::connect(recorder, &GlissRecorder::Paused, recorder, [] { OnRecorderPaused(); }));
    made.push_back(
        QObject::connect(recorder, &GlissRecorder::RecordingEndReached, recorder, [] { OnRecordingEndReached(); }));
    made.push_back(QObject::connect(recorder, &GlissRecorder::Closed, recorder, [] { OnRecorderClosed(); }));
    made.push_back(
        QObject::connect(recorder, &GlissRecorder::AudioPositionChanged, recorder, [] { OnRecordingPosition(); }));
    made.push_back(QObject::connect(recorder, &GlissRecorder::AudioLevelChanged, recorder,
                                    [](int16_t left, int16_t right) { OnRecordingLevel(left, right); }));
    made.push_back(QObject::connect(recorder, &GlissRecorder::PlayerError, recorder,
                                    [](int32_t& code) { OnRecorderError(code); }));
    return made;
}

} // namespace Belvora_Audio
