#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sdl/canvas.h"
#include "backends/sdl/frame_pacer.h"
#include "backends/sdl/input_map.h"
#include "backends/sdl/sound_channels.h"
#include "backends/sdl/sdl_decoder.h"
#include "backends/sdl/system_services.h"
#include "engine/device.h"

namespace hj {

// How finished frames reach the screen. Either way the software canvas
// draws them and only its changed rectangles travel.
enum class Presenter {
  Auto,     // the GPU where the system has one worth the name, else the surface
  Surface,  // the window's own surface, updated rectangle by rectangle (no GPU at all)
  Gpu,      // SDL's accelerated renderer: one texture, updated in parts, shown with vsync
};
// "auto", "surface" or "gpu"; nothing for anything else.
std::optional<Presenter> ParsePresenter(const std::string& name);
const char* PresenterName(Presenter p);

// The desktop device: a resizable, high-DPI aware window. Frames are drawn
// by the same software canvas as the headless device and shown 1:1, sound
// is mixed on SDL's audio device, and mouse, touch and keys become engine input.
//
// Frames are paced to about 60 a second (vsync where the GPU presents), and
// a touch or key starts a frame at once (FramePacer). A frame that changes
// no pixel presents nothing; when the world says nothing needs a frame
// (RestFor), none runs until input or a timer asks for one.
class WindowDevice : public Device {
 public:
  struct Settings {
    int width = 1280, height = 720;  // window size in points
    // The window will not be made smaller than this (points): below it the
    // interface's texts and buttons grow too small to read and touch. A
    // smaller size asked for opens at the minimum.
    int minWidth = 640, minHeight = 400;
    bool fullscreen = false;
    std::string title = "Hijaiyah";
    Presenter presenter = Presenter::Auto;
  };
  // Opens the window (and the sound device, if any); null with one line of
  // reason when there is no display.
  static std::unique_ptr<WindowDevice> Open(const Settings& settings, std::string& error);
  // The display alone (SDL's video, the longest wait of a start), ahead of
  // the window; Open starts it too, and each start is let go by one stop.
  // False with one line of reason when there is none.
  static bool StartDisplay(std::string& error);
  static void StopDisplay();
  ~WindowDevice() override;

  int ScreenWidth() const override { return pixelW_; }
  int ScreenHeight() const override { return pixelH_; }
  float ScreenDpi() const override { return dpi_; }

  void PollEvents(std::vector<InputEvent>& out) override;
  double BeginFrame() override;
  void RestFor(double seconds) override { pacer_.RestFor(seconds); }
  double WallSeconds() const override { return Now(); }
  void Render(const DrawList& list) override;
  bool EncodeScreenshot(std::string& png, std::string& error) override;

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;
  double SecondsLeft(int channel) const override;
  void SetVolume(int channel, float volume) override;

  bool NetworkReachable() const override;
  void OpenAddress(const std::string& url) override;
  ResourceDecoder& Decoder() override { return decoder_; }

  // Whether sound reaches a device (false: clips keep time silently).
  bool soundOutput() const { return sound_.mixer().isOpen(); }
  const MixerAudio& mixer() const { return sound_.mixer(); }
  // Why there is no sound, when there is none.
  const std::string& soundError() const { return soundError_; }
  // The presenter in use (never Auto) and the frames it has put on screen.
  Presenter presenter() const { return presenter_; }
  long long presentedFrames() const { return presented_; }

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };
  struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
  };
  struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
  };

  WindowDevice();
  bool StartGpu(std::string& error);
  void UpdateSizes();
  double Now() const;
  void PresentSurface(const std::vector<SDL_Rect>& rects);
  void PresentGpu(const std::vector<SDL_Rect>& rects);

  bool videoInit_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  Presenter presenter_ = Presenter::Surface;
  SDL_Surface* windowSurface_ = nullptr;  // the window's; valid until it is resized
  bool direct_ = false;                   // the canvas draws into windowSurface_ itself
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> frame_;
  int frameW_ = 0, frameH_ = 0;
  bool vsync_ = false;
  bool stale_ = true;        // what the window shows is lost (new, resized, exposed)
  bool presentedVsync_ = false;
  long long presented_ = 0;
  std::vector<SDL_Rect> shown_;
  int pixelW_ = 1, pixelH_ = 1;
  float dpi_ = 0;
  SoftwareCanvas canvas_;
  InputMapper input_;
  SoundChannels sound_;  // the sound device, or channels that only keep time without one
  std::string soundError_;
  SdlDecoder decoder_;
  AddressOpener opener_;
  FramePacer pacer_;
  mutable double networkCheckedAt_ = -1e9;
  mutable bool network_ = false;
};

}  // namespace hj
