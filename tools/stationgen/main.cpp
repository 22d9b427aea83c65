// sonavel-stationgen: builds a station database of the given size for tests, benchmarks and
// demonstrations.
//
//   sonavel-stationgen [--songs N] [--links N] [--seed N] [--history-days N]
//                      [--first-day yyyy-mm-dd] [--playout-path FOLDER] [--library-contents]
//                      [--first-start] [--demo] DATABASE
//
// The station is made in a new folder beside DATABASE and moved into place only when it is whole,
// so a run that fails (a full disk among other causes) leaves nothing at DATABASE or beside it.

#include "tools/stationgen/StationGenerator.h"

#include "tools/stationgen/DemoCarts.h"
#include "tools/stationgen/DemoUsers.h"

#include "app/common/ProgramVersionInfo.h"
#include "app/common/Registry.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/JetErrors.h"
#include "platform/paths/SafeFiles.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/GroupFolders.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool readNumber(const QCommandLineParser& parser, const QString& name, qlonglong low, qlonglong& value)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const qlonglong read = parser.value(name).toLongLong(&ok);
    if (!ok || read < low) {
        std::fprintf(stderr, "sonavel-stationgen: --%s needs a whole number of at least %lld\n", qPrintable(name), low);
        return false;
    }
    value = read;
    return true;
}

} // namespace

// The answers of the program's first start: the data folder is the database's own folder, the
// first profile, no maker's playout system to set up (these three in the registry), no playout
// system offer, logs sent after every run without asking, no log shown, and log removal longer than
// any history made here and not asked for in the week the station is made (these in the station's
// settings, presetStationSettings).
static void presetFirstStartRegistry(const QString& databasePath)
{
    const QString key = QStringLiteral("Software\\Veltrane\\Sonavel");
    const QString folder = QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath());
    const bool stored =
        Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, key, QStringLiteral("DatabasePath"), folder, QString()) &&
        Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, key, QStringLiteral("PromptedForBelvoraSetup"), 1, 0) &&
        Registry::SaveRegString(Registry::HKEY_CURRENT_USER, key, QStringLiteral("LastProfile"),
                                QStringLiteral("Profile1"), QString());
    if (!stored)
        vbrt::Raise(vbrt::errPathFileAccess, QStringLiteral("The answers of the first start could not be stored in "
                                                            "the registry's files"));
}

static void presetStationSettings()
{
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        vbrt::Raise(vbrt::errObjectNotSet);
    const std::pair<const char*, QVariant> settings[] = {
        {"PromptForPlayoutSystem", 1},
        {"Schedule.SendPlayout", 2},
        {"Schedule.DisplayLog", 0},
        {"AutoRemoveLogsDays", 3650},
        // This week's removal counts as done, so that the first start does not ask for it.
        {"AutoRemoveLogsLastRun", static_cast<int32_t>(std::floor(vbrt::ToOleDate(QDate::currentDate())))},
    };
    for (const auto& [item, value] : settings)
        if (const int32_t failure = DAO_DatabaseFunctions::SaveDatabaseSetting(
                database->tbSVSettings, QString::fromLatin1(item), value, QVariant(), true))
            vbrt::Raise(failure);
}

namespace {

// Whether a failure says that the disk has no room left (or the files may grow no further).
bool diskFull(int32_t number)
{
    return number == jet::errNotEnoughSpace || number == jet::errDiskOrNetwork || number == vbrt::errDiskFull ||
           number == vbrt::errDeviceIO;
}

// Builds the station in a new folder beside its path, with the first start's presets and the
// second user when asked, and moves it into place as the last step. Prints what was made (and
// the second user's password, the only time it is shown); on failure prints why and leaves
// nothing at the station's path or beside it (nor a directory that this run made).
int makeInPlace(stationgen::StationOptions options, bool firstStart)
{
    const QString target = options.DatabasePath;
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        std::fprintf(stderr, "sonavel-stationgen: %s exists already; give the path of a new file\n",
                     qPrintable(target));
        return 1;
    }
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "sonavel-stationgen: the folder %s does not exist\n", qPrintable(folder));
        return 1;
    }
    QTemporaryDir making(folder + QStringLiteral("/.") + targetInfo.fileName() + QStringLiteral(".making-XXXXXX"));
    if (!making.isValid()) {
        std::fprintf(stderr, "sonavel-stationgen: no folder could be made in %s for the new station: %s\n",
                     qPrintable(folder), qPrintable(making.errorString()));
        return 1;
    }
    options.DatabasePath = making.filePath(targetInfo.fileName());
    stationgen::DemonstrationUser user;
    bool cartsMade = false;
    try {
        const stationgen::StationSummary made = stationgen::GenerateStation(options);
        cartsMade = made.Carts > 0;
        if (firstStart)
            presetStationSettings();
        SetProgramDatabase(nullptr);
        // The last connection has closed: the station is its one file.
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            if (QFileInfo::exists(options.DatabasePath + QLatin1String(suffix)))
                vbrt::Raise(jet::errDiskOrNetwork, QStringLiteral("The station's files could not be closed"));
        if (options.SecondUser)
            user = stationgen::AddDemonstrationUser();
        if (firstStart) {
            presetFirstStartRegistry(target);
            stationgen::PresetCartStoreStart(options);
        }
        if (const int moved = paths::RenameNoReplace(options.DatabasePath, target); moved != 0)
            vbrt::Raise(moved == EEXIST ? vbrt::errFileAlreadyExists : vbrt::errPathFileAccess,
                        QStringLiteral("The station could not be moved to %1: %2")
                            .arg(target, QString::fromLocal8Bit(std::strerror(moved))));
        // Made in a private folder, it joins a group's data folder as what the program makes there.
        (void)vbrt::KeepGroupBits(target, 0666);
        QTextStream out(stdout);
        out << "Made " << target << ": " << made.Songs << " songs, " << made.Links << " links, " << made.Artists
            << " artists, " << made.ArtistGroups << " artist groups, " << made.Clocks << " clocks, " << made.HistoryRows
            << " history rows\n";
        if (made.Carts > 0)
            out << "Cart store in " << options.CartFolder << ": " << made.Carts << " carts, " << made.CartPlays
                << " plays in its play logs\n";
        if (options.SecondUser) {
            out << "Second user: " << user.FullName << ", login name \"" << user.LoginName
                << "\", may use the program and schedule\n"
                << "Password of " << user.LoginName << ": " << user.Password << "\n"
                << "The password is shown only now and stored only as a hash: note it down.\n";
            user.Password.fill(QLatin1Char('\0'));
        }
        return 0;
    } catch (const vbrt::VbError& failure) {
        SetProgramDatabase(nullptr);
        if (user.MadeDirectory)
            stationgen::RemoveDirectoryDatabase();
        user.Password.fill(QLatin1Char('\0'));
        making.remove();
        if (cartsMade)
            stationgen::RemoveCartStore(options);
        std::fprintf(stderr, "sonavel-stationgen: the station %s was not made: %s (error %d)\n", qPrintable(target),
                     qPrintable(vbrt::Err().Description), static_cast<int>(failure.number()));
        if (diskFull(failure.number()))
            std::fprintf(stderr,
                         "sonavel-stationgen: the disk of %s may be full (or the files may grow no further): "
                         "make room and run it again\n",
                         qPrintable(folder));
        std::fprintf(stderr, "sonavel-stationgen: nothing was left at %s\n", qPrintable(target));
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The generator shows no window: every box it might meet is answered and printed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavel-stationgen"));
    QApplication::setApplicationVersion(BuildVersion());
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a station database with songs, links, rules, clocks, "
                                                    "an assignment grid, a playout system and past history."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("songs"), QStringLiteral("Number of songs (default 400)."), QStringLiteral("n")},
        {QStringLiteral("links"), QStringLiteral("Number of links (default 80)."), QStringLiteral("n")},
        {QStringLiteral("song-categories"), QStringLiteral("Song categories, 1 to 32 (default 10)."),
         QStringLiteral("n")},
        {QStringLiteral("link-categories"), QStringLiteral("Link categories, 1 to 32 (default 8)."),
         QStringLiteral("n")},
        {QStringLiteral("seed"), QStringLiteral("Seed of every random choice (default 1)."), QStringLiteral("n")},
        {QStringLiteral("history-days"), QStringLiteral("Days of past history (default 0)."), QStringLiteral("n")},
        {QStringLiteral("first-day"), QStringLiteral("First day to schedule, yyyy-mm-dd (default today)."),
         QStringLiteral("date")},
        {QStringLiteral("playout-path"), QStringLiteral("Output folder of the configured playout system."),
         QStringLiteral("folder")},
        {QStringLiteral("library-contents"),
         QStringLiteral("Also notes (RTF and plain), web notes, albums, copyright texts, characteristics, song and "
                        "link collections, and the links' notes and copyright texts.")},
        {QStringLiteral("carts"),
         QStringLiteral("A cart store of this many carts of generated audio (1 to 99999; 300 with --demo) in the "
                        "cart folder, for the maker's playout system, made the station's primary one."),
         QStringLiteral("n")},
        {QStringLiteral("cart-folder"),
         QStringLiteral("The new (or empty) folder of the cart store (default: carts in the database's "
                        "folder)."),
         QStringLiteral("folder")},
        {QStringLiteral("first-start"),
         QStringLiteral("Also preset what the program's first start would ask for, so that it starts on this "
                        "station without questions: the data folder, the profile, no maker's playout system, sends "
                        "after scheduling.")},
        {QStringLiteral("demo"), QStringLiteral("The demonstration station: the first start's presets and every "
                                                "demonstration content, with a second user who may schedule (its "
                                                "password is drawn at random and printed once).")},
    });
    parser.addPositionalArgument(QStringLiteral("database"), QStringLiteral("The database file to make."));
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        std::fprintf(stderr, "sonavel-stationgen: give exactly one database file (see --help)\n");
        return 2;
    }
    stationgen::StationOptions options;
    options.DatabasePath = QFileInfo(positional.front()).absoluteFilePath();
    qlonglong songs = options.Songs, links = options.Links, songCategories = options.SongCategories,
              linkCategories = options.LinkCategories, seed = 1, historyDays = 0;
    if (!readNumber(parser, QStringLiteral("songs"), 0, songs) ||
        !readNumber(parser, QStringLiteral("links"), 0, links) ||
        !readNumber(parser, QStringLiteral("song-categories"), 1, songCategories) ||
        !readNumber(parser, QStringLiteral("link-categories"), 1, linkCategories) ||
        !readNumber(parser, QStringLiteral("seed"), 0, seed) ||
        !readNumber(parser, QStringLiteral("history-days"), 0, historyDays))
        return 2;
    if (songs > 10000000 || links > 1000000 || songCategories > 32 || linkCategories > 32 || historyDays > 3660) {
        std::fprintf(stderr, "sonavel-stationgen: a size is out of range\n");
        return 2;
    }
    options.Songs = static_cast<int32_t>(songs);
    options.Links = static_cast<int32_t>(links);
    options.SongCategories = static_cast<int32_t>(songCategories);
    options.LinkCategories = static_cast<int32_t>(linkCategories);
    options.Seed = static_cast<uint64_t>(seed);
    options.HistoryDays = static_cast<int32_t>(historyDays);
    if (parser.isSet(QStringLiteral("first-day"))) {
        const QDate day = QDate::fromString(parser.value(QStringLiteral("first-day")), Qt::ISODate);
        if (!day.isValid()) {
            std::fprintf(stderr, "sonavel-stationgen: --first-day needs a date as yyyy-mm-dd\n");
            return 2;
        }
        options.FirstDay = vbrt::DateToOleDay(day);
    }
    if (parser.isSet(QStringLiteral("playout-path")))
        options.PlayoutPath = parser.value(QStringLiteral("playout-path"));
    if (parser.isSet(QStringLiteral("library-contents"))) {
        options.RtfNotes = options.Albums = options.CopyrightTexts = options.Characteristics = true;
        options.LinkNotesAndCopyright = true;
        options.SongCollections = std::max(1, options.Songs / 100);
        options.LinkCollections = std::max(1, options.Links / 20);
    }

    const bool demo = parser.isSet(QStringLiteral("demo"));
    // The cart store: its count and folder.
    if (parser.isSet(QStringLiteral("carts"))) {
        bool ok = false;
        const qlonglong carts = parser.value(QStringLiteral("carts")).toLongLong(&ok);
        if (!ok || carts < 1 || carts > stationgen::HighestCartCount()) {
            std::fprintf(stderr, "sonavel-stationgen: --carts needs a whole number from 1 to %d\n",
                         static_cast<int>(stationgen::HighestCartCount()));
            return 2;
        }
        options.Carts = static_cast<int32_t>(carts);
    }
    if (parser.isSet(QStringLiteral("cart-folder")))
        options.CartFolder = QFileInfo(parser.value(QStringLiteral("cart-folder"))).absoluteFilePath();
    const bool firstStart = demo || parser.isSet(QStringLiteral("first-start"));
    if (demo)
        stationgen::SetDemonstrationContents(options);
    // The cart folder is named before the station is made beside its place.
    if (options.Carts > 0)
        options.CartFolder = stationgen::CartFolderOf(options);
    return makeInPlace(options, firstStart);
}
