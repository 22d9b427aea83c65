#pragma once
// The fix-up services that the open of an older database calls: the day logs of the older
// folder layout are moved into the database's LOGS folder, and the link and song decks are
// rebuilt. Every database object made while no other services are installed installs these
// (see clsSVDatabase::SetFixupServices); a caller that installs others keeps them.

#include "app/database/clsSVDatabase.h"

class SVDatabaseFixups : public iSVDatabaseFixups {
public:
    // Moves the older layout's day logs into the LOGS folder of the database being opened. Only
    // the program's open database is served (the logs are found by its station code); for any
    // other database object nothing is moved and the answer is false.
    bool MoveOldLogFiles(clsSVDatabase& database) override;
    void RebuildLinkDecks(clsSVDatabase& database, bool& silent) override;
    void RebuildSongDecks(clsSVDatabase& database, bool& silent) override;
};
