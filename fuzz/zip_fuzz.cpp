// Zip archives: any bytes as an archive, listed entry by entry, tested, and extracted (with and
// without the stored folders) into a private folder, through the unzip control as the program runs
// it; each stored name through the name checks. Nothing may be written outside the destination.
#include "fuzz/support/FuzzSupport.h"
#include "platform/zip/Archive.h"
#include "platform/zip/Names.h"
#include "platform/zip/UnzipControl.h"

#include <QDir>

#include <cstdlib>

namespace {

// Entries stepped through at most.
constexpr int kMaxEntries = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The listing is kept per file identity and times, which a rewrite within the same second keeps.
    zipctl::ForgetListings();
    const QString path = fuzzsupport::WriteInput("input.zip", data, size);
    if (path.isEmpty())
        return 0;

    zipctl::UnzipControl unzip;
    unzip.ZIPFile = path;
    unzip.SetAction(zipctl::UnzipControl::uaCount);
    unzip.Comment();
    for (int i = 0; i < kMaxEntries && unzip.ErrorCode() == 0; ++i) {
        unzip.SetAction(zipctl::UnzipControl::uaNextEntry);
        if (unzip.EntryName().isEmpty())
            break;
        zipctl::NormalizedEntryName(unzip.EntryName());
        zipctl::UnsafeEntryReason(unzip.EntryName(), false);
        zipctl::MatchesMask(unzip.EntryName(), "*.wav");
    }
    unzip.Filespec = "*.* \"with blank\" sub\\*";
    unzip.RecurseFlag = true;
    unzip.SetAction(zipctl::UnzipControl::uaList);

    // The integrity test, then extraction twice: the stored folders kept and not.
    unzip.Filespec.clear();
    unzip.TestFlag = true;
    unzip.StrictFlag = true;
    unzip.SetAction(zipctl::UnzipControl::uaExtract);
    zipctl::TestArchive(path, {});

    const QString outer = fuzzsupport::FreshFolder("out");
    unzip.TestFlag = false;
    unzip.StrictFlag = false;
    unzip.Destination = fuzzsupport::FreshFolder("out/files");
    unzip.KeepFoldersFlag = true;
    unzip.OverwriteFlag = true;
    unzip.SetAction(zipctl::UnzipControl::uaExtract);
    unzip.KeepFoldersFlag = false;
    unzip.SetAction(zipctl::UnzipControl::uaExtract);
    // Whatever an entry's name says, only the destination was written.
    if (QDir(outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) !=
        QStringList{"files"})
        std::abort();
    return 0;
}
