#pragma once
// The text files of the report imports, read through a buffer. Each ReadLine gives what
// GeneralFunctions ReadLineLF gives for the same file: the bytes up to a line feed (not included),
// carriage returns dropped, taken as Windows-1252; a file that ends with a line feed gives one
// more, empty, line; AtEnd is true once a read has gone past the last byte.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

class ReportLineReader {
public:
    // Opens a file by the program's path (a Windows path is mapped as every file name is). False
    // when it cannot be opened for reading.
    bool Open(const QString& path);
    bool IsOpen() const { return m_file.isOpen(); }
    bool AtEnd() const { return m_atEnd; }
    // The next line; empty at the end.
    QString ReadLine();
    // Whether the line just read ended at the end of the file rather than at a line feed.
    bool LastLineHadNoLineFeed() const { return m_noLineFeed; }
    // The bytes taken so far, for the progress window.
    int64_t Position() const { return m_taken; }
    int64_t Size() const { return m_size; }
    // The number of the line just read, from 1.
    int64_t LineNumber() const { return m_lineNumber; }

private:
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_next = 0;
    int64_t m_taken = 0;
    int64_t m_size = 0;
    int64_t m_lineNumber = 0;
    bool m_atEnd = false;
    bool m_noLineFeed = false;
};

// The cleaning of every line read from a report: everything up to and including the last NUL is
// removed, then, while more than one character is left, leading characters of a code below 20.
QString CleanReportLine(const QString& line);
