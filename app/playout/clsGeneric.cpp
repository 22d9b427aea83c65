#include "app/playout/clsGeneric.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/Strings.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace TextLogLookups;

namespace {

// ":" and 13 blanks: a command text starts in column 15.
const QString kCommand = QStringLiteral(":             ");

QString pad(const QString& text, int16_t width)
{
    return GeneralFunctions::PadRight(text, width, QStringLiteral(" "));
}

QString columnEMark(const LogEntry& e)
{
    return e.ColumnE != 0 ? QStringLiteral("-") : QStringLiteral("X");
}

// The 80-column line of a cart, link, song or split cart group. `reference` holds the first nine
// columns' reference, or nothing when it could not be formed (the columns stay blank).
QString itemLine(const std::optional<QString>& reference, const QString& title, const QString& second, QChar mark,
                 const LogEntry& e)
{
    // Made in one buffer of the line's length (a send writes thousands).
    QString line;
    line.reserve(80);
    if (reference) {
        line += pad(WithoutLineBreaks(*reference), 6);
        line += QLatin1String("#  ");
    } else {
        line += QLatin1String("         ");
    }
    line += pad(WithoutLineBreaks(title), 33);
    line += QLatin1Char(' ');
    line += pad(WithoutLineBreaks(second), 20);
    line += QLatin1String("          ");
    line += mark;
    line += QLatin1String("     ");
    line += columnEMark(e);
    return line;
}

// The minute past the hour of a timed break, in two digits (a half rounds up).
QString breakMinute(double seconds)
{
    return vbrt::Format(seconds / 60.0, QStringLiteral("00"), QLocale::c());
}

// The day of an hour's header: the locale's short date, unless that holds a blank (the C
// locale's "13 Jan 2004"), as readers split the header on blanks; then dd/MM/yyyy.
QString headerDate(int32_t day)
{
    QString shortDate = vbrt::Format(day, QStringLiteral("ddddd"));
    if (std::none_of(shortDate.begin(), shortDate.end(), [](QChar c) { return c.isSpace(); }))
        return shortDate;
    return vbrt::Format(day, QStringLiteral("dd\\/mm\\/yyyy"), QLocale::c());
}

// A group number read from the entry's reference; nothing when it is not a number.
std::optional<int32_t> groupNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    return int32_t(std::nearbyint(value));
}

} // namespace

clsGeneric::clsGeneric()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".LOG"), QStringLiteral("YYMMDD")));
}

std::shared_ptr<iPlayoutSystem> clsGeneric::EmptyCopy() const
{
    return std::make_shared<clsGeneric>();
}

QString clsGeneric::HumanName() const
{
    return QStringLiteral("Generic Log Output");
}

QString clsGeneric::ShortName() const
{
    return QStringLiteral("Generic");
}

enVTAudioFlags clsGeneric::AudioFlags() const
{
    return afNumericReference;
}

QString clsGeneric::CartChunkSystemWord() const
{
    return QStringLiteral("Generic");
}

void clsGeneric::ResetHourValues()
{
    m_PlayoutMode = 1;
}

void clsGeneric::WriteLogEntry(TextLogEntry& entry, TextLogSend& send)
{
    const LogEntry& e = entry.Entry;
    const QString field = entry.HDReferenceField();
    switch (e.Kind) {
    case kEntryHourStart: {
        send.RunningTime = float(send.Hour) * 3600.0f;
        m_PlayoutMode = e.Type;
        QString title = entry.HDReference;
        TextLogStep([&] {
            if (const auto notes = TextOf(FindClockHeader(entry.HDReference), QStringLiteral("Notes")))
                title = *notes;
        });
        send.WriteLine(QStringLiteral("+") + headerDate(send.Day) + QLatin1Char(' ') +
                       QStringLiteral("%1").arg(send.Hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":00 ") +
                       WithoutLineBreaks(title));
        if (e.Options & 1) {
            m_PlayoutMode = 2;
            send.WriteLine(kCommand + QStringLiteral("$QR Automation - Run To Time"));
        } else if (m_PlayoutMode == 2) {
            send.WriteLine(kCommand + QStringLiteral("$QA Automation"));
        }
        return;
    }
    case 1: // Absolute Time
        entry.EntryTime = double(send.Hour) * 3600.0 + e.Number;
        entry.Line = kCommand + QStringLiteral("$T") + GeneralFunctions::SecondsToTimeText(entry.EntryTime, 0) +
                     QStringLiteral(" Absolute Time");
        entry.YieldsLine = true;
        return;
    case 2: { // Cart
        QString title = field;
        QString second;
        entry.AudioReference = entry.HDReference;
        TextLogStep([&] {
            const auto item = GetHardDiskItem(entry.HDReference, hitNonSpecific, false);
            if (item && item->TotalLength >= 0) {
                title = item->Description(1);
                second = item->Description(2);
            }
        });
        entry.Line = itemLine(field, title, second, QLatin1Char('E'), e);
        entry.YieldsLine = true;
        return;
    }
    case kEntryLink: {
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return;
        // The item number stands for a title the card lacks (made only then).
        std::optional<QString> found;
        QString second;
        TextLogStep([&] {
            if (const auto text = TextOf(link, QStringLiteral("ItemTitle")))
                found = *text;
        });
        const QString title = found ? *found : NumberText(e.Number);
        TextLogStep([&] {
            if (const auto text = TextOf(link, QStringLiteral("OtherInformation")))
                second = *text;
        });
        if (entry.HDReference.isEmpty()) {
            entry.Line = kCommand + WithoutLineBreaks(title);
        } else {
            entry.AudioReference = entry.HDReference;
            entry.Line = itemLine(field, title, second, QLatin1Char('E'), e);
        }
        entry.YieldsLine = true;
        return;
    }
    case 4: // Advert Break
        if (e.Number > 0) {
            entry.Line =
                pad(kCommand + QStringLiteral("BREAK XX:") + breakMinute(e.Number) + QStringLiteral(" Advert Break"),
                    79) +
                columnEMark(e);
            entry.YieldsLine = true;
        }
        return;
    case 14: // Split Advert Break
        entry.Line = kCommand + QStringLiteral("SPLIT XX:") + breakMinute(e.Number) + QStringLiteral(" Advert Break");
        entry.YieldsLine = true;
        return;
    case 5: { // Hardware
        static const char* const codes[] = {"$HC", "$HS", "$HF", "$HP"};
        const QString code =
            e.ActionIndex >= 0 && e.ActionIndex <= 3 ? QString::fromLatin1(codes[e.ActionIndex]) : QString();
        entry.Line = kCommand + code + vbrt::Format(e.Number, QStringLiteral("000"), QLocale::c()) +
                     QStringLiteral(" Hardware Command");
        entry.YieldsLine = true;
        return;
    }
    case 11: // Command
        entry.Line = kCommand + QStringLiteral("$C") + WithoutLineBreaks(field);
        entry.YieldsLine = true;
        return;
    case 21: // Auto-Hook
        entry.Line = kCommand + QStringLiteral("$HOOK ") + WithoutLineBreaks(field);
        entry.YieldsLine = true;
        return;
    case kEntrySong: {
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return;
        QString reference = field;
        std::optional<QString> found; // the title; the item number stands for one not found
        QString artist;
        bool fades = false;
        TextLogStep([&] {
            if (const auto text = TextOf(song, QStringLiteral("HDReference")))
                reference = *text;
        });
        const QVariant titleNumber = ValueOf(song, QStringLiteral("TitleNumber"));
        const QVariant artistNumber = ValueOf(song, QStringLiteral("ArtistNumber1"));
        fades = ValueOf(song, QStringLiteral("EndingType")).toInt() == 2;
        TextLogStep([&] {
            if (const auto text = TextOf(FindSongTitle(titleNumber), QStringLiteral("ItemTitle")))
                found = *text;
        });
        TextLogStep([&] {
            if (const auto text = TextOf(FindArtist(artistNumber), QStringLiteral("ArtistName")))
                artist = *text;
        });
        entry.AudioReference = vbrt::Trim(reference);
        const QString title = found ? *found : NumberText(e.Number);
        entry.Line = itemLine(reference, title, artist, fades ? QLatin1Char('F') : QLatin1Char('E'), e);
        entry.YieldsLine = true;
        return;
    }
    case 13: { // Split Cart Group
        const std::optional<int32_t> group = groupNumber(entry.HDReference);
        const std::optional<QString> reference =
            group ? std::optional<QString>(QString::number(80000 + int64_t(*group))) : std::nullopt;
        entry.Line = itemLine(reference, QStringLiteral("Split Cart Group ") + field, QString(), QLatin1Char(' '), e);
        entry.YieldsLine = true;
        return;
    }
    default:
        return;
    }
}
