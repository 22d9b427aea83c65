// What the day-log layer makes in a folder a group shares (the journal, a day file written beside
// the old one and renamed over it, a new day, the copy kept of a damaged day) keeps the group's
// write whatever the umask, so every member of the station's group can change it; in a private
// folder the umask decides.

#include "DayLogTestSupport.h"

#include "app/scheduling/DayLogJournal.h"
#include "tests/support/FileModes.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace daylogtest;
using namespace Sonavel_LogFiles;

namespace {

QString dayFile(int32_t day)
{
    return LocalRecordPath(GetLogFilePath(day, QStringLiteral("LOG")));
}

// The modes of the entries made, looked at while the maker still holds them.
using Seen = std::vector<std::pair<QString, mode_t>>;
Seen look(const QStringList& paths)
{
    Seen seen;
    for (const QString& path : paths)
        seen.emplace_back(path, testsupport::ModeOf(path));
    return seen;
}

struct Maker {
    const char* what;
    // Makes the entries in the day-log folder and returns their modes.
    std::function<Seen(const QString& folder)> make;
};

const Maker kMakers[] = {
    {"the journal of a run",
     [](const QString& folder) {
         DayLogJournal journal;
         EXPECT_EQ(journal.Begin(folder, JournalKind::Run, {kDay, 0}, {kDay, 86399}), 0);
         EXPECT_EQ(journal.Write(), 0);
         Seen seen = look({journal.Path()});
         journal.Remove();
         return seen;
     }},
    {"a day written beside the old one and renamed over it",
     [](const QString&) {
         WriteFile(dayFile(kDay), Hour(kDay, 6, 2));
         (void)::chmod(QFile::encodeName(dayFile(kDay)).constData(), 0644);
         DayLogRewrite set(QStringLiteral("LOG"));
         EXPECT_EQ(set.Stage(kDay), 0);
         set.Entries(kDay) = Hour(kDay, 7, 1);
         EXPECT_TRUE(set.Commit());
         return look({dayFile(kDay)});
     }},
    {"a new day",
     [](const QString&) {
         DayLogRewrite set(QStringLiteral("LOG"));
         EXPECT_EQ(set.Stage(kDay + 1), 0);
         set.Entries(kDay + 1) = Hour(kDay + 1, 5, 1);
         EXPECT_TRUE(set.Commit());
         return look({dayFile(kDay + 1)});
     }},
    {"the copy kept of a damaged day",
     [](const QString& folder) {
         WriteFile(dayFile(kDay + 2), Hour(kDay + 2, 6, 2), QByteArray(37, 'x'));
         DayLogJournal journal;
         EXPECT_EQ(journal.Begin(folder, JournalKind::Run, {kDay + 2, 0}, {kDay + 2, 86399}), 0);
         DayLogRewrite set(QStringLiteral("LOG"));
         EXPECT_EQ(set.Stage(kDay + 2), 0);
         set.Entries(kDay + 2) = Hour(kDay + 2, 9, 1);
         EXPECT_EQ(set.Prepare(journal), 0);
         EXPECT_TRUE(set.Commit());
         journal.Remove();
         const QStringList kept = QDir(folder).entryList({QStringLiteral("*.CUT")}, QDir::Files);
         EXPECT_EQ(kept.size(), 1);
         QStringList paths{dayFile(kDay + 2)};
         for (const QString& name : kept)
             paths << QDir(folder).filePath(name);
         return look(paths);
     }},
};

class DayLogGroupFolderTest : public DayLogTest {};

TEST_F(DayLogGroupFolderTest, WhatTheDayLogLayerMakesInAGroupsFolderTheGroupMayChange)
{
    const testsupport::Umask usual(022);
    const QString folder = testsupport::TestPath(QStringLiteral("station/LOGS"));
    for (const bool group : {true, false}) {
        for (const Maker& maker : kMakers) {
            SCOPED_TRACE(std::string(maker.what) + (group ? " in a group's folder" : " in a private folder"));
            ASSERT_TRUE(QDir(folder).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), group ? 02775 : 0755), 0);
            const mode_t expected = group ? 0664 : 0644;
            for (const auto& [path, mode] : maker.make(folder))
                EXPECT_EQ(mode, expected) << path.toStdString() << " is 0" << std::oct << mode;
        }
    }
}

} // namespace
