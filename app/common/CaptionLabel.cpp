#include "app/common/CaptionLabel.h"

#include "platform/vbrt/Conversions.h"
#include "platform/vbrt/Err.h"

double CaptionNumber(const QString& caption)
{
    // A number too large for the runtime reads as 0 here, and the pending error stays as it was.
    vbrt::ErrObject before = vbrt::Err();
    try {
        return vbrt::Val(caption);
    } catch (const vbrt::VbError&) {
        vbrt::Err() = before;
        return 0;
    }
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent)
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
