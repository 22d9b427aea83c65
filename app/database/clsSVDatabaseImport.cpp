// The import run that the song and link imports share: rows in savepoints, groups committed with
// their deck placements and activity entries, the stop on a failure of the database as a whole.

#include "app/database/clsSVDatabaseImport.h"

#include "app/common/GeneralFunctionsSettings.h"
#include "app/common/SchedulingRunScope.h"
#include "app/common/Sonavel_FNDirectory.h"
#include "app/common/progress.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/JetErrors.h"
#include "platform/vbrt/Err.h"

#include <QCoreApplication>

namespace {

// The description goes in last, so that a percent sign and digit in the engine's text are not
// taken for a placeholder.
QString failureText(int32_t number, const QString& description)
{
    return QStringLiteral("error %1: %2").arg(number).arg(description);
}

} // namespace

ImportRun::ImportRun(clsSVDatabase& database, ImportItemKind kind, const QString& caption, int64_t total)
    : m_db(database), m_kind(kind), m_caption(caption), m_total(total)
{
}

// Covers a run that never reached Finish, as when an exception leaves the caller's loop: the open
// group is then undone, not committed.
ImportRun::~ImportRun()
{
    if (m_group)
        rollbackGroup();
    close();
}

// Walks the pairs from left to right and compares whole keys, letter case included; a value in
// quotes may hold spaces. With OrigCata=3 OrigCatA=5, code A passes over the first pair and gives
// 5. Only when the walk finds no such key does GetNamedValue look again without regard to case.
QString CategoryMappingOf(const QString& mappings, const QString& code)
{
    const QString wanted = QStringLiteral("OrigCat") + code;
    const qsizetype n = mappings.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && mappings.at(i) == QLatin1Char(' '))
            ++i;
        const qsizetype equals = mappings.indexOf(QLatin1Char('='), i);
        if (equals < 0)
            break;
        const QString key = mappings.mid(i, equals - i);
        qsizetype valueStart = equals + 1;
        qsizetype valueEnd = 0;
        if (valueStart < n && mappings.at(valueStart) == QLatin1Char('"')) {
            ++valueStart;
            // A quote that is never closed takes the rest of the text; the index then lies past
            // the end, which ends the walk.
            valueEnd = mappings.indexOf(QLatin1Char('"'), valueStart);
            if (valueEnd < 0)
                valueEnd = n;
            i = valueEnd + 1;
        } else {
            valueEnd = mappings.indexOf(QLatin1Char(' '), valueStart);
            if (valueEnd < 0)
                valueEnd = n;
            i = valueEnd;
        }
        if (key == wanted)
            return mappings.mid(valueStart, valueEnd - valueStart).trimmed();
    }
    return GeneralFunctions::GetNamedValue(mappings, wanted, QStringLiteral("="), false, QStringLiteral(" "));
}

// The listed errors concern the disk, the locks, the file, the connection or memory, not the
// values of one row. Every other number counts as the row's own, so an unknown error costs one row
// and the import goes on. commitGroup uses the same test for deck placements.
bool ImportRun::IsRowFailure(int32_t errorNumber)
{
    switch (errorNumber) {
    case jet::errNotEnoughSpace:
    case jet::errDiskOrNetwork:
    case jet::errLocked:
    case jet::errTableLocked:
    case jet::errFileInUse:
    case jet::errReadOnly:
    case jet::errUnrecognizedFormat:
    case jet::errCantOpenFile:
    case jet::errObjectInvalid:
    case jet::errCommitWithoutBegin:
    case vbrt::errOutOfMemory:
    case vbrt::errObjectNotSet:
        return false;
    default:
        return true;
    }
}

bool ImportRun::Start()
{
    if (RefusedWhileSchedulingRuns()) {
        // A refused run counts as closed and never started: Row answers Stopped, Finish neither
        // commits nor stamps, and the destructor has no window or flag to put away.
        m_result.Refused = true;
        m_closed = true;
        return false;
    }
    if (!m_db.SVDatabase || !m_db.SVDatabase->IsOpen()) {
        stop(QStringLiteral("opening the import"), vbrt::errObjectNotSet,
             vbrt::StandardErrorText(vbrt::errObjectNotSet));
        return false;
    }
    // Taken only after the refusal test above, which would otherwise meet this run's own flag.
    m_runFlag = std::make_unique<SchedulingRunScope>();
    m_started = true;
    m_window = std::make_unique<progress>();
    m_window->lblCaption->setText(m_caption);
    m_window->Min->setText(QStringLiteral("0"));
    m_window->Max->setText(QString::number(m_total));
    m_window->Display->setText(QStringLiteral("0"));
    m_window->CancelOption = false;
    m_window->Show();
    m_sinceEvents.start();
    beginGroup();
    // beginGroup does not raise; its failure shows only in the Stopped mark that stop has set.
    return !m_result.Stopped;
}

void ImportRun::beginGroup()
{
    try {
        m_groupDatabase = m_db.SVDatabase;
        m_group.emplace(*m_groupDatabase);
        m_rowsInGroup = 0;
        m_groupItems.clear();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        stop(QStringLiteral("beginning a group of rows"), e.number(), e.description());
    }
}

ImportRowOutcome ImportRun::Row(const QString& where, const std::function<std::optional<ImportedItem>()>& write)
{
    if (m_result.Stopped || !m_started || m_closed)
        return ImportRowOutcome::Stopped;
    // After a commit no group is open, so the row that follows opens the next one here. A failure
    // to do so stops the run before the row is tried.
    if (!m_group) {
        beginGroup();
        if (m_result.Stopped)
            return ImportRowOutcome::Stopped;
    }
    jet::Database& db = *m_db.SVDatabase;
    // The level with the group open but without the row's savepoint; the undo below goes back to
    // exactly this level.
    const int level = db.TransactionLevel();
    std::optional<ImportedItem> item;
    try {
        // Inside the group's transaction this is a savepoint. When write or Commit raises, it is
        // destroyed before the handler runs, so the handler deals only with levels that are still
        // left.
        jet::Transaction row(db);
        item = write();
        row.Commit();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        // stop rolls back the whole group, so the single row needs no undo of its own on this
        // path.
        if (!IsRowFailure(e.number())) {
            stop(where, e.number(), e.description());
            return ImportRowOutcome::Stopped;
        }
        // The row's savepoint is rolled back; so is every level its writes left open (or one whose
        // rollback failed).
        bool undone = true;
        try {
            while (db.TransactionLevel() > level)
                db.Rollback();
        } catch (const vbrt::VbError& undo) {
            vbrt::Err().Clear();
            undone = false;
            stop(where, undo.number(), undo.description());
        }
        if (!undone)
            return ImportRowOutcome::Stopped;
        m_result.Problems.Add(where + QStringLiteral(": not imported; the database refused it (") +
                              failureText(e.number(), e.description()) + QStringLiteral(")"));
        return ImportRowOutcome::Refused;
    } catch (const std::exception& e) {
        // Other C++ exceptions, such as a failed allocation, carry no engine number; they stop the
        // run under the out-of-memory number with their own text.
        vbrt::Err().Clear();
        stop(where, vbrt::errOutOfMemory, QString::fromLocal8Bit(e.what()));
        return ImportRowOutcome::Stopped;
    }
    // Set for skipped rows too, but not for refused ones, so StoredUpTo can name a row that gave
    // no item.
    m_lastRowName = where;
    if (item)
        m_groupItems.push_back(*item);
    // Skipped rows fill the group as well, refused ones do not. The 500th such row commits at
    // once, and if that commit fails this row answers Stopped although its own writes went
    // through.
    if (++m_rowsInGroup >= kGroupSize && !commitGroup())
        return ImportRowOutcome::Stopped;
    return item ? ImportRowOutcome::Stored : ImportRowOutcome::Skipped;
}

bool ImportRun::CommitGroup()
{
    if (m_result.Stopped || !m_group)
        return !m_result.Stopped;
    return commitGroup();
}

// A failure leaves through stop, which undoes the group together with the placements already made;
// StoredUpTo then still names the last row of the group before.
bool ImportRun::commitGroup()
{
    const bool links = m_kind == ImportItemKind::Links;
    // The deck placements, in the order the items were written.
    try {
        clsSVDatabase::BulkDeckPlacement placement(m_db, links);
        for (const ImportedItem& item : m_groupItems) {
            try {
                placement.Place(item.ItemNumber, item.Category, false);
            } catch (const vbrt::VbError& e) {
                vbrt::Err().Clear();
                // A refused placement costs only the deck entry: the item stays in the group and
                // is still counted. Any other error goes on to the outer handler and stops the
                // run.
                if (!IsRowFailure(e.number()))
                    throw;
                m_result.Problems.Add(QStringLiteral("%1 %2 is imported but could not be put into the deck of "
                                                     "category %3 (%4)")
                                          .arg(links ? QStringLiteral("Link") : QStringLiteral("Song"))
                                          .arg(item.ItemNumber)
                                          .arg(item.Category)
                                          .arg(failureText(e.number(), e.description())),
                                      links ? ProblemItemKind::Link : ProblemItemKind::Song, item.ItemNumber);
            }
        }
        m_group->Commit();
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        stop(QStringLiteral("storing the rows up to ") + m_lastRowName, e.number(), e.description());
        return false;
    }
    // The transaction goes first, because it works on the database that m_groupDatabase holds.
    m_group.reset();
    m_groupDatabase.reset();
    collectDeckReports();

    // Counted and recorded only now that they are stored.
    std::vector<ActivityHistoryEntry> entries;
    entries.reserve(m_groupItems.size());
    for (const ImportedItem& item : m_groupItems) {
        if (item.Added)
            ++m_result.Added;
        else
            ++m_result.Updated;
        ActivityHistoryEntry entry;
        entry.ApplicationCode = Sonavel_FN::kDirectoryApplication;
        if (links) {
            entry.ActionCode = item.Added ? Sonavel_FN::dhaLinkAdded : Sonavel_FN::dhaLinkEdited;
            entry.ActionText = item.Added ? QStringLiteral("Link Added") : QStringLiteral("Link Edited");
        } else {
            entry.ActionCode = item.Added ? Sonavel_FN::dhaSongAdded : Sonavel_FN::dhaSongEdited;
            entry.ActionText = item.Added ? QStringLiteral("Song Added") : QStringLiteral("Song Edited");
        }
        entry.Notes = QString::number(item.ItemNumber) + QStringLiteral(" - ") + item.Title;
        entry.Result = 1;
        entries.push_back(std::move(entry));
    }
    if (!entries.empty())
        Sonavel_FN::AddDirectoryHistoryBatch(entries);
    // A group without rows leaves the name as it was.
    if (m_rowsInGroup > 0)
        m_result.StoredUpTo = m_lastRowName;
    m_groupItems.clear();
    m_rowsInGroup = 0;
    // The next group begins with the next row, so that no write lock is held while a caller asks
    // the user something between groups.
    return true;
}

// The deck routines' held reports of the group go into the import's problem list.
void ImportRun::collectDeckReports()
{
    m_db.ShowPendingDeckReports([this](const QString& text, int32_t itemNumber) {
        m_result.Problems.Add(text, m_kind == ImportItemKind::Links ? ProblemItemKind::Link : ProblemItemKind::Song,
                              itemNumber);
    });
}

void ImportRun::rollbackGroup()
{
    if (!m_db.SVDatabase)
        return;
    jet::Database& db = *m_db.SVDatabase;
    // The transaction object ends first, then the levels still left. The guard starts at the
    // current level: at level 2 there are at most two tries, so a rollback that keeps failing
    // cannot loop for ever.
    vbrt::IgnoringErrors([&] { m_group.reset(); });
    // A full disk or a lost lock may have ended the transaction in the engine already, and a
    // failed rollback leaves its level: each level is undone as far as the engine still has it.
    for (int guard = db.TransactionLevel(); guard > 0 && db.TransactionLevel() > 0; --guard)
        vbrt::IgnoringErrors([&] { db.Rollback(); });
    m_groupDatabase.reset();
    m_groupItems.clear();
    m_rowsInGroup = 0;
    collectDeckReports();
}

void ImportRun::stop(const QString& during, int32_t number, const QString& description)
{
    // Only the first failure is kept; a later one would hide the cause.
    if (m_result.Stopped)
        return;
    m_result.Stopped = true;
    if (m_group)
        rollbackGroup();
    const QString items = m_kind == ImportItemKind::Links ? QStringLiteral("links") : QStringLiteral("songs");
    // Both texts go in with one arg call, so that a percent sign in a row name or in the engine's
    // text stays as it is.
    QString text = QStringLiteral("The import stopped at %1 (%2).").arg(during, failureText(number, description));
    if (m_result.StoredUpTo.isEmpty())
        text += QStringLiteral(" No %1 were stored.").arg(items);
    else
        text += QStringLiteral(" The %1 up to and including %2 are stored; the rest of the file is not.")
                    .arg(items, m_result.StoredUpTo);
    m_result.StoppedText = text;
}

bool ImportRun::Finish()
{
    if (m_closed)
        return !m_result.Stopped;
    // If this commit fails, stop has already undone the group. The counts below then cover the
    // earlier groups only, and those still need their stamp.
    if (m_group && !m_result.Stopped)
        commitGroup();
    if (m_group)
        rollbackGroup();
    if (m_result.Added + m_result.Updated > 0) {
        if (m_kind == ImportItemKind::Links)
            m_db.UpdateLinksLastUpdated();
        else
            m_db.UpdateSongsLastUpdated();
    }
    close();
    return !m_result.Stopped;
}

void ImportRun::close()
{
    // Finish and the destructor both come here; the mark makes the second call do nothing.
    if (m_closed)
        return;
    m_closed = true;
    if (m_window) {
        m_window->hide();
        m_window.reset();
    }
    m_runFlag.reset();
}

void ImportRun::Progress(int64_t position)
{
    if (!m_window)
        return;
    // The clock runs from Start, so the position is first shown after 100 ms.
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
        return;
    m_window->Display->setText(QString::number(position));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Restarted after the events, so that the time they took does not count towards the next 100
    // ms.
    m_sinceEvents.restart();
}
