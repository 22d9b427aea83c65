#pragma once
// What the program needs to know about the machine it runs on, and how it starts and finds other
// programs: the start-up's prerequisite checks, the single running copy, starting a program and
// waiting for it, the computer's and the user's names.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace GeneralFunctions {

// The operating system's version record. On Linux: platform 2 (the family the checks ask for),
// the kernel's release numbers (6.1.0-18-amd64 gives 6, 1, 0) and the kernel's build text.
struct OsVersionRecord {
    int32_t OSVersionInfoSize = 148;
    int32_t MajorVersion = 0;
    int32_t MinorVersion = 0;
    int32_t BuildNumber = 0;
    int32_t PlatformId = 0; // 1 the old family, 2 the current one
    QString CSDVersion;     // at most 127 characters
};

constexpr int32_t platformOldFamily = 1;
constexpr int32_t platformNtFamily = 2;

// The program-wide version record, filled by ReadWindowsVersion.
extern OsVersionRecord OsVersion;

// Fills OsVersion from uname().
void ReadWindowsVersion();

// The operating-system check: true on platform 2; otherwise, with showMessage, explains in a box.
bool CheckWindowsNT(bool showMessage);
// The check of the library that the shell-path helpers stand on: Qt's core library must be 6.4 or
// later (true whenever the program could start); otherwise, with showMessage, explains in a box.
bool CheckInternetExplorer(bool showMessage);
// The same check on a given version text ("6.4.2").
bool CheckInternetExplorerVersion(const QString& found, bool showMessage);

// Looks for another running copy of the program (same user, same data-folder override) and
// brings it to the front: true when one was found. Otherwise this copy starts answering such
// requests and false is returned. While searching the program's title is "unwanted instance";
// it is put back when no copy was found.
bool ActivatePreviousInstance();
// What this copy does when another copy asks it to come forward. The default brings the main
// window (the first visible top-level main window, else the first visible top-level window) to
// the front, restoring it when minimised.
void SetActivationHandler(std::function<void()> handler);
// The local socket through which copies find each other (tests, diagnostics).
QString InstanceChannelName();
// Stops answering other copies (at the end of the program, and tests).
void CloseInstanceChannel();

// The started program, as the caller's record receives it.
struct ProcessInformation {
    int64_t ProcessHandle = 0; // closed before RunProgramAndWait returns: always 0
    int64_t ThreadHandle = 0;  // likewise
    int64_t ProcessId = 0;
    int64_t ThreadId = 0; // the main thread's id, which on Linux is the process id
};

// Wait modes of RunProgramAndWait.
constexpr int16_t waitWhileProcessingEvents = -1;
constexpr int16_t waitNone = 0;
constexpr int16_t waitUntilEnded = 9999;

// Starts `program` with `arguments`, each passed to it as it is (no shell, no splitting, no
// quoting), and waits as `waitMode` says:
//   -1    until the program ends, letting the program's events run every `waitStep` ms;
//    0    not at all;
//  9999   until the program ends, without letting events run;
//  other  until the program has started (it keeps running).
// The busy pointer shows meanwhile. `creationFlags` and `showMode` have no meaning here; with
// `inheritHandles` the program writes to this program's standard output and error, else to
// nothing. Returns non-zero when the program was started.
int32_t RunProgramAndWait(const QString& program, const QStringList& arguments, int32_t creationFlags, int16_t waitMode,
                          int32_t showMode, bool inheritHandles, ProcessInformation& processInformation,
                          int32_t waitStep);

// The computer's network name; empty when the system gives none.
QString GetComputerName();
// The login name of the user running the program (empty when the system knows none). When asked,
// `fullName` receives the user's full name (the first field of the account's comment field); it
// is left as the caller had it when the account gives none.
QString GetLoggedOnUserName(QString& fullName, bool askFullName);

} // namespace GeneralFunctions
