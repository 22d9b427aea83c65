#include "SVDatabaseTestSupport.h"

#include "app/common/ProgramState.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

using namespace svtest;

namespace {

class PlayoutSystemsTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        prototype = std::make_shared<TestPlayoutSystem>();
        ASSERT_TRUE(State().PlayoutSystemTypes.Add(prototype->ShortName(), prototype));
        path = MakeStation(3.21f);
        ASSERT_EQ(db.OpenSVDatabase(path, false), 0);
    }
    void TearDown() override
    {
        db.CloseSVDatabase();
        StationTest::TearDown();
    }
    std::shared_ptr<TestPlayoutSystem> prototype;
    QString path;
    clsSVDatabase db;
};

TEST_F(PlayoutSystemsTest, StoredSystemsComeBackAsFilledCopiesOfTheirPrototype)
{
    EXPECT_TRUE(db.PlayoutSystems().empty());
    EXPECT_FALSE(db.AddPlayoutSystem(nullptr));

    std::shared_ptr<iPlayoutSystem> system = prototype->EmptyCopy();
    system->SetLogSettings("Path=\"/srv/logs\"");
    system->SetLogAdvancedSettings("la");
    system->SetPlayLogSettings("pl");
    system->SetPlayLogAdvancedSettings("pla");
    system->SetAudioSettings("au");
    system->SetAudioAdvancedSettings("aua");
    ASSERT_TRUE(db.AddPlayoutSystem(system));
    const int32_t reference = system->Reference();
    EXPECT_GT(reference, 0);

    // Storing it again updates the same row.
    system->SetAudioSettings("changed");
    ASSERT_TRUE(db.AddPlayoutSystem(system));
    EXPECT_EQ(system->Reference(), reference);
    EXPECT_EQ(dbtest::RowCount(*db.SVDatabase, "PlayoutSystems"), 1);

    const std::shared_ptr<iPlayoutSystem> copy = db.PlayoutSystem(reference);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), system.get());
    EXPECT_NE(copy.get(), prototype.get());
    auto* test = dynamic_cast<TestPlayoutSystem*>(copy.get());
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->AdapterClass(), prototype->AdapterClass()) << "a copy of the registered adapter";
    EXPECT_EQ(copy->Reference(), reference);
    EXPECT_EQ(copy->LogSettings(), "Path=\"/srv/logs\"");
    EXPECT_EQ(copy->LogAdvancedSettings(), "la");
    EXPECT_EQ(copy->PlayLogSettings(), "pl");
    EXPECT_EQ(copy->PlayLogAdvancedSettings(), "pla");
    EXPECT_EQ(copy->AudioSettings(), "changed");
    EXPECT_EQ(copy->AudioAdvancedSettings(), "aua");
    EXPECT_EQ(prototype->Reference(), 0) << "the prototype is never changed";
    EXPECT_EQ(db.PlayoutSystem(reference + 100), nullptr);
}

TEST_F(PlayoutSystemsTest, ReferenceOfADeletedRowMakesANewRow)
{
    std::shared_ptr<iPlayoutSystem> system = prototype->EmptyCopy();
    ASSERT_TRUE(db.AddPlayoutSystem(system));
    const int32_t first = system->Reference();
    db.SVDatabase->Execute("DELETE FROM PlayoutSystems");
    ASSERT_TRUE(db.AddPlayoutSystem(system));
    EXPECT_GT(system->Reference(), first) << "numbers are never reused";
    EXPECT_NE(db.PlayoutSystem(system->Reference()), nullptr);
}

TEST_F(PlayoutSystemsTest, NullSettingsKeepTheAdaptersDefaultAndUnknownAdaptersAreLeftOut)
{
    db.SVDatabase->Execute(
        "INSERT INTO PlayoutSystems (ItemNumber, PlayoutSystem, LogSettings, AudioSettings) VALUES "
        "(1, 'Test', NULL, 'a'), (2, 'Vanished', 'x', 'y'), (3, 'TEST', 'third', NULL), (4, NULL, 'z', 'z')");
    EXPECT_EQ(db.PlayoutSystem(2), nullptr);
    EXPECT_EQ(db.PlayoutSystem(4), nullptr);
    const std::vector<std::shared_ptr<iPlayoutSystem>> systems = db.PlayoutSystems();
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0]->Reference(), 1);
    EXPECT_EQ(systems[0]->LogSettings(), prototype->AdapterClass()->DefaultLogSettings);
    EXPECT_EQ(systems[0]->AudioSettings(), "a");
    EXPECT_EQ(systems[1]->Reference(), 3);
    EXPECT_EQ(systems[1]->LogSettings(), "third");
}

// What a send serves: the rows that make a system. A row of a kind the program does not know, or
// naming none, is left out with its reason.
TEST_F(PlayoutSystemsTest, ASendServesTheRowsReadWholeAndNamesThoseLeftOut)
{
    const clsSVDatabase::ConfiguredPlayoutSystems none = db.ReadPlayoutSystems();
    EXPECT_TRUE(none.Systems.empty());
    EXPECT_TRUE(none.LeftOut.empty());

    db.SVDatabase->Execute("INSERT INTO PlayoutSystems (ItemNumber, PlayoutSystem, LogSettings, AudioSettings) VALUES "
                           "(1, 'Test', 'first', NULL), (2, 'Vanished', 'x', 'y'), (4, NULL, 'z', 'z')");
    clsSVDatabase::ConfiguredPlayoutSystems read = db.ReadPlayoutSystems();
    ASSERT_EQ(read.Systems.size(), 1u);
    EXPECT_EQ(read.Systems[0]->Reference(), 1);
    EXPECT_EQ(read.Systems[0]->AudioSettings(), prototype->AdapterClass()->DefaultAudioSettings)
        << "Null is no failure";
    ASSERT_EQ(read.LeftOut.size(), 2u);
    EXPECT_EQ(read.LeftOut[0].Reference, 2);
    EXPECT_EQ(read.LeftOut[0].Type, "Vanished");
    EXPECT_EQ(read.LeftOut[0].Reason, "the program has no playout system of that kind");
    EXPECT_EQ(read.LeftOut[1].Reference, 4);
    EXPECT_EQ(read.LeftOut[1].Type, "");
}

TEST_F(PlayoutSystemsTest, FailedSaveIsReportedAndGivesNoReference)
{
    db.SVDatabase->Execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON PlayoutSystems BEGIN SELECT RAISE(ABORT, 'refused'); END");
    std::shared_ptr<iPlayoutSystem> system = prototype->EmptyCopy();
    EXPECT_FALSE(db.AddPlayoutSystem(system));
    EXPECT_EQ(system->Reference(), 0);
    const QStringList boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(dbtest::ReportLead("adding the Playout System to the Database")));
}

} // namespace
