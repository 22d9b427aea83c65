/*
 * Builds the SQL text and bound values of a song or link search from a tree of conditions. The
 * factory methods make immutable nodes that copies share; SearchQuery collects them, and Statement
 * joins them and has Render walk the tree. Render appends each placeholder and its value together,
 * so the two stay in the same order. Field names come only from the kFields table, which also
 * tells which kind owns a field and whether it holds rich text. The styles filter stays out of the
 * SQL and is tested per row by StylesPass.
 */
#include "app/common/SearchQuery.h"

#include "platform/vbrt/Err.h"

#include <array>

namespace {

// Bit flags: OnBoth is OnSongs | OnLinks, so a single AND with the kind's bit tells whether a
// field fits.
enum Owner : unsigned { OnSongs = 1, OnLinks = 2, OnBoth = 3 };

struct FieldInfo {
    SearchField field;
    // Written into the SQL text as it stands, so it must be the exact column name.
    const char* name;
    unsigned owner;
    // True for memos whose stored text holds markup; Like then matches the output of
    // kPlainTextFunction instead of the raw column.
    bool richText;
};

// The one list of fields a condition may name.
constexpr std::array<FieldInfo, 43> kFields{{
    {SearchField::ItemNumber, "ItemNumber", OnBoth, false},
    {SearchField::TitleNumber, "TitleNumber", OnSongs, false},
    {SearchField::ArtistNumber1, "ArtistNumber1", OnSongs, false},
    {SearchField::ArtistNumber2, "ArtistNumber2", OnSongs, false},
    {SearchField::ArtistNumber3, "ArtistNumber3", OnSongs, false},
    {SearchField::ItemTitle, "ItemTitle", OnBoth, false},
    {SearchField::Category, "Category", OnBoth, false},
    {SearchField::Type, "Type", OnBoth, false},
    {SearchField::Gender, "Gender", OnBoth, false},
    {SearchField::Media, "Media", OnBoth, false},
    {SearchField::MediaItemNumber, "MediaItemNumber", OnBoth, false},
    {SearchField::MediaTrackNumber, "MediaTrackNumber", OnBoth, false},
    {SearchField::HDReference, "HDReference", OnBoth, false},
    {SearchField::Year, "Year", OnBoth, false},
    {SearchField::Notes, "Notes", OnSongs, true},
    {SearchField::LinkNotes, "LinkNotes", OnLinks, true},
    {SearchField::WebNotes, "WebNotes", OnBoth, true},
    {SearchField::IsSweeper, "IsSweeper", OnLinks, false},
    {SearchField::SeparationOverride, "SeparationOverride", OnSongs, false},
    {SearchField::CollectionNumber, "CollectionNumber", OnBoth, false},
    {SearchField::Styles, "Styles", OnBoth, false},
    {SearchField::ProductTitle, "ProductTitle", OnLinks, false},
    {SearchField::MusicTitle, "MusicTitle", OnBoth, false},
    {SearchField::Performer, "Performer", OnBoth, false},
    {SearchField::RecordingNumber, "RecordingNumber", OnBoth, false},
    {SearchField::RecordLabel, "RecordLabel", OnBoth, false},
    {SearchField::Composer, "Composer", OnBoth, false},
    {SearchField::Publisher, "Publisher", OnBoth, false},
    {SearchField::Promoter, "Promoter", OnBoth, false},
    {SearchField::Characteristic1, "Characteristic1", OnBoth, false},
    {SearchField::Characteristic2, "Characteristic2", OnBoth, false},
    {SearchField::Characteristic3, "Characteristic3", OnBoth, false},
    {SearchField::Characteristic4, "Characteristic4", OnBoth, false},
    {SearchField::Characteristic5, "Characteristic5", OnBoth, false},
    {SearchField::HourRestrictions1, "HourRestrictions1", OnBoth, false},
    {SearchField::HourRestrictions2, "HourRestrictions2", OnBoth, false},
    {SearchField::HourRestrictions3, "HourRestrictions3", OnBoth, false},
    {SearchField::HourRestrictions4, "HourRestrictions4", OnBoth, false},
    {SearchField::HourRestrictions5, "HourRestrictions5", OnBoth, false},
    {SearchField::HourRestrictions6, "HourRestrictions6", OnBoth, false},
    {SearchField::HourRestrictions7, "HourRestrictions7", OnBoth, false},
    {SearchField::LastEditedDate, "LastEditedDate", OnBoth, false},
    {SearchField::OriginallyAddedDate, "OriginallyAddedDate", OnBoth, false},
}};

// Searches by the field value, so the table's order doesn't matter. A SearchField missing from
// kFields would silently be treated as ItemNumber, so a new enumerator needs its row here.
const FieldInfo& info(SearchField field)
{
    for (const FieldInfo& f : kFields)
        if (f.field == field)
            return f;
    return kFields[0];
}

unsigned ownerBit(SearchKind kind)
{
    return kind == SearchKind::Songs ? OnSongs : OnLinks;
}

// The column as the statement names it.
QString qualified(SearchField field, SearchKind kind)
{
    const FieldInfo& f = info(field);
    // Songs hold only a TitleNumber; the title text comes from the SongTitles table that Statement
    // joins, so this column works only in a statement with that join.
    if (kind == SearchKind::Songs && field == SearchField::ItemTitle)
        return QStringLiteral("SongTitles.ItemTitle");
    return (kind == SearchKind::Songs ? QStringLiteral("Songs.") : QStringLiteral("Links.")) + QLatin1String(f.name);
}

} // namespace

// A Leaf uses field, test and values; All and Any use only children. Nodes are reached through
// pointers to const once built, which lets many conditions share one without copying the tree.
struct SearchCondition::Node {
    enum class Kind { Leaf, All, Any } kind = Kind::Leaf;
    SearchField field = SearchField::ItemNumber;
    Test test = Test::Equal;
    // Empty for EmptyText and ZeroOrNull, any number for In, exactly one for the other tests.
    QVariantList values;
    std::vector<SearchCondition> children;
};

QString SearchFieldName(SearchField field)
{
    return QLatin1String(info(field).name);
}

bool SearchFieldFits(SearchField field, SearchKind kind)
{
    return (info(field).owner & ownerBit(kind)) != 0;
}

SearchField CharacteristicField(int n)
{
    static constexpr SearchField run[] = {SearchField::Characteristic1, SearchField::Characteristic2,
                                          SearchField::Characteristic3, SearchField::Characteristic4,
                                          SearchField::Characteristic5};
    // Numbers count from 1, so 3 reads run[2]; anything outside 1 to 5 falls back to the first
    // field instead of reading past the array.
    return (n >= 1 && n <= 5) ? run[n - 1] : run[0];
}

SearchField HourRestrictionsField(int n)
{
    static constexpr SearchField run[] = {SearchField::HourRestrictions1, SearchField::HourRestrictions2,
                                          SearchField::HourRestrictions3, SearchField::HourRestrictions4,
                                          SearchField::HourRestrictions5, SearchField::HourRestrictions6,
                                          SearchField::HourRestrictions7};
    return (n >= 1 && n <= 7) ? run[n - 1] : run[0];
}

SearchField ArtistNumberField(int n)
{
    static constexpr SearchField run[] = {SearchField::ArtistNumber1, SearchField::ArtistNumber2,
                                          SearchField::ArtistNumber3};
    return (n >= 1 && n <= 3) ? run[n - 1] : run[0];
}

// Works character by character, so an added escape is never itself escaped again. Typed 50%*
// becomes 50\%%: a literal percent sign, then any run of characters.
QString TypedPatternToLike(const QString& typed)
{
    QString out;
    out.reserve(typed.size() + 4);
    for (const QChar c : typed) {
        if (c == QLatin1Char('*')) {
            out += QLatin1Char('%');
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('_');
        } else {
            // These three have a meaning of their own in a LIKE pattern with this escape, so each
            // gets a backslash to stand for itself. The ESCAPE clause in Render must name the same
            // character.
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

// Empty typed text gives "%%", which matches any text, even an empty one, but not Null.
QString ContainsPattern(const QString& typed)
{
    return QLatin1Char('%') + TypedPatternToLike(typed) + QLatin1Char('%');
}

// All the leaf factories end here, so the rule of how many values a test carries is kept in one
// place.
SearchCondition SearchCondition::Compare(SearchField field, Test test, const QVariant& value)
{
    auto node = std::make_shared<Node>();
    node->field = field;
    node->test = test;
    if (test != Test::EmptyText && test != Test::ZeroOrNull) {
        // In expects a list inside the variant; a plain number turns into an empty list, which
        // Render writes as a condition no row meets.
        if (test == Test::In)
            node->values = value.toList();
        else
            node->values = {value};
    }
    return SearchCondition(std::move(node));
}

SearchCondition SearchCondition::Equal(SearchField field, const QVariant& value)
{
    return Compare(field, Test::Equal, value);
}

SearchCondition SearchCondition::Contains(SearchField field, const QString& typed)
{
    return Compare(field, Test::Like, ContainsPattern(typed));
}

SearchCondition SearchCondition::In(SearchField field, const QVariantList& values)
{
    return Compare(field, Test::In, QVariant(values));
}

SearchCondition SearchCondition::EmptyText(SearchField field)
{
    return Compare(field, Test::EmptyText, QVariant());
}

SearchCondition SearchCondition::ZeroOrNull(SearchField field)
{
    return Compare(field, Test::ZeroOrNull, QVariant());
}

// Empty conditions are dropped first, so a group node has at least two children and Render never
// writes an empty pair of brackets.
SearchCondition SearchCondition::Group(const std::vector<SearchCondition>& conditions, bool all)
{
    std::vector<SearchCondition> kept;
    for (const SearchCondition& c : conditions)
        if (!c.IsEmpty())
            kept.push_back(c);
    if (kept.empty())
        return SearchCondition();
    // A single survivor is returned as it is, since AND and OR mean the same for one condition.
    if (kept.size() == 1)
        return kept.front();
    auto node = std::make_shared<Node>();
    node->kind = all ? Node::Kind::All : Node::Kind::Any;
    node->children = std::move(kept);
    return SearchCondition(std::move(node));
}

SearchCondition SearchCondition::All(const std::vector<SearchCondition>& conditions)
{
    return Group(conditions, true);
}

SearchCondition SearchCondition::Any(const std::vector<SearchCondition>& conditions)
{
    return Group(conditions, false);
}

// Under Any, too, each child must fit: one column the table lacks would spoil the whole statement,
// not just its own branch. An empty condition tests nothing and fits both kinds.
bool SearchCondition::Fits(SearchKind kind) const
{
    if (!m_node)
        return true;
    if (m_node->kind == Node::Kind::Leaf)
        return SearchFieldFits(m_node->field, kind);
    for (const SearchCondition& c : m_node->children)
        if (!c.Fits(kind))
            return false;
    return true;
}

// Appends to both outputs and clears neither, so a caller can put its own text in front, as
// Statement does. The outermost condition gets no brackets; a caller that adds more terms after it
// must bracket it, because some leaves contain an OR.
void SearchCondition::Render(SearchKind kind, QString& sql, QVariantList& values) const
{
    if (!m_node)
        return;
    const Node& n = *m_node;
    if (n.kind != Node::Kind::Leaf) {
        const QString joiner = n.kind == Node::Kind::All ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        bool first = true;
        for (const SearchCondition& c : n.children) {
            if (!first)
                sql += joiner;
            first = false;
            // Brackets keep a child's own OR from mixing with the joiner. Any of Year = 1999 and
            // an empty Category gives (Songs.Year = ?) OR (Songs.Category = '' OR Songs.Category
            // IS NULL).
            sql += QLatin1Char('(');
            c.Render(kind, sql, values);
            sql += QLatin1Char(')');
        }
        return;
    }
    // Checked before this leaf adds anything, but text and values from earlier siblings are
    // already in the outputs when the error is raised.
    if (!SearchFieldFits(n.field, kind))
        vbrt::Raise(3265, QStringLiteral("The field %1 is not one of the %2")
                              .arg(SearchFieldName(n.field),
                                   kind == SearchKind::Songs ? QStringLiteral("songs'") : QStringLiteral("links'")));
    const QString column = qualified(n.field, kind);
    switch (n.test) {
    case Test::Equal:
    case Test::NotEqual:
    case Test::Greater:
    case Test::GreaterOrEqual:
    case Test::Less:
    case Test::LessOrEqual: {
        // Indexed by the test's own number, so the order must match the first six enumerators of
        // Test: NotEqual is 1 and takes " <> ?".
        static const char* const ops[] = {" = ?", " <> ?", " > ?", " >= ?", " < ?", " <= ?"};
        sql += column + QLatin1String(ops[static_cast<int>(n.test)]);
        values << n.values.value(0);
        break;
    }
    case Test::Like:
        if (info(n.field).richText)
            sql += QLatin1String(kPlainTextFunction) + QLatin1Char('(') + column + QLatin1Char(')');
        else
            sql += column;
        sql += QStringLiteral(" LIKE ? ESCAPE '\\'");
        values << n.values.value(0);
        break;
    case Test::In:
        // SQL's 0 is false, so an empty list selects no row and binds no value.
        if (n.values.isEmpty()) {
            sql += QStringLiteral("0");
            break;
        }
        sql += column + QStringLiteral(" IN (");
        for (qsizetype i = 0; i < n.values.size(); ++i) {
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
            values << n.values[i];
        }
        sql += QLatin1Char(')');
        break;
    case Test::EmptyText:
        // Both halves are needed, because comparing Null with '' gives Null, not true, and would
        // miss the row.
        sql += column + QStringLiteral(" = '' OR ") + column + QStringLiteral(" IS NULL");
        break;
    case Test::ZeroOrNull:
        sql += column + QStringLiteral(" = 0 OR ") + column + QStringLiteral(" IS NULL");
        break;
    }
}

SearchQuery::SearchQuery(SearchKind kind) : m_kind(kind)
{
}

// Refusing unfit conditions here keeps every stored one renderable for m_kind, so only the
// additional condition of Statement can still raise the field error.
bool SearchQuery::AddCondition(const SearchCondition& condition)
{
    if (!condition.Fits(m_kind))
        return false;
    if (!condition.IsEmpty())
        m_conditions.push_back(condition);
    return true;
}

// Kept in upper case so that later checks look only for 'Y'.
void SearchQuery::SetStyles(const QString& styles, bool notStyles)
{
    m_styles = styles.toUpper();
    m_notStyles = notStyles;
}

bool SearchQuery::FiltersStyles() const
{
    return m_styles.contains(QLatin1Char('Y'));
}

// Compares by position: filter "YNY" looks at positions 0 and 2 only. Stored "YNN" fails without
// NotStyles at position 2, and with NotStyles at position 0.
bool SearchQuery::StylesPass(const QString& stored) const
{
    if (!FiltersStyles())
        return true;
    if (stored.isEmpty())
        return false;
    for (qsizetype i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i] != QLatin1Char('Y'))
            continue;
        // Stored text shorter than the filter counts as not having the styles past its end.
        const bool has = i < stored.size() && stored[i].toUpper() == QLatin1Char('Y');
        // One test serves both modes: a missing style fails when all are wanted, a present one
        // when none are.
        if (has == m_notStyles)
            return false;
    }
    return true;
}

// The select text ends in WHERE, so some condition must always follow it before the order is
// added.
BoundStatement SearchQuery::Statement(const SearchCondition& additional) const
{
    BoundStatement out;
    const bool songs = m_kind == SearchKind::Songs;
    out.Sql = songs ? QStringLiteral("SELECT Songs.* FROM Songs LEFT JOIN SongTitles ON Songs.TitleNumber = "
                                     "SongTitles.TitleNumber WHERE ")
                    : QStringLiteral("SELECT Links.* FROM Links WHERE ");
    // Joining through All brackets each side, so an OR in the additional condition can't widen the
    // search: two stored conditions a and b with c give ((a) AND (b)) AND (c).
    const SearchCondition where = SearchCondition::All({Where(), additional});
    // With nothing to test, a simple condition on the item number completes the WHERE; rows
    // numbered 0 or below are left out.
    if (where.IsEmpty())
        out.Sql += qualified(SearchField::ItemNumber, m_kind) + QStringLiteral(" > 0");
    else
        where.Render(m_kind, out.Sql, out.Values);
    switch (m_order) {
    case Order::None:
        break;
    case Order::Number:
        out.Sql += QStringLiteral(" ORDER BY ") + qualified(SearchField::ItemNumber, m_kind);
        break;
    case Order::Title:
        // The item number as second key gives rows with equal titles a fixed order from one run to
        // the next.
        out.Sql += QStringLiteral(" ORDER BY ") + qualified(SearchField::ItemTitle, m_kind) + QStringLiteral(", ") +
                   qualified(SearchField::ItemNumber, m_kind);
        break;
    }
    return out;
}
