#pragma once
// What the import audio wizard decides without its window: how a file name becomes a cart's
// description lines, the rows of its file and final lists, the cart numbers of an import (in
// sequence from a start number, or from the digits of each file name) and the scan of the cart
// store for carts that resemble the files.
//
// Every comparison of texts here ignores letter case; description lines are 50 characters,
// padded with spaces.

#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/audio/WaveFormat.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace importwizard {

// How a file name becomes lines 1 and 2.
enum class Interpretation { DontInterpret, Line1Line2, Line2Line1 };

struct InterpretOptions {
    Interpretation Mode = Interpretation::Line1Line2;
    // The separators, tried in this order, as typed ("{space}" in any letter case is one space).
    QString Separator1 = QStringLiteral("-");
    QString Separator2 = QStringLiteral("_");
};

using DescriptionLines = std::array<QString, 3>;

// The second line of a name that gives none.
inline constexpr const char* kImportedLine = "(Imported)";

// The three 50-character lines of a file name given without folder and extension: the head and
// the tail at the first separator that occurs in it (the tail starts one character after the
// match begins), or the name and "(Imported)"; underscores and double quotes removed.
DescriptionLines InterpretFileName(const QString& name, const InterpretOptions& options);
// The same into a cart record's three lines (nothing else of the record changes).
void InterpretFileName(const QString& name, const InterpretOptions& options, Belvora_Cart_Routines::CartRecord& lines);

// Whether the options can interpret anything: not interpreting, or a separator box holding text
// (not trimmed); the run's own check trims the boxes.
bool SeparatorGiven(const InterpretOptions& options, bool trimmed);

// The captions of the two interpreting options for the first separator box's text.
QString Line1Line2Caption(const QString& separator1);
QString Line2Line1Caption(const QString& separator1);

// One row of the file list.
struct ImportFileEntry {
    QString Key;          // "f" + FileName
    QString FileName;     // without folder, with extension
    QString Path;         // the folder, without a trailing separator
    QString FullFilename; // the source of the import
    QString CartTitle;    // of the file's cart chunk, trimmed; empty when none
    QString CartArtist;
    QString BwfDescription; // of the file's broadcast-wave chunk, trimmed; empty when none
    QString BwfOriginator;
};

QString FileKey(const QString& fileName);
// The row of a file, its chunk texts read from it (a file that cannot be read gets empty ones).
ImportFileEntry ReadImportFileEntry(const QString& fullPath);

// One row of the final list: the lines the import gives the file (without their padding), the
// cart chunk winning over the broadcast-wave chunk and both over the file name.
struct FinalEntry {
    QString Key;
    QString FileName;
    QString Description1;
    QString Description2;
};
FinalEntry BuildFinalEntry(const ImportFileEntry& entry, const InterpretOptions& options);

// ---- Cart numbers ------------------------------------------------------------------------------

// The number a text begins with (blanks skipped; 0 when it begins with none), as the start cart
// box is read; "5abc" gives 5.
double LeadingNumber(const QString& text);
// The start cart of a run: the leading number rounded to the nearest whole number (halves to
// even), kept within 0 and the highest 64-bit value a cart counter needs (a number beyond every
// cart store stays beyond it).
int64_t StartCart(const QString& text);

// Whether a cart holds audio (its record's total length is 0 or more).
using CartUsed = std::function<bool(int32_t cart)>;

// The cart a file takes when numbers go in sequence: from `current` on, the first cart that holds
// no audio; with overwrite the current cart whatever it holds (the import replaces its audio).
// Above noCarts when no cart is left.
int64_t NextSequenceCart(int64_t current, bool overwrite, int32_t noCarts, const CartUsed& used);

// The first run of ASCII digits of a name as a number (0 when it has none; a run beyond every
// cart store gives a value above 99,999, never an overflow).
int64_t FileNameNumber(const QString& name);
// The name with every ASCII digit turned into a blank.
QString BlankDigits(const QString& name);
// The cart a file takes when numbers come from its name: its number, 0 when it has none or its
// cart holds audio and overwrite is off; above noCarts when the number is.
int64_t FileNameCart(const QString& name, bool overwrite, int32_t noCarts, const CartUsed& used);

// ---- What the players take ---------------------------------------------------------------------

// Why the cart players would refuse a WAV file of this header, as it is to be imported without
// conversion ("37,800 Hz cannot be played; import it with conversion"); empty when they open it.
// The players take 8000, 11025, 22050, 32000, 32075, 44100, 48000 and 96000 Hz, one or two
// channels, at most 384,000 bytes a second, and need a block size and a byte rate.
QString UnplayableReason(const audio::WaveFormat& header);

// ---- The wall scan -----------------------------------------------------------------------------

// A file as the scan compares it: its interpreted lines and chunk texts, trimmed and cut to 50
// characters.
struct ScanFile {
    QString Key;
    DescriptionLines Interpreted;
    QString CartTitle;
    QString CartArtist;
    QString BwfDescription;
    QString BwfOriginator;
};
// The file name is interpreted whole (with its digits), without its extension.
ScanFile PrepareScanFile(const ImportFileEntry& entry, const InterpretOptions& options);

// Whether a cart's lines resemble the file: a line of the file's found in the cart's (line 1 in
// line 1, line 2 or 3 in lines 2 or 3), and with checkChunkInfo its chunk texts.
bool FileMatchesCart(const ScanFile& file, const DescriptionLines& cartLines, bool checkChunkInfo);

// The bar's percentage at cart n of noCarts.
int32_t ScanPercent(int32_t n, int32_t noCarts);

struct WallScanHooks {
    // Reads a cart's record; false when it cannot be read.
    std::function<bool(int32_t cart, Belvora_Cart_Routines::CartRecord& record)> ReadCart;
    // At carts 1, 11, 21 ...: the bar's percentage; false stops the scan.
    std::function<bool(int32_t percent)> Progress;
    // A file (its index) that resembles a used cart; carts come in ascending order.
    std::function<void(size_t file, int32_t cart, const Belvora_Cart_Routines::CartRecord& record)> Match;
};
// Compares every used cart from 1 to noCarts with every file. False when Progress stopped it.
bool ScanWall(const std::vector<ScanFile>& files, bool checkChunkInfo, int32_t noCarts, const WallScanHooks& hooks);

// The tree's keys: the cart node of cart 12 and file Song.wav is "12c-Song.wav"; its cart number
// is the value its key starts with.
QString CartNodeKey(int32_t cart, const QString& fileName);
int32_t CartOfNodeKey(const QString& key);

} // namespace importwizard
