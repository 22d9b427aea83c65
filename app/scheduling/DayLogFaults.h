#pragma once
// The day logs' fault seam: the places where a scheduling run renames, writes and flushes its day
// files, and the moments between its phases, go through here, so that a test build can make one of
// those calls fail with a chosen errno or kill the process at a chosen moment.
//
// Only a build configured with SONAVEL_FAULTS=ON has it (the library then carries the definition
// SONAVEL_FAULTS=1 to everything that uses it); in every other build the calls below are inline and
// empty, and the wrappers are the plain system calls.
//
// The environment variable SONAVEL_FAULT, read once (and again on Reset()), names one fault:
//
//   <point>[:<n>[:<errno>]]      n from 1 (default 1), errno a number or EIO, ENOSPC, EACCES, EXDEV,
//                                EROFS (default EIO; only for the three operations)
//
//   rename, write, fsync         the n-th call of that operation through the seam in the process
//                                fails with the errno;
//   kill-staged, kill-journal,   the process is killed (SIGKILL) the n-th time it reaches: the range's
//   kill-written,                days staged, the first journal in place, the staged files written,
//   kill-committed,              the database committed, a staged file renamed into place, a step
//   kill-renamed, kill-recovery  of recovery;
//   kill-sent, kill-playout-day  a playout system's send returned (before the next system's), a
//                                day's hours committed to (or removed from) a playout system's
//                                station database;
//   kill-writing, kill-carts     a staged day being written, a batch of cart side files staged
//                                beside the carts (the Wendral update's).
//   stop-<point>                 the same arrival stops the process (SIGSTOP) instead; it goes on
//                                where it stood once continued (SIGCONT).
//
// A value that cannot be read is reported on standard error and injects nothing. Each fault that
// strikes is reported on standard error as "SONAVEL_FAULT: ..." first.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

namespace DayLogFaults {

enum class Operation { Rename, Write, Fsync };
enum class Point { Staged, Journal, Written, Committed, Renamed, Recovery, Writing, Sent, PlayoutDay, CartsStaged };

// One fault as SONAVEL_FAULT names it.
struct Plan {
    enum class Kind { None, Fail, Kill, Stop };
    Kind What = Kind::None;
    Operation FailedOperation = Operation::Rename; // for Fail
    Point KillPoint = Point::Staged;               // for Kill and Stop
    int Nth = 1;                                   // the call or the arrival that strikes, from 1
    int Error = EIO;                               // for Fail
};

// Reads a value of SONAVEL_FAULT into `plan`. An empty value (or none) is no fault; false for a value
// that cannot be read (the plan is then no fault). Present in every build.
bool ParsePlan(const char* text, Plan& plan);

#if defined(SONAVEL_FAULTS) && SONAVEL_FAULTS

inline constexpr bool kBuilt = true;

// Whether the seam is in this build.
bool Built();
// 0, or the errno this call of the operation must fail with (errno is then set to it).
int Fail(Operation op);
// Kills the process (SIGKILL), or stops it (SIGSTOP), when SONAVEL_FAULT names this point and this
// is its n-th arrival.
void Reached(Point point);
// Reads SONAVEL_FAULT again and starts every count from nothing.
void Reset();

#else

inline constexpr bool kBuilt = false;

inline bool Built()
{
    return false;
}
inline int Fail(Operation)
{
    return 0;
}
inline void Reached(Point)
{
}
inline void Reset()
{
}

#endif

// rename(2) through the seam: -1 with errno when the fault strikes, else the system call's result.
inline int FaultyRename(const char* from, const char* to)
{
    if (Fail(Operation::Rename) != 0)
        return -1;
    return ::rename(from, to);
}

// write(2) through the seam.
inline ssize_t FaultyWrite(int fd, const void* data, size_t size)
{
    if (Fail(Operation::Write) != 0)
        return -1;
    return ::write(fd, data, size);
}

// fsync(2) through the seam.
inline int FaultyFsync(int fd)
{
    if (Fail(Operation::Fsync) != 0)
        return -1;
    return ::fsync(fd);
}

} // namespace DayLogFaults
