#pragma once
// What a scheduling or un-scheduling run of a station can change, taken down so that two moments
// can be compared: every row of every table such a run writes (read with plain SQL on a connection
// of its own) and every file of the station's day-log folder with its length and SHA-256.
//
// The tables: the decks, the collections, the item cards, the five history tables, the schedule
// history (the hours' digits) and the settings (which hold the reserved entry references and the
// decks' positions) without the row naming the last committed run, which only says which run the
// database holds last.

#include <QString>
#include <QStringList>

#include <map>

namespace stationsnapshot {

struct Snapshot {
    std::map<QString, QStringList> Tables; // table: its rows, each as one text, sorted
    std::map<QString, QString> Files;      // day-log folder file name: "<length> <sha-256>"
};

// The station's day-log folder: its database path without the extension, then "/LOGS".
QString LogsFolder(const QString& databasePath);

// The tables taken down, in the order they are compared.
const QStringList& RunTables();

Snapshot Take(const QString& databasePath);

// Empty when the two are the same; otherwise a few lines for each table and file that differs.
QString Differences(const Snapshot& before, const Snapshot& after);

// The files of the day-log folder a run leaves only while it is unfinished: journals (*.JNL and
// the new versions written beside them, *.JNW), staged days (*.NEW) and temporary files (*.TMP),
// by name.
QStringList Leftovers(const QString& databasePath);

} // namespace stationsnapshot
