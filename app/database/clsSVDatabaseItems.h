#pragma once
// Look-ups of the open database's songs and links by the audio item they use. A routine of the
// open database object, kept beside it (it works on the object's shared cursors through private
// clones and changes nothing of the object).

#include <QString>

#include <cstdint>

class clsSVDatabase;

// The ItemNumber of the song or link whose HDReference equals HDRef with its leading and
// trailing blanks removed, or 0 when none does or the trimmed reference is empty. Songs are
// sought first; where several rows share one reference the first the index finds is taken.
// IsSong becomes true for a song and false for a link; on 0 it keeps the caller's value. The
// shared cursors tbSongs and tbLinks keep their positions and index. A database error passes
// to the caller as the pending error's exception (no cursor open: error 91).
int32_t FindHDItemInDatabase(clsSVDatabase& database, QString HDRef, bool& IsSong);
