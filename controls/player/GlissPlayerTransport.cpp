// The player's transport (play, pause, cue, seeks, leaving a loop), the position clock that turns
// the engine's played time into the position values and raises the marker events, the markers and
// the loop bounds.
//
// Every procedure that raises an event, or calls one that may, keeps the opened-file counter
// first and returns at once when a handler has closed or opened a file meanwhile.

#include "controls/player/GlissPlayer.h"

#include "app/common/GeneralFunctionsProcess.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/vbrt/Conversions.h"

#include <cmath>
#include <limits>

namespace {

// A time or a percentage from the host: not a number counts as 0.
float Finite(float value)
{
    // Moves the player through its file and keeps its clock. Seeks in percent become seconds, then
    // a block, and SeekBlock alone repositions the file: it sets BaseTime, empties the buffers,
    // runs the clock once and resumes play if the stream was running. UpdateAudioTimes adds the
    // engine's played time to BaseTime, derives the position values from the sum and raises the
    // events of markers just crossed. Marker and loop setters keep their points inside the audio
    // part and push the partner point along, and the reached flags they clear decide what the
    // clock raises next.
    return std::isnan(value) ? 0.0f : value;
}

// A block index from a fractional block count, rounded the given way and kept in range.
int32_t ToBlock(double blocks, bool roundDown)
{
    if (std::isnan(blocks)) {
        return 0;
    }
    // Halves go to the even block: 10.5 gives 10 and 11.5 gives 12, while rounding down gives 10
    // and 11.
    const double whole = roundDown ? std::floor(blocks) : vbrt::RoundHalfEven(blocks);
    // The range is tested on the double, because converting a value outside the 32-bit range to an
    // integer is undefined.
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(whole);
}

// The maker whose devices lose their place when paused on the current platform family.
constexpr int16_t kRepositioningMaker = 39;

// A value raised to low and then lowered to high.
float Within(float value, float low, float high)
{
    // The high bound is applied last and wins should low ever exceed high. Not a number fails both
    // comparisons and passes through unchanged, which is why values from the host go through
    // Finite first.
    if (value < low) {
        value = low;
    }
    if (value > high) {
        value = high;
    }
    return value;
}

float ClampPercent(float value)
{
    return Within(value, 0, 100);
}

// One marker of a start and end pair set: it is not reached yet, and its partner follows it so
// the start never lies after the end.
void SetPairedMarker(float value, float& marker, bool& reached, float& partner, bool isStart)
{
    marker = value;
    reached = false;
    // With an intro from 2 to 8, a start of 12 moves the end to 12 as well; an end of 1 would move
    // the start to 1.
    if (isStart ? partner < marker : partner > marker) {
        partner = marker;
    }
}

} // namespace

// Gives -1 without a file or when the stream cannot be opened again. It gives 0 when play has
// started, when it was already running, and also when a handler changed the file on the way.
int32_t GlissPlayer::PlayAudio()
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function PlayAudio");
    }
    if (!FileOpen()) {
        if (TraceBasic()) {
            WriteTraceLine("End Function PlayAudio - no hAudioFile\r\n");
        }
        return -1;
    }
    if (st.Playing) {
        if (TraceBasic()) {
            WriteTraceLine("End Function PlayAudio - already playing\r\n");
        }
        return 0;
    }
    const int32_t counter = st.OpenedFileCounter;
    if (!FStreamPlay1->StreamActive()) {
        // The device stopped under the stream (it went away) and the stream closed: it opens
        // again on the device, which the failure names when it is still not there.
        FStreamPlay1->StartFluxtide();
        if (FileChanged(counter)) {
            return 0;
        }
        if (!FStreamPlay1->StreamActive()) {
            return -1;
        }
    }
    // Cleared ahead of the fill: clearing them afterwards would wipe out an end of the data met
    // while filling.
    st.AudioFinished = false;
    st.FileFinished = false;
    // The engine is fed before it is started, so it has audio to play from its first moment.
    FillPlaybackBuffers();
    if (FileChanged(counter)) {
        return 0;
    }
    if (TraceBasic()) {
        WriteTraceLine("GlissPlay Start Playback");
    }
    FStreamPlay1->StartPlayback();
    if (FileChanged(counter)) {
        return 0;
    }
    TestForFinish();
    if (TraceBasic()) {
        WriteTraceLine("End Function PlayAudio\r\n");
    }
    return 0;
}

int32_t GlissPlayer::PlayAudioAfter(GlissPlayer& leader)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function PlayAudioAfter");
    }
    // PlayAfter stands last because it acts on the engine: it must run only when the two players
    // differ, this one has a file and is not playing, and the leader has finished feeding. Any
    // failure returns -1 with playback not started.
    if (&leader == this || !FileOpen() || st.Playing || !leader.FeedFinished() ||
        !FStreamPlay1->PlayAfter(*leader.Engine())) {
        if (TraceBasic()) {
            WriteTraceLine("End Function PlayAudioAfter - cannot follow\r\n");
        }
        return -1;
    }
    return PlayAudio();
}

int32_t GlissPlayer::PauseAudio()
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function PauseAudio");
    }
    const int32_t result = PausePlaybackStream(true);
    if (TraceBasic()) {
        WriteTraceLine("End Function PauseAudio\r\n");
    }
    return result;
}

int32_t GlissPlayer::PausePlaybackStream(bool reposition)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function PausePlaybackStream");
    }
    if (!FileOpen()) {
        if (TraceBasic()) {
            WriteTraceLine("End Function PausePlaybackStream - no hAudioFile\r\n");
        }
        return -1;
    }
    const int32_t counter = st.OpenedFileCounter;
    if (TraceBasic()) {
        WriteTraceLine("GlissPlay Pause");
    }
    FStreamPlay1->Pause();
    if (TraceBasic()) {
        WriteTraceLine("GlissPlay Pause - Complete");
    }
    // The pause itself has been carried out by now, so a file changed by a handler still counts as
    // success; only the work on the old file is dropped.
    if (FileChanged(counter)) {
        return 0;
    }
    // Devices of one maker lose their place when paused: the pause is then turned into a
    // seek to the paused position. The device table gives every device maker 0, so this
    // stays for a table that names that maker.
    if (WaveOutManufacturerId() == kRepositioningMaker &&
        GeneralFunctions::OsVersion.PlatformId == GeneralFunctions::platformNtFamily) {
        if (reposition) {
            // Brings TotalSecondsPlayed up to the moment of the pause; without it the seek would
            // go back to the last clock tick.
            UpdateAudioTimes();
            if (FileChanged(counter)) {
                return 0;
            }
            // Copied because the seek rewrites the position values. It is a time in the whole
            // file, hence the true passed to SeekTime: with AudioStart 5 and a pause at 12, false
            // would add the start again and aim at 17.
            const float kept = st.TotalSecondsPlayed;
            ClearBuffer(true, true);
            if (FileChanged(counter)) {
                return 0;
            }
            SeekTime(kept, true);
        } else {
            // CueAudio asks for this branch, as it seeks to the start of the audio itself.
            ClearBuffer(true, true);
        }
    }
    if (TraceBasic()) {
        WriteTraceLine("End Function PausePlaybackStream\r\n");
    }
    return 0;
}

int32_t GlissPlayer::CueAudio()
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function CueAudio");
    }
    if (!FileOpen()) {
        if (TraceBasic()) {
            WriteTraceLine("Exiting CueAudio - no hAudioFile");
        }
        return -1;
    }
    const int32_t counter = st.OpenedFileCounter;
    if (st.Playing) {
        PausePlaybackStream(false);
        if (FileChanged(counter)) {
            return 0;
        }
    }
    if (st.FlushBuffers) {
        if (TraceMedium()) {
            WriteTraceLine("Flushing Playback");
        }
        FStreamPlay1->Flush();
    }
    // The seek is left out only when the position is already at the start and nothing was flushed.
    // After a flush the engine's buffers are gone, so the file has to be positioned again even at
    // second 0.
    if (!(st.SecondsPlayed == 0 && !st.FlushBuffers)) {
        if (TraceMedium()) {
            WriteTraceLine("Seeking to AudioStart (" + QString::number(st.AudioStart) + ")");
        }
        SeekTime(st.AudioStart, true);
        if (FileChanged(counter)) {
            return 0;
        }
    }
    if (TraceMedium()) {
        WriteTraceLine("Raising Cued Event");
    }
    emit Cued();
    if (TraceBasic()) {
        WriteTraceLine("End Function CueAudio\r\n");
    }
    return 0;
}

bool GlissPlayer::SeekPercentage(float newPosition, bool totalFile)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function SeekPercentage(" + QString::number(newPosition) + ")");
    }
    if (!FileOpen() || st.AudioLength <= 0) {
        if (TraceBasic()) {
            WriteTraceLine("End Function SeekPercentage - nothing to seek in\r\n");
        }
        return false;
    }
    // Finite has to come first, since the clamp lets not a number through.
    newPosition = ClampPercent(Finite(newPosition));
    const float length = totalFile ? st.TotalAudioLength : st.AudioLength;
    // With a total of 240 seconds and an audio part of 200, 25 percent is 60 seconds of the file
    // or 50 seconds of the part; in the second case SeekTime adds AudioStart.
    const float time = static_cast<float>(static_cast<double>(newPosition) / 100.0 * length);
    const bool result = SeekTime(time, totalFile);
    if (TraceBasic()) {
        WriteTraceLine("End Function SeekPercentage\r\n");
    }
    return result;
}

bool GlissPlayer::SeekTime(float newTime, bool totalFile)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function SeekTime(" + QString::number(newTime) + ")");
    }
    // The length and block tests protect the divisions here and in SeekBlock.
    if (!FileOpen() || st.AudioLength <= 0 || st.TotalAudioLength <= 0 || st.TotalBlocks <= 0) {
        if (TraceBasic()) {
            WriteTraceLine("End Function SeekTime - nothing to seek in\r\n");
        }
        return false;
    }
    newTime = Finite(newTime);
    // From here on the time counts from the start of the file. With an audio part from 10 to 50, a
    // relative 45 becomes 55 and is then cut to 50.
    if (!totalFile) {
        newTime = newTime + st.AudioStart;
    }
    if (newTime > st.AudioEnd) {
        newTime = st.AudioEnd;
    }
    if (newTime < st.AudioStart) {
        newTime = st.AudioStart;
    }
    const float share = newTime / st.TotalAudioLength;
    // Rounds to the nearest block: 50 of 100 seconds in 4000 blocks is block 2000. A time equal to
    // the total length gives TotalBlocks itself, which SeekBlock accepts.
    const int32_t block = ToBlock(static_cast<double>(share) * st.TotalBlocks, false);
    const bool result = SeekBlock(block);
    if (TraceBasic()) {
        WriteTraceLine("End Function SeekTime\r\n");
    }
    return result;
}

bool GlissPlayer::SeekBlock(int32_t blockNumber)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function SeekBlock(" + QString::number(blockNumber) + ")");
    }
    // Seeking turns away a seek made by an event handler while this one is still running. Each way
    // out after the flag is set must clear it, or every later seek would be refused.
    if (st.Seeking || !FileOpen() || st.TotalBlocks <= 0) {
        if (TraceBasic()) {
            WriteTraceLine("End Function SeekBlock - not seeking\r\n");
        }
        return false;
    }
    st.Seeking = true;
    const int32_t counter = st.OpenedFileCounter;
    st.FileFinished = false;
    st.AudioFinished = false;
    // Rearms all the markers, so the clock run below raises again those at or before the new
    // position. After a seek to 30 with IntroEnd at 8, IntroEndReached is raised at once and
    // AudioPart is right again.
    ClearReachedFlags();
    // The clock's new origin: block 250 of 1000 in a 40-second file makes it 10 seconds, and the
    // engine's played time is added to that.
    st.BaseTime = static_cast<float>(st.TotalAudioLength * (static_cast<double>(blockNumber) / st.TotalBlocks));
    // Has to be read before ClearBuffer, which pauses the stream; afterwards there would be no
    // telling whether to resume.
    const bool wasPlaying = FStreamPlay1->StreamStatus() == 1;
    ClearBuffer(true, true);
    if (FileChanged(counter)) {
        // A handler of the pause opened or closed a file: nothing of it is touched.
        st.Seeking = false;
        return false;
    }
    // Block TotalBlocks is the end of the data: the seek is carried out and finishes the audio.
    const int64_t dataSize = DataChunkSize();
    int64_t offset = static_cast<int64_t>(blockNumber) * FileBlockAlign();
    if (FileOpen() && blockNumber >= 0 && blockNumber <= st.TotalBlocks && offset >= 0) {
        // The last block may reach past the data, so the offset stops at its end.
        if (offset > dataSize) {
            offset = dataSize;
        }
        if (TraceBasic()) {
            WriteTraceLine("Seeking file to " + QString::number(DataChunkOffset() + offset));
        }
        SeekFileTo(static_cast<int32_t>(DataChunkOffset() + offset));
        LeadInToSeek(offset, st.BaseTime);
        // Refreshes the position values at the new place and raises what was crossed. When the
        // seek landed at AudioEnd, this is also where the audio is finished.
        tmrPosition_Timer();
        // A seek that ended the audio must not start it again. PlayAudio runs with Seeking still
        // set, so a handler it reaches cannot start another seek.
        if (!FileChanged(counter) && wasPlaying && !st.AudioFinished) {
            PlayAudio();
        }
        st.Seeking = false;
        if (TraceBasic()) {
            WriteTraceLine("End Function SeekBlock\r\n");
        }
        return true;
    }
    st.Seeking = false;
    if (TraceBasic()) {
        WriteTraceLine("End Function SeekBlock - outside the audio\r\n");
    }
    return false;
}

void GlissPlayer::ExitLoop()
{
    if (!FileOpen() || !InLoop()) {
        return;
    }
    const int32_t counter = st.OpenedFileCounter;
    // Switched off before the buffers are filled again, so InLoop is false from here on.
    st.UseLoop = false;
    ClearBuffer(true, true);
    if (FileChanged(counter)) {
        return;
    }
    // SeekBlock does not resume play here, because the ClearBuffer above has already paused the
    // stream it looks at. That is why this method fills and starts the engine itself.
    SeekBlock(st.LoopEndBlock);
    if (FileChanged(counter)) {
        return;
    }
    // Raised after the seek, so a handler finds the position already at the loop's end.
    emit LoopCompleted();
    if (FileChanged(counter)) {
        return;
    }
    // The seek left the engine paused and empty: it is fed before it starts again.
    FillPlaybackBuffers();
    if (FileChanged(counter)) {
        return;
    }
    if (TraceBasic()) {
        WriteTraceLine("GlissPlay Start Playback");
    }
    FStreamPlay1->StartPlayback();
}

void GlissPlayer::tmrPosition_Timer()
{
    if (st.AudioFileName.isEmpty()) {
        return;
    }
    const int32_t counter = st.OpenedFileCounter;
    UpdateAudioTimes();
    // UpdateAudioTimes raises events, so the file is checked before its end is compared. Finishing
    // depends on the position reaching AudioEnd, which may lie before the end of the file.
    if (!FileChanged(counter) && st.TotalSecondsPlayed >= st.AudioEnd) {
        SetFinished();
    }
}

void GlissPlayer::UpdateAudioTimes()
{
    if (st.AudioFileName.isEmpty()) {
        return;
    }
    if (TraceMedium()) {
        WriteTraceLine("Start Function UpdateAudioTimes");
    }
    const int32_t counter = st.OpenedFileCounter;
    float p;
    if (st.AudioFinished) {
        // Once finished, the position is pinned to the end of the audio part, whatever the
        // engine's clock says.
        p = st.AudioEnd < st.TotalAudioLength ? st.AudioEnd : st.TotalAudioLength;
    } else {
        // With BaseTime 12 and 3500 ms played, the position is 15.5 seconds.
        p = static_cast<float>(st.BaseTime + FStreamPlay1->PlayedMs() / 1000.0);
    }
    if (st.TotalAudioLength <= 0) {
        st.TotalPercentagePlayed = 0;
        st.TotalSecondsPlayed = 0;
        st.TotalSecondsRemain = 0;
        st.PercentagePlayed = 0;
        st.SecondsPlayed = 0;
        st.SecondsRemain = 0;
    } else {
        // With a total of 200, an audio part from 20 to 180 and p at 60: 30 percent and 60 seconds
        // of the file are played and 140 remain; of the part, 40 seconds or 25 percent are played
        // and 120 remain.
        st.TotalPercentagePlayed = ClampPercent(p / st.TotalAudioLength * 100);
        st.TotalSecondsPlayed = p;
        st.TotalSecondsRemain = st.TotalAudioLength - p;
        // An empty audio part has played nothing of itself.
        st.PercentagePlayed =
            st.AudioLength > 0 ? ClampPercent((st.TotalSecondsPlayed - st.AudioStart) / st.AudioLength * 100) : 0;
        st.SecondsPlayed = st.TotalSecondsPlayed - st.AudioStart;
        st.SecondsRemain = st.AudioLength - st.SecondsPlayed;
    }

    // A negative time skips the volume step. When the step gives false, the update ends before any
    // marker is looked at.
    if (st.FirstVolumeChangeEventTime >= 0) {
        if (!VolumeChangeClockStep()) {
            return;
        }
    }

    // The markers in the order their events are raised; the hook counts only with an end, the
    // sweeper only when set. Crossing any but the hook moves the audio part.
    const float t = st.TotalSecondsPlayed;
    const bool hookSet = st.HookEnd > 0;
    struct Marker {
        bool armed;
        bool& reached;
        float at;
        bool movesPart;
        void (GlissPlayer::*signal)();
        const char* name;
        bool crossed;
    } markers[] = {
        {true, st.IntroStartReached, st.IntroStart, true, &GlissPlayer::IntroStartReached, "IntroStartReached", false},
        {true, st.IntroEndReached, st.IntroEnd, true, &GlissPlayer::IntroEndReached, "IntroEndReached", false},
        {hookSet, st.HookStartReached, st.HookStart, false, &GlissPlayer::HookStartReached, "HookStartReached", false},
        {hookSet, st.HookEndReached, st.HookEnd, false, &GlissPlayer::HookEndReached, "HookEndReached", false},
        {true, st.ExtroReached, st.Extro, true, &GlissPlayer::ExtroReached, "ExtroReached", false},
        {st.SweeperStart >= 0, st.SweeperStartReached, st.SweeperStart, true, &GlissPlayer::SweeperStartReached,
         "SweeperStartReached", false},
    };
    bool partChange = false;
    for (Marker& marker : markers) {
        if (marker.armed && !marker.reached && t >= marker.at) {
            // All flags are set in this first pass, before any event goes out. A handler that runs
            // the clock again, for example through SetAudioEnd, then does not raise the same
            // marker twice, and AudioPart already names the new part. The reached member is a
            // reference, so this writes to the player's state.
            marker.reached = marker.crossed = true;
            partChange = partChange || marker.movesPart;
        }
    }

    // An unchanged position raises nothing, so a paused player stays quiet unless a marker was
    // just crossed.
    if (st.RaiseAudioPositionChanged && (partChange || st.SecondsPlayed != st.PreviousSecondsPlayed)) {
        bool changing = partChange;
        if (TraceFull()) {
            WriteTraceLine(partChange ? "RaiseEvent AudioPositionChanged(True)"
                                      : "RaiseEvent AudioPositionChanged(False)");
        }
        emit AudioPositionChanged(changing);
        if (FileChanged(counter)) {
            return;
        }
    }

    for (const Marker& marker : markers) {
        if (marker.crossed) {
            if (TraceFull()) {
                WriteTraceLine(QString("RaiseEvent ") + marker.name);
            }
            // Calls the signal through its member pointer. The file is checked after each one,
            // since the markers still waiting belong to the file this update began with.
            emit(this->*marker.signal)();
        }
        if (FileChanged(counter)) {
            return;
        }
    }
    st.PreviousSecondsPlayed = st.SecondsPlayed;
    if (TraceMedium()) {
        WriteTraceLine("End Function UpdateAudioTimes - " + QString::number(st.TotalSecondsPlayed) + "\r\n");
    }
}

bool GlissPlayer::FileChanged(int32_t counter) const
{
    // Both tests are needed: the counter shows that another file was opened in between, when
    // FileOpen would be true again, and FileOpen shows a file that was only closed.
    return st.OpenedFileCounter != counter || !FileOpen();
}

void GlissPlayer::ClearReachedFlags()
{
    st.IntroStartReached = false;
    st.IntroEndReached = false;
    st.HookStartReached = false;
    st.HookEndReached = false;
    st.ExtroReached = false;
    st.SweeperStartReached = false;
}

// --- Markers -------------------------------------------------------------------------------

float GlissPlayer::IntoAudioPart(float value) const
{
    return Within(Finite(value), st.AudioStart, st.AudioEnd);
}

void GlissPlayer::SetIntroStart(float value)
{
    SetPairedMarker(IntoAudioPart(value), st.IntroStart, st.IntroStartReached, st.IntroEnd, true);
}

void GlissPlayer::SetIntroEnd(float value)
{
    SetPairedMarker(IntoAudioPart(value), st.IntroEnd, st.IntroEndReached, st.IntroStart, false);
}

void GlissPlayer::SetHookStart(float value)
{
    // The clock takes a HookEnd of 0 as no hook. A start of 5 then pulls the end to 5 too, which
    // arms both hook markers.
    SetPairedMarker(IntoAudioPart(value), st.HookStart, st.HookStartReached, st.HookEnd, true);
}

void GlissPlayer::SetHookEnd(float value)
{
    SetPairedMarker(IntoAudioPart(value), st.HookEnd, st.HookEndReached, st.HookStart, false);
}

void GlissPlayer::SetExtro(float value)
{
    st.Extro = IntoAudioPart(value);
    st.ExtroReached = false;
}

void GlissPlayer::SetSweeperStart(float value)
{
    value = Finite(value);
    // A negative value means no sweeper, so it is kept and not raised to AudioStart: with
    // AudioStart 5, 3 becomes 5 but -1 stays -1.
    if (value >= 0 && value < st.AudioStart) {
        value = st.AudioStart;
    }
    if (value > st.AudioEnd) {
        value = st.AudioEnd;
    }
    st.SweeperStart = value;
    st.SweeperStartReached = false;
}

void GlissPlayer::SetAudioStart(float value)
{
    value = Within(Finite(value), 0, st.TotalAudioLength);
    st.AudioStart = value;
    // SweeperStart is not in this list, because raising a negative one would switch the sweeper
    // on. SetAudioEnd can list it, as it only lowers values and AudioEnd is never below 0 there.
    for (float* marker : {&st.AudioEnd, &st.IntroStart, &st.IntroEnd, &st.HookStart, &st.HookEnd, &st.Extro}) {
        if (*marker < st.AudioStart) {
            *marker = st.AudioStart;
        }
    }
    st.AudioLength = st.AudioEnd - st.AudioStart;
    const int32_t counter = st.OpenedFileCounter;
    // Play has to lie inside the part, so a position before the new start moves up to it.
    // AudioLength is computed first because SeekTime refuses to work with a stale or empty one.
    if (st.TotalSecondsPlayed < st.AudioStart) {
        SeekTime(st.AudioStart, true);
        if (FileChanged(counter)) {
            return;
        }
    }
    // The times within the part count from AudioStart, so they are worked out anew even when no
    // seek was needed.
    tmrPosition_Timer();
}

void GlissPlayer::SetAudioEnd(float value)
{
    value = Within(Finite(value), 0, st.TotalAudioLength);
    st.AudioEnd = value;
    // While this is set, UpdateAudioTimes pins the position to AudioEnd. With it cleared, the
    // clock run below measures the real position and finishes again if needed: at 150 seconds, an
    // end moved from 180 to 120 finishes the audio at once.
    st.AudioFinished = false;
    for (float* marker :
         {&st.AudioStart, &st.IntroStart, &st.IntroEnd, &st.HookStart, &st.HookEnd, &st.Extro, &st.SweeperStart}) {
        if (*marker > st.AudioEnd) {
            *marker = st.AudioEnd;
        }
    }
    st.AudioLength = st.AudioEnd - st.AudioStart;
    tmrPosition_Timer();
}

// Tested from the last part to the first, because earlier flags stay set as play goes on: in the
// extro the intro flags are normally set too.
eAudioPart GlissPlayer::AudioPart() const
{
    if (!FileOpen()) {
        return eapEMPTY;
    }
    if (st.ExtroReached) {
        return eapEXTRO;
    }
    if (st.IntroEndReached) {
        return eapMAIN;
    }
    if (st.IntroStartReached) {
        return eapDURINGINTRO;
    }
    return eapPREINTRO;
}

// --- Loop ----------------------------------------------------------------------------------

float GlissPlayer::BlockTime(int32_t block) const
{
    // No file, or an empty audio part: the loop points read 0.
    if (st.TotalBlocks <= 0 || st.AudioLength <= 0) {
        return 0;
    }
    // The reverse of the step in SetLoopPoint: block 250 of 1000 in a 40-second file reads as 10
    // seconds. A loop point therefore reads back as the time of its block, not exactly as it was
    // set.
    return static_cast<float>(st.TotalAudioLength * (static_cast<double>(block) / st.TotalBlocks));
}

float GlissPlayer::LoopStart() const
{
    return BlockTime(st.LoopStartBlock);
}

float GlissPlayer::LoopEnd() const
{
    return BlockTime(st.LoopEndBlock);
}

void GlissPlayer::SetLoopStart(float value)
{
    SetLoopPoint(value, true);
}

void GlissPlayer::SetLoopEnd(float value)
{
    SetLoopPoint(value, false);
}

void GlissPlayer::SetLoopPoint(float value, bool isStart)
{
    value = Finite(value);
    if (!st.SettingLoopPoint) {
        // The other point follows this one, without moving this one again.
        st.SettingLoopPoint = true;
        value = IntoAudioPart(value);
        if (isStart ? value > LoopEnd() : value < LoopStart()) {
            // With a loop from 10 to 20, a start of 25 first sets the end to 25 through this inner
            // call and then the start. The inner call finds SettingLoopPoint set, so it skips the
            // comparison and the recursion stops at one level.
            SetLoopPoint(value, !isStart);
        }
        st.SettingLoopPoint = false;
    }
    if (FileOpen() && st.TotalAudioLength > 0 && st.TotalBlocks > 0) {
        // A start goes to the nearest block and an end rounds down. In a 40-second file of 1000
        // blocks, a start of 10.03 is 250.75 and becomes block 251, while an end of 20.03 is
        // 500.75 and becomes block 500.
        const float share = value / st.TotalAudioLength;
        (isStart ? st.LoopStartBlock : st.LoopEndBlock) =
            ToBlock(static_cast<double>(share) * st.TotalBlocks, !isStart);
    }
}

void GlissPlayer::SetUseLoop(bool value)
{
    // A loop that ends at or before the start of the audio part cannot be switched on. Without a
    // file LoopEnd gives 0, so the setting stays off then as well.
    const bool stored = LoopEnd() <= st.AudioStart ? false : value;
    // The count restarts only on a real change; setting the same value again during a loop keeps
    // the rounds already counted.
    if (stored != st.UseLoop) {
        st.LoopCount = 0;
    }
    st.UseLoop = stored;
}

bool GlissPlayer::InLoop() const
{
    // The start belongs to the loop and the end does not, so a position exactly at LoopEnd is
    // already outside. The position is that of the last clock update.
    return FileOpen() && st.UseLoop && LoopStart() <= st.TotalSecondsPlayed && st.TotalSecondsPlayed < LoopEnd();
}
