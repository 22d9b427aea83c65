// The player's settings: a new instance's values, the lets' checks and messages, the property
// bag's round trip (and bags with values of the wrong kind), the engine's registry defaults, the
// device name, the status.

#include "controls/player/GlissPlayer.h"
#include "platform/audio/FStreamPlay.h"
#include "platform/registry/RegistryStore.h"
#include "tests/controls/player/PlayerTestSupport.h"
#include "tests/support/ScriptedAnswerer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace playertest;

namespace {

// The registry test below deletes this key and then writes FadeMode, FlushBuffers and
// FlushBufferLengthms under it, so the string has to be the very path from which a new player
// takes its engine settings.
const QString kEngineKey = QStringLiteral("SOFTWARE\\Veltrane\\Fluxtide");

TEST(GlissPlayerProperties, ANewInstanceHasItsDefaults)
{
    // Declared before the rig, so it is destroyed after it: a message box shown while the player
    // is built, used or torn down still finds the answerer, and the check at the end of the test
    // sees the box texts.
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    GlissPlayer& p = *rig.player;
    EXPECT_EQ(p.SampleRate(), 44100);
    EXPECT_EQ(p.NumberChannels(), 2);
    EXPECT_EQ(p.NumberCacheSeconds(), 4);
    EXPECT_TRUE(p.RaiseAudioPositionChanged());
    EXPECT_EQ(p.RaiseAudioLevelEvents(), 1);
    EXPECT_TRUE(p.SampleAudioLevel());
    EXPECT_TRUE(p.ReportErrors());
    EXPECT_FALSE(p.DirectXMode());
    EXPECT_EQ(p.MaxLoopCount(), 1000);
    EXPECT_EQ(p.WaveBufferLengthms(), 100);
    EXPECT_EQ(p.NumberWavePlayBuffers(), 10);
    EXPECT_EQ(p.WaveOutDeviceNumber(), 0);
    EXPECT_EQ(p.Status(), epsClosed);
    EXPECT_TRUE(p.AudioFileName().isEmpty());
    EXPECT_TRUE(p.DebugFile().isEmpty());
    EXPECT_EQ(p.width(), 120);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST(GlissPlayerProperties, InvalidValuesAreRefusedWithTheirMessageAndTheOldValueStays)
{
    // One refused value. The set function already has the bad value bound into it, and kept is the
    // value a new player starts with, which must still be there afterwards.
    struct Case {
        const char* name;
        std::function<void(GlissPlayer&)> set;
        std::function<int64_t(const GlissPlayer&)> get;
        int64_t kept;
        QString message;
    };
    // The setters take their value by reference: each case's value is a copy.
    const auto setter = [](auto member) {
        // Works in two stages: setter(member) gives a function of a value, and that gives a
        // function of a player. So rate(33075) in the table is a callable that runs
        // SetSampleRate(33075) on whichever player the loop passes in.
        return [member](int32_t value) {
            return [member, value](GlissPlayer& p) {
                // A lambda's captures are const inside its body, so the captured number could not
                // be bound to a setter's non-const reference. The local copy can, and a setter
                // that writes back changes just that copy.
                int32_t v = value;
                (p.*member)(v);
            };
        };
    };
    // Widening to int64_t lets getters with different integer types share the one get signature
    // and be compared with kept.
    const auto getter = [](auto member) { return [member](const GlissPlayer& p) { return int64_t((p.*member)()); }; };
    const auto rate = setter(&GlissPlayer::SetSampleRate);
    const auto channels = setter(&GlissPlayer::SetNumberChannels);
    const auto bufferLength = setter(&GlissPlayer::SetWaveBufferLengthms);
    const auto buffers = setter(&GlissPlayer::SetNumberWavePlayBuffers);
    const QString rateText = QStringLiteral("Invalid SampleRate Specified, must be 11025, 22050, 44100, 48000");
    const QString channelText = QStringLiteral("Invalid NumberChannels Specified : \nMax = 2");
    const auto getRate = getter(&GlissPlayer::SampleRate);
    const auto getChannels = getter(&GlissPlayer::NumberChannels);
    const auto getLength = getter(&GlissPlayer::WaveBufferLengthms);
    const auto getBuffers = getter(&GlissPlayer::NumberWavePlayBuffers);
    // The values sit at the edges of what is accepted: 33075 lies between the good rates 22050 and
    // 44100, 96000 above the highest, and 0 and 3 channels just outside the range 1 to 2. The kept
    // values are the defaults checked in ANewInstanceHasItsDefaults.
    const Case cases[] = {
        {"rate 33075", rate(33075), getRate, 44100, rateText},
        {"rate 0", rate(0), getRate, 44100, rateText},
        {"rate 96000", rate(96000), getRate, 44100, rateText},
        {"channels 0", channels(0), getChannels, 2, channelText},
        {"channels 3", channels(3), getChannels, 2, channelText},
        {"buffer length 0", bufferLength(0), getLength, 100, QStringLiteral("Invalid Buffer Length Specified")},
        {"buffer length -5", bufferLength(-5), getLength, 100, QStringLiteral("Invalid Buffer Length Specified")},
        {"buffers 0", buffers(0), getBuffers, 10, QStringLiteral("Invalid Number of Wave Buffers Specified ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new answerer and a new player for each case: the count of one box then belongs to this
        // case, and the old value is the default and not something an earlier case left.
        testsupport::ScriptedAnswerer answerer;
        PlayerRig rig(false);
        rig.player->SetReportErrors(false); // validation messages show whatever it says
        // SetReportErrors is itself told to the host as a changed property, so the list is emptied
        // here. Otherwise the check that a refused value announces no change would fail on that
        // entry.
        rig.changed.clear();
        c.set(*rig.player);
        EXPECT_EQ(c.get(*rig.player), c.kept);
        // An ASSERT, because the checks after it take the first box of the list, and there is none
        // when no message came.
        ASSERT_EQ(answerer.Boxes().size(), 1);
        EXPECT_EQ(answerer.Boxes().constFirst().prompt, c.message);
        EXPECT_EQ(answerer.Boxes().constFirst().buttons, ui::vbOKOnly);
        EXPECT_EQ(answerer.Boxes().constFirst().title, Glissey::LibraryTitle());
        // A refusal is told through the message box alone: it adds neither a property change nor
        // an entry to the rig's errors.
        EXPECT_TRUE(rig.changed.isEmpty());
        EXPECT_TRUE(rig.errors.empty());
    }
}

TEST(GlissPlayerProperties, ValidValuesReachTheEngineAndTellTheHost)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    GlissPlayer& p = *rig.player;
    // Starts the list empty, so that the comparison at the end holds just the nine calls of this
    // test, in the order in which they are made.
    rig.changed.clear();
    int32_t rate = 48000;
    p.SetSampleRate(rate);
    int32_t channels = 1;
    p.SetNumberChannels(channels);
    int32_t length = 250;
    p.SetWaveBufferLengthms(length);
    int32_t buffers = 4;
    p.SetNumberWavePlayBuffers(buffers);
    p.SetSampleAudioLevel(false);
    p.SetRaiseAudioLevelEvents(0);
    p.SetReportErrors(false);
    p.SetDirectXMode(true);
    p.SetFlushBuffers(false);
    EXPECT_EQ(p.SampleRate(), 48000);
    // Both sides are read, since the control and its engine each answer for the setting. A let
    // that stored the value without passing it on would satisfy the check before this one and fail
    // here.
    EXPECT_EQ(p.Engine()->SampleRate(), 48000);
    EXPECT_EQ(p.NumberChannels(), 1);
    EXPECT_EQ(p.Engine()->NumberChannels(), 1);
    EXPECT_EQ(p.WaveBufferLengthms(), 250);
    EXPECT_EQ(p.Engine()->BufferLengthms(), 250);
    EXPECT_EQ(p.NumberWavePlayBuffers(), 4);
    EXPECT_FALSE(p.Engine()->SampleAudioLevel());
    EXPECT_EQ(p.Engine()->RaiseAudioLevelEvents(), 0);
    EXPECT_FALSE(p.Engine()->ReportErrors());
    // The engine refuses DirectX mode: the control keeps what it reports.
    EXPECT_FALSE(p.DirectXMode());
    EXPECT_FALSE(p.FlushBuffers());
    // One entry per call, in call order. DirectXMode is in the list although its value stayed
    // false: the host is told that the property was set, whether or not the engine accepted it.
    EXPECT_EQ(rig.changed, QStringList({"SampleRate", "NumberChannels", "WaveBufferLengthms", "NumberWavePlayBuffers",
                                        "SampleAudioLevel", "RaiseAudioLevelEvents", "ReportErrors", "DirectXMode",
                                        "FlushBuffers"}));
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST(GlissPlayerProperties, NegativeCacheSecondsAndLoopCountsBecomeZero)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    int16_t seconds = -5;
    rig.player->SetNumberCacheSeconds(seconds);
    // The setter corrects the caller's variable as well as the property, because the argument is
    // taken by reference: -5 goes in and 0 comes back.
    EXPECT_EQ(seconds, 0);
    EXPECT_EQ(rig.player->NumberCacheSeconds(), 0);
    // The loop count is corrected just as silently, without a message box, but it is passed by
    // value, so nothing comes back to the caller.
    rig.player->SetMaxLoopCount(-3);
    EXPECT_EQ(rig.player->MaxLoopCount(), 0);
    rig.player->SetMaxLoopCount(2);
    EXPECT_EQ(rig.player->MaxLoopCount(), 2);
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

// InverseLogFades has no value of its own here: it reads and writes FadeMode. Setting it true
// selects efmSlowStart and setting it false selects efmNormal, so turning it on and off again does
// not bring back the efmFastStart the player began with.
TEST(GlissPlayerProperties, InverseLogFadesFollowsFadeMode)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    GlissPlayer& p = *rig.player;
    // The starting mode is one of the settings a player takes from the machine registry when it is
    // built, so a FadeMode stored under kEngineKey would change what is read here.
    EXPECT_EQ(p.FadeMode(), efmFastStart);
    EXPECT_FALSE(p.InverseLogFades());
    rig.changed.clear();
    p.SetInverseLogFades(true);
    EXPECT_EQ(p.FadeMode(), efmSlowStart);
    EXPECT_TRUE(p.InverseLogFades());
    p.SetInverseLogFades(false);
    EXPECT_EQ(p.FadeMode(), efmNormal);
    p.SetFadeMode(7); // unchecked
    EXPECT_EQ(p.FadeMode(), 7);
    // Each set of InverseLogFades announces two properties, FadeMode first, because both readings
    // may have changed. SetFadeMode announces FadeMode alone, hence the single entry at the end.
    EXPECT_EQ(rig.changed, QStringList({"FadeMode", "InverseLogFades", "FadeMode", "InverseLogFades", "FadeMode"}));
}

// Values equal to their saved default are left out of the bag. RaiseAudioPositionChanged is the
// exception on a new player: it starts as true, but a missing key is read as false, so true has to
// be written or it would be lost on the next load.
TEST(GlissPlayerProperties, SavingANewInstanceKeepsOnlyRaiseAudioPositionChangedAndRestoresItsValues)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    ui::PropertyBag bag;
    rig.player->WriteProperties(bag);
    EXPECT_EQ(bag.Names(), QStringList({"RaiseAudioPositionChanged"}));
    EXPECT_EQ(bag.ReadProperty(QStringLiteral("RaiseAudioPositionChanged")), QVariant(true));

    // Through the bag's bytes, as a form keeps them.
    ui::PropertyBag kept;
    ASSERT_TRUE(kept.FromBytes(bag.ToBytes()));
    GlissPlayer restored;
    restored.ReadProperties(kept);
    EXPECT_TRUE(restored.RaiseAudioPositionChanged());
    EXPECT_EQ(restored.SampleRate(), 44100);
    EXPECT_EQ(restored.WaveBufferLengthms(), 100);
    EXPECT_EQ(restored.MaxLoopCount(), 1000);

    // Saved data without the key reads false.
    GlissPlayer bare;
    // An empty bag turns the setting off although the constructor had turned it on, so reading
    // properties is not the same as keeping a new instance's values.
    bare.ReadProperties(ui::PropertyBag());
    EXPECT_FALSE(bare.RaiseAudioPositionChanged());
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

// Ten settings are moved off their starting values, written, read into a second player and written
// again.
TEST(GlissPlayerProperties, ChangedSettingsMakeTheRoundTrip)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    GlissPlayer& p = *rig.player;
    int32_t length = 500;
    p.SetWaveBufferLengthms(length);
    int32_t buffers = 6;
    p.SetNumberWavePlayBuffers(buffers);
    int32_t channels = 1;
    p.SetNumberChannels(channels);
    int32_t rate = 22050;
    p.SetSampleRate(rate);
    int16_t cache = 9;
    p.SetNumberCacheSeconds(cache);
    p.SetMaxLoopCount(2);
    p.SetRaiseAudioPositionChanged(false);
    p.SetRaiseAudioLevelEvents(0);
    p.SetSampleAudioLevel(false);
    p.SetReportErrors(false);
    ui::PropertyBag bag;
    p.WriteProperties(bag);
    // Nine keys for ten changed settings: RaiseAudioPositionChanged is now false, which is what a
    // missing key gives, so it is not written. RaiseAudioLevelEvents is kept under the key
    // RaiseLevelChangeEvents; saved data depends on that name, so it must not be brought into line
    // with the property. The names come back in alphabetical order, not in the order of the calls.
    EXPECT_EQ(bag.Names(), QStringList({"MaxLoopCount", "NumberCacheSeconds", "NumberChannels", "NumberWavePlayBuffers",
                                        "RaiseLevelChangeEvents", "ReportErrors", "SampleAudioLevel", "SampleRate",
                                        "WaveBufferLengthms"}));
    ui::PropertyBag kept;
    ASSERT_TRUE(kept.FromBytes(bag.ToBytes()));
    GlissPlayer restored;
    restored.ReadProperties(kept);
    EXPECT_EQ(restored.WaveBufferLengthms(), 500);
    EXPECT_EQ(restored.NumberWavePlayBuffers(), 6);
    EXPECT_EQ(restored.NumberChannels(), 1);
    EXPECT_EQ(restored.SampleRate(), 22050);
    EXPECT_EQ(restored.NumberCacheSeconds(), 9);
    EXPECT_EQ(restored.MaxLoopCount(), 2);
    EXPECT_FALSE(restored.RaiseAudioPositionChanged());
    EXPECT_EQ(restored.RaiseAudioLevelEvents(), 0);
    EXPECT_FALSE(restored.SampleAudioLevel());
    EXPECT_FALSE(restored.ReportErrors());
    ui::PropertyBag again;
    restored.WriteProperties(again);
    // Writing the restored player must give an equal bag. That catches a setting that is read
    // under another key than it is written, or changed on the way in.
    EXPECT_EQ(again, bag);
}

// A bad key costs only itself: the player keeps its own value for it and goes on with the rest. A
// value that can be converted is accepted whatever its type, so the text "7" gives 7, the double
// 250.0 gives 250 and the number 0 gives false.
TEST(GlissPlayerProperties, KeysOfTheWrongKindAreSkippedOneByOne)
{
    testsupport::ScriptedAnswerer answerer;
    ui::PropertyBag bag;
    bag.WriteProperty(QStringLiteral("SampleRate"), QStringLiteral("fast"));
    bag.WriteProperty(QStringLiteral("NumberChannels"), QByteArray("\x01\x02", 2));
    // The property is an int16_t, whose largest value is 32767. The number must be refused, not
    // cut down to its low 16 bits, which would give 4464.
    bag.WriteProperty(QStringLiteral("NumberCacheSeconds"), 70000); // beyond 16 bits
    bag.WriteProperty(QStringLiteral("WaveBufferLengthms"), 250.0);
    bag.WriteProperty(QStringLiteral("ReportErrors"), QStringLiteral("maybe"));
    bag.WriteProperty(QStringLiteral("SampleAudioLevel"), 0);
    bag.WriteProperty(QStringLiteral("MaxLoopCount"), QStringLiteral("7"));
    bag.WriteProperty(QStringLiteral("NumberWavePlayBuffers"), -2); // refused by its let, with its message
    GlissPlayer p;
    p.ReadProperties(bag);
    EXPECT_EQ(p.SampleRate(), 44100);
    EXPECT_EQ(p.NumberChannels(), 2);
    EXPECT_EQ(p.NumberCacheSeconds(), 4);
    EXPECT_EQ(p.WaveBufferLengthms(), 250);
    EXPECT_TRUE(p.ReportErrors());
    EXPECT_FALSE(p.SampleAudioLevel());
    EXPECT_EQ(p.MaxLoopCount(), 7);
    EXPECT_EQ(p.NumberWavePlayBuffers(), 10);
    // Exactly one box: the keys that could not be converted were passed over in silence. The -2 is
    // a proper number, so it got as far as the setter, which refused it with its usual message.
    EXPECT_EQ(answerer.BoxTexts(), QStringList({"Invalid Number of Wave Buffers Specified "}));
}

TEST(GlissPlayerProperties, EngineSettingsComeFromTheMachineRegistry)
{
    struct Case {
        const char* name;
        // An empty optional means the value is not written at all, which is different from writing
        // 0: without FlushBuffers the player flushes, with 0 it does not.
        std::optional<uint32_t> fadeMode, flushBuffers, flushLength;
        int32_t expectFadeMode;
        bool expectFlush;
        int32_t expectLength;
    };
    // The first row gives the values used when nothing is stored: fade mode 2, flushing on, length
    // 1. Any non-zero FlushBuffers counts as true, as the 5 shows, and a fade mode of 9 is taken
    // over as it stands.
    const Case cases[] = {
        {"key absent", std::nullopt, std::nullopt, std::nullopt, 2, true, 1},
        {"all set", 0u, 0u, 40u, 0, false, 40},
        {"flush 5", 1u, 5u, std::nullopt, 1, true, 1},
        {"unchecked fade mode", 9u, 1u, 1u, 9, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry::RegistryStore machine(registry::Part::Machine);
        // Clears what the previous case wrote. Without this the third case, which stores no length
        // and expects 1, would still find the 40 of the second.
        machine.deleteKey(kEngineKey);
        if (c.fadeMode)
            machine.setNumber(kEngineKey, QStringLiteral("FadeMode"), *c.fadeMode);
        if (c.flushBuffers)
            machine.setNumber(kEngineKey, QStringLiteral("FlushBuffers"), *c.flushBuffers);
        if (c.flushLength)
            machine.setNumber(kEngineKey, QStringLiteral("FlushBufferLengthms"), *c.flushLength);
        // Built after the values are stored, since they are already in force on a new player
        // without a further call.
        GlissPlayer p;
        EXPECT_EQ(p.FadeMode(), c.expectFadeMode);
        EXPECT_EQ(p.FlushBuffers(), c.expectFlush);
        EXPECT_EQ(p.Engine()->FlushBufferLengthms(), c.expectLength);
    }
}

TEST(GlissPlayerProperties, DeviceNameIsTheMappersNamePaddedToThirtyTwo)
{
    testsupport::ScriptedAnswerer answerer;
    audio::DeviceEntry first;
    first.Name = QStringLiteral("First Device");
    audio::DeviceEntry second;
    second.Name = QStringLiteral("Second Device");
    // Replaces the device table for the whole process, so the names do not depend on the sound
    // hardware of the machine. The first list holds the output devices.
    audio::SetDeviceTable({first, second}, {});
    GlissPlayer p;
    p.InitProperties();
    const QString mapper = p.WaveOutDeviceName();
    // The name has a fixed width of 32 characters and is filled up with null characters, so
    // callers see them in the string and must compare with the start of it or cut them off.
    EXPECT_EQ(mapper.size(), 32);
    EXPECT_TRUE(mapper.startsWith(audio::MapperName(audio::Direction::Output)));
    EXPECT_EQ(mapper.mid(audio::MapperName(audio::Direction::Output).size()),
              QString(32 - audio::MapperName(audio::Direction::Output).size(), QChar(0)));
    // Device numbers count from 1 in the table, because 0, the starting value, stands for the
    // mapper. So 2 is the second entry; its name has 13 characters and is followed by 19 nulls to
    // make 32.
    p.SetWaveOutDeviceNumber(2);
    EXPECT_EQ(p.WaveOutDeviceNumber(), 2);
    EXPECT_EQ(p.WaveOutDeviceName(), QStringLiteral("Second Device") + QString(19, QChar(0)));
    p.SetWaveOutDeviceNumber(1);
    EXPECT_TRUE(p.WaveOutDeviceName().startsWith(QStringLiteral("First Device")));
    // The table is shared by the tests of this process, so it is put back for those that run
    // later.
    audio::ResetDeviceTable();
}

TEST(GlissPlayerProperties, StatusFollowsTheFileAndTheEngine)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig;
    EXPECT_EQ(rig.player->Status(), epsClosed);
    // Two channels of 16 bits make 4 bytes a block, hence the factor 4. The audio has to outlast
    // the 200 ms played below, or the player would have finished before it is paused.
    const QString path =
        WriteFile(QStringLiteral("s.wav"),
                  RiffWave({Chunk("fmt ", Format::Pcm(2, 44100, 16).Bytes()), Chunk("data", Silence(4 * 44100))}));
    ASSERT_EQ(rig.player->OpenAudio(path), 0);
    EXPECT_EQ(rig.player->Status(), epsCued);
    audio::DeliverEngineNotices();
    rig.player->PlayAudio();
    EXPECT_EQ(rig.player->Status(), epsPlaying);
    // Time moves just by this call, so the status read straight after PlayAudio cannot have
    // changed by itself in the meantime.
    audio::AdvanceManualClock(200);
    rig.player->PauseAudio();
    EXPECT_EQ(rig.player->Status(), epsPaused);
    rig.player->CloseAudio();
    EXPECT_EQ(rig.player->Status(), epsClosed);
}

// The level is a number that decides how much is traced. At 16 the finish test is traced but the
// filling of buffers is not.
TEST(GlissPlayerProperties, SetDebugFileSetsTheLevelUnchecked)
{
    testsupport::ScriptedAnswerer answerer;
    PlayerRig rig(false);
    const QString trace = testsupport::TestPath(QStringLiteral("t.log"));
    int32_t level = 16;
    rig.player->SetDebugFile(trace, level);
    EXPECT_EQ(rig.player->DebugFile(), trace);
    const QString path =
        WriteFile(QStringLiteral("s.wav"),
                  RiffWave({Chunk("fmt ", Format::Pcm(2, 44100, 16).Bytes()), Chunk("data", Silence(400))}));
    ASSERT_EQ(rig.player->OpenAudio(path), 0);
    audio::DeliverEngineNotices();
    rig.PlayToEnd(2000);
    // Read while the player is still tracing to it, so the lines must have reached the file by now
    // and not just when the trace is closed.
    const QString text = QString::fromLatin1(ReadAll(trace));
    EXPECT_TRUE(text.contains(QStringLiteral("Start Function TestForFinish")));        // medium
    EXPECT_FALSE(text.contains(QStringLiteral("Start Function FillPlaybackBuffers"))); // full only
    // An empty name is accepted and read back as empty, and the level may be left out of the call.
    rig.player->SetDebugFile(QString());
    EXPECT_TRUE(rig.player->DebugFile().isEmpty());
}

} // namespace
