#include "tests/support/TestEnvironment.h"

#include "tests/support/PrivateStores.h"

#include "platform/vbrt/HolderResets.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace testsupport {

namespace {

std::unique_ptr<QTemporaryDir> g_folder;

// Gives each test a fresh folder and points the program's folders and stores into it, and puts
// every program-wide holder back to its start (vbrt::ResetProgramHolders) before the test and
// again after it, while its folder is still there for what the test left open.
class FolderPerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/sonavel-test-XXXXXX");
        const QString root = g_folder->path();
        PointStoresInto(root);
        QDir::setCurrent(root);
        vbrt::ResetProgramHolders();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        vbrt::ResetProgramHolders();
        QDir::setCurrent(QDir::tempPath());
        g_folder.reset();
    }
};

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
    return RUN_ALL_TESTS();
}
