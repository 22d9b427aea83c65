/*
 * Reduces each song, link, cart and timed advert break to its audio reference, one entry per call.
 * Every case in WriteLogEntry either fills the reference and breaks out of the switch to the
 * shared ending, or returns and leaves the entry without a line.
 */
#include "app/playout/clsRadioMation.h"

#include "app/playout/TextLogLookups.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Strings.h"

using namespace TextLogLookups;

clsRadioMation::clsRadioMation()
{
    SetLogSettings(TextLogDefaultSettings(QStringLiteral(".SEL"), QStringLiteral("YYMMDD")));
}

std::shared_ptr<iPlayoutSystem> clsRadioMation::EmptyCopy() const
{
    return std::make_shared<clsRadioMation>();
}

QString clsRadioMation::HumanName() const
{
    return QStringLiteral("Radiomation");
}

QString clsRadioMation::ShortName() const
{
    return QStringLiteral("Radiomation");
}

enVTAudioFlags clsRadioMation::AudioFlags() const
{
    return afNumericReference;
}

QString clsRadioMation::CartChunkSystemWord() const
{
    return QStringLiteral("Radiomation");
}

void clsRadioMation::WriteLogEntry(TextLogEntry& entry, TextLogSend&)
{
    const LogEntry& e = entry.Entry;
    QString reference;
    switch (e.Kind) {
    case kEntrySong: {
        const FoundRow* song = FindSong(e.Number);
        if (!song)
            return;
        reference = entry.HDReferenceField();
        TextLogStep([&] {
            // The entry's own reference stays in place when the song's row holds Null.
            if (const auto text = TextOf(song, QStringLiteral("HDReference")))
                reference = *text;
        });
        break;
    }
    case kEntryLink: {
        const FoundRow* link = FindLink(e.Number);
        if (!link)
            return;
        // A link has no such fallback: without other locations its reference is empty.
        TextLogStep([&] { reference = TextOf(link, QStringLiteral("OtherLocations")).value_or(QString()); });
        break;
    }
    case 2: // Cart
        reference = entry.HDReferenceField();
        break;
    case 4: // Advert Break, only with a time
        if (!(e.Number > 0))
            return;
        reference = entry.HDReferenceField();
        break;
    default:
        return;
    }
    // Only the outer blanks are removed. Line breaks inside the text stay, which is how one link
    // can give several references. An empty reference still yields a line.
    entry.Line = vbrt::Trim(reference);
    entry.AudioReference = entry.Line;
    entry.YieldsLine = true;
}
