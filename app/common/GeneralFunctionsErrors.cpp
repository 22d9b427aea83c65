/*
 * Builds and shows error reports, and appends lines to a daily trace file. Both ReportError
 * overloads end in the one that composes the text; the overload for a caught error makes it the
 * pending error during the call. DebugLog and DebugLogIndent pass through to DebugWrite, which
 * filters by level, adjusts the indent, makes sure of the folder and appends one line. The indent
 * count and the replaceable clock are shared by all calls, and a registered reset restores both.
 */
#include "app/common/GeneralFunctionsErrors.h"

#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "platform/paths/Folders.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"
#include "platform/vbrt/Strings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace GeneralFunctions {

namespace {

// Counts steps, not blanks: 2 puts eight blanks before the message. DebugWrite keeps it from going
// below 0, since it sets the length of the blank string.
int32_t g_indent = 0;

std::function<QDateTime()>& debugClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now()
{
    const auto& clock = debugClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void appendLine(const QString& file, const QByteArray& line)
{
    const int fd = paths::OpenForAppend(file);
    if (fd < 0)
        return;
    // A write may take only part of the line, so the loop goes on from the first byte not yet
    // written. An interrupted call is repeated; another error drops the rest of the line silently.
    qsizetype written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, static_cast<size_t>(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    ::close(fd);
}

} // namespace

QString ReportError(const QString& context, int32_t errorNumber, bool quiet)
{
    const int pointer = ui::MousePointer();
    ui::SetMousePointer(ui::vbDefault);

    QString result = QStringLiteral("There was a problem ") + vbrt::Trim(context);
    if (errorNumber != 0) {
        const vbrt::ErrObject& pending = vbrt::Err();
        QString description = vbrt::Trim(vbrt::StandardErrorText(errorNumber));
        // The pending description is used only when the numbers agree, so that the text of an
        // unrelated error is not shown.
        if (description.isEmpty() && pending.Number == errorNumber)
            description = pending.Description;
        result += QStringLiteral(" and the error's description was reported as : \n\n\"") + description +
                  QStringLiteral("\" (") + QString::number(pending.Number) + QLatin1Char(')');
    }

    if (!quiet)
        ui::MsgBox(result, ui::vbExclamation | ui::vbOKOnly, ui::AppTitle());
    ui::SetMousePointer(pointer);
    return result;
}

QString ReportError(const QString& context, const vbrt::VbError& error, bool quiet)
{
    vbrt::ErrObject& pending = vbrt::Err();
    // The other overload prints the pending error's number, so the caught error has to be pending
    // while it runs; the copy is put back afterwards.
    const vbrt::ErrObject kept = pending;
    pending.Set(error);
    QString text = ReportError(context, error.number(), quiet);
    pending = kept;
    return text;
}

void DebugLog(const QString& message, int32_t level)
{
    DebugLogIndent(message, level, 0);
}

void DebugLogIndent(const QString& message, int32_t level, int32_t indentChange)
{
    DebugWrite(message, level, indentChange);
}

QString CharacterCode(QChar c)
{
    return c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                               : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
}

namespace {

// A message as one trace line: every control character but the tab, and the line and paragraph
// separators, written as its code (\xNN, \uNNNN), so that a name read from outside (a NUL, a line
// break, a terminal's escape) cannot cut or forge lines of the trace.
QString traceText(const QString& message)
{
    QString text;
    text.reserve(message.size());
    for (const QChar c : message) {
        const QChar::Category category = c.category();
        if ((category == QChar::Other_Control && c != QLatin1Char('\t')) || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            text += CharacterCode(c);
        else
            text += c;
    }
    return text;
}

} // namespace

void DebugWrite(const QString& message, int32_t level, int32_t indentChange)
{
    const int32_t debugLevel = State().DebugLevel;
    if (debugLevel == 0)
        return;
    if (debugLevel != -1) {
        // With DebugLevel 3, a line of level 3 passes, while one of level -1 counts as 5 and is
        // dropped. A dropped line returns before the indent changes, so an indent and its matching
        // outdent need levels that are filtered alike.
        const int32_t lineLevel = level == -1 ? 5 : level;
        if (lineLevel > debugLevel)
            return;
    }

    // Outdent and reset act before the line is built, indent only after it is written. From step
    // 1, change 2 puts its own line at the margin; from step 0, change 1 leaves its own line there
    // and gives the next one four blanks.
    if (indentChange == 2)
        g_indent = g_indent > 0 ? g_indent - 1 : 0;
    else if (indentChange == 3)
        g_indent = 0;

    // One reading serves both the time in the line and the date in the file name, so the two agree
    // even at midnight.
    const QDateTime when = now();
    // The folder check of every line; a folder that is there already needs no making (and no
    // busy pointer while it is made).
    const QString folder = paths::DebugFolder();
    struct stat st;
    const bool present = ::stat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    if (!present && !CreateFolderPath(folder, false)) {
        ui::MsgBox(QStringLiteral("Could not create Debug Files folder in 'C:\\DebugFiles'"), ui::vbExclamation);
        return;
    }

    const QString line = when.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                         QString(static_cast<qsizetype>(g_indent) * 4, QLatin1Char(' ')) + traceText(message) +
                         QStringLiteral("\r\n");
    appendLine(DebugTraceFile(when), line.toUtf8());

    // The limit keeps the signed counter from overflowing.
    if (indentChange == 1 && g_indent < std::numeric_limits<int32_t>::max())
        ++g_indent;
}

QString ExecutableName()
{
    QString name;
    if (QCoreApplication::instance()) {
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    } else {
        // Without an application object Qt cannot give the program's path, so the link to the
        // running executable is read instead.
        name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
    }
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString DebugTraceFile(const QDateTime& when)
{
    return paths::DebugFolder() + QLatin1Char('/') + ExecutableName() + QLatin1Char('.') +
           when.date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void SetDebugClock(std::function<QDateTime()> clock)
{
    debugClock() = std::move(clock);
}

int32_t DebugIndentCount()
{
    return g_indent;
}

void ResetDebugIndent()
{
    g_indent = 0;
}

namespace {

const vbrt::HolderReset resetDebugTrace(QStringLiteral("GeneralFunctions::DebugTrace"), [] {
    ResetDebugIndent();
    SetDebugClock(nullptr);
});

} // namespace

} // namespace GeneralFunctions

namespace {
// A picture key without a picture is written to the debug trace.
void tracePictures()
{
    // Level -1 makes these lines count as level 5, so they appear at DebugLevel -1 or from 5 up.
    ui::SetPictureReporter([](const QString& line) { GeneralFunctions::DebugLog(line, -1); });
}
} // namespace
// Qt runs this function when the application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(tracePictures)
