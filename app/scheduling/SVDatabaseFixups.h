#pragma once
// The program's fix-up services of the open of an older database: the decks are rebuilt (as every
// database object does on its own) and the day logs of the older folder layout are moved into the
// database's LOGS folder, and what a run that stopped half way left there is settled. The program installs them at its
// start (InstallProgramServices).

#include "app/database/SVDatabaseDeckFixups.h"

class SVDatabaseFixups : public SVDatabaseDeckFixups {
public:
    // Moves the older layout's day logs into the LOGS folder of the database being opened. Only
    // the program's open database is served (the logs are found by its station code); for any
    // other database object nothing is moved and the answer is false.
    bool MoveOldLogFiles(clsSVDatabase& database) override;
    // Settles the dead journals of the database's LOGS folder: forward when the database committed
    // them, back otherwise; what could not be put in place is reported in one box.
    void SettleRunJournals(clsSVDatabase& database) override;
};
