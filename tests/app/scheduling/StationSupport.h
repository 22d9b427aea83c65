#pragma once
// An open program database in the test's folder, for the operations that work on the open
// station.

#include "tests/app/database/SVDatabaseTestSupport.h"

#include "app/database/clsSVDatabase.h"

namespace daylogtest {

class OpenStationTest : public svtest::StationTest {
protected:
    void SetUp() override
    {
        svtest::StationTest::SetUp();
        path = svtest::MakeStation(3.21f);
        ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(path, false));
    }
    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    QString path;
};

} // namespace daylogtest
