/*
 * Turns file names, typed numbers and chunk texts into description lines, cart numbers and match
 * results, keeping no state between calls. The final list and the wall scan both start from the
 * padded lines of InterpretFileName and trim them for their own use. The cart number functions do
 * not fail on bad input: they answer 0 or a number above the last cart, and the caller has to test
 * for both before using the result as a cart. Cart records are reached through callbacks, while
 * ReadImportFileEntry reads the chunks of the audio file itself.
 */
#include "app/audio/importwizard/ImportWizardLogic.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "platform/audio/WaveChunks.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace importwizard {

namespace {

constexpr int kLine = Belvora_Cart_Routines::kCartDescriptionLength;
// Beyond every cart store: a number of more digits reads as this.
constexpr int64_t kBeyondEveryStore = int64_t(1) << 40;

QString Pad(const QString& text)
{
    return text.left(kLine).leftJustified(kLine, QLatin1Char(' '));
}

QString WithoutMarks(QString text)
{
    text.remove(QLatin1Char('_'));
    text.remove(QLatin1Char('"'));
    return text;
}

// The marks go before the cut, so they use up none of the line's 50 characters.
QString Clean(const QString& part)
{
    return WithoutMarks(part.trimmed()).left(kLine);
}

QString SeparatorOf(const QString& box)
{
    return box.compare(QLatin1String("{space}"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" ") : box;
}

QString ScanText(const QString& text)
{
    return text.trimmed().left(kLine);
}

// The test goes one way: the cart's line must contain the file's text. An empty text is refused
// first, because every string contains it and each cart would match.
bool Holds(const QString& cartLine, const QString& fileText)
{
    return !fileText.isEmpty() && cartLine.contains(fileText, Qt::CaseInsensitive);
}

} // namespace

DescriptionLines InterpretFileName(const QString& name, const InterpretOptions& options)
{
    // This stays the answer when no separator occurs in the name or when the mode is
    // DontInterpret.
    DescriptionLines lines{name.left(kLine), QString::fromLatin1(kImportedLine), QString()};
    for (const QString& box : {options.Separator1, options.Separator2}) {
        const QString sep = SeparatorOf(box);
        // An empty text would be found at position 0 of any name, so an unused box is passed over.
        if (sep.isEmpty())
            continue;
        const auto pos = name.indexOf(sep, 0, Qt::CaseInsensitive);
        if (pos < 0)
            continue;
        // For "One-Two" and the separator "-" the match is at 3, so the head is "One" and the tail
        // is "Two"; Line2Line1 swaps the two.
        const QString head = name.left(pos);
        const QString tail = name.mid(pos + 1);
        if (options.Mode == Interpretation::Line1Line2)
            lines = {Clean(head), Clean(tail), QString()};
        else if (options.Mode == Interpretation::Line2Line1)
            lines = {Clean(tail), Clean(head), QString()};
        // The first box that matches decides, even if the other separator stands earlier in the
        // name. With the default boxes "A_B-C" is split at the hyphen, and its first line becomes
        // "AB" once the underscore is removed.
        break;
    }
    // Padding comes last, because removing marks shortens a line that was already cut to length.
    for (QString& line : lines)
        line = Pad(WithoutMarks(line));
    return lines;
}

void InterpretFileName(const QString& name, const InterpretOptions& options, Belvora_Cart_Routines::CartRecord& lines)
{
    lines.Description = InterpretFileName(name, options);
}

bool SeparatorGiven(const InterpretOptions& options, bool trimmed)
{
    if (options.Mode == Interpretation::DontInterpret)
        return true;
    // A box holding only blanks passes the untrimmed test and fails the trimmed one, so a blank as
    // separator has to be typed as "{space}" to pass both.
    const auto given = [trimmed](const QString& box) { return !(trimmed ? box.trimmed() : box).isEmpty(); };
    return given(options.Separator1) || given(options.Separator2);
}

namespace {

QString Caption(const QString& separator1, const char* first, const char* second)
{
    const QString sep = SeparatorOf(separator1.trimmed());
    return QStringLiteral("Interpret the filename as \"") + QLatin1String(first) + sep + QLatin1String(second) +
           QLatin1Char('"');
}

} // namespace

QString Line1Line2Caption(const QString& separator1)
{
    return Caption(separator1, "Line 1", "Line 2");
}

QString Line2Line1Caption(const QString& separator1)
{
    return Caption(separator1, "Line 2", "Line 1");
}

QString FileKey(const QString& fileName)
{
    return QStringLiteral("f") + fileName;
}

ImportFileEntry ReadImportFileEntry(const QString& fullPath)
{
    ImportFileEntry entry;
    entry.FileName = GeneralFunctions::GetFileNameFromPath(fullPath);
    entry.Key = FileKey(entry.FileName);
    entry.Path = GeneralFunctions::GetParentFolder(fullPath, false);
    entry.FullFilename = fullPath;
    MultimediaAPI::CartChunk chunk;
    QString tagText;
    // When no chunk is read the texts stay empty, which BuildFinalEntry and the scan both take as
    // "not given".
    if (MultimediaAPI::ReadCartChunk(fullPath, chunk, tagText)) {
        entry.CartTitle = chunk.Title.trimmed();
        entry.CartArtist = chunk.Artist.trimmed();
    }
    MultimediaAPI::BextChunk bext;
    QString history;
    if (MultimediaAPI::ReadBextChunk(fullPath, bext, history)) {
        entry.BwfDescription = bext.Description.trimmed();
        entry.BwfOriginator = bext.Originator.trimmed();
    }
    return entry;
}

FinalEntry BuildFinalEntry(const ImportFileEntry& entry, const InterpretOptions& options)
{
    const DescriptionLines lines = InterpretFileName(GeneralFunctions::GetFileNameNoExtension(entry.FileName), options);
    // As the list shows them, without the lines' padding.
    QString l1 = lines[0].trimmed();
    QString l2 = lines[1].trimmed();
    if (!entry.BwfDescription.isEmpty())
        l1 = entry.BwfDescription.left(kLine);
    if (!entry.BwfOriginator.isEmpty())
        l2 = entry.BwfOriginator.left(kLine);
    if (!entry.CartTitle.isEmpty())
        l1 = entry.CartTitle.left(kLine);
    if (!entry.CartArtist.isEmpty())
        l2 = entry.CartArtist.left(kLine);
    return {entry.Key, entry.FileName, l1, l2};
}

double LeadingNumber(const QString& text)
{
    try {
        const double value = vbrt::Val(text);
        return std::isfinite(value) ? value : 0.0;
    } catch (const vbrt::VbError&) {
        // A number too large for a double: beyond every store, on its side of 0.
        vbrt::Err().Clear();
        return text.trimmed().startsWith(QLatin1Char('-')) ? -double(kBeyondEveryStore) : double(kBeyondEveryStore);
    }
}

int64_t StartCart(const QString& text)
{
    const double value = vbrt::RoundHalfEven(LeadingNumber(text));
    // Clamping before the cast keeps the conversion to an integer within range. "2.5" gives 2,
    // "3.5" gives 4 and "-7" gives 0.
    return static_cast<int64_t>(std::clamp(value, 0.0, double(kBeyondEveryStore)));
}

int64_t NextSequenceCart(int64_t current, bool overwrite, int32_t noCarts, const CartUsed& used)
{
    if (overwrite)
        return current;
    // The range is tested before the call, so `used` only sees carts from 1 to noCarts and the
    // cast loses nothing. With carts 5 and 6 used and 7 free, a start of 5 gives 7; a start of 0
    // comes back unchanged.
    while (current <= noCarts && current >= 1 && used(static_cast<int32_t>(current)))
        ++current;
    return current;
}

int64_t FileNameNumber(const QString& name)
{
    int64_t number = 0;
    bool inRun = false;
    for (const QChar c : name) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digit) {
            inRun = true;
            // Capping after each digit keeps the next multiplication far below the 64-bit limit.
            // "Jingle 012 v3" gives 12, because the run ends at the blank and the 3 is not
            // reached.
            number = std::min(number * 10 + (c.unicode() - '0'), kBeyondEveryStore);
        } else if (inRun) {
            break;
        }
    }
    return number;
}

QString BlankDigits(const QString& name)
{
    QString blanked = name;
    for (QChar& c : blanked)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QLatin1Char(' ');
    return blanked;
}

// The answer 0 covers both a name without a number and a cart that is taken; a caller that must
// tell them apart asks FileNameNumber as well. With overwrite on, `used` is not called.
int64_t FileNameCart(const QString& name, bool overwrite, int32_t noCarts, const CartUsed& used)
{
    const int64_t number = FileNameNumber(name);
    if (number > 0 && number <= noCarts && !overwrite && used(static_cast<int32_t>(number)))
        return 0;
    return number;
}

QString UnplayableReason(const audio::WaveFormat& header)
{
    // Numbers as the station's people write them, whatever the machine's locale.
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QString advice = QStringLiteral(" cannot be played; import it with conversion");
    static constexpr uint32_t kRates[] = {8000, 11025, 22050, 32000, 32075, 44100, 48000, 96000};
    if (std::find(std::begin(kRates), std::end(kRates), header.SamplesPerSec) == std::end(kRates))
        return english.toString(header.SamplesPerSec) + QStringLiteral(" Hz") + advice;
    // 96,000 Hz in stereo with 2 bytes a sample is exactly 384,000 and passes; with 3 bytes a
    // sample it is 576,000 and is refused.
    if (header.AvgBytesPerSec > 384000)
        return english.toString(header.AvgBytesPerSec) + QStringLiteral(" bytes a second") + advice;
    if (header.Channels < 1 || header.Channels > 2)
        return english.toString(header.Channels) + QStringLiteral(" channels") + advice;
    if (header.BlockAlign == 0 || header.AvgBytesPerSec == 0)
        return QStringLiteral("A header without a block size or byte rate") + advice;
    return QString();
}

ScanFile PrepareScanFile(const ImportFileEntry& entry, const InterpretOptions& options)
{
    ScanFile file;
    file.Key = entry.Key;
    file.Interpreted = InterpretFileName(GeneralFunctions::GetFileNameNoExtension(entry.FileName), options);
    // The padding has to go, since its trailing blanks would keep a line from being found in the
    // trimmed line of a cart.
    for (QString& line : file.Interpreted)
        line = ScanText(line);
    file.CartTitle = ScanText(entry.CartTitle);
    file.CartArtist = ScanText(entry.CartArtist);
    file.BwfDescription = ScanText(entry.BwfDescription);
    file.BwfOriginator = ScanText(entry.BwfOriginator);
    return file;
}

bool FileMatchesCart(const ScanFile& file, const DescriptionLines& cartLines, bool checkChunkInfo)
{
    const QString c1 = cartLines[0].trimmed();
    const QString c2 = cartLines[1].trimmed();
    const QString c3 = cartLines[2].trimmed();
    const auto& [i1, i2, i3] = file.Interpreted;
    if (Holds(c1, i1) || Holds(c2, i2) || Holds(c3, i2) || Holds(c3, i3) || Holds(c2, i3))
        return true;
    if (!checkChunkInfo)
        return false;
    if (Holds(c1, file.CartTitle) || Holds(c2, file.CartArtist) || Holds(c3, file.CartArtist))
        return true;
    // The broadcast-wave texts are tied to no line, so each is looked for in all three.
    for (const QString& text : {file.BwfDescription, file.BwfOriginator})
        if (Holds(c1, text) || Holds(c2, text) || Holds(c3, text))
            return true;
    return false;
}

int32_t ScanPercent(int32_t n, int32_t noCarts)
{
    if (noCarts <= 0)
        return 0;
    const double percent = std::round(double(n) / double(noCarts) * 100.0);
    // The first clamp keeps the cast defined and the second gives the bar's range. Cart 1 of 300
    // gives 0, cart 151 gives 50.
    return GeneralFunctions::ClampLong(static_cast<int32_t>(std::clamp(percent, -1.0, 101.0)), 0, 100);
}

// ReadCart and Match are called without a test and must be set; only Progress may be left empty.
// Matches reported before a stop are not taken back, and one cart can be reported for several
// files.
bool ScanWall(const std::vector<ScanFile>& files, bool checkChunkInfo, int32_t noCarts, const WallScanHooks& hooks)
{
    Belvora_Cart_Routines::CartRecord record;
    for (int32_t n = 1; n <= noCarts; ++n) {
        if (n % 10 == 1 && hooks.Progress && !hooks.Progress(ScanPercent(n, noCarts)))
            return false;
        if (!hooks.ReadCart(n, record) || record.IsEmpty())
            continue;
        for (size_t i = 0; i < files.size(); ++i)
            if (FileMatchesCart(files[i], record.Description, checkChunkInfo))
                hooks.Match(i, n, record);
    }
    return true;
}

QString CartNodeKey(int32_t cart, const QString& fileName)
{
    return QString::number(cart) + QStringLiteral("c-") + fileName;
}

int32_t CartOfNodeKey(const QString& key)
{
    // The letter after the cart number ends what Val reads, so digits at the start of the file
    // name do not join it: "12c-99 Song.wav" gives 12. The clamp keeps the cast in range for a key
    // with a huge number.
    return static_cast<int32_t>(std::clamp(vbrt::Val(key), 0.0, double(Belvora_Cart_Routines::kHighestNoCarts + 1)));
}

} // namespace importwizard
