#include "app/main/frmMain.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsFiles.h"
#include "app/common/GeneralFunctionsProcess.h"
#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/common/MainServices.h"
#include "app/common/ProgramState.h"
#include "app/common/Registry.h"
#include "app/common/ScheduleRight.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/Sonavel_FNEntryTypes.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/main/CommandGuard.h"
#include "app/main/ProgramStart.h"
#include "app/main/Sonavel_FNStartup.h"
#include "app/main/UnattendedSummary.h"
#include "app/main/frmMainHelp.h"
#include "databases/ADO_DatabaseFunctions.h"
#include "platform/jet/Database.h"
#include "platform/jet/FileAccess.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/Paths.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserInputFilter.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Events.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

using namespace GeneralFunctions;
using Registry::HKEY_CURRENT_USER;
using Registry::HKEY_LOCAL_MACHINE;
using Sonavel_FN::kProgramKey;

namespace {

void Trace(const QString& text)
{
    DebugLog(text, 5);
}

QString Joined(const QString& folder, const QString& name)
{
    return Sonavel_FN::JoinPath(folder, name);
}

// A name from the command line as a message shows it: in double quotes, each control, format or
// line-separating character written as its code, so that what is printed cannot steer the terminal.
QString Quoted(const QString& name)
{
    QString shown = QStringLiteral("\"");
    for (const QChar c : name) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += CharacterCode(c);
            break;
        default:
            shown += c;
        }
    }
    return shown + QLatin1Char('"');
}

// The station database an unattended run names: the value of "/DATABASE" when the switch is
// given, else the first word of the command line unless that is a switch.
struct NamedStation {
    bool Named = false;      // a database is named
    QString Name;            // as typed
    QString File;            // its file in the data folder, spelt as on disk; empty when refused
    QString Refusal;         // why it is refused, naming it
    bool OpenFailed = false; // the refusal is no fault of the file: the disk let it not be opened or written
};

NamedStation FindNamedStation(const QString& typed, const QString& dataFolder)
{
    NamedStation station;
    const QString line = typed.trimmed();
    if (line.contains(QStringLiteral("/DATABASE"), Qt::CaseInsensitive)) {
        station.Named = true;
        station.Name =
            GetNamedValue(line, QStringLiteral("/DATABASE"), QStringLiteral("="), false, QStringLiteral(" "));
        // The value reader skips blanks after the sign: "/DATABASE= demo" names no database, not
        // the next word.
        const QString key = QStringLiteral("/DATABASE=");
        const qsizetype at = line.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0 && (at + key.size() >= line.size() || line[at + key.size()] == QLatin1Char(' ')))
            station.Name.clear();
    } else if (!line.isEmpty() && !line.startsWith(QLatin1Char('/'))) {
        int32_t start = 1;
        int32_t position = 0;
        station.Named = true;
        station.Name = GetToken(line, start, QStringLiteral(" "), position, true, true);
    }
    if (!station.Named)
        return station;

    // Only a database of the data folder, by its bare name.
    if (!ADO_DatabaseFunctions::IsPlainDatabaseName(station.Name)) {
        station.Refusal = Quoted(station.Name) + QStringLiteral(" is not the plain name of a database");
        return station;
    }
    QString name = station.Name;
    if (GetFileExtension(name).toLower() != QStringLiteral("mdb"))
        name += QStringLiteral(".mdb");
    const std::optional<QString> local = paths::TryResolve(Joined(dataFolder, name));
    if (!local || !QFileInfo(*local).isFile()) {
        station.Refusal =
            QStringLiteral("there is no database ") + Quoted(station.Name) + QStringLiteral(" in the data folder");
        return station;
    }

    // A station database of this version: a file of the engine's own format that opens for reading
    // (so the description's reader offers nothing a repair, and an old engine's file is not
    // taken), whose description says so. It is only read here.
    const QString file = Joined(dataFolder, QFileInfo(*local).fileName());
    int32_t failure = 0; // the engine's error of the first open that failed
    const auto opensForReading = [&local, &failure] {
        try {
            jet::OpenDatabase(*local, {.ReadOnly = true})->Close();
            return true;
        } catch (const vbrt::VbError& e) {
            failure = e.number();
            return false;
        }
    };
    DAO_DatabaseFunctions::DatabaseInformation info;
    const bool sqlite = jet::DetectFormat(*local) == jet::FileFormat::SQLite;
    // A file of the engine's format that cannot be written (on a read-only medium, or one the user
    // may not write) cannot be worked on, and the engine may not even read it when it was left in
    // write-ahead logging: its opening failed, whatever it holds.
    if (sqlite && !jet::FileWritable(*local)) {
        station.OpenFailed = true;
        station.Refusal = Quoted(station.Name) + QStringLiteral(" could not be opened: its file ") + Quoted(*local) +
                          QStringLiteral(" cannot be written");
        return station;
    }
    const bool read = sqlite && opensForReading() &&
                      (failure = DAO_DatabaseFunctions::GetDatabaseInformation(file, info, false, QString())) == 0;
    vbrt::Err().Clear();
    // A disk that is full, or that fails to read or write, says nothing of the file: its opening
    // failed.
    if (sqlite && (failure == jet::errNotEnoughSpace || failure == jet::errDiskOrNetwork)) {
        station.OpenFailed = true;
        station.Refusal = Quoted(station.Name) +
                          (failure == jet::errNotEnoughSpace
                               ? QStringLiteral(" could not be opened: the disk of the data folder is full")
                               : QStringLiteral(" could not be opened: the disk of the data folder could not be read "
                                                "or written")) +
                          QStringLiteral(" (error ") + QString::number(failure) + QLatin1Char(')');
        return station;
    }
    if (!read || info.DBType != edbtSonavelv3) {
        station.Refusal = Quoted(station.Name) + QStringLiteral(" is not a station database of this version");
        return station;
    }
    // Its tables and columns, as the opening holds them to the program's.
    if (const clsSVDatabase::StructureRefusal damage = clsSVDatabase::CheckStructure(*local); damage.Refused()) {
        station.Refusal = damage.Text(Quoted(station.Name));
        return station;
    }
    station.File = file;
    return station;
}

// A run that nobody sees paints nothing: each window's updates are turned off as it is shown (its
// show event comes before it is put on the screen), so neither its first showing nor any later
// change paints it. The windows of a run that someone may see are left alone.
class UnseenWindows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() && ui::Unseen()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->updatesEnabled())
                widget->setUpdatesEnabled(false);
        }
        return false;
    }
};

void PaintNothingUnseen()
{
    static UnseenWindows* filter = nullptr;
    if (filter || !ui::Unseen() || !QCoreApplication::instance())
        return;
    filter = new UnseenWindows(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace

void frmMain::LightStep(const QString& key, const QString& caption)
{
    if (MainWindow::iSplashWindow* splash = MainWindow::CurrentSplash())
        splash->SetIconInfo(static_cast<int16_t>(splash->LastIconChangedIndex() + 1), key, caption);
}

bool frmMain::EndStartup(int result)
{
    ExitCode = result;
    close();
    if (!m_unloaded)
        Unload();
    return false;
}

bool frmMain::Load()
{
    using namespace MainWindow;
    m_loading = true;
    ExitCode = exitOK;
    ExitDetail.clear();

    // 1. The command line in capitals. A scheduling run that quits again has no one to answer.
    const QString& line = ReadCommandLine();

    // 2-5. The computer and the screen.
    if (!ComputerAccepted(line))
        return EndStartup(exitComputerRefused);

    // 6. Another copy.
    if (!line.contains(QStringLiteral("/NOPREVCHECK")) && ActivatePreviousInstance())
        return EndStartup(exitAlreadyRunning);

    // 7. The scheduling switch, or the update notes.
    if (line.contains(QStringLiteral("/SCHEDULE"))) {
        State().ScheduledStart = true;
    } else if (Services().ShowUpdateInformation) {
        Services().ShowUpdateInformation();
    } else {
        frmMainHelp::CheckUpdateInformation(line, this);
    }

    // 8, 9. The position and the splash.
    ShowStartupSplash();

    // 10, 11. The start-up settings.
    LightStep(QStringLiteral("localon"), QStringLiteral("Local Settings"));
    bool belvora = false;
    if (!Sonavel_FN::LoadStartupSettings(belvora)) {
        // Why, in a window when someone can see one and nothing said it yet; the ending prints it.
        const Sonavel_FN::StartupState& startup = Sonavel_FN::Startup();
        ExitDetail = startup.StopReason;
        if (!startup.StopReasonShown && !ExitDetail.isEmpty() && !ui::Unattended())
            ui::MsgBox(ExitDetail, ui::vbCritical);
        return EndStartup(exitSettingsStopped);
    }
    if (const int refused = CheckNamedStation(); refused != exitOK)
        return EndStartup(refused);

    // 12. The playout adapters.
    LightStep(QStringLiteral("playouton"), QStringLiteral("Playout Systems"));
    Sonavel_FN::RegisterPlayoutSystems();

    // 13. The maker's playout system and the cart players.
    SetUpCartPlayers(belvora, line);

    // 14-16. The login.
    if (!LogInAtStartup())
        return EndStartup(exitLoginFailed);

    // 17-20. The working database: the one named on the command line, else the last one. An
    // error that leaves the opening is reported, and the start goes on without a database.
    try {
        OpenStartupDatabase(line);
    } catch (const vbrt::VbError& e) {
        const QString detail = MainWindow::CommandFailure(QStringLiteral("opening"), e);
        if (clsSVDatabase* database = ProgramDatabase())
            vbrt::IgnoringErrors([database] { database->CloseSVDatabase(); });
        HideDatabaseControls();
        if (ui::Unattended()) {
            ExitDetail = detail;
            return EndStartup(MainWindow::exitNoDatabase);
        }
    }
    // A person who cancelled the start's database chooser ends the start, and the ending says so.
    if (m_choiceCancelled) {
        ExitDetail = QStringLiteral("the choice of the working database was cancelled");
        return EndStartup(MainWindow::exitNoDatabase);
    }
    // A damaged station has no one to choose another in an unattended run.
    if (ui::Unattended() && !m_damagedStation.isEmpty()) {
        ExitDetail = m_damagedStation;
        return EndStartup(MainWindow::exitNamedDatabaseRefused);
    }

    // 21-27. The frame, shown.
    ShowStartedFrame(line);

    // 28, 29.
    if (State().ScheduledStart)
        RunSchedulingPass();
    if (line.contains(QStringLiteral("/QUIT"))) {
        close();
        if (!m_unloaded)
            Unload();
        return false;
    }
    return true;
}

const QString& frmMain::ReadCommandLine()
{
    ProgramState& state = State();
    state.CommandLine = Sonavel_FN::Startup().CommandLineAsTyped.toUpper();
    const QString& line = state.CommandLine;
    if (MainWindow::UnattendedCommandLine(line)) {
        ui::SetUnattended(true);
        m_unattendedInput = std::make_unique<ui::UserInputFilter>();
    }
    PaintNothingUnseen();
    return line;
}

bool frmMain::ComputerAccepted(const QString& line)
{
    // 2-4. The computer.
    if (!line.contains(QStringLiteral("/SKIPOSCHECK")) && !CheckWindowsNT(true))
        return false;
    if (!CheckInternetExplorer(true))
        return false;
    QString engineVersion;
    if (!Registry::CheckDatabaseEngines(true, engineVersion))
        return false;

    // 5. The screen's height.
    QSize screen = ScreenSize ? ScreenSize() : QSize();
    if (!ScreenSize && QGuiApplication::primaryScreen())
        screen = QGuiApplication::primaryScreen()->size();
    if (screen.isValid() && screen.height() < 600) {
        ui::MsgBox(QStringLiteral("You must have your display set to at least 800x600 to use Sonavel") +
                       QStringLiteral("\n\n") + QStringLiteral("You can change this in 'Display' in the Control Panel"),
                   ui::vbCritical);
        return false;
    }
    return true;
}

void frmMain::ShowStartupSplash()
{
    using namespace MainWindow;
    Registry::RestoreWindowPosition(kProgramKey, this);
    iSplashWindow* splash = LoadSplash();
    splash->ShowSplash();
    splash->SetNumberIcons(5);
    splash->SetIconInfo(1, QStringLiteral("local"), QStringLiteral("Local Settings"));
    splash->SetIconInfo(2, QStringLiteral("playout"), QStringLiteral("Playout Systems"));
    splash->SetIconInfo(3, QStringLiteral("security"), QStringLiteral("Load User Security"));
    splash->SetIconInfo(4, QStringLiteral("validate"), QStringLiteral("Validate Database"));
    splash->SetIconInfo(5, QStringLiteral("opendatabase"), QStringLiteral("Open Database"));
    splash->SetLastIconChangedIndex(0);
    vbrt::DoEvents();
}

int frmMain::CheckNamedStation()
{
    // The station an unattended run names is checked as soon as the data folder is known: one that
    // is not a station database of this version there ends the start-up before anyone logs in or
    // any database is opened, so that no other station is scheduled in its place; so does one that
    // cannot be opened for the disk (full, failing or read-only), as a failed opening.
    m_namedStation.clear();
    if (ui::Unattended()) {
        const NamedStation station = FindNamedStation(Sonavel_FN::Startup().CommandLineAsTyped, State().DataFolder);
        if (station.Named && station.File.isEmpty()) {
            Trace(QStringLiteral("The named database was refused: ") + station.Refusal);
            ExitDetail = station.Refusal;
            return station.OpenFailed ? MainWindow::exitNoDatabase : MainWindow::exitNamedDatabaseRefused;
        }
        m_namedStation = station.File;
    }
    return MainWindow::exitOK;
}

void frmMain::SetUpCartPlayers(bool belvora, const QString& line)
{
    using namespace MainWindow;
    ProgramState& state = State();
    MainServices& services = Services();
    if (belvora) {
        SplashAction(QStringLiteral("Setting Up Belvora Information"));
        SetItemVisible(QStringLiteral("mnuBelvoraSettingsSep"), true);
        SetItemVisible(QStringLiteral("mnuBelvoraFileLocations"), true);
        SetItemVisible(QStringLiteral("mnuAudioSettings"), true);
        SplashAction(QStringLiteral("Reading Wendral Settings"));
        if (services.LoadWendralSettings)
            services.LoadWendralSettings(state.ProfileIniFile, QStringLiteral("Software\\Veltrane\\Belvora v2"));
        else
            NotAvailable(QStringLiteral("The Wendral settings"));
        if (OpenWendral()) {
            const int32_t devices = services.WaveOutDeviceCount ? services.WaveOutDeviceCount() : 0;
            if (!line.contains(QStringLiteral("/PLAYERS=0")) && devices > 0) {
                SplashAction(QStringLiteral("Loading Cart Players"));
                if (services.InitialiseAudio)
                    services.InitialiseAudio();
                picPlayer->setVisible(true);
                Trace(QStringLiteral("Registering Sonavel with Audio Engine"));
                if (services.RegisterPlayerNoticeForm)
                    services.RegisterPlayerNoticeForm(this, 255);
                Trace(QStringLiteral("Setting Recording textbox maximum length"));
            }
        } else {
            services.NumberOfCartPlayers = 0;
        }
    } else {
        SetItemVisible(QStringLiteral("mnuBelvoraSettingsSep"), true);
        SetItemVisible(QStringLiteral("mnuBelvoraFileLocations"), true);
        SetItemVisible(QStringLiteral("mnuAudioSettings"), false);
        picPlayer->setVisible(false);
        services.NumberOfCartPlayers = 0;
    }
}

bool frmMain::OpenWendral()
{
    using namespace MainWindow;
    ProgramState& state = State();
    MainServices& services = Services();
    if (!FolderExists(state.PlayoutDataFolder))
        return false;
    SplashAction(QStringLiteral("Opening Wendral"));
    auto connectParts = [&services]() -> int32_t {
        if (!services.ConnectWendralParts) {
            NotAvailable(QStringLiteral("The Wendral"));
            return -1;
        }
        try {
            return services.ConnectWendralParts(0, true);
        } catch (const vbrt::VbError&) {
            return -1;
        }
    };
    if (connectParts() == 0)
        return true;
    if (!services.ShowFileLocations)
        return false;
    services.ShowFileLocations(this, true);
    return connectParts() == 0 && !state.PlayoutDataFolder.isEmpty() && FolderExists(state.PlayoutDataFolder);
}

bool frmMain::LogInAtStartup()
{
    using namespace MainWindow;
    SplashAction(QStringLiteral("Reading Users Settings"));
    SplashAction(QStringLiteral("User Login"));
    LightStep(QStringLiteral("securityon"), QStringLiteral("Load User Security"));
    VTDirectory::clsVTDirectoryLocal* directory = Sonavel_FN::Directory();
    if (directory) {
        QObject::disconnect(m_loginLink);
        m_loginLink = connect(directory, &VTDirectory::clsVTDirectoryLocal::ContactLogin, this, &frmMain::ContactLogin);
        Sonavel_FN::AttachLoginRequest(directory, this);
    }
    VTDirectory::ContactPtr named;
    const QString user = GetNamedValue(Sonavel_FN::Startup().CommandLineAsTyped, QStringLiteral("/User"),
                                       QStringLiteral("="), false, QStringLiteral(" "));
    if (!user.isEmpty() && directory)
        named = directory->FindContactByLoginName(user);
    const bool autoLogin =
        Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("Startup.AutoLogin"), 1) != 0;
    return Sonavel_FN::LoginUser(autoLogin, named);
}

QString frmMain::StartupDatabaseCandidate(const QString& line) const
{
    const ProgramState& state = State();
    QString candidate = m_namedStation;
    if (candidate.isEmpty() && line.contains(QStringLiteral("/DATABASE"))) {
        QString name =
            GetNamedValue(line, QStringLiteral("/DATABASE"), QStringLiteral("="), false, QStringLiteral(" "));
        // Only a database of the data folder, by its bare name.
        if (ADO_DatabaseFunctions::IsPlainDatabaseName(name)) {
            if (GetFileExtension(name).toLower() != QStringLiteral("mdb"))
                name += QStringLiteral(".mdb");
            candidate = Joined(state.DataFolder, name);
            if (GetFileSize(candidate) <= 0)
                candidate.clear();
            else if (const std::optional<QString> local = paths::TryResolve(candidate))
                candidate = Joined(state.DataFolder, QFileInfo(*local).fileName()); // the name as it is on disk
        }
    }
    return candidate;
}

void frmMain::OpenStartupDatabase(const QString& line)
{
    using namespace MainWindow;
    const ProgramState& state = State();
    // 17, 18. The database named on the command line, else the last one.
    QString candidate = StartupDatabaseCandidate(line);
    SplashAction(QStringLiteral("Choosing Database"));
    if (candidate.isEmpty() &&
        Registry::GetRegLong(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("OpenPreviousDatabase"), 1) != 0) {
        const QString last =
            Registry::GetRegString(HKEY_LOCAL_MACHINE, kProgramKey, QStringLiteral("LastV3Database"), QString());
        if (!last.isEmpty()) {
            candidate = Joined(state.DataFolder, last);
            if (GetFileSize(candidate) <= 0)
                candidate.clear();
        }
    }

    // 19, 20. The working database.
    QString firstV2;
    const bool hasV2 = DAO_DatabaseFunctions::GetNumberDatabases(state.DataFolder, edbtSonavel, firstV2, 1) >= 1;
    SetItemVisible(QStringLiteral("mnuUpgradeSV2Database"), hasV2);
    SetItemVisible(QStringLiteral("mnuImportFromAnotherSchedulerSep"), hasV2);
    ChooseSVDatabase(candidate);
}

void frmMain::ShowStartedFrame(const QString& line)
{
    // 21-24. The frame.
    // The logo in the window's empty area is drawn for someone to see.
    if (!line.contains(QStringLiteral("/NOSUBCLASS")) && !ui::Unseen()) {
        Trace(QStringLiteral("Pre Sub-Class"));
        SubclassMDIClient();
    }
    DockedForm = picMenuTab();
    Trace(QStringLiteral("Set security"));
    Trace(QStringLiteral("Check for help file"));
    for (const QString& item : frmMainHelp::HelpItemsToHide())
        SetItemVisible(item, false);
    DisplayMenuTab(1);

    // 25-27. Shown.
    Trace(QStringLiteral("Pre show"));
    show();
    MainWindow::MainServices& services = MainWindow::Services();
    if (services.NumberOfCartPlayers < 1) {
        picPlayer->hide();
    } else if (services.ShowCartPlayers) {
        services.ShowCartPlayers(picPlayer, services.NumberOfCartPlayers);
    }
    MainWindow::UnloadCurrentSplash();
    bFullyLoaded = true;
    m_loading = false;
}

void frmMain::RunSchedulingPass()
{
    using namespace MainWindow;
    try {
        RunSchedulingCommand();
    } catch (const vbrt::VbError& e) {
        // The run stopped on an error of the engine: it failed, naming the file and the error.
        ExitCode = exitSchedulingFailed;
        ExitDetail = CommandFailure(QStringLiteral("scheduling"), e);
    }
    State().ScheduledStart = false;
}

void frmMain::RunSchedulingCommand()
{
    using namespace MainWindow;
    const QString& line = State().CommandLine;
    clsSVDatabase* database = ProgramDatabase();
    if (!Sonavel_FN::CheckScheduleRight(QStringLiteral("You do not have the correct Access Rights to Schedule"))) {
        ExitCode = exitNoScheduleRight;
    } else if (!database || !database->SVDatabase) {
        ExitCode = exitNoDatabase;
    } else if (iScheduleWindow* schedule = Services().ScheduleWindow ? Services().ScheduleWindow() : nullptr) {
        schedule->ShowAndBringToFront();
        schedule->DisplaySchedule();
        auto apply = [&line](const QString& key, const std::function<void(const QString&, const QString&)>& set) {
            const QString value = GetNamedValue(line, key, QStringLiteral("="), false, QStringLiteral(" "));
            if (value.isEmpty())
                return;
            const DateTimePair when = ParseRelativeDayTime(value);
            if (when.day > 0) {
                const QString date = vbrt::FormatDate(double(when.day), QStringLiteral("ddddd"));
                set(date, SecondsToTimeText(when.seconds, 2).left(2));
            }
        };
        apply(QStringLiteral("/START"), [schedule](const QString& d, const QString& h) { schedule->SetStart(d, h); });
        apply(QStringLiteral("/END"), [schedule](const QString& d, const QString& h) { schedule->SetEnd(d, h); });
        if (!schedule->ClickSchedule())
            ExitCode = exitSchedulingFailed;
        // An unattended run says what it did, in counts, on standard output (after the line of
        // when it started, printed first thing by the program's start).
        if (ui::Unattended())
            PrintUnattendedSummary(UnattendedSummary(schedule->LastRun()));
    } else {
        NotAvailable(QStringLiteral("frmSchedule"));
        ExitCode = exitScheduleNotAvailable;
    }
}
