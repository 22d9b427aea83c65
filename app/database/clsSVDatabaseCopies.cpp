// Deleting and copying the scheduling templates: clocks, clock assignment grids, show rules sets
// and station rules sets. Stored values, the byte images included, are copied as they are; no
// record is decoded here.

#include "app/database/clsSVDatabase.h"

#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/Sonavel_FNHistory.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

using GeneralFunctions::ReportError;

namespace {

// Each history entry written in this file passes this as its first argument. The second argument
// tells the actions apart, for example 51 for a clock added and 53 for a clock deleted, and the
// last one is 1 for success and 0 for failure.
constexpr int32_t kApplicationCode = 64;

const QString kReference = QStringLiteral("Reference");
const QString kMain = QStringLiteral("Main");

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The new reference comes first: copying A to B gives "B (copied from A)". The copy methods write
// this as the text of their history entries, so the origin of a copy can be traced later.
QString copiedNote(const QString& source, const QString& dest)
{
    return dest + QStringLiteral(" (copied from ") + source + QLatin1Char(')');
}

// The pointer is restored before the box opens, since the box waits for the user. Callers close
// the recordsets they opened themselves before calling this, and return false straight after it.
void warn(ui::BusyPointer& busy, const QString& text)
{
    busy.Restore();
    ui::MsgBox(text, ui::vbExclamation);
}

// "Copy of " + the text, cut to the width of the field when the field is a text field, so that
// a copy of a record whose text fills its field can still be stored.
QString copyOf(const jet::Recordset& row, const QString& field, const QVariant& original)
{
    // The cut comes after the prefix is added, so the end of the original is what gets lost. With
    // a field width of 50, an original of 50 characters grows to 58 and loses its last 8. An empty
    // original gives the prefix alone.
    QString text = QStringLiteral("Copy of ") + original.toString();
    // The definition is taken from the recordset passed in. The callers pass the one being written
    // to, so the width that counts is that of the destination field.
    const jet::Field& definition = row.Fields().at(row.FieldIndex(field));
    if (definition.Type != jet::dbText)
        return text;
    return text.left(jet::EffectiveSize(definition));
}

// The delete methods use 0 to mean that nothing went wrong. An error caught with number 0 would
// therefore pass as success, so it is given a number other than 0 here.
int32_t errorNumberOf(const vbrt::VbError& e)
{
    return e.number() != 0 ? e.number() : vbrt::errInvalidProcedureCall;
}

// A row being added that did not reach the table is abandoned, so the shared cursor is left
// without a pending row.
void abandon(jet::Recordset& cursor)
{
    // This runs inside catch handlers, so a further VbError from the cancelling is swallowed.
    // Otherwise it would replace the failure that the handler is about to report or rethrow. The
    // edit mode is checked first because the failure may have come before a row was pending.
    try {
        if (cursor.GetEditMode() != jet::EditMode::None)
            cursor.CancelUpdate();
    } catch (const vbrt::VbError&) {
    }
}

// A cursor that is not set becomes an object-not-set error instead of a null dereference. The
// reference returned is to a cursor that belongs to the class and outlives the call: callers here
// move it and change its index, but do not close it.
jet::Recordset& shared(const jet::RecordsetPtr& cursor)
{
    if (!cursor)
        vbrt::Raise(vbrt::errObjectNotSet);
    return *cursor;
}

} // namespace

// A clock can span several rows with the same Reference, and they are deleted in one transaction.
// Errors caught during the deletion are reported and recorded here, and the caller gets false. A
// reference without rows skips the loop and counts as success.
bool clsSVDatabase::DeleteClock(const QString& ClockRef)
{
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Database& db = *SVDatabase;
    ui::BusyPointer busy;
    // Only the query uses the trimmed reference, so " A1 " removes the rows of "A1". The report
    // and the history entries show the reference as it was passed.
    jet::RecordsetPtr rows =
        db.OpenDynaset(QStringLiteral("Clocks"), QStringLiteral("WHERE Reference = ?"), {ClockRef.trimmed()});

    int32_t error = 0;
    QString description;
    try {
        // The transaction is declared inside the try block, so after an error it has already gone
        // out of scope, without a Commit, when the handler runs. Reporting and the history entry
        // thus happen outside it.
        jet::Transaction transaction(db);
        while (!rows->IsEOF()) {
            rows->Delete();
            rows->MoveNext();
        }
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        // The error is only noted here and dealt with after the recordset is closed, so a single
        // Close serves both outcomes and no report is shown while the rows are open.
        error = errorNumberOf(e);
        description = e.description();
    }
    rows->Close();
    if (error != 0) {
        busy.Restore();
        ReportError(QStringLiteral("removing part of the Clock ") + quoted(ClockRef), error, false);
        vbrt::Err().Clear();
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, 53, QStringLiteral("Clock Deleted"),
                                        ClockRef + QStringLiteral(" - ") + description, 0);
        return false;
    }
    // Reached only after the commit. A failed deletion has returned above, without this call.
    UpdateClocksLastUpdated();
    busy.Restore();
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, 53, QStringLiteral("Clock Deleted"), ClockRef, 1);
    return true;
}

// Works on a table handle of its own, so no shared cursor is moved. A grid is one row found by its
// reference, so there is a single Delete and no explicit transaction. A reference that is not
// found counts as success and is recorded like a deletion.
bool clsSVDatabase::DeleteClockAssignment(const QString& AssignRef)
{
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    ui::BusyPointer busy;
    jet::RecordsetPtr grids = SVDatabase->OpenTable(QStringLiteral("ClockAssignments"));
    grids->SetIndex(kMain);

    int32_t error = 0;
    QString description;
    try {
        grids->Seek(QStringLiteral("="), {AssignRef});
        if (!grids->NoMatch()) {
            grids->Delete();
            if (!grids->IsEOF())
                grids->MoveNext();
        }
    } catch (const vbrt::VbError& e) {
        error = errorNumberOf(e);
        description = e.description();
    }
    grids->Close();
    if (error != 0) {
        busy.Restore();
        ReportError(QStringLiteral("removing the Clock Assigment Grid ") + quoted(AssignRef), error, false);
        vbrt::Err().Clear();
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, 63, QStringLiteral("Clock Assignments Deleted"),
                                        AssignRef + QStringLiteral(" - ") + description, 0);
        return false;
    }
    UpdateClocksLastUpdated();
    busy.Restore();
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, 63, QStringLiteral("Clock Assignments Deleted"), AssignRef, 1);
    return true;
}

// An empty reference returns false without a message; a destination that exists or a source that
// is missing gives a warning and false. An error while the rows are stored is passed on to the
// caller after cleaning up, so callers must be ready for an exception as well as for false.
bool clsSVDatabase::CopyClock(const QString& SourceRef, const QString& DestRef)
{
    if (SourceRef.isEmpty() || DestRef.isEmpty())
        return false;
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Database& db = *SVDatabase;
    ui::BusyPointer busy;
    jet::Recordset& clocks = shared(tbClocks);
    clocks.SetIndex(kMain);
    // The Main index of this table is sought with two key values, the reference and 0, where the
    // other tables in this file need the reference alone.
    clocks.Seek(QStringLiteral("="), {DestRef, 0});
    if (!clocks.NoMatch()) {
        warn(busy, QStringLiteral("The Destination Clock already exists!"));
        return false;
    }
    // The source is read through a separate snapshot, so the shared cursor is free to add rows
    // while the loop walks the source. The order of the query is also the order in which the new
    // rows are added.
    jet::RecordsetPtr source =
        db.OpenSnapshot(QStringLiteral("SELECT * FROM Clocks WHERE Reference = ? ORDER BY EntryNumber"), {SourceRef});
    if (source->IsEOF()) {
        source->Close();
        warn(busy, QStringLiteral("The Source Clock could not be found!"));
        return false;
    }

    // The rows go in together: a failure part way leaves no part of the new clock.
    const QVector<jet::Field> fields = clocks.Fields();
    try {
        jet::Transaction transaction(db);
        for (; !source->IsEOF(); source->MoveNext()) {
            clocks.AddNew();
            clocks.SetValue(kReference, DestRef);
            for (const jet::Field& field : fields) {
                // The new reference was set just before the loop. Without this test the source's
                // own reference would overwrite it. The name is compared in lower case, so the
                // spelling of the column name does not matter.
                if (field.Name.toLower() != QLatin1String("reference"))
                    clocks.SetValue(field.Name, source->Value(field.Name));
            }
            // Only the row with EntryNumber 0 has its Notes marked as a copy. With entries 0, 1
            // and 2, the notes "Morning" in entry 0 become "Copy of Morning", while 1 and 2 keep
            // theirs. This must follow the field loop, which would put the plain notes back. The
            // isValid test is needed because an invalid QVariant also converts to 0.
            const QVariant entryNumber = source->Value(QStringLiteral("EntryNumber"));
            if (entryNumber.isValid() && entryNumber.toInt() == 0)
                clocks.SetValue(QStringLiteral("Notes"),
                                copyOf(clocks, QStringLiteral("Notes"), source->Value(QStringLiteral("Notes"))));
            clocks.Update();
        }
        transaction.Commit();
    } catch (...) {
        // The transaction has ended by now, but the shared cursor may still hold the pending row.
        // It is cleared and the snapshot closed before the original exception goes on unchanged.
        abandon(clocks);
        source->Close();
        throw;
    }
    source->Close();
    UpdateClocksLastUpdated();
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, 51, QStringLiteral("Clock Added"), copiedNote(SourceRef, DestRef),
                                    1);
    busy.Restore();
    return true;
}

// Unlike CopyClock, a VbError while storing is reported here and ends in false instead of being
// rethrown. One table handle serves to read the source, to check the destination and to add the
// new row.
bool clsSVDatabase::CopyClockAssignments(const QString& SourceRef, const QString& DestRef)
{
    if (SourceRef.isEmpty() || DestRef.isEmpty())
        return false;
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    ui::BusyPointer busy;
    jet::RecordsetPtr grids = SVDatabase->OpenTable(QStringLiteral("ClockAssignments"));
    grids->SetIndex(kMain);
    grids->Seek(QStringLiteral("="), {SourceRef});
    if (grids->NoMatch()) {
        grids->Close();
        warn(busy, QStringLiteral("The original Clock Assignment Grid ") + quoted(SourceRef) +
                       QStringLiteral(" could not be found!"));
        return false;
    }
    // The source's values are held in locals because the next Seek moves the same cursor away from
    // the source row.
    const QString description = grids->Value(QStringLiteral("Description")).toString();
    QStringList weeks;
    // The field names run from Assignments1 to Assignments8 while the list starts at 0, so week 1
    // is kept in weeks[0] and week 8 in weeks[7]. The loop that writes them back must cover the
    // same range.
    for (int week = 1; week <= 8; ++week)
        weeks << grids->Value(QStringLiteral("Assignments") + QString::number(week)).toString();

    grids->Seek(QStringLiteral("="), {DestRef});
    if (!grids->NoMatch()) {
        grids->Close();
        warn(busy, QStringLiteral("There is already an Assignment Grid called '") + DestRef + QStringLiteral("'!"));
        return false;
    }

    // Set only after Update has returned, so a failure in any step of adding the row leaves it
    // false. It decides both the history flag and the result.
    bool stored = false;
    try {
        grids->AddNew();
        grids->SetValue(kReference, DestRef);
        grids->SetValue(QStringLiteral("Description"), copyOf(*grids, QStringLiteral("Description"), description));
        for (int week = 1; week <= 8; ++week)
            grids->SetValue(QStringLiteral("Assignments") + QString::number(week), weeks[week - 1]);
        grids->Update();
        stored = true;
    } catch (const vbrt::VbError& e) {
        abandon(*grids);
        busy.Restore();
        ReportError(QStringLiteral("copying the Clock Assignments Grid ") + quoted(SourceRef) + QStringLiteral(" to ") +
                        quoted(DestRef),
                    errorNumberOf(e), false);
        vbrt::Err().Clear();
    }
    grids->Close();
    // From here on both outcomes take the same path: the update call and the history entry follow
    // a failed attempt too. The early exits above reach neither.
    UpdateClocksLastUpdated();
    Sonavel_FN::AddDirectoryHistory(kApplicationCode, 61, QStringLiteral("Clock Assignments Added"),
                                    copiedNote(SourceRef, DestRef), stored ? 1 : 0);
    busy.Restore();
    return stored;
}

bool clsSVDatabase::CopyShowRules(const QString& SourceRef, const QString& DestRef)
{
    return copyRuleSet(false, SourceRef, DestRef);
}

bool clsSVDatabase::CopyStationRules(const QString& SourceRef, const QString& DestRef)
{
    return copyRuleSet(true, SourceRef, DestRef);
}

// The flag selects the cursor, the word used in the warnings and the history action, 81 for
// station and 71 for show rules. A rule set is a single row, so one Update stores it whole. Errors
// while storing are rethrown after cleaning up.
bool clsSVDatabase::copyRuleSet(bool station, const QString& SourceRef, const QString& DestRef)
{
    if (SourceRef.isEmpty() || DestRef.isEmpty())
        return false;
    const QString kind = station ? QStringLiteral("Station") : QStringLiteral("Show");
    ui::BusyPointer busy;
    jet::Recordset& sets = shared(station ? tbStationRules : tbShowRules);
    sets.SetIndex(kMain);
    sets.Seek(QStringLiteral("="), {DestRef});
    if (!sets.NoMatch()) {
        warn(busy, QStringLiteral("The Destination ") + kind + QStringLiteral(" Rule Set already exists!"));
        return false;
    }
    // The clone has a position of its own, so the source row stays current while the shared cursor
    // holds the new row. Its index is set separately before the Seek.
    jet::RecordsetPtr source = sets.Clone();
    source->SetIndex(kMain);
    source->Seek(QStringLiteral("="), {SourceRef});
    if (source->NoMatch()) {
        source->Close();
        warn(busy, QStringLiteral("The Source ") + kind + QStringLiteral(" Rule Set could not be found!"));
        return false;
    }

    try {
        sets.AddNew();
        sets.SetValue(kReference, DestRef);
        for (const jet::Field& field : sets.Fields()) {
            if (field.Name.toLower() != QLatin1String("reference"))
                sets.SetValue(field.Name, source->Value(field.Name));
        }
        // The loop has just copied the description as it stands; this replaces it with the marked
        // one, so it has to come after the loop.
        sets.SetValue(QStringLiteral("Description"),
                      copyOf(sets, QStringLiteral("Description"), source->Value(QStringLiteral("Description"))));
        sets.Update();
    } catch (...) {
        abandon(sets);
        source->Close();
        throw;
    }
    source->Close();
    UpdateClocksLastUpdated();
    if (station)
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, 81, QStringLiteral("Station Rules Added"),
                                        copiedNote(SourceRef, DestRef), 1);
    else
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, 71, QStringLiteral("Show Rules Added"),
                                        copiedNote(SourceRef, DestRef), 1);
    busy.Restore();
    return true;
}

clsSVDatabase::RuleSetDeletion clsSVDatabase::DeleteShowRules(const QString& RulesRef, const QString& FailureStep)
{
    return deleteRuleSet(false, RulesRef, FailureStep);
}

clsSVDatabase::RuleSetDeletion clsSVDatabase::DeleteStationRules(const QString& RulesRef, const QString& FailureStep)
{
    return deleteRuleSet(true, RulesRef, FailureStep);
}

// FailureStep is the caller's wording of what was being done, used as the context of the error
// report. Not finding the set has a result of its own, so the caller can tell it from a failed
// deletion. That case shows no message and writes no history entry.
clsSVDatabase::RuleSetDeletion clsSVDatabase::deleteRuleSet(bool station, const QString& RulesRef,
                                                            const QString& FailureStep)
{
    if (!SVDatabase)
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::Database& db = *SVDatabase;
    ui::BusyPointer busy;
    jet::Recordset& sets = shared(station ? tbStationRules : tbShowRules);
    sets.SetIndex(kMain);
    sets.Seek(QStringLiteral("="), {RulesRef});
    if (sets.NoMatch()) {
        UpdateClocksLastUpdated();
        return RuleSetDeletion::NotFound;
    }

    int32_t error = 0;
    QString description;
    try {
        jet::Transaction transaction(db);
        sets.Delete();
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        error = errorNumberOf(e);
        description = e.description();
    }
    // The shared cursor stays in use after this call, so it is moved off the deleted row. An error
    // in moving is ignored on purpose: the deletion is already committed, and the result must
    // remain Deleted.
    try {
        if (error == 0 && !sets.IsEOF())
            sets.MoveNext();
    } catch (const vbrt::VbError&) {
    }
    const int32_t action = station ? 83 : 73;
    const QString actionText = station ? QStringLiteral("Station Rules Deleted") : QStringLiteral("Show Rules Deleted");
    if (error != 0) {
        busy.Restore();
        ReportError(FailureStep, error, false);
        vbrt::Err().Clear();
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, action, actionText,
                                        RulesRef + QStringLiteral(" - ") + description, 0);
    } else {
        Sonavel_FN::AddDirectoryHistory(kApplicationCode, action, actionText, RulesRef, 1);
    }
    UpdateClocksLastUpdated();
    busy.Restore();
    return error == 0 ? RuleSetDeletion::Deleted : RuleSetDeletion::Failed;
}
