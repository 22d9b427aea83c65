// The browser's rows: the tree's filters, an artist's and a title's details, saving names,
// deleting in one transaction, and group memberships kept on both sides.

#include "tests/app/admin/infobrowser/InfoBrowserTestSupport.h"

#include "app/admin/infobrowser/ArtistPictures.h"
#include "app/admin/infobrowser/InfoBrowserData.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace InfoBrowserData;

namespace {

// Runs the row functions behind the information browser against a real station database, with no
// window involved. The tests add rows through the inherited helpers, call a function, and check
// what it returns, what it left in the tables, or both. Some rows are read back over the open
// database and others by the separate sqlite3 program, which opens the file itself and so sees
// what was really stored. Row numbers are handed out when a row is added, so tests keep the
// returned numbers instead of assuming them. The last test works on picture files in the content
// folder.
class InfoBrowserDataTest : public ibtest::InfoBrowserTest {
protected:
    // A set drops order and repeats, so a filter can be checked for which rows it lists, apart
    // from how they are sorted.
    static QSet<int32_t> Numbers(const QVector<TreeEntry>& entries)
    {
        QSet<int32_t> numbers;
        for (const TreeEntry& e : entries)
            numbers.insert(e.Number);
        return numbers;
    }
};

} // namespace

TEST_F(InfoBrowserDataTest, EveryItemIsInUseOrUnusedAndThirdArtistsCount)
{
    const int32_t first = AddArtist("Zed");
    const int32_t second = AddArtist("alpha");
    const int32_t third = AddArtist("Mid");
    const int32_t unused = AddArtist("Nobody");
    const int32_t t1 = AddTitle("Song B");
    const int32_t t2 = AddTitle("song a");
    const int32_t lonely = AddTitle("Lonely");
    AddSong(1, t1, first);
    AddSong(2, t2, 0, second, third); // second and third artists count as in use

    // The second argument picks the filter: 0 lists everything, 1 what songs use, 2 what no song
    // uses. Numbers outside that range act like the nearer end, so below, -3 gives the full list
    // and 9 the unused one.
    const TreeData all = LoadTree(Db(), 0);
    ASSERT_EQ(all.Artists.size(), 4);
    // Name order without regard to case.
    EXPECT_EQ(all.Artists[0].Text, "alpha");
    EXPECT_EQ(all.Artists[3].Text, "Zed");
    // The expected title order is Lonely, song a, Song B. A byte-wise sort puts capitals before
    // small letters and would have Song B at index 1, so this index tells the two orders apart.
    EXPECT_EQ(all.Titles[1].Text, "song a");
    const TreeData used = LoadTree(Db(), 1);
    const TreeData free = LoadTree(Db(), 2);
    EXPECT_EQ(Numbers(used.Artists), (QSet<int32_t>{first, second, third}));
    EXPECT_EQ(Numbers(free.Artists), (QSet<int32_t>{unused}));
    EXPECT_EQ(Numbers(used.Titles), (QSet<int32_t>{t1, t2}));
    EXPECT_EQ(Numbers(free.Titles), (QSet<int32_t>{lonely}));
    EXPECT_EQ(Numbers(LoadTree(Db(), -3).Artists), Numbers(all.Artists));
    EXPECT_EQ(Numbers(LoadTree(Db(), 9).Artists), Numbers(free.Artists));

    // A title whose only song went moves to the unused ones.
    Exec("DELETE FROM Songs WHERE ItemNumber = 1");
    EXPECT_TRUE(Numbers(LoadTree(Db(), 2).Titles).contains(t1));
    // Zed lost its song too, yet the full list still has four artists: losing the last song
    // changes which filter lists a row, not whether the row exists.
    EXPECT_TRUE(LoadTree(Db(), 0).Artists.size() == 4);
}

TEST_F(InfoBrowserDataTest, AnArtistsSongsAndGroupsWithAMissingGroupRepaired)
{
    Exec("DELETE FROM SongCategories WHERE ItemNumber = 1");
    Exec("INSERT INTO SongCategories (ItemNumber, Description) VALUES (1, 'Hits')");
    // Read again after the category row was replaced, so that category 1 goes by the name Hits
    // when the songs are loaded.
    Db().ReadCatsTypesStyles();
    const int32_t g7 = AddGroup("Seven");
    const int32_t g9 = AddGroup("Nine");
    const int32_t a = AddArtist("Band", 90, {g7, 0, g9});
    // The group's row goes while the artist keeps its number in slot 3, which is the broken
    // reference LoadArtist has to deal with.
    Exec("DELETE FROM ArtistGroups WHERE GroupNumber = ?", {g9});
    const int32_t t = AddTitle("Title");
    // Songs 10, 11 and 12 name the artist in first, third and second position, so LoadArtist finds
    // three. Songs 10, 12 and 13 carry title t, so LoadTitle finds three as well. Song 11 also
    // lacks a title row and has a null category, song 12 has category 40, and song 13 names an
    // artist without a row.
    AddSong(10, t, a, 0, 0, 1);
    AddSong(11, 999, 0, 0, a, QVariant());
    AddSong(12, t, 0, a, 0, 40);
    AddSong(13, t, 5555);

    const ArtistDetails d = LoadArtist(Db(), a);
    ASSERT_TRUE(d.Found);
    EXPECT_EQ(d.Name, "Band");
    EXPECT_EQ(d.SeparationOverride, 90);
    ASSERT_EQ(d.Songs.size(), 3);
    EXPECT_EQ(d.Songs[0].Title, "Title");
    EXPECT_EQ(d.Songs[0].Category, "Hits");
    EXPECT_EQ(d.Songs[1].ItemNumber, 11);
    EXPECT_EQ(d.Songs[1].Title, "") << "a title number without its row";
    EXPECT_EQ(d.Songs[1].Category, "");
    EXPECT_EQ(d.Songs[2].Category, "") << "a category outside 1 to 32";
    ASSERT_EQ(d.Groups.size(), 1);
    EXPECT_EQ(d.Groups[0].GroupName, "Seven");
    // Loading also writes. Slot 3 held the deleted group's number until LoadArtist ran and now
    // reads 0, while slot 1 keeps its group, so a caller must expect the Artists row to change.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistGroupNumber1, ArtistGroupNumber2, ArtistGroupNumber3 FROM Artists "
                                    "WHERE ArtistNumber = %1")
                         .arg(a)),
              QStringLiteral("%1|0|0").arg(g7));
    EXPECT_FALSE(LoadArtist(Db(), 4321).Found);

    const TitleDetails td = LoadTitle(Db(), t);
    ASSERT_EQ(td.Songs.size(), 3);
    EXPECT_EQ(td.Songs[0].Artists[0], "Band");
    // Artist number 0 means the position is empty and gives empty text, whereas a number without a
    // row, such as 5555 below, gives a visible placeholder.
    EXPECT_EQ(td.Songs[0].Artists[1], "");
    EXPECT_EQ(td.Songs[1].Artists[1], "Band");
    EXPECT_EQ(td.Songs[2].Artists[0], "<Artist 5555 cannot be found>");
    EXPECT_FALSE(LoadTitle(Db(), 4321).Found);
}

TEST_F(InfoBrowserDataTest, NamesStayUniqueWithoutRegardToCase)
{
    const int32_t a = AddArtist("Alpha");
    const int32_t b = AddArtist("Beta");
    const int32_t t1 = AddTitle("One");
    const int32_t t2 = AddTitle("Two");
    // The rows run in order and build on each other. An artist may take its own name in other
    // letter case, but not Beta's. Once b has been given the empty name, that name is taken, so
    // the same save for a is a duplicate; before that step it would not have been.
    const struct {
        int32_t artist;
        const char* name;
        Outcome expected;
    } artists[] = {{a, "ALPHA", Outcome::Done},
                   {a, "beta", Outcome::Duplicate},
                   {b, "", Outcome::Done},
                   {a, "", Outcome::Duplicate},
                   {777, "New", Outcome::Gone}};
    for (const auto& c : artists)
        EXPECT_EQ(SaveArtist(Db(), c.artist, QString::fromUtf8(c.name), 180).What, c.expected) << c.name;
    EXPECT_EQ(
        Sqlite(QStringLiteral("SELECT ArtistName, SeparationOverride FROM Artists WHERE ArtistNumber = %1").arg(a)),
        "ALPHA|180");
    EXPECT_EQ(SaveTitle(Db(), t2, "one").What, Outcome::Duplicate);
    EXPECT_EQ(SaveTitle(Db(), t1, "oNE").What, Outcome::Done);
    EXPECT_EQ(SaveTitle(Db(), 888, "x").What, Outcome::Gone);
    EXPECT_EQ(Scalar("SELECT ItemTitle FROM SongTitles WHERE TitleNumber = ?", {t2}).toString(), "Two");
}

TEST_F(InfoBrowserDataTest, DeletingAnArtistClearsItsGroupSlotsAndHistoryTogether)
{
    const int32_t other = AddArtist("Other");
    const int32_t a = AddArtist("Gone soon");
    const int32_t g1 = AddGroup("G1", {other, a, other});
    const int32_t g2 = AddGroup("G2", {a});
    const int32_t g3 = AddGroup("G3", {a}); // names the artist, but the artist does not name it
    // AddGroup filled only the groups' side, so the artist's own slots are set here to g1, a group
    // 4444 that does not exist, and g2. The missing group must not make the deletion fail, and g3
    // keeps its mention because the artist never pointed to it.
    Exec("UPDATE Artists SET ArtistGroupNumber1 = ?, ArtistGroupNumber2 = 4444, ArtistGroupNumber3 = ? "
         "WHERE ArtistNumber = ?",
         {g1, g2, a});
    AddHistory("ArtistHistory", a);
    AddHistory("ArtistHistory", other);

    // Being a song's third artist is enough to block the deletion.
    AddSong(1, 0, 0, 0, a);
    EXPECT_EQ(DeleteArtist(Db(), a).What, Outcome::InUse);
    Exec("DELETE FROM Songs");
    ASSERT_EQ(DeleteArtist(Db(), a).What, Outcome::Done);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT COUNT(*) FROM Artists WHERE ArtistNumber = %1").arg(a)), "0");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ItemNumber FROM ArtistHistory")), QString::number(other));
    // The slots held other, a, other. The middle one is cleared and the later member is not moved
    // up, which leaves other, 0, other.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1, ArtistNumber2, ArtistNumber3 FROM ArtistGroups WHERE "
                                    "GroupNumber = %1")
                         .arg(g1)),
              QStringLiteral("%1|0|%1").arg(other));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = %1").arg(g2)), "0");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = %1").arg(g3)),
              QString::number(a));
    EXPECT_EQ(DeleteArtist(Db(), a).What, Outcome::Gone);
}

TEST_F(InfoBrowserDataTest, AFailedHistoryDeletionRollsTheWholeDeletionBack)
{
    const int32_t a = AddArtist("Kept");
    const int32_t g = AddGroup("G", {a});
    Exec("UPDATE Artists SET ArtistGroupNumber1 = ? WHERE ArtistNumber = ?", {g, a});
    const int32_t t = AddTitle("Kept too");
    // A history table that refuses deletions.
    for (const char* table : {"ArtistHistory", "SongTitleHistory"})
        Exec(QStringLiteral("CREATE TRIGGER no_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                 .arg(QLatin1String(table)));
    // These rows are what makes the triggers fire: SQLite runs such a trigger once per deleted
    // row, so with empty history tables both deletions would succeed.
    AddHistory("ArtistHistory", a);
    AddHistory("SongTitleHistory", t);

    const Result ra = DeleteArtist(Db(), a);
    EXPECT_EQ(ra.What, Outcome::Failed);
    EXPECT_FALSE(ra.Error.isEmpty());
    // The artist's row and the group's slot are both read back because the deletion touches
    // several tables, and an abort in one must leave the others unchanged.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistName FROM Artists WHERE ArtistNumber = %1").arg(a)), "Kept");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = %1").arg(g)),
              QString::number(a));
    EXPECT_EQ(DeleteTitle(Db(), t).What, Outcome::Failed);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT COUNT(*) FROM SongTitles WHERE TitleNumber = %1").arg(t)), "1");
}

TEST_F(InfoBrowserDataTest, MembershipsAreWrittenOnBothSidesOrNotAtAll)
{
    const int32_t a = AddArtist("Solo");
    // A new group of the artist's own name, with the artist as its first member.
    Result r = AddArtistToGroup(Db(), a, "Solo");
    ASSERT_EQ(r.What, Outcome::Done);
    const int32_t g = r.Number;
    EXPECT_EQ(r.Name, "Solo");
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT GroupName, ArtistNumber1, ArtistNumber2 FROM ArtistGroups WHERE "
                                    "GroupNumber = %1")
                         .arg(g)),
              QStringLiteral("Solo|%1|0").arg(a));
    EXPECT_EQ(Scalar("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = ?", {a}).toInt(), g);
    // The same group again, named in other letter case: said so, nothing changes.
    r = AddArtistToGroup(Db(), a, "SOLO");
    EXPECT_EQ(r.What, Outcome::AlreadyMember);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ArtistGroups").toInt(), 1);
    EXPECT_EQ(Scalar("SELECT ArtistGroupNumber2 FROM Artists WHERE ArtistNumber = ?", {a}).toInt(), 0);

    // Removal frees the slots; the next group takes the freed slot.
    ASSERT_EQ(RemoveArtistFromGroup(Db(), a, g).What, Outcome::Done);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT ArtistNumber1 FROM ArtistGroups WHERE GroupNumber = %1").arg(g)), "0");
    ASSERT_EQ(AddArtistToGroup(Db(), a, "Second").What, Outcome::Done);
    // Group g still has its row, though no members, and the new group was numbered after it. A
    // value above g therefore shows that slot 1 was used again, this time for Second.
    EXPECT_GT(Scalar("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = ?", {a}).toInt(), g);

    // An artist in five groups: nothing is written, not even a new group.
    const int32_t full = AddArtist("Busy", 0, {901, 902, 903, 904, 905});
    // Counted before the call, so that a group created for Sixth and then left behind by the
    // refusal would show up.
    const int groups = Scalar("SELECT COUNT(*) FROM ArtistGroups").toInt();
    EXPECT_EQ(AddArtistToGroup(Db(), full, "Sixth").What, Outcome::ArtistFull);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ArtistGroups").toInt(), groups);

    // A group with fifty members refuses one more, on both sides.
    QList<int32_t> members;
    for (int i = 0; i < 50; ++i)
        members << 10000 + i;
    // AddGroup first writes 0 to the fifty member slots, then the loop puts members[k - 1] into
    // slot k: 10000 in slot 1, 10049 in slot 50. Those artists have no rows, so the group is full
    // by its slots alone.
    const int32_t crowded = AddGroup("Crowded");
    for (int k = 1; k <= 50; ++k)
        Exec(QStringLiteral("UPDATE ArtistGroups SET ArtistNumber%1 = ? WHERE GroupNumber = ?").arg(k),
             {members[k - 1], crowded});
    const int32_t late = AddArtist("Late");
    EXPECT_EQ(AddArtistToGroup(Db(), late, "crowded").What, Outcome::GroupFull);
    EXPECT_EQ(Scalar("SELECT ArtistGroupNumber1 FROM Artists WHERE ArtistNumber = ?", {late}).toInt(), 0);
    EXPECT_EQ(AddArtistToGroup(Db(), 31337, "Any").What, Outcome::Gone);
    // Crowded and Second come before Solo in the alphabet, so this also shows that the names are
    // not returned in alphabetical order.
    EXPECT_EQ(GroupNames(Db()).constFirst(), "Solo");
}

TEST_F(InfoBrowserDataTest, CartsOfSongsTakeWholeNumbersAboveZero)
{
    AddSong(1, 0, 0, 0, 0, 1, "12");
    AddSong(2, 0, 0, 0, 0, 1, "");
    AddSong(3, 0, 0, 0, 0, 1, "abc");
    AddSong(4, 0, 0, 0, 0, 1, "-5");
    AddSong(5, 0, 0, 0, 0, 1, QVariant());
    AddSong(6, 0, 0, 0, 0, 1, " 7 ");
    // Item 1 gives 12 and item 6 gives 7 once its spaces are trimmed. Empty, non-numeric, negative
    // and null references are left out, as is item 99, which has no row. The repeated item 1 gives
    // 12 again, so the result follows the request and is not made unique.
    EXPECT_EQ(CartsOfSongs(Db(), {1, 2, 3, 4, 5, 6, 99, 1}), (QVector<int32_t>{12, 7, 12}));
}

TEST_F(InfoBrowserDataTest, DeletingAPictureRenumbersTheRestOrUndoesEveryMove)
{
    // The functions under test take the path as the database holds it, while the helpers used for
    // checking turn it into a local path first.
    const QString c = Db().ContentPath;
    auto writePictures = [&](std::initializer_list<int16_t> present) {
        // Each file's text names the number it started with, so after a renumbering the content
        // shows where a picture came from.
        for (int16_t k : present)
            ibtest::WriteFile(PictureFile(5, k), "picture " + QByteArray::number(k));
    };
    auto content = [&](int16_t k) { return ibtest::ReadFile(PictureFile(5, k)); };

    writePictures({1, 2, 3});
    ASSERT_TRUE(ArtistPictures::DeletePicture(c, 5, 2, 3).Ok);
    EXPECT_EQ(content(1), "picture 1");
    EXPECT_EQ(content(2), "picture 3");
    EXPECT_FALSE(QFile::exists(PictureFile(5, 3)));
    EXPECT_EQ(QDir(ContentFolder() + "/Artists/Pics").entryList(QDir::Files).size(), 2);

    // A folder standing at a name the renumbering needs: every move is undone.
    QDir(ContentFolder() + "/Artists/Pics").removeRecursively();
    writePictures({1, 2, 4});
    ASSERT_TRUE(QDir().mkpath(PictureFile(5, 3)));
    // Removing picture 1 lets picture 2 move to 1, but picture 4 cannot get past the folder at 3.
    // Moves already made have to be reversed, the removed picture 1 included.
    const ArtistPictures::FileResult r = ArtistPictures::DeletePicture(c, 5, 1, 4);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Context, "moving the other pictures up");
    EXPECT_EQ(content(1), "picture 1");
    EXPECT_EQ(content(2), "picture 2");
    EXPECT_EQ(content(4), "picture 4");
    EXPECT_EQ(QDir(ContentFolder() + "/Artists/Pics").entryList(QDir::Files).size(), 3) << "nothing left aside";

    // Deleting every picture never hands a wildcard to the file system, and stops at the first gap.
    QDir(ContentFolder() + "/Artists/Pics").removeRecursively();
    writePictures({1, 2, 3});
    // Artist 55 shares its first digit with artist 5, so matching names by that digit alone would
    // take this file too.
    ibtest::WriteFile(PictureFile(55, 1), "another artist");
    ibtest::WriteFile(ContentFolder() + "/Artists/Pics/5-*.JPG", "a file with a star in its name");
    EXPECT_EQ(ArtistPictures::DeleteAllPictures(c, 5), 3);
    EXPECT_TRUE(QFile::exists(PictureFile(55, 1)));
    EXPECT_TRUE(QFile::exists(ContentFolder() + "/Artists/Pics/5-*.JPG"));
}
