/*
 * Copies chosen tables from one open database into another, row by row, carrying numeric
 * references over by name or GUID because each database numbers its rows itself. CopyKindTable
 * describes a table and copyRows reads the source into memory, then writes each item through
 * item(), which wraps it in a savepoint inside a larger group transaction. Titles, artists and
 * collections must be copied before the songs or links that refer to them, or the new names are
 * not found. Finish must come last: it fills in the collections' members and commits the final
 * group. After stop() nothing more is written.
 */
#include "app/admin/DatabaseCopy.h"

#include "app/common/DatabaseTypes.h"
#include "app/common/ProgramState.h"
#include "app/database/DAO_DatabaseFunctions.h"
#include "app/database/DAO_DatabaseFunctionsSettings.h"
#include "app/database/clsSVDatabase.h"
#include "app/database/clsSVDatabaseImport.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/Recordset.h"
#include "platform/vbrt/Err.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>

namespace DatabaseCopy {

namespace {

// The index used for walking through tables. Its order matters in two places: the last row on it
// supplies the highest running number in readPass, and copyRows needs the rows of one clock to lie
// next to each other on it.
const QString kMain = QStringLiteral("Main");

// Compares device and inode, so two spellings of a path or a symbolic link to the same file count
// as one. When either file cannot be examined, the absolute paths are compared as text instead.
bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Gives "text (3022)" for a described error and "error 3022" for one without a description, so the
// number is in the message either way.
QString failureText(int32_t number, const QString& description)
{
    return description.isEmpty() ? QStringLiteral("error %1").arg(number)
                                 : QStringLiteral("%1 (%2)").arg(description).arg(number);
}

// A seek works on the current index, so the index is chosen here before the caller walks or seeks.
// Errors from opening or from a missing index go on to the caller.
jet::RecordsetPtr openOn(jet::Database& db, const QString& table, const QString& index)
{
    jet::RecordsetPtr rs = db.OpenTable(table);
    rs->SetIndex(index);
    return rs;
}

// Names are matched regardless of case, so "Intro" and "INTRO" share one key. Both the filling of
// a lookup and the search in it must go through this function. A null name becomes the empty key.
QString nameKey(const QVariant& v)
{
    return v.toString().toCaseFolded();
}

// number -> name of a lookup table of the source; name -> number (and category) of the target.
QHash<int64_t, QString> namesByNumber(jet::Database& db, const QString& table, const QString& number,
                                      const QString& name)
{
    QHash<int64_t, QString> names;
    jet::RecordsetPtr rs = openOn(db, table, kMain);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        names.insert(rs->Value(number).toLongLong(), rs->Value(name).toString());
    rs->Close();
    return names;
}

// The default number 0 doubles as "no such row": looking up a name that the target lacks yields a
// default Named, and so a reference of 0.
struct Named {
    int64_t Number = 0;
    QVariant Category;
};
QHash<QString, Named> numbersByName(jet::Database& db, const QString& table, const QString& number, const QString& name,
                                    bool withCategory)
{
    QHash<QString, Named> numbers;
    jet::RecordsetPtr rs = openOn(db, table, kMain);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        const QString key = nameKey(rs->Value(name));
        // When several target rows share a name, the first one in index order is kept and later
        // ones are ignored.
        if (!numbers.contains(key))
            numbers.insert(key, {rs->Value(number).toLongLong(),
                                 withCategory ? rs->Value(QStringLiteral("Category")) : QVariant()});
    }
    rs->Close();
    return numbers;
}

} // namespace

// The third value ties a node to its parent by the parent's key. The "Other Information" heading
// has an empty key because it stands for no table, so its children name it by its text instead.
std::vector<KindNode> KindNodes(bool onlyHardDiskItems)
{
    std::vector<KindNode> nodes = {
        {"SONGS", "Song Cards (Adds/Updates)", "", false},
        {"Albums", "Album Names (Overwrites existing)", "SONGS", false},
        {"SongCategories", "Category Names (Overwrites existing)", "SONGS", false},
        {"SongTypes", "Type Names (Overwrites existing)", "SONGS", false},
        {"SongTitles", "Song Titles (Adds/Updates)", "SONGS", false},
        {"Artists", "Artist Names (Adds/Updates)", "SONGS", false},
        {"SongCollections", "Song Collections (Adds/Updates)", "SONGS", false},
        {"LINKS", "Link Cards (Adds/Updates)", "", false},
        {"LinkCategories", "Category Names (Overwrites existing)", "LINKS", false},
        {"LinkTypes", "Type Names (Overwrites existing)", "LINKS", false},
        {"LinkCollections", "Link Collections (Adds/Updates)", "LINKS", false},
        {"Clocks", "Clocks (Adds/Updates)", "", false},
        {"ShowRules", "Show Rules (Adds/Updates)", "Clocks", false},
        {"StationRules", "Station Rules (Adds/Updates)", "Clocks", false},
        {"CLOCKASSIGNMENTS", "Clock Assignments (Adds/Updates)", "", false},
        {"", "Other Information", "", false},
        {"Gender", "Genders (Overwrites existing)", "Other Information", false},
        {"Hardware", "Hardware (Overwrites existing)", "Other Information", false},
        {"Media", "Media (Overwrites existing)", "Other Information", false},
        {"Styles", "Styles (Overwrites existing)", "Other Information", false},
        {"Characteristics", "Characteristics (Overwrites existing)", "Other Information", true},
    };
    if (onlyHardDiskItems)
        std::erase_if(nodes, [](const KindNode& n) { return n.Key == "Albums" || n.Key == "Media"; });
    return nodes;
}

// Cuts the text at the first bracket: "Song Cards (Adds/Updates)" gives "Song Cards". A text
// without a bracket is only trimmed.
QString KindName(const QString& text)
{
    const qsizetype bracket = text.indexOf(QLatin1Char('('));
    return (bracket < 0 ? text : text.left(bracket)).trimmed();
}

// Looks only in the open database's own folder and leaves that database out, since source and
// target must differ. The result is sorted by file name.
std::vector<TargetDatabase> OfferedTargets(const QString& openPath)
{
    std::vector<TargetDatabase> targets;
    const QFileInfo open(openPath);
    const QDir folder = open.absoluteDir();
    const QStringList files = folder.entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QString path = folder.filePath(file);
        if (sameFile(path, openPath))
            continue;
        DAO_DatabaseFunctions::DatabaseInformation info;
        int16_t result = -1;
        try {
            result = DAO_DatabaseFunctions::GetDatabaseInformation(path, info, false);
        } catch (const vbrt::VbError&) {
            // A file that cannot be examined is passed over like one of the wrong type, so one
            // damaged database does not keep the others from being offered.
            result = -1;
        }
        vbrt::Err().Clear();
        if (result != 0 || info.DBType != edbtSonavelv3)
            continue;
        targets.push_back({path, info.Description});
    }
    return targets;
}

// ---- One target ----

struct TargetCopy::Table {
    QString Name;
    QStringList Match; // the match fields
    QString Index;     // the target's index for the match
    QString Number;    // the running number, or empty
    QString Display;   // the field that names a row, or empty (albums: media and number)
    bool Songs = false;
    bool Links = false;
    bool Clocks = false;
};

// What one table's copy reads before it writes: the source's rows, the target's table and the
// lookups that carry titles, artists and collections over by name.
struct TargetCopy::Pass {
    QStringList fields;
    std::vector<QVector<QVariant>> rows;
    jet::RecordsetPtr target;
    QHash<int64_t, QString> titles, artists, collections;
    QHash<QString, Named> targetTitles, targetArtists, targetCollections;
    // Field names that an existing target row keeps instead of taking the source's value. They are
    // stored in lower case because writeRow looks them up that way.
    QStringList kept;
    // The running number for the next added row. It stays 1 when the target table is empty.
    int64_t nextNumber = 1;

    // A row's value of a field of the source, found by name as it is spelt, else in any case.
    QVariant at(const QVector<QVariant>& row, const QString& name) const
    {
        const qsizetype i = fields.indexOf(name, 0);
        if (i >= 0)
            return row.at(i);
        for (qsizetype j = 0; j < fields.size(); ++j)
            if (fields.at(j).compare(name, Qt::CaseInsensitive) == 0)
                return row.at(j);
        // A field the source does not have reads as an invalid value, which turns into 0 or an
        // empty text further on, so callers need no separate check for older tables.
        return QVariant();
    }
    // What names a row in texts (albums: media and number).
    QString displayOf(const Table& t, const QVector<QVariant>& row) const
    {
        if (t.Display.isEmpty())
            return at(row, QStringLiteral("Media")).toString() + QStringLiteral(" / ") +
                   at(row, QStringLiteral("ItemNumber")).toString();
        return at(row, t.Display).toString();
    }
};

TargetCopy::TargetCopy(clsSVDatabase& source, clsSVDatabase& target) : m_source(source), m_target(target)
{
}

// A group still open here was never committed, and releasing it rolls it back. Errors are
// swallowed because an exception must not leave a destructor.
TargetCopy::~TargetCopy()
{
    if (m_group)
        vbrt::IgnoringErrors([&] { m_group.reset(); });
}

// Reports failure through m_outcome.Stopped and not by a return value, so the caller has to look
// there before it writes.
void TargetCopy::beginGroup()
{
    try {
        m_group = std::make_unique<jet::Transaction>(*m_target.SVDatabase);
        m_inGroup = 0;
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        stop(QStringLiteral("starting to write"), e.number(), e.description());
    }
}

// With no group open there is nothing to store, and the result only tells whether the copy is
// still running. Otherwise the pending count and the last item's name move to the stored side
// after the commit has succeeded, so the outcome never counts rows that a failed commit lost.
bool TargetCopy::commitGroup()
{
    if (!m_group)
        return !m_outcome.Stopped;
    try {
        m_group->Commit();
        m_group.reset();
        m_outcome.Copied += m_pending;
        m_pending = 0;
        if (!m_lastInGroup.isEmpty())
            m_lastStored = m_lastInGroup;
        return true;
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        stop(QStringLiteral("storing what was copied"), e.number(), e.description());
        return false;
    }
}

// Rolls back the open group and drops its pending count before composing the message. The message
// names m_lastStored, the last item of the last committed group, so the user learns exactly where
// the stored part ends. With no group committed yet it says that nothing is stored.
void TargetCopy::stop(const QString& during, int32_t number, const QString& description)
{
    if (m_group) {
        vbrt::IgnoringErrors([&] { m_group.reset(); });
        m_pending = 0;
    }
    m_outcome.Stopped = true;
    m_outcome.StoppedText = QStringLiteral("The copy stopped while ") + during + QStringLiteral(": ") +
                            failureText(number, description) + QStringLiteral(".\n") +
                            (m_lastStored.isEmpty() ? QStringLiteral("Nothing of this database's copy is stored.")
                                                    : QStringLiteral("Everything up to and including ") + m_lastStored +
                                                          QStringLiteral(" is stored; what follows is not."));
}

// Writes one item so that it is stored whole or not at all. False means the copy has stopped. A
// refused item still returns true, with m_refused set and a line added to the problems, so the
// caller goes on with the next item.
bool TargetCopy::item(const QString& where, const std::function<void()>& write)
{
    if (m_outcome.Stopped)
        return false;
    if (!m_group) {
        beginGroup();
        if (m_outcome.Stopped)
            return false;
    }
    jet::Database& db = *m_target.SVDatabase;
    // The level is taken with the group open and the savepoint not yet begun. With the group at
    // level 1 the savepoint runs at 2, and a level still at 2 in the handler shows that its
    // rollback failed.
    const int level = db.TransactionLevel();
    m_refused = false;
    try {
        jet::Transaction savepoint(db);
        write();
        savepoint.Commit();
    } catch (const vbrt::VbError& e) {
        // The item's savepoint is rolled back on the way here; when that failed, the level is
        // still above the group's and the rollback's error is the pending one.
        const bool undone = db.TransactionLevel() <= level;
        // The pending error must be read before Clear() wipes it, since it describes the failed
        // rollback and e describes the write that failed first.
        const int32_t undoNumber = vbrt::Err().Number;
        const QString undoDescription = vbrt::Err().Description;
        vbrt::Err().Clear();
        // Only failures that concern a single row are skipped. Anything else would probably hit
        // the following rows too, so it ends the copy.
        if (!ImportRun::IsRowFailure(e.number())) {
            stop(where, e.number(), e.description());
            return false;
        }
        // If the savepoint could not be undone, half an item may sit in the group. Going on would
        // commit it, so the whole group is given up.
        if (!undone) {
            stop(where, undoNumber, undoDescription);
            return false;
        }
        m_outcome.Problems.Add(where + QStringLiteral(": not copied; the database refused it (") +
                               failureText(e.number(), e.description()) + QStringLiteral(")"));
        m_refused = true;
        return true;
    }
    ++m_pending;
    m_lastInGroup = where;
    // Committing after every kGroupSize items limits how much a later failure can undo. The next
    // item opens a new group, which starts the count at 0 again.
    if (++m_inGroup >= kGroupSize)
        return commitGroup();
    return true;
}

// Maps a kind's key to its table, match fields and index, then copies it. The order of the match
// fields has to agree with the index's fields, as their values are passed to the seek in that
// order. A key without a branch of its own is matched by ItemNumber on the main index.
bool TargetCopy::CopyKindTable(const QString& key, const QString& kindName)
{
    if (m_outcome.Stopped)
        return false;
    if (State().SchedulingRunActive) {
        stop(QStringLiteral("copying '") + kindName + QStringLiteral("'"), 0,
             QStringLiteral("You must wait until the current action has finished"));
        return false;
    }
    const QString k = key.toLower();
    Table t;
    t.Name = key;
    t.Index = kMain;
    if (k == "songs" || k == "links") {
        t.Name = k == "songs" ? QStringLiteral("Songs") : QStringLiteral("Links");
        // Cards are recognised by GUID because the same card can have different item numbers in
        // the two databases. The target's number is therefore left alone, or a new one is given to
        // an added card.
        t.Match = {QStringLiteral("GUID")};
        t.Index = QStringLiteral("GUID");
        t.Number = QStringLiteral("ItemNumber");
        t.Display = QStringLiteral("GUID");
        t.Songs = k == "songs";
        t.Links = k == "links";
    } else if (k == "songtitles") {
        t.Match = {QStringLiteral("ItemTitle")};
        t.Index = QStringLiteral("ItemTitle");
        t.Number = QStringLiteral("TitleNumber");
        t.Display = QStringLiteral("ItemTitle");
    } else if (k == "artists") {
        t.Match = {QStringLiteral("ArtistName")};
        t.Index = QStringLiteral("ArtistName");
        t.Number = QStringLiteral("ArtistNumber");
        t.Display = QStringLiteral("ArtistName");
    } else if (k == "songcollections" || k == "linkcollections") {
        t.Match = {QStringLiteral("CollectionName")};
        t.Index = QStringLiteral("CollectionName");
        t.Number = QStringLiteral("CollectionNumber");
        t.Display = QStringLiteral("CollectionName");
    } else if (k == "albums") {
        t.Match = {QStringLiteral("Media"), QStringLiteral("ItemNumber")};
    } else if (k == "clocks") {
        t.Match = {QStringLiteral("Reference"), QStringLiteral("EntryNumber")};
        t.Display = QStringLiteral("Reference");
        t.Clocks = true;
    } else if (k == "clockassignments" || k == "showrules" || k == "stationrules") {
        t.Match = {QStringLiteral("Reference")};
        t.Display = QStringLiteral("Reference");
    } else {
        t.Match = {QStringLiteral("ItemNumber")};
        t.Display = QStringLiteral("ItemNumber");
    }
    const bool ok = copyRows(t, kindName);
    // Members hold item numbers of the source, which cannot be translated until the songs or links
    // are in the target. The table is noted here and Finish does the translation.
    if (ok && (k == "songcollections" || k == "linkcollections"))
        m_copiedCollections << t.Name;
    return ok && !m_outcome.Stopped;
}

// Reads everything one table's copy needs before the first write. The source rows are held in
// memory and their recordset closed, while the target's recordset stays open in the pass for all
// the writes.
void TargetCopy::readPass(const Table& t, Pass& pass)
{
    jet::Database& src = *m_source.SVDatabase;
    jet::Database& dst = *m_target.SVDatabase;
    jet::RecordsetPtr source = openOn(src, t.Name, kMain);
    for (const jet::Field& f : source->Fields())
        pass.fields << f.Name;
    for (source->MoveFirst(); !source->IsEOF(); source->MoveNext()) {
        QVector<QVariant> values;
        values.reserve(pass.fields.size());
        for (int i = 0; i < pass.fields.size(); ++i)
            values << source->Value(i);
        pass.rows.push_back(std::move(values));
    }
    source->Close();

    pass.target = openOn(dst, t.Name, kMain);
    if (!t.Number.isEmpty()) {
        // The last row on the main index gives the highest number: if it is 57, the first added
        // row gets 58. This has to happen before the index is switched to the match index, whose
        // last row is the last by name or GUID.
        pass.target->MoveLast();
        if (pass.target->HasCurrent())
            pass.nextNumber = pass.target->Value(t.Number).toLongLong() + 1;
    }
    pass.target->SetIndex(t.Index);

    if (t.Songs || t.Links) {
        const QString collectionTable = t.Songs ? QStringLiteral("SongCollections") : QStringLiteral("LinkCollections");
        pass.collections =
            namesByNumber(src, collectionTable, QStringLiteral("CollectionNumber"), QStringLiteral("CollectionName"));
        pass.targetCollections = numbersByName(dst, collectionTable, QStringLiteral("CollectionNumber"),
                                               QStringLiteral("CollectionName"), true);
        // When a reset option is off, rows already in the target keep these fields. The collection
        // goes with the category because a collection belongs to one category.
        if (!m_source.ToolsDBCopyResetCategory)
            pass.kept << QStringLiteral("category") << QStringLiteral("collectionnumber");
        if (!m_source.ToolsDBCopyResetType)
            pass.kept << QStringLiteral("type");
        if (!m_source.ToolsDBCopyResetStyles)
            pass.kept << QStringLiteral("styles");
    }
    if (t.Songs) {
        pass.titles = namesByNumber(src, QStringLiteral("SongTitles"), QStringLiteral("TitleNumber"),
                                    QStringLiteral("ItemTitle"));
        pass.targetTitles = numbersByName(dst, QStringLiteral("SongTitles"), QStringLiteral("TitleNumber"),
                                          QStringLiteral("ItemTitle"), false);
        pass.artists =
            namesByNumber(src, QStringLiteral("Artists"), QStringLiteral("ArtistNumber"), QStringLiteral("ArtistName"));
        pass.targetArtists = numbersByName(dst, QStringLiteral("Artists"), QStringLiteral("ArtistNumber"),
                                           QStringLiteral("ArtistName"), false);
    }
}

// Writes one row into the target (seek, add or edit, fields, references, update).
void TargetCopy::writeRow(const Table& t, Pass& pass, const QVector<QVariant>& row, const QString& kindName)
{
    jet::Recordset& target = *pass.target;
    QVariantList keyValues;
    for (const QString& m : t.Match)
        keyValues << pass.at(row, m);
    target.Seek(QStringLiteral("="), keyValues);
    const bool added = target.NoMatch();
    if (added) {
        target.AddNew();
        // Added rows get the target's own next number, and the field loop below skips the
        // source's.
        if (!t.Number.isEmpty())
            target.SetValue(t.Number, QVariant::fromValue<int32_t>(static_cast<int32_t>(pass.nextNumber++)));
    } else {
        target.Edit();
    }
    try {
        for (qsizetype i = 0; i < pass.fields.size(); ++i) {
            const QString& name = pass.fields.at(i);
            if (!t.Number.isEmpty() && name.compare(t.Number, Qt::CaseInsensitive) == 0)
                continue;
            if (!added && pass.kept.contains(name.toLower()))
                continue;
            // Fields that the target's table does not have are left out, so tables with differing
            // fields can still be copied.
            if (!target.HasField(name))
                continue;
            try {
                target.SetValue(name, row.at(i));
            } catch (const vbrt::VbError& e) {
                // A single field that cannot be set does not cost the row: it becomes a problem
                // line and the other fields are still written.
                vbrt::Err().Clear();
                m_outcome.Problems.Add(QStringLiteral("The ") + name + QStringLiteral(" field of ") + kindName +
                                       QStringLiteral(" '") + pass.displayOf(t, row) +
                                       QStringLiteral("' could not be written (") +
                                       failureText(e.number(), e.description()) +
                                       QStringLiteral("); check the copy in the destination database"));
            }
        }
        // The loop above has just stored the source's title number, which means nothing in the
        // target. It is replaced by way of the name: source number 12 gives "Intro", whose key
        // gives number 40 in the target. A title missing on either side gives 0.
        if (t.Songs) {
            const QString title = pass.titles.value(pass.at(row, QStringLiteral("TitleNumber")).toLongLong());
            target.SetValue(QStringLiteral("TitleNumber"),
                            QVariant::fromValue<int32_t>(static_cast<int32_t>(
                                title.isNull() ? 0 : pass.targetTitles.value(nameKey(title)).Number)));
            for (const char* f : {"ArtistNumber1", "ArtistNumber2", "ArtistNumber3"}) {
                const QString field = QString::fromLatin1(f);
                const int64_t number = pass.at(row, field).toLongLong();
                // Zero or a negative number refers to no artist, so the value copied by the field
                // loop is left as it is.
                if (number <= 0)
                    continue;
                const QString artist = pass.artists.value(number);
                target.SetValue(field, QVariant::fromValue<int32_t>(static_cast<int32_t>(
                                           artist.isNull() ? 0 : pass.targetArtists.value(nameKey(artist)).Number)));
            }
        }
        // An existing row that keeps its category also keeps its collection, so the number is
        // translated only for added rows or when categories are reset.
        if ((t.Songs || t.Links) && (m_source.ToolsDBCopyResetCategory || added)) {
            const QVariant number = pass.at(row, QStringLiteral("CollectionNumber"));
            if (number.isValid() && !number.isNull() && number.toLongLong() != 0 &&
                pass.collections.contains(number.toLongLong())) {
                const QString name = nameKey(pass.collections.value(number.toLongLong()));
                int32_t carried = 0;
                if (pass.targetCollections.contains(name)) {
                    const Named& c = pass.targetCollections.value(name);
                    // A collection of the same name in another category is not the same
                    // collection. The number is carried over only when its category equals the
                    // row's, otherwise the card ends up in no collection.
                    if (c.Category.toLongLong() == target.Value(QStringLiteral("Category")).toLongLong())
                        carried = static_cast<int32_t>(c.Number);
                }
                target.SetValue(QStringLiteral("CollectionNumber"), QVariant::fromValue<int32_t>(carried));
            }
        }
        target.Update();
    } catch (...) {
        // Takes the recordset out of its add or edit state so that the next row can start cleanly.
        // An error from the cancel is ignored, so the original one reaches item(), which decides
        // whether to skip or stop.
        vbrt::IgnoringErrors([&] { target.CancelUpdate(); });
        throw;
    }
}

bool TargetCopy::copyRows(const Table& t, const QString& kindName)
{
    // The source rows, read first (the source is not written).
    Pass pass;
    try {
        readPass(t, pass);
    } catch (const vbrt::VbError& e) {
        vbrt::Err().Clear();
        stop(QStringLiteral("copying '") + kindName + QStringLiteral("'"), e.number(), e.description());
        return false;
    }

    const std::vector<QVector<QVariant>>& rows = pass.rows;
    const int32_t total = static_cast<int32_t>(rows.size());
    int32_t visited = 0;
    size_t i = 0;
    while (i < rows.size() && !m_outcome.Stopped) {
        // One item: a row, or every row of one clock.
        size_t end = i + 1;
        // The rows of a clock form one item, so a refused row takes back the whole clock and never
        // leaves it half updated. With references A, A, A, B the first item covers rows 0 to 2 and
        // the second row 3.
        if (t.Clocks)
            while (end < rows.size() &&
                   pass.at(rows[end], QStringLiteral("Reference")) == pass.at(rows[i], QStringLiteral("Reference")))
                ++end;
        const QString display = pass.displayOf(t, rows[i]);
        const int64_t numberBefore = pass.nextNumber;
        const bool going = item(kindName + QStringLiteral(" '") + display + QStringLiteral("'"), [&] {
            for (size_t r = i; r < end; ++r)
                writeRow(t, pass, rows[r], kindName);
        });
        // The rows that took these numbers were rolled back, so the numbers are given out again to
        // the rows that follow.
        if (m_refused)
            pass.nextNumber = numberBefore;
        visited += static_cast<int32_t>(end - i);
        i = end;
        if (!going)
            break;
        // A false from Progress ends this table without marking the copy as stopped. What was
        // written since the last commit stays in the open group for commitGroup to store.
        if (Progress && !Progress(visited, total, display))
            break;
    }
    vbrt::IgnoringErrors([&] { pass.target->Close(); });
    return !m_outcome.Stopped;
}

// Copies up to five names with six levels each from the settings as a single item. A name that is
// empty in the source is skipped together with its levels, so the target keeps its own. For a name
// that is set, all six levels are written, even empty ones.
bool TargetCopy::CopyCharacteristicNames()
{
    if (m_outcome.Stopped)
        return false;
    item(QStringLiteral("the characteristic names"), [&] {
        jet::RecordsetPtr from = openOn(*m_source.SVDatabase, QStringLiteral("Settings"), kMain);
        jet::RecordsetPtr to = openOn(*m_target.SVDatabase, QStringLiteral("Settings"), kMain);
        for (int n = 1; n <= 5; ++n) {
            const QString key = QStringLiteral("Characteristics.%1.Description").arg(n);
            const QString name = DAO_DatabaseFunctions::GetDatabaseSetting(from, key, QString()).toString();
            if (name.isEmpty())
                continue;
            DAO_DatabaseFunctions::SaveDatabaseSetting(to, key, name, QString(), false);
            ++m_pending;
            for (int m = 1; m <= 6; ++m) {
                const QString level = QStringLiteral("Characteristics.%1.Type.%2").arg(n).arg(m);
                DAO_DatabaseFunctions::SaveDatabaseSetting(
                    to, level, DAO_DatabaseFunctions::GetDatabaseSetting(from, level, QString()).toString(), QString(),
                    false);
                ++m_pending;
            }
        }
        from->Close();
        to->Close();
        // Each setting has already been counted: two names give 2 x 7 = 14, less 1 here and plus 1
        // in item(), which leaves 14.
        --m_pending; // item() counts the whole as one more
    });
    return !m_outcome.Stopped;
}

// Translates the members of each source collection from source item numbers to target ones by way
// of the GUID. If source item 17 has a GUID that is item 203 in the target, a member 17 becomes
// 203. A member whose card is not in the target becomes 0.
void TargetCopy::carryMembers(const QString& collections, const QString& items)
{
    jet::Database& src = *m_source.SVDatabase;
    jet::Database& dst = *m_target.SVDatabase;
    // Source item number -> GUID; target GUID -> item number.
    QHash<int64_t, QString> guids;
    QHash<QString, int64_t> numbers;
    {
        jet::RecordsetPtr rs = openOn(src, items, kMain);
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
            guids.insert(rs->Value(QStringLiteral("ItemNumber")).toLongLong(),
                         rs->Value(QStringLiteral("GUID")).toString().toCaseFolded());
        rs->Close();
        rs = openOn(dst, items, kMain);
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const QString guid = rs->Value(QStringLiteral("GUID")).toString().toCaseFolded();
            // Cards without a GUID are left out, or source cards without one would all be matched
            // to the same target card. Of several cards with one GUID the first is used.
            if (!guid.isEmpty() && !numbers.contains(guid))
                numbers.insert(guid, rs->Value(QStringLiteral("ItemNumber")).toLongLong());
        }
        rs->Close();
    }
    // The source's collections by name, with their members.
    jet::RecordsetPtr from = openOn(src, collections, kMain);
    jet::RecordsetPtr to = openOn(dst, collections, QStringLiteral("CollectionName"));
    QStringList memberFields;
    // The member fields are found by their common prefix and must exist in both tables, so the
    // number of members is not fixed here.
    for (const jet::Field& f : from->Fields())
        if (f.Name.startsWith(QStringLiteral("ItemNumber"), Qt::CaseInsensitive) && to->HasField(f.Name))
            memberFields << f.Name;
    for (from->MoveFirst(); !from->IsEOF() && !m_outcome.Stopped; from->MoveNext()) {
        const QVariant name = from->Value(QStringLiteral("CollectionName"));
        QVector<QVariant> members;
        for (const QString& f : memberFields)
            members << from->Value(f);
        item(collections + QStringLiteral(" '") + name.toString() + QStringLiteral("' members"), [&] {
            to->Seek(QStringLiteral("="), {name});
            // A collection that is not in the target, such as one refused earlier, has no row to
            // correct.
            if (to->NoMatch())
                return;
            to->Edit();
            for (qsizetype i = 0; i < memberFields.size(); ++i) {
                const int64_t n = members.at(i).toLongLong();
                int64_t carried = 0;
                if (n > 0 && guids.contains(n))
                    carried = numbers.value(guids.value(n), 0);
                to->SetValue(memberFields.at(i), QVariant::fromValue<int32_t>(static_cast<int32_t>(carried)));
            }
            to->Update();
            --m_pending; // a fix-up, not a copied item
        });
    }
    from->Close();
    to->Close();
}

// Must be called after all tables are copied, because the members need the cards' final numbers.
// Without this call the last, partly filled group is never committed and the destructor rolls it
// back.
bool TargetCopy::Finish()
{
    if (m_outcome.Stopped)
        return false;
    for (const QString& collections : m_copiedCollections) {
        try {
            carryMembers(collections, collections == QStringLiteral("SongCollections") ? QStringLiteral("Songs")
                                                                                       : QStringLiteral("Links"));
        } catch (const vbrt::VbError& e) {
            vbrt::Err().Clear();
            stop(QStringLiteral("carrying the collections' members over"), e.number(), e.description());
            return false;
        }
    }
    // If a member write stopped the copy, the group is already gone and this returns false without
    // storing anything.
    return commitGroup();
}

} // namespace DatabaseCopy
