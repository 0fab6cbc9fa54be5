#pragma once

// How long a test, or a helper program a test drives, waits for something
// that is sure to happen before it takes the wait for a hang. Every wait
// waits for the event itself and goes on as soon as it comes: this limit
// only ends a run that would otherwise never end, so it lies far beyond
// what any event here takes on a loaded two-core machine, sanitizers and
// all.
inline constexpr int kHangMsecs = 120'000;
