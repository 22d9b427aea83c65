#include "classes/clsHardDiskItem.h"

namespace {

// Leading and trailing blanks only, as the item's search line needs (tabs and other white space
// stay).
QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

template <typename T, std::size_t N> T GetAt(const std::array<T, N>& values, int16_t index)
{
    if (index < 1 || index > static_cast<int16_t>(N))
        return T();
    return values[static_cast<std::size_t>(index - 1)];
}

template <typename T, std::size_t N> void SetAt(std::array<T, N>& values, int16_t index, const T& value)
{
    if (index < 1 || index > static_cast<int16_t>(N))
        return;
    values[static_cast<std::size_t>(index - 1)] = value;
}

} // namespace

QString clsHardDiskItem::ArtistName(int16_t index) const
{
    return GetAt(m_ArtistName, index);
}
void clsHardDiskItem::SetArtistName(int16_t index, const QString& value)
{
    SetAt(m_ArtistName, index, value);
}

QString clsHardDiskItem::Description(int16_t index) const
{
    return GetAt(m_Description, index);
}
void clsHardDiskItem::SetDescription(int16_t index, const QString& value)
{
    SetAt(m_Description, index, value);
}

double clsHardDiskItem::LastPlay(int16_t index) const
{
    return GetAt(m_LastPlay, index);
}
void clsHardDiskItem::SetLastPlay(int16_t index, double value)
{
    SetAt(m_LastPlay, index, value);
}

int16_t clsHardDiskItem::LastPlayLocation(int16_t index) const
{
    return GetAt(m_LastPlayLocation, index);
}
void clsHardDiskItem::SetLastPlayLocation(int16_t index, int16_t value)
{
    SetAt(m_LastPlayLocation, index, value);
}

float clsHardDiskItem::AudioLength() const
{
    return AudioEnd - AudioStart;
}
float clsHardDiskItem::IntroLength() const
{
    return IntroEnd - IntroStart;
}
float clsHardDiskItem::HookLength() const
{
    return HookEnd - HookStart;
}

QString clsHardDiskItem::FullDescription() const
{
    QString result;
    if (!TrimBlanks(Description(1)).isEmpty() && TrimBlanks(ItemTitle).isEmpty()) {
        for (int16_t i = 1; i <= 4; ++i) {
            const QString line = TrimBlanks(Description(i));
            if (!line.isEmpty())
                result += line + u' ';
        }
    } else {
        const QString title = TrimBlanks(ItemTitle);
        if (!title.isEmpty())
            result += title + u' ';
        for (int16_t i = 1; i <= 3; ++i) {
            const QString artist = TrimBlanks(ArtistName(i));
            if (!artist.isEmpty())
                result += artist + u' ';
        }
    }
    return TrimBlanks(result);
}

bool clsHardDiskItem::IsSame(const clsHardDiskItem& cHDItem, bool TestLastPlays) const
{
    const clsHardDiskItem& o = cHDItem;
    // Exact comparisons throughout: texts character by character, floats by numeric equality.
    if (Reference != o.Reference || ItemType != o.ItemType || FullInfo != o.FullInfo || ItemTitle != o.ItemTitle ||
        OtherInformation != o.OtherInformation)
        return false;
    for (int16_t i = 1; i <= 3; ++i)
        if (ArtistName(i) != o.ArtistName(i))
            return false;
    if (TestLastPlays)
        for (int16_t i = 1; i <= 5; ++i)
            if (LastPlay(i) != o.LastPlay(i) || LastPlayLocation(i) != o.LastPlayLocation(i))
                return false;
    for (int16_t i = 1; i <= 4; ++i)
        if (Description(i) != o.Description(i))
            return false;
    if (Year != o.Year || Notes != o.Notes || NotesRTF != o.NotesRTF || WebNotes != o.WebNotes ||
        DABNotes != o.DABNotes || DABNotesRTF != o.DABNotesRTF || FullInfo != o.FullInfo || URL != o.URL ||
        ArtistURL != o.ArtistURL || OnlineStoreReference != o.OnlineStoreReference || EndType != o.EndType)
        return false;
    if (CopyrightProductTitle != o.CopyrightProductTitle || CopyrightMusicTitle != o.CopyrightMusicTitle ||
        CopyrightRecordLabel != o.CopyrightRecordLabel || CopyrightRecordNumber != o.CopyrightRecordNumber ||
        CopyrightComposer != o.CopyrightComposer || CopyrightPerformer != o.CopyrightPerformer ||
        CopyrightPublisher != o.CopyrightPublisher || CopyrightCode != o.CopyrightCode ||
        CopyrightTotalDuration != o.CopyrightTotalDuration || CopyrightMusicDuration != o.CopyrightMusicDuration)
        return false;
    if (CreatedDate != o.CreatedDate || CreatedTime != o.CreatedTime || AirStartDate != o.AirStartDate ||
        AirStartTime != o.AirStartTime || AirEndDate != o.AirEndDate || AirEndTime != o.AirEndTime ||
        AudioFileName != o.AudioFileName || PictureCount != o.PictureCount)
        return false;
    if (AudioStart != o.AudioStart || AudioEnd != o.AudioEnd || TotalLength != o.TotalLength ||
        IntroStart != o.IntroStart || IntroEnd != o.IntroEnd || Extro != o.Extro || HookStart != o.HookStart ||
        HookEnd != o.HookEnd || LoopStart != o.LoopStart || LoopEnd != o.LoopEnd ||
        LoopNumberLoops != o.LoopNumberLoops || LoopPlayToEnd != o.LoopPlayToEnd)
        return false;
    if (IntroStartHW != o.IntroStartHW || IntroEndHW != o.IntroEndHW || ExtroHW != o.ExtroHW ||
        HookStartHW != o.HookStartHW || HookEndHW != o.HookEndHW || BackColour != o.BackColour ||
        TextColour != o.TextColour)
        return false;
    return FileType == o.FileType && ContentTypeNumber == o.ContentTypeNumber && CategoryNumber == o.CategoryNumber &&
           CommandName == o.CommandName && LastModifiedDate == o.LastModifiedDate &&
           LastModifiedTime == o.LastModifiedTime;
}
