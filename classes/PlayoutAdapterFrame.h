#pragma once
// What every playout adapter keeps the same way: the Reference of its PlayoutSystems row and the
// six settings strings, each kept as given and handed back unchanged. A new object has Reference 0
// and six empty strings; an adapter class sets its defaults through the setters when it is made.
// It also keeps what a log send tells of the days it lost (LogDaysLost), as the send sets it.

#include "classes/iPlayoutSystem.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class PlayoutAdapterFrame : public iPlayoutSystem {
public:
    int32_t Reference() const override;
    void SetReference(int32_t value) override;

    QString AudioSettings() const override;
    void SetAudioSettings(const QString& value) override;
    QString AudioAdvancedSettings() const override;
    void SetAudioAdvancedSettings(const QString& value) override;

    QString LogSettings() const override;
    void SetLogSettings(const QString& value) override;
    QString LogAdvancedSettings() const override;
    void SetLogAdvancedSettings(const QString& value) override;

    QString PlayLogSettings() const override;
    void SetPlayLogSettings(const QString& value) override;
    QString PlayLogAdvancedSettings() const override;
    void SetPlayLogAdvancedSettings(const QString& value) override;

    std::optional<std::vector<int32_t>> LogDaysLost() const override { return m_DaysLost; }

protected:
    // What LogDaysLost answers: a send sets it (nothing at its start, then the days it lost once
    // it can tell them).
    void SetDaysLost(std::optional<std::vector<int32_t>> days) { m_DaysLost = std::move(days); }

private:
    std::optional<std::vector<int32_t>> m_DaysLost;
    int32_t m_Reference = 0;
    QString m_AudioSettings;
    QString m_AudioAdvancedSettings;
    QString m_LogSettings;
    QString m_LogAdvancedSettings;
    QString m_PlayLogSettings;
    QString m_PlayLogAdvancedSettings;
};
