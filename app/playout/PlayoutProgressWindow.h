#pragma once
// The playout progress window behind the day-log operations that copy, remove and reconcile play
// logs: installed once at start-up, after which each operation gets a window of its own.

void InstallPlayoutProgressWindow();
