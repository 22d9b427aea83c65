// A cart's part, record number, folder and the names of its files.

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/playout/Belvora_Cart_Routines.h"

namespace Belvora_Cart_Routines {

namespace {

QString PartFolder(int k)
{
    // Entries are indexed by part number itself, and k is not checked here, so callers must pass a
    // part that exists.
    return WendralParts()[size_t(k)].Folder;
}

QString JoinFolder(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('\\') + name;
}

} // namespace

int16_t GetCartPart(int32_t cart)
{
    // Numbers outside 0 to 10000, negative ones included, share the last part.
    if (cart < 0 || cart > 10000)
        return kWendralPartCount;
    if (cart == 0)
        return 0;
    // Subtracting 1 first keeps a part's last cart inside it: cart kCartsPerPart gives part 1, the
    // next cart part 2.
    return static_cast<int16_t>((cart - 1) / kCartsPerPart + 1);
}

int32_t GetCartRecordNumber(int32_t cart)
{
    const int16_t k = GetCartPart(cart);
    if (k == kWendralPartCount)
        return cart - 10 * kCartsPerPart;
    // Numbering restarts at 1 in each part, so cart kCartsPerPart + 1 is record 1 of part 2.
    return cart - (k - 1) * kCartsPerPart;
}

bool IsValidCart(int32_t cart)
{
    // The upper bound is a setting, so the same number can be valid under one configuration and
    // not another.
    return cart >= 1 && cart <= WendralSettings().NoCarts;
}

QString GetCartPartFolder(int32_t cart)
{
    if (cart < 0 || cart > WendralSettings().NoCarts)
        return QString();
    // Cart 0 must be caught before the lookup below, because GetCartPart gives it 0 rather than
    // the last part.
    if (cart == 0 || cart > 10000)
        return PartFolder(kWendralPartCount);
    return PartFolder(GetCartPart(cart));
}

QString GetCartStem(int32_t cart)
{
    // Cart 777 becomes BLV00777; RecoverCutRecordings matches exactly five digits in note names
    // built from this stem.
    return QStringLiteral("BLV") + QStringLiteral("%1").arg(cart, 5, 10, QLatin1Char('0'));
}

QString GetCartBaseFileName(int32_t cart)
{
    if (!IsValidCart(cart))
        return QString();
    return JoinFolder(GetCartPartFolder(cart), GetCartStem(cart));
}

QString GetCartAudioFileName(int32_t cart, bool quote)
{
    if (cart < 0 || cart > WendralSettings().NoCarts)
        return QString();
    QString name = GetCartBaseFileName(cart) + QStringLiteral(".WAV");
    if (quote)
        return GeneralFunctions::QuoteIfSpaces(name);
    return name;
}

QString GetCartNotesFileName(int32_t cart, bool& found)
{
    if (!IsValidCart(cart))
        return QString();
    const QString stem = GetCartBaseFileName(cart);
    QString rtf = stem + QStringLiteral(".RTF");
    if (GeneralFunctions::FileCanBeOpened(rtf)) {
        found = true;
        return rtf;
    }
    QString txt = stem + QStringLiteral(".TXT");
    if (GeneralFunctions::FileCanBeOpened(txt)) {
        found = true;
        return txt;
    }
    found = false;
    // The .RTF name comes back even though neither file opened, so callers must test found, not
    // the name.
    return rtf;
}

QString GetCartPictureFileName(int32_t cart, int16_t picture)
{
    const QString stem = GetCartBaseFileName(cart);
    const QString extension = QLatin1Char('.') + WendralSettings().PictureFileExtension;
    // The first picture carries no number; picture 3 of cart 777 ends in BLV00777-3 plus the
    // extension.
    if (picture <= 1)
        return stem + extension;
    return stem + QLatin1Char('-') + QString::number(picture) + extension;
}

QString GetCartListFileName(int32_t cart)
{
    const QString stem = GetCartBaseFileName(cart);
    // Without this test an invalid cart would yield a bare ".LST".
    return stem.isEmpty() ? QString() : stem + QStringLiteral(".LST");
}

bool IsCartAudioFileName(const QString& fileName)
{
    QString name = fileName;
    // Trailing tildes are dropped first, so BLV00777.WAV~~ still counts as audio.
    while (name.endsWith(QLatin1Char('~')))
        name.chop(1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = name.mid(dot + 1).toUpper();
    // ClearCartBesidesAudio deletes by this list, so adding an extension widens what it removes.
    return extension == QLatin1String("WAV") || extension == QLatin1String("MP3") ||
           extension == QLatin1String("MP2") || extension == QLatin1String("OGG") || extension == QLatin1String("WMA");
}

} // namespace Belvora_Cart_Routines
