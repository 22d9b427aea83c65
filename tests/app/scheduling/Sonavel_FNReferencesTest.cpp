#include "StationSupport.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/scheduling/Sonavel_FNReferences.h"

using namespace daylogtest;
using namespace Sonavel_FN;

namespace {

class ReferencesTest : public OpenStationTest {
protected:
    QVariant Stored(const QString& key)
    {
        return DAO_DatabaseFunctions::GetDatabaseSetting(Db().tbSVSettings, key, QVariant());
    }
    void Store(const QString& key, const QString& text)
    {
        ASSERT_EQ(DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, key, text, QString(), true), 0);
    }
};

TEST_F(ReferencesTest, NextValuesFollowTheStoredOneAndWrapAfterTwoToTheThirty)
{
    struct Case {
        const char* stored; // nullptr: no row
        int32_t next;
    };
    const Case cases[] = {
        {nullptr, 1}, {"1", 2},   {"1073741823", 1073741824}, {"1073741824", 1}, {"3000000000", 1}, {"no number", 1},
        {"", 1},      {"-5", -4}, {"41 and more", 42},        {"7.5", 9},
    };
    for (const char* key : {"Schedule.LastEntryReference", "Schedule.LastReconcileReference"}) {
        for (const Case& c : cases) {
            if (c.stored)
                Store(key, c.stored);
            else
                DAO_DatabaseFunctions::SaveDatabaseSetting(Db().tbSVSettings, key, 0, 0, true);
            const int32_t next = QString(key).contains("Entry") ? NextEntryReference() : NextReconcileReference();
            EXPECT_EQ(next, c.next) << key << " " << (c.stored ? c.stored : "(none)");
        }
    }
}

TEST_F(ReferencesTest, SavingStoresTheLastValueAndZeroRemovesTheRow)
{
    SaveLastEntryReference(77);
    EXPECT_EQ(Stored("Schedule.LastEntryReference").toString(), "77");
    EXPECT_EQ(NextEntryReference(), 78);
    SaveLastEntryReference(0);
    EXPECT_FALSE(Stored("Schedule.LastEntryReference").isValid());
    EXPECT_EQ(NextEntryReference(), 1);
    SaveLastReconcileReference(5);
    EXPECT_EQ(NextReconcileReference(), 6);
    EXPECT_EQ(NextEntryReference(), 1); // the counters are apart
}

TEST_F(ReferencesTest, ReservingTakesAndStoresInOneStepWithTheWrap)
{
    EXPECT_EQ(ReserveEntryReferences(3), 1);
    EXPECT_EQ(Stored("Schedule.LastEntryReference").toString(), "3");
    EXPECT_EQ(ReserveEntryReferences(), 4);
    SaveLastEntryReference(1073741823);
    EXPECT_EQ(ReserveEntryReferences(3), 1073741824); // then 1 and 2
    EXPECT_EQ(NextEntryReference(), 3);
    EXPECT_EQ(ReserveReconcileReference(), 1);
    EXPECT_EQ(ReserveReconcileReference(), 2);
    EXPECT_EQ(ReserveEntryReferences(0), 0);
}

TEST_F(ReferencesTest, AReservationInsideARunsTransactionGoesWithIt)
{
    Db().SVDatabase->BeginTrans();
    EXPECT_EQ(ReserveEntryReferences(10), 1);
    Db().SVDatabase->Rollback();
    EXPECT_EQ(NextEntryReference(), 1);
    Db().SVDatabase->BeginTrans();
    EXPECT_EQ(ReserveEntryReferences(10), 1);
    Db().SVDatabase->CommitTrans();
    EXPECT_EQ(NextEntryReference(), 11);
}

TEST(ReferencesWithoutDatabase, ReadAsNoneAndReserveNothing)
{
    SetProgramDatabase(nullptr);
    EXPECT_EQ(NextEntryReference(), 1);
    EXPECT_EQ(ReserveEntryReferences(), 0);
}

} // namespace
