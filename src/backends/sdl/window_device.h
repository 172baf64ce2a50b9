#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "backends/headless/clock_audio.h"
#include "backends/sdl/canvas.h"
#include "backends/sdl/input_map.h"
#include "backends/sdl/mixer_audio.h"
#include "backends/sdl/sdl_decoder.h"
#include "backends/sdl/system_services.h"
#include "engine/device.h"

namespace hj {

// The desktop device: a resizable, high-DPI aware window. Frames are drawn
// by the same software canvas as the headless device and shown 1:1, sound
// goes through SDL2_mixer, and mouse, touch and keys become engine input.
class WindowDevice : public Device {
 public:
  struct Settings {
    int width = 1280, height = 720;  // window size in points
    bool fullscreen = false;
    std::string title = "Hijaiyah";
  };
  // Opens the window (and the sound device, if any); null with one line of
  // reason when there is no display.
  static std::unique_ptr<WindowDevice> Open(const Settings& settings, std::string& error);
  ~WindowDevice() override;

  int ScreenWidth() const override { return pixelW_; }
  int ScreenHeight() const override { return pixelH_; }
  float ScreenDpi() const override { return dpi_; }

  void PollEvents(std::vector<InputEvent>& out) override;
  double BeginFrame() override;
  double WallSeconds() const override { return Now(); }
  void Render(const DrawList& list) override;
  bool SaveScreenshot(const std::string& file, std::string& error) override;

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;

  bool NetworkReachable() const override;
  void OpenAddress(const std::string& url) override;
  ResourceDecoder& Decoder() override { return decoder_; }

  // Whether sound reaches a device (false: clips keep time silently).
  bool soundOutput() const { return mixer_.isOpen(); }
  const MixerAudio& mixer() const { return mixer_; }
  // Why there is no sound, when there is none.
  const std::string& soundError() const { return soundError_; }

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
  void UpdateSizes();
  double Now() const;

  bool videoInit_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
  std::unique_ptr<SDL_Texture, TextureDeleter> frame_;
  int frameW_ = 0, frameH_ = 0;
  bool vsync_ = false;
  int pixelW_ = 1, pixelH_ = 1;
  float dpi_ = 0;
  SoftwareCanvas canvas_;
  InputMapper input_;
  MixerAudio mixer_;
  std::string soundError_;
  ClockAudio silent_;  // when there is no sound device
  SdlDecoder decoder_;
  AddressOpener opener_;
  double lastFrame_ = -1;
  mutable double networkCheckedAt_ = -1e9;
  mutable bool network_ = false;
};

}  // namespace hj
