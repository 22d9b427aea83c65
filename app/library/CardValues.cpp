/*
 * Turns table rows into the plain values of the song and link cards and back, and handles what
 * surrounds a save or delete. On a load, the Read functions fill values that already hold a blank
 * card's defaults, and a Null column mostly leaves those standing. On a save, OpenRowForSave gives
 * the row that the Write functions and WriteStamps fill; a RecordingRow can take that row's place
 * to collect the values without changing it. Once the transaction has ended, ReportRolledBack or
 * FinishCommitted tells the user and does the work that follows.
 */
#include "app/library/CardValues.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProblemList.h"
#include "app/common/ProgramState.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/Sonavel_FNWindows.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/rtf/RtfReader.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace CardValues {

using namespace ItemCardEncodings;

namespace {

// The columns count from 1 while the arrays count from 0, so callers pass index + 1: the first
// hour restriction, Hours[0], is "HourRestrictions1".
QString column(const char* base, size_t n)
{
    return QString::fromLatin1(base) + QString::number(n);
}

} // namespace

CharacteristicLists ReadCharacteristicLists()
{
    CharacteristicLists lists;
    const CharacteristicNameTable& names = CharacteristicNames();
    for (size_t c = 1; c <= 5; ++c) {
        CharacteristicList& list = lists[c - 1];
        list.Name = names[c][0];
        // An unnamed characteristic keeps its empty slot, so that lists[c] still belongs to column
        // Characteristic(c + 1).
        if (list.Name.isEmpty())
            continue;
        // The blank takes index 0, which lets value 3 sit at list index 3. A used list therefore
        // has 7 entries, the size ReadShared passes on when it decodes a stored value.
        list.Entries << QStringLiteral(" ");
        for (size_t t = 1; t <= 6; ++t)
            list.Entries << names[c][t];
    }
    return lists;
}

std::vector<ListEntry> EndTypeList()
{
    std::vector<ListEntry> list;
    // Names and codes are paired by position, so the two tables must keep the same order.
    for (size_t i = 0; i < EndingTypeCodes.size(); ++i)
        list.push_back({EndingTypeNames()[i], EndingTypeCodes[i]});
    return list;
}

bool IsNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

// Cuts the fraction off where WholeValue rounds: a stored 2.9 gives 2 here, while a box text of
// "2.9" gives 3 there.
int32_t WholeOr(const QVariant& value, int32_t fallback)
{
    if (IsNull(value))
        return fallback;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The range is tested on the double, since converting one that does not fit an int32_t is
    // undefined behaviour.
    if (!ok || !std::isfinite(number) || number > double(std::numeric_limits<int32_t>::max()) ||
        number < double(std::numeric_limits<int32_t>::min()))
        return fallback;
    return int32_t(number);
}

QString TextOf(const QVariant& value, const QString& fallback)
{
    return IsNull(value) ? fallback : value.toString();
}

bool Holds(const std::vector<ListEntry>& list, int32_t itemData)
{
    for (const ListEntry& entry : list)
        if (entry.ItemData == itemData)
            return true;
    return false;
}

int32_t ChooseByItemData(const std::vector<ListEntry>& list, const QVariant& stored, int32_t blankChoice)
{
    if (IsNull(stored))
        return blankChoice;
    // A stored value that is no usable number becomes the lowest 32-bit number, which ends in the
    // blank choice as long as no entry carries that number.
    const int32_t value = WholeOr(stored, std::numeric_limits<int32_t>::min());
    return Holds(list, value) ? value : blankChoice;
}

double NumericValue(const QString& text)
{
    double value = 0;
    // An error raised by Val is swallowed and value keeps its 0, so a text too large for a double
    // reads as 0 and not as the largest number.
    vbrt::IgnoringErrors([&] { value = vbrt::Val(text); });
    return std::isfinite(value) ? value : 0;
}

// "2.5" gives 2 and "3.5" gives 4. A number outside 32 bits is held at the nearer limit before the
// cast, so callers that must tell a held value from a typed one ask BeyondWholeRange.
int32_t WholeValue(const QString& text)
{
    const double value = vbrt::RoundHalfEven(NumericValue(text));
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The text is held to 32 bits first and to 16 bits after that, so "40000" gives 32767 and does not
// wrap to a negative number.
int16_t ShortValue(const QString& text)
{
    const int32_t value = WholeValue(text);
    return int16_t(
        GeneralFunctions::ClampLong(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Compares before the value is held: "2147483647" gives false and "2147483648" gives true,
// although WholeValue returns 2147483647 for both.
bool BeyondWholeRange(const QString& text)
{
    return vbrt::RoundHalfEven(NumericValue(text)) > double(std::numeric_limits<int32_t>::max());
}

QVariant DateValue(const QDate& date, bool ticked)
{
    if (!ticked || !date.isValid())
        return QVariant();
    // Stored at midnight, so the column holds a bare date.
    return QVariant(QDateTime(date, QTime(0, 0)));
}

jet::RecordsetPtr OpenTable(clsSVDatabase& database, const QString& table, const QString& index)
{
    // A database that is not open raises the object-not-set error here, which callers can catch
    // like other database errors.
    if (!database.SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::RecordsetPtr cursor = database.SVDatabase->OpenTable(table);
    // Seek searches the current index, so the index has to be set before a caller seeks.
    cursor->SetIndex(index);
    return cursor;
}

bool ItemExists(clsSVDatabase& database, const QString& table, int32_t number)
{
    jet::RecordsetPtr rows = OpenTable(database, table, QStringLiteral("Main"));
    rows->Seek(QStringLiteral("="), {number});
    return !rows->NoMatch();
}

void ReadShared(const jet::Recordset& row, const CharacteristicLists& lists, bool single, SharedColumns& values)
{
    for (size_t c = 0; c < 5; ++c) {
        const CharacteristicList& list = lists[c];
        if (list.Name.isEmpty())
            continue;
        // The entry count gives the decoder the length of the list that the result has to fit.
        values.Characteristics[c] =
            CharacteristicFromStored(row.Value(column("Characteristic", c + 1)), int32_t(list.Entries.size()), single);
    }
    for (size_t day = 0; day < 7; ++day)
        values.Hours[day] = HoursFromStored(row.Value(column("HourRestrictions", day + 1)));
    const QVariant start = row.Value(QStringLiteral("StartDate"));
    if (!IsNull(start)) {
        values.StartDate = start.toDateTime().date();
        // The tick follows the converted date: a stored value that does not convert to a date
        // leaves the picker unticked, and DateValue would then write Null.
        values.StartDateTicked = values.StartDate.isValid();
    }
    const QVariant end = row.Value(QStringLiteral("EndDate"));
    if (!IsNull(end)) {
        values.EndDate = end.toDateTime().date();
        values.EndDateTicked = values.EndDate.isValid();
    }
    const QVariant ending = row.Value(QStringLiteral("EndingType"));
    // The code must be one the ending type list knows; otherwise the value already on the card
    // stays.
    if (!IsNull(ending) && EndingTypeIndex(WholeOr(ending, -1)) >= 0)
        values.EndingType = WholeOr(ending, 0);
    // Both labels are built even from Null columns, so here the label text replaces what the card
    // held.
    values.OriginallyAddedLabel =
        StampLabel(row.Value(QStringLiteral("OriginallyAdded")), row.Value(QStringLiteral("OriginallyAddedDate")),
                   StampKind::OriginallyAdded);
    values.LastEditedLabel = StampLabel(row.Value(QStringLiteral("LastEdited")),
                                        row.Value(QStringLiteral("LastEditedDate")), StampKind::LastEdited);
}

void WriteShared(jet::Recordset& row, const SharedColumns& values, bool single)
{
    for (size_t c = 0; c < 5; ++c) {
        const CharacteristicChoice& choice = values.Characteristics[c];
        // Unnamed characteristics are written too. ReadShared skips those, so what goes into their
        // columns is the choice the card started with.
        row.SetValue(column("Characteristic", c + 1), CharacteristicToStored(choice.Start, choice.End, single));
    }
    for (size_t day = 0; day < 7; ++day)
        row.SetValue(column("HourRestrictions", day + 1), HoursToStored(values.Hours[day]));
    row.SetValue(QStringLiteral("StartDate"), DateValue(values.StartDate, values.StartDateTicked));
    row.SetValue(QStringLiteral("EndDate"), DateValue(values.EndDate, values.EndDateTicked));
    // A code outside the ending type list is stored as 0.
    row.SetValue(QStringLiteral("EndingType"), EndingTypeIndex(values.EndingType) >= 0 ? values.EndingType : 0);
}

void ReadTexts(const jet::Recordset& row, const std::vector<TextColumn>& columns)
{
    // The box's present text is passed as the fallback, which is how a Null column leaves it
    // unchanged.
    for (const auto& [name, text] : columns)
        *text = TextOf(row.Value(QString::fromLatin1(name)), *text);
}

void WriteTexts(jet::Recordset& row, const std::vector<ConstTextColumn>& columns)
{
    for (const auto& [name, text] : columns)
        row.SetValue(QString::fromLatin1(name), text->left(250));
}

namespace {
// ReadTimes and WriteTimes both pair this table with the caller's array by position, so times[1]
// has to be the IntroStart text. A change of order here must be made in the callers as well.
const std::array<const char*, 4> kTimeColumns{"Length", "IntroStart", "IntroEnd", "Extro"};
}

void ReadTimes(const jet::Recordset& row, const std::array<QString*, 4>& times)
{
    for (size_t i = 0; i < times.size(); ++i) {
        const QVariant stored = row.Value(QString::fromLatin1(kTimeColumns[i]));
        if (!IsNull(stored))
            *times[i] = TimeText(stored);
    }
}

void WriteTimes(jet::Recordset& row, const std::array<const QString*, 4>& times)
{
    for (size_t i = 0; i < times.size(); ++i)
        row.SetValue(QString::fromLatin1(kTimeColumns[i]), double(TimeSeconds(*times[i])));
}

// The row comes back with its add or edit still open, so the caller's column writes go into it and
// the caller has to complete the update.
jet::RecordsetPtr OpenRowForSave(clsSVDatabase& database, const QString& table, bool adding, int32_t number)
{
    jet::RecordsetPtr row = OpenTable(database, table, QStringLiteral("Main"));
    if (adding) {
        row->AddNew();
        row->SetValue(QStringLiteral("GUID"), GeneralFunctions::NewGuidText(true));
    } else {
        row->Seek(QStringLiteral("="), {number});
        row->Edit();
    }
    return row;
}

// The added stamp is written once, with the new row, and later saves leave it alone.
// LastEditedDate is not set for a new row.
void WriteStamps(jet::Recordset& row, bool adding)
{
    const QString name = StampName();
    const QDateTime now = vbrt::CurrentDateTime();
    if (adding) {
        row.SetValue(QStringLiteral("OriginallyAdded"), name);
        row.SetValue(QStringLiteral("OriginallyAddedDate"), now);
        row.SetValue(QStringLiteral("LastEdited"), QString(QLatin1String("")));
    } else {
        row.SetValue(QStringLiteral("LastEdited"), name);
        row.SetValue(QStringLiteral("LastEditedDate"), now);
    }
}

bool IsStampColumn(const QString& column)
{
    // Jet column names do not depend on case, so neither does this test.
    for (const char* stamp : {"OriginallyAdded", "OriginallyAddedDate", "LastEdited", "LastEditedDate"})
        if (column.compare(QLatin1String(stamp), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Takes a copy of the values, which later changes to the row or moves of the cursor do not touch.
// It is shared as const, so copies of a card's values can point to the same snapshot.
std::shared_ptr<const StoredRow> ReadStoredRow(const jet::Recordset& row, int32_t number)
{
    auto stored = std::make_shared<StoredRow>();
    stored->Number = number;
    const QVector<jet::Field>& fields = row.Fields();
    for (int i = 0; i < fields.size(); ++i)
        stored->Columns.insert(fields[i].Name, row.Value(i));
    return stored;
}

// The pointer leads into m_written, and a later SetValue of a new column may move the entries. Use
// it before writing again. A null pointer means the column was not written, which differs from a
// written Null.
const QVariant* RecordingRow::WrittenValue(const QString& column) const
{
    for (const auto& [name, value] : m_written)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

QVariant RecordingRow::Value(int field) const
{
    // A written value wins over the row's, even when it is Null, so code that reads back what it
    // wrote sees the same as on a real row.
    const QVariant* written = WrittenValue(m_row.Fields().at(field).Name);
    return written ? *written : m_row.Value(field);
}

void RecordingRow::SetValue(int field, const QVariant& value)
{
    const QString& name = m_row.Fields().at(field).Name;
    // An exact comparison is enough, as the names on both sides come from m_row.Fields(). A second
    // write replaces the value in place and keeps the column's first position.
    for (auto& [column, written] : m_written)
        if (column == name) {
            written = value;
            return;
        }
    m_written.emplace_back(name, value);
}

CollectionCheck CheckCollection(clsSVDatabase& database, const QString& table, int32_t collection, int32_t category)
{
    jet::RecordsetPtr collections = OpenTable(database, table, QStringLiteral("Main"));
    collections->Seek(QStringLiteral("="), {collection});
    // Category can be read only once the seek has found a row, so a missing collection is ruled
    // out first.
    if (collections->NoMatch())
        return CollectionCheck::Missing;
    if (WholeOr(collections->Value(QStringLiteral("Category")), -1) != category)
        return CollectionCheck::OtherCategory;
    return CollectionCheck::Fits;
}

std::vector<ListEntry> CollectionsOf(clsSVDatabase& database, const QString& table, const QString& noneText,
                                     int32_t category)
{
    // The entry for no collection comes first with ItemData 0, so the list is never empty, even
    // for NoChoice.
    std::vector<ListEntry> entries{{noneText, 0}};
    if (category == NoChoice)
        return entries;
    jet::RecordsetPtr rows = OpenTable(database, table, QStringLiteral("Main"));
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        // A Null or unreadable category counts as -2 (NoChoice - 1), which keeps it apart from
        // both 0 and NoChoice.
        if (WholeOr(rows->Value(QStringLiteral("Category")), NoChoice - 1) != category)
            continue;
        entries.push_back({TextOf(rows->Value(QStringLiteral("CollectionName")), QString()),
                           WholeOr(rows->Value(QStringLiteral("CollectionNumber")), 0)});
    }
    return entries;
}

QString StampName()
{
    // The program's directory user comes first; the system's logged-on user is asked when there is
    // no directory or nobody is logged in to it. In both cases the login name steps in for an
    // empty full name.
    if (VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory()) {
        if (VTDirectory::ContactPtr user = directory->CurrentUser())
            return user->FullName.isEmpty() ? user->LoginName : user->FullName;
    }
    QString fullName;
    const QString login = GeneralFunctions::GetLoggedOnUserName(fullName, true);
    return fullName.isEmpty() ? login : fullName;
}

QString NotesPlainText(const QString& notes)
{
    if (!rtf::LooksLikeRtf(notes))
        return notes;
    return rtf::RtfToPlainText(notes).text;
}

// The returned text is also the signal: a caller stops the save when it is not empty, and the user
// has seen the message by then.
QString RunRefusal()
{
    if (!State().SchedulingRunActive)
        return QString();
    ShowCurrentActionWait();
    return CurrentActionWaitText();
}

QString ReportRolledBack(clsSVDatabase& database, ui::BusyPointer& busy, bool databaseFailure, int32_t errorNumber,
                         ProblemList& problems, const QString& context)
{
    // The pointer goes back to normal before a message box can open.
    busy.Restore();
    // An error while the reports are shown is ignored, so that it cannot hide the failure that
    // rolled the save back.
    vbrt::IgnoringErrors([&] { database.ShowPendingDeckReports(); });
    // A database failure is reported by itself: the collected problems are not shown and the
    // returned text is empty.
    if (databaseFailure) {
        GeneralFunctions::ReportError(context, errorNumber, false);
        vbrt::Err().Clear();
        return QString();
    }
    // Read before the boxes are shown, so the result does not depend on what showing them does to
    // the list.
    QString first = problems.IsEmpty() ? QString() : problems.Problems().front().Text;
    problems.ShowAsBoxes();
    return first;
}

bool FinishCommitted(clsSVDatabase& database, ui::BusyPointer& busy, ProblemList& problems, bool links,
                     int32_t category, int32_t originalCategory, const std::function<void()>& writeCart,
                     const QString& context)
{
    // The item is already stored, so an error here cannot undo the save and becomes a false
    // result. It also ends the sequence: if the change stamp fails, for example, neither the deck
    // refresh nor writeCart runs.
    try {
        problems.ShowAsBoxes();
        database.ShowPendingDeckReports();
        if (links)
            database.UpdateLinksLastUpdated();
        else
            database.UpdateSongsLastUpdated();
        // The original category is passed as well, so an item moved from category 2 to 5 refreshes
        // the windows of both.
        Sonavel_FN::RefreshDeckWindows(links, int16_t(category), int16_t(originalCategory), 0);
        writeCart();
        return true;
    } catch (const vbrt::VbError& error) {
        busy.Restore();
        GeneralFunctions::ReportError(context, error.number(), false);
        vbrt::Err().Clear();
        return false;
    }
}

// The word is given capitalised and lowered inside the sentence: "Song" and 12 start with "Song
// number 12 is already used by another song."
QString NumberTakenText(const QString& itemWord, int32_t number)
{
    const QString item = itemWord.toLower();
    return itemWord + QStringLiteral(" number ") + QString::number(number) +
           QStringLiteral(" is already used by another ") + item + QStringLiteral(". Choose a number that no ") + item +
           QStringLiteral(" uses, or empty the number box to give this ") + item +
           QStringLiteral(" the next free number.");
}

bool MayChangeNumber(clsSVDatabase& database, int32_t current, int32_t number, const QString& itemWord)
{
    // No question is needed for a new card (current is 0 or less) or for an item that keeps its
    // number.
    if (database.ItemsWarnWhenChangingItemNumber == 0 || current <= 0 || number == current)
        return true;
    // No is the default button, so pressing Enter does not create the duplicate. The single arg
    // call fills each %1 with the same word.
    const int answer = ui::MsgBox(
        QStringLiteral("Changing the %1 Number will not change the number of the %1 - it will create a duplicate copy "
                       "of this %1's details and save them with the new number leaving the original unaltered.\n\n"
                       "Are you sure you want to continue?")
            .arg(itemWord),
        ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    return answer == ui::vbYes;
}

bool DeleteItem(clsSVDatabase* database, bool links, const QString& number)
{
    if (RefusedWhileSchedulingRuns())
        return false;
    // An empty or non-numeric box reads as 0 and ends at the next test, without opening the
    // database.
    const int32_t item = WholeValue(number);
    if (item < 1)
        return false;
    bool promptDeleteAudio = true;
    clsSVDatabase& d = OpenDatabaseOf(database);
    return links ? d.DeleteLink(item, promptDeleteAudio) : d.DeleteSong(item, promptDeleteAudio);
}

// The icon is combined with the button flag, so it should carry icon bits alone; button bits in it
// would change the box's buttons.
void ShowRefusal(const QString& message, int icon)
{
    ui::MsgBox(message, ui::vbOKOnly | icon);
}

} // namespace CardValues
