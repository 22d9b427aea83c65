// Table cursors checked against a plain model: rows sorted in memory by the index's rule
// (Null first on an ascending field, the whole order reversed on a descending one, texts
// case-blind, ties by the order of adding). Walks, every kind of Seek and the moves after it
// must agree with the model, across batch boundaries and with Nulls and descending fields.

#include "JetTestSupport.h"

#include "platform/jet/Values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace jet;

namespace {

// The id doubles as the order of adding, since rows are added with ids 1, 2, 3 and so on.
struct ModelRow {
    int id;
    QVariant a; // Long, may be Null
    QVariant b; // Text, may be Null
};

// The value comparison is the library's own, so the model checks ordering and navigation rather
// than giving a second opinion on how two single values compare.
int compareField(const QVariant& x, const QVariant& y, bool descending)
{
    const int c = detail::CompareValues(x, y);
    return descending ? -c : c;
}

// The parameter says whether the second index field, B, is descending; A is ascending in both
// runs.
class CursorModel : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(CursorModel, WalksSeeksAndMovesAgreeWithTheModel)
{
    const bool descending = GetParam();
    auto db = CreateDatabase(testsupport::TestPath("model.mdb"));
    Index index = MakeIndex("AB", {"A", "B"});
    index.Fields[1].Descending = descending;
    db->CreateTable(
        TableDef{"T", {MakeField("ID", dbLong), MakeField("A", dbLong), MakeField("B", dbText, 10)}, {index}});
    db->GetTableDef("T");

    // Fixed seeds give each parameter the same rows on every run, so a failure can be repeated.
    std::mt19937 random(descending ? 7 : 3);
    // With "ab" and "AB" equal, B has five distinct keys and A has six (Null and 0 to 4). That is
    // at most 30 combinations for 400 rows, so long runs of ties are certain.
    const QVariant texts[] = {QVariant(), QString("ab"), QString("AB"), QString("b"), QString("c"), QString("Ä")};
    QVector<ModelRow> model;
    {
        Transaction tx(*db);
        auto rs = db->OpenTable("T");
        for (int id = 1; id <= 400; ++id) {
            const QVariant a = random() % 6 == 0 ? QVariant() : QVariant(static_cast<int>(random() % 5));
            const QVariant b = texts[random() % 6];
            rs->AddNew();
            rs->SetValue("ID", id);
            rs->SetValue("A", a);
            rs->SetValue("B", b);
            rs->Update();
            model.push_back({id, a, b});
        }
        tx.Commit();
    }
    // The sort must be stable: rows with equal keys stay in rising id order, even when B is
    // descending.
    std::stable_sort(model.begin(), model.end(), [&](const ModelRow& x, const ModelRow& y) {
        if (const int c = compareField(x.a, y.a, false))
            return c < 0;
        return compareField(x.b, y.b, descending) < 0;
    });
    QList<int> expected;
    for (const ModelRow& r : model)
        expected << r.id;

    auto rs = db->OpenTable("T");
    rs->SetIndex("AB");
    QList<int> forward, backward;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        forward << rs->Value("ID").toInt();
    // Prepending turns the backward walk round, so both walks can be compared with the same list.
    for (rs->MoveLast(); !rs->IsBOF(); rs->MovePrevious())
        backward.prepend(rs->Value("ID").toInt());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);

    // Seeks with one or two key values, every comparison, keys in and out of the table.
    const QVariant numbers[] = {QVariant(), QVariant(0), QVariant(2), QVariant(4), QVariant(9), QVariant(-1)};
    // "bb" falls between stored texts, and "ä" can match the stored "Ä" only case-blind. Among the
    // numbers, 9 and -1 lie outside the stored 0 to 4.
    const QVariant keys[] = {QVariant(), QString("AB"), QString("b"), QString("bb"), QString("a"), QString("ä")};
    // A one-value key ties with every row sharing that A. The sign follows index order, not value
    // order: with B descending, row (2, "ab") counts as greater than key (2, "b").
    const auto prefixCompare = [&](const ModelRow& r, const QVariantList& key) {
        if (const int c = compareField(r.a, key[0], false))
            return c;
        return key.size() > 1 ? compareField(r.b, key[1], descending) : 0;
    };
    int checked = 0;
    for (const QVariant& a : numbers) {
        for (int width = 1; width <= 2; ++width) {
            for (const QVariant& b : keys) {
                const QVariantList key = width == 1 ? QVariantList{a} : QVariantList{a, b};
                for (const char* op : {"=", ">=", ">", "<=", "<"}) {
                    int want = -1;
                    const QString o(op);
                    for (int i = 0; i < model.size(); ++i) {
                        const int c = prefixCompare(model[i], key);
                        const bool ok = o == "="    ? c == 0
                                        : o == ">=" ? c >= 0
                                        : o == ">"  ? c > 0
                                        : o == "<=" ? c <= 0
                                                    : c < 0;
                        // "=", ">=" and ">" keep the first matching row, while "<=" and "<" keep
                        // overwriting and end on the last. If positions 10 to 14 equal the key,
                        // ">=" wants 10 and "<=" wants 14.
                        if (ok && (o.startsWith('<') || want < 0))
                            want = i;
                    }
                    rs->Seek(op, key);
                    const QString what =
                        QStringLiteral("%1 %2 %3").arg(op, a.toString(), width == 2 ? b.toString() : "-");
                    ASSERT_EQ(rs->NoMatch(), want < 0) << what.toStdString();
                    ++checked;
                    if (want < 0)
                        continue;
                    // Comparing ids rather than keys pins down the exact row within a run of ties.
                    ASSERT_EQ(rs->Value("ID").toInt(), model[want].id) << what.toStdString();
                    // The neighbours, from the row found.
                    if (want + 1 < model.size()) {
                        rs->MoveNext();
                        EXPECT_EQ(rs->Value("ID").toInt(), model[want + 1].id) << what.toStdString() << " next";
                        // Steps back to the found row, because the check of the previous neighbour
                        // starts from there.
                        rs->MovePrevious();
                    }
                    if (want > 0) {
                        rs->MovePrevious();
                        EXPECT_EQ(rs->Value("ID").toInt(), model[want - 1].id) << what.toStdString() << " previous";
                    }
                }
            }
        }
    }
    // Guards against loops that silently skip cases. One-value keys ignore b, so each of those
    // seeks is repeated six times within the 360.
    EXPECT_EQ(checked, 6 * 2 * 6 * 5);
}

INSTANTIATE_TEST_SUITE_P(Jet, CursorModel, ::testing::Values(false, true), [](const auto& info) {
    return info.param ? std::string("DescendingSecondField") : std::string("Ascending");
});

TEST(CursorIgnoreNulls, AnIndexThatIgnoresNullsLeavesThoseRowsOut)
{
    auto db = CreateDatabase(testsupport::TestPath("nulls.mdb"));
    Index index = MakeIndex("Name", {"Name"});
    index.IgnoreNulls = true;
    db->CreateTable(TableDef{"T", {MakeField("Name", dbText, 10)}, {index}});
    db->Execute("INSERT INTO T(Name) VALUES ('b'), (NULL), ('a'), (NULL)");
    auto rs = db->OpenTable("T");
    // Counted before an index is chosen, so the two Null rows are included.
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->SetIndex("Name");
    QStringList names;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        names << rs->Value("Name").toString();
    // The rows went in as b, then a, so this order comes from the index. The extra parentheses
    // keep the macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(names, (QStringList{"a", "b"}));
}
