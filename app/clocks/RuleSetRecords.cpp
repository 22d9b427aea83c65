// Named fields of the show rules set, the station rules set and the category columns, the values
// of new sets, and the reading and writing of their rows.

#include "app/clocks/RuleSetRecords.h"

#include "app/database/clsSVDatabase.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

namespace RuleSetRecords {

namespace {

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// The enum value is used as an index into the count and offset tables, so one outside the range
// must be caught before either is read.
bool validArray(ShowRuleArray array)
{
    return inRange(static_cast<int>(array), SongCategoryLimits, StyleFilter);
}

bool validFollow(FollowText text)
{
    return inRange(static_cast<int>(text), SongCategoryFollow, LinkTypeFollow);
}

const QString kFlags = QStringLiteral("Flags");

} // namespace

// ---- ShowRulesSet -----------------------------------------------------------------------------

int ShowRuleEntryOffset(ShowRuleArray array, int n)
{
    // The array is tested first because the count table is indexed with it. Entries count from 1:
    // n = 3 starts 2 * ShowRuleEntrySize bytes into its array.
    if (!validArray(array) || !inRange(n, 1, ShowRuleArrayCount[array]))
        return -1;
    return ShowRuleArrayOffset[array] + (n - 1) * ShowRuleEntrySize;
}

// Min, Max and Weight are 16-bit numbers side by side, at 0, 2 and 4 bytes. A bad array or n gives
// a default entry, not an error.
ShowRuleEntry Entry(const ShowRulesSet& set, ShowRuleArray array, int n)
{
    const int offset = ShowRuleEntryOffset(array, n);
    if (offset < 0)
        return {};
    return {set.Int16At(offset), set.Int16At(offset + 2), set.Int16At(offset + 4)};
}

void SetEntry(ShowRulesSet& set, ShowRuleArray array, int n, const ShowRuleEntry& entry)
{
    // A bad array or n drops the write silently; ShowRuleEntryOffset tells a caller beforehand, by
    // returning -1.
    const int offset = ShowRuleEntryOffset(array, n);
    if (offset < 0)
        return;
    set.SetInt16At(offset, entry.Min);
    set.SetInt16At(offset + 2, entry.Max);
    set.SetInt16At(offset + 4, entry.Weight);
}

// Half 1 is the minimum table and half 2 the maximum table. Within each, c runs fastest: c = 3, v
// = 2 lies 2 * (2 + CharacteristicCount) bytes after the table's start. Changing this order would
// misread stored sets.
int CharLimitOffset(int half, int c, int v)
{
    if (!inRange(half, 1, 2) || !inRange(c, 1, CharacteristicCount) || !inRange(v, 1, CharacteristicValueCount))
        return -1;
    return (half == 1 ? CharMinOffset : CharMaxOffset) + 2 * ((c - 1) + CharacteristicCount * (v - 1));
}

int16_t CharMin(const ShowRulesSet& set, int c, int v)
{
    const int offset = CharLimitOffset(1, c, v);
    return offset < 0 ? int16_t(0) : set.Int16At(offset);
}

int16_t CharMax(const ShowRulesSet& set, int c, int v)
{
    const int offset = CharLimitOffset(2, c, v);
    return offset < 0 ? int16_t(0) : set.Int16At(offset);
}

void SetCharMin(ShowRulesSet& set, int c, int v, int16_t value)
{
    const int offset = CharLimitOffset(1, c, v);
    if (offset >= 0)
        set.SetInt16At(offset, value);
}

void SetCharMax(ShowRulesSet& set, int c, int v, int16_t value)
{
    const int offset = CharLimitOffset(2, c, v);
    if (offset >= 0)
        set.SetInt16At(offset, value);
}

// Both numbers must be at least 1, so a category with weight 0 is out of use whatever its minimum.
// A new set's {1, 30, 10} passes.
bool CategoryInUse(const ShowRuleEntry& entry)
{
    return entry.Min >= 1 && entry.Weight >= 1;
}

// Weight is left out on purpose of the data: new sets give types {1, 10, 0}, which CategoryInUse
// would turn down.
bool TypeInUse(const ShowRuleEntry& entry)
{
    return entry.Min >= 1;
}

// ---- StationRulesSet --------------------------------------------------------------------------

int FollowCharacterOffset(FollowText text, int p, int m)
{
    if (!validFollow(text) || !inRange(p, 1, FollowElementCount) || !inRange(m, 1, FollowElementLength))
        return -1;
    // Characters take two bytes each and elements follow one another without a gap: p = 2, m = 3
    // lies FollowElementLength * 2 + 4 bytes into its text.
    return FollowTextOffset[text] + (p - 1) * FollowElementLength * 2 + (m - 1) * 2;
}

char16_t FollowCharacter(const StationRulesSet& set, FollowText text, int p, int m)
{
    const int offset = FollowCharacterOffset(text, p, m);
    // Goes through uint16_t so that a character above 0x7FFF, held as a negative 16-bit number,
    // comes back with the same bits.
    return offset < 0 ? char16_t(0) : static_cast<char16_t>(static_cast<uint16_t>(set.Int16At(offset)));
}

void SetFollowCharacter(StationRulesSet& set, FollowText text, int p, int m, char16_t character)
{
    const int offset = FollowCharacterOffset(text, p, m);
    if (offset >= 0)
        set.SetInt16At(offset, static_cast<int16_t>(static_cast<uint16_t>(character)));
}

QString FollowElement(const StationRulesSet& set, FollowText text, int p)
{
    // Testing position 1 checks both text and p; the loop's m then stays within the element, so no
    // later offset can fail.
    if (FollowCharacterOffset(text, p, 1) < 0)
        return QString();
    // The result has the full fixed length and may contain zero characters, so compare or trim it
    // with that in mind.
    QString element(FollowElementLength, QChar(0));
    for (int m = 1; m <= FollowElementLength; ++m)
        element[m - 1] = QChar(FollowCharacter(set, text, p, m));
    return element;
}

void SetFollowElement(StationRulesSet& set, FollowText text, int p, const QString& value)
{
    if (FollowCharacterOffset(text, p, 1) < 0)
        return;
    // Writes each position of the element: a short value is filled up with zero characters, which
    // wipes the rest of the old text, and a long one is cut off.
    for (int m = 1; m <= FollowElementLength; ++m)
        SetFollowCharacter(set, text, p, m, m <= value.size() ? value.at(m - 1).unicode() : char16_t(0));
}

// The element stands for what precedes and the character position within it for what follows. Only
// '1' bars; a '0', a zero character or a position out of range does not.
bool FollowBarred(const StationRulesSet& set, FollowText text, int preceding, int following)
{
    return FollowCharacterOffset(text, preceding, following) >= 0 &&
           FollowCharacter(set, text, preceding, following) == u'1';
}

void SetFollowBarred(StationRulesSet& set, FollowText text, int preceding, int following, bool barred)
{
    SetFollowCharacter(set, text, preceding, following, barred ? u'1' : u'0');
}

int CharacteristicFollowElementOffset(int c, int e, int s)
{
    if (!inRange(c, 1, CharacteristicCount) || !inRange(e, 1, CharacteristicValueCount) ||
        !inRange(s, 1, CharacteristicValueCount))
        return -1;
    // Three dimensions with c running fastest, then e, then s. The step from one s to the next is
    // 2 * CharacteristicCount * CharacteristicValueCount bytes, so c = 1, e = 1, s = 2 lies
    // exactly that far in.
    return CharacteristicFollowOffset +
           2 * ((c - 1) + CharacteristicCount * (e - 1) + CharacteristicCount * CharacteristicValueCount * (s - 1));
}

bool CharacteristicFollow(const StationRulesSet& set, int c, int e, int s)
{
    const int offset = CharacteristicFollowElementOffset(c, e, s);
    return offset >= 0 && set.Int16At(offset) != 0;
}

void SetCharacteristicFollow(StationRulesSet& set, int c, int e, int s, bool allowed)
{
    const int offset = CharacteristicFollowElementOffset(c, e, s);
    // True is stored as -1, the Visual Basic value, while CharacteristicFollow takes any number
    // but 0 as true.
    if (offset >= 0)
        set.SetInt16At(offset, allowed ? int16_t(-1) : int16_t(0));
}

int16_t SearchDepth(const StationRulesSet& set, int n)
{
    // Depths count from 1; a number out of range reads as 0, the same as a stored 0.
    return inRange(n, 1, SearchDepthCount) ? set.Int16At(SearchDepthOffset + (n - 1) * 2) : int16_t(0);
}

void SetSearchDepth(StationRulesSet& set, int n, int16_t depth)
{
    if (inRange(n, 1, SearchDepthCount))
        set.SetInt16At(SearchDepthOffset + (n - 1) * 2, depth);
}

// ---- CategoryRules columns --------------------------------------------------------------------

QString CategoryRulesColumn(int column)
{
    // Column 37 gives "CategoryRules37". The empty name for a bad column is what
    // ReadCategoryRulesColumn tests before it touches the row.
    if (!inRange(column, 1, CategoryRulesColumnCount))
        return QString();
    return QStringLiteral("CategoryRules") + QString::number(column);
}

// Song categories take columns 1 to 32 and link categories start at 33: link category 5 is column
// 37, and ColumnCategory(37) gives 5 again.
int CategoryRulesColumnOf(bool isLink, int category)
{
    if (!inRange(category, 1, 32))
        return -1;
    return isLink ? 32 + category : category;
}

bool ColumnIsLink(int column)
{
    return inRange(column, 33, CategoryRulesColumnCount);
}

int ColumnCategory(int column)
{
    // 0 marks a bad column, since categories count from 1.
    if (!inRange(column, 1, CategoryRulesColumnCount))
        return 0;
    return column > 32 ? column - 32 : column;
}

// ---- New sets ---------------------------------------------------------------------------------

NamedLookups NamedLookups::Of(const clsSVDatabase& database)
{
    NamedLookups names;
    // Counts from 1 like the lookups, so index 0 is never set here. A description of blanks only
    // counts as unnamed.
    for (int16_t n = 1; n <= 32; ++n) {
        names.SongCategories[n] = !database.SongCategory(n).Description.trimmed().isEmpty();
        names.SongTypes[n] = !database.SongType(n).Description.trimmed().isEmpty();
        names.LinkCategories[n] = !database.LinkCategory(n).Description.trimmed().isEmpty();
        names.LinkTypes[n] = !database.LinkType(n).Description.trimmed().isEmpty();
    }
    return names;
}

// Only named categories and types get limits; the others keep what a fresh ShowRulesSet holds.
// Types get weight 0, as TypeInUse looks at the minimum alone. The characteristics' limits of 1 to
// 10 are set without regard to names.
ShowRulesSet NewShowRulesSet(const NamedLookups& names)
{
    ShowRulesSet set;
    for (int n = 1; n <= 32; ++n) {
        if (names.SongCategories[n])
            SetEntry(set, SongCategoryLimits, n, {1, 30, 10});
        if (names.LinkCategories[n])
            SetEntry(set, LinkCategoryLimits, n, {1, 30, 10});
        if (names.SongTypes[n])
            SetEntry(set, SongTypeLimits, n, {1, 10, 0});
        if (names.LinkTypes[n])
            SetEntry(set, LinkTypeLimits, n, {1, 10, 0});
    }
    for (int c = 1; c <= CharacteristicCount; ++c) {
        for (int v = 1; v <= CharacteristicValueCount; ++v) {
            SetCharMin(set, c, v, 1);
            SetCharMax(set, c, v, 10);
        }
    }
    return set;
}

StationRulesSet NewStationRulesSet(const NamedLookups& names)
{
    StationRulesSet set;
    // Every combination starts as allowed, so a new set bars nothing by characteristic until the
    // user takes a combination away.
    for (int c = 1; c <= CharacteristicCount; ++c)
        for (int e = 1; e <= CharacteristicValueCount; ++e)
            for (int s = 1; s <= CharacteristicValueCount; ++s)
                SetCharacteristicFollow(set, c, e, s, true);
    for (int n = 1; n <= 32; ++n)
        if (names.SongCategories[n])
            SetSearchDepth(set, n, 50);
    return set;
}

CategoryRules NewCategoryRules(int column)
{
    // The column only picks the kind: 32 still asks for the song defaults (0), 33 for the link
    // defaults (1).
    return Sonavel_FN::GetDefaultCategoryRules(column > 32 ? int16_t(1) : int16_t(0));
}

CategoryRulesBlocks NewCategoryRulesBlocks()
{
    CategoryRulesBlocks blocks;
    // Columns 1 and 33 stand for their whole halves, so the defaults are fetched twice and then
    // copied instead of once per column.
    const CategoryRules song = NewCategoryRules(1);
    const CategoryRules link = NewCategoryRules(33);
    for (int column = 1; column <= CategoryRulesColumnCount; ++column)
        blocks[static_cast<size_t>(column - 1)] = column > 32 ? link : song;
    return blocks;
}

// ---- Reading and writing rows -----------------------------------------------------------------

namespace {

const QString kEntryInformation = QStringLiteral("EntryInformation");

// A Null value or one that holds no bytes is no record.
bool holdsRecord(const jet::Recordset& row, const QString& field)
{
    const int index = row.FieldIndex(field);
    return !row.IsNull(field) && row.FieldSize(index) > 0;
}

} // namespace

bool ReadShowRulesEntry(const jet::Recordset& showRules, ShowRulesSet& set)
{
    // On false `set` is left as it was, so the caller decides what an absent record means.
    if (!holdsRecord(showRules, kEntryInformation))
        return false;
    set = clsSVDatabase::ReadShowRulesSet(showRules);
    return true;
}

bool ReadStationRulesEntry(const jet::Recordset& stationRules, StationRulesSet& set)
{
    if (!holdsRecord(stationRules, kEntryInformation))
        return false;
    set = clsSVDatabase::ReadStationRulesSet(stationRules);
    return true;
}

// Null fills the block with the defaults of its kind, a value without bytes leaves the caller's
// block alone, and anything else is read from the row. The result tells which of the three
// happened.
CategoryColumnRead ReadCategoryRulesColumn(const jet::Recordset& stationRules, int column, CategoryRules& block)
{
    const QString name = CategoryRulesColumn(column);
    if (name.isEmpty())
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    if (stationRules.IsNull(name)) {
        block = NewCategoryRules(column);
        return CategoryColumnRead::NullDefault;
    }
    if (stationRules.FieldSize(stationRules.FieldIndex(name)) <= 0)
        return CategoryColumnRead::EmptyKept;
    block = clsSVDatabase::ReadCategoryRules(stationRules, static_cast<int16_t>(column));
    return CategoryColumnRead::Stored;
}

void ReadCategoryRulesColumns(const jet::Recordset& stationRules, CategoryRulesBlocks& blocks)
{
    // A column without bytes keeps what `blocks` held before the call, so the caller should pass
    // blocks that already hold sensible values.
    for (int column = 1; column <= CategoryRulesColumnCount; ++column)
        ReadCategoryRulesColumn(stationRules, column, blocks[static_cast<size_t>(column - 1)]);
}

// Sets fields only, so the row must already be in AddNew or Edit and the caller must Update it, as
// StoreSet does around its `write`.
void WriteStationRulesColumns(jet::Recordset& stationRules, const StationRulesSet& set,
                              const CategoryRulesBlocks& blocks)
{
    stationRules.SetValue(kFlags, 0);
    clsSVDatabase::WriteStationRulesSet(stationRules, set);
    for (int column = 1; column <= CategoryRulesColumnCount; ++column)
        clsSVDatabase::WriteCategoryRules(stationRules, static_cast<int16_t>(column),
                                          blocks[static_cast<size_t>(column - 1)]);
}

// Adds or edits the row under `reference` in one transaction, with `write` filling in the fields
// beyond Reference and Description. `read` brings the row as last read and leaves with the row as
// stored, ready for the next save.
StoredSet StoreSet(clsSVDatabase& db, const QString& table, const QString& reference, const QString& description,
                   const std::function<void(jet::Recordset&)>& write, ReadSet& read)
{
    jet::Transaction transaction(*db.SVDatabase);
    jet::RecordsetPtr rows = db.SVDatabase->OpenTable(table);
    rows->SetIndex(QStringLiteral("Main"));
    rows->Seek(QStringLiteral("="), {reference});
    const bool added = rows->NoMatch();
    // The images are compared only if the row found is the one that was read. With "Rock" read and
    // the save going to an existing "Jazz", they would differ anyway, so that case is not reported
    // as a change. A row deleted meanwhile is not found and is added again.
    if (!added && !read.Image.isEmpty() &&
        QString::compare(rows->Value(QStringLiteral("Reference")).toString(), read.Reference, Qt::CaseInsensitive) ==
            0 &&
        jet::RowImage(*rows) != read.Image)
        return StoredSet::ChangedByOther;
    if (added)
        rows->AddNew();
    else
        rows->Edit();
    rows->SetValue(QStringLiteral("Reference"), reference);
    rows->SetValue(QStringLiteral("Description"), description);
    write(*rows);
    rows->Update();
    // Sought again so that the image comes from the row as the engine stored it; the next save
    // compares against this image.
    rows->Seek(QStringLiteral("="), {reference});
    ReadSet stored;
    if (!rows->NoMatch())
        stored = {rows->Value(QStringLiteral("Reference")).toString(), jet::RowImage(*rows)};
    rows->Close();
    transaction.Commit();
    // Handed over only after the commit, so that an exception before it leaves the caller's
    // earlier image in place.
    read = stored;
    return added ? StoredSet::Added : StoredSet::Edited;
}

} // namespace RuleSetRecords
