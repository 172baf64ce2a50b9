#pragma once
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "backends/sdl/canvas.h"
#include "backends/sdl/input_map.h"
#include "backends/sdl/sound_channels.h"
#include "backends/sdl/sdl_decoder.h"
#include "engine/device.h"

namespace hj {

// The browser device: the page's canvas fills the window, frames are drawn
// by the same software canvas as the desktop and handed to the canvas's 2D
// context, sound is mixed on SDL's audio device over Web Audio, and mouse, touch and
// keys become engine input through the desktop's input mapper. The browser's
// back button counts as the Back key; reachability and the address opener
// ask the browser. The browser drives the frames: nothing here waits.
class WebDevice : public Device {
 public:
  // Opens the window over the page's #canvas; null with one line of reason.
  static std::unique_ptr<WebDevice> Open(std::string& error);
  ~WebDevice() override;

  int ScreenWidth() const override { return pixelW_; }
  int ScreenHeight() const override { return pixelH_; }
  float ScreenDpi() const override { return dpi_; }

  void PollEvents(std::vector<InputEvent>& out) override;
  double BeginFrame() override;
  double WallSeconds() const override { return Now(); }
  void Render(const DrawList& list) override;
  bool EncodeScreenshot(std::string& png, std::string& error) override;

  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int channel) override;
  bool IsPlaying(int channel) const override;
  void SetVolume(int channel, float volume) override;

  bool NetworkReachable() const override;
  void OpenAddress(const std::string& url) override;
  ResourceDecoder& Decoder() override { return decoder_; }

  bool soundOutput() const { return sound_.mixer().isOpen(); }
  // Buffers the sound device has taken since it opened, those of them that
  // carried sound, and the channels whose clip is converted as it plays (the
  // music): what the page's tests hear through.
  long long soundBuffers() const { return soundBuffers_.load(); }
  long long audibleBuffers() const { return audibleBuffers_.load(); }
  int soundStreams() const { return sound_.mixer().streamingChannels(); }
  // Milliseconds the last frame took to draw on the canvas and to hand it to
  // the page.
  double drawMs() const { return drawMs_; }
  double presentMs() const { return presentMs_; }

  // The page's back navigation: the next frame sees the Back key go down,
  // the one after it go up.
  static void BackRequested();

  // Rectangles handed to the page's canvas since the start (none while the
  // picture stays as it was).
  long long presented() const { return presented_; }
  // The tab is hidden (no frames run) or shown again.
  void SetHidden(bool hidden);
  bool hidden() const { return hidden_; }

  // Canvas pixels per CSS pixel: the screen's density, unless the canvas
  // would then have more than kMaxPixels: a 2560 x 1440 screen's worth, which
  // a DPR 3 phone (2532 x 1170) and a DPR 2 tablet (2388 x 1668 is more: it
  // gets 0.96 of its density) stay within. Software drawing repaints only
  // what changed, and the page is handed only that.
  static constexpr double kMaxPixels = 2560.0 * 1440.0;
  static double PixelScale(int cssW, int cssH, double devicePixelRatio);

 private:
  struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
  };

  WebDevice();
  void UpdateSizes();
  double Now() const;
  // Counts each buffer the device mixed (the mixer's listener).
  static void Heard(void* self, const Uint8* mixed, int len);

  bool videoInit_ = false;
  std::unique_ptr<SDL_Window, WindowDeleter> window_;
  int pixelW_ = 1, pixelH_ = 1;
  float dpi_ = 0;
  SoftwareCanvas canvas_;
  std::vector<Uint32> rgba_;  // a changed rectangle in the canvas's byte order
  InputMapper input_;
  // Before the sound: the device's listener counts into them until it closes.
  std::atomic<long long> soundBuffers_{0}, audibleBuffers_{0};
  SoundChannels sound_;  // the sound device, or channels that only keep time without one
  SdlDecoder decoder_;
  double lastFrame_ = -1;
  bool backHeld_ = false;
  double drawMs_ = 0, presentMs_ = 0;
  long long presented_ = 0;
  bool hidden_ = false;
};

}  // namespace hj
