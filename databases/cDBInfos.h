#pragma once
// A collection of database information objects keyed by name (without regard to case), in the
// order they were added; as a callback it answers names and information from its items.

#include "databases/cDBInfo.h"
#include "databases/iDBCallbackInterface.h"

#include <QVector>

class cDBInfos : public _iDBCallback {
public:
    bool Add(const cDBInfoPtr& clsDatabase);
    bool Remove(const QString& DBName);
    cDBInfoPtr ItemByIndex(int16_t Index) const;
    cDBInfoPtr ItemByName(const QString& DBName) const;
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool LoadFromFolder(const QString& strFolder) { return LoadFromFolder2(strFolder, QString()); }
    bool LoadFromFolder2(const QString& DBLocation, const QString& DBConnect);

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
    int16_t GetAllDatabaseNames(const QString& DBLocation, const QString& DBConnect, DatabaseNameArray& aryDatabases,
                                bool& Handled) override;
    cDBInfoPtr GetDatabaseInformation(const QString& DBLocation, const QString& DBConnect, const QString& DBName,
                                      bool SilentMode, bool& Handled) override;
    int32_t GetNumberDatabases(int32_t, const QString&, QString&, QString* = nullptr, int16_t* = nullptr) override
    {
        return Count();
    }
    int16_t ValidateDatabase(int32_t, const QString&, const QString&, const QString&, const QString& = QString(),
                             bool = false) override
    {
        return 0;
    }
    bool CompactRepairDatabase(const QString&, const QString&, const QString&, bool&) override { return false; }

private:
    struct Entry {
        QString key;
        cDBInfoPtr item;
    };
    QVector<Entry> m_items;
    int find(const QString& name) const;
};
