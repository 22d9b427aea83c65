// Loading a day into the Schedule Viewer: the day's hour marks, its two day files held open, their
// rows filled and the requested hour brought to the top.

#include "app/scheduling/frmScheduleViewer.h"

#include "app/common/GeneralFunctionsTime.h"
#include "app/common/ProgramState.h"
#include "app/database/Sonavel_LogFileNames.h"
#include "app/database/clsSVDatabase.h"
#include "app/scheduling/DayLogFile.h"
#include "app/scheduling/ScheduleViewerModel.h"
#include "app/scheduling/ScheduleViewerRows.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/Format.h"
#include "platform/vbrt/OleDate.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeView>

#include <cmath>

using namespace ScheduleViewer;

namespace {

// The day's 24 hour marks from the schedule history ("0" for an hour without one).
QString hourMarksOfDay(int32_t day)
{
    QString marks(24, QLatin1Char('0'));
    clsSVDatabase* station = ProgramDatabase();
    // The result has 24 characters on every path, so callers may index it by an hour from 0 to 23
    // without checking its length. A day of 0 or less, no open database, a week without a row and
    // a null column all give 24 zeros.
    if (day <= 0 || !station || !station->SVDatabase)
        return marks;
    try {
        jet::Statement s =
            station->SVDatabase->Prepare(QStringLiteral("SELECT Scheduled FROM ScheduleHistory WHERE Week = ?"));
        s.Bind(1, GeneralFunctions::GetWeekNumber(day));
        if (!s.Step() || s.ColumnIsNull(0))
            return marks;
        const QString week = s.ColumnText(0);
        // The week's text holds one character per hour, and this is the position of the day's hour
        // 0 in it. With first at 48, hour 5 is read from position 53. The range test below leaves
        // "0" for the hours that a shorter text does not reach.
        const int first = GeneralFunctions::GetHourOfWeek(day, 0);
        for (int h = 0; h < 24; ++h) {
            const int at = first + h;
            if (at >= 0 && at < week.size())
                marks[h] = week.at(at);
        }
    } catch (const vbrt::VbError&) {
        // The marks are still all "0" if the query failed, so the day then counts as one without
        // history: neither play-log button is enabled and no hour's rows are locked.
        vbrt::Err().Clear();
    }
    return marks;
}

// The whole hour of an hour start's seconds; -1 for one that is no number or not of the day.
int hourOfSeconds(float seconds)
{
    // The finite test is needed because a NaN fails both comparisons and would otherwise reach the
    // conversion to int. For the rest, 7199.5 gives hour 1, 7200 gives 2, 86399 gives 23 and 86400
    // gives -1.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= 86400)
        return -1;
    return static_cast<int>(seconds / 3600);
}

QString fileKindWord(bool played)
{
    return played ? QStringLiteral("Play Log") : QStringLiteral("Scheduled Log");
}

} // namespace

void frmScheduleViewer::enablePlayLogButtons(int32_t day)
{
    QAction* play = Button(QStringLiteral("playlogs"));
    QAction* reconcile = Button(QStringLiteral("reconcilelogs"));
    // Both buttons go off before the day is looked at, so the early return leaves nothing enabled
    // from the day shown before.
    play->setEnabled(false);
    reconcile->setEnabled(false);
    if (day <= 0)
        return;
    const QString marks = hourMarksOfDay(day);
    // One hour with the digit is enough to enable a button. The digits are the ones the actions
    // work on: RetrieveDayPlayLogs takes the hours at 5 and moves them to 7, ReconcileDayPlayLogs
    // takes those at 7 and moves them to 8.
    play->setEnabled(marks.contains(QLatin1Char('5')));
    reconcile->setEnabled(marks.contains(QLatin1Char('7')));
}

void frmScheduleViewer::LoadDetails(int32_t day, int16_t hour)
{
    // This test comes before anything is changed, so a refused hour leaves the lists, the open
    // files and m_currentDate on the day already shown.
    if (hour < 0 || hour > 23) {
        ui::MsgBox(QStringLiteral("You can only view Hours from 00:00 up until 23:00!"), ui::vbInformation);
        return;
    }
    enablePlayLogButtons(day);
    StatusPanel1->clear();
    resetItemsPanel();

    txtStartDate->setText(vbrt::Format(vbrt::OleDayToDate(day), QStringLiteral("dd mmmm yyyy")));
    txtStartHour->setText(vbrt::Format(hour, QStringLiteral("00")));

    lblLoadingLog->setText(QStringLiteral("Loading Scheduled Logs..."));
    picLoadingLog->show();
    picLoadingLog->raise();
    picLoadingLog->repaint();
    lvwLog->hide();
    // The rows and the entries behind them are emptied together, because LoadLogIntoList returns
    // early for a day without a file and fills neither. Rows left over would point by record
    // number into another day's entries.
    lvwLogModel->Clear();
    m_scheduledEntries.clear();
    if (!LoadLogIntoList(day, hour, false))
        ui::MsgBox(QStringLiteral("There is no Scheduled Log for this day"), ui::vbExclamation);

    lblLoadingLog->setText(QStringLiteral("Loading Play Logs..."));
    lvwPlayedLog->hide();
    lvwPlayedLogModel->Clear();
    m_playedEntries.clear();
    // A missing play log gets no message, unlike a missing scheduled log; it only leaves out the
    // two extra tabs below.
    const bool played = LoadLogIntoList(day, hour, true);
    {
        // Removing and adding tabs can change the current one and send its signal while the tabs
        // are half rebuilt. They are silenced here, and tbsDisplayLog_Click is called once
        // afterwards. The order matters to PrintInfo, which takes index 1 as the played log and 2
        // as both.
        const QSignalBlocker blocker(tbsDisplayLog);
        while (tbsDisplayLog->count() > 1)
            tbsDisplayLog->removeTab(tbsDisplayLog->count() - 1);
        if (played) {
            tbsDisplayLog->addTab(QStringLiteral("Played Log"));
            tbsDisplayLog->addTab(QStringLiteral("Both"));
        }
    }
    measureColumns();
    tbsDisplayLog_Click();
    picLoadingLog->hide();
    // The date is set last, so until the load is over m_currentDate still names the day before.
    // The play-log actions take their day from it.
    m_currentDate = day;
}

bool frmScheduleViewer::LoadLogIntoList(int32_t day, int16_t hour, bool played)
{
    StatusPanel1->clear();
    const QString path = Sonavel_LogFiles::GetLogFilePath(day, played ? QStringLiteral("PLY") : QStringLiteral("LOG"));
    const QString local = path.isEmpty() ? QString() : LocalRecordPath(path);
    RecordFile& file = played ? m_playedFile : m_scheduledFile;
    // The day shown before is let go even when this day has no file of the kind, so that no
    // handle is left on a day that is no longer shown.
    file.Close();
    if (!played)
        m_scheduledReadOnly = false;
    // QFileInfo gives size 0 for a file that does not exist, so a missing and an empty log are
    // treated alike. Returning here leaves the model and the entries as LoadDetails emptied them.
    if (local.isEmpty() || QFileInfo(local).size() <= 0)
        return false;

    QTreeView* list = played ? lvwPlayedLog : lvwLog;
    ScheduleViewerModel* model = played ? lvwPlayedLogModel : lvwLogModel;
    std::vector<LogEntry>& entries = played ? m_playedEntries : m_scheduledEntries;
    ui::SetMousePointer(ui::vbHourglass);

    // The scheduled log is held read-write (an edit converts its lock on this same open), the
    // play log for reading; both shared, so that a writer needing the day alone is refused.
    bool readOnly = false;
    QString problem;
    const int32_t error = file.Open(path, LogEntry::kSize, RecordSharing::Shared, played);
    Sonavel_LogFiles::DayLogContents contents;
    if (error == 0) {
        contents = Sonavel_LogFiles::ReadDayLogEntries(file);
    } else {
        // Without a usable open file the entries are read once by path instead. The file stays
        // closed, so EntryOfRow then answers from the entries kept in memory.
        file.Close();
        readOnly = true;
        int32_t readError = 0;
        contents = Sonavel_LogFiles::ReadDayLog(path, &readError);
        problem = QStringLiteral("The %1 for this day could not be opened (error %2: %3).")
                      .arg(fileKindWord(played))
                      .arg(error)
                      .arg(vbrt::StandardErrorText(error));
        if (readError != 0)
            problem += QStringLiteral(" None of its entries could be read.");
        else
            problem += QStringLiteral(" It is shown read-only.");
    }
    if (contents.Partial) {
        readOnly = true;
        // A failed open and a damaged end can occur together; both texts then go into one message
        // with a blank line between them. It is shown only after the rows are in place and the
        // pointer is restored.
        problem += (problem.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                   QStringLiteral("The %1 for this day ends in a damaged entry, which is not shown. The log is "
                                  "shown read-only.")
                       .arg(fileKindWord(played));
    }
    if (!played)
        m_scheduledReadOnly = readOnly;
    entries = std::move(contents.Entries);

    // Rows of a reconciled hour are locked; the marks are those of the day being opened.
    const QString marks = hourMarksOfDay(day);
    LogRowLookups lookups;
    std::vector<LogRow> rows;
    rows.reserve(entries.size());
    // The lock carries over from an hour start to the rows after it, until the next hour start
    // sets it anew. With mark 8 for hour 9 and mark 7 for hour 10, the rows from 9:00 up to the
    // 10:00 start are locked and those after it are not. Rows before the first hour start are
    // never locked by it.
    bool hourLock = false;
    int firstRow = -1;
    for (size_t r = 0; r < entries.size(); ++r) {
        const LogEntry& entry = entries[r];
        LogRow row;
        // Records count from 1 while entries count from 0, so the first entry is record 1.
        // EntryOfRow relies on this both for reading the file and for indexing the entries.
        row.Record = static_cast<int64_t>(r + 1);
        row.Texts[colIndex] = QString::number(row.Record);
        int h = -1;
        if (entry.Kind == kEntryHourStart) {
            h = hourOfSeconds(entry.Hour.seconds);
            // The test of h must come first, as -1 is no position in the marks. An hour start with
            // unusable seconds therefore ends the lock of the hour before it.
            hourLock = h >= 0 && marks.at(h).isDigit() && marks.at(h).digitValue() >= 8;
        }
        row.Ghosted = entry.Kind == kEntryHourStart || hourLock;
        FillLogRow(row, entry, lookups);
        rows.push_back(std::move(row));
        // The first hour start at or after the requested hour is taken: with starts at 0, 6 and 9,
        // a request for 7 brings up the row of 9. When there is none, firstRow stays -1 and
        // nothing is selected or scrolled.
        if (firstRow < 0 && entry.Kind == kEntryHourStart && h >= hour)
            firstRow = static_cast<int>(r);
    }
    model->SetRows(std::move(rows));

    if (firstRow >= 0) {
        QItemSelectionModel* selection = list->selectionModel();
        selection->clearSelection();
        list->scrollTo(model->index(model->rowCount() - 1, colTime));
        const QModelIndex first = model->index(firstRow, colTime);
        selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list->scrollTo(first, QAbstractItemView::PositionAtTop);
    }
    ui::SetMousePointer(ui::vbDefault);
    if (!problem.isEmpty())
        ui::MsgBox(problem, ui::vbExclamation);
    // True means that the day has a file with content, even if it could not be opened or read. A
    // play log with such a problem still gets its tabs.
    return true;
}

int frmScheduleViewer::currentRow(const QTreeView* list)
{
    const QModelIndex current = list->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

ScheduleViewerModel* frmScheduleViewer::modelOf(const QTreeView* list) const
{
    return list == lvwPlayedLog ? lvwPlayedLogModel : lvwLogModel;
}

const std::vector<LogEntry>& frmScheduleViewer::entriesOf(const QTreeView* list) const
{
    return list == lvwPlayedLog ? m_playedEntries : m_scheduledEntries;
}

bool frmScheduleViewer::EntryOfRow(const QTreeView* list, int row, LogEntry& entry) const
{
    // The open file is asked first, so that a record changed since loading is returned as it now
    // stands. The entries from loading serve when the file is closed, the read gives no bytes or
    // an error is raised. When false is returned, entry has not been set from a record.
    const ScheduleViewerModel* model = modelOf(list);
    if (row < 0 || row >= model->rowCount())
        return false;
    const int64_t record = model->Row(row).Record;
    const RecordFile& file = list == lvwPlayedLog ? m_playedFile : m_scheduledFile;
    if (file.IsOpen()) {
        try {
            const QByteArray bytes = file.Read(record);
            if (!bytes.isEmpty()) {
                entry = LogEntry::Decode(bytes);
                return true;
            }
        } catch (const vbrt::VbError&) {
            vbrt::Err().Clear();
        }
    }
    const std::vector<LogEntry>& entries = entriesOf(list);
    if (record < 1 || record > static_cast<int64_t>(entries.size()))
        return false;
    entry = entries[size_t(record - 1)];
    return true;
}

void frmScheduleViewer::Form_Activate()
{
    // Each list's current row is shown again as its file holds it now.
    for (QTreeView* list : {lvwLog, lvwPlayedLog}) {
        const int row = currentRow(list);
        const RecordFile& file = list == lvwPlayedLog ? m_playedFile : m_scheduledFile;
        LogEntry entry;
        // With the file closed, EntryOfRow could only give back the entry from loading, so there
        // would be nothing newer to show.
        if (row < 0 || !file.IsOpen() || !EntryOfRow(list, row, entry))
            continue;
        ScheduleViewerModel* model = modelOf(list);
        // The refill starts from a copy of the row because loading sets Record, the index text and
        // Ghosted outside FillLogRow.
        LogRow refreshed = model->Row(row);
        LogRowLookups lookups;
        FillLogRow(refreshed, entry, lookups);
        model->SetRow(row, std::move(refreshed));
    }
}

int32_t frmScheduleViewer::CountSelectedLogRows(bool& hourMarks) const
{
    // The flag is cleared first, so a value left by the caller does not count. One selected hour
    // start, hour end or start of day is enough to set it, and such rows are included in the count
    // too.
    hourMarks = false;
    int32_t count = 0;
    for (const QModelIndex& index : lvwLog->selectionModel()->selectedRows()) {
        ++count;
        const int32_t kind = lvwLogModel->Row(index.row()).Kind();
        if (kind == kEntryHourEnd || kind == kEntryHourStart || kind == kEntryStartOfDay)
            hourMarks = true;
    }
    return count;
}

void frmScheduleViewer::DeselectOtherLogRows()
{
    QItemSelectionModel* selection = lvwLog->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current row is separate from the selection and may be missing, in which case everything
    // is deselected. Otherwise select changes only the selection and the current row stays where
    // it is.
    if (!current.isValid()) {
        selection->clearSelection();
        return;
    }
    selection->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
