// The song import from a workbook in the program's import layout: one song a row, columns known
// by the names in each sheet's first row, every sheet the user accepts read to its end. Rows are
// written through the shared import run (clsSVDatabaseImport.h): each in a savepoint, committed in
// groups with their deck places and activity entries, the run stopped by a failure of the database.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabaseImport.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QMap>

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// With IMEX=1 in the connect string, the Excel driver hands over a column of mixed numbers and
// text as text, so cart references such as 0012 and A12 can stand in one column.
const QString kWorkbookConnect = QStringLiteral("Excel 8.0; IMEX=1;");
// The letters A to X, 24 in all; setOwnFields writes them into each of the seven HourRestrictions
// fields of a new song.
const QString kAllHours = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

// The columns the import reads.
enum Column {
    // The values are positions: they index kColumnNames and SheetRow's table of fields. A new
    // column has to go in at the same place in both lists, before ColumnCount, which gives their
    // size.
    CartNumber,
    Cart,
    HDReferenceColumn,
    DigitalCart,
    Title,
    CategoryColumn,
    Mood,
    Tempo,
    Texture,
    Artist,
    Artists,
    Artist2,
    Artist3,
    Year,
    Gender,
    Role,
    Style,
    StylesColumn,
    SoundCode,
    ScName,
    RecordingNumber,
    RlPrefix,
    RlSuffix,
    RecordLabel,
    Composer,
    Publisher,
    Promoter,
    Runtime,
    Length,
    Intro,
    IntroEnd,
    Extro,
    Ending,
    ColumnCount
};

// The header texts, in the order of the Column values. They find the columns in a sheet and also
// name the column in the problem list. The array's size is fixed by ColumnCount, so a surplus name
// does not compile, but a forgotten one leaves a null pointer at the end.
const std::array<const char*, ColumnCount> kColumnNames = {
    "CartNumber", "Cart",      "HDReference", "DIGITAL CART", "Title",     "Category", "mood",
    "Tempo",      "Texture",   "Artist",      "Artists",      "Artist2",   "Artist3",  "Year",
    "Gender",     "Role",      "Style",       "Styles",       "SoundCode", "SC NAME",  "RecordingNumber",
    "RL Prefix",  "RL SUFFIX", "RecordLabel", "Composer",     "Publisher", "Promoter", "RUNTIME",
    "Length",     "Intro",     "IntroEnd",    "Extro",        "ENDING"};

// The number at the start of a text, as the runtime reads it; nothing when it is too large for a
// double.
std::optional<double> valueOf(const QString& text)
{
    // Val takes the leading number and gives 0 for text that starts with none, so "12 min" reads
    // as 12 and "abc" as 0; neither counts as unreadable here. The error of a number too large is
    // cleared so that later code does not find it still set.
    try {
        return vbrt::Val(text);
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return std::nullopt;
    }
}

// A number rounded to a whole number, halves to the even one; nothing outside the range.
std::optional<int64_t> roundedIn(double value, int64_t low, int64_t high)
{
    // This test has to come first: comparisons with NaN are false, so NaN would pass the range
    // check below and reach the cast.
    if (!std::isfinite(value))
        return std::nullopt;
    // The range is checked after rounding. With a high end of 32767, a value of 32767.4 becomes
    // 32767 and is accepted, while 32767.5 becomes 32768 and is refused. Halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(value);
    if (r < static_cast<double>(low) || r > static_cast<double>(high))
        return std::nullopt;
    return static_cast<int64_t>(r);
}

// A character's code in Windows-1252 ("?" for a character the code page lacks).
int ansiCode(QChar c)
{
    // The byte is read as unsigned, so that codes from 128 up stay positive for the callers, which
    // subtract 64 from them.
    const QByteArray bytes = vbrt::ToAnsi(QString(c));
    return bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes[0]);
}

// Whether a named option is on: its value must read as a number other than 0. A word such as True
// reads as 0 and so counts as off, as does a number too large to read.
bool switchOn(const QString& options, const QString& key)
{
    const std::optional<double> v =
        valueOf(GeneralFunctions::GetNamedValue(options, key, QStringLiteral("="), false, QStringLiteral(" ")));
    return v && *v != 0;
}

// A cell's text in single quotes for a problem line, cut to its first 60 characters with dots
// after them so that a long cell does not swamp the list.
QString quoted(const QString& text)
{
    constexpr int kShown = 60;
    return QLatin1Char('\'') + (text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text) +
           QLatin1Char('\'');
}

// One row of a sheet, read through the positions of the import's columns in that sheet.
class SheetRow {
public:
    // The header names are looked up once for the sheet, and -1 marks a column the sheet lacks.
    // The cells are read from the cursor's current record, so one SheetRow serves the whole sheet
    // while the cursor moves.
    explicit SheetRow(const jet::Recordset& rs) : m_rs(rs)
    {
        for (int c = 0; c < ColumnCount; ++c)
            m_field[static_cast<size_t>(c)] = rs.HasField(QLatin1String(kColumnNames[static_cast<size_t>(c)]))
                                                  ? rs.FieldIndex(QLatin1String(kColumnNames[static_cast<size_t>(c)]))
                                                  : -1;
    }

    // Cell gives nothing both for a missing column and for an empty cell; callers that treat the
    // two differently, as yearOf does, ask here first.
    bool HasColumn(Column c) const { return m_field[static_cast<size_t>(c)] >= 0; }

    // The cell's text when the column is there and the cell is not empty.
    std::optional<QString> Cell(Column c) const
    {
        const int field = m_field[static_cast<size_t>(c)];
        if (field < 0)
            return std::nullopt;
        const QVariant v = m_rs.Value(field);
        // A Null cell arrives as an invalid QVariant. Together with the test for empty text below,
        // this means that a returned text has at least one character, which tempoOf, genderOf and
        // endingOf rely on when they take at(0). Blanks are not trimmed here, so a cell of spaces
        // counts as text.
        if (!v.isValid())
            return std::nullopt;
        QString text = v.toString();
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }

    // The first of the alternatives that can be read.
    std::optional<QString> First(std::initializer_list<Column> columns) const
    {
        // A column that exists but is empty in this row is passed over too. With Runtime and
        // Length both in the sheet, a row without a Runtime takes its Length.
        for (Column c : columns)
            if (auto text = Cell(c))
                return text;
        return std::nullopt;
    }

    // Whether any cell of the row holds something.
    bool IsEmpty() const
    {
        // All fields of the record are looked at, also columns the import does not know. A row
        // with just a remark in a foreign column is therefore not skipped as empty, and
        // readEssentials lists what it lacks.
        for (int f = 0; f < m_rs.FieldCount(); ++f) {
            const QVariant v = m_rs.Value(f);
            if (v.isValid() && !v.toString().isEmpty())
                return false;
        }
        return true;
    }

private:
    // Held by reference: the recordset has to outlive the SheetRow, and moving it changes the row
    // that is read.
    const jet::Recordset& m_rs;
    std::array<int, ColumnCount> m_field{};
};

// Cancels an add or edit a failed step left open on a cursor.
class EditGuard {
public:
    explicit EditGuard(jet::Recordset& rs) : m_rs(rs) {}
    ~EditGuard()
    {
        // After a successful Update no edit is open and nothing happens here. Errors of the
        // cancelling are swallowed because the destructor may run while another exception is
        // passing through, and a second one would end the program.
        if (m_rs.GetEditMode() != jet::EditMode::None)
            vbrt::IgnoringErrors([&] { m_rs.CancelUpdate(); });
    }
    EditGuard(const EditGuard&) = delete;
    EditGuard& operator=(const EditGuard&) = delete;

private:
    jet::Recordset& m_rs;
};

// Sets a cursor's index for a while and puts back the one it had.
class IndexScope {
public:
    // The current index is remembered in the initialiser list, before the body changes it.
    IndexScope(jet::Recordset& rs, const QString& index) : m_rs(rs), m_previous(rs.CurrentIndex())
    {
        rs.SetIndex(index);
    }
    ~IndexScope()
    {
        // A cursor that had no index set is left on Main. Errors are swallowed for the same reason
        // as in EditGuard.
        vbrt::IgnoringErrors([&] { m_rs.SetIndex(m_previous.isEmpty() ? QStringLiteral("Main") : m_previous); });
    }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

private:
    jet::Recordset& m_rs;
    QString m_previous;
};

// The number of the name's row in a table of names with an auto-numbered key, added when missing.
int32_t numberOfName(jet::Recordset& rs, const QString& nameField, const QString& numberField, const QString& name)
{
    // The cursor's current index must be the one on the name, since Seek compares with the index's
    // key; setTitleAndArtists sets it through an IndexScope before calling.
    rs.Seek(QStringLiteral("="), {name});
    if (rs.NoMatch()) {
        EditGuard guard(rs);
        rs.AddNew();
        rs.SetValue(nameField, name);
        rs.Update();
        // Update does not leave the cursor on the added record, so the name is sought again to
        // make that record current and its automatic number readable. If it still cannot be found,
        // an error is raised, because reading on would give the number of some other record.
        rs.Seek(QStringLiteral("="), {name});
        if (rs.NoMatch())
            jet::RaiseJet(jet::errNoCurrentRecord);
    }
    return rs.Value(numberField).toInt();
}

// Writes a description into the lookup row of the number (added when missing).
void writeLookup(jet::Recordset& rs, int32_t number, const std::optional<QString>& description, bool onlyWhenMissing)
{
    // The index in use must be the one on the number, as openOnMain sets it.
    rs.Seek(QStringLiteral("="), {number});
    EditGuard guard(rs);
    if (rs.NoMatch()) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("ItemNumber"), number);
    } else {
        // An existing row is left alone when the caller only wants it to exist, when there is no
        // description to give, or when the text is already the same, which saves a write for each
        // further song of the same category or style.
        if (onlyWhenMissing || !description || rs.Value(QStringLiteral("Description")).toString() == *description)
            return;
        rs.Edit();
        rs.SetValue(QStringLiteral("ItemNumber"), number);
    }
    // A row added without a description keeps the table's default for that field.
    if (description)
        rs.SetValue(QStringLiteral("Description"), *description);
    rs.Update();
}

// Opens a table with its Main index set, because the callers find their rows with Seek, which
// needs a current index.
jet::RecordsetPtr openOnMain(jet::Database& db, const QString& table)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    rs->SetIndex(QStringLiteral("Main"));
    return rs;
}

// The top of the progress scale. The run is created with it, and ImportTable scales its row count
// to it.
constexpr int64_t kProgressRange = 1000;

// The values of one sheet row that the song takes, read before anything is written; a cell that
// cannot be converted is listed and leaves its field at the new row's default.
struct SheetSong {
    QString reference;
    QString title;
    QString categoryText;
    int16_t category = 0;
    // An optional without a value means that the cell could not be converted and the field is not
    // set at all; an empty cell gives 0, which is stored.
    std::optional<int16_t> mood;
    std::optional<int16_t> texture;
    int16_t tempo = 0;
    // Three states: no value for a cell that cannot be read, an invalid QVariant for an empty
    // cell, which is stored as Null, and otherwise the year itself.
    std::optional<QVariant> year = QVariant(0);
    int16_t gender = 0;
    int16_t ending = 0;
    // One mark for each of the styles 1 to 64, style n at position n - 1: Y when the song has it,
    // a space when not.
    QString styleMarks = QString(64, QLatin1Char(' '));
    // The number of the first style character as computed, which may lie outside 1 to 64;
    // setOwnFields checks the range before it uses it.
    int firstStyle = 0;
    QChar firstStyleCharacter;
    QString recordingNumber;
    QString length;
    std::optional<float> intro;
    std::optional<float> introEnd;
    std::optional<float> extro;
};

// Lists a cell of one row whose value is not stored as it stands.
class CellProblems {
public:
    // The row's description is kept by reference, so the object must not outlive the string;
    // importRow creates one for each row and drops it on return.
    CellProblems(ProblemList& problems, const QString& where) : m_problems(problems), m_where(where) {}
    void operator()(Column c, const QString& value, const QString& what) const
    {
        m_problems.Add(m_where + QStringLiteral(", column ") + QLatin1String(kColumnNames[static_cast<size_t>(c)]) +
                           QStringLiteral(": the value ") + quoted(value) + QStringLiteral(" ") + what,
                       ProblemItemKind::None, 0, 48);
    }

private:
    ProblemList& m_problems;
    const QString& m_where;
};

// A cell of a small whole number (scaled by factor); 0 for an empty cell, nothing (listed) for
// one out of range.
std::optional<int16_t> smallNumber(const SheetRow& row, const CellProblems& cellProblem, Column c, double factor)
{
    const std::optional<QString> text = row.Cell(c);
    if (!text)
        return int16_t(0);
    const std::optional<double> v = valueOf(*text);
    // The factor is applied before rounding: a mood of 2.4 with factor 11 gives 26.4 and is stored
    // as 26, not as 22. The limits are those of int16_t and hold for the scaled value, so the
    // largest whole mood that fits is 2978, giving 32758.
    const std::optional<int64_t> r = v ? roundedIn(*v * factor, -32768, 32767) : std::nullopt;
    if (!r) {
        cellProblem(c, *text, QStringLiteral("is out of range and is not stored"));
        return std::nullopt;
    }
    return static_cast<int16_t>(*r);
}

// A cell of seconds; 0 for an empty cell, nothing (listed) for one out of range.
std::optional<float> secondsOf(const SheetRow& row, const CellProblems& cellProblem, Column c)
{
    const std::optional<QString> text = row.Cell(c);
    if (!text)
        return 0.0f;
    const std::optional<double> v = valueOf(*text);
    // The size is checked while the value is still a double, because converting one beyond the
    // range of float is undefined. Negative values pass.
    if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) {
        cellProblem(c, *text, QStringLiteral("is out of range and is not stored"));
        return std::nullopt;
    }
    return static_cast<float>(*v);
}

// Turns up to two tempo letters into a two-digit number, S as 2, M as 3 and F as 4, the first
// letter giving the tens: "MF" becomes 34 and "S" becomes 20. Other characters, lower-case letters
// among them, count as 0, and anything after the second character is ignored.
int16_t tempoOf(const SheetRow& row)
{
    const std::optional<QString> t = row.Cell(Tempo);
    if (!t)
        return 0;
    const auto speed = [](QChar c) { return c == 'S' ? 2 : c == 'M' ? 3 : c == 'F' ? 4 : 0; };
    return static_cast<int16_t>(10 * speed(t->at(0)) + (t->size() > 1 ? speed(t->at(1)) : 0));
}

// The year: 0 without the column, Null for an empty cell, nothing (listed) for one that is no
// number or out of range.
std::optional<QVariant> yearOf(const SheetRow& row, const CellProblems& cellProblem)
{
    // The missing column is told apart from the empty cell here, since Cell gives nothing for
    // both.
    if (!row.HasColumn(Year))
        return QVariant(0);
    const std::optional<QString> text = row.Cell(Year);
    if (!text)
        return QVariant();
    bool numeric = false;
    double v = 0;
    try {
        // The C locale makes the reading independent of the regional settings of the machine: the
        // decimal sign is a point everywhere.
        numeric = vbrt::IsNumeric(*text, QLocale::c());
        if (numeric)
            v = vbrt::CDbl(*text, QLocale::c());
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        // A text that passes IsNumeric but fails in CDbl is reported with the wording for
        // something that is not a number.
        numeric = false;
    }
    const std::optional<int64_t> r = numeric ? roundedIn(v, -32768, 32767) : std::nullopt;
    if (r)
        return QVariant(static_cast<int>(*r));
    cellProblem(Year, *text,
                numeric ? QStringLiteral("is out of range and is not stored")
                        : QStringLiteral("is not a number and is not stored"));
    return std::nullopt;
}

// The gender number from the first letter of Gender or, when that is empty, of Role: M, F, D and G
// give 1 to 4, the numbers under which writeGenders stores Male, Female, Duet and Group. Case
// counts, and other letters give 0, which setOwnFields does not store.
int16_t genderOf(const SheetRow& row)
{
    const std::optional<QString> g = row.First({Gender, Role});
    if (!g)
        return 0;
    const QChar c = g->at(0);
    return static_cast<int16_t>(c == 'M' ? 1 : c == 'F' ? 2 : c == 'D' ? 3 : c == 'G' ? 4 : 0);
}

// The ending type from the first letter, in either case: E gives 1 and F gives 2, so "fade" is 2.
// Anything else gives 0, and setOwnFields then leaves the field unset.
int16_t endingOf(const SheetRow& row)
{
    const std::optional<QString> e = row.Cell(Ending);
    if (!e)
        return 0;
    const QChar c = e->toUpper().at(0);
    return static_cast<int16_t>(c == 'E' ? 1 : c == 'F' ? 2 : 0);
}

// The style marks of the row's style letters and its first style; letters that stand for no
// style are listed.
void readStyles(const SheetRow& row, const CellProblems& cellProblem, SheetSong& song)
{
    const QString styleText = row.First({Style, StylesColumn, SoundCode}).value_or(QString()).trimmed();
    QString unmarked;
    for (const QChar c : styleText) {
        if (c == QLatin1Char(' '))
            continue;
        // A gives 1, Z gives 26 and lower-case a gives 33, so upper and lower case stand for
        // different styles. A digit such as 5 has code 53, gives -11 and ends up among the
        // unmarked characters.
        const int n = ansiCode(c) - 64;
        // The first character that is not a space is kept even if it stands for no style. A valid
        // letter after it is marked but does not take its place, so no style is named from such a
        // row.
        if (song.firstStyleCharacter.isNull()) {
            song.firstStyleCharacter = c;
            song.firstStyle = n;
        }
        if (n >= 1 && n <= 64)
            song.styleMarks[n - 1] = QLatin1Char('Y');
        else
            unmarked += c;
    }
    // The columns are tried in the same order as in First above, so that the problem names the
    // column the text was taken from.
    if (!unmarked.isEmpty())
        cellProblem(row.Cell(Style)          ? Style
                    : row.Cell(StylesColumn) ? StylesColumn
                                             : SoundCode,
                    styleText,
                    QStringLiteral("has characters that stand for no style (") + unmarked +
                        QStringLiteral("); they mark nothing"));
}

// The values of the row past its reference, title and category, in the order they are listed.
void readValues(const SheetRow& row, const CellProblems& cellProblem, SheetSong& song)
{
    // With the factor 11 a mood of 3 is stored as 33; the texture below is stored as given.
    song.mood = smallNumber(row, cellProblem, Mood, 11);
    song.texture = smallNumber(row, cellProblem, Texture, 1);
    song.tempo = tempoOf(row);
    song.year = yearOf(row, cellProblem);
    song.gender = genderOf(row);
    song.ending = endingOf(row);
    readStyles(row, cellProblem, song);
    // A filled RecordingNumber wins over the two part columns. Without it, a prefix "ABC" and a
    // suffix "123" give "ABC 123"; with neither part the number stays empty.
    if (const std::optional<QString> r = row.Cell(RecordingNumber))
        song.recordingNumber = r->trimmed();
    else if (row.Cell(RlPrefix) || row.Cell(RlSuffix))
        song.recordingNumber =
            row.Cell(RlPrefix).value_or(QString()) + QLatin1Char(' ') + row.Cell(RlSuffix).value_or(QString());
    // The length stays text at this point because it can be written as a time; setOwnFields
    // converts it to seconds.
    song.length = row.First({Runtime, Length}).value_or(QString());
    song.intro = secondsOf(row, cellProblem, Intro);
    song.introEnd = secondsOf(row, cellProblem, IntroEnd);
    song.extro = secondsOf(row, cellProblem, Extro);
}

// The import of the sheets of one workbook into the songs, row by row through the import run.
class SongSheetImport {
public:
    SongSheetImport(clsSVDatabase& database, ImportRun& run, const QString& categoryMappings, bool importCategoryNames)
        : m_database(database), m_db(*database.SVDatabase), m_run(run), m_problems(run.Problems()),
          m_categoryMappings(categoryMappings), m_importCategoryNames(importCategoryNames)
    {
        // The category descriptions as the rows see them: named ones change here at once.
        for (int16_t n = 1; n <= 32; ++n)
            m_categoryNames[static_cast<size_t>(n)] = m_database.SongCategory(n).Description;
    }

    // The workbook is read first: one that cannot be read is reported with nothing written.
    void Open(const QString& sourceFile, bool createGenders);
    // The names of the workbook's sheets; none when it could not be read.
    QStringList Tables();
    // Offers the sheet and imports it when the user accepts; false when the run has stopped.
    bool ImportTable(const QString& table);
    // Lists the rows the category mapping left out and closes the workbook and the cursors.
    void Close();

private:
    void writeGenders();
    // Imports one row; false when the run has stopped.
    bool importRow(const SheetRow& row, const QString& where, int32_t& nextNumber);
    // The cart reference, the title and the category text the row needs; false (listed) when one
    // is missing.
    bool readEssentials(const SheetRow& row, const QString& where, SheetSong& song) const;
    // The category the row's code gives; nothing when the mapping leaves it out (counted) or it
    // is outside 1 to 32 (listed).
    std::optional<int16_t> categoryOf(const QString& categoryText, const QString& where);
    // Runs inside the callback given to the import run, so that an exception from any step fails
    // the row as a whole.
    std::optional<ImportedItem> writeSong(const SheetRow& row, const SheetSong& song, int32_t number,
                                          const CellProblems& cellProblem);
    void nameCategory(int16_t category, const QString& categoryText);
    void setTitleAndArtists(const SheetRow& row, const QString& title);
    void setOwnFields(const SheetRow& row, const SheetSong& song, const CellProblems& cellProblem);
    void setTimingsFromAudio(const QString& reference);
    // Whether the text fits its field; a text too long for it is listed and not stored.
    bool fitting(const CellProblems& cellProblem, Column c, const QString& field, const QString& text) const;

    clsSVDatabase& m_database;
    jet::Database& m_db;
    ImportRun& m_run;
    ProblemList& m_problems;
    // A reference to the caller's string, which has to live as long as this object.
    const QString& m_categoryMappings;
    bool m_importCategoryNames;
    // May be null when no playout system is set; the code tests it before each use.
    std::shared_ptr<iPlayoutSystem> m_primary = State().PrimaryPlayoutSystem;
    // Indexed by the category number itself, 1 to 32; slot 0 is not used.
    std::array<QString, 33> m_categoryNames;
    // Null when the workbook or the lookup tables could not be opened. Tables then returns no
    // names, and so the caller imports nothing without a check of its own.
    jet::DatabasePtr m_workbook;
    jet::RecordsetPtr m_categories;
    jet::RecordsetPtr m_styles;
    // Counts rows, while the list below holds each left-out code once, whatever its case.
    int32_t m_mappedOut = 0;
    QStringList m_mappedOutCodes;
};

void SongSheetImport::Open(const QString& sourceFile, bool createGenders)
{
    try {
        m_workbook = jet::OpenDatabase(sourceFile, jet::OpenOptions{true, false, -1}, kWorkbookConnect);
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        m_problems.Add(QStringLiteral("The spreadsheet could not be read: ") + e.description());
    }
    // Leaving here, before the genders are written, is what keeps an unreadable workbook from
    // changing the database.
    if (!m_workbook)
        return;
    if (createGenders)
        writeGenders();
    // These two cursors stay open for all sheets and are closed in Close. If either fails to open,
    // the workbook is given up as well, because every song may need a category or style row
    // written.
    try {
        m_categories = openOnMain(m_db, QStringLiteral("SongCategories"));
        m_styles = openOnMain(m_db, QStringLiteral("Styles"));
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        m_problems.Add(QStringLiteral("The song categories or styles could not be opened: ") + e.description());
        m_workbook->Close();
        m_workbook.reset();
    }
}

void SongSheetImport::writeGenders()
{
    // The four rows go through the run like a song row, so that they are stored or undone
    // together. Returning nothing tells the run that no song came of it.
    m_run.Row(QStringLiteral("the genders"), [&]() -> std::optional<ImportedItem> {
        jet::RecordsetPtr genders = openOnMain(m_db, QStringLiteral("Gender"));
        const std::array<const char*, 4> names = {"Male", "Female", "Duet", "Group"};
        for (int32_t n = 1; n <= 4; ++n) {
            genders->Seek(QStringLiteral("="), {n});
            // Created anew for each number, so that an edit left open by a failure is cancelled
            // before the cursor goes on. An existing description is overwritten, unlike in
            // writeLookup with onlyWhenMissing.
            EditGuard guard(*genders);
            if (genders->NoMatch()) {
                genders->AddNew();
                genders->SetValue(QStringLiteral("ItemNumber"), n);
            } else {
                genders->Edit();
            }
            genders->SetValue(QStringLiteral("Description"), QString::fromLatin1(names[static_cast<size_t>(n - 1)]));
            genders->Update();
        }
        genders->Close();
        return std::nullopt;
    });
}

QStringList SongSheetImport::Tables()
{
    QStringList tables;
    if (m_workbook) {
        try {
            tables = m_workbook->TableNames();
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            m_problems.Add(QStringLiteral("The spreadsheet could not be read: ") + e.description());
        }
    }
    return tables;
}

bool SongSheetImport::ImportTable(const QString& table)
{
    // What is read so far is stored before the next question.
    if (!m_run.CommitGroup())
        return false;
    // The normal pointer is shown for the question and the hourglass again for the reading. The
    // second button is the default, so pressing Enter declines the sheet. Declining returns true,
    // as false would end the whole import.
    ui::SetMousePointer(ui::vbDefault);
    if (ui::MsgBox(QStringLiteral("Do you want to import from the ") + table +
                       QStringLiteral(" table in the spreadsheet?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
        return true;
    ui::SetMousePointer(ui::vbHourglass);
    jet::RecordsetPtr rs;
    try {
        rs = m_workbook->OpenTable(table);
    } catch (const vbrt::VbError& e) {
        // A sheet that cannot be opened is listed and passed over; the sheets after it are still
        // offered.
        vbrt::Err().Clear();
        m_problems.Add(QStringLiteral("The table ") + table + QStringLiteral(" could not be read: ") + e.description());
        return true;
    }
    // The Excel driver lists a worksheet with a dollar sign at the end of its name and a named
    // range without one, so "Songs$" appears as "Songs" in the problem lines.
    const QString sheet = table.endsWith(QLatin1Char('$')) ? table.chopped(1) : table;
    const SheetRow row(*rs);
    const qint64 rowCount = rs->RecordCount();
    // 0 means that no song number has been asked for yet; importRow does so at the first row of
    // the sheet that gets as far as being written.
    int32_t nextNumber = 0;
    bool stopped = false;
    int64_t sheetRow = 1; // the header is row 1
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        // Counted before the test for an empty row, so that the row number in a problem line
        // matches the one seen in the spreadsheet even after gaps.
        ++sheetRow;
        // In a sheet of 200 records, the record at sheet row 51 is the 50th and gives 50 * 1000 /
        // 200 = 250. A count of 0 would otherwise divide by zero.
        m_run.Progress(rowCount > 0 ? (sheetRow - 1) * kProgressRange / rowCount : 0);
        if (row.IsEmpty())
            continue;
        // False means that the run has stopped, not that the row was refused. The loop is left
        // with a break so that the cursor is still closed below.
        if (!importRow(row, QStringLiteral("Sheet %1, row %2").arg(sheet).arg(sheetRow), nextNumber)) {
            stopped = true;
            break;
        }
    }
    rs->Close();
    return !stopped;
}

bool SongSheetImport::readEssentials(const SheetRow& row, const QString& where, SheetSong& song) const
{
    const QString readReference =
        row.First({CartNumber, Cart, HDReferenceColumn, DigitalCart}).value_or(QString()).trimmed();
    song.title = row.Cell(Title).value_or(QString()).trimmed();
    song.categoryText = row.Cell(CategoryColumn).value_or(QString());
    // Everything missing is gathered first, so that a row gets one line such as "it has no cart
    // reference and no title" instead of one line for each gap.
    QStringList missing;
    if (readReference.isEmpty())
        missing << QStringLiteral("no cart reference");
    if (song.title.isEmpty())
        missing << QStringLiteral("no title");
    if (song.categoryText.isEmpty())
        missing << QStringLiteral("no category");
    if (!missing.isEmpty()) {
        m_problems.Add(where + QStringLiteral(": not imported; it has ") + missing.join(QStringLiteral(" and ")));
        return false;
    }
    song.reference = readReference;
    // For a playout system with numeric references the number is read and written back in plain
    // form: filtered text of 00123 becomes 123. The 'f' format with no decimals keeps long numbers
    // out of exponent notation, and text without a number gives 0.
    if (m_primary && (m_primary->AudioFlags() & afNumericReference)) {
        const QString digits = GeneralFunctions::FilterCharacters(song.reference, 1, QString());
        song.reference = QString::number(valueOf(digits).value_or(0), 'f', 0);
    }
    return true;
}

std::optional<int16_t> SongSheetImport::categoryOf(const QString& categoryText, const QString& where)
{
    // The first character gives the category: A or a is 1, Z is 26, and the characters after Z in
    // the code page continue up to 32. The text must not be empty, which readEssentials has made
    // sure of.
    int64_t category = ansiCode(categoryText.toUpper()[0]) - 64;
    const QString mapped = CategoryMappingOf(m_categoryMappings, categoryText.trimmed());
    // A mapping found for the whole code replaces the category worked out from the first letter.
    if (!mapped.isEmpty()) {
        const std::optional<double> v = valueOf(mapped);
        // An unreadable or huge mapping becomes -1 and not 0, because 0 means that the code is to
        // be left out; -1 falls through to the range check and is listed.
        category = v ? roundedIn(*v, -1000000, 1000000).value_or(-1) : -1;
        if (category == 0) {
            // Left-out rows are only counted here; Close reports them in a single line, so a large
            // sheet does not fill the problem list with them.
            ++m_mappedOut;
            if (!m_mappedOutCodes.contains(categoryText.trimmed(), Qt::CaseInsensitive))
                m_mappedOutCodes << categoryText.trimmed();
            return std::nullopt;
        }
    }
    if (category < 1 || category > 32) {
        m_problems.Add(where + QStringLiteral(": not imported; its category ") + quoted(categoryText.trimmed()) +
                       QStringLiteral(" gives category %1, outside 1 to 32").arg(category));
        return std::nullopt;
    }
    return static_cast<int16_t>(category);
}

bool SongSheetImport::importRow(const SheetRow& row, const QString& where, int32_t& nextNumber)
{
    const CellProblems cellProblem(m_problems, where);
    SheetSong song;
    // A refused row returns true, since the import goes on with the next one; only a stopped run
    // returns false.
    if (!readEssentials(row, where, song))
        return true;
    const std::optional<int16_t> category = categoryOf(song.categoryText, where);
    if (!category)
        return true;
    song.category = *category;
    readValues(row, cellProblem, song);

    // writeSong may change this name through nameCategory. The old one is kept so that it can be
    // put back if the row is not stored.
    const QString previousName = m_categoryNames[static_cast<size_t>(song.category)];
    // The number is asked for once and then counted up here. It moves on only after a stored row,
    // so a failed row leaves no gap and the next one takes the same number.
    if (nextNumber <= 0)
        nextNumber = m_database.SuggestNewSongNumber();
    const int32_t number = nextNumber;
    const ImportRowOutcome outcome =
        m_run.Row(where, [&]() -> std::optional<ImportedItem> { return writeSong(row, song, number, cellProblem); });
    if (outcome == ImportRowOutcome::Stored)
        ++nextNumber;
    else
        m_categoryNames[static_cast<size_t>(song.category)] = previousName;
    return outcome != ImportRowOutcome::Stopped;
}

bool SongSheetImport::fitting(const CellProblems& cellProblem, Column c, const QString& field,
                              const QString& text) const
{
    const jet::Field& f = m_database.tbSongs->Fields()[m_database.tbSongs->FieldIndex(field)];
    // A text field that states no size is taken as 255 characters, and 0 stands for no limit, as
    // for fields that are not of the text type.
    const int size = f.Type == jet::dbText ? (f.Size > 0 ? f.Size : 255) : 0;
    if (size > 0 && text.size() > size) {
        cellProblem(c, text,
                    QStringLiteral("is longer than the %1 characters of %2 and is not stored").arg(size).arg(field));
        return false;
    }
    return true;
}

// The category is named first when it has no name yet (or still its placeholder).
void SongSheetImport::nameCategory(int16_t category, const QString& categoryText)
{
    // Category 3 gives "C"; the numbers 27 to 32 give the characters that follow Z.
    const QString letter = QString(QChar(64 + category));
    const QString n = m_importCategoryNames ? categoryText : QString();
    QString& d = m_categoryNames[static_cast<size_t>(category)];
    // An empty name takes the sheet's text if names are imported, else the placeholder, such as
    // "Category C". A placeholder gives way to a name from the sheet, and any other name stays.
    // The reference d changes the list at once, so the next row of the category already sees the
    // result.
    if (d.isEmpty() || (d.trimmed() == QStringLiteral("Category ") + letter && !n.isEmpty())) {
        d = n.isEmpty() ? QStringLiteral("Category ") + letter : n.trimmed();
        writeLookup(*m_categories, category, d, false);
    }
}

void SongSheetImport::setTitleAndArtists(const SheetRow& row, const QString& title)
{
    jet::Recordset& songs = *m_database.tbSongs;
    {
        // The braces end this scope, and with it the titles' changed index, as soon as the title
        // has its number.
        IndexScope index(*m_database.tbSongTitles, QStringLiteral("ItemTitle"));
        songs.SetValue(
            QStringLiteral("TitleNumber"),
            numberOfName(*m_database.tbSongTitles, QStringLiteral("ItemTitle"), QStringLiteral("TitleNumber"), title));
    }
    IndexScope index(*m_database.tbArtists, QStringLiteral("ArtistName"));
    const std::array<std::optional<QString>, 3> artists = {row.First({Artist, Artists}), row.Cell(Artist2),
                                                           row.Cell(Artist3)};
    for (int k = 0; k < 3; ++k) {
        const QString field = QStringLiteral("ArtistNumber%1").arg(k + 1);
        // Written first, so that an artist left blank is stored as 0. A name used by several
        // songs, or twice in one row, leads to the same artist row, as it is sought before it is
        // added.
        songs.SetValue(field, 0);
        const QString name = artists[static_cast<size_t>(k)].value_or(QString()).trimmed();
        if (!name.isEmpty())
            songs.SetValue(field, numberOfName(*m_database.tbArtists, QStringLiteral("ArtistName"),
                                               QStringLiteral("ArtistNumber"), name));
    }
}

// The fields of the new row from OtherArtists on, as the sheet gives them.
void SongSheetImport::setOwnFields(const SheetRow& row, const SheetSong& song, const CellProblems& cellProblem)
{
    // The cursor must have a new record open, which writeSong begins; nothing is saved until its
    // Update.
    jet::Recordset& songs = *m_database.tbSongs;
    songs.SetValue(QStringLiteral("OtherArtists"), QString());
    // The 0 stands when the year cell could not be read. An empty cell overwrites it with Null.
    songs.SetValue(QStringLiteral("Year"), 0);
    if (song.year)
        songs.SetValue(QStringLiteral("Year"), *song.year);
    // A text that does not fit leaves its field unset, but the song is still stored.
    if (fitting(cellProblem, CartNumber, QStringLiteral("HDReference"), song.reference))
        songs.SetValue(QStringLiteral("HDReference"), song.reference);
    songs.SetValue(QStringLiteral("BPM"), 0);
    if (song.mood)
        songs.SetValue(QStringLiteral("Characteristic1"), *song.mood);
    songs.SetValue(QStringLiteral("Characteristic2"), song.tempo);
    if (song.texture)
        songs.SetValue(QStringLiteral("Characteristic3"), *song.texture);
    songs.SetValue(QStringLiteral("Characteristic4"), 0);
    songs.SetValue(QStringLiteral("Category"), song.category);
    if (song.gender > 0)
        songs.SetValue(QStringLiteral("Gender"), song.gender);
    songs.SetValue(QStringLiteral("Type"), 0);
    songs.SetValue(QStringLiteral("Notes"), QString());
    for (int day = 1; day <= 7; ++day)
        songs.SetValue(QStringLiteral("HourRestrictions%1").arg(day), kAllHours);
    // Only the first style gets a lookup row. With an SC NAME column, the letter B and the name
    // Ballad write "B - Ballad" for style 2, replacing another description. Without the column, a
    // missing row is added with no description and an existing one stays as it is.
    if (song.firstStyle >= 1 && song.firstStyle <= 64) {
        const bool named = row.HasColumn(ScName);
        writeLookup(*m_styles, song.firstStyle,
                    named ? std::optional<QString>(QString(song.firstStyleCharacter) + QStringLiteral(" - ") +
                                                   row.Cell(ScName).value_or(QString()).trimmed())
                          : std::nullopt,
                    !named);
    }
    songs.SetValue(QStringLiteral("Styles"), song.styleMarks);
    songs.SetValue(QStringLiteral("Throw"), 100);
    if (fitting(cellProblem, RecordingNumber, QStringLiteral("RecordingNumber"), song.recordingNumber))
        songs.SetValue(QStringLiteral("RecordingNumber"), song.recordingNumber);
    // An empty cell skips the field and leaves the new record's default, and a text that is too
    // long is listed by fitting.
    for (const auto& [c, field] :
         {std::pair{RecordLabel, QStringLiteral("RecordLabel")}, std::pair{Composer, QStringLiteral("Composer")},
          std::pair{Publisher, QStringLiteral("Publisher")}, std::pair{Promoter, QStringLiteral("Promoter")}})
        if (const std::optional<QString> text = row.Cell(c); text && fitting(cellProblem, c, field, *text))
            songs.SetValue(field, *text);
    // The length and the timings after it are provisional: setTimingsFromAudio runs afterwards and
    // may replace them.
    songs.SetValue(QStringLiteral("Length"), GeneralFunctions::TimeTextToSeconds(song.length.trimmed(), 1));
    if (song.intro)
        songs.SetValue(QStringLiteral("IntroStart"), *song.intro);
    if (song.introEnd)
        songs.SetValue(QStringLiteral("IntroEnd"), *song.introEnd);
    if (song.extro)
        songs.SetValue(QStringLiteral("Extro"), *song.extro);
    if (song.ending > 0)
        songs.SetValue(QStringLiteral("EndingType"), song.ending);
}

// The playout system's audio replaces the sheet's timings.
void SongSheetImport::setTimingsFromAudio(const QString& reference)
{
    bool isNumber = false;
    const double referenceNumber = reference.toDouble(&isNumber);
    // The sheet's timings stay unless there is a playout system whose audio can be read and the
    // reference is a number above 0.
    if (!(m_primary && isNumber && referenceNumber > 0 && (State().PrimaryAudioFlags & afReadableAudio)))
        return;
    const std::shared_ptr<clsHardDiskItem> item = m_primary->GetHardDiskItem(reference, hitSong, false);
    // Drops an error the lookup may have left set, so that it is not taken for one of the steps
    // that follow.
    vbrt::Err().Clear();
    // Without an item, or with one of no length, the values from the sheet stand.
    if (item && item->TotalLength > 0) {
        jet::Recordset& songs = *m_database.tbSongs;
        songs.SetValue(QStringLiteral("Length"), item->AudioLength());
        songs.SetValue(QStringLiteral("IntroStart"), item->IntroStart);
        songs.SetValue(QStringLiteral("IntroEnd"), item->IntroEnd);
        songs.SetValue(QStringLiteral("Extro"), item->Extro);
    }
}

std::optional<ImportedItem> SongSheetImport::writeSong(const SheetRow& row, const SheetSong& song, int32_t number,
                                                       const CellProblems& cellProblem)
{
    nameCategory(song.category, song.categoryText);
    jet::Recordset& songs = *m_database.tbSongs;
    // Set up before AddNew, so that an exception in any step up to Update cancels the half-filled
    // record and leaves the cursor ready for the next row.
    EditGuard songGuard(songs);
    songs.AddNew();
    songs.SetValue(QStringLiteral("GUID"), GeneralFunctions::NewGuidText(true));
    songs.SetValue(QStringLiteral("ItemNumber"), number);
    songs.SetValue(QStringLiteral("Media"), 0);
    songs.SetValue(QStringLiteral("MediaItemNumber"), 0);
    songs.SetValue(QStringLiteral("MediaTrackNumber"), 0);
    setTitleAndArtists(row, song.title);
    setOwnFields(row, song, cellProblem);
    // Has to follow setOwnFields, which would otherwise write the sheet's timings over those of
    // the audio.
    setTimingsFromAudio(song.reference);
    songs.SetValue(QStringLiteral("CollectionNumber"), 0);
    songs.Update();
    return ImportedItem{number, song.category, true, song.title};
}

void SongSheetImport::Close()
{
    if (m_mappedOut > 0)
        m_problems.Add(QStringLiteral("%1 rows were not imported: the category mapping leaves out their category "
                                      "codes (%2)")
                           .arg(m_mappedOut)
                           .arg(m_mappedOutCodes.join(QStringLiteral(", "))));
    // Each pointer is tested because Open may have given up before setting it, or have reset the
    // workbook.
    if (m_styles)
        m_styles->Close();
    if (m_categories)
        m_categories->Close();
    if (m_workbook)
        m_workbook->Close();
}

} // namespace

ImportResult clsSVDatabase::ImportSongsFromSpreadsheet(const QString& SourceFile, const QString& CategoryMappings,
                                                       const QString& ImportOptions)
{
    // A missing or empty file ends the import with an empty result and no message.
    if (GeneralFunctions::GetFileSize(SourceFile) <= 0)
        return ImportResult();

    const bool createGenders = switchOn(ImportOptions, QStringLiteral("CreateGenders"));
    const bool importCategoryNames = switchOn(ImportOptions, QStringLiteral("ImportCategoryNames"));

    ImportRun run(*this, ImportItemKind::Songs, QStringLiteral("Importing songs..."), kProgressRange);
    if (!run.Start())
        return run.TakeResult();
    SongSheetImport sheets(*this, run, CategoryMappings, importCategoryNames);
    sheets.Open(SourceFile, createGenders);
    // A declined or unreadable sheet goes on to the next one; only a stopped run ends the loop,
    // and the closing steps below still run.
    for (const QString& table : sheets.Tables()) {
        if (!sheets.ImportTable(table))
            break;
    }
    // Comes before the result is taken, because it adds the line about the left-out rows to the
    // run's problems.
    sheets.Close();
    run.Finish();
    // The import may have written category and style rows directly to the tables, so they are read
    // again here.
    ReadCatsTypesStyles();

    ImportResult result = run.TakeResult();
    ui::SetMousePointer(ui::vbDefault);
    QString closing = QString::number(result.Added) + QStringLiteral(" songs were imported, and ") +
                      QString::number(result.Updated) + QStringLiteral(" existing songs were updated");
    // The counts are shown for a stopped run too, followed by the reason it stopped.
    if (result.Stopped)
        closing += QStringLiteral("\n\n") + result.StoppedText;
    ui::MsgBox(closing, ui::vbInformation);
    result.Problems.Show(QStringLiteral("The following problems occurred when importing the spreadsheet:"));
    return result;
}
