// Sending hours to a version 2.6 station database and removing them: the rows each entry becomes,
// their keys, the hours sent before, the masks handed back, failed hours, the purge and the stamp.
// The rows are read back by a second reader in Python (scripts/station_log_reader.py) that checks
// the layout of the station log on its own.

#include "CartStoreTestSupport.h"
#include "LogWriterStation.h"
#include "PlayoutScripts.h"
#include "StationDatabaseSupport.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/clsBelvorav2.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using logwriter::kDay;

namespace {

// Total, audio length and audio end are all set to the same figure, while Extro is set apart from
// them. The expected rows show why: cart 5 is 190 s long with an Extro of 182.5, and its row's
// ScheduledLength is 182.5, so a send that used the wrong field would be caught.
Belvora_Cart_Routines::CartRecord cart(float total, float extro, const QString& title)
{
    Belvora_Cart_Routines::CartRecord c = cartstore::SampleCart(1);
    c.TotalLength = total;
    c.AudioLength = total;
    c.AudioEnd = total;
    c.Extro = extro;
    // Padded to 50 characters, as a cart's description lines are; the tests check that this
    // padding reaches the Description1 column.
    c.Description[0] = title.leftJustified(50, ' ');
    return c;
}

// The meaning of `number` depends on the kind: seconds into the hour for kinds 1 and 4, the item
// number for songs and links, the line for hardware. The argument called `extro` acts as the
// entry's own length, which a row falls back on when its cart has no audio: cart 77 given 30 is
// sent with 30.
LogEntry entry(int hour, int32_t kind, double number = 0, const QString& reference = QString(), float extro = 0,
               int16_t category = 0)
{
    return logwriter::Entry(hour, kind, number, reference, extro, category);
}

// Builds the heading entry that opens an hour in the day log. `clock` is looked up in the Clocks
// table for the hour's title, `mode` comes out as Information1 of the heading row, and bit 0 of
// `options` makes the hour run to time.
LogEntry hourStart(int hour, const QString& clock = "CLK1", int16_t mode = 1, int32_t options = 0, int32_t day = kDay)
{
    LogEntry e = logwriter::HourStart(hour, day);
    e.Text.Set(clock);
    e.Type = mode;
    e.Options = options;
    return e;
}

// Each test gets a cart store, a station database and a few songs, links and clocks. The usual
// path is WriteDayLog to make a day log, send() to run the adapter over a range with an hour mask,
// then rows() and its helpers to read the station back through a separate process. The cart
// routines, station settings and program state live outside the fixture, so SetUp and TearDown
// both have to put them right, or one test would leak into the next.
class clsBelvorav2SendTest : public logwriter::StationTest {
protected:
    void SetUp() override
    {
        logwriter::StationTest::SetUp();
        // The cart routines keep their state between tests, so it is dropped before the new store
        // is loaded, and again in TearDown.
        Belvora_Cart_Routines::ResetWendralState();
        audio::SetDeviceTable({}, {});
        store = std::make_unique<cartstore::CartStoreFixture>(testsupport::TestPath("store"));
        cartstore::StoreLayout layout;
        layout.NoCarts = 100;
        store->Create(layout);
        // Carts 5 and 6 are the only ones with audio. The tests use 77 as a cart that fits the
        // store's 100 but has none.
        store->WritePartList(1, 1000, {{5, cart(190, 182.5f, "Cart Five")}, {6, cart(10, 9.5f, "Jingle Six")}});
        ASSERT_TRUE(store->LoadAndConnect());

        playoutFolder = testsupport::TestPath("playout");
        QDir().mkpath(playoutFolder + "/SCHEDULE");
        // The adapter's settings name the database as plain "Station.mdb"; this folder, with
        // SCHEDULE below it, is where that name leads.
        State().PlayoutDataFolder = playoutFolder;
        station = playoutFolder + "/SCHEDULE/Station.mdb";
        QString title = "Station";
        ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(station, edbtBV26Mazzle, true, title), 0);
        // The sends here are for March 2024, so purging is switched off to keep old hours in place
        // between two sends of one test. The purge test passes its own settings.
        adapter.SetLogSettings("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0");

        // The cart text has blanks around it on purpose: the song's row must still give
        // HDReference "5" and take its length from cart 5.
        AddSong(1523, "Song Title", "First Artist", " 5 ");
        // The notes are stored as RTF and must arrive in the row as the plain text "Plain song
        // notes". The second artist is a separate number, resolved through the Artists row added
        // next.
        Sql("UPDATE Songs SET ArtistNumber2 = 4523, EndingType = 1, Notes = ?, WebNotes = 'web song' WHERE "
            "ItemNumber = 1523",
            {QString("{\\rtf1\\ansi Plain {\\b song} notes}")});
        Sql("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (4523, 'Second Artist')");
        AddLink(17, "Link Title", "Other Info", "6", QVariant(), "link notes");
        AddLink(18, "Sweeper", QVariant(), "", QVariant());
        // This flag is what turns link 18 into a row of type 8 with end types of 100, where an
        // ordinary link gives type 3 and 50.
        Sql("UPDATE Links SET IsSweeper = -1, EndingType = 4 WHERE ItemNumber = 18");
        // Only entry 0 of a clock carries its title, so CLK1 has a second entry that must not be
        // picked. The clock named NULL exists but has null notes, which must give an empty title
        // and not the reference.
        Sql("INSERT INTO Clocks (Reference, EntryNumber, Notes) VALUES ('CLK1', 0, 'Breakfast Clock'), "
            "('CLK1', 1, 'not the title'), ('NULL', 0, NULL)");
        ui::SetUnattended(true);
        // Empties the list of dialogs, so that previewText() later sees just those the test itself
        // caused.
        ui::TakeShownDialogs();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test at once, perhaps between BeginUpdate and FinishUpdate, so
        // the update is ended here as well. After send() this is a second call with no update
        // open.
        adapter.FinishUpdate();
        ui::SetUnattended(false);
        State().PlayoutDataFolder.clear();
        State().ScheduledStart = false;
        db_Routines_v25::MazzleSettings() = db_Routines_v25::MazzleSettingsRecord();
        Belvora_Cart_Routines::ResetWendralState();
        audio::ResetDeviceTable();
        logwriter::StationTest::TearDown();
    }

    // Sends inside an update; the send's result, the mask as handed back in `mask`.
    bool send(double start, double end, QString& mask)
    {
        // EXPECT is used because ASSERT can only return from a function whose result is void.
        EXPECT_TRUE(adapter.BeginUpdate());
        const bool sent = adapter.LogSendToPlayout(start, end, mask);
        // The update is ended before returning, so callers look at the station file from other
        // processes only once the adapter has finished with it.
        adapter.FinishUpdate();
        return sent;
    }

    // The station's Log rows as the second reader gives them; its layout errors fail the test.
    QJsonArray rows() const
    {
        QString error;
        // The reader runs as its own process on the file on disk, so it sees what was really
        // stored and shares no code with the adapter that wrote it.
        const QByteArray out = playoutscripts::Run(
            playoutscripts::Python(), {playoutscripts::Script("station_log_reader.py"), station}, {}, &error);
        EXPECT_EQ(error, "");
        const QJsonObject read = QJsonDocument::fromJson(out).object();
        EXPECT_EQ(read.value("errors").toArray(), QJsonArray()) << out.toStdString();
        return read.value("rows").toArray();
    }
    // The rows of one hour.
    QJsonArray rowsOf(int32_t day, int hour) const
    {
        // The reader's order is kept, so index 0 of the result is the hour's heading row and the
        // later indexes follow the entries that produced rows.
        QJsonArray out;
        const QJsonArray all = rows();
        for (const auto& v : all) {
            const QJsonObject r = v.toObject();
            if (r.value("Day").toInt() == day && r.value("Hour").toInt() == hour)
                out.append(r);
        }
        return out;
    }
    // The hours of a day that hold rows.
    std::vector<int> hoursSent(int32_t day) const
    {
        std::vector<int> hours;
        const QJsonArray all = rows();
        for (const auto& v : all) {
            const QJsonObject r = v.toObject();
            // Counting just row 0 lists an hour once however many rows it has. The hours come in
            // the order in which the reader returns them.
            if (r.value("Day").toInt() == day && r.value("Row").toInt() == 0)
                hours.push_back(r.value("Hour").toInt());
        }
        return hours;
    }
    static QString hoursOf(const QString& mask, int32_t day)
    {
        // A mask has 168 characters, one for each hour of a week, and a day's 24 start at its
        // first hour of the week. kDay is a Monday and starts at 0, which is why the tests can
        // compare this with Mask({7}).left(24); the next day starts at 24.
        const int first = GeneralFunctions::GetHourOfWeek(day, 0);
        return mask.mid(first, 24);
    }
    // Taking the dialogs also removes them, and those of other kinds are thrown away. A second
    // call therefore returns an empty string, and a bare call serves to clear what an earlier send
    // reported.
    static QString previewText()
    {
        QString text;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs()) {
            if (d.kind == "PrintPreview")
                text += d.text;
        }
        return text;
    }

    std::unique_ptr<cartstore::CartStoreFixture> store;
    QString playoutFolder;
    QString station;
    // Declared after the store, so it is destroyed before it.
    clsBelvorav2 adapter;
};

} // namespace

// One hour holds an entry of each kind, and the rows are checked by position. The 18 entries of
// hour 7 give 17 rows, because the auto-hook has none; the indexes used further down (4 for the
// link, 7 for the song, 12 for the command) shift if an entry is added or moved.
TEST_F(clsBelvorav2SendTest, EachKindOfEntryBecomesItsRow)
{
    LogEntry hardware = entry(7, 5, 12);
    // The action number is expected in Information2 of the hardware row, while the line number 12
    // goes to Information1.
    hardware.ActionIndex = 3;
    LogEntry song = entry(7, 7, 1523, "S1523", 200, 3);
    // Bits 0 and 1 of the options become EntryFlags, so 3 here gives 3 in the row.
    song.Options = 3;
    LogEntry link = entry(7, 3, 17, "6", 15, 2);
    link.Options = 3;
    // Comes back as text, "4711", in the row's SchedulerReference.
    link.EntryReference = 4711;
    LogEntry endTests = entry(7, 11, 0, "FADE DOWN");
    // The short values become the two end test numbers, 4 and 5, and the first long value the
    // state of the first test.
    endTests.ClockShort = {4, 5};
    endTests.ClockLong = {1, 0};
    LogEntry columnE = entry(7, 2, 0, "5");
    // A set ColumnE gives both end types 0 in place of the usual 50, as the last expected row
    // shows.
    columnE.ColumnE = 1;
    LogEntry optionBit2 = entry(7, 4, 600, "BRK");
    // Bit 2 is not copied to EntryFlags, which stays 0; it raises both end types from 50 to 100.
    optionBit2.Options = 4;
    WriteDayLog(kDay, {
                          hourStart(7),
                          entry(7, 1, 75),             // absolute time
                          entry(7, 2, 0, "  5  ", 30), // cart with audio
                          entry(7, 2, 0, "77", 30),    // cart without audio
                          link,                        // link with audio of its own
                          entry(7, 3, 18, "", 5, 1),   // sweeper link without a reference
                          entry(7, 3, 0, "", 5, 1),    // link not chosen
                          song,                        // song found
                          entry(7, 7, 0, "", 0, 3),    // song not chosen
                          optionBit2,                  // advert break
                          hardware,                    // hardware line 12, action 3
                          entry(7, 9, 0, "RULES"),     // show rules
                          endTests,                    // command
                          entry(7, 12, 0, "6"),        // split hard disk
                          entry(7, 13, 0, "4"),        // split cart group
                          entry(7, 14, 30),            // split advert break
                          entry(7, 21, 0, "HOOK", 40), // auto-hook: no row
                          columnE,                     // cart with column E
                          hourStart(8),
                          entry(8, 2, 0, "5", 30),
                      });
    // Hour 8 is in the day log and inside the range but left out of the mask, to show that the
    // mask alone can hold an hour back.
    QString mask = Mask({7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23, 59), mask));
    EXPECT_EQ(hoursOf(mask, kDay), Mask({7}).left(24));

    // The columns that are compared for every row. Status is 2 for most rows, and 1 for a link or
    // song that was not chosen and for the advert break. Length comes from the cart's Extro when
    // there is audio, otherwise from the entry or the average of its category.
    struct Row {
        int kind;
        int status;
        const char* hd;
        const char* description1;
        double length; // ScheduledLength
        int flags;
        int scheduledEnd;
        int actualEnd;
        double information1;
        const char* itemReference;
    };
    // Link category 2 averages 12 s, link category 1 20 s, song category 3 215 s, adverts 90 s.
    const Row expected[] = {
        {98, 2, "", "Breakfast Clock", 0, 1, 50, 50, 1, "CLK1"},
        {1, 2, "", "", 0, 0, 50, 50, 0, ""},
        {2, 2, "5", "Cart Five", 182.5, 0, 50, 50, 0, "5"},
        {2, 2, "77", "", 30, 0, 50, 50, 0, "77"},
        {3, 2, "6", "Link Title", 9.5, 3, 50, 50, 17, "6"},
        {8, 2, "0", "Sweeper", 20, 0, 100, 100, 18, ""},
        {3, 1, "", "", 20, 0, 50, 50, 0, ""},
        {7, 2, "5", "Song Title", 182.5, 3, 50, 50, 1523, "S1523"},
        {7, 1, "0", "", 215, 0, 50, 50, 0, ""},
        {4, 1, "", "", 90, 0, 100, 100, 0, "BRK"},
        {5, 2, "", "", 0, 0, 50, 50, 12, ""},
        {6, 2, "", "RULES", 0, 0, 50, 50, 0, "RULES                           "},
        {11, 2, "", "", 0, 0, 50, 50, 0, "FADE DOWN"},
        {12, 2, "6", "", 9.5, 0, 50, 50, 0, "6"},
        {13, 2, "", "", 20, 0, 50, 50, 4, "4"},
        {14, 2, "", "", 90, 0, 50, 50, 0, ""},
        {2, 2, "5", "Cart Five", 182.5, 0, 0, 0, 0, "5"},
    };
    const QJsonArray got = rowsOf(kDay, 7);
    // The sizes must agree before the loop, which uses the same index for both lists.
    ASSERT_EQ(got.size(), qsizetype(std::size(expected)));
    for (qsizetype k = 0; k < got.size(); ++k) {
        const QJsonObject r = got[k].toObject();
        const Row& e = expected[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(r["EntryType"].toInt(), e.kind);
        EXPECT_EQ(r["EntryStatus"].toInt(), e.status);
        EXPECT_EQ(r["HDReference"].toString(), e.hd);
        // Trimmed because cart descriptions arrive padded while the others do not; the padding is
        // checked on its own below.
        EXPECT_EQ(r["Description1"].toString().trimmed(), e.description1);
        // Compared as floats, since lengths start out as float in the cart and the entry and are
        // widened to double on the way back.
        EXPECT_FLOAT_EQ(float(r["ScheduledLength"].toDouble()), float(e.length));
        EXPECT_EQ(r["EntryFlags"].toInt(), e.flags);
        EXPECT_EQ(r["ScheduledEndType"].toInt(), e.scheduledEnd);
        EXPECT_EQ(r["ActualEndType"].toInt(), e.actualEnd);
        EXPECT_FLOAT_EQ(float(r["Information1"].toDouble()), float(e.information1));
        EXPECT_EQ(r["ItemReference"].toString(), e.itemReference);
    }
    // The song's texts, notes and lookups.
    const QJsonObject s = got[7].toObject();
    EXPECT_EQ(s["Description2"].toString(), "First Artist");
    EXPECT_EQ(s["Description3"].toString(), "Second Artist");
    EXPECT_EQ(s["Description4"].toString(), "");
    EXPECT_EQ(s["Notes"].toString(), "Plain song notes");
    EXPECT_EQ(s["WEB_Text"].toString(), "web song");
    EXPECT_EQ(s["InformationString1"].toString(), "Gold");
    EXPECT_EQ(s["EndingType"].toInt(), 1);
    EXPECT_EQ(s["Information2"].toDouble(), 3);
    // The link's.
    const QJsonObject l = got[4].toObject();
    EXPECT_EQ(l["Description2"].toString(), "Other Info");
    EXPECT_EQ(l["Notes"].toString(), "link notes");
    EXPECT_EQ(l["InformationString1"].toString(), "IDs");
    EXPECT_EQ(l["SchedulerReference"].toString(), "4711");
    EXPECT_EQ(got[5].toObject()["EndingType"].toInt(), 4);
    // The cart's description lines keep their 50 characters.
    EXPECT_EQ(got[2].toObject()["Description1"].toString(), QString("Cart Five").leftJustified(50));
    // Start references and end tests.
    EXPECT_FLOAT_EQ(float(got[0].toObject()["ReferenceStartTime"].toDouble()), 7 * 3600.0f);
    // An absolute time is relative to its hour: 7 * 3600 + 75 = 25275 seconds into the day.
    EXPECT_FLOAT_EQ(float(got[1].toObject()["ReferenceStartTime"].toDouble()), 7 * 3600.0f + 75);
    EXPECT_FLOAT_EQ(float(got[9].toObject()["ReferenceStartTime"].toDouble()), 7 * 3600.0f + 600);
    EXPECT_EQ(got[10].toObject()["Information2"].toDouble(), 3);
    EXPECT_EQ(got[12].toObject()["HardwareEndTestNumber1"].toInt(), 4);
    EXPECT_EQ(got[12].toObject()["HardwareEndTestNumber2"].toInt(), 5);
    EXPECT_EQ(got[12].toObject()["HardwareEndTestState1"].toInt(), 1);

    // Hour 8 was not selected; the cart without audio is the one problem.
    EXPECT_EQ(hoursSent(kDay), std::vector<int>{7});
    // The time in the message is an estimate built from the lengths before the entry. Cart 5 runs
    // 182.5 s from 07:00, so cart 77 falls at 07:03; had the absolute time's 75 s been added, it
    // would read 07:04.
    EXPECT_EQ(previewText(), "The following problems occurred when updating Mazzle:\n\n" +
                                 vbrt::Format(double(kDay), "Short Date") +
                                 " 07:03 - Cart 77 has been scheduled to "
                                 "play, but does not exist/has no audio\n");
}

// A row's key is its day less 36525, plus the hour as a fraction of a day, plus one step for each
// row before it in the hour. A step is 30 seconds, so 120 rows fill exactly the 3600 seconds up to
// the next hour's first key.
TEST_F(clsBelvorav2SendTest, KeysOfTheHoursAndTheirRows)
{
    WriteDayLog(kDay, {hourStart(0), entry(0, 2, 0, "5"), hourStart(1), entry(1, 2, 0, "5"), entry(1, 1, 10)});
    QString mask = Mask({0, 1});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 1, 59), mask));
    // One second is rounded to float before it is multiplied, which makes the step slightly
    // smaller than a true 30 / 86400. The next line pins the value, because computing it wholly in
    // double would give different keys.
    const double step = 30.0 * double(float(1.0 / 86400.0));
    EXPECT_EQ(step, 0.00034722222153504845);
    const double h0 = double(kDay - 36525);
    const double h1 = double(kDay - 36525) + 1.0 / 24.0;
    // The steps are added one after another, not multiplied, because the keys are compared for
    // exact equality and each addition rounds.
    const double expected[] = {h0, h0 + step, h1, h1 + step, h1 + step + step};
    const QJsonArray got = rows();
    ASSERT_EQ(got.size(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(got[k].toObject()["QIndex"].toDouble(), expected[k]) << k;
    EXPECT_EQ(hoursOf(mask, kDay).left(3), "YY ");
}

// An hour that already has rows in the station is left alone. The second send still succeeds, but
// names each such hour in the preview and blanks it in the mask, since this send did not write it.
TEST_F(clsBelvorav2SendTest, SendingTwiceWritesNothingAndBlanksTheHours)
{
    WriteDayLog(kDay, {hourStart(6), entry(6, 2, 0, "5"), hourStart(7), entry(7, 2, 0, "5")});
    QString first = Mask({6, 7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), first));
    EXPECT_EQ(hoursOf(first, kDay), Mask({6, 7}).left(24));
    // Clears the first send's dialogs, so the check at the end sees the second send's report
    // alone.
    previewText();
    const QString before = stationdb::Sqlite(station, "SELECT count(*) FROM Log");

    QString second = Mask({6, 7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), second));
    EXPECT_EQ(hoursOf(second, kDay), QString(24, ' '));
    EXPECT_EQ(stationdb::Sqlite(station, "SELECT count(*) FROM Log"), before);
    // Written out in full, not formatted, so the long date is checked as well. The hours in this
    // message have no leading zero.
    const QString date = QString("Monday, 4 March 2024");
    EXPECT_EQ(previewText(), "The following problems occurred when updating Mazzle:\n\n"
                             "The following hour was already in Mazzle so was not re-sent : " +
                                 date + " 6:00\nThe following hour was already in Mazzle so was not re-sent : " + date +
                                 " 7:00\n");
}

TEST_F(clsBelvorav2SendTest, MaskComesBackWithOnlyTheHoursWritten)
{
    // Hour 9 is missing from the day log, hour 8 not selected, hour 5 outside the range.
    WriteDayLog(kDay, {hourStart(5), entry(5, 2, 0, "5"), hourStart(6), hourStart(7), hourStart(8), hourStart(10)});
    // Hours 5, 10 and 30 (06:00 on Tuesday) are selected but lie outside the range, so they must
    // keep their marks. Hour 9 is inside it and has nothing to send, so it is blanked, without any
    // report.
    QString mask = Mask({5, 6, 7, 9, 10, 30});
    ASSERT_TRUE(send(At(kDay, 6), At(kDay, 9, 30), mask));
    EXPECT_EQ(mask, Mask({5, 6, 7, 10, 30}));
    EXPECT_EQ(hoursSent(kDay), (std::vector<int>{6, 7}));
    EXPECT_EQ(previewText(), "");
}

TEST_F(clsBelvorav2SendTest, RangesThatSendOneHourOrNothing)
{
    WriteDayLog(kDay, {hourStart(6), hourStart(7), hourStart(8)});
    QString mask = Mask({6, 7, 8});
    // Both ends fall within hour 7. The minutes do not cut the hour: all of it is sent, and the
    // marks of 6 and 8 stay.
    ASSERT_TRUE(send(At(kDay, 7, 10), At(kDay, 7, 50), mask));
    EXPECT_EQ(hoursSent(kDay), std::vector<int>{7});
    EXPECT_EQ(mask, Mask({6, 7, 8}));

    QString backwards = Mask({6, 7, 8});
    // An end before the start, by hour or by day, makes the send fail before it changes anything:
    // the mask comes back as given and no row is added.
    EXPECT_FALSE(send(At(kDay, 8), At(kDay, 6), backwards));
    EXPECT_FALSE(send(At(kDay + 1, 0), At(kDay, 23), backwards));
    EXPECT_EQ(backwards, Mask({6, 7, 8}));
    EXPECT_EQ(hoursSent(kDay), std::vector<int>{7});
}

TEST_F(clsBelvorav2SendTest, AMissingDayIsPassedOverAndEveryWeekOfTheRangeIsSent)
{
    // Monday kDay and the Monday after; the Wednesday between has no log.
    WriteDayLog(kDay, {hourStart(6, "CLK1", 1, 0, kDay)});
    WriteDayLog(kDay + 7, {hourStart(6, "CLK1", 1, 0, kDay + 7), hourStart(7, "CLK1", 1, 0, kDay + 7)});
    // One week's mask serves both Mondays. The first has no hour 7, so if its blanked mark were
    // carried into the second week, that Monday's hour 7 would not be sent; each week has to start
    // from the mask passed in.
    QString mask = Mask({6, 7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay + 7, 23), mask));
    EXPECT_EQ(hoursSent(kDay), std::vector<int>{6});
    EXPECT_EQ(hoursSent(kDay + 7), (std::vector<int>{6, 7}));
    EXPECT_EQ(mask, Mask({6, 7}));

    // Sent again with the first week already there: the second Monday is still looked at.
    db_Routines_v25::RemoveStationLogEntries(station, {kDay + 7, 0}, {kDay + 7, 86399}, QString(168, 'Y'));
    QString again = Mask({6, 7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay + 7, 23), again));
    EXPECT_EQ(hoursSent(kDay + 7), (std::vector<int>{6, 7}));
    EXPECT_EQ(again, Mask({6, 7}));
}

// Each hour varies one thing in its heading. Hour 6 is plain, hour 7 has mode 2, hour 8 runs to
// time with a clock that is not in the table, and hour 9 has a clock whose notes are null.
TEST_F(clsBelvorav2SendTest, PlayoutModeAndRunToTime)
{
    LogEntry song = entry(6, 7, 1523, "S1523", 200, 3);
    song.Options = 4; // option bit 2: end type 100
    WriteDayLog(kDay, {
                          hourStart(6, "CLK1", 1, 0),
                          song,
                          hourStart(7, "CLK1", 2, 0),
                          entry(7, 2, 0, "5"),
                          hourStart(8, "GONE", 1, 1),
                          entry(8, 2, 0, "5"),
                          entry(8, 3, 18, "", 5, 1),
                          hourStart(9, "NULL", 1, 0),
                          entry(9, 2, 0, "5"),
                      });
    QString mask = Mask({6, 7, 8, 9});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), mask));
    struct Case {
        int hour;
        // -32767 is a signed 16-bit value with the lowest and highest bits set (-32768 + 1). The
        // lowest is set in every heading here; the highest marks the hour that runs to time.
        int hourFlags;
        // 2 is expected for mode 2 and also for the hour that runs to time, although that one was
        // written with mode 1.
        double information1;
        // A clock without an entry in the table shows its reference, "GONE", as title, but one
        // with null notes shows an empty title.
        const char* title;
        int secondScheduled;
        int secondActual;
    };
    for (const Case c : {Case{6, 1, 1, "Breakfast Clock", 100, 100}, Case{7, 1, 2, "Breakfast Clock", 50, 50},
                         Case{8, -32767, 2, "GONE", 50, 50}, Case{9, 1, 1, "", 50, 50}}) {
        const QJsonArray hour = rowsOf(kDay, c.hour);
        ASSERT_GE(hour.size(), 2) << c.hour;
        const QJsonObject first = hour[0].toObject();
        EXPECT_EQ(first["EntryFlags"].toInt(), c.hourFlags) << c.hour;
        EXPECT_EQ(first["Information1"].toDouble(), c.information1) << c.hour;
        EXPECT_EQ(first["Description1"].toString(), c.title) << c.hour;
        EXPECT_EQ(hour[1].toObject()["ScheduledEndType"].toInt(), c.secondScheduled) << c.hour;
        EXPECT_EQ(hour[1].toObject()["ActualEndType"].toInt(), c.secondActual) << c.hour;
    }
    // A sweeper stays 100 in a run-to-time hour.
    const QJsonArray runToTime = rowsOf(kDay, 8);
    ASSERT_EQ(runToTime.size(), 3);
    EXPECT_EQ(runToTime[2].toObject()["ScheduledEndType"].toInt(), 100);
    EXPECT_EQ(runToTime[2].toObject()["ActualEndType"].toInt(), 100);
}

// Starting from flags 3, allowing drops clears bit 0 and leaves 2, allowing fades clears bit 1 and
// leaves 1, and both together leave 0. Fading also changes the song's ending type from 1 to 2.
TEST_F(clsBelvorav2SendTest, FadeAndDropOptionsChangeSongRowsOnly)
{
    struct Case {
        const char* settings;
        int songFlags;
        int songEnding;
    };
    for (const Case c : {Case{"", 3, 1}, Case{"AllowAnySongToBeDropped=1", 2, 1}, Case{"AllowAnySongToBeFaded=1", 1, 2},
                         Case{"AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=1", 0, 2}}) {
        SCOPED_TRACE(c.settings);
        db_Routines_v25::ValidateStationDatabase(station);
        // Without emptying the log, hour 6 would count as already sent from the second case on,
        // and the new settings would not show.
        stationdb::Sqlite(station, "DELETE FROM Log");
        adapter.SetLogSettings(QString("Database=\"Station.mdb\" AutoPurgePlayoutLogs=0 ") + c.settings);
        LogEntry song = entry(6, 7, 1523, "S1523");
        // 7 adds bit 2, which goes to the end types, so the flags still start from 3.
        song.Options = 7;
        // Song 999 is not in the music database, yet its flags must follow the settings just as
        // those of a known song do.
        LogEntry unknown = entry(6, 7, 999, "");
        unknown.Options = 3;
        LogEntry link = entry(6, 3, 17, "J17");
        link.Options = 3;
        LogEntry cartEntry = entry(6, 2, 0, "5");
        cartEntry.Options = 3;
        WriteDayLog(kDay, {hourStart(6), song, unknown, link, cartEntry});
        QString mask = Mask({6});
        // Start and end are the same moment, which still sends the one hour they lie in.
        ASSERT_TRUE(send(At(kDay, 6), At(kDay, 6), mask));
        const QJsonArray hour = rowsOf(kDay, 6);
        ASSERT_EQ(hour.size(), 5);
        EXPECT_EQ(hour[1].toObject()["EntryFlags"].toInt(), c.songFlags);
        EXPECT_EQ(hour[1].toObject()["EndingType"].toInt(), c.songEnding);
        EXPECT_EQ(hour[2].toObject()["EntryFlags"].toInt(), c.songFlags);
        EXPECT_EQ(hour[3].toObject()["EntryFlags"].toInt(), 3);
        EXPECT_EQ(hour[4].toObject()["EntryFlags"].toInt(), 3);
    }
}

// A failure costs only its own hour. Hour 7 breaks at its third entry, after a heading and a good
// cart, and none of its rows may remain; the hours after it are still sent, and the send as a
// whole returns true.
TEST_F(clsBelvorav2SendTest, AFailedHourIsRolledBackReportedAndBlanked)
{
    LogEntry overflowing = entry(7, 2, 0, "5");
    overflowing.ClockLong = {70000, 0}; // no Integer column holds it
    std::vector<LogEntry> log{hourStart(6),        entry(6, 2, 0, "5"), hourStart(7),
                              entry(7, 2, 0, "5"), overflowing,         hourStart(8)};
    // With the heading this makes 121 entries, one over the limit of 120. Hour 9 has one command
    // fewer and just fits.
    for (int k = 0; k < 120; ++k)
        log.push_back(entry(8, 11, 0, "CMD"));
    log.push_back(hourStart(9));
    for (int k = 0; k < 119; ++k)
        log.push_back(entry(9, 11, 0, "CMD"));
    WriteDayLog(kDay, log);
    // Answers the message boxes that the failed hours raise and keeps their texts for the check
    // below.
    testsupport::ScriptedAnswerer answerer;
    QString mask = Mask({6, 7, 8, 9});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), mask));
    // Hour 8 would take 121 rows; hour 9 takes exactly 120.
    EXPECT_EQ(hoursSent(kDay), (std::vector<int>{6, 9}));
    EXPECT_EQ(rowsOf(kDay, 9).size(), 120);
    EXPECT_EQ(mask, Mask({6, 9}));
    const QString date = vbrt::Format(double(kDay), "Long Date");
    EXPECT_EQ(answerer.BoxTexts(),
              (QStringList{"There was a problem adding an entry to the Mazzle Log for 07:00 on the " + date,
                           "There was a problem adding an entry to the Mazzle Log for 08:00 on the " + date +
                               " : the hour holds more than 120 entries"}));
}

// Bad values are replaced or cut and the hour goes on. The heading and five entries give six rows;
// the entry of kind 55 has none.
TEST_F(clsBelvorav2SendTest, DamagedAndOddEntriesNeverStopTheHour)
{
    LogEntry nan = entry(6, 2, 0, "5");
    nan.Length = std::nanf("");
    // Too large for a 32-bit number, so it must be carried as text: the row keeps all its digits,
    // whereas "ABC" becomes "0".
    LogEntry hugeCart = entry(6, 2, 0, "99999999999");
    LogEntry notANumber = entry(6, 2, 0, "ABC");
    // An offset this large cannot be a time in the hour, and the row's reference start time is
    // expected to be 0.
    LogEntry hugeAdvert = entry(6, 4, 1e300);
    LogEntry longTitle = entry(6, 9, 0, QString(40, 'R'));
    WriteDayLog(kDay, {hourStart(6), nan, hugeCart, notANumber, hugeAdvert, longTitle, entry(6, 55), hourStart(7)});
    // A part record at the end.
    QFile f(QString(Sonavel_LogFiles::GetLogFilePath(kDay, "LOG")).replace('\\', '/'));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // These 100 bytes stand for a record cut short. They must be passed over without losing hour
    // 7, the last whole record before them.
    f.write(QByteArray(100, 'x'));
    f.close();
    QString mask = Mask({6, 7});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), mask));
    const QJsonArray hour = rowsOf(kDay, 6);
    ASSERT_EQ(hour.size(), 6);
    EXPECT_EQ(hour[2].toObject()["HDReference"].toString(), "99999999999");
    EXPECT_EQ(hour[3].toObject()["HDReference"].toString(), "0");
    EXPECT_EQ(hour[4].toObject()["ReferenceStartTime"].toDouble(), 0);
    EXPECT_EQ(hour[5].toObject()["ItemReference"].toString(), QString(32, 'R'));
    EXPECT_EQ(mask, Mask({6, 7}));
    EXPECT_TRUE(previewText().contains("Cart 99999999999 has been scheduled"));
}

TEST_F(clsBelvorav2SendTest, LongTextsAreCutToTheirColumns)
{
    // 2523 is the title number that belongs to song 1523 in the fixture's data. 300 characters are
    // stored so that the cut at the column's 255 shows.
    Sql("UPDATE SongTitles SET ItemTitle = ? WHERE TitleNumber = 2523", {QString(300, 'T')});
    WriteDayLog(kDay, {hourStart(6), entry(6, 7, 1523, "S1523")});
    QString mask = Mask({6});
    ASSERT_TRUE(send(At(kDay, 6), At(kDay, 6), mask));
    const QJsonArray hour = rowsOf(kDay, 6);
    ASSERT_EQ(hour.size(), 2);
    EXPECT_EQ(hour[1].toObject()["Description1"].toString(), QString(255, 'T'));
}

// With a limit of 5 days, today - 5 is still kept and today - 6 goes. A limit of 0, or none given,
// removes nothing even with the purge switched on, and neither does a limit with the purge
// switched off.
TEST_F(clsBelvorav2SendTest, AutoPurgeRemovesTheOldHoursFirst)
{
    const int32_t today = int32_t(std::floor(vbrt::Date()));
    struct Case {
        const char* settings;
        std::vector<int32_t> daysLeft; // of today - 6, today - 5, today - 4
    };
    for (const Case& c : {Case{"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=5", {today - 5, today - 4}},
                          Case{"AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=0", {today - 6, today - 5, today - 4}},
                          Case{"AutoPurgePlayoutLogs=1", {today - 6, today - 5, today - 4}},
                          Case{"AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5", {today - 6, today - 5, today - 4}}}) {
        SCOPED_TRACE(c.settings);
        {
            // No send has run on the first pass, so the station database is brought up to date
            // here before its Log table is used directly.
            db_Routines_v25::ValidateStationDatabase(station);
            jet::DatabasePtr db = db_Routines_v25::OpenStationDatabase(station);
            db->Execute("DELETE FROM Log");
            for (int32_t day : {today - 6, today - 5, today - 4})
                db->Execute("INSERT INTO Log (QIndex, EntryType) VALUES (?, 98)",
                            {db_Routines_v25::StationDayHourToDate(day, 3600)});
            // Closed before the adapter opens the same file for its send.
            db->Close();
        }
        adapter.SetLogSettings(QString("Database=\"Station.mdb\" ") + c.settings);
        // No hour is selected, so the send writes no rows and whatever changes in the log is the
        // work of the purge.
        QString mask = Mask({});
        ASSERT_TRUE(send(At(today, 0), At(today, 1), mask));
        std::vector<int32_t> left;
        for (const QString& line :
             stationdb::Sqlite(station, "SELECT QIndex FROM Log ORDER BY QIndex").split('\n', Qt::SkipEmptyParts))
            left.push_back(db_Routines_v25::DateToStationDay(line.toDouble()));
        EXPECT_EQ(left, c.daysLeft);
    }
}

TEST_F(clsBelvorav2SendTest, TheStationIsStampedAndProblemsOfAScheduledStartGoToTheTrace)
{
    WriteDayLog(kDay, {hourStart(6), entry(6, 2, 0, "77")});
    // On a scheduled start nobody is there to read a preview, so the problem list has to go to the
    // trace file. The test therefore expects an empty preview and looks for the same message in
    // the trace.
    State().ScheduledStart = true;
    // Turns the trace on for this one send; it is set back to 0 straight after.
    State().DebugLevel = -1;
    QString mask = Mask({6});
    ASSERT_TRUE(send(At(kDay, 6), At(kDay, 6), mask));
    State().DebugLevel = 0;
    EXPECT_EQ(previewText(), "");
    QFile trace(GeneralFunctions::DebugTraceFile(QDateTime::currentDateTime()));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_TRUE(trace.readAll().contains("Cart 77 has been scheduled to play, but does not exist/has no audio"));
    const QStringList items = stationdb::Sqlite(station, "SELECT Item FROM Settings").split('\n');
    EXPECT_TRUE(items.contains("MUSIC.LastSent"));
    EXPECT_TRUE(items.contains("MUSIC.SentBy"));
}

// Removal uses the same range and mask rules as sending, but the mask comes back unchanged, still
// marking the hours that were taken away.
TEST_F(clsBelvorav2SendTest, RemovalTakesTheSelectedHoursAway)
{
    WriteDayLog(kDay, {hourStart(6), entry(6, 2, 0, "5"), hourStart(7), hourStart(8)});
    QString mask = Mask({6, 7, 8});
    ASSERT_TRUE(send(At(kDay, 0), At(kDay, 23), mask));
    ASSERT_EQ(hoursSent(kDay), (std::vector<int>{6, 7, 8}));
    // The update is opened by hand because send() covers sending only.
    ASSERT_TRUE(adapter.BeginUpdate());
    QString remove = Mask({6, 8});
    EXPECT_TRUE(adapter.LogRemoveFromPlayout(At(kDay, 0), At(kDay, 23), remove));
    EXPECT_EQ(remove, Mask({6, 8}));
    QString backwards = Mask({7});
    // A range that ends before it starts is refused. Hour 7, the one it selects, is still there at
    // the end.
    EXPECT_FALSE(adapter.LogRemoveFromPlayout(At(kDay, 9), At(kDay, 1), backwards));
    adapter.FinishUpdate();
    EXPECT_EQ(hoursSent(kDay), std::vector<int>{7});
}

TEST_F(clsBelvorav2SendTest, TimingUsesThisStationsSettings)
{
    {
        db_Routines_v25::ValidateStationDatabase(station);
        jet::DatabasePtr db = db_Routines_v25::OpenStationDatabase(station);
        db->Execute("INSERT INTO Settings (Item, Value) VALUES ('Mazzle.SweeperMode', '2')");
        db->Close();
    }
    // A wrong value left in the shared settings, as another station might leave it. The send has
    // to replace it with the 2 stored in this station's own Settings table.
    db_Routines_v25::MazzleSettings().SweeperMode = 9;
    WriteDayLog(kDay, {hourStart(6)});
    QString mask = Mask({6});
    ASSERT_TRUE(send(At(kDay, 6), At(kDay, 6), mask));
    EXPECT_EQ(db_Routines_v25::MazzleSettings().SweeperMode, 2);
}

TEST_F(clsBelvorav2SendTest, EntriesWithoutRowsStillMoveTheEstimate)
{
    // Auto-Hook, Hour End, Start of Day and Empty entries of 60 s each before a cart without audio.
    WriteDayLog(kDay, {hourStart(7), entry(7, 21, 0, "HOOK", 60), entry(7, 97, 0, "", 60), entry(7, 99, 0, "", 60),
                       entry(7, 0, 0, "", 60), entry(7, 2, 0, "77", 30)});
    QString mask = Mask({7});
    ASSERT_TRUE(send(At(kDay, 7), At(kDay, 7), mask));
    EXPECT_EQ(rowsOf(kDay, 7).size(), 2);
    EXPECT_TRUE(previewText().contains(" 07:04 - Cart 77 has been scheduled"));
}

TEST_F(clsBelvorav2SendTest, APartListThatDoesNotExistHoldsNoCartsAndOneThatCannotBeReadFailsItsHours)
{
    // The send connects the store again; part 1's list is not there (its folder, which part 2
    // shares, holds part 2's), then a folder is in its place.
    Belvora_Cart_Routines::CloseWendralParts();
    // 2000 carts make two parts, and part 2 is placed in part 1's folder. Its empty list keeps
    // that folder from being one without any lists, which the send treats as a store that is not
    // there.
    cartstore::StoreLayout shared;
    shared.NoCarts = 2000;
    shared.SharedWithPart1 = {2};
    store->Create(shared);
    store->WritePartList(2, 1000, {});
    ASSERT_TRUE(store->LoadAndConnect());
    // The parts are closed before the list is deleted, so that the send has to look for it afresh.
    Belvora_Cart_Routines::CloseWendralParts();
    ASSERT_TRUE(QFile::remove(store->ListPath(1)));
    WriteDayLog(kDay, {hourStart(7), entry(7, 2, 0, "5", 30), hourStart(8), entry(8, 11, 0, "CMD")});
    QString mask = Mask({7, 8});
    ASSERT_TRUE(send(At(kDay, 7), At(kDay, 8, 59), mask));
    EXPECT_EQ(hoursOf(mask, kDay), Mask({7, 8}).left(24));
    // Looking for a cart must not create the list that was missing.
    EXPECT_FALSE(QFile::exists(store->ListPath(1)));
    const QJsonArray seven = rowsOf(kDay, 7);
    ASSERT_EQ(seven.size(), 2);
    // With no audio to measure, the row keeps the 30 s given in the entry.
    EXPECT_FLOAT_EQ(float(seven[1].toObject()["ScheduledLength"].toDouble()), 30.0f);
    EXPECT_TRUE(previewText().contains(" 07:00 - Cart 5 has been scheduled to play, but does not exist/has no audio"));

    Belvora_Cart_Routines::CloseWendralParts();
    // A folder with the list's name exists but cannot be read as a file, so this is an error and
    // not merely a missing list.
    ASSERT_TRUE(QDir().mkpath(store->ListPath(1)));
    std::vector<LogEntry> next{hourStart(7), entry(7, 2, 0, "5", 30), hourStart(8), entry(8, 11, 0, "CMD")};
    for (LogEntry& e : next)
        e.Hour.day = e.StartTime.day = kDay + 1;
    WriteDayLog(kDay + 1, next);
    mask = Mask({24 + 7, 24 + 8});
    ASSERT_TRUE(send(At(kDay + 1, 7), At(kDay + 1, 8, 59), mask));
    // The hour that needed cart 5 is blanked and left without rows. Hour 8 names no cart, so it is
    // sent all the same.
    EXPECT_EQ(mask, Mask({24 + 8}));
    EXPECT_TRUE(rowsOf(kDay + 1, 7).isEmpty());
    EXPECT_EQ(rowsOf(kDay + 1, 8).size(), 2);
    QStringList reports;
    for (const ui::ShownDialog& d : ui::TakeShownDialogs())
        reports << d.text;
    const QString expected = "reading cart 5 from " + store->ListPath(1) + " for 07:00 on the " +
                             vbrt::Format(double(kDay + 1), "Long Date") +
                             " and the error's description was reported as : \n\n\"Path/File access error\" (75)";
    EXPECT_EQ(reports.filter(expected).size(), 1) << reports.join("\n").toStdString();
}

// A store folder that holds no list at all, or is missing (a disk or share not mounted), is not a
// store without carts: the hour that names one of its carts is rolled back and the send stops
// there, reported with the folder; the hours before it are kept, nothing is written into the
// folder. A send that names none of its carts goes on.
TEST_F(clsBelvorav2SendTest, AStoreFolderThatIsNotThereStopsTheSendAtItsFirstCart)
{
    struct Case {
        const char* what;
        bool missing;    // the folder is gone, not emptied
        bool namesCarts; // hour 7 names a cart of the store
    } cases[] = {
        {"an empty folder", false, true},
        {"a missing folder", true, true},
        {"an empty folder no cart of which is named", false, false},
    };
    const QString folder = store->PartFolder(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Belvora_Cart_Routines::CloseWendralParts();
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (!c.missing) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        // Removes the previous case's rows; otherwise hour 6 would be refused as already sent.
        stationdb::Sqlite(station, "DELETE FROM Log");
        ui::TakeShownDialogs();
        WriteDayLog(kDay, {hourStart(6), entry(6, 11, 0, "CMD"), hourStart(7),
                           c.namesCarts ? entry(7, 2, 0, "5", 30) : entry(7, 11, 0, "CMD")});
        // The entry is moved to the second day by hand. That day names no cart, so it is missing
        // at the end only because the send stopped before reaching it.
        LogEntry next = entry(6, 11, 0, "CMD");
        next.Hour.day = next.StartTime.day = kDay + 1;
        WriteDayLog(kDay + 1, {hourStart(6, "CLK1", 1, 0, kDay + 1), next});

        QString mask = Mask({6, 7, 24 + 6});
        // send() is not used here because the lost days are asked for while the update is still
        // open.
        EXPECT_TRUE(adapter.BeginUpdate());
        const bool sent = adapter.LogSendToPlayout(At(kDay, 6), At(kDay + 1, 6, 59), mask);
        const std::optional<std::vector<int32_t>> lost = adapter.LogDaysLost();
        adapter.FinishUpdate();
        QStringList reports;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            reports << d.text;
        EXPECT_EQ(QDir(folder).exists(), !c.missing);
        if (!c.missing) {
            // Hidden files are included, so that even a lock or temporary file left in the folder
            // would be noticed.
            EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
        if (!c.namesCarts) {
            EXPECT_TRUE(sent);
            EXPECT_EQ(mask, Mask({6, 7, 24 + 6}));
            EXPECT_EQ(hoursSent(kDay + 1), std::vector<int>({6}));
            continue;
        }
        EXPECT_FALSE(sent);
        // Hour 7, where the send stopped, and the next day's hour are both blanked; hour 6 was
        // written before the stop and keeps its mark.
        EXPECT_EQ(mask, Mask({6}));
        EXPECT_EQ(hoursSent(kDay), std::vector<int>({6}));
        EXPECT_TRUE(hoursSent(kDay + 1).empty());
        // Monday counts as lost although its hour 6 was kept, because hour 7 of that day did not
        // go.
        EXPECT_EQ(lost, std::vector<int32_t>({kDay, kDay + 1}));
        const QString expected = "There was a problem sending cart 5 for 07:00 on the " +
                                 vbrt::Format(double(kDay), "Long Date") + ": the cart store folder \"" + folder +
                                 "\" holds no part lists: is the store's disk or share there?";
        // Comparing the whole list also proves that there was one report only, with no further
        // message for the hours that were never tried.
        EXPECT_EQ(reports, QStringList({expected}));
    }
}
