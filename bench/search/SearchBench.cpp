// The search dialogs' benchmark: generates a station (20,000 songs in 10 categories, 2,000 links)
// with its further library contents (RTF and plain notes, web notes, albums, copyright texts,
// characteristics, collections), then for each search below fills a new song search dialog,
// presses OK (the look-ups run there) and reads the search's rows to the last, the styles filter
// applied as the results list applies it. Printed: the rows found, the mean and the slowest of
// several repetitions in milliseconds, and the target.
//   all        no criterion: every song, by title (target under 200 ms);
//   all+copy   the same read into a snapshot, every column of every row copied (for comparison:
//              the results list's own figure is its benchmark's);
//   title      a song title (under 200 ms);
//   artist     an artist text matching more than 50 artists: the first 50 (under 200 ms);
//   notes      a notes text, every note read as RTF (under 1 s);
//   copyright  a copyright field (under 200 ms);
//   mix        a category, a type, a characteristic, a composer and a style (under 200 ms).
//
//   bench_search [--songs N] [--repeat N]

#include "bench/support/BenchScratch.h"
#include "tools/stationgen/StationGenerator.h"

#include "app/database/clsSVDatabase.h"
#include "app/library/frmSearchForSong.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Figure {
    double mean = 0;
    double slowest = 0;
    qint64 rows = 0;
};

// The rows of the search: the statement stepped to its last row, each row's styles read for the
// styles filter as the results list applies it.
qint64 runToLastRow(const SearchQuery& query)
{
    const BoundStatement statement = query.Statement();
    jet::Statement s = ProgramDatabase()->SVDatabase->Prepare(statement.Sql);
    s.BindAll(statement.Values);
    int styles = -1;
    for (int c = 0; c < s.ColumnCount(); ++c)
        if (s.ColumnName(c) == QLatin1String("Styles"))
            styles = c;
    qint64 rows = 0;
    while (s.Step())
        if (!query.FiltersStyles() || query.StylesPass(s.ColumnText(styles)))
            ++rows;
    return rows;
}

// The same read into a snapshot, as a results list opens it (every column of every row copied).
qint64 snapshotToLastRow(const SearchQuery& query)
{
    const BoundStatement statement = query.Statement();
    jet::RecordsetPtr rs = ProgramDatabase()->SVDatabase->OpenSnapshot(statement.Sql, statement.Values);
    qint64 rows = 0;
    for (; !rs->IsEOF(); rs->MoveNext())
        ++rows;
    return rows;
}

Figure measure(int repeat, const std::function<void(frmSearchForSong&)>& set,
               qint64 (*run)(const SearchQuery&) = runToLastRow)
{
    Figure figure;
    for (int i = 0; i < repeat; ++i) {
        frmSearchForSong dialog;
        set(dialog);
        QElapsedTimer clock;
        clock.start();
        dialog.cmdOK_Click();
        if (!dialog.Result())
            vbrt::Raise(5, QStringLiteral("The dialog refused the search"));
        figure.rows = run(*dialog.Result());
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        figure.mean += ms / repeat;
        figure.slowest = std::max(figure.slowest, ms);
    }
    return figure;
}

void print(const char* name, const Figure& figure, double target)
{
    std::printf("%-10s %8lld %10.2f %10.2f %10.0f  %s\n", name, static_cast<long long>(figure.rows), figure.mean,
                figure.slowest, target, figure.slowest < target ? "within target" : "OVER TARGET");
}

void choose(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index < 0)
        vbrt::Raise(5, QStringLiteral("No entry ") + text);
    combo->setCurrentIndex(index);
}

} // namespace

int main(int argc, char** argv)
{
    bench::Program program(argc, argv);

    program.Parse({{"songs", "Songs (20000).", "n"}, {"repeat", "Repetitions of each measurement (5).", "n"}});
    const int repeat = program.Repeat(5);

    stationgen::StationOptions o = program.Station(program.Number("songs", 20000));
    o.RtfNotes = o.Albums = o.CopyrightTexts = o.Characteristics = o.LinkNotesAndCopyright = true;
    o.SongCollections = o.Songs / 100;
    o.LinkCollections = o.Links / 20;

    return program.Guard([&] {
        program.Generate(o);
        clsSVDatabase& db = *ProgramDatabase();
        const qint64 notes =
            db.SVDatabase->OpenSnapshot(QStringLiteral("SELECT COUNT(*) FROM Songs WHERE Notes IS NOT NULL"))
                ->Value(0)
                .toLongLong();
        std::printf("station: %d songs (%lld with notes), %d links; set up in %.1f s\n", o.Songs,
                    static_cast<long long>(notes), o.Links, program.SetUpSeconds());
        std::printf("%-10s %8s %10s %10s %10s\n", "search", "rows", "mean ms", "slowest ms", "target ms");

        print("all", measure(repeat, [](frmSearchForSong&) {}), 200);
        print("all+copy",
              measure(
                  repeat, [](frmSearchForSong&) {}, snapshotToLastRow),
              200);
        print("title",
              measure(repeat, [](frmSearchForSong& d) { d.comboTitle->setEditText(QStringLiteral("Title 123")); }),
              200);
        print("artist",
              measure(repeat, [](frmSearchForSong& d) { d.comboArtists->setEditText(QStringLiteral("Artist 12")); }),
              200);
        print("notes", measure(repeat, [](frmSearchForSong& d) { d.txtNotes->setText(QStringLiteral("favourite")); }),
              1000);
        print(
            "copyright",
            measure(repeat, [](frmSearchForSong& d) { d.copyright[3].combo->setEditText(QStringLiteral("Label 7")); }),
            200);
        print("mix",
              measure(repeat,
                      [](frmSearchForSong& d) {
                          choose(d.comboCategory, QStringLiteral("Gold"));
                          choose(d.ComboType, QStringLiteral("Ballad"));
                          d.comboCharacteristicStart[0]->setCurrentIndex(4); // Tempo "Steady", any end
                          d.copyright[4].combo->setEditText(QStringLiteral("Composer 1"));
                          d.optStyles->setChecked(true);
                          d.listStyles->item(1)->setCheckState(Qt::Checked);
                      }),
              200);
        return 0;
    });
}
