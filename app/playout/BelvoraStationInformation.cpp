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

void task(frmPlayoutProgress* progress, const QString& text)
{
    if (progress)
        progress->lblCurrentTask->setText(text);
}

void setProgress(frmPlayoutProgress* progress, double percent)
{
    if (progress)
        progress->progOverallProcess->SetValue(float(percent));
}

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
    return *stamp > *station;
}

} // namespace

DueParts CheckAndStamp(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress, bool ForceUpdate)
{
    task(progress, QStringLiteral("Reading Settings..."));
    setProgress(progress, 0);
    jet::RecordsetPtr settings = station.OpenTable(QStringLiteral("Settings"));
    settings->SetIndex(QStringLiteral("Main"));
    DueParts due;
    if (!ForceUpdate) {
        task(progress, QStringLiteral("Checking if update nescessary..."));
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

QString Cut(const QString& text, int width)
{
    return width > 0 && text.size() > width ? text.left(width) : text;
}

void CopyDefaultGrid(clsSVDatabase& database, jet::Database& station, frmPlayoutProgress* progress)
{
    task(progress, QStringLiteral("Sending Schedule Information"));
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
    grid = GeneralFunctions::PadRight(grid, int16_t(kGridLength), QStringLiteral(" "));

    jet::RecordsetPtr schedule = station.OpenTable(QStringLiteral("Schedule"));
    schedule->SetIndex(QStringLiteral("Main"));
    // A title longer than the station's column is cut to it.
    const int titleWidth = schedule->Fields().at(schedule->FieldIndex(QStringLiteral("ShowTitle"))).Size;
    station.BeginTrans();
    for (int n = 1; n <= 168; ++n) {
        setProgress(progress, double(n) / 168.0 * 100.0);
        const QString clock = vbrt::Trim(grid.mid((n - 1) * 8, 8));
        try {
            schedule->Seek(QStringLiteral("="), {n - 1});
            if (schedule->NoMatch()) {
                schedule->AddNew();
                schedule->SetValue(QStringLiteral("HourNumber"), n - 1);
            } else {
                schedule->Edit();
            }
            schedule->SetValue(QStringLiteral("HourReference"), clock);
            schedule->SetValue(QStringLiteral("ShowTitle"), QString());
            schedule->SetValue(QStringLiteral("PlayoutMode"), 1);
            schedule->SetValue(QStringLiteral("Notes"), QString());
            schedule->SetValue(QStringLiteral("RunToTime"), false);
            if (!clock.isEmpty()) {
                if (const TextLogLookups::FoundRow* header = TextLogLookups::FindClockHeader(clock)) {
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
            try {
                schedule->CancelUpdate();
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
            }
        }
    }
    station.CommitTrans();
    schedule->Close();
}

} // namespace BelvoraStationInformation
