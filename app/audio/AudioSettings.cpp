// Writing the audio settings into the profile's ini file and the cart store's Wendrl.ini.

#include "app/audio/AudioSettings.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/inifile/IniFile.h"

#include <initializer_list>
#include <optional>
#include <utility>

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
    // Numbers of one section, in the order given.
    void Numbers(const QString& section, std::initializer_list<std::pair<const char*, int64_t>> rows)
    {
        for (const auto& [key, value] : rows)
            Number(section, QLatin1String(key), value);
    }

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
    profile.Numbers(kAudio, {
                                {"AudioEditorPriority", s.AudioEditorPriority},
                                {"AudioEditorRunAtIdleSpeed", s.AudioEditorRunAtIdleSpeed},
                                {"KHz", s.KHz},
                                {"Channels", s.Channels},
                                {"Format", s.Format},
                                {"Bits", 16},
                                {"AllowDifferentFormat", s.AllowDifferentFormat},
                                {"RecordLocal", s.RecordLocal},
                                {"PlayerFadeFirePercent", s.PlayerFadeFirePercent},
                                {"PlayCartsInstantly", s.PlayCartsInstantly},
                                {"OnlyAllowEjectStoppedCarts", s.OnlyAllowEjectStoppedCarts},
                                {"PlayerFadeSeconds", s.PlayerFadeSeconds},
                            });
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
    profile.Numbers(kCartPlayers, {
                                      {"Instant", s.InstantPlayer},
                                      {"EditPlayer", s.EditPlayer},
                                      {"FirstPlayerInOrder", s.FirstPlayerInOrder},
                                      {"LastPlayerInOrder", s.LastPlayerInOrder},
                                      {"RegisterAsToolbars", s.RegisterAsToolbars},
                                  });
    profile.Numbers(kAudio, {
                                {"RecordingSoundCard", s.RecordingSoundCard},
                                {"SweptVolume", s.SweptVolume},
                                {"GeneralVolume", s.GeneralVolume},
                                {"DuckAudioVolume", s.DuckAudioVolume},
                                {"UsePlayerDucking", s.UsePlayerDucking},
                                {"CartGroupVolume", s.CartGroupVolume},
                                {"AdvertVolume", s.AdvertVolume},
                            });

    QStringList failed = profile.Failed();
    if (HasWendralIni()) {
        Writer store(WendralIniFile());
        store.Number(kWendral, QStringLiteral("MaintainLegacyCartList"), s.MaintainLegacyCartList);
        store.Number(kWendral, QStringLiteral("UseIndividualCartListFiles"), s.UseIndividualCartListFiles);
        failed += store.Failed();
    }

    Writer rest(iniFile);
    rest.Numbers(kAudio, {
                             {"LockPlayerWhenRecording", s.LockPlayerWhenRecording},
                             {"UseLargeFSBuffers", s.UseLargeFSBuffers},
                             {"UseLegacyFileCopyMode", s.UseLegacyFileCopyMode},
                             {"FSDebugMode", s.FSDebugMode},
                         });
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
