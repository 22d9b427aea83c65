// The demonstration station end to end: past days' play logs retrieved from the maker's playout
// system as Retrieve Play Logs retrieves them, then reconciled. The run succeeds, each play of
// the play logs is in the history at its time under the reference it went out with, stamped by
// the run, and no row of another day moves (read back with the sqlite3 tool).

#include "GeneratorTestSupport.h"

#include "tools/stationgen/DemoCarts.h"

#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/PlayLogRecord.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "app/scheduling/Sonavel_LogFilesReconcile.h"
#include "classes/iPlayoutSystem.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/SqliteTool.h"

#include <QFile>

#include <cmath>
#include <map>

using namespace gentest;

namespace {

using GeneralFunctions::DateTimePair;

// "item@day+seconds#reference" of a play.
QString PlayText(int32_t item, int32_t day, long seconds, int32_t reference)
{
    return QStringLiteral("%1@%2+%3#%4").arg(item).arg(day).arg(seconds).arg(reference);
}

// The rows of the song and link histories as the sqlite3 tool reads them, one query's columns
// joined by "|".
QStringList Sqlite(const QString& file, const QString& sql)
{
    return testsupport::SqliteRows(file, sql);
}

TEST_F(GeneratorTest, APastDayOfTheDemonstrationRetrievedAndReconciledLeavesTheHistoryAsPlayed)
{
    // The demonstration as its run script makes it (--songs 3000 --links 300 --history-days 30
    // --demo), in this test's folder.
    stationgen::StationOptions o;
    o.DatabasePath = testsupport::TestPath("demo.mdb");
    o.PlayoutPath = testsupport::TestPath("playout");
    o.CartFolder = testsupport::TestPath("carts");
    o.Songs = 3000;
    o.Links = 300;
    o.HistoryDays = 30;
    o.FirstDay = FirstDay();
    stationgen::SetDemonstrationContents(o);
    stationgen::StationSummary made;
    ASSERT_NO_THROW(made = stationgen::GenerateStation(o));
    ASSERT_NE(ProgramDatabase(), nullptr);
    ASSERT_GT(made.CartPlays, 0);
    const QString db = o.DatabasePath;

    // The program's start on the station: its primary playout system, the maker's, and its store.
    ASSERT_NO_THROW(stationgen::PresetCartStoreStart(o));
    State().ActiveProfile = QStringLiteral("Profile1");
    State().PlayoutDataFolder = o.CartFolder;
    Belvora_Cart_Routines::LoadWendralSettings(QStringLiteral("Belvora.ini"));
    ASSERT_FALSE(Belvora_Cart_Routines::ConnectWendralParts(0, true, false));
    ASSERT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    const std::shared_ptr<iPlayoutSystem> primary = ProgramDatabase()->PlayoutSystem(made.CartPlayoutSystemReference);
    ASSERT_TRUE(primary);

    // The last two days of the history, and what their play logs hold: the item behind each cart
    // (a cart's number is its item's audio reference), its time and its reference.
    const int32_t first = o.FirstDay - 2;
    const int32_t last = o.FirstDay - 1;
    std::map<int32_t, int32_t> itemOfCart;
    for (const char* table : {"Songs", "Links"})
        for (const QString& row : Sqlite(
                 db, QStringLiteral("SELECT HDReference, ItemNumber FROM %1 WHERE length(HDReference) > 0").arg(table)))
            itemOfCart[row.section('|', 0, 0).toInt()] = row.section('|', 1, 1).toInt();
    QStringList played;
    for (int32_t day = first; day <= last; ++day) {
        std::vector<Belvora_PlayLog::PlayLogRecord> plays;
        ASSERT_EQ(Belvora_PlayLog::ReadPlayLog(Belvora_PlayLog::PlayLogFileName(o.CartFolder, vbrt::OleDayToDate(day)),
                                               plays),
                  0);
        for (const Belvora_PlayLog::PlayLogRecord& play : plays) {
            ASSERT_EQ(itemOfCart.count(play.CartNumber()), 1u) << play.CartNumber();
            played << PlayText(itemOfCart[play.CartNumber()], day, std::lround(play.StartTimeOfDay),
                               int32_t(play.PlayReferenceNumber()));
        }
    }
    ASSERT_GT(played.size(), 20);
    played.sort();

    // The history outside the two days, as it was.
    const QString before = QString::number(first);
    const QString outside = QStringLiteral("SELECT '%1', ItemNumber, Scheduled, Reference, "
                                           "IFNULL(ReconcileReference, '-') FROM %1 WHERE Scheduled < ") +
                            before + QStringLiteral(" ORDER BY Reference, ItemNumber");
    const auto outsideRows = [&] {
        QStringList rows;
        for (const char* table :
             {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory", "LinkHistory"})
            rows << Sqlite(db, outside.arg(QString::fromLatin1(table)));
        return rows;
    };
    const QStringList untouched = outsideRows();
    ASSERT_GT(untouched.size(), 1000);

    // Retrieve Play Logs, then Reconcile, over every hour of the two days.
    const DateTimePair start{first, 0.0f};
    const DateTimePair end{last, 23.0f * 3600.0f + 3599.0f}; // as the window gives a whole day
    QString mask(168, QLatin1Char('Y'));
    ASSERT_TRUE(primary->BeginUpdate());
    const bool retrieved =
        primary->GetPlayLogs(GeneralFunctions::DayTimeToDate(start), GeneralFunctions::DayTimeToDate(end), mask);
    primary->FinishUpdate();
    ASSERT_TRUE(retrieved);
    ASSERT_TRUE(Sonavel_LogFiles::ReconcilePlayLogs(start, end, mask));
    EXPECT_TRUE(ui::TakeShownDialogs().isEmpty());

    // Every play has its row at its time, under its own reference, stamped by the run; no other
    // row of the two days was stamped, and every play was one the history knew (no play log
    // entry is flagged as a play without a scheduled row).
    const QString run =
        Sqlite(db, QStringLiteral(
                       "SELECT Value FROM Settings WHERE Item COLLATE BINARY = 'Schedule.LastReconcileReference'"))
            .value(0);
    ASSERT_FALSE(run.isEmpty());
    QStringList stamped;
    for (const char* table : {"SongHistory", "LinkHistory"})
        for (const QString& row : Sqlite(db, QStringLiteral("SELECT ItemNumber, CAST(Scheduled AS INTEGER), "
                                                            "CAST(round((Scheduled - CAST(Scheduled AS INTEGER)) * "
                                                            "86400) AS INTEGER), Reference FROM %1 WHERE "
                                                            "ReconcileReference = %2")
                                                 .arg(QString::fromLatin1(table), run)))
            stamped << PlayText(row.section('|', 0, 0).toInt(), row.section('|', 1, 1).toInt(),
                                row.section('|', 2, 2).toLong(), row.section('|', 3, 3).toInt());
    stamped.sort();
    QStringList missing, extra;
    for (const QString& play : played)
        if (!stamped.contains(play))
            missing << play;
    for (const QString& row : stamped)
        if (!played.contains(row))
            extra << row;
    EXPECT_EQ(stamped.size(), played.size());
    EXPECT_TRUE(missing.isEmpty() && extra.isEmpty())
        << "not in the history: " << missing.mid(0, 10).join(' ').toStdString()
        << "\nstamped but not played: " << extra.mid(0, 10).join(' ').toStdString();
    // The title, artist and group rows of each song played went with it.
    EXPECT_EQ(Sqlite(db, QStringLiteral("SELECT COUNT(*) FROM SongTitleHistory t JOIN SongHistory s ON s.Reference = "
                                        "t.Reference AND s.ItemNumber = t.ExtraInfo WHERE t.ReconcileReference = %1 "
                                        "AND s.ReconcileReference = %1 AND t.Scheduled = s.Scheduled")
                             .arg(run)),
              Sqlite(db, QStringLiteral("SELECT COUNT(*) FROM SongHistory WHERE ReconcileReference = %1").arg(run)));
    EXPECT_EQ(outsideRows(), untouched);
    for (int32_t day = first; day <= last; ++day) {
        QFile ply(paths::TryResolve(Sonavel_LogFiles::GetLogFilePath(day, Sonavel_LogFiles::kPlayLogKind))
                      .value_or(QString()));
        ASSERT_TRUE(ply.open(QIODevice::ReadOnly)) << ply.fileName().toStdString();
        const QByteArray bytes = ply.readAll();
        int plays = 0;
        for (qsizetype at = 0; at + LogEntry::kSize <= bytes.size(); at += LogEntry::kSize) {
            const LogEntry e = LogEntry::Decode(bytes.mid(at, LogEntry::kSize));
            if (e.Kind != kEntrySong && e.Kind != kEntryLink)
                continue;
            ++plays;
            EXPECT_EQ(e.ReconcileFlags, 0) << day << " " << e.Number;
        }
        EXPECT_GT(plays, 0) << day;
    }
}

} // namespace
