// The page's entry: the app as the desktop runs it, over the browser device,
// one engine frame for each frame the browser draws (no blocking loop).
#include <emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <vector>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/app.h"
#include "backends/web/web_device.h"
#include "core/game_controller.h"
#include "core/shared_state_dump.h"
#include "engine/dump.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/scenes.h"
#include "sdk/offline_ad_network.h"
#include "sdk/offline_consent_service.h"

namespace {

// Where the page's data file puts the store and the scenes.
constexpr const char* kResources = "/resources";
constexpr const char* kScenes = "/scenes/build.json";

struct Page {
  std::unique_ptr<hj::WebDevice> device;
  std::unique_ptr<hj::World> world;
  hj::OfflineLayers layers;
  long long frames = 0;
  // Milliseconds of work of the last frames (the engine's frame and the
  // hand-over to the canvas), for the page's figures.
  static constexpr std::size_t kWindow = 240;
  std::array<double, kWindow> frameMs{};
  std::string scene;
  std::string reply;  // keeps the last string handed to the page alive
};

// The page lives until the tab goes; so does this.
std::unique_ptr<Page> page;

void Frame(void*) {
  Page& p = *page;
  const double start = emscripten_get_now();
  p.world->Frame();
  const double ms = emscripten_get_now() - start;
  p.frameMs[static_cast<std::size_t>(p.frames % Page::kWindow)] = ms;
  ++p.frames;
  const std::string active = hj::Scenes::Active().name;
  if (active != p.scene) {
    p.scene = active;
    // The page and its tests follow the scenes through this event.
    EM_ASM({ window.dispatchEvent(new CustomEvent("hijaiyah-scene", {detail : UTF8ToString($0)})); },
           p.scene.c_str());
  }
  if (p.world->quitRequested()) {
    emscripten_cancel_main_loop();
    EM_ASM({ window.dispatchEvent(new CustomEvent("hijaiyah-quit")); });
  }
}

// One argument of the page's address (?seed=N&scene=NAME), in memory the
// caller frees; null when absent.
EM_JS(char*, hj_query_value, (const char* key), {
  var v = new URLSearchParams(window.location.search).get(UTF8ToString(key));
  if (v === null) return 0;
  var n = lengthBytesUTF8(v) + 1;
  var p = _malloc(n);
  stringToUTF8(v, p, n);
  return p;
});

std::string QueryValue(const char* key) {
  char* v = hj_query_value(key);
  if (!v) return {};
  std::string out(v);
  std::free(v);
  return out;
}

}  // namespace

extern "C" {

// Frame figures and memory, as JSON, for the page's diagnostics and tests.
EMSCRIPTEN_KEEPALIVE const char* hj_web_status() {
  if (!page) return "{}";
  struct mallinfo m = mallinfo();
  const std::size_t n = static_cast<std::size_t>(std::min<long long>(page->frames, Page::kWindow));
  std::vector<double> recent(page->frameMs.begin(), page->frameMs.begin() + static_cast<std::ptrdiff_t>(n));
  std::sort(recent.begin(), recent.end());
  const double mean = n ? std::accumulate(recent.begin(), recent.end(), 0.0) / static_cast<double>(n) : 0;
  nlohmann::json j = {{"frames", page->frames},
                      {"scene", page->scene},
                      {"windowFrames", n},
                      {"meanFrameMs", mean},
                      {"medianFrameMs", n ? recent[n / 2] : 0},
                      {"worstFrameMs", n ? recent.back() : 0},
                      {"drawMs", page->device->drawMs()},
                      {"presentMs", page->device->presentMs()},
                      {"heapBytes", static_cast<long long>(__builtin_wasm_memory_size(0)) * 65536},
                      {"heapUsedBytes", static_cast<long long>(m.uordblks)},
                      {"width", page->device->ScreenWidth()},
                      {"height", page->device->ScreenHeight()},
                      {"sound", page->device->soundOutput()}};
  page->reply = j.dump();
  return page->reply.c_str();
}

// The same state dump as the desktop's --dump.
EMSCRIPTEN_KEEPALIVE const char* hj_web_dump() {
  if (!page) return "{}";
  hj::DumpSections sections;
  sections["shared"] = [] { return DumpSharedState(); };
  const int w = page->device->ScreenWidth(), h = page->device->ScreenHeight();
  sections["ads"] = [w, h] { return page->layers.ads->Dump(w, h); };
  sections["consent"] = [w, h] { return page->layers.consent->Dump(w, h); };
  page->reply = hj::DumpState(*page->world, sections).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return page->reply.c_str();
}
}

int main() {
  auto& registry = hj::ComponentRegistry::Instance();
  if (registry.types().empty()) hj::RegisterAllComponents(registry);
  std::vector<hj::SceneFile> scenes;
  try {
    scenes = hj::LoadBuildList(kScenes, registry);
  } catch (const hj::SceneError& e) {
    std::fprintf(stderr, "hijaiyah: %s\n", e.what());
    return 1;
  }
  int start = 0;
  if (std::string name = QueryValue("scene"); !name.empty()) {
    for (std::size_t i = 0; i < scenes.size(); ++i)
      if (scenes[i].name == name) start = static_cast<int>(i);
  }
  int seed = 0;
  if (std::string s = QueryValue("seed"); !s.empty()) {
    try {
      seed = std::stoi(s);
    } catch (...) {
      std::fprintf(stderr, "hijaiyah: seed=%s is not a number; 0 is used\n", s.c_str());
    }
  }

  page = std::make_unique<Page>();
  std::string why;
  page->device = hj::WebDevice::Open(why);
  if (!page->device) {
    std::fprintf(stderr, "hijaiyah: %s\n", why.c_str());
    return 1;
  }
  page->world = std::make_unique<hj::World>(*page->device, kResources, registry);
  page->world->SetBuildList(std::move(scenes));
  // A page has no ad network or consent service of its own: the desktop's
  // offline layers stand in (no fill, no form).
  page->layers = hj::InstallOfflineLayers(*page->world, false);
  hj::Random::Seed(seed);
  page->world->LoadSceneNow(start);
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}
