/*
 * Settles, from the command line and the environment, how the program can start: the help text,
 * whether anybody attends the run, which window system to use and where Qt's runtime files go.
 * ChooseDisplay and DisplayElseOffscreen read variables through a function the caller passes, so
 * they can be tried with made-up values. ProvideRuntimeFolder works on the real environment and
 * file system.
 */
#include "app/main/ProgramStart.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace MainWindow {

QString CommandLineHelp()
{
    // The switches and exit codes are written out by hand, so a change to either has to be made
    // here as well. The adjacent literals join into one string, and each line brings its own line
    // break.
    return QStringLiteral(
        "Usage: sonavel [DATABASE] [/SWITCH ...]\n"
        "       sonavel --help | --version\n"
        "\n"
        "Sonavel plans what a radio station plays: it schedules day logs from the station's songs,\n"
        "links and clocks and sends them to the station's playout systems.\n"
        "\n"
        "Switches, written in any letter case:\n"
        "  /DATABASE=NAME    open the station database NAME of the data folder (\".mdb\" may be left\n"
        "                    out); a first word that is no switch names it too\n"
        "  /SCHEDULE         schedule once when the program has started, and send the logs to the\n"
        "                    playout systems as the station's settings say\n"
        "  /start=WHEN, /end=WHEN\n"
        "                    the first and the last hour to schedule. WHEN is parts joined by T,\n"
        "                    each nowday, nowday+N or nowday-N (days from today), nowhour,\n"
        "                    nowhour+N or nowhour-N (hours), a date yyyy-mm-dd or a time hh:mm,\n"
        "                    applied in order (nowday+1T00:00 is the start of tomorrow); without\n"
        "                    them, the range the Schedule window shows\n"
        "  /QUIT             close again when the start (and the scheduling) is over; with /SCHEDULE\n"
        "                    a run nobody attends: it asks no one, needs no display, prints what it\n"
        "                    did and ends with one of the exit codes below\n"
        "  /User=NAME        log in as the directory's user NAME\n"
        "  /Profile=NAME     use the configuration profile NAME\n"
        "  /NOPREVCHECK      start even when another copy of the program is running\n"
        "  /SKIPOSCHECK      leave out the operating system check\n"
        "  /PLAYERS=N        start N cart players (0: none, at most 6)\n"
        "  /DEBUG            write every level of the debug trace\n"
        "  /NoSubClass       no background drawing in the main window\n"
        "  /NOLOGO           no logo in the main window\n"
        "  /GLISSDEBUG, /GLISSDEBUGMEDIUM, /GLISSDEBUGFULL\n"
        "                    the audio engine's debug trace: basic, medium or full\n"
        "\n"
        "Exit codes of a run with /SCHEDULE /QUIT (any ending but 0 prints its reason):\n"
        "   0  the start-up succeeded and the scheduling and every send asked for succeeded (a\n"
        "      station with no playout system set up sends nothing, and says so)\n"
        "   3  a dialog that needs a person would have been shown\n"
        "  10  this computer does not meet the program's needs (operating system, shell library,\n"
        "      database engine, a screen lower than 600 pixels, or no display for a start that\n"
        "      shows windows)\n"
        "  11  another copy of the program is running\n"
        "  12  the start-up settings stopped the start (the profile, the data folder or the\n"
        "      directory)\n"
        "  13  no user could be logged in\n"
        "  14  no working database was open to schedule, or the start's database choice was\n"
        "      cancelled\n"
        "  15  the user logged in may not schedule\n"
        "  16  the Schedule window is not available\n"
        "  17  the scheduling failed, or a playout system was not reached, failed, took fewer hours\n"
        "      than it was sent, or was left out of the send (a kind of system the program does not\n"
        "      know, or settings it cannot read); the summary names it\n"
        "  18  the database named is not a plain name, names no file in the data folder, or names\n"
        "      a file that is not a station database of this version; or the station to schedule\n"
        "      is damaged (a table or column missing; the reason names them)\n");
}

bool UnattendedCommandLine(const QString& line)
{
    // Both words are looked for anywhere in the line, in any order: "/quit /Schedule" gives true,
    // "/QUIT" alone gives false.
    return line.contains(QStringLiteral("/SCHEDULE"), Qt::CaseInsensitive) &&
           line.contains(QStringLiteral("/QUIT"), Qt::CaseInsensitive);
}

bool UnattendedArguments(const QStringList& arguments)
{
    // mid(1) leaves out the program's name, so a path that happens to contain one of the words
    // does not count. With no further arguments the line is empty and the answer is false.
    return UnattendedCommandLine(arguments.mid(1).join(QLatin1Char(' ')));
}

DisplayChoice ChooseDisplay(bool unattended, const std::function<QString(const char*)>& variable)
{
    // A window system named by the user wins over everything else, for an unattended run too.
    if (!variable("QT_QPA_PLATFORM").isEmpty())
        return DisplayChoice::AsGiven;
    // With DISPLAY at ":0" an unattended run gets GivenElseOffscreen and any other start AsGiven.
    // With neither variable set the answers are Offscreen and Missing.
    if (!variable("DISPLAY").isEmpty() || !variable("WAYLAND_DISPLAY").isEmpty())
        return unattended ? DisplayChoice::GivenElseOffscreen : DisplayChoice::AsGiven;
    return unattended ? DisplayChoice::Offscreen : DisplayChoice::Missing;
}

QByteArray DisplayElseOffscreen(const std::function<QString(const char*)>& variable)
{
    // Meant for a run where one of the two variables is set: an empty DISPLAY is taken to mean
    // Wayland. When both are set, X11 is tried first.
    return variable("DISPLAY").isEmpty() ? QByteArrayLiteral("wayland;offscreen") : QByteArrayLiteral("xcb;offscreen");
}

QString MissingDisplayText()
{
    return QStringLiteral("there is no display to show the program's windows on (neither DISPLAY nor "
                          "WAYLAND_DISPLAY is set); a run with /SCHEDULE /QUIT needs none");
}

bool ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return true;
    const uid_t user = getuid();
    // The user's number keeps the folders of several users apart in a shared temporary folder:
    // user 1000 with "/tmp" gets "/tmp/sonavel-runtime-1000".
    const QByteArray folder =
        QFile::encodeName(QDir::tempPath() + QStringLiteral("/sonavel-runtime-%1").arg(qulonglong(user)));
    // A folder left by an earlier run is used again, so EEXIST is no failure; the checks below
    // decide whether it will do.
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // lstat looks at the entry itself and not at what a link points to, so a link fails the
    // S_ISDIR test.
    struct stat status {};
    // Only a folder of the user's own that nobody else may enter.
    if (lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != user)
        return false;
    // 077 picks out the rights of the group and of others. Mode 0755 leaves 055 and is narrowed to
    // 0700; mode 0700 leaves 0 and needs no chmod.
    if ((status.st_mode & 077) != 0 && chmod(folder.constData(), 0700) != 0)
        return false;
    return qputenv("XDG_RUNTIME_DIR", folder);
}

} // namespace MainWindow
