// The cart chunk of a cart's audio file, and filling a cart from an audio file.

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/Belvora_Cart_SideFiles.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/WaveChunks.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace Belvora_Cart_Routines {

namespace {

constexpr int32_t kImportAudioAction = 7;
const QString kProducer = QStringLiteral("Veltrane");

// A path that cannot be resolved comes back as an empty string, so callers test isEmpty() instead
// of an optional.
QString Local(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

// The cast to unsigned lets a negative colour print as its 32-bit pattern: 255 gives 000000FF and
// -1 gives FFFFFFFF.
QString Hex8(int32_t value)
{
    return QString::number(uint32_t(value), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Turns seconds into a whole sample position: 1.5 seconds at a rate of 44100 gives 66150. A value
// that is not finite, is negative or exceeds 32 bits becomes 0; the test comes before the cast
// because converting such a value would be undefined. The result is thus never the -1 that marks
// an unused timer.
int32_t Position(float seconds, uint32_t rate)
{
    const double position = vbrt::RoundHalfEven(double(seconds) * double(rate));
    if (!std::isfinite(position) || position < 0 || position > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(position);
}

// A colour of UserDef: "&H" and hexadecimal digits (32 bits), else a decimal number; 0 otherwise.
int32_t ColourValue(QString text)
{
    // With the ampersand added when it is missing, the text surely ends in one, so the decimal
    // branch can chop the last character without losing a digit.
    if (!text.endsWith(QLatin1Char('&')))
        text += QLatin1Char('&');
    text = text.trimmed();
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        qsizetype end = 2;
        while (end < text.size() && std::isxdigit(text[end].toLatin1()))
            ++end;
        // No digits at all, or more than the eight that fit in 32 bits, count as no colour.
        if (end == 2 || end - 2 > 8)
            return 0;
        // Reads the pattern as unsigned and then reinterprets it, the reverse of Hex8: "&HFF&"
        // gives 255 and "&HFFFFFFFF&" gives -1.
        return int32_t(QStringView(text).mid(2, end - 2).toUInt(nullptr, 16));
    }
    try {
        const double value = vbrt::RoundHalfEven(vbrt::Val(text.chopped(1)));
        if (!std::isfinite(value) || value < double(std::numeric_limits<int32_t>::min()) ||
            value > double(std::numeric_limits<int32_t>::max()))
            return 0;
        return int32_t(value);
    } catch (const vbrt::VbError&) {
        // The error is dealt with here by returning 0, so it is cleared rather than left standing
        // for later code that looks at Err.
        vbrt::Err().Clear();
        return 0;
    }
}

// Makes a description line of exactly kCartDescriptionLength characters. The text is cut before it
// is trimmed, so leading blanks use up part of the width, and an empty text becomes a line of
// blanks.
QString Line(const QString& text)
{
    return text.left(kCartDescriptionLength).trimmed().leftJustified(kCartDescriptionLength, QLatin1Char(' '), true);
}

void ImportHistory(const QString& notes, bool success)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kWendralApplication, kImportAudioAction, QStringLiteral("Import Audio"),
                                    notes, success ? 1 : 0);
}

} // namespace

bool UpdateCartChunk(int32_t cart)
{
    CartRecord record;
    if (cart == 0 || ReadCartRecord(record, cart) != 0)
        return false;
    const QString audio = GetCartAudioFileName(cart, false);
    // A missing or empty audio file is normal for a cart, so it counts as done and not as a
    // failure.
    if (GeneralFunctions::GetFileSize(audio) <= 0)
        return true;
    CartCopyright copyright;
    const bool useCopyright = WendralSettings().UseCopyrightInCartChunk != 0;
    if (useCopyright && !ReadCartCopyrightInfo(cart, copyright))
        return false;
    const QString local = Local(audio);
    audio::WaveFormat format;
    int32_t dataSize = 0;
    // A rate of zero is refused because the timers below are positions counted in samples.
    if (local.isEmpty() || MultimediaAPI::ReadWaveFormat(local, format, dataSize) != 0 || format.SamplesPerSec == 0)
        return false;
    const uint32_t rate = format.SamplesPerSec;

    MultimediaAPI::CartChunk chunk;
    chunk.Clear();
    chunk.Version = QStringLiteral("0101");
    chunk.Title = record.Description[0];
    chunk.Artist = record.Description[1];
    chunk.Classification = record.Description[2];
    if (useCopyright) {
        if (!copyright.MusicTitle.isEmpty())
            chunk.Title = copyright.MusicTitle;
        else if (!copyright.ProductTitle.isEmpty())
            chunk.Title = copyright.ProductTitle;
        if (!copyright.Performer.isEmpty())
            chunk.Artist = copyright.Performer;
        else if (!copyright.Composer.isEmpty())
            chunk.Artist = copyright.Composer;
    }
    chunk.CutID = QString::number(cart);
    chunk.Category = QStringLiteral("ALL");
    chunk.ProducerAppID = kProducer;
    chunk.ProducerAppVersion = ui::AppTitle() + QLatin1Char(' ') + VersionCaption(ProgramVersion());
    // UserDef is a row of name=value pairs parted by blanks, which takeCartChunk splits again on
    // "=" and " ". A BackColour of 255 is written as BackColor=&H000000FF&. Names or separators
    // changed here must be changed there too.
    QString userDef = QStringLiteral(" BackColor=&H") + Hex8(record.BackColour) + QStringLiteral("& ForeColor=&H") +
                      Hex8(record.TextColour) + QLatin1Char('&');
    // Other end types write no pair, and an import reads a missing pair as 0.
    if (record.EndType == 1)
        userDef += QStringLiteral(" EndingType=Ends");
    else if (record.EndType == 2)
        userDef += QStringLiteral(" EndingType=Fades");
    chunk.UserDef = userDef;
    CartInternetInfo internet;
    ReadCartInternetInfo(cart, internet);
    chunk.URL = internet.ArtistWebLink;

    size_t timer = 0;
    // Fills the timer slots in the order of the calls; once the array is full, further timers are
    // dropped rather than written past its end.
    const auto add = [&](const char* usage, float seconds) {
        if (timer < chunk.PostTimer.size())
            chunk.PostTimer[timer++] = {QString::fromLatin1(usage), Position(seconds, rate)};
    };
    // The usage has four characters: takeChunkTimers takes the first three as the kind and the
    // fourth as the selector, hence the blank after OUT.
    add("INTs", record.IntroStart);
    add("INTe", record.IntroEnd);
    add("OUT ", record.Extro);
    if (record.HookEnd > 0) {
        add("MRK1", record.HookStart);
        add("MRK2", record.HookEnd);
    }
    // The loop keeps the names MRK3 and MRK4 even when no hook was written, because the import
    // tells hook from loop by the digit and not by the slot.
    if (record.LoopWord & kLoopDefined) {
        add("MRK3", record.LoopStart);
        add("MRK4", record.LoopEnd);
    }
    // Unused slots get a blank usage and -1, the value takeChunkTimers skips.
    for (; timer < chunk.PostTimer.size(); ++timer)
        chunk.PostTimer[timer] = {QStringLiteral("    "), -1};

    // The file's modification time is taken before the chunk is written, since writing changes it,
    // and is put back afterwards. A failure to put it back does not change the result.
    const QDateTime modified = QFileInfo(local).lastModified();
    if (!MultimediaAPI::WriteCartChunk(local, chunk, QString()))
        return false;
    QFile file(local);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(modified, QFileDevice::FileModificationTime);
    return true;
}

namespace {

// What an import takes from the information file: the new cart record and the side values.
struct ImportedInfo {
    CartRecord Record;
    bool WriteCopyright = false;
    CartCopyright Copyright;
    QString WebLink;
    // Empty means that no notes file is written.
    QString Notes;
};

// The cart chunk's post timers (as sample counts of the file's rate) as the record's times; the
// hook and loop markers only from a file this program wrote.
void takeChunkTimers(CartRecord& record, const MultimediaAPI::CartChunk& chunk, const QString& infoLocal)
{
    audio::WaveFormat format;
    int32_t dataSize = 0;
    // Without a usable rate the positions cannot be turned into seconds, so the record keeps the
    // times that readImportedInfo took from the duration.
    if (MultimediaAPI::ReadWaveFormat(infoLocal, format, dataSize) != 0 || !(format.SamplesPerSec > 0))
        return;
    // MRK timers are general markers whose digits can mean something else in another producer's
    // file, so they count as hook and loop only under this program's name.
    const bool ours = chunk.ProducerAppID.contains(kProducer, Qt::CaseInsensitive);
    for (const MultimediaAPI::CartTimer& timer : chunk.PostTimer) {
        if (timer.Value == -1)
            continue;
        const float seconds = float(double(timer.Value) / double(format.SamplesPerSec));
        // Padding to four characters makes at(3) valid for a short usage. A bare "INT" thus has a
        // blank selector and sets IntroEnd.
        const QString usage = timer.Usage.leftJustified(4, QLatin1Char(' '));
        const QString kind = usage.left(3).toUpper();
        const QChar which = usage.at(3).toLower();
        // All three kinds set the same field, so when several are present the last one in the
        // array wins.
        if (kind == QLatin1String("SEG") || kind == QLatin1String("SEC") || kind == QLatin1String("OUT"))
            record.Extro = seconds;
        else if (kind == QLatin1String("INT"))
            (which == QLatin1Char('s') || which == QLatin1Char('1') ? record.IntroStart : record.IntroEnd) = seconds;
        else if (kind == QLatin1String("MRK") && ours) {
            if (which == QLatin1Char('1'))
                record.HookStart = seconds;
            else if (which == QLatin1Char('2'))
                record.HookEnd = seconds;
            else if (which == QLatin1Char('3'))
                record.LoopStart = seconds;
            else if (which == QLatin1Char('4'))
                record.LoopEnd = seconds;
        }
    }
}

// The cart chunk's lines, copyright, colours, ending, times, web link and notes.
void takeCartChunk(ImportedInfo& info, const MultimediaAPI::CartChunk& chunk, const QString& tagText,
                   const QString& infoLocal)
{
    CartRecord& record = info.Record;
    record.Description[0] = Line(chunk.Title);
    record.Description[1] = Line(chunk.Artist);
    // A filled ClientID is preferred for the third line; Classification, which UpdateCartChunk
    // fills, is used when it is blank.
    record.Description[2] = Line(chunk.ClientID.trimmed().isEmpty() ? chunk.Classification : chunk.ClientID);
    if (WendralSettings().UseCopyrightInCartChunk != 0) {
        info.Copyright.ProductTitle = info.Copyright.MusicTitle = chunk.Title.trimmed();
        info.Copyright.Composer = info.Copyright.Performer = chunk.Artist.trimmed();
        info.WriteCopyright = true;
    }
    const QString userDef = chunk.UserDef;
    const auto named = [&](const QString& key) {
        return GeneralFunctions::GetNamedValue(userDef, key, QStringLiteral("="), false, QStringLiteral(" "));
    };
    const QString back = named(QStringLiteral("BackColor"));
    const QString fore = named(QStringLiteral("ForeColor"));
    // A missing colour keeps the one from BlankCart; it must not go through ColourValue, which
    // would turn it into 0.
    if (!back.isEmpty())
        record.BackColour = ColourValue(back);
    if (!fore.isEmpty())
        record.TextColour = ColourValue(fore);
    const QString ending = named(QStringLiteral("EndingType")).toUpper();
    record.EndType = static_cast<int16_t>(ending == QLatin1String("ENDS")    ? 1
                                          : ending == QLatin1String("FADES") ? 2
                                                                             : 0);
    takeChunkTimers(record, chunk, infoLocal);
    // The loop is marked as defined when an end time was taken over, so this test has to follow
    // takeChunkTimers.
    if (record.LoopEnd > 0)
        record.LoopWord = 0x800A;
    info.WebLink = chunk.URL.trimmed();
    info.Notes = tagText.trimmed().isEmpty() ? QString() : tagText;
}

// The broadcast extension's lines and notes.
void takeBextChunk(ImportedInfo& info, const MultimediaAPI::BextChunk& bext)
{
    // The description is spread over two lines: one of 70 characters gives 50 to the first and 20
    // to the second. A short one leaves the second line blank.
    info.Record.Description[0] = Line(bext.Description.left(50));
    info.Record.Description[1] = Line(bext.Description.mid(50, 50));
    info.Record.Description[2] = Line(bext.Originator);
    QString& notes = info.Notes;
    // The notes keep the whole description, including what the two 50-character lines cut off.
    notes = bext.Description.trimmed();
    if (!bext.Originator.trimmed().isEmpty())
        notes += QLatin1Char('\r') + bext.Originator.trimmed();
    if (!bext.OriginatorReference.trimmed().isEmpty())
        notes += QLatin1Char('\r') + bext.OriginatorReference.trimmed();
    // This line is added even when the date and time are blank, so an import from a broadcast
    // extension always has notes to save.
    notes += QStringLiteral("\rCreated on ") + bext.OriginationDate.trimmed() + QStringLiteral(", at ") +
             bext.OriginationTime.trimmed();
}

// The new record, from the source's duration and the information file's chunks (its name when it
// has none). `infoFound` is set when a chunk was read.
ImportedInfo readImportedInfo(const QString& sourceLocal, const QString& infoFile, bool& infoFound)
{
    ImportedInfo info;
    CartRecord& record = info.Record;
    // Starting from the blank cart gives the fields that no chunk sets their empty values.
    record = BlankCart();
    const QString infoLocal = Local(infoFile);
    float duration = MultimediaAPI::GetWaveFileDuration(sourceLocal);
    if (!std::isfinite(duration) || duration < 0)
        duration = 0;
    // By default the audio runs the full length of the source and the extro stands at its end.
    // These values are set before the chunk is read so that its timers can replace them.
    record.TotalLength = record.AudioEnd = record.AudioLength = record.Extro = duration;
    record.AudioStart = record.IntroStart = record.IntroEnd = 0;
    MultimediaAPI::CartChunk chunk;
    MultimediaAPI::BextChunk bext;
    QString tagText;
    // The cart chunk comes first; the broadcast extension is tried when there is none, and the
    // file name serves last. infoFound is not touched in that last case, so the caller sets its
    // starting value.
    if (MultimediaAPI::ReadCartChunk(infoLocal, chunk, tagText)) {
        takeCartChunk(info, chunk, tagText, infoLocal);
        infoFound = true;
    } else if (QString history; MultimediaAPI::ReadBextChunk(infoLocal, bext, history)) {
        takeBextChunk(info, bext);
        infoFound = true;
    } else {
        record.Description[0] = Line(GeneralFunctions::GetFileNameNoExtension(infoFile));
        record.Description[1] = Line(QStringLiteral("(Imported)"));
        record.Description[2] = Line(QString());
    }
    return info;
}

// The source's audio as the cart's: copied to a working name beside the cart (one that emptying
// the cart leaves alone), the cart emptied, then the copy renamed into place; or, for a link, the
// cart emptied and linked to the source. The ending of the failure's history line; empty when done.
QString placeAudio(int32_t ownerWindow, const QString& sourceFile, const QString& sourceLocal, const QString& audio,
                   int32_t cartNumber, bool linkOnly, bool deleteOriginal, bool quietCopy)
{
    QString working;
    if (!linkOnly) {
        // The copy is made before the cart is emptied, so a source that cannot be copied leaves
        // the cart as it was. It lies in the cart's own folder, which lets a rename put it in
        // place.
        working = Local(GeneralFunctions::GetTempFileName(GetCartPartFolder(cartNumber), QStringLiteral("TMP")));
        bool copied = false;
        if (!working.isEmpty()) {
            if (quietCopy)
                copied = QFile::copy(sourceLocal, working);
            else
                copied = GeneralFunctions::ShellCopyFiles(sourceFile, working, QStringLiteral("Importing Audio"),
                                                          ownerWindow, false, false) == 0;
        }
        if (!copied) {
            if (!working.isEmpty())
                QFile::remove(working);
            return QStringLiteral(" - file not found");
        }
    }
    // Failures here are shown to the user, but DeleteCart writes no history, since the import
    // writes its own line.
    if (DeleteCart(cartNumber, true, false, false) != 0) {
        if (!working.isEmpty())
            QFile::remove(working);
        return QStringLiteral(" - couldn't delete current cart");
    }
    if (linkOnly) {
        // The link call gets local copies, so it cannot alter the caller's cart number or source
        // name.
        int32_t cart = cartNumber;
        QString link = sourceFile;
        SetCartFileLink(cart, link);
        return QString();
    }
    const QString target = Local(audio);
    // The rename does not replace a file that has appeared under the target name. On failure the
    // working copy is removed, but the cart has already been emptied.
    if (target.isEmpty() || paths::RenameNoReplace(working, target) != 0) {
        QFile::remove(working);
        return QStringLiteral(" - file not found");
    }
    // A copy can take over the permissions of a read-only source, while UpdateCartChunk needs to
    // write into this file.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    // The original goes last, once the cart has its audio. A failure to delete it is reported, but
    // the import still counts as done.
    if (deleteOriginal && !QFile::remove(sourceLocal))
        GeneralFunctions::ReportError(QStringLiteral("deleting the original audio file"), vbrt::errPermissionDenied,
                                      false);
    return QString();
}

// The record, copyright and web link of the import written; the ending of the failure's history
// line, empty when done.
QString storeImportedInfo(int32_t cartNumber, ImportedInfo& info)
{
    // Writing the record also updates the cart chunk, so the audio has to be in place by now.
    if (WriteCartRecord(info.Record, cartNumber, false, true) != 0)
        return QStringLiteral(" - couldn't save cart information");
    if (info.WriteCopyright && !WriteCartCopyrightInfo(cartNumber, info.Copyright))
        return QStringLiteral(" - couldn't save copyright information");
    if (!info.WebLink.isEmpty())
        WriteCartWebLink(cartNumber, info.WebLink);
    else if (info.WriteCopyright)
        WriteCartWebLink(cartNumber, QString());
    return QString();
}

} // namespace

bool ImportAudioIntoCart(int32_t ownerWindow, const QString& sourceFile, int32_t cartNumber, bool linkOnly,
                         bool deleteOriginal, bool& infoFound, QString& infoFile, bool quietCopy)
{
    // infoFile works both ways: an empty name is replaced by the source file's, and the caller
    // sees the name used.
    if (infoFile.isEmpty())
        infoFile = sourceFile;
    const QString named = QStringLiteral("'") + infoFile + QStringLiteral("' into Cart ") + QString::number(cartNumber);
    const auto fail = [&](const QString& ending) {
        ImportHistory(named + ending, false);
        return false;
    };
    if (GeneralFunctions::GetFileSize(sourceFile) <= 0)
        return fail(QStringLiteral(" - file not found"));
    if (!IsValidCart(cartNumber)) {
        ImportHistory(QStringLiteral("'") + infoFile + QStringLiteral("' - no cart number"), false);
        return false;
    }
    const QString audio = GetCartAudioFileName(cartNumber, false);
    const QString sourceLocal = Local(sourceFile);
    // The source may already be the cart's own audio, by name without regard to case or by
    // resolved path. Placing it would empty the cart and delete the source with it, so just the
    // information is stored, and linkOnly and deleteOriginal have no effect.
    const bool ownFile =
        sourceFile.compare(audio, Qt::CaseInsensitive) == 0 || (!sourceLocal.isEmpty() && sourceLocal == Local(audio));

    // Read before the audio is placed, because the information file is often the source itself,
    // which deleteOriginal removes.
    ImportedInfo info = readImportedInfo(sourceLocal, infoFile, infoFound);
    if (!ownFile) {
        const QString failure =
            placeAudio(ownerWindow, sourceFile, sourceLocal, audio, cartNumber, linkOnly, deleteOriginal, quietCopy);
        if (!failure.isEmpty())
            return fail(failure);
    }
    const QString failure = storeImportedInfo(cartNumber, info);
    if (!failure.isEmpty())
        return fail(failure);
    if (!info.Notes.isEmpty()) {
        bool found = false;
        QFile file(Local(GetCartNotesFileName(cartNumber, found)));
        // Notes are saved last, so a failure here returns false although the audio and the record
        // are already stored.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ImportHistory(named + QStringLiteral(" - couldn't save cart notes"), false);
            GeneralFunctions::ReportError(QStringLiteral("importing the notes"), vbrt::errPathFileAccess, false);
            return false;
        }
        file.write(vbrt::ToAnsi(info.Notes) + "\r\n");
    }
    ImportHistory(named, true);
    return true;
}

} // namespace Belvora_Cart_Routines
