// Editing the Schedule Viewer's scheduled log: delete and swap from the menu, a drag from the log
// list, and drops of songs, links, audio items and log rows onto it. The day-log edit layer
// (DayLogEdit.h) checks and makes every change; the window hands it the day it holds and shows
// the day it gives back.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/ItemDrag.h"
#include "app/common/ProgramState.h"
#include "app/common/ScheduleRight.h"
#include "app/common/SchedulingRunScope.h"
#include "app/scheduling/DayLogEdit.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "app/scheduling/ScheduleViewerRows.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Twips.h"
#include "platform/vbrt/Conversions.h"

#include <QDrag>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include <cmath>

using namespace ScheduleViewer;
using namespace Sonavel_LogFiles;

namespace {

const char* const kReadOnlyRefusal = "The Scheduled Log of this day is shown read-only and cannot be edited.";

} // namespace

// The last gate before a change: delete, swap, move and insert all call it right before they hand
// the day to the edit layer. On refusal it answers false. The read-only text is left out when
// RefusedWhileSchedulingRuns has answered true.
bool frmScheduleViewer::editableDay()
{
    if (m_scheduledReadOnly || !m_scheduledFile.IsOpen()) {
        if (!RefusedWhileSchedulingRuns())
            ui::MsgBox(QString::fromLatin1(kReadOnlyRefusal), ui::vbExclamation);
        return false;
    }
    return true;
}

// Takes over the entries an edit gave back and rebuilds all rows from them, so that row r of the
// model and m_scheduledEntries[r] mean the same entry. The delete, swap, move and insert paths
// depend on this, since they pass list row numbers straight on as entry indexes. A result without
// a change leaves list, scroll position and selection as they are.
void frmScheduleViewer::showEditedDay(const DayLogEditResult& result)
{
    if (!result.Changed)
        return;
    m_scheduledEntries = result.Entries;
    LogRowLookups lookups;
    std::vector<LogRow> rows;
    rows.reserve(m_scheduledEntries.size());
    for (size_t r = 0; r < m_scheduledEntries.size(); ++r) {
        LogRow row;
        // Records count from 1 while rows count from 0, so the first row gets record 1.
        // lvwLog_ItemClick passes over rows whose record is 0 or less.
        row.Record = static_cast<int64_t>(r + 1);
        row.Texts[colIndex] = QString::number(row.Record);
        // Locked may be shorter than the list of entries; a row past its end counts as not locked.
        row.Ghosted = r < result.Locked.size() && result.Locked[r];
        FillLogRow(row, m_scheduledEntries[r], lookups);
        rows.push_back(std::move(row));
    }
    // The top row has to be read before SetRows replaces the rows. It is -1 when no row lies at
    // the top corner, and then no scroll position is restored.
    const int top = lvwLog->indexAt(QPoint(0, 0)).row();
    lvwLogModel->SetRows(std::move(rows));
    measureColumns();
    tbsDisplayLog_Click();
    // A delete can leave fewer rows than before: with an old top row of 40 and 40 rows left, 40 <
    // 40 fails and the position is not restored.
    if (top >= 0 && top < lvwLogModel->rowCount())
        lvwLog->scrollTo(lvwLogModel->index(top, colTime), QAbstractItemView::PositionAtTop);
    // This comes after the old top row is restored. The plain scrollTo then moves the view only if
    // the edited row would otherwise be out of sight.
    if (result.Current && *result.Current < m_scheduledEntries.size()) {
        const QModelIndex current = lvwLogModel->index(static_cast<int>(*result.Current), colTime);
        lvwLog->selectionModel()->setCurrentIndex(current,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lvwLog->scrollTo(current);
    }
    // Called directly so that the status text also follows the edit when the result names no
    // current row.
    lvwLog_ItemClick();
}

// Works on the current row, not on the whole selection. It answers true on each path, so the
// result does not tell whether anything was deleted. The row is checked first; without one,
// editableDay is not asked and shows no message.
bool frmScheduleViewer::Deleteitem()
{
    const int current = currentRow(lvwLog);
    if (current < 0 || !editableDay())
        return true;
    DayLogEditTarget target{m_currentDate, &m_scheduledFile, &m_scheduledEntries};
    showEditedDay(DeleteLogEntry(target, static_cast<size_t>(current)));
    return true;
}

// Needs exactly two selected rows, neither of them an hour mark; otherwise it does nothing and
// still answers true.
bool frmScheduleViewer::SwapItems()
{
    bool hourMarks = false;
    if (CountSelectedLogRows(hourMarks) != 2 || hourMarks || !editableDay())
        return true;
    QModelIndexList selected = lvwLog->selectionModel()->selectedRows();
    // The selection model gives no promise about row order. Indexes compare by row first, so rows
    // picked as 9 and then 4 reach SwapLogEntries as 4 and 9.
    std::sort(selected.begin(), selected.end());
    DayLogEditTarget target{m_currentDate, &m_scheduledFile, &m_scheduledEntries};
    showEditedDay(
        SwapLogEntries(target, static_cast<size_t>(selected.at(0).row()), static_cast<size_t>(selected.at(1).row())));
    return true;
}

// Builds what a drag out of the log carries. It gives nothing for a row outside the list, for a
// user without the schedule right, and for the hour start, hour end and start-of-day rows, so
// these cannot be dragged.
std::optional<ItemDrag::Item> frmScheduleViewer::lvwLog_DragItem(int row) const
{
    if (row < 0 || row >= lvwLogModel->rowCount() || !Sonavel_FN::HasScheduleRight())
        return std::nullopt;
    const LogRow& dragged = lvwLogModel->Row(row);
    const int32_t kind = dragged.Kind();
    if (kind == kEntryHourEnd || kind == kEntryHourStart || kind == kEntryStartOfDay)
        return std::nullopt;
    ItemDrag::Item item;
    item.Source = QStringLiteral("lvwLog");
    // Record 12 gives the key "i12". lvwLog_DragDrop turns it back into a row through RowOfRecord
    // when it has no remembered drag row.
    item.Key = QStringLiteral("i") + QString::number(dragged.Record);
    // The trip through Val and CStr leaves a plain number in Tag, "0" when the text does not start
    // with one. HDRef keeps the text unchanged.
    item.Tag = vbrt::CStr(vbrt::Val(dragged.Texts[colHdRef]));
    item.ItemTypeNo = dragged.Texts[colItemTypeNo];
    item.Info = dragged.Texts[colInfo];
    item.HDRef = dragged.Texts[colHdRef];
    return item;
}

void frmScheduleViewer::startLogDrag(int row)
{
    DeselectOtherLogRows();
    const std::optional<ItemDrag::Item> item = lvwLog_DragItem(row);
    if (!item)
        return;
    // Must be set before exec, which does not return until the drag is over: the leave and drop
    // events that read this row arrive in the meantime.
    m_draggedRow = row;
    auto* drag = new QDrag(lvwLog);
    drag->setMimeData(ItemDrag::ToMimeData(*item));
    drag->exec(Qt::MoveAction | Qt::CopyAction);
}

// Checks the target row, a scheduling run, the user's right and the lock of the target, in that
// order, and then decides by the name of the source. A log row is moved and the method ends there;
// audio, songs and links become a DropItem, from which an entry is built and inserted at the
// target row.
void frmScheduleViewer::lvwLog_DragDrop(const ItemDrag::Item& item, const QWidget* source, int targetRow)
{
    // The selection the list had before the drag passed over it.
    const int dragged = m_draggedRow;
    // Cleared before the first return, so a refused drop does not leave its row behind for the
    // next one.
    m_draggedRow = -1;
    DeselectOtherLogRows();
    if (targetRow < 0 || targetRow >= lvwLogModel->rowCount())
        return;
    if (RefusedWhileSchedulingRuns())
        return;
    if (!Sonavel_FN::HasScheduleRight()) {
        ui::MsgBox(QString::fromLatin1(kEditRightRefusal), ui::vbExclamation);
        return;
    }
    if (lvwLogModel->Row(targetRow).Ghosted) {
        ui::MsgBox(QString::fromLatin1(kDropReconciledRefusal), ui::vbExclamation);
        return;
    }
    // Sources write their names in mixed case, such as "treeItems" and "lvwLog", so the comparison
    // is made in lower case.
    const QString name = item.Source.toLower();
    std::optional<DropItem> drop;
    if (name == QLatin1String("lvwcarts") || name == QLatin1String("lblpadentry") || name == QLatin1String("hditem") ||
        name == QLatin1String("lvwhditems")) {
        // For these sources the audio reference travels in Tag; songs and links below are
        // identified by Key.
        drop = DropItem{DropItem::Kind::AudioReference, 0, item.Tag};
    } else if (name == QLatin1String("lvwitems") || name == QLatin1String("treeitems")) {
        if (item.Key.isEmpty())
            return;
        const QChar letter = item.Key.at(0).toLower();
        const double number = vbrt::Val(item.Key.mid(1));
        // The range is tested before the cast because casting a double that does not fit is
        // undefined. Key "s482" gives letter s and 482; a value that is not finite, below 1 or
        // above 2147483647 gives 0.
        const int32_t whole =
            std::isfinite(number) && number >= 1 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
        if (letter == QLatin1Char('s'))
            drop = DropItem{DropItem::Kind::Song, whole, {}};
        else if (letter == QLatin1Char('l'))
            drop = DropItem{DropItem::Kind::Link, whole, {}};
        else if (letter == QLatin1Char('t'))
            ui::MsgBox(QStringLiteral("You cannot drop a Song Collection into the Log"), ui::vbExclamation);
        else if (letter == QLatin1Char('m'))
            ui::MsgBox(QStringLiteral("You cannot drop a Link Collection into the Log"), ui::vbExclamation);
        // Collections have shown their message by now and other letters are passed over silently;
        // both end here without a DropItem.
        if (!drop)
            return;
    } else if (name == QLatin1String("lvwlog")) {
        // Record numbers in the key count within one window's list, so a row from another viewer
        // must be turned away before its key is looked up here. A null source is refused as well.
        if (source != lvwLog) {
            ui::MsgBox(QStringLiteral("You cannot move Log items from one Log Viewer to another"), ui::vbExclamation);
            return;
        }
        // The dragged row is the one the drag started from (its key names its record).
        int from = dragged;
        if (from < 0 && item.Key.startsWith(QLatin1Char('i')))
            from = lvwLogModel->RowOfRecord(static_cast<int64_t>(vbrt::Val(item.Key.mid(1))));
        if (from < 0)
            return;
        // The lock of the target was checked above; a move also takes the row away from its old
        // place, so that row must be unlocked too.
        if (lvwLogModel->Row(from).Ghosted) {
            ui::MsgBox(QString::fromLatin1(kDragReconciledRefusal), ui::vbExclamation);
            return;
        }
        if (!editableDay())
            return;
        DayLogEditTarget target{m_currentDate, &m_scheduledFile, &m_scheduledEntries};
        showEditedDay(MoveLogEntry(target, static_cast<size_t>(from), static_cast<size_t>(targetRow)));
        return;
    } else {
        return;
    }
    // A song or link that no longer exists is passed over.
    const std::optional<LogEntry> entry = BuildDropEntry(*drop);
    // The entry is tested first, so an item that could not be built ends quietly, without the
    // read-only message.
    if (!entry || !editableDay())
        return;
    DayLogEditTarget target{m_currentDate, &m_scheduledFile, &m_scheduledEntries};
    showEditedDay(InsertLogEntry(target, static_cast<size_t>(targetRow), *entry));
}

// Follows a drag through the list's mouse and drag events: a press remembers row and position, a
// move far enough starts the drag, drag moves scroll and mark the target, and a drop goes to
// lvwLog_DragDrop. It answers true where the event is dealt with here.
bool frmScheduleViewer::logDragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Reset first, so that a press with another button, or by a user without the right, cannot
        // start a drag from an earlier press.
        m_pressRow = -1;
        if (mouse->button() == Qt::LeftButton && Sonavel_FN::HasScheduleRight()) {
            m_pressRow = lvwLog->indexAt(mouse->position().toPoint()).row();
            m_pressPos = mouse->position().toPoint();
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_pressRow < 0 || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint moved = mouse->position().toPoint() - m_pressPos;
        // The drag waits until the pointer has gone more than 30 twips along one axis, which is 2
        // pixels at 15 twips to the pixel. This keeps a slightly unsteady click a click.
        if (std::abs(moved.x()) <= ui::TwipsToPixelsX(30) && std::abs(moved.y()) <= ui::TwipsToPixelsY(30))
            return false;
        const int row = m_pressRow;
        // Cleared before the drag starts, as the drag takes over the mouse and the release may not
        // arrive here; a later move must not start a second drag.
        m_pressRow = -1;
        startLogDrag(row);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        tmrLogScroll->stop();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!ItemDrag::FromMimeData(drag->mimeData())) {
            drag->ignore();
            return true;
        }
        // Near the top or the bottom the list scrolls.
        const int y = drag->position().toPoint().y();
        const int height = lvwLog->viewport()->height();
        // The bottom zone is twice as deep as the top one. The timer is started only when idle:
        // starting a running timer begins its interval again, and a steady flow of drag moves
        // could keep it from firing.
        if (y > 0 && y < ui::TwipsToPixelsY(100)) {
            ScrollDirection = -1;
            if (!tmrLogScroll->isActive())
                tmrLogScroll->start();
        } else if (y > height - ui::TwipsToPixelsY(200) && y < height) {
            ScrollDirection = 1;
            if (!tmrLogScroll->isActive())
                tmrLogScroll->start();
        } else {
            tmrLogScroll->stop();
        }
        // The row under the pointer shows where the drop would go.
        const QModelIndex under = lvwLog->indexAt(drag->position().toPoint());
        if (under.isValid())
            lvwLog->selectionModel()->setCurrentIndex(under,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        tmrLogScroll->stop();
        // Drag moves have replaced the selection with the row under the pointer. A drag that began
        // in this list puts it back on the dragged row; for other drags there is no row to return
        // to.
        if (m_draggedRow >= 0)
            lvwLog->selectionModel()->setCurrentIndex(lvwLogModel->index(m_draggedRow, colTime),
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<ItemDrag::Item> item = ItemDrag::FromMimeData(drop->mimeData());
        if (!item) {
            drop->ignore();
            return true;
        }
        // A drop is not followed by a leave event, so the scrolling must be stopped here as well.
        tmrLogScroll->stop();
        drop->acceptProposedAction();
        // Below the last row this is -1, which lvwLog_DragDrop turns away after it has cleared the
        // remembered drag row.
        const int target = lvwLog->indexAt(drop->position().toPoint()).row();
        lvwLog_DragDrop(*item, qobject_cast<const QWidget*>(drop->source()), target);
        return true;
    }
    default:
        return false;
    }
}
