// The station log's timing: each entry's estimated start time and length worked out again from
// its cart after an hour was written, and the hour's total stored in its Hour Start entry.

#include "app/playout/db_Routines_v25.h"

#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

#include <cmath>

using Belvora_Cart_Routines::CartRecord;
using Belvora_Cart_Routines::IsCartLogEntryType;
using Belvora_Cart_Routines::ReadCartRecord;
using GeneralFunctions::DayTimeAddSeconds;

namespace db_Routines_v25 {

namespace {

// An entry of this type opens each hour and carries the hour's total length; the walk below stops
// at the next one.
constexpr int32_t kHourStart = 98;
constexpr int32_t kAbsoluteTime = 1;
constexpr int32_t kSegue = 100;
// Status bits that take an entry out of the timing: status 5 has bits 1 and 4 set and is skipped,
// status 2 has none of the three and is timed.
constexpr int32_t kPassedOver = 1 | 4 | 8;

struct WalkEntry {
    double QIndex = 0;
    int32_t Cart = 0;
    CartRecord Record;
    float ExtroOverride = 0;
};

int32_t wholeValue(const jet::Recordset& row, const QString& field)
{
    // A missing or null field reads as 0, so callers that must tell null from 0 have to ask the
    // row itself.
    const QVariant v = row.Value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    // The bounds lie half a unit outside the 32-bit range because CLng rounds: 2147483647.4 still
    // becomes 2147483647, while 2147483647.5 would overflow and so reads as 0.
    const double d = v.toDouble();
    if (!std::isfinite(d) || d >= 2147483647.5 || d < -2147483648.5)
        return 0;
    return vbrt::CLng(d);
}

float singleValue(const jet::Recordset& row, const QString& field)
{
    const QVariant v = row.Value(field);
    if (!v.isValid() || v.isNull())
        return 0;
    const float f = static_cast<float>(v.toDouble());
    return std::isfinite(f) ? f : 0.0f;
}

// The cart number a row's hard-disk reference names: its numeric value rounded, 0 when it is
// not above 0 (or not a cart number at all).
int32_t cartOf(const jet::Recordset& row)
{
    double n = 0;
    try {
        n = vbrt::Val(row.Value(QStringLiteral("HDReference")).toString());
    } catch (const vbrt::VbError&) {
        vbrt::Err().Clear();
        return 0;
    }
    // The negated test also turns away a value that is not a number. A fraction such as 0.4 gets
    // past it and rounds to 0, which is why callers test the cart number again.
    if (!(n > 0) || n >= 2147483647.5)
        return 0;
    return vbrt::CLng(n);
}

} // namespace

// Seconds from the start of the previous cart to the start of the next one in a segue. With a
// previous length of 200 and a next intro from 0 to 8, d is 8 and the result is 200 - 8 = 192.
// With the intro from 2 to 8 the first test holds and the previous cart's Extro is returned
// instead.
float GetSegueStartOffset(const CartRecord& next, const CartRecord& previous)
{
    const float d = next.IntroEnd - next.IntroStart;
    if (!(next.IntroStart == 0.0f && d > 0.0f) && d < previous.TotalLength)
        return previous.Extro;
    if (d > previous.TotalLength)
        return 0.0f;
    return previous.TotalLength - next.IntroEnd;
}

// Walks the entries of the hour that holds stationDate in QIndex order, carrying a clock from row
// to row. The log needs a current index led by QIndex, since Seek looks up station dates in it.
// The result is false only when a cart could not be read; rows already passed then keep their new
// times and the hour's total is left as it was.
bool ReadBelvoraLogEntries(jet::Recordset& log, double stationDate, const DateTimePair& startClock)
{
    const MazzleSettingsRecord& settings = MazzleSettings();
    const double h0 = RoundDateToStationHour(stationDate);
    // The strict comparison leaves out the Hour Start entry, whose QIndex is exactly h0; it is
    // sought again at the end to take the total.
    log.Seek(QStringLiteral(">"), {h0});
    if (log.NoMatch())
        return true;
    // A cart whose record could not be read (a file error, not a cart that is not there) stops
    // the walk: no row takes its times from it.
    const auto unread = [](WalkEntry& entry) { return ReadCartRecord(entry.Record, entry.Cart) > 0; };

    // startClock is the time that holds just after stationDate. Rows up to stationDate are read
    // but neither rewritten nor counted.
    DateTimePair clock = startClock;
    float total = 0;
    WalkEntry current;
    WalkEntry previous;
    while (!log.IsEOF()) {
        float length = 0;
        const int32_t type = wholeValue(log, QStringLiteral("EntryType"));
        // An Hour Start is exempt from the status test, because passing over it would let the walk
        // run on into the following hour.
        if (type != kHourStart && (wholeValue(log, QStringLiteral("EntryStatus")) & kPassedOver) != 0) {
            log.MoveNext();
            continue;
        }
        current.QIndex = log.Value(QStringLiteral("QIndex")).toDouble();
        current.ExtroOverride = singleValue(log, QStringLiteral("ExtroOverride"));
        if (type == kHourStart)
            break;

        if (type == kAbsoluteTime) {
            // A fixed time only moves the clock forward, and only within its own day: at clock
            // 3500 a fixed 3550 is taken and 3400 is ignored. The jump is not added to the total.
            const float fixed = singleValue(log, QStringLiteral("ReferenceStartTime"));
            if (current.QIndex > stationDate && fixed > clock.seconds && DateToStationDay(current.QIndex) == clock.day)
                clock.seconds = fixed;
        } else if (IsCartLogEntryType(type, false)) {
            current.Cart = cartOf(log);
            bool playable = false;
            if (current.Cart > 0) {
                if (unread(current))
                    return false;
                playable = current.Record.TotalLength > 0;
            }
            if (playable) {
                // A segue is timed together with the row after it, so the log moves on one row to
                // see whether that row can be its partner: a cart entry of status 2 that does not
                // segue itself and whose cart has a length and an intro.
                if (wholeValue(log, QStringLiteral("ActualEndType")) == kSegue && settings.SweeperMode != 2) {
                    log.MoveNext();
                    bool found = false;
                    WalkEntry next;
                    if (!log.IsEOF() && wholeValue(log, QStringLiteral("ActualEndType")) != kSegue &&
                        wholeValue(log, QStringLiteral("EntryStatus")) == 2 &&
                        IsCartLogEntryType(wholeValue(log, QStringLiteral("EntryType")), true)) {
                        next.Cart = cartOf(log);
                        if (next.Cart > 0) {
                            if (unread(next))
                                return false;
                            found = next.Record.TotalLength > 0 && next.Record.IntroEnd > 0;
                        }
                    }
                    if (found) {
                        next.QIndex = log.Value(QStringLiteral("QIndex")).toDouble();
                        next.ExtroOverride = singleValue(log, QStringLiteral("ExtroOverride"));
                        // The partner becomes the current entry and the log stays on its row, so
                        // the writing below gives it the clock moved on by the gap.
                        previous = current;
                        current = next;
                        const float gap = GetSegueStartOffset(current.Record, previous.Record);
                        if (current.QIndex > stationDate) {
                            clock = DayTimeAddSeconds(gap, clock);
                            total += gap;
                        }
                    } else {
                        // No partner was found: go back to the segue row, also from the end of the
                        // log, or the steps below would write to the wrong row.
                        log.Seek(QStringLiteral("="), {current.QIndex});
                    }
                }
                // The type is read again because the log may now stand on the partner's row. A
                // type 9 entry with Information1 of 2 keeps length 0.
                if (!(wholeValue(log, QStringLiteral("EntryType")) == 9 &&
                      singleValue(log, QStringLiteral("Information1")) == 2.0f))
                    length = current.ExtroOverride > 0 ? current.ExtroOverride : current.Record.Extro;
            }
        } else if (type == 12 || type == 13 || type == 14) {
            // These types have no cart to take a length from; their stored length counts only
            // while WaitSplitReturn is on, otherwise 0 is used.
            const float stored = singleValue(log, QStringLiteral("EstimatedLength"));
            if (settings.WaitSplitReturn != 0 && stored > 0)
                length = stored;
        }

        if (log.Value(QStringLiteral("QIndex")).toDouble() > stationDate) {
            // Rows that already hold the right values are not written. The null tests are needed
            // because a null reads as 0 and would pass for a start or length of 0.
            if (singleValue(log, QStringLiteral("EstimatedStartTime")) != clock.seconds ||
                singleValue(log, QStringLiteral("EstimatedLength")) != length ||
                log.IsNull(QStringLiteral("EstimatedStartTime")) || log.IsNull(QStringLiteral("EstimatedLength"))) {
                try {
                    log.Edit();
                    log.SetValue(QStringLiteral("EstimatedStartTime"), clock.seconds);
                    log.SetValue(QStringLiteral("EstimatedLength"), length);
                    log.Update();
                } catch (const vbrt::VbError&) {
                    // A row that cannot be written is given up and the walk goes on; the clock
                    // still advances by its length, so later rows are timed as if it had been
                    // stored.
                    try {
                        log.CancelUpdate();
                    } catch (const vbrt::VbError&) {
                    }
                    vbrt::Err().Clear();
                }
            }
            clock = DayTimeAddSeconds(length, clock);
            total += length;
        }
        log.MoveNext();
    }

    // Without an Hour Start entry there is nowhere to keep the total, which does not count as a
    // failure.
    log.Seek(QStringLiteral("="), {h0});
    if (log.NoMatch())
        return true;
    try {
        log.Edit();
        log.SetValue(QStringLiteral("EstimatedLength"), total);
        log.Update();
    } catch (const vbrt::VbError&) {
        try {
            log.CancelUpdate();
        } catch (const vbrt::VbError&) {
        }
        vbrt::Err().Clear();
    }
    return true;
}

} // namespace db_Routines_v25
