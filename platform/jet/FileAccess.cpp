/*
 * Asks SQLite's default VFS whether a path can be written; a missing VFS or a failed call counts
 * as not writable.
 */
#include "platform/jet/FileAccess.h"

#include <QFile>

#include <sqlite3.h>

namespace jet {

bool FileWritable(const QString& path)
{
    sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    int writable = 0;
    return files && files->xAccess &&
           files->xAccess(files, QFile::encodeName(path).constData(), SQLITE_ACCESS_READWRITE, &writable) ==
               SQLITE_OK &&
           writable != 0;
}

} // namespace jet
