/*
 * Converts between play records and their fixed 512-byte blocks, and reads whole day files through
 * that conversion. Encode and Decode use the same offsets, so a change to one must be mirrored in
 * the other and in the layout. Texts keep their fixed fields in the record and become numbers only
 * when an accessor parses them. Hardware lines stay packed as bits, and the list and text forms
 * are built from the single-bit test.
 */
#include "app/playout/PlayLogRecord.h"

#include "app/playout/TextLogLookups.h"
#include "app/scheduling/RecordBytes.h"
#include "app/scheduling/RecordFileReading.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QStringList>

#include <cmath>
#include <cstring>
#include <limits>

namespace Belvora_PlayLog {

namespace {

// Blanks the whole field first, so a short text needs no padding: "ABC" in 8 bytes leaves five
// blanks. The length is limited again after conversion, because the byte count is what must not
// run into the next field.
void PutText(char* out, int offset, int length, const QString& text)
{
    const QByteArray ansi = vbrt::ToAnsi(text.left(length));
    std::memset(out + offset, ' ', size_t(length));
    std::memcpy(out + offset, ansi.constData(), size_t(std::min<qsizetype>(ansi.size(), length)));
}

QString GetText(const char* in, int offset, int length)
{
    return vbrt::FromAnsi(in + offset, length);
}

// Replaces infinities and NaN by 0, on writing as well as on reading.
template <typename T> T Finite(T value)
{
    return std::isfinite(value) ? value : T(0);
}

using TextLogLookups::LeadingNumber;

// Halves round to the even neighbour: a leading number of 2.5 gives 2, and 3.5 gives 4. The range
// is tested before the cast, since converting a double that does not fit an int32_t is undefined.
int32_t LeadingWholeNumber(const QString& text)
{
    const double value = vbrt::RoundHalfEven(LeadingNumber(text));
    if (value < double(std::numeric_limits<int32_t>::min()) || value > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(value);
}

} // namespace

QByteArray PlayLogRecord::Encode() const
{
    QByteArray bytes(kPlayLogRecordLength, '\0');
    char* out = bytes.data();
    PutText(out, 0, 32, CartNumberText);
    PutText(out, 32, 20, LoginName);
    PutText(out, 52, 8, PlayDayText);
    RecordBytes::Put<int32_t>(out, 60, PlayFlags);
    std::memcpy(out + 64, Cart.Bytes.data(), Belvora_Cart_Routines::kCartFileRecordLength);
    RecordBytes::Put<int16_t>(out, 364, PlayerNumber);
    RecordBytes::Put<float>(out, 366, Finite(StartTimeOfDay));
    RecordBytes::Put<float>(out, 370, Finite(SecondsPlayed));
    RecordBytes::Put<int16_t>(out, 374, ComputerNumber);
    PutText(out, 376, 8, ShortUserName);
    RecordBytes::Put<double>(out, 384, Finite(MazzleReference));
    PutText(out, 392, 20, PlayReference);
    PutText(out, 412, 30, ExtraText1);
    PutText(out, 442, 30, ExtraText2);
    std::memcpy(out + 472, HardwareLines.data(), HardwareLines.size());
    return bytes;
}

PlayLogRecord PlayLogRecord::Decode(const QByteArray& bytes)
{
    // Cutting and zero-filling to exactly 512 bytes keeps the fixed offsets below inside the
    // buffer, even for empty input.
    QByteArray whole = bytes.left(kPlayLogRecordLength);
    if (whole.size() < kPlayLogRecordLength)
        whole.append(QByteArray(kPlayLogRecordLength - whole.size(), '\0'));
    const char* in = whole.constData();
    PlayLogRecord record;
    record.CartNumberText = GetText(in, 0, 32);
    record.LoginName = GetText(in, 32, 20);
    record.PlayDayText = GetText(in, 52, 8);
    record.PlayFlags = RecordBytes::Get<int32_t>(in, 60);
    std::memcpy(record.Cart.Bytes.data(), in + 64, Belvora_Cart_Routines::kCartFileRecordLength);
    record.PlayerNumber = RecordBytes::Get<int16_t>(in, 364);
    // The raw values are kept until TimeAndLengthFinite is set; after Finite a damaged value could
    // not be told from a real 0.
    const float start = RecordBytes::Get<float>(in, 366);
    const float seconds = RecordBytes::Get<float>(in, 370);
    record.StartTimeOfDay = Finite(start);
    record.SecondsPlayed = Finite(seconds);
    record.TimeAndLengthFinite = std::isfinite(start) && std::isfinite(seconds);
    record.ComputerNumber = RecordBytes::Get<int16_t>(in, 374);
    record.ShortUserName = GetText(in, 376, 8);
    record.MazzleReference = Finite(RecordBytes::Get<double>(in, 384));
    record.PlayReference = GetText(in, 392, 20);
    record.ExtraText1 = GetText(in, 412, 30);
    record.ExtraText2 = GetText(in, 442, 30);
    std::memcpy(record.HardwareLines.data(), in + 472, record.HardwareLines.size());
    return record;
}

int32_t PlayLogRecord::CartNumber() const
{
    return LeadingWholeNumber(CartNumberText);
}

int32_t PlayLogRecord::PlayDay() const
{
    return LeadingWholeNumber(PlayDayText);
}

double PlayLogRecord::PlayReferenceNumber() const
{
    return LeadingNumber(PlayReference);
}

bool PlayLogRecord::HasHardwareLine(int line) const
{
    if (line < 1 || line > kHardwareLineCount)
        return false;
    return (HardwareLines[size_t((line - 1) / 8)] >> ((line - 1) % 8)) & 1;
}

void PlayLogRecord::SetHardwareLine(int line, bool on)
{
    // Numbers outside 1 to 300 are ignored, which also keeps the last 20 bits of the 40 bytes
    // untouched.
    if (line < 1 || line > kHardwareLineCount)
        return;
    const uint8_t bit = uint8_t(1u << ((line - 1) % 8));
    uint8_t& byte = HardwareLines[size_t((line - 1) / 8)];
    byte = on ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

std::vector<int> PlayLogRecord::HardwareLineNumbers() const
{
    std::vector<int> lines;
    for (int line = 1; line <= kHardwareLineCount; ++line)
        if (HasHardwareLine(line))
            lines.push_back(line);
    return lines;
}

QString PlayLogRecord::HardwareLinesText() const
{
    QStringList parts;
    for (int line : HardwareLineNumbers())
        parts << QString::number(line);
    return parts.join(QStringLiteral(", "));
}

QString PlayLogRecord::UserName() const
{
    // Trimming comes before the test, so a field holding only padding blanks counts as empty and
    // the short name is used.
    const QString login = LoginName.trimmed();
    return login.isEmpty() ? ShortUserName.trimmed() : login;
}

QString PlayLogFileName(const QString& dataFolder, const QDate& day)
{
    QString folder = dataFolder;
    // Removes all trailing separators, so "D:\" and "D:" both lead to "D:\LOGS\".
    while (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QStringLiteral("\\LOGS\\") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".PLY");
}

QString PlayRecordName(const QString& path, qint64 record)
{
    return path + QStringLiteral(", record ") + QString::number(record);
}

int32_t ReadPlayLog(const QString& path, std::vector<PlayLogRecord>& records)
{
    // The template reader cuts the file into blocks of the record length and hands each to Decode.
    return ReadRecordFile(path, kPlayLogRecordLength, records, [](const char* bytes, qsizetype length) {
        return PlayLogRecord::Decode(QByteArray(bytes, length));
    });
}

} // namespace Belvora_PlayLog
