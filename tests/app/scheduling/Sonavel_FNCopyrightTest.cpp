#include "StationSupport.h"

#include "app/database/CartCopyright.h"
#include "app/scheduling/Sonavel_FNCopyright.h"

using namespace daylogtest;
using Sonavel_FN::GetCopyrightDetails;

namespace {

class CopyrightTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        // One song mixes a set text, an empty one, a Null and a single blank, so a single lookup
        // shows how each is treated.
        Db().SVDatabase->Execute(
            "INSERT INTO Songs (ItemNumber, HDReference, MusicTitle, Performer, Composer, Publisher, RecordLabel, "
            "RecordingNumber, Length) VALUES (10, '1500', 'Blue Hour', '', 'J. Doe', NULL, ' ', 'RN-1', 185.5)");
        Db().SVDatabase->Execute("INSERT INTO Songs (ItemNumber, HDReference, MusicTitle, Length) "
                                 "VALUES (11, '1600', 'Shared', 0)");
        Db().SVDatabase->Execute(
            "INSERT INTO Links (ItemNumber, HDReference, MusicTitle, ProductTitle, Length) VALUES "
            "(20, '1700', 'Bed', 'Station ident', NULL), (21, '1600', 'Link twin', 'Twin product', 30)");
    }
    static CartCopyright Filled()
    {
        // Composer, RecordLabel and RecordNumber stay as constructed, so the values the song test
        // expects in them can only come from the card.
        CartCopyright details;
        details.ProductTitle = "cart product";
        details.MusicTitle = "cart title";
        details.Performer = "cart performer";
        details.Publisher = "cart publisher";
        details.CopyrightCode = "X";
        details.TotalDuration = 9;
        details.MusicDuration = 8;
        return details;
    }
};

TEST_F(CopyrightTest, NoReferenceAndUnknownReferencesLeaveTheRecordAlone)
{
    // No row holds 999. False is also what the lookups that find a card return below, so the
    // result does not tell found from unknown; only reference 0 gives true.
    for (int32_t reference : {0, 999}) {
        CartCopyright details = Filled();
        EXPECT_EQ(GetCopyrightDetails(reference, details), reference == 0);
        EXPECT_EQ(details.CopyrightCode, "X");
        EXPECT_EQ(details.MusicTitle, "cart title");
    }
}

TEST_F(CopyrightTest, SongCardTextsWinWhereTheCardHoldsThem)
{
    CartCopyright details = Filled();
    EXPECT_FALSE(GetCopyrightDetails(1500, details));
    EXPECT_EQ(details.CopyrightCode, "D");
    EXPECT_EQ(details.MusicTitle, "Blue Hour");
    EXPECT_EQ(details.Performer, "cart performer"); // empty on the card
    EXPECT_EQ(details.Composer, "J. Doe");
    EXPECT_EQ(details.Publisher, "cart publisher"); // Null on the card
    EXPECT_EQ(details.RecordLabel, " ");            // a single blank counts
    EXPECT_EQ(details.RecordNumber, "RN-1");
    EXPECT_EQ(details.ProductTitle, "cart product"); // songs never write it
    EXPECT_EQ(details.TotalDuration, 185.5f);
    EXPECT_EQ(details.MusicDuration, 185.5f);
}

TEST_F(CopyrightTest, LinksWriteTheProductTitleAndASongWinsASharedReference)
{
    CartCopyright link = Filled();
    EXPECT_FALSE(GetCopyrightDetails(1700, link));
    EXPECT_EQ(link.CopyrightCode, "S");
    EXPECT_EQ(link.ProductTitle, "Station ident");
    EXPECT_EQ(link.MusicTitle, "Bed");
    EXPECT_EQ(link.TotalDuration, 9.0f); // no length on the card

    // Link 21 has the same reference with its own title, product and a length of 30. None of that
    // may show: the song's 0 is not filled up from the link, and the caller's 8 stays.
    CartCopyright shared = Filled();
    EXPECT_FALSE(GetCopyrightDetails(1600, shared));
    EXPECT_EQ(shared.CopyrightCode, "D");
    EXPECT_EQ(shared.MusicTitle, "Shared");
    EXPECT_EQ(shared.ProductTitle, "cart product");
    EXPECT_EQ(shared.MusicDuration, 8.0f); // a length of 0
}

} // namespace
