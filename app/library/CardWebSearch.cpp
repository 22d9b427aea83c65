/*
 * Turns a card's title and artist into a web search request: MakeCardWebSearch encodes the names
 * with FormEncodeAnsi, then replaceTokens puts the same encoded values into both the address and
 * the post text. With neither name filled in, the request comes back empty with HasSubject false.
 */
#include "app/library/CardWebSearch.h"

#include "platform/vbrt/Ansi.h"

namespace {

QString replaceTokens(QString text, const QString& artist, const QString& title)
{
    // The values arrive already encoded, so a "<" in an artist is "%3C" by now and the second
    // replace cannot find a token inside the text the first one inserted.
    text.replace(QStringLiteral("<SV_ARTIST>"), artist, Qt::CaseInsensitive);
    text.replace(QStringLiteral("<SV_TITLE>"), title, Qt::CaseInsensitive);
    return text;
}

} // namespace

QString FormEncodeAnsi(const QString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray ansi = vbrt::ToAnsi(value);
    for (const char c : ansi) {
        // As a negative char, a byte above 127 would give a negative index below; as 233 it gives
        // hex[14] and hex[9], hence "%E9".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
            b == '.' || b == '_') {
            out += QLatin1Char(static_cast<char>(b));
        } else if (b == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

CardWebSearchRequest MakeCardWebSearch(const QString& title, const QString& artist, const QString& searchURL,
                                       const QString& postInfo)
{
    CardWebSearchRequest request;
    const bool hasTitle = !title.trimmed().isEmpty();
    const bool hasArtist = !artist.trimmed().isEmpty();
    request.HasSubject = hasTitle || hasArtist;
    if (!request.HasSubject)
        return request;
    request.Caption = QStringLiteral("Search Web Database for ") +
                      (hasTitle ? QStringLiteral("\"") + title + QStringLiteral("\"") : QStringLiteral("Songs")) +
                      (hasArtist ? QStringLiteral(" by ") + artist : QString());
    const QString artistValue = FormEncodeAnsi(artist.trimmed());
    const QString titleValue = hasArtist ? QString() : FormEncodeAnsi(title);
    request.Address = replaceTokens(searchURL, artistValue, titleValue);
    request.Body = vbrt::ToAnsi(replaceTokens(postInfo, artistValue, titleValue));
    return request;
}
