/*
 * Composes the names and the lines of advert logs as text; nothing here opens or writes a log. The
 * short name function fills the naming from the station settings and passes it to the full one. A
 * line first needs its length, which may mean reading the cart's record, and only then are the
 * fields cleaned, padded and joined.
 */
#include "app/playout/AdvertLog_FN.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "app/playout/db_Routines_v25.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Format.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace AdvertLog_FN {

namespace {

const QString kBlank = QStringLiteral(" ");

// A field's text with the characters that would break the line's columns made blanks.
QString Field(const QString& text)
{
    QString field = text;
    // Characters are replaced one for one, so the text keeps its length: "A|B" becomes "A B".
    for (QChar& c : field)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('|'))
            c = QLatin1Char(' ');
    return field;
}

// The name tells where the blanks go: "N1" at width 4 becomes "N1" and two blanks.
QString Right(const QString& text, int16_t width)
{
    return GeneralFunctions::PadRight(Field(text), width, kBlank);
}

// The padding works in place, so it is given a cleaned copy; "42" at width 4 becomes two blanks
// and "42".
QString Left(const QString& text, int16_t width)
{
    QString padded = Field(text);
    return GeneralFunctions::PadLeftInPlace(padded, width, kBlank);
}

// The length, or the cart's played length when it is unknown; nothing when the cart's record
// could not be read (named in `cartNotRead`).
std::optional<float> KnownLength(int32_t cartNumber, float length, QString& cartNotRead)
{
    // A length of 0 counts as known, so the cart's record is not read for it.
    if (std::isfinite(length) && length >= 0)
        return length;
    Belvora_Cart_Routines::CartRecord cart;
    QString file;
    const int16_t read = Belvora_Cart_Routines::ReadCartRecord(cart, cartNumber, &file);
    // Only a result above 0 is a failure; it is passed on so that the message can give the reason.
    if (read > 0) {
        cartNotRead = Belvora_Cart_Routines::CartNotReadName(cartNumber, file, read);
        return std::nullopt;
    }
    const float played = cart.AudioLength;
    return std::isfinite(played) && played > 0 ? played : 0.0f;
}

} // namespace

QString GetAdvertLogFileName(int32_t day, bool reconciliation, const AdvertLogNaming& naming)
{
    // A pattern of blanks alone counts as empty. Folder "C:\Ads" and prefix "AD" then give
    // "C:\Ads\AD.LOG".
    const QString pattern = naming.Format.trimmed();
    QString name = naming.Folder + QStringLiteral("\\") + naming.Prefix;
    if (!pattern.isEmpty())
        name += vbrt::FormatDate(double(day), pattern);
    return name + (reconciliation ? QStringLiteral(".REC") : QStringLiteral(".LOG"));
}

QString GetAdvertLogFileName(int32_t day, bool reconciliation)
{
    const db_Routines_v25::MazzleSettingsRecord& settings = db_Routines_v25::MazzleSettings();
    return GetAdvertLogFileName(
        day, reconciliation, {settings.AdvertsLogPath, settings.AdvertsFilenamePrefix, settings.AdvertsFilenameFormat});
}

QString BuildAdvertLogLine(const QString& playTime, const QString& chainCode, int32_t cartNumber,
                           const QString& description, const QString& playReference, float length,
                           const bool& shortForm, QString* cartNotRead)
{
    QString notRead;
    const std::optional<float> known = KnownLength(cartNumber, length, notRead);
    if (!known) {
        // Written on failure only; after a success the caller's string keeps its old content.
        if (cartNotRead)
            *cartNotRead = notRead;
        return QString();
    }
    // 2.5 becomes 2 and 3.5 becomes 4. The value is whole before it is formatted, so the
    // formatting has nothing left to round.
    const double seconds = vbrt::RoundHalfEven(double(*known));
    const QString secondsText = QString::number(seconds, 'f', 0);
    QStringList fields;
    fields << Right(playTime, shortForm ? 5 : 8) << Right(chainCode, 4)
           << Left(QString::number(cartNumber), shortForm ? 4 : 8) << Right(description, 30)
           << Left(secondsText, shortForm ? 3 : 4) << Field(playReference);
    return fields.join(QLatin1Char('|'));
}

} // namespace AdvertLog_FN
