/*
 * Turns the text of SONAVEL_FAULT into one Plan and, where the seam is built, counts calls and
 * arrivals to decide when it strikes. ParsePlan stands outside the SONAVEL_FAULTS condition; the
 * counting does not. Fail and Reached share one Seam: whichever runs first reads the environment,
 * unless Reset already has, and each then raises its own counter under the lock and compares it
 * with the plan's Nth. Reports and signals follow once the lock is released.
 */
#include "app/scheduling/DayLogFaults.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#if defined(SONAVEL_FAULTS) && SONAVEL_FAULTS
#include "platform/vbrt/HolderResets.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#endif

namespace DayLogFaults {

namespace {

// The seam's Calls array takes its size from this table and is indexed by the enumerator, so every
// Operation needs an entry.
constexpr std::pair<std::string_view, Operation> kOperations[] = {
    {"rename", Operation::Rename},
    {"write", Operation::Write},
    {"fsync", Operation::Fsync},
};

// Each name must begin with a prefix of five characters, because ParsePlan cuts it off by length
// to match the "stop-" form. The table also sizes Arrivals, so every Point needs an entry.
constexpr std::pair<std::string_view, Point> kPoints[] = {
    {"kill-staged", Point::Staged},       {"kill-journal", Point::Journal}, {"kill-written", Point::Written},
    {"kill-committed", Point::Committed}, {"kill-renamed", Point::Renamed}, {"kill-recovery", Point::Recovery},
    {"kill-writing", Point::Writing},     {"kill-sent", Point::Sent},       {"kill-playout-day", Point::PlayoutDay},
    {"kill-carts", Point::CartsStaged},
};

constexpr std::pair<std::string_view, int> kErrors[] = {
    {"EIO", EIO}, {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EXDEV", EXDEV}, {"EROFS", EROFS},
};

// A whole number from 1, nothing else in the field.
bool ReadCount(std::string_view field, int& value)
{
    const char* end = field.data() + field.size();
    const auto [stop, failure] = std::from_chars(field.data(), end, value);
    // The number must fill the field: "3x" stops early, "0" is below the range and an overflow
    // sets the failure. The value may already be changed when this returns false.
    return !field.empty() && failure == std::errc() && stop == end && value >= 1;
}

bool ReadError(std::string_view field, int& value)
{
    for (const auto& [name, number] : kErrors)
        if (field == name) {
            value = number;
            return true;
        }
    return ReadCount(field, value);
}

} // namespace

bool ParsePlan(const char* text, Plan& plan)
{
    plan = Plan();
    if (text == nullptr || *text == '\0')
        return true;
    std::string_view fields[3];
    int count = 0;
    std::string_view rest(text);
    for (;;) {
        // Tested before the store, so a fourth field never lands past the array. "rename:2:EIO"
        // ends with count 3; "rename:" ends with count 2 and an empty field, which ReadCount
        // refuses.
        if (count == 3)
            return false; // a fourth field
        const size_t colon = rest.find(':');
        fields[count++] = rest.substr(0, colon);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    Plan read;
    bool named = false;
    for (const auto& [name, operation] : kOperations)
        if (fields[0] == name) {
            read.What = Plan::Kind::Fail;
            read.FailedOperation = operation;
            named = true;
        }
    // A point named "stop-" stops where "kill-" kills.
    const bool stop = fields[0].substr(0, 5) == "stop-";
    for (const auto& [name, point] : kPoints)
        if (stop ? fields[0].substr(5) == name.substr(5) : fields[0] == name) {
            read.What = stop ? Plan::Kind::Stop : Plan::Kind::Kill;
            read.KillPoint = point;
            named = true;
        }
    if (!named)
        return false;
    if (count >= 2 && !ReadCount(fields[1], read.Nth))
        return false;
    if (count == 3 && (read.What != Plan::Kind::Fail || !ReadError(fields[2], read.Error)))
        return false;
    plan = read;
    return true;
}

#if defined(SONAVEL_FAULTS) && SONAVEL_FAULTS

namespace {

struct Seam {
    std::mutex Lock;
    bool Read = false;
    Plan Armed;
    int Calls[std::size(kOperations)] = {}; // by Operation
    int Arrivals[std::size(kPoints)] = {};  // by Point
};

Seam& TheSeam()
{
    static Seam seam;
    return seam;
}

// One line on standard error, written at once (a kill follows some of them).
void Report(const char* line)
{
    const ssize_t written = ::write(STDERR_FILENO, line, std::strlen(line));
    static_cast<void>(written);
}

// With the seam's lock held.
void ReadEnvironment(Seam& seam)
{
    // Set before the parse, so an unreadable value is reported once and not at every call.
    seam.Read = true;
    seam.Armed = Plan();
    std::fill(std::begin(seam.Calls), std::end(seam.Calls), 0);
    std::fill(std::begin(seam.Arrivals), std::end(seam.Arrivals), 0);
    const char* text = std::getenv("SONAVEL_FAULT");
    // A null text parses as no fault, so the report below always has a string to print.
    if (!ParsePlan(text, seam.Armed)) {
        char line[200];
        std::snprintf(line, sizeof line, "SONAVEL_FAULT: cannot read \"%.120s\"; no fault is injected\n", text);
        Report(line);
    }
}

const char* NameOf(Operation op)
{
    for (const auto& [name, operation] : kOperations)
        if (operation == op)
            return name.data();
    return "?";
}

const char* NameOf(Point at)
{
    for (const auto& [name, point] : kPoints)
        if (point == at)
            return name.data();
    return "?";
}

const vbrt::HolderReset resetDayLogFaults(QStringLiteral("DayLogFaults"), [] { Reset(); });

} // namespace

bool Built()
{
    return true;
}

int Fail(Operation op)
{
    Seam& seam = TheSeam();
    int error = 0;
    int call = 0;
    {
        const std::lock_guard<std::mutex> hold(seam.Lock);
        if (!seam.Read)
            ReadEnvironment(seam);
        // Every call counts, whether or not a fault is armed for it. The test is for equality, so
        // "write:3" fails the third write and lets the fourth through.
        call = ++seam.Calls[static_cast<int>(op)];
        if (seam.Armed.What == Plan::Kind::Fail && seam.Armed.FailedOperation == op && call == seam.Armed.Nth)
            error = seam.Armed.Error;
    }
    if (error == 0)
        return 0;
    char line[100];
    std::snprintf(line, sizeof line, "SONAVEL_FAULT: %s %d fails with errno %d\n", NameOf(op), call, error);
    Report(line);
    // Set after the report, whose own write could change errno; the callers of the wrappers read
    // it.
    errno = error;
    return error;
}

void Reached(Point point)
{
    Seam& seam = TheSeam();
    Plan::Kind strike = Plan::Kind::None;
    int arrival = 0;
    {
        const std::lock_guard<std::mutex> hold(seam.Lock);
        if (!seam.Read)
            ReadEnvironment(seam);
        arrival = ++seam.Arrivals[static_cast<int>(point)];
        // KillPoint keeps its default, Staged, in a plan of kind None or Fail, so this can match
        // without a kill being armed; the test of the kind below turns that away.
        if (seam.Armed.KillPoint == point && arrival == seam.Armed.Nth)
            strike = seam.Armed.What;
    }
    if (strike != Plan::Kind::Kill && strike != Plan::Kind::Stop)
        return;
    const bool kill = strike == Plan::Kind::Kill;
    char line[100];
    std::snprintf(line, sizeof line, "SONAVEL_FAULT: %s %d reached; %s\n", NameOf(point), arrival,
                  kill ? "killed" : "stopped");
    Report(line);
    // SIGKILL ends the process here. After SIGSTOP and a later SIGCONT the function returns, and
    // the count has passed Nth, so the point does not stop it again.
    std::raise(kill ? SIGKILL : SIGSTOP);
}

void Reset()
{
    Seam& seam = TheSeam();
    const std::lock_guard<std::mutex> hold(seam.Lock);
    ReadEnvironment(seam);
}

#endif

} // namespace DayLogFaults
