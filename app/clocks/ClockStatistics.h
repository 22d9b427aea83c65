#pragma once
// The clock editor's statistics: how many song and link entries the clock holds and how long its
// songs, links, advert breaks and the whole hour are expected to run, and the panel
// ("picStatistics") that shows them.
//
// An entry that names a song or link counts that item's own length (its extro when above 0,
// else its length); one that names only a category counts the category's average length; one
// that names neither counts an estimate weighted by the show rules set that governs the clock
// (its first Show Rules entry, else the station's default set), or the station's estimated
// duration when the set gives no weights. Advert breaks count the estimated advert duration,
// split cart groups the plain estimated link duration, carts the length the primary playout
// system gives (shown only inside the hour total).

#include "app/database/clsSVDatabaseRecords.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class clsSVDatabase;
class iPlayoutSystem;

namespace ClockStatistics {

// The six figures of one clock and the two estimates they were worked out with (seconds).
struct Figures {
    int16_t SongCount = 0;
    int16_t LinkCount = 0;
    float SongTime = 0;
    float LinkTime = 0;
    float AdvertTime = 0;
    float CartTime = 0; // shown only inside the hour total
    float SongEstimate = 0;
    float LinkEstimate = 0;
    float HourTotal() const { return CartTime + SongTime + LinkTime + AdvertTime; }
};

// What the cart entries were found to add, by cart reference (the entry's text without its
// padding); kept by the caller between computations so that the playout system is asked once.
using CartLengths = QHash<QString, float>;

// Works the figures out from the entries 1..99 ([0] unused), the open database and the primary
// playout system (none: carts add nothing). A failure of the playout system for a cart adds
// nothing for that entry alone; a missing, empty or unreadable show rules set leaves the
// estimates at the station's settings. Database failures reach the caller. With `carts`, a cart
// reference found there is not asked again, and every cart asked is added to it.
Figures Compute(const std::array<ClockEntry, 100>& entries, clsSVDatabase& database,
                const std::shared_ptr<iPlayoutSystem>& playout, CartLengths* carts = nullptr);

// The text a time value shows: hours, minutes and seconds of two digits, rounded to the second
// ("--:--:--" outside 0..86400 seconds).
QString TimeText(float seconds);

} // namespace ClockStatistics

// The panel of six captions and six values.
class ClockStatisticsPanel : public QWidget {
    Q_OBJECT
public:
    explicit ClockStatisticsPanel(QWidget* parent = nullptr);

    // Works on the given open database; none (the default): the program's open database.
    void SetDatabase(clsSVDatabase* database) { m_database = database; }

    // Recomputes the figures from the entries and shows them. A database failure is reported
    // once (until the next activation) and leaves the panel as it was.
    void UpdateStatistics(const std::array<ClockEntry, 100>& entries);

    // The window was activated: forgets the carts' lengths (they are asked again on the next
    // update) and lets the next failure be reported again.
    void ClockActivated();

    // The figures last shown.
    const ClockStatistics::Figures& Shown() const { return m_shown; }

private:
    clsSVDatabase* m_database = nullptr;
    ClockStatistics::CartLengths m_carts;
    ClockStatistics::Figures m_shown;
    bool m_failureReported = false;
    QLabel* m_songs = nullptr;
    QLabel* m_links = nullptr;
    QLabel* m_songTime = nullptr;
    QLabel* m_linkTime = nullptr;
    QLabel* m_advertTime = nullptr;
    QLabel* m_totalTime = nullptr;
};
