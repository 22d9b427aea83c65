#pragma once
// The grid of the assignment grid editor over its ClockAssignmentsModel: one row per hour
// (00:00 to 23:00) under a header row. The week view shows the time and the seven days of the
// week on show, Monday first; the detailed day view the time, the clock reference, the clock's
// title and its colour mark for the day on show. The hours are striped across every column but
// the time column. The cells read and write GridAssignments directly; the titles and marks are
// set by the window, which looks the clocks up.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>

class ClockAssignmentsModel;

class ClockAssignmentsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class View { Week, Day };

    // The stripes: even hours light blue-grey, odd hours white.
    static QColor StripeOf(int hour);

    explicit ClockAssignmentsGridModel(ClockAssignmentsModel& grid, QObject* parent = nullptr);

    // The view, the week on show (1..8) and the day on show in the day view (1..7). Each change
    // redraws the whole grid; a change of view or of the day forgets the titles and marks.
    View CurrentView() const { return m_view; }
    void SetView(View view);
    int Week() const { return m_week; }
    void SetWeek(int week);
    int Day() const { return m_day; }
    void SetDay(int day);

    // The day (1..7) and hour (0..23) a cell shows the clock of: a day column of the week view,
    // or the Reference column of the day view. False for every other cell.
    bool HourOfCell(const QModelIndex& index, int& day, int& hour) const;

    // The day view's title of an hour, and its colour mark (an invalid colour: the stripe).
    const QString& Title(int hour) const;
    QColor Mark(int hour) const;
    void SetTitle(int hour, const QString& title, const QColor& mark);
    // Redraws every cell (after GridAssignments changed underneath).
    void Refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void forgetTitles();

    ClockAssignmentsModel& m_grid;
    View m_view = View::Week;
    int m_week = 1;
    int m_day = 1;
    std::array<QString, 24> m_titles{};
    std::array<QColor, 24> m_marks{};
};
