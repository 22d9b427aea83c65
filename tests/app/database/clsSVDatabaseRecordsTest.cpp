#include "SVDatabaseTestSupport.h"

#include "platform/vbrt/Err.h"

#include <random>

using namespace svtest;
using dbtest::ErrorOf;

namespace {

template <typename Record> Record patterned(uint32_t seed)
{
    Record r;
    std::mt19937 random(seed);
    for (auto& b : r.Bytes)
        b = static_cast<uint8_t>(random() % 255 + 1); // never 0, so a lost byte shows
    return r;
}

template <typename Record>
void checkConverters(QVariant (*toBytes)(const Record&), Record (*fromBytes)(const QVariant&))
{
    SCOPED_TRACE(Record::Size);
    const Record record = patterned<Record>(Record::Size);
    const QByteArray image = toBytes(record).toByteArray();
    ASSERT_EQ(image.size(), Record::Size + 1);
    EXPECT_EQ(image.back(), '\0');
    EXPECT_TRUE(fromBytes(image) == record) << "the stored image comes back whole";

    // An image of exactly N bytes keeps N - 1, a shorter one fills the start, a longer one N.
    const Record n = fromBytes(image.left(Record::Size));
    EXPECT_EQ(n.Bytes[Record::Size - 1], 0);
    EXPECT_EQ(n.Bytes[Record::Size - 2], record.Bytes[Record::Size - 2]);
    const Record shorter = fromBytes(image.left(20));
    for (int i = 0; i < Record::Size; ++i)
        ASSERT_EQ(shorter.Bytes[static_cast<size_t>(i)], i < 19 ? record.Bytes[static_cast<size_t>(i)] : 0) << i;
    const Record longer = fromBytes(image + QByteArray(40, '\x7f'));
    EXPECT_TRUE(longer == record);

    for (const QVariant& nothing : {QVariant(), QVariant(QByteArray()), QVariant(QByteArray(1, 'x'))})
        EXPECT_TRUE(fromBytes(nothing) == Record()) << "all zero";
    EXPECT_EQ(ErrorOf([&] { fromBytes(QVariant(QStringLiteral("text"))); }), vbrt::errTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { fromBytes(QVariant(42)); }), vbrt::errTypeMismatch);
}

TEST(RecordImages, EveryKindRoundTripsAndReadsShortAndLongImages)
{
    checkConverters<ClockEntry>(&clsSVDatabase::ClockEntryToBytes, &clsSVDatabase::BytesToClockEntry);
    checkConverters<ShowRulesSet>(&clsSVDatabase::ShowRuleToBytes, &clsSVDatabase::BytesToShowRule);
    checkConverters<StationRulesSet>(&clsSVDatabase::StationRuleToBytes, &clsSVDatabase::BytesToStationRule);
    checkConverters<CategoryRules>(&clsSVDatabase::CategoryRulesToBytes, &clsSVDatabase::BytesToCategoryRules);
    checkConverters<RuleProperties>(&clsSVDatabase::RulePropertiesToBytes, &clsSVDatabase::BytesToRuleProperties);
}

TEST(RecordImages, FieldsAreLittleEndianAtTheirOffsets)
{
    RuleProperties r;
    r.SetInt16At(0, 2012);
    r.SetInt32At(4, -2);
    r.SetSingleAt(8, 1.5f);
    r.SetInt32At(24, 459648);
    r.SetInt32At(50, 1); // no room: nothing written
    const QByteArray image = clsSVDatabase::RulePropertiesToBytes(r).toByteArray();
    EXPECT_EQ(image.left(16).toHex(), QByteArray("dc070000feffffff0000c03f00000000"));
    EXPECT_EQ(image.mid(24, 4).toHex(), QByteArray("80030700"));
    EXPECT_EQ(image.mid(48).toHex(), QByteArray("0000000000"));
    EXPECT_EQ(r.Int32At(50), 0);
    EXPECT_EQ(r.Int16At(-1), 0);
}

class RecordReadersTest : public StationTest {};

TEST_F(RecordReadersTest, ReadersTakeTheWholeStoredImage)
{
    const QString path = MakeStation(3.21f);
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    const StationRulesSet set = patterned<StationRulesSet>(7);
    const CategoryRules rules = patterned<CategoryRules>(8);
    db.tbStationRules->AddNew();
    db.tbStationRules->SetValue("Reference", "Default");
    clsSVDatabase::WriteStationRulesSet(*db.tbStationRules, set);
    clsSVDatabase::WriteCategoryRules(*db.tbStationRules, 64, rules);
    db.tbStationRules->Update();
    db.tbStationRules->MoveFirst();
    EXPECT_TRUE(clsSVDatabase::ReadStationRulesSet(*db.tbStationRules) == set);
    EXPECT_TRUE(clsSVDatabase::ReadCategoryRules(*db.tbStationRules, 64) == rules) << "the last byte too";
    EXPECT_TRUE(clsSVDatabase::ReadCategoryRules(*db.tbStationRules, 1) == CategoryRules()) << "Null field";
    EXPECT_EQ(ErrorOf([&] { clsSVDatabase::ReadCategoryRules(*db.tbStationRules, 65); }), vbrt::errSubscriptOutOfRange);

    const ClockEntry entry = patterned<ClockEntry>(9);
    db.tbClocks->AddNew();
    db.tbClocks->SetValue("Reference", "A");
    db.tbClocks->SetValue("EntryNumber", 1);
    clsSVDatabase::WriteClockEntry(*db.tbClocks, entry);
    db.tbClocks->Update();
    db.tbClocks->MoveFirst();
    EXPECT_TRUE(clsSVDatabase::ReadClockEntry(*db.tbClocks) == entry);
    db.CloseSVDatabase();
    EXPECT_EQ(Scalar(path, "SELECT length(EntryInformation) FROM Clocks").toInt(), 425);
}

TEST_F(RecordReadersTest, OldDatabasesLoseTheirShowRulesMediaButNoOtherByte)
{
    const QString path = MakeStation(3.1f);
    ShowRulesSet full = patterned<ShowRulesSet>(11);
    const QByteArray fullImage = clsSVDatabase::ShowRuleToBytes(full).toByteArray();
    const QByteArray shortImage = fullImage.left(800); // an older, shorter image
    Exec(path,
         "INSERT INTO ShowRules (Reference, Description, EntryInformation) VALUES ('A', 'Full', ?), "
         "('B', 'Short', ?), ('C', 'Empty', NULL)",
         {fullImage, shortImage});
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    db.CloseSVDatabase();

    auto stored = [&](const char* reference) {
        return clsSVDatabase::BytesToShowRule(
            Scalar(path, "SELECT EntryInformation FROM ShowRules WHERE Reference = ?", {reference}));
    };
    const ShowRulesSet fixed = stored("A");
    for (int i = 0; i < ShowRulesSet::Size; ++i) {
        const bool media = i >= 768 && i < 768 + 192;
        ASSERT_EQ(fixed.Bytes[static_cast<size_t>(i)], media ? 0 : full.Bytes[static_cast<size_t>(i)]) << i;
    }
    const ShowRulesSet fixedShort = stored("B");
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(fixedShort.Bytes[static_cast<size_t>(i)], full.Bytes[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(fixedShort.Int16At(790), 0);
    EXPECT_TRUE(Scalar(path, "SELECT EntryInformation FROM ShowRules WHERE Reference = 'C'").isNull());
    EXPECT_FLOAT_EQ(Scalar(path, "SELECT Version FROM Description").toFloat(), 3.21f);
}

TEST_F(RecordReadersTest, ShowRulesOfA32DatabaseAreLeftAlone)
{
    const QString path = MakeStation(3.2f);
    const QByteArray image = clsSVDatabase::ShowRuleToBytes(patterned<ShowRulesSet>(3)).toByteArray();
    Exec(path, "INSERT INTO ShowRules (Reference, EntryInformation) VALUES ('A', ?)", {image});
    clsSVDatabase db;
    ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    db.CloseSVDatabase();
    EXPECT_EQ(Scalar(path, "SELECT EntryInformation FROM ShowRules").toByteArray(), image);
}

} // namespace
