#include "launch.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/signal_wake.h"
#include "backends/sdl/window_device.h"
#include "engine/world.h"
#include "output_file.h"
#include "quit_signals.h"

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

bool IsSceneFile(const Options& o) { return o.scene.size() > 5 && o.scene.ends_with(".json"); }

// The build list, and the index of the scene to start: --scene names one of
// the list or gives a file that takes the place of its namesake (or joins
// the list). That scene is read and checked now; the others when first
// wanted. Throws SceneError.
bool ReadScenes(const Options& o, Launch& l, ErrorLines& err) {
  l.scenes = Startup::OpenBuildList(ScenesDir() / "build.json");
  if (!o.scene.empty() && !IsSceneFile(o)) {
    l.start = l.scenes.Find(o.scene);
    if (l.start < 0) {
      err << "hijaiyah: --scene: no scene named \"" << o.scene << "\" in the build list\n";
      return false;
    }
  } else if (!o.scene.empty()) {
    std::error_code ec;
    if (!fs::exists(o.scene, ec)) {
      err << "hijaiyah: --scene: " << o.scene << ": no such file\n";
      return false;
    }
    if (!fs::is_regular_file(o.scene, ec)) {
      err << "hijaiyah: --scene: " << o.scene << ": not a regular file\n";
      return false;
    }
    // It uses the same templates and skins as the list's own scenes.
    l.start = static_cast<int>(l.scenes.Put(LoadSceneFile(o.scene, Startup::Registry(), l.scenes.shared())));
  }
  l.scenes.Scene(static_cast<std::size_t>(l.start));
  return true;
}

bool ReadReplay(const Options& o, Launch& l, ErrorLines& err) {
  if (o.replay.empty()) return true;
  std::string text;
  if (!ReadFile(o.replay, text)) {
    err << "hijaiyah: --replay: " << o.replay << ": not a readable file (at most 64 MiB)\n";
    return false;
  }
  try {
    l.replay = ParseReplay(text, o.replay);
  } catch (const ReplayError& e) {
    err << "hijaiyah: " << std::string(e.what()) << "\n";
    return false;
  }
  return true;
}

bool CheckResources(const Options& o, Launch& l, ErrorLines& err) {
  l.resources = o.resources.empty() ? ResourcesDir() : fs::path(o.resources);
  if (o.resources.empty()) return true;
  std::error_code ec;
  if (!fs::is_directory(l.resources, ec)) {
    err << "hijaiyah: --resources: " << o.resources << ": not a folder\n";
    return false;
  }
  // The store's list of files is written last: it stands for a whole store.
  if (!fs::is_regular_file(l.resources / "manifest.tsv", ec)) {
    err << "hijaiyah: --resources: " << o.resources << ": not a resource store (no manifest.tsv)\n";
    return false;
  }
  return true;
}

bool CheckOutputs(const Options& o, ErrorLines& err) {
  const std::pair<const char*, const std::string*> outputs[] = {{"--screenshot", &o.screenshot}, {"--dump", &o.dump}};
  for (const auto& [option, file] : outputs) {
    if (file->empty()) continue;
    // An output never takes the place of what the run reads, nor of the other output.
    for (const auto& [input, name] : {std::pair{"--replay", o.replay}, std::pair{"--scene", IsSceneFile(o) ? o.scene : ""}})
      if (!name.empty() && SameFile(*file, name)) {
        err << "hijaiyah: " << option << ": " << *file << ": is the " << input << " file\n";
        return false;
      }
    if (file == &o.dump && !o.screenshot.empty() && SameFile(o.dump, o.screenshot)) {
      err << "hijaiyah: --dump: " << o.dump << ": is the --screenshot file\n";
      return false;
    }
    if (std::string why = OutputFile::CannotWrite(*file); !why.empty()) {
      err << "hijaiyah: " << option << ": " << *file << ": cannot be written (" << why << ")\n";
      return false;
    }
  }
  return true;
}

// A teacher's own recordings and pictures: the folder given, then the
// user's own. A folder that cannot be looked at is said and left out.
bool FindOverlays(const Options& o, Launch& l, ErrorLines& err) {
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
      return false;
    }
    if (lookAt("--overlay", o.overlay)) l.overlays.push_back(o.overlay);
  }
  if (fs::path user = UserOverlayDir(); !user.empty() && lookAt("overlay folder", user)) l.overlays.push_back(user);
  return true;
}
}  // namespace

ErrorLines& ErrorLines::operator<<(const std::string& text) {
  line_ += text;
  return *this;
}

ErrorLines& ErrorLines::operator<<(const char* literal) {
  std::string_view t(literal);
  if (!t.ends_with('\n')) return *this << std::string(t);
  line_ += t.substr(0, t.size() - 1);
  out_ << OneLine(line_) << '\n';
  line_.clear();
  return *this;
}

fs::path UserDataDir() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && *data && fs::path(data).is_absolute()) return fs::path(data) / "hijaiyah";
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "hijaiyah";
  return {};
}

std::optional<Launch> PrepareLaunch(const Options& o, ErrorLines& err) {
  Launch l;
  try {
    if (!ReadScenes(o, l, err)) return std::nullopt;
  } catch (const SceneError& e) {
    err << "hijaiyah: " << std::string(e.what()) << "\n";
    return std::nullopt;
  }
  if (!ReadReplay(o, l, err) || !CheckResources(o, l, err) || !CheckOutputs(o, err) || !FindOverlays(o, l, err))
    return std::nullopt;
  return l;
}

DisplayStart::DisplayStart(const Options& o) {
  std::string why;
  started_ = !o.headless && WindowDevice::StartDisplay(why);
}

DisplayStart::~DisplayStart() {
  if (started_) WindowDevice::StopDisplay();
}

std::unique_ptr<Device> OpenDevice(const Options& o, ErrorLines& err, int& exitCode) {
  // Headless runs are reproducible: 800 x 480 unless told, no network
  // unless told. A window opens at 1280 x 720 points unless told.
  if (o.headless) {
    auto headless = std::make_unique<HeadlessDevice>(o.sizeGiven ? o.width : 800, o.sizeGiven ? o.height : 480);
    headless->SetNetworkReachable(o.network.value_or(false));
    return headless;
  }
  WindowDevice::Settings settings;
  settings.width = o.width;
  settings.height = o.height;
  settings.fullscreen = o.fullscreen;
  // How frames reach the screen: chosen by what the system offers unless told.
  if (const char* p = std::getenv("HIJAIYAH_PRESENT"); p && *p) {
    auto presenter = ParsePresenter(p);
    if (!presenter) {
      err << "hijaiyah: HIJAIYAH_PRESENT: expected auto, surface or gpu, got \"" << p << "\"\n";
      exitCode = 2;
      return nullptr;
    }
    settings.presenter = *presenter;
  }
  std::string why;
  std::unique_ptr<Device> window = WindowDevice::Open(settings, why);
  if (!window) {
    err << "hijaiyah: " << why << "; use --headless to run without a window\n";
    exitCode = 1;
  } else if (SignalWake::Start()) {
    SetQuitSignalWake(&SignalWake::Post);  // a resting window sees a quit signal at once
  }
  return window;
}

void Snapshots::Take(Startup& startup, long long frame) {
  if (stopped_) return;
  std::string text = startup.Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (bytes_ + text.size() > kBudget) {
    stopped_ = true;
    startup.world().WriteLog(true, "replay: snapshots stopped at frame " + std::to_string(frame) + ", past " +
                  std::to_string(kBudget >> 20) + " MiB of them");
    return;
  }
  bytes_ += text.size();
  taken_.push_back(std::move(text));
}

int WriteOutputs(const Options& o, const Startup& startup, const Snapshots& snapshots, ErrorLines& err) {
  if (!o.screenshot.empty()) {
    std::string png, why;
    if (!startup.device().EncodeScreenshot(png, why)) {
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
  if (o.dump.empty()) return 0;
  // Names from scene files or replays need not be UTF-8; replace what is not.
  std::string state = startup.Dump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  OutputFile out(o.dump);
  if (out.Open()) {
    const auto& taken = snapshots.taken();
    if (!taken.empty()) {
      // The dump is an object: its closing brace gives way to one more key,
      // written piece by piece rather than copied into one more string.
      state.pop_back();
      out.Write(state);
      out.Write(",\n  \"snapshots\": [");
      for (std::size_t i = 0; i < taken.size(); ++i) {
        out.Write(i ? ",\n" : "\n");
        out.Write(taken[i]);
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
  return 0;
}

}  // namespace hj
