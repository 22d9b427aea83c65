/*
 * Builds one fixed-width Dalet log line per entry and supplies this system's names and captions.
 * WriteLogEntry gets an entry and the send's state, lets TimeByAverageLengths deal with the time,
 * picks reference and title by the entry's kind, and joins them with HourTimeText's start time.
 * Kinds it doesn't write, and entries whose song or link isn't found, leave it early without a
 * line.
 */
#include "app/playout/clsDalet.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"

#include <cmath>

using namespace TextLogLookups;

namespace {

constexpr int16_t kReferenceWidth = 7;
constexpr int16_t kTitleWidth = 32;
// Start times from this many seconds after the hour's start show no minutes and seconds.
constexpr float kLastOffset = 6000.0f;

// Line breaks go first, so that the width counts just the characters that reach the line.
QString pad(const QString& text, int16_t width)
{
    return GeneralFunctions::PadRight(WithoutLineBreaks(text), width, QStringLiteral(" "));
}

QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

clsDalet::clsDalet()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".ASC"), QStringLiteral("DDMM")));
}

std::shared_ptr<iPlayoutSystem> clsDalet::EmptyCopy() const
{
    // The new object starts from the constructor's default settings, not from this object's.
    return std::make_shared<clsDalet>();
}

QString clsDalet::HumanName() const
{
    return QStringLiteral("Dalet 5.x");
}

QString clsDalet::ShortName() const
{
    return QStringLiteral("Dalet5");
}

enVTAudioFlags clsDalet::AudioFlags() const
{
    return enVTAudioFlags(0);
}

QString clsDalet::ClockEntryLongCaption(int16_t index) const
{
    switch (index) {
    case 2:
        return QStringLiteral("Hard Disk");
    case 12:
        return QStringLiteral("Split H/Disk");
    default:
        return QString();
    }
}

QString clsDalet::CartChunkSystemWord() const
{
    return QStringLiteral("Dalet");
}

// For hour 9 and 32475.4 seconds the offset is 32475.4 - 32400 = 75.4, which rounds to 75 and
// gives "09:01:15".
QString clsDalet::HourTimeText(float seconds, int16_t hour)
{
    const float offset = seconds - float(hour) * 3600.0f;
    const QString hourText = twoDigits(hour);
    if (offset >= 0.0f && offset < kLastOffset) {
        // The range test above sees the unrounded offset, so 5999.5 passes it and then rounds to
        // 6000; the second test turns that into dashes.
        const double rounded = vbrt::RoundHalfEven(double(offset));
        // An offset that rounds up to the limit cannot be shown in two minute digits either.
        if (rounded < double(kLastOffset)) {
            const auto whole = int64_t(rounded);
            // Minutes are not wrapped at 60: an offset of 3725 seconds in hour 9 gives "09:62:05".
            return hourText + QLatin1Char(':') + twoDigits(whole / 60) + QLatin1Char(':') + twoDigits(whole % 60);
        }
    }
    return hourText + QStringLiteral(":--:--");
}

void clsDalet::WriteLogEntry(TextLogEntry& entry, TextLogSend& send)
{
    LogEntry& e = entry.Entry;
    const QString reference32 = entry.HDReferenceField();
    QString reference;
    QString title;

    // Must come before the switch: it runs even for entries that return below without a line, and
    // before RunningTime is read for the start time.
    TimeByAverageLengths(e, send);
    switch (e.Kind) {
    case 2: // Cart
        reference = QStringLiteral("L") + reference32;
        title = reference;
        break;
    case kEntryLink: {
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return;
        const ItemTexts texts = LinkTitleAndInformation(link, e.Number);
        title = texts.Title + QLatin1Char(' ') + WithoutLineBreaks(texts.Second);
        TextLogStep([&] {
            const auto locations = TextOf(link, QStringLiteral("OtherLocations"));
            if (locations && !locations->isEmpty()) {
                // An empty OtherLocations counts as missing. If HDReference has no value either,
                // the reference stays empty and the line still goes out with a blank first column.
                reference = *locations;
            } else if (const auto audio = TextOf(link, QStringLiteral("HDReference"))) {
                reference = QStringLiteral("L") + *audio;
            }
        });
        break;
    }
    case 4: // Advert Break: the reference time is in seconds after the hour's start
        if (!(e.Number > 0))
            return;
        reference = QStringLiteral("A") + reference32;
        title = TextLogLookups::FixedField(e.SecondText);
        break;
    case kEntrySong: {
        // Kept as the fallback for a song row that has neither other locations nor an audio
        // reference.
        reference = reference32;
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return;
        // The song's own fields are read while its row is current, then its title and artist.
        const auto locations = TextOf(song, QStringLiteral("OtherLocations"));
        const auto audio = TextOf(song, QStringLiteral("HDReference"));
        const ItemTexts texts = SongTitleAndArtist(song, e.Number);
        if (locations && !locations->isEmpty())
            reference = *locations;
        else if (audio)
            reference = QStringLiteral("S") + *audio;
        title = texts.Title + QLatin1Char(' ') + texts.Second;
        break;
    }
    case 11: // Command
        reference = QStringLiteral("X") + reference32;
        title = reference32;
        break;
    default:
        return;
    }

    entry.AudioReference = reference;
    entry.Line = pad(reference, kReferenceWidth) + QLatin1Char(' ') + pad(title, kTitleWidth) + QLatin1Char(' ') +
                 HourTimeText(send.RunningTime, send.Hour);
    // Set only once the line is complete; each early return above leaves it untouched.
    entry.YieldsLine = true;
}
