#pragma once
// The database engine's error numbers and their standard texts. Every failure of the layer is
// raised through vbrt::Raise with one of these numbers, so callers test the numbers they know.

#include <QString>

struct sqlite3;

namespace jet {

enum JetError : int {
    errReservedError = 3000,
    errInvalidArgument = 3001,
    errTableExists = 3010,
    errObjectNotFound = 3011,
    errNotAnIndex = 3015,
    errNoCurrentIndex = 3019,
    errUpdateWithoutAddNewOrEdit = 3020,
    errNoCurrentRecord = 3021,
    errDuplicateValue = 3022,
    errFileNotFound = 3024,
    errReadOnly = 3027,
    // The database server's numbers: a missing right, a failed statement, a failed connection. Their
    // description is always the server's own message (they have no standard text).
    errServerNoPermission = 3033,
    errServerCallFailed = 3146,
    errServerConnectionFailed = 3151,
    errCommitWithoutBegin = 3034,
    errDiskOrNetwork = 3043,
    errInvalidPath = 3044,
    errFileInUse = 3045,
    errCantOpenFile = 3049,
    errNotEnoughSpace = 3026,
    errPrimaryKeyNull = 3058,
    errTooFewParameters = 3061,
    errInputTableNotFound = 3078,
    errRecordDeleted = 3167,
    errNoInstallableIsam = 3170,
    errFieldTooSmall = 3163,
    errNotABookmark = 3159,
    errFieldDefinedTwice = 3191,
    errDatabaseExists = 3204,
    errTableLocked = 3211,
    errInvalidOperation = 3219,
    errNotSupportedForObject = 3251,
    errLocked = 3260,
    errNoFieldDefined = 3264,
    errItemNotFound = 3265,
    errPrimaryKeyExists = 3283,
    errIndexExists = 3284,
    errRequiredNull = 3314,
    errZeroLength = 3315,
    errUnrecognizedFormat = 3343,
    errNumericOverflow = 3349,
    errObjectInvalid = 3420,
    errConversion = 3421,
};

// The standard text of an engine error number, with "|" (or "|1", "|2") replaced by the
// arguments; empty when the number is not an engine error.
QString JetErrorText(int number, const QString& arg1 = QString(), const QString& arg2 = QString());

// Raises an engine error with its standard text.
[[noreturn]] void RaiseJet(int number, const QString& arg1 = QString(), const QString& arg2 = QString());

// Raises the engine error that stands for a failed SQLite call: a unique-key violation is 3022,
// a busy or locked database 3260, a read-only one 3027, a damaged file 3343, a full disk 3026,
// any other failure 3000 with SQLite's message and the context (the statement and the names
// of its bound values; never the values themselves).
[[noreturn]] void RaiseSqlite(sqlite3* db, int rc, const QString& context);

// The engine error number that stands for an SQLite result code.
int JetErrorForSqlite(int extendedCode);

} // namespace jet
