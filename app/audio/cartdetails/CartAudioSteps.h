#pragma once
// The steps of the cart details window that change a cart's files at once, apart from the window:
// choosing the outside audio editor, the players the editing needs, the template an empty cart
// hands to the editor and what is taken back from it, the record of new audio, the erasing of the
// last plays and the transport export (written beside and renamed over the chosen file).

#include <QString>

#include <array>
#include <cstdint>

namespace zipctl {
class ZipControl;
}

namespace cartdetails {

// The outside audio editor to start: the configured one when its file exists; otherwise the one
// the computer offers (after the user's Yes, stored as AudioEditor and SampleEditor in the
// profile's FileLocations and in the settings at once), else the configured path as it stands.
QString ChooseAudioEditor();

// The player that must be empty for editing (LockPlayerWhenRecording above 0, else the edit
// player; at least 1) and the player locked while the editor runs (LockPlayerWhenRecording above
// 0, else the last player).
int16_t EditorCheckedPlayer(int32_t lockPlayerWhenRecording, int32_t editPlayer);
int16_t EditorLockedPlayer(int32_t lockPlayerWhenRecording, int32_t totalPlayers);

// The cart's audio file as a local path (empty when the cart is not valid or its folder not
// mapped).
QString CartAudioLocalPath(int32_t cart);

// Creates the empty WAV of the recording format at the cart's audio name when the cart has no
// audio (or an empty file). True when a template was written.
bool CreateEditorTemplate(int32_t cart);
// Deletes an audio file of 0 to 100 bytes after editing; false only when such a file could not
// be deleted.
bool RemoveEditorLeftover(int32_t cart);

// The record of new audio: blank descriptions (all three, after trimming) become the new-audio
// texts (the boxes' texts come back changed), the descriptions, lengths and markers go into the
// stored record with its change counter advanced. The store's result (0 when written).
int32_t WriteNewAudioRecord(int32_t cart, std::array<QString, 3>& descriptions, float length, float introStart,
                            float introEnd, float extro);

// Sets the five last-play dates and locations of the stored record to 0 and writes it back
// without advancing its change counter; the store's result (0 when written).
int32_t EraseLastPlays(int32_t cart);

// The path the export writes: the chosen one without "?" and "*".
QString TransportExportPath(const QString& chosen);
// Packs the cart into a transport file written beside the chosen path and renamed over it only
// once complete, so an existing file is replaced only by a whole one. False, with `error` set
// (and reported unless the store reported it), when the zip or the rename failed; the old file
// is then as it was.
bool ExportTransportFile(int32_t cart, const QString& chosen, zipctl::ZipControl* dzip, QString& error);

} // namespace cartdetails
