#pragma once
// One show rules set as the show rules editor holds it: reference, description, the ask-for-a-year
// option, the media and style filters, the cell texts of the four category and type grids (one row
// per named category or type), the characteristic limits (CharMin, CharMax of the working record)
// and the edited state; with the load from table ShowRules, the defaults of a new set and the
// checked save back. The editor window (frmShowRules) wraps one model and shows its values.
//
// Grid columns are the window's: in a category grid 2 Weight, 3 Min, 4 Max; in a type grid 2 Min,
// 3 Max. A cell holds text; its value is the whole number its text begins with (0 when none).

#include "app/clocks/RuleSetRecords.h"

#include <QString>
#include <QVector>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class clsSVDatabase;

class ShowRulesSetModel {
public:
    enum Grid : int { SongCategories = 0, SongTypes, LinkCategories, LinkTypes, GridCount };

    // One data row of a grid.
    struct Row {
        int Number = 0;               // the category or type number (1 to 32)
        QString Name;                 // its description
        int32_t Colour = 0;           // its BackColour (categories)
        std::array<QString, 3> Cells; // grid columns 2 to 4 (a type grid uses the first two)
    };

    // One entry of the media or style list.
    struct Choice {
        int Number = 0;
        QString Name;
        bool Selected = false;
    };

    // Why the last SaveDetails wrote nothing.
    enum class SaveStop {
        None,
        NoReference,
        NoMedia,
        NoStyles,
        SongCategoryIncomplete, // StoppedRow names the song category row
        LinkCategoryIncomplete, // StoppedRow names the link category row
        ChangedByOther,         // another user stored the set otherwise since it was loaded or saved here
        NotReplaced,            // another stored set has the reference and the user kept it
        RunActive,              // a scheduling run is going on
        DatabaseFailure,        // reading or writing the table failed (reported)
    };

    // Works on the given open database, or on the program's open database when none is given.
    // The lists and rows come from the database's lookups as they are now (ReloadLookups reads
    // them again); the model starts as a new set.
    explicit ShowRulesSetModel(clsSVDatabase* database = nullptr);

    // Reads the lookups again (categories, types, media, styles) and the characteristic names.
    void ReloadLookups();

    // The boxes and options. The setters mark the set edited.
    const QString& Reference() const { return m_reference; }
    void SetReference(const QString& reference);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& description);
    bool AskYear() const { return m_askYear; }
    void SetAskYear(bool ask);
    bool OnlyMedia() const { return m_onlyMedia; }
    void SetOnlyMedia(bool only);
    bool OnlyStyles() const { return m_onlyStyles; }
    void SetOnlyStyles(bool only);
    const std::vector<Choice>& Media() const { return m_media; }
    const std::vector<Choice>& Styles() const { return m_styles; }
    // index: the entry's place in the list.
    void SetMediumSelected(int index, bool selected);
    void SetStyleSelected(int index, bool selected);

    // The grids' rows.
    const std::vector<Row>& Rows(Grid grid) const { return m_rows[size_t(grid)]; }
    static bool IsCategoryGrid(Grid grid) { return grid == SongCategories || grid == LinkCategories; }
    // Whether grid column `column` holds a number the user edits (2 to 4 in a category grid, 2 and 3
    // in a type grid).
    static bool EditableColumn(Grid grid, int column);
    QString Cell(Grid grid, int row, int column) const; // row from 0; empty outside
    // What typing `text` into a cell editor writes into the cells of rows `rows` (from 0) in
    // `column`: in a category grid "100" when the number the text begins with is above 100, else
    // the text unchanged (empty stays empty); in a type grid "100" above 100, else the number as a
    // whole number ("" gives "0", "007" gives "7"). Marks the set edited, even when nothing can be
    // written. Returns the text written.
    QString TypeIntoCells(Grid grid, const std::vector<int>& rows, int column, const QString& text);

    // The working record's characteristic limits (c 1 to 5, v 1 to 6).
    const ShowRulesSet& WorkingRules() const { return m_working; }
    int16_t CharMin(int c, int v) const;
    int16_t CharMax(int c, int v) const;
    // Typing `text` into the characteristic editor at value `fromValue` (the current row) over the
    // selection up to `toValue`, in column 1 (Min) or 2 (Max) of characteristic c. Marks the set
    // edited; a blank text changes nothing more. Otherwise v = the smaller of 100 and the number the
    // text begins with, rounded; Min set to v raises a lower Max to v, Max set to v lowers a higher
    // Min to v. Returns false when nothing was stored (blank text, c or a value outside).
    bool TypeCharacteristic(int c, int fromValue, int toValue, int column, const QString& text);
    // The named characteristics (1 to 5, name not blank after trimming), in number order.
    std::vector<int> NamedCharacteristics() const;
    // The names of the six values of characteristic c.
    QString CharacteristicValueName(int c, int v) const;

    // One slice of a category pie chart: from angle Start to End (radians, anticlockwise from three
    // o'clock), or the whole ellipse.
    struct Slice {
        int32_t Colour = 0;
        float Start = 0;
        float End = 0;
        bool Whole = false;
    };
    // The slices of a category grid's chart from its Weight column; none when the weights add up
    // to 0. Rows whose Weight is 0 or below have none.
    std::vector<Slice> PieSlices(Grid grid) const;

    // The edited state and its notification.
    bool Edited() const { return m_edited; }
    void Beenedited(bool edited);
    std::function<void(bool edited)> EditedChanged;

    // A new set: empty boxes, no year question, any medium and style, the new-set values of every
    // named category and type, CharMin 1 and CharMax 10. Not edited.
    void ClearScreen();
    // ClearScreen, then the set stored under the reference as given, trailing blanks and U+0000
    // aside (the database matches it without regard to case). No such row: a new set with an empty reference. A Null or
    // empty record leaves the new-set values under the row's reference, description and option. A database failure is
    // reported and leaves the model as it was (false).
    bool LoadDetails(const QString& reference);
    // Checks the set (reference, media, styles, song and link category rows) and writes its row:
    // Reference and Description trimmed, Flags, EntryInformation; then stamps Clocks.LastUpdated and
    // adds the history entry. When another stored set (not the one loaded or last saved here, case
    // ignored) has the reference the user is asked before it is replaced. False when a check, the
    // user or a scheduling run stopped it, or the write failed (reported, stored row as it was).
    bool SaveDetails();
    SaveStop LastSaveStop() const { return m_lastStop; }
    // The row (from 0) of the category check that stopped the save.
    int StoppedRow() const { return m_stoppedRow; }
    // The reference of the stored row this model last loaded or saved; empty for a new set.
    const QString& StoredReference() const { return m_storedReference; }

    // The cell's whole number (0 when the text begins with none).
    static int CellValue(const QString& text);

private:
    clsSVDatabase& database() const;
    void fillRows();
    // The record the controls stand for (the working record's CharMin and CharMax kept).
    ShowRulesSet gatherRules() const;
    bool refuse(SaveStop stop, const QString& message);

    clsSVDatabase* m_database = nullptr;
    QString m_reference;
    QString m_description;
    bool m_askYear = false;
    bool m_onlyMedia = false;
    bool m_onlyStyles = false;
    std::vector<Choice> m_media;
    std::vector<Choice> m_styles;
    std::array<std::vector<Row>, GridCount> m_rows;
    std::array<std::array<QString, 7>, 6> m_charNames;
    ShowRulesSet m_working;
    bool m_edited = false;
    SaveStop m_lastStop = SaveStop::None;
    int m_stoppedRow = -1;
    QString m_storedReference;
    RuleSetRecords::ReadSet m_read; // the stored row when loaded or last saved: a save writes over it only as it was
};
