#include "app/common/CaptionLabel.h"

CaptionLabel::CaptionLabel(QWidget* parent)
    : QLabel(parent)
{
}

void CaptionLabel::setText(const QString& text)
{
    QLabel::setText(text);
    if (m_changed)
        m_changed();
}

void CaptionLabel::setNum(int value)
{
    setText(QString::number(value));
}

void CaptionLabel::setNum(double value)
{
    setText(QString::number(value, 'g', 15));
}

void CaptionLabel::SetChangeHandler(std::function<void()> handler)
{
    m_changed = std::move(handler);
}
