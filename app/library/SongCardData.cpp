#include "app/library/SongCardData.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace SongCard {

using namespace ItemCardEncodings;
using namespace CardValues;

namespace {

const QString kNotInCollection = QStringLiteral("<Not in a Song Collection>");
const QString kSaveContext = QStringLiteral("saving some of the songs information");
const QString kLoadContext = QStringLiteral("loading the details of the song");
const QString kAfterCommitContext =
    QStringLiteral("finishing the save of the song (its details were saved; its deck, collection, playout cart "
                   "or change stamp may not have been updated)");

// The name of the row whose number field holds the number; empty when there is none.
QString nameByNumber(clsSVDatabase& database, const QString& table, const QString& nameField, const QVariant& number)
{
    if (IsNull(number))
        return QString();
    jet::RecordsetPtr rows = OpenTable(database, table, QStringLiteral("Main"));
    rows->Seek(QStringLiteral("="), {number});
    if (rows->NoMatch())
        return QString();
    return TextOf(rows->Value(nameField), QString());
}

// The number of the row named so (the lookup ignores letter case), adding it when there is none
// and rewriting its spelling when it differs.
int32_t findOrAddName(clsSVDatabase& database, const QString& table, const QString& index, const QString& nameField,
                      const QString& numberField, const QString& name)
{
    jet::RecordsetPtr rows = OpenTable(database, table, index);
    rows->Seek(QStringLiteral("="), {name});
    if (rows->NoMatch()) {
        rows->AddNew();
        rows->SetValue(nameField, name);
        const int32_t number = WholeOr(rows->Value(numberField), 0);
        rows->Update();
        return number;
    }
    if (rows->Value(nameField).toString() != name) {
        rows->Edit();
        rows->SetValue(nameField, name);
        rows->Update();
    }
    return WholeOr(rows->Value(numberField), 0);
}

QString artistsJoined(const std::array<QString, 3>& artists)
{
    QStringList names;
    for (const QString& artist : artists)
        if (!artist.trimmed().isEmpty())
            names << artist;
    return names.join(QStringLiteral(" / "));
}

void writeHistory(bool added, const SongCardValues& values, int32_t result)
{
    Sonavel_FN::AddDirectoryHistory(Sonavel_FN::kDirectoryApplication,
                                    added ? Sonavel_FN::dhaSongAdded : Sonavel_FN::dhaSongEdited,
                                    added ? QStringLiteral("Song Added") : QStringLiteral("Song Edited"),
                                    values.SongNumber + QStringLiteral(" - ") + values.Title, result);
}

} // namespace

SongCardData::SongCardData(clsSVDatabase* database) : m_database(database)
{
}

clsSVDatabase& SongCardData::db() const
{
    return OpenDatabaseOf(m_database);
}

SongCardLists SongCardData::ReadLists() const
{
    clsSVDatabase& d = db();
    SongCardLists lists;
    lists.Media.push_back({QStringLiteral("<Not Used>"), 0});
    lists.Types.push_back({QStringLiteral("<No Specific Type>"), 0});
    lists.Genders.push_back({QStringLiteral(" "), 0});
    for (int16_t n = 1; n <= 32; ++n) {
        const QString media = d.MediaInfo(n).Description;
        if (!media.trimmed().isEmpty())
            lists.Media.push_back({media, n});
        const QString category = d.SongCategory(n).Description;
        if (!category.trimmed().isEmpty())
            lists.Categories.push_back({category, n});
        const QString type = d.SongType(n).Description;
        if (!type.trimmed().isEmpty())
            lists.Types.push_back({type, n});
        const QString gender = d.GenderInfo(n).Description;
        if (!gender.trimmed().isEmpty())
            lists.Genders.push_back({gender, n});
    }
    lists.Characteristics = ReadCharacteristicLists();
    for (int16_t n = 1; n <= 64; ++n) {
        const QString style = d.StyleName(n);
        if (!style.trimmed().isEmpty())
            lists.Styles.push_back({style, n});
    }
    lists.EndTypes = EndTypeList();
    return lists;
}

std::vector<ListEntry> SongCardData::CollectionsOf(int32_t category) const
{
    return CardValues::CollectionsOf(db(), QStringLiteral("SongCollections"), kNotInCollection, category);
}

QString SongCardData::AlbumTitleOf(int32_t media, int32_t itemNumber) const
{
    jet::RecordsetPtr albums = OpenTable(db(), QStringLiteral("Albums"), QStringLiteral("Main"));
    albums->Seek(QStringLiteral("="), {media, itemNumber});
    if (albums->NoMatch())
        return QString();
    return TextOf(albums->Value(QStringLiteral("AlbumTitle")), QString());
}

SongCardValues SongCardData::BlankCard(const SongCardLists& lists) const
{
    SongCardValues values;
    const QDate today = vbrt::CurrentDateTime().date();
    if (db().ItemsNewSetYearToCurrent != 0)
        values.Year = QString::number(today.year());
    values.Hours.fill(AllHours());
    values.StartDate = today;
    values.EndDate = today.addYears(1);
    values.Category = lists.Categories.empty() ? NoChoice : lists.Categories.front().ItemData;
    values.Media = lists.Media.empty() ? NoChoice : lists.Media.front().ItemData;
    values.Gender = lists.Genders.empty() ? NoChoice : lists.Genders.front().ItemData;
    values.Type = lists.Types.empty() ? NoChoice : lists.Types.front().ItemData;
    return values;
}

bool SongCardData::Load(int32_t songNumber, const SongCardLists& lists, SongCardValues& values) const
{
    values = BlankCard(lists);
    try {
        clsSVDatabase& d = db();
        jet::RecordsetPtr songs = OpenTable(d, QStringLiteral("Songs"), QStringLiteral("Main"));
        songs->Seek(QStringLiteral("="), {songNumber});
        if (songs->NoMatch())
            return true;
        const jet::Recordset& row = *songs;
        auto field = [&](const char* name) { return row.Value(QString::fromLatin1(name)); };
        SongCardValues v = values;

        const int32_t number = WholeOr(field("ItemNumber"), songNumber);
        v.SongNumber = QString::number(number);
        v.CurrentSongNumber = number;
        v.Media = ChooseByItemData(lists.Media, field("Media"), v.Media);
        v.ItemNumber = NumberText(field("MediaItemNumber"), false);
        v.TrackNumber = NumberText(field("MediaTrackNumber"), false);
        if (v.Media != NoChoice)
            v.AlbumTitle = AlbumTitleOf(v.Media, WholeValue(v.ItemNumber));

        // The title and artists, with the card's rules for an empty music title and performer.
        v.Title = nameByNumber(d, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), field("TitleNumber"));
        if (!v.Title.isEmpty() && v.MusicTitle.trimmed().isEmpty())
            v.MusicTitle = v.Title;
        for (int i = 0; i < 3; ++i) {
            const QString name =
                nameByNumber(d, QStringLiteral("Artists"), QStringLiteral("ArtistName"),
                             field(QStringLiteral("ArtistNumber%1").arg(i + 1).toLatin1().constData()));
            v.Artists[size_t(i)] = name;
        }
        if (!artistsJoined(v.Artists).isEmpty() && v.Performer.trimmed().isEmpty())
            v.Performer = artistsJoined(v.Artists);

        v.Year = NumberText(field("Year"), true);
        v.OtherArtists = TextOf(field("OtherArtists"), v.OtherArtists);
        v.HDReference = TextOf(field("HDReference"), v.HDReference);
        ReadCartTimes(v);
        v.BPM = NumberText(field("BPM"), true);

        ReadShared(row, lists.Characteristics, d.UseSingleCharacteristics != 0, v);

        const QVariant category = field("Category");
        v.Category = ChooseByItemData(lists.Categories, category, v.Category);
        if (!IsNull(category))
            v.OriginalCategory = WholeOr(category, -1);
        v.Gender = ChooseByItemData(lists.Genders, field("Gender"), v.Gender);
        v.Type = ChooseByItemData(lists.Types, field("Type"), v.Type);

        const int32_t separation = WholeOr(field("SeparationOverride"), 0);
        if (separation > 0) {
            v.SeparationOverride = true;
            v.SeparationOverrideHours = SeparationHoursText(separation);
        }
        v.OtherLocations = TextOf(field("OtherLocations"), v.OtherLocations);
        v.NotesRtf = TextOf(field("Notes"), v.NotesRtf);
        v.WebNotes = TextOf(field("WebNotes"), v.WebNotes);

        v.Collection = 0;
        const QVariant collection = field("CollectionNumber");
        if (!IsNull(collection))
            v.Collection = ChooseByItemData(CollectionsOf(v.Category), collection, 0);

        // Styles tick only entries of the list; any tick chooses "has styles".
        const StylesChoice stored = StylesFromStored(field("Styles"));
        for (const ListEntry& style : lists.Styles) {
            if (style.ItemData >= 1 && style.ItemData <= 64 && stored.Ticked[size_t(style.ItemData - 1)]) {
                v.Styles.Ticked[size_t(style.ItemData - 1)] = true;
                v.Styles.HasStyles = true;
            }
        }

        v.Throw = NumberText(field("Throw"), false).isEmpty() ? v.Throw : NumberText(field("Throw"), false);
        v.MusicTitle = TextOf(field("MusicTitle"), v.MusicTitle);
        v.Performer = TextOf(field("Performer"), v.Performer);
        v.RecordingNumber = TextOf(field("RecordingNumber"), v.RecordingNumber);
        v.RecordLabel = TextOf(field("RecordLabel"), v.RecordLabel);
        v.Composer = TextOf(field("Composer"), v.Composer);
        v.Publisher = TextOf(field("Publisher"), v.Publisher);
        v.Promoter = TextOf(field("Promoter"), v.Promoter);

        // The stored times, unless the boxes show an existing cart of a system that reads audio.
        if (!ItemCardCart::PrimaryReadsAudio() || v.TimesEditable) {
            ReadTimes(row, {&v.Length, &v.IntroStart, &v.IntroEnd, &v.Extro});
        }
        values = v;
        return true;
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(kLoadContext, error.number(), false);
        vbrt::Err().Clear();
        vbrt::IgnoringErrors([&] { values = BlankCard(lists); });
        return false;
    }
}

SaveResult SongCardData::Save(SongCardValues& values, const SongCardLists& lists, bool closeAfterSaveNew) const
{
    SaveResult result;
    if (result.Message = RunRefusal(); !result.Message.isEmpty()) {
        result.Stop = SaveStop::RunActive;
        return result;
    }
    clsSVDatabase& d = db();
    auto refuse = [&](SaveStop stop, Focus focus, const QString& message, int icon) {
        return CardValues::Refuse(result, stop, focus, message, icon);
    };

    // 1. The category.
    if (values.Category == NoChoice || !Holds(lists.Categories, values.Category))
        return refuse(SaveStop::CheckFailed, Focus::Category,
                      QStringLiteral("You must choose a Category for this song"), ui::vbInformation);

    // The number: one that does not fit 32 bits, or one that names another stored song, is refused
    // (a save under it would overwrite that song).
    const double typed = NumericValue(values.SongNumber);
    if (vbrt::RoundHalfEven(typed) > double(std::numeric_limits<int32_t>::max()))
        return refuse(SaveStop::NumberTooLarge, Focus::SongNumber,
                      QStringLiteral("The Song Number is too large - song numbers go up to 2147483647."),
                      ui::vbExclamation);
    int32_t number = WholeValue(values.SongNumber);
    bool exists = false;
    try {
        exists = number >= 1 && ItemExists(d, QStringLiteral("Songs"), number);
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(kSaveContext, error.number(), false);
        vbrt::Err().Clear();
        result.Stop = SaveStop::DatabaseFailure;
        return result;
    }
    if (exists && number != values.CurrentSongNumber && number != values.SavedSongNumber)
        return refuse(SaveStop::NumberTaken, Focus::SongNumber, NumberTakenText(QStringLiteral("Song"), number),
                      ui::vbExclamation);

    // 2. The number-change question.
    if (!MayChangeNumber(d, values.CurrentSongNumber, number, QStringLiteral("Song"))) {
        result.Stop = SaveStop::NumberDeclined;
        return result;
    }

    // 3 to 6. The media.
    const bool onlyPlayoutItems = d.DBOnlyAllowHardDiskItems != 0;
    if (onlyPlayoutItems) {
        values.Media = lists.Media.empty() ? 0 : lists.Media.front().ItemData;
        values.ItemNumber.clear();
        values.TrackNumber.clear();
    } else {
        if (values.Type == NoChoice || !Holds(lists.Types, values.Type))
            return refuse(SaveStop::CheckFailed, Focus::Type, QStringLiteral("You must choose a Type for this song"),
                          ui::vbInformation);
        if (values.Media == NoChoice || !Holds(lists.Media, values.Media))
            return refuse(SaveStop::CheckFailed, Focus::Media, QStringLiteral("You must choose a Media for this song"),
                          ui::vbInformation);
        if (!lists.Media.empty() && values.Media != lists.Media.front().ItemData) {
            if (NumericValue(values.ItemNumber) <= 0)
                return refuse(SaveStop::CheckFailed, Focus::ItemNumber,
                              QStringLiteral("You must select an Item number for this song"), ui::vbInformation);
            if (NumericValue(values.TrackNumber) <= 0)
                return refuse(SaveStop::CheckFailed, Focus::TrackNumber,
                              QStringLiteral("You must select an Track number for this song"), ui::vbInformation);
        }
    }

    // 7 to 9. Title, first artist, styles.
    if (values.Title.trimmed().isEmpty())
        return refuse(SaveStop::CheckFailed, Focus::Title, QStringLiteral("You must enter a Title for this song"),
                      ui::vbInformation);
    if (values.Artists[0].trimmed().isEmpty())
        return refuse(SaveStop::CheckFailed, Focus::Artist1,
                      QStringLiteral("You must enter a primary Artist for this song"), ui::vbInformation);
    bool anyStyle = false;
    for (const ListEntry& style : lists.Styles)
        if (style.ItemData >= 1 && style.ItemData <= 64 && values.Styles.Ticked[size_t(style.ItemData - 1)])
            anyStyle = true;
    if (values.Styles.HasStyles && !anyStyle)
        return refuse(SaveStop::CheckFailed, Focus::Styles, QStringLiteral("You have not selected any Styles to use"),
                      ui::vbExclamation);

    // The album question comes before the transaction, so no box waits while it is open.
    const int32_t albumMedia = onlyPlayoutItems ? 0 : values.Media;
    const int32_t albumItem = onlyPlayoutItems ? 0 : WholeValue(values.ItemNumber);
    const QString albumTitle = values.AlbumTitle.trimmed();
    bool removeAlbum = false;
    bool albumStored = false;
    try {
        jet::RecordsetPtr albums = OpenTable(d, QStringLiteral("Albums"), QStringLiteral("Main"));
        albums->Seek(QStringLiteral("="), {albumMedia, albumItem});
        albumStored = !albums->NoMatch();
    } catch (const vbrt::VbError& error) {
        GeneralFunctions::ReportError(kSaveContext, error.number(), false);
        vbrt::Err().Clear();
        result.Stop = SaveStop::DatabaseFailure;
        return result;
    }
    if (albumTitle.isEmpty() && albumStored)
        removeAlbum = ui::MsgBox(QStringLiteral("You have cleared the Album Title - Do you want to remove this album "
                                                "title from the system?"),
                                 ui::vbYesNo | ui::vbQuestion) == ui::vbYes;

    // 10 to 22. One transaction.
    ui::BusyPointer busy;
    const bool adding = number < 1 || !exists;
    const int32_t category = values.Category;
    int32_t collection = 0;
    ProblemList problems;
    SaveStop stop = SaveStop::None;
    int32_t errorNumber = 0;
    try {
        jet::Transaction transaction(*d.SVDatabase);
        if (number < 1) {
            number = d.SuggestNewSongNumber();
            values.SongNumber = QString::number(number);
        }
        jet::RecordsetPtr songs = OpenRowForSave(d, QStringLiteral("Songs"), adding, number);
        auto set = [&](const char* name, const QVariant& value) { songs->SetValue(QString::fromLatin1(name), value); };
        WriteStamps(*songs, adding);
        set("ItemNumber", number);
        set("Media", onlyPlayoutItems ? 0 : values.Media);
        set("MediaItemNumber", onlyPlayoutItems ? 0 : WholeValue(values.ItemNumber));
        set("MediaTrackNumber", onlyPlayoutItems ? 0 : int32_t(ShortValue(values.TrackNumber)));
        set("TitleNumber",
            findOrAddName(d, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), QStringLiteral("ItemTitle"),
                          QStringLiteral("TitleNumber"), values.Title.trimmed()));
        for (int i = 0; i < 3; ++i) {
            const QString artist = values.Artists[size_t(i)].trimmed();
            const int32_t artistNumber =
                artist.isEmpty() ? 0
                                 : findOrAddName(d, QStringLiteral("Artists"), QStringLiteral("ArtistName"),
                                                 QStringLiteral("ArtistName"), QStringLiteral("ArtistNumber"), artist);
            songs->SetValue(QStringLiteral("ArtistNumber%1").arg(i + 1), artistNumber);
        }
        set("OtherArtists", values.OtherArtists);
        set("Year", int32_t(ShortValue(values.Year)));
        set("HDReference", values.HDReference);
        set("BPM", int32_t(ShortValue(values.BPM)));
        set("Category", category);
        set("Gender", values.Gender == NoChoice ? 0 : values.Gender);
        set("Type", values.Type == NoChoice ? 0 : values.Type);
        set("OtherLocations", values.OtherLocations);
        set("Notes", values.NotesRtf);
        set("WebNotes", values.WebNotes);
        WriteShared(*songs, values, d.UseSingleCharacteristics != 0);
        set("SeparationOverride", values.SeparationOverride ? SeparationMinutes(values.SeparationOverrideHours) : 0);
        StylesChoice styles;
        styles.HasStyles = values.Styles.HasStyles;
        for (const ListEntry& style : lists.Styles)
            if (style.ItemData >= 1 && style.ItemData <= 64)
                styles.Ticked[size_t(style.ItemData - 1)] = values.Styles.Ticked[size_t(style.ItemData - 1)];
        set("Styles", StylesToStored(styles));
        set("Throw", WholeValue(values.Throw));
        WriteTexts(*songs, {{"MusicTitle", &values.MusicTitle},
                            {"Performer", &values.Performer},
                            {"RecordingNumber", &values.RecordingNumber},
                            {"RecordLabel", &values.RecordLabel},
                            {"Composer", &values.Composer},
                            {"Publisher", &values.Publisher},
                            {"Promoter", &values.Promoter}});
        WriteTimes(*songs, {&values.Length, &values.IntroStart, &values.IntroEnd, &values.Extro});

        // 17. The collection must be stored and of the song's category.
        if (values.Collection != 0) {
            switch (CheckCollection(d, QStringLiteral("SongCollections"), values.Collection, category)) {
            case CollectionCheck::Missing:
                stop = SaveStop::CollectionMissing;
                break;
            case CollectionCheck::OtherCategory:
                stop = SaveStop::OtherCategory;
                break;
            case CollectionCheck::Fits:
                collection = values.Collection;
                break;
            }
        }
        if (stop == SaveStop::None) {
            set("CollectionNumber", collection);
            songs->Update();

            // 20. The album.
            jet::RecordsetPtr albums = OpenTable(d, QStringLiteral("Albums"), QStringLiteral("Main"));
            albums->Seek(QStringLiteral("="), {albumMedia, albumItem});
            if (albumTitle.isEmpty()) {
                if (removeAlbum && !albums->NoMatch())
                    albums->Delete();
            } else {
                if (albums->NoMatch()) {
                    albums->AddNew();
                    albums->SetValue(QStringLiteral("Media"), albumMedia);
                    albums->SetValue(QStringLiteral("ItemNumber"), albumItem);
                } else {
                    albums->Edit();
                }
                albums->SetValue(QStringLiteral("AlbumTitle"), albumTitle);
                albums->Update();
            }

            // 22. The deck or the collection, inside the transaction: a collection that does not
            // take the song undoes the whole save.
            if (collection != 0) {
                d.RemoveSongFromDeck(number);
                if (!d.AddSongToCollection(number, collection, false, &problems))
                    stop = SaveStop::CollectionFull;
            } else {
                d.RemoveSongFromCollections(number, &problems);
                d.AddSongToDeck(number, category, false);
            }
        }
        if (stop == SaveStop::None)
            transaction.Commit();
        else if (songs->GetEditMode() != jet::EditMode::None)
            songs->CancelUpdate();
    } catch (const vbrt::VbError& error) {
        stop = SaveStop::DatabaseFailure;
        errorNumber = error.number();
    }

    if (stop != SaveStop::None) {
        // Rolled back (the transaction is gone): history, then the message or report.
        writeHistory(adding, values, 0);
        const QString refusal =
            ReportRolledBack(d, busy, stop == SaveStop::DatabaseFailure, errorNumber, problems, kSaveContext);
        if (stop == SaveStop::OtherCategory) {
            result.FocusOn = Focus::Collection;
            result.Message = QStringLiteral("The collection that you have specified is for a different category.");
            ui::MsgBox(result.Message, ui::vbOKOnly | ui::vbExclamation);
        } else if (stop == SaveStop::CollectionMissing) {
            // Deleted since the card listed it: said, where a silent refusal left the user guessing.
            result.FocusOn = Focus::Collection;
            result.Message = QString::fromLatin1(kCollectionGoneText);
            ui::MsgBox(result.Message, ui::vbOKOnly | ui::vbExclamation);
        } else if (stop == SaveStop::CollectionFull) {
            result.FocusOn = Focus::Collection;
            result.Message = refusal;
        }
        result.Stop = stop;
        result.NewRow = adding;
        return result;
    }

    // The song is saved: from here the result is True.
    result.Result = true;
    result.NewRow = adding;
    result.SongNumber = number;
    values.SavedSongNumber = number;
    EndCommittedSave(
        result,
        [&] {
            return FinishCommitted(
                d, busy, problems, false, category, values.OriginalCategory, [&] { SetCartDetails(values); },
                kAfterCommitContext);
        },
        [&] { writeHistory(adding, values, 1); },
        // A new song blanks the card for the next one.
        [&] {
            if (d.ItemsClearAfterNew == 0 || !adding || closeAfterSaveNew)
                return false;
            values = BlankCard(lists);
            return true;
        });
    return result;
}

bool SongCardData::Delete(const SongCardValues& values) const
{
    return DeleteItem(m_database, false, values.SongNumber);
}

void SongCardData::ReadCartTimes(SongCardValues& values) const
{
    CardValues::ReadCartTimes(values, hitSong);
}

void SongCardData::GetCartDetails(SongCardValues& values, bool forceRead, bool isLoading,
                                  const SongCardLists& lists) const
{
    if (!ItemCardCart::HasPrimarySystem())
        return;
    GeneralFunctions::DebugLog(QStringLiteral("Begin GetCartDetails"), -1);
    GeneralFunctions::DebugLog(QStringLiteral("Get Cart Details - Force Read ") +
                                   (forceRead ? QStringLiteral("True") : QStringLiteral("False")),
                               -1);
    if (isLoading)
        return;
    const ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, hitSong, true);
    if (!cart.Exists())
        return;
    const clsHardDiskItem& item = *cart.Item;
    auto take = [&](const QString& label, QString& box, const QString& value) {
        if (!forceRead && !box.trimmed().isEmpty())
            return;
        GeneralFunctions::DebugLog(QStringLiteral("Reading ") + label + QStringLiteral(" - ") + value, -1);
        box = value;
    };
    const bool titleEmpty = forceRead || values.Title.trimmed().isEmpty();
    take(QStringLiteral("Item Title"), values.Title, item.ItemTitle);
    if (titleEmpty)
        values.TitleFromCart = true;
    for (int16_t i = 1; i <= 3; ++i)
        take(QStringLiteral("Artist %1").arg(i), values.Artists[size_t(i - 1)], item.ArtistName(i));
    if (values.Year.trimmed().isEmpty()) {
        GeneralFunctions::DebugLog(QStringLiteral("Reading Year - ") + QString::number(item.Year), -1);
        values.Year = item.Year > 0 ? QString::number(item.Year) : QString();
    }
    if (item.ContentTypeNumber == 1 && item.CategoryNumber > 0) {
        GeneralFunctions::DebugLog(QStringLiteral("Reading Category - ") + QString::number(item.CategoryNumber), -1);
        values.Category = Holds(lists.Categories, item.CategoryNumber) ? int32_t(item.CategoryNumber) : NoChoice;
    }
    GeneralFunctions::DebugLog(QStringLiteral("Reading End Type - ") + QString::number(int32_t(item.EndType)), -1);
    if (EndingTypeIndex(int32_t(item.EndType)) >= 0)
        values.EndingType = int32_t(item.EndType);
    if (db().ItemsUsePlayoutSystemCopyright != 0) {
        take(QStringLiteral("Music Title"), values.MusicTitle, item.CopyrightMusicTitle);
        take(QStringLiteral("Record Label"), values.RecordLabel, item.CopyrightRecordLabel);
        take(QStringLiteral("Record Number"), values.RecordingNumber, item.CopyrightRecordNumber);
        take(QStringLiteral("Composer"), values.Composer, item.CopyrightComposer);
        take(QStringLiteral("Performer"), values.Performer, item.CopyrightPerformer);
        take(QStringLiteral("Publisher"), values.Publisher, item.CopyrightPublisher);
    }
    take(QStringLiteral("Web Notes"), values.WebNotes, item.WebNotes);
    if (forceRead || NotesPlainText(values.NotesRtf).trimmed().isEmpty()) {
        GeneralFunctions::DebugLog(QStringLiteral("Reading Notes - ") + item.NotesRTF, -1);
        values.NotesRtf = item.NotesRTF;
    }
    GeneralFunctions::DebugLog(QStringLiteral("End GetCartDetails"), -1);
}

void SongCardData::SetCartDetails(const SongCardValues& values) const
{
    clsSVDatabase& d = db();
    const bool updateDetails = d.ItemsUpdatePlayoutOnSave != 0;
    const bool updateCategory = d.ItemsUpdatePlayoutCatOnSave != 0;
    if (!ItemCardCart::HasPrimarySystem() || (!updateDetails && !updateCategory) ||
        values.HDReference.trimmed().isEmpty())
        return;
    ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, hitSong, true);
    if (!cart.Exists())
        return;
    clsHardDiskItem& item = *cart.Item;
    if (updateDetails) {
        item.EndType = static_cast<enHDEND>(values.EndingType);
        // Empty web notes leave the cart's, as empty notes do.
        if (!values.WebNotes.trimmed().isEmpty())
            item.WebNotes = values.WebNotes.trimmed();
        if (!NotesPlainText(values.NotesRtf).trimmed().isEmpty())
            item.NotesRTF = values.NotesRtf;
    }
    if (updateCategory) {
        item.ContentTypeNumber = 1;
        item.CategoryNumber = uint8_t(GeneralFunctions::ClampLong(values.Category, 0, 255));
    }
    if (d.ItemsUsePlayoutSystemCopyright != 0) {
        item.CopyrightMusicTitle = values.MusicTitle.trimmed();
        item.CopyrightRecordLabel = values.RecordLabel.trimmed();
        item.CopyrightRecordNumber = values.RecordingNumber.trimmed();
        item.CopyrightComposer = values.Composer.trimmed();
        item.CopyrightPerformer = values.Performer.trimmed();
        item.CopyrightPublisher = values.Publisher.trimmed();
        item.CopyrightCode = QStringLiteral("D");
    }
    ItemCardCart::SaveCart(values.HDReference, cart.Item, hitSong);
}

QString SongCardData::StampName()
{
    return CardValues::StampName();
}

QString SongCardData::NotesPlainText(const QString& notes)
{
    return CardValues::NotesPlainText(notes);
}

} // namespace SongCard
