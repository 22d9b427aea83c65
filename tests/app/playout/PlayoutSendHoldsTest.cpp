// A send to two playout systems, the generic text log and the maker's station database, when the
// second one's store fails (full, read-only, missing) or the program is killed part way: the send
// says so, only the hours both systems hold are marked sent, and a second send completes the
// rest without writing a row of the station Log twice.

#include "app/playout/clsBelvorav3.h"
#include "app/playout/clsGeneric.h"
#include "app/scheduling/DayLogFaults.h"
#include "app/scheduling/ScheduleSending.h"
#include "app/scheduling/Sonavel_FNHourMarks.h"
#include "platform/ui/Dialogs.h"

#include "tests/app/playout/BelvoraV3TestSupport.h"
#include "tests/app/scheduling/DayLogFaultsTestSupport.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

using namespace logwriter;

// A disk under one file (and its write-ahead log) that is full or read-only, as the engine meets
// it: an outside VFS of SQLite's over the default one, installed as the default while it lives.
class FailingDisk {
public:
    enum class Fault { None, Full, ReadOnly };

    explicit FailingDisk(const QString& path) : m_path(QFile::encodeName(path).toStdString())
    {
        s_disk = this;
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "sonavel-failing-disk";
        m_vfs.szOsFile = int(sizeof(File)) + m_real->szOsFile;
        m_vfs.xOpen = &FailingDisk::open;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_real, 1);
        s_disk = nullptr;
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    Fault Now = Fault::None;

private:
    struct File {
        sqlite3_file Base;
        sqlite3_file* Real;
        bool Log; // the write-ahead log of the file watched
    };

    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        FailingDisk& disk = *s_disk;
        auto* mine = reinterpret_cast<File*>(file);
        mine->Real = reinterpret_cast<sqlite3_file*>(mine + 1);
        const std::string opened = name ? name : "";
        const bool watched = opened == disk.m_path;
        mine->Log = opened == disk.m_path + "-wal";
        // A read-only medium opens a file for reading only, as the default VFS does on EROFS.
        if (disk.Now == Fault::ReadOnly && (watched || mine->Log) && (flags & SQLITE_OPEN_READWRITE)) {
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        const int rc = disk.m_real->xOpen(disk.m_real, name, mine->Real, flags, outFlags);
        mine->Base.pMethods = mine->Real->pMethods ? &s_methods : nullptr;
        return rc;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        if (reinterpret_cast<File*>(f)->Log && s_disk && s_disk->Now == Fault::Full)
            return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }

    static inline FailingDisk* s_disk = nullptr;
    static const sqlite3_io_methods s_methods;

    std::string m_path;
    sqlite3_vfs* m_real = nullptr;
    sqlite3_vfs m_vfs{};

    friend struct Forward;
};

// Every other call of a file goes straight to the default VFS's file.
struct Forward {
    static sqlite3_file* r(sqlite3_file* f) { return FailingDisk::real(f); }
    static int close(sqlite3_file* f) { return r(f)->pMethods->xClose(r(f)); }
    static int read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) { return r(f)->pMethods->xRead(r(f), d, n, o); }
    static int truncate(sqlite3_file* f, sqlite3_int64 s) { return r(f)->pMethods->xTruncate(r(f), s); }
    static int sync(sqlite3_file* f, int flags) { return r(f)->pMethods->xSync(r(f), flags); }
    static int size(sqlite3_file* f, sqlite3_int64* s) { return r(f)->pMethods->xFileSize(r(f), s); }
    static int lock(sqlite3_file* f, int l) { return r(f)->pMethods->xLock(r(f), l); }
    static int unlock(sqlite3_file* f, int l) { return r(f)->pMethods->xUnlock(r(f), l); }
    static int reserved(sqlite3_file* f, int* out) { return r(f)->pMethods->xCheckReservedLock(r(f), out); }
    static int control(sqlite3_file* f, int op, void* a) { return r(f)->pMethods->xFileControl(r(f), op, a); }
    static int sector(sqlite3_file* f) { return r(f)->pMethods->xSectorSize(r(f)); }
    static int device(sqlite3_file* f) { return r(f)->pMethods->xDeviceCharacteristics(r(f)); }
    static int shmMap(sqlite3_file* f, int i, int s, int w, void volatile** p)
    {
        return r(f)->pMethods->xShmMap(r(f), i, s, w, p);
    }
    static int shmLock(sqlite3_file* f, int o, int n, int flags) { return r(f)->pMethods->xShmLock(r(f), o, n, flags); }
    static void shmBarrier(sqlite3_file* f) { r(f)->pMethods->xShmBarrier(r(f)); }
    static int shmUnmap(sqlite3_file* f, int d) { return r(f)->pMethods->xShmUnmap(r(f), d); }
    static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p)
    {
        return r(f)->pMethods->xFetch(r(f), o, n, p);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return r(f)->pMethods->xUnfetch(r(f), o, p); }
};

const sqlite3_io_methods FailingDisk::s_methods = {
    3,
    &Forward::close,
    &Forward::read,
    &FailingDisk::write,
    &Forward::truncate,
    &Forward::sync,
    &Forward::size,
    &Forward::lock,
    &Forward::unlock,
    &Forward::reserved,
    &Forward::control,
    &Forward::sector,
    &Forward::device,
    &Forward::shmMap,
    &Forward::shmLock,
    &Forward::shmBarrier,
    &Forward::shmUnmap,
    &Forward::fetch,
    &Forward::unfetch,
};

constexpr int32_t kDays = 2;
constexpr int kFirstHour = 6;
constexpr int kLastHour = 8;
constexpr int kAsked = kDays * (kLastHour - kFirstHour + 1);
constexpr int kRowsPerHour = 2; // the Hour Start and a cart

class PlayoutSendHoldsTest : public bv3test::BelvoraV3Test {
protected:
    void SetUp() override
    {
        bv3test::BelvoraV3Test::SetUp();
        ui::SetUnattended(true);
        MakeCarts({{42, cartstore::SampleCart(42)}});
        programPath = testsupport::TestPath(QStringLiteral("station.mdb"));
        for (int32_t day = kDay; day < kDay + kDays; ++day) {
            std::vector<LogEntry> entries;
            for (int hour = kFirstHour; hour <= kLastHour; ++hour) {
                entries.push_back(HourStart(hour, day));
                LogEntry cart = Entry(hour, 2, 0, QStringLiteral("42"), 100);
                cart.Hour.day = day;
                cart.StartTime.day = day;
                entries.push_back(cart);
            }
            WriteDayLog(day, entries);
        }
        Sonavel_FN::MarkScheduleHistory(Start(), End(), QString(168, QLatin1Char('Y')), 0, 1);
    }
    void TearDown() override
    {
        ui::SetUnattended(false);
        bv3test::BelvoraV3Test::TearDown();
    }

    static GeneralFunctions::DateTimePair Start() { return {kDay, float(kFirstHour * 3600)}; }
    static GeneralFunctions::DateTimePair End() { return {kDay + kDays - 1, float(kLastHour * 3600 + 3599)}; }

    // The two systems: the text log into the output folder, then the station database.
    PlayoutSystemList Systems() const
    {
        auto text = std::make_shared<clsGeneric>();
        text->SetLogSettings(
            QStringLiteral("Path=\"%1\" Prefix=\"G\" Format=\"yymmdd\" Suffix=\".LOG\"").arg(outFolder));
        auto station = std::make_shared<clsBelvorav3>();
        station->SetLogSettings(QStringLiteral("AutoPurgePlayoutLogs=0 Database=\"Station3.mdb\""));
        return {text, station};
    }
    bool Send(std::vector<PlayoutSendResult>* results = nullptr) const
    {
        return ScheduleSending(Systems(), ProgramDatabase())
            .SendToPlayout(Start(), End(), QString(168, QLatin1Char('Y')), results);
    }

    // The status digits of the asked hours, day after day.
    static QString Digits()
    {
        QString digits;
        for (int32_t day = kDay; day < kDay + kDays; ++day)
            for (int hour = kFirstHour; hour <= kLastHour; ++hour)
                digits += QString::number(Sonavel_FN::GetScheduleHistoryMark(day, int16_t(hour)));
        return digits;
    }
    // The station Log's rows and distinct keys, as the sqlite3 tool counts them.
    QString LogRows() const { return Sqlite("SELECT count(*) || ' ' || count(DISTINCT QIndex) FROM Log;").trimmed(); }
    static QString Rows(int hours) { return QStringLiteral("%1 %1").arg(hours * kRowsPerHour); }

    // The boxes the unattended run printed, one text each.
    static QStringList Boxes()
    {
        QStringList texts;
        for (const ui::ShownDialog& d : ui::TakeShownDialogs())
            texts << d.text;
        return texts;
    }

    QString programPath;
};

TEST_F(PlayoutSendHoldsTest, AStationThatTakesNothingFailsTheSendAndLeavesTheHoursScheduled)
{
    struct Case {
        const char* name;
        FailingDisk::Fault fault;
        bool missing;          // the station database is not there
        bool reached;          // the send reached the station database
        const char* boxNeedle; // a box says why
    };
    const Case cases[] = {
        {"full", FailingDisk::Fault::Full, false, true, "\"Not enough space on disk.\" (3026)"},
        {"read-only", FailingDisk::Fault::ReadOnly, false, true, "read-only"},
        {"missing", FailingDisk::Fault::None, true, false, "opening a connection to the Belvora v3.0 Playout System"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.missing) {
            ASSERT_TRUE(QFile::rename(stationPath, stationPath + QStringLiteral(".away")));
        }
        std::vector<PlayoutSendResult> results;
        bool sent = true;
        {
            FailingDisk disk(stationPath);
            disk.Now = c.fault;
            sent = Send(&results);
        }
        EXPECT_FALSE(sent);
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].HoursNotTaken, 0);
        EXPECT_EQ(results[1].Reached, c.reached);
        EXPECT_EQ(results[1].HoursNotTaken, kAsked);
        EXPECT_EQ(results[1].DaysNotTaken, (std::vector<int32_t>{kDay, kDay + 1}));
        EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));
        const QStringList boxes = Boxes();
        EXPECT_TRUE(boxes.join('\n').contains(QString::fromLatin1(c.boxNeedle))) << boxes.join('\n').toStdString();
        if (c.missing) {
            ASSERT_TRUE(QFile::rename(stationPath + QStringLiteral(".away"), stationPath));
        } else {
            EXPECT_EQ(LogRows(), Rows(0));
        }
    }

    // Once the station can be written to, a second send completes the week and marks it.
    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

struct KillCase {
    const char* name;
    const char* fault;
    int hoursHeld; // hours of the station Log once the send was killed
};

class PlayoutSendKills : public PlayoutSendHoldsTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PlayoutSendKills, TheHoursEverySystemLacksStayUnsentAndASecondSendCompletesThem)
{
    const KillCase& c = GetParam();
    if (!DayLogFaults::Built())
        GTEST_SKIP() << "the fault seam is not in this build (configure with -DSONAVEL_FAULTS=ON)";
    GTEST_FLAG_SET(death_test_style, "fast"); // the child works on this test's folders
    // The child opens the program's database itself.
    SetProgramDatabase(nullptr);
    EXPECT_EXIT(
        {
            const faulttest::FaultSet set(c.fault);
            auto database = std::make_unique<clsSVDatabase>();
            if (database->OpenSVDatabase(programPath, true) != 0)
                std::_Exit(3);
            SetProgramDatabase(std::move(database));
            Send();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), faulttest::StrikeText(QString::fromLatin1(c.fault)).toStdString());
    ASSERT_NO_FATAL_FAILURE(svtest::OpenProgramDatabase(programPath, true));

    // The text log took the whole range; the station holds what it had committed.
    EXPECT_TRUE(QFileInfo::exists(outFolder + QStringLiteral("/G240304.LOG")));
    EXPECT_EQ(LogRows(), Rows(c.hoursHeld));
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('1')));

    EXPECT_TRUE(Send());
    EXPECT_EQ(Digits(), QString(kAsked, QLatin1Char('5')));
    EXPECT_EQ(LogRows(), Rows(kAsked));
}

INSTANTIATE_TEST_SUITE_P(Points, PlayoutSendKills,
                         ::testing::Values(KillCase{"KilledBetweenTheTwoSystems", "kill-sent:1", 0},
                                           KillCase{"KilledOnceTheStationTookTheFirstDay", "kill-playout-day:1", 3}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

} // namespace
