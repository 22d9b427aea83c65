// Cart side files: the input, split at its first byte 0, as a cart's information file (.INF) and
// its link file (.FLK). Reading never fails for a valid cart; a written record reads back its
// trimmed texts (line breaks as blanks), and the link reads as one line.
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Belvora_Cart_Routines;
    ResetWendralState();
    const QString folder = fuzzsupport::FreshFolder(QStringLiteral("Part1"));
    WendralSettings().NoCarts = 1000;
    WendralParts()[1].Folder = folder;
    const fuzzsupport::Split split = fuzzsupport::SplitAtZero(data, size);
    const QString info =
        fuzzsupport::WriteInput(QStringLiteral("Part1/BLV00005.INF"),
                                reinterpret_cast<const uint8_t*>(split.head.constData()), size_t(split.head.size()));
    fuzzsupport::WriteInput(QStringLiteral("Part1/BLV00005.FLK"),
                            reinterpret_cast<const uint8_t*>(split.rest.constData()), size_t(split.rest.size()));
    if (info.isEmpty())
        return 0;
    int32_t cart = 5;
    CartCopyright copyright;
    if (!ReadCartCopyrightInfo(cart, copyright))
        std::abort();
    CartInternetInfo internet;
    if (!ReadCartInternetInfo(5, internet))
        std::abort();
    const QString link = GetCartFileLink(5);
    if (link.contains(QLatin1Char('\n')) || link.contains(QLatin1Char('\r')))
        std::abort();

    copyright.ProductTitle = internet.WebNotes;
    WriteCartCopyrightInfo(5, copyright);
    WriteCartInternetInfo(5, internet);
    CartCopyright back;
    ReadCartCopyrightInfo(cart, back);
    CartInternetInfo internetBack;
    ReadCartInternetInfo(5, internetBack);
    if (internetBack.WebNotes != internet.WebNotes.left(kCartInfoReadBuffer - 1) &&
        !internet.WebNotes.contains(QChar(0)))
        std::abort();
    return 0;
}
