/*
 * Turns engine error numbers and SQLite result codes into raised errors. RaiseJet has JetErrorText
 * fill in the standard text and passes it to vbrt::Raise. RaiseSqlite first maps the result code
 * with JetErrorForSqlite, then either raises SQLite's own message with the context or goes through
 * RaiseJet. The only shared state is a constant table of texts.
 */
#include "platform/jet/JetErrors.h"

#include "platform/vbrt/Err.h"

#include <sqlite3.h>

#include <unordered_map>

namespace jet {

namespace {

// Built on the first call and never changed afterwards. The texts are read as Latin-1, so a
// character outside that set would come out wrong. A "|" in a text marks where an argument goes.
const std::unordered_map<int, const char*>& texts()
{
    static const std::unordered_map<int, const char*> table = {
        {3000, "Reserved error (|); there is no message for this error."},
        {3001, "Invalid argument."},
        {3010, "Table '|' already exists."},
        {3011, "The database engine couldn't find the object '|'. Make sure the object exists and that you spell its "
               "name and the path name correctly."},
        {3015, "'|' isn't an index in this table.  Look in the Indexes collection of the TableDef object to determine "
               "the valid index names."},
        {3019, "Operation invalid without a current index."},
        {3020, "Update or CancelUpdate without AddNew or Edit."},
        {3021, "No current record."},
        {3022, "The changes you requested to the table were not successful because they would create duplicate values "
               "in the index, primary key, or relationship.  Change the data in the field or fields that contain "
               "duplicate data, remove the index, or redefine the index to permit duplicate entries and try again."},
        {3024, "Couldn't find file '|'."},
        {3026, "Not enough space on disk."},
        {3027, "Can't update.  Database or object is read-only."},
        {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
        {3043, "Disk or network error."},
        {3044, "'|' isn't a valid path.  Make sure that the path name is spelled correctly and that you are connected "
               "to the server on which the file resides."},
        {3045, "Couldn't use '|'; file already in use."},
        {3049, "Can't open database '|'.  It may not be a database that your application recognizes, or the file may "
               "be corrupt."},
        {3058, "Index or primary key can't contain a Null value."},
        {3061, "Too few parameters. Expected |."},
        {3078, "The database engine can't find the input table or query '|'.  Make sure it exists and that its name is "
               "spelled correctly."},
        {3159, "Not a valid bookmark."},
        {3163, "The field is too small to accept the amount of data you attempted to add.  Try inserting or pasting "
               "less data."},
        {3167, "Record is deleted."},
        {3170, "Couldn't find installable ISAM."},
        {3191, "Can't define field more than once."},
        {3204, "Database already exists."},
        {3211, "The database engine couldn't lock table '|' because it's already in use by another person or process."},
        {3219, "Invalid operation."},
        {3251, "Operation is not supported for this type of object."},
        {3260, "Couldn't update; currently locked by user '|2' on machine '|1'."},
        {3264, "No field defined--cannot append TableDef or Index."},
        {3265, "Item not found in this collection."},
        {3283, "Primary key already exists."},
        {3284, "Index already exists."},
        {3314, "The field '|' can't contain a Null value because the Required property for this field is set to True.  "
               "Enter a value in this field."},
        {3315, "Field '|' can't be a zero-length string."},
        {3343, "Unrecognized database format '|'."},
        {3349, "Numeric field overflow."},
        {3420, "Object invalid or no longer set."},
        {3421, "Data type conversion error."},
    };
    return table;
}

} // namespace

QString JetErrorText(int number, const QString& arg1, const QString& arg2)
{
    const auto it = texts().find(number);
    // Numbers without an entry, such as 3146, give a null string; RaiseJet would then raise them
    // with an empty description.
    if (it == texts().end())
        return QString();
    QString text = QString::fromLatin1(it->second);
    // Only this text names two things: the first argument is the machine, the second the user.
    // With neither given it reads "locked by user 'another program' on machine 'this computer'".
    if (number == errLocked) {
        // The holder of a lock is another connection; SQLite does not say which.
        text.replace(QLatin1String("|2"), arg2.isEmpty() ? QStringLiteral("another program") : arg2);
        text.replace(QLatin1String("|1"), arg1.isEmpty() ? QStringLiteral("this computer") : arg1);
        return text;
    }
    // The numbered marks go before the plain one; otherwise the bar of "|2" would be replaced
    // alone and leave a stray 2 behind the argument.
    text.replace(QLatin1String("|2"), arg2);
    text.replace(QLatin1String("|1"), arg1);
    // Error 3000 without an argument shows its own number, "Reserved error (3000)"; for other
    // numbers a missing argument leaves the place empty.
    text.replace(QLatin1Char('|'), number == errReservedError && arg1.isEmpty() ? QString::number(number) : arg1);
    return text;
}

void RaiseJet(int number, const QString& arg1, const QString& arg2)
{
    vbrt::Raise(number, JetErrorText(number, arg1, arg2), QStringLiteral("Database engine"));
}

int JetErrorForSqlite(int extendedCode)
{
    switch (extendedCode) {
    // These need the extended code and must be tested before the mask below:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, whose low byte is 19, the same as for every other
    // constraint failure. Constraint failures not listed here, such as a CHECK, end as 3000.
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return errDuplicateValue;
    case SQLITE_CONSTRAINT_NOTNULL:
        return errPrimaryKeyNull;
    default:
        break;
    }
    // The low byte is the primary result code, so the extended variants share a case:
    // SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY, and gives 3260.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return errLocked;
    case SQLITE_READONLY:
        return errReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return errUnrecognizedFormat;
    case SQLITE_FULL:
        return errNotEnoughSpace;
    case SQLITE_IOERR:
        return errDiskOrNetwork;
    case SQLITE_CANTOPEN:
        return errCantOpenFile;
    case SQLITE_NOMEM:
        // This number belongs to vbrt and has no entry in the table above, so RaiseSqlite supplies
        // SQLite's message for it.
        return vbrt::errOutOfMemory;
    default:
        return errReservedError;
    }
}

// Pass the extended code: a plain SQLITE_CONSTRAINT would come out as 3000, not as a duplicate or
// Null key.
void RaiseSqlite(sqlite3* db, int rc, const QString& context)
{
    const int number = JetErrorForSqlite(rc);
    // sqlite3_errmsg describes the connection's most recent call, so no other call on it should
    // come between the failure and this one. Without a connection the text comes from the code
    // alone.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // For these numbers the standard text says too little or does not exist, so SQLite's message
    // and the context are raised instead.
    if (number == errReservedError || number == errCantOpenFile || number == vbrt::errOutOfMemory)
        vbrt::Raise(number, QStringLiteral("%1 (%2)").arg(message, context), QStringLiteral("Database engine"));
    // Here the context fills the quoted name in the standard text, "Unrecognized database format
    // '...'".
    if (number == errUnrecognizedFormat)
        RaiseJet(number, context);
    // The remaining numbers carry their standard text alone; the context and SQLite's message are
    // dropped.
    RaiseJet(number);
}

} // namespace jet
