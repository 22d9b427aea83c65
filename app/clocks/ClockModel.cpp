// One clock of the clock editor: loading, checking, saving, deleting and clearing positions.

#include "app/clocks/ClockModel.h"

#include "app/clocks/ClockEntryFields.h"
#include "app/common/GeneralFunctionsErrors.h"
#include "app/common/GeneralFunctionsText.h"
#include "app/common/ProgramState.h"
#include "app/common/Sonavel_FNHistory.h"
#include "app/database/clsSVDatabase.h"
#include "platform/jet/ChangedSinceRead.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/vbrt/Err.h"

#include <algorithm>

namespace {

const QString kClocks = QStringLiteral("Clocks");
const QString kMain = QStringLiteral("Main");
const QString kReference = QStringLiteral("Reference");
const QString kEntryNumber = QStringLiteral("EntryNumber");
const QString kType = QStringLiteral("Type");
const QString kEntryInformation = QStringLiteral("EntryInformation");
const QString kNotes = QStringLiteral("Notes");

// Shows the wait pointer while it lives.
class WaitPointer {
public:
    // The destructor restores the default pointer however the scope is left, including by an early
    // return or an exception.
    WaitPointer() { ui::SetMousePointer(ui::vbHourglass); }
    ~WaitPointer() { ui::SetMousePointer(ui::vbDefault); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

QString longCaption(int32_t kind)
{
    if (kind < 0 || kind > kLastEntryType)
        return QString();
    return State().EntryTypeNames[static_cast<size_t>(kind)].LongCaption;
}

// Null and text that is no number both give the fallback, so a header row without a usable Type
// does not stop a clock from loading.
int32_t wholeOr(const QVariant& value, int32_t fallback)
{
    bool ok = false;
    const int32_t number = value.toInt(&ok);
    return value.isValid() && ok ? number : fallback;
}

// Clears the error state after reporting, so callers only need to return their own failure value.
void reportFailure(const QString& context, const vbrt::VbError& error)
{
    GeneralFunctions::ReportError(context, error.number(), false);
    vbrt::Err().Clear();
}

} // namespace

ClockModel::ClockModel(clsSVDatabase* database) : m_database(database)
{
    // Entries are indexed by position, starting at 1, so slot 0 goes unused; in the table, entry
    // number 0 is the clock's header row.
    m_entries.fill(ClockEntries::EmptyEntry());
}

clsSVDatabase& ClockModel::database() const
{
    return OpenDatabaseOf(m_database);
}

void ClockModel::SetReference(const QString& reference)
{
    m_reference = reference;
    Beenedited(true);
}

void ClockModel::SetTitle(const QString& title)
{
    m_title = title;
    Beenedited(true);
}

void ClockModel::SetPlayoutMode(int listPosition)
{
    // The position is held within the list of modes, so -1, as from a list with nothing selected,
    // becomes 0.
    m_playoutMode =
        GeneralFunctions::ClampLong(listPosition, 0, static_cast<int32_t>(ClockHeader::PlayoutModes().size()) - 1);
    Beenedited(true);
}

void ClockModel::SetRunToTime(bool on)
{
    m_runToTime = on;
    Beenedited(true);
}

const ClockEntry& ClockModel::Entry(int position) const
{
    // Positions are 1-based, so 0 is rejected as well, with an error the caller has to catch.
    if (position < 1 || position > kPositions)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    return m_entries[static_cast<size_t>(position)];
}

void ClockModel::SetEntry(int position, const ClockEntry& entry)
{
    if (position < 1 || position > kPositions)
        vbrt::Raise(vbrt::errSubscriptOutOfRange);
    m_entries[static_cast<size_t>(position)] = entry;
    Beenedited(true);
}

void ClockModel::Beenedited(bool edited)
{
    // The flag is set before the callback, which runs on every call and not just when the value
    // changes. Setting a field to the value it already has therefore still marks the clock as
    // edited.
    m_edited = edited;
    if (EditedChanged)
        EditedChanged(edited);
}

ClockModel::StoredClock ClockModel::ReadClock(clsSVDatabase& database, const QString& reference)
{
    StoredClock clock;
    // Only non-empty positions have rows, so everything starts empty and the rows found fill in
    // their own places. A reference with no rows returns an empty clock with HasHeader as it was
    // initialised, not an error.
    clock.Entries.fill(ClockEntries::EmptyEntry());
    if (!database.SVDatabase || !database.SVDatabase->IsOpen())
        vbrt::Raise(vbrt::errObjectNotSet);
    jet::RecordsetPtr rows = database.SVDatabase->OpenSnapshot(
        QStringLiteral("SELECT * FROM Clocks WHERE Reference = ? ORDER BY EntryNumber"), {reference.trimmed()});
    const int image = rows->FieldIndex(kEntryInformation);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QVariant number = rows->Value(kEntryNumber);
        // A null number would convert to 0 and be mistaken for the header row.
        if (!number.isValid())
            continue;
        const int32_t position = number.toInt();
        // The header row reuses the entry columns: Notes holds the clock's title and Type the
        // coded playout mode and run-to-time setting.
        if (position == 0) {
            clock.HasHeader = true;
            clock.Title = rows->Value(kNotes).toString();
            clock.Type = wholeOr(rows->Value(kType), 0);
        } else if (position >= 1 && position <= kPositions) {
            // The kind comes from the image; the row's Type column is only a copy.
            clock.Entries[static_cast<size_t>(position)] =
                rows->FieldSize(image) == 0 ? ClockEntries::EmptyEntry() : clsSVDatabase::ReadClockEntry(*rows);
        }
    }
    rows->Close();
    return clock;
}

bool ClockModel::LoadClock(const QString& reference)
{
    WaitPointer wait;
    StoredClock clock;
    clock.Entries.fill(ClockEntries::EmptyEntry());
    const QString key = reference.trimmed();
    // A blank reference skips the database and loads an empty clock, which is how DeleteClock
    // resets the editor.
    if (!key.isEmpty()) {
        try {
            clock = ReadClock(database(), key);
        } catch (const vbrt::VbError& e) {
            // No member has been changed yet, so after a failed read the model still holds the
            // clock it had before.
            reportFailure(QStringLiteral("loading the Clock ") + key, e);
            return false;
        }
    }

    m_title = clock.Title;
    m_playoutMode = ClockHeader::PlayoutListPosition(clock.Type);
    m_runToTime = ClockHeader::RunToTime(clock.Type);
    m_entries = clock.Entries;
    m_reference = reference;
    // Two forms are kept: the reference as given, for editing, and the trimmed key the clock was
    // read under, which SaveClock uses to tell a re-save from a save under another name.
    m_storedReference = key;
    // This copy is what SaveClock compares with the database to notice that the stored clock has
    // changed since.
    m_asRead = clock;
    // Comes last because it runs the callback, which may then read the newly loaded values.
    Beenedited(false);
    return true;
}

bool ClockModel::checkAutoFillBlocks(bool& asksYear) const
{
    using namespace ClockEntries;
    const QString start = longCaption(etAutoFillStart);
    const QString end = longCaption(etAutoFillEnd);
    // True while a start has no end yet. A start at 3 and an end at 5 leave it false and pass; an
    // end at 2 with nothing open stops the check, as does a start still open after the last
    // position.
    bool open = false;
    asksYear = false;
    for (int position = 1; position <= kPositions; ++position) {
        const ClockEntry& entry = m_entries[static_cast<size_t>(position)];
        const int32_t kind = EntryType(entry);
        if (kind == etAutoFillStart) {
            open = true;
        } else if (kind == etAutoFillEnd) {
            if (!open) {
                ui::MsgBox(QStringLiteral("You cannot have a ") + end + QStringLiteral(" without a preceding ") +
                               start + QStringLiteral("!"),
                           ui::vbExclamation);
                return false;
            }
            open = false;
        } else if (kind == etSong && Year(entry) == yearAsk) {
            // Noted during the same pass because SaveClock writes it into the header's Type. On a
            // false return the scan may have stopped early, so the value is not meaningful then.
            asksYear = true;
        }
    }
    if (open) {
        ui::MsgBox(QStringLiteral("You cannot have a ") + start + QStringLiteral(" without a preceding ") + end +
                       QStringLiteral("!"),
                   ui::vbExclamation);
        return false;
    }
    return true;
}

bool ClockModel::SaveClock()
{
    // Checks and questions come before any writing, and each way out records its reason in
    // m_lastStop so that the caller can tell them apart.
    const QString key = m_reference.trimmed();
    if (key.isEmpty()) {
        ui::MsgBox(QStringLiteral("You must enter a Reference name for this Clock"), ui::vbOKOnly | ui::vbInformation);
        m_lastStop = SaveStop::NoReference;
        return false;
    }
    if (m_runToTime && m_playoutMode != ClockHeader::modeAutoMation) {
        const int answer = ui::MsgBox(
            QStringLiteral("Warning - You have chosen to run to time, but the playout mode is not set to Automation.") +
                QChar(10) + QStringLiteral("Do you want to continue?"),
            ui::vbYesNo | ui::vbQuestion);
        if (answer != ui::vbYes) {
            m_lastStop = SaveStop::RunToTimeDeclined;
            return false;
        }
    }
    bool asksYear = false;
    if (!checkAutoFillBlocks(asksYear)) {
        m_lastStop = SaveStop::AutoFillBlocks;
        return false;
    }

    // The comparison ignores case, so changing "Morning" to "MORNING" is still the same clock and
    // asks nothing. A new clock has an empty stored reference, so its key always differs and is
    // looked up.
    if (QString::compare(key, m_storedReference, Qt::CaseInsensitive) != 0) {
        // Another stored clock under this reference is replaced only when the user says so.
        int32_t stored = 0;
        try {
            jet::RecordsetPtr rows = database().SVDatabase->OpenSnapshot(
                QStringLiteral("SELECT COUNT(*) FROM Clocks WHERE Reference = ?"), {key});
            stored = rows->IsEOF() ? 0 : rows->Value(0).toInt();
            rows->Close();
        } catch (const vbrt::VbError& e) {
            reportFailure(QStringLiteral("saving the Clock ") + key, e);
            m_lastStop = SaveStop::DatabaseFailure;
            return false;
        }
        // The second button is the default, so pressing Enter without reading keeps the stored
        // clock.
        if (stored > 0 && ui::MsgBox(QStringLiteral("A Clock with the Reference ") + key +
                                         QStringLiteral(" already exists. Do you want to replace it with this Clock?"),
                                     ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes) {
            m_lastStop = SaveStop::ReplaceDeclined;
            return false;
        }
    }

    bool added = false;
    try {
        WaitPointer wait;
        clsSVDatabase& db = database();
        // Opened before the comparison below, so that the check and the writes belong to one
        // transaction.
        jet::Transaction transaction(*db.SVDatabase);
        // The clock this editor read is written over only as it was read.
        if (!key.isEmpty() && QString::compare(key, m_storedReference, Qt::CaseInsensitive) == 0 &&
            !(ReadClock(db, key) == m_asRead)) {
            // Rolled back before the message is shown, so the transaction does not stay open while
            // the user reads it.
            transaction.Rollback();
            ui::MsgBox(jet::ChangedSinceReadText(QStringLiteral("clock")), ui::vbOKOnly | ui::vbExclamation);
            m_lastStop = SaveStop::ChangedByOther;
            return false;
        }
        jet::RecordsetPtr rows = db.SVDatabase->OpenTable(kClocks);
        rows->SetIndex(kMain);

        // Seek takes its values in the order of the index fields, reference and then entry number;
        // {key, 0} is the header row.
        rows->Seek(QStringLiteral("="), {key, 0});
        // Whether the header was missing also decides, further down, if the history says added or
        // edited.
        added = rows->NoMatch();
        if (added)
            rows->AddNew();
        else
            rows->Edit();
        rows->SetValue(kReference, key);
        rows->SetValue(kEntryNumber, 0);
        rows->SetValue(kNotes, m_title.trimmed());
        rows->SetValue(kType, ClockHeader::EncodeType(m_playoutMode, m_runToTime, asksYear));
        rows->Update();

        for (int position = 1; position <= kPositions; ++position) {
            const ClockEntry& entry = m_entries[static_cast<size_t>(position)];
            const int32_t kind = ClockEntries::EntryType(entry);
            // Each position is brought in line with its row: filled and found is edited, filled
            // and missing is added, empty and found is deleted, empty and missing is left.
            // Replacing another clock therefore also removes that clock's rows at positions empty
            // here.
            rows->Seek(QStringLiteral("="), {key, position});
            const bool found = !rows->NoMatch();
            if (kind == ClockEntries::etEmpty) {
                if (found)
                    rows->Delete();
                continue;
            }
            if (found)
                rows->Edit();
            else
                rows->AddNew();
            rows->SetValue(kReference, key);
            rows->SetValue(kEntryNumber, position);
            // A copy of the kind held in the entry image; ReadClock takes the kind from the image,
            // so the two must be written together.
            rows->SetValue(kType, kind);
            clsSVDatabase::WriteClockEntry(*rows, entry);
            rows->SetValue(kNotes, QStringLiteral(""));
            rows->Update();
        }
        rows->Close();
        transaction.Commit();
    } catch (const vbrt::VbError& e) {
        // The transaction has rolled back: the stored clock is as it was.
        reportFailure(QStringLiteral("saving the Clock ") + key, e);
        m_lastStop = SaveStop::DatabaseFailure;
        return false;
    }

    // The time stamp and history follow the commit, so a save that was rolled back announces
    // nothing.
    database().UpdateClocksLastUpdated();
    Sonavel_FN::AddDirectoryHistory(64, added ? 51 : 52,
                                    added ? QStringLiteral("Clock Added") : QStringLiteral("Clock Edited"),
                                    m_reference + QStringLiteral(" - ") + m_title, 1);
    // From here on the clock counts as stored under this key. Rows under a previous reference are
    // not touched, so saving under a new name makes a copy.
    m_storedReference = key;
    // Read back so that the next save compares with what the database really holds, such as the
    // trimmed title. An error here is ignored because the clock is already committed.
    vbrt::IgnoringErrors([&] { m_asRead = ReadClock(database(), key); });
    m_lastStop = SaveStop::None;
    Beenedited(false);
    return true;
}

bool ClockModel::DeleteClock()
{
    m_reference = m_reference.trimmed();
    if (m_reference.isEmpty())
        return false;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this Clock?"),
                   ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) != ui::vbYes)
        return false;

    try {
        // The database's delete stamps Clocks.LastUpdated and writes the history entry, which
        // the playout adapters read to learn of the deletion; it reports its own failures.
        if (!database().DeleteClock(m_reference))
            return false;
    } catch (const vbrt::VbError& e) {
        reportFailure(QStringLiteral("deleting the Clock ") + m_reference, e);
        return false;
    }
    // Loading a blank reference empties the title, settings and positions and marks the model as
    // unedited.
    LoadClock(QString());
    return true;
}

void ClockModel::ClearEntries(int currentPosition, int otherEnd)
{
    // An invalid current position clears nothing, whereas the other end is pulled into range. The
    // two may come in either order: current 5 with other end 0 becomes 1 to 5, both included.
    if (currentPosition < 1 || currentPosition > kPositions)
        return;
    const int last = GeneralFunctions::ClampLong(otherEnd, 1, kPositions);
    const int from = std::min(currentPosition, last);
    const int to = std::max(currentPosition, last);
    for (int position = from; position <= to; ++position)
        m_entries[static_cast<size_t>(position)] = ClockEntries::EmptyEntry();
    // Only memory has changed; the stored rows are deleted when SaveClock next finds these
    // positions empty.
    Beenedited(true);
}
