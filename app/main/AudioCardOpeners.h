#pragma once
// The song and link cards of the primary playout system's audio items: which card an item already
// has, which kind a new item gets (by its length when smart edit is on, else by the side menu's
// tab), and how a new card is filled from the playout system and, with a category and without
// review, saved and closed. The windows below the main window reach these through the services
// holder (MainWindow::OpenCardForAudio and the others); InstallProgramServices fills them.

#include <QString>

#include <cstdint>
#include <functional>

namespace AudioCards {

// Opens the card of the item whose audio the reference names (isSong tells which kind it was), or,
// without one, the playout system's own item editor when its audio can be saved. False when
// nothing opened.
bool OpenCardForAudio(const QString& reference, bool& isSong);
// A card for the item, existing or new: smart edit (100 seconds or more a song, above 0 a link,
// no audio nothing), else the side menu's tab (songs or links; any other tab nothing). True when
// a new card was made.
bool OpenOrCreateCardForAudio(const QString& reference);
// The song card that uses the reference, opened (False), or a new one filled from the item (True).
// category: above 0 that category, 0 as the card sets it, -1 the cart's own (saved only for music).
// Without review and with a category, the new card is saved and closes when the save succeeds.
bool OpenOrCreateSongCardForAudio(const QString& reference, int32_t category, bool review);
// The same for links; a reference used by a song gets a new link card. Categories above 0 only.
bool OpenOrCreateLinkCardForAudio(const QString& reference, int32_t category, bool review);

// The main window's side-menu tab (1 songs, 2 links, 3 clocks ...); 0 when no main window tells it.
void SetSideMenuTab(std::function<int16_t()> tab);

// Puts the routines above into the services holder.
void Install();

} // namespace AudioCards
