#include "platform/zip/Names.h"

#include <gtest/gtest.h>

using namespace zipctl;

TEST(ZipNames, ListsSplitAtBlanksAndKeepQuotedNamesWhole)
{
    EXPECT_EQ(SplitNameList("BLV*.WAV BLV*.LST"), QStringList({"BLV*.WAV", "BLV*.LST"}));
    EXPECT_EQ(SplitNameList(" \"/a b/c.mdb\"  \"/d\\*.*\" "), QStringList({"/a b/c.mdb", "/d\\*.*"}));
    EXPECT_EQ(SplitNameList("\"unclosed name"), QStringList({"unclosed name"}));
    EXPECT_TRUE(SplitNameList("  \"\"  ").isEmpty());
}

TEST(ZipNames, MasksMatchAsTheProgramMeansThem)
{
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    const Case cases[] = {
        {"README", "*.*", true},        // "*.*" also takes names without a dot
        {"Station.mdb", "*.MDB", true}, // letters compare without regard to case
        {"blv00042.wav", "BLV*.WAV", true},
        {"BLV00042.WAV.bak", "BLV*.WAV", false},
        {"XBLV00042.WAV", "BLV*.WAV", false},
        {"BLV00042.FLK", "BLV00042*.*", true},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {"", "*", true},
        {"abc", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.matches) << c.name << " ~ " << c.mask;
}

TEST(ZipNames, MaskListsLookIntoFoldersOnlyWhenRecursing)
{
    EXPECT_TRUE(MatchesMaskList("LOGS/day.log", {"*.*"}, true));
    EXPECT_FALSE(MatchesMaskList("LOGS/day.log", {"*.*"}, false));
    EXPECT_TRUE(MatchesMaskList("top.log", {"*.*"}, false));
    EXPECT_TRUE(MatchesMaskList("LOGS\\day.log", {"logs/*.LOG"}, false));
    EXPECT_TRUE(MatchesMaskList("anything/at/all", {}, false));
}

TEST(ZipNames, EntriesThatWouldLeaveTheDestinationAreRefused)
{
    struct Case {
        const char* name;
        bool isLink;
        bool refused;
    };
    const Case cases[] = {
        {"../evil.txt", false, true},
        {"a/../../evil.txt", false, true},
        {"a\\..\\..\\evil.txt", false, true}, // "\" separates too
        {"..\\evil.txt", false, true},
        {"/etc/passwd", false, true},
        {"\\Windows\\evil.dll", false, true},
        {"C:\\evil.txt", false, true},
        {"c:evil.txt", false, true},
        {"//server/share/x", false, true},
        {"link", true, true},
        {"", false, true},
        {"a/b/c.txt", false, false},
        {"..hidden/x.txt", false, false},
        {"a/./b.txt", false, false},
        {"Content\\Songs\\x.wav", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!UnsafeEntryReason(c.name, c.isLink).isEmpty(), c.refused) << c.name;
}
