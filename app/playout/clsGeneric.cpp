/*
 * Turns the entries of a day's log into the lines of a fixed-column text file. WriteLogEntry is
 * called with one entry at a time and picks the layout by the entry's kind. Most kinds leave their
 * text in entry.Line and set YieldsLine, while the hour header is written straight to the send.
 * Carts, split cart groups and the shared kinds all go through itemLine, so the column widths are
 * kept in one place. Kinds without a case of their own are passed to
 * ColonLogLines::WriteSharedEntry.
 */
#include "app/playout/clsGeneric.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Strings.h"

#include <cmath>
#include <limits>

using namespace TextLogLookups;

namespace {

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
    // The widths add up to 80: 6 + 3 for the reference, 33 + 1 for the title, 20 + 10 for the
    // second text, then mark, 5 blanks and the column E mark. Changing one width moves all the
    // columns after it.
    line.reserve(80);
    if (reference) {
        line += pad(WithoutLineBreaks(*reference), 6);
        line += QLatin1String("#  ");
    } else {
        // Nine blanks stand in for the six reference columns and the "#  " after them, so the
        // title still starts in column 10.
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

// A group number read from the entry's reference; nothing when it is not a number.
std::optional<int32_t> groupNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    // Halves go to the even neighbour in the default rounding mode, so "12.5" gives 12 and "13.5"
    // gives 14.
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
        m_PlayoutMode = (e.Options & 1) ? 2 : e.Type;
        // The entry's own reference is the title until the clock's header row turns out to have
        // notes, so a clock without notes still gets a heading.
        QString title = entry.HDReference;
        TextLogStep([&] {
            if (const auto notes = TextOf(FindClockHeader(entry.HDReference), QStringLiteral("Notes")))
                title = *notes;
        });
        ColonLogLines::WriteHourHeader(send, e, title);
        return;
    }
    case 1: // Absolute Time
        // Counted in seconds from midnight: hour 9 with a Number of 90 gives 32490, which is
        // 09:01:30.
        entry.EntryTime = double(send.Hour) * 3600.0 + e.Number;
        entry.Line = ColonLogLines::AbsoluteTimeLine(entry.EntryTime);
        entry.YieldsLine = true;
        return;
    case 2: { // Cart
        entry.AudioReference = entry.HDReference;
        const ItemTexts texts = CartTexts(entry.HDReference, field);
        entry.Line = itemLine(field, texts.Title, texts.Second, QLatin1Char('E'), e);
        entry.YieldsLine = true;
        return;
    }
    case 21: // Auto-Hook
        entry.Line = ColonLogLines::Line(QStringLiteral("$HOOK ") + field);
        entry.YieldsLine = true;
        return;
    case 13: { // Split Cart Group
        const std::optional<int32_t> group = groupNumber(entry.HDReference);
        // Group 12 is written as reference 80012. A reference that is no number leaves the columns
        // blank, but the line is still written.
        const std::optional<QString> reference =
            group ? std::optional<QString>(QString::number(80000 + int64_t(*group))) : std::nullopt;
        // The fixed words take 17 of the 33 title columns, so at most 16 characters of the group's
        // reference are seen.
        entry.Line = itemLine(reference, QStringLiteral("Split Cart Group ") + field, QString(), QLatin1Char(' '), e);
        entry.YieldsLine = true;
        return;
    }
    default:
        // The shared writer decides on the texts and the ending mark, and calls back here for the
        // 80-column layout. The last value tells it whether the entry has a reference at all.
        ColonLogLines::WriteSharedEntry(entry,
                                        {[&](const QString& reference, const QString& title, const QString& second,
                                             QChar ending) { return itemLine(reference, title, second, ending, e); },
                                         columnEMark(e), !entry.HDReference.isEmpty()});
        return;
    }
}
