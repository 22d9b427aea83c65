#pragma once
// What the two controls share: the listing of an archive (read once per archive and kept while the
// file is unchanged), the integrity test, libzip's errors in the controls' codes, and the progress
// reports that let the caller's events run and ask it whether to stop.

#include "platform/zip/ZipErrors.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

struct zip;

namespace zipctl {

struct ArchiveEntry {
    QString name;       // as stored in the archive (decoded to Unicode)
    uint64_t index = 0; // libzip's index of the entry
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    time_t modified = 0;
    uint32_t unixMode = 0; // the Unix mode bits, when the archive was made on Unix; else 0
    bool isFolder = false;
    bool isLink = false;
    bool encrypted = false;
};

struct ArchiveListing {
    QList<ArchiveEntry> entries; // in stored order
    QString comment;
};

// An error code with its readable reason.
struct ZipResult {
    int16_t code = zeOK;
    QString text;
    bool ok() const { return code == zeOK; }
};

// The listing of the archive at path. Taken from the cache when the file is the one read before
// (same identity, size and times); otherwise the archive's directory is read and kept.
ZipResult ReadListing(const QString& path, std::shared_ptr<const ArchiveListing>& listing);

// The listing of an archive already open (also kept in the cache for path).
std::shared_ptr<const ArchiveListing> ListingOfOpenArchive(zip* archive, const QString& path);

// Drops every kept listing (tests, and after an archive was rewritten in place).
void ForgetListings();

// Opens the archive read-only (checking its directory against the entries' own headers when
// strict), with the control's error code on failure.
ZipResult OpenForReading(const QString& path, bool strict, zip*& archive);

// The control's code for a libzip error code, with a reason that names the file.
ZipResult FromLibzip(int zipError, int systemError, const QString& path);

// Progress reports of a running job. Each returns true when the caller asked to stop.
struct Progress {
    std::function<bool(const QString& text, int percent)> major;
    std::function<bool(const QString& text, int percent)> minor;
    bool Major(const QString& text, int percent) const;
    bool Minor(const QString& text, int percent) const;
};

// The major status text of item number of count: five characters, the number, " of ", the total.
QString ItemStatusText(int number, int count);
// The major status text at the start of a job (a text starting with "Pro", never " of ").
QString StartStatusText();

// Lets the caller's pending events run (at most every few hundredths of a second).
void LetEventsRun();

// Reads every entry's data and checks it; writes nothing. Entries are counted in the listing.
ZipResult TestArchive(const QString& path, const Progress& progress, int* entryCount = nullptr);

} // namespace zipctl
