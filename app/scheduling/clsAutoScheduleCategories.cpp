// The slot category picking: every open song (link) slot of the work log gets a category drawn
// from a bag in which each category of the show rules in force has a share by its Weight, within
// the minimum and maximum runs and the song category follow table.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/database/RandomGenerator.h"
#include "app/database/clsSVDatabase.h"
#include "platform/vbrt/Conversions.h"

#include <cmath>

namespace {

// Matched against LogEntry::Kind in PickSlotCategories, where it shares a branch with the Hour
// Start.
constexpr int kShowRules = 9;

// The show rules set named by a Show Rules entry, when it can be read.
bool readNamedShowRules(clsSVDatabase& db, const QString& reference, ShowRulesSet& set)
{
    jet::Recordset* cursor = db.tbShowRules.get();
    if (!cursor)
        return false;
    cursor->Seek(QStringLiteral("="), {reference.trimmed()});
    if (cursor->NoMatch())
        return false;
    return RuleSetRecords::ReadShowRulesEntry(*cursor, set);
}

} // namespace

// The bag is a string used as a multiset: the character code is the category number, its count the
// share in thousandths. Weights 3 and 1 give total 4, then 30000 / 4 = 7500 and 10000 / 4 = 2500,
// so 750 and 250 characters.
QString clsAutoSchedule::BuildCategoryBag(bool links) const
{
    const auto array = links ? RuleSetRecords::LinkCategoryLimits : RuleSetRecords::SongCategoryLimits;
    const auto& sizes = links ? NoLinksInDeck : NoSongsInDeck;
    int32_t total = 0;
    for (int c = 1; c <= 32; ++c) {
        const ShowRuleEntry entry = RuleSetRecords::Entry(CurrentShowRules, array, c);
        // Must match the test in the second loop; a weight counted here but skipped there would
        // shrink the other shares.
        if (sizes[size_t(c)] > 0 && entry.Max > 0)
            total += entry.Weight;
    }
    QString bag;
    if (total <= 0)
        return bag;
    for (int c = 1; c <= 32; ++c) {
        const ShowRuleEntry entry = RuleSetRecords::Entry(CurrentShowRules, array, c);
        if (sizes[size_t(c)] <= 0 || entry.Max <= 0)
            continue;
        const int32_t scaled = int32_t(entry.Weight) * 10000;
        // The division by 10 cuts off: three equal weights give 333 characters each, 999 in all,
        // and weight 1 of 2000 gives 5 / 10 = 0, no share.
        const int64_t share = static_cast<int64_t>(vbrt::RoundHalfEven(double(scaled) / double(total))) / 10;
        if (share > 0)
            bag.append(QString(int(share), QChar(char16_t(c))));
    }
    return bag;
}

void clsAutoSchedule::PickCategoryForSlot(LogEntry& entry, bool link, const QString& bag, bool single)
{
    const auto array = link ? RuleSetRecords::LinkCategoryLimits : RuleSetRecords::SongCategoryLimits;
    const int32_t last = link ? LastLinkCategory : LastSongCategory;
    const int32_t run = link ? LinkCategoryRun : SongCategoryRun;
    int32_t chosen = 0;
    // An unfinished minimum run goes first: with Min 3, category 5 placed twice is chosen again
    // without a draw, and neither the follow table nor Max is consulted.
    if (last > 0 && last <= 32 && run < RuleSetRecords::Entry(CurrentShowRules, array, last).Min) {
        chosen = last;
    } else if (!bag.isEmpty()) {
        const int64_t length = bag.size();
        const int16_t lastMax =
            last > 0 && last <= 32 ? RuleSetRecords::Entry(CurrentShowRules, array, last).Max : int16_t(0);
        RandomGenerator& random = cDatabase->Random();
        // Drawn characters stay in the bag, so one category can be refused repeatedly; the limit
        // of 3 * length + 1 draws ends the loop when the rules refuse them all.
        for (int64_t tries = 0; chosen == 0 && tries <= 3 * length;) {
            ++tries;
            // In a bag of 750 and 250, Next() = 0.75 gives position 750, the second category's
            // first character. The cap keeps a product that reaches length inside the string.
            const int64_t pos =
                std::min<int64_t>(int64_t(std::floor(double(random.Next()) * double(length))), length - 1);
            const int32_t d = bag.at(pos).unicode();
            bool accept;
            // A single category leaves nothing to switch to, so Max and the follow table are
            // passed over rather than leaving the slot empty.
            if (single || last == 0)
                accept = true;
            else if (link)
                accept = d != last || run < lastMax;
            else
                accept =
                    !RuleSetRecords::FollowBarred(CurrentStationRules, RuleSetRecords::SongCategoryFollow, last, d) &&
                    (d != last || run < lastMax);
            if (accept)
                chosen = d;
        }
    }
    if (chosen > 0) {
        entry.Category = int16_t(chosen);
        entry.Length = link ? cDatabase->LinkCategory(int16_t(chosen)).AverageLength
                            : cDatabase->SongCategory(int16_t(chosen)).AverageLength;
    } else {
        // The 0 also clears the last category when the caller counts this entry, so the next slot
        // takes its first draw.
        entry.Category = 0;
        entry.SkipReasons |= srNoCategory;
        entry.Length = 0;
    }
}

// The flag saves a reload while the defaults still hold; PickSlotCategories clears it at its start
// and after a Show Rules entry, so the next Hour Start loads them again.
void clsAutoSchedule::InstallHourRules()
{
    if (m_defaultRulesInForce)
        return;
    InstallDefaultRules();
    m_defaultRulesInForce = true;
}

void clsAutoSchedule::PickSlotCategories(bool pickSongs, bool pickLinks)
{
    m_defaultRulesInForce = false;
    ClearRunCounters();
    ClearCharacteristicRuns();
    QString bag;
    bool single = false;
    // Values 4, 4, 7 give runs 1, 2, 1. Zeros never build a run: 0, 0 stays at 1.
    const auto count = [](int32_t value, int32_t& lastValue, int32_t& run) {
        if (value == lastValue && lastValue > 0)
            ++run;
        else
            run = 1;
        lastValue = value;
    };
    for (LogEntry& entry : m_work) {
        switch (entry.Kind) {
        case kEntryHourStart:
        case kShowRules:
            if (entry.Kind == kEntryHourStart) {
                InstallHourRules();
            } else {
                readNamedShowRules(*cDatabase, entry.Text.Trimmed(), CurrentShowRules);
                m_defaultRulesInForce = false;
            }
            // With the last values at 0, no minimum run or follow rule reaches across this
            // boundary, and the next count starts at 1.
            LastSongCategory = 0;
            LastSongType = 0;
            LastLinkCategory = 0;
            LastLinkType = 0;
            bag = pickLinks ? BuildCategoryBag(true) : pickSongs ? BuildCategoryBag(false) : QString();
            single = !bag.isEmpty() && bag == QString(bag.size(), bag.at(0));
            BuildShowRulesStyles();
            break;
        case kEntrySong:
        case kEntryLink: {
            const bool link = entry.Kind == kEntryLink;
            // An entry with an item number or a category keeps it, but is still counted below, so
            // fixed items take part in the runs.
            if ((link ? pickLinks : pickSongs) && !(entry.Number > 0) && entry.Category == 0)
                PickCategoryForSlot(entry, link, bag, single);
            const int32_t c = std::abs(int32_t(entry.Category));
            const int32_t t = std::abs(int32_t(entry.Type));
            if (link) {
                count(c, LastLinkCategory, LinkCategoryRun);
                count(t, LastLinkType, LinkTypeRun);
            } else {
                count(c, LastSongCategory, SongCategoryRun);
                count(t, LastSongType, SongTypeRun);
            }
            break;
        }
        default:
            break;
        }
    }
}
