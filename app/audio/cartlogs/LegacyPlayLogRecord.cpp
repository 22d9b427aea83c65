/*
 * Turns one play into its 100-byte block and back, and names and reads the day files made of such
 * blocks. Encode and Decode use the same offsets, so a field moved in one must move in the other.
 * Reading a day goes through ReadRecordFile, which is handed Decode for the records.
 */
#include "app/audio/cartlogs/LegacyPlayLogRecord.h"

#include "app/scheduling/RecordBytes.h"
#include "app/scheduling/RecordFileReading.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Err.h"

#include <cmath>
#include <cstring>

namespace CartLogs {

namespace {

void PutText(char* out, int offset, int length, const QString& text)
{
    const QByteArray ansi = vbrt::ToAnsi(text.left(length));
    // Blanks go in first, so a shorter text leaves its tail padded; the second cut, by bytes,
    // keeps the copy inside the field.
    std::memset(out + offset, ' ', size_t(length));
    std::memcpy(out + offset, ansi.constData(), size_t(std::min<qsizetype>(ansi.size(), length)));
}

template <typename T> T Finite(T value)
{
    return std::isfinite(value) ? value : T(0);
}

} // namespace

QByteArray LegacyPlayLogRecord::Encode() const
{
    QByteArray bytes(kLegacyPlayLogRecordLength, ' ');
    char* out = bytes.data();
    RecordBytes::Put<int16_t>(out, 0, CartNumber);
    PutText(out, 2, 30, Description);
    RecordBytes::Put<float>(out, 32, Finite(SecondsPlayed));
    RecordBytes::Put<double>(out, 36, Finite(PlayDate));
    RecordBytes::Put<float>(out, 44, Finite(TimeOfDay));
    PutText(out, 48, 8, Login);
    RecordBytes::Put<int16_t>(out, 56, Terminal);
    PutText(out, 58, 10, PlayReference);
    return bytes;
}

LegacyPlayLogRecord LegacyPlayLogRecord::Decode(const char* bytes, qsizetype length)
{
    // A block of 56 bytes still gives its login, while the terminal number reads as 0; a longer
    // block is cut at 100 bytes.
    char in[kLegacyPlayLogRecordLength] = {};
    std::memcpy(in, bytes, size_t(std::clamp<qsizetype>(length, 0, kLegacyPlayLogRecordLength)));
    LegacyPlayLogRecord record;
    record.CartNumber = RecordBytes::Get<int16_t>(in, 0);
    record.Description = vbrt::FromAnsi(in + 2, 30);
    const float seconds = RecordBytes::Get<float>(in, 32);
    const double date = RecordBytes::Get<double>(in, 36);
    const float time = RecordBytes::Get<float>(in, 44);
    record.SecondsPlayed = Finite(seconds);
    record.PlayDate = Finite(date);
    record.TimeOfDay = Finite(time);
    // Tests the raw values, as the fields above already hold 0 in place of a value that is not
    // finite.
    record.TimeAndLengthFinite = std::isfinite(seconds) && std::isfinite(date) && std::isfinite(time);
    record.Login = vbrt::FromAnsi(in + 48, 8);
    record.Terminal = RecordBytes::Get<int16_t>(in, 56);
    record.PlayReference = vbrt::FromAnsi(in + 58, 10);
    return record;
}

QString LegacyPlayLogFileName(const QString& dataFolder, int32_t day)
{
    QString folder = dataFolder;
    while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The sign stands outside the five padded digits: day 412 gives 00412 and day -5 gives -00005.
    // Widening to 64 bits lets the lowest day number be negated without overflow.
    const QString number = day < 0 ? QStringLiteral("-%1").arg(-int64_t(day), 5, 10, QLatin1Char('0'))
                                   : QStringLiteral("%1").arg(day, 5, 10, QLatin1Char('0'));
    return folder + QStringLiteral("\\LOGS\\PLY") + number + QStringLiteral(".LOG");
}

int32_t ReadLegacyPlayLog(const QString& path, std::vector<LegacyPlayLogRecord>& records)
{
    return ReadRecordFile(path, kLegacyPlayLogRecordLength, records, [](const char* bytes, qsizetype length) {
        return LegacyPlayLogRecord::Decode(bytes, length);
    });
}

} // namespace CartLogs
