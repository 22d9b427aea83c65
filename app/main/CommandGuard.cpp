/*
 * Turns an error thrown by a command or an event handler into a log entry, a message to the user
 * and a plain false for the caller. RunGuarded and DeliverGuarded wrap a callable in the same pair
 * of catch clauses, and the type caught picks the CommandFailure overload. Both overloads name the
 * station through fileOf and build their returned line with failure(). The application object
 * sends its events through DeliverGuarded.
 */
#include "app/main/CommandGuard.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

namespace MainWindow {

namespace {

// An empty name falls back to the program database's file. Without a program database the result
// is empty too, and both callers then leave the station out of their text.
QString fileOf(const QString& file)
{
    if (!file.isEmpty())
        return file;
    const clsSVDatabase* database = ProgramDatabase();
    return database ? database->Filename : QString();
}

// For "opening", "a.mdb", "Disk full" and 61 the line is: opening stopped on the station database
// "a.mdb": Disk full (error 61). A number of 0 means there is none to show, and the bracket is
// left out.
QString failure(const QString& doing, const QString& file, const QString& words, int32_t number)
{
    const QString station = fileOf(file);
    QString line = doing + QStringLiteral(" stopped");
    if (!station.isEmpty())
        line += QStringLiteral(" on the station database \"") + station + QLatin1Char('"');
    line += QStringLiteral(": ") + words;
    if (number != 0)
        line += QStringLiteral(" (error ") + QString::number(number) + QLatin1Char(')');
    return line;
}

QString context(const QString& doing, const QString& file)
{
    const QString station = fileOf(file);
    return station.isEmpty() ? doing : doing + QStringLiteral(" the station database \"") + station + QLatin1Char('"');
}

} // namespace

QString CommandFailure(const QString& doing, const vbrt::VbError& error, const QString& file)
{
    GeneralFunctions::DebugLog(QStringLiteral("An error left ") + doing + QStringLiteral(": ") + error.description(),
                               -1);
    // The engine's own words, as it raised them (the runtime's standard text of a number may
    // differ).
    ui::MsgBox(QStringLiteral("There was a problem ") + context(doing, file) +
                   QStringLiteral(" and the error's description was reported as : \n\n\"") + error.description() +
                   QStringLiteral("\" (") + QString::number(error.number()) + QLatin1Char(')'),
               ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
    // Done after the report, so that later code asking Err() does not find an error already dealt
    // with.
    vbrt::Err().Clear();
    return failure(doing, file, error.description(), error.number());
}

QString CommandFailure(const QString& doing, const std::exception& error, const QString& file)
{
    const QString words = QString::fromLocal8Bit(error.what());
    GeneralFunctions::DebugLog(QStringLiteral("An error left ") + doing + QStringLiteral(": ") + words, -1);
    GeneralFunctions::ReportError(context(doing, file) + QStringLiteral(": ") + words, 0, false);
    return failure(doing, file, words, 0);
}

bool RunGuarded(const QString& command, const std::function<void()>& run)
{
    // Clauses are tried in order. VbError stands first so that its description and number reach
    // the report; the other overload has no number and passes 0.
    try {
        run();
        return true;
    } catch (const vbrt::VbError& e) {
        CommandFailure(QStringLiteral("running the command ") + command, e);
    } catch (const std::exception& e) {
        CommandFailure(QStringLiteral("running the command ") + command, e);
    }
    return false;
}

bool DeliverGuarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const vbrt::VbError& e) {
        CommandFailure(QStringLiteral("handling an event"), e);
    } catch (const std::exception& e) {
        CommandFailure(QStringLiteral("handling an event"), e);
    }
    return false;
}

} // namespace MainWindow

bool MainWindow::ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    // The base class is named in full: a plain notify() call would come back to this override and
    // recurse without end.
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
