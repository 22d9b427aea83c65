// Private-profile ini files: any bytes as a file, read through every query the program makes and
// changed by one write and one delete.
#include "fuzz/support/FuzzSupport.h"
#include "platform/inifile/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput("input.ini", data, size);
    if (path.isEmpty())
        return 0;
    inifile::IniFile ini(path);
    const QStringList sections = ini.sectionNames();
    for (const QString& section : sections) {
        ini.sectionLines(section);
        for (const QString& key : ini.keyNames(section)) {
            ini.rawValue(section, key);
            ini.string(section, key, "default ");
            ini.integer(section, key, -1);
        }
        // The platform's buffer-limited forms, with a buffer too short as well.
        QString returned;
        inifile::GetPrivateProfileSection(section, returned, 7, path);
        inifile::GetPrivateProfileString(section, std::nullopt, QString(), returned, 5, path);
    }
    QString names;
    inifile::GetPrivateProfileSectionNames(names, 9, path);
    // One change of each kind: every other line must stay as it was.
    const QString section = sections.isEmpty() ? QStringLiteral("Added") : sections.first();
    ini.setString(section, "FuzzKey", "value");
    ini.deleteKey(section, "FuzzKey");
    if (sections.size() > 1)
        ini.deleteSection(sections.last());
    ini.replaceSection(section, {"a=1", "b"});
    return 0;
}
