// The search's typed patterns and the engine's LIKE on any text: the typed text made a pattern
// (ContainsPattern, TypedPatternToLike) and LikeMatch on the pattern as given, with and without
// the escape character. For short inputs the match is checked against a table of every split.
// The input: one byte of flags (bit 0: with the escape '\', bit 1: the pattern as given rather than
// typed), then the pattern and the text (UTF-8) split at the first zero byte.
#include "app/common/SearchQuery.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/jet/Text.h"

#include <cstdlib>
#include <vector>

namespace {

bool tableMatch(const QString& pattern, const QString& text, QChar escape)
{
    struct Token {
        int kind; // 0 any run, 1 one character, 2 plain
        char32_t folded;
    };
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (!escape.isNull() && pattern[i] == escape) {
            if (i + 1 == pattern.size())
                return false;
            ++i;
            tokens.push_back({2, QChar::toCaseFolded(pattern[i].unicode())});
        } else if (pattern[i] == QLatin1Char('%')) {
            tokens.push_back({0, 0});
        } else if (pattern[i] == QLatin1Char('_')) {
            tokens.push_back({1, 0});
        } else {
            tokens.push_back({2, QChar::toCaseFolded(pattern[i].unicode())});
        }
    }
    const size_t m = tokens.size(), n = static_cast<size_t>(text.size());
    std::vector<std::vector<char>> can(m + 1, std::vector<char>(n + 1, 0));
    can[m][n] = 1;
    for (size_t i = m; i-- > 0;)
        for (size_t j = n + 1; j-- > 0;) {
            const Token& t = tokens[i];
            if (t.kind == 0)
                can[i][j] = static_cast<char>(can[i + 1][j] || (j < n && can[i][j + 1]));
            else if (j < n &&
                     (t.kind == 1 || t.folded == QChar::toCaseFolded(text[static_cast<qsizetype>(j)].unicode())))
                can[i][j] = can[i + 1][j + 1];
        }
    return can[0][0] != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype split = rest.indexOf('\0');
    const QString first = QString::fromUtf8(split < 0 ? rest : rest.left(split));
    const QString text = split < 0 ? QString() : QString::fromUtf8(rest.mid(split + 1));
    const QChar escape = (data[0] & 1) ? QLatin1Char('\\') : QChar();
    const QString pattern = (data[0] & 2) ? first : ContainsPattern(first);
    const QChar used = (data[0] & 2) ? escape : QLatin1Char('\\');
    const bool matched = jet::LikeMatch(pattern, text, used);
    if (pattern.size() <= 64 && text.size() <= 256 && matched != tableMatch(pattern, text, used))
        std::abort();
    // The typed text always matches itself when every wildcard stands for what it covers.
    if (!(data[0] & 2) && !first.contains(QLatin1Char('*')) && !first.contains(QLatin1Char('?')) &&
        !jet::LikeMatch(TypedPatternToLike(first), first, QLatin1Char('\\')))
        std::abort();
    return 0;
}
