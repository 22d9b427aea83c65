#pragma once
// The callback interface through which every operation of the database library on a database
// passes, and the dispatch rule that shares the work between a caller's implementation and the
// library's default one.
//
// `_iDBCallback` is the interface; `iDBCallback` (iDBCallback.h) is the library's default
// implementation. Every request that takes `Handled` is asked of the caller's implementation
// first; the default is asked only when the caller left `Handled` false.

#include "app/common/DatabaseTypes.h" // enDatabaseType

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class cDBInfo;
using cDBInfoPtr = std::shared_ptr<cDBInfo>;

// A list of database names as the requests fill it: index 0 is not a name (and is empty), the
// names are at indexes 1 to UBound().
struct DatabaseNameArray {
    QStringList items{QString()};
    int UBound() const { return static_cast<int>(items.size()) - 1; }
    void Reset() { items = QStringList{QString()}; }
};

class _iDBCallback {
public:
    virtual ~_iDBCallback() = default;

    virtual bool CreateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                const QString& DBName, const QString& DBTitle, bool& Handled) = 0;
    virtual bool CopyDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                              const QString& SourceName, const QString& DestinationName, bool& Handled) = 0;
    virtual bool DeleteDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                const QString& DBName, bool& Handled) = 0;
    virtual bool RenameDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                const QString& OriginalName, const QString& NewName, bool& Handled) = 0;
    virtual bool ReTitleDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                 const QString& DBName, const QString& NewTitle, bool& Handled) = 0;
    virtual int16_t GetAllDatabaseNames(const QString& DBLocation, const QString& DBConnect,
                                        DatabaseNameArray& aryDatabases, bool& Handled) = 0;
    virtual cDBInfoPtr GetDatabaseInformation(const QString& DBLocation, const QString& DBConnect,
                                              const QString& DBName, bool SilentMode, bool& Handled) = 0;
    virtual int32_t GetNumberDatabases(int32_t DBType, const QString& DBLocation, QString& DBConnect,
                                       QString* FirstFound = nullptr, int16_t* MaxNumberToFind = nullptr) = 0;
    virtual int16_t ValidateDatabase(int32_t DBType, const QString& DBLocation, const QString& DBConnect,
                                     const QString& DBName, const QString& DBTitle = QString(),
                                     bool SilentMode = false) = 0;
    virtual bool CompactRepairDatabase(const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                       bool& Handled) = 0;

    // Notifications of a change that has been made.
    virtual void DatabaseCopied(int32_t, const QString&, const QString&, const QString&, const QString&) {}
    virtual void DatabaseCreated(int32_t, const QString&, const QString&, const QString&, const QString&) {}
    virtual void DatabaseDeleted(int32_t, const QString&, const QString&, const QString&) {}
    virtual void DatabaseRenamed(int32_t, const QString&, const QString&, const QString&, const QString&) {}
    virtual void DatabaseReTitled(int32_t, const QString&, const QString&, const QString&, const QString&) {}
};

using iDBCallbackPtr = std::shared_ptr<_iDBCallback>;
