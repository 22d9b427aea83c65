/*
 * Turns plays into fixed-length binary records and writes them as one file per day, in the current
 * and the legacy layout. PlayOf and LegacyPlayOf fill a struct, the Encode functions place its
 * fields at fixed offsets through PutText and PutNumber, and the WriteDay pair joins the records
 * and adds the tail. Nothing is kept between calls, and the day number ties file names and dates
 * together.
 */
#include "tests/support/playlogs/PlayLogWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace playlogs {

namespace {

// Text beyond `length` is cut, and blanking the field first pads shorter text. The field must lie
// inside `out`, as nothing here checks it.
void PutText(QByteArray& out, int offset, int length, const QString& text)
{
    const QByteArray bytes = text.toLatin1().left(length);
    std::memset(out.data() + offset, ' ', size_t(length));
    std::memcpy(out.data() + offset, bytes.constData(), size_t(bytes.size()));
}

// Copies bytes rather than storing through a typed pointer, because fields such as the float at
// 366 are not aligned.
template <typename T> void PutNumber(QByteArray& out, int offset, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    // Little-endian whatever the machine is.
    if constexpr (sizeof(T) > 1) {
        // The first byte of a 16-bit 1 is 1 on a little-endian machine and 0 on a big-endian one,
        // where the bytes are then reversed.
        const uint16_t probe = 1;
        unsigned char first = 0;
        std::memcpy(&first, &probe, 1);
        if (first == 0)
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    }
    std::memcpy(out.data() + offset, bytes, sizeof(T));
}

} // namespace

Play PlayOf(int32_t cart, float startSeconds, float secondsPlayed, int16_t computer, int32_t flags)
{
    Play play;
    play.CartText = QString::number(cart);
    play.StartSeconds = startSeconds;
    play.SecondsPlayed = secondsPlayed;
    play.Computer = computer;
    play.Flags = flags;
    return play;
}

QByteArray EncodePlay(const Play& play, int32_t dayNumber)
{
    // Starts from zeros because the hardware line bits are OR-ed in at the end; text fields get
    // their blanks from PutText.
    QByteArray out(kRecordLength, '\0');
    PutText(out, 0, 32, play.CartText);
    PutText(out, 32, 20, play.LoginName);
    PutText(out, 52, 8, play.DayText.isEmpty() ? QString::number(dayNumber) : play.DayText);
    PutNumber<int32_t>(out, 60, play.Flags);
    std::memset(out.data() + 64, ' ', 300);
    std::memcpy(out.data() + 64, play.CartBytes.constData(), size_t(std::min<qsizetype>(play.CartBytes.size(), 300)));
    PutNumber<int16_t>(out, 364, play.Player);
    PutNumber<float>(out, 366, play.StartSeconds);
    PutNumber<float>(out, 370, play.SecondsPlayed);
    PutNumber<int16_t>(out, 374, play.Computer);
    PutText(out, 376, 8, play.ShortUserName);
    PutNumber<double>(out, 384, play.OtherReference);
    PutText(out, 392, 20, play.PlayReference);
    PutText(out, 412, 30, play.Extra1);
    PutText(out, 442, 30, play.Extra2);
    for (int line : play.HardwareLines)
        if (line >= 1 && line <= 300)
            out[472 + (line - 1) / 8] = char(uint8_t(out[472 + (line - 1) / 8]) | (1u << ((line - 1) % 8)));
    return out;
}

// 1 January 1900 is day 2, and earlier dates than the base give negative numbers.
int32_t DayNumber(const QDate& date)
{
    return int32_t(QDate(1899, 12, 30).daysTo(date));
}

QDate DateOfDay(int32_t dayNumber)
{
    return QDate(1899, 12, 30).addDays(dayNumber);
}

QString DayFilePath(const QString& dataFolder, int32_t dayNumber)
{
    return dataFolder + QStringLiteral("/LOGS/") + DateOfDay(dayNumber).toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".PLY");
}

// With no plays and no tail this leaves an empty file and returns true, as 0 bytes were asked for
// and written.
bool WriteDay(const QString& dataFolder, int32_t dayNumber, const std::vector<Play>& plays, const QByteArray& tail)
{
    const QString path = DayFilePath(dataFolder, dayNumber);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray all;
    all.reserve(qsizetype(plays.size()) * kRecordLength + tail.size());
    for (const Play& play : plays)
        all += EncodePlay(play, dayNumber);
    all += tail;
    return file.write(all) == all.size();
}

LegacyPlay LegacyPlayOf(int16_t cart, int32_t dayNumber, float timeOfDay, float secondsPlayed, int16_t terminal)
{
    LegacyPlay play;
    play.Cart = cart;
    play.Description = QStringLiteral("Legacy cart %1").arg(cart);
    play.SecondsPlayed = secondsPlayed;
    // Whole days plus the fraction of a day, divided as doubles: day 2 at 43200 s gives 2.5.
    // TimeOfDay repeats the same time in seconds.
    play.PlayDate = double(dayNumber) + double(timeOfDay) / 86400.0;
    play.TimeOfDay = timeOfDay;
    play.Terminal = terminal;
    return play;
}

QByteArray EncodeLegacyPlay(const LegacyPlay& play)
{
    // Starts from blanks, unlike EncodePlay, so bytes 68 to 99, which no field covers, stay blank.
    QByteArray out(kLegacyRecordLength, ' ');
    PutNumber<int16_t>(out, 0, play.Cart);
    PutText(out, 2, 30, play.Description);
    PutNumber<float>(out, 32, play.SecondsPlayed);
    PutNumber<double>(out, 36, play.PlayDate);
    PutNumber<float>(out, 44, play.TimeOfDay);
    PutText(out, 48, 8, play.Login);
    PutNumber<int16_t>(out, 56, play.Terminal);
    PutText(out, 58, 10, play.PlayReference);
    return out;
}

QString LegacyDayFilePath(const QString& dataFolder, int32_t dayNumber)
{
    // The folder is joined outside arg(), so a "%1" in its name is left alone. Day 2 gives
    // PLY00002.LOG.
    return dataFolder + QStringLiteral("/LOGS/PLY") + QStringLiteral("%1").arg(dayNumber, 5, 10, QLatin1Char('0')) +
           QStringLiteral(".LOG");
}

// `dayNumber` only names the file; each record keeps its own PlayDate, so a play dated to another
// day can be written here.
bool WriteLegacyDay(const QString& dataFolder, int32_t dayNumber, const std::vector<LegacyPlay>& plays,
                    const QByteArray& tail)
{
    const QString path = LegacyDayFilePath(dataFolder, dayNumber);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray all;
    all.reserve(qsizetype(plays.size()) * kLegacyRecordLength + tail.size());
    for (const LegacyPlay& play : plays)
        all += EncodeLegacyPlay(play);
    all += tail;
    return file.write(all) == all.size();
}

} // namespace playlogs
