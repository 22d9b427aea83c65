/*
 * Tests the two sides of clsSimian1: the catalogue it reads from the Audio1 table of an audio
 * database, and the day log it writes as text. The catalogue tests build a small database, point
 * the audio settings at it, open it and then look items up or walk through them. The log tests
 * fill the station's tables, open an update and the catalogue, send a day log and check the file,
 * both as raw lines and through a second reader. Settings have to be in place before the catalogue
 * or an update is opened.
 */
#include "app/playout/clsSimian1.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/playout/frmPlayoutSystem.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"

#include "tests/app/playout/PlayoutAdapterTestSupport.h"
#include "tests/app/playout/PlayoutScripts.h"
#include "tests/app/playout/TextLogTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace textlogtest;

// One row of Simian's Audio1 table, its values in the order of kAudioColumns; a Null column is an
// invalid QVariant, and columns left off the end are Null.
using AudioRow = QVariantList;
// The position of a name here is the position of its value in an AudioRow. A column added in the
// middle shifts the values of every row written below, and the table built in WriteAudioDatabase
// needs a field for each name.
const char* const kAudioColumns[] = {"Filename",  "LongFileName", "Description", "Advertiser", "Length",    "Intro",
                                     "HookStart", "HookEnd",      "SecTone",     "StartDate",  "StartTime", "EndDate",
                                     "EndTime",   "Composer",     "Publisher",   "Year",       "URL"};

// Builds an audio database holding Audio1 in the layer's own format.
void WriteAudioDatabase(const QString& path, const std::vector<AudioRow>& rows, bool withFilename = true)
{
    // An earlier file under this path goes first, so that the table holds the given rows and no
    // others.
    QFile::remove(path);
    jet::DatabasePtr db = jet::CreateDatabase(path);
    jet::TableDef table;
    table.Name = QStringLiteral("Audio1");
    // Leaving the field out gives a table that exists but lacks its key column, one of the ways in
    // which a catalogue cannot be opened.
    if (withFilename)
        table.Fields << jet::MakeField("Filename", jet::dbText, 128);
    table.Fields << jet::MakeField("LongFileName", jet::dbText, 255) << jet::MakeField("Description", jet::dbText, 100)
                 << jet::MakeField("Advertiser", jet::dbText, 100) << jet::MakeField("Length", jet::dbText, 20)
                 << jet::MakeField("Intro", jet::dbLong) << jet::MakeField("HookStart", jet::dbLong)
                 << jet::MakeField("HookEnd", jet::dbLong) << jet::MakeField("SecTone", jet::dbText, 20)
                 << jet::MakeField("StartDate", jet::dbText, 20) << jet::MakeField("StartTime", jet::dbText, 10)
                 << jet::MakeField("EndDate", jet::dbText, 20) << jet::MakeField("EndTime", jet::dbText, 10)
                 << jet::MakeField("Composer", jet::dbText, 50) << jet::MakeField("Publisher", jet::dbText, 50)
                 << jet::MakeField("Year", jet::dbText, 10) << jet::MakeField("URL", jet::dbText, 100);
    // A Jet text field refuses an empty string unless this is set, and some rows, such as
    // NODATE.WAV, store one to tell it apart from Null.
    for (jet::Field& f : table.Fields)
        f.AllowZeroLength = true;
    db->CreateTable(table);
    jet::RecordsetPtr rs = db->OpenTable(QStringLiteral("Audio1"));
    for (const AudioRow& r : rows) {
        rs->AddNew();
        // Without the Filename field the walk starts at the second column, so the first value of
        // the row is skipped and not written to the wrong field. It ends at the shorter of the row
        // and the column list.
        for (int c = withFilename ? 0 : 1; c < int(std::size(kAudioColumns)) && c < r.size(); ++c) {
            // A field that is never set stays Null in the new row, which is how an invalid
            // QVariant becomes Null.
            if (r[c].isValid())
                rs->SetValue(QString::fromLatin1(kAudioColumns[c]), r[c]);
        }
        // The row begun by AddNew is stored only here.
        rs->Update();
    }
    rs->Close();
    db->Close();
}

QString audioSettings(const QString& path)
{
    return QStringLiteral("AudioConfigPath=\"%1\"").arg(path);
}

class clsSimian1CatalogueTest : public svtest::StationTest {
protected:
    QString databasePath() const { return testsupport::TestPath(QStringLiteral("audio.mdb")); }
    // Writes the rows, then points the adapter at the file and opens it; the file has to exist
    // before CatalogueOpen. A failed ASSERT leaves only this helper, and the calling test runs on.
    void open(const std::vector<AudioRow>& rows)
    {
        WriteAudioDatabase(databasePath(), rows);
        adapter.SetAudioSettings(audioSettings(databasePath()));
        EXPECT_FALSE(adapter.AudioInitialise()); // False on every path
        ASSERT_TRUE(adapter.CatalogueOpen());
    }
    clsSimian1 adapter;
};

} // namespace

TEST(clsSimian1, IdentityCapabilitiesAndDefaults)
{
    clsSimian1 adapter;
    EXPECT_EQ(adapter.Description(), "C:\\bsi32\\import\\");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Suffix"), ".LOG");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Format"), "MMDDYY");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "PurgePlayoutLogsDays"), "5");
    // The default settings have no Prefix, and a name that is not there reads as an empty string.
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Prefix"), "");
    EXPECT_EQ(PlayoutSetting(adapter.AudioSettings(), "AudioConfigPath"), "C:\\bsi32\\audio.mdb");
    EXPECT_EQ(adapter.AudioConfigurationPathExplanation(),
              "This is the location of the Simian database on your system - this is usually just "
              "\"C:\\bsi32\\audio.mdb\"");
    // Goes through all kinds from 0 to 99, so that a caption given to any kind but 2 is noticed.
    for (int16_t kind = 0; kind <= 99; ++kind) {
        EXPECT_EQ(adapter.ClockEntryShortCaption(kind), kind == 2 ? "Cut" : "") << kind;
        EXPECT_EQ(adapter.ClockEntryLongCaption(kind), kind == 2 ? "Audio" : "") << kind;
    }
    EXPECT_EQ(adapter.GetFirstEmptyHardDiskReference("A"), "");
    EXPECT_TRUE(adapter.IsHardDiskReferenceValid("x"));
    EXPECT_FALSE(adapter.IsHardDiskReferenceValid(""));
    // No order is tested: any valid reference lies in any range with valid bounds.
    EXPECT_TRUE(adapter.IsHardDiskReferenceInRange("Z.WAV", "A.WAV", "B.WAV"));
    EXPECT_FALSE(adapter.IsHardDiskReferenceInRange("", "A.WAV", "B.WAV"));
    EXPECT_FALSE(adapter.IsHardDiskReferenceInRange("Z.WAV", "", "B.WAV"));
    EXPECT_FALSE(adapter.IsHardDiskReferenceInRange("Z.WAV", "A.WAV", ""));
    // The list holds one empty string; it is not an empty list.
    EXPECT_EQ(adapter.GetChainReferences(), QStringList{""});
    EXPECT_FALSE(adapter.UpdateSVInformation(true));
    QString mask(168, 'Y');
    EXPECT_FALSE(adapter.GetPlayLogs(40000, 40001, mask));
    EXPECT_FALSE(adapter.LogRemoveFromPlayout(40000, 40001, mask));
    // Both calls above took the mask and returned false, and neither may have changed it.
    EXPECT_EQ(mask, QString(168, 'Y'));

    // Copies start from the defaults and keep every settings string as given.
    adapter.SetLogSettings("Path=\"/x\" Other=1");
    // The copy is made after the log settings were changed, yet its description is the default,
    // and the source keeps its own changed string.
    const std::shared_ptr<iPlayoutSystem> copy = adapter.EmptyCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ShortName(), "Simian1");
    EXPECT_EQ(copy->Description(), "C:\\bsi32\\import\\");
    EXPECT_EQ(adapter.LogSettings(), "Path=\"/x\" Other=1");
    adapter.SetPlayLogAdvancedSettings("kept");
    EXPECT_EQ(adapter.PlayLogAdvancedSettings(), "kept");
}

TEST(clsSimian1, IsTheLastRegisteredAdapterClass)
{
    const std::vector<PlayoutAdapterClass> classes = ProgramPlayoutAdapterClasses();
    ASSERT_FALSE(classes.empty());
    // Each class entry is a function; calling it gives a record whose Prototype is a ready
    // adapter.
    const std::shared_ptr<iPlayoutSystem> last = classes.back()().Prototype;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ShortName(), "Simian1");
    // New adapters come from the prototype's EmptyCopy, so the copy has to be a clsSimian1 as
    // well.
    EXPECT_NE(std::dynamic_pointer_cast<clsSimian1>(last->EmptyCopy()), nullptr);
}

TEST_F(clsSimian1CatalogueTest, AnUnreachableCatalogueStaysClosedWithoutAMessage)
{
    const QString junk = testsupport::TestPath("junk.mdb");
    dbtest::WriteAll(junk, QByteArray("this is no database at all"));
    const QString noName = testsupport::TestPath("noname.mdb");
    // The first value belongs to the missing Filename column and is skipped; "x" goes into
    // LongFileName.
    WriteAudioDatabase(noName, {AudioRow{QVariant(), "x"}}, false);
    const QString northwind = testsupport::JetFixtures() + QStringLiteral("/jet4-northwind.mdb");
    struct Case {
        const char* what;
        QString settings;
    } cases[] = {
        {"no path", QString()},
        {"empty path", audioSettings("")},
        {"missing file", audioSettings(testsupport::TestPath("missing.mdb"))},
        {"a folder", audioSettings(testsupport::TestPath(""))},
        {"no database", audioSettings(junk)},
        {"Audio1 without Filename", audioSettings(noName)},
        {"a Jet file without Audio1", audioSettings(northwind)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The word Jet in the case's label picks the one case that needs the sample file. A
        // missing sample would also leave the catalogue closed, and the case would pass without
        // testing a database that lacks Audio1, so it is reported as a failure instead.
        if (QString(c.what).contains("Jet") && !QFile::exists(northwind)) {
            ADD_FAILURE() << "the public Jet sample is missing: " << northwind.toStdString();
            continue;
        }
        // A new adapter for each case, so that nothing is carried over from the case before.
        clsSimian1 adapter;
        adapter.SetAudioSettings(c.settings);
        EXPECT_FALSE(adapter.AudioInitialise());
        adaptertest::ExpectCatalogueClosed(adapter, "A.WAV", "Z");
    }
}

TEST_F(clsSimian1CatalogueTest, WalksForwardAndBackInFileNameOrder)
{
    // The rows are stored out of order, with one Null name and one name twice. The walk sees
    // A.WAV, b.wav and C.WAV: case does not count in the order, and the Null row is never met.
    open({AudioRow{"C.WAV"}, AudioRow{"A.WAV"}, AudioRow{"b.wav"}, AudioRow{QVariant()}, AudioRow{"A.WAV", "second"}});
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "A.WAV");
    // The start need not be a stored name: B gives the first name at or after it.
    EXPECT_EQ(adapter.GetFirstUsedHardDiskReference("B"), "b.wav");
    // The second A.WAV row is passed over, because next means a greater name and not the next row.
    EXPECT_EQ(adapter.GetNextHardDiskReference("A.WAV"), "b.wav");
    EXPECT_EQ(adapter.GetNextHardDiskReference("C.WAV"), "");
    EXPECT_EQ(adapter.GetLastHardDiskReference(""), "C.WAV");
    EXPECT_EQ(adapter.GetLastHardDiskReference("B.WAV"), "b.wav");
    // The bound 0 sorts before all the names, so nothing lies at or below it.
    EXPECT_EQ(adapter.GetLastHardDiskReference("0"), "");
    ASSERT_NE(adapter.GetHardDiskItem("C.WAV", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("C.WAV"), "b.wav");
    // The previous reference does not hang on where an earlier walk stopped.
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "A.WAV");
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("C.WAV"), "b.wav");
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("A.WAV"), "");
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("ZZZ"), "C.WAV");
    // Of two rows with one name the first counts; case and trailing blanks do not matter.
    const auto item = adapter.GetHardDiskItem("a.wav" + QString(27, ' '), hitNonSpecific, false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Reference, "A.WAV");
    // The other A.WAV row has "second" as its long file name, so an empty one shows that the first
    // row was read.
    EXPECT_EQ(item->AudioFileName, "");
    EXPECT_EQ(adapter.GetHardDiskItem("D.WAV", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetHardDiskItem("", hitNonSpecific, false), nullptr);
}

TEST_F(clsSimian1CatalogueTest, ReferencesHoldingQuotesAndBlanksAreFoundAsTheyStand)
{
    const QStringList names{"Say \"Hi\".wav", "it's.wav", "a b.wav", "x' OR '1'='1", "100%_*.wav"};
    std::vector<AudioRow> rows;
    // Each row has a path made from its own name, so finding the wrong row would show in
    // AudioFileName.
    for (const QString& n : names)
        rows.push_back(AudioRow{n, "/audio/" + n});
    open(rows);
    for (const QString& n : names) {
        SCOPED_TRACE(n.toStdString());
        const auto item = adapter.GetHardDiskItem(n, hitNonSpecific, false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Reference, n);
        EXPECT_EQ(item->AudioFileName, "/audio/" + n);
    }
    // Part of a name finds nothing, and the percent sign in the next line is a plain character,
    // not a pattern that would match 100%_*.wav.
    EXPECT_EQ(adapter.GetHardDiskItem("x'", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetHardDiskItem("100%", hitNonSpecific, false), nullptr);
}

TEST_F(clsSimian1CatalogueTest, ItemsAreFilledColumnByColumn)
{
    open({
        AudioRow{"FULL.WAV", "C:\\audio\\full.wav", "  A Title ", " The Artist", "00:03:00.00", 1500, 2000, 9000,
                 "2500", "2004-03-15", "06:30", "2004-12-31", "23:59", "Comp", "Pub", "1999", "http://x"},
        AudioRow{"NULLS.WAV"},
        AudioRow{"JUNK.WAV",
                 {},
                 {},
                 {},
                 "junk",
                 0,
                 {},
                 {},
                 "abc",
                 "2004-13-45",
                 "06:30",
                 "15/03/2004",
                 "10:00",
                 "",
                 "",
                 "nineteen"},
        AudioRow{"HUGE.WAV", {}, {}, {}, "00:01:00.00", {}, {}, {}, "2E400", {}, {}, {}, {}, "Comp", {}, "1E999"},
        AudioRow{"NODATE.WAV", {}, {}, {}, "00:00:10.505", {}, {}, {}, {}, "", "06:30", "  ", "07:00", {}, {}, "99999"},
    });
    const auto full = adapter.GetHardDiskItem("FULL.WAV", hitNonSpecific, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->BackColour, 16761024);
    // The top bit of this value is set, so it is compared as an unsigned number.
    EXPECT_EQ(uint32_t(full->TextColour), 0x80000012u);
    EXPECT_EQ(full->AudioFileName, "C:\\audio\\full.wav");
    EXPECT_EQ(full->Description(1), "A Title");
    EXPECT_EQ(full->Description(2), "The Artist");
    EXPECT_FLOAT_EQ(full->TotalLength, 180);
    EXPECT_FLOAT_EQ(full->AudioStart, 0);
    EXPECT_FLOAT_EQ(full->AudioEnd, 180);
    // SecTone counts milliseconds back from the end: 180 seconds less 2.5 gives 177.5.
    EXPECT_FLOAT_EQ(full->Extro, 177.5f);
    // Intro is in milliseconds too and goes into IntroStart; IntroEnd stays 0.
    EXPECT_FLOAT_EQ(full->IntroStart, 1.5f);
    EXPECT_FLOAT_EQ(full->HookStart, 2);
    EXPECT_FLOAT_EQ(full->HookEnd, 9);
    EXPECT_FLOAT_EQ(full->IntroEnd, 0);
    // Dates are days counted from 30 December 1899, and times are seconds of the day: 06:30 is 6.5
    // times 3600, or 23400.
    EXPECT_EQ(full->AirStartDate, 38061);
    EXPECT_FLOAT_EQ(full->AirStartTime, 23400);
    EXPECT_EQ(full->AirEndDate, 38352);
    EXPECT_FLOAT_EQ(full->AirEndTime, 86340);
    EXPECT_EQ(full->CopyrightComposer, "Comp");
    EXPECT_EQ(full->CopyrightPublisher, "Pub");
    EXPECT_EQ(full->Year, 1999);
    EXPECT_EQ(full->URL, "http://x");
    EXPECT_EQ(int(full->ItemType), 0);
    // FullInfo stays false although the last argument of the lookup was true.
    EXPECT_FALSE(full->FullInfo);

    const auto nulls = adapter.GetHardDiskItem("NULLS.WAV", hitNonSpecific, false);
    ASSERT_NE(nulls, nullptr);
    EXPECT_FLOAT_EQ(nulls->TotalLength, 0);
    EXPECT_FLOAT_EQ(nulls->AudioEnd, 0);
    // With neither a length nor a SecTone there is nothing to count back from, so Extro stays 0
    // and does not turn negative.
    EXPECT_FLOAT_EQ(nulls->Extro, 0);
    EXPECT_EQ(nulls->AirStartDate, 0);
    EXPECT_EQ(nulls->Description(1), "");
    EXPECT_EQ(nulls->Year, 0);

    // Junk leaves its property alone and never stops the item.
    const auto junk = adapter.GetHardDiskItem("JUNK.WAV", hitNonSpecific, false);
    ASSERT_NE(junk, nullptr);
    EXPECT_FLOAT_EQ(junk->IntroStart, 0); // an Intro of 0 means none
    EXPECT_FLOAT_EQ(junk->Extro, 0);      // a SecTone of no number means none
    EXPECT_EQ(junk->AirStartDate, 0);     // month 13 names no date
    // The stored time 06:30 can be read, but without a valid date it is not taken over.
    EXPECT_FLOAT_EQ(junk->AirStartTime, 0);
    EXPECT_EQ(junk->AirEndDate, 0); // not in the year-month-day layout
    EXPECT_EQ(junk->Year, 0);

    // Numbers too large for a Double hold none.
    const auto huge = adapter.GetHardDiskItem("HUGE.WAV", hitNonSpecific, false);
    ASSERT_NE(huge, nullptr);
    // The length of one minute is valid here, so 0 comes from the SecTone alone: 2E400 is beyond
    // the largest Double, about 1.8E308.
    EXPECT_FLOAT_EQ(huge->Extro, 0);
    EXPECT_EQ(huge->Year, 0);
    EXPECT_EQ(huge->CopyrightComposer, "Comp");

    // A third decimal is not read; an empty date sets no time; a year beyond 16 bits is left out.
    const auto noDate = adapter.GetHardDiskItem("NODATE.WAV", hitNonSpecific, false);
    ASSERT_NE(noDate, nullptr);
    // 00:00:10.505 is read as 10.50 seconds.
    EXPECT_FLOAT_EQ(noDate->TotalLength, 10.5f);
    EXPECT_EQ(noDate->AirStartDate, 0);
    EXPECT_FLOAT_EQ(noDate->AirStartTime, 0);
    EXPECT_EQ(noDate->AirEndDate, 0);
    EXPECT_FLOAT_EQ(noDate->AirEndTime, 0);
    EXPECT_EQ(noDate->Year, 0);
}

// The same row is asked for under each type. A song takes Description as title and Advertiser as
// artist; a link keeps the title but puts Advertiser into its first description; the rest, the
// unknown type 77 among them, fill the two descriptions in order.
TEST_F(clsSimian1CatalogueTest, TheKindOfItemChoosesWhereTheTextsGo)
{
    open({AudioRow{"T.WAV", {}, "Desc", "Adv"}});
    struct Case {
        enHDItemType type;
        QString title, artist1, description1, description2;
    } cases[] = {
        {hitSong, "Desc", "Adv", "", ""},          {hitLink, "Desc", "", "Adv", ""},
        {hitAdvert, "", "", "Desc", "Adv"},        {hitNonSpecific, "", "", "Desc", "Adv"},
        {enHDItemType(77), "", "", "Desc", "Adv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        const auto item = adapter.GetHardDiskItem("T.WAV", c.type, false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemTitle, c.title);
        EXPECT_EQ(item->ArtistName(1), c.artist1);
        EXPECT_EQ(item->Description(1), c.description1);
        EXPECT_EQ(item->Description(2), c.description2);
    }
}

namespace {

// The opening shared by the lines that are compared as whole text, the hour headers excepted: a
// colon and blanks up to where the text begins.
const QString B = ":             ";

// The day log of 13 January 2004 as the second reader sees it.
QJsonArray readSimianLines(const QString& path)
{
    const QJsonObject read = playoutscripts::ReadFixedLines("simian", path);
    // The reader's complaints fail the test and print the whole reading, but the lines are still
    // returned, so the caller's own checks run too.
    EXPECT_EQ(read.value("errors").toArray(), QJsonArray()) << QJsonDocument(read).toJson().toStdString();
    return read.value("lines").toArray();
}

class clsSimian1LogTest : public AdapterStationTest<clsSimian1> {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // Song 1523 is complete. Song 1524 has no reference, no artist and a title number without
        // a row, so that fallbacks are used. Song 1525 has a reference of 140 characters and a
        // long title, so that cutting is seen.
        Sql("INSERT INTO Songs (ItemNumber, HDReference, TitleNumber, ArtistNumber1, EndingType) VALUES "
            "(1523, 'SONG1523.WAV', 10, 20, 2), (1524, NULL, 99, NULL, 1), (1525, ?, 11, 21, 1)",
            {QString(140, 'R')});
        Sql("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (10, 'Example Song Title'), (11, ?)",
            {QString("A Title Far Longer Than Thirty-Three\r\nCharacters")});
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (20, 'Example Artist'), (21, ?)",
            {QString::fromUtf8("Beyonc\u00e9\u2019s")});
        // Link 17 has all its texts and audio, link 18 nothing but its number, and link 19 a title
        // with a line break followed by what looks like a command code.
        Sql("INSERT INTO Links (ItemNumber, ItemTitle, OtherInformation, HDReference) VALUES "
            "(17, 'Station Ident', ?, 'J17.WAV'), (18, NULL, NULL, NULL), (19, ?, NULL, NULL)",
            {QString("Long\r\nversion"), QString("Two\r\n$C lines")});
        // The title of an hour is the note of a clock's entry 0. CLK1 also has an entry 1, whose
        // note must not be picked.
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes) VALUES ('CLK1', 0, 'Breakfast Clock'), "
            "('CLK1', 1, 'not the title'), ('CLK2', 0, ?), ('CLK3', 0, NULL)",
            {QString("Two\n$HS Lines")});
        const QString audio = testsupport::TestPath("audio.mdb");
        WriteAudioDatabase(audio, {AudioRow{"C1234.WAV", {}, "Cart Title", "Cart\r\nSecond", "00:00:30.00"},
                                   AudioRow{"NOLEN.WAV", {}, "Unused", "Unused"}});
        adapter.SetAudioSettings(audioSettings(audio));
        adapter.SetLogSettings(Settings("S", "mmddyy", ".LOG"));
        ASSERT_TRUE(adapter.BeginUpdate());
        // Cart lines take their title and second text from the catalogue, so it has to be open
        // before a log is sent.
        ASSERT_TRUE(adapter.CatalogueOpen());
    }

    // The prefix S, the date as month, day and year, and the suffix give the name for 13 January
    // 2004.
    QString dayFile() const { return OutPath("S011304.LOG"); }
};

} // namespace

TEST_F(clsSimian1LogTest, EachKindOfEntryGivesItsLine)
{
    const int h = 7;
    LogEntry command = Entry(kDay, h, 11, 0, "FADE");
    // The entries from the clock start down to the last kind give 17 lines: the hour header, its
    // automation line and 15 entries. Untimed breaks, the auto-hook, the deleted song and the
    // eight kinds at the end give none.
    WriteDayLog(kDay, {
                          HourStart(kDay, h, "CLK1", 2),
                          Entry(kDay, h, 1, 75),                        // absolute time 01:15.00
                          with(Entry(kDay, h, 7, 1523, "S1523"), 0),    // song that fades
                          with(Entry(kDay, h, 3, 17, "J17.WAV"), 1),    // link with audio
                          Entry(kDay, h, 3, 18, ""),                    // link without audio
                          Entry(kDay, h, 3, 19, "   "),                 // its title over two lines
                          Entry(kDay, h, 2, 0, "C1234.WAV"),            // cart in the catalogue
                          with(Entry(kDay, h, 2, 0, "NOTHERE.WAV"), 1), // cart not in it
                          Entry(kDay, h, 4, 0, "BRK0"),                 // untimed break: nothing
                          Entry(kDay, h, 4, -5, "BRK0"),                // nor a negative one
                          Entry(kDay, h, 4, 1230, "BRK1"),              // 20.5 minutes rounds up
                          with(Entry(kDay, h, 4, 1229, "BRK2"), 1),
                          Entry(kDay, h, 14, -60),           // split break, whatever its number
                          with(Entry(kDay, h, 5, 12), 0, 1), // hardware line 12 set
                          with(Entry(kDay, h, 5, 3), 0, 7),  // no action code
                          command,                           // command: all 32 characters
                          Entry(kDay, h, 21, 0, "x=1"),      // auto-hook: nothing
                          Entry(kDay, h, 7, 9999, "S9999"),  // deleted song: nothing
                          Entry(kDay, h, 7, 1524, "S1524"),  // no audio reference, title, artist
                          Entry(kDay, h, 7, 1525, "S1525"),  // everything too long
                          Entry(kDay, h, 0),
                          Entry(kDay, h, 9, 0, "SHOW"),
                          Entry(kDay, h, 12),
                          Entry(kDay, h, 13),
                          Entry(kDay, h, 71),
                          Entry(kDay, h, 97),
                          Entry(kDay, h, 99),
                          Entry(kDay, h, 200),
                      });
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, h), At(kDay, h, 59, 59), mask));
    const QStringList lines = ReadLines(dayFile());
    ASSERT_EQ(lines.size(), 17) << lines.join("|").toStdString();
    EXPECT_EQ(lines[0], "+13/01/2004 07:00 Breakfast Clock");
    EXPECT_EQ(lines[1], B + "$QA Automation");
    EXPECT_EQ(lines[2], B + "$T01:15.00 Absolute Time");
    // With no title, text or reference, the link's number stands in for its text.
    EXPECT_EQ(lines[5], B + "18");
    // The line break is taken out of the title, so its $C stays inside the text and cannot begin a
    // line.
    EXPECT_EQ(lines[6], B + "Two$C lines");
    // 1230 seconds are 20.5 minutes and round to 21. The text is filled up to 79 characters, so
    // that the mark stands in column 80.
    EXPECT_EQ(lines[9], (B + "BREAK XX:21 Advert Break").leftJustified(79, ' ') + "+");
    // 1229 seconds are just under 20.5 minutes and give 20. The 1 handed to with() turns the mark
    // into a minus.
    EXPECT_EQ(lines[10], (B + "BREAK XX:20 Advert Break").leftJustified(79, ' ') + "-");
    // A split break is written even with a negative number: -60 seconds give the minute -01. It
    // gets neither padding nor a mark.
    EXPECT_EQ(lines[11], B + "SPLIT XX:-01 Advert Break");
    EXPECT_EQ(lines[12], B + "$HS012 Hardware Command");
    // Without an action code the $H letters are left out, but the number still has three digits.
    EXPECT_EQ(lines[13], B + "003 Hardware Command");
    EXPECT_EQ(lines[14], B + "$C" + QString("FADE").leftJustified(32, ' '));

    // The audio lines, column by column, by the second reader.
    const QJsonArray read = readSimianLines(dayFile());
    ASSERT_EQ(read.size(), 17);
    struct Expected {
        int line;
        QString reference, title, second, ending, mark;
    };
    const Expected audio[] = {
        {3, "SONG1523.WAV", "Example Song Title", "Example Artist", "F", "+"},
        {4, "J17.WAV", "Station Ident", "Longversion", "E", "-"},
        {7, "C1234.WAV", "Cart Title", "CartSecond", "E", "+"},
        {8, "NOTHERE.WAV", "NOTHERE.WAV", "", "E", "-"},
        {15, "S1524", "1524", "", "E", "+"},
        {16, QString(128, 'R'), "A Title Far Longer Than Thirty-Th", QString::fromUtf8("Beyonc\u00e9\u2019s"), "E",
         "+"},
    };
    for (const Expected& x : audio) {
        SCOPED_TRACE(x.line);
        const QJsonObject line = read[x.line].toObject();
        EXPECT_EQ(line["form"].toString(), "audio");
        EXPECT_EQ(line["reference"].toString(), x.reference);
        EXPECT_EQ(line["title"].toString(), x.title);
        EXPECT_EQ(line["second"].toString(), x.second);
        EXPECT_EQ(line["ending"].toString(), x.ending);
        EXPECT_EQ(line["mark"].toString(), x.mark);
        // Short and overlong values alike end in lines of 202 characters, since each field is
        // filled up or cut to its width.
        EXPECT_EQ(lines[x.line].size(), 202);
    }
    EXPECT_EQ(read[0].toObject()["title"].toString(), "Breakfast Clock");
    EXPECT_EQ(read[9].toObject()["break_text"].toString(), "BREAK XX:21 Advert Break");
    // The letters of the artist are written in Windows-1252.
    EXPECT_TRUE(dbtest::ReadAll(dayFile()).contains(QByteArray("Beyonc\xE9\x92s")));
}

TEST_F(clsSimian1LogTest, HourHeadersAndAutomationLines)
{
    // The run-to-time flag decides first and gives $QR whatever the mode; without it only mode 2
    // gives a line, $QA. Hours 9 and 10 therefore have just their header.
    WriteDayLog(kDay, {
                          HourStart(kDay, 5, "CLK1", 2, 1), // runs to time, automation
                          HourStart(kDay, 6, "CLK2", 1, 1), // runs to time, live assist
                          HourStart(kDay, 7, "CLK1", 2),    // automation
                          HourStart(kDay, 8, "CLK3", 2),    // notes Null: empty title
                          HourStart(kDay, 9, "NOCLK", 1),   // no header row: the clock's name
                          HourStart(kDay, 10, "CLK1", 3),   // live assist, not to time
                      });
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 0), At(kDay, 23, 59, 59), mask));
    // A clock whose note is Null leaves the title empty but keeps the blank before it, whereas a
    // clock with no row at all shows its name. The line break in the CLK2 note is removed, so $HS
    // stays in the header.
    EXPECT_EQ(ReadLines(dayFile()), (QStringList{
                                        "+13/01/2004 05:00 Breakfast Clock",
                                        B + "$QR Automation - Run To Time",
                                        "+13/01/2004 06:00 Two$HS Lines",
                                        B + "$QR Automation - Run To Time",
                                        "+13/01/2004 07:00 Breakfast Clock",
                                        B + "$QA Automation",
                                        "+13/01/2004 08:00 ",
                                        B + "$QA Automation",
                                        "+13/01/2004 09:00 NOCLK",
                                        "+13/01/2004 10:00 Breakfast Clock",
                                    }));
    EXPECT_EQ(readSimianLines(dayFile()).size(), 10);
}

// A send of part of a day keeps the day's hours sent before in the file.
TEST_F(clsSimian1LogTest, APartialSendKeepsTheHoursSentBefore)
{
    WriteDayLog(kDay, {HourStart(kDay, 6, "CLK1"), Entry(kDay, 6, 2, 0, "C6.WAV"), HourStart(kDay, 7, "CLK1"),
                       Entry(kDay, 7, 2, 0, "C7.WAV"), HourStart(kDay, 8, "CLK1"), Entry(kDay, 8, 2, 0, "C8.WAV")});
    QString mask = AllHours();
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 6), At(kDay, 7, 59, 59), mask));
    // The test itself marks hours 6 and 7 as sent. The next send goes by these marks to know which
    // earlier hours belong in the file.
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 6 * 3600.0f}, {kDay, 7 * 3600.0f}, mask, 0, 5));
    const QByteArray sent = dbtest::ReadAll(dayFile());
    // Two hours, each with a header and one cart; the clocks are started without a mode, so no
    // automation line appears.
    ASSERT_EQ(ReadLines(dayFile()).size(), 4);

    // Hour 8 alone: hours 6 and 7 stay, in order.
    ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 8), At(kDay, 8, 59, 59), mask));
    // The hours sent before must come out the same byte for byte, with hour 8 after them.
    EXPECT_TRUE(dbtest::ReadAll(dayFile()).startsWith(sent));
    const QJsonArray read = readSimianLines(dayFile());
    ASSERT_EQ(read.size(), 6);
    EXPECT_EQ(read[4].toObject()["hour"].toString(), "08");
    EXPECT_EQ(read[5].toObject()["reference"].toString(), "C8.WAV");
    // The folder holds the day's file and nothing left over.
    EXPECT_EQ(dbtest::FolderEntries(outFolder), QStringList{"S011304.LOG"});
}

TEST_F(clsSimian1LogTest, RangesAndSettingsThatWriteNothing)
{
    WriteDayLog(kDay, {HourStart(kDay, 6, "CLK1"), Entry(kDay, 6, 2, 0, "C6.WAV")});
    QString mask = AllHours();
    // A range that ends before it starts.
    EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay, 7), At(kDay, 6), mask));
    // The range is checked by day as well as by hour: it starts on the day after its end.
    EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay + 1, 0), At(kDay, 23), mask));
    // A refused send leaves no file behind, not even an empty one.
    EXPECT_EQ(dbtest::FolderEntries(outFolder), QStringList());

    // File-name parts that are not file names are refused, naming the setting.
    struct Case {
        QString prefix, format, suffix, setting;
    } cases[] = {
        {"..\\..\\x", "mmddyy", ".LOG", "Prefix"},
        {"S", "mm/dd/yy", ".LOG", "Format"},
        {"S", "mmddyy", ".LOG\r\n", "Suffix"},
        {"S", "mmddyy", "/../../x", "Suffix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        // The update opened in SetUp is still running, so the send has to look at the settings as
        // they are now, not as they were when the update began.
        adapter.SetLogSettings(Settings(c.prefix, c.format, c.suffix));
        // Forgets the message boxes of the case before, so that the count of one below holds for
        // this case alone.
        answerer.Forget();
        QString all = AllHours();
        EXPECT_FALSE(adapter.LogSendToPlayout(At(kDay, 0), At(kDay, 23, 59, 59), all));
        ASSERT_EQ(answerer.BoxTexts().size(), 1);
        EXPECT_TRUE(answerer.BoxTexts().at(0).contains("the " + c.setting + " setting"))
            << answerer.BoxTexts().at(0).toStdString();
        EXPECT_EQ(dbtest::FolderEntries(outFolder), QStringList());
    }

    // An empty settings string: no update at all.
    adapter.FinishUpdate();
    adapter.SetLogSettings(QString());
    EXPECT_FALSE(adapter.BeginUpdate());
    EXPECT_EQ(adapter.ProgressWindow(), nullptr);
    // Called although no update has begun, as a caller that always finishes would do.
    adapter.FinishUpdate();
}

// The playout system dialog shapes its pages by the adapter's flags: file names for the logs, no
// play logs, and the path of the audio database with its explanation.
TEST_F(clsSimian1CatalogueTest, ThePlayoutSystemDialogShowsTheSimianPages)
{
    // The list of adapter classes is put into the program's state before the systems are
    // registered and the dialog is built.
    State().PlayoutAdapterClasses = ProgramPlayoutAdapterClasses();
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    frmPlayoutSystem dialog;
    dialog.SetNewSystem(true);
    dialog.SetPlayoutSystem(std::make_shared<clsSimian1>());
    EXPECT_EQ(dialog.comboPlayoutSystemTypes->currentText(), "BSI Simian v1.6");
    const QStringList shown = adaptertest::ShownParts(dialog);
    EXPECT_EQ(shown, QStringList({"fraOutputFilenames", "picNoPlayLogs", "fraAudioConfiguration"}));
    // The folder shown is the adapter's Description, since its default log settings are not where
    // this path was seen in the tests above.
    EXPECT_EQ(dialog.txtFilenamePath[0]->text(), "C:\\bsi32\\import\\");
    EXPECT_EQ(dialog.txtFilenameSuffix[0]->text(), ".LOG");
    EXPECT_EQ(dialog.comboFilenameFormat[0]->currentText(), "MMDDYY");
    EXPECT_EQ(dialog.txtAudioPath->text(), "C:\\bsi32\\audio.mdb");
    // Compared with the adapter's own text, so that a change of wording needs no change here.
    EXPECT_EQ(dialog.lblAudioPathExplanation->text(), clsSimian1().AudioConfigurationPathExplanation());
}

// Times and minutes written into colon lines: the absolute time within its hour (the minutes
// wrapping past the hour's end), the break minutes rounded with halves away from zero.
TEST_F(clsSimian1LogTest, TimesAndMinutesOfColonLines)
{
    struct Case {
        int32_t kind;
        double number;
        QString line;
    } cases[] = {
        {1, 0, "$T00:00.00 Absolute Time"},    {1, 75, "$T01:15.00 Absolute Time"},
        {1, 3675, "$T01:15.00 Absolute Time"}, {4, 29, "BREAK XX:00 Advert Break"},
        {4, 30, "BREAK XX:01 Advert Break"},   {4, 5970, "BREAK XX:100 Advert Break"},
        {14, 0, "SPLIT XX:00 Advert Break"},   {5, 1.5, "$HC002 Hardware Command"},
        {5, 1234, "$HC1234 Hardware Command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The clock NOCLK is started with no mode, so the hour gives only its header before the
        // line under test.
        WriteDayLog(kDay, {HourStart(kDay, 9, "NOCLK"), Entry(kDay, 9, c.kind, c.number)});
        QString mask = AllHours();
        ASSERT_TRUE(adapter.LogSendToPlayout(At(kDay, 9), At(kDay, 9, 59, 59), mask));
        const QStringList lines = ReadLines(dayFile());
        ASSERT_EQ(lines.size(), 2);
        // Only breaks of kind 4 are filled up to column 79 and given a mark; the other lines end
        // with their text.
        EXPECT_EQ(lines[1], c.kind == 4 ? (B + c.line).leftJustified(79, ' ') + "+" : B + c.line);
    }
}
