// The names and flags the text and catalogue adapters give of themselves.

#include "app/playout/clsDalet.h"
#include "app/playout/clsEnco32.h"
#include "app/playout/clsSimian1.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(PlayoutAdapterIdentity, NamesAndFlags)
{
    clsEnco32 enco;
    clsSimian1 simian;
    clsDalet dalet;
    const struct {
        // Points at the local adapters above, so that one loop can put the same questions to all
        // three through their shared interface.
        iPlayoutSystem* adapter;
        const char* humanName;
        const char* shortName;
        // In hexadecimal 16393 is 0x4009, which lacks just the 0x20 bit of 0x4029.
        int audioFlags;
        int logFlags;
        int playLogFlags;
    } cases[] = {
        {&enco, "Enco DADpro 32", "Enco32", 0x4029, 0x7C00, 0x7000},
        {&simian, "BSI Simian v1.6", "Simian1", 16393, 18432, 0},
        {&dalet, "Dalet 5.x", "Dalet5", 0, lfUsesFilenames, 0},
    };
    for (const auto& c : cases) {
        // Names the adapter in a failure; as the checks are EXPECTs, one mismatch does not hide
        // the later ones.
        SCOPED_TRACE(c.shortName);
        EXPECT_EQ(c.adapter->HumanName(), c.humanName);
        EXPECT_EQ(c.adapter->ShortName(), c.shortName);
        EXPECT_EQ(int(c.adapter->AudioFlags()), c.audioFlags);
        EXPECT_EQ(int(c.adapter->LogFlags()), c.logFlags);
        EXPECT_EQ(int(c.adapter->PlayLogFlags()), c.playLogFlags);
    }
}
