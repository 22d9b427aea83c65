#include "app/playout/clsBelvorav3.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kHumanName = QStringLiteral("Belvora v3.0");

// The folder of the station database files named without a folder.
const QString kScheduleFolder = QStringLiteral("\\SCHEDULE\\");

} // namespace

clsBelvorav3::clsBelvorav3()
    : m_AudioAdvancedSettings(
          QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2")),
      m_LogSettings(QStringLiteral(
          "AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1 PurgePlayoutLogsDays=5"))
{
}

clsBelvorav3::~clsBelvorav3()
{
    FinishUpdate();
}

int32_t clsBelvorav3::Reference() const
{
    return m_Reference;
}

void clsBelvorav3::SetReference(int32_t value)
{
    m_Reference = value;
}

std::shared_ptr<iPlayoutSystem> clsBelvorav3::EmptyCopy() const
{
    return std::make_shared<clsBelvorav3>();
}

QString clsBelvorav3::HumanName() const
{
    return kHumanName;
}

QString clsBelvorav3::ShortName() const
{
    return QStringLiteral("Belvorav3");
}

QString clsBelvorav3::ClockEntryShortCaption(int16_t index) const
{
    switch (index) {
    case 2:
        return QStringLiteral("Cart");
    case 12:
        return QStringLiteral("S.Cart");
    default:
        return QString();
    }
}

QString clsBelvorav3::ClockEntryLongCaption(int16_t index) const
{
    switch (index) {
    case 2:
        return QStringLiteral("Cart");
    case 12:
        return QStringLiteral("Split Cart");
    default:
        return QString();
    }
}

QString clsBelvorav3::ConfiguredStationDatabasePath() const
{
    QString name = PlayoutSetting(m_LogSettings, PlayoutSettingsKeys::Database);
    if (name.isEmpty())
        return QString();
    if (name.contains(QLatin1Char('\\')))
        return name;
    // A name without a folder stays in SCHEDULE: one that names a folder or a drive another way
    // ("../x", "/x", "C:x") names no station database.
    if (!IsFileNameText(name) || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return State().PlayoutDataFolder + kScheduleFolder + name;
}

QString clsBelvorav3::Description() const
{
    const QString path = ConfiguredStationDatabasePath();
    if (path.isEmpty() || !(GeneralFunctions::GetFileSize(path) > 0))
        return QString();
    DAO_DatabaseFunctions::DatabaseInformation info;
    if (DAO_DatabaseFunctions::GetDatabaseInformation(path, info, false) != 0)
        return QString();
    return info.Description;
}

bool clsBelvorav3::BeginUpdate()
{
    // Each bracket has a connection and a window of its own.
    FinishUpdate();
    const QString path = ConfiguredStationDatabasePath();
    m_StationDatabasePath = path;
    if (path.isEmpty() || !(GeneralFunctions::GetFileSize(path) > 0)) {
        m_StationDatabasePath.clear();
        return false;
    }

    m_ProgressWindow = std::make_unique<frmPlayoutProgress>();
    m_ProgressWindow->setWindowTitle(HumanName() + QStringLiteral(" interface for Sonavel"));
    m_ProgressWindow->lblCurrentTask->setText(QStringLiteral("Validating Database..."));
    m_ProgressWindow->Show();

    bool opened = false;
    if (db_Routines_v25::ValidateStationDatabase(path) == 0) {
        m_ProgressWindow->lblCurrentTask->setText(QStringLiteral("Opening Database..."));
        try {
            m_StationDatabase = db_Routines_v25::OpenStationDatabase(path);
            opened = true;
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("opening the database"), e.number(), false);
            vbrt::Err().Clear();
        }
    }
    if (!opened) {
        m_ProgressWindow->Unload();
        m_ProgressWindow.reset();
        m_StationDatabasePath.clear();
        return false;
    }
    return true;
}

void clsBelvorav3::FinishUpdate()
{
    if (m_ProgressWindow) {
        m_ProgressWindow->Unload();
        m_ProgressWindow.reset();
    }
    if (m_StationDatabase) {
        try {
            // An hour left open by an error is abandoned, not committed.
            while (m_StationDatabase->TransactionLevel() > 0)
                m_StationDatabase->Rollback();
            m_StationDatabase->Close();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        m_StationDatabase.reset();
    }
    m_StationDatabasePath.clear();
}

bool clsBelvorav3::AudioInitialise()
{
    return false;
}

QString clsBelvorav3::AudioSettings() const
{
    return m_AudioSettings;
}

void clsBelvorav3::SetAudioSettings(const QString& value)
{
    m_AudioSettings = value;
}

QString clsBelvorav3::AudioAdvancedSettings() const
{
    return m_AudioAdvancedSettings;
}

void clsBelvorav3::SetAudioAdvancedSettings(const QString& value)
{
    m_AudioAdvancedSettings = value;
}

enVTAudioFlags clsBelvorav3::AudioFlags() const
{
    return enVTAudioFlags(afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio | afNumericReference |
                          afExtraContent | afAdvancedSettings);
}

QString clsBelvorav3::AudioConfigurationPathExplanation() const
{
    return QString();
}

enVTLogFlags clsBelvorav3::LogFlags() const
{
    return enVTLogFlags(lfCanRemove | lfAutoPurgeable | lfAutoHookEvents | lfFadeableDroppable | lfCommandEvents |
                        lfStoresSVInfo);
}

void clsBelvorav3::LogDisplayAdvancedSettings()
{
}

QString clsBelvorav3::LogSettings() const
{
    return m_LogSettings;
}

void clsBelvorav3::SetLogSettings(const QString& value)
{
    m_LogSettings = value;
}

QString clsBelvorav3::LogAdvancedSettings() const
{
    return m_LogAdvancedSettings;
}

void clsBelvorav3::SetLogAdvancedSettings(const QString& value)
{
    m_LogAdvancedSettings = value;
}

QString clsBelvorav3::PlayLogSettings() const
{
    return m_PlayLogSettings;
}

void clsBelvorav3::SetPlayLogSettings(const QString& value)
{
    m_PlayLogSettings = value;
}

QString clsBelvorav3::PlayLogAdvancedSettings() const
{
    return m_PlayLogAdvancedSettings;
}

void clsBelvorav3::SetPlayLogAdvancedSettings(const QString& value)
{
    m_PlayLogAdvancedSettings = value;
}

QStringList clsBelvorav3::GetChainReferences()
{
    return {QString()};
}

QStringList clsBelvorav3::GetRotateReferences()
{
    return {QString()};
}

QStringList clsBelvorav3::GetTimeDescriptions()
{
    return {QString()};
}

QStringList clsBelvorav3::GetCommandReferences()
{
    QStringList references{QString()};
    const QString dataFolder = State().PlayoutDataFolder;
    if (dataFolder.isEmpty() || !GeneralFunctions::FolderExists(dataFolder))
        return references;
    const std::optional<QString> folder = paths::TryResolve(dataFolder + QStringLiteral("\\Commands"));
    if (!folder)
        return references;
    QDir commands(*folder);
    commands.setNameFilters({QStringLiteral("*.cm3")});
    commands.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    commands.setSorting(QDir::Unsorted);
    for (const QFileInfo& file : commands.entryInfoList())
        references << GeneralFunctions::GetFileNameNoExtension(file.fileName());
    return references;
}
