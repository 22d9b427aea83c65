#pragma once
// The link card's data: every value the card shows and edits as one plain value (LinkCardValues),
// the lookup lists the card chooses in (LinkCardLists), and the operations over the station
// database and the primary playout system that the card window calls: the load of a link, the
// save with its checks, the delete, and the mapping between the card and the link's playout cart.
// None of it touches a widget; boxes (questions, refusals, reports) go through the ui seam. The
// pieces it shares with the song card are CardValues's and ItemCardCart's.

#include "app/library/CardValues.h"
#include "app/library/ItemCardCart.h"
#include "app/library/ItemCardData.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class clsSVDatabase;

namespace LinkCard {

using CardValues::CharacteristicList;
using CardValues::ListEntry;
using CardValues::NoChoice;

// The lists the card fills once when it opens, in list order.
struct LinkCardLists {
    std::vector<ListEntry> Media;      // "<Not Used>" (0), then each described row of table Media
    std::vector<ListEntry> Categories; // each named link category 1..32 (no blank entry)
    std::vector<ListEntry> Types;      // "<No Specific Type>" (0), then each named link type 1..32
    std::vector<ListEntry> Genders;    // " " (0), then each named gender 1..32
    std::vector<ListEntry> Follow;     // the song types (or song categories) 1..32 a link may precede
    CardValues::CharacteristicLists Characteristics;
    std::vector<ListEntry> EndTypes; // " ", "Ends", "Fades", "Sustain", "SlowFade": 0, 1, 2, 4, 8
    bool FollowSongTypes = false;    // Follow holds song types (else song categories)
};

// Every value of the card, in the card's terms: texts as the boxes show them, list choices as the
// ItemData of the chosen entry (NoChoice for none), characteristics as list indexes.
struct LinkCardValues : CardValues::SharedColumns {
    // ---- What the card keeps about the link it shows
    int32_t CurrentLinkNumber = 0; // ItemNumber of the link loaded; 0 on a blank card
    int32_t OriginalCategory = -1; // Category of the link as loaded; -1 on a blank card
    bool TitleFromCart = false;    // the title was last filled from the cart
    // The number this card last saved the link under (0: not saved since it was shown).
    int32_t SavedLinkNumber = 0;
    // The card as it showed the row it read (or last saved), beside Stored: what the user changed
    // is what differs from it. None on a blank card.
    std::shared_ptr<const LinkCardValues> AsRead;

    // ---- The General tab
    QString LinkNumber;
    int32_t Media = 0; // 0 "<Not Used>"
    QString ItemNumber;
    QString TrackNumber;
    QString Title;
    QString OtherInformation;
    QString HDReference;
    bool ScriptOnly = false; // a text item (optText): no cart, its reference saved empty
    QString BPM;
    int32_t Category = NoChoice;
    int32_t Gender = 0;
    int32_t Type = 0;
    bool Sweeper = false;
    bool FollowChosen = false;      // optFollow (else optNoFollow)
    std::array<bool, 32> Follows{}; // [p - 1] the entry carrying p is selected
    int32_t Collection = 0;         // 0 "<Not in a Link Collection>", else a CollectionNumber
    QString OtherLocations;
    QString NotesRtf;
    QString WebNotes;
    QString Throw = QStringLiteral("100");

    // ---- Copyright texts (pick-list boxes)
    QString MusicTitle, ProductTitle, Performer, RecordingNumber, RecordLabel, Composer, Publisher, Promoter;

    // ---- Lengths and markers, as time texts "hh:mm:ss.hh"
    QString Length = QStringLiteral("00:00:00.00");
    QString IntroStart = QStringLiteral("00:00:00.00");
    QString IntroEnd = QStringLiteral("00:00:00.00");
    QString Extro = QStringLiteral("00:00:00.00");
    bool TimesEditable = true; // false while they show an existing cart's times
};

// The controls a refused save gives the focus to.
enum class Focus { None, Category, LinkNumber, Type, Media, ItemNumber, TrackNumber, Title, Follow, Collection };

// How a save ended (the song card's stops are the same).
using SaveStop = ItemCard::SaveStop;

struct SaveResult : ItemCard::SaveOutcome<Focus> {
    int32_t LinkNumber = 0; // the number saved under (NewRow: a new Links row, history 41, else 42)
};

// The follow text of the selected entries: 32 blanks with "Y" at each, or "" when not chosen.
QString FollowToStored(bool chosen, const std::array<bool, 32>& follows);

// The card's data layer over one open station database (the program's when none is given) and
// the program's primary playout system. The steps it shares with the song card are
// ItemCardData's; the other information, the follow rule, the sweeper tick and script-only links
// are its own.
//
// CollectionsOf, BlankCard, Load, Save and Delete are ItemCardData's. The link's save checks the
// collection before its transaction and has no question of its own; its history entries are 41
// added, 42 edited and 43 deleted (clsSVDatabase::DeleteLink); a script-only link is saved with
// an empty reference and writes nothing to a cart.
class LinkCardData : public ItemCard::ItemCardData<LinkCardData, LinkCardValues, LinkCardLists, SaveResult> {
    friend ItemCardData;

public:
    explicit LinkCardData(clsSVDatabase* database = nullptr);

    LinkCardLists ReadLists() const;

    // ---- The playout cart (a link item of the primary playout system)
    // The cart's lengths and markers into the time boxes (disabled) when the cart exists.
    void ReadCartTimes(LinkCardValues& values) const;
    // Fills the card's empty text boxes from the cart (forceRead: the copied ones emptied first,
    // only once the cart is found; the promoter and the product title are never emptied, the
    // copyright boxes only with ItemsUsePlayoutSystemCopyright). Nothing while isLoading or
    // without a cart. TitleFromCart is set when the title was filled.
    void GetCartDetails(LinkCardValues& values, bool forceRead, bool isLoading) const;
    // Writes the end type, copyright texts, web notes and notes into the cart after a save, as the
    // station's settings say; empty notes and empty web notes keep the cart's. A refusal by the
    // playout system is reported.
    void SetCartDetails(const LinkCardValues& values) const;

private:
    // ---- What ItemCardData asks of the link card
    static constexpr ItemCard::NumberFields<LinkCardValues, SaveResult> kNumber{
        &LinkCardValues::LinkNumber, &LinkCardValues::CurrentLinkNumber, &LinkCardValues::SavedLinkNumber,
        &SaveResult::LinkNumber, Focus::LinkNumber};
    static constexpr ItemCard::SaveRules kRules{.ChecksMediaAlways = true, .CollectionCheckedInSave = false};
    struct KindSave {};
    static std::vector<std::pair<const char*, QString LinkCardValues::*>> CopyrightColumns();
    void readKindColumns(const jet::Recordset& row, const LinkCardLists& lists, LinkCardValues& v) const;
    bool checkKindEntries(const LinkCardValues& values, const LinkCardLists& lists, SaveResult& result) const;
    bool askBeforeSave(const LinkCardValues& values, bool onlyPlayoutItems, KindSave& kindSave,
                       SaveResult& result) const;
    void writeKindColumns(jet::Recordset& row, const LinkCardValues& values, const LinkCardLists& lists) const;
    void afterRowWritten(const KindSave& kindSave) const;
};

} // namespace LinkCard
