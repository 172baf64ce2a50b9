#include "backends/web/web_device.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hj {

namespace {
bool backPending = false;

// Browsers skip history entries made without a user gesture, so the step
// that the back button takes inside the page is added at the first touch,
// click or key, and again after each use.
EM_JS(void, hj_install_back_button, (), {
  if (window.hijaiyahBack) return;
  window.hijaiyahBack = true;
  var push = function() { history.pushState({hijaiyah : true}, ""); };
  var first = function() {
    ["pointerdown", "touchstart", "keydown"].forEach(function(t) { window.removeEventListener(t, first, true); });
    push();
  };
  ["pointerdown", "touchstart", "keydown"].forEach(function(t) { window.addEventListener(t, first, true); });
  window.addEventListener("popstate", function() {
    push();
    Module["_hj_web_back"]();
  });
});

EM_JS(int, hj_browser_online, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, hj_open_in_browser, (const char* address), {
  window.open(UTF8ToString(address), "_blank", "noopener");
});

// One rectangle of the frame, RGBA rows of its own width, onto the canvas's 2D
// context at (x, y): a view of the wasm memory, not a copy.
EM_JS(int, hj_present_rect, (const void* pixels, int canvasW, int canvasH, int x, int y, int w, int h), {
  var c = Module["canvas"];
  if (!c) return 0;
  if (c.width != canvasW || c.height != canvasH) return 0;  // a resize is on its way
  var p = Module["hjPresent"];
  if (!p || p.canvas !== c) p = Module["hjPresent"] = {canvas : c, ctx : c.getContext("2d", {alpha : false})};
  p.ctx.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h), x, y);
  return 1;
});
}  // namespace

void WebDevice::BackRequested() { backPending = true; }

WebDevice::WebDevice() : canvas_(1, 1) {}

std::unique_ptr<WebDevice> WebDevice::Open(std::string& error) {
  std::unique_ptr<WebDevice> d(new WebDevice());
  // A touch is a touch: the browser's and SDL's mouse copies of it are
  // dropped (the input mapper takes fingers and the mouse alike).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no canvas available (") + SDL_GetError() + ")";
    return nullptr;
  }
  d->videoInit_ = true;
  // The page sizes the canvas (the whole window); SDL follows its CSS size,
  // and the canvas's pixels are ours to choose (UpdateSizes).
  d->window_.reset(SDL_CreateWindow("Hijaiyah", 0, 0, 800, 480, SDL_WINDOW_RESIZABLE));
  if (!d->window_) {
    error = std::string("no canvas available (") + SDL_GetError() + ")";
    return nullptr;
  }
  d->UpdateSizes();
  hj_install_back_button();
  std::string why;
  if (d->sound_.mixer().Open(why))
    d->sound_.mixer().SetListener(&WebDevice::Heard, d.get());
  else
    std::fprintf(stderr, "hijaiyah: no sound (%s); sounds keep time but are silent\n", why.c_str());
  return d;
}

void WebDevice::Heard(void* self, const Uint8* mixed, int len) {
  auto* d = static_cast<WebDevice*>(self);
  d->soundBuffers_.fetch_add(1, std::memory_order_relaxed);
  // The mix is signed samples: silence is all zero.
  if (std::any_of(mixed, mixed + std::max(len, 0), [](Uint8 b) { return b != 0; }))
    d->audibleBuffers_.fetch_add(1, std::memory_order_relaxed);
}

WebDevice::~WebDevice() {
  window_.reset();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double WebDevice::Now() const { return emscripten_get_now() / 1000.0; }

double WebDevice::PixelScale(int cssW, int cssH, double devicePixelRatio) {
  double scale = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const double area = static_cast<double>(std::max(1, cssW)) * static_cast<double>(std::max(1, cssH));
  if (area * scale * scale > kMaxPixels) scale = std::sqrt(kMaxPixels / area);
  return std::max(scale, 0.25);
}

void WebDevice::UpdateSizes() {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);  // CSS pixels
  ww = std::max(1, ww);
  wh = std::max(1, wh);
  // Every frame is drawn in software: on a dense phone screen or a large
  // monitor the canvas gets fewer pixels than the screen has and the browser
  // scales it up, which keeps a frame well inside the display's interval.
  const double scale = PixelScale(ww, wh, emscripten_get_device_pixel_ratio());
  pixelW_ = std::max(1, static_cast<int>(std::lround(ww * scale)));
  pixelH_ = std::max(1, static_cast<int>(std::lround(wh * scale)));
  int cw = 0, ch = 0;
  if (emscripten_get_canvas_element_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw != pixelW_ ||
      ch != pixelH_)
    emscripten_set_canvas_element_size("#canvas", pixelW_, pixelH_);
  input_.SetSizes(ww, wh, pixelW_, pixelH_);
  // CSS pixels are 1/96 inch.
  dpi_ = static_cast<float>(96.0 * scale);
}

void WebDevice::PollEvents(std::vector<InputEvent>& out) {
  if (backHeld_) {
    InputEvent up;
    up.kind = InputEvent::Kind::KeyUp;
    up.key = static_cast<int>(Key::Escape);
    out.push_back(up);
    backHeld_ = false;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      UpdateSizes();
    // Closing the tab is not a request of the child's: the page just goes.
    if (e.type == SDL_QUIT) continue;
    input_.Translate(e, out);
  }
  if (backPending) {
    backPending = false;
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.key = static_cast<int>(Key::Escape);
    out.push_back(down);
    backHeld_ = true;
  }
}

double WebDevice::BeginFrame() {
  double now = Now();
  if (lastFrame_ < 0) {
    lastFrame_ = now;
    return 1.0 / 60.0;
  }
  double dt = std::clamp(now - lastFrame_, 0.0, 0.1);  // a hidden tab is not a jump
  lastFrame_ = now;
  sound_.mixer().Prune();
  return dt;
}

void WebDevice::Render(const DrawList& list) {
  const double start = emscripten_get_now();
  canvas_.Resize(pixelW_, pixelH_);
  canvas_.Draw(list);
  const double drawn = emscripten_get_now();
  drawMs_ = drawn - start;
  SDL_Surface* s = canvas_.surface();
  // A frame that looks like the last one is not handed to the page at all; one that
  // differs, only where it does.
  if (!s || canvas_.changed().empty()) {
    presentMs_ = 0;
    return;
  }
  const int bytesPerPixel = s->format->BytesPerPixel;
  for (const SDL_Rect& r : canvas_.changed()) {
    if (r.w <= 0 || r.h <= 0) continue;
    rgba_.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    const auto* from = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(r.y) * s->pitch +
                       static_cast<std::ptrdiff_t>(r.x) * bytesPerPixel;
    if (SDL_ConvertPixels(r.w, r.h, s->format->format, from, s->pitch, SDL_PIXELFORMAT_RGBA32, rgba_.data(), r.w * 4) != 0)
      continue;
    if (!hj_present_rect(rgba_.data(), s->w, s->h, r.x, r.y, r.w, r.h)) {
      canvas_.Invalidate();  // the page's canvas lost this frame: the next one is whole
      break;
    }
    ++presented_;
  }
  presentMs_ = emscripten_get_now() - drawn;
}

void WebDevice::SetHidden(bool hidden) {
  // The next frame after coming back counts from then, not from when the tab went.
  if (!hidden) lastFrame_ = -1;
  hidden_ = hidden;
}

bool WebDevice::EncodeScreenshot(std::string& png, std::string& error) {
  if (!canvas_.drawn()) {
    error = "no frame has been drawn";
    return false;
  }
  return EncodeSurfacePng(canvas_.surface(), png, error);
}

int WebDevice::OpenChannel() { return sound_.Open(); }
void WebDevice::CloseChannel(int c) { sound_.Close(c); }
void WebDevice::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  sound_.Play(c, clip, loop, volume, Now());
}
void WebDevice::Stop(int c) { sound_.Stop(c); }
bool WebDevice::IsPlaying(int c) const { return sound_.IsPlaying(c, Now()); }
void WebDevice::SetVolume(int c, float volume) { sound_.SetVolume(c, volume); }

bool WebDevice::NetworkReachable() const { return hj_browser_online() != 0; }

void WebDevice::OpenAddress(const std::string& url) {
  // Only web pages: the addresses are the maker's pages, and a script or
  // data address would run in this page's place.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    std::fprintf(stderr, "hijaiyah: not a web address, not opened: %s\n", url.c_str());
    return;
  }
  hj_open_in_browser(url.c_str());
}

}  // namespace hj

extern "C" EMSCRIPTEN_KEEPALIVE void hj_web_back() { hj::WebDevice::BackRequested(); }
