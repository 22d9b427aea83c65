#pragma once
// The station-wide settings of the database settings window as its fields hold them: read from
// the open database (its Settings rows, the members of the database object and the program-wide
// characteristic names), checked, and written back by the window's OK. The window shows these
// values; the tests run them without a window.

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class clsSVDatabase;

namespace DatabaseSettings {

// One yes/no setting of the "Other Settings" tree.
struct TreeSetting {
    const char* Group;   // the group node's key
    const char* NodeKey; // the node's key, used only inside the window
    const char* Text;    // the node's text
    const char* Stored;  // the Settings row's key
    int16_t Default;     // the value an absent row means
};

// The tree's groups (key and text) in their order.
struct TreeGroup {
    const char* Key;
    const char* Text;
};
const std::vector<TreeGroup>& TreeGroups();
// The tree's settings in the order they are shown.
const std::vector<TreeSetting>& TreeSettings();

// The member of the database object that holds a tree setting (by node key); null for none.
int16_t* TreeMember(clsSVDatabase& database, const QString& nodeKey);

// The three lines of the playout send choice.
const std::array<QString, 3>& PlayoutSendLines();

struct Values {
    // General page
    bool AutoRemoveLogs = true;
    QString AutoRemoveLogsDays = QStringLiteral("90");
    bool AutoRemoveLogsPrompt = true;
    bool DisplayLog = false;
    int32_t SendPlayout = 2;
    bool SendSongLinkInfo = false;
    bool CheckWarnings = true;
    QString ArtistSeparationHours = QStringLiteral("3");
    QString SongSeparationHours = QStringLiteral("3");
    // Characteristics page
    bool UnderrunFullBreaks = true;
    QString UnderrunTime = QStringLiteral("01:05");      // hh:mm
    QString AdvertBreakLength = QStringLiteral("01:30"); // mm:ss
    bool UseSingleCharacteristics = false;
    // [c][0] the name of characteristic c (1 to 5), [c][t] the description of its level t.
    std::array<std::array<QString, 7>, 6> Characteristics{};
    // More Settings page: node key -> ticked.
    std::map<QString, bool> Tree;

    // What the advert break field showed when loaded and the stored length behind it: a stored
    // length the field cannot show (100 minutes or more) is kept while the field is not edited.
    QString AdvertBreakLengthShown;
    float AdvertBreakStoredSeconds = 90;
};

// The number at the start of a text (blanks skipped, trailing characters ignored); 0 when the
// text does not start with a number or the number is too large to read.
double LeadingNumber(const QString& text);

// The under-run time field (hh:mm) in seconds: hours from the first two characters, minutes
// from the fourth on.
double UnderrunSeconds(const QString& field);
// The advert break field (mm:ss) in seconds: minutes from the first two characters, seconds
// from the fourth on.
double AdvertBreakSeconds(const QString& field);
// A number of seconds as the advert break field shows it: minutes (up to 99) and seconds.
QString AdvertBreakText(double seconds);

// Reads every value from the open database.
Values Load(clsSVDatabase& database);

// The message that refuses OK (the first check that fails), or empty when the entries pass.
QString Check(const Values& values);

// Writes every setting in the window's order, sets the members and the characteristic names and
// adds the activity entry. Failed rows are reported by the settings writer and the rest still
// written. The entries must have passed Check.
void Save(clsSVDatabase& database, const Values& values);

} // namespace DatabaseSettings
