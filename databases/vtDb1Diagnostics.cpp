#include "databases/vtDb1Diagnostics.h"

#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/OleDate.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

namespace vtDb1 {
namespace {

int32_t g_indent = 0;
bool g_registryRead = false;
QString g_traceFolder; // the folder the settings named, remembered for the process

QString traceFolder()
{
    if (g_traceFolder.isEmpty() && !g_registryRead) {
        g_registryRead = true;
        const QString named = Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Veltrane"),
                                                     QStringLiteral("DebugPath"), QString());
        if (!named.trimmed().isEmpty()) {
            if (const auto local = paths::TryToLocal(named))
                g_traceFolder = *local;
        }
    }
    return g_traceFolder.isEmpty() ? paths::DebugFolder() : g_traceFolder;
}

} // namespace

void ResetTraceFolder()
{
    g_traceFolder.clear();
    g_registryRead = false;
    g_indent = 0;
}

QString LibraryTraceFile()
{
    return QDir(traceFolder())
        .filePath(QStringLiteral("vtDb1.") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                  QStringLiteral(".log"));
}

QString ShowProblemMessage(const QString& stepText, const QString& detail, bool quiet)
{
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbDefault);
    const QString step = stepText.trimmed();
    const QString d = detail.trimmed();
    QString message = QStringLiteral("There was a problem ") + step;
    if (!d.isEmpty())
        message += QStringLiteral(" and the error's description was reported as : \n\n\"") + d + QLatin1Char('"');
    if (!quiet)
        ui::MsgBox(message, ui::vbExclamation);
    WriteDebugLog(message, 5, 0);
    ui::SetMousePointer(pointer);
    return message;
}

QString ReportError(const QString& stepText, int32_t number, bool quiet)
{
    QString detail;
    if (number != 0) {
        // A database server's failure carries its own text (the server's message, or the fault of a
        // connection text), which says more than the number's standard text.
        if (vbrt::Err().Number == number && vbrt::Err().Source == QLatin1String("Database server") &&
            !vbrt::Err().Description.isEmpty())
            return ShowProblemMessage(
                stepText, vbrt::Err().Description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')'),
                quiet);
        detail = jet::JetErrorText(number).trimmed();
        if (detail.isEmpty())
            detail = vbrt::StandardErrorText(number).trimmed();
        if (detail.isEmpty() && vbrt::Err().Number == number)
            detail = vbrt::Err().Description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
    }
    return ShowProblemMessage(stepText, detail, quiet);
}

void GetProcessMemoryUsage(int64_t& workingSet, int64_t& pageFile)
{
    workingSet = 0;
    pageFile = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "VmRSS:")
            workingSet = parts[1].toLongLong() * 1024;
        else if (parts[0] == "VmSwap:")
            pageFile = parts[1].toLongLong() * 1024;
    }
}

void WriteDebugLog(const QString& message, int32_t level, int32_t indentAction)
{
    const int32_t debugLevel = State().DebugLevel;
    if (debugLevel == 0)
        return;
    if (debugLevel != -1 && (level == -1 ? 5 : level) > debugLevel)
        return;
    if (indentAction == 2)
        g_indent = g_indent > 0 ? g_indent - 1 : 0;
    else if (indentAction == 3)
        g_indent = 0;

    const QString folder = traceFolder();
    if (paths::MakeFolders(folder) != 0) {
        ui::MsgBox(QStringLiteral("The Debug Files folder could not be created in '") + folder + QStringLiteral("'!"),
                   ui::vbExclamation);
        return;
    }
    QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (debugLevel >= 10) {
        int64_t rss = 0, swap = 0;
        GetProcessMemoryUsage(rss, swap);
        line += QLatin1Char(' ') + QString::number(rss).rightJustified(10) + QLatin1Char(' ') +
                QString::number(swap).rightJustified(10);
    }
    line += QString(static_cast<qsizetype>(g_indent) * 4, QLatin1Char(' ')) + QLatin1Char(' ') + message +
            QStringLiteral("\r\n");
    const int fd = paths::OpenForAppend(LibraryTraceFile());
    if (fd >= 0) {
        const QByteArray bytes = line.toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
        ::close(fd);
    }
    if (indentAction == 1)
        ++g_indent;
}

QString GetTempFile(const QString& folder, const QString& extension)
{
    WriteDebugLog(QStringLiteral("Start GetTempFile"), 5, 1);
    QString dir = folder;
    if (dir.isEmpty()) {
        WriteDebugLog(QStringLiteral("Get the user's temp path"));
        dir = paths::TempFolder();
    }
    QString result;
    for (int attempt = 0; attempt < 1000 && result.isEmpty(); ++attempt) {
        const QString stem =
            QStringLiteral("VTD%1").arg(QRandomGenerator::global()->generate() & 0xffff, 4, 16, QLatin1Char('0'));
        const QString made = QDir(dir).filePath(stem + QStringLiteral(".tmp"));
        const int fd = paths::CreateExclusive(made);
        if (fd < 0)
            continue;
        ::close(fd);
        QFile::remove(made);
        const QString name = QDir(dir).filePath(stem + QLatin1Char('.') + extension);
        const QFileInfo info(name);
        if (!(info.exists() && info.size() > 0) && !info.exists())
            result = name;
    }
    WriteDebugLog(QStringLiteral("End GetTempFile"), 5, 2);
    return result;
}

QString FormatIsoDateTime(int32_t dayNumber, int32_t seconds)
{
    const QDate date = vbrt::OleDayToDate(dayNumber);
    const QTime time = QTime(0, 0).addSecs(seconds % 86400);
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + time.toString(QStringLiteral("HH:mm:ss"));
}

namespace {

const vbrt::HolderReset resetTraceFolder(QStringLiteral("vtDb1::TraceFolder"), ResetTraceFolder);

} // namespace

} // namespace vtDb1
