// The cart store's settings: the profile's ini file, the registry's part folders, Wendrl.ini and
// the cart players' devices.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/CartPlayerTable.h"
#include "platform/audio/AudioDevices.h"
#include "platform/audio/SoundDevices.h"
#include "platform/inifile/IniFile.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Belvora_Cart_Routines {

namespace {

// The format a device must support to count as suitable; the same pair is used for playback and
// recording devices.
constexpr int32_t kDeviceRate = 44100;
constexpr int16_t kDeviceChannels = 1;
constexpr int32_t kCategorySectionLimit = 30000;
constexpr int32_t kTextBuffer = 255;
// Compared with the manufacturer number from InputMaker when AssignDevices picks a recording
// device.
constexpr uint16_t kRecordingMaker = 39;

// Stays false for the whole of LoadWendralSettings until its last steps, because
// InitialiseCartPlayers decides by it whether to reset players and settings.
bool& Loaded()
{
    static bool loaded = false;
    return loaded;
}

// The number a setting's text begins with: blanks, a sign, then decimal digits, "0x" or "&H"
// and hexadecimal digits. Nothing when the text begins with none.
std::optional<int64_t> LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    // One sign at most is taken, and the digits must follow directly: "- 5" holds no number.
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    // The prefix test needs two characters, so a lone "0" is read as decimal. "&HFF" and "0xFF"
    // both give 255, while "0x" with nothing after it has no digits and gives nothing.
    if (i + 1 < text.size() && ((text[i] == QLatin1Char('0') && text[i + 1].toLower() == QLatin1Char('x')) ||
                                (text[i] == QLatin1Char('&') && text[i + 1].toLower() == QLatin1Char('h')))) {
        base = 16;
        i += 2;
    }
    uint64_t value = 0;
    qsizetype digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const int d = QString(text[i]).toInt(nullptr, 16);
        const bool isDigit = text[i].isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(text[i]));
        if (!isDigit || d >= base)
            break;
        // Only the low 32 bits are kept at each step, so a very long number cannot overflow:
        // 4294967297 ends as 1.
        value = (value * uint64_t(base) + uint64_t(d)) & 0xFFFFFFFFull;
    }
    // Separates a text without a number from a real 0, so that Long can fall back to its default
    // for the first and keep the second.
    if (digits == 0)
        return std::nullopt;
    // Wrapped at 32 bits, as the platform's ini reader reads a number.
    const auto wrapped = int64_t(static_cast<int32_t>(static_cast<uint32_t>(value)));
    // Negated in 64 bits because the opposite of -2147483648 does not fit in 32; Long clamps the
    // result.
    return negative ? -wrapped : wrapped;
}

// One settings file, read once.
class Settings {
public:
    explicit Settings(const QString& fileName) : m_ini(inifile::ResolveFileName(fileName)) {}

    // The default serves both for a missing key and for a text that begins with no number.
    // Trailing text is ignored, so "12abc" gives 12.
    int32_t Long(const QString& section, const QString& key, int32_t defaultValue) const
    {
        const std::optional<QString> raw = m_ini.rawValue(section, key);
        if (!raw)
            return defaultValue;
        // The raw value may still be in quotes, and a leading quote would stop LeadingNumber at
        // once.
        const std::optional<int64_t> value = LeadingNumber(Unquoted(*raw));
        if (!value)
            return defaultValue;
        return static_cast<int32_t>(
            std::clamp<int64_t>(*value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }
    int16_t Integer(const QString& section, const QString& key, int32_t defaultValue) const
    {
        // Out-of-range numbers are held at the limit and not wrapped: 40000 becomes 32767. The
        // default passes through the same clamp.
        return static_cast<int16_t>(std::clamp<int32_t>(Long(section, key, defaultValue), -32768, 32767));
    }
    QString Text(const QString& section, const QString& key, const QString& defaultValue) const
    {
        QString text;
        inifile::LimitToBuffer(m_ini.string(section, key, defaultValue), kTextBuffer, text);
        return text;
    }
    QString SectionText(const QString& section, int32_t size) const
    {
        QString text;
        inifile::LimitListToBuffer(m_ini.sectionLines(section), size, text);
        return text;
    }

private:
    static QString Unquoted(const QString& raw)
    {
        // At least two characters are required, so a single quote mark is not taken as both its
        // own opening and closing one. Only one matching pair is removed.
        if (raw.size() >= 2 && (raw.front() == QLatin1Char('"') || raw.front() == QLatin1Char('\'')) &&
            raw.back() == raw.front())
            return raw.mid(1, raw.size() - 2);
        return raw;
    }
    inifile::IniFile m_ini;
};

// The number after "/PLAYERS=" on the command line, rounded; nothing without the switch.
std::optional<int32_t> PlayersSwitch()
{
    const QString& line = State().CommandLine;
    const qsizetype at = line.indexOf(QLatin1String("/PLAYERS="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    // 9 is the length of "/PLAYERS=". Blanks after the equals sign are skipped, so "/PLAYERS= 4"
    // also gives 4, and the number ends at the next blank.
    QString rest = line.mid(at + 9);
    while (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    const QString text = (space < 0 ? rest : rest.left(space)).trimmed();
    double value = 0;
    try {
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        value = vbrt::RoundHalfEven(vbrt::Val(text));
    } catch (const vbrt::VbError&) {
        // A text that cannot be converted leaves the value at 0, and the runtime's error state is
        // cleared so that it does not show up in a later check.
        vbrt::Err().Clear();
    }
    if (!std::isfinite(value))
        value = 0;
    // Clamped before the cast because converting a double outside the range of int32_t is
    // undefined. The caller applies the real upper limit of 6.
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

// Gives 0 when the device's data cannot be read, which does not match kRecordingMaker.
uint16_t InputMaker(int16_t device)
{
    audio::DeviceCaps caps;
    if (audio::waveInGetDevCaps(device, caps) != 0)
        return 0;
    return caps.ManufacturerId;
}

// Device numbers count from 0 and card numbers from 1, hence the + 1 throughout. `configured` is
// the profile's player count before the command line changed it; -1 there selects the automatic
// branch even when /PLAYERS has set a count.
void AssignDevices(WendralSettingsRecord& s, const Settings& profile, int32_t configured)
{
    auto& players = CartPlayerTable();
    if (configured == -1) {
        // Devices are counted only if no number of players is known yet. With /PLAYERS=3 the total
        // is already 3 and only the assignment below is automatic.
        if (s.TotalNumberCartPlayers == -1) {
            int32_t count = MultimediaAPI::CountSuitableWaveOutDevices(kDeviceRate, kDeviceChannels);
            GeneralFunctions::DebugLog(QStringLiteral("Number Suitable Wave Out Devices=") + QString::number(count),
                                       -1);
            count = std::min(count, 6);
            GeneralFunctions::DebugLog(
                QStringLiteral("Checked Number Suitable Wave Out Devices=") + QString::number(count), -1);
            s.TotalNumberCartPlayers = count;
        }
        int16_t next = 0;
        bool makerFound = false;
        for (int i = 1; i <= std::min(s.TotalNumberCartPlayers, 6); ++i) {
            const int16_t d = MultimediaAPI::FindWaveOutDevice(next, kDeviceRate, kDeviceChannels);
            // When the search finds no further device, this player gets card 0 and the search
            // starts again from device 0 for the next player. With devices 0 and 1 and four
            // players, the cards would be 1, 2, 0, 1.
            if (d < 0) {
                players[size_t(i)].SoundCardNumber = 0;
                next = 0;
                continue;
            }
            // Only the first match counts. The card chosen here becomes the default for the
            // RecordingSoundCard setting, which LoadWendralSettings reads later.
            if (InputMaker(d) == kRecordingMaker && !makerFound) {
                makerFound = true;
                s.RecordingSoundCard = d + 1;
            }
            players[size_t(i)].SoundCardNumber = static_cast<int16_t>(d + 1);
            next = static_cast<int16_t>(d + 1);
        }
        return;
    }
    int16_t next = 0;
    for (int i = 1; i <= 6; ++i) {
        CartPlayerRecord& player = players[size_t(i)];
        // All six players are given a value in this branch, so those above the total lose any card
        // number from an earlier load.
        if (i > s.TotalNumberCartPlayers) {
            player.SoundCardNumber = 0;
        } else if (s.AutomaticPlayerAssignment != 0) {
            const int16_t d = MultimediaAPI::FindWaveOutDevice(next, kDeviceRate, kDeviceChannels);
            // Unlike the automatic branch, a player left without a device of its own shares the
            // last suitable one, and the search starts again from device 0 for the next player.
            if (d < 0) {
                player.SoundCardNumber =
                    static_cast<int16_t>(MultimediaAPI::FindLastWaveOutDevice(kDeviceRate, kDeviceChannels) + 1);
                next = 0;
            } else {
                player.SoundCardNumber = static_cast<int16_t>(d + 1);
                next = static_cast<int16_t>(d + 1);
            }
        } else {
            // Without a setting, player i takes card i.
            player.SoundCardNumber = profile.Integer(QStringLiteral("CartPlayers"),
                                                     QStringLiteral("SoundCardNumber") + QString::number(i), i);
        }
    }
}

} // namespace

// Returns the one shared, writable record; callers change the settings for the whole program
// through it.
WendralSettingsRecord& WendralSettings()
{
    static WendralSettingsRecord settings;
    return settings;
}

bool WendralSettingsLoaded()
{
    return Loaded();
}

// The order matters: settings go back to their defaults and the loaded flag goes off before
// InitialiseCartPlayers runs, so that the empty cart takes the default colours and the player
// states are reset.
void ResetWendralState()
{
    CloseWendralParts();
    for (WendralPart& part : WendralParts()) {
        // CloseWendralParts keeps the folders, so the names are cleared separately here, index 0
        // included.
        part.Folder.clear();
        part.ListName.clear();
        part.ListPath.clear();
    }
    WendralSettings() = WendralSettingsRecord();
    for (CartPlayerRecord& player : CartPlayerTable())
        player = CartPlayerRecord();
    PlayerCount() = 0;
    Loaded() = false;
    InitialiseCartPlayers();
}

QString WendralIniFile()
{
    // Depends on part 1's folder, so it is useful only after the folders have been read; with a
    // blank folder the result is just "\Wendrl.ini".
    return WendralParts()[1].Folder + QStringLiteral("\\Wendrl.ini");
}

// Later settings build on earlier ones: the player count must be settled before InstantPlayer, the
// folders before Wendrl.ini, and GeneralVolume before the volumes that default from it. Keep the
// sequence when adding a setting.
void LoadWendralSettings(const QString& iniFile)
{
    Loaded() = false;
    InitialiseCartPlayers();
    WendralSettingsRecord& s = WendralSettings();
    const Settings profile(iniFile);
    const QString cp = QStringLiteral("CartPlayers");
    const QString carts = QStringLiteral("Carts");
    const QString locations = QStringLiteral("FileLocations");
    const QString au = QStringLiteral("Audio");
    const QString wendral = QStringLiteral("Wendral");

    // One-based: the last suitable input device's number plus 1. It serves as the default now and
    // as the upper limit once the setting has been read.
    const int32_t defaultRecording = MultimediaAPI::FindLastWaveInDevice(kDeviceRate, kDeviceChannels) + 1;
    s.RecordingSoundCard = defaultRecording;
    s.AutomaticPlayerAssignment = profile.Integer(cp, QStringLiteral("AutomaticPlayerAssignment"), 1);
    s.TotalNumberCartPlayers = profile.Long(cp, QStringLiteral("TotalNumberCartPlayers"), -1);
    // Remembered before /PLAYERS overrides the total, because AssignDevices must know what the
    // profile itself asked for.
    const int32_t configured = s.TotalNumberCartPlayers;
    if (const std::optional<int32_t> players = PlayersSwitch())
        s.TotalNumberCartPlayers = *players;
    // Only an upper limit, so the -1 that stands for "not configured" passes through.
    s.TotalNumberCartPlayers = std::min(s.TotalNumberCartPlayers, 6);
    AssignDevices(s, profile, configured);

    // Default text colours for players 1 to 6, with red in the low byte: 0xFF is red and 0xFFFF
    // yellow. Player i uses entry i - 1.
    static const int32_t kForeColours[6] = {0xFF, 0xFF00, 0xFFA0A0, 0xFFFFFF, 0xFFFF, 0xFFFFFF};
    for (int i = 1; i <= 6; ++i) {
        CartPlayerRecord& player = CartPlayerTable()[size_t(i)];
        player.BackColor = profile.Long(cp, QStringLiteral("BackColor") + QString::number(i), 0);
        player.ForeColor = profile.Long(cp, QStringLiteral("ForeColor") + QString::number(i), kForeColours[i - 1]);
    }

    // Defaults to the number of players, which AssignDevices may just have worked out, so this
    // must stay after that call.
    s.InstantPlayer = profile.Integer(cp, QStringLiteral("Instant"), s.TotalNumberCartPlayers);
    s.EditPlayer = profile.Long(cp, QStringLiteral("EditPlayer"), 0);
    s.FirstPlayerInOrder = profile.Integer(cp, QStringLiteral("FirstPlayerInOrder"), 1);
    s.LastPlayerInOrder = profile.Integer(cp, QStringLiteral("LastPlayerInOrder"), 255);
    s.RegisterAsToolbars = profile.Integer(cp, QStringLiteral("RegisterAsToolbars"), 0);
    s.KeyboardEject = profile.Integer(carts, QStringLiteral("KeyboardClose"), 0);
    s.MouseEject = profile.Integer(carts, QStringLiteral("MouseClose"), 1);

    // The part folders are kept separately for each profile, so the active profile must be known
    // before the settings are loaded.
    const QString registryKey = QStringLiteral("SOFTWARE\\Veltrane\\Wendral\\Profiles\\") + State().ActiveProfile;
    for (int k = 1; k <= kWendralPartCount; ++k) {
        // The folder from the ini file is handed to the registry lookup as its fallback.
        const QString fromIni = profile.Text(locations, QStringLiteral("Carts") + QString::number(k), QString());
        WendralParts()[size_t(k)].Folder =
            Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, registryKey,
                                   QStringLiteral("AudioLocation") + QString::number(k), fromIni)
                .trimmed();
    }
    // SampleEditor is only the default for AudioEditor; when both are set, AudioEditor wins.
    const QString sampleEditor = profile.Text(locations, QStringLiteral("SampleEditor"), QString());
    s.AudioEditor = profile.Text(locations, QStringLiteral("AudioEditor"), sampleEditor);
    s.AudioEditorPriority = profile.Long(au, QStringLiteral("AudioEditorPriority"), 10);
    s.AudioEditorRunAtIdleSpeed = profile.Integer(au, QStringLiteral("AudioEditorRunAtIdleSpeed"), 0);

    const bool hasPart1 = !WendralParts()[1].Folder.isEmpty();
    // Opened only now, since its path comes from the part 1 folder set in the loop above.
    const Settings store(WendralIniFile());
    if (hasPart1) {
        s.MaintainLegacyCartList = store.Integer(wendral, QStringLiteral("MaintainLegacyCartList"), 1);
        s.UseIndividualCartListFiles = store.Integer(wendral, QStringLiteral("UseIndividualCartListFiles"), 0);
    } else {
        // Sets both values outright when part 1 has no folder, so nothing from an earlier load
        // remains in them.
        s.MaintainLegacyCartList = 1;
        s.UseIndividualCartListFiles = 0;
    }

    s.LockPlayerWhenRecording = profile.Integer(au, QStringLiteral("LockPlayerWhenRecording"), 0);
    s.UseLargeFSBuffers = profile.Integer(au, QStringLiteral("UseLargeFSBuffers"), 0);
    s.FSDebugMode = profile.Integer(au, QStringLiteral("FSDebugMode"), 0);
    s.SelectedCartMode = profile.Integer(au, QStringLiteral("SelectedCartMode"), 1);
    s.SelectedCartColor = profile.Long(au, QStringLiteral("SelectedCartColor"), 0xC00000);
    s.SelectedCartColorText = profile.Long(au, QStringLiteral("SelectedCartColorText"), 0xFFFFFF);
    s.CartPlayedRecentColor = profile.Long(au, QStringLiteral("CartPlayedRecentColor"), 255);
    s.ShowTimesBarInColor = profile.Integer(au, QStringLiteral("ShowTimesBarInColor"), 1);
    s.TimesBarColor = profile.Long(au, QStringLiteral("TimesBarColor"), 0xC00000);
    s.TimesBarColorText = profile.Long(au, QStringLiteral("TimesBarColorText"), 0xFFFFFF);
    s.CartNumberColor = profile.Long(au, QStringLiteral("CartNumberColor"), 255);
    s.DisplayCartHasAudioAsSquare = profile.Integer(au, QStringLiteral("DisplayCartHasAudioAsSquare"), 0);
    s.EmptyCartNumberColor = profile.Long(au, QStringLiteral("EmptyCartNumberColor"), 0x9A9A9A);
    s.EmptyCartBackColor = profile.Long(au, QStringLiteral("EmptyCartBackColor"), static_cast<int32_t>(0x8000000F));
    s.EmptyCartForeColor = profile.Long(au, QStringLiteral("EmptyCartForeColor"), static_cast<int32_t>(0x80000012));
    s.CartFontBold = profile.Integer(au, QStringLiteral("CartFontBold"), 0);
    s.CartFontSize = profile.Integer(au, QStringLiteral("CartFontSize"), 8);
    s.DisplayCartTimeHours = profile.Integer(au, QStringLiteral("DisplayCartTimeHours"), 0);
    s.CartShowCompressed = profile.Integer(au, QStringLiteral("CartShowCompressed"), 0);
    s.CartFontName = profile.Text(au, QStringLiteral("CartFontName"), QStringLiteral("MS Sans Serif"));
    double fadeFire = 0;
    try {
        // FadeFire is a fraction and only supplies the default for the percentage read next: 0.65
        // gives 65, which is used when PlayerFadeFirePercent is absent.
        fadeFire = vbrt::Val(profile.Text(au, QStringLiteral("FadeFire"), QStringLiteral("0.65")));
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
    }
    // Rounding removes the small error of the multiplication, and the clamp keeps the later cast
    // to an integer within range. Infinity or NaN counts as 0.
    const double fadeDefault =
        std::isfinite(fadeFire) ? std::clamp(vbrt::RoundHalfEven(fadeFire * 100), -32768.0, 32767.0) : 0;
    s.PlayerFadeFirePercent =
        profile.Integer(au, QStringLiteral("PlayerFadeFirePercent"), static_cast<int32_t>(fadeDefault));
    s.PlayerFadeSeconds = profile.Long(au, QStringLiteral("PlayerFadeSeconds"), 2);
    s.PlayCartsInstantly = profile.Integer(au, QStringLiteral("PlayCartsInstantly"), 1);
    s.OnlyAllowEjectStoppedCarts = profile.Integer(au, QStringLiteral("OnlyAllowEjectStoppedCarts"), 0);
    s.UseLegacyFileCopyMode = profile.Integer(au, QStringLiteral("UseLegacyFileCopyMode"), 0);
    s.HighlightPlayedCarts = profile.Integer(carts, QStringLiteral("HighlightPlayedCarts"), 0);
    s.HighlightPlayedCartsInterval = profile.Long(carts, QStringLiteral("HighlightPLayedCartsInterval"), 0);
    s.UsePlayerDucking = profile.Integer(au, QStringLiteral("UsePlayerDucking"), 1);
    s.GeneralVolume = profile.Integer(au, QStringLiteral("GeneralVolume"), 100);
    // With ducking on, the profile's SweptVolume is not read and the general volume is used
    // instead, so both settings named here must be loaded first.
    s.SweptVolume = s.UsePlayerDucking == 0 ? profile.Integer(au, QStringLiteral("SweptVolume"), 100) : s.GeneralVolume;
    // Defaults to 10 below the general volume: 100 gives 90.
    s.DuckAudioVolume = profile.Integer(au, QStringLiteral("DuckAudioVolume"), s.GeneralVolume - 10);
    s.CartGroupVolume = profile.Integer(au, QStringLiteral("CartGroupVolume"), 100);
    s.AdvertVolume = profile.Integer(au, QStringLiteral("AdvertVolume"), 100);
    // The default is the current value, which is either the last suitable input or the card
    // AssignDevices chose.
    s.RecordingSoundCard = profile.Long(au, QStringLiteral("RecordingSoundCard"), s.RecordingSoundCard);
    // Holds the number at the last suitable input: a setting of 5 where that is card 2 becomes 2.
    s.RecordingSoundCard = std::min(s.RecordingSoundCard, defaultRecording);
    s.KHz = profile.Long(au, QStringLiteral("KHz"), 44100);
    s.Channels = profile.Integer(au, QStringLiteral("Channels"), 2);
    s.Format = profile.Integer(au, QStringLiteral("Format"), 1);
    s.AllowDifferentFormat = profile.Integer(au, QStringLiteral("AllowDifferentFormat"), 0);
    s.RecordLocal = profile.Integer(au, QStringLiteral("RecordLocal"), 0);

    // A count outside the range is pulled to its nearest end: 0 becomes 1 and 250000 becomes
    // 99999, the most that a five-digit stem can name.
    s.NoCarts = std::clamp(store.Long(wendral, QStringLiteral("NoCarts"), 9999), kLowestNoCarts, kHighestNoCarts);
    s.PictureFileExtension = store.Text(wendral, QStringLiteral("PictureFileExtension"), QStringLiteral("JPG"));
    if (hasPart1) {
        s.UseCopyrightInCartChunk =
            store.Integer(QStringLiteral("CartChunk"), QStringLiteral("UseCopyrightInCartChunk"), 0);
        // A missing version reads as 0.0 and an unreadable one stays 0, so both count as older
        // than 2.6 and lead to the upgrade.
        double version = 0;
        try {
            version = vbrt::Val(store.Text(wendral, QStringLiteral("Version"), QStringLiteral("0.0")));
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
        // A folder of part 1 that holds no list (its disk or share not there) is not the store:
        // nothing is backed up or written into it; the upgrade waits for the store.
        if (!(version >= 2.6) && CartStoreFolderHoldsLists(WendralParts()[1].Folder)) {
            // Runs before the new version is written. With force off, a part whose list already
            // lies directly in Backups is passed over.
            BackupWendralLists(false);
            // Once 2.6 is stored, the test above fails on later loads, so the backup is not
            // repeated at each start.
            inifile::WritePrivateProfileString(wendral, QStringLiteral("Version"), QStringLiteral("2.6"),
                                               WendralIniFile());
        }
    }
    // A fresh reading of the file, since `store` was opened before the version was written.
    const Settings upgraded(WendralIniFile());
    s.AskBeforeProcess = upgraded.Integer(QStringLiteral("CDRipping"), QStringLiteral("AskBeforeProcess"), 0);
    s.NormaliseAudioPercent =
        upgraded.Integer(QStringLiteral("CDRipping"), QStringLiteral("NormaliseAudioPercent"), 63);
    s.AutoTopAudio = upgraded.Integer(QStringLiteral("CDRipping"), QStringLiteral("AutoTopAudio"), 1);
    s.AllowCDDB = upgraded.Integer(QStringLiteral("CDDB"), QStringLiteral("AllowCDDB"), 0);
    // The default is taken from a newly made settings record, so the address is kept in one place
    // only.
    s.CDDBServerAddress = upgraded.Text(QStringLiteral("CDDB"), QStringLiteral("ServerAddress"),
                                        WendralSettingsRecord().CDDBServerAddress);
    s.CDDBEmailAddress = upgraded.Text(QStringLiteral("CDDB"), QStringLiteral("EmailAddress"), QString());
    s.AllowSubmit = upgraded.Integer(QStringLiteral("CDDB"), QStringLiteral("AllowSubmit"), 0);
    Sonavel_FN::ParseCategorySection(Sonavel_FN::kSongCategoryInfoTable,
                                     upgraded.SectionText(QStringLiteral("CategoryInfo7"), kCategorySectionLimit));

    // Must come before the second InitialiseCartPlayers: with the flag still off, that call would
    // set MaintainLegacyCartList and PlayCartsInstantly back to 1 over the values just read.
    Loaded() = true;
    InitialiseCartPlayers();
}

void BackupWendralLists(bool force)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int k = 1; k <= kWendralPartCount; ++k) {
        const QString folder = WendralParts()[size_t(k)].Folder;
        if (folder.isEmpty())
            continue;
        const QString list = QStringLiteral("Carts") + QString::number(k) + QStringLiteral(".LST");
        const QString source = folder + QLatin1Char('\\') + list;
        // A negative size means that there is no such list, so the part is skipped before any
        // backup folder is made for it.
        if (GeneralFunctions::GetFileSize(source) < 0)
            continue;
        const QString backups = folder + QStringLiteral("\\Backups");
        const QString dated = backups + QLatin1Char('\\') + today;
        // If the dated folder cannot be made, the whole run ends here and the parts after this one
        // are not copied either.
        if (!GeneralFunctions::FolderExists(dated) && !GeneralFunctions::CreateFolderPath(dated, true))
            return;
        // Looks for the list directly in Backups, not in the dated folders, so copies made by this
        // function do not count. The dated folder already exists by this point, even if the part
        // is then skipped.
        if (!force && GeneralFunctions::GetFileSize(backups + QLatin1Char('\\') + list) >= 0)
            continue;
        // As with the folder, a copy that does not return 0 ends the run for the remaining parts.
        if (GeneralFunctions::ShellCopyFiles(source, dated,
                                             QStringLiteral("Backing up Wendral lists - Part ") + QString::number(k), 0,
                                             false, false) != 0)
            return;
    }
}

namespace {

// Registers ResetWendralState with the runtime's holder resets while the program's static objects
// are being set up. The state it touches in this module sits in function-local statics, which are
// created on first use whatever the order of that set-up.
const vbrt::HolderReset resetCartStore(QStringLiteral("Belvora_Cart_Routines::CartStore"), ResetWendralState);

} // namespace

} // namespace Belvora_Cart_Routines
