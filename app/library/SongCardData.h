#pragma once
// The song card's data: every value the card shows and edits as one plain value (SongCardValues),
// the lookup lists the card chooses in (SongCardLists), and the operations over the station
// database and the primary playout system that the card window calls: the load of a song, the
// save with its checks, the delete, and the mapping between the card and the song's playout cart.
// None of it touches a widget: the window copies SongCardValues into its controls and back, and
// shows the focus and messages the operations name. Boxes (questions, refusals, reports) go
// through the ui seam.

#include "app/library/CardValues.h"
#include "app/library/ItemCardCart.h"
#include "app/library/ItemCardData.h"
#include "app/library/ItemCardEncodings.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class clsSVDatabase;
class clsHardDiskItem;

namespace SongCard {

using ItemCardEncodings::CharacteristicChoice;
using ItemCardEncodings::DayHours;
using ItemCardEncodings::StylesChoice;

using CardValues::CharacteristicList;
using CardValues::ListEntry;
using CardValues::NoChoice;

// The lists the card fills once when it opens, in list order.
struct SongCardLists {
    std::vector<ListEntry> Media;                      // "<Not Used>" (0), then each named medium 1..32
    std::vector<ListEntry> Categories;                 // each named song category 1..32 (no blank entry)
    std::vector<ListEntry> Types;                      // "<No Specific Type>" (0), then each named song type 1..32
    std::vector<ListEntry> Genders;                    // " " (0), then each named gender 1..32
    std::array<CharacteristicList, 5> Characteristics; // [n - 1] characteristic n
    std::vector<ListEntry> Styles;                     // each named style 1..64, ItemData its number
    std::vector<ListEntry> EndTypes;                   // " ", "Ends", "Fades", "Sustain", "SlowFade": 0, 1, 2, 4, 8
};

// Every value of the card, in the card's terms: texts as the boxes show them, list choices as the
// ItemData of the chosen entry (NoChoice for none), characteristics as list indexes. The columns the
// link card shares (characteristics, hours, dates, ending type, stamps) are CardValues's.
struct SongCardValues : CardValues::SharedColumns {
    // ---- What the card keeps about the song it shows
    int32_t CurrentSongNumber = 0; // ItemNumber of the song loaded; 0 on a blank card
    int32_t OriginalCategory = -1; // Category of the song as loaded; -1 on a blank card
    bool TitleFromCart = false;    // the descriptive texts were last filled from the cart
    // The number this card last saved the song under (0: not saved since it was shown). A later
    // save under that number edits the row the card wrote, though it is not CurrentSongNumber.
    int32_t SavedSongNumber = 0;
    // The card as it showed the row it read (or last saved), beside Stored: what the user changed
    // is what differs from it. None on a blank card.
    std::shared_ptr<const SongCardValues> AsRead;

    // ---- The General tab
    QString SongNumber;             // the number box (empty on a blank card)
    int32_t Media = 0;              // medium (0 "<Not Used>")
    QString ItemNumber;             // media item number box
    QString TrackNumber;            // media track number box
    QString AlbumTitle;             // the album of Media and ItemNumber (the Albums row, not a Songs field)
    QString Title;                  // song title box
    std::array<QString, 3> Artists; // artist boxes 1..3
    QString OtherArtists;
    QString Year;                // year box (empty, or the current year on a new card when the setting says)
    QString HDReference;         // the playout cart reference box
    QString BPM;                 // empty when not known
    int32_t Category = NoChoice; // song category
    int32_t Gender = 0;
    int32_t Type = 0;
    bool SeparationOverride = false; // the override box is ticked
    QString SeparationOverrideHours; // its hours text, a full stop before a fraction ("1.5")
    QString OtherLocations;
    QString NotesRtf; // the notes box's rich text (plain text is taken as it stands)
    QString WebNotes;
    int32_t Collection = 0; // 0 "<Not in a Song Collection>", else a CollectionNumber

    // ---- Styles and throw
    StylesChoice Styles; // ticked styles and "has styles" / "has no styles"
    QString Throw = QStringLiteral("100");

    // ---- Copyright texts (pick-list boxes)
    QString MusicTitle, Performer, RecordingNumber, RecordLabel, Composer, Publisher, Promoter;

    // ---- Lengths and markers, as time texts "hh:mm:ss.hh"
    QString Length = QStringLiteral("00:00:00.00");
    QString IntroStart = QStringLiteral("00:00:00.00");
    QString IntroEnd = QStringLiteral("00:00:00.00");
    QString Extro = QStringLiteral("00:00:00.00");
    bool TimesEditable = true; // false while they show an existing cart's times
};

// The controls a refused save gives the focus to.
enum class Focus {
    None,
    Category,
    SongNumber,
    Type,
    Media,
    ItemNumber,
    TrackNumber,
    Title,
    Artist1,
    Styles,
    Collection,
};

// How a save ended (the link card's stops are the same).
using SaveStop = ItemCard::SaveStop;

struct SaveResult : ItemCard::SaveOutcome<Focus> {
    int32_t SongNumber = 0; // the number saved under (NewRow: a new Songs row, history 31, else 32)
};

// The card's data layer over one open station database (the program's when none is given) and
// the program's primary playout system (State().PrimaryPlayoutSystem, PrimaryAudioFlags). The
// steps it shares with the link card are ItemCardData's; the album, artists, hours of separation
// and styles are its own.
//
// CollectionsOf, Load, Save and Delete are ItemCardData's. Loading runs the title and artist rules
// of the card as on typing (an empty music title takes the title, an empty performer the artists
// joined by " / "), before the stored copyright texts. The song's save asks the album question
// after the number question, writes its title, artists and album in its transaction and checks
// the collection there; "<Not Used>" media is taken where the station allows only playout items;
// its history entries are 31 added, 32 edited and 33 deleted (clsSVDatabase::DeleteSong).
class SongCardData : public ItemCard::ItemCardData<SongCardData, SongCardValues, SongCardLists, SaveResult> {
    friend ItemCardData;

public:
    explicit SongCardData(clsSVDatabase* database = nullptr);

    // The lookup lists of the open database and the program's characteristic names.
    SongCardLists ReadLists() const;
    // The album title stored for a medium and media item number; empty when none.
    QString AlbumTitleOf(int32_t media, int32_t itemNumber) const;

    // The blank card: year per ItemsNewSetYearToCurrent, throw "100", every hour allowed, the
    // pickers today and a year on (unticked), zero times, no styles, first category (of lists),
    // "<Not in a Song Collection>", numbers 0 and -1.
    SongCardValues BlankCard(const SongCardLists& lists) const;

    // ---- The playout cart (the primary playout system; nothing without one)
    // The cart's lengths and markers into the time boxes (disabled) when the cart exists; else
    // the boxes stay as they are and editable. A playout failure is reported once.
    void ReadCartTimes(SongCardValues& values) const;
    // Fills the card's descriptive boxes from the cart of HDReference: only empty boxes unless
    // forceRead (then every box it fills is replaced; the year only when empty, the promoter never,
    // the copyright boxes only with ItemsUsePlayoutSystemCopyright); category and end type follow
    // the cart. Nothing changes while isLoading, without a cart, or when reading it failed
    // (reported once). TitleFromCart is set when the title was filled. This is the mapping alone:
    // the window runs its title and artist change rules for the boxes that changed, as filling
    // its controls does.
    void GetCartDetails(SongCardValues& values, bool forceRead, bool isLoading, const SongCardLists& lists) const;
    // Writes the card's end type, notes, category and copyright texts into the cart after a save,
    // as the station's settings say. A refusal by the playout system is reported.
    void SetCartDetails(const SongCardValues& values) const;

    // The name a save stamps: the logged-in user's full name, else the login name.
    static QString StampName();
    // The plain text of a notes value (rich text read, plain text as it stands).
    static QString NotesPlainText(const QString& notes);

private:
    // ---- What ItemCardData asks of the song card
    static constexpr ItemCard::NumberFields<SongCardValues, SaveResult> kNumber{
        &SongCardValues::SongNumber, &SongCardValues::CurrentSongNumber, &SongCardValues::SavedSongNumber,
        &SaveResult::SongNumber, Focus::SongNumber};
    static constexpr ItemCard::SaveRules kRules{.ChecksMediaAlways = false, .CollectionCheckedInSave = true};
    // The album the save writes, asked about before its transaction.
    struct KindSave {
        int32_t AlbumMedia = 0;
        int32_t AlbumItem = 0;
        QString AlbumTitle;
        bool RemoveAlbum = false;
    };
    static std::vector<std::pair<const char*, QString SongCardValues::*>> CopyrightColumns();
    void readKindColumns(const jet::Recordset& row, const SongCardLists& lists, SongCardValues& v) const;
    bool checkKindEntries(const SongCardValues& values, const SongCardLists& lists, SaveResult& result) const;
    bool askBeforeSave(const SongCardValues& values, bool onlyPlayoutItems, KindSave& album, SaveResult& result) const;
    void writeKindColumns(jet::Recordset& row, const SongCardValues& values, const SongCardLists& lists) const;
    void afterRowWritten(const KindSave& album) const;
};

} // namespace SongCard
