#pragma once
// What both versions of the maker's adapter share when they send hours to the Log table of the
// station database: the kinds of the scheduler day log's entries that become rows (and the row
// kinds the station gives some of them), and the walk over the days of a send.

#include "app/playout/Belvora_Cart_Routines.h"
#include "app/scheduling/DayLogFile.h"
#include "platform/vbrt/Err.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace BelvoraLogSending {

enum : int32_t {
    kAbsoluteTime = 1,
    kCart = 2,
    kLink = 3,
    kAdvertBreak = 4,
    kHardware = 5,
    kShowRulesRow = 6, // the station's kind of a show rules entry
    kSong = 7,
    kLinkWithoutAudio = 8, // the station's kind of a link without an audio reference of its own
    kShowRules = 9,
    kCommand = 11,
    kSplitHardDisk = 12,
    kSplitCartGroup = 13,
    kSplitAdvertBreak = 14,
    kAutoHook = 21,
    kHourStart = 98,
};

// A cart record that a send could not read: a file of the cart store that would not open or read
// (its error number and standard text). No row is taken from it: the hour that names the cart is
// not sent, and the failure is reported with the file.
class CartNotRead : public vbrt::VbError {
public:
    CartNotRead(int32_t cart, const QString& file, int32_t number);
    int32_t Cart = 0;
    QString File; // the local path, or the program's form when it has none
    // The context of its report: "reading cart N from FILE for " + `when`.
    QString Context(const QString& when) const;
};

// A cart whose store folder is not there (missing, or holding no list at all: a disk or share not
// mounted), so that every cart of it would read as empty. The send stops at it: nothing more is
// sent to that system, and the failure is reported naming the folder.
class CartStoreNotThere : public vbrt::VbError {
public:
    CartStoreNotThere(int32_t cart, const QString& folder);
    int32_t Cart = 0;
    QString Folder; // the local path, or the program's form when it has none
    // The context of its report: "sending cart N for `when`: the cart store folder "F" holds no
    // part lists: is the store's disk or share there?".
    QString Context(const QString& when) const;
};

// A cart's record as a send reads it: nothing for a number that names no cart of the store (0 or
// less, above NoCarts) or whose part cannot be connected; else the record as read (the empty cart,
// TotalLength -1, for a cart that is empty or whose part list does not exist). Raises
// CartStoreNotThere for a cart whose store folder is not there (before reading), CartNotRead for
// a record that could not be read.
std::optional<Belvora_Cart_Routines::CartRecord> ReadSendCart(int32_t number);

// The scheduler day log at `path`: nothing when the file is missing or empty; nothing with
// `failed` set after reporting a log that would not open.
std::optional<Sonavel_LogFiles::DayLogContents> ReadSendDayLog(const QString& path, bool& failed);

// The selected hours of a send that the station Log held already, by hour of the week: what the
// adapter tells the caller through LogHoursAlreadyHeld.
class HoursAlreadyHeld {
public:
    void Note(int16_t position)
    {
        if (position >= 0 && position < 168)
            m_held[size_t(position)] = true;
    }
    // A week-hour mask: "Y" for an hour held, a blank for the others.
    QString Mask() const
    {
        QString mask(168, QLatin1Char(' '));
        for (int position = 0; position < 168; ++position)
            if (m_held[size_t(position)])
                mask[position] = QLatin1Char('Y');
        return mask;
    }

private:
    std::vector<bool> m_held = std::vector<bool>(168, false);
};

// Sends each day of the range through `send`, whose SendDay(day, share) sends one day (`share`
// the part of the bar a day takes) and says false when the send stops there. False when it
// stopped: the mask is then handed back (HandBackMask) with the hours not written blanked.
template <class Send> bool SendDays(Send& send, int32_t firstDay, int32_t lastDay, QString& ScheduleMask)
{
    const float share = float(100.0 / double(lastDay - firstDay + 1));
    for (int32_t day = firstDay; day <= lastDay; ++day) {
        if (!send.SendDay(day, share)) {
            send.HandBackMask(ScheduleMask);
            return false;
        }
    }
    return true;
}

} // namespace BelvoraLogSending
