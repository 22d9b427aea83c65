// A generated station scheduled by the scheduler and sent to the Enco adapter: a whole day and a
// part of a day, in both forms, read back by the second readers.

#include "app/playout/clsEnco32.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/vbrt/Format.h"

#include "tests/app/playout/PlayoutScripts.h"
#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>

#include <set>

namespace {

using namespace genstation;
using namespace playoutscripts;

// Each test starts from a freshly generated small station whose first day is already scheduled.
// The expected references and the files under test both come from that one day, so no record has
// to be written out by hand.
class EncoGeneratedStation : public GeneratedStationTest {
protected:
    void SetUp() override
    {
        GeneratedStationTest::SetUp();
        ui::SetUnattended(true);
        stationgen::StationOptions o = SmallStation();
        o.RtfNotes = true;
        Generate(o);
        day = FirstDay();
        // Hours 0 to 23 are scheduled here. A failed assertion in SetUp skips the test body, so
        // the test does not run against an unscheduled day.
        ASSERT_TRUE(Schedule(day, 0, day, 23, 5));
        out = testsupport::TestPath("enco-out");
        ASSERT_TRUE(QDir().mkpath(out));
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        GeneratedStationTest::TearDown();
    }

    // The entry references of the hours that give a record in the text form.
    std::set<int32_t> recordsOf(int firstHour, int lastHour) const
    {
        std::set<int32_t> references;
        for (const schedulecheck::DayRecord& r : schedulecheck::ReadDayFile(DayLog(day))) {
            // HourSeconds counts from midnight, so 32400 gives hour 9. Both hour limits are
            // inclusive.
            const int hour = int(r.HourSeconds / 3600);
            if (hour < firstHour || hour > lastHour)
                continue;
            // Kinds 7 and 3 count only when they carry a number above 0. Kind 4 has the same
            // condition in the list below, while the other listed kinds count without one.
            const bool item = r.Kind == 7 || r.Kind == 3;
            const bool always = r.Kind == 1 || r.Kind == 2 || r.Kind == 11 || r.Kind == 71 || r.Kind == 79 ||
                                r.Kind == 91 || (r.Kind == 4 && r.Number > 0);
            if ((item && r.Number > 0) || always)
                references.insert(r.EntryReference);
        }
        return references;
    }

    // Runs one complete update with its own adapter. The range reaches the last second of
    // lastHour: for hour 16 that is 16 * 3600 + 3599 = 61199 seconds, or 16:59:59.
    bool send(const QString& suffix, int firstHour, int lastHour)
    {
        clsEnco32 enco;
        enco.SetLogSettings(
            QStringLiteral("Path=\"%1\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\"%2\"").arg(out, suffix));
        if (!enco.BeginUpdate())
            return false;
        // One character for each hour of the week, 7 * 24 = 168. With 'Y' everywhere, the range
        // alone decides what is sent.
        QString mask(168, QLatin1Char('Y'));
        const bool sent =
            enco.LogSendToPlayout(GeneralFunctions::DayTimeToDate({day, float(firstHour * 3600)}),
                                  GeneralFunctions::DayTimeToDate({day, float(lastHour * 3600 + 3599)}), mask);
        enco.FinishUpdate();
        return sent;
    }

    // Collects the line ids of the text form as a set, so neither order nor repeats show here. An
    // id that is no number turns into 0 and spoils the comparison with the references.
    std::set<int32_t> textLineIds(const QString& path) const
    {
        const QJsonObject read = ReadFixedLines(QStringLiteral("enco"), path);
        EXPECT_TRUE(read["errors"].toArray().isEmpty())
            << QJsonDocument(read["errors"].toArray()).toJson().toStdString();
        std::set<int32_t> ids;
        const QJsonArray lines = read["lines"].toArray();
        for (const auto& line : lines)
            ids.insert(line.toObject()["lineid"].toString().toInt());
        return ids;
    }

    int32_t day = 0;
    QString out;
};

// Returns what xmllint complains about. The callers take an empty text as well-formed.
QString xmlCheck(const QString& path)
{
    QString error;
    Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}, {}, &error);
    return error;
}

// The number of records of the XML form, counted by Python's reader.
int xmlRecords(const QString& path)
{
    QString error;
    // A failed assert ends the script before it prints, so the count becomes 0 as well as the
    // error being reported. Records are counted and not matched by id, because comment records
    // carry no line id in the XML form.
    const QByteArray out = Run(Python(),
                               {QStringLiteral("-c"),
                                QStringLiteral("import sys, xml.etree.ElementTree as E\n"
                                               "r = E.parse(sys.argv[1]).getroot()\n"
                                               "assert r.tag == 'enco' and r[0].tag == 'encoPlaylistDatabase'\n"
                                               "assert all(len(x) == 20 for x in r[0])\n"
                                               "print(len(r[0]))"),
                                path},
                               {}, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return out.trimmed().toInt();
}

} // namespace

TEST_F(EncoGeneratedStation, AWholeDayAndAPartialDayInBothForms)
{
    const QString name = QStringLiteral("G") + vbrt::FormatDate(day, QStringLiteral("yymmdd"));
    const std::set<int32_t> whole = recordsOf(0, 23);
    // More than 144 records, over six an hour on average, are required so that the comparisons
    // below cannot pass on a nearly empty day.
    ASSERT_GT(whole.size(), 24u * 6);

    ASSERT_TRUE(send(QStringLiteral(".TXT"), 0, 23));
    EXPECT_EQ(textLineIds(out + "/" + name + ".TXT"), whole);
    ASSERT_TRUE(send(QStringLiteral(".XML"), 0, 23));
    EXPECT_EQ(xmlCheck(out + "/" + name + ".XML"), "");
    EXPECT_EQ(size_t(xmlRecords(out + "/" + name + ".XML")), whole.size());

    // Hours 9 to 14 were sent before; a send of hours 15 and 16 keeps them in the day's file.
    QString mask(168, QLatin1Char('Y'));
    ASSERT_TRUE(Sonavel_FN::MarkScheduleHistory({day, 9 * 3600.0f}, {day, 14 * 3600.0f}, mask, 1, 5));
    ASSERT_TRUE(send(QStringLiteral(".TXT"), 15, 16));
    // The same file held the whole day a moment ago. Expecting exactly hours 9 to 16 proves that
    // the records of hours 0 to 8 and 17 to 23 are gone, and that hour 14, the end of the marked
    // range, is included.
    EXPECT_EQ(textLineIds(out + "/" + name + ".TXT"), recordsOf(9, 16));
    ASSERT_TRUE(send(QStringLiteral(".XML"), 15, 16));
    EXPECT_EQ(xmlCheck(out + "/" + name + ".XML"), "");
    EXPECT_EQ(size_t(xmlRecords(out + "/" + name + ".XML")), recordsOf(9, 16).size());
}
