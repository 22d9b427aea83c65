#pragma once
// What the engine's own file layer says of a file, asked as it asks before it opens one.

#include <QString>

namespace jet {

// True when the engine may write the file: its file system lets this user open it for writing,
// which a file on a read-only medium, or one the user may not write, does not.
bool FileWritable(const QString& path);

} // namespace jet
