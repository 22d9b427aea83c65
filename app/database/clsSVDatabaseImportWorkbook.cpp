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

const QString kWorkbookConnect = QStringLiteral("Excel 8.0; IMEX=1;");
const QString kAllHours = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX");

// The columns the import reads.
enum Column {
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
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    if (r < static_cast<double>(low) || r > static_cast<double>(high))
        return std::nullopt;
    return static_cast<int64_t>(r);
}

// A character's code in Windows-1252 ("?" for a character the code page lacks).
int ansiCode(QChar c)
{
    const QByteArray bytes = vbrt::ToAnsi(QString(c));
    return bytes.isEmpty() ? 0 : static_cast<uint8_t>(bytes[0]);
}

bool switchOn(const QString& options, const QString& key)
{
    const std::optional<double> v =
        valueOf(GeneralFunctions::GetNamedValue(options, key, QStringLiteral("="), false, QStringLiteral(" ")));
    return v && *v != 0;
}

QString quoted(const QString& text)
{
    constexpr int kShown = 60;
    return QLatin1Char('\'') + (text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text) +
           QLatin1Char('\'');
}

// One row of a sheet, read through the positions of the import's columns in that sheet.
class SheetRow {
public:
    explicit SheetRow(const jet::Recordset& rs) : m_rs(rs)
    {
        for (int c = 0; c < ColumnCount; ++c)
            m_field[static_cast<size_t>(c)] = rs.HasField(QLatin1String(kColumnNames[static_cast<size_t>(c)]))
                                                  ? rs.FieldIndex(QLatin1String(kColumnNames[static_cast<size_t>(c)]))
                                                  : -1;
    }

    bool HasColumn(Column c) const { return m_field[static_cast<size_t>(c)] >= 0; }

    // The cell's text when the column is there and the cell is not empty.
    std::optional<QString> Cell(Column c) const
    {
        const int field = m_field[static_cast<size_t>(c)];
        if (field < 0)
            return std::nullopt;
        const QVariant v = m_rs.Value(field);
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
        for (Column c : columns)
            if (auto text = Cell(c))
                return text;
        return std::nullopt;
    }

    // Whether any cell of the row holds something.
    bool IsEmpty() const
    {
        for (int f = 0; f < m_rs.FieldCount(); ++f) {
            const QVariant v = m_rs.Value(f);
            if (v.isValid() && !v.toString().isEmpty())
                return false;
        }
        return true;
    }

private:
    const jet::Recordset& m_rs;
    std::array<int, ColumnCount> m_field{};
};

// Cancels an add or edit a failed step left open on a cursor.
class EditGuard {
public:
    explicit EditGuard(jet::Recordset& rs) : m_rs(rs) {}
    ~EditGuard()
    {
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
    IndexScope(jet::Recordset& rs, const QString& index) : m_rs(rs), m_previous(rs.CurrentIndex())
    {
        rs.SetIndex(index);
    }
    ~IndexScope()
    {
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
    rs.Seek(QStringLiteral("="), {name});
    if (rs.NoMatch()) {
        EditGuard guard(rs);
        rs.AddNew();
        rs.SetValue(nameField, name);
        rs.Update();
        rs.Seek(QStringLiteral("="), {name});
        if (rs.NoMatch())
            jet::RaiseJet(jet::errNoCurrentRecord);
    }
    return rs.Value(numberField).toInt();
}

// Writes a description into the lookup row of the number (added when missing).
void writeLookup(jet::Recordset& rs, int32_t number, const std::optional<QString>& description, bool onlyWhenMissing)
{
    rs.Seek(QStringLiteral("="), {number});
    EditGuard guard(rs);
    if (rs.NoMatch()) {
        rs.AddNew();
        rs.SetValue(QStringLiteral("ItemNumber"), number);
    } else {
        if (onlyWhenMissing || !description || rs.Value(QStringLiteral("Description")).toString() == *description)
            return;
        rs.Edit();
        rs.SetValue(QStringLiteral("ItemNumber"), number);
    }
    if (description)
        rs.SetValue(QStringLiteral("Description"), *description);
    rs.Update();
}

jet::RecordsetPtr openOnMain(jet::Database& db, const QString& table)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    rs->SetIndex(QStringLiteral("Main"));
    return rs;
}

} // namespace

ImportResult clsSVDatabase::ImportSongsFromSpreadsheet(const QString& SourceFile, const QString& CategoryMappings,
                                                       const QString& ImportOptions)
{
    if (GeneralFunctions::GetFileSize(SourceFile) <= 0)
        return ImportResult();

    const bool createGenders = switchOn(ImportOptions, QStringLiteral("CreateGenders"));
    const bool importCategoryNames = switchOn(ImportOptions, QStringLiteral("ImportCategoryNames"));

    constexpr int64_t kProgressRange = 1000;
    ImportRun run(*this, ImportItemKind::Songs, QStringLiteral("Importing songs..."), kProgressRange);
    if (!run.Start())
        return run.TakeResult();
    ProblemList& problems = run.Problems();
    jet::Database& db = *SVDatabase;

    // The category descriptions as the rows see them: named ones change here at once.
    std::array<QString, 33> categoryNames;
    for (int16_t n = 1; n <= 32; ++n)
        categoryNames[static_cast<size_t>(n)] = SongCategory(n).Description;

    // The workbook is read first: one that cannot be read is reported with nothing written.
    jet::DatabasePtr workbook;
    jet::RecordsetPtr categories;
    jet::RecordsetPtr styles;
    try {
        workbook = jet::OpenDatabase(SourceFile, jet::OpenOptions{true, false, -1}, kWorkbookConnect);
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        problems.Add(QStringLiteral("The spreadsheet could not be read: ") + e.description());
    }
    if (workbook) {
        if (createGenders) {
            run.Row(QStringLiteral("the genders"), [&]() -> std::optional<ImportedItem> {
                jet::RecordsetPtr genders = openOnMain(db, QStringLiteral("Gender"));
                const std::array<const char*, 4> names = {"Male", "Female", "Duet", "Group"};
                for (int32_t n = 1; n <= 4; ++n) {
                    genders->Seek(QStringLiteral("="), {n});
                    EditGuard guard(*genders);
                    if (genders->NoMatch()) {
                        genders->AddNew();
                        genders->SetValue(QStringLiteral("ItemNumber"), n);
                    } else {
                        genders->Edit();
                    }
                    genders->SetValue(QStringLiteral("Description"),
                                      QString::fromLatin1(names[static_cast<size_t>(n - 1)]));
                    genders->Update();
                }
                genders->Close();
                return std::nullopt;
            });
        }
        try {
            categories = openOnMain(db, QStringLiteral("SongCategories"));
            styles = openOnMain(db, QStringLiteral("Styles"));
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            problems.Add(QStringLiteral("The song categories or styles could not be opened: ") + e.description());
            workbook->Close();
            workbook.reset();
        }
    }

    int32_t mappedOut = 0;
    QStringList mappedOutCodes;
    QStringList tables;
    if (workbook) {
        try {
            tables = workbook->TableNames();
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            problems.Add(QStringLiteral("The spreadsheet could not be read: ") + e.description());
        }
    }

    const auto primary = State().PrimaryPlayoutSystem;
    for (const QString& table : tables) {
        // What is read so far is stored before the next question.
        if (!run.CommitGroup())
            break;
        ui::SetMousePointer(ui::vbDefault);
        if (ui::MsgBox(QStringLiteral("Do you want to import from the ") + table +
                           QStringLiteral(" table in the spreadsheet?"),
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
            continue;
        ui::SetMousePointer(ui::vbHourglass);
        jet::RecordsetPtr rs;
        try {
            rs = workbook->OpenTable(table);
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            problems.Add(QStringLiteral("The table ") + table + QStringLiteral(" could not be read: ") +
                         e.description());
            continue;
        }
        const QString sheet = table.endsWith(QLatin1Char('$')) ? table.chopped(1) : table;
        const SheetRow row(*rs);
        const qint64 rowCount = rs->RecordCount();
        int32_t nextNumber = 0;
        bool stopped = false;
        int64_t sheetRow = 1; // the header is row 1
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            ++sheetRow;
            run.Progress(rowCount > 0 ? (sheetRow - 1) * kProgressRange / rowCount : 0);
            if (row.IsEmpty())
                continue;
            const QString where = QStringLiteral("Sheet %1, row %2").arg(sheet).arg(sheetRow);
            const auto cellProblem = [&](Column c, const QString& value, const QString& what) {
                problems.Add(where + QStringLiteral(", column ") + QLatin1String(kColumnNames[static_cast<size_t>(c)]) +
                                 QStringLiteral(": the value ") + quoted(value) + QStringLiteral(" ") + what,
                             ProblemItemKind::None, 0, 48);
            };

            // The cart reference, the title and the category the row needs.
            const QString readReference =
                row.First({CartNumber, Cart, HDReferenceColumn, DigitalCart}).value_or(QString()).trimmed();
            const QString title = row.Cell(Title).value_or(QString()).trimmed();
            const QString categoryText = row.Cell(CategoryColumn).value_or(QString());
            QStringList missing;
            if (readReference.isEmpty())
                missing << QStringLiteral("no cart reference");
            if (title.isEmpty())
                missing << QStringLiteral("no title");
            if (categoryText.isEmpty())
                missing << QStringLiteral("no category");
            if (!missing.isEmpty()) {
                problems.Add(where + QStringLiteral(": not imported; it has ") + missing.join(QStringLiteral(" and ")));
                continue;
            }
            QString reference = readReference;
            if (primary && (primary->AudioFlags() & afNumericReference)) {
                const QString digits = GeneralFunctions::FilterCharacters(reference, 1, QString());
                reference = QString::number(valueOf(digits).value_or(0), 'f', 0);
            }

            int64_t category = ansiCode(categoryText.toUpper()[0]) - 64;
            const QString mapped = CategoryMappingOf(CategoryMappings, categoryText.trimmed());
            if (!mapped.isEmpty()) {
                const std::optional<double> v = valueOf(mapped);
                category = v ? roundedIn(*v, -1000000, 1000000).value_or(-1) : -1;
                if (category == 0) {
                    ++mappedOut;
                    if (!mappedOutCodes.contains(categoryText.trimmed(), Qt::CaseInsensitive))
                        mappedOutCodes << categoryText.trimmed();
                    continue;
                }
            }
            if (category < 1 || category > 32) {
                problems.Add(where + QStringLiteral(": not imported; its category ") + quoted(categoryText.trimmed()) +
                             QStringLiteral(" gives category %1, outside 1 to 32").arg(category));
                continue;
            }

            // The values of the row; a cell that cannot be converted is listed and its field
            // keeps the new row's default.
            const auto small = [&](Column c, double factor) -> std::optional<int16_t> {
                const std::optional<QString> text = row.Cell(c);
                if (!text)
                    return int16_t(0);
                const std::optional<double> v = valueOf(*text);
                const std::optional<int64_t> r = v ? roundedIn(*v * factor, -32768, 32767) : std::nullopt;
                if (!r) {
                    cellProblem(c, *text, QStringLiteral("is out of range and is not stored"));
                    return std::nullopt;
                }
                return static_cast<int16_t>(*r);
            };
            const auto seconds = [&](Column c) -> std::optional<float> {
                const std::optional<QString> text = row.Cell(c);
                if (!text)
                    return 0.0f;
                const std::optional<double> v = valueOf(*text);
                if (!v || !std::isfinite(*v) || std::fabs(*v) > std::numeric_limits<float>::max()) {
                    cellProblem(c, *text, QStringLiteral("is out of range and is not stored"));
                    return std::nullopt;
                }
                return static_cast<float>(*v);
            };
            const std::optional<int16_t> mood = small(Mood, 11);
            const std::optional<int16_t> texture = small(Texture, 1);
            int16_t tempo = 0;
            if (const std::optional<QString> t = row.Cell(Tempo)) {
                const auto speed = [](QChar c) { return c == 'S' ? 2 : c == 'M' ? 3 : c == 'F' ? 4 : 0; };
                tempo = static_cast<int16_t>(10 * speed(t->at(0)) + (t->size() > 1 ? speed(t->at(1)) : 0));
            }
            std::optional<QVariant> year = QVariant(0);
            if (row.HasColumn(Year)) {
                const std::optional<QString> text = row.Cell(Year);
                if (!text) {
                    year = QVariant();
                } else {
                    bool numeric = false;
                    double v = 0;
                    try {
                        numeric = vbrt::IsNumeric(*text, QLocale::c());
                        if (numeric)
                            v = vbrt::CDbl(*text, QLocale::c());
                    } catch (const vbrt::VbError&) {
                        vbrt::Err().Clear();
                        numeric = false;
                    }
                    const std::optional<int64_t> r = numeric ? roundedIn(v, -32768, 32767) : std::nullopt;
                    if (r) {
                        year = QVariant(static_cast<int>(*r));
                    } else {
                        cellProblem(Year, *text,
                                    numeric ? QStringLiteral("is out of range and is not stored")
                                            : QStringLiteral("is not a number and is not stored"));
                        year.reset();
                    }
                }
            }
            int16_t gender = 0;
            if (const std::optional<QString> g = row.First({Gender, Role})) {
                const QChar c = g->at(0);
                gender = static_cast<int16_t>(c == 'M' ? 1 : c == 'F' ? 2 : c == 'D' ? 3 : c == 'G' ? 4 : 0);
            }
            int16_t ending = 0;
            if (const std::optional<QString> e = row.Cell(Ending)) {
                const QChar c = e->toUpper().at(0);
                ending = static_cast<int16_t>(c == 'E' ? 1 : c == 'F' ? 2 : 0);
            }
            QString styleMarks(64, QLatin1Char(' '));
            int firstStyle = 0;
            QChar firstStyleCharacter;
            const QString styleText = row.First({Style, StylesColumn, SoundCode}).value_or(QString()).trimmed();
            QString unmarked;
            for (const QChar c : styleText) {
                if (c == QLatin1Char(' '))
                    continue;
                const int n = ansiCode(c) - 64;
                if (firstStyleCharacter.isNull()) {
                    firstStyleCharacter = c;
                    firstStyle = n;
                }
                if (n >= 1 && n <= 64)
                    styleMarks[n - 1] = QLatin1Char('Y');
                else
                    unmarked += c;
            }
            if (!unmarked.isEmpty())
                cellProblem(row.Cell(Style)          ? Style
                            : row.Cell(StylesColumn) ? StylesColumn
                                                     : SoundCode,
                            styleText,
                            QStringLiteral("has characters that stand for no style (") + unmarked +
                                QStringLiteral("); they mark nothing"));
            QString recordingNumber;
            if (const std::optional<QString> r = row.Cell(RecordingNumber))
                recordingNumber = r->trimmed();
            else if (row.Cell(RlPrefix) || row.Cell(RlSuffix))
                recordingNumber =
                    row.Cell(RlPrefix).value_or(QString()) + QLatin1Char(' ') + row.Cell(RlSuffix).value_or(QString());
            const QString length = row.First({Runtime, Length}).value_or(QString());
            const std::optional<float> intro = seconds(Intro);
            const std::optional<float> introEnd = seconds(IntroEnd);
            const std::optional<float> extro = seconds(Extro);

            // A text too long for its field is listed and not stored.
            const auto fitting = [&](Column c, const QString& field, const QString& text) -> bool {
                const jet::Field& f = tbSongs->Fields()[tbSongs->FieldIndex(field)];
                const int size = f.Type == jet::dbText ? (f.Size > 0 ? f.Size : 255) : 0;
                if (size > 0 && text.size() > size) {
                    cellProblem(c, text,
                                QStringLiteral("is longer than the %1 characters of %2 and is not stored")
                                    .arg(size)
                                    .arg(field));
                    return false;
                }
                return true;
            };

            const int16_t categoryNumber = static_cast<int16_t>(category);
            const QString previousName = categoryNames[static_cast<size_t>(categoryNumber)];
            if (nextNumber <= 0)
                nextNumber = SuggestNewSongNumber();
            const int32_t number = nextNumber;
            const ImportRowOutcome outcome = run.Row(where, [&]() -> std::optional<ImportedItem> {
                // The category is named first when it has no name yet (or still its placeholder).
                const QString letter = QString(QChar(64 + categoryNumber));
                const QString n = importCategoryNames ? categoryText : QString();
                QString& d = categoryNames[static_cast<size_t>(categoryNumber)];
                if (d.isEmpty() || (d.trimmed() == QStringLiteral("Category ") + letter && !n.isEmpty())) {
                    d = n.isEmpty() ? QStringLiteral("Category ") + letter : n.trimmed();
                    writeLookup(*categories, categoryNumber, d, false);
                }

                EditGuard songGuard(*tbSongs);
                tbSongs->AddNew();
                tbSongs->SetValue(QStringLiteral("GUID"), GeneralFunctions::NewGuidText(true));
                tbSongs->SetValue(QStringLiteral("ItemNumber"), number);
                tbSongs->SetValue(QStringLiteral("Media"), 0);
                tbSongs->SetValue(QStringLiteral("MediaItemNumber"), 0);
                tbSongs->SetValue(QStringLiteral("MediaTrackNumber"), 0);
                {
                    IndexScope index(*tbSongTitles, QStringLiteral("ItemTitle"));
                    tbSongs->SetValue(
                        QStringLiteral("TitleNumber"),
                        numberOfName(*tbSongTitles, QStringLiteral("ItemTitle"), QStringLiteral("TitleNumber"), title));
                }
                {
                    IndexScope index(*tbArtists, QStringLiteral("ArtistName"));
                    const std::array<std::optional<QString>, 3> artists = {row.First({Artist, Artists}),
                                                                           row.Cell(Artist2), row.Cell(Artist3)};
                    for (int k = 0; k < 3; ++k) {
                        const QString field = QStringLiteral("ArtistNumber%1").arg(k + 1);
                        tbSongs->SetValue(field, 0);
                        const QString name = artists[static_cast<size_t>(k)].value_or(QString()).trimmed();
                        if (!name.isEmpty())
                            tbSongs->SetValue(field, numberOfName(*tbArtists, QStringLiteral("ArtistName"),
                                                                  QStringLiteral("ArtistNumber"), name));
                    }
                }
                tbSongs->SetValue(QStringLiteral("OtherArtists"), QString());
                tbSongs->SetValue(QStringLiteral("Year"), 0);
                if (year)
                    tbSongs->SetValue(QStringLiteral("Year"), *year);
                if (fitting(CartNumber, QStringLiteral("HDReference"), reference))
                    tbSongs->SetValue(QStringLiteral("HDReference"), reference);
                tbSongs->SetValue(QStringLiteral("BPM"), 0);
                if (mood)
                    tbSongs->SetValue(QStringLiteral("Characteristic1"), *mood);
                tbSongs->SetValue(QStringLiteral("Characteristic2"), tempo);
                if (texture)
                    tbSongs->SetValue(QStringLiteral("Characteristic3"), *texture);
                tbSongs->SetValue(QStringLiteral("Characteristic4"), 0);
                tbSongs->SetValue(QStringLiteral("Category"), categoryNumber);
                if (gender > 0)
                    tbSongs->SetValue(QStringLiteral("Gender"), gender);
                tbSongs->SetValue(QStringLiteral("Type"), 0);
                tbSongs->SetValue(QStringLiteral("Notes"), QString());
                for (int day = 1; day <= 7; ++day)
                    tbSongs->SetValue(QStringLiteral("HourRestrictions%1").arg(day), kAllHours);
                if (firstStyle >= 1 && firstStyle <= 64) {
                    const bool named = row.HasColumn(ScName);
                    writeLookup(*styles, firstStyle,
                                named ? std::optional<QString>(QString(firstStyleCharacter) + QStringLiteral(" - ") +
                                                               row.Cell(ScName).value_or(QString()).trimmed())
                                      : std::nullopt,
                                !named);
                }
                tbSongs->SetValue(QStringLiteral("Styles"), styleMarks);
                tbSongs->SetValue(QStringLiteral("Throw"), 100);
                if (fitting(RecordingNumber, QStringLiteral("RecordingNumber"), recordingNumber))
                    tbSongs->SetValue(QStringLiteral("RecordingNumber"), recordingNumber);
                for (const auto& [c, field] : {std::pair{RecordLabel, QStringLiteral("RecordLabel")},
                                               std::pair{Composer, QStringLiteral("Composer")},
                                               std::pair{Publisher, QStringLiteral("Publisher")},
                                               std::pair{Promoter, QStringLiteral("Promoter")}})
                    if (const std::optional<QString> text = row.Cell(c); text && fitting(c, field, *text))
                        tbSongs->SetValue(field, *text);
                tbSongs->SetValue(QStringLiteral("Length"), GeneralFunctions::TimeTextToSeconds(length.trimmed(), 1));
                if (intro)
                    tbSongs->SetValue(QStringLiteral("IntroStart"), *intro);
                if (introEnd)
                    tbSongs->SetValue(QStringLiteral("IntroEnd"), *introEnd);
                if (extro)
                    tbSongs->SetValue(QStringLiteral("Extro"), *extro);
                if (ending > 0)
                    tbSongs->SetValue(QStringLiteral("EndingType"), ending);

                // The playout system's audio replaces the sheet's timings.
                bool isNumber = false;
                const double referenceNumber = reference.toDouble(&isNumber);
                if (primary && isNumber && referenceNumber > 0 && (State().PrimaryAudioFlags & afReadableAudio)) {
                    const std::shared_ptr<clsHardDiskItem> item = primary->GetHardDiskItem(reference, hitSong, false);
                    vbrt::Err().Clear();
                    if (item && item->TotalLength > 0) {
                        tbSongs->SetValue(QStringLiteral("Length"), item->AudioLength());
                        tbSongs->SetValue(QStringLiteral("IntroStart"), item->IntroStart);
                        tbSongs->SetValue(QStringLiteral("IntroEnd"), item->IntroEnd);
                        tbSongs->SetValue(QStringLiteral("Extro"), item->Extro);
                    }
                }
                tbSongs->SetValue(QStringLiteral("CollectionNumber"), 0);
                tbSongs->Update();
                return ImportedItem{number, categoryNumber, true, title};
            });
            if (outcome == ImportRowOutcome::Stored)
                ++nextNumber;
            else
                categoryNames[static_cast<size_t>(categoryNumber)] = previousName;
            if (outcome == ImportRowOutcome::Stopped) {
                stopped = true;
                break;
            }
        }
        rs->Close();
        if (stopped)
            break;
    }
    if (mappedOut > 0)
        problems.Add(QStringLiteral("%1 rows were not imported: the category mapping leaves out their category "
                                    "codes (%2)")
                         .arg(mappedOut)
                         .arg(mappedOutCodes.join(QStringLiteral(", "))));

    if (styles)
        styles->Close();
    if (categories)
        categories->Close();
    if (workbook)
        workbook->Close();
    run.Finish();
    ReadCatsTypesStyles();

    ImportResult result = run.TakeResult();
    ui::SetMousePointer(ui::vbDefault);
    QString closing = QString::number(result.Added) + QStringLiteral(" songs were imported, and ") +
                      QString::number(result.Updated) + QStringLiteral(" existing songs were updated");
    if (result.Stopped)
        closing += QStringLiteral("\n\n") + result.StoppedText;
    ui::MsgBox(closing, ui::vbInformation);
    result.Problems.Show(QStringLiteral("The following problems occurred when importing the spreadsheet:"));
    return result;
}
