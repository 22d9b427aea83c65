#pragma once
// The cart play-log report's run and rows, without a window: the playout system's two day play
// logs (the legacy log of 100-byte records, then the day play log of 512-byte records) are read
// day by day over a range of days, hours, carts and terminals; every accepted play becomes a list
// row, or, in chart mode, a count on its cart's one row.
//
// A row holds the values behind its texts (day, seconds, numbers, the texts of the play) and the
// model (CartLogsModel.h) makes the texts when they are shown, printed or written. Each cart's
// record is read from the cart store once per run and shared by its plays.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace CartLogs {

// The list's columns, in order; the keys are the rows' sub-item keys.
enum Column : int {
    colPlayDate = 0,
    colPlayTime,
    colCount,
    colCountNumbers,
    colDuration,
    colDurationSecs,
    colPlayLength,
    colPlayLengthSecs,
    colCartNumber,
    colDescription,
    colLocation,
    colLogin,
    colPlayReference,
    colMazzleReference,
    colPlayer,
    colHardware,
    kColumnCount
};

struct ColumnInfo {
    QString Key;
    QString Caption;
    int32_t Width = 0; // twips; 0 hides the column
    bool RightAligned = false;
};
const std::array<ColumnInfo, kColumnCount>& Columns();
// The column of a key (-1 when none).
int ColumnOfKey(const QString& key);

inline constexpr int kMaxSearchTerminals = 100;
inline constexpr float kLastSecondOfDay = 86399.99f;

// What a run reports on.
struct Criteria {
    int32_t StartCart = 1;
    int32_t EndCart = 0;
    int32_t StartDate = 0; // day numbers
    int32_t EndDate = 0;
    float StartTime = 0; // seconds into the first day, inclusive
    float EndTime = 0;   // seconds into the last day, exclusive
    bool Chart = false;
    // Terminal entries: 1 to n a play-log option of the primary playout system, 0 the plays marked
    // as automatically on air; none: every terminal.
    std::vector<int16_t> Terminals;
};

enum class RowKind : uint8_t { LegacyPlay, DayPlay, Chart };

struct Row {
    RowKind Kind = RowKind::DayPlay;
    int32_t Day = 0;        // the day the date text shows
    float TimeOfDay = 0;    // seconds after midnight
    float AudioLength = -1; // the cart's audio length; -1 for the empty cart
    float SecondsPlayed = 0;
    double MazzleReference = 0;
    int32_t Cart = 0;  // the cart number (as read from the cart text of a day-log play)
    int32_t Count = 0; // plays of a chart row
    int16_t Terminal = 0;
    int16_t Player = 0;
    QString CartText; // a day-log play's cart text, trimmed; empty: the number
    QString Description;
    QString Login;
    QString PlayReference;
    QString Hardware;

    // The cart number a command of the row takes (its key for a chart row, else its cart text's).
    int32_t CartOfRow() const { return Cart; }
    // Whether the play stopped half a second or more before the cart's end.
    bool CutShort() const { return Kind != RowKind::Chart && SecondsPlayed <= AudioLength - 0.5f; }
};

// Where the logs are and how they are named.
struct RunSetting {
    QString PlayoutDataFolder;
    bool AutoOnAir = false; // the primary playout system keeps automatic on-air play logs
};

// What a run met.
struct RunOutcome {
    bool Stopped = false;       // the day callback asked to stop
    QStringList UnreadableLogs; // logs that exist but could not be read (paths)
    // Plays left out because their time of play or length is not a number ("<path>, record n").
    QStringList DamagedPlays;
    // Carts whose record could not be read (Belvora_Cart_Routines::CartNotReadName): their rows
    // show no length, and their chart rows no title.
    QStringList UnreadableCarts;
    int64_t PlaysRead = 0;
};

// Called at the start of every day (before its logs are read) with the day and the days begun of
// the range's days; false stops the run there.
using DayCallback = std::function<bool(int32_t day, int64_t begun, int64_t days)>;

// Reads the range into `rows` (emptied first): list rows in reading order, or chart rows sorted
// by their counts, most played first, with rows of plays without a cart above them.
RunOutcome CollectRows(const Criteria& criteria, const RunSetting& setting, std::vector<Row>& rows,
                       const DayCallback& dayCallback = {});

// Whether a terminal entry list accepts a play (legacy plays know no automatic on-air mark).
bool TerminalAccepted(const std::vector<int16_t>& terminals, int16_t terminal, bool onAirPlay, bool autoOnAir);

// A Single as the runtime writes it (up to 7 significant digits: 183.5, -1, 180.2).
QString SingleText(float value);

} // namespace CartLogs
