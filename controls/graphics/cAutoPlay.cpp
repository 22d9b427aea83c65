#include "controls/graphics/cAutoPlay.h"

#include <QTime>

#include <cmath>
#include <utility>

double SystemSecondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

float SecondsLeftInHour(double secondsSinceMidnight)
{
    const double hour = std::floor(secondsSinceMidnight / 3600);
    return static_cast<float>((hour + 1) * 3600 - secondsSinceMidnight);
}

cAutoPlay::cAutoPlay(QObject* parent) : QObject(parent), m_clock(SystemSecondsSinceMidnight)
{
}

void cAutoPlay::SetClock(DayClock clock)
{
    m_clock = clock ? std::move(clock) : DayClock(SystemSecondsSinceMidnight);
}

void cAutoPlay::SetCueTime(float seconds)
{
    m_cueTime = seconds;
    Check();
}

void cAutoPlay::SetNearEndTime(float seconds)
{
    m_nearEndTime = seconds;
    Check();
}

void cAutoPlay::resetItem()
{
    m_reference.clear();
    m_caption.clear();
    m_length = 0;
    m_played = m_nearEnded = m_cued = false;
}

void cAutoPlay::ClearItem()
{
    resetItem();
    Q_EMIT Changed(QString(), QString(), 0);
}

void cAutoPlay::SetItem(const QString& reference, const QString& caption, float length)
{
    if (reference.isEmpty())
        return;
    resetItem();
    m_reference = reference;
    m_caption = QStringLiteral("AP: ") + caption;
    m_length = length;
    Q_EMIT Changed(reference, caption, length);
}

void cAutoPlay::Check()
{
    const float left = SecondsLeftInHour(m_clock());
    if (!(m_length > 0))
        return;
    if (left <= m_length) {
        if (!m_played) {
            m_played = true;
            Q_EMIT Play(m_reference);
        }
    } else if (left <= static_cast<float>(m_length + m_nearEndTime)) {
        if (!m_nearEnded) {
            m_nearEnded = true;
            Q_EMIT NearEnd(m_reference);
        }
    } else if (left <= static_cast<float>(m_length + m_cueTime)) {
        if (!m_cued) {
            m_cued = true;
            Q_EMIT Cue(m_reference);
        }
    }
}
