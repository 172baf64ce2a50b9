#include "app.h"

#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

#include "backends/headless/headless_device.h"
#include "backends/sdl/window_device.h"
#include "core/game_controller.h"
#include "core/shared_state_dump.h"
#include "engine/dump.h"
#include "engine/replay.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/random.h"
#include "sdk/offline_ad_network.h"
#include "sdk/offline_consent_service.h"

namespace hj {
namespace fs = std::filesystem;

namespace {
fs::path ExeDir() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : p.parent_path();
}

// Where an installed binary keeps its data: PREFIX/share/hijaiyah beside PREFIX/bin.
fs::path InstalledData() { return ExeDir().parent_path() / "share" / "hijaiyah"; }

fs::path ScenesDir() {
  std::error_code ec;
  for (const fs::path& dir : {ExeDir() / "scenes", InstalledData() / "scenes"})
    if (fs::is_regular_file(dir / "build.json", ec)) return dir;
  return HJ_SOURCE_SCENES;  // the build tree: the scenes of its sources
}

fs::path ResourcesDir() {
  std::error_code ec;
  fs::path installed = InstalledData() / "resources";
  if (!fs::is_directory(ExeDir() / "resources", ec) && fs::is_directory(installed, ec)) return installed;
  return ExeDir() / "resources";
}

// The per-user overlay folder, following the XDG base directories: under
// $XDG_DATA_HOME when that is an absolute path, else under ~/.local/share.
fs::path UserOverlayDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "hijaiyah" / "overlay";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "hijaiyah" / "overlay";
  return {};
}

// A regular file only, and not one larger than a script could sensibly be.
bool ReadFile(const std::string& file, std::string& out) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > (64u << 20) || ec) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Whether a file can be written there, asked before a run so that a long
// run does not end in a refusal: the file is opened for appending (and
// taken away again when it was not there). Empty when it can; else why not.
std::string CannotWrite(const std::string& file) {
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "is a folder";
  const bool existed = fs::exists(file, ec);
  // Not blocking: a pipe nobody reads is refused rather than waited on.
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (!existed) ::unlink(file.c_str());
  return {};
}
}  // namespace

void TuneMemory() {
#if defined(__GLIBC__)
  // glibc raises its threshold for mapping a block of its own after each
  // large block is freed, and then serves pictures from the heap, which
  // grows in pieces it cannot give back. A fixed threshold keeps every
  // block of 128 KiB and more (a 180 x 180 picture) mapped on its own.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

OfflineLayers InstallOfflineLayers(World& world, bool testAds) {
  OfflineLayers l;
  l.ads = std::make_shared<OfflineAdNetwork>(testAds ? OfflineAdNetwork::Fill::TestAds
                                                     : OfflineAdNetwork::Fill::NoNetwork);
  l.consent = std::make_shared<OfflineConsentService>(testAds ? OfflineConsentService::Mode::TestForm
                                                              : OfflineConsentService::Mode::NoService);
  Ads::Install(l.ads);
  Consent::Install(l.consent);
  world.AddOverlay(l.ads);
  world.AddOverlay(l.consent);
  return l;
}

int RunApp(const Options& o, std::ostream& err) {
  TuneMemory();
  auto& registry = ComponentRegistry::Instance();
  if (registry.types().empty()) RegisterAllComponents(registry);

  std::vector<SceneFile> scenes;
  int start = 0;
  try {
    scenes = LoadBuildList((ScenesDir() / "build.json").string(), registry);
    if (!o.scene.empty()) {
      bool isFile = o.scene.size() > 5 && o.scene.ends_with(".json");
      if (isFile) {
        std::error_code ec;
        if (!fs::exists(o.scene, ec)) {
          err << "hijaiyah: --scene: " << o.scene << ": no such file\n";
          return 2;
        }
        if (!fs::is_regular_file(o.scene, ec)) {
          err << "hijaiyah: --scene: " << o.scene << ": not a regular file\n";
          return 2;
        }
        SceneFile extra = LoadSceneFile(o.scene, registry);
        start = -1;
        for (std::size_t i = 0; i < scenes.size(); ++i)
          if (scenes[i].name == extra.name) {
            scenes[i] = std::move(extra);
            start = static_cast<int>(i);
            break;
          }
        if (start < 0) {
          scenes.push_back(std::move(extra));
          start = static_cast<int>(scenes.size() - 1);
        }
      } else {
        start = -1;
        for (std::size_t i = 0; i < scenes.size(); ++i)
          if (scenes[i].name == o.scene) start = static_cast<int>(i);
        if (start < 0) {
          err << "hijaiyah: --scene: no scene named \"" << o.scene << "\" in the build list\n";
          return 2;
        }
      }
    }
  } catch (const SceneError& e) {
    err << "hijaiyah: " << e.what() << "\n";
    return 2;
  }

  std::vector<ReplayEvent> replayEvents;
  if (!o.replay.empty()) {
    std::string text;
    if (!ReadFile(o.replay, text)) {
      err << "hijaiyah: --replay: " << o.replay << ": not a readable file (at most 64 MiB)\n";
      return 2;
    }
    try {
      replayEvents = ParseReplay(text, o.replay);
    } catch (const ReplayError& e) {
      err << "hijaiyah: " << e.what() << "\n";
      return 2;
    }
  }

  fs::path resources = o.resources.empty() ? ResourcesDir() : fs::path(o.resources);
  if (!o.resources.empty()) {
    std::error_code ec;
    if (!fs::is_directory(resources, ec)) {
      err << "hijaiyah: --resources: " << o.resources << ": not a folder\n";
      return 2;
    }
    // The store's list of files is written last: it stands for a whole store.
    if (!fs::is_regular_file(resources / "manifest.tsv", ec)) {
      err << "hijaiyah: --resources: " << o.resources << ": not a resource store (no manifest.tsv)\n";
      return 2;
    }
  }
  for (const auto& [option, file] : {std::pair{"--screenshot", &o.screenshot}, std::pair{"--dump", &o.dump}}) {
    if (file->empty()) continue;
    if (std::string why = CannotWrite(*file); !why.empty()) {
      err << "hijaiyah: " << option << ": " << *file << ": cannot be written (" << why << ")\n";
      return 2;
    }
  }
  // A teacher's own recordings and pictures: the folder given, then the user's own.
  std::vector<fs::path> overlays;
  if (!o.overlay.empty()) {
    if (!fs::is_directory(o.overlay)) {
      err << "hijaiyah: --overlay: " << o.overlay << ": not a folder\n";
      return 2;
    }
    overlays.push_back(o.overlay);
  }
  if (fs::path user = UserOverlayDir(); !user.empty() && fs::is_directory(user)) overlays.push_back(user);

  // Headless runs are reproducible: 800 x 480 unless told, no network
  // unless told. A window opens at 1280 x 720 points unless told.
  std::unique_ptr<Device> device;
  if (o.headless) {
    auto headless = std::make_unique<HeadlessDevice>(o.sizeGiven ? o.width : 800, o.sizeGiven ? o.height : 480);
    headless->SetNetworkReachable(o.network.value_or(false));
    device = std::move(headless);
  } else {
    WindowDevice::Settings settings;
    settings.width = o.width;
    settings.height = o.height;
    settings.fullscreen = o.fullscreen;
    // How frames reach the screen: chosen by what the system offers unless told.
    if (const char* p = std::getenv("HIJAIYAH_PRESENT"); p && *p) {
      auto presenter = ParsePresenter(p);
      if (!presenter) {
        err << "hijaiyah: HIJAIYAH_PRESENT: expected auto, surface or gpu, got \"" << p << "\"\n";
        return 2;
      }
      settings.presenter = *presenter;
    }
    std::string why;
    device = WindowDevice::Open(settings, why);
    if (!device) {
      err << "hijaiyah: " << why << "; use --headless to run without a window\n";
      return 1;
    }
  }
  World world(*device, resources, registry);
  world.store().SetOverlays(std::move(overlays));
  world.editor = o.editor;
  world.SetDebugLogging(o.debug);
  if (o.network) world.networkOverride = o.network;
  world.SetBuildList(std::move(scenes));

  const OfflineLayers layers = InstallOfflineLayers(world, o.ads == "test");

  Random::Seed(o.seed.value_or(0));
  if (o.category) GameController::SetCategory(*o.category);
  if (o.index) GameController::SetIndex(*o.index);

  ReplayPlayer replay(std::move(replayEvents));
  // A window runs until it is closed; a headless run until its replay ends.
  long long frames = o.frames.value_or(o.headless ? std::max<long long>(1, replay.lastFrame() + 1)
                                                  : std::numeric_limits<long long>::max());

  DumpSections sections;
  sections["shared"] = [] { return DumpSharedState(); };
  sections["ads"] = [&] { return layers.ads->Dump(device->ScreenWidth(), device->ScreenHeight()); };
  sections["consent"] = [&] { return layers.consent->Dump(device->ScreenWidth(), device->ScreenHeight()); };
  // A script's snapshots go into the dump, so one run can show every step
  // of a long walk through the app. They are kept as compact text, within a
  // budget, so a script cannot make the run hold an unbounded state.
  constexpr std::size_t kSnapshotBudget = 128u << 20;
  std::vector<std::string> snapshots;
  std::size_t snapshotBytes = 0;
  bool snapshotsStopped = false;
  world.LoadSceneNow(start);
  for (long long f = 0; f < frames && !world.quitRequested(); ++f) {
    // A script's input comes by frame number, and a counted run counts
    // frames: neither may rest between them.
    world.SetRestAllowed(!o.frames && f > replay.lastFrame());
    replay.Feed(world, f);
    world.Frame();
    if (o.dump.empty() || snapshotsStopped || !replay.SnapshotAfter(f)) continue;
    std::string text = DumpState(world, sections).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (snapshotBytes + text.size() > kSnapshotBudget) {
      snapshotsStopped = true;
      world.WriteLog(true, "replay: snapshots stopped at frame " + std::to_string(f) + ", past " +
                               std::to_string(kSnapshotBudget >> 20) + " MiB of them");
      continue;
    }
    snapshotBytes += text.size();
    snapshots.push_back(std::move(text));
  }

  if (!o.screenshot.empty()) {
    std::string why;
    if (!device->SaveScreenshot(o.screenshot, why)) {
      err << "hijaiyah: --screenshot: " << why << "\n";
      return 2;
    }
  }
  if (!o.dump.empty()) {
    std::ofstream out(o.dump);
    if (!out) {
      err << "hijaiyah: --dump: " << o.dump << ": cannot be written\n";
      return 2;
    }
    // Names from scene files or replays need not be UTF-8; replace what is not.
    std::string state = DumpState(world, sections).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!snapshots.empty()) {
      // The dump is an object: its closing brace gives way to one more key,
      // written piece by piece rather than copied into one more string.
      state.pop_back();
      out << state << ",\n  \"snapshots\": [";
      for (std::size_t i = 0; i < snapshots.size(); ++i) out << (i ? ",\n" : "\n") << snapshots[i];
      state = "\n  ]\n}";
    }
    out << state << "\n";
  }
  if (o.debug)
    for (const auto& l : world.log()) (l.error ? err : std::cout) << l.text << "\n";
  return 0;
}

}  // namespace hj
