#pragma once
// The set-up every benchmark program shares, made once in main by a bench::Program:
// - a scratch folder under the temporary folder, removed at the end, with the user's stores (the
//   registry files, the data, debug and temporary folders, the XDG folders) pointed into it;
// - Qt drawing offscreen unless the caller's environment names a platform;
// - the application object (with windows or without), message boxes answered unattended;
// - the program's options and their numbers;
// - on request a generated station, an empty station file, a generated cart store and the
//   program's database, each closed before the application goes;
// - a guard that turns a raised error into one line on stderr and exit code 1, and the run of the
//   Google Benchmark cases.
// The parts a program does not use cost it nothing: they are inline and name their libraries only
// when called.

#include "app/common/DatabaseTypes.h"
#include "app/common/Sonavel_FNCategories.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/Belvora_Cart_Routines.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "tests/support/cartstore/CartStoreFixture.h"
#include "tools/stationgen/StationGenerator.h"

#include <QApplication>
#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

// Points the stores into `root` (the folders made). Call before the application object is made.
inline void PointStoresInto(const QString& root)
{
    const auto point = [&root](const char* name, const QString& path, bool folder) {
        if (folder)
            QDir().mkpath(root + path);
        qputenv(name, QFile::encodeName(root + path));
    };
    point("SONAVEL_MACHINE_REGISTRY", QStringLiteral("/registry/machine.ini"), false);
    point("SONAVEL_USER_REGISTRY", QStringLiteral("/registry/user.ini"), false);
    point("SONAVEL_DATA_DIR", QStringLiteral("/data"), true);
    point("SONAVEL_DEBUG_DIR", QStringLiteral("/debug"), true);
    point("SONAVEL_TEMP_DIR", QStringLiteral("/tmp"), true);
    point("XDG_CONFIG_HOME", QStringLiteral("/xdg/config"), true);
    point("XDG_DATA_HOME", QStringLiteral("/xdg/data"), true);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Answers Yes to a question and OK to every other box.
class YesToEveryBox : public ui::Answerer {
public:
    int msgBox(const QString&, int buttons, const QString&) override
    {
        return (buttons & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK;
    }
    bool inputBox(const QString&, const QString&, QString&) override { return false; }
    bool browseForFolder(const QString&, QString&) override { return false; }
    bool fileDialog(bool, ui::FileDialogRequest&) override { return false; }
};

// The seconds a clock has run.
inline double SecondsOf(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

// Makes the structure of an empty station in `path`: the database file and the station's tables.
// False when either could not be made.
inline bool MakeEmptyStation(const QString& path, QString title = QStringLiteral("Bench FM"),
                             int32_t type = edbtSonavelv3)
{
    if (DAO_DatabaseFunctions::ValidateDatabase(path, type, true, title) != 0)
        return false;
    if (type != edbtSonavelv3)
        return true;
    clsSVDatabase structure;
    return structure.ValidateSVDatabase(path) == 0;
}

// Adds songs 1 to `count` to the station, song n with the cart reference `reference(n)`, in one
// transaction.
inline void AddSongs(jet::Database& db, int count, const std::function<QString(int)>& reference)
{
    db.BeginTrans();
    for (int n = 1; n <= count; ++n)
        db.Execute(QStringLiteral("INSERT INTO Songs (ItemNumber, HDReference) VALUES (?, ?)"), {n, reference(n)});
    db.CommitTrans();
}

// The song category 1 ("Current", 200 s) and the link category 1 ("Jingles", 10 s); songs 1 to
// `songs`, song n titled "Song title n" (title n) by "Artist n % 3000" (artist n), through
// `insertSong`, whose parameters are the song's, title's and artist's numbers and then those
// `bind` binds; and links 1 to `links`, "Link n" of category 1 and 10 s, with the cart reference
// n % 900 + 1. Inside the caller's transaction.
inline void AddTitledSongsAndLinks(jet::Database& db, int songs, const QString& insertSong,
                                   const std::function<void(jet::Statement&, int)>& bind, int links)
{
    db.Execute(QStringLiteral("INSERT INTO SongCategories (ItemNumber, Description, AverageLength) VALUES (1, "
                              "'Current', 200)"));
    db.Execute(QStringLiteral("INSERT INTO LinkCategories (ItemNumber, Description, AverageLength) VALUES (1, "
                              "'Jingles', 10)"));
    jet::Statement title = db.Prepare(QStringLiteral("INSERT INTO SongTitles (TitleNumber, ItemTitle) VALUES (?, ?)"));
    jet::Statement artist = db.Prepare(QStringLiteral("INSERT INTO Artists (ArtistNumber, ArtistName) VALUES (?, ?)"));
    jet::Statement song = db.Prepare(insertSong);
    for (int n = 1; n <= songs; ++n) {
        title.Bind(1, n).Bind(2, QStringLiteral("Song title %1").arg(n));
        title.Execute();
        artist.Bind(1, n).Bind(2, QStringLiteral("Artist %1").arg(n % 3000));
        artist.Execute();
        song.Bind(1, n).Bind(2, n).Bind(3, n);
        bind(song, n);
        song.Execute();
    }
    jet::Statement link = db.Prepare(QStringLiteral(
        "INSERT INTO Links (ItemNumber, ItemTitle, HDReference, Category, Length) VALUES (?, ?, ?, 1, 10)"));
    for (int n = 1; n <= links; ++n) {
        link.Bind(1, n).Bind(2, QStringLiteral("Link %1").arg(n)).Bind(3, QString::number(n % 900 + 1));
        link.Execute();
    }
}

class Program {
public:
    enum class Kind { Windows, Console };

    // `unattended`: message boxes answered and progress kept silent without a window (a program
    // that times a progress window or the players' windows leaves it false).
    Program(int& argc, char** argv, Kind kind = Kind::Windows, bool unattended = true)
        : m_scratch(QDir::tempPath() + QStringLiteral("/sonavel-bench-XXXXXX"))
    {
        PointStoresInto(m_scratch.path());
        if (kind == Kind::Windows)
            m_app = std::make_unique<QApplication>(argc, argv);
        else
            m_app = std::make_unique<QCoreApplication>(argc, argv);
        if (unattended)
            ui::SetUnattended(true);
        m_parser.addHelpOption();
        s_current = this;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The program's database closed first, then what was handed to AtEnd, the last first; the
    // application object goes next and the scratch folder last.
    ~Program()
    {
        if (m_closeDatabase)
            m_closeDatabase();
        while (!m_atEnd.empty()) {
            const std::function<void()> step = std::move(m_atEnd.back());
            m_atEnd.pop_back();
            step();
        }
        s_current = nullptr;
    }

    // The program being run (for the set-up of Google Benchmark cases).
    static Program& Current() { return *s_current; }

    QCoreApplication& App() { return *m_app; }
    const QString& Root() const { return m_root; }
    // A path in the scratch folder.
    QString Path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

    // Something to undo before the application goes (after the program's database is closed).
    void AtEnd(std::function<void()> step) { m_atEnd.push_back(std::move(step)); }

    // The options: the help option is there already; positional arguments may be added to Parser()
    // before Parse.
    QCommandLineParser& Parser() { return m_parser; }
    void Parse(const QList<QCommandLineOption>& options)
    {
        m_parser.addOptions(options);
        m_parser.process(*m_app);
    }
    bool IsSet(const QString& name) const { return m_parser.isSet(name); }
    QString Value(const QString& name) const { return m_parser.value(name); }
    // The number given to an option, or `fallback` when it is not given.
    int Number(const QString& name, int fallback) const
    {
        return m_parser.isSet(name) ? m_parser.value(name).toInt() : fallback;
    }
    // The --repeat option: repetitions of each measurement, at least one.
    int Repeat(int fallback) const { return std::max(1, Number(QStringLiteral("repeat"), fallback)); }

    // A station to generate in the data folder: `songs` songs, 2,000 links, no history.
    stationgen::StationOptions Station(int songs) const
    {
        stationgen::StationOptions o;
        o.DatabasePath = Path(QStringLiteral("data/station.mdb"));
        o.Songs = songs;
        o.Links = 2000;
        o.HistoryDays = 0;
        return o;
    }
    // Generates the station, opened as the program's database (closed at the end). The set-up
    // clock starts here.
    stationgen::StationSummary Generate(const stationgen::StationOptions& options)
    {
        StartSetUp();
        ClosesDatabase();
        return stationgen::GenerateStation(options);
    }
    // The set-up clock (started by Generate), and its seconds so far.
    void StartSetUp() { m_setUp.start(); }
    double SetUpSeconds() const { return static_cast<double>(m_setUp.elapsed()) / 1000.0; }

    // Opens the station file as the program's database (closed at the end); its open code.
    int16_t OpenDatabase(const QString& path, bool loadInformation = true)
    {
        ClosesDatabase();
        auto database = std::make_unique<clsSVDatabase>();
        const int16_t opened = database->OpenSVDatabase(path, loadInformation);
        SetProgramDatabase(std::move(database));
        return opened;
    }
    // The program's database is closed at the end.
    void ClosesDatabase()
    {
        if (!m_closeDatabase)
            m_closeDatabase = [] { SetProgramDatabase(nullptr); };
    }

    // A cart store in the scratch folder `name`; with `carts` above 0 a full store of that many
    // generated carts, connected (`connected`, when given, says whether it did). Its part lists
    // close at the end, before the store goes.
    cartstore::CartStoreFixture& CartStore(const QString& name, int32_t carts = 0, bool* connected = nullptr)
    {
        auto store = std::make_shared<cartstore::CartStoreFixture>(Path(name));
        AtEnd([store] { Belvora_Cart_Routines::ResetWendralState(); });
        if (carts > 0) {
            store->CreateFullStore(carts);
            Belvora_Cart_Routines::ResetWendralState();
            const bool done = store->LoadAndConnect();
            if (connected)
                *connected = done;
        }
        return *store;
    }

    // The store of the cart details window's cases: a full store of `carts` carts in "store", cart
    // `cart` with `seconds` of audio and its record's lengths to match (the extro 10 s before the
    // end; `marks` sets further markers), connected, with the cart and genre categories read.
    cartstore::CartStoreFixture&
    StoreWithAudioCart(int32_t carts, int32_t cart, float seconds,
                       const std::function<void(Belvora_Cart_Routines::CartRecord&)>& marks)
    {
        cartstore::CartStoreFixture& store = CartStore(QStringLiteral("store"));
        store.CreateFullStore(carts);
        cartstore::CartStoreFixture::MakeWav(store.StemPath(cart) + QStringLiteral(".WAV"), seconds);
        store.LoadAndConnect();
        Belvora_Cart_Routines::CartRecord record = cartstore::SampleCart(cart);
        record.TotalLength = record.AudioEnd = record.AudioLength = seconds;
        if (marks)
            marks(record);
        record.Extro = seconds - 10;
        Belvora_Cart_Routines::WriteCartRecord(record, cart, true, false);
        Sonavel_FN::InitCartCategoryTable();
        Sonavel_FN::InitGenreCategoryTable();
        return store;
    }

    // Runs `body` and gives its exit code; a raised error is one line on stderr (the program's name,
    // `part` when given, the error) and exit code 1.
    int Guard(const std::function<int()>& body, const QString& part = QString())
    {
        QString name = QCoreApplication::applicationName();
        if (!part.isEmpty())
            name += QStringLiteral(": ") + part;
        try {
            return body();
        } catch (const vbrt::VbError& failure) {
            std::fprintf(stderr, "%s: %s (error %d)\n", qPrintable(name), qPrintable(failure.description()),
                         static_cast<int>(failure.number()));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), failure.what());
        }
        return 1;
    }

    // The Google Benchmark cases registered in the program, with their own options.
    int RunBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
    {
        benchmark::Initialize(&argc, argv);
        if (reporter)
            benchmark::RunSpecifiedBenchmarks(reporter);
        else
            benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    QTemporaryDir m_scratch;
    QString m_root = m_scratch.path();
    std::unique_ptr<QCoreApplication> m_app;
    QCommandLineParser m_parser;
    QElapsedTimer m_setUp;
    std::function<void()> m_closeDatabase;
    std::vector<std::function<void()>> m_atEnd;
    inline static Program* s_current = nullptr;
};

} // namespace bench
