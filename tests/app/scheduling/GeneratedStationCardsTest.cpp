// A run takes the fields of its chosen items' cards, and the retime the references and lengths
// of the scheduled ones, through statements it keeps where those read what the card cursors
// would; with them off the cursors read every card. Both give the same day logs, tested-item
// files, histories, decks and last positions, also where cards hold values the cursors convert
// (a text or bytes in a number or text field, a fraction in a whole-number field).

#include "tests/app/scheduling/GeneratedStationTestSupport.h"

#include "app/scheduling/Sonavel_LogFilesRetime.h"

using namespace genstation;

namespace {

class GeneratedStationCards : public GeneratedStationTest {
protected:
    // Generates a station in its own folder, gives some of its cards values of other kinds and
    // schedules a day and a half, reading the cards by statement or by cursor.
    Outcome MakeAndSchedule(const QString& folder, bool byCursor, const QStringList& changes)
    {
        GenerateTight(folder);
        for (const QString& change : changes)
            ProgramDatabase()->SVDatabase->Execute(change);
        clsAutoSchedule::ChosenCardStatements = !byCursor;
        Sonavel_LogFiles::RetimeCardStatements = !byCursor;
        Outcome out = ScheduleDayAndAHalf();
        clsAutoSchedule::ChosenCardStatements = true;
        Sonavel_LogFiles::RetimeCardStatements = true;
        return out;
    }
};

struct CardChanges {
    const char* what;
    QStringList changes; // run on the generated station before the run
};

} // namespace

TEST_F(GeneratedStationCards, KeptStatementsAndCardCursorsScheduleAlike)
{
    const std::vector<CardChanges> cases = {
        {"cards as generated", {}},
        {"numbers and texts of other kinds",
         {"UPDATE Songs SET Extro = 'abc' WHERE ItemNumber % 7 = 1",
          "UPDATE Songs SET Extro = 1e-50 WHERE ItemNumber % 7 = 2",
          "UPDATE Songs SET HDReference = X'4142' WHERE ItemNumber % 7 = 3",
          "UPDATE Songs SET Year = 1999.5, EndingType = 2.75 WHERE ItemNumber % 7 = 4",
          "UPDATE Songs SET Year = -1999.5 WHERE ItemNumber % 7 = 0",
          "UPDATE Songs SET Throw = 'x' WHERE ItemNumber % 7 = 5",
          "UPDATE Songs SET Throw = 37.5, Characteristic2 = NULL WHERE ItemNumber % 7 = 6",
          "UPDATE Songs SET Length = 'long', HDReference = NULL WHERE ItemNumber % 5 = 0",
          "UPDATE Links SET Extro = X'00', Throw = 250 WHERE ItemNumber % 3 = 0",
          "UPDATE Links SET HDReference = 12.5 WHERE ItemNumber % 3 = 1"}},
        {"whole numbers past 32 bits and Nulls",
         {"UPDATE Songs SET Throw = 4294967346 WHERE ItemNumber % 4 = 0",
          "UPDATE Songs SET Gender = NULL, Type = NULL, Extro = NULL WHERE ItemNumber % 4 = 1",
          "UPDATE Links SET Category = NULL, Length = NULL WHERE ItemNumber % 4 = 2"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QString folder = QStringLiteral("case%1").arg(i);
        const Outcome kept = MakeAndSchedule(folder + QStringLiteral("kept"), false, cases[i].changes);
        const Outcome byCursor = MakeAndSchedule(folder + QStringLiteral("cursor"), true, cases[i].changes);
        ExpectSameOutcome(kept, byCursor);
    }
}
