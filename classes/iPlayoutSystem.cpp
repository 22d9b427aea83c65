#include "classes/iPlayoutSystem.h"

// Every member of the interface class answers the default of its result type and does nothing.

iPlayoutSystem::~iPlayoutSystem() = default;

int32_t iPlayoutSystem::Reference() const
{
    return 0;
}
void iPlayoutSystem::SetReference(int32_t)
{
}
std::shared_ptr<iPlayoutSystem> iPlayoutSystem::EmptyCopy() const
{
    return nullptr;
}
QString iPlayoutSystem::HumanName() const
{
    return {};
}
QString iPlayoutSystem::ShortName() const
{
    return {};
}
QString iPlayoutSystem::ClockEntryShortCaption(int16_t) const
{
    return {};
}
QString iPlayoutSystem::ClockEntryLongCaption(int16_t) const
{
    return {};
}
QString iPlayoutSystem::Description() const
{
    return {};
}

bool iPlayoutSystem::BeginUpdate()
{
    return false;
}
void iPlayoutSystem::FinishUpdate()
{
}

bool iPlayoutSystem::AudioInitialise()
{
    return false;
}
QString iPlayoutSystem::AudioSettings() const
{
    return {};
}
void iPlayoutSystem::SetAudioSettings(const QString&)
{
}
QString iPlayoutSystem::AudioAdvancedSettings() const
{
    return {};
}
void iPlayoutSystem::SetAudioAdvancedSettings(const QString&)
{
}
enVTAudioFlags iPlayoutSystem::AudioFlags() const
{
    return static_cast<enVTAudioFlags>(0);
}
QString iPlayoutSystem::AudioConfigurationPathExplanation() const
{
    return {};
}
void iPlayoutSystem::AudioDisplayAdvancedSettings()
{
}

bool iPlayoutSystem::UpdateSVInformation(bool)
{
    return false;
}

enVTLogFlags iPlayoutSystem::LogFlags() const
{
    return static_cast<enVTLogFlags>(0);
}
bool iPlayoutSystem::LogSendToPlayout(double, double, QString&)
{
    return false;
}
QString iPlayoutSystem::LogHoursAlreadyHeld() const
{
    return {};
}
std::optional<std::vector<int32_t>> iPlayoutSystem::LogDaysLost() const
{
    return std::nullopt;
}
bool iPlayoutSystem::LogRemoveFromPlayout(double, double, QString&)
{
    return false;
}
void iPlayoutSystem::LogDisplayAdvancedSettings()
{
}
QString iPlayoutSystem::LogSettings() const
{
    return {};
}
void iPlayoutSystem::SetLogSettings(const QString&)
{
}
QString iPlayoutSystem::LogAdvancedSettings() const
{
    return {};
}
void iPlayoutSystem::SetLogAdvancedSettings(const QString&)
{
}

bool iPlayoutSystem::GetPlayLogs(double, double, QString&)
{
    return false;
}
enVTPlayLogFlags iPlayoutSystem::PlayLogFlags() const
{
    return static_cast<enVTPlayLogFlags>(0);
}
QString iPlayoutSystem::PlayLogSettings() const
{
    return {};
}
void iPlayoutSystem::SetPlayLogSettings(const QString&)
{
}
QString iPlayoutSystem::PlayLogAdvancedSettings() const
{
    return {};
}
void iPlayoutSystem::SetPlayLogAdvancedSettings(const QString&)
{
}

std::shared_ptr<clsHardDiskItem> iPlayoutSystem::GetHardDiskItem(const QString&, enHDItemType, bool)
{
    return nullptr;
}
int32_t iPlayoutSystem::SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                                         bool&)
{
    return 0;
}
bool iPlayoutSystem::IsHardDiskReferenceValid(const QString&)
{
    return false;
}
bool iPlayoutSystem::IsHardDiskReferenceInRange(const QString&, const QString&, const QString&)
{
    return false;
}
QString iPlayoutSystem::GetFirstHardDiskReference(const QString&)
{
    return {};
}
QString iPlayoutSystem::GetLastHardDiskReference(const QString&)
{
    return {};
}
QString iPlayoutSystem::GetFirstEmptyHardDiskReference(const QString&)
{
    return {};
}
QString iPlayoutSystem::GetFirstUsedHardDiskReference(const QString&)
{
    return {};
}
QString iPlayoutSystem::GetPreviousHardDiskReference(const QString&)
{
    return {};
}
QString iPlayoutSystem::GetNextHardDiskReference(const QString&)
{
    return {};
}
bool iPlayoutSystem::CopyHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}
bool iPlayoutSystem::MoveHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}
bool iPlayoutSystem::DeleteHardDiskItem(const QString&, bool)
{
    return false;
}
std::shared_ptr<iEditHardDiskItem> iPlayoutSystem::EditHardDiskItem(const QString&, iAudioCallback*, bool)
{
    return nullptr;
}
bool iPlayoutSystem::CreateHardDiskItemTransportFile(const QString&, const QString&,
                                                     std::shared_ptr<zipctl::ZipControl>&, const QString&, bool,
                                                     QString&, bool)
{
    return false;
}
bool iPlayoutSystem::UpdateHardDiskItemCartChunk(const QString&)
{
    return false;
}

QString iPlayoutSystem::PlayLogOptionsDescription() const
{
    return {};
}
int16_t iPlayoutSystem::PlayLogOptionsCount() const
{
    return 0;
}
QString iPlayoutSystem::PlayLogOptionItem(int16_t) const
{
    return {};
}

QStringList iPlayoutSystem::GetChainReferences()
{
    return {};
}
QStringList iPlayoutSystem::GetRotateReferences()
{
    return {};
}
QStringList iPlayoutSystem::GetCommandReferences()
{
    return {};
}
QStringList iPlayoutSystem::GetTimeDescriptions()
{
    return {};
}

QString iPlayoutSystem::UnreadableSettings() const
{
    return {};
}
