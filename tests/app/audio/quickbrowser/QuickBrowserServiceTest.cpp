// The song card's web search as the program makes it: through the web search module, which this
// test program does not link, so that the module and its engine are loaded at the first search
// after the application has started, as in the program.

#include "app/audio/dialogs/QuickBrowserModule.h"
#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "tests/app/audio/quickbrowser/QuickBrowserServer.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScriptedAnswerer.h"

#include <QFileInfo>
#include <QLabel>

#include <dlfcn.h>

namespace {

using QuickBrowserService = quickbrowsertest::QuickBrowserServer;

bool ModuleLoaded()
{
    void* handle = ::dlopen(QFile::encodeName(QuickBrowserModule::ModulePath()).constData(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

TEST_F(QuickBrowserService, TheSongCardsSearchLoadsTheModuleAndOpensAModalWindowThatEscapeCloses)
{
    ASSERT_TRUE(QFileInfo::exists(QuickBrowserModule::ModulePath())) << QuickBrowserModule::ModulePath().toStdString();
    // Nothing has loaded the module (nor the engine) before the first search.
    EXPECT_FALSE(ModuleLoaded());
    InstallProgramServices();
    bool shown = false;
    testsupport::WithModal(
        [&] { MainWindow::QuickBrowse(QStringLiteral("Search Web Database for Songs"), Address("/find"), "a=b"); },
        [&](QWidget* modal) {
            ASSERT_EQ(modal->objectName(), QStringLiteral("frmQuickBrowser"));
            shown = true;
            EXPECT_EQ(modal->windowTitle(), QStringLiteral("Veltrane Web Browser"));
            auto* caption = modal->findChild<QLabel*>(QStringLiteral("lblDescription"));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), QStringLiteral("Search Web Database for Songs"));
            ASSERT_TRUE(WaitForRequests(1));
            // Escape reaches the window before the page.
            QWidget* page = QApplication::focusWidget() ? QApplication::focusWidget() : modal;
            QTest::keyClick(page, Qt::Key_Escape);
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ModuleLoaded());
    ASSERT_EQ(Requests().size(), 1);
    EXPECT_EQ(Requests().at(0).value("path").toString(), QStringLiteral("/find"));
    EXPECT_EQ(QByteArray::fromHex(Requests().at(0).value("body").toString().toLatin1()), QByteArray("a=b"));

    // An address that is no web page is reported and opens nothing.
    testsupport::ScriptedAnswerer answers;
    MainWindow::QuickBrowse(QStringLiteral("caption"), QStringLiteral("file:///etc/passwd"), "a=b");
    ASSERT_EQ(answers.BoxTexts().size(), 1);
    EXPECT_TRUE(answers.BoxTexts().at(0).contains(QLatin1String("http or https")));
    MainWindow::ResetServices();
}

} // namespace
