// sonavel-screenshots: starts the program on a station and writes a picture of every window of the
// window catalogue, one PNG per window and per tab, into a folder.
//
//   sonavel-screenshots [--database NAME] [--window NAME]... [--report-pdf FILE] FOLDER
//
// The program's stores come from the environment as for the program itself (scripts/screenshots.sh
// points them at the demonstration folder). Without --window every window is pictured. With
// --report-pdf it also prints one report, the plays of every song over the 30 days before today, as
// the report results window prints it, into that PDF file (no dialog is shown).

#include "tools/screenshots/WindowCatalogue.h"

#include "app/common/MainServices.h"
#include "app/common/ProgramPrinter.h"
#include "app/main/ProgramServices.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/frmMain.h"
#include "app/main/frmSplash.h"
#include "app/reports/frmReportResults.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtMessages.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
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

// Prints the plays of every song over the 30 days before today, as the report results window
// prints them, into the PDF file on A4 with the program's printer's own margins; false (and why on standard error) when
// nothing was printed.
bool printReport(const QString& file)
{
    QPrinter& printer = ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QFile::remove(file);
    const int32_t today = vbrt::DateToOleDay(QDate::currentDate());
    frmReportResults window;
    window.SetRange({today - 30, 0}, {today - 1, 86399.99f});
    window.SetCaption(QStringLiteral("Report Results - Number Song Plays"));
    window.show();
    windowcatalogue::OkAnswers answers;
    if (!window.RunItemPlaysReport(false, 0, false)) {
        std::fprintf(stderr, "sonavel-screenshots: the song plays report listed no song\n");
        return false;
    }
    windowcatalogue::Settle();
    window.PrintInfo();
    window.close();
    static const QString printed = QStringLiteral("Your Report has been printed");
    const bool done =
        answers.Texts.size() == 1 && answers.Texts.constFirst().startsWith(printed) && QFileInfo(file).size() > 0;
    if (!done)
        std::fprintf(stderr, "sonavel-screenshots: the report was not printed (%s)\n",
                     qPrintable(answers.Texts.join(QStringLiteral("; "))));
    return done;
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
        {QStringLiteral("report-pdf"), QStringLiteral("Also print the song plays report into this PDF file."),
         QStringLiteral("file")},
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
        if (parser.isSet(QStringLiteral("report-pdf"))) {
            const QString pdf = parser.value(QStringLiteral("report-pdf"));
            if (printReport(pdf))
                std::printf("%s\n", qPrintable(pdf));
            else
                ++failures;
        }
        main.close();
        if (!main.Unloaded())
            main.Unload();
    }
    return failures == 0 ? 0 : 1;
}
