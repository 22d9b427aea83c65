/*
 * Moves the station-wide settings between the open database and a plain Values struct that holds
 * them as field texts and flags. Load fills the struct, Check returns the first message that
 * refuses the entries, and Save writes them back without checking again. Tree settings are
 * described by two tables joined by node key: TreeSettings gives text, stored key and default,
 * TreeMember the database member that holds the value. Load takes ticks, separation times, the
 * advert break length and the characteristic names from memory, not from their rows, so these must
 * be filled before it runs. Save updates both memory and rows.
 */
#include "app/admin/DatabaseSettingsValues.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>
#include <limits>

using DAO_DatabaseFunctions::GetDatabaseSetting;
using DAO_DatabaseFunctions::SaveDatabaseSetting;

namespace DatabaseSettings {

namespace {

constexpr int32_t kApplicationCode = 64;
constexpr int32_t kSettingsChangedAction = 17;
// The longest length the advert break field shows: 99 minutes 59 seconds.
constexpr double kLongestAdvertBreakShown = 99 * 60 + 59;

// The value goes through text and LeadingNumber, so any non-zero number counts as true, -1 as well
// as 1, and a text that starts with no number counts as false. The default matters only where
// GetDatabaseSetting hands it back.
bool readFlag(clsSVDatabase& database, const char* key, int defaultValue)
{
    return LeadingNumber(
               GetDatabaseSetting(database.tbSVSettings, QString::fromLatin1(key), defaultValue).toString()) != 0;
}

// The default passed here must be the one used when the key is read: a value equal to it need not
// keep a row, and an absent row reads back as the reader's default. For instance
// "AutoRemoveLogsDays" uses 90 in both Load and Save.
void saveNumber(clsSVDatabase& database, const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    SaveDatabaseSetting(database.tbSVSettings, key, value, defaultValue, false);
}

// Stores 1 or 0, which readFlag turns back into the same flag. The default is a number too, so it
// can be compared with what is stored.
void saveFlag(clsSVDatabase& database, const char* key, bool value, int defaultValue)
{
    saveNumber(database, QString::fromLatin1(key), value ? 1 : 0, defaultValue);
}

// Stores a row with the value whatever it is (the row is never removed): the default given is
// one the value can never equal.
void saveAlways(clsSVDatabase& database, const QString& key, const QVariant& value)
{
    SaveDatabaseSetting(database.tbSVSettings, key, value, QVariant(), false);
}

// Adds or updates a row with a text, empty texts included.
void saveText(clsSVDatabase& database, const QString& key, const QString& text)
{
    // A text never equals the null default, so the row is written even for an empty text.
    SaveDatabaseSetting(database.tbSVSettings, key, text, QVariant(), false);
}

// Converts hours to whole minutes and limits the result to the 32-bit range, because casting a
// double outside that range is undefined in C++. 2.5 hours give 150, and 0.01 hours (0.6 minutes)
// round to 1.
int32_t roundedMinutes(double hours)
{
    // The negated comparison in the next test is also true for NaN, which therefore ends at the
    // upper limit and never reaches the cast.
    const double minutes = std::round(hours * 60);
    if (!(minutes < double(std::numeric_limits<int32_t>::max())))
        return std::numeric_limits<int32_t>::max();
    return minutes > double(std::numeric_limits<int32_t>::min()) ? int32_t(minutes)
                                                                 : std::numeric_limits<int32_t>::min();
}

// Index 0 stands for the characteristic itself and the higher ones for its levels, as in
// Values::Characteristics: (2, 0) gives "Characteristics.2.Description" and (2, 3) gives
// "Characteristics.2.Type.3".
QString characteristicKey(int c, int t)
{
    if (t == 0)
        return QStringLiteral("Characteristics.%1.Description").arg(c);
    return QStringLiteral("Characteristics.%1.Type.%2").arg(c).arg(t);
}

} // namespace

// The keys here are what the Group field of each TreeSettings entry refers to, letter case
// included ("HDItems" beside "ITEMS"). The list is built at the first call and then kept, so the
// returned reference stays valid.
const std::vector<TreeGroup>& TreeGroups()
{
    static const std::vector<TreeGroup> groups = {
        {"ITEMS", "Song/Link Cards"}, {"SEARCHRESULTS", "Search Results"}, {"DECKVIEWERS", "Deck Viewers"},
        {"CLOCKS", "Clocks"},         {"SCHEDULING", "Scheduling"},        {"HDItems", "Carts/Hard Disk Items"},
        {"TOOLS", "Tools"},
    };
    return groups;
}

// The node key and the stored key can differ: "HDItems.PromptDeleteAudioAfterDBEdit" is kept in
// the row "PromptDeleteCartAfterDBEdit". A new setting also needs an entry in TreeMember, or Load
// shows it unticked, and one in Save's kOrder, or it is never written. Changing a stored key would
// cut the setting off from rows already saved.
const std::vector<TreeSetting>& TreeSettings()
{
    static const std::vector<TreeSetting> settings = {
        {"ITEMS", "Items.OnlyAllowHardDiskItems", "Only allow Hard Disk Items to be stored in the database.",
         "OnlyAllowHardDiskItems", 0},
        {"ITEMS", "Links.UseFollowSongType",
         "Links: Use Song Types instead of Categories for the 'Can Schedule Before Rule'.", "LinksUseFollowSongType",
         1},
        {"ITEMS", "Items.ClearAfterNew",
         "After saving a new Song/Link, clear the Card to allow another item to be added.", "Items.ClearAfterNew", 1},
        {"ITEMS", "Items.WarnWhenChangingItemNumber",
         "Warn that saving a Card with a different item number creates a new item.", "Items.WarnWhenChangingItemNumber",
         1},
        {"ITEMS", "Items.NewSetYearToCurrent", "When starting a new Song/Link, set the Year to the current Year.",
         "Items.NewSetYearToCurrent", 1},
        {"ITEMS", "Items.UpdatePlayoutOnSave",
         "When saving Songs/Links, update Notes and Ending in the Primary Playout System.", "Items.UpdatePlayoutOnSave",
         1},
        {"ITEMS", "Items.UpdatePlayoutCatOnSave",
         "When saving Songs, update the Category in the Primary Playout System.", "Items.UpdatePlayoutCatOnSave", 0},
        {"ITEMS", "Items.UsePlayoutSystemCopyright",
         "Read and Write the Copyright details from/to the Primary Playout System.", "Items.UsePlayoutSystemCopyright",
         0},
        {"SEARCHRESULTS", "SearchResults.DisplayGendersChars", "Display Genders and Characteristic Information.",
         "SearchResults.DisplayGendersChars", 0},
        {"DECKVIEWERS", "DeckViewers.DisplayItemPos", "Display Item Numbers and current Deck Positions.",
         "DeckViewers.DisplayItemPos", 0},
        {"DECKVIEWERS", "DeckViewers.DisplayTypes", "Display the Item 'Type'.", "DeckViewers.DisplayTypes", 0},
        {"DECKVIEWERS", "DeckViewers.DisplayRunDates", "Display Start and End Dates.", "DeckViewers.DisplayRunDates",
         0},
        {"DECKVIEWERS", "DeckViewers.DisplayTestCounts",
         "Display the number of times an Item has been tested to be scheduled.", "DeckViewers.DisplayTestCounts", 0},
        {"CLOCKS", "Clocks.OpenInAdvancedView", "Open Clock Windows in the Advanced View.", "Clocks.OpenInAdvancedView",
         0},
        {"CLOCKS", "Clocks.OpenInAdvancedToolbar", "Open Clock Windows with the Advanced Toolbar showing.",
         "Clocks.OpenInAdvancedToolbar", 0},
        {"SCHEDULING", "Scheduling.RememberCharsAfterLinks",
         "Remember Last Category/Type/Characteristic information after scheduling Links.", "RememberCharsAfterLinks",
         1},
        {"SCHEDULING", "Scheduling.LogEveryItemTried",
         "Keep a list of every Item that is tried for each position in the log.", "Scheduling.LogEveryItemTried", 1},
        {"HDItems", "HDItems.UseSmartEdit", "Use Smart Edit when dragging a cart onto the main window area.",
         "UseSmartEdit", 1},
        {"HDItems", "HDItems.PromptDeleteAudioAfterDBEdit",
         "When deleting a Song or Jingle Card, ask if the cart should be deleted as well.",
         "PromptDeleteCartAfterDBEdit", 1},
        {"TOOLS", "Tools.DBCopyResetCategory",
         "When re-copying Songs/Links to another Database, overwrite Cat. and Collection.", "Tools.DBCopyResetCategory",
         0},
        {"TOOLS", "Tools.DBCopyResetType", "When re-copying Songs/Links to another Database, overwrite the Type.",
         "Tools.DBCopyResetType", 0},
        {"TOOLS", "Tools.DBCopyResetStyles", "When re-copying Songs/Links to another Database, overwrite the Styles.",
         "Tools.DBCopyResetStyles", 0},
    };
    return settings;
}

// The map is built anew at each call because it holds addresses inside the database object passed
// in; a static one would keep pointing into the first object. The returned pointer is valid only
// as long as that object.
int16_t* TreeMember(clsSVDatabase& database, const QString& nodeKey)
{
    const std::map<QString, int16_t*> members = {
        {QStringLiteral("Items.OnlyAllowHardDiskItems"), &database.DBOnlyAllowHardDiskItems},
        {QStringLiteral("Links.UseFollowSongType"), &database.LinksUseFollowSongType},
        {QStringLiteral("Items.ClearAfterNew"), &database.ItemsClearAfterNew},
        {QStringLiteral("Items.WarnWhenChangingItemNumber"), &database.ItemsWarnWhenChangingItemNumber},
        {QStringLiteral("Items.NewSetYearToCurrent"), &database.ItemsNewSetYearToCurrent},
        {QStringLiteral("Items.UpdatePlayoutOnSave"), &database.ItemsUpdatePlayoutOnSave},
        {QStringLiteral("Items.UpdatePlayoutCatOnSave"), &database.ItemsUpdatePlayoutCatOnSave},
        {QStringLiteral("Items.UsePlayoutSystemCopyright"), &database.ItemsUsePlayoutSystemCopyright},
        {QStringLiteral("SearchResults.DisplayGendersChars"), &database.SearchResultsDisplayGendersChars},
        {QStringLiteral("DeckViewers.DisplayItemPos"), &database.DeckViewersDisplayItemPos},
        {QStringLiteral("DeckViewers.DisplayTypes"), &database.DeckViewersDisplayTypes},
        {QStringLiteral("DeckViewers.DisplayRunDates"), &database.DeckViewersDisplayRunDates},
        {QStringLiteral("DeckViewers.DisplayTestCounts"), &database.DeckViewersDisplayTestCounts},
        {QStringLiteral("Clocks.OpenInAdvancedView"), &database.ClocksOpenInAdvancedView},
        {QStringLiteral("Clocks.OpenInAdvancedToolbar"), &database.ClocksOpenInAdvancedToolbar},
        {QStringLiteral("Scheduling.RememberCharsAfterLinks"), &database.RememberCharsAfterLinks},
        {QStringLiteral("Scheduling.LogEveryItemTried"), &database.SchedulingLogEveryItemTried},
        {QStringLiteral("HDItems.UseSmartEdit"), &database.UseSmartEdit},
        {QStringLiteral("HDItems.PromptDeleteAudioAfterDBEdit"), &database.PromptDeleteAudioAfterDBEdit},
        {QStringLiteral("Tools.DBCopyResetCategory"), &database.ToolsDBCopyResetCategory},
        {QStringLiteral("Tools.DBCopyResetType"), &database.ToolsDBCopyResetType},
        {QStringLiteral("Tools.DBCopyResetStyles"), &database.ToolsDBCopyResetStyles},
    };
    // An unknown key gives null instead of an error. Load treats that as unticked and Save skips
    // the setting.
    const auto found = members.find(nodeKey);
    return found == members.end() ? nullptr : found->second;
}

// The three places match the range 0 to 2 to which Load and Save limit SendPlayout, so reordering
// the lines would change what an already stored number means.
const std::array<QString, 3>& PlayoutSendLines()
{
    static const std::array<QString, 3> lines = {
        QStringLiteral("do not send the logs to the playout systems."),
        QStringLiteral("ask if the logs should be sent to the playout systems."),
        QStringLiteral("automatically send the logs to the playout systems."),
    };
    return lines;
}

// Both an error raised by Val and a result that is not finite end as 0, so callers need not handle
// VbError, NaN or infinity. They also cannot tell an entered 0 from an unreadable text; Check
// relies on that to refuse both.
double LeadingNumber(const QString& text)
{
    try {
        const double value = vbrt::Val(text);
        return std::isfinite(value) ? value : 0;
    } catch (const vbrt::VbError&) {
        return 0;
    }
}

// Works by position and ignores the third character, whatever it is: "01:05" gives 1 * 3600 + 5 *
// 60 = 3900. The hours must take two characters, because the minutes are read from the fourth on.
double UnderrunSeconds(const QString& field)
{
    return LeadingNumber(field.left(2)) * 3600 + LeadingNumber(field.mid(3)) * 60;
}

// Same fixed positions as UnderrunSeconds, one unit lower: "01:30" gives 90. Seconds above 59 are
// simply added, so "01:75" gives 135.
double AdvertBreakSeconds(const QString& field)
{
    return LeadingNumber(field.left(2)) * 60 + LeadingNumber(field.mid(3));
}

// Rounds to whole seconds and limits them to what the field can show: 90 gives "01:30", 7200 gives
// "99:59" and a negative length gives "00:00". The text can therefore stand for a different length
// than the stored one, which is why Load keeps the stored length beside it.
QString AdvertBreakText(double seconds)
{
    const double shown = std::clamp(std::round(seconds), 0.0, kLongestAdvertBreakShown);
    const int whole = int(shown);
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Fills a fresh Values and leaves the database members as they are. The defaults given for absent
// rows must stay equal to those in Save.
Values Load(clsSVDatabase& database)
{
    Values v;
    const jet::RecordsetPtr& settings = database.tbSVSettings;
    v.CheckWarnings = readFlag(database, "Schedule.CheckWarnings", 1);
    // Limited to 0 to 86399 seconds, the last second of a day, so that the time stays within what
    // an hh:mm field can hold. The default of 3900 is 01:05.
    const double underrun = GeneralFunctions::ClampDouble(
        LeadingNumber(GetDatabaseSetting(settings, QStringLiteral("Report.UnderrunTime"), 3900).toString()), 0, 86399);
    v.UnderrunTime = GeneralFunctions::SecondsToTimeText(underrun, 4);
    v.UnderrunFullBreaks = readFlag(database, "Report.UnderrunFullBreaks", 1);
    // The exact length and the text shown for it are both remembered. With 6500 stored the field
    // shows "99:59", and Save compares the texts to see whether the user has touched the field.
    v.AdvertBreakStoredSeconds = database.EstimatedAdvertDuration;
    v.AdvertBreakLength = AdvertBreakText(database.EstimatedAdvertDuration);
    v.AdvertBreakLengthShown = v.AdvertBreakLength;
    v.DisplayLog = readFlag(database, "Schedule.DisplayLog", 0);
    v.SendSongLinkInfo = readFlag(database, "Schedule.SendSongLinkInfo", 0);
    // A stored number outside the three choices is moved to the nearest one, for example 5 to 2.
    // Save applies the same limits.
    v.SendPlayout = std::clamp(
        int32_t(LeadingNumber(GetDatabaseSetting(settings, QStringLiteral("Schedule.SendPlayout"), 2).toString())), 0,
        2);
    // The members hold minutes and the fields whole hours, rounded down: 180 minutes show as "3".
    v.ArtistSeparationHours = QString::number(int64_t(std::floor(database.ArtistSeparationTime / 60.0)));
    v.SongSeparationHours = QString::number(int64_t(std::floor(database.SongSeparationTime / 60.0)));
    v.UseSingleCharacteristics = database.UseSingleCharacteristics != 0;
    v.AutoRemoveLogs = readFlag(database, "AutoRemoveLogs", 1);
    const double days =
        LeadingNumber(GetDatabaseSetting(settings, QStringLiteral("AutoRemoveLogsDays"), 90).toString());
    // Fifteen significant digits keep larger numbers and fractions readable; with the default
    // precision of six, 1234567 would come out in exponent form.
    v.AutoRemoveLogsDays = QString::number(days, 'g', 15);
    v.AutoRemoveLogsPrompt = readFlag(database, "AutoRemoveLogsPrompt", 1);
    const CharacteristicNameTable& names = CharacteristicNames();
    // The first index runs from 1, so entry 0 of the outer array stays empty. The cut to 50
    // characters is the same as in Save.
    for (int c = 1; c <= 5; ++c)
        for (int t = 0; t <= 6; ++t)
            v.Characteristics[size_t(c)][size_t(t)] = names[size_t(c)][size_t(t)].left(50);
    // The ticks come from the members, with any non-zero value ticked. The map ends up with an
    // entry for every tree setting, which Save needs.
    for (const TreeSetting& s : TreeSettings()) {
        const int16_t* member = TreeMember(database, QString::fromLatin1(s.NodeKey));
        v.Tree[QString::fromLatin1(s.NodeKey)] = member && *member != 0;
    }
    return v;
}

// The checks run in a fixed order and the first failure ends them, so the user sees one message at
// a time.
QString Check(const Values& values)
{
    // The days are checked only while automatic removal is on; Save writes them in either case.
    if (values.AutoRemoveLogs) {
        const double days = LeadingNumber(values.AutoRemoveLogsDays);
        // Zero has its own message because an empty or unreadable field also gives 0. Any other
        // number below 14, negative ones included, gets the second message.
        if (days == 0)
            return QStringLiteral("You must enter a number of days to keep Sonavel Log files for");
        if (days < 14)
            return QStringLiteral("You must keep Sonavel Log files and Histories for at least 14 days");
    }
    // Refuses "00:00" as well as a field without digits, since both give 0 seconds.
    if (!(UnderrunSeconds(values.UnderrunTime) > 0))
        return QStringLiteral("You must enter a time to test under-running hours with");
    if (!(AdvertBreakSeconds(values.AdvertBreakLength) > 0))
        return QStringLiteral("You must enter a time for the estimated length of Advert Breaks");
    return QString();
}

// Where a setting has a member, the member is set first and its row is written from it, so the
// running program and the database get the same value.
void Save(clsSVDatabase& database, const Values& values)
{
    saveNumber(database, QStringLiteral("Report.UnderrunTime"), float(UnderrunSeconds(values.UnderrunTime)), 3900);
    saveFlag(database, "Report.UnderrunFullBreaks", values.UnderrunFullBreaks, 1);
    saveFlag(database, "Schedule.CheckWarnings", values.CheckWarnings, 1);

    // A stored length the field could not show stays while the field is unchanged.
    const bool keepStored = values.AdvertBreakLength == values.AdvertBreakLengthShown &&
                            values.AdvertBreakStoredSeconds > kLongestAdvertBreakShown;
    // With 6500 stored and "99:59" untouched, 6500 is written back. Once the text differs, or when
    // the stored length was at most 5999, the seconds read from the field are used.
    database.EstimatedAdvertDuration =
        keepStored ? values.AdvertBreakStoredSeconds : float(AdvertBreakSeconds(values.AdvertBreakLength));
    saveNumber(database, QStringLiteral("EstimatedAdvertDuration"), database.EstimatedAdvertDuration, 90);

    // Fractions of an hour are accepted here: "2.5" is stored as 150 minutes.
    database.ArtistSeparationTime = roundedMinutes(LeadingNumber(values.ArtistSeparationHours));
    saveNumber(database, QStringLiteral("ArtistSeparationTime"), database.ArtistSeparationTime, 180);
    database.SongSeparationTime = roundedMinutes(LeadingNumber(values.SongSeparationHours));
    saveNumber(database, QStringLiteral("SongSeparationTime"), database.SongSeparationTime, 180);

    database.UseSingleCharacteristics = values.UseSingleCharacteristics ? 1 : 0;
    // Goes through saveAlways, so the row is there for 0 as well as for 1.
    saveAlways(database, QStringLiteral("UseSingleCharacteristics"), database.UseSingleCharacteristics);

    saveFlag(database, "AutoRemoveLogs", values.AutoRemoveLogs, 1);
    saveNumber(database, QStringLiteral("AutoRemoveLogsDays"), LeadingNumber(values.AutoRemoveLogsDays), 90);
    saveFlag(database, "AutoRemoveLogsPrompt", values.AutoRemoveLogsPrompt, 1);

    // This is the program-wide table itself, not a copy, so the new names take effect at once. It
    // is filled completely before the first row is written, and the rows are taken from it, so
    // both hold the same texts of at most 50 characters.
    CharacteristicNameTable& names = CharacteristicNames();
    for (int c = 1; c <= 5; ++c)
        for (int t = 0; t <= 6; ++t)
            names[size_t(c)][size_t(t)] = values.Characteristics[size_t(c)][size_t(t)].left(50);
    for (int c = 1; c <= 5; ++c)
        for (int t = 0; t <= 6; ++t)
            saveText(database, characteristicKey(c, t), names[size_t(c)][size_t(t)]);

    // The tree's rows in the order the window writes them.
    static const char* const kOrder[] = {
        "Items.OnlyAllowHardDiskItems",
        "Links.UseFollowSongType",
        "Items.ClearAfterNew",
        "Items.WarnWhenChangingItemNumber",
        "Items.NewSetYearToCurrent",
        "Items.UsePlayoutSystemCopyright",
        "Items.UpdatePlayoutCatOnSave",
        "Items.UpdatePlayoutOnSave",
        "Scheduling.RememberCharsAfterLinks",
        "Scheduling.LogEveryItemTried",
        "SearchResults.DisplayGendersChars",
        "DeckViewers.DisplayItemPos",
        "DeckViewers.DisplayRunDates",
        "DeckViewers.DisplayTestCounts",
        "DeckViewers.DisplayTypes",
        "HDItems.UseSmartEdit",
        "HDItems.PromptDeleteAudioAfterDBEdit",
        "Clocks.OpenInAdvancedView",
        "Clocks.OpenInAdvancedToolbar",
        "Tools.DBCopyResetCategory",
        "Tools.DBCopyResetType",
        "Tools.DBCopyResetStyles",
    };
    // Joins each key with its description and its member, and passes over a key that lacks either.
    for (const char* nodeKey : kOrder) {
        const QString key = QString::fromLatin1(nodeKey);
        const auto setting = std::find_if(TreeSettings().begin(), TreeSettings().end(),
                                          [&key](const TreeSetting& s) { return key == QLatin1String(s.NodeKey); });
        int16_t* member = TreeMember(database, key);
        if (setting == TreeSettings().end() || !member)
            continue;
        // A node key missing from the map counts as unticked, so saving a Values whose Tree is
        // empty would clear all these settings.
        const auto ticked = values.Tree.find(key);
        *member = ticked != values.Tree.end() && ticked->second ? 1 : 0;
        const QString stored = QString::fromLatin1(setting->Stored);
        // This one row is written whatever the value; the others go through saveNumber with their
        // own default.
        if (stored == QLatin1String("LinksUseFollowSongType"))
            saveAlways(database, stored, *member);
        else
            saveNumber(database, stored, *member, setting->Default);
    }

    saveFlag(database, "Schedule.SendSongLinkInfo", values.SendSongLinkInfo, 0);
    saveFlag(database, "Schedule.DisplayLog", values.DisplayLog, 0);
    // Limited again because Values is a plain struct and could hold any number. The row is written
    // even for 2, the value Load assumes when it is absent.
    saveAlways(database, QStringLiteral("Schedule.SendPlayout"), std::clamp(values.SendPlayout, 0, 2));

    // One entry covers the whole save. It is added after the last row and does not depend on
    // whether any value changed.
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, kSettingsChangedAction,
                                    QStringLiteral("Database Settings Changed"), QString(), 1);
}

} // namespace DatabaseSettings
