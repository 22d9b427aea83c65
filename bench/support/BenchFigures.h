#pragma once
// The figures of the window benchmarks: a step timed several times, given as the mean and the
// slowest repetition in milliseconds and printed against its target.

#include <QElapsedTimer>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

struct Figure {
    double mean = 0;
    double slowest = 0;
};

// Times `step` `repeat` times; `prepare` and `finish` (either may be empty) run before and after
// each repetition, outside the time.
inline Figure Measure(int repeat, const std::function<void()>& prepare, const std::function<void()>& step,
                      const std::function<void()>& finish)
{
    Figure figure;
    for (int i = 0; i < repeat; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer clock;
        clock.start();
        step();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (finish)
            finish();
        figure.mean += ms / repeat;
        figure.slowest = std::max(figure.slowest, ms);
    }
    return figure;
}

inline Figure Measure(int repeat, const std::function<void()>& step)
{
    return Measure(repeat, {}, step, {});
}

// One line: the name in a column of `width`, the mean, the slowest, the target and the verdict.
inline void PrintFigure(const QString& name, const Figure& figure, double target, int width)
{
    std::printf("%-*s %10.2f %10.2f %10.0f  %s\n", width, qPrintable(name), figure.mean, figure.slowest, target,
                figure.slowest < target ? "within target" : "OVER TARGET");
}

// The process's peak resident memory so far, in megabytes.
inline double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace bench
