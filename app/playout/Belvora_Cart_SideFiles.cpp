// The cart side files: the link file, the information file and the hardware end tests.

#include "app/playout/Belvora_Cart_SideFiles.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/inifile/IniFile.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace Belvora_Cart_Routines {

namespace {

const QString kCopyright = QStringLiteral("Copyright");
const QString kInternet = QStringLiteral("Internet");
const QString kLinkContext = QStringLiteral("deleting the link information for this cart");

// A path that cannot be mapped comes back empty. QFile can neither open nor remove an empty name,
// so the callers' ordinary failure branches cover that case.
QString LocalPath(const QString& path)
{
    return paths::TryResolve(path).value_or(QString());
}

QString ReadKey(const QString& section, const QString& key, const QString& file)
{
    QString value;
    inifile::GetPrivateProfileString(section, key, QString(), value, kCartInfoReadBuffer, file);
    return value;
}

// An empty value goes out as std::nullopt, which deletes the key, so ReadKey later returns the
// same empty text as for a key that was never written.
bool WriteKey(const QString& section, const QString& key, const QString& value, const QString& file)
{
    if (value.isEmpty())
        return inifile::WritePrivateProfileString(section, key, std::nullopt, file);
    return inifile::WritePrivateProfileString(section, key, value, file);
}

// The number a text begins with; 0 when none (or beyond a Single).
float LeadingSingle(const QString& text)
{
    try {
        const double value = vbrt::Val(text);
        // The range is checked before narrowing, because a double outside a Single's range has no
        // valid float value. For example, 1e39 gives 0 and 215.5 passes unchanged.
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
            return 0.0f;
        return float(value);
    } catch (const vbrt::VbError&) {
        // Val's error is cleared here so that a malformed number in a file does not stay behind in
        // the shared Err state.
        vbrt::Err().Clear();
        return 0.0f;
    }
}

// The decimal text of a Single, with a point in every locale; what is not a number is written 0.
QString SingleText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return QString::number(double(value), 'g', 7);
}

} // namespace

QString GetCartLinkFileName(int32_t cart)
{
    const QString stem = GetCartBaseFileName(cart);
    return stem.isEmpty() ? QString() : stem + QStringLiteral(".FLK");
}

QString GetCartInfoFileName(int32_t cart)
{
    const QString stem = GetCartBaseFileName(cart);
    return stem.isEmpty() ? QString() : stem + QStringLiteral(".INF");
}

int32_t SetCartFileLink(int32_t& cart, QString& path)
{
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    const QString name = GetCartLinkFileName(cart);
    if (name.isEmpty())
        return -1;
    QString line = path;
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line[i] == QLatin1Char('\r') || line[i] == QLatin1Char('\n')) {
            line.truncate(i);
            break;
        }
    const QString local = LocalPath(name);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier link file as it was.
    QSaveFile file(local);
    bool written = !local.isEmpty() && file.open(QIODevice::WriteOnly);
    if (written) {
        file.write(vbrt::ToAnsi(line) + "\r\n");
        written = file.commit();
    }
    if (!written) {
        // The failed save gives no VB error number, so one is chosen from the folder: access error
        // when it exists, path not found when it does not.
        const int32_t error =
            QFileInfo(QFileInfo(local).path()).isDir() ? vbrt::errPathFileAccess : vbrt::errPathNotFound;
        GeneralFunctions::ReportError(kLinkContext, error, false);
        return error;
    }
    return 0;
}

int32_t DeleteCartFileLink(int32_t& cart)
{
    const QString name = GetCartLinkFileName(cart);
    if (name.isEmpty())
        return -1;
    if (GeneralFunctions::GetFileSize(name) < 0)
        return 0;
    if (!QFile::remove(LocalPath(name))) {
        GeneralFunctions::ReportError(kLinkContext, vbrt::errPermissionDenied, false);
        return vbrt::errPermissionDenied;
    }
    return 0;
}

QString GetCartFileLink(int32_t cart)
{
    const QString name = GetCartLinkFileName(cart);
    if (name.isEmpty())
        return QString();
    QFile file(LocalPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = file.readLine(kCartInfoReadBuffer);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The cuts run one after the other, so the text ends at whichever character comes first: a,
    // NUL, b, CR, c is cut to a, NUL, b and then to a.
    for (const char end : {'\r', '\0'}) {
        const qsizetype at = line.indexOf(end);
        if (at >= 0)
            line.truncate(at);
    }
    return vbrt::FromAnsi(line);
}

bool ReadCartCopyrightInfo(int32_t& cart, CartCopyright& copyright)
{
    if (!IsValidCart(cart))
        return false;
    CartRecord record;
    if (ReadCartRecord(record, cart) > 0)
        return false;
    copyright.TotalDuration = record.AudioLength;
    const QString file = GetCartInfoFileName(cart);
    if (GeneralFunctions::GetFileSize(file) < 0)
        return true;
    copyright.ProductTitle = ReadKey(kCopyright, QStringLiteral("ProductTitle"), file);
    copyright.MusicTitle = ReadKey(kCopyright, QStringLiteral("MusicTitle"), file);
    copyright.RecordLabel = ReadKey(kCopyright, QStringLiteral("RecordLabel"), file);
    copyright.RecordNumber = ReadKey(kCopyright, QStringLiteral("RecordNumber"), file);
    copyright.Composer = ReadKey(kCopyright, QStringLiteral("Composer"), file);
    copyright.Performer = ReadKey(kCopyright, QStringLiteral("Performer"), file);
    copyright.Publisher = ReadKey(kCopyright, QStringLiteral("Publisher"), file);
    copyright.CopyrightCode = ReadKey(kCopyright, QStringLiteral("CopyrightCode"), file);
    copyright.TotalDuration = LeadingSingle(ReadKey(kCopyright, QStringLiteral("TotalDuration"), file));
    copyright.MusicDuration = LeadingSingle(ReadKey(kCopyright, QStringLiteral("MusicDuration"), file));
    return true;
}

bool WriteCartCopyrightInfo(int32_t cart, const CartCopyright& copyright)
{
    const QString file = GetCartInfoFileName(cart);
    if (file.isEmpty())
        return false;
    // The order must match `keys` below, since text i is stored under key i.
    const QString texts[] = {copyright.ProductTitle, copyright.MusicTitle,   copyright.RecordLabel,
                             copyright.RecordNumber, copyright.Composer,     copyright.Performer,
                             copyright.Publisher,    copyright.CopyrightCode};
    bool empty = copyright.TotalDuration == 0 && copyright.MusicDuration == 0;
    for (const QString& text : texts)
        empty = empty && text.trimmed().isEmpty();
    if (empty) {
        if (GeneralFunctions::GetFileSize(file) < 0)
            return true;
        return inifile::WritePrivateProfileString(kCopyright, std::nullopt, std::nullopt, file);
    }
    const char* const keys[] = {"ProductTitle", "MusicTitle", "RecordLabel", "RecordNumber",
                                "Composer",     "Performer",  "Publisher",   "CopyrightCode"};
    // The section's ten keys are written to the file in one save: the file holds all of them
    // or, when the save fails, none.
    inifile::IniFile info(inifile::ResolveFileName(file));
    info.HoldSaves();
    bool written = true;
    // The call stands before `&& written` so that a failed key does not short-circuit the ones
    // after it; Flush below is placed first for the same reason.
    for (size_t i = 0; i < std::size(keys); ++i)
        written = info.setString(kCopyright, QString::fromLatin1(keys[i]), texts[i].trimmed()) && written;
    written =
        info.setString(kCopyright, QStringLiteral("TotalDuration"), SingleText(copyright.TotalDuration)) && written;
    written =
        info.setString(kCopyright, QStringLiteral("MusicDuration"), SingleText(copyright.MusicDuration)) && written;
    return info.Flush() && written;
}

bool ReadCartInternetInfo(int32_t cart, CartInternetInfo& info)
{
    const QString file = GetCartInfoFileName(cart);
    if (file.isEmpty())
        return false;
    info.ArtistWebLink = ReadKey(kInternet, QStringLiteral("ArtistWebLink"), file);
    // WebNotes and OnlineStoreRef are decoded because WriteCartInternetInfo escapes them. An ini
    // value has to fit on one line, so both sides must change together.
    info.WebNotes = GeneralFunctions::UnescapeText(ReadKey(kInternet, QStringLiteral("WebNotes"), file));
    info.OnlineStoreRef = GeneralFunctions::UnescapeText(ReadKey(kInternet, QStringLiteral("OnlineStoreRef"), file));
    return true;
}

bool WriteCartWebLink(int32_t cart, const QString& webLink)
{
    const QString file = GetCartInfoFileName(cart);
    if (file.isEmpty())
        return false;
    return WriteKey(kInternet, QStringLiteral("ArtistWebLink"), webLink, file);
}

bool WriteCartInternetInfo(int32_t cart, const CartInternetInfo& info)
{
    const QString file = GetCartInfoFileName(cart);
    if (file.isEmpty())
        return false;
    // Each WriteKey is a write of its own, and the later ones run even if an earlier one failed;
    // one failure is enough to return false.
    bool written = WriteKey(kInternet, QStringLiteral("ArtistWebLink"), info.ArtistWebLink, file);
    written =
        WriteKey(kInternet, QStringLiteral("WebNotes"), GeneralFunctions::EscapeText(info.WebNotes), file) && written;
    written = WriteKey(kInternet, QStringLiteral("OnlineStoreRef"), GeneralFunctions::EscapeText(info.OnlineStoreRef),
                       file) &&
              written;
    return written;
}

int16_t PackHardwareTest(int16_t line, int32_t state)
{
    // Tested before the state, so a line of 0 with a state of 99 returns 0 and raises nothing.
    if (line <= 0)
        return 0;
    if (state < 0 || state > 31)
        vbrt::Raise(vbrt::errOverflow);
    return int16_t(uint16_t((line & 1023) | (state << 10)));
}

bool UnpackHardwareTest(int16_t packed, int16_t& line, int32_t& state)
{
    if ((packed & 1023) == 0)
        return false;
    line = int16_t(packed & 1023);
    state = int32_t(std::floor(double(packed) / 1024.0));
    return true;
}

} // namespace Belvora_Cart_Routines
