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
        auto database = std::make_unique<clsSVDatabase>();
        ASSERT_EQ(database->OpenSVDatabase(path, false), 0);
        SetProgramDatabase(std::move(database));
    }
    static clsSVDatabase& Db() { return *ProgramDatabase(); }
    QString path;
};

} // namespace daylogtest
