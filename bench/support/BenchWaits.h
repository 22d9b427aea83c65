#pragma once
// Where a step's wall time went, from the kernel's own accounting of the calling thread: on a CPU,
// waiting for one (the run queue, which a loaded machine makes long), and the rest blocked (the
// disk, syncs, sleeps, locks). With it the bytes the process had the disk write and the times the
// thread gave up its CPU to wait. Linux only (/proc/thread-self/schedstat, /proc/self/io).

#include <QElapsedTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

struct WaitSplit {
    double Wall = 0;      // seconds
    double OnCpu = 0;     // seconds the thread ran
    double Queued = 0;    // seconds it was ready and waited for a CPU
    double Blocked = 0;   // the rest of the wall: waiting on something other than a CPU
    long Waits = 0;       // voluntary switches: each a wait for something
    double WrittenMb = 0; // bytes the process had the disk write, in megabytes
};

class WaitClock {
public:
    WaitClock()
    {
        m_clock.start();
        read(m_cpu, m_queued, m_waits, m_written);
    }

    // What went where since the clock was made.
    WaitSplit Split() const
    {
        double cpu = 0;
        double queued = 0;
        long waits = 0;
        double written = 0;
        read(cpu, queued, waits, written);
        WaitSplit split;
        split.Wall = static_cast<double>(m_clock.nsecsElapsed()) / 1e9;
        split.OnCpu = cpu - m_cpu;
        split.Queued = queued - m_queued;
        split.Blocked = std::max(0.0, split.Wall - split.OnCpu - split.Queued);
        split.Waits = waits - m_waits;
        split.WrittenMb = (written - m_written) / 1e6;
        return split;
    }

private:
    static void read(double& cpu, double& queued, long& waits, double& written)
    {
        std::ifstream schedstat("/proc/thread-self/schedstat");
        long long onCpu = 0;
        long long onQueue = 0;
        schedstat >> onCpu >> onQueue;
        cpu = static_cast<double>(onCpu) / 1e9;
        queued = static_cast<double>(onQueue) / 1e9;
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        waits = usage.ru_nvcsw;
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        written = 0;
        while (io >> key >> value)
            if (key == "write_bytes:")
                written = static_cast<double>(value);
    }

    QElapsedTimer m_clock;
    double m_cpu = 0;
    double m_queued = 0;
    long m_waits = 0;
    double m_written = 0;
};

// "wall 16.8 s: on a CPU 6.4 s, waiting for one 3.1 s, blocked 7.3 s (12,000 waits); 25 MB written"
inline void PrintWaitSplit(const char* name, const WaitSplit& s)
{
    std::printf("%-14s wall %.1f s: on a CPU %.1f s, waiting for one %.1f s, blocked %.1f s (%ld waits); %.0f MB "
                "written\n",
                name, s.Wall, s.OnCpu, s.Queued, s.Blocked, s.Waits, s.WrittenMb);
}

} // namespace bench
