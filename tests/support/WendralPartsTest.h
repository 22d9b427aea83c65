#pragma once
// A cart store's part folders (Part1, Part2, ...) in a temporary folder, connected, with a recorded
// activity history and answered boxes.

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace testsupport {

class WendralPartsTest : public ::testing::Test {
protected:
    // Sets up a store of `carts` carts over `parts` part folders.
    void SetUpParts(int32_t carts, int parts)
    {
        using namespace Belvora_Cart_Routines;
        ResetWendralState();
        WendralSettings().NoCarts = carts;
        for (int k = 1; k <= parts; ++k) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Part%1").arg(k)));
            WendralParts()[size_t(k)].Folder = dir.filePath(QStringLiteral("Part%1").arg(k));
        }
        ASSERT_FALSE(ConnectWendralParts(0, true, false));
        State().DirectoryHistory = history;
    }
    void TearDown() override
    {
        State().DirectoryHistory.reset();
        Belvora_Cart_Routines::ResetWendralState();
    }

    QTemporaryDir dir;
    std::shared_ptr<RecordingActivityHistory> history = std::make_shared<RecordingActivityHistory>();
    testsupport::ScriptedAnswerer answerer;
};

} // namespace testsupport
