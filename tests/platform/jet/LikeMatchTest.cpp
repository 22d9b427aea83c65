// The engine's LIKE: case-blind, % and _, the escape character; its work bounded whatever the
// pattern; and the scalar functions of our own that a connection takes.

#include "JetTestSupport.h"

#include "platform/jet/JetErrors.h"
#include "platform/jet/Text.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jet;
using jettest::ErrorOf;

namespace {

// The escape for the cases that have one. The others pass a null QChar, which means that the
// pattern has no escape character and a backslash is plain.
const QChar kBackslash = QLatin1Char('\\');

TEST(LikeMatch, ATableOfPatterns)
{
    // With no b in the text, a matcher that tries every split has to fail them all: three "%a"
    // runs can be placed on 2000 letters in about 1.3 billion ways.
    const QString longA(2000, QLatin1Char('a'));
    // Each of the 100 runs needs an a of its own, so a text of 100 letters just matches and one of
    // 99 cannot.
    const QString manyRuns = QString(QStringLiteral("%a")).repeated(100) + QLatin1Char('%');
    struct Case {
        QString pattern;
        QString text;
        QChar escape;
        bool matches;
    } cases[] = {
        {"", "", {}, true},
        {"", "a", {}, false},
        {"%", "", {}, true},
        {"%", "anything", {}, true},
        {"%%%", "", {}, true},
        {"_", "", {}, false},
        {"_", "x", {}, true},
        {"__", "x", {}, false},
        {"abc", "ABC", {}, true},
        {"abc", "abcd", {}, false},
        {"a%c", "abbbc", {}, true},
        {"a%c", "abbbd", {}, false},
        {"%b%", "abc", {}, true},
        {"%b", "abcb", {}, true},
        {"%b", "abcbc", {}, false},
        {"a_c%", "abcdef", {}, true},
        {"%a%b", "aXbXaXb", {}, true},
        {"%ab%ab", "abab", {}, true},
        {"%aab", "aaaab", {}, true},
        {"_%_", "a", {}, false},
        {"_%_", "ab", {}, true},
        {QString::fromUtf8("%ÉCOLE%"), QString::fromUtf8("une école"), {}, true},
        {QString::fromUtf8("ω_"), QString::fromUtf8("ΩX"), {}, true},
        // The escape makes the next character plain, a lone one at the end matches nothing.
        {"50\\%", "50%", kBackslash, true},
        {"50\\%", "500", kBackslash, false},
        {"a\\_c", "a_c", kBackslash, true},
        {"a\\_c", "abc", kBackslash, false},
        {"a\\\\b", "a\\b", kBackslash, true},
        {"%\\%%", "100% sure", kBackslash, true},
        {"%\\%%", "100 sure", kBackslash, false},
        {"ab\\", "ab", kBackslash, false},
        {"ab\\", "ab\\", kBackslash, false},
        {"\\A", "a", kBackslash, true},
        // Without an escape character the backslash is plain.
        {"a\\_c", "a\\xc", {}, true},
        // Patterns that took the old backtracking matcher seconds or longer.
        {"%a%a%b%", longA, {}, false},
        {"%a%a%a%b%", longA, {}, false},
        {"%a%a%a%b%", longA + QLatin1Char('b'), {}, true},
        {"%a%a%a%b%", QLatin1Char('b') + longA, {}, false},
        {"%a_a%a__b%", longA, {}, false},
        // More runs than any nesting limit.
        {manyRuns, QString(100, QLatin1Char('a')), {}, true},
        {manyRuns, QString(99, QLatin1Char('a')), {}, false},
    };
    // The texts run to 2000 characters, so a failure prints only the first 40 of each.
    for (const Case& c : cases)
        EXPECT_EQ(LikeMatch(c.pattern, c.text, c.escape), c.matches)
            << c.pattern.left(40).toStdString() << " / " << c.text.left(40).toStdString();
}

// Whether the pattern matches, worked out over every split of the text (pattern x text table).
bool TableMatch(const QString& pattern, const QString& text, QChar escape)
{
    struct Token {
        int kind; // 0 any run, 1 one character, 2 plain
        QChar c;
    };
    // Escapes are resolved here, so that the table below deals with three kinds only: "%\%%"
    // becomes any run, a plain %, any run.
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // The escape is tested before % and _, otherwise an escaped wildcard would still act as
        // one.
        if (!escape.isNull() && pattern[i] == escape) {
            // An escape with nothing after it makes the whole pattern match nothing, whatever the
            // text.
            if (i + 1 == pattern.size())
                return false;
            // The increment consumes the escaped character, so the loop does not read it again as
            // a wildcard or as another escape.
            tokens.push_back({2, pattern[++i].toCaseFolded()});
        } else if (pattern[i] == QLatin1Char('%')) {
            tokens.push_back({0, {}});
        } else if (pattern[i] == QLatin1Char('_')) {
            tokens.push_back({1, {}});
        } else {
            tokens.push_back({2, pattern[i].toCaseFolded()});
        }
    }
    // The table has one row and one column more than there are tokens and characters, for "no
    // tokens left" and "no text left".
    const size_t m = tokens.size(), n = static_cast<size_t>(text.size());
    // can[i][j]: tokens from i match the text from j.
    std::vector<std::vector<char>> can(m + 1, std::vector<char>(n + 1, 0));
    // Nothing left on both sides is a match. The rest of the last row stays 0, so text left over
    // after the last token fails.
    can[m][n] = 1;
    // Both loops run backwards because a cell reads the row below it and the column to its right,
    // which must be filled already.
    for (size_t i = m; i-- > 0;)
        for (size_t j = n + 1; j-- > 0;) {
            const Token& t = tokens[i];
            // A run either takes nothing and hands over to the next token, or takes one character
            // and stays. For "%" against "ab" the 1 at the end of the text spreads back to column
            // 0. The test j < n keeps the read inside the row.
            if (t.kind == 0)
                can[i][j] = static_cast<char>(can[i + 1][j] || (j < n && can[i][j + 1]));
            else if (j < n && (t.kind == 1 || t.c == text[static_cast<qsizetype>(j)].toCaseFolded()))
                can[i][j] = can[i + 1][j + 1];
        }
    return can[0][0] != 0;
}

// Every pattern of up to four characters over a small alphabet against every text of up to
// four: the matcher gives what the table of splits gives.
TEST(LikeMatch, AgreesWithTheTableOfSplitsOnEverySmallPattern)
{
    // The letters have the opposite case in the two alphabets, so a letter matches only through
    // case folding. The wildcards and the backslash are in the texts too, to be met as plain
    // characters.
    const QString patternAlphabet = QStringLiteral("aB%_\\");
    const QString textAlphabet = QStringLiteral("Ab%_\\");
    std::vector<QString> patterns{QString()}, texts{QString()};
    // The list is extended while it is walked, shortest strings first, so the loop can stop at the
    // first string of four characters. That gives 1 + 5 + 25 + 125 + 625 = 781 strings. It goes by
    // index because push_back may move the elements.
    for (size_t from = 0; patterns[from].size() < 4; ++from)
        for (const QChar c : patternAlphabet)
            patterns.push_back(patterns[from] + c);
    for (size_t from = 0; texts[from].size() < 4; ++from)
        for (const QChar c : textAlphabet)
            texts.push_back(texts[from] + c);
    int compared = 0;
    for (const QChar escape : {QChar(), kBackslash})
        for (const QString& p : patterns)
            for (const QString& t : texts) {
                // The first difference ends the test; going on could print a failure for each of
                // very many pairs.
                ASSERT_EQ(LikeMatch(p, t, escape), TableMatch(p, t, escape))
                    << p.toStdString() << " / " << t.toStdString() << " escape " << !escape.isNull();
                ++compared;
            }
    // Two escapes times 781 patterns times 781 texts is 1,219,922 comparisons. The bound fails if
    // the lists above were ever cut short, which would otherwise pass unnoticed.
    EXPECT_GT(compared, 1000000);
}

// Googletest builds a new fixture object for each test, so each one creates its own database and
// registers its functions afresh.
class ScalarFunctionTest : public ::testing::Test {
protected:
    DatabasePtr db = CreateDatabase(testsupport::TestPath(QStringLiteral("functions.mdb")));
};

TEST_F(ScalarFunctionTest, AFunctionOfOurOwnRunsInStatementsWithItsValues)
{
    // Answers with the type and the text of its argument, which shows what a bound value has
    // become on its way through the engine: the int 42 arrives as a qlonglong.
    db->RegisterFunction(QStringLiteral("Describe"), 1, [](const QVariantList& a) -> QVariant {
        const QVariant& v = a.value(0);
        if (v.isNull())
            return QStringLiteral("null");
        return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
    });
    // An invalid QVariant is the function's Null, which the IS NULL case below checks from within
    // SQL.
    db->RegisterFunction(QStringLiteral("Twice"), 1, [](const QVariantList& a) -> QVariant {
        return a.value(0).isNull() ? QVariant() : QVariant(a.value(0).toLongLong() * 2);
    });
    // A Boolean result is read back as the number -1, not 1.
    db->RegisterFunction(QStringLiteral("Yes"), 0, [](const QVariantList&) -> QVariant { return true; });
    struct Case {
        const char* sql;
        QVariantList values;
        QVariant expected;
    } cases[] = {
        {"SELECT Describe(?)", {QVariant()}, "null"},
        {"SELECT Describe(?)", {42}, "qlonglong:42"},
        {"SELECT Describe(?)", {2.5}, "double:2.5"},
        {"SELECT Describe(?)", {QString::fromUtf8("Zoë")}, QString::fromUtf8("QString:Zoë")},
        {"SELECT Twice(?)", {21}, qint64(42)},
        {"SELECT Twice(?) IS NULL", {QVariant()}, qint64(1)},
        {"SELECT Yes()", {}, qint64(-1)},
    };
    for (const Case& c : cases) {
        RecordsetPtr rs = db->OpenSnapshot(QString::fromLatin1(c.sql), c.values);
        ASSERT_FALSE(rs->IsEOF()) << c.sql;
        EXPECT_EQ(rs->Value(0), c.expected) << c.sql;
    }
}

TEST_F(ScalarFunctionTest, AFailingFunctionFailsItsStatementAndTheSchemaCannotUseOne)
{
    // The function throws an ordinary C++ exception, which has to reach the caller of the
    // statement as an engine error.
    db->RegisterFunction(QStringLiteral("Fails"), 1,
                         [](const QVariantList&) -> QVariant { throw std::runtime_error("no good"); });
    EXPECT_NE(ErrorOf([&] { db->OpenSnapshot(QStringLiteral("SELECT Fails(1)")); }), 0);
    // The failure stays with its statement: the same connection runs the next one.
    EXPECT_EQ(ErrorOf([&] { db->OpenSnapshot(QStringLiteral("SELECT 1")); }), 0);

    // A view naming the function is refused when it is used: the schema cannot run our code.
    db->RegisterFunction(QStringLiteral("Plain"), 1, [](const QVariantList& a) { return a.value(0); });
    // Creating the view is expected to succeed; the refusal comes when it is read.
    db->Execute(QStringLiteral("CREATE VIEW Uses AS SELECT Plain(1) AS x"));
    EXPECT_NE(ErrorOf([&] { db->OpenSnapshot(QStringLiteral("SELECT x FROM Uses")); }), 0);
    // Called directly the function works, so the refusal above comes from the view.
    EXPECT_EQ(ErrorOf([&] { db->OpenSnapshot(QStringLiteral("SELECT Plain(1)")); }), 0);

    // An empty function is refused when it is registered, before a statement could call it.
    EXPECT_EQ(ErrorOf([&] { db->RegisterFunction(QStringLiteral("Empty"), 1, ScalarFunction()); }), errInvalidArgument);
}

} // namespace
