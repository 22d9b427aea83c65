#pragma once
// The cases of the reports' benchmark. Each source file of bench/reports registers its cases with
// a static BenchCase; the program runs them in the order of their names (all, or those named on
// the command line) and prints each one's rows, seconds and peak memory.

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace reportsbench {

// What the program hands every case.
struct BenchContext {
    // A scratch folder of the run (the stores already point into it).
    QString root;
    // Repetitions wanted of a measured step.
    int repeat = 3;
};

using BenchFunction = std::function<int(const BenchContext&)>; // 0 when it ran

inline std::map<QString, BenchFunction>& BenchCases()
{
    static std::map<QString, BenchFunction> cases;
    return cases;
}

struct BenchCase {
    BenchCase(const char* name, BenchFunction function) { BenchCases()[QString::fromUtf8(name)] = std::move(function); }
};

// One line of figures: the case, the rows it made, the seconds it took against its target, and
// the peak memory of the process so far.
void PrintRun(const QString& name, long long rows, double seconds, double targetSeconds);

} // namespace reportsbench
