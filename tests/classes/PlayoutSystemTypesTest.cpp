/*
 * Checks how playout adapter classes become the program's collection of playout systems. The
 * classes are put in the program-wide state, registration turns each into a prototype object filed
 * under its short name, and callers look a prototype up and take an empty copy to work with. The
 * tests follow order, lookup, replacement, the errors raised for bad classes, and the release of
 * the objects on reset. They share that one state, so each test sets the adapter classes it needs
 * before registering.
 */
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "classes/PlayoutAdapterClass.h"
#include "classes/iPlayoutSystem.h"
#include "platform/vbrt/Err.h"
#include "tests/support/adapter/TestPlayoutSystem.h"

#include <gtest/gtest.h>

namespace {

class PlayoutSystemTypes : public ::testing::Test {
protected:
    // The human name is derived from the short name, so a found object can be traced to its class:
    // "Radiomation" gives "Radiomation Output".
    static std::shared_ptr<TestPlayoutSystemClass> Class(const QString& shortName)
    {
        auto adapterClass = std::make_shared<TestPlayoutSystemClass>();
        adapterClass->ShortName = shortName;
        adapterClass->HumanName = shortName + " Output";
        return adapterClass;
    }
};

// An adapter class of its own, registered through the generic maker.
class OtherAdapter : public iPlayoutSystem {
public:
    QString ShortName() const override { return QStringLiteral("Other"); }
    // Makes a new object on each call, which is what lets the maker test tell the copy from the
    // prototype.
    std::shared_ptr<iPlayoutSystem> EmptyCopy() const override { return std::make_shared<OtherAdapter>(); }
};

} // namespace

TEST_F(PlayoutSystemTypes, RegisteredInOrderAndFoundByShortName)
{
    RegisterTestPlayoutSystems({Class("Belvorav3"), Class("Dalet5"), Class("Radiomation")});
    const PlayoutSystemCollection& types = State().PlayoutSystemTypes;
    ASSERT_EQ(types.Count(), 3);
    EXPECT_EQ(types.Types()[0].ShortName, "Belvorav3");
    EXPECT_EQ(types.Types()[1].ShortName, "Dalet5");
    EXPECT_EQ(types.Types()[2].ShortName, "Radiomation");

    const std::shared_ptr<iPlayoutSystem> found = types.Item("Radiomation");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->HumanName(), "Radiomation Output");
    EXPECT_EQ(types.Item("Dalet5")->ShortName(), "Dalet5");
    // Keys are matched as the stored column is: ignoring case.
    EXPECT_EQ(types.Item("RADIOMATION"), found);
    // A missing key, and the empty key, give no object.
    EXPECT_EQ(types.Item("Generic"), nullptr);
    EXPECT_EQ(types.Item(""), nullptr);
    // "Dalet" is only the start of the registered "Dalet5": a key must match in full.
    EXPECT_FALSE(types.Exists("Dalet"));
}

TEST_F(PlayoutSystemTypes, RegisteringAgainReplacesTheCollectionAndItsObjects)
{
    RegisterTestPlayoutSystems({Class("A"), Class("B")});
    // A weak pointer watches the prototype without keeping it alive. A shared pointer here would
    // stop it from ever expiring.
    std::weak_ptr<iPlayoutSystem> first = State().PlayoutSystemTypes.Item("A");
    ASSERT_FALSE(first.expired());
    // The adapter classes are still in the state from the call above, so registering again builds
    // the same two keys from scratch.
    Sonavel_FN::RegisterPlayoutSystems();
    // New prototypes: the previous ones were released.
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(State().PlayoutSystemTypes.Count(), 2);
    EXPECT_NE(State().PlayoutSystemTypes.Item("A"), nullptr);

    State().PlayoutSystemTypes.Clear();
    EXPECT_EQ(State().PlayoutSystemTypes.Count(), 0);
    EXPECT_EQ(State().PlayoutSystemTypes.Item("A"), nullptr);
}

TEST_F(PlayoutSystemTypes, AnyAdapterClassRegistersThroughTheMaker)
{
    // The classes go into the state directly, as OtherAdapter is not made from the settings object
    // that the helper takes.
    State().PlayoutAdapterClasses = {MakePlayoutAdapterClass<TestPlayoutSystem>(),
                                     MakePlayoutAdapterClass<OtherAdapter>()};
    EXPECT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    ASSERT_EQ(State().PlayoutSystemTypes.Count(), 2);
    EXPECT_EQ(State().PlayoutSystemTypes.Types()[0].ShortName, "Test");
    const auto other = State().PlayoutSystemTypes.Item("Other");
    ASSERT_NE(other, nullptr);
    const auto copy = other->EmptyCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, other);
    EXPECT_EQ(copy->ShortName(), "Other");
}

TEST_F(PlayoutSystemTypes, NoAdapterClassesGiveAnEmptyCollection)
{
    // One system is registered first, so the count of zero shows that an empty class list clears
    // the earlier collection. It is also a success, not an error.
    RegisterTestPlayoutSystems({Class("A")});
    State().PlayoutAdapterClasses.clear();
    EXPECT_TRUE(Sonavel_FN::RegisterPlayoutSystems());
    EXPECT_EQ(State().PlayoutSystemTypes.Count(), 0);
}

// Clashing or empty keys and a class that makes no object are start-up failures, raised.
TEST_F(PlayoutSystemTypes, BadAdapterClassesRaise)
{
    struct Case {
        const char* name;
        std::vector<PlayoutAdapterClass> classes;
        int32_t error;
    };
    // Keys clash ignoring case, so "A" and "a" count as the same key. A maker that returns a null
    // object and a default-constructed adapter class end in the same error number.
    const Case cases[] = {
        {"same key twice", {TestPlayoutAdapterClass(Class("A")), TestPlayoutAdapterClass(Class("a"))}, 457},
        {"empty key", {TestPlayoutAdapterClass(Class(""))}, 5},
        {"no object",
         {[] {
             return PlayoutSystemType{"X", nullptr};
         }},
         91},
        {"no class", {PlayoutAdapterClass()}, 91},
    };
    for (const Case& c : cases) {
        // Set directly and registered inside the try block, so that the error raised for this case
        // is the one caught.
        State().PlayoutAdapterClasses = c.classes;
        try {
            Sonavel_FN::RegisterPlayoutSystems();
            ADD_FAILURE() << c.name << ": nothing raised";
        } catch (const vbrt::VbError&) {
            EXPECT_EQ(vbrt::Err().Number, c.error) << c.name;
        }
        // The error object is shared, so it is cleared to keep one case's number from being read
        // in the next.
        vbrt::Err().Clear();
    }
}

TEST_F(PlayoutSystemTypes, TheCollectionRefusesBadEntries)
{
    // Tried on a collection of its own, outside the program state. Here a bad entry is refused by
    // returning false, and the count of 1 shows that the refusals added nothing.
    PlayoutSystemCollection types;
    EXPECT_TRUE(types.Add("A", std::make_shared<iPlayoutSystem>()));
    EXPECT_FALSE(types.Add("a", std::make_shared<iPlayoutSystem>()));
    EXPECT_FALSE(types.Add("", std::make_shared<iPlayoutSystem>()));
    EXPECT_FALSE(types.Add("B", nullptr));
    EXPECT_EQ(types.Count(), 1);
}

// The program-wide state holds the prototypes and the primary system; a reset releases them.
TEST_F(PlayoutSystemTypes, ResetReleasesThePlayoutObjects)
{
    RegisterTestPlayoutSystems({Class("A")});
    // The primary system is a copy, so it is a second object with its own lifetime: the reset has
    // to release both, and two weak pointers watch them separately.
    State().PrimaryPlayoutSystem = State().PlayoutSystemTypes.Item("A")->EmptyCopy();
    State().PrimaryLogFlags = lfCanRemove;
    std::weak_ptr<iPlayoutSystem> prototype = State().PlayoutSystemTypes.Item("A");
    std::weak_ptr<iPlayoutSystem> primary = State().PrimaryPlayoutSystem;
    ResetProgramState();
    EXPECT_TRUE(prototype.expired());
    EXPECT_TRUE(primary.expired());
    EXPECT_EQ(State().PrimaryLogFlags, 0);
    EXPECT_TRUE(State().PlayoutAdapterClasses.empty());
}
