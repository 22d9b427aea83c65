#pragma once

// What the targets of the day files share: a station whose day files live in the private folder,
// and the input written as one day's file of a kind.

#include "app/database/Sonavel_LogFileNames.h"
#include "app/scheduling/RecordFile.h"
#include "fuzz/support/FuzzSupport.h"

#include <QDir>

#include <cstddef>
#include <cstdint>

namespace dayfileinput {

constexpr int32_t kDay = 38061; // 15 March 2004

// Writes the input as the day's file of the kind ("LOG", the tested-item kind ...) of the private
// folder's station.mdb (only its path is used, so the day files live in its station/LOGS); the
// day file's path as the program names it, or empty when it could not be written.
inline QString WriteDayFile(const QString& kind, const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        QString db = fuzzsupport::PathIn("station.mdb");
        Sonavel_LogFiles::SetOpenDatabaseFileSource([db] { return db; });
        QDir().mkpath(fuzzsupport::PathIn("station/LOGS"));
        return true;
    }();
    (void)ready;
    QString path = Sonavel_LogFiles::GetLogFilePath(kDay, kind);
    const QString local = LocalRecordPath(path);
    if (fuzzsupport::WriteInput(QDir(fuzzsupport::Folder()).relativeFilePath(local), data, size).isEmpty())
        return QString();
    return path;
}

} // namespace dayfileinput
