#pragma once
// Collecting the plays of the copyright report: the playout system's day play logs of a range are
// read once per run, the wanted plays (cart range, date and time range, place of play) go into a
// working file of 512-byte play records in the program's private temporary folder, the play
// counts per cart stay in memory. The rows are built from those, one per play or one per cart
// with its play count, as often as the window asks, without reading the play logs again.
//
// Each cart's details (its .INF file's [Copyright] section, then the song or link that uses it in
// the scheduler database) are read once per run and shared by its rows; a row holds numbers only
// (cart, day number, time of day, terminal, seconds played, count) and its texts are made when
// they are asked for.

#include "app/database/CartCopyright.h"
#include "app/playout/PlayLogRecord.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <vector>

class QFile;

namespace CopyrightPlays {

inline constexpr int kColumnCount = 15;

// The grid's columns.
enum Column : int {
    colCartNumber = 0,
    colAirDate = 1,
    colAirTime = 2,
    colAirLocation = 3,
    colProductTitle = 4,
    colPlayCount = 5,
    colMusicTitle = 6,
    colCode = 7,
    colPerformer = 8,
    colComposer = 9,
    colPublisher = 10,
    colRecordLabel = 11,
    colRecordNumber = 12,
    colMusicDur = 13,
    colPlayedDuration = 14,
};

// The heading of each column.
const std::array<QString, kColumnCount>& ColumnCaptions();

// What a run asks for.
struct Criteria {
    int32_t StartDate = 0; // day numbers
    int32_t EndDate = 0;
    float StartTime = 0; // seconds after midnight, both ends inclusive
    float EndTime = 0;
    int32_t CartRangeStart = 0; // 0: every cart
    int32_t CartRangeEnd = 0;
    int32_t SelectedTerminal = -1; // -1 any place, 0 played automatically on air, n terminal n
};

// Whether a play of that day passes the cart range, the date and time range and the place of play.
bool IsPlayWanted(const Criteria& criteria, int32_t day, const Belvora_PlayLog::PlayLogRecord& play);

// Fills the details from the cart's .INF file ([Copyright]) over its audio length (or the play's
// seconds played, unless readTotalDuration): -1 for cart 0 (nothing read), else 0. A cart whose
// record could not be read fills nothing: the record's file error number, the file named in
// `failedFile` when given.
int32_t ReadCartCopyright(int32_t cart, const Belvora_PlayLog::PlayLogRecord& play, bool readTotalDuration,
                          CartCopyright& details, QString* failedFile = nullptr);

// One row of the report. In summary mode Day is 0 and Terminal -1.
struct Row {
    int32_t Cart = 0;
    int32_t Day = 0;
    float TimeOfDay = 0;
    float SecondsPlayed = 0;
    int32_t Count = 1;
    int16_t Terminal = -1;
    int32_t Details = -1; // index into RowSet::Details; -1: no details
};

// The rows of one build and what they show.
class RowSet {
public:
    bool Summary = false;
    std::vector<Row> Rows;
    std::vector<CartCopyright> Details;
    std::vector<QString> TerminalNames;

    int32_t Count() const { return int32_t(Rows.size()); }
    // The cell's text as the grid shows it.
    QString Cell(int32_t row, int column) const;
    // A value that sorts the column as its meaning says (numbers, day numbers, seconds).
    QVariant SortKey(int32_t row, int column) const;

private:
    mutable int32_t m_shownDay = std::numeric_limits<int32_t>::min();
    mutable QString m_shownDayText;
};

// What a run met.
struct RunAccount {
    int32_t Days = 0;           // days of the range
    int32_t DaysRead = 0;       // days whose play log was read
    int32_t DaysUnreadable = 0; // play logs that are there but could not be read
    int32_t PartRecords = 0;    // play logs ending in a part record (left out)
    int32_t PlaysRead = 0;
    int32_t WantedPlays = 0;
    int32_t UnwrittenPlays = 0; // wanted plays the working file did not take
    // Plays left out because their time of play or length is not a number ("<path>, record n").
    QStringList DamagedPlays;
    // Carts whose record could not be read (Belvora_Cart_Routines::CartNotReadName): their rows
    // show no details.
    QStringList UnreadableCarts;
    // A line for the window, empty when nothing went wrong.
    QString Problems() const;
};

// The working file and the counts of one window.
class Collection {
public:
    Collection();
    ~Collection();
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;

    // Empties the working file (made again under a new name when it is gone). False with the
    // reason when that fails; nothing is collected then.
    bool Reset(QString& error);

    // Called once after each day with the days done and the days of the range; false stops.
    using DayProgress = std::function<bool(int32_t done, int32_t days)>;
    // Reads the day play logs of the range under the playout data folder (a Windows or local
    // path) into the working file and the counts. Unreadable days are passed over and counted.
    void Collect(const Criteria& criteria, const QString& playoutDataFolder, const DayProgress& progress = {});

    // Builds the rows in the mode: one per wanted play in the order read, or one per played cart
    // in cart number order. Carts above the store's highest cart number get no details in list
    // mode, nor do carts whose record could not be read (named in the account's problems). `rowProgress` is called now
    // and then with the rows done and the rows to build.
    RowSet BuildRows(bool summary, const std::vector<QString>& terminalNames,
                     const std::function<void(int32_t done, int32_t total)>& rowProgress = {});

    const RunAccount& Account() const { return m_account; }
    int32_t WantedPlays() const { return m_account.WantedPlays; }
    // The number of wanted plays of a cart.
    int32_t PlayCount(int32_t cart) const;
    // The working file of wanted plays (a native path).
    QString PlayCopyFileName() const;

private:
    // The cart's details read once a mode; index -1 (no details) for a cart whose record could not
    // be read, which is named in the run's account.
    void CachedDetails(int32_t cart, bool summary, const Belvora_PlayLog::PlayLogRecord& play, int32_t& index,
                       std::vector<CartCopyright>& details);

    std::unique_ptr<QFile> m_playCopyFile;
    std::map<int32_t, int32_t> m_playCounts;
    RunAccount m_account;
    // Details read in this run: cart -> index into m_details, per mode.
    std::array<std::map<int32_t, int32_t>, 2> m_detailIndex;
    std::array<std::vector<CartCopyright>, 2> m_details;
};

} // namespace CopyrightPlays
