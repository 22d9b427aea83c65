// The player's volume: the base volume, the fade curves between the control's scale and the
// engine's, and the ten timed volume changes the position clock evaluates at every step.
//
// Slots are numbered 1 to 10 (indexes 0 to 9 of the state's array). The used slots always come
// first, in ascending order of their end times; the first and last times are recomputed on every
// add and remove.

#include "controls/player/GlissPlayer.h"

#include "platform/audio/FStreamPlay.h"
#include "platform/vbrt/Conversions.h"

#include <cmath>

namespace {

constexpr int16_t kSlots = 10;

// A volume or time from the host: not a number counts as 0.
float Finite(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

float ClampVolume(float value)
{
    if (value > 100) {
        return 100;
    }
    if (value < 0) {
        return 0;
    }
    return value;
}

bool Used(const VCHEV& change)
{
    return change.Reference >= 0;
}

// StartTime + Duration, rounded to Single.
float EndTime(const VCHEV& change)
{
    return static_cast<float>(static_cast<double>(change.StartTime) + change.Duration);
}

void ClearFlags(VCHEV& change)
{
    change.NotifiedStart = false;
    change.NotifiedEnd = false;
    change.Notified = false;
}

// The engine volume for a control volume under a fade mode (any mode but 1 and 2 works as 0).
double EngineVolume(int32_t fadeMode, double controlVolume)
{
    const double lnHundred = std::log(100.0);
    switch (fadeMode) {
    case efmSlowStart:
        return controlVolume < 1 ? 0.0 : 100.0 * std::log(controlVolume) / lnHundred;
    case efmFastStart:
        return controlVolume < 1 ? 0.0 : 100.0 - std::log(100.0 - controlVolume + 1.0) / lnHundred * 100.0;
    default:
        return controlVolume;
    }
}

// The control volume read back from an engine volume under a fade mode.
double ControlVolume(int32_t fadeMode, double engineVolume)
{
    const double lnHundred = std::log(100.0);
    switch (fadeMode) {
    case efmSlowStart:
        return std::exp(engineVolume * lnHundred / 100.0);
    case efmFastStart:
        return 101.0 - std::exp((100.0 - engineVolume) / 100.0 * lnHundred);
    default:
        return engineVolume;
    }
}

} // namespace

float GlissPlayer::PlayVolume() const
{
    return static_cast<float>(ControlVolume(st.FadeMode, FStreamPlay1->Volume()));
}

void GlissPlayer::SetPlayVolume(float value)
{
    value = ClampVolume(Finite(value));
    st.PlayVolume = value;
    SetAudioVolume(value);
}

bool GlissPlayer::CanSetPlayVolume() const
{
    return FStreamPlay1->CanSetVolume();
}

void GlissPlayer::SetAudioVolume(float NewVolume)
{
    if (TraceBasic()) {
        WriteTraceLine("Start Function SetAudioVolume(" + QString::number(NewVolume) + ")");
    }
    const int32_t counter = st.OpenedFileCounter;
    FStreamPlay1->SetVolume(static_cast<float>(EngineVolume(st.FadeMode, Finite(NewVolume))));
    emit AudioVolumeChanged(vbrt::CInt(ClampVolume(Finite(NewVolume))));
    if (!FileChanged(counter) && TraceBasic()) {
        WriteTraceLine("End Function SetAudioVolume\r\n");
    }
}

bool GlissPlayer::AddVolumeChangeEvent(int16_t& ReferenceNumber, float StartTime, float Duration, float StartVolume,
                                       float EndVolume, float NotifyVolume, bool RemoveWhenComplete,
                                       bool& SetVolumePermanently)
{
    // The slot that holds the reference, or the first free one: used slots come first.
    int slot = -1;
    for (int i = 0; i < kSlots; ++i) {
        const int16_t reference = st.VolumeChangeEvents[i].Reference;
        if (reference == ReferenceNumber || reference == -1) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return false;
    }
    StartTime = Finite(StartTime);
    if (StartTime < st.AudioStart) {
        StartTime = st.AudioStart;
    }
    if (StartTime > st.AudioEnd) {
        return false;
    }
    Duration = Finite(Duration);
    if (Duration < 0) {
        Duration = 0;
    }
    NotifyVolume = Finite(NotifyVolume);
    if (NotifyVolume > 100) {
        NotifyVolume = 100;
    }
    VCHEV& change = st.VolumeChangeEvents[slot];
    change.Reference = ReferenceNumber;
    change.StartTime = StartTime;
    change.Duration = Duration;
    change.StartVolume = ClampVolume(Finite(StartVolume));
    change.EndVolume = ClampVolume(Finite(EndVolume));
    change.NotifyVolume = NotifyVolume;
    change.RemoveWhenComplete = RemoveWhenComplete;
    change.SetVolumePermanently = SetVolumePermanently;
    ClearFlags(change);
    SetVolumeChangeEventTimes();
    return true;
}

bool GlissPlayer::RemoveVolumeChangeEvent(int16_t& ReferenceNumber)
{
    // The number may be a slot's own field, which freeing that slot overwrites.
    const int16_t reference = ReferenceNumber;
    bool result = false;
    if (reference >= 0) {
        for (int16_t number = 1; number <= kSlots; ++number) {
            if (st.VolumeChangeEvents[number - 1].Reference == reference) {
                ClearVolumeChangeEvent(number);
                result = true;
            }
        }
    }
    SetVolumeChangeEventTimes();
    if (st.FirstVolumeChangeEventTime == -1 && PlayVolume() != st.PlayVolume) {
        SetAudioVolume(st.PlayVolume);
    }
    return result;
}

int16_t GlissPlayer::NumberVolumeChangeEvents() const
{
    int16_t count = 0;
    for (const VCHEV& change : st.VolumeChangeEvents) {
        if (Used(change)) {
            ++count;
        }
    }
    return count;
}

bool GlissPlayer::GetVolumeChangeEvent(int16_t& ReferenceNumber, VCHEV& VolChangeEvent) const
{
    if (ReferenceNumber < 0) {
        return false;
    }
    for (const VCHEV& change : st.VolumeChangeEvents) {
        if (change.Reference == ReferenceNumber) {
            VolChangeEvent = change;
            return true;
        }
    }
    return false;
}

void GlissPlayer::ClearVolumeChangeEvent(int16_t& Index)
{
    if (Index >= 1 && Index <= kSlots) {
        st.VolumeChangeEvents[Index - 1] = VCHEV();
    }
}

void GlissPlayer::SetVolumeChangeEventTimes()
{
    st.FirstVolumeChangeEventTime = -1;
    st.LastVolumeChangeEventTime = -1;
    for (const VCHEV& change : st.VolumeChangeEvents) {
        if (!Used(change)) {
            continue;
        }
        if (st.FirstVolumeChangeEventTime == -1 || change.StartTime < st.FirstVolumeChangeEventTime) {
            st.FirstVolumeChangeEventTime = change.StartTime;
        }
        if (EndTime(change) > st.LastVolumeChangeEventTime) {
            st.LastVolumeChangeEventTime = EndTime(change);
        }
    }
    SortVolumeChangeEvents();
}

void GlissPlayer::SortVolumeChangeEvents()
{
    std::array<VCHEV, kSlots> work = st.VolumeChangeEvents;
    // Free slots take part with end time 0.
    const auto endOf = [](const VCHEV& change) { return Used(change) ? EndTime(change) : 0.0f; };
    // Shell sort with the gaps 5, 2 and 1; an item moves below every item whose end time is not
    // below its own.
    for (int gap = kSlots / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < kSlots; ++i) {
            const VCHEV taken = work[i];
            const float takenEnd = endOf(taken);
            int j = i - gap;
            while (j >= 0 && !(endOf(work[j]) < takenEnd)) {
                work[j + gap] = work[j];
                j -= gap;
            }
            work[j + gap] = taken;
        }
    }
    int16_t next = 0;
    for (const VCHEV& change : work) {
        if (Used(change)) {
            st.VolumeChangeEvents[next++] = change;
        }
    }
    for (auto number = static_cast<int16_t>(next + 1); number <= kSlots; ++number) {
        ClearVolumeChangeEvent(number);
    }
}

void GlissPlayer::FinishedVolumeChangeEvent(int16_t& Index)
{
    if (Index < 1 || Index > kSlots || st.VolumeChangeEvents[Index - 1].NotifiedEnd) {
        return;
    }
    const int16_t number = Index;
    if (TraceMedium()) {
        WriteTraceLine("Start Function FinishedVolumeChangeEvent(" + QString::number(number) + ")");
    }
    const int32_t counter = st.OpenedFileCounter;
    VCHEV& change = st.VolumeChangeEvents[number - 1];
    change.NotifiedEnd = true;
    if (TraceMedium()) {
        WriteTraceLine("Raise event VolumeChangeEndNotify(" + QString::number(change.Reference) + ")");
    }
    emit VolumeChangeEndNotify(change.Reference);
    if (FileChanged(counter)) {
        return;
    }
    // A handler may have added or removed changes: the slot is read again as it stands now.
    if (change.SetVolumePermanently) {
        SetPlayVolume(change.EndVolume);
        if (FileChanged(counter)) {
            return;
        }
    }
    if (change.RemoveWhenComplete) {
        RemoveVolumeChangeEvent(change.Reference);
        if (FileChanged(counter)) {
            return;
        }
    }
    if (TraceMedium()) {
        WriteTraceLine("End Function FinishedVolumeChangeEvent\r\n");
    }
}

bool GlissPlayer::VolumeChangeClockStep()
{
    const int32_t counter = st.OpenedFileCounter;
    float newVolume = -1;
    const float current = PlayVolume();
    const float t = st.TotalSecondsPlayed;
    const bool moved = st.SecondsPlayed != st.PreviousSecondsPlayed;
    if (t <= st.LastVolumeChangeEventTime) {
        if (t < st.FirstVolumeChangeEventTime) {
            // Before the first change: a move lets every notification come again.
            if (moved) {
                for (VCHEV& change : st.VolumeChangeEvents) {
                    if (Used(change)) {
                        ClearFlags(change);
                    }
                }
            }
            newVolume = st.PlayVolume;
        } else {
            // In slot order the change that ends last is evaluated last, so it decides among
            // overlapping ones. A change removed on completion re-packs the slots under the scan;
            // the change that moved into the slot just handled waits for the next step.
            for (int16_t number = 1; number <= kSlots; ++number) {
                VCHEV& change = st.VolumeChangeEvents[number - 1];
                if (!Used(change)) {
                    continue;
                }
                if (t < change.StartTime) {
                    ClearFlags(change);
                    continue;
                }
                if (!change.NotifiedStart) {
                    change.NotifiedStart = true;
                    emit VolumeChangeStartNotify(change.Reference);
                    if (FileChanged(counter)) {
                        return false;
                    }
                    if (!Used(change)) {
                        continue;
                    }
                }
                if (change.Duration == 0 || EndTime(change) <= t) {
                    newVolume = change.EndVolume;
                    int16_t index = number;
                    FinishedVolumeChangeEvent(index);
                    if (FileChanged(counter)) {
                        return false;
                    }
                    continue;
                }
                const float f = static_cast<float>((static_cast<double>(t) - change.StartTime) / change.Duration);
                newVolume = (change.EndVolume - change.StartVolume) * f + change.StartVolume;
                const bool rising = change.StartVolume <= change.EndVolume;
                if (change.NotifyVolume >= 0 && !change.Notified &&
                    ((rising && newVolume >= change.NotifyVolume) || (!rising && newVolume <= change.NotifyVolume))) {
                    change.Notified = true;
                    emit VolumeChangeNotify(change.Reference);
                    if (FileChanged(counter)) {
                        return false;
                    }
                }
            }
        }
    } else {
        // Past the last change: every change is completed and the base volume holds.
        if (moved) {
            for (int16_t number = 1; number <= kSlots; ++number) {
                if (Used(st.VolumeChangeEvents[number - 1])) {
                    int16_t index = number;
                    FinishedVolumeChangeEvent(index);
                    if (FileChanged(counter)) {
                        return false;
                    }
                }
            }
        }
        newVolume = st.PlayVolume;
    }
    if (newVolume >= 0 && newVolume != current) {
        SetAudioVolume(newVolume);
        if (FileChanged(counter)) {
            return false;
        }
    }
    return true;
}
