#pragma once
// A search over the songs or the links of the open database, as the search dialogs build it and
// the results window runs it: the kind, the conditions, the order, the date column to show and
// the two filters the results window applies row by row (styles, missing audio).
//
// Conditions are built only from the fields of one fixed list and a few fixed forms; every value,
// typed text included, is bound to the statement, never written into its text. A condition can
// be added after the search is built (the results tree's narrowing, the lookup table editor), and
// the statement of a search with one more condition is (search) AND (condition).

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <vector>

// The name of the SQL function that gives a memo's plain text (its RTF read through the program's
// reader; text that is not RTF as it stands). The database layer registers it on every
// connection it opens; note conditions match against it.
inline constexpr const char* kPlainTextFunction = "PlainText";

enum class SearchKind { Songs, Links };

// The fields a condition may test. Each belongs to the songs, the links or both; ItemTitle is the
// link's own title or, for songs, the title of the song's SongTitles row.
enum class SearchField {
    ItemNumber,
    TitleNumber,   // songs
    ArtistNumber1, // songs
    ArtistNumber2, // songs
    ArtistNumber3, // songs
    ItemTitle,
    Category,
    Type,
    Gender,
    Media,
    MediaItemNumber,
    MediaTrackNumber,
    HDReference,
    Year,
    Notes,              // songs (RTF memo: text conditions match its plain text)
    LinkNotes,          // links (RTF memo)
    WebNotes,           // RTF memo
    IsSweeper,          // links
    SeparationOverride, // songs
    CollectionNumber,
    Styles,
    ProductTitle, // links
    MusicTitle,
    Performer,
    RecordingNumber,
    RecordLabel,
    Composer,
    Publisher,
    Promoter,
    Characteristic1,
    Characteristic2,
    Characteristic3,
    Characteristic4,
    Characteristic5,
    HourRestrictions1,
    HourRestrictions2,
    HourRestrictions3,
    HourRestrictions4,
    HourRestrictions5,
    HourRestrictions6,
    HourRestrictions7,
    LastEditedDate,
    OriginallyAddedDate,
};

// The column's name in its table ("Notes", "HourRestrictions3").
QString SearchFieldName(SearchField field);
// Whether the kind's table (with the song titles joined, for songs) holds the field.
bool SearchFieldFits(SearchField field, SearchKind kind);
// The n-th of a numbered run: CharacteristicField(1..5), HourRestrictionsField(1..7),
// ArtistNumberField(1..3). Outside the run: the first.
SearchField CharacteristicField(int n);
SearchField HourRestrictionsField(int n);
SearchField ArtistNumberField(int n);

// A typed search text as a LIKE pattern (with the escape character '\') that matches every value
// holding it: "*" stands for any run of characters and "?" for one, as the user types them;
// every other character ("%", "_", "[", "#", quotes, the escape itself) is itself.
QString ContainsPattern(const QString& typed);
// The same without the surrounding "any run": the whole value must match.
QString TypedPatternToLike(const QString& typed);

// One condition: a test of one field, or several conditions joined by AND or OR. A
// default-made condition is empty: it tests nothing, and joins and searches pass over it.
class SearchCondition {
public:
    enum class Test {
        Equal,
        NotEqual,
        Greater,
        GreaterOrEqual,
        Less,
        LessOrEqual,
        Like,       // the value is a LIKE pattern with the escape '\' (see ContainsPattern)
        In,         // one of the values; no values: no row
        EmptyText,  // "" or Null
        ZeroOrNull, // 0 or Null
    };

    SearchCondition() = default;

    static SearchCondition Compare(SearchField field, Test test, const QVariant& value);
    static SearchCondition Equal(SearchField field, const QVariant& value);
    // Field LIKE the pattern of the typed text (ContainsPattern).
    static SearchCondition Contains(SearchField field, const QString& typed);
    static SearchCondition In(SearchField field, const QVariantList& values);
    static SearchCondition EmptyText(SearchField field);
    static SearchCondition ZeroOrNull(SearchField field);
    // Joins; empty conditions among them are passed over, one left is itself, none is empty.
    static SearchCondition All(const std::vector<SearchCondition>& conditions);
    static SearchCondition Any(const std::vector<SearchCondition>& conditions);

    bool IsEmpty() const { return m_node == nullptr; }
    // Whether every field it tests belongs to the kind's table.
    bool Fits(SearchKind kind) const;

    // The SQL of the condition for the kind (fields named with their table) and its values, in
    // the order of the statement's parameters. Raises 3265 for a field the kind lacks.
    void Render(SearchKind kind, QString& sql, QVariantList& values) const;

    struct Node;

private:
    static SearchCondition Group(const std::vector<SearchCondition>& conditions, bool all);
    explicit SearchCondition(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    std::shared_ptr<const Node> m_node;
};

// A statement ready to run: its SQL text (SQLite's dialect) and the values of its parameters.
struct BoundStatement {
    QString Sql;
    QVariantList Values;
};

class SearchQuery {
public:
    enum class Order {
        None,   // as the database gives the rows
        Number, // by item number
        Title,  // by title (songs: the SongTitles title), then by number
    };
    enum class DateColumn { None, LastEdited, Added };

    explicit SearchQuery(SearchKind kind = SearchKind::Songs);

    SearchKind Kind() const { return m_kind; }
    bool IsLink() const { return m_kind == SearchKind::Links; }

    // Appends a condition; every condition must hold. An empty one changes nothing. Returns false,
    // adding nothing, when it tests a field the kind's table lacks.
    bool AddCondition(const SearchCondition& condition);
    const std::vector<SearchCondition>& Conditions() const { return m_conditions; }
    // All of the conditions (empty when there are none: every item).
    SearchCondition Where() const { return SearchCondition::All(m_conditions); }

    Order GetOrder() const { return m_order; }
    void SetOrder(Order order) { m_order = order; }
    DateColumn GetDateColumn() const { return m_dateColumn; }
    void SetDateColumn(DateColumn column) { m_dateColumn = column; }

    // The style filter: empty, or 64 characters with "Y" (any case) at the position of each
    // style (position 1 = style 1). With NotStyles the listed items have none of them, else all.
    const QString& Styles() const { return m_styles; }
    void SetStyles(const QString& styles, bool notStyles);
    bool NotStyles() const { return m_notStyles; }
    // Whether the styles filter leaves anything out (a "Y" in Styles).
    bool FiltersStyles() const;
    // Whether an item with the stored styles text passes the filter.
    bool StylesPass(const QString& stored) const;

    // Only items whose audio is missing from the playout system (applied when the primary
    // playout system can read audio).
    bool MissingAudio() const { return m_missingAudio; }
    void SetMissingAudio(bool on) { m_missingAudio = on; }

    // The statement that lists the items: every column of the kind's table (songs joined with
    // their titles, a song without a title row kept), the rows that meet every condition and the
    // additional one, in the order. Raises 3265 when the additional condition tests a field the kind lacks.
    BoundStatement Statement(const SearchCondition& additional = SearchCondition()) const;

private:
    SearchKind m_kind;
    std::vector<SearchCondition> m_conditions;
    Order m_order = Order::Title;
    DateColumn m_dateColumn = DateColumn::None;
    QString m_styles;
    bool m_notStyles = false;
    bool m_missingAudio = false;
};
