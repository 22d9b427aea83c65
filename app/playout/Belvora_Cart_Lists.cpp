// The part lists: connecting, reading, writing and emptying carts.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Recordings.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace Belvora_Cart_Routines {

namespace {

// Keeps carts as fixed-length records in part lists, in one file per cart, or in both, as two
// settings decide. The parts share one static array indexed by part number, holding folder, list,
// open mode and state. ConnectParts checks folders and opens lists for reading, and ReadCartRecord
// and WriteCartRecord connect a part when they need it. Lists stay open for reading until a part's
// first write opens its list for writing. After a write the list is closed and reopened, or just
// marked while a CartListReopenHold lives. DeleteCart goes through WriteCartRecord to blank a
// cart, then removes its files.
constexpr int32_t kDeleteCartAction = 6;

// The number of parts the store's NoCarts spans.
int16_t PartCount()
{
    // Clamping first keeps a NoCarts outside the permitted range from giving a part number that
    // does not exist.
    return GetCartPart(std::clamp(WendralSettings().NoCarts, kLowestNoCarts, kHighestNoCarts));
}

// The records part k holds: 1000, the last part only up to NoCarts.
int64_t PartRecordCount(int k)
{
    // With NoCarts at 2500 and part 3 the last, it holds 2500 - 2 * 1000 = 500 records. NoCarts is
    // not clamped here, so the lower bound of 0 catches a negative difference.
    if (k == PartCount())
        return std::max<int64_t>(0, int64_t(WendralSettings().NoCarts) - int64_t(k - 1) * kCartsPerPart);
    return kCartsPerPart;
}

// Opens part k's list, shared: for reading (a missing list stays unopened, errFileNotFound), or
// for writing as well (created when missing). The open's error number, or 0.
int32_t OpenPartList(WendralPart& part, bool forWriting)
{
    const int32_t rc = part.List.Open(part.ListPath, kCartFileRecordLength, RecordSharing::Shared, !forWriting);
    // Both flags follow the result of the open, so a failed one leaves the part marked as neither
    // open nor writable.
    part.IsOpen = rc == 0;
    part.Writable = rc == 0 && forWriting;
    part.FileNumber = part.List.FileNumber();
    return rc;
}

// Pads part k's open list with the empty record up to its record count; a trailing part record is
// written over. A list open for reading is opened for writing only when it is short; the list is
// left open for reading. The first error's number, or 0 (a list that cannot be opened for writing,
// on a read-only medium, stays as it was).
int32_t PadPartList(int k)
{
    WendralPart& part = WendralParts()[size_t(k)];
    if (!part.List.IsOpen())
        return vbrt::errBadFileNameOrNumber;
    const int64_t wanted = PartRecordCount(k);
    // Remembered before the list is reopened below, which changes the part's flag.
    const bool writable = part.Writable;
    int32_t result = 0;
    try {
        // A list that is long enough needs no write access and stays open in its present mode.
        if (part.List.RecordCount() >= wanted)
            return 0;
        if (!writable) {
            part.List.Close();
            result = OpenPartList(part, true);
        }
        if (result == 0) {
            const QByteArray blank = BlankCartFileRecord().ToBytes();
            // Starts after the last whole record: with 998 of 1000 present, records 999 and 1000
            // are written.
            for (int64_t r = part.List.RecordCount() + 1; r <= wanted; ++r)
                part.List.Write(r, blank);
        }
    } catch (const vbrt::VbError& error) {
        vbrt::Err().Clear();
        result = error.number();
    }
    // Reached after success and failure alike, so reads find the list open again. The part is no
    // longer writable afterwards, and the next WriteCartRecord opens it for writing anew.
    part.List.Close();
    const int32_t reopened = OpenPartList(part, false);
    return result != 0 ? result : reopened;
}

float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Rounds to four decimals, working in double: 12.34567 becomes 123456.7, then 123457, then
// 12.3457.
float RoundTo4(float value)
{
    return static_cast<float>(std::nearbyint(double(value) * 10000.0) / 10000.0);
}

// The audio part and the intro and extro markers kept within the audio.
void NormaliseAudioMarkers(CartRecord& cart)
{
    cart.TotalLength = RoundTo4(cart.TotalLength);
    cart.AudioEnd = RoundTo4(cart.AudioEnd);
    // Without a usable end the audio part is the whole file. The negated test also sends a NaN
    // this way.
    if (!(cart.AudioEnd > 0)) {
        cart.AudioStart = 0;
        cart.AudioEnd = cart.TotalLength;
    }
    // The end is settled first because the markers below are bounded by it. With a TotalLength of
    // 180, an AudioEnd of 200 becomes 180 and an Extro of 190 follows it down to 180.
    cart.AudioEnd = std::min(cart.AudioEnd, cart.TotalLength);
    cart.AudioLength = cart.AudioEnd - cart.AudioStart;
    cart.AudioLength = std::min(cart.AudioLength, cart.TotalLength);
    cart.Extro = std::min(cart.Extro, cart.AudioEnd);
    cart.IntroEnd = std::min(cart.IntroEnd, cart.AudioEnd);
    cart.IntroStart = std::min(cart.IntroStart, cart.AudioEnd);
    // An intro that starts after its end is not swapped but collapses onto the end: start 12 and
    // end 8 become 8 and 8.
    cart.IntroStart = std::min(cart.IntroStart, cart.IntroEnd);
    cart.IntroEnd = std::max(cart.IntroEnd, cart.IntroStart);
}

// Works on the caller's own record, so after WriteCartRecord the caller holds the adjusted values.
void Normalise(CartRecord& cart, bool writeCartChunk)
{
    // Must come first: a NaN compares false with everything and would slip through the bounds
    // below.
    for (float* value :
         {&cart.HookStart, &cart.HookEnd, &cart.IntroStart, &cart.IntroEnd, &cart.Extro, &cart.TotalLength,
          &cart.AudioStart, &cart.AudioEnd, &cart.AudioLength, &cart.LoopStart, &cart.LoopEnd, &cart.LastModifiedTime})
        *value = Finite(*value);
    // A blank cart starts again at 0. For others the count moves on from 0 or 32 alone, and just
    // when the chunk is written as well.
    if (cart.TotalLength == kBlankCartMarker)
        cart.ChangeCount = 0;
    else if (writeCartChunk && (cart.ChangeCount == 0 || cart.ChangeCount == 32))
        IncrementCartChangeCount(cart);
    if (cart.TotalLength == kBlankCartMarker) {
        // An empty cart has no audio to bound its markers: they stay the empty record's, never
        // clamped to its length of -1.
        cart.AudioStart = cart.AudioEnd = cart.IntroStart = cart.IntroEnd = cart.Extro = 0;
        cart.AudioLength = kBlankCartMarker;
    } else {
        NormaliseAudioMarkers(cart);
    }
    // Crossed markers are pulled together at the end, not swapped: a hook from 30 to 20 becomes 20
    // to 20. The loop below is treated in the same way.
    cart.HookStart = std::min(cart.HookStart, cart.HookEnd);
    cart.HookEnd = std::max(cart.HookEnd, cart.HookStart);
    cart.LoopStart = std::min(cart.LoopStart, cart.LoopEnd);
    cart.LoopEnd = std::max(cart.LoopEnd, cart.LoopStart);
    // When neither is set, both are stored as 255, which ReadBack turns into 0 again. A single 0
    // beside a set value is stored as it is.
    if (cart.ContentTypeNumber == 0 && cart.CategoryNumber == 0) {
        cart.ContentTypeNumber = 255;
        cart.CategoryNumber = 255;
    }
}

// The working form of a stored record as a read gives it back.
CartRecord ReadBack(const CartFileRecord& record)
{
    CartRecord cart = FileRecordToCart(record);
    // A stored record without a valid audio part is taken to play its whole length.
    if (!(cart.AudioEnd > 0 && cart.AudioLength > 0)) {
        cart.AudioStart = 0;
        cart.AudioEnd = cart.TotalLength;
        cart.AudioLength = cart.AudioEnd - cart.AudioStart;
    }
    // The length marker alone decides that a cart is empty; the whole record is then replaced, so
    // leftovers in its other fields are not seen.
    if (cart.TotalLength == kBlankCartMarker)
        cart = BlankCart();
    // Undoes the 255 that Normalise stores, here for each number on its own.
    if (cart.ContentTypeNumber == 255)
        cart.ContentTypeNumber = 0;
    if (cart.CategoryNumber == 255)
        cart.CategoryNumber = 0;
    return cart;
}

// The record of a block read; a short block (a missing or part record) is the empty record.
CartFileRecord RecordOf(const QByteArray& bytes)
{
    CartFileRecord record;
    if (!CartFileRecord::FromBytes(bytes, record))
        record = BlankCartFileRecord();
    return record;
}

void History(const QString& notes, bool success)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kWendralApplication, kDeleteCartAction, QStringLiteral("Delete Cart"),
                                    notes, success ? 1 : 0);
}

// Removes a file by its program-form path; 0 or the error number.
int32_t RemoveFile(const QString& path)
{
    const std::optional<QString> local = paths::TryResolve(path);
    if (!local)
        return vbrt::errPathNotFound;
    // unlink removes the name itself, so for a symbolic link the link goes and its target stays.
    // errno is read straight afterwards, before another call can change it.
    if (::unlink(QFile::encodeName(*local).constData()) != 0)
        return paths::ErrorNumberOfErrno(errno);
    return 0;
}

// The reopen holds (CartListReopenHold) and the parts written while they lived.
int g_reopenHolds = 0;
// Has one entry more than there are parts so that a part number serves as the index; entry 0 stays
// unused.
std::array<bool, kWendralPartCount + 1> g_reopenPending{};

} // namespace

// Holds may be nested; the count tells when the last one goes.
CartListReopenHold::CartListReopenHold()
{
    ++g_reopenHolds;
}

// While other holds live nothing happens. The last one reopens each marked part once, however many
// records were written to it, and clears the marks whether or not the reopen succeeded.
CartListReopenHold::~CartListReopenHold()
{
    if (--g_reopenHolds > 0)
        return;
    for (int16_t k = 1; k <= kWendralPartCount; ++k) {
        if (g_reopenPending[size_t(k)])
            ReopenCartListPart(k);
        g_reopenPending[size_t(k)] = false;
    }
}

// The one array shared by all callers, built on first use and kept until the program ends, so
// references to its entries stay valid. Part k is at index k.
std::array<WendralPart, kWendralPartCount + 1>& WendralParts()
{
    static std::array<WendralPart, kWendralPartCount + 1> parts;
    return parts;
}

// Folders and list names are kept, so the parts can be connected again. The state falls back to
// not checked, which makes the next read or write connect its part first.
void CloseWendralParts()
{
    for (WendralPart& part : WendralParts()) {
        part.List.Close();
        part.IsOpen = false;
        part.Writable = false;
        part.FileNumber = 0;
        part.State = wpsNotChecked;
        part.ListsSeen = false;
    }
}

bool CartStoreFolderHoldsLists(const QString& folder)
{
    const std::optional<QString> local = paths::TryResolve(folder.trimmed());
    if (!local || !QFileInfo(*local).isDir())
        return false;
    // Name filters match without regard to case.
    QDirIterator lists(*local, {QStringLiteral("*.lst")}, QDir::Files | QDir::Hidden | QDir::System);
    // One match is enough, so a large folder is not read to the end.
    return lists.hasNext();
}

// Returns the folder of the cart's part when it holds no lists. An empty string means there is
// nothing to report: the cart number is not valid, no folder is set, a list is open, or the lists
// were seen before.
QString CartStoreFolderNotThere(int32_t cartNumber)
{
    if (!IsValidCart(cartNumber))
        return QString();
    auto& parts = WendralParts();
    WendralPart& part = parts[size_t(GetCartPart(cartNumber))];
    QString folder = part.Folder.trimmed();
    if (folder.isEmpty() || part.List.IsOpen() || part.ListsSeen)
        return QString();
    if (!CartStoreFolderHoldsLists(folder))
        return folder;
    // One look answers for every part with the same folder. CloseWendralParts and a new connect
    // clear the flag, so the folder is looked at again after them.
    for (WendralPart& other : parts)
        if (other.Folder == part.Folder)
            other.ListsSeen = true;
    return QString();
}

namespace {

// ConnectWendralParts; without `create` a missing list is neither asked about nor created (the
// part is connected and holds no carts).
bool ConnectParts(int16_t part, bool quiet, bool reset, bool create)
{
    if (reset)
        InitialiseCartPlayers();
    auto& parts = WendralParts();
    const int16_t count = PartCount();
    int first = part;
    int last = part;
    // Part 0 stands for all parts in use; other numbers outside the array are refused as a
    // failure.
    if (part == 0) {
        first = 1;
        last = count;
    } else if (part < 1 || part > kWendralPartCount) {
        return true;
    }

    // This first pass only sets names and resets states. A single part without a folder therefore
    // stops the whole connect before a list is opened.
    int missing = 0;
    for (int k = first; k <= last; ++k) {
        WendralPart& p = parts[size_t(k)];
        if (p.Folder.trimmed().isEmpty()) {
            ++missing;
        } else {
            // A name already set is kept; otherwise part 3 gets Carts3.lst.
            if (p.ListName.isEmpty())
                p.ListName = QStringLiteral("Carts") + QString::number(k) + QStringLiteral(".lst");
            p.ListPath = p.Folder + QLatin1Char('\\') + p.ListName;
        }
        p.State = wpsNotChecked;
        p.ListsSeen = false;
    }
    if (missing > 0) {
        if (!quiet)
            ui::MsgBox(
                QString::number(missing) +
                    QStringLiteral(" locations of the Wendral have not been set : Please check your configuration."),
                ui::vbExclamation | ui::vbOKOnly);
        return true;
    }

    for (int k = first; k <= last; ++k) {
        WendralPart& p = parts[size_t(k)];
        // The folder is checked once and the result given to every part in use that shares it, so
        // a missing folder is reported once. A part can thus count as connected while its list is
        // not open; ReadCartRecord and WriteCartRecord allow for that.
        if (p.State == wpsNotChecked) {
            const bool found = GeneralFunctions::FolderExists(p.Folder);
            if (!found && !quiet)
                GeneralFunctions::ReportError(
                    QStringLiteral("connecting part(s) of the Wendral because the directory: \n\n\"") +
                        p.Folder.trimmed() + QStringLiteral("\"\n\n could not be found"),
                    vbrt::errPathNotFound, false);
            for (int j = 1; j <= count; ++j)
                if (parts[size_t(j)].Folder == p.Folder)
                    parts[size_t(j)].State = found ? wpsConnected : wpsFailed;
        }
        // When no part lists are kept, finding the folder is all that connecting needs.
        if (WendralSettings().MaintainLegacyCartList == 0 || p.State != wpsConnected)
            continue;
        p.List.Close();
        p.IsOpen = false;
        p.Writable = false;
        // An existing list is opened for reading; other errors than a missing list are left to
        // the reads, which report them.
        int32_t rc = OpenPartList(p, false);
        if (rc == vbrt::errFileNotFound) {
            // Reading comes this way, so looking at a cart does not create a list or put a
            // question to the user.
            if (!create)
                continue;
            int answer = ui::vbYes;
            if (!quiet)
                answer = ui::MsgBox(
                    QStringLiteral("Part ") + QString::number(k) +
                        QStringLiteral(" of the Wendral has not been found.\nDo you wish to create it in :\n") +
                        p.ListPath,
                    ui::vbQuestion | ui::vbYesNoCancel | ui::vbDefaultButton1);
            // Cancel ends the connect as a failure, leaving later parts untouched, while No skips
            // just this part, which stays connected without a list.
            if (answer == ui::vbCancel)
                return true;
            if (answer == ui::vbNo)
                continue;
            rc = OpenPartList(p, true);
        }
        // A new or short list is filled up with empty records here and is then open for reading.
        if (rc == 0)
            PadPartList(k);
        p.State = wpsConnected;
    }

    // One part answers for itself; for all parts together a single connected one is enough for
    // success.
    if (part != 0)
        return parts[size_t(part)].State != wpsConnected;
    for (int k = 1; k <= count; ++k)
        if (parts[size_t(k)].State == wpsConnected)
            return false;
    return true;
}

} // namespace

// True means failure, here and in ConnectParts. A missing list may be created: after a question to
// the user, or without one when quiet is set.
bool ConnectWendralParts(int16_t part, bool quiet, bool reset)
{
    return ConnectParts(part, quiet, reset, true);
}

// Closes the list and opens it again in the mode it had, reading or writing. False means the part
// number is not valid, the list was not in use, or it could not be opened again.
bool ReopenCartListPart(int16_t part)
{
    if (part < 1 || part > kWendralPartCount)
        return false;
    WendralPart& p = WendralParts()[size_t(part)];
    if (p.FileNumber <= 0 && !p.List.IsOpen())
        return false;
    p.List.Close();
    const bool opened = p.List.Open(p.ListPath, kCartFileRecordLength, RecordSharing::Shared, !p.Writable) == 0;
    p.FileNumber = p.List.FileNumber();
    return opened;
}

// Returns 0 when read, -1 for an invalid number or a part that cannot be connected, else the
// file's error number. On failure the caller's cart is blank, not left with old values. failedFile
// may be null and is filled only when a file was at fault.
int16_t ReadCartRecord(CartRecord& cart, int32_t cartNumber, QString* failedFile)
{
    cart = BlankCart();
    if (!IsValidCart(cartNumber))
        return -1;
    const int16_t k = GetCartPart(cartNumber);
    WendralPart& part = WendralParts()[size_t(k)];
    // A failed part is not given up: its state is not connected, so the next read tries again.
    if (part.State != wpsConnected && ConnectParts(k, true, false, false)) {
        part.State = wpsFailed;
        return -1;
    }
    const auto failed = [&](const QString& file, int32_t error) {
        if (failedFile)
            *failedFile = file;
        return static_cast<int16_t>(error);
    };

    CartFileRecord record = BlankCartFileRecord();
    const QString single = GetCartListFileName(cartNumber);
    // A cart's own file, when it has content, is preferred to its place in the part list.
    if (WendralSettings().UseIndividualCartListFiles != 0 && GeneralFunctions::GetFileSize(single) > 0) {
        RecordFile file;
        const int32_t rc = file.Open(single, kCartFileRecordLength, RecordSharing::Shared, true);
        if (rc != 0)
            return failed(single, rc);
        try {
            record = RecordOf(file.Read(1));
        } catch (const vbrt::VbError& error) {
            vbrt::Err().Clear();
            return failed(single, error.number());
        }
    } else if (WendralSettings().MaintainLegacyCartList == 0) {
        // No part lists are kept: a cart without its own list file is empty.
        record = BlankCartFileRecord();
    } else {
        // A list that is not open (missing at the connect, declined, or failed) is opened for
        // reading now; one that does not exist holds no carts.
        const int32_t rc = part.List.IsOpen() ? 0 : OpenPartList(part, false);
        // A missing list is no error: the record stays blank and the cart reads as empty. Other
        // errors mark the part as failed.
        if (rc != 0 && rc != vbrt::errFileNotFound) {
            part.State = wpsFailed;
            return failed(part.ListPath, rc);
        }
        try {
            if (rc == 0)
                record = RecordOf(part.List.Read(GetCartRecordNumber(cartNumber)));
        } catch (const vbrt::VbError& error) {
            vbrt::Err().Clear();
            part.State = wpsFailed;
            return failed(part.ListPath, error.number());
        }
    }
    cart = ReadBack(record);
    // A recording cut short and left unsettled: its record tells no length that a file has (what
    // a window applied while it recorded included); a blank record stays blank.
    if (IsCutRecordingLeft(cartNumber) && cart.TotalLength != kBlankCartMarker)
        cart.IntroStart = cart.IntroEnd = cart.Extro = cart.TotalLength = cart.AudioStart = cart.AudioEnd =
            cart.AudioLength = 0;
    return 0;
}

// Builds a text such as: cart 12 (path: "error text" (53)). The local path is shown when there is
// one, else the name as it was handed in.
QString CartNotReadName(int32_t cartNumber, const QString& failedFile, int32_t error)
{
    const QString local = LocalRecordPath(failedFile);
    return QStringLiteral("cart ") + QString::number(cartNumber) + QStringLiteral(" (") +
           (local.isEmpty() ? failedFile : local) + QStringLiteral(": \"") + vbrt::StandardErrorText(error) +
           QStringLiteral("\" (") + QString::number(error) + QStringLiteral("))");
}

// The unnamed argument has no effect. Returns -1 for an invalid number or when the cart's own file
// cannot be opened or written, else the part list's error number or 0. A part list failure does
// not keep the cart's own file from being written; its number is returned at the end.
int32_t WriteCartRecord(CartRecord& cart, int32_t cartNumber, bool, bool writeCartChunk)
{
    if (!IsValidCart(cartNumber))
        return -1;
    Normalise(cart, writeCartChunk);
    const CartFileRecord record = CartToFileRecord(cart);
    const QByteArray bytes = record.ToBytes();
    const int16_t k = GetCartPart(cartNumber);
    const WendralSettingsRecord& settings = WendralSettings();

    int32_t result = 0;
    if (settings.MaintainLegacyCartList != 0) {
        WendralPart& part = WendralParts()[size_t(k)];
        // Connects quietly, so a missing list is created without a question.
        if (part.State != wpsConnected || !part.List.IsOpen())
            ConnectWendralParts(k, true, false);
        // The part's first write opens its list for writing (created when missing); a list that
        // cannot be written stays open for reading.
        if (part.State == wpsConnected && !part.Writable) {
            part.List.Close();
            // If the list cannot be opened for writing, reading is restored but the error is kept,
            // which skips the write below.
            result = OpenPartList(part, true);
            if (result != 0)
                OpenPartList(part, false);
        }
        if (result != 0 || !part.List.IsOpen()) {
            if (result == 0)
                result = vbrt::errBadFileNameOrNumber;
        } else {
            try {
                part.List.Write(GetCartRecordNumber(cartNumber), bytes);
            } catch (const vbrt::VbError& error) {
                vbrt::Err().Clear();
                result = error.number();
            }
            // With a hold in place the reopen is put off until the last hold ends. Without one it
            // happens now, and its failure is returned unless the write already gave an error.
            if (g_reopenHolds > 0)
                g_reopenPending[size_t(k)] = true;
            else if (!ReopenCartListPart(k) && result == 0)
                result = vbrt::errBadFileNameOrNumber;
        }
    }

    if (settings.UseIndividualCartListFiles != 0) {
        const QString single = GetCartListFileName(cartNumber);
        // An empty cart has no file of its own, so an existing one is removed rather than filled
        // with a blank record.
        if (!cart.IsEmpty()) {
            RecordFile file;
            if (file.Open(single, kCartFileRecordLength, RecordSharing::Shared) != 0)
                return -1;
            try {
                file.Write(1, bytes);
            } catch (const vbrt::VbError&) {
                vbrt::Err().Clear();
                return -1;
            }
            file.Close();
        } else if (GeneralFunctions::GetFileSize(single) >= 0) {
            const int32_t rc = RemoveFile(single);
            if (rc != 0)
                GeneralFunctions::ReportError(
                    QStringLiteral("removing the information file for cart ") + QString::number(cartNumber), rc, false);
        }
    }

    // Comes after both stores, because UpdateCartChunk reads the record back through
    // ReadCartRecord. Its result does not affect the return value.
    if (writeCartChunk)
        UpdateCartChunk(cartNumber);
    return result;
}

// Works from the audio to the record to the side files, so audio that cannot be removed leaves the
// cart whole. Without deleteAudio the audio stays and the rest goes.
int32_t DeleteCart(int32_t cartNumber, bool deleteAudio, bool quiet, bool writeHistory)
{
    if (!IsValidCart(cartNumber))
        return -1;
    const QString number = QString::number(cartNumber);
    const QString audio = GetCartAudioFileName(cartNumber, false);
    // A size of 0 also counts as present, so an empty audio file is removed too.
    if (deleteAudio && GeneralFunctions::GetFileSize(audio) >= 0) {
        const int32_t rc = RemoveFile(audio);
        if (rc != 0) {
            if (!quiet)
                GeneralFunctions::ReportError(QStringLiteral("deleting the audio file for cart ") + number, rc, false);
            if (writeHistory)
                History(number + QStringLiteral(" - can't delete Audio file"), false);
            return rc;
        }
    }

    CartRecord blank = BlankCart();
    // The chunk is not updated: audio that is being kept retains the one it has.
    WriteCartRecord(blank, cartNumber, true, false);

    const QString stem = GetCartBaseFileName(cartNumber);
    if (stem.isEmpty())
        return -1;
    const std::optional<QString> folder = paths::TryResolve(GetCartPartFolder(cartNumber));
    const QString stemName = GetCartStem(cartNumber);
    if (folder) {
        QDir dir(*folder);
        // The names are collected before the first removal, so deleting does not disturb the
        // listing. Hidden files are included and so removed as well.
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString& name : names) {
            if (!name.startsWith(stemName, Qt::CaseInsensitive))
                continue;
            if (IsCartAudioFileName(name) && !deleteAudio)
                continue;
            // The path is already a local one, so unlink is called directly; RemoveFile expects
            // the program's form.
            if (::unlink(QFile::encodeName(dir.filePath(name)).constData()) == 0)
                continue;
            const int32_t rc = paths::ErrorNumberOfErrno(errno);
            if (!quiet)
                GeneralFunctions::ReportError(QStringLiteral("deleting a cart file: ") + name.trimmed(), rc, false);
            if (writeHistory)
                History(number + QStringLiteral(" - Error deleting ") + name + QStringLiteral(": ") +
                            vbrt::StandardErrorText(rc),
                        false);
            // Stops at the first file that cannot be removed. The record is blank by then and the
            // files after it in name order remain.
            return rc;
        }
    }
    if (writeHistory)
        History(number, true);
    return 0;
}

} // namespace Belvora_Cart_Routines
