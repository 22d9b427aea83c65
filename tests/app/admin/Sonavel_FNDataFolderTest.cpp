#include "app/admin/Sonavel_FNDataFolder.h"

#include <gtest/gtest.h>

namespace {

struct JoinCase {
    const char* folder;
    const char* name;
    const char* joined;
};

// A folder in the program's Windows form keeps backslashes; a local folder gets slashes, also in
// the name; trailing separators of the folder are dropped.
const JoinCase kJoinCases[] = {
    {"C:\\Data", "Station.mdb", "C:\\Data\\Station.mdb"},
    {"C:\\Data\\", "Station\\LOGS", "C:\\Data\\Station\\LOGS"},
    {"C:", "x.mdb", "C:\\x.mdb"},
    {"/srv/data", "Station\\LOGS", "/srv/data/Station/LOGS"},
    {"/srv/data//", "a.mdb", "/srv/data/a.mdb"},
    {"relative", "a.mdb", "relative/a.mdb"},
};

TEST(JoinPath, UsesTheFoldersOwnSeparator)
{
    for (const JoinCase& c : kJoinCases)
        EXPECT_EQ(Sonavel_FN::JoinPath(QString::fromLatin1(c.folder), QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.joined))
            << c.folder << " + " << c.name;
}

} // namespace
