/*
 * Builds the program state that a play-log report test runs against and clears it afterwards.
 * SetUp resets the cart routines, writes and loads a cart store, then points State() at a playout
 * data folder and a playout system. A test then calls WriteDay or WriteLegacyDay to put logs into
 * that folder. State() and the cart routines outlive a single test, so TearDown clears what SetUp
 * put there.
 */
#pragma once
// What the play-log report's tests share: a generated cart store of 2,500 carts (cart 42's audio
// is 181 seconds long), a playout data folder of play logs in both formats written by the test
// writer, and a primary playout system of five terminals.

#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "classes/iPlayoutSystem.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/adapter/TestPlayoutSystem.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QDate>
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace cartlogstest {

inline int32_t Day(int year, int month, int day)
{
    return playlogs::DayNumber(QDate(year, month, day));
}

// Gives a time of day as seconds since midnight: At(1, 2, 3) is 3600 + 120 + 3 = 3723. Whole
// seconds of a day are exact in a float, so tests may compare them for equality.
inline float At(int hours, int minutes, int seconds)
{
    return float(hours * 3600 + minutes * 60 + seconds);
}

inline constexpr int32_t kLongCart = 42; // audio length 181 seconds
inline constexpr int32_t kNoCarts = 2500;

class CartLogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Belvora_Cart_Routines::ResetWendralState();
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath(QStringLiteral("store")));
        cartstore::StoreLayout layout;
        layout.NoCarts = kNoCarts;
        store->Create(layout);
        store->WriteFullStore(kNoCarts, false);
        // Carts 1 to 1000 are written again over the full store, with cart 42 changed among the
        // samples. This has to come before LoadAndConnect, or the loaded store would lack the long
        // cart.
        std::map<int32_t, Belvora_Cart_Routines::CartRecord> firstPart;
        for (int32_t cart = 1; cart <= 1000; ++cart)
            firstPart[cart] = cartstore::SampleCart(cart);
        Belvora_Cart_Routines::CartRecord& longCart = firstPart[kLongCart];
        longCart.AudioStart = 0;
        longCart.AudioEnd = 181;
        longCart.AudioLength = 181;
        // One second more than the audio length, so a result worked out from the wrong length
        // shows.
        longCart.TotalLength = 182;
        store->WritePartList(1, 1000, firstPart);
        // A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown
        // still runs.
        ASSERT_TRUE(store->LoadAndConnect());
        dataFolder = testsupport::TestPath(QStringLiteral("playout"));
        QDir().mkpath(dataFolder + QStringLiteral("/LOGS"));
        State().PlayoutDataFolder = dataFolder;
        UsePlayout(true);
    }
    void TearDown() override
    {
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryPlayLogFlags = 0;
        State().PlayoutDataFolder.clear();
        Belvora_Cart_Routines::ResetWendralState();
    }

    // May be called again within a test to change the on-air mode; it replaces both the class and
    // the system. The flags are copied into State(), so a later change to
    // playoutClass->PlayLogFlags does not reach PrimaryPlayLogFlags.
    void UsePlayout(bool automaticOnAir)
    {
        playoutClass = std::make_shared<TestPlayoutSystemClass>();
        playoutClass->PlayLogOptionsDescription = QStringLiteral("Studio");
        playoutClass->PlayLogOptions = {QStringLiteral("On Air"),   QStringLiteral("Studio A"),
                                        QStringLiteral("Studio B"), QStringLiteral("Studio C"),
                                        QStringLiteral("Studio D"), QStringLiteral(" Newsroom ")};
        playoutClass->PlayLogFlags = plfPlayLogs | (automaticOnAir ? plfAutomaticOnAir : 0);
        State().PrimaryPlayoutSystem = std::make_shared<TestPlayoutSystem>(playoutClass);
        State().PrimaryPlayLogFlags = playoutClass->PlayLogFlags;
    }

    // ASSERT_TRUE returns only from this helper, so after a failed write the calling test carries
    // on.
    void WriteDay(int32_t day, const std::vector<playlogs::Play>& plays, const QByteArray& tail = QByteArray())
    {
        ASSERT_TRUE(playlogs::WriteDay(dataFolder, day, plays, tail));
    }
    void WriteLegacyDay(int32_t day, const std::vector<playlogs::LegacyPlay>& plays,
                        const QByteArray& tail = QByteArray())
    {
        ASSERT_TRUE(playlogs::WriteLegacyDay(dataFolder, day, plays, tail));
    }

    std::unique_ptr<cartstore::CartStoreFixture> store;
    std::shared_ptr<TestPlayoutSystemClass> playoutClass;
    QString dataFolder;
};

} // namespace cartlogstest
