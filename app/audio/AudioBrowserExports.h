#pragma once
// The names the audio browser gives the files it exports, and its reading of the zip control's
// step texts.

#include "classes/clsHardDiskItem.h"

#include <QString>

#include <cstdint>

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

} // namespace audiobrowser
