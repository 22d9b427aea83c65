#include "app/scheduling/Sonavel_FNReferences.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QString>

#include <cmath>
#include <limits>

namespace Sonavel_FN {

namespace {

const QString kEntryKey = QStringLiteral("Schedule.LastEntryReference");
const QString kReconcileKey = QStringLiteral("Schedule.LastReconcileReference");

jet::Recordset* settings()
{
    clsSVDatabase* database = ProgramDatabase();
    return database ? database->tbSVSettings.get() : nullptr;
}

int32_t lastValue(const QString& key)
{
    const QVariant stored = DAO_DatabaseFunctions::GetDatabaseSetting(settings(), key, 0);
    const double value = vbrt::Val(stored.toString());
    if (!std::isfinite(value))
        return 0;
    // Whole numbers round half to even; out-of-range values are held at the ends of the range.
    const double rounded = std::nearbyint(value);
    if (rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(rounded);
}

int32_t save(const QString& key, int32_t value)
{
    return DAO_DatabaseFunctions::SaveDatabaseSetting(settings(), key, value, 0, false);
}

int32_t reserve(const QString& key, int32_t count)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || !settings() || count < 1)
        return 0;
    try {
        jet::Transaction transaction(*database->SVDatabase);
        const int32_t first = NextReferenceAfter(lastValue(key));
        int32_t last = first;
        for (int32_t i = 1; i < count; ++i)
            last = NextReferenceAfter(last);
        if (save(key, last) != 0)
            return 0; // reported; the transaction rolls back
        transaction.Commit();
        return first;
    } catch (const vbrt::VbError& failure) {
        GeneralFunctions::ReportError(QStringLiteral("reserving the next value of the setting ") + key,
                                      failure.number(), false);
        return 0;
    }
}

} // namespace

int32_t NextReferenceAfter(int32_t value)
{
    return value < kLastReferenceValue ? value + 1 : 1;
}

int32_t NextEntryReference()
{
    return NextReferenceAfter(lastValue(kEntryKey));
}

void SaveLastEntryReference(int32_t value)
{
    save(kEntryKey, value);
}

int32_t NextReconcileReference()
{
    return NextReferenceAfter(lastValue(kReconcileKey));
}

void SaveLastReconcileReference(int32_t value)
{
    save(kReconcileKey, value);
}

int32_t ReserveEntryReferences(int32_t count)
{
    return reserve(kEntryKey, count);
}

int32_t ReserveReconcileReference()
{
    return reserve(kReconcileKey, 1);
}

} // namespace Sonavel_FN
