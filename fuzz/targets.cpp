#include "targets.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "backends/headless/headless_device.h"
#include "backends/sdl/canvas.h"
#include "backends/sdl/sdl_decoder.h"
#include "engine/replay.h"
#include "engine/resource_store.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/random.h"

namespace hj::fuzz {
namespace {
namespace fs = std::filesystem;

// A broken invariant: libFuzzer and the regression test both see a crash.
void Require(bool ok) {
  if (!ok) __builtin_trap();
}

// What every input shares: the registry, the bundled shared file, a small
// headless screen and a scratch store for the files under test.
struct Setup {
  Setup() : device(200, 120) {
    std::error_code ec;
    fs::path shared = fs::path(HJ_SOURCE_SCENES) / "shared.json";
    if (fs::is_regular_file(shared, ec)) {
      std::ifstream in(shared);
      sharedDefs = std::make_unique<SharedDefs>(
          ParseShared(nlohmann::json::parse(in), shared.string(), Startup::Registry()));
    }
    const char* env = std::getenv("HJ_FUZZ_RESOURCES");
    resources = env ? fs::path(env) : fs::path(HJ_RESOURCES_DIR);
    if (!fs::is_directory(resources, ec)) resources = scratch();
    fs::create_directories(scratch() / "Pictures", ec);
    fs::create_directories(scratch() / "Sounds", ec);
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(scratch(), ec);
  }
  static fs::path scratch() { return fs::temp_directory_path() / ("hj_fuzz_" + std::to_string(::getpid())); }
  ComponentRegistry& registry() { return Startup::Registry(); }

  HeadlessDevice device;
  std::unique_ptr<SharedDefs> sharedDefs;
  fs::path resources;
};

Setup& Env() {
  static Setup setup;
  return setup;
}

// A fresh run of the app around one world: process-wide state as at start,
// the offline ad and consent layers in place.
class Run {
 public:
  Run() { Random::Seed(0); }
  // A few frames with a touch in the middle and the Back key.
  void Frames() {
    const float x = 100, y = 60;
    world->Frame();
    world->QueueInput({InputEvent::Kind::PointerMove, x, y, 0});
    world->QueueInput({InputEvent::Kind::PointerDown, x, y, 0});
    world->Frame();
    world->QueueInput({InputEvent::Kind::PointerUp, x, y, 0});
    world->Frame();
    world->QueueInput({InputEvent::Kind::KeyDown, 0, 0, static_cast<int>(Key::Escape)});
    world->Frame();
  }

  Startup startup{Env().device, Env().resources, {Startup::Layers::NoNetwork, true, true}};
  World* world = &startup.world();
};

nlohmann::json Json(const std::uint8_t* data, std::size_t size) {
  return nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
}

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}  // namespace

int SceneFile(const std::uint8_t* data, std::size_t size) {
  auto doc = Json(data, size);
  if (doc.is_discarded()) return 0;
  Setup& env = Env();
  hj::SceneFile scene;
  try {
    scene = ParseScene(doc, "FuzzScene", "fuzz.json", env.registry(), env.sharedDefs.get());
  } catch (const SceneError&) {
    return 0;  // refused with its message: what bad files get
  }
  Run run;
  run.startup.Start({std::move(scene)});
  run.Frames();
  return 0;
}

int SharedFile(const std::uint8_t* data, std::size_t size) {
  auto doc = Json(data, size);
  if (doc.is_discarded()) return 0;
  Setup& env = Env();
  SharedDefs shared;
  try {
    shared = ParseShared(doc, "shared.json", env.registry());
  } catch (const SceneError&) {
    return 0;
  }
  // A scene that uses the first skin, if there is one; every template is
  // made once while it runs.
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Camera"}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}});
  if (!shared.skins.empty())
    objects.push_back({{"name", "Board"}, {"components", {{{"type", "MainScript"}, {"mySkin", shared.skins.begin()->first}}}}});
  hj::SceneFile scene = ParseScene({{"objects", objects}}, "FuzzShared", "fuzz.json", env.registry(), &shared);
  Run run;
  run.startup.Start({std::move(scene)});
  run.world->Frame();
  for (const auto& [name, t] : shared.templates) run.world->Spawn(*t, {0, 0, 0}, {0, 0, 0});
  run.Frames();
  return 0;
}

int Replay(const std::uint8_t* data, std::size_t size) {
  std::vector<ReplayEvent> events;
  try {
    events = ParseReplay(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const ReplayError&) {
    return 0;
  }
  for (const auto& e : events) Require(e.frame >= 0 && e.frame <= kMaxReplayFrame);
  static const hj::SceneFile scene = ParseScene(nlohmann::json::parse(R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "isMain": true}]},
      {"name": "B", "components": [{"type": "InterfaceRect", "size": [60, 40]}, {"type": "Button"}]},
      {"name": "C", "components": [{"type": "CollisionBox"}]}]})"),
                                                "FuzzReplay", "fuzz.json", Env().registry());
  Run run;
  run.startup.Start({scene});
  ReplayPlayer player(std::move(events));
  for (long long f = 0; f < 4; ++f) {
    player.Feed(*run.world, f);
    run.world->Frame();
  }
  return 0;
}

int Picture(const std::uint8_t* data, std::size_t size) {
  fs::path dir = Setup::scratch();
  Env();
  WriteFile(dir / "Pictures" / "x.png", data, size);
  SdlDecoder decoder;
  ResourceStore store(dir, &decoder);
  // Every picture is read by rows where it is drawn stretched, as a background is.
  store.SetRowsFrom(0);
  TexturePtr t = store.LoadTexture("Pictures/x");
  if (!t) return 0;
  const auto& img = *t->data();
  Require(img.width > 0 && img.height > 0 && static_cast<std::uint64_t>(img.width) <= SdlDecoder::kMaxPictureSide &&
          static_cast<std::uint64_t>(img.height) <= SdlDecoder::kMaxPictureSide);
  // Drawn once, whole and stretched, as the canvas does with every picture:
  // its rows straight from the file.
  static SoftwareCanvas canvas(48, 32);
  DrawList list;
  DrawCommand c;
  c.texture = t;
  c.dst = {2, 2, 40, 25};
  list.commands.push_back(c);
  canvas.Draw(list);
  // Known from its header: pixels that do not decode are none at all, never a short copy.
  auto px = img.pixels();
  Require(!px || px->size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4);
  // Drawn again from the whole decode.
  canvas.Invalidate();
  c.dst = {1, 1, 45, 30};
  list.commands.assign(1, c);
  canvas.Draw(list);
  return 0;
}

int Clip(const std::uint8_t* data, std::size_t size) {
  fs::path dir = Setup::scratch();
  Env();
  WriteFile(dir / "Sounds" / "x.wav", data, size);
  SdlDecoder decoder;
  ResourceStore store(dir, &decoder);
  AudioClipPtr clip = store.LoadAudioClip("Sounds/x");
  if (!clip) return 0;
  Require(clip->channels() >= 1 && clip->channels() <= 2 && clip->sampleRate() > 0);
  Require(clip->samples().size() % static_cast<std::size_t>(clip->channels()) == 0);
  Require(std::isfinite(clip->length()) && clip->length() >= 0);
  return 0;
}

}  // namespace hj::fuzz
