// The song and link imports from another scheduler's report: the file read into blocks, each
// block converted and written as one row of an ImportRun (clsSVDatabaseImport.h).

#include "app/database/clsSVDatabaseImportReports.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "classes/clsHardDiskItem.h"
#include "classes/iPlayoutSystem.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

// ---- Reading the blocks ---------------------------------------------------------------------

QString ReportField(const QString& line, int start, int length)
{
    // Columns count from 1. A line that ends inside the field gives what is there: ABC with start
    // 2 and length 5 gives BC.
    if (start < 1 || length <= 0 || start > line.size())
        return QString();
    return line.mid(start - 1, length);
}

// 0 also stands for a line without a type, which the card reader passes over.
int ReportLineType(const QString& line)
{
    if (line.isEmpty())
        return 0;
    const QChar c = line.at(0);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : 0;
}

// What follows the fiftieth dash does not matter, so longer rules count too; 49 dashes do not.
bool IsReportSeparator(const QString& line)
{
    if (line.size() < 50)
        return false;
    for (int i = 0; i < 50; ++i)
        if (line.at(i) != u'-')
            return false;
    return true;
}

ReportBlockReader::ReportBlockReader(ReportLineReader& lines, ReportLayout layout, bool readCategoryNames)
    : m_lines(lines), m_layout(layout), m_readCategoryNames(readCategoryNames)
{
}

namespace {

// Tells a year from a theme, since both stand in the same columns: 1985 is a year, while 1900 and
// 80s stay themes.
bool isYear(const QString& field)
{
    if (field.size() != 4)
        return false;
    const double value = vbrt::Val(field);
    return value >= 1901 && value <= 2050;
}

} // namespace

// Column 1 holds the type digit, so the data starts at column 2. A repeated line of types 1 to 5
// overwrites the fields of the earlier one.
void ReportBlockReader::fill(ReportBlock& block, const QString& line, int type)
{
    const auto trimmed = [&line](int start, int length) { return ReportField(line, start, length).trimmed(); };
    const bool links = m_layout == ReportLayout::LinkCards;
    switch (type) {
    case 1:
        block.Title = trimmed(2, 48);
        break;
    case 2:
        // The same columns hold one free text on a link card and two artists on a song card.
        if (links) {
            block.OtherInformation = trimmed(2, 69);
        } else {
            block.Artist1 = trimmed(2, 37);
            block.Artist2 = trimmed(40, 37);
        }
        break;
    case 3:
        block.RecordingFirst = trimmed(2, 17);
        block.RecordingSecond = trimmed(20, 18);
        block.Composer = trimmed(39, 41);
        break;
    case 4:
        block.Publisher = trimmed(2, 39);
        block.RecordLabel = trimmed(42, 23);
        if (!links)
            block.ThrowText = trimmed(67, 4);
        break;
    case 5:
        block.CharacteristicDigit = ReportField(line, 2, 1).toUpper();
        block.TempoLetters = ReportField(line, 7, 2).toUpper();
        block.GenderField = ReportField(line, 10, 2).toUpper();
        block.CategoryCode = ReportField(line, 13, 1);
        if (!links)
            block.SoundCodes = trimmed(15, 5);
        block.IntroText = ReportField(line, 21, 4);
        block.EndingField = ReportField(line, 26, 2).toUpper();
        // Left untrimmed, because convert looks for the decimal point at a fixed place in these
        // seven characters.
        block.LengthText = ReportField(line, 29, 7);
        block.Cart = trimmed(37, 5);
        if (!links)
            block.OtherLocations = trimmed(43, 4);
        block.ExternalReference = trimmed(48, 7);
        if (m_readCategoryNames)
            block.CategoryName = trimmed(56, 15);
        break;
    case 6:
    case 7:
    case 8:
    case 9: {
        // Types 6, 7 and 8 carry three themes each and type 9 one, which fills slots 0 to 9. The
        // cells start at columns 2, 28 and 54: the second cell of a type 8 line is read from
        // column 28 and goes to slot 6 + 1 = 7.
        const int firstSlot = (type - 6) * 3;
        const int fields = type == 9 ? 1 : 3;
        for (int f = 0; f < fields; ++f) {
            const QString field = trimmed(2 + 26 * f, 25);
            // A year leaves its theme slot empty; when a card holds several, the last one read
            // counts.
            if (isYear(field))
                block.YearText = QString::number(static_cast<int>(vbrt::Val(field)));
            else
                block.Themes[static_cast<size_t>(firstSlot + f)] = field;
        }
        break;
    }
    default:
        break;
    }
}

// True means that something was read, not that it is an item: the heading, blank lines and lone
// separators come back with HasData false, and the caller has to pass over them. False comes only
// once the file has been read past its end.
bool ReportBlockReader::Next(ReportBlock& block)
{
    block = ReportBlock{};
    if (m_lines.AtEnd())
        return false;

    if (m_layout == ReportLayout::SongLines) {
        const QString line = CleanReportLine(m_lines.ReadLine());
        block.FirstLine = m_lines.LineNumber();
        block.FirstLineText = line;
        if (m_firstLine) {
            m_firstLine = false; // the heading
            return true;
        }
        if (line.trimmed().isEmpty())
            return true;
        block.HasData = true;
        block.Cart = ReportField(line, 1, 6).trimmed();
        block.CategoryCode = ReportField(line, 9, 8).trimmed(); // as the category scan lists it
        block.Title = ReportField(line, 17, 40).trimmed();
        block.Artist1 = ReportField(line, 58, 35).trimmed();
        block.IntroText = ReportField(line, 100, 5);
        block.LengthText = ReportField(line, 105, 5).trimmed();
        // Lower case, since convert compares this layout's ending with whole lower-case words.
        block.EndingField = ReportField(line, 112, 8).trimmed().toLower();
        block.YearText = ReportField(line, 128, 4).trimmed();
        return true;
    }

    const bool songs = m_layout == ReportLayout::SongCards;
    for (;;) {
        const QString line = CleanReportLine(m_lines.ReadLine());
        // Line numbers start at 1, so 0 means that no line of this block has been read yet.
        if (block.FirstLine == 0) {
            block.FirstLine = m_lines.LineNumber();
            block.FirstLineText = line;
        }
        // A separator or an empty line ends the block; a last line without a line feed is read
        // into its block before the block ends.
        if (line.isEmpty() || IsReportSeparator(line))
            break;
        const int type = ReportLineType(line);
        // Lines without a type, and types above 5 on link cards, are passed over without ending
        // the block.
        const bool read = type >= 1 && (songs ? type <= 9 : type <= 5);
        if (read) {
            // A bare type digit is no data, so a card of empty numbered lines is not taken for an
            // item.
            block.HasData = block.HasData || !line.mid(1).trimmed().isEmpty();
            fill(block, line, type);
        }
        // Type 9 is the last line of a song card and ends it without a separator. A separator that
        // follows gives a block of its own, without data.
        if ((songs && type == 9) || m_lines.AtEnd())
            break;
    }
    return true;
}

// ---- Writing ----------------------------------------------------------------------------------

namespace {

// Goes into all seven HourRestrictions fields, so an updated item loses the restrictions it had.
const QString kAllHours = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

// A whole number with halves going to the even one.
double roundEven(double value)
{
    // Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

// The Windows-1252 code of a character.
int ansiCode(QChar c)
{
    // Read as unsigned, so that a code above 127 stays positive: 196 rather than -60.
    const QByteArray bytes = vbrt::ToAnsi(QString(c));
    return bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes.at(0));
}

// Any other character, a blank included, gives 0.
int tempoDigit(QChar c)
{
    if (c == u'S')
        return 2;
    if (c == u'M')
        return 3;
    if (c == u'F')
        return 4;
    return 0;
}

// How a block is named in the list of problems.
QString blockName(const ReportBlock& block, bool oneLine)
{
    QString text = block.FirstLineText.left(60);
    for (QChar& c : text)
        if (c.unicode() < 32)
            c = u' ';
    // The report's own text goes in last, so that a percent sign in it is not read as a
    // placeholder.
    return QStringLiteral("%1 %2 (\"%3\")")
        .arg(oneLine ? QStringLiteral("Line") : QStringLiteral("The block at line"))
        .arg(block.FirstLine)
        .arg(text.trimmed());
}

// The switch of an options text: on when the value of its text is not 0.
bool optionOn(const QString& options, const char* key)
{
    // 1 and -1 switch an option on; 0, a word such as Yes and a missing key leave it off.
    return vbrt::Val(GeneralFunctions::GetNamedValue(options, QString::fromLatin1(key), QStringLiteral("="), false,
                                                     QStringLiteral(" "))) != 0;
}

// The import of one report: its options, its lookups and the writing of one block.
class ReportImport {
public:
    // Open has to succeed before Write, which needs the cursors and the lookups.
    ReportImport(clsSVDatabase& db, bool links, const QString& mappings, const QString& options, ImportRun& run)
        : m_db(db), m_links(links), m_mappings(mappings), m_run(run)
    {
        m_soundCodes = !links && optionOn(options, "ImportSoundCodes");
        m_themes = !links && optionOn(options, "ImportThemes");
    }

    void Open()
    {
        // The import works on clones, so the index and position it sets are those of its own
        // cursors. A table that is not open raises, and importReport then leaves out all rows.
        jet::RecordsetPtr& items = m_links ? m_db.tbLinks : m_db.tbSongs;
        if (!items)
            vbrt::Raise(vbrt::errObjectNotSet);
        m_items = items->Clone();
        // startRow seeks by external reference and lookupOrAdd by title or artist name; each
        // depends on the index chosen here for its cursor.
        m_items->SetIndex(QStringLiteral("ExternalReference"));
        if (!m_links) {
            if (!m_db.tbSongTitles || !m_db.tbArtists)
                vbrt::Raise(vbrt::errObjectNotSet);
            m_titles = m_db.tbSongTitles->Clone();
            m_titles->SetIndex(QStringLiteral("ItemTitle"));
            m_artists = m_db.tbArtists->Clone();
            m_artists->SetIndex(QStringLiteral("ArtistName"));
        }
        reloadLookups();
    }

    // May follow an Open that failed half way: cursors not yet made are passed over, and one that
    // fails to close does not keep the others open.
    void Close()
    {
        for (std::unique_ptr<jet::Recordset>* cursor : {&m_items, &m_titles, &m_artists})
            if (*cursor) {
                vbrt::IgnoringErrors([&] { (*cursor)->Close(); });
                cursor->reset();
            }
    }

    // After a refused row the lookups are read again, since its writes were undone.
    void reloadLookups()
    {
        const QString table = m_links ? QStringLiteral("LinkCategories") : QStringLiteral("SongCategories");
        // Emptied first, because only rows that exist are filled in below: a category whose row
        // was rolled back must read as unnamed again.
        for (QString& name : m_categoryNames)
            name.clear();
        jet::RecordsetPtr rows =
            m_db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT ItemNumber, Description FROM ") + table);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const int n = rows->Value(0).toInt();
            // Index 0 stays unused, and a category numbered outside 1 to 32 has no place in the
            // array.
            if (n >= 1 && n <= 32)
                m_categoryNames[static_cast<size_t>(n)] = rows->Value(1).toString();
        }
        rows->Close();
        m_styles.clear();
        if (!m_links) {
            // The order matters: styleNumber takes the last entry for the highest number in use.
            jet::RecordsetPtr styles = m_db.SVDatabase->OpenSnapshot(
                QStringLiteral("SELECT ItemNumber, Description FROM Styles ORDER BY ItemNumber"));
            for (; !styles->IsEOF(); styles->MoveNext())
                m_styles.emplace_back(styles->Value(0).toLongLong(), styles->Value(1).toString());
            styles->Close();
        }
        // Cleared last, so that the next Write reads the lookups again if one of the queries
        // raises.
        m_reload = false;
    }

    void WriteGenders()
    {
        // Same order as the letters MFDG in convert: M is 1 and Male, G is 4 and Group. Changing
        // one without the other would give items the wrong gender.
        static const char* const names[] = {"Male", "Female", "Duet", "Group"};
        for (int g = 1; g <= 4; ++g) {
            const QString name = QString::fromLatin1(names[g - 1]);
            // No row changed means that the number is not in the table yet, so it is added.
            if (m_db.SVDatabase->Execute(QStringLiteral("UPDATE Gender SET Description = ? WHERE ItemNumber = ?"),
                                         {name, g}) == 0)
                m_db.SVDatabase->Execute(QStringLiteral("INSERT INTO Gender (ItemNumber, Description) VALUES (?, ?)"),
                                         {g, name});
        }
    }

    // Writes the block (in the run's savepoint); nothing when it is not taken.
    std::optional<ImportedItem> Write(const ReportBlock& block, bool oneLine);

    void RowEnded(ImportRowOutcome outcome)
    {
        // The refused row may have added a style or named a category that the lookups still hold.
        // Without the reload, a later song could be marked with a style number whose row is gone.
        if (outcome == ImportRowOutcome::Refused)
            m_reload = true;
    }

    // Counted rather than listed block by block; importReport adds one line with the total.
    int32_t MappedToZero = 0;

private:
    // The values a block's row takes, read and converted before anything is written.
    struct BlockValues {
        QString title;
        std::array<QString, 3> artists;
        int32_t category = 0;
        int32_t characteristic1 = 0;
        int32_t characteristic2 = 0;
        int32_t characteristic3 = 0;
        // Empty means that the report gave nothing usable; writeItem then leaves the field alone.
        // The same goes for ending.
        std::optional<int32_t> gender;
        std::optional<int32_t> ending;
        float length = 0;
        float intro = 0;
        float introStart = 0;
        float extro = 0;
        // Set only when the playout system gave audio. writeItem then prefers it to length and
        // also stores introStart and extro.
        std::optional<float> audioLength;
        int32_t throwValue = 100;
        int32_t year = 0;
    };
    // Whether the block has a title, a category code and (a song) a first artist; what it lacks
    // is listed.
    bool holdsWhatItMust(const ReportBlock& block, const QString& name);
    void convert(const ReportBlock& block, bool oneLine, BlockValues& values) const;
    void readNumbers(const ReportBlock& block, bool oneLine, BlockValues& values);
    void readAudio(const ReportBlock& block, const QString& name, BlockValues& values);
    int32_t startRow(const ReportBlock& block, bool& added);
    void setSongFields(const ReportBlock& block, const BlockValues& values);
    ImportedItem writeItem(const ReportBlock& block, const BlockValues& values);
    std::optional<double> number(const ReportBlock& block, bool oneLine, const char* field, const QString& text,
                                 double low, double high);
    std::optional<int32_t> category(const ReportBlock& block, bool oneLine);
    void nameCategory(int32_t category, const QString& name);
    int64_t styleNumber(const QString& description, bool exact);
    int32_t lookupOrAdd(jet::Recordset& cursor, const char* textField, const char* numberField, const QString& text);

    clsSVDatabase& m_db;
    bool m_links;
    QString m_mappings;
    ImportRun& m_run;
    bool m_soundCodes = false;
    bool m_themes = false;
    bool m_reload = false;
    std::unique_ptr<jet::Recordset> m_items;
    std::unique_ptr<jet::Recordset> m_titles;
    std::unique_ptr<jet::Recordset> m_artists;
    std::array<QString, 33> m_categoryNames{};
    std::vector<std::pair<int64_t, QString>> m_styles; // in ItemNumber order
};

// Gives nothing rather than a clipped value, and the caller falls back to its default. The limits
// also keep the caller's later cast within the range of its type.
std::optional<double> ReportImport::number(const ReportBlock& block, bool oneLine, const char* field,
                                           const QString& text, double low, double high)
{
    const double value = vbrt::Val(text);
    if (std::isfinite(value) && value >= low && value <= high)
        return value;
    m_run.Problems().Add(QStringLiteral("%1: the %2 \"%3\" is out of range and was left at its default")
                             .arg(blockName(block, oneLine), QString::fromLatin1(field), text.trimmed()));
    return std::nullopt;
}

// A mapping goes before the code's own letter. Without one, C and c both give 67 - 64 = 3; with
// OrigCatC=7 the code C gives 7. An empty answer means that the block is not imported, and the
// reason has been counted or listed here.
std::optional<int32_t> ReportImport::category(const ReportBlock& block, bool oneLine)
{
    const QString code = block.CategoryCode.trimmed();
    const QString mapped = CategoryMappingOf(m_mappings, code);
    double number = 0;
    if (!mapped.isEmpty()) {
        number = roundEven(vbrt::Val(mapped));
        // Mapping a code to 0 is the way to leave its category out, so this is no problem of the
        // single block.
        if (number == 0) {
            ++MappedToZero;
            return std::nullopt;
        }
    } else if (code.size() > 1) {
        // Only a one-character code stands for the category of its letter.
        m_run.Problems().Add(QStringLiteral("%1: the category code \"%2\" is mapped to no category; not imported")
                                 .arg(blockName(block, oneLine), code));
        return std::nullopt;
    } else {
        // Taking the first character needs a code that is not empty, which holdsWhatItMust has
        // checked. A card's blank code arrives as a space: 32 - 64 = -32, which the range test
        // below turns away.
        number = ansiCode(block.CategoryCode.toUpper().at(0)) - 64;
    }
    // Written as a negation so that a value that is not a number, for which both comparisons are
    // false, is turned away too.
    if (!(number >= 1 && number <= 32)) {
        m_run.Problems().Add(
            QStringLiteral("%1: the category code \"%2\" gives category %3, which is not one of 1 to "
                           "32; not imported")
                .arg(blockName(block, oneLine), code, std::isfinite(number) ? QString::number(number) : mapped));
        return std::nullopt;
    }
    return static_cast<int32_t>(number);
}

// Writes a name only where the category has none, or has just the placeholder while the report
// offers a name. Category 3 without a name becomes Category C, since 64 + 3 is the code of C; a
// later block that calls it Gold replaces that, and one after it that calls it Power changes
// nothing.
void ReportImport::nameCategory(int32_t category, const QString& name)
{
    // The index relies on category() having held the number to 1 to 32.
    QString& cached = m_categoryNames[static_cast<size_t>(category)];
    const QString letter = QString(QChar(static_cast<char16_t>(64 + category)));
    const QString placeholder = QStringLiteral("Category ") + letter;
    if (!(cached.isEmpty() || (cached.trimmed() == placeholder && !name.isEmpty())))
        return;
    const QString description = (name.isEmpty() ? placeholder : name).trimmed();
    const QString table = m_links ? QStringLiteral("LinkCategories") : QStringLiteral("SongCategories");
    if (m_db.SVDatabase->Execute(QStringLiteral("UPDATE %1 SET Description = ? WHERE ItemNumber = ?").arg(table),
                                 {description, category}) == 0)
        m_db.SVDatabase->Execute(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(table),
                                 {category, description});
    // With the new name in the cache, the next block of this category writes nothing.
    cached = description;
}

// With exact, letter case counts, so the sound codes r and R are two styles; themes match in any
// letter case.
int64_t ReportImport::styleNumber(const QString& description, bool exact)
{
    std::optional<int64_t> found;
    for (const auto& [n, text] : m_styles) {
        if (exact ? text == description : text.compare(description, Qt::CaseInsensitive) == 0) {
            found = n;
            if (exact)
                break; // the first; a theme takes the last
        }
    }
    if (found)
        return *found;
    // A new style takes the highest number + 1, so a gap never gives a number in use.
    const int64_t next = m_styles.empty() ? 1 : m_styles.back().first + 1;
    m_db.SVDatabase->Execute(QStringLiteral("INSERT INTO Styles (ItemNumber, Description) VALUES (?, ?)"),
                             {static_cast<qlonglong>(next), description});
    // The new number is the highest, so appending keeps the list in order: after 1, 2 and 5 come 6
    // and then 7.
    m_styles.emplace_back(next, description);
    return next;
}

// Runs in the savepoint of the block, so a title or artist added here goes again when the song is
// refused.
int32_t ReportImport::lookupOrAdd(jet::Recordset& cursor, const char* textField, const char* numberField,
                                  const QString& text)
{
    cursor.Seek(QStringLiteral("="), {text});
    if (!cursor.NoMatch())
        return cursor.Value(QString::fromLatin1(numberField)).toInt();
    cursor.AddNew();
    cursor.SetValue(QString::fromLatin1(textField), text);
    // Read while the new row is still the current one; this relies on the number being there from
    // AddNew on, before Update.
    const int32_t number = cursor.Value(QString::fromLatin1(numberField)).toInt();
    cursor.Update();
    return number;
}

// Checks and conversions come first and the table writes are left to writeItem, so a block that is
// turned away has changed no row. readAudio has to follow readNumbers, because the intro of the
// audio replaces the one from the file.
std::optional<ImportedItem> ReportImport::Write(const ReportBlock& block, bool oneLine)
{
    if (m_reload)
        reloadLookups();
    const QString name = blockName(block, oneLine);
    if (!holdsWhatItMust(block, name))
        return std::nullopt;
    BlockValues values;
    values.title = block.Title;
    values.artists[0] = block.Artist1;
    values.artists[1] = block.Artist2;
    // Done before the lookup, so that Don't and Dont share one title row. Link titles keep these
    // characters.
    if (!m_links) {
        for (QString* text : {&values.title, &values.artists[0], &values.artists[1], &values.artists[2]}) {
            text->remove(u'\'');
            text->remove(u'"');
            text->remove(u'*');
        }
    }
    const std::optional<int32_t> categoryNumber = category(block, oneLine);
    if (!categoryNumber)
        return std::nullopt;
    values.category = *categoryNumber;
    convert(block, oneLine, values);
    readNumbers(block, oneLine, values);
    readAudio(block, name, values);
    return writeItem(block, values);
}

// Gathers everything that is missing into one problem line, for example: no title, no first
// artist.
bool ReportImport::holdsWhatItMust(const ReportBlock& block, const QString& name)
{
    QStringList missing;
    if (block.Title.isEmpty())
        missing << QStringLiteral("no title");
    if (block.CategoryCode.isEmpty())
        missing << QStringLiteral("no category code");
    if (!m_links && block.Artist1.isEmpty())
        missing << QStringLiteral("no first artist");
    if (missing.isEmpty())
        return true;
    m_run.Problems().Add(QStringLiteral("%1: %2; not imported").arg(name, missing.join(QStringLiteral(", "))));
    return false;
}

// Adds nothing to the problem list: unknown letters give 0 or leave the field unset. The one-line
// layout brings no characteristics and no gender, so those keep their starting values.
void ReportImport::convert(const ReportBlock& block, bool oneLine, BlockValues& values) const
{
    if (!oneLine) {
        // One digit becomes two equal ones: 3 gives 33, and an empty field gives 0.
        values.characteristic1 = static_cast<int32_t>(11 * vbrt::Val(block.CharacteristicDigit));
        const QString tempo = block.TempoLetters;
        // The first letter gives the tens and the second the units: MF is 3 * 10 + 4 = 34, S alone
        // is 20. The next value reads the same two characters as a number, so 12 gives 0 here and
        // 12 there.
        values.characteristic2 =
            (tempo.size() > 0 ? tempoDigit(tempo.at(0)) * 10 : 0) + (tempo.size() > 1 ? tempoDigit(tempo.at(1)) : 0);
        values.characteristic3 = static_cast<int32_t>(roundEven(vbrt::Val(tempo)));
    }
    const QString genderText = block.GenderField.trimmed();
    if (!genderText.isEmpty()) {
        const qsizetype g = QStringLiteral("MFDG").indexOf(genderText.at(0));
        if (g >= 0)
            values.gender = static_cast<int32_t>(g + 1);
    }
    if (oneLine) {
        values.ending = block.EndingField == QLatin1String("cold")   ? 1
                        : block.EndingField == QLatin1String("fade") ? 2
                                                                     : 0;
    } else {
        // E and F give the same numbers as cold and fade above. With any other text a song gets 0,
        // while a link stays unset, so that an existing link keeps its ending type.
        const QString text = block.EndingField.trimmed();
        const qsizetype e = text.isEmpty() ? -1 : QStringLiteral("EF").indexOf(text.at(0));
        if (e >= 0)
            values.ending = static_cast<int32_t>(e + 1);
        else if (!m_links)
            values.ending = 0;
    }
    if (oneLine) {
        values.length = GeneralFunctions::TimeTextToSeconds(block.LengthText, 3);
    } else {
        QString text = block.LengthText;
        // Fills a single decimal up to two places. Seven characters made of a blank and 3:45.5
        // have the point at index 5; they gain a 0, and with the blank turned into a zero the text
        // is 03:45.50.
        if (text.size() >= 6 && text.at(5) == u'.')
            text += u'0';
        text.replace(u' ', u'0');
        values.length = GeneralFunctions::TimeTextToSeconds(text, 0);
    }
}

void ReportImport::readNumbers(const ReportBlock& block, bool oneLine, BlockValues& values)
{
    const double singleMax = std::numeric_limits<float>::max();
    values.intro =
        static_cast<float>(number(block, oneLine, "intro", block.IntroText, -singleMax, singleMax).value_or(0));
    // Throw and year are read for songs only; a link is stored with the starting throw of 100.
    if (m_links)
        return;
    if (!block.ThrowText.isEmpty()) {
        const std::optional<double> t = number(block, oneLine, "throw", block.ThrowText, -2147483648.0, 2147483647.0);
        // A throw that rounds to 0 or less leaves the 100 in place: 0.5 rounds to 0 and changes
        // nothing, 1.5 gives 2.
        if (t && roundEven(*t) > 0)
            values.throwValue = static_cast<int32_t>(roundEven(*t));
    }
    if (!block.YearText.isEmpty())
        values.year =
            static_cast<int32_t>(roundEven(number(block, oneLine, "year", block.YearText, -32768, 32767).value_or(0)));
}

// The audio of the cart, when the playout system can read it.
void ReportImport::readAudio(const ReportBlock& block, const QString& name, BlockValues& values)
{
    const ProgramState& state = State();
    // Without a cart, a playout system or the flag for readable audio, the times from the file
    // stand.
    if (block.Cart.isEmpty() || !state.PrimaryPlayoutSystem || (state.PrimaryAudioFlags & afReadableAudio) == 0)
        return;
    try {
        std::shared_ptr<clsHardDiskItem> item =
            state.PrimaryPlayoutSystem->GetHardDiskItem(block.Cart, m_links ? hitLink : hitSong, false);
        // An item without length is passed over, so that its times do not replace those of the
        // file.
        if (item && item->TotalLength > 0) {
            // Comes first among the assignments: if AudioLength raises, the intro from the file is
            // still untouched.
            values.audioLength = item->AudioLength();
            values.introStart = item->IntroStart;
            values.intro = item->IntroEnd;
            values.extro = item->Extro;
        }
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        m_run.Problems().Add(QStringLiteral("%1: the playout system could not read cart %2 (error %3: %4); the "
                                            "times from the file are kept")
                                 .arg(name, block.Cart)
                                 .arg(e.number())
                                 .arg(e.description()));
    }
}

// Puts the item cursor on the block's row: the item of its external reference, edited (it leaves
// its collections first), or a new one. Gives the item's number; added is whether it is new.
int32_t ReportImport::startRow(const ReportBlock& block, bool& added)
{
    jet::Recordset& items = *m_items;
    added = true;
    // Without a reference there is nothing to match, so the block always adds an item. When a
    // reference comes twice in a report, the second block rewrites the item of the first and
    // counts as an update.
    if (!block.ExternalReference.isEmpty()) {
        items.Seek(QStringLiteral("="), {block.ExternalReference});
        added = items.NoMatch();
    }
    if (!added) {
        const int32_t itemNumber = items.Value(QStringLiteral("ItemNumber")).toInt();
        // An updated item leaves its collections, so that the CollectionNumber 0 written below is
        // true and its deck entry follows.
        ProblemList collectionProblems;
        const int16_t left = m_links ? m_db.RemoveLinkFromCollections(itemNumber, &collectionProblems)
                                     : m_db.RemoveSongFromCollections(itemNumber, &collectionProblems);
        // A positive answer is taken as an error number and raised, so that ImportRun::Row handles
        // it like a failure of the engine: the block is undone and listed, or the run stops.
        if (left > 0)
            vbrt::Raise(left, collectionProblems.Text().trimmed());
        items.Edit();
        return itemNumber;
    }
    const int32_t itemNumber = m_links ? m_db.SuggestNewLinkNumber() : m_db.SuggestNewSongNumber();
    items.AddNew();
    // Set for a new item only; an updated one keeps its GUID, reference and number.
    items.SetValue(QStringLiteral("GUID"), GeneralFunctions::NewGuidText(true));
    items.SetValue(QStringLiteral("ExternalReference"), block.ExternalReference);
    items.SetValue(QStringLiteral("ItemNumber"), itemNumber);
    return itemNumber;
}

// The fields of a song that a link does not have: its names, year and styles.
void ReportImport::setSongFields(const ReportBlock& block, const BlockValues& values)
{
    // The row must already be in Edit or AddNew, which startRow sees to. The title and artist
    // lookups move their own cursors and leave this pending row alone.
    jet::Recordset& items = *m_items;
    items.SetValue(QStringLiteral("OtherLocations"), block.OtherLocations);
    items.SetValue(QStringLiteral("TitleNumber"), lookupOrAdd(*m_titles, "ItemTitle", "TitleNumber", values.title));
    for (int i = 0; i < 3; ++i) {
        const QString field = QStringLiteral("ArtistNumber%1").arg(i + 1);
        // Zeroed first, so that an updated song loses an artist the report no longer names. A
        // block has at most two artists, so ArtistNumber3 ends as 0.
        items.SetValue(field, 0);
        if (!values.artists[i].isEmpty())
            items.SetValue(field, lookupOrAdd(*m_artists, "ArtistName", "ArtistNumber", values.artists[i]));
    }
    items.SetValue(QStringLiteral("OtherArtists"), QString());
    items.SetValue(QStringLiteral("Year"), values.year);
    items.SetValue(QStringLiteral("BPM"), 0);
    items.SetValue(QStringLiteral("Notes"), QString());
    // Styles: exactly those this import marks.
    QString styles(64, u' ');
    // Style n stands at index n - 1: style 3 puts a Y at index 2. With 64 places, a style numbered
    // higher leaves no mark.
    const auto mark = [&styles](int64_t n) {
        if (n >= 1 && n <= 64)
            styles[static_cast<qsizetype>(n - 1)] = u'Y';
    };
    if (m_soundCodes)
        for (const QChar c : block.SoundCodes)
            if (c != u' ')
                mark(styleNumber(QString(c) + QStringLiteral(" - Sound Code"), true));
    if (m_themes)
        for (const QString& theme : block.Themes)
            if (!theme.trimmed().isEmpty())
                mark(styleNumber(theme.trimmed(), false));
    // Replaces the whole text, so marks an existing song had before are gone, even when both
    // switches are off.
    items.SetValue(QStringLiteral("Styles"), styles);
}

// Builds one pending row that is stored by the single Update at the end. Gender, ending type,
// IntroStart and Extro are set only when a value is at hand, so an updated item otherwise keeps
// its own.
ImportedItem ReportImport::writeItem(const ReportBlock& block, const BlockValues& values)
{
    // Done before the item's row is opened but in the same savepoint, so a category name written
    // for a refused item is undone with it.
    nameCategory(values.category, block.CategoryName);
    jet::Recordset& items = *m_items;
    bool added = true;
    const int32_t itemNumber = startRow(block, added);
    items.SetValue(QStringLiteral("Media"), 0);
    items.SetValue(QStringLiteral("MediaItemNumber"), 0);
    items.SetValue(QStringLiteral("MediaTrackNumber"), 0);
    if (m_links) {
        items.SetValue(QStringLiteral("ItemTitle"), values.title);
        items.SetValue(QStringLiteral("OtherInformation"), block.OtherInformation);
        items.SetValue(QStringLiteral("LinkNotes"), block.OtherInformation);
    } else {
        setSongFields(block, values);
    }
    items.SetValue(QStringLiteral("HDReference"), block.Cart);
    items.SetValue(QStringLiteral("Characteristic1"), values.characteristic1);
    items.SetValue(QStringLiteral("Characteristic2"), values.characteristic2);
    items.SetValue(QStringLiteral("Characteristic3"), values.characteristic3);
    items.SetValue(QStringLiteral("Characteristic4"), 0);
    items.SetValue(QStringLiteral("Category"), values.category);
    if (values.gender)
        items.SetValue(QStringLiteral("Gender"), *values.gender);
    items.SetValue(QStringLiteral("Type"), 0);
    for (int d = 1; d <= 7; ++d)
        items.SetValue(QStringLiteral("HourRestrictions%1").arg(d), kAllHours);
    items.SetValue(QStringLiteral("Throw"), values.throwValue);
    items.SetValue(QStringLiteral("RecordingNumber"),
                   block.RecordingFirst + QStringLiteral(" ") + block.RecordingSecond);
    items.SetValue(QStringLiteral("RecordLabel"), block.RecordLabel);
    items.SetValue(QStringLiteral("Composer"), block.Composer);
    items.SetValue(QStringLiteral("Publisher"), block.Publisher);
    items.SetValue(QStringLiteral("Promoter"), QString());
    items.SetValue(QStringLiteral("Length"), values.audioLength ? *values.audioLength : values.length);
    items.SetValue(QStringLiteral("IntroEnd"), values.intro);
    if (values.audioLength) {
        items.SetValue(QStringLiteral("IntroStart"), values.introStart);
        items.SetValue(QStringLiteral("Extro"), values.extro);
    }
    if (values.ending)
        items.SetValue(QStringLiteral("EndingType"), *values.ending);
    items.SetValue(QStringLiteral("CollectionNumber"), 0);
    items.Update();
    return ImportedItem{itemNumber, values.category, added, values.title};
}

// Runs one import from the file to the closing messages: the reader gives the blocks, ReportImport
// writes each inside run.Row, and Finish commits the last group. The early returns come before any
// block is read.
ImportResult importReport(clsSVDatabase& db, bool links, const QString& sourceFile, const QString& mappings,
                          const QString& options)
{
    ImportResult nothing;
    // Only songs have the one-line layout, so for links the option is not looked at.
    const bool oneLine = !links && GeneralFunctions::GetNamedValue(options, QStringLiteral("ImportFrom"),
                                                                   QStringLiteral("="), false, QStringLiteral(" "))
                                           .compare(QLatin1String("NaturalMusic"), Qt::CaseInsensitive) == 0;
    // An empty file ends here without a message and with all counts at 0.
    if (!(GeneralFunctions::GetFileSize(sourceFile) > 0))
        return nothing;
    ReportLineReader lines;
    if (!lines.Open(sourceFile)) {
        ui::MsgBox(QStringLiteral("The file ") + sourceFile + QStringLiteral(" could not be opened for reading."),
                   ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
        return nothing;
    }
    const QString items = links ? QStringLiteral("Links") : QStringLiteral("songs");
    ImportRun run(db, links ? ImportItemKind::Links : ImportItemKind::Songs,
                  QStringLiteral("Importing ") + items + QStringLiteral(" from ") +
                      GeneralFunctions::GetFileNameFromPath(sourceFile) + QStringLiteral("..."),
                  lines.Size());
    if (!run.Start())
        return run.TakeResult();
    // From here on no return comes before the pointer is set back near the end.
    ui::SetMousePointer(ui::vbHourglass);
    ReportImport import(db, links, mappings, options, run);
    bool opened = true;
    try {
        import.Open();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        run.Problems().Add(QStringLiteral("The tables could not be opened (error %1: %2); nothing was imported.")
                               .arg(e.number())
                               .arg(e.description()));
        // This only leaves out the rows; Finish, the closing message and the problem list still
        // follow.
        opened = false;
    }
    // A row of its own ahead of the blocks: if the engine refuses it, only the gender names are
    // undone and the blocks still follow. It gives no item, so it is not counted.
    if (opened && optionOn(options, "CreateGenders"))
        run.Row(QStringLiteral("the genders"), [&]() -> std::optional<ImportedItem> {
            import.WriteGenders();
            return std::nullopt;
        });
    const ReportLayout layout = links     ? ReportLayout::LinkCards
                                : oneLine ? ReportLayout::SongLines
                                          : ReportLayout::SongCards;
    ReportBlockReader reader(lines, layout, optionOn(options, "ImportCategoryNames"));
    ReportBlock block;
    while (opened && !run.IsStopped() && reader.Next(block)) {
        // Called for blocks without data as well, so the window also moves on through long
        // stretches of blank lines.
        run.Progress(lines.Position());
        if (!block.HasData)
            continue;
        const ImportRowOutcome outcome =
            run.Row(blockName(block, oneLine), [&]() { return import.Write(block, oneLine); });
        import.RowEnded(outcome);
    }
    import.Close();
    if (import.MappedToZero > 0)
        run.Problems().Add(QStringLiteral("%1 %2 were not imported: the category mapping leaves their category codes "
                                          "out (0).")
                               .arg(import.MappedToZero)
                               .arg(oneLine ? QStringLiteral("lines") : QStringLiteral("blocks")));
    // The counts are final only after this call, since up to 499 rows may still wait in the open
    // group.
    run.Finish();
    ImportResult result = run.TakeResult();
    // Comes after Finish, when new categories and styles are either stored or rolled back.
    db.ReadCatsTypesStyles();
    ui::SetMousePointer(ui::vbDefault);

    QString message = QString::number(result.Added) + QStringLiteral(" ") + items +
                      QStringLiteral(" were imported, and ") + QString::number(result.Updated) +
                      QStringLiteral(" existing ") + items + QStringLiteral(" were updated");
    if (result.Stopped)
        message += QStringLiteral("\n\n") + result.StoppedText;
    ui::MsgBox(message, (result.Stopped ? ui::vbExclamation : ui::vbInformation) | ui::vbOKOnly, ui::AppTitle());
    result.Problems.Show(QStringLiteral("The import of ") + sourceFile + QStringLiteral(" found these problems:"));
    return result;
}

} // namespace

ImportResult clsSVDatabase::ImportSongsFromReport(const QString& SourceFile, const QString& CategoryMappings,
                                                  const QString& ImportOptions)
{
    return importReport(*this, false, SourceFile, CategoryMappings, ImportOptions);
}

// Always reads link cards. The options for gender names and category names count here too, those
// for sound codes and themes do not.
ImportResult clsSVDatabase::ImportLinksFromReport(const QString& SourceFile, const QString& CategoryMappings,
                                                  const QString& ImportOptions)
{
    return importReport(*this, true, SourceFile, CategoryMappings, ImportOptions);
}
