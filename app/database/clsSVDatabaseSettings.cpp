// The station settings of the open database: the options loaded into typed members, the
// program-wide characteristic names and the bookkeeping settings every open database carries.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QDate>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

using DAO_DatabaseFunctions::GetDatabaseSetting;

// The numeric value of a setting's leading number (0 when it does not begin with one, or when
// the number is too large to read).
double leadingNumber(const QVariant& stored)
{
    if (!stored.isValid())
        return 0;
    if (stored.typeId() != QMetaType::QString) {
        bool ok = false;
        const double d = stored.toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0;
    }
    try {
        return vbrt::Val(stored.toString());
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
}

// Rounded half to even, kept within the type's range so that a stored value too large for the
// member still counts as on (a flag) or as the largest time, never ends the open.
template <typename T> T roundedWithin(double value)
{
    const double rounded = vbrt::RoundHalfEven(value);
    if (rounded <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(rounded);
}

// The text converted as a whole to a 16-bit number (13 when it is not a number, 6 when too large).
int16_t wholeText(const QVariant& stored)
{
    if (!stored.isValid())
        vbrt::Raise(vbrt::errInvalidUseOfNull);
    if (stored.typeId() == QMetaType::QString)
        return vbrt::CInt(stored.toString());
    bool ok = false;
    const double d = stored.toDouble(&ok);
    if (!ok)
        vbrt::Raise(vbrt::errTypeMismatch);
    return vbrt::CInt(d);
}

} // namespace

// No chart search page is set until the station names one: the song card's web search then says so.
static const char* const kDefaultWebSearchURL = "";

namespace {

float singleSetting(const jet::RecordsetPtr& settings, const char* key, double defaultValue)
{
    const double d = leadingNumber(GetDatabaseSetting(settings, QString::fromLatin1(key), defaultValue));
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return static_cast<float>(d);
}

} // namespace

void clsSVDatabase::LoadEstimatedDurations()
{
    EstimatedSongDuration = singleSetting(tbSVSettings, "EstimatedSongDuration", 240);
    EstimatedLinkDuration = singleSetting(tbSVSettings, "EstimatedLinkDuration", 10);
}

void clsSVDatabase::LoadFirstSettings()
{
    auto flag = [&](const char* key, int defaultValue) {
        return roundedWithin<int16_t>(
            leadingNumber(GetDatabaseSetting(tbSVSettings, QString::fromLatin1(key), defaultValue)));
    };
    DBOnlyAllowHardDiskItems = flag("OnlyAllowHardDiskItems", 0);
    LinksUseFollowSongType = flag("LinksUseFollowSongType", 1);
}

void clsSVDatabase::LoadSettings()
{
    auto read = [&](const char* key, const QVariant& defaultValue) {
        return GetDatabaseSetting(tbSVSettings, QString::fromLatin1(key), defaultValue);
    };
    auto flag = [&](const char* key, int defaultValue) {
        return roundedWithin<int16_t>(leadingNumber(read(key, defaultValue)));
    };
    auto whole = [&](const char* key, int defaultValue) {
        return roundedWithin<int32_t>(leadingNumber(read(key, defaultValue)));
    };
    auto single = [&](const char* key, double defaultValue) { return singleSetting(tbSVSettings, key, defaultValue); };

    UseSingleCharacteristics = flag("UseSingleCharacteristics", 0);
    ItemsClearAfterNew = flag("Items.ClearAfterNew", 1);
    ItemsWarnWhenChangingItemNumber = flag("Items.WarnWhenChangingItemNumber", 1);
    ItemsNewSetYearToCurrent = flag("Items.NewSetYearToCurrent", 1);
    ItemsUsePlayoutSystemCopyright = flag("Items.UsePlayoutSystemCopyright", 0);
    ItemsUpdatePlayoutOnSave = flag("Items.UpdatePlayoutOnSave", 1);
    ItemsUpdatePlayoutCatOnSave = flag("Items.UpdatePlayoutCatOnSave", 0);
    RememberCharsAfterLinks = flag("RememberCharsAfterLinks", 1);
    SchedulingLogEveryItemTried = flag("Scheduling.LogEveryItemTried", 1);
    SearchResultsDisplayGendersChars = flag("SearchResults.DisplayGendersChars", 0);
    DeckViewersDisplayItemPos = flag("DeckViewers.DisplayItemPos", 0);
    DeckViewersDisplayRunDates = flag("DeckViewers.DisplayRunDates", 0);
    DeckViewersDisplayTestCounts = flag("DeckViewers.DisplayTestCounts", 0);
    DeckViewersDisplayTypes = flag("DeckViewers.DisplayTypes", 0);
    ClocksOpenInAdvancedView = flag("Clocks.OpenInAdvancedView", 0);
    ClocksOpenInAdvancedToolbar = flag("Clocks.OpenInAdvancedToolbar", 0);
    UseSmartEdit = flag("UseSmartEdit", 1);
    PromptDeleteAudioAfterDBEdit = flag("PromptDeleteCartAfterDBEdit", 1);
    SongSeparationTime = whole("SongSeparationTime", 180);
    ArtistSeparationTime = whole("ArtistSeparationTime", 180);
    LinkSeparationTime = whole("LinkSeparationTime", 0);
    EstimatedSongDuration = single("EstimatedSongDuration", 240);
    EstimatedLinkDuration = single("EstimatedLinkDuration", 10);
    EstimatedAdvertDuration = single("EstimatedAdvertDuration", 90);
    WebDatabaseSearchURL = read("WebDatabase.SearchURL", QString::fromLatin1(kDefaultWebSearchURL)).toString();
    const QString postInfo =
        QStringLiteral("artist=contains&artistcontent=<SV_ARTIST>&songtitle=contains&titlecontent=<SV_TITLE>"
                       "&format=S&songpos=40&earliestmonth=01-01&earliestyear=1952&latestmonth=12-31&latestyear=") +
        QString::number(QDate::currentDate().year()) + QStringLiteral("&sortby=songdate");
    WebDatabasePostInfo = read("WebDatabase.PostInfo", postInfo).toString();
    ToolsDBCopyResetCategory = wholeText(read("Tools.DBCopyResetCategory", QStringLiteral("0")));
    ToolsDBCopyResetType = wholeText(read("Tools.DBCopyResetType", QStringLiteral("0")));
    ToolsDBCopyResetStyles = wholeText(read("Tools.DBCopyResetStyles", QStringLiteral("0")));
}

void clsSVDatabase::LoadCharacteristicNames()
{
    CharacteristicNameTable& names = CharacteristicNames();
    auto seek = [&](const QString& key) -> std::optional<QString> {
        tbSVSettings->Seek(QStringLiteral("="), {key});
        if (tbSVSettings->NoMatch())
            return std::nullopt;
        return tbSVSettings->Value(QStringLiteral("Value")).toString();
    };
    for (int c = 1; c <= 5; ++c) {
        const QString prefix = QStringLiteral("Characteristics.") + QString::number(c);
        const std::optional<QString> description = seek(prefix + QStringLiteral(".Description"));
        names[static_cast<size_t>(c)][0] = description ? description->trimmed() : QString();
        for (int t = 1; t <= 6; ++t) {
            const std::optional<QString> type = seek(prefix + QStringLiteral(".Type.") + QString::number(t));
            names[static_cast<size_t>(c)][static_cast<size_t>(t)] = type.value_or(QString());
        }
    }
}

void clsSVDatabase::StampMissingBookkeeping()
{
    auto missing = [&](const char* key) {
        return GetDatabaseSetting(tbSVSettings, QString::fromLatin1(key), QString()).toString().isEmpty();
    };
    if (missing("Songs.LastUpdated"))
        UpdateSongsLastUpdated();
    if (missing("Links.LastUpdated"))
        UpdateLinksLastUpdated();
    if (missing("Clocks.LastUpdated"))
        UpdateClocksLastUpdated();
    if (missing("DatabaseGUID"))
        DAO_DatabaseFunctions::SaveDatabaseSetting(tbSVSettings, QStringLiteral("DatabaseGUID"),
                                                   GeneralFunctions::NewGuidText(true), QString(), false);
}
