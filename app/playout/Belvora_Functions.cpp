/*
 * Answers the edit question with a constant yes, makes folders missing under a root, and looks for
 * an audio editor's program file. The last two go through small helpers that test the disk during
 * the call; nothing is remembered, so a folder or program that has come or gone since shows in the
 * next call.
 */
#include "app/playout/Belvora_Functions.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/Registry.h"
#include "platform/vbrt/Err.h"

namespace Belvora_Functions {

namespace {

bool MakeWhenMissing(const QString& folder)
{
    if (GeneralFunctions::DirectoryExists(folder))
        return true;
    return GeneralFunctions::CreateFolderPath(folder, false);
}

// An empty path and a file of 0 bytes both count as no program, which sends the search on to the
// next candidate.
bool NamesAFile(const QString& path)
{
    return !path.isEmpty() && GeneralFunctions::GetFileSize(path) > 0;
}

} // namespace

bool CanEditCart(int32_t, bool)
{
    return true;
}

void CreatePlayoutFolders(const QString& rootFolder)
{
    if (rootFolder.isEmpty())
        return;
    if (!MakeWhenMissing(rootFolder + QStringLiteral("\\USERS")))
        return;
    MakeWhenMissing(rootFolder + QStringLiteral("\\SCHEDULE"));
    for (const char* name : {"Logs", "Commands", "Scripts"}) {
        const QString folder = rootFolder + QStringLiteral("\\") + QLatin1String(name);
        if (!MakeWhenMissing(folder))
            GeneralFunctions::ReportError(
                QStringLiteral("while creating the %1 directory in ").arg(QLatin1String(name)) + QLatin1Char('\n') +
                    folder,
                vbrt::errPathFileAccess, false);
    }
}

QString GetAudioEditorPath(const QString& configuredPath)
{
    if (NamesAFile(configuredPath))
        return configuredPath;
    const QString programFiles = GeneralFunctions::GetSpecialFolderPath(GeneralFunctions::CSIDL_PROGRAM_FILES);
    if (!programFiles.isEmpty()) {
        QString glissEdit = programFiles + QStringLiteral("\\Veltrane\\GlissEdit v1\\GlissEdit.exe");
        if (NamesAFile(glissEdit))
            return glissEdit;
    }
    struct CoolEdit {
        const char* key;
        const char* value;
        const char* program;
    };
    // The array order is the order of preference: with two of them installed, the earlier row
    // wins.
    const CoolEdit editors[] = {
        {"Software\\Syntrillium\\CEPro", "MAINDIR", "\\COOLPRO.EXE"},
        {"Software\\Syntrillium\\CE2000", "MAINDIR", "\\COOL2000.EXE"},
        {"Software\\Syntrillium\\CE96\\MAINDIR", "", "\\COOL96.EXE"},
    };
    for (const CoolEdit& editor : editors) {
        const QString folder = Registry::GetRegString(Registry::HKEY_LOCAL_MACHINE, QLatin1String(editor.key),
                                                      QLatin1String(editor.value), QString())
                                   .trimmed();
        // Without this test a missing value would leave a bare \COOLPRO.EXE to be looked for, with
        // no folder in front.
        if (folder.isEmpty())
            continue;
        QString program = folder + QLatin1String(editor.program);
        if (NamesAFile(program))
            return program;
    }
    // Nothing was found, so the result may be empty or name no file.
    return configuredPath;
}

} // namespace Belvora_Functions
