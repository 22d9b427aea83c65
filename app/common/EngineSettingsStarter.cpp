// Starting the audio engine settings program from the program's folder.

#include "app/common/EngineSettingsStarter.h"

#include "platform/paths/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace GeneralFunctions {

bool StartGlissTweak(const QString& folder, int16_t waitMode)
{
    // QDir::filePath returns an absolute program name unchanged, but the constant is relative, so
    // the result lies under the base folder.
    const QString base = folder.isEmpty() ? paths::ProgramLibraryFolder() : folder;
    const QString program = QDir(base).filePath(QString::fromLatin1(kEngineSettingsProgram));
    const QFileInfo file(program);
    // Checked first, so a missing file, a folder or a file without execute permission gives false
    // without RunProgramAndWait being called.
    if (!file.isFile() || !file.isExecutable())
        return false;
    ProcessInformation information;
    return RunProgramAndWait(program, {}, 0, waitMode, 1, false, information, 10) != 0;
}

} // namespace GeneralFunctions
