#pragma once
// The open scheduler database of a station. Its members are defined in one source file per
// area: the structure of the database (its validation and the routine of every table) in
// clsSVDatabaseStructure.cpp.

#include <QString>

#include <cstdint>

namespace jet {
class Database;
}

class clsSVDatabase {
public:
    clsSVDatabase() = default;
    clsSVDatabase(const clsSVDatabase&) = delete;
    clsSVDatabase& operator=(const clsSVDatabase&) = delete;

    // ---- Structure (clsSVDatabaseStructure.cpp) ----------------------------------------------

    // Opens the database file on a connection of its own and creates or completes the settings
    // table and every scheduler table in their fixed order, stopping at the first table routine
    // that fails. Returns 0, or the error number of the failed open or table routine, which has
    // already been shown to the user. Callers close the open database first.
    int16_t ValidateSVDatabase(const QString& FileName);

private:
    // ---- Structure: one routine per table; each returns 0 or the error number it reported ---
    int32_t ValidateSongsTable(jet::Database& db);
    int32_t ValidateLinksTable(jet::Database& db);
    int32_t ValidateSongCategoriesTable(jet::Database& db);
    int32_t ValidateLinkCategoriesTable(jet::Database& db);
    int32_t ValidateMediaTable(jet::Database& db);
    int32_t ValidateSongTypesTable(jet::Database& db);
    int32_t ValidateLinkTypesTable(jet::Database& db);
    int32_t ValidateGenderTable(jet::Database& db);
    int32_t ValidateStylesTable(jet::Database& db);
    int32_t ValidateHardwareTable(jet::Database& db);
    int32_t ValidateArtistsTable(jet::Database& db);
    int32_t ValidateSongTitlesTable(jet::Database& db);
    int32_t ValidateArtistGroupsTable(jet::Database& db);
    int32_t ValidateAlbumsTable(jet::Database& db);
    int32_t ValidateSongCollectionsTable(jet::Database& db);
    int32_t ValidateLinkCollectionsTable(jet::Database& db);
    int32_t ValidateClocksTable(jet::Database& db);
    int32_t ValidateShowRulesTable(jet::Database& db);
    int32_t ValidateStationRulesTable(jet::Database& db);
    int32_t ValidateClockAssignmentsTable(jet::Database& db);
    int32_t ValidatePlayoutSystemsTable(jet::Database& db);
    int32_t ValidateSongDeckTable(jet::Database& db);
    int32_t ValidateLinkDeckTable(jet::Database& db);
    int32_t ValidateSongHistoryTable(jet::Database& db);
    int32_t ValidateSongTitleHistoryTable(jet::Database& db);
    int32_t ValidateArtistHistoryTable(jet::Database& db);
    int32_t ValidateArtistGroupHistoryTable(jet::Database& db);
    int32_t ValidateLinkHistoryTable(jet::Database& db);
    int32_t ValidateScheduleHistoryTable(jet::Database& db);

    // ---- Version-2 upgrade and history expiry (clsSVDatabaseUpgrade.cpp, clsSVDatabaseHistory.cpp)
public:
    // Converts the version-2 database into a new version-3 database beside it (its path without
    // the extension + "v3.MDB", with its content folder copied to the same path + "v3") and
    // returns the new file's path; the version-2 file is only read. Returns empty when the
    // upgrade did not run or failed; a failure is reported and removes what the upgrade made.
    // Works on connections of its own: the database this object has open is not touched.
    QString UpgradeSonavelv2Database(const QString& strDatabase);

    // Removes, up to and including the day RemoveUptoDate (a day number), the rows of the five
    // item histories, the ScheduleHistory weeks wholly before that day's week and every day file
    // of the days on or before it (each of its kinds, nothing else), with a progress window whose
    // Cancel is read after each history. Stamps the setting "AutoRemoveLogsLastRun" with today and
    // returns true when every step finished; false for day 0, a failure (reported) or a cancel.
    // Works on the database given and the day files of databaseFile's LOGS folder.
    static bool RemoveOldSchedulingInfo(jet::Database& db, const QString& databaseFile, int32_t RemoveUptoDate);

    // The status digit that ScheduleHistory holds for the hour (0 to 23) of the day: 0 for day
    // 0, a week without a row, a blank or anything but a digit.
    static int32_t GetScheduledHourStatus(jet::Database& db, int32_t LogDate, int16_t LogHour);
};
