// Stand-ins for the transport and volume members until their sources land: the least that lets
// a file be opened, played, paused and closed.

#include "controls/player/GlissPlayer.h"
#include "platform/audio/FStreamPlay.h"

#include <cmath>

// Drives the engine directly: playing fills the buffers and then starts the stream, and a seek in
// seconds is held inside the audio part, turned into a block and carried out by SeekBlock.
// SeekBlock sets BaseTime, and UpdateAudioTimes adds the engine's played milliseconds to it to get
// the position. Without an open file, play and pause return -1 and the seeks return false.
int32_t GlissPlayer::PlayAudio()
{
    if (!FileOpen())
        return -1;
    if (st.Playing)
        return 0;
    st.AudioFinished = false;
    st.FileFinished = false;
    FillPlaybackBuffers();
    FStreamPlay1->StartPlayback();
    TestForFinish();
    return 0;
}

int32_t GlissPlayer::PauseAudio()
{
    return PausePlaybackStream(true);
}

int32_t GlissPlayer::PausePlaybackStream(bool)
{
    if (!FileOpen())
        return -1;
    FStreamPlay1->Pause();
    return 0;
}

bool GlissPlayer::SeekTime(float newTime, bool TotalFile)
{
    if (!FileOpen())
        return false;
    if (!TotalFile)
        newTime += st.AudioStart;
    if (newTime > st.AudioEnd)
        newTime = st.AudioEnd;
    if (newTime < st.AudioStart)
        newTime = st.AudioStart;
    // With 40 seconds in 1000 blocks, 10 seconds gives 0.25 * 1000 = block 250. A total length of
    // 0 gives block 0 and avoids the division.
    const double block = st.TotalAudioLength > 0 ? newTime / st.TotalAudioLength * st.TotalBlocks : 0;
    return SeekBlock(static_cast<int32_t>(std::nearbyint(block)));
}

bool GlissPlayer::SeekBlock(int32_t BlockNumber)
{
    if (st.Seeking || !FileOpen())
        return false;
    st.Seeking = true;
    const int32_t counter = st.OpenedFileCounter;
    st.FileFinished = st.AudioFinished = false;
    st.BaseTime = st.TotalBlocks > 0 ? st.TotalAudioLength * (static_cast<float>(BlockNumber) / st.TotalBlocks) : 0;
    // Read before ClearBuffer, which can change the stream's status.
    const bool wasPlaying = FStreamPlay1->StreamStatus() == 1;
    ClearBuffer(true, true);
    const int64_t offset = static_cast<int64_t>(BlockNumber) * FileBlockAlign();
    if (FileOpen() && offset >= 0 && offset < DataChunkSize()) {
        SeekFileTo(static_cast<int32_t>(DataChunkOffset() + offset));
        tmrPosition_Timer();
        if (counter == st.OpenedFileCounter && wasPlaying)
            PlayAudio();
        st.Seeking = false;
        return true;
    }
    st.Seeking = false;
    return false;
}

void GlissPlayer::tmrPosition_Timer()
{
    UpdateAudioTimes();
}

void GlissPlayer::UpdateAudioTimes()
{
    if (!FileOpen())
        return;
    st.TotalSecondsPlayed = st.BaseTime + static_cast<float>(FStreamPlay1->PlayedMs()) / 1000.0f;
    st.SecondsPlayed = st.TotalSecondsPlayed - st.AudioStart;
}

float GlissPlayer::PlayVolume() const
{
    return st.PlayVolume;
}

void GlissPlayer::SetAudioVolume(float NewVolume)
{
    FStreamPlay1->SetVolume(NewVolume);
}

void GlissPlayer::ClearVolumeChangeEvent(int16_t& Index)
{
    // Index counts from 1, so 10 clears the last slot, number 9; other values are ignored.
    if (Index >= 1 && Index <= 10)
        st.VolumeChangeEvents[static_cast<size_t>(Index - 1)] = VCHEV();
}
