#pragma once
// Single values of the registry for the whole program, and the main window's position between
// runs. The callers choose the part (root) and the key; the program's own settings live under
// "Software\Veltrane\Sonavel". Saving a value equal to the caller's default deletes the stored
// value, so a missing value always means the default. Reads fall back to the caller's default;
// writes return whether they succeeded and never show a box (a failure writes a trace line
// through the registry layer's failure trace).

#include "platform/registry/RegistryStore.h"

#include <QString>
#include <cstdint>
#include <optional>

class QWidget;

namespace Registry {

// The roots callers pass: the current user's part and the machine part.
constexpr int32_t HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u);
constexpr int32_t HKEY_LOCAL_MACHINE = static_cast<int32_t>(0x80000002u);

// Result codes of QueryRegValue.
constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;

// An open key: the part and the key's path below its root.
struct RegKey {
    registry::Part part = registry::Part::User;
    QString path;
};

// The store of a root; nothing for a root that is neither part.
std::optional<registry::Part> PartOfRoot(int32_t root);
// Opens an existing key; nothing when the root is unknown or the key is missing.
std::optional<RegKey> OpenRegKey(int32_t root, const QString& key);

// The text of a string value, up to its first NUL; the default when the key or the value is
// missing; the empty text when the value exists but is not a string value.
QString GetRegString(int32_t root, const QString& key, const QString& valueName, const QString& defaultValue);
// The value's first four bytes as a 32-bit number, whatever its type (a text of at most three
// characters comes back as its bytes and closing NUL); the default when the key or the value is
// missing or the value holds more than four bytes.
int32_t GetRegLong(int32_t root, const QString& key, const QString& valueName, int32_t defaultValue);
// Stores the text as a string value (creating the key path) when it differs from the default
// (exact comparison); otherwise deletes the stored value. True when the part now gives `data`.
bool SaveRegString(int32_t root, const QString& key, const QString& valueName, const QString& data,
                   const QString& defaultValue);
// The same for 32-bit number values.
bool SaveRegLong(int32_t root, const QString& key, const QString& valueName, int32_t value, int32_t defaultValue);
// Deletes a value; true also when the key or the value does not exist.
bool DeleteRegValue(int32_t root, const QString& key, const QString& valueName);
// True when the key exists and can be written.
bool RegKeyExists(int32_t root, const QString& key);
// Reads a string value of an open key into `result` (up to its first NUL) and returns 0; for a
// value of another type returns 0 and leaves `result` as it was; ERROR_FILE_NOT_FOUND when the
// value is missing.
int32_t QueryRegValue(const RegKey& key, const QString& valueName, QString& result);
// The text up to its first NUL (or, from the end, up to its last NUL); the whole text without one.
QString CutAtNul(const QString& text, bool fromEnd = false);

// Points the registry stores' failure lines at the debug trace. Runs when the application object
// is made; tests that replace the trace call it to put it back.
void TraceFailuresToDebugLog();

// Applies the position stored under key + "\Position" in the user part (twips, and the window
// state 0 normal, 1 minimised, 2 maximised) to a top-level window; a missing value keeps the
// window's current one. Left and Top are the place of the window's frame, Width and Height its
// size inside the frame, so a window comes back at the size it was saved at whether or not it has
// a frame yet. A rectangle that does not fit the available area of its screen (the one holding
// most of it, else the nearest) is brought inside it: moved in as far as it must, and no wider or
// taller than the area; a window restored before it is shown is checked again once it is shown,
// with its frame (under a window manager once it has framed the window), and when it comes back
// from maximised. Nothing happens for an empty key or no window.
void RestoreWindowPosition(const QString& key, QWidget* window);
// Stores the window's place and its size inside its frame (only in the normal state) and its state
// under key + "\Position" in the user part, each with the default 0. True when every write
// succeeded.
bool SaveWindowPosition(const QString& key, QWidget* window);
// Brings a top-level window in the normal state that does not lie inside the available area of its
// screen inside it, as RestoreWindowPosition does with a stored rectangle.
void KeepWindowInsideScreen(QWidget* window);

// The database engine check of the start-up: the SQLite library must be 3.40 or later. `version`
// receives the library's version text, or the empty text when it is too old or missing; with
// `showMessage` a failure is explained in a box. No web page is ever opened.
bool CheckDatabaseEngines(bool showMessage, QString& version);
// The same check on a given version text ("3.40.1"; empty for no library).
bool CheckDatabaseEngineVersion(const QString& found, bool showMessage, QString& version);

} // namespace Registry
