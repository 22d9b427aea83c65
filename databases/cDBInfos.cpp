#include "databases/cDBInfos.h"

#include "databases/ADO_DatabaseFunctions.h"
#include "databases/iDBCallback.h"

#include <QFileInfo>

int cDBInfos::find(const QString& name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].key.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool cDBInfos::Add(const cDBInfoPtr& clsDatabase)
{
    if (!clsDatabase || find(clsDatabase->DBName) >= 0)
        return false;
    m_items.push_back({clsDatabase->DBName, clsDatabase});
    return true;
}

bool cDBInfos::Remove(const QString& DBName)
{
    const int i = find(DBName);
    if (i < 0)
        return false;
    m_items.removeAt(i);
    return true;
}

cDBInfoPtr cDBInfos::ItemByIndex(int16_t Index) const
{
    return Index >= 1 && Index <= m_items.size() ? m_items[Index - 1].item : nullptr;
}

cDBInfoPtr cDBInfos::ItemByName(const QString& DBName) const
{
    const int i = find(DBName);
    return i >= 0 ? m_items[i].item : nullptr;
}

bool cDBInfos::LoadFromFolder2(const QString& DBLocation, const QString& DBConnect)
{
    if (DBConnect.isEmpty()) {
        const QString local = ADO_DatabaseFunctions::LocalPath(DBLocation);
        if (local.isEmpty() || !QFileInfo(local).isDir())
            return false;
    }
    iDBCallback defaults;
    DatabaseNameArray names;
    bool handled = false;
    if (defaults.GetAllDatabaseNames(DBLocation, DBConnect, names, handled) == 0)
        return false;
    for (int i = 1; i <= names.UBound(); ++i) {
        bool h = false;
        if (cDBInfoPtr info = defaults.GetDatabaseInformation(DBLocation, DBConnect, names.items[i], true, h))
            Add(info);
    }
    return true;
}

int16_t cDBInfos::GetAllDatabaseNames(const QString&, const QString&, DatabaseNameArray& aryDatabases, bool& Handled)
{
    if (m_items.isEmpty())
        return 0;
    aryDatabases.Reset();
    for (const Entry& e : m_items)
        aryDatabases.items << e.item->DBName;
    Handled = true;
    return 0;
}

cDBInfoPtr cDBInfos::GetDatabaseInformation(const QString&, const QString&, const QString& DBName, bool, bool& Handled)
{
    // An empty collection leaves the names to the default, and so the information too.
    if (m_items.isEmpty())
        return nullptr;
    Handled = true;
    return ItemByName(DBName);
}
