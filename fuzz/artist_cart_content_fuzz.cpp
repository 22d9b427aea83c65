// The cart side files the information browser imports notes from: the input, split at its byte-0
// bytes, as a cart's notes file (.RTF), its DAB text (.DAB), its RDS text (.RT) and its information
// file (.INF). Every source that exists gives at most one note of its own type.
#include "app/admin/infobrowser/CartContent.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Belvora_Cart_Routines;
    ResetWendralState();
    const QString folder = fuzzsupport::FreshFolder(QStringLiteral("Part1"));
    WendralSettings().NoCarts = 1000;
    WendralParts()[1].Folder = folder;
    QByteArray rest = fuzzsupport::Bytes(data, size);
    for (const char* extension : {".RTF", ".DAB", ".RT", ".INF"}) {
        const qsizetype zero = rest.indexOf('\0');
        const QByteArray part = zero < 0 ? rest : rest.left(zero);
        rest = zero < 0 ? QByteArray() : rest.mid(zero + 1);
        fuzzsupport::WriteInput(QStringLiteral("Part1/BLV00005") + QLatin1String(extension),
                                reinterpret_cast<const uint8_t*>(part.constData()), size_t(part.size()));
    }
    const QVector<CartContent::ImportedNote> notes = CartContent::CartNotes(5);
    if (notes.size() > 4)
        std::abort();
    const QStringList order{QStringLiteral("Jock"), QStringLiteral("DAB"), QStringLiteral("RDS"),
                            QStringLiteral("Web")};
    qsizetype last = -1;
    for (const CartContent::ImportedNote& note : notes) {
        const qsizetype at = order.indexOf(note.Type);
        if (at <= last)
            std::abort();
        last = at;
    }
    return 0;
}
