#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/build_list.h"
#include "engine/dump.h"

namespace hj {

class AdNetwork;
class ComponentRegistry;
class ConsentService;
class Device;
class OfflineAdNetwork;
class OfflineConsentService;
class World;
struct SceneFile;
struct SharedDefs;

// What every way of running the app sets up around one world: every
// component registered, the build list, the world over a device and a
// resource store, the ad and consent layers, and the dump's own sections.
// The binary, the web page, the soak, the benchmarks, the fuzz targets and
// the tests' world all start through it; what they do with the world
// afterwards (options, loop, input) is theirs.
class Startup {
 public:
  enum class Layers {
    NoNetwork,  // the offline layers without an ad network or consent service: loads fail, nothing shows
    TestAds,    // the offline layers with our own test creatives and a consent form, for tests and review
    Own,        // none of ours: the caller may hand its own to UseLayers (a test's fakes)
  };
  struct Settings {
    Layers layers = Layers::NoNetwork;
    // Process-wide state (shared fields, music, ad manager) back to its
    // start-of-process values before the world is made and after it goes:
    // a run that is not the first of its process.
    bool freshProcess = false;
    bool debugLog = false;
  };

  Startup(Device& device, std::filesystem::path resources);
  Startup(Device& device, std::filesystem::path resources, Settings settings);
  // The world goes first, then the layers installed for it.
  ~Startup();
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // The registry with every component the scenes may name, filled once.
  static ComponentRegistry& Registry();
  // The scenes a build list file names, with its folder's shared file.
  // Throws SceneError.
  // `shared`, when given, keeps the templates and skins of the list's folder.
  static std::vector<SceneFile> ReadBuildList(const std::filesystem::path& file, SharedDefs* shared = nullptr);
  // A build list file whose scenes are read when first wanted (only the
  // names are checked now). Throws SceneError.
  static BuildList OpenBuildList(const std::filesystem::path& file);
  // The build list of the source tree (scenes/build.json), for benchmarks and tests.
  static std::vector<SceneFile> ReadSourceBuildList();
  // A scene given as JSON text. Throws SceneError, and nlohmann's parse error
  // for text that is not JSON.
  static SceneFile SceneFromText(const std::string& name, const std::string& json);

  World& world() { return *world_; }
  const World& world() const { return *world_; }
  Device& device() const { return device_; }

  // Sets the build list and loads its scene at `first` now.
  void Start(std::vector<SceneFile> scenes, int first = 0);
  void Start(BuildList scenes, int first = 0);
  // Reads and checks every scene of the build list not read yet, keeping
  // none: the message of each file refused (whose scene then never loads).
  // Run once the first frame is shown, so a broken file is still said at
  // start, without holding home back.
  std::vector<std::string> CheckScenes();

  // With Layers::Own: installs these for the process (either may be null)
  // and takes them away again with the world.
  void UseLayers(std::shared_ptr<AdNetwork> ads, std::shared_ptr<ConsentService> consent);

  // The offline layers, when they are the ones installed.
  OfflineAdNetwork* offlineAds() const { return offlineAds_.get(); }
  OfflineConsentService* offlineConsent() const { return offlineConsent_.get(); }

  // The dump's sections beyond the engine's own: the controller's shared
  // state, and the offline layers' visible state at the device's size.
  const DumpSections& sections() const { return sections_; }
  // The state of the running app with those sections.
  nlohmann::json Dump() const;

 private:
  Device& device_;
  Settings settings_;
  std::unique_ptr<World> world_;
  std::shared_ptr<OfflineAdNetwork> offlineAds_;
  std::shared_ptr<OfflineConsentService> offlineConsent_;
  bool installed_ = false;
  DumpSections sections_;
};

}  // namespace hj
