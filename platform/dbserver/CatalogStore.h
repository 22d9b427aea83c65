#pragma once
// The station databases of a PostgreSQL server: each one a catalog carrying, in its schema
// "public", the one-row table Description. Written once for both data-access modules: listing and
// finding catalogs, making one, giving it its Description table (created or completed from a
// table definition), reading, adding and re-titling its row.
//
// Catalogs are found by their exact name, else by the one that differs only in case (the first in
// byte order), as database files are. Never listed, counted, read or made: the reserved system
// names, "postgres", "template0", "template1" (any case), names holding "$" and names that are not
// plain. Errors raise (see Session.h).

#include "platform/dbserver/Session.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace dbserver {

// ---- Names -----------------------------------------------------------------------------------

// Not empty, not only blanks, no "/", "\", "..", wildcards, ":", "<", ">", "|", double quotes or
// control characters below 32 (the rule of database file names too).
bool IsPlainName(const QString& name);
// A name that may be listed, counted and read.
bool IsListableCatalog(const QString& name);
// The fault of a name typed for a new catalog (empty when it may be made): plain, listable, none
// of "\", "'", ".", not "Backup" or "Backups", at most 63 bytes of UTF-8.
QString NewCatalogNameFault(const QString& name);
// The name among names: exact, else the first (in byte order) that differs only in case; empty.
QString FindName(const QStringList& names, const QString& name);

// The listable catalogs that allow connections, are not templates and the user may connect to, in
// byte order of their names. First drops the catalogs that creations left half made (see
// ValidateCatalog) and the user may drop.
QStringList ListCatalogs(Session& listing);
QStringList ListCatalogs(const QString& connectionText);

// Makes the catalog (UTF8, from template0; the user owns it). 3204 when it exists (also when
// another session makes it at the same moment), 3033 without the right; 3001 for a name with a
// fault (nothing is sent).
void CreateCatalog(Session& listing, const QString& name);

// A session with the catalog found by the name: the exact name is tried first, the list is read
// only when that fails. Nothing when the server is reachable but holds no such catalog (or the
// name may not be read); raises 3151 when the server cannot be reached. A catalog that another
// session makes while it is looked for is opened. foundName gets the catalog's own name.
std::unique_ptr<Session> OpenCatalog(const QString& connectionText, const QString& name, QString* foundName = nullptr);

// ---- The Description table -------------------------------------------------------------------

struct FieldSpec {
    QString Name;
    int32_t AdoType = 0; // the data type code (202 text, 3 integer, 4 single ...)
    int32_t Size = 0;    // characters of a text
    bool Nullable = true;
};
struct IndexSpec {
    QString Name;
    QStringList Fields;
    bool Unique = false;
    bool Primary = false;
    QStringList OtherNames; // names that also count as this index when found
};
struct TableSpec {
    QString Name;
    bool AutoIncrement = false; // the first field is an identity column
    QList<FieldSpec> Fields;
    QList<IndexSpec> Indexes;
};

// The PostgreSQL type of a data type code.
QByteArray ServerType(int32_t adoType, int32_t size);

enum class ShapeStep { Table, Field, Index };
// Told of a failing step (the pending error holds it) with the field's or index's name.
using ShapeReport = std::function<void(ShapeStep step, const QString& name, int32_t number)>;

// Creates the table with its indexes in one transaction, or completes an existing one (found
// without regard to case) column by column and index by index; existing columns and indexes are
// never changed. 0, or the number of the failing step (reported). With ignoreIndexFailures an
// index that cannot be made is passed over. A table, column or index that another session makes at
// the same moment counts as made.
int32_t ShapeTable(Session& session, const TableSpec& spec, const ShapeReport& report,
                   bool ignoreIndexFailures = false);

// The table's own name in "public" (exact, else case-blind), or empty.
QString FindTable(Session& session, const QString& name);
// True when the catalog holds any table of its own (outside the server's schemas).
bool HoldsTables(Session& session);

// The Description row as read (texts; nothing for a null or a missing column).
struct DescriptionRow {
    bool HasTable = false;
    bool HasRow = false;
    std::optional<QString> Description;
    std::optional<QString> Version;
    std::optional<QString> Type;
    std::optional<QString> LastAccessed;
    std::optional<QString> LastAccessedSoftware;
    std::optional<QString> LastBackup;
};
// Reads the row chosen by its values (several rows: always the same one).
DescriptionRow ReadDescription(Session& session);
// Adds the row unless the table has one by now: true when it was added.
bool AddDescriptionRow(Session& session, const QString& title, int32_t type);
// Stores the title in the row the reader takes, cut to the column's size (200 when it has none),
// under the table's lock (as the row is added); false when the table has no row. A title holding
// a NUL character is refused (3001), never cut there.
bool RetitleDescription(Session& session, const QString& title);

// ---- Reading and counting --------------------------------------------------------------------

struct CatalogInformation {
    QString Name; // the catalog's own name
    DescriptionRow Row;
    int32_t DBType = 0;
};

// Reads the catalog's Description row: 0 (the table may be missing: Row.HasTable), -1 when the
// server or the catalog cannot be reached (also a text that does not parse), otherwise the number
// of a failed read (pending), 3421 for a Type that is no number.
int32_t ReadCatalogInformation(const QString& connectionText, const QString& name, CatalogInformation& info);

// Counts the catalogs of the kind (a Description table whose row has that Type), at most
// maxNumberToFind when above 0; firstFound gets the first's name. Raises when the list cannot be
// read (3151 when the server cannot be reached).
int32_t CountCatalogs(const QString& connectionText, int32_t dbType, QString& firstFound, int16_t maxNumberToFind);

// ---- Validation ------------------------------------------------------------------------------

struct ValidateHooks {
    // Shows (unless quiet) and traces the step with the pending error's number.
    std::function<void(const QString& step, int32_t number, bool quiet)> Report;
    std::function<void(const QString& line)> Trace;
    QString ConnectingStep; // the report's step when the server cannot be reached
    QString CreatingStep;   // the report's step when the catalog cannot be made
    bool CreatingQuietWhenSilent = true;
    QString OpeningStep; // when the catalog cannot be opened
    QString ForeignStep; // a catalog of another program's tables (3027)
    QString TableStep;   // when the row cannot be read or added
    // Gives the catalog its table: 0, or the value the validation returns (reported there).
    std::function<int32_t(Session&)> Shape;
    // Asked for a title when the row is missing, not silent and the title is empty.
    std::function<QString()> AskTitle;
    // The title as stored.
    std::function<QString(const QString&)> StoredTitle;
};

// Makes the catalog when it is missing, gives it its table (a catalog without one is given it only
// when it holds no tables) and adds the row when there is none. 0, or the number of the failing
// step (reported), or what Shape gave.
//
// A missing catalog is made whole (table and row) under a name that is never listed and only then
// renamed to its own, so no other session finds it half made. Of several sessions making one name
// at once exactly one is told 0; the others 3204, reported as CreatingStep (quiet when silent). A
// catalog that could not be completed or named is dropped again. While it makes the catalog the
// creation holds a server lock of its own; a half-made catalog whose lock is free (its program or
// the server was stopped during the creation) is dropped by the next creation or listing.
int32_t ValidateCatalog(const QString& connectionText, const QString& name, int32_t dbType, bool silentMode,
                        QString& title, const ValidateHooks& hooks);

} // namespace dbserver
