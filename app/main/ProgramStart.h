#pragma once
// What the program settles before it makes its application object: the answers to `--help` and
// `--version`, which need no display; the window system an unattended run (/SCHEDULE /QUIT) takes
// when the computer has no display (the offscreen one); and the private runtime folder Qt asks for
// when the session gives none (so that a run from cron prints only its own lines).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace MainWindow {

// The text `sonavel --help` prints: how the program is started, its switches and the exit codes.
QString CommandLineHelp();

// True when the command line makes a run nobody attends: "/SCHEDULE" and "/QUIT", in any letter
// case. The start-up's own reading of the line and main()'s choice of a display both ask here.
bool UnattendedCommandLine(const QString& line);
// The same for the arguments (the program's name first).
bool UnattendedArguments(const QStringList& arguments);

// What a start does about the display.
enum class DisplayChoice {
    AsGiven,   // a display is there, or a window system was named (QT_QPA_PLATFORM)
    Offscreen, // an unattended run without a display: the offscreen window system
    Missing,   // a start that shows windows, and there is nothing to show them on
    // An unattended run with a display named: that display, else (it cannot be reached) the
    // offscreen window system.
    GivenElseOffscreen,
};
// Reads DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM through `variable` (empty: not set).
DisplayChoice ChooseDisplay(bool unattended, const std::function<QString(const char*)>& variable);
// The window systems an unattended run with a display named tries in turn (QT_QPA_PLATFORM's
// list): the display's own, then the offscreen one.
QByteArray DisplayElseOffscreen(const std::function<QString(const char*)>& variable);
// The reason printed for a start without a display.
QString MissingDisplayText();

// When XDG_RUNTIME_DIR is not set: makes the user's own runtime folder in the temporary folder
// (mode 0700, refused when it is a link or another user's) and sets the variable to it. False
// when the variable stays unset.
bool ProvideRuntimeFolder();

} // namespace MainWindow
