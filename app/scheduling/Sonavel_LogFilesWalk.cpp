#include "app/scheduling/Sonavel_LogFilesWalk.h"

#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Sonavel_LogFiles {

PlayoutProgressDisplay::PlayoutProgressDisplay(const QString& caption) : m_window(MakePlayoutProgress())
{
    if (m_window) {
        m_window->SetCaption(caption);
        m_window->SetCurrentTask(QString());
        m_window->SetOverallProgress(0);
    }
}

void PlayoutProgressDisplay::Task(const QString& text)
{
    if (m_window)
        m_window->SetCurrentTask(text);
}

void PlayoutProgressDisplay::Bar(double percent)
{
    if (m_window)
        m_window->SetOverallProgress(std::isfinite(percent) ? std::clamp(int(percent), 0, 100) : 0);
}

void PlayoutProgressDisplay::Show()
{
    if (m_window)
        m_window->Show();
}

void PlayoutProgressDisplay::Finish(const QString& text)
{
    Task(text);
    Bar(100);
    ui::SetMousePointer(ui::vbDefault);
    Task(QString());
    Bar(0);
    Unload();
}

void PlayoutProgressDisplay::Unload()
{
    if (!m_window)
        return;
    ui::SetMousePointer(ui::vbDefault);
    m_window->Unload();
    m_window.reset();
}

std::vector<DayRange> WalkedDays(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end)
{
    std::vector<DayRange> out;
    auto hourOf = [](float seconds) { return std::isfinite(seconds) ? std::clamp(int(seconds / 3600.0f), 0, 23) : 0; };
    for (int32_t day = start.day; day <= end.day && day > 0; ++day) {
        out.push_back({day, day == start.day ? hourOf(start.seconds) : 0, day == end.day ? hourOf(end.seconds) : 23});
        if (day == std::numeric_limits<int32_t>::max())
            break;
    }
    return out;
}

QString LongDateOfDay(int32_t day)
{
    return QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::LongFormat);
}

QString HourTaskText(int32_t day, int hour)
{
    return QStringLiteral("Date : ") + LongDateOfDay(day) + QStringLiteral(", Time : ") +
           QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

int MaskPosition(const QString& mask, int32_t day, int hour)
{
    const int p = GeneralFunctions::GetHourOfWeek(day, int16_t(hour));
    return p >= 0 && p < mask.size() ? p : -1;
}

bool HourSelected(const QString& mask, int32_t day, int hour)
{
    const int p = MaskPosition(mask, day, hour);
    return p >= 0 && mask[p] != QLatin1Char(' ');
}

int32_t SelectedHours(const GeneralFunctions::DateTimePair& start, const GeneralFunctions::DateTimePair& end,
                      const QString& mask)
{
    int32_t hours = 0;
    for (const DayRange& d : WalkedDays(start, end))
        for (int hour = d.first; hour <= d.last; ++hour)
            hours += HourSelected(mask, d.day, hour) ? 1 : 0;
    return hours;
}

void BlankHour(QString& mask, int32_t day, int hour)
{
    const int p = MaskPosition(mask, day, hour);
    if (p >= 0)
        mask[p] = QLatin1Char(' ');
}

} // namespace Sonavel_LogFiles
