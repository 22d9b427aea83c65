#include "platform/vbrt/Strings.h"

namespace vbrt {

namespace {

qsizetype firstNonBlank(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i;
}

qsizetype endOfNonBlank(QStringView text, qsizetype from)
{
    qsizetype end = text.size();
    while (end > from && text[end - 1] == u' ')
        --end;
    return end;
}

} // namespace

QString Trim(QStringView text)
{
    const qsizetype begin = firstNonBlank(text);
    return text.mid(begin, endOfNonBlank(text, begin) - begin).toString();
}

QString LTrim(QStringView text)
{
    return text.mid(firstNonBlank(text)).toString();
}

QString RTrim(QStringView text)
{
    return text.left(endOfNonBlank(text, 0)).toString();
}

} // namespace vbrt
