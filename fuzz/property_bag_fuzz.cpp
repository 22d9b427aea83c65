// The property bag of a form's saved state: any bytes read as a bag (refused whole or taken
// whole), every value read back, and a bag that was taken written again and read once more: it
// must be taken again with the same names.
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/PropertyBag.h"
#include "platform/vbrt/Err.h"

#include <cstdlib>

// Pictures come back as QPixmap objects.
SONAVEL_FUZZ_APPLICATION(Gui)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ui::PropertyBag bag;
    const bool taken = bag.FromBytes(fuzzsupport::Bytes(data, size));
    if (!taken && !bag.IsEmpty())
        std::abort(); // refused bytes leave the bag empty
    for (const QString& name : bag.Names())
        bag.ReadProperty(name.toUpper(), 0);
    if (taken) {
        ui::PropertyBag again;
        if (!again.FromBytes(bag.ToBytes()) || again.Names() != bag.Names())
            std::abort();
    }
    return 0;
}
