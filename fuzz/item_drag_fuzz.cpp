// The program's own drag data: ItemDrag's decoder on any bytes, directly and through the drag's
// mime data. "@RUN@" in the input stands for this run's token, so that inputs reach past the token
// check; an item that decodes must encode to bytes that decode to it again.
#include "app/common/ItemDrag.h"
#include "fuzz/support/FuzzSupport.h"

#include <QMimeData>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = fuzzsupport::Bytes(data, size);
    bytes.replace("@RUN@", ItemDrag::RunToken());

    const std::optional<ItemDrag::Item> item = ItemDrag::Decode(bytes);
    QMimeData mime;
    mime.setData(QString::fromLatin1(ItemDrag::kMimeType), bytes);
    if (ItemDrag::FromMimeData(&mime).has_value() != item.has_value())
        std::abort();
    if (item && ItemDrag::Decode(ItemDrag::Encode(*item)) != item)
        std::abort();
    return 0;
}
