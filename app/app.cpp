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
#include "backends/sdl/signal_wake.h"
#include "backends/sdl/window_device.h"
#include "core/game_controller.h"
#include "core/shared_state_dump.h"
#include "engine/dump.h"
#include "engine/replay.h"
#include "engine/saved_data.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "output_file.h"
#include "quit_signals.h"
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

// The app's per-user data folder, following the XDG base directories: under
// $XDG_DATA_HOME when that is an absolute path, else under ~/.local/share.
fs::path UserDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "hijaiyah";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "hijaiyah";
  return {};
}

// A teacher's own recordings and pictures.
fs::path UserOverlayDir() {
  fs::path data = UserDataDir();
  return data.empty() ? data : data / "overlay";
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

int RunApp(const Options& o, std::ostream& errStream) {
  TuneMemory();
  // Every line the app says is one line, whatever names it quotes: a line
  // ends with a literal's newline, and a newline in a name or a message
  // (any std::string) is written as an escape.
  struct OneLineErrors {
    std::ostream& out;
    std::string line;
    OneLineErrors& operator<<(const std::string& text) {
      line += text;
      return *this;
    }
    OneLineErrors& operator<<(const char* literal) {
      std::string_view t(literal);
      if (!t.ends_with('\n')) return *this << std::string(t);
      line += t.substr(0, t.size() - 1);
      out << OneLine(line) << '\n';
      line.clear();
      return *this;
    }
  } err{errStream, {}};
  auto& registry = ComponentRegistry::Instance();
  if (registry.types().empty()) RegisterAllComponents(registry);

  std::vector<SceneFile> scenes;
  int start = 0;
  const bool sceneIsFile = o.scene.size() > 5 && o.scene.ends_with(".json");
  try {
    scenes = LoadBuildList((ScenesDir() / "build.json").string(), registry);
    if (!o.scene.empty()) {
      if (sceneIsFile) {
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
    err << "hijaiyah: " << std::string(e.what()) << "\n";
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
      err << "hijaiyah: " << std::string(e.what()) << "\n";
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
  const std::pair<const char*, const std::string*> outputs[] = {{"--screenshot", &o.screenshot}, {"--dump", &o.dump}};
  for (const auto& [option, file] : outputs) {
    if (file->empty()) continue;
    // An output never takes the place of what the run reads, nor of the other output.
    for (const auto& [input, name] : {std::pair{"--replay", o.replay}, std::pair{"--scene", sceneIsFile ? o.scene : ""}})
      if (!name.empty() && SameFile(*file, name)) {
        err << "hijaiyah: " << option << ": " << *file << ": is the " << input << " file\n";
        return 2;
      }
    if (file == &o.dump && !o.screenshot.empty() && SameFile(o.dump, o.screenshot)) {
      err << "hijaiyah: --dump: " << o.dump << ": is the --screenshot file\n";
      return 2;
    }
    if (std::string why = OutputFile::CannotWrite(*file); !why.empty()) {
      err << "hijaiyah: " << option << ": " << *file << ": cannot be written (" << why << ")\n";
      return 2;
    }
  }
  // A teacher's own recordings and pictures: the folder given, then the
  // user's own. A folder that cannot be looked at is said and left out.
  std::vector<fs::path> overlays;
  auto lookAt = [&](const char* what, const fs::path& folder) -> bool {
    std::error_code ec;
    const bool isFolder = fs::is_directory(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
      err << "hijaiyah: " << what << ": " << folder.string() << ": cannot be read (" << ec.message() << "); not used\n";
    return isFolder && !ec;
  };
  if (!o.overlay.empty()) {
    std::error_code ec;
    const auto status = fs::status(o.overlay, ec);
    if ((!ec || ec == std::errc::no_such_file_or_directory) && !fs::is_directory(status)) {
      err << "hijaiyah: --overlay: " << o.overlay << ": not a folder\n";
      return 2;
    }
    if (lookAt("--overlay", o.overlay)) overlays.push_back(o.overlay);
  }
  if (fs::path user = UserOverlayDir(); !user.empty() && lookAt("overlay folder", user)) overlays.push_back(user);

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
    if (SignalWake::Start()) SetQuitSignalWake(&SignalWake::Post);  // a resting window sees a quit signal at once
  }
  World world(*device, resources, registry);
  world.store().SetOverlays(std::move(overlays));
  world.editor = o.editor;
  world.SetDebugLogging(o.debug);
  if (o.network) world.networkOverride = o.network;
  world.SetBuildList(std::move(scenes));

  const OfflineLayers layers = InstallOfflineLayers(world, o.ads == "test");
  // What the app keeps between runs (the progress page's stars) lives in the user's
  // data folder; without one, in memory for this run only.
  if (fs::path data = UserDataDir(); !data.empty()) SetDataKeeper(std::make_unique<FolderKeeper>(data));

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
  for (long long f = 0; f < frames && !world.quitRequested() && !QuitSignalled(); ++f) {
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
    std::string png, why;
    if (!device->EncodeScreenshot(png, why)) {
      err << "hijaiyah: --screenshot: " << o.screenshot << ": " << why << "\n";
      return 2;
    }
    OutputFile out(o.screenshot);
    if (out.Open()) out.Write(png);
    if (!out.Commit()) {
      err << "hijaiyah: --screenshot: " << o.screenshot << ": " << out.error() << "\n";
      return 2;
    }
  }
  if (!o.dump.empty()) {
    // Names from scene files or replays need not be UTF-8; replace what is not.
    std::string state = DumpState(world, sections).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    OutputFile out(o.dump);
    if (out.Open()) {
      if (!snapshots.empty()) {
        // The dump is an object: its closing brace gives way to one more key,
        // written piece by piece rather than copied into one more string.
        state.pop_back();
        out.Write(state);
        out.Write(",\n  \"snapshots\": [");
        for (std::size_t i = 0; i < snapshots.size(); ++i) {
          out.Write(i ? ",\n" : "\n");
          out.Write(snapshots[i]);
        }
        state = "\n  ]\n}";
      }
      out.Write(state);
      out.Write("\n");
    }
    if (!out.Commit()) {
      err << "hijaiyah: --dump: " << o.dump << ": " << out.error() << "\n";
      return 2;
    }
  }
  if (o.debug)
    for (const auto& l : world.log()) (l.error ? errStream : std::cout) << l.text << "\n";
  return 0;
}

}  // namespace hj
