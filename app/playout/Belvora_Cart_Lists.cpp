// The part lists: connecting, reading, writing and emptying carts.

#include "app/playout/Belvora_Cart_Routines.h"

namespace Belvora_Cart_Routines {

std::array<WendralPart, kWendralPartCount + 1>& WendralParts()
{
    static std::array<WendralPart, kWendralPartCount + 1> parts;
    return parts;
}

void CloseWendralParts()
{
    for (WendralPart& part : WendralParts()) {
        part.List.Close();
        part.IsOpen = false;
        part.FileNumber = 0;
        part.State = wpsNotChecked;
    }
}

bool ConnectWendralParts(int16_t, bool, bool)
{
    return true;
}

bool ReopenCartListPart(int16_t)
{
    return false;
}

int16_t ReadCartRecord(CartRecord& cart, int32_t)
{
    cart = BlankCart();
    return -1;
}

int32_t WriteCartRecord(CartRecord&, int32_t, bool, bool)
{
    return -1;
}

int32_t DeleteCart(int32_t, bool, bool, bool)
{
    return -1;
}

} // namespace Belvora_Cart_Routines
