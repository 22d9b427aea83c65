// The program: makes the application object and the main window, whose start-up does the rest.

#include "app/common/MainServices.h"
#include "app/common/ProgramVersionInfo.h"
#include "app/main/ProgramServices.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {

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
    ui::InstallQtMessageHandler();
    // The web search window's engine is loaded later, from its own module, and asks for shared
    // graphics contexts, which can only be set before the application is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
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
            std::fprintf(stderr, "sonavel: %s (exit code %d)\n", reason.toLocal8Bit().constData(), result);
        }
    }
    return result;
}
