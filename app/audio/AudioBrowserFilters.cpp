/*
 * Decides whether one item of the audio browser's listing is shown, and prepares the texts and
 * search box around that listing. TestItem runs the tests in a fixed order on a snapshot and stops
 * at the first that rejects it. Two steps change data on the way: an import for an unknown length
 * and a correction of wrong lengths. The settings are only read here, while the show-all flag
 * passes by reference down to ItemInDatabase. Database facts come through the context's lookup,
 * for which LookUpCartUse has the matching result type.
 */
#include "app/audio/AudioBrowserFilters.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseItems.h"
#include "classes/iPlayoutSystem.h"
#include "platform/audio/MultimediaAPI.h"
#include "platform/audio/WaveChunks.h"
#include "platform/audio/WaveFormat.h"
#include "platform/jet/Database.h"
#include "platform/paths/Paths.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/OleDate.h"
#include "platform/vbrt/Strings.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace audiobrowser {

using GeneralFunctions::DebugLog;
using MultimediaAPI::GetWaveCompressionFormat;
using MultimediaAPI::GetWaveFileDuration;
using MultimediaAPI::ReadWaveFormat;

namespace {

// Guards the flag arrays and the caption table, which have a slot 0 that stands for no entry. 1
// and 34 are accepted, 0 and 35 are refused.
bool validEntry(int32_t index)
{
    return index >= 1 && index <= kPropertyCount;
}

bool textSet(const QString& text)
{
    return !text.isEmpty();
}

bool lineSet(const clsHardDiskItem& item, int16_t line)
{
    return !vbrt::Trim(item.Description(line)).isEmpty();
}

// Both bounds are exclusive: with an AudioEnd of 180, a marker of 0 or 180 is outside and 179.5 is
// inside. A marker of 0 therefore counts as not set.
bool insideAudio(float marker, const clsHardDiskItem& item)
{
    return marker > 0 && marker < item.AudioEnd;
}

// The local form of an audio file name as the playout system gives it (a Windows form included);
// empty when it cannot be mapped.
QString localName(const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    return paths::TryToLocal(fileName).value_or(QString());
}

bool fileFound(const QString& fileName)
{
    const QString local = localName(fileName);
    // An empty path has to stop here, as it means that the name was empty or could not be mapped.
    if (local.isEmpty())
        return false;
    const QFileInfo info(local);
    // A folder of that name does not count as an audio file.
    return info.exists() && info.isFile();
}

// The plain condition of entries that reject what they require; entries 6 to 9 and 12 have
// their own can't-have tests.
bool present(int32_t entry, const clsHardDiskItem& item)
{
    switch (entry) {
    case 1:
    case 2:
    case 3:
        // Entry numbers 1 to 3 are also the description line numbers, so the entry is passed on as
        // the line.
        return lineSet(item, static_cast<int16_t>(entry));
    case 4:
        return item.IntroStart > 0;
    case 5:
        return item.IntroEnd > 0;
    case 6:
        return item.Extro > 0 && item.Extro < item.AudioEnd;
    case 7:
        return item.HookEnd > 0 && insideAudio(item.HookStart, item);
    case 8:
        return insideAudio(item.LoopStart, item) && insideAudio(item.LoopEnd, item);
    case 9:
        // An unlimited loop: a loop end with no count of loops.
        return item.LoopEnd > 0 && item.LoopNumberLoops == 0;
    case 10:
        return textSet(item.Notes);
    case 11:
        return textSet(item.DABNotes);
    case 12:
        // No item field stands behind this entry. MustHavePasses and CantHavePasses both answer
        // before they would get here, so setting entry 12 rejects nothing.
        return false;
    case 13:
        return textSet(item.WebNotes);
    case 14:
        return item.IntroStartHW >= 1;
    case 15:
        return item.IntroEndHW >= 1;
    case 16:
        return item.ExtroHW >= 1;
    case 17:
        return item.HookStartHW >= 1;
    case 18:
        return item.HookEndHW >= 1;
    case 19:
        return textSet(item.CopyrightProductTitle);
    case 20:
        return textSet(item.CopyrightMusicTitle);
    case 21:
        return textSet(item.CopyrightRecordNumber);
    case 22:
        return textSet(item.CopyrightComposer);
    case 23:
        return textSet(item.CopyrightPerformer);
    case 24:
        return textSet(item.CopyrightPublisher);
    case 25:
        return textSet(item.CopyrightRecordLabel);
    case 26:
        return textSet(item.CopyrightCode);
    case 27:
        return item.CopyrightTotalDuration != 0;
    case 28:
        return item.CopyrightMusicDuration != 0;
    case 29:
        return textSet(item.ArtistURL);
    case 30:
        return textSet(item.OnlineStoreReference);
    case 31:
        // Entries 31 and 32 are exact opposites, so requiring one equals forbidding the other. An
        // item without pictures also fails 33 and 34 as must-haves.
        return item.PictureCount < 1;
    case 32:
        return item.PictureCount > 0;
    case 33:
        return item.PictureCount == 1;
    case 34:
        return item.PictureCount > 1;
    default:
        return false;
    }
}

bool roundedEqual(double a, double b)
{
    return vbrt::RoundHalfEven(a * 10000.0) == vbrt::RoundHalfEven(b * 10000.0);
}

// The description is searched in every case; the two toggles only add fields. The caller must skip
// this for an empty search text, since an empty text is contained in every field and would match
// every item.
bool searchMatches(const ItemTestContext& context, const clsHardDiskItem& item)
{
    const QString& text = context.SearchText;
    const auto in = [&text](const QString& field) { return field.contains(text, Qt::CaseInsensitive); };
    if (in(item.FullDescription()))
        return true;
    if (context.SearchNotes && (in(item.Notes) || in(item.WebNotes) || in(item.DABNotes)))
        return true;
    if (context.SearchCopyright &&
        (in(item.CopyrightComposer) || in(item.CopyrightMusicTitle) || in(item.CopyrightPerformer) ||
         in(item.CopyrightProductTitle) || in(item.CopyrightPublisher) || in(item.CopyrightRecordLabel)))
        return true;
    return false;
}

bool formatPasses(const FilterSettings& settings, const clsHardDiskItem& item)
{
    const QString file = localName(item.AudioFileName);
    switch (settings.AudioFormatMode) {
    case 1:
    case 2: {
        if (!fileFound(file))
            return false;
        DebugLog(QStringLiteral("Checking HD Item for Compression ") + file, -1);
        // Compression format 0 is taken as linear audio. Mode 1 keeps the linear files and mode 2
        // all others; a file that is not found fails both modes.
        const bool linear = GetWaveCompressionFormat(file) == 0;
        return settings.AudioFormatMode == 1 ? linear : !linear;
    }
    case 3: {
        DebugLog(QStringLiteral("Reading HD Item Audio File Header ") + file, -1);
        audio::WaveFormat format;
        int32_t dataSize = 0;
        // Mode 3 keeps the files that differ from the given format. With 2 channels and 44100 set,
        // a file of 2 channels at 44100 is rejected, while one channel at 44100 or 2 channels at
        // 48000 passes.
        if (fileFound(file) && ReadWaveFormat(file, format, dataSize) == 0)
            return !(format.Channels == settings.AudioChannels &&
                     static_cast<int64_t>(format.SamplesPerSec) == settings.AudioSampleRate);
        // Reached when the file is not found or its header cannot be read: the item then passes if
        // it has a stored length above 0.
        return item.TotalLength > 0;
    }
    default:
        return true;
    }
}

// The first of the five slots with a usable date decides; the later ones are not looked at. An
// item with no usable date counts as not played recently and stays in the listing.
bool playedRecently(const FilterSettings& settings, const ItemTestContext& context, const clsHardDiskItem& item)
{
    for (int16_t play = 1; play <= 5; ++play) {
        const double when = item.LastPlay(play);
        // Written as a negation so that NaN is skipped too. Infinity has to be skipped as well,
        // because DayNumberOf converts to a 32-bit integer, which is undefined for such a value.
        if (!(when > 0) || !std::isfinite(when))
            continue;
        // Counts whole calendar days. With Today 45000 and a play at 44998.75 the difference is 2:
        // recent for a setting of 3, no longer recent for a setting of 2.
        return context.Today - DayNumberOf(when) < settings.NotPlayedRecently;
    }
    return false;
}

// The correction of a length discrepancy to the audio file's playing time.
void correctLengths(clsHardDiskItem& item, float playingTime)
{
    const float end = static_cast<float>(vbrt::RoundHalfEven(playingTime));
    item.TotalLength = end;
    item.AudioEnd = end;
    // The extro may not lie behind the new end. An extro of 200 with an end of 180 becomes 180,
    // while one of 150 stays 150.
    item.Extro = static_cast<float>(vbrt::RoundHalfEven(std::min(item.Extro, end)));
}

} // namespace

// ---- FilterSettings ----------------------------------------------------------------------------

void FilterSettings::SetCartsMustHave(int32_t index, bool bMustHave)
{
    if (validEntry(index))
        m_MustHave[static_cast<size_t>(index)] = bMustHave;
}

void FilterSettings::SetCartsCantHave(int32_t index, bool flag)
{
    if (validEntry(index))
        m_CantHave[static_cast<size_t>(index)] = flag;
}

bool FilterSettings::CartsMustHave(int32_t index) const
{
    return validEntry(index) && m_MustHave[static_cast<size_t>(index)];
}

bool FilterSettings::CartsCantHave(int32_t index) const
{
    return validEntry(index) && m_CantHave[static_cast<size_t>(index)];
}

// Looks at both lists, since a can't-have needs the field's true value as much as a must-have
// does. A flag on entry 9 alone gives false, one on entry 10 gives true.
bool FilterSettings::NeedsFullProperties() const
{
    for (int32_t i = kFirstFullInfoProperty; i <= kPropertyCount; ++i)
        if (CartsMustHave(i) || CartsCantHave(i))
            return true;
    return false;
}

bool FilterSettings::AnyFilterActive(const QString& searchText, bool searchNotes, bool searchCopyright) const
{
    if (!searchText.isEmpty() || searchNotes || searchCopyright)
        return true;
    for (int32_t i = 1; i <= kPropertyCount; ++i)
        if (CartsMustHave(i) || CartsCantHave(i))
            return true;
    // StartLength is compared with >= because 0 is a valid lower limit and -1 means off.
    // EndLength, FixDiscrepancies and the category members are left out: they only refine another
    // filter and reject nothing by themselves. The audio format range matches the modes that
    // formatPasses handles.
    return OversizeExtroLength > 0 || IncorrectLengths != 0 || StartLength >= 0 || LastModifiedAfter > 0 ||
           LastModifiedBefore > 0 || NotPlayedRecently > 0 || (AudioFormatMode >= 1 && AudioFormatMode <= 3) ||
           CheckCartMode != 0;
}

// ---- Properties -------------------------------------------------------------------------------

QString PropertyCaption(int32_t entry)
{
    // The position in this table is the entry number that present and the flag arrays use, so a
    // caption may not be moved or inserted without changing those too.
    static const char* const captions[] = {"",
                                           "Description Line 1",
                                           "Description Line 2",
                                           "Description Line 3",
                                           "Timing: Intro Start",
                                           "Timing: Intro End",
                                           "Timing: Extro",
                                           "Timing: Hook",
                                           "Timing: Loop",
                                           "Infinite Looping",
                                           "Notes: General",
                                           "Notes: DAB",
                                           "Notes: RDS",
                                           "Notes: Web",
                                           "Hardware: Intro Start",
                                           "Hardware: Intro End",
                                           "Hardware: Extro",
                                           "Hardware: Hook Start",
                                           "Hardware: Hook End",
                                           "Copyright: Product Title",
                                           "Copyright: Music Title",
                                           "Copyright: Recording Number",
                                           "Copyright: Composer/Arranger",
                                           "Copyright: Performer",
                                           "Copyright: Publisher",
                                           "Copyright: Record Label",
                                           "Copyright: Copyright Code",
                                           "Copyright: Total Duration",
                                           "Copyright: Music Duration",
                                           "Internet: Artist/Performer Web Page",
                                           "Internet: Store Reference",
                                           "Pictures: No pictures",
                                           "Pictures: At least one picture",
                                           "Pictures: Only one picture",
                                           "Pictures: More than one picture"};
    return validEntry(entry) ? QString::fromLatin1(captions[entry]) : QString();
}

bool MustHavePasses(int32_t entry, const clsHardDiskItem& item)
{
    // Entry 12 must be let through before present is asked, because present answers false for it
    // and every item would be rejected.
    if (entry == 12 || !validEntry(entry))
        return true;
    return present(entry, item);
}

bool CantHavePasses(int32_t entry, const clsHardDiskItem& item)
{
    switch (entry) {
    case 6:
        // Only an extro at or behind the audio's end passes: with an AudioEnd of 180, an extro of
        // 180 passes and one of 170 is rejected.
        return !(item.Extro < item.AudioEnd);
    case 7:
        // One hook marker is enough to reject, whereas the must-have test wants both. An item with
        // HookEnd 20 and HookStart 0 thus fails the must-have and the can't-have test alike.
        return !(item.HookEnd > 0 || insideAudio(item.HookStart, item));
    case 8:
        // As with the hook, either loop marker inside the audio rejects the item, though the
        // must-have test needs both.
        return !(insideAudio(item.LoopStart, item) || insideAudio(item.LoopEnd, item));
    case 12:
        return true;
    default:
        // Here the can't-have test is the plain opposite of present; entry 9 takes this way as
        // well. An index outside 1 to 34 passes.
        return !validEntry(entry) || !present(entry, item);
    }
}

bool ItemMatchesProperties(const FilterSettings& settings, const clsHardDiskItem& item)
{
    for (int32_t i = 1; i <= kPropertyCount; ++i) {
        if (settings.CartsMustHave(i) && !MustHavePasses(i, item))
            return false;
        if (settings.CartsCantHave(i) && !CantHavePasses(i, item))
            return false;
    }
    return true;
}

// ---- Database ---------------------------------------------------------------------------------

CartUse LookUpCartUse(clsSVDatabase& database, const QString& reference)
{
    CartUse use;
    use.ItemNumber = FindHDItemInDatabase(database, reference, use.IsSong);
    if (use.ItemNumber <= 0)
        return use;
    jet::RecordsetPtr& cursor = use.IsSong ? database.tbSongs : database.tbLinks;
    if (!cursor)
        return use;
    // The seek runs on a clone, so the current record and index of the shared cursor stay as other
    // users of it left them.
    std::unique_ptr<jet::Recordset> copy = cursor->Clone();
    // Seek works on the current index, so the index must be set first.
    copy->SetIndex(QStringLiteral("Main"));
    copy->Seek(QStringLiteral("="), {use.ItemNumber});
    if (!copy->NoMatch()) {
        const QVariant value = copy->Value(QStringLiteral("Category"));
        if (value.isValid() && !value.isNull())
            use.Category = value.toInt();
    }
    copy->Close();
    return use;
}

bool ItemInDatabase(const FilterSettings& settings, const CartUseLookup& lookup, const QString& reference,
                    int32_t contentType, int32_t category, bool& bAllItemsDisplayed)
{
    // Called only by the branches that need it, which spares a database search for the others.
    // Without a lookup the result has item number 0, so every reference counts as not in the
    // database.
    const auto look = [&]() { return lookup ? lookup(reference) : CartUse{}; };
    switch (settings.CheckCartMode) {
    case ccmNotInDatabase:
        bAllItemsDisplayed = false;
        return look().ItemNumber == 0;
    case ccmInDatabase: {
        bAllItemsDisplayed = false;
        // With both categories negative nothing is restricted, and the item passes without a
        // lookup.
        if (settings.SongCategory < 0 && settings.LinkCategory < 0)
            return true;
        const CartUse use = look();
        if (use.ItemNumber == 0)
            return false;
        // From here on only the side that uses the item counts, song or link, with its own
        // category and exclude flag.
        const int32_t wanted = use.IsSong ? settings.SongCategory : settings.LinkCategory;
        const bool exclude = use.IsSong ? settings.ExcludeSongCategory : settings.ExcludeLinkCategory;
        // A negative category drops that side when the other one is set: with SongCategory 3 and
        // LinkCategory -1, an item used by a link is rejected.
        if (wanted < 0)
            return false;
        // Category 0 stands for any category, so being in the table is enough, and the exclude
        // flag has no effect here.
        if (wanted == 0)
            return true;
        // An unknown category can neither match nor be ruled out, so the item is rejected even
        // when excluding.
        if (!use.Category)
            return false;
        // With 5 wanted, a row of category 5 passes and one of 7 fails; with exclude set it is the
        // other way round.
        return exclude ? *use.Category != wanted : *use.Category == wanted;
    }
    case ccmMusicNotInDatabase:
        // The content type is tested first, so the database is not searched for items of another
        // type.
        return contentType == 1 && look().ItemNumber == 0;
    case ccmCategoryDiscrepancy: {
        bAllItemsDisplayed = false;
        const CartUse use = look();
        if (!use.IsSong || use.ItemNumber <= 0)
            return false;
        // Only songs get this far. One passes when the item's content type is not 1 or when both
        // categories are known and differ, say 4 in the database and 6 on the item.
        return contentType != 1 || (use.Category && *use.Category != category);
    }
    default:
        return true;
    }
}

// ---- The test sequence ------------------------------------------------------------------------

int32_t DayNumberOf(double oleDate)
{
    // Drops the time of day, which is the fraction of the date value: 44998.75 gives 44998.
    return static_cast<int32_t>(std::floor(oleDate));
}

std::optional<int32_t> FileModifiedDay(const QString& fileName)
{
    if (!fileFound(fileName))
        return std::nullopt;
    const QDateTime when = QFileInfo(localName(fileName)).lastModified();
    if (!when.isValid())
        return std::nullopt;
    // Gives the same day count as DayNumberOf, so the result can be compared directly with the day
    // limits in the settings.
    return vbrt::DateToOleDay(when.date());
}

// An empty snapshot fails at once and leaves Current empty. What the import or the correction has
// changed is not undone when a later test rejects the item.
ItemTestOutcome TestItem(const FilterSettings& settings, const ItemTestContext& context, const QString& reference,
                         const std::shared_ptr<clsHardDiskItem>& snapshot, bool& bAllItemsDisplayed)
{
    ItemTestOutcome outcome;
    outcome.Current = snapshot;
    if (!snapshot) {
        outcome.Passed = false;
        return outcome;
    }
    // Refers to the caller's own object, so a length correction shows there too. It keeps naming
    // the snapshot after an import has replaced outcome.Current; step 9 is the test that reads the
    // current item.
    clsHardDiskItem& item = *snapshot;
    // Returns a copy of the outcome as it stands, so a rejected item still reports its Imported
    // and Corrected flags and its Failure text.
    const auto fail = [&outcome]() {
        outcome.Passed = false;
        return outcome;
    };

    // 1. The search text.
    if (!context.SearchText.isEmpty() && !searchMatches(context, item))
        return fail();
    DebugLog(QStringLiteral("Getting HD Filename ") + reference, -1);

    // 2. A length never determined: imported again from its own audio file when asked to.
    const bool lengthUnknown = item.TotalLength == kLengthUnknown;
    if (lengthUnknown) {
        // All four conditions are needed: fixing is switched on, the audio flags include
        // afSaveableAudio, the file exists and an import routine was given. Otherwise an item of
        // unknown length is rejected.
        if (settings.FixDiscrepancies == 0 || (context.AudioFlags & afSaveableAudio) == 0 ||
            !fileFound(item.AudioFileName) || !context.ImportAudio)
            return fail();
        DebugLog(QStringLiteral("Auto-Importing HD Item") + reference, -1);
        const bool imported = context.ImportAudio(item.AudioFileName, vbrt::CLng(vbrt::Val(reference)));
        // A failed import is noted but does not reject the item; the remaining tests still run.
        if (!imported)
            outcome.Failure = QStringLiteral("The audio could not be imported into ") + reference;
        std::shared_ptr<clsHardDiskItem> again =
            context.System ? context.System->GetHardDiskItem(reference, hitNonSpecific, context.FullInfo) : nullptr;
        if (again) {
            outcome.Current = again;
            outcome.Imported = true;
        }
    }

    // 3. The audio format.
    if (!lengthUnknown && !formatPasses(settings, item))
        return fail();

    // 4. An extro at least this long.
    if (!lengthUnknown) {
        DebugLog(QStringLiteral("Oversize Extro Check?"), -1);
        // Measures what is left behind the extro: an audio length of 180 with an extro of 170
        // leaves 10, which passes a setting of 8 and fails one of 12.
        if (settings.OversizeExtroLength > 0 && !(item.AudioLength() - item.Extro >= settings.OversizeExtroLength))
            return fail();
    }

    // 5. The stored length against the audio file's playing time.
    DebugLog(QStringLiteral("Incorrect Length Check?"), -1);
    if (settings.IncorrectLengths != 0) {
        float playing = fileFound(item.AudioFileName) ? GetWaveFileDuration(localName(item.AudioFileName)) : 0.0F;
        // A duration that makes no sense is treated like a missing file: 0 means that there is no
        // playing time to compare with.
        if (!std::isfinite(playing) || playing < 0)
            playing = 0;
        // With neither a playing time nor a stored length there is no discrepancy to show, and the
        // item is rejected below.
        if (playing != 0 || item.TotalLength > 0) {
            // The filter lists the discrepancies, so an item whose lengths agree is the one to
            // drop.
            if (roundedEqual(item.TotalLength, playing))
                return fail();
            // An item whose audio cannot be read keeps its values: there is nothing to correct to.
            if (settings.FixDiscrepancies != 0 && playing > 0) {
                correctLengths(item, playing);
                // After an import the current item is a separate object and is the one saved, so
                // it needs the correction as well.
                if (outcome.Current != snapshot)
                    correctLengths(*outcome.Current, playing);
                outcome.Corrected = true;
                bool writeChunk = true;
                // Without a playout system the result is -1 and is reported like a failed save.
                // The item stays in the listing either way.
                const int32_t result = context.System
                                           ? context.System->SaveHardDiskItem(reference, outcome.Current,
                                                                              hitNonSpecific, false, false, writeChunk)
                                           : -1;
                // An earlier import failure keeps its text, since the outcome has room for one
                // message.
                if (result != 0 && outcome.Failure.isEmpty())
                    outcome.Failure =
                        QStringLiteral("The corrected lengths of ") + reference + QStringLiteral(" could not be saved");
            }
        } else {
            return fail();
        }
    }

    // 6. The length range.
    if (settings.StartLength >= 0 &&
        !(settings.StartLength <= item.TotalLength && item.TotalLength <= settings.EndLength))
        return fail();

    // 7. The database.
    if (settings.CheckCartMode != 0 && !ItemInDatabase(settings, context.Lookup, reference, item.ContentTypeNumber,
                                                       item.CategoryNumber, bAllItemsDisplayed))
        return fail();

    // 8. Recent plays.
    if (settings.NotPlayedRecently > 0) {
        DebugLog(QStringLiteral("Checking Played Recently"), -1);
        if (playedRecently(settings, context, item))
            return fail();
    }

    // 9. The properties, of the current item.
    if (!ItemMatchesProperties(settings, *outcome.Current))
        return fail();

    // 10 and 11. The day the audio file last changed.
    if (settings.LastModifiedAfter > 0) {
        DebugLog(QStringLiteral("Checking Last Modified After"), -1);
        const std::optional<int32_t> day = FileModifiedDay(item.AudioFileName);
        // The limit day itself is left out: with 45000 set, a file changed on day 45000 is
        // rejected and one of 45001 passes. A file whose date cannot be read is rejected too, here
        // and in the next test.
        if (!day || *day <= settings.LastModifiedAfter)
            return fail();
    }
    if (settings.LastModifiedBefore > 0) {
        DebugLog(QStringLiteral("Checking Last Modified Before"), -1);
        const std::optional<int32_t> day = FileModifiedDay(item.AudioFileName);
        if (!day || *day >= settings.LastModifiedBefore)
            return fail();
    }
    return outcome;
}

// ---- The search box ---------------------------------------------------------------------------

QString SearchSeparator()
{
    return QString(20, QLatin1Char('-'));
}

QStringList SearchBoxFixedEntries(const QString& itemWord)
{
    // SettleSearchBox relies on this form: it knows the first entry by its "<" and the separator
    // by index 1. The word "Cart" gives "<All Carts>".
    return {QStringLiteral("<All ") + itemWord + QStringLiteral("s>"), SearchSeparator()};
}

// Moves the search to the top of the history. A history of jazz, rock, news with the text "rock"
// becomes rock, jazz, news. The comparison is case-sensitive, so "Rock" and "rock" are kept as two
// entries.
QString SettleSearchBox(QStringList& entries, int32_t& selected, QString& text)
{
    if (entries.size() < 2)
        return QString();
    // The separator is no search, so choosing it, like a blank text, falls back to the "all"
    // entry.
    if (selected == 1 || vbrt::Trim(text).isEmpty()) {
        selected = 0;
        text = entries.at(0);
    }
    QString search = vbrt::Trim(text);
    // A text that begins with "<" means no search, even when it was typed in; it never enters the
    // history.
    if (search.startsWith(QLatin1Char('<')))
        return QString();
    // Runs backwards so that a removal does not shift the entries still to be visited, and stops
    // at 2 to spare the two fixed ones.
    for (qsizetype i = entries.size() - 1; i >= 2; --i)
        if (vbrt::Trim(entries.at(i)) == search)
            entries.removeAt(i);
    if (search.isEmpty())
        return QString();
    // Makes room before the insertion: cut to 32, the list has 33 entries afterwards, of which 31
    // are history. The oldest searches are dropped from the end.
    while (entries.size() > kSearchBoxEntries - 1)
        entries.removeLast();
    entries.insert(2, search);
    selected = 2;
    text = search;
    return search;
}

// ---- Texts ------------------------------------------------------------------------------------

QString SelectedCountText(int32_t count)
{
    if (count > 0)
        return QString::number(count) + QStringLiteral(" item(s) selected.");
    return QStringLiteral("No items selected");
}

// Describes the button without touching it. A Value left empty keeps the pressed state, which the
// Mixed cases rely on.
FilterButtonState DatabaseFilterButton(const FilterSettings& settings, bool songs, const QString& itemWord,
                                       const std::function<QString(int32_t)>& description)
{
    const QString& n = itemWord;
    const QString table = songs ? QStringLiteral("'Songs'") : QStringLiteral("'Links'");
    FilterButtonState state;
    state.Changed = true;
    switch (settings.CheckCartMode) {
    case ccmNone:
        state.ToolTip =
            QStringLiteral("Show all ") + n + QStringLiteral("'s whether in ") + table + QStringLiteral(" or not.");
        state.Value = 0;
        return state;
    case ccmNotInDatabase:
        state.ToolTip = QStringLiteral("Show only ") + n + QStringLiteral("'s that are not listed in this database.");
        state.Mixed = true;
        return state;
    case ccmMusicNotInDatabase:
        state.ToolTip =
            QStringLiteral("Show 'Music' ") + n + QStringLiteral("'s that are not listed in this database.");
        state.Mixed = true;
        return state;
    case ccmCategoryDiscrepancy:
        state.ToolTip = QStringLiteral("Show 'Music' ") + n +
                        QStringLiteral("'s that have a different Category than in the database.");
        state.Mixed = true;
        return state;
    case ccmInDatabase:
        // The only mode that depends on the category; it is worked out below the switch.
        break;
    default:
        state.Changed = false;
        return state;
    }
    const int32_t category = songs ? settings.SongCategory : settings.LinkCategory;
    const bool exclude = songs ? settings.ExcludeSongCategory : settings.ExcludeLinkCategory;
    if (exclude) {
        state.Mixed = true;
    } else {
        // Category 0, any entry of the table, already presses the button; -1 releases it.
        state.Value = category >= 0 ? 1 : 0;
    }
    // Only 1 to 32 are looked up as named categories. For the word "Cart", category 5 described as
    // "Pop" and exclude set, the text reads "Show only Cart's that are NOT in the Pop category."
    if (category >= 1 && category <= 32) {
        const QString d = description ? description(category) : QString();
        state.ToolTip = QStringLiteral("Show only ") + n +
                        (exclude ? QStringLiteral("'s that are NOT in the ") : QStringLiteral("'s that are in the ")) +
                        d + QStringLiteral(" category.");
    } else if (exclude) {
        state.ToolTip = QStringLiteral("Show only ") + n + QStringLiteral("'s that are not already in ") + table +
                        QStringLiteral(".");
    } else if (category == 0) {
        state.ToolTip =
            QStringLiteral("Show only ") + n + QStringLiteral("'s that are already in ") + table + QStringLiteral(".");
    } else {
        state.ToolTip =
            QStringLiteral("Show all ") + n + QStringLiteral("'s whether in ") + table + QStringLiteral(" or not.");
    }
    return state;
}

} // namespace audiobrowser
