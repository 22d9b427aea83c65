#pragma once
// SONAVEL_FAULT set for as long as an object lives, read by the fault seam at once; the variable
// is taken away and the seam reads it again when the object goes.

#include "app/scheduling/DayLogFaults.h"

#include <cstdlib>

namespace faulttest {

class FaultSet {
public:
    explicit FaultSet(const char* value)
    {
        ::setenv("SONAVEL_FAULT", value, 1);
        DayLogFaults::Reset();
    }
    ~FaultSet()
    {
        ::unsetenv("SONAVEL_FAULT");
        DayLogFaults::Reset();
    }
    FaultSet(const FaultSet&) = delete;
    FaultSet& operator=(const FaultSet&) = delete;
};

} // namespace faulttest
