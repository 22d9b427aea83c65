#pragma once
// The names the audio browser gives the files it exports, and its reading of the zip control's
// step texts.

#include "classes/clsHardDiskItem.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class iPlayoutSystem;
namespace zipctl {
class ZipControl;
}

namespace audiobrowser {

// Description line 1, then " - " and each of lines 2 to 4 that is not empty, without "?", "*",
// "\", "/" and ":".
QString DescriptionFileStem(const clsHardDiskItem& item);
// A transport file's name: the reference, a blank and the stem, then ".ZIP".
QString TransportFileName(const QString& reference, const clsHardDiskItem& item);
// A WAV export's name: the stem, or the reference when the stem is empty (a name of ".WAV" alone
// would be a hidden file), then ".WAV".
QString WavFileName(const QString& reference, const clsHardDiskItem& item);

// The zip control's step counters.
struct ZipSteps {
    int16_t Number = 0;
    int16_t Count = 0;
};
// Reads "... n of m" from a major status text into steps; other texts leave them.
void ReadZipMajorStatus(const QString& text, ZipSteps& steps);
// The overall bar: 0 until the step count is known.
int32_t ZipOverallPercent(const ZipSteps& steps, int32_t filePercent);

// ---- The export loops -------------------------------------------------------------------------

struct ExportHooks {
    // Each item's text ("Creating Transport Files..." or "Exporting Wav Files..." + reference)
    // with its place in the selection (from 1) and the count.
    std::function<void(const QString& text, int32_t index, int32_t count)> Progress;
    std::function<bool()> StopRequested;
    // The transport export's cancel flag (the zip progress window's Cancel).
    std::function<bool()> Cancelled;
    // Packs a cart into a file; the cart store's routine when empty.
    std::function<bool(int32_t cart, const QString& fileName, QString& error)> CreateTransport;
    // Copies an audio file to the target with its progress title; 0 on success, else a shell result
    // (the shell's copy with confirmations when empty).
    std::function<int32_t(const QString& source, const QString& target, const QString& title)> CopyFile;
    // The zip control the cart store's routine reports through (none: it makes one).
    zipctl::ZipControl* Zip = nullptr;
};

struct ExportOutcome {
    int32_t Written = 0;
    bool Cancelled = false;
    // What failed, one line an item.
    QStringList Failures;
};

// One transport file a selected item that holds audio, in folder. Each file is written under a
// working name beside its final one and renamed over it once complete, so an export that fails
// keeps the file already there.
ExportOutcome ExportTransportFiles(iPlayoutSystem& system, const QStringList& references, const QString& folder,
                                   const ExportHooks& hooks);
// A copy of each selected item's audio file, unchanged, in folder. A cancel or a failure ends the
// export; a failure is listed.
ExportOutcome ExportWavFiles(iPlayoutSystem& system, const QStringList& references, const QString& folder,
                             const ExportHooks& hooks);

} // namespace audiobrowser
