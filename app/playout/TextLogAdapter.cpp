#include "app/playout/TextLogAdapter.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/playout/frmPlayoutProgress.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"

QString PlayoutSetting(const QString& settings, const QString& key)
{
    return GeneralFunctions::GetNamedValue(settings, key, QStringLiteral("="), true, QStringLiteral(" "));
}

QString TextLogDefaultSettings(const QString& suffix, const QString& format)
{
    return QStringLiteral("Suffix=\"%1\" Format=\"%2\" AllowAnySongToBeDropped=0 AllowAnySongToBeFaded=0 "
                          "AutoPurgePlayoutLogs=0 PurgePlayoutLogsDays=5")
        .arg(suffix, format);
}

bool IsFileNameText(const QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127 || forbidden.contains(c))
            return false;
    }
    return true;
}

QString FirstBadFileNameSetting(const QString& logSettings)
{
    for (const QString& key : {PlayoutSettingsKeys::Prefix, PlayoutSettingsKeys::Format, PlayoutSettingsKeys::Suffix}) {
        if (!IsFileNameText(PlayoutSetting(logSettings, key)))
            return key;
    }
    return QString();
}

bool IsFullFolderPath(const QString& path)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    if (paths::IsUncPath(path)) {
        // The server and the share, each a real name, straight after the two separators.
        QString rest = path.mid(2);
        rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList parts = rest.split(QLatin1Char('/'));
        const auto name = [](const QString& part) {
            return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
                   part != QLatin1String("?");
        };
        return parts.size() >= 2 && name(parts[0]) && name(parts[1]);
    }
    if (paths::HasDriveLetter(path))
        return path.size() >= 3 && separator(path[2]);
    return path.startsWith(QLatin1Char('/'));
}

TextLogAdapter::TextLogAdapter() = default;

TextLogAdapter::~TextLogAdapter()
{
    FinishUpdate();
}

int32_t TextLogAdapter::Reference() const
{
    return m_Reference;
}

void TextLogAdapter::SetReference(int32_t value)
{
    m_Reference = value;
}

QString TextLogAdapter::ClockEntryShortCaption(int16_t) const
{
    return QString();
}

QString TextLogAdapter::ClockEntryLongCaption(int16_t) const
{
    return QString();
}

QString TextLogAdapter::Description() const
{
    return PlayoutSetting(m_LogSettings, PlayoutSettingsKeys::Path);
}

bool TextLogAdapter::BeginUpdate()
{
    if (m_LogSettings.isEmpty())
        return false;
    // Only a folder named in full is made; any other Path is refused by the send, which names it.
    const QString folder = PlayoutSetting(m_LogSettings, PlayoutSettingsKeys::Path);
    if (IsFullFolderPath(folder) && !GeneralFunctions::CreateFolderPath(folder, false))
        return false;
    // Each bracket has a window of its own.
    FinishUpdate();
    m_Progress = std::make_unique<frmPlayoutProgress>();
    m_Progress->setWindowTitle(QStringLiteral("Sonavel to Playout - ") + HumanName());
    m_Progress->lblCurrentTask->setText(QStringLiteral("Loading..."));
    m_Progress->Show();
    return true;
}

void TextLogAdapter::FinishUpdate()
{
    if (!m_Progress)
        return;
    m_Progress->Unload();
    m_Progress.reset();
}

bool TextLogAdapter::AudioInitialise()
{
    return false;
}

QString TextLogAdapter::AudioSettings() const
{
    return m_AudioSettings;
}

void TextLogAdapter::SetAudioSettings(const QString& value)
{
    m_AudioSettings = value;
}

QString TextLogAdapter::AudioAdvancedSettings() const
{
    return m_AudioAdvancedSettings;
}

void TextLogAdapter::SetAudioAdvancedSettings(const QString& value)
{
    m_AudioAdvancedSettings = value;
}

QString TextLogAdapter::AudioConfigurationPathExplanation() const
{
    return QString();
}

void TextLogAdapter::AudioDisplayAdvancedSettings()
{
}

bool TextLogAdapter::UpdateSVInformation(bool)
{
    return false;
}

enVTLogFlags TextLogAdapter::LogFlags() const
{
    return lfUsesFilenames;
}

bool TextLogAdapter::LogSendToPlayout(double dStart, double dEnd, QString& ScheduleMask)
{
    return SendTextLogs(*this, *this, m_Progress.get(), dStart, dEnd, ScheduleMask);
}

bool TextLogAdapter::LogRemoveFromPlayout(double, double, QString&)
{
    return false;
}

void TextLogAdapter::LogDisplayAdvancedSettings()
{
    ui::MsgBox(QStringLiteral("There is nothing to configure for this Playout System"), ui::vbInformation);
}

QString TextLogAdapter::LogSettings() const
{
    return m_LogSettings;
}

void TextLogAdapter::SetLogSettings(const QString& value)
{
    m_LogSettings = value;
}

QString TextLogAdapter::LogAdvancedSettings() const
{
    return m_LogAdvancedSettings;
}

void TextLogAdapter::SetLogAdvancedSettings(const QString& value)
{
    m_LogAdvancedSettings = value;
}

bool TextLogAdapter::GetPlayLogs(double, double, QString&)
{
    return false;
}

enVTPlayLogFlags TextLogAdapter::PlayLogFlags() const
{
    return enVTPlayLogFlags(0);
}

QString TextLogAdapter::PlayLogSettings() const
{
    return m_PlayLogSettings;
}

void TextLogAdapter::SetPlayLogSettings(const QString& value)
{
    m_PlayLogSettings = value;
}

QString TextLogAdapter::PlayLogAdvancedSettings() const
{
    return m_PlayLogAdvancedSettings;
}

void TextLogAdapter::SetPlayLogAdvancedSettings(const QString& value)
{
    m_PlayLogAdvancedSettings = value;
}

std::shared_ptr<clsHardDiskItem> TextLogAdapter::GetHardDiskItem(const QString&, enHDItemType, bool)
{
    return nullptr;
}

int32_t TextLogAdapter::SaveHardDiskItem(const QString&, std::shared_ptr<clsHardDiskItem>&, enHDItemType, bool, bool,
                                         bool&)
{
    return -1;
}

bool TextLogAdapter::IsHardDiskReferenceValid(const QString&)
{
    return true;
}

bool TextLogAdapter::IsHardDiskReferenceInRange(const QString&, const QString&, const QString&)
{
    return true;
}

QString TextLogAdapter::GetFirstHardDiskReference(const QString&)
{
    return QString();
}

QString TextLogAdapter::GetLastHardDiskReference(const QString&)
{
    return QString();
}

QString TextLogAdapter::GetFirstEmptyHardDiskReference(const QString&)
{
    return QString();
}

QString TextLogAdapter::GetFirstUsedHardDiskReference(const QString&)
{
    return QString();
}

QString TextLogAdapter::GetPreviousHardDiskReference(const QString&)
{
    return QString();
}

QString TextLogAdapter::GetNextHardDiskReference(const QString&)
{
    return QString();
}

bool TextLogAdapter::CopyHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool TextLogAdapter::MoveHardDiskItem(const QString&, const QString&, bool)
{
    return false;
}

bool TextLogAdapter::DeleteHardDiskItem(const QString&, bool)
{
    return false;
}

std::shared_ptr<iEditHardDiskItem> TextLogAdapter::EditHardDiskItem(const QString&, iAudioCallback*, bool)
{
    return nullptr;
}

bool TextLogAdapter::CreateHardDiskItemTransportFile(const QString&, const QString&,
                                                     std::shared_ptr<zipctl::ZipControl>&, const QString&, bool,
                                                     QString&, bool)
{
    return false;
}

bool TextLogAdapter::UpdateHardDiskItemCartChunk(const QString&)
{
    ui::MsgBox(QStringLiteral("You cannot update the Cart Chunk Information for ") + CartChunkSystemWord() +
                   QStringLiteral(" audio using Sonavel"),
               ui::vbInformation);
    return false;
}

QString TextLogAdapter::PlayLogOptionsDescription() const
{
    return QString();
}

int16_t TextLogAdapter::PlayLogOptionsCount() const
{
    return 0;
}

QString TextLogAdapter::PlayLogOptionItem(int16_t) const
{
    return QString();
}

QStringList TextLogAdapter::GetChainReferences()
{
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetRotateReferences()
{
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetCommandReferences()
{
    return QStringList{QString()};
}

QStringList TextLogAdapter::GetTimeDescriptions()
{
    return QStringList{QString()};
}

QString TextLogAdapter::LogName() const
{
    return HumanName();
}
