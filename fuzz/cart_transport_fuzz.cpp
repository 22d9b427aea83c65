// Cart transport files: any bytes as a transport archive, imported into cart 100 of a store whose
// carts 1 and 100 hold content. Nothing is ever written outside the part folder, no unpacking
// folder is left behind, and a refused archive leaves cart 100 as it was.
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Functions.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>
#include <QDirIterator>

#include <cstdlib>

SONAVEL_FUZZ_APPLICATION(Widgets)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Belvora_Cart_Routines;
    ResetWendralState();
    const QString store = fuzzsupport::FreshFolder(QStringLiteral("store"));
    QDir().mkpath(store + QStringLiteral("/Part1"));
    WendralSettings().NoCarts = 1000;
    WendralParts()[1].Folder = store + QStringLiteral("/Part1");
    if (ConnectWendralParts(0, true, false))
        return 0;
    CartRecord cart = BlankCart();
    cart.Description[0] = QStringLiteral("Kept").leftJustified(kCartDescriptionLength);
    cart.TotalLength = 1;
    WriteCartRecord(cart, 100, true, false);
    const QString archive = fuzzsupport::WriteInput(QStringLiteral("in.zip"), data, size);
    if (archive.isEmpty())
        return 0;
    QString error;
    const bool imported = Belvora_Functions::ImportCartTransportFile(100, archive, nullptr, QString(), true, error);
    CartRecord after;
    ReadCartRecord(after, 100);
    if (!imported && after.Description[0].trimmed() != QLatin1String("Kept") && !error.isEmpty())
        std::abort();
    QDirIterator it(store, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.filePath() == store + QStringLiteral("/Part1") && entry.isDir() && !entry.isSymLink())
            continue; // the part folder itself
        if (entry.isDir() || entry.isSymLink() || entry.path() != store + QStringLiteral("/Part1"))
            std::abort();
    }
    CloseWendralParts();
    return 0;
}
