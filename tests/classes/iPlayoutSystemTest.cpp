/*
 * Checks the do-nothing behaviour of plain interface objects and the copy contract of a test
 * adapter. The first three tests give values to bare interface objects, then expect zeros, empty
 * strings, null pointers or false. The last two pin down which bits of a flag word count, and show
 * that a copy starts from its adapter class's defaults rather than from the object it was asked
 * of. Each test builds its own objects, so they can run in any order.
 */
#include "classes/iPlayoutSystem.h"
#include "classes/iAudioCallback.h"
#include "classes/iEditHardDiskItem.h"
#include "classes/iScheduleCallback.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <gtest/gtest.h>

// The interface classes themselves answer every member with the default of its result type and
// keep nothing, so that one of them serves as an empty sink.
TEST(iPlayoutSystem, InterfaceObjectDoesNothing)
{
    // Creating the object directly also requires that the interface has no pure virtual member;
    // adding one would stop this test from compiling.
    iPlayoutSystem system;
    system.SetReference(12);
    system.SetLogSettings("Path=\"x\"");
    system.SetLogAdvancedSettings("a");
    system.SetPlayLogSettings("b");
    system.SetPlayLogAdvancedSettings("c");
    system.SetAudioSettings("d");
    system.SetAudioAdvancedSettings("e");
    // The setters above passed non-default values, so 0 and the empty strings show that they were
    // dropped.
    EXPECT_EQ(system.Reference(), 0);
    EXPECT_TRUE(system.LogSettings().isEmpty());
    EXPECT_TRUE(system.LogAdvancedSettings().isEmpty());
    EXPECT_TRUE(system.PlayLogSettings().isEmpty());
    EXPECT_TRUE(system.PlayLogAdvancedSettings().isEmpty());
    EXPECT_TRUE(system.AudioSettings().isEmpty());
    EXPECT_TRUE(system.AudioAdvancedSettings().isEmpty());
    EXPECT_EQ(system.EmptyCopy(), nullptr);
    EXPECT_TRUE(system.HumanName().isEmpty());
    EXPECT_TRUE(system.ShortName().isEmpty());
    EXPECT_TRUE(system.ClockEntryLongCaption(2).isEmpty());
    EXPECT_FALSE(system.BeginUpdate());
    EXPECT_EQ(system.AudioFlags(), 0);
    EXPECT_EQ(system.LogFlags(), 0);
    EXPECT_EQ(system.PlayLogFlags(), 0);
    // The mask is compared again after the two calls, which must return false and leave the
    // caller's string as it was.
    QString mask(168, u'1');
    EXPECT_FALSE(system.LogSendToPlayout(45000, 45000.5, mask));
    EXPECT_FALSE(system.GetPlayLogs(45000, 45000.5, mask));
    EXPECT_EQ(mask, QString(168, u'1'));
    EXPECT_EQ(system.GetHardDiskItem("1", hitSong, true), nullptr);
    // A real item is passed, so the result 0 does not depend on a null argument.
    std::shared_ptr<clsHardDiskItem> item = std::make_shared<clsHardDiskItem>();
    bool writeCartChunk = true;
    EXPECT_EQ(system.SaveHardDiskItem("1", item, hitSong, true, false, writeCartChunk), 0);
    EXPECT_TRUE(system.GetNextHardDiskReference("1").isEmpty());
    EXPECT_EQ(system.EditHardDiskItem("1", nullptr, false), nullptr);
    // Starts null and must still be null after the call has returned false.
    std::shared_ptr<zipctl::ZipControl> zip;
    QString error;
    EXPECT_FALSE(system.CreateHardDiskItemTransportFile("1", "x.zip", zip, "", true, error, false));
    EXPECT_EQ(zip, nullptr);
    EXPECT_EQ(system.PlayLogOptionsCount(), 0);
    EXPECT_TRUE(system.GetChainReferences().isEmpty());
    EXPECT_TRUE(system.GetTimeDescriptions().isEmpty());
}

TEST(iScheduleCallback, EmptySinkReadsBackNothing)
{
    iScheduleCallback sink;
    sink.SetCurrentTaskName("Rebuilding decks");
    sink.SetCurrentProcessProgressPercent(50);
    sink.SetOverallProcessProgressPercent(20);
    sink.SetNumberUnscheduledSongs(3);
    sink.SetCurrentlySchedulingTime(45000.25);
    EXPECT_TRUE(sink.CurrentTaskName().isEmpty());
    EXPECT_TRUE(sink.CurrentProcessName().isEmpty());
    EXPECT_EQ(sink.CurrentProcessProgressPercent(), 0);
    EXPECT_EQ(sink.OverallProcessProgressPercent(), 0);
    EXPECT_EQ(sink.CurrentlySchedulingTime(), 0.0);
}

TEST(iEditHardDiskItem, InterfaceObjectAnswersFalse)
{
    iEditHardDiskItem editor;
    EXPECT_FALSE(editor.EditInformation(ehdNotes));
    EXPECT_FALSE(editor.PlayAudio(epaPlayAll));
    iAudioCallback callback;
    callback.HardDiskItemUpdated("12"); // nothing happens
}

// A flag word says the target stores the scheduler's information when any bit from 15 up is set.
TEST(iPlayoutSystem, StoresSVInfoTestsTheUpperBits)
{
    // The word is unsigned because a constant such as 0xFFFFA191u does not fit int32_t and could
    // not be brace-initialised into one; the cast happens at the call.
    struct Case {
        uint32_t word;
        bool stores;
    };
    // 0x00008000 is bit 15 alone and counts, while 0x00007FFF has bits 0 to 14 set and does not,
    // so this pair fixes the boundary. 0x00010000 shows that a higher bit is enough without bit
    // 15.
    const Case cases[] = {
        {0xFFFFA191u, true}, {0x00010000u, true},  {0xFFFF8000u, true},
        {0x00008000u, true}, {0x00007FFFu, false}, {0u, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoresSVInfo(static_cast<int32_t>(c.word)), c.stores) << std::hex << c.word;
    EXPECT_EQ(static_cast<uint32_t>(lfStoresSVInfo), 0xFFFF8000u);
}

// An EmptyCopy is a new object of the same adapter class in its initial state: it takes the
// class's defaults, not the asked object's settings, and changing one never changes the other.
TEST(iPlayoutSystem, EmptyCopyIsIndependent)
{
    auto adapterClass = std::make_shared<TestPlayoutSystemClass>();
    // Set before a copy is made, because the copy below must report this text as its audio
    // settings.
    adapterClass->DefaultAudioSettings = "AudioConfigPath=\"/carts\"";
    TestPlayoutSystem prototype(adapterClass);
    prototype.SetReference(7);
    prototype.SetLogSettings("Path=\"/logs\"");
    prototype.SetAudioAdvancedSettings("Fast=\"1\"");

    std::shared_ptr<iPlayoutSystem> copy = prototype.EmptyCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &prototype);
    EXPECT_EQ(copy->ShortName(), prototype.ShortName());
    EXPECT_EQ(copy->HumanName(), prototype.HumanName());
    EXPECT_EQ(copy->Reference(), 0);
    EXPECT_EQ(copy->LogSettings(), adapterClass->DefaultLogSettings);
    EXPECT_EQ(copy->AudioSettings(), "AudioConfigPath=\"/carts\"");
    EXPECT_TRUE(copy->AudioAdvancedSettings().isEmpty());

    copy->SetLogSettings("Path=\"/other\"");
    copy->SetReference(9);
    EXPECT_EQ(prototype.LogSettings(), "Path=\"/logs\"");
    EXPECT_EQ(prototype.Reference(), 7);
    // The description follows the copy's own log path: Path="/other" gives /other.
    EXPECT_EQ(copy->Description(), "/other");

    // The copy now holds reference 9 and another path; a copy of it must still start from the
    // class's defaults, so edits to one copy do not reach the next.
    std::shared_ptr<iPlayoutSystem> second = copy->EmptyCopy();
    EXPECT_EQ(second->LogSettings(), adapterClass->DefaultLogSettings);
    EXPECT_EQ(second->Reference(), 0);
}
