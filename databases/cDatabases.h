#pragma once
// The database library's entry: the chooser, and the library's default operations for callers
// that want them directly.

#include "databases/iDBCallback.h"

class QWidget;

class cDatabases {
public:
    cDatabases();

    // Shows the chooser of the databases of DBType (0: every kind) in DBLocation and returns the
    // chosen name; empty when nothing was chosen. Without edits and with exactly one database,
    // that one's name comes back without a window. ParentForm has no effect.
    QString ShowDialog(int32_t DBType, const QString& DBLocation, const QString& DBConnect, bool AllowEdits,
                       QWidget* ParentForm = nullptr, const iDBCallbackPtr& Callback = nullptr,
                       const QString& DefaultDatabase = QString());

    // The library's default implementation, owned by this object.
    std::shared_ptr<iDBCallback> Utilites() const { return m_utilities; }

private:
    std::shared_ptr<iDBCallback> m_utilities;
};
