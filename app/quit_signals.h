#pragma once

namespace hj {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT end a run as closing its window does:
// the frame in progress ends, the loop stops, and the outputs are written
// whole. A second such signal ends the process at once.
void InstallQuitSignals();
bool QuitSignalled();

// Descriptors 0, 1 and 2 that were closed are opened on /dev/null, so that
// the first file or socket the run opens (the display's connection) never
// takes the place of stderr and gets the app's lines.
void OpenClosedStandardDescriptors();

}  // namespace hj
