#pragma once

namespace hj {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end a run as closing its window does:
// the frame in progress ends, the loop stops, and the outputs are written
// whole. A second such signal ends the process at once.
void InstallQuitSignals();
bool QuitSignalled();
// What the handler calls after it has noted the signal, to end a wait that
// would not look at the note (a window resting between frames). It must be
// safe in a signal handler.
void SetQuitSignalWake(void (*wake)());

// Descriptors 0, 1 and 2 that were closed are opened on /dev/null, so that
// the first file or socket the run opens (the display's connection) never
// takes the place of stderr and gets the app's lines.
void OpenClosedStandardDescriptors();

}  // namespace hj
