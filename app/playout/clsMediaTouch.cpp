/*
 * Writes songs, carts, links and timed advert breaks as fixed-column lines that carry a start time
 * and a length. WriteLogEntry notes the send's running time, lets TimeByAverageLengths settle the
 * entry's length and move the clock on, and then builds the line for the entry's kind. Because the
 * running time is carried from entry to entry, entries must arrive in air order, with the hour's
 * start first. The small helpers above it keep each field at its width.
 */
#include "app/playout/clsMediaTouch.h"

#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Format.h"

using namespace TextLogLookups;

namespace {

// Fills a field on the right with blanks, or cuts it, after removing line breaks.
QString pad(const QString& text, int16_t width)
{
    // Line breaks go first, so that the width is counted on the text that is really written.
    return GeneralFunctions::PadRight(WithoutLineBreaks(text), width, QStringLiteral(" "));
}

// The cart-number field: right-aligned in five columns, or the first five characters.
QString cartNumber(const QString& text)
{
    // A copy is needed because PadLeftInPlace changes the text it is given.
    QString value = WithoutLineBreaks(text);
    return GeneralFunctions::PadLeftInPlace(value, 5, QStringLiteral(" "));
}

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// "M" or "L", the start time, a blank and the length.
QString lineStart(QChar kind, float start, float length)
{
    // This start takes 15 columns: the letter, 8 for the start time, a blank and 5 for the length.
    // A start of 21600 with a length of 200 gives "06:00:00 03:20" after the letter.
    return kind + GeneralFunctions::SecondsToTimeText(start, 2) + QLatin1Char(' ') +
           GeneralFunctions::SecondsToTimeText(length, 3);
}

QString stationTitle()
{
    const clsSVDatabase* database = ProgramDatabase();
    // With no database open the title is empty, and the hour header becomes " - 06:00".
    return database ? database->DatabaseInformation().Description : QString();
}

QString endingLetter(const QVariant& endingType)
{
    bool ok = false;
    // ok stays false for Null as well as for a text that is no number, so both end in "S".
    const int value = endingType.isNull() ? 0 : endingType.toInt(&ok);
    if (ok && value == 1)
        return QStringLiteral("C");
    if (ok && value == 2)
        return QStringLiteral("F");
    return QStringLiteral("S");
}

} // namespace

clsMediaTouch::clsMediaTouch()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".SEL"), QStringLiteral("YYMMDD")));
}

std::shared_ptr<iPlayoutSystem> clsMediaTouch::EmptyCopy() const
{
    return std::make_shared<clsMediaTouch>();
}

QString clsMediaTouch::HumanName() const
{
    return QStringLiteral("MediaTouch");
}

QString clsMediaTouch::ShortName() const
{
    return QStringLiteral("MediaTouch");
}

enVTAudioFlags clsMediaTouch::AudioFlags() const
{
    return afNumericReference;
}

QString clsMediaTouch::CartChunkSystemWord() const
{
    return QStringLiteral("MediaTouch");
}

void clsMediaTouch::WriteLogEntry(TextLogEntry& entry, TextLogSend& send)
{
    LogEntry& e = entry.Entry;
    const QString reference32 = entry.HDReferenceField();
    // Must be read before TimeByAverageLengths, which moves the running time past this entry. Read
    // afterwards, each line would show the time at which its item ends.
    const float start = send.RunningTime;

    // Done for every kind, before the switch, so an entry that writes no line, such as a song
    // whose row is not found, still takes up its time in the hour. It also sets e.Length, which
    // the lines below print.
    TimeByAverageLengths(e, send);
    switch (e.Kind) {
    case kEntryHourStart:
        // The empty line goes straight to the send, as entry.Line has room only for the header
        // that follows it.
        send.WriteLine(QString());
        entry.Line = WithoutLineBreaks(stationTitle()) + QStringLiteral(" - ") +
                     QStringLiteral("%1").arg(send.Hour, 2, 10, QLatin1Char('0')) + QStringLiteral(":00");
        entry.YieldsLine = true;
        return;
    case kEntrySong: {
        QString cart = reference32;
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return;
        const QString locations = TextOf(song, QStringLiteral("OtherLocations")).value_or(QString());
        const auto audio = TextOf(song, QStringLiteral("HDReference"));
        const QVariant introEnd = ValueOf(song, QStringLiteral("IntroEnd"));
        const QVariant endingType = ValueOf(song, QStringLiteral("EndingType"));
        const ItemTexts texts = SongTitleAndArtist(song, e.Number);
        // The song's own audio reference wins; the entry's reference is kept only when the row
        // holds Null.
        if (audio)
            cart = *audio;
        QString intro;
        TextLogStep([&] {
            // An intro end of 7 is written as "07". Without one the text stays empty, and the
            // ending letter follows the three blanks directly.
            if (introEnd.isValid() && !introEnd.isNull())
                intro = vbrt::FormatNumber(introEnd.toDouble(), QStringLiteral("00"), QLocale::c());
        });
        entry.AudioReference = WithoutLineBreaks(cart).trimmed();
        entry.Line = lineStart(QLatin1Char('M'), start, e.Length) + blanks(9) + QLatin1Char('/') + pad(locations, 3) +
                     pad(texts.Title, 17) + QLatin1Char('/') + pad(texts.Second, 16) + blanks(2) +
                     QStringLiteral("ZM") + cartNumber(cart) + blanks(3) + intro + endingLetter(endingType);
        entry.YieldsLine = true;
        return;
    }
    case 2: // Cart
        entry.AudioReference = entry.HDReference;
        // The reference is written twice, in the title's place and as the cart number after "ZM".
        // Here the number is left-aligned, so "123" becomes "123  ", while a song's is
        // right-aligned.
        entry.Line = lineStart(QLatin1Char('M'), start, e.Length) + blanks(13) + pad(reference32, 17) +
                     QLatin1Char('/') + blanks(18) + QStringLiteral("ZM") + pad(reference32, 5) + blanks(3) +
                     QStringLiteral("00 ");
        entry.YieldsLine = true;
        return;
    case kEntryLink: {
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return;
        const ItemTexts texts = LinkTitleAndInformation(link, e.Number);
        QString text = WithoutLineBreaks(texts.Second);
        // The notes are looked at only when the link has no other information, and the title only
        // when the notes give nothing either.
        if (text.isEmpty()) {
            TextLogStep([&] {
                if (const auto notes = TextOf(link, QStringLiteral("LinkNotes")))
                    text = WithoutLineBreaks(NotesText(*notes).left(255));
            });
        }
        if (text.isEmpty())
            text = texts.Title;
        entry.Line = lineStart(QLatin1Char('L'), start, e.Length) + blanks(13) + pad(text, 34);
        entry.YieldsLine = true;
        return;
    }
    case 4: // Advert Break: the time is in seconds after the hour's start
        // A break at exactly 0 seconds counts as untimed and writes no line. The time serves only
        // as this test: the start printed is the running time.
        if (!(e.Number > 0))
            return;
        entry.Line = lineStart(QLatin1Char('M'), start, e.Length) + QLatin1Char(' ') + QStringLiteral("H   0 0 COM") +
                     QLatin1Char(' ') + pad(TextLogLookups::FixedField(e.SecondText), 32) + blanks(4) +
                     QStringLiteral("ZM") + blanks(8);
        entry.YieldsLine = true;
        return;
    default:
        return;
    }
}
