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

QString pad(const QString& text, int16_t width)
{
    return GeneralFunctions::PadRight(WithoutLineBreaks(text), width, QStringLiteral(" "));
}

QString twoDigits(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

float songCategoryLength(int16_t category)
{
    const clsSVDatabase* database = ProgramDatabase();
    return database ? database->SongCategory(category).AverageLength : 0.0f;
}

float linkCategoryLength(int16_t category)
{
    const clsSVDatabase* database = ProgramDatabase();
    return database ? database->LinkCategory(category).AverageLength : 0.0f;
}

float advertLength()
{
    const clsSVDatabase* database = ProgramDatabase();
    return database ? database->EstimatedAdvertDuration : 0.0f;
}

// A 32-character field of the day log with all its characters (bytes never set read as blanks).

} // namespace

clsDalet::clsDalet()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".ASC"), QStringLiteral("DDMM")));
}

std::shared_ptr<iPlayoutSystem> clsDalet::EmptyCopy() const
{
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

QString clsDalet::HourTimeText(float seconds, int16_t hour)
{
    const float offset = seconds - float(hour) * 3600.0f;
    const QString hourText = twoDigits(hour);
    if (offset >= 0.0f && offset < kLastOffset) {
        const double rounded = vbrt::RoundHalfEven(double(offset));
        // An offset that rounds up to the limit cannot be shown in two minute digits either.
        if (rounded < double(kLastOffset)) {
            const auto whole = int64_t(rounded);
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

    switch (e.Kind) {
    case kEntryHourStart:
        send.RunningTime = float(send.Hour) * 3600.0f;
        return;
    case 1: // Absolute Time
        e.Length = 0;
        return;
    case 2: // Cart
        reference = QStringLiteral("L") + reference32;
        title = reference;
        break;
    case kEntryLink: {
        if (e.Category > 0)
            TextLogStep([&] { e.Length = linkCategoryLength(e.Category); });
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return;
        QString first = NumberText(e.Number);
        QString second;
        TextLogStep([&] {
            if (const auto text = TextOf(link, QStringLiteral("ItemTitle")))
                first = *text;
        });
        TextLogStep([&] {
            if (const auto text = TextOf(link, QStringLiteral("OtherInformation")))
                second = *text;
        });
        title = first + QLatin1Char(' ') + WithoutLineBreaks(second);
        TextLogStep([&] {
            const auto locations = TextOf(link, QStringLiteral("OtherLocations"));
            if (locations && !locations->isEmpty()) {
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
        e.Length = advertLength();
        reference = QStringLiteral("A") + reference32;
        title = TextLogLookups::FixedField(e.SecondText);
        break;
    case kEntrySong: {
        if (e.Category > 0)
            TextLogStep([&] { e.Length = songCategoryLength(e.Category); });
        reference = reference32;
        QString first = NumberText(e.Number);
        QString second;
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return;
        // The title and artist rows are read before the song's own fields, which stay current.
        const QVariant titleNumber = ValueOf(song, QStringLiteral("TitleNumber"));
        const QVariant artistNumber = ValueOf(song, QStringLiteral("ArtistNumber1"));
        const auto locations = TextOf(song, QStringLiteral("OtherLocations"));
        const auto audio = TextOf(song, QStringLiteral("HDReference"));
        TextLogStep([&] {
            if (const auto text = TextOf(FindSongTitle(titleNumber), QStringLiteral("ItemTitle")))
                first = *text;
        });
        TextLogStep([&] {
            if (const auto text = TextOf(FindArtist(artistNumber), QStringLiteral("ArtistName")))
                second = *text;
        });
        if (locations && !locations->isEmpty())
            reference = *locations;
        else if (audio)
            reference = QStringLiteral("S") + *audio;
        title = first + QLatin1Char(' ') + second;
        break;
    }
    case 11: // Command
        reference = QStringLiteral("X") + reference32;
        title = reference32;
        break;
    case 12: // Split Hard Disk
    case 13: // Split Cart Group
        TextLogStep([&] { e.Length = linkCategoryLength(1); });
        return;
    case 14: // Split Advert Break
        e.Length = advertLength();
        return;
    default:
        return;
    }

    entry.AudioReference = reference;
    entry.Line = pad(reference, kReferenceWidth) + QLatin1Char(' ') + pad(title, kTitleWidth) + QLatin1Char(' ') +
                 HourTimeText(send.RunningTime, send.Hour);
    entry.YieldsLine = true;
}
