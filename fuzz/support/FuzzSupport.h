#pragma once
// What every fuzz target shares: LLVMFuzzerInitialize (FuzzSupport.cpp) sets the program up as the
// tests do (registry parts, data, debug and temporary folders and the XDG folders in a fresh
// private folder, the offscreen platform, C.UTF-8, UTC) and makes the Qt application object the
// target asks for; the helpers below hand the input to a reader.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// The Qt application object a target's reader needs. The default is a QCoreApplication; a target
// that needs more says so once with SONAVEL_FUZZ_APPLICATION(Gui) or SONAVEL_FUZZ_APPLICATION(Widgets).
enum class Application { Core, Gui, Widgets };
Application NeededApplication();

// The private folder of this run (removed at exit); the program's folders all point inside it.
QString Folder();

// A path inside the private folder.
QString PathIn(const QString& relative);

// Writes the input into the private folder under `relative` (made again for every input, its
// folders too) and returns its path; an empty path when it could not be written.
QString WriteInput(const QString& relative, const uint8_t* data, size_t size);

// Empties a folder inside the private folder (made if missing) and returns its path.
QString FreshFolder(const QString& relative);

// Puts every program-wide holder back to its start (vbrt::ResetProgramHolders), as before a test.
void ResetHolders();

// The input as bytes and as text (Latin-1, each byte one character, as the program reads files).
inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
inline QString Latin1(const uint8_t* data, size_t size)
{
    return QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Splits the input at its first byte 0 into a head and the rest (the rest empty without one),
// for targets that take two texts.
struct Split {
    QByteArray head;
    QByteArray rest;
};
Split SplitAtZero(const uint8_t* data, size_t size);

} // namespace fuzzsupport

#define SONAVEL_FUZZ_APPLICATION(kind)                                                                                 \
    namespace fuzzsupport {                                                                                            \
    Application NeededApplication()                                                                                    \
    {                                                                                                                  \
        return Application::kind;                                                                                      \
    }                                                                                                                  \
    }
