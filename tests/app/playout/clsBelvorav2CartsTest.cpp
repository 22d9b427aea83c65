// The version 2.6 adapter's carts as hard-disk items on a generated cart store: reading and saving
// through its own cart line mapping (records checked by the second reader in Python, .INF files by
// Python's configparser, notes and DAB files byte for byte with cmp), what version 2.6 does apart
// (.INF values of 254 characters, the artist's web link escaped, "0" when no cart is empty), the
// walks, the operations, the cart chunk and the editor through its hook with a stand-in.

#include "app/playout/clsBelvorav2.h"

#include "tests/app/playout/BelvoraCartsTestSupport.h"

#include <QJsonObject>

namespace {

using namespace Belvora_Cart_Routines;

// The cases only version 2.6 answers so; those both versions share run for each in
// BelvoraCartsTest.cpp.
class clsBelvorav2CartsTest : public bvcartstest::CartsTest<clsBelvorav2> {};

TEST_F(clsBelvorav2CartsTest, ItemsFollowTheAdaptersOwnLineMapping)
{
    Cart(12, "Title line", "Artist line", "Third line");
    struct Case {
        const char* mapping;
        enHDItemType type;
        const char* title;
        const char* artist1;
        const char* other;
    };
    const Case cases[] = {
        {nullptr, hitSong, "Title line", "Artist line", ""},
        {nullptr, hitLink, "Title line", "", "Artist line"},
        {"SongTitles=3 ArtistName1=1", hitSong, "Third line", "Title line", ""},
        {"SongTitles=0 ArtistName1=4", hitSong, "", "", ""},
        {"LinkTitles=2 LinkOtherInfo=3", hitLink, "Artist line", "", "Third line"},
        {nullptr, hitNonSpecific, "Title line Artist line Third line", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping ? c.mapping : "default");
        adapter.SetAudioAdvancedSettings(c.mapping ? QString::fromLatin1(c.mapping)
                                                   : clsBelvorav2::DefaultAudioAdvancedSettings());
        const auto item = Item(12, c.type);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Reference, "12");
        EXPECT_EQ(item->ItemTitle, c.title);
        EXPECT_EQ(item->ArtistName(1), c.artist1);
        EXPECT_EQ(item->OtherInformation, c.other);
    }

    // A save writes the lines of the mapping; the second reader sees them in the record.
    adapter.SetAudioAdvancedSettings("SongTitles=2 ArtistName1=3 ArtistName2=0 ArtistName3=0");
    auto song = Item(12, hitSong);
    song->ItemTitle = "New title";
    song->SetArtistName(1, "New artist");
    ASSERT_EQ(Save(12, song, hitSong, false), 0);
    EXPECT_EQ(PythonLine(12, 1), "Title line");
    EXPECT_EQ(PythonLine(12, 2), "New title");
    EXPECT_EQ(PythonLine(12, 3), "New artist");
}

TEST_F(clsBelvorav2CartsTest, InvalidReferencesGiveNothing)
{
    Cart(12, "Twelve");
    for (const char* reference : {"", "0", "abc", "2501", "-1"}) {
        SCOPED_TRACE(reference);
        EXPECT_FALSE(adapter.IsHardDiskReferenceValid(reference));
        EXPECT_EQ(adapter.GetHardDiskItem(reference, hitSong, true), nullptr);
        auto item = std::make_shared<clsHardDiskItem>();
        bool chunk = false;
        EXPECT_EQ(adapter.SaveHardDiskItem(reference, item, hitSong, true, false, chunk), -1);
        EXPECT_FALSE(adapter.UpdateHardDiskItemCartChunk(reference));
        EXPECT_FALSE(adapter.DeleteHardDiskItem(reference, false));
    }
    EXPECT_TRUE(adapter.IsHardDiskReferenceValid("12abc"));
    EXPECT_EQ(adapter.GetHardDiskItem("12.5", hitSong, false)->Reference, "12");
    // An empty cart reads as the blank record.
    EXPECT_EQ(adapter.GetHardDiskItem("13", hitSong, false)->TotalLength, -1.0f);
    // No audio: nothing to rebuild, and done.
    EXPECT_TRUE(adapter.UpdateHardDiskItemCartChunk("12"));
    EXPECT_FALSE(adapter.AudioInitialise());
}

TEST_F(clsBelvorav2CartsTest, TheInfFileOfVersion26)
{
    Cart(70, "Full");
    auto item = Item(70, hitNonSpecific, true);
    ASSERT_NE(item, nullptr);
    SetSideFields(*item, QStringLiteral("Web \"notes\"\r\nline two"), QStringLiteral("http://example.org/\"a\"\tb"));
    ASSERT_EQ(Save(70, item, hitNonSpecific, true), 0);

    const QJsonObject inf = Inf(70);
    const QJsonObject copyright = inf["Copyright"].toObject();
    const QJsonObject internet = inf["Internet"].toObject();
    ExpectSideFieldsWritten(70, copyright, internet);
    EXPECT_EQ(internet["WebNotes"].toString(), "Web {22}notes{22}{0D}{0A}line two");
    EXPECT_EQ(internet["ArtistWebLink"].toString(), "http://example.org/{22}a{22}{09}b");
    Write(Stem(1) + ".RTF", "{\\rtf1\\ansi Presenter notes\\par}");
    EXPECT_TRUE(Same(Stem(70) + ".RTF", Stem(1) + ".RTF"));

    const auto back = Item(70, hitNonSpecific, true);
    EXPECT_EQ(back->ArtistURL, item->ArtistURL);
    EXPECT_EQ(back->WebNotes, item->WebNotes);
    EXPECT_EQ(back->OnlineStoreReference, item->OnlineStoreReference);
    EXPECT_EQ(back->Notes.trimmed(), "Presenter notes");
    EXPECT_EQ(back->DABNotes, "Now playing");

    // Each value is read with room for 254 characters.
    Write(Stem(71) + ".INF", "[Copyright]\r\nProductTitle=" + QByteArray(400, 'P') +
                                 "\r\n[Internet]\r\nWebNotes=" + QByteArray(300, 'W') + "\r\n");
    Cart(71, "Long");
    const auto cut = Item(71, hitNonSpecific, true);
    EXPECT_EQ(cut->CopyrightProductTitle.size(), 254);
    EXPECT_EQ(cut->WebNotes.size(), 254);
}

TEST_F(clsBelvorav2CartsTest, AStoreWithoutAnEmptyCartFromTheStartUpAnswersZero)
{
    for (int32_t n = 2490; n <= 2500; ++n)
        Cart(n, "Full to the end");
    EXPECT_EQ(adapter.GetFirstEmptyHardDiskReference("2490"), "0");
}

TEST_F(clsBelvorav2CartsTest, CopyMoveAndDelete)
{
    Cart(5, "Source");
    EXPECT_FALSE(adapter.CopyHardDiskItem("5", "2501", true));
    EXPECT_TRUE(adapter.CopyHardDiskItem("5", "7", false));
    EXPECT_EQ(Stored(7).Description[0].trimmed(), "Source");
    EXPECT_TRUE(adapter.MoveHardDiskItem("7", "8", false));
    EXPECT_TRUE(Stored(7).IsEmpty());
    EXPECT_EQ(PythonLine(8, 1), "Source");
    EXPECT_TRUE(adapter.DeleteHardDiskItem("8", false));
    EXPECT_TRUE(Stored(8).IsEmpty());
    std::shared_ptr<zipctl::ZipControl> zip;
    QString error;
    EXPECT_FALSE(adapter.CreateHardDiskItemTransportFile("5", "", zip, "", true, error, false));
}

TEST_F(clsBelvorav2CartsTest, TheEditorOpensThroughItsHook)
{
    Cart(5, "Wave");
    std::vector<std::shared_ptr<CartEditorHooks::iCartEditorWindow>> open;
    int made = 0;
    iAudioCallback callback;
    const auto first = OpenFirstEditor(5, callback, open, made);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(adapter.EditHardDiskItem("5", nullptr, false), first);
    EXPECT_EQ(open.size(), 1u);
    for (int32_t n = 100; open.size() < 10; ++n)
        ASSERT_NE(adapter.EditHardDiskItem(QString::number(n), nullptr, false), nullptr);
    EXPECT_EQ(adapter.EditHardDiskItem("200", nullptr, false), nullptr);
    EXPECT_EQ(answerer.BoxTexts().constLast(), "You cannot have more than 10 Edit windows open simultaneously");
}

} // namespace
