#pragma once
// The main window's commands that look after the working station database: compacting it,
// checking and completing its structure, recomputing the categories' average lengths, and
// rebuilding, squashing or shuffling the song and link decks. Each works on the program's open
// database (ProgramDatabase) and does nothing when none is open.

#include <QString>

#include <cstdint>

class iMainWindowHost;

namespace frmMainDatabaseCommands {

// Compact/Repair the current Database: asks, closes the database's windows and the database,
// compacts it through the engine's compact-and-swap (the file's path always holds a complete
// database), removes the old copy once the compacted one is in place, and opens it again.
void mnuCompactDatabase_Click(iMainWindowHost& host);
// Check the database structure is Valid: asks, closes the database's windows and the database,
// checks and completes the structure, says how it went and opens the database again.
void mnuValidate_Click(iMainWindowHost& host);
// Update Average Category Lengths, without a question.
void mnuUpdateCatLengths_Click();

// Rebuild and squash the decks, after a question; the open deck windows of that kind show again.
void mnuRebuildSongDeck_Click();
void mnuSquashSongDecks_Click();
void mnuRebuildLinkDecks_Click();
void mnuSquashLinkDecks_Click();
// Shuffle the decks from a percentage the user gives, after a question.
void mnuShuffleSongDecks_Click();
void mnuShuffleLinkDecks_Click();

// The shuffle start of an answer: its number (0 when it does not begin with one), 0 to 100,
// rounded to a whole number with halves to the even neighbour.
int16_t ShufflePercentage(const QString& answer);

} // namespace frmMainDatabaseCommands
