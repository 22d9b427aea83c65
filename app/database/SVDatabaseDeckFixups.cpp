/*
 * Hands the deck rebuilds on to the database object and installs itself as the default service.
 */
#include "app/database/SVDatabaseDeckFixups.h"

#include <typeinfo>

void SVDatabaseDeckFixups::RebuildLinkDecks(clsSVDatabase& database, bool& silent)
{
    database.RebuildLinkDecks(silent);
}

void SVDatabaseDeckFixups::RebuildSongDecks(clsSVDatabase& database, bool& silent)
{
    database.RebuildSongDecks(silent);
}

clsSVDatabase::DefaultFixups::DefaultFixups()
{
    const iSVDatabaseFixups& installed = clsSVDatabase::FixupServices();
    // Compares exact types, so services of any derived class stay installed.
    if (typeid(installed) == typeid(iSVDatabaseFixups))
        clsSVDatabase::SetFixupServices(std::make_shared<SVDatabaseDeckFixups>());
}
