// sonavel-stationgen: builds a station database of the given size for tests, benchmarks and
// demonstrations.
//
//   sonavel-stationgen [--songs N] [--links N] [--seed N] [--history-days N]
//                      [--first-day yyyy-mm-dd] [--playout-path FOLDER] [--library-contents] [--demo]
//                      DATABASE

#include "tools/stationgen/StationGenerator.h"

#include "app/common/Registry.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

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
// first profile, no maker's playout system to set up, no playout system offer, logs sent after
// every run without asking, no log shown, and log removal longer than any history made here.
static void presetFirstStart(const QString& databasePath)
{
    const QString key = QStringLiteral("Software\\Veltrane\\Sonavel");
    const QString folder = QDir::toNativeSeparators(QFileInfo(databasePath).absolutePath());
    Registry::SaveRegString(Registry::HKEY_LOCAL_MACHINE, key, QStringLiteral("DatabasePath"), folder, QString());
    Registry::SaveRegLong(Registry::HKEY_LOCAL_MACHINE, key, QStringLiteral("PromptedForBelvoraSetup"), 1, 0);
    Registry::SaveRegString(Registry::HKEY_CURRENT_USER, key, QStringLiteral("LastProfile"), QStringLiteral("Profile1"),
                            QString());
    clsSVDatabase* database = ProgramDatabase();
    if (!database)
        vbrt::Raise(vbrt::errObjectNotSet);
    const std::pair<const char*, QVariant> settings[] = {
        {"PromptForPlayoutSystem", 1},
        {"Schedule.SendPlayout", 2},
        {"Schedule.DisplayLog", 0},
        {"AutoRemoveLogsDays", 3650},
    };
    for (const auto& [item, value] : settings)
        if (const int32_t failure = DAO_DatabaseFunctions::SaveDatabaseSetting(
                database->tbSVSettings, QString::fromLatin1(item), value, QVariant(), true))
            vbrt::Raise(failure);
}

int main(int argc, char** argv)
{
    // The generator shows no window: every box it might meet is answered and printed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sonavel-stationgen"));
    ui::SetUnattended(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a station database with songs, links, rules, clocks, "
                                                    "an assignment grid, a playout system and past history."));
    parser.addHelpOption();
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
        {QStringLiteral("demo"), QStringLiteral("Also preset what the program's first start would ask for, so that it "
                                                "starts on this station without questions: the data folder, the "
                                                "profile, no maker's playout system, sends after scheduling.")},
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

    try {
        const stationgen::StationSummary made = stationgen::GenerateStation(options);
        if (parser.isSet(QStringLiteral("demo")))
            presetFirstStart(options.DatabasePath);
        SetProgramDatabase(nullptr);
        QTextStream out(stdout);
        out << "Made " << options.DatabasePath << ": " << made.Songs << " songs, " << made.Links << " links, "
            << made.Artists << " artists, " << made.ArtistGroups << " artist groups, " << made.Clocks << " clocks, "
            << made.HistoryRows << " history rows\n";
        return 0;
    } catch (const vbrt::VbError& failure) {
        SetProgramDatabase(nullptr);
        std::fprintf(stderr, "sonavel-stationgen: %s (error %d)\n", qPrintable(vbrt::Err().Description),
                     static_cast<int>(failure.number()));
        return 1;
    }
}
