#pragma once
// The auto-play item: times one audio item (a cart) so that it ends exactly at the top of the
// next hour. The host loads an item (SetItem), attaches the object to a clock strip (whose
// auto-play tick calls Check ten times a second) and answers the signals: Cue a few seconds before
// the item must start, NearEnd just before that moment and Play once the time left in the hour
// has come down to the item's length. Each signal fires at most once per loaded item; only SetItem
// and ClearItem rearm them (the turn of the hour does not). The object plays nothing itself.
//
// Events to the host are the signals named after them; handlers must not throw (Qt's signal
// delivery does not carry exceptions), so a raising operation always goes on.

#include <QObject>
#include <QString>

#include <functional>

// A reading of the time of day: the seconds since midnight, with their fraction. The hour and the
// seconds of one tick both come from one reading, so the top of the hour is never an hour off.
using DayClock = std::function<double()>;

// The system clock's reading.
double SystemSecondsSinceMidnight();

// The seconds until the top of the next hour from one reading of the clock (3600 at the top of
// the hour itself).
float SecondsLeftInHour(double secondsSinceMidnight);

class cAutoPlay : public QObject {
    Q_OBJECT

public:
    explicit cAutoPlay(QObject* parent = nullptr);

    QString Reference() const { return m_reference; }
    // "AP: " and the caption given to SetItem; empty without an item.
    QString Caption() const { return m_caption; }
    float Length() const { return m_length; }

    float CueTime() const { return m_cueTime; }
    // Stores the time and runs Check at once (which may raise a signal from inside the setter).
    void SetCueTime(float seconds);
    float NearEndTime() const { return m_nearEndTime; }
    void SetNearEndTime(float seconds);

    // Empties the item and raises Changed("", "", 0).
    void ClearItem();
    // Loads an item with all three signals armed and raises Changed with the caption as passed.
    // An empty reference changes nothing and raises nothing.
    void SetItem(const QString& reference, const QString& caption, float length);

    // The timing rule: the first window that holds the time left decides (play, then near-end,
    // then cue), even when its signal was already raised.
    void Check();

    // The clock Check reads; the system clock unless a test gives another.
    void SetClock(DayClock clock);

Q_SIGNALS:
    void Changed(const QString& Reference, const QString& Caption, float Length);
    void Play(const QString& Reference);
    void NearEnd(const QString& Reference);
    void Cue(const QString& Reference);

private:
    void resetItem();

    DayClock m_clock;
    QString m_reference;
    QString m_caption;
    float m_length = 0;
    float m_nearEndTime = 1;
    float m_cueTime = 5;
    bool m_played = false;
    bool m_nearEnded = false;
    bool m_cued = false;
};
