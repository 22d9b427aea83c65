// Copying the scheduler's songs, links and default clock grid into a version 2.6 station
// database's Songs, Jingles and Schedule. The rows are checked by a second reader in Python that
// works out each row from the scheduler's own tables with its sqlite3 module.

#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/TableDefinition.h"
#include "app/playout/clsBelvorav2.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/app/playout/CartStoreTestSupport.h"
#include "tests/app/playout/LogWriterStation.h"
#include "tests/app/playout/StationDatabaseSupport.h"

#include <QDateTime>
#include <QDir>

#include <gtest/gtest.h>

namespace {

// The second reader: every station Songs and Jingles row against the scheduler's Songs or Links
// row, its title, artists, media, album and lookups; texts cut to the station's 50-character
// columns. Prints the mismatches, one a line.
const char* kRowsChecker = R"PY(
import re, sqlite3, sys
station = sqlite3.connect(sys.argv[1])
sched = sqlite3.connect(sys.argv[2])
def table(sql, db=sched):
    cur = db.execute(sql)
    names = [c[0] for c in cur.description]
    return [dict(zip(names, r)) for r in cur]
def lookup(name):
    return {r['ItemNumber']: r['Description'] for r in table('SELECT ItemNumber, Description FROM %s' % name)}
media = lookup('Media')
songcats, linkcats, genders, types = (lookup('SongCategories'), lookup('LinkCategories'), lookup('Gender'),
                                      lookup('SongTypes'))
albums = {(r['Media'], r['ItemNumber']): r['AlbumTitle'] for r in table('SELECT * FROM Albums')}
titles = {r['TitleNumber']: r['ItemTitle'] for r in table('SELECT TitleNumber, ItemTitle FROM SongTitles')}
artists = {r['ArtistNumber']: r['ArtistName'] for r in table('SELECT ArtistNumber, ArtistName FROM Artists')}
def number(text):
    m = re.match(r'\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)', text or '')
    return float(m.group(1)) if m else 0.0
def cut(text, width=50):
    return None if text is None else text[:width]
def described(lookup, n):
    return cut(lookup.get(n, '')) if n is not None and 1 <= n <= 32 else None
problems = []
def check(kind, key, column, got, want):
    if isinstance(want, float) and isinstance(got, (int, float)):
        same = abs(got - want) <= 1e-3 * max(1.0, abs(want))
    else:
        same = got == want
    if not same:
        problems.append('%s %s %s: %r, expected %r' % (kind, key, column, got, want))
def common(kind, key, r, src):
    check(kind, key, 'Media', r['Media'], cut(media.get(src['Media'], '')))
    check(kind, key, 'ItemNumber', r['ItemNumber'], src['MediaItemNumber'])
    check(kind, key, 'TrackNumber', r['TrackNumber'], src['MediaTrackNumber'])
    check(kind, key, 'BPM', r['BPM'], src['BPM'])
    check(kind, key, 'WebNotes', r['WebNotes'], src['WebNotes'])
    for d in range(1, 8):
        c = 'HourRestrictions%d' % d
        check(kind, key, c, r[c], cut(src[c], 24))
    for c in ('Year', 'EndingType', 'OtherLocations'):
        check(kind, key, c, r[c], src[c])
    for c in ('RecordingNumber', 'RecordLabel', 'Composer', 'Publisher', 'Promoter'):
        check(kind, key, c, r[c], cut(src[c]))
    for c in ('Length', 'IntroStart', 'IntroEnd', 'Extro'):
        check(kind, key, c, r[c], None if src[c] is None else float(src[c]))
    check(kind, key, 'Gender', r['Gender'], described(genders, src['Gender']))
songs = {r['ItemNumber']: r for r in table('SELECT * FROM Songs')}
links = {r['ItemNumber']: r for r in table('SELECT * FROM Links')}
seen = set()
for r in table('SELECT * FROM Songs', station):
    key = r['SongNumber']
    seen.add(('song', key))
    src = songs.get(key)
    if src is None:
        problems.append('song %s has no scheduler row' % key)
        continue
    common('song', key, r, src)
    check('song', key, 'AlbumTitle', r['AlbumTitle'], cut(albums.get((src['Media'], src['MediaItemNumber']), '')))
    check('song', key, 'SongTitle', r['SongTitle'], cut(titles.get(src['TitleNumber'], 'Unknown')))
    for k in (1, 2, 3):
        check('song', key, 'Artist%d' % k, r['Artist%d' % k], cut(artists.get(src['ArtistNumber%d' % k], '')))
    check('song', key, 'OtherArtists', r['OtherArtists'], src['OtherArtists'])
    check('song', key, 'HDReference', r['HDReference'], (src['HDReference'] or '').strip(' '))
    check('song', key, 'Category', r['Category'], described(songcats, src['Category']))
    check('song', key, 'SongType', r['SongType'], described(types, src['Type']))
    check('song', key, 'SongNotes', r['SongNotes'], src['Notes'])
    check('song', key, 'Styles', r['Styles'], cut(src['Styles'], 64))
for r in table('SELECT * FROM Jingles', station):
    key = r['JingleNumber']
    seen.add(('link', key))
    src = links.get(key)
    if src is None:
        problems.append('link %s has no scheduler row' % key)
        continue
    common('link', key, r, src)
    check('link', key, 'JingleTitle', r['JingleTitle'], cut(src['ItemTitle']))
    check('link', key, 'OtherInformation', r['OtherInformation'], src['OtherInformation'])
    check('link', key, 'HDReference', number(r['HDReference']), number(src['HDReference']))
    check('link', key, 'Category', r['Category'], described(linkcats, src['Category']))
    check('link', key, 'JingleNotes', r['JingleNotes'], src['LinkNotes'])
    check('link', key, 'IsSweeper', bool(r['IsSweeper']), bool(src['IsSweeper']))
    for c in ('JingleType', 'StartDate', 'EndDate', 'MusicTitle', 'ProductTitle', 'Performer'):
        check('link', key, c, r[c], None)
for n in songs:
    if ('song', n) not in seen:
        problems.append('song %s has no station row' % n)
for n in links:
    if ('link', n) not in seen:
        problems.append('link %s has no station row' % n)
print('\n'.join(problems))
)PY";

// Each test starts with a scheduler holding three songs, three links, two clocks and one grid,
// chosen so that lookups hit, miss and fall out of range, and with a freshly created station
// database. A test alters the scheduler through Sql or SetStamp and the station through
// StationSql, runs Update, then reads the station back through Sqlite or has Checked compare whole
// rows. Two tests call the adapter's steps themselves, because they must replace a station table
// between BeginUpdate and UpdateSVInformation.
class clsBelvorav2InformationTest : public logwriter::StationTest {
protected:
    void SetUp() override
    {
        logwriter::StationTest::SetUp();
        ui::SetUnattended(true);
        // Empties the list of dialogs, because one test expects none after its copy and another
        // expects exactly one.
        ui::TakeShownDialogs();
        playoutFolder = testsupport::TestPath("playout");
        QDir().mkpath(playoutFolder + "/SCHEDULE");
        State().PlayoutDataFolder = playoutFolder;
        station = playoutFolder + "/SCHEDULE/Station.mdb";
        QString title = "Station";
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(station, edbtBV26Mazzle, true, title), 0);
        adapter.SetLogSettings("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0");

        // Media 2 is the only medium described here, so song 1 gets the text CD while song 2,
        // moved to medium 5 below, gets an empty one.
        Sql("INSERT INTO Media (ItemNumber, Description) VALUES (2, 'CD')");
        // An album is found by medium and item number together, so song 1 needs both 2 and 77 to
        // reach this title.
        Sql("INSERT INTO Albums (Media, ItemNumber, AlbumTitle) VALUES (2, 77, 'The Album')");
        Sql("INSERT INTO Gender (ItemNumber, Description) VALUES (1, 'Female')");
        Sql("INSERT INTO SongTypes (ItemNumber, Description) VALUES (4, 'Ballad')");
        // The spaces around the reference are deliberate: the station must receive 00123, trimmed
        // but with its leading zeros.
        AddSong(1, "One", "Singer", " 00123 ");
        Sql("UPDATE Songs SET Media = 2, MediaItemNumber = 77, MediaTrackNumber = 3, Category = 3, Type = 4, "
            "Gender = 1, Year = 1999, Length = 201.5, IntroStart = 1, IntroEnd = 9, Extro = 198, OtherArtists = "
            "'feat. X', Notes = 'song notes', WebNotes = 'web', RecordLabel = 'Label', Composer = 'C', BPM = 120, "
            "Styles = 'Pop', HourRestrictions1 = 'YYYYYYYYYYYYYYYYYYYYYYYY', RecordingNumber = 'R-1' "
            "WHERE ItemNumber = 1");
        AddSong(2, "Two", "Second", "7");
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (3003, 'Third')");
        // Artist 9999 has no row and must come out as empty text, while artist 3003 behind it must
        // still land in the third column. Category 33 lies just above the range 1 to 32 and must
        // become Null.
        Sql("UPDATE Songs SET ArtistNumber2 = 9999, ArtistNumber3 = 3003, Category = 33, Media = 5 WHERE "
            "ItemNumber = 2");
        // A Null reference must reach the station's Songs as empty text, not as Null.
        AddSong(3, "Three", "Singer", QVariant());
        // Category 0 is the other side of the range 1 to 32 and becomes Null as well; the missing
        // title becomes Unknown.
        Sql("UPDATE Songs SET TitleNumber = 0, Category = 0 WHERE ItemNumber = 3"); // no such title
        AddLink(10, "Link Ten", "Other", "00123", QVariant(), "link notes");
        // Jet stores True as -1, so the tests ask whether the station's IsSweeper differs from 0
        // and do not compare it with 1.
        Sql("UPDATE Links SET Category = 1, Gender = 1, IsSweeper = -1, Media = 2 WHERE ItemNumber = 10");
        // Links 11 and 12 differ only in having an empty and a Null reference; both must give the
        // number 0.
        AddLink(11, "Link Eleven", QVariant(), "");
        AddLink(12, "Link Twelve", QVariant(), QVariant());
        // The row with EntryNumber 0 is the clock's header: its Notes become the show title. Type
        // 18 is expected as PlayoutMode 2 with RunToTime set, and type 1 in the next clock as
        // PlayoutMode 1 without it.
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK1', 0, 'Breakfast Show', 18)");
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes, Type) VALUES ('CLK2', 0, NULL, 1)");
        // Monday 00:00 CLK1, 01:00 CLK2, 02:00 a clock without a header row; the rest blank.
        Sql("INSERT INTO ClockAssignments (Reference, Description, Assignments1) VALUES ('main', 'Main', ?)",
            {QString("CLK1    CLK2    NOCLOCK ")});
    }
    void TearDown() override
    {
        // Ends an update that a failed ASSERT left open. After a test that ran to its end this is
        // a further call with no update in progress.
        adapter.FinishUpdate();
        ui::SetUnattended(false);
        State().PlayoutDataFolder.clear();
        logwriter::StationTest::TearDown();
    }

    // Runs one complete update and returns what the copy reported. The result is held back until
    // FinishUpdate has run, so a test reads the station only after the update has ended.
    // BeginUpdate is checked with EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    bool Update(bool force)
    {
        EXPECT_TRUE(adapter.BeginUpdate());
        const bool result = adapter.UpdateSVInformation(force);
        adapter.FinishUpdate();
        return result;
    }
    // Writes one of the scheduler's "last updated" settings as plain text, which lets a test store
    // an empty text or one that is no date.
    static void SetStamp(const char* key, const QString& text)
    {
        DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, key, text, QString(), true);
    }
    // Returns the mismatches the second reader printed, so an empty text means that the rows
    // agree. Python's print ends even an empty list with a newline, which is why the output is
    // trimmed.
    QString Checked() const
    {
        return cartstoretest::RunPython(kRowsChecker, {station, ProgramDatabase()->SVDatabase->Name()}).trimmed();
    }
    // Gives rows separated by newlines and columns separated by bars. Where Null must be told from
    // empty text, the tests select an IS NULL column of its own.
    QString Sqlite(const QString& command) const { return stationdb::Sqlite(station, command); }
    // A change to the station through the database library (its indexes use its own collation).
    void StationSql(const QString& sql) const
    {
        // The connection is opened and closed for each statement, so none stays open when the next
        // update or read begins.
        jet::DatabasePtr db = jet::OpenDatabase(station);
        db->Execute(sql);
        db->Close();
    }
    // Returns the time of the last copy as the station stores it. Naming SQLite's built-in BINARY
    // collation keeps the comparison independent of the one the database library gives the column.
    QString Stamp() const
    {
        return Sqlite("SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'");
    }

    QString playoutFolder;
    QString station;
    // Lives as long as the fixture, so several updates in one test go through the same adapter.
    clsBelvorav2 adapter;
};

// The copy is not forced: a new station has no stamp yet, and that alone must bring over all three
// parts.
TEST_F(clsBelvorav2InformationTest, AFirstCopyWritesEverySongLinkAndHour)
{
    ASSERT_TRUE(Update(false));
    EXPECT_EQ(Checked(), "");
    EXPECT_EQ(Sqlite("SELECT SongNumber FROM Songs ORDER BY SongNumber"), "1\n2\n3");
    EXPECT_EQ(Sqlite("SELECT JingleNumber FROM Jingles ORDER BY JingleNumber"), "10\n11\n12");
    // Traces song 1 through its lookups: medium 2 is CD, album (2, 77) is The Album, category 3 is
    // Gold, type 4 is Ballad and gender 1 is Female.
    EXPECT_EQ(Sqlite("SELECT Media, AlbumTitle, SongTitle, Category, SongType, Gender, HDReference FROM Songs "
                     "WHERE SongNumber = 1"),
              "CD|The Album|One|Gold|Ballad|Female|00123");
    // In song 2 the unknown medium, album and second artist are empty texts, while the
    // out-of-range category is a real Null, shown by the final 1.
    EXPECT_EQ(Sqlite("SELECT Media, AlbumTitle, Artist1, Artist2, Artist3, Category IS NULL FROM Songs WHERE "
                     "SongNumber = 2"),
              "||Second||Third|1");
    EXPECT_EQ(Sqlite("SELECT SongTitle, Category IS NULL, HDReference FROM Songs WHERE SongNumber = 3"), "Unknown|1|");
    // A link's reference is its number: 00123 is 123, an empty one and a Null one 0.
    EXPECT_EQ(Sqlite("SELECT JingleNumber, HDReference FROM Jingles ORDER BY JingleNumber"), "10|123\n11|0\n12|0");
    EXPECT_EQ(Sqlite("SELECT Category, Gender, IsSweeper <> 0, JingleNotes FROM Jingles WHERE JingleNumber = 10"),
              "Jingles|Female|1|link notes");
    // The stamp is a date of the database's form.
    EXPECT_TRUE(clsSVDatabase::ReadStampText(Stamp()).has_value()) << Stamp().toStdString();
    // The grid: every hour of the week.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule"), "168");
    // Hour 0 is Monday 00:00. Hour 2 keeps the name NOCLOCK although no header row exists, with an
    // empty title, mode 1 and no RunToTime; hour 3 has a blank name and the same defaults.
    EXPECT_EQ(Sqlite("SELECT HourNumber, HourReference, ShowTitle, PlayoutMode, RunToTime <> 0, Notes FROM Schedule "
                     "WHERE HourNumber < 4 ORDER BY HourNumber"),
              "0|CLK1|Breakfast Show|2|1|\n1|CLK2||1|0|\n2|NOCLOCK||1|0|\n3|||1|0|");
    // A copy that succeeds must not show a dialog.
    EXPECT_TRUE(ui::TakeShownDialogs().empty());
}

// Compares each part's scheduler stamp with the single station stamp. A part is copied when its
// own stamp is newer, empty or not a date, or when the copy is forced; the other parts must stay
// untouched.
TEST_F(clsBelvorav2InformationTest, TheStampsDecideWhichPartsAreCopied)
{
    ASSERT_TRUE(Update(false));
    // One day back and one day ahead lie well clear on either side of the station stamp, which is
    // set to an hour ago below.
    const QString past = clsSVDatabase::StampText(QDateTime::currentDateTime().addDays(-1));
    const QString future = clsSVDatabase::StampText(QDateTime::currentDateTime().addDays(1));
    struct Case {
        const char* name;
        QString songs, links, clocks;
        bool force;
        bool songsCopied, linksCopied, gridCopied;
    };
    const Case cases[] = {
        {"all older", past, past, past, false, false, false, false},
        {"only clocks newer", past, past, future, false, false, false, true},
        {"only links newer", past, future, past, false, false, true, false},
        {"only songs newer", future, past, past, false, true, false, false},
        {"a song date that is no date", "not a date", past, past, false, true, false, false},
        {"an empty clock date", past, past, "", false, false, false, true},
        {"forced", past, past, past, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetStamp("Songs.LastUpdated", c.songs);
        SetStamp("Links.LastUpdated", c.links);
        SetStamp("Clocks.LastUpdated", c.clocks);
        // Marks all rows of the three tables, so the number of marks left shows whether a part was
        // rewritten: 0 if copied, otherwise 3 songs, 3 links or 168 hours.
        StationSql("UPDATE Songs SET SongTitle = 'changed'");
        StationSql("UPDATE Jingles SET JingleTitle = 'changed'");
        StationSql("UPDATE Schedule SET ShowTitle = 'changed'");
        // Each update writes a new stamp, so it is turned back in every pass. A full hour also
        // makes the rewritten stamp differ from this one however coarse its text is.
        const QString hourAgo = clsSVDatabase::StampText(QDateTime::currentDateTime().addSecs(-3600));
        StationSql("UPDATE Settings SET Value = '" + hourAgo +
                   "' WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'");
        ASSERT_TRUE(Update(c.force));
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs WHERE SongTitle COLLATE BINARY = 'changed'"),
                  c.songsCopied ? "0" : "3");
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Jingles WHERE JingleTitle COLLATE BINARY = 'changed'"),
                  c.linksCopied ? "0" : "3");
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule WHERE ShowTitle COLLATE BINARY = 'changed'"),
                  c.gridCopied ? "0" : "168");
        // The stamp is written on every run, copied or not.
        EXPECT_NE(Stamp(), hourAgo);
        EXPECT_TRUE(clsSVDatabase::ReadStampText(Stamp()).has_value());
    }
    // A station stamp that is missing or no date copies every part.
    StationSql("DELETE FROM Settings WHERE Item COLLATE BINARY = 'SchedulerInfoLastUpdated'");
    // The scheduler's stamps still hold the past dates of the last case, so with no force only the
    // missing station stamp can cause this copy.
    StationSql("UPDATE Songs SET SongTitle = 'changed'");
    StationSql("UPDATE Jingles SET JingleTitle = 'changed'");
    ASSERT_TRUE(Update(false));
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs WHERE SongTitle COLLATE BINARY = 'changed'"), "0");
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Jingles WHERE JingleTitle COLLATE BINARY = 'changed'"), "0");
}

// Covers both ways a station row can lose its item: rows 4 and 13 never had one in the scheduler,
// and song 2 is deleted there between the two copies.
TEST_F(clsBelvorav2InformationTest, RowsOfItemsThatLeftGoAndOtherRowsAreRewrittenInPlace)
{
    ASSERT_TRUE(Update(true));
    StationSql("INSERT INTO Songs (SongNumber, SongTitle) VALUES (4, 'gone song')");
    StationSql("INSERT INTO Jingles (JingleNumber, JingleTitle) VALUES (13, 'gone link')");
    // Hour 200 lies outside the week's hours 0 to 167, so the copy must leave this row alone.
    StationSql("INSERT INTO Schedule (HourNumber, HourReference) VALUES (200, 'KEEP')");
    Sql("DELETE FROM Songs WHERE ItemNumber = 2");
    ASSERT_TRUE(Update(true));
    EXPECT_EQ(Checked(), "");
    EXPECT_EQ(Sqlite("SELECT SongNumber FROM Songs ORDER BY SongNumber"), "1\n3");
    EXPECT_EQ(Sqlite("SELECT JingleNumber FROM Jingles ORDER BY JingleNumber"), "10\n11\n12");
    // The 168 hours of the week plus the kept row 200.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule"), "169");
    EXPECT_EQ(Sqlite("SELECT HourReference FROM Schedule WHERE HourNumber = 200"), "KEEP");
}

TEST_F(clsBelvorav2InformationTest, LongTextsAreCutToTheirColumns)
{
    // Title 1001 belongs to song 1. All texts set here are longer than the station's 50
    // characters, so an uncut one would show up both in the row comparison and in the lengths
    // below.
    Sql("UPDATE SongTitles SET ItemTitle = ? WHERE TitleNumber = 1001", {QString(300, 'T')});
    Sql("UPDATE SongCategories SET Description = ? WHERE ItemNumber = 3", {QString(300, 'C')});
    Sql("UPDATE Media SET Description = ? WHERE ItemNumber = 2", {QString(80, 'M')});
    Sql("UPDATE Links SET ItemTitle = ?, RecordingNumber = ? WHERE ItemNumber = 10",
        {QString(120, 'J'), QString(70, 'R')});
    Sql("UPDATE Clocks SET Notes = ? WHERE Reference = 'CLK1'", {QString(90, 'S')});
    ASSERT_TRUE(Update(true));
    EXPECT_EQ(Checked(), "");
    EXPECT_EQ(Sqlite("SELECT length(SongTitle), length(Category), length(Media) FROM Songs WHERE SongNumber = 1"),
              "50|50|50");
    EXPECT_EQ(Sqlite("SELECT length(JingleTitle), length(RecordingNumber) FROM Jingles WHERE JingleNumber = 10"),
              "50|50");
    // The second reader does not look at Schedule, so the cut of the 90-character clock notes to
    // 50 is checked here.
    EXPECT_EQ(Sqlite("SELECT length(ShowTitle) FROM Schedule WHERE HourNumber = 0"), "50");
}

// When a station column reports no size, the copy must still limit its text: titles and artists to
// 254 characters, categories to 250. The 300-character texts exceed both limits, so each cut is
// visible.
TEST_F(clsBelvorav2InformationTest, TheFallbackLengthsOfColumnsWithoutASize)
{
    Sql("UPDATE SongTitles SET ItemTitle = ? WHERE TitleNumber = 1001", {QString(300, 'T')});
    Sql("UPDATE Artists SET ArtistName = ? WHERE ArtistNumber = 2001", {QString(300, 'A')});
    Sql("UPDATE SongCategories SET Description = ? WHERE ItemNumber = 3", {QString(300, 'C')});
    // A station whose title and category columns have no size of their own, and which has the
    // column CartNumber.
    ASSERT_TRUE(adapter.BeginUpdate());
    {
        // The database belongs to the adapter's open update, so the pointer is used only before
        // FinishUpdate.
        jet::Database* db = adapter.StationDatabase();
        if (db->TableExists("Songs"))
            db->DeleteTable("Songs");
        // The replacement table needs the other columns the copy writes too, because a missing one
        // makes the row fail, as the last test shows.
        TableDefinition t(QStringLiteral("Songs"));
        t.AddField("SongNumber", jet::dbLong);
        for (const char* name : {"Media", "AlbumTitle", "HDReference", "Gender", "SongType", "Styles",
                                 "RecordingNumber", "RecordLabel", "Composer", "Publisher", "Promoter"})
            t.AddField(name, jet::dbText, 50);
        // Memo columns carry no length, which is what brings the fallback limits into play.
        t.AddField("SongTitle", jet::dbMemo);
        t.AddField("Category", jet::dbMemo);
        // Adds Artist1 to Artist3 in one call.
        t.AddFieldRun("Artist", 1, 3, jet::dbMemo);
        for (const char* name : {"OtherArtists", "SongNotes", "WebNotes", "OtherLocations"})
            t.AddField(name, jet::dbMemo);
        t.AddFieldRun("HourRestrictions", 1, 7, jet::dbText, 24);
        for (const char* name : {"ItemNumber", "TrackNumber", "BPM", "Year", "EndingType"})
            t.AddField(name, jet::dbLong);
        for (const char* name : {"Length", "IntroStart", "IntroEnd", "Extro"})
            t.AddField(name, jet::dbSingle);
        t.AddField("CartNumber", jet::dbLong);
        t.AddIndex("Main", {"SongNumber"});
        ASSERT_EQ(ValidateTableFromDefinition(*db, t), 0);
    }
    // Checked with EXPECT, so that a failure still goes on to FinishUpdate before the station is
    // read.
    EXPECT_TRUE(adapter.UpdateSVInformation(true));
    adapter.FinishUpdate();
    EXPECT_EQ(Sqlite("SELECT length(SongTitle), length(Artist1), length(Category) FROM Songs WHERE SongNumber = 1"),
              "254|254|250");
    // The station column CartNumber, where there is one, gets the reference's number.
    EXPECT_EQ(Sqlite("SELECT SongNumber, CartNumber, HDReference FROM Songs ORDER BY SongNumber"),
              "1|123|00123\n2|7|7\n3|0|");
}

// A grid is one text with 8 characters for each hour, so hour h starts at position h * 8 and a
// week takes 1344 characters.
TEST_F(clsBelvorav2InformationTest, TheGridFromItsSetting)
{
    struct Case {
        const char* name;
        QVariant setting;
        QString grid;
        QString hours; // HourNumber|HourReference of hours 0, 1 and 167
    };
    // The 1336 spaces leave hours 0 to 166 blank and put LAST at hour 167. The X characters start
    // at position 1344, past the week, and must not produce rows.
    const QString longGrid = QString(167 * 8, ' ') + "LAST    " + QString(600, 'X');
    // The order matters: the second case fills hour 167 with LAST, and the short grid after it
    // must blank that hour again. Its "  CLK2  " fills one 8-character slot and is trimmed to
    // CLK2.
    const Case cases[] = {
        {"no such grid", "other", "", "0|\n1|\n167|"},
        {"the named grid, cut to the week", "other", longGrid, "0|\n1|\n167|LAST"},
        {"a short grid is padded", "other", "  CLK2  ", "0|CLK2\n1|\n167|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql("DELETE FROM ClockAssignments WHERE Reference = 'other'");
        // An empty grid text stands for no row at all, so the setting then names a grid that does
        // not exist.
        if (!c.grid.isEmpty())
            Sql("INSERT INTO ClockAssignments (Reference, Description, Assignments1) VALUES ('other', 'Other', ?)",
                {c.grid});
        // The setting holds the Reference of the ClockAssignments row to use. The other tests
        // leave it alone and get the grid "main".
        DAO_DatabaseFunctions::SaveDatabaseSetting(ProgramDatabase()->tbSVSettings, "Schedule.DefaultAssignmentGrid",
                                                   c.setting, QString(), true);
        ASSERT_TRUE(Update(true));
        EXPECT_EQ(Sqlite("SELECT HourNumber, HourReference FROM Schedule WHERE HourNumber IN (0, 1, 167) ORDER BY "
                         "HourNumber"),
                  c.hours);
        // The station has a row for each hour of the week even when the grid is short or not
        // found.
        EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Schedule WHERE HourNumber BETWEEN 0 AND 167"), "168");
    }
}

// Makes the first song row impossible to write and checks what is left behind: a false result, one
// dialog, a new stamp and no song rows.
TEST_F(clsBelvorav2InformationTest, AFailedRowEndsTheCopyWithItsReportAfterTheStamp)
{
    // A station Songs table without a column the copy writes (made inside the update, after the
    // station's tables were checked).
    ASSERT_TRUE(adapter.BeginUpdate());
    {
        jet::Database* db = adapter.StationDatabase();
        if (db->TableExists("Songs"))
            db->DeleteTable("Songs");
        // Only the key column exists, so the copy fails as soon as it writes any other song
        // column.
        TableDefinition t(QStringLiteral("Songs"));
        t.AddField("SongNumber", jet::dbLong);
        t.AddIndex("Main", {"SongNumber"});
        ASSERT_EQ(ValidateTableFromDefinition(*db, t), 0);
        // With the old stamp gone, a stamp found afterwards can only come from the failed run.
        db->Execute("DELETE FROM Settings WHERE Item = 'SchedulerInfoLastUpdated'");
    }
    EXPECT_FALSE(adapter.UpdateSVInformation(true));
    adapter.FinishUpdate();
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    // One failure must give one report, not one for each of the three songs.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("updating the station information")) << shown[0].text.toStdString();
    // The stamp is present although the copy failed, which shows that it does not depend on the
    // rows succeeding.
    EXPECT_TRUE(clsSVDatabase::ReadStampText(Stamp()).has_value());
    // The failed song must not leave a row behind that holds only its number.
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM Songs"), "0");
}

} // namespace
