#include "platform/vbrt/Rnd.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vbrt;

TEST(Rnd, TheUnseededSequenceIsTheRuntimes)
{
    SetRndSeed(0x50000);
    EXPECT_FLOAT_EQ(Rnd(), 0.7055475f);
    EXPECT_FLOAT_EQ(Rnd(), 0.533424f);
    EXPECT_FLOAT_EQ(Rnd(), 0.5795186f);
    EXPECT_FLOAT_EQ(Rnd(0), 0.5795186f); // 0 repeats the last number
    EXPECT_EQ(RndSeed(), 9722709u);
}

TEST(Rnd, SeedsRepeatAndNumbersStayBelowOne)
{
    SetRndSeed(12345);
    std::vector<float> first;
    first.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        first.push_back(Rnd());
    SetRndSeed(12345);
    for (int i = 0; i < 1000; ++i) {
        const float v = Rnd(1);
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    const float a = Rnd(-3.5f);
    Rnd();
    EXPECT_EQ(Rnd(-3.5f), a);
    EXPECT_NE(Rnd(-2.0f), a);
}

TEST(Rnd, RandomizeWithANumberIsRepeatableAndKeepsTheLowByte)
{
    SetRndSeed(0x123456);
    Randomize(1.0);
    // 1.0 is 0x3FF00000 00000000: 0x3FF0 ^ 0x0000 goes into bits 8 to 23.
    EXPECT_EQ(RndSeed(), 0x3FF056u);
    SetRndSeed(0x123456);
    Randomize(1.0);
    EXPECT_EQ(RndSeed(), 0x3FF056u);
    Randomize();
    EXPECT_LT(RndSeed(), 1u << 24);
}
