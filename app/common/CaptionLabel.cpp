#include "app/common/CaptionLabel.h"

#include <cmath>
#include <cstdlib>
#include <string>

double CaptionNumber(const QString& caption)
{
    std::string digits;
    bool seenDigit = false, seenPoint = false, seenExponent = false, expectExponentSign = false;
    for (const QChar ch : caption) {
        if (ch == ' ' || ch == '\t' || ch == '\n')
            continue;
        const char c = ch.toLatin1();
        if (c >= '0' && c <= '9') {
            digits += c;
            seenDigit = true;
            expectExponentSign = false;
        } else if ((c == '+' || c == '-') && (digits.empty() || expectExponentSign)) {
            digits += c;
            expectExponentSign = false;
        } else if (c == '.' && !seenPoint && !seenExponent) {
            digits += c;
            seenPoint = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seenDigit && !seenExponent) {
            digits += 'e';
            seenExponent = true;
            expectExponentSign = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    // An exponent without digits is not part of the number.
    while (!digits.empty() && (digits.back() == 'e' || digits.back() == '+' || digits.back() == '-'))
        digits.pop_back();
    const double value = std::strtod(digits.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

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
