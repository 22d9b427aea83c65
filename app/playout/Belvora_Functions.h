#pragma once
// Services of the cart store beside the records: whether a cart may be edited, the transport files
// that carry one cart from store to store, the standard folders under the playout system's data
// folder and the external audio editor for a cart.

#include <QString>

#include <cstdint>

namespace Belvora_Functions {

// Every cart may be edited; nothing is shown.
bool CanEditCart(int32_t cart, bool showMessage);

// Makes USERS, SCHEDULE, Logs, Commands and Scripts under the folder where they are missing (an
// empty folder does nothing). A failure to make USERS stops; one of SCHEDULE is passed over; one
// of Logs, Commands or Scripts is reported and the next follows.
void CreatePlayoutFolders(const QString& rootFolder);

// The audio editor's program: the configured path when it names a file of more than 0 bytes, else
// the first editor found of GlissEdit (under the program files folder) and the Cool Edit
// programs (their folders from the machine's registry); the configured path as given when none is.
QString GetAudioEditorPath(const QString& configuredPath);

} // namespace Belvora_Functions

namespace zipctl {
class ZipControl;
class UnzipControl;
} // namespace zipctl

namespace Belvora_Functions {

// Packs one cart into a transport file (a zip archive of bare file names): the files of its stem in
// its part folder (the audio last, or just before the link file of a linked cart), the extra
// files (each path in double quotes, passed on as they are) and its record as a one-record list
// file (stem + ".LST", written in a fresh private temporary folder). An existing file of that name
// is replaced. False, with `error` set, when the record cannot be read or written or the zip job
// fails (boxes unless silentMode). A control passed in stays the caller's; none: one is made.
bool CreateCartTransportFile(int32_t cart, const QString& destFileName, zipctl::ZipControl* dzip,
                             const QString& extraFiles, bool silentMode, QString& error);

// Unpacks a transport file into the cart: the archive's cart (the entry named cartName, or the
// first of "BLV*.WAV BLV*.LST") is listed and extracted into a folder made for it inside the part
// folder before the cart is emptied, so an unusable archive leaves the cart as it was. Archives
// with folders, absolute names, "..", links or wild cards in their entries are refused before
// anything is written. Files take the cart's stem in place of the archive's; a linked cart's
// audio comes from the entry its link names (an exact entry name); the archived record's markers
// become whole seconds. True when the cart was imported.
bool ImportCartTransportFile(int32_t cart, const QString& sourceFileName, zipctl::UnzipControl* duzip,
                             const QString& cartName, bool silentMode, QString& error);

} // namespace Belvora_Functions
