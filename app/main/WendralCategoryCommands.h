#pragma once
// The Playout menu's exchange of music category names with the audio wall: the scheduler's song
// category names written into the audio wall's category section of Wendrl.ini, and the audio
// wall's names (as the program holds them) written into the scheduler's song categories.

#include <cstdint>

namespace WendralCategoryCommands {

// The 16-colour palette's colour `number` (1 to 15) as a colour value; 0 for any other number.
int32_t PaletteColour(int32_t number);

// Asks twice, names the audio wall's categories 1 to 32 from the song categories that have a
// name, writes the whole category section when any was named and shows the count.
void ExportSongCategoriesToWendral();

// Asks twice, names the song categories 1 to 32 after the audio wall's categories the program
// holds (adding missing rows), reloads the cached categories and shows the count.
void ImportSongCategoriesFromWendral();

// Puts both into the main window's commands.
void Install();

} // namespace WendralCategoryCommands
