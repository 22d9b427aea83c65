#pragma once
// The fix-up services that every database object can give on its own: the link and song decks of
// an older database are rebuilt when it is opened. Every database object made while no other
// services are installed installs these (see clsSVDatabase::SetFixupServices); a caller that
// installs others keeps them. The program installs the full set (app/scheduling/SVDatabaseFixups.h),
// which also moves the day logs of the older folder layout.

#include "app/database/clsSVDatabase.h"

class SVDatabaseDeckFixups : public iSVDatabaseFixups {
public:
    void RebuildLinkDecks(clsSVDatabase& database, bool& silent) override;
    void RebuildSongDecks(clsSVDatabase& database, bool& silent) override;
};
