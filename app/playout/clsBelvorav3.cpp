/*
 * Works out which station database the settings name, brackets an update on it, and lists the
 * command files of the playout data folder. The path is worked out again on each call, so
 * Description and BeginUpdate follow a changed Database setting. BeginUpdate starts the update,
 * validates the database and then opens it.
 */
#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/playout/TextLogAdapter.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The folder of the station database files named without a folder.
const QString kScheduleFolder = QStringLiteral("\\SCHEDULE\\");

} // namespace

clsBelvorav3::clsBelvorav3()
    : BelvoraAdapter(BelvoraCartItems::InfoRules(), QStringLiteral("Belvora v3.0"), QStringLiteral("Belvorav3"))
{
}

std::shared_ptr<iPlayoutSystem> clsBelvorav3::EmptyCopy() const
{
    return std::make_shared<clsBelvorav3>();
}

QString clsBelvorav3::ConfiguredStationDatabasePath() const
{
    QString name = PlayoutSetting(LogSettings(), PlayoutSettingsKeys::Database);
    if (name.isEmpty())
        return QString();
    // Tested before the file name check, which would turn down a full path such as
    // C:\Data\main.mdb for its colon.
    if (name.contains(QLatin1Char('\\')))
        return name;
    // A name without a folder stays in SCHEDULE: one that names a folder or a drive another way
    // ("../x", "/x", "C:x") names no station database.
    if (!IsFileNameText(name) || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    // With the data folder C:\Playout, main.mdb gives C:\Playout\SCHEDULE\main.mdb; the constant
    // supplies both separators.
    return State().PlayoutDataFolder + kScheduleFolder + name;
}

QString clsBelvorav3::Description() const
{
    return StationDescription(ConfiguredStationDatabasePath());
}

bool clsBelvorav3::BeginUpdate()
{
    if (!StartUpdate(ConfiguredStationDatabasePath()))
        return false;

    bool opened = false;
    if (ValidateStationDatabase()) {
        try {
            OpenStationDatabase();
            opened = true;
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
            vbrt::Err().Clear();
        }
    }
    // StartUpdate has already succeeded here, so a refused validation and a failed open both need
    // FinishUpdate, or the update would stay begun.
    if (!opened) {
        FinishUpdate();
        return false;
    }
    return true;
}

enVTLogFlags clsBelvorav3::LogFlags() const
{
    return enVTLogFlags(lfCanRemove | lfAutoPurgeable | lfAutoHookEvents | lfFadeableDroppable | lfCommandEvents |
                        lfStoresSVInfo);
}

QStringList clsBelvorav3::GetCommandReferences()
{
    // The blank first element is there on the early returns too, so the result is never an empty
    // list.
    QStringList references{QString()};
    const QString dataFolder = State().PlayoutDataFolder;
    if (dataFolder.isEmpty() || !GeneralFunctions::FolderExists(dataFolder))
        return references;
    const std::optional<QString> folder = paths::TryResolve(dataFolder + QStringLiteral("\\Commands"));
    if (!folder)
        return references;
    QDir commands(*folder);
    commands.setNameFilters({QStringLiteral("*.cm3")});
    // Without Hidden and System, Qt would leave files with those attributes out of the listing.
    commands.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    commands.setSorting(QDir::Unsorted);
    for (const QFileInfo& file : commands.entryInfoList())
        references << GeneralFunctions::GetFileNameNoExtension(file.fileName());
    return references;
}
