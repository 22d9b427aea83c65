#include "classes/PlayoutAdapterFrame.h"

int32_t PlayoutAdapterFrame::Reference() const
{
    return m_Reference;
}

void PlayoutAdapterFrame::SetReference(int32_t value)
{
    m_Reference = value;
}

QString PlayoutAdapterFrame::AudioSettings() const
{
    return m_AudioSettings;
}

void PlayoutAdapterFrame::SetAudioSettings(const QString& value)
{
    m_AudioSettings = value;
}

QString PlayoutAdapterFrame::AudioAdvancedSettings() const
{
    return m_AudioAdvancedSettings;
}

void PlayoutAdapterFrame::SetAudioAdvancedSettings(const QString& value)
{
    m_AudioAdvancedSettings = value;
}

QString PlayoutAdapterFrame::LogSettings() const
{
    return m_LogSettings;
}

void PlayoutAdapterFrame::SetLogSettings(const QString& value)
{
    m_LogSettings = value;
}

QString PlayoutAdapterFrame::LogAdvancedSettings() const
{
    return m_LogAdvancedSettings;
}

void PlayoutAdapterFrame::SetLogAdvancedSettings(const QString& value)
{
    m_LogAdvancedSettings = value;
}

QString PlayoutAdapterFrame::PlayLogSettings() const
{
    return m_PlayLogSettings;
}

void PlayoutAdapterFrame::SetPlayLogSettings(const QString& value)
{
    m_PlayLogSettings = value;
}

QString PlayoutAdapterFrame::PlayLogAdvancedSettings() const
{
    return m_PlayLogAdvancedSettings;
}

void PlayoutAdapterFrame::SetPlayLogAdvancedSettings(const QString& value)
{
    m_PlayLogAdvancedSettings = value;
}
