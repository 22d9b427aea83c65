#pragma once
// Every test runs in a temporary folder of its own: the registry's two parts, the data folder,
// the debug folder, the temporary folder and the XDG folders all point inside it, so tests never
// touch the user's files or each other's.

#include <QString>

namespace testsupport {

// The current test's own folder (created before the test starts, removed after it ends).
QString TestFolder();

// A path inside the current test's folder.
QString TestPath(const QString& relative);

} // namespace testsupport
