/*
 * Carries out the program's start: it reads the stored settings, settles the profile and the data
 * folder, then opens the user directory. Results go into the shared ProgramState and into
 * g_startup, which also owns the directory object. A step that cannot go on returns through Stop,
 * so LoadStartupSettings gives false with a reason recorded. The order matters: the profile names
 * the ini file, the ini file can give the playout folder, and the playout folder can decide the
 * data folder. The file access helpers word the refusal when a folder or shared file is closed to
 * this user.
 */
#include "app/main/Sonavel_FNStartup.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/clsSVDatabase.h"
#include "controls/graphics/cProfiles.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/inifile/IniFile.h"
#include "platform/jet/Database.h"
#include "platform/paths/Folders.h"
#include "platform/paths/Paths.h"
#include "platform/registry/RegistryStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/HolderResets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace GeneralFunctions;
using Registry::HKEY_CURRENT_USER;
using Registry::HKEY_LOCAL_MACHINE;

namespace Sonavel_FN {

namespace {

// Owns the directory object that Sonavel_FN::Directory() may point at, so whoever replaces or
// clears this state has to take that pointer back first.
StartupState g_startup;

void Trace(const QString& text, int32_t indent = 0)
{
    DebugLogIndent(text, 5, indent);
}

// The profile's playout data folder: the profile ini file's FileLocations\Data, overridden by the
// profile's registry value when that exists.
QString ReadPlayoutDataFolder(const QString& profile, const QString& iniFile)
{
    QString value;
    inifile::GetPrivateProfileString(QStringLiteral("FileLocations"), QStringLiteral("Data"), QString(), value, 256,
                                     iniFile);
    const QString key = QStringLiteral("SOFTWARE\\Veltrane") + QStringLiteral("\\Belvora v3\\Profiles\\") + profile +
                        QStringLiteral("\\FileLocations");
    if (const std::optional<Registry::RegKey> open = Registry::OpenRegKey(HKEY_LOCAL_MACHINE, key)) {
        QString stored;
        // A successful query decides, not the content: a stored empty string also replaces the ini
        // file's value. Without the key or the value, the ini file's stands.
        if (Registry::QueryRegValue(*open, QStringLiteral("Data"), stored) == Registry::ERROR_SUCCESS)
            value = stored;
    }
    return value.trimmed();
}

QString Joined(const QString& folder, const QString& name)
{
    return JoinPath(folder, name);
}

// The folder without the slashes it ends with (the root keeps its one).
QString withoutTrailingSlashes(QString folder)
{
    // The size test keeps "/" whole, while "/srv/data//" becomes "/srv/data". An empty folder
    // comes back empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Gives the folder that keeps this user out and its owner, or nothing when the way is open. An
// empty name counts as not blocked, which leaves it to the existence test in CheckDataFolder. A
// path with no local form is tested as it stands.
std::optional<paths::FolderBlock> BlockedDataFolder(const QString& folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    return paths::BlockedFolder(paths::TryToLocal(folder).value_or(folder));
}

// Ends the start with why; shown: a box or the person's own answer already said it.
bool Stop(const QString& reason, bool shown)
{
    // The result is false in each case, so a failing step can record its reason and leave in one
    // statement.
    g_startup.StopReason = reason;
    g_startup.StopReasonShown = shown;
    return false;
}

// The file itself, or while it is missing the nearest folder of its path that is there.
QString NearestThere(const QString& file)
{
    QFileInfo info(file);
    // Climbs one folder at a time. With /srv there but /srv/a missing, /srv/a/b.ini gives /srv.
    // The second test ends the climb at the root, whose parent path is itself.
    while (!info.exists() && info.absolutePath() != info.absoluteFilePath())
        info.setFile(info.absolutePath());
    return info.absoluteFilePath();
}

// Whether this user may read and write the file, or, while it is missing, make it.
bool MayReadAndWrite(const QString& file)
{
    const QString there = NearestThere(file);
    // An existing file needs read and write rights. For a missing one the nearest folder is tested
    // instead, for write and search, which is what making an entry in it takes.
    const int wanted = there == QFileInfo(file).absoluteFilePath() ? R_OK | W_OK : W_OK | X_OK;
    // AT_EACCESS tests the effective user and group, the ones a real open would be judged by;
    // plain access() would use the real ones.
    return ::faccessat(AT_FDCWD, QFile::encodeName(there).constData(), wanted, AT_EACCESS) == 0;
}

// The group of the folder a file is in, when it would let its members read and write there and
// this user is not one of them; empty otherwise.
QString GroupThatWouldGive(const QString& file)
{
    struct stat st {};
    const QString folder = NearestThere(QFileInfo(file).absolutePath());
    // All three group bits must be set: mode 0770 or 2775 passes, 0750 does not, since joining
    // that group would not let the user make files there.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || (st.st_mode & S_IRWXG) != S_IRWXG)
        return QString();
    // The effective group is compared apart because getgroups need not list it.
    if (st.st_gid == ::getegid())
        return QString();
    // The first call, with size 0, returns just the number of groups, and the second fills the
    // list. A failure gives -1, which the max calls turn into 0, so the search then covers an
    // empty range.
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
    if (std::find(groups.begin(), groups.begin() + std::max(count, 0), st.st_gid) !=
        groups.begin() + std::max(count, 0))
        return QString();
    const struct group* entry = ::getgrgid(st.st_gid);
    // A group with no entry in the group database is shown by its number.
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(st.st_gid);
}

} // namespace

// Gives an empty text when both shared files can be read and written, which LoadStartupSettings
// takes as a sign that a failed open had another cause. Otherwise there is one sentence for each
// refused file, then at most one about a group to join.
QString SharedSettingsRefusal()
{
    const struct {
        QString what, file;
    } shared[] = {
        {QStringLiteral("The directory of users"), VTDirectory::clsVTDirectoryLocal::DatabasePath()},
        {QStringLiteral("The settings that every user of this computer shares"),
         registry::PartFile(registry::Part::Machine)},
    };
    const QString who = VTDirectory::RunningAccount();
    QStringList refused;
    QString group;
    for (const auto& [what, file] : shared) {
        if (MayReadAndWrite(file))
            continue;
        refused << QStringLiteral("%1, %2, cannot be read and written by this user (%3).").arg(what, file, who);
        // The first refused file whose folder offers a group supplies the name; later files are
        // not asked once it is known.
        if (group.isEmpty())
            group = GroupThatWouldGive(file);
    }
    if (!group.isEmpty())
        refused << QStringLiteral("The group %1 gives its members that; to join it, an administrator runs "
                                  "\"adduser %2 %1\", then %2 logs in again.")
                       .arg(group, who);
    return refused.join(QLatin1Char(' '));
}

StartupState& Startup()
{
    return g_startup;
}

void ResetStartupState()
{
    // The registered pointer must go before the assignment below destroys the object it points at.
    // A directory registered from elsewhere is left in place.
    if (g_startup.DirectoryObject && Sonavel_FN::Directory() == g_startup.DirectoryObject.get())
        Sonavel_FN::SetDirectory(nullptr);
    g_startup = StartupState();
}

QString ProgramFolder()
{
    return withoutTrailingSlashes(paths::ProgramWritableFolder());
}

QString DefaultDataFolder()
{
    return withoutTrailingSlashes(paths::DataFolder());
}

QString SuggestedDataFolder()
{
    QString shared = withoutTrailingSlashes(paths::SharedDataFolder());
    const QFileInfo info(shared);
    // The shared folder is suggested when it already exists and this user may read, write and
    // enter it. It is not created here; in any other case the user's own data folder is the
    // suggestion.
    if (!shared.isEmpty() && info.isDir() &&
        ::faccessat(AT_FDCWD, QFile::encodeName(shared).constData(), R_OK | W_OK | X_OK, AT_EACCESS) == 0)
        return shared;
    return DefaultDataFolder();
}

QString CannotEnterText(const QString& folder, const paths::FolderBlock& block)
{
    const QString local = paths::TryToLocal(folder).value_or(folder);
    const QString who = VTDirectory::RunningAccount();
    // Tells a closed folder from a closed parent. For /srv/a/data, a block at /srv/a/data names
    // the folder's own owner, and a block at /srv/a names the folder above it. Cleaning the path
    // first keeps a trailing slash from making the same folder look different.
    const QString where = QDir::cleanPath(local) == block.Blocking
                              ? QStringLiteral("it belongs to %1").arg(block.Owner)
                              : QStringLiteral("the folder %1 above it belongs to %2").arg(block.Blocking, block.Owner);
    QString text = QStringLiteral("The folder that Sonavel keeps its information in, %1, cannot be entered by this "
                                  "user (%2): %3 and does not let this user in.")
                       .arg(folder, who, where);
    const QString shared = paths::SharedDataFolder();
    if (!shared.isEmpty())
        text +=
            QStringLiteral(" A folder that every user of the computer in the group sonavel can use is %1.").arg(shared);
    return text;
}

namespace {

// Step 10: a data folder that has gone, or that this user cannot enter, is asked about and may be
// chosen anew, for this user alone (ownFolder then true). False: the start must stop.
bool CheckDataFolder(ProgramState& state, bool& ownFolder)
{
    // The block is looked up before existence so that a closed folder gets the text naming its
    // owner, and not the plain message that it cannot be found.
    const std::optional<paths::FolderBlock> blocked = BlockedDataFolder(state.DataFolder);
    if (blocked || !DirectoryExists(state.DataFolder)) {
        const int answer = ui::MsgBox(
            (blocked ? CannotEnterText(state.DataFolder, *blocked)
                     : QStringLiteral("The directory that Sonavel stores it's information in cannot be found")) +
                QStringLiteral("\nDo you want to correct this now?"),
            ui::vbQuestion | ui::vbYesNo);
        if (answer != ui::vbYes)
            return Stop(QStringLiteral("the data folder %1 was not corrected").arg(state.DataFolder), true);
        // The chooser starts where the message points: the folder every user shares, which it names
        // when the stored one cannot be entered, else the stored one.
        const QString shared = paths::SharedDataFolder();
        const QString start = blocked && !shared.isEmpty() ? shared : state.DataFolder;
        const QString chosen =
            BrowseForFolder(0, QStringLiteral("Select the new path that Sonavel should use.."), start, 80);
        if (chosen.isEmpty())
            return Stop(QStringLiteral("the choice of the data folder was cancelled"), true);
        // The new choice gets the same two tests as the stored folder, but just once: a failure
        // here ends the start and does not ask again. Nothing has been stored by then, so the old
        // setting is kept.
        if (const std::optional<paths::FolderBlock> chosenBlocked = BlockedDataFolder(chosen)) {
            ui::MsgBox(CannotEnterText(chosen, *chosenBlocked), ui::vbCritical);
            return Stop(QStringLiteral("the chosen data folder %1 cannot be entered by this user").arg(chosen), true);
        }
        if (!DirectoryExists(chosen)) {
            ui::MsgBox(QStringLiteral("The directory that Sonavel stores it's information still cannot be found"),
                       ui::vbCritical);
            return Stop(QStringLiteral("the chosen data folder %1 cannot be found").arg(chosen), true);
        }
        // The answer is this user's own: another user's stored folder (and their nightly run) stays.
        state.DataFolder = chosen;
        // Tells the caller to leave the computer's marker alone, as the folder now in use belongs
        // to this user's settings.
        ownFolder = true;
        // The next start reads this value before the computer's, so the question does not come
        // back while the folder stays usable.
        Registry::SaveRegString(HKEY_CURRENT_USER, kProgramKey, QStringLiteral("DatabasePath"), chosen, QString());
    }
    return true;
}

} // namespace

// BelvoraSetUp goes in and out: it is set to true when a playout folder is known or the person
// says yes, and is never set to false, so the caller's starting value counts. A false result comes
// with StopReason filled in. Settings saved before the stop remain saved.
bool LoadStartupSettings(bool& BelvoraSetUp)
{
    ProgramState& state = State();
    StartupState& startup = Startup();
    startup.StopReason.clear();
    startup.StopReasonShown = false;

    // 1, 2, 3
    state.CommandLine = state.CommandLine.trimmed().toUpper();
    // A missing value counts as on, because the default is 1; a stored 0 turns it off.
    state.UsePlayoutTiming =
        Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("UsePlayoutTiming"), 1) != 0;
    state.DisplayGridLines =
        Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DisplayGridLines"), 1) != 0;
    // A data folder this user chose for themselves at a start comes before the computer's.
    state.DataFolder =
        Registry::GetRegString(HKEY_CURRENT_USER, kProgramKey, QStringLiteral("DatabasePath"), QString());
    // With a folder of the user's own, neither the computer's path nor its marker is read, and
    // step 9 is skipped.
    bool ownFolder = !state.DataFolder.isEmpty();
    if (!ownFolder) {
        state.DataFolder =
            Registry::GetRegString(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePath"), QString());
        // A marker other than 0 drops the computer's stored path, so step 9 works the folder out
        // again from the playout data folder.
        if (Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePathSubPlayout"), 0) != 0)
            state.DataFolder.clear();
    }

    // 4. The profile.
    const QString named = GetNamedValue(startup.CommandLineAsTyped, QStringLiteral("/Profile"), QStringLiteral("="),
                                        false, QStringLiteral(" "));
    // The name is taken from the command line as typed, because state.CommandLine is upper case by
    // now. A profile named this way holds for this run and is not stored as LastProfile.
    if (!named.isEmpty()) {
        state.ActiveProfile = named;
    } else {
        cProfiles profiles;
        profiles.SetProfileName(Registry::GetRegString(HKEY_CURRENT_USER, kProgramKey, QStringLiteral("LastProfile"),
                                                       QStringLiteral("Profile1")));
        const QString chosen =
            profiles.GetProfileName(QStringLiteral("Software\\Veltrane\\Belvora v3") + QStringLiteral("\\Profiles"));
        // An empty name means the choice was cancelled. Leaving before the save below keeps the
        // earlier LastProfile.
        if (chosen.isEmpty())
            return Stop(QStringLiteral("the choice of the profile was cancelled"), true);
        state.ActiveProfile = chosen;
        Registry::SaveRegString(HKEY_CURRENT_USER, kProgramKey, QStringLiteral("LastProfile"), chosen, QString());
    }

    // 5, 6, 7, 8
    state.ProfileIniFile = state.ActiveProfile == QStringLiteral("Profile1")
                               ? QStringLiteral("Belvora.ini")
                               : state.ActiveProfile + QStringLiteral(".ini");
    // Needs the ini file name set just above: Profile1 reads Belvora.ini, and a profile called
    // Studio reads Studio.ini.
    state.PlayoutDataFolder = ReadPlayoutDataFolder(state.ActiveProfile, state.ProfileIniFile);
    if (!state.PlayoutDataFolder.isEmpty())
        BelvoraSetUp = true;
    // The command line was put in upper case at the top, so "/debug" matches too.
    if (state.CommandLine.contains(QStringLiteral("/DEBUG")))
        state.DebugLevel = -1;
    InitEntryTypeNames();

    // 9. The first placement of the data folder.
    if (state.DataFolder.isEmpty()) {
        // The program's own folder (the user's), which the playout system's databases come from;
        // the suggestion is the folder every user of the computer shares, where this user may
        // write it, else that one.
        const QString home = DefaultDataFolder();
        CreateFolderPath(home, true);
        const QString suggested = SuggestedDataFolder();
        state.DataFolder = suggested;
        // Yes and No both record that the question was asked, so it is not repeated on this
        // computer. Cancel leaves before that record is made, and the next start that gets here
        // asks again.
        if (!BelvoraSetUp &&
            Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("PromptedForBelvoraSetup"), 0) == 0) {
            const int answer = ui::MsgBox(
                QStringLiteral("Do you have a Veltrane Belvora System you wish to setup Sonavel to work with?"),
                ui::vbQuestion | ui::vbYesNoCancel);
            if (answer == ui::vbCancel)
                return Stop(QStringLiteral("the question of the Veltrane Belvora System was cancelled"), true);
            if (answer == ui::vbYes)
                BelvoraSetUp = true;
            Registry::SaveRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("PromptedForBelvoraSetup"), 1, 0);
        }
        if (BelvoraSetUp) {
            if (state.PlayoutDataFolder.isEmpty() || !FolderExists(state.PlayoutDataFolder)) {
                if (MainWindow::Services().ShowFileLocations)
                    MainWindow::Services().ShowFileLocations(nullptr, true);
                else
                    MainWindow::NotAvailable(QStringLiteral("frmFileLocations"));
            }
            // Tested again because the file locations window may have been closed without a
            // folder, or may not be available. The data folder then stays at the suggestion set
            // above.
            if (!state.PlayoutDataFolder.isEmpty()) {
                const QString sub = Joined(state.PlayoutDataFolder, QStringLiteral("SONAVEL"));
                if (FolderExists(sub))
                    state.DataFolder = sub;
                else
                    MoveDatabaseFolder(home, sub, true);
            }
        } else {
            const QString chosen = BrowseForFolder(
                0, QStringLiteral("Select the folder to store your Sonavel Information in..."), suggested, 80);
            if (chosen.isEmpty())
                return Stop(QStringLiteral("the choice of the data folder was cancelled"), true);
            state.DataFolder = chosen;
        }
        // Stored for the whole computer, and ownFolder stays false, so step 11 still updates the
        // marker unless step 10 has this user choose another folder.
        Registry::SaveRegString(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("DatabasePath"), state.DataFolder,
                                QString());
    }

    // 10. A data folder that has gone, or that this user cannot enter (another user's own folder).
    if (!CheckDataFolder(state, ownFolder))
        return false;

    // 11, 12, 13. The computer's marker follows the computer's data folder, never a user's own.
    if (!ownFolder)
        StoreSubPlayoutMarker();
    SetProgramDatabase(std::make_unique<clsSVDatabase>());
    if (!CreateFolderPath(Joined(ProgramFolder(), QStringLiteral("Playout")), false)) {
        ui::MsgBox(QStringLiteral("There was a problem creating the folder that contains the Playout Systems Plugins"),
                   ui::vbCritical);
        return Stop(QStringLiteral("the folder of the playout systems' plug-ins could not be made"), true);
    }

    // 14. The directory.
    Trace(QStringLiteral("Creating Veltrane Directory Interface"));
    // A repeated start still has the earlier directory registered, and the assignment below
    // destroys that object, so the pointer is cleared first. On a first start with nothing
    // registered both sides are null and the call changes nothing.
    if (Sonavel_FN::Directory() == startup.DirectoryObject.get())
        Sonavel_FN::SetDirectory(nullptr);
    startup.DirectoryObject = std::make_unique<VTDirectory::clsVTDirectoryLocal>();
    VTDirectory::clsVTDirectoryLocal& directory = *startup.DirectoryObject;
    directory.DebugMode = state.DebugLevel;
    // Turns the ini file name back into a profile name, undoing the special case of step 5:
    // Belvora.ini, in any mix of case, stands for Profile1.
    directory.DirectoryProfile = state.ProfileIniFile.toLower() == QStringLiteral("belvora.ini")
                                     ? QStringLiteral("Profile1")
                                     : GetFileTitle(state.ProfileIniFile);
    directory.ClientSetting1 = 67;
    directory.ClientSetting2 = 2;
    // An unattended run (the scheduling and quit switches together) has no one to answer the
    // directory's dialogs; a scheduling start alone still has.
    directory.Unattended = ui::Unattended();
    MainWindow::SplashAction(QStringLiteral("Opening Veltrane Directory"));
    Trace(QStringLiteral("Opening Default Directory"));
    bool failed = false;
    directory.OpenDefault(true, failed);
    if (failed) {
        Trace(QStringLiteral("Failed so finished"), -1);
        const QString refusal = SharedSettingsRefusal();
        // A refusal over file rights is preferred to the directory's own error, since it names the
        // files and perhaps a group to join. The reason is marked as not yet shown, so it is left
        // to the caller to present.
        return Stop(refusal.isEmpty() ? directory.LastError() : refusal, false);
    }
    // Registered after the open has succeeded, so a failed open leaves no half-opened directory
    // for others to find. The pointer is borrowed; startup.DirectoryObject keeps the ownership.
    Sonavel_FN::SetDirectory(&directory);
    directory.History().ApplicationStarted(kDirectoryApplication, QCoreApplication::instance());
    InitCartCategoryTable();
    InitGenreCategoryTable();
    return true;
}

namespace {

// The constructor of this static registers the reset as the program loads, so the start itself
// need not do so.
const vbrt::HolderReset resetStartupState(QStringLiteral("Sonavel_FN::Startup"), ResetStartupState,
                                          vbrt::ResetStage::Objects);

} // namespace

} // namespace Sonavel_FN
