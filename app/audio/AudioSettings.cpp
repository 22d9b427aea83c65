// Writing the audio settings into the profile's ini file and the cart store's Wendrl.ini.

#include "app/audio/AudioSettings.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/inifile/IniFile.h"

#include <optional>

namespace AudioSettings {

namespace {

using namespace Belvora_Cart_Routines;

// Writes (or, with no value, deletes) one key and notes it when the file did not take it.
class Writer {
public:
    explicit Writer(QString file) : m_file(std::move(file)) {}

    void Text(const QString& section, const QString& key, const std::optional<QString>& value)
    {
        if (!inifile::WritePrivateProfileString(section, key, value, m_file))
            m_failed.append(section + QLatin1Char('\\') + key);
    }
    void Number(const QString& section, const QString& key, int64_t value)
    {
        Text(section, key, QString::number(value));
    }
    void Delete(const QString& section, const QString& key) { Text(section, key, std::nullopt); }

    QStringList& Failed() { return m_failed; }

private:
    QString m_file;
    QStringList m_failed;
};

const QString kFileLocations = QStringLiteral("FileLocations");
const QString kAudio = QStringLiteral("Audio");
const QString kWendral = QStringLiteral("Wendral");
const QString kCartPlayers = QStringLiteral("CartPlayers");

} // namespace

bool HasWendralIni()
{
    return !WendralParts()[1].Folder.isEmpty();
}

QStringList WriteLocalInformation(const QString& iniFile)
{
    const WendralSettingsRecord& s = WendralSettings();
    const auto& players = CartPlayerTable();
    Writer profile(iniFile);

    const QString editor = s.AudioEditor.trimmed();
    profile.Text(kFileLocations, QStringLiteral("SampleEditor"),
                 editor.isEmpty() ? QString() : GeneralFunctions::GetShortPath(editor));
    profile.Text(kFileLocations, QStringLiteral("AudioEditor"), editor);
    profile.Number(kAudio, QStringLiteral("AudioEditorPriority"), s.AudioEditorPriority);
    profile.Number(kAudio, QStringLiteral("AudioEditorRunAtIdleSpeed"), s.AudioEditorRunAtIdleSpeed);
    profile.Number(kAudio, QStringLiteral("KHz"), s.KHz);
    profile.Number(kAudio, QStringLiteral("Channels"), s.Channels);
    profile.Number(kAudio, QStringLiteral("Format"), s.Format);
    profile.Number(kAudio, QStringLiteral("Bits"), 16);
    profile.Number(kAudio, QStringLiteral("AllowDifferentFormat"), s.AllowDifferentFormat);
    profile.Number(kAudio, QStringLiteral("RecordLocal"), s.RecordLocal);
    profile.Number(kAudio, QStringLiteral("PlayerFadeFirePercent"), s.PlayerFadeFirePercent);
    profile.Number(kAudio, QStringLiteral("PlayCartsInstantly"), s.PlayCartsInstantly);
    profile.Number(kAudio, QStringLiteral("OnlyAllowEjectStoppedCarts"), s.OnlyAllowEjectStoppedCarts);
    profile.Number(kAudio, QStringLiteral("PlayerFadeSeconds"), s.PlayerFadeSeconds);
    profile.Number(kWendral, QStringLiteral("LevelTrigger"), 0);
    profile.Number(kWendral, QStringLiteral("AlwaysUseLevelTrigger"), 0);
    profile.Number(kCartPlayers, QStringLiteral("TotalNumberCartPlayers"), s.TotalNumberCartPlayers);
    profile.Number(kCartPlayers, QStringLiteral("AutomaticPlayerAssignment"), s.AutomaticPlayerAssignment);
    for (int n = 1; n <= kCartPlayerSlots; ++n) {
        const QString key = QStringLiteral("SoundCardNumber") + QString::number(n);
        if (s.AutomaticPlayerAssignment != 0)
            profile.Delete(kCartPlayers, key);
        else
            profile.Number(kCartPlayers, key, players[n].SoundCardNumber);
    }
    for (int n = 1; n <= kCartPlayerSlots; ++n)
        profile.Number(kCartPlayers, QStringLiteral("BackColor") + QString::number(n), players[n].BackColor);
    for (int n = 1; n <= kCartPlayerSlots; ++n)
        profile.Number(kCartPlayers, QStringLiteral("ForeColor") + QString::number(n), players[n].ForeColor);
    profile.Number(kCartPlayers, QStringLiteral("Instant"), s.InstantPlayer);
    profile.Number(kCartPlayers, QStringLiteral("EditPlayer"), s.EditPlayer);
    profile.Number(kCartPlayers, QStringLiteral("FirstPlayerInOrder"), s.FirstPlayerInOrder);
    profile.Number(kCartPlayers, QStringLiteral("LastPlayerInOrder"), s.LastPlayerInOrder);
    profile.Number(kCartPlayers, QStringLiteral("RegisterAsToolbars"), s.RegisterAsToolbars);
    profile.Number(kAudio, QStringLiteral("RecordingSoundCard"), s.RecordingSoundCard);
    profile.Number(kAudio, QStringLiteral("SweptVolume"), s.SweptVolume);
    profile.Number(kAudio, QStringLiteral("GeneralVolume"), s.GeneralVolume);
    profile.Number(kAudio, QStringLiteral("DuckAudioVolume"), s.DuckAudioVolume);
    profile.Number(kAudio, QStringLiteral("UsePlayerDucking"), s.UsePlayerDucking);
    profile.Number(kAudio, QStringLiteral("CartGroupVolume"), s.CartGroupVolume);
    profile.Number(kAudio, QStringLiteral("AdvertVolume"), s.AdvertVolume);

    QStringList failed = profile.Failed();
    if (HasWendralIni()) {
        Writer store(WendralIniFile());
        store.Number(kWendral, QStringLiteral("MaintainLegacyCartList"), s.MaintainLegacyCartList);
        store.Number(kWendral, QStringLiteral("UseIndividualCartListFiles"), s.UseIndividualCartListFiles);
        failed += store.Failed();
    }

    Writer rest(iniFile);
    rest.Number(kAudio, QStringLiteral("LockPlayerWhenRecording"), s.LockPlayerWhenRecording);
    rest.Number(kAudio, QStringLiteral("UseLargeFSBuffers"), s.UseLargeFSBuffers);
    rest.Number(kAudio, QStringLiteral("UseLegacyFileCopyMode"), s.UseLegacyFileCopyMode);
    rest.Number(kAudio, QStringLiteral("FSDebugMode"), s.FSDebugMode);
    failed += rest.Failed();
    return failed;
}

QStringList WriteCopyrightSetting()
{
    if (!HasWendralIni())
        return {};
    Writer store(WendralIniFile());
    store.Number(QStringLiteral("CartChunk"), QStringLiteral("UseCopyrightInCartChunk"),
                 WendralSettings().UseCopyrightInCartChunk);
    return store.Failed();
}

} // namespace AudioSettings
