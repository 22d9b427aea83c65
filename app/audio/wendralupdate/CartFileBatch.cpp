#include "app/audio/wendralupdate/CartFileBatch.h"

#include "app/common/GeneralFunctionsExport.h"
#include "app/scheduling/DayLogFaults.h"
#include "platform/paths/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WendralUpdate {

using namespace Belvora_Cart_Routines;

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Writes the bytes beside the target under a temporary name, not synced; the temporary path, or
// empty when it could not be written (nothing is left behind). The written descriptor is closed
// here so that its errors count; `lock`, a duplicate of it, keeps the writer's lock on the
// temporary until it is renamed in or removed.
QString writeBeside(const QString& target, const QByteArray& bytes, int& lock)
{
    int fd = -1;
    QString name;
    if (GeneralFunctions::CreateBeside(target, fd, name) != 0)
        return QString();
    bool written = true;
    qsizetype done = 0;
    while (written && done < bytes.size()) {
        const ssize_t n =
            DayLogFaults::FaultyWrite(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            written = false;
        else
            done += n;
    }
    const int held = written ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    written = ::close(fd) == 0 && written && held >= 0;
    if (!written) {
        ::unlink(encoded(name).constData());
        if (held >= 0)
            ::close(held);
        return QString();
    }
    lock = held;
    return name;
}

// Syncs the file systems that hold the folders, once each; false when a sync failed.
bool syncFileSystems(const std::vector<QString>& folders)
{
    std::vector<dev_t> synced;
    bool ok = true;
    for (const QString& folder : folders) {
        struct stat st {};
        if (::stat(encoded(folder).constData(), &st) != 0)
            continue; // a folder that is gone holds nothing of the batch
        if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end())
            continue;
        synced.push_back(st.st_dev);
        const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            ok = false;
            continue;
        }
        if (DayLogFaults::Fail(DayLogFaults::Operation::Fsync) != 0 || ::syncfs(fd) != 0)
            ok = false;
        ::close(fd);
    }
    return ok;
}

QString folderOf(const QString& localPath)
{
    return QFileInfo(localPath).absolutePath();
}

} // namespace

CartFileBatch::~CartFileBatch()
{
    for (File& file : m_files)
        drop(file);
}

void CartFileBatch::drop(File& file)
{
    if (!file.Temporary.isEmpty())
        ::unlink(encoded(file.Temporary).constData());
    file.Temporary.clear();
    release(file);
}

void CartFileBatch::release(File& file)
{
    if (file.Lock >= 0)
        ::close(file.Lock);
    file.Lock = -1;
}

void CartFileBatch::Replace(int32_t row, const QString& localTarget, const QByteArray& bytes,
                            const QString& removedOnceIn, bool notes)
{
    File file;
    file.Row = row;
    file.Target = localTarget;
    file.Bytes = bytes;
    file.RemovedOnceIn = removedOnceIn;
    file.Notes = notes;
    m_files.push_back(std::move(file));
}

void CartFileBatch::Record(int32_t row, const CartRecord& record, int32_t cart, bool writeCartChunk,
                           bool notesFlagOnceIn)
{
    m_records.push_back({row, record, cart, writeCartChunk, notesFlagOnceIn});
    m_carts.insert(cart);
}

std::vector<int32_t> CartFileBatch::Commit()
{
    std::vector<int32_t> failed;
    const auto fail = [&failed](int32_t row) {
        if (std::find(failed.begin(), failed.end(), row) == failed.end())
            failed.push_back(row);
    };
    std::vector<QString> folders;
    const auto addFolder = [&folders](const QString& folder) {
        if (!folder.isEmpty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };

    // Every new file beside its target, then one sync before any goes in.
    bool staged = false;
    for (File& file : m_files) {
        file.Target = GeneralFunctions::ReplacedFile(file.Target);
        file.Temporary = file.Target.isEmpty() ? QString() : writeBeside(file.Target, file.Bytes, file.Lock);
        if (file.Temporary.isEmpty()) {
            fail(file.Row);
            continue;
        }
        staged = true;
        addFolder(folderOf(file.Target));
    }
    if (staged)
        DayLogFaults::Reached(DayLogFaults::Point::CartsStaged);
    if (staged && !syncFileSystems(folders)) {
        for (File& file : m_files) {
            if (file.Temporary.isEmpty())
                continue;
            drop(file);
            fail(file.Row);
        }
    }
    std::vector<int32_t> notesIn;
    for (File& file : m_files) {
        if (file.Temporary.isEmpty())
            continue;
        if (DayLogFaults::FaultyRename(encoded(file.Temporary).constData(), encoded(file.Target).constData()) != 0) {
            drop(file);
            fail(file.Row);
            continue;
        }
        file.Temporary.clear();
        release(file);
        file.In = true;
        bool removed = true;
        if (!file.RemovedOnceIn.isEmpty()) {
            const QString local = paths::TryResolve(file.RemovedOnceIn).value_or(QString());
            removed = local.isEmpty() || !QFileInfo(local).isFile() || QFile::remove(local);
        }
        if (!removed)
            fail(file.Row);
        else if (file.Notes)
            notesIn.push_back(file.Row);
    }

    // The records once their rows' files are in; each part list reopened once.
    {
        CartListReopenHold hold;
        for (PendingRecord& record : m_records) {
            if (record.NotesFlagOnceIn && std::find(notesIn.begin(), notesIn.end(), record.Row) != notesIn.end())
                record.Cart.ExtraContentFlags |= kExtraNotes;
            if (WriteCartRecord(record.Cart, record.Number, true, record.Chunk) != 0)
                fail(record.Row);
            addFolder(paths::TryResolve(GetCartPartFolder(record.Number)).value_or(QString()));
        }
    }
    // What went in (the renames, the records, the cart chunks) reaches the disk before the batch
    // counts as written.
    if (!folders.empty() && !syncFileSystems(folders)) {
        for (const File& file : m_files)
            fail(file.Row);
        for (const PendingRecord& record : m_records)
            fail(record.Row);
    }
    m_files.clear();
    m_records.clear();
    m_carts.clear();
    return failed;
}

} // namespace WendralUpdate
