/*
 * Reads and builds settings strings without keeping any state between calls. Both readers go
 * through namedValue: findPair locates the key outside quoted values, GetToken then finds the
 * equals sign and cuts out the value, and only the finished value is decoded. Adding a pair is the
 * reverse path: the value is escaped first, then quoted and appended. Searching works with 0-based
 * positions while GetToken counts from 1, so each hand-over between them shifts by one.
 */
#include "app/common/GeneralFunctionsSettings.h"

#include "platform/vbrt/Strings.h"

#include <QStringView>

#include <limits>

namespace GeneralFunctions {

namespace {

constexpr QChar kBlank = u' ';
constexpr QChar kQuote = u'"';

// A 1-based position as the 32-bit number callers hold.
int32_t toPosition(qsizetype position)
{
    // A position beyond the 32-bit range is held at the largest value instead of wrapping to a
    // negative one.
    return position > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(position);
}

bool startsAt(const QString& text, qsizetype at, const QString& part)
{
    return QStringView(text).mid(at).startsWith(part, Qt::CaseInsensitive);
}

// The 0-based position of the first `pair` (separator + key + equals sign) in `text` that does not
// lie inside a quoted value, or -1. A quoted value is opened by a double quote directly after a
// key's equals sign and closed by the next double quote. A key's equals sign is the first equals
// sign after a separator (any equals sign when the separator is empty, since a key may then start
// anywhere); a double quote anywhere else is an ordinary character.
qsizetype findPair(const QString& text, const QString& pair, const QString& equalsSign, const QString& separator)
{
    const qsizetype length = text.size();
    bool pairHasEquals = false; // an equals sign was already met since the last separator
    qsizetype i = 0;
    while (i < length) {
        // Tested before the separator, because the pair itself begins with the separator and would
        // otherwise be stepped over.
        if (startsAt(text, i, pair))
            return i;
        if (!separator.isEmpty() && startsAt(text, i, separator)) {
            pairHasEquals = false;
            ++i;
            continue;
        }
        if (!equalsSign.isEmpty() && startsAt(text, i, equalsSign)) {
            const qsizetype afterEquals = i + equalsSign.size();
            // In `a=b="c` only the first equals sign belongs to the key, so the quote after the
            // second one opens nothing.
            const bool keysEquals = separator.isEmpty() || !pairHasEquals;
            pairHasEquals = true;
            if (keysEquals && afterEquals < length && text[afterEquals] == kQuote) {
                const qsizetype close = text.indexOf(kQuote, afterEquals + 1);
                // An unclosed quote takes in the rest of the text, so no later key can be found.
                if (close < 0)
                    return -1;
                // Jumps over the whole quoted value. In ` a="x b=1" b="2"` a search for ` b=` goes
                // from the quote at 3 to its close at 9 and matches at 10, not at the b inside the
                // value.
                i = close + 1;
                continue;
            }
        }
        ++i;
    }
    return -1;
}

// Shared by both readers; `decode` is null when the value is wanted as it stands.
QString namedValue(const QString& source, const QString& key, const QString& equalsSign, const QString& separator,
                   QString (*decode)(const QString&))
{
    QString text = source;
    QString fullKey = key;
    // With a separator in front of both, the first pair is found like any other, and `Width`
    // cannot match the end of `MaxWidth=`.
    if (!separator.isEmpty()) {
        if (!text.startsWith(separator, Qt::CaseInsensitive))
            text.prepend(separator);
        if (!fullKey.startsWith(separator, Qt::CaseInsensitive))
            fullKey.prepend(separator);
    }

    const qsizetype match = findPair(text, fullKey + equalsSign, equalsSign, separator);
    if (match < 0)
        return QString();

    int32_t start = toPosition(match + 1);
    int32_t equalsPosition = 0;
    // Called only for the position of the equals sign; the token itself is dropped. Leading blanks
    // are skipped because the match starts at the separator, which is often a blank.
    GetToken(text, start, equalsSign, equalsPosition, true, true);
    if (equalsPosition <= 0)
        return QString();

    const qsizetype afterEquals = qsizetype(equalsPosition) - 1 + equalsSign.size(); // 0-based
    int32_t end = 0;
    QString value;
    if (afterEquals < text.size() && text[afterEquals] == kQuote) {
        // One step passes the opening quote and one turns the 0-based position into a 1-based one.
        int32_t valueStart = toPosition(afterEquals + 2);
        value = GetToken(text, valueStart, QString(kQuote), end, true, true);
    } else {
        int32_t valueStart = toPosition(afterEquals + 1);
        value = GetToken(text, valueStart, separator, end, true, true);
    }
    // Decoding comes last, so a `{22}` inside the value cannot be taken for its closing quote.
    return decode ? decode(value) : value;
}

} // namespace

QString GetToken(const QString& source, int32_t& start, const QString& delimiter, int32_t& delimiterPosition,
                 bool trimResult, bool skipLeadingBlanks)
{
    if (start <= 0)
        start = 1;
    const qsizetype length = source.size();
    qsizetype tokenStart = start; // 1-based
    if (skipLeadingBlanks) {
        qsizetype i = tokenStart - 1;
        while (i < length && source[i] == kBlank)
            ++i;
        // Leaves before `delimiterPosition` is written, so the caller's earlier number survives.
        if (i >= length)
            return QString();
        tokenStart = i + 1;
    }

    // 1-based like `tokenStart`, with 0 for "no delimiter".
    qsizetype found = 0;
    if (delimiter.isEmpty()) {
        found = tokenStart;
    } else if (tokenStart <= length) {
        const qsizetype at = source.indexOf(delimiter, tokenStart - 1, Qt::CaseSensitive);
        found = at < 0 ? 0 : at + 1;
    }
    delimiterPosition = toPosition(found);

    const qsizetype begin = tokenStart - 1;
    if (begin >= length)
        return QString();
    // For "ab;cd" from 1 with ";" `found` is 3, so the token covers the 0-based range 0 to 2 and
    // is "ab".
    const qsizetype end = found > 0 ? found - 1 : length;
    const QStringView token = QStringView(source).mid(begin, end - begin);
    return trimResult ? vbrt::Trim(token) : token.toString();
}

QString GetNamedValue(const QString& source, const QString& key, const QString& equalsSign, bool unescape,
                      const QString& separator)
{
    return namedValue(source, key, equalsSign, separator, unescape ? &UnescapeText : nullptr);
}

QString GetNamedValueFull(const QString& source, const QString& key, const QString& equalsSign, bool unescape,
                          const QString& separator)
{
    return namedValue(source, key, equalsSign, separator, unescape ? &UnescapeTextFull : nullptr);
}

QString AddNamedValue(const QString& source, const QString& key, const QString& value, const QString& equalsSign,
                      bool escape, const QString& separator)
{
    // `escape` is needed for a value that holds a double quote, since the readers end a quoted
    // value at the next one.
    const QString pair = key + equalsSign + kQuote + (escape ? EscapeText(value) : value) + kQuote;
    return source.isEmpty() ? pair : source + separator + pair;
}

QString EscapeText(const QString& text)
{
    // The order of the replacements does not matter: no code contains a character that another
    // step replaces.
    QString result = text;
    result.replace(QChar(13), QStringLiteral("{0D}"));
    result.replace(QChar(10), QStringLiteral("{0A}"));
    result.replace(kQuote, QStringLiteral("{22}"));
    result.replace(QChar(9), QStringLiteral("{09}"));
    return result;
}

QString UnescapeText(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("{0D}"), QString(QChar(13)));
    result.replace(QStringLiteral("{0A}"), QString(QChar(10)));
    result.replace(QStringLiteral("{22}"), QString(kQuote));
    result.replace(QStringLiteral("{09}"), QString(QChar(9)));
    return result;
}

QString UnescapeTextFull(const QString& text)
{
    QString result = UnescapeText(text);
    result.replace(QStringLiteral("{7C}"), QStringLiteral("|"));
    result.replace(QStringLiteral("{26}"), QStringLiteral("&"));
    result.replace(QStringLiteral("{2C}"), QStringLiteral(","));
    // Braces wait as control characters until all codes are done. "{7B{7D}" thus gives the text
    // "{7B}"; with a direct replacement the new closing brace would complete a code and the next
    // step would turn it into "{".
    result.replace(QStringLiteral("{7D}"), QString(QChar(1)));
    result.replace(QStringLiteral("{7B}"), QString(QChar(4)));
    result.replace(QChar(1), u'}');
    result.replace(QChar(4), u'{');
    return result;
}

} // namespace GeneralFunctions
