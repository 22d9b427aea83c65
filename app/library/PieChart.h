#pragma once
// The pie charts of the Category Statistics window. They are drawn by Qt Charts, which brings
// Qt OpenGL with it, and only that window uses them, so the program does not link it: the charts'
// code is a shared module of its own (libsonavel_piechart.so, beside the core library) that the
// window loads when it first makes a chart. The functions below are the program's way into it;
// the module is loaded at the first call, once, and stays loaded. A chart is the view the module
// made, seen here as a plain widget.
//
// When the module cannot be loaded (its file is missing, Qt Charts is missing, or it lacks one of
// its entry points) MakeView gives no view and says why, and the other functions do nothing.
// The functions are for the GUI thread.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace PieChart {

// One slice of a pie: its size, its name in the legend and its colour (an invalid colour leaves
// the chart's own for it).
struct Slice {
    double Value = 0;
    QString Label;
    QColor Colour;
};

// The module's file: libsonavel_piechart.so in the folder of the core library.
QString ModulePath();

// For the tests: the module's file from now on (empty: ModulePath() again). The next call loads
// that file; a module loaded before stays loaded. Call it with no chart open.
void UseModuleFile(const QString& path);

// Loads the module at the first call: true when it is loaded with all its entry points; otherwise
// false, with the loader's reason in `why` when given.
bool Load(QString* why = nullptr);

// A new chart view over a pie chart of its own, a child of `parent`; nullptr (with the reason in
// `why`) when the module cannot be loaded.
QWidget* MakeView(QWidget* parent, QString* why = nullptr);

// Puts one pie of the slices into the view's chart in place of what it showed. The legend lists
// the slices that hold something; hovering a slice tells its name, value and share.
void Fill(QWidget* view, const std::vector<Slice>& slices);

// The chart's title.
void SetTitle(QWidget* view, const QString& title);
QString Title(const QWidget* view);

// The fonts the chart draws its legend and its title with (the view's own font for a widget that
// is no chart).
QFont LegendFont(const QWidget* view);
QFont TitleFont(const QWidget* view);

// The labels of the legend's markers that show, in order.
QStringList ShownLegendLabels(const QWidget* view);

} // namespace PieChart

// The module's entry points (built into libsonavel_piechart.so only). Each does nothing to a
// widget that is no chart view.
extern "C" {
QWidget* sonavel_piechart_make_view(QWidget* parent);
void sonavel_piechart_fill(QWidget* view, const std::vector<PieChart::Slice>& slices);
void sonavel_piechart_set_title(QWidget* view, const QString& title);
void sonavel_piechart_title(const QWidget* view, QString& title);
void sonavel_piechart_fonts(const QWidget* view, QFont& legend, QFont& title);
void sonavel_piechart_shown_legend_labels(const QWidget* view, QStringList& labels);
}
