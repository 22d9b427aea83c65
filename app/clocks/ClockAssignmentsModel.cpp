// One assignment grid of the grid editor: loading and the checked save.

#include "app/clocks/ClockAssignmentsModel.h"

#include "app/clocks/ReplaceQuestion.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/jet/Types.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"
#include "platform/vbrt/OleDate.h"

#include <algorithm>
#include <optional>

namespace {

const QString kClockAssignments = QStringLiteral("ClockAssignments");
const QString kMain = QStringLiteral("Main");
const QString kReference = QStringLiteral("Reference");
const QString kDescription = QStringLiteral("Description");
const QString kStartDate = QStringLiteral("StartDate");
const QString kEndDate = QStringLiteral("EndDate");

QString weekField(int week)
{
    return QStringLiteral("Assignments") + QString::number(week);
}

// The stored day number of a picker's date; 0 outside the years the pickers offer.
double dayValue(const QDate& day)
{
    // A stored 0 acts as a date without a usable value: overlappingGrid passes over a row whose
    // start is 0, and LoadDetails keeps its default date in place of it.
    if (!day.isValid() || day.year() < 1601 || day.year() > 2100)
        return 0;
    return double(vbrt::DateToOleDay(day));
}

// The first other grid (by reference, case ignored) whose range shares a day with start..end;
// empty for none. Rows without a start, or with a start and no end, never conflict.
QString overlappingGrid(jet::Recordset& rows, const QString& reference, double start, double end)
{
    // The row left out is the one under the reference now being saved, not the one loaded. A grid
    // loaded as A and saved as B is therefore also compared with the stored row of A.
    const QString own = reference.toLower();
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        QString other = rows.Value(kReference).toString();
        if (other.toLower() == own)
            continue;
        const std::optional<double> otherStart = jet::DateValueOf(rows.Value(kStartDate));
        if (!otherStart || *otherStart <= 0)
            continue;
        const std::optional<double> otherEnd = jet::DateValueOf(rows.Value(kEndDate));
        if (!otherEnd)
            continue;
        // Both ends count as part of a range. With 10 to 20 being saved, a stored 20 to 30
        // conflicts (10 <= 30 and 20 >= 20), while 21 to 30 does not (20 >= 21 fails).
        if (start <= *otherEnd && end >= *otherStart)
            return other;
    }
    return QString();
}

} // namespace

ClockAssignmentsModel::ClockAssignmentsModel(clsSVDatabase* database) : m_database(database)
{
    // LoadDetails uses the same default range. addMonths keeps to the length of the month, so a
    // start on 31 January gives an end on the last day of February.
    m_startDate = vbrt::CurrentDateTime().date();
    m_endDate = m_startDate.addMonths(1);
}

clsSVDatabase& ClockAssignmentsModel::database() const
{
    return OpenDatabaseOf(m_database);
}

void ClockAssignmentsModel::SetReference(const QString& reference)
{
    m_reference = reference;
    Beenedited(true);
}

void ClockAssignmentsModel::SetDescription(const QString& description)
{
    m_description = description;
    Beenedited(true);
}

void ClockAssignmentsModel::SetRunDates(bool on)
{
    m_runDates = on;
    Beenedited(true);
}

void ClockAssignmentsModel::SetStartDate(const QDate& day)
{
    m_startDate = day;
    Beenedited(true);
}

void ClockAssignmentsModel::SetEndDate(const QDate& day)
{
    m_endDate = day;
    Beenedited(true);
}

// Checks all three numbers but returns only the place within a week. The callers index m_grid by
// week straight afterwards, so they must call this first: the error raised here keeps a bad week
// away from the array.
size_t ClockAssignmentsModel::slot(int week, int day, int hour)
{
    if (week < 1 || week > ClockAssignmentGrid::kMaxWeeks || day < 1 || day > ClockAssignmentGrid::kDays || hour < 0 ||
        hour >= ClockAssignmentGrid::kHours)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    return static_cast<size_t>(ClockAssignmentGrid::SlotOf(day, hour));
}

const QString& ClockAssignmentsModel::GridAssignments(int week, int day, int hour) const
{
    const size_t s = slot(week, day, hour);
    return m_grid[static_cast<size_t>(week)][s];
}

void ClockAssignmentsModel::SetGridAssignments(int week, int day, int hour, const QString& clock)
{
    const size_t s = slot(week, day, hour);
    m_grid[static_cast<size_t>(week)][s] = clock;
    Beenedited(true);
}

// Changes the count alone. The edited state stays as it is, and clocks in weeks beyond the count
// remain in memory, where a higher count brings them back; SaveDetails writes those weeks as
// blank.
void ClockAssignmentsModel::SetWeekCount(int weeks)
{
    m_weekCount = GeneralFunctions::ClampLong(weeks, 1, ClockAssignmentGrid::kMaxWeeks);
}

// The state is stored before the handler runs, so a handler that asks Edited gets the new answer.
// The handler is called each time, even when the state is the same as before.
void ClockAssignmentsModel::Beenedited(bool edited)
{
    m_edited = edited;
    if (EditedChanged)
        EditedChanged(edited);
}

// Everything is read into local variables first and copied to the members only after the table
// work has succeeded; this is what leaves the model untouched when the database fails. An empty
// reference skips the table and gives a new grid.
bool ClockAssignmentsModel::LoadDetails(const QString& reference)
{
    QString description;
    bool runDates = false;
    QDate startDate = vbrt::CurrentDateTime().date();
    QDate endDate = startDate.addMonths(1);
    Weeks grid{};
    int weekCount = 1;
    QString storedReference;
    QVariantList asRead;

    if (!reference.isEmpty()) {
        try {
            jet::RecordsetPtr rows = database().SVDatabase->OpenTable(kClockAssignments);
            rows->SetIndex(kMain);
            rows->Seek(QStringLiteral("="), {reference});
            if (!rows->NoMatch()) {
                asRead = jet::RowImage(*rows);
                storedReference = rows->Value(kReference).toString();
                description = rows->Value(kDescription).toString();
                // A blank week between filled ones is kept, so that a save cannot lose the weeks
                // behind it.
                for (int week = 1; week <= ClockAssignmentGrid::kMaxWeeks; ++week) {
                    const QString text = rows->Value(weekField(week)).toString();
                    if (!ClockAssignmentGrid::WeekInUse(text))
                        continue;
                    // Ends as the number of the last week in use. With weeks 1 and 3 filled the
                    // count is 3 and week 2 stays empty, which SaveDetails then refuses until the
                    // week is given clocks or removed.
                    weekCount = week;
                    grid[static_cast<size_t>(week)] = ClockAssignmentGrid::ReadWeek(text);
                }
                const std::optional<double> start = jet::DateValueOf(rows->Value(kStartDate));
                if (start) {
                    runDates = true;
                    // A stored start of 0 still ticks the range but leaves today as the start
                    // date. The end date is looked at only when there is a start.
                    if (*start > 0)
                        startDate = vbrt::FromOleDate(*start).date();
                    const std::optional<double> end = jet::DateValueOf(rows->Value(kEndDate));
                    if (end && *end > 0)
                        endDate = vbrt::FromOleDate(*end).date();
                }
            }
            rows->Close();
        } catch (const vbrt::VbError& e) {
            GeneralFunctions::ReportError(QStringLiteral("loading the Clock Assignment Grid ") + reference, e.number(),
                                          false);
            vbrt::Err().Clear();
            return false;
        }
    }

    m_reference = reference;
    m_description = description;
    m_runDates = runDates;
    m_startDate = startDate;
    m_endDate = endDate;
    m_grid = grid;
    m_weekCount = weekCount;
    m_storedReference = storedReference;
    m_asRead = asRead;
    // Comes last, so that the handler finds the loaded grid already in place.
    Beenedited(false);
    return true;
}

bool ClockAssignmentsModel::refuseOverlap(const QString& overlapping)
{
    m_overlapping = overlapping;
    ui::MsgBox(QStringLiteral("This Date range overlaps with the range for the \"") + overlapping +
                   QStringLiteral("\" Assignment Grid"),
               ui::vbOKOnly | ui::vbExclamation);
    m_lastStop = SaveStop::OverlappingRange;
    return false;
}

// Runs in stages: checks on the model alone, reads with a possible question to the user, then one
// transaction that repeats the checks which depend on stored rows and writes. Each way out sets
// m_lastStop. The row is found by the current reference, so saving under a changed one writes a
// separate row and leaves the row that was loaded in place.
bool ClockAssignmentsModel::SaveDetails()
{
    m_overlapping.clear();
    m_emptyWeek = 0;
    if (m_reference.trimmed().isEmpty() || m_description.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("You must give this Assignment Grid a Reference and a Description"),
                   ui::vbOKOnly | ui::vbExclamation);
        m_lastStop = SaveStop::NoReferenceOrDescription;
        return false;
    }
    // A grid of one week may be saved without clocks; the rule starts at two weeks.
    if (m_weekCount > 1) {
        for (int week = 1; week <= m_weekCount; ++week) {
            const ClockAssignmentGrid::WeekClocks& clocks = m_grid[static_cast<size_t>(week)];
            if (std::all_of(clocks.begin(), clocks.end(), [](const QString& c) { return c.trimmed().isEmpty(); })) {
                m_emptyWeek = week;
                ui::MsgBox(QStringLiteral("Week ") + QString::number(week) +
                               QStringLiteral(" of this Assignment Grid has no Clocks. Assign Clocks to it or remove "
                                              "the Week before saving."),
                           ui::vbOKOnly | ui::vbExclamation);
                m_lastStop = SaveStop::EmptyWeek;
                return false;
            }
        }
    }

    // A ticked range with an invalid date at either end counts as no range: it skips the overlap
    // check and is stored with Null dates.
    const bool dated = m_runDates && m_startDate.isValid() && m_endDate.isValid();
    const double start = dated ? dayValue(m_startDate) : 0;
    const double end = dated ? dayValue(m_endDate) : 0;

    // First the reads: another grid's range that shares a day, and a stored grid under the
    // reference that is not this one.
    QString overlapping;
    QString existing;
    try {
        // This pass has no transaction open, so the question about replacing a grid can wait for
        // the user without holding one.
        jet::RecordsetPtr rows = database().SVDatabase->OpenTable(kClockAssignments);
        rows->SetIndex(kMain);
        if (dated)
            overlapping = overlappingGrid(*rows, m_reference, start, end);
        if (overlapping.isEmpty()) {
            rows->Seek(QStringLiteral("="), {m_reference});
            if (!rows->NoMatch())
                existing = rows->Value(kReference).toString();
        }
        rows->Close();
    } catch (const vbrt::VbError& e) {
        GeneralFunctions::ReportError(QStringLiteral("saving the Clock Assignment Grid ") + m_reference, e.number(),
                                      false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }

    if (!overlapping.isEmpty())
        return refuseOverlap(overlapping);
    if (!ReplaceQuestion::MayReplace(QStringLiteral("An Assignment Grid"), existing, m_storedReference)) {
        m_lastStop = SaveStop::NotReplaced;
        return false;
    }

    bool added = false;
    try {
        clsSVDatabase& db = database();
        // Declared before rows, so that when an exception leaves the block the recordset goes
        // first and the transaction after it.
        jet::Transaction transaction(*db.SVDatabase);
        jet::RecordsetPtr rows = db.SVDatabase->OpenTable(kClockAssignments);
        rows->SetIndex(kMain);
        // The overlap check again, in the write's transaction.
        if (dated)
            overlapping = overlappingGrid(*rows, m_reference, start, end);
        if (overlapping.isEmpty()) {
            rows->Seek(QStringLiteral("="), {m_reference});
            // A row found under the loaded reference must still equal m_asRead. A row under some
            // other reference is not compared, since the replace question above dealt with it. If
            // the loaded row has been deleted meanwhile, nothing matches and the grid is added
            // again.
            added = rows->NoMatch();
            // The grid this editor read is written over only as it was read.
            if (!added && !m_asRead.isEmpty() &&
                QString::compare(rows->Value(kReference).toString(), m_storedReference, Qt::CaseInsensitive) == 0 &&
                jet::RowImage(*rows) != m_asRead) {
                // Rolled back before the message, so the transaction is not left open while the
                // user reads it.
                transaction.Rollback();
                ui::MsgBox(jet::ChangedSinceReadText(QStringLiteral("grid")), ui::vbOKOnly | ui::vbExclamation);
                m_lastStop = SaveStop::ChangedByOther;
                return false;
            }
            if (added)
                rows->AddNew();
            else
                rows->Edit();
            rows->SetValue(kReference, m_reference);
            rows->SetValue(kDescription, m_description);
            rows->SetValue(kStartDate, dated ? QVariant(start) : QVariant());
            rows->SetValue(kEndDate, dated ? QVariant(end) : QVariant());
            const ClockAssignmentGrid::WeekClocks unused{};
            for (int week = 1; week <= ClockAssignmentGrid::kMaxWeeks; ++week) {
                // Weeks past the count are written too, as blanks: with a count of 2, Assignments3
                // to Assignments8 lose any text they held before.
                const ClockAssignmentGrid::WeekClocks& clocks = week <= m_weekCount ? m_grid[size_t(week)] : unused;
                rows->SetValue(weekField(week), ClockAssignmentGrid::WeekText(clocks));
            }
            rows->Update();
            // The row is looked up again so that the image comes from the row as stored, which is
            // what the next save compares with.
            rows->Seek(QStringLiteral("="), {m_reference});
            const QVariantList saved = rows->NoMatch() ? QVariantList() : jet::RowImage(*rows);
            rows->Close();
            transaction.Commit();
            // Set only after the commit. If the commit fails, the model keeps the image of the row
            // that is still stored.
            m_asRead = saved;
        }
    } catch (const vbrt::VbError& e) {
        // The transaction has rolled back: the stored row is as it was.
        GeneralFunctions::ReportError(QStringLiteral("saving the Clock Assignment Grid ") + m_reference, e.number(),
                                      false);
        vbrt::Err().Clear();
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }
    // Reached when the repeated check found a conflict. Nothing was written in that case, and the
    // message appears after the transaction has ended.
    if (!overlapping.isEmpty())
        return refuseOverlap(overlapping);

    // From here on this row counts as the model's own, so saving again under the same reference is
    // checked against the new image.
    m_storedReference = m_reference;
    database().UpdateClocksLastUpdated();
    Beenedited(false);
    Sonavel_FN::AddDirectoryHistory(64, added ? 61 : 62,
                                    added ? QStringLiteral("Clock Assignments Added")
                                          : QStringLiteral("Clock Assignments Edited"),
                                    m_reference + QStringLiteral(" - ") + m_description, 1);
    m_lastStop = SaveStop::None;
    return true;
}
