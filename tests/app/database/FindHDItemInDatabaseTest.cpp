#include "SVDatabaseTestSupport.h"

#include "app/database/clsSVDatabaseItems.h"

using namespace svtest;

namespace {

class FindHDItemInDatabaseTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        path = MakeStation(3.21f);
        Exec(path, "INSERT INTO Songs (ItemNumber, HDReference) VALUES (5, '1001'), (7, '2002'), (9, NULL), (11, '')");
        Exec(path, "INSERT INTO Links (ItemNumber, HDReference) VALUES (3, '2002'), (4, '3003'), (6, 'A 1')");
        ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    }
    QString path;
    clsSVDatabase db;
};

TEST_F(FindHDItemInDatabaseTest, FindsSongsBeforeLinksByTheTrimmedReference)
{
    struct Case {
        const char* reference;
        int32_t item;
        bool isSong; // after the call; the caller passes the opposite of what a match sets
        bool callerValue;
    };
    const Case cases[] = {
        {"1001", 5, true, false},   {"  1001 ", 5, true, false}, // blanks around it are not sought
        {"2002", 7, true, false},                                // a song and a link share it: the song
        {"3003", 4, false, true},   {"A 1", 6, false, true},     // inner blanks are part of the reference
        {" A 1  ", 6, false, true}, {"4004", 0, true, true},     // no match keeps the caller's value
        {"4004", 0, false, false},  {"", 0, true, true},
        {"   ", 0, false, false}, // blank: no row with an empty reference is found
        {"100", 0, true, true},   // whole references only
    };
    for (const Case& c : cases) {
        bool isSong = c.callerValue;
        EXPECT_EQ(FindHDItemInDatabase(db, c.reference, isSong), c.item) << c.reference;
        EXPECT_EQ(isSong, c.isSong) << c.reference;
    }
}

TEST_F(FindHDItemInDatabaseTest, LeavesTheSharedCursorsWhereTheyWere)
{
    db.tbSongs->Seek("=", {7});
    ASSERT_FALSE(db.tbSongs->NoMatch());
    db.tbLinks->MoveFirst();
    const QByteArray songPlace = db.tbSongs->Bookmark();
    const QByteArray linkPlace = db.tbLinks->Bookmark();
    bool isSong = false;
    EXPECT_EQ(FindHDItemInDatabase(db, "3003", isSong), 4);
    EXPECT_EQ(db.tbSongs->CurrentIndex(), "Main");
    EXPECT_EQ(db.tbLinks->CurrentIndex(), "Main");
    EXPECT_EQ(db.tbSongs->Bookmark(), songPlace);
    EXPECT_EQ(db.tbLinks->Bookmark(), linkPlace);
    EXPECT_EQ(db.tbSongs->Value("ItemNumber").toInt(), 7);
}

TEST_F(FindHDItemInDatabaseTest, NoOpenDatabaseIsAnError)
{
    clsSVDatabase never;
    bool isSong = true;
    EXPECT_THROW(FindHDItemInDatabase(never, "1001", isSong), vbrt::VbError);
    EXPECT_EQ(FindHDItemInDatabase(never, " ", isSong), 0) << "a blank reference needs no cursor";
    db.CloseSVDatabase();
    EXPECT_ANY_THROW(FindHDItemInDatabase(db, "1001", isSong));
    EXPECT_TRUE(isSong);
}

} // namespace
