// The cart chunk's rebuild until the side files' module provides it: nothing is written.

#include "app/playout/Belvora_Cart_Routines.h"

namespace Belvora_Cart_Routines {

bool UpdateCartChunk(int32_t)
{
    return true;
}

} // namespace Belvora_Cart_Routines
