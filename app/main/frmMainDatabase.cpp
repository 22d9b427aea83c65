#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/SaveQuestion.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/Sonavel_FNStartup.h"
#include "classes/iPlayoutSystem.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "databases/cDatabases.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pictures.h"
#include "platform/vbrt/Events.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

using namespace GeneralFunctions;
using Registry::HKEY_LOCAL_MACHINE;

namespace {

const char* const kDatabaseItems[] = {
    "mnuFileNew",
    "mnuFileClose",
    "mnuImportFromReports",
    "mnuImportFromExcel",
    "mnuFilePageSetup",
    "mnuFilePrint",
    "mnuSong",
    "mnuLinks",
    "mnuPlayoutSystem",
    "mnuReports",
    "mnuTools",
    "mnuDBSettings",
    "mnuPassOrder",
    "mnuViewOtherHardware",
    "mnuWindow",
    "mnuCreateSupportFile",
};

QString Joined(const QString& folder, const QString& name)
{
    return Sonavel_FN::JoinPath(folder, name);
}

// The short pause at the end of a database choice, which leaves the splash's last step in view.
// A scheduling run that quits again has no one to look at it: it only handles the events that
// are waiting, as the pause would have done first.
void PauseAfterChoosing()
{
    if (ui::Unattended()) {
        vbrt::DoEvents();
        return;
    }
    SleepSeconds(0.1);
}

bool CanAdminister()
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr;
    return user && user->ProgramRights.CanAdminister;
}

QString LoggedInText()
{
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    const VTDirectory::ContactPtr user = directory ? directory->CurrentUser() : nullptr;
    return user ? QStringLiteral(" (") + user->FullName + QStringLiteral(" logged in)") : QString();
}

// The side logo of a station without a picture of its own: the program's logo.
QPixmap DefaultSideLogo()
{
    return ui::Picture(QStringLiteral("logo"), QSize(80, 80));
}

} // namespace

void frmMain::ShowDatabaseControls(const QString& Title)
{
    setWindowTitle(QStringLiteral("Veltrane Ltd. Sonavel - ") + Title + LoggedInText());
    picMenuTab()->show();
    for (const char* item : kDatabaseItems)
        SetItemEnabled(QString::fromLatin1(item), true);
    EnableSideMenuButtons();
}

void frmMain::HideDatabaseControls()
{
    setWindowTitle(QStringLiteral("Veltrane Ltd. Sonavel") + LoggedInText());
    picMenuTab()->hide();
    for (const char* item : kDatabaseItems)
        SetItemEnabled(QString::fromLatin1(item), false);
}

bool frmMain::CloseDBWindows()
{
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        windows.append(sub);
    // Every window holding unsaved work asks first, in front while it asks; a Cancel (or a save
    // that fails) closes no window at all.
    QList<QPointer<QWidget>> dropped;
    for (const QPointer<QMdiSubWindow>& sub : windows) {
        auto* work = sub ? dynamic_cast<iUnsavedWork*>(sub->widget()) : nullptr;
        if (!work)
            continue;
        m_mdi->setActiveSubWindow(sub);
        const int answer = work->AskAboutUnsavedWork();
        if (answer == ui::vbCancel)
            return false;
        if (answer == ui::vbNo && sub)
            dropped.append(sub->widget());
    }
    for (const QPointer<QWidget>& window : dropped)
        if (auto* work = dynamic_cast<iUnsavedWork*>(window.data()))
            work->DropUnsavedWork();
    // A window that still refuses stops the closing there.
    for (const QPointer<QMdiSubWindow>& sub : windows)
        if (sub && !sub->close())
            break;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return m_mdi->subWindowList().isEmpty();
}

namespace {

// A database named as the first word of the command line (a bare name of the data folder); empty
// when the first word names none.
QString commandLineDatabase(const ProgramState& state)
{
    int32_t start = 1;
    int32_t position = 0;
    const QString word = GetToken(state.CommandLine.trimmed(), start, QStringLiteral(" "), position, true, true);
    if (word.contains(QLatin1Char('/')) || !ADO_DatabaseFunctions::IsPlainDatabaseName(word))
        return QString();
    QString candidate = Joined(state.DataFolder, word);
    // The command line is in capitals: the file is taken with its spelling on disk.
    if (const std::optional<QString> local = paths::TryResolve(candidate))
        return Joined(state.DataFolder, QFileInfo(*local).fileName());
    return candidate;
}

// A data folder with only version-2 databases: their upgrade, after the user agreed, of the one
// named or chosen. False when the user refused or chose none.
bool upgradeVersion2Databases(QWidget* parent, clsSVDatabase& database, cDatabases& library, bool useChooser,
                              QString& candidate)
{
    const ProgramState& state = State();
    QString firstV2;
    if (DAO_DatabaseFunctions::GetNumberDatabases(state.DataFolder, edbtSonavel, firstV2, 1) < 1)
        return true;
    const int answer = ui::MsgBox(
        QStringLiteral("This version of Sonavel needs to create a new version of your database(s) before it "
                       "can continue.") +
            QStringLiteral("\n\n") +
            QStringLiteral("The contents of your current database will be automatically imported and upgraded") +
            QStringLiteral("\n\n") + QStringLiteral("Do you want to continue?"),
        ui::vbQuestion | ui::vbYesNo);
    if (answer != ui::vbYes)
        return false;
    if (useChooser) {
        const QString name = library.ShowDialog(edbtSonavel, state.DataFolder, QString(), false, parent);
        if (name.isEmpty())
            return false;
        candidate = Joined(state.DataFolder, name + QStringLiteral(".mdb"));
    }
    if (!candidate.isEmpty())
        candidate = database.UpgradeSonavelv2Database(candidate);
    return true;
}

// The splash of a database choice: the start-up's steps 4 and 5, or two steps of its own. Whether
// the choice owns it (and unloads it at the end) is given back in ownsSplash.
MainWindow::iSplashWindow* showChoosingSplash(bool& ownsSplash)
{
    using namespace MainWindow;
    ownsSplash = CurrentSplash() == nullptr || CurrentSplash()->LastIconChangedIndex() == 0;
    iSplashWindow* splash = LoadSplash();
    if (splash->LastIconChangedIndex() == 0) {
        splash->SetNumberIcons(2);
        splash->SetIconInfo(1, QStringLiteral("validate"), QStringLiteral("Validate Database"));
        splash->SetIconInfo(2, QStringLiteral("opendatabase"), QStringLiteral("Open Database"));
        splash->SetLastIconChangedIndex(0);
    }
    splash->ShowSplash();
    return splash;
}

// The station's own side logo beside its database file, else the program's.
QPixmap sideLogoOf(const QString& databaseFile)
{
    QPixmap logo = DefaultSideLogo();
    const QString file = Joined(RemoveExtensionText(databaseFile), QStringLiteral("sidelogo.gif"));
    if (GetFileSize(file) > 0) {
        QPixmap station;
        if (const std::optional<QString> local = paths::TryResolve(file); local && station.load(*local))
            logo = station;
    }
    return logo;
}

// The offer of the maker's playout system, once per database.
void offerPlayoutSystem(QWidget* parent, clsSVDatabase& database, cDatabases& library)
{
    const ProgramState& state = State();
    const jet::RecordsetPtr& settings = database.tbSVSettings;
    if (!database.PlayoutSystems().empty() ||
        DAO_DatabaseFunctions::GetDatabaseSetting(settings, QStringLiteral("PromptForPlayoutSystem"), 0).toInt() != 0)
        return;
    const std::shared_ptr<iPlayoutSystem> prototype = state.PlayoutSystemTypes.Item(QStringLiteral("Belvorav3"));
    if (prototype && !prototype->ShortName().isEmpty()) {
        std::shared_ptr<iPlayoutSystem> adapter;
        auto makeAdapter = [&](const QString& file) {
            adapter = prototype->EmptyCopy();
            if (adapter)
                adapter->SetLogSettings(adapter->LogSettings() + QStringLiteral(" Database=\"") + file +
                                        QStringLiteral("\" "));
        };
        const QString stations = Joined(state.PlayoutDataFolder, QStringLiteral("SCHEDULE"));
        QString station;
        if (DAO_DatabaseFunctions::GetNumberDatabases(stations, edbtBV26Mazzle, station, 2) == 1) {
            makeAdapter(station);
        } else if (ui::MsgBox(
                       QStringLiteral("Your Sonavel Database is not 'connected' to a Playout System (i.e. Belvora).") +
                           QStringLiteral("\n\n") +
                           QStringLiteral("Until it is, you will not be able to 'Send' from Sonavel or use "
                                          "Cart Information in Song and Link Cards") +
                           QStringLiteral("\n\n") + QStringLiteral("Do you want to do this now?"),
                       ui::vbQuestion | ui::vbYesNo) == ui::vbYes) {
            const QString name = library.ShowDialog(edbtBV26Mazzle, stations, QString(), CanAdminister(), parent);
            if (!name.isEmpty()) {
                makeAdapter(name + QStringLiteral(".mdb"));
                ui::MsgBox(QStringLiteral(
                               "Your Station Database has now been set. If you want to change it, go to the Playout "
                               "Settings tab in 'Database Settings' which you can open from the Settings menu."),
                           ui::vbInformation);
            }
        }
        if (adapter)
            database.AddPlayoutSystem(adapter);
    }
    DAO_DatabaseFunctions::SaveDatabaseSetting(settings, QStringLiteral("PromptForPlayoutSystem"), 1, 0, false);
}

} // namespace

void frmMain::ChooseSVDatabase(const QString& OpenDatabaseFileName)
{
    using namespace MainWindow;
    ProgramState& state = State();
    clsSVDatabase* database = ProgramDatabase();
    if (!database) {
        SetProgramDatabase(std::make_unique<clsSVDatabase>());
        database = ProgramDatabase();
    }

    // 1, 2
    m_damagedStation.clear();
    m_choiceCancelled = false;
    database->CloseSVDatabase();
    HideDatabaseControls();
    QString candidate = OpenDatabaseFileName;
    bool useChooser = candidate.isEmpty();

    // 3. A database named as the first word of the command line (a bare name of the data folder).
    if (candidate.isEmpty() && !m_alreadyOpened && !state.CommandLine.trimmed().isEmpty()) {
        candidate = commandLineDatabase(state);
        if (!candidate.isEmpty())
            useChooser = false;
    }

    // 4, 5
    QString first;
    const int32_t count = DAO_DatabaseFunctions::GetNumberDatabases(state.DataFolder, edbtSonavelv3, first, 2);
    cDatabases library;
    auto finish = [](bool owned) {
        if (owned)
            UnloadCurrentSplash();
    };
    if (count != 0) {
        // A station an unattended run named (checked by the start-up) is opened as named.
        if (!first.isEmpty() && count == 1 && !m_alreadyOpened && m_namedStation.isEmpty()) {
            candidate = Joined(state.DataFolder, first);
            useChooser = false;
        }
    } else if (!upgradeVersion2Databases(this, *database, library, useChooser, candidate)) {
        // 6. Only version-2 databases: the upgrade.
        return;
    }

    // 7. The chooser. An unattended run has no one to choose: it goes on without a database, and
    // its scheduling pass ends with the no-database code.
    if (useChooser && ui::Unattended()) {
        DebugLog(QStringLiteral("No database to open, and no one to choose one"), 5);
        return;
    }
    if (useChooser) {
        const QString name =
            library.ShowDialog(edbtSonavelv3, state.DataFolder, QString(), CanAdminister(), this, m_dbCallback);
        if (name.isEmpty()) {
            // The chooser asks when it allows edits or has more than one to offer; otherwise there
            // was nothing to choose, and no one cancelled.
            QString ignored;
            m_choiceCancelled = CanAdminister() || DAO_DatabaseFunctions::GetNumberDatabases(
                                                       state.DataFolder, edbtSonavelv3, ignored, 2) > 1;
            return;
        }
        candidate = Joined(state.DataFolder, name + QStringLiteral(".mdb"));
    }

    // A station whose tables or columns are not the program's is refused before its validation
    // could write to it; a person chooses another.
    if (const clsSVDatabase::StructureRefusal damage = clsSVDatabase::CheckStructure(candidate); damage.Refused()) {
        m_damagedStation = damage.Text(QLatin1Char('"') + candidate + QLatin1Char('"'));
        ui::MsgBox(damage.Text(QStringLiteral("The station database ") + candidate) +
                       QStringLiteral(".\n\nIt was not opened, and nothing in it was changed. Open another station "
                                      "database, or put this one back from a backup."),
                   ui::vbCritical | ui::vbOKOnly, ui::AppTitle());
        Registry::SaveRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, QStringLiteral("LastV3Database"),
                                QString(), QString());
        m_alreadyOpened = true;
        if (!ui::Unattended())
            ChooseSVDatabase(QString());
        return;
    }

    // 8. The splash.
    bool ownsSplash = false;
    iSplashWindow* splash = showChoosingSplash(ownsSplash);
    DebugLog(QStringLiteral("Prevalidate database"), 5);
    splash->SetAction(QStringLiteral("Validating the Database"));

    // 9. Validation.
    QString title;
    if (DAO_DatabaseFunctions::ValidateDatabase(candidate, edbtSonavelv3, false, title, QString()) != 0) {
        PauseAfterChoosing();
        m_alreadyOpened = true;
        finish(ownsSplash);
        return;
    }

    // 10, 11. The database's information.
    LightStep(QStringLiteral("validateon"), QStringLiteral("Validate Database"));
    splash->SetAction(QStringLiteral("Opening the Database"));
    DAO_DatabaseFunctions::DatabaseInformation info;
    DAO_DatabaseFunctions::GetDatabaseInformation(candidate, info, true, QString());
    if (info.DBType != edbtSonavelv3) {
        ui::MsgBox(
            QStringLiteral("The database '") + info.FileName +
                QStringLiteral("' cannot be opened by this version of Sonavel") + QStringLiteral("\n\n") +
                QStringLiteral(
                    "Use the 'Upgrade Sonavel v2 Database' option on the File menu to (oddly) upgrade this database."),
            ui::vbInformation);
        finish(ownsSplash);
        return;
    }

    // 12-14. The open.
    const QString remembered =
        OpenWorkingDatabase(*database, library, candidate, info.Description) ? info.FileName : QString();

    // 15-17
    Registry::SaveRegString(HKEY_LOCAL_MACHINE, Sonavel_FN::kProgramKey, QStringLiteral("LastV3Database"), remembered,
                            QString());
    PauseAfterChoosing();
    m_alreadyOpened = true;
    finish(ownsSplash);
}

bool frmMain::OpenWorkingDatabase(clsSVDatabase& database, cDatabases& library, const QString& file,
                                  const QString& description)
{
    if (database.OpenSVDatabase(file, true) != 0)
        return false;
    LightStep(QStringLiteral("opendatabaseon"), QStringLiteral("Open Database"));
    ShowDatabaseControls(description);
    imgSideLogo = sideLogoOf(file);
    offerPlayoutSystem(this, database, library);
    bool setup = true;
    SetupPrimaryPlayoutSystem(setup);
    return true;
}

void frmMain::mnuChangeDB_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    if (CloseDBWindows())
        ChooseSVDatabase(QString());
}

void frmMain::mnuUpgradeSV2Database_Click()
{
    if (RefusedWhileSchedulingRuns())
        return;
    ProgramState& state = State();
    clsSVDatabase* database = ProgramDatabase();
    if (database && !database->Filename.isEmpty()) {
        const int answer = ui::MsgBox(
            QStringLiteral("Before you can Upgrade an Sonavel v2 database, your current database must be closed.") +
                QStringLiteral("\n\n") + QStringLiteral("Do you want the current database to be automatically closed?"),
            ui::vbQuestion | ui::vbYesNo);
        if (answer != ui::vbYes || !CloseDBWindows())
            return;
        database->CloseSVDatabase();
        HideDatabaseControls();
        vbrt::DoEvents();
    }
    cDatabases library;
    const QString name = library.ShowDialog(edbtSonavel, state.DataFolder, QString(), false, this);
    if (name.isEmpty())
        return;
    if (!ProgramDatabase())
        SetProgramDatabase(std::make_unique<clsSVDatabase>());
    ChooseSVDatabase(
        ProgramDatabase()->UpgradeSonavelv2Database(Joined(state.DataFolder, name + QStringLiteral(".mdb"))));
}
