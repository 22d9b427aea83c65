#pragma once
// A disk under one database's files (the database, its journal, its write-ahead log, its shared
// memory) that the database engine meets while the object lives, installed as the engine's default
// file system over the system's own:
// - a full or failing disk fails every write to those files with the answer and errno it was
//   given (SQLITE_FULL and ENOSPC for a full one), and the shared memory cannot grow; with
//   `failNow` false it fails only from FailFromNow() on, so that a test can let the opening and
//   checks of a program through and fail what follows;
// - a read-only medium (ReadOnlyMedium) opens the database for reading only, makes none of its
//   other files and says that it cannot be written, as the system's file layer does on one.
// The reads and every other file are the system's own.

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string>

namespace testsupport {

// The methods of a kind of the system's files, and the same with a write that fails.
struct FailingDiskMethods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods failing{};
};

class FailingDisk {
public:
    FailingDisk(const QString& database, int answer, int error, bool failNow = true)
    {
        s_prefix = QFile::encodeName(database).toStdString();
        s_answer = answer;
        s_errno = error;
        s_shmAnswer = SQLITE_IOERR_SHMSIZE;
        s_readOnly = false;
        s_failing = failNow;
        s_methods = {};
        s_base = sqlite3_vfs_find(nullptr);
        s_vfs = *s_base;
        s_vfs.zName = "failing-disk";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &FailingDisk::open;
        s_vfs.xAccess = &FailingDisk::access;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    static std::unique_ptr<FailingDisk> ReadOnlyMedium(const QString& database)
    {
        auto disk = std::make_unique<FailingDisk>(database, SQLITE_IOERR_WRITE, EROFS);
        s_readOnly = true;
        s_shmAnswer = SQLITE_CANTOPEN; // no shared memory can be made beside the file
        return disk;
    }
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_base, 1);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // The writes fail from now on (a disk that fills up while the program works).
    static void FailFromNow() { s_failing = true; }

private:
    using Methods = FailingDiskMethods;

    static bool ours(const char* name) { return name && std::string(name).rfind(s_prefix, 0) == 0; }
    static const sqlite3_io_methods* realOf(const sqlite3_file* file)
    {
        for (const Methods& m : s_methods)
            if (&m.failing == file->pMethods)
                return m.real;
        return nullptr;
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        if (!s_failing)
            return realOf(file)->xWrite(file, data, amount, offset);
        errno = s_errno;
        return s_answer;
    }
    static int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
    {
        if (!s_failing)
            return realOf(file)->xShmMap(file, region, size, extend, mapped);
        errno = s_errno;
        return s_shmAnswer;
    }
    static int access(sqlite3_vfs*, const char* name, int flags, int* result)
    {
        if (s_readOnly && flags == SQLITE_ACCESS_READWRITE && ours(name)) {
            *result = 0;
            return SQLITE_OK;
        }
        return s_base->xAccess(s_base, name, flags, result);
    }
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        if (s_readOnly && ours(name)) {
            if (!(flags & SQLITE_OPEN_MAIN_DB)) {
                file->pMethods = nullptr;
                return SQLITE_CANTOPEN;
            }
            // A database asked for reading and writing is opened for reading.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = s_base->xOpen(s_base, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !ours(name) || !file->pMethods)
            return rc;
        // The same file with writes that fail: the methods of the system's file, but for its write.
        for (Methods& m : s_methods) {
            if (m.real == file->pMethods || !m.real) {
                if (!m.real) {
                    m.real = file->pMethods;
                    m.failing = *file->pMethods;
                    m.failing.xWrite = &FailingDisk::write;
                    // The shared memory of a file left in write-ahead logging cannot grow either.
                    if (m.failing.xShmMap)
                        m.failing.xShmMap = &FailingDisk::shmMap;
                }
                file->pMethods = &m.failing;
                return rc;
            }
        }
        return rc;
    }

    static inline std::string s_prefix;
    static inline int s_answer = SQLITE_FULL;
    static inline int s_errno = ENOSPC;
    static inline int s_shmAnswer = SQLITE_IOERR_SHMSIZE;
    static inline bool s_readOnly = false;
    static inline bool s_failing = true;
    static inline sqlite3_vfs* s_base = nullptr;
    static inline sqlite3_vfs s_vfs{};
    static inline std::array<Methods, 8> s_methods{};
};

} // namespace testsupport
