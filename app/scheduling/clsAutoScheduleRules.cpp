// The scheduler's rule sets: the loaders of the on-the-fly pick and the run, and the Default and
// Current copies kept in step.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/database/clsSVDatabase.h"

namespace {

// Seeks a rule set by its trimmed reference on the cursor; false when there is none.
bool seekRuleSet(jet::Recordset* cursor, const QString& reference)
{
    if (!cursor)
        return false;
    cursor->Seek(QStringLiteral("="), {reference.trimmed()});
    // On success the cursor stays on the row found, and the callers read the set from there.
    return !cursor->NoMatch();
}

} // namespace

// The Default set is read first and copied to Current only when the read succeeds; an unknown
// reference leaves both as they were.
void clsAutoSchedule::LoadShowRules(const QString& ShowRulesReference)
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    if (!seekRuleSet(cDatabase->tbShowRules.get(), ShowRulesReference))
        return;
    if (!ReadDefaultShowRules(*cDatabase->tbShowRules))
        return;
    CurrentShowRules = DefaultShowRules;
}

void clsAutoSchedule::LoadStationRules(const QString& StationRulesReference)
{
    if (!cDatabase || !cDatabase->SVDatabase)
        return;
    if (!seekRuleSet(cDatabase->tbStationRules.get(), StationRulesReference))
        return;
    if (!ReadDefaultStationRules(*cDatabase->tbStationRules))
        return;
    CurrentStationRules = DefaultStationRules;
    // The category rules are columns of the same station row, so this relies on the cursor not
    // having moved since the seek.
    ReadDefaultCategoryRules(*cDatabase->tbStationRules);
    for (size_t i = 1; i <= 64; ++i)
        CurrentCategoryRules[i] = DefaultCategoryRules[i];
}

// The cursor must already stand on the row; LoadRunDefaults does its own seek and null check
// before calling.
bool clsAutoSchedule::ReadDefaultShowRules(const jet::Recordset& showRules)
{
    return RuleSetRecords::ReadShowRulesEntry(showRules, DefaultShowRules);
}

bool clsAutoSchedule::ReadDefaultStationRules(const jet::Recordset& stationRules)
{
    return RuleSetRecords::ReadStationRulesEntry(stationRules, DefaultStationRules);
}

void clsAutoSchedule::ReadDefaultCategoryRules(const jet::Recordset& stationRules)
{
    for (int i = 1; i <= 64; ++i)
        RuleSetRecords::ReadCategoryRulesColumn(stationRules, i, DefaultCategoryRules[size_t(i)]);
}

// Copies the rules only. ShowRulesStyles still reflects the earlier show rules until
// BuildShowRulesStyles runs.
void clsAutoSchedule::InstallDefaultRules()
{
    CurrentShowRules = DefaultShowRules;
    CurrentStationRules = DefaultStationRules;
    for (size_t i = 1; i <= 64; ++i)
        CurrentCategoryRules[i] = DefaultCategoryRules[i];
}

void clsAutoSchedule::BuildShowRulesStyles()
{
    // One character per style, with style s at index s - 1. If only styles 1 and 3 have a Max
    // above 0, the string is "Y Y" followed by 61 spaces.
    QString styles(64, QLatin1Char(' '));
    for (int s = 1; s <= 64; ++s)
        if (RuleSetRecords::Entry(CurrentShowRules, RuleSetRecords::StyleFilter, s).Max > 0)
            styles[s - 1] = QLatin1Char('Y');
    ShowRulesStyles = styles;
}
