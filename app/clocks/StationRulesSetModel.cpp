// One station rules set of the station rules editor: the working copy, its rule lists, loading
// and saving.

#include "app/clocks/StationRulesSetModel.h"

#include "app/clocks/ReplaceQuestion.h"
#include "app/clocks/RulesClipboard.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <algorithm>
#include <cstdlib>

namespace {

const QString kStationRules = QStringLiteral("StationRules");
const QString kMain = QStringLiteral("Main");
const QString kReference = QStringLiteral("Reference");
const QString kDescription = QStringLiteral("Description");

int repeatBit(int list)
{
    // Any number but GuidesList counts as the rules list here, so callers must rule out other list
    // numbers first.
    return list == RuleRecords::GuidesList ? rfRepeatInGuides : rfRepeatInRules;
}

bool validList(int list)
{
    return list == RuleRecords::RulesList || list == RuleRecords::GuidesList;
}

int32_t flagsOf(RuleCode code)
{
    QString description;
    int32_t flags = 0;
    int32_t help = 0;
    Sonavel_FN::GetRuleName(code, description, flags, help);
    return flags;
}

// The free entry DeleteRule leaves behind: the fields it clears zeroed, the rest kept.
void clearEntry(RuleProperties& entry)
{
    // Code 0 is what frees the position: Count ends the list there and PasteFromClipboard may fill
    // it. The other fields are zeroed so that old parameters do not stay behind.
    RuleRecords::SetCode(entry, 0);
    RuleRecords::SetOnFail(entry, 0);
    for (int i = 0; i < RuleRecords::HourMaskCount; ++i)
        RuleRecords::SetHourMask(entry, i, 0);
    RuleRecords::SetDays(entry, 0);
    RuleRecords::SetHours(entry, 0);
}

} // namespace

StationRulesSetModel::StationRulesSetModel(clsSVDatabase* database) : m_database(database)
{
    ClearScreen();
}

clsSVDatabase& StationRulesSetModel::database() const
{
    return OpenDatabaseOf(m_database);
}

// ---- The set -------------------------------------------------------------------------------

void StationRulesSetModel::SetReference(const QString& reference)
{
    // Text beyond the length limit is cut off, and the set counts as edited even when the text is
    // the same as before.
    m_reference = reference.left(ReferenceLength);
    Beenedited(true);
}

void StationRulesSetModel::SetDescription(const QString& description)
{
    m_description = description.left(DescriptionLength);
    Beenedited(true);
}

bool StationRulesSetModel::FollowAllowed(RuleSetRecords::FollowText text, int preceding, int following) const
{
    // The record holds what is barred, the opposite of what is asked, so this and SetFollowAllowed
    // both turn the value round. They have to change together.
    return !RuleSetRecords::FollowBarred(m_rules, text, preceding, following);
}

void StationRulesSetModel::SetFollowAllowed(RuleSetRecords::FollowText text, int preceding, int following, bool allowed)
{
    RuleSetRecords::SetFollowBarred(m_rules, text, preceding, following, !allowed);
    Beenedited(true);
}

bool StationRulesSetModel::CharacteristicAllowed(int characteristic, int endValue, int startValue) const
{
    // Unlike the follow texts, characteristics are held as allowed, so the value passes through
    // unturned.
    return RuleSetRecords::CharacteristicFollow(m_rules, characteristic, endValue, startValue);
}

void StationRulesSetModel::SetCharacteristicAllowed(int characteristic, int endValue, int startValue, bool allowed)
{
    RuleSetRecords::SetCharacteristicFollow(m_rules, characteristic, endValue, startValue, allowed);
    Beenedited(true);
}

int StationRulesSetModel::SearchDepthAmount(int n) const
{
    return n >= 1 && n <= 32 ? m_depthAmount[static_cast<size_t>(n)] : 0;
}

bool StationRulesSetModel::SearchDepthIsPercentage(int n) const
{
    return n >= 1 && n <= 32 ? m_depthPercentage[static_cast<size_t>(n)] : true;
}

void StationRulesSetModel::SetSearchDepthAmount(int n, int amount)
{
    if (n < 1 || n > 32)
        return;
    // Percentages and plain amounts share the range 0 to 100: 150 becomes 100 and -5 becomes 0.
    // The amount stays out of m_rules until SaveDetails joins it with the percentage option into
    // one signed number.
    m_depthAmount[static_cast<size_t>(n)] = std::clamp(amount, 0, 100);
    Beenedited(true);
}

void StationRulesSetModel::SetSearchDepthIsPercentage(int n, bool percentage)
{
    if (n < 1 || n > 32)
        return;
    m_depthPercentage[static_cast<size_t>(n)] = percentage;
    Beenedited(true);
}

std::vector<StationRulesSetModel::Category> StationRulesSetModel::SongCategories() const
{
    std::vector<Category> songs;
    std::copy_if(m_categories.begin(), m_categories.end(), std::back_inserter(songs),
                 [](const Category& c) { return c.Number <= 32; });
    return songs;
}

CategoryRules StationRulesSetModel::Block(int index) const
{
    if (index < 1 || index > CategoryCount)
        return CategoryRules{};
    // Categories count from 1, the array from 0. The caller gets a copy, so changing it does not
    // change the set.
    return m_blocks[static_cast<size_t>(index - 1)];
}

// ---- Current category and its lists --------------------------------------------------------

void StationRulesSetModel::SetCurrentCategory(int index)
{
    // An index outside becomes 0, no category: current() then returns null and the list methods
    // change nothing. Choosing a category does not mark the set edited.
    m_current = index >= 1 && index <= CategoryCount ? index : 0;
}

CategoryRules* StationRulesSetModel::current()
{
    return m_current > 0 ? &m_blocks[static_cast<size_t>(m_current - 1)] : nullptr;
}

const CategoryRules* StationRulesSetModel::current() const
{
    return m_current > 0 ? &m_blocks[static_cast<size_t>(m_current - 1)] : nullptr;
}

int StationRulesSetModel::Count(int list) const
{
    const CategoryRules* block = current();
    if (!block || !validList(list))
        return 0;
    int count = 0;
    // The length is not stored but found by walking to the first code 0. Entries behind a gap
    // would not be counted, so methods that change a list must keep its entries together from
    // position 1.
    while (count < PositionCount && RuleRecords::Code(RuleRecords::Entry(*block, list, count + 1)) != 0)
        ++count;
    return count;
}

RuleProperties StationRulesSetModel::Entry(int list, int position) const
{
    const CategoryRules* block = current();
    return block ? RuleRecords::Entry(*block, list, position) : RuleProperties{};
}

QString StationRulesSetModel::EntryName(const RuleProperties& entry) const
{
    const RuleCode code = RuleRecords::Code(entry);
    // The kind of the current category decides: 1035 has its name in a link category but is an
    // "Invalid Rule" in a song category. A free entry gives that text too, since code 0 is not
    // offered.
    if (!Sonavel_FN::IsRuleCodeOffered(code, CurrentIsLink() ? 1 : 0))
        return QStringLiteral("Invalid Rule");
    QString description;
    int32_t flags = 0;
    int32_t help = 0;
    return Sonavel_FN::GetRuleName(code, description, flags, help);
}

QString StationRulesSetModel::OnFailText(int32_t onFail)
{
    switch (onFail) {
    case ofLeaveAtTop:
        return QStringLiteral("Leave at Top");
    case ofRandomThrow:
        return QStringLiteral("Random Throw");
    case ofNormalThrow:
        return QStringLiteral("Normal Throw");
    case ofSendToBottom:
        return QStringLiteral("Send to Bottom");
    default:
        return QStringLiteral("Unknown");
    }
}

StationRulesSetModel::AddResult StationRulesSetModel::AddRule(int list, RuleCode code)
{
    // Row 0 lies outside the list and so means the end. Duplicates are not checked here;
    // CodeBarredInList answers that question.
    return InsertEntry(list, 0, Sonavel_FN::GetDefaultRule(code));
}

StationRulesSetModel::AddResult StationRulesSetModel::InsertEntry(int list, int row, const RuleProperties& entry)
{
    CategoryRules* block = current();
    if (!block || !validList(list))
        return AddResult::NoCategory;
    const int count = Count(list);
    if (count >= PositionCount)
        return AddResult::Full;
    const int at = row >= 1 && row <= count ? row : count + 1;
    // Entries move from the end backwards so that none is overwritten before it is copied. With 5
    // entries and at = 3, 5 goes to 6, 4 to 5 and 3 to 4, which leaves 3 for the new entry. The
    // test for Full keeps p + 1 within the list.
    for (int p = count; p >= at; --p)
        RuleRecords::SetEntry(*block, list, p + 1, RuleRecords::Entry(*block, list, p));
    RuleRecords::SetEntry(*block, list, at, entry);
    Beenedited(true);
    return AddResult::Added;
}

void StationRulesSetModel::DeleteRule(int list, int position)
{
    CategoryRules* block = current();
    const int count = Count(list);
    if (!block || position < 1 || position > count)
        return;
    // The gap is closed from the front. With 5 entries and position 2, 3 goes to 2, 4 to 3 and 5
    // to 4. Position 5 then still holds the last entry and has to be cleared, or the list would
    // keep its old length.
    for (int p = position; p < count; ++p)
        RuleRecords::SetEntry(*block, list, p, RuleRecords::Entry(*block, list, p + 1));
    RuleProperties last = RuleRecords::Entry(*block, list, count);
    clearEntry(last);
    RuleRecords::SetEntry(*block, list, count, last);
    Beenedited(true);
}

bool StationRulesSetModel::MoveRule(int list, int from, int onto)
{
    const int count = Count(list);
    if (from < 1 || from > count || from == onto || onto > count)
        return false;
    // The copy must be taken first, because DeleteRule overwrites the position.
    const RuleProperties moved = Entry(list, from);
    DeleteRule(list, from);
    // The delete has moved the entries behind from up by one. Moving 2 onto 4 therefore inserts at
    // 3, just before the entry that was at 4, while moving 4 onto 2 inserts at 2. An onto of 0 or
    // below means the end.
    const int target = onto <= 0 ? 0 : (onto > from ? onto - 1 : onto);
    // The delete has freed a position, so this cannot end as Full. Both calls run Beenedited, so
    // one move notifies twice.
    InsertEntry(list, target, moved);
    return true;
}

void StationRulesSetModel::ReplaceEntry(int list, int position, const RuleProperties& entry)
{
    CategoryRules* block = current();
    if (!block || position < 1 || position > Count(list))
        return;
    // The entry needs a code other than 0, since Count would otherwise end the list here and hide
    // the entries behind it.
    RuleRecords::SetEntry(*block, list, position, entry);
    Beenedited(true);
}

bool StationRulesSetModel::CodeBarredInList(int list, RuleCode code) const
{
    // Headers such as 2100 and codes of 0 or below are not barred, whatever the list holds.
    if (code <= 0 || code % 100 == 0)
        return false;
    const int count = Count(list);
    for (int p = 1; p <= count; ++p) {
        if (RuleRecords::Code(Entry(list, p)) != code)
            continue;
        QString description;
        int32_t flags = 0;
        int32_t help = 0;
        if (Sonavel_FN::GetRuleName(code, description, flags, help).isEmpty())
            return false;
        // One copy in the list is enough to decide. 2111 has flags 6, so a copy bars another in
        // Rules but not in Guides; 1011 has flags 0 and is barred in both.
        return (flags & repeatBit(list)) == 0;
    }
    return false;
}

void StationRulesSetModel::CopyToClipboard(int list, const std::vector<int>& rows) const
{
    std::vector<RuleProperties> entries;
    for (int row : rows) {
        if (row >= 1 && row <= Count(list))
            entries.push_back(Entry(list, row));
    }
    // Rows outside the list have been passed over; the clipboard is replaced even when no entry is
    // left.
    RulesClipboard::Replace(entries);
}

int StationRulesSetModel::PasteFromClipboard(int list)
{
    CategoryRules* block = current();
    if (!block || !validList(list))
        return 0;
    int pasted = 0;
    bool dropped = false;
    for (int c = 1; c <= RulesClipboard::PositionCount; ++c) {
        const RuleProperties entry = RulesClipboard::Entry(c);
        const RuleCode code = RuleRecords::Code(entry);
        // A link rule such as 1035 is passed over in a song category without a message and does
        // not count as dropped.
        if (code <= 0 || !Sonavel_FN::IsRuleCodeOffered(code, CurrentIsLink() ? 1 : 0))
            continue;
        bool placed = false;
        bool skipped = false;
        // One walk looks for a copy that may not be repeated and for the first free position. As
        // the list has no gaps, all held entries have been compared when a free position is
        // reached, including those pasted earlier in this call.
        for (int p = 1; p <= PositionCount && !placed && !skipped; ++p) {
            const RuleCode held = RuleRecords::Code(RuleRecords::Entry(*block, list, p));
            if (held == 0) {
                RuleRecords::SetEntry(*block, list, p, entry);
                placed = true;
            } else if (held == code && (flagsOf(code) & repeatBit(list)) == 0) {
                skipped = true;
            }
        }
        // Neither placed nor skipped means that all positions were taken. The message waits until
        // after the loop, so it appears once however many entries did not fit.
        if (placed)
            ++pasted;
        else if (!skipped)
            dropped = true;
    }
    if (pasted > 0)
        Beenedited(true);
    if (dropped)
        ui::MsgBox(QStringLiteral("You cannot add any more Rules"), ui::vbOKOnly | ui::vbExclamation);
    return pasted;
}

void StationRulesSetModel::CopyToAllCategories(int list)
{
    const CategoryRules* block = current();
    if (!block || !validList(list))
        return;
    const CategoryRules source = *block;
    // Song blocks are 1 to 32 and link blocks 33 to 64, so the list goes to all categories of the
    // same kind, named or not.
    const int first = CurrentIsLink() ? 33 : 1;
    for (int index = first; index < first + 32; ++index) {
        if (index == m_current)
            continue;
        CategoryRules& other = m_blocks[static_cast<size_t>(index - 1)];
        // Free positions are copied too, which cuts a longer list to the length of the source. The
        // other category's second list is not touched.
        for (int p = 1; p <= PositionCount; ++p)
            RuleRecords::SetEntry(other, list, p, RuleRecords::Entry(source, list, p));
    }
    Beenedited(true);
}

void StationRulesSetModel::ResetToDefault(int list)
{
    CategoryRules* block = current();
    if (!block || !validList(list))
        return;
    const CategoryRules defaults = Sonavel_FN::GetDefaultCategoryRules(CurrentIsLink() ? 1 : 0);
    // Copying the free positions clears what stood behind the defaults: a song category's Guides
    // list of 5 entries becomes 2112 and 2013, and a link category's becomes empty.
    for (int p = 1; p <= PositionCount; ++p)
        RuleRecords::SetEntry(*block, list, p, RuleRecords::Entry(defaults, list, p));
    Beenedited(true);
}

// ---- Edited state, loading, saving ---------------------------------------------------------

void StationRulesSetModel::Beenedited(bool edited)
{
    // The state is stored before the callback runs, so the callback finds the new value in the
    // model. It runs on each call, even when the state stays the same.
    m_edited = edited;
    if (EditedChanged)
        EditedChanged(edited);
}

void StationRulesSetModel::readCategories()
{
    m_categories.clear();
    // Without an open database the list stays empty, and ClearScreen then sets no current
    // category.
    clsSVDatabase* db = m_database ? m_database : ProgramDatabase();
    if (!db)
        return;
    for (int16_t n = 1; n <= 32; ++n) {
        const LookupInfo song = db->SongCategory(n);
        if (!song.Description.trimmed().isEmpty())
            m_categories.push_back({n, song.Description, song.BackColour});
    }
    for (int16_t n = 1; n <= 32; ++n) {
        const LookupInfo link = db->LinkCategory(n);
        // Link category 3 gets number 35, the numbering the blocks use. A blank description means
        // an unnamed category, which is left out.
        if (!link.Description.trimmed().isEmpty())
            m_categories.push_back({32 + n, link.Description, link.BackColour});
    }
}

void StationRulesSetModel::ClearScreen()
{
    // Must come first: the names given to NewStationRulesSet and the current category are both
    // taken from m_categories.
    readCategories();
    RuleSetRecords::NamedLookups names;
    for (const Category& c : m_categories) {
        if (c.Number <= 32)
            names.SongCategories[static_cast<size_t>(c.Number)] = true;
        else
            names.LinkCategories[static_cast<size_t>(c.Number - 32)] = true;
    }
    m_reference.clear();
    m_description.clear();
    m_rules = RuleSetRecords::NewStationRulesSet(names);
    m_blocks = RuleSetRecords::NewCategoryRulesBlocks();
    m_depthAmount.fill(50);
    m_depthPercentage.fill(true);
    m_storedReference.clear();
    m_read = {};
    m_current = m_categories.empty() ? 0 : m_categories.front().Number;
    Beenedited(false);
}

bool StationRulesSetModel::LoadDetails(const QString& reference)
{
    // Copied before ClearScreen, because a failed read has to give back the whole set with its
    // edited state and current category.
    const StationRulesSetModel before = *this;
    ClearScreen();
    if (reference.isEmpty())
        return true;
    StationRulesSet rules = m_rules;
    RuleSetRecords::CategoryRulesBlocks blocks = m_blocks;
    QString storedReference;
    RuleSetRecords::ReadSet read;
    QString description;
    try {
        jet::RecordsetPtr rows = database().SVDatabase->OpenTable(kStationRules);
        rows->SetIndex(kMain);
        rows->Seek(QStringLiteral("="), {reference});
        if (!rows->NoMatch()) {
            storedReference = rows->Value(kReference).toString();
            // SaveDetails later hands this image of the row to StoreSet, which can then report
            // that the row has changed since.
            read = {storedReference, jet::RowImage(*rows)};
            description = rows->Value(kDescription).toString();
            RuleSetRecords::ReadStationRulesEntry(*rows, rules);
            RuleSetRecords::ReadCategoryRulesColumns(*rows, blocks);
        }
        rows->Close();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("loading the Station Rules ") + reference, e.number(), false);
        vbrt::Err().Clear();
        // The set as it was before the load.
        const std::function<void(bool)> notify = EditedChanged;
        *this = before;
        // Assigning the copy also replaced the callback, so the one in place is put back.
        // ClearScreen has already announced an unedited set, so the restored state has to be
        // announced again.
        EditedChanged = notify;
        Beenedited(m_edited);
        return false;
    }
    // No row was found: the model stays a new set with an empty reference. The result is still
    // true, so true does not prove that the set exists.
    if (storedReference.isEmpty())
        return true;

    m_reference = storedReference.left(ReferenceLength);
    m_description = description.left(DescriptionLength);
    m_rules = rules;
    m_blocks = blocks;
    for (const Category& c : SongCategories()) {
        // The sign carries the unit: 30 is 30 per cent, -30 a plain amount of 30. SaveDetails
        // writes 0 for an unnamed category; if it has a name by now, it starts at 50 per cent.
        int16_t depth = RuleSetRecords::SearchDepth(m_rules, c.Number);
        if (depth == 0) {
            depth = 50;
            RuleSetRecords::SetSearchDepth(m_rules, c.Number, depth);
        }
        m_depthAmount[static_cast<size_t>(c.Number)] = std::abs(int(depth));
        m_depthPercentage[static_cast<size_t>(c.Number)] = depth > 0;
    }
    m_storedReference = storedReference;
    m_read = read;
    Beenedited(false);
    return true;
}

bool StationRulesSetModel::SaveDetails()
{
    const QString reference = m_reference.trimmed();
    if (reference.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must specify a reference name for this set of Station Rules"),
                   ui::vbOKOnly | ui::vbInformation);
        m_lastStop = SaveStop::NoReference;
        return false;
    }
    if (RefusedWhileSchedulingRuns()) {
        m_lastStop = SaveStop::RunActive;
        return false;
    }

    // The depths go into a copy, so a save that is refused or fails leaves m_rules as it was.
    StationRulesSet rules = m_rules;
    std::array<bool, 33> named{};
    for (const Category& c : SongCategories())
        named[static_cast<size_t>(c.Number)] = true;
    for (int n = 1; n <= 32; ++n) {
        const int amount = m_depthAmount[static_cast<size_t>(n)];
        // The reverse of the split in LoadDetails: 20 as a percentage is stored as 20, as a plain
        // amount as -20.
        const int depth =
            named[static_cast<size_t>(n)] ? (m_depthPercentage[static_cast<size_t>(n)] ? amount : -amount) : 0;
        RuleSetRecords::SetSearchDepth(rules, n, static_cast<int16_t>(depth));
    }

    QString existing;
    try {
        existing = ReplaceQuestion::StoredUnder(database(), kStationRules, reference);
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("saving the Station Rules ") + reference, e.number(), false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }
    // The reference last loaded or saved is passed along so that saving a set over its own row can
    // be told from replacing another one.
    if (!ReplaceQuestion::MayReplace(QStringLiteral("A Station Rules Set"), existing, m_storedReference)) {
        m_lastStop = SaveStop::NotReplaced;
        return false;
    }

    RuleSetRecords::StoredSet stored = RuleSetRecords::StoredSet::Edited;
    try {
        stored = RuleSetRecords::StoreSet(
            database(), kStationRules, reference, m_description.trimmed(),
            [&](jet::Recordset& rows) { RuleSetRecords::WriteStationRulesColumns(rows, rules, m_blocks); }, m_read);
    } catch (const vbrt::VbError& e) {
        // The transaction has rolled back: the stored row is as it was.
        GeneralFunctions::ReportError(QStringLiteral("saving the Station Rules ") + reference, e.number(), false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }
    if (stored == RuleSetRecords::StoredSet::ChangedByOther) {
        ui::MsgBox(jet::ChangedSinceReadText(QStringLiteral("station rules set")), ui::vbOKOnly | ui::vbExclamation);
        m_lastStop = SaveStop::ChangedByOther;
        return false;
    }
    const bool added = stored == RuleSetRecords::StoredSet::Added;

    m_rules = rules;
    // Taking over the trimmed reference makes the next save under this name count as the same set.
    m_storedReference = reference;
    // The stamp and the history entry follow the write, so a save that was stopped leaves neither.
    database().UpdateClocksLastUpdated();
    Sonavel_FN::AddDirectoryHistory(
        64, added ? 81 : 82, added ? QStringLiteral("Station Rules Added") : QStringLiteral("Station Rules Edited"),
        m_reference + QStringLiteral(" - ") + m_description, 1);
    Beenedited(false);
    m_lastStop = SaveStop::None;
    return true;
}
