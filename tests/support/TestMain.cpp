#include "tests/support/TestEnvironment.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/ModalWatchdog.h"
#include "tests/support/PrivateStores.h"

#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace testsupport {

namespace {

std::unique_ptr<QTemporaryDir> g_folder;

// The start of the line that ends a process whose cases skipped and none failed.
constexpr const char* kSkippedOnly = "[ SKIPPED ONLY ]";

// Gives each test a fresh folder and points the program's folders and stores into it, and puts
// every program-wide holder back to its start (vbrt::ResetProgramHolders) before the test and
// again after it, while its folder is still there for what the test left open. While the test
// runs, a modal dialog that none of its steps answers is closed and fails it (ModalWatchdog).
class FolderPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sonavel-test-XXXXXX");
        const QString root = g_folder->path();
        PointStoresInto(root);
        QDir::setCurrent(root);
        vbrt::ResetProgramHolders();
        m_watchdog = std::make_unique<ModalWatchdog>(ModalWatchdog::CaseBound());
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        m_watchdog.reset();
        vbrt::ResetProgramHolders();
        QDir::setCurrent(QDir::tempPath());
        g_folder.reset();
    }

    // The line by which CTest tells a process whose cases skipped, and none failed, as skipped
    // (tests/CMakeLists.txt): googletest's own skipped line comes whatever else failed.
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override
    {
        if (unit.skipped_test_count() > 0 && unit.failed_test_count() == 0 && !unit.ad_hoc_test_result().Failed())
            std::printf("%s %d skipped, none failed\n", kSkippedOnly, unit.skipped_test_count());
        std::fflush(stdout);
    }

private:
    std::unique_ptr<ModalWatchdog> m_watchdog;
};

// A process that runs no case checks nothing: it fails, naming why no case was selected.
bool NoCaseRan(const ::testing::UnitTest& unit)
{
    if (GTEST_FLAG_GET(list_tests) || unit.test_to_run_count() > 0)
        return false;
    std::string selection = "the filter \"" + GTEST_FLAG_GET(filter) + "\"";
    if (!qEnvironmentVariableIsEmpty("GTEST_TOTAL_SHARDS"))
        selection += " and shard " + std::to_string(qEnvironmentVariableIntValue("GTEST_SHARD_INDEX") + 1) + " of " +
                     qgetenv("GTEST_TOTAL_SHARDS").toStdString();
    std::printf("No case ran: %s select none of the program's %d cases. A test process that runs no case is a "
                "fault of its configuration (tests/CMakeLists.txt, sonavel_test_shards).\n",
                selection.c_str(), unit.total_test_count());
    std::fflush(stdout);
    return true;
}

} // namespace

QString TestFolder()
{
    return g_folder ? g_folder->path() : QString();
}

QString TestPath(const QString& relative)
{
    return TestFolder() + "/" + relative;
}

} // namespace testsupport

int main(int argc, char** argv)
{
    // One fixed platform, resolution and locale for every test.
    testsupport::UseFixedPlatform();
    // The same fonts on every machine, whatever other fonts its packages brought.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(testsupport::SourceDir() + "/tests/support/fonts.conf"));
    QTemporaryDir runtimeFolder(QDir::tempPath() + "/sonavel-runtime-XXXXXX");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
    // No test opens a real sound device; the engine's clock moves only when a test advances it.
    qputenv("SONAVEL_AUDIO_DEVICES", "null");
    qputenv("SONAVEL_AUDIO_CLOCK", "manual");
    // As the program does: the web search module's engine, loaded later, needs shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Sonavel");

    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FolderPerTest);
    // A program registered for the test command's X server (tests/CMakeLists.txt,
    // sonavel_window_manager_tests) that runs without it checks nothing: it runs no case, and the
    // lines by which CTest counts it skipped (failing under CI).
    if (qgetenv("SONAVEL_TEST_WINDOW_SYSTEM") == "x11" && qEnvironmentVariableIsEmpty("SONAVEL_TEST_X_DISPLAY")) {
        std::printf("[  SKIPPED ] every case: no X server (the window tests run on the test command's, "
                    "scripts/test-window-server.sh)\n%s every case skipped, none failed\n",
                    testsupport::kSkippedOnly);
        return 0;
    }
    const int result = RUN_ALL_TESTS();
    if (testsupport::NoCaseRan(*::testing::UnitTest::GetInstance()))
        return 1;
    return result;
}
