// The station's settings of the other playout product (read into MazzleSettings) and the stamp
// of the last music log sent.

#include "app/playout/db_Routines_v25.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/ProgramState.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QCoreApplication>
#include <QStringList>

using DAO_DatabaseFunctions::GetDatabaseSetting;
using DAO_DatabaseFunctions::SaveDatabaseSetting;

namespace db_Routines_v25 {

// The record is a function-local static built on the first call, so code that runs during static
// initialisation can reach it whatever the order of the source files. Callers share this one
// record through the reference.
MazzleSettingsRecord& MazzleSettings()
{
    static MazzleSettingsRecord record;
    return record;
}

namespace {

// Assigns a fresh record over the old one in place, so references taken earlier stay valid and
// then read 0 and empty texts.
const vbrt::HolderReset resetMazzleSettings(QStringLiteral("db_Routines_v25::MazzleSettings"),
                                            [] { MazzleSettings() = MazzleSettingsRecord(); });

// The stored text of a setting; a Null value cannot be converted (94, invalid use of Null).
QString storedText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        vbrt::Raise(94);
    return value.toString();
}

// Val reads the number at the front of the text and gives 0 when there is none: "12 s" becomes 12,
// "abc" becomes 0. CLng then rounds halves to the even neighbour, so "2.5" gives 2 and "3.5" gives
// 4.
int32_t wholeNumber(const QVariant& value)
{
    return vbrt::CLng(vbrt::Val(storedText(value)));
}

} // namespace

int32_t LoadMazzleSettings(jet::Database& database)
{
    jet::RecordsetPtr settings;
    try {
        settings = database.OpenTable(QStringLiteral("Settings"));
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("opening the Mazzle settings table"), e.number(), false);
        vbrt::Err().Clear();
        return e.number();
    }
    try {
        settings->SetIndex(QStringLiteral("Main"));
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("setting the Mazzle Settings index"), e.number(), false);
        vbrt::Err().Clear();
        settings->Close();
        return e.number();
    }

    // This is the shared record itself, not a working copy, so each assignment counts at once. If
    // Mazzle.WaitSplitReturn is Null, the raise leaves the new SweeperMode beside the old advert
    // texts.
    MazzleSettingsRecord& m = MazzleSettings();
    m.SweeperMode = wholeNumber(GetDatabaseSetting(settings, QStringLiteral("Mazzle.SweeperMode"), 0));
    m.WaitSplitReturn = vbrt::CheckedInt16(
        wholeNumber(GetDatabaseSetting(settings, QStringLiteral("Mazzle.WaitSplitReturn"), QStringLiteral("1"))));
    m.AdvertsFilenameFormat =
        storedText(GetDatabaseSetting(settings, QStringLiteral("ADVERTS.FilenameFormat"), QStringLiteral("yymmdd")))
            .trimmed();
    m.AdvertsFilenamePrefix =
        storedText(GetDatabaseSetting(settings, QStringLiteral("ADVERTS.FilenamePrefix"), QString())).trimmed();
    m.AdvertsLogPath = storedText(GetDatabaseSetting(settings, QStringLiteral("ADVERTS.LogPath"),
                                                     State().PlayoutDataFolder + QStringLiteral("\\LOGS")))
                           .trimmed();
    m.AdvertsTXChainCode =
        storedText(GetDatabaseSetting(settings, QStringLiteral("ADVERTS.TXChainCode"), QString())).trimmed();
    settings->Close();
    return 0;
}

QString MusicSentByText(const QString& userName)
{
    const QStringList parts = ProgramVersionText().split(QLatin1Char('.'));
    const auto number = [&parts](int k) {
        bool ok = false;
        // QStringList::value gives an empty text past the end, and a part that is no whole number
        // fails toInt; both count as 0. Version "3.1" yields 3.1.0 and "3.1b.7" yields 3.0.7.
        const int value = parts.value(k).trimmed().toInt(&ok);
        return ok ? value : 0;
    };
    // The arg calls bind to the literal alone, so a "%1" inside the title or the user name is left
    // as it is.
    return ui::AppTitle() + QStringLiteral(" %1.%2.%3 ").arg(number(0)).arg(number(1)).arg(number(2)) + userName;
}

bool StampMusicLastSent(jet::Database* database, const QString& userName, const QDateTime& sent)
{
    if (!database)
        return false;
    bool failed = false;
    jet::RecordsetPtr settings;
    try {
        settings = database->OpenTable(QStringLiteral("Settings"));
        settings->SetIndex(QStringLiteral("Main"));
    } catch (const vbrt::VbError&) {
        failed = true;
        // When SetIndex is what failed, the pointer is already set; dropping it keeps the saves
        // below from running on a table without its index.
        settings.reset();
    }
    vbrt::Err().Clear();
    if (settings) {
        // Each save reports its own failure.
        if (SaveDatabaseSetting(settings, QStringLiteral("MUSIC.LastSent"), sent, 0, false) != 0)
            failed = true;
        // Tried even when the first save failed, so one of the two stamps can be new while the
        // result is False.
        if (SaveDatabaseSetting(settings, QStringLiteral("MUSIC.SentBy"), MusicSentByText(userName), QString(),
                                false) != 0)
            failed = true;
        try {
            settings->Close();
        } catch (const vbrt::VbError&) {
            failed = true;
        }
    }
    vbrt::Err().Clear();
    return !failed;
}

} // namespace db_Routines_v25
