#pragma once
// Short sounds on the default output device (the about box's sound): one player control of the
// library, made on first use, plays a file without waiting; a sound already playing stops first.
// Nothing is shown when a file cannot be played: it stays silent.

#include <QString>

#include <functional>

namespace Glissey {

// The sound player ShellOpen takes: play(path) with a path, stop with an empty path.
std::function<void(const QString& pathOrEmpty)> DefaultDeviceSoundPlayer();

} // namespace Glissey
