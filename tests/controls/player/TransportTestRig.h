#pragma once
// What the transport and volume tests of the player share: WAV files whose every sample frame
// tells its own index, a player on the manual clock, the signals it raised in order, and what
// the file device played, read back through sox.

#include "controls/player/GlissPlayer.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <memory>

namespace transporttest {

// A 16-bit stereo PCM WAV file of `frames` frames at `rate`: frame i holds i % 32768 on the left
// and 1 + i / 32768 on the right, so every frame played can be traced back to its place in the
// file and silence (0, 0) never passes for audio. Returns the path (inside the test's folder).
QString WriteIndexedWave(const QString& name, int32_t frames, int32_t rate = 44100);

// A 16-bit stereo PCM WAV file of `frames` frames at `rate` whose every sample is `level`.
QString WriteLevelWave(const QString& name, int32_t frames, int16_t level, int32_t rate = 44100);

// The frame index a played frame came from (see WriteIndexedWave); -1 for silence.
inline int32_t FrameIndex(int16_t left, int16_t right)
{
    return right <= 0 ? -1 : (static_cast<int32_t>(right) - 1) * 32768 + left;
}

// The frames of a 16-bit stereo WAV file as sox reads them: (left, right) pairs.
QVector<std::pair<int16_t, int16_t>> ReadStereoFrames(const QString& path);

// Runs of consecutive frame indexes: {first, last} per run, in playing order. Silence the
// device played while nothing was queued is left out.
QVector<std::pair<int32_t, int32_t>> IndexRuns(const QVector<std::pair<int16_t, int16_t>>& frames);

// One player on the manual clock, with every signal it raises recorded by name.
class Rig {
public:
    Rig();
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    GlissPlayer& Player() { return *m_player; }
    // The message boxes the player showed (answered OK).
    QStringList Boxes() const { return m_answerer.BoxTexts(); }

    // Opens a file and clears the record of what was raised while opening.
    int32_t Open(const QString& path);

    // Advances the manual clock by `ms` milliseconds and runs what falls due (the engine's
    // buffer notices and the position timer).
    void Advance(int32_t ms);
    // Advances the clock in steps of 50 ms until AudioEndReached was raised or `limitMs` passed.
    bool PlayToEnd(int32_t limitMs);

    // Closes the audio (the file device writes its sizes then) and gives the file the device
    // wrote what the player played into.
    QString PlayedFile();

    // The signals raised since the last Clear, by name ("AudioPositionChanged(True)" with its
    // argument, the volume notices with their reference, AudioVolumeChanged with its level).
    const QStringList& Raised() const { return m_raised; }
    int Count(const QString& name) const { return static_cast<int>(m_raised.count(name)); }
    void Clear() { m_raised.clear(); }
    // The signals raised since the last Clear that are named in `names`, in order.
    QStringList RaisedOf(const QStringList& names) const;

private:
    testsupport::ScriptedAnswerer m_answerer;
    std::unique_ptr<GlissPlayer> m_player;
    QStringList m_raised;
};

} // namespace transporttest
