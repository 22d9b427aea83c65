#pragma once
// The plays of every song (or every link) between two moments: how many of its history rows lie
// inside the range (both ends included, to the second) and its first and last play on record.
// The items come in item-number order from one pass over the cards, the plays from one grouped
// query over the history table with the range bound.

#include "app/common/GeneralFunctionsTime.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace reports {

struct ItemPlaysRequest {
    GeneralFunctions::DateTimePair start;
    GeneralFunctions::DateTimePair end;
    bool links = false;
    // 0 for every item; otherwise the category kept (or, with excludeCategory, left out).
    int32_t category = 0;
    bool excludeCategory = false;
};

struct ItemPlays {
    int32_t itemNumber = 0;
    QString title;
    QString artist; // empty for links
    QString category;
    int32_t plays = 0;    // inside the range
    double firstPlay = 0; // date serial of the earliest play on record; 0 for none
    double lastPlay = 0;  // of the latest
};

// The items and their plays; database failures are raised (vbrt::VbError).
std::vector<ItemPlays> CollectItemPlays(const ItemPlaysRequest& request);

// The report's description line.
QString ItemPlaysDescription(const ItemPlaysRequest& request);

} // namespace reports
