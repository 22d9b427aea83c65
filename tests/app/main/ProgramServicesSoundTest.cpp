// The program's services give the shell a sound player on the default output device: the about
// box's sound plays through the player control, and stops when asked.

#include "app/main/ProgramServices.h"
#include "app/main/ShellOpen.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/EngineClock.h"
#include "tests/support/ScriptedAnswerer.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void PutLE(QByteArray& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit stereo WAV file at 44100 Hz of the given samples.
QByteArray Wave(const std::vector<int16_t>& samples)
{
    QByteArray data;
    for (int16_t s : samples)
        PutLE(data, static_cast<uint16_t>(s), 2);
    QByteArray out("RIFF");
    PutLE(out, 36 + data.size(), 4);
    out.append("WAVEfmt ");
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 2, 2);
    PutLE(out, 44100, 4);
    PutLE(out, 44100 * 4, 4);
    PutLE(out, 4, 2);
    PutLE(out, 16, 2);
    out.append("data");
    PutLE(out, data.size(), 4);
    out.append(data);
    return out;
}

TEST(ProgramServicesSoundTest, TheAboutSoundPlaysOnTheDefaultDeviceAndStops)
{
    testsupport::ScriptedAnswerer answerer;
    audio::DeviceEntry device;
    device.Name = QStringLiteral("Test File Output");
    device.Kind = audio::DeviceKind::File;
    device.Folder = testsupport::TestFolder();
    audio::SetDeviceTable({device}, {});
    const QString played = testsupport::TestPath(QStringLiteral("played.wav"));
    audio::filedevice::SetNextOutputFile(played);
    InstallProgramServices();

    std::vector<int16_t> samples;
    samples.reserve(2 * 4410);
    for (int i = 0; i < 2 * 4410; ++i)
        samples.push_back(static_cast<int16_t>((i * 37) % 20000 - 10000));
    const QByteArray wave = Wave(samples);
    const QString sound = testsupport::TestPath(QStringLiteral("about.abt"));
    {
        QFile file(sound);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wave);
    }
    ShellOpen::PlaySoundFile(sound);
    audio::AdvanceManualClock(400);
    ShellOpen::StopSound();

    QFile file(played);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The device wrote the same header and every sample of the sound.
    EXPECT_EQ(file.readAll(), wave);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST(ProgramServicesSoundTest, ASoundThatCannotBePlayedIsSilent)
{
    testsupport::ScriptedAnswerer answerer;
    InstallProgramServices();
    ShellOpen::PlaySoundFile(testsupport::TestPath(QStringLiteral("missing.abt")));
    ShellOpen::StopSound();
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

} // namespace
