#pragma once
// The item cards' side of the playout cart: looking a card's cart up in the primary playout
// system (State().PrimaryPlayoutSystem), its times as the card shows them, and writing it back,
// each failure of the playout system reported once. The song card and the link card share these.

#include "classes/clsHardDiskItem.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace ItemCardCart {

// A cart found (or not) under a reference.
struct CartLookup {
    std::shared_ptr<clsHardDiskItem> Item; // null: no cart under the reference
    bool Failed = false;                   // the playout system raised an error (already reported)
    bool Exists() const { return Item != nullptr; }
};

// Whether the program has a primary playout system, and whether it can read audio
// (afReadableAudio in State().PrimaryAudioFlags).
bool HasPrimarySystem();
bool PrimaryReadsAudio();

// Asks the primary playout system for the cart under the reference as an item of the type (full
// information or not). No system, an empty reference, no item, or an item that holds no audio
// (TotalLength below 0: an unused reference) give no cart. An error the system raises is reported
// (the context names the program's word for an audio item and the reference) and gives no cart.
CartLookup LookUpCart(const QString& reference, enHDItemType type, bool fullInfo);

// Writes the item back under the reference (full information, no security override, cart chunk
// written). A refusal (a number other than 0) or a raised error is reported; returns the number
// (0 saved).
int32_t SaveCart(const QString& reference, std::shared_ptr<clsHardDiskItem>& item, enHDItemType type);

// The cart's audio length, intro start, intro end and extro as the card's time texts.
struct CartTimes {
    QString Length, IntroStart, IntroEnd, Extro;
};
CartTimes TimesOf(const clsHardDiskItem& item);

} // namespace ItemCardCart
