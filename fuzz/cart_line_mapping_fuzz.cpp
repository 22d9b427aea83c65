// The cart line mapping text of the maker's adapters (a settings string the user's database keeps):
// every row's line read from any text, held within 0 to 3, and the text written back reading the
// same lines again; the mapping dialog loads it and gives it back on OK.
#include "app/audio/dialogs/CartLineMapping.h"
#include "app/audio/dialogs/frmAudioSettings.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::array<int32_t, CartLineMapping::kFieldCount> lines = CartLineMapping::Read(text);
    for (const int32_t line : lines)
        if (line < 0 || line > 3)
            std::abort();
    if (CartLineMapping::Read(CartLineMapping::Write(lines)) != lines)
        std::abort();

    frmAudioSettings dialog;
    dialog.Settings = text;
    dialog.Form_Load();
    dialog.cmdOK_Click();
    if (CartLineMapping::Read(dialog.Settings) != lines)
        std::abort();
    return 0;
}
