#include "StationSupport.h"

#include "app/scheduling/Sonavel_LogFilesHistory.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Statement.h"
#include "tests/support/ScriptedAnswerer.h"

#include <functional>

using namespace daylogtest;
using namespace Sonavel_LogFiles;
using GeneralFunctions::DateTimePair;

namespace {

constexpr DateTimePair kAt{38061, 25321.0f};
constexpr DateTimePair kLater{38061, 30000.0f};

class HistoryRowsTest : public OpenStationTest {
protected:
    void SetUp() override
    {
        OpenStationTest::SetUp();
        artists = Db().SVDatabase->OpenTable("ArtistHistory");
    }
    void TearDown() override
    {
        artists.reset();
        OpenStationTest::TearDown();
    }
    // "item@scheduled/reference/reconcile" of every row, in item order.
    QStringList Rows()
    {
        QStringList rows;
        jet::RecordsetPtr rs =
            Db().SVDatabase->OpenSnapshot("SELECT ItemNumber, CAST(Scheduled AS REAL), Reference, ReconcileReference, "
                                          "Category, ExtraInfo FROM ArtistHistory "
                                          "ORDER BY ItemNumber, Scheduled");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QVariant reconcile = rs->Value(3);
            const DateTimePair at = GeneralFunctions::DateToDayTime(rs->Value(1).toDouble());
            rows << QString("%1@%2/%3/%4 c%5 x%6")
                        .arg(rs->Value(0).toInt())
                        .arg(at.seconds)
                        .arg(rs->Value(2).toInt())
                        .arg(reconcile.isValid() ? reconcile.toString() : "-")
                        .arg(rs->Value(4).toInt())
                        .arg(rs->Value(5).toInt());
        }
        return rs->Close(), rows;
    }
    // Three artist rows of reference 9 (one song with three artists) and one of reference 4.
    void ThreeArtists()
    {
        for (int artist : {11, 12, 13})
            ASSERT_TRUE(UpdateHistoryEntry(artists.get(), kAt, artist, 9, 3, 500, -1));
        ASSERT_TRUE(UpdateHistoryEntry(artists.get(), kAt, 20, 4, 3, 501, -1));
    }
    jet::RecordsetPtr artists;
};

TEST_F(HistoryRowsTest, AddingTwiceAtOneTimeKeepsOneRow)
{
    ASSERT_TRUE(UpdateHistoryEntry(artists.get(), kAt, 11, 9, 3, 500, -1));
    EXPECT_TRUE(UpdateHistoryEntry(artists.get(), kAt, 11, 10, 4, 0, 7)); // another reference: nothing changes
    ASSERT_TRUE(UpdateHistoryEntry(artists.get(), kLater, 12, 10, 4, 0, 0));
    EXPECT_EQ(Rows(), (QStringList{"11@25321/9/- c3 x500", "12@30000/10/0 c4 x0"}));
    // A start time with a fraction of a second is found again as well.
    ASSERT_TRUE(UpdateHistoryEntry(artists.get(), {38061, 40000.25f}, 14, 11, 3, 0, -1));
    ASSERT_TRUE(UpdateHistoryEntry(artists.get(), {38061, 40000.25f}, 14, 12, 3, 0, -1));
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_FALSE(UpdateHistoryEntry(nullptr, kAt, 11, 9, 3, 0, -1));
    EXPECT_FALSE(UpdateHistoryEntry(artists.get(), kAt, 0, 9, 3, 0, -1));
    EXPECT_FALSE(UpdateHistoryEntry(artists.get(), {0, 100}, 11, 9, 3, 0, -1));
}

TEST_F(HistoryRowsTest, MovingAndDeletingActOnEveryRowOfTheReference)
{
    ThreeArtists();
    EXPECT_TRUE(SetHistoryTimeByReference(artists.get(), 9, kLater, 77));
    EXPECT_EQ(Rows(), (QStringList{"11@30000/9/77 c3 x500", "12@30000/9/77 c3 x500", "13@30000/9/77 c3 x500",
                                   "20@25321/4/- c3 x501"}));
    EXPECT_TRUE(SetHistoryTimeByReference(artists.get(), 9, kAt, -1)); // reconcile reference kept
    EXPECT_EQ(Rows().at(0), "11@25321/9/77 c3 x500");
    EXPECT_TRUE(SetHistoryTimeByReference(artists.get(), 555, kAt, -1)); // no row is success
    EXPECT_FALSE(SetHistoryTimeByReference(artists.get(), 0, kAt, -1));
    EXPECT_EQ(artists->CurrentIndex(), "Main");

    EXPECT_TRUE(DeleteHistoryByReference(artists.get(), 9));
    EXPECT_EQ(Rows(), QStringList{"20@25321/4/- c3 x501"});
    EXPECT_TRUE(DeleteHistoryByReference(artists.get(), 9));
}

TEST_F(HistoryRowsTest, UnplayedRowsGoUnlessTheRunConfirmedThem)
{
    ThreeArtists();
    EXPECT_TRUE(SetHistoryTimeByReference(artists.get(), 9, kAt, 5));
    EXPECT_TRUE(RemoveUnplayedHistory(artists.get(), 9, 5));
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_FALSE(RemoveUnplayedHistory(artists.get(), 9, 6)); // another run: all three go
    EXPECT_EQ(Rows(), QStringList{"20@25321/4/- c3 x501"});
    EXPECT_FALSE(RemoveUnplayedHistory(artists.get(), 4, 6)); // never confirmed
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_FALSE(RemoveUnplayedHistory(artists.get(), 4, 6)); // no row
    EXPECT_FALSE(RemoveUnplayedHistory(artists.get(), 0, 6));
    EXPECT_FALSE(RemoveUnplayedHistory(artists.get(), 4, 0));
}

TEST_F(HistoryRowsTest, SavingByReferenceMovesOrAdds)
{
    ThreeArtists();
    bool added = true;
    EXPECT_TRUE(SaveHistoryByReference(artists.get(), kLater, 11, 9, 3, 500, 8, added));
    EXPECT_FALSE(added);
    EXPECT_EQ(Rows().size(), 4);
    EXPECT_EQ(Rows().at(2), "13@30000/9/8 c3 x500");
    EXPECT_TRUE(SaveHistoryByReference(artists.get(), kLater, 30, 12, 2, 0, 8, added));
    EXPECT_TRUE(added);
    EXPECT_EQ(Rows().constLast(), "30@30000/12/8 c2 x0");
    EXPECT_FALSE(SaveHistoryByReference(artists.get(), kLater, 30, 0, 2, 0, 8, added));
    EXPECT_FALSE(added);
}

} // namespace

namespace {

// The statements that move a run's history rows must move exactly the rows the cursor moves,
// and fail where it fails, for references stored as the program writes them and as they may be
// found in an old or hand-edited table.
TEST_F(HistoryRowsTest, TheTimeSetterMovesTheRowsTheCursorMoves)
{
    const double at = GeneralFunctions::DayTimeToDate(kAt);
    const double later = GeneralFunctions::DayTimeToDate(kLater);
    const auto fill = [&] {
        Db().SVDatabase->Execute("DELETE FROM ArtistHistory");
        const QVariantList rows[] = {
            {11, at, 9},          {12, at, 9},
            {13, at + 0.01, 9}, // one song's three artists
            {20, at, 4},          {21, at, 5},
            {22, at, 5.4}, // rounds to 5, next in the index
            {23, at, 6},          {24, at, 7},
            {25, at, 8},          {26, at, (qint64(1) << 32) + 7}, // reads as 7, but other rows lie between them
            {30, later, 50},      {30, at, 51},                    // moving 51 to the later time meets the unique index
            {31, at, QVariant()}, {40, later, 60},
            {41, at, 60},    // one of the two holds the time already
            {42, later, 61}, // as does the only row of 61
        };
        for (const QVariantList& row : rows)
            Db().SVDatabase->Execute("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (?, ?, ?)",
                                     row);
    };
    for (const int32_t reference : {9, 4, 5, 6, 7, 8, 51, 50, 3, -1, 60, 61}) {
        fill();
        const bool cursorOk = SetHistoryTimeByReference(artists.get(), reference, kLater, -1);
        const QStringList byCursor = Rows();
        fill();
        HistoryTimeSetter setter(*Db().SVDatabase, "ArtistHistory");
        const bool setterOk = setter.Set(reference, kLater);
        EXPECT_EQ(setterOk, cursorOk) << reference;
        EXPECT_EQ(Rows(), byCursor) << reference;
    }
}

// A setter that holds runs of the Reference index answers a retime's many references as the
// cursor does: references in order, with gaps, repeated, backwards, past the end of the index,
// past the end of a held run, and among rows whose references are not stored as whole numbers.
TEST_F(HistoryRowsTest, AHoldingTimeSetterMovesTheRowsTheCursorMoves)
{
    const double at = GeneralFunctions::DayTimeToDate(kAt);
    const double later = GeneralFunctions::DayTimeToDate(kLater);
    const auto fill = [&](bool fractions) {
        Db().SVDatabase->Execute("DELETE FROM ArtistHistory");
        Db().SVDatabase->Execute("BEGIN");
        for (int reference = 1; reference <= 900; ++reference) {
            // One to three rows a reference; every fifth already at the later time.
            for (int row = 0; row <= reference % 3; ++row)
                Db().SVDatabase->Execute(
                    "INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (?, ?, ?)",
                    {reference * 10 + row, reference % 5 == 0 ? later : at, reference});
        }
        // An item that has a row at the later time already: moving its other row there fails.
        Db().SVDatabase->Execute("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (90000, ?, 950), "
                                 "(90000, ?, 951)",
                                 {later, at});
        // A reference past 32 bits that reads as 960, right after it in the index.
        Db().SVDatabase->Execute("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Reference) VALUES (90001, ?, 960), "
                                 "(90002, ?, ?)",
                                 {at, at, (qint64(1) << 32) + 960});
        if (fractions)
            Db().SVDatabase->Execute("UPDATE ArtistHistory SET Reference = Reference + 0.25 WHERE Reference % 97 = 0");
        Db().SVDatabase->Execute("COMMIT");
    };
    std::vector<int32_t> order;
    for (int32_t r = 1; r <= 400; ++r)
        order.push_back(r);
    for (const int32_t r : {400, 390, 401, 700, 650, 651, 899, 900, 901, 950, 951, 960, 2000, 1, 5, 955})
        order.push_back(r);
    for (int32_t r = 402; r <= 960; r += 7)
        order.push_back(r);
    for (const bool fractions : {false, true}) {
        SCOPED_TRACE(fractions ? "with fractions" : "whole numbers");
        fill(fractions);
        std::vector<bool> cursorOk;
        cursorOk.reserve(order.size());
        for (const int32_t r : order)
            cursorOk.push_back(SetHistoryTimeByReference(artists.get(), r, kLater, -1));
        const QStringList byCursor = Rows();
        for (const bool hold : {false, true}) {
            fill(fractions);
            HistoryTimeSetter setter(*Db().SVDatabase, "ArtistHistory");
            setter.HoldRows = hold;
            std::vector<bool> setterOk;
            setterOk.reserve(order.size());
            for (const int32_t r : order)
                setterOk.push_back(setter.Set(r, kLater));
            EXPECT_EQ(setterOk, cursorOk) << hold;
            EXPECT_EQ(Rows(), byCursor) << hold;
        }
    }
}

// The run's statement adds the rows the cursor adds, value for value.
TEST_F(HistoryRowsTest, TheRowAdderStoresWhatTheCursorStores)
{
    struct Row {
        DateTimePair at;
        int32_t item, reference, category, extra;
    };
    const Row rows[] = {
        {kAt, 11, 9, 3, 500}, {kLater, 11, 10, 32, 0}, {kAt, 12, 0, 1, -1}, {{38062, 0.5f}, 13, 11, 2, 7}};
    for (const Row& r : rows)
        ASSERT_TRUE(UpdateHistoryEntry(artists.get(), r.at, r.item, r.reference, r.category, r.extra, -1));
    const QStringList byCursor = Rows();
    Db().SVDatabase->Execute("DELETE FROM ArtistHistory");
    HistoryRowAdder adder(*Db().SVDatabase, "ArtistHistory");
    for (const Row& r : rows)
        ASSERT_TRUE(adder.Add(r.at, r.item, r.reference, r.category, r.extra));
    adder.Flush();
    EXPECT_EQ(Rows(), byCursor);
    EXPECT_FALSE(adder.Add(kAt, 0, 1, 1, 1));         // no item
    EXPECT_FALSE(adder.Add({0, 10.0f}, 14, 1, 1, 1)); // no day
    adder.Flush();
    EXPECT_EQ(Rows(), byCursor);
}

// The adder keeps its rows and writes them a bulk statement at a time, the rest when flushed, in
// the order they were added (the rowids those rows had written one by one). A row the table
// refuses (the unique Main index: the item has a row at that instant) fails its bulk statement,
// which then wrote nothing: its rows are written one by one, so only that row is lost and
// reported, as it was when each row was written on its own.
TEST_F(HistoryRowsTest, TheRowAdderWritesInBulkWhatItWroteRowByRow)
{
    constexpr size_t kBulk = HistoryRowAdder::kBulkRows;
    const size_t count = 2 * kBulk + 5;
    const size_t refused = kBulk + 7; // in the second bulk statement
    const auto at = [](size_t i) {
        const auto step = static_cast<int32_t>(i / 3);
        return DateTimePair{38061 + int32_t(i % 3), float(60 * step)};
    };
    const auto item = [](size_t i) { return int32_t(100 + (i * 37) % 11); };
    // Every row as the table lists them in rowid order.
    const auto stored = [&] {
        QStringList rows;
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(
            "SELECT ItemNumber, CAST(Scheduled AS REAL), Reference, Category, ExtraInfo FROM ArtistHistory "
            "ORDER BY rowid");
        for (; !rs->IsEOF(); rs->MoveNext())
            rows << QString("%1@%2/%3 c%4 x%5")
                        .arg(rs->Value(0).toInt())
                        .arg(rs->Value(1).toDouble(), 0, 'f', 6)
                        .arg(rs->Value(2).toInt())
                        .arg(rs->Value(3).toInt())
                        .arg(rs->Value(4).toInt());
        return rows;
    };
    const auto addAll = [&](const std::function<void(size_t)>& add) {
        Db().SVDatabase->Execute("DELETE FROM ArtistHistory");
        // The row the refused one repeats, there before the others.
        ASSERT_TRUE(UpdateHistoryEntry(artists.get(), at(refused), item(refused), 1, 1, 0, -1));
        for (size_t i = 0; i < count; ++i)
            add(i);
    };

    testsupport::ScriptedAnswerer answerer;
    jet::Statement insert = Db().SVDatabase->Prepare("INSERT INTO ArtistHistory (ItemNumber, Scheduled, Category, "
                                                     "ExtraInfo, Reference) VALUES (?1, ?2, ?3, ?4, ?5)");
    addAll([&](size_t i) {
        try {
            insert.Bind(1, item(i));
            insert.Bind(2, GeneralFunctions::DayTimeToDate(at(i)));
            insert.Bind(3, int32_t(i % 4));
            insert.Bind(4, int32_t(i));
            insert.Bind(5, int32_t(1000 + i));
            insert.Execute();
        } catch (const vbrt::VbError&) {
            insert.Reset();
        }
    });
    const QStringList rowByRow = stored();
    ASSERT_EQ(rowByRow.size(), qsizetype(count)); // the first row and every other but the refused one

    HistoryRowAdder adder(*Db().SVDatabase, "ArtistHistory");
    addAll([&](size_t i) {
        ASSERT_TRUE(adder.Add(at(i), item(i), int32_t(1000 + i), int32_t(i % 4), int32_t(i)));
        // Nothing is written before a bulk statement's rows are all there.
        EXPECT_EQ(adder.Kept(), (i + 1) % kBulk) << i;
    });
    EXPECT_EQ(stored().size(), qsizetype(2 * kBulk)); // the first row, the first bulk and the second but one
    adder.Flush();
    EXPECT_EQ(adder.Kept(), 0u);
    EXPECT_EQ(stored(), rowByRow);
    const QStringList boxes = answerer.BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front().contains(QString("updating item %1 in the ArtistHistory").arg(item(refused))))
        << boxes.front().toStdString();
}

// In a song or link history a reference's rows are moved only when they are the item's; another
// item's rows stay as they are and the caller is told.
TEST_F(HistoryRowsTest, SavingByReferenceMovesOnlyTheItemsOwnRows)
{
    jet::RecordsetPtr songs = Db().SVDatabase->OpenTable("SongHistory");
    ASSERT_TRUE(UpdateHistoryEntry(songs.get(), kAt, 42, 9, 3, 0, -1));
    auto song = [&] {
        jet::RecordsetPtr rs = Db().SVDatabase->OpenSnapshot(
            "SELECT group_concat(ItemNumber || '@' || CAST(round((Scheduled - CAST(Scheduled AS INTEGER)) * 86400) AS "
            "INTEGER) || '/' || Reference || '/' || IFNULL(ReconcileReference, '-'), ' ') FROM "
            "(SELECT * FROM SongHistory ORDER BY Reference, ItemNumber)");
        const QString rows = rs->Value(0).toString();
        return rs->Close(), rows;
    };
    struct Case {
        int32_t item, reference;
        bool anothers, added;
        QString after;
    };
    const Case cases[] = {
        {43, 9, true, false, "42@25321/9/-"},                // another song's row: left alone
        {42, 9, false, false, "42@30000/9/8"},               // its own: moved and stamped
        {43, 10, false, true, "42@30000/9/8 43@30000/10/8"}, // no row: added
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        bool added = !c.added;
        bool anothers = !c.anothers;
        EXPECT_TRUE(SaveHistoryByReference(songs.get(), kLater, c.item, c.reference, 3, 0, 8, added, &anothers));
        EXPECT_EQ(anothers, c.anothers);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(song(), c.after);
        EXPECT_EQ(songs->CurrentIndex(), "Main");
    }
    EXPECT_TRUE(ReferenceHoldsAnotherItem(songs.get(), 9, 43));
    EXPECT_FALSE(ReferenceHoldsAnotherItem(songs.get(), 9, 42));
    EXPECT_FALSE(ReferenceHoldsAnotherItem(songs.get(), 11, 42)); // no row
    EXPECT_TRUE(ReferenceHoldsAnotherItem(songs.get(), 10, 0));   // any row is another item's
    songs->Close();
}

} // namespace
