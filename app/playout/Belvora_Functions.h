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
