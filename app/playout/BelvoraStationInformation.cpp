/*
 * Copies scheduler information into the station database and offers the pieces adapters need for
 * their own copies. CheckAndStamp compares change dates and rewrites the stamp, telling the caller
 * which parts are due; CopyDefaultGrid writes the 168 hours of the week in one transaction, while
 * RowGroups spreads longer copies over several. The readers load keys and descriptions into
 * memory, and a null progress window is accepted throughout.
 */
#include "app/playout/BelvoraStationInformation.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogLookups.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Strings.h"

#include <QDateTime>

#include <optional>

namespace BelvoraStationInformation {

namespace {

constexpr int kGridLength = 168 * 8;

const QString kStamp = QStringLiteral("SchedulerInfoLastUpdated");

QString settingText(const jet::RecordsetPtr& settings, const QString& key, const QString& fallback)
{
    const QVariant value = DAO_DatabaseFunctions::GetDatabaseSetting(settings, key, fallback);
    return value.isValid() ? value.toString() : fallback;
}

// The scheduler stamp is newer than the station's: both valid and later, or either not a date.
bool newer(const QString& scheduler, const std::optional<QDateTime>& station)
{
    const std::optional<QDateTime> stamp = clsSVDatabase::ReadStampText(scheduler);
    if (!stamp || !station)
        return true;
    // Strictly later: with equal stamps the part is not due.
    return *stamp > *station;
}

} // namespace

void ShowTask(frmPlayoutProgress* progress, const QString& text)
{
    if (progress)
        progress->lblCurrentTask->setText(text);
}

void ShowProgress(frmPlayoutProgress* progress, double percent)
{
    if (progress)
        progress->progOverallProcess->SetValue(float(percent));
}

// Rows with a Null key are skipped, as converting it would put a false 0 in the set. `table` goes
// straight into the SQL text, so it must be a plain table name.
std::set<qint64> ItemNumbers(clsSVDatabase& database, const QString& table)
{
    std::set<qint64> found;
    jet::RecordsetPtr rows = database.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber FROM %1").arg(table));
    for (; !rows->IsEOF(); rows->MoveNext())
        if (rows->Value(0).isValid())
            found.insert(rows->Value(0).toLongLong());
    return found;
}

RowGroups::RowGroups(jet::Database& station, int size) : m_station(station), m_size(size)
{
    // A group is open from the start, so rows saved before the first Row call belong to it; Row
    // and Finish rely on there being one.
    m_group.emplace(m_station);
}

void RowGroups::Row()
{
    // This only counts, so the row has to be saved before the call. With size 3, seven rows are
    // committed after the third and the sixth, and Finish commits the seventh.
    if (++m_pending >= m_size) {
        m_group->Commit();
        m_group.reset();
        m_group.emplace(m_station);
        m_pending = 0;
    }
}

// Leaves no group open, so Row must not be called afterwards.
void RowGroups::Finish()
{
    m_group->Commit();
    m_group.reset();
}

DueParts CheckAndStamp(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress, bool ForceUpdate)
{
    ShowTask(progress, QStringLiteral("Reading Settings..."));
    ShowProgress(progress, 0);
    jet::RecordsetPtr settings = station.OpenTable(QStringLiteral("Settings"));
    settings->SetIndex(QStringLiteral("Main"));
    DueParts due;
    if (!ForceUpdate) {
        ShowTask(progress, QStringLiteral("Checking if update nescessary..."));
        // Read before the stamp is rewritten below; in the other order each part would be compared
        // with this run's own time.
        const std::optional<QDateTime> last = clsSVDatabase::ReadStampText(settingText(settings, kStamp, QString()));
        const auto stamp = [&](const char* key) {
            return settingText(database.tbSVSettings, QString::fromLatin1(key), QString());
        };
        due.Songs = newer(stamp("Songs.LastUpdated"), last);
        due.Grid = newer(stamp("Clocks.LastUpdated"), last);
        due.Links = newer(stamp("Links.LastUpdated"), last);
    }
    DAO_DatabaseFunctions::SaveDatabaseSetting(settings, kStamp, clsSVDatabase::StampText(QDateTime::currentDateTime()),
                                               QString(), false);
    settings->Close();
    return due;
}

// Rows with a Null key are left out; should a key come twice, the later row wins.
std::map<qint64, QString> ReadMedia(clsSVDatabase& database)
{
    std::map<qint64, QString> found;
    jet::RecordsetPtr media =
        database.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber, Description FROM Media"));
    for (; !media->IsEOF(); media->MoveNext()) {
        const QVariant key = media->Value(0);
        if (key.isValid())
            found[key.toLongLong()] = media->Value(1).isValid() ? media->Value(1).toString() : QString();
    }
    return found;
}

// A width of 0 or less means no limit: Cut("Morning", 4) gives "Morn", Cut("Morning", 0) the whole
// text.
QString Cut(const QString& text, int width)
{
    return width > 0 && text.size() > width ? text.left(width) : text;
}

void CopyDefaultGrid(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress)
{
    ShowTask(progress, QStringLiteral("Sending Schedule Information"));
    const QString reference =
        settingText(database.tbSVSettings, QStringLiteral("Schedule.DefaultAssignmentGrid"), QStringLiteral("main"));
    QString grid;
    {
        jet::RecordsetPtr assignments = database.SVDatabase->OpenTable(QStringLiteral("ClockAssignments"));
        assignments->SetIndex(QStringLiteral("Main"));
        assignments->Seek(QStringLiteral("="), {reference});
        if (!assignments->NoMatch()) {
            const QVariant value = assignments->Value(QStringLiteral("Assignments1"));
            grid = value.isValid() ? value.toString() : QString();
        }
        assignments->Close();
    }
    // Filled up with blanks to 168 * 8 = 1344 characters so that each hour has its 8. When the
    // reference is not found the grid is all blank, and each hour is written without a clock.
    grid = GeneralFunctions::PadRight(grid, int16_t(kGridLength), QStringLiteral(" "));

    jet::RecordsetPtr schedule = station.OpenTable(QStringLiteral("Schedule"));
    schedule->SetIndex(QStringLiteral("Main"));
    // A title longer than the station's column is cut to it.
    const int titleWidth = schedule->Fields().at(schedule->FieldIndex(QStringLiteral("ShowTitle"))).Size;
    jet::Transaction transaction(station);
    for (int n = 1; n <= 168; ++n) {
        ShowProgress(progress, double(n) / 168.0 * 100.0);
        // For n = 26 this reads the 8 characters from offset 200, for HourNumber 25.
        const QString clock = vbrt::Trim(grid.mid((n - 1) * 8, 8));
        try {
            schedule->Seek(QStringLiteral("="), {n - 1});
            // Seek works on the index set above; an hour already there is edited, so a second run
            // adds no second row.
            if (schedule->NoMatch()) {
                schedule->AddNew();
                schedule->SetValue(QStringLiteral("HourNumber"), n - 1);
            } else {
                schedule->Edit();
            }
            schedule->SetValue(QStringLiteral("HourReference"), clock);
            // Defaults go in first so that an hour without a clock, or whose clock has no header,
            // does not keep an earlier title or mode.
            schedule->SetValue(QStringLiteral("ShowTitle"), QString());
            schedule->SetValue(QStringLiteral("PlayoutMode"), 1);
            schedule->SetValue(QStringLiteral("Notes"), QString());
            schedule->SetValue(QStringLiteral("RunToTime"), false);
            if (!clock.isEmpty()) {
                if (const TextLogLookups::FoundRow* header = TextLogLookups::FindClockHeader(clock)) {
                    // Type packs two settings: its two lowest bits are the mode and the bit of
                    // value 16 the run-to-time mark, so 18 gives mode 2 with the mark set.
                    const int type = TextLogLookups::ValueOf(header, QStringLiteral("Type")).toInt();
                    schedule->SetValue(
                        QStringLiteral("ShowTitle"),
                        Cut(TextLogLookups::TextOf(header, QStringLiteral("Notes")).value_or(QString()), titleWidth));
                    schedule->SetValue(QStringLiteral("PlayoutMode"), type & 3);
                    schedule->SetValue(QStringLiteral("RunToTime"), (type & 16) != 0);
                }
            }
            schedule->Update();
        } catch (const vbrt::VbError&) {
            // That hour keeps its old row (or has none).
            vbrt::Err().Clear();
            // Drops the half-made edit so that the next hour starts afresh. CancelUpdate may
            // itself fail when the error came before AddNew or Edit, and that must not end the
            // loop.
            try {
                schedule->CancelUpdate();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
    }
    transaction.Commit();
    schedule->Close();
}

} // namespace BelvoraStationInformation
