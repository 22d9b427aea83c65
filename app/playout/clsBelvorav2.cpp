#include "app/playout/clsBelvorav2.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/TextLogAdapter.h"
#include "app/playout/db_Routines_v25.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

// The terminal list: 128-byte records, the first 30 bytes of each a terminal's name.
constexpr qint64 kTerminalRecordBytes = 128;
constexpr int kTerminalNameBytes = 30;

QString terminalListPath()
{
    return State().PlayoutDataFolder + QStringLiteral("\\Terminal.Lst");
}

// The trimmed names of every whole record of the terminal list; nothing when there is no list
// (or it cannot be read). The list is only read, never created.
std::optional<QStringList> readTerminalNames()
{
    const std::optional<QString> local = paths::TryResolve(terminalListPath());
    if (!local)
        return std::nullopt;
    QFile file(*local);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList names;
    const qint64 records = file.size() / kTerminalRecordBytes;
    for (qint64 n = 0; n < records; ++n) {
        const QByteArray record = file.read(kTerminalRecordBytes);
        if (record.size() < kTerminalRecordBytes)
            break;
        // Zero bytes of a record never written read as blanks.
        QByteArray name = record.left(kTerminalNameBytes);
        name.replace('\0', ' ');
        names.append(vbrt::FromAnsi(name).trimmed());
    }
    return names;
}

} // namespace

clsBelvorav2::clsBelvorav2()
    : m_LogSettings(DefaultLogSettings()), m_AudioAdvancedSettings(DefaultAudioAdvancedSettings())
{
}

clsBelvorav2::~clsBelvorav2()
{
    FinishUpdate();
}

QString clsBelvorav2::DefaultLogSettings()
{
    return QStringLiteral("AllowAnySongToBeDropped=1 AllowAnySongToBeFaded=0 AutoPurgePlayoutLogs=1 "
                          "PurgePlayoutLogsDays=5");
}

QString clsBelvorav2::DefaultAudioAdvancedSettings()
{
    return QStringLiteral("SongTitles=1 ArtistName1=2 ArtistName2=3 ArtistName3=0 LinkTitles=1 LinkOtherInfo=2");
}

// ---- Identity ----------------------------------------------------------------------------------

int32_t clsBelvorav2::Reference() const
{
    return m_Reference;
}

void clsBelvorav2::SetReference(int32_t value)
{
    m_Reference = value;
}

std::shared_ptr<iPlayoutSystem> clsBelvorav2::EmptyCopy() const
{
    return std::make_shared<clsBelvorav2>();
}

QString clsBelvorav2::HumanName() const
{
    return QStringLiteral("Belvora v2.6");
}

QString clsBelvorav2::ShortName() const
{
    return QStringLiteral("Belvorav2");
}

QString clsBelvorav2::ClockEntryShortCaption(int16_t index) const
{
    if (index == 2)
        return QStringLiteral("Cart");
    if (index == 12)
        return QStringLiteral("S.Cart");
    return QString();
}

QString clsBelvorav2::ClockEntryLongCaption(int16_t index) const
{
    if (index == 2)
        return QStringLiteral("Cart");
    if (index == 12)
        return QStringLiteral("Split Cart");
    return QString();
}

QString clsBelvorav2::ResolveStationDatabasePath() const
{
    QString value = PlayoutSetting(m_LogSettings, PlayoutSettingsKeys::Database);
    if (value.isEmpty())
        return QString();
    // A name with a separator is a path (a local one too: no file name holds a slash).
    if (value.contains(QLatin1Char('\\')) || value.contains(QLatin1Char('/')))
        return value;
    return State().PlayoutDataFolder + QStringLiteral("\\SCHEDULE\\") + value;
}

QString clsBelvorav2::Description() const
{
    const QString path = ResolveStationDatabasePath();
    if (path.isEmpty() || GeneralFunctions::GetFileSize(path) <= 0)
        return QString();
    DAO_DatabaseFunctions::DatabaseInformation info;
    if (DAO_DatabaseFunctions::GetDatabaseInformation(path, info, false) != 0) {
        vbrt::Err().Clear();
        return QString();
    }
    return info.Description;
}

// ---- The update --------------------------------------------------------------------------------

bool clsBelvorav2::BeginUpdate()
{
    // Each update has a window and a connection of its own.
    FinishUpdate();
    const QString path = ResolveStationDatabasePath();
    if (path.isEmpty() || GeneralFunctions::GetFileSize(path) <= 0)
        return false;
    m_StationDatabasePath = path;

    m_Progress = std::make_unique<frmPlayoutProgress>();
    m_Progress->setWindowTitle(HumanName() + QStringLiteral(" interface for Sonavel"));
    m_Progress->lblCurrentTask->setText(QStringLiteral("Validating Database..."));
    m_Progress->Show();
    QCoreApplication::processEvents();

    if (db_Routines_v25::ValidateStationDatabase(path) != 0) {
        FinishUpdate();
        return false;
    }
    m_Progress->lblCurrentTask->setText(QStringLiteral("Opening Database..."));
    try {
        m_Station = db_Routines_v25::OpenStationDatabase(path);
    } catch (...) {
        FinishUpdate();
        throw;
    }
    return true;
}

void clsBelvorav2::FinishUpdate()
{
    if (m_Progress) {
        m_Progress->Unload();
        m_Progress.reset();
    }
    if (m_Station) {
        try {
            if (m_Station->TransactionLevel() > 0)
                m_Station->Rollback();
            m_Station->Close();
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        m_Station.reset();
    }
    m_StationDatabasePath.clear();
}

// ---- Settings and flags ------------------------------------------------------------------------

enVTAudioFlags clsBelvorav2::AudioFlags() const
{
    return static_cast<enVTAudioFlags>(afReadableAudio | afPlayableAudio | afSaveableAudio | afBrowseableAudio |
                                       afNumericReference | afExtraContent | afAdvancedSettings);
}

QString clsBelvorav2::AudioSettings() const
{
    return m_AudioSettings;
}

void clsBelvorav2::SetAudioSettings(const QString& value)
{
    m_AudioSettings = value;
}

QString clsBelvorav2::AudioAdvancedSettings() const
{
    return m_AudioAdvancedSettings;
}

void clsBelvorav2::SetAudioAdvancedSettings(const QString& value)
{
    m_AudioAdvancedSettings = value;
}

QString clsBelvorav2::AudioConfigurationPathExplanation() const
{
    return QString();
}

void clsBelvorav2::AudioDisplayAdvancedSettings()
{
    // The window gives back the mapping the user confirmed; empty when cancelled.
    const QString settings = CartEditorHooks::EditCartLineMapping(m_AudioAdvancedSettings);
    if (!settings.isEmpty())
        m_AudioAdvancedSettings = settings;
}

enVTLogFlags clsBelvorav2::LogFlags() const
{
    return static_cast<enVTLogFlags>(lfCanRemove | lfAutoPurgeable | lfFadeableDroppable | lfCommandEvents |
                                     lfStoresSVInfo);
}

QString clsBelvorav2::LogSettings() const
{
    return m_LogSettings;
}

void clsBelvorav2::SetLogSettings(const QString& value)
{
    m_LogSettings = value;
}

QString clsBelvorav2::LogAdvancedSettings() const
{
    return m_LogAdvancedSettings;
}

void clsBelvorav2::SetLogAdvancedSettings(const QString& value)
{
    m_LogAdvancedSettings = value;
}

void clsBelvorav2::LogDisplayAdvancedSettings()
{
}

enVTPlayLogFlags clsBelvorav2::PlayLogFlags() const
{
    return static_cast<enVTPlayLogFlags>(plfPlayLogs | plfOptions);
}

QString clsBelvorav2::PlayLogSettings() const
{
    return m_PlayLogSettings;
}

void clsBelvorav2::SetPlayLogSettings(const QString& value)
{
    m_PlayLogSettings = value;
}

QString clsBelvorav2::PlayLogAdvancedSettings() const
{
    return m_PlayLogAdvancedSettings;
}

void clsBelvorav2::SetPlayLogAdvancedSettings(const QString& value)
{
    m_PlayLogAdvancedSettings = value;
}

// ---- Play-log options and reference lists ------------------------------------------------------

QString clsBelvorav2::PlayLogOptionsDescription() const
{
    return QStringLiteral("On-Air Workstation");
}

int16_t clsBelvorav2::PlayLogOptionsCount() const
{
    const std::optional<QStringList> names = readTerminalNames();
    if (!names)
        return 0;
    for (qsizetype n = names->size(); n > 0; --n) {
        if (!names->at(n - 1).isEmpty())
            return static_cast<int16_t>(std::min<qsizetype>(n, INT16_MAX));
    }
    return 0;
}

QString clsBelvorav2::PlayLogOptionItem(int16_t index) const
{
    const std::optional<QStringList> names = readTerminalNames();
    if (!names)
        return QString();
    QString name;
    if (index >= 1 && index <= names->size()) {
        name = names->at(index - 1);
        if (name.isEmpty())
            name = QStringLiteral("(Not in Use)");
    }
    return QString::number(index) + QStringLiteral(" : ") + name;
}

QStringList clsBelvorav2::GetChainReferences()
{
    return {QString()};
}

QStringList clsBelvorav2::GetRotateReferences()
{
    return {QString()};
}

QStringList clsBelvorav2::GetTimeDescriptions()
{
    return {QString()};
}

QStringList clsBelvorav2::GetCommandReferences()
{
    QStringList references{QString()};
    const std::optional<QString> folder = paths::TryResolve(State().PlayoutDataFolder + QStringLiteral("\\COMMANDS"));
    if (!folder)
        return references;
    const QStringList files =
        QDir(*folder).entryList({QStringLiteral("*.MCD")}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files)
        references.append(GeneralFunctions::GetFileNameNoExtension(file));
    return references;
}
