#include "app/playout/clsSimian1.h"
#include "app/playout/PlayoutAdapterClasses.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "classes/PlayoutAdapterClass.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"

#include "tests/app/playout/PlayoutScripts.h"
#include "tests/app/playout/TextLogTestSupport.h"

#include <QJsonArray>

#ifndef SONAVEL_JET_FIXTURES
#define SONAVEL_JET_FIXTURES ""
#endif

namespace {

using namespace textlogtest;

// One row of Simian's Audio1 table, its values in the order of kAudioColumns; a Null column is an
// invalid QVariant, and columns left off the end are Null.
using AudioRow = QVariantList;
const char* const kAudioColumns[] = {"Filename",  "LongFileName", "Description", "Advertiser", "Length",    "Intro",
                                     "HookStart", "HookEnd",      "SecTone",     "StartDate",  "StartTime", "EndDate",
                                     "EndTime",   "Composer",     "Publisher",   "Year",       "URL"};

// Builds an audio database holding Audio1 in the layer's own format.
void WriteAudioDatabase(const QString& path, const std::vector<AudioRow>& rows, bool withFilename = true)
{
    QFile::remove(path);
    jet::DatabasePtr db = jet::CreateDatabase(path);
    jet::TableDef table;
    table.Name = QStringLiteral("Audio1");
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
    for (jet::Field& f : table.Fields)
        f.AllowZeroLength = true;
    db->CreateTable(table);
    jet::RecordsetPtr rs = db->OpenTable(QStringLiteral("Audio1"));
    for (const AudioRow& r : rows) {
        rs->AddNew();
        for (int c = withFilename ? 0 : 1; c < int(std::size(kAudioColumns)) && c < r.size(); ++c) {
            if (r[c].isValid())
                rs->SetValue(QString::fromLatin1(kAudioColumns[c]), r[c]);
        }
        rs->Update();
    }
    rs->Close();
    db->Close();
}

QString audioSettings(const QString& path)
{
    return QStringLiteral("AudioConfigPath=\"%1\"").arg(path);
}

void expectClosed(clsSimian1& adapter)
{
    EXPECT_FALSE(adapter.CatalogueOpen());
    EXPECT_EQ(adapter.GetHardDiskItem("A.WAV", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetFirstUsedHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetNextHardDiskReference(""), "");
    EXPECT_EQ(adapter.GetPreviousHardDiskReference("Z"), "");
    EXPECT_EQ(adapter.GetLastHardDiskReference(""), "");
}

class clsSimian1CatalogueTest : public svtest::StationTest {
protected:
    QString databasePath() const { return testsupport::TestPath(QStringLiteral("audio.mdb")); }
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
    EXPECT_EQ(adapter.HumanName(), "BSI Simian v1.6");
    EXPECT_EQ(adapter.ShortName(), "Simian1");
    EXPECT_EQ(int(adapter.AudioFlags()), 16393);
    EXPECT_EQ(int(adapter.LogFlags()), 18432);
    EXPECT_EQ(int(adapter.PlayLogFlags()), 0);
    EXPECT_EQ(adapter.Description(), "C:\\bsi32\\import\\");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Suffix"), ".LOG");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Format"), "MMDDYY");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "PurgePlayoutLogsDays"), "5");
    EXPECT_EQ(PlayoutSetting(adapter.LogSettings(), "Prefix"), "");
    EXPECT_EQ(PlayoutSetting(adapter.AudioSettings(), "AudioConfigPath"), "C:\\bsi32\\audio.mdb");
    EXPECT_EQ(adapter.AudioConfigurationPathExplanation(),
              "This is the location of the Simian database on your system - this is usually just "
              "\"C:\\bsi32\\audio.mdb\"");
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
    EXPECT_EQ(adapter.GetChainReferences(), QStringList{""});
    EXPECT_FALSE(adapter.UpdateSVInformation(true));
    QString mask(168, 'Y');
    EXPECT_FALSE(adapter.GetPlayLogs(40000, 40001, mask));
    EXPECT_FALSE(adapter.LogRemoveFromPlayout(40000, 40001, mask));
    EXPECT_EQ(mask, QString(168, 'Y'));

    // Copies start from the defaults and keep every settings string as given.
    adapter.SetLogSettings("Path=\"/x\" Other=1");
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
    const std::shared_ptr<iPlayoutSystem> last = classes.back()().Prototype;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->ShortName(), "Simian1");
    EXPECT_NE(std::dynamic_pointer_cast<clsSimian1>(last->EmptyCopy()), nullptr);
}

TEST_F(clsSimian1CatalogueTest, AnUnreachableCatalogueStaysClosedWithoutAMessage)
{
    const QString junk = testsupport::TestPath("junk.mdb");
    dbtest::WriteAll(junk, QByteArray("this is no database at all"));
    const QString noName = testsupport::TestPath("noname.mdb");
    WriteAudioDatabase(noName, {AudioRow{QVariant(), "x"}}, false);
    const QString northwind = QStringLiteral(SONAVEL_JET_FIXTURES "/jet4-northwind.mdb");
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
        if (QString(c.what).contains("Jet") && !QFile::exists(northwind)) {
            ADD_FAILURE() << "the public Jet sample is missing: " << northwind.toStdString();
            continue;
        }
        clsSimian1 adapter;
        adapter.SetAudioSettings(c.settings);
        EXPECT_FALSE(adapter.AudioInitialise());
        expectClosed(adapter);
    }
}

TEST_F(clsSimian1CatalogueTest, WalksForwardAndBackInFileNameOrder)
{
    open({AudioRow{"C.WAV"}, AudioRow{"A.WAV"}, AudioRow{"b.wav"}, AudioRow{QVariant()}, AudioRow{"A.WAV", "second"}});
    EXPECT_EQ(adapter.GetFirstHardDiskReference(""), "A.WAV");
    EXPECT_EQ(adapter.GetFirstUsedHardDiskReference("B"), "b.wav");
    EXPECT_EQ(adapter.GetNextHardDiskReference("A.WAV"), "b.wav");
    EXPECT_EQ(adapter.GetNextHardDiskReference("C.WAV"), "");
    EXPECT_EQ(adapter.GetLastHardDiskReference(""), "C.WAV");
    EXPECT_EQ(adapter.GetLastHardDiskReference("B.WAV"), "b.wav");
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
    EXPECT_EQ(item->AudioFileName, "");
    EXPECT_EQ(adapter.GetHardDiskItem("D.WAV", hitNonSpecific, false), nullptr);
    EXPECT_EQ(adapter.GetHardDiskItem("", hitNonSpecific, false), nullptr);
}

TEST_F(clsSimian1CatalogueTest, ReferencesHoldingQuotesAndBlanksAreFoundAsTheyStand)
{
    const QStringList names{"Say \"Hi\".wav", "it's.wav", "a b.wav", "x' OR '1'='1", "100%_*.wav"};
    std::vector<AudioRow> rows;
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
        AudioRow{"NODATE.WAV", {}, {}, {}, "00:00:10.505", {}, {}, {}, {}, "", "06:30", "  ", "07:00", {}, {}, "99999"},
    });
    const auto full = adapter.GetHardDiskItem("FULL.WAV", hitNonSpecific, true);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->BackColour, 16761024);
    EXPECT_EQ(uint32_t(full->TextColour), 0x80000012u);
    EXPECT_EQ(full->AudioFileName, "C:\\audio\\full.wav");
    EXPECT_EQ(full->Description(1), "A Title");
    EXPECT_EQ(full->Description(2), "The Artist");
    EXPECT_FLOAT_EQ(full->TotalLength, 180);
    EXPECT_FLOAT_EQ(full->AudioStart, 0);
    EXPECT_FLOAT_EQ(full->AudioEnd, 180);
    EXPECT_FLOAT_EQ(full->Extro, 177.5f);
    EXPECT_FLOAT_EQ(full->IntroStart, 1.5f);
    EXPECT_FLOAT_EQ(full->HookStart, 2);
    EXPECT_FLOAT_EQ(full->HookEnd, 9);
    EXPECT_FLOAT_EQ(full->IntroEnd, 0);
    EXPECT_EQ(full->AirStartDate, 38061);
    EXPECT_FLOAT_EQ(full->AirStartTime, 23400);
    EXPECT_EQ(full->AirEndDate, 38352);
    EXPECT_FLOAT_EQ(full->AirEndTime, 86340);
    EXPECT_EQ(full->CopyrightComposer, "Comp");
    EXPECT_EQ(full->CopyrightPublisher, "Pub");
    EXPECT_EQ(full->Year, 1999);
    EXPECT_EQ(full->URL, "http://x");
    EXPECT_EQ(int(full->ItemType), 0);
    EXPECT_FALSE(full->FullInfo);

    const auto nulls = adapter.GetHardDiskItem("NULLS.WAV", hitNonSpecific, false);
    ASSERT_NE(nulls, nullptr);
    EXPECT_FLOAT_EQ(nulls->TotalLength, 0);
    EXPECT_FLOAT_EQ(nulls->AudioEnd, 0);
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
    EXPECT_FLOAT_EQ(junk->AirStartTime, 0);
    EXPECT_EQ(junk->AirEndDate, 0); // not in the year-month-day layout
    EXPECT_EQ(junk->Year, 0);

    // A third decimal is not read; an empty date sets no time; a year beyond 16 bits is left out.
    const auto noDate = adapter.GetHardDiskItem("NODATE.WAV", hitNonSpecific, false);
    ASSERT_NE(noDate, nullptr);
    EXPECT_FLOAT_EQ(noDate->TotalLength, 10.5f);
    EXPECT_EQ(noDate->AirStartDate, 0);
    EXPECT_FLOAT_EQ(noDate->AirStartTime, 0);
    EXPECT_EQ(noDate->AirEndDate, 0);
    EXPECT_FLOAT_EQ(noDate->AirEndTime, 0);
    EXPECT_EQ(noDate->Year, 0);
}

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
