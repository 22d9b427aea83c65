#pragma once
// What the help and about windows ask of the desktop: opening a document, a folder or an address
// with the desktop's default handler (the shell's "open"), and playing a short sound file. Tests
// put stand-ins in place so that nothing is opened or played.

#include <QString>
#include <QUrl>

#include <functional>

namespace ShellOpen {

// Opens the address (a file's address for a document) with the desktop's default handler. The
// result says whether the desktop took the request; callers of the help commands ignore it.
bool OpenUrl(const QUrl& address);
// Opens a local or Windows-form file path with the desktop's default handler; false when the
// path cannot be mapped.
bool OpenDocument(const QString& path);

// Puts another opener in place (an empty function: the desktop's).
void SetOpener(std::function<bool(const QUrl&)> opener);

// Plays a wave file without waiting; a sound already playing stops first. Without a sound player
// (no audio engine in this build) nothing plays and a trace line says so.
void PlaySoundFile(const QString& path);
// Stops the sound that is playing, if any.
void StopSound();

// The sound player: play(path) with a path, stop with an empty path.
void SetSoundPlayer(std::function<void(const QString& pathOrEmpty)> player);

} // namespace ShellOpen
