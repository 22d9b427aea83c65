/*
 * Sets up the primary playout system of the open database and clears out old scheduling histories
 * and logs. SetupPrimaryPlayoutSystem picks the system, copies its flags and entry captions into
 * the shared ProgramState, adjusts the playout menu and ends by calling AutoRemoveLogs. That
 * method decides from the stored settings whether a removal is due and whether to ask first, while
 * the menu command goes straight to the question. Both work out the day with the same helpers, so
 * the day named in the question is the day handed to RemoveOldSchedulingInfo.
 */
#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/common/WindowInterfaces.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/Sonavel_FNStartup.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QDate>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <optional>

using DAO_DatabaseFunctions::GetDatabaseSetting;
using DAO_DatabaseFunctions::SaveDatabaseSetting;

namespace {

// The stored number of days, when it is a number of at least 1 (anything else removes nothing).
std::optional<double> RemovalDays(const jet::RecordsetPtr& settings)
{
    bool ok = false;
    const double days =
        GetDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsDays"), 90).toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(days) || days < 1)
        return std::nullopt;
    return days;
}

// Today less that many days, rounded; an age reaching back before the earliest date there is
// (1 January 100) gives that date, which nothing was scheduled on or before.
int32_t RemovalDay(int32_t today, double days)
{
    constexpr double kEarliestDay = -657434;
    // The limit is applied while the value is still a double, because converting a double outside
    // the int32_t range is undefined. With today 45000, 90 days give 44910, 1.5 days give 44998
    // (44998.5 goes to the even neighbour in the default rounding mode) and a million days give
    // -657434.
    return static_cast<int32_t>(std::max(kEarliestDay, std::nearbyint(double(today) - days)));
}

QString RemovalQuestion(int32_t removalDay)
{
    const QDate day = vbrt::FromOleDate(double(removalDay)).date();
    return QStringLiteral("Do you want scheduling histories and log files up to and including ") +
           QLocale().toString(day, QLocale::LongFormat) + QStringLiteral(" removed?") + QStringLiteral("\n\n") +
           QStringLiteral("(This is a safe process that keeps your Sonavel database small and fast)") +
           QStringLiteral("\n\n") +
           QStringLiteral(
               "Note: You can have this done automatically by turning this prompt off in the Settings window.");
}

int32_t TodayNumber()
{
    return static_cast<int32_t>(std::floor(vbrt::ToOleDate(QDate::currentDate())));
}

} // namespace

// With SetupPrimary false the system in use stays as it is and just the removal check runs.
void frmMain::SetupPrimaryPlayoutSystem(bool& SetupPrimary)
{
    ProgramState& state = State();
    // This test covers AutoRemoveLogs too, which uses the database and its SVDatabase without
    // testing them again.
    clsSVDatabase* database = ProgramDatabase();
    // 1
    if (!database || !database->SVDatabase || database->Filename.isEmpty())
        return;
    const jet::RecordsetPtr& settings = database->tbSVSettings;
    if (SetupPrimary) {
        // 3
        int32_t reference = GetDatabaseSetting(settings, QStringLiteral("Playout.PrimarySystem"), 0).toInt();
        const std::vector<std::shared_ptr<iPlayoutSystem>> configured = database->PlayoutSystems();
        // A reference of 0, or one that finds no system, is replaced by the lowest configured
        // reference (0 in lowest means none found yet): 7, 3 and 5 give 3. The choice is saved, so
        // the next setup reads it directly.
        if ((reference == 0 || !database->PlayoutSystem(reference)) && !configured.empty()) {
            int32_t lowest = 0;
            for (const std::shared_ptr<iPlayoutSystem>& system : configured)
                if (system && (lowest == 0 || system->Reference() < lowest))
                    lowest = system->Reference();
            if (lowest != 0) {
                reference = lowest;
                SaveDatabaseSetting(settings, QStringLiteral("Playout.PrimarySystem"), reference, 0, false);
            }
        }
        // 4, 5
        state.HardDiskItemWord = QStringLiteral("H/Disk");
        // Has to run before the caption loop below, which overwrites only the names for which the
        // adapter gives a caption.
        Sonavel_FN::InitEntryTypeNames();
        state.PrimaryAudioFlags = 0;
        state.PrimaryLogFlags = 0;
        state.PrimaryPlayLogFlags = 0;
        // close() by itself merely hides a widget that lacks WA_DeleteOnClose, so the previous
        // browser is deleted here. The pointer stays null unless the new system has browseable
        // audio.
        if (PickerAudioBrowser) {
            PickerAudioBrowser->close();
            delete PickerAudioBrowser.data();
            PickerAudioBrowser = nullptr;
        }
        // 6, 7
        state.PrimaryPlayoutSystem = reference >= 1 ? database->PlayoutSystem(reference) : nullptr;
        if (!state.PrimaryPlayoutSystem) {
            SetItemVisible(QStringLiteral("mnuPlayoutSystem"), false);
        } else {
            iPlayoutSystem& primary = *state.PrimaryPlayoutSystem;
            // 8, 9
            primary.AudioInitialise();
            state.PrimaryAudioFlags = primary.AudioFlags();
            state.PrimaryLogFlags = primary.LogFlags();
            state.PrimaryPlayLogFlags = primary.PlayLogFlags();
            if (state.PrimaryAudioFlags & afBrowseableAudio) {
                // The menu appears even when no browser window could be made; PickerAudioBrowser
                // is then null, so code using it has to test it.
                if (QWidget* browser = MainWindow::MakeWindow(QStringLiteral("frmAudioBrowser"))) {
                    if (auto* audio = dynamic_cast<iAudioBrowser*>(browser))
                        audio->SetMiniBrowserMode(true);
                    PickerAudioBrowser = browser;
                }
                SetItemVisible(QStringLiteral("mnuPlayoutSystem"), true);
                SetupPlayoutMenu(primary.ShortName());
            } else {
                SetItemVisible(QStringLiteral("mnuPlayoutSystem"), false);
            }
            // 10
            for (int16_t code = 0; code <= kLastEntryType; ++code) {
                const QString shortCaption = primary.ClockEntryShortCaption(code);
                if (!shortCaption.isEmpty())
                    state.EntryTypeNames[code].ShortCaption = shortCaption;
                const QString longCaption = primary.ClockEntryLongCaption(code);
                if (!longCaption.isEmpty())
                    state.EntryTypeNames[code].LongCaption = longCaption;
            }
            // 11
            const QString word = state.EntryTypeNames[2].LongCaption;
            // The word is taken after the loop, so it includes the adapter's own caption. "Cart"
            // gives the title "&Carts", while "Audio" stays "&Audio" without the plural s.
            if (QMenu* playout = Menu(QStringLiteral("mnuPlayoutSystem")))
                playout->setTitle(QStringLiteral("&") + word +
                                  (word == QStringLiteral("Audio") ? QString() : QStringLiteral("s")));
            state.HardDiskItemWord = word;
        }
    }
    AutoRemoveLogs();
}

void frmMain::SetupPlayoutMenu(const QString& adapterClass)
{
    // v3 implies maker, so the v3 adapter shows both groups, the v2 adapter just the second, and
    // any other name hides both. Upper and lower case make no difference.
    const bool v3 = adapterClass.compare(QStringLiteral("Belvorav3"), Qt::CaseInsensitive) == 0;
    const bool maker = v3 || adapterClass.compare(QStringLiteral("Belvorav2"), Qt::CaseInsensitive) == 0;
    for (const char* item : {"mnuWDCategoryUpdateSep", "mnuWDExportSongCatsToWD", "mnuWDImportSongCatsFromWD"})
        SetItemVisible(QString::fromLatin1(item), v3);
    for (const char* item :
         {"mnuPad", "mnuHDUpdateSep", "mnuHDUpdateUtility", "mnuPlayLogsReport", "mnuPlayoutReportSep"})
        SetItemVisible(QString::fromLatin1(item), maker);
}

void frmMain::AutoRemoveLogs()
{
    clsSVDatabase* database = ProgramDatabase();
    const jet::RecordsetPtr& settings = database->tbSVSettings;
    // 12
    if (GetDatabaseSetting(settings, QStringLiteral("AutoRemoveLogs"), 1).toInt() == 0) {
        SetItemEnabled(QStringLiteral("mnuExpireHistories"), false);
        return;
    }
    // Enabled before the checks below, so the manual command stays available when no automatic
    // removal is due.
    SetItemEnabled(QStringLiteral("mnuExpireHistories"), true);
    // 13
    const int32_t today = Today ? Today() : TodayNumber();
    const int32_t lastRun = GetDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsLastRun"), 0).toInt();
    const std::optional<double> days = RemovalDays(settings);
    // 14, 15
    {
        // Opened just to see whether there is any history; the recordset is closed and released
        // before a removal can start.
        jet::RecordsetPtr history = database->SVDatabase->OpenTable(QStringLiteral("ScheduleHistory"));
        const bool empty = history->IsEOF();
        history->Close();
        if (empty)
            return;
    }
    // Limits the question or removal to once per week number.
    if (GeneralFunctions::GetWeekNumber(lastRun) == GeneralFunctions::GetWeekNumber(today))
        return;
    if (!days)
        return;
    const int32_t removalDay = RemovalDay(today, *days);
    // 16, 17
    int answer = ui::vbYes;
    // With the prompt turned off, or in a scheduled start where nobody may be there to answer,
    // answer keeps its vbYes and the removal runs unasked.
    if (GetDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsPrompt"), 1).toInt() != 0 && !State().ScheduledStart)
        answer = ui::MsgBox(RemovalQuestion(removalDay), ui::vbYesNoCancel | ui::vbQuestion, ui::AppTitle());
    vbrt::DoEvents();
    // No stores today as the last run, which keeps the question away until the week number
    // changes. Cancel stores nothing, so the next call asks again.
    if (answer == ui::vbYes)
        database->RemoveOldSchedulingInfo(removalDay);
    else if (answer == ui::vbNo)
        SaveDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsLastRun"), today, 0, false);
}

void frmMain::mnuExpireHistories_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    // The week check and the prompt setting play no part here: the user is asked each time,
    // provided the number of days is valid.
    const std::optional<double> days = RemovalDays(database->tbSVSettings);
    const int32_t today = Today ? Today() : TodayNumber();
    if (!days)
        return;
    const int32_t removalDay = RemovalDay(today, *days);
    if (ui::MsgBox(RemovalQuestion(removalDay), ui::vbYesNo | ui::vbQuestion, ui::AppTitle()) != ui::vbNo)
        database->RemoveOldSchedulingInfo(removalDay);
}
