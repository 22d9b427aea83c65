/*
 * Reads, checks and saves the song part of an item card, and exchanges its values with the item's
 * cart in the playout system. A song row holds numbers for its title and artists, so reading looks
 * the names up in their own tables and saving finds or adds the names there. The album title
 * belongs to the pair of media and item number, in a table of its own. On a save, askBeforeSave
 * fills the KindSave with that pair, the title and the answer about removal, and afterRowWritten
 * acts on it. Style ticks are read, checked and written only through the entries of the styles
 * list.
 */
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

// The name of the row whose number field holds the number; empty when there is none.
QString nameByNumber(clsSVDatabase& database, const QString& table, const QString& nameField, const QVariant& number)
{
    // A null number ends here without opening the table. A 0, which writeKindColumns stores for an
    // empty artist box, is not null and goes through the search below.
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
        // The new row's number comes from the table, as the code never sets it. It has to be read
        // before Update, because in Jet the added row is not the current one afterwards.
        const int32_t number = WholeOr(rows->Value(numberField), 0);
        rows->Update();
        return number;
    }
    // This comparison does heed letter case. With "abba" stored and "ABBA" on the card, the search
    // finds the row and its name becomes "ABBA", which then shows on every song that holds this
    // number.
    if (rows->Value(nameField).toString() != name) {
        rows->Edit();
        rows->SetValue(nameField, name);
        rows->Update();
    }
    return WholeOr(rows->Value(numberField), 0);
}

QString artistsJoined(const std::array<QString, 3>& artists)
{
    // Blank entries are skipped so that no separator stands alone: "A", "" and "B" give "A / B",
    // and three blanks give an empty text, which readKindColumns tests for.
    QStringList names;
    for (const QString& artist : artists)
        if (!artist.trimmed().isEmpty())
            names << artist;
    return names.join(QStringLiteral(" / "));
}

} // namespace

SongCardData::SongCardData(clsSVDatabase* database) : ItemCardData(ItemKind::Songs(), database)
{
}

SongCardLists SongCardData::ReadLists() const
{
    SongCardLists lists;
    ReadSharedLists(lists);
    clsSVDatabase& d = db();
    // Numbers without a name are left out, so a style's position in the list can differ from its
    // number. The number travels as ItemData, and the other methods find the tick at ItemData - 1.
    for (int16_t n = 1; n <= 64; ++n) {
        const QString style = d.StyleName(n);
        if (!style.trimmed().isEmpty())
            lists.Styles.push_back({style, n});
    }
    return lists;
}

QString SongCardData::AlbumTitleOf(int32_t media, int32_t itemNumber) const
{
    jet::RecordsetPtr albums = OpenTable(db(), QStringLiteral("Albums"), QStringLiteral("Main"));
    // The values must stand in the order of the index fields, media first and then item number.
    // afterRowWritten searches by the same pair.
    albums->Seek(QStringLiteral("="), {media, itemNumber});
    if (albums->NoMatch())
        return QString();
    return TextOf(albums->Value(QStringLiteral("AlbumTitle")), QString());
}

SongCardValues SongCardData::BlankCard(const SongCardLists& lists) const
{
    SongCardValues values = ItemCardData::BlankCard(lists);
    // The setting only prefills the year of a new card; with it off, the year stays as the shared
    // blank card has it.
    if (db().ItemsNewSetYearToCurrent != 0)
        values.Year = QString::number(vbrt::CurrentDateTime().date().year());
    return values;
}

std::vector<std::pair<const char*, QString SongCardValues::*>> SongCardData::CopyrightColumns()
{
    return {{"MusicTitle", &SongCardValues::MusicTitle},
            {"Performer", &SongCardValues::Performer},
            {"RecordingNumber", &SongCardValues::RecordingNumber},
            {"RecordLabel", &SongCardValues::RecordLabel},
            {"Composer", &SongCardValues::Composer},
            {"Publisher", &SongCardValues::Publisher},
            {"Promoter", &SongCardValues::Promoter}};
}

// The album, the title and artists (with the card's rules for an empty music title and performer),
// the year, the other artists, the separation override and the styles.
void SongCardData::readKindColumns(const jet::Recordset& row, const SongCardLists& lists, SongCardValues& v) const
{
    clsSVDatabase& d = db();
    auto field = [&](const QString& name) { return row.Value(name); };
    // Media and ItemNumber are taken from the card and not from the row, so they must be filled
    // before this method runs. The same holds for MusicTitle and Performer, which are tested for
    // blank below.
    if (v.Media != NoChoice)
        v.AlbumTitle = AlbumTitleOf(v.Media, WholeValue(v.ItemNumber));
    v.Title = nameByNumber(d, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"),
                           field(QStringLiteral("TitleNumber")));
    if (!v.Title.isEmpty() && v.MusicTitle.trimmed().isEmpty())
        v.MusicTitle = v.Title;
    for (int i = 0; i < 3; ++i)
        v.Artists[size_t(i)] = nameByNumber(d, QStringLiteral("Artists"), QStringLiteral("ArtistName"),
                                            field(QStringLiteral("ArtistNumber%1").arg(i + 1)));
    // The performer falls back to the joined artists, for example "A / B", so this has to follow
    // the loop that looks the artists up.
    if (!artistsJoined(v.Artists).isEmpty() && v.Performer.trimmed().isEmpty())
        v.Performer = artistsJoined(v.Artists);
    v.Year = NumberText(field(QStringLiteral("Year")), true);
    v.OtherArtists = TextOf(field(QStringLiteral("OtherArtists")), v.OtherArtists);

    // The column holds minutes, with 0 for no override, as writeKindColumns stores it. Null counts
    // as 0 too, and the card then keeps the override it came with.
    const int32_t separation = WholeOr(field(QStringLiteral("SeparationOverride")), 0);
    if (separation > 0) {
        v.SeparationOverride = true;
        v.SeparationOverrideHours = SeparationHoursText(separation);
    }
    // Styles tick only entries of the list; any tick chooses "has styles".
    const StylesChoice stored = StylesFromStored(field(QStringLiteral("Styles")));
    for (const ListEntry& style : lists.Styles) {
        // The range test keeps the index inside the 64 ticks: style 1 is at index 0 and style 64
        // at index 63. A stored style that has no entry in the list gets no tick on the card.
        if (style.ItemData >= 1 && style.ItemData <= 64 && stored.Ticked[size_t(style.ItemData - 1)]) {
            v.Styles.Ticked[size_t(style.ItemData - 1)] = true;
            v.Styles.HasStyles = true;
        }
    }
}

// The first artist and the styles.
bool SongCardData::checkKindEntries(const SongCardValues& values, const SongCardLists& lists, SaveResult& result) const
{
    if (values.Artists[0].trimmed().isEmpty()) {
        Refuse(result, SaveStop::CheckFailed, Focus::Artist1, kind().EnterText(QStringLiteral("primary Artist")),
               ui::vbInformation);
        return false;
    }
    // Only ticks of listed styles count, so a tick for a number outside the list does not satisfy
    // the check. Ticks are not looked at when HasStyles is off.
    bool anyStyle = false;
    for (const ListEntry& style : lists.Styles)
        if (style.ItemData >= 1 && style.ItemData <= 64 && values.Styles.Ticked[size_t(style.ItemData - 1)])
            anyStyle = true;
    if (values.Styles.HasStyles && !anyStyle) {
        Refuse(result, SaveStop::CheckFailed, Focus::Styles, QStringLiteral("You have not selected any Styles to use"),
               ui::vbExclamation);
        return false;
    }
    return true;
}

// The album question comes before the transaction, so no box waits while it is open.
bool SongCardData::askBeforeSave(const SongCardValues& values, bool onlyPlayoutItems, KindSave& album,
                                 SaveResult& result) const
{
    // A save for playout items only uses the pair 0 and 0 as the album's key, whatever media and
    // item number the card shows.
    album.AlbumMedia = onlyPlayoutItems ? 0 : values.Media;
    album.AlbumItem = onlyPlayoutItems ? 0 : WholeValue(values.ItemNumber);
    album.AlbumTitle = values.AlbumTitle.trimmed();
    bool albumStored = false;
    try {
        jet::RecordsetPtr albums = OpenTable(db(), QStringLiteral("Albums"), QStringLiteral("Main"));
        albums->Seek(QStringLiteral("="), {album.AlbumMedia, album.AlbumItem});
        albumStored = !albums->NoMatch();
    } catch (const vbrt::VbError& error) {
        // A database error in the lookup becomes the save's result here, before any question is
        // shown.
        return SaveFailed(error.number(), result);
    }
    // The question appears only when there is a stored album to lose. Answering No does not stop
    // the save: the method still returns true, and afterRowWritten leaves the album as it is.
    if (album.AlbumTitle.isEmpty() && albumStored)
        album.RemoveAlbum = ui::MsgBox(QStringLiteral("You have cleared the Album Title - Do you want to remove this "
                                                      "album title from the system?"),
                                       ui::vbYesNo | ui::vbQuestion) == ui::vbYes;
    return true;
}

// The title and artists (looked up, added when new), the other artists, the year, the reference,
// the separation override and the styles of the list.
void SongCardData::writeKindColumns(jet::Recordset& row, const SongCardValues& values, const SongCardLists& lists) const
{
    clsSVDatabase& d = db();
    // The row must already be in AddNew or Edit, and its Update is left to the caller.
    auto set = [&](const char* name, const QVariant& value) { row.SetValue(QString::fromLatin1(name), value); };
    set("TitleNumber",
        findOrAddName(d, QStringLiteral("SongTitles"), QStringLiteral("ItemTitle"), QStringLiteral("ItemTitle"),
                      QStringLiteral("TitleNumber"), values.Title.trimmed()));
    for (int i = 0; i < 3; ++i) {
        const QString artist = values.Artists[size_t(i)].trimmed();
        // An empty box stores 0 without a lookup, so no artist with an empty name is added. The
        // name is trimmed first, so " Abba " and "Abba" lead to the same row.
        const int32_t artistNumber =
            artist.isEmpty() ? 0
                             : findOrAddName(d, QStringLiteral("Artists"), QStringLiteral("ArtistName"),
                                             QStringLiteral("ArtistName"), QStringLiteral("ArtistNumber"), artist);
        row.SetValue(QStringLiteral("ArtistNumber%1").arg(i + 1), artistNumber);
    }
    set("OtherArtists", values.OtherArtists);
    set("Year", int32_t(ShortValue(values.Year)));
    set("HDReference", values.HDReference);
    set("SeparationOverride", values.SeparationOverride ? SeparationMinutes(values.SeparationOverrideHours) : 0);
    // The ticks are gathered afresh from the list, so a tick for a style that is no longer listed
    // is not carried into the stored value.
    StylesChoice styles;
    styles.HasStyles = values.Styles.HasStyles;
    for (const ListEntry& style : lists.Styles)
        if (style.ItemData >= 1 && style.ItemData <= 64)
            styles.Ticked[size_t(style.ItemData - 1)] = values.Styles.Ticked[size_t(style.ItemData - 1)];
    set("Styles", StylesToStored(styles));
}

// The album of the media and item number: written, or removed when its title was cleared and the
// question said so.
void SongCardData::afterRowWritten(const KindSave& album) const
{
    jet::RecordsetPtr albums = OpenTable(db(), QStringLiteral("Albums"), QStringLiteral("Main"));
    // The album is searched for again, so whether to add, edit or delete depends on the table as
    // it is now and not on what askBeforeSave found.
    albums->Seek(QStringLiteral("="), {album.AlbumMedia, album.AlbumItem});
    if (album.AlbumTitle.isEmpty()) {
        // Delete needs a current row, hence the test of the search as well as of the answer. An
        // empty title never adds an album.
        if (album.RemoveAlbum && !albums->NoMatch())
            albums->Delete();
        return;
    }
    if (albums->NoMatch()) {
        // Only a new row needs its key set; an existing one was found by these same two values.
        albums->AddNew();
        albums->SetValue(QStringLiteral("Media"), album.AlbumMedia);
        albums->SetValue(QStringLiteral("ItemNumber"), album.AlbumItem);
    } else {
        albums->Edit();
    }
    albums->SetValue(QStringLiteral("AlbumTitle"), album.AlbumTitle);
    albums->Update();
}

void SongCardData::ReadCartTimes(SongCardValues& values) const
{
    // The qualifier is needed: inside the class the plain name finds this member, which does not
    // take the cart type.
    CardValues::ReadCartTimes(values, kind().CartType);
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
    // While a card is loading, its stored values stand and nothing is taken from the cart.
    if (isLoading)
        return;
    const ItemCardCart::CartLookup cart = ItemCardCart::LookUpCart(values.HDReference, kind().CartType, true);
    if (!cart.Exists())
        return;
    // This reference points into the lookup result, so cart has to stay in scope for as long as
    // item is used.
    const clsHardDiskItem& item = *cart.Item;
    // A box with text is kept unless the read is forced. A forced read replaces it even with an
    // empty cart value.
    auto take = [&](const QString& label, QString& box, const QString& value) {
        if (!forceRead && !box.trimmed().isEmpty())
            return;
        GeneralFunctions::DebugLog(QStringLiteral("Reading ") + label + QStringLiteral(" - ") + value, -1);
        box = value;
    };
    // This is worked out before the title is taken; asked afterwards, the box would already hold
    // the cart's title and the flag would be missed.
    const bool titleEmpty = forceRead || values.Title.trimmed().isEmpty();
    take(QStringLiteral("Item Title"), values.Title, item.ItemTitle);
    if (titleEmpty)
        values.TitleFromCart = true;
    for (int16_t i = 1; i <= 3; ++i)
        take(QStringLiteral("Artist %1").arg(i), values.Artists[size_t(i - 1)], item.ArtistName(i));
    if (values.Year.trimmed().isEmpty()) {
        GeneralFunctions::DebugLog(QStringLiteral("Reading Year - ") + QString::number(item.Year), -1);
        // A cart year of 0 leaves the box empty instead of showing "0".
        values.Year = item.Year > 0 ? QString::number(item.Year) : QString();
    }
    // The category counts only with content type 1, the type SetCartDetails writes beside it. A
    // number the list does not hold, say 7 with no entry 7, becomes NoChoice so that the card
    // never points at a missing entry.
    if (item.ContentTypeNumber == 1 && item.CategoryNumber > 0) {
        GeneralFunctions::DebugLog(QStringLiteral("Reading Category - ") + QString::number(item.CategoryNumber), -1);
        values.Category = Holds(lists.Categories, item.CategoryNumber) ? int32_t(item.CategoryNumber) : NoChoice;
    }
    GeneralFunctions::DebugLog(QStringLiteral("Reading End Type - ") + QString::number(int32_t(item.EndType)), -1);
    // An end type without an index among the card's ending types is ignored, and the card keeps
    // the one it has.
    if (EndingTypeIndex(int32_t(item.EndType)) >= 0)
        values.EndingType = int32_t(item.EndType);
    if (db().ItemsUsePlayoutSystemCopyright != 0) {
        for (const CartCopyrightText& text : CartCopyright())
            take(QString::fromLatin1(text.Name), values.*text.Box, item.*text.Member);
    }
    take(QStringLiteral("Web Notes"), values.WebNotes, item.WebNotes);
    // Emptiness is judged on the plain text, because RTF without any visible words still contains
    // markup and would look filled.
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
    // The two settings work independently: either one is enough to ask for the write, and the
    // callback then changes only the fields its own setting covers.
    WriteCart(values, updateDetails || updateCategory, [&](clsHardDiskItem& item) {
        if (updateDetails) {
            item.EndType = static_cast<enHDEND>(values.EndingType);
            WriteCartNotes(values, item);
        }
        if (updateCategory) {
            item.ContentTypeNumber = 1;
            // The cart's category is one byte. Without the limit 300 would wrap to 44 and -1 to
            // 255; with it they become 255 and 0, and GetCartDetails ignores a 0.
            item.CategoryNumber = uint8_t(GeneralFunctions::ClampLong(values.Category, 0, 255));
        }
    });
}

QString SongCardData::StampName()
{
    return CardValues::StampName();
}

QString SongCardData::NotesPlainText(const QString& notes)
{
    // Without the qualifier this would call itself without end.
    return CardValues::NotesPlainText(notes);
}

} // namespace SongCard
