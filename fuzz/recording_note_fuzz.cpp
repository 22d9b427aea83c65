// Recording notes, which another program or computer may have written: any bytes as the note of
// cart 2 in its part folder, read by the window's look at a recording elsewhere
// (RecordingElsewhere) and by the settling of cut recordings of an unattended run
// (RecoverCutRecordings). A note that lies there always tells a recording ("being recorded …"),
// the unattended run writes nothing (the part folder stays as it was) and leaves no cart but the
// note's own.
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <map>

using namespace Belvora_Cart_Routines;

namespace {

constexpr int32_t kCart = 2;

// Every file of the folder with its bytes.
std::map<QString, QByteArray> Files(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(dir.filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ResetHolders();
    const QString folder = fuzzsupport::FreshFolder(QStringLiteral("Part1"));
    WendralParts()[1].Folder = folder;
    WendralSettings().NoCarts = 40;
    ConnectWendralParts(0, true, false);
    const QString note = RecordingNotePath(kCart);
    if (note.isEmpty() || QFileInfo(note).absolutePath() != QFileInfo(folder).absoluteFilePath())
        std::abort();
    if (fuzzsupport::WriteInput(QStringLiteral("Part1/") + QFileInfo(note).fileName(), data, size).isEmpty())
        return 0;
    const std::map<QString, QByteArray> before = Files(folder);

    if (!RecordingElsewhere(kCart).startsWith(QStringLiteral("being recorded")))
        std::abort();

    ui::SetUnattended(true);
    if (RecoverCutRecordings() != 0)
        std::abort();
    for (const int32_t cart : CutRecordingsLeft())
        if (cart != kCart)
            std::abort();
    if (Files(folder) != before)
        std::abort();
    ui::SetUnattended(false);
    CloseWendralParts();
    return 0;
}
