#pragma once
// One station rules set as the station rules editor holds it: reference, description, the
// follow texts, characteristic follows and search depths (StationRulesSet), and 64 category
// blocks of rules and guides (index 1 to 32 song category n, 33 to 64 link category n - 32),
// with the current category whose lists the editor shows, the edited state, the load from table
// StationRules and the save back into it. The editor window wraps one model.
//
// Lists: 0 the Rules, 1 the Guides of a category; positions 1 to 32, used from position 1 on
// without a gap, so row r of a list shows position r.

#include "app/clocks/RuleSetRecords.h"
#include "app/clocks/Sonavel_FNRules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class clsSVDatabase;

class StationRulesSetModel {
public:
    static constexpr int ReferenceLength = 12;
    static constexpr int DescriptionLength = 50;
    static constexpr int CategoryCount = 64;
    static constexpr int PositionCount = RuleRecords::PositionCount;

    // Why the last SaveDetails wrote nothing.
    // ChangedByOther: another user stored the set otherwise since it was loaded or saved here.
    enum class SaveStop { None, NoReference, RunActive, NotReplaced, ChangedByOther, DatabaseFailure };

    // A named category as the editor offers it.
    struct Category {
        int Number = 0; // 1 to 64, in the numbering of the category blocks
        QString Description;
        int32_t BackColour = 0;
    };

    // Works on the given open database, or on the program's open database when none is given.
    // Starts as ClearScreen leaves it.
    explicit StationRulesSetModel(clsSVDatabase* database = nullptr);

    // ---- The set ---------------------------------------------------------------------------

    // The boxes, cut to 12 and 50 characters. The setters mark the set edited.
    const QString& Reference() const { return m_reference; }
    void SetReference(const QString& reference);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& description);

    const StationRulesSet& Rules() const { return m_rules; }
    // Ticks of the follow lists: following allowed after preceding (1 to 32). The setter
    // writes "0" (allowed) or "1" and marks the set edited.
    bool FollowAllowed(RuleSetRecords::FollowText text, int preceding, int following) const;
    void SetFollowAllowed(RuleSetRecords::FollowText text, int preceding, int following, bool allowed);
    bool CharacteristicAllowed(int characteristic, int endValue, int startValue) const;
    void SetCharacteristicAllowed(int characteristic, int endValue, int startValue, bool allowed);

    // The search depth of song category n as the grid shows it: an amount 0 to 100 (a larger one
    // is held at 100) and whether it is a percentage of the deck or a number of songs. Stored as
    // the amount, negative for a number of songs; a category without a name is stored as 0.
    int SearchDepthAmount(int n) const;
    bool SearchDepthIsPercentage(int n) const;
    void SetSearchDepthAmount(int n, int amount);
    void SetSearchDepthIsPercentage(int n, bool percentage);

    // The named song categories (1 to 32) and then the named link categories (33 to 64), as
    // read from the open database's lookups when the set was last cleared.
    const std::vector<Category>& Categories() const { return m_categories; }
    // The named song categories only: the rows of the search-depth grid.
    std::vector<Category> SongCategories() const;

    // Category block i (1 to 64); a default-free empty block outside.
    CategoryRules Block(int index) const;

    // ---- Current category and its lists ----------------------------------------------------

    // 0 (none) or 1 to 64. ClearScreen chooses the first named category.
    int CurrentCategory() const { return m_current; }
    void SetCurrentCategory(int index); // outside 1 to 64: 0
    bool CurrentIsLink() const { return m_current > 32; }

    // The used positions of a list of the current category (0 without one).
    int Count(int list) const;
    RuleProperties Entry(int list, int position) const;
    // The row text of an entry: the catalogue name of its code when the catalogue offers it for
    // the current category's kind, else "Invalid Rule".
    QString EntryName(const RuleProperties& entry) const;
    static QString OnFailText(int32_t onFail);

    enum class AddResult { Added, Full, NoCategory };
    // Puts the code's default entry at the first free position. Full: the list holds 32.
    AddResult AddRule(int list, RuleCode code);
    // Puts the entry at row (1 to count; 0 or past the last row: after the last), moving the
    // entries from there one position down. Full: nothing changed.
    AddResult InsertEntry(int list, int row, const RuleProperties& entry);
    // Removes a position and closes the gap; the last used position becomes free (code, on-fail,
    // hour sets, days and hours zero; its other bytes kept).
    void DeleteRule(int list, int position);
    // Moves the entry at row from to just before the entry at row onto (0: to the end). A row
    // onto itself changes nothing. True when the list changed.
    bool MoveRule(int list, int from, int onto);
    // Replaces an entry whole (the properties dialog's result).
    void ReplaceEntry(int list, int position, const RuleProperties& entry);

    // Whether the tree shows the code as used in the list (it may not be added again there).
    bool CodeBarredInList(int list, RuleCode code) const;

    // The entries at the given rows (1-based, in row order) into the rule clipboard, which is
    // emptied first.
    void CopyToClipboard(int list, const std::vector<int>& rows) const;
    // Pastes every clipboard entry the catalogue offers for the current category's kind into the
    // first free position, skipping a code the list holds and may not hold twice. When the list
    // fills before every entry is placed, shows "You cannot add any more Rules" once. The number
    // of entries pasted.
    int PasteFromClipboard(int list);
    // Copies the list of the current category over the same list of every other category of its
    // kind, named or not.
    void CopyToAllCategories(int list);
    // Puts the catalogue's default list back for the current category.
    void ResetToDefault(int list);

    // ---- Edited state, loading, saving -----------------------------------------------------

    bool Edited() const { return m_edited; }
    void Beenedited(bool edited);
    std::function<void(bool edited)> EditedChanged;

    // A new set: blank boxes, every transition allowed, 50 percent for every named song
    // category, the catalogue's default rules and guides everywhere; the categories read again.
    void ClearScreen();
    // Clears, then loads the stored set with that reference (the database matches it without
    // regard to case). No such row: the new set, with an empty reference. A database failure is
    // reported and leaves the set as it was before the load (False).
    bool LoadDetails(const QString& reference);
    // Writes the set under the trimmed reference in one transaction, then stamps
    // Clocks.LastUpdated and adds the history entry. Refused while a scheduling run is active.
    // When another stored set (not the one loaded or last saved here, case ignored) has the
    // reference, asks before replacing it. False when refused or the write failed (reported,
    // the stored row as it was); see LastSaveStop.
    bool SaveDetails();
    SaveStop LastSaveStop() const { return m_lastStop; }
    // The reference of the stored row this model last loaded or saved; empty for a new set.
    const QString& StoredReference() const { return m_storedReference; }

private:
    clsSVDatabase& database() const;
    CategoryRules* current();
    const CategoryRules* current() const;
    void readCategories();

    clsSVDatabase* m_database = nullptr;
    QString m_reference;
    QString m_description;
    StationRulesSet m_rules{};
    RuleSetRecords::CategoryRulesBlocks m_blocks{};
    std::array<int, 33> m_depthAmount{};
    std::array<bool, 33> m_depthPercentage{};
    std::vector<Category> m_categories;
    int m_current = 0;
    bool m_edited = false;
    SaveStop m_lastStop = SaveStop::None;
    QString m_storedReference;
    RuleSetRecords::ReadSet m_read; // the stored row when loaded or last saved: a save writes over it only as it was
};
