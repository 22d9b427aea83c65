/*
 * Copies the databases of one folder into another and, on request, makes the target the data
 * folder in the program state and in the registry. MoveDatabaseFolder drives the work: it builds
 * its paths with JoinPath, asks before replacing a file, and touches the state and the registry
 * only after the copying has gone through. The marker for a data folder inside the playout data
 * folder is worked out from State(), so the state must be set before StoreSubPlayoutMarker runs.
 */
#include "app/admin/Sonavel_FNDataFolder.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QDir>

#include <memory>
#include <optional>

using namespace GeneralFunctions;
using Registry::HKEY_LOCAL_MACHINE;

namespace Sonavel_FN {

// Trailing separators are dropped first, so "D:\Data\" and "stations.mdb" give
// "D:\Data\stations.mdb". A backslash anywhere, or a colon as second character, marks the Windows
// form; "C:\" is cut to "C:" and still counts because of the colon. For a slash folder the
// backslashes inside the name are turned into slashes too.
QString JoinPath(const QString& folder, const QString& name)
{
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('\\')) || f.endsWith(QLatin1Char('/'))))
        f.chop(1);
    const bool windows = f.contains(QLatin1Char('\\')) || (f.size() >= 2 && f.at(1) == QLatin1Char(':'));
    QString n = name;
    if (!windows)
        n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return f + (windows ? QLatin1Char('\\') : QLatin1Char('/')) + n;
}

bool FolderIsInside(const QString& folder, const QString& parent)
{
    auto normal = [](QString text) {
        text.replace(QLatin1Char('/'), QLatin1Char('\\'));
        while (text.size() > 1 && text.endsWith(QLatin1Char('\\')))
            text.chop(1);
        return text.toLower();
    };
    const QString f = normal(folder);
    const QString p = normal(parent);
    if (p.isEmpty() || f.isEmpty())
        return false;
    // The added backslash makes whole folder names count: "c:\data2" starts with "c:\data" but not
    // with "c:\data\", so it lies outside.
    return f == p || f.startsWith(p + QLatin1Char('\\'));
}

void StoreSubPlayoutMarker()
{
    // Without a playout data folder, or with the data folder outside it, the value is deleted
    // rather than set to zero.
    const ProgramState& state = State();
    if (!state.PlayoutDataFolder.isEmpty() && FolderIsInside(state.DataFolder, state.PlayoutDataFolder))
        Registry::SaveRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePathSubPlayout"), -1, 0);
    else
        Registry::DeleteRegValue(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePathSubPlayout"));
}

void ForgetOwnDataFolder()
{
    if (!Registry::GetRegString(Registry::HKEY_CURRENT_USER, kProgramKey, QStringLiteral("DatabasePath"), QString())
             .isEmpty())
        Registry::DeleteRegValue(Registry::HKEY_CURRENT_USER, kProgramKey, QStringLiteral("DatabasePath"));
}

bool MoveDatabaseFolder(const QString& SourceFolder, const QString& TargetFolder, bool StoreFlag)
{
    if (SourceFolder.isEmpty() || TargetFolder.isEmpty())
        return false;
    // Every change the program made through the engine is on disk when its transaction commits;
    // the copies below go through the engine's backup interface, which reads a consistent file.
    if (!CreateFolderPath(TargetFolder, false))
        return false;

    const std::optional<QString> sourceLocal = paths::TryResolve(SourceFolder);
    bool allCopied = true;
    if (sourceLocal) {
        QDir source(*sourceLocal);
        // The two listings can name the same file twice, since the second one ignores letter case;
        // the list of seen names below lets each name through once.
        const QStringList files =
            source.entryList(QStringList{QStringLiteral("*.MDB")}, QDir::Files | QDir::CaseSensitive, QDir::NoSort) +
            source.entryList(QStringList{QStringLiteral("*.mdb"), QStringLiteral("*.Mdb")}, QDir::Files, QDir::NoSort);
        QStringList seen;
        for (const QString& file : files) {
            if (!file.endsWith(QStringLiteral(".mdb"), Qt::CaseInsensitive) || seen.contains(file))
                continue;
            seen << file;
            const QString title = GetFileNameNoExtension(file);
            const QString target = JoinPath(TargetFolder, file);
            bool copyFile = true;
            // A size of zero or more counts as an existing target, so an empty file is asked about
            // as well.
            if (GetFileSize(target) >= 0) {
                const int answer =
                    ui::MsgBox(QStringLiteral("The file '") + file + QStringLiteral("' already exists in '") +
                                   TargetFolder + QStringLiteral("'.\n\nDo you want to replace it?"),
                               ui::vbYesNoCancel | ui::vbQuestion);
                // Cancel ends the whole move: databases copied so far stay in the target, but the
                // data folder is not switched.
                if (answer == ui::vbCancel)
                    return false;
                copyFile = answer == ui::vbYes;
            }
            if (copyFile) {
                try {
                    const std::unique_ptr<ui::FileOperationProgress> progress = ui::NewFileOperationProgress();
                    progress->begin(QStringLiteral("Copying Database..(") + title + QStringLiteral(")"), 1);
                    ADO_DatabaseFunctions::CopyDatabaseFileSet(source.filePath(file), paths::ToLocal(target));
                    progress->step(1, file);
                    progress->end();
                } catch (const vbrt::VbError& error) {
                    ReportError(QStringLiteral("copying the database '") + file + QStringLiteral("'"), error.number(),
                                false);
                    allCopied = false;
                    // A database that failed does not get its content folder copied, while the
                    // remaining databases are still tried.
                    continue;
                }
            }
            const QString content = JoinPath(SourceFolder, title);
            // This also runs after a "No" to replacing the database. A content folder that already
            // exists in the target is left as it is, not merged.
            if (FolderExists(content) && !FolderExists(JoinPath(TargetFolder, title))) {
                if (ShellCopyFiles(content, JoinPath(TargetFolder, title),
                                   QStringLiteral("Copying Database Content..(") + title + QStringLiteral(")"), 0,
                                   false, true) != 0)
                    allCopied = false;
            }
        }
    }
    if (!allCopied)
        return false;
    if (StoreFlag) {
        // Must come before StoreSubPlayoutMarker, which compares State().DataFolder with the
        // playout data folder.
        State().DataFolder = TargetFolder;
        // The user's own folder is forgotten only when the computer's was stored; otherwise this
        // user's entry stays in place.
        if (Registry::SaveRegString(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePath"), TargetFolder,
                                    QString()))
            ForgetOwnDataFolder();
        StoreSubPlayoutMarker();
    }
    return true;
}

} // namespace Sonavel_FN
