// The page's entry: the app as the desktop runs it, over the browser device,
// one engine frame for each frame the browser draws (no blocking loop).
#include <emscripten.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <set>
#include <vector>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/startup.h"
#include "backends/web/local_storage_keeper.h"
#include "backends/web/web_device.h"
#include "engine/scene_file.h"
#include "engine/world.h"
#include "platform/random.h"
#include "platform/scenes.h"

namespace {

// Where the page's data file puts the store and the scenes.
constexpr const char* kResources = "/resources";
constexpr const char* kScenes = "/scenes/build.json";

struct Page {
  std::unique_ptr<hj::WebDevice> device;
  std::unique_ptr<hj::Startup> startup;
  hj::World* world = nullptr;
  long long frames = 0;
  // Milliseconds of work of the last frames (the engine's frame and the
  // hand-over to the canvas), for the page's figures.
  static constexpr std::size_t kWindow = 240;
  std::array<double, kWindow> frameMs{};
  std::string scene;
  std::string reply;  // keeps the last string handed to the page alive
  std::set<std::string> refused;  // scene files refused, each said once
  bool scenesChecked = false;
  void Refused(const std::string& why) {
    if (refused.insert(why).second) std::fprintf(stderr, "hijaiyah: %s\n", why.c_str());
  }
};

// The page lives until the tab goes; so does this.
std::unique_ptr<Page> page;

void Frame(void*) {
  Page& p = *page;
  const double start = emscripten_get_now();
  p.world->Frame();
  const double ms = emscripten_get_now() - start;
  p.frameMs[static_cast<std::size_t>(p.frames % Page::kWindow)] = ms;
  // Every other scene of the list is checked once home is shown: in the next
  // frame, as the browser shows this one only when it has returned.
  if (p.frames == 1) {
    for (const auto& why : p.startup->CheckScenes()) p.Refused(why);
    p.scenesChecked = true;
  }
  ++p.frames;
  const std::string active = hj::Scenes::Active().name;
  if (active != p.scene) {
    p.scene = active;
    // The page and its tests follow the scenes through this event.
    EM_ASM({ window.dispatchEvent(new CustomEvent("hijaiyah-scene", {detail : UTF8ToString($0)})); },
           p.scene.c_str());
  }
  if (p.world->quitRequested()) {
    // A page cannot close its tab: ending is going back to the cover, over home
    // built anew, as a visit starts.
    p.world->ForgetQuitRequest();
    p.world->LoadSceneNow(0);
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
                      {"sound", page->device->soundOutput()},
                      {"soundBuffers", page->device->soundBuffers()},
                      {"audibleBuffers", page->device->audibleBuffers()},
                      {"soundStreams", page->device->soundStreams()},
                      {"presented", page->device->presented()},
                      {"scenesChecked", page->scenesChecked},
                      {"hidden", page->device->hidden()}};
  page->reply = j.dump();
  return page->reply.c_str();
}

// The page's tab is hidden (1) or shown again (0): no frames run while it is
// hidden; the page suspends the sound itself.
EMSCRIPTEN_KEEPALIVE void hj_web_set_hidden(int hidden) {
  if (!page || page->device->hidden() == (hidden != 0)) return;
  page->device->SetHidden(hidden != 0);
  if (hidden)
    emscripten_pause_main_loop();
  else
    emscripten_resume_main_loop();
}

// The same state dump as the desktop's --dump.
EMSCRIPTEN_KEEPALIVE const char* hj_web_dump() {
  if (!page) return "{}";
  page->reply = page->startup->Dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return page->reply.c_str();
}
}

int main() {
  // The scene to start is read now, the others when first wanted.
  hj::BuildList scenes;
  int start = 0;
  try {
    scenes = hj::Startup::OpenBuildList(kScenes);
    if (std::string name = QueryValue("scene"); !name.empty()) start = std::max(0, scenes.Find(name));
    scenes.Scene(static_cast<std::size_t>(start));
  } catch (const hj::SceneError& e) {
    std::fprintf(stderr, "hijaiyah: %s\n", e.what());
    return 1;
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
  // A page has no ad network or consent service of its own: the desktop's
  // offline layers stand in (no fill, no form). ?debug=1 keeps the debug
  // lines in the log, as the desktop's --debug does.
  page->startup = std::make_unique<hj::Startup>(
      *page->device, kResources, hj::Startup::Settings{hj::Startup::Layers::NoNetwork, false, QueryValue("debug") == "1"});
  page->world = &page->startup->world();
  page->world->SetSceneRefusedHandler([](const std::string& why) { page->Refused(why); });
  // The progress page's stars stay in this browser, for this site.
  hj::SetDataKeeper(std::make_unique<hj::LocalStorageKeeper>());
  hj::Random::Seed(seed);
  page->startup->Start(std::move(scenes), start);
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}
