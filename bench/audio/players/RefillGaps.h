#pragma once
// The longest gaps of the user-interface thread's event loop, where the engine's buffer notices
// and the players' refills wait, while the longest landed operations run.

#include "bench/support/BenchScratch.h"

// Generates a station of `songs` songs (2,000 links, a year of history), schedules one week and
// imports a card report of `rows` new songs, each with a timer that counts the longest time the
// event loop did not run; prints one line each. False when a step failed.
bool MeasureRefillGaps(bench::Program& program, int songs, int rows);
