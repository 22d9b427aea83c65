#pragma once
// The version numbers of an installed library file, as the engine settings program shows them.
//
// A shared library carries its version in its real file name (libGlissey.so.2.6.0); links are
// followed to that name first. The file and product numbers are both taken from it. A file whose
// name carries no x.y.z (or a number past 32,767), and a missing file, give all zeros.

#include <QString>
#include <cstdint>

struct FileVersionNumbers {
    int16_t FileMajor = 0;
    int16_t FileMinor = 0;
    int16_t FileThird = 0;
    int16_t ProductMajor = 0;
    int16_t ProductMinor = 0;
    int16_t ProductThird = 0;

    friend bool operator==(const FileVersionNumbers&, const FileVersionNumbers&) = default;
};

FileVersionNumbers GetFileVersion(const QString& path);
