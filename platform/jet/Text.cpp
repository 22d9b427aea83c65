#include "platform/jet/Text.h"

#include <sqlite3.h>

#include <QByteArray>

#include <vector>

namespace jet {

namespace {

// Decodes one UTF-8 code point; malformed bytes read as themselves.
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return 0xDC00 + c; // a stray byte
    }
    if (end - p < extra)
        return 0xDC00 + c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0xDC00 + c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

inline char32_t fold(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    return QChar::toCaseFolded(static_cast<char32_t>(cp));
}

// The letter a character is built on, case folded: "É" and "e" share "e", so that accented
// letters sort beside their plain ones. Known for the Latin letters; others stand for themselves.
constexpr char32_t kBaseTableSize = 0x250;

const char32_t* baseTable()
{
    static const auto table = [] {
        auto* t = new char32_t[kBaseTableSize];
        for (char32_t cp = 0; cp < kBaseTableSize; ++cp) {
            char32_t base = cp;
            const QChar c(static_cast<char16_t>(cp));
            if (c.decompositionTag() == QChar::Canonical) {
                const QString d = c.decomposition();
                if (!d.isEmpty())
                    base = d[0].unicode();
            }
            t[cp] = fold(base);
        }
        return t;
    }();
    return table;
}

inline char32_t baseLetter(char32_t cp)
{
    if (cp < 0x80)
        return fold(cp);
    if (cp < kBaseTableSize)
        return baseTable()[cp];
    return fold(cp);
}

int comparePass(const unsigned char* pa, const unsigned char* ea, const unsigned char* pb, const unsigned char* eb,
                bool base, bool* nonAscii)
{
    while (pa < ea && pb < eb) {
        if (*pa < 0x80 && *pb < 0x80) {
            unsigned char ca = *pa++, cb = *pb++;
            if (ca >= 'A' && ca <= 'Z')
                ca += 32;
            if (cb >= 'A' && cb <= 'Z')
                cb += 32;
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        *nonAscii = true;
        const char32_t ra = nextCodePoint(pa, ea);
        const char32_t rb = nextCodePoint(pb, eb);
        const char32_t ca = base ? baseLetter(ra) : fold(ra);
        const char32_t cb = base ? baseLetter(rb) : fold(rb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

int collate(void*, int aLength, const void* a, int bLength, const void* b)
{
    return CompareText(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}

void likeFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    };
    QChar escape;
    if (argc == 3) {
        if (sqlite3_value_type(argv[2]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const QString e = text(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    // like(pattern, text[, escape]) as SQLite calls it for "text LIKE pattern".
    sqlite3_result_int(context, LikeMatch(text(argv[0]), text(argv[1]), escape) ? 1 : 0);
}

// One element of a LIKE pattern: any run (%), one character (_) or a plain character (folded).
struct LikeToken {
    enum Kind : unsigned char { AnyRun, OneCharacter, Plain } kind;
    char32_t folded;
};

// The pattern as tokens; false for a pattern that ends in a lone escape character, which
// matches nothing.
bool likeTokens(const QString& pattern, QChar escape, std::vector<LikeToken>& tokens)
{
    tokens.reserve(static_cast<size_t>(pattern.size()));
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar pc = pattern[i];
        if (!escape.isNull() && pc == escape) {
            if (i + 1 >= pattern.size())
                return false;
            ++i;
            tokens.push_back({LikeToken::Plain, QChar::toCaseFolded(pattern[i].unicode())});
        } else if (pc == QLatin1Char('%')) {
            if (tokens.empty() || tokens.back().kind != LikeToken::AnyRun)
                tokens.push_back({LikeToken::AnyRun, 0});
        } else if (pc == QLatin1Char('_')) {
            tokens.push_back({LikeToken::OneCharacter, 0});
        } else {
            tokens.push_back({LikeToken::Plain, QChar::toCaseFolded(pc.unicode())});
        }
    }
    return true;
}

} // namespace

int CompareText(const char* a, int aLength, const char* b, int bLength)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    bool nonAscii = false;
    // First by the letters without their accents, then (only when those are equal) by the
    // letters themselves: equal means equal after case folding, accents counting.
    const int primary = comparePass(pa, pa + aLength, pb, pb + bLength, true, &nonAscii);
    if (primary != 0 || !nonAscii)
        return primary;
    return comparePass(pa, pa + aLength, pb, pb + bLength, false, &nonAscii);
}

int CompareText(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return CompareText(ua.constData(), static_cast<int>(ua.size()), ub.constData(), static_cast<int>(ub.size()));
}

bool LikeMatch(const QString& pattern, const QString& text, QChar escape)
{
    std::vector<LikeToken> tokens;
    if (!likeTokens(pattern, escape, tokens))
        return false;
    // The last-star method: match plainly; at a mismatch go back to the last any-run and let it
    // take one more character. An earlier any-run never needs to take more, since the part
    // after the last one may match anywhere later, so the work is at most pattern x text.
    const size_t m = tokens.size();
    const size_t n = static_cast<size_t>(text.size());
    size_t p = 0;
    size_t t = 0;
    size_t starP = m; // none yet
    size_t starT = 0;
    while (t < n) {
        if (p < m && tokens[p].kind == LikeToken::AnyRun) {
            starP = p++;
            starT = t;
        } else if (p < m && (tokens[p].kind == LikeToken::OneCharacter ||
                             tokens[p].folded == QChar::toCaseFolded(text[static_cast<qsizetype>(t)].unicode()))) {
            ++p;
            ++t;
        } else if (starP < m) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < m && tokens[p].kind == LikeToken::AnyRun)
        ++p;
    return p == m;
}

QString LikeEscape(const QString& text, QChar escape)
{
    QString out;
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escape)
            out += escape;
        out += c;
    }
    return out;
}

QString EnginePatternToLike(const QString& pattern, QChar escape)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else if (c == QLatin1Char('[') && i + 2 < pattern.size() && pattern[i + 2] == QLatin1Char(']')) {
            // [*] [?] [#] [[]: one plain character.
            const QChar plain = pattern[i + 1];
            if (plain == QLatin1Char('%') || plain == QLatin1Char('_') || plain == escape)
                out += escape;
            out += plain;
            i += 2;
        } else {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escape)
                out += escape;
            out += c;
        }
    }
    return out;
}

void RegisterTextFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kCollationName, SQLITE_UTF8, nullptr, &collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, &likeFunction, nullptr, nullptr, nullptr);
}

} // namespace jet
