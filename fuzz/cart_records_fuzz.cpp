// The cart store's part lists and single-cart files: any bytes as the list of part 1 and as one
// cart's single-cart file, every cart read through ReadCartRecord, each record converted both
// ways; then one cart written back and read again. Nothing may be read past a record, and a
// marker that is no finite number never comes back from a read.
#include "app/playout/Belvora_Cart_Routines.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>

#include <cmath>
#include <cstdlib>

using namespace Belvora_Cart_Routines;

namespace {

void Check(const CartRecord& cart)
{
    for (float v : {cart.HookStart, cart.HookEnd, cart.IntroStart, cart.IntroEnd, cart.Extro, cart.TotalLength,
                    cart.AudioStart, cart.AudioEnd, cart.AudioLength, cart.LoopStart, cart.LoopEnd})
        if (!std::isfinite(v))
            std::abort();
    for (const QString& line : cart.Description)
        if (line.size() != kCartDescriptionLength)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ResetHolders();
    const QString folder = fuzzsupport::FreshFolder("store");
    const QString list = fuzzsupport::WriteInput("store/Carts1.lst", data, size);
    if (list.isEmpty())
        return 0;
    fuzzsupport::WriteInput("store/BLV00002.LST", data, size);

    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (qsizetype at = 0; at + kCartFileRecordLength <= bytes.size(); at += kCartFileRecordLength) {
        CartFileRecord record;
        if (!CartFileRecord::FromBytes(bytes.mid(at, kCartFileRecordLength), record))
            std::abort();
        Check(FileRecordToCart(record));
        const CartRecord again = FileRecordToCart(CartToFileRecord(FileRecordToCart(record)));
        Check(again);
    }

    WendralParts()[1].Folder = folder;
    WendralSettings().NoCarts = 40;
    WendralSettings().UseIndividualCartListFiles = 1;
    ConnectWendralParts(0, true, false);
    CartRecord cart;
    for (int32_t n = 1; n <= 40; ++n) {
        ReadCartRecord(cart, n);
        Check(cart);
    }
    ReadCartRecord(cart, 3);
    if (WriteCartRecord(cart, 3, false, false) == 0) {
        CartRecord back;
        ReadCartRecord(back, 3);
        Check(back);
    }
    CloseWendralParts();
    return 0;
}
