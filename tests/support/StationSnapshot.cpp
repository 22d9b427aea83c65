#include "tests/support/StationSnapshot.h"

#include "platform/jet/Database.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace stationsnapshot {

namespace {

// One stored value, with its kind, exactly (reals to the last digit, blobs in hex).
QString ValueText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("null");
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QStringLiteral("i") + QString::number(value.toLongLong());
    case QMetaType::Double:
        return QStringLiteral("r") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("b") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        return QStringLiteral("t") + value.toString();
    }
}

QStringList Rows(jet::Database& db, const QString& table)
{
    // The table names are this file's own; the one value is bound.
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    QVariantList values;
    if (table == QLatin1String("Settings")) {
        sql += QStringLiteral(" WHERE lower(Item) <> lower(?)");
        values << QStringLiteral("Schedule.LastCommittedRun");
    }
    jet::Statement statement = db.Prepare(sql);
    statement.BindAll(values);
    QStringList rows;
    while (statement.Step()) {
        QStringList row;
        for (int c = 0; c < statement.ColumnCount(); ++c)
            row << statement.ColumnName(c) + QLatin1Char('=') + ValueText(statement.Column(c));
        rows << row.join(QStringLiteral(" | "));
    }
    rows.sort();
    return rows;
}

// At most `limit` lines of a list, then how many more there are.
QString Some(const QStringList& lines, int limit = 3)
{
    QStringList shown;
    for (const QString& line : lines.mid(0, limit))
        shown << QStringLiteral("    ") + (line.size() > 300 ? line.left(300) + QStringLiteral("...") : line);
    if (lines.size() > limit)
        shown << QStringLiteral("    ... and %1 more").arg(lines.size() - limit);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString LogsFolder(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    return file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("/LOGS");
}

const QStringList& RunTables()
{
    static const QStringList tables = {
        QStringLiteral("SongDeck"),
        QStringLiteral("LinkDeck"),
        QStringLiteral("SongCollections"),
        QStringLiteral("LinkCollections"),
        QStringLiteral("Songs"),
        QStringLiteral("Links"),
        QStringLiteral("SongHistory"),
        QStringLiteral("SongTitleHistory"),
        QStringLiteral("ArtistHistory"),
        QStringLiteral("LinkHistory"),
        QStringLiteral("ArtistGroupHistory"),
        QStringLiteral("ScheduleHistory"),
        QStringLiteral("Settings"),
    };
    return tables;
}

Snapshot Take(const QString& databasePath)
{
    Snapshot snapshot;
    {
        const jet::DatabasePtr db = jet::OpenDatabase(databasePath, jet::OpenOptions{true, false, -1});
        for (const QString& table : RunTables())
            snapshot.Tables[table] = Rows(*db, table);
        db->Close();
    }
    const QDir logs(LogsFolder(databasePath));
    for (const QFileInfo& file : logs.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile f(file.absoluteFilePath());
        QByteArray digest = "(unreadable)";
        if (f.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
        snapshot.Files[file.fileName()] = QString::number(file.size()) + QLatin1Char(' ') + QString::fromLatin1(digest);
    }
    return snapshot;
}

QString Differences(const Snapshot& before, const Snapshot& after)
{
    QStringList lines;
    for (const QString& table : RunTables()) {
        const QStringList& a = before.Tables.count(table) ? before.Tables.at(table) : QStringList();
        const QStringList& b = after.Tables.count(table) ? after.Tables.at(table) : QStringList();
        if (a == b)
            continue;
        QStringList gone, added;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
        lines << QStringLiteral("table %1: %2 rows gone, %3 rows new").arg(table).arg(gone.size()).arg(added.size());
        if (!gone.isEmpty())
            lines << QStringLiteral("  gone:\n") + Some(gone);
        if (!added.isEmpty())
            lines << QStringLiteral("  new:\n") + Some(added);
    }
    for (const auto& [name, digest] : before.Files) {
        const auto now = after.Files.find(name);
        if (now == after.Files.end())
            lines << QStringLiteral("file %1: gone").arg(name);
        else if (now->second != digest)
            lines << QStringLiteral("file %1: was %2, now %3").arg(name, digest, now->second);
    }
    for (const auto& [name, digest] : after.Files)
        if (!before.Files.count(name))
            lines << QStringLiteral("file %1: new (%2)").arg(name, digest);
    return lines.join(QLatin1Char('\n'));
}

QStringList Leftovers(const QString& databasePath)
{
    QStringList found;
    const QDir logs(LogsFolder(databasePath));
    for (const QString& name : logs.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        for (const char* end : {".JNL", ".JNW", ".NEW", ".TMP"})
            if (name.endsWith(QLatin1String(end), Qt::CaseInsensitive))
                found << name;
    return found;
}

} // namespace stationsnapshot
