#pragma once
// Operations on whole carts of the cart store: moving, swapping and copying a cart with every file
// of its stem (in its part folder and the folder's Thumbs and Peakfiles subfolders) and its
// record, and finding the first empty or used cart.
//
// A file keeps what follows its eight-character stem and takes the target's stem in front. While
// a move or copy runs an audio file carries a trailing "~" (BLV00042.WAV~), removed once the
// record is written. Renames never replace a file. Moves and copies are written to the activity
// history (application 2; "Copy Cart" 4, "Move Cart" 5).
//
// Results: 0 done, -1 refused or cancelled, otherwise the error number of the failed step.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Belvora_Cart_Routines {

// Moves the source cart to the destination. A used destination is asked about: Yes empties it
// first, No swaps the two carts (the former destination's change counter one step higher),
// Cancel refuses. Within one part folder the files are renamed; across folders the cart is copied
// and the source emptied.
int32_t MoveCart(int32_t sourceCart, int32_t destCart, int32_t ownerWindow);
// Copies the source cart (its audio only with copyAudio) to the destination, emptied first (asked
// unless silentMode). A failed copy empties the destination again. A cart is not copied onto
// itself.
int32_t CopyCart(int32_t sourceCart, int32_t destCart, bool copyAudio, bool silentMode, int32_t ownerWindow);

// The first empty (respectively used) cart from startCart (0 means 1) up to NoCarts; 0 when none.
int32_t GetFirstEmptyCart(int32_t startCart);
int32_t GetFirstUsedCart(int32_t startCart);

// The files of a cart: the names in its part folder beginning with its stem, then "Thumbs\" and
// "Peakfiles\" followed by the names there; every file, without a limit on their number.
QStringList ListCartFiles(int32_t cart);

} // namespace Belvora_Cart_Routines
