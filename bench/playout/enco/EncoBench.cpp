// The Enco DADpro 32 adapter on a large station: its catalogue of 20,000 cuts read into memory,
// and a month of playlists (24 hours of 15 entries a day) written against it in the text and the
// XML form. Targets: under 1 s for the catalogue, under 10 s for each month.

#include "app/common/DatabaseTypes.h"
#include "app/common/GeneralFunctionsTime.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/clsSVDatabase.h"
#include "app/playout/clsEnco32.h"
#include "app/scheduling/LogEntry.h"
#include "app/scheduling/Sonavel_LogFiles.h"
#include "bench/support/BenchFigures.h"
#include "bench/support/BenchInputs.h"
#include "bench/support/BenchScratch.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A stand-alone program writes a dBASE catalogue by hand, fills a scheduler database and a month
// of log entries that refer to it, and times clsEnco32 on both. The load figure uses a new adapter
// in every pass, so each one reads the catalogue again. The playlist figures share one adapter
// whose catalogue is already open, and only its log settings change between the two forms.
constexpr int kCuts = 20000;
constexpr int kSongs = 2000;
constexpr int32_t kFirstDay = 45352; // 1 March 2024
constexpr int kDays = 31;

// A dBASE III table of Cut (C5), Title (C30), Tot_Length and SegueLen (N8.2).
void writeCuts(const QString& path)
{
    struct FieldSpec {
        const char* name;
        char type;
        int length, decimals;
    };
    const FieldSpec fields[] = {
        {"CUT", 'C', 5, 0}, {"TITLE", 'C', 30, 0}, {"TOT_LENGTH", 'N', 8, 2}, {"SEGUELEN", 'N', 8, 2}};
    // Starts at 1 for the deletion mark in front of each record: 1 + 5 + 30 + 8 + 8 = 52 bytes.
    int recordLength = 1;
    for (const FieldSpec& f : fields)
        recordLength += f.length;
    // The fixed part, one 32-byte descriptor a field and the closing byte: 32 + 32 * 4 + 1 = 161.
    const int headerLength = 32 + 32 * int(std::size(fields)) + 1;
    QByteArray header(32, '\0');
    header[0] = 0x03;
    // These three bytes are the date of last update: the year less 1900, the month and the day.
    header[1] = 124;
    header[2] = 3;
    header[3] = 20;
    // The record count goes in low byte first, whatever the machine: 20000 is 0x4E20, stored as 20
    // 4E 00 00.
    for (int i = 0; i < 4; ++i)
        header[4 + i] = char((kCuts >> (8 * i)) & 0xFF);
    header[8] = char(headerLength & 0xFF);
    header[9] = char(headerLength >> 8);
    header[10] = char(recordLength & 0xFF);
    header[11] = char(recordLength >> 8);
    for (const FieldSpec& f : fields) {
        // The zero fill ends the name. A name may have at most ten characters, as the type stands
        // at byte 11; TOT_LENGTH uses all ten.
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(f.name)), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        header += d;
    }
    // Closes the list of descriptors; it is the last 1 in headerLength.
    header += '\r';
    QByteArray body;
    body.reserve(qsizetype(kCuts) * recordLength + 1);
    for (int n = 1; n <= kCuts; ++n) {
        // A blank marks the record as not deleted. The values after it must fill their fields
        // exactly, since a reader finds records by length alone.
        body += ' ';
        body += QByteArray::number(n).rightJustified(5, '0');
        body += QByteArray("Cut ").append(QByteArray::number(n)).leftJustified(30, ' ');
        // Cut 61 gets 180 + 1, written as 181.00 with two blanks in front. Its segue point below
        // is five seconds earlier.
        body += QByteArray::number(180.0 + n % 60, 'f', 2).rightJustified(8, ' ');
        body += QByteArray::number(175.0 + n % 60, 'f', 2).rightJustified(8, ' ');
    }
    body += '\x1A';
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(header + body);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);
    const QString& root = program.Root();
    QDir().mkpath(root + "/enco/FILES");
    QDir().mkpath(root + "/out");
    writeCuts(root + "/enco/FILES/cuts.dbf");
    const QString station = root + "/data/Bench.mdb";
    bench::MakeEmptyStation(station);
    program.OpenDatabase(station);
    // The highest reference is 2000 * 7 = 14000, so every song names a cut in the catalogue.
    bench::AddSongs(*ProgramDatabase()->SVDatabase, kSongs, [](int n) { return QString::number(n * 7); });
    // The eighth entry of each hour names a cut directly, from 1 to 20000; the others are songs 1
    // to 2000. The empty callback leaves the hour's start entry as the helper makes it.
    bench::WriteMonthOfHours(kFirstDay, kDays, 15, {}, [](LogEntry& e, int32_t day, int hour, int i) {
        e.Kind = i == 7 ? 2 : kEntrySong;
        e.Number = (day * 24 + hour * 15 + i) % kSongs + 1;
        e.Text.Set(i == 7 ? QString::number(e.EntryReference % kCuts + 1) : QStringLiteral("S"));
    });

    const QString audio = QStringLiteral("AudioConfigPath=\"%1/enco\"").arg(root);
    std::printf("%-44s %10s %10s %10s\n", "Enco adapter (milliseconds)", "mean", "slowest", "target");
    bool open = true;
    const bench::Figure load = bench::Measure(5, [&] {
        clsEnco32 enco;
        enco.SetAudioSettings(audio);
        enco.AudioInitialise();
        // The last reference must be the last cut written, so a catalogue read only in part also
        // counts as a failure.
        open = open && enco.CatalogueOpen() && enco.GetLastHardDiskReference(QString()) == QStringLiteral("20000");
    });
    bench::PrintFigure(QStringLiteral("catalogue of 20,000 cuts loaded"), load, 1000, 44);
    if (!open)
        std::printf("  the catalogue did not open whole\n");

    // Opened here, outside the measured passes, so that the playlist figures do not include
    // loading the catalogue.
    clsEnco32 enco;
    enco.SetAudioSettings(audio);
    enco.AudioInitialise();
    for (const char* suffix : {".TXT", ".XML"}) {
        enco.SetLogSettings(QStringLiteral("Path=\"%1/out\" Prefix=\"DAD\" Format=\"yymmdd\" Suffix=\"%2\"")
                                .arg(root, QString::fromLatin1(suffix)));
        // Set anew for each form, so a failure in the text form is not reported against the XML
        // one.
        bool sent = true;
        const bench::Figure month = bench::Measure(3, [&] {
            QString mask(168, QLatin1Char('Y'));
            sent =
                sent && enco.LogSendToPlayout(GeneralFunctions::DayTimeToDate({kFirstDay, 0.0f}),
                                              GeneralFunctions::DayTimeToDate({kFirstDay + kDays - 1, 86399.0f}), mask);
        });
        // Adding 1 to the suffix skips its dot, so .TXT is printed as TXT.
        bench::PrintFigure(QStringLiteral("a month of playlists, ") + QString::fromLatin1(suffix + 1) + " form", month,
                           10000, 44);
        if (!sent)
            std::printf("  the send did not succeed\n");
    }
    std::printf("peak memory %.0f MB\n", bench::PeakMegabytes());
    return 0;
}
