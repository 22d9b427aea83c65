#pragma once
// The main window as the database chooser's callback: every request is left to the library's
// default operations, and a scheduler database's content folder (its path without the extension)
// follows the copies, deletions and renames the chooser made.

#include "databases/iDBCallbackInterface.h"

class frmMainDBCallback : public _iDBCallback {
public:
    bool CreateDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool CopyDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool DeleteDatabase(int32_t, const QString&, const QString&, const QString&, bool&) override { return false; }
    bool RenameDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    bool ReTitleDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool&) override
    {
        return false;
    }
    int16_t GetAllDatabaseNames(const QString&, const QString&, DatabaseNameArray&, bool&) override { return 0; }
    cDBInfoPtr GetDatabaseInformation(const QString&, const QString&, const QString&, bool, bool&) override
    {
        return nullptr;
    }
    int32_t GetNumberDatabases(int32_t, const QString&, QString&, QString*, int16_t*) override { return 0; }
    int16_t ValidateDatabase(int32_t, const QString&, const QString&, const QString&, const QString&, bool) override
    {
        return 0;
    }
    bool CompactRepairDatabase(const QString&, const QString&, const QString&, bool&) override { return false; }

    void DatabaseCopied(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& SourceName,
                        const QString& DestinationName) override;
    void DatabaseDeleted(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                         const QString& DBName) override;
    void DatabaseRenamed(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                         const QString& OriginalName, const QString& NewName) override;
};
