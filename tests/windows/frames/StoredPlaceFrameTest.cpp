// A stored place and size opens with the window manager's frame inside the screen, and what is
// stored at the exit opens the same again: the frame is known only once the window is shown and
// framed, after the stored rectangle was first brought inside the screen without it.

#include "tests/app/main/StartedMainSupport.h"
#include "tests/support/XServer.h"

#include "app/admin/Sonavel_FNDataFolder.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::FrameOnScreen;
using testsupport::WindowManager;

const QString kPlaceKey = QStringLiteral("Software\\Veltrane\\Sonavel\\FrameTest");

std::string Text(const QRect& r)
{
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The place and size stored under `key` + "\Position", in pixels (a missing value 0).
QRect Stored(const QString& key)
{
    auto value = [&](const char* name) {
        return Registry::GetRegLong(Registry::HKEY_CURRENT_USER, key + "\\Position", name, 0) / 15;
    };
    return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
}

void Store(const QString& key, const QRect& pixels)
{
    const std::pair<const char*, int> values[] = {{"Left", pixels.x()},
                                                  {"Top", pixels.y()},
                                                  {"Width", pixels.width()},
                                                  {"Height", pixels.height()},
                                                  {"State", 0}};
    for (const auto& [name, value] : values)
        ASSERT_TRUE(Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, key + "\\Position", name,
                                          name == std::string("State") ? value : value * 15, 0));
}

QRect Screen()
{
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
}

// Waits until the window manager framed `window` and announced its frame, then until the frame the
// server has lies inside the screen (the window's own settling included); the frame then.
QRect SettledFrame(const QWidget* window)
{
    testsupport::WaitUntil([&] { return testsupport::IsFramed(window) && testsupport::FrameExtents(window); });
    testsupport::WaitUntil([&] { return Screen().contains(FrameOnScreen(window)); }, 3000);
    testsupport::WaitUntil([] { return false; }, 300); // nothing more moves it
    return FrameOnScreen(window);
}

class MainWindowFrame : public maintest::MainFixture {
protected:
    void TearDown() override
    {
        main.reset();
        maintest::MainFixture::TearDown();
    }
    // Starts the main window (again) over the station made by the first start.
    void Restart()
    {
        ResetProgramState();
        Sonavel_FN::ResetStartupState();
        main = std::make_unique<frmMain>();
        Sonavel_FN::Startup().CommandLineAsTyped = QStringLiteral("/NOPREVCHECK");
        ASSERT_TRUE(main->Load());
    }
    std::unique_ptr<frmMain> main;
};

} // namespace

// Under openbox the frame adds 2 px across and 25 down: a size that fills the screen, and a place
// whose frame ends past the edge, open with the frame inside it; File > Exit stores what then fits,
// and the next start opens the same.
TEST_F(MainWindowFrame, AStoredPlaceOpensWithItsFrameInsideTheScreenAndIsStoredSo)
{
    SONAVEL_WITH_WINDOW_MANAGER(wm, WindowManager::Kind::Openbox);
    const struct Case {
        const char* what;
        QRect stored; // pixels: the frame's place and the size inside it
    } cases[] = {
        {"larger than the screen", QRect(533, 400, 3000, 2000)},
        {"the whole screen", QRect(0, 0, 1024, 768)},
        {"the first size, placed past the right edge", QRect(2000, 400, 1000, 720)},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store(Sonavel_FN::kProgramKey, c.stored);
        if (first)
            ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({40, 20, 2, 93}, main));
        else
            Restart();
        first = false;
        ASSERT_TRUE(main);
        const QRect opened = SettledFrame(main.get());
        EXPECT_TRUE(Screen().contains(opened)) << Text(opened) << " in " << Text(Screen());
        const QMargins extents = testsupport::FrameExtents(main.get()).value_or(QMargins());
        main->close(); // as File > Exit closes it
        ASSERT_TRUE(main->Unloaded());
        const QRect stored = Stored(Sonavel_FN::kProgramKey);
        EXPECT_EQ(Text(stored), Text(opened.marginsRemoved(extents).translated(-extents.left(), -extents.top())));

        Restart();
        const QRect again = SettledFrame(main.get());
        EXPECT_EQ(Text(again), Text(opened));
        main->close();
        EXPECT_EQ(Text(Stored(Sonavel_FN::kProgramKey)), Text(stored));
    }
}

// The first start stores nothing and opens at the main window's own size, which fits this screen
// with its frame.
TEST_F(MainWindowFrame, TheFirstStartOpensAtItsOwnSize)
{
    SONAVEL_WITH_WINDOW_MANAGER(wm, WindowManager::Kind::Openbox);
    ASSERT_NO_FATAL_FAILURE(maintest::StartOnGeneratedStation({40, 20, 2, 93}, main));
    ASSERT_TRUE(main);
    const QRect opened = SettledFrame(main.get());
    EXPECT_EQ(main->size(), QSize(1000, 720));
    EXPECT_TRUE(Screen().contains(opened)) << Text(opened);
}

// Any window that restores a stored place does the same: a plain window stored at the screen's
// size.
TEST(StoredPlaceFrame, AnyRestoredWindowOpensWithItsFrameInsideTheScreen)
{
    SONAVEL_WITH_WINDOW_MANAGER(wm, WindowManager::Kind::Openbox);
    Store(kPlaceKey, QRect(0, 0, 1024, 768));
    QWidget window;
    window.resize(300, 200);
    Registry::RestoreWindowPosition(kPlaceKey, &window);
    window.show();
    const QRect opened = SettledFrame(&window);
    EXPECT_TRUE(Screen().contains(opened)) << Text(opened);
    ASSERT_TRUE(Registry::SaveWindowPosition(kPlaceKey, &window));
    window.close();

    QWidget next;
    next.resize(300, 200);
    Registry::RestoreWindowPosition(kPlaceKey, &next);
    next.show();
    EXPECT_EQ(Text(SettledFrame(&next)), Text(opened));
}

// A window stored maximised comes back maximised; restored down it takes the stored size, brought
// inside the screen with the frame it has then, and is stored so.
TEST(StoredPlaceFrame, AMaximisedWindowRestoredDownFitsWithItsFrame)
{
    SONAVEL_WITH_WINDOW_MANAGER(wm, WindowManager::Kind::Openbox);
    Store(kPlaceKey, QRect(0, 0, 1024, 768));
    ASSERT_TRUE(Registry::SaveRegLong(Registry::HKEY_CURRENT_USER, kPlaceKey + "\\Position", "State", 2, 0));
    QWidget window;
    window.resize(300, 200);
    Registry::RestoreWindowPosition(kPlaceKey, &window);
    window.show();
    SettledFrame(&window);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return window.isMaximized(); }));
    window.showNormal();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !window.isMaximized(); }));
    const QRect normal = SettledFrame(&window);
    EXPECT_TRUE(Screen().contains(normal)) << Text(normal);
    ASSERT_TRUE(Registry::SaveWindowPosition(kPlaceKey, &window));
    EXPECT_EQ(Stored(kPlaceKey).topLeft(), normal.topLeft()) << Text(Stored(kPlaceKey));
}
