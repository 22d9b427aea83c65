#pragma once
// A station file of the current version for the tests that work on an open station.

#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>

namespace testsupport {

// Makes a station file with the tables of the current version at `path`, titled `title`; `fill`, when
// given, writes into the file before it is closed.
inline void MakeStationFile(const QString& path, const QString& title,
                            const std::function<void(jet::Database&)>& fill = {})
{
    QString name = title;
    ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, name), 0);
    {
        clsSVDatabase structure;
        ASSERT_EQ(structure.ValidateSVDatabase(path), 0);
    }
    jet::DatabasePtr file = jet::OpenDatabase(path);
    file->Execute("UPDATE Description SET Description = ?, Version = ?", {title, 3.21});
    if (fill)
        fill(*file);
    file->Close();
}

// Makes a station file with the tables of the current version at `path` (its folder made), as the
// tables leave it (no version written).
inline void MakeStationTables(const QString& path, const QString& title)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString t = title;
    ASSERT_EQ(DAO_DatabaseFunctions::ValidateDatabase(path, edbtSonavelv3, true, t), 0);
    clsSVDatabase structure;
    ASSERT_EQ(structure.ValidateSVDatabase(path), 0);
}

// Makes the station file as MakeStationFile does and opens it into `db`.
inline void OpenNewStation(const QString& path, const QString& title, std::unique_ptr<clsSVDatabase>& db,
                           const std::function<void(jet::Database&)>& fill = {})
{
    ASSERT_NO_FATAL_FAILURE(MakeStationFile(path, title, fill));
    db = std::make_unique<clsSVDatabase>();
    ASSERT_EQ(db->OpenSVDatabase(path, false), 0);
}

// Look-up rows (categories, types, genders, media, ...): each one's table, item number and description.
using LookupRows = std::initializer_list<std::tuple<const char*, int, const char*>>;

// Writes the look-up rows into an open station.
inline void InsertLookups(jet::Database& db, LookupRows rows)
{
    for (const auto& [table, number, name] : rows)
        db.Execute(QStringLiteral("INSERT INTO %1 (ItemNumber, Description) VALUES (?, ?)").arg(table),
                   {number, QString::fromLatin1(name)});
}

} // namespace testsupport
