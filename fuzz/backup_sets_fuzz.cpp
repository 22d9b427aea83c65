// Backup sets: the input, split at its first byte 0, as a set's companion ini file and as status
// texts of the zip work (one a line). The list always shows the one set with texts of at most 254
// characters; every status text gives a bar from 0 to 100; deleting the set leaves the folder empty.
#include "app/admin/BackupSets.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = fuzzsupport::FreshFolder(QStringLiteral("Backups/Station"));
    const fuzzsupport::Split split = fuzzsupport::SplitAtZero(data, size);
    fuzzsupport::WriteInput(QStringLiteral("Backups/Station/240101120000.ini"),
                            reinterpret_cast<const uint8_t*>(split.head.constData()), size_t(split.head.size()));
    if (fuzzsupport::WriteInput(QStringLiteral("Backups/Station/240101120000.zip"),
                                reinterpret_cast<const uint8_t*>(split.rest.constData()), size_t(split.rest.size()))
            .isEmpty())
        return 0;

    const QList<BackupSets::BackupSet> sets = BackupSets::ListSets(folder);
    if (sets.size() != 1 || sets[0].Created.size() > 254 || sets[0].Description.size() > 254 ||
        sets[0].ArchiveBytes != split.rest.size())
        std::abort();
    if (!BackupSets::SizeText(sets[0].ArchiveBytes).endsWith(QStringLiteral(" Mb")))
        std::abort();

    BackupSets::StatusCounter counter;
    const QStringList lines = QString::fromLatin1(split.rest).split(QLatin1Char('\n'));
    int percent = 0;
    for (const QString& line : lines) {
        counter.Major(line);
        percent = (percent + 37) % 101;
        const int32_t bar = counter.Bar(percent);
        if (bar < 0 || bar > 100)
            std::abort();
    }

    if (!BackupSets::DeleteSet(sets[0].Key) || !QDir(folder).isEmpty())
        std::abort();
    return 0;
}
