// Copying the scheduler's songs, links and default clock grid into the station database. The
// station table Database is made by the tests (the playout system makes it in a real station);
// its rows are checked by a Python reader that works out each row from the scheduler's own
// tables with its sqlite3 module.

#include "app/playout/clsBelvorav3.h"

#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"

#include <QDateTime>

namespace {

using namespace logwriter;
using namespace jet;
using bv3test::MakeDatabaseTable;

// The second reader: every station row of type 7 or 3 against the scheduler's Songs or Links
// row and its titles, artists, media and lookups. Prints the mismatches, one a line.
const char* kDatabaseRowsChecker = R"PY(
import re, sqlite3, sys
station = sqlite3.connect(sys.argv[1])
sched = sqlite3.connect(sys.argv[2])
def lookup(table):
    return {k: d for k, d in sched.execute('SELECT ItemNumber, Description FROM %s' % table)}
media = lookup('Media')
def number(text):
    m = re.match(r'\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)', text or '')
    return float(m.group(1)) if m else 0.0
def rows(sql, db):
    cur = db.execute(sql)
    names = [c[0] for c in cur.description]
    return [dict(zip(names, r)) for r in cur]
problems = []
def check(kind, key, column, got, want):
    if got != want:
        problems.append('%s %s %s: %r, expected %r' % (kind, key, column, got, want))
titles = {k: t for k, t in sched.execute('SELECT TitleNumber, ItemTitle FROM SongTitles')}
artists = {k: a for k, a in sched.execute('SELECT ArtistNumber, ArtistName FROM Artists')}
songs = {r['ItemNumber']: r for r in rows('SELECT * FROM Songs', sched)}
links = {r['ItemNumber']: r for r in rows('SELECT * FROM Links', sched)}
seen = set()
for r in rows('SELECT * FROM Database WHERE ItemType IN (3, 7)', station):
    kind = 'song' if r['ItemType'] == 7 else 'link'
    key = r['ItemNumber']
    seen.add((r['ItemType'], key))
    src = (songs if kind == 'song' else links).get(key)
    if src is None:
        problems.append('%s %s has no scheduler row' % (kind, key))
        continue
    check(kind, key, 'Media', r['Media'], media.get(src['Media'], ''))
    for c in ('MediaItemNumber', 'MediaTrackNumber', 'Year', 'EndingType'):
        check(kind, key, c, r[c], src[c])
    for c in ('Length', 'IntroStart', 'IntroEnd', 'Extro'):
        check(kind, key, c, r[c], src[c])
    check(kind, key, 'CategoryNumber', r['CategoryNumber'], src['Category'] or 0)
    check(kind, key, 'TypeNumber', r['TypeNumber'], src['Type'] or 0)
    check(kind, key, 'GenderNumber', r['GenderNumber'], src['Gender'] or 0)
    if kind == 'song':
        check(kind, key, 'ItemTitle', r['ItemTitle'], titles.get(src['TitleNumber'], 'Unknown'))
        names = [artists[n] for n in (src['ArtistNumber1'], src['ArtistNumber2'], src['ArtistNumber3'])
                 if n in artists]
        check(kind, key, 'Artists', r['Artists'], '/'.join(names))
        check(kind, key, 'Description', r['Description'], src['OtherArtists'])
        check(kind, key, 'HDReference', r['HDReference'], (src['HDReference'] or '').strip())
        check(kind, key, 'Sweeper', r['Sweeper'], 0)
    else:
        check(kind, key, 'ItemTitle', r['ItemTitle'], src['ItemTitle'])
        check(kind, key, 'Artists', r['Artists'], '')
        check(kind, key, 'Description', r['Description'], src['OtherInformation'])
        check(kind, key, 'HDReference', number(r['HDReference']), number(src['HDReference']))
        check(kind, key, 'Sweeper', r['Sweeper'], 1 if src['IsSweeper'] else 0)
for n in songs:
    if (7, n) not in seen:
        problems.append('song %s has no station row' % n)
for n in links:
    if (3, n) not in seen:
        problems.append('link %s has no station row' % n)
print('\n'.join(problems))
)PY";

// Builds a small scheduler by hand in which nearly every song and link carries one edge case: a
// lookup number without a row, a missing title, a reference that is not a number. The tests run
// the copy through Update and then look at the station tables. Changing a value here changes the
// expected texts in several tests.
class BelvoraV3InformationTest : public bv3test::BelvoraV3Test {
protected:
    void SetUp() override
    {
        bv3test::BelvoraV3Test::SetUp();
        ui::SetUnattended(true);
        Sql("INSERT INTO Media (ItemNumber, Description) VALUES (2, 'CD')");
        Sql("INSERT INTO Gender (ItemNumber, Description) VALUES (1, 'Female')");
        Sql("INSERT INTO SongTypes (ItemNumber, Description) VALUES (4, 'Ballad')");
        Sql("INSERT INTO LinkTypes (ItemNumber, Description) VALUES (5, 'Station ID')");
        // The spaces around the reference are deliberate: for songs the checker expects them
        // trimmed but the leading zeros kept, giving 0042.
        AddSong(1, "One", "Singer", " 0042 ");
        // Song 1 has every lookup filled and two texts that must be altered on the way: the
        // formatted notes arrive as plain "Song notes", and the label is cut to its first twelve
        // characters, "A label long".
        Sql("UPDATE Songs SET Media = 2, MediaItemNumber = 77, MediaTrackNumber = 3, Category = 3, Type = 4, "
            "Gender = 1, Year = 1999, Length = 201.5, IntroStart = 1, IntroEnd = 9, Extro = 198, OtherArtists = "
            "'feat. X', Notes = ?, WebNotes = 'web', RecordLabel = 'A label longer than twelve', Composer = 'C' "
            "WHERE ItemNumber = 1",
            {"{\\rtf1\\ansi Song \\b notes\\b0}"});
        AddSong(2, "Two", "Second", "7");
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (3003, 'Third')");
        // Artist 9999 and category 33 have no rows. The unknown artist is skipped without leaving
        // an empty place between the slashes, and the category keeps its number while its text
        // stays null.
        Sql("UPDATE Songs SET ArtistNumber2 = 9999, ArtistNumber3 = 3003, Category = 33 WHERE ItemNumber = 2");
        AddSong(3, "Three", "Singer", "8");
        Sql("UPDATE Songs SET TitleNumber = 99999 WHERE ItemNumber = 3"); // no such title
        // Link references are stored as numbers, unlike those of songs: "00123" becomes 123, while
        // "A12" and a null reference both become 0.
        AddLink(10, "Link Ten", "Other", "00123");
        Sql("UPDATE Links SET Category = 1, Type = 5, IsSweeper = 1 WHERE ItemNumber = 10");
        AddLink(11, "Link Eleven", QVariant(), "A12");
        AddLink(12, "Link Twelve", QVariant(), QVariant()); // no reference at all
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK1', 0, 'Breakfast Show', 17)");
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK2', 0, NULL, 2)");
        // Monday 00:00 CLK1, Monday 01:00 CLK2, Monday 02:00 a clock that does not exist.
        Sql("INSERT INTO ClockAssignments (Reference, Description, Assignments1) VALUES ('main', 'Main', ?)",
            {QString("CLK1    CLK2    NOCLOCK ")});
        // The base fixture's station has no table called Database until this call, and the copy
        // refuses to store songs and links without it.
        MakeDatabaseTable(stationPath);
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        bv3test::BelvoraV3Test::TearDown();
    }

    // Runs one complete copy. UpdateSVInformation works between BeginUpdate and FinishUpdate, and
    // the result is held back so that FinishUpdate is also called after a failed copy.
    bool Update(bool force)
    {
        EXPECT_TRUE(adapter.BeginUpdate());
        const bool result = adapter.UpdateSVInformation(force);
        adapter.FinishUpdate();
        return result;
    }
    // Sets one of the scheduler's own "last changed" stamps. The copy weighs these against
    // SchedulerInfoLastUpdated, which is kept in the station's Settings table.
    static void SetStamp(const char* key, const QDateTime& when)
    {
        DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, key, clsSVDatabase::StampText(when),
                                                   QString(), true);
    }
    // Gives the checker's mismatches as text, so an empty result means that both databases agree.
    // It checks in both directions: station rows without a scheduler row, and scheduler rows
    // without a station row.
    QString Checked() const
    {
        return cartstoretest::RunPython(kDatabaseRowsChecker, {stationPath, ProgramDatabase()->SVDatabase->Name()})
            .trimmed();
    }
    // Several columns may be asked for at once; their values come back joined by a bar, as in
    // "Gold|Ballad".
    QString Row(int type, int number, const QString& columns) const
    {
        return Sqlite(QString("SELECT %1 FROM Database WHERE ItemType = %2 AND ItemNumber = %3")
                          .arg(columns)
                          .arg(type)
                          .arg(number));
    }
    // Taking the dialogs empties the list, so each call returns only the warnings since the last
    // one. Dialogs of other kinds are dropped at the same time.
    QStringList Warnings()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            if (d.kind == "MsgBox")
                texts << d.text;
        return texts;
    }
};

// Compared as a whole, line breaks included, so any change to the adapter's wording has to be made
// here too.
const char* kStructureWarning = "The Station Database does not have the right structure to store Song and Link "
                                "information\n\nYou may need to use the database in Belvora v3 first so it can "
                                "create the correct structure";

TEST_F(BelvoraV3InformationTest, AFirstCopyWritesEverySongAndLink)
{
    ASSERT_TRUE(Update(false));
    EXPECT_EQ(Checked(), "");
    // Three songs and three links.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Database"), "6");
    // Lookups, cuts, plain notes.
    EXPECT_EQ(Row(7, 1, "Category, Type, Gender, Notes, RecordLabel, Composer"),
              "Gold|Ballad|Female|Song notes|A label long|C");
    // Song 2 names artists Second, 9999 and Third in that order; the one without a row falls out.
    EXPECT_EQ(Row(7, 2, "Artists, CategoryNumber, Category IS NULL"), "Second/Third|33|1");
    EXPECT_EQ(Row(7, 3, "ItemTitle"), "Unknown");
    EXPECT_EQ(Row(3, 10, "HDReference, Category, Type, Sweeper"), "123|Jingles|Station ID|1");
    EXPECT_EQ(Row(3, 11, "HDReference, Notes"), "0|");
    EXPECT_EQ(Row(3, 12, "HDReference"), "0");
    // The stamp is written in the database's one date form.
    const QString stamp = Sqlite("SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'");
    // The stamp must be readable again, because the next copy that is not forced depends on
    // comparing it.
    EXPECT_TRUE(clsSVDatabase::ReadStampText(stamp).has_value()) << stamp.toStdString();
    // The grid: 168 hours.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule"), "168");
    // Each hour takes eight characters of the assignment text, trimmed. Hour 0 finds CLK1, whose
    // Type 17 gives mode 1 with RunToTime -1; hour 1 finds CLK2, whose Type 2 gives mode 2 with 0.
    // Hour 2 keeps the reference NOCLOCK although no such clock exists, and hour 3 lies past the
    // end of the text; both fall back to mode 1 and an empty title.
    EXPECT_EQ(Sqlite("SELECT HourNumber, HourReference, ShowTitle, PlayoutMode, RunToTime, Notes FROM Schedule "
                     "WHERE HourNumber < 4 ORDER BY HourNumber"),
              "0|CLK1|Breakfast Show|1|-1|\n1|CLK2||2|0|\n2|NOCLOCK||1|0|\n3|||1|0|");
    EXPECT_TRUE(Warnings().isEmpty());
}

// Shows what was copied by spoiling the station rows first: a title that still reads 'changed'
// afterwards was not written again.
TEST_F(BelvoraV3InformationTest, TheStampsDecideWhatIsCopied)
{
    // This first copy leaves a station stamp of about now, which the cases below are measured
    // against.
    ASSERT_TRUE(Update(false));
    // A full day to either side keeps the comparison clear of the time the test itself takes, even
    // though a copy may renew the station stamp between cases.
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    const QDateTime future = QDateTime::currentDateTime().addDays(1);
    struct Case {
        const char* name;
        QDateTime songs, links, clocks;
        bool force;
        bool itemsCopied;
        bool gridCopied;
    };
    // Songs and links go together: a newer stamp on either one copies both. The grid follows the
    // clock stamp alone, and force copies everything whatever the stamps say.
    const Case cases[] = {
        {"all older", past, past, past, false, false, false},
        {"only clocks newer", past, past, future, false, false, true},
        {"only links newer", past, future, past, false, true, false},
        {"only songs newer", future, past, past, false, true, false},
        {"forced", past, past, past, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three stamps are set in every round, so nothing is carried over from the case
        // before.
        SetStamp("Songs.LastUpdated", c.songs);
        SetStamp("Links.LastUpdated", c.links);
        SetStamp("Clocks.LastUpdated", c.clocks);
        Sqlite("UPDATE Database SET ItemTitle = 'changed'");
        Sqlite("UPDATE Schedule SET ShowTitle = 'changed'");
        ASSERT_TRUE(Update(c.force));
        // All or nothing: 6 rows stay spoiled when the items are skipped, and 0 when they are
        // copied, so a copy of only the songs would fail with 3.
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Database WHERE ItemTitle COLLATE BINARY = 'changed'"),
                  c.itemsCopied ? "0" : "6");
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule WHERE ShowTitle COLLATE BINARY = 'changed'"),
                  c.gridCopied ? "0" : "168");
    }
    // A stamp that is no date counts as newer.
    Sqlite("UPDATE Database SET ItemTitle = 'changed'");
    // An unreadable stamp leads to one copy too many rather than to changes that never reach the
    // station.
    DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, "Songs.LastUpdated", "not a date",
                                               QString(), true);
    ASSERT_TRUE(Update(false));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Database WHERE ItemTitle COLLATE BINARY = 'changed'"), "0");
}

TEST_F(BelvoraV3InformationTest, StaleRowsGoAndRowsOfOtherTypesStay)
{
    // This row shares number 2 with a song. Item numbers are unique only within a type, so
    // removing song 2 must go by type and number together.
    Sqlite("INSERT INTO Database (ItemNumber, ItemType, ItemTitle) VALUES (2, 5, 'the playout system''s own')");
    // No song has number 4, so this row is stale from the start and has to go with the first copy.
    Sqlite("INSERT INTO Database (ItemNumber, ItemType, ItemTitle) VALUES (4, 7, 'gone song')");
    // Link 12 does exist in the scheduler, so this row must end up with that link's values, its
    // title included.
    Sqlite("INSERT INTO Database (ItemNumber, ItemType, ItemTitle) VALUES (12, 3, 'gone link')");
    ASSERT_TRUE(Update(true));
    // Song 2 was copied by the update before, so the next one has to notice that its station row
    // no longer has a source.
    Sql("DELETE FROM Songs WHERE ItemNumber = 2");
    ASSERT_TRUE(Update(true));
    EXPECT_EQ(Checked(), "");
    // 7|2 and 7|4 are gone, while 5|2 is still there.
    EXPECT_EQ(Sqlite("SELECT ItemType, ItemNumber FROM Database ORDER BY ItemType, ItemNumber"),
              "3|10\n3|11\n3|12\n5|2\n7|1\n7|3");
    // An existing row is edited in place, not added again.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Database WHERE ItemType = 7 AND ItemNumber = 1"), "1");
}

// Song 1 gets texts longer than any width tested, so the stored length shows exactly where each
// was cut.
TEST_F(BelvoraV3InformationTest, ColumnWidths)
{
    struct Case {
        int titleSize;
        int categorySize;
        int titleLength;
        int categoryLength;
    };
    // 300 characters exceed every expected length, the largest being 254.
    const QString longTitle(300, 'T');
    const QString longCategory(300, 'C');
    Sql("UPDATE SongTitles SET ItemTitle = ? WHERE TitleNumber = 1001", {longTitle});
    Sql("UPDATE SongCategories SET Description = ? WHERE ItemNumber = 3", {longCategory});
    // A text the mapping does not cut is still cut to its column (Media holds 50 characters).
    Sql("UPDATE Media SET Description = ? WHERE ItemNumber = 2", {QString(80, 'M')});
    // In the first case the cut follows the sizes given to the table, 40 and 50. With 0 for both,
    // the title stops at 254 and the category at 250, so the two limits are not interchangeable.
    const Case cases[] = {{40, 50, 40, 50}, {0, 0, 254, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleSize);
        {
            // The table from SetUp has to go before one with other widths can be made. The inner
            // block ends this connection before the table is built again.
            DatabasePtr db = OpenDatabase(stationPath);
            if (db->TableExists("Database"))
                db->DeleteTable("Database");
            db->Close();
        }
        MakeDatabaseTable(stationPath, c.titleSize, {}, true, c.categorySize);
        // Forced, so that the new and still empty table is filled in the second round too,
        // whatever stamp the first round left.
        ASSERT_TRUE(Update(true));
        EXPECT_EQ(Row(7, 1, "length(ItemTitle), length(Category), length(Media)"),
                  QString("%1|%2|50").arg(c.titleLength).arg(c.categoryLength));
    }
}

TEST_F(BelvoraV3InformationTest, OptionalColumnsMayBeMissing)
{
    {
        DatabasePtr db = OpenDatabase(stationPath);
        if (db->TableExists("Database"))
            db->DeleteTable("Database");
        db->Close();
    }
    // The listed columns are left out of the table. The copy must pass over them and still fill
    // the others.
    MakeDatabaseTable(stationPath, 0, {"CategoryNumber", "TypeNumber", "GenderNumber", "Notes"});
    ASSERT_TRUE(Update(true));
    // The columns are read one by one here because the Python checker looks up CategoryNumber,
    // TypeNumber and GenderNumber in every row and would stop with an error.
    EXPECT_EQ(Row(7, 1, "ItemTitle, Category, Artists"), "One|Gold|Singer");
}

// Covers two broken stations in turn: first no table at all, then a table without its index. Both
// give the same warning and a false result, but they leave different traces behind.
TEST_F(BelvoraV3InformationTest, AStationWithoutTheTableOrItsIndexIsWarnedAbout)
{
    {
        DatabasePtr db = OpenDatabase(stationPath);
        db->DeleteTable("Database");
        db->Close();
    }
    EXPECT_FALSE(Update(true));
    // Exactly one warning, not one for songs and another for links. Reading it also clears the
    // list for the second half.
    EXPECT_EQ(Warnings(), QStringList{kStructureWarning});
    // The stamp was renewed first; the grid is not copied in this call.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'"), "1");
    // The grid table stays empty even under force, so a failure with the items ends the whole
    // call.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule"), "0");

    // Without ItemNumberType the stale song rows are removed before the warning.
    MakeDatabaseTable(stationPath, 0, {}, false);
    // Number 4 belongs to no song, which makes this row stale.
    Sqlite("INSERT INTO Database (ItemNumber, ItemType) VALUES (4, 7)");
    // Forced again, since the failed call above has already renewed the station's stamp.
    EXPECT_FALSE(Update(true));
    EXPECT_EQ(Warnings(), QStringList{kStructureWarning});
    // The call fails, yet its removal of the stale row is kept, and no song or link has been
    // added.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Database"), "0");
}

// With no assignments to read, the week is still written in full: 168 rows with the same values as
// an hour that has no clock, mode 1 and RunToTime 0.
TEST_F(BelvoraV3InformationTest, NoGridRowGivesEmptyHours)
{
    Sql("DELETE FROM ClockAssignments");
    ASSERT_TRUE(Update(true));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule WHERE HourReference COLLATE BINARY = '' AND ShowTitle COLLATE "
                     "BINARY = '' AND PlayoutMode = 1 "
                     "AND RunToTime = 0"),
              "168");
}

} // namespace
