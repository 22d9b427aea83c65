// The program: makes the application object and the main window, whose start-up does the rest.

#include "app/common/MainServices.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/main/CommandGuard.h"
#include "app/main/ProgramServices.h"
#include "app/main/ProgramStart.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/UnattendedSummary.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtMessages.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Qt's handler of its messages as the program installs it, and the line and code the program
// ends with when the window system cannot start (a display that is named but cannot be reached):
// Qt would abort.
QtMessageHandler g_qtMessages = nullptr;
QByteArray g_windowSystemFailure;
// While an unattended run tries the display it names before the offscreen window system: the
// window systems' notices of a display that cannot be reached are not the run's to print.
bool g_tryingDisplay = false;

void exitOnWindowSystemFailure(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (g_tryingDisplay && type != QtFatalMsg && context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0)
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, message);
    if (type != QtFatalMsg || g_windowSystemFailure.isEmpty())
        return;
    std::fprintf(stderr, "%s\n", g_windowSystemFailure.constData());
    std::fflush(stderr);
    std::_Exit(MainWindow::exitComputerRefused);
}

// The reason of an ending as the program prints it on standard error.
void printEnding(const QString& reason, int code)
{
    std::fprintf(stderr, "sonavel: %s (exit code %d)\n", reason.toLocal8Bit().constData(), code);
}

// `--help` and `--version`, answered before anything needs a display; -1 for any other start.
int answerInformationSwitch(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        QByteArray text;
        if (std::strcmp(argv[i], "--help") == 0)
            text = MainWindow::CommandLineHelp().toLocal8Bit();
        else if (std::strcmp(argv[i], "--version") == 0)
            text = QStringLiteral("sonavel %1\n").arg(BuildVersion()).toLocal8Bit();
        else
            continue;
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return -1;
}

// The command line as the program's own text: the arguments joined by blanks, an argument that
// holds a blank in double quotes.
QString CommandLineText(const QStringList& arguments)
{
    QStringList parts;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        if (argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('"')))
            parts << (equals >= 0
                          ? argument.left(equals + 1) + QLatin1Char('"') + argument.mid(equals + 1) + QLatin1Char('"')
                          : QLatin1Char('"') + argument + QLatin1Char('"'));
        else
            parts << argument;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

int main(int argc, char* argv[])
{
    if (const int answered = answerInformationSwitch(argc, argv); answered >= 0)
        return answered;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool unattended = MainWindow::UnattendedArguments(arguments);
    // An unattended run's lines start with when it started, before anything of the start-up can
    // print, so that the nights of a log (as cron keeps one: output and errors in one file) can be
    // told apart whatever ends each of them.
    if (unattended)
        MainWindow::PrintUnattendedSummary({MainWindow::RunStartedLine(vbrt::CurrentDateTime())});
    switch (MainWindow::ChooseDisplay(unattended, [](const char* name) { return qEnvironmentVariable(name); })) {
    case MainWindow::DisplayChoice::AsGiven:
        break;
    case MainWindow::DisplayChoice::Offscreen:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        break;
    case MainWindow::DisplayChoice::GivenElseOffscreen:
        qputenv("QT_QPA_PLATFORM",
                MainWindow::DisplayElseOffscreen([](const char* name) { return qEnvironmentVariable(name); }));
        g_tryingDisplay = true;
        break;
    case MainWindow::DisplayChoice::Missing:
        printEnding(MainWindow::MissingDisplayText(), MainWindow::exitComputerRefused);
        return MainWindow::exitComputerRefused;
    }
    MainWindow::ProvideRuntimeFolder();
    ui::InstallQtMessageHandler();
    g_qtMessages = qInstallMessageHandler(exitOnWindowSystemFailure);
    g_windowSystemFailure = QStringLiteral("sonavel: the window system could not be started (the display cannot be "
                                           "reached, or QT_QPA_PLATFORM names one that cannot be used); a run with "
                                           "/SCHEDULE /QUIT needs no display (exit code %1)")
                                .arg(int(MainWindow::exitComputerRefused))
                                .toLocal8Bit();
    // The web search window's engine is loaded later, from its own module, and asks for shared
    // graphics contexts, which can only be set before the application is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    MainWindow::ProgramApplication application(argc, argv);
    g_windowSystemFailure.clear();
    g_tryingDisplay = false;
    QApplication::setApplicationName(QStringLiteral("Sonavel"));
    QApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QApplication::setApplicationVersion(BuildVersion());
    QApplication::setQuitOnLastWindowClosed(false);
    ui::SetAppTitle(QStringLiteral("Sonavel"));
    MainWindow::Services().MakeSplash = MainWindow::MakeSplashWindow;
    InstallProgramServices();
    Sonavel_FN::Startup().CommandLineAsTyped = CommandLineText(QApplication::arguments());

    int result = 0;
    {
        frmMain main;
        QObject::connect(&main, &QObject::destroyed, &application, &QApplication::quit);
        if (main.Load()) {
            QObject::connect(&application, &QApplication::lastWindowClosed, &application, [&main] {
                if (main.Unloaded())
                    QApplication::quit();
            });
            // The program ends when the main window has been unloaded.
            while (!main.Unloaded()) {
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
        }
        result = main.ExitCode;
        if (result != 0) {
            QString reason = MainWindow::StartupResultText(result);
            if (!main.ExitDetail.isEmpty())
                reason += QStringLiteral(": ") + main.ExitDetail;
            printEnding(reason, result);
        }
    }
    return result;
}
