/*
 * Builds each trace line as bytes and appends it to a file that is opened and closed for that
 * line. ControlTrace keeps the name and level, applies the size cap and hands the line to
 * AppendTraceLine, which swallows exceptions. Its Write does not test the level, so callers must
 * do so first.
 */
#include "controls/player/GlissTrace.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "platform/paths/Paths.h"
#include "platform/paths/SafeFiles.h"
#include "platform/vbrt/Ansi.h"
#include "platform/vbrt/Format.h"

#include <QDateTime>
#include <QFile>
#include <optional>
#include <unistd.h>

namespace Glissey {

namespace {

void appendBytes(const QString& fileName, const QByteArray& bytes)
{
    const std::optional<QString> local = paths::TryResolve(fileName);
    if (!local || local->isEmpty())
        return;
    const int fd = paths::OpenForAppend(*local);
    if (fd < 0)
        return;
    qsizetype done = 0;
    // A write may take fewer bytes than asked, so the loop carries on from what is done. An error
    // or a zero count ends it, which can leave part of a line.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

QByteArray lineBytes(bool timeStamp, const QString& text)
{
    QString line;
    if (timeStamp)
        line = TraceTimeStamp() + QLatin1Char(' ');
    line += text;
    QByteArray bytes = vbrt::ToAnsi(line);
    bytes += "\r\n";
    return bytes;
}

} // namespace

QString TraceTimeStamp()
{
    try {
        return vbrt::Format(QDateTime::currentDateTime(), QStringLiteral("ddddd hh:nn:ss"));
    } catch (...) {
        // With an empty stamp the line is still written, starting with the blank.
        return QString();
    }
}

void AppendTraceLine(const QString& fileName, bool timeStamp, const QString& text)
{
    if (fileName.isEmpty())
        return;
    try {
        appendBytes(fileName, lineBytes(timeStamp, text));
    } catch (...) {
        // A trace line that cannot be written is lost; the traced work goes on.
    }
}

void ControlTrace::SetDebugFileName(const QString& fileName)
{
    m_debugFile = fileName;
    m_debugMode = fileName.isEmpty() ? dmOff : dmBasic;
}

void ControlTrace::SetDebugFile(const QString& fileName, int32_t debugMode)
{
    // This sets a level of its own, so it must run before the given level is stored.
    SetDebugFileName(fileName);
    m_debugMode = debugMode;
}

void ControlTrace::Write(const QString& text) const
{
    if (m_debugFile.isEmpty())
        return;
    try {
        if (GeneralFunctions::GetFileSize(m_debugFile) > TraceSizeCap) {
            if (const std::optional<QString> local = paths::TryResolve(m_debugFile))
                QFile::remove(*local);
        }
    } catch (...) {
        // A file that cannot be measured or deleted is kept; the line is still tried.
    }
    AppendTraceLine(m_debugFile, true, text);
}

} // namespace Glissey
