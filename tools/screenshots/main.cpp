// sonavel-screenshots: starts the program on a station and writes a picture of every window of the
// window catalogue, one PNG per window and per tab, into a folder.
//
//   sonavel-screenshots [--database NAME] [--window NAME]... FOLDER
//
// The program's stores come from the environment as for the program itself (scripts/screenshots.sh
// points them at the demonstration folder). Without --window every window is pictured.

#include "tools/screenshots/WindowCatalogue.h"

#include "app/common/MainServices.h"
#include "app/main/ProgramServices.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtMessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace {

// A file name part of a window or tab name: letters, digits, dots and dashes only.
QString filePart(const QString& name)
{
    static const QRegularExpression others(QStringLiteral("[^A-Za-z0-9.]+"));
    QString part = name.trimmed();
    part.replace(others, QStringLiteral("-"));
    return part;
}

} // namespace

int main(int argc, char* argv[])
{
    ui::InstallQtMessageHandler();
    // The web search window's engine shares the application's graphics contexts; it must be told
    // before the application is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonavel"));
    QApplication::setOrganizationName(QStringLiteral("Veltrane"));
    QApplication::setQuitOnLastWindowClosed(false);
    ui::SetAppTitle(QStringLiteral("Sonavel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a picture of every window of the program."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("database"), QStringLiteral("The station to start on (default demo)."), QStringLiteral("name")},
        {QStringLiteral("window"), QStringLiteral("Picture only this window (may be repeated)."),
         QStringLiteral("name")},
    });
    parser.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("The folder the pictures are written to."));
    parser.process(application);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "sonavel-screenshots: give exactly one folder (see --help)\n");
        return 2;
    }
    const QString folder = parser.positionalArguments().constFirst();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "sonavel-screenshots: cannot make the folder %s\n", qPrintable(folder));
        return 2;
    }
    const QString database =
        parser.isSet(QStringLiteral("database")) ? parser.value(QStringLiteral("database")) : QStringLiteral("demo");
    // A plain station name only: it becomes part of the program's command line.
    static const QRegularExpression notPlain(QStringLiteral("[^A-Za-z0-9_-]"));
    if (database.isEmpty() || database.contains(notPlain)) {
        std::fprintf(stderr, "sonavel-screenshots: --database takes a plain station name\n");
        return 2;
    }

    MainWindow::Services().MakeSplash = MainWindow::MakeSplashWindow;
    InstallProgramServices();
    Sonavel_FN::Startup().CommandLineAsTyped = QStringLiteral("/NOPREVCHECK /DATABASE=") + database;

    int failures = 0;
    {
        frmMain main;
        if (!main.Load()) {
            std::fprintf(stderr, "sonavel-screenshots: the program did not start (%s)\n",
                         qPrintable(MainWindow::StartupResultText(main.ExitCode)));
            return 1;
        }
        windowcatalogue::Settle();
        const QStringList wanted = parser.values(QStringLiteral("window"));
        for (const QString& name : windowcatalogue::WindowNames()) {
            if (!wanted.isEmpty() && !wanted.contains(name))
                continue;
            const bool opened = windowcatalogue::OpenWindow(name, main, [&](QWidget* window, const QString& page) {
                const QString file = QDir(folder).filePath(
                    filePart(name) + (page.isEmpty() ? QString() : QLatin1Char('-') + filePart(page)) +
                    QStringLiteral(".png"));
                if (!windowcatalogue::Picture(window).save(file)) {
                    std::fprintf(stderr, "sonavel-screenshots: cannot write %s\n", qPrintable(file));
                    ++failures;
                    return;
                }
                std::printf("%s\n", qPrintable(file));
            });
            if (!opened) {
                std::fprintf(stderr, "sonavel-screenshots: %s did not come up\n", qPrintable(name));
                ++failures;
            }
        }
        main.close();
        if (!main.Unloaded())
            main.Unload();
    }
    return failures == 0 ? 0 : 1;
}
