#include "backends/sdl/window_device.h"

#include <algorithm>
#include <iostream>

namespace hj {

namespace {
constexpr double kTargetFrame = 1.0 / 60.0;
}  // namespace

WindowDevice::WindowDevice() : canvas_(1, 1) {}

std::unique_ptr<WindowDevice> WindowDevice::Open(const Settings& s, std::string& error) {
  std::unique_ptr<WindowDevice> d(new WindowDevice());
  // Phones: the back button arrives as a key; touches are not doubled as
  // mouse clicks by us (SDL's synthetic mouse events are dropped).
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // the frame is shown 1:1
#if defined(__linux__) && !defined(__ANDROID__)
  // Without a desktop session SDL would probe its way to an invisible
  // window (and the probes print their own noise): say so at once.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  d->videoInit_ = true;
  // SDL falls back to drivers that show nothing; a window nobody sees is
  // no display, unless someone asked for that driver by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && SDL_strcasecmp(asked, driver) == 0)) {
    error = "no display available (no X11 or Wayland display found)";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  d->window_.reset(SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                    s.height, flags));
  if (!d->window_) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  d->renderer_.reset(SDL_CreateRenderer(d->window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!d->renderer_) d->renderer_.reset(SDL_CreateRenderer(d->window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!d->renderer_) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(d->renderer_.get(), &info) == 0) d->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  d->UpdateSizes();

  if (!d->mixer_.Open(d->soundError_))
    std::cerr << "hijaiyah: no sound device (" << d->soundError_ << "); sounds keep time but are silent\n";
  return d;
}

WindowDevice::~WindowDevice() {
  frame_.reset();
  renderer_.reset();
  window_.reset();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

double WindowDevice::Now() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void WindowDevice::UpdateSizes() {
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph) != 0 || pw <= 0 || ph <= 0) {
    pw = ww;
    ph = wh;
  }
  pixelW_ = std::max(1, pw);
  pixelH_ = std::max(1, ph);
  input_.SetSizes(ww, wh, pixelW_, pixelH_);
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 && ww > 0)
    dpi_ = ddpi * static_cast<float>(pixelW_) / static_cast<float>(ww);  // dots of the drawable
  else
    dpi_ = 0;
}

void WindowDevice::PollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
      UpdateSizes();
    input_.Translate(e, out);
  }
}

double WindowDevice::BeginFrame() {
  double now = Now();
  if (lastFrame_ < 0) {
    lastFrame_ = now;
    return kTargetFrame;
  }
  // Without vsync, pace to about 60 frames a second.
  if (!vsync_ && now - lastFrame_ < kTargetFrame) {
    SDL_Delay(static_cast<Uint32>((kTargetFrame - (now - lastFrame_)) * 1000.0));
    now = Now();
  }
  double dt = std::clamp(now - lastFrame_, 0.0, 0.1);  // a stall is not a jump
  lastFrame_ = now;
  opener_.Reap();
  mixer_.Prune();
  return dt;
}

void WindowDevice::Render(const DrawList& list) {
  canvas_.Resize(pixelW_, pixelH_);
  canvas_.Draw(list);
  SDL_Surface* s = canvas_.surface();
  if (!s) return;
  if (!frame_ || frameW_ != s->w || frameH_ != s->h) {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s->w, s->h));
    frameW_ = s->w;
    frameH_ = s->h;
    if (frame_) SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
  }
  if (!frame_) return;
  SDL_UpdateTexture(frame_.get(), nullptr, s->pixels, s->pitch);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

bool WindowDevice::SaveScreenshot(const std::string& file, std::string& error) {
  if (!frame_ || !canvas_.drawn()) {
    error = "no frame has been drawn";
    return false;
  }
  // Draw the last frame again and read it back from the window's renderer,
  // so the picture is what the window shows.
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
  return SaveSurfacePng(shot.get(), file, error);
}

int WindowDevice::OpenChannel() { return mixer_.isOpen() ? mixer_.OpenChannel() : silent_.Open(); }

void WindowDevice::CloseChannel(int c) {
  if (mixer_.isOpen())
    mixer_.CloseChannel(c);
  else
    silent_.Close(c);
}

void WindowDevice::Play(int c, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  if (mixer_.isOpen())
    mixer_.Play(c, clip, loop, volume);
  else
    silent_.Play(c, clip, loop, Now());
}

void WindowDevice::Stop(int c) {
  if (mixer_.isOpen())
    mixer_.Stop(c);
  else
    silent_.Stop(c);
}

bool WindowDevice::IsPlaying(int c) const {
  return mixer_.isOpen() ? mixer_.IsPlaying(c) : silent_.IsPlaying(c, Now());
}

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
