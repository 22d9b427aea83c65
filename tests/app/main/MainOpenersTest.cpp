#include "app/main/Sonavel_FNOpeners.h"

#include <gtest/gtest.h>

using Sonavel_FN::KeepInside;

// A child window is moved only across the right and bottom edges, 225 twips inside them.
TEST(KeepFormInsideMDI, MovesOnlyAcrossTheRightAndBottomEdges)
{
    struct Case {
        QRect child;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 1000, 1000), QPoint(100, 100)},      // inside: stays
        {QRect(4000, 100, 1000, 1000), QPoint(3775, 100)},    // right edge exactly on the client's
        {QRect(100, 100, 6000, 1000), QPoint(0, 100)},        // wider than the client: left 0
        {QRect(4500, 3500, 1000, 1000), QPoint(3775, 2775)},  // both edges
        {QRect(-500, -500, 1000, 1000), QPoint(-500, -500)},  // beyond left and top only: stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepInside(c.child, 5000, 4000).topLeft(), c.expected) << c.child.x() << "," << c.child.y();
}
