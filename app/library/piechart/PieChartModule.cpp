// The pie charts' module (built into libsonavel_piechart.so only): every use of Qt Charts.

#include "app/library/PieChart.h"

#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QToolTip>

namespace {

QChart* chartOf(const QWidget* view)
{
    const auto* chartView = qobject_cast<const QChartView*>(view);
    return chartView ? chartView->chart() : nullptr;
}

// A chart view over a pie chart of its own. The view is made with its chart: a view made without
// one makes a default chart, which giving it another would release, not delete.
QChartView* makePieChartView(QWidget* parent)
{
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setShowToolTips(true);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

// Puts one pie of the slices into the chart in place of what it showed: each slice sized by its
// value and drawn in its colour (an invalid colour keeps the chart's own for that slice); the
// legend lists the slices that hold something, the others stay out of it.
void fillPie(QChart* chart, const std::vector<PieChart::Slice>& slices)
{
    chart->removeAllSeries();
    auto* series = new QPieSeries();
    series->setPieSize(0.92);
    for (const PieChart::Slice& s : slices)
        series->append(s.Label, s.Value);
    // The chart's theme colours the slices as the series joins it; the given colours go on after.
    chart->addSeries(series);
    const QList<QPieSlice*> added = series->slices();
    for (int i = 0; i < added.size() && i < static_cast<int>(slices.size()); ++i) {
        if (const QColor& colour = slices[static_cast<size_t>(i)].Colour; colour.isValid())
            added[i]->setColor(colour);
        added[i]->setBorderColor(QColor(96, 96, 96));
        added[i]->setBorderWidth(1);
    }
    const QList<QLegendMarker*> markers = chart->legend()->markers(series);
    for (int i = 0; i < markers.size() && i < static_cast<int>(slices.size()); ++i)
        markers[i]->setVisible(slices[static_cast<size_t>(i)].Value > 0);
    QObject::connect(series, &QPieSeries::hovered, chart, [series](QPieSlice* slice, bool state) {
        if (!state) {
            QToolTip::hideText();
            return;
        }
        const double sum = series->sum();
        QString tip = slice->label().trimmed() + QStringLiteral(": ") + QString::number(slice->value());
        if (sum > 0)
            tip += QStringLiteral(" (") + QString::number(100.0 * slice->value() / sum, 'f', 1) + QStringLiteral("%)");
        QToolTip::showText(QCursor::pos(), tip);
    });
}

} // namespace

extern "C" Q_DECL_EXPORT QWidget* sonavel_piechart_make_view(QWidget* parent)
{
    return makePieChartView(parent);
}

extern "C" Q_DECL_EXPORT void sonavel_piechart_fill(QWidget* view, const std::vector<PieChart::Slice>& slices)
{
    if (QChart* chart = chartOf(view))
        fillPie(chart, slices);
}

extern "C" Q_DECL_EXPORT void sonavel_piechart_set_title(QWidget* view, const QString& title)
{
    if (QChart* chart = chartOf(view))
        chart->setTitle(title);
}

extern "C" Q_DECL_EXPORT void sonavel_piechart_title(const QWidget* view, QString& title)
{
    const QChart* chart = chartOf(view);
    title = chart ? chart->title() : QString();
}

extern "C" Q_DECL_EXPORT void sonavel_piechart_fonts(const QWidget* view, QFont& legend, QFont& title)
{
    if (const QChart* chart = chartOf(view)) {
        legend = chart->legend()->font();
        title = chart->titleFont();
    } else if (view) {
        legend = view->font();
        title = view->font();
    }
}

extern "C" Q_DECL_EXPORT void sonavel_piechart_shown_legend_labels(const QWidget* view, QStringList& labels)
{
    labels.clear();
    if (const QChart* chart = chartOf(view))
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->isVisible())
                labels << marker->label();
}
