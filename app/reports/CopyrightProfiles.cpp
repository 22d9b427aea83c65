#include "app/reports/CopyrightProfiles.h"

#include "platform/inifile/IniFile.h"
#include "platform/paths/Folders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace CopyrightProfiles {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kDisplay = QStringLiteral("Display");

// Used by both reading and writing, so the key names agree: column 3 is "ColumnWidth3".
QString WidthKey(int column)
{
    return QStringLiteral("ColumnWidth") + QString::number(column);
}

// The bare file name of what an opener hands over: a name with a folder in it, or one that
// climbs out of the profile folder, is cut to its last part.
QString BareName(const QString& fileName)
{
    QString name = fileName.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole name.
    // "..\other\A.PRF" becomes "A.PRF", and a name ending in a slash becomes empty, which callers
    // treat as no profile.
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

QString PathOf(const QString& bareName)
{
    return ProfilesFolder() + QLatin1Char('/') + bareName;
}

} // namespace

QString UnknownProfileName()
{
    return QStringLiteral("<Unknown>");
}

QString ProfilesFolder()
{
    const QString chosen = qEnvironmentVariable("SONAVEL_COPYRIGHT_PROFILES_DIR");
    QString folder = chosen.isEmpty() ? paths::ProgramWritableFolder() : chosen;
    // PathOf adds its own slash, so trailing ones are dropped: "/data/prf//" becomes "/data/prf".
    // A lone "/" is kept, as it is the root folder.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

int32_t DefaultColumnWidth(int column)
{
    static constexpr std::array<int32_t, kColumnCount> kDefaults = {700,  1000, 800, 1000, 1000, 1000, 1000, 1000,
                                                                    1000, 1000, 800, 800,  600,  800,  800};
    if (column < 0 || column >= kColumnCount)
        return 0;
    return kDefaults[size_t(column)];
}

Profile ReadProfile(const QString& fileName)
{
    Profile profile;
    profile.FileName = BareName(fileName);
    for (int column = 0; column < kColumnCount; ++column)
        profile.ColumnWidths[size_t(column)] = DefaultColumnWidth(column);
    profile.Name = UnknownProfileName();
    // With no usable name the defaults go back without a file being opened.
    if (profile.FileName.isEmpty())
        return profile;
    const QString path = PathOf(profile.FileName);
    inifile::GetPrivateProfileString(kGeneral, QStringLiteral("ProfileName"), UnknownProfileName(), profile.Name,
                                     kProfileNameBuffer, path);
    for (int column = 0; column < kColumnCount; ++column) {
        const int32_t width =
            inifile::GetPrivateProfileInt(kDisplay, WidthKey(column), DefaultColumnWidth(column), path);
        // The limits are applied here on reading, while WriteProfile stores widths as given: a
        // stored 50000 reads as 45000 and a stored -5 as 0.
        profile.ColumnWidths[size_t(column)] = std::clamp<int32_t>(width, 0, kMaxProfileColumnWidth);
    }
    profile.Summary = inifile::GetPrivateProfileInt(kGeneral, QStringLiteral("DisplayAsSummary"), 0, path) != 0;
    return profile;
}

std::vector<ListedProfile> ListProfiles()
{
    std::vector<ListedProfile> listed;
    QDir folder(ProfilesFolder());
    QStringList names = folder.entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : names) {
        // Tested by hand without regard to case, so that "a.prf" is also found on a file system
        // that tells letter cases apart.
        if (!name.endsWith(QStringLiteral(".PRF"), Qt::CaseInsensitive))
            continue;
        QString display;
        inifile::GetPrivateProfileString(kGeneral, QStringLiteral("ProfileName"), UnknownProfileName(), display,
                                         kProfileNameBuffer, PathOf(name));
        listed.push_back({name, display});
    }
    return listed;
}

bool WriteProfile(const QString& fileName, const QString& name, const std::array<int32_t, kColumnCount>& widths)
{
    const QString bare = BareName(fileName);
    if (bare.isEmpty())
        return false;
    const QString path = PathOf(bare);
    bool written = inifile::WritePrivateProfileString(kGeneral, QStringLiteral("ProfileName"), name, path);
    // The write stands before `&& written` so that it is carried out even after an earlier one
    // failed; the other way round, the first failure would skip all remaining widths.
    for (int column = 0; column < kColumnCount; ++column)
        written = inifile::WritePrivateProfileString(kDisplay, WidthKey(column),
                                                     QString::number(widths[size_t(column)]), path) &&
                  written;
    return written;
}

} // namespace CopyrightProfiles
