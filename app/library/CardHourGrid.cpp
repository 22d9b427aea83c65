/*
 * Shows and edits a week of hours, with the background colour of each cell as the only record of
 * whether that hour is allowed. All changes go through paint and all reads through Allowed, and
 * the day texts are converted to and from those colours. Public days count from 1 and table rows
 * from 0, so the methods shift by one between them. Only a mouse release calls Changed; AllowAll
 * and SetHourRestrictions stay silent, so filling the grid from stored data does not count as an
 * edit.
 */
#include "app/library/CardHourGrid.h"

#include "app/library/ItemCardEncodings.h"
#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

// Allowed compares with this exact colour, so a cell of any other colour reads as barred.
const QColor CardHourGrid::kAllowed(0, 255, 0);
const QColor CardHourGrid::kBarred(255, 0, 0);

namespace {

// Sizes in twips, 1440 to the inch. They are lower limits: the constructor takes the larger of
// each and what the font needs.
constexpr int kHeadingTwips = 500;
constexpr int kHourTwips = 280;
constexpr int kRowTwips = 300;

} // namespace

CardHourGrid::CardHourGrid(QWidget* parent) : QTableWidget(kDays, kHours, parent)
{
    setObjectName(QStringLiteral("gridWeek"));
    setUpdatesEnabled(false);
    const QStringList days = {QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                              QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                              QStringLiteral("Sun")};
    setVerticalHeaderLabels(days);
    QStringList hours;
    for (int h = 0; h < kHours; ++h)
        hours << QString::number(h);
    setHorizontalHeaderLabels(hours);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Without this the style's own minimum section size could make the narrow hour columns wider
    // than asked.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    // The hour headings "10" to "23" need a little more than the designed 280 twips.
    const int hourWidth = std::max(ui::TwipsToPixelsX(kHourTwips), fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8);
    horizontalHeader()->setDefaultSectionSize(hourWidth);
    verticalHeader()->setDefaultSectionSize(std::max(ui::TwipsToPixelsY(kRowTwips), fontMetrics().height() + 4));
    verticalHeader()->setFixedWidth(std::max(ui::TwipsToPixelsX(kHeadingTwips),
                                             fontMetrics().horizontalAdvance(QStringLiteral("Wed")) + 12));
    // The cells must exist before AllowAll runs, because paint passes over a position without an
    // item.
    for (int r = 0; r < kDays; ++r)
        for (int c = 0; c < kHours; ++c) {
            auto* item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r, c, item);
        }
    AllowAll();
    setUpdatesEnabled(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The scroll bars are off and the size policy is fixed, so the hint has to cover both headers, all
// cells and the frame; anything less would put hours out of reach.
QSize CardHourGrid::sizeHint() const
{
    const int width = verticalHeader()->width() + horizontalHeader()->defaultSectionSize() * kHours + 2 * frameWidth();
    const int height =
        horizontalHeader()->sizeHint().height() + verticalHeader()->defaultSectionSize() * kDays + 2 * frameWidth();
    return {width, height};
}

void CardHourGrid::paint(int row, int column, bool allowed)
{
    if (QTableWidgetItem* cell = item(row, column))
        cell->setBackground(allowed ? kAllowed : kBarred);
}

void CardHourGrid::AllowAll()
{
    setUpdatesEnabled(false);
    for (int r = 0; r < kDays; ++r)
        for (int c = 0; c < kHours; ++c)
            paint(r, c, true);
    setCurrentCell(0, 0);
    setUpdatesEnabled(true);
}

bool CardHourGrid::Allowed(int day, int hour) const
{
    // item() gives null outside the table, so an impossible day or hour reads as barred.
    const QTableWidgetItem* cell = item(day - 1, hour);
    return cell && cell->background().color() == kAllowed;
}

// A day with only hours 0 and 2 allowed gives "A C" followed by 21 blanks.
QString CardHourGrid::GetHourRestrictions(int day) const
{
    if (day < 1 || day > kDays)
        return QString();
    ItemCardEncodings::DayHours allowed{};
    for (int h = 0; h < kHours; ++h)
        allowed[static_cast<size_t>(h)] = Allowed(day, h);
    return ItemCardEncodings::HoursToStored(allowed);
}

void CardHourGrid::SetHourRestrictions(int day, const QVariant& hours)
{
    if (day < 1 || day > kDays)
        return;
    const ItemCardEncodings::DayHours allowed = ItemCardEncodings::HoursFromStored(hours);
    setUpdatesEnabled(false);
    for (int h = 0; h < kHours; ++h)
        paint(day - 1, h, allowed[static_cast<size_t>(h)]);
    setUpdatesEnabled(true);
}

QModelIndex CardHourGrid::cellAt(const QPoint& pos) const
{
    return indexAt(pos);
}

void CardHourGrid::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    // A press outside the cells gives an invalid index, which leaves m_pressed false and makes the
    // coming release do nothing.
    m_pressCell = cellAt(event->position().toPoint());
    m_pressed = m_pressCell.isValid();
}

void CardHourGrid::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
}

void CardHourGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (!m_pressed)
        return;
    m_pressed = false;
    QModelIndex release = cellAt(event->position().toPoint());
    // When the button comes up off the cells, the block ends at the current cell, or at the press
    // cell if there is none.
    if (!release.isValid())
        release = currentIndex().isValid() ? currentIndex() : m_pressCell;
    // Read before the loop, which repaints the press cell too. Pressing on a green Tuesday 9 and
    // releasing on Monday 7 covers rows 0 to 1 and columns 7 to 9, and turns all six cells red
    // whatever they were.
    const bool makeAllowed = !Allowed(m_pressCell.row() + 1, m_pressCell.column());
    const int top = std::min(m_pressCell.row(), release.row());
    const int bottom = std::max(m_pressCell.row(), release.row());
    const int left = std::min(m_pressCell.column(), release.column());
    const int right = std::max(m_pressCell.column(), release.column());
    setUpdatesEnabled(false);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            paint(r, c, makeAllowed);
    // Drops the dragged selection, whose highlight would cover the new colours.
    clearSelection();
    setCurrentCell(release.row(), release.column());
    setUpdatesEnabled(true);
    if (Changed)
        Changed();
}
