/*
 * Tests two stored counters, for entry and for reconcile references, which run from 1 to 2^30 and
 * then start at 1 again. The Next functions work out the following value without storing it, the
 * SaveLast functions store a last value, and the Reserve functions do both in one step. Entry
 * reservations also avoid references that history rows hold and can fill a note when the counter
 * was not followed.
 */
#include "StationSupport.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/scheduling/Sonavel_FNReferences.h"

using namespace daylogtest;
using namespace Sonavel_FN;

namespace {

class ReferencesTest : public OpenStationTest {
protected:
    // A missing row gives an invalid QVariant, which tells it from a row with an empty text.
    QVariant Stored(const QString& key)
    {
        return DAO_DatabaseFunctions::GetDatabaseSetting(Db().tbSVSettings, key, QVariant());
    }
    // Writes raw text, so that a test can store values that are not numbers or lie out of range.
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
    // The number at the start of the text counts: "41 and more" is 41, so 42 follows. "7.5" is
    // rounded to 8 and gives 9, where cutting it off would give 8. Text without a number counts as
    // 0, and values from 2^30 up start again at 1.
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
    // Takes 1, 2 and 3, returns the first and stores the last, so the next reservation begins at
    // 4.
    EXPECT_EQ(ReserveEntryReferences(3), 1);
    EXPECT_EQ(Stored("Schedule.LastEntryReference").toString(), "3");
    EXPECT_EQ(ReserveEntryReferences(), 4);
    SaveLastEntryReference(1073741823);
    EXPECT_EQ(ReserveEntryReferences(3), 1073741824); // then 1 and 2
    // The stored value is the last one taken, 2, and not the highest, 1073741824.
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
    // The numbers given out before the rollback are free again. A counter also held in memory
    // would give 11 here.
    EXPECT_EQ(NextEntryReference(), 1);
    Db().SVDatabase->BeginTrans();
    EXPECT_EQ(ReserveEntryReferences(10), 1);
    Db().SVDatabase->CommitTrans();
    EXPECT_EQ(NextEntryReference(), 11);
}

// The reservations of the viewer's inserts and the reconcile's new plays never give a reference a
// history row holds, whatever the counter says; where it was not followed the note says why.
TEST_F(ReferencesTest, AReservationSkipsTheReferencesInUse)
{
    struct Case {
        const char* stored; // nullptr: no row
        std::vector<int32_t> inUse;
        int32_t count;
        int32_t first;
        bool noted;
    };
    // With "4" stored, 5 would follow but is in use, so the reservation starts after the highest,
    // at 11. After the wrap with 1, 2, 3 and 5 in use, one reference fits at 4, but three in a row
    // would meet 5 and so start at 6. In the last row 2^30 is in use and the highest, the wrap
    // leads to 1, also in use, and 2 is given.
    const Case cases[] = {
        {nullptr, {}, 2, 1, false},                  // a new station
        {nullptr, {5, 9, 10}, 2, 11, true},          // missing
        {"3", {5, 9, 10}, 1, 4, false},              // the next one is free
        {"4", {5, 9, 10}, 1, 11, true},              // lower than a reference in use
        {"none", {5, 9, 10}, 1, 11, true},           // not a number
        {"-5", {5}, 1, 6, true},                     // no reference
        {"1073741824", {1, 2, 3, 5}, 1, 4, false},   // the wrap skips those in use
        {"1073741824", {1, 2, 3, 5}, 3, 6, false},   // and keeps a reservation's in a row
        {"1073741823", {1073741824, 1}, 1, 2, true}, // below one in use, the highest: the wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "no row");
        // Rows left by the previous case would count as in use and shift the expected reference.
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            Db().SVDatabase->Execute(QString("DELETE FROM %1").arg(table));
        int32_t item = 1;
        for (const int32_t reference : c.inUse)
            Db().SVDatabase->Execute("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Category, ExtraInfo, "
                                     "Reference) VALUES (?, 45000, 1, 0, ?)",
                                     {item++, reference});
        // Storing 0 removes the row, so a case without a stored text does not see the one before
        // it.
        SaveLastEntryReference(0);
        if (c.stored)
            Store("Schedule.LastEntryReference", c.stored);
        QString note;
        EXPECT_EQ(ReserveEntryReferences(c.count, &note), c.first);
        EXPECT_EQ(!note.isEmpty(), c.noted) << note.toStdString();
        // The counter moves to the last reference of the reservation: three from 6 on store 8.
        EXPECT_EQ(Stored("Schedule.LastEntryReference").toInt(), c.first + c.count - 1);
    }
}

TEST(ReferencesWithoutDatabase, ReadAsNoneAndReserveNothing)
{
    // No fixture here, as the case needs the program database to be absent. Next then answers as
    // if nothing were stored, while a reservation, which has nowhere to store its value, gives 0.
    SetProgramDatabase(nullptr);
    EXPECT_EQ(NextEntryReference(), 1);
    EXPECT_EQ(ReserveEntryReferences(), 0);
}

} // namespace
