#pragma once
// Small helpers of the zip tests: files on disk, the public zip tools, hostile archives.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <sys/stat.h>
#include <utility>
#include <vector>

namespace ziptest {

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ToolResult {
    int exitCode = -1;
    QString output;
};

inline ToolResult RunTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(60000);
    return ToolResult{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// The entry names zipinfo reads from an archive, in stored order.
inline QStringList ZipinfoNames(const QString& zipPath)
{
    return RunTool("zipinfo", {"-1", zipPath}).output.split('\n', Qt::SkipEmptyParts);
}

// Writes an archive with libzip holding the given entries (name, content), optionally marking one
// entry as a Unix symbolic link.
inline void WriteRawArchive(const QString& zipPath, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
                            const QByteArray& linkName = QByteArray())
{
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!za)
        return;
    for (const auto& [name, content] : entries) {
        zip_source_t* s = zip_source_buffer(za, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        const zip_int64_t index = zip_file_add(za, name.constData(), s, ZIP_FL_ENC_RAW);
        if (index >= 0 && name == linkName)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    zip_close(za);
}

// Every file below folder, as paths relative to it, sorted.
inline QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    const QDir root(folder);
    std::vector<QString> pending{folder};
    while (!pending.empty()) {
        const QString current = pending.back();
        pending.pop_back();
        for (const QFileInfo& f :
             QDir(current).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (f.isDir() && !f.isSymLink())
                pending.push_back(f.filePath());
            else
                files.append(root.relativeFilePath(f.filePath()));
        }
    }
    files.sort();
    return files;
}

// The item number and total that the callers read from a major status text: the number after
// " of ", and the number from the sixth character up to " of " (each read as far as it is a number).
inline std::pair<int, int> ParsedItemNumbers(const QString& text)
{
    const qsizetype of = text.indexOf(" of ");
    if (of < 0)
        return {-1, -1};
    auto leadingNumber = [](const QString& s) {
        QString digits;
        const QString trimmed = s.trimmed();
        for (QChar c : trimmed) {
            if (!c.isDigit())
                break;
            digits.append(c);
        }
        return digits.toInt();
    };
    return {leadingNumber(text.mid(5, of - 5)), leadingNumber(text.mid(of + 4))};
}

} // namespace ziptest
