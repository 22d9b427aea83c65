// The artist information file: any bytes as an artist's XML file, read for artist 12 and written
// back with what was read. A file that does not read is never replaced; one that reads is written
// so that it reads again with the same notes and pictures.
#include "app/admin/infobrowser/ArtistInfoXml.h"
#include "fuzz/support/FuzzSupport.h"

#include <QFile>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ArtistInfoXml;
    const QString file = fuzzsupport::WriteInput(QStringLiteral("12.XML"), data, size);
    if (file.isEmpty())
        return 0;
    Content content;
    const ReadStatus status = Read(file, 12, content);
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 64)));
    const WriteResult written = Write(file, 12, name, content);
    if (status == ReadStatus::NotReadable) {
        QFile after(file);
        if (written.Status != WriteStatus::NotReadable || !after.open(QIODevice::ReadOnly) ||
            after.readAll() != fuzzsupport::Bytes(data, size))
            std::abort();
        return 0;
    }
    if (!written.Ok())
        std::abort();
    Content back;
    const ReadStatus again = Read(file, 12, back);
    if (content.Notes.isEmpty() && content.Pictures.isEmpty()) {
        if (again != ReadStatus::NoFile)
            std::abort();
        return 0;
    }
    if (again != ReadStatus::Read || back.Notes.size() != content.Notes.size() ||
        back.Pictures.size() != content.Pictures.size())
        std::abort();
    for (qsizetype i = 0; i < back.Notes.size(); ++i)
        if (back.Notes[i].Type != content.Notes[i].Type && content.Notes[i].Type != kAllTypes)
            std::abort();
    return 0;
}
