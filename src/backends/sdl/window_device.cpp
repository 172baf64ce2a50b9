#include "backends/sdl/window_device.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hj {

namespace {
// Pushed from the sound thread when a clip ends: it ends a rest, so what
// waits for the end (the next read-out) goes on at once, where looking for
// the end every frame saw it at the next frame.
Uint32 soundEndEvent = static_cast<Uint32>(-1);
void WakeAtSoundEnd(void*) {
  SDL_Event e{};
  e.type = soundEndEvent;
  SDL_PushEvent(&e);
}

#if defined(__linux__) && !defined(__ANDROID__)
// A GPU the display can draw through: a render node we may open, and on X11
// a server that offers direct rendering (a virtual server such as Xvfb does
// not, and OpenGL there is a software rasteriser).
bool RenderNodeUsable() {
  for (int i = 128; i < 136; ++i) {
    std::string node = "/dev/dri/renderD" + std::to_string(i);
    int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
}

bool XServerRendersDirectly(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;  // not X11
  // SDL loaded Xlib itself; ask the loaded copy rather than link our own.
  void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!x11) return false;
  auto query = reinterpret_cast<decltype(&XQueryExtension)>(::dlsym(x11, "XQueryExtension"));
  int op = 0, ev = 0, er = 0;
  bool direct = query && (query(info.info.x11.display, "DRI3", &op, &ev, &er) ||
                          query(info.info.x11.display, "DRI2", &op, &ev, &er));
  ::dlclose(x11);
  return direct;
}

bool HasGpu(SDL_Window* window) {
  const char* software = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software && *software && SDL_strcmp(software, "0") != 0) return false;
  return RenderNodeUsable() && XServerRendersDirectly(window);
}
#else
bool HasGpu(SDL_Window*) { return true; }  // phones, tablets and other desktops draw through one
#endif

// The same byte layout as the canvas's ARGB8888, but for alpha (which an
// opaque window ignores): rows are copied as they are.
bool SameLayout(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000u && f->Gmask == 0x0000ff00u && f->Bmask == 0x000000ffu;
}
}  // namespace

std::optional<Presenter> ParsePresenter(const std::string& name) {
  if (name == "auto") return Presenter::Auto;
  if (name == "surface") return Presenter::Surface;
  if (name == "gpu") return Presenter::Gpu;
  return std::nullopt;
}

const char* PresenterName(Presenter p) {
  switch (p) {
    case Presenter::Auto: return "auto";
    case Presenter::Surface: return "surface";
    case Presenter::Gpu: return "gpu";
  }
  return "auto";
}

WindowDevice::WindowDevice() : canvas_(1, 1) {}

bool WindowDevice::StartDisplay(std::string& error) {
  // Phones: the back button arrives as a key; touches are not doubled as
  // mouse clicks by us (SDL's synthetic mouse events are dropped).
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // the frame is shown 1:1
  // The window surface is the window's own memory, not a texture of a
  // renderer SDL would start behind it (OpenGL, a software one here).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a desktop session SDL would probe its way to an invisible
  // window (and the probes print their own noise): say so at once.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return false;
  }
  // SDL falls back to drivers that show nothing; a window nobody sees is
  // no display, unless someone asked for that driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "no display available (no X11 or Wayland display found)";
    return false;
  }
  return true;
}

void WindowDevice::StopDisplay() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

std::unique_ptr<WindowDevice> WindowDevice::Open(const Settings& s, std::string& error) {
  std::unique_ptr<WindowDevice> d(new WindowDevice());
  if (!StartDisplay(error)) return nullptr;
  d->videoInit_ = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  d->window_.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                    s.height, flags));
  if (!d->window_) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Also grows a window opened smaller than the minimum.
  SDL_SetWindowMinimumSize(d->window_.get(), std::max(1, s.minWidth), std::max(1, s.minHeight));
  Presenter want = s.presenter == Presenter::Auto ? (HasGpu(d->window_.get()) ? Presenter::Gpu : Presenter::Surface)
                                                  : s.presenter;
  // Either way round, the other presenter is the fallback.
  std::string why;
  bool started = false;
  for (Presenter p : {want, want == Presenter::Gpu ? Presenter::Surface : Presenter::Gpu}) {
    if (p == Presenter::Gpu) {
      started = d->StartGpu(why);
    } else {
      d->windowSurface_ = SDL_GetWindowSurface(d->window_.get());
      started = d->windowSurface_ != nullptr;
      if (!started) why = SDL_GetError();
    }
    if (started) {
      d->presenter_ = p;
      break;
    }
    if (s.presenter != Presenter::Auto)  // asked for by name: say why it is not used
      std::cerr << "hijaiyah: cannot present through the " << (p == Presenter::Gpu ? "GPU renderer" : "window surface")
                << " (" << why << "); trying the other way\n";
  }
  if (!started) {
    error = "cannot draw in the window (" + why + ")";
    return nullptr;
  }
  d->UpdateSizes();

  if (!d->sound_.mixer().Open(d->soundError_))
    std::cerr << "hijaiyah: no sound device (" << d->soundError_ << "); sounds keep time but are silent\n";
  else if (soundEndEvent != static_cast<Uint32>(-1) || (soundEndEvent = SDL_RegisterEvents(1)) != static_cast<Uint32>(-1))
    d->sound_.WakeAtEnds(&WakeAtSoundEnd, nullptr);
  return d;
}

bool WindowDevice::StartGpu(std::string& error) {
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer_) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return true;
}

WindowDevice::~WindowDevice() {
  canvas_.DrawInto(nullptr);  // before the window's surface goes
  frame_.reset();
  renderer_.reset();
  window_.reset();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double WindowDevice::Now() const { return FramePacer::Now(); }

void WindowDevice::UpdateSizes() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (presenter_ == Presenter::Surface) {
    // A resize leaves the old surface behind; this makes the new one (and
    // frees the old, so the canvas lets go of it first). The canvas draws
    // straight into it where the bytes are laid out as its own.
    canvas_.DrawInto(nullptr);
    windowSurface_ = SDL_GetWindowSurface(window_.get());
    direct_ = windowSurface_ && SameLayout(windowSurface_->format) && !SDL_MUSTLOCK(windowSurface_);
    if (direct_) canvas_.DrawInto(windowSurface_);
    if (windowSurface_) {
      pw = windowSurface_->w;
      ph = windowSurface_->h;
    }
  } else if (SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph) != 0) {
    pw = ph = 0;
  }
  if (pw <= 0 || ph <= 0) {
    pw = ww;
    ph = wh;
  }
  pixelW_ = std::max(1, pw);
  pixelH_ = std::max(1, ph);
  stale_ = true;
  input_.SetSizes(ww, wh, pixelW_, pixelH_);
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 && ww > 0)
    dpi_ = ddpi * static_cast<float>(pixelW_) / static_cast<float>(ww);  // dots of the drawable
  else
    dpi_ = 0;
}

void WindowDevice::PollEvents(std::vector<InputEvent>& out) {
  std::vector<SDL_Event> held = pacer_.TakeHeld();
  std::size_t next = 0;
  SDL_Event e;
  while (next < held.size() ? (e = held[next++], true) : SDL_PollEvent(&e) != 0) {
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
        UpdateSizes();
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
               e.window.event == SDL_WINDOWEVENT_SHOWN)
        stale_ = true;  // the system lost what we showed: show it again
    }
    input_.Translate(e, out);
  }
}

double WindowDevice::BeginFrame() {
  const double dt = pacer_.Next(presentedVsync_);
  opener_.Reap();
  sound_.mixer().Prune();
  return dt;
}

void WindowDevice::Render(const DrawList& list) {
  if (!direct_) canvas_.Resize(pixelW_, pixelH_);
  canvas_.Draw(list);
  SDL_Surface* s = canvas_.surface();
  presentedVsync_ = false;
  if (!s) return;
  const std::vector<SDL_Rect>* rects = &canvas_.changed();
  const std::vector<SDL_Rect> all{{0, 0, s->w, s->h}};
  if (stale_) rects = &all;
  if (rects->empty()) return;
  stale_ = false;
  if (presenter_ == Presenter::Surface)
    PresentSurface(*rects);
  else
    PresentGpu(*rects);
}

void WindowDevice::PresentSurface(const std::vector<SDL_Rect>& rects) {
  SDL_Surface* s = canvas_.surface();
  SDL_Surface* ws = windowSurface_;
  if (!ws) {
    stale_ = true;
    return;
  }
  const SDL_Rect bounds{0, 0, std::min(ws->w, s->w), std::min(ws->h, s->h)};
  const bool rows = SameLayout(ws->format);
  if (!rows) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  shown_.clear();
  if (!direct_ && SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return;
  for (const SDL_Rect& r : rects) {
    SDL_Rect c;
    if (!SDL_IntersectRect(&r, &bounds, &c)) continue;
    if (direct_) {
      // Drawn there already.
    } else if (rows) {
      for (int y = c.y; y < c.y + c.h; ++y)
        std::memcpy(static_cast<Uint8*>(ws->pixels) + static_cast<std::size_t>(y) * ws->pitch + c.x * 4,
                    static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch + c.x * 4,
                    static_cast<std::size_t>(c.w) * 4);
    } else {
      SDL_Rect to = c;
      SDL_BlitSurface(s, &c, ws, &to);
    }
    shown_.push_back(c);
  }
  if (!direct_ && SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
  if (shown_.empty()) return;
  if (SDL_UpdateWindowSurfaceRects(window_.get(), shown_.data(), static_cast<int>(shown_.size())) == 0)
    ++presented_;
  else
    stale_ = true;
}

void WindowDevice::PresentGpu(const std::vector<SDL_Rect>& rects) {
  SDL_Surface* s = canvas_.surface();
  const std::vector<SDL_Rect> all{{0, 0, s->w, s->h}};
  const std::vector<SDL_Rect>* parts = &rects;
  if (!frame_ || frameW_ != s->w || frameH_ != s->h) {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h));
    frameW_ = s->w;
    frameH_ = s->h;
    if (frame_) SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    parts = &all;
  }
  if (!frame_) return;
  for (const SDL_Rect& r : *parts)
    SDL_UpdateTexture(frame_.get(), &r, static_cast<const Uint8*>(s->pixels) + static_cast<std::size_t>(r.y) * s->pitch + r.x * 4,
                      s->pitch);
  // The back buffer holds nothing after a present: the whole frame goes.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
  presentedVsync_ = vsync_;
  ++presented_;
}

bool WindowDevice::EncodeScreenshot(std::string& png, std::string& error) {
  if (!canvas_.drawn()) {
    error = "no frame has been drawn";
    return false;
  }
  // What the window shows: its surface, or read back from the renderer.
  if (presenter_ == Presenter::Surface) {
    if (!windowSurface_) {
      error = "the window has no surface";
      return false;
    }
    return EncodeSurfacePng(windowSurface_, png, error);
  }
  if (!frame_) {
    error = "no frame has been drawn";
    return false;
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> shot(
      SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  if (SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
    error = std::string("cannot read the window back (") + SDL_GetError() + ")";
    return false;
  }
  SDL_RenderPresent(renderer_.get());
  return EncodeSurfacePng(shot.get(), png, error);
}

int WindowDevice::OpenChannel() { return sound_.Open(); }
void WindowDevice::CloseChannel(int c) { sound_.Close(c); }
void WindowDevice::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  sound_.Play(c, clip, loop, volume, Now());
}
void WindowDevice::Stop(int c) { sound_.Stop(c); }
bool WindowDevice::IsPlaying(int c) const { return sound_.IsPlaying(c, Now()); }
double WindowDevice::SecondsLeft(int c) const { return sound_.SecondsLeft(c, Now()); }
void WindowDevice::SetVolume(int c, float volume) { sound_.SetVolume(c, volume); }

bool WindowDevice::NetworkReachable() const {
  // Asked often by the ads; the routing table changes rarely.
  double now = Now();
  if (now - networkCheckedAt_ > 2.0) {
    network_ = LinuxNetworkReachable();
    networkCheckedAt_ = now;
  }
  return network_;
}

void WindowDevice::OpenAddress(const std::string& url) {
  std::string why;
  if (!opener_.Open(url, why)) std::cerr << "hijaiyah: cannot open the address: " << why << "\n";
}

}  // namespace hj
