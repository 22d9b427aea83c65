// The candidate test: whether one song or link from the category's deck may fill one slot of
// the work file, at one relaxation level. The fixed checks come from the clock entry itself;
// then the category's guides (those the level has not relaxed) and rules are applied one by
// one, each by the check its code names. The history rules are in
// clsAutoScheduleHistoryRules.cpp.

#include "app/scheduling/clsAutoSchedule.h"

#include "app/clocks/RuleSetRecords.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/Sonavel_FNWeekdays.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/OleDate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using GeneralFunctions::DateTimePair;

namespace {

constexpr RuleCode kFixedSongType = 1018;
constexpr RuleCode kFixedLinkType = 1048;
constexpr RuleCode kFixedGender = 1078;
constexpr RuleCode kFixedCharacteristic = 1088;
constexpr RuleCode kFixedStyles = 1068;
constexpr RuleCode kYearRule = 1101;

// A text is blank when it holds nothing but spaces.
bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

// Character n (from 1) of a text is blank when it is a space or lies past the text's end.
bool blankAt(const QString& text, int n)
{
    return n < 1 || n > text.size() || text.at(n - 1) == QLatin1Char(' ');
}

bool bitSet(int64_t mask, int bit)
{
    return bit >= 0 && bit < 32 && ((uint32_t(mask) >> bit) & 1u) != 0;
}

int32_t clampToInt32(qint64 value)
{
    return int32_t(std::clamp<qint64>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Characteristic c (1..5) is in use when the station gave it a name.
bool characteristicInUse(int c)
{
    return !CharacteristicNames()[size_t(c)][0].trimmed().isEmpty();
}

// A date value of a column; nothing for Null or anything that is not a date number.
std::optional<double> dateColumn(const jet::Statement& row, int column)
{
    if (row.ColumnIsNull(column))
        return std::nullopt;
    const QVariant value = row.Column(column);
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const double date = value.toDouble();
    if (!std::isfinite(date) || date < vbrt::kOleDateMin || date > vbrt::kOleDateMax)
        return std::nullopt;
    return date;
}

const QString kSongCardSql =
    QStringLiteral("SELECT TitleNumber, ArtistNumber1, ArtistNumber2, ArtistNumber3, Category, Type, Gender, Styles, "
                   "Characteristic1, Characteristic2, Characteristic3, Characteristic4, Characteristic5, Year, "
                   "HourRestrictions1, HourRestrictions2, HourRestrictions3, HourRestrictions4, HourRestrictions5, "
                   "HourRestrictions6, HourRestrictions7, StartDate, EndDate, SeparationOverride "
                   "FROM Songs WHERE ItemNumber = ?1 LIMIT 1");
const QString kLinkCardSql =
    QStringLiteral("SELECT 0, 0, 0, 0, Category, Type, Gender, Styles, "
                   "Characteristic1, Characteristic2, Characteristic3, Characteristic4, Characteristic5, 0, "
                   "HourRestrictions1, HourRestrictions2, HourRestrictions3, HourRestrictions4, HourRestrictions5, "
                   "HourRestrictions6, HourRestrictions7, StartDate, EndDate, FollowSongTypes "
                   "FROM Links WHERE ItemNumber = ?1 LIMIT 1");
const QString kArtistSql =
    QStringLiteral("SELECT SeparationOverride, ArtistGroupNumber1, ArtistGroupNumber2, ArtistGroupNumber3, "
                   "ArtistGroupNumber4, ArtistGroupNumber5 FROM Artists WHERE ArtistNumber = ?1 LIMIT 1");

} // namespace

// ---- Cards ------------------------------------------------------------------------------------

const clsAutoSchedule::CandidateCard& clsAutoSchedule::ReadCandidateCard(bool link, int32_t itemNumber)
{
    std::unordered_map<int32_t, CandidateCard>* cache = nullptr;
    if (m_run) {
        cache = link ? &m_run->Links : &m_run->Songs;
        const auto found = cache->find(itemNumber);
        if (found != cache->end())
            return found->second;
    }

    CandidateCard card;
    jet::Database& db = *cDatabase->SVDatabase;
    jet::Statement local;
    jet::Statement* row = &local;
    if (m_run) {
        jet::Statement& held = link ? m_run->LinkCard : m_run->SongCard;
        if (!held.IsValid())
            held = db.Prepare(link ? kLinkCardSql : kSongCardSql);
        row = &held;
    } else {
        local = db.Prepare(link ? kLinkCardSql : kSongCardSql);
    }
    row->Bind(1, qint64(itemNumber));
    try {
        if (row->Step()) {
            const auto number = [row](int column) { return clampToInt32(row->ColumnInt64(column)); };
            card.Found = true;
            card.TitleNumber = number(0);
            for (int a = 0; a < 3; ++a)
                card.ArtistNumber[size_t(a)] = number(1 + a);
            card.Category = number(4);
            card.Type = number(5);
            card.Gender = number(6);
            card.Styles = row->ColumnIsNull(7) ? QString(64, QLatin1Char(' ')) : row->ColumnText(7);
            for (int c = 0; c < 5; ++c)
                card.Characteristic[size_t(c)] = int16_t(number(8 + c));
            card.Year = int16_t(number(13));
            for (int w = 0; w < 7; ++w)
                if (!row->ColumnIsNull(14 + w))
                    card.HourRestrictions[size_t(w)] = row->ColumnText(14 + w);
            card.StartDate = dateColumn(*row, 21);
            card.EndDate = dateColumn(*row, 22);
            if (link)
                card.FollowSongTypes = row->ColumnIsNull(23) ? QString() : row->ColumnText(23);
            else
                card.SeparationOverride = number(23);
        }
    } catch (...) {
        row->Reset();
        throw;
    }
    row->Reset();

    if (cache)
        return cache->emplace(itemNumber, std::move(card)).first->second;
    m_card = std::move(card);
    return m_card;
}

clsAutoSchedule::ArtistCard clsAutoSchedule::ReadArtistCard(int32_t artistNumber)
{
    if (m_run) {
        const auto found = m_run->Artists.find(artistNumber);
        if (found != m_run->Artists.end())
            return found->second;
    }
    ArtistCard card;
    jet::Statement local;
    jet::Statement* row = &local;
    if (m_run) {
        if (!m_run->ArtistRow.IsValid())
            m_run->ArtistRow = cDatabase->SVDatabase->Prepare(kArtistSql);
        row = &m_run->ArtistRow;
    } else {
        local = cDatabase->SVDatabase->Prepare(kArtistSql);
    }
    row->Bind(1, qint64(artistNumber));
    try {
        if (row->Step()) {
            card.Found = true;
            card.SeparationOverride = clampToInt32(row->ColumnInt64(0));
            for (int g = 0; g < 5; ++g)
                card.ArtistGroupNumber[size_t(g)] = clampToInt32(row->ColumnInt64(1 + g));
        }
    } catch (...) {
        row->Reset();
        throw;
    }
    row->Reset();
    if (m_run)
        m_run->Artists.emplace(artistNumber, card);
    return card;
}

// ---- The test ---------------------------------------------------------------------------------

bool clsAutoSchedule::RefuseCandidate(TestedItem& item, int16_t level, int16_t list, int16_t position, RuleCode code,
                                      int32_t onFail, int32_t flags, int32_t detail1, int32_t detail2)
{
    if (level == 0 || position == level)
        AddTestFailure(item, list, code, onFail, flags, detail1, detail2);
    item.Passed = false;
    return level > 0;
}

bool clsAutoSchedule::TestItemAgainstRules(LogEntry& slot, const LogEntry& next, TestedItem& item, int16_t level)
{
    item.Passed = true;
    item.OnFail = 0;
    item.FailureRecorded = false;
    ++CandidatesReached;

    const bool isLink = slot.Kind == kEntryLink;
    const bool isSong = slot.Kind == kEntrySong;
    static const CandidateCard noCard;
    const CandidateCard* card = &noCard;
    if ((isLink || isSong) && cDatabase && cDatabase->SVDatabase) {
        card = &ReadCandidateCard(isLink, item.ItemNumber);
        if (!card->Found) {
            item.SkipReasons = srNotInDatabase;
            item.LastDetail = item.ItemNumber;
            item.OnFail = 0;
            item.FailureRecorded = true;
            item.Passed = false;
            return false;
        }
        item.TitleNumber = isLink ? 0 : card->TitleNumber;
        item.ArtistNumber = isLink ? std::array<int32_t, 3>{} : card->ArtistNumber;
        item.Category = card->Category;
        item.Type = card->Type;
        item.Gender = card->Gender;
        item.Styles = card->Styles;
        item.Characteristic = card->Characteristic;
        if (isSong)
            item.Year = card->Year;
    }

    const auto finish = [&]() {
        if (slot.FirstTestedRecord > 0 && TestedItemFileNumber > 0)
            slot.LastTestedRecord = TestedItemLastRecord;
        return item.Passed;
    };
    // A fixed check that fails ends the test at every level; it is recorded at level 0 only.
    const auto refuseFixed = [&](RuleCode code, int32_t flags, int32_t detail1) {
        RefuseCandidate(item, level, 0, 0, code, 0, flags, detail1, 0);
        return finish();
    };

    // Type of the slot.
    if (slot.Type > 0 && slot.Type != item.Type)
        return refuseFixed(isLink ? kFixedLinkType : kFixedSongType, srWrongTypeOrGender, 0);

    // Genders the slot accepts.
    if (slot.GenderMask != 0 && !(item.Gender > 0 && bitSet(slot.GenderMask, item.Gender - 1)))
        return refuseFixed(kFixedGender, srWrongTypeOrGender, 0);

    // Characteristic start values the slot accepts.
    for (int c = 1; c <= 5; ++c) {
        const int16_t mask = slot.CharacteristicMask[size_t(c - 1)];
        if (mask == 0)
            continue;
        const int startDigit = item.Characteristic[size_t(c - 1)] / 10;
        if (!(startDigit > 0 && startDigit <= 16 && bitSet(uint16_t(mask), startDigit - 1)))
            return refuseFixed(kFixedCharacteristic, srCharacteristicNotAllowed, c);
    }

    // Styles the slot asks for: at least one of them.
    if (std::any_of(slot.StyleMask.begin(), slot.StyleMask.end(), [](int32_t m) { return m != 0; })) {
        bool found = false;
        for (int s = 1; s <= 64 && !found; ++s)
            if (bitSet(slot.StyleMask[size_t((s - 1) / 16)] & 0xFFFF, (s - 1) % 16) && !blankAt(item.Styles, s))
                found = true;
        if (!found)
            return refuseFixed(kFixedStyles, srStyleMissing, 0);
    }

    // A song slot whose hour's year question was cancelled stays empty, as the question said.
    if (isSong && slot.Year < 0)
        return refuseFixed(kYearRule, srWrongYear, item.Year);

    // The guides the level has not relaxed, then every rule.
    const int block = std::abs(int(slot.Category)) + (isLink ? 32 : 0);
    if (block >= 1 && block <= 64) {
        const CategoryRules& rules = CurrentCategoryRules[size_t(block)];
        const bool noted = level > 0 && m_run;
        if (noted) {
            if (PassedOver(slot, level, block, item.ItemNumber)) {
                ++CandidatesPassedOver;
                item.Passed = false;
                return finish();
            }
            RulePlace refusing;
            if (StillRefusedWithoutRecord(slot, next, item, *card, level, block, rules, &refusing) ||
                RefusedWithoutRecord(slot, next, item, *card, level, rules, &refusing)) {
                if (refusing.Position != 0)
                    NoteRefusalWithoutRecord(slot, item, *card, level, block, refusing);
                item.Passed = false;
                return finish();
            }
        }
        // A refusal off the level's position is recorded nowhere: it is noted for the next slots.
        const auto refusedBy = [&](int16_t list, int16_t position) {
            if (noted && position != level)
                NoteRefusalWithoutRecord(slot, item, *card, level, block, {list, position});
            return finish();
        };
        const int16_t highestGuide = std::min<int16_t>(level, 32);
        for (int16_t p = highestGuide; p >= 1; --p) {
            const RuleProperties entry = RuleRecords::Entry(rules, RuleRecords::GuidesList, p);
            if (RuleRecords::Code(entry) != 0 && ApplyRuleEntry(slot, next, item, *card, level, 1, p, entry))
                return refusedBy(RuleRecords::GuidesList, p);
        }
        for (int16_t p = 32; p >= 1; --p) {
            const RuleProperties entry = RuleRecords::Entry(rules, RuleRecords::RulesList, p);
            if (RuleRecords::Code(entry) != 0 && ApplyRuleEntry(slot, next, item, *card, level, 0, p, entry))
                return refusedBy(RuleRecords::RulesList, p);
        }
    }
    return finish();
}

namespace {

// The key of a noted refusal: the rule block (1..64), the level (1..32) and the item.
uint64_t refusalKey(int block, int16_t level, int32_t itemNumber)
{
    return (uint64_t(uint32_t(block)) << 40) | (uint64_t(uint16_t(level)) << 32) | uint64_t(uint32_t(itemNumber));
}

} // namespace

bool clsAutoSchedule::EntryRefusesRecordingNothing(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                                   const CandidateCard& card, const CategoryRules& rules, int16_t list,
                                                   int16_t position)
{
    // Above the last position no refusal is recorded.
    constexpr int16_t kRecordsNothing = RuleRecords::PositionCount + 1;
    const RuleProperties entry = RuleRecords::Entry(rules, list, position);
    if (RuleRecords::Code(entry) == 0)
        return false;
    const bool refused = ApplyRuleEntry(slot, next, item, card, kRecordsNothing, list, position, entry);
    item.Passed = true;
    return refused;
}

void clsAutoSchedule::NoteRefusalWithoutRecord(const LogEntry& slot, const TestedItem& item, const CandidateCard& card,
                                               int16_t level, int block, RulePlace refusing)
{
    const PassOver window = PassOverWindow(slot, item, card, level, CurrentCategoryRules[size_t(block)], refusing);
    m_run->Refusals.insert_or_assign(refusalKey(block, level, item.ItemNumber),
                                     RunScope::NotedRefusal{refusing, window});
}

bool clsAutoSchedule::PassedOver(const LogEntry& slot, int16_t level, int block, int32_t itemNumber)
{
    const auto found = m_run->Refusals.find(refusalKey(block, level, itemNumber));
    return found != m_run->Refusals.end() && WithinPassOver(found->second.Window, slot, block > 32, itemNumber);
}

// At a level above 0 the test runs the level's guides from its position down, then every rule
// from 32 down, and the first entry that refuses ends it; the refusal is recorded only when that
// entry stands at the level's position. So when the noted entry still refuses, the first entry
// that refuses is either it or one before it, and only one at the level's position would be
// recorded: the guide there (before every other entry) and, when the noted entry is a rule below
// the level's position, the rule there. Each of them is tested as it is now, recording nothing.
bool clsAutoSchedule::StillRefusedWithoutRecord(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                                const CandidateCard& card, int16_t level, int block,
                                                const CategoryRules& rules, RulePlace* refusing)
{
    const auto found = m_run->Refusals.find(refusalKey(block, level, item.ItemNumber));
    if (found == m_run->Refusals.end())
        return false;
    const RulePlace noted = found->second.Place;
    const bool guide = noted.List == RuleRecords::GuidesList;
    if (noted.Position == level || noted.Position < 1 || noted.Position > RuleRecords::PositionCount ||
        (guide && noted.Position > level))
        return false;
    const auto refuses = [&](int16_t list, int16_t position) {
        return EntryRefusesRecordingNothing(slot, next, item, card, rules, list, position);
    };
    if (!refuses(noted.List, noted.Position))
        return false;
    if (level <= RuleRecords::PositionCount && refuses(RuleRecords::GuidesList, level))
        return false;
    if (!guide && noted.Position < level && level <= RuleRecords::PositionCount &&
        refuses(RuleRecords::RulesList, level))
        return false;
    *refusing = noted;
    return true;
}

// At a level above 0 the first entry that refuses ends the test, and its refusal is recorded only
// when the entry stands at the level's own position; any other refusal leaves the candidate as
// every other would (refused, nothing recorded, no on-fail action). So when an entry that reads no
// history refuses, not at the level's position, and no entry before it at the level's position
// refuses, the test's answer is that refusal's, whatever the entries between would say: the
// history rules among them need not be looked up. The entries are tried at a level that records
// nothing; anything else leaves the answer to the whole test.
bool clsAutoSchedule::RefusedWithoutRecord(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                           const CandidateCard& card, int16_t level, const CategoryRules& rules,
                                           RulePlace* refusingPlace)
{
    struct Place {
        int16_t List;
        int16_t Position;
        bool History;
    };
    std::array<Place, 2 * RuleRecords::PositionCount> order{};
    size_t count = 0;
    const auto add = [&](int16_t list, int16_t position) {
        const RuleCode code = RuleRecords::Code(RuleRecords::Entry(rules, list, position));
        if (code != 0)
            order[count++] = {list, position, IsHistoryRule(code)};
    };
    for (int16_t p = std::min<int16_t>(level, RuleRecords::PositionCount); p >= 1; --p)
        add(RuleRecords::GuidesList, p);
    for (int16_t p = RuleRecords::PositionCount; p >= 1; --p)
        add(RuleRecords::RulesList, p);

    const auto refuses = [&](const Place& place) {
        return EntryRefusesRecordingNothing(slot, next, item, card, rules, place.List, place.Position);
    };
    size_t refusing = count;
    for (size_t i = 0; i < count && refusing == count; ++i)
        if (!order[i].History && refuses(order[i]))
            refusing = i;
    if (refusing == count || order[refusing].Position == level)
        return false;
    for (size_t i = 0; i < refusing; ++i)
        if (order[i].Position == level && refuses(order[i]))
            return false;
    if (refusingPlace)
        *refusingPlace = {order[refusing].List, order[refusing].Position};
    return true;
}

// One rule entry tested on one candidate: what the tests of the rule codes share.
struct clsAutoSchedule::RuleEntryTest : CandidateRefusal {
    const LogEntry& slot;
    const LogEntry& next;
    const CandidateCard& card;

    // The type rules of songs (1011, 1012) and links (1041, 1042).
    bool typeFollow(RuleSetRecords::FollowText table, int32_t lastType, int32_t flags) const;
    bool typeRun(RuleSetRecords::ShowRuleArray limits, int32_t lastType, int32_t typeRun) const;
    // The characteristic transition from the previous item (1081, 1086).
    bool characteristicFollow(int32_t previousCategory) const;
    bool linkBeforeSong() const;
    bool requiredStyles() const;
    bool characteristicValues() const;
    bool hoursAndDates() const;
};

bool clsAutoSchedule::ApplyRuleEntry(const LogEntry& slot, const LogEntry& next, TestedItem& item,
                                     const CandidateCard& card, int16_t level, int16_t list, int16_t position,
                                     const RuleProperties& entry)
{
    using namespace RuleSetRecords;
    const RuleCode code = RuleRecords::Code(entry);
    const RuleEntryTest test{{*this, item, level, list, position, code, RuleRecords::OnFail(entry)}, slot, next, card};

    switch (code) {
    case 1011:
        return test.typeFollow(SongTypeFollow, LastSongType, srSongTypeFollow);
    case 1012:
        return test.typeRun(SongTypeLimits, LastSongType, SongTypeRun);
    case 1041:
        return test.typeFollow(LinkTypeFollow, LastLinkType, srLinkTypeFollow);
    case 1042:
        return test.typeRun(LinkTypeLimits, LastLinkType, LinkTypeRun);
    case 1035: // a link before the next song
        return test.linkBeforeSong();
    case 1061: // the styles the show rules (or the run's overrides) require
        return test.requiredStyles();
    case 1071:
    case 1072:
        return false;
    case 1081:
        return test.characteristicFollow(LastSongCategory);
    case 1086:
        return test.characteristicFollow(LastLinkCategory);
    case 1089: // characteristic values allowed and their runs
        return test.characteristicValues();
    case 1101: // the slot's year
        if (slot.Kind == kEntrySong && slot.Year > 0 && item.Year != slot.Year)
            return test.refuse(srWrongYear, item.Year, 0);
        return false;
    case 2001: // hour restrictions, start and end dates
        return test.hoursAndDates();
    default:
        if (IsHistoryRule(code))
            return ApplyHistoryRule(slot, item, card, level, list, position, entry);
        return false;
    }
}

bool clsAutoSchedule::RuleEntryTest::typeFollow(RuleSetRecords::FollowText table, int32_t lastType, int32_t flags) const
{
    const int32_t t = item.Type;
    if (t > 0 && lastType > 0 && RuleSetRecords::FollowBarred(run.CurrentStationRules, table, lastType, t))
        return refuse(flags, 0, 0);
    return false;
}

bool clsAutoSchedule::RuleEntryTest::typeRun(RuleSetRecords::ShowRuleArray limits, int32_t lastType,
                                             int32_t typeRun) const
{
    using namespace RuleSetRecords;
    const int32_t t = item.Type;
    if (t <= 0)
        return false;
    const ShowRuleEntry own = Entry(run.CurrentShowRules, limits, t);
    if (own.Min == 0)
        return refuse(srWrongTypeOrGender, 0, 0);
    if (lastType > 0) {
        if (lastType == t) {
            if (typeRun >= own.Max)
                return refuse(srWrongTypeOrGender, 0, 0);
        } else if (typeRun < Entry(run.CurrentShowRules, limits, lastType).Min) {
            return refuse(srWrongTypeOrGender, 0, 0);
        }
    }
    return false;
}

bool clsAutoSchedule::RuleEntryTest::characteristicFollow(int32_t previousCategory) const
{
    if (previousCategory <= 0)
        return false;
    for (int c = 1; c <= 5; ++c) {
        if (!characteristicInUse(c))
            continue;
        const int v = item.Characteristic[size_t(c - 1)];
        const int s = v / 10;
        const int32_t last = run.LastCharacteristic[size_t(c)];
        if (v > 0 && s > 0 && last > 0 && !RuleSetRecords::CharacteristicFollow(run.CurrentStationRules, c, last, s))
            if (refuse(srCharacteristicFollow, c, 0))
                return true;
    }
    return false;
}

bool clsAutoSchedule::RuleEntryTest::linkBeforeSong() const
{
    if (next.Kind != kEntrySong || isBlank(card.FollowSongTypes))
        return false;
    const bool byType = run.cDatabase && run.cDatabase->LinksUseFollowSongType != 0;
    const int32_t key = std::abs(int32_t(byType ? next.Type : next.Category));
    if (key <= 0 || blankAt(card.FollowSongTypes, key))
        return refuse(srLinkFollowNotAllowed, key, 0);
    return false;
}

bool clsAutoSchedule::RuleEntryTest::requiredStyles() const
{
    const QString& required = isBlank(run.StyleOverrides) ? run.ShowRulesStyles : run.StyleOverrides;
    if (isBlank(required))
        return false;
    if (isBlank(item.Styles))
        return refuse(srStyleMissing, 0, 0);
    int32_t mask1 = 0;
    int32_t mask2 = 0;
    for (int s = 1; s <= required.size(); ++s) {
        if (required.at(s - 1) == QLatin1Char(' '))
            continue;
        if (!blankAt(item.Styles, s))
            return false;
        if (s <= 31)
            mask1 |= int32_t(1u << (s - 1));
        else if (s >= 33 && s <= 63)
            mask2 |= int32_t(1u << (s - 33));
    }
    return refuse(srStyleMissing, mask1, mask2);
}

bool clsAutoSchedule::RuleEntryTest::characteristicValues() const
{
    using namespace RuleSetRecords;
    const bool isLink = slot.Kind == kEntryLink;
    const bool previous = isLink ? run.LastLinkCategory > 0 : run.LastSongCategory > 0;
    for (int c = 1; c <= 5; ++c) {
        if (!characteristicInUse(c))
            continue;
        const int v = item.Characteristic[size_t(c - 1)];
        const int s = v / 10;
        const int e = v % 10;
        if (v > 0 && s > 0 && CharMax(run.CurrentShowRules, c, s) == 0)
            if (refuse(srCharacteristicNotAllowed, c, 1))
                return true;
        if (e > 0 && CharMax(run.CurrentShowRules, c, e) == 0)
            if (refuse(srCharacteristicNotAllowed, c, 2))
                return true;
        if (e > 0 && previous) {
            const int32_t last = run.LastCharacteristic[size_t(c)];
            const int32_t characteristicRun = run.CharacteristicRun[size_t(c)];
            if (e == last) {
                if (characteristicRun >= CharMax(run.CurrentShowRules, c, e) && refuse(srCharacteristicMaxInRow, c, 4))
                    return true;
            } else if (last > 0 && characteristicRun < CharMin(run.CurrentShowRules, c, last)) {
                if (refuse(srCharacteristicMinInRow, c, 3))
                    return true;
            }
        }
    }
    return false;
}

bool clsAutoSchedule::RuleEntryTest::hoursAndDates() const
{
    const SlotHour hour = run.SlotHourOf(slot.Hour);
    const int h = hour.HourOfDay;
    const int weekday = hour.Weekday;
    if (weekday >= 1 && weekday <= 7) {
        const std::optional<QString>& hours = card.HourRestrictions[size_t(weekday - 1)];
        if (hours && !(h >= 0 && h <= 23 && hours->contains(QChar(char16_t(u'A' + h)))))
            if (refuse(srHourRestriction, 0, 0))
                return true;
    }
    const double hourStart = run.SlotHourStart(slot.Hour);
    if (card.StartDate && hourStart < vbrt::OleDateToDayCount(*card.StartDate))
        if (refuse(srBeforeStartDate, 0, 0))
            return true;
    if (card.EndDate && hourStart >= vbrt::OleDateToDayCount(*card.EndDate) + 1.0)
        if (refuse(srAfterEndDate, 0, 0))
            return true;
    return false;
}
