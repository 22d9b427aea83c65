#pragma once
// The kinds of database of the program family, as the Type field of a database's Description row
// records them.

#include <cstdint>

// The kinds of database recorded in the Type field of a database's Description row.
enum enDatabaseType : int32_t {
    edbtSonavel = 1,     // scheduler database, version 2 (opened only to be upgraded)
    edbtBV2Mazzle = 4,   // station database of the playout system, version 2
    edbtDirectory = 10,  // database of the directory service
    edbtSonavelv3 = 11,  // scheduler database, version 3 (the working database)
    edbtBV26Mazzle = 14, // station database of the playout system, from version 2.6
    edbtTarvikv3 = 19,
    edbtSonavelv35 = 21,
    edbtGlissTxt = 30,
    edbtCorvanev1 = 31,
    edbtZemblav1 = 41,
    edbtFirmhold = 99,
};
