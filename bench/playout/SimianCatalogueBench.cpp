// The Simian audio catalogue of 20,000 rows: reading it into the adapter's index (under a second)
// and walking it from the first reference to the last with an item read at every step.

#include "app/playout/clsSimian1.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/jet/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both benchmarks read one generated Jet database, which SimianDatabase makes the first time it is
// asked for and afterwards only names. The load case builds a new adapter in every pass, so
// opening the catalogue is what it times. The walk case opens the catalogue once before its loop
// and times only the steps and the item reads.
constexpr int kRows = 20000;

QString SimianDatabase()
{
    QString path = bench::Program::Current().Path(QStringLiteral("simian/audio.mdb"));
    // The file's existence is the only sign that it has been made, so whichever case runs second
    // reuses it.
    if (!QFile::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        jet::DatabasePtr db = jet::CreateDatabase(path);
        jet::TableDef table;
        table.Name = QStringLiteral("Audio1");
        // Lengths, dates and times are text columns here; only Intro, added below, is a number.
        for (const char* name :
             {"Filename", "LongFileName", "Description", "Advertiser", "Length", "SecTone", "StartDate", "StartTime"})
            table.Fields << jet::MakeField(QString::fromLatin1(name), jet::dbText, 128);
        table.Fields << jet::MakeField(QStringLiteral("Intro"), jet::dbLong);
        db->CreateTable(table);
        jet::Transaction transaction(*db);
        jet::RecordsetPtr rows = db->OpenTable(QStringLiteral("Audio1"));
        // 7919 shares no factor with 20000, so n * 7919 % 20000 gives each number from 0 to 19999
        // exactly once: 0, 7919, 15838, 3757 and so on. The largest product, about 158 million,
        // fits in an int.
        for (int n = 0; n < kRows; ++n) {
            // Written out of order, as a playout system adds its audio.
            const int number = (n * 7919) % kRows;
            // Five digits with leading zeros make 42 into CUT00042.WAV, so the names sort as text
            // in number order.
            const QString file = QStringLiteral("CUT%1.WAV").arg(number, 5, 10, QLatin1Char('0'));
            rows->AddNew();
            rows->SetValue(QStringLiteral("Filename"), file);
            rows->SetValue(QStringLiteral("LongFileName"), QStringLiteral("C:\\audio\\") + file);
            rows->SetValue(QStringLiteral("Description"), QStringLiteral("Title %1").arg(number));
            rows->SetValue(QStringLiteral("Advertiser"), QStringLiteral("Artist %1").arg(number % 500));
            // The seconds run from 00 to 59: number 125 gives 00:03:05.00.
            rows->SetValue(QStringLiteral("Length"),
                           QStringLiteral("00:03:%1.00").arg(number % 60, 2, 10, QLatin1Char('0')));
            rows->SetValue(QStringLiteral("SecTone"), QStringLiteral("2500"));
            rows->SetValue(QStringLiteral("StartDate"), QStringLiteral("2004-03-15"));
            rows->SetValue(QStringLiteral("StartTime"), QStringLiteral("06:30"));
            rows->SetValue(QStringLiteral("Intro"), number % 9000);
            rows->Update();
        }
        rows->Close();
        transaction.Commit();
        db->Close();
    }
    return path;
}

void BM_LoadTheSimianCatalogueOf20000Rows(benchmark::State& state)
{
    // Built outside the loop, so making the database is never timed.
    const QString settings = QStringLiteral("AudioConfigPath=\"") + SimianDatabase() + QStringLiteral("\"");
    for (auto _ : state) {
        clsSimian1 adapter;
        adapter.SetAudioSettings(settings);
        adapter.AudioInitialise();
        if (!adapter.CatalogueOpen())
            state.SkipWithError("the catalogue did not open");
        benchmark::DoNotOptimize(adapter.GetLastHardDiskReference(QString()));
    }
}
BENCHMARK(BM_LoadTheSimianCatalogueOf20000Rows)->Unit(benchmark::kMillisecond);

void BM_WalkTheSimianCatalogueReadingEveryItem(benchmark::State& state)
{
    clsSimian1 adapter;
    // The settings carry the database path, so they are given before the adapter is initialised.
    adapter.SetAudioSettings(QStringLiteral("AudioConfigPath=\"") + SimianDatabase() + QStringLiteral("\""));
    adapter.AudioInitialise();
    for (auto _ : state) {
        int items = 0;
        // An empty reference ends the walk. A step that yields no item adds nothing, so the check
        // below catches both a walk that stops early and an item that cannot be read.
        for (QString ref = adapter.GetFirstHardDiskReference(QString()); !ref.isEmpty();
             ref = adapter.GetNextHardDiskReference(ref))
            items += adapter.GetHardDiskItem(ref, hitNonSpecific, false) ? 1 : 0;
        if (items != kRows)
            state.SkipWithError("not every item was read");
    }
}
BENCHMARK(BM_WalkTheSimianCatalogueReadingEveryItem)->Unit(benchmark::kMillisecond);

} // namespace
