/*
 * Hands out entry and reconcile references from two counters kept in the settings of the open
 * database. A reservation runs in reserve, which opens a transaction, lets its callback choose the
 * values, stores the last one and commits; any failure there gives 0. For entry references the
 * callback builds an EntryReferenceSequence, whose constructor checks the counter against the
 * history tables and whose Next and NextRun then step on from m_last. The sequence never writes
 * the counter, so Last has to be read after the run and saved. The plain Next and Save functions
 * open no transaction themselves.
 */
#include "app/scheduling/Sonavel_FNReferences.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"
#include "platform/jet/Statement.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace Sonavel_FN {

namespace {

const QString kEntryKey = QStringLiteral("Schedule.LastEntryReference");
const QString kReconcileKey = QStringLiteral("Schedule.LastReconcileReference");

jet::Recordset* settings()
{
    clsSVDatabase* database = ProgramDatabase();
    return database ? database->tbSVSettings.get() : nullptr;
}

// Reads the counter as text through Val, so text that does not start with a number counts as 0,
// the same as a counter that has handed out nothing. Callers that must tell a missing setting from
// a stored 0 have to look at the stored value themselves, as the EntryReferenceSequence
// constructor does.
int32_t lastValue(const QString& key)
{
    const QVariant stored = DAO_DatabaseFunctions::GetDatabaseSetting(settings(), key, 0);
    const double value = vbrt::Val(stored.toString());
    if (!std::isfinite(value))
        return 0;
    // Whole numbers round half to even; out-of-range values are held at the ends of the range.
    const double rounded = std::nearbyint(value);
    // The range is checked on the double because converting one outside the int32_t range is
    // undefined in C++.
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

// Takes `count` references of the counter in one transaction: `take` gives the first (with the
// last to store), 0 for none.
int32_t reserve(const QString& key, const std::function<int32_t(int32_t&)>& take)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase || !settings())
        return 0;
    try {
        jet::Transaction transaction(*database->SVDatabase);
        int32_t last = 0;
        const int32_t first = take(last);
        // The value to store is `last`, not `first`: a run of 3 starting at 101 stores 103, and
        // the next reservation goes on from there. Any result of save other than 0 counts as a
        // failure.
        if (first == 0 || save(key, last) != 0)
            return 0; // reported; the transaction rolls back
        transaction.Commit();
        return first;
    } catch (const vbrt::VbError& failure) {
        GeneralFunctions::ReportError(QStringLiteral("reserving the next value of the setting ") + key,
                                      failure.number(), false);
        return 0;
    }
}

const char* const kHistoryTables[] = {"SongHistory", "SongTitleHistory", "ArtistHistory", "ArtistGroupHistory",
                                      "LinkHistory"};

// Runs the statement on every history table that can be read (each given the bindings) and hands
// each reference of the range 1 to 2^30 it gives to `take`.
void eachHistoryReference(const QString& sqlAfterTable, const std::function<void(jet::Statement&)>& bind,
                          const std::function<void(int32_t)>& take)
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database || !database->SVDatabase)
        return;
    // The caller's Err is copied here and put back at the end, so a table that fails to read does
    // not disturb an error the caller is still handling.
    const vbrt::ErrObject pending = vbrt::Err();
    for (const char* table : kHistoryTables) {
        // Each table has its own try, so one that is missing or unreadable does not keep the
        // others from being read. A statement with LIMIT 1 therefore gives up to one reference per
        // table, and `take` has to combine them, as the min and max callbacks do.
        try {
            jet::Statement rows = database->SVDatabase->Prepare(
                QStringLiteral("SELECT Reference FROM ") + jet::QuoteName(QString::fromLatin1(table)) + sqlAfterTable);
            bind(rows);
            while (rows.Step()) {
                const double value = rows.ColumnDouble(0);
                // References are read as doubles and rounded to the nearest whole number. The
                // bounds are the rounding limits: 0.5 becomes 1, and anything below 2^30 + 0.5
                // becomes at most 2^30, so the conversion cannot leave the range. The SQL
                // conditions use the same half steps.
                if (value >= 0.5 && value < double(kLastReferenceValue) + 0.5)
                    take(int32_t(std::llround(value)));
            }
        } catch (const vbrt::VbError&) {
            // A table that cannot be read holds nothing here.
        }
    }
    vbrt::Err() = pending;
}

// The references of the scheduled day logs and of their kept copies.
void eachDayLogReference(const std::function<void(int32_t)>& take)
{
    const QString file = Sonavel_LogFiles::OpenDatabaseFile();
    if (file.isEmpty())
        return;
    const std::optional<QString> folder = paths::TryResolve(Sonavel_LogFiles::LogFolderOf(file));
    if (!folder)
        return;
    const QDir dir(*folder);
    const QStringList names = dir.entryList(
        {QStringLiteral("*.") + Sonavel_LogFiles::kLogKind, QStringLiteral("*.") + Sonavel_LogFiles::kOldKind},
        QDir::Files);
    constexpr qsizetype kRecord = 256;
    constexpr qsizetype kReferenceAt = 246;
    for (const QString& name : names) {
        QFile day(dir.filePath(name));
        if (!day.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = day.readAll();
        // Walks the file in 256-byte records and reads the four bytes at offset 246 of each. The
        // condition asks for the reference to lie inside the file, not for the whole record, so a
        // cut-off last record of 250 bytes or more still counts.
        for (qsizetype at = 0; at + kReferenceAt + 4 <= bytes.size(); at += kRecord) {
            const int32_t reference = qFromLittleEndian<qint32>(bytes.constData() + at + kReferenceAt);
            if (reference >= 1 && reference <= kLastReferenceValue)
                take(reference);
        }
    }
}

// The upper bound is parameter 2 in every statement, so this piece fits both the query that has a
// lower bound as parameter 1 and those that have none. Each bind callback must set parameter 2.
const QString kRange = QStringLiteral(" AND Reference < ?2 + 0.5");

} // namespace

EntryReferenceSequence::EntryReferenceSequence()
{
    const QVariant stored = DAO_DatabaseFunctions::GetDatabaseSetting(settings(), kEntryKey, QVariant());
    const int32_t last = lastValue(kEntryKey);
    if (!stored.isValid() || stored.isNull()) {
        startAboveUse(QStringLiteral("The setting ") + kEntryKey + QStringLiteral(" is missing"));
        return;
    }
    // Text such as 'abc' reads as 0 and ends here too; the note quotes the stored text, not the
    // number read from it.
    if (last <= 0) {
        startAboveUse(QStringLiteral("The setting ") + kEntryKey + QStringLiteral(" holds '") + stored.toString() +
                      QStringLiteral("', which is no entry reference"));
        return;
    }
    m_last = last;
    if (last >= kLastReferenceValue)
        return; // the wrap: the first Next skips what is in use
    // The lowest reference held above the counter: one look-up of each Reference index.
    qint64 lowest = qint64(kLastReferenceValue) + 1;
    // The lower bound of last + 0.5 matches the rounding of eachHistoryReference: with a counter
    // of 100, a stored 100.5 counts as 101 and is found, while 100 is not.
    eachHistoryReference(
        QStringLiteral(" WHERE Reference >= ?1 + 0.5") + kRange + QStringLiteral(" ORDER BY Reference LIMIT 1"),
        [last](jet::Statement& rows) {
            rows.Bind(1, qint64(last));
            rows.Bind(2, qint64(kLastReferenceValue));
        },
        [&lowest](int32_t reference) { lowest = std::min(lowest, qint64(reference)); });
    // With a counter of 100, a history row holding 101 shows that the counter lags behind, and it
    // is given up. If the lowest row above it holds 105, the counter is followed and 101 to 104
    // can be handed out without another query. With no row above it, everything up to 2^30 is
    // open.
    if (lowest == qint64(last) + 1) {
        startAboveUse(QStringLiteral("The setting ") + kEntryKey + QStringLiteral(" holds ") + QString::number(last) +
                      QStringLiteral(", lower than the entry references in use"));
        return;
    }
    m_freeBelow = lowest;
}

void EntryReferenceSequence::startAboveUse(const QString& why)
{
    int32_t highest = 0;
    const auto take = [&highest](int32_t reference) { highest = std::max(highest, reference); };
    eachHistoryReference(
        QStringLiteral(" WHERE Reference >= 0.5") + kRange + QStringLiteral(" ORDER BY Reference DESC LIMIT 1"),
        [](jet::Statement& rows) { rows.Bind(2, qint64(kLastReferenceValue)); }, take);
    eachDayLogReference(take);
    // If the highest in use is 2^30 itself, the first Next sees the end of the range and goes over
    // to skipping.
    m_last = highest;
    m_freeBelow = qint64(kLastReferenceValue) + 1;
    if (highest == 0)
        return; // nothing is in use: the counter starts from the beginning
    m_note = why + QStringLiteral("; new entry references start above the highest in use, ") +
             QString::number(highest) + QLatin1Char('.');
}

void EntryReferenceSequence::skipInUse()
{
    // From here on isFree ignores m_freeBelow and searches m_inUse, which must be sorted for the
    // binary search. The list is a snapshot: references handed out afterwards are not added to it.
    m_skipping = true;
    m_inUse.clear();
    const auto take = [this](int32_t reference) { m_inUse.push_back(reference); };
    eachHistoryReference(
        QStringLiteral(" WHERE Reference >= 0.5") + kRange,
        [](jet::Statement& rows) { rows.Bind(2, qint64(kLastReferenceValue)); }, take);
    eachDayLogReference(take);
    std::sort(m_inUse.begin(), m_inUse.end());
    m_inUse.erase(std::unique(m_inUse.begin(), m_inUse.end()), m_inUse.end());
}

bool EntryReferenceSequence::isFree(int32_t reference) const
{
    if (!m_skipping)
        return qint64(reference) < m_freeBelow;
    return !std::binary_search(m_inUse.begin(), m_inUse.end(), reference);
}

int32_t EntryReferenceSequence::Next()
{
    int32_t next = NextReferenceAfter(m_last);
    // The test on m_last is needed at the wrap: the next value is then 1, which lies below
    // m_freeBelow and would pass isFree although it may be in use. Otherwise the switch to
    // skipping comes when the next value reaches m_freeBelow.
    if (!m_skipping && (m_last >= kLastReferenceValue || !isFree(next)))
        skipInUse();
    // Every reference in use can be stepped over once; past that all are (not expected).
    for (size_t steps = 0; !isFree(next); ++steps) {
        // Giving up leaves m_last as it was, and the 0 makes reserve store nothing.
        if (steps > m_inUse.size())
            return 0;
        next = NextReferenceAfter(next);
    }
    m_last = next;
    m_handedOut = true;
    return next;
}

int32_t EntryReferenceSequence::NextRun(int32_t count)
{
    int32_t first = Next();
    int32_t inRun = 1;
    // A run that no free stretch of the whole range can hold is not found (not expected).
    for (qint64 steps = 0; first != 0 && inRun < count; ++steps) {
        if (steps > qint64(kLastReferenceValue))
            return 0;
        // Must be worked out before Next moves m_last. Because it wraps too, 2^30 followed by 1
        // counts as an unbroken run.
        const int32_t expected = NextReferenceAfter(m_last);
        const int32_t next = Next();
        if (next == expected) {
            ++inRun;
            continue;
        }
        // A reference in use broke the run: it starts again.
        first = next;
        inRun = 1;
    }
    return first;
}

int32_t NextReferenceAfter(int32_t value)
{
    return value < kLastReferenceValue ? value + 1 : 1;
}

// Works from the stored counter alone, without looking at history rows or day logs. A counter of 0
// or of 2^30 gives 1.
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

int32_t ReserveEntryReferences(int32_t count, QString* note)
{
    if (count < 1)
        return 0;
    QString why;
    // The sequence is built inside the callback so that reading the counter and storing it fall in
    // the same transaction. Last and Note are copied out because the sequence ends with the
    // callback.
    const int32_t first = reserve(kEntryKey, [count, &why](int32_t& last) {
        EntryReferenceSequence references;
        const int32_t taken = references.NextRun(count);
        last = references.Last();
        why = references.Note();
        return taken;
    });
    if (first == 0 || why.isEmpty())
        return first;
    // The box is shown after reserve has returned, so the reservation's own transaction is not
    // held open while it waits for the user.
    if (note)
        *note = why;
    else
        ui::MsgBox(why, ui::vbExclamation);
    return first;
}

int32_t ReserveReconcileReference()
{
    // Reconcile references are not checked against any use; after the wrap they simply count up
    // from 1 again.
    return reserve(kReconcileKey, [](int32_t& last) {
        last = NextReferenceAfter(lastValue(kReconcileKey));
        return last;
    });
}

} // namespace Sonavel_FN
