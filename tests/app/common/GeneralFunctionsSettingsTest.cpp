#include "app/common/GeneralFunctionsSettings.h"

#include "tests/support/QtPrinters.h"
#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

using namespace GeneralFunctions;

namespace {

struct TokenCase {
    const char* name;
    QString source;
    int32_t start;
    QString delimiter;
    bool trim;
    bool skip;
    QString token;
    int32_t startAfter;
    int32_t delimiterAfter; // the delimiter position starts as 77
};

constexpr int32_t kUntouched = 77;

} // namespace

TEST(GetToken, CasesTable)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    const TokenCase cases[] = {
        {"first token", "a,b", 1, ",", false, false, "a", 1, 2},
        {"last token runs to the end", "a,b", 3, ",", false, false, "b", 3, 0},
        {"start 0 becomes 1", "a,b", 0, ",", false, false, "a", 1, 2},
        {"negative start becomes 1", "a,b", -5, ",", false, false, "a", 1, 2},
        {"trim and skip", "  a  ,b", 1, ",", true, true, "a", 1, 6},
        {"neither trim nor skip", "  a  ,b", 1, ",", false, false, "  a  ", 1, 6},
        {"skip without trim keeps trailing blanks", "  a  ,b", 1, ",", false, true, "a  ", 1, 6},
        {"only blanks with skip", "   ", 1, ",", true, true, "", 1, kUntouched},
        {"start beyond the end with skip", "abc", 10, ",", true, true, "", 10, kUntouched},
        {"start beyond the end without skip", "abc", 10, ",", false, false, "", 10, 0},
        {"largest start", "abc", big, ",", false, false, "", big, 0},
        {"largest start with skip", "abc", big, ",", true, true, "", big, kUntouched},
        {"empty delimiter", "abc", 1, "", false, false, "", 1, 1},
        {"empty delimiter after skipped blanks", "  abc", 1, "", false, true, "", 1, 3},
        {"empty delimiter beyond the end", "abc", 9, "", false, false, "", 9, 9},
        {"delimiter matched with letter case", "aXbxc", 1, "x", false, false, "aXb", 1, 4},
        {"delimiter of two characters", "a::b", 1, "::", false, false, "a", 1, 2},
        {"delimiter at the start position", ",b", 1, ",", false, false, "", 1, 1},
        {"empty source", "", 1, ",", false, false, "", 1, 0},
        {"empty source with skip", "", 0, ",", true, true, "", 1, kUntouched},
        {"tabs are not blanks", "\ta\t ,", 1, ",", true, true, "\ta\t", 1, 5},
        {"delimiter only found from the start on", "a,b,c", 3, ",", false, false, "b", 3, 4},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t start = c.start;
        int32_t delimiterPosition = kUntouched;
        EXPECT_EQ(GetToken(c.source, start, c.delimiter, delimiterPosition, c.trim, c.skip), c.token);
        EXPECT_EQ(start, c.startAfter);
        EXPECT_EQ(delimiterPosition, c.delimiterAfter);
    }
}

TEST(GetToken, WalksAListByDelimiterPositions)
{
    const QString list = "one, two ,,three";
    QStringList tokens;
    int32_t start = 1;
    int32_t delimiterPosition = 0;
    do {
        tokens << GetToken(list, start, ",", delimiterPosition, true, false);
        start = delimiterPosition + 1;
    } while (delimiterPosition > 0);
    EXPECT_EQ(tokens, QStringList({"one", "two", "", "three"}));
}

namespace {

struct NamedCase {
    const char* name;
    QString source;
    QString key;
    QString value;
    QString equalsSign = "=";
    QString separator = " ";
};

} // namespace

TEST(GetNamedValue, CasesTable)
{
    const NamedCase cases[] = {
        {"key in another letter case", R"(Path="c:\x" Mode="2")", "mode", "2"},
        {"key at the very start", R"(Mode="2" Path="p")", "Mode", "2"},
        {"source already starting with the separator", R"( Mode="2")", "Mode", "2"},
        {"key given with the separator", R"(Mode="2")", " Mode", "2"},
        {"missing key", R"(Mode="2")", "Path", ""},
        {"empty source", "", "Mode", ""},
        {"tail of a longer key is not the key", R"(AudioConfigPath="a")", "Path", ""},
        {"the key after a longer one", R"(AudioConfigPath="a" Path="b")", "Path", "b"},
        {"tail of a longer key with an empty separator", R"(AudioConfigPath="a")", "Path", "a", "=", ""},
        {"first occurrence wins", R"(A="1" A="2")", "A", "1"},
        {"quoted empty value", R"(A="" B="x")", "A", ""},
        {"quoted value of blanks", R"(A="   " B="x")", "A", ""},
        {"inner blanks kept, outer blanks trimmed", R"(A=" a  b " B="x")", "A", "a  b"},
        {"unquoted value", R"(A=12 B="x")", "A", "12"},
        {"unquoted empty value gives the next pair", R"(A= B="x")", "A", R"(B="x")"},
        {"unquoted empty value up to the next separator", R"(A= B=C D="x")", "A", "B=C"},
        {"unclosed quoted value runs to the end", R"(A="abc)", "A", "abc"},
        {"unclosed quoted value is trimmed", R"(A="  abc  )", "A", "abc"},
        {"quote at the very end", R"(A=")", "A", ""},
        {"blank before the quote makes the value unquoted", R"(A= "q r" B="x")", "A", R"("q)"},
        {"other separator", R"(XB="1";B="2")", "B", "2", "=", ";"},
        {"other equals sign", R"(A:="1" B:="2")", "B", "2", ":=", " "},
        {"command line switch", R"(/PROFILE=Main /start=06:00 /end=07:00)", "/start", "06:00"},
        // Text inside a quoted value is never taken for a key.
        {"key inside an earlier quoted value", R"(Title="x Mode=1" Mode="2")", "Mode", "2"},
        {"key only inside a quoted value", R"(Title="x Mode=1")", "Mode", ""},
        {"quoted key text inside a value", R"(Note="say Mode="1" B="2")", "Mode", ""},
        {"value of an earlier pair that quotes a pair", R"(Note="a Mode=" Mode="2")", "Mode", "2"},
        {"unclosed value swallows the pair after it", R"(A="x B="2")", "B", ""},
        {"same with an empty separator", R"(A="B=1"B="2")", "B", "2", "=", ""},
        // Stray quotes are ordinary characters.
        {"stray quote in an unquoted value", R"(Name=O"Brien Mode="2")", "Mode", "2"},
        {"the unquoted value with its stray quote", R"(Name=O"Brien Mode="2")", "Name", R"(O"Brien)"},
        {"quote after a second equals sign is stray", R"(A=x="y B=1")", "B", R"(1")"},
        {"lone quote between pairs", R"(A="1" " B="2")", "B", "2"},
        {"key beginning with a quote", R"("A="1" B="2")", "B", "2"},
        {"key ending with a quote", R"(A="x" B"="y C=1" C="3")", "C", "3"},
        {"quote in a key, value after it", R"(A"B="1" C="2")", "C", "2"},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetNamedValue(c.source, c.key, c.equalsSign, false, c.separator), c.value);
    }
}

TEST(GetNamedValue, UnescapesOnlyWhenAsked)
{
    const QString source = R"(A="l1{0D}{0A}l2{22}{09}{7C}{7B}x{7D}")";
    EXPECT_EQ(GetNamedValue(source, "A", "=", true, " "), "l1\r\nl2\"\t{7C}{7B}x{7D}");
    EXPECT_EQ(GetNamedValue(source, "A", "=", false, " "), "l1{0D}{0A}l2{22}{09}{7C}{7B}x{7D}");
    EXPECT_EQ(GetNamedValueFull(source, "A", "=", true, " "), "l1\r\nl2\"\t|{x}");
    EXPECT_EQ(GetNamedValueFull(source, "A", "=", false, " "), "l1{0D}{0A}l2{22}{09}{7C}{7B}x{7D}");
}

TEST(GetNamedValue, ReadsBackEveryValueWrittenWithEscapes)
{
    // Values that try to look like pairs, quotes, separators and line breaks.
    const QStringList hostile = {
        "plain",           "x Mode=\"evil\"",     "Mode=",          " Mode=1 Path=2", "\"", "\"\"\"",
        "a=\"b\" c=\"d\"", "line1\r\nline2\ttab", "{braces} and =", "Mode",           "",   "=\"",
    };
    QString settings;
    for (int i = 0; i < hostile.size(); ++i)
        settings = AddNamedValue(settings, QString("Key%1").arg(i), hostile[i], "=", true, " ");
    settings = AddNamedValue(settings, "Mode", "good", "=", true, " ");
    settings = AddNamedValue(settings, "Path", "p", "=", true, " ");

    for (int i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        EXPECT_EQ(GetNamedValue(settings, QString("key%1").arg(i), "=", true, " "), hostile[i].trimmed());
    }
    EXPECT_EQ(GetNamedValue(settings, "Mode", "=", true, " "), "good");
    EXPECT_EQ(GetNamedValue(settings, "Path", "=", true, " "), "p");
}

TEST(GetNamedValue, GarbageNeverCrashes)
{
    // Every text of up to five characters from a hostile alphabet, with odd keys, equals signs and
    // separators: any result, but never a blank at either end and never a crash.
    const QString alphabet = "a= \"A{";
    const QStringList keys = {"", "a", "A=", " ", "\""};
    const QStringList equalsSigns = {"=", "", "\"", "=\""};
    const QStringList separators = {" ", "", "=", "\""};
    QStringList texts = {""};
    QStringList all = texts;
    for (int length = 1; length <= 5; ++length) {
        QStringList longer;
        for (const QString& text : texts) {
            for (QChar c : alphabet)
                longer << text + c;
        }
        all << longer;
        texts = longer;
    }
    for (const QString& text : all) {
        for (const QString& key : keys) {
            for (const QString& equals : equalsSigns) {
                for (const QString& separator : separators) {
                    const QString value = GetNamedValueFull(text, key, equals, true, separator);
                    if (!value.isEmpty()) {
                        ASSERT_NE(value.front(), u' ') << text.toStdString();
                        ASSERT_NE(value.back(), u' ') << text.toStdString();
                    }
                }
            }
        }
        for (int32_t start : {-1, 0, 1, 3, 6, 7, std::numeric_limits<int32_t>::max()}) {
            int32_t position = start;
            int32_t delimiter = 0;
            GetToken(text, position, "=", delimiter, true, true);
            ASSERT_GE(delimiter, 0);
            ASSERT_LE(delimiter, text.size());
        }
    }
}

TEST(AddNamedValue, AppendsAQuotedPair)
{
    EXPECT_EQ(AddNamedValue("", "A", "x", "=", true, " "), R"(A="x")");
    EXPECT_EQ(AddNamedValue(R"(A="x")", "B", "a\"b", "=", true, " "), R"(A="x" B="a{22}b")");
    EXPECT_EQ(AddNamedValue(R"(A="x")", "B", "a\"b", "=", false, " "), R"(A="x" B="a"b")");
    EXPECT_EQ(AddNamedValue("A=1", "B", "2", ":", true, ";"), R"(A=1;B:"2")");

    const QString twice = AddNamedValue(AddNamedValue("", "A", "first", "=", true, " "), "A", "second", "=", true, " ");
    EXPECT_EQ(twice, R"(A="first" A="second")");
    EXPECT_EQ(GetNamedValue(twice, "A", "=", true, " "), "first");
}

TEST(EscapeText, RoundTripsTextWithoutCodes)
{
    const QStringList texts = {
        "", "plain", "a\r\nb", "\"quoted\"", "\t", "\r\r\n\n\"\t\"", "{braces} stay", "|&,", QString(QChar(0)) + "x"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QString escaped = EscapeText(text);
        EXPECT_FALSE(escaped.contains(u'\r') || escaped.contains(u'\n') || escaped.contains(u'"') ||
                     escaped.contains(u'\t'));
        EXPECT_EQ(UnescapeText(escaped), text);
    }
    EXPECT_EQ(EscapeText("a\r\n\"\tb{7C}"), "a{0D}{0A}{22}{09}b{7C}");
}

TEST(UnescapeText, CasesTable)
{
    struct Case {
        QString text;
        QString plain;
        QString full;
    };
    const Case cases[] = {
        {"say {22}hi{22}", "say \"hi\"", "say \"hi\""},
        {"{0d}{0a}{7c}", "{0d}{0a}{7c}", "{0d}{0a}{7c}"}, // lower-case digits are no codes
        {"{0D}{0A}{09}", "\r\n\t", "\r\n\t"},
        {"{7C}{26}{2C}", "{7C}{26}{2C}", "|&,"},
        {"{7B}{7D}", "{7B}{7D}", "{}"},
        {"{7B}7C{7D}", "{7B}7C{7D}", "{7C}"}, // a decoded brace never forms a code
        {"{7B}22{7D}", "{7B}22{7D}", "{22}"},
        {"{{22}}", "{\"}", "{\"}"},
        {QString(QChar(1)) + QChar(4), QString(QChar(1)) + QChar(4), "}{"},
        {"{22", "{22", "{22"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UnescapeText(c.text), c.plain);
        EXPECT_EQ(UnescapeTextFull(c.text), c.full);
    }
}
