/*
 * Sends a hand-made day log through the Enco adapter and checks the playlist file it writes, in
 * the fixed-width text form and in the XML form. The fixture provides a cut catalogue, songs and
 * links, and a log whose entries each carry their own reference. After a send, Python readers turn
 * the file back into field texts, which are compared with one list of expected records shared by
 * both forms. Further tests cover hours sent earlier, file naming, and settings that must be
 * refused with nothing written.
 */
#include "app/playout/clsEnco32.h"
#include "app/playout/frmPlayoutProgress.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"

#include "tests/app/playout/LogWriterStation.h"
#include "tests/app/playout/PlayoutScripts.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace logwriter;
using namespace playoutscripts;

// The order is significant: the names are joined with commas and handed to the Python reader,
// which requires the child elements of every record in exactly this order. The same list drives
// the field comparison in expectRecords.
const QStringList kFields = {"cut",       "function", "delay",   "plays",    "sec",     "ter",     "segue",
                             "time",      "begend",   "chain",   "rotate",   "type",    "comment", "lineid",
                             "starttime", "endtime",  "fostart", "folength", "fistart", "filength"};

// A second reader of the XML form: the structure checked with Python's xml.etree, the records
// answered as objects of their twenty field texts.
const char* const kXmlReader = R"(
import json, sys, xml.etree.ElementTree as ET
FIELDS = sys.argv[2].split(",")
data = open(sys.argv[1], "rb").read()
errors = []
if data.lstrip().startswith(b"<?"):
    errors.append("a declaration or processing instruction")
root = ET.fromstring(data)
def blank(text):
    return text is not None and text.strip() == "" and text != ""
if root.tag != "enco" or len(root) != 1 or root[0].tag != "encoPlaylistDatabase":
    errors.append("root structure")
records = []
for element in root.iter():
    if element.attrib:
        errors.append("attributes on " + element.tag)
    if len(element) and (blank(element.text) or any(blank(c.tail) for c in element)):
        errors.append("white space between elements in " + element.tag)
for record in root[0]:
    if record.tag != "encoPlaylistRecord" or [c.tag for c in record] != FIELDS:
        errors.append("record fields " + ",".join(c.tag for c in record))
    records.append({c.tag: c.text or "" for c in record})
print(json.dumps({"errors": errors, "records": records}))
)";

// Returns the errors and records found by the reader. If the run itself fails, the answer has
// errors but no records, so a caller that looks only at the records fails on their number.
QJsonObject readXml(const QString& path)
{
    QString error;
    const QByteArray out = Run(Python(), {"-c", kXmlReader, path, kFields.join(",")}, {}, &error);
    if (!error.isEmpty())
        return QJsonObject{{"errors", QJsonArray{error}}};
    return QJsonDocument::fromJson(out).object();
}

// Gives the complaints of xmllint as text; the tests expect an empty one. It is a second opinion
// on well-formedness, independent of the Python reader.
QString xmllint(const QString& path)
{
    QString error;
    Run("xmllint", {"--noout", path}, {}, &error);
    return error;
}

// Works on its own copy of the entry and sets the reference that comes back as the line id, which
// ties each expected record to one log entry.
LogEntry numbered(LogEntry e, int32_t reference)
{
    e.EntryReference = reference;
    return e;
}

// Builds an entry of kind 1 whose seconds count from the start of the hour: hour 14 with 1800
// becomes 14:30:00. The extro reappears as the delay, 30 as "30.00".
LogEntry timed(int hour, double seconds, int32_t mode, float extro, int32_t reference)
{
    LogEntry e = Entry(hour, 1, seconds, QString(), extro);
    e.ActionIndex = mode;
    e.EntryReference = reference;
    return e;
}

// One expected record: the fields that are not empty.
using Expected = std::map<QString, QString>;

// Holds the station, the catalogue and the adapter that the playlist tests share. dayLog and
// expectedRecords belong together: a change to an entry in one needs the matching change in the
// other.
class EncoPlaylistTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // The catalogue: cuts 42 (segue 170), 100 (170), 500 (176), 7 (sweeper) and 10.
        const QString files = testsupport::TestPath("enco/FILES");
        ASSERT_TRUE(QDir().mkpath(files));
        const QJsonArray fields{QJsonObject{{"name", "CUT"}, {"type", "C"}, {"length", 5}},
                                QJsonObject{{"name", "TITLE"}, {"type", "C"}, {"length", 20}},
                                QJsonObject{{"name", "TOT_LENGTH"}, {"type", "N"}, {"length", 8}, {"decimals", 2}},
                                QJsonObject{{"name", "SEGUESTART"}, {"type", "N"}, {"length", 8}, {"decimals", 2}},
                                QJsonObject{{"name", "SEGUELEN"}, {"type", "N"}, {"length", 8}, {"decimals", 2}}};
        // The last two numbers, SEGUESTART and SEGUELEN, decide the time of a cut. Cut 00042 has
        // 170 and 175 and is expected with 00:02:50, so a start above 0 wins. Cut 00500 has 0 and
        // 176 and gets 00:02:56 from the second.
        const QJsonArray records{QJsonArray{"00042", "Cart", 180, 170, 175}, QJsonArray{"00100", "Song", 200, 170, 0},
                                 QJsonArray{"00500", "Link", 200, 0, 176}, QJsonArray{"00007", "Sweep", 5, 0, 4},
                                 QJsonArray{"00010", "Ten", 60, 0, 55}};
        ASSERT_EQ(WriteDBaseTable(files + "/cuts.dbf", QJsonObject{{"fields", fields}, {"records", records}}), "");
        // The setting names the folder above FILES, not the folder that holds cuts.dbf.
        enco.SetAudioSettings(QString("AudioConfigPath=\"%1\"").arg(testsupport::TestPath("enco")));

        AddSong(1, "One", "Artist", "100");
        // Song 2 has no cut of its own, so its log entry must fall back on the text "999" it
        // carries.
        AddSong(2, "Two", "Artist", QVariant());
        AddLink(10, "Link Ten", QVariant(), "500");
        AddLink(11, "Sweeper", QVariant(), "7");
        // This flag alone sets link 11 apart from link 10, which has a cut as well. Its record is
        // expected with type O, a chain and rotate of 100 and no time, where link 10 gives a plain
        // P record.
        Sql("UPDATE Links SET IsSweeper = 1 WHERE ItemNumber = 11");
        // Links 12 to 14 have no cut and become comment records. Without notes the comment is the
        // word "Comment"; with notes that hold no text it is the link's title; otherwise it is the
        // text of the notes.
        AddLink(12, "Link Twelve", QVariant(), QVariant());
        AddLink(13, "Link Thirteen", QVariant(), QVariant(), QVariant(), "{\\rtf1\\ansi }");
        AddLink(14, "Link Fourteen", QVariant(), QVariant(), QVariant(),
                "{\\rtf1\\ansi First line of the notes\\par second <line> & \\u1?more text to pass 35}");
        WriteDayLog(kDay, dayLog());
        // Unattended, a problem list is reported instead of waiting in its window.
        ui::SetUnattended(true);
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        StationTest::TearDown();
    }

    static std::vector<LogEntry> dayLog()
    {
        // The references run from 101 to 121, and all but 105, 111, 117 and 118 give a record, 17
        // in total. For kinds 7 and 3 the third argument of Entry is the number of the song or
        // link, so 1 with kind 7 is song 1 and 10 with kind 3 is link 10.
        std::vector<LogEntry> log{HourStart(14)};
        log.push_back(timed(14, 1800, 2, 30, 101));
        log.push_back(numbered(Entry(14, 2, 0, "42", 100), 102));
        log.push_back(numbered(Entry(14, 7, 1, "S1", 50, 3), 103));
        log.push_back(numbered(Entry(14, 7, 2, "999", 50, 3), 104));
        log.push_back(numbered(Entry(14, 7, 3, "S3", 50), 105)); // no such song
        // The text "x" must not be used here, because link 10 has a cut: the record is expected
        // with 00500.
        log.push_back(numbered(Entry(14, 3, 10, "x", 20), 106));
        log.push_back(numbered(Entry(14, 3, 11, "x", 5), 107));
        log.push_back(numbered(Entry(14, 3, 12, "", 1), 108));
        log.push_back(numbered(Entry(14, 3, 13, "", 1), 109));
        log.push_back(numbered(Entry(14, 3, 14, "", 1), 110));
        log.push_back(numbered(Entry(14, 4, 0, "76", 45), 111)); // an untimed break
        // Unlike the untimed break before it, this one has a time, and its text gives the cut:
        // "77" is padded to 00077.
        log.push_back(numbered(Entry(14, 4, 900, "77", 45), 112));
        log.push_back(numbered(Entry(14, 11, 0, "RESET"), 113));
        log.push_back(numbered(Entry(14, 71, 30), 114));
        log.push_back(numbered(Entry(14, 79), 115));
        log.push_back(numbered(Entry(14, 91, 0, "MORNING"), 116));
        log.push_back(numbered(Entry(14, 51, 0, "ROT"), 117));
        log.push_back(numbered(Entry(14, 5, 3), 118));
        log.push_back(timed(14, 3000, 3, 0, 119));
        // Mode 1 with ColumnE set is expected as HARD with function L. The two other timed
        // entries, modes 2 and 3, both give function S.
        LogEntry hard = timed(14, 3300, 1, 0, 120);
        hard.ColumnE = 1;
        log.push_back(hard);
        // A second hour with a single cut lets the partial sends pick hour 15 alone and still see
        // whether hour 14 is kept.
        log.push_back(HourStart(15));
        log.push_back(numbered(Entry(15, 2, 0, "10", 60), 121));
        return log;
    }

    // The records of the fixture day (fields not named are empty).
    static std::vector<Expected> expectedRecords(bool xml)
    {
        // Fields shared by the ordinary play records. Their time is a running length such as
        // 00:02:50, whereas the records of type T hold a clock time such as 14:30:00.
        const auto cut = [](const char* c, const char* time, const char* lineid) {
            return Expected{{"cut", c},     {"function", "S"}, {"plays", "01"}, {"sec", "0"},      {"ter", "0"},
                            {"segue", "1"}, {"time", time},    {"type", "P"},   {"lineid", lineid}};
        };
        // The line id of a comment record appears only in the text form; the XML form leaves the
        // field empty.
        Expected comment12{{"type", "C"}, {"comment", "Comment"}, {"lineid", xml ? "" : "108"}};
        Expected comment13{{"type", "C"}, {"comment", "Link Thirteen"}, {"lineid", xml ? "" : "109"}};
        // The text form turns the paragraph break into a space and cuts the comment at 35
        // characters, which ends it in "<lin". The XML form keeps the full text. A parser reads a
        // raw CR LF as LF alone, so the \r survives only when it is written as a character
        // reference.
        Expected comment14{{"type", "C"},
                           {"comment", xml ? "First line of the notes\r\nsecond <line> & more text to pass 35"
                                           : "First line of the notes second <lin"},
                           {"lineid", xml ? "" : "110"}};
        // The order is that of the log, not of the clock: the entry for 14:30:00 comes first
        // because it stands first in its hour.
        return {
            {{"cut", "SOFT"},
             {"function", "S"},
             {"delay", "30.00"},
             {"time", "14:30:00"},
             {"begend", "2"},
             {"chain", "1"},
             {"rotate", "1"},
             {"type", "T"},
             {"lineid", "101"}},
            cut("00042", "00:02:50", "102"),
            cut("00100", "00:02:50", "103"),
            cut("00999", "00:03:35", "104"),
            cut("00500", "00:02:56", "106"),
            {{"cut", "00007"},
             {"function", "S"},
             {"delay", "0.0"},
             {"plays", "01"},
             {"sec", "0"},
             {"ter", "0"},
             {"segue", "1"},
             {"chain", "100"},
             {"rotate", "100"},
             {"type", "O"},
             {"lineid", "107"}},
            comment12,
            comment13,
            comment14,
            cut("00077", "00:01:30", "112"),
            {{"cut", "CMD"}, {"function", "S"}, {"type", "E"}, {"comment", "RESET"}, {"lineid", "113"}},
            {{"cut", "AUTO"},
             {"delay", "30.00"},
             {"begend", "S"},
             {"chain", "0."},
             {"rotate", "LENGTH"},
             {"type", "F"},
             {"lineid", "114"}},
            {{"cut", "AUTO"}, {"begend", "E"}, {"rotate", "LENGTH"}, {"type", "F"}, {"lineid", "115"}},
            {{"cut", "CHAIN"},
             {"function", "S"},
             {"segue", "0"},
             {"begend", "H"},
             {"chain", "MORNING"},
             {"type", "H"},
             {"lineid", "116"}},
            {{"function", "S"},
             {"time", "14:50:00"},
             {"begend", "1"},
             {"rotate", "1"},
             {"type", "T"},
             {"lineid", "119"}},
            {{"cut", "HARD"},
             {"function", "L"},
             {"time", "14:55:00"},
             {"begend", "2"},
             {"chain", "0"},
             {"rotate", "1"},
             {"type", "T"},
             {"lineid", "120"}},
            cut("00010", "00:00:55", "121"),
        };
    }

    // A field that the expected record does not name must be empty, so stray content fails as well
    // as a wrong value. The sizes are compared first because the loop indexes both lists; that
    // assertion leaves only this helper.
    static void expectRecords(const QJsonArray& records, const std::vector<Expected>& expected)
    {
        ASSERT_EQ(records.size(), qsizetype(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const QJsonObject record = records[qsizetype(i)].toObject();
            for (const QString& name : kFields) {
                const auto it = expected[i].find(name);
                EXPECT_EQ(record[name].toString(), it == expected[i].end() ? QString() : it->second)
                    << "record " << i + 1 << " field " << name.toStdString();
            }
        }
    }

    // Sets the file name anew for every send, so one adapter can write both forms in turn. Unless
    // a caller passes its own mask, all 168 hours of the week are selected.
    bool send(const QString& suffix, double from, double to, const QString& mask = QString(168, 'Y'))
    {
        enco.SetLogSettings(Settings("yymmdd", suffix, "DAD"));
        return Send(enco, from, to, mask);
    }

    clsEnco32 enco;
    testsupport::ScriptedAnswerer answerer;
};

} // namespace

TEST_F(EncoPlaylistTest, TheTextFormReadsColumnByColumn)
{
    // "Fixed" numbers keep their point whatever the user's locale.
    const QLocale before;
    // German writes a decimal comma, so a delay formatted with the user's locale would come out as
    // "30,00" and miss the expected "30.00".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool sent = send(".TXT", At(kDay, 14), At(kDay, 15, 59));
    // Formatted while the German locale is still in force, as the dates in the problem list were.
    // After the reset the two could differ.
    const QString day = vbrt::Format(kDay, "Short Date");
    // The locale is restored before the first assertion, since a failure there would otherwise
    // leave German set for the tests that follow.
    QLocale::setDefault(before);
    const QList<ui::ShownDialog> shown = ui::TakeShownDialogs();
    ASSERT_TRUE(sent);
    const QString path = OutPath("DAD240304.TXT");
    // Every record takes exactly 132 columns, with empty fields still filling theirs.
    for (const QString& line : ReadLines(path))
        EXPECT_EQ(line.size(), 132) << line.toStdString();
    const QJsonObject read = ReadFixedLines("enco", path);
    EXPECT_TRUE(read["errors"].toArray().isEmpty()) << QJsonDocument(read["errors"].toArray()).toJson().toStdString();
    expectRecords(read["lines"].toArray(), expectedRecords(false));
    // The command's cut is left-aligned in its five columns.
    EXPECT_TRUE(ReadLines(path).at(10).startsWith("CMD  S")) << ReadLines(path).at(10).toStdString();

    // Two cuts the catalogue lacks, under the heading, with the running time before each.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, "PrintPreview");
    // Cut 999 is reported at 14:05 because cuts 42 and 100 run 170 seconds each before it: 340
    // seconds, or 5:40 into the hour. The timed entry for 14:30 at the head of the log does not
    // move this clock.
    EXPECT_EQ(shown[0].text, "The following problems occurred when updating Enco DADpro 32:\n\n" + day +
                                 " 14:05 - Cut 999 has been scheduled to play, but does not exist/has no audio\n" +
                                 day + " 14:13 - Cut 77 has been scheduled to play, but does not exist/has no audio\n");
}

TEST_F(EncoPlaylistTest, TheXmlFormParsesWithItsStructure)
{
    // The suffix is in lower case here and in capitals in the partial send, so the choice of the
    // XML form must not depend on case.
    ASSERT_TRUE(send(".xml", At(kDay, 14), At(kDay, 15, 59)));
    const QString path = OutPath("DAD240304.xml");
    EXPECT_EQ(xmllint(path), "");
    const QByteArray bytes = ReadBytes(path);
    // The file starts directly with the root element, with no declaration and no white space
    // between elements. The Python reader reports either of them as an error.
    EXPECT_TRUE(bytes.startsWith("<enco><encoPlaylistDatabase><encoPlaylistRecord><cut>SOFT</cut>"))
        << bytes.left(120).toStdString();
    // The control character comes from the notes of link 14 and has to be dropped, not escaped.
    EXPECT_FALSE(bytes.contains("\x01"));
    const QJsonObject read = readXml(path);
    EXPECT_TRUE(read["errors"].toArray().isEmpty()) << QJsonDocument(read["errors"].toArray()).toJson().toStdString();
    expectRecords(read["records"].toArray(), expectedRecords(true));
}

TEST_F(EncoPlaylistTest, APartialSendKeepsTheHoursSentBefore)
{
    for (const char* suffix : {".TXT", ".XML"}) {
        SCOPED_TRACE(suffix);
        QString mask(168, 'Y');
        // Start and end are the same hour, so hour 14 alone is marked as sent. No file has been
        // written yet in this form, so its records in the file below can only come from the day
        // log.
        ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 14 * 3600.0f}, {kDay, 14 * 3600.0f}, mask, 0, 5));
        // Only hour 15 is sent now; hour 14 went before and stays in the day's file.
        ASSERT_TRUE(send(suffix, At(kDay, 15), At(kDay, 15, 59)));
        const QString path = OutPath(QString("DAD240304") + suffix);
        const QJsonArray records = QString(suffix) == ".XML" ? readXml(path)["records"].toArray()
                                                             : ReadFixedLines("enco", path)["lines"].toArray();
        expectRecords(records, expectedRecords(QString(suffix) == ".XML"));

        // With neither hour selected nor sent before, the day's file is emptied of records.
        ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({kDay, 14 * 3600.0f}, {kDay, 14 * 3600.0f}, mask, 5, 0));
        // A send with no hour selected still succeeds and replaces the file; it does not leave the
        // old records standing.
        ASSERT_TRUE(send(suffix, At(kDay, 15), At(kDay, 15, 59), QString(168, ' ')));
        if (QString(suffix) == ".XML") {
            // Even without records the XML form needs its root and database elements to stay
            // well-formed, while the text form is simply zero bytes long.
            EXPECT_EQ(ReadBytes(path), "<enco><encoPlaylistDatabase/></enco>");
            EXPECT_EQ(xmllint(path), "");
        } else {
            EXPECT_EQ(ReadBytes(path), "");
        }
    }
}

TEST_F(EncoPlaylistTest, NamesRangesAndFailures)
{
    // A range ending before it starts writes nothing.
    QString mask(168, 'Y');
    enco.SetLogSettings(Settings("yymmdd", ".TXT", "DAD"));
    ASSERT_TRUE(enco.BeginUpdate());
    // Called directly between BeginUpdate and FinishUpdate, so the false answer comes from the
    // reversed range and not from a failed start of the update.
    EXPECT_FALSE(enco.LogSendToPlayout(At(kDay, 15), At(kDay, 14), mask));
    enco.FinishUpdate();
    EXPECT_TRUE(dbtest::FolderEntries(outFolder).isEmpty());

    // Without a Format the day's serial number names the file.
    enco.SetLogSettings(QString("Path=\"%1\" Prefix=\"DAD\" Suffix=\".TXT\"").arg(outFolder));
    EXPECT_TRUE(Send(enco, At(kDay, 14), At(kDay, 14, 59), mask));
    // The serial counts days, so 4 March 2024 gives DAD45355.TXT.
    EXPECT_TRUE(QFile::exists(OutPath(QString("DAD%1.TXT").arg(kDay))));

    // A file-name part that is no file name writes nothing and names the setting.
    for (const char* bad : {"Prefix=\"..\\\\x\"", "Suffix=\"/.TXT\"", "Format=\"yy:mm\""}) {
        // The number of boxes is noted for each setting, so every refusal must add exactly one
        // report of its own.
        const qsizetype boxes = answerer.BoxTexts().size();
        const QString first = QString(bad).section('=', 0, 0);
        // The bad setting stands before a good one of the same name, so the case works only
        // because the first of two equal names counts. The other settings stay valid, which leaves
        // one possible reason for the refusal.
        enco.SetLogSettings(QString("Path=\"%1\" ").arg(outFolder) + bad +
                            " Prefix=\"P\" Format=\"yymmdd\" Suffix=\".TXT\"");
        EXPECT_FALSE(Send(enco, At(kDay, 14), At(kDay, 14, 59), mask)) << bad;
        ASSERT_EQ(answerer.BoxTexts().size(), boxes + 1) << bad;
        EXPECT_TRUE(answerer.BoxTexts().constLast().contains("the " + first + " setting"))
            << answerer.BoxTexts().constLast().toStdString();
    }
    // Only the file named by the serial number is left, so none of the three refused settings
    // wrote anything to the folder.
    EXPECT_EQ(dbtest::FolderEntries(outFolder), QStringList{QString("DAD%1.TXT").arg(kDay)});
}
