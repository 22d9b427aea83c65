// One show rules set of the show rules editor: the new set, loading and the checked save.

#include "app/clocks/ShowRulesSetModel.h"

#include "app/clocks/ReplaceQuestion.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds one show rules set in editable form and turns it into a stored record and back. Grid cells
// are kept as text, media and styles as selection flags, and the characteristic limits directly in
// m_working. LoadDetails reads the row, resets the model through ClearScreen and lays the stored
// values over the defaults; SaveDetails checks the input, builds a fresh record with gatherRules
// and hands it to StoreSet. Load and save share m_storedReference and m_read, which tie the model
// to the row it came from. Edits and resets report through Beenedited.
const QString kShowRules = QStringLiteral("ShowRules");
const QString kMain = QStringLiteral("Main");
const QString kReference = QStringLiteral("Reference");
const QString kDescription = QStringLiteral("Description");
const QString kFlags = QStringLiteral("Flags");

using RuleSetRecords::ShowRuleArray;

ShowRuleArray arrayOf(ShowRulesSetModel::Grid grid)
{
    switch (grid) {
    case ShowRulesSetModel::SongCategories:
        return RuleSetRecords::SongCategoryLimits;
    case ShowRulesSetModel::SongTypes:
        return RuleSetRecords::SongTypeLimits;
    case ShowRulesSetModel::LinkCategories:
        return RuleSetRecords::LinkCategoryLimits;
    default:
        return RuleSetRecords::LinkTypeLimits;
    }
}

// The number a text begins with (blanks skipped, a point as decimal separator); 0 for none. A
// number too large to read counts as very large.
double leadingNumber(const QString& text)
{
    try {
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 1e300;
    }
}

// Rounded to the nearest whole number, halves to the even one.
int wholeNumber(double value)
{
    // The limits are applied before the cast because converting a double outside the range of int
    // is undefined. The 1e300 that leadingNumber gives for an unreadable number therefore ends as
    // 32767, which also fits the 16-bit fields of the record.
    if (value > 32767)
        return 32767;
    if (value < -32768)
        return -32768;
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

QString categoryMessage(const QString& name)
{
    return QStringLiteral("You must enter a Weight, a Minimum and a Maximum for the '") + name.trimmed() +
           QStringLiteral("' category before Sonavel will be able to pick it to use when deciding which categories "
                          "to place in Clocks");
}

} // namespace

ShowRulesSetModel::ShowRulesSetModel(clsSVDatabase* database) : m_database(database)
{
    // The lookups must come first: ClearScreen fills the grid rows from the names this call has
    // the database read.
    ReloadLookups();
    ClearScreen();
}

clsSVDatabase& ShowRulesSetModel::database() const
{
    return OpenDatabaseOf(m_database);
}

int ShowRulesSetModel::CellValue(const QString& text)
{
    return wholeNumber(leadingNumber(text));
}

// Rebuilds both choice lists with nothing selected and reads the characteristic names again. The
// grid rows are not touched here; they take up changed names when ClearScreen next runs fillRows.
void ShowRulesSetModel::ReloadLookups()
{
    clsSVDatabase& db = database();
    db.ReadCatsTypesStyles();
    m_media.clear();
    for (int n = 1; n <= 32; ++n) {
        const QString name = db.MediaInfo(int16_t(n)).Description;
        // Unnamed media are left out, so a list index is not the medium number. With only media 1
        // and 3 named, index 1 holds Number 3, and that Number is what addresses the record.
        if (!name.isEmpty())
            m_media.push_back({n, name, false});
    }
    m_styles.clear();
    for (int n = 1; n <= 64; ++n) {
        const QString name = db.StyleName(int16_t(n));
        if (!name.isEmpty())
            m_styles.push_back({n, name, false});
    }
    m_charNames = CharacteristicNames();
}

// Makes one row per named category or type and gives it the starting values of a new set. Numbers
// without a description get no row, so rows are matched to record entries by Row::Number, not by
// their place in the grid.
void ShowRulesSetModel::fillRows()
{
    clsSVDatabase& db = database();
    for (int g = 0; g < GridCount; ++g) {
        const auto grid = Grid(g);
        std::vector<Row>& rows = m_rows[size_t(g)];
        rows.clear();
        for (int n = 1; n <= 32; ++n) {
            LookupInfo info;
            switch (grid) {
            case SongCategories:
                info = db.SongCategory(int16_t(n));
                break;
            case SongTypes:
                info = db.SongType(int16_t(n));
                break;
            case LinkCategories:
                info = db.LinkCategory(int16_t(n));
                break;
            default:
                info = db.LinkType(int16_t(n));
                break;
            }
            if (info.Description.isEmpty())
                continue;
            Row row;
            row.Number = n;
            row.Name = info.Description;
            row.Colour = info.BackColour;
            // Cell order differs by kind of grid: Weight, Min, Max for categories, but Min, Max
            // and an unused blank for types. LoadDetails and gatherRules rely on the same order.
            if (IsCategoryGrid(grid))
                row.Cells = {QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("30")};
            else
                row.Cells = {QStringLiteral("1"), QStringLiteral("10"), QString()};
            rows.push_back(row);
        }
    }
}

void ShowRulesSetModel::SetReference(const QString& reference)
{
    m_reference = reference;
    Beenedited(true);
}

void ShowRulesSetModel::SetDescription(const QString& description)
{
    m_description = description;
    Beenedited(true);
}

void ShowRulesSetModel::SetAskYear(bool ask)
{
    m_askYear = ask;
    Beenedited(true);
}

void ShowRulesSetModel::SetOnlyMedia(bool only)
{
    m_onlyMedia = only;
    Beenedited(true);
}

void ShowRulesSetModel::SetOnlyStyles(bool only)
{
    m_onlyStyles = only;
    Beenedited(true);
}

// The index is a place in the list, not the medium number. An index outside the list changes no
// selection, yet the set is still marked as edited.
void ShowRulesSetModel::SetMediumSelected(int index, bool selected)
{
    if (index >= 0 && index < int(m_media.size()))
        m_media[size_t(index)].Selected = selected;
    Beenedited(true);
}

void ShowRulesSetModel::SetStyleSelected(int index, bool selected)
{
    if (index >= 0 && index < int(m_styles.size()))
        m_styles[size_t(index)].Selected = selected;
    Beenedited(true);
}

// Columns count from 1 and column 1 is never editable. Columns 2 to 4 map to Cells 0 to 2, and
// type grids stop at column 3 because their third cell is unused.
bool ShowRulesSetModel::EditableColumn(Grid grid, int column)
{
    return column >= 2 && column <= (IsCategoryGrid(grid) ? 4 : 3);
}

QString ShowRulesSetModel::Cell(Grid grid, int row, int column) const
{
    const std::vector<Row>& rows = m_rows[size_t(grid)];
    // The column test also guards the index below: column - 2 stays within 0 to 2 only for an
    // editable column.
    if (row < 0 || row >= int(rows.size()) || !EditableColumn(grid, column))
        return QString();
    return rows[size_t(row)].Cells[size_t(column - 2)];
}

// Writes one text into a column of several rows and returns the text as it was normalised, even
// when the column is not editable and nothing is stored. Row indices outside the grid are skipped.
QString ShowRulesSetModel::TypeIntoCells(Grid grid, const std::vector<int>& rows, int column, const QString& text)
{
    Beenedited(true);
    QString written;
    const double number = leadingNumber(text);
    // The cap is tested on the unrounded number, so 100.4 becomes "100". Below it, a category cell
    // keeps the text as typed and is converted only when read through CellValue, while a type cell
    // is stored as a whole number: "12.5" stays "12.5" in the first and becomes "12" in the
    // second.
    if (number > 100)
        written = QStringLiteral("100");
    else if (IsCategoryGrid(grid))
        written = text;
    else
        written = QString::number(wholeNumber(number));
    if (!EditableColumn(grid, column))
        return written;
    std::vector<Row>& all = m_rows[size_t(grid)];
    for (int row : rows) {
        if (row >= 0 && row < int(all.size()))
            all[size_t(row)].Cells[size_t(column - 2)] = written;
    }
    return written;
}

int16_t ShowRulesSetModel::CharMin(int c, int v) const
{
    return RuleSetRecords::CharMin(m_working, c, v);
}

int16_t ShowRulesSetModel::CharMax(int c, int v) const
{
    return RuleSetRecords::CharMax(m_working, c, v);
}

// Applies one typed limit to a run of values of characteristic c, column 1 being the minimum and
// column 2 the maximum. Returns whether a limit was stored; blank text stores nothing but still
// marks the set as edited.
bool ShowRulesSetModel::TypeCharacteristic(int c, int fromValue, int toValue, int column, const QString& text)
{
    Beenedited(true);
    if (text.trimmed().isEmpty())
        return false;
    if (c < 1 || c > RuleSetRecords::CharacteristicCount || (column != 1 && column != 2))
        return false;
    const auto v = int16_t(std::min(100, wholeNumber(leadingNumber(text))));
    // The run may be given in either direction: from 4 to 2 visits 4, 3 and 2.
    const int step = toValue < fromValue ? -1 : 1;
    bool stored = false;
    // The end test stands after the body so that toValue itself is handled, and so that a run of a
    // single value passes once. Values outside 1 to 6 are stepped over without ending the run.
    for (int r = fromValue;; r += step) {
        if (r >= 1 && r <= RuleSetRecords::CharacteristicValueCount) {
            stored = true;
            if (column == 1) {
                RuleSetRecords::SetCharMin(m_working, c, r, v);
                // The opposite limit is pulled along so that the minimum never exceeds the maximum
                // after an entry. Typing a minimum of 12 over the limits 1 and 10 gives 12 and 12;
                // typing a maximum of 3 over 5 and 10 gives 3 and 3.
                if (RuleSetRecords::CharMax(m_working, c, r) < v)
                    RuleSetRecords::SetCharMax(m_working, c, r, v);
            } else {
                RuleSetRecords::SetCharMax(m_working, c, r, v);
                if (v < RuleSetRecords::CharMin(m_working, c, r))
                    RuleSetRecords::SetCharMin(m_working, c, r, v);
            }
        }
        if (r == toValue)
            break;
    }
    return stored;
}

std::vector<int> ShowRulesSetModel::NamedCharacteristics() const
{
    std::vector<int> named;
    for (int c = 1; c <= RuleSetRecords::CharacteristicCount; ++c) {
        // Element 0 of a characteristic's names is the name of the characteristic itself; elements
        // 1 to 6 name its values.
        if (!m_charNames[size_t(c)][0].trimmed().isEmpty())
            named.push_back(c);
    }
    return named;
}

QString ShowRulesSetModel::CharacteristicValueName(int c, int v) const
{
    if (c < 1 || c > 5 || v < 1 || v > 6)
        return QString();
    return m_charNames[size_t(c)][size_t(v)];
}

// Turns the weights of a category grid into pie angles in radians, laid end to end in row order.
// Type grids have no weights and give no slices. Weights 10 and 30 give shares of 0.25 and 0.75,
// so the first slice ends near 1.5707 and the second starts there and ends near 6.2830.
std::vector<ShowRulesSetModel::Slice> ShowRulesSetModel::PieSlices(Grid grid) const
{
    std::vector<Slice> slices;
    if (!IsCategoryGrid(grid))
        return slices;
    const std::vector<Row>& rows = m_rows[size_t(grid)];
    float total = 0;
    for (const Row& row : rows)
        total += float(CellValue(row.Cells[0]));
    // Leaves before the division below when no row carries weight.
    if (total == 0)
        return slices;
    float start = 0.000001f;
    for (const Row& row : rows) {
        const auto w = float(CellValue(row.Cells[0]));
        if (w <= 0)
            continue;
        float share = 100.0f / total;
        share = w * share;
        const float f = share / 100.0f;
        Slice slice;
        slice.Colour = row.Colour;
        // A share of exactly 1 is marked Whole and given the full circle, without the small
        // offsets used for the other slices.
        if (f == 1.0f) {
            slice.Whole = true;
            slice.Start = 0;
            slice.End = 6.283185308f;
        } else {
            float end = f * 6.283185308f;
            // Each slice is shortened by 0.0001, which keeps the end of the last one just below a
            // full turn.
            end = end - 0.0001f;
            end = end + start;
            slice.Start = start;
            slice.End = end;
            start = end;
        }
        slices.push_back(slice);
    }
    return slices;
}

// The callback is optional and runs on every call, also when the flag keeps its value.
void ShowRulesSetModel::Beenedited(bool edited)
{
    m_edited = edited;
    if (EditedChanged)
        EditedChanged(edited);
}

// Puts the model into the state of a new, unsaved set: default rows, limits 1 to 10 for every
// characteristic value, and no filters. LoadDetails builds on this state, so a default changed
// here also shows for a stored row that has no record.
void ShowRulesSetModel::ClearScreen()
{
    m_reference.clear();
    m_description.clear();
    m_askYear = false;
    m_working = ShowRulesSet();
    for (int c = 1; c <= RuleSetRecords::CharacteristicCount; ++c) {
        for (int v = 1; v <= RuleSetRecords::CharacteristicValueCount; ++v) {
            RuleSetRecords::SetCharMin(m_working, c, v, 1);
            RuleSetRecords::SetCharMax(m_working, c, v, 10);
        }
    }
    fillRows();
    m_onlyMedia = false;
    m_onlyStyles = false;
    for (Choice& medium : m_media)
        medium.Selected = false;
    for (Choice& style : m_styles)
        style.Selected = false;
    // With the stored reference and the read image emptied, the model is no longer tied to any
    // row, and the next save starts as that of a new set.
    m_storedReference.clear();
    m_read = {};
    Beenedited(false);
}

// Returns false only when the database raises an error. A blank or unknown reference returns true
// and leaves a cleared model, so a caller cannot tell from the result whether a set was found.
bool ShowRulesSetModel::LoadDetails(const QString& reference)
{
    // Everything is read first, so that a failure leaves the model as it was.
    bool found = false;
    QString storedReference;
    RuleSetRecords::ReadSet read;
    QString description;
    bool askYear = false;
    bool hasRecord = false;
    ShowRulesSet record;
    // Stored references are trimmed; a clock entry's text comes padded to its fixed width.
    QString sought = reference;
    // Only trailing spaces and U+0000 are removed; a reference made up of nothing else becomes
    // empty and skips the search.
    while (!sought.isEmpty() && (sought.back() == u' ' || sought.back() == QChar(0)))
        sought.chop(1);
    if (!sought.isEmpty()) {
        try {
            jet::RecordsetPtr rows = database().SVDatabase->OpenTable(kShowRules);
            // The index has to be chosen before Seek, which searches through the current index.
            rows->SetIndex(kMain);
            rows->Seek(QStringLiteral("="), {sought});
            if (!rows->NoMatch()) {
                found = true;
                storedReference = rows->Value(kReference).toString();
                // The image is taken while the recordset stands on the found row. StoreSet later
                // compares it with the row to notice a change made in the meantime.
                read = {storedReference, jet::RowImage(*rows)};
                description = rows->Value(kDescription).toString();
                const QVariant flags = rows->Value(kFlags);
                askYear = !flags.isNull() && (flags.toInt() & RuleSetRecords::ShowRulesAskForYear) != 0;
                hasRecord = RuleSetRecords::ReadShowRulesEntry(*rows, record);
            }
            rows->Close();
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("loading the Show Rules Set ") + reference, e.number(), false);
            vbrt::Err().Clear();
            return false;
        }
    }

    // Reached only once reading has succeeded. It must precede the assignments below, since it
    // would wipe them.
    ClearScreen();
    if (!found)
        return true;
    // Takes the spelling held in the table, which may differ from the text that was asked for.
    m_reference = storedReference;
    m_description = description;
    m_askYear = askYear;
    m_storedReference = storedReference;
    m_read = read;
    // A row without a record keeps the default cells and limits that ClearScreen has just set.
    if (hasRecord) {
        m_working = record;
        bool anyMedium = false;
        for (Choice& medium : m_media) {
            medium.Selected = RuleSetRecords::Entry(record, RuleSetRecords::MediaFilter, medium.Number).Max != 0;
            anyMedium = anyMedium || medium.Selected;
        }
        // The "only these" switch is not stored by itself; it is derived from the filter and goes
        // on when at least one listed medium is chosen.
        m_onlyMedia = anyMedium;
        bool anyStyle = false;
        for (Choice& style : m_styles) {
            style.Selected = RuleSetRecords::Entry(record, RuleSetRecords::StyleFilter, style.Number).Max != 0;
            anyStyle = anyStyle || style.Selected;
        }
        m_onlyStyles = anyStyle;
        for (int g = 0; g < GridCount; ++g) {
            const auto grid = Grid(g);
            for (Row& row : m_rows[size_t(g)]) {
                const ShowRuleEntry entry = RuleSetRecords::Entry(record, arrayOf(grid), row.Number);
                if (IsCategoryGrid(grid)) {
                    // An entry that is not in use shows as blank cells instead of zeros. Weight 10
                    // with Min 0, for example, shows three blanks, and gatherRules turns blanks
                    // back into a zero entry.
                    if (entry.Min < 1 || entry.Weight < 1)
                        row.Cells = {QString(), QString(), QString()};
                    else
                        row.Cells = {QString::number(entry.Weight), QString::number(entry.Min),
                                     QString::number(entry.Max)};
                } else {
                    if (entry.Min < 1)
                        row.Cells = {QString(), QString(), QString()};
                    else
                        row.Cells = {QString::number(entry.Min), QString::number(entry.Max), QString()};
                }
            }
        }
    }
    Beenedited(false);
    return true;
}

// Builds the record from the cells and choices, taking only the characteristic limits from
// m_working. It starts from zero, so categories, types, media and styles that have no row or
// choice in the model are stored as zero entries.
ShowRulesSet ShowRulesSetModel::gatherRules() const
{
    ShowRulesSet set = ShowRulesSet();
    for (int c = 1; c <= RuleSetRecords::CharacteristicCount; ++c) {
        for (int v = 1; v <= RuleSetRecords::CharacteristicValueCount; ++v) {
            RuleSetRecords::SetCharMin(set, c, v, CharMin(c, v));
            RuleSetRecords::SetCharMax(set, c, v, CharMax(c, v));
        }
    }
    for (int g = 0; g < GridCount; ++g) {
        const auto grid = Grid(g);
        for (const Row& row : m_rows[size_t(g)]) {
            ShowRuleEntry entry;
            if (IsCategoryGrid(grid)) {
                entry.Weight = int16_t(CellValue(row.Cells[0]));
                entry.Min = int16_t(CellValue(row.Cells[1]));
                // An incomplete entry is stored as all zero instead of in part: Weight 10 with a
                // blank Min gives 0, 0, 0.
                if (entry.Min < 1 || entry.Weight < 1)
                    entry = ShowRuleEntry();
                else
                    entry.Max = int16_t(CellValue(row.Cells[2]));
            } else {
                entry.Min = int16_t(CellValue(row.Cells[0]));
                if (entry.Min < 1)
                    entry = ShowRuleEntry();
                else
                    entry.Max = int16_t(CellValue(row.Cells[1]));
            }
            RuleSetRecords::SetEntry(set, arrayOf(grid), row.Number, entry);
        }
    }
    // Selections count only while the switch is on. With it off the filter stays all zero, which
    // stands for any medium.
    if (m_onlyMedia) {
        for (const Choice& medium : m_media) {
            if (medium.Selected)
                RuleSetRecords::SetEntry(set, RuleSetRecords::MediaFilter, medium.Number, {0, 1, 0});
        }
    }
    if (m_onlyStyles) {
        for (const Choice& style : m_styles) {
            if (style.Selected)
                RuleSetRecords::SetEntry(set, RuleSetRecords::StyleFilter, style.Number, {0, 1, 0});
        }
    }
    return set;
}

// Shows the message, records the reason and returns false, so that a check in SaveDetails can
// refuse in a single return statement.
bool ShowRulesSetModel::refuse(SaveStop stop, const QString& message)
{
    ui::MsgBox(message, ui::vbOKOnly | ui::vbExclamation);
    m_lastStop = stop;
    return false;
}

// Runs the checks on the model's own input first, then the test for a scheduling run, then the
// question about replacing another set, and writes only when all have passed. Each early return
// leaves its reason in m_lastStop, and the set keeps its edited state.
bool ShowRulesSetModel::SaveDetails()
{
    m_stoppedRow = -1;
    const QString reference = m_reference.trimmed();
    if (reference.isEmpty())
        return refuse(SaveStop::NoReference, QStringLiteral("You must specify a reference name for this Rules Set"));
    // Without this check the switch would have no effect: a filter with nothing chosen is all zero
    // and would mean any medium. The same holds for the styles below.
    if (m_onlyMedia && std::none_of(m_media.begin(), m_media.end(), [](const Choice& c) { return c.Selected; }))
        return refuse(SaveStop::NoMedia, QStringLiteral("You have not selected any Medias to use"));
    if (m_onlyStyles && std::none_of(m_styles.begin(), m_styles.end(), [](const Choice& c) { return c.Selected; }))
        return refuse(SaveStop::NoStyles, QStringLiteral("You have not selected any Styles to use"));
    // Song and link category rows alike: a category with a Weight and no Min or Max would never
    // be drawn by the scheduler.
    for (const Grid grid : {SongCategories, LinkCategories}) {
        const std::vector<Row>& rows = m_rows[size_t(grid)];
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            // A row whose Weight is blank or 0 passes, whatever its other cells hold, because
            // gatherRules stores it as an unused entry. Weight 10, Min 1 and a blank Max is
            // stopped here.
            if (CellValue(row.Cells[0]) > 0 && (CellValue(row.Cells[1]) <= 0 || CellValue(row.Cells[2]) <= 0)) {
                // Records the row's place within its grid, while m_lastStop tells which of the two
                // grids is meant.
                m_stoppedRow = int(i);
                return refuse(grid == SongCategories ? SaveStop::SongCategoryIncomplete
                                                     : SaveStop::LinkCategoryIncomplete,
                              categoryMessage(row.Name));
            }
        }
    }
    if (RefusedWhileSchedulingRuns()) {
        m_lastStop = SaveStop::RunActive;
        return false;
    }

    // Another stored set under the reference is replaced only when the user says so.
    QString existing;
    try {
        existing = ReplaceQuestion::StoredUnder(database(), kShowRules, reference);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("saving the Show Rules Set ") + reference, e.number(), false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }
    // The reference the set was loaded or last saved under goes along, so that its own row can be
    // told from another set's.
    if (!ReplaceQuestion::MayReplace(QStringLiteral("A Show Rules Set"), existing, m_storedReference)) {
        m_lastStop = SaveStop::NotReplaced;
        return false;
    }

    const ShowRulesSet set = gatherRules();
    RuleSetRecords::StoredSet stored = RuleSetRecords::StoredSet::Edited;
    try {
        stored = RuleSetRecords::StoreSet(
            database(), kShowRules, reference, m_description.trimmed(),
            [&](jet::Recordset& rows) {
                // Flags is written as a whole, either the ask-for-year bit or 0.
                rows.SetValue(kFlags, m_askYear ? RuleSetRecords::ShowRulesAskForYear : 0);
                clsSVDatabase::WriteShowRulesSet(rows, set);
            },
            m_read);
    } catch (const vbrt::VbError& e) {
        // The transaction has rolled back: the stored row is as it was.
        GeneralFunctions::ReportError(QStringLiteral("saving the Show Rules Set ") + reference, e.number(), false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }
    // Nothing was written in this case. The entered values stay in the model and it remains marked
    // as edited.
    if (stored == RuleSetRecords::StoredSet::ChangedByOther) {
        ui::MsgBox(jet::ChangedSinceReadText(QStringLiteral("show rules set")), ui::vbOKOnly | ui::vbExclamation);
        m_lastStop = SaveStop::ChangedByOther;
        return false;
    }
    const bool added = stored == RuleSetRecords::StoredSet::Added;

    // From here on the model stands for the stored row. Moving m_storedReference to the trimmed
    // reference matters after a rename or a first save, because the next save hands it to the
    // replace question.
    m_working = set;
    m_storedReference = reference;
    database().UpdateClocksLastUpdated();
    Sonavel_FN::AddDirectoryHistory(64, added ? 71 : 72,
                                    added ? QStringLiteral("Show Rules Added") : QStringLiteral("Show Rules Edited"),
                                    m_reference + QStringLiteral(" - ") + m_description, 1);
    // The edited mark is dropped only after the write and the follow-up records above have gone
    // through.
    Beenedited(false);
    m_lastStop = SaveStop::None;
    return true;
}
