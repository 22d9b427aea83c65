#pragma once

// What a test run and a fuzz run set up alike: one fixed platform, resolution and locale, and every
// store and folder of the program (its registry parts, data, debug and temporary folders, and the
// XDG folders with the documents folder they name) in a private folder, so that neither touches the
// user's own. Header only: the fuzz targets use it without the test library.

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <clocale>

namespace testsupport {

// The offscreen platform at 96 dpi without scaling, C.UTF-8, UTC, and English (United Kingdom) as
// the default locale.
// The window system of a test process: the offscreen platform, or the X server the test command
// started (scripts/test-window-server.sh, SONAVEL_TEST_X_DISPLAY) for the programs that CTest gives
// SONAVEL_TEST_WINDOW_SYSTEM=x11 (the label "window-manager"). Without that server those run
// offscreen too, and their cases skip (tests/support/XServer.h).
inline void UseFixedPlatform()
{
    const QByteArray display = qgetenv("SONAVEL_TEST_X_DISPLAY");
    if (qgetenv("SONAVEL_TEST_WINDOW_SYSTEM") == "x11" && !display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("TZ", "UTC");
    std::setlocale(LC_ALL, "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

inline void PointStoresInto(const QString& root)
{
    const auto setPath = [](const char* name, const QString& path) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    };
    const auto setFile = [](const char* name, const QString& path) { qputenv(name, QFile::encodeName(path)); };
    setFile("SONAVEL_MACHINE_REGISTRY", root + "/registry/machine.ini");
    setFile("SONAVEL_USER_REGISTRY", root + "/registry/user.ini");
    setPath("SONAVEL_DATA_DIR", root + "/data");
    // No folder shared by every user: a test that wants one names its own.
    qunsetenv("SONAVEL_SHARED_DATA_DIR");
    setPath("SONAVEL_DEBUG_DIR", root + "/debug");
    // The home folder too: what the program puts beside it (the trash of a file on the home's file
    // system) stays in the folder, wherever the folder lies.
    setPath("HOME", root + "/home");
    setPath("XDG_CONFIG_HOME", root + "/xdg/config");
    setPath("XDG_DATA_HOME", root + "/xdg/data");
    setPath("XDG_STATE_HOME", root + "/xdg/state");
    setPath("XDG_CACHE_HOME", root + "/xdg/cache");
    // The documents folder is one of the user folders that XDG names in the configuration.
    QFile userDirs(root + "/xdg/config/user-dirs.dirs");
    if (userDirs.open(QIODevice::WriteOnly))
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(root) + "/xdg/documents\"\n");
    userDirs.close();
    setPath("SONAVEL_TEMP_DIR", root + "/tmp");
}

} // namespace testsupport
