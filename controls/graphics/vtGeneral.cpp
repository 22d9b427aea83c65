/*
 * Copies a text into a fixed run of bytes and finds a key's value in a parameter or tag text. The
 * two routines are independent and keep no state between calls.
 */
#include "controls/graphics/vtGeneral.h"

#include "controls/graphics/cGeneralHelper.h"
#include "platform/vbrt/Ansi.h"

namespace vtGeneral {

void StringToByteArray(std::span<uint8_t> Bytes, const QString& Text)
{
    const QByteArray ansi = vbrt::ToAnsi(Text);
    // The loop runs over the array and not the text, so no byte keeps an old value: "AB" into four
    // bytes gives 65, 66, 0, 0.
    for (size_t i = 0; i < Bytes.size(); ++i)
        Bytes[i] =
            static_cast<qsizetype>(i) < ansi.size() ? static_cast<uint8_t>(ansi.at(static_cast<qsizetype>(i))) : 0;
}

QString GetParameterValue(QString Text, QString Key, const QString& Suffix, const bool& ApplyConversion,
                          const QString& Terminator)
{
    Q_UNUSED(ApplyConversion);
    QString value;
    const bool separatorMode = !Terminator.isEmpty() && !Key.startsWith(u'<') && Suffix != QLatin1String(">");
    // Text and key both get a leading terminator, so the first pair matches like the others: key b
    // in "ab=1;b=2" is sought as ";b=" and skips "ab=".
    if (separatorMode) {
        if (!Text.startsWith(Terminator, Qt::CaseInsensitive))
            Text.prepend(Terminator);
        if (!Key.startsWith(Terminator, Qt::CaseInsensitive))
            Key.prepend(Terminator);
    }
    const qsizetype found = Text.indexOf(Key + Suffix, 0, Qt::CaseInsensitive);
    if (found < 0)
        return value;
    const cGeneralHelper& helper = GeneralHelper();
    int32_t p = 0;
    value = helper.Token(Text, static_cast<int32_t>(found + 1), Suffix, p);
    if (p > 0) {
        int32_t ignored = 0;
        if (p < Text.size() && Text.at(p) == u'"')
            value = helper.Token(Text, p + 2, QStringLiteral("\""), ignored);
        else
            value = helper.Token(Text, p + 1, Terminator, ignored);
    }
    return value;
}

} // namespace vtGeneral
