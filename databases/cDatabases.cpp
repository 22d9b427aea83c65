#include "databases/cDatabases.h"

#include "databases/frmChooseDatabase.h"

cDatabases::cDatabases() : m_utilities(std::make_shared<iDBCallback>())
{
}

QString cDatabases::ShowDialog(int32_t DBType, const QString& DBLocation, const QString& DBConnect, bool AllowEdits,
                               QWidget* ParentForm, const iDBCallbackPtr& Callback, const QString& DefaultDatabase)
{
    return frmChooseDatabase::ChooseDatabase(DBType, DBLocation, DBConnect, AllowEdits, ParentForm, Callback,
                                             DefaultDatabase);
}
