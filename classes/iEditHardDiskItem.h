#pragma once
// The handle on an open item editor that iPlayoutSystem::EditHardDiskItem returns. The item editor
// implements it; the class itself does nothing and answers False.

#include <cstdint>

// The part of an item an editor is asked to show. The hard-disk item control's information and
// time events carry the same numbers.
enum enEditInfo : int32_t {
    ehdDescriptions = 1,
    ehdIntroStart = 257,
    ehdIntroEnd = 271,
    ehdExtro = 273,
    ehdHookStart = 289,
    ehdHookEnd = 303,
    ehdLoopStart = 305,
    ehdLoopEnd = 319,
    ehdLength = 511,
    ehdAudio = 513,
    ehdNotes = 769,
    ehdRDS = 772,
    ehdDAB = 776,
    ehdWeb = 785,
    ehdURL = 799,
    ehdCopyright = 849
};

// What to play.
enum enPlayAudio : int32_t { epaPlayAll = 1, epaPlayHook = 289, epaPlayLoop = 305 };

class iEditHardDiskItem {
public:
    iEditHardDiskItem() = default;
    iEditHardDiskItem(const iEditHardDiskItem&) = default;
    iEditHardDiskItem& operator=(const iEditHardDiskItem&) = default;
    virtual ~iEditHardDiskItem();

    // Brings the editor to the part named by InfoType.
    virtual bool EditInformation(enEditInfo InfoType);
    // Plays the item, its hook or its loop.
    virtual bool PlayAudio(enPlayAudio AudioType);
};
