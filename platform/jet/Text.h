#pragma once
// Text comparison the way the engine does it: without regard to case, for every Unicode letter
// (SQLite's own NOCASE folds ASCII only), and the LIKE that goes with it.

#include <QString>

struct sqlite3;

namespace jet {

// The name of the collation every text field is declared with.
inline constexpr const char* kCollationName = "UNICODE_NOCASE";

// Compares two UTF-8 texts case-blind: < 0, 0 or > 0. Equal under this order means equal
// after Unicode case folding.
int CompareText(const char* a, int aLength, const char* b, int bLength);
int CompareText(const QString& a, const QString& b);

// SQL LIKE, case-blind: % any run, _ one character; the escape character (when given) makes
// the next character plain, and a pattern ending in it matches nothing. Its work is bounded by
// the pattern's length times the text's, whatever the pattern.
bool LikeMatch(const QString& pattern, const QString& text, QChar escape = QChar());

// A typed text made plain inside a LIKE pattern: %, _ and the escape character are escaped.
QString LikeEscape(const QString& text, QChar escape = QLatin1Char('\\'));

// The engine's pattern (* any run, ? one character, # one digit, [..] a class) as a LIKE pattern
// with the escape character; a class other than a single plain character is not supported
// and is kept as plain characters.
QString EnginePatternToLike(const QString& pattern, QChar escape = QLatin1Char('\\'));

// Registers the collation and the LIKE functions on a connection.
void RegisterTextFunctions(sqlite3* db);

} // namespace jet
