/*
 * Reads a text file in pieces of 64 KB, gives it out line by line and strips what stands before
 * the text of a report line. ReadLine searches the buffer for a line feed and calls fill when the
 * buffer is used up, so a line may span several reads; an empty read marks the end. Open must
 * succeed first.
 */
#include "app/database/clsSVDatabaseImportLines.h"

#include "platform/paths/Paths.h"
#include "platform/vbrt/Ansi.h"

namespace {

constexpr qint64 kBufferSize = 1 << 16;

} // namespace

bool ReportLineReader::Open(const QString& path)
{
    m_file.close();
    m_buffer.clear();
    m_next = 0;
    m_taken = 0;
    m_lineNumber = 0;
    m_atEnd = false;
    m_noLineFeed = false;
    if (path.isEmpty())
        return false;
    const std::optional<QString> local = paths::TryResolve(path);
    if (!local)
        return false;
    m_file.setFileName(*local);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    return true;
}

bool ReportLineReader::fill()
{
    if (!m_file.isOpen())
        return false;
    m_buffer = m_file.read(kBufferSize);
    m_next = 0;
    return !m_buffer.isEmpty();
}

QString ReportLineReader::ReadLine()
{
    m_noLineFeed = false;
    if (m_atEnd || !m_file.isOpen())
        return QString();
    ++m_lineNumber;
    QByteArray line;
    for (;;) {
        if (m_next >= m_buffer.size() && !fill()) {
            // The read went past the last byte.
            m_atEnd = true;
            m_noLineFeed = true;
            break;
        }
        const char* begin = m_buffer.constData() + m_next;
        const qsizetype left = m_buffer.size() - m_next;
        const void* found = std::memchr(begin, '\n', static_cast<size_t>(left));
        const qsizetype length = found ? static_cast<const char*>(found) - begin : left;
        for (qsizetype i = 0; i < length; ++i)
            if (begin[i] != '\r')
                line.append(begin[i]);
        m_next += length;
        // Dropped carriage returns count too, so Position stays the true offset in the file.
        m_taken += length;
        if (found) {
            ++m_next;
            ++m_taken;
            break;
        }
    }
    return vbrt::FromAnsi(line);
}

QString CleanReportLine(const QString& line)
{
    QString clean = line;
    const qsizetype nul = clean.lastIndexOf(QChar(u'\0'));
    if (nul >= 0)
        clean.remove(0, nul + 1);
    qsizetype skip = 0;
    // Spaces stay, which keeps the columns: a form feed before 1TITLE goes, the blanks of a field
    // do not. A line of one control character keeps it, so it is not empty and does not end a card
    // block.
    while (clean.size() - skip > 1 && clean.at(skip).unicode() < 20)
        ++skip;
    clean.remove(0, skip);
    return clean;
}
