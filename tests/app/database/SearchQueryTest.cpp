// A search query run on a station: which rows each kind of condition chooses, the order, the
// additional condition, typed text that stays text, and notes matched in their plain text through
// the function every opened station has.

#include "SVDatabaseTestSupport.h"

#include "app/common/SearchQuery.h"
#include "app/database/DatabaseFunctions.h"
#include "platform/jet/JetErrors.h"

#include <vector>

using namespace svtest;
using dbtest::ErrorOf;

namespace {

using C = SearchCondition;
using F = SearchField;

// Each test gets a fresh station with five songs and three links, written to the closed file
// before the database is opened. Query builds a search from conditions, and Rows runs it and
// returns the item numbers in the order the statement delivers them, so an expected list checks
// the selection and the sorting together.
class SearchQueryTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        path = MakeStation(3.21f);
        // The mixed capitals matter for the title order: apple, Banana, Mango, Zebra comes out
        // only if case is ignored.
        Exec(path, "INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (1, 'Zebra'), (2, 'apple'), (3, 'Mango'), "
                   "(4, 'Banana')");
        const char* insert =
            "INSERT INTO Songs (ItemNumber, TitleNumber, ArtistNumber1, Category, Type, Gender, Notes, "
            "WebNotes, MusicTitle, Characteristic1, LastEditedDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?)";
        // An invalid QVariant is stored as Null, which the conditions must tell apart from 0 and
        // from an empty text.
        const QVariant null;
        // The values follow the column list of the insert. Gender runs 0, Null, 2, 1, 0 and
        // MusicTitle is filled, empty, Null, filled, Null, so tests for zero, empty and Null each
        // have a row to find or leave out.
        const QVariantList songs[] = {
            {1, 1, 10, 2, 1, 0, "{\\rtf1\\ansi Rain \\par tomorrow}", null, "50% off", 12, 45000.5},
            {2, 2, 11, 3, 0, null, "plain text with par", "{\\rtf1\\ansi {\\b Sun}shine}", "", 34, 45001.0},
            {3, 3, 10, 2, 2, 2, null, null, null, 0, null},
            {4, 4, 12, 5, 1, 1, "{\\rtf1\\ansi O'Brien \\'e9t\\'e9}", null, "O'Brien \"live\" [x] #1 _a_", 56,
             45002.25},
            {5, 99, 10, 2, 1, 0, null, null, null, 0, null}, // its title row is missing
        };
        for (const QVariantList& row : songs)
            Exec(path, insert, row);
        // The links are inserted as 7, 9, 8, so a result in number order must come from the query
        // and not from the order of insertion.
        Exec(path,
             "INSERT INTO Links (ItemNumber, ItemTitle, Category, IsSweeper, LinkNotes) VALUES (7, 'Jingle', 1, -1, "
             "'{\\rtf1 Station \\par ident}'), (9, 'Advert', 1, 0, NULL), (8, 'Bumper', 2, 0, 'ident')");
        ASSERT_EQ(database.OpenSVDatabase(path, true), 0);
    }

    std::vector<int> Rows(const SearchQuery& query, const SearchCondition& additional = SearchCondition())
    {
        // The statement carries its values separately, and they are bound when the snapshot opens
        // rather than written into the SQL.
        const BoundStatement statement = query.Statement(additional);
        jet::RecordsetPtr rs = database.SVDatabase->OpenSnapshot(statement.Sql, statement.Values);
        std::vector<int> numbers;
        for (; !rs->IsEOF(); rs->MoveNext())
            numbers.push_back(rs->Value("ItemNumber").toInt());
        return numbers;
    }

    // Expects each condition to be accepted, so a refused one fails the test instead of quietly
    // widening the search.
    static SearchQuery Query(SearchKind kind, const std::vector<SearchCondition>& conditions,
                             SearchQuery::Order order = SearchQuery::Order::Number)
    {
        SearchQuery query(kind);
        for (const SearchCondition& c : conditions)
            EXPECT_TRUE(query.AddCondition(c));
        query.SetOrder(order);
        return query;
    }

    QString path;
    clsSVDatabase database;
};

TEST_F(SearchQueryTest, EachFormOfConditionChoosesItsRows)
{
    const auto songs = SearchKind::Songs;
    const auto links = SearchKind::Links;
    // Traces for the less plain cases: "any" takes song 2 by category 3 and song 3 by gender 2,
    // and the type limit then removes neither. In "empty joins pass over" the empty condition adds
    // nothing; if it counted as true, the join would let all five songs through instead of song 4
    // alone. "in nothing" is different: an empty list matches no row.
    struct Case {
        const char* what;
        SearchQuery query;
        // Listed in the order the query must return them. Song 5 has no title row, so it sorts
        // first by title, yet it still belongs to a search without a title condition.
        std::vector<int> rows;
    } cases[] = {
        {"every song, one without a title row too", Query(songs, {}), {1, 2, 3, 4, 5}},
        {"equal", Query(songs, {C::Equal(F::Category, 2)}), {1, 3, 5}},
        {"greater", Query(songs, {C::Compare(F::Characteristic1, C::Test::Greater, 20)}), {2, 4}},
        {"not equal leaves Null out", Query(songs, {C::Compare(F::Gender, C::Test::NotEqual, 0)}), {3, 4}},
        {"zero or Null", Query(songs, {C::ZeroOrNull(F::Gender)}), {1, 2, 5}},
        {"empty text", Query(songs, {C::EmptyText(F::MusicTitle)}), {2, 3, 5}},
        {"in", Query(songs, {C::In(F::Characteristic1, {12, 56, 99})}), {1, 4}},
        {"in nothing", Query(songs, {C::In(F::Characteristic1, {})}), {}},
        {"every condition", Query(songs, {C::Equal(F::Category, 2), C::Equal(F::ArtistNumber1, 10)}), {1, 3, 5}},
        {"any",
         Query(songs,
               {C::Any({C::Equal(F::Category, 3), C::Equal(F::Gender, 2)}), C::Compare(F::Type, C::Test::Less, 5)}),
         {2, 3}},
        {"empty joins pass over", Query(songs, {C::All({}), C::Any({C(), C::Equal(F::Category, 5)})}), {4}},
        {"a date from", Query(songs, {C::Compare(F::LastEditedDate, C::Test::GreaterOrEqual, 45001.0)}), {2, 4}},
        {"song title joined", Query(songs, {C::Contains(F::ItemTitle, "AN")}), {3, 4}},
        {"by title", Query(songs, {C::Equal(F::ArtistNumber1, 10)}, SearchQuery::Order::Title), {5, 3, 1}},
        {"all songs by title", Query(songs, {}, SearchQuery::Order::Title), {5, 2, 4, 3, 1}},
        {"every link", Query(links, {}), {7, 8, 9}},
        {"links by title", Query(links, {}, SearchQuery::Order::Title), {9, 8, 7}},
        {"sweepers", Query(links, {C::Compare(F::IsSweeper, C::Test::NotEqual, 0)}), {7}},
        {"link title", Query(links, {C::Contains(F::ItemTitle, "u")}), {8}},
    };
    for (Case& c : cases)
        EXPECT_EQ(Rows(c.query), c.rows) << c.what;
}

// Typed text is a value: its quotes, brackets and LIKE characters match themselves, and only "*"
// and "?" stand for other characters.
TEST_F(SearchQueryTest, TypedTextIsMatchedAsTextWithOnlyStarAndQuestionMarkAsWildcards)
{
    // Only songs 1 and 4 have a music title with characters in it. "%" finds only the literal sign
    // in song 1, and "_" only the underscores in song 4. "5?%" matches "50%", since "?" stands for
    // exactly one character, so "?" alone leaves out the empty title of song 2 while "*" accepts
    // it. The Null titles of songs 3 and 5 match neither. "o'b*1" also shows that case is ignored.
    struct Case {
        const char* typed;
        std::vector<int> rows;
    } cases[] = {
        {"50%", {1}},       {"0%", {1}},     {"%", {1}},   {"_", {4}},           {"_a_", {4}},
        {"[x]", {4}},       {"[", {4}},      {"#1", {4}},  {"#", {4}},           {"\"live\"", {4}},
        {"O'Brien", {4}},   {"'", {4}},      {"\\", {}},   {"\" OR 1=1 --", {}}, {"'); DROP TABLE Songs;--", {}},
        {"MusicTitle", {}}, {"50*off", {1}}, {"5?%", {1}}, {"o'b*1", {4}},       {"?", {1, 4}},
        {"*", {1, 2, 4}}, // an empty text too
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(Query(SearchKind::Songs, {C::Contains(F::MusicTitle, QString::fromUtf8(c.typed))})), c.rows)
            << c.typed;
    EXPECT_EQ(Scalar(path, "SELECT COUNT(*) FROM Songs").toInt(), 5) << "the table is still there";
}

TEST_F(SearchQueryTest, NotesAreMatchedInTheirPlainText)
{
    // A paragraph mark becomes a line break in the plain text. That is why "station ident" finds
    // nothing, while "station*ident" spans the break and finds link 7. The typed "rain
    // \r\ntomorrow" keeps the blank that stands before \par; the one after it only ends the
    // control word.
    struct Case {
        SearchKind kind;
        SearchField field;
        const char* typed;
        std::vector<int> rows;
    } cases[] = {
        {SearchKind::Songs, F::Notes, "rain", {1}},
        {SearchKind::Songs, F::Notes, "rain \r\ntomorrow", {1}},
        {SearchKind::Songs, F::Notes, "par", {2}}, // the word of a note, not the RTF's paragraph marks
        {SearchKind::Songs, F::Notes, "rtf", {}},
        {SearchKind::Songs, F::Notes, "ansi", {}},
        {SearchKind::Songs, F::Notes, "\u00c9T\u00c9", {4}}, // \'e9 read in its code page, case-blind
        {SearchKind::Songs, F::WebNotes, "sunshine", {2}},
        {SearchKind::Songs, F::WebNotes, "\\b", {}},
        {SearchKind::Links, F::LinkNotes, "ident", {7, 8}},
        {SearchKind::Links, F::LinkNotes, "station ident", {}},
        {SearchKind::Links, F::LinkNotes, "station*ident", {7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rows(Query(c.kind, {C::Contains(c.field, QString::fromUtf8(c.typed))})), c.rows) << c.typed;

    // The function itself, on the station's connection and on one registered by hand.
    jet::RecordsetPtr rs =
        database.SVDatabase->OpenSnapshot("SELECT PlainText(?), PlainText(NULL) IS NULL, PlainText(?)",
                                          {QStringLiteral("{\\rtf1 a\\par b}"), QStringLiteral("not rich")});
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("a\r\nb"));
    // Null stays Null and does not become an empty text.
    EXPECT_EQ(rs->Value(1).toInt(), 1);
    // Text that is not RTF comes back unchanged.
    EXPECT_EQ(rs->Value(2).toString(), QStringLiteral("not rich"));
    // The function belongs to a connection, not to the file: a second connection to the same
    // station does not know it until it is registered there.
    jet::DatabasePtr other = jet::OpenDatabase(path);
    EXPECT_NE(ErrorOf([&] { other->OpenSnapshot("SELECT PlainText('x')"); }), 0);
    Sonavel_FN::RegisterDatabaseFunctions(*other);
    EXPECT_EQ(other->OpenSnapshot("SELECT PlainText('{\\rtf1 x}')")->Value(0).toString(), QStringLiteral("x"));
}

TEST_F(SearchQueryTest, AnAdditionalConditionNarrowsTheSearchAndAFieldOfTheOtherKindIsRefused)
{
    // Categories run 2, 3, 2, 5, 2, so the search alone leaves out only song 2.
    SearchQuery query = Query(SearchKind::Songs, {C::Any({C::Equal(F::Category, 2), C::Equal(F::Category, 5)})});
    EXPECT_EQ(Rows(query), (std::vector<int>{1, 3, 4, 5}));
    // (search) AND (node): the additional condition cannot widen an OR of the search.
    EXPECT_EQ(Rows(query, C::Equal(F::Type, 1)), (std::vector<int>{1, 4, 5}));
    // Song 3 meets the type condition. Song 2 meets the category condition but is outside the
    // search, so it must not come back in.
    EXPECT_EQ(Rows(query, C::Any({C::Equal(F::Type, 2), C::Equal(F::Category, 3)})), (std::vector<int>{3}));
    EXPECT_EQ(Rows(query), (std::vector<int>{1, 3, 4, 5})) << "the search itself is unchanged";

    // IsSweeper is a field of links, so a song search refuses it.
    EXPECT_FALSE(query.AddCondition(C::Equal(F::IsSweeper, -1)));
    // One foreign field inside a join refuses the whole join; its valid category part is not kept
    // either, as the count of one below shows.
    EXPECT_FALSE(query.AddCondition(C::All({C::Equal(F::Category, 2), C::Contains(F::LinkNotes, "x")})));
    EXPECT_EQ(query.Conditions().size(), 1u);
    // An additional condition does not pass through AddCondition, so a field of the other kind
    // shows up only when the statement is built, as error 3265.
    EXPECT_EQ(ErrorOf([&] { query.Statement(C::Equal(F::ProductTitle, "x")); }), 3265);
    SearchQuery linkQuery(SearchKind::Links);
    EXPECT_FALSE(linkQuery.AddCondition(C::Equal(F::TitleNumber, 1)));
    // Equality on text ignores case too: "jingle" finds the link titled 'Jingle'.
    EXPECT_TRUE(linkQuery.AddCondition(C::Equal(F::ItemTitle, "jingle")));
    EXPECT_EQ(Rows(linkQuery), std::vector<int>{7});
}

TEST(SearchQueryFilters, StylesAndTheirSense)
{
    SearchQuery query;
    EXPECT_FALSE(query.FiltersStyles());
    // With no filter set, even an item without stored styles passes.
    EXPECT_TRUE(query.StylesPass(QString()));
    query.SetStyles(QString(64, QLatin1Char(' ')), false);
    EXPECT_FALSE(query.FiltersStyles()) << "all blanks filter nothing";
    // A style is marked by a letter at its position, so this filter names positions 2 and 9.
    QString styles(64, QLatin1Char(' '));
    styles[2] = QLatin1Char('y');
    styles[9] = QLatin1Char('Y');
    // In the plain sense both positions must be marked: "  Y" is too short to reach position 9 and
    // fails. In the "not" sense neither may be marked: "YY YYYYYY YY" is blank at exactly 2 and 9
    // and passes, while a mark at either one fails. An item without stored styles fails in both
    // senses.
    struct Case {
        bool notStyles;
        QString stored;
        bool passes;
    } cases[] = {
        {false, QString(), false},
        {false, QStringLiteral("  Y      Y"), true},
        {false, QStringLiteral("YYYYYYYYYYYY"), true},
        {false, QStringLiteral("  Y"), false},
        {false, QStringLiteral("  y      y"), true},
        {true, QString(), false},
        {true, QStringLiteral("YY YYYYYY YY"), true},
        {true, QStringLiteral("  Y"), false},
        {true, QStringLiteral("         Y"), false},
    };
    for (const Case& c : cases) {
        // Each call replaces the previous styles and sense, so the cases do not affect one
        // another.
        query.SetStyles(styles, c.notStyles);
        EXPECT_EQ(query.Styles()[2], QLatin1Char('Y')) << "kept in capitals";
        EXPECT_EQ(query.StylesPass(c.stored), c.passes) << c.notStyles << " '" << c.stored.toStdString() << "'";
    }
}

} // namespace
