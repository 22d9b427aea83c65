#pragma once
// The library's file helper: a file's size and the name part of a path. One object per thread
// (FileHelper()), made on first use.

#include <QString>
#include <cstdint>

class cFileHelper {
public:
    // The size in bytes of the file at `path` (a native path); 0 for a missing file or a folder.
    // The size is given whether or not the file can be read, so a caller that opens it finds out.
    int64_t FileSize(const QString& path) const;
    // The file-name part of a path: what follows its last "/" or "\".
    QString FileName(const QString& path) const;
};

// The thread's file helper.
cFileHelper& FileHelper();
