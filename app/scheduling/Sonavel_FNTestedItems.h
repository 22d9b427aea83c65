#pragma once
// The two short texts that explain one broken rule or guide of a candidate the scheduler refused:
// what in the candidate clashed (a characteristic, a year, an artist, an artist group, the
// previous or next play) and when the clashing play was scheduled.
//
// The texts read the open database through iRuleTextLookups: by default the program's open
// database (DatabaseRuleTextLookups), or another form installed with SetRuleTextLookups (tests).
// With no database open every lookup fails with error 91, so every text that needs one stays
// empty.

#include "app/clocks/Sonavel_FNRules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The history tables whose rows carry the entry reference of a play.
enum class PlayHistoryTable { SongHistory, SongTitleHistory, ArtistHistory, ArtistGroupHistory, LinkHistory };

// What the explanation texts read of the open database. A lookup that cannot be made raises
// (vbrt::VbError); the texts then keep what they held.
class iRuleTextLookups {
public:
    virtual ~iRuleTextLookups() = default;
    // The name of characteristic number 1 to 5 of the open database.
    virtual QString CharacteristicName(int32_t number);
    // ArtistName of the Artists row with the artist number (an equality seek on tbArtists);
    // nothing when there is no such row.
    virtual std::optional<QString> ArtistName(int32_t artistNumber);
    // GroupName of the ArtistGroups row found on index "Main"; nothing when there is none.
    virtual std::optional<QString> ArtistGroupName(int32_t groupNumber);
    // Scheduled (a date value) of the history row whose Reference is the entry reference, found
    // on index "Reference"; nothing when there is none.
    virtual std::optional<double> PlayScheduled(PlayHistoryTable table, int32_t reference);
};

// Installs the program's lookups (nullptr puts the empty form back).
void SetRuleTextLookups(std::shared_ptr<iRuleTextLookups> lookups);
iRuleTextLookups& RuleTextLookups();

// One broken entry of a tested candidate's Rules (list 0) or Guides (list 1) list.
struct TestedItemBrokenEntry {
    RuleCode BrokenCode = 0;
    int32_t BrokenDetail1 = 0;
    int32_t BrokenDetail2 = 0;
};
// The broken entries of a tested candidate: [list][position - 1], list 0 or 1, position 1 to 32.
using TestedItemBrokenEntries = std::array<std::array<TestedItemBrokenEntry, 32>, 2>;

struct TILRecord;

namespace Sonavel_FN {

// The play-time text of a history row's Scheduled value: "ddd ddddd hh:nn".
QString FormatPlayTime(double scheduled);

// The texts of one broken entry (code, its two details) of a song or link candidate. Both texts
// are set to empty first; an entry whose details are both 0 has none. Returns the first text.
// A drivetime entry (2012 to 2014) of a link candidate reads its play in LinkHistory, where the
// scheduler found it; of a song candidate in SongHistory.
QString DescribeTestedItem(RuleCode code, int32_t detail1, int32_t detail2, bool isLink, QString& firstText,
                           QString& secondText, iRuleTextLookups& lookups);
QString DescribeTestedItem(RuleCode code, int32_t detail1, int32_t detail2, bool isLink, QString& firstText,
                           QString& secondText);

// The same for the entry at a list's position of a candidate's broken entries; a list other than
// 0 or 1 or a position outside 1 to 32 raises error 9 before anything is read.
QString DescribeTestedItem(const TestedItemBrokenEntries& entries, bool isLink, int16_t list, int16_t position,
                           QString& firstText, QString& secondText, iRuleTextLookups& lookups);
QString DescribeTestedItem(const TestedItemBrokenEntries& entries, bool isLink, int16_t list, int16_t position,
                           QString& firstText, QString& secondText);

// The same for a record of a day's tested-item list (a link candidate when its kind is 3).
QString DescribeTestedItem(const TILRecord& record, int16_t list, int16_t position, QString& firstText,
                           QString& secondText);

} // namespace Sonavel_FN
