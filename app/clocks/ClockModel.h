#pragma once
// One clock as the clock editor holds it: the header fields (reference, title, playout mode, Run
// To Time), the 99 entry positions and the edited state, with loading the clock from table Clocks,
// the checks and the save that writes it back, its deletion and the clearing of positions. The
// editor window wraps one model; its controls, captions and close prompt belong to the window.
//
// Stored form: one header row (EntryNumber 0, Type bits, Notes = the title) and one row per
// position that is not Empty, carrying the entry's image in EntryInformation.

#include "app/database/clsSVDatabaseRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class clsSVDatabase;

class ClockModel {
public:
    static constexpr int kPositions = 99;

    // A clock as stored: its header (when it has a header row) and its 99 positions, each the
    // entry read from its row's image, or the empty entry for a position without a row or with a
    // Null or empty image. Rows numbered outside 0..99 are left out.
    struct StoredClock {
        bool HasHeader = false;
        QString Title;                                    // Notes of the header row
        int32_t Type = 0;                                 // the header's Type bits (Null reads as 0)
        std::array<ClockEntry, kPositions + 1> Entries{}; // [0] unused
        bool operator==(const StoredClock&) const = default;
    };
    // Reads the clock stored under the trimmed reference (compared without regard to case) through
    // the record reader of clock entries. Engine failures (also no open database) reach the caller.
    static StoredClock ReadClock(clsSVDatabase& database, const QString& reference);

    // Why the last SaveClock wrote nothing.
    enum class SaveStop {
        None,              // it wrote the clock
        NoReference,       // the trimmed reference is empty (the reference box takes the focus)
        RunToTimeDeclined, // the Run To Time question was answered No
        AutoFillBlocks,    // an auto-fill end without a start, or a start left open
        ReplaceDeclined,   // another stored clock has the reference and the user kept it
        ChangedByOther,    // another user stored the clock otherwise since it was loaded or saved here
        DatabaseFailure,   // reading or writing the table failed (reported; nothing kept)
    };

    // Works on the given open database, or on the program's open database when none is given.
    explicit ClockModel(clsSVDatabase* database = nullptr);

    // The header. The setters mark the clock edited; the window's boxes limit what is typed.
    const QString& Reference() const { return m_reference; }
    void SetReference(const QString& reference);
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& title);
    // The playout mode as its position in ClockHeader::PlayoutModes() (held to the list).
    int PlayoutMode() const { return m_playoutMode; }
    void SetPlayoutMode(int listPosition);
    bool RunToTime() const { return m_runToTime; }
    void SetRunToTime(bool on);

    // Positions 1 to 99 (error 9 otherwise). SetEntry marks the clock edited.
    const ClockEntry& Entry(int position) const;
    void SetEntry(int position, const ClockEntry& entry);

    // The edited state: True after any change since the last load or successful save. OK is
    // available exactly while edited, Delete exactly while not.
    bool Edited() const { return m_edited; }
    void Beenedited(bool edited);
    bool CanSave() const { return m_edited; }
    bool CanDelete() const { return !m_edited; }
    // Called with the new state by every Beenedited (the window enables its buttons there).
    std::function<void(bool edited)> EditedChanged;

    // Loads the clock stored under the trimmed reference (compared without regard to case); an
    // empty reference or one without rows gives an empty clock. The reference is kept as passed.
    // Ends unchanged. A database failure is reported and leaves the model as it was (False).
    bool LoadClock(const QString& reference);
    // The trimmed reference of the clock loaded or last saved here (empty for a new clock).
    const QString& StoredReference() const { return m_storedReference; }

    // Checks the clock and writes it under its trimmed reference in one transaction, replacing
    // what was stored there; then stamps Clocks.LastUpdated and adds the history entry. A clock
    // stored under the reference that is not the one loaded or last saved here (compared without
    // regard to case) is replaced only when the user says so. The clock loaded or last saved here
    // is written only while it is stored as it was then: another user's change since refuses the
    // save ("Another user has changed this clock since you opened it."), the model kept as edited.
    // False when a check stopped it or the write failed (reported, the stored clock as it was); see
    // LastSaveStop.
    bool SaveClock();
    SaveStop LastSaveStop() const { return m_lastStop; }

    // The Delete button: trims the reference in place; with a reference left, asks, then deletes
    // the clock as the database deletes clocks (every row in one transaction, Clocks.LastUpdated
    // stamped and the deletion in the history, so that playout adapters see it) and loads an
    // empty clock. True when it deleted; a failure is reported and leaves the model as it was.
    bool DeleteClock();

    // Empties the positions from currentPosition to otherEnd (either way round, held to 1..99)
    // and marks the clock edited; nothing when currentPosition lies outside 1..99.
    void ClearEntries(int currentPosition, int otherEnd);

private:
    clsSVDatabase& database() const;
    bool checkAutoFillBlocks(bool& asksYear) const;

    clsSVDatabase* m_database = nullptr;
    QString m_reference;
    QString m_storedReference;
    StoredClock m_asRead; // the clock as stored under m_storedReference when loaded or last saved
    QString m_title;
    int m_playoutMode = 0;
    bool m_runToTime = false;
    std::array<ClockEntry, kPositions + 1> m_entries{}; // [0] unused
    bool m_edited = false;
    SaveStop m_lastStop = SaveStop::None;
};
