// The tested item's broken-entry lists: the one place that records a broken rule or guide.

#include "app/scheduling/clsAutoSchedule.h"

#include <algorithm>

void clsAutoSchedule::AddTestFailure(TestedItem& item, int16_t list, RuleCode code, int32_t onFail, int32_t flags,
                                     int32_t detail1, int32_t detail2)
{
    // Callers pass list 0 or 1; anything else is taken as the rules list rather than written
    // outside the record.
    const size_t l = list == 1 ? 1 : 0;
    if (item.BrokenCount[l] < 32)
        ++item.BrokenCount[l];
    const int16_t n = std::max<int16_t>(item.BrokenCount[l], 1);
    TestedItemBrokenEntry& entry = item.Record.Broken[l][size_t(n - 1)];
    entry.BrokenCode = code;
    entry.BrokenDetail1 = detail1;
    entry.BrokenDetail2 = detail2;
    item.SkipReasons |= flags;
    item.LastDetail = detail1;
    item.OnFail = onFail;
    item.FailureRecorded = true;
}

void clsAutoSchedule::AddTestFailure(TestedItem& item, int16_t list, const RuleProperties& entry, int32_t flags,
                                     int32_t detail1, int32_t detail2)
{
    AddTestFailure(item, list, RuleRecords::Code(entry), RuleRecords::OnFail(entry), flags, detail1, detail2);
}
