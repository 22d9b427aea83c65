/*
 * Checks the register of named resets that puts program-wide state back to its start.
 * RegisterHolderReset stores a function under a name and a stage, HolderResetNames lists the names
 * in running order, and ResetProgramHolders runs them. The register outlives a single test, so
 * names added here stay in it for later ones.
 */
#include "platform/vbrt/HolderResets.h"

#include "platform/vbrt/Err.h"
#include "platform/vbrt/FileNumbers.h"
#include "platform/vbrt/OleDate.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <map>

using namespace vbrt;

namespace {

// How often each of the test's resets ran.
std::map<QString, int>& runs()
{
    // Static because the registered resets go on using the map after the test that added them.
    static std::map<QString, int> counts;
    return counts;
}

void registerCounting(const QString& name, ResetStage stage)
{
    // The name is captured by value, since the reset can run long after this call has returned.
    RegisterHolderReset(
        name, [name] { ++runs()[name]; }, stage);
}

} // namespace

TEST(HolderResets, RunInStageOrderThenByName)
{
    struct Case {
        QString name;
        ResetStage stage;
    };
    // Registered out of order; the expected order is the table's order once sorted.
    const Case cases[] = {
        {"test.order.b", ResetStage::State},    {"test.order.z", ResetStage::Objects},
        {"test.order.r", ResetStage::Runtime},  {"test.order.a", ResetStage::State},
        {"test.order.s", ResetStage::Services}, {"test.order.p", ResetStage::Platform},
    };
    for (const Case& c : cases)
        registerCounting(c.name, c.stage);

    QStringList ours;
    // The list also holds the runtime's own resets, so only the names of this test are compared.
    for (const QString& name : HolderResetNames()) {
        if (name.startsWith("test.order."))
            ours << name;
    }
    // "a" comes before "b" although it was registered later: within a stage the name decides.
    EXPECT_EQ(ours, (QStringList{"test.order.z", "test.order.s", "test.order.a", "test.order.b", "test.order.p",
                                 "test.order.r"}));

    runs().clear();
    ResetProgramHolders();
    for (const Case& c : cases)
        EXPECT_EQ(runs()[c.name], 1) << c.name.toStdString();
}

TEST(HolderResets, ANameGivenAgainReplacesTheEarlierReset)
{
    int first = 0;
    int second = 0;
    RegisterHolderReset(
        "test.replaced", [&first] { ++first; }, ResetStage::Objects);
    RegisterHolderReset(
        "test.replaced", [&second] { ++second; }, ResetStage::Runtime);
    ResetProgramHolders();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(HolderResetNames().count("test.replaced"), 1);
    EXPECT_GT(HolderResetNames().indexOf("test.replaced"), HolderResetNames().indexOf("vbrt::FileNumbers"))
        << "it moved to its new stage, after the platform's";
    // The earlier reset holds a reference to a local variable, so it must be replaced before the
    // test returns. The run after it shows that an empty reset does no harm.
    RegisterHolderReset("test.replaced", nullptr); // the counters go out of scope
    ResetProgramHolders();
}

TEST(HolderResets, TheRuntimesHoldersGoBackToTheirStart)
{
    const QString path = QStringLiteral("open.txt");
    const int file = FreeFile();
    Open(path, OpenMode::Output, file);
    SetClock([] { return QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)); });
    try {
        Raise(errFileNotFound);
    } catch (const VbError&) {
    }

    ResetProgramHolders();
    EXPECT_EQ(Err().Number, 0);
    EXPECT_TRUE(Err().Description.isEmpty());
    EXPECT_NE(CurrentDateTime().date(), QDate(2001, 2, 3));
    EXPECT_FALSE(IsOpen(file));
    for (const char* name : {"vbrt::Err", "vbrt::SetClock", "vbrt::FileNumbers"})
        EXPECT_TRUE(HolderResetNames().contains(name)) << name;
}
