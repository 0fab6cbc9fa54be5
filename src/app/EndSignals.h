#pragma once

// A terminate or hang-up signal (the system shutting down, the desktop
// session ending, kill) ends the program through its own close-down rather
// than at once. The handler only writes the signal's number to a socket;
// the close-down runs from the event loop.

#include <functional>

namespace EndSignals {
// Installs the handlers of SIGTERM and SIGHUP (a hang-up the program was
// started to ignore stays ignored). onEnd runs in the event loop for each
// signal. False when they could not be installed.
bool install(std::function<void()> onEnd);
} // namespace EndSignals
