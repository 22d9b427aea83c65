#pragma once
// Sets a benchmark up to run apart from the user's own stores: the registry files, the data,
// debug and temporary folders and the XDG folders are pointed into a scratch folder (the folders
// made), and Qt draws offscreen unless the caller's environment names a platform. Call before the
// application object is made.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace bench {

inline void PointStoresInto(const QString& root)
{
    const auto point = [&root](const char* name, const QString& path, bool folder) {
        if (folder)
            QDir().mkpath(root + path);
        qputenv(name, QFile::encodeName(root + path));
    };
    point("SONAVEL_MACHINE_REGISTRY", QStringLiteral("/registry/machine.ini"), false);
    point("SONAVEL_USER_REGISTRY", QStringLiteral("/registry/user.ini"), false);
    point("SONAVEL_DATA_DIR", QStringLiteral("/data"), true);
    point("SONAVEL_DEBUG_DIR", QStringLiteral("/debug"), true);
    point("SONAVEL_TEMP_DIR", QStringLiteral("/tmp"), true);
    point("XDG_CONFIG_HOME", QStringLiteral("/xdg/config"), true);
    point("XDG_DATA_HOME", QStringLiteral("/xdg/data"), true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
