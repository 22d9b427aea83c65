/*
 * Turns carts of the cart store into hard-disk items and back, and answers questions about cart
 * references: which is valid, first, next, empty or in range. A reference arrives as text and
 * passes through ReferenceValue, or ReferenceCart where a whole cart number is needed. A read
 * starts from the cart record, fills a new item from it and, when full, adds the side files. A
 * save goes the other way over the record as stored, and writes the side files before the record.
 * No state is kept here between calls; the settings, the store and the open editors are asked each
 * time.
 */
#include "app/playout/BelvoraCartItems.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsExport.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "app/playout/Belvora_Cart_Store.h"
#include "app/playout/Belvora_Functions.h"
#include "app/playout/CartEditorHooks.h"
#include "app/playout/TextLogLookups.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/zip/ZipControl.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace Belvora_Cart_Routines;

namespace BelvoraCartItems {

// Text of blanks only gives an empty string: begin runs up to end and the second loop has nothing
// left. Tabs and line breaks at the ends stay, which QString::trimmed would remove.
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

double ReferenceValue(const QString& reference)
{
    // Blanks, tabs and line feeds are skipped wherever they stand; a reference is never read as
    // a hexadecimal or octal number.
    for (const QChar c : reference) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            continue;
        // An ampersand in front would make Val read a prefixed number: "&H10" would become 16, but
        // here it gives 0 and so counts as no reference.
        if (c == QLatin1Char('&'))
            return 0;
        break;
    }
    try {
        const double value = vbrt::Val(reference);
        // An infinite or undefined result becomes 0, so callers can round, compare and clamp the
        // value without testing for it.
        return std::isfinite(value) ? value : 0;
    } catch (const vbrt::VbError&) {
        // The error state is shared, so it is cleared here; otherwise later code that looks at Err
        // would find a failure already answered with 0.
        vbrt::Err().Clear();
        return 0;
    }
}

int32_t ReferenceCart(const QString& reference)
{
    // Halves go to the even neighbour: "2.5" gives cart 2 and "3.5" gives cart 4. The result is
    // not checked against the store's range, so callers test validity or the number themselves.
    const double rounded = vbrt::RoundHalfEven(ReferenceValue(reference));
    // Converting a double outside the int32_t range is undefined in C++, so very large and very
    // small values stop at the limits before the cast.
    if (rounded <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (rounded >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

bool IsValidReference(const QString& reference)
{
    // The unrounded value is tested, against the number of carts in the settings at the time of
    // the call. Text without a number has the value 0 and fails.
    const double value = ReferenceValue(reference);
    return value > 0 && value <= WendralSettings().NoCarts;
}

int32_t MappedLine(const QString& mapping, const QString& key)
{
    const QString value =
        GeneralFunctions::GetNamedValue(mapping, key, QStringLiteral("="), false, QStringLiteral(" "));
    const double line = vbrt::RoundHalfEven(ReferenceValue(value));
    // Callers use this line less 1 as an index into the three description lines, so anything
    // outside 1 to 3 must come back as 0.
    return line >= 1 && line <= 3 ? static_cast<int32_t>(line) : 0;
}

namespace {

// ReadSideText cuts at this size and KeepsCutFile recognises a cut file by it, so both must keep
// using the same limit.
constexpr qint64 kSideTextLimit = 32000;
// The loop count shares its 16-bit word with the loop flags; a count above the mask would spill
// into the flag bits.
constexpr int32_t kLoopCountLimit = kLoopCountMask;
// What a side file whose path cannot be mapped or whose settings cannot be written is reported as.
constexpr int32_t kFileAccessError = 75;

QString Line(const QString& text)
{
    // The result has exactly the length of a description line. The cut comes first because
    // leftJustified pads short text but leaves long text as it is.
    return text.left(kCartDescriptionLength).leftJustified(kCartDescriptionLength, QLatin1Char(' '));
}

QString Local(const QString& path)
{
    // An empty string stands for a path that cannot be mapped. The helpers below rely on this and
    // treat it as a missing file or as a write error.
    return paths::TryResolve(path).value_or(QString());
}

bool FileExists(const QString& path)
{
    const QString local = Local(path);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

qint64 FileSize(const QString& path)
{
    const QString local = Local(path);
    const QFileInfo info(local);
    // The answer is -1 for a missing file, a directory or an unmapped path, so a test for a size
    // above 0 excludes these together with empty files.
    return !local.isEmpty() && info.isFile() ? info.size() : -1;
}

// The first bytes of a side file (at most 32,000) as single-byte text; false when it cannot be read.
bool ReadSideText(const QString& path, QString& text)
{
    // The file is opened in binary mode, so line ends arrive unchanged and the limit counts bytes
    // on disk.
    QFile file(Local(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = vbrt::FromAnsi(file.read(kSideTextLimit));
    return true;
}

using TextLogLookups::PlainNotes;

// Removes a side file that exists and is not empty (a failed removal is ignored).
void RemoveSideFile(const QString& path)
{
    if (FileSize(path) > 0)
        QFile::remove(Local(path));
}

// Whether a side file is one that a read cut at 32,000 bytes and whose cut the item still holds.
bool KeepsCutFile(const QString& path, const QString& held, bool plain)
{
    // A file of exactly 32,000 bytes was read whole and may be rewritten. For a file of 40,000
    // bytes the item holds only the first 32,000, and writing them back would lose the other
    // 8,000.
    if (FileSize(path) <= kSideTextLimit)
        return false;
    QString text;
    if (!ReadSideText(path, text))
        return false;
    // The held text went through the same reading, so the start of the file is read again and
    // compared. Plain is set when the item's text had been converted by PlainNotes. Any edit makes
    // the two differ, and the file is then rewritten from the item.
    return (plain ? PlainNotes(text) : text) == held;
}

// Writes a side file's whole content beside it and renames it in; 0 or the error number.
int32_t WriteSideFile(const QString& path, const QString& text)
{
    const QString local = Local(path);
    if (local.isEmpty())
        return kFileAccessError;
    const int err = GeneralFunctions::WriteWholeFile(local, vbrt::ToAnsi(text));
    return err == 0 ? 0 : paths::ErrorNumberOfErrno(err);
}

QString DurationText(float value)
{
    // QString::number writes a decimal point whatever the locale, which DurationValue can read
    // back. Seven significant digits suit a float: 183.25 becomes "183.25".
    return QString::number(static_cast<double>(value), 'g', 7);
}

double DurationValue(const QString& text)
{
    // Durations are read by the rules of a reference, so a missing or non-numeric entry gives 0
    // and not an error.
    return ReferenceValue(text);
}

bool WriteInfo(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return inifile::WritePrivateProfileString(section, key, value, file);
}

QString ReadInfo(const QString& file, const QString& section, const QString& key, int32_t room = kCartInfoReadBuffer)
{
    // The default handed over is empty, so a missing section or key reads as empty text. The room
    // includes the terminator: 255 leaves 254 characters.
    QString value;
    inifile::GetPrivateProfileString(section, key, QString(), value, room, file);
    return value;
}

// The first cart line of digits only becomes the item's year (and a blank line) when it is a
// year from 1900 to 2050.
void takeYear(clsHardDiskItem& item, CartRecord& cart)
{
    for (QString& line : cart.Description) {
        const QString trimmed = TrimBlanks(line);
        bool digits = true;
        for (const QChar c : trimmed)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits)
            continue;
        // The clamp keeps long rows of digits small enough for the cast to int16_t below: "99999"
        // becomes 3000, which is no year, and the line stays as text.
        const double year = vbrt::RoundHalfEven(std::clamp(ReferenceValue(trimmed), 0.0, 3000.0));
        if (year >= 1900 && year <= 2050) {
            item.Year = static_cast<int16_t>(year);
            // The line is blanked so that takeTitles, which runs afterwards, does not take the
            // year for part of a title or artist.
            line = QString(kCartDescriptionLength, QLatin1Char(' '));
        }
        // The search ends at the first such line, whether or not it was a year: with "Song",
        // "1984" and "2001" the year is 1984 and "2001" stays as text.
        break;
    }
}

// The titles, artists or descriptions of the item's kind from the cart lines (through the
// mapping for songs and links).
void takeTitles(clsHardDiskItem& item, const CartRecord& cart, const QString& mapping, enHDItemType ItemType)
{
    // Mapping lines count from 1 and the array from 0. A key without a line gives empty text, so
    // with ArtistName3=0 the third artist is empty.
    const auto mapped = [&](const char* key) {
        const int32_t line = MappedLine(mapping, QString::fromLatin1(key));
        return line > 0 ? TrimBlanks(cart.Description[static_cast<size_t>(line - 1)]) : QString();
    };
    if (ItemType == hitSong) {
        GeneralFunctions::DebugLog(QStringLiteral("Read Song Titles"), -1);
        item.ItemTitle = mapped("SongTitles");
        for (int16_t k = 1; k <= 3; ++k) {
            GeneralFunctions::DebugLog(QStringLiteral("Read Artist ") + QString::number(k), -1);
            item.SetArtistName(k, mapped(k == 1 ? "ArtistName1" : k == 2 ? "ArtistName2" : "ArtistName3"));
        }
    } else if (ItemType == hitLink) {
        GeneralFunctions::DebugLog(QStringLiteral("Read Link Title"), -1);
        item.ItemTitle = mapped("LinkTitles");
        item.OtherInformation = mapped("LinkOtherInfo");
    } else {
        // The other kinds do not use the mapping. Their title joins the lines and leaves out blank
        // ones after the first: "News", blank and "10 am" give "News 10 am".
        QString title = TrimBlanks(cart.Description[0]);
        for (size_t k = 1; k < 3; ++k) {
            const QString line = TrimBlanks(cart.Description[k]);
            if (!line.isEmpty())
                title += QLatin1Char(' ') + line;
        }
        item.ItemTitle = title;
        // The lines are also kept separately, since the joined title could not be split again;
        // SaveHardDiskItem writes these back when the first one is not empty.
        for (int16_t k = 1; k <= 3; ++k)
            item.SetDescription(k, TrimBlanks(cart.Description[static_cast<size_t>(k - 1)]));
    }
}

// The cart's colours, times, loop, file details and last plays.
void takeCartValues(clsHardDiskItem& item, const CartRecord& cart, int32_t n)
{
    item.BackColour = cart.BackColour;
    item.TextColour = cart.TextColour;
    item.EndType = static_cast<enHDEND>(cart.EndType);
    item.AudioStart = cart.AudioStart;
    item.AudioEnd = cart.AudioEnd;
    item.TotalLength = cart.TotalLength;
    item.IntroStart = cart.IntroStart;
    item.IntroEnd = cart.IntroEnd;
    item.Extro = cart.Extro;
    item.HookStart = cart.HookStart;
    item.HookEnd = cart.HookEnd;
    // Without the defined flag the item keeps its initial loop values, and SaveHardDiskItem later
    // recognises it as having no loop.
    if (cart.LoopWord & kLoopDefined) {
        item.LoopStart = cart.LoopStart;
        item.LoopEnd = cart.LoopEnd;
        // In the item 0 loops means endless, while the record has a flag for that. The run-out
        // flag is the opposite of LoopPlayToEnd. ItemLoopWord does the reverse and must be changed
        // together with this.
        item.LoopNumberLoops = (cart.LoopWord & kLoopEndless) ? 0 : (cart.LoopWord & kLoopCountMask);
        item.LoopPlayToEnd = (cart.LoopWord & kLoopRunOut) == 0;
    }
    item.FileType = cart.FileType;
    item.ContentTypeNumber = cart.ContentTypeNumber;
    item.CategoryNumber = cart.CategoryNumber;
    item.CommandName = cart.CommandName;
    item.LastModifiedDate = cart.LastModifiedDate;
    item.LastModifiedTime = cart.LastModifiedTime;
    item.IntroStartHW = cart.IntroStartHW;
    item.IntroEndHW = cart.IntroEndHW;
    item.ExtroHW = cart.ExtroHW;
    item.HookStartHW = cart.HookStartHW;
    item.HookEndHW = cart.HookEndHW;
    // The audio name is worked out from the cart number, as it is again on saving; it is not taken
    // from the record.
    item.AudioFileName = GetCartAudioFileName(n, false);
    for (int16_t k = 1; k <= 5; ++k) {
        item.SetLastPlay(k, cart.LastPlay[static_cast<size_t>(k - 1)]);
        item.SetLastPlayLocation(k, cart.LastPlayLocation[static_cast<size_t>(k - 1)]);
    }
}

// The .INF values of the cart's extra information file.
void readInfoFile(clsHardDiskItem& item, const QString& info, const InfoRules& rules)
{
    if (FileExists(info)) {
        const auto read = [&](const QString& section, const QString& key) {
            return ReadInfo(info, section, key, rules.ReadRoom);
        };
        const QString copyright = QStringLiteral("Copyright");
        const QString internet = QStringLiteral("Internet");
        item.CopyrightProductTitle = read(copyright, QStringLiteral("ProductTitle"));
        item.CopyrightMusicTitle = read(copyright, QStringLiteral("MusicTitle"));
        item.CopyrightRecordLabel = read(copyright, QStringLiteral("RecordLabel"));
        item.CopyrightRecordNumber = read(copyright, QStringLiteral("RecordNumber"));
        item.CopyrightComposer = read(copyright, QStringLiteral("Composer"));
        item.CopyrightPerformer = read(copyright, QStringLiteral("Performer"));
        item.CopyrightPublisher = read(copyright, QStringLiteral("Publisher"));
        // Web notes are kept escaped so that their line breaks fit into one .INF value. The read
        // room limits the escaped text, before it is converted back.
        item.WebNotes = GeneralFunctions::UnescapeText(read(internet, QStringLiteral("WebNotes")));
        item.CopyrightCode = read(copyright, QStringLiteral("CopyrightCode"));
        item.CopyrightTotalDuration =
            static_cast<float>(DurationValue(read(copyright, QStringLiteral("TotalDuration"))));
        item.CopyrightMusicDuration =
            static_cast<float>(DurationValue(read(copyright, QStringLiteral("MusicDuration"))));
        item.ArtistURL = read(internet, QStringLiteral("ArtistWebLink"));
        // This must follow the same rule as the write in SaveHardDiskItem; otherwise links would
        // show escape marks or be unescaped without having been escaped.
        if (rules.EscapedArtistLink)
            item.ArtistURL = GeneralFunctions::UnescapeText(item.ArtistURL);
        item.OnlineStoreReference = GeneralFunctions::UnescapeText(read(internet, QStringLiteral("OnlineStoreRef")));
    }
}

// The notes and DAB notes of the cart's side files; false when one that is there cannot be read.
bool readSideNotes(clsHardDiskItem& item, int32_t n, const QString& stem)
{
    bool found = false;
    const QString notesFile = GetCartNotesFileName(n, found);
    if (found) {
        QString text;
        // The whole read fails here, because an item without its notes would look like a cart
        // without notes, and a full save of it would remove the notes file.
        if (!ReadSideText(notesFile, text))
            return false;
        if (!TrimBlanks(text).isEmpty()) {
            item.NotesRTF = text;
            item.Notes = text;
        }
        GeneralFunctions::DebugLog(QStringLiteral("Convert Notes RTF to TXT"), -1);
        // The plain text is derived from NotesRTF, and it is NotesRTF that a full save writes to
        // the file.
        item.Notes = PlainNotes(item.NotesRTF);
    }
    const QString dab = stem + QStringLiteral(".DAB");
    if (FileSize(dab) > 0) {
        QString text;
        if (!ReadSideText(dab, text))
            return false;
        if (!TrimBlanks(text).isEmpty()) {
            item.DABNotesRTF = text;
            item.DABNotes = text;
        }
    }
    // Here the save writes the plain DABNotes and not DABNotesRTF, which is why it compares a cut
    // DAB file after the same conversion.
    item.DABNotes = PlainNotes(item.DABNotesRTF);
    return true;
}

// The pictures counted, and the cart record told which extra content it has when it did not say.
void finishFullInfo(clsHardDiskItem& item, CartRecord& stored, int32_t n)
{
    item.PictureCount = 0;
    // Pictures are numbered from 1 and the count stops at the first gap: with pictures 1, 2 and 4
    // it is 2. The upper bound keeps the next number within int16_t.
    while (item.PictureCount < std::numeric_limits<int16_t>::max() &&
           FileExists(GetCartPictureFileName(n, static_cast<int16_t>(item.PictureCount + 1))))
        ++item.PictureCount;
    item.FullInfo = true;
    // Nothing is written into a cart whose recording is not settled: its record is the
    // recording's placeholder.
    if (stored.ExtraContentFlags == 0 && !RecordingUnsettled(n, stored)) {
        int32_t flags = 0;
        if (!item.Notes.isEmpty())
            flags |= kExtraNotes;
        if (!item.DABNotes.isEmpty())
            flags |= kExtraDabNotes;
        if (!item.WebNotes.isEmpty())
            flags |= kExtraWebNotes;
        if (flags != 0) {
            stored.ExtraContentFlags = flags;
            WriteCartRecord(stored, n, true, false);
        }
    }
}

} // namespace

bool IsHardDiskReferenceValid(const QString& HDRef)
{
    return IsValidReference(HDRef);
}

std::shared_ptr<clsHardDiskItem> GetHardDiskItem(const QString& mapping, const QString& HDRef, enHDItemType ItemType,
                                                 bool FullInfo, const InfoRules& rules)
{
    if (!IsValidReference(HDRef))
        return nullptr;
    GeneralFunctions::DebugLog(QStringLiteral("GetHDItem - Belvora - ") + QString::number(ItemType), -1);
    const int32_t n = ReferenceCart(HDRef);
    CartRecord stored;
    if (ReadCartRecord(stored, n) != 0)
        return nullptr;
    // The working copy may lose its year line to takeYear; the stored record stays untouched for
    // finishFullInfo, which may write it back.
    CartRecord cart = stored;
    auto item = std::make_shared<clsHardDiskItem>();
    item->ItemType = ItemType;
    // The item gets the number in its plain form, so "007" is answered as "7".
    item->Reference = QString::number(n);
    // The year must be taken before the titles are read. Items of the non-specific kind keep such
    // a line as ordinary text.
    if (ItemType != hitNonSpecific)
        takeYear(*item, cart);
    takeTitles(*item, cart, mapping, ItemType);
    takeCartValues(*item, cart, n);
    if (!FullInfo) {
        if (cart.ExtraContentFlags != 0) {
            // A short read does not open the side files; the flags only tell that there may be
            // something. The word is a marker and not content: a full save of this item would
            // write it into the files as notes.
            const QString maybe = QStringLiteral("Maybe");
            item->Notes = maybe;
            item->NotesRTF = maybe;
            item->DABNotes = maybe;
            item->WebNotes = maybe;
        }
        return item;
    }
    const QString stem = GetCartBaseFileName(n);
    const QString info = stem + QStringLiteral(".INF");
    GeneralFunctions::DebugLog(QStringLiteral("Read from Extra Info File ") + info, -1);
    readInfoFile(*item, info, rules);
    if (!readSideNotes(*item, n, stem))
        return nullptr;
    finishFullInfo(*item, stored, n);
    return item;
}

namespace {

// The loop word of an item: none without a loop end.
uint16_t ItemLoopWord(const clsHardDiskItem& item)
{
    uint16_t loop = 0;
    // A loop end above 0 is what makes a loop. With 3 loops played to the end the word is the
    // defined flag plus 3; with 0 loops it is the defined flag plus the endless flag, and the
    // count bits stay 0.
    if (item.LoopEnd > 0) {
        loop = kLoopDefined;
        if (item.LoopNumberLoops < 1)
            loop |= kLoopEndless;
        else
            loop |= static_cast<uint16_t>(std::min(item.LoopNumberLoops, kLoopCountLimit));
        if (!item.LoopPlayToEnd)
            loop |= kLoopRunOut;
    }
    return loop;
}

} // namespace

int32_t SaveHardDiskItem(const QString& mapping, const QString& HDRef, std::shared_ptr<clsHardDiskItem>& cHDItem,
                         enHDItemType ItemType, bool FullInfo, bool bOverrideSecurity, bool& bWriteCartChunk,
                         const InfoRules& rules)
{
    // 1
    const int32_t n = ReferenceCart(HDRef);
    // The rounded number is tested here, as it is the one used for the files: "0.4" rounds to 0
    // and is refused.
    if (n < 1 || n > WendralSettings().NoCarts || !cHDItem)
        return -1;
    CartRecord cart;
    // The save starts from the record as stored, so whatever is not set below, such as description
    // lines without a mapping key, keeps its value.
    if (ReadCartRecord(cart, n) != 0)
        return -1;
    // A cart being recorded (here or elsewhere) holds the recording's placeholder, and its audio
    // file is the old audio that a recording thrown away leaves: neither is written.
    if (RecordingUnsettled(n, cart))
        return -1;
    clsHardDiskItem& item = *cHDItem;
    // 2
    item.Reference = QString::number(n);
    item.AudioFileName = GetCartAudioFileName(n, false);
    // 3
    const auto put = [&](const char* key, const QString& text) {
        // A key without a line writes nothing and the stored line stays. If two keys name the same
        // line, the one put last wins.
        const int32_t line = MappedLine(mapping, QString::fromLatin1(key));
        if (line > 0)
            cart.Description[static_cast<size_t>(line - 1)] = Line(text);
    };
    if (ItemType == hitSong) {
        put("SongTitles", item.ItemTitle);
        put("ArtistName1", item.ArtistName(1));
        put("ArtistName2", item.ArtistName(2));
        put("ArtistName3", item.ArtistName(3));
    } else if (ItemType == hitLink) {
        put("LinkTitles", item.ItemTitle);
        put("LinkOtherInfo", item.OtherInformation);
    } else if (item.Description(1).isEmpty()) {
        cart.Description[0] = Line(item.ItemTitle);
    } else {
        for (int16_t k = 1; k <= 3; ++k)
            cart.Description[static_cast<size_t>(k - 1)] = Line(item.Description(k));
    }
    // 4. An item without a loop read from a cart without one carries the reader's -1 markers and
    // no loop count: the stored loop markers and loop word stay.
    const bool loopKept = item.LoopEnd <= 0 && (cart.LoopWord & kLoopDefined) == 0;
    const float storedLoopStart = cart.LoopStart;
    const float storedLoopEnd = cart.LoopEnd;
    const uint16_t storedLoopWord = cart.LoopWord;
    cart.TotalLength = item.TotalLength;
    cart.AudioStart = item.AudioStart;
    cart.AudioEnd = item.AudioEnd;
    // The length is asked of the item, as a read does not take it from the record.
    cart.AudioLength = item.AudioLength();
    cart.IntroStart = item.IntroStart;
    cart.IntroEnd = item.IntroEnd;
    cart.Extro = item.Extro;
    cart.HookStart = item.HookStart;
    cart.HookEnd = item.HookEnd;
    cart.LoopStart = item.LoopStart;
    cart.LoopEnd = item.LoopEnd;
    // 5
    cart.LoopWord = ItemLoopWord(item);
    if (loopKept) {
        cart.LoopStart = storedLoopStart;
        cart.LoopEnd = storedLoopEnd;
        cart.LoopWord = storedLoopWord;
    }
    // 6
    cart.TextColour = item.TextColour;
    cart.BackColour = item.BackColour;
    for (int16_t k = 1; k <= 5; ++k) {
        cart.LastPlay[static_cast<size_t>(k - 1)] = item.LastPlay(k);
        cart.LastPlayLocation[static_cast<size_t>(k - 1)] = item.LastPlayLocation(k);
    }
    cart.FileType = item.FileType;
    cart.ContentTypeNumber = item.ContentTypeNumber;
    cart.CategoryNumber = item.CategoryNumber;
    cart.CommandName = item.CommandName;
    cart.LastModifiedDate = item.LastModifiedDate;
    cart.LastModifiedTime = item.LastModifiedTime;
    cart.IntroStartHW = item.IntroStartHW;
    cart.IntroEndHW = item.IntroEndHW;
    cart.ExtroHW = item.ExtroHW;
    cart.HookStartHW = item.HookStartHW;
    cart.HookEndHW = item.HookEndHW;
    cart.EndType = static_cast<int16_t>(item.EndType);
    // 7
    if (FullInfo) {
        const QString stem = GetCartBaseFileName(n);
        const QString info = stem + QStringLiteral(".INF");
        const QString copyright = QStringLiteral("Copyright");
        const QString internet = QStringLiteral("Internet");
        const std::pair<const char*, QString> texts[] = {
            {"ProductTitle", item.CopyrightProductTitle}, {"MusicTitle", item.CopyrightMusicTitle},
            {"RecordLabel", item.CopyrightRecordLabel},   {"RecordNumber", item.CopyrightRecordNumber},
            {"Composer", item.CopyrightComposer},         {"Performer", item.CopyrightPerformer},
            {"Publisher", item.CopyrightPublisher},       {"CopyrightCode", item.CopyrightCode},
        };
        // After the first failure no further value is written, but values written before it stay
        // in the .INF.
        bool written = true;
        for (const auto& [key, value] : texts)
            written = written && WriteInfo(info, copyright, QString::fromLatin1(key), TrimBlanks(value));
        written =
            written &&
            WriteInfo(info, copyright, QStringLiteral("TotalDuration"), DurationText(item.CopyrightTotalDuration)) &&
            WriteInfo(info, copyright, QStringLiteral("MusicDuration"), DurationText(item.CopyrightMusicDuration)) &&
            WriteInfo(info, internet, QStringLiteral("WebNotes"),
                      GeneralFunctions::EscapeText(TrimBlanks(item.WebNotes))) &&
            WriteInfo(info, internet, QStringLiteral("ArtistWebLink"),
                      rules.EscapedArtistLink ? GeneralFunctions::EscapeText(item.ArtistURL) : item.ArtistURL) &&
            WriteInfo(info, internet, QStringLiteral("OnlineStoreRef"),
                      GeneralFunctions::EscapeText(item.OnlineStoreReference));
        // This return comes before WriteCartRecord, so none of the changes made to the record
        // above reach the store.
        if (!written)
            return kFileAccessError;
        if (!item.WebNotes.isEmpty())
            cart.ExtraContentFlags |= kExtraWebNotes;

        const QString rtfFile = stem + QStringLiteral(".RTF");
        const QString txtFile = stem + QStringLiteral(".TXT");
        bool found = false;
        const QString notesFile = GetCartNotesFileName(n, found);
        const bool hasNotes = !TrimBlanks(item.NotesRTF).isEmpty();
        if (hasNotes)
            cart.ExtraContentFlags |= kExtraNotes;
        // A cut notes file whose text is unchanged is left alone, whether .RTF or .TXT. Neither
        // branch may run then: the write would keep only the cut, and the removal would delete a
        // long .TXT.
        if (!(found && hasNotes && KeepsCutFile(notesFile, item.NotesRTF, false))) {
            if (hasNotes) {
                if (const int32_t error = WriteSideFile(rtfFile, item.NotesRTF))
                    return error;
            } else {
                RemoveSideFile(rtfFile);
            }
            // Notes are saved as .RTF, so the .TXT goes once the new file is in place. An error
            // above returns first and leaves the old text on disk.
            RemoveSideFile(txtFile);
        }

        const QString dabFile = stem + QStringLiteral(".DAB");
        const bool hasDab = !TrimBlanks(item.DABNotes).isEmpty();
        if (hasDab)
            cart.ExtraContentFlags |= kExtraDabNotes;
        // No separate test for the file is needed: a missing one has the size -1, so KeepsCutFile
        // is false and the text is written.
        if (!(hasDab && KeepsCutFile(dabFile, item.DABNotes, true))) {
            if (hasDab) {
                if (const int32_t error = WriteSideFile(dabFile, item.DABNotes))
                    return error;
            } else {
                RemoveSideFile(dabFile);
            }
        }
        item.FullInfo = true;
    }
    // 8
    return WriteCartRecord(cart, n, bOverrideSecurity, bWriteCartChunk);
}

bool UpdateHardDiskItemCartChunk(const QString& HDRef)
{
    if (!IsValidReference(HDRef))
        return false;
    const int32_t n = ReferenceCart(HDRef);
    const QString audio = GetCartAudioFileName(n, false);
    // Without audio there is no chunk to bring up to date, which counts as done.
    if (FileSize(audio) <= 0)
        return true;
    const QFile::Permissions permissions = QFileInfo(Local(audio)).permissions();
    if (!(permissions & QFile::WriteOwner)) {
        ui::MsgBox(QStringLiteral("The Cart Chunk Information will not be updated in Cart ") + HDRef +
                       QStringLiteral(" because the audio file is read only!"),
                   ui::vbOKOnly | ui::vbExclamation);
        return true;
    }
    // The chunk that could not be written is answered as not done.
    return UpdateCartChunk(n);
}

QString GetFirstHardDiskReference(const QString& StartHDRef)
{
    // An empty or negative start has a number below 1 and is raised to the first cart.
    return QString::number(std::max<int32_t>(1, ReferenceCart(StartHDRef)));
}

QString GetLastHardDiskReference(const QString& EndHDRef)
{
    // Empty text must be caught first, since its number would be 0 and not the end of the store. A
    // number past the end is lowered: 5000 with 1000 carts gives "1000".
    if (EndHDRef.isEmpty())
        return QString::number(WendralSettings().NoCarts);
    return QString::number(std::min<int32_t>(ReferenceCart(EndHDRef), WendralSettings().NoCarts));
}

QString GetNextHardDiskReference(const QString& StartHDRef)
{
    if (!IsValidReference(StartHDRef))
        return QString();
    const double value = ReferenceValue(StartHDRef);
    // The last cart has no successor and gives an empty reference. Fifteen digits print whole cart
    // numbers without an exponent.
    return value < WendralSettings().NoCarts ? QString::number(value + 1, 'g', 15) : QString();
}

QString GetPreviousHardDiskReference(const QString& StartHDRef)
{
    if (!IsValidReference(StartHDRef))
        return QString();
    const double value = ReferenceValue(StartHDRef);
    // Cart 1 has no predecessor, so "1" gives an empty reference and "2" gives "1".
    return value > 1 ? QString::number(value - 1, 'g', 15) : QString();
}

QString GetFirstEmptyHardDiskReference(const QString& StartHDRef)
{
    const int32_t cart = GetFirstEmptyCart(ReferenceCart(StartHDRef));
    return cart > 0 ? QString::number(cart) : QString();
}

QString GetFirstUsedHardDiskReference(const QString& StartHDRef)
{
    // When no used cart is found the answer is "0" and not empty text as for the first empty cart.
    // "0" fails IsValidReference, so callers can test with that.
    return QString::number(std::max<int32_t>(0, GetFirstUsedCart(ReferenceCart(StartHDRef))));
}

bool IsHardDiskReferenceInRange(const QString& HDRef, const QString& RangeStart, const QString& RangeEnd)
{
    // An empty bound is invalid here and gives false; it does not stand for the start or end of
    // the store.
    if (!IsValidReference(HDRef) || !IsValidReference(RangeStart) || !IsValidReference(RangeEnd))
        return false;
    const double value = ReferenceValue(HDRef);
    // Both bounds belong to the range: 10 lies in 10 to 20. A range given backwards contains
    // nothing.
    return ReferenceValue(RangeStart) <= value && ReferenceValue(RangeEnd) >= value;
}

bool CopyHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool)
{
    if (!IsValidReference(SourceHDRef) || !IsValidReference(DestHDRef))
        return false;
    // The store answers 0 for success, which becomes true here and in the move and delete below;
    // the particular error number is not passed on.
    return CopyCart(ReferenceCart(SourceHDRef), ReferenceCart(DestHDRef), true, false, 0) == 0;
}

bool MoveHardDiskItem(const QString& SourceHDRef, const QString& DestHDRef, bool)
{
    if (!IsValidReference(SourceHDRef) || !IsValidReference(DestHDRef))
        return false;
    return MoveCart(ReferenceCart(SourceHDRef), ReferenceCart(DestHDRef), 0) == 0;
}

bool DeleteHardDiskItem(const QString& HDRef, bool bWriteHistory)
{
    if (!IsValidReference(HDRef))
        return false;
    return DeleteCart(ReferenceCart(HDRef), true, false, bWriteHistory) == 0;
}

bool CreateHardDiskItemTransportFile(const QString& HDRef, const QString& DestFileName,
                                     std::shared_ptr<zipctl::ZipControl>& dzip, const QString& ExtraFiles,
                                     bool SilentMode, QString& strError, bool)
{
    // This return leaves strError as the caller set it, so a false result need not come with a
    // text.
    if (!IsValidReference(HDRef) || DestFileName.isEmpty())
        return false;
    // A control made here goes back to the caller through the reference and can be used for the
    // next file. The call below only borrows the pointer; the shared pointer remains the owner.
    if (!dzip)
        dzip = std::make_shared<zipctl::ZipControl>();
    return Belvora_Functions::CreateCartTransportFile(ReferenceCart(HDRef), DestFileName, dzip.get(), ExtraFiles,
                                                      SilentMode, strError);
}

std::shared_ptr<iEditHardDiskItem> EditHardDiskItem(const QString& HDRef, iAudioCallback* CallbackForm, bool)
{
    // 1
    const int32_t n = ReferenceCart(HDRef);
    CartRecord cart;
    ReadCartRecord(cart, n);
    // 2
    if (cart.FileType != 0 && cart.FileType != 2 && cart.FileType != 32) {
        ui::MsgBox(QStringLiteral("Cart ") + HDRef +
                       QStringLiteral(" cannot be edited in Sonavel becuase it uses a non-WAV audio file format"),
                   ui::vbOKOnly | ui::vbExclamation);
        return nullptr;
    }
    // 3
    const double value = ReferenceValue(HDRef);
    int32_t count = 0;
    // Open editors are searched before the limit is tested, so a cart already being edited can be
    // brought to the front even when no further window is allowed. That window keeps its earlier
    // callback form. Without a match the loop has counted the open editors.
    for (const auto& window : CartEditorHooks::OpenCartEditors()) {
        if (window->EditCartNumber() == value) {
            window->ShowInFront();
            return window;
        }
        ++count;
    }
    // 4
    if (count >= CartEditorHooks::kMostCartEditors) {
        ui::MsgBox(QStringLiteral("You cannot have more than 10 Edit windows open simultaneously"),
                   ui::vbOKOnly | ui::vbExclamation);
        return nullptr;
    }
    // 5
    ui::SetMousePointer(ui::vbHourglass);
    std::shared_ptr<CartEditorHooks::iCartEditorWindow> window = CartEditorHooks::MakeCartEditor();
    // Without an editor the function still goes on to restore the mouse pointer and then returns
    // none. An early return between the two pointer calls would leave the hourglass showing.
    if (window) {
        window->SetCallbackForm(CallbackForm);
        // LoadCartInformation takes no cart number, so the number has to be set before it is
        // called.
        window->SetEditCartNumber(n);
        window->LoadCartInformation();
        window->ShowInFront();
    }
    ui::SetMousePointer(ui::vbDefault);
    return window;
}

} // namespace BelvoraCartItems
