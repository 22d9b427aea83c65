#pragma once
// The side files of a cart beside its audio: the link file (stem + ".FLK", one line, the full path
// of an audio file kept outside the store, CR LF) and the information file (stem + ".INF", an ini
// file with the sections Copyright and Internet), and the packing of the hardware end tests.
//
// Information file keys: Copyright: ProductTitle, MusicTitle, RecordLabel, RecordNumber,
// Composer, Performer, Publisher, CopyrightCode, TotalDuration and MusicDuration (seconds, written
// with a point whatever the locale); Internet: ArtistWebLink (as it stands), WebNotes and
// OnlineStoreRef (escaped: line breaks, double quotes and tabs as {0D}, {0A}, {22}, {09}). Values
// that are stored as they stand lose their line breaks; values are read through a buffer of
// 32,768 characters, so longer ones are cut.
//
// No file is read or written for a cart number outside 1 to NoCarts.

#include "app/database/CartCopyright.h"

#include <QString>

#include <cstdint>

namespace Belvora_Cart_Routines {

inline constexpr int32_t kCartInfoReadBuffer = 32768;

// Stem + ".FLK" and stem + ".INF"; empty unless the cart is valid.
QString GetCartLinkFileName(int32_t cart);
QString GetCartInfoFileName(int32_t cart);

// Links the cart to an audio file: the link file is created or replaced with the path and CR LF
// (a leading double quote is removed from the caller's path; a path is cut at a line break, so the
// file keeps one line). 0, -1 for an invalid cart, or the error number of the failed write (shown
// as "deleting the link information for this cart").
int32_t SetCartFileLink(int32_t& cart, QString& path);
// Removes the cart's link file; 0 also when there is none, else the failed delete's error number.
int32_t DeleteCartFileLink(int32_t& cart);
// The linked path: the link file's first line (up to a NUL); empty when there is no link file.
QString GetCartFileLink(int32_t cart);

// Reads the Copyright section into `copyright`; TotalDuration starts as the cart's AudioLength and
// a missing duration key reads as 0. Without an information file only TotalDuration changes.
// False for an invalid cart or one whose record could not be read (nothing read).
bool ReadCartCopyrightInfo(int32_t& cart, CartCopyright& copyright);
// Writes the Copyright section, every text trimmed, the durations as decimal text with a point. A
// record with nothing in it (both durations 0, the eight texts empty) removes the section; one
// holding only a copyright code keeps it. False for an invalid cart (nothing written) or a
// failed write.
bool WriteCartCopyrightInfo(int32_t cart, const CartCopyright& copyright);

// The Internet section.
struct CartInternetInfo {
    QString ArtistWebLink;
    QString WebNotes;
    QString OnlineStoreRef;
};
// Reads the section (missing keys empty; the escaped values decoded). False for an invalid cart.
bool ReadCartInternetInfo(int32_t cart, CartInternetInfo& info);
// Writes the web link as it stands (an empty one deletes its key) and the other two escaped (an
// empty one deletes its key). False for an invalid cart or a failed write.
bool WriteCartInternetInfo(int32_t cart, const CartInternetInfo& info);
// Writes or, when empty, deletes Internet / ArtistWebLink alone.
bool WriteCartWebLink(int32_t cart, const QString& webLink);

// A hardware end test packed as (state * 1024) | (line & 1023); 0 for a line of 0 or less. A
// state outside 0 to 31 does not fit and raises the overflow error (6).
int16_t PackHardwareTest(int16_t line, int32_t state);
// False (line and state untouched) when the packed value holds no line; else line = packed & 1023
// and state = packed / 1024 rounded down.
bool UnpackHardwareTest(int16_t packed, int16_t& line, int32_t& state);

} // namespace Belvora_Cart_Routines

namespace Belvora_Cart_Routines {

// Rebuilds the cart chunk of the cart's audio file from its record (titles, the settings in
// UserDef, the markers as post timers, the web link as URL), keeping the file's modification
// time. True when written or when the cart has no audio file; false for cart 0, a record that
// cannot be read, a format that cannot be read or a failed write.
bool UpdateCartChunk(int32_t cart);

// Fills a cart from an audio file: the record from the file's duration and from the cart or
// broadcast extension chunk of infoFile (the source when empty; infoFound tells whether a chunk
// gave the titles), the audio copied in (or linked to with linkOnly). The copy goes to a working
// name first and takes the cart's audio name only once the cart was emptied, so a failed copy
// leaves the cart as it was. Every outcome is written to the activity history ("Import Audio").
bool ImportAudioIntoCart(int32_t ownerWindow, const QString& sourceFile, int32_t cartNumber, bool linkOnly,
                         bool deleteOriginal, bool& infoFound, QString& infoFile, bool quietCopy);

} // namespace Belvora_Cart_Routines
