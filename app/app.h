#pragma once
#include <iosfwd>
#include <memory>

#include "cli.h"

namespace hj {

class ComponentRegistry;

// Registers every component the scenes may name: the engine's and the app's.
void RegisterAllComponents(ComponentRegistry& registry);

// Sets how the process's allocator treats large blocks (decoded pictures
// and sounds): given back to the system when freed, so memory stays flat
// across scene loads instead of growing with a fragmented heap. RunApp calls it.
void TuneMemory();

// Runs the app with parsed options. Returns the process exit code; a bad
// input file gets one line on err and code 2.
int RunApp(const Options& options, std::ostream& err);

}  // namespace hj
