#pragma once
// The library's default implementation of the callback interface: the work itself, on database
// files in a folder, or, given a connection text, on the catalogs of a PostgreSQL server (listed,
// read, counted, validated, made and re-titled; copies, deletes, renames and repairs are refused
// there, as the server's administrator's work).

#include "databases/iDBCallbackInterface.h"

class iDBCallback : public _iDBCallback {
public:
    bool CreateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                        const QString& DBTitle, bool& Handled) override;
    bool CopyDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& SourceName,
                      const QString& DestinationName, bool& Handled) override;
    bool DeleteDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                        bool& Handled) override;
    bool RenameDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                        const QString& OriginalName, const QString& NewName, bool& Handled) override;
    bool ReTitleDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                         const QString& NewTitle, bool& Handled) override;
    int16_t GetAllDatabaseNames(const QString& DBLocation, const QString& DBConnect, DatabaseNameArray& aryDatabases,
                                bool& Handled) override;
    cDBInfoPtr GetDatabaseInformation(const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                      bool SilentMode, bool& Handled) override;
    int32_t GetNumberDatabases(int32_t DBType, const QString& DBLocation, QString& DBConnect,
                               QString* FirstFound = nullptr, int16_t* MaxNumberToFind = nullptr) override;
    int16_t ValidateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                             const QString& DBTitle = QString(), bool SilentMode = false) override;
    bool CompactRepairDatabase(const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                               bool& Handled) override;
};

namespace vtDb1 {
// The message of a refused database name, or empty when the name may be used for a new file.
QString RefusedNameMessage(const QString& name);
// The same for a new catalog of a database server, whose names have more rules (no "'" or ".",
// none of the server's own names, at most 63 bytes of UTF-8).
QString RefusedServerNameMessage(const QString& name);
} // namespace vtDb1
