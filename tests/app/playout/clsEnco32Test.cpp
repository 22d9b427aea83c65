/*
 * Tests the clsEnco32 playout adapter: its default settings and captions, how it checks
 * references, and how it reads a cuts.dbf catalogue from disk. The catalogue fixture writes a
 * dBase table under a test folder, points the adapter at it through the AudioConfigPath setting,
 * then initialises and opens it. From there, cuts are fetched as hard disk items or walked in
 * order of number. Other tests build an adapter of their own to see what an unusable folder does,
 * how an update session holds the catalogue, and which parts of the setup dialog are shown.
 */
#include "app/playout/clsEnco32.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/playout/frmPlayoutSystem.h"
#include "classes/PlayoutAdapterClass.h"
#include "classes/clsHardDiskItem.h"
#include "platform/ui/Dialogs.h"

#include "tests/app/playout/LogWriterStation.h"
#include "tests/app/playout/PlayoutAdapterTestSupport.h"
#include "tests/app/playout/PlayoutScripts.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace playoutscripts;

// Describes one column for WriteDBaseTable. A length or decimals of 0 is left out of the object,
// so field("CUT", "C", 5) has no decimals key.
QJsonObject field(const char* name, const char* type, int length = 0, int decimals = 0)
{
    QJsonObject f{{"name", name}, {"type", type}};
    if (length)
        f["length"] = length;
    if (decimals)
        f["decimals"] = decimals;
    return f;
}

// The columns of Enco's cuts table as the fixtures write them.
QJsonArray cutFields(bool withArtist = true)
{
    // Values are matched to columns by position. Artist, when wanted, comes fifth, so a row has 14
    // values with it and 13 without.
    QJsonArray fields{field("CUT", "C", 5), field("LOCATION", "C", 40), field("EXT", "C", 3), field("TITLE", "C", 40)};
    if (withArtist)
        fields.append(field("ARTIST", "C", 40));
    // The two dates are character columns, so the fixtures can put words and impossible dates in
    // them. "delete 01/01/05" has 15 characters and fits the 16 of KILLDATE.
    const QJsonArray rest{field("OUTCUE", "C", 40),     field("AGENCY", "C", 40),       field("STARTTIME", "N", 8, 2),
                          field("ENDTIME", "N", 8, 2),  field("TOT_LENGTH", "N", 8, 2), field("SEGUESTART", "N", 8, 2),
                          field("SEGUELEN", "N", 8, 2), field("STARTDATE", "C", 10),    field("KILLDATE", "C", 16)};
    for (const auto& f : rest)
        fields.append(f);
    return fields;
}

// The catalogue of the tests (values in the order of cutFields with the Artist column).
QJsonArray cutRecords()
{
    // A default QJsonValue is JSON null and stands for a numeric field left empty, as against one
    // holding 0.
    const QJsonValue null;
    // The rows are not in order of cut number: 00010 stands after 00500, so a walk in file order
    // would give wrong neighbours. 00700 is flagged deleted and 00900 holds text in its numeric
    // columns. 00950 has to stay last, because open() shortens the last record of the table.
    return QJsonArray{
        QJsonArray{"00042", "D:\\AUDIO", "WAV", "  Blue Sky  ", "", "out cue", "C", 0, 175, 180.5, 170, 175,
                   "12/25/2005", "delete 01/01/05"},
        QJsonArray{"00100", "D:\\AUDIO", "MP2", "A", "B", "", "", 12, 180.5, 180.5, 170, 173, "13/01/2005", ""},
        QJsonArray{"00500", "E:\\CUTS", "WAV", "Five", "Art", "", "Ag", null, null, 200, null, 176, "", "06/30/2006"},
        QJsonObject{{"deleted", true},
                    {"values", QJsonArray{"00700", "X", "WAV", "Gone", "", "", "", 0, 0, 10, 0, 0, "", ""}}},
        QJsonArray{"00010", "D:\\AUDIO", "WAV", "Ten", "", "", "", 0, 0, 60, 0, 55, "", ""},
        QJsonObject{{"raw", QJsonArray{"00900", "D:\\AUDIO", "WAV", "Junk \"quoted\"", "", "", "", "x", "-", "abc",
                                       "1e", "..", "ab/cd/ef", "DELETE"}}},
        QJsonArray{"00950", "D:\\AUDIO", "WAV", "Cut short", "", "", "", 0, 0, 10, 0, 0, "", ""},
    };
}

// Gives each test a fresh adapter and a catalogue folder. open() has to run before a lookup
// through adapter, unless the test writes its own table and repeats the opening steps itself.
class EncoCatalogueTest : public svtest::StationTest {
protected:
    QString encoFolder() const { return testsupport::TestPath("enco"); }
    // Writes FILES/cuts.dbf (the last record cut short) and opens the catalogue.
    void open(const QJsonArray& fields, const QJsonArray& records, bool lastShort = true)
    {
        // The ASSERT macros return without a value, so this helper must stay void.
        ASSERT_TRUE(QDir().mkpath(encoFolder() + "/FILES"));
        QJsonObject description{{"fields", fields}, {"records", records}};
        if (lastShort)
            description["cut"] = 20;
        ASSERT_EQ(WriteDBaseTable(encoFolder() + "/FILES/cuts.dbf", description), "");
        // The path has to be set before AudioInitialise looks for the table; CatalogueOpen then
        // tells whether one was opened.
        adapter.SetAudioSettings(QString("AudioConfigPath=\"%1\"").arg(encoFolder()));
        adapter.AudioInitialise();
        ASSERT_TRUE(adapter.CatalogueOpen());
    }
    clsEnco32 adapter;
};

} // namespace

TEST(clsEnco32Identity, NamesFlagsDefaultsAndCaptions)
{
    // Nothing is set on this adapter, so the texts below are its defaults. They are compared as
    // whole strings: a setting that is added, renamed or moved shows up here.
    clsEnco32 enco;
    EXPECT_EQ(enco.LogSettings(), "Suffix=\".TXT\" Format=\"MMDDYY\" AllowAnySongToBeDropped=0 "
                                  "AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5");
    EXPECT_EQ(enco.PlayLogSettings(), "Prefix=\"DAD1\" Suffix=\".DOW\" Format=\"\"");
    EXPECT_EQ(enco.AudioSettings(), "AudioConfigPath=\"C:\\DAD\"");
    EXPECT_EQ(enco.AudioConfigurationPathExplanation(),
              "This is the location of your main Enco folder on your system - this is usually just \"C:\\DAD\"");
    EXPECT_EQ(enco.Reference(), 0);
    EXPECT_EQ(enco.GetTimeDescriptions(), (QStringList{"", "Hard", "Soft", "Backtime"}));
    // A list without names still holds one blank entry, as the chain and rotate lists do further
    // down.
    EXPECT_EQ(enco.GetCommandReferences(), QStringList{""});
    EXPECT_EQ(enco.GetFirstEmptyHardDiskReference("1"), "");
    QString mask(168, 'Y');
    // The adapter answers false when asked to take a log back, and must leave the caller's mask as
    // it was.
    EXPECT_FALSE(enco.LogRemoveFromPlayout(0, 1, mask));
    EXPECT_EQ(mask, QString(168, 'Y'));

    struct Case {
        int16_t kind;
        const char* shortCaption;
        const char* longCaption;
    };
    // The last three kinds have no caption here and must give an empty text, not that of a
    // neighbour: 12 stays blank although 11 is Exec.
    const Case cases[] = {{1, "Branch", "Branch"},
                          {2, "Cut", "Cut"},
                          {11, "Exec", "Exec"},
                          {51, "Rot.", "Rotate"},
                          {71, "Fill St", "AutoFill Start"},
                          {79, "Fill End", "AutoFill End"},
                          {91, "Chain", "Chain"},
                          {5, "", ""},
                          {12, "", ""},
                          {7, "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(enco.ClockEntryShortCaption(c.kind), c.shortCaption) << c.kind;
        EXPECT_EQ(enco.ClockEntryLongCaption(c.kind), c.longCaption) << c.kind;
    }
    auto copy = enco.EmptyCopy();
    EXPECT_EQ(copy->ShortName(), "Enco32");
    EXPECT_EQ(copy->LogSettings(), enco.LogSettings());
}

TEST(clsEnco32Identity, RegisteredBetweenDaletAndGeneric)
{
    QStringList names;
    for (const PlayoutAdapterClass& c : ProgramPlayoutAdapterClasses())
        names << c().ShortName;
    const qsizetype at = names.indexOf("Enco32");
    // indexOf gives -1 for a missing name, and names[at - 1] needs a position of at least 1, so
    // the test must stop here otherwise.
    ASSERT_GT(at, 0) << names.join(",").toStdString();
    EXPECT_EQ(names[at - 1], "Dalet5");
    EXPECT_EQ(names[at + 1], "Generic");
}

TEST(clsEnco32Identity, ReferencesAndRanges)
{
    clsEnco32 enco;
    struct Case {
        const char* reference;
        bool valid;
        const char* fiveDigits;
    };
    // A reference is read as the number at its start: "42abc" gives 42 and "x'; DROP" gives 0. It
    // is valid from 1 to 99999. FiveDigits pads without checking that range, so 100000 keeps its
    // six digits and -3 becomes -00003. A number too large to hold, 1e400, counts as 0.
    const Case cases[] = {{"", false, "00000"},     {"0", false, "00000"},        {"1", true, "00001"},
                          {"99999", true, "99999"}, {"100000", false, "100000"},  {"00042", true, "00042"},
                          {"42abc", true, "00042"}, {"  7", true, "00007"},       {"2.5", true, "00002"},
                          {"-3", false, "-00003"},  {"x'; DROP", false, "00000"}, {"1e400", false, "00000"}};
    for (const Case& c : cases) {
        EXPECT_EQ(enco.IsHardDiskReferenceValid(c.reference), c.valid) << c.reference;
        EXPECT_EQ(clsEnco32::FiveDigits(c.reference), c.fiveDigits) << c.reference;
    }
    struct Range {
        const char *reference, *from, *to;
        bool inRange;
    };
    // Both ends belong to the range, and numbers are compared, not texts, so "00015" lies between
    // 10 and 20. An end above 99999 makes the answer false even for a reference inside, as do ends
    // given the wrong way round. Reference 0 fails although it equals its lower end, since 0 is
    // not a valid cut.
    const Range ranges[] = {{"10", "10", "20", true},      {"20", "10", "20", true},  {"21", "10", "20", false},
                            {"10", "10", "100000", false}, {"15", "20", "10", false}, {"0", "0", "20", false},
                            {"00015", "10", "20", true}};
    for (const Range& r : ranges)
        EXPECT_EQ(enco.IsHardDiskReferenceInRange(r.reference, r.from, r.to), r.inRange)
            << r.reference << " " << r.from << " " << r.to;
}

TEST_F(EncoCatalogueTest, TheFixtureReadsBackWithDbfdump)
{
    open(cutFields(), cutRecords());
    QString error;
    // The table is read back with a separate tool, so that an error of the fixture writer is not
    // mistaken for one of the adapter.
    const QString dump = DbfDump(encoFolder() + "/FILES/cuts.dbf", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(dump.contains("00042")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Blue Sky")) << dump.toStdString();
}

TEST_F(EncoCatalogueTest, ACutBecomesAHardDiskItem)
{
    open(cutFields(), cutRecords());
    // The same cut by its five digits and by its number.
    for (const char* reference : {"00042", "42", " 42 ", "42.4"}) {
        // Blanks and the fraction are dropped, so all four forms find one cut. Reference and audio
        // file name then use the plain number, 42, without the leading zeros of the table.
        const auto item = adapter.GetHardDiskItem(reference, hitNonSpecific, false);
        ASSERT_NE(item, nullptr) << reference;
        EXPECT_EQ(item->Reference, "42");
        EXPECT_EQ(item->AudioFileName, "D:\\AUDIO\\42.WAV");
        EXPECT_EQ(item->Description(1), "Blue Sky");
        EXPECT_EQ(item->Description(2), "") << "a present but empty Artist does not fall back to OutCue";
        EXPECT_EQ(item->Description(3), "C");
        // Title, Artist and Agency are joined by blanks with empty parts left out: "Blue Sky" and
        // "C" here, "A" and "B" for cut 100.
        EXPECT_EQ(item->ItemTitle, "Blue Sky C");
        // An end time other than the total length is kept as a note: 175 seconds against 180.5
        // gives 02:55.00. The start time of 0 adds none.
        EXPECT_EQ(item->NotesRTF, "** EndTime=02:55.00 **\r\n");
        EXPECT_FLOAT_EQ(item->TotalLength, 180.5f);
        EXPECT_FLOAT_EQ(item->AudioEnd, 180.5f);
        EXPECT_FLOAT_EQ(item->Extro, 170.0f);
        // The gap from segue start to segue length decides the ending: 175 - 170 = 5 seconds is a
        // fade, the 3 seconds of cut 100 are not.
        EXPECT_EQ(item->EndType, cheFades);
        // Dates are day numbers counted from 30 December 1899. The table writes the month first,
        // so 12/25/2005 becomes 38711.
        EXPECT_EQ(item->AirStartDate, 38711);
        EXPECT_EQ(item->AirEndDate, 0) << "a kill date holding delete";
        EXPECT_EQ(item->BackColour, 0xFFC0C0);
        // The value has its top bit set, so it is compared as unsigned.
        EXPECT_EQ(uint32_t(item->TextColour), 0x80000012u);
        EXPECT_FLOAT_EQ(item->LoopStart, -1.0f);
    }
    // For a song the title stands alone and the other parts become artist names, Artist first and
    // Agency second. An empty Artist keeps its place; Agency does not move up.
    const auto song = adapter.GetHardDiskItem("42", hitSong, true);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->ItemTitle, "Blue Sky");
    EXPECT_EQ(song->ArtistName(1), "");
    EXPECT_EQ(song->ArtistName(2), "C");
    // A link takes the title alone: the Artist "B" of cut 100 reaches neither ArtistName(1) nor
    // Description(1).
    const auto link = adapter.GetHardDiskItem("100", hitLink, false);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->ItemTitle, "A");
    EXPECT_EQ(link->ArtistName(1), "");
    EXPECT_EQ(link->Description(1), "");

    // Three seconds more is not a fade; a start note; a month 13 is no date.
    const auto hundred = adapter.GetHardDiskItem("100", hitNonSpecific, false);
    ASSERT_NE(hundred, nullptr);
    EXPECT_EQ(hundred->ItemTitle, "A B");
    EXPECT_EQ(hundred->EndType, cheNonSpecific);
    // A segue start above 0 is the extro; the segue length of 173 is not used for it.
    EXPECT_FLOAT_EQ(hundred->Extro, 170.0f);
    // End time and total length are both 180.5 here, so the start alone gets a note.
    EXPECT_EQ(hundred->NotesRTF, "** StartTime=00:12.00 **\r\n");
    EXPECT_EQ(hundred->AirStartDate, 0);
    EXPECT_EQ(hundred->AudioFileName, "D:\\AUDIO\\100.MP2");

    // Empty fields count as 0: the segue length is the extro.
    const auto five = adapter.GetHardDiskItem("500", hitNonSpecific, false);
    ASSERT_NE(five, nullptr);
    EXPECT_FLOAT_EQ(five->Extro, 176.0f);
    // The empty end time differs from the total of 200 too, but 0 counts as no end time and gives
    // no note.
    EXPECT_EQ(five->NotesRTF, "");
    // A kill date without the word delete is kept as the end date: 30 June 2006 is day 38898.
    EXPECT_EQ(five->AirEndDate, 38898);

    // Junk numbers read as their leading number; a text with quotes stays a title.
    const auto junk = adapter.GetHardDiskItem("900", hitNonSpecific, false);
    ASSERT_NE(junk, nullptr);
    EXPECT_EQ(junk->ItemTitle, "Junk \"quoted\"");
    EXPECT_FLOAT_EQ(junk->TotalLength, 0.0f);
    EXPECT_FLOAT_EQ(junk->Extro, 0.0f);
    EXPECT_EQ(junk->AirStartDate, 0);

    // A deleted record, a short record, a missing cut and invalid references give no item.
    for (const char* reference : {"700", "950", "43", "0", "", "100000", "'", "\"00042\""})
        EXPECT_EQ(adapter.GetHardDiskItem(reference, hitNonSpecific, false), nullptr) << reference;
}

TEST_F(EncoCatalogueTest, WalksForwardAndBack)
{
    open(cutFields(), cutRecords());
    struct Case {
        const char* member;
        const char* argument;
        const char* answer;
    };
    // The cuts that take part are 00010, 00042, 00100, 00500 and 00900; the deleted and the short
    // record are passed over. First and last may answer with the argument itself, next and
    // previous may not. The argument need not be a cut: first from 43 gives 00100, last from 499
    // gives 00100 as well. Past either end the answer is blank.
    const Case cases[] = {
        {"first", "", "00010"},     {"first", "43", "00100"},
        {"first", "99999", ""},     {"used", "11", "00042"},
        {"last", "", "00900"},      {"last", "500", "00500"},
        {"last", "499", "00100"},   {"last", "5", ""},
        {"next", "00042", "00100"}, {"next", "00900", ""},
        {"next", "", "00010"},      {"previous", "00042", "00010"},
        {"previous", "00010", ""},  {"previous", "99999", "00900"},
        {"previous", "x", ""},
    };
    for (const Case& c : cases) {
        const QString member = c.member;
        // A member name not listed here falls through to the previous search, so a misspelt one
        // would run as that.
        const QString answer = member == "first"  ? adapter.GetFirstHardDiskReference(c.argument)
                               : member == "used" ? adapter.GetFirstUsedHardDiskReference(c.argument)
                               : member == "last" ? adapter.GetLastHardDiskReference(c.argument)
                               : member == "next" ? adapter.GetNextHardDiskReference(c.argument)
                                                  : adapter.GetPreviousHardDiskReference(c.argument);
        EXPECT_EQ(answer, c.answer) << c.member << "(" << c.argument << ")";
    }
    // The previous cut does not depend on where an earlier search ended.
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "00010");
    // The searches in between end at 00010 and at 00500, yet the answer must be 00100 both times.
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("00500"), "00100");
    ASSERT_NE(adapter.GetHardDiskItem("500", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("00500"), "00100");
}

TEST_F(EncoCatalogueTest, WithoutAnArtistColumnOutCueStandsIn)
{
    QJsonArray records;
    // Thirteen values, as there is no Artist: "out cue" is the OutCue and "Ag" the Agency.
    records.append(QJsonArray{"00042", "D:\\A", "WAV", "T", "out cue", "Ag", 0, 0, 10, 0, 0, "", ""});
    // The only record must stay whole, so the shortening is switched off.
    open(cutFields(false), records, false);
    const auto item = adapter.GetHardDiskItem("42", hitNonSpecific, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Description(2), "out cue");
    EXPECT_EQ(item->ItemTitle, "T out cue Ag");
    const auto song = adapter.GetHardDiskItem("42", hitSong, false);
    EXPECT_EQ(song->ArtistName(1), "out cue");
}

TEST_F(EncoCatalogueTest, ANumericCutColumnFromShapelibsTools)
{
    // dbfcreate and dbfadd make character and numeric fields only: Cut as a number.
    const QString folder = encoFolder() + "/files";
    // Folder and table differ in case from the FILES and cuts.dbf of open(), so on a
    // case-sensitive file system the adapter has to match the names itself.
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString table = folder + "/CUTS.DBF";
    QString error;
    // Each -n takes a name, a width and decimals, each -s a name and a width. The table has no
    // SegueStart, Location, Ext or Artist, so the adapter must cope with missing columns.
    playoutscripts::Run(
        "dbfcreate",
        {table, "-n", "Cut", "5", "0", "-s", "Title", "20", "-n", "Tot_Length", "8", "2", "-n", "SegueLen", "8", "2"},
        {}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // 42 is added before 7, and both are stored as numbers. The walk must still go from 00007 to
    // 00042, by value and in five digits.
    for (const QStringList& row :
         {QStringList{"42", "Forty two", "180.5", "175"}, QStringList{"7", "Seven", "5", "4"}}) {
        playoutscripts::Run("dbfadd", QStringList{table} + row, {}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    EXPECT_TRUE(DbfDump(table).contains("Forty two"));
    adapter.SetAudioSettings(QString("AudioConfigPath=\"%1\"").arg(encoFolder()));
    adapter.AudioInitialise();
    ASSERT_TRUE(adapter.CatalogueOpen()) << "the FILES folder and the table are found without regard to case";
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "00007");
    EXPECT_EQ(adapter.GetNextHardDiskReference("7"), "00042");
    const auto item = adapter.GetHardDiskItem("00042", hitNonSpecific, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ItemTitle, "Forty two");
    // A missing SegueStart column counts like an empty one, so the SegueLen of 175 becomes the
    // extro.
    EXPECT_FLOAT_EQ(item->Extro, 175.0f);
}

TEST_F(EncoCatalogueTest, ACatalogueOutOfReachStaysClosed)
{
    struct Case {
        const char* name;
        // Runs when the case has its turn in the loop: it makes the folders and returns settings
        // that point at them.
        std::function<QString()> prepare; // the AudioSettings
    };
    const QString root = testsupport::TestPath("closed");
    const Case cases[] = {
        {"no path", [] { return QString("AudioConfigPath=\"\""); }},
        {"no settings", [] { return QString(); }},
        {"no FILES folder",
         [&] {
             QDir().mkpath(root + "/a");
             return QString("AudioConfigPath=\"%1/a\"").arg(root);
         }},
        {"no dbf file",
         [&] {
             QDir().mkpath(root + "/b/FILES");
             dbtest::WriteAll(root + "/b/FILES/readme.txt", "x");
             return QString("AudioConfigPath=\"%1/b\"").arg(root);
         }},
        {"no cuts table",
         [&] {
             QDir().mkpath(root + "/c/FILES");
             // A readable table under another name must not be taken for the catalogue.
             EXPECT_EQ(WriteDBaseTable(root + "/c/FILES/other.dbf",
                                       QJsonObject{{"fields", QJsonArray{field("CUT", "C", 5)}},
                                                   {"records", QJsonArray{QJsonArray{"00001"}}}}),
                       "");
             return QString("AudioConfigPath=\"%1/c\"").arg(root);
         }},
        {"a cuts file that is no table",
         [&] {
             QDir().mkpath(root + "/d/FILES");
             // The name is right but the content is not, so finding the file must not be enough to
             // count as open.
             dbtest::WriteAll(root + "/d/FILES/cuts.dbf", "not a table at all");
             return QString("AudioConfigPath=\"%1/d\"").arg(root);
         }},
        {"a drive that is not mapped", [] { return QString("AudioConfigPath=\"Q:\\DAD\""); }},
    };
    // Collects message boxes. Its list must be empty at the end: a catalogue that cannot be opened
    // is reported by the return value, not by a box.
    testsupport::ScriptedAnswerer answerer;
    for (const Case& c : cases) {
        // A new adapter for each case, so that nothing is carried over from the one before.
        clsEnco32 enco;
        enco.SetAudioSettings(c.prepare());
        EXPECT_FALSE(enco.AudioInitialise()) << c.name;
        SCOPED_TRACE(c.name);
        adaptertest::ExpectCatalogueClosed(enco, "42", "99999");
    }
    EXPECT_TRUE(answerer.BoxTexts().isEmpty());
}

TEST_F(EncoCatalogueTest, PlaylistNamesForChainsAndRotates)
{
    clsEnco32 enco;
    enco.SetAudioSettings("AudioConfigPath=\"\"");
    EXPECT_EQ(enco.GetChainReferences(), QStringList{""});
    const QString folder = encoFolder() + "/Files/Playlist";
    // AudioInitialise is not called on this adapter; the path setting is enough for the playlist
    // names.
    enco.SetAudioSettings(QString("AudioConfigPath=\"%1\"").arg(encoFolder()));
    EXPECT_EQ(enco.GetRotateReferences(), QStringList{""}) << "no playlist folder";
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    dbtest::WriteAll(folder + "/MORNING.XML", "x");
    dbtest::WriteAll(folder + "/evening.txt", "x");
    dbtest::WriteAll(folder + "/NOEXT", "x");
    // Extensions are dropped, the folder "sub" is left out and the order ignores case; a plain
    // comparison would put MORNING before evening.
    EXPECT_EQ(enco.GetChainReferences(), (QStringList{"", "evening", "MORNING", "NOEXT"}));
    EXPECT_EQ(enco.GetRotateReferences(), enco.GetChainReferences());
}

TEST_F(EncoCatalogueTest, BeginUpdateOpensTheCatalogueOnce)
{
    open(cutFields(), cutRecords());
    // The test never initialises this second adapter, so its open catalogue can only come from
    // BeginUpdate.
    clsEnco32 enco;
    enco.SetAudioSettings(adapter.AudioSettings());
    enco.SetLogSettings("Suffix=\".TXT\"");
    ASSERT_TRUE(enco.BeginUpdate());
    EXPECT_TRUE(enco.CatalogueOpen());
    ASSERT_NE(enco.ProgressWindow(), nullptr);
    EXPECT_EQ(enco.ProgressWindow()->windowTitle(), "Sonavel to Playout - Enco DADpro 32");
    EXPECT_EQ(enco.ProgressWindow()->lblCurrentTask->text(), "Loading...");
    // The open catalogue is kept: a table removed later does not close it.
    QFile::remove(encoFolder() + "/FILES/cuts.dbf");
    enco.FinishUpdate();
    EXPECT_EQ(enco.ProgressWindow(), nullptr);
    // With the file gone, the lookup in this second session can succeed only through the catalogue
    // kept from the first.
    ASSERT_TRUE(enco.BeginUpdate());
    EXPECT_NE(enco.GetHardDiskItem("42", hitNonSpecific, false), nullptr);
    enco.FinishUpdate();
    // FinishUpdate must do no harm when no session is running.
    enco.FinishUpdate();

    clsEnco32 empty;
    empty.SetLogSettings("");
    // A BeginUpdate that fails must not leave a progress window behind.
    EXPECT_FALSE(empty.BeginUpdate());
    EXPECT_EQ(empty.ProgressWindow(), nullptr);
}

TEST(clsEnco32Identity, ThePlayoutSystemDialogShapesItsPagesByTheFlags)
{
    testsupport::ScriptedAnswerer answerer;
    // Enco32 becomes the sole adapter class. This has to happen before RegisterPlayoutSystems, so
    // that the lookup by "Enco32" below finds it.
    State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<clsEnco32>()};
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    frmPlayoutSystem dialog;
    dialog.SetNewSystem(true);
    dialog.SetPlayoutSystem(State().PlayoutSystemTypes.Item("Enco32")->EmptyCopy());
    const QStringList shown = adaptertest::ShownParts(dialog);
    // File names for the playlists and the as-played logs, Enco's folder for the catalogue.
    EXPECT_EQ(shown, QStringList({"fraOutputFilenames", "fraPlayLogFilenames", "fraAudioConfiguration"}));
    EXPECT_EQ(dialog.comboPlayoutSystemTypes->currentText(), "Enco DADpro 32");
    // Index 0 holds the playlist file names and index 1 the as-played ones: .TXT comes from
    // LogSettings, DAD1 from PlayLogSettings.
    EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), ".TXT");
    EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), "MMDDYY");
    EXPECT_EQ(dialog.txtFilenamePrefix[1]->text(), "DAD1");
    EXPECT_EQ(dialog.txtAudioPath->text(), "C:\\DAD");
}
