#pragma once
#include <iosfwd>
#include <memory>

#include "cli.h"

namespace hj {

class ComponentRegistry;
class World;
class OfflineAdNetwork;
class OfflineConsentService;

// Registers every component the scenes may name: the engine's and the app's.
void RegisterAllComponents(ComponentRegistry& registry);

// Sets how the process's allocator treats large blocks (decoded pictures
// and sounds): given back to the system when freed, so memory stays flat
// across scene loads instead of growing with a fragmented heap. RunApp calls it.
void TuneMemory();

// The desktop has no ad network or consent service of its own: offline
// layers stand in, installed for the process and drawn over every scene of
// the world (the consent form on top). With testAds, the test creatives and
// form; otherwise no network and no service.
struct OfflineLayers {
  std::shared_ptr<OfflineAdNetwork> ads;
  std::shared_ptr<OfflineConsentService> consent;
};
OfflineLayers InstallOfflineLayers(World& world, bool testAds);

// Runs the app with parsed options. Returns the process exit code; a bad
// input file gets one line on err and code 2.
int RunApp(const Options& options, std::ostream& err);

}  // namespace hj
