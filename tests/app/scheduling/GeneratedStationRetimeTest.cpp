// The retime after a run takes the times of the history rows the run itself wrote from the run
// and reads only the others. With that knowledge or without it (every row read) a run leaves
// the same day logs, tested-item files and history rows, also where the retime moves rows (a
// playout system that gives other lengths than the cards) and where the table holds rows under
// the references the run gives that the run did not write, or a trigger that moves them.

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/common/ProgramState.h"
#include "app/scheduling/Sonavel_LogFilesRetime.h"
#include "classes/iPlayoutSystem.h"

using namespace genstation;

namespace {

// A playout system whose every item is a little longer or shorter than its card says.
class OtherLengths : public iPlayoutSystem {
public:
    std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& HDRef, enHDItemType, bool) override
    {
        auto item = std::make_shared<clsHardDiskItem>();
        item->Extro = float(150 + qHash(HDRef) % 97);
        return item;
    }
};

struct RetimeCase {
    const char* what;
    bool playout;       // the other lengths while the runs retime
    QStringList before; // run on the generated station before the runs
};

class GeneratedStationRetime : public GeneratedStationTest {
protected:
    Outcome MakeAndSchedule(const QString& folder, bool knowing, const RetimeCase& c)
    {
        GenerateTight(folder);
        for (const QString& change : c.before)
            Exec(change);
        if (c.playout) {
            State().PrimaryPlayoutSystem = std::make_shared<OtherLengths>();
            State().PrimaryAudioFlags = afReadableAudio;
        }
        Sonavel_LogFiles::RetimeWrittenPlays = knowing;
        Outcome out = ScheduleDayAndAHalf();
        Sonavel_LogFiles::RetimeWrittenPlays = true;
        State().PrimaryPlayoutSystem.reset();
        State().PrimaryAudioFlags = 0;
        return out;
    }
};

// Rows of earlier plays under the first references the next run gives, at times of their own.
QStringList EarlierRowsUnderTheNextReferences()
{
    QStringList sql;
    for (const char* table : {"SongHistory", "ArtistHistory", "LinkHistory"})
        sql << QStringLiteral(
                   "INSERT INTO %1 (ItemNumber, Scheduled, Category, ExtraInfo, Reference) "
                   "SELECT ItemNumber, Scheduled - 3, Category, ExtraInfo, Reference + "
                   "(SELECT CAST(Value AS INTEGER) FROM Settings WHERE Item = 'Schedule.LastEntryReference') "
                   "FROM %1 WHERE Reference > 0 ORDER BY rowid LIMIT 40")
                   .arg(QString::fromLatin1(table));
    return sql;
}

} // namespace

TEST_F(GeneratedStationRetime, TheRunsOwnTimesAndTheRowsReadRetimeAlike)
{
    const std::vector<RetimeCase> cases = {
        {"nothing moves", false, {}},
        {"a playout system's lengths move the rows", true, {}},
        {"earlier rows under the run's references", false, EarlierRowsUnderTheNextReferences()},
        {"earlier rows, and the rows move", true, EarlierRowsUnderTheNextReferences()},
        {"a trigger that moves the rows as they are written",
         false,
         {"CREATE TRIGGER later AFTER INSERT ON ArtistHistory BEGIN UPDATE ArtistHistory SET Scheduled = "
          "Scheduled + 0.0001 WHERE rowid = NEW.rowid; END"}},
    };
    std::vector<QStringList> rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = QStringLiteral("retime%1").arg(i);
        const Outcome knowing = MakeAndSchedule(folder + QStringLiteral("knowing"), true, cases[i]);
        const Outcome reading = MakeAndSchedule(folder + QStringLiteral("reading"), false, cases[i]);
        ExpectSameOutcome(knowing, reading);
        rows.push_back(knowing.rows);
    }
    // The playout system's lengths did move rows.
    EXPECT_NE(rows[1], rows[0]);
}
