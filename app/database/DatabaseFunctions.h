#pragma once
// The SQL functions of our own that the program's statements use, registered on each connection
// the program opens to a station database.

namespace jet {
class Database;
}

namespace Sonavel_FN {

// Registers on the connection:
// - PlainText(memo): the plain text of a note stored as RTF, read through the program's own RTF
//   reader (paragraphs joined by CR LF); a text that is not RTF as it stands; Null stays Null.
void RegisterDatabaseFunctions(jet::Database& db);

} // namespace Sonavel_FN
