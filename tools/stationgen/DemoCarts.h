#pragma once
// The station's cart store: the maker's playout system (the version 3 adapter) as a second playout
// system of the station, made its primary one, with the Wendral of real audio behind it and the
// play logs of the past history.
//
// The cart folder holds the playout system's data folder (SCHEDULE with its station database,
// LOGS with a day play log for each day of history, USERS, Commands, Scripts) and its Audio folder,
// the one folder of every part of the cart store: Wendrl.ini, the part lists and, for each cart, a
// WAV file of a few seconds (tones for songs, sweeps for links, noise for the station's own carts)
// with its broadcast (bext) and cart chunks and its .INF copyright section. Carts 1 up go to links,
// then songs, and a tenth stay the station's own (in no item); an item without a cart has an empty
// HDReference. Every play of an item with a cart in the history has a play-log record at the same
// instant, carrying the row's entry reference.
//
// Everything is made through the program's own routines (the cart records and the cart chunk
// through WriteCartRecord, the copyright section, the play-log records' encoding, the playout
// folders, the station database's tables, the configured playout systems) in a folder beside the
// cart folder that is renamed into place at the end: a failure raises the pending error
// (vbrt::VbError) and leaves no cart folder behind.

#include <QString>

class clsSVDatabase;

namespace stationgen {

struct StationOptions;
struct StationSummary;

// The highest cart count the store can number (a cart's file stem holds five digits).
int32_t HighestCartCount();

// The cart folder of the options: CartFolder, or "carts" in the database's folder when it is empty.
QString CartFolderOf(const StationOptions& options);

// Refuses, before anything is made, cart options that cannot be kept: a count outside 1 to
// HighestCartCount(), a cart folder that is a file or a folder that is not empty,
// or one whose parent folder does not exist or cannot be written. Raises with a description that
// names the fault. Nothing happens without carts.
void CheckCartStoreOptions(const StationOptions& options);

// Makes the cart store of the options in the station (the program's database), once its items
// and history exist. Nothing happens without carts.
void MakeCartStore(clsSVDatabase& station, const StationOptions& options, StationSummary& summary);

// The playout system's data folder and the cart store's one part folder, for a cart folder.
QString CartStoreDataFolder(const QString& cartFolder);
QString CartStoreAudioFolder(const QString& cartFolder);

// Removes the cart folder that MakeCartStore made for these options, with everything in it (for a
// step after it that failed).
void RemoveCartStore(const StationOptions& options);

// What the program's first start would otherwise have the user set in the playout system's file
// locations and the audio set-up: the data folder and every part folder of the first profile in
// the registry, and two cart players assigned to the sound cards automatically (the null device
// when the computer has none) in the profile's ini file. Raises when a value cannot be stored.
void PresetCartStoreStart(const StationOptions& options);

} // namespace stationgen
