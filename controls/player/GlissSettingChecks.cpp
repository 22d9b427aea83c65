/*
 * Compares a stream setting with the fixed values allowed and shows a message box before returning
 * false. Nothing is stored or corrected here, so the caller must act on the result.
 */
#include "controls/player/GlissSettingChecks.h"

#include "controls/player/GlissPlayer.h"

#include "platform/ui/Dialogs.h"

namespace Glissey {

bool CheckSampleRate(int32_t value)
{
    if (value != esr11025 && value != esr22050 && value != esr44100 && value != esr48000) {
        ui::MsgBox(QStringLiteral("Invalid SampleRate Specified, must be 11025, 22050, 44100, 48000"), ui::vbOKOnly,
                   LibraryTitle());
        return false;
    }
    return true;
}

bool CheckNumberChannels(int32_t value)
{
    if (value != 1 && value != 2) {
        // Character 10 puts "Max = 2" on a second line.
        ui::MsgBox(QStringLiteral("Invalid NumberChannels Specified : ") + QChar(10) + QStringLiteral("Max = 2"),
                   ui::vbOKOnly, LibraryTitle());
        return false;
    }
    return true;
}

} // namespace Glissey
