// The stored fields the item cards read: any text read as hour restrictions, styles, a
// characteristic, a change stamp, numbers, times, the separation override and the notes, and each
// read value written back in its stored form (which must read back the same).
// The input: one byte of characteristic list size, then the text (UTF-8).
#include "app/library/ItemCardEncodings.h"
#include "app/library/SongCardData.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/vbrt/Err.h"

#include <cstdlib>

using namespace ItemCardEncodings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t entries = data[0] % 9;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QVariant stored(text);

    const DayHours hours = HoursFromStored(stored);
    const QString hoursText = HoursToStored(hours);
    if (hoursText.size() != 24 || HoursFromStored(QVariant(hoursText)) != hours)
        std::abort();

    const StylesChoice styles = StylesFromStored(stored);
    const QString stylesText = StylesToStored(styles);
    const StylesChoice again = StylesFromStored(QVariant(stylesText));
    if (stylesText.size() != 64 || again.Ticked != styles.Ticked || again.HasStyles != styles.HasStyles)
        std::abort();

    for (const bool single : {false, true}) {
        const CharacteristicChoice choice = CharacteristicFromStored(stored, entries, single);
        if (choice.Start < 0 || choice.End < 0 || (entries > 0 && (choice.Start >= entries || choice.End >= entries)))
            std::abort();
        if (CharacteristicToStored(choice.Start, choice.End, single) < 0)
            std::abort();
    }

    StampLabel(stored, QVariant(46001.5), StampKind::OriginallyAdded);
    StampLabel(stored, stored, StampKind::LastEdited);
    NumberText(stored, true);
    NumberValue(text);
    TimeText(stored);
    SeparationHoursText(SeparationMinutes(text));
    SongCard::SongCardData::NotesPlainText(text);
    try {
        TimeSeconds(text); // the time-text reader's clear error is its answer too
    } catch (const vbrt::VbError&) {
    }
    vbrt::Err().Clear();
    return 0;
}
