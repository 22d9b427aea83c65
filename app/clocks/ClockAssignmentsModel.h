#pragma once
// One assignment grid as the grid editor holds it: reference, description, the optional active
// date range, the weeks in use and GridAssignments (the clock of every hour of weeks 1..8), with
// the edited state, the load from table ClockAssignments and the checked save back into it. The
// grid editor window wraps one model; its controls, week list and close prompt belong to it.
//
// Stored form: one row per grid, Reference (the key of index Main), Description, StartDate and
// EndDate (both or neither), and Assignments1 to Assignments8, one week text each.

#include "app/clocks/ClockAssignmentGrid.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <functional>

class clsSVDatabase;

class ClockAssignmentsModel {
public:
    // Why the last SaveDetails wrote nothing.
    enum class SaveStop {
        None,
        NoReferenceOrDescription,
        OverlappingRange, // the range shares a day with another grid's (OverlappingGrid names it)
        EmptyWeek,        // one of several weeks has no clock (EmptyWeekNumber names it)
        NotReplaced,      // another stored grid has the reference and the user kept it
        ChangedByOther,   // another user stored the grid otherwise since it was loaded or saved here
        DatabaseFailure,  // reading or writing the table failed (reported; nothing kept)
    };

    // Works on the given open database, or on the program's open database when none is given.
    explicit ClockAssignmentsModel(clsSVDatabase* database = nullptr);

    // The boxes. The setters mark the grid edited.
    const QString& Reference() const { return m_reference; }
    void SetReference(const QString& reference);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& description);
    // "Active From:" and the two pickers.
    bool RunDates() const { return m_runDates; }
    void SetRunDates(bool on);
    QDate StartDate() const { return m_startDate; }
    void SetStartDate(const QDate& day);
    QDate EndDate() const { return m_endDate; }
    void SetEndDate(const QDate& day);

    // GridAssignments(week 1..8, day 1..7 Monday first, hour 0..23): a clock reference or empty
    // (error 9 outside those ranges). The setter marks the grid edited.
    const QString& GridAssignments(int week, int day, int hour) const;
    void SetGridAssignments(int week, int day, int hour, const QString& clock);

    // The number of weeks in the week list (1..8, held to that range); the editing commands that
    // add and remove weeks set it.
    int WeekCount() const { return m_weekCount; }
    void SetWeekCount(int weeks);

    // The edited state and its notification, as in the clock model.
    bool Edited() const { return m_edited; }
    void Beenedited(bool edited);
    std::function<void(bool edited)> EditedChanged;

    // Loads the grid stored under the reference (as given; the database matches it without regard
    // to case). Every week up to the last one in use is loaded, blank weeks between included. No
    // such row: a new empty grid under that reference. The range starts unticked from today to the
    // same day a month later; a stored StartDate ticks it. Ends unchanged. A database failure is
    // reported and leaves the model as it was (False).
    bool LoadDetails(const QString& reference);

    // Checks the grid and writes its row in one transaction (the weeks in use, blanks for the rest,
    // the range or Null dates); then stamps Clocks.LastUpdated and adds the history entry. Of
    // several weeks each needs a clock. When another stored grid (not the one loaded or last saved
    // here, case ignored) has the reference, the user is asked before it is replaced. False when a
    // check or the user stopped it or the write failed (reported, the stored row as it was); see
    // LastSaveStop. Dates outside the years 1601 to 2100 are stored as 0. The grid loaded or last
    // saved here is written only while its row is stored as it was then: another user's change
    // since refuses the save ("Another user has changed this grid since you opened it.").
    bool SaveDetails();
    SaveStop LastSaveStop() const { return m_lastStop; }
    const QString& OverlappingGrid() const { return m_overlapping; }
    int EmptyWeekNumber() const { return m_emptyWeek; }
    // The reference of the stored row this model last loaded or saved; empty for a new grid.
    const QString& StoredReference() const { return m_storedReference; }

private:
    using Weeks = std::array<ClockAssignmentGrid::WeekClocks, ClockAssignmentGrid::kMaxWeeks + 1>; // [0] unused
    clsSVDatabase& database() const;
    static size_t slot(int week, int day, int hour);
    // Shows the overlap message; false.
    bool refuseOverlap(const QString& overlapping);

    clsSVDatabase* m_database = nullptr;
    QString m_reference;
    QString m_description;
    bool m_runDates = false;
    QDate m_startDate;
    QDate m_endDate;
    Weeks m_grid{};
    int m_weekCount = 1;
    bool m_edited = false;
    SaveStop m_lastStop = SaveStop::None;
    QString m_overlapping;
    int m_emptyWeek = 0;
    QString m_storedReference;
    QVariantList m_asRead; // the stored row's fields when loaded or last saved (empty: none)
};
