#pragma once
// The mass change of songs or links: the same values written into many items at once, without a
// window. The mass changer windows (frmMassSongChanger, frmMassLinkChanger) hand over the ticked
// fields with their values as the boxes hold them and the numbers of the selected items:
//
//     MassChange change(ProgramDatabase(), MassChangeKind::Songs);
//     if (auto refusal = change.Check(fields)) { show refusal->Text; focus refusal->Box; return; }
//     ask change.ConfirmationText(fields);
//     MassChangeResult result = change.Run(fields, MassChange::SelectedItems(rows));
//     MassChange::ShowOutcome(result);   // the stop and the refusals, once, after the run
//
// - Check refuses the input before anything is written, in the order of the windows' messages,
//   then a value longer than its field or a number outside its field's range, a named hour pattern
//   whose setting is missing or shorter than seven days of hours, and an existing named collection
//   of another category than the chosen one (every item gets the same category).
// - Run writes each item in a savepoint of its own and commits the items in groups (every
//   kGroupSize items and at the end). An item that the engine refuses is rolled back alone, listed
//   and passed over; a failure that is no item's own (a failed commit, a full disk, a lost lock)
//   stops the run, rolls back the open group and says how many items are changed.
// - Before a group's commit its deck rows are put in step: an item that joins a named collection
//   loses its deck row in its own savepoint; the items that need a row in their new category's deck
//   are placed in one bulk step. After the commit: the group's activity entries in one directory
//   transaction, then (songs) the playout cart's category is written back.
// - No box shows while a transaction is open: the deck and collection routines collect into the
//   result's problem list, shown once after the run.
// - The title, artist and collection look-ups keep their statements for the whole run.
// - While a scheduling run (or another action holding the run flag) is active the run is refused
//   with "You must wait until the current action has finished"; during the run it holds the flag,
//   shows its progress and lets the waiting events run.

#include "app/common/ProblemList.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsSVDatabase;

enum class MassChangeKind { Songs, Links };

// A characteristic's two list positions as the window's lists hold them: 0 the blank entry,
// 1 to 6 the value names, -1 no entry chosen. With single characteristics only Start counts.
struct MassChangeCharacteristic {
    int32_t Start = 0;
    int32_t End = 0;
};

// The separation override box: the inner "Override the normal separation:" tick and the hours.
struct MassChangeSeparation {
    bool Override = false;
    QString HoursText;
};

// The ticked change boxes, each with its value as the window holds it (texts as typed, list
// choices as the chosen entry's item data with -1 for none chosen). An empty optional is an
// unticked box; only ticked boxes are written. Song-only and link-only fields are marked.
struct MassChangeFields {
    std::optional<int32_t> Media;
    std::optional<QString> ItemNumber;
    std::optional<QString> TrackNumber;
    // Songs: the title looked up (trimmed) in SongTitles. Links: ItemTitle as typed.
    std::optional<QString> Title;
    std::array<std::optional<QString>, 3> Artists; // songs
    std::optional<QString> OtherArtists;           // songs
    std::optional<QString> OtherInformation;       // links
    std::optional<bool> IsSweeper;                 // links
    std::optional<QString> OtherLocations;
    std::optional<int32_t> Gender;
    std::optional<QString> Year;       // songs
    std::optional<QString> BPM;        // songs
    std::optional<int32_t> EndingType; // the code: 0, 1, 2, 4, 8
    std::optional<QString> HDReference;
    std::optional<int32_t> Category;
    // Only with Category: the collection's name (trimmed; empty: the items join none).
    std::optional<QString> Collection;
    std::optional<int32_t> Type;
    std::array<std::optional<MassChangeCharacteristic>, 5> Characteristics;
    std::optional<QString> Throw;
    std::optional<QString> Length;
    std::optional<QString> IntroStart;
    std::optional<QString> IntroEnd;
    std::optional<QString> Extro;
    std::optional<std::vector<int32_t>> AddStyles;          // songs: the ticked style numbers (1 to 64)
    std::optional<std::vector<int32_t>> RemoveStyles;       // songs
    std::optional<MassChangeSeparation> SeparationOverride; // songs
    std::optional<QVariant> StartDate;                      // a QDate, or a null QVariant for no date
    std::optional<QVariant> EndDate;
    // The hour pattern's bare name (the setting "HR." + it); empty: every hour.
    std::optional<QString> HourPattern;
    std::optional<QString> NotesRtf; // songs: Notes; links: LinkNotes
    std::optional<QString> WebNotes;
    std::optional<std::vector<int32_t>> FollowSongTypes; // links: the ticked numbers (1 to 32)
    std::optional<QString> MusicTitle;
    std::optional<QString> Performer;
    std::optional<QString> RecordingNumber;
    std::optional<QString> RecordLabel;
    std::optional<QString> Composer;
    std::optional<QString> Publisher;
    std::optional<QString> Promoter;
    // The category chosen in the list whether or not Category is ticked (-1 none).
    int32_t ChosenCategory = -1;
};

// A refused input: the message as shown and the name of the box it concerns (for the focus).
struct MassChangeRefusal {
    QString Text;
    QString Box;
};

struct MassChangeResult {
    int32_t Changed = 0;  // items committed
    bool Refused = false; // not started: another action was running; nothing was written
    bool Stopped = false; // a failure that was no item's own stopped the run
    QString StoppedText;  // the failure and how many items are changed
    ProblemList Problems; // items refused, collections full, carts that would not save ...
    // True when the whole list was gone through and at least one item was changed.
    bool Succeeded() const { return !Refused && !Stopped && Changed > 0; }
};

class MassChange {
public:
    static constexpr int32_t kGroupSize = 500;
    static constexpr int kEventsEveryMs = 100;

    MassChange(clsSVDatabase& database, MassChangeKind kind);
    ~MassChange() = default;
    MassChange(const MassChange&) = delete;
    MassChange& operator=(const MassChange&) = delete;

    // The numbers of the selected rows of a results list (key "s" or "l" and the number), in order;
    // rows of the other kind, unselected rows and keys without a number are left out.
    static std::vector<int32_t> SelectedItems(MassChangeKind kind, const std::vector<std::pair<QString, bool>>& rows);

    // The first reason to refuse the input, or nothing. Reads the database (field sizes, the hour
    // pattern, the named collection) but writes nothing. itemNumbers: the items to change (the
    // refusal of a collection of another category names the first of them that exists).
    std::optional<MassChangeRefusal> Check(const MassChangeFields& fields,
                                           const std::vector<int32_t>& itemNumbers = {});

    // The confirmation question; cartWord is the playout system's word for one audio item.
    QString ConfirmationText(const MassChangeFields& fields, const QString& cartWord) const;

    // Writes the fields into every item of itemNumbers that exists (call Check first: Run refuses
    // what Check refuses, with that text as the stop). showProgress: the progress window.
    MassChangeResult Run(const MassChangeFields& fields, const std::vector<int32_t>& itemNumbers,
                         bool showProgress = true);

    // Shows what a run ended with, once: the stop's message, then the list of problems.
    static void ShowOutcome(const MassChangeResult& result, MassChangeKind kind);

    // The text of the activity entries and such: "Song"/"Link".
    MassChangeKind Kind() const { return m_kind; }

private:
    struct Run_;
    clsSVDatabase& m_db;
    MassChangeKind m_kind;
};

// The results window's hook: opens the mass changer of songs (or links) modally over the active
// window with the rows. Installed as MainServices::MassChangeItems.
void OpenMassChanger(bool links, const std::vector<std::pair<QString, bool>>& rows);
