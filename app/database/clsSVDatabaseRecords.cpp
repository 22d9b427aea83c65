// The stored records of the open database as byte images: the converters, and one reader and
// writer per record kind that take the whole stored image of a field.

#include "app/database/clsSVDatabase.h"

#include "platform/vbrt/Err.h"

namespace {

const QString kEntryInformation = QStringLiteral("EntryInformation");

// The bytes of a stored value: empty for Null; 13 for anything that is not a byte array.
QByteArray imageBytes(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QByteArray();
    if (value.typeId() != QMetaType::QByteArray)
        vbrt::Raise(vbrt::errTypeMismatch);
    return value.toByteArray();
}

QString categoryRulesField(int16_t category)
{
    if (category < 1 || category > 64)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    return QStringLiteral("CategoryRules") + QString::number(category);
}

} // namespace

QVariant clsSVDatabase::ClockEntryToBytes(const ClockEntry& record)
{
    return RecordImages::ToBytes(record);
}
ClockEntry clsSVDatabase::BytesToClockEntry(const QVariant& value)
{
    return RecordImages::FromBytes<ClockEntry>(imageBytes(value));
}
QVariant clsSVDatabase::ShowRuleToBytes(const ShowRulesSet& record)
{
    return RecordImages::ToBytes(record);
}
ShowRulesSet clsSVDatabase::BytesToShowRule(const QVariant& value)
{
    return RecordImages::FromBytes<ShowRulesSet>(imageBytes(value));
}
QVariant clsSVDatabase::StationRuleToBytes(const StationRulesSet& record)
{
    return RecordImages::ToBytes(record);
}
StationRulesSet clsSVDatabase::BytesToStationRule(const QVariant& value)
{
    return RecordImages::FromBytes<StationRulesSet>(imageBytes(value));
}
QVariant clsSVDatabase::CategoryRulesToBytes(const CategoryRules& record)
{
    return RecordImages::ToBytes(record);
}
CategoryRules clsSVDatabase::BytesToCategoryRules(const QVariant& value)
{
    return RecordImages::FromBytes<CategoryRules>(imageBytes(value));
}
QVariant clsSVDatabase::RulePropertiesToBytes(const RuleProperties& record)
{
    return RecordImages::ToBytes(record);
}
RuleProperties clsSVDatabase::BytesToRuleProperties(const QVariant& value)
{
    return RecordImages::FromBytes<RuleProperties>(imageBytes(value));
}

ClockEntry clsSVDatabase::ReadClockEntry(const jet::Recordset& clocks)
{
    return BytesToClockEntry(clocks.Value(kEntryInformation));
}

ShowRulesSet clsSVDatabase::ReadShowRulesSet(const jet::Recordset& showRules)
{
    return BytesToShowRule(showRules.Value(kEntryInformation));
}

StationRulesSet clsSVDatabase::ReadStationRulesSet(const jet::Recordset& stationRules)
{
    return BytesToStationRule(stationRules.Value(kEntryInformation));
}

CategoryRules clsSVDatabase::ReadCategoryRules(const jet::Recordset& stationRules, int16_t category)
{
    return BytesToCategoryRules(stationRules.Value(categoryRulesField(category)));
}

void clsSVDatabase::WriteClockEntry(jet::Recordset& clocks, const ClockEntry& record)
{
    clocks.SetValue(kEntryInformation, ClockEntryToBytes(record));
}

void clsSVDatabase::WriteShowRulesSet(jet::Recordset& showRules, const ShowRulesSet& record)
{
    showRules.SetValue(kEntryInformation, ShowRuleToBytes(record));
}

void clsSVDatabase::WriteStationRulesSet(jet::Recordset& stationRules, const StationRulesSet& record)
{
    stationRules.SetValue(kEntryInformation, StationRuleToBytes(record));
}

void clsSVDatabase::WriteCategoryRules(jet::Recordset& stationRules, int16_t category, const CategoryRules& record)
{
    stationRules.SetValue(categoryRulesField(category), CategoryRulesToBytes(record));
}
